// A change of every figure end to end in the document window, on the shared
// benchmark drawing (a third each lines, arcs and texts on an A1 sheet) in
// a 1920 x 1080 paint box, at 10,000, 100,000 and 1,000,000 figures:
// - PenColourOfEvery: every figure selected (by a range box over the whole
//   sheet, untimed), then the page's pen colour given to them through the
//   attribute applier, as the toolbar gives it: the snapshot, the change,
//   the redraw and the events that follow, timed whole. An Undo, untimed,
//   follows each iteration, so that every iteration does the same work
//   (the window's undo list holds one snapshot at a time).
// Floor, in the same iteration: one plain copy of the document (its copy
// constructor, every figure cloned, as a snapshot was once taken) and one
// whole render of the same window with the events that follow it. Wall
// time of the change per iteration; the medians of the change's wall time,
// of the floor's and of their ratio in the counters (floor_ms,
// times_floor), with the process's processor time (all threads: the
// drawing's bands). Goal: at most 1.5 times the floor.
#include "bench_main.h"
#include "tool_clicks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

TChildForm& FormWith(int figures)
{
    return KeptFullHdForm(figures, [](TChildForm& f) { f.RedrawView(true); });
}

// Every figure selected as a range box over the whole sheet selects them,
// its marks shown.
void SelectEvery(TChildForm& form)
{
    TPageData& doc = *form.PageData;
    doc.DeselectAll();
    doc.Page->SelectInRect(&doc.Selection, -1.0, -1.0, kSheetWidth + 100.0, kSheetHeight + 100.0, false,
                           doc.Reference.get());
    form.RedrawView(false);
    QCoreApplication::processEvents();
}

void BM_PenColourOfEvery(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    const auto change = [&](int step) {
        form.PageData->Page->penColor = step % 2 != 0 ? 0x0000FF : 0x00FF00;
        form.ApplyPenColor();
        QCoreApplication::processEvents();
    };
    const auto takeBack = [&] {
        form.Undo();
        QCoreApplication::processEvents();
    };
    // Once before the run: the first snapshot and the first copies of a big
    // drawing take their memory from the system, which later ones find
    // again.
    SelectEvery(form);
    change(0);
    takeBack();
    int step = 0;
    std::vector<double> walls, processes, floors, ratios;
    for (auto _ : state) {
        ++step;
        SelectEvery(form);
        std::unique_ptr<TPageData> copy;
        const WorkTimes floor = TimeWork([&] {
            copy = std::make_unique<TPageData>(*form.PageData);
            form.RedrawView(true);
            QCoreApplication::processEvents();
        });
        copy.reset();
        const WorkTimes t = TimeWork([&] { change(step); });
        takeBack();
        if (form.PageData->Selection.size() != 0 || form.UndoCursor != 0) {
            state.SkipWithError("the change was not taken back");
            break;
        }
        walls.push_back(t.wall);
        processes.push_back(t.cpu);
        floors.push_back(floor.wall);
        ratios.push_back(t.wall / floor.wall);
        state.SetIterationTime(t.wall);
    }
    state.counters["wall_median_ms"] = 1000.0 * Median(walls);
    state.counters["process_cpu_median_ms"] = 1000.0 * Median(processes);
    state.counters["floor_ms"] = 1000.0 * Median(floors);
    state.counters["times_floor"] = Median(ratios);
}

}  // namespace

BENCHMARK(BM_PenColourOfEvery)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
