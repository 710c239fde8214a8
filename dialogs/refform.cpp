/*
 * Runs the format dialog of a figure: RunFormatDialog passes TFormatValues in, Load spreads them
 * over three pages of controls, and Values gathers them again after OK. An optional that arrives
 * empty has its controls disabled and stays empty on the way out. Load ends by noting the text of
 * each box, and later reads ask EditedByUser, so that an untouched box returns the loaded value
 * and not its shortened display. ApplyTexture has to run before Values, because it fills taken_,
 * which decides which texture numbers are returned. The window's place and page are kept in the
 * ini file.
 */
#include "dialogs/refform.h"

#include "dialogs/dialogplace.h"
#include "dialogs/figuredialoghost.h"
#include "dialogs/showntext.h"
#include "document/pagedata.h"
#include "geometry/calculator.h"
#include "platform/colorchooser.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/inifile.h"
#include "platform/jpegimage.h"
#include "platform/numtext.h"
#include "platform/picturekind.h"
#include "platform/prompter.h"
#include "platform/surface.h"
#include "render/mixstream.h"
#include "render/styleline.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// General format with up to 15 significant digits, as the boxes show values.
QString Shown(double value) { return Cp932ToQString(FloatToStr(value)); }

void Say(const char* utf8) { MessageDlg(Sjis(utf8), MessageKind::Information, MessageButtons::Ok); }

// Line types count from 1, so the name of a type stands at type - 1. The line menu and its
// tooltips both index this table that way.
constexpr std::array<const char*, 9> kLineTypeNames = {"実線",     "点線",     "破線1",    "破線2",  "一点鎖線1",
                                                       "一点鎖線2", "二点鎖線1", "二点鎖線2", "補助線"};
// The position in this list is the Kind of a LineEndStyle: Load selects by it and Values reads it
// back, so reordering the entries would change what existing drawings show.
constexpr std::array<const char*, 12> kMarks = {"なし", "<-", "->", "<|-", "-|>", "○",
                                                "●",   "◎",  "■",  "□",   "▲",   "×"};
// Indexed by gradation kind, 0 to 4, in the same order as the directions drawn by GradationIcon.
constexpr std::array<const char*, 5> kGradationHints = {"一色で塗る", "上から下へ塗る", "左から右へ塗る",
                                                        "左上から右下へ塗る", "右上から左下へ塗る"};

// The glyph of a gradation button: a small square shaded in its direction.
QIcon GradationIcon(int kind)
{
    QImage image(18, 18, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QRectF r(2, 2, 14, 14);
    if (kind == 0) {
        p.fillRect(r, QColor(70, 110, 180));
    } else {
        QLinearGradient g;
        switch (kind) {
        case 1: g = QLinearGradient(r.topLeft(), r.bottomLeft()); break;
        case 2: g = QLinearGradient(r.topLeft(), r.topRight()); break;
        case 3: g = QLinearGradient(r.topLeft(), r.bottomRight()); break;
        default: g = QLinearGradient(r.topRight(), r.bottomLeft()); break;
        }
        g.setColorAt(0, QColor(70, 110, 180));
        g.setColorAt(1, Qt::white);
        p.fillRect(r, g);
    }
    // The fill covers pixels 2 to 15 each way. A one-pixel outline drawn with drawRect reaches one
    // pixel past the given size, so 13 here puts the border on the fill's edge and not outside it.
    p.setPen(Qt::black);
    p.drawRect(QRect(2, 2, 13, 13));
    return QIcon(QPixmap::fromImage(image));
}

// The navigation glyphs: 0 first, 1 previous, 2 next, 3 last, 4 add, 5 none.
QIcon NavigationIcon(int which)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    // Both helpers take the left edge of a triangle 6 wide and 10 high; left puts the tip at x,
    // right puts it at x + 6.
    const auto left = [&](double x) { p.drawPolygon(QPolygonF({{x + 6, 3}, {x + 6, 13}, {x, 8}})); };
    const auto right = [&](double x) { p.drawPolygon(QPolygonF({{x, 3}, {x, 13}, {x + 6, 8}})); };
    switch (which) {
    case 0: p.drawRect(QRectF(3, 3, 2, 10)); left(6); break;
    case 1: left(5); break;
    case 2: right(5); break;
    case 3: right(4); p.drawRect(QRectF(11, 3, 2, 10)); break;
    case 4:
        p.drawRect(QRectF(7, 2, 2, 12));
        p.drawRect(QRectF(2, 7, 12, 2));
        break;
    default:
        p.setPen(QPen(QColor(180, 30, 30), 2));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    }
    return QIcon(QPixmap::fromImage(image));
}

// The two arrows of an up-down.
QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow)
{
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    // While the button is held down, clicked is emitted again and again, so the width or
    // transparency keeps stepping without any timer in the dialog.
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
    return b;
}

// Hands the two buttons back through up and down so that the caller can connect them; they belong
// to the returned box, which the caller places in its layout.
QWidget* UpDown(QWidget* parent, QToolButton*& up, QToolButton*& down)
{
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    up = ArrowButton(box, Qt::UpArrow);
    down = ArrowButton(box, Qt::DownArrow);
    v->addWidget(up);
    v->addWidget(down);
    return box;
}

// A menu row that draws its own line sample.
class TLineMenuRow : public QWidget {
public:
    // The type must lie within 1 to 9, since it is used to index kLineTypeNames. The action is
    // kept so that a click on the row can trigger it.
    TLineMenuRow(int type, QWidgetAction* action, QWidget* parent) : QWidget(parent), type_(type), action_(action)
    {
        setMouseTracking(true);
        setFixedSize(120, 19);
        setToolTip(Q(kLineTypeNames[std::size_t(type - 1)]));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, LineMenuRowImage(type_, width(), height(), underMouse()));
    }
    // Entering and leaving ask for a repaint because paintEvent draws the selection frame from
    // underMouse.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // A custom widget in a menu handles its own mouse events, so the menu neither triggers the
        // action nor closes by itself. The row does both: it triggers first, then climbs its
        // parents to the nearest QMenu and closes that.
        action_->trigger();
        for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(w)) {
                menu->close();
                break;
            }
    }

private:
    int type_;
    QWidgetAction* action_;
};

}  // namespace

// ------------------------------------------------------------------ pieces

void TNumberKeysEdit::keyPressEvent(QKeyEvent* event)
{
    // This filters typed keys and nothing else: pasted text and input method text do not come
    // through here, so whoever reads the box must still cope with text that is no number. Enter
    // and Backspace carry unprintable text or none and go on to QLineEdit.
    const QString text = event->text();
    // Control keys (editing, Ctrl+V) pass; of the printing ones only what a
    // number is written with.
    const bool printing = !text.isEmpty() && text.at(0).isPrint();
    if (printing && event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier) == false) {
        for (const QChar c : text)
            if (!QStringLiteral("0123456789+-.").contains(c)) {
                // Accepting the event without passing it on swallows the key; left ignored, it
                // would travel up to the parent widgets.
                event->accept();
                return;
            }
    }
    QLineEdit::keyPressEvent(event);
}

TResetLabel::TResetLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// Marks the label as clickable while the pointer is over it. Both states set the colour outright,
// taking Highlight or Text from the palette, so that leaving undoes what entering did.
void TResetLabel::Underline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, on ? pal.color(QPalette::Highlight) : pal.color(QPalette::Text));
    setPalette(pal);
}

