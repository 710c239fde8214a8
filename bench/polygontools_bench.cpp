// The enclosed-area polygon, OR and AND on plans of write-colour walls of
// 100,000 and 1,000,000 lines (rooms of 4 mm in a square grid, each wall a
// line of its own), with the undo snapshot and the redraw set apart (the
// snapshot timed as the click takes it and taken off; rendering held, the
// picture drawn at the next paint, which every change pays alike). Processor
// time of the thread; medians in the counters.
// - Area/<lines>: a click inside a room in the middle of the plan, the
//   polygon built; every wall is a candidate of the trace. The red marks of
//   the candidates are timed apart as well (marks_median_ms). Floor
//   (AreaFloor): gathering the candidates alone, as the tool gathers them
//   (the tree's lines and arcs, the write colour and line type asked, each
//   kept line's end points in tracing units in a list). Goal: at most 3
//   times the floor.
// - Or/<lines>, And/<lines>: the click on polygon 2 of two overlapping
//   polygons of 10,000 vertices lying over the plan (polygon 1 picked
//   before, untimed). Floor (ClipperOr, ClipperAnd): one bare Clipper call
//   on the same outlines in Clipper's units, as the polygon functions hand
//   them to it. Goal: at most 1.5 times the floor.
#include "bench_main.h"
#include "bench_optionbar.h"
#include "tool_clicks.h"

#include "editor/toolmode.h"
#include "figures/enko.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <QApplication>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRoom = 4.0;
constexpr int kVertices = 10000;
constexpr int kWriteColour = 5;

// Whatever the tools would say goes here rather than to a message box
// waiting for a person.
ScriptedPrompter& Prompts()
{
    static ScriptedPrompter prompter;
    static ScopedPrompter installed(prompter);
    return prompter;
}

TBenchOptionBar& Bar()
{
    static TBenchOptionBar bar;
    return bar;
}

void Hand(TChildForm& form, XY p) { form.HandToolPoint(TToolPoint{p, Qt::LeftButton, {}, std::nullopt}); }

// The window that times its red marks apart, beside its snapshots and
// redraws.
class MarksTimedForm : public PartsTimedForm {
public:
    using PartsTimedForm::PartsTimedForm;
    double marksSeconds = 0.0;
    void DrawOverPicture(const std::function<void(TDCanvas2d&)>& draw) override
    {
        const double t0 = ThreadSeconds();
        PartsTimedForm::DrawOverPicture(draw);
        marksSeconds += ThreadSeconds() - t0;
    }
};

// A star-like outline of n vertices about (cx, cy) whose radius wobbles
// between r and 1.2 r (as bench/polygons_bench makes them).
std::vector<XY> Wobble(int n, double cx, double cy, double r)
{
    std::vector<XY> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        const double radius = r * (i % 2 == 0 ? 1.0 : 1.2);
        v[std::size_t(i)] = XY{cx + radius * std::cos(a), cy + radius * std::sin(a)};
    }
    return v;
}

struct Plan {
    std::unique_ptr<MarksTimedForm> form;
    int cells = 0;  // rooms a side
    XY room{};      // the middle of the room clicked
    XY centre1{}, centre2{};
    double radius = 0.0;
    std::vector<XY> outline1, outline2;
};

