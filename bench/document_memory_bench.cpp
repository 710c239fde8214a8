// The memory of a loaded native document: the bytes the document holds
// once loaded, and the peak while it loads, each per byte of its file
// (counters doc_per_file, peak_per_file), at 10,000 and 100,000 figures of
// the document benchmarks' drawing. Every allocation of this program is
// counted, which is why it stands apart from the timed benchmarks.
#include "bench_support.h"
#include "figure_documents.h"

#include "document/pagedata.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {
std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

void Count(void* p)
{
    if (p == nullptr)
        return;
    const std::int64_t now = gLive += std::int64_t(malloc_usable_size(p));
    std::int64_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}
void Uncount(void* p)
{
    if (p != nullptr)
        gLive -= std::int64_t(malloc_usable_size(p));
}
}  // namespace

void* operator new(std::size_t n)
{
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        throw std::bad_alloc();
    Count(p);
    return p;
}
void operator delete(void* p) noexcept
{
    Uncount(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Uncount(p);
    std::free(p);
}

namespace {

using namespace figure_documents;

void BM_LoadMemory(benchmark::State& state)
{
    EnsureApplication();
    const AnsiString& path = FigureFile(int(state.range(0)));
    std::string bytes;
    ReadWholeFile(path, bytes);
    const double fileBytes = double(bytes.size());
    std::string().swap(bytes);
    double held = 0, peak = 0;
    for (auto _ : state) {
        const std::int64_t before = gLive.load();
        gPeak = before;
        auto doc = std::make_unique<TPageData>();
        doc->LoadFromFile(path);
        held = double(gLive.load() - before);
        peak = double(gPeak.load() - before);
        benchmark::DoNotOptimize(doc.get());
    }
    state.counters["doc_per_file"] = held / fileBytes;
    state.counters["peak_per_file"] = peak / fileBytes;
    state.counters["file_MB"] = fileBytes / 1e6;
}

}  // namespace

BENCHMARK(BM_LoadMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
