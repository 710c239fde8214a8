// The main window's enabling pass with a drawing of 10,000, 100,000 and
// 1,000,000 lines, all of them selected, in the active document window.
// - Pass: one full run of the enabling rules (the time gate held open by a
//   clock that moves 300 ms between calls). Goal: under 2 ms at 100,000.
// - Floor: the one thing the rules cannot do without, a walk over the
//   selection reading each figure's kind (group or block insert).
// - Empty: the same pass with nothing selected, the cost of the rules apart
//   from the selection.
#include "bench_main.h"
#include "bench_support.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

struct TWindowWithSelection {
    QTemporaryDir folder;
    std::unique_ptr<TDPMainForm> main;
    std::unique_ptr<TDocumentWindows> windows;
    TChildForm* form = nullptr;
    TList all;  // every figure, in the order made
};

TWindowWithSelection& WindowWith(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<TWindowWithSelection>> made;
    auto& w = made[figures];
    if (!w) {
        w = std::make_unique<TWindowWithSelection>();
        w->main = std::make_unique<TDPMainForm>(w->folder.path().toStdString() + "/kuvo.ini");
        w->windows = std::make_unique<TDocumentWindows>(*w->main);
        // The new drawing's paper dialog is closed as it opens.
        ScriptedDialogRunner dialogs;
        ScopedDialogRunner closed(dialogs);
        w->main->FileNew1Execute();
        w->form = TDocumentWindows::FormOf(*w->main->ActiveDocumentWindow());
        TPageData& doc = *w->form->PageData;
        for (int i = 0; i < figures; ++i) {
            const double x = double(i % 800), y = double(i / 800 % 500);
            w->all.push_back(doc.AddLine(x, y, x + 10.0, y + 5.0, i % 8, 1));
        }
    }
    return *w;
}

void Select(TWindowWithSelection& w, bool all)
{
    w.form->PageData->Selection = all ? w.all : TList();
}

void RunPass(benchmark::State& state, bool selected)
{
    TWindowWithSelection& w = WindowWith(int(state.range(0)));
    Select(w, selected);
    // One clock for the whole run: the windows remember when they last ran.
    static ManualClock clock;
    ScopedClock installed(clock);
    for (auto _ : state) {
        clock.Advance(300);
        if (!w.main->ActionList1Update()) {
            state.SkipWithError("the gate held the rules back");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Select(w, false);
}

void BM_EnablingPass(benchmark::State& state) { RunPass(state, true); }

void BM_EnablingEmpty(benchmark::State& state) { RunPass(state, false); }

void BM_EnablingFloor(benchmark::State& state)
{
    TWindowWithSelection& w = WindowWith(int(state.range(0)));
    Select(w, true);
    for (auto _ : state) {
        bool group = false;
        bool block = false;
        for (const TZukei* figure : w.form->PageData->Selection) {
            group = group || figure->kind == ZukeiKind::Group;
            block = block || figure->kind == ZukeiKind::Block;
        }
        benchmark::DoNotOptimize(group);
        benchmark::DoNotOptimize(block);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Select(w, false);
}

}  // namespace

BENCHMARK(BM_EnablingPass)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnablingFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnablingEmpty)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

KUVO_BENCHMARK_MAIN()
