/*
 * Turns a file of a browsed kind into a small square image. MakeThumbnail picks a maker by kind:
 * bitmaps are sampled row by row, JPEG pictures stretched, metafiles replayed record by record
 * through a painter, and drawings loaded into a temporary document and drawn on a canvas of
 * thumbnail size. A maker that cannot read its file gives a null image, and exceptions end as one
 * too, so a caller has only isNull to test. Message boxes are silenced for the length of the call.
 */
#include "dialogs/filethumbnails.h"

#include "document/figurefile.h"
#include "document/pagedata.h"
#include "figures/layers.h"
#include "platform/deffolder.h"
#include "platform/dibutils.h"
#include "platform/emf.h"
#include "platform/emfreader.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/picture.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <QPainter>
#include <QPainterPath>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

// Indexed by TBrowsedKind, and BrowsedKindOf casts the index back to it, so the order here must
// stay that of the enumeration.
constexpr std::array<const char*, kBrowsedKindCount> kExtensions = {".bmp", ".jpg", ".emf", ".jwk",
                                                                    ".Vpt", ".qul", ".pdz"};

// A message a reader would show while a thumbnail is made goes nowhere: a
// listing shows no box per file (the file gets the standard icon instead).
class TSilentPrompter : public Prompter {
public:
    // A question is answered with No or Cancel, so that a reader never takes silence for consent.
    MessageResult Message(MessageKind, MessageButtons buttons, const AnsiString&, const AnsiString&) override
    {
        switch (buttons) {
        case MessageButtons::Ok: return MessageResult::Ok;
        case MessageButtons::YesNo: return MessageResult::No;
        default: return MessageResult::Cancel;
        }
    }
    bool Input(const AnsiString&, const AnsiString&, AnsiString&) override { return false; }
};

