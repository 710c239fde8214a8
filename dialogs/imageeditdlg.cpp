/*
 * Lets a user run raster filters on a picture and pick colours from it. A filter button makes a
 * new picture from source_, TakeResult moves it into work_, and the brightness slider derives
 * adjusted_ from work_. Result() gives adjusted_ while it holds a picture and work_ otherwise; the
 * right view, the save button and the copy back to source_ all go through it. initial_ is written
 * in the constructor alone, so the opening picture can be brought back at any time. The views do
 * not handle the mouse themselves; their events reach the dialog through its event filter.
 */
#include "dialogs/imageeditdlg.h"

#include "geometry/calculator.h"
#include "platform/colortext.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/filechooser.h"
#include "platform/numtext.h"
#include "platform/prompter.h"
#include "platform/waitcursor.h"
#include "render/bmpshape.h"
#include "render/imageremap.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The low 8 bits of the truncated value of an expression typed in a box:
// 300 gives 44 and -1 gives 255, whatever its size ("1e300" gives 0).
int LowByteOf(const QLineEdit& box)
{
    const double v = EvaluateExpression(QStringToCp932(box.text()), kCalcGuard);
    // Infinity and NaN stop here: fmod would turn an infinity into NaN, and converting NaN to int
    // is undefined.
    if (!std::isfinite(v))
        return 0;
    // The reduction runs in double because a value such as 1e300 does not fit an int. The fraction
    // goes first: 300.7 becomes 300, then 44.
    double low = std::fmod(std::trunc(v), 256.0);
    // fmod keeps the sign of its first argument, so -1 stays -1 here and needs 256 added to become
    // 255; -256 leaves zero and passes unchanged.
    if (low < 0)
        low += 256.0;
    return int(low);
}

// An integer typed in a box, or the fallback when it holds none.
int IntegerOf(const QLineEdit& box, int fallback) { return StrToIntDef(QStringToCp932(box.text()), fallback); }

// A real number typed in a box, truncated (to the int range), or the
// fallback when it holds none.
int TruncatedOf(const QLineEdit& box, int fallback)
{
    double v = 0;
    if (!TryStrToFloat(QStringToCp932(box.text()), v))
        return fallback;
    return TruncToInt(v);
}

// The arrow from the source to the result, and the colour picker's dropper.
QIcon ArrowIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 170));
    // Pointing left: the result goes back into the source.
    p.drawPolygon(QPolygonF({{3, 12}, {11, 4}, {11, 9}, {21, 9}, {21, 15}, {11, 15}, {11, 20}}));
    return QIcon(pixmap);
}

QIcon DropperIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(230, 230, 230));
    p.drawPolygon(QPolygonF({{5, 19}, {14, 10}, {16, 12}, {7, 21}}));
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QRectF(14, 3, 7, 7));
    p.setBrush(QColor(210, 30, 30));
    p.drawEllipse(QRectF(2, 19, 4, 4));
    return QIcon(pixmap);
}

}  // namespace

QString PictureSizeText(int width, int height)
{
    return QStringLiteral("[ %1] ×[ %2 ]").arg(width).arg(height);
}

// ---------------------------------------------------------------- view

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TPictureView::SetPicture(const QImage& picture)
{
    picture_ = picture;
    // A stretched view keeps the area it was given, and paintEvent scales the new picture into it.
    if (!stretched_)
        resize(picture_.size());
    // Needed besides the resize: a new picture of the same size changes no geometry, so Qt would
    // not repaint by itself.
    update();
}

void TPictureView::SetStretched(bool stretched, QSize area)
{
    stretched_ = stretched;
    resize(stretched ? area : picture_.size());
    update();
}

QPoint TPictureView::PixelAt(QPoint point) const
{
    // Unstretched, the picture is drawn from the widget's top left corner at its own size, so
    // points and pixels coincide. The size tests keep the code below from dividing by zero.
    if (!stretched_ || width() <= 0 || height() <= 0)
        return point;
    // Multiplied before dividing, to keep precision, and in 64 bits so that the product cannot
    // overflow an int. With a view 296 wide and a picture 592 wide, x = 100 gives 100 * 592 / 296
    // = 200.
    return QPoint(int(std::int64_t(point.x()) * picture_.width() / width()),
                  int(std::int64_t(point.y()) * picture_.height() / height()));
}

void TPictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The view declares itself opaque to Qt, which then clears nothing beforehand, so the whole
    // exposed area must be painted here, also with no picture.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (picture_.isNull())
        return;
    if (stretched_) {
        painter.drawImage(rect(), picture_);
    } else {
        // Only the part shown is converted for the screen.
        const QRect part = event->rect() & picture_.rect();
        painter.drawImage(part.topLeft(), picture_, part);
    }
}

// ---------------------------------------------------------------- dialog

TImageEditDlg::TImageEditDlg(QWidget* owner, const DrawingSurface& picture) : QDialog(owner)
{
    setObjectName("ImageEditDlg");
    setWindowTitle(Q("画像の編集"));
    setFixedSize(863, 443);
    source_.Assign(picture);
    work_.Assign(picture);
    initial_.Assign(picture);

    auto label = [this](const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    auto button = [this](const char* name, const char* text, QRect place, void (TImageEditDlg::*handler)()) {
        auto* b = new QPushButton(Q(text), this);
        b->setObjectName(name);
        b->setGeometry(place);
        // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one
        // would then take the Enter key from OK.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    auto edit = [this](const char* name, const char* text, QRect place) {
        auto* e = new QLineEdit(Q(text), this);
        e->setObjectName(name);
        e->setGeometry(place);
        return e;
    };
    // Builds a scroll area with a view in it. The member pointer comes by reference and is set
    // before the event filter is installed, since eventFilter compares against it.
    auto view = [this](const char* scrollName, const char* viewName, int x, TPictureView*& image) {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(scrollName);
        scroll->setGeometry(x, 26, 300, 300);
        scroll->setBackgroundRole(QPalette::Dark);
        image = new TPictureView(scroll);
        image->setObjectName(viewName);
        scroll->setWidget(image);
        image->installEventFilter(this);
        return scroll;
    };

    Label2 = label("Label2", Q("編集前"), 15, 5);
    Label_b = label("Label_b", QString(), 90, 5);
    ScrollBox1 = view("ScrollBox1", "Image1", 6, Image1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(ArrowIcon());
    SpeedButton1->setIconSize(QSize(24, 24));
    SpeedButton1->setToolTip(Q("編集後の画像を編集前に移す"));
    SpeedButton1->setGeometry(310, 156, 30, 30);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    Label3 = label("Label3", Q("編集後"), 350, 5);
    Label_a = label("Label_a", QString(), 425, 5);
    ScrollBox2 = view("ScrollBox2", "Image2", 345, Image2);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(345, 335, 301, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();

    // The filters, two to a row on the right.
    constexpr int kLeft = 660, kRight = 760, kWide = 95, kHigh = 25;
    InvertButton = button("InvertButton", "上下反転", {kLeft, 26, kWide, kHigh}, &TImageEditDlg::InvertButtonClick);
    MirrorButton = button("MirrorButton", "左右反転", {kRight, 26, kWide, kHigh}, &TImageEditDlg::MirrorButtonClick);
    Button5 = button("Button5", "極座標", {kLeft, 56, kWide, kHigh}, &TImageEditDlg::Button5Click);
    Button10 = button("Button10", "球座標", {kRight, 56, kWide, kHigh}, &TImageEditDlg::Button10Click);
    Button6 = button("Button6", "色反転", {kLeft, 86, kWide, kHigh}, &TImageEditDlg::Button6Click);
    Button13 = button("Button13", "ぼかし", {kRight, 86, kWide, kHigh}, &TImageEditDlg::Button13Click);
    Button4 = button("Button4", "モノクロ", {kLeft, 116, kWide, kHigh}, &TImageEditDlg::Button4Click);
    Button15 = button("Button15", "輪郭", {kRight, 116, kWide, kHigh}, &TImageEditDlg::Button15Click);
    Button1 = button("Button1", "２値化", {kLeft, 146, kWide, kHigh}, &TImageEditDlg::Button1Click);
    Edit1 = edit("Edit1", "128", {kRight, 147, 50, 23});
    Button7 = button("Button7", "R=", {kLeft, 176, 40, kHigh}, &TImageEditDlg::Button7Click);
    Edit2 = edit("Edit2", "0", {kLeft + 44, 177, 50, 23});
    Button8 = button("Button8", "G=", {kLeft, 206, 40, kHigh}, &TImageEditDlg::Button8Click);
    Edit3 = edit("Edit3", "0", {kLeft + 44, 207, 50, 23});
    Button9 = button("Button9", "B=", {kLeft, 236, 40, kHigh}, &TImageEditDlg::Button9Click);
    Edit4 = edit("Edit4", "0", {kLeft + 44, 237, 50, 23});
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setIcon(DropperIcon());
    SpeedButton2->setIconSize(QSize(24, 24));
    SpeedButton2->setToolTip(Q("画像から色を取る"));
    SpeedButton2->setGeometry(kRight + 10, 203, 32, 32);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    Label1 = label("Label1", Q("明るさ"), kLeft, 274);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(-255, 255);
    TrackBar1->setValue(0);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(16);
    TrackBar1->setTickInterval(32);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setGeometry(kLeft + 44, 266, 151, 30);
    // Connected after the range and value are set, so that this set-up cannot run TrackBar1Change
    // and create an adjusted picture.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) { TrackBar1Change(v); });
    Edit5 = edit("Edit5", "225", {kLeft, 306, 40, 23});
    Label5 = label("Label5", Q("以上を"), kLeft + 44, 310);
    Button11 = button("Button11", "白色化", {kRight, 305, kWide, kHigh}, &TImageEditDlg::Button11Click);
    Button11->setToolTip(Q("白に近い色を白色に変換"));
    Button12 = button("Button12", "白色を", {kLeft, 335, 55, kHigh}, &TImageEditDlg::Button12Click);
    Button12->setToolTip(Q("白色を白に近い色に変換"));
    Edit6 = edit("Edit6", "250", {kLeft + 59, 336, 40, 23});
    Label4 = label("Label4", Q("にする"), kLeft + 103, 340);
    Button14 = button("Button14", "円ﾌﾚｰﾑ", {kLeft, 365, kWide, kHigh}, &TImageEditDlg::Button14Click);
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setRange(1, 10);
    UpDown1->setValue(5);
    UpDown1->setGeometry(kRight, 366, 60, 23);
    // A spin box owns its line edit, found here as its child. Button14Click parses the text of
    // this box, so giving UpDown1 a prefix or suffix would make that parse fall back to 5.
    FrameEdit = UpDown1->findChild<QLineEdit*>();
    FrameEdit->setObjectName("FrameEdit");
    FrameEdit->setReadOnly(true);

    NoPressCheckBox = new QCheckBox(Q("保存時に圧縮しない"), this);
    NoPressCheckBox->setObjectName("NoPressCheckBox");
    NoPressCheckBox->setGeometry(6, 335, 200, 20);
    Button3 = button("Button3", "保存(&S)", {6, 405, 95, kHigh}, &TImageEditDlg::Button3Click);
    Button2 = button("Button2", "戻る", {105, 405, 95, kHigh}, &TImageEditDlg::Button2Click);
    OKBtn = new QPushButton(Q("&OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(kLeft, 405, kWide, kHigh);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("キャンセル(&C)"), this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setGeometry(kRight, 405, kWide, kHigh);
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    ShowSource();
    ShowResult();
}

TImageEditDlg::~TImageEditDlg() = default;

// Only tells the opener what was ticked. Button3Click saves its file without looking at this box.
bool TImageEditDlg::StoreUncompressed() const { return NoPressCheckBox->isChecked(); }

void TImageEditDlg::ShowSource()
{
    Image1->SetPicture(source_.Image());
    Label_b->setText(PictureSizeText(source_.Width(), source_.Height()));
    Label_b->adjustSize();
}

void TImageEditDlg::ShowResult()
{
    const TBMPP& shown = Result();
    Image2->SetPicture(shown.Image());
    // SetPicture leaves the size of a stretched view alone, so the area is given again: the scroll
    // box of 300 by 300 less 4 each way makes 296 by 296.
    if (Image2->Stretched())
        Image2->SetStretched(true, ScrollBox2->size() - QSize(4, 4));
    Label_a->setText(PictureSizeText(shown.Width(), shown.Height()));
    Label_a->adjustSize();
}

void TImageEditDlg::TakeResult(TBMPP picture)
{
    // The result is exactly the new picture: the view takes its size.
    work_ = std::move(picture);
    // Must come before ShowResult: Result() prefers adjusted_, so an old brightness picture would
    // otherwise hide the new one.
    adjusted_.reset();
    ShowResult();
}

// For operations that change a picture in place. They get a copy, so source_ stays as it is and
// pressing the same button twice gives the same result instead of filtering twice.
template <class Operation>
void TImageEditDlg::Filter(Operation operation)
{
    TBMPP picture;
    picture.Assign(source_);
    operation(picture);
    TakeResult(std::move(picture));
}

template <class Make>
void TImageEditDlg::FilterFromSource(Make make)
{
    TBMPP picture;
    make(picture);
    TakeResult(std::move(picture));
}

template <class Remap>
void TImageEditDlg::Remapped(Remap remap)
{
    TBMPP picture;
    bool made = false;
    {
        // The inner block ends the wait cursor before the message box can open.
        WaitCursor wait;
        made = remap(picture);
    }
    // On a refusal the local picture is simply dropped; work_, adjusted_ and the view are not
    // touched.
    if (!made) {
        MessageBox(Sjis(u8"画像が大きすぎるため変換できません。"), Sjis(u8"動作のポイント"), MessageKind::Information);
        return;
    }
    TakeResult(std::move(picture));
}

void TImageEditDlg::InvertButtonClick()
{
    // The flips make their picture from the source themselves.
    TBMPP picture;
    picture.FlipVertical(source_);
    TakeResult(std::move(picture));
}

void TImageEditDlg::MirrorButtonClick()
{
    TBMPP picture;
    picture.MirrorHorizontal(source_);
    TakeResult(std::move(picture));
}

void TImageEditDlg::Button5Click()
{
    Remapped([this](TBMPP& p) { return PolarRemap(source_, p); });
}

void TImageEditDlg::Button10Click()
{
    Remapped([this](TBMPP& p) { return SphericalRemap(source_, p); });
}

void TImageEditDlg::Button15Click()
{
    // OutlinePicture gets no access to the bar, so it stands at 0 of 1 until hidden. A range of 0
    // to 0 would mean Qt's busy display instead.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Remapped([this](TBMPP& p) { return OutlinePicture(source_, p); });
    ProgressBar1->hide();
}

void TImageEditDlg::Button6Click()
{
    Filter([](TBMPP& p) { p.Negate(); });
}

void TImageEditDlg::Button13Click()
{
    FilterFromSource([this](TBMPP& p) { p.SmoothFrom(source_); });
}

void TImageEditDlg::Button4Click()
{
    FilterFromSource([this](TBMPP& p) { p.GreyFrom(source_); });
}

void TImageEditDlg::Button1Click()
{
    const int threshold = IntegerOf(*Edit1, 255);
    FilterFromSource([this, threshold](TBMPP& p) { p.BinarizeFrom(source_, threshold); });
}

void TImageEditDlg::Button7Click()
{
    // LowByteOf keeps v within 0 to 255, so a typed -1 becomes 255 and cannot be confused with the
    // -1 passed for the other two channels.
    const int v = LowByteOf(*Edit2);
    Filter([v](TBMPP& p) { p.SetChannels(v, -1, -1); });
}

void TImageEditDlg::Button8Click()
{
    const int v = LowByteOf(*Edit3);
    Filter([v](TBMPP& p) { p.SetChannels(-1, v, -1); });
}

void TImageEditDlg::Button9Click()
{
    const int v = LowByteOf(*Edit4);
    Filter([v](TBMPP& p) { p.SetChannels(-1, -1, v); });
}

void TImageEditDlg::Button11Click()
{
    const int threshold = TruncatedOf(*Edit5, 225);
    Filter([threshold](TBMPP& p) { p.WhitenAbove(threshold); });
}

void TImageEditDlg::Button12Click()
{
    const int grey = TruncatedOf(*Edit6, 1);
    Filter([grey](TBMPP& p) { p.ReplaceWhite(grey); });
}

void TImageEditDlg::Button14Click()
{
    // The spin box keeps its text at 1 to 10, so the divisor is never zero; 5 serves only if the
    // text cannot be read as an integer.
    const int divisor = IntegerOf(*FrameEdit, 5);
    FilterFromSource([this, divisor](TBMPP& p) { p.FadeEdgesFrom(source_, divisor); });
}

void TImageEditDlg::TrackBar1Change(int position)
{
    // Always from the work picture, so that moving the slider never
    // accumulates.
    TBMPP picture;
    picture.Assign(work_);
    picture.AdjustBrightness(position);
    // From here on Result() is this picture, even at position 0, until TakeResult drops it. work_
    // stays unadjusted.
    adjusted_ = std::move(picture);
    ShowResult();
}

void TImageEditDlg::SpeedButton1Click()
{
    TBMPP picture;
    // Copied, brightness included, because work_ and adjusted_ remain the result on show. Later
    // filters start from the new source_.
    picture.Assign(Result());
    source_ = std::move(picture);
    ShowSource();
}

// Resets the result only. source_ keeps what it holds, so filtering the opening picture again
// takes SpeedButton1Click afterwards.
void TImageEditDlg::Button2Click()
{
    TBMPP picture;
    picture.Assign(initial_);
    TakeResult(std::move(picture));
}

void TImageEditDlg::Button3Click()
{
    FileChooser::Request request;
    request.defaultExt = ".bmp";
    request.filter = Sjis(u8"ビットマップ (*.bmp)|*.bmp");
    AnsiString path;
    if (!CurrentFileChooser().ChooseSaveFile(this, request, path))
        return;
    try {
        // The picture on show is written, with its brightness change. A failure is reported and
        // the dialog stays open, so the work is not lost.
        SaveBitmapToFile(Result(), path);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), MessageKind::Error, MessageButtons::Ok);
    }
}

// Stays on until the next mouse release on either view, which ViewMouseUp handles.
void TImageEditDlg::SpeedButton2Click() { pickMode_ = true; }

// Scroll bars are switched off while stretched, when the view fits the box, and come back as
// needed at full size. The area is taken from the box itself, not its viewport, which visible
// scroll bars would make smaller.
void TImageEditDlg::Image2DblClick()
{
    Image2->SetStretched(!Image2->Stretched(), ScrollBox2->size() - QSize(4, 4));
    const Qt::ScrollBarPolicy bars = Image2->Stretched() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    ScrollBox2->setHorizontalScrollBarPolicy(bars);
    ScrollBox2->setVerticalScrollBarPolicy(bars);
}

void TImageEditDlg::ViewMouseUp(TPictureView& view, QPoint point)
{
    if (!pickMode_)
        return;
    // Cleared before the colour is looked up, so a click beside the picture uses up the pick as
    // well.
    pickMode_ = false;
    const DrawingSurface& picture = &view == Image1 ? static_cast<const DrawingSurface&>(source_) : Result();
    const QPoint at = view.PixelAt(point);
    const int color = GetBitmapPixel24(picture, at.x(), at.y());
    if (color < 0)
        return;  // beside the picture
    // Only the boxes are filled. No filter runs until one of the R=, G= or B= buttons is pressed,
    // and LowByteOf reads these values back unchanged.
    Edit2->setText(QString::number(ColorRed(TColor(color))));
    Edit3->setText(QString::number(ColorGreen(TColor(color))));
    Edit4->setText(QString::number(ColorBlue(TColor(color))));
}

bool TImageEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Image1 && watched != Image2)
        return QDialog::eventFilter(watched, event);
    TPictureView* view = watched == Image1 ? Image1 : Image2;
    // The position is relative to the watched view, as PixelAt expects. Any mouse button ends a
    // pick.
    if (event->type() == QEvent::MouseButtonRelease)
        ViewMouseUp(*view, static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::MouseButtonDblClick && view == Image2)
        Image2DblClick();
    // Passed on in every case: the handlers only observe the events, and the views still receive
    // them.
    return QDialog::eventFilter(watched, event);
}
