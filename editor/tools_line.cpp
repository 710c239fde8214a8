// Lines, polylines, Bezier curves, dimensions and double lines; boxes and
// centre lines are in editor/tools_box.cpp. The points the steps keep
// between clicks are the family's record, TLineToolState
// (editor/tools_line.h).

#include "editor/tools_line.h"

#include "editor/tools.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "figures/dpath.h"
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

// What the previews read: the family's points and the point list.
TRubberBandScratch* LineBand(TToolContext& tool, TRubberBandInput& in)
{
    const TLineToolState& state = tool.State<TLineToolState>();
    in.a = state.a;
    in.b = state.b;
    in.c = state.c;
    in.multi = tool.InputBuffer;
    in.multiCount = std::clamp(tool.InputBufferCount, 0, 50);
    return nullptr;
}

// The line tool: a start point, then the end point under the line strip's
// angle snap, base angle and fixed length; with the centre flag the first
// click is the middle of the line.
void LineStartClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, tmLineEnd))
        tool.State<TLineToolState>().a = *a;
}

void LineEndClick(TToolContext& tool, const TToolPoint& point)
{
    TLineToolState& state = tool.State<TLineToolState>();
    const std::optional<XY> p = TakeLineEnd(tool, point, tmLineStart, state.a);
    if (!p)
        return;
    const TOptionValues& o = tool.OptionValues();
    XY a = state.a;
    const XY b = ConstrainLineEnd(a, *p, o.lineAngleSnap, o.lineAngle, o.lineLength, tool.WriteLayerScale());
    if (o.lineCenter)
        a = XY{2.0 * a.x - b.x, 2.0 * a.y - b.y};
    state.b = b;
    auto* line = new TSen(a.x, a.y, b.x, b.y);
    tool.AddToolFigure(line, XY{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}, Sjis(u8"線分"), true);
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
void DimensionStartClick(TToolContext& tool, const TToolPoint& point)
{
    if (const std::optional<XY> a = TakeFirstPoint(tool, point, tmDimensionEnd))
        tool.State<TLineToolState>().a = *a;
}

void DimensionEndClick(TToolContext& tool, const TToolPoint& point)
{
    TLineToolState& state = tool.State<TLineToolState>();
    const std::optional<XY> p = TakeLineEnd(tool, point, tmDimensionStart, state.a);
    if (!p)
        return;
    const TOptionValues& o = tool.OptionValues();
    XY a = state.a;
    XY b = *p;
    if (o.sunpouAngleSnap) {
        const double theta = VectorAngleDeg(a.x, a.y, p->x, p->y);
        const double d = PointDistance(a.x, a.y, p->x, p->y);
        const double phi = 15.0 * std::floor((theta - o.lineAngle) / 15.0 + 0.5) * M_PI / 180.0;
        b = XY{a.x + d * std::cos(phi), a.y + d * std::sin(phi)};
    }
    if (o.sunpouCenter)
        a = XY{2.0 * a.x - b.x, 2.0 * a.y - b.y};
    state.b = b;

    auto* dimension = new TSunpou();
    const TZukei* page = tool.Document().Page.get();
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
    dimension->sc = tool.WriteLayerScale();
    dimension->SetFixedText(o.sunpouTextAttr);
    dimension->lineData = SunpouLineData(a, b, o.sunpouOffset1, o.sunpouOffset2, o.sunpouOffset3, o.sunpouAngle1,
                                         o.sunpouAngle2);
    tool.ApplyLineAttributes(line, o.sunpouStartEnd, o.sunpouEndEnd);
    // Laid out once more with its scale: the text reads the length times
    // the scale and stands on the middle of the dimension line.
    dimension->UpdateBounds(tool.Document().Reference.get());
    const XY centre{dimension->left + dimension->width / 2.0, dimension->top + dimension->height / 2.0};
    tool.AddToolFigure(dimension, centre, Sjis(kDimensionCaption));
}

// The dimension update: the strip's settings given to a picked dimension.
void DimensionUpdateClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton)
        return;
    const QPoint pixel = tool.ToolPixel(point);
    if (!tool.FindSunpouAt(pixel.x(), pixel.y())) {
        tool.ShowCursorHint(pixel.x(), pixel.y(), Sjis(u8" 寸法線を検索できませんでした "));
        return;
    }
    TSunpou* dimension = tool.Picks.Sunpou;
    const TOptionValues& o = tool.OptionValues();
    tool.Document().DeselectAll();
    tool.PushUndo(Sjis(kDimensionCaption));
    dimension = tool.Document().Own(dimension);
    tool.NoteChangedFigures(TList{dimension});
    dimension->sc = tool.WriteLayerScale();
    dimension->SetFixedText(o.sunpouTextAttr);
    SunpouLineData& data = dimension->lineData;
    data.o1 = o.sunpouOffset1;
    data.o2 = o.sunpouOffset2;
    data.o3 = o.sunpouOffset3;
    data.a1 = o.sunpouAngle1;
    data.a2 = o.sunpouAngle2;
    TGroup* defs = tool.Document().Reference.get();
    SetDimensionText(*dimension->GetTextFigure(), o);
    tool.SetToolStep(tmDimensionAttributes);
    dimension->GetTextFigure()->UpdateBounds(defs);
    tool.ApplyLineAttributes(dimension->GetLine(), o.sunpouStartEnd, o.sunpouEndEnd);
    dimension->UpdateBounds(defs);
    tool.Document().FiguresEdited(TList{dimension});
    tool.NoteChangedFigures(TList{dimension});
    tool.RedrawChanged();
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