// The grid's walls: each room's bottom and left wall, and the plan's top
// and right walls; the two polygons last.
Plan& PlanOf(int lines)
{
    EnsureApplicationOf<QApplication>();
    static std::map<int, Plan> plans;
    Plan& plan = plans[lines];
    if (plan.form)
        return plan;
    Prompts();
    plan.form = std::make_unique<MarksTimedForm>();
    TPageData& doc = *plan.form->PageData;
    doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    doc.Page->penColor = kWriteColour;
    doc.Page->lineType = 1;
    const int n = int(std::sqrt(lines / 2.0));
    plan.cells = n;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = i * kRoom, y = j * kRoom;
            if (i < n)
                doc.AddLine(x, y, x + kRoom, y, kWriteColour, 1);
            if (j < n)
                doc.AddLine(x, y, x, y + kRoom, kWriteColour, 1);
        }
    plan.room = XY{(n / 2 + 0.5) * kRoom, (n / 2 + 0.5) * kRoom};
    // The polygons over the plan's lower left quarter, clear of the room.
    plan.radius = n * kRoom / 10.0;
    plan.centre1 = XY{n * kRoom * 0.2, n * kRoom * 0.2};
    plan.centre2 = XY{plan.centre1.x + 0.6 * plan.radius, plan.centre1.y + 0.2 * plan.radius};
    plan.outline1 = Wobble(kVertices, plan.centre1.x, plan.centre1.y, plan.radius);
    plan.outline2 = Wobble(kVertices, plan.centre2.x, plan.centre2.y, plan.radius);
    for (const std::vector<XY>* outline : {&plan.outline1, &plan.outline2}) {
        auto* p = new TPolygon();
        std::vector<TAVertex> corners;
        for (const XY& v : *outline)
            corners.push_back(TAVertex{v.x, v.y});
        p->AddVertices(std::span<const TAVertex>(corners));
        p->closed = p->filled = p->outlined = 1;
        p->UpdateBounds(nullptr);
        doc.CurrentLayer()->AddChild(p);
    }
    plan.form->PaintBox()->setFixedSize(1920, 1080);
    plan.form->RebuildScreenCanvas();
    TChildHost roles;
    roles.optionBar = &Bar();
    plan.form->SetHost(roles);
    plan.form->UndoLevels = 1;
    plan.form->Canvas2d->SetWindow(0, 0, n * kRoom, n * kRoom * 1080.0 / 1920.0);
    plan.form->RedrawView(true);
    return plan;
}

// Each iteration: before untimed, the click timed with its snapshot, its
// redraw and its marks set apart, then the drawing as it was (Undo,
// untimed).
template <class Before, class Timed>
void TimeApart(benchmark::State& state, MarksTimedForm& form, Before&& before, Timed&& timed)
{
    std::vector<double> snapshots, redraws, marks, wholes, aparts;
    for (auto _ : state) {
        before();
        form.snapshotSeconds = form.redrawSeconds = form.marksSeconds = 0.0;
        const double c0 = ThreadSeconds();
        timed();
        const double whole = ThreadSeconds() - c0;
        const double apart = std::max(0.0, whole - form.snapshotSeconds - form.redrawSeconds - form.marksSeconds);
        snapshots.push_back(form.snapshotSeconds);
        redraws.push_back(form.redrawSeconds);
        marks.push_back(form.marksSeconds);
        wholes.push_back(whole);
        aparts.push_back(apart);
        state.SetIterationTime(apart);
        form.Undo();
        form.ClearUndoList();
        form.PageData->PrepareIndexes();
    }
    state.counters["snapshot_median_ms"] = 1000.0 * Median(snapshots);
    state.counters["redraw_median_ms"] = 1000.0 * Median(redraws);
    state.counters["marks_median_ms"] = 1000.0 * Median(marks);
    state.counters["whole_median_ms"] = 1000.0 * Median(wholes);
    state.counters["apart_median_ms"] = 1000.0 * Median(aparts);
    ToolMode = tmSelectShapes;
}

void Area(benchmark::State& state, int lines)
{
    Plan& plan = PlanOf(lines);
    MarksTimedForm& form = *plan.form;
    const TChildForm::DeferRendering held(form);
    // Undo brings the document back as a whole: its layer is asked anew.
    const int count = form.PageData->CurrentLayer()->GetCount();
    TimeApart(
        state, form, [&] { form.SetToolMode(tmEnclosedAreaPolygon, ""); },
        [&] {
            Hand(form, plan.room);
            const TGLayar& layer = *form.PageData->CurrentLayer();
            const auto* made = layer.GetCount() == count + 1 ? dynamic_cast<const TPolygon*>(layer.GetChild(count))
                                                              : nullptr;
            if (made == nullptr || made->VertexCount() != 4)
                state.SkipWithError("the room was not traced");
        });
}

