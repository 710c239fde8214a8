// The tools that add to a drawing, on the shared benchmark drawing (a third
// each lines, arcs and texts on an A1 sheet) in a 1920 x 1080 paint box.
// - LineSecondClick: the line tool's second click, which builds the line,
//   draws it into the back buffer and refreshes the view, at 10,000, 100,000
//   and 1,000,000 figures, whole: its undo snapshot included, at the
//   window's own undo depth so that snapshots pile up as a user's do (wall
//   time; the thread's and the process's processor time, medians in the
//   counters). Floor: the same click on an empty drawing.
//   Goal: at most 1.2 times the floor at 100,000 figures. ColdFloor: the
//   floor with the caches walked cold just before the click, as the
//   snapshot leaves them for the screen refresh that follows it.
// - LineSnapshot: that undo snapshot alone, for the record.
// - CopyByBase: the copy tool's base click and placement click (the
//   selection kept in the clipboard, then pasted moved as the new
//   selection, with the undo snapshot) on a drawing of 10,000 figures all
//   selected (and 100,000 and 1,000,000), without the previews and the
//   redraw that follow; BaseStep and Placement: the two clicks alone.
//   Floor: cloning the same figures, moving them and adding them to the
//   layer directly. Goal: at most twice the floor at 10,000.
#include "bench_main.h"
#include "tool_clicks.h"

#include "editor/toolmode.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

namespace {

TChildForm& FormWith(int figures)
{
    // Shown: the window has painted its picture before the user clicks.
    TChildForm& form = KeptFullHdForm(figures, [](TChildForm& f) { f.RedrawView(true); });
    form.PageData->DeselectAll();
    return form;
}

void Hand(TChildForm& form, double x, double y)
{
    form.HandToolPoint(TToolPoint{XY{x, y}, Qt::LeftButton, {}, std::nullopt});
}

void SecondClick(benchmark::State& state, int figures, bool coldCaches)
{
    TChildForm& form = FormWith(figures);
    form.SetToolMode(tmLineStart, "");
    // Once before the run: the first snapshot of a big drawing takes its
    // memory from the system, which later ones find again.
    Hand(form, 50.0, 50.0);
    Hand(form, 60.0, 50.0);
    TakeBackLine(form);
    const auto x = [](int step) { return 100.0 + step % 300; };
    const auto y = [](int step) { return 100.0 + step % 200; };
    TimeClicks(
        state, coldCaches, [&](int step) { Hand(form, x(step), y(step)); },
        [&](int step) { Hand(form, x(step) + 25.0, y(step) + 10.0); }, [&] { TakeBackLine(form); });
}

void BM_LineSecondClick(benchmark::State& state) { SecondClick(state, int(state.range(0)), false); }

void BM_LineSecondClickFloor(benchmark::State& state) { SecondClick(state, 0, false); }

void BM_LineSecondClickColdFloor(benchmark::State& state) { SecondClick(state, 0, true); }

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

    // The figures added after the first `figures` go again (the snapshots
    // stay, as a user's do).
    void TakeBackCopies()
    {
        form->PageData->DeselectAll();
        DropFiguresAfter(*form->PageData->CurrentLayer(), figures);
    }
};

// The base click's work: the selection kept in the clipboard (its picture
// file written for a paste into another drawing).
void CopyBaseStep(CopyFixture& fixture)
{
    TChildForm& form = *fixture.form;
    form.PageData->CopySelection(&form.PageData->Selection, &fixture.clip.Figures, form.PageData->Reference.get(),
                                 &fixture.clip.Blocks);
    form.SetBasePointTo(100.0, 100.0);
}

void BM_CopyByBase(benchmark::State& state)
{
    CopyFixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SelectAll();
        state.ResumeTiming();
        CopyBaseStep(fixture);
        fixture.form->CopySelectionBy(20.0, 10.0);
        state.PauseTiming();
        fixture.TakeBackCopies();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The two clicks alone.
void BM_CopyByBaseBaseStep(benchmark::State& state)
{
    CopyFixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SelectAll();
        state.ResumeTiming();
        CopyBaseStep(fixture);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CopyByBasePlacement(benchmark::State& state)
{
    CopyFixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SelectAll();
        CopyBaseStep(fixture);
        state.ResumeTiming();
        fixture.form->CopySelectionBy(20.0, 10.0);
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
BENCHMARK(BM_LineSecondClickColdFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSnapshot)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyByBase)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyByBaseBaseStep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyByBasePlacement)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyByBaseFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
