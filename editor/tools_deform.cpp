// Moving polygon vertices, the parametric stretch and the free
// deformation. Their click handlers come with the work that builds these
// tools; the source frame of the free deformation is the family's record,
// TDeformToolState (editor/tools_deform.h).

#include "editor/tools_deform.h"

#include "editor/tools.h"

namespace {

// What the previews read: the points and the polygon the window shares
// with the tools, and the family's source frame.
TRubberBandScratch* DeformBand(TToolContext& tool, TRubberBandInput& in)
{
    const TDeformToolState& state = tool.State<TDeformToolState>();
    in.a = state.a;
    in.b = state.b;
    in.c = state.c;
    in.pickedPolygon = tool.Picks.Polygon;
    in.pickedVertexIndex = tool.Picks.VertexIndex;
    for (int i = 0; i < 4; ++i)
        in.deformFrame[i] = state.frame[i];
    return nullptr;
}

}  // namespace

void RegisterDeformTools(TToolTable& t)
{
    constexpr const char8_t* kPolygon = u8"ポリゴンを指定してください。<L>ポリゴン指示";
    t.Add(tmVertexMovePolygon).Set(TActionId::DrawMovePolygonPointAction, kPolygon, TOptionStrip::ResetOnly).UndoRestores();
    t.Add(tmVertexMovePick).Band(TRubberKind::PolygonPicked, DeformBand).UndoStepsTo(tmVertexMovePolygon, kPolygon, true, false);
    t.Add(tmVertexMoveTo)
        .Band(TRubberKind::PolygonVertexMove, DeformBand)
        .UndoStepsTo(tmVertexMovePick,
                     u8"移動する点を指定してください。<L>点指定、[Ctrl]+<L>点追加、[Ctrl]+[Shift]+<L>点削除", true,
                     false);

    t.Add(tmParametricRangeStart).Set(TActionId::DrawParametricAction, kPromptRangeStart, TOptionStrip::GraphEdit).UndoRestores();
    t.Add(tmParametricRangeEnd)
        .Band(TRubberKind::Box, DeformBand)
        .UndoStepsTo(tmParametricRangeStart, kPromptRangeStart, true, false);
    t.Add(tmParametricBase).OnEnter(EnterTransformsSelectedVertices);
    t.Add(tmParametricTo)
        .Band(TRubberKind::MoveByBase, DeformBand)
        .UndoStepsTo(tmParametricBase, u8"パラメトリック基点を指定してください。<L>任意点 <R>検索点", true, false)
        .OnEnter(EnterTransformsSelectedVertices);

    t.Add(tmFreeDeformStart).Set(TActionId::DrawFreeHenkeiAction, kPromptStart, TOptionStrip::GraphEdit).Band(TRubberKind::Blank, DeformBand).UndoRestores();
    t.Add(tmFreeDeformEnd).Band(TRubberKind::DeformBox, DeformBand).UndoStepsTo(tmFreeDeformStart, kPromptRangeStart, true, false);
    t.Add(tmFreeDeformCorner1).Band(TRubberKind::DeformCorner1, DeformBand);
    t.Add(tmFreeDeformCorner2)
        .Band(TRubberKind::DeformCorner2, DeformBand)
        .UndoStepsTo(tmFreeDeformCorner1, u8"変形配置点１を指定してください。<L>任意点 <R>検索点", true, false);
    t.Add(tmFreeDeformCorner3)
        .Band(TRubberKind::DeformCorner3, DeformBand)
        .UndoStepsTo(tmFreeDeformCorner2, u8"変形配置点２を指定してください。<L>任意点 <R>検索点", true, false);
    t.Add(tmFreeDeformCorner4)
        .Band(TRubberKind::DeformCorner4, DeformBand)
        .UndoStepsTo(tmFreeDeformCorner3, u8"変形配置点３を指定してください。<L>任意点 <R>検索点", true, false);
}
