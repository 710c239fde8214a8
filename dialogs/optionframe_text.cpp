// The text strip (what new texts are written with), the text-edit strip
// (what "変換" gives the selected texts) and the dimension strip (what new
// dimensions are built with, and what "属性変更" gives existing ones).

#include "dialogs/optionframe.h"
#include "dialogs/lineedgedlg.h"

#include "dialogs/listedit.h"
#include "dialogs/listtyping.h"
#include "editor/optionchecks.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/seam.h"
#include "render/lineendglyphs.h"
#include "platform/surface.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <array>
#include <cmath>

namespace {

constexpr int kBoxHeight = 21;
constexpr double kDefaultWidth = 3.0;
constexpr double kDefaultHeight = 3.0;
constexpr double kDefaultSpacing = 0.5;
// Dimension texts have a spacing default of their own, 0.3, where plain texts and the text-edit
// strip use 0.5.
constexpr double kDefaultSunpouSpacing = 0.3;
// Passed both to QString and to AnsiString parameters; being plain ASCII, its bytes read the same
// as UTF-8 and as code page 932.
constexpr const char* kDefaultFormat = "#,##0.0";
// The longest format the box offers.
constexpr const char* kLongestFormat = "#,##0.000";

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

AnsiString DefaultFont() { return Sjis(u8"ＭＳ ゴシック"); }

// Captions report every mouse button to their handler; this wrapper lets the left one through and
// drops the others.
std::function<void(Qt::MouseButton)> Left(std::function<void()> f)
{
    return [f = std::move(f)](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            f();
    };
}

// A size typed not above 0 is the default size.
double SizeOrDefault(double v) { return TextSizeTaken(v).value_or(kDefaultWidth); }

QString NumberText(double value) { return Cp932ToQString(FloatToStr(value)); }

// The third dimension offset lies the given part beyond the second; a part
// or a sum that a double does not hold is no part, and the third offset
// then lies on the second.
double BeyondSecondOffset(double offset2, double part)
{
    // With the second offset at 20 and a part of 1 the result is 21. The one isfinite test on the
    // sum catches an infinite or NaN part as well as an overflowing addition.
    const double offset3 = offset2 + part;
    return std::isfinite(offset3) ? offset3 : offset2;
}

// The program's own picker: the line-end dialog of the drawing attributes,
// shown under the button.
class DialogLineEndPicker : public TLineEndPicker {
public:
    // start and end are both input and output: they seed the dialog and are read back only after
    // it was accepted, so a false return tells the caller to keep what it has.
    bool Edit(QWidget* parent, const QPoint& at, LineEndStyle& start, LineEndStyle& end) override
    {
        TPopupLineEdgeStyleDlg dialog(parent);
        dialog.move(at);
        dialog.SetStartEdge(&start);
        dialog.SetEndEdge(&end);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.GetStartEdge(&start);
        dialog.GetEndEdge(&end);
        return true;
    }
};

// The glyph of a base button: a box with a dot where the text's base lies.
QIcon PositionGlyph(int h, int v)
{
    QPixmap glyph(14, 14);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(2, 2, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const auto at = [](int step) { return 2 + 5 * step; };
    if (h >= 0)
        p.drawRect(at(h) - 2, 5, 4, 4);
    else
        p.drawRect(5, at(v) - 2, 4, 4);
    return QIcon(glyph);
}

}  // namespace

// EditTanten asks here for its picker instead of making the dialog itself. The function-local
// static is built on the first call and lives until the program ends, so a reference to it stays
// valid.
TLineEndPicker& CurrentLineEndPicker()
{
    static DialogLineEndPicker own;
    return CurrentSeam<TLineEndPicker>(own);
}

// Makes an editable font box whose text and *field follow each other. The change handler keeps the
// field pointer, so the field must live as long as the box; callers pass members of values_.
QComboBox* TOptionFrame::AddFontBox(QFrame* strip, const char* name, AnsiString* field, int width)
{
    auto* box = new QComboBox(strip);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // A family's first letters typed complete to its name.
    CompleteTypedNames(box);
    box->setFocusPolicy(Qt::ClickFocus);
    // Filling an empty combo box makes its first entry current. That is harmless only because the
    // change handler is connected further down; connected earlier, it would overwrite *field with
    // the first family's name.
    box->addItems(QFontDatabase::families());
    {
        const QSignalBlocker quiet(box);
        box->setEditText(Cp932ToQString(*field));
    }
    Place(strip, box, width);
    // Runs for typed letters, picked entries and setEditText alike, but not when the text stays
    // the same. The font setters rely on it: they write the box and leave storing the name to this
    // handler.
    connect(box, &QComboBox::editTextChanged, this, [this, field](const QString& text) {
        *field = QStringToCp932(text);
        Notify();
    });
    // The keys reach the edit through the combo box, which holds the
    // keyboard for it: Enter is taken there.
    InstallReturnKey(box);
    if (QLineEdit* edit = box->lineEdit())
        InstallReturnKey(edit);
    return box;
}

// Makes a number box that passes its evaluated text to store on each change. The initial text is
// set before the handler is connected, so it is shown but never stored; the matching field of
// values_ has to start at the same number.
QLineEdit* TOptionFrame::AddNumberEdit(QFrame* strip, const char* name, const char* text,
                                       std::function<void(double)> store)
{
    auto* edit = new QLineEdit(Q(text), strip);
    edit->setObjectName(name);
    // Keeps the input method off, so that digits arrive as typed instead of going through Japanese
    // composition.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    PlaceEdit(strip, edit, 40);
    InstallReturnKey(edit);
    connect(edit, &QLineEdit::textChanged, this, [this, store = std::move(store)](const QString& t) {
        store(EvaluateText(t));
        Notify();
    });
    return edit;
}

// h and v only choose the picture. Which base a click means is decided by comparing the button's
// pointer in TextPosButtonClick, so a new button needs a branch there too.
QToolButton* TOptionFrame::AddPosButton(QFrame* strip, const char* name, const char* hint, int h, int v)
{
    auto* button = new QToolButton(strip);
    button->setObjectName(name);
    button->setToolTip(Q(hint));
    button->setCheckable(true);
    button->setAutoRaise(true);
    // A click must not pull the keyboard focus away from the box being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(PositionGlyph(h, v));
    Place(strip, button, 20);
    connect(button, &QToolButton::clicked, this, [this, button] { TextPosButtonClick(button); });
    return button;
}

// Builds the three strips in the order their widgets stand in. First texts are written quietly and
// before the boxes are bound, so that building sends no change through the handlers.
void TOptionFrame::BuildTextStrips()
{
    TOptionValueLists& l = Lists;

    // ---- The text strip: font, angle and base on the first row, the
    // sizes and the pitch on the second.
    Label_Text_Font = Caption(TextPanel, "Label_Text_Font", "フォント", "<L> ＭＳ ゴシック",
                              Left([this] { ResetTextPanel(); }));
    TextFontComboBox = AddFontBox(TextPanel, "TextFontComboBox", &values_.textFont, 130);
    Label_Text_Angle = Caption(TextPanel, "Label_Text_Angle", "角度 [度]", "<L> 0°",
                               Left([this] { SetTextAngle(0); }));
    TextAngleComboBox = AddBox(TextPanel, "TextAngleComboBox", &l.listEditRotate, ListKind::Editable, 50);
    TexeDir90Button = AddButton(TextPanel, "TexeDir90Button", Q("90度毎"), 48);
    SpeedButton6 = AddButton(TextPanel, "SpeedButton6", Q("縦書"), 36);
    auto* baseLabel = new QLabel(Q("基点"), TextPanel);
    baseLabel->setObjectName("Label1");
    Place(TextPanel, baseLabel, baseLabel->sizeHint().width());
    TextPosLeftButton = AddPosButton(TextPanel, "TextPosLeftButton", "左", 0, -1);
    TextPosCenterButton = AddPosButton(TextPanel, "TextPosCenterButton", "中央", 1, -1);
    TextPosRightButton = AddPosButton(TextPanel, "TextPosRightButton", "右", 2, -1);
    TextPosTopButton = AddPosButton(TextPanel, "TextPosTopButton", "上", -1, 0);
    TextPosVCenterButton = AddPosButton(TextPanel, "TextPosVCenterButton", "中央", -1, 1);
    TextPosBottomButton = AddPosButton(TextPanel, "TextPosBottomButton", "下", -1, 2);
    // A button group is exclusive by default, so two groups give one pressed button per axis. One
    // group for all six would let the vertical choice release the horizontal one.
    textHGroup_ = new QButtonGroup(this);
    textVGroup_ = new QButtonGroup(this);
    for (QToolButton* b : {TextPosLeftButton, TextPosCenterButton, TextPosRightButton})
        textHGroup_->addButton(b);
    for (QToolButton* b : {TextPosTopButton, TextPosVCenterButton, TextPosBottomButton})
        textVGroup_->addButton(b);
    // setChecked does not emit clicked, so values_.textPosition is not written here. Left and
    // bottom stand for index 2 (h 0, v 2).
    TextPosLeftButton->setChecked(true);
    TextPosBottomButton->setChecked(true);

    NextRow(TextPanel);
    auto* sizeLabel = new QLabel(Q("サイズ"), TextPanel);
    sizeLabel->setObjectName("Label5");
    Place(TextPanel, sizeLabel, sizeLabel->sizeHint().width());
    Label_Font_W = Caption(TextPanel, "Label_Font_W", "幅", "> 3", Left([this] { SetTextWidth(kDefaultWidth); }));
    // The width, height and pitch boxes of this strip and the size boxes of the text-edit strip
    // all drop down the same listFontW, so a change to that list shows in all of them.
    TextWEdit = AddBox(TextPanel, "TextWEdit", &l.listFontW, ListKind::Editable, 50);
    Label_Font_H = Caption(TextPanel, "Label_Font_H", "高さ", "> 3", Left([this] { SetTextHeight(kDefaultHeight); }));
    TextHEdit = AddBox(TextPanel, "TextHEdit", &l.listFontW, ListKind::Editable, 50);
    Label_Font_D = Caption(TextPanel, "Label_Font_D", "間隔", "> 0.5",
                           Left([this] { SetTextSpacing(kDefaultSpacing); }));
    TextDEdit = AddBox(TextPanel, "TextDEdit", &l.listFontD, ListKind::Editable, 50);
    // The pitch caption puts the pitch back to its default, one and a half
    // heights (not the spacing, which has a caption of its own).
    Label2 = Caption(TextPanel, "Label2", "改行", "", Left([this] { SetTextPitch(1.5 * values_.textHeight); }));
    TextREdit = AddBox(TextPanel, "TextREdit", &l.listFontW, ListKind::Editable, 50);
    SpeedButton1 = AddButton(TextPanel, "SpeedButton1", Q("＋"), 24);
    SpeedButton1->setToolTip(Q("幅・高さを＋１"));
    SpeedButton2 = AddButton(TextPanel, "SpeedButton2", Q("－"), 24);
    SpeedButton2->setToolTip(Q("幅・高さを－１"));

    WriteQuietly(TextAngleComboBox, "0");
    WriteQuietly(TextWEdit, "3");
    WriteQuietly(TextHEdit, "3");
    WriteQuietly(TextDEdit, "0.5");
    WriteQuietly(TextREdit, "4.5");
    // The last argument turns what was typed into what is stored, the counterpart of the checks in
    // the setters.
    BindNumberBox(TextWEdit, &values_.textWidth, SizeOrDefault);
    BindNumberBox(TextHEdit, &values_.textHeight, SizeOrDefault);
    BindNumberBox(TextDEdit, &values_.textSpacing, TextSpacingTaken);
    BindNumberBox(TextAngleComboBox, &values_.textAngle, AngleWithinTurn);
    BindNumberBox(TextREdit, &values_.textPitch);
    // The pitch is a plain number, not an expression.
    AfterChange(TextREdit, [this] {
        double value = 0.0;
        // A text such as "3*2" does not parse here and counts as 0, while the size boxes evaluate
        // theirs. TextPitchTaken then settles the pitch from that number and the current text
        // height.
        if (!TryStrToFloat(QStringToCp932(TextREdit->text().trimmed()), value))
            value = 0.0;
        values_.textPitch = TextPitchTaken(value, values_.textHeight);
    });
    connect(TexeDir90Button, &QPushButton::clicked, this, [this] { TexeDir90ButtonClick(); });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ChangeTextSize(1.0); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { ChangeTextSize(-1.0); });

