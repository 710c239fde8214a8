#include "document/pageoutput.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/deffolder.h"
#include "platform/emf.h"
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/mappedsurface.h"
#include "platform/printer.h"
#include "platform/prompter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// Nothing a run addresses in page pixels (the area, its corners, the
// origin, the sum of its tiles' steps) may pass this: every pixel value
// then fits an int with room for the mappings' sums.
constexpr double kPixelLimit = double(1 << 30);

double RoundHalfUp(double v) { return std::floor(v + 0.5); }
int Round(double v) { return int(RoundHalfUp(v)); }

bool Addressable(double v) { return std::isfinite(v) && std::fabs(v) < kPixelLimit; }

double EffectiveZoom(double zoom) { return zoom > 0.0 ? zoom : 1.0; }

AnsiString Text(const char8_t* utf8) { return Sjis(utf8); }

void Say(const char8_t* utf8) { ShowMessage(Sjis(utf8)); }

// Values that no output can address: said once, nothing output.
void RefuseValues() { Say(u8"印刷の原点または倍率が大きすぎます。"); }

// A printer that reports no sheet (no resolution, no paper, no printable
// area) gives nothing to place the page on.
bool SheetUsable(const PrinterPageInfo& info)
{
    return info.dpiX > 0 && info.dpiY > 0 && info.scaledPaperWidthMm > 0 && info.scaledPaperHeightMm > 0 &&
           std::isfinite(info.scaledPaperWidthMm) && std::isfinite(info.scaledPaperHeightMm);
}

bool HasLayers(const TPageData& doc) { return doc.Page != nullptr && doc.Page->GetCount() > 0; }

bool Cancelled(const TPageData& doc) { return doc.CancelRequested != 0; }

template <class Canvas>
void ApplyFlags(Canvas& canvas, const TPageOutputSettings& s)
{
    canvas.SpeedPriority = s.speedPriority;
    canvas.GreyMode = !s.colour;
    canvas.BlackLineMode = s.blackLines;
}

template <class Canvas>
void BindDocument(Canvas& canvas, TPageData& doc, double k)
{
    canvas.DrawingFactor = 1.0;
    canvas.PixelsPerMm = k;
    canvas.DocumentFolder = doc.Folder;
    canvas.Thumbnails = &doc.Thumbnails();
    canvas.Images = doc.Images.get();
    canvas.EmbedImages = doc.EmbedImages != 0;
}

// Every layer slot in order through draw(layer), the window's messages let
// run before each; false when the cancel flag stops the loop.
template <class Draw>
bool DrawLayers(TPageData& doc, TOutputProgress* progress, Draw&& draw)
{
    const int count = doc.Page->GetCount();
    for (int slot = 0; slot < count; ++slot) {
        if (progress != nullptr)
            progress->LetMessagesRun();
        if (Cancelled(doc))
            return false;
        TGLayar* layer = slot < TPageData::kLayerSlots ? doc.Layers[std::size_t(slot)] : nullptr;
        if (layer == nullptr || layer->GetCount() == 0)
            continue;
        draw(*layer);
        if (progress != nullptr)
            progress->StepIt();
    }
    return true;
}

// The run's geometry for one area at one resolution.
struct TileRun {
    TPageData& doc;
    const TPageOutputSettings& settings;
    const TABox& area;
    double k = 0.0;
    TTilePlan plan;
    double sheetHeightMm = 0.0;
    TOutputProgress* progress = nullptr;
    TDPrnCanvas2d& canvas;
};