// The candidates gathered as the tool gathers them, and nothing else.
void AreaFloor(benchmark::State& state, int lines)
{
    Plan& plan = PlanOf(lines);
    TPageData& doc = *plan.form->PageData;
    std::vector<double> kept;
    for (auto _ : state) {
        const double c0 = ThreadSeconds();
        TList gathered;
        doc.Page->CollectLines(&gathered);
        const std::size_t lineCount = gathered.size();
        doc.Page->CollectArcs(&gathered);
        const TZukei& page = *doc.Page;
        kept.clear();
        for (std::size_t i = 0; i < lineCount; ++i) {
            const auto* line = static_cast<const TSen*>(gathered[i]);
            if (line->lineType != page.lineType || line->penColor != page.penColor || line->show == 0 ||
                line->search == 0 || line->edit == 0)
                continue;
            kept.insert(kept.end(), {line->ends[0].x * 1e6, line->ends[0].y * 1e6, line->ends[1].x * 1e6,
                                     line->ends[1].y * 1e6});
        }
        benchmark::DoNotOptimize(kept.data());
        const double c1 = ThreadSeconds();
        if (kept.size() < std::size_t(lines) * 4 * 9 / 10)
            state.SkipWithError("the walls were not gathered");
        state.SetIterationTime(c1 - c0);
    }
}

void Compose(benchmark::State& state, int lines, bool unite)
{
    Plan& plan = PlanOf(lines);
    MarksTimedForm& form = *plan.form;
    const TChildForm::DeferRendering held(form);
    const int count = form.PageData->CurrentLayer()->GetCount();
    const int first = unite ? tmOrPolygonFirst : tmAndPolygonFirst;
    int pieces = 0;
    TimeApart(
        state, form,
        [&] {
            form.SetToolMode(first, "");
            Hand(form, XY{plan.centre1.x - 0.8 * plan.radius, plan.centre1.y});
            if (ToolMode != first + 1)
                state.SkipWithError("polygon 1 was not picked");
        },
        [&] {
            Hand(form, XY{plan.centre2.x + 0.8 * plan.radius, plan.centre2.y});
            // The two go; the union is one polygon, the overlap of the
            // wobbling outlines falls in pieces, a polygon each.
            const int made = form.PageData->CurrentLayer()->GetCount() - (count - 2);
            pieces = made;
            if (unite ? made != 1 : made < 1)
                state.SkipWithError("the polygons were not composed");
        });
    state.counters["polygons_made"] = pieces;
}

ClipperLib::Path ClipperPath(const std::vector<XY>& outline)
{
    ClipperLib::Path path;
    for (const XY& v : outline)
        path.emplace_back(ClipperLib::cInt(std::round(v.x * 1e6)), ClipperLib::cInt(std::round(v.y * 1e6)));
    return path;
}

void ClipperFloor(benchmark::State& state, int lines, bool unite)
{
    Plan& plan = PlanOf(lines);
    const ClipperLib::Path a = ClipperPath(plan.outline1), b = ClipperPath(plan.outline2);
    for (auto _ : state) {
        const double c0 = ThreadSeconds();
        ClipperLib::PolyTree tree;
        ClipperLib::Clipper clipper;
        clipper.AddPath(a, ClipperLib::ptSubject, true);
        clipper.AddPath(b, ClipperLib::ptClip, true);
        clipper.Execute(unite ? ClipperLib::ctUnion : ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd,
                        ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(tree.Total());
        state.SetIterationTime(ThreadSeconds() - c0);
    }
}

void RegisterAll()
{
    for (const int lines : {100000, 1000000}) {
        const std::string suffix = "/" + std::to_string(lines);
        benchmark::RegisterBenchmark(("Area" + suffix).c_str(), [lines](benchmark::State& s) { Area(s, lines); })
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
        benchmark::RegisterBenchmark(("AreaFloor" + suffix).c_str(), [lines](benchmark::State& s) {
            AreaFloor(s, lines);
        })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
        for (const bool unite : {true, false}) {
            const std::string name = unite ? "Or" : "And";
            benchmark::RegisterBenchmark((name + suffix).c_str(), [lines, unite](benchmark::State& s) {
                Compose(s, lines, unite);
            })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
            benchmark::RegisterBenchmark(("Clipper" + name + suffix).c_str(), [lines, unite](benchmark::State& s) {
                ClipperFloor(s, lines, unite);
            })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return RunRegisteredBenchmarks(argc, argv, RegisterAll); }
