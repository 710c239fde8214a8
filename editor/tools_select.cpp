// The select modes (shapes, groups, vertices, members), the two-click range
// selection and the drags that a press in a select mode starts.

#include "editor/selectgestures.h"
#include "editor/toolcontext.h"
#include "editor/tools.h"
#include "editor/tools_select.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "platform/encoding.h"

#include <QApplication>

#include <algorithm>

namespace {

// A press that picks and starts the drag of the selection; with Ctrl held
// it starts none.
TToolPress DragsSelection(TSelectPress press)
{
    return [press](TChildForm& form, Qt::KeyboardModifiers shift, int x, int y) {
        if (shift & Qt::ControlModifier)
            return true;
        PressToDragSelection(form, x, y, shift, press);
        return false;
    };
}

// A press in the groups mode: on a handle of a selected figure's box the
// resize begins, elsewhere the drag of the groups.
bool PressInGroups(TChildForm& form, Qt::KeyboardModifiers shift, int x, int y)
{
    if (shift & Qt::ControlModifier)
        return true;
    if (!PressToResize(form, x, y, shift, tmGroupResize))
        PressToDragSelection(form, x, y, shift, TSelectPress{true, false, tmGroupDrag});
    return false;
}

// A press in the shapes mode: on a node of a selected path its drag begins
// (Ctrl or not), elsewhere the drag of the selection.
bool PressInShapes(TChildForm& form, Qt::KeyboardModifiers shift, int x, int y)
{
    if (PressToDragPathNode(form, x, y, shift, tmPathNodeDrag))
        return true;
    return DragsSelection(TSelectPress{false, false, tmSelectionDrag})(form, shift, x, y);
}

constexpr const char8_t* kPromptRangeFrom = u8"範囲の始点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kPromptRangeTo = u8"範囲の終点を指定してください。<L>任意点 <R>検索点";

// A click in a select mode: the base point where it was (searched for a
// right click, which also pops the context menu up there), the mode's
// prompt shown again.
void SelectModeClick(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    double wx = point.world.x, wy = point.world.y;
    if (point.button == Qt::RightButton && point.pixel) {
        QApplication::processEvents();
        tool.SearchPoint(point.shift, point.pixel->x(), point.pixel->y(), wx, wy);
    }
    tool.SetBasePointTo(wx, wy);
    tool.SetEditBasePoint(XY{wx, wy});
    if (point.button == Qt::RightButton) {
        tool.RedrawView(false);
        if (point.pixel)
            tool.PopupContextMenu(*point.pixel);
    }
    if (const std::optional<TToolSelect>& select = ToolRow(ToolMode).select)
        tool.ShowPrompt(Sjis(select->prompt));
}

// A corner of the two-click range: the clicked point, searched for a right
// click (kept as it was when the search finds nothing).
std::optional<XY> RangeCorner(TToolContext& tool, const TToolPoint& point)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return std::nullopt;
    double wx = point.world.x, wy = point.world.y;
    if (point.button == Qt::RightButton && point.pixel)
        tool.SearchPoint(point.shift, point.pixel->x(), point.pixel->y(), wx, wy);
    return XY{wx, wy};
}

// The first corner goes into the family's record, where the box preview
// and the reprojection after a view change read it: the range interrupts a
// tool, whose own record stays as it is.
void RangeStartClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = RangeCorner(tool, point);
    if (!p)
        return;
    tool.RubberA = tool.RubberB = tool.RubberCursor = tool.ToolPixel(point);
    tool.State<TSelectToolState>().a = *p;
    tool.SetToolStep(tmRangeSelectEnd);
    tool.InputInProgress = true;
    tool.EnableUndo(true);
    tool.EnableRedo(false);
}

// The second corner: the interrupt ends and the box selects as the mode it
// returns to does; a select mode taken up again presses its button anew.
void RangeEndClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = RangeCorner(tool, point);
    if (!p)
        return;
    const XY a = tool.State<TSelectToolState>().a;
    if (a.x == p->x || a.y == p->y)
        return;
    tool.EndInterrupt(false);
    const int restoredMode = ToolMode;
    const TToolRow& restored = ToolRow(restoredMode);
    const std::optional<TActionId> action =
        restored.select && !restored.launchers.empty() ? std::optional(restored.launchers.front().action) : std::nullopt;
    if (tool.SelectInBox(restoredMode, std::min(a.x, p->x), std::min(a.y, p->y), std::max(a.x, p->x),
                         std::max(a.y, p->y), point.shift, !(a.x < p->x))) {
        if (action && tool.Host().actions != nullptr)
            tool.Host().actions->SetActionChecked(*action, true);
        tool.RedrawView(false);
        tool.ReprojectInputPoints();
    }
}

// The range box's preview reads its first corner.
TRubberBandScratch* RangeBand(TToolContext& tool, TRubberBandInput& in)
{
    const TSelectToolState& state = tool.State<TSelectToolState>();
    in.a = state.a;
    in.b = state.b;
    return nullptr;
}

TToolBoxSelect SelectInRect(bool asUnit)
{
    return [asUnit](TToolContext& form, const TABox& b, Qt::KeyboardModifiers) {
        TPageData& doc = form.Document();
        doc.Page->SelectInRect(&doc.Selection, b.x1, b.y1, b.x2, b.y2, asUnit, doc.Reference.get());
    };
}

