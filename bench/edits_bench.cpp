// Edits of one figure end to end in the document window, on the shared
// benchmark drawing (a third each lines, arcs and texts on an A1 sheet) in
// a 1920 x 1080 paint box, at 1,000, 100,000 and 1,000,000 figures, with
// the window's own undo depth (the snapshots pile up as a user's do):
// - MoveLineByBase: one selected line moved by the base point, the placing
//   click whole (the snapshot, the move, the redraw) and the events that
//   follow it;
// - PenColourOfLine: one selected line given the page's pen colour (the
//   applier whole) and the events after;
// - UndoMove: Undo of such a move and the events after;
// - DeleteLine, LineToTop, GroupLine: one selected line deleted, brought to
//   the top of the drawing order, grouped (the command whole) and the
//   events after, the drawing put back by an Undo before each;
// - UndoDelete: Undo of such a delete and the events after.
// Wall time per iteration, the thread's and the process's processor time
// (all threads) in the counters. Floor: the same action on the drawing of
// 1,000 figures in the same run (Arg 1000). Goals: under 33 ms at 1,000,000
// figures, under 16 ms at 100,000, each within twice the floor.
// - MoveLineWithPictures: the move on the same drawing holding 20 pictures
//   of 10 MB (bench/drawing_pictures.h), whose snapshots share them; floor:
//   MoveLineByBase at the same count (Args 10,000, 100,000 and 1,000,000).
//   Goal: under 16 ms at 100,000 figures, within a tenth of the floor.
//   MoveLineCopyingPictures: the same where every snapshot copies the
//   pictures, as snapshots did before they shared them.
// - MoveLineFirstEdit: MoveLineByBase with the undo list emptied before
//   each (the first edits after opening a drawing, while no older snapshot
//   is there to be made over into the new one); floor: MoveLineByBase.
// - FreshSnapshot: the document's undo snapshot taken afresh
//   (TPageData::SharingCopy() with none dropped) of the drawing, the time
//   of the copy alone (it is freed outside the timing); floor:
//   FreshSnapshotFloor, the layers' lists of figure pointers copied.
//   Goal: under 2 ms at 1,000,000 figures.
#include "bench_main.h"
#include "drawing_pictures.h"
#include "figure_documents.h"
#include "tool_clicks.h"

#include "editor/toolmode.h"
#include "tests/common/pictures_copied_form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

