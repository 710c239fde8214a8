// The figure list on drawings of 100,000 and 1,000,000 figures (lines, arcs
// and texts on one layer of an A1 sheet) with 300 block definitions of a
// few figures each, in a window with a 1920 x 1080 paint box. Each measure
// runs beside its floor in the same iteration (MeasureBesideFloor; counter
// ratio).
// - Open: the dialog made (its copy of the document and the 300
//   thumbnails); floor: one plain copy of the document (its copy
//   constructor) plus the 300 definitions drawn into a 72 x 72 canvas in a
//   plain loop. Goal: at most 2x the floor.
// - Delete: a definition deleted in the list (the inserts renumbered, the
//   thumbnails made again); floor: one plain walk over the copy's figures
//   plus the same thumbnails. Goal: at most 2x the floor.
// - ChooseChanged: the window takes the list's edited copy on a confirmed
//   choice, its undo snapshot and the whole render after it apart (the
//   render deferred, the snapshot timed alone beside it and taken off);
//   floor: one plain copy. Goal: at most 0.5x the floor.
// - ChooseUnchanged: the same with the library unchanged, the snapshot
//   taken off likewise and nothing deferred. Goal: under 16 ms at
//   1,000,000 figures (counter choose_ms; prepare_ms with the snapshot).
// - Click: a click on a cell with the grid painted again. Goal: under
//   16 ms at 1,000,000 and at most 11x from 100,000.
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"
#include "tool_clicks.h"

#include "dialogs/zukeidlg.h"
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/imagelist.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <memory>

