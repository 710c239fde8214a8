// The page output: the tile grid, where a world point lands on the printer,
// in the BMP picture and in the metafile, cancelling, the temporary tile
// files, and values or printers that give nothing to output.

#include "document/pageoutput.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "output/pagemetrics.h"
#include "platform/emf.h"
#include "platform/emfreader.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "../common/file_size_limit.h"
#include "../common/save_faults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

TABox Area(double x1, double y1, double x2, double y2)
{
    TABox a;
    a.x1 = x1;
    a.y1 = y1;
    a.x2 = x2;
    a.y2 = y2;
    return a;
}

TEST(PlanTilesTest, GridsOfTheSheets)
{
    const double mmFor4096At300 = 4096 / (300 / 25.4);
    struct Case {
        const char* what;
        TABox area;
        int dpi, limit;
        TTilePlan plan;
    } cases[] = {
        {"A4 portrait at 300 dpi", Area(0, 0, 210, 297), 300, 4096, {2480, 3508, 1, 1, 2480.3149, 3507.8740, 2480, 3507}},
        {"the same on small memory", Area(0, 0, 210, 297), 300, 1024, {2480, 3508, 3, 4, 826.77, 876.97, 826, 876}},
        {"A3 portrait at 600 dpi", Area(0, 0, 297, 420), 600, 4096, {7016, 9921, 2, 3, 3507.87, 3307.08, 3507, 3307}},
        {"4096 pixels wide", Area(5, 5, 5 + mmFor4096At300, 15), 300, 4096, {4096, 118, 2, 1, 2048, 118.11, 2048, 118}},
        {"under 1 mm wide", Area(0, 0, 0.5, 10), 300, 4096, {6, 118, 1, 1, 5.9, 118.11, 1, 118}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TTilePlan> plan = PlanTiles(c.area, c.dpi, c.limit);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->width, c.plan.width);
        EXPECT_EQ(plan->height, c.plan.height);
        EXPECT_EQ(plan->columns, c.plan.columns);
        EXPECT_EQ(plan->rows, c.plan.rows);
        EXPECT_NEAR(plan->tileWidth, c.plan.tileWidth, 0.01);
        EXPECT_NEAR(plan->tileHeight, c.plan.tileHeight, 0.01);
        EXPECT_EQ(plan->tilePixelsX, c.plan.tilePixelsX);
        EXPECT_EQ(plan->tilePixelsY, c.plan.tilePixelsY);
    }
}

TEST(PlanTilesTest, RefusesAreasNoOutputCanAddress)
{
    PrinterPageInfo info;
    info.scaledPaperWidthMm = 210;
    info.scaledPaperHeightMm = 297;
    EXPECT_FALSE(PlanTiles(PrintArea(0, 0, 1e-9, info), 300, 4096));
    EXPECT_FALSE(PlanTiles(PrintArea(1e12, 0, 1, info), 300, 4096));
    EXPECT_FALSE(PlanTiles(PrintArea(0, -1e12, 1, info), 300, 4096));
    EXPECT_FALSE(PlanTiles(Area(0, 0, NAN, 10), 300, 4096));
    EXPECT_TRUE(PlanTiles(PrintArea(-500, 300, 0.1, info), 300, 4096));
}

TEST(ResolveShellPathTest, NamesAndFileUrls)
{
    const struct {
        const char* name;
        bool ok;
        const char* path;
    } cases[] = {{"/data/plan.vp3", true, "/data/plan.vp3"},
                 {"file:///data/my%20plan.vp3", true, "/data/my plan.vp3"},
                 {"http://example.com/plan.vp3", false, ""},
                 {"", false, ""}};
    for (const auto& c : cases) {
        AnsiString path;
        EXPECT_EQ(ResolveShellPath(c.name, path), c.ok) << c.name;
        if (c.ok)
            EXPECT_EQ(path, AnsiString(c.path)) << c.name;
    }
}

// A page of one layer with a cross of two 10 mm lines about a point, and a
// printer of known metrics: A4 portrait at 600 dpi, the printable area 100
// pixels from the left and 120 from the top.
class PageOutputTest : public ::testing::Test {
protected:
    static constexpr double kCrossX = 60.0, kCrossY = 80.0;