void SelectVerticesInRect(TToolContext& form, const TABox& b, Qt::KeyboardModifiers)
{
    TPageData& doc = form.Document();
    doc.Page->SelectVerticesInRect(&doc.Selection, b.x1, b.y1, b.x2, b.y2, doc.Reference.get());
}

// Members pass the attribute filter of the main window; Shift selects
// whole groups' members too.
void SelectMembersInRect(TToolContext& form, const TABox& b, Qt::KeyboardModifiers shift)
{
    TPageData& doc = form.Document();
    doc.Page->SelectInRectFiltered(&doc.Selection, b.x1, b.y1, b.x2, b.y2,
                                   form.Host().shared != nullptr ? form.Host().shared->SelectFilter() : nullptr,
                                   (shift & Qt::ShiftModifier) ? 1 : 0, doc.Reference.get());
}

// A select mode: entered by its action, a press starts its drag, a click
// picks, a range box selects as inBox does, Enter transforms the
// selection, Undo restores the document.
TToolRow& AddSelectMode(TToolTable& t, int mode, TActionId action, const char8_t* prompt, TToolPress press,
                        TToolSelect select, void (*enter)(TToolContext&, const TToolRow&))
{
    TToolRow& row = t.Add(mode)
                        .Set(action, prompt, TOptionStrip::Edit)
                        .Prompt(reinterpret_cast<const char8_t*>(select.prompt))
                        .Click(SelectModeClick)
                        .OnEnter(enter)
                        // A click only selects and moves the base point,
                        // which no save writes; its drags mark what they move.
                        .MarksItself();
    row.press = std::move(press);
    row.select = std::move(select);
    return row;
}

TToolSelect SelectFacts(const char8_t* prompt, bool promptAfterEveryRelease, TToolBoxSelect inBox)
{
    return TToolSelect{reinterpret_cast<const char*>(prompt), promptAfterEveryRelease, std::move(inBox)};
}

constexpr const char8_t* kPromptGroups =
    u8"図形をグループ単位で指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除";

}  // namespace

void EnterTransformsSelection(TToolContext& context, const TToolRow&) { context.TransformSelectionByOptionBar(false); }

void EnterTransformsSelectedVertices(TToolContext& context, const TToolRow&)
{
    context.TransformSelectionByOptionBar(true);
}

int SelectModeAtStart() { return tmSelectShapes; }

TBoxSelectFallback BoxSelectFallback(bool leftward)
{
    if (leftward)
        return {tmSelectGroups, TActionId::ModeSelectGroupAction};
    return {tmSelectShapes, TActionId::ModeSelectShapesAction};
}

void RegisterSelectTools(TToolTable& t)
{
    t.Add(tmRangeSelectStart)
        .Pushed(TActionId::ModeSelectAction, kPromptRangeFrom, TOptionStrip::Edit)
        .Prompt(kPromptRangeFrom)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(RangeStartClick);
    t.Add(tmRangeSelectEnd)
        .Prompt(kPromptRangeTo)
        .Band(TRubberKind::RangeBox, RangeBand)
        .UndoEndsInterrupt()
        .MarksItself()
        .Click(RangeEndClick);

    AddSelectMode(t, tmSelectShapes, TActionId::ModeSelectShapesAction, kPromptSelectShapes, PressInShapes,
                  SelectFacts(kPromptSelectShapes, true, SelectInRect(false)), EnterTransformsSelection)
        .ShowsBasePoint()
        .UndoRestores();
    AddSelectMode(t, tmSelectGroups, TActionId::ModeSelectGroupAction, kPromptGroups, PressInGroups,
                  SelectFacts(kPromptGroups, true, SelectInRect(true)), EnterTransformsSelection)
        .ShowsBasePoint()
        .UndoRestores()
        .hover = [](TChildForm& form, Qt::KeyboardModifiers, int x, int y) { ShowResizeCursor(form, x, y); };
    AddSelectMode(t, tmSelectPointArea, TActionId::ModeSelectPointAreaAction,
                  u8"範囲を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除",
                  DragsSelection(TSelectPress{false, true, tmPointAreaDrag}),
                  SelectFacts(u8"図形の要素点を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除",
                              false, SelectVerticesInRect),
                  EnterTransformsSelectedVertices)
        .UndoRestores();
    AddSelectMode(t, tmSelectMembers, TActionId::ModeSelectOneAction, kPromptSelectShapes,
                  DragsSelection(TSelectPress{false, false, tmMemberDrag}), SelectFacts(kPromptSelectShapes, false, SelectMembersInRect),
                  EnterTransformsSelection)
        .AlsoBy(TActionId::ModeSelecttingOneAction, kPromptSelectShapes, TOptionStrip::Edit)
        .UndoRestores();

    t.Add(tmSelectionDrag).ByWindow().drag = SelectionDrag(tmSelectShapes, TSelectionMove::Shapes);
    t.Add(tmGroupDrag).ByWindow().drag = SelectionDrag(tmSelectGroups, TSelectionMove::Groups);
    t.Add(tmMemberDrag).ByWindow().drag = SelectionDrag(tmSelectMembers, TSelectionMove::Members);
    t.Add(tmPointAreaDrag).ByWindow().drag = SelectionDrag(tmSelectPointArea, TSelectionMove::Vertices);
    t.Add(tmGroupResize).ByWindow().drag = ResizeDrag(tmSelectGroups);
    t.Add(tmPathNodeDrag).ByWindow().drag = PathNodeDrag(tmSelectShapes);
}