// Draws tile (i, j) (columns from the left, rows from the bottom) on a
// fresh white surface of the plan's tile size; null when cancelled.
std::unique_ptr<DrawingSurface> RenderTile(TileRun& run, int i, int j)
{
    const TABox& a = run.area;
    const double k = run.k, tw = run.plan.tileWidth, th = run.plan.tileHeight;
    auto tile = std::make_unique<DrawingSurface>(run.plan.tilePixelsX, run.plan.tilePixelsY);
    if (tile->Width() != run.plan.tilePixelsX || tile->Height() != run.plan.tilePixelsY)
        throw Exception(Text(u8"メモリが確保できませんでした。"));
    MappedSurface device(*tile);
    const int p = std::max(1, Round(run.sheetHeightMm * k));
    device.SetMapMode(MapMode::Isotropic);
    device.SetWindowExt(p, p);
    device.SetViewportExt(p, -p);
    device.SetWindowOrg(0, 0);
    device.SetViewportOrg(Round(-run.settings.originX * k - i * tw), Round((j + 1) * th + run.settings.originY * k));
    if (Cancelled(run.doc))
        return nullptr;

    TDPrnCanvas2d& canvas = run.canvas;
    const int left = Round(a.x1 * k + i * tw), bottom = Round(a.y1 * k + j * th);
    const int right = Round(a.x1 * k + (i + 1) * tw), top = Round(a.y1 * k + (j + 1) * th);
    canvas.TileRect = QRect(left, bottom, right - left, top - bottom);
    const int ax = Round(a.x1 * k), ay = Round(a.y1 * k);
    canvas.AreaRect = QRect(ax, ay, Round(a.x2 * k) - ax, Round(a.y2 * k) - ay);
    const double cw = (a.x2 - a.x1) / run.plan.columns, ch = (a.y2 - a.y1) / run.plan.rows;
    canvas.TileWorldX1 = a.x1 + i * cw;
    canvas.TileWorldY1 = a.y1 + j * ch;
    canvas.TileWorldX2 = a.x1 + (i + 1) * cw;
    canvas.TileWorldY2 = a.y1 + (j + 1) * ch;
    canvas.Target = &device;
    canvas.TileBitmap = tile.get();
    BindDocument(canvas, run.doc, k);
    const bool done = DrawLayers(run.doc, run.progress, [&](TGLayar& layer) {
        canvas.LayerScale = layer.scale;
        layer.Print(&canvas, run.doc.Reference.get(), 0);
    });
    canvas.Target = nullptr;
    canvas.TileBitmap = nullptr;
    if (!done)
        return nullptr;
    return tile;
}

// Puts the progress bar's maximum back when the run completes.
class ProgressRange {
public:
    ProgressRange(TOutputProgress* progress, long long maximum) : progress_(progress)
    {
        if (progress_ == nullptr)
            return;
        saved_ = progress_->Maximum();
        progress_->SetPosition(0);
        progress_->SetMaximum(int(std::clamp<long long>(maximum, 1, 1 << 30)));
    }
    void Completed()
    {
        if (progress_ != nullptr)
            progress_->SetMaximum(saved_);
    }

private:
    TOutputProgress* progress_;
    int saved_ = 100;
};

// ---- BMP files ----

constexpr int kBmpHeaderBytes = 54;

void PutU16(std::string& s, std::size_t at, std::uint16_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}

void PutU32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int b = 0; b < 4; ++b)
        s[at + std::size_t(b)] = char((v >> (8 * b)) & 0xFF);
}

std::uint64_t BmpStride(int width) { return (std::uint64_t(width) * 24 + 31) / 32 * 4; }

// The head of a 24-bit bottom-up BMP; empty when the file would pass the
// format's 4 GB.
std::string BmpHeader(int width, int height)
{
    const std::uint64_t image = BmpStride(width) * std::uint64_t(height);
    if (image + kBmpHeaderBytes > 0xFFFFFFFFull)
        return {};
    std::string h(kBmpHeaderBytes, '\0');
    h[0] = 'B';
    h[1] = 'M';
    PutU32(h, 2, std::uint32_t(image + kBmpHeaderBytes));
    PutU32(h, 10, kBmpHeaderBytes);
    PutU32(h, 14, 40);
    PutU32(h, 18, std::uint32_t(width));
    PutU32(h, 22, std::uint32_t(height));
    PutU16(h, 26, 1);
    PutU16(h, 28, 24);
    PutU32(h, 34, std::uint32_t(image));
    PutU32(h, 38, 3780);  // 96 dpi, as pictures without a resolution read
    PutU32(h, 42, 3780);
    return h;
}

