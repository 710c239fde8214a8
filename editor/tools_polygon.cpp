// Polygons: by box, band, edges, points, offsets, cut and composition,
// enclosed areas and convex hulls; glue margins and roof joints. The
// polygons by points and by edges and the polygon builder they end with
// are here; the other tools' click handlers come with the work that builds
// them. The points the steps keep between clicks are the family's record,
// TPolygonToolState (editor/tools_polygon.h).

#include "editor/tools_polygon.h"

#include "editor/tools.h"
#include "editor/tools_hull_tabs.h"
#include "editor/tools_polygonedit.h"

#include "geometry/intersections.h"
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char8_t* kFirstEdge = u8"開始辺を指定してください。<L>辺指定";

// The builder that Enter, the start closed again or the full list ends the
// polygons by points and by edges with: a polygon through the window's
// point list. Too few or too many points are refused with a message and
// leave the points as they were.
void FinishPolygonInput(TToolContext& tool)
{
    const int n = tool.InputBufferCount;
    if (n < 3 || n > 49) {
        ShowMessage(Sjis(u8"ポイント数が２以下５０以上のポリゴンは作成できません。"));
        return;
    }
    std::vector<XY> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points[std::size_t(i)] = XY{tool.InputBuffer[i].x, tool.InputBuffer[i].y};
    if (!FinitePoints(points.data(), n)) {
        tool.ReportToolFailure();
        return;
    }
    tool.PushUndo(Sjis(u8"ポリゴン"));
    tool.AddPolygonFromPoints(points.data(), n);
}

// What the previews of the polygons by points and by edges read: the
// family's points, the window's point list and the picked edges. The
// scratch the previews write is the family's.
TRubberBandScratch* PolygonBand(TToolContext& tool, TRubberBandInput& in)
{
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    in.a = state.a;
    in.b = state.b;
    in.multi = tool.InputBuffer;
    in.multiCount = std::clamp(tool.InputBufferCount, 0, 50);
    in.pickedLines = tool.Picks.Lines.data();
    return &state.band;
}

// What the previews of the steps whose clicks later work builds read: the
// family's points and roof cuts, and the figures the window shares with the
// tools.
TRubberBandScratch* SharedPointsBand(TToolContext& tool, TRubberBandInput& in)
{
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    in.a = state.a;
    in.b = state.b;
    in.c = state.c;
    in.multi = tool.InputBuffer;
    in.multiCount = std::clamp(tool.InputBufferCount, 0, 50);
    in.pickedSegment = tool.Picks.Segment;
    in.pickedPolygon = tool.Picks.Polygon;
    in.pickedLines = tool.Picks.Lines.data();
    in.roofCuts[0] = state.roofCuts[0];
    in.roofCuts[1] = state.roofCuts[1];
    return &state.band;
}

// The polygon by points: every click a vertex; the start point clicked
// again, Enter or the full list builds it.
void PointPolygonFirstClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = TakeRunStart(tool, point);
    if (!p)
        return;
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    state.a = state.b = *p;
    tool.SetToolStep(tmPointPolygonNext);
}

void PointPolygonNextClick(TToolContext& tool, const TToolPoint& point)
{
    if (tool.InputBufferCount > 49) {
        // The list is full: the last point goes, the rest is built. Here
        // and below the next step comes before the build, so that a
        // build that fails leaves its word in the prompt area.
        tool.InputBufferCount = 49;
        tool.SetToolStep(tmPointPolygonFirst);
        FinishPolygonInput(tool);
        return;
    }
    const std::optional<XY> p = TakeLaterPoint(tool, point);
    if (!p)
        return;
    tool.InputInProgress = false;
    TPolygonToolState& state = tool.State<TPolygonToolState>();
    state.b = *p;
    if (PointDistance(state.a.x, state.a.y, p->x, p->y) < 1e-6) {
        tool.SetToolStep(tmPointPolygonFirst);
        FinishPolygonInput(tool);
        return;
    }
    AppendInputPoint(tool, *p);
    tool.SetToolStep(tmPointPolygonNext);
}

