// The edit commands on big drawings, of 100,000 and 1,000,000 figures.
// Each reports, as its time, the wall time of the command with its own
// undo snapshot set apart (the window times the snapshot as the command
// takes it: the thread's processor time), and beside it the floor: one undo snapshot of the whole drawing
// (counter floor_ms) and the ratio of the two (counter times_floor).
// An undo snapshot shares the figures and copies none, while a cut, a copy
// and a paste of the whole drawing must make a copy of each figure (the
// clipboard's figures are its own; the pasted ones the other drawing's):
// the floor that does the same work, a plain copy of the whole document
// (every figure cloned, as an undo snapshot was made before snapshots
// shared), is timed in the same iteration too (copy_floor_ms,
// times_copy_floor).
// - Cut, Copy: the whole drawing selected, into the internal clipboard.
//   Goal: at most 3 times the plain copy (times_copy_floor).
// - PasteIntoOther: the clipboard holding the whole drawing pasted into an
//   empty drawing of another window. Goal: at most 3 times the plain copy.
//   The redraw it asks for is set apart as the order commands' is: the
//   pasted figures lie all over the picture, which is drawn whole at the
//   next paint, and their selection marks are timed as the command draws
//   them.
// - OrderTop, OrderBottom: 10,000 selected figures of the smaller drawing,
//   100,000 of the larger, moved to the top or the bottom of the drawing
//   order, the redraw set apart (rendering held: the picture is drawn at
//   the next paint, and as the figures moved lie all over the drawing it
//   is the whole picture, which any change there pays alike; the
//   selection's marks drawn on the front are timed as the command draws
//   them and set apart too). Goal: at most 2 times the plain copy, no walk
//   of the whole list per figure; times_floor, against the snapshot that
//   shares, beside it.
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"
#include "tool_clicks.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/toolmode.h"
#include "figures/layers.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class SharedData : public TSharedDataHost {
public:
    TClipboardLists clip;
    TClipboardLists* Clipboard() override { return &clip; }
    const TSelectSetting* SelectFilter() override { return nullptr; }
};

// Two windows sharing a clipboard: A holding the drawing, B empty.
struct Windows {
    SharedData shared;
    std::unique_ptr<PartsTimedForm> a, b;
    std::unique_ptr<TPageData> drawing;  // A's document as made
    std::unique_ptr<TPageData> empty;    // B's

    explicit Windows(int figures)
    {
        TChildHost roles;
        roles.shared = &shared;
        a = std::make_unique<PartsTimedForm>(roles);
        FillDocument(*a->PageData, figures);
        a->PaintBox()->setFixedSize(1920, 1080);
        a->RebuildScreenCanvas();
        drawing = std::make_unique<TPageData>(*a->PageData);
        b = std::make_unique<PartsTimedForm>(roles);
        FillDocument(*b->PageData, 0);
        b->PaintBox()->setFixedSize(1920, 1080);
        b->RebuildScreenCanvas();
        empty = std::make_unique<TPageData>(*b->PageData);
        // A snapshot taken and dropped first: neither side pays for the
        // memory the first takes from the system.
        a->PushUndo("warm");
        Forget(*a);
    }
    static void Forget(TChildForm& form)
    {
        form.UndoCursor = 0;
        form.ClearUndoList();
    }
    // Every step-th figure of A's layer selected.
    void SelectEvery(int step)
    {
        TPageData& doc = *a->PageData;
        doc.DeselectAll();
        TGLayar* layer = doc.CurrentLayer();
        for (int i = 0; i < layer->GetCount(); i += step) {
            layer->GetChild(i)->SetSelected(true);
            doc.Selection.push_back(layer->GetChild(i));
        }
    }
    // One undo snapshot of the form's document, timed and dropped.
    static double Snapshot(TChildForm& form)
    {
        const double t0 = Now();
        form.PushUndo("floor");
        const double t1 = Now();
        Forget(form);
        return t1 - t0;
    }
};

Windows& WindowsWith(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<Windows>> kept;
    auto& w = kept[figures];
    if (!w)
        w = std::make_unique<Windows>(figures);
    return *w;
}

