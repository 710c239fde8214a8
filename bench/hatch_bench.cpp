// The hatch fill on the shared benchmark drawing (a third each lines, arcs
// and texts on an A1 sheet) in a 1920 x 1080 paint box, at 100,000 and
// 1,000,000 figures:
// - Fill49: the Enter that fills a 49-point star outline about 120 mm
//   across with the 20,000 lines at 45 degrees that its pattern leaves
//   selected over the outline's box. The pattern's run (its lines added
//   and selected) and the undo snapshot before it stay apart: the time is
//   the fill's from the end of the run to the end of the Enter (the raw
//   lines cut, deleted, the pieces added and selected, the picture drawn
//   anew where they lie).
// Floor, in the same run: the plain road of the same work on the same
// selected lines: the lines cut in a plain loop, the raw lines deleted by
// TPageData::DeleteSelectionInTree, the pieces added and selected, and the
// outline's box drawn anew by TPageData::DrawPageArea.
// Goal: ratio at most 2.
#include "bench_main.h"
#include "tool_clicks.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/childhost.h"
#include "editor/toolmode.h"
#include "figures/bandeddraw.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "geometry/hatch.h"
#include "render/canvas2d.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kCentreX = 420.0, kCentreY = 300.0;
constexpr int kOutlinePoints = 49;
constexpr int kRawLines = 20000;

std::vector<XY> StarOutline()
{
    std::vector<XY> points;
    for (int i = 0; i < kOutlinePoints; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kOutlinePoints;
        const double r = i % 2 == 0 ? 60.0 : 42.0;
        points.push_back(XY{kCentreX + r * std::cos(a), kCentreY + r * std::sin(a)});
    }
    return points;
}

struct Box {
    double x1, y1, x2, y2;
};

Box BoxOf(const std::vector<XY>& points)
{
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const XY& p : points) {
        b.x1 = std::min(b.x1, p.x);
        b.y1 = std::min(b.y1, p.y);
        b.x2 = std::max(b.x2, p.x);
        b.y2 = std::max(b.y2, p.y);
    }
    return b;
}

// The pattern's lines, y = x - c, cut to the outline's box, added with
// the page's attributes and selected, undrawn (as add_select_line leaves
// them).
void AddPatternLines(TPageData& doc, const Box& box)
{
    const double low = box.x1 - box.y2, high = box.x2 - box.y1;
    const int pen = doc.Page->GetPenColor();
    const std::uint8_t type = doc.Page->GetLineType();
    for (int i = 0; i < kRawLines; ++i) {
        const double c = low + (high - low) * (i + 0.5) / kRawLines;
        const double x1 = std::max(box.x1, box.y1 + c), x2 = std::min(box.x2, box.y2 + c);
        if (TZukei* line = doc.AddLine(x1, x1 - c, x2, x2 - c, pen, type)) {
            line->SetSelected(true);
            doc.Selection.push_back(line);
        }
    }
}

// The pattern run: its lines, and the moment it ended.
class PatternRunner : public TMacroHost {
public:
    Box box{};
    Clock::time_point ended;
    void RunMacroFile(TChildForm* form, const AnsiString&, TMacroRunKind) override
    {
        AddPatternLines(*form->PageData, box);
        ended = Clock::now();
    }
    int RunExternalProgram(TChildForm&, const AnsiString&) override { return -1; }
    AnsiString HatchFile() override { return "pattern.hat"; }
};

PatternRunner& Runner()
{
    static PatternRunner runner;
    return runner;
}

TChildForm& FormWith(int figures)
{
    TChildForm& form = KeptFullHdForm(figures, [](TChildForm& f) {
        TChildHost roles;
        roles.macros = &Runner();
        f.SetHost(roles);
        f.RedrawView(true);
    });
    return form;
}

// The outline entered as the clicks leave it: the first point twice.
void EnterOutline(TChildForm& form, const std::vector<XY>& outline)
{
    form.SetToolMode(tmHatchNext, "");
    form.InputBufferCount = 0;
    form.InputBuffer[form.InputBufferCount++] = XYZ{outline[0].x, outline[0].y};
    for (const XY& p : outline)
        form.InputBuffer[form.InputBufferCount++] = XYZ{p.x, p.y};
}

void PlainRoad(TChildForm& form, const std::vector<XY>& outline, const Box& box)
{
    TPageData& doc = *form.PageData;
    THatch hatch;
    for (const TZukei* figure : doc.Selection)
        if (const auto* line = dynamic_cast<const TSen*>(figure))
            hatch.AddLine(line->GetX1(), line->GetY1(), line->GetX2(), line->GetY2());
    doc.DeleteSelectionInTree(&doc.Selection);
    std::vector<THatchPiece> pieces;
    hatch.Clip(outline.data(), int(outline.size()), pieces);
    const int pen = doc.Page->GetPenColor();
    const std::uint8_t type = doc.Page->GetLineType();
    for (const THatchPiece& p : pieces)
        if (TZukei* line = doc.AddLine(p.a.x, p.a.y, p.b.x, p.b.y, pen, type)) {
            line->SetSelected(true);
            line->SelectAllVertices(true);
            doc.Selection.push_back(line);
        }
    double x1 = box.x1, y1 = box.y2, x2 = box.x2, y2 = box.y1;
    form.Canvas2d->WorldToScreen(x1, y1);
    form.Canvas2d->WorldToScreen(x2, y2);
    const TPictureArea area{int(std::floor(x1)) - 2, int(std::floor(y1)) - 2, int(std::ceil(x2)) + 3,
                            int(std::ceil(y2)) + 3};
    benchmark::DoNotOptimize(doc.DrawPageArea(form.Canvas2d.get(), false, area));
}

void BM_Fill49(benchmark::State& state)
{
    TChildForm& form = FormWith(int(state.range(0)));
    const std::vector<XY> outline = StarOutline();
    const Box box = BoxOf(outline);
    Runner().box = box;
    const int before = form.PageData->CurrentLayer()->GetCount();
    std::vector<double> measured, floors;
    bool measureFirst = true;
    std::size_t pieces = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == measureFirst) {
                EnterOutline(form, outline);
                form.FormKeyUp(Qt::Key_Return, Qt::NoModifier);
                measured.push_back(std::chrono::duration<double>(Clock::now() - Runner().ended).count());
                pieces = form.PageData->Selection.size();
            } else {
                form.PushUndo("floor");
                AddPatternLines(*form.PageData, box);
                const Clock::time_point start = Clock::now();
                PlainRoad(form, outline, box);
                floors.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
            // Back to the drawing as it was.
            form.SetToolMode(tmHatchFirst, "");
            form.Undo();
            if (form.PageData->CurrentLayer()->GetCount() != before) {
                state.SkipWithError("the drawing did not come back");
                return;
            }
        }
        measureFirst = !measureFirst;
        state.SetIterationTime(measured.back());
    }
    state.counters["fill_ms"] = Median(measured) * 1e3;
    state.counters["floor_ms"] = Median(floors) * 1e3;
    state.counters["ratio"] = Median(floors) > 0 ? Median(measured) / Median(floors) : 0.0;
    state.counters["pieces"] = double(pieces);
}

}  // namespace

BENCHMARK(BM_Fill49)->Arg(100000)->Arg(1000000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

KUVO_BENCHMARK_MAIN()
