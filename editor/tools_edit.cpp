// Partial line delete and arc trim, and the delete within an area; the
// trims and offset lines are in editor/tools_trim.cpp. The points they keep
// are the family's record, TEditToolState (editor/tools_edit.h); the picked
// line or arc is a pick, which the window forgets when the document frees
// it, and a step that finds it gone goes back to the tool's first step.

#include "editor/tools_edit.h"

#include "document/areadelete.h"
#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "editor/tooltable.h"
#include "editor/tools.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "platform/encoding.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFullTurn = 6.283185307179586;
constexpr double kRadToDeg = 180.0 / kPi;

constexpr const char8_t* kPromptPickLine = u8"線分を指定してください。<L>部分消去 <R>消去";
constexpr const char8_t* kPromptCut1 = u8"切断点１を指定してください <L>任意点 <R>検索点";
constexpr const char8_t* kPromptCut2 = u8"切断点２を指定してください <L>任意点 <R>検索点";
constexpr const char8_t* kPromptPickArc = u8"円弧を指定してください。<L>選択";
constexpr const char8_t* kPromptKeptEnd = u8"端点を指定してください <L>指示";
constexpr const char8_t* kPromptKeptEndAgain = u8"端点を指定してください。<L>指示";
constexpr const char8_t* kPromptNewEnd = u8"終了端点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptArea = u8"消去範囲を指定してください。<L><R>矩形範囲始点指示";
constexpr const char8_t* kPromptAreaEnd = u8"配置点をマウスで指示してください。<L>任意点 <R>検索点";

bool Finite(const XY& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool Finite(const TALine& l)
{
    return std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) && std::isfinite(l.y2);
}

TALine EndsOf(const TSen& line) { return MakeTALine(line.ends[0].x, line.ends[0].y, line.ends[1].x, line.ends[1].y); }

// A line from a file may have no length or no finite ends: it has no
// direction to cut along, so it is never picked for a cut.
bool Cuttable(const TALine& l)
{
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    return Finite(l) && dx * dx + dy * dy >= 1e-6;
}

// What the previews read: the family's points and the picked line or arc;
// the arc's sweep is theirs to write.
TRubberBandScratch* EditBand(TToolContext& tool, TRubberBandInput& in)
{
    TEditToolState& state = tool.State<TEditToolState>();
    in.a = state.a;
    in.b = state.b;
    in.pickedSegment = tool.Picks.Segment;
    in.pickedCurveKind = tool.Picks.CurveKind;
    in.pickedArc = tool.Picks.Arc;
    return &state.band;
}

// The area's box from its first corner.
TRubberBandScratch* AreaBand(TToolContext& tool, TRubberBandInput& in)
{
    in.a = tool.State<TEditToolState>().areaA;
    return nullptr;
}

// The step's point; a search for a line's middle or an arc's centre writes
// the picks, so the picked line or arc is kept through it.
std::optional<XY> TakePointKeepingPicks(TToolContext& tool, const TToolPoint& point)
{
    const TALine segment = tool.Picks.Segment;
    const TAArc arc = tool.Picks.Arc;
    TSen* sen = tool.Picks.Sen;
    TEnko* enko = tool.Picks.Enko;
    const int kind = tool.Picks.CurveKind;
    std::optional<XY> p = tool.TakeStepPoint(point);
    tool.Picks.Segment = segment;
    tool.Picks.Arc = arc;
    tool.Picks.Sen = sen;
    tool.Picks.Enko = enko;
    tool.Picks.CurveKind = kind;
    return p;
}

// ------------------------------------------------------- partial delete

void LineDeletePickClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    TPageData& doc = tool.Document();
    doc.DeselectAll();
    const QPoint at = tool.ToolPixel(point);
    if (point.button == Qt::RightButton) {
        // The figure under the cursor goes, whatever its kind. Picked as an
        // addition to the empty selection, so that the option bar keeps
        // this tool's strip rather than showing the figure about to go.
        tool.PickShape(point.world.x, point.world.y, true, false, false);
        tool.PushUndo(Sjis(u8"消去"));
        tool.NoteChangedFigures(doc.Selection);
        doc.DeleteSelectionInTree(&doc.Selection);
        tool.RedrawChanged();
        tool.Picks.CurveKind = 0;
    } else if (tool.FindSenAt(at.x(), at.y()) && Cuttable(EndsOf(*tool.Picks.Sen))) {
        tool.Picks.Segment = EndsOf(*tool.Picks.Sen);
        tool.Picks.CurveKind = 1;
        tool.SetToolStep(tmLineDeleteFrom);
    } else {
        tool.Picks.Sen = nullptr;
        tool.Picks.CurveKind = 0;
    }
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