void TResetLabel::enterEvent(QEnterEvent*) { Underline(true); }

void TResetLabel::leaveEvent(QEvent*) { Underline(false); }

// Reuses QLabel's linkActivated as a click signal, which saves declaring a new one; the slots
// connected to it in BuildTexturePage take no argument. Releasing the button outside the label
// cancels the click.
void TResetLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit linkActivated(QString());
}

// Draws one sample for both the line menu and the style box. The line runs from left + 10 to right
// - 5 at mid height; in a menu row 120 wide that is 10 to 115, which leaves the first 10 pixels
// for the number LineMenuRowImage writes there.
void DrawLineSample(DrawingSurface& s, int type, int left, int top, int right, int bottom)
{
    s.FillRect(left, top, right, bottom, clWhite);
    const TColor pen = type == 11 ? clBlue : type == 12 ? clRed : clBlack;
    s.SetPen(SurfacePen{pen, 1, PenStyle::Solid, {}});
    const int middle = (top + bottom) / 2;
    TDStyleLine pattern;
    pattern.SetType(type);
    // Types from 10 up get two lines on neighbouring pixel rows, so they look thicker.
    const int rows = type >= 10 ? 2 : 1;
    for (int i = 0; i < rows; ++i) {
        // The phase is reset for each row; without this the second row would go on where the
        // pattern of the first stopped, and the dashes would not line up.
        pattern.SetPhase(0.0);
        pattern.PenPos.x = left + 10;
        pattern.PenPos.y = middle + i;
        pattern.LineTo(&s, right - 5, middle + i);
    }
}

QImage LineMenuRowImage(int type, int width, int height, bool selected)
{
    DrawingSurface s(std::max(1, width), std::max(1, height));
    DrawLineSample(s, type, 0, 0, s.Width(), s.Height());
    // A copy of its own, so the number and the frame are painted on it and not on the surface's
    // picture.
    QImage image = s.Image().copy();
    QPainter p(&image);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 2, 10, height - 2), Qt::AlignLeft | Qt::AlignTop, QString::number(type));
    // One less each way, because drawRect with a one-pixel pen extends one pixel further; at the
    // full size the right and bottom edges would fall outside the image.
    if (selected)
        p.drawRect(QRect(0, 0, width - 1, height - 1));
    return image;
}

