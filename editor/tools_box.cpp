// Rectangles by two corners or of the box strip's size at a point, as four
// lines or one polygon, and centre lines on the perpendicular bisector of
// two reference points.

#include "editor/childform.h"
#include "editor/tools.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "figures/sen.h"
#include "geometry/measures.h"
#include "platform/encoding.h"

#include <cmath>

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

constexpr const char8_t* kPromptEnd = u8"終点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptBoxAt = u8"図形位置を指定してください <L>任意点　<R>検索点";
constexpr const char8_t* kPromptBase1 = u8"基点１を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptBase2 = u8"基点２を指定してください。<L>任意点 <R>検索点";

// The rubber band starts again from the press of this step.
void AnchorRubberBand(TChildForm& form, const TToolPoint& point)
{
    form.RubberA = form.RubberB = form.RubberCursor = form.ToolPixel(point);
}

// The foot of p on the line through a in the direction of angle radians.
XY FootOnDirection(const XY& a, double angle, const XY& p)
{
    const TALine axis = MakeTALine(a.x, a.y, a.x + 100.0 * std::cos(angle), a.y + 100.0 * std::sin(angle));
    XY foot;
    FootOfPerpendicular(axis, foot.x, foot.y, p.x, p.y);
    return foot;
}

bool RoundedCorners(const TChildForm& form) { return form.OptionValues().boxEdgeR / form.WriteLayerScale() > 0.0; }

// Two opposite corners; the sides run at the box strip's angle through the
// first one.
void DrawBoxMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmBoxStart) {
        const std::optional<XY> a = form.TakeStepPoint(point, tmBoxStart, kPromptStart);
        if (!a)
            return;
        SetInputPointA(form, *a);
        form.BeginFigureInput(point);
        form.SetToolStep(tmBoxEnd, Sjis(kPromptEnd));
        return;
    }
    const std::optional<XY> b = form.TakeStepPoint(point, tmBoxEnd, kPromptEnd);
    if (!b)
        return;
    form.SetToolStep(tmBoxStart, Sjis(kPromptStart));
    if (!form.InputInProgress) {
        form.RedrawView(false);
        return;
    }
    form.InputInProgress = false;
    SetInputPointB(form, *b);
    const XY a = InputPointA(form);
    const double theta = form.OptionValues().boxAngle * kDegree;
    const XY corners[4] = {a, FootOnDirection(a, theta, *b), *b, FootOnDirection(a, theta - 90.0 * kDegree, *b)};
    if (form.OptionValues().drawAsPolygon) {
        if (RoundedCorners(form)) {
            form.AddRoundBoxPolygon(corners);
        } else if (!FinitePoints(corners, 4)) {
            form.ReportToolFailure();
        } else {
            form.PushUndo(Sjis(u8"多角形"));
            form.AddPolygonFromPoints(corners, 4);
        }
    } else {
        form.AddRoundBoxLines(corners);
    }
    form.RedrawView(false);
}

// A rectangle of the strip's size at every click.
void DrawBoxSetupPosMouseUp(TChildForm& form, const TToolPoint& point)
{
    const std::optional<XY> p = form.TakeStepPoint(point, tmBoxAtPosition, kPromptBoxAt);
    if (!p)
        return;
    SetInputPointA(form, *p);
    form.BeginFigureInput(point);
    form.SetToolStep(tmBoxAtPosition, Sjis(kPromptBoxAt));
    const bool rounded = RoundedCorners(form);
    if (form.OptionValues().drawAsPolygon) {
        if (rounded)
            form.AddRoundBoxPolygonAt(p->x, p->y);
        else
            form.AddBoxPolygonAt(p->x, p->y);
    } else {
        if (rounded)
            form.AddRoundBoxLinesAt(p->x, p->y);
        else
            form.AddBoxLinesAt(p->x, p->y);
    }
    form.RedrawView(false);
}

// The later steps only go on while the input began in this tool.
void GoOnWithInput(TChildForm& form)
{
    if (!form.InputInProgress) {
        form.RedrawView(false);
        return;
    }
    form.EnableUndo(true);
    form.EnableRedo(false);
}

