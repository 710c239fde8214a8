// The tools that add to a drawing, on the shared benchmark drawing (a third
// each lines, arcs and texts on an A1 sheet) in a 1920 x 1080 paint box.
// - LineSecondClick: the line tool's second click, which builds the line,
//   draws it into the back buffer and refreshes the view, at 10,000, 100,000
//   and 1,000,000 figures; its undo snapshot, a whole copy of the document,
//   is set apart (timed alone on the same document in the same iteration and
//   taken off). Floor: the same click on an empty drawing, snapshot apart
//   likewise. Goal: at most 1.2 times the floor at 100,000 figures.
// - LineSnapshot: that undo snapshot alone, for the record.
// - CopyByBase: the copy tool's base click and placement click (the
//   selection kept in the clipboard, then pasted moved as the new
//   selection, with the undo snapshot) on a drawing of 10,000 figures all
//   selected, without the previews and the redraw that follow. Floor:
//   cloning the same figures, moving them and adding them to the layer
//   directly. Goal: at most twice the floor.
#include "bench_support.h"
#include "docwin_drawing.h"

#include "editor/toolmode.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

TChildForm& FormWith(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TChildForm>> forms;
    auto& form = forms[figures];
    if (!form) {
        form = MakeFullHdForm(figures);
        form->UndoLevels = 1;
    }
    form->PageData->DeselectAll();
    return *form;
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void Hand(TChildForm& form, double x, double y)
{
    form.HandToolPoint(TToolPoint{XY{x, y}, Qt::LeftButton, {}, std::nullopt});
}

// The line just built goes again, with its snapshot.
void TakeBackLine(TChildForm& form)
{
    TGLayar* layer = form.PageData->CurrentLayer();
    form.PageData->DeselectAll();
    delete layer->children.back();
    layer->children.pop_back();
    layer->pendingCount = layer->GetCount();
    form.ClearUndoList();
}

void SecondClick(benchmark::State& state, int figures)
{
    TChildForm& form = FormWith(figures);
    form.SetToolMode(tmLineStart, "");
    int step = 0;
    double snapshots = 0.0;
    for (auto _ : state) {
        ++step;
        const double x = 100.0 + step % 300, y = 100.0 + step % 200;
        // The snapshot the click takes, timed alone on the same document.
        const Clock::time_point s0 = Clock::now();
        form.PushUndo("");
        const Clock::time_point s1 = Clock::now();
        form.ClearUndoList();
        Hand(form, x, y);
        const Clock::time_point c0 = Clock::now();
        Hand(form, x + 25.0, y + 10.0);
        const Clock::time_point c1 = Clock::now();
        TakeBackLine(form);
        const double snapshot = Seconds(s0, s1);
        snapshots += snapshot;
        state.SetIterationTime(std::max(0.0, Seconds(c0, c1) - snapshot));
    }
    state.counters["snapshot_ms"] = 1000.0 * snapshots / double(state.iterations());
    ToolMode = tmSelectShapes;
}

void BM_LineSecondClick(benchmark::State& state) { SecondClick(state, int(state.range(0))); }

void BM_LineSecondClickFloor(benchmark::State& state) { SecondClick(state, 0); }

void BM_LineSnapshot(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    for (auto _ : state) {
        form.PushUndo("");
        state.PauseTiming();
        form.ClearUndoList();
        state.ResumeTiming();
    }
}

// A drawing of `figures` figures, all selected, with a clipboard.
struct CopyFixture : TSharedDataHost {
    std::unique_ptr<TChildForm> form;
    TClipboardLists clip;
    int figures;

    explicit CopyFixture(int count) : figures(count)
    {
        EnsureApplicationOf<QApplication>();
        form = MakeFullHdForm(count);
        TChildHost roles;
        roles.shared = this;
        form->SetHost(roles);
        form->UndoLevels = 1;
    }
    TClipboardLists* Clipboard() override { return &clip; }
    const TSelectSetting* SelectFilter() override { return nullptr; }

    void SelectAll()
    {
        form->PageData->DeselectAll();
        TGLayar* layer = form->PageData->CurrentLayer();
        for (int i = 0; i < figures; ++i) {
            TZukei* f = layer->GetChild(i);
            f->SetSelected(true);
            f->SelectAllVertices(true);
            form->PageData->Selection.push_back(f);
        }
    }

    // The figures added after the first `figures` go again.
    void TakeBackCopies()
    {
        form->PageData->DeselectAll();
        TGLayar* layer = form->PageData->CurrentLayer();
        while (layer->GetCount() > figures) {
            delete layer->children.back();
            layer->children.pop_back();
        }
        layer->pendingCount = layer->GetCount();
        form->ClearUndoList();
    }
};

void BM_CopyByBase(benchmark::State& state)
{
    CopyFixture fixture(int(state.range(0)));
    TChildForm& form = *fixture.form;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SelectAll();
        state.ResumeTiming();
        // The base step keeps the selection in the clipboard; the placement
        // pastes it moved.
        form.PageData->CopySelection(&form.PageData->Selection, &fixture.clip.Figures, form.PageData->Reference.get(),
                                     &fixture.clip.Blocks);
        form.SetBasePointTo(100.0, 100.0);
        form.CopySelectionBy(20.0, 10.0);
        state.PauseTiming();
        fixture.TakeBackCopies();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CopyByBaseFloor(benchmark::State& state)
{
    CopyFixture fixture(int(state.range(0)));
    TChildForm& form = *fixture.form;
    TGLayar* layer = form.PageData->CurrentLayer();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SelectAll();
        state.ResumeTiming();
        for (TZukei* f : form.PageData->Selection) {
            TZukei* copy = f->Clone();
            copy->Transform(0.0, 0.0, 20.0, 10.0, 1.0, 1.0, 0.0, 0, nullptr);
            layer->AddChild(copy);
        }
        state.PauseTiming();
        fixture.TakeBackCopies();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_LineSecondClick)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSecondClickFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSnapshot)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyByBase)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyByBaseFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
