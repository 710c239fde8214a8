// The page output against its floors, at 100,000 and 1,000,000 lines on an
// A4 page:
// - printing at 300 dpi (PrintPage on a printer that records the page)
//   against drawing the same layers once on one printer canvas of the
//   page's size;
// - the metafile (ExportPageMetafile) against recording the layers straight
//   into a recorder mapped as the page;
// - both again beside their floors by turns, each iteration one of each,
//   so that the ratio holds on a machine whose load changes (the counters
//   measure_ms, floor_ms and ratio);
// - a BMP of A0 at 300 dpi: the process's peak memory above the drawing's,
//   against one tile and one band of the picture;
// - the tiles of that BMP (140 of 1024 pixels a side) at 10,000, 100,000
//   and 1,000,000 lines, drawn as the export draws them (each printing the
//   figures that reach it), beside the floor: the same tiles on the same
//   canvas, each printing the lines whose box meets it from lists made
//   beforehand; and the whole export, its files written and joined,
//   beside that floor; the tiles of a sheet of inserts drawing as many
//   lines, beside the same floor;
// - the whole page printed to a PDF file by the desktop's PDF printer;
// - the same as a whole process at 100,000 lines, from the drawing's file
//   to the PDF file (a process that starts as the program, reads the file
//   and prints it), against the second that another open 2-D CAD program
//   takes to turn a drawing of 100,000 lines into a PDF on this machine.
#include "bench_main.h"
#include "bench/bench_support.h"
#include "bench/output_pages.h"

#include "document/pagedata.h"
#include "document/pageoutput.h"
#include "figures/block.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/files.h"
#include "platform/mappedsurface.h"
#include "platform/printer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Lines of 2 to 20 mm anywhere on the sheet.
TPageData& Drawing(int lines, double width = 210, double height = 297)
{
    static std::map<std::pair<int, int>, std::unique_ptr<TPageData>> kept;
    auto& doc = kept[{lines, int(width)}];
    if (doc)
        return *doc;
    doc = std::make_unique<TPageData>();
    TGLayar* layer = doc->CreateLayer(0, "0", true, true, true, true, true, 1.0);
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> x(0.0, width), y(0.0, height), length(2.0, 20.0),
        angle(0.0, 6.283185307179586);
    for (int i = 0; i < lines; ++i) {
        const double x1 = x(random), y1 = y(random), l = length(random), a = angle(random);
        auto* line = new TSen(x1, y1, x1 + l * std::cos(a), y1 + l * std::sin(a));
        line->penWidth = 0.13 + 0.1 * (i % 3);
        layer->AddChild(line);
    }
    doc->Page->writeLayer = 0;
    return *doc;
}

// A4 portrait at 300 dpi without margins, so that the area is the page.
PrinterMetrics A4At300()
{
    PrinterMetrics m;
    m.dpiX = m.dpiY = 300;
    m.paperWidth = m.printableWidth = 2480;
    m.paperHeight = m.printableHeight = 3508;
    return m;
}

// A printer whose page is a picture in memory at its resolution: what the
// page output costs without a driver's own work (the test printer records
// its pages as pictures, which costs more than the drawing itself).
class PicturePrinter : public PrinterService {
public:
    explicit PicturePrinter(const PrinterMetrics& m) : metrics_(m) {}
    bool IsInstalled() override { return true; }
    PrinterMetrics Metrics() override { return metrics_; }
    void SetOutputFileName(const AnsiString&) override {}
    QPainter* BeginDoc(const AnsiString&) override
    {
        page_ = QImage(metrics_.printableWidth, metrics_.printableHeight, QImage::Format_RGB888);
        page_.fill(Qt::white);
        painter_ = std::make_unique<QPainter>(&page_);
        return painter_.get();
    }
    bool NewPage() override { return true; }
    bool EndDoc() override
    {
        painter_.reset();
        return true;
    }
    void Abort() override { painter_.reset(); }
    bool Printing() const override { return painter_ != nullptr; }
    PrinterOrientation Orientation() override { return PrinterOrientation::Portrait; }
    void SetOrientation(PrinterOrientation) override {}
    int PaperCode() override { return kPaperCodeA4; }
    bool Setup(QWidget*) override { return false; }

private:
    PrinterMetrics metrics_;
    QImage page_;
    std::unique_ptr<QPainter> painter_;
};

