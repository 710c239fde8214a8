// The measuring and query clicks, the mirror copy and move, and the shear,
// on the shared benchmark drawing (a third each lines, arcs and texts on an
// A1 sheet) in a 1920 x 1080 paint box. The re-render is held (rendering
// deferred): the selection's marks on the front are drawn, the picture is
// not. The mirror and shear clicks are timed with their undo snapshot and
// their redraw held apart: the window times each snapshot and each redraw
// as the click makes them (the thread's processor time), and the click's
// time is its time without them (apart_median_ms; the iteration's time);
// the snapshot and the redraw, worked on apart, are their own counters
// (snapshot_median_ms, redraw_median_ms), the whole click beside them.
// - QueryClick/<query>/<figures>: a line length, a get-property and a
//   hide-layer click on a line of the drawing's layer, at 100,000 and
//   1,000,000 figures; beside it the same click on a drawing that holds only
//   the picked line (figures 0). Each click is timed from cold caches with
//   its undo snapshot (the hide-layer click's) held apart as the mirror's
//   is (the whole click in whole_median_ms). Goal: under 16 ms at
//   1,000,000 figures, at most 11 times the 100,000 figures' time.
// - Mirror/<Copy|Move>/<selected>/<figures>: 10,000 selected lines of the
//   100,000-figure drawing and 100,000 of the 1,000,000-figure one,
//   mirrored about a picked line; Floor/MirrorLoop/<selected>: cloning the
//   same lines and turning each by the same three transforms in a plain
//   loop, again and again (the lines in the caches). The same floor is
//   also timed in each iteration of the click, just before it, on the
//   lines it mirrors, from caches as cold as the click's snapshot leaves
//   them (floor_median_ms, and the median of the iterations' ratios in
//   times_floor). Goal: at most twice the floor.
// - Shear/<figures>: a shear click on 10,000 selected lines at 100,000 and
//   1,000,000 figures. Goal: under 16 ms at 1,000,000, at most 11 times the
//   100,000 figures' time. Shear/100000/1000000 and Floor/ShearLoop/100000:
//   100,000 selected lines sheared by the click and in a plain loop (the
//   loop also timed in each iteration of the click, just before it, from
//   cold caches, on the lines it shears, the layer told afterwards,
//   untimed); goal: at most twice the loop. The shear changes the selected
//   lines in place: the copies of them the snapshot needs are made with
//   the snapshot and held apart with it (parted_median_ms; with them in,
//   times_floor_parted_in).
// The layers file the figures a mirror or a shear changed when their
// indexes are next used: in the program, by the event loop once the
// click's picture is on the screen. The re-render being held here, each
// click's take-back does that preparation, timed apart
// (filed_after_median_ms), so that the next click meets the index as the
// program's would.
#include "bench_main.h"
#include "bench_optionbar.h"
#include "tool_clicks.h"

#include "document/pagedata.h"
#include "editor/tools_transform.h"
#include "figures/layers.h"
#include "figures/sen.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The line strip on top, taking what is measured.
struct BenchHost : TBenchOptionBar {
    void SetStripValue(TOptionStrip, TStripValue, double number) override { values.lineLength = number; }
    TTopStrip TopStrip() override { return TTopStrip{TOptionStrip::Line, true}; }
};

BenchHost& Host()
{
    static BenchHost host;
    return host;
}

// The picked line and the mirror line, in the drawing's layer; a second,
// empty layer is the write layer, so that hiding the picked line's layer
// is allowed.
constexpr XY kOnLine{420.0, 300.0};
constexpr XY kOnMirror{420.0, 700.0};

PartsTimedForm& FormWith(int figures)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, std::unique_ptr<PartsTimedForm>> forms;
    auto& kept = forms[figures];
    if (kept == nullptr) {
        kept = std::make_unique<PartsTimedForm>();
        PartsTimedForm& f = *kept;
        FillDocument(*f.PageData, figures);
        f.PaintBox()->setFixedSize(1920, 1080);
        f.RebuildScreenCanvas();
        TChildHost roles;
        roles.optionBar = &Host();
        f.SetHost(roles);
        f.UndoLevels = 1;
        f.PageData->AddLine(400.0, 300.0, 440.0, 300.0, 0, 1);
        f.PageData->AddLine(300.0, 700.0, 500.0, 700.0, 0, 1);
        f.PageData->CreateLayer(1, "1", true, true, true, true, true, 1.0);
        f.PageData->RebuildLayerTable();
        f.PageData->Page->writeLayer = 1;
        f.RedrawView(true);
    }
    return *kept;
}

