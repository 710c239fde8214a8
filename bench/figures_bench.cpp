// The core figures at the size of an ordinary drawing: 100,000 figures, a
// third each lines, arcs (circles, arcs and turned ellipses) and texts,
// spread over an A1 sheet. Measured: building them, computing their bounds,
// hit-testing one point against every one of them (as a pick walks a layer
// that no figure answers), and writing all their native records.
#include "bench_main.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "platform/recordwriter.h"

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFigures = 100000;
constexpr double kPi = 3.141592653589793;
constexpr double kSheetWidth = 841.0;
constexpr double kSheetHeight = 594.0;

using Figures = std::vector<std::unique_ptr<TZukei>>;

Figures BuildFigures(int count = kFigures)
{
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth);
    std::uniform_real_distribution<double> y(0.0, kSheetHeight);
    std::uniform_real_distribution<double> size(0.5, 30.0);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * kPi);
    const char* const words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", "12.5"};
    Figures figures;
    figures.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0: {
            const double x1 = x(random);
            const double y1 = y(random);
            figures.push_back(std::make_unique<TSen>(x1, y1, x1 + size(random), y1 + size(random)));
            break;
        }
        case 1: {
            auto arc = std::make_unique<TEnko>();
            arc->SetX(x(random));
            arc->SetY(y(random));
            arc->SetRadius(size(random));
            arc->SetStartAngle(turn(random));
            arc->SetArcAngle(i % 2 ? 2.0 * kPi : turn(random));
            arc->SetRatio(i % 5 == 0 ? 0.5 : 1.0);
            arc->SetTiltAngle(i % 5 == 0 ? turn(random) : 0.0);
            arc->UpdateBounds(nullptr);
            figures.push_back(std::move(arc));
            break;
        }
        default: {
            auto text = std::make_unique<TMoji>();
            text->SetX1(x(random));
            text->SetY1(y(random));
            text->SetText(words[i % 5]);
            text->SetAngle(i % 4 == 0 ? 30.0 : 0.0);
            text->UpdateBounds(nullptr);
            figures.push_back(std::move(text));
            break;
        }
        }
    }
    return figures;
}

