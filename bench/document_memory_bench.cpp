// The memory of loading a native document, at 10,000 and 100,000 figures
// of the document benchmarks' drawing, each counter per byte of the file:
//   peak_rss_per_file  the growth of the resident memory at its peak while
//                      the file loads, over the resident memory before (the
//                      kernel's high-water mark, reset before the load):
//                      what the load truly costs, pages given back included;
//   rss_held_per_file  the growth of the resident memory once loaded;
//   doc_per_file       the heap bytes the loaded document holds (every
//                      allocation through operator new is counted);
//   heap_peak_per_file the counted heap bytes at their peak while loading.
//                      The text of a big file lies in pages of its own,
//                      outside the heap: this peak no longer sees it.
// Each load runs in a process of its own, started for it, whose heap holds
// nothing freed that a load could take again unseen; a small drawing is
// loaded first, so that the code's pages are in.
// Beside ours (BM_LoadMemory): the load that keeps the file's text whole
// until it is parsed (BM_LoadMemoryTextKept, the reading before the text's
// pages were given back as they are parsed), and the floor, the file's
// bytes read whole into one buffer (BM_ReadFileMemory, 1.0 by its nature).
// Every allocation is counted, which is why this stands apart from the
// timed benchmarks.
#include "bench_main.h"
#include "bench_support.h"
#include "figure_documents.h"

#include "document/containerfile.h"
#include "document/pagedata.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// The loads measured, by name: each returns what it made, let go after the
// measuring.
std::unique_ptr<void, void (*)(void*)> Load(const std::string& what, const char* path)
{
    if (what == "document") {
        auto doc = std::make_unique<TPageData>();
        if (!doc->LoadFromFile(path))
            std::abort();
        return {doc.release(), [](void* p) { delete static_cast<TPageData*>(p); }};
    }
    if (what == "text-kept") {
        auto doc = std::make_unique<TPageData>();
        TMixStream images;
        if (!LoadContainerFile(images, path, [&doc](std::string_view text) { return doc->ParseDocumentText(text); }))
            std::abort();
        return {doc.release(), [](void* p) { delete static_cast<TPageData*>(p); }};
    }
    auto bytes = std::make_unique<std::string>();
    if (!ReadWholeFile(path, *bytes))
        std::abort();
    return {bytes.release(), [](void* p) { delete static_cast<std::string*>(p); }};
}

// The process started for one load: loads the small file, then measures the
// load of the file and writes the four counters to the result file.
int MeasureInThisProcess(const std::string& what, const char* path, const char* warmUp, const char* result)
{
    EnsureApplication();
    Load(what, warmUp);
    malloc_trim(0);
    ResetResidentPeak();
    const double residentBefore = StatusBytes("VmRSS");
    const std::int64_t before = gLive.load();
    gPeak = before;
    auto made = Load(what, path);
    const double held = double(gLive.load() - before);
    const double heapPeak = double(gPeak.load() - before);
    const double residentPeak = StatusBytes("VmHWM") - residentBefore;
    const double residentHeld = StatusBytes("VmRSS") - residentBefore;
    std::ofstream(result) << residentPeak << " " << residentHeld << " " << held << " " << heapPeak << "\n";
    return 0;
}

std::string gSelf;

void Measure(benchmark::State& state, const std::string& what)
{
    const AnsiString& path = FigureFile(int(state.range(0)));
    const AnsiString& warmUp = FigureFile(1000);
    const std::string result = FileSystemPath(PathFor("result.txt"));
    std::string bytes;
    ReadWholeFile(path, bytes);
    const double fileBytes = double(bytes.size());
    std::string().swap(bytes);
    double residentPeak = 0, residentHeld = 0, held = 0, heapPeak = 0;
    for (auto _ : state) {
        if (!RunProcess(gSelf, {"--measure", what, FileSystemPath(path), FileSystemPath(warmUp), result})) {
            state.SkipWithError("the process failed");
            return;
        }
        std::ifstream(result) >> residentPeak >> residentHeld >> held >> heapPeak;
    }
    state.counters["peak_rss_per_file"] = residentPeak / fileBytes;
    state.counters["rss_held_per_file"] = residentHeld / fileBytes;
    state.counters["doc_per_file"] = held / fileBytes;
    state.counters["heap_peak_per_file"] = heapPeak / fileBytes;
    state.counters["file_MB"] = fileBytes / 1e6;
}

void BM_LoadMemory(benchmark::State& state)
{
    Measure(state, "document");
}

void BM_LoadMemoryTextKept(benchmark::State& state)
{
    Measure(state, "text-kept");
}

void BM_ReadFileMemory(benchmark::State& state)
{
    Measure(state, "file");
}

}  // namespace

BENCHMARK(BM_LoadMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadMemoryTextKept)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadFileMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    StartAsTheProgram();
    if (argc >= 6 && std::strcmp(argv[1], "--measure") == 0)
        return MeasureInThisProcess(argv[2], argv[3], argv[4], argv[5]);
    gSelf = SelfProgram(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
