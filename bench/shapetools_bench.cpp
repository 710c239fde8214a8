// The tools that build circles, arcs, rectangles, centre lines and offset
// lines, and the picks of the trims and the offset, on the shared benchmark
// drawing (a third each lines, arcs and texts on an A1 sheet) in a 1920 x
// 1080 paint box, with one more line and one more circle where the picks
// look.
// - BuildingClick/<tool>/<figures>: the tool's last click, which builds its
//   figures, draws them into the back buffer and refreshes the view, at
//   10,000, 100,000 and 1,000,000 figures, whole: its undo snapshot
//   included, at the window's own undo depth so that snapshots pile up as
//   a user's do (wall time; the thread's and the process's processor time,
//   medians in the counters). Floor: the same click on an empty drawing
//   (figures 0). Goal: at most 1.2 times the floor at
//   100,000 figures. ColdFloor: the floor with the caches walked cold
//   just before the click, as the snapshot inside the click leaves them
//   for the drawing and the screen refresh that follow it.
// - Pick/<tool>/<figures>: the first click of the V-trim, the trim and the
//   offset, which finds the line or arc under the cursor. Floor: the same
//   click on an empty drawing that holds only the picked figures. Goal:
//   under one frame, 16 ms, at every size. The first look-up after the
//   layer changed files the layer's figures in its index again (about
//   0.1 s at 1,000,000 figures); it is taken once before the run.
#include "bench_optionbar.h"
#include "bench_main.h"
#include "tool_clicks.h"

#include "editor/optionvalues.h"
#include "editor/toolmode.h"
#include "figures/sen.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <vector>

