// Figures exchanged with files and the layer tabs, on the shared benchmark
// drawing (bench/docwin_drawing.h) in a 1920 x 1080 paint box, at 100,000
// and 1,000,000 figures.
// - FigureFileSave / FigureFileLoad: every figure selected, saved as a
//   figure file relative to a base point, and such a file read; floor: the
//   native save and load of the same drawing. Goal: at most 1.5x.
//   FigureFileSaveBesideNative runs the save and its floor by turns in one
//   run (counter ratio of the wall times, cpu_ratio of the processor time
//   of all threads).
// - PlacementClick: one placement click of 1,000 waiting figures (the
//   copies put in, drawn, the preview begun again, the view shown), the
//   undo snapshot apart (UndoSnapshot measures it alone, to be taken off);
//   floor: the same figures cloned and transformed in a plain loop. Goal:
//   under 16 ms at 1,000,000 figures, at most 11x from 100,000.
// - TabClick: a click on another layer's tab; floor: one render of the
//   same view. Goal: at most 1.1x.
// - LayerMoveBesideFloor: the layer of every figure moved one place back or
//   forward (the view rendered again) and the undo snapshot of the next
//   change taken; floor, by turns in the same run: one render and the same
//   snapshot without a move. Goal: the cost of what changed, about 1x.
// - SnapshotAfterLayerMove: the undo snapshot taken after that move (the
//   move untimed) beside the same snapshot after no move (counter ratio).
//   Goal: about 1x.
// - LayerListCancelBesideFloor: the layer list opened (its snapshot taken)
//   and cancelled after no change, the dialog itself left out; floor, by
//   turns: one snapshot and one render. Goal: about 1x.
#include "bench_main.h"
#include "bench_support.h"
#include "docwin_drawing.h"

#include "document/figurefile.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "editor/childhost.h"
#include "editor/toolmode.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

TChildForm& FormOf(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    if (forms.count(figures) == 0)
        forms.clear();  // one drawing at a time
    std::unique_ptr<TChildForm>& form = forms[figures];
    if (!form) {
        form = MakeFullHdForm(figures);
        form->UndoLevels = 1;
        form->PageData->CreateLayer(1, "1", true, true, true, true, true, 1.0);
        form->PageData->RebuildLayerTable();
        form->RefreshLayerTabs();
    }
    form->PageData->DeselectAll();
    return *form;
}

AnsiString TempFile(const char* name) { return FromFileSystemPath(QDir::tempPath().toStdString()) + "/" + name; }

void SelectAll(TChildForm& form)
{
    TPageData& doc = *form.PageData;
    doc.DeselectAll();
    for (TZukei* f : doc.CurrentLayer()->children) {
        f->SetSelected(true);
        doc.Selection.push_back(f);
    }
    doc.BasePoint[0] = 10;
    doc.BasePoint[1] = 20;
}

void BM_FigureFileSave(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    SelectAll(form);
    const AnsiString path = TempFile("exchange_bench.pdz");
    for (auto _ : state)
        benchmark::DoNotOptimize(form.SaveSelectionToFile(path));
    form.PageData->DeselectAll();
}

void BM_NativeSave(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    const AnsiString path = TempFile("exchange_bench.vp3");
    for (auto _ : state)
        benchmark::DoNotOptimize(form.PageData->SaveToFile(path));
}

void BM_FigureFileSaveBesideNative(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    SelectAll(form);
    const AnsiString figurePath = TempFile("exchange_bench.pdz");
    const AnsiString nativePath = TempFile("exchange_bench.vp3");
    MeasureBesideFloor(
        state, "save_ms", [&] { benchmark::DoNotOptimize(form.SaveSelectionToFile(figurePath)); },
        [&] { benchmark::DoNotOptimize(form.PageData->SaveToFile(nativePath)); });
    form.PageData->DeselectAll();
}

void BM_FigureFileLoad(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    SelectAll(form);
    const AnsiString path = TempFile("exchange_bench.pdz");
    form.SaveSelectionToFile(path);
    form.PageData->DeselectAll();
    for (auto _ : state) {
        TFigureFileContent content;
        benchmark::DoNotOptimize(ReadFigureFile(path, 0, content));
    }
}

void BM_NativeLoad(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    const AnsiString path = TempFile("exchange_bench.vp3");
    form.PageData->SaveToFile(path);
    for (auto _ : state) {
        TPageData doc;
        benchmark::DoNotOptimize(doc.LoadFromFile(path));
    }
}

// 1,000 clones of the drawing's first figures waiting for placement.
void FillPlacement(TChildForm& form)
{
    form.ClearPlacementList();
    TGLayar* layer = form.PageData->CurrentLayer();
    for (int i = 0; i < 1000; ++i) {
        TZukei* f = layer->GetChild(i)->Clone();
        f->SelectAllVertices(true);
        form.PlacementList.push_back(f);
    }
}

void BM_PlacementClick(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    FillPlacement(form);
    form.SetToolMode(tmPlaceFigures, "");
    int step = 0;
    for (auto _ : state) {
        ++step;
        form.PlaceWaitingFiguresAt(XY{double(step % 50), double(step % 30)}, QPoint(960, 540), false);
    }
    form.ClearUndoList();
    form.SetToolMode(tmSelectShapes, "");
}

