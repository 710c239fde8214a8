// The interface thread after a drawing is opened: a fresh window of the
// shared benchmark drawing (a third each lines, arcs and texts, no index
// yet) renders its first picture, and the event loop then runs until the
// layer's index is ready. Measured: the longest step of the event loop in
// that time (one processEvents call, which handles every event waiting),
// beside the floor, the longest step of the same loop in a window whose
// index is ready (nothing but the loop itself); the first picture's wall
// time and the time until the index is ready in the counters.
// - Aside: the index built aside while the picture is drawn (the program's
//   road);
// - AtOnce: the index built by the event loop after the picture (the road
//   before the index was built aside);
// - Floor: the loop of a window with its index ready.
// Goal: the longest step at 1,000,000 figures under 33 ms (the first
// picture apart). At 100,000 and 1,000,000 figures.
#include "bench_main.h"
#include "docwin_drawing.h"
#include "tool_clicks.h"

#include "figures/figureindex.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Steps {
    double longest = 0.0;  // ms
    double untilReady = 0.0;
};

// The event loop run a step at a time, a millisecond apart, until the
// window's indexes are ready and a few steps more.
Steps RunLoop(TChildForm& form)
{
    Steps s;
    const Clock::time_point start = Clock::now();
    int after = 0;
    while (after < 20 && MsSince(start) < 30000.0) {
        const Clock::time_point t = Clock::now();
        QCoreApplication::processEvents();
        s.longest = std::max(s.longest, MsSince(t));
        if (form.IndexesPending())
            s.untilReady = MsSince(start);
        else
            ++after;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return s;
}

enum class Road { Aside, AtOnce, Floor };

void Measure(benchmark::State& state, Road road)
{
    EnsureApplicationOf<QApplication>();
    const int figures = int(state.range(0));
    const std::size_t asideMinimum = TFigureIndexSettings::asideMinimum;
    if (road == Road::AtOnce)
        TFigureIndexSettings::asideMinimum = ~std::size_t(0);
    std::vector<double> longest, pictures, ready;
    const long builds = TFigureIndexSettings::builds;
    const long starts = TFigureIndexSettings::asideStarts;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TChildForm> form = MakeFullHdForm(figures);
        // The window rendered as it was made: its index goes again, as a
        // drawing just read has none.
        RunLoop(*form);
        form->PageData->FiguresEdited();
        if (road == Road::Floor) {
            form->RedrawView(true);
            RunLoop(*form);
        }
        state.ResumeTiming();
        const Clock::time_point t = Clock::now();
        if (road != Road::Floor)
            form->RedrawView(true);  // the first picture
        pictures.push_back(MsSince(t));
        const Steps s = RunLoop(*form);
        longest.push_back(s.longest);
        ready.push_back(s.untilReady);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    TFigureIndexSettings::asideMinimum = asideMinimum;
    state.counters["longest_step_ms"] = Median(longest);
    state.counters["first_picture_ms"] = Median(pictures);
    state.counters["index_ready_ms"] = Median(ready);
    state.counters["builds"] = double(TFigureIndexSettings::builds - builds);
    state.counters["aside"] = double(TFigureIndexSettings::asideStarts - starts);
}

void BM_OpenedAside(benchmark::State& state) { Measure(state, Road::Aside); }
void BM_OpenedAtOnce(benchmark::State& state) { Measure(state, Road::AtOnce); }
void BM_OpenedFloor(benchmark::State& state) { Measure(state, Road::Floor); }

}  // namespace

BENCHMARK(BM_OpenedFloor)->Arg(100'000)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenedAtOnce)->Arg(100'000)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenedAside)->Arg(100'000)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN();