    void SetUp() override
    {
        doc_.FileName = "/data/plan.vp3";
        TGLayar* layer = doc_.CreateLayer(0, "0", true, true, true, true, true, 1.0);
        ASSERT_NE(layer, nullptr);
        doc_.Page->writeLayer = 0;
        AddLine(kCrossX - 5, kCrossY, kCrossX + 5, kCrossY);
        AddLine(kCrossX, kCrossY - 5, kCrossX, kCrossY + 5);
        GetPrinterPageInfo(&info_);
    }
    void AddLine(double x1, double y1, double x2, double y2)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->penWidth = 0.5;
        line->penColor = 0;
        doc_.Layers[0]->AddChild(line);
    }
    // The first page of the last job as the printer's picture of its
    // printable area.
    QImage PrintedPage() const
    {
        QImage image(info_.printableWidthPx, info_.printableHeightPx, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (printer_.Pages().empty())
            return image;
        QPainter p(&image);
        p.drawPicture(0, 0, printer_.Pages().front());
        return image;
    }
    static bool DarkNear(const QImage& image, QPoint at, int reach)
    {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (image.rect().contains(p) && qGray(image.pixel(p)) < 128)
                    return true;
            }
        return false;
    }
    // Ink of the cross's centre and none 3 mm beside it, on both arms.
    void ExpectCrossAt(const QImage& image, QPointF at, double pixelsPerMm, int reach) const
    {
        const QPoint centre = at.toPoint();
        EXPECT_TRUE(DarkNear(image, centre, reach)) << centre.x() << "," << centre.y();
        const int off = int(std::lround(3 * pixelsPerMm));
        EXPECT_FALSE(DarkNear(image, centre + QPoint(off, off), reach)) << "ink beside the cross";
        EXPECT_TRUE(DarkNear(image, centre + QPoint(off, 0), reach));
        EXPECT_TRUE(DarkNear(image, centre + QPoint(0, -off), reach));
    }

    TPageData doc_;
    FixedPrinterService printer_;
    ScopedPrinterService installedPrinter_{printer_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    PrinterPageInfo info_;
    QTemporaryDir temp_;
};

TEST_F(PageOutputTest, WorldPointsLandWhereTheZoomPutsThemOnPaper)
{
    for (const double zoom : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        TPageOutputSettings s;
        s.dpi = 300;
        s.zoom = zoom;
        s.originX = 10;
        s.originY = 20;
        ASSERT_EQ(PrintPage(doc_, s, info_, nullptr), TOutputResult::Done);
        ASSERT_EQ(printer_.Pages().size(), 1u);
        EXPECT_EQ(printer_.Title(), AnsiString("plan.vp3"));
        // (x - x1) zoom mm from the paper's left edge, (y - y1) zoom mm
        // above its bottom edge; the printer's pixels start at the
        // printable area's corner.
        const double k = 600 / 25.4;
        const QPointF at((kCrossX - s.originX) * zoom * k - info_.offsetXPx,
                         info_.paperHeightPx - (kCrossY - s.originY) * zoom * k - info_.offsetYPx);
        ExpectCrossAt(PrintedPage(), at, k * zoom, 2);
    }
}

TEST_F(PageOutputTest, PageWithoutLayersStartsNoJob)
{
    TPageData empty;
    EXPECT_EQ(PrintPage(empty, TPageOutputSettings{}, info_, nullptr), TOutputResult::Done);
    EXPECT_EQ(printer_.JobCount(), 0);
}

// Cancels at the first poll after the first layer was drawn: in the second
// tile.
class CancelAfterFirstStep : public TOutputProgress {
public:
    explicit CancelAfterFirstStep(TPageData& doc) : doc_(doc) {}
    void StepIt() override { ++steps; }
    void LetMessagesRun() override
    {
        ++polls;
        if (steps == 1)
            doc_.CancelRequested = 1;
    }
    int steps = 0;
    int polls = 0;

private:
    TPageData& doc_;
};

TEST_F(PageOutputTest, CancelInTheSecondTileAbortsTheJobAndDrawsNothingMore)
{
    TPageOutputSettings s;
    s.dpi = 300;
    s.tileLimit = 1024;  // 3 x 4 tiles
    CancelAfterFirstStep progress(doc_);
    EXPECT_EQ(PrintPage(doc_, s, info_, &progress), TOutputResult::Cancelled);
    EXPECT_EQ(printer_.State(), FixedPrinterService::JobState::Aborted);
    EXPECT_TRUE(printer_.Pages().empty());
    EXPECT_EQ(progress.steps, 1);
    EXPECT_EQ(progress.polls, 2);
}