    // ---- The text-edit strip.
    Label_TextEdit_Font = Caption(TextEditPanel, "Label_TextEdit_Font", "フォント", "<L> ＭＳ ゴシック",
                                  Left([this] { ResetTextPanel(); }));
    TextEditFontComboBox = AddFontBox(TextEditPanel, "TextEditFontComboBox", &values_.textEditFont, 120);
    Label_TextEdit_Angle = Caption(TextEditPanel, "Label_TextEdit_Angle", "角度 [度]", "<L> 0°",
                                   Left([this] { SetTextAngle(0); }));
    TextEditAngleComboBox = AddBox(TextEditPanel, "TextEditAngleComboBox", &l.listEditRotate, ListKind::Editable, 50);
    SpeedButton3 = AddButton(TextEditPanel, "SpeedButton3", Q("90度毎"), 48);
    NextRow(TextEditPanel);
    auto* editSizeLabel = new QLabel(Q("サイズ"), TextEditPanel);
    editSizeLabel->setObjectName("Label23");
    Place(TextEditPanel, editSizeLabel, editSizeLabel->sizeHint().width());
    Label_FontEdit_W = Caption(TextEditPanel, "Label_FontEdit_W", "幅", "",
                               Left([this] { SetTextEditWidth(kDefaultWidth); }));
    TextEditWEdit = AddBox(TextEditPanel, "TextEditWEdit", &l.listFontW, ListKind::Editable, 50);
    Label_FontEdit_H = Caption(TextEditPanel, "Label_FontEdit_H", "高さ", "",
                               Left([this] { SetTextEditHeight(kDefaultHeight); }));
    TextEditHEdit = AddBox(TextEditPanel, "TextEditHEdit", &l.listFontW, ListKind::Editable, 50);
    Label_FontEdit_D = Caption(TextEditPanel, "Label_FontEdit_D", "間隔", "> 0.5",
                               Left([this] { SetTextEditSpacing(kDefaultSpacing); }));
    TextEditDEdit = AddBox(TextEditPanel, "TextEditDEdit", &l.listFontD, ListKind::Editable, 50);
    TextEditButton = AddButton(TextEditPanel, "TextEditButton", Q("変換"), 36);
    TextEditButton->setToolTip(Q("変換"));
    ToEditButton = AddButton(TextEditPanel, "ToEditButton", Q(">> 座標"), 56);
    WriteQuietly(TextEditAngleComboBox, "0");
    WriteQuietly(TextEditWEdit, "3");
    WriteQuietly(TextEditHEdit, "3");
    WriteQuietly(TextEditDEdit, "0.5");
    BindNumberBox(TextEditWEdit, &values_.textEditWidth, SizeOrDefault);
    BindNumberBox(TextEditHEdit, &values_.textEditHeight, SizeOrDefault);
    BindNumberBox(TextEditDEdit, &values_.textEditSpacing, TextSpacingTaken);
    // The text-edit strip's angle is the text strip's: both boxes show it.
    // The box being typed in is rewritten only when its value was refused.
    AfterChange(TextEditAngleComboBox, [this] {
        const double typed = EvaluateText(TextEditAngleComboBox->text());
        const double angle = AngleWithinTurn(typed);
        values_.textAngle = angle;
        // Written quietly, or the other angle box would answer with a change of its own.
        WriteQuietly(TextAngleComboBox, NumberText(angle));
        // Rewriting an accepted value would disturb typing, for instance by turning a half-typed
        // "1." into "1". A NaN is unequal to everything, itself included, and so counts as refused
        // too.
        if (angle != typed)
            WriteQuietly(TextEditAngleComboBox, NumberText(angle));
    });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { TexeDir90ButtonClick(); });
    connect(TextEditButton, &QPushButton::clicked, this,
            [this] { EditDrawing([this] { ExecuteAction(TActionId::AttrFontStyleAction); }); });

    // ---- The dimension strip, one row as wide as the main window.
    AnCheckBox2 = AddCheck(SunpouPanel, "AnCheckBox2", "∠15°", false, [this](bool on) {
        values_.sunpouAngleSnap = on;
        Notify();
    });
    CenterCheckBox2 = AddCheck(SunpouPanel, "CenterCheckBox2", "中央基点", false, [this](bool on) {
        values_.sunpouCenter = on;
        Notify();
    });
    // Each caption puts its own value back to its default.
    Label13 = Caption(SunpouPanel, "Label13", "フォント", "<L> ＭＳ ゴシック",
                      Left([this] { SetSunpouFont(DefaultFont()); }));
    SunpouFontComboBox = AddFontBox(SunpouPanel, "SunpouFontComboBox", &values_.sunpouFont, 110);
    Label14 = Caption(SunpouPanel, "Label14", "W", "> 3", Left([this] { SetSunpouWidth(kDefaultWidth); }));
    // The box keeps the typed text even when the stored width falls back to the default. Typing
    // "0.5" passes through "0", which stores 3 for a moment, and ends at 0.5; rewriting the box at
    // "0" would make that impossible to type.
    SunpouWEdit = AddNumberEdit(SunpouPanel, "SunpouWEdit", "3", [this](double v) { values_.sunpouWidth = SizeOrDefault(v); });
    Label16 = Caption(SunpouPanel, "Label16", "H", "> 3", Left([this] { SetSunpouHeight(kDefaultHeight); }));
    SunpouHEdit = AddNumberEdit(SunpouPanel, "SunpouHEdit", "3", [this](double v) { values_.sunpouHeight = SizeOrDefault(v); });
    Label19 = Caption(SunpouPanel, "Label19", "D", "> 0.3", Left([this] { SetSunpouSpacing(kDefaultSunpouSpacing); }));
    SunpouDEdit = AddNumberEdit(SunpouPanel, "SunpouDEdit", "0.3", [this](double v) { values_.sunpouSpacing = TextSpacingTaken(v); });
    Label24 = Caption(SunpouPanel, "Label24", "書式", "<L> #,##0.0", Left([this] { SetSunpouTextAttr(kDefaultFormat); }));
    SunpouTextAttrComboBox = AddBox(SunpouPanel, "SunpouTextAttrComboBox", &l.listTextForm1, ListKind::Text, 70,
                                    kLongestFormat);
    WriteQuietly(SunpouTextAttrComboBox, kDefaultFormat);
    BindTextBox(SunpouTextAttrComboBox, &values_.sunpouTextAttr);
    auto* offsetLabel = new QLabel(Q("オフセット"), SunpouPanel);
    offsetLabel->setObjectName("Label22");
    Place(SunpouPanel, offsetLabel, offsetLabel->sizeHint().width());
    SunpouOffset1Edit = AddNumberEdit(SunpouPanel, "SunpouOffset1Edit", "1", [this](double v) { values_.sunpouOffset1 = v; });
    // The third offset keeps its distance beyond the second.
    SunpouOffset2Edit = AddNumberEdit(SunpouPanel, "SunpouOffset2Edit", "20", [this](double v) {
        // The distance has to be taken before the second offset is replaced. With offsets 20 and
        // 21, typing "30" goes through 3, giving a third offset of 4, and ends at 30 and 31; the
        // distance of 1 survives each keystroke.
        values_.sunpouOffset3 = BeyondSecondOffset(v, values_.sunpouOffset3 - values_.sunpouOffset2);
        values_.sunpouOffset2 = v;
    });
    auto* plus = new QLabel(Q("＋"), SunpouPanel);
    plus->setObjectName("Label29");
    Place(SunpouPanel, plus, plus->sizeHint().width());
    // This box holds the part beyond the second offset, whereas values_.sunpouOffset3 holds the
    // sum: typing 1 with a second offset of 20 stores 21.
    SunpouOffset3Edit = AddNumberEdit(SunpouPanel, "SunpouOffset3Edit", "1",
                                      [this](double v) { values_.sunpouOffset3 = BeyondSecondOffset(values_.sunpouOffset2, v); });
    auto* angleLabel = new QLabel(Q("角度"), SunpouPanel);
    angleLabel->setObjectName("Label21");
    Place(SunpouPanel, angleLabel, angleLabel->sizeHint().width());
    SunpouAngle1Edit = AddNumberEdit(SunpouPanel, "SunpouAngle1Edit", "90", [this](double v) { values_.sunpouAngle1 = v; });
    SunpouAngle2Edit = AddNumberEdit(SunpouPanel, "SunpouAngle2Edit", "90", [this](double v) { values_.sunpouAngle2 = v; });
    TantenSpeedButton = new QToolButton(SunpouPanel);
    TantenSpeedButton->setObjectName("TantenSpeedButton");
    TantenSpeedButton->setToolTip(Q("端点の設定"));
    TantenSpeedButton->setFocusPolicy(Qt::NoFocus);
    Place(SunpouPanel, TantenSpeedButton, 48);
    // Has to come before the icon is painted, because the glyph is drawn to iconSize(), here 44 by
    // 17.
    TantenSpeedButton->setIconSize(QSize(44, kBoxHeight - 4));
    TantenSpeedButton->setIcon(
        PaintTantenGlyph(TantenSpeedButton->iconSize(), values_.sunpouStartEnd, values_.sunpouEndEnd));
    connect(TantenSpeedButton, &QToolButton::clicked, this, [this] { EditTanten(); });
    SpeedButton7 = AddButton(SunpouPanel, "SpeedButton7", Q("属性変更"), 60);
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { ExecuteAction(TActionId::SunpouHenkouAction); });
}

