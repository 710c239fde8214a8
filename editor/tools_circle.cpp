// Points, circles and arcs: a point at each click, a circle of the circle
// strip's radius at each click, a circle by its centre and a point on it or
// by two ends of a diameter, an arc through three points, and an arc by its
// centre and two ends in the direction the cursor traced. The points the
// steps keep between clicks are the family's record, TCircleToolState
// (editor/tools_circle.h).

#include "editor/tools_circle.h"

#include "editor/tools.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "figures/enko.h"
#include "figures/ten.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "platform/encoding.h"

#include <cmath>

namespace {

constexpr double kFullTurn = 6.283185307179586;
constexpr double kDegree = 3.141592653589793 / 180.0;

// The one-click tools' prompts have a half-width blank after "ください"
// and a full-width one after "任意点".
constexpr const char8_t* kPromptPointAt = u8"配置点を指定してください <L>任意点　<R>検索点";
constexpr const char8_t* kPromptCircleAt = u8"円位置を指定してください <L>任意点　<R>検索点";
constexpr const char8_t* kPromptOnCircle = u8"円周点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptFirstPoint = u8"開始点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptLastPoint = u8"終了点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptFromEnd = u8"開始端点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptToEnd = u8"終了端点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptThrough = u8"中間通過点を指定してください。<L>任意点 <R>検索点";

// A circle or an arc of a circle; angles in radians.
TEnko* NewArc(const XY& centre, double r, double start, double sweep, double tilt, int full)
{
    auto* enko = new TEnko();
    enko->SetX(centre.x);
    enko->SetY(centre.y);
    enko->SetRadius(r);
    enko->SetStartAngle(start);
    enko->SetArcAngle(sweep);
    enko->SetRatio(1.0);
    enko->SetTiltAngle(tilt);
    enko->SetFullCircle(full);
    return enko;
}

// What the previews read: the family's points; the arc's sweep is theirs
// to write.
TRubberBandScratch* CircleBand(TToolContext& tool, TRubberBandInput& in)
{
    TCircleToolState& state = tool.State<TCircleToolState>();
    in.a = state.a;
    in.b = state.b;
    in.c = state.c;
    return &state.band;
}

// Every click puts one selected point; the base point follows it.
void DrawPointClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.BeginFigureInput(point);
    tool.State<TCircleToolState>().a = *p;
    tool.SetToolStep(tmDrawPoint);
    auto* ten = new TTen();
    ten->SetX(p->x);
    ten->SetY(p->y);
    tool.AddToolFigure(ten, *p, Sjis(u8"点"));
}

// A circle of the strip's radius (a real length) centred at each click.
void CircleAtPositionClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.BeginFigureInput(point);
    tool.State<TCircleToolState>().a = *p;
    tool.SetToolStep(tmCircleAtPosition);
    const double r = tool.OptionValues().arcRadius / tool.WriteLayerScale();
    if (!(r > 0.0)) {
        // The snapshot is taken all the same; nothing is built.
        tool.PushUndo(Sjis(u8"円"));
        return;
    }
    // A radius too large for a circle's box is refused there, and said so.
    tool.AddToolFigure(NewArc(*p, r, 0.0, kFullTurn, 0.0, 1), *p, Sjis(u8"円"));
}

// The first point of the two- and three-click tools: A.
template <int NextMode>
void FirstPointClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, NextMode))
        tool.State<TCircleToolState>().a = *a;
}

// The centre, then a point on the circle: the radius is the distance on
// the paper, not divided by the layer's scale.
void CircleRadiusClick(TToolContext& tool, const TToolPoint& point)
{
    TCircleToolState& state = tool.State<TCircleToolState>();
    const XY a = state.a;
    // A point on the centre gives no radius: the step waits.
    const std::optional<XY> b = TakeLastPoint(tool, point, tmCircleCentre, TLastPoint::Always, {a});
    if (!b)
        return;
    state.b = *b;
    const TOptionValues& o = tool.OptionValues();
    double sweep = o.circleSweep * kDegree;
    if (sweep == 0.0)
        sweep = kFullTurn;
    auto* enko = NewArc(a, PointDistance(a.x, a.y, b->x, b->y), o.circleStart * kDegree, sweep,
                        o.circleTilt * kDegree, o.circleFull ? 1 : 0);
    tool.AddToolFigure(enko, a, Sjis(u8"円"));
}

