#pragma once
// TRefForm "ポリゴンの書式設定": the drawing attributes of the selected faces,
// polygons, paths, lines and arcs: fill and gradation, line colour, line
// type and print width, a line's end marks, the texture (picture, size,
// angle, offset, transparency) and the figure's name. It holds and checks
// values only: the document window fills TFormatValues, the dialog shows
// what was loaded (a value not loaded stands on a disabled or hidden box)
// and gives back after OK what the user confirmed; the window applies it.
// Its place and its last page stay in the settings section [refForm].

#include "dialogs/colorswatch.h"
#include "editor/childhost.h"
#include "platform/ansistring.h"
#include "platform/colortext.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;

class QPushButton;
class QTabWidget;
class QToolButton;
class DrawingSurface;
class TFigureDialogHost;
class TPageData;

// A number box that drops typed keys other than digits, signs and the
// decimal point (control keys pass); pasted text is taken whole.
class TNumberKeysEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A label that names a value its box returns to when clicked, underlined
// while the mouse is over it.
class TResetLabel : public QLabel {
public:
    TResetLabel(const QString& text, QWidget* parent);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Underline(bool on);
};

// The sample of a line type as the sample box and the line-type menu show
// it: white, the pattern from left + 10 to right - 5 on the middle row
// (and the row below it for types 10 and up), blue for type 11, red for
// 12, black for the others; the rectangle is (left, top, right, bottom),
// right and bottom outside.
void DrawLineSample(DrawingSurface& surface, int type, int left, int top, int right, int bottom);
// A menu row's picture: the sample with the type's number at its left.
QImage LineMenuRowImage(int type, int width, int height, bool selected);

class TRefForm : public QDialog {
public:
    static constexpr int kClientWidth = 468;
    static constexpr int kClientHeight = 322;
    static constexpr int kPreviewSize = 126;
    static constexpr const char* kSection = "refForm";

    // The dialog on the values the window loaded; host may be null.
    TRefForm(QWidget* owner, const TFormatValues& values, TFigureDialogHost* host, const AnsiString& iniFileName);
    ~TRefForm() override;

    // What the user confirmed: call after OK (ApplyTexture has run). A
    // box left as it was loaded gives back the value loaded, whole; a
    // texture value the check refused, or that stood on no enabled box,
    // has none.
    TFormatValues Values() const;

    // ---- the setters: each stores the value and shows it in its box
    void SetPenWidth(double width);
    void SetTextureWidth(double value);
    void SetTextureHeight(double value);
    void SetTextureAngle(double value);
    void SetTextureOffsetX(double value);
    void SetTextureOffsetY(double value);
    // 0..100; any other value changes nothing.
    void SetTextureAlpha(int value);
    // Stored as it comes, unchecked, and drawn with its pattern.
    void SetLineStyle(int style);
    // 1..4 that kind, anything else 0.
    void SetGradationKind(int kind);
    // The preview shows picture index of the document (none: "(なし)");
    // the index becomes the current one.
    void ShowTexture(TPageData* document, int index);
    // Checks the five texture boxes: a value in range is taken, one out of
    // range is said, its box shows the previous value and it is not taken;
    // a box left as it was loaded is taken as loaded, unchecked. True when
    // one at least was taken.
    bool ApplyTexture();

    double PenWidth() const { return penWidth_; }
    int LineStyle() const { return lineStyle_; }
    int TextureIndex() const { return textureIndex_; }
    int TextureCount() const { return textureCount_; }
    int GradationKind() const { return gradationKind_; }
    double TextureWidth() const { return textureWidth_; }
    double TextureHeight() const { return textureHeight_; }
    double TextureAngle() const { return textureAngle_; }
    double TextureOffsetX() const { return textureOffsetX_; }
    double TextureOffsetY() const { return textureOffsetY_; }
    bool RememberTab() const { return rememberTab_; }
    // The preview as it was last painted.
    const QImage& Preview() const { return preview_; }
    // How many times the preview decoded a picture.
    int PreviewDecodes() const { return previewDecodes_; }

