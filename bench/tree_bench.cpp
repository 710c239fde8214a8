// The drawing tree at the size of an ordinary drawing: a page of 16 layers
// holding N figures (lines and circles) and N / 100 block inserts of
// 100-figure definitions, N = 25,000 and 100,000. Measured beside floors
// taken in the same run:
// - the page's redraw on the screen canvas, against drawing the same figures
//   (the inserts' contents already placed) straight from one flat list: the
//   difference is the tree's walking, gating and placing;
// - a pick at a point and a right-click snap, each walking the whole page
//   (the point is away from every figure), against one frame (16 ms);
// - a rectangle selection that takes about 10,000 figures.
#include "bench_main.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSheetWidth = 841.0;
constexpr double kSheetHeight = 594.0;
constexpr int kLayers = 16;
constexpr int kDefinitions = 10;
constexpr int kDefinitionSize = 100;
constexpr int kCanvasWidth = 1100;
constexpr int kCanvasHeight = 780;

TZukei* SmallFigure(std::mt19937& random, double x, double y, int i)
{
    std::uniform_real_distribution<double> size(0.5, 12.0);
    if (i % 4 == 3) {
        auto* circle = new TEnko();
        circle->SetX(x);
        circle->SetY(y);
        circle->SetRadius(size(random) / 2);
        circle->SetArcAngle(2 * kPi);
        circle->UpdateBounds(nullptr);
        return circle;
    }
    return new TSen(x, y, x + size(random), y + size(random));
}

struct Tree {
    TGPage page;
    TGReference library;
    std::vector<std::unique_ptr<TZukei>> flat;  // the same figures, placed, in one list
    int figures = 0;

    explicit Tree(int count)
    {
        std::mt19937 random(20261212);
        std::uniform_real_distribution<double> x(0.0, kSheetWidth - 20);
        std::uniform_real_distribution<double> y(0.0, kSheetHeight - 20);
        std::uniform_real_distribution<double> local(0.0, 20.0);
        std::uniform_real_distribution<double> turn(0.0, 2 * kPi);
        std::uniform_real_distribution<double> scale(0.5, 1.5);
        for (int d = 0; d < kDefinitions; ++d) {
            auto* definition = new TGroup();
            definition->no = d;
            for (int i = 0; i < kDefinitionSize; ++i)
                definition->AddChild(SmallFigure(random, local(random), local(random), i));
            library.AddChild(definition);
        }
        library.UpdateBounds(&library);
        std::vector<TGLayar*> layers;
        for (int l = 0; l < kLayers; ++l) {
            layers.push_back(new TGLayar());
            page.AddChild(layers.back());
        }
        for (int i = 0; i < count; ++i) {
            TZukei* f = SmallFigure(random, x(random), y(random), i);
            layers[static_cast<std::size_t>(i % kLayers)]->AddChild(f);
        }
        for (int i = 0; i < count / 100; ++i) {
            auto* insert = new TBlock();
            insert->no = i % kDefinitions;
            insert->dx = x(random);
            insert->dy = y(random);
            insert->sx = insert->sy = scale(random);
            insert->rad = turn(random);
            layers[static_cast<std::size_t>(i % kLayers)]->AddChild(insert);
        }
        page.UpdateBounds(&library);
        // The flat list is made after the tree, so that both are laid out
        // in memory alike.
        for (TZukei* layer : page.children) {
            for (TZukei* f : static_cast<TGroup*>(layer)->children) {
                auto* insert = dynamic_cast<TBlock*>(f);
                if (insert == nullptr) {
                    flat.emplace_back(f->Clone());
                    continue;
                }
                std::unique_ptr<TGroup> placed(insert->ExpandToGroup(&library));
                for (TZukei* g : placed->children)
                    flat.emplace_back(g->Clone());
            }
        }
        figures = static_cast<int>(flat.size());
    }
};

// One tree per size, built once for all the benchmarks.
Tree& TreeOf(int count)
{
    static std::map<int, std::unique_ptr<Tree>> trees;
    auto& tree = trees[count];
    if (!tree)
        tree = std::make_unique<Tree>(count);
    return *tree;
}

struct View {
    TDPalette palette;
    TDCanvas2d canvas{kCanvasWidth, kCanvasHeight, &palette};
    View()
    {
        EnsureApplication();
        canvas.SetViewport(0, 0, kCanvasWidth, kCanvasHeight);
        canvas.SetWindow(0, 0, kSheetWidth, kSheetHeight);
    }
};

