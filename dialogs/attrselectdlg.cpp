/*
 * Runs the window that edits a selection record in place, and holds a plain four-box question
 * dialog and the painter of texture thumbnails. The constructor builds and wires the widgets, then
 * ShowRecord loads the record into them; a click on a kind or attribute box, and closing, run
 * WriteBack, which copies boxes and swatches the other way. The "..." buttons store colour, line
 * type and picture index straight into setting_.templ and refresh the sample beside them. Boxes
 * and record flags are paired only by position in the arrays of KindBoxes, KindFlags,
 * AttributeBoxes and AttributeFlags.
 */
#include "dialogs/attrselectdlg.h"

#include "dialogs/attributepickers.h"
#include "dialogs/figuredialoghost.h"
#include "document/pagedata.h"
#include "figures/selectsetting.h"
#include "platform/dialogrunner.h"
#include "platform/imagelist.h"
#include "platform/surface.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

void PaintTextureSample(const TPageData* document, int index, DrawingSurface& s)
{
    const int w = s.Width();
    const int h = s.Height();
    s.FillRect(0, 0, w, h, clWhite);
    const DrawingSurface* thumb = nullptr;
    if (document != nullptr && index >= 0) {
        // The thumbnails are the document's own: made once after a change,
        // never decoded here.
        TImageList& list = const_cast<TPageData*>(document)->Thumbnails();
        thumb = list.Image(index);
    }
    // An index that yields no image ends here as well. The size test also keeps the divisions for
    // k below from dividing by zero.
    if (thumb == nullptr || thumb->Width() < 1 || thumb->Height() < 1) {
        s.SetPen(SurfacePen{clGray, 1, PenStyle::Solid, {}});
        s.SetBrush(SurfaceBrush{clWhite, BrushStyle::Clear});
        s.Rectangle(0, 0, w, h);
        s.SetPen(SurfacePen{clRed, 1, PenStyle::Solid, {}});
        // One stroke from lower left to upper right: on a 32 x 32 surface from (2, 29) towards
        // (30, 1).
        s.MoveTo(2, h - 3);
        s.LineTo(w - 2, 1);
        return;
    }
    // The smaller ratio keeps the proportions and lets both sides fit. A 64 x 16 thumbnail on 32 x
    // 32 gives k = min(0.5, 2) = 0.5, so it is drawn 32 x 8 at left 0, top 12. A thumbnail smaller
    // than the surface is enlarged the same way.
    const double k = std::min(double(w) / thumb->Width(), double(h) / thumb->Height());
    // Truncation could lose a thin picture altogether: 100 x 2 on 32 x 32 has k = 0.32 and a
    // height of int(0.64) = 0, which is raised to 1.
    const int tw = std::max(1, int(thumb->Width() * k));
    const int th = std::max(1, int(thumb->Height() * k));
    const int left = (w - tw) / 2;
    const int top = (h - th) / 2;
    s.DrawImage(left, top, left + tw, top + th, thumb->Image());
}

// ------------------------------------------------------------------ selection dialog