namespace {

// The drawing of the document benchmarks, kept for the run.
TPageData& DocumentWith(int figures)
{
    static std::map<int, std::unique_ptr<TPageData>> documents;
    auto& doc = documents[figures];
    if (doc == nullptr)
        doc = figure_documents::BuildDocument(figures);
    return *doc;
}

TChildForm& FormWith(int figures)
{
    TChildForm& form = KeptFullHdForm(figures, [](TChildForm& f) { f.RedrawView(true); });
    return form;
}

constexpr int kPictures = 20;

template <class Form>
TChildForm& FormWithPictures(int figures)
{
    return KeptFullHdForm<Form>(figures, [](TChildForm& f) {
        AddPictures(*f.PageData, kPictures);
        f.RedrawView(true);
    });
}

// The first line of the drawing, alone selected.
TZukei* SelectFirstLine(TChildForm& form)
{
    TPageData& doc = *form.PageData;
    doc.DeselectAll();
    TZukei* line = doc.CurrentLayer()->GetChild(0);
    line->SetSelected(true);
    line->SelectAllVertices(true);
    doc.Selection.push_back(line);
    return line;
}

void Hand(TChildForm& form, double x, double y)
{
    form.HandToolPoint(TToolPoint{XY{x, y}, Qt::LeftButton, {}, std::nullopt});
}

// Back and forth by 5 mm, so that the drawing stays as it was.
double Offset(int step) { return step % 2 != 0 ? 5.0 : -5.0; }

void MoveLine(TChildForm& form, int step)
{
    form.SetToolMode(tmMoveByBaseFrom, "");
    Hand(form, 100.0, 100.0);
    Hand(form, 100.0 + Offset(step), 100.0);
}

template <class Before, class Timed>
void Measure(benchmark::State& state, Before&& before, Timed&& timed, TChildForm& form)
{
    // Once before the run: the first snapshot of a big drawing takes its
    // memory from the system, which later ones find again.
    before(form, 0);
    timed(form, 0);
    QCoreApplication::processEvents();
    TimeClicks(
        state, false, [&](int step) { before(form, step); },
        [&](int step) {
            timed(form, step);
            QCoreApplication::processEvents();
        },
        [] {});
}

template <class Before, class Timed>
void Measure(benchmark::State& state, Before&& before, Timed&& timed)
{
    Measure(state, before, timed, FormWith(int(state.range(0))));
}

void MoveLineByBase(benchmark::State& state, TChildForm& form)
{
    Measure(
        state,
        [](TChildForm& form, int) {
            SelectFirstLine(form);
            form.SetToolMode(tmMoveByBaseFrom, "");
            Hand(form, 100.0, 100.0);
        },
        [](TChildForm& form, int step) { Hand(form, 100.0 + Offset(step), 100.0); }, form);
}

void BM_MoveLineByBase(benchmark::State& state) { MoveLineByBase(state, FormWith(int(state.range(0)))); }

void BM_MoveLineWithPictures(benchmark::State& state)
{
    MoveLineByBase(state, FormWithPictures<TChildForm>(int(state.range(0))));
}

void BM_MoveLineCopyingPictures(benchmark::State& state)
{
    MoveLineByBase(state, FormWithPictures<kuvo_test::PicturesCopiedForm>(int(state.range(0))));
}

void BM_MoveLineFirstEdit(benchmark::State& state)
{
    Measure(
        state,
        [](TChildForm& form, int) {
            form.ClearUndoList();
            SelectFirstLine(form);
            form.SetToolMode(tmMoveByBaseFrom, "");
            Hand(form, 100.0, 100.0);
        },
        [](TChildForm& form, int step) { Hand(form, 100.0 + Offset(step), 100.0); }, FormWith(int(state.range(0))));
}

// The copy timed alone; it goes after the timing, as does what the floor
// copied.
template <class Copy>
void TimeCopies(benchmark::State& state, Copy&& copy)
{
    TPageData& doc = DocumentWith(int(state.range(0)));
    std::vector<double> walls;
    for (auto _ : state) {
        decltype(copy(doc)) made;
        const WorkTimes t = TimeWork([&] { made = copy(doc); });
        benchmark::DoNotOptimize(made);
        walls.push_back(t.wall);
        state.SetIterationTime(t.wall);
    }
    state.counters["wall_median_ms"] = 1000.0 * Median(walls);
}

void BM_FreshSnapshot(benchmark::State& state)
{
    TimeCopies(state, [](const TPageData& doc) { return doc.SharingCopy(); });
}

void BM_FreshSnapshotFloor(benchmark::State& state)
{
    TimeCopies(state, [](const TPageData& doc) {
        std::vector<TList> lists;
        for (const TZukei* child : doc.Page->children)
            if (const auto* layer = dynamic_cast<const TGroup*>(child))
                lists.push_back(layer->children);
        return lists;
    });
}

void BM_PenColourOfLine(benchmark::State& state)
{
    Measure(
        state,
        [](TChildForm& form, int step) {
            SelectFirstLine(form);
            form.PageData->Page->penColor = step % 2 != 0 ? 0x0000FF : 0x00FF00;
        },
        [](TChildForm& form, int) { form.ApplyPenColor(); });
}

void BM_UndoMove(benchmark::State& state)
{
    Measure(
        state,
        [](TChildForm& form, int step) {
            SelectFirstLine(form);
            MoveLine(form, step);
            QCoreApplication::processEvents();
        },
        [](TChildForm& form, int) { form.Undo(); });
}

// The last command taken back, then the first line alone selected, so that
// every command meets the drawing as it was.
void PutBackAndSelect(TChildForm& form)
{
    form.Undo();
    QCoreApplication::processEvents();
    form.SetToolMode(tmSelectShapes, "");
    SelectFirstLine(form);
}

template <void (*Command)(TChildForm&)>
void CommandOnLine(benchmark::State& state)
{
    Measure(
        state, [](TChildForm& form, int) { PutBackAndSelect(form); }, [](TChildForm& form, int) { Command(form); });
}

void Deleted(TChildForm& form) { form.DeleteSelection(); }
void Raised(TChildForm& form) { form.OrderSelectionTop(); }
void Grouped(TChildForm& form) { form.GroupSelection("g"); }

void BM_DeleteLine(benchmark::State& state) { CommandOnLine<Deleted>(state); }
void BM_LineToTop(benchmark::State& state) { CommandOnLine<Raised>(state); }
void BM_GroupLine(benchmark::State& state) { CommandOnLine<Grouped>(state); }

void BM_UndoDelete(benchmark::State& state)
{
    Measure(
        state,
        [](TChildForm& form, int) {
            form.SetToolMode(tmSelectShapes, "");
            SelectFirstLine(form);
            form.DeleteSelection();
            QCoreApplication::processEvents();
        },
        [](TChildForm& form, int) { form.Undo(); });
}

}  // namespace

BENCHMARK(BM_DeleteLine)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDelete)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineToTop)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupLine)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLineByBase)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLineWithPictures)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLineCopyingPictures)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLineFirstEdit)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSnapshot)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSnapshotFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PenColourOfLine)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMove)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
