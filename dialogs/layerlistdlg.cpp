/*
 * Shows the layers of a document as a grid of small pictures and lets the user switch, rename and
 * rescale them with the mouse. RunLayerListDialog is the way in: it builds the dialog, has
 * RenderLayerThumbnails draw the pictures on one shared canvas, and then runs it. The grid calls
 * back into the dialog, PaintCell to draw a cell and CellMouseUp to act on a click. Cell and layer
 * are tied by index = row * kColumns + column. Edits go straight into the document's layers, so OK
 * and Cancel differ only in the value returned.
 */
#include "dialogs/layerlistdlg.h"

#include "dialogs/dialogplace.h"
#include "dialogs/layerpropertydlg.h"
#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/wholetransform.h"
#include "platform/colortext.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QColor ToQColor(TColor c)
{
    // clActiveCaption and the like name a system colour rather than holding red, green and blue,
    // so they are resolved before the parts are taken.
    c = ColorToRGB(c);
    return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

// A picture's side in pixels: a paper of no width, or of one that makes
// the height no number, would ask for pictures without bound.
int PictureSide(double v)
{
    // clamp gives NaN back unchanged, and converting that to int is undefined; infinities take the
    // 70 too.
    if (!std::isfinite(v))
        return 70;
    // 0.4 gives 1, 99.9 gives 99 and 5000 gives 280.
    return int(std::trunc(std::clamp(v, 1.0, 280.0)));
}

// A layer is drawn into its picture shown, searchable and editable, and
// with its own scale; its switches are as they were afterwards.
class ScopedDrawnOpen {
public:
    explicit ScopedDrawnOpen(TGLayar& layer) : layer_(layer), show_(layer.show), search_(layer.search), edit_(layer.edit)
    {
        layer.show = layer.search = layer.edit = 1;
    }
    // Runs on each way out of the scope, so a layer gets its switches back even when drawing
    // throws.
    ~ScopedDrawnOpen()
    {
        layer_.show = show_;
        layer_.search = search_;
        layer_.edit = edit_;
    }
    ScopedDrawnOpen(const ScopedDrawnOpen&) = delete;
    ScopedDrawnOpen& operator=(const ScopedDrawnOpen&) = delete;

private:
    TGLayar& layer_;
    std::uint8_t show_, search_, edit_;
};

}  // namespace

QPixmap LayerStateIcon(int state)
{
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case 0:  // shown and editable: an open eye with a pencil's green
        p.setPen(QPen(QColor(0, 110, 0), 1.5));
        p.setBrush(QColor(120, 220, 120));
        p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
        p.setBrush(QColor(0, 90, 0));
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case 1:  // shown but locked: the eye in grey with a bar
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.setBrush(QColor(210, 210, 210));
        p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
        p.setBrush(QColor(90, 90, 90));
        p.drawEllipse(QRectF(6, 6, 4, 4));
        p.drawLine(QPointF(2, 14), QPointF(14, 14));
        break;
    default:  // hidden: a red cross
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    }
    return icon;
}

