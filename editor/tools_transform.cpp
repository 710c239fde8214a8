// Base and placement points taken by the mouse, copy and move by base
// point, mirror copy and move, shear, and the base edge. The click
// handlers of the mirror and shear tools come with the work that builds
// them.

#include "editor/childform.h"
#include "editor/tooltable.h"
#include "editor/tools.h"

#include "document/pagedata.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char8_t* kPromptPlaceOrMore =
    u8"配置点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";

// The rubber band's anchors at the click's pixel.
void AnchorRubberBand(TChildForm& form, const TToolPoint& point)
{
    if (point.pixel)
        form.RubberA = form.RubberB = form.RubberCursor = *point.pixel;
}

// The point of a base-point step: none when the middle button ended the
// interrupt or the search found nothing.
std::optional<XY> BasePointStepPoint(TChildForm& form, const TToolPoint& point)
{
    if (point.button == Qt::MiddleButton) {
        form.EndInterrupt(true);
        return std::nullopt;
    }
    std::optional<XY> p = form.TakeBasePointStepPoint(point);
    if (p)
        AnchorRubberBand(form, point);
    return p;
}

// Mode 8: the base point where the user clicks.
void EditSetFromPosMouseUp(TChildForm& form, const TToolPoint& point)
{
    const std::optional<XY> p = BasePointStepPoint(form, point);
    if (!p)
        return;
    form.SetBasePointTo(p->x, p->y);
    form.RedrawView(false);
    form.EndInterrupt(true);
}

// Mode 7: the selection moves from the base point to the clicked point
// (held to the option bar's move direction), the base point with it.
void EditSetToPosMouseUp(TChildForm& form, const TToolPoint& point)
{
    const std::optional<XY> p = BasePointStepPoint(form, point);
    if (!p)
        return;
    const XY base = form.BasePoint();
    if (!form.PageData->Selection.empty())
        form.FinishSelectionDrag(p->x - base.x, p->y - base.y);
    else
        form.SetBasePointTo(p->x, p->y);
    form.RedrawView(true);
    form.EndInterrupt(true);
    form.PageData->Page->modified = 1;
}

// Copy (copy true) or move by base point and placement point: the base
// step keeps the selection in the clipboard and waits for the placement;
// each placement copies or moves it by placement minus base point. Shift
// keeps the tool at its placement step for one more.
void ByBasePointMouseUp(TChildForm& form, const TToolPoint& point, bool copy)
{
    const int baseStep = copy ? tmCopyByBaseFrom : tmMoveByBaseFrom;
    const int placeStep = copy ? tmCopyByBaseTo : tmMoveByBaseTo;
    if (ToolMode != baseStep && ToolMode != placeStep)
        return;
    const std::optional<XY> p = form.TakeBasePointStepPoint(point);
    if (!p)
        return;
    AnchorRubberBand(form, point);
    if (ToolMode == baseStep) {
        form.SetBasePointTo(p->x, p->y);
        form.DragStart[0] = form.DragLast[0] = p->x;
        form.DragStart[1] = form.DragLast[1] = p->y;
        double sx = p->x, sy = p->y;
        form.Canvas2d->WorldToScreen(sx, sy);
        form.DragMoveByBase(int(std::lround(sx)), int(std::lround(sy)));
        if (TClipboardLists* clip = form.Host().shared != nullptr ? form.Host().shared->Clipboard() : nullptr)
            form.PageData->CopySelection(&form.PageData->Selection, &clip->Figures, form.PageData->Reference.get(),
                                         &clip->Blocks);
        form.SetToolStep(placeStep, Sjis(kPromptPlaceOrMore));
        form.EnableUndo(true);
        return;
    }
    const XY base = form.BasePoint();
    if (copy)
        form.CopySelectionBy(p->x - base.x, p->y - base.y);
    else
        form.MoveSelectionBy(p->x - base.x, p->y - base.y);
    if (form.Host().actions != nullptr)
        form.Host().actions->UncheckInterruptActions();
    form.RedrawView(true);
    if (!(point.shift & Qt::ShiftModifier)) {
        form.PopToolMode();
        return;
    }
    char where[128];
    std::snprintf(where, sizeof where, "%3f,%3f", p->x, p->y);
    form.ShowCursorHint(50, 50, AnsiString(where) + Sjis(u8" に配置しました。"));
}

void EditFukushaMouseUp(TChildForm& form, const TToolPoint& point) { ByBasePointMouseUp(form, point, true); }

void EditIdouMouseUp(TChildForm& form, const TToolPoint& point) { ByBasePointMouseUp(form, point, false); }

}  // namespace

void RegisterTransformTools(TToolTable& t)
{
    t.Add(tmSetPlacementPoint)
        .Pushed(TActionId::EditSetToPosAction, u8"配置点をマウスで指示してください。<L>任意点 <R>検索点")
        .Click(EditSetToPosMouseUp)
        .TakesMiddleButton();
    t.Add(tmSetBasePoint)
        .Pushed(TActionId::EditSetFromPosAction, u8"基点をマウスで指示してください。<L>任意点 <R>検索点")
        .Click(EditSetFromPosMouseUp)
        .TakesMiddleButton();

    constexpr const char8_t* kBaseOrMore = u8"基点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";
    t.Add(tmCopyByBaseFrom).Pushed(TActionId::EditFukusha, kBaseOrMore).Click(EditFukushaMouseUp).TakesMiddleButton();
    t.Add(tmCopyByBaseTo)
        .Band(TRubberKind::MoveByBase)
        .UndoEndsInterrupt()
        .Click(EditFukushaMouseUp)
        .TakesMiddleButton();
    t.Add(tmMoveByBaseFrom).Pushed(TActionId::EditIdou, kBaseOrMore).Click(EditIdouMouseUp).TakesMiddleButton();
    t.Add(tmMoveByBaseTo)
        .Band(TRubberKind::MoveByBase)
        .UndoEndsInterrupt()
        .Click(EditIdouMouseUp)
        .TakesMiddleButton();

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