TEST_F(PageOutputTest, ValuesNoOutputCanAddressAreRefusedWithAMessage)
{
    const AnsiString bmp = FromFileSystemPath(temp_.filePath("x.bmp").toStdString());
    const std::optional<QSize> picture = OutputPictureSize(200, info_);
    ASSERT_TRUE(picture);
    struct {
        double zoom, originX;
    } cases[] = {{1e-9, 0}, {1, 1e12}};
    for (const auto& c : cases) {
        TPageOutputSettings s;
        s.zoom = c.zoom;
        s.originX = c.originX;
        const std::size_t before = prompter_.History().size();
        EXPECT_EQ(PrintPage(doc_, s, info_, nullptr), TOutputResult::Failed);
        EXPECT_EQ(ExportPageBitmap(doc_, bmp, *picture, s, info_, nullptr), TOutputResult::Failed);
        EmfRecorder metafile(EmfDevice::AtResolution(picture->width(), picture->height(), 200));
        EXPECT_EQ(ExportPageMetafile(doc_, metafile, *picture, s, info_, nullptr), TOutputResult::Failed);
        EXPECT_EQ(prompter_.History().size(), before + 3);
        EXPECT_EQ(metafile.RecordCount(), 1u);
    }
    EXPECT_EQ(printer_.JobCount(), 0);
    EXPECT_FALSE(FileExists(bmp));
}

TEST_F(PageOutputTest, PrinterWithoutASheetTakesTheFailurePath)
{
    for (const PrinterMetrics& m : {PrinterMetrics{}, [] {
                                        PrinterMetrics z = FixedPrinterService::A4At600Dpi();
                                        z.dpiX = z.dpiY = 0;
                                        return z;
                                    }()}) {
        printer_.SetMetrics(m);
        GetPrinterPageInfo(&info_);
        EXPECT_EQ(PrintPage(doc_, TPageOutputSettings{}, info_, nullptr), TOutputResult::Failed);
        EXPECT_FALSE(OutputPictureSize(200, info_));
        const AnsiString bmp = FromFileSystemPath(temp_.filePath("x.bmp").toStdString());
        EXPECT_EQ(ExportPageBitmap(doc_, bmp, QSize(10, 10), TPageOutputSettings{}, info_, nullptr),
                  TOutputResult::Failed);
        EXPECT_FALSE(FileExists(bmp));
    }
    EXPECT_EQ(printer_.JobCount(), 0);
    EXPECT_FALSE(prompter_.History().empty());
}

// The tile files there when the join begins.
class TileFileWatch : public TOutputProgress {
public:
    void BeginSaving() override
    {
        for (int n = 0; n < 12; ++n)
            if (FileExists(TileFileName(n)))
                seen.push_back(n);
    }
    std::vector<int> seen;
};

std::vector<AnsiString> FilesIn(const AnsiString& folder)
{
    std::vector<AnsiString> names;
    for (const QString& name : QDir(QString::fromStdString(FileSystemPath(folder))).entryList(QDir::Files))
        names.push_back(AnsiString(name.toStdString()));
    return names;
}

TEST_F(PageOutputTest, BitmapOfA4At200DpiJoinsSixTileFilesAndLeavesNone)
{
    const AnsiString bmp = FromFileSystemPath(temp_.filePath("plan.bmp").toStdString());
    const std::optional<QSize> picture = OutputPictureSize(200, info_);
    ASSERT_TRUE(picture);
    TPageOutputSettings s;
    s.dpi = 200;
    s.originX = 10 - info_.offsetXMm;
    s.originY = 20 - info_.bottomMarginMm;
    TileFileWatch watch;
    ASSERT_EQ(ExportPageBitmap(doc_, bmp, *picture, s, info_, &watch), TOutputResult::Done);
    EXPECT_EQ(watch.seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(FilesIn(TileFolder()).empty());
    QImage image(QString::fromStdString(FileSystemPath(bmp)), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), *picture);
    // The user's origin on the printable area's lower left corner.
    const double k = 200 / 25.4;
    ExpectCrossAt(image, QPointF((kCrossX - 10) * k, picture->height() - (kCrossY - 20) * k), k, 2);
}