void BM_PageRedraw(benchmark::State& state)
{
    Tree& tree = TreeOf(static_cast<int>(state.range(0)));
    View view;
    for (auto _ : state) {
        view.canvas.Clear();
        tree.library.ClearUseCounts();
        tree.page.Draw(&view.canvas, &tree.library, true);
        benchmark::DoNotOptimize(view.canvas.Bitmap.get());
    }
    state.SetItemsProcessed(state.iterations() * tree.figures);
}

void BM_FlatListRedraw(benchmark::State& state)
{
    Tree& tree = TreeOf(static_cast<int>(state.range(0)));
    View view;
    for (auto _ : state) {
        view.canvas.Clear();
        for (const auto& f : tree.flat)
            f->Draw(&view.canvas, nullptr, true);
        benchmark::DoNotOptimize(view.canvas.Bitmap.get());
    }
    state.SetItemsProcessed(state.iterations() * tree.figures);
}

void BM_PickAtPoint(benchmark::State& state)
{
    Tree& tree = TreeOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.page.HitTest(-30, -30, 1.0, false, 0, false, &tree.library));
    state.SetItemsProcessed(state.iterations() * tree.figures);
}

// The lists of one right-click snap, emptied before each.
struct SnapLists {
    TPointList points;
    TLineList lines;
    TArcList arcs;
    TList fourth, paths;
    TZukei* Collect(TZukei& figure, TGroup* library)
    {
        return figure.CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, -30, -30, 2.0,
                                         library);
    }
    void Clear()
    {
        points.clear();
        lines.clear();
        arcs.clear();
    }
};

void BM_SnapAtPoint(benchmark::State& state)
{
    Tree& tree = TreeOf(static_cast<int>(state.range(0)));
    SnapLists lists;
    for (auto _ : state) {
        lists.Clear();
        benchmark::DoNotOptimize(lists.Collect(tree.page, &tree.library));
    }
    state.SetItemsProcessed(state.iterations() * tree.figures);
}

void BM_FlatListPick(benchmark::State& state)
{
    Tree& tree = TreeOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const auto& f : tree.flat)
            benchmark::DoNotOptimize(f->HitTest(-30, -30, 1.0, false, 0, false, nullptr));
    state.SetItemsProcessed(state.iterations() * tree.figures);
}

void BM_FlatListSnap(benchmark::State& state)
{
    Tree& tree = TreeOf(static_cast<int>(state.range(0)));
    SnapLists lists;
    for (auto _ : state) {
        lists.Clear();
        for (const auto& f : tree.flat)
            benchmark::DoNotOptimize(lists.Collect(*f, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * tree.figures);
}

// A box over about 10,000 of the figures and inserts.
void BM_SelectInRect(benchmark::State& state)
{
    Tree& tree = TreeOf(static_cast<int>(state.range(0)));
    const double share = std::sqrt(10000.0 / (state.range(0) * 1.01));
    const double w = kSheetWidth * share;
    const double h = kSheetHeight * share;
    TList sel;
    for (auto _ : state) {
        sel.clear();
        tree.page.SelectInRect(&sel, 100, 100, 100 + w, 100 + h, false, &tree.library);
        for (TZukei* f : sel)
            f->SetSelected(false);
    }
    state.counters["selected"] = static_cast<double>(sel.size());
    state.SetItemsProcessed(state.iterations() * tree.figures);
}

// The same box over the same figures, asked one by one from the flat list.
void BM_FlatListSelectInRect(benchmark::State& state)
{
    Tree& tree = TreeOf(static_cast<int>(state.range(0)));
    const double share = std::sqrt(10000.0 / (state.range(0) * 1.01));
    const double w = kSheetWidth * share;
    const double h = kSheetHeight * share;
    TList sel;
    for (auto _ : state) {
        sel.clear();
        for (const auto& f : tree.flat)
            f->SelectInRect(&sel, 100, 100, 100 + w, 100 + h, false, nullptr);
        for (TZukei* f : sel)
            f->SetSelected(false);
    }
    state.counters["selected"] = static_cast<double>(sel.size());
    state.SetItemsProcessed(state.iterations() * tree.figures);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PageRedraw)->Apply(Sizes);
BENCHMARK(BM_FlatListRedraw)->Apply(Sizes);
BENCHMARK(BM_PickAtPoint)->Apply(Sizes);
BENCHMARK(BM_SnapAtPoint)->Apply(Sizes);
BENCHMARK(BM_FlatListPick)->Apply(Sizes);
BENCHMARK(BM_FlatListSnap)->Apply(Sizes);
BENCHMARK(BM_SelectInRect)->Apply(Sizes);
BENCHMARK(BM_FlatListSelectInRect)->Apply(Sizes);

}  // namespace

KUVO_BENCHMARK_MAIN()