// Appends the rows of the surface, bottom row first, each padded to the
// stride with zeros.
bool WriteRowsBottomUp(SafeSaveStream& out, const DrawingSurface& rows, int count, std::string& buffer)
{
    const std::size_t stride = std::size_t(BmpStride(rows.Width()));
    const std::size_t used = std::size_t(rows.Width()) * 3;
    buffer.assign(stride * std::size_t(count), '\0');
    for (int r = 0; r < count; ++r)
        std::memcpy(buffer.data() + std::size_t(r) * stride, rows.ScanLine(count - 1 - r), used);
    return out.Write(buffer);
}

bool SaveTileFile(const AnsiString& path, const DrawingSurface& tile)
{
    SafeSaveStream out(path, TSaveDurability::Scratch);
    const std::string head = BmpHeader(tile.Width(), tile.Height());
    std::string buffer;
    return out.IsOpen() && !head.empty() && out.Write(head) && WriteRowsBottomUp(out, tile, tile.Height(), buffer) &&
           out.Commit();
}

// The tile files of one export: whatever is left of them goes when the
// export ends, however it ends.
class TileFiles {
public:
    ~TileFiles()
    {
        for (const AnsiString& name : names_)
            if (!name.empty())
                DeleteFile(name);
    }
    void Add(const AnsiString& name) { names_.push_back(name); }
    const AnsiString& Name(int n) const { return names_[std::size_t(n)]; }
    void Delete(int n)
    {
        DeleteFile(names_[std::size_t(n)]);
        names_[std::size_t(n)].clear();
    }

private:
    std::vector<AnsiString> names_;
};

const char8_t* const kJoinFailed = u8"ファイル作成を失敗しました\nディスク容量が足りない可能性があります。";

}  // namespace

// ------------------------------------------------------------------ plans

std::optional<TTilePlan> PlanTiles(const TABox& area, int dpi, int tileLimit)
{
    if (dpi <= 0 || tileLimit <= 0)
        return std::nullopt;
    const double k = dpi / 25.4;
    const double wd = (area.x2 - area.x1) * k, hd = (area.y2 - area.y1) * k;
    for (const double v : {wd, hd, area.x1 * k, area.y1 * k, area.x2 * k, area.y2 * k})
        if (!Addressable(v))
            return std::nullopt;
    TTilePlan plan;
    plan.width = Round(wd);
    plan.height = Round(hd);
    plan.columns = std::max(1, plan.width / tileLimit + 1);
    plan.rows = std::max(1, plan.height / tileLimit + 1);
    if (double(plan.columns) * plan.rows >= kPixelLimit)
        return std::nullopt;
    plan.tileWidth = std::fabs(area.x2 - area.x1) * k / plan.columns;
    plan.tileHeight = std::fabs(area.y2 - area.y1) * k / plan.rows;
    plan.tilePixelsX = std::fabs(std::trunc(area.x2 - area.x1)) > 0 ? std::max(1, int(std::trunc(plan.tileWidth))) : 1;
    plan.tilePixelsY = std::fabs(std::trunc(area.y2 - area.y1)) > 0 ? std::max(1, int(std::trunc(plan.tileHeight))) : 1;
    return plan;
}

TABox PrintArea(double originX, double originY, double zoom, const PrinterPageInfo& info)
{
    TABox area;
    area.x1 = originX;
    area.y1 = originY;
    area.x2 = originX + info.scaledPaperWidthMm / zoom;
    area.y2 = originY + info.scaledPaperHeightMm / zoom;
    return area;
}

std::optional<QSize> OutputPictureSize(int dpi, const PrinterPageInfo& info)
{
    const double w = std::trunc(dpi * info.printableWidthMm / 25.4);
    const double h = std::trunc(dpi * info.printableHeightMm / 25.4);
    if (!(w >= 1) || !(h >= 1) || !Addressable(w) || !Addressable(h))
        return std::nullopt;
    return QSize(int(w), int(h));
}

