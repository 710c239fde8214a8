// The core figures at the size of an ordinary drawing: 100,000 figures, a
// third each lines, arcs (circles, arcs and turned ellipses) and texts,
// spread over an A1 sheet. Measured: building them, computing their bounds,
// hit-testing one point against every one of them (as a pick walks a layer
// that no figure answers), and writing all their native records.
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "platform/stringlist.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kFigures = 100000;
constexpr double kPi = 3.141592653589793;
constexpr double kSheetWidth = 841.0;
constexpr double kSheetHeight = 594.0;

using Figures = std::vector<std::unique_ptr<TZukei>>;

Figures BuildFigures()
{
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth);
    std::uniform_real_distribution<double> y(0.0, kSheetHeight);
    std::uniform_real_distribution<double> size(0.5, 30.0);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * kPi);
    const char* const words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", "12.5"};
    Figures figures;
    figures.reserve(kFigures);
    for (int i = 0; i < kFigures; ++i) {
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
        TStringList out;
        for (auto& f : figures)
            f->Write(&out, "\t\t");
        benchmark::DoNotOptimize(out.Count());
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
