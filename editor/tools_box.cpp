// Rectangles by two corners or of the box strip's size at a point, as four
// lines or one polygon (their corners rounded by the box strip's radius),
// and centre lines on the perpendicular bisector of two reference points.
// The points the steps keep between clicks are the family's record,
// TBoxToolState (editor/tools_box.h).

#include "editor/tools_box.h"

#include "editor/tools.h"

#include "document/pagedata.h"
#include "figures/enko.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "geometry/measures.h"
#include "geometry/rounded.h"
#include "geometry/textbox.h"
#include "platform/encoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;
// Points on each rounded corner of a polygon.
constexpr int kRoundCornerPoints = 10;

constexpr const char8_t* kCaptionRoundLines = u8"角丸四角形";
constexpr const char8_t* kCaptionRoundPolygon = u8"角丸四角ポリゴン";
constexpr const char8_t* kCaptionBox = u8"多角形";

TEnko* ArcFigure(const TAArc& arc, double toRadians)
{
    auto* enko = new TEnko();
    enko->SetX(arc.cx);
    enko->SetY(arc.cy);
    enko->SetRadius(arc.r);
    enko->SetStartAngle(arc.start * toRadians);
    enko->SetArcAngle((arc.end - arc.start) * toRadians);
    enko->SetRatio(arc.ratio);
    enko->SetTiltAngle(arc.rotation * toRadians);
    enko->SetFullCircle(0);
    return enko;
}

std::array<XY, 4> QuadCorners(const TAQuad& q)
{
    return {XY{q.x1, q.y1}, XY{q.x2, q.y2}, XY{q.x3, q.y3}, XY{q.x4, q.y4}};
}

// The corner radius the box strip asks for, in paper units, limited so
// that every side of sides d1 and d2 keeps a straight piece of 0.2.
double BoxCornerRadius(const TToolContext& tool, double d1, double d2)
{
    const double r = tool.OptionValues().boxEdgeR / tool.WriteLayerScale();
    return std::min({r, d1 * 0.5 - 0.1, d2 * 0.5 - 0.1});
}

XY BoxCentre(const TZukei& f) { return XY{f.left + f.width / 2.0, f.top + f.height / 2.0}; }

// The corner radius of a four-cornered box: the box strip's radius, kept
// within half of the sides from the first corner to the third.
double QuadCornerRadius(const TToolContext& tool, const XY corners[4])
{
    return BoxCornerRadius(tool, PointDistanceRaw(corners[0].x, corners[0].y, corners[1].x, corners[1].y),
                                PointDistanceRaw(corners[1].x, corners[1].y, corners[2].x, corners[2].y));
}

// A figure of a rectangle drawn as lines, and whether it takes the line
// ends.
struct TBoxPiece {
    std::unique_ptr<TZukei> figure;
    bool line;
};

// The four sides as lines and, when rounded, each followed by its corner
// arc.
std::vector<TBoxPiece> SidesAndArcs(const TALine sides[4], const TAArc arcs[4], bool rounded, double toRadians)
{
    std::vector<TBoxPiece> pieces;
    for (int k = 0; k < 4; ++k) {
        pieces.push_back({std::make_unique<TSen>(sides[k].x1, sides[k].y1, sides[k].x2, sides[k].y2), true});
        if (rounded)
            pieces.push_back({std::unique_ptr<TZukei>(ArcFigure(arcs[k], toRadians)), false});
    }
    return pieces;
}

// A rectangle's figures join the drawing under one snapshot: all of them,
// or none (and the failure said) when one of them has coordinates or a box
// that are not finite, as a size typed too large gives.
bool PlaceBoxPieces(TToolContext& tool, std::vector<TBoxPiece> pieces, const char8_t* caption)
{
    for (const TBoxPiece& piece : pieces) {
        if (!tool.ToolFigureIsFinite(piece.figure.get())) {
            tool.ReportToolFailure();
            return false;
        }
    }
    tool.PushUndo(Sjis(caption));
    for (TBoxPiece& piece : pieces)
        tool.PlaceToolFigure(piece.figure.release(), piece.line);
    return true;
}

// The same for a rectangle drawn as one polygon.
bool PlaceBoxPolygon(TToolContext& tool, std::unique_ptr<TPolygon> polygon, const char8_t* caption, bool trueWidth)
{
    if (!tool.ToolFigureIsFinite(polygon.get())) {
        tool.ReportToolFailure();
        return false;
    }
    tool.PushUndo(Sjis(caption));
    return tool.EnterToolFigure(polygon.release(), trueWidth);
}

