#include "document/pageoutput.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/printtiles.h"
#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/deffolder.h"
#include "platform/emf.h"
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/mappedsurface.h"
#include "platform/notsaved.h"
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
#include <fstream>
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

// The layer of a slot that the output draws: none for an empty slot or
// layer.
TGLayar* DrawnLayer(TPageData& doc, int slot)
{
    TGLayar* layer = slot < TPageData::kLayerSlots ? doc.Layers[std::size_t(slot)] : nullptr;
    return layer != nullptr && layer->GetCount() > 0 ? layer : nullptr;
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
        TGLayar* layer = DrawnLayer(doc, slot);
        if (layer == nullptr)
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
    // Which figures each tile prints, listed before the first tile; none
    // where every tile prints every figure.
    std::unique_ptr<TPrintTiles> tiles = nullptr;
};

// Where column i and row j of the tiles lie: the device origin of the
// tile's mapping, and the world span the canvas is told the tile shows.
int ColumnOrigin(const TileRun& run, int i)
{
    return Round(-run.settings.originX * run.k - i * run.plan.tileWidth);
}
int RowOrigin(const TileRun& run, int j)
{
    return Round((j + 1) * run.plan.tileHeight + run.settings.originY * run.k);
}
double ColumnWorld(const TileRun& run, int i)
{
    return run.area.x1 + i * ((run.area.x2 - run.area.x1) / run.plan.columns);
}
double RowWorld(const TileRun& run, int j)
{
    return run.area.y1 + j * ((run.area.y2 - run.area.y1) / run.plan.rows);
}