AnsiString TileFolder() { return TDefFolder::GetSettingsFolder() + "/Temp_"; }

AnsiString TileFileName(int number) { return TileFolder() + "/PrtSv" + std::to_string(number) + ".bmp"; }

// ---------------------------------------------------------------- printing

TOutputResult RenderPageTiles(TPageData& doc, const TPageOutputSettings& settings, const TABox& area,
                              double sheetHeightMm, double sheetWidthMm, PrinterPageInfo& info,
                              TOutputProgress* progress, QPainter& printer)
{
    (void)sheetWidthMm;
    const std::optional<TTilePlan> plan = PlanTiles(area, settings.dpi, settings.tileLimit);
    if (!plan)
        return TOutputResult::Failed;
    const double k = settings.dpi / 25.4;
    ProgressRange range(progress, (long long)doc.Page->GetCount() * plan->columns * plan->rows);
    TDPrnCanvas2d canvas(int(std::trunc(doc.Page->width)), int(std::trunc(doc.Page->height)), doc.Palette.get(), &info);
    ApplyFlags(canvas, settings);
    TileRun run{doc, settings, area, k, *plan, sheetHeightMm, progress, canvas};

    // Printer pixels per page pixel, and the tiles' places on the job's page.
    const double sx = (info.dpiX / 25.4) / k, sy = (info.dpiY / 25.4) / k;
    const double zoom = EffectiveZoom(settings.zoom);
    const long long w = std::llround(RoundHalfUp((area.x2 - area.x1) * k * sx * zoom));
    const long long h = std::llround(RoundHalfUp((area.y2 - area.y1) * k * sy * zoom));
    const long long tw = w / plan->columns, th = h / plan->rows;
    const long long x0 = -std::llround(RoundHalfUp(info.scaledOffsetXMm * k * sx));
    const long long ybase = std::llround(RoundHalfUp(sheetHeightMm * k * sy)) -
                            std::llround(RoundHalfUp(info.scaledOffsetYMm * k * sy));
    printer.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int i = 0; i < plan->columns; ++i) {
        for (int j = 0; j < plan->rows; ++j) {
            const std::unique_ptr<DrawingSurface> tile = RenderTile(run, i, j);
            if (tile == nullptr || Cancelled(doc))
                return TOutputResult::Cancelled;
            const long long x = x0 + i * tw, y = ybase - (j + 1) * th;
            if (tw > 0 && th > 0)
                printer.drawImage(QRect(int(x), int(y), int(tw), int(th)), tile->Image());
        }
    }
    range.Completed();
    return TOutputResult::Done;
}

TOutputResult PrintPage(TPageData& doc, const TPageOutputSettings& settings, PrinterPageInfo& info,
                        TOutputProgress* progress)
{
    if (!HasLayers(doc))
        return TOutputResult::Done;
    if (!SheetUsable(info)) {
        Say(u8"プリンターの用紙を読み取れませんでした。");
        return TOutputResult::Failed;
    }
    TPageOutputSettings s = settings;
    s.zoom = EffectiveZoom(s.zoom);
    const TABox area = PrintArea(s.originX, s.originY, s.zoom, info);
    if (!PlanTiles(area, s.dpi, s.tileLimit) || !Addressable(info.scaledPaperHeightMm * (info.dpiY / 25.4) * 2)) {
        RefuseValues();
        return TOutputResult::Failed;
    }
    PrinterService& service = CurrentPrinter();
    QPainter* painter = service.BeginDoc(ExtractFileName(doc.FileName));
    if (painter == nullptr) {
        Say(u8"印刷を開始できませんでした。");
        return TOutputResult::Failed;
    }
    doc.CancelRequested = 0;
    TOutputResult result = TOutputResult::Failed;
    try {
        result = RenderPageTiles(doc, s, area, info.scaledPaperHeightMm, info.scaledPaperWidthMm, info, progress,
                                 *painter);
    } catch (const std::exception&) {
        service.Abort();
        Say(u8"印刷中にエラーが発生しました。");
        return TOutputResult::Failed;
    }
    if (result != TOutputResult::Done) {
        service.Abort();
        return result;
    }
    if (!service.EndDoc()) {
        Say(u8"印刷に失敗しました。");
        return TOutputResult::Failed;
    }
    return TOutputResult::Done;
}