// The corners of a rectangle of the box strip's size, angle and placement
// at the point.
std::array<XY, 4> BoxStripCorners(const TToolContext& tool, double x, double y)
{
    const TOptionValues& o = tool.OptionValues();
    const double s = tool.WriteLayerScale();
    TAQuad quad;
    TextBoxQuadRad(o.boxPosition, quad, x, y, o.boxWidth / s, o.boxHeight / s, o.boxAngle * kDegree);
    return QuadCorners(quad);
}

// The rectangle builders. Of four corners (in order around it): four lines,
// rounded at the corners by the box strip's radius where the sides hold it
// (four arcs then), or one polygon whose rounded corners carry ten points
// each; base point the first corner. Of the box strip's size, angle and
// base position at a point: four lines, four lines and four arcs, one
// polygon, one rounded polygon.
void AddRoundBoxLines(TToolContext& tool, const XY corners[4])
{
    if (tool.Document().CurrentLayer() == nullptr)
        return;
    const double r = QuadCornerRadius(tool, corners);
    TALine sides[4];
    TAArc arcs[4];
    const bool rounded = r > 0.0 && FilletRectCorners(corners, sides, arcs, r) == 1;
    if (!rounded)
        for (int k = 0; k < 4; ++k)
            sides[k] = MakeTALine(corners[k].x, corners[k].y, corners[(k + 1) % 4].x, corners[(k + 1) % 4].y);
    if (PlaceBoxPieces(tool, SidesAndArcs(sides, arcs, rounded, kDegree), kCaptionRoundLines))
        tool.SetBasePointTo(corners[0].x, corners[0].y);
}

void AddRoundBoxPolygon(TToolContext& tool, const XY corners[4])
{
    if (tool.Document().CurrentLayer() == nullptr)
        return;
    const double r = QuadCornerRadius(tool, corners);
    const std::vector<XY> outline = RoundedQuadOutline(corners, r, kRoundCornerPoints);
    if (PlaceBoxPolygon(tool, tool.MakeToolPolygon(outline.data(), int(outline.size())), kCaptionRoundPolygon, true))
        tool.SetBasePointTo(corners[0].x, corners[0].y);
}

void AddBoxLinesAt(TToolContext& tool, double x, double y)
{
    if (tool.Document().CurrentLayer() == nullptr)
        return;
    const std::array<XY, 4> q = BoxStripCorners(tool, x, y);
    // One snapshot before the first line enters the document, so that
    // Undo takes the whole rectangle back.
    std::vector<TBoxPiece> pieces;
    for (int k = 0; k < 4; ++k)
        pieces.push_back({std::make_unique<TSen>(q[k].x, q[k].y, q[(k + 1) % 4].x, q[(k + 1) % 4].y), true});
    if (PlaceBoxPieces(tool, std::move(pieces), kCaptionBox))
        tool.SetBasePointTo(x, y);
}

void AddRoundBoxLinesAt(TToolContext& tool, double x, double y)
{
    if (tool.Document().CurrentLayer() == nullptr)
        return;
    const TOptionValues& o = tool.OptionValues();
    const double s = tool.WriteLayerScale();
    const double w = o.boxWidth / s, h = o.boxHeight / s;
    const double r = BoxCornerRadius(tool, w, h);
    const bool rounded = r > 0.0;
    TALine sides[4];
    TAArc arcs[4];
    TAQuad quad;
    MakeRoundedRect(o.boxPosition, sides, arcs, x, y, rounded ? r : 0.0, w, h, o.boxAngle * kDegree, quad);
    if (PlaceBoxPieces(tool, SidesAndArcs(sides, arcs, rounded, 1.0), kCaptionRoundLines))
        tool.SetBasePointTo(x, y);
}

void AddBoxPolygonAt(TToolContext& tool, double x, double y)
{
    if (tool.Document().CurrentLayer() == nullptr)
        return;
    const std::array<XY, 4> q = BoxStripCorners(tool, x, y);
    std::unique_ptr<TPolygon> polygon = tool.MakeToolPolygon(q.data(), 4);
    polygon->UpdateBounds(tool.Document().Reference.get());
    const XY centre = BoxCentre(*polygon);
    if (!PlaceBoxPolygon(tool, std::move(polygon), kCaptionBox, false))
        return;
    tool.SetBasePointTo(centre.x, centre.y);
    tool.InputBufferCount = 0;
    tool.RedrawView(false);
}

