// Lines, polylines, Bezier curves, dimensions and double lines; boxes and
// centre lines are in editor/tools_box.cpp. The lines, polylines, double
// lines and dimensions with their builders are here; the Bezier tools'
// click handlers come with the work that builds them, and what Enter and
// Undo do to their input is here.

#include "editor/childform.h"
#include "editor/tools.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/sunpou.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

constexpr const char8_t* kDimensionCaption = u8"寸法線分";
constexpr const char8_t* kPromptDimensionUpdate = u8"属性を変更する寸法図形を指定してください。<L>指示";

// The dimension strip's text settings on a dimension's text.
void SetDimensionText(TMoji& text, const TOptionValues& o)
{
    text.styleCode = 0;
    text.charWidth = o.sunpouWidth;
    text.charHeight = o.sunpouHeight;
    text.spacing = o.sunpouSpacing;
    text.cr = o.sunpouHeight;
    text.fontName = o.sunpouFont;
}

// The dimension tool: the two measured points; the angle snap turns the
// second about the first to a 15-degree step (the base angle shifts where
// the steps change and is not added back), the centre flag makes the first
// click the middle.
void DrawSunpouMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmDimensionStart) {
        const std::optional<XY> a = form.TakeStepPoint(point, tmDimensionStart, kPromptStart);
        if (!a)
            return;
        form.InputPoints[0] = a->x;
        form.InputPoints[2] = a->y;
        form.BeginFigureInput(point);
        form.SetToolStep(tmDimensionEnd, Sjis(kPromptEnd));
        return;
    }
    if (ToolMode != tmDimensionEnd)
        return;
    const std::optional<XY> p = form.TakeStepPoint(point, tmDimensionEnd, kPromptEnd);
    if (!p)
        return;
    form.SetToolStep(tmDimensionStart, Sjis(kPromptStart));
    if (!form.InputInProgress) {
        form.RedrawView(false);
        return;
    }
    form.InputInProgress = false;
    const TOptionValues& o = form.OptionValues();
    XY a = InputPointA(form);
    XY b = *p;
    if (o.sunpouAngleSnap) {
        const double theta = VectorAngleDeg(a.x, a.y, p->x, p->y);
        const double d = PointDistance(a.x, a.y, p->x, p->y);
        const double phi = 15.0 * std::floor((theta - o.lineAngle) / 15.0 + 0.5) * M_PI / 180.0;
        b = XY{a.x + d * std::cos(phi), a.y + d * std::sin(phi)};
    }
    if (o.sunpouCenter)
        a = XY{2.0 * a.x - b.x, 2.0 * a.y - b.y};
    SetInputPointB(form, b);

    auto* dimension = new TSunpou();
    const TZukei* page = form.PageData->Page.get();
    TSen* line = dimension->GetLine();
    line->SetX1(a.x);
    line->SetY1(a.y);
    line->SetX2(b.x);
    line->SetY2(b.y);
    dimension->CopyAttributes(page);
    line->CopyAttributes(page);
    TMoji* text = dimension->GetTextFigure();
    text->CopyAttributes(page);
    SetDimensionText(*text, o);
    dimension->sc = form.WriteLayerScale();
    dimension->SetFixedText(o.sunpouTextAttr);
    dimension->lineData = SunpouLineData(a, b, o.sunpouOffset1, o.sunpouOffset2, o.sunpouOffset3, o.sunpouAngle1,
                                         o.sunpouAngle2);
    form.ApplyLineAttributes(line, o.sunpouStartEnd, o.sunpouEndEnd);
    // Laid out once more with its scale: the text reads the length times
    // the scale and stands on the middle of the dimension line.
    dimension->UpdateBounds(form.PageData->Reference.get());
    const XY centre{dimension->left + dimension->width / 2.0, dimension->top + dimension->height / 2.0};
    form.AddToolFigure(dimension, centre, Sjis(kDimensionCaption));
}