// Returns a null image when there is no store, the index is out of range, the box is empty or the
// picture does not decode, so callers test isNull. Otherwise the result fits the box with its
// proportions kept.
QImage FittedPicturePreview(const TPageData& document, int index, int width, int height)
{
    const TMixStream* store = document.Images.get();
    if (store == nullptr || index < 0 || index >= store->Count() || width < 1 || height < 1)
        return QImage();
    const std::string_view bytes = store->EntryBytes(index);
    const PictureKind kind = PictureKindOfExt(store->Entries[std::size_t(index)].Ext);
    QImage picture;
    int w = 0, h = 0;
    // The size is read from the header before any decoding. A JPEG whose header gives no usable
    // size takes the other branch and is decoded by the store.
    if (kind == PictureKind::Jpeg && PictureSizeFromHeader(kind, bytes, w, h) && w > 0 && h > 0) {
        // The smallest of the decoder's cheap scales that still covers the
        // box: a large photograph is never decoded whole for the preview.
        const double k = std::min(double(width) / w, double(height) / h);
        // k is the factor that fits the picture into the box. For 1600 x 1200 into 100 x 100 it is
        // 0.0625, and 8k = 0.5, so an eighth is decoded: 200 x 150, still larger than needed. For
        // 300 x 300 it is 0.33; 8k and 4k exceed 1 but 2k = 0.67 does not, so a half is decoded.
        TJPEGScale scale = TJPEGScale::jsFullSize;
        if (k * 8.0 <= 1.0)
            scale = TJPEGScale::jsEighth;
        else if (k * 4.0 <= 1.0)
            scale = TJPEGScale::jsQuarter;
        else if (k * 2.0 <= 1.0)
            scale = TJPEGScale::jsHalf;
        // A decoding error ends here as a null image, so a damaged picture costs the preview and
        // not the dialog.
        try {
            TJPEGImage jpeg;
            jpeg.SetScale(scale);
            jpeg.LoadFromMemory(bytes);
            picture = jpeg.Picture();
        } catch (const std::exception&) {
            return QImage();
        }
    } else {
        DrawingSurface whole(1, 1);
        if (!store->LoadEntry(index, whole))
            return QImage();
        picture = whole.Image().copy();
    }
    if (picture.isNull())
        return QImage();
    // Small pictures are returned at their own size and not enlarged; ShowTexture centres them.
    if (picture.width() <= width && picture.height() <= height)
        return picture;
    return picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// ------------------------------------------------------------------ the dialog

TRefForm::TRefForm(QWidget* owner, const TFormatValues& values, TFigureDialogHost* host,
                   const AnsiString& iniFileName)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint), loaded_(values), host_(host), iniFileName_(iniFileName)
{
    // The order matters: the pages and the line menu are built before Load, which writes into
    // their controls, and the window gets its size before PlaceFromSettings, which uses the width
    // to work out a default place.
    setObjectName("refForm");
    setWindowTitle(Q("ポリゴンの書式設定"));
    PageControl = new QTabWidget(this);
    BuildColorAndLinePage();
    BuildTexturePage();
    BuildNamePage();
    BuildLineMenu();
    OkButton = new QPushButton(Q("OK"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(Q("キャンセル"), this);
    connect(OkButton, &QPushButton::clicked, this, &TRefForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    resize(kClientWidth, kClientHeight);
    Load(values);
    PlaceFromSettings();
}

TRefForm::~TRefForm() = default;

void TRefForm::BuildColorAndLinePage()
{
    ColorAndLineTabSheet = new QWidget;
    ColorAndLineTabSheet->setObjectName("ColorAndLineTabSheet");
    PageControl->addTab(ColorAndLineTabSheet, Q("色と線"));
    auto* page = new QGridLayout(ColorAndLineTabSheet);

    // The button is created under the dialog; the layout that later takes it moves it under that
    // layout's own widget. The same holds for the labels made by caption.
    const auto dots = [this](const char* name) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(name);
        b->setFixedWidth(28);
        return b;
    };
    // The buddy makes the letter after & in the text an Alt shortcut that goes to the given
    // control.
    const auto caption = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(Q(text), this);
        l->setBuddy(buddy);
        return l;
    };

    // Fill.
    auto* fill = new QGroupBox(Q("塗りつぶし"), ColorAndLineTabSheet);
    auto* fg = new QGridLayout(fill);
    Shape1 = new TColorSwatch(fill);
    Shape3 = new TColorSwatch(fill);
    Button1 = dots("Button1");
    Button4 = dots("Button4");
    SpeedButton7 = new QToolButton(fill);
    SpeedButton7->setText(QStringLiteral("⇅"));
    SpeedButton7->setToolTip(Q("色を入れ替える"));
    fg->addWidget(caption("色(&C)", Button1), 0, 0);
    fg->addWidget(Shape1, 0, 1);
    fg->addWidget(Button1, 0, 2);
    fg->addWidget(SpeedButton7, 0, 3, 2, 1);
    fg->addWidget(caption("終色(&D)", Button4), 1, 0);
    fg->addWidget(Shape3, 1, 1);
    fg->addWidget(Button4, 1, 2);
    auto* grads = new QHBoxLayout;
    // The group keeps one button pressed at a time, and each button's id equals its gradation
    // kind.
    gradGroup_ = new QButtonGroup(this);
    gradGroup_->setExclusive(true);
    for (int k = 0; k < 5; ++k) {
        auto* b = new QToolButton(fill);
        b->setObjectName(QStringLiteral("GradButton%1").arg(k));
        b->setCheckable(true);
        b->setIcon(GradationIcon(k));
        b->setToolTip(Q(kGradationHints[std::size_t(k)]));
        gradGroup_->addButton(b, k);
        grads->addWidget(b);
        GradButtons[std::size_t(k)] = b;
        connect(b, &QToolButton::clicked, this, [this, k] { gradationKind_ = k; });
    }
    GradButtons[0]->setChecked(true);
    grads->addStretch();
    fg->addLayout(grads, 2, 0, 1, 4);
    BrushCheckBox = new QCheckBox(Q("塗りつぶしあり"), fill);
    fg->addWidget(BrushCheckBox, 3, 0, 1, 4);
    page->addWidget(fill, 0, 0);

    // Line.
    auto* line = new QGroupBox(Q("線"), ColorAndLineTabSheet);
    auto* lg = new QGridLayout(line);
    Shape2 = new TColorSwatch(line);
    Button2 = dots("Button2");
    Button3 = dots("Button3");
    Panel1 = new QWidget(line);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedSize(110, 20);
    LineBox = Panel1;
    // Panel1 is a plain QWidget with no paint code of its own; eventFilter catches its paint
    // events and draws the current line style in it.
    Panel1->installEventFilter(this);
    PenWidthEdit = new TNumberKeysEdit(QStringLiteral("0"), line);
    PenWidthEdit->setObjectName("PenWidthEdit");
    PenWidthEdit->setFixedWidth(60);
    QWidget* widthArrows = UpDown(line, LineWidthUp, LineWidthDown);
    LineCheckBox = new QCheckBox(Q("アウトラインあり"), line);
    lg->addWidget(caption("色(&O)", Button2), 0, 0);
    lg->addWidget(Shape2, 0, 1);
    lg->addWidget(Button2, 0, 2);
    lg->addWidget(caption("スタイル(&S)", Button3), 1, 0);
    lg->addWidget(Panel1, 1, 1);
    lg->addWidget(Button3, 1, 2);
    auto* widthRow = new QHBoxLayout;
    widthRow->setSpacing(1);
    widthRow->addWidget(PenWidthEdit);
    widthRow->addWidget(widthArrows);
    widthRow->addStretch();
    lg->addWidget(caption("印刷幅(&W)", PenWidthEdit), 2, 0);
    lg->addLayout(widthRow, 2, 1, 1, 2);
    lg->addWidget(LineCheckBox, 3, 0, 1, 3);
    page->addWidget(line, 0, 1);

    // Ends.
    EdgePanel = new QGroupBox(Q("端部"), ColorAndLineTabSheet);
    EdgePanel->setObjectName("EdgePanel");
    auto* eg = new QGridLayout(EdgePanel);
    const auto marks = [this](const char* name) {
        auto* c = new QComboBox(EdgePanel);
        c->setObjectName(name);
        for (const char* m : kMarks)
            c->addItem(Q(m));
        c->setMaxVisibleItems(12);
        c->setCurrentIndex(0);
        return c;
    };
    const auto edit = [this](const char* name, const char* text) {
        auto* e = new TNumberKeysEdit(QString::fromLatin1(text), EdgePanel);
        e->setObjectName(name);
        e->setFixedWidth(50);
        return e;
    };
    PenEdgeComboBox1 = marks("PenEdgeComboBox1");
    PenEdgeAngleEdit1 = edit("PenEdgeAngleEdit1", "0");
    PenEdgeSizeEdit1 = edit("PenEdgeSizeEdit1", "2");
    PenEdgeComboBox2 = marks("PenEdgeComboBox2");
    PenEdgeAngleEdit2 = edit("PenEdgeAngleEdit2", "0");
    PenEdgeSizeEdit2 = edit("PenEdgeSizeEdit2", "2");
    eg->addWidget(caption("始点(&1)", PenEdgeComboBox1), 0, 0);
    eg->addWidget(PenEdgeComboBox1, 0, 1);
    eg->addWidget(caption("角度(&A)", PenEdgeAngleEdit1), 0, 2);
    eg->addWidget(PenEdgeAngleEdit1, 0, 3);
    eg->addWidget(caption("サイズ(&L)", PenEdgeSizeEdit1), 0, 4);
    eg->addWidget(PenEdgeSizeEdit1, 0, 5);
    eg->addWidget(caption("終点(&2)", PenEdgeComboBox2), 1, 0);
    eg->addWidget(PenEdgeComboBox2, 1, 1);
    eg->addWidget(caption("角度(&B)", PenEdgeAngleEdit2), 1, 2);
    eg->addWidget(PenEdgeAngleEdit2, 1, 3);
    eg->addWidget(caption("サイズ(&M)", PenEdgeSizeEdit2), 1, 4);
    eg->addWidget(PenEdgeSizeEdit2, 1, 5);
    page->addWidget(EdgePanel, 1, 0, 1, 2);

    connect(Button1, &QPushButton::clicked, this, [this] { ColorButtonClick(Shape1); });
    connect(Button2, &QPushButton::clicked, this, [this] { ColorButtonClick(Shape2); });
    connect(Button4, &QPushButton::clicked, this, [this] { ColorButtonClick(Shape3); });
    connect(SpeedButton7, &QToolButton::clicked, this, &TRefForm::SpeedButton7Click);
    connect(Button3, &QPushButton::clicked, this, &TRefForm::Button3Click);
    connect(LineWidthUp, &QToolButton::clicked, this, [this] { LineWidthUpDownClick(true); });
    connect(LineWidthDown, &QToolButton::clicked, this, [this] { LineWidthUpDownClick(false); });
    // textEdited is emitted for the user's edits and not for setText, so values written by Load or
    // by the arrows keep their full precision in penWidth_ and are not read back from the
    // shortened text.
    for (QLineEdit* e : {static_cast<QLineEdit*>(PenWidthEdit), static_cast<QLineEdit*>(PenEdgeAngleEdit1),
                         static_cast<QLineEdit*>(PenEdgeSizeEdit1), static_cast<QLineEdit*>(PenEdgeAngleEdit2),
                         static_cast<QLineEdit*>(PenEdgeSizeEdit2)})
        connect(e, &QLineEdit::textEdited, this, &TRefForm::PenWidthEditChange);
}

void TRefForm::BuildTexturePage()
{
    TexTabSheet = new QWidget;
    TexTabSheet->setObjectName("TexTabSheet");
    PageControl->addTab(TexTabSheet, Q("テクスチャ"));
    auto* page = new QHBoxLayout(TexTabSheet);

    auto* left = new QVBoxLayout;
    Image1 = new QLabel(TexTabSheet);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(kPreviewSize, kPreviewSize);
    left->addWidget(Image1);
    TexIndexLabel = new QLabel(TexTabSheet);
    TexIndexLabel->setObjectName("TexIndexLabel");
    TexIndexLabel->setAlignment(Qt::AlignCenter);
    left->addWidget(TexIndexLabel);
    auto* nav = new QHBoxLayout;
    nav->setSpacing(1);
    // In the order of NavigationIcon's glyphs, since one loop index picks both. The first four
    // positions are also the numbers NavigationClick receives.
    const std::array<const char*, 6> hints = {"最初のテクスチャ",         "前のテクスチャ", "次のテクスチャ",
                                              "最後のテクスチャ",         "リストにテクスチャを追加",
                                              "テクスチャを解除する"};
    std::array<QToolButton*, 6> buttons{};
    for (int k = 0; k < 6; ++k) {
        auto* b = new QToolButton(TexTabSheet);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(k + 1));
        b->setIcon(NavigationIcon(k));
        b->setToolTip(Q(hints[std::size_t(k)]));
        b->setAccessibleName(Q(hints[std::size_t(k)]));
        nav->addWidget(b);
        buttons[std::size_t(k)] = b;
    }
    SpeedButton1 = buttons[0];
    SpeedButton2 = buttons[1];
    SpeedButton3 = buttons[2];
    SpeedButton4 = buttons[3];
    SpeedButton5 = buttons[4];
    SpeedButton6 = buttons[5];
    nav->addStretch();
    left->addLayout(nav);
    left->addStretch();
    page->addLayout(left);

    auto* right = new QGridLayout;
    const auto edit = [this](const char* name) {
        auto* e = new TNumberKeysEdit(QStringLiteral("0"), TexTabSheet);
        e->setObjectName(name);
        e->setFixedWidth(90);
        return e;
    };
    // A label that resets its box when clicked. The hint names the value, and the connections
    // further down set it: 128 for width and height, 0 for the rest, so the two must be changed
    // together.
    const auto label = [this](const char* text, const char* hint, QWidget* buddy) {
        auto* l = new TResetLabel(Q(text), TexTabSheet);
        l->setToolTip(Q(hint));
        l->setBuddy(buddy);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    TexWidthEdit = edit("TexWidthEdit");
    TexHeightEdit = edit("TexHeightEdit");
    TexAngleEdit = edit("TexAngleEdit");
    TexX0Edit = edit("TexX0Edit");
    TexY0Edit = edit("TexY0Edit");
    TexAlphaEdit = edit("TexAlphaEdit");
    TexAlphaEdit->setFixedWidth(60);
    TexAlphaEdit->setToolTip(Q("透明度 (0～100）"));
    Label1 = label("幅    (&W)", "<L> 128", TexWidthEdit);
    Label2 = label("高さ  (&H)", "<L> 128", TexHeightEdit);
    Label3 = label("角度°(&D)", "<L> 0", TexAngleEdit);
    Label_Ox = label("ｵﾌｾｯﾄX(&X)", "<L> 0", TexX0Edit);
    Label_Oy = label("ｵﾌｾｯﾄY(&Y)", "<L> 0", TexY0Edit);
    Label_Transparent = label("透明度(&T)", "<L> 0", TexAlphaEdit);
    right->addWidget(Label1, 0, 0);
    right->addWidget(TexWidthEdit, 0, 1);
    right->addWidget(Label2, 1, 0);
    right->addWidget(TexHeightEdit, 1, 1);
    right->addWidget(Label3, 2, 0);
    right->addWidget(TexAngleEdit, 2, 1);
    right->addWidget(Label_Ox, 3, 0);
    right->addWidget(TexX0Edit, 3, 1);
    right->addWidget(Label_Oy, 4, 0);
    right->addWidget(TexY0Edit, 4, 1);
    auto* alphaRow = new QHBoxLayout;
    alphaRow->setSpacing(1);
    alphaRow->addWidget(TexAlphaEdit);
    alphaRow->addWidget(UpDown(TexTabSheet, AlphaUp, AlphaDown));
    alphaRow->addStretch();
    right->addWidget(Label_Transparent, 5, 0);
    right->addLayout(alphaRow, 5, 1);
    TexCheckBox1 = new QCheckBox(Q("表示画質を優先する"), TexTabSheet);
    TexCheckBox1->setToolTip(Q("表示画質は、印刷に影響を与えません。"));
    right->addWidget(TexCheckBox1, 6, 0, 1, 2);
    TexApplyButton = new QPushButton(Q("適用(&A)"), TexTabSheet);
    TexApplyButton->setVisible(false);
    right->addWidget(TexApplyButton, 7, 1);
    right->setRowStretch(8, 1);
    page->addLayout(right);

    Men_Panel = new QGroupBox(Q("繰り返し数"), TexTabSheet);
    Men_Panel->setObjectName("Men_Panel");
    auto* mg = new QGridLayout(Men_Panel);
    Men_Edit_X = new QLineEdit(QStringLiteral("1"), Men_Panel);
    Men_Edit_Y = new QLineEdit(QStringLiteral("1"), Men_Panel);
    Men_Edit_X->setFixedWidth(50);
    Men_Edit_Y->setFixedWidth(50);
    auto* mx = new QLabel(Q("X方向(&1)"), Men_Panel);
    mx->setBuddy(Men_Edit_X);
    auto* my = new QLabel(Q("Y方向(&2)"), Men_Panel);
    my->setBuddy(Men_Edit_Y);
    mg->addWidget(mx, 0, 0);
    mg->addWidget(Men_Edit_X, 0, 1);
    mg->addWidget(my, 1, 0);
    mg->addWidget(Men_Edit_Y, 1, 1);
    // Hidden until Load finds a repeat count among the values.
    Men_Panel->setVisible(false);
    page->addWidget(Men_Panel, 0, Qt::AlignTop);

    connect(Label1, &QLabel::linkActivated, this, [this] { SetTextureWidth(128); });
    connect(Label2, &QLabel::linkActivated, this, [this] { SetTextureHeight(128); });
    connect(Label3, &QLabel::linkActivated, this, [this] { SetTextureAngle(0); });
    connect(Label_Ox, &QLabel::linkActivated, this, [this] { SetTextureOffsetX(0); });
    connect(Label_Oy, &QLabel::linkActivated, this, [this] { SetTextureOffsetY(0); });
    connect(Label_Transparent, &QLabel::linkActivated, this, [this] { SetTextureAlpha(0); });
    // k is captured by value, so each button keeps its own number after the loop has ended.
    for (int k = 0; k < 4; ++k)
        connect(buttons[std::size_t(k)], &QToolButton::clicked, this, [this, k] { NavigationClick(k); });
    connect(SpeedButton5, &QToolButton::clicked, this, &TRefForm::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TRefForm::SpeedButton6Click);
    connect(AlphaUp, &QToolButton::clicked, this, [this] { AlphaUpDownClick(true); });
    connect(AlphaDown, &QToolButton::clicked, this, [this] { AlphaUpDownClick(false); });
    connect(TexApplyButton, &QPushButton::clicked, this, [this] { ApplyTexture(); });
}

void TRefForm::BuildNamePage()
{
    BasicSheet = new QWidget;
    BasicSheet->setObjectName("BasicSheet");
    PageControl->addTab(BasicSheet, Q("名前"));
    auto* g = new QGridLayout(BasicSheet);
    NameEdit = new QLineEdit(BasicSheet);
    NameEdit->setObjectName("NameEdit");
    auto* nl = new QLabel(Q("名前(&N)"), BasicSheet);
    nl->setBuddy(NameEdit);
    g->addWidget(nl, 0, 0);
    g->addWidget(NameEdit, 0, 1, 1, 3);
    const std::array<const char*, 4> captions = {"原点(&X)", "原点(&Y)", "幅(&W)", "高さ(&H)"};
    for (int k = 0; k < 4; ++k) {
        auto* t = new QLabel(BasicSheet);
        t->setObjectName(QStringLiteral("StaticText%1").arg(k + 1));
        t->setFrameShape(QFrame::Panel);
        t->setFrameShadow(QFrame::Sunken);
        t->setMinimumWidth(100);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* l = new QLabel(Q(captions[std::size_t(k)]), BasicSheet);
        l->setBuddy(t);
        // Two pairs of caption and value to a row, under the name: k = 3 gives row 1 + 1 = 2, with
        // the caption in column 2 and the value in column 3.
        g->addWidget(l, 1 + k / 2, (k % 2) * 2);
        g->addWidget(t, 1 + k / 2, (k % 2) * 2 + 1);
        StaticTexts[std::size_t(k)] = t;
    }
    SelectShowPropertyBox = new QComboBox(BasicSheet);
    SelectShowPropertyBox->setObjectName("SelectShowPropertyBox");
    // The position in the list is the label mode itself, which Load selects and Values returns, so
    // the order and the number of entries count, the blank last one included.
    for (const char* item : {"なし", "名前", "長さ", "長さ(1/1000倍表示)", "角度", ""})
        SelectShowPropertyBox->addItem(Q(item));
    SelectShowPropertyBox->setCurrentIndex(0);
    auto* sl = new QLabel(Q("動的情報(&I)"), BasicSheet);
    sl->setBuddy(SelectShowPropertyBox);
    g->addWidget(sl, 3, 0);
    g->addWidget(SelectShowPropertyBox, 3, 1);
    g->setRowStretch(4, 1);
}

void TRefForm::BuildLineMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    for (int type = 1; type <= 9; ++type) {
        auto* action = new QWidgetAction(PopupMenu1);
        action->setText(Q(kLineTypeNames[std::size_t(type - 1)]));
        action->setData(type);
        // The action takes ownership of the row, while the row holds a plain pointer back to it.
        // Since the action lives as long as the menu, that pointer stays good while rows are
        // shown.
        action->setDefaultWidget(new TLineMenuRow(type, action, PopupMenu1));
        connect(action, &QAction::triggered, this, [this, type] { SetLineStyle(type); });
        PopupMenu1->addAction(action);
    }
}

