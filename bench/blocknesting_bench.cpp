// Drawings whose block definitions nest: opened and redrawn (the file read,
// every insert bounded through all its levels, the page drawn into a
// 1920 x 1080 canvas twice, as the window draws it after opening and at the
// next redraw), each iteration in a fresh document.
// - Chain: a chain of 25, 50, 100 and 200 definitions, each holding a line
//   and an insert of the next (tests/common/nested_blocks.h), one insert of
//   the first on the page, beside
//   its floor ChainFloor: a drawing of as many lines as the insert draws
//   (the chain's lines, one per level), opened and redrawn the same way.
//   The ratio must not grow with the depth: an insert costs what it draws.
// - TreeAtTheBound: a tree of definitions each inserting the next twice,
//   placed once and as deep as the bound on a drawing's expansion takes
//   (figures/blockuses.h), or 16 deep and placed as often as it takes (the
//   unlucky case: all but a little of what it counts is drawn on the
//   page), opened and redrawn; the counter figures is its measured
//   expansion. What the bound was chosen by: a drawing at it opens and
//   shows in a few seconds.
#include "bench_main.h"
#include "bench_support.h"
#include "figure_documents.h"

#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "render/canvas2d.h"
#include "tests/common/nested_blocks.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

using figure_documents::PathFor;

std::unique_ptr<TPageData> EmptyDrawing()
{
    auto doc = std::make_unique<TPageData>();
    doc->Clear();
    doc->CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc->Page->writeLayer = 0;
    return doc;
}

// The nested library (tests/common/nested_blocks.h), the page an insert of
// its first definition.
std::unique_ptr<TPageData> Nested(int levels, int branching)
{
    auto doc = EmptyDrawing();
    nested_blocks::AppendNested(*doc->Reference, levels, branching);
    doc->CurrentLayer()->AddChild(nested_blocks::InsertOfNested(0, 20, 20));
    return doc;
}

AnsiString NestedFile(int levels, int branching)
{
    static std::map<std::pair<int, int>, AnsiString> files;
    auto it = files.find({levels, branching});
    if (it != files.end())
        return it->second;
    const AnsiString path = PathFor("nested" + std::to_string(levels) + "x" + std::to_string(branching) + ".vp3");
    Nested(levels, branching)->SaveToFile(path);
    return files.emplace(std::pair{levels, branching}, path).first->second;
}

// The lines the chain's insert draws, each where it is drawn.
AnsiString LinesFile(int lines)
{
    static std::map<int, AnsiString> files;
    auto it = files.find(lines);
    if (it != files.end())
        return it->second;
    auto doc = EmptyDrawing();
    for (int i = 0; i < lines; ++i)
        doc->CurrentLayer()->AddChild(new TSen(20 + 0.5 * i, 20 + 0.5 * i, 30 + 0.5 * i, 20 + 0.5 * i));
    doc->CurrentLayer()->UpdateBounds(nullptr);
    const AnsiString path = PathFor("lines" + std::to_string(lines) + ".vp3");
    doc->SaveToFile(path);
    return files.emplace(lines, path).first->second;
}

struct Window {
    TDPalette palette;
    TDCanvas2d canvas{1920, 1080, &palette};
};

// Opened and drawn as a window does after opening, and drawn once more.
void OpenAndRedraw(const AnsiString& path, Window& window)
{
    auto doc = std::make_unique<TPageData>();
    if (!doc->LoadFromFile(path))
        std::abort();
    for (int picture = 0; picture < 2; ++picture) {
        window.canvas.SetViewport(0, 0, 1920, 1080);
        window.canvas.SetWindow(0, 0, 420, 297 * 1080.0 / 1920 * 420 / 297);
        window.canvas.Clear();
        doc->DrawPage(&window.canvas, false);
    }
}

void BM_Chain(benchmark::State& state)
{
    EnsureApplication();
    const int levels = int(state.range(0));
    const AnsiString chain = NestedFile(levels, 1), lines = LinesFile(levels);
    Window window;
    MeasureBesideFloor(
        state, "chain_ms", [&] { OpenAndRedraw(chain, window); }, [&] { OpenAndRedraw(lines, window); });
    state.counters["levels"] = levels;
}

// The page with `placed` inserts of the first definition of a tree of that
// many levels, the inserts side by side.
std::unique_ptr<TPageData> PlacedTree(int levels, int placed)
{
    auto doc = Nested(levels, 2);
    for (int k = 1; k < placed; ++k)
        doc->CurrentLayer()->AddChild(nested_blocks::InsertOfNested(0, 20 + 0.5 * k, 20));
    return doc;
}

TBlockExpansion ExpansionOf(const TPageData& doc)
{
    return MeasureBlockExpansion(doc.Page->children, doc.Reference->children, TDefinitionsCounted::Every);
}

// range(0) 1: one insert of the deepest tree the bound takes (its library
// half of what it counts); range(0) 0: as many inserts of a tree of 16
// levels as it takes (nearly all it counts on the page, the unlucky case).
void BM_TreeAtTheBound(benchmark::State& state)
{
    EnsureApplication();
    const bool deepest = state.range(0) == 1;
    int levels = 16, placed = 1;
    while (BlockExpansionAllowed(ExpansionOf(*PlacedTree(levels + (deepest ? 1 : 0), placed + (deepest ? 0 : 1)))))
        (deepest ? levels : placed) += 1;
    const auto doc = PlacedTree(levels, placed);
    const AnsiString path = PathFor("tree" + std::to_string(levels) + "x" + std::to_string(placed) + ".vp3");
    doc->SaveToFile(path);
    Window window;
    for (auto _ : state)
        OpenAndRedraw(path, window);
    state.counters["levels"] = levels;
    state.counters["placed"] = placed;
    state.counters["figures"] = double(ExpansionOf(*doc).figures);
}

}  // namespace

BENCHMARK(BM_Chain)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_TreeAtTheBound)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

KUVO_BENCHMARK_MAIN()
