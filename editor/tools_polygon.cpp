// Polygons: by box, band, edges, points, offsets, cut and composition,
// enclosed areas and convex hulls; glue margins and roof joints. The
// polygons by points and by edges and the polygon builder they end with
// are here; the other tools' click handlers come with the work that builds
// them.

#include "editor/childform.h"
#include "editor/tools.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "geometry/intersections.h"
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"
#include "render/mixstream.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char8_t* kFirstEdge = u8"開始辺を指定してください。<L>辺指定";
constexpr const char8_t* kNextFirstEdge = u8"開始辺を指定してください。<L>辺指示";

// The polygon by points: every click a vertex; the start point clicked
// again, Enter or the full list builds it.
void DrawTenPolygonMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (ToolMode == tmPointPolygonFirst) {
        const std::optional<XY> p = form.TakeBasePointStepPoint(point);
        if (!p)
            return;
        form.BeginFigureInput(point);
        SetInputPointA(form, *p);
        SetInputPointB(form, *p);
        form.InputBufferCount = 0;
        AppendInputPoint(form, *p);
        form.SetToolStep(tmPointPolygonNext, Sjis(kPromptNext));
        return;
    }
    if (ToolMode != tmPointPolygonNext)
        return;
    if (form.InputBufferCount > 49) {
        // The list is full: the last point goes, the rest is built. Here
        // and below the next step comes before the build, so that a
        // build that fails leaves its word in the prompt area.
        form.InputBufferCount = 49;
        form.SetToolStep(tmPointPolygonFirst, Sjis(kPromptStart));
        form.FinishPolygonInput();
        return;
    }
    const std::optional<XY> p = TakeLaterPoint(form, point);
    if (!p)
        return;
    form.InputInProgress = false;
    SetInputPointB(form, *p);
    const XY a = InputPointA(form);
    if (PointDistance(a.x, a.y, p->x, p->y) < 1e-6) {
        form.SetToolStep(tmPointPolygonFirst, Sjis(kPromptStart));
        form.FinishPolygonInput();
        return;
    }
    AppendInputPoint(form, *p);
    form.SetToolStep(tmPointPolygonNext, Sjis(kPromptNextOrEnd));
}

// The crossing of two picked edges as infinite lines into vertex slot.
bool CrossEdges(TChildForm& form, int edge, int previous, int slot)
{
    double x = 0.0, y = 0.0, t = 0.0;
    const auto& lines = form.Picks.Lines;
    if (!IntersectLinesParam(x, y, t, lines[std::size_t(edge)], lines[std::size_t(previous)]))
        return false;
    form.InputBuffer[slot] = XYZ{x, y, 0.0};
    return true;
}

bool SameLine(const TALine& a, const TALine& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The polygon by edges: every click picks a line; the vertices are the
// crossings of successive edges, the last one that of the last edge with
// the first.
void DrawSenPolygonMouseUp(TChildForm& form, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const QPoint pixel = form.ToolPixel(point);
    auto& lines = form.Picks.Lines;
    if (ToolMode == tmEdgePolygonFirst) {
        if (!form.FindLineAt(pixel.x(), pixel.y(), false))
            return;
        lines.fill(TALine{});
        std::fill(std::begin(form.InputBuffer), std::end(form.InputBuffer), XYZ{});
        lines[0] = form.Picks.Segment;
        form.BeginFigureInput(point);
        SetInputPointA(form, point.world);
        form.InputBufferCount = 1;
        form.SetToolStep(tmEdgePolygonNext, Sjis(u8"第 1 辺を指定してください。<L>辺指示"));
        return;
    }
    if (ToolMode != tmEdgePolygonNext)
        return;
    int& count = form.InputBufferCount;
    if (count >= 50) {
        count = 49;
        form.SetToolStep(tmEdgePolygonFirst, Sjis(kNextFirstEdge));
        form.FinishPolygonInput();
        return;
    }
    if (count < 1 || !form.FindLineAt(pixel.x(), pixel.y(), false))
        return;
    lines[std::size_t(count)] = form.Picks.Segment;
    if (!CrossEdges(form, count, count - 1, count - 1)) {
        ShowMessage(Sjis(u8"交点が計算できませんでした。"));
        return;
    }
    if (SameLine(lines[std::size_t(count)], lines[0])) {
        // The start edge again: its crossing with the last edge closes it.
        form.SetToolStep(tmEdgePolygonFirst, Sjis(kNextFirstEdge));
        form.FinishPolygonInput();
        form.EnableUndo(false);
        form.EnableRedo(false);
        form.InputInProgress = false;
        return;
    }
    form.RubberA = form.RubberB = form.RubberCursor = pixel;
    SetInputPointA(form, XY{form.InputBuffer[count - 1].x, form.InputBuffer[count - 1].y});
    ++count;
    form.SetToolStep(tmEdgePolygonNext, Sjis(u8"第 ") + IntToStr(count) +
                                            Sjis(u8" 辺を指定してください。<L>辺指示  <Enter>又は開始辺を指定で終了"));
    form.EnableUndo(false);
    form.EnableRedo(false);
}

// Enter in the edge polygon: its last vertex is where the last picked edge
// crosses the first; without a crossing the polygon cannot close.
void CloseEdgePolygon(TChildForm& form, const TToolRow& row)
{
    const int n = form.InputBufferCount;
    const auto& lines = form.Picks.Lines;
    double x = 0.0, y = 0.0, t = 0.0;
    const bool crossing = n >= 1 && n <= 50 && n - 1 < int(lines.size()) &&
                          IntersectLinesParam(x, y, t, lines[std::size_t(n - 1)], lines[0]);
    if (!crossing) {
        ShowMessage(Sjis(u8"ポリゴンをクローズできませんでした。"));
        return;
    }
    form.InputBuffer[n - 1].x = x;
    form.InputBuffer[n - 1].y = y;
    form.SetToolStep(tmEdgePolygonFirst, Sjis(kNextFirstEdge));
    row.Finish(form);
}

void ClosePointPolygon(TChildForm& form, const TToolRow& row)
{
    form.SetToolStep(tmPointPolygonFirst, Sjis(kPromptStart));
    row.Finish(form);
}

void StepEdgePolygonBack(TChildForm& form)
{
    const AnsiString later = Sjis(u8"第 ") + IntToStr(form.InputBufferCount) +
                             Sjis(u8" 辺を指定してください。<L>辺指示  <Enter>又は開始辺を指定で終了");
    form.StepMultiPointBack(tmEdgePolygonFirst, reinterpret_cast<const char*>(kFirstEdge), later, false);
}

void FinishPolygon(TChildForm& form) { form.FinishPolygonInput(); }

}  // namespace

