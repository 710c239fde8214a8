// Patterned lines through the screen canvas: 100,000 segments in world
// millimetres, line types 1 to 9 mixed, each set through the canvas and drawn
// with MoveTo and LineTo into a full-HD view, as a redraw of a drawing of
// 100,000 lines does.
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QGuiApplication>
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSegments = 100000;

struct Segment {
    double x1, y1, x2, y2;
    int type;
};

// Segments inside the default window (420 mm high, about 747 mm wide at
// 16:9), at most maxLength mm long, a few crossing the window's edges.
std::vector<Segment> MakeSegments(double maxLength, bool mixedTypes)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> x(-10, 757), y(-10, 430), d(-maxLength, maxLength);
    std::uniform_int_distribution<int> type(1, 9);
    std::vector<Segment> segments;
    segments.reserve(kSegments);
    for (int i = 0; i < kSegments; ++i) {
        const double ax = x(random), ay = y(random);
        segments.push_back(Segment{ax, ay, ax + d(random), ay + d(random), mixedTypes ? type(random) : 1});
    }
    return segments;
}

void DrawSegments(benchmark::State& state, double maxLength, bool mixedTypes)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    const std::vector<Segment> segments = MakeSegments(maxLength, mixedTypes);
    for (auto _ : state) {
        canvas.Clear();
        for (const Segment& s : segments) {
            canvas.SetPenColor(9, 0);
            canvas.SetPenStyle(s.type);
            canvas.SetPenWidth(1.0);
            canvas.MoveTo(s.x1, s.y1);
            canvas.LineTo(s.x2, s.y2);
        }
        benchmark::DoNotOptimize(canvas.Bitmap.get());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}

// Segments of up to 10 mm (about 26 pixels): a drawing of many small figures.
void BM_MixedTypesShortSegments(benchmark::State& state) { DrawSegments(state, 10, true); }
// Segments of up to 100 mm (about 257 pixels): long lines, many dashes each.
void BM_MixedTypesLongSegments(benchmark::State& state) { DrawSegments(state, 100, true); }
// The same short segments all solid, for comparison.
void BM_SolidShortSegments(benchmark::State& state) { DrawSegments(state, 10, false); }

BENCHMARK(BM_MixedTypesShortSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedTypesLongSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidShortSegments)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
