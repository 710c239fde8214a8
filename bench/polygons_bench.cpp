// Point-in-polygon tests and polygon union on large outlines.

#include "bench_main.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/polygons.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A star-like outline of n vertices about (cx, cy) whose radius wobbles
// between r and 1.2 r, so that it is concave everywhere.
std::vector<TAVertex> Wobble(int n, double cx, double cy, double r)
{
    std::vector<TAVertex> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        // Even vertices lie at r and odd ones at 1.2 r. Keep n even: with an odd n the last and
        // first vertices would both lie at r and break the alternation.
        const double radius = r * (i % 2 == 0 ? 1.0 : 1.2);
        v[static_cast<size_t>(i)].x = cx + radius * std::cos(a);
        v[static_cast<size_t>(i)].y = cy + radius * std::sin(a);
    }
    return v;
}

TAPolygon ToPolygon(const std::vector<TAVertex>& v)
{
    TAPolygon polygon;
    for (const TAVertex& p : v) {
        XY q;
        q.x = p.x;
        q.y = p.y;
        polygon.AddVertex(q);
    }
    return polygon;
}

void BM_PointInPolygon10k(benchmark::State& state)
{
    const std::vector<TAVertex> outline = Wobble(10000, 0, 0, 100);
    // The outline goes in at indexes 1 to 10,000, leaving a spare slot at either end. The call
    // passes the start of the array but counts only the real vertices.
    std::vector<TAVertex> array(outline.size() + 2);
    std::copy(outline.begin(), outline.end(), array.begin() + 1);
    TAVertex t;
    int i = 0;
    for (auto _ : state) {
        // Points along a diagonal, inside and outside.
        t.x = -130.0 + (i % 261);
        // The point lies about 1.118 |x| from the centre, so it is inside up to |x| = 89 and
        // beyond the outermost vertices from 108 on.
        t.y = t.x * 0.5;
        benchmark::DoNotOptimize(PointInPolygon(array.data(), 10000, t));
        ++i;
    }
    // Items are vertices, 10,000 a test, so the rate reads as vertices per second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PointInPolygon10k);

void BM_ContainsPoint10k(benchmark::State& state)
{
    const TAPolygon polygon = ToPolygon(Wobble(10000, 0, 0, 100));
    int i = 0;
    for (auto _ : state) {
        // The same outline and the same 261 points as in BM_PointInPolygon10k, so the two times
        // can be compared.
        const double x = -130.0 + (i % 261);
        benchmark::DoNotOptimize(polygon.ContainsPoint(x, x * 0.5));
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ContainsPoint10k);

void BM_UnionPolygons1k(benchmark::State& state)
{
    // Two overlapping outlines on an A3 sheet, 1,000 vertices each.
    const TAPolygon a = ToPolygon(Wobble(1000, 200, 150, 100));
    // The centres are about 63 apart and the radii at least 100, so the outlines cross.
    const TAPolygon b = ToPolygon(Wobble(1000, 260, 170, 100));
    for (auto _ : state) {
        // A new result for each pass keeps one union from adding to the last; its making and
        // freeing are timed.
        TAPolygon out;
        benchmark::DoNotOptimize(UnionPolygons(a, b, out));
    }
}
BENCHMARK(BM_UnionPolygons1k);

void BM_IntersectPolygons1k(benchmark::State& state)
{
    // The same two outlines as in the union, so the two operations compare on equal input.
    const TAPolygon a = ToPolygon(Wobble(1000, 200, 150, 100));
    const TAPolygon b = ToPolygon(Wobble(1000, 260, 170, 100));
    for (auto _ : state) {
        TAPolygon out;
        benchmark::DoNotOptimize(IntersectPolygons(a, b, out));
    }
}
BENCHMARK(BM_IntersectPolygons1k);

}  // namespace

KUVO_BENCHMARK_MAIN()