// -------------------------------------------------------------- BMP export

namespace {

// The join: the tile files copied, stretched by the zoom, into the picture,
// band by band from its bottom row up, and the bands appended to the file
// as the bottom-up BMP keeps its rows.
TOutputResult JoinTiles(TPageData& doc, const AnsiString& fileName, QSize picture, const TTilePlan& plan,
                        TileFiles& files, int tileCount, double k, double zoom, double sheetHeightMm,
                        const PrinterPageInfo& info, TOutputProgress* progress)
{
    SafeSaveStream out(fileName);
    const std::string head = BmpHeader(picture.width(), picture.height());
    if (!out.IsOpen() || head.empty() || !out.Write(head)) {
        Say(kJoinFailed);
        return TOutputResult::Failed;
    }
    const int width = picture.width(), height = picture.height();
    const long long wAll = std::llround(RoundHalfUp(plan.tileWidth * plan.columns * zoom));
    const long long hAll = std::llround(RoundHalfUp(plan.tileHeight * plan.rows * zoom));
    const long long tw = wAll / plan.columns, th = hAll / plan.rows;
    const long long x0 = -std::llround(RoundHalfUp(info.scaledOffsetXMm * k));
    const long long ybase =
        std::llround(RoundHalfUp(sheetHeightMm * k)) - std::llround(RoundHalfUp(info.scaledOffsetYMm * k));

    // The band in hand: the picture's rows [top, bottom) of one tile row
    // (or of white paper between the tiles and the picture's edges).
    const long long bandRows = std::clamp<long long>(th, 1, std::max(1, height));
    DrawingSurface band(width, int(std::min<long long>(bandRows, height)));
    if (band.Width() != width) {
        Say(kJoinFailed);
        return TOutputResult::Failed;
    }
    std::string buffer;
    auto writeWhite = [&](long long rows) {
        while (rows > 0) {
            const int n = int(std::min<long long>(rows, band.Height()));
            band.FillRect(0, 0, width, band.Height(), clWhite);
            if (!WriteRowsBottomUp(out, band, n, buffer))
                return false;
            rows -= n;
        }
        return true;
    };
    long long written = 0;  // rows from the picture's bottom
    const long long tilesBottom = ybase;
    // White below the tiles.
    if (!writeWhite(std::clamp<long long>(height - tilesBottom, 0, height))) {
        Say(kJoinFailed);
        return TOutputResult::Failed;
    }
    written = std::clamp<long long>(height - tilesBottom, 0, height);
    for (int j = 0; j < plan.rows && tileCount > 0; ++j) {
        const long long top = ybase - (j + 1) * th, bottom = ybase - j * th;
        const long long rowTop = std::max<long long>(top, 0), rowBottom = std::min<long long>(bottom, height);
        const bool visible = rowTop < rowBottom;
        if (visible)
            band.FillRect(0, 0, width, band.Height(), clWhite);
        for (int i = 0; i < plan.columns; ++i) {
            if (Cancelled(doc))
                return TOutputResult::Cancelled;
            const int n = i * plan.rows + j;
            if (visible) {
                std::string bytes;
                QImage tile;
                if (ReadWholeFile(files.Name(n), bytes))
                    tile = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP");
                if (tile.isNull()) {
                    Say(kJoinFailed);
                    return TOutputResult::Failed;
                }
                const long long x = x0 + i * tw;
                band.CopyFrom(tile, 0, 0, tile.width(), tile.height(), int(x), int(top - rowTop), int(tw), int(th));
            }
            files.Delete(n);
        }
        if (visible) {
            // Rows rowTop..rowBottom - 1 of the picture are the band's first
            // rowBottom - rowTop rows.
            const int n = int(rowBottom - rowTop);
            if (n > band.Height()) {
                Say(kJoinFailed);
                return TOutputResult::Failed;
            }
            if (!WriteRowsBottomUp(out, band, n, buffer)) {
                Say(kJoinFailed);
                return TOutputResult::Failed;
            }
            written += n;
        }
        if (progress != nullptr)
            progress->LetMessagesRun();
    }
    if (!writeWhite(height - written) || !out.Commit()) {
        Say(kJoinFailed);
        return TOutputResult::Failed;
    }
    return TOutputResult::Done;
}

}  // namespace