void FinishByBuilder(TToolContext& tool, const TToolRow& row) { row.Finish(tool); }

// The first point of the polyline and of the double line.
void BeginPointRun(TToolContext& tool, const TToolPoint& point, int nextMode)
{
    const std::optional<XY> p = TakeRunStart(tool, point);
    if (!p)
        return;
    TLineToolState& state = tool.State<TLineToolState>();
    state.a = state.b = *p;
    tool.SetToolStep(nextMode);
}

// A further point of the polyline or the double line under the line
// strip's constraints, from the point before it. Closed: the point closed
// the run on its start (A appended once more).
enum class TRunStep { Ignored, Added, Closed };

TRunStep AddRunPoint(TToolContext& tool, const TToolPoint& point, int mode)
{
    const std::optional<XY> p = TakeLaterPoint(tool, point);
    if (!p)
        return TRunStep::Ignored;
    if (!tool.InputInProgress) {
        tool.RedrawView(false);
        return TRunStep::Ignored;
    }
    TLineToolState& state = tool.State<TLineToolState>();
    // The point before it again would add a segment of length 0.
    if (RefuseLineOfNoLength(tool, state.b, *p))
        return TRunStep::Ignored;
    const TOptionValues& o = tool.OptionValues();
    const XY c = ConstrainLineEnd(state.b, *p, o.lineAngleSnap, o.lineAngle, o.lineLength, tool.WriteLayerScale());
    state.b = c;
    const XY a = state.a;
    if (PointDistance(a.x, a.y, c.x, c.y) < 1e-6) {
        AppendInputPoint(tool, a);
        return TRunStep::Closed;
    }
    AppendInputPoint(tool, c);
    tool.SetToolStep(mode);
    return TRunStep::Added;
}

// Undo in a run: the last point goes, the preview runs again from the one
// before it; back at the first step when no more than the start is left.
void StepRunBack(TToolContext& tool, int firstMode)
{
    const int n = tool.InputBufferCount;
    if (n > 1 && n - 2 < 50)
        tool.State<TLineToolState>().b = XY{tool.InputBuffer[n - 2].x, tool.InputBuffer[n - 2].y};
    tool.StepMultiPointBack(firstMode, ToolRow(firstMode).prompt, Sjis(ToolRow(ToolMode).prompt));
}

