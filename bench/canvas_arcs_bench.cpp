// Arcs and circles through the screen canvas: the redraw of a drawing of
// that many figures of which a third are circles, arcs and turned ellipses,
// beside its floor: QPainter drawing the same segments (the arcs cut at the
// canvas's step count) with one pen in one drawLines call, aliased, on a
// picture of the same layout (the segments are made before the clock runs).
// The ratio of the pair, not its time, is the figure.
#include "bench_main.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QLineF>
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The canvas's default window: 420 mm high, about 747 mm wide at 16:9.
constexpr double kWindowHeight = 420.0;
constexpr double kPixelsPerMm = kHeight / kWindowHeight;

void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

QPointF PixelOfMm(double x, double y)
{
    return QPointF(std::floor(x * kPixelsPerMm + 0.5), std::floor((kWindowHeight - y) * kPixelsPerMm + 0.5));
}

// ------------------------------------------------------------------- arcs

struct Arc {
    double cx, cy, r, ratio, start, end, tilt;
};

// Circles, arcs and turned half-height ellipses of 0.5 to 30 mm radius.
std::vector<Arc> MakeArcs(int count)
{
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0, 747), y(0, 420), size(0.5, 30.0),
        turn(0.0, 2.0 * std::numbers::pi);
    std::vector<Arc> arcs;
    arcs.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Arc a{x(random), y(random), size(random), 1.0, turn(random), 0.0, 0.0};
        a.end = i % 2 ? a.start + 2.0 * std::numbers::pi : turn(random);
        if (i % 5 == 0) {
            a.ratio = 0.5;
            a.tilt = turn(random);
        }
        arcs.push_back(a);
    }
    return arcs;
}

void BM_ArcsCanvas(benchmark::State& state)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    const std::vector<Arc> arcs = MakeArcs(int(state.range(0) / 3));
    for (auto _ : state) {
        canvas.Clear();
        for (const Arc& a : arcs) {
            canvas.SetPenColor(9, 0);
            canvas.SetPenStyle(1);
            canvas.DrawArc(a.cx, a.cy, a.r, a.ratio, a.start, a.end, a.tilt);
        }
        benchmark::DoNotOptimize(canvas.Bitmap.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArcsCanvas)->Apply(Sizes);

// The arcs' segments in pixels, made before the clock runs: the floor is the
// drawing alone.
std::vector<QLineF> ArcSegments(const std::vector<Arc>& arcs)
{
    std::vector<QLineF> segments;
    for (const Arc& a : arcs) {
        double end = a.end;
        if (a.start > end)
            end += 2.0 * std::numbers::pi;
        const double step = ArcStepAt(a.r * kPixelsPerMm);
        const int steps = std::max(1, int(std::ceil((end - a.start) / step - 1e-6)));
        QPointF from;
        for (int i = 0; i <= steps; ++i) {
            const double t = i == steps ? end : a.start + i * step;
            const double ex = a.r * std::cos(t), ey = a.ratio * a.r * std::sin(t);
            const QPointF to = PixelOfMm(a.cx + ex * std::cos(a.tilt) - ey * std::sin(a.tilt),
                                         a.cy + ey * std::cos(a.tilt) + ex * std::sin(a.tilt));
            if (i > 0)
                segments.emplace_back(from, to);
            from = to;
        }
    }
    return segments;
}

void DrawArcsFloor(benchmark::State& state, QImage::Format format)
{
    QImage image(kWidth, kHeight, format);
    const std::vector<QLineF> segments = ArcSegments(MakeArcs(int(state.range(0) / 3)));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLines(segments.data(), int(segments.size()));
        painter.end();
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = double(segments.size());
    state.SetComplexityN(state.range(0));
}

// On a picture of the canvas's own layout (three bytes a pixel).
void BM_ArcsQPainterFloor(benchmark::State& state) { DrawArcsFloor(state, QImage::Format_BGR888); }
BENCHMARK(BM_ArcsQPainterFloor)->Apply(Sizes);

// On the layout QPainter draws fastest on (four bytes a pixel).
void BM_ArcsQPainterFloorRgb32(benchmark::State& state) { DrawArcsFloor(state, QImage::Format_RGB32); }
BENCHMARK(BM_ArcsQPainterFloorRgb32)->Apply(Sizes);

}  // namespace

KUVO_BENCHMARK_MAIN()