// The picture states the resolution it is made at, so that other programs
// show and print it at the drawing's size: round(dpi / 0.0254) pixels a
// metre both ways.
TEST_F(PageOutputTest, BitmapStatesTheResolutionItIsMadeAt)
{
    const struct {
        int dpi, pixelsPerMetre;
    } cases[] = {{200, 7874}, {300, 11811}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const AnsiString bmp = FromFileSystemPath(temp_.filePath("plan.bmp").toStdString());
        const std::optional<QSize> picture = OutputPictureSize(c.dpi, info_);
        ASSERT_TRUE(picture);
        TPageOutputSettings s;
        s.dpi = c.dpi;
        ASSERT_EQ(ExportPageBitmap(doc_, bmp, *picture, s, info_, nullptr), TOutputResult::Done);
        const QImage image(QString::fromStdString(FileSystemPath(bmp)), "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.dotsPerMeterX(), c.pixelsPerMetre);
        EXPECT_EQ(image.dotsPerMeterY(), c.pixelsPerMetre);
    }
}

// A file that cannot be made where the user asked for it (a folder that is
// not there, a file where its folder should be, a folder of the system
// that takes no files, whoever runs the program) is named as not written:
// the disk is not said to be full.
TEST_F(PageOutputTest, BitmapThatCannotBeWrittenThereNamesTheFile)
{
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString());
    ASSERT_TRUE(SafeSaveFile(folder + "/notes.txt", "a file"));
    const QSize picture = *OutputPictureSize(200, info_);
    for (const AnsiString& bmp :
         {folder + "/missing/plan.bmp", folder + "/notes.txt/plan.bmp", AnsiString("/proc/plan.bmp")}) {
        SCOPED_TRACE(bmp.c_str());
        TPageOutputSettings s;
        s.dpi = 200;
        const std::size_t before = prompter_.History().size();
        EXPECT_EQ(ExportPageBitmap(doc_, bmp, picture, s, info_, nullptr), TOutputResult::Failed);
        ASSERT_EQ(prompter_.History().size(), before + 1);
        EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"[ ") + bmp + Sjis(u8" ]\nに保存できませんでした。"));
        EXPECT_FALSE(FileExists(bmp));
        EXPECT_TRUE(FilesIn(TileFolder()).empty());
    }
}

