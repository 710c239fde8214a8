// Reading foreign drawings: JWW files into a document (figures built) beside
// the decoding alone, and JWC files of many lines read as records and opened
// as a document beside copying their bytes. Counters give entities a second.
#include "bench/bench_support.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "formats/imports.h"
#include "formats/jwcio.h"
#include "formats/jwwdocument.h"
#include "formats/jwwreader.h"
#include "platform/beep.h"
#include "platform/files.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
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

struct CountingSink : JwwSink {
    int64_t n = 0;
    void Header(const JWWHead&) override {}
    void Line(const JwwLine&, bool) override { ++n; }
    void Arc(const JwwArc&, bool) override { ++n; }
    void Point(const JwwPoint&, bool) override { ++n; }
    void Text(const JwwText&, bool) override { ++n; }
    void Solid(const JwwSolid&, bool) override { ++n; }
    void BlockInsert(const JwwBlockInsert&, bool) override { ++n; }
    void BlockDefinition(const JwwBlockDefinition&) override { ++n; }
};

const char* const kJwwFiles[] = {"jww-2.jww", "Test2.jww", "Test6.jww"};

void BM_JwwDecodeOnly(benchmark::State& state)
{
    const std::string bytes = JwwSample(kJwwFiles[state.range(0)]);
    int64_t entities = 0;
    for (auto _ : state) {
        CountingSink sink;
        if (ReadJww(bytes, sink) != JwwResult::Ok)
            state.SkipWithError("sample missing or refused");
        entities = sink.n;
    }
    state.SetLabel(kJwwFiles[state.range(0)]);
    state.counters["entities/s"] =
        benchmark::Counter(double(entities), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}
BENCHMARK(BM_JwwDecodeOnly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_JwwIntoDocument(benchmark::State& state)
{
    EnsureApplication();
    const std::string bytes = JwwSample(kJwwFiles[state.range(0)]);
    CountingSink count;
    ReadJww(bytes, count);
    for (auto _ : state) {
        // The document opened into is made, and closed again, untimed.
        state.PauseTiming();
        auto doc = std::make_unique<TPageData>();
        state.ResumeTiming();
        if (!LoadJwwBytes(*doc, bytes, nullptr, {}, nullptr, JwwLayers::Filled))
            state.SkipWithError("sample missing or refused");
        benchmark::DoNotOptimize(doc->Page->GetCount());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetLabel(kJwwFiles[state.range(0)]);
    state.counters["entities/s"] =
        benchmark::Counter(double(count.n), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}
BENCHMARK(BM_JwwIntoDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