// The builders of the polyline and the double line (Enter, the start point
// clicked again, the buffer full): a line per segment of the polyline, and
// the two runs of the double line. Too few or too many points are refused
// with a message and leave the points as they were.
void FinishPolyLine(TToolContext& tool)
{
    const int n = tool.InputBufferCount;
    if (n < 2 || n > 49) {
        ShowMessage(Sjis(u8"ポイント数が１以下５０以上の連線は作成できません。"));
        return;
    }
    const XYZ* points = tool.InputBuffer;
    // Every segment is a line whose coordinates and box must be finite:
    // all of them are built, or none.
    for (int i = 0; i + 1 < n; ++i) {
        const XY segment[2] = {{points[i].x, points[i].y}, {points[i + 1].x, points[i + 1].y}};
        if (!FinitePoints(segment, 2)) {
            tool.ReportToolFailure();
            return;
        }
    }
    tool.PushUndo(Sjis(u8"連線"));
    for (int i = 0; i + 1 < n; ++i) {
        const XYZ& p = points[i];
        const XYZ& q = points[i + 1];
        auto* line = new TSen(p.x, p.y, q.x, q.y);
        line->CopyAttributes(tool.Document().Page.get());
        tool.PlaceToolFigureAt(line, XY{(p.x + q.x) * 0.5, (p.y + q.y) * 0.5}, true);
    }
    tool.RedrawView(false);
    tool.InputBufferCount = 0;
    tool.SetToolStep(tmPolylineFirst);
}

void FinishDoubleLine(TToolContext& tool)
{
    const int n = tool.InputBufferCount;
    if (n < 2 || n > 49) {
        ShowMessage(Sjis(u8"ポイント数が１以下５０以上の２線は作成できません。"));
        return;
    }
    tool.PushUndo(Sjis(u8"２線"));
    const double scale = tool.WriteLayerScale();
    if (!(scale > 0.0)) {
        ShowMessage(Sjis(u8"縮尺が不正です。用紙の設定をしてください"));
        return;
    }
    const double h = tool.OptionValues().lineWidth * 0.5 / scale;
    std::vector<TAVertex> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points[std::size_t(i)] = TAVertex{tool.InputBuffer[i].x, tool.InputBuffer[i].y};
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
                line->CopyAttributes(tool.Document().Page.get());
                tool.PlaceToolFigureAt(line, XY{(p.x + q.x) * 0.5, (p.y + q.y) * 0.5});
            }
        }
    }
    tool.RedrawView(false);
    tool.InputBufferCount = 0;
    tool.SetToolStep(tmDoubleLineFirst);
    if (overflowed)
        tool.ReportToolFailure();
}

// The polyline: one line per segment, the points taken like the line
// tool's end point.
void PolylineFirstClick(TToolContext& tool, const TToolPoint& point) { BeginPointRun(tool, point, tmPolylineNext); }

void PolylineNextClick(TToolContext& tool, const TToolPoint& point)
{
    if (tool.InputBufferCount > 49) {
        tool.InputBufferCount = 49;
        FinishPolyLine(tool);
        return;
    }
    if (AddRunPoint(tool, point, tmPolylineNext) == TRunStep::Closed) {
        FinishPolyLine(tool);
        tool.InputInProgress = false;
    }
}

// The double line: two runs at the line strip's width around the
// polyline the clicks give.
void DoubleLineFirstClick(TToolContext& tool, const TToolPoint& point)
{
    BeginPointRun(tool, point, tmDoubleLineNext);
}

void DoubleLineNextClick(TToolContext& tool, const TToolPoint& point)
{
    if (tool.InputBufferCount >= 50) {
        tool.InputBufferCount = 49;
        FinishDoubleLine(tool);
        return;
    }
    if (AddRunPoint(tool, point, tmDoubleLineNext) == TRunStep::Closed) {
        FinishDoubleLine(tool);
        tool.InputInProgress = false;
    }
}

// ------------------------------------------------------------ Bezier curves

constexpr const char8_t* kPromptPolyBezierStart = u8"始点指定してください。<L>任意点 <R>検索点";

TDPointInfo PathNode(const XY& p, std::uint8_t kind, bool closes = false)
{
    TDPointInfo node;
    node.x = p.x;
    node.y = p.y;
    node.kind = kind;
    node.closeFlag = closes ? 1 : 0;
    return node;
}

