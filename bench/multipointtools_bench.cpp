// The tools that build from several points, texts and dimensions, on the
// shared benchmark drawing (a third each lines, arcs and texts on an A1
// sheet) in a 1920 x 1080 paint box, at 10,000, 100,000 and 1,000,000
// figures:
// - Polygon49: the 49 clicks of a polygon by points and the Enter that
//   builds it;
// - DoubleLine49: the 49 clicks of a double line and its Enter (96 lines);
// - Text100: the text tool's click with a dialog answering 100 lines (100
//   texts, grouped);
// - Dimension: the dimension tool's two clicks.
// Each iteration is the input whole, its undo snapshot included, at the
// window's own undo depth, so that snapshots pile up as a user's do (wall
// time; the thread's and the process's processor time in the counters).
// Floor: the same on an empty drawing in the same run (Arg 0); ColdFloor:
// that floor with the caches walked cold just before the input, as the
// snapshot of a big drawing leaves them for the view refresh that follows
// it. Goal: at most 1.2 times the floor at 100,000 figures.
#include "bench_main.h"
#include "tool_clicks.h"

#include "editor/toolmode.h"
#include "figures/group.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <functional>

namespace {

// The text dialog answering the same hundred lines.
struct TextAnswer : CancellingDialogs {
    bool InputText(const AnsiString*, std::vector<AnsiString>& lines) override
    {
        lines.assign(100, "the quick brown fox");
        return true;
    }
};

TChildForm& FormWith(int figures)
{
    static TextAnswer answer;
    TChildForm& form = KeptFullHdForm(figures, [](TChildForm& f) {
        TChildHost roles;
        roles.dialogs = &answer;
        f.SetHost(roles);
        // Shown: the window has painted its picture before the user clicks.
        f.RedrawView(true);
    });
    form.PageData->DeselectAll();
    return form;
}

void Hand(TChildForm& form, double x, double y)
{
    form.HandToolPoint(TToolPoint{XY{x, y}, Qt::LeftButton, {}, std::nullopt});
}

// What the tool built goes again (its snapshot stays with the others).
void TakeBack(TChildForm& form, int count)
{
    TGLayar* layer = form.PageData->CurrentLayer();
    form.PageData->DeselectAll();
    DropFiguresAfter(*layer, count);
}

// The tool's input at an offset that moves with each step.
using TToolRun = std::function<void(TChildForm& form, double x, double y)>;

void Polygon49(TChildForm& form, double x, double y)
{
    form.SetToolMode(tmPointPolygonFirst, "");
    for (int i = 0; i < 49; ++i) {
        const double a = i * 2.0 * M_PI / 49.0;
        Hand(form, x + 40.0 * std::cos(a), y + 40.0 * std::sin(a));
    }
    form.FinishInput();
}

void DoubleLine49(TChildForm& form, double x, double y)
{
    form.SetToolMode(tmDoubleLineFirst, "");
    for (int i = 0; i < 49; ++i)
        Hand(form, x + 10.0 * i, y + ((i % 2) ? 15.0 : 0.0));
    form.FinishInput();
}

void Text100(TChildForm& form, double x, double y)
{
    form.SetToolMode(tmDrawText, "");
    Hand(form, x, y);
}

void Dimension(TChildForm& form, double x, double y)
{
    form.SetToolMode(tmDimensionStart, "");
    Hand(form, x, y);
    Hand(form, x + 120.0, y + 15.0);
}

void Run(benchmark::State& state, int figures, const TToolRun& run, bool coldCaches = false)
{
    TChildForm& form = FormWith(figures);
    const int count = form.PageData->CurrentLayer()->GetCount();
    // Once before the run: the first snapshot of a big drawing takes its
    // memory from the system, which later ones find again.
    run(form, 50.0, 50.0);
    TakeBack(form, count);
    TimeClicks(
        state, coldCaches, [](int) {}, [&](int step) { run(form, 100.0 + step % 300, 100.0 + step % 200); },
        [&] { TakeBack(form, count); });
}

void BM_Polygon49(benchmark::State& state) { Run(state, int(state.range(0)), Polygon49); }
void BM_DoubleLine49(benchmark::State& state) { Run(state, int(state.range(0)), DoubleLine49); }
void BM_Text100(benchmark::State& state) { Run(state, int(state.range(0)), Text100); }
void BM_Dimension(benchmark::State& state) { Run(state, int(state.range(0)), Dimension); }
void BM_Polygon49ColdFloor(benchmark::State& state) { Run(state, 0, Polygon49, true); }
void BM_DoubleLine49ColdFloor(benchmark::State& state) { Run(state, 0, DoubleLine49, true); }
void BM_Text100ColdFloor(benchmark::State& state) { Run(state, 0, Text100, true); }
void BM_DimensionColdFloor(benchmark::State& state) { Run(state, 0, Dimension, true); }

}  // namespace

#define KUVO_TOOL_BENCH(name)                                                                              \
    BENCHMARK(name)->Arg(0)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(                 \
        benchmark::kMillisecond)
KUVO_TOOL_BENCH(BM_Polygon49);
KUVO_TOOL_BENCH(BM_DoubleLine49);
KUVO_TOOL_BENCH(BM_Text100);
KUVO_TOOL_BENCH(BM_Dimension);
BENCHMARK(BM_Polygon49ColdFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleLine49ColdFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text100ColdFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DimensionColdFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