// Fills the controls from the values and disables those whose optional is empty. Everything is
// written through the setters first and the texts are noted at the very end; a box written after
// that would look as if the user had changed it.
void TRefForm::Load(const TFormatValues& v)
{
    if (!v.caption.empty())
        setWindowTitle(Cp932ToQString(v.caption));
    // The page is remembered only for the dialog with all its pages. With the texture page hidden,
    // a saved page number could mean a page that cannot be shown, and saving would overwrite the
    // user's choice.
    rememberTab_ = v.allPages;
    document_ = v.document;
    const bool line = v.kind == TFormatKind::Line;
    if (!v.allPages)
        PageControl->setTabVisible(PageControl->indexOf(TexTabSheet), false);

    Shape1->SetColor(TColor(v.fillColor));
    Shape2->SetColor(TColor(v.penColor));
    // White is just a display default when there is no end colour; the swatch's controls are
    // disabled below, and Values leaves the empty optional empty.
    Shape3->SetColor(TColor(v.gradationEndColor.value_or(0xFFFFFF)));
    Button1->setEnabled(!line);
    Shape1->setEnabled(!line);
    Shape3->setEnabled(bool(v.gradationEndColor));
    Button4->setEnabled(bool(v.gradationEndColor));
    SpeedButton7->setEnabled(bool(v.gradationEndColor));
    SetGradationKind(v.gradationKind.value_or(0));
    for (QToolButton* b : GradButtons)
        b->setEnabled(bool(v.gradationKind));
    lineStyle_ = v.lineStyle;
    BrushCheckBox->setChecked(v.fill.value_or(false));
    BrushCheckBox->setEnabled(bool(v.fill));
    LineCheckBox->setChecked(v.outline.value_or(false));
    LineCheckBox->setEnabled(bool(v.outline));
    TexCheckBox1->setChecked(v.pictureQuality.value_or(false));
    TexCheckBox1->setEnabled(bool(v.pictureQuality));
    if (v.penWidth) {
        SetPenWidth(*v.penWidth);
    } else {
        // The arrows go with their box: a width nobody takes back is no
        // width to step.
        PenWidthEdit->setEnabled(false);
        LineWidthUp->setEnabled(false);
        LineWidthDown->setEnabled(false);
    }

    // The line's end marks.
    const auto ends = [](const std::optional<LineEndStyle>& e, QComboBox* kind, QLineEdit* angle, QLineEdit* size) {
        // A Kind beyond the list is shown at the nearest entry: 15 appears as entry 11, the last.
        // The entry helper in Values repeats this clamp to tell whether the user moved the
        // selection, so the two must agree.
        if (e) {
            kind->setCurrentIndex(std::clamp(e->Kind, 0, int(kMarks.size()) - 1));
            angle->setText(Shown(e->Angle));
            size->setText(Shown(e->Size));
        }
        kind->setEnabled(bool(e));
        angle->setEnabled(bool(e));
        size->setEnabled(bool(e));
    };
    ends(v.startEnd, PenEdgeComboBox1, PenEdgeAngleEdit1, PenEdgeSizeEdit1);
    ends(v.endEnd, PenEdgeComboBox2, PenEdgeAngleEdit2, PenEdgeSizeEdit2);
    if (v.labelMode)
        SelectShowPropertyBox->setCurrentIndex(std::clamp(*v.labelMode, 0, SelectShowPropertyBox->count() - 1));
    SelectShowPropertyBox->setEnabled(bool(v.labelMode));

    // The texture page.
    textureCount_ = v.showsTexture && v.document != nullptr && v.document->Images != nullptr
                        ? v.document->Images->Count()
                        : -1;
    // Runs the setter only when there is a value, so an empty optional leaves the field and the
    // box at their defaults, and the disabled box tells ApplyTexture to pass it over.
    const auto texture = [](const std::optional<double>& value, QLineEdit* box, auto setter) {
        if (value)
            setter(*value);
        box->setEnabled(bool(value));
    };
    texture(v.textureWidth, TexWidthEdit, [this](double x) { SetTextureWidth(x); });
    texture(v.textureHeight, TexHeightEdit, [this](double x) { SetTextureHeight(x); });
    texture(v.textureAngle, TexAngleEdit, [this](double x) { SetTextureAngle(x); });
    texture(v.textureOffsetX, TexX0Edit, [this](double x) { SetTextureOffsetX(x); });
    texture(v.textureOffsetY, TexY0Edit, [this](double x) { SetTextureOffsetY(x); });
    // A disabled label gets no mouse events, so a click cannot reset a value that the figure does
    // not have.
    Label1->setEnabled(TexWidthEdit->isEnabled());
    Label2->setEnabled(TexHeightEdit->isEnabled());
    Label3->setEnabled(TexAngleEdit->isEnabled());
    Label_Ox->setEnabled(TexX0Edit->isEnabled());
    Label_Oy->setEnabled(TexY0Edit->isEnabled());
    // The box shows whole percentages: 33.7 appears as 33. If the box is left alone, Values still
    // returns 33.7.
    if (v.transparency)
        SetTextureAlpha(int(std::clamp(*v.transparency, 0.0, 100.0)));
    TexAlphaEdit->setEnabled(bool(v.transparency));
    AlphaUp->setEnabled(bool(v.transparency));
    AlphaDown->setEnabled(bool(v.transparency));
    Label_Transparent->setEnabled(bool(v.transparency));
    // With no texture to show, the index is merely stored, so that Values returns it unchanged.
    // textureCount_ is then -1, which stops ApplyTexture from drawing a preview.
    if (v.showsTexture) {
        ShowTexture(document_, v.imageIndex);
    } else {
        textureIndex_ = v.imageIndex;
        TexIndexLabel->clear();
    }
    Men_Panel->setVisible(v.repeatX.has_value() || v.repeatY.has_value());
    if (v.repeatX)
        Men_Edit_X->setText(Shown(*v.repeatX));
    if (v.repeatY)
        Men_Edit_Y->setText(Shown(*v.repeatY));

    NameEdit->setText(Cp932ToQString(v.name));
    const std::array<double, 4> box = {v.boxLeft, v.boxTop, v.boxWidth, v.boxHeight};
    for (std::size_t k = 0; k < 4; ++k)
        StaticTexts[k]->setText(Shown(box[k]));
    // What the boxes read now stands for the figure's own values: a box the
    // user leaves so gives them back whole (a texture width of
    // 3.3000000000000003 shown as "3.3", an alpha whose percentage rounds,
    // a name in bytes that are no CP932).
    for (QLineEdit* edit : NumberBoxes())
        NoteShownText(edit);
    NoteShownText(NameEdit);
}