// The dimension update: the strip's settings given to a picked dimension.
void SunpouHenkouMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton)
        return;
    const QPoint pixel = form.ToolPixel(point);
    if (!form.FindSunpouAt(pixel.x(), pixel.y())) {
        form.ShowCursorHint(pixel.x(), pixel.y(), Sjis(u8" 寸法線を検索できませんでした "));
        return;
    }
    TSunpou* dimension = form.Picks.Sunpou;
    const TOptionValues& o = form.OptionValues();
    form.PageData->DeselectAll();
    form.PushUndo(Sjis(kDimensionCaption));
    dimension->sc = form.WriteLayerScale();
    dimension->SetFixedText(o.sunpouTextAttr);
    SunpouLineData& data = dimension->lineData;
    data.o1 = o.sunpouOffset1;
    data.o2 = o.sunpouOffset2;
    data.o3 = o.sunpouOffset3;
    data.a1 = o.sunpouAngle1;
    data.a2 = o.sunpouAngle2;
    TGroup* defs = form.PageData->Reference.get();
    SetDimensionText(*dimension->GetTextFigure(), o);
    form.SetToolStep(tmDimensionAttributes, Sjis(kPromptDimensionUpdate));
    dimension->GetTextFigure()->UpdateBounds(defs);
    form.ApplyLineAttributes(dimension->GetLine(), o.sunpouStartEnd, o.sunpouEndEnd);
    dimension->UpdateBounds(defs);
    form.PageData->FiguresEdited();
    form.RedrawView(true);
    form.EnableUndo(true);
    form.EnableRedo(false);
}

void FinishByBuilder(TChildForm& form, const TToolRow& row) { row.Finish(form); }

// The first point of the polyline and of the double line.
bool BeginPointRun(TChildForm& form, const TToolPoint& point, int nextMode)
{
    const std::optional<XY> p = form.TakeBasePointStepPoint(point);
    if (!p)
        return false;
    form.BeginFigureInput(point);
    form.InputPoints[0] = p->x;
    form.InputPoints[2] = p->y;
    SetInputPointB(form, *p);
    form.InputBufferCount = 0;
    AppendInputPoint(form, *p);
    form.SetToolStep(nextMode, Sjis(kPromptNext));
    return true;
}

// A further point of the polyline or the double line under the line
// strip's constraints, from the point before it. True when the point
// closed the run on its start (A appended once more).
enum class TRunStep { Ignored, Added, Closed };

TRunStep AddRunPoint(TChildForm& form, const TToolPoint& point, int mode)
{
    const std::optional<XY> p = TakeLaterPoint(form, point);
    if (!p)
        return TRunStep::Ignored;
    if (!form.InputInProgress) {
        form.RedrawView(false);
        return TRunStep::Ignored;
    }
    const TOptionValues& o = form.OptionValues();
    const XY c = ConstrainLineEnd(InputPointB(form), *p, o.lineAngleSnap, o.lineAngle, o.lineLength, form.WriteLayerScale());
    SetInputPointB(form, c);
    const XY a = InputPointA(form);
    if (PointDistance(a.x, a.y, c.x, c.y) < 1e-6) {
        AppendInputPoint(form, a);
        return TRunStep::Closed;
    }
    AppendInputPoint(form, c);
    form.SetToolStep(mode, Sjis(kPromptNextOrEnd));
    return TRunStep::Added;
}

// The polyline: one line per segment, the points taken like the line
// tool's end point.
void DrawPolyLineMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmPolylineFirst) {
        BeginPointRun(form, point, tmPolylineNext);
        return;
    }
    if (ToolMode != tmPolylineNext)
        return;
    if (form.InputBufferCount > 49) {
        form.InputBufferCount = 49;
        form.FinishPolyLineInput();
        return;
    }
    if (AddRunPoint(form, point, tmPolylineNext) == TRunStep::Closed) {
        form.FinishPolyLineInput();
        form.InputInProgress = false;
    }
}

