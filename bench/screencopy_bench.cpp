// The screen copy of the document window: the back buffer's rows drawn on
// since the last copy copied to the screen picture (rows), beside the copy
// of the whole picture every time (whole, the plain road), in a 1920 x 1080
// paint box over the shared benchmark drawing of 10,000 figures (the click:
// 1,000).
// - Redraw: what follows a tool's click that drew its figure into the back
//   buffer (a short line, drawn untimed): RedrawView(false), the copy, the
//   marks and the composition.
// - RubberBand: one move of the cursor with the line tool's rubber band
//   following it (the copy that takes the last band away, the new band).
// - LineClick: the line tool's second click whole (its undo snapshot, the
//   line built and drawn, the view refreshed).
// The floor of each is its whole road in the same run.
#include "bench_main.h"
#include "tool_clicks.h"

#include "editor/toolmode.h"
#include "figures/sen.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFigures = 10000;
// The click on a small drawing, whose snapshot leaves the copy a share of
// the click to be seen.
constexpr int kClickFigures = 1000;

TChildForm& Form(bool rowsOnly, int figures = kFigures)
{
    TChildForm& form = KeptFullHdForm(figures, [](TChildForm& f) { f.RedrawView(true); });
    form.PageData->DeselectAll();
    form.CopyDrawnRowsOnly = rowsOnly;
    form.SetToolMode(tmSelectShapes, "");
    form.RedrawView(false);
    return form;
}

void Hand(TChildForm& form, double x, double y)
{
    form.HandToolPoint(TToolPoint{XY{x, y}, Qt::LeftButton, {}, std::nullopt});
}

double X(int step) { return 100.0 + step % 300; }
double Y(int step) { return 100.0 + step % 200; }

void Redraw(benchmark::State& state, bool rowsOnly)
{
    TChildForm& form = Form(rowsOnly);
    std::unique_ptr<TSen> line;
    TimeClicks(
        state, false,
        [&](int step) {
            line = std::make_unique<TSen>(X(step), Y(step), X(step) + 25.0, Y(step) + 10.0);
            form.DrawToolFigure(line.get());
        },
        [&](int) { form.RedrawView(false); }, [] {});
}

void RubberBand(benchmark::State& state, bool rowsOnly)
{
    TChildForm& form = Form(rowsOnly);
    form.SetToolMode(tmLineStart, "");
    Hand(form, 200.0, 200.0);
    TimeClicks(
        state, false, [](int) {}, [&](int step) { form.SCMouseMove({}, 300 + step % 700, 200 + step % 500); },
        [] {});
    form.SetToolMode(tmSelectShapes, "");
}

void LineClick(benchmark::State& state, bool rowsOnly)
{
    TChildForm& form = Form(rowsOnly, kClickFigures);
    form.SetToolMode(tmLineStart, "");
    Hand(form, 50.0, 50.0);
    Hand(form, 60.0, 50.0);
    TakeBackLine(form);
    TimeClicks(
        state, false, [&](int step) { Hand(form, X(step), Y(step)); },
        [&](int step) { Hand(form, X(step) + 25.0, Y(step) + 10.0); }, [&] { TakeBackLine(form); });
}

void BM_Redraw_rows(benchmark::State& state) { Redraw(state, true); }
void BM_Redraw_whole(benchmark::State& state) { Redraw(state, false); }
void BM_RubberBand_rows(benchmark::State& state) { RubberBand(state, true); }
void BM_RubberBand_whole(benchmark::State& state) { RubberBand(state, false); }
void BM_LineClick_rows(benchmark::State& state) { LineClick(state, true); }
void BM_LineClick_whole(benchmark::State& state) { LineClick(state, false); }

// Rows and the whole road one after another, so that both meet the same
// load.
BENCHMARK(BM_Redraw_rows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw_whole)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RubberBand_rows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RubberBand_whole)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineClick_rows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineClick_whole)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

KUVO_BENCHMARK_MAIN();