// The crossing of two picked edges as infinite lines into vertex slot.
bool CrossEdges(TToolContext& tool, int edge, int previous, int slot)
{
    double x = 0.0, y = 0.0, t = 0.0;
    const auto& lines = tool.Picks.Lines;
    if (!IntersectLinesParam(x, y, t, lines[std::size_t(edge)], lines[std::size_t(previous)]))
        return false;
    tool.InputBuffer[slot] = XYZ{x, y, 0.0};
    return true;
}

bool SameLine(const TALine& a, const TALine& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The prompt asking for the polygon's count-th edge: its row's, the count
// in place of "%1".
AnsiString EdgePrompt(int count)
{
    std::string text = ToolRow(tmEdgePolygonNext).prompt;
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(count));
    return Sjis(text);
}

// The polygon by edges: every click picks a line; the vertices are the
// crossings of successive edges, the last one that of the last edge with
// the first.
void EdgePolygonFirstClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const QPoint pixel = tool.ToolPixel(point);
    if (!tool.FindLineAt(pixel.x(), pixel.y(), false))
        return;
    auto& lines = tool.Picks.Lines;
    lines.fill(TALine{});
    std::fill(std::begin(tool.InputBuffer), std::end(tool.InputBuffer), XYZ{});
    lines[0] = tool.Picks.Segment;
    tool.BeginFigureInput(point);
    tool.State<TPolygonToolState>().a = point.world;
    tool.InputBufferCount = 1;
    tool.SetToolStep(tmEdgePolygonNext);
}

void EdgePolygonNextClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const QPoint pixel = tool.ToolPixel(point);
    auto& lines = tool.Picks.Lines;
    int& count = tool.InputBufferCount;
    if (count >= 50) {
        count = 49;
        tool.SetToolStep(tmEdgePolygonFirst);
        FinishPolygonInput(tool);
        return;
    }
    if (count < 1 || !tool.FindLineAt(pixel.x(), pixel.y(), false))
        return;
    lines[std::size_t(count)] = tool.Picks.Segment;
    if (!CrossEdges(tool, count, count - 1, count - 1)) {
        ShowMessage(Sjis(u8"交点が計算できませんでした。"));
        return;
    }
    if (SameLine(lines[std::size_t(count)], lines[0])) {
        // The start edge again: its crossing with the last edge closes it.
        tool.SetToolStep(tmEdgePolygonFirst);
        FinishPolygonInput(tool);
        tool.EnableUndo(false);
        tool.EnableRedo(false);
        tool.InputInProgress = false;
        return;
    }
    tool.RubberA = tool.RubberB = tool.RubberCursor = pixel;
    tool.State<TPolygonToolState>().a = XY{tool.InputBuffer[count - 1].x, tool.InputBuffer[count - 1].y};
    ++count;
    tool.SetToolStep(tmEdgePolygonNext, EdgePrompt(count));
    tool.EnableUndo(false);
    tool.EnableRedo(false);
}

// Enter in the edge polygon: its last vertex is where the last picked edge
// crosses the first; without a crossing the polygon cannot close.
void CloseEdgePolygon(TToolContext& tool, const TToolRow& row)
{
    const int n = tool.InputBufferCount;
    const auto& lines = tool.Picks.Lines;
    double x = 0.0, y = 0.0, t = 0.0;
    const bool crossing = n >= 1 && n <= 50 && n - 1 < int(lines.size()) &&
                          IntersectLinesParam(x, y, t, lines[std::size_t(n - 1)], lines[0]);
    if (!crossing) {
        ShowMessage(Sjis(u8"ポリゴンをクローズできませんでした。"));
        return;
    }
    tool.InputBuffer[n - 1].x = x;
    tool.InputBuffer[n - 1].y = y;
    tool.SetToolStep(tmEdgePolygonFirst);
    row.Finish(tool);
}

void ClosePointPolygon(TToolContext& tool, const TToolRow& row)
{
    tool.SetToolStep(tmPointPolygonFirst);
    row.Finish(tool);
}

