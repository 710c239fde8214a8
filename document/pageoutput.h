#pragma once
// Page output: the page of one document printed on the current printer
// (platform/printer.h), written as a BMP picture of the printer's printable
// area, or recorded as an enhanced metafile. Every layer is drawn through
// an output canvas: the printer canvas on 24-bit tiles of bounded size
// (only one tile lives at a time), the metafile canvas once into the
// recorder.
//
// World millimetres are page pixels times k = dpi / 25.4. The print area is
// the world rectangle that covers the whole sheet of paper: from the origin
// (x1, y1), scaledPaperWidthMm / zoom wide and scaledPaperHeightMm / zoom
// high. The world point (x, y) lands (x - x1) zoom mm from the paper's left
// edge and (y - y1) zoom mm above its bottom edge; the callers pass an
// origin corrected by the unprintable margins when the user's origin is to
// sit on the printable area's lower left corner.
//
// A run polls the document's cancel flag (TPageData::CancelRequested)
// before every layer of every tile, after letting the caller's window
// messages run, so that a cancel button can set it.

#include "geometry/records.h"
#include "platform/ansistring.h"

#include <QSize>
#include <functional>
#include <optional>

class DrawingSurface;
class EmfRecorder;
class QPainter;
class TPageData;
struct PrinterPageInfo;

// What a run shows of its progress, and where it lets the window's messages
// (the cancel button among them) run. Any member may be left as it is.
class TOutputProgress {
public:
    virtual ~TOutputProgress() = default;
    virtual int Maximum() const { return 100; }
    virtual void SetMaximum(int) {}
    virtual void SetPosition(int) {}
    virtual void StepIt() {}
    virtual void LetMessagesRun() {}
    // A BMP export has drawn its tiles and starts joining them into the
    // file.
    virtual void BeginSaving() {}
};

struct TPageOutputSettings {
    int dpi = 300;
    bool speedPriority = true;
    bool colour = true;      // false: grey
    bool blackLines = false;
    double zoom = 1.0;       // 0 or less (an empty zoom box) prints at 1
    double originX = 0.0;    // x1, world mm
    double originY = 0.0;    // y1
    // The largest tile side of printing; small-memory platforms take 1024.
    // BMP export always takes 1024.
    int tileLimit = 4096;
};

enum class TOutputResult { Done, Cancelled, Failed };

// The tile grid of an area: the area's size in page pixels (W, H), the
// columns and rows of tiles (nx from the left, ny from the bottom), each
// tile's share of the area in page pixels (tw, th) and the tile bitmaps'
// size.
struct TTilePlan {
    int width = 0;
    int height = 0;
    int columns = 1;
    int rows = 1;
    double tileWidth = 0.0;
    double tileHeight = 0.0;
    int tilePixelsX = 1;
    int tilePixelsY = 1;

    bool operator==(const TTilePlan&) const = default;
};

// The grid of the area at the resolution with tiles of at most tileLimit
// pixels a side. None when the area's pixels, its place or the tile count
// pass what the output can address (a zoom near 0, an origin far away).
std::optional<TTilePlan> PlanTiles(const TABox& area, int dpi, int tileLimit);

// The print area of a run: the sheet's world rectangle from the origin at
// the zoom (which must be above 0).
TABox PrintArea(double originX, double originY, double zoom, const PrinterPageInfo& info);

// The picture of the BMP and EMF output: the printable area at the
// resolution, trunc(dpi x mm / 25.4) pixels a side. None when that is
// no picture at all (a printer without a printable area) or too large.
std::optional<QSize> OutputPictureSize(int dpi, const PrinterPageInfo& info);

// The temporary tile files of the BMP export: the settings folder's
// "Temp_", and in it "PrtSv", the tile number and ".bmp".
AnsiString TileFolder();
AnsiString TileFileName(int number);

// Prints the page as one job of the current printer, titled with the
// document's file name without its folder. A page without layers starts no
// job (Done). Cancelled: the job is aborted, nothing more is sent. Failed
// (refused values, a printer without a sheet, a job that cannot start or
// end, a drawing error): a message has said why and the job is aborted.
TOutputResult PrintPage(TPageData& doc, const TPageOutputSettings& settings, PrinterPageInfo& info,
                        TOutputProgress* progress);
// What a run does with each tile as it is drawn (column i from the left, row
// j from the bottom); false stops the run (Failed), the visit having said
// why.
using TTileVisit = std::function<bool(int i, int j, const DrawingSurface& tile)>;
// The tiles of the area at settings.dpi, of at most settings.tileLimit
// pixels a side, drawn one at a time on the printer canvas (each printing
// the figures that reach it, in document order) and handed to visit, each
// freed before the next: Done, Cancelled, or Failed (no tile plan, a visit
// that stopped). Printing and the BMP export draw their tiles so.
TOutputResult DrawPageTiles(TPageData& doc, const TPageOutputSettings& settings, const TABox& area,
                            double sheetHeightMm, PrinterPageInfo& info, TOutputProgress* progress,
                            const TTileVisit& visit);
// The tiles of the area, each drawn and stretched onto the job's page
// (printer pixels from the printable area's corner) and freed before the
// next: Done or Cancelled.
TOutputResult RenderPageTiles(TPageData& doc, const TPageOutputSettings& settings, const TABox& area,
                              double sheetHeightMm, double sheetWidthMm, PrinterPageInfo& info,
                              TOutputProgress* progress, QPainter& printer);

// Writes the page as a 24-bit BMP file of picture's size (the printable
// area at settings.dpi). The tiles are drawn one at a time, each written to
// its temporary file and freed; the files are then joined into the
// picture's file through the safe save, a strip of a few megabytes of the
// picture's rows at a time (of each tile file only the rows that land in
// it), each deleted once its row of tiles is written, so that no more than
// one tile, or one strip and the tile rows for it, are in memory. A tile
// file that is no longer the one written fails the join.
// Done: the file is written. Cancelled or Failed (a message said why):
// nothing is written (an older file of the name stays) and no tile file is
// left.
TOutputResult ExportPageBitmap(TPageData& doc, const AnsiString& fileName, QSize picture,
                               const TPageOutputSettings& settings, PrinterPageInfo& info,
                               TOutputProgress* progress);

// Records the page into the metafile, whose device is picture's size (the
// printable area at settings.dpi): the world point (x, y) lands (x - x1)
// zoom k pixels from its left edge and (y - y1) zoom k pixels above its
// bottom edge, as on paper, pen widths and texts scaled alike. Done,
// Cancelled, or Failed after a message ("ファイル作成中にエラーが発生しました").
TOutputResult ExportPageMetafile(TPageData& doc, EmfRecorder& target, QSize picture,
                                 const TPageOutputSettings& settings, PrinterPageInfo& info,
                                 TOutputProgress* progress);

// A dropped or handed-over name as a file-system path: a "file://" URL's
// path, any other name as it is. False for an empty name or a URL of
// another kind.
bool ResolveShellPath(const AnsiString& name, AnsiString& path);
