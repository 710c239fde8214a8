// The document window at the size of an ordinary drawing and beyond: a
// third each lines, arcs and texts on one layer of an A1 sheet, at 10,000
// and 100,000 figures, in a 1920 x 1080 paint box.
// - Redraw: RedrawView(true) of the window (render into the back buffer,
//   copy to the screen picture); beside it the floor of drawing the same
//   page into a bare screen canvas of the same size.
// - PushUndo: one undo snapshot of the document; beside it the floor of a
//   plain copy of its figures (a clone of each into a list). Goal: at most
//   twice the floor.
#include "bench_support.h"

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

constexpr double kSheetWidth = 841.0;
constexpr double kSheetHeight = 594.0;

void FillDocument(TPageData& doc, int figures)
{
    doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    doc.Page->width = kSheetWidth;
    doc.Page->height = kSheetHeight;
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth);
    std::uniform_real_distribution<double> y(0.0, kSheetHeight);
    std::uniform_real_distribution<double> size(0.5, 30.0);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
    const char* const words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", "12.5"};
    for (int i = 0; i < figures; ++i) {
        switch (i % 3) {
        case 0: {
            const double x1 = x(random), y1 = y(random);
            doc.AddLine(x1, y1, x1 + size(random), y1 + size(random), i % 8, 1);
            break;
        }
        case 1:
            doc.AddArc(x(random), y(random), size(random), turn(random),
                       i % 2 ? 2.0 * std::numbers::pi : turn(random), i % 5 == 0 ? 0.5 : 1.0,
                       turn(random), i % 2, i % 8, 1);
            break;
        default:
            doc.AddText(x(random), y(random), words[i % 5], 3, 3, 0.5, double(i % 360), "IPAGothic", 0);
            break;
        }
    }
}

// One window per size, kept for the whole run.
TChildForm& FormWith(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[figures];
    if (!form) {
        form = std::make_unique<TChildForm>();
        FillDocument(*form->PageData, figures);
        form->PaintBox()->setFixedSize(1920, 1080);
        form->RebuildScreenCanvas();
    }
    return *form;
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

BENCHMARK_MAIN();