// An open, outlined, unfilled path of the nodes put into the drawing with
// the page's attributes, the base point at the centre of its box.
void AddCurve(TToolContext& tool, const std::vector<TDPointInfo>& nodes, bool closed, const char8_t* caption)
{
    auto* path = new TDPath();
    path->AddNodes(nodes);
    path->closed = closed ? 1 : 0;
    path->outlined = 1;
    path->filled = 0;
    path->UpdateBounds(tool.Document().Reference.get());
    const XY centre{path->left + path->width / 2.0, path->top + path->height / 2.0};
    tool.AddToolFigure(path, centre, Sjis(caption));
}

// The four-point Bezier: end A, end B, then the direction points, which
// a right click takes from an end within 4 pixels (A first).
void AnchorAt(TToolContext& tool, const TToolPoint& point)
{
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
    tool.EnableUndo(true);
}

void BezierStartClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.Document().DeselectAll();
    TLineToolState& state = tool.State<TLineToolState>();
    state.a = state.b = state.c = *p;
    AnchorAt(tool, point);
    tool.SetToolStep(tmBezierEnd);
}

void BezierEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.State<TLineToolState>().b = *p;
    AnchorAt(tool, point);
    tool.SetToolStep(tmBezierDirectionA);
}

// A direction point: a right click within 4 pixels of an end takes that
// end, as a left click there would (the A/B midpoint still applies).
std::optional<XY> TakeDirectionPoint(TToolContext& tool, const TToolPoint& point)
{
    if (point.button == Qt::RightButton) {
        const TLineToolState& state = tool.State<TLineToolState>();
        const double near = tool.PickTolerance() * 4.0 / 6.0;
        for (const XY& end : {state.a, state.b})
            if (PointDistance(end.x, end.y, point.world.x, point.world.y) < near)
                return tool.TakeStepPoint(TToolPoint{end, Qt::LeftButton, point.shift, point.pixel});
    }
    return tool.TakeStepPoint(point);
}

void BezierDirectionAClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = TakeDirectionPoint(tool, point);
    if (!p)
        return;
    tool.State<TLineToolState>().c = *p;
    AnchorAt(tool, point);
    tool.SetToolStep(tmBezierDirectionB);
}

void BezierDirectionBClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> d = TakeDirectionPoint(tool, point);
    if (!d)
        return;
    const TLineToolState& state = tool.State<TLineToolState>();
    AnchorAt(tool, point);
    tool.EnableRedo(false);
    tool.SetToolStep(tmBezierStart);
    const XY points[4] = {state.a, state.c, *d, state.b};
    if (!FinitePoints(points, 4)) {
        tool.ReportToolFailure();
        return;
    }
    AddCurve(tool, {PathNode(state.a, 0), PathNode(state.c, 2), PathNode(*d, 2), PathNode(state.b, 2)}, false,
             u8"ベジェ");
}