// The numeric boxes whose shown text Load notes. A new numeric box that Values checks with
// EditedByUser belongs here as well.
std::array<QLineEdit*, 13> TRefForm::NumberBoxes() const
{
    return {PenWidthEdit, PenEdgeAngleEdit1, PenEdgeSizeEdit1, PenEdgeAngleEdit2, PenEdgeSizeEdit2,
            TexWidthEdit, TexHeightEdit,     TexAngleEdit,     TexX0Edit,         TexY0Edit,
            TexAlphaEdit, Men_Edit_X,        Men_Edit_Y};
}

// ------------------------------------------------------------------ setters

void TRefForm::SetPenWidth(double width)
{
    // A value that is not finite is reported and dropped, leaving the field and the box as they
    // were. The field keeps the full value while the box shows it shortened, and the arrows step
    // from the field.
    if (!std::isfinite(width)) {
        Say("線幅のプロパティが不正です。");
        return;
    }
    penWidth_ = width;
    PenWidthEdit->setText(Shown(width));
}

// Like the four setters after it, this writes the field and the box together, so the two agree
// until the user types. ApplyTexture later carries typed text over into the field.
void TRefForm::SetTextureWidth(double value)
{
    if (!std::isfinite(value))
        return Say("テクスチャのプロパティが不正です。");
    textureWidth_ = value;
    TexWidthEdit->setText(Shown(value));
}

