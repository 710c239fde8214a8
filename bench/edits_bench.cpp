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
// The roads that draw anew only the part their change reaches, each
// changing one figure, on the drawing of bench/figure_documents.h (a
// quarter each lines, arcs, texts and polygons) with a dimension and a
// block definition added, in the same paint box, at 1,000 (the floor),
// 100,000 and 1,000,000 figures, and each one's Undo (Undo...):
// - LineToPlacementPoint: the selected first line moved to the placement
//   point by a click;
// - LineDragged: the selected first line dragged in the shapes mode,
//   pressed a third of the way along (press, two moves and the release, as
//   events);
// - DimensionSettings: the dimension strip's settings clicked onto the
//   dimension;
// - BlockInsertPlaced: an insert of the definition placed by a click;
// - AttributesTaken: a figure's attributes taken by the query click (no
//   snapshot, nothing to undo).
// Goals: under 16 ms at 100,000 figures and 33 ms at 1,000,000.
#include "bench_main.h"
#include "drawing_pictures.h"
#include "figure_documents.h"
#include "tool_clicks.h"

#include "editor/toolmode.h"
#include "figures/sen.h"
#include "figures/sunpou.h"
#include "render/canvas2d.h"
#include "tests/common/pictures_copied_form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>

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

// ------------------------------------------- the roads drawn in part

// The benchmark drawing with a dimension from (100, 100) to (150, 100) at
// its end and a library of one definition (two crossing lines), fitted to
// the paint box and rendered; one window per size.
TChildForm& RoadsForm(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[figures];
    if (!form) {
        form = std::make_unique<TChildForm>();
        form->PaintBox()->setFixedSize(1920, 1080);
        form->RebuildScreenCanvas();
        std::unique_ptr<TPageData> doc = figure_documents::BuildDocument(figures);
        auto* dimension = new TSunpou();
        TSen& measured = *dimension->GetLine();
        measured.ends[0].x = 100.0, measured.ends[0].y = 100.0;
        measured.ends[1].x = 150.0, measured.ends[1].y = 100.0;
        dimension->UpdateBounds(nullptr);
        doc->CurrentLayer()->AddChild(dimension);
        auto* definition = new TGroup();
        definition->AddChild(new TSen(0.0, 0.0, 8.0, 4.0));
        definition->AddChild(new TSen(0.0, 4.0, 8.0, 0.0));
        definition->UpdateBounds(nullptr);
        doc->Reference->AddChild(definition);
        form->ReplaceDocument(*doc);
        form->FitViewAndRedraw();
        QCoreApplication::processEvents();
    }
    return *form;
}

// The timed step and the events after it, each iteration after before;
// takeBack (not timed) after each.
// What the first step is checked for: a snapshot taken (the road changed
// the drawing), an Undo taken, or nothing.
enum class TRoadCheck { Snapshot, Undo, None };

// The timed step and the events after it, each iteration after before;
// takeBack (not timed) after each.
template <class Before, class Timed, class TakeBack>
void MeasureRoad(benchmark::State& state, Before&& before, Timed&& timed, TakeBack&& takeBack,
                 TRoadCheck check = TRoadCheck::Snapshot)
{
    TChildForm& form = RoadsForm(int(state.range(0)));
    const auto run = [&](int step) {
        timed(form, step);
        QCoreApplication::processEvents();
    };
    before(form, 0);
    form.LastUndoCaption.clear();
    const int cursor = form.UndoCursor;
    run(0);
    if ((check == TRoadCheck::Snapshot && form.LastUndoCaption.empty()) ||
        (check == TRoadCheck::Undo && form.UndoCursor >= cursor)) {
        state.SkipWithError("the road changed nothing");
        return;
    }
    takeBack(form);
    TimeClicks(state, false, [&](int step) { before(form, step); }, run, [&] { takeBack(form); });
}

void Nothing(TChildForm&) {}

// The Undo of the road: before and the road's step untimed, then the Undo.
template <void (*Before)(TChildForm&, int), void (*Step)(TChildForm&, int)>
void UndoRoad(benchmark::State& state)
{
    MeasureRoad(
        state,
        [](TChildForm& form, int step) {
            Before(form, step);
            Step(form, step);
            QCoreApplication::processEvents();
            form.SetToolMode(tmSelectShapes, "");
        },
        [](TChildForm& form, int) { form.Undo(); }, Nothing, TRoadCheck::Undo);
}

void BeforePlacement(TChildForm& form, int)
{
    form.SetToolMode(tmSelectShapes, "");
    SelectFirstLine(form);
    form.SetBasePointTo(100.0, 100.0);
    form.SetToolMode(tmSetPlacementPoint, "");
}