// A file that was made and then could not be written says why: the disk
// may be full only when the disk or the quota is; any other failure names
// the file that was not written, be it the picture or one of its tiles.
// The old picture stays, and no tile file is left.
TEST_F(PageOutputTest, BitmapThatCannotBeWrittenSaysTheCause)
{
    const AnsiString bmp = FromFileSystemPath(temp_.filePath("plan.bmp").toStdString());
    ASSERT_TRUE(SafeSaveFile(bmp, "older"));
    const QSize picture = *OutputPictureSize(200, info_);
    const AnsiString diskFull = Sjis(u8"ファイル作成を失敗しました\nディスク容量が足りない可能性があります。");
    const auto notSaved = [](const AnsiString& name) { return Sjis(u8"[ ") + name + Sjis(u8" ]\nに保存できませんでした。"); };
    struct Case {
        const char* what;
        const char* failing;  // a part of the names of the files whose saves fail
        int error;
        AnsiString said;
    };
    const Case cases[] = {
        {"the picture, the disk full", "/plan.bmp", ENOSPC, diskFull},
        {"the picture, the quota spent", "/plan.bmp", EDQUOT, diskFull},
        {"the picture, the device failing", "/plan.bmp", EIO, notSaved(bmp)},
        {"the picture, the write refused", "/plan.bmp", EACCES, notSaved(bmp)},
        {"a tile, the disk full", "PrtSv", ENOSPC, diskFull},
        {"a tile, the device failing", "PrtSv", EIO, notSaved(TileFileName(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFault fault(c.error, c.failing);
        TPageOutputSettings s;
        s.dpi = 200;
        const std::size_t before = prompter_.History().size();
        EXPECT_EQ(ExportPageBitmap(doc_, bmp, picture, s, info_, nullptr), TOutputResult::Failed);
        EXPECT_GT(fault.Failed(), 0);
        ASSERT_EQ(prompter_.History().size(), before + 1);
        EXPECT_EQ(prompter_.Texts().back(), c.said);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(bmp, bytes));
        EXPECT_EQ(bytes, "older");
        EXPECT_TRUE(FilesIn(TileFolder()).empty());
    }
}

// The BMP files of a drawing with lines across every tile's seams, at
// zooms that stretch the tiles both ways, against the bytes that joining
// whole decoded tiles into the picture in memory wrote: the join may
// change how it holds the tiles and the rows, never what it writes.
TEST_F(PageOutputTest, BitmapBytesStayThoseOfTheWholeTileJoin)
{
    AddLine(5, 5, 205, 292);
    AddLine(5, 292, 205, 5);
    for (double y = 7; y < 297; y += 37)
        AddLine(2, y, 208, y + 3);
    for (double x = 4; x < 210; x += 29)
        AddLine(x, 1, x - 2, 296);
    for (int n = 0; n < doc_.Layers[0]->GetCount(); ++n)
        if (auto* line = dynamic_cast<TSen*>(doc_.Layers[0]->GetChild(n))) {
            line->penColor = int(n % 5);
            line->penWidth = 0.1 + 0.2 * double(n % 4);
        }
    const struct {
        int dpi;
        double zoom, originX, originY;
        bool colour;
        const char* sha1;
    } cases[] = {
        {150, 1.0, 10 - info_.offsetXMm, 20 - info_.bottomMarginMm, true, "b9ffbbde8b0d4982cf098c0c00490c79b7894281"},
        {100, 2.0, 30, 40, true, "6536f052cb294e172ff1681322744b866cf0618e"},
        {100, 0.5, -20, -30, true, "792c5bcee3b77e02415dd66885b102fe6e0af69f"},
        {200, 0.7, 0, 0, false, "6c2b2b868d240087f5b864d5c4afe38a3acba6eb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, zoom " << c.zoom);
        const AnsiString bmp = FromFileSystemPath(temp_.filePath("seams.bmp").toStdString());
        const std::optional<QSize> picture = OutputPictureSize(c.dpi, info_);
        ASSERT_TRUE(picture);
        TPageOutputSettings s;
        s.dpi = c.dpi;
        s.zoom = c.zoom;
        s.originX = c.originX;
        s.originY = c.originY;
        s.colour = c.colour;
        ASSERT_EQ(ExportPageBitmap(doc_, bmp, *picture, s, info_, nullptr), TOutputResult::Done);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(bmp, bytes));
        EXPECT_EQ(QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                           QCryptographicHash::Sha1)
                      .toHex()
                      .toStdString(),
                  c.sha1);
    }
}

// Puts other bytes in a tile file when the join begins.
class TileFileDamage : public TOutputProgress {
public:
    TileFileDamage(AnsiString name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
    void BeginSaving() override
    {
        std::string kept;
        ASSERT_TRUE(ReadWholeFile(name_, kept));
        ASSERT_TRUE(SafeSaveFile(name_, bytes_.empty() ? kept.substr(0, kept.size() - 1) : bytes_));
    }

private:
    AnsiString name_;
    std::string bytes_;
};

TEST_F(PageOutputTest, CancelledOrFailedBitmapWritesNothingAndLeavesNoTileFile)
{
    const AnsiString bmp = FromFileSystemPath(temp_.filePath("plan.bmp").toStdString());
    ASSERT_TRUE(SafeSaveFile(bmp, "older"));
    const QSize picture = *OutputPictureSize(200, info_);
    {
        CancelAfterFirstStep cancel(doc_);
        TPageOutputSettings s;
        s.dpi = 200;
        EXPECT_EQ(ExportPageBitmap(doc_, bmp, picture, s, info_, &cancel), TOutputResult::Cancelled);
    }
    {
        // A disk that fills up while the picture is joined.
        FileSizeLimit full(200000);
        TPageOutputSettings s;
        s.dpi = 200;
        EXPECT_EQ(ExportPageBitmap(doc_, bmp, picture, s, info_, nullptr), TOutputResult::Failed);
        EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"ファイル作成を失敗しました\nディスク容量が足りない可能性があります。"));
    }
    for (const std::string& damage : {std::string(), std::string("BM"), std::string(4000, 'x')}) {
        // A tile file cut short or overwritten before the join reads it.
        TileFileDamage damaged(TileFileName(3), damage);
        TPageOutputSettings s;
        s.dpi = 200;
        EXPECT_EQ(ExportPageBitmap(doc_, bmp, picture, s, info_, &damaged), TOutputResult::Failed);
    }
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"ファイル作成を失敗しました\nディスク容量が足りない可能性があります。"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(bmp, bytes));
    EXPECT_EQ(bytes, "older");
    EXPECT_TRUE(FilesIn(TileFolder()).empty());
}

