// Hostile sizes in a native file: one polygon of 10k, 100k and 1M vertices,
// and one line whose x1 value is a number of 10k, 100k and 1M digits. Each
// is opened as a document (bytes_per_second) beside its floor in the same
// run: for the vertices, the file read and its rows split into two numbers
// each by std::from_chars on as many threads as the document reading may
// use; for the long number, the file read and its lines found. The
// 100,000-figure document's own opening is the rate the vertex lists are
// held to (within twice its time per byte).
#include "bench_main.h"
#include "bench/bench_support.h"
#include "bench/figure_documents.h"

#include "document/pagedata.h"
#include "figures/polygon.h"
#include "figures/recordcursor.h"
#include "platform/bandworkers.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

namespace {

using figure_documents::FigureFile;
using figure_documents::PathFor;

std::uint64_t FileBytes(const AnsiString& path)
{
    const ReadOnlyFile file(path);
    return file.Size();
}

// A drawing of one polygon of that many vertices, written once.
const AnsiString& PolygonFile(int vertices)
{
    static std::map<int, AnsiString> files;
    auto it = files.find(vertices);
    if (it == files.end()) {
        TPageData doc;
        doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(0.0, 841.0);
        std::vector<TAVertex> points(static_cast<std::size_t>(vertices));
        for (TAVertex& p : points)
            p = TAVertex{coordinate(random), coordinate(random)};
        auto* polygon = new TPolygon();
        polygon->AddVertices(points);
        polygon->UpdateBounds(nullptr);
        doc.CurrentLayer()->AddChild(polygon);
        const AnsiString path = PathFor("polygon" + std::to_string(vertices) + ".vp3");
        doc.SaveToFile(path);
        it = files.emplace(vertices, path).first;
    }
    return it->second;
}

// A drawing of one line whose x1 is a number of that many digits.
const AnsiString& LongNumberFile(int digits)
{
    static std::map<int, AnsiString> files;
    auto it = files.find(digits);
    if (it == files.end()) {
        const std::string text = "/page\n.shapes {\n\t/layer\n\t.name=A\n\t.shapes {\n\t\t/line\n\t\t.x1=" +
                                 std::string(static_cast<std::size_t>(digits), '7') +
                                 "\n\t\t.y1=0\n\t\t.x2=10\n\t\t.y2=10\n\t}\n}\n/reference\n";
        const AnsiString path = PathFor("number" + std::to_string(digits) + ".qu2");
        SafeSaveFile(path, text);
        it = files.emplace(digits, path).first;
    }
    return it->second;
}

void Load(benchmark::State& state, const AnsiString& path, bool container)
{
    EnsureApplication();
    for (auto _ : state) {
        auto doc = std::make_unique<TPageData>();
        const bool loaded = container ? doc->LoadFromFile(path) : doc->LoadFromTextFile(path);
        if (!loaded)
            state.SkipWithError("load failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(FileBytes(path)));
}

// The rate the vertex lists are held to.
void BM_LoadFigureDocument(benchmark::State& state)
{
    Load(state, FigureFile(int(state.range(0))), true);
}

void BM_LoadPolygonVertices(benchmark::State& state)
{
    Load(state, PolygonFile(int(state.range(0))), true);
}

// The floor: the file read whole and every row of two numbers split and
// read, in as many parts side by side as the document reading uses.
void BM_PolygonVerticesFloor(benchmark::State& state)
{
    const AnsiString& path = PolygonFile(int(state.range(0)));
    for (auto _ : state) {
        std::string bytes;
        ReadWholeFile(path, bytes);
        const std::size_t parts = std::max(1, PartThreadCount());
        std::vector<std::vector<TAVertex>> read(parts);
        const auto readPart = [&](std::size_t part) {
            std::size_t from = bytes.size() * part / parts, to = bytes.size() * (part + 1) / parts;
            from = part == 0 ? 0 : bytes.find('\n', from) + 1;
            to = part + 1 == parts ? bytes.size() : bytes.find('\n', to) + 1;
            RecordCursor lines(std::string_view(bytes).substr(from, to - from));
            std::string_view line;
            while (lines.Next(line)) {
                const std::size_t comma = line.find(',');
                if (comma == std::string_view::npos)
                    continue;
                TAVertex v{};
                std::from_chars(line.data(), line.data() + comma, v.x);
                std::from_chars(line.data() + comma + 1, line.data() + line.size(), v.y);
                read[part].push_back(v);
            }
        };
        RunOnNewThreads(parts, readPart);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(FileBytes(path)));
}

void BM_LoadLongNumber(benchmark::State& state)
{
    Load(state, LongNumberFile(int(state.range(0))), false);
}

// The floor: the file read whole and its lines found.
void BM_LongNumberFloor(benchmark::State& state)
{
    const AnsiString& path = LongNumberFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(figure_documents::ReadAndFindLines(path));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(FileBytes(path)));
}

}  // namespace

BENCHMARK(BM_LoadFigureDocument)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadPolygonVertices)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PolygonVerticesFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLongNumber)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongNumberFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

KUVO_BENCHMARK_MAIN()