// ---- The text strip's setters ----

void TOptionFrame::SetTextWidth(double value)
{
    // A refused size changes nothing, neither box nor value. An accepted one goes to the box, and
    // the binding made in BuildTextStrips carries it on to values_.
    if (const auto taken = TextSizeTaken(value))
        SetBoxValue(TextWEdit, *taken);
}

void TOptionFrame::SetTextHeight(double value)
{
    if (const auto taken = TextSizeTaken(value))
        SetBoxValue(TextHEdit, *taken);
}

// Unlike the sizes, a spacing is never refused: TextSpacingTaken always returns a number to show.
void TOptionFrame::SetTextSpacing(double value) { SetBoxValue(TextDEdit, TextSpacingTaken(value)); }

// The angle is shared by the text and text-edit strips, so the value is stored once and both boxes
// are rewritten. The quiet writes raise no change, and a caller that wants Notify calls it itself,
// as TexeDir90ButtonClick does.
void TOptionFrame::SetTextAngle(double value)
{
    const double angle = AngleWithinTurn(value);
    values_.textAngle = angle;
    WriteQuietly(TextAngleComboBox, NumberText(angle));
    WriteQuietly(TextEditAngleComboBox, NumberText(angle));
}

// Stores nothing itself; the handler from AddFontBox does so when the box's text really changes.
void TOptionFrame::SetTextFont(const AnsiString& name) { TextFontComboBox->setEditText(Cp932ToQString(name)); }

