// The document window at the size of an ordinary drawing and beyond: a
// third each lines, arcs and texts on one layer of an A1 sheet, at 10,000
// and 100,000 figures, in a 1920 x 1080 paint box.
// - Redraw: RedrawView(true) of the window (render into the back buffer,
//   copy to the screen picture); beside it the floor of drawing the same
//   page into a bare screen canvas of the same size.
// - PushUndo: one undo snapshot of the document; beside it the floor of a
//   plain copy of its figures (a clone of each into a list). Goal: at most
//   twice the floor.
#include "bench_main.h"
#include "tool_clicks.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <map>
#include <memory>
#include <numbers>
#include <random>

namespace {

// One window per size, kept for the whole run.
TChildForm& FormWith(int figures)
{
    return KeptFullHdForm(figures, [](TChildForm&) {});
}

void BM_Redraw(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    for (auto _ : state)
        form.RedrawView(true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RedrawFloor(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    TDCanvas2d canvas(1920, 1080, form.PageData->Palette.get());
    canvas.SetWindow(form.Canvas2d->Window.left, form.Canvas2d->Window.top, form.Canvas2d->Window.right,
                     form.Canvas2d->Window.bottom);
    canvas.TextureList = &form.PageData->Thumbnails();
    canvas.ImageStore = form.PageData->Images.get();
    for (auto _ : state) {
        canvas.Clear();
        form.PageData->DrawPage(&canvas, false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PushUndo(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    for (auto _ : state) {
        form.PushUndo("bench");
        state.PauseTiming();
        form.UndoCursor = 0;
        form.ClearUndoList();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PushUndoFloor(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    TGLayar* layer = form.PageData->CurrentLayer();
    std::vector<TZukei*> copy;
    for (auto _ : state) {
        copy.reserve(std::size_t(layer->GetCount()));
        for (int i = 0; i < layer->GetCount(); ++i)
            copy.push_back(layer->GetChild(i)->Clone());
        benchmark::DoNotOptimize(copy.data());
        state.PauseTiming();
        for (TZukei* figure : copy)
            delete figure;
        copy.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Redraw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushUndo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushUndoFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