void PlaceLine(TChildForm& form, int step) { Hand(form, 100.0 + Offset(step), 100.0); }

void BM_LineToPlacementPoint(benchmark::State& state) { MeasureRoad(state, BeforePlacement, PlaceLine, Nothing); }

void BM_UndoPlacementPoint(benchmark::State& state) { UndoRoad<BeforePlacement, PlaceLine>(state); }

// A point a third of the way along the first line, where a press picks it.
QPoint OnFirstLine(TChildForm& form)
{
    const auto& line = static_cast<const TSen&>(*form.PageData->CurrentLayer()->GetChild(0));
    double x = line.ends[0].x + (line.ends[1].x - line.ends[0].x) / 3.0;
    double y = line.ends[0].y + (line.ends[1].y - line.ends[0].y) / 3.0;
    form.Canvas2d->WorldToScreen(x, y);
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

void BeforeDrag(TChildForm& form, int)
{
    form.SetToolMode(tmSelectShapes, "");
    SelectFirstLine(form);
    form.RedrawView(false);
}

void DragLine(TChildForm& form, int step)
{
    const QPoint from = OnFirstLine(form);
    const int d = step % 2 != 0 ? 8 : -8;
    QWidget* box = form.PaintBox();
    const auto send = [box](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(box->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint to : {from + QPoint(d / 2, d / 2), from + QPoint(d, d)})
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(d, d), Qt::LeftButton, Qt::NoButton);
}

void BM_LineDragged(benchmark::State& state) { MeasureRoad(state, BeforeDrag, DragLine, Nothing); }

void BM_UndoDrag(benchmark::State& state) { UndoRoad<BeforeDrag, DragLine>(state); }

// The dimension's offset goes back and forth between 20 and 25 mm.
void BeforeDimension(TChildForm& form, int step)
{
    form.PageData->DeselectAll();
    auto& o = const_cast<TOptionValues&>(form.OptionValues());
    o.sunpouOffset2 = step % 2 != 0 ? 25.0 : 20.0;
    o.sunpouOffset3 = o.sunpouOffset2 + 1.0;
    form.SetToolMode(tmDimensionAttributes, "");
}

// A click on the measured line, which picks the dimension.
void ClickDimension(TChildForm& form, int) { Hand(form, 125.0, 100.0); }

void BM_DimensionSettings(benchmark::State& state) { MeasureRoad(state, BeforeDimension, ClickDimension, Nothing); }

void BM_UndoDimensionSettings(benchmark::State& state) { UndoRoad<BeforeDimension, ClickDimension>(state); }

void BeforeInsert(TChildForm& form, int)
{
    form.SetToolMode(tmSelectShapes, "");
    form.PrepareBlockPlacement(0, nullptr);
    QCoreApplication::processEvents();
}

void PlaceInsert(TChildForm& form, int step) { form.PlaceWaitingFiguresAt(XY{200.0 + Offset(step), 200.0}, QPoint(), true); }

// The insert goes again by an Undo, which the next placement's snapshot
// replaces.
void TakeBackInsert(TChildForm& form)
{
    form.SetToolMode(tmSelectShapes, "");
    form.Undo();
    QCoreApplication::processEvents();
}

void BM_BlockInsertPlaced(benchmark::State& state) { MeasureRoad(state, BeforeInsert, PlaceInsert, TakeBackInsert); }

void BM_UndoBlockInsert(benchmark::State& state) { UndoRoad<BeforeInsert, PlaceInsert>(state); }

void BM_AttributesTaken(benchmark::State& state)
{
    MeasureRoad(
        state, [](TChildForm& form, int) { form.SetToolMode(tmQueryAttributes, ""); },
        [](TChildForm& form, int) {
            const TZukei& line = *form.PageData->CurrentLayer()->GetChild(0);
            Hand(form, line.left + line.width / 2.0, line.top + line.height / 2.0);
        },
        Nothing, TRoadCheck::None);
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
#define KUVO_ROAD(name) BENCHMARK(name)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)
KUVO_ROAD(BM_LineToPlacementPoint);
KUVO_ROAD(BM_UndoPlacementPoint);
KUVO_ROAD(BM_LineDragged);
KUVO_ROAD(BM_UndoDrag);
KUVO_ROAD(BM_DimensionSettings);
KUVO_ROAD(BM_UndoDimensionSettings);
KUVO_ROAD(BM_BlockInsertPlaced);
KUVO_ROAD(BM_UndoBlockInsert);
KUVO_ROAD(BM_AttributesTaken);

KUVO_BENCHMARK_MAIN()