void TOptionFrame::SetTextPitch(double value)
{
    // What is taken depends on the text height held at the moment of the call.
    value = TextPitchTaken(value, values_.textHeight);
    values_.textPitch = value;
    WriteQuietly(TextREdit, NumberText(value));
}

// Takes the codes 0 to 8 that TextPositionIndex yields and ignores others. Only the value is set;
// the base buttons stay as they are.
void TOptionFrame::SetTextPosition(int index)
{
    if (index >= 0 && index <= 8)
        values_.textPosition = index;
}

void TOptionFrame::SetTextEditWidth(double value)
{
    if (const auto taken = TextSizeTaken(value))
        SetBoxValue(TextEditWEdit, *taken);
}

void TOptionFrame::SetTextEditHeight(double value)
{
    if (const auto taken = TextSizeTaken(value))
        SetBoxValue(TextEditHEdit, *taken);
}

void TOptionFrame::SetTextEditSpacing(double value)
{
    // Here a spacing can be refused, unlike in SetTextSpacing, and the strip then keeps its former
    // one.
    if (const auto taken = TextEditSpacingTaken(value))
        SetBoxValue(TextEditDEdit, *taken);
}

void TOptionFrame::SetTextEditFont(const AnsiString& name)
{
    TextEditFontComboBox->setEditText(Cp932ToQString(name));
}

