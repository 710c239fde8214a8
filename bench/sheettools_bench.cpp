// The parametric stretch, the convex hull and the poly-Bezier, each click
// timed with its undo snapshot (and the copies the document makes of the
// figures it changes for that snapshot) and its redraw held apart: the
// window times each snapshot and each redraw as the click makes them (the
// thread's processor time), and the click's time is its time without them.
// - Stretch/<vertices>: a drawing of short lines whose 100,000 or 1,000,000
//   ends all lie in the box; the box's second click (the figures with
//   vertices in it selected) and the placement click (the vertices moved)
//   together. Floor (floor_median_ms, timed in each iteration before the
//   clicks, from caches as cold as a snapshot leaves them): the same lines'
//   ends moved by the same offset in a plain loop, each line's box taken
//   again. Goal: at most twice the floor. The base-point click between
//   them (the move's preview begun) is its own counter; so are the box's
//   second click and the placement click alone (box_click_median_ms,
//   placement_median_ms), each beside the same floor, and so is the least
//   any walk over the lines pays from those caches (touch_median_ms: one
//   byte of each line read).
// - Hull/<vertices>/<on the hull>: a drawing of 100,000 or 1,000,000 point
//   figures, 100 or 10,000 of them on a circle and the rest inside it;
//   the box's second click over all of them. Floor: the vertices in the box
//   collected from the page alone. Goal: at most twice the floor.
// - PolyBezier49/<figures>: the 49 clicks of a poly-Bezier and the Enter
//   that builds it on the shared benchmark drawing (a third each lines,
//   arcs and texts on an A1 sheet) of 100,000 and 1,000,000 figures, and on
//   an empty one (0); the slowest step of each input (max_step_median_ms)
//   and the Enter (enter_median_ms). Goal: every step under 16 ms at
//   1,000,000 figures, at most 11 times the 100,000 figures' time.
#include "bench_main.h"
#include "tool_clicks.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "figures/ten.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The window's redraws of a changed part timed with its other redraws.
class SheetsForm : public PartsTimedForm {
public:
    using PartsTimedForm::PartsTimedForm;
    void RedrawChanged() override
    {
        const double before = redrawSeconds;
        const double t0 = ThreadSeconds();
        PartsTimedForm::RedrawChanged();
        redrawSeconds = before + (ThreadSeconds() - t0);
    }
    // With the rendering held, a new figure cannot be drawn as part of the
    // picture and is drawn over it instead: that drawing is the click's
    // redraw, held apart as every other redraw is.
    void DrawToolFigure(TZukei* figure, bool trueWidth) override
    {
        const double before = redrawSeconds;
        const double t0 = ThreadSeconds();
        PartsTimedForm::DrawToolFigure(figure, trueWidth);
        redrawSeconds = before + (ThreadSeconds() - t0);
    }
};

enum class TDrawing { Lines, Points, Shared };

// A window of its own per drawing: the shared drawing, or one layer of
// short lines whose ends all lie in the box, or of points on and inside a
// circle.
SheetsForm& FormWith(TDrawing drawing, int count, int onHull = 0)
{
    EnsureApplicationOf<QApplication>();
    static std::map<std::string, std::unique_ptr<SheetsForm>> forms;
    auto& kept = forms[std::to_string(int(drawing)) + "/" + std::to_string(count) + "/" + std::to_string(onHull)];
    if (kept == nullptr) {
        kept = std::make_unique<SheetsForm>();
        SheetsForm& f = *kept;
        TPageData& doc = *f.PageData;
        FillDocument(doc, drawing == TDrawing::Shared ? count : 0);
        std::mt19937 random(20261215);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        TGLayar& layer = *doc.Layers[0];
        if (drawing == TDrawing::Lines) {
            for (int i = 0; i < count / 2; ++i) {
                const double x = 100.0 + 600.0 * unit(random), y = 100.0 + 400.0 * unit(random);
                auto* line = new TSen(x, y, x + 10.0 * unit(random), y + 10.0 * unit(random));
                line->UpdateBounds(nullptr);
                layer.AddChild(line);
            }
        } else if (drawing == TDrawing::Points) {
            for (int i = 0; i < count; ++i) {
                const double a = 2.0 * M_PI * unit(random);
                const double r = i < onHull ? 250.0 : 225.0 * std::sqrt(unit(random));
                auto* point = new TTen();
                point->point = XYZ{420.0 + r * std::cos(a), 297.0 + r * std::sin(a), 0.0};
                point->UpdateBounds(nullptr);
                layer.AddChild(point);
            }
        }
        layer.ChildrenChanged();
        f.PaintBox()->setFixedSize(1920, 1080);
        f.RebuildScreenCanvas();
        f.UndoLevels = 1;
        f.RedrawView(true);
    }
    kept->PageData->DeselectAll();
    return *kept;
}