// Undo in the edge polygon: the last edge goes; back at the first step,
// with the prompt the step back shows, when no more than the start edge is
// left.
void StepEdgePolygonBack(TToolContext& tool)
{
    const std::optional<TToolStepBack>& back = ToolRow(tmEdgePolygonNext).activation;
    tool.StepMultiPointBack(tmEdgePolygonFirst, back ? back->prompt : ToolRow(tmEdgePolygonFirst).prompt,
                            EdgePrompt(tool.InputBufferCount));
}

// Undo in the point polygon: the last point goes, the preview runs again
// from the one before it; back at the first step when no more than the
// start is left.
void StepPointPolygonBack(TToolContext& tool)
{
    const int n = tool.InputBufferCount;
    if (n > 1 && n - 2 < 50)
        tool.State<TPolygonToolState>().b = XY{tool.InputBuffer[n - 2].x, tool.InputBuffer[n - 2].y};
    tool.StepMultiPointBack(tmPointPolygonFirst, ToolRow(tmPointPolygonFirst).prompt,
                            Sjis(ToolRow(tmPointPolygonNext).prompt));
}

}  // namespace

void RegisterPolygonTools(TToolTable& t)
{
    constexpr const char8_t* kPromptEnd = u8"終点を指定してください。<L>任意点 <R>検索点";
    t.Add(tmRectPolygonStart)
        .Set(TActionId::DrawRectPolygonAction, kPromptStart, TOptionStrip::Polygon)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(RectPolygonStartClick);
    t.Add(tmRectPolygonEnd)
        .Prompt(kPromptEnd)
        .Band(TRubberKind::BoxAtPolygonAngle, SharedPointsBand)
        .StepsBackTo(tmRectPolygonStart, kPromptStart, true)
        .Click(RectPolygonEndClick);

    t.Add(tmBandPolygonStart)
        .Set(TActionId::DrawPlygonLineAction, kPromptStart, TOptionStrip::PolygonLine)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(BandPolygonStartClick);
    t.Add(tmBandPolygonEnd)
        .Prompt(kPromptEnd)
        .Band(TRubberKind::Band, SharedPointsBand)
        .StepsBackTo(tmBandPolygonStart, kPromptStart, true)
        .Click(BandPolygonEndClick);

    t.Add(tmEdgePolygonFirst)
        .Set(TActionId::DrawSenPolygonAction, kFirstEdge, TOptionStrip::Polygon)
        .Prompt(u8"開始辺を指定してください。<L>辺指示")
        .UndoRestores()
        .Click(EdgePolygonFirstClick);
    // Its prompt counts the edges: the count stands for "%1".
    t.Add(tmEdgePolygonNext)
        .Prompt(u8"第 %1 辺を指定してください。<L>辺指示  <Enter>又は開始辺を指定で終了")
        .EnteredWith(u8"第 1 辺を指定してください。<L>辺指示")
        .Band(TRubberKind::EdgePolygon, PolygonBand)
        .ActivationStepsTo(tmEdgePolygonFirst, kFirstEdge, true, true)
        .UndoStepsBy(StepEdgePolygonBack)
        .Click(EdgePolygonNextClick)
        .OnEnter(CloseEdgePolygon)
        .FinishedBy(FinishPolygonInput);

    t.Add(tmPointPolygonFirst)
        .Set(TActionId::DrawTenPolygonAction, u8"点を指定してください。<L>任意点 <R>検索点", TOptionStrip::Polygon)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(PointPolygonFirstClick);
    t.Add(tmPointPolygonNext)
        .Prompt(kPromptNextOrEnd)
        .EnteredWith(kPromptNext)
        .Band(TRubberKind::PointPolygon, PolygonBand)
        .ActivationStepsTo(tmPointPolygonFirst, kPromptStart, true, true)
        .UndoStepsBy(StepPointPolygonBack)
        .Click(PointPolygonNextClick)
        .OnEnter(ClosePointPolygon)
        .FinishedBy(FinishPolygonInput);

    constexpr const char8_t* kMoulding = u8"オフセットを作るポリゴンを指定してください。<L>後ろに作成 <R>前に作成";
    t.Add(tmOffsetPolygon)
        .Set(TActionId::DrawOffsetPolygonAction, kMoulding, TOptionStrip::PolyOffset)
        .Prompt(kMoulding)
        .UndoRestores()
        .Click(MouldingClick);

    constexpr const char8_t* kLine = u8"線分を指定してください。<L>線分指定";
    t.Add(tmOffsetBandPick)
        .Set(TActionId::DrawOffsetSenPolygonAction, kLine, TOptionStrip::PolyOffset)
        .Prompt(kLine)
        .UndoRestores()
        .Click(OffsetBandPickClick);
    t.Add(tmOffsetBandSide)
        .Prompt(u8"向きと配置点を指定してください。<L>方向と任意点 <R>方向と検索点")
        .Band(TRubberKind::OffsetStrip, SharedPointsBand)
        .StepsBackTo(tmOffsetBandPick, kLine, true)
        .Click(OffsetBandSideClick);

    t.Add(tmTwoPointBandFirst)
        .Set(TActionId::DrawOffsetSenPolygon2Action, kPromptPoint1, TOptionStrip::PolyOffset)
        .Prompt(kPromptPoint1)
        .UndoRestores()
        .Click(TwoPointBandFirstClick);
    t.Add(tmTwoPointBandSecond)
        .Prompt(kPromptPoint2)
        .Band(TRubberKind::HandleAtFirst, SharedPointsBand)
        .StepsBackTo(tmTwoPointBandFirst, kPromptPoint1, true)
        .Click(TwoPointBandSecondClick);
    t.Add(tmTwoPointBandSide)
        .Prompt(u8"向きを指定してください。<L>方向指定")
        .Band(TRubberKind::OffsetStrip, SharedPointsBand)
        .StepsBackTo(tmTwoPointBandSecond, kPromptPoint2, false)
        .Click(TwoPointBandSideClick);

    constexpr const char8_t* kCutPick = u8"切断するポリゴンを指定してください。<L>ポリゴン指示";
    constexpr const char8_t* kCutStart = u8"切断線の始点を指定してください。<L>任意点 <R>検索点";
    t.Add(tmCutPolygonPick)
        .Set(TActionId::DrawCutPolygonAction, kCutPick, TOptionStrip::Polygon)
        .Prompt(kCutPick)
        .UndoRestores()
        .Click(CutPolygonPickClick);
    t.Add(tmCutLineStart)
        .Prompt(kCutStart)
        .Band(TRubberKind::PolygonOutline, SharedPointsBand)
        .UndoStepsTo(tmCutPolygonPick, kCutPick, true, true)
        .Click(CutLineStartClick);
    t.Add(tmCutLineEnd)
        .Prompt(u8"切断線の終点を指定してください。<L>任意点 <R>検索点")
        .Band(TRubberKind::CutLine, SharedPointsBand)
        .UndoStepsTo(tmCutLineStart, kCutStart, true, true)
        .Click(CutLineEndClick);

    constexpr const char8_t* kArea = u8"書込線種色の線分又は円弧で囲まれた内部を指定してください。<L>内部点指定";
    t.Add(tmEnclosedAreaPolygon)
        .Set(TActionId::DrawEnPolygonAction, kArea, TOptionStrip::Polygon)
        .Prompt(kArea)
        .UndoRestores()
        .Click(EnclosedAreaClick);

    constexpr const char8_t* kOr1 = u8"OR合成するポリゴン１を指定してください。<L>ポリゴン指示";
    constexpr const char8_t* kAnd1 = u8"AND合成するポリゴン１を指定してください。<L>ポリゴン指示";
    t.Add(tmOrPolygonFirst)
        .Set(TActionId::DrawOrPolygonAction, u8"ＯＲ合成するポリゴン１を指定してください。<L>ポリゴン指示", TOptionStrip::Polygon)
        .AlsoBy(TActionId::EditOrPolygonAction, u8"合成するポリゴン１を指定してください。<L>ポリゴン指示", TOptionStrip::Polygon)
        .Prompt(kOr1)
        .UndoRestores()
        .Click(OrPolygonFirstClick);
    t.Add(tmOrPolygonSecond)
        .Prompt(u8"OR合成するポリゴン２を指定してください。<L>ポリゴン指示")
        .Band(TRubberKind::PolygonOutline, SharedPointsBand)
        .UndoStepsTo(tmOrPolygonFirst, kOr1, true, true)
        .Click(OrPolygonSecondClick);
    t.Add(tmAndPolygonFirst)
        .Set(TActionId::DrawAndPolygonAction, u8"ＡＮＤ合成するポリゴン１を指定してください。<L>ポリゴン指示",
             TOptionStrip::Polygon)
        .Prompt(kAnd1)
        .UndoRestores()
        .Click(AndPolygonFirstClick);
    t.Add(tmAndPolygonSecond)
        .Prompt(u8"AND合成するポリゴン２を指定してください。<L>ポリゴン指示")
        .Band(TRubberKind::PolygonOutline, SharedPointsBand)
        .UndoStepsTo(tmAndPolygonFirst, kAnd1, true, true)
        .Click(AndPolygonSecondClick);

    t.Add(tmConvexHullStart)
        .Set(TActionId::DrawConvexHullPolygonAction, kPromptStart, TOptionStrip::Polygon)
        .Prompt(kPromptStart)
        .UndoRestores()
        .Click(ConvexHullStartClick);
    t.Add(tmConvexHullEnd)
        .Prompt(u8"終点を指定してください。<L>任意点 <R>検索点")
        .Band(TRubberKind::BoxAtPolygonAngle, SharedPointsBand)
        .StepsBackTo(tmConvexHullStart, kPromptStart, true)
        .Click(ConvexHullEndClick);

    // Glue margins on an edge and between two points, and the roof joint;
    // no control of the main window starts them yet.
    constexpr const char8_t* kPromptSide = u8"向きを指定してください。<L>方向指定";
    t.Add(tmGlueTabEdge)
        .Set(TActionId::DrawNorisiroAction, kPromptEdge, TOptionStrip::Unchanged)
        .Prompt(kPromptEdge)
        .UndoRestores()
        .Click(GlueTabEdgeClick);
    t.Add(tmGlueTabSide)
        .Prompt(kPromptSide)
        .Band(TRubberKind::GlueTab, SharedPointsBand)
        .StepsBackTo(tmGlueTabEdge, kPromptEdge, true)
        .Click(GlueTabSideClick);
    t.Add(tmGlueTabPoint1)
        .Set(TActionId::DrawNorisiro2Action, kPromptPoint1, TOptionStrip::Unchanged)
        .Prompt(kPromptPoint1)
        .UndoRestores()
        .Click(GlueTabPoint1Click);
    // Its handle shows only when the band is redrawn.
    t.Add(tmGlueTabPoint2)
        .Prompt(kPromptPoint2)
        .BandOnRedrawOnly(TRubberKind::HandleAtFirst, SharedPointsBand)
        .StepsBackTo(tmGlueTabPoint1, kPromptPoint1, true)
        .Click(GlueTabPoint2Click);
    t.Add(tmGlueTabPointsSide)
        .Prompt(kPromptSide)
        .Band(TRubberKind::GlueTab, SharedPointsBand)
        .StepsBackTo(tmGlueTabPoint2, kPromptPoint2, false)
        .Click(GlueTabPointsSideClick);
    t.Add(tmRoofJointEdge)
        .Set(TActionId::DrawYanetomeAction, kPromptEdge, TOptionStrip::Unchanged)
        .Prompt(kPromptEdge)
        .UndoRestores()
        .Click(RoofJointEdgeClick);
    t.Add(tmRoofJointSide)
        .Prompt(kPromptSide)
        .Band(TRubberKind::RoofJoint, SharedPointsBand)
        .StepsBackTo(tmRoofJointEdge, kPromptEdge, true)
        .Click(RoofJointSideClick);
}