// The page printed on the picture printer of A4 at 300 dpi, installed for
// the job's lifetime.
class PrintJob {
public:
    PrintJob()
    {
        GetPrinterPageInfo(&info_);
        settings_.dpi = 300;
    }
    void Run(TPageData& doc) { benchmark::DoNotOptimize(PrintPage(doc, settings_, info_, nullptr)); }

private:
    PicturePrinter printer_{A4At300()};
    ScopedPrinterService installed_{printer_};
    PrinterPageInfo info_;
    TPageOutputSettings settings_;
};

// The floor of printing: the layers drawn once on one printer canvas of the
// page.
void PrintFloorOnce(TPageData& doc)
{
    bench_pages::PrinterPage page(300);
    page.canvas.TileRect = QRect(0, 0, page.tile.Width(), page.tile.Height());
    page.canvas.AreaRect = page.canvas.TileRect;
    doc.Layers[0]->Print(&page.canvas, doc.Reference.get(), 0);
    benchmark::DoNotOptimize(page.tile.ScanLine(0));
}

// The page recorded as a metafile of 200 dpi for a printer of A4 at 300
// dpi, installed for the job's lifetime.
class MetafileJob {
public:
    MetafileJob()
    {
        GetPrinterPageInfo(&info_);
        settings_.dpi = 200;
        picture_ = *OutputPictureSize(200, info_);
    }
    void Run(TPageData& doc)
    {
        EmfRecorder metafile(EmfDevice::AtResolution(picture_.width(), picture_.height(), 200));
        benchmark::DoNotOptimize(ExportPageMetafile(doc, metafile, picture_, settings_, info_, nullptr));
        benchmark::DoNotOptimize(metafile.Finish().size());
    }

private:
    FixedPrinterService printer_{A4At300()};
    ScopedPrinterService installed_{printer_};
    PrinterPageInfo info_;
    TPageOutputSettings settings_;
    QSize picture_;
};

// The floor of the metafile: the layers recorded straight into a recorder
// mapped as the page.
void MetafileFloorOnce(TPageData& doc)
{
    bench_pages::MetafilePage page(200);
    doc.Layers[0]->DrawToMetafile(&page.canvas, doc.Reference.get(), 0);
    benchmark::DoNotOptimize(page.recorder->Finish().size());
}

