// The document window's commands on the selection at 100,000 and 1,000,000
// figures, each beside its floor in the same iteration (the floor timed
// just before the command, from caches as cold), the undo snapshot (and
// the copies of the figures a command changes, made with it) and the
// redraw held apart as bench/querytransform_bench holds them; the thread's
// processor time. The re-render is held (rendering deferred).
// - Tidy/<Overlapping|Identical>/<lines>: every line of a layer of lines
//   selected, in collinear runs of 100 lines drawn one after another, each
//   overlapping the next (1,000 runs at 100,000 lines, 10,000 at
//   1,000,000), tidied after the question answered Yes; floor: the lines'
//   records sorted (std::sort by their first end). Goal: at most 20 times
//   the floor (times_floor).
// - SelectAll/<figures>: the shared benchmark drawing (a third each lines,
//   arcs and texts) selected whole; floor: a plain loop marking each figure
//   selected and listing it. Goal: at most twice the floor.
// - Convert/<Arcs|Close>/<figures>: ten arcs of the shared drawing made
//   polygons, or ten open paths added to it closed, then a pick in the
//   middle of the view (the next click's look-up, which meets the layer's
//   index as the command left it). Goal: under 16 ms at 1,000,000 figures,
//   at most 11 times the time at 100,000.
#include "bench_main.h"
#include "tool_clicks.h"

#include "document/pagedata.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/scriptedprompter.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

ScriptedPrompter& Prompter()
{
    static ScriptedPrompter prompter;
    static ScopedPrompter installed(prompter);
    return prompter;
}

// A layer of lines in collinear runs of 100: run r lies on y = r / 16 of
// its own column, line i of it from 10 i to 10 i + 15 along x.
PartsTimedForm& LinesForm(int lines)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<PartsTimedForm>> forms;
    auto& kept = forms[lines];
    if (kept == nullptr) {
        kept = std::make_unique<PartsTimedForm>();
        PartsTimedForm& f = *kept;
        TPageData& doc = *f.PageData;
        doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        doc.Page->width = kSheetWidth;
        doc.Page->height = kSheetHeight;
        TGLayar& layer = *doc.Layers[0];
        std::vector<TZukei*> made;
        made.reserve(std::size_t(lines));
        const int runs = lines / 100;
        for (int r = 0; r < runs; ++r) {
            const double y = (r % 8192) / 16.0, x0 = (r / 8192) * 1200.0;
            for (int i = 0; i < 100; ++i) {
                auto* line = new TSen(x0 + 10.0 * i, y, x0 + 10.0 * i + 15.0, y);
                line->CopyAttributes(doc.Page.get());
                line->UpdateBounds(nullptr);
                made.push_back(line);
            }
        }
        layer.AddChildren(made.data(), made.size());
        layer.UpdateBounds(nullptr);
        f.PaintBox()->setFixedSize(1920, 1080);
        f.RebuildScreenCanvas();
        f.UndoLevels = 1;
        f.RedrawView(true);
        doc.PrepareIndexes();
    }
    return *kept;
}

PartsTimedForm& DrawingForm(int figures)
{
    return KeptFullHdForm<PartsTimedForm>(figures, [](PartsTimedForm& f) {
        f.UndoLevels = 1;
        f.RedrawView(true);
        f.PageData->PrepareIndexes();
    });
}

// Each iteration: before() untimed, floor() timing itself, timed() with
// its snapshot and redraw held apart, takeBack() untimed; medians in the
// counters, the command's time apart as the iteration's.
template <class Before, class Floor, class Timed, class TakeBack>
void TimeApart(benchmark::State& state, PartsTimedForm& form, Before&& before, Floor&& floor, Timed&& timed,
               TakeBack&& takeBack)
{
    std::vector<double> wholes, snapshots, redraws, aparts, floors, ratios;
    for (auto _ : state) {
        before();
        EvictCaches();
        const double floorSeconds = floor();
        EvictCaches();
        form.snapshotSeconds = form.redrawSeconds = form.partSeconds = 0.0;
        const double c0 = ThreadSeconds();
        {
            TChildForm::DeferRendering held(form);
            timed();
        }
        const double whole = ThreadSeconds() - c0;
        const double apart = std::max(0.0, whole - form.snapshotSeconds - form.redrawSeconds);
        takeBack();
        wholes.push_back(whole);
        snapshots.push_back(form.snapshotSeconds);
        redraws.push_back(form.redrawSeconds);
        aparts.push_back(apart);
        floors.push_back(floorSeconds);
        ratios.push_back(floorSeconds > 0.0 ? apart / floorSeconds : 0.0);
        state.SetIterationTime(apart);
    }
    state.counters["whole_median_ms"] = 1000.0 * Median(wholes);
    state.counters["snapshot_median_ms"] = 1000.0 * Median(snapshots);
    state.counters["redraw_median_ms"] = 1000.0 * Median(redraws);
    state.counters["apart_median_ms"] = 1000.0 * Median(aparts);
    state.counters["floor_median_ms"] = 1000.0 * Median(floors);
    state.counters["times_floor"] = Median(ratios);
}

void SelectWholeLayer(TPageData& doc)
{
    doc.DeselectAll();
    for (TZukei* f : doc.Layers[0]->children) {
        f->SetSelected(true);
        doc.Selection.push_back(f);
    }
}