namespace {

// The strip's values: a radius for the circle at a point, and a size for
// the rectangle at a point.
struct BenchHost : TBenchOptionBar {
    BenchHost()
    {
        values.arcRadius = 8.0;
        values.boxWidth = 20.0;
        values.boxHeight = 10.0;
        values.boxEdgeR = 2.0;
    }
};

BenchHost& Host()
{
    static BenchHost host;
    return host;
}

// The picked line runs from (400, 300) to (440, 300); the picked circle
// has its centre at (420, 350) and a radius of 10.
constexpr XY kOnLine{420.0, 300.0};
constexpr XY kOnCircle{430.0, 350.0};

TChildForm& FormWith(int figures)
{
    TChildForm& form = KeptFullHdForm(figures, [](TChildForm& f) {
        TChildHost roles;
        roles.optionBar = &Host();
        f.SetHost(roles);
        f.PageData->AddLine(400.0, 300.0, 440.0, 300.0, 0, 1);
        f.PageData->AddArc(420.0, 350.0, 10.0, 0.0, 2.0 * 3.141592653589793, 1.0, 0.0, 1, 0, 1);
        f.RedrawView(true);
    });
    form.PageData->DeselectAll();
    return form;
}

void Hand(TChildForm& form, XY p, Qt::MouseButton button = Qt::LeftButton)
{
    form.HandToolPoint(TToolPoint{p, button, {}, std::nullopt});
}

// The figures built after the first `count` go again (the snapshot stays
// with the others).
void TakeBack(TChildForm& form, int count)
{
    form.PageData->DeselectAll();
    DropFiguresAfter(*form.PageData->CurrentLayer(), count);
}

// A tool: its first mode, the clicks before the building one and the
// building click, relative to an origin that moves from click to click, or
// where they are (the offset's clicks on the picked figures).
struct Tool {
    const char* name;
    int mode;
    std::vector<XY> before;
    XY last;
    bool inPlace = false;
};

const std::vector<Tool>& Tools()
{
    static const std::vector<Tool> tools = {
        {"Point", tmDrawPoint, {}, {0, 0}},
        {"Circle", tmCircleCentre, {{0, 0}}, {3, 4}},
        {"CircleAtPoint", tmCircleAtPosition, {}, {0, 0}},
        {"Arc3", tmArc3First, {{0, 0}, {10, 0}}, {5, 5}},
        {"Box", tmBoxStart, {{0, 0}}, {30, 20}},
        {"RoundBoxAtPoint", tmBoxAtPosition, {}, {0, 0}},
        {"CentreLine", tmCentreLineBase1, {{0, 0}, {10, 0}, {3, 4}}, {8, -6}},
        {"OffsetLine", tmOffsetPick, {kOnLine}, {kOnLine.x, kOnLine.y + 5.0}, true},
        {"OffsetArc", tmOffsetPick, {kOnCircle}, {kOnCircle.x + 4.0, kOnCircle.y}, true},
    };
    return tools;
}

void BuildingClick(benchmark::State& state, const Tool& tool, int figures, bool coldCaches)
{
    TChildForm& form = FormWith(figures);
    const int count = form.PageData->CurrentLayer()->GetCount();
    form.SetToolMode(tool.mode, "");
    auto at = [&](XY p, int step) {
        return tool.inPlace ? p : XY{100.0 + step % 300 + p.x, 100.0 + step % 200 + p.y};
    };
    const auto before = [&](int step) {
        for (const XY& p : tool.before)
            Hand(form, at(p, step));
    };
    const auto last = [&](int step) { Hand(form, at(tool.last, step)); };
    // Once before the run: the first snapshot of a big drawing takes its
    // memory from the system, which later ones find again.
    before(0);
    last(0);
    TakeBack(form, count);
    TimeClicks(state, coldCaches, before, last, [&] { TakeBack(form, count); });
}

// The first click of a trim or the offset, which picks; the tool is put
// back to its first step after each.
void PickClick(benchmark::State& state, int mode, XY where, int figures)
{
    TChildForm& form = FormWith(figures);
    // Once before the run: the first look-up after the layer changed (the
    // building clicks before) files its figures in the index again.
    form.SetToolMode(mode, "");
    Hand(form, where);
    for (auto _ : state) {
        form.SetToolMode(mode, "");
        const double c0 = ThreadSeconds();
        Hand(form, where);
        const double c1 = ThreadSeconds();
        if (ToolMode == mode)
            state.SkipWithError("nothing was picked");
        state.SetIterationTime(c1 - c0);
    }
    ToolMode = tmSelectShapes;
}

void RegisterAll()
{
    for (const Tool& tool : Tools()) {
        for (const int figures : {0, 10000, 100000, 1000000}) {
            const std::string name = std::string("BuildingClick/") + tool.name + "/" + std::to_string(figures);
            benchmark::RegisterBenchmark(name.c_str(), [&tool, figures](benchmark::State& s) {
                BuildingClick(s, tool, figures, false);
            })->UseManualTime()->Unit(benchmark::kMillisecond);
        }
        const std::string cold = std::string("BuildingClick/") + tool.name + "/ColdFloor";
        benchmark::RegisterBenchmark(cold.c_str(), [&tool](benchmark::State& s) {
            BuildingClick(s, tool, 0, true);
        })->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    const struct {
        const char* name;
        int mode;
        XY where;
    } picks[] = {
        {"VTrim", tmVTrimFirst, kOnLine},
        {"Trim", tmTrimFirst, kOnLine},
        {"OffsetLine", tmOffsetPick, kOnLine},
        {"OffsetArc", tmOffsetPick, kOnCircle},
    };
    for (const auto& p : picks) {
        for (const int figures : {0, 10000, 100000, 1000000}) {
            const std::string name = std::string("Pick/") + p.name + "/" + std::to_string(figures);
            const int mode = p.mode;
            const XY where = p.where;
            benchmark::RegisterBenchmark(name.c_str(), [mode, where, figures](benchmark::State& s) {
                PickClick(s, mode, where, figures);
            })->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return RunRegisteredBenchmarks(argc, argv, RegisterAll); }