TRefLayerDlg::TRefLayerDlg(QWidget* owner, double thumbHeight, double thumbWidth, TDCanvas2d* screenCanvas,
                           TPageData* document, const AnsiString& iniFileName)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint),
      cellWidth_(PictureSide(thumbWidth)),
      thumbHeight_(PictureSide(thumbHeight)),
      document_(document),
      iniFileName_(iniFileName)
{
    setObjectName("RefLayerDlg");
    setWindowTitle(Q("レイヤ一覧 "));
    TDPalette* palette = screenCanvas != nullptr ? screenCanvas->Palette
                         : document != nullptr   ? document->Palette.get()
                                                 : nullptr;
    canvas_ = std::make_unique<TDCanvas2d>(cellWidth_, thumbHeight_, palette);
    if (document != nullptr && document->Page) {
        const TGPage& page = *document->Page;
        // Kept as left, top, right and bottom, the order in which SetWindow is given them later:
        // left 10 with width 200 gives right 210.
        paper_[0] = page.left;
        paper_[1] = page.top;
        paper_[2] = page.left + page.width;
        paper_[3] = page.top + page.height;
    }

    // The grid gets the dialog itself for its callbacks. Each cell is kNameLine taller than the
    // picture, for the name and the state icon above it.
    grid_ = new TCellGrid(this, *this, kColumns, cellWidth_, thumbHeight_ + kNameLine, 1);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(grid_);
    Label1 = new QLabel(Q(" <R>書き込みレイヤの変更  <L>表示・編集（検索）の切り替え  "), this);
    Label1->setObjectName("Label1");
    Button1 = new QPushButton(Q("すべて切り替え(&C)"), this);
    Button1->setObjectName("Button1");
    Button1->setAutoDefault(false);
    OKBtn = new QPushButton(Q("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("キャンセル"), this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* lower = new QWidget(this);
    lower->setFixedHeight(43);
    auto* buttons = new QHBoxLayout(lower);
    buttons->addWidget(Label1);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll_, 1);
    layout->addWidget(lower);
    resize(kDesignSize);
    grid_->Relayout();
    // Comes last, so that a saved place can replace the design size set above.
    RestorePlace();
}

TRefLayerDlg::~TRefLayerDlg() = default;

int TRefLayerDlg::LayerCount() const
{
    // Zero without a document or page, which also keeps LayerAt from reaching into document_.
    return document_ != nullptr && document_->Page ? document_->SlotCount() : 0;
}

// Rounds up and gives at least one row: no layers make 1, kColumns layers 1, and kColumns + 1
// layers 2.
int TRefLayerDlg::RowCount() const { return std::max(0, LayerCount() - 1) / kColumns + 1; }

TGLayar* TRefLayerDlg::LayerAt(int index) const
{
    if (index < 0 || index >= LayerCount())
        return nullptr;
    return document_->Layers[std::size_t(index)];
}

QImage TRefLayerDlg::Thumbnail(int layer) const
{
    if (layer < 0 || layer >= int(pictures_.size()))
        return QImage();
    return pictures_[std::size_t(layer)];
}

QWidget* TRefLayerDlg::Grid() const { return grid_; }

QRect TRefLayerDlg::CellRect(int column, int row) const
{
    return grid_->CellRect(column, row);
}

// Without a ratio the layer is only drawn. With one, its figures are also scaled by that ratio
// about the origin, so the call changes the document. The canvas must already have been set up by
// RenderLayerThumbnails.
void TRefLayerDlg::RenderLayer(int index, std::optional<double> ratio)
{
    if (index < 0 || std::size_t(index) >= pictures_.size())
        return;
    TDCanvas2d& canvas = *canvas_;
    canvas.Clear();
    if (TGLayar* layer = LayerAt(index)) {
        ScopedDrawnOpen open(*layer);
        canvas.LayerScale = layer->scale;
        canvas.OverrideColor = kNoOverrideColor;
        if (ratio)
            TransformWholeAndDraw(*layer, 0.0, 0.0, 0.0, 0.0, *ratio, *ratio, 0.0, kScaleChangeTransform,
                                  document_->Reference.get(), &canvas, false);
        else
            layer->Draw(&canvas, document_->Reference.get(), false);
        canvas.OverrideColor = kNoOverrideColor;
    }
    // copy() gives the picture pixels of its own, because the next layer is drawn on the same
    // bitmap. An index without a layer gets the cleared canvas.
    pictures_[std::size_t(index)] = canvas.Bitmap->Image().copy();
    ++picturesDrawn_;
}

void TRefLayerDlg::RenderLayerThumbnails()
{
    grid_->setUpdatesEnabled(false);
    const int count = LayerCount();
    if (document_ != nullptr && document_->Page) {
        TDCanvas2d& canvas = *canvas_;
        // Set once for all layers and still relied on when EditLayerProperties redraws one later;
        // RenderLayer itself sets only the layer's scale and the override colour.
        canvas.SetViewport(0, 0, cellWidth_, thumbHeight_);
        canvas.TextureList = &document_->Thumbnails();
        canvas.ImageStore = document_->Images.get();
        canvas.OverlayCanvas = canvas.Bitmap.get();
        const TGPage& page = *document_->Page;
        canvas.BackgroundColor = static_cast<TColor>(page.pageColor);
        std::copy(std::begin(page.fonts), std::end(page.fonts), canvas.Fonts);
        canvas.SetWindow(paper_[0], paper_[1], paper_[2], paper_[3]);
        // Sized before the loop, since RenderLayer returns at once for an index beyond pictures_.
        pictures_.assign(std::size_t(count), QImage());
        for (int i = 0; i < count; ++i)
            RenderLayer(i);
        const int write = document_->Page->writeLayer;
        selected_ = write >= 0 && write < count ? QPoint(write % kColumns, write / kColumns) : QPoint(0, 0);
    }
    grid_->Relayout();
    grid_->setUpdatesEnabled(true);
    grid_->update();
}

void TRefLayerDlg::PaintCell(QPainter& painter, int column, int row, const QRect& rect) const
{
    painter.fillRect(rect, palette().color(QPalette::Base));
    const int index = row * kColumns + column;
    TGLayar* layer = LayerAt(index);
    // An index past the last layer leaves the cell blank. A layer that exists also proves that
    // document_ and its page do, which the code below relies on.
    if (layer == nullptr)
        return;
    painter.save();
    painter.setClipRect(rect);
    if (std::size_t(index) < pictures_.size())
        painter.drawImage(rect.left(), rect.top() + kNameLine, pictures_[std::size_t(index)]);
    painter.setPen(palette().color(QPalette::Text));
    // The name starts 20 pixels in, clear of the 16 pixel icon drawn at the left.
    painter.drawText(QRect(rect.left() + 20, rect.top() + 1, rect.width() - 20, kNameLine - 1),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Cp932ToQString(layer->layerName));
    if (index == document_->Page->writeLayer) {
        // Two pixels wide, one pixel inside the cell.
        const QColor frame = ToQColor(clActiveCaption);
        const QRect in = rect.adjusted(1, 1, -1, -1);
        // QRect::bottom() is the last row inside, so the lower band starts one above it: a cell
        // with rows 0 to 99 has in at 1 to 98 and the band on 97 and 98. The right side works the
        // same way.
        painter.fillRect(QRect(in.left(), in.top(), in.width(), 2), frame);
        painter.fillRect(QRect(in.left(), in.bottom() - 1, in.width(), 2), frame);
        painter.fillRect(QRect(in.left(), in.top(), 2, in.height()), frame);
        painter.fillRect(QRect(in.right() - 1, in.top(), 2, in.height()), frame);
    }
    // Hidden wins over locked: a layer that is not shown gets 2 whatever its edit switch says.
    const int state = layer->show == 0 ? 2 : layer->edit == 0 ? 1 : 0;
    painter.drawPixmap(rect.left() + 1, rect.top() + 1, LayerStateIcon(state));
    painter.restore();
}

void TRefLayerDlg::CellMouseUp(Qt::MouseButton button, int column, int row)
{
    const int index = row * kColumns + column;
    TGLayar* layer = LayerAt(index);
    if (layer == nullptr)
        return;
    if (button == Qt::RightButton) {
        document_->Page->writeLayer = index;
        layer->show = layer->search = layer->edit = 1;
        selected_ = QPoint(column, row);
        grid_->update();
    } else if (button == Qt::LeftButton) {
        // EditLayerProperties finds its layer through selected_, so this has to be set first.
        selected_ = QPoint(column, row);
        EditLayerProperties();
        grid_->update();
    }
}

void TRefLayerDlg::Button1Click()
{
    // Counts 1, 2, 0 and round again. From a fresh start the presses make the layers shown but
    // locked, then fully open, then hidden.
    toggleCounter_ = toggleCounter_ >= 2 ? 0 : toggleCounter_ + 1;
    const int write = document_ != nullptr && document_->Page ? document_->Page->writeLayer : -1;
    for (int i = 0; i < LayerCount(); ++i) {
        TGLayar* layer = LayerAt(i);
        if (layer == nullptr || i == write)
            continue;
        switch (toggleCounter_) {
        case 1:
            layer->show = 1, layer->search = 1, layer->edit = 0;
            break;
        case 2:
            layer->show = 1, layer->search = 1, layer->edit = 1;
            break;
        default:
            layer->show = 0, layer->search = 0, layer->edit = 0;
            break;
        }
    }
    grid_->update();
}

void TRefLayerDlg::EditLayerProperties()
{
    if (selected_.x() < 0 || selected_.x() >= kColumns || selected_.y() < 0 || selected_.y() >= RowCount())
        return;
    const int index = selected_.y() * kColumns + selected_.x();
    TGLayar* layer = LayerAt(index);
    if (layer == nullptr)
        return;
    TLayerPropertyValues values;
    values.name = layer->layerName;
    values.scale = layer->scale;
    values.show = layer->show != 0;
    values.edit = layer->edit != 0;
    values.search = layer->search != 0;
    values.writeLayer = index == document_->Page->writeLayer;
    if (!propertyDlg_)
        propertyDlg_ = std::make_unique<TLayerPropertyDlg>(this);
    const TLayerPropertyValues filled = values;
    if (!EditLayerPropertyValues(*propertyDlg_, values))
        return;
    const double old = layer->scale;
    const double scale = values.scale;
    // Going from scale 100 to 200 gives 0.5, the factor applied to the figures.
    const double ratio = old / scale;
    // A scale left as it was is the layer's own; one given is taken when
    // its ratio is. Written so that a scale or a ratio that is no number
    // fails.
    const bool given = !(scale == old);
    // With a positive old scale, a new scale of zero makes the ratio infinite and a negative one
    // makes it negative, so both fail.
    const bool usable = ratio > 0.0 && ratio >= 0.001 && ratio <= 1000.0;
    // Only the scale is refused; the name and switches below are still taken.
    if (given && !usable)
        ShowMessage(Sjis(u8"倍率が不正です。縮尺を元の数値に戻します"));
    if (usable && given) {
        // The figures keep their size in the drawing's units whatever the
        // layer's switches: a hidden or locked layer is rescaled too, and
        // its dimensions state the lengths they stated. Its picture, drawn
        // with the new scale, is drawn as they are moved. The undo
        // snapshots keep the figures as they were.
        document_->Own(layer->children);
        // Set before the drawing, because RenderLayer copies layer->scale to the canvas.
        layer->scale = scale;
        // RenderLayer returns early for an index without a picture, which would leave the figures
        // unscaled under the new scale; the other branch transforms them without drawing.
        if (std::size_t(index) < pictures_.size())
            RenderLayer(index, ratio);
        else
            TransformWhole(*layer, 0.0, 0.0, 0.0, 0.0, ratio, ratio, 0.0, kScaleChangeTransform,
                           document_->Reference.get());
    }
    // Stored before the early return below, so a change of name alone is kept.
    layer->layerName = values.name;
    // Switches the user left as they were stay as the layer holds them.
    if (values.show == filled.show && values.edit == filled.edit && values.search == filled.search) {
        grid_->update();
        return;
    }
    if (values.writeLayer) {
        layer->show = layer->search = layer->edit = 1;
    } else {
        // A hidden layer can be neither edited nor searched: show off with edit on stores 0 for
        // all three.
        layer->show = values.show ? 1 : 0;
        layer->edit = values.show && values.edit ? 1 : 0;
        layer->search = values.show && values.search ? 1 : 0;
    }
    grid_->update();
}

void TRefLayerDlg::changeEvent(QEvent* event)
{
    // Each time the window becomes active the cycle starts again, so the next press of Button1
    // shows and locks the layers.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        toggleCounter_ = 0;
    QDialog::changeEvent(event);
}

void TRefLayerDlg::RestorePlace() { RestoreDialogPlace(*this, iniFileName_, "LayerDlg", kDesignSize); }

void TRefLayerDlg::SavePlace() const { SaveDialogPlace(*this, iniFileName_, "LayerDlg"); }

void TRefLayerDlg::done(int result)
{
    // Accept, reject and closing the window all end in done(), so the place is saved on each of
    // them, before the dialog is hidden.
    SavePlace();
    QDialog::done(result);
}

bool RunLayerListDialog(QWidget* owner, double thumbHeight, double thumbWidth, TDCanvas2d* screenCanvas,
                        TPageData* document, const AnsiString& iniFileName)
{
    if (document == nullptr || !document->Page)
        return false;
    TRefLayerDlg dialog(owner, thumbHeight, thumbWidth, screenCanvas, document, iniFileName);
    dialog.RenderLayerThumbnails();
    return RunDialog(dialog) == QDialog::Accepted;
}
