// Points, circles and arcs: a point at each click, a circle of the circle
// strip's radius at each click, a circle by its centre and a point on it or
// by two ends of a diameter, an arc through three points, and an arc by its
// centre and two ends in the direction the cursor traced.

#include "editor/childform.h"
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

// Every click puts one selected point; the base point follows it.
void DrawTenMouseUp(TChildForm& form, const TToolPoint& point)
{
    const std::optional<XY> p = form.TakeStepPoint(point, tmDrawPoint, kPromptPointAt);
    if (!p)
        return;
    form.BeginFigureInput(point);
    SetInputPointA(form, *p);
    form.SetToolStep(tmDrawPoint, Sjis(kPromptPointAt));
    auto* ten = new TTen();
    ten->SetX(p->x);
    ten->SetY(p->y);
    form.AddToolFigure(ten, *p, Sjis(u8"点"));
}

// A circle of the strip's radius (a real length) centred at each click.
void DrawArcSetupPosMouseUp(TChildForm& form, const TToolPoint& point)
{
    const std::optional<XY> p = form.TakeStepPoint(point, tmCircleAtPosition, kPromptCircleAt);
    if (!p)
        return;
    form.BeginFigureInput(point);
    SetInputPointA(form, *p);
    form.SetToolStep(tmCircleAtPosition, Sjis(kPromptCircleAt));
    const double r = form.OptionValues().arcRadius / form.WriteLayerScale();
    if (!(r > 0.0)) {
        // The snapshot is taken all the same; nothing is built.
        form.PushUndo(Sjis(u8"円"));
        return;
    }
    // A radius too large for a circle's box is refused there, and said so.
    form.AddToolFigure(NewArc(*p, r, 0.0, kFullTurn, 0.0, 1), *p, Sjis(u8"円"));
}

// The centre, then a point on the circle: the radius is the distance on
// the paper, not divided by the layer's scale.
void DrawCircleMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmCircleCentre) {
        const std::optional<XY> a = form.TakeStepPoint(point, tmCircleCentre, kPromptCentre);
        if (!a)
            return;
        SetInputPointA(form, *a);
        form.BeginFigureInput(point);
        form.SetToolStep(tmCircleRadius, Sjis(kPromptOnCircle));
        return;
    }
    const std::optional<XY> b = form.TakeStepPoint(point, tmCircleRadius, kPromptOnCircle);
    if (!b)
        return;
    form.SetToolStep(tmCircleCentre, Sjis(kPromptCentre));
    form.InputInProgress = false;
    SetInputPointB(form, *b);
    const XY a = InputPointA(form);
    const TOptionValues& o = form.OptionValues();
    double sweep = o.circleSweep * kDegree;
    if (sweep == 0.0)
        sweep = kFullTurn;
    auto* enko = NewArc(a, PointDistance(a.x, a.y, b->x, b->y), o.circleStart * kDegree, sweep,
                        o.circleTilt * kDegree, o.circleFull ? 1 : 0);
    form.AddToolFigure(enko, a, Sjis(u8"円"));
}

// Two ends of a diameter; the base point is the first click.
void DrawEllipseMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmCircleOnTwoPointsFirst) {
        const std::optional<XY> a = form.TakeStepPoint(point, tmCircleOnTwoPointsFirst, kPromptFirstPoint);
        if (!a)
            return;
        SetInputPointA(form, *a);
        form.BeginFigureInput(point);
        form.SetToolStep(tmCircleOnTwoPointsSecond, Sjis(kPromptLastPoint));
        return;
    }
    const std::optional<XY> b = form.TakeStepPoint(point, tmCircleOnTwoPointsSecond, kPromptLastPoint);
    if (!b)
        return;
    form.SetToolStep(tmCircleOnTwoPointsFirst, Sjis(kPromptFirstPoint));
    form.InputInProgress = false;
    SetInputPointB(form, *b);
    const XY a = InputPointA(form);
    const XY centre{(a.x + b->x) * 0.5, (a.y + b->y) * 0.5};
    auto* enko = NewArc(centre, PointDistance(a.x, a.y, b->x, b->y) * 0.5, 0.0, kFullTurn, 0.0, 1);
    form.AddToolFigure(enko, a, Sjis(u8"２点円"));
}

