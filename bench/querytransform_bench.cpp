// The measuring and query clicks, the mirror copy and move, and the shear,
// on the shared benchmark drawing (a third each lines, arcs and texts on an
// A1 sheet) in a 1920 x 1080 paint box. Processor time of the thread; the
// undo snapshot is timed alone in the same iteration and taken off, and the
// re-render is only noted (rendering held), both being worked on apart.
// - QueryClick/<query>/<figures>: a line length, a get-property and a
//   hide-layer click on a line of the drawing's layer, at 100,000 and
//   1,000,000 figures; beside it the same click on a drawing that holds only
//   the picked line (figures 0). Goal: under 16 ms at 1,000,000 figures,
//   at most 11 times the 100,000 figures' time.
// - Mirror/<Copy|Move>/<selected>/<figures>: 10,000 selected lines of the
//   100,000-figure drawing and 100,000 of the 1,000,000-figure one,
//   mirrored about a picked line; Floor/MirrorLoop/<selected>: cloning the
//   same lines and turning each by the same three transforms in a plain
//   loop (the copy's work; the move's is that without the clone). Goal: at
//   most twice the floor.
// - Shear/<figures>: a shear click on 10,000 selected lines at 100,000 and
//   1,000,000 figures. Goal: under 16 ms at 1,000,000, at most 11 times the
//   100,000 figures' time. Shear/100000/1000000 and Floor/ShearLoop/100000:
//   100,000 selected lines sheared by the click and in a plain loop; goal:
//   at most twice the loop.
#include "bench_main.h"
#include "bench_optionbar.h"
#include "tool_clicks.h"

#include "document/pagedata.h"
#include "editor/tools_transform.h"
#include "figures/layers.h"
#include "figures/sen.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

TChildForm& FormWith(int figures)
{
    return KeptFullHdForm(figures, [](TChildForm& f) {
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
    });
}

void Hand(TChildForm& form, XY p, Qt::KeyboardModifiers keys = {})
{
    form.HandToolPoint(TToolPoint{p, Qt::LeftButton, keys, std::nullopt});
}

void QueryClick(benchmark::State& state, int mode, int figures)
{
    TChildForm& form = FormWith(figures);
    TGLayar& layer = *form.PageData->Layers[0];
    const auto before = [&](int) {
        form.SetToolMode(tmSelectShapes, "");
        form.PushToolMode(mode, "");
    };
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
    TimeClicks(state, false, before, timed, takeBack);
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

void MirrorClick(benchmark::State& state, bool copy, int selected, int figures)
{
    TChildForm& form = FormWith(figures);
    TGLayar& write = *form.PageData->Layers[1];
    const auto before = [&](int) {
        SelectLines(form, selected);
        form.SetToolMode(tmSelectShapes, "");
        form.PushToolMode(copy ? tmMirrorCopy : tmMirrorMove, "");
    };
    const auto timed = [&](int) {
        TChildForm::DeferRendering held(form);
        Hand(form, kOnMirror);
    };
    const auto takeBack = [&] {
        form.PageData->DeselectAll();
        DropFiguresAfter(write, 0);
        form.PageData->FiguresEdited();
        form.ClearUndoList();
    };
    before(0);
    timed(0);
    takeBack();
    TimeClicks(state, false, before, timed, takeBack);
}

void MirrorLoop(benchmark::State& state, int selected)
{
    TChildForm& form = FormWith(selected == 10000 ? 100000 : 1000000);
    SelectLines(form, selected);
    const TList lines = form.PageData->Selection;
    form.PageData->DeselectAll();
    const double theta = 0.0, cx = 300.0, cy = 700.0;
    for (auto _ : state) {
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
        state.SetIterationTime(c1 - c0);
    }
}

void ShearClick(benchmark::State& state, int selected, int figures)
{
    TChildForm& form = FormWith(figures);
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
    const auto timed = [&](int) {
        TChildForm::DeferRendering held(form);
        const double* box = form.State<TTransformToolState>().shearBox;
        // Handle 7: the upper edge's middle, half the width back.
        Hand(form, XY{(box[0] + box[2]) * 0.5, box[3]});
    };
    const auto takeBack = [&] { form.ClearUndoList(); };
    before(0);
    timed(0);
    takeBack();
    TimeClicks(state, false, before, timed, takeBack);
}

void ShearLoop(benchmark::State& state, int selected)
{
    TChildForm& form = FormWith(1000000);
    SelectLines(form, selected);
    TakeShearFrame(form);
    const double* box = form.State<TTransformToolState>().shearBox;
    const TList lines = form.PageData->Selection;
    for (auto _ : state) {
        const double c0 = ThreadSeconds();
        for (TZukei* f : lines)
            f->Shear(0, box, -1.0, 0.0, nullptr);
        const double c1 = ThreadSeconds();
        state.SetIterationTime(c1 - c0);
    }
    form.PageData->DeselectAll();
}

// Each iteration also takes an untimed snapshot of the whole drawing: a
// fixed count keeps the run short however quick the timed click.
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