QImage WhiteThumbnail()
{
    QImage image(kThumbSize, kThumbSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// ------------------------------------------------------------- pictures

// A BMP read a row at a time and sampled into the thumbnail: only one row of
// the picture is held, however large the picture is.
QImage BmpThumbnail(const AnsiString& path)
{
    PictureFileStream stream(path);
    TSepDIB dib;
    LoadDIBFromStream(dib, stream);
    // Held in 64 bits, so that the products below do not overflow for large pictures.
    const std::int64_t width = dib.Header.width, height = dib.AbsHeight();
    if (width <= 0 || height <= 0)
        return QImage();
    // RLE pictures are expanded whole before their rows come.
    const bool rle = dib.Header.compression == kDibRle4 || dib.Header.compression == kDibRle8;
    if (rle && width * height > kMaxPicturePixels / 4)
        return QImage();
    // The sizes are capped to what an int holds before they are narrowed; only their proportion
    // matters here.
    const QRect target = PictureThumbnailRect(int(std::min<std::int64_t>(width, INT32_MAX)),
                                              int(std::min<std::int64_t>(height, INT32_MAX)));
    std::vector<std::int64_t> sourceColumn(std::size_t(target.width()));
    // Takes the source column under the middle of the thumbnail's pixel: 1000 columns shown in 100
    // give column 5 for x = 0 and 995 for x = 99.
    for (int x = 0; x < target.width(); ++x)
        sourceColumn[std::size_t(x)] = std::min(width - 1, (2 * x + 1) * width / (2 * target.width()));
    std::vector<std::int64_t> sourceRow(std::size_t(target.height()));
    for (int y = 0; y < target.height(); ++y)
        sourceRow[std::size_t(y)] = std::min(height - 1, (2 * y + 1) * height / (2 * target.height()));
    QImage image = WhiteThumbnail();
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    int nextTarget = 0;
    int pending = -1;
    // Copies the buffered row into the thumbnail rows that take their pixels from it: none when it
    // is skipped, several when a small picture is enlarged. As nextTarget only moves forward, the
    // source rows must come in rising order.
    const auto sample = [&](int y) {
        while (nextTarget < target.height() && sourceRow[std::size_t(nextTarget)] == y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(nextTarget));
            for (int x = 0; x < target.width(); ++x) {
                const std::uint8_t* p = &row[std::size_t(sourceColumn[std::size_t(x)]) * 3];
                // The row's bytes stand in the order blue, green, red.
                out[x] = qRgb(p[2], p[1], p[0]);
            }
            ++nextTarget;
        }
    };
    // The callback hands out the buffer before it is filled, so a row is complete only when the
    // next one is asked for. Each call therefore samples the row before it, and the last row is
    // sampled after the loop.
    DIBTo24BitRows(dib, [&](int y) {
        if (pending >= 0)
            sample(pending);
        pending = y;
        return row.data();
    });
    if (pending >= 0)
        sample(pending);
    return image;
}

QImage StretchedThumbnail(const QImage& picture)
{
    if (picture.isNull())
        return QImage();
    const QRect target = PictureThumbnailRect(picture.width(), picture.height());
    QImage image = WhiteThumbnail();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    return image;
}

QImage JpegThumbnail(const AnsiString& path)
{
    TJPEGImage jpeg;
    // The reduced scale is requested ahead of the load; whatever size results is then stretched to
    // the thumbnail's.
    jpeg.SetScale(TJPEGScale::jsEighth);
    jpeg.LoadFromFile(path);
    return StretchedThumbnail(jpeg.Picture());
}

// ------------------------------------------------------------- metafiles

QColor ColorOf(std::uint32_t colorRef)
{
    // Red is in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// Prepare refuses a transform holding an infinity or a NaN, so the record concerned is left out
// instead of reaching the painter.
bool Finite(const QTransform& t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
           std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// Plays the records our metafile reader knows into the thumbnail, the
// metafile's device bounds fitted into its rectangle.
class TEmfPlayer {
public:
    TEmfPlayer(QPainter& painter, const EmfDocument& document, const QRect& target)
        : painter_(painter), document_(document)
    {
        const EmfRectL& b = document.header.bounds;
        // The bounds include their last row and column, hence the 1: 0 to 199 is 200 wide and fits
        // a target of 100 at a scale of 0.5. Subtracting as doubles keeps extreme bounds from
        // overflowing.
        const double w = double(b.right) - b.left + 1.0, h = double(b.bottom) - b.top + 1.0;
        toThumb_ = QTransform::fromTranslate(-double(b.left), -double(b.top)) *
                   QTransform::fromScale(target.width() / w, target.height() / h);
        // Set while the painter has no transform yet, so the clip is in thumbnail pixels and stays
        // put when Prepare changes the transform.
        painter_.setClipRect(target);
    }

    void Play()
    {
        for (const EmfRecord& r : document_.records)
            PlayRecord(r);
    }

private:
    struct Mapping {
        std::int64_t mode = 1;
        QPointF windowOrg, windowExt{1, 1}, viewportOrg, viewportExt{1, 1};
    };
    struct Object {
        std::optional<EmfPen> pen;
        std::optional<EmfBrush> brush;
        std::optional<EmfFont> font;
    };

    QTransform LogicalToThumb() const
    {
        QTransform logical;
        // A zero window extent would be a division by zero, so the logical part then stays the
        // identity. With window origin 100, window extent 2000, viewport origin 0 and viewport
        // extent 1000 the scale is 0.5 and the shift -50, which takes logical 100 to 0.
        if ((map_.mode == 7 || map_.mode == 8) && map_.windowExt.x() != 0 && map_.windowExt.y() != 0) {
            const double sx = map_.viewportExt.x() / map_.windowExt.x();
            const double sy = map_.viewportExt.y() / map_.windowExt.y();
            logical = QTransform(sx, 0, 0, sy, map_.viewportOrg.x() - map_.windowOrg.x() * sx,
                                 map_.viewportOrg.y() - map_.windowOrg.y() * sy);
        }
        return logical * toThumb_;
    }

    // Must run before a shape is drawn: it loads the present mapping, pen and brush into the
    // painter, as the records change only the player's own state. False means that the shape
    // cannot be placed and is to be skipped; without fill the brush is left off.
    bool Prepare(bool fill)
    {
        const QTransform t = LogicalToThumb();
        if (!Finite(t))
            return false;
        painter_.setTransform(t);
        if (pen_.style == emf::kPenNull || nullPen_) {
            painter_.setPen(Qt::NoPen);
        } else {
            QPen pen(ColorOf(pen_.color));
            pen.setWidthF(std::max(0, pen_.width));
            // A thin pen stays one pixel wide at any scale, as it would fade away when shrunk. A
            // wider one shrinks with the picture: 20 units at a scale of 0.1 make 2 pixels.
            pen.setCosmetic(pen_.width <= 1);
            painter_.setPen(pen);
        }
        if (!fill || nullBrush_ || brush_.style == emf::kBrushNull)
            painter_.setBrush(Qt::NoBrush);
        else
            painter_.setBrush(QBrush(ColorOf(brush_.color),
                                     brush_.style == emf::kBrushHatched ? Qt::DiagCrossPattern : Qt::SolidPattern));
        return true;
    }

    static QRectF Box(const EmfRectL& r)
    {
        return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
    }

    // Stock handles are told apart first, then the table of created objects is searched; an
    // unknown handle changes nothing. The null flags lie beside the pen and the brush, so
    // selecting a real one has to clear its flag.
    void Select(std::uint32_t handle)
    {
        switch (handle) {
        case emf::kWhiteBrush: brush_ = EmfBrush{emf::kBrushSolid, 0xFFFFFF, 0}, nullBrush_ = false; return;
        case emf::kNullBrush: nullBrush_ = true; return;
        case emf::kBlackPen: pen_ = EmfPen{emf::kPenSolid, 0, 0}, nullPen_ = false; return;
        case emf::kNullPen: nullPen_ = true; return;
        default: break;
        }
        const auto found = objects_.find(handle);
        if (found == objects_.end())
            return;
        if (found->second.pen)
            pen_ = *found->second.pen, nullPen_ = false;
        if (found->second.brush)
            brush_ = *found->second.brush, nullBrush_ = false;
        if (found->second.font)
            font_ = *found->second.font;
    }

    void PlayRecord(const EmfRecord& r)
    {
        // A record with too few values or points reads as zeros instead of past its end.
        const auto value = [&](std::size_t i) { return i < r.values.size() ? r.values[i] : 0; };
        const auto point = [&](std::size_t i) { return i < r.points.size() ? QPointF(r.points[i]) : QPointF(); };
        using namespace emf;
        switch (r.type) {
        case kSetMapMode: map_.mode = value(0); break;
        case kSetWindowOrgEx: map_.windowOrg = point(0); break;
        case kSetWindowExtEx: map_.windowExt = point(0); break;
        case kSetViewportOrgEx: map_.viewportOrg = point(0); break;
        case kSetViewportExtEx: map_.viewportExt = point(0); break;
        case kSaveDC: saved_.push_back(map_); break;
        case kRestoreDC:
            // A restore without a matching save is ignored.
            if (!saved_.empty()) {
                map_ = saved_.back();
                saved_.pop_back();
            }
            break;
        case kBeginPath: inPath_ = true; break;
        case kEndPath: inPath_ = false; break;
        case kCreatePen:
        case kCreateBrushIndirect:
        case kExtCreateFontIndirectW:
            if (!r.values.empty())
                objects_[std::uint32_t(value(0))] = Object{r.pen, r.brush, r.font};
            break;
        case kSelectObject: Select(std::uint32_t(value(0))); break;
        // The selected pen, brush and font are copies, so deleting their object leaves them in
        // use.
        case kDeleteObject: objects_.erase(std::uint32_t(value(0))); break;
        case kMoveToEx: position_ = point(0); break;
        default: Draw(r); break;
        }
    }

    void Draw(const EmfRecord& r)
    {
        using namespace emf;
        // Shapes between the start and the end of a path only describe the path and paint nothing
        // by themselves.
        if (inPath_)
            return;
        QPolygonF poly;
        for (const QPoint& p : r.points)
            poly << QPointF(p);
        switch (r.type) {
        case kLineTo:
            if (!r.points.empty() && Prepare(false)) {
                painter_.drawLine(position_, poly[0]);
                // The end becomes the current position, from which a following line or curve goes
                // on.
                position_ = poly[0];
            }
            break;
        case kPolyline:
            if (Prepare(false))
                painter_.drawPolyline(poly);
            break;
        case kPolygon:
            if (Prepare(true))
                painter_.drawPolygon(poly, fillRule_);
            break;
        case kPolyPolygon:
            if (Prepare(true)) {
                // The polygons share one path, so that the fill rule works across them and one
                // inside another can leave a hole.
                QPainterPath path;
                path.setFillRule(fillRule_);
                std::size_t at = 0;
                for (std::uint32_t count : r.counts) {
                    // Since at never passes the number of points, the subtraction cannot wrap.
                    // With 10 points and counts of 4 and 8, the first polygon is kept and the
                    // second, asking for 8 of the remaining 6, ends the loop.
                    if (count > r.points.size() - at)
                        break;
                    path.addPolygon(QPolygonF(poly.mid(qsizetype(at), qsizetype(count))));
                    path.closeSubpath();
                    at += count;
                }
                painter_.drawPath(path);
            }
            break;
        case kPolyBezier:
        case kPolyBezierTo:
            if (Prepare(false)) {
                QPainterPath path;
                std::size_t at = 0;
                // One form brings its starting point as its first point, the other starts from the
                // current position.
                if (r.type == kPolyBezier) {
                    if (poly.isEmpty())
                        break;
                    path.moveTo(poly[0]);
                    at = 1;
                } else {
                    path.moveTo(position_);
                }
                // Each curve takes three points, two controls and an end; one or two left over are
                // dropped. Seven points of the form with its own start make two curves.
                for (; at + 3 <= std::size_t(poly.size()); at += 3)
                    path.cubicTo(poly[qsizetype(at)], poly[qsizetype(at + 1)], poly[qsizetype(at + 2)]);
                painter_.drawPath(path);
                position_ = path.currentPosition();
            }
            break;
        case kSetPolyFillMode: fillRule_ = r.values.empty() || r.values[0] != kWinding ? Qt::OddEvenFill : Qt::WindingFill;
            break;
        case kEllipse:
            if (r.box && Prepare(true))
                painter_.drawEllipse(Box(*r.box));
            break;
        case kRectangle:
            if (r.box && Prepare(true))
                painter_.drawRect(Box(*r.box));
            break;
        case kSetPixelV:
            if (!r.points.empty() && r.values.size() > 0 && Prepare(false)) {
                // A pen of width 0 marks one thumbnail pixel whatever the scale.
                painter_.setPen(QPen(ColorOf(std::uint32_t(r.values[0])), 0));
                painter_.drawPoint(poly[0]);
            }
            break;
        case kSetTextColor:
            if (!r.values.empty())
                textColor_ = std::uint32_t(r.values[0]);
            break;
        case kExtTextOutW:
            if (r.text && Prepare(false)) {
                // The height may be negative, so its size alone counts; heights of 0 or beyond a
                // million draw no text.
                const double size = std::fabs(double(font_.height));
                if (!(size >= 1.0) || size > 1e6)
                    break;
                QFont font;
                font.setPixelSize(std::max(1, int(size)));
                painter_.setFont(font);
                // Has to follow Prepare, which has put the drawing pen into the painter.
                painter_.setPen(ColorOf(textColor_));
                // The painter wants the baseline, while the reference is taken as the top of the
                // text: at y = 100 with a height of 12 the baseline is at 112.
                painter_.drawText(QPointF(r.text->reference) + QPointF(0, size), r.text->text);
            }
            break;
        case kStretchDIBits:
            if (r.picture && !r.picture->image.isNull() && Prepare(false)) {
                const EmfPicture& p = *r.picture;
                painter_.drawImage(QRectF(p.xDest, p.yDest, p.cxDest, p.cyDest), p.image,
                                   QRectF(p.xSrc, p.ySrc, p.cxSrc, p.cySrc));
            }
            break;
        default: break;
        }
    }

    QPainter& painter_;
    const EmfDocument& document_;
    QTransform toThumb_;
    Mapping map_;
    std::vector<Mapping> saved_;
    std::map<std::uint32_t, Object> objects_;
    EmfPen pen_{emf::kPenSolid, 0, 0};
    EmfBrush brush_{emf::kBrushSolid, 0xFFFFFF, 0};
    EmfFont font_;
    std::uint32_t textColor_ = 0;
    bool nullPen_ = false, nullBrush_ = false, inPath_ = false;
    Qt::FillRule fillRule_ = Qt::OddEvenFill;
    QPointF position_;
};

QImage EmfThumbnail(const AnsiString& path)
{
    const std::optional<EmfDocument> document = ReadEmfFile(path);
    if (!document)
        return QImage();
    const EmfRectL& b = document->header.bounds;
    const double w = double(b.right) - b.left + 1.0, h = double(b.bottom) - b.top + 1.0;
    // Written as negations, the tests turn away reversed bounds, whose width or height comes out
    // below 1.
    if (!(w >= 1.0) || !(h >= 1.0))
        return QImage();
    // The proportions only: a header claiming any size is drawn at
    // thumbnail size.
    const double longer = std::max(w, h);
    // Bounds of 30000 by 15000 become 1000 by 500, of which only the ratio is used; the longer
    // side is always 1000, and the shorter at least 1.
    const QRect target = PictureThumbnailRect(std::max(1, int(std::lround(w / longer * 1000))),
                                              std::max(1, int(std::lround(h / longer * 1000))));
    QImage image = WhiteThumbnail();
    {
        // The block ends the painter before the image is returned.
        QPainter painter(&image);
        TEmfPlayer(painter, *document, target).Play();
    }
    return image;
}

// ------------------------------------------------------------- drawings

// The canvas that draws a preview document into a thumbnail.
std::unique_ptr<TDCanvas2d> PreviewCanvas(TPageData& doc)
{
    // The canvas keeps bare pointers to the document's thumbnails and images, so the document must
    // outlive it and must have its final image store before this call.
    auto canvas = std::make_unique<TDCanvas2d>(kThumbSize, kThumbSize, doc.Palette.get());
    canvas->TextureList = &doc.Thumbnails();
    canvas->ImageStore = doc.Images.get();
    canvas->OverlayCanvas = canvas->Bitmap.get();
    canvas->PaperRect = TDCanvas2d::SheetRect{0.0, 0.0, double(kThumbSize), double(kThumbSize)};
    canvas->ShowPaper = false;
    canvas->Clear();
    canvas->SetViewport(0, 0, kThumbSize, kThumbSize);
    return canvas;
}

QImage Drawn(TPageData& doc, TDCanvas2d& canvas)
{
    doc.DrawPage(&canvas, false);
    // Converted to the format without alpha that the picture thumbnails have too.
    return canvas.Bitmap->Image().convertToFormat(QImage::Format_RGB32);
}

// The box of the figures of every layer (a layer of figures without a box,
// inserts that draw nothing, adds nothing).
bool FiguresBox(TPageData& doc, double& left, double& bottom, double& width, double& height)
{
    // The box starts inside out, so that the first layer with a box sets every side. If none has
    // one, the left side is still infinity and the right one minus infinity, and the test after
    // the loop gives false.
    double x1 = std::numeric_limits<double>::infinity(), y1 = x1, x2 = -x1, y2 = -x1;
    for (TGLayar* layer : doc.Layers) {
        if (layer == nullptr || layer->children.empty())
            continue;
        // Bounds are brought up to date before they are read; the document's definitions are
        // passed along for the inserts.
        layer->UpdateBounds(doc.Reference.get());
        if (!layer->HasBox())
            continue;
        x1 = std::min(x1, layer->left);
        // A layer's top is its smallest y, which the caller receives as bottom.
        y1 = std::min(y1, layer->top);
        x2 = std::max(x2, layer->left + layer->width);
        y2 = std::max(y2, layer->top + layer->height);
    }
    if (!(x1 <= x2) || !(y1 <= y2))
        return false;
    left = x1, bottom = y1, width = x2 - x1, height = y2 - y1;
    return true;
}

void NameDocument(TPageData& doc, const AnsiString& path)
{
    doc.Folder = ExtractFilePath(path);
    doc.FileName = ExtractFileName(path);
    // An account without an entry leaves the document's user name as it was.
    if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_name != nullptr)
        doc.UserName = Utf8ToCp932(user->pw_name);
}

QImage TagTextThumbnail(const AnsiString& path, const ImportProgress& progress)
{
    // A fresh document for every file: pictures of the files before never
    // pile up in it.
    TPageData doc;
    if (!ImportTagTextPreview(doc, path, progress))
        return QImage();
    // Named before the textures load and the page is drawn, so that both find the folder and the
    // names in place.
    NameDocument(doc, path);
    doc.LoadTextureImages(true);
    auto canvas = PreviewCanvas(doc);
    // The window stored with the drawing is used here, not one fitted around its figures.
    canvas->SetWindow(doc.ViewWindow[0], doc.ViewWindow[1], doc.ViewWindow[2], doc.ViewWindow[3]);
    return Drawn(doc, *canvas);
}

QImage JwkThumbnail(const AnsiString& path, const ImportProgress& progress)
{
    TPageData doc;
    if (!LoadJwcPreview(doc, path, progress))
        return QImage();
    NameDocument(doc, path);
    auto canvas = PreviewCanvas(doc);
    double left = 0, bottom = 0, width = 0, height = 0;
    // Without a box the canvas keeps the window it started with, and the page is still drawn.
    if (FiguresBox(doc, left, bottom, width, height)) {
        const TThumbWindow w = JwkThumbnailWindow(left, bottom, width, height);
        canvas->SetWindow(w.x1, w.y1, w.x2, w.y2);
    }
    // Done here rather than by Drawn, which would take the image before the origin is marked; the
    // mark lies on top of the figures.
    doc.DrawPage(canvas.get(), false);
    canvas->SetPenRGB(TColor(0x0000FF));
    canvas->DrawPointMark(0.0, 0.0);
    return canvas->Bitmap->Image().convertToFormat(QImage::Format_RGB32);
}

QImage FigureFileThumbnail(const AnsiString& path, const ImportProgress& progress)
{
    TPageData doc;
    doc.Clear();
    // The file's figures need a layer to be drawn from, so the blank document gets one, which is
    // also made the layer written to.
    TGLayar* layer = doc.CreateLayer(0, Sjis(u8"レイヤ０"), true, true, true, true, true, 1.0);
    if (layer == nullptr)
        return QImage();
    doc.Page->writeLayer = 0;
    TFigureFileContent content;
    // The caller may pass an empty progress function, which must not be called.
    if (progress)
        progress(-1);
    if (!ReadFigureFile(path, doc.Images->Count(), content) || !content.figures)
        return QImage();
    // The file's inserts name its own definitions.
    if (content.blocks != nullptr)
        doc.Reference = std::move(content.blocks);
    for (const TZukei* f : content.figures->children) {
        // The layer receives clones; the originals stay in the group that was read.
        TZukei* copy = f->Clone();
        if (doc.Reference->GetCount() > 0)
            copy->UpdateBounds(doc.Reference.get());
        layer->AddChild(copy);
    }
    if (progress)
        progress(1);
    // The order counts: the images replace the document's store, the thumbnails are rebuilt from
    // them, and only then does a canvas take their addresses.
    doc.Images = std::move(content.images);
    doc.RebuildThumbnails();
    auto canvas = PreviewCanvas(doc);
    canvas->TextureList = &doc.Thumbnails();
    canvas->ImageStore = doc.Images.get();
    double left = 0, bottom = 0, width = 0, height = 0;
    if (FiguresBox(doc, left, bottom, width, height)) {
        const TThumbWindow w = FigureFileThumbnailWindow(left, bottom, width, height);
        canvas->SetWindow(w.x1, w.y1, w.x2, w.y2);
    }
    return Drawn(doc, *canvas);
}

QImage EmptyDrawing()
{
    TPageData doc;
    auto canvas = PreviewCanvas(doc);
    return Drawn(doc, *canvas);
}

// Makes the thumbnail within the call itself and keeps nothing from one file to the next.
class TPlainThumbnailReader : public TThumbnailReader {
public:
    QImage Read(const AnsiString& path, TBrowsedKind kind, const ImportProgress& progress) override
    {
        return MakeThumbnail(path, kind, progress);
    }
};

}  // namespace

const char* BrowsedKindExtension(TBrowsedKind kind)
{
    return kExtensions[std::size_t(kind)];
}

std::optional<TBrowsedKind> BrowsedKindOf(const AnsiString& ext)
{
    for (int i = 0; i < kBrowsedKindCount; ++i) {
        const std::string_view known = kExtensions[std::size_t(i)];
        // The lengths are compared first, as std::equal reads as many characters of the known
        // extension as the given one has. So ".PDZ" matches, but "pdz" without its dot does not.
        if (ext.size() == known.size() &&
            std::equal(ext.begin(), ext.end(), known.begin(), [](char a, char b) {
                // The cast is needed because tolower is undefined for negative values, which bytes
                // of Japanese text can be in a plain char.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return TBrowsedKind(i);
    }
    return std::nullopt;
}

bool IsDrawingKind(TBrowsedKind kind)
{
    return kind == TBrowsedKind::Jwk || kind == TBrowsedKind::Vpt || kind == TBrowsedKind::Qul ||
           kind == TBrowsedKind::Pdz;
}

QRect PictureThumbnailRect(int width, int height)
{
    // The longer side gets the full thumbnail size: 400 by 200 gives half of it as height, 200 by
    // 400 half of it as width. A width of 0 counts as square to avoid dividing by it, and a very
    // thin picture keeps at least one pixel.
    const double r = width == 0 ? 1.0 : double(height) / double(width);
    double w = kThumbSize, h = kThumbSize;
    if (width < height)
        w = w / r;
    else
        h = h * r;
    return QRect(0, 0, std::max(1, int(w)), std::max(1, int(h)));
}

namespace {

// The square whose side is the figure's larger one (1 mm for a figure of no
// size), from its lower left corner, with a tenth of the side around it:
// whole millimetres from a side of 10 mm up, a tenth of its own size for a
// smaller figure. The canvas takes the window's height for its scale, so
// that the figure, however tall, wide or small, lies inside the thumbnail
// with a margin on every side. A figure too small for the closest scale
// the canvas takes is shown at that scale in the middle of the window.
TThumbWindow FittedSquare(double left, double bottom, double width, double height)
{
    double s = std::max(width, height);
    if (!(s > 0.0))
        s = 1.0;
    // A figure of 35 by 20 at the origin has side 35 and margin 3, so its window runs from -3 to
    // 38 both ways; one of side 4 has margin 0.4 and runs from -0.4 to 4.4.
    const double m = s >= 10.0 ? std::trunc(s / 10.0) : s / 10.0;
    // A little short of the closest scale, which the canvas refuses.
    const double least = 1.01 * kThumbSize / TDCanvas2d::kMostPixelsPerMm;
    if (s + 2.0 * m < least) {
        // Half the side leads to the middle of the square, and half of least back from there to
        // the window's corner.
        const double x = left + s / 2.0 - least / 2.0, y = bottom + s / 2.0 - least / 2.0;
        return TThumbWindow{x, y, x + least, y + least};
    }
    return TThumbWindow{left - m, bottom - m, left + s + m, bottom + s + m};
}

}  // namespace

TThumbWindow JwkThumbnailWindow(double left, double bottom, double width, double height)
{
    return FittedSquare(left, bottom, width, height);
}

TThumbWindow FigureFileThumbnailWindow(double left, double bottom, double width, double height)
{
    return FittedSquare(left, bottom, width, height);
}

QImage MakeThumbnail(const AnsiString& path, TBrowsedKind kind, const ImportProgress& progress)
{
    // Declared before the scope that installs it, so that it is still alive when that scope ends.
    TSilentPrompter silent;
    const ScopedPrompter quiet(silent);
    // One damaged or oversized file must not break off a whole listing, so a failure to read or to
    // get memory becomes a null image.
    try {
        switch (kind) {
        case TBrowsedKind::Bmp: return BmpThumbnail(path);
        case TBrowsedKind::Jpg: return JpegThumbnail(path);
        case TBrowsedKind::Emf: return EmfThumbnail(path);
        case TBrowsedKind::Jwk: return JwkThumbnail(path, progress);
        case TBrowsedKind::Vpt:
        case TBrowsedKind::Qul: return TagTextThumbnail(path, progress);
        case TBrowsedKind::Pdz: return FigureFileThumbnail(path, progress);
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::exception&) {
    }
    return QImage();
}

QImage EmptyDrawingThumbnail()
{
    // Drawn at the first call and kept; later calls share its pixels, as QImage copies them only
    // on a change.
    static const QImage empty = EmptyDrawing();
    return empty;
}

TThumbnailReader& PlainThumbnailReader()
{
    // One reader serves the callers for the rest of the run; it holds no state, and callers must
    // not delete it.
    static TPlainThumbnailReader plain;
    return plain;
}