void BM_BuildFigures(benchmark::State& state)
{
    for (auto _ : state) {
        Figures figures = BuildFigures();
        benchmark::DoNotOptimize(figures.data());
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_BuildFigures)->Unit(benchmark::kMillisecond);

void BM_UpdateBounds(benchmark::State& state)
{
    Figures figures = BuildFigures();
    for (auto _ : state) {
        for (auto& f : figures)
            f->UpdateBounds(nullptr);
        benchmark::DoNotOptimize(figures.front()->width);
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_UpdateBounds)->Unit(benchmark::kMillisecond);

void BM_HitTestAll(benchmark::State& state)
{
    Figures figures = BuildFigures();
    // A point off the sheet: every figure is asked and none answers.
    for (auto _ : state) {
        int hits = 0;
        for (auto& f : figures)
            hits += f->HitTest(-50.0, -50.0, 1.0, false, 0, false, nullptr) != nullptr;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_HitTestAll)->Unit(benchmark::kMillisecond);

void BM_WriteRecords(benchmark::State& state)
{
    Figures figures = BuildFigures();
    for (auto _ : state) {
        TRecordWriter out;
        for (auto& f : figures)
            f->Write(&out, "\t\t");
        benchmark::DoNotOptimize(out.Size());
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// Writing the records of a drawing of that many figures, beside its floor:
// the same values formatted with std::to_chars into one buffer (reals as 15
// significant digits, integers in decimal, each followed by a line end).
// Both write into fresh memory each time: ours starts from an empty writer,
// as a save does, and writes the whole lines (indent, key, value, CR LF);
// the floor's buffer is allocated, untouched, as the clock runs. The Cold
// forms do the same once in a fresh process of this program (the figures
// or values made untimed), the headline figures.

struct RecordValues {
    std::vector<double> reals;
    std::vector<std::int32_t> integers;
};

void AddCommonValues(const TZukei& f, RecordValues& v)
{
    v.reals.push_back(f.penWidth);
    for (std::int32_t i : {std::int32_t(f.lineType), f.penColor, f.brushColor, f.brushColor2,
                           std::int32_t(f.gradationMode), std::int32_t(f.labelMode), f.fontColor})
        v.integers.push_back(i);
}

RecordValues ValuesOf(const Figures& figures)
{
    RecordValues v;
    for (const auto& f : figures) {
        if (const auto* line = dynamic_cast<const TSen*>(f.get())) {
            for (const XY& e : line->ends)
                v.integers.push_back(e.markKind);
            for (double d : {line->ends[0].x, line->ends[0].y, line->ends[1].x, line->ends[1].y,
                             line->ends[0].markAngle, line->ends[1].markAngle, line->ends[0].markSize,
                             line->ends[1].markSize})
                v.reals.push_back(d);
        } else if (const auto* arc = dynamic_cast<const TEnko*>(f.get())) {
            for (double d : {arc->centre[0].x, arc->centre[0].y, arc->radius, arc->startAngle, arc->arcAngle,
                             arc->tiltAngle, arc->ratio, arc->startPoint.markAngle, arc->endPoint.markAngle,
                             arc->startPoint.markSize, arc->endPoint.markSize})
                v.reals.push_back(d);
            for (std::int32_t i : {std::int32_t(arc->fullCircle), std::int32_t(arc->outlineFlag),
                                   std::int32_t(arc->fillFlag), arc->startPoint.markKind, arc->endPoint.markKind})
                v.integers.push_back(i);
        } else if (const auto* text = dynamic_cast<const TMoji*>(f.get())) {
            for (double d : {text->startPoint.x, text->startPoint.y, text->endPoint.x, text->endPoint.y,
                             text->charWidth, text->charHeight, text->spacing, text->angle, text->cr})
                v.reals.push_back(d);
            for (std::int32_t i : {std::int32_t(text->styleCode), std::int32_t(text->frameFlag),
                                   std::int32_t(text->fillFlag)})
                v.integers.push_back(i);
        }
        AddCommonValues(*f, v);
    }
    return v;
}

// The floor's writing: a fresh buffer (no page of it touched before), the
// values into it; the bytes written.
std::size_t WriteValues(const RecordValues& values)
{
    // 23 characters hold the longest real of 15 digits with its line end.
    const std::size_t size = (values.reals.size() + values.integers.size()) * 24;
    const auto buffer = std::make_unique_for_overwrite<char[]>(size);
    char* p = buffer.get();
    char* const end = buffer.get() + size;
    for (double d : values.reals) {
        p = std::to_chars(p, end, d, std::chars_format::general, 15).ptr;
        *p++ = '\n';
    }
    for (std::int32_t i : values.integers) {
        p = std::to_chars(p, end, i).ptr;
        *p++ = '\n';
    }
    benchmark::DoNotOptimize(buffer.get());
    benchmark::ClobberMemory();
    return std::size_t(p - buffer.get());
}

// Ours: the figures' records into an empty writer; the bytes written.
std::size_t WriteFigures(const Figures& figures)
{
    TRecordWriter out;
    for (const auto& f : figures)
        f->Write(&out, "\t\t");
    benchmark::DoNotOptimize(out.Size());
    return out.Size();
}

void BM_WriteRecordsWriter(benchmark::State& state)
{
    const Figures figures = BuildFigures(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFigures(figures));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteRecordsWriter)->Apply(Sizes);

void BM_WriteRecordsToCharsFloor(benchmark::State& state)
{
    const RecordValues values = ValuesOf(BuildFigures(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteValues(values));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteRecordsToCharsFloor)->Apply(Sizes);

// The processes of the cold measures: "--cold-records writer|floor <n>".
int ColdRecords(const std::string& what, int count)
{
    if (what == "writer") {
        const Figures figures = BuildFigures(count);
        std::_Exit(ReportSeconds([&] { return WriteFigures(figures) > 0; }));
    }
    const RecordValues values = ValuesOf(BuildFigures(count));
    std::_Exit(ReportSeconds([&] { return WriteValues(values) > 0; }));
}

std::string gSelf;

void BM_WriteRecordsWriterCold(benchmark::State& state)
{
    MeasureColdRuns(state, gSelf, {"--cold-records", "writer", std::to_string(state.range(0))});
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteRecordsWriterCold)->Apply(Sizes)->UseManualTime()->Iterations(3);

void BM_WriteRecordsToCharsFloorCold(benchmark::State& state)
{
    MeasureColdRuns(state, gSelf, {"--cold-records", "floor", std::to_string(state.range(0))});
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteRecordsToCharsFloorCold)->Apply(Sizes)->UseManualTime()->Iterations(3);

// The memory of a page of lines: every line figure and the page's pointer
// to it, as bytes per line (heap in use before and after).
void BM_LineFigureBytes(benchmark::State& state)
{
    const std::size_t count = std::size_t(state.range(0));
    double perLine = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        std::vector<TZukei*> page;
        page.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            page.push_back(new TSen(double(i), 0.0, double(i) + 1.0, 1.0));
        perLine = double(mallinfo2().uordblks - before) / double(count);
        for (TZukei* f : page)
            delete f;
    }
    state.counters["bytes_per_line"] = perLine;
    state.counters["sizeof_TSen"] = double(sizeof(TSen));
}
BENCHMARK(BM_LineFigureBytes)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    StartAsTheProgram();
    if (argc == 4 && std::string(argv[1]) == "--cold-records")
        return ColdRecords(argv[2], std::atoi(argv[3]));
    gSelf = SelfProgram(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