void TRefForm::SetTextureHeight(double value)
{
    if (!std::isfinite(value))
        return Say("テクスチャのプロパティが不正です。");
    textureHeight_ = value;
    TexHeightEdit->setText(Shown(value));
}

void TRefForm::SetTextureAngle(double value)
{
    if (!std::isfinite(value))
        return Say("テクスチャのプロパティが不正です。");
    textureAngle_ = value;
    TexAngleEdit->setText(Shown(value));
}

void TRefForm::SetTextureOffsetX(double value)
{
    if (!std::isfinite(value))
        return Say("オフセットのプロパティが不正です。");
    textureOffsetX_ = value;
    TexX0Edit->setText(Shown(value));
}

void TRefForm::SetTextureOffsetY(double value)
{
    if (!std::isfinite(value))
        return Say("オフセットのプロパティが不正です。");
    textureOffsetY_ = value;
    TexY0Edit->setText(Shown(value));
}

// Transparency has no field of its own: the text in the box is the state, and it is read again
// wherever it is needed. Values outside 0 to 100 are ignored.
void TRefForm::SetTextureAlpha(int value)
{
    if (value < 0 || value > 100)
        return;
    TexAlphaEdit->setText(QString::number(value));
}

void TRefForm::SetLineStyle(int style)
{
    lineStyle_ = style;
    // Asks for a repaint, which reaches PaintLineBox through eventFilter.
    LineBox->update();
}

void TRefForm::SetGradationKind(int kind)
{
    // A kind outside 1 to 4 becomes 0, the plain fill, which also keeps the index into GradButtons
    // in range. setChecked does not emit clicked, so the field has to be set here as well.
    gradationKind_ = kind >= 1 && kind <= 4 ? kind : 0;
    GradButtons[std::size_t(gradationKind_)]->setChecked(true);
}

