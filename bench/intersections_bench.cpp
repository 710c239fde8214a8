// Segment crossings over a batch of random segment pairs: the inner step of
// snapping to intersections and of trimming against many lines.

#include "bench_main.h"
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geometry/intersections.h"

namespace {

struct Pair {
    TALine a;
    TALine b;
};

// Random segments on an A3 sheet, each up to 50 mm long, so that some pairs
// cross and most do not, as on a real drawing.
std::vector<Pair> RandomPairs(size_t n)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> pos(0.0, 420.0);
    std::uniform_real_distribution<double> delta(-50.0, 50.0);
    auto segment = [&]() {
        const double x = pos(rng);
        const double y = pos(rng) * 297.0 / 420.0;
        return MakeTALine(x, y, x + delta(rng), y + delta(rng));
    };
    std::vector<Pair> pairs(n);
    for (Pair& p : pairs) {
        p.a = segment();
        p.b = segment();
    }
    return pairs;
}

void BM_IntersectSegments(benchmark::State& state)
{
    const std::vector<Pair> pairs = RandomPairs(static_cast<size_t>(state.range(0)));
    int64_t hits = 0;
    for (auto _ : state) {
        for (const Pair& p : pairs) {
            double x = 0.0, y = 0.0;
            if (IntersectSegments(x, y, p.a, p.b))
                ++hits;
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["crossing share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * state.range(0));
}
BENCHMARK(BM_IntersectSegments)->Arg(1000)->Arg(100000);

void BM_IntersectSegmentsParam(benchmark::State& state)
{
    const std::vector<Pair> pairs = RandomPairs(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (const Pair& p : pairs) {
            double x = 0.0, y = 0.0, t = 0.0;
            benchmark::DoNotOptimize(IntersectSegmentsParam(x, y, t, p.a, p.b));
            benchmark::DoNotOptimize(t);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IntersectSegmentsParam)->Arg(100000);

}  // namespace

KUVO_BENCHMARK_MAIN()
