// The previews of the move, copy and placement tools on the shared
// benchmark drawing of 100,000 figures in a 1920 x 1080 paint box, with
// 1,000 and 10,000 figures moved or waiting. Goal: one mouse move under one
// frame (16 ms), so that the preview keeps up with the mouse at 60 moves a
// second.
// - MoveByBaseMove: one mouse move of the copy tool waiting for its point
//   (mode 9): the selection drawn moved from the base point; floor: the
//   back buffer shown with the selection drawn in place over it.
// - PlacementMove: one mouse move of a figure placement (mode 167) with the
//   figures waiting; floor: the back buffer copied to the front buffer and
//   the same figures drawn once on the canvas.
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"

#include "editor/toolmode.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

constexpr int kFigures = 100000;
constexpr int kCentreX = 960, kCentreY = 540;

TChildForm& Form()
{
    EnsureApplicationOf<QApplication>();
    static std::unique_ptr<TChildForm> form;
    if (!form)
        form = MakeFullHdForm(kFigures);
    form->PageData->DeselectAll();
    form->ClearPlacementList();
    return *form;
}

// The drawing with its first `count` figures selected, every vertex
// flagged, the base point in the middle of the view.
TChildForm& FormWithSelection(int count)
{
    TChildForm& form = Form();
    TGLayar* layer = form.PageData->CurrentLayer();
    for (int i = 0; i < count; ++i) {
        TZukei* f = layer->GetChild(i);
        f->SetSelected(true);
        f->SelectAllVertices(true);
        form.PageData->Selection.push_back(f);
    }
    double x = kCentreX, y = kCentreY;
    form.Canvas2d->ScreenToWorld(x, y);
    form.PageData->BasePoint[0] = x;
    form.PageData->BasePoint[1] = y;
    return form;
}

// The drawing with clones of its first `count` figures waiting for
// placement, relative to the middle of the sheet.
TChildForm& FormWithPlacement(int count)
{
    TChildForm& form = Form();
    TGLayar* layer = form.PageData->CurrentLayer();
    for (int i = 0; i < count; ++i) {
        TZukei* f = layer->GetChild(i)->Clone();
        f->SelectAllVertices(true);
        f->Transform(0.0, 0.0, -kSheetWidth / 2, -kSheetHeight / 2, 1.0, 1.0, 0.0, 0, nullptr);
        form.PlacementList.push_back(f);
    }
    return form;
}

// The mouse moved around the centre in the tool mode, once per iteration.
void MoveMouseInMode(benchmark::State& state, TChildForm& form, int mode)
{
    ToolMode = mode;
    int step = 0;
    for (auto _ : state) {
        ++step;
        form.SCMouseMove({}, kCentreX + step % 40, kCentreY + step % 30);
    }
    ToolMode = tmSelectShapes;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MoveByBaseMove(benchmark::State& state)
{
    MoveMouseInMode(state, FormWithSelection(int(state.range(0))), tmCopyByBaseTo);
}

void BM_MoveByBaseMoveFloor(benchmark::State& state)
{
    TChildForm& form = FormWithSelection(int(state.range(0)));
    for (auto _ : state)
        form.RedrawView(false);  // the back buffer shown, the selection drawn over it
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlacementMove(benchmark::State& state)
{
    MoveMouseInMode(state, FormWithPlacement(int(state.range(0))), tmPlaceFigures);
}

void BM_PlacementMoveFloor(benchmark::State& state)
{
    TChildForm& form = FormWithPlacement(int(state.range(0)));
    for (TZukei* f : form.PlacementList)
        f->SetSelected(true);
    for (auto _ : state) {
        form.RedrawView(false);  // the back buffer shown
        for (TZukei* f : form.PlacementList)
            f->Draw(form.Canvas2d.get(), form.PageData->Reference.get(), false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_MoveByBaseMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveByBaseMoveFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacementMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacementMoveFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
