// The tools that cut lines and arcs, and the graph tools, on big drawings,
// with the undo snapshot set apart (timed alone on the same document in the
// same iteration and taken off) and the redraw set apart (rendering held:
// the picture is drawn at the next paint, which every change pays alike).
// The part of the redraw that held rendering still does at once, the
// selection's marks drawn on the front, is timed alone right after each
// click on the same document (the same selection) and taken off too.
// Processor time of the thread; medians in the counters.
// - AreaDelete/<lines>/<ends>: the second corner of the delete within an
//   area on a layer of 100,000 or 1,000,000 lines, 10,000 or 100,000 of
//   them with one end inside the box (each leaving one piece). Floor: one
//   walk over the layer's lines asking whether an end lies in the box, and
//   the pieces built from the lines found, as the plain road would. Goal:
//   at most twice the floor.
// - Click/<tool>/<figures>: the click that changes the drawing: the second
//   cut of the partial delete, the new end of the arc trim, a vertex added
//   to a graph of 10,000 vertices, and the vertex picked by the edge tool's
//   first click on that graph (no snapshot), on the shared benchmark
//   drawing (a third each lines, arcs and texts) of 0, 100,000 and
//   1,000,000 figures; the graph lies after all the other figures of the
//   layer. VertexPickAfterChange: the pick after the layer's list changed,
//   when the graph is looked for again, from cold caches. Goal: under one frame, 16 ms, at
//   1,000,000 figures, and at most 11 times the time at 100,000; figures 0
//   is the same click on an empty drawing.
#include "bench_main.h"
#include "bench_optionbar.h"
#include "tool_clicks.h"

#include "editor/optionvalues.h"
#include "editor/toolmode.h"
#include "figures/areaerase.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/sen.h"
#include "platform/numtext.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// The graph element the vertex tool copies, and the edge tool's flag.
struct BenchHost : TBenchOptionBar {
    BenchHost()
    {
        auto element = std::make_shared<TVertex>("P");
        element->SetLabel("colour", "red");
        element->SetWeight("cost", 2.5);
        values.currentGraphElement = element;
        values.graphEdgeElementChosen = true;
    }
};

BenchHost& Host()
{
    static BenchHost host;
    return host;
}

void UseHost(TChildForm& form)
{
    TChildHost roles;
    roles.optionBar = &Host();
    form.SetHost(roles);
    form.UndoLevels = 1;
}

void Hand(TChildForm& form, XY p)
{
    form.HandToolPoint(TToolPoint{p, Qt::LeftButton, {}, std::nullopt});
}

// ---------------------------------------------------- delete within area

struct Box {
    double x1, y1, x2, y2;
};
constexpr Box kArea{400.0, 280.0, 440.0, 320.0};

bool InArea(double x, double y) { return x >= kArea.x1 && x <= kArea.x2 && y >= kArea.y1 && y <= kArea.y2; }

// Lines of 2 to 10 mm over the sheet; `inside` of them run from a point in
// the box to one 12 mm to its left, the others lie clear of the box.
std::unique_ptr<PartsTimedForm> MakeLinesForm(int lines, int inside)
{
    auto form = std::make_unique<PartsTimedForm>();
    TPageData& doc = *form->PageData;
    doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    doc.Page->width = kSheetWidth;
    doc.Page->height = kSheetHeight;
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth), y(0.0, kSheetHeight), size(2.0, 10.0);
    std::uniform_real_distribution<double> ax(kArea.x1 + 0.5, kArea.x2 - 0.5), ay(kArea.y1 + 0.5, kArea.y2 - 0.5);
    const int every = lines / inside;
    for (int i = 0; i < lines; ++i) {
        if (i % every == 0) {
            const double x1 = ax(random), y1 = ay(random);
            doc.AddLine(x1, y1, kArea.x1 - 12.0, y1 + 1.0, i % 8, 1);
            continue;
        }
        double x1, y1, x2, y2;
        do {
            x1 = x(random), y1 = y(random), x2 = x1 + size(random), y2 = y1 + size(random);
        } while (InArea(x1, y1) || InArea(x2, y2) || (x2 >= kArea.x1 && x1 <= kArea.x2 && y2 >= kArea.y1 && y1 <= kArea.y2));
        doc.AddLine(x1, y1, x2, y2, i % 8, 1);
    }
    form->PaintBox()->setFixedSize(1920, 1080);
    form->RebuildScreenCanvas();
    UseHost(*form);
    return form;
}

PartsTimedForm& LinesForm(int lines, int inside)
{
    EnsureApplicationOf<QApplication>();
    static std::map<std::pair<int, int>, std::unique_ptr<PartsTimedForm>> forms;
    auto& form = forms[{lines, inside}];
    if (!form) {
        form = MakeLinesForm(lines, inside);
        form->RedrawView(true);
    }
    return *form;
}