// Times run (which takes one snapshot of the document `snapshotOf` holds
// then, when takesSnapshot) with that snapshot set apart; before and after
// are not timed.
// With redrawApart, the redraws the command makes (the whole picture
// held, the selection's marks on the front) are timed as it makes them and
// set apart too.
template <class Before, class Run, class After>
void Measure(benchmark::State& state, TChildForm& floorOf, PartsTimedForm& snapshotOf, bool takesSnapshot,
             Before&& before, Run&& run, After&& after, bool redrawApart = false)
{
    std::vector<double> floors, ratios, copyFloors, copyRatios;
    for (auto _ : state) {
        before();
        const double floor = Windows::Snapshot(floorOf);
        const double c0 = Now();
        auto copy = std::make_unique<TPageData>(*floorOf.PageData);
        const double copyFloor = Now() - c0;
        copy.reset();
        snapshotOf.snapshotSeconds = snapshotOf.redrawSeconds = 0.0;
        const double t0 = Now();
        run();
        const double t1 = Now();
        const double own = (takesSnapshot ? snapshotOf.snapshotSeconds : 0.0) +
                           (redrawApart ? snapshotOf.redrawSeconds : 0.0);
        const double apart = std::max(0.0, t1 - t0 - own);
        state.SetIterationTime(apart);
        floors.push_back(floor);
        ratios.push_back(floor > 0.0 ? apart / floor : 0.0);
        copyFloors.push_back(copyFloor);
        copyRatios.push_back(copyFloor > 0.0 ? apart / copyFloor : 0.0);
        after();
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["floor_ms"] = 1000.0 * median(floors);
    state.counters["times_floor"] = median(ratios);
    state.counters["copy_floor_ms"] = 1000.0 * median(copyFloors);
    state.counters["times_copy_floor"] = median(copyRatios);
}

void BM_Cut(benchmark::State& state)
{
    Windows& w = WindowsWith(int(state.range(0)));
    ToolMode = tmSelectShapes;
    Measure(
        state, *w.a, *w.a, true, [&] { w.SelectEvery(1); }, [&] { w.a->CutSelection(); },
        [&] {
            Windows::Forget(*w.a);
            w.a->ReplaceDocument(*w.drawing);
        });
}

void BM_Copy(benchmark::State& state)
{
    Windows& w = WindowsWith(int(state.range(0)));
    Measure(
        state, *w.a, *w.a, false, [&] { w.SelectEvery(1); }, [&] { w.a->CopySelection(); }, [] {});
}

void BM_PasteIntoOther(benchmark::State& state)
{
    Windows& w = WindowsWith(int(state.range(0)));
    w.SelectEvery(1);
    w.a->CopySelection();
    const TChildForm::DeferRendering held(*w.b);
    Measure(
        state, *w.a, *w.b, true, [&] { w.b->PageData->ClipboardSource = 0; }, [&] { w.b->PasteClipboard(); },
        [&] {
            Windows::Forget(*w.b);
            w.b->ReplaceDocument(*w.empty);
        },
        true);
}

void Order(benchmark::State& state, bool top)
{
    const int figures = int(state.range(0));
    Windows& w = WindowsWith(figures);
    ToolMode = tmSelectGroups;
    w.SelectEvery(10);  // 10,000 of 100,000; 100,000 of 1,000,000
    const TChildForm::DeferRendering held(*w.a);
    // What the next paint or pick then spends to have the layers' indexes
    // again, beside the command (counter index_after_ms).
    std::vector<double> indexAfter;
    Measure(
        state, *w.a, *w.a, true, [] {},
        [&] {
            if (top)
                w.a->OrderSelectionTop();
            else
                w.a->OrderSelectionBottom();
        },
        [&] {
            const double t0 = Now();
            w.a->PageData->PrepareIndexes();
            indexAfter.push_back(Now() - t0);
            Windows::Forget(*w.a);
        },
        true);
    std::sort(indexAfter.begin(), indexAfter.end());
    state.counters["index_after_ms"] = 1000.0 * indexAfter[indexAfter.size() / 2];
    w.a->PageData->DeselectAll();
    ToolMode = tmSelectShapes;
}

void BM_OrderTop(benchmark::State& state) { Order(state, true); }
void BM_OrderBottom(benchmark::State& state) { Order(state, false); }

}  // namespace

BENCHMARK(BM_Cut)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteIntoOther)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderTop)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderBottom)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN();
