#pragma once
// What the benchmarks of the drawing tools share: a window of the shared
// benchmark drawing kept per size, the thread's processor time, and the
// timing of a tool's input whole, its undo snapshot included.

#include "bench_support.h"
#include "docwin_drawing.h"

#include "editor/toolmode.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

// One window per size, kept for the whole run; setUp runs once on each new
// one. Each call site (each setUp) keeps windows of its own.
template <class Form = TChildForm, class SetUp>
inline Form& KeptFullHdForm(int figures, SetUp&& setUp)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<Form>> forms;
    auto& form = forms[figures];
    if (!form) {
        form = MakeFullHdForm<Form>(figures);
        setUp(*form);
    }
    return *form;
}

// The figures after the first `count` of the layer go again, through the
// layer, so that its index goes on without them as after a user's delete
// rather than being built anew by the next click (the caller says what
// else must know).
inline void DropFiguresAfter(TGLayar& layer, int count)
{
    std::vector<std::uint32_t> positions;
    for (int i = std::max(count, 0); i < layer.GetCount(); ++i)
        positions.push_back(std::uint32_t(i));
    if (!positions.empty())
        layer.DeleteChildrenAt(positions);
    layer.pendingCount = layer.GetCount();
}

// The line just built goes again (its snapshot stays with the others).
inline void TakeBackLine(TChildForm& form)
{
    form.PageData->DeselectAll();
    DropFiguresAfter(*form.PageData->CurrentLayer(), form.PageData->CurrentLayer()->GetCount() - 1);
}

// The thread's own processor time: other programs' load stays out of the
// differences taken.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Walks 64 MB, about what a snapshot of a big drawing moves through the
// caches, so that they are as cold as after one.
inline void EvictCaches()
{
    static std::vector<char> memory(std::size_t(64) << 20);
    for (std::size_t i = 0; i < memory.size(); i += 64)
        ++memory[i];
    benchmark::DoNotOptimize(memory.data());
}

// The window timing its undo snapshots and its redraws as they come (the
// thread's processor time, added up until taken), so that a click can be
// timed without them; a snapshot's own redraw counts as the snapshot's.
// A snapshot shares the figures; a click that changes the selected figures
// in place then copies each of them for the snapshot before changing it
// (what a snapshot copied when it copied the drawing). With
// partsWithSnapshot, that copying is done as part of the snapshot, held
// apart with it (partSeconds tells it apart), and the caches are left as
// cold as the snapshot left them; the click then changes its own figures.
class PartsTimedForm : public TChildForm {
public:
    using TChildForm::TChildForm;
    double snapshotSeconds = 0.0, redrawSeconds = 0.0, partSeconds = 0.0;
    bool partsWithSnapshot = false;

    void PushUndo(const AnsiString& caption) override
    {
        Timed(snapshotSeconds, [&] {
            TChildForm::PushUndo(caption);
            if (partsWithSnapshot) {
                const double t0 = ThreadSeconds();
                PageData->OwnSelection();
                partSeconds += ThreadSeconds() - t0;
                EvictCaches();
            }
        });
    }
    void RedrawView(bool rerender) override
    {
        Timed(redrawSeconds, [&] { TChildForm::RedrawView(rerender); });
    }

private:
    int depth_ = 0;
    template <class Part>
    void Timed(double& into, Part&& part)
    {
        if (depth_ > 0) {
            part();
            return;
        }
        ++depth_;
        const double t0 = ThreadSeconds();
        part();
        into += ThreadSeconds() - t0;
        --depth_;
    }
};

// Each iteration (step 1, 2, ...): before(step) untimed, the caches walked
// cold when asked, timed(step) timed whole (the click with its undo
// snapshot, the change and the redraw, as the user meets it; wall time as
// the iteration's), takeBack() untimed. The snapshots are the window's: at
// its undo depth they pile up and the oldest go, as a user's do. The
// medians of the wall time, of this thread's processor time and of the
// process's (all threads: the drawing's bands) go into the counters; the
// tool mode is the shape selection afterwards.
template <class Before, class Timed, class TakeBack>
inline void TimeClicks(benchmark::State& state, bool coldCaches, Before&& before, Timed&& timed,
                       TakeBack&& takeBack)
{
    int step = 0;
    std::vector<double> walls, threads, processes;
    for (auto _ : state) {
        ++step;
        before(step);
        if (coldCaches)
            EvictCaches();
        const double c0 = ThreadSeconds();
        const WorkTimes t = TimeWork([&] { timed(step); });
        const double c1 = ThreadSeconds();
        takeBack();
        walls.push_back(t.wall);
        threads.push_back(c1 - c0);
        processes.push_back(t.cpu);
        state.SetIterationTime(t.wall);
    }
    state.counters["wall_median_ms"] = 1000.0 * Median(walls);
    state.counters["thread_cpu_median_ms"] = 1000.0 * Median(threads);
    state.counters["process_cpu_median_ms"] = 1000.0 * Median(processes);
    ToolMode = tmSelectShapes;
}

// TimeClicks with the click's undo snapshot set apart: the window times
// each snapshot as the click takes it (processor time of the thread), and
// the click's time less it is the iteration's time; so is the front's
// redraw, timed alone after the click. The whole click's medians stay in
// the counters beside it.
template <class Before, class Timed, class TakeBack>
inline void TimeClicksSnapshotApart(benchmark::State& state, PartsTimedForm& form, Before&& before, Timed&& timed,
                             TakeBack&& takeBack)
{
    std::vector<double> snapshots, redraws, wholes, aparts;
    int step = 0;
    for (auto _ : state) {
        ++step;
        before(step);
        form.snapshotSeconds = 0.0;
        const double c0 = ThreadSeconds();
        timed(step);
        const double whole = ThreadSeconds() - c0;
        const double snapshot = form.snapshotSeconds;
        const double r0 = ThreadSeconds();
        form.RedrawView(false);
        const double redraw = ThreadSeconds() - r0;
        takeBack();
        const double apart = std::max(0.0, whole - snapshot - redraw);
        snapshots.push_back(snapshot);
        redraws.push_back(redraw);
        wholes.push_back(whole);
        aparts.push_back(apart);
        state.SetIterationTime(apart);
    }
    state.counters["snapshot_median_ms"] = 1000.0 * Median(snapshots);
    state.counters["redraw_median_ms"] = 1000.0 * Median(redraws);
    state.counters["whole_median_ms"] = 1000.0 * Median(wholes);
    state.counters["apart_median_ms"] = 1000.0 * Median(aparts);
    ToolMode = tmSelectShapes;
}