void AddRoundBoxPolygonAt(TToolContext& tool, double x, double y)
{
    if (tool.Document().CurrentLayer() == nullptr)
        return;
    const TOptionValues& o = tool.OptionValues();
    const double s = tool.WriteLayerScale();
    const double w = o.boxWidth / s, h = o.boxHeight / s;
    TALine sides[4];
    TAArc arcs[4];
    TAQuad quad;
    MakeRoundedRect(o.boxPosition, sides, arcs, x, y, 0.0, w, h, o.boxAngle * kDegree, quad);
    const std::array<XY, 4> q = QuadCorners(quad);
    const std::vector<XY> outline = RoundedQuadOutline(q.data(), BoxCornerRadius(tool, w, h), kRoundCornerPoints);
    if (PlaceBoxPolygon(tool, tool.MakeToolPolygon(outline.data(), int(outline.size())), kCaptionRoundPolygon, true))
        tool.SetBasePointTo(x, y);
}


constexpr const char8_t* kPromptEnd = u8"終点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptBoxAt = u8"図形位置を指定してください <L>任意点　<R>検索点";
constexpr const char8_t* kPromptBase1 = u8"基点１を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptBase2 = u8"基点２を指定してください。<L>任意点 <R>検索点";

// What the previews read: the family's points and reference; the
// bisector is theirs to write.
TRubberBandScratch* BoxBand(TToolContext& tool, TRubberBandInput& in)
{
    TBoxToolState& state = tool.State<TBoxToolState>();
    in.a = state.a;
    in.b = state.b;
    in.pickedSegment = state.reference;
    return &state.band;
}

// The rubber band starts again from the press of this step.
void AnchorRubberBand(TToolContext& tool, const TToolPoint& point)
{
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
}

// The foot of p on the line through a in the direction of angle radians.
XY FootOnDirection(const XY& a, double angle, const XY& p)
{
    const TALine axis = MakeTALine(a.x, a.y, a.x + 100.0 * std::cos(angle), a.y + 100.0 * std::sin(angle));
    XY foot;
    FootOfPerpendicular(axis, foot.x, foot.y, p.x, p.y);
    return foot;
}

bool RoundedCorners(const TToolContext& tool) { return tool.OptionValues().boxEdgeR / tool.WriteLayerScale() > 0.0; }

// Two opposite corners; the sides run at the box strip's angle through the
// first one.
void BoxStartClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, tmBoxEnd))
        tool.State<TBoxToolState>().a = *a;
}

void BoxEndClick(TToolContext& tool, const TToolPoint& point)
{
    TBoxToolState& state = tool.State<TBoxToolState>();
    // Opposite corners in one place would give four lines of length 0.
    const std::optional<XY> b = TakeLineEnd(tool, point, tmBoxStart, state.a);
    if (!b)
        return;
    state.b = *b;
    const XY a = state.a;
    const double theta = tool.OptionValues().boxAngle * kDegree;
    const XY corners[4] = {a, FootOnDirection(a, theta, *b), *b, FootOnDirection(a, theta - 90.0 * kDegree, *b)};
    if (tool.OptionValues().drawAsPolygon) {
        if (RoundedCorners(tool)) {
            AddRoundBoxPolygon(tool, corners);
        } else if (!FinitePoints(corners, 4)) {
            tool.ReportToolFailure();
        } else {
            tool.PushUndo(Sjis(u8"多角形"));
            tool.AddPolygonFromPoints(corners, 4);
        }
    } else {
        AddRoundBoxLines(tool, corners);
    }
    tool.RedrawView(false);
}

// A rectangle of the strip's size at every click.
void BoxAtPositionClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.State<TBoxToolState>().a = *p;
    tool.BeginFigureInput(point);
    tool.SetToolStep(tmBoxAtPosition);
    const bool rounded = RoundedCorners(tool);
    if (tool.OptionValues().drawAsPolygon) {
        if (rounded)
            AddRoundBoxPolygonAt(tool, p->x, p->y);
        else
            AddBoxPolygonAt(tool, p->x, p->y);
    } else {
        if (rounded)
            AddRoundBoxLinesAt(tool, p->x, p->y);
        else
            AddBoxLinesAt(tool, p->x, p->y);
    }
    tool.RedrawView(false);
}