// Two ends of a diameter; the base point is the first click.
void CircleOnDiameterClick(TToolContext& tool, const TToolPoint& point)
{
    TCircleToolState& state = tool.State<TCircleToolState>();
    const XY a = state.a;
    const std::optional<XY> b = TakeLastPoint(tool, point, tmCircleOnTwoPointsFirst, TLastPoint::Always, {a});
    if (!b)
        return;
    state.b = *b;
    const XY centre{(a.x + b->x) * 0.5, (a.y + b->y) * 0.5};
    auto* enko = NewArc(centre, PointDistance(a.x, a.y, b->x, b->y) * 0.5, 0.0, kFullTurn, 0.0, 1);
    tool.AddToolFigure(enko, a, Sjis(u8"２点円"));
}

// Two ends, then a point the arc passes through; the arc always runs
// counterclockwise, so the ends are taken in the order that makes it so.
void Arc3SecondClick(TToolContext& tool, const TToolPoint& point)
{
    TCircleToolState& state = tool.State<TCircleToolState>();
    // Ends on one spot leave no arc to pass through: the step waits.
    if (const std::optional<XY> b = TakeFirstPoint(tool, point, tmArc3Through, {state.a}))
        state.b = *b;
}

void Arc3ThroughClick(TToolContext& tool, const TToolPoint& point)
{
    TCircleToolState& state = tool.State<TCircleToolState>();
    const XY a = state.a, b = state.b;
    const std::optional<XY> c = TakeLastPoint(tool, point, tmArc3First, TLastPoint::Always, {a, b});
    if (!c)
        return;
    state.c = *c;
    TAArc circle;
    const bool found = SideOfLine(MakeTALine(a.x, a.y, b.x, b.y), c->x, c->y) == -1
                           ? CircleThrough3Points(circle, a.x, a.y, c->x, c->y, b.x, b.y)
                           : CircleThrough3Points(circle, b.x, b.y, c->x, c->y, a.x, a.y);
    if (!found || !std::isfinite(circle.r) || !std::isfinite(circle.cx) || !std::isfinite(circle.cy)) {
        // Points in line pass through no arc: said, and nothing taken, so
        // that the undo list keeps no step that changes nothing.
        tool.ReportToolFailure();
        return;
    }
    double end = circle.end;
    if (circle.start > end)
        end += kFullTurn;
    auto* enko = NewArc(XY{circle.cx, circle.cy}, circle.r, circle.start, end - circle.start, 0.0, 0);
    tool.AddToolFigure(enko, a, Sjis(u8"３点円"));
}

// The centre, the start end, then the end: the end point gives only the
// direction, the sweep follows the way the cursor went round.
void ArcCentreClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> a = TakeFirstPoint(tool, point, tmArcStart);
    if (!a)
        return;
    TCircleToolState& state = tool.State<TCircleToolState>();
    state.a = *a;
    state.band.arc.samples = 0;
}

void ArcStartClick(TToolContext& tool, const TToolPoint& point)
{
    TCircleToolState& state = tool.State<TCircleToolState>();
    const XY a = state.a;
    // A start on the centre gives no radius: the step waits.
    const std::optional<XY> b = tool.TakeStepPoint(point);
    if (!b || RefuseOnOneSpot(tool, *b, {a}))
        return;
    state.b = *b;
    tool.BeginFigureInput(point);
    state.band.arc.samples = 0;
    state.band.arc.counterClockwise = true;
    tool.SetToolStep(tmArcEnd);
}

void ArcEndClick(TToolContext& tool, const TToolPoint& point)
{
    TCircleToolState& state = tool.State<TCircleToolState>();
    const XY a = state.a, b = state.b;
    // An end on the start gives no sweep, one on the centre no direction:
    // the step waits.
    const std::optional<XY> c = tool.TakeStepPoint(point);
    if (!c || RefuseOnOneSpot(tool, *c, {b, a}))
        return;
    tool.SetToolStep(tmArcCentre);
    tool.InputInProgress = false;
    state.c = *c;
    double a1 = VectorAngleRad(a.x, a.y, b.x, b.y);
    double a2 = VectorAngleRad(a.x, a.y, c->x, c->y);
    // Traced clockwise: the arc runs counterclockwise from the end to the
    // start, which draws what the user traced.
    if (!state.band.arc.counterClockwise)
        std::swap(a1, a2);
    if (a1 > a2)
        a2 += kFullTurn;
    auto* enko = NewArc(a, PointDistance(a.x, a.y, b.x, b.y), a1, a2 - a1, 0.0, 0);
    tool.AddToolFigure(enko, a, Sjis(u8"円弧"));
    tool.State<TCircleToolState>().band.arc.samples = 0;
}

}  // namespace