// The double line: two runs at the line strip's width around the
// polyline the clicks give.
void DrawDoubleLineMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmDoubleLineFirst) {
        BeginPointRun(form, point, tmDoubleLineNext);
        return;
    }
    if (ToolMode != tmDoubleLineNext)
        return;
    if (form.InputBufferCount >= 50) {
        form.InputBufferCount = 49;
        form.FinishDoubleLineInput();
        return;
    }
    if (AddRunPoint(form, point, tmDoubleLineNext) == TRunStep::Closed) {
        form.FinishDoubleLineInput();
        form.InputInProgress = false;
    }
}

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

std::optional<XY> TakeLaterPoint(TChildForm& form, const TToolPoint& point)
{
    if (point.button == Qt::LeftButton)
        return point.world;
    if (point.button != Qt::RightButton)
        return std::nullopt;
    const double tolerance = form.PickTolerance();
    const int n = std::clamp(form.InputBufferCount, 0, 50);
    for (int i = 0; i < n; ++i) {
        const XYZ& q = form.InputBuffer[i];
        if (PointDistance(q.x, q.y, point.world.x, point.world.y) < tolerance)
            return XY{q.x, q.y};
    }
    return form.TakeBasePointStepPoint(point);
}

void AppendInputPoint(TChildForm& form, const XY& p)
{
    int& n = form.InputBufferCount;
    if (n < 0)
        n = 0;
    if (n >= 50)
        return;
    form.InputBuffer[n] = XYZ{p.x, p.y, 0.0};
    ++n;
}

XY InputPointA(const TChildForm& form) { return XY{form.InputPoints[0], form.InputPoints[2]}; }
XY InputPointB(const TChildForm& form) { return XY{form.InputPoints[1], form.InputPoints[3]}; }

void SetInputPointA(TChildForm& form, const XY& p)
{
    form.InputPoints[0] = p.x;
    form.InputPoints[2] = p.y;
}

void SetInputPointB(TChildForm& form, const XY& p)
{
    form.InputPoints[1] = p.x;
    form.InputPoints[3] = p.y;
}

void SetInputPointC(TChildForm& form, const XY& p)
{
    form.InputPoints[4] = p.x;
    form.InputPoints[5] = p.y;
}

void TChildForm::FinishPolyLineInput()
{
    const int n = InputBufferCount;
    if (n < 2 || n > 49) {
        ShowMessage(Sjis(u8"ポイント数が１以下５０以上の連線は作成できません。"));
        return;
    }
    // Every segment is a line whose coordinates and box must be finite:
    // all of them are built, or none.
    for (int i = 0; i + 1 < n; ++i) {
        const XY segment[2] = {{InputBuffer[i].x, InputBuffer[i].y}, {InputBuffer[i + 1].x, InputBuffer[i + 1].y}};
        if (!FinitePoints(segment, 2)) {
            ReportToolFailure();
            return;
        }
    }
    PushUndo(Sjis(u8"連線"));
    for (int i = 0; i + 1 < n; ++i) {
        const XYZ& p = InputBuffer[i];
        const XYZ& q = InputBuffer[i + 1];
        auto* line = new TSen(p.x, p.y, q.x, q.y);
        line->CopyAttributes(PageData->Page.get());
        PlaceToolFigureAt(line, XY{(p.x + q.x) * 0.5, (p.y + q.y) * 0.5}, true);
    }
    RedrawView(false);
    InputBufferCount = 0;
    SetToolStep(tmPolylineFirst, Sjis(kPromptStart));
}

