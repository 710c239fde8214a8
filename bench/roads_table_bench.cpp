// Every command and tool that changes figures, each changing one figure of
// the document benchmarks' drawing (bench/figure_documents.h: a quarter
// each lines, arcs, texts and polygons on an A1 sheet) at 100,000 and
// 1,000,000 figures, end to end in a shown window (a 1920 x 1080 paint
// box) with the events that follow, the undo snapshot in:
// - Road/<road>/<edit>/<do|undo>/<figures>: the road's changing step (the
//   click or the command) and the events after, or, after the road untimed,
//   its Undo and the events after;
// - edit first: the undo list emptied before (the first edit after opening
//   a drawing: its snapshot is made afresh); edit sixth: five snapshots
//   taken before (the list full, the oldest made over into the new one).
// The figures the roads change lie among the drawing's own, in the middle
// of the sheet (the delete within an area's left of it, so that its box
// holds that figure alone), the clicks on them: the lines and the arc that
// a road picks, and every click, lie on pixels, so that a pick finds the
// road's own figure rather than one of the dense drawing passing nearer the
// pixel a click lands on; an Undo, untimed, takes each change back. Wall time; medians of
// three in the counters beside the machine's load (load_1min). Goals:
// under 16 ms at 100,000 figures and under 33 ms at 1,000,000, each Undo
// too.
#include "bench_main.h"
#include "bench_optionbar.h"
#include "figure_documents.h"
#include "tool_clicks.h"

#include "editor/toolmode.h"
#include "editor/tools_transform.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/sunpou.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct RoadHost : TBenchOptionBar, TSharedDataHost {
    TClipboardLists clipboard;
    RoadHost()
    {
        values.currentGraphElement = std::make_shared<TVertex>("P");
        values.graphEdgeElementChosen = true;
    }
    TClipboardLists* Clipboard() override { return &clipboard; }
    const TSelectSetting* SelectFilter() override { return nullptr; }
};

RoadHost& Host()
{
    static RoadHost host;
    return host;
}

// The figures the roads change, one row each, at x from -100 to -50 moved
// by kShift; they carry a pen colour of their own, by which they are found.
constexpr double kShift = 500.0;
constexpr std::uint32_t kMark = 0x123457;
constexpr double kLineY = 60.0;       // a line: the commands' figure
constexpr double kCrossY = 100.0;     // a horizontal line crossed by a vertical
constexpr double kArcY = 160.0;       // the centre of a half circle, the arc trimmed
constexpr double kSmallY = 200.0;     // a line 2 mm long, alone in a box
constexpr double kOffsetY = 240.0;    // the line offset
constexpr double kAxisY = 280.0;      // the mirror's axis
constexpr double kGraphY = 380.0;     // where a graph vertex goes
constexpr double kTextY = 420.0;      // a text, among the drawing's figures
constexpr double kCutLineY = 450.0;   // a cut line, among the drawing's figures
constexpr double kGroupY = 480.0;     // a group of two lines
constexpr double kInsertY = 510.0;    // an insert of the library's definition
constexpr double kDimensionY = 540.0; // a dimension
constexpr double kBuildY = 570.0;     // where a line is built
constexpr double kPlaceY = 590.0;     // where an insert is placed

// The world point of the pixel nearest a point of the view: a click there
// finds again exactly the point it was given, so that a figure drawn
// through it is picked at no distance at all, before any of the dense
// drawing's figures that merely pass near (a click elsewhere lands up to
// half a pixel off, where one of them may lie nearer).
XY OnPixel(const TDCanvas2d& canvas, double x, double y)
{
    canvas.WorldToScreen(x, y);
    x = double(std::lround(x));
    y = double(std::lround(y));
    canvas.ScreenToWorld(x, y);
    return XY{x, y};
}

TSen* NewLine(const TDCanvas2d& canvas, double x1, double y1, double x2, double y2, int lineType = 1,
              double shift = kShift)
{
    const XY a = OnPixel(canvas, x1 + shift, y1), b = OnPixel(canvas, x2 + shift, y2);
    auto* line = new TSen(a.x, a.y, b.x, b.y);
    line->penColor = kMark;
    line->SetLineType(std::uint8_t(lineType));
    line->UpdateBounds(nullptr);
    return line;
}