// Each iteration: before(step) untimed, floor() (the plain loop beside the
// click, timing itself, from cold caches), timed(step) with the undo snapshot and the redraw
// held apart (its time less theirs, as the window timed them within it, is
// the iteration's time), takeBack() untimed. Medians in the counters.
template <class Before, class Floor, class Timed, class TakeBack>
void TimeClicksApart(benchmark::State& state, PartsTimedForm& form, Before&& before, Floor&& floor, Timed&& timed,
                     TakeBack&& takeBack)
{
    std::vector<double> wholes, snapshots, redraws, aparts, floors, ratios, filed, parts, partRatios;
    int step = 0;
    for (auto _ : state) {
        ++step;
        before(step);
        // The click's change comes after its snapshot, which leaves the
        // caches cold: the floor beside it starts from caches as cold.
        EvictCaches();
        const double floorSeconds = floor();
        form.snapshotSeconds = form.redrawSeconds = form.partSeconds = 0.0;
        const double c0 = ThreadSeconds();
        timed(step);
        const double whole = ThreadSeconds() - c0;
        const double apart = std::max(0.0, whole - form.snapshotSeconds - form.redrawSeconds);
        // What the event loop does once the click's picture is shown.
        const double f0 = ThreadSeconds();
        form.PageData->PrepareIndexes();
        filed.push_back(ThreadSeconds() - f0);
        takeBack();
        wholes.push_back(whole);
        snapshots.push_back(form.snapshotSeconds);
        redraws.push_back(form.redrawSeconds);
        aparts.push_back(apart);
        floors.push_back(floorSeconds);
        ratios.push_back(floorSeconds > 0.0 ? apart / floorSeconds : 0.0);
        parts.push_back(form.partSeconds);
        partRatios.push_back(floorSeconds > 0.0 ? (apart + form.partSeconds) / floorSeconds : 0.0);
        state.SetIterationTime(apart);
    }
    state.counters["whole_median_ms"] = 1000.0 * Median(wholes);
    state.counters["snapshot_median_ms"] = 1000.0 * Median(snapshots);
    state.counters["redraw_median_ms"] = 1000.0 * Median(redraws);
    state.counters["apart_median_ms"] = 1000.0 * Median(aparts);
    state.counters["floor_median_ms"] = 1000.0 * Median(floors);
    state.counters["times_floor"] = Median(ratios);
    state.counters["filed_after_median_ms"] = 1000.0 * Median(filed);
    if (form.partsWithSnapshot) {
        state.counters["parted_median_ms"] = 1000.0 * Median(parts);
        state.counters["times_floor_parted_in"] = Median(partRatios);
    }
    ToolMode = tmSelectShapes;
}

void Hand(TChildForm& form, XY p, Qt::KeyboardModifiers keys = {})
{
    form.HandToolPoint(TToolPoint{p, Qt::LeftButton, keys, std::nullopt});
}

void QueryClick(benchmark::State& state, int mode, int figures)
{
    PartsTimedForm& form = FormWith(figures);
    TGLayar& layer = *form.PageData->Layers[0];
    const auto before = [&](int) {
        form.SetToolMode(tmSelectShapes, "");
        form.PushToolMode(mode, "");
    };
    // Nothing beside the click: its own time is the measure.
    const auto noFloor = [] { return 0.0; };
    const auto timed = [&](int) {
        TChildForm::DeferRendering held(form);
        Hand(form, kOnLine);
    };
    const auto takeBack = [&] {
        layer.show = layer.search = layer.edit = 1;
        form.PageData->Page->writeLayer = 1;
        form.ClearUndoList();
    };
    before(0);
    timed(0);
    takeBack();
    TimeClicksApart(state, form, before, noFloor, timed, takeBack);
}

// The first `count` lines of the drawing's layer, selected whole.
void SelectLines(TChildForm& form, int count)
{
    TPageData& doc = *form.PageData;
    doc.DeselectAll();
    for (TZukei* f : doc.Layers[0]->children) {
        if (int(doc.Selection.size()) >= count)
            break;
        if (dynamic_cast<TSen*>(f) == nullptr || (f->left >= 300.0 && f->top >= 650.0))
            continue;
        f->SetSelected(true);
        f->SelectAllVertices(true);
        doc.Selection.push_back(f);
    }
}

// The floor of the mirror: the lines cloned and each turned by the three
// transforms the tool makes, in a plain loop; the thread's time.
double MirrorLoopOnce(const TList& lines)
{
    const double theta = 0.0, cx = 300.0, cy = 700.0;
    std::vector<std::unique_ptr<TZukei>> copies;
    copies.reserve(lines.size());
    const double c0 = ThreadSeconds();
    for (const TZukei* f : lines) {
        std::unique_ptr<TZukei> c(f->Clone());
        c->SelectAllVertices(true);
        c->Transform(cx, cy, 0, 0, 1, 1, -theta, 0, nullptr);
        c->Transform(cx, cy, 0, 0, 1, -1, 0, 0, nullptr);
        c->Transform(cx, cy, 0, 0, 1, 1, theta, 0, nullptr);
        copies.push_back(std::move(c));
    }
    const double c1 = ThreadSeconds();
    benchmark::DoNotOptimize(copies.data());
    return c1 - c0;
}

