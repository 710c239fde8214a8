// Huge figures through the output canvases: a dashed circle whose top passes
// through the middle of an A4 page, of radius 10 mm (the floor: an ordinary
// circle), 1 m, 1 km and 1757641547 mm (as a damaged file may hold), and a
// dashed line from the middle of the page to y = 10, 10^4, 10^7 and
// 2147483648 mm; drawn through the printer canvas onto a 200 dpi page tile
// and through the metafile canvas into an enhanced metafile. The cost should
// follow what shows on the page, not the size of the figure.
#include "bench_main.h"
#include "bench/bench_support.h"
#include "bench/output_pages.h"

#include <benchmark/benchmark.h>

namespace {

using bench_pages::kPageHeightMm;
using bench_pages::kPageWidthMm;
constexpr int kDpi = 200;
constexpr double kTwoPi = 6.283185307179586;
const double kSizes[] = {10.0, 1e3, 1e6, 1757641547.0};
const double kLineEnds[] = {10.0, 1e4, 1e7, 2147483648.0};

template <class Canvas>
void DrawFigure(Canvas& canvas, bool circle, double size)
{
    canvas.SetPenColor(999, 0x202020);
    canvas.SetPenWidth(0.25);
    canvas.SetPenStyle(3);
    if (circle)
        canvas.DrawArc(kPageWidthMm / 2, kPageHeightMm / 2 - size, size, 1.0, 0.0, kTwoPi, 0.0);
    else
        canvas.DrawLine(kPageWidthMm / 2, kPageHeightMm / 2, kPageWidthMm / 2 + 1, size);
}

void PrinterTile(benchmark::State& state, bool circle, const double* sizes)
{
    EnsureApplication();
    bench_pages::PrinterPage page(kDpi);
    const double size = sizes[state.range(0)];
    for (auto _ : state) {
        DrawFigure(page.canvas, circle, size);
        benchmark::DoNotOptimize(page.tile.ScanLine(0));
    }
    state.counters["size_mm"] = size;
}

void Metafile(benchmark::State& state, bool circle, const double* sizes)
{
    EnsureApplication();
    const double size = sizes[state.range(0)];
    std::uint32_t records = 0;
    for (auto _ : state) {
        bench_pages::MetafilePage page(kDpi);
        DrawFigure(page.canvas, circle, size);
        benchmark::DoNotOptimize(page.recorder->Finish().size());
        records = page.recorder->RecordCount();
    }
    state.counters["size_mm"] = size;
    state.counters["records"] = double(records);
}

void BM_PrinterTileDashedCircle(benchmark::State& state)
{
    PrinterTile(state, true, kSizes);
}
BENCHMARK(BM_PrinterTileDashedCircle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MetafileDashedCircle(benchmark::State& state)
{
    Metafile(state, true, kSizes);
}
BENCHMARK(BM_MetafileDashedCircle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PrinterTileDashedLine(benchmark::State& state)
{
    PrinterTile(state, false, kLineEnds);
}
BENCHMARK(BM_PrinterTileDashedLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MetafileDashedLine(benchmark::State& state)
{
    Metafile(state, false, kLineEnds);
}
BENCHMARK(BM_MetafileDashedLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

KUVO_BENCHMARK_MAIN()
