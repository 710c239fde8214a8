// Polygons: by box, band, edges, points, offsets, cut and composition,
// enclosed areas and convex hulls; glue margins and roof joints. Their click
// handlers and the polygon builder that Enter finishes with come with the
// work that builds these tools; what Enter and Undo do to the input of the
// edge and point polygons is here.

#include "editor/childform.h"
#include "editor/tools.h"

#include "geometry/intersections.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

namespace {

constexpr const char8_t* kFirstEdge = u8"開始辺を指定してください。<L>辺指定";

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
    row.Finish(form);
    form.SetToolStep(tmEdgePolygonFirst, Sjis(u8"開始辺を指定してください。<L>辺指示"));
}

void ClosePointPolygon(TChildForm& form, const TToolRow& row)
{
    row.Finish(form);
    form.SetToolStep(tmPointPolygonFirst, Sjis(kPromptStart));
}

void StepEdgePolygonBack(TChildForm& form)
{
    const AnsiString later = Sjis(u8"第 ") + IntToStr(form.InputBufferCount) +
                             Sjis(u8" 辺を指定してください。<L>辺指示  <Enter>又は開始辺を指定で終了");
    form.StepMultiPointBack(tmEdgePolygonFirst, reinterpret_cast<const char*>(kFirstEdge), later, false);
}

}  // namespace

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

    t.Add(tmEdgePolygonFirst).Set(TActionId::DrawSenPolygonAction, kFirstEdge, TOptionStrip::Polygon).UndoRestores();
    t.Add(tmEdgePolygonNext)
        .Band(TRubberKind::EdgePolygon)
        .ActivationStepsTo(tmEdgePolygonFirst, kFirstEdge, true, true)
        .UndoStepsBy(StepEdgePolygonBack)
        .OnEnter(CloseEdgePolygon);

    t.Add(tmPointPolygonFirst)
        .Set(TActionId::DrawTenPolygonAction, u8"点を指定してください。<L>任意点 <R>検索点", TOptionStrip::Polygon)
        .UndoRestores();
    t.Add(tmPointPolygonNext)
        .Band(TRubberKind::PointPolygon)
        .ActivationStepsTo(tmPointPolygonFirst, kPromptStart, true, true)
        .UndoStepsBy([](TChildForm& form) { StepPointsBack(form, tmPointPolygonFirst); })
        .OnEnter(ClosePointPolygon);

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