// The later steps only go on while the input began in this tool.
void GoOnWithInput(TToolContext& tool)
{
    if (!tool.InputInProgress) {
        tool.RedrawView(false);
        return;
    }
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

// Reference points 1 and 2 (kept as a segment, which the rubber band
// shows), then the start and the end, both brought onto the bisector; the
// centre-line strip's length (paper units) fixes the end.
void CentreLineBase1Click(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> p = TakeFirstPoint(tool, point, tmCentreLineBase2))
        tool.State<TBoxToolState>().reference = MakeTALine(p->x, p->y, p->x, p->y);
}

void CentreLineBase2Click(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    AnchorRubberBand(tool, point);
    TALine& reference = tool.State<TBoxToolState>().reference;
    reference.x2 = p->x;
    reference.y2 = p->y;
    tool.Document().DeselectAll();
    tool.SetToolStep(tmCentreLineStart);
    GoOnWithInput(tool);
}

void CentreLineStartClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    AnchorRubberBand(tool, point);
    TBoxToolState& state = tool.State<TBoxToolState>();
    XY a = *p;
    if (PerpendicularBisector(state.reference, state.band.bisectorSegment))
        FootOfPerpendicular(state.band.bisectorSegment, a.x, a.y, p->x, p->y);
    state.a = a;
    tool.Document().DeselectAll();
    tool.SetToolStep(tmCentreLineEnd);
    GoOnWithInput(tool);
}

void CentreLineEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    TBoxToolState& state = tool.State<TBoxToolState>();
    const XY a = state.a;
    XY b = *p;
    if (PerpendicularBisector(state.reference, state.band.bisectorSegment))
        FootOfPerpendicular(state.band.bisectorSegment, b.x, b.y, p->x, p->y);
    // The end brought onto the bisector where the start lies gives no line
    // (nor a direction for the strip's length).
    if (tool.InputInProgress && RefuseLineOfNoLength(tool, a, b))
        return;
    tool.PushUndo(Sjis(u8"中心線"));
    tool.SetToolStep(tmCentreLineBase1);
    if (!tool.InputInProgress) {
        tool.RedrawView(false);
        return;
    }
    tool.InputInProgress = false;
    const double length = tool.OptionValues().centerLineLength;
    if (length > 0.0 && std::isfinite(length)) {
        const double phi = VectorAngleRad(a.x, a.y, b.x, b.y);
        b = XY{a.x + length * std::cos(phi), a.y + length * std::sin(phi)};
    }
    state.b = b;
    // The snapshot is taken: the line goes in without another.
    if (!tool.PlaceToolFigure(new TSen(a.x, a.y, b.x, b.y), true, false))
        return;
    tool.SetBasePointTo((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
    tool.RedrawView(false);
}

}  // namespace

void RegisterBoxTools(TToolTable& t)
{
    t.Add(tmBoxStart)
        .Set(TActionId::DrawBoxAction, kPromptStart, TOptionStrip::Box)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(BoxStartClick);
    t.Add(tmBoxEnd)
        .Prompt(kPromptEnd)
        .Band(TRubberKind::BoxAtBoxAngle, BoxBand)
        .StepsBackTo(tmBoxStart, kPromptStart, true)
        .Click(BoxEndClick);
    t.Add(tmBoxAtPosition)
        .Set(TActionId::DrawBoxSetupPosAction, kPromptBoxAt, TOptionStrip::Box)
        .Prompt(kPromptBoxAt)
        .Band(TRubberKind::BoxAtPosition, BoxBand)
        .UndoRestores()
        .Click(BoxAtPositionClick);

    t.Add(tmCentreLineBase1)
        .Set(TActionId::DrawCenterLineAction, u8"基準点１を指定してください。<L>任意点 <R>検索点", TOptionStrip::CentreLine)
        .Prompt(kPromptBase1)
        .UndoRestores()
        .Click(CentreLineBase1Click);
    t.Add(tmCentreLineBase2)
        .Prompt(kPromptBase2)
        .Band(TRubberKind::SegmentFirstEnd, BoxBand)
        .StepsBackTo(tmCentreLineBase1, kPromptBase1, true)
        .Click(CentreLineBase2Click);
    t.Add(tmCentreLineStart)
        .Prompt(kPromptStart)
        .Band(TRubberKind::SegmentEnds, BoxBand)
        .StepsBackTo(tmCentreLineBase2, kPromptBase2, false)
        .Click(CentreLineStartClick);
    t.Add(tmCentreLineEnd)
        .Prompt(kPromptEnd)
        .Band(TRubberKind::CentreLine, BoxBand)
        .StepsBackTo(tmCentreLineStart, kPromptStart, false)
        .Click(CentreLineEndClick);
}