// Added once the view is fitted: the lines and the arc the roads pick lie
// on pixels (OnPixel).
void AddFixtures(TPageData& doc, const TDCanvas2d& canvas)
{
    TGLayar& layer = *doc.CurrentLayer();
    auto* definition = new TGroup();
    definition->AddChild(new TSen(0.0, 0.0, 8.0, 4.0));
    definition->AddChild(new TSen(0.0, 4.0, 8.0, 0.0));
    definition->UpdateBounds(nullptr);
    doc.Reference->AddChild(definition);
    layer.AddChild(NewLine(canvas, -95.0, kLineY, -75.0, kLineY));
    layer.AddChild(NewLine(canvas, -100.0, kCrossY, -60.0, kCrossY));
    layer.AddChild(NewLine(canvas, -80.0, kCrossY - 20.0, -80.0, kCrossY + 30.0));
    // Its top, where it is picked, on a pixel: the radius runs to it.
    const XY centre = OnPixel(canvas, -80.0 + kShift, kArcY);
    const XY top = OnPixel(canvas, -80.0 + kShift, kArcY + 10.0);
    auto* arc = new TEnko();
    arc->SetX(centre.x);
    arc->SetY(centre.y);
    arc->SetRadius(top.y - centre.y);
    arc->SetStartAngle(0.0);
    arc->SetArcAngle(3.141592653589793);
    arc->penColor = kMark;
    arc->UpdateBounds(nullptr);
    layer.AddChild(arc);
    layer.AddChild(NewLine(canvas, -90.0, kSmallY, -88.0, kSmallY, 1, 0.0));
    layer.AddChild(NewLine(canvas, -100.0, kOffsetY, -60.0, kOffsetY));
    layer.AddChild(NewLine(canvas, -100.0, kAxisY, -60.0, kAxisY));
    auto* group = new TGroup();
    group->AddChild(NewLine(canvas, -95.0, kGroupY, -85.0, kGroupY));
    group->AddChild(NewLine(canvas, -95.0, kGroupY + 5.0, -85.0, kGroupY + 5.0));
    group->UpdateBounds(nullptr);
    group->penColor = kMark;
    layer.AddChild(group);
    auto* insert = new TBlock();
    insert->no = 0;
    insert->dx = -90.0 + kShift;
    insert->penColor = kMark;
    insert->dy = kInsertY;
    insert->sx = insert->sy = 1.0;
    insert->UpdateBounds(doc.Reference.get());
    layer.AddChild(insert);
    auto* dimension = new TSunpou();
    TSen& measured = *dimension->GetLine();
    measured.ends[0] = XY{-95.0 + kShift, kDimensionY};
    measured.ends[1] = XY{-60.0 + kShift, kDimensionY};
    dimension->penColor = kMark;
    dimension->UpdateBounds(nullptr);
    layer.AddChild(dimension);
    // Texts on top, as after the command once, so that the command then
    // moves the one text put among the other figures; so with the cut line.
    doc.Page->BringTextsToFront();
    auto* text = new TMoji();
    text->text = "AB";
    text->startPoint = XY{-95.0 + kShift, kTextY};
    text->penColor = kMark;
    text->UpdateBounds(nullptr);
    layer.InsertChild(1000, text);
    layer.InsertChild(1001, NewLine(canvas, -95.0, kCutLineY, -75.0, kCutLineY, 10));
    layer.ChildrenChanged();
}

TChildForm& RoadsWindow(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[figures];
    if (!form) {
        form = std::make_unique<TChildForm>();
        form->SetHost(TChildHost::Of(Host()));
        form->PaintBox()->setFixedSize(1920, 1080);
        form->RebuildScreenCanvas();
        std::unique_ptr<TPageData> doc = figure_documents::BuildDocument(figures);
        form->ReplaceDocument(*doc);
        form->show();
        form->FitViewAndRedraw();
        AddFixtures(*form->PageData, *form->Canvas2d);
        form->RedrawView(true);
        QCoreApplication::processEvents();
    }
    return *form;
}