void TChildForm::FinishPolygonInput()
{
    const int n = InputBufferCount;
    if (n < 3 || n > 49) {
        ShowMessage(Sjis(u8"ポイント数が２以下５０以上のポリゴンは作成できません。"));
        return;
    }
    std::vector<XY> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points[std::size_t(i)] = XY{InputBuffer[i].x, InputBuffer[i].y};
    if (!FinitePoints(points.data(), n)) {
        ReportToolFailure();
        return;
    }
    PushUndo(Sjis(u8"ポリゴン"));
    AddPolygonFromPoints(points.data(), n);
}

void RegisterPolygonTools(TToolTable& t)
{
    t.Add(tmRectPolygonStart).Set(TActionId::DrawRectPolygonAction, kPromptStart, TOptionStrip::Polygon).UndoRestores();
    t.Add(tmRectPolygonEnd)
        .Band(TRubberKind::BoxAtPolygonAngle)
        .StepsBackTo(tmRectPolygonStart, kPromptStart, true);

    t.Add(tmBandPolygonStart).Set(TActionId::DrawPlygonLineAction, kPromptStart, TOptionStrip::PolygonLine).UndoRestores();
    t.Add(tmBandPolygonEnd)
        .Band(TRubberKind::Band)
        .StepsBackTo(tmBandPolygonStart, kPromptStart, true);

    t.Add(tmEdgePolygonFirst)
        .Set(TActionId::DrawSenPolygonAction, kFirstEdge, TOptionStrip::Polygon)
        .UndoRestores()
        .Click(DrawSenPolygonMouseUp);
    t.Add(tmEdgePolygonNext)
        .Band(TRubberKind::EdgePolygon)
        .ActivationStepsTo(tmEdgePolygonFirst, kFirstEdge, true, true)
        .UndoStepsBy(StepEdgePolygonBack)
        .Click(DrawSenPolygonMouseUp)
        .OnEnter(CloseEdgePolygon)
        .FinishedBy(FinishPolygon);

    t.Add(tmPointPolygonFirst)
        .Set(TActionId::DrawTenPolygonAction, u8"点を指定してください。<L>任意点 <R>検索点", TOptionStrip::Polygon)
        .UndoRestores()
        .Click(DrawTenPolygonMouseUp);
    t.Add(tmPointPolygonNext)
        .Band(TRubberKind::PointPolygon)
        .ActivationStepsTo(tmPointPolygonFirst, kPromptStart, true, true)
        .UndoStepsBy([](TChildForm& form) { StepPointsBack(form, tmPointPolygonFirst); })
        .Click(DrawTenPolygonMouseUp)
        .OnEnter(ClosePointPolygon)
        .FinishedBy(FinishPolygon);

    t.Add(tmOffsetPolygon)
        .Set(TActionId::DrawOffsetPolygonAction, u8"オフセットを作るポリゴンを指定してください。<L>後ろに作成 <R>前に作成",
             TOptionStrip::PolyOffset)
        .UndoRestores();

    constexpr const char8_t* kLine = u8"線分を指定してください。<L>線分指定";
    t.Add(tmOffsetBandPick).Set(TActionId::DrawOffsetSenPolygonAction, kLine, TOptionStrip::PolyOffset).UndoRestores();
    t.Add(tmOffsetBandSide)
        .Band(TRubberKind::OffsetStrip)
        .StepsBackTo(tmOffsetBandPick, kLine, true);

    t.Add(tmTwoPointBandFirst).Set(TActionId::DrawOffsetSenPolygon2Action, kPromptPoint1, TOptionStrip::PolyOffset).UndoRestores();
    t.Add(tmTwoPointBandSecond)
        .Band(TRubberKind::HandleAtFirst)
        .StepsBackTo(tmTwoPointBandFirst, kPromptPoint1, true);
    t.Add(tmTwoPointBandSide)
        .Band(TRubberKind::OffsetStrip)
        .StepsBackTo(tmTwoPointBandSecond, kPromptPoint2, false);

    t.Add(tmCutPolygonPick)
        .Set(TActionId::DrawCutPolygonAction, u8"切断するポリゴンを指定してください。<L>ポリゴン指示", TOptionStrip::Polygon)
        .UndoRestores();
    t.Add(tmCutLineStart)
        .Band(TRubberKind::PolygonOutline)
        .UndoStepsTo(tmCutPolygonPick, u8"切断するポリゴンを指定してください。<L>ポリゴン指示", true, true);
    t.Add(tmCutLineEnd)
        .Band(TRubberKind::CutLine)
        .UndoStepsTo(tmCutLineStart, u8"切断線の始点を指定してください。<L>任意点 <R>検索点", true, true);

    t.Add(tmEnclosedAreaPolygon)
        .Set(TActionId::DrawEnPolygonAction,
             u8"書込線種色の線分又は円弧で囲まれた内部を指定してください。<L>内部点指定", TOptionStrip::Polygon)
        .UndoRestores();

    t.Add(tmOrPolygonFirst)
        .Set(TActionId::DrawOrPolygonAction, u8"ＯＲ合成するポリゴン１を指定してください。<L>ポリゴン指示", TOptionStrip::Polygon)
        .AlsoBy(TActionId::EditOrPolygonAction, u8"合成するポリゴン１を指定してください。<L>ポリゴン指示", TOptionStrip::Polygon)
        .UndoRestores();
    t.Add(tmOrPolygonSecond)
        .Band(TRubberKind::PolygonOutline)
        .UndoStepsTo(tmOrPolygonFirst, u8"OR合成するポリゴン１を指定してください。<L>ポリゴン指示", true, true);
    t.Add(tmAndPolygonFirst)
        .Set(TActionId::DrawAndPolygonAction, u8"ＡＮＤ合成するポリゴン１を指定してください。<L>ポリゴン指示",
             TOptionStrip::Polygon)
        .UndoRestores();
    t.Add(tmAndPolygonSecond)
        .Band(TRubberKind::PolygonOutline)
        .UndoStepsTo(tmAndPolygonFirst, u8"AND合成するポリゴン１を指定してください。<L>ポリゴン指示", true, true);

    t.Add(tmConvexHullStart).Set(TActionId::DrawConvexHullPolygonAction, kPromptStart, TOptionStrip::Polygon).UndoRestores();
    t.Add(tmConvexHullEnd)
        .Band(TRubberKind::BoxAtPolygonAngle)
        .StepsBackTo(tmConvexHullStart, kPromptStart, true);

    // Glue margins on an edge and between two points, and the roof joint;
    // no control of the main window starts them yet.
    t.Add(tmGlueTabEdge).Set(TActionId::DrawNorisiroAction, kPromptEdge, TOptionStrip::Unchanged).UndoRestores();
    t.Add(tmGlueTabSide)
        .Band(TRubberKind::GlueTab)
        .StepsBackTo(tmGlueTabEdge, kPromptEdge, true);
    t.Add(tmGlueTabPoint1).Set(TActionId::DrawNorisiro2Action, kPromptPoint1, TOptionStrip::Unchanged).UndoRestores();
    // Its handle shows only when the band is redrawn.
    t.Add(tmGlueTabPoint2)
        .BandOnRedrawOnly(TRubberKind::HandleAtFirst)
        .StepsBackTo(tmGlueTabPoint1, kPromptPoint1, true);
    t.Add(tmGlueTabPointsSide)
        .Band(TRubberKind::GlueTab)
        .StepsBackTo(tmGlueTabPoint2, kPromptPoint2, false);
    t.Add(tmRoofJointEdge).Set(TActionId::DrawYanetomeAction, kPromptEdge, TOptionStrip::Unchanged).UndoRestores();
    t.Add(tmRoofJointSide)
        .Band(TRubberKind::RoofJoint)
        .StepsBackTo(tmRoofJointEdge, kPromptEdge, true);
}
