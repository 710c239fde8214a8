// The pool allocator (platform/memorypools) beside the C library's
// allocator under the program's memory policy, for the objects of the
// figures in the size mix of a drawing: the figures of a drawing of
// 100,000 and of 1,000,000 made and freed in list order, and ten million
// allocations and releases of the mix with 4,096 blocks alive, on one
// thread and shared by eight. Each measure first makes and frees its
// blocks once untimed, as a drawing read before would have: a fresh
// process's first touch of each page costs more than either allocator.
#include "bench_main.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/solid.h"
#include "figures/ten.h"
#include "platform/memorypools.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr std::int64_t kChurnOperations = 10'000'000;
constexpr std::size_t kAlive = 4096;

// The figure classes in the shares an ordinary drawing holds them.
const std::vector<std::size_t>& SizeMix()
{
    static const std::vector<std::size_t> mix = [] {
        struct Share {
            std::size_t size;
            int percent;
        };
        const Share shares[] = {
            {sizeof(TSen), 40},    {sizeof(TEnko), 20},    {sizeof(TMoji), 20}, {sizeof(TPolygon), 8},
            {sizeof(TSikaku), 5},  {sizeof(TTen), 4},      {sizeof(TDPath), 2}, {sizeof(TSolid), 1},
        };
        std::vector<std::size_t> sizes;
        for (const Share& s : shares)
            sizes.insert(sizes.end(), std::size_t(s.percent), s.size);
        // A fixed order of one million draws from the shares.
        std::mt19937 random(20261215);
        std::uniform_int_distribution<std::size_t> pick(0, sizes.size() - 1);
        std::vector<std::size_t> drawn(1'000'000);
        for (std::size_t& size : drawn)
            size = sizes[pick(random)];
        return drawn;
    }();
    return mix;
}

TMemoryPools& Pools()
{
    static TMemoryPools pools;
    return pools;
}

struct PoolAllocator {
    static void* Get(std::size_t n) { return Pools().GetMem(n); }
    static void Free(void* p) { Pools().FreeMem(p); }
};

struct CLibraryAllocator {
    static void* Get(std::size_t n) { return std::malloc(n); }
    static void Free(void* p) { std::free(p); }
};

template <class Allocator>
void FiguresMadeAndFreed(benchmark::State& state)
{
    const std::size_t count = std::size_t(state.range(0));
    const std::vector<std::size_t>& mix = SizeMix();
    std::vector<void*> blocks(count);
    // The heap as a drawing read before left it: its pages there already,
    // so that a pass times the allocator rather than the system's first
    // touch of each page.
    for (std::size_t i = 0; i < count; ++i)
        blocks[i] = Allocator::Get(mix[i % mix.size()]);
    for (void* block : blocks)
        Allocator::Free(block);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            blocks[i] = Allocator::Get(mix[i % mix.size()]);
            // The object is written as a constructor writes it.
            *static_cast<std::uint64_t*>(blocks[i]) = i;
        }
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            Allocator::Free(block);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(count));
}

template <class Allocator>
void Churn(benchmark::State& state)
{
    const std::vector<std::size_t>& mix = SizeMix();
    const std::int64_t operations = kChurnOperations / state.threads();
    const std::size_t start = std::size_t(state.thread_index()) * 7919;
    std::vector<void*> alive(kAlive, nullptr);
    for (std::size_t i = 0; i < kAlive; ++i)
        alive[i] = Allocator::Get(mix[(start + i) % mix.size()]);
    for (void* block : alive)
        Allocator::Free(block);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kAlive; ++i)
            alive[i] = Allocator::Get(mix[(start + i) % mix.size()]);
        for (std::int64_t k = 0; k < operations; ++k) {
            const std::size_t slot = std::size_t(k) % kAlive;
            Allocator::Free(alive[slot]);
            alive[slot] = Allocator::Get(mix[(start + std::size_t(k)) % mix.size()]);
            *static_cast<std::uint64_t*>(alive[slot]) = std::uint64_t(k);
        }
        for (void* block : alive)
            Allocator::Free(block);
    }
    state.SetItemsProcessed(state.iterations() * operations);
}

void Pools_Figures(benchmark::State& state) { FiguresMadeAndFreed<PoolAllocator>(state); }
void Floor_Figures(benchmark::State& state) { FiguresMadeAndFreed<CLibraryAllocator>(state); }
void Pools_TenMillion(benchmark::State& state) { Churn<PoolAllocator>(state); }
void Floor_TenMillion(benchmark::State& state) { Churn<CLibraryAllocator>(state); }

BENCHMARK(Pools_Figures)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_Figures)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// Ten million operations in all, on one thread and shared out to eight.
void OnOneAndOnEightThreads(benchmark::internal::Benchmark* b)
{
    b->Threads(1)->Threads(8)->Iterations(2)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(Pools_TenMillion)->Apply(OnOneAndOnEightThreads);
BENCHMARK(Floor_TenMillion)->Apply(OnOneAndOnEightThreads);

}  // namespace

KUVO_BENCHMARK_MAIN()