// A click at x moved by shift, on the pixel there.
void Hand(TChildForm& form, double x, double y, double shift = kShift)
{
    form.HandToolPoint(TToolPoint{OnPixel(*form.Canvas2d, x + shift, y), Qt::LeftButton, {}, std::nullopt});
}

// The figure of the current layer whose box holds the point (x moved by
// kShift), found near it.
TZukei* FigureAt(TChildForm& form, double x0, double y0)
{
    const XY at = OnPixel(*form.Canvas2d, x0 + kShift, y0);
    const double x = at.x, y = at.y;
    TGLayar& layer = *form.PageData->CurrentLayer();
    std::vector<std::uint32_t> near;
    const bool indexed = layer.ChildrenNear(x - 0.01, y - 0.01, x + 0.01, y + 0.01, near, form.PageData->Reference.get());
    const auto holds = [&](const TZukei* f) {
        return f->left <= x + 1e-9 && f->left + f->width >= x - 1e-9 && f->top <= y + 1e-9 &&
               f->top + f->height >= y - 1e-9 && f->penColor == kMark;
    };
    if (indexed) {
        for (const std::uint32_t p : near)
            if (holds(layer.children[p]))
                return layer.children[p];
        return nullptr;
    }
    for (TZukei* f : layer.children)
        if (holds(f))
            return f;
    return nullptr;
}

// The figure at the point alone selected, in the shapes mode.
void Select(TChildForm& form, double x, double y, int mode = tmSelectShapes)
{
    form.SetToolMode(mode, "");
    TPageData& doc = *form.PageData;
    doc.DeselectAll();
    TZukei* f = FigureAt(form, x, y);
    if (f == nullptr)
        return;
    f->SetSelected(true);
    f->SelectAllVertices(true);
    doc.Selection.push_back(f);
}

TOptionValues& Options() { return Host().values; }

struct Road {
    const char* name;
    // Untimed: the selection, the mode, the clicks before the changing one.
    std::function<void(TChildForm&)> before;
    // The step that changes the drawing.
    std::function<void(TChildForm&)> step;
};

void SelectLine(TChildForm& form) { Select(form, -85.0, kLineY); }

void Tool(TChildForm& form, int mode)
{
    form.SetToolMode(tmSelectShapes, "");
    form.PageData->DeselectAll();
    form.SetToolMode(mode, "");
}

void VTrimCorner(TChildForm& form, double length, bool rounding)
{
    Options().trimLength = length;
    Options().trimRChamfer = rounding;
    Tool(form, tmVTrimFirst);
    Hand(form, -70.0, kCrossY);
}

