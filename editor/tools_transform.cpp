// Base and placement points taken by the mouse, copy and move by base
// point, mirror copy and move, shear, and the base edge. Their click
// handlers come with the work that builds these tools.

#include "editor/tooltable.h"
#include "editor/tools.h"

void RegisterTransformTools(TToolTable& t)
{
    t.Add(tmSetPlacementPoint)
        .Pushed(TActionId::EditSetToPosAction, u8"配置点をマウスで指示してください。<L>任意点 <R>検索点");
    t.Add(tmSetBasePoint).Pushed(TActionId::EditSetFromPosAction, u8"基点をマウスで指示してください。<L>任意点 <R>検索点");

    constexpr const char8_t* kBaseOrMore = u8"基点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";
    t.Add(tmCopyByBaseFrom).Pushed(TActionId::EditFukusha, kBaseOrMore);
    t.Add(tmCopyByBaseTo).Band(TRubberKind::MoveByBase).UndoEndsInterrupt();
    t.Add(tmMoveByBaseFrom).Pushed(TActionId::EditIdou, kBaseOrMore);
    t.Add(tmMoveByBaseTo).Band(TRubberKind::MoveByBase).UndoEndsInterrupt();

    constexpr const char8_t* kMirrorLine = u8"基準線をマウスで指示してください。<L>線分";
    t.Add(tmMirrorCopy).Pushed(TActionId::EditHantenFukushaAction, kMirrorLine);
    t.Add(tmMirrorMove).Pushed(TActionId::EditHantenIdouAction, kMirrorLine);

    t.Add(tmShearBase)
        .Pushed(TActionId::EditSendanIdouAction, u8"移動基準点をマウスで指示してください。<L>線分")
        .Band(TRubberKind::ShearFrame);
    t.Add(tmShearTo);
    t.Add(tmShearAgain);

    t.Add(tmSetBaseEdge)
        .Pushed(TActionId::EditSetBaseEdgeAction, u8"角度をＸ軸を平行にする図形を指定してください。<L>図形指示")
        .NoClick();
}
