#pragma once
// TSunpouForm "寸法書込時設定": the settings for writing dimensions (text
// font and size, number formats, line colours, offsets, arrows). What
// lasts from a use are its four drop-down histories, read from the
// settings section [SunpouList] when it is made and written back, as they
// are, when it goes, whichever button closed it. The boxes' drop-downs
// share one hidden list.

#include "platform/ansistring.h"
#include "platform/stringlist.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
class TColorSwatch;
class TDropDownList;
class TListEdit_F;
class TMoji;

class TSunpouForm : public QDialog {
public:
    static constexpr int kClientWidth = 584;
    static constexpr int kClientHeight = 358;
    static constexpr const char* kSection = "SunpouList";
    // The lists in the order they are made, read and written.
    enum TValueList { Sizes = 0, Spacings = 1, Formats1 = 2, Formats2 = 3 };
    static constexpr std::array<const char*, 4> kKeys = {"listFontW", "listFontD", "listTextForm1",
                                                         "listTextForm2"};

    TSunpouForm(QWidget* owner, const AnsiString& iniFileName);
    // Writes the four lists back.
    ~TSunpouForm() override;

    const TStringList& List(TValueList which) const { return *lists_[std::size_t(which)]; }
    // The working text the boxes set: character width, height, spacing
    // and font.
    const TMoji& WorkingText() const { return *text_; }

    // ---- the handlers, as the boxes and buttons run them
    void TextFontComboBoxButtonClick();
    void SizeButtonClick();
    void TextDEditButtonClick();
    void TextAtrrEditButtonClick();
    void TextFontComboBoxChange();
    void TextWEditChange();
    void TextHEditChange();
    void TextDEditChange();
    void SpeedButton1Click();
    void SpeedButton2Click();

    TListEdit_F* TextFontComboBox;
    TListEdit_F* TextWEdit;
    TListEdit_F* TextHEdit;
    TListEdit_F* TextDEdit;
    TListEdit_F* TextAtrrEdit;
    TListEdit_F* ListEdit_F2;
    QToolButton* SpeedButton1;  // "＋"
    QToolButton* SpeedButton2;  // "－"
    TColorSwatch* Shape1;
    TColorSwatch* Shape2;
    TColorSwatch* Shape3;
    std::array<QLineEdit*, 7> Edits{};  // Edit1..Edit7
    QPushButton* Button1;              // "OK"
    QPushButton* Button2;              // "キャンセル"
    TDropDownList* ComboBox1;          // the one list every box drops down

private:
    void InitValueLists();
    void ReadValueList(const char* key, TStringList& list);
    void WriteValueList(const char* key, const TStringList& list);
    void SaveValueLists();
    // Attaches the shared list to the box with these entries.
    void Offer(TListEdit_F* box, const TStringList& list, bool editable);
    double SizeOf(TListEdit_F* box) const;

    AnsiString iniFileName_;
    std::array<std::unique_ptr<TStringList>, 4> lists_;
    std::unique_ptr<TMoji> text_;
    bool saved_ = false;
};

// Runs the dimension settings modally (platform/dialogrunner.h); the
// histories are written back whatever closed it.
void RunSunpouForm(QWidget* owner, const AnsiString& iniFileName);