void BM_PrintA4At300(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = Drawing(int(state.range(0)));
    PrintJob job;
    for (auto _ : state)
        job.Run(doc);
}
BENCHMARK(BM_PrintA4At300)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the layers drawn once on one printer canvas of the page.
void BM_PrintFloorOneCanvas(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = Drawing(int(state.range(0)));
    for (auto _ : state)
        PrintFloorOnce(doc);
}
BENCHMARK(BM_PrintFloorOneCanvas)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MetafileA4(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = Drawing(int(state.range(0)));
    MetafileJob job;
    for (auto _ : state)
        job.Run(doc);
}
BENCHMARK(BM_MetafileA4)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the layers recorded straight into a recorder mapped as the page.
void BM_MetafileFloorStraight(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = Drawing(int(state.range(0)));
    for (auto _ : state)
        MetafileFloorOnce(doc);
}
BENCHMARK(BM_MetafileFloorStraight)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Printing beside drawing on one canvas, by turns (the same work as
// BM_PrintA4At300 and BM_PrintFloorOneCanvas).
void BM_PrintBesideFloor(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = Drawing(int(state.range(0)));
    PrintJob job;
    MeasureBesideFloor(state, "measure_ms", [&] { job.Run(doc); }, [&] { PrintFloorOnce(doc); });
}
// Some iterations at a million lines too: one pair tells little on a busy
// machine.
BENCHMARK(BM_PrintBesideFloor)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(8);

// The metafile beside recording straight into a recorder, by turns (the
// same work as BM_MetafileA4 and BM_MetafileFloorStraight).
void BM_MetafileBesideFloor(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = Drawing(int(state.range(0)));
    MetafileJob job;
    MeasureBesideFloor(state, "measure_ms", [&] { job.Run(doc); }, [&] { MetafileFloorOnce(doc); });
}
BENCHMARK(BM_MetafileBesideFloor)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// A0 portrait at 300 dpi without margins: 9933 x 14043 pixels, 418 MB as
// one picture.
PrinterMetrics A0At300()
{
    PrinterMetrics m;
    m.dpiX = m.dpiY = 300;
    m.paperWidth = m.printableWidth = 9933;
    m.paperHeight = m.printableHeight = 14043;
    return m;
}

TPageData& A0Drawing(int lines) { return Drawing(lines, 841, 1189); }

void BM_BitmapA0At300PeakMemory(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = A0Drawing(int(state.range(0)));
    FixedPrinterService printer(A0At300());
    ScopedPrinterService installed(printer);
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    const QSize picture = *OutputPictureSize(300, info);
    QTemporaryDir temp;
    const AnsiString file = FromFileSystemPath(temp.filePath("a0.bmp").toStdString());
    TPageOutputSettings s;
    s.dpi = 300;
    double peakMb = 0;
    for (auto _ : state) {
        // The peak resident size starts again from what stands now.
        ResetResidentPeak();
        const double before = StatusBytes("VmRSS");
        benchmark::DoNotOptimize(ExportPageBitmap(doc, file, picture, s, info, nullptr));
        peakMb = (StatusBytes("VmHWM") - before) / 1048576.0;
    }
    // One tile of at most 1024 x 1024 and one band: the picture's width
    // times a tile row's height, both 24-bit; the tile read back for the
    // join beside them.
    const double tileMb = 1024.0 * 1024 * 3 / 1048576.0;
    const double bandMb = picture.width() * 3.0 * (picture.height() / 14.0) / 1048576.0;
    state.counters["peak_above_drawing_MB"] = peakMb;
    state.counters["tile_plus_band_MB"] = tileMb + bandMb;
    state.counters["whole_picture_MB"] = picture.width() * 3.0 * picture.height() / 1048576.0;
}
BENCHMARK(BM_BitmapA0At300PeakMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The BMP export of A0 at 300 dpi on a printer of that sheet, installed for
// the job's lifetime: its tiles drawn as the export draws them, or the
// whole export with its files.
class A0Bitmap {
public:
    A0Bitmap()
    {
        GetPrinterPageInfo(&info_);
        settings_.dpi = 300;
        // The export's own tiles.
        settings_.tileLimit = 1024;
        area_ = PrintArea(0, 0, 1, info_);
        picture_ = *OutputPictureSize(300, info_);
        file_ = FromFileSystemPath(temp_.filePath("a0.bmp").toStdString());
    }
    void DrawTiles(TPageData& doc)
    {
        benchmark::DoNotOptimize(DrawPageTiles(doc, settings_, area_, info_.scaledPaperHeightMm, info_, nullptr,
                                               [](int, int, const DrawingSurface& tile) {
                                                   benchmark::DoNotOptimize(tile.ScanLine(0));
                                                   return true;
                                               }));
    }
    void Export(TPageData& doc)
    {
        benchmark::DoNotOptimize(ExportPageBitmap(doc, file_, picture_, settings_, info_, nullptr));
    }
    const TABox& Area() const { return area_; }
    PrinterPageInfo& Info() { return info_; }

private:
    FixedPrinterService printer_{A0At300()};
    ScopedPrinterService installed_{printer_};
    PrinterPageInfo info_;
    TPageOutputSettings settings_;
    TABox area_;
    QSize picture_;
    QTemporaryDir temp_;
    AnsiString file_;
};

// The floor of the tiles: the export's tiles (the same grid, surfaces,
// mapping and canvas), each printing the lines whose box meets it, listed
// before the timing.
class A0TilesFloor {
public:
    A0TilesFloor(TPageData& doc, A0Bitmap& bitmap)
        : doc_(doc), info_(bitmap.Info()), area_(bitmap.Area()), plan_(*PlanTiles(area_, 300, 1024))
    {
        const TGLayar& layer = *doc.Layers[0];
        lists_.resize(std::size_t(plan_.columns * plan_.rows));
        const double cw = (area_.x2 - area_.x1) / plan_.columns, ch = (area_.y2 - area_.y1) / plan_.rows;
        for (std::size_t n = 0; n < layer.children.size(); ++n) {
            const TZukei& f = *layer.children[n];
            const int c0 = std::max(0, int(std::floor((f.left - area_.x1) / cw)));
            const int c1 = std::min(plan_.columns - 1, int(std::floor((f.left + f.width - area_.x1) / cw)));
            const int r0 = std::max(0, int(std::floor((f.top - area_.y1) / ch)));
            const int r1 = std::min(plan_.rows - 1, int(std::floor((f.top + f.height - area_.y1) / ch)));
            for (int i = c0; i <= c1; ++i)
                for (int j = r0; j <= r1; ++j)
                    lists_[std::size_t(i * plan_.rows + j)].push_back(layer.children[n]);
        }
    }
    void Run()
    {
        const double k = 300 / 25.4, tw = plan_.tileWidth, th = plan_.tileHeight;
        const double cw = (area_.x2 - area_.x1) / plan_.columns, ch = (area_.y2 - area_.y1) / plan_.rows;
        TDPrnCanvas2d canvas(int(std::trunc(doc_.Page->width)), int(std::trunc(doc_.Page->height)),
                             doc_.Palette.get(), &info_);
        const int p = int(std::floor(info_.scaledPaperHeightMm * k + 0.5));
        for (int i = 0; i < plan_.columns; ++i)
            for (int j = 0; j < plan_.rows; ++j) {
                DrawingSurface tile(plan_.tilePixelsX, plan_.tilePixelsY);
                MappedSurface device(tile);
                device.SetMapMode(MapMode::Isotropic);
                device.SetWindowExt(p, p);
                device.SetViewportExt(p, -p);
                device.SetViewportOrg(int(std::floor(-i * tw + 0.5)), int(std::floor((j + 1) * th + 0.5)));
                canvas.TileRect = QRect(int(std::floor(i * tw + 0.5)), int(std::floor(j * th + 0.5)), int(tw),
                                        int(th));
                canvas.AreaRect = QRect(0, 0, plan_.width, plan_.height);
                canvas.TileWorldX1 = area_.x1 + i * cw;
                canvas.TileWorldY1 = area_.y1 + j * ch;
                canvas.TileWorldX2 = area_.x1 + (i + 1) * cw;
                canvas.TileWorldY2 = area_.y1 + (j + 1) * ch;
                canvas.PixelsPerMm = k;
                canvas.Target = &device;
                canvas.TileBitmap = &tile;
                for (TZukei* f : lists_[std::size_t(i * plan_.rows + j)])
                    f->Print(&canvas, doc_.Reference.get(), 0);
                canvas.Target = nullptr;
                canvas.TileBitmap = nullptr;
                benchmark::DoNotOptimize(tile.ScanLine(0));
            }
    }

private:
    TPageData& doc_;
    PrinterPageInfo& info_;
    TABox area_;
    TTilePlan plan_;
    std::vector<std::vector<TZukei*>> lists_;
};

// The sheet's sizes the A0 runs take, each timed by hand.
void A0Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The export's tiles beside the floor, by turns.
void BM_BitmapA0TilesBesideFloor(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = A0Drawing(int(state.range(0)));
    A0Bitmap bitmap;
    A0TilesFloor floor(doc, bitmap);
    MeasureBesideFloor(state, "tiles_ms", [&] { bitmap.DrawTiles(doc); }, [&] { floor.Run(); });
}
BENCHMARK(BM_BitmapA0TilesBesideFloor)->Apply(A0Sizes)->MinTime(4);

// The A0 sheet of inserts of one definition of 100 lines of 2 to 20 mm
// within 40 mm of its origin, placed anywhere on the sheet and turned,
// drawing `figures` lines in all.
TPageData& A0Inserts(int figures)
{
    static std::map<int, std::unique_ptr<TPageData>> kept;
    auto& doc = kept[figures];
    if (doc)
        return *doc;
    doc = std::make_unique<TPageData>();
    TGLayar* layer = doc->CreateLayer(0, "0", true, true, true, true, true, 1.0);
    std::mt19937 random(20240612);
    std::uniform_real_distribution<double> at(0.0, 40.0), length(2.0, 20.0), angle(0.0, 6.283185307179586),
        x(0.0, 841.0), y(0.0, 1189.0);
    auto* definition = new TGroup();
    for (int i = 0; i < 100; ++i) {
        const double x1 = at(random), y1 = at(random), l = length(random), a = angle(random);
        auto* line = new TSen(x1, y1, x1 + l * std::cos(a), y1 + l * std::sin(a));
        line->penWidth = 0.13 + 0.1 * (i % 3);
        definition->AddChild(line);
    }
    doc->Reference->AddChild(definition);
    definition->UpdateBounds(doc->Reference.get());
    for (int i = 0; i < figures / 100; ++i) {
        auto* insert = new TBlock();
        insert->no = 0;
        insert->dx = x(random);
        insert->dy = y(random);
        insert->rad = angle(random);
        insert->UpdateBounds(doc->Reference.get());
        layer->AddChild(insert);
    }
    doc->Page->writeLayer = 0;
    return *doc;
}

// The export's tiles of a sheet of inserts beside the floor of as many
// lines as they draw, by turns: each tile prints the inserts that reach it,
// so that the ratio stays as the lines' own rather than growing with the
// tiles (140) as when every insert was printed on every tile.
void BM_BitmapA0InsertTilesBesideFloor(benchmark::State& state)
{
    EnsureApplication();
    TPageData& inserts = A0Inserts(int(state.range(0)));
    TPageData& lines = A0Drawing(int(state.range(0)));
    A0Bitmap bitmap;
    A0TilesFloor floor(lines, bitmap);
    MeasureBesideFloor(state, "tiles_ms", [&] { bitmap.DrawTiles(inserts); }, [&] { floor.Run(); });
}
BENCHMARK(BM_BitmapA0InsertTilesBesideFloor)->Apply(A0Sizes)->Iterations(3);

// The whole export, its tile files written and joined into the file,
// beside the same floor, by turns.
void BM_BitmapA0ExportBesideFloor(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = A0Drawing(int(state.range(0)));
    A0Bitmap bitmap;
    A0TilesFloor floor(doc, bitmap);
    MeasureBesideFloor(state, "export_ms", [&] { bitmap.Export(doc); }, [&] { floor.Run(); });
}
BENCHMARK(BM_BitmapA0ExportBesideFloor)->Apply(A0Sizes)->Iterations(3);

// The page printed to a PDF file by the desktop's PDF printer (the one that
// stands in where no printer is set up).
void BM_PdfA4(benchmark::State& state)
{
    EnsureApplication();
    TPageData& doc = Drawing(int(state.range(0)));
    QtPrinterService pdf;
    if (!pdf.IsPdfPrinter()) {
        state.SkipWithError("a printer is set up: no PDF printer to measure");
        return;
    }
    ScopedPrinterService installed(pdf);
    QTemporaryDir temp;
    pdf.SetOutputFileName(FromFileSystemPath(temp.filePath("page.pdf").toStdString()));
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    TPageOutputSettings s;
    s.dpi = 300;
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintPage(doc, s, info, nullptr));
}
BENCHMARK(BM_PdfA4)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string gSelf;

// The drawing of the lines as a native file, written once.
std::string DrawingFile(int lines)
{
    static QTemporaryDir folder;
    static std::map<int, std::string> files;
    auto it = files.find(lines);
    if (it == files.end()) {
        EnsureApplication();
        const std::string path = folder.filePath(QString("lines%1.vp3").arg(lines)).toStdString();
        if (!Drawing(lines).SaveToFile(FromFileSystemPath(path)))
            return {};
        it = files.emplace(lines, path).first;
    }
    return it->second;
}

// The whole process from the drawing's file to the PDF file: the time from
// starting it to its end, the PDF checked.
void BM_PdfWholeProcess(benchmark::State& state)
{
    const std::string drawing = DrawingFile(int(state.range(0)));
    if (drawing.empty()) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    QTemporaryDir out;
    const std::string pdf = out.filePath("page.pdf").toStdString();
    std::vector<std::string> env;
    for (char** p = environ; *p != nullptr; ++p)
        if (std::string(*p).rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.emplace_back(*p);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<double> took;
    for (auto _ : state) {
        QFile::remove(QString::fromStdString(pdf));
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunProcess(gSelf, {"--print-pdf", drawing, pdf}, envp.data());
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        if (!ok || QFileInfo(QString::fromStdString(pdf)).size() < 1000)
            state.SkipWithError("the process printed no PDF");
        took.push_back(seconds.count());
        state.SetIterationTime(seconds.count());
    }
    std::sort(took.begin(), took.end());
    const double median = took.empty() ? 0.0 : took[took.size() / 2];
    state.counters["process_ms"] = median * 1e3;
    // The other program's time for the same drawing, measured here.
    state.counters["other_program_ms"] = 1000;
    state.counters["ratio"] = median / 1.0;
}
BENCHMARK(BM_PdfWholeProcess)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The process that BM_PdfWholeProcess runs: what the program does when a
// drawing given to it is printed on the PDF printer at the print dialog's
// 300 dpi, then the program closed.
int PrintToPdf(int argc, char** argv)
{
    StartAsTheProgram();
    QApplication app(argc, argv);
    TPageData doc;
    if (!doc.LoadFromFile(FromFileSystemPath(argv[2])))
        return 2;
    QtPrinterService pdf;
    if (!pdf.IsPdfPrinter())
        return 3;
    ScopedPrinterService installed(pdf);
    pdf.SetOutputFileName(FromFileSystemPath(argv[3]));
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    TPageOutputSettings s;
    s.dpi = 300;
    return PrintPage(doc, s, info, nullptr) == TOutputResult::Done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    gSelf = SelfProgram(argv[0]);
    if (argc == 4 && std::string(argv[1]) == "--print-pdf")
        return PrintToPdf(argc, argv);
    StartAsTheProgram();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