void AreaDelete(benchmark::State& state, int lines, int inside)
{
    PartsTimedForm& form = LinesForm(lines, inside);
    const TChildForm::DeferRendering held(form);
    const auto before = [&](int) {
        form.PageData->PrepareIndexes();
        form.SetToolMode(tmSelectShapes, "");
        form.PushToolMode(tmDeleteInAreaStart, "");
        Hand(form, XY{kArea.x1, kArea.y1});
    };
    const auto timed = [&](int) { Hand(form, XY{kArea.x2, kArea.y2}); };
    // The lines come back with the snapshot the tool took.
    const auto takeBack = [&] {
        if (form.PageData->CurrentLayer()->GetCount() != lines)
            state.SkipWithError("the pieces are not one a line");
        form.Undo();
    };
    TimeClicksSnapshotApart(state, form, before, timed, takeBack);
}

// The plain road: every line asked whether an end lies in the box, and a
// piece built from each line found.
void AreaDeleteFloor(benchmark::State& state, int lines, int inside)
{
    TChildForm& form = LinesForm(lines, inside);
    TGLayar& layer = *form.PageData->CurrentLayer();
    const TAVertex area[5] = {{}, {kArea.x1, kArea.y1}, {kArea.x2, kArea.y1}, {kArea.x2, kArea.y2}, {kArea.x1, kArea.y2}};
    for (auto _ : state) {
        const double c0 = ThreadSeconds();
        TList found;
        for (TZukei* child : layer.children) {
            const auto* line = static_cast<const TSen*>(child);
            if (InArea(line->ends[0].x, line->ends[0].y) || InArea(line->ends[1].x, line->ends[1].y))
                found.push_back(child);
        }
        std::vector<std::unique_ptr<TSen>> pieces;
        for (TZukei* line : found) {
            TLineList out;
            const TList one{line};
            EraseLinesInsideArea(&one, area, 4, &out);
            for (const TALine& p : out) {
                auto piece = std::make_unique<TSen>(p.x1, p.y1, p.x2, p.y2);
                piece->CopyAttributes(line);
                piece->UpdateBounds(nullptr);
                pieces.push_back(std::move(piece));
            }
        }
        const double c1 = ThreadSeconds();
        if (int(pieces.size()) != inside)
            state.SkipWithError("the pieces are not one a line");
        state.SetIterationTime(c1 - c0);
        pieces.clear();
    }
}

// ------------------------------------------------------ clicks on a tool

// After the shared drawing's figures, beside its sheet where no other
// figure lies within reach: the graph of 10,000 vertices in a 100 x 100
// grid of 1 mm from (1100, 100), the circle with its centre at (1020, 350)
// and a radius of 10, and the picked line from (1000, 300) to (1040, 300).
constexpr int kGraphVertices = 10000;

PartsTimedForm& ClickForm(int figures)
{
    PartsTimedForm& form = KeptFullHdForm<PartsTimedForm>(figures, [](PartsTimedForm& f) {
        UseHost(f);
        auto* graph = new TGraph();
        for (int i = 0; i < kGraphVertices; ++i) {
            const AnsiString name = "Q" + IntToStr(i + 1);
            graph->AddVertex(name);
            graph->FindVertex(name)->SetX(1100.0 + i % 100);
            graph->FindVertex(name)->SetY(100.0 + i / 100);
        }
        f.PageData->CurrentLayer()->AddChild(graph);
        f.PageData->AddArc(1020.0, 350.0, 10.0, 0.0, 2.0 * 3.141592653589793, 1.0, 0.0, 1, 0, 1);
        f.PageData->AddLine(1000.0, 300.0, 1040.0, 300.0, 0, 1);
        f.RedrawView(true);
    });
    form.PageData->DeselectAll();
    return form;
}

enum class ClickTool { PartialDelete, ArcTrim, VertexAdd };

