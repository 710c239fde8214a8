#pragma once
// TListEdit_F: a one-line edit with a small arrow button at its right end.
// Pressing the button lets the owner fill a drop-down list and then opens
// that list exactly over the edit; picking an entry writes it into the edit.
// One hidden drop-down list serves any number of boxes: each box borrows it
// while it is open, and the last box that attached it receives its events.

#include "dialogs/listtyping.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QToolButton;

// The shared drop-down list. Its two events are single slots, as the boxes
// take them over one after another: the last box that attached the list
// receives them.
class TDropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit TDropDownList(QWidget* parent = nullptr);

    // The list was closed, with or without a pick.
    std::function<void()> OnCloseUp;
    // An entry was picked; the argument is the list itself.
    std::function<void(QObject* sender)> OnClick;
    // Text typed while the list was down, confirmed with Enter (after the
    // list closed): taken as typed.
    std::function<void(const QString& typed)> OnTyped;
    // The box whose handlers the two events are.
    const QObject* Receiver = nullptr;

    // Typing allowed or not, and what the typing makes (dialogs/listtyping.h):
    // keys typed while the list is down go into its edit, which stands over
    // the box, the first replacing the value shown: 20 typed over 3 reads
    // 20, and Enter takes it (OnTyped); a list of names completes them. An
    // entry marked by the arrows or the mouse is still the one Enter picks.
    void SetEditable(bool editable, TTypedText typing = TTypedText::AsIs);

    void hidePopup() override;

protected:
    // The keyboard going to the list's own entries as they drop is no end
    // of typing in its edit: the edit keeps its selection, and Qt does not
    // take the text as entered, which would pick the entry that reads as
    // the value shown (the box's pick run, and the list parked out of
    // sight while it is down, its edit with it).
    void focusOutEvent(QFocusEvent* event) override;
};

class TListEdit_F : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kDefaultButtonWidth = 18;

    explicit TListEdit_F(QWidget* parent = nullptr);
    ~TListEdit_F() override;

    // Fired when the button is pressed, before the list opens: the owner
    // attaches a list (SetCombo), fills it and chooses its style.
    std::function<void()> OnButtonClick;
    // Fired after a picked entry was written into the box.
    std::function<void()> OnClick;

    TDropDownList* ComboBox() const { return combo_; }
    // Attaches the list and takes over its events; none is ignored.
    virtual void SetCombo(TDropDownList* list);

    int ButtonWidth() const { return buttonWidth_; }
    virtual void SetButtonWidth(int width);

    // The index of the entry last chosen in the drop-down, -1 at first.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index) { itemIndex_ = index; }

    virtual void SetGlyph(const QPixmap& glyph);
    virtual QPixmap GetGlyph() const;
    virtual void SetNumGlyphs(int count);
    virtual int GetNumGlyphs() const;
    virtual void SetCaption(const QString& caption);
    virtual QString GetCaption() const;

    // Pressing the button.
    virtual void ButtonClick();
    // An entry of the attached list was picked; sender is the list when the
    // list called, null when called directly.
    virtual void ListClick(QObject* sender);
    // Text was typed into the attached list and confirmed: the box takes it
    // as typed, all selected.
    void ListTyped(const QString& typed);
    // The list was closed: the chosen index is kept and the list put out of
    // sight.
    virtual void ListCloseUp();

    QToolButton* Button() const { return button_; }
    QSize sizeHint() const override;

    // Where the list waits out of sight between uses.
    static constexpr int kParkedPosition = -10000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButton();
    void SetEditRect();
    void ShowGlyph();
    void Detach();

    QToolButton* button_;
    QPointer<TDropDownList> combo_;
    int buttonWidth_ = kDefaultButtonWidth;
    int itemIndex_ = -1;
    QPixmap glyph_;
    int numGlyphs_ = 1;
};

// The arrow drawn on every box's button.
QPixmap DropDownArrowGlyph();

// The width at which the edit shows text whole in its own font, first
// character to last with the cursor after it: the text, the edit's frame
// and inner margins, and its text margins (where a list edit's button
// stands).
int EditWidthToShow(const QLineEdit& edit, const QString& text);