void Hand(TChildForm& form, XY p)
{
    form.HandToolPoint(TToolPoint{p, Qt::LeftButton, {}, std::nullopt});
}

struct TApart {
    std::vector<double> aparts, snapshots, parts, redraws, floors, ratios, extras;
};

void Report(benchmark::State& state, const TApart& t, const char* extra)
{
    state.counters["apart_median_ms"] = 1000.0 * Median(t.aparts);
    state.counters["snapshot_median_ms"] = 1000.0 * Median(t.snapshots);
    state.counters["parted_median_ms"] = 1000.0 * Median(t.parts);
    state.counters["redraw_median_ms"] = 1000.0 * Median(t.redraws);
    if (!t.floors.empty()) {
        state.counters["floor_median_ms"] = 1000.0 * Median(t.floors);
        state.counters["times_floor"] = Median(t.ratios);
    }
    if (extra != nullptr)
        state.counters[extra] = 1000.0 * Median(t.extras);
    ToolMode = tmSelectShapes;
}

// The click's thread time less the snapshots' and the redraws' within it.
template <class Click>
double TimedApart(SheetsForm& form, TApart& t, Click&& click)
{
    form.snapshotSeconds = form.redrawSeconds = form.partSeconds = 0.0;
    const double c0 = ThreadSeconds();
    {
        TChildForm::DeferRendering held(form);
        click();
    }
    const double whole = ThreadSeconds() - c0;
    t.snapshots.push_back(form.snapshotSeconds);
    t.parts.push_back(form.partSeconds);
    t.redraws.push_back(form.redrawSeconds);
    return std::max(0.0, whole - form.snapshotSeconds - form.redrawSeconds);
}

// ------------------------------------------------------------------ stretch

constexpr XY kBoxLow{50.0, 50.0}, kBoxHigh{750.0, 550.0};

double MoveEndsDirectly(const TGLayar& layer, double dx, double dy)
{
    const double c0 = ThreadSeconds();
    for (TZukei* f : layer.children) {
        auto* line = static_cast<TSen*>(f);
        for (XY& end : line->ends) {
            end.x += dx;
            end.y += dy;
        }
        line->UpdateBounds(nullptr);
    }
    return ThreadSeconds() - c0;
}

// The least any walk over the lines pays: one byte of each line read, in
// list order, from the same cold caches.
double TouchEachFigure(const TGLayar& layer)
{
    const double c0 = ThreadSeconds();
    unsigned sum = 0;
    for (const TZukei* f : layer.children)
        sum += f->kind;
    benchmark::DoNotOptimize(sum);
    return ThreadSeconds() - c0;
}

void Stretch(benchmark::State& state)
{
    const int vertices = int(state.range(0));
    SheetsForm& form = FormWith(TDrawing::Lines, vertices);
    TGLayar& layer = *form.PageData->Layers[0];
    form.partsWithSnapshot = true;
    TApart t;
    std::vector<double> boxes, places, touches;
    double sign = 1.0;
    for (auto _ : state) {
        sign = -sign;
        form.SetToolMode(tmParametricRangeStart, "");
        Hand(form, kBoxLow);
        EvictCaches();
        // The floor moves the ends there and back, so the drawing stays.
        const double floor = MoveEndsDirectly(layer, 0.5 * sign, 0.0);
        MoveEndsDirectly(layer, -0.5 * sign, 0.0);
        form.PageData->FiguresEdited();
        EvictCaches();
        touches.push_back(TouchEachFigure(layer));
        EvictCaches();
        const double box = TimedApart(form, t, [&] { Hand(form, kBoxHigh); });
        double apart = box;
        const double base0 = ThreadSeconds();
        Hand(form, XY{400.0, 300.0});
        t.extras.push_back(ThreadSeconds() - base0);
        EvictCaches();
        const double place = TimedApart(form, t, [&] { Hand(form, XY{400.0 + 0.5 * sign, 300.0}); });
        apart += place;
        boxes.push_back(box);
        places.push_back(place);
        form.PageData->PrepareIndexes();
        form.ClearUndoList();
        t.aparts.push_back(apart);
        t.floors.push_back(floor);
        t.ratios.push_back(floor > 0.0 ? apart / floor : 0.0);
        state.SetIterationTime(apart);
    }
    form.partsWithSnapshot = false;
    Report(state, t, "base_click_median_ms");
    state.counters["box_click_median_ms"] = 1000.0 * Median(boxes);
    state.counters["placement_median_ms"] = 1000.0 * Median(places);
    state.counters["touch_median_ms"] = 1000.0 * Median(touches);
}