// The metafile's device point of a logical point, through the mapping its
// records set.
struct EmfMapping {
    QPoint windowExt{1, 1}, viewportExt{1, 1}, windowOrg, viewportOrg;
    QPointF Device(QPoint p) const
    {
        return QPointF((p.x() - windowOrg.x()) * double(viewportExt.x()) / windowExt.x() + viewportOrg.x(),
                       (p.y() - windowOrg.y()) * double(viewportExt.y()) / windowExt.y() + viewportOrg.y());
    }
};

// The device ends of every line the metafile draws (move, line), and the
// widest pen in device pixels.
std::vector<QLineF> MetafileLines(const EmfDocument& doc, double& penWidth)
{
    EmfMapping map;
    std::vector<QLineF> lines;
    QPointF at;
    penWidth = 0;
    for (const EmfRecord& r : doc.records) {
        switch (r.type) {
        case emf::kSetWindowExtEx: map.windowExt = r.points.at(0); break;
        case emf::kSetViewportExtEx: map.viewportExt = r.points.at(0); break;
        case emf::kSetWindowOrgEx: map.windowOrg = r.points.at(0); break;
        case emf::kSetViewportOrgEx: map.viewportOrg = r.points.at(0); break;
        case emf::kMoveToEx: at = map.Device(r.points.at(0)); break;
        case emf::kLineTo: {
            const QPointF to = map.Device(r.points.at(0));
            lines.emplace_back(at, to);
            at = to;
            break;
        }
        case emf::kPolyline:
            for (std::size_t i = 1; i < r.points.size(); ++i)
                lines.emplace_back(map.Device(r.points[i - 1]), map.Device(r.points[i]));
            break;
        case emf::kCreatePen:
            if (r.pen)
                penWidth = std::max(penWidth, r.pen->width * std::fabs(double(map.viewportExt.x()) / map.windowExt.x()));
            break;
        default: break;
        }
    }
    return lines;
}

TEST_F(PageOutputTest, MetafileShowsWhatPaperShowsAtEveryZoom)
{
    const QSize picture = *OutputPictureSize(200, info_);
    const double k = 200 / 25.4;
    double unzoomedPen = 0;
    for (const double zoom : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE(zoom);
        TPageOutputSettings s;
        s.dpi = 200;
        s.zoom = zoom;
        s.originX = 10;
        s.originY = 20;
        EmfRecorder metafile(EmfDevice::AtResolution(picture.width(), picture.height(), 200));
        ASSERT_EQ(ExportPageMetafile(doc_, metafile, picture, s, info_, nullptr), TOutputResult::Done);
        const std::optional<EmfDocument> read = ReadEmf(metafile.Finish());
        ASSERT_TRUE(read);
        double pen = 0;
        const std::vector<QLineF> lines = MetafileLines(*read, pen);
        ASSERT_EQ(lines.size(), 2u);
        // The horizontal arm: 10 mm long at the zoom, its middle (x - x1)
        // zoom from the left and (y - y1) zoom above the bottom.
        const QLineF& arm = lines[0];
        EXPECT_NEAR(arm.length(), 10 * k * zoom, 2);
        const QPointF middle = (arm.p1() + arm.p2()) / 2;
        EXPECT_NEAR(middle.x(), (kCrossX - 10) * k * zoom, 2);
        EXPECT_NEAR(middle.y(), picture.height() - (kCrossY - 20) * k * zoom, 2);
        if (zoom == 1.0)
            unzoomedPen = pen;
        else
            EXPECT_NEAR(pen, unzoomedPen * zoom, 1.01);
    }
}

TEST_F(PageOutputTest, MetafileOfAFarZoomNeedsNoPictureOfTheArea)
{
    // A4 at zoom 0.01: an area of 21 m, 165,000 pixels a side at 200 dpi.
    const QSize picture = *OutputPictureSize(200, info_);
    TPageOutputSettings s;
    s.dpi = 200;
    s.zoom = 0.01;
    EmfRecorder metafile(EmfDevice::AtResolution(picture.width(), picture.height(), 200));
    EXPECT_EQ(ExportPageMetafile(doc_, metafile, picture, s, info_, nullptr), TOutputResult::Done);
    EXPECT_GT(metafile.RecordCount(), 3u);
}

}  // namespace
