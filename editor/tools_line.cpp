// Lines, polylines, Bezier curves, dimensions and double lines; boxes and
// centre lines are in editor/tools_box.cpp. Their click handlers and the
// builders that Enter finishes the polyline, poly-Bezier and double line
// with come with the work that builds these tools; what Enter and Undo do
// to their input is here.

#include "editor/childform.h"
#include "editor/tools.h"

#include "editor/rubberband.h"
#include "figures/sen.h"
#include "platform/encoding.h"

namespace {

constexpr const char8_t* kPromptEnd = u8"終点を指定してください。<L>任意点 <R>検索点";

// The line tool: a start point, then the end point under the line strip's
// angle snap, base angle and fixed length; with the centre flag the first
// click is the middle of the line.
void DrawLineMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmLineStart) {
        const std::optional<XY> a = form.TakeStepPoint(point, tmLineStart, kPromptStart);
        if (!a)
            return;
        form.InputPoints[0] = a->x;
        form.InputPoints[2] = a->y;
        form.BeginFigureInput(point);
        form.SetToolStep(tmLineEnd, Sjis(kPromptEnd));
        return;
    }
    if (ToolMode != tmLineEnd)
        return;
    const std::optional<XY> p = form.TakeStepPoint(point, tmLineEnd, kPromptEnd);
    if (!p)
        return;
    form.SetToolStep(tmLineStart, Sjis(kPromptStart));
    if (!form.InputInProgress) {
        form.RedrawView(false);
        return;
    }
    form.InputInProgress = false;
    const TOptionValues& o = form.OptionValues();
    XY a{form.InputPoints[0], form.InputPoints[2]};
    const XY b = ConstrainLineEnd(a, *p, o.lineAngleSnap, o.lineAngle, o.lineLength, form.WriteLayerScale());
    if (o.lineCenter)
        a = XY{2.0 * a.x - b.x, 2.0 * a.y - b.y};
    form.InputPoints[1] = b.x;
    form.InputPoints[3] = b.y;
    auto* line = new TSen(a.x, a.y, b.x, b.y);
    form.AddToolFigure(line, XY{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}, Sjis(u8"線分"), true);
}

void FinishByBuilder(TChildForm& form, const TToolRow& row) { row.Finish(form); }

// The poly-Bezier needs two points; its builder takes them from the
// window's point list.
void FinishPolyBezier(TChildForm& form, const TToolRow& row)
{
    if (form.InputBufferCount < 2)
        return;
    row.Finish(form);
    form.SetToolStep(tmPolyBezierFirst, Sjis(u8"始点指定してください。<L>任意点 <R>検索点"));
    form.InputInProgress = false;
}

}  // namespace

void StepPointsBack(TChildForm& form, int firstMode)
{
    form.StepMultiPointBack(firstMode, reinterpret_cast<const char*>(kPromptStart), Sjis(kPromptNextOrEnd), true);
}

void RegisterLineTools(TToolTable& t)
{
    t.Add(tmLineStart)
        .Set(TActionId::DrawLineAction, kPromptStart, TOptionStrip::Line)
        .UndoRestores()
        .Click(DrawLineMouseUp);
    t.Add(tmLineEnd)
        .Band(TRubberKind::Line)
        .StepsBackTo(tmLineStart, kPromptStart, true)
        .Click(DrawLineMouseUp);

    t.Add(tmPolylineFirst).Set(TActionId::DrawPolyLineAction, kPromptStart, TOptionStrip::Line).UndoRestores();
    t.Add(tmPolylineNext)
        .Band(TRubberKind::Polyline)
        .ActivationStepsTo(tmPolylineFirst, kPromptStart, true, true)
        .UndoStepsBy([](TChildForm& form) { StepPointsBack(form, tmPolylineFirst); })
        .OnEnter(FinishByBuilder);

    t.Add(tmBezierStart).Set(TActionId::DrawBezierAction, kPromptStart, TOptionStrip::Line).UndoRestores();
    t.Add(tmBezierEnd)
        .Band(TRubberKind::BezierEnd)
        .UndoStepsTo(tmBezierStart, u8"端点Ａを指定してください。<L>任意点 <R>検索点", false, false);
    t.Add(tmBezierDirectionA)
        .Band(TRubberKind::BezierDirectionA)
        .UndoStepsTo(tmBezierEnd, u8"端点Ｂを指定してください。<L>任意点 <R>検索点", false, false);
    t.Add(tmBezierDirectionB)
        .Band(TRubberKind::BezierDirectionB)
        .UndoStepsTo(tmBezierDirectionA, u8"方向点Ａを指定してください。<L>任意点 <R>検索点", false, false);

    t.Add(tmPolyBezierFirst).Set(TActionId::DrawPolyBezierAction, kPromptStart, TOptionStrip::Line).UndoRestores();
    t.Add(tmPolyBezierNext).Band(TRubberKind::Polyline).OnEnter(FinishPolyBezier);
    t.Add(tmFreehandCurve)
        .Set(TActionId::DrawTePolyBezierAction, u8"端点Ａを指定してください。<L>任意点 <R>検索点", TOptionStrip::Line)
        .NoClick();

    // The dimension tools bring their strip up as the strips stand.
    t.Add(tmDimensionStart)
        .Set(TActionId::DrawSunpouAction, kPromptStart, TOptionStrip::Dimension)
        .KeepsPanels()
        .UndoRestores();
    t.Add(tmDimensionEnd)
        .Band(TRubberKind::Dimension)
        .StepsBackTo(tmDimensionStart, kPromptStart, true);
    t.Add(tmDimensionPlace)
        .Band(TRubberKind::Blank)
        .StepsBackTo(tmDimensionStart, kPromptStart, true);
    t.Add(tmDimensionAttributes)
        .Set(TActionId::SunpouHenkouAction, u8"属性を変更する寸法図形を指定してください。<L>指示", TOptionStrip::Dimension)
        .KeepsPanels();

    t.Add(tmDoubleLineFirst).Set(TActionId::DrawDoubleLineAction, kPromptStart, TOptionStrip::Line);
    t.Add(tmDoubleLineNext)
        .Band(TRubberKind::DoubleLine)
        .ActivationStepsTo(tmDoubleLineFirst, kPromptStart, true, true)
        .UndoStepsBy([](TChildForm& form) { StepPointsBack(form, tmDoubleLineFirst); })
        .OnEnter(FinishByBuilder);
}