// Gives 0, 1 or 2 for left, centre or right, the h that TextPositionIndex expects; with no button
// pressed it falls back to left.
int TOptionFrame::GetTextHPos() const
{
    if (TextPosLeftButton->isChecked())
        return 0;
    if (TextPosCenterButton->isChecked())
        return 1;
    if (TextPosRightButton->isChecked())
        return 2;
    return 0;
}

// The vertical counterpart, counted downwards from 0 for top; with no button pressed it falls back
// to top.
int TOptionFrame::GetTextVPos() const
{
    if (TextPosTopButton->isChecked())
        return 0;
    if (TextPosVCenterButton->isChecked())
        return 1;
    if (TextPosBottomButton->isChecked())
        return 2;
    return 0;
}

int TOptionFrame::TextPositionIndex(int h, int v)
{
    // By h + 3v: the anchor codes of the text boxes.
    static constexpr std::array<int, 9> kIndex{0, 7, 6, 1, 8, 5, 2, 3, 4};
    const int key = h + 3 * v;
    return key >= 0 && key < 9 ? kIndex[std::size_t(key)] : 0;
}

void TOptionFrame::TextFontComboBoxKeyUp()
{
    // An emptied box names no font: the texts keep theirs.
    if (host_ && !values_.textFont.empty()) {
        // The host gets the flag as it stood before this key, so it can tell the first applied
        // font from the following ones. Setting the flag before the call would lose that
        // difference.
        host_->applyTextAttributes(fontTyped_);
        fontTyped_ = true;
    }
    Notify();
}