// A cut point: the left button's free point as it is, the right button's
// searched one through the two-point midpoint; then its foot on the picked
// line. Empty when the click ends there.
std::optional<XY> TakeCutPoint(TToolContext& tool, const TToolPoint& point)
{
    std::optional<XY> p;
    if (point.button == Qt::LeftButton)
        p = point.world;
    else if (point.button == Qt::RightButton)
        p = TakePointKeepingPicks(tool, point);
    if (!p)
        return std::nullopt;
    XY foot{};
    FootOfPerpendicular(tool.Picks.Segment, foot.x, foot.y, p->x, p->y);
    if (!Finite(foot))
        return std::nullopt;
    return foot;
}

// The picked line went with the document (deleted, undone, replaced): the
// tool starts again.
bool LinePickGone(TToolContext& tool)
{
    if (tool.Picks.Sen.get() != nullptr)
        return false;
    tool.Picks.CurveKind = 0;
    tool.SetToolStep(tmLineDeletePick);
    return true;
}

void LineDeleteFromClick(TToolContext& tool, const TToolPoint& point)
{
    if (LinePickGone(tool))
        return;
    if (const std::optional<XY> a = TakeCutPoint(tool, point)) {
        tool.State<TEditToolState>().a = *a;
        tool.SetToolStep(tmLineDeleteTo);
    }
}

// A piece of the cut line joins the write layer and the selection as a
// placed line does (the page's attributes and the line ends), named in the
// change, whose redraw draws it with the rest: drawn on its own first, its
// part of the picture would be drawn twice.
void JoinPiece(TToolContext& tool, TPageData& doc, TGLayar* layer, std::unique_ptr<TSen> piece)
{
    if (layer == nullptr)
        return;
    piece->CopyAttributes(doc.Page.get());
    tool.ApplyLineAttributes(piece.get());
    if (!tool.ToolFigureIsFinite(piece.get())) {
        tool.ReportToolFailure();
        return;
    }
    TSen* line = piece.release();
    layer->AddChild(line);
    doc.Selection.push_back(line);
    line->SetSelected(true);
    line->SelectAllVertices(true);
    tool.NoteChangedFigures(TList{line});
}

void LineDeleteToClick(TToolContext& tool, const TToolPoint& point)
{
    if (LinePickGone(tool))
        return;
    const std::optional<XY> b = TakeCutPoint(tool, point);
    if (!b)
        return;
    TEditToolState& state = tool.State<TEditToolState>();
    state.b = *b;
    const XY a = state.a;
    TSen* line = tool.Picks.Sen;
    const TALine ends = EndsOf(*line);
    TALine piece1{}, piece2{};
    int result = 0;
    if (std::fabs(a.x - b->x) < 1e-6 && std::fabs(a.y - b->y) < 1e-6)
        result = SplitLineWithGap(ends, piece1, piece2, a.x, a.y, 0.0);
    else
        result = DeleteLinePart(ends, piece1, piece2, a.x, a.y, b->x, b->y);
    // A first cut point off the line: the tool waits for another second one.
    if (result == 0 || !Finite(piece1) || (result == 2 && !Finite(piece2)))
        return;

    tool.PushUndo(Sjis(u8"部分消去"));
    TPageData& doc = tool.Document();
    doc.DeselectAll();
    doc.Selection.push_back(line);
    tool.NoteChangedFigures(doc.Selection);
    doc.DeleteSelectionInTree(&doc.Selection);
    // A piece without length (a cut at an end of the line) is no line.
    TGLayar* layer = doc.CurrentLayer();
    const auto place = [&tool, &doc, layer](const TALine& piece) {
        if (PointDistance(piece.x1, piece.y1, piece.x2, piece.y2) > 0.0)
            JoinPiece(tool, doc, layer, std::make_unique<TSen>(piece.x1, piece.y1, piece.x2, piece.y2));
    };
    place(piece1);
    if (result == 2)
        place(piece2);
    const XY base = result == 2 ? a : *b;
    tool.SetBasePointTo(base.x, base.y);
    tool.RedrawChanged();
    tool.Picks.CurveKind = 0;
    tool.SetToolStep(tmLineDeletePick);
}

// ------------------------------------------------------------- arc trim