TAttrSelectDlg::TAttrSelectDlg(QWidget* owner, TSelectSetting& setting, TFigureDialogHost* host)
    : QDialog(owner), setting_(setting), host_(host)
{
    setObjectName("AttrSelectDlg");
    setWindowTitle(Q("図形・属性の選択"));
    // The boxes start as children of the dialog; adding them to a group's layout moves them into
    // that group box.
    const auto box = [this](const char* name, const char* caption) {
        auto* b = new QCheckBox(Q(caption), this);
        b->setObjectName(name);
        return b;
    };
    auto* kinds = new QGroupBox(Q("オブジェクト"), this);
    auto* kg = new QGridLayout(kinds);
    CheckBox_Line = box("CheckBox_Line", "線分");
    CheckBox_Arc = box("CheckBox_Arc", "円弧");
    CheckBox_Text = box("CheckBox_Text", "文字");
    CheckBox_Polygon = box("CheckBox_Polygon", "ポリゴン");
    CheckBox_Path = box("CheckBox_Path", "パス");
    CheckBox_Point = box("CheckBox_Point", "点");
    CheckBox_Face = box("CheckBox_Face", "面");
    CheckBox_Block = box("CheckBox_Block", "ブロック");
    CheckBox_Sunpou = box("CheckBox_Sunpou", "寸法");
    // KindBoxes only reads the members, so the nine boxes must exist before this call.
    const auto kindBoxes = KindBoxes();
    // Fills downwards, five to a column: k = 0 to 4 take column 0, k = 5 to 8 take rows 0 to 3 of
    // column 1. That leaves cell (4, 1) for the all button, so a tenth kind would collide with it.
    for (std::size_t k = 0; k < kindBoxes.size(); ++k)
        kg->addWidget(kindBoxes[k], int(k % 5), int(k / 5));
    SpeedButton1 = new QPushButton(Q("全てオン"), kinds);
    SpeedButton1->setObjectName("SpeedButton1");
    // Push buttons in a dialog are auto-default; without this, Enter would press the all button
    // while it has the focus, instead of OK.
    SpeedButton1->setAutoDefault(false);
    kg->addWidget(SpeedButton1, 4, 1);

    // Stores the new swatch and button in the members through the reference parameters. The click
    // handler captures the tag by value, and ColorButtonClick uses it to tell the rows apart: 0
    // pen, 1 brush, 2 font.
    const auto swatchRow = [this](QGridLayout* g, int row, QCheckBox* check, TColorSwatch*& swatch,
                                  QToolButton*& button, const char* name, int tag) {
        swatch = new TColorSwatch(this);
        swatch->setFixedSize(40, 18);
        button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(QStringLiteral("..."));
        button->setProperty("tag", tag);
        g->addWidget(check, row, 0);
        g->addWidget(swatch, row, 1);
        g->addWidget(button, row, 2);
        connect(button, &QToolButton::clicked, this, [this, tag] { ColorButtonClick(tag); });
    };
    auto* colours = new QGroupBox(Q("色"), this);
    auto* cg = new QGridLayout(colours);
    CheckBox_PenColor = box("CheckBox_PenColor", "線色");
    CheckBox_BrushColor = box("CheckBox_BrushColor", "塗り色");
    CheckBox_FontColor = box("CheckBox_FontColor", "文字色");
    swatchRow(cg, 0, CheckBox_PenColor, Shape1, SpeedButton_LineColor, "SpeedButton_LineColor", 0);
    swatchRow(cg, 1, CheckBox_BrushColor, Shape2, SpeedButton_BrushColor, "SpeedButton_BrushColor", 1);
    swatchRow(cg, 2, CheckBox_FontColor, Shape3, SpeedButton_FontColor, "SpeedButton_FontColor", 2);

    auto* sorts = new QGroupBox(Q("種類"), this);
    auto* sg = new QGridLayout(sorts);
    CheckBox_LineStyle = box("CheckBox_LineStyle", "線種");
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(56, 16);
    SpeedButton_LineStyle = new QToolButton(this);
    SpeedButton_LineStyle->setObjectName("SpeedButton_LineStyle");
    SpeedButton_LineStyle->setText(QStringLiteral("..."));
    CheckBox_Texture = box("CheckBox_Texture", "テクスチャ");
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setFixedSize(32, 32);
    SpeedButton_Texture = new QToolButton(this);
    SpeedButton_Texture->setObjectName("SpeedButton_Texture");
    SpeedButton_Texture->setText(QStringLiteral("..."));
    SpeedButton_Texture->setToolTip(Q("テクスチャの選択"));
    sg->addWidget(CheckBox_LineStyle, 0, 0);
    sg->addWidget(Image1, 0, 1);
    sg->addWidget(SpeedButton_LineStyle, 0, 2);
    sg->addWidget(CheckBox_Texture, 1, 0);
    sg->addWidget(Image2, 1, 1);
    sg->addWidget(SpeedButton_Texture, 1, 2);
    connect(SpeedButton_LineStyle, &QToolButton::clicked, this, &TAttrSelectDlg::SpeedButton_LineStyleClick);
    connect(SpeedButton_Texture, &QToolButton::clicked, this, &TAttrSelectDlg::SpeedButton_TextureClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TAttrSelectDlg::SpeedButton1Click);

    Button1 = new QPushButton(Q("&OK"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    // No write is needed here: accept leads to done, which brings the record up to date.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* right = new QVBoxLayout;
    right->addWidget(colours);
    right->addWidget(sorts);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(kinds);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each box writes its flag at once and hands the mouse back.
    for (QCheckBox* b : KindBoxes())
        connect(b, &QCheckBox::clicked, this, [this] {
            // The clicked signal stays silent on setChecked, which ShowRecord relies on. With
            // toggled, the first box it checks would run WriteBack while the later boxes are still
            // empty, and so clear their flags in the record.
            WriteBack();
            if (host_ != nullptr)
                host_->RestoreCanvasInput();
        });
    for (QCheckBox* b : AttributeBoxes())
        connect(b, &QCheckBox::clicked, this, [this] {
            WriteBack();
            if (host_ != nullptr)
                host_->RestoreCanvasInput();
        });
    // Comes last because it fills the widgets made above and takes the sample sizes from Image1
    // and Image2.
    ShowRecord();
}

std::array<QCheckBox*, 9> TAttrSelectDlg::KindBoxes() const
{
    // The order is that of KindFlags and also the order in which the constructor fills the grid;
    // change them together.
    return {CheckBox_Line,  CheckBox_Arc,  CheckBox_Text,  CheckBox_Polygon, CheckBox_Path,
            CheckBox_Point, CheckBox_Face, CheckBox_Block, CheckBox_Sunpou};
}

std::array<QCheckBox*, 5> TAttrSelectDlg::AttributeBoxes() const
{
    return {CheckBox_PenColor, CheckBox_BrushColor, CheckBox_FontColor, CheckBox_LineStyle, CheckBox_Texture};
}

namespace {

// The pointers lead into the record itself, so a write through them takes effect at once. Entry k
// belongs to box k of KindBoxes: entry 8, dimensions, goes with CheckBox_Sunpou.
std::array<bool*, 9> KindFlags(TSelectSetting& s)
{
    return {&s.lines, &s.arcs, &s.texts, &s.polygons, &s.paths, &s.points, &s.faces, &s.blocks, &s.dimensions};
}

// Paired in the same way with AttributeBoxes: entry 3, lineType, is the flag of
// CheckBox_LineStyle, not the line type itself, which is in templ.
std::array<bool*, 5> AttributeFlags(TSelectSetting& s)
{
    return {&s.penColor, &s.brushColor, &s.fontColor, &s.lineType, &s.texture};
}

}  // namespace

void TAttrSelectDlg::ShowRecord()
{
    Shape1->SetColor(TColor(setting_.templ.penColor));
    Shape2->SetColor(TColor(setting_.templ.brushColor));
    Shape3->SetColor(TColor(setting_.templ.fontColor));
    const auto kinds = KindFlags(setting_);
    const auto kindBoxes = KindBoxes();
    for (std::size_t k = 0; k < kinds.size(); ++k)
        kindBoxes[k]->setChecked(*kinds[k]);
    const auto attributes = AttributeFlags(setting_);
    const auto attributeBoxes = AttributeBoxes();
    for (std::size_t k = 0; k < attributes.size(); ++k)
        attributeBoxes[k]->setChecked(*attributes[k]);
    // The all button reads "全てオン" on every opening, whatever it does next.
    SpeedButton1->setText(Q("全てオン"));
    PaintLineStyle();
    PaintTexture();
}

void TAttrSelectDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The pictures may have changed since the dialog was made.
    PaintTexture();
}

void TAttrSelectDlg::PaintLineStyle()
{
    DrawingSurface s(Image1->width(), Image1->height());
    s.FillRect(0, 0, s.Width(), s.Height(), ButtonFaceColor());
    PaintLineTypeSample(s, 0, 0, s.Width(), s.Height(), setting_.templ.lineType);
    // QImage::copy is a deep copy, so the kept sample does not depend on the surface, which ends
    // with this method.
    lineSample_ = s.Image().copy();
    Image1->setPixmap(QPixmap::fromImage(lineSample_));
}

void TAttrSelectDlg::PaintTexture()
{
    DrawingSurface s(Image2->width(), Image2->height());
    // Without a host the document is null, and the crossed box appears even if the template names
    // a picture.
    PaintTextureSample(host_ != nullptr ? host_->Document() : nullptr, setting_.templ.imageIndex, s);
    textureSample_ = s.Image().copy();
    Image2->setPixmap(QPixmap::fromImage(textureSample_));
}

// The reverse of ShowRecord, except for the template's line type and picture index: no widget
// holds those, and their click handlers store them directly.
void TAttrSelectDlg::WriteBack()
{
    setting_.templ.penColor = std::int32_t(Shape1->Color());
    setting_.templ.brushColor = std::int32_t(Shape2->Color());
    setting_.templ.fontColor = std::int32_t(Shape3->Color());
    const auto kinds = KindFlags(setting_);
    const auto kindBoxes = KindBoxes();
    for (std::size_t k = 0; k < kinds.size(); ++k)
        *kinds[k] = kindBoxes[k]->isChecked();
    const auto attributes = AttributeFlags(setting_);
    const auto attributeBoxes = AttributeBoxes();
    for (std::size_t k = 0; k < attributes.size(); ++k)
        *attributes[k] = attributeBoxes[k]->isChecked();
}

void TAttrSelectDlg::ColorButtonClick(int tag)
{
    // Tag 1 means brush, 2 font and any other value pen. The choices of button, swatch, starting
    // colour, result and target field in this method must all follow that rule.
    QToolButton* button = tag == 1 ? SpeedButton_BrushColor : tag == 2 ? SpeedButton_FontColor : SpeedButton_LineColor;
    TColorSwatch* swatch = tag == 1 ? Shape2 : tag == 2 ? Shape3 : Shape1;
    TPopupColorDlg picker(this, nullptr, true);
    picker.SetTag(tag);
    // The picker starts on the template's colour, marked when the palette
    // holds it.
    switch (tag) {
    case 1: picker.SetBrushColor(TColor(setting_.templ.brushColor)); break;
    case 2: picker.SetFontColor(TColor(setting_.templ.fontColor)); break;
    default: picker.SetPenColor(TColor(setting_.templ.penColor)); break;
    }
    // The point is in the button's own coordinates: 56 pixels left of it and level with its lower
    // edge, turned into a screen position.
    picker.PopupAt(button->mapToGlobal(QPoint(-56, button->height())));
    // Closed without a choice, the template keeps its own colour.
    if (RunDialog(picker) != QDialog::Accepted)
        return;
    TColor chosen = picker.PenColor;
    std::int32_t* field = &setting_.templ.penColor;
    if (tag == 1) {
        chosen = picker.BrushColor;
        field = &setting_.templ.brushColor;
    } else if (tag == 2) {
        chosen = picker.FontColor;
        field = &setting_.templ.fontColor;
    }
    *field = std::int32_t(chosen);
    // The swatch must follow the template, because WriteBack takes the colours from the swatches
    // and would put the old one back at the next box click or on closing.
    swatch->SetColor(chosen);
}

void TAttrSelectDlg::SpeedButton_LineStyleClick()
{
    TPopupLineStyleDlg picker(this, nullptr, true);
    picker.SetStyle(setting_.templ.lineType);
    picker.PopupAt(SpeedButton_LineStyle->mapToGlobal(QPoint(-56, SpeedButton_LineStyle->height())));
    // Closed without a choice, the template keeps its own type.
    if (RunDialog(picker) != QDialog::Accepted)
        return;
    setting_.templ.lineType = std::uint8_t(picker.GetStyle());
    PaintLineStyle();
}

void TAttrSelectDlg::SpeedButton_TextureClick()
{
    // Whatever ChooseTexture returns replaces the index. Without a host it becomes -1, which
    // PaintTextureSample shows as no picture.
    setting_.templ.imageIndex = host_ != nullptr ? host_->ChooseTexture() : -1;
    PaintTexture();
}

void TAttrSelectDlg::SpeedButton1Click()
{
    // allOn holds what this click will do, not the present state. If it is true, the nine kinds
    // are switched on, the caption changes to "全てオフ" and false is stored, so the next click
    // switches them off. The attribute boxes are left alone.
    const bool on = setting_.allOn;
    // The flags are set here directly, since setChecked below does not emit clicked and so starts
    // no WriteBack.
    for (bool* flag : KindFlags(setting_))
        *flag = on;
    for (QCheckBox* b : KindBoxes())
        b->setChecked(on);
    SpeedButton1->setText(on ? Q("全てオフ") : Q("全てオン"));
    setting_.allOn = !on;
}

// QDialog's accept and reject both lead to this virtual, so one override serves OK, Escape and the
// close box. The write comes before the base call, which hides the dialog and emits finished, so
// slots on that signal find the record current.
void TAttrSelectDlg::done(int result)
{
    // Every close, the close box too, keeps what the boxes say.
    WriteBack();
    QDialog::done(result);
}

bool RunAttrSelectDialog(QWidget* owner, TSelectSetting& setting, TFigureDialogHost* host)
{
    TAttrSelectDlg dialog(owner, setting, host);
    // The result tells only how the dialog was closed. The edits are in the record either way, so
    // a caller that wants to drop them on false needs its own copy from before.
    return RunDialog(dialog) == QDialog::Accepted;
}

// ------------------------------------------------------------------ font question

TOKPropertyDlg::TOKPropertyDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName("OKPropertyDlg");
    setWindowTitle(Q("変更する属性の選択"));
    // The four boxes start unchecked, and this class does nothing with their states; they are open
    // to the caller as public members.
    CheckBox1 = new QCheckBox(Q("フォント名"), this);
    CheckBox2 = new QCheckBox(Q("文字幅"), this);
    CheckBox3 = new QCheckBox(Q("文字高さ"), this);
    CheckBox4 = new QCheckBox(Q("文字間隔"), this);
    OKBtn = new QPushButton(Q("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("キャンセル"), this);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* boxes = new QGridLayout;
    boxes->addWidget(CheckBox1, 0, 0);
    boxes->addWidget(CheckBox2, 0, 1);
    boxes->addWidget(CheckBox3, 1, 0);
    boxes->addWidget(CheckBox4, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    // Takes up the spare height, so the buttons stay at the bottom edge.
    layout->addStretch();
    layout->addLayout(buttons);
    // Only a starting size: unlike the selection dialog, this one can be resized.
    resize(kClientWidth, kClientHeight);
}