void TOptionFrame::TextPosButtonClick(QToolButton* button)
{
    Notify();
    // Start from the pressed buttons and let the clicked one override its own axis; the other axis
    // is kept. From left and bottom, a click on the horizontal centre gives h 1, v 2, key 7 and so
    // index 3.
    int h = GetTextHPos(), v = GetTextVPos();
    if (button == TextPosLeftButton)
        h = 0;
    else if (button == TextPosCenterButton)
        h = 1;
    else if (button == TextPosRightButton)
        h = 2;
    else if (button == TextPosTopButton)
        v = 0;
    else if (button == TextPosVCenterButton)
        v = 1;
    else if (button == TextPosBottomButton)
        v = 2;
    SetTextPosition(TextPositionIndex(h, v));
}

// Puts the text strip back through its setters, so boxes and values move together. The angle,
// being shared, becomes 0 in both strips; the base and the text-edit strip's own font, sizes and
// spacing are not touched.
void TOptionFrame::ResetTextPanel()
{
    SetTextPitch(1.5 * values_.textHeight);
    SetTextWidth(kDefaultWidth);
    SetTextHeight(kDefaultHeight);
    SetTextSpacing(kDefaultSpacing);
    SetTextAngle(0);
    SetTextFont(DefaultFont());
}

// Sets the size, spacing, angle and pitch values directly, without rewriting their boxes, so
// setters have to follow as they do in ShowTextValues.
void TOptionFrame::ClearTextValues()
{
    values_.textFont = DefaultFont();
    values_.textAngle = 0.0;
    values_.textWidth = kDefaultWidth;
    values_.textHeight = kDefaultHeight;
    values_.textSpacing = kDefaultSpacing;
    // One and a half times the default height of 3.
    values_.textPitch = 4.5;
    // With the box emptied, a following SetTextFont with any real name is a change, so its handler
    // stores the name even if the box showed that same font before.
    TextFontComboBox->setEditText(QString());
}

