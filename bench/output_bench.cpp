// Patterned lines through the output canvases: 100,000 segments in world
// millimetres on an A4 page, line types 1 to 9 and three pen widths mixed,
// drawn with DrawLine through the printer canvas onto a 200 dpi tile (a
// mapped tile surface, as printing maps it) and through the metafile canvas
// into an enhanced metafile (recorded and finished).
#include "bench_main.h"
#include "bench/bench_support.h"
#include "bench/output_pages.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kSegments = 100000;
constexpr int kDpi = 200;
using bench_pages::kPageHeightMm;
using bench_pages::kPageWidthMm;

struct Segment {
    double x1, y1, x2, y2;
    int type;
    double widthMm;
};

// Segments of 2 to 20 mm anywhere on the page.
const std::vector<Segment>& Segments()
{
    static const std::vector<Segment> segments = [] {
        std::mt19937 random(20240611);
        std::uniform_real_distribution<double> x(0.0, kPageWidthMm);
        std::uniform_real_distribution<double> y(0.0, kPageHeightMm);
        std::uniform_real_distribution<double> length(2.0, 20.0);
        std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
        const double widths[3] = {0.13, 0.25, 0.5};
        std::vector<Segment> out;
        out.reserve(kSegments);
        for (int i = 0; i < kSegments; ++i) {
            const double x1 = x(random), y1 = y(random), l = length(random), a = angle(random);
            out.push_back({x1, y1, x1 + l * std::cos(a), y1 + l * std::sin(a), 1 + i % 9, widths[i % 3]});
        }
        return out;
    }();
    return segments;
}

template <class Canvas>
void DrawSegments(Canvas& canvas)
{
    canvas.SetPenColor(999, 0x202020);
    for (const Segment& s : Segments()) {
        canvas.SetPenStyle(s.type);
        canvas.SetPenWidth(s.widthMm);
        canvas.DrawLine(s.x1, s.y1, s.x2, s.y2);
    }
}

void BM_PrinterTileLines(benchmark::State& state)
{
    EnsureApplication();
    bench_pages::PrinterPage page(kDpi);
    Segments();
    for (auto _ : state) {
        DrawSegments(page.canvas);
        benchmark::DoNotOptimize(page.tile.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_PrinterTileLines)->Unit(benchmark::kMillisecond);

void BM_MetafileLines(benchmark::State& state)
{
    EnsureApplication();
    Segments();
    std::size_t bytes = 0;
    std::uint32_t records = 0;
    for (auto _ : state) {
        bench_pages::MetafilePage page(kDpi);
        DrawSegments(page.canvas);
        bytes = page.recorder->Finish().size();
        records = page.recorder->RecordCount();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["records"] = double(records);
}
BENCHMARK(BM_MetafileLines)->Unit(benchmark::kMillisecond);

}  // namespace

KUVO_BENCHMARK_MAIN()