// --------------------------------------------------------------------- hull

void Hull(benchmark::State& state)
{
    const int vertices = int(state.range(0)), onHull = int(state.range(1));
    SheetsForm& form = FormWith(TDrawing::Points, vertices, onHull);
    TPageData& doc = *form.PageData;
    TGLayar& layer = *doc.Layers[0];
    const int count = layer.GetCount();
    TApart t;
    for (auto _ : state) {
        form.SetToolMode(tmConvexHullStart, "");
        Hand(form, kBoxLow);
        EvictCaches();
        const double f0 = ThreadSeconds();
        TVertexList collected;
        doc.Page->CollectVerticesInRect(&collected, kBoxLow.x, kBoxLow.y, kBoxHigh.x, kBoxHigh.y, doc.Reference.get(),
                                        false);
        const double floor = ThreadSeconds() - f0;
        benchmark::DoNotOptimize(collected.data());
        collected = TVertexList();
        EvictCaches();
        const double apart = TimedApart(form, t, [&] { Hand(form, kBoxHigh); });
        doc.DeselectAll();
        DropFiguresAfter(layer, count);
        layer.ChildrenChanged();
        form.ClearUndoList();
        t.aparts.push_back(apart);
        t.floors.push_back(floor);
        t.ratios.push_back(floor > 0.0 ? apart / floor : 0.0);
        state.SetIterationTime(apart);
    }
    Report(state, t, nullptr);
}

// --------------------------------------------------------------- poly-Bezier

void PolyBezier49(benchmark::State& state)
{
    const int figures = int(state.range(0));
    SheetsForm& form = FormWith(TDrawing::Shared, figures);
    TGLayar& layer = *form.PageData->Layers[0];
    const int count = layer.GetCount();
    TApart t;
    std::vector<double> enters;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const double x = 100.0 + step % 300, y = 100.0 + step % 200;
        form.SetToolMode(tmPolyBezierFirst, "");
        double slowest = 0.0;
        for (int i = 0; i < 49; ++i) {
            const double a = i * 2.0 * M_PI / 49.0;
            const double s = TimedApart(form, t, [&] { Hand(form, XY{x + 40.0 * std::cos(a), y + 40.0 * std::sin(a)}); });
            slowest = std::max(slowest, s);
            t.snapshots.pop_back();
            t.parts.pop_back();
            t.redraws.pop_back();
        }
        const double enter = TimedApart(form, t, [&] { form.FinishInput(); });
        slowest = std::max(slowest, enter);
        enters.push_back(enter);
        t.aparts.push_back(slowest);
        form.PageData->DeselectAll();
        DropFiguresAfter(layer, count);
        layer.ChildrenChanged();
        form.ClearUndoList();
        state.SetIterationTime(slowest);
    }
    t.extras = enters;
    Report(state, t, "enter_median_ms");
    state.counters["max_step_median_ms"] = state.counters["apart_median_ms"];
}

}  // namespace

BENCHMARK(Stretch)->Arg(100000)->Arg(1000000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Hull)
    ->Args({100000, 100})
    ->Args({100000, 10000})
    ->Args({1000000, 100})
    ->Args({1000000, 10000})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PolyBezier49)->Arg(0)->Arg(100000)->Arg(1000000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