// Shows one set of text values in both strips and brings the text-edit strip to the top. Clearing
// first means that a refused width or height leaves the text strip's value at the default 3; the
// text-edit strip keeps its earlier one, as ClearTextValues does not reach it.
void TOptionFrame::ShowTextValues(double width, double height, double spacing, double angle, const AnsiString& font)
{
    ClearTextValues();
    SetTextWidth(width);
    SetTextHeight(height);
    SetTextSpacing(spacing);
    SetTextAngle(angle);
    SetTextFont(font);
    SetTextEditWidth(width);
    SetTextEditHeight(height);
    SetTextEditSpacing(spacing);
    SetTextEditFont(font);
    MoveStripToTop(TextEditPanel);
}

void TOptionFrame::ChangeTextSize(double step)
{
    // Width and height are judged separately. With width 1, height 3 and a step of -1, the width
    // would become 0 and is refused, staying at 1, while the height becomes 2.
    SetTextWidth(values_.textWidth + step);
    SetTextHeight(values_.textHeight + step);
    Notify();
}

// Serves the 90-degree buttons of both strips, reading the text-edit strip's box as a plain
// number; a text that is not one counts as 0.
void TOptionFrame::TexeDir90ButtonClick()
{
    double angle = StrToFloatDef(QStringToCp932(TextEditAngleComboBox->text().trimmed()), 0.0);
    // Without this, an infinite or NaN angle would fail the range test below and give 0; this way
    // it starts from 0 and gives 90.
    if (!std::isfinite(angle))
        angle = 0.0;
    angle += 90.0;
    // Repeated clicks go 0, 90, 180, 270 and back to 0, since 360 is already outside the open
    // range.
    if (!(angle > -360.0 && angle < 360.0))
        angle = 0.0;
    SetTextAngle(angle);
    Notify();
}

// Switches between horizontal and vertical writing. The state lives in the font name: on Windows a
// leading "@" selects the family's variant with glyphs turned for vertical text, and the angle of
// -90 makes the line run downwards. The button's caption names the mode that the next click
// brings.
void TOptionFrame::SpeedButton6Click()
{
    const QString font = TextFontComboBox->currentText();
    if (!font.startsWith(QLatin1Char('@'))) {
        TextFontComboBox->setEditText(QLatin1Char('@') + font);
        TextAngleComboBox->setText("-90");
        SpeedButton6->setText(Q("横書"));
    } else {
        TextFontComboBox->setEditText(font.mid(1));
        TextAngleComboBox->setText("0");
        SpeedButton6->setText(Q("縦書"));
    }
}

// ---- The dimension strip's setters ----

namespace {

void WriteNumber(QLineEdit* box, double value)
{
    // Without the blocker textChanged would run the handler from AddNumberEdit, which stores what
    // the text evaluates to over the exact value and calls Notify.
    const QSignalBlocker quiet(box);
    box->setText(NumberText(value));
}

}  // namespace

// Stores the value itself, because WriteNumber keeps the box's handler silent. A refused size
// leaves both box and value, whereas the same number typed into the box would store the default.
void TOptionFrame::SetSunpouWidth(double value)
{
    const auto taken = TextSizeTaken(value);
    if (!taken)
        return;
    values_.sunpouWidth = *taken;
    WriteNumber(SunpouWEdit, *taken);
}

void TOptionFrame::SetSunpouHeight(double value)
{
    const auto taken = TextSizeTaken(value);
    if (!taken)
        return;
    values_.sunpouHeight = *taken;
    WriteNumber(SunpouHEdit, *taken);
}

void TOptionFrame::SetSunpouSpacing(double value)
{
    value = TextSpacingTaken(value);
    values_.sunpouSpacing = value;
    WriteNumber(SunpouDEdit, value);
}

void TOptionFrame::SetSunpouFont(const AnsiString& name) { SunpouFontComboBox->setEditText(Cp932ToQString(name)); }