void TChildForm::FinishDoubleLineInput()
{
    const int n = InputBufferCount;
    if (n < 2 || n > 49) {
        ShowMessage(Sjis(u8"ポイント数が１以下５０以上の２線は作成できません。"));
        return;
    }
    PushUndo(Sjis(u8"２線"));
    const double scale = WriteLayerScale();
    if (!(scale > 0.0)) {
        ShowMessage(Sjis(u8"縮尺が不正です。用紙の設定をしてください"));
        return;
    }
    const double h = OptionValues().lineWidth * 0.5 / scale;
    std::vector<TAVertex> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points[std::size_t(i)] = TAVertex{InputBuffer[i].x, InputBuffer[i].y};
    std::vector<TAVertexTriple> sides(static_cast<std::size_t>(n));
    // A width typed too large puts the runs beyond what coordinates hold:
    // when a line of them would be, neither run is built.
    bool overflowed = !std::isfinite(h);
    bool built = !overflowed && MakeDoubleLine(points.data(), n, h, h, sides.data());
    if (built) {
        // A run that came back to its start meets itself there in a mitre,
        // as at every other corner, rather than leaving the corner open.
        MitreClosedDoubleLine(points.data(), n, h, h, sides.data());
        for (std::size_t side : {std::size_t(2), std::size_t(1)}) {
            for (std::size_t i = 0; i + 1 < std::size_t(n); ++i) {
                const XY line[2] = {{sides[i][side].x, sides[i][side].y}, {sides[i + 1][side].x, sides[i + 1][side].y}};
                overflowed = overflowed || !FinitePoints(line, 2);
            }
        }
        built = !overflowed;
    }
    if (built) {
        // The left run, then the right one.
        for (std::size_t side : {std::size_t(2), std::size_t(1)}) {
            for (std::size_t i = 0; i + 1 < std::size_t(n); ++i) {
                const TAVertex& p = sides[i][side];
                const TAVertex& q = sides[i + 1][side];
                auto* line = new TSen(p.x, p.y, q.x, q.y);
                line->CopyAttributes(PageData->Page.get());
                PlaceToolFigureAt(line, XY{(p.x + q.x) * 0.5, (p.y + q.y) * 0.5});
            }
        }
    }
    RedrawView(false);
    InputBufferCount = 0;
    SetToolStep(tmDoubleLineFirst, Sjis(kPromptStart));
    if (overflowed)
        ReportToolFailure();
}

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

    t.Add(tmPolylineFirst)
        .Set(TActionId::DrawPolyLineAction, kPromptStart, TOptionStrip::Line)
        .UndoRestores()
        .Click(DrawPolyLineMouseUp);
    t.Add(tmPolylineNext)
        .Band(TRubberKind::Polyline)
        .ActivationStepsTo(tmPolylineFirst, kPromptStart, true, true)
        .UndoStepsBy([](TChildForm& form) { StepPointsBack(form, tmPolylineFirst); })
        .Click(DrawPolyLineMouseUp)
        .OnEnter(FinishByBuilder)
        .FinishedBy([](TChildForm& form) { form.FinishPolyLineInput(); });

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
        .UndoRestores()
        .Click(DrawSunpouMouseUp);
    t.Add(tmDimensionEnd)
        .Band(TRubberKind::Dimension)
        .StepsBackTo(tmDimensionStart, kPromptStart, true)
        .Click(DrawSunpouMouseUp);
    // A click in it does nothing.
    t.Add(tmDimensionPlace)
        .Band(TRubberKind::Blank)
        .StepsBackTo(tmDimensionStart, kPromptStart, true);
    t.Add(tmDimensionAttributes)
        .Set(TActionId::SunpouHenkouAction, kPromptDimensionUpdate, TOptionStrip::Dimension)
        .KeepsPanels()
        .UndoRestores()
        .Click(SunpouHenkouMouseUp);

    t.Add(tmDoubleLineFirst)
        .Set(TActionId::DrawDoubleLineAction, kPromptStart, TOptionStrip::Line)
        .UndoRestores()
        .Click(DrawDoubleLineMouseUp);
    t.Add(tmDoubleLineNext)
        .Band(TRubberKind::DoubleLine)
        .ActivationStepsTo(tmDoubleLineFirst, kPromptStart, true, true)
        .UndoStepsBy([](TChildForm& form) { StepPointsBack(form, tmDoubleLineFirst); })
        .Click(DrawDoubleLineMouseUp)
        .OnEnter(FinishByBuilder)
        .FinishedBy([](TChildForm& form) { form.FinishDoubleLineInput(); });
}
