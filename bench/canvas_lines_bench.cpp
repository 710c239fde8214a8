// Patterned lines through the screen canvas: 100,000 segments in world
// millimetres, line types 1 to 9 mixed, each set through the canvas and drawn
// with MoveTo and LineTo into a full-HD view, as a redraw of a drawing of
// 100,000 lines does.
#include "bench_main.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>
#include <cmath>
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
std::vector<Segment> MakeSegments(double maxLength, bool mixedTypes, int count = kSegments)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> x(-10, 757), y(-10, 430), d(-maxLength, maxLength);
    std::uniform_int_distribution<int> type(1, 9);
    std::vector<Segment> segments;
    segments.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double ax = x(random), ay = y(random);
        segments.push_back(Segment{ax, ay, ax + d(random), ay + d(random), mixedTypes ? type(random) : 1});
    }
    return segments;
}

void DrawSegments(benchmark::State& state, double maxLength, bool mixedTypes, int count = kSegments)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    const std::vector<Segment> segments = MakeSegments(maxLength, mixedTypes, count);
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
    state.SetItemsProcessed(state.iterations() * count);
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

// The redraw of a drawing of that many short lines of types 1 to 9, beside
// its floor: bare QPainter drawing the same segments, aliased, on a picture
// of the same layout, grouped by pen (the canvas's patterns at a 1-pixel pen).
void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_LinesCanvas(benchmark::State& state)
{
    DrawSegments(state, 10, true, int(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LinesCanvas)->Apply(Sizes);

QPen PenOfType(int type)
{
    QPen pen(Qt::black, 0);
    switch (type) {
    case 2: pen.setDashPattern({2, 3}); break;
    case 3: pen.setDashPattern({12, 3}); break;
    case 4: pen.setDashPattern({24, 3}); break;
    case 5: pen.setDashPattern({20, 3, 2, 3}); break;
    case 6: pen.setDashPattern({40, 3, 2, 3}); break;
    case 7: pen.setDashPattern({20, 3, 2, 3, 2, 3}); break;
    case 8: pen.setDashPattern({40, 3, 2, 3, 2, 3}); break;
    case 9: pen.setDashPattern({1, 4.5}); break;
    default: break;
    }
    return pen;
}

// The canvas's default window: 420 mm high from the world origin.
QPointF PixelOfMm(double x, double y)
{
    constexpr double kPixelsPerMm = kHeight / 420.0;
    return QPointF(std::floor(x * kPixelsPerMm + 0.5), std::floor((420.0 - y) * kPixelsPerMm + 0.5));
}

void BM_LinesQPainterFloor(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    std::vector<QLineF> byType[10];
    for (const Segment& s : MakeSegments(10, true, int(state.range(0))))
        byType[s.type].emplace_back(PixelOfMm(s.x1, s.y1), PixelOfMm(s.x2, s.y2));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int type = 1; type <= 9; ++type) {
            painter.setPen(PenOfType(type));
            painter.drawLines(byType[type].data(), int(byType[type].size()));
        }
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LinesQPainterFloor)->Apply(Sizes);

}  // namespace

KUVO_BENCHMARK_MAIN()
