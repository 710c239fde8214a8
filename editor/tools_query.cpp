// Measuring and the queries of figures, all interrupts of the running
// tool. Their click handlers come with the work that builds these tools;
// the points they measure are the family's record, TQueryToolState
// (editor/tools_query.h).

#include "editor/tools_query.h"

#include "editor/rubberband.h"
#include "editor/tooltable.h"
#include "editor/tools.h"

namespace {

// What the previews read: the measured points.
TRubberBandScratch* QueryBand(TToolContext& tool, TRubberBandInput& in)
{
    const TQueryToolState& state = tool.State<TQueryToolState>();
    in.measure[0] = state.measure[0];
    in.measure[1] = state.measure[1];
    return nullptr;
}

}  // namespace

void RegisterQueryTools(TToolTable& t)
{
    t.Add(tmQueryLineLength)
        .Pushed(TActionId::GetELengthAction, u8"長さを取得する線分をマウスで指示してください。<L>線分指示")
        .UndoEndsInterrupt();
    t.Add(tmQueryLineAngle)
        .Pushed(TActionId::GetEAngleAction, u8"角度を取得する線分をマウスで指示してください。<L>線分指示")
        .UndoEndsInterrupt();
    t.Add(tmQueryLengthFirst)
        .Pushed(TActionId::GetLengthAction, u8"長さを取得する第１点をマウスで指示してください。<L>任意点 <R>検索点")
        .UndoEndsInterrupt();
    t.Add(tmQueryLengthSecond).Band(TRubberKind::MeasureFirst, QueryBand).UndoEndsInterrupt();
    t.Add(tmQueryAngleOrigin)
        .Pushed(TActionId::GetAngleAction, u8"角度を取得する原点をマウスで指示してください。<L>任意点 <R>検索点");
    t.Add(tmQueryAngleFirst).Band(TRubberKind::MeasureFirst, QueryBand).UndoEndsInterrupt();
    t.Add(tmQueryAngleSecond).Band(TRubberKind::MeasureAngle, QueryBand).UndoEndsInterrupt();
    t.Add(tmQueryAttributes)
        .Pushed(TActionId::GetPropertyAction,
                u8"属性取得する図形を指示してください。<L>線色・線端 +<Ctrl>塗色 <R>塗色・文字色・テクスチャ +<Shift>レイヤ")
        .Band(TRubberKind::Blank, QueryBand)
        .UndoEndsInterrupt();
    t.Add(tmHideLayerOfFigure)
        .Pushed(TActionId::GetHideLayerAction, u8"非表示にするレイヤに含まれる図形をマウスで指示してください。<L><R>図形指示")
        .UndoEndsInterrupt();
}