// Draws the preview and makes index the current texture. The index is stored even when nothing can
// be drawn for it, so the picture and what Values returns come from the same call.
void TRefForm::ShowTexture(TPageData* document, int index)
{
    QImage canvas(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
    canvas.fill(palette().color(QPalette::Window));
    QPainter p(&canvas);
    const bool none = index < 0 || document == nullptr || document->Images == nullptr ||
                      document->Images->Count() == 0;
    if (none) {
        p.setPen(Qt::black);
        p.setBrush(palette().color(QPalette::Window));
        p.drawRect(0, 0, kPreviewSize - 1, kPreviewSize - 1);
        p.drawText(QRect(10, 10, kPreviewSize - 10, 20), Qt::AlignLeft | Qt::AlignTop, Q("(なし)"));
    } else {
        p.fillRect(canvas.rect(), palette().color(QPalette::Window));
        // Counts the previews asked of FittedPicturePreview; the drawing for "none" does not add
        // to it.
        ++previewDecodes_;
        const QImage picture = FittedPicturePreview(*document, index, kPreviewSize, kPreviewSize);
        if (!picture.isNull())
            p.drawImage((kPreviewSize - picture.width()) / 2, (kPreviewSize - picture.height()) / 2, picture);
    }
    // Painting ends before the canvas is kept in preview_ and turned into the label's pixmap.
    p.end();
    preview_ = canvas;
    Image1->setPixmap(QPixmap::fromImage(canvas));
    textureIndex_ = index;
    TexIndexLabel->setText(QString::number(index));
}

// On failure value is left untouched. The callers rely on that by putting their fallback in it
// first: the present field in ApplyTexture, 0 for transparency. Blank text and numbers that are
// not finite count as failures.
bool TRefForm::ReadNumber(const QLineEdit& box, double& value)
{
    double v = 0.0;
    if (!TryStrToFloat(QStringToCp932(box.text().trimmed()), v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Checks the five texture boxes and moves what passes into the fields, noting each result in
// taken_. Each box is judged alone, so a refused height does not hold back a good width. Returns
// whether at least one was taken.
bool TRefForm::ApplyTexture()
{
    struct Check {
        TNumberKeysEdit* box;
        double* field;
        double low, high;
        const char* message;
    };
    // The order is that of taken_ and of the two arrays in Values, which match by position. Both
    // limits are included: a width of 400000 passes, 400001 is refused.
    const std::array<Check, 5> checks = {{
        {TexWidthEdit, &textureWidth_, 0.0, 400000.0, "テクスチャ幅が不正です。（0以上400000以下）"},
        {TexHeightEdit, &textureHeight_, 0.0, 400000.0, "テクスチャ高さが不正です。（0以上400000以下）"},
        {TexAngleEdit, &textureAngle_, -360.0, 360.0, "テクスチャ角度が不正です。（-360以上360以下）"},
        {TexX0Edit, &textureOffsetX_, -20000.0, 20000.0, "オフセットが不正です。（-20000以上20000以下）"},
        {TexY0Edit, &textureOffsetY_, -20000.0, 20000.0, "オフセットが不正です。（-20000以上20000以下）"},
    }};
    bool any = false;
    for (std::size_t k = 0; k < checks.size(); ++k) {
        const Check& c = checks[k];
        taken_[k] = false;
        // A box the window loaded nothing into takes no part; one the user
        // left as it was loaded gives back the value loaded, unchecked.
        if (!c.box->isEnabled())
            continue;
        if (!EditedByUser(c.box)) {
            taken_[k] = true;
            any = true;
            continue;
        }
        // Starting from the field means that text which is no number keeps the earlier value,
        // which is then checked like a typed one.
        double v = *c.field;
        ReadNumber(*c.box, v);
        if (v >= c.low && v <= c.high) {
            *c.field = v;
            taken_[k] = true;
            any = true;
        } else {
            // The box goes back to the last good value while taken_ stays false, so this number is
            // not returned by Values in this round.
            Say(c.message);
            c.box->setText(Shown(*c.field));
        }
    }
    if (any && textureCount_ >= 0)
        ShowTexture(document_, textureIndex_);
    return any;
}

// ------------------------------------------------------------------ handlers

void TRefForm::OkButtonClick()
{
    // The result is not looked at: a refused box brings its message, yet the dialog still closes.
    // Values then leaves that number out, and the others go through.
    ApplyTexture();
    // The transparency box holds a percentage: what was typed past either
    // end is brought back to it, so that no alpha beyond 0..255 comes of it.
    if (TexAlphaEdit->isEnabled() && EditedByUser(TexAlphaEdit)) {
        double t = 0.0;
        if (!ReadNumber(*TexAlphaEdit, t))
            t = 0.0;
        // The fraction is dropped before the limits are applied: 42.9 becomes 42, 150 becomes 100,
        // -5 becomes 0, and unreadable text becomes 0.
        TexAlphaEdit->setText(Shown(std::clamp(std::trunc(t), 0.0, 100.0)));
    }
    accept();
}

void TRefForm::ColorButtonClick(TColorSwatch* swatch)
{
    // The chooser opens on the colour last picked with any of the three buttons, not on the
    // swatch's own colour. Cancelling changes neither the swatch nor lastChosen_.
    TColor chosen = lastChosen_;
    if (!CurrentColorChooser().ChooseColor(this, lastChosen_, chosen))
        return;
    lastChosen_ = chosen;
    swatch->SetColor(chosen);
}

void TRefForm::SpeedButton7Click()
{
    const TColor fill = Shape1->Color();
    Shape1->SetColor(Shape3->Color());
    Shape3->SetColor(fill);
}

// Opens the menu just under the style box and returns at once; the choice arrives later through
// the action's triggered signal, which calls SetLineStyle.
void TRefForm::Button3Click() { PopupMenu1->popup(Panel1->mapToGlobal(QPoint(0, Panel1->height()))); }

void TRefForm::LineWidthUpDownClick(bool up)
{
    // A print width below nothing means nothing: the arrow stops at 0.
    const double next = up ? penWidth_ + 0.1 : std::max(0.0, penWidth_ - 0.1);
    // Rounding to nine decimals removes the error that repeated steps of 0.1 build up: 0.2 + 0.1
    // gives 0.30000000000000004 and is stored as 0.3.
    SetPenWidth(std::round(next * 1e9) / 1e9);
}

void TRefForm::AlphaUpDownClick(bool up)
{
    double t = 0.0;
    if (!ReadNumber(*TexAlphaEdit, t))
        t = 0.0;
    const int now = int(std::clamp(std::trunc(t), 0.0, 100.0));
    SetTextureAlpha(std::clamp(now + (up ? 10 : -10), 0, 100));
}

// Keeps penWidth_ in step with the typing, so an arrow pressed next starts from the typed width.
// All five boxes of the page are connected here, but only the pen width is read; the end marks are
// read in Values.
void TRefForm::PenWidthEditChange()
{
    const double v = EvaluateExpression(QStringToCp932(PenWidthEdit->text()), kCalcGuard);
    // A result that is not finite counts as 0. A negative one is kept for now and cut to 0 by
    // Values or by the down arrow.
    penWidth_ = std::isfinite(v) ? v : 0.0;
}

void TRefForm::NavigationClick(int which)
{
    // A negative count means that Load found no picture store to show, so there is nothing to step
    // through and the index becomes none.
    if (textureCount_ < 0) {
        textureIndex_ = -1;
        return;
    }
    int index = 0;
    switch (which) {
    case 0: index = 0; break;
    case 1: index = std::max(textureIndex_ - 1, 0); break;
    // Stops at the last picture without wrapping round. From -1, none chosen, "next" gives 0 and
    // so does "previous", which is held at 0.
    case 2: index = std::min(textureIndex_ + 1, textureCount_ - 1); break;
    default: index = textureCount_ - 1; break;
    }
    // With no picture at all "next" and "last" give -1: shown as none.
    ShowTexture(document_, index);
}

// The host does the adding, and without a host, or when it reports failure, nothing changes here.
void TRefForm::SpeedButton5Click()
{
    if (host_ == nullptr || !host_->AddTextureImage())
        return;
    // The new picture is taken to be the last one, so its index is the old count: with 3 pictures
    // it is 3 and the count becomes 4. A count of -1 is treated as 0.
    const int index = std::max(textureCount_, 0);
    textureCount_ = index + 1;
    ShowTexture(document_, index);
}

// Index -1 stands for no texture, and it is what Values then returns as the image index.
void TRefForm::SpeedButton6Click()
{
    textureIndex_ = -1;
    ShowTexture(document_, -1);
}

// Starts from a copy of the loaded values, so whatever has no control here passes through
// unchanged. It changes nothing and checks no texture number itself; it relies on OkButtonClick
// having run ApplyTexture first.
TFormatValues TRefForm::Values() const
{
    // A box the user left as it was loaded gives back what was loaded.
    TFormatValues v = loaded_;
    v.fillColor = int(Shape1->Color());
    v.penColor = int(Shape2->Color());
    if (v.gradationEndColor)
        v.gradationEndColor = int(Shape3->Color());
    if (v.gradationKind)
        v.gradationKind = gradationKind_;
    v.lineStyle = lineStyle_;
    if (v.fill)
        v.fill = BrushCheckBox->isChecked();
    if (v.outline)
        v.outline = LineCheckBox->isChecked();
    if (v.pictureQuality)
        v.pictureQuality = TexCheckBox1->isChecked();
    if (v.penWidth && EditedByUser(PenWidthEdit))
        v.penWidth = std::max(0.0, penWidth_);  // a negative width typed counts as none
    v.imageIndex = textureIndex_;
    // Only the texture values the check took.
    const std::array<std::optional<double>*, 5> texture = {&v.textureWidth, &v.textureHeight, &v.textureAngle,
                                                           &v.textureOffsetX, &v.textureOffsetY};
    const std::array<double, 5> fields = {textureWidth_, textureHeight_, textureAngle_, textureOffsetX_,
                                          textureOffsetY_};
    // A number that was not taken is emptied, not returned as loaded, so the caller can tell it
    // from a value to apply. A box that was disabled had an empty optional to begin with and stays
    // empty.
    for (std::size_t k = 0; k < 5; ++k) {
        if (taken_[k] && texture[k]->has_value())
            *texture[k] = fields[k];
        else
            texture[k]->reset();
    }
    // Reads the box the same way as OkButtonClick does, so the result lies within 0 to 100 even if
    // the text was not tidied before.
    if (v.transparency && EditedByUser(TexAlphaEdit)) {
        double t = 0.0;
        if (!ReadNumber(*TexAlphaEdit, t))
            t = 0.0;
        v.transparency = std::clamp(std::trunc(t), 0.0, 100.0);
    }
    // The name is converted back to CP932 only after an edit. The conversion could lose bytes that
    // have no CP932 meaning, and an untouched name avoids it.
    if (EditedByUser(NameEdit))
        v.name = QStringToCp932(NameEdit->text());
    // Gives the loaded number for an untouched box, and otherwise the evaluated text, with 0 for a
    // result that is not finite.
    const auto number = [](const QLineEdit* box, double loaded) {
        if (!EditedByUser(box))
            return loaded;
        const double x = EvaluateExpression(QStringToCp932(box->text()), kCalcGuard);
        return std::isfinite(x) ? x : 0.0;
    };
    // A list shows a value it has no entry for at its nearest entry: left
    // there, the value is the one loaded.
    const auto entry = [](const QComboBox* list, int loaded) {
        // Repeats the clamp made by Load. A loaded Kind of 15 in the list of 12 marks was shown at
        // 11: if 11 is still selected, 15 is returned; if the user picked 3, 3 is returned.
        const int shown = std::clamp(loaded, 0, std::max(list->count() - 1, 0));
        return list->currentIndex() == shown ? loaded : list->currentIndex();
    };
    const auto ends = [&](std::optional<LineEndStyle>& e, const QComboBox* kind, const QLineEdit* angle,
                          const QLineEdit* size) {
        if (!e)
            return;
        e->Kind = entry(kind, e->Kind);
        e->Angle = number(angle, e->Angle);
        e->Size = number(size, e->Size);
    };
    ends(v.startEnd, PenEdgeComboBox1, PenEdgeAngleEdit1, PenEdgeSizeEdit1);
    ends(v.endEnd, PenEdgeComboBox2, PenEdgeAngleEdit2, PenEdgeSizeEdit2);
    if (v.labelMode)
        v.labelMode = entry(SelectShowPropertyBox, *v.labelMode);
    if (v.repeatX)
        v.repeatX = number(Men_Edit_X, *v.repeatX);
    if (v.repeatY)
        v.repeatY = number(Men_Edit_Y, *v.repeatY);
    return v;
}

// ------------------------------------------------------------------ place and page

void TRefForm::PlaceFromSettings()
{
    // Works out where the window opens. The saved place comes first; without one, the default is
    // taken from the place kept under "mForm", with the dialog's right side at that window's right
    // side.
    TMemIniFile ini(iniFileName_);
    const int mainLeft = ini.ReadInteger("mForm", "Left", 0);
    const int mainTop = ini.ReadInteger("mForm", "Top", 0);
    const int mainWidth = ini.ReadInteger("mForm", "Width", 800);
    // Sums of far values must not wrap around.
    const auto sum = [](std::int64_t a, std::int64_t b) {
        return int(std::clamp<std::int64_t>(a + b, -1000000, 1000000));
    };
    // The inner sum adds in 64 bits and is cut to a million either way, so the outer one cannot
    // overflow. With the mForm defaults of 0 and 800 and a dialog 300 wide, Left comes out as 500.
    const QPoint saved(ini.ReadInteger(kSection, "Left", sum(sum(mainLeft, mainWidth), -width())),
                       ini.ReadInteger(kSection, "Top", sum(mainTop, 319)));
    // Placed by its frame, as its place is kept.
    PlaceByFrame(*this, [this, saved](const QMargins& frame) {
        QPoint at = saved;
        // A place no screen shows opens on the nearest screen.
        const QScreen* screen = QGuiApplication::screenAt(at + QPoint(20, 20));
        // The point tested lies 20 pixels inside the corner, so a window with barely its corner on
        // a screen counts as lost. Such a place is moved into the available area of the primary
        // screen.
        if (screen == nullptr && QGuiApplication::primaryScreen() != nullptr) {
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            const QSize whole = size().grownBy(frame);
            // QRect's right() is the last pixel, hence the + 1: on an area from 0 to 1919, a
            // window 400 wide may start at 1520 at most. The inner max keeps the upper limit from
            // falling below the lower one, which std::clamp requires, and puts a window wider than
            // the area at its left edge.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - whole.width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height())));
        }
        PlaceFrameAt(*this, at, size(), frame);
    });
}

void TRefForm::SaveToSettings()
{
    TMemIniFile ini(iniFileName_);
    // The place of the frame is stored, not that of the contents, to match PlaceFrameAt. Mixing
    // the two would shift the window by the frame's size at each opening.
    const QPoint place = FramePlace(*this);
    ini.WriteInteger(kSection, "Left", place.x());
    ini.WriteInteger(kSection, "Top", place.y());
    if (rememberTab_)
        ini.WriteInteger(kSection, "Tab", PageControl->currentIndex());
    // Comes last, so that the entries set above are included in what is written to the file.
    ini.UpdateFile();
}

void TRefForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (rememberTab_ && !tabRestored_) {
        // The page is restored at the first showing only; if the window is hidden and shown again,
        // the user stays on the page that was open.
        tabRestored_ = true;
        TMemIniFile ini(iniFileName_);
        int tab = ini.ReadInteger(kSection, "Tab", 0);
        // A stored number may be out of range or mean a hidden page; the first page is opened
        // instead.
        if (tab < 0 || tab >= PageControl->count() || !PageControl->isTabVisible(tab))
            tab = 0;
        PageControl->setCurrentIndex(tab);
    }
}

bool TRefForm::event(QEvent* e)
{
    // Each time the window becomes active the host is told, and the event then goes on to QDialog
    // as usual.
    if (e->type() == QEvent::WindowActivate && host_ != nullptr)
        host_->RestoreCanvasInput();
    return QDialog::event(e);
}

bool TRefForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == LineBox && e->type() == QEvent::Paint) {
        PaintLineBox(*LineBox);
        // True ends the event here, so the panel's own painting does not run after the sample has
        // been drawn.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Called from within the panel's paint event, which is when Qt allows a QPainter on a widget. The
// surface is at least 1 x 1 even if the panel has no size.
void TRefForm::PaintLineBox(QWidget& box)
{
    DrawingSurface s(std::max(1, box.width()), std::max(1, box.height()));
    DrawLineSample(s, lineStyle_, 0, 0, s.Width(), s.Height());
    QPainter p(&box);
    p.drawImage(0, 0, s.Image());
}

// accept and reject both end here, so the place and page are saved after OK and Cancel alike, and
// while the window still has its position.
void TRefForm::done(int result)
{
    SaveToSettings();
    QDialog::done(result);
}

// Returns true after OK, with values replaced by the edited ones. On any other ending values stays
// as it was, so the caller can drop the call without undoing anything.
bool RunFormatDialog(QWidget* owner, TFormatValues& values, TFigureDialogHost* host, const AnsiString& iniFileName)
{
    TRefForm dialog(owner, values, host, iniFileName);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    // The dialog has closed by now, but the object and its controls still exist, so they can be
    // read.
    values = dialog.Values();
    return true;
}