TOutputResult ExportPageBitmap(TPageData& doc, const AnsiString& fileName, QSize picture,
                               const TPageOutputSettings& settings, PrinterPageInfo& info,
                               TOutputProgress* progress)
{
    if (picture.width() < 1 || picture.height() < 1 || !SheetUsable(info)) {
        Say(u8"プリンターの用紙を読み取れませんでした。");
        return TOutputResult::Failed;
    }
    TPageOutputSettings s = settings;
    s.zoom = EffectiveZoom(s.zoom);
    s.tileLimit = 1024;
    const TABox area = PrintArea(s.originX, s.originY, s.zoom, info);
    const std::optional<TTilePlan> plan = PlanTiles(area, s.dpi, s.tileLimit);
    const double k = s.dpi / 25.4;
    if (!plan || !Addressable(plan->tileWidth * plan->columns * s.zoom) ||
        !Addressable(plan->tileHeight * plan->rows * s.zoom) || !Addressable(info.scaledPaperHeightMm * k)) {
        RefuseValues();
        return TOutputResult::Failed;
    }
    const AnsiString folder = TileFolder();
    if (!QDir().mkpath(QString::fromStdString(FileSystemPath(folder))) || !DirectoryExists(folder)) {
        ShowMessage(folder + Text(u8"フォルダーの作成に失敗しました"));
        return TOutputResult::Failed;
    }
    doc.CancelRequested = 0;
    TileFiles files;
    int tileCount = 0;
    try {
        if (HasLayers(doc)) {
            ProgressRange range(progress, (long long)doc.Page->GetCount() * plan->columns * plan->rows);
            TDPrnCanvas2d canvas(int(std::trunc(doc.Page->width)), int(std::trunc(doc.Page->height)),
                                 doc.Palette.get(), &info);
            ApplyFlags(canvas, s);
            TileRun run{doc, s, area, k, *plan, info.scaledPaperHeightMm, progress, canvas};
            for (int i = 0; i < plan->columns; ++i) {
                for (int j = 0; j < plan->rows; ++j) {
                    const std::unique_ptr<DrawingSurface> tile = RenderTile(run, i, j);
                    if (tile == nullptr || Cancelled(doc))
                        return TOutputResult::Cancelled;
                    const AnsiString name = TileFileName(i * plan->rows + j);
                    files.Add(name);
                    ++tileCount;
                    if (!SaveTileFile(name, *tile)) {
                        Say(kJoinFailed);
                        return TOutputResult::Failed;
                    }
                }
            }
            range.Completed();
        }
        if (progress != nullptr)
            progress->BeginSaving();
        return JoinTiles(doc, fileName, picture, *plan, files, tileCount, k, s.zoom, info.scaledPaperHeightMm, info,
                         progress);
    } catch (const std::exception&) {
        Say(u8"ファイル作成中にエラーが発生しました");
        return TOutputResult::Failed;
    }
}

// --------------------------------------------------------- metafile export