// Reference points 1 and 2 (kept as the picked segment, which the rubber
// band shows), then the start and the end, both brought onto the bisector;
// the centre-line strip's length (paper units) fixes the end.
void DrawCenterLineMouseUp(TChildForm& form, const TToolPoint& point)
{
    TALine& reference = form.Picks.Segment;
    // A search for a line's middle writes the picked segment: the
    // reference points are kept through it.
    const TALine kept = reference;
    auto take = [&](int mode, const char8_t* prompt) {
        std::optional<XY> p = form.TakeStepPoint(point, mode, prompt);
        reference = kept;
        return p;
    };
    if (ToolMode == tmCentreLineBase1) {
        const std::optional<XY> p = form.TakeStepPoint(point, tmCentreLineBase1, kPromptBase1);
        if (!p)
            return;
        reference = MakeTALine(p->x, p->y, p->x, p->y);
        form.BeginFigureInput(point);
        form.SetToolStep(tmCentreLineBase2, Sjis(kPromptBase2));
        return;
    }
    if (ToolMode == tmCentreLineBase2) {
        const std::optional<XY> p = take(tmCentreLineBase2, kPromptBase2);
        if (!p)
            return;
        AnchorRubberBand(form, point);
        reference.x2 = p->x;
        reference.y2 = p->y;
        form.PageData->DeselectAll();
        form.SetToolStep(tmCentreLineStart, Sjis(kPromptStart));
        GoOnWithInput(form);
        return;
    }
    if (ToolMode == tmCentreLineStart) {
        const std::optional<XY> p = take(tmCentreLineStart, kPromptStart);
        if (!p)
            return;
        AnchorRubberBand(form, point);
        XY a = *p;
        if (PerpendicularBisector(reference, form.BisectorSegment))
            FootOfPerpendicular(form.BisectorSegment, a.x, a.y, p->x, p->y);
        SetInputPointA(form, a);
        form.PageData->DeselectAll();
        form.SetToolStep(tmCentreLineEnd, Sjis(kPromptEnd));
        GoOnWithInput(form);
        return;
    }
    const std::optional<XY> p = take(tmCentreLineEnd, kPromptEnd);
    if (!p)
        return;
    form.PushUndo(Sjis(u8"中心線"));
    form.SetToolStep(tmCentreLineBase1, Sjis(kPromptBase1));
    if (!form.InputInProgress) {
        form.RedrawView(false);
        return;
    }
    form.InputInProgress = false;
    const XY a = InputPointA(form);
    XY b = *p;
    if (PerpendicularBisector(reference, form.BisectorSegment))
        FootOfPerpendicular(form.BisectorSegment, b.x, b.y, p->x, p->y);
    const double length = form.OptionValues().centerLineLength;
    if (length > 0.0 && std::isfinite(length)) {
        const double phi = VectorAngleRad(a.x, a.y, b.x, b.y);
        b = XY{a.x + length * std::cos(phi), a.y + length * std::sin(phi)};
    }
    SetInputPointB(form, b);
    // The snapshot is taken: the line goes in without another.
    if (!form.PlaceToolFigure(new TSen(a.x, a.y, b.x, b.y), true, false))
        return;
    form.SetBasePointTo((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
    form.RedrawView(false);
}

}  // namespace

void RegisterBoxTools(TToolTable& t)
{
    t.Add(tmBoxStart)
        .Set(TActionId::DrawBoxAction, kPromptStart, TOptionStrip::Box)
        .UndoRestores()
        .Click(DrawBoxMouseUp);
    t.Add(tmBoxEnd)
        .Band(TRubberKind::BoxAtBoxAngle)
        .StepsBackTo(tmBoxStart, kPromptStart, true)
        .Click(DrawBoxMouseUp);
    t.Add(tmBoxAtPosition)
        .Set(TActionId::DrawBoxSetupPosAction, kPromptBoxAt, TOptionStrip::Box)
        .Band(TRubberKind::BoxAtPosition)
        .UndoRestores()
        .Click(DrawBoxSetupPosMouseUp);

    t.Add(tmCentreLineBase1)
        .Set(TActionId::DrawCenterLineAction, u8"基準点１を指定してください。<L>任意点 <R>検索点", TOptionStrip::CentreLine)
        .UndoRestores()
        .Click(DrawCenterLineMouseUp);
    t.Add(tmCentreLineBase2)
        .Band(TRubberKind::SegmentFirstEnd)
        .StepsBackTo(tmCentreLineBase1, kPromptBase1, true)
        .Click(DrawCenterLineMouseUp);
    t.Add(tmCentreLineStart)
        .Band(TRubberKind::SegmentEnds)
        .StepsBackTo(tmCentreLineBase2, kPromptBase2, false)
        .Click(DrawCenterLineMouseUp);
    t.Add(tmCentreLineEnd)
        .Band(TRubberKind::CentreLine)
        .StepsBackTo(tmCentreLineStart, kPromptStart, false)
        .Click(DrawCenterLineMouseUp);
}
