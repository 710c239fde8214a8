// Drawing a page of the figure documents (a quarter each lines, arcs, texts
// and polygons on an A1 sheet) into a 1920 x 1080 canvas, at 10,000, 100,000
// and 1,000,000 figures, beside its floor PageFloor (bare QPainter on one
// thread, everything prepared in screen coordinates before the clock runs).
// Every measure gives the wall time and the CPU time of all the process's
// threads: the page is drawn in bands on several threads, so the wall time
// alone would compare several threads with one.
// - Draw: the loaded page drawn again and again (fonts and glyph images kept
//   from drawing to drawing); DrawOneThread the same on one thread;
//   DrawFloor the floor drawn again and again. Time is the wall time, CPU
//   the CPU time of all threads.
// - DrawCold, DrawOneThreadCold, DrawFloorCold: the first drawing in a
//   fresh process (the headline figure: what a user who opens the file
//   waits for), started as the program starts (its memory policy), the
//   file loaded, the font database read and the floor prepared before the
//   clock runs (its picture, like the canvas's, made and painted: both
//   pictures' pages present); wall_ms and cpu_ms are the child's
//   times of that one drawing. DrawOneThreadCold draws on one thread, so
//   that the CPU time the threads add shows beside the floor's.
#include "bench_support.h"
#include "figure_documents.h"
#include "page_floor.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "platform/memorypolicy.h"
#include "platform/threadcount.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace figure_documents;

void DrawOnce(TPageData& doc, TDCanvas2d& canvas)
{
    canvas.SetViewport(0, 0, 1920, 1080);
    canvas.SetWindow(0, 0, kSheetWidth, kSheetHeight);
    canvas.Clear();
    doc.DrawPage(&canvas, false);
}

std::unique_ptr<TPageData> Opened(const AnsiString& path)
{
    EnsureApplication();
    auto doc = std::make_unique<TPageData>();
    if (!doc->LoadFromFile(path))
        return nullptr;
    // Where the figures lie is worked out after the first picture; it is
    // not measured here.
    doc->ForEachLayer([&doc](TGLayar* layer, int) { layer->PrepareIndex(doc->Reference.get()); });
    return doc;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void WarmSizes(benchmark::internal::Benchmark* b)
{
    Sizes(b);
    b->MeasureProcessCPUTime()->UseRealTime();
}

// The document of that many figures, opened once for the warm measures.
TPageData* OpenedOnce(int figures)
{
    static std::map<int, std::unique_ptr<TPageData>> docs;
    auto& doc = docs[figures];
    if (doc == nullptr)
        doc = Opened(FigureFile(figures));
    return doc.get();
}

void BM_Draw(benchmark::State& state)
{
    TPageData* doc = OpenedOnce(int(state.range(0)));
    if (doc == nullptr) {
        state.SkipWithError("load failed");
        return;
    }
    TDCanvas2d canvas(1920, 1080, doc->Palette.get());
    for (auto _ : state)
        DrawOnce(*doc, canvas);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Draw)->Apply(WarmSizes);

void BM_DrawOneThread(benchmark::State& state)
{
    SetPartThreadLimit(1);
    BM_Draw(state);
    SetPartThreadLimit(0);
}
BENCHMARK(BM_DrawOneThread)->Apply(WarmSizes);

void BM_DrawFloor(benchmark::State& state)
{
    TPageData* doc = OpenedOnce(int(state.range(0)));
    if (doc == nullptr) {
        state.SkipWithError("load failed");
        return;
    }
    const PageFloor floor(*doc);
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        floor.Draw(target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawFloor)->Apply(WarmSizes);

// ------------------------------------------------------------------ cold

std::string gSelf;

// The child's side: the file opened (and the floor prepared), then one
// drawing timed.
int DrawInChild(const char* what, const char* path, const char* timesFile)
{
    WaitForMemoryPolicy();
    const auto doc = Opened(path);
    if (doc == nullptr)
        return 1;
    // The font database is read once per process, before any window shows
    // a text; the floor's text pictures are made before its clock runs.
    benchmark::DoNotOptimize(QFontMetrics(QFont(QStringLiteral("IPAGothic"))).height());
    WorkTimes times;
    if (std::strcmp(what, "floor") == 0) {
        const PageFloor floor(*doc);
        // Painted once before the clock, as the canvas's picture is made
        // and painted when the canvas is: the pages of both are present
        // when their drawing starts.
        QImage target(1920, 1080, QImage::Format_RGB32);
        target.fill(Qt::white);
        times = TimeWork([&] { floor.Draw(target); });
    } else {
        if (std::strcmp(what, "one-thread") == 0)
            SetPartThreadLimit(1);
        TDCanvas2d canvas(1920, 1080, doc->Palette.get());
        times = TimeWork([&] { DrawOnce(*doc, canvas); });
    }
    return WriteWorkTimes(timesFile, times) ? 0 : 1;
}

void DrawCold(benchmark::State& state, const char* what)
{
    EnsureApplication();
    const AnsiString& path = FigureFile(int(state.range(0)));
    MeasureTimedColdRuns(state, gSelf, {"--draw-once", what, FileSystemPath(path)},
                         FileSystemPath(PathFor("times.txt")));
}

void ColdSizes(benchmark::internal::Benchmark* b)
{
    Sizes(b);
    b->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

void BM_DrawCold(benchmark::State& state) { DrawCold(state, "ours"); }
BENCHMARK(BM_DrawCold)->Apply(ColdSizes);

void BM_DrawOneThreadCold(benchmark::State& state) { DrawCold(state, "one-thread"); }
BENCHMARK(BM_DrawOneThreadCold)->Apply(ColdSizes);

void BM_DrawFloorCold(benchmark::State& state) { DrawCold(state, "floor"); }
BENCHMARK(BM_DrawFloorCold)->Apply(ColdSizes);

}  // namespace

int main(int argc, char** argv)
{
    // As the program's main does first, in every process of this program.
    ApplyMemoryPolicy(ProgramMemoryPolicy());
    if (argc >= 5 && std::strcmp(argv[1], "--draw-once") == 0)
        return DrawInChild(argv[2], argv[3], argv[4]);
    gSelf = SelfProgram(argv[0]);
    // The warm measures start when the writing aside is done, so that the
    // first of them does not share the machine with it.
    WaitForMemoryPolicy();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