// The smooth curve through the run's points: from the first point to the
// last, through the middles of the inner edges, each piece's control points
// half way between those middles and the corner they cut. Closed, the
// first point comes once more at the end and the last node closes.
std::vector<TDPointInfo> PolyBezierNodes(std::vector<XY> p, bool closed)
{
    if (closed)
        p.push_back(p.front());
    const std::size_t n = p.size();
    const auto mid = [](const XY& a, const XY& b) { return XY{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; };
    std::vector<TDPointInfo> nodes;
    nodes.reserve(3 * n);
    nodes.push_back(PathNode(p[0], 0));
    nodes.push_back(PathNode(mid(p[0], p[1]), 2));
    for (std::size_t i = 1; i + 2 < n; ++i) {
        const XY m = mid(p[i], p[i + 1]);
        nodes.push_back(PathNode(mid(p[i], m), 2));
        nodes.push_back(PathNode(m, 2));
        nodes.push_back(PathNode(mid(p[i + 1], m), 2));
    }
    nodes.push_back(PathNode(mid(p[n - 2], p[n - 1]), 2));
    nodes.push_back(PathNode(p[n - 1], 2, closed));
    return nodes;
}

// The poly-Bezier through the first count points of the run: open (Enter,
// the full list) from 2 to 50 points, back to the start (closed, or the
// full list's 49) from 2 to 49. Another count builds nothing and says so.
void BuildPolyBezier(TToolContext& tool, int count, bool backToStart, bool closed)
{
    const int most = backToStart ? 49 : 50;
    if (count < 2 || count > most) {
        tool.ShowCursorHint(50, 50, Sjis(u8"要素点は２つ以上かつ５０以下の範囲で指定できます。"));
        return;
    }
    std::vector<XY> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points[std::size_t(i)] = XY{tool.InputBuffer[i].x, tool.InputBuffer[i].y};
    if (!FinitePoints(points.data(), count)) {
        tool.ReportToolFailure();
        return;
    }
    AddCurve(tool, PolyBezierNodes(std::move(points), backToStart), closed, u8"ポリベジェ");
}

void FinishPolyBezierInput(TToolContext& tool) { BuildPolyBezier(tool, tool.InputBufferCount, false, false); }

// The poly-Bezier needs two points; its builder takes them from the
// window's point list.
void FinishPolyBezier(TToolContext& tool, const TToolRow& row)
{
    if (tool.InputBufferCount < 2)
        return;
    row.Finish(tool);
    tool.InputBufferCount = 0;
    tool.SetToolStep(tmPolyBezierFirst);
    tool.InputInProgress = false;
}

void PolyBezierFirstClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = TakeRunStart(tool, point);
    if (!p)
        return;
    TLineToolState& state = tool.State<TLineToolState>();
    state.a = state.b = *p;
    tool.SetToolStep(tmPolyBezierNext);
}

void PolyBezierNextClick(TToolContext& tool, const TToolPoint& point)
{
    if (tool.InputBufferCount >= 50) {
        // The full list: the curve of its first 49 points, and the input
        // ends there as Enter ends it, rather than keeping the points to
        // build the same curve again two clicks later.
        BuildPolyBezier(tool, 49, true, false);
        tool.InputBufferCount = 0;
        tool.SetToolStep(tmPolyBezierFirst);
        tool.InputInProgress = false;
        return;
    }
    const std::optional<XY> p = TakeLaterPoint(tool, point);
    if (!p)
        return;
    if (!tool.InputInProgress) {
        tool.RedrawView(false);
        return;
    }
    TLineToolState& state = tool.State<TLineToolState>();
    const TOptionValues& o = tool.OptionValues();
    state.b = ConstrainLineEnd(state.b, *p, o.lineAngleSnap, o.lineAngle, o.lineLength, tool.WriteLayerScale());
    if (PointDistance(state.b.x, state.b.y, state.a.x, state.a.y) < 1e-6) {
        BuildPolyBezier(tool, tool.InputBufferCount, true, true);
        tool.InputBufferCount = 0;
        tool.SetToolStep(tmPolyBezierFirst);
        tool.InputInProgress = false;
        return;
    }
    AppendInputPoint(tool, state.b);
    tool.SetToolStep(tmPolyBezierNext);
}

}  // namespace