// Two ends, then a point the arc passes through; the arc always runs
// counterclockwise, so the ends are taken in the order that makes it so.
void DrawArc3MouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmArc3First) {
        const std::optional<XY> a = form.TakeStepPoint(point, tmArc3First, kPromptFromEnd);
        if (!a)
            return;
        SetInputPointA(form, *a);
        form.BeginFigureInput(point);
        form.SetToolStep(tmArc3Second, Sjis(kPromptToEnd));
        return;
    }
    if (ToolMode == tmArc3Second) {
        const std::optional<XY> b = form.TakeStepPoint(point, tmArc3Second, kPromptToEnd);
        if (!b)
            return;
        SetInputPointB(form, *b);
        form.BeginFigureInput(point);
        form.SetToolStep(tmArc3Through, Sjis(kPromptThrough));
        return;
    }
    const std::optional<XY> c = form.TakeStepPoint(point, tmArc3Through, kPromptThrough);
    if (!c)
        return;
    form.SetToolStep(tmArc3First, Sjis(kPromptFromEnd));
    form.InputInProgress = false;
    SetInputPointC(form, *c);
    const XY a = InputPointA(form), b = InputPointB(form);
    TAArc circle;
    const bool found = SideOfLine(MakeTALine(a.x, a.y, b.x, b.y), c->x, c->y) == -1
                           ? CircleThrough3Points(circle, a.x, a.y, c->x, c->y, b.x, b.y)
                           : CircleThrough3Points(circle, b.x, b.y, c->x, c->y, a.x, a.y);
    if (!found || !std::isfinite(circle.r) || !std::isfinite(circle.cx) || !std::isfinite(circle.cy)) {
        // Points in line, or two in one place: no arc, and the snapshot
        // taken for it stays.
        form.PushUndo(Sjis(u8"３点円"));
        return;
    }
    double end = circle.end;
    if (circle.start > end)
        end += kFullTurn;
    auto* enko = NewArc(XY{circle.cx, circle.cy}, circle.r, circle.start, end - circle.start, 0.0, 0);
    form.AddToolFigure(enko, a, Sjis(u8"３点円"));
}

// The centre, the start end, then the end: the end point gives only the
// direction, the sweep follows the way the cursor went round.
void DrawArcMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmArcCentre) {
        const std::optional<XY> a = form.TakeStepPoint(point, tmArcCentre, kPromptCentre);
        if (!a)
            return;
        SetInputPointA(form, *a);
        form.BeginFigureInput(point);
        form.ArcTrackSamples = 0;
        form.SetToolStep(tmArcStart, Sjis(kPromptFromEnd));
        return;
    }
    if (ToolMode == tmArcStart) {
        const std::optional<XY> b = form.TakeStepPoint(point, tmArcStart, kPromptFromEnd);
        if (!b)
            return;
        const XY a = InputPointA(form);
        // A start on the centre gives no radius: the step waits.
        if (PointDistance(a.x, a.y, b->x, b->y) == 0.0)
            return;
        SetInputPointB(form, *b);
        form.BeginFigureInput(point);
        form.ArcTrackSamples = 0;
        form.ArcCounterClockwise = true;
        form.SetToolStep(tmArcEnd, Sjis(kPromptToEnd));
        return;
    }
    const std::optional<XY> c = form.TakeStepPoint(point, tmArcEnd, kPromptToEnd);
    if (!c)
        return;
    const XY a = InputPointA(form), b = InputPointB(form);
    if (PointDistance(c->x, c->y, b.x, b.y) == 0.0)
        return;
    form.SetToolStep(tmArcCentre, Sjis(kPromptCentre));
    form.InputInProgress = false;
    SetInputPointC(form, *c);
    double a1 = VectorAngleRad(a.x, a.y, b.x, b.y);
    double a2 = VectorAngleRad(a.x, a.y, c->x, c->y);
    // Traced clockwise: the arc runs counterclockwise from the end to the
    // start, which draws what the user traced.
    if (!form.ArcCounterClockwise)
        std::swap(a1, a2);
    if (a1 > a2)
        a2 += kFullTurn;
    auto* enko = NewArc(a, PointDistance(a.x, a.y, b.x, b.y), a1, a2 - a1, 0.0, 0);
    form.AddToolFigure(enko, a, Sjis(u8"円弧"));
    form.ArcTrackSamples = 0;
}

}  // namespace