std::vector<Road> Roads()
{
    return {
        {"Delete", SelectLine, [](TChildForm& f) { f.DeleteSelection(); }},
        {"Cut", SelectLine, [](TChildForm& f) { f.CutSelection(); }},
        {"Paste",
         [](TChildForm& f) {
             SelectLine(f);
             f.CopySelection();
             f.SetEditBasePoint(XY{-70.0 + kShift, kLineY + 8.0});
         },
         [](TChildForm& f) { f.PasteClipboard(); }},
        {"PasteInPlace",
         [](TChildForm& f) {
             SelectLine(f);
             f.CopySelection();
         },
         [](TChildForm& f) { f.PasteClipboardInPlace(); }},
        {"Group", SelectLine, [](TChildForm& f) { f.GroupSelection("g"); }},
        {"Ungroup", [](TChildForm& f) { Select(f, -90.0, kGroupY, tmSelectGroups); },
         [](TChildForm& f) { f.UngroupSelection(); }},
        {"BlockRelease", [](TChildForm& f) { Select(f, -86.0, kInsertY + 2.0, tmSelectGroups); },
         [](TChildForm& f) { f.ExplodeSelectedBlocks(); }},
        {"ToTop", SelectLine, [](TChildForm& f) { f.OrderSelectionTop(); }},
        {"ToBottom", SelectLine, [](TChildForm& f) { f.OrderSelectionBottom(); }},
        {"TextsToTop", [](TChildForm& f) { Tool(f, tmSelectShapes); }, [](TChildForm& f) { f.BringTextsToTop(); }},
        {"CutLinesToTop", [](TChildForm& f) { Tool(f, tmSelectShapes); },
         [](TChildForm& f) { f.BringCutLinesToTop(); }},
        {"TextSplit", [](TChildForm& f) { Select(f, -94.0, kTextY + 0.5); },
         [](TChildForm& f) { f.SplitSelectedTexts(); }},
        {"PenColour",
         [](TChildForm& f) {
             SelectLine(f);
             f.PageData->Page->penColor = f.PageData->Page->penColor == 0x0000FF ? 0x00FF00 : 0x0000FF;
         },
         [](TChildForm& f) { f.ApplyPenColor(); }},
        {"VTrim", [](TChildForm& f) { VTrimCorner(f, 0.0, false); },
         [](TChildForm& f) { Hand(f, -80.0, kCrossY + 20.0); }},
        {"Chamfer", [](TChildForm& f) { VTrimCorner(f, 3.0, false); },
         [](TChildForm& f) { Hand(f, -80.0, kCrossY + 20.0); }},
        {"Rounding", [](TChildForm& f) { VTrimCorner(f, 3.0, true); },
         [](TChildForm& f) { Hand(f, -80.0, kCrossY + 20.0); }},
        {"Trim",
         [](TChildForm& f) {
             Tool(f, tmTrimFirst);
             Hand(f, -65.0, kCrossY);
         },
         [](TChildForm& f) { Hand(f, -72.0, kCrossY + 3.0); }},
        {"PartialDelete",
         [](TChildForm& f) {
             Tool(f, tmLineDeletePick);
             Hand(f, -90.0, kCrossY);
             Hand(f, -95.0, kCrossY);
         },
         [](TChildForm& f) { Hand(f, -85.0, kCrossY); }},
        {"CutInTwo",
         [](TChildForm& f) {
             Tool(f, tmLineDeletePick);
             Hand(f, -90.0, kCrossY);
             Hand(f, -92.0, kCrossY);
         },
         [](TChildForm& f) { Hand(f, -92.0, kCrossY); }},
        {"ArcTrim",
         [](TChildForm& f) {
             // The arc picked at its top, its end at 0 degrees kept.
             Tool(f, tmArcTrimPick);
             Hand(f, -80.0, kArcY + 10.0);
             Hand(f, -70.0, kArcY);
         },
         [](TChildForm& f) { Hand(f, -75.0, kArcY + 8.660254037844386); }},
        {"Shear",
         [](TChildForm& f) {
             // The group's frame, its first corner the base: the corner
             // beside it the placement, its upper line moved along.
             Select(f, -90.0, kGroupY);
             TakeShearFrame(f);
             f.PushToolMode(tmShearBase, "");
             Hand(f, -95.0, kGroupY);
         },
         [](TChildForm& f) { Hand(f, -85.0, kGroupY); }},
        {"DeleteInArea",
         [](TChildForm& f) {
             Tool(f, tmSelectShapes);
             f.PushToolMode(tmDeleteInAreaStart, "");
             Hand(f, -92.0, kSmallY - 2.0, 0.0);
         },
         [](TChildForm& f) { Hand(f, -86.0, kSmallY + 2.0, 0.0); }},
        {"Offset",
         [](TChildForm& f) {
             Options().lineOffset = 0.0;
             Tool(f, tmOffsetPick);
             Hand(f, -80.0, kOffsetY);
         },
         [](TChildForm& f) { Hand(f, -80.0, kOffsetY + 5.0); }},
        {"MirrorCopy",
         [](TChildForm& f) {
             SelectLine(f);
             f.PushToolMode(tmMirrorCopy, "");
         },
         [](TChildForm& f) { Hand(f, -80.0, kAxisY); }},
        {"MirrorMove",
         [](TChildForm& f) {
             SelectLine(f);
             f.PushToolMode(tmMirrorMove, "");
         },
         [](TChildForm& f) { Hand(f, -80.0, kAxisY); }},
        {"GraphVertex", [](TChildForm& f) { Tool(f, tmGraphVertex); },
         [](TChildForm& f) { Hand(f, -80.0, kGraphY); }},
        {"LineBuilt",
         [](TChildForm& f) {
             Tool(f, tmLineStart);
             Hand(f, -95.0, kBuildY);
         },
         [](TChildForm& f) { Hand(f, -70.0, kBuildY); }},
        {"InsertPlaced",
         [](TChildForm& f) {
             Tool(f, tmSelectShapes);
             f.PrepareBlockPlacement(0, nullptr);
         },
         [](TChildForm& f) { f.PlaceWaitingFiguresAt(XY{-80.0 + kShift, kPlaceY}, QPoint(), true); }},
        {"MovedByBase",
         [](TChildForm& f) {
             SelectLine(f);
             f.SetToolMode(tmMoveByBaseFrom, "");
             Hand(f, -85.0, kLineY);
         },
         [](TChildForm& f) { Hand(f, -85.0, kLineY + 5.0); }},
        {"DimensionSettings",
         [](TChildForm& f) {
             Tool(f, tmSelectShapes);
             Options().sunpouOffset2 = Options().sunpouOffset2 == 25.0 ? 20.0 : 25.0;
             Options().sunpouOffset3 = Options().sunpouOffset2 + 1.0;
             f.SetToolMode(tmDimensionAttributes, "");
         },
         [](TChildForm& f) { Hand(f, -77.0, kDimensionY); }},
    };
}