void RegisterLineTools(TToolTable& t)
{
    t.Add(tmLineStart)
        .Set(TActionId::DrawLineAction, kPromptStart, TOptionStrip::Line)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(LineStartClick);
    t.Add(tmLineEnd)
        .Prompt(kPromptEnd)
        .Band(TRubberKind::Line, LineBand)
        .StepsBackTo(tmLineStart, kPromptStart, true)
        .Click(LineEndClick);

    t.Add(tmPolylineFirst)
        .Set(TActionId::DrawPolyLineAction, kPromptStart, TOptionStrip::Line)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(PolylineFirstClick);
    t.Add(tmPolylineNext)
        .Prompt(kPromptNextOrEnd)
        .EnteredWith(kPromptNext)
        .Band(TRubberKind::Polyline, LineBand)
        .ActivationStepsTo(tmPolylineFirst, kPromptStart, true, true)
        .UndoStepsBy([](TToolContext& tool) { StepRunBack(tool, tmPolylineFirst); })
        .Click(PolylineNextClick)
        .OnEnter(FinishByBuilder)
        .FinishedBy(FinishPolyLine);

    constexpr const char8_t* kBezierA = u8"端点Ａを指定してください。<L>任意点 <R>検索点";
    constexpr const char8_t* kBezierB = u8"端点Ｂを指定してください。<L>任意点 <R>検索点";
    constexpr const char8_t* kDirectionA = u8"方向点Ａを指定してください。<L>任意点 <R>検索点";
    t.Add(tmBezierStart)
        .Set(TActionId::DrawBezierAction, kPromptStart, TOptionStrip::Line)
        .Prompt(kBezierA)
        .UndoRestores()
        .Click(BezierStartClick);
    t.Add(tmBezierEnd)
        .Prompt(kBezierB)
        .Band(TRubberKind::BezierEnd, LineBand)
        .UndoStepsTo(tmBezierStart, kBezierA, false, false)
        .Click(BezierEndClick);
    t.Add(tmBezierDirectionA)
        .Prompt(kDirectionA)
        .Band(TRubberKind::BezierDirectionA, LineBand)
        .UndoStepsTo(tmBezierEnd, kBezierB, false, false)
        .Click(BezierDirectionAClick);
    t.Add(tmBezierDirectionB)
        .Prompt(u8"方向点Ｂを指定してください。<L>任意点 <R>検索点")
        .Band(TRubberKind::BezierDirectionB, LineBand)
        .UndoStepsTo(tmBezierDirectionA, kDirectionA, false, false)
        .Click(BezierDirectionBClick);

    t.Add(tmPolyBezierFirst)
        .Set(TActionId::DrawPolyBezierAction, kPromptStart, TOptionStrip::Line)
        .Prompt(kPromptPolyBezierStart)
        .UndoRestores()
        .Click(PolyBezierFirstClick);
    t.Add(tmPolyBezierNext)
        .Prompt(kPromptNextOrEnd)
        .EnteredWith(kPromptNext)
        .Band(TRubberKind::Polyline, LineBand)
        .Click(PolyBezierNextClick)
        .OnEnter(FinishPolyBezier)
        .FinishedBy(FinishPolyBezierInput);
    // It holds no input: Undo takes back the drawing's last step.
    t.Add(tmFreehandCurve)
        .Set(TActionId::DrawTePolyBezierAction, u8"端点Ａを指定してください。<L>任意点 <R>検索点", TOptionStrip::Line)
        .UndoRestores()
        .NoClick();

    // The dimension tools bring their strip up as the strips stand.
    t.Add(tmDimensionStart)
        .Set(TActionId::DrawSunpouAction, kPromptStart, TOptionStrip::Dimension)
        .KeepsPanels()
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(DimensionStartClick);
    t.Add(tmDimensionEnd)
        .Prompt(kPromptEnd)
        .Band(TRubberKind::Dimension, LineBand)
        .StepsBackTo(tmDimensionStart, kPromptStart, true)
        .Click(DimensionEndClick);
    // A click in it does nothing.
    t.Add(tmDimensionPlace)
        .Band(TRubberKind::Blank, LineBand)
        .StepsBackTo(tmDimensionStart, kPromptStart, true);
    t.Add(tmDimensionAttributes)
        .Set(TActionId::SunpouHenkouAction, kPromptDimensionUpdate, TOptionStrip::Dimension)
        .KeepsPanels()
        .Prompt(kPromptDimensionUpdate)
        .UndoRestores()
        .Click(DimensionUpdateClick);

    t.Add(tmDoubleLineFirst)
        .Set(TActionId::DrawDoubleLineAction, kPromptStart, TOptionStrip::Line)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(DoubleLineFirstClick);
    t.Add(tmDoubleLineNext)
        .Prompt(kPromptNextOrEnd)
        .EnteredWith(kPromptNext)
        .Band(TRubberKind::DoubleLine, LineBand)
        .ActivationStepsTo(tmDoubleLineFirst, kPromptStart, true, true)
        .UndoStepsBy([](TToolContext& tool) { StepRunBack(tool, tmDoubleLineFirst); })
        .Click(DoubleLineNextClick)
        .OnEnter(FinishByBuilder)
        .FinishedBy(FinishDoubleLine);
}
