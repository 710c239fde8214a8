// Bezier path figures at drawing size: 1,000 and 10,000 closed paths of 20
// cubic curves each, spread over an A1 sheet. Each measure runs beside its
// floor, the same outlines drawn as polygons of the same points (the 61
// nodes of a path, anchors and control points, as the corners of a
// polygon): flattening (the path's curves into segments, beside the
// polygon's edges), filling on the screen canvas (the path's brush fill,
// beside filling the polygon) and hit-testing a point inside each figure
// (the path's area test, beside the even-odd test of the polygon).
#include "bench_main.h"
#include "bench/bench_support.h"
#include "figures/dpath.h"
#include "geometry/bezier.h"
#include "geometry/polygons.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCurves = 20;
constexpr double kPi = 3.141592653589793;
constexpr double kSheetWidth = 841.0;
constexpr double kSheetHeight = 594.0;

// The four vectors run in parallel: index i holds the path, centre, fill polygon and hit polygon
// of one figure, which the hit tests rely on when they pair a figure with its centre. The scene
// owns the paths.
struct Scene {
    std::vector<std::unique_ptr<TDPath>> paths;
    std::vector<XY> centres;
    // The same points as polygons, for the canvas and for the kernel.
    std::vector<std::vector<XYZ>> fillPolygons;
    std::vector<std::vector<XY>> hitPolygons;
};

Scene BuildScene(int count)
{
    // The fixed seed repeats the same figures from run to run. As both scenes start from it, the
    // first 1,000 figures of the large scene are those of the small one.
    std::mt19937 random(20261212);
    // The margin of 40 keeps figures on the sheet: the largest radius is 30 and the largest wobble
    // 1.3, so no node lies farther than 39 from its centre.
    std::uniform_real_distribution<double> x(40.0, kSheetWidth - 40.0);
    std::uniform_real_distribution<double> y(40.0, kSheetHeight - 40.0);
    std::uniform_real_distribution<double> radius(5.0, 30.0);
    std::uniform_real_distribution<double> wobble(0.7, 1.3);
    Scene scene;
    for (int i = 0; i < count; ++i) {
        const double cx = x(random), cy = y(random), r = radius(random);
        auto path = std::make_unique<TDPath>();
        path->brushColor = 0x00C000;
        auto point = [&](double a, double scale, int kind, bool close) {
            TDPointInfo n;
            n.x = cx + r * scale * std::cos(a);
            n.y = cy + r * scale * std::sin(a);
            n.kind = std::uint8_t(kind);
            n.closeFlag = close ? 1 : 0;
            path->nodes.push_back(n);
        };
        // The start anchor is the one node of kind 0; three nodes of kind 2 follow for each curve,
        // giving 1 + 3 * 20 = 61.
        point(0.0, 1.0, 0, false);
        const double step = 2.0 * kPi / kCurves;
        for (int k = 0; k < kCurves; ++k) {
            const double a = k * step;
            // The two control points sit at one third and two thirds of the curve's angle, 6 and
            // 12 degrees into its 18. Only they wobble; anchors keep the plain radius. Adding or
            // reordering random draws changes the figures that follow.
            point(a + step / 3.0, wobble(random), 2, false);
            point(a + 2.0 * step / 3.0, wobble(random), 2, false);
            // For k = 19 the angle is a full turn, so the last anchor falls back on the start
            // node, up to rounding, and carries the close flag.
            point(a + step, 1.0, 2, k == kCurves - 1);
        }
        // This waits until the nodes are complete. BM_FlattenPaths later takes the chord count
        // from the path's width and height and updates no bounds itself.
        path->UpdateBounds(nullptr);
        scene.centres.push_back(MakeXY(cx, cy));
        std::vector<XYZ> fill;
        std::vector<XY> hit;
        for (const TDPointInfo& n : path->nodes) {
            XYZ p;
            p.x = n.x;
            p.y = n.y;
            fill.push_back(p);
            hit.push_back(MakeXY(n.x, n.y));
        }
        scene.fillPolygons.push_back(std::move(fill));
        scene.hitPolygons.push_back(std::move(hit));
        // The move comes last because it leaves path null, and the loop above still reads its
        // nodes.
        scene.paths.push_back(std::move(path));
    }
    return scene;
}