TOutputResult ExportPageMetafile(TPageData& doc, EmfRecorder& target, QSize picture,
                                 const TPageOutputSettings& settings, PrinterPageInfo& info,
                                 TOutputProgress* progress)
{
    if (picture.width() < 1 || picture.height() < 1 || !SheetUsable(info)) {
        Say(u8"プリンターの用紙を読み取れませんでした。");
        return TOutputResult::Failed;
    }
    TPageOutputSettings s = settings;
    s.zoom = EffectiveZoom(s.zoom);
    const TABox area = PrintArea(s.originX, s.originY, s.zoom, info);
    const double k = s.dpi / 25.4;
    const double sheetW = info.scaledPaperWidthMm * k, sheetH = info.scaledPaperHeightMm * k;
    if (!PlanTiles(area, s.dpi, INT32_MAX) || !Addressable(s.originX * k * s.zoom) ||
        !Addressable(s.originY * k * s.zoom) || !Addressable(sheetW * s.zoom) || !Addressable(sheetH * s.zoom) ||
        Round(sheetW * s.zoom) < 1 || Round(sheetH * s.zoom) < 1) {
        RefuseValues();
        return TOutputResult::Failed;
    }
    if (!HasLayers(doc))
        return TOutputResult::Done;
    doc.CancelRequested = 0;
    try {
        ProgressRange range(progress, doc.Page->GetCount());
        const int frameW = int(std::llround(picture.width() / double(s.dpi) * 2540.0));
        const int frameH = int(std::llround(picture.height() / double(s.dpi) * 2540.0));
        TDMetaCanvas2d canvas(frameW, frameH, doc.Palette.get(), &info);
        ApplyFlags(canvas, s);
        // World mm are page pixels at k; the mapping enlarges them by the
        // zoom, as the tiles are stretched on paper, so that the metafile
        // shows what paper shows (logical pen widths and fonts with it).
        target.SetMapMode(MapMode::Anisotropic);
        target.SetWindowExt(Round(sheetW), Round(sheetH));
        target.SetViewportExt(Round(sheetW * s.zoom), -Round(sheetH * s.zoom));
        target.SetWindowOrg(0, 0);
        target.SetViewportOrg(Round(-s.originX * k * s.zoom), picture.height() + Round(s.originY * k * s.zoom));
        const int ax = Round(area.x1 * k), ay = Round(area.y1 * k);
        canvas.TileRect = QRect(ax, ay, Round(area.x2 * k) - ax, Round(area.y2 * k) - ay);
        canvas.AreaRect = canvas.TileRect;
        canvas.TileWorldX1 = area.x1;
        canvas.TileWorldY1 = area.y1;
        canvas.TileWorldX2 = area.x2;
        canvas.TileWorldY2 = area.y2;
        canvas.Target = &target;
        // No picture below translucent fills: the composers blend them over
        // the white paper wherever they lie, so the metafile needs no bitmap
        // of the area's size.
        canvas.TileBitmap = nullptr;
        BindDocument(canvas, doc, k);
        target.SetBrush(SurfaceBrush{clWhite, BrushStyle::Solid});
        SurfacePen pen;
        pen.color = clBlack;
        pen.style = PenStyle::Solid;
        target.SetPen(pen);
        const bool done = DrawLayers(doc, progress, [&](TGLayar& layer) {
            canvas.LayerScale = layer.scale;
            layer.DrawToMetafile(&canvas, doc.Reference.get(), 0);
        });
        canvas.Target = nullptr;
        if (!done || Cancelled(doc))
            return TOutputResult::Cancelled;
        range.Completed();
        return TOutputResult::Done;
    } catch (const std::exception&) {
        Say(u8"ファイル作成中にエラーが発生しました");
        return TOutputResult::Failed;
    }
}

// ------------------------------------------------------------ shell names

bool ResolveShellPath(const AnsiString& name, AnsiString& path)
{
    if (name.empty())
        return false;
    const QString text = Cp932ToQString(name);
    if (!text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive) && text.contains(QStringLiteral("://")))
        return false;
    if (text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
            return false;
        path = FromFileSystemPath(url.toLocalFile().toStdString());
        return true;
    }
    path = name;
    return true;
}