void RegisterCircleTools(TToolTable& t)
{
    t.Add(tmDrawPoint)
        .Set(TActionId::DrawTenAction, kPromptPlace, TOptionStrip::Circle)
        .UndoRestores()
        .Click(DrawTenMouseUp);

    t.Add(tmCircleCentre)
        .Set(TActionId::DrawCircleAction, kPromptCentre, TOptionStrip::Circle)
        .UndoRestores()
        .Click(DrawCircleMouseUp);
    t.Add(tmCircleRadius)
        .Band(TRubberKind::CircleRadius)
        .StepsBackTo(tmCircleCentre, kPromptCentre, true)
        .Click(DrawCircleMouseUp);
    t.Add(tmCircleOnTwoPointsFirst)
        .Set(TActionId::DrawEllipseAction, kPromptFirstPoint, TOptionStrip::Circle)
        .UndoRestores()
        .Click(DrawEllipseMouseUp);
    t.Add(tmCircleOnTwoPointsSecond)
        .Band(TRubberKind::CircleOnDiameter)
        .StepsBackTo(tmCircleOnTwoPointsFirst, kPromptFirstPoint, true)
        .Click(DrawEllipseMouseUp);
    t.Add(tmArc3First)
        .Set(TActionId::DrawArc3Action, kPromptFromEnd, TOptionStrip::Circle)
        .UndoRestores()
        .Click(DrawArc3MouseUp);
    t.Add(tmArc3Second)
        .Band(TRubberKind::ChordMidpoint)
        .StepsBackTo(tmArc3First, kPromptFromEnd, true)
        .Click(DrawArc3MouseUp);
    t.Add(tmArc3Through)
        .Band(TRubberKind::ArcThrough)
        .ActivationStepsTo(tmArc3Second, kPromptToEnd, false, false)
        .UndoStepsTo(tmArc3Second, kPromptToEnd, true, false)
        .Click(DrawArc3MouseUp);
    // The centre arc shows its own step's prompt again on activation.
    t.Add(tmArcCentre)
        .Set(TActionId::DrawArcAction, kPromptCentre, TOptionStrip::Circle)
        .ActivationStepsTo(tmArcCentre, kPromptCentre, true, true)
        .UndoRestores()
        .Click(DrawArcMouseUp);
    t.Add(tmArcStart)
        .Band(TRubberKind::ArcStart)
        .ActivationStepsTo(tmArcStart, kPromptFromEnd, true, true)
        .UndoStepsTo(tmArcCentre, kPromptCentre, true, true)
        .Click(DrawArcMouseUp);
    t.Add(tmArcEnd)
        .Band(TRubberKind::ArcEnd)
        .ActivationStepsTo(tmArcEnd, kPromptToEnd, false, false)
        .UndoStepsTo(tmArcStart, kPromptFromEnd, true, false)
        .Click(DrawArcMouseUp);
    t.Add(tmCircleAtPosition)
        .Set(TActionId::DrawArcSetupPosAction, kPromptCircleAt, TOptionStrip::Circle)
        .Band(TRubberKind::CircleAtPosition)
        .UndoRestores()
        .Click(DrawArcSetupPosMouseUp);
}