// The first call builds both scenes, whichever count it asks for, so the measures call this before
// their timed loops. Use only 1,000 and 10,000 as arguments: the scene is chosen by threshold,
// while the items processed are counted from the argument itself.
const Scene& SceneOf(int count)
{
    static Scene small = BuildScene(1000);
    static Scene large = BuildScene(10000);
    return count <= 1000 ? small : large;
}

// A screen canvas showing the whole sheet at about 1.2 pixels a millimetre.
struct View {
    // The palette must stay declared before the canvas, which is given its address: members are
    // made in this order and destroyed in reverse, so the palette outlives the canvas.
    TDPalette palette;
    // The height follows from the sheet's proportions: 1000 / 841 is about 1.189, and 594 * 1.189
    // is about 706.
    TDCanvas2d canvas{1000, 706, &palette};
    View()
    {
        canvas.SetViewport(0, 0, 1000, 706);
        canvas.SetWindow(0, 0, 1, kSheetHeight);
        // The same colour as the paths' brushColor. FillPolygon is given points alone, so the
        // floor's brush has to be set on the canvas.
        canvas.SetBrushColor(kLiteralColorIndex, 0x00C000);
        canvas.SetBrushStyle(1);
        canvas.SetPenStyle(-1);
    }
};

void BM_FlattenPaths(benchmark::State& state)
{
    const Scene& scene = SceneOf(int(state.range(0)));
    std::vector<TALine> segments;
    for (auto _ : state) {
        for (const auto& path : scene.paths) {
            // Clearing keeps the vector's capacity, so once it has grown to the largest outline
            // the passes no longer pay for reallocation. The polygon floor reuses its vector the
            // same way.
            segments.clear();
            FlattenPath(segments, path->nodes.data(), path->NodeCount(), PathChordCount(path->width, path->height));
            benchmark::DoNotOptimize(segments.data());
        }
    }
    // An item is a whole path, not a segment, so the rate can be compared directly with the
    // floor's.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlattenPaths)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FlattenPolygonsFloor(benchmark::State& state)
{
    const Scene& scene = SceneOf(int(state.range(0)));
    std::vector<TALine> segments;
    for (auto _ : state) {
        for (const auto& polygon : scene.fillPolygons) {
            segments.clear();
            const std::size_t n = polygon.size();
            for (std::size_t i = 0; i < n; ++i) {
                const XYZ& a = polygon[i];
                // The index wraps to close the outline: with 61 points, i = 60 joins the last
                // point to point 0.
                const XYZ& b = polygon[(i + 1) % n];
                TALine segment;
                segment.x1 = a.x;
                segment.y1 = a.y;
                segment.x2 = b.x;
                segment.y2 = b.y;
                segments.push_back(segment);
            }
            benchmark::DoNotOptimize(segments.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlattenPolygonsFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FillPaths(benchmark::State& state)
{
    EnsureApplication();
    const Scene& scene = SceneOf(int(state.range(0)));
    // The view is made outside the timed loop and not cleared between passes, so later passes
    // paint over the figures already there.
    View view;
    for (auto _ : state) {
        for (const auto& path : scene.paths)
            path->Draw(&view.canvas, nullptr, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillPaths)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FillPolygonsFloor(benchmark::State& state)
{
    EnsureApplication();
    const Scene& scene = SceneOf(int(state.range(0)));
    View view;
    for (auto _ : state) {
        for (const auto& polygon : scene.fillPolygons)
            view.canvas.FillPolygon(polygon.data(), int(polygon.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillPolygonsFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HitTestPaths(benchmark::State& state)
{
    const Scene& scene = SceneOf(int(state.range(0)));
    for (auto _ : state) {
        int hits = 0;
        // The centre lies inside its figure: the nodes go round it in steps of 6 degrees and stay
        // at least 0.7 of the radius away. The measure therefore covers hits, not misses.
        for (std::size_t i = 0; i < scene.paths.size(); ++i)
            hits += scene.paths[i]->HitTest(scene.centres[i].x, scene.centres[i].y, 1.0, false, 0, true, nullptr) != nullptr;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitTestPaths)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HitTestPolygonsFloor(benchmark::State& state)
{
    const Scene& scene = SceneOf(int(state.range(0)));
    for (auto _ : state) {
        int hits = 0;
        for (std::size_t i = 0; i < scene.hitPolygons.size(); ++i)
            hits += PointInXYPolygonEvenOdd(scene.centres[i], scene.hitPolygons[i].data(),
                                            int(scene.hitPolygons[i].size())) != 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitTestPolygonsFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

KUVO_BENCHMARK_MAIN()