    // ---- the controls, named as the user knows them
    QTabWidget* PageControl;
    QWidget* ColorAndLineTabSheet;
    QWidget* TexTabSheet;
    QWidget* BasicSheet;
    TColorSwatch* Shape1;  // fill
    TColorSwatch* Shape2;  // line
    TColorSwatch* Shape3;  // gradation end
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;  // the line-type menu
    QPushButton* Button4;
    QToolButton* SpeedButton7;  // swaps fill and end colour
    std::array<QToolButton*, 5> GradButtons{};
    QCheckBox* BrushCheckBox;
    QCheckBox* LineCheckBox;
    QWidget* Panel1;
    QWidget* LineBox;
    TNumberKeysEdit* PenWidthEdit;
    QToolButton* LineWidthUp;
    QToolButton* LineWidthDown;
    QWidget* EdgePanel;
    QComboBox* PenEdgeComboBox1;
    QComboBox* PenEdgeComboBox2;
    TNumberKeysEdit* PenEdgeAngleEdit1;
    TNumberKeysEdit* PenEdgeSizeEdit1;
    TNumberKeysEdit* PenEdgeAngleEdit2;
    TNumberKeysEdit* PenEdgeSizeEdit2;
    QLabel* Image1;  // the texture preview
    QLabel* TexIndexLabel;
    QToolButton* SpeedButton1;  // first
    QToolButton* SpeedButton2;  // previous
    QToolButton* SpeedButton3;  // next
    QToolButton* SpeedButton4;  // last
    QToolButton* SpeedButton5;  // add
    QToolButton* SpeedButton6;  // no texture
    TNumberKeysEdit* TexWidthEdit;
    TNumberKeysEdit* TexHeightEdit;
    TNumberKeysEdit* TexAngleEdit;
    TNumberKeysEdit* TexX0Edit;
    TNumberKeysEdit* TexY0Edit;
    TNumberKeysEdit* TexAlphaEdit;
    QToolButton* AlphaUp;
    QToolButton* AlphaDown;
    TResetLabel* Label1;  // width
    TResetLabel* Label2;  // height
    TResetLabel* Label3;  // angle
    TResetLabel* Label_Ox;
    TResetLabel* Label_Oy;
    TResetLabel* Label_Transparent;
    QCheckBox* TexCheckBox1;
    QPushButton* TexApplyButton;
    QWidget* Men_Panel;
    QLineEdit* Men_Edit_X;  // repeat counts: expressions, unfiltered
    QLineEdit* Men_Edit_Y;
    QLineEdit* NameEdit;
    std::array<QLabel*, 4> StaticTexts{};
    QComboBox* SelectShowPropertyBox;
    QMenu* PopupMenu1;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    // ---- the handlers, as the controls run them
    void OkButtonClick();
    void ColorButtonClick(TColorSwatch* swatch);
    void SpeedButton7Click();
    void Button3Click();
    void LineWidthUpDownClick(bool up);
    void AlphaUpDownClick(bool up);
    void PenWidthEditChange();
    void NavigationClick(int which);  // 0 first, 1 previous, 2 next, 3 last
    void SpeedButton5Click();
    void SpeedButton6Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildColorAndLinePage();
    void BuildTexturePage();
    void BuildNamePage();
    void BuildLineMenu();
    void Load(const TFormatValues& values);
    // The boxes of numbers the window loads.
    std::array<QLineEdit*, 13> NumberBoxes() const;
    void PlaceFromSettings();
    void SaveToSettings();
    void PaintLineBox(QWidget& box);
    // The number in a box, or none (no number, or beyond the double range).
    static bool ReadNumber(const QLineEdit& box, double& value);

    TFormatValues loaded_;
    TFigureDialogHost* host_;
    AnsiString iniFileName_;
    TPageData* document_ = nullptr;
    QButtonGroup* gradGroup_ = nullptr;
    TColor lastChosen_ = clBlack;
    double textureWidth_ = 0.0;
    double textureHeight_ = 0.0;
    double textureAngle_ = 0.0;
    double textureOffsetX_ = 0.0;
    double textureOffsetY_ = 0.0;
    double penWidth_ = 0.15;
    int lineStyle_ = 1;
    int textureIndex_ = -1;
    int textureCount_ = -1;
    int gradationKind_ = 0;
    bool rememberTab_ = true;
    // Which texture values the last check took.
    std::array<bool, 5> taken_{};
    bool tabRestored_ = false;
    QImage preview_;
    int previewDecodes_ = 0;
};

// The picture fitted into a box of width x height, never enlarged, its
// proportions kept, decoded no larger than the box needs (a JPEG at the
// smallest of its cheap scales that still covers the box). Null when the
// entry cannot be decoded.
QImage FittedPicturePreview(const TPageData& document, int index, int width, int height);

// Runs the format dialog modally (platform/dialogrunner.h) on the values;
// true on OK with the values then holding what the user confirmed.
bool RunFormatDialog(QWidget* owner, TFormatValues& values, TFigureDialogHost* host, const AnsiString& iniFileName);