void MirrorClick(benchmark::State& state, bool copy, int selected, int figures)
{
    PartsTimedForm& form = FormWith(figures);
    TGLayar& write = *form.PageData->Layers[1];
    const auto before = [&](int) {
        SelectLines(form, selected);
        form.SetToolMode(tmSelectShapes, "");
        form.PushToolMode(copy ? tmMirrorCopy : tmMirrorMove, "");
    };
    const auto floor = [&] { return MirrorLoopOnce(form.PageData->Selection); };
    const auto timed = [&](int) {
        TChildForm::DeferRendering held(form);
        Hand(form, kOnMirror);
    };
    const auto takeBack = [&] {
        form.PageData->DeselectAll();
        // Only the write layer's list changed behind its back.
        DropFiguresAfter(write, 0);
        write.ChildrenChanged();
        form.ClearUndoList();
    };
    before(0);
    timed(0);
    takeBack();
    TimeClicksApart(state, form, before, floor, timed, takeBack);
}

void MirrorLoop(benchmark::State& state, int selected)
{
    TChildForm& form = FormWith(selected == 10000 ? 100000 : 1000000);
    SelectLines(form, selected);
    const TList lines = form.PageData->Selection;
    form.PageData->DeselectAll();
    for (auto _ : state)
        state.SetIterationTime(MirrorLoopOnce(lines));
}

// The floor of the shear: the lines sheared in the frame in a plain loop
// (the thread's time); the layers are told afterwards, untimed.
double ShearLoopOnce(TPageData& doc, const TList& lines, const double box[4])
{
    const double c0 = ThreadSeconds();
    for (TZukei* f : lines)
        f->Shear(0, box, -1.0, 0.0, nullptr);
    const double c1 = ThreadSeconds();
    doc.FiguresEdited(lines);
    return c1 - c0;
}

void ShearClick(benchmark::State& state, int selected, int figures)
{
    PartsTimedForm& form = FormWith(figures);
    const auto before = [&](int step) {
        SelectLines(form, selected);
        TakeShearFrame(form);
        const double* box = form.State<TTransformToolState>().shearBox;
        Host().values.baseX = box[2];
        Host().values.baseY = box[3];
        form.SetToolMode(tmSelectShapes, "");
        form.PushToolMode(tmShearAgain, "");
        (void)step;
    };
    const auto floor = [&] {
        return ShearLoopOnce(*form.PageData, form.PageData->Selection, form.State<TTransformToolState>().shearBox);
    };
    const auto timed = [&](int) {
        TChildForm::DeferRendering held(form);
        const double* box = form.State<TTransformToolState>().shearBox;
        // Handle 7: the upper edge's middle, half the width back.
        Hand(form, XY{(box[0] + box[2]) * 0.5, box[3]});
    };
    const auto takeBack = [&] { form.ClearUndoList(); };
    form.partsWithSnapshot = true;
    before(0);
    timed(0);
    takeBack();
    TimeClicksApart(state, form, before, floor, timed, takeBack);
    form.partsWithSnapshot = false;
}

void ShearLoop(benchmark::State& state, int selected)
{
    TChildForm& form = FormWith(1000000);
    SelectLines(form, selected);
    TakeShearFrame(form);
    const double* box = form.State<TTransformToolState>().shearBox;
    const TList lines = form.PageData->Selection;
    for (auto _ : state)
        state.SetIterationTime(ShearLoopOnce(*form.PageData, lines, box));
    form.PageData->DeselectAll();
}

// Each iteration also takes a snapshot of the whole drawing: a fixed count
// keeps the run short however quick the timed click.
constexpr int kIterations = 15;

void RegisterAll()
{
    const struct {
        const char* name;
        int mode;
    } queries[] = {
        {"LineLength", tmQueryLineLength},
        {"GetProperty", tmQueryAttributes},
        {"HideLayer", tmHideLayerOfFigure},
    };
    for (const auto& q : queries)
        for (const int figures : {0, 100000, 1000000}) {
            const std::string name = std::string("QueryClick/") + q.name + "/" + std::to_string(figures);
            const int mode = q.mode;
            benchmark::RegisterBenchmark(name.c_str(), [mode, figures](benchmark::State& s) {
                QueryClick(s, mode, figures);
            })->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        }
    for (const auto& [selected, figures] : {std::pair{10000, 100000}, std::pair{100000, 1000000}}) {
        for (const bool copy : {true, false}) {
            const std::string name = std::string("Mirror/") + (copy ? "Copy/" : "Move/") + std::to_string(selected) +
                                     "/" + std::to_string(figures);
            benchmark::RegisterBenchmark(name.c_str(), [copy, selected, figures](benchmark::State& s) {
                MirrorClick(s, copy, selected, figures);
            })->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        }
        const std::string floor = "Floor/MirrorLoop/" + std::to_string(selected);
        benchmark::RegisterBenchmark(floor.c_str(), [selected](benchmark::State& s) {
            MirrorLoop(s, selected);
        })->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (const int figures : {100000, 1000000}) {
        const std::string name = "Shear/10000/" + std::to_string(figures);
        benchmark::RegisterBenchmark(name.c_str(), [figures](benchmark::State& s) {
            ShearClick(s, 10000, figures);
        })->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Shear/100000/1000000", [](benchmark::State& s) {
        ShearClick(s, 100000, 1000000);
    })->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Floor/ShearLoop/100000", [](benchmark::State& s) {
        ShearLoop(s, 100000);
    })->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) { return RunRegisteredBenchmarks(argc, argv, RegisterAll); }
