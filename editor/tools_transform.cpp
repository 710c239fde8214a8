// Base and placement points taken by the mouse, copy and move by base
// point, mirror copy and move, shear, and the base edge. The click
// handlers of the mirror and shear tools come with the work that builds
// them; the shear's frame is the family's record, TTransformToolState
// (editor/tools_transform.h).

#include "editor/tools_transform.h"

#include "editor/tools.h"

#include "document/pagedata.h"
#include "editor/rubberband.h"
#include "platform/encoding.h"

#include <cstdio>

namespace {

constexpr const char8_t* kPromptPlacement = u8"配置点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptBase = u8"基点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptBaseOrMore = u8"基点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";
constexpr const char8_t* kPromptPlaceOrMore =
    u8"配置点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";

// The rubber band's anchors at the click's pixel.
void AnchorRubberBand(TToolContext& tool, const TToolPoint& point)
{
    if (point.pixel)
        tool.RubberA = tool.RubberB = tool.RubberCursor = *point.pixel;
}

// The point of a base-point step: none when the middle button ended the
// interrupt or the search found nothing.
std::optional<XY> BasePointStepPoint(TToolContext& tool, const TToolPoint& point)
{
    if (point.button == Qt::MiddleButton) {
        tool.EndInterrupt(true);
        return std::nullopt;
    }
    std::optional<XY> p = tool.TakeBasePointStepPoint(point);
    if (p)
        AnchorRubberBand(tool, point);
    return p;
}

// The base point where the user clicks.
void SetBasePointClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = BasePointStepPoint(tool, point);
    if (!p)
        return;
    tool.SetBasePointTo(p->x, p->y);
    tool.RedrawView(false);
    tool.EndInterrupt(true);
}

// The selection moves from the base point to the clicked point (held to
// the option bar's move direction), the base point with it.
void SetPlacementPointClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = BasePointStepPoint(tool, point);
    if (!p)
        return;
    const XY base = tool.BasePoint();
    if (!tool.Document().Selection.empty())
        tool.FinishSelectionDrag(p->x - base.x, p->y - base.y);
    else
        tool.SetBasePointTo(p->x, p->y);
    tool.RedrawView(true);
    tool.EndInterrupt(true);
    tool.Document().Page->modified = 1;
}

// Copy or move by base point and placement point: the base step keeps the
// selection in the clipboard and waits for the placement at placeStep.
template <int PlaceStep>
void ByBasePointBaseClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeBasePointStepPoint(point);
    if (!p)
        return;
    AnchorRubberBand(tool, point);
    tool.SetBasePointTo(p->x, p->y);
    tool.BeginMoveByBase(*p);
    TPageData& doc = tool.Document();
    if (TClipboardLists* clip = tool.Host().shared != nullptr ? tool.Host().shared->Clipboard() : nullptr)
        doc.CopySelection(&doc.Selection, &clip->Figures, doc.Reference.get(), &clip->Blocks);
    tool.SetToolStep(PlaceStep);
    tool.EnableUndo(true);
}

// Each placement copies (copy true) or moves the selection by placement
// minus base point. Shift keeps the tool at its placement step for one
// more.
template <bool Copy>
void ByBasePointPlaceClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeBasePointStepPoint(point);
    if (!p)
        return;
    AnchorRubberBand(tool, point);
    const XY base = tool.BasePoint();
    if (Copy)
        tool.CopySelectionBy(p->x - base.x, p->y - base.y);
    else
        tool.MoveSelectionBy(p->x - base.x, p->y - base.y);
    if (!(point.shift & Qt::ShiftModifier)) {
        if (Copy)
            tool.RedrawView(true);
        else
            tool.RedrawChanged();
        tool.EndInterrupt(false);
        return;
    }
    if (tool.Host().actions != nullptr)
        tool.Host().actions->UncheckInterruptActions();
    if (Copy)
        tool.RedrawView(true);
    else
        tool.RedrawChanged();
    char where[128];
    std::snprintf(where, sizeof where, "%3f,%3f", p->x, p->y);
    tool.ShowCursorHint(50, 50, AnsiString(where) + Sjis(u8" に配置しました。"));
}

}  // namespace

TRubberBandScratch* ShearBand(TToolContext& tool, TRubberBandInput& in)
{
    const TTransformToolState& shear = tool.State<TTransformToolState>();
    for (int i = 0; i < 4; ++i)
        in.shearBox[i] = shear.shearBox[i];
    in.shearBase = shear.shearBase;
    in.shearPlacement = shear.shearPlacement;
    return nullptr;
}

void RegisterTransformTools(TToolTable& t)
{
    t.Add(tmSetPlacementPoint)
        .Pushed(TActionId::EditSetToPosAction, kPromptPlacement)
        .Prompt(kPromptPlacement)
        .Click(SetPlacementPointClick)
        .TakesMiddleButton();
    t.Add(tmSetBasePoint)
        .Pushed(TActionId::EditSetFromPosAction, kPromptBase)
        .Prompt(kPromptBase)
        .ShowsBasePoint()
        .Click(SetBasePointClick)
        .TakesMiddleButton();

    t.Add(tmCopyByBaseFrom)
        .Pushed(TActionId::EditFukusha, kPromptBaseOrMore)
        .Prompt(kPromptBaseOrMore)
        .Click(ByBasePointBaseClick<tmCopyByBaseTo>)
        .TakesMiddleButton();
    t.Add(tmCopyByBaseTo)
        .Prompt(kPromptPlaceOrMore)
        .Band(TRubberKind::MoveByBase)
        .UndoEndsInterrupt()
        .Click(ByBasePointPlaceClick<true>)
        .TakesMiddleButton();
    t.Add(tmMoveByBaseFrom)
        .Pushed(TActionId::EditIdou, kPromptBaseOrMore)
        .Prompt(kPromptBaseOrMore)
        .Click(ByBasePointBaseClick<tmMoveByBaseTo>)
        .TakesMiddleButton();
    t.Add(tmMoveByBaseTo)
        .Prompt(kPromptPlaceOrMore)
        .Band(TRubberKind::MoveByBase)
        .UndoEndsInterrupt()
        .Click(ByBasePointPlaceClick<false>)
        .TakesMiddleButton();

    constexpr const char8_t* kMirrorLine = u8"基準線をマウスで指示してください。<L>線分";
    t.Add(tmMirrorCopy).Pushed(TActionId::EditHantenFukushaAction, kMirrorLine);
    t.Add(tmMirrorMove).Pushed(TActionId::EditHantenIdouAction, kMirrorLine);

    t.Add(tmShearBase)
        .Pushed(TActionId::EditSendanIdouAction, u8"移動基準点をマウスで指示してください。<L>線分")
        .Band(TRubberKind::ShearFrame, ShearBand);
    t.Add(tmShearTo);
    t.Add(tmShearAgain);

    t.Add(tmSetBaseEdge)
        .Pushed(TActionId::EditSetBaseEdgeAction, u8"角度をＸ軸を平行にする図形を指定してください。<L>図形指示")
        .NoClick();
}