// The undo list as the edit meets it: emptied, or holding five snapshots.
void UndoListFor(TChildForm& form, bool sixth)
{
    form.ClearUndoList();
    form.UndoCursor = 0;
    if (sixth)
        for (int i = 0; i < 5; ++i)
            form.PushUndo("before");
    QCoreApplication::processEvents();
}

void TakeBack(TChildForm& form)
{
    form.SetToolMode(tmSelectShapes, "");
    form.Undo();
    QCoreApplication::processEvents();
    form.PageData->DeselectAll();
    QCoreApplication::processEvents();
}

void RunRoad(benchmark::State& state, const Road& road, bool sixth, bool undo)
{
    TChildForm& form = RoadsWindow(int(state.range(0)));
    std::vector<double> walls;
    for (auto _ : state) {
        UndoListFor(form, sixth);
        const std::size_t count = form.PageData->CurrentLayer()->children.size();
        road.before(form);
        QCoreApplication::processEvents();
        form.LastUndoCaption.clear();
        WorkTimes t{};
        if (!undo) {
            t = TimeWork([&] {
                road.step(form);
                QCoreApplication::processEvents();
            });
        } else {
            road.step(form);
            QCoreApplication::processEvents();
        }
        const bool changed = !form.LastUndoCaption.empty() && form.LastUndoCaption != "before";
        if (undo) {
            form.SetToolMode(tmSelectShapes, "");
            t = TimeWork([&] {
                form.Undo();
                QCoreApplication::processEvents();
            });
            form.PageData->DeselectAll();
            QCoreApplication::processEvents();
        } else {
            TakeBack(form);
        }
        if (!changed || form.PageData->CurrentLayer()->children.size() != count) {
            state.SkipWithError(!changed ? "the road took no snapshot" : "the Undo left another drawing");
            break;
        }
        walls.push_back(t.wall);
        state.SetIterationTime(t.wall);
    }
    double load[1] = {0.0};
    getloadavg(load, 1);
    state.counters["wall_median_ms"] = 1000.0 * Median(walls);
    state.counters["load_1min"] = load[0];
}

void RegisterAll()
{
    static const std::vector<Road> roads = Roads();
    for (const Road& road : roads)
        for (const bool sixth : {false, true})
            for (const bool undo : {false, true}) {
                const std::string name = std::string("Road/") + road.name + (sixth ? "/sixth" : "/first") +
                                         (undo ? "/undo" : "/do");
                benchmark::RegisterBenchmark(name.c_str(), [&road, sixth, undo](benchmark::State& state) {
                    RunRoad(state, road, sixth, undo);
                })
                    ->Arg(100000)
                    ->Arg(1000000)
                    ->Iterations(3)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
}

}  // namespace

int main(int argc, char** argv) { return RunRegisteredBenchmarks(argc, argv, RegisterAll); }