void RegisterCircleTools(TToolTable& t)
{
    t.Add(tmDrawPoint)
        .Set(TActionId::DrawTenAction, kPromptPlace, TOptionStrip::Circle)
        .Prompt(kPromptPointAt)
        .UndoRestores()
        .Click(DrawPointClick);

    t.Add(tmCircleCentre)
        .Set(TActionId::DrawCircleAction, kPromptCentre, TOptionStrip::Circle)
        .Prompt(kPromptCentre)
        .UndoRestores()
        .Click(FirstPointClick<tmCircleRadius>);
    t.Add(tmCircleRadius)
        .Prompt(kPromptOnCircle)
        .Band(TRubberKind::CircleRadius, CircleBand)
        .StepsBackTo(tmCircleCentre, kPromptCentre, true)
        .Click(CircleRadiusClick);
    t.Add(tmCircleOnTwoPointsFirst)
        .Set(TActionId::DrawEllipseAction, kPromptFirstPoint, TOptionStrip::Circle)
        .Prompt(kPromptFirstPoint)
        .UndoRestores()
        .Click(FirstPointClick<tmCircleOnTwoPointsSecond>);
    t.Add(tmCircleOnTwoPointsSecond)
        .Prompt(kPromptLastPoint)
        .Band(TRubberKind::CircleOnDiameter, CircleBand)
        .StepsBackTo(tmCircleOnTwoPointsFirst, kPromptFirstPoint, true)
        .Click(CircleOnDiameterClick);
    t.Add(tmArc3First)
        .Set(TActionId::DrawArc3Action, kPromptFromEnd, TOptionStrip::Circle)
        .Prompt(kPromptFromEnd)
        .UndoRestores()
        .Click(FirstPointClick<tmArc3Second>);
    t.Add(tmArc3Second)
        .Prompt(kPromptToEnd)
        .Band(TRubberKind::ChordMidpoint, CircleBand)
        .StepsBackTo(tmArc3First, kPromptFromEnd, true)
        .Click(Arc3SecondClick);
    t.Add(tmArc3Through)
        .Prompt(kPromptThrough)
        .Band(TRubberKind::ArcThrough, CircleBand)
        .ActivationStepsTo(tmArc3Second, kPromptToEnd, false, false)
        .UndoStepsTo(tmArc3Second, kPromptToEnd, true, false)
        .Click(Arc3ThroughClick);
    // The centre arc shows its own step's prompt again on activation.
    t.Add(tmArcCentre)
        .Set(TActionId::DrawArcAction, kPromptCentre, TOptionStrip::Circle)
        .Prompt(kPromptCentre)
        .ActivationStepsTo(tmArcCentre, kPromptCentre, true, true)
        .UndoRestores()
        .Click(ArcCentreClick);
    t.Add(tmArcStart)
        .Prompt(kPromptFromEnd)
        .Band(TRubberKind::ArcStart, CircleBand)
        .ActivationStepsTo(tmArcStart, kPromptFromEnd, true, true)
        .UndoStepsTo(tmArcCentre, kPromptCentre, true, true)
        .Click(ArcStartClick);
    t.Add(tmArcEnd)
        .Prompt(kPromptToEnd)
        .Band(TRubberKind::ArcEnd, CircleBand)
        .ActivationStepsTo(tmArcEnd, kPromptToEnd, false, false)
        .UndoStepsTo(tmArcStart, kPromptFromEnd, true, false)
        .Click(ArcEndClick);
    t.Add(tmCircleAtPosition)
        .Set(TActionId::DrawArcSetupPosAction, kPromptCircleAt, TOptionStrip::Circle)
        .Prompt(kPromptCircleAt)
        .Band(TRubberKind::CircleAtPosition, CircleBand)
        .UndoRestores()
        .Click(CircleAtPositionClick);
}
