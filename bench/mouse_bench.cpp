// Mouse work of the document window on the shared benchmark drawing, at
// 10,000 and 100,000 figures in a 1920 x 1080 paint box. Goal: each under
// one frame (16 ms).
// - SnapSearch: a right click's special-point search in the middle of the
//   view; floor: the page's collection of snap targets at that point alone.
// - SnapSearchAfterRedraw, SnapSearchAfterSnap: the same search, each time
//   right after a full redraw of the view, or after a search in another
//   window; neither may leave anything behind that slows the search down
//   (same floor).
// - ClickPick: a click pick in select shapes (hit test, selection, base
//   point, the shown picture refreshed); floor: the page's hit test alone.
// - DragMove: one mouse move of a drag of the selection (1,000 and 10,000
//   figures selected in the 100,000-figure drawing): the preview composed
//   on the front buffer; floor: copying the back buffer to the front buffer
//   and drawing the selection in place.
// - RubberBandMove: one mouse move of a drawing tool whose band is a single
//   line: the figures are not drawn again, so the time does not grow with
//   the drawing; floor: the back buffer copied to the front buffer.
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"

#include "editor/toolmode.h"
#include "editor/tools_line.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <map>

namespace {

TChildForm& FormWith(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[figures];
    if (!form)
        form = MakeFullHdForm(figures);
    form->PageData->DeselectAll();
    return *form;
}

constexpr int kCentreX = 960, kCentreY = 540;

void CentreInWorld(const TChildForm& form, double& x, double& y)
{
    x = kCentreX;
    y = kCentreY;
    form.Canvas2d->ScreenToWorld(x, y);
}

void BM_SnapSearch(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    for (auto _ : state) {
        double x = 0, y = 0;
        benchmark::DoNotOptimize(form.SearchPoint({}, kCentreX, kCentreY, x, y));
    }
}

void BM_SnapSearchFloor(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    double x, y;
    CentreInWorld(form, x, y);
    const double tol = 10.0 / std::fabs(form.Canvas2d->ScaleY);
    for (auto _ : state) {
        TPointList points;
        TLineList lines;
        TArcList arcs;
        TList fourth, paths;
        form.PageData->Page->CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, x, y, tol,
                                                form.PageData->Reference.get());
        for (TZukei* f : paths)
            delete f;
        benchmark::DoNotOptimize(points.data());
    }
}

// The search of BM_SnapSearch with `before` run (untimed) ahead of each one.
template <class Before>
void SnapSearchAfter(benchmark::State& state, Before before)
{
    TChildForm& form = FormWith(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        before(form);
        state.ResumeTiming();
        double x = 0, y = 0;
        benchmark::DoNotOptimize(form.SearchPoint({}, kCentreX, kCentreY, x, y));
    }
}

void BM_SnapSearchAfterRedraw(benchmark::State& state)
{
    SnapSearchAfter(state, [](TChildForm& form) { form.RedrawView(true); });
}

void BM_SnapSearchAfterSnap(benchmark::State& state)
{
    // The other window holds the other size of drawing.
    TChildForm& other = FormWith(state.range(0) == 10000 ? 100000 : 10000);
    SnapSearchAfter(state, [&other](TChildForm&) {
        double x = 0, y = 0;
        benchmark::DoNotOptimize(other.SearchPoint({}, kCentreX + 7, kCentreY - 5, x, y));
    });
}

void BM_ClickPick(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    double x, y;
    CentreInWorld(form, x, y);
    for (auto _ : state) {
        form.PickShape(x, y, false, false, false);
        state.PauseTiming();
        form.PageData->DeselectAll();
        state.ResumeTiming();
    }
}

void BM_ClickPickFloor(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    double x, y;
    CentreInWorld(form, x, y);
    const double tol = 6.0 / std::fabs(form.Canvas2d->ScaleY);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            form.PageData->Page->HitTest(x, y, tol, false, 0, false, form.PageData->Reference.get()));
}

// The 100,000-figure drawing with its first `count` figures selected.
TChildForm& FormWithSelection(int count)
{
    TChildForm& form = FormWith(100000);
    TGLayar* layer = form.PageData->CurrentLayer();
    for (int i = 0; i < count; ++i) {
        TZukei* f = layer->GetChild(i);
        f->SetSelected(true);
        form.PageData->Selection.push_back(f);
    }
    return form;
}

void BM_DragMove(benchmark::State& state)
{
    TChildForm& form = FormWithSelection(int(state.range(0)));
    CentreInWorld(form, form.DragStart[0], form.DragStart[1]);
    ToolMode = tmSelectionDrag;
    int step = 0;
    for (auto _ : state) {
        ++step;
        form.DragSelectionTo(kCentreX + step % 40, kCentreY + step % 30);
    }
    ToolMode = tmSelectShapes;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DragMoveFloor(benchmark::State& state)
{
    TChildForm& form = FormWithSelection(int(state.range(0)));
    for (auto _ : state)
        form.RedrawView(false);  // the back buffer shown, the selection drawn over it
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RubberBandMove(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    // The line tool's end point: a line from the first point, which lies
    // at the centre, to the cursor.
    ToolMode = tmLineEnd;
    form.RubberA = form.RubberB = QPoint(kCentreX, kCentreY);
    XY& a = form.State<TLineToolState>().a;
    CentreInWorld(form, a.x, a.y);
    int step = 0;
    for (auto _ : state) {
        ++step;
        form.SCMouseMove({}, kCentreX + step % 300, kCentreY + step % 200);
    }
    ToolMode = tmSelectShapes;
}

void BM_RubberBandMoveFloor(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    DrawingSurface front(1920, 1080);
    const DrawingSurface& back = *form.Canvas2d->Bitmap;
    for (auto _ : state)
        front.CopyFrom(back, 0, 0, back.Width(), back.Height(), 0, 0, back.Width(), back.Height());
}

}  // namespace

BENCHMARK(BM_SnapSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapSearchFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapSearchAfterRedraw)->Arg(10000)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapSearchAfterSnap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickPick)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickPickFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragMoveFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RubberBandMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBandMoveFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