// The arc record of a figure: angles in degrees, its two ends.
TAArc ArcRecordOf(const TEnko& enko)
{
    TAArc arc;
    arc.cx = enko.GetX();
    arc.cy = enko.GetY();
    arc.r = enko.GetRadius();
    arc.ratio = enko.GetRatio();
    arc.start = enko.GetStartAngle() * kRadToDeg;
    arc.end = (enko.GetStartAngle() + enko.GetArcAngle()) * kRadToDeg;
    arc.rotation = enko.GetTiltAngle() * kRadToDeg;
    EllipsePointDeg(arc.startX, arc.startY, arc.cx, arc.cy, arc.r, arc.ratio, arc.start, arc.rotation);
    EllipsePointDeg(arc.endX, arc.endY, arc.cx, arc.cy, arc.r, arc.ratio, arc.end, arc.rotation);
    return arc;
}

// An arc from a file without a radius or with angles that are no numbers
// has no ends to trim.
bool Trimmable(const TAArc& arc)
{
    return std::isfinite(arc.cx) && std::isfinite(arc.cy) && std::isfinite(arc.r) && arc.r > 0.0 &&
           std::isfinite(arc.ratio) && arc.ratio > 0.0 && std::isfinite(arc.start) && std::isfinite(arc.end) &&
           std::isfinite(arc.rotation) && std::isfinite(arc.startX) && std::isfinite(arc.startY) &&
           std::isfinite(arc.endX) && std::isfinite(arc.endY);
}

void ArcTrimPickClick(TToolContext& tool, const TToolPoint& point)
{
    tool.Document().DeselectAll();
    if (point.button == Qt::LeftButton) {
        const QPoint at = tool.ToolPixel(point);
        if (tool.FindEnkoAt(at.x(), at.y()) && Trimmable(ArcRecordOf(*tool.Picks.Enko))) {
            tool.Picks.Arc = ArcRecordOf(*tool.Picks.Enko);
            tool.Picks.CurveKind = 2;
            tool.State<TEditToolState>().a = XY{tool.Picks.Arc.cx, tool.Picks.Arc.cy};
            tool.SetToolStep(tmArcTrimStart);
        } else {
            tool.Picks.Enko = nullptr;
        }
    }
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

// The picked arc went with the document: the tool starts again.
bool ArcPickGone(TToolContext& tool)
{
    if (tool.Picks.Enko.get() != nullptr)
        return false;
    tool.InputInProgress = false;
    tool.SetToolStep(tmArcTrimPick);
    return true;
}

void ArcTrimStartClick(TToolContext& tool, const TToolPoint& point)
{
    if (ArcPickGone(tool))
        return;
    const std::optional<XY> p = TakePointKeepingPicks(tool, point);
    if (!p)
        return;
    TEditToolState& state = tool.State<TEditToolState>();
    const XY centre = state.a;
    if (PointDistance(p->x, p->y, centre.x, centre.y) == 0.0)
        return;
    const TAArc arc = ArcRecordOf(*tool.Picks.Enko);
    if (!Trimmable(arc))
        return;
    tool.Picks.Arc = arc;
    const double tolerance = tool.PickTolerance();
    XY kept{};
    if (PointDistance(p->x, p->y, arc.startX, arc.startY) < tolerance)
        kept = XY{arc.startX, arc.startY};
    else if (PointDistance(p->x, p->y, arc.endX, arc.endY) < tolerance)
        kept = XY{arc.endX, arc.endY};
    else
        return;
    state.b = kept;
    tool.Document().DeselectAll();
    // The way the arc runs is the way the cursor goes from here.
    state.band.arc = TArcDirection{};
    tool.SetToolStep(tmArcTrimEnd);
    tool.InputInProgress = true;
}

void ArcTrimEndClick(TToolContext& tool, const TToolPoint& point)
{
    if (ArcPickGone(tool))
        return;
    const std::optional<XY> c = TakePointKeepingPicks(tool, point);
    if (!c)
        return;
    TEditToolState& state = tool.State<TEditToolState>();
    const XY b = state.b;
    if (PointDistance(c->x, c->y, b.x, b.y) == 0.0 || !Finite(*c))
        return;
    TEnko& enko = *tool.Picks.Enko;
    const TAArc arc = tool.Picks.Arc;
    const double tC = EllipseParamAngle(arc, c->x, c->y);
    const double tB = EllipseParamAngle(arc, b.x, b.y);
    double from = tC, to = tB;
    if (!state.band.arc.counterClockwise)
        std::swap(from, to);
    // Both lie within one turn, so one turn back is enough.
    if (from < to)
        to -= kFullTurn;
    const double sweep = from - to;
    // A new end on the ray through the kept end leaves no arc: the step
    // waits for another, as for a new end at the kept end itself.
    if (!(sweep > 0.0) || !std::isfinite(sweep))
        return;

    tool.PushUndo(Sjis(u8"円弧トリム"));
    tool.InputInProgress = false;
    tool.NoteChangedFigures(TList{&enko});
    tool.Document().Own(&enko);
    enko.SetStartAngle(to);
    enko.SetArcAngle(sweep);
    enko.SetFullCircle(0);
    TPageData& doc = tool.Document();
    enko.UpdateBounds(doc.Reference.get());
    doc.FiguresEdited(TList{&enko});
    tool.NoteChangedFigures(TList{&enko});
    tool.SetBasePointTo(arc.cx, arc.cy);
    doc.Selection.push_back(&enko);
    enko.SetSelected(true);
    enko.SelectAllVertices(true);
    tool.RedrawChanged();
    state.band.arc.samples = 0;
    tool.SetToolStep(tmArcTrimPick);
}

// ----------------------------------------------------- delete within area

void AreaStartClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    // The interrupted tool's input stays as it was: only the band's anchor
    // and the area's corner are this tool's.
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
    tool.State<TEditToolState>().areaA = *p;
    tool.Document().DeselectAll();
    tool.SetToolStep(tmDeleteInAreaEnd);
    tool.EnableUndo(true);
}

void AreaEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
    TEditToolState& state = tool.State<TEditToolState>();
    state.areaB = *p;
    TPageData& doc = tool.Document();
    // Worked out before anything changes: no undo step when nothing is cut.
    TAreaDeletePlan plan = PlanAreaDelete(doc, state.areaA, *p);
    const bool cutAny = !plan.Empty();
    if (cutAny) {
        tool.PushUndo(Sjis(u8"範囲内消去"));
        // The pieces lie on the lines they are cut from.
        TList cut;
        for (const TAreaDeletePlan::TCutLine& line : plan.lines)
            cut.push_back(line.line);
        tool.NoteChangedFigures(cut);
        doc.DeselectAll();
        ApplyAreaDelete(doc, plan);
    }
    tool.EndInterrupt(false);
    if (cutAny)
        tool.RedrawChanged();
    else
        tool.RedrawView(false);
    doc.Page->modified = 1;
}

}  // namespace

void RegisterEditTools(TToolTable& t)
{
    t.Add(tmArcTrimPick)
        .Set(TActionId::EditArcTrimAction, kPromptPickArc, TOptionStrip::LineEdit)
        .Prompt(kPromptPickArc)
        .UndoRestores()
        .Click(ArcTrimPickClick);
    // A failed search asks again with the prompt of its own.
    t.Add(tmArcTrimStart)
        .EnteredWith(kPromptKeptEnd)
        .Prompt(kPromptKeptEndAgain)
        .Band(TRubberKind::ArcTrimStart, EditBand)
        .Click(ArcTrimStartClick);
    t.Add(tmArcTrimEnd).Prompt(kPromptNewEnd).Band(TRubberKind::ArcTrimEnd, EditBand).Click(ArcTrimEndClick);

    t.Add(tmLineDeletePick)
        .Set(TActionId::EditDelLineAction, kPromptPickLine, TOptionStrip::LineEdit)
        .Prompt(kPromptPickLine)
        .UndoRestores()
        .Click(LineDeletePickClick);
    t.Add(tmLineDeleteFrom)
        .Prompt(kPromptCut1)
        .Band(TRubberKind::LineDeletePick, EditBand)
        .ActivationStepsTo(tmLineDeletePick, kPromptPickLine, true, false)
        .Click(LineDeleteFromClick);
    t.Add(tmLineDeleteTo)
        .Prompt(kPromptCut2)
        .Band(TRubberKind::LineDeletePart, EditBand)
        .ActivationStepsTo(tmLineDeletePick, kPromptPickLine, true, false)
        .Click(LineDeleteToClick);

    t.Add(tmDeleteInAreaStart)
        .Pushed(TActionId::EditDeleteClipAreaAction, kPromptArea)
        .Prompt(kPromptArea)
        .Click(AreaStartClick);
    t.Add(tmDeleteInAreaEnd).Prompt(kPromptAreaEnd).Band(TRubberKind::Box, AreaBand).Click(AreaEndClick);
}