void BM_UndoSnapshot(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    for (auto _ : state)
        form.PushUndo("bench");
    form.ClearUndoList();
}

void BM_PlacementClickFloor(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    FillPlacement(form);
    for (auto _ : state) {
        std::vector<std::unique_ptr<TZukei>> copies;
        copies.reserve(form.PlacementList.size());
        for (const TZukei* f : form.PlacementList) {
            std::unique_ptr<TZukei> copy(f->Clone());
            copy->SelectAllVertices(true);
            copy->Transform(0, 0, 5, 5, 1, 1, 0.5, 0, nullptr);
            copies.push_back(std::move(copy));
        }
        benchmark::DoNotOptimize(copies.data());
    }
}

void BM_TabClick(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    int step = 0;
    for (auto _ : state)
        form.TabControl1Change(++step % 2);
    form.TabControl1Change(0);
}

void BM_TabClickFloor(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    for (auto _ : state)
        form.RedrawView(true);
}

// The event loop's work after a picture, as it is done before the user's
// next step: the layers' indexes built aside taken up.
void SettleIndexes(TChildForm& form)
{
    for (int i = 0; i < 10000 && form.IndexesPending(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

void BM_LayerMoveBesideFloor(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    form.TabControl1Change(0);
    bool back = true;
    MeasureBesideFloor(
        state, "move_ms",
        [&] {
            form.MoveWriteLayer(back ? TChildForm::TLayerMove::Back : TChildForm::TLayerMove::Forward);
            back = !back;
            form.PushUndo("bench");
        },
        [&] {
            form.RedrawView(true);
            form.PushUndo("bench");
        },
        [&] { SettleIndexes(form); });
    if (!back)
        form.MoveWriteLayer(TChildForm::TLayerMove::Forward);
    form.ClearUndoList();
}

// The undo snapshot of the next change after a layer move alone (the move
// and its render untimed), beside the same snapshot after a render
// without a move.
void BM_SnapshotAfterLayerMove(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    form.TabControl1Change(0);
    form.PushUndo("bench");
    bool back = true;
    std::vector<double> moved, floors;
    for (auto _ : state) {
        form.MoveWriteLayer(back ? TChildForm::TLayerMove::Back : TChildForm::TLayerMove::Forward);
        back = !back;
        SettleIndexes(form);
        const WorkTimes afterMove = TimeWork([&] { form.PushUndo("bench"); });
        form.RedrawView(true);
        SettleIndexes(form);
        const WorkTimes floor = TimeWork([&] { form.PushUndo("bench"); });
        moved.push_back(afterMove.wall);
        floors.push_back(floor.wall);
        state.SetIterationTime(afterMove.wall);
    }
    if (!back)
        form.MoveWriteLayer(TChildForm::TLayerMove::Forward);
    form.ClearUndoList();
    std::sort(moved.begin(), moved.end());
    std::sort(floors.begin(), floors.end());
    state.counters["snapshot_ms"] = moved[moved.size() / 2] * 1e3;
    state.counters["floor_ms"] = floors[floors.size() / 2] * 1e3;
    state.counters["ratio"] = moved[moved.size() / 2] / floors[floors.size() / 2];
}

// The layer list cancelled at once.
using CancelledLayerList = CancellingDialogs;

void BM_LayerListCancelBesideFloor(benchmark::State& state)
{
    TChildForm& form = FormOf(int(state.range(0)));
    CancelledLayerList cancel;
    TChildHost roles;
    roles.dialogs = &cancel;
    const TChildHost before = form.Host();
    form.SetHost(roles);
    form.PushUndo("bench");
    MeasureBesideFloor(
        state, "cancel_ms", [&] { form.EditLayers(); },
        [&] {
            form.PushUndo("bench");
            form.RedrawView(true);
        },
        [&] { SettleIndexes(form); });
    form.SetHost(before);
    form.ClearUndoList();
}

}  // namespace

#define SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FigureFileSave) SIZES->Iterations(2);
BENCHMARK(BM_NativeSave) SIZES->Iterations(2);
BENCHMARK(BM_FigureFileSaveBesideNative) SIZES->Iterations(8)->UseManualTime();
BENCHMARK(BM_FigureFileLoad) SIZES->Iterations(2);
BENCHMARK(BM_NativeLoad) SIZES->Iterations(2);
BENCHMARK(BM_PlacementClick) SIZES->Iterations(5);
BENCHMARK(BM_UndoSnapshot) SIZES->Iterations(3);
BENCHMARK(BM_PlacementClickFloor) SIZES->Iterations(20);
BENCHMARK(BM_TabClick) SIZES->Iterations(10);
BENCHMARK(BM_TabClickFloor) SIZES->Iterations(10);
BENCHMARK(BM_LayerMoveBesideFloor) SIZES->Iterations(10)->UseManualTime();
BENCHMARK(BM_LayerListCancelBesideFloor) SIZES->Iterations(10)->UseManualTime();
BENCHMARK(BM_SnapshotAfterLayerMove) SIZES->Iterations(10)->UseManualTime();

KUVO_BENCHMARK_MAIN();