namespace {

constexpr int kDefinitions = 300;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 300 definitions of three lines each, one insert of each on the page.
void AddDefinitions(TPageData& doc)
{
    for (int d = 0; d < kDefinitions; ++d) {
        auto* definition = new TGroup();
        definition->SetNo(d);
        definition->refName = "def" + std::to_string(d);
        for (int k = 0; k < 3; ++k) {
            auto* line = new TSen(0, k, 10 + d % 7, k + d % 5);
            line->UpdateBounds(nullptr);
            definition->AddChild(line);
        }
        definition->UpdateBounds(nullptr);
        doc.Reference->AddChild(definition);
    }
    for (int d = 0; d < kDefinitions; ++d) {
        auto* b = new TBlock();
        b->SetBlockNo(d);
        b->dx = 2.0 * d;
        b->dy = 300.0;
        doc.CurrentLayer()->AddChild(b);
        b->UpdateBounds(doc.Reference.get());
    }
    doc.CurrentLayer()->UpdateBounds(doc.Reference.get());
}

TChildForm& FormWith(int figures)
{
    return KeptFullHdForm(figures, [](TChildForm& f) {
        AddDefinitions(*f.PageData);
        f.RedrawView(true);
    });
}

// The 300 definitions drawn one by one into a 72 x 72 canvas, each kept.
void PlainThumbnails(TPageData& doc, TDCanvas2d& canvas, TImageList& images)
{
    images.Clear();
    for (TZukei* child : doc.Reference->children) {
        canvas.SetViewport(0, 0, 72, 72);
        canvas.SetWindow(child->left - 1, child->top - 1, child->left + child->width + 1,
                         child->top + child->width + 1);
        canvas.Clear();
        child->Draw(&canvas, doc.Reference.get(), false);
        images.Add(*canvas.Bitmap);
    }
}

std::unique_ptr<TDCanvas2d> ThumbCanvas(TPageData& doc)
{
    auto canvas = std::make_unique<TDCanvas2d>(72, 72, doc.Palette.get());
    canvas->OverlayCanvas = canvas->Bitmap.get();
    canvas->ShowPaper = false;
    return canvas;
}

std::unique_ptr<TZukeiDlg> Opened(TPageData& doc, int index = 0)
{
    return std::make_unique<TZukeiDlg>(nullptr, index, 72, 72, doc, nullptr, AnsiString());
}

void BM_Open(benchmark::State& state)
{
    TPageData& doc = *FormWith(int(state.range(0))).PageData;
    auto canvas = ThumbCanvas(doc);
    TImageList images(72, 72);
    MeasureBesideFloor(
        state, "open_ms", [&] { benchmark::DoNotOptimize(Opened(doc).get()); },
        [&] {
            auto copy = std::make_unique<TPageData>(doc);
            PlainThumbnails(*copy, *canvas, images);
            benchmark::DoNotOptimize(copy.get());
        });
}

void BM_Delete(benchmark::State& state)
{
    TPageData& doc = *FormWith(int(state.range(0))).PageData;
    auto canvas = ThumbCanvas(doc);
    TImageList images(72, 72);
    std::unique_ptr<TZukeiDlg> dialog;
    std::size_t walked = 0;
    MeasureBesideFloor(
        state, "delete_ms", [&] { dialog->ZukeiDeleteButtonClick(); },
        [&] {
            TPageData& copy = *dialog->Document;
            std::size_t blocks = 0;
            copy.ForEachLayer([&](TGLayar* layer, int) {
                for (TZukei* f : layer->children)
                    if (dynamic_cast<TBlock*>(f) != nullptr)
                        ++blocks;
            });
            walked += blocks;
            PlainThumbnails(copy, *canvas, images);
        },
        [&] {
            // Untimed: a list with most definitions still there.
            if (dialog == nullptr || dialog->FigureCount() < kDefinitions - 40)
                dialog = Opened(doc, 100);
            dialog->SelectFigure(100);
        });
    benchmark::DoNotOptimize(walked);
}

// The window takes the list's result as the opener hands it over.
void Choose(benchmark::State& state, bool changed)
{
    TChildForm& form = FormWith(int(state.range(0)));
    std::unique_ptr<TPageData> edited;
    double chosen = 0.0, snapshot = 0.0;
    std::vector<double> chooses, snapshots, prepares;
    MeasureBesideFloor(
        state, "whole_ms",
        [&] {
            const double t0 = Now();
            form.PushUndo("bench");
            const double t1 = Now();
            form.ClearUndoList();
            const double t2 = Now();
            if (changed) {
                const TChildForm::DeferRendering deferred(form);
                form.PrepareBlockPlacement(5, std::move(edited));
            } else {
                form.PrepareBlockPlacement(5, nullptr);
            }
            const double t3 = Now();
            snapshot = t1 - t0;
            chosen = (t3 - t2) - snapshot;
            chooses.push_back(chosen);
            prepares.push_back(t3 - t2);
            snapshots.push_back(snapshot);
        },
        [&] {
            auto copy = std::make_unique<TPageData>(*form.PageData);
            benchmark::DoNotOptimize(copy.get());
        },
        [&] {
            form.ClearUndoList();
            form.ClearPlacementList();
            if (changed && edited == nullptr)
                edited = std::make_unique<TPageData>(*form.PageData);
            if (!changed)
                form.RedrawView(true);
        });
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    // The opener's whole step, its own snapshot included.
    state.counters["prepare_ms"] = 1e3 * median(prepares);
    // The same without the snapshot (timed alone beside it; at the noise
    // level it can come out below zero).
    state.counters["choose_ms"] = 1e3 * median(chooses);
    state.counters["snapshot_ms"] = 1e3 * median(snapshots);
    state.counters["choose_vs_copy"] =
        state.counters["floor_ms"] > 0 ? 1e3 * median(chooses) / state.counters["floor_ms"] : 0.0;
    form.RedrawView(true);
}

void BM_ChooseChanged(benchmark::State& state) { Choose(state, true); }
void BM_ChooseUnchanged(benchmark::State& state) { Choose(state, false); }

void BM_Click(benchmark::State& state)
{
    TPageData& doc = *FormWith(int(state.range(0))).PageData;
    auto dialog = Opened(doc);
    dialog->resize(611, 600);
    int cell = 0;
    for (auto _ : state) {
        cell = (cell + 37) % kDefinitions;
        dialog->DrawGrid1MouseUp(cell % TZukeiDlg::kColumns, cell / TZukeiDlg::kColumns);
        benchmark::DoNotOptimize(dialog->Grid()->grab().cacheKey());
    }
}

}  // namespace

BENCHMARK(BM_Open)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Delete)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_ChooseChanged)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ChooseUnchanged)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Click)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);

KUVO_BENCHMARK_MAIN();