void Click(benchmark::State& state, ClickTool tool, int figures)
{
    PartsTimedForm& form = ClickForm(figures);
    const TChildForm::DeferRendering held(form);
    TGLayar& layer = *form.PageData->CurrentLayer();
    const int count = layer.GetCount();
    auto* enko = static_cast<TEnko*>(layer.children[std::size_t(count - 2)]);
    auto* graph = static_cast<TGraph*>(layer.children[std::size_t(count - 3)]);
    const auto before = [&](int) {
        switch (tool) {
        case ClickTool::PartialDelete:
            form.SetToolMode(tmLineDeletePick, "");
            Hand(form, XY{1020.0, 300.0});
            Hand(form, XY{1010.0, 301.0});
            break;
        case ClickTool::ArcTrim:
            form.SetToolMode(tmArcTrimPick, "");
            Hand(form, XY{1020.0, 360.0});
            Hand(form, XY{1030.0, 350.0});
            break;
        case ClickTool::VertexAdd:
            form.SetToolMode(tmGraphVertex, "");
            break;
        }
    };
    const auto timed = [&](int step) {
        switch (tool) {
        case ClickTool::PartialDelete:
            Hand(form, XY{1030.0, 299.0});
            if (ToolMode != tmLineDeletePick || layer.GetCount() != count + 1)
                state.SkipWithError("the line was not cut");
            break;
        case ClickTool::ArcTrim:
            Hand(form, XY{1020.0, 360.0});
            if (ToolMode != tmArcTrimPick || enko->fullCircle != 0)
                state.SkipWithError("the circle was not trimmed");
            break;
        case ClickTool::VertexAdd:
            Hand(form, XY{1200.0 + step % 50, 250.0});
            break;
        }
    };
    // What the click changed goes again, without a snapshot.
    const auto takeBack = [&] {
        form.PageData->DeselectAll();
        switch (tool) {
        case ClickTool::PartialDelete:
            // The line went, two pieces came after the circle.
            DropFiguresAfter(layer, count - 1);
            layer.children.push_back(new TSen(1000.0, 300.0, 1040.0, 300.0));
            layer.children.back()->UpdateBounds(nullptr);
            layer.pendingCount = layer.GetCount();
            form.PageData->FiguresEdited();
            form.PageData->PrepareIndexes();
            break;
        case ClickTool::ArcTrim:
            enko->SetStartAngle(0.0);
            enko->SetArcAngle(2.0 * 3.141592653589793);
            enko->SetFullCircle(1);
            enko->UpdateBounds(nullptr);
            form.PageData->FiguresEdited(TList{enko});
            break;
        case ClickTool::VertexAdd: {
            const std::int32_t counter = graph->vertexCounter - 1;
            graph->DeleteVertex("P" + IntToStr(counter));
            graph->vertexCounter = counter;
            break;
        }
        }
        form.ClearUndoList();
    };
    TimeClicksSnapshotApart(state, form, before, timed, takeBack);
}

// The edge tool's first click, which picks a vertex and takes no
// snapshot; changed: the layer's list changed before each (the graph is
// looked for again).
void VertexPick(benchmark::State& state, int figures, bool changed)
{
    TChildForm& form = ClickForm(figures);
    TGLayar& layer = *form.PageData->CurrentLayer();
    int step = 0;
    for (auto _ : state) {
        ++step;
        form.SetToolMode(tmGraphEdgeStart, "");
        if (changed) {
            layer.MarkEdited();
            // Whatever changed the layer left other things in the caches.
            EvictCaches();
        }
        const double c0 = ThreadSeconds();
        Hand(form, XY{1100.0 + step % 100, 100.0 + step % 90});
        const double c1 = ThreadSeconds();
        if (ToolMode != tmGraphEdgeEnd)
            state.SkipWithError("no vertex picked");
        state.SetIterationTime(c1 - c0);
    }
    ToolMode = tmSelectShapes;
}

void RegisterAll()
{
    for (const int lines : {100000, 1000000}) {
        for (const int inside : {10000, 100000}) {
            const std::string suffix = "/" + std::to_string(lines) + "/" + std::to_string(inside);
            benchmark::RegisterBenchmark(("AreaDelete" + suffix).c_str(), [lines, inside](benchmark::State& s) {
                AreaDelete(s, lines, inside);
            })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
            benchmark::RegisterBenchmark(("AreaDeleteFloor" + suffix).c_str(), [lines, inside](benchmark::State& s) {
                AreaDeleteFloor(s, lines, inside);
            })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
        }
    }
    const struct {
        const char* name;
        ClickTool tool;
    } tools[] = {
        {"PartialDelete", ClickTool::PartialDelete},
        {"ArcTrim", ClickTool::ArcTrim},
        {"VertexAdd", ClickTool::VertexAdd},
    };
    for (const auto& t : tools) {
        for (const int figures : {0, 100000, 1000000}) {
            const std::string name = std::string("Click/") + t.name + "/" + std::to_string(figures);
            const ClickTool tool = t.tool;
            benchmark::RegisterBenchmark(name.c_str(), [tool, figures](benchmark::State& s) {
                Click(s, tool, figures);
            })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
        }
    }
    for (const bool changed : {false, true}) {
        for (const int figures : {0, 100000, 1000000}) {
            const std::string name = std::string("Click/VertexPick") + (changed ? "AfterAChange/" : "/") +
                                     std::to_string(figures);
            benchmark::RegisterBenchmark(name.c_str(), [figures, changed](benchmark::State& s) {
                VertexPick(s, figures, changed);
            })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return RunRegisteredBenchmarks(argc, argv, RegisterAll); }