void TOptionFrame::SetSunpouTextAttr(const AnsiString& format)
{
    values_.sunpouTextAttr = format;
    WriteQuietly(SunpouTextAttrComboBox, Cp932ToQString(format));
}

void TOptionFrame::SetSunpouOffset1(double value)
{
    // An infinite or NaN value is ignored, so that box and value keep their last finite number.
    if (!std::isfinite(value))
        return;
    values_.sunpouOffset1 = value;
    WriteNumber(SunpouOffset1Edit, value);
}

void TOptionFrame::SetSunpouOffset2(double value)
{
    if (!std::isfinite(value))
        return;
    // Uses the old second offset and must run before it is replaced. Going from 20 and 21 to a
    // second offset of 25 gives a third of 26; the third box shows only the distance, still 1, and
    // needs no rewriting.
    values_.sunpouOffset3 = BeyondSecondOffset(value, values_.sunpouOffset3 - values_.sunpouOffset2);
    values_.sunpouOffset2 = value;
    WriteNumber(SunpouOffset2Edit, value);
}

// Takes the part beyond the second offset, not the sum. Passing values_.sunpouOffset3 back in
// would add the second offset twice: 20 and 21 would become 41.
void TOptionFrame::SetSunpouOffset3(double value)
{
    if (!std::isfinite(value))
        return;
    values_.sunpouOffset3 = BeyondSecondOffset(values_.sunpouOffset2, value);
    WriteNumber(SunpouOffset3Edit, value);
}

// Stored as given, without the folding by AngleWithinTurn that the text angle gets.
void TOptionFrame::SetSunpouAngle1(double value)
{
    if (!std::isfinite(value))
        return;
    values_.sunpouAngle1 = value;
    WriteNumber(SunpouAngle1Edit, value);
}

void TOptionFrame::SetSunpouAngle2(double value)
{
    if (!std::isfinite(value))
        return;
    values_.sunpouAngle2 = value;
    WriteNumber(SunpouAngle2Edit, value);
}

void TOptionFrame::SetSunpouLineEnds(const LineEndStyle& start, const LineEndStyle& end)
{
    values_.sunpouStartEnd = start;
    values_.sunpouEndEnd = end;
    // The icon is a painted picture of the two styles, so it has to be painted again whenever they
    // change.
    TantenSpeedButton->setIcon(PaintTantenGlyph(TantenSpeedButton->iconSize(), start, end));
}

void TOptionFrame::EditTanten()
{
    // The picker works on copies, so a cancelled dialog leaves the stored styles and the icon
    // alone.
    LineEndStyle start = values_.sunpouStartEnd, end = values_.sunpouEndEnd;
    // The button's lower left corner in screen coordinates, which makes the dialog open right
    // below it.
    const QPoint at = TantenSpeedButton->mapToGlobal(QPoint(0, TantenSpeedButton->height()));
    if (!CurrentLineEndPicker().Edit(this, at, start, end))
        return;
    values_.sunpouStartEnd = start;
    values_.sunpouEndEnd = end;
    TantenSpeedButton->setIcon(PaintTantenGlyph(TantenSpeedButton->iconSize(), start, end));
}

QPixmap TOptionFrame::PaintTantenGlyph(const QSize& size, const LineEndStyle& start, const LineEndStyle& end)
{
    // The marks stand 8 pixels in from each side. A width of at least 17 keeps the start, at 8,
    // left of the end, at 9 or more.
    const int w = std::max(size.width(), 17), h = std::max(size.height(), 3);
    DrawingSurface surface(w, h);
    surface.FillRect(0, 0, w, h, ColorValue(0xFFFFFF));
    SurfacePen pen = surface.Pen();
    pen.color = ColorValue(0);
    pen.width = 1;
    surface.SetPen(pen);
    surface.SetBrushColor(ColorValue(0));
    // Shown large enough to read: small marks at 6, the others at 13.
    const auto shown = [](LineEndStyle e, int x, int y) {
        e.X = x;
        e.Y = y;
        if (e.Kind <= 4) {
            e.Angle = 30.0;
            e.Size = 6.0;
        } else {
            e.Size = 13.0;
        }
        return e;
    };
    const LineEndStyle s = shown(start, 8, h / 2);
    const LineEndStyle e = shown(end, w - 8, h / 2);
    // The line runs from left to right, so the two marks get opposite directions, 180 at its start
    // and 0 at its end.
    DrawLineEdgeGlyph(&surface, s.Kind, s, 180.0);
    DrawLineEdgeGlyph(&surface, e.Kind, e, 0.0);
    surface.MoveTo(int(s.X), int(s.Y));
    surface.LineTo(int(e.X), int(e.Y));
    return QPixmap::fromImage(surface.Image());
}