void Tidy(benchmark::State& state, bool overlapping, int lines)
{
    PartsTimedForm& form = LinesForm(lines);
    form.partsWithSnapshot = true;
    const auto before = [&] { SelectWholeLayer(*form.PageData); };
    const auto floor = [&] {
        std::vector<TALine> records;
        records.reserve(form.PageData->Selection.size());
        for (const TZukei* f : form.PageData->Selection) {
            const auto* l = static_cast<const TSen*>(f);
            records.push_back(MakeTALine(l->GetX1(), l->GetY1(), l->GetX2(), l->GetY2()));
        }
        const double c0 = ThreadSeconds();
        std::sort(records.begin(), records.end(), [](const TALine& a, const TALine& b) { return a.x1 < b.x1; });
        const double c1 = ThreadSeconds();
        benchmark::DoNotOptimize(records.data());
        return c1 - c0;
    };
    const auto timed = [&] {
        Prompter().AddAnswer(MessageResult::Yes);
        overlapping ? form.TidyOverlappingLines() : form.TidySameLines();
    };
    const auto takeBack = [&] {
        form.Undo();
        form.ClearUndoList();
        form.PageData->PrepareIndexes();
    };
    TimeApart(state, form, before, floor, timed, takeBack);
    form.partsWithSnapshot = false;
}

void SelectAll(benchmark::State& state, int figures)
{
    PartsTimedForm& form = DrawingForm(figures);
    TPageData& doc = *form.PageData;
    const auto before = [&] { doc.DeselectAll(); };
    const auto floor = [&] {
        TList listed;
        const double c0 = ThreadSeconds();
        for (TZukei* f : doc.Layers[0]->children) {
            f->selected = 1;
            listed.push_back(f);
        }
        const double c1 = ThreadSeconds();
        for (TZukei* f : listed)
            f->selected = 0;
        return c1 - c0;
    };
    const auto timed = [&] { form.SelectAll(); };
    const auto takeBack = [&] { doc.DeselectAll(); };
    TimeApart(state, form, before, floor, timed, takeBack);
}

// Ten open paths beside the drawing's figures, kept for every run.
std::vector<TDPath*>& PathsOf(PartsTimedForm& form)
{
    static std::map<PartsTimedForm*, std::vector<TDPath*>> kept;
    auto& paths = kept[&form];
    if (paths.empty()) {
        for (int i = 0; i < 10; ++i) {
            auto* path = new TDPath();
            for (int k = 0; k < 3; ++k) {
                TDPointInfo n;
                n.x = 100.0 + 50.0 * i + 10.0 * (k % 2), n.y = 100.0 + 10.0 * k, n.kind = k == 0 ? 0 : 1;
                path->AddNode(n);
            }
            path->closed = 0;
            path->UpdateBounds(nullptr);
            form.PageData->Layers[0]->AddChild(path);
            paths.push_back(path);
        }
        form.PageData->PrepareIndexes();
    }
    return paths;
}

void Convert(benchmark::State& state, bool arcs, int figures)
{
    PartsTimedForm& form = DrawingForm(figures);
    std::vector<TDPath*>& paths = PathsOf(form);
    form.partsWithSnapshot = true;
    const auto before = [&] {
        form.PageData->DeselectAll();
        if (arcs) {
            for (TZukei* f : form.PageData->Layers[0]->children) {
                if (form.PageData->Selection.size() == 10)
                    break;
                if (dynamic_cast<TEnko*>(f) != nullptr) {
                    f->SetSelected(true);
                    form.PageData->Selection.push_back(f);
                }
            }
        } else {
            for (TDPath* p : paths) {
                p->SetSelected(true);
                form.PageData->Selection.push_back(p);
            }
        }
        form.SetToolMode(tmSelectShapes, "");
    };
    const auto noFloor = [] { return 0.0; };
    const auto timed = [&] {
        arcs ? form.ConvertArcsToPolygons() : form.ClosePaths();
        form.PickShape(kSheetWidth / 2, kSheetHeight / 2, false, false, true);
    };
    const auto takeBack = [&] {
        form.Undo();
        form.ClearUndoList();
        // The paths closed come back open.
        if (!arcs) {
            paths.clear();
            for (TZukei* f : form.PageData->Layers[0]->children)
                if (auto* p = dynamic_cast<TDPath*>(f))
                    paths.push_back(p);
        }
        form.PageData->PrepareIndexes();
    };
    TimeApart(state, form, before, noFloor, timed, takeBack);
    form.partsWithSnapshot = false;
}

constexpr int kIterations = 7;

void RegisterAll()
{
    for (const int lines : {100000, 1000000})
        for (const bool overlapping : {true, false}) {
            const std::string name =
                std::string("Tidy/") + (overlapping ? "Overlapping/" : "Identical/") + std::to_string(lines);
            benchmark::RegisterBenchmark(name.c_str(), [overlapping, lines](benchmark::State& s) {
                Tidy(s, overlapping, lines);
            })->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        }
    for (const int figures : {100000, 1000000}) {
        benchmark::RegisterBenchmark(("SelectAll/" + std::to_string(figures)).c_str(), [figures](benchmark::State& s) {
            SelectAll(s, figures);
        })->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        for (const bool arcs : {true, false}) {
            const std::string name = std::string("Convert/") + (arcs ? "Arcs/" : "Close/") + std::to_string(figures);
            benchmark::RegisterBenchmark(name.c_str(), [arcs, figures](benchmark::State& s) {
                Convert(s, arcs, figures);
            })->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return RunRegisteredBenchmarks(argc, argv, RegisterAll); }
