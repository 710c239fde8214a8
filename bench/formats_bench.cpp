// Reading foreign drawings: every sample JWW file into a document (figures
// built, only the layers that receive figures made, as the document window
// opens it) beside the decoding alone, each in a fresh process (Cold, the
// headline: the process starts as the program does, with its memory policy,
// reads the file and makes the document untimed, then times the one
// reading; the decoding's process likewise) and again and again in this one
// (each measure timing its one call); and JWC files of
// many lines read as records and opened as a document beside copying their
// bytes. Counters give entities a second.
#include "bench/bench_support.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "formats/imports.h"
#include "formats/jwcio.h"
#include "formats/jwwdocument.h"
#include "formats/jwwreader.h"
#include "platform/beep.h"
#include "platform/files.h"
#include "platform/memorypolicy.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string SamplesDir()
{
    const char* dir = std::getenv("KUVO_SAMPLES_DIR");
    return dir && *dir ? dir : KUVO_SAMPLES_DIR;
}

// A sample drawing with its version set to 420 (its header has that layout).
std::string JwwSample(const char* name)
{
    std::string bytes;
    ReadWholeFile(FromFileSystemPath(SamplesDir() + "/jww/" + name), bytes);
    if (bytes.size() >= 12) {
        const uint32_t version = 420;
        std::memcpy(&bytes[8], &version, 4);
    }
    return bytes;
}

// Both warm measures time their one call by the same clock: pausing the
// benchmark's timer reads the process's CPU clock, a system call that costs
// microseconds here, half of them inside the time measured.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct CountingSink : JwwSink {
    int64_t n = 0;
    void Header(const JWWHead&) override {}
    void Line(const JwwLine&, bool) override { ++n; }
    void Arc(const JwwArc&, bool) override { ++n; }
    void Point(const JwwPoint&, bool) override { ++n; }
    void Text(JwwText&&, bool) override { ++n; }
    void Solid(const JwwSolid&, bool) override { ++n; }
    void BlockInsert(const JwwBlockInsert&, bool) override { ++n; }
    void BlockDefinition(const JwwBlockDefinition&) override { ++n; }
};

// The samples the reader takes (those holding blocks are refused).
const char* const kJwwFiles[] = {
    "jww-1.jww", "jww-2.jww", "template.jww", "Test1.jww", "Test2.jww", "Test3.jww", "Test4.jww",
    "Test5.jww", "Test6.jww", "サンプル.jww", "敷地図.jww", "日影図.jww", "木造平面例.jww",
    "Ａマンション立面例.jww",
};
constexpr int kJwwFileCount = int(std::size(kJwwFiles));

void BM_JwwDecodeOnly(benchmark::State& state)
{
    const std::string bytes = JwwSample(kJwwFiles[state.range(0)]);
    int64_t entities = 0;
    for (auto _ : state) {
        CountingSink sink;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = ReadJww(bytes, sink) == JwwResult::Ok;
        state.SetIterationTime(SecondsSince(start));
        if (!ok)
            state.SkipWithError("sample missing or refused");
        entities = sink.n;
    }
    state.SetLabel(kJwwFiles[state.range(0)]);
    state.counters["entities/s"] =
        benchmark::Counter(double(entities), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}
BENCHMARK(BM_JwwDecodeOnly)->DenseRange(0, kJwwFileCount - 1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_JwwIntoDocument(benchmark::State& state)
{
    EnsureApplication();
    const std::string bytes = JwwSample(kJwwFiles[state.range(0)]);
    CountingSink count;
    ReadJww(bytes, count);
    for (auto _ : state) {
        // The document opened into is made, and closed again, untimed.
        auto doc = std::make_unique<TPageData>();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = LoadJwwBytes(*doc, bytes, nullptr, {}, nullptr, JwwLayers::Filled);
        state.SetIterationTime(SecondsSince(start));
        if (!ok)
            state.SkipWithError("sample missing or refused");
        benchmark::DoNotOptimize(doc->Page->GetCount());
        doc.reset();
    }
    state.SetLabel(kJwwFiles[state.range(0)]);
    state.counters["entities/s"] =
        benchmark::Counter(double(count.n), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}
BENCHMARK(BM_JwwIntoDocument)->DenseRange(0, kJwwFileCount - 1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The cold measures' processes: "--cold-jww decode|document <index>".
int ColdJww(const std::string& what, int index)
{
    if (index < 0 || index >= kJwwFileCount)
        return 2;
    EnsureApplication();
    WaitForMemoryPolicy();
    const std::string bytes = JwwSample(kJwwFiles[index]);
    if (what == "decode") {
        CountingSink sink;
        std::_Exit(ReportSeconds([&] { return ReadJww(bytes, sink) == JwwResult::Ok; }));
    }
    auto doc = std::make_unique<TPageData>();
    const int status = ReportSeconds(
        [&] { return LoadJwwBytes(*doc, bytes, nullptr, {}, nullptr, JwwLayers::Filled); });
    std::_Exit(status);  // closing the document is not timed, nor waited for
}

std::string gSelf;

void BM_JwwDecodeOnlyCold(benchmark::State& state)
{
    MeasureColdRuns(state, gSelf, {"--cold-jww", "decode", std::to_string(state.range(0))});
    state.SetLabel(kJwwFiles[state.range(0)]);
}
BENCHMARK(BM_JwwDecodeOnlyCold)
    ->DenseRange(0, kJwwFileCount - 1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

void BM_JwwIntoDocumentCold(benchmark::State& state)
{
    MeasureColdRuns(state, gSelf, {"--cold-jww", "document", std::to_string(state.range(0))});
    state.SetLabel(kJwwFiles[state.range(0)]);
}
BENCHMARK(BM_JwwIntoDocumentCold)
    ->DenseRange(0, kJwwFileCount - 1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// A JWC drawing of n lines spread over the 256 layers.
std::string JwcOfLines(int n)
{
    TJwcIO io;
    for (int i = 0; i < n; ++i)
        io.AddLine(1 + i % 9, 1, 1, 1, i % 256, i * 0.01, 0, i * 0.01 + 5, 7);
    std::string bytes;
    io.BuildFile(bytes);
    return bytes;
}

void BM_JwcCopyBytes(benchmark::State& state)
{
    const std::string bytes = JwcOfLines(int(state.range(0)));
    for (auto _ : state) {
        std::string copy = bytes;
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["entities/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JwcCopyBytes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_JwcReadRecords(benchmark::State& state)
{
    const std::string bytes = JwcOfLines(int(state.range(0)));
    for (auto _ : state) {
        TJwcIO io;
        if (io.ReadBytes(bytes) != 0)
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(io.GetLineCount());
    }
    state.counters["entities/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JwcReadRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_JwcIntoDocument(benchmark::State& state)
{
    EnsureApplication();
    QTemporaryDir dir;
    const AnsiString path = FromFileSystemPath(dir.path().toStdString() + "/lines.jwc");
    SafeSaveFile(path, JwcOfLines(int(state.range(0))));
    for (auto _ : state) {
        TPageData doc;
        if (!LoadJwcFile(doc, path))
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(doc.Page->GetCount());
    }
    state.counters["entities/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JwcIntoDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // As the program's main does first, in every process of this program
    // (the cold measures' children included, before anything is timed).
    ApplyMemoryPolicy(ProgramMemoryPolicy());
    if (argc == 4 && std::string(argv[1]) == "--cold-jww")
        return ColdJww(argv[2], std::atoi(argv[3]));
    gSelf = SelfProgram(argv[0]);
    // The warm measures start when the writing aside is done, so that the
    // first of them does not share the machine with it.
    WaitForMemoryPolicy();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