// The lists of the figures each tile prints: a tile's column and row take
// the world their pixels show and the world the canvas is told they show.
std::unique_ptr<TPrintTiles> ListPrintTiles(const TileRun& run)
{
    // One tile prints every figure anyway.
    if (TPrintTilesSettings::plain || run.plan.columns * run.plan.rows == 1)
        return nullptr;
    const double k = run.k;
    std::vector<TTileArea> columns(std::size_t(run.plan.columns)), rows(std::size_t(run.plan.rows));
    for (int i = 0; i < run.plan.columns; ++i) {
        const double left = -ColumnOrigin(run, i) / k, right = left + run.plan.tilePixelsX / k;
        columns[std::size_t(i)] = {std::min(left, ColumnWorld(run, i)), 0.0,
                                   std::max(right, ColumnWorld(run, i + 1)), 0.0};
    }
    for (int j = 0; j < run.plan.rows; ++j) {
        const double top = RowOrigin(run, j) / k, bottom = top - run.plan.tilePixelsY / k;
        rows[std::size_t(j)] = {0.0, std::min(bottom, RowWorld(run, j)), 0.0, std::max(top, RowWorld(run, j + 1))};
    }
    std::vector<TGLayar*> layers;
    for (int slot = 0; slot < run.doc.Page->GetCount(); ++slot)
        if (TGLayar* layer = DrawnLayer(run.doc, slot); layer != nullptr && layer->show != 0)
            layers.push_back(layer);
    auto tiles = std::make_unique<TPrintTiles>(std::move(columns), std::move(rows), k, layers, run.doc.Reference.get());
    return tiles->Usable() ? std::move(tiles) : nullptr;
}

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
    device.SetViewportOrg(ColumnOrigin(run, i), RowOrigin(run, j));
    if (Cancelled(run.doc))
        return nullptr;
    if (i == 0 && j == 0)
        run.tiles = ListPrintTiles(run);

    TDPrnCanvas2d& canvas = run.canvas;
    const int left = Round(a.x1 * k + i * tw), bottom = Round(a.y1 * k + j * th);
    const int right = Round(a.x1 * k + (i + 1) * tw), top = Round(a.y1 * k + (j + 1) * th);
    canvas.TileRect = QRect(left, bottom, right - left, top - bottom);
    const int ax = Round(a.x1 * k), ay = Round(a.y1 * k);
    canvas.AreaRect = QRect(ax, ay, Round(a.x2 * k) - ax, Round(a.y2 * k) - ay);
    canvas.TileWorldX1 = ColumnWorld(run, i);
    canvas.TileWorldY1 = RowWorld(run, j);
    canvas.TileWorldX2 = ColumnWorld(run, i + 1);
    canvas.TileWorldY2 = RowWorld(run, j + 1);
    canvas.Target = &device;
    canvas.TileBitmap = tile.get();
    BindDocument(canvas, run.doc, k);
    const bool done = DrawLayers(run.doc, run.progress, [&](TGLayar& layer) {
        canvas.LayerScale = layer.scale;
        if (run.tiles != nullptr)
            run.tiles->PrintTile(layer, &canvas, i, j, run.doc.Reference.get(), 0);
        else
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

// The resolution a BMP states, in pixels a metre, of a picture made at dpi
// pixels an inch: what other programs take to show or print it at its size.
std::uint32_t PixelsPerMetre(int dpi) { return std::uint32_t(std::lround(dpi / 0.0254)); }

// The head of a 24-bit bottom-up BMP of the resolution; empty when the file
// would pass the format's 4 GB.
std::string BmpHeader(int width, int height, std::uint32_t pixelsPerMetre)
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
    PutU32(h, 38, pixelsPerMetre);
    PutU32(h, 42, pixelsPerMetre);
    return h;
}

// Rows go to a file in runs of about this many bytes, so that writing a
// band of the picture holds no second copy of it.
constexpr std::size_t kRowRunBytes = 256 * 1024;

// Appends the first count rows of the surface, the last of them first (the
// bottom-up rows of a BMP), each padded to the stride with zeros.
bool WriteRowsBottomUp(SafeSaveStream& out, const DrawingSurface& rows, int count)
{
    if (count <= 0)
        return true;
    const std::size_t stride = std::size_t(BmpStride(rows.Width()));
    const std::size_t used = std::size_t(rows.Width()) * 3;
    const int perRun = int(std::clamp<std::size_t>(kRowRunBytes / stride, 1, std::size_t(count)));
    // The padding stays as zeroed here: each row overwrites only its pixels.
    std::string run(stride * std::size_t(perRun), '\0');
    for (int r = 0; r < count;) {
        const int n = std::min(perRun, count - r);
        for (int i = 0; i < n; ++i)
            std::memcpy(run.data() + std::size_t(i) * stride, rows.ScanLine(count - 1 - (r + i)), used);
        if (!out.Write(std::string_view(run.data(), stride * std::size_t(n))))
            return false;
        r += n;
    }
    return true;
}

// The export's files that could not be made or written are said by the
// cause (ShowSaveFailed): a full disk or quota as such, anything else by
// the file's name. A picture that cannot be made (a tile that reads back
// other than written, a picture too large for the format, no memory for a
// strip of it) says the disk may be full, as a tile's missing bytes most
// likely mean.

// False, and said why, when the tile's file could not be written.
bool SaveTileFile(const AnsiString& path, const DrawingSurface& tile, std::uint32_t pixelsPerMetre)
{
    const std::string head = BmpHeader(tile.Width(), tile.Height(), pixelsPerMetre);
    if (head.empty()) {
        ShowDiskFull();
        return false;
    }
    SafeSaveStream out(path, TSaveDurability::Scratch);
    if (!out.IsOpen() || !out.Write(head) || !WriteRowsBottomUp(out, tile, tile.Height()) || !out.Commit()) {
        ShowSaveFailed(path, out);
        return false;
    }
    return true;
}

// Rows first .. first + count - 1 (0 at the top) of a tile file as
// SaveTileFile wrote it for a tile of the size, read straight into a
// picture of those rows in the tile's layout: no copy of the file nor of
// the rest of the tile beside it. Null when the file is missing, short, or
// not that tile any more.
QImage ReadTileRows(const AnsiString& path, QSize size, std::uint32_t pixelsPerMetre, int first, int count)
{
    if (first < 0 || count < 1 || first + count > size.height())
        return {};
    std::ifstream in(FileSystemPath(path), std::ios::binary);
    std::string head(kBmpHeaderBytes, '\0');
    if (!in.read(head.data(), kBmpHeaderBytes) || head != BmpHeader(size.width(), size.height(), pixelsPerMetre))
        return {};
    QImage rows(size.width(), count, QImage::Format_BGR888);
    const std::streamsize stride = std::streamsize(BmpStride(size.width()));
    if (rows.isNull() || rows.bytesPerLine() != stride)
        return {};
    // The file keeps the bottom row first: the last wanted row comes first.
    const int last = first + count - 1;
    if (!in.seekg(std::streamoff(kBmpHeaderBytes) + std::streamoff(size.height() - 1 - last) * stride))
        return {};
    for (int r = count - 1; r >= 0; --r)
        if (!in.read(reinterpret_cast<char*>(rows.scanLine(r)), stride))
            return {};
    return rows;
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

TOutputResult DrawPageTiles(TPageData& doc, const TPageOutputSettings& settings, const TABox& area,
                            double sheetHeightMm, PrinterPageInfo& info, TOutputProgress* progress,
                            const TTileVisit& visit)
{
    const std::optional<TTilePlan> plan = PlanTiles(area, settings.dpi, settings.tileLimit);
    if (!plan || doc.Page == nullptr)
        return TOutputResult::Failed;
    const double k = settings.dpi / 25.4;
    ProgressRange range(progress, (long long)doc.Page->GetCount() * plan->columns * plan->rows);
    TDPrnCanvas2d canvas(int(std::trunc(doc.Page->width)), int(std::trunc(doc.Page->height)), doc.Palette.get(), &info);
    ApplyFlags(canvas, settings);
    TileRun run{doc, settings, area, k, *plan, sheetHeightMm, progress, canvas};
    for (int i = 0; i < plan->columns; ++i) {
        for (int j = 0; j < plan->rows; ++j) {
            const std::unique_ptr<DrawingSurface> tile = RenderTile(run, i, j);
            if (tile == nullptr || Cancelled(doc))
                return TOutputResult::Cancelled;
            if (!visit(i, j, *tile))
                return TOutputResult::Failed;
        }
    }
    range.Completed();
    return TOutputResult::Done;
}

TOutputResult RenderPageTiles(TPageData& doc, const TPageOutputSettings& settings, const TABox& area,
                              double sheetHeightMm, double sheetWidthMm, PrinterPageInfo& info,
                              TOutputProgress* progress, QPainter& printer)
{
    (void)sheetWidthMm;
    const std::optional<TTilePlan> plan = PlanTiles(area, settings.dpi, settings.tileLimit);
    if (!plan)
        return TOutputResult::Failed;
    const double k = settings.dpi / 25.4;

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
    return DrawPageTiles(doc, settings, area, sheetHeightMm, info, progress,
                         [&](int i, int j, const DrawingSurface& tile) {
                             const long long x = x0 + i * tw, y = ybase - (j + 1) * th;
                             if (tw > 0 && th > 0)
                                 printer.drawImage(QRect(int(x), int(y), int(tw), int(th)), tile.Image());
                             return true;
                         });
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

// The picture's rows that the join holds at a time: about this many
// bytes, at least one row, at most a tile row's height.
constexpr std::size_t kStripBytes = 4 * 1024 * 1024;

// The join: the tile files copied, stretched by the zoom, into the picture,
// from its bottom row up, and appended to the file as the bottom-up BMP
// keeps its rows. It holds a strip of the picture's rows and, of each tile
// in turn, only the rows that land in the strip, so that a picture of any
// size is joined in a few megabytes.
TOutputResult JoinTiles(TPageData& doc, const AnsiString& fileName, QSize picture, const TTilePlan& plan,
                        TileFiles& files, int tileCount, int dpi, double zoom, double sheetHeightMm,
                        const PrinterPageInfo& info, TOutputProgress* progress)
{
    const double k = dpi / 25.4;
    const std::uint32_t pixelsPerMetre = PixelsPerMetre(dpi);
    const std::string head = BmpHeader(picture.width(), picture.height(), pixelsPerMetre);
    if (head.empty()) {
        ShowDiskFull();
        return TOutputResult::Failed;
    }
    SafeSaveStream out(fileName);
    if (!out.IsOpen() || !out.Write(head)) {
        ShowSaveFailed(fileName, out);
        return TOutputResult::Failed;
    }
    const int width = picture.width(), height = picture.height();
    const long long wAll = std::llround(RoundHalfUp(plan.tileWidth * plan.columns * zoom));
    const long long hAll = std::llround(RoundHalfUp(plan.tileHeight * plan.rows * zoom));
    const long long tw = wAll / plan.columns, th = hAll / plan.rows;
    const long long x0 = -std::llround(RoundHalfUp(info.scaledOffsetXMm * k));
    const long long ybase =
        std::llround(RoundHalfUp(sheetHeightMm * k)) - std::llround(RoundHalfUp(info.scaledOffsetYMm * k));
    const QSize tileSize(plan.tilePixelsX, plan.tilePixelsY);

    // The strip in hand: picture rows [stripTop, stripTop + strip.Height()).
    const long long stripRows = std::clamp<long long>(
        std::min<long long>(th, (long long)(kStripBytes / BmpStride(width))), 1, std::max(1, height));
    DrawingSurface strip(width, int(stripRows));
    if (strip.Width() != width || strip.Height() != stripRows) {
        ShowDiskFull();
        return TOutputResult::Failed;
    }
    auto writeWhite = [&](long long rows) {
        strip.FillRect(0, 0, width, strip.Height(), clWhite);
        while (rows > 0) {
            const int n = int(std::min<long long>(rows, strip.Height()));
            if (!WriteRowsBottomUp(out, strip, n))
                return false;
            rows -= n;
        }
        return true;
    };
    // The tile's target row of the strip's row y (tile rows from the top):
    // the one under the target row's centre, as the copy stretches.
    auto sourceRow = [&](long long y) {
        return int((__int128(2 * y + 1) * plan.tilePixelsY) / (2 * th));
    };
    long long written = 0;  // rows from the picture's bottom
    const long long tilesBottom = ybase;
    // White below the tiles.
    if (!writeWhite(std::clamp<long long>(height - tilesBottom, 0, height))) {
        ShowSaveFailed(fileName, out);
        return TOutputResult::Failed;
    }
    written = std::clamp<long long>(height - tilesBottom, 0, height);
    for (int j = 0; j < plan.rows && tileCount > 0; ++j) {
        const long long top = ybase - (j + 1) * th, bottom = ybase - j * th;
        const long long rowTop = std::max<long long>(top, 0), rowBottom = std::min<long long>(bottom, height);
        // The strips of the tile row from its bottom up; a row of tiles
        // outside the picture has none, its files only go.
        for (long long stripBottom = rowBottom; stripBottom > rowTop;) {
            const long long stripTop = std::max(rowTop, stripBottom - stripRows);
            strip.FillRect(0, 0, width, strip.Height(), clWhite);
            const int firstRow = sourceRow(stripTop - top), lastRow = sourceRow(stripBottom - 1 - top);
            for (int i = 0; i < plan.columns; ++i) {
                if (Cancelled(doc))
                    return TOutputResult::Cancelled;
                const int n = i * plan.rows + j;
                const QImage rows =
                    ReadTileRows(files.Name(n), tileSize, pixelsPerMetre, firstRow, lastRow - firstRow + 1);
                if (rows.isNull()) {
                    ShowDiskFull();
                    return TOutputResult::Failed;
                }
                // The whole tile's stretch, placed so that its rows in hand
                // land on the strip's rows.
                const long long x = x0 + i * tw;
                strip.CopyFrom(rows, 0, -firstRow, tileSize.width(), tileSize.height(), int(x),
                               int(top - stripTop), int(tw), int(th));
            }
            const int n = int(stripBottom - stripTop);
            if (!WriteRowsBottomUp(out, strip, n)) {
                ShowSaveFailed(fileName, out);
                return TOutputResult::Failed;
            }
            written += n;
            stripBottom = stripTop;
        }
        for (int i = 0; i < plan.columns; ++i)
            files.Delete(i * plan.rows + j);
        if (progress != nullptr)
            progress->LetMessagesRun();
    }
    if (!writeWhite(height - written) || !out.Commit()) {
        ShowSaveFailed(fileName, out);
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
            const TOutputResult drawn = DrawPageTiles(
                doc, s, area, info.scaledPaperHeightMm, info, progress, [&](int i, int j, const DrawingSurface& tile) {
                    const AnsiString name = TileFileName(i * plan->rows + j);
                    files.Add(name);
                    ++tileCount;
                    return SaveTileFile(name, tile, PixelsPerMetre(s.dpi));
                });
            if (drawn != TOutputResult::Done)
                return drawn;
        }
        if (progress != nullptr)
            progress->BeginSaving();
        return JoinTiles(doc, fileName, picture, *plan, files, tileCount, s.dpi, s.zoom, info.scaledPaperHeightMm,
                         info, progress);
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
