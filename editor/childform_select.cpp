// Picking and selection in a document window: the click pick of the select
// modes, the finders the tools pick their figures with, selection by a
// box, the selection's look, and the drags that move the selection.

#include "editor/childform.h"
#include "editor/selectgestures.h"

#include "document/pagedata.h"
#include "editor/referencepicks.h"
#include "editor/snap.h"
#include "editor/toolmode.h"
#include "editor/tools_select.h"
#include "geometry/measures.h"
#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <QApplication>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// ----------------------------------------------------------------- picking

double TChildForm::PickTolerance() const
{
    // Six pixels expressed in world units: a ScaleY of -2 gives 3.0. The sign is dropped because
    // the scale may be negative, and a scale of zero gives no tolerance rather than a division by
    // zero.
    return Canvas2d->ScaleY == 0.0 ? 0.0 : std::fabs(6.0 / Canvas2d->ScaleY);
}

// The base point is held twice, in the option bar when there is one and in the page data. Both are
// written here, so that BasePoint finds the same point whichever it reads.
void TChildForm::SetBasePointTo(double x, double y)
{
    if (host_.optionBar != nullptr)
        host_.optionBar->SetBasePoint(x, y);
    PageData->BasePoint[0] = x;
    PageData->BasePoint[1] = y;
}

XY TChildForm::BasePoint() const
{
    // The option bar's values win over the page data's copy, so a base point changed in the bar
    // counts at once.
    if (host_.optionBar != nullptr) {
        const TOptionValues& o = host_.optionBar->OptionValues();
        return XY{o.baseX, o.baseY};
    }
    return XY{PageData->BasePoint[0], PageData->BasePoint[1]};
}

// Takes a world point. A miss empties the selection, with toggle too, and puts the base point
// where the click was; a hit adds, removes or keeps the figure depending on toggle and on whether
// it was selected.
void TChildForm::PickShape(double x, double y, bool toggle, bool asUnit, bool markVertices)
{
    TZukei* hit = PageData->Page->HitTest(x, y, PickTolerance(), asUnit, 0, markVertices,
                                          PageData->Reference.get());
    TList& sel = PageData->Selection;
    if (hit == nullptr) {
        if (!sel.empty())
            PageData->DeselectAll();
        SetBasePointTo(x, y);
        RedrawView(false);
        return;
    }
    // The mark alone does not tell: a selected group marks its members as
    // it draws them, and they keep the mark after it is let go. A member
    // is selected when the selection holds it.
    const bool selected = hit->selected != 0 && std::find(sel.begin(), sel.end(), hit) != sel.end();
    // A plain press on a selected figure leaves the whole selection standing, so that
    // BeginSelectDrag can go on to drag several figures by any one of them.
    if (selected && !toggle)
        return;
    // Only a toggling click gets here with a selected figure, and it takes that figure out.
    if (selected) {
        hit->SetSelected(false);
        sel.erase(std::remove(sel.begin(), sel.end(), hit), sel.end());
        RedrawView(false);
        return;
    }
    // The old selection has to go before the new figure is marked and added, or the figure would
    // be dropped with it.
    if (!toggle)
        PageData->DeselectAll();
    hit->SetSelected(true);
    sel.push_back(hit);
    // The base point goes to the centre of the picked figure's box, not to the click.
    SetBasePointTo(hit->left + hit->width / 2.0, hit->top + hit->height / 2.0);
    RedrawView(false);
    TabControl1->update();
    if (!toggle && host_.optionBar != nullptr)
        host_.optionBar->ShowPickedFigure(hit);
}

namespace {

// Tests whatever figure HitTest returns: if it is of another kind the cast gives null, the field
// is cleared and the search fails, even when a wanted figure lies close by. FindNearest looks for
// the kind itself instead.
template <class Wanted>
bool FindFigure(TChildForm& form, int sx, int sy, TPick<Wanted>& field)
{
    double x = sx, y = sy;
    form.Canvas2d->ScreenToWorld(x, y);
    TZukei* hit = form.PageData->Page->HitTest(x, y, form.PickTolerance(), false, 0, false,
                                               form.PageData->Reference.get());
    field = dynamic_cast<Wanted*>(hit);
    return field.get() != nullptr;
}

// Infinity for figures of other kinds keeps them out of every tolerance. The measures below work
// the same way; only the one for TEnko hands the tolerance on.
double SenDistance(const TZukei& f, double x, double y, double)
{
    const auto* line = dynamic_cast<const TSen*>(&f);
    return line != nullptr ? line->PickDistance(x, y) : std::numeric_limits<double>::infinity();
}

double EnkoDistance(const TZukei& f, double x, double y, double tol)
{
    const auto* arc = dynamic_cast<const TEnko*>(&f);
    return arc != nullptr ? arc->PickDistance(x, y, tol) : std::numeric_limits<double>::infinity();
}

double MojiDistance(const TZukei& f, double x, double y, double)
{
    const auto* text = dynamic_cast<const TMoji*>(&f);
    return text != nullptr ? text->PickDistance(x, y) : std::numeric_limits<double>::infinity();
}

double PolygonDistance(const TZukei& f, double x, double y, double)
{
    const auto* polygon = dynamic_cast<const TPolygon*>(&f);
    return polygon != nullptr ? polygon->PickDistance(x, y) : std::numeric_limits<double>::infinity();
}

double SunpouDistance(const TZukei& f, double x, double y, double)
{
    const auto* dimension = dynamic_cast<const TSunpou*>(&f);
    return dimension != nullptr ? dimension->PickDistance(x, y) : std::numeric_limits<double>::infinity();
}

// The figure of the kind wanted nearest the pixel within the pick
// tolerance, whatever lies above it: a line crossing another near the
// click does not hide the nearer one.
template <class Wanted>
bool FindNearest(TChildForm& form, int sx, int sy, TPick<Wanted>& field, TGroup::TPickMeasure measure)
{
    double x = sx, y = sy;
    form.Canvas2d->ScreenToWorld(x, y);
    // The unchecked cast rests on the measure: it must give a finite distance for Wanted figures
    // only, so the measure and the field's type have to be changed together. A null result stays
    // null.
    field = static_cast<Wanted*>(form.PageData->Page->NearestFigure(x, y, form.PickTolerance(), measure));
    return field.get() != nullptr;
}

}  // namespace

// Each finder overwrites its own field of Picks, with null on a miss. The second line and the
// second polygon have fields of their own, so finding them leaves the first pick in place.
bool TChildForm::FindEnkoAt(int sx, int sy) { return FindNearest(*this, sx, sy, Picks.Enko, EnkoDistance); }
bool TChildForm::FindSenAt(int sx, int sy) { return FindNearest(*this, sx, sy, Picks.Sen, SenDistance); }
bool TChildForm::FindSecondSenAt(int sx, int sy) { return FindNearest(*this, sx, sy, Picks.Sen2, SenDistance); }
bool TChildForm::FindSunpouAt(int sx, int sy) { return FindNearest(*this, sx, sy, Picks.Sunpou, SunpouDistance); }
bool TChildForm::FindMojiAt(int sx, int sy) { return FindNearest(*this, sx, sy, Picks.Moji, MojiDistance); }
// The one finder that goes through FindFigure, so a figure of another kind returned by the hit
// test makes it fail.
bool TChildForm::FindSikakuAt(int sx, int sy) { return FindFigure(*this, sx, sy, Picks.Sikaku); }
bool TChildForm::FindPolygonAt(int sx, int sy) { return FindNearest(*this, sx, sy, Picks.Polygon, PolygonDistance); }
bool TChildForm::FindSecondPolygonAt(int sx, int sy)
{
    return FindNearest(*this, sx, sy, Picks.Polygon2, PolygonDistance);
}

// Searches the selection only and takes the first path with a vertex under the pixel; a path hit
// between its vertices does not count.
bool TChildForm::FindSelectedPathAt(int sx, int sy)
{
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    const double tol = PickTolerance();
    // Cleared first, so that a miss does not leave the path of an earlier press behind.
    Picks.Path = nullptr;
    for (TZukei* f : PageData->Selection) {
        auto* path = dynamic_cast<TDPath*>(f);
        if (path != nullptr && path->selected != 0 &&
            path->HitVertex(x, y, tol, false, PageData->Reference.get()) != nullptr) {
            Picks.Path = path;
            break;
        }
    }
    return Picks.Path.get() != nullptr;
}

// --------------------------------------------------------------- display

void TChildForm::DrawSelection()
{
    // The flag belongs to the canvas and outlives this call, so it must be reset after the loop or
    // later drawing would still run as a preview.
    Canvas2d->PreviewMode = true;
    for (TZukei* f : PageData->Selection)
        f->Draw(Canvas2d.get(), PageData->Reference.get(), false);
    Canvas2d->PreviewMode = false;
}

int TChildForm::CountSelectedGroups() const
{
    // Counts the selection's own entries; groups nested inside a selected group are not looked at.
    // The cast accepts classes derived from TGroup as well.
    return int(std::count_if(PageData->Selection.begin(), PageData->Selection.end(),
                             [](TZukei* f) { return dynamic_cast<TGroup*>(f) != nullptr; }));
}

bool TChildForm::HasSelectedGroup() const
{
    return std::any_of(PageData->Selection.begin(), PageData->Selection.end(),
                       [](TZukei* f) { return dynamic_cast<TGroup*>(f) != nullptr; });
}

bool TChildForm::HasSelectedBlock() const
{
    return std::any_of(PageData->Selection.begin(), PageData->Selection.end(),
                       [](TZukei* f) { return dynamic_cast<TBlock*>(f) != nullptr; });
}

// ------------------------------------------------------------ box selection

bool TChildForm::SelectInBox(int mode, double x1, double y1, double x2, double y2,
                             Qt::KeyboardModifiers shift, bool leftward)
{
    TGPage& page = *PageData->Page;
    TList* sel = &PageData->Selection;
    TGroup* defs = PageData->Reference.get();
    const std::optional<TToolSelect>& select = ToolRow(mode).select;
    // A tool's own box handler comes first, so the three-modifier prompt below is reached only in
    // modes without one. That prompt returns false and leaves both the selection and the base
    // point as they were.
    if (select && select->inBox) {
        select->inBox(*this, MakeTABox(x1, y1, x2, y2), shift);
    } else if ((shift & Qt::ShiftModifier) && (shift & Qt::ControlModifier) && (shift & Qt::AltModifier)) {
        ShowPrompt(Sjis(u8"コマンド選択"));
        return false;
    } else {
        // Other modes select by the box's direction, in the select mode
        // that selects so.
        const TBoxSelectFallback fallback = BoxSelectFallback(leftward);
        if (host_.actions != nullptr)
            host_.actions->ExecuteAction(fallback.action);
        // The action run just before may already have switched the mode; it is set here only if it
        // still differs, which also covers a window without an action host.
        if (ToolMode != fallback.mode)
            SetToolMode(fallback.mode, ToolPrompt);
        page.SelectInRect(sel, x1, y1, x2, y2, leftward, defs);
    }
    SetBasePointTo((x1 + x2) / 2.0, (y1 + y2) / 2.0);
    return true;
}

void TChildForm::PopupContextMenu(const QPoint& at)
{
    if (host_.actions != nullptr)
        host_.actions->PopupContextMenu(*this, at);
}

// ------------------------------------------------------------------ drags

void TChildForm::ConstrainOffset(double& dx, double& dy) const
{
    // 1 keeps the x offset, 2 the y offset, and 3 the larger of the two; other values leave the
    // drag free. With 3, (5, -3) becomes (5, 0), while a tie such as (4, 4) keeps y and becomes
    // (0, 4).
    const int direction = OptionValues().moveDirection;
    if (direction == 1 || (direction == 3 && std::fabs(dx) > std::fabs(dy)))
        dy = 0.0;
    else if (direction == 2 || direction == 3)
        dx = 0.0;
}

// Returns false for an empty selection and then leaves the four outputs unwritten, so callers must
// check the result.
bool TChildForm::GetSelectionBounds(double& x1, double& y1, double& x2, double& y2) const
{
    const TList& sel = PageData->Selection;
    if (sel.empty())
        return false;
    // A figure without a box (an insert that draws nothing) adds nothing; a
    // selection of nothing else is taken where its figures stand.
    const bool boxed = std::any_of(sel.begin(), sel.end(), [](const TZukei* f) { return f->HasBox(); });
    // Starting from reversed infinities lets the first figure counted set all four sides.
    x1 = y1 = HUGE_VAL;
    x2 = y2 = -HUGE_VAL;
    for (const TZukei* f : sel) {
        if (boxed && !f->HasBox())
            continue;
        x1 = std::min(x1, f->left);
        y1 = std::min(y1, f->top);
        x2 = std::max(x2, f->left + f->width);
        y2 = std::max(y2, f->top + f->height);
    }
    return true;
}

// Picks first, then starts the drag with whatever is selected. A miss, or a Shift click that
// removes the last figure, leaves nothing to drag, and the tool mode then stays as it was.
void TChildForm::BeginSelectDrag(int sx, int sy, Qt::KeyboardModifiers shift, bool asUnit, bool markVertices,
                                 int dragMode)
{
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    PickShape(x, y, (shift & Qt::ShiftModifier) != 0, asUnit, markVertices);
    if (PageData->Selection.empty())
        return;
    DragStart[0] = DragLast[0] = x;
    DragStart[1] = DragLast[1] = y;
    ToolMode = std::uint8_t(dragMode);
    // Shows the preview at once with a zero offset, before the pointer has moved.
    DragSelectionTo(sx, sy, markVertices);
}

void TChildForm::DragSelectionTo(int sx, int sy, bool vertices)
{
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    // The offset is measured from the press point and not from the last move, so rounding does not
    // add up and a figure's preview depends on the current pixel alone.
    double dx = x - DragStart[0], dy = y - DragStart[1];
    ConstrainOffset(dx, dy);
    // The preview goes onto the front buffer over a fresh copy of the
    // picture; the figures themselves are not drawn again.
    ShowScreen();
    // The vertices' drag keeps the pen mode and draws inserts without
    // their definitions.
    if (!vertices)
        Canvas2d->SetPenMode(pmCopy);
    Canvas2d->PreviewMode = true;
    TGroup* defs = vertices ? nullptr : PageData->Reference.get();
    // Factors of 1.0 and an angle of 0.0 leave the offset as the only change; the figures keep
    // their coordinates until the drag is finished.
    for (TZukei* f : PageData->Selection)
        f->DrawTransformed(Canvas2d.get(), defs, x, y, dx, dy, 1.0, 1.0, 0.0, false);
    Canvas2d->PreviewMode = false;
    DragLast[0] = x;
    DragLast[1] = y;
    ShowComposedFront();
}

namespace {

// Moves the selection by the offset as one undoable step.
bool MoveSelection(TChildForm& form, double dx, double dy, const char* caption, bool allVertices)
{
    TList& sel = form.PageData->Selection;
    if (sel.empty() || !form.TransformResultUsable(sel, 0.0, 0.0, dx, dy, 1.0, 1.0, 0.0))
        return false;
    form.PushUndo(Sjis(caption));
    // Called before and after the transform, so that the figures are noted both where they were
    // and where they end up.
    form.NoteChangedFigures(sel);
    // The loop runs over the figures OwnSelectionToEdit returns, and those are the ones to change,
    // not the entries of the list taken above.
    for (TZukei* f : form.PageData->OwnSelectionToEdit()) {
        // Set by the group drag alone; the other moves leave the vertex marks as they stand.
        if (allVertices)
            f->SelectAllVertices(true);
        f->Transform(0.0, 0.0, dx, dy, 1.0, 1.0, 0.0, 0, form.PageData->Reference.get());
    }
    form.PageData->FiguresEdited(sel);
    form.NoteChangedFigures(sel);
    return true;
}

void MoveBasePoint(TChildForm& form, double dx, double dy)
{
    const XY base = form.BasePoint();
    form.SetBasePointTo(base.x + dx, base.y + dy);
}

}  // namespace

void TChildForm::FinishSelectionDrag(double dx, double dy)
{
    ConstrainOffset(dx, dy);
    // The cast is needed because u8 literals are char8_t since C++20, while the caption is passed
    // as const char*. The base point follows only if the move took place.
    if (MoveSelection(*this, dx, dy, reinterpret_cast<const char*>(u8"s移動"), false))
        MoveBasePoint(*this, dx, dy);
    PageData->Page->modified = 1;
}

void TChildForm::FinishSelectOneDrag(double dx, double dy)
{
    ConstrainOffset(dx, dy);
    // The result is ignored: unlike the selection and group drags, this one leaves the base point
    // where it is.
    MoveSelection(*this, dx, dy, reinterpret_cast<const char*>(u8"s移動"), false);
    PageData->Page->modified = 1;
}

void TChildForm::FinishGroupDrag(double dx, double dy)
{
    ConstrainOffset(dx, dy);
    EnableUndo(false);
    EnableRedo(false);
    // Passes true, so every vertex is marked and the figures move whole.
    if (MoveSelection(*this, dx, dy, reinterpret_cast<const char*>(u8"g移動"), true)) {
        MoveBasePoint(*this, dx, dy);
        // The moved figures were named to their layers: the layers' boxes
        // follow without their indexes built again.
        PageData->ForEachLayer(
            [this](TGLayar* layer, int) { layer->UpdateBoundsKeepingIndex(PageData->Reference.get()); });
    }
    PageData->Page->modified = 1;
}

void TChildForm::FinishPointAreaDrag(double dx, double dy)
{
    ConstrainOffset(dx, dy);
    MoveSelection(*this, dx, dy, reinterpret_cast<const char*>(u8"p移動"), false);
    PageData->Page->modified = 1;
}

// ---------------------------------------------------------------- snapping

bool TChildForm::FindLineAt(int sx, int sy, bool layerFilter)
{
    // Leaves its result in Picks.Segment, which SearchPoint reads for the midpoint.
    return FindLinesNearPoint(*Canvas2d, *PageData->Page, sx, sy, PickTolerance(), Picks.Segment,
                              layerFilter);
}

// The points at every eighth of the figure's whole ellipse, those outside
// an arc's span too; of equally near ones the first.
bool TChildForm::FindCircleSplitPoint(int sx, int sy, double& x, double& y)
{
    if (!FindEnkoAt(sx, sy))
        return false;
    double px = sx, py = sy;
    Canvas2d->ScreenToWorld(px, py);
    // FindEnkoAt has just filled Picks.Enko, which is why it can be used here without a check.
    const TEnko& arc = *Picks.Enko;
    double best = 1e9;
    std::optional<XY> nearest;
    // The angles step by 45 degrees from 0 to 315. The comparison below is strict, so a later
    // point at the same distance does not replace an earlier one.
    for (int k = 0; k < 8; ++k) {
        double ex = 0.0, ey = 0.0;
        EllipsePointRad(ex, ey, arc.centre[0].x, arc.centre[0].y, arc.radius, arc.ratio, k * (M_PI / 4.0),
                        arc.tiltAngle);
        const double d = PointDistance(ex, ey, px, py);
        if (d < best) {
            best = d;
            nearest = XY{ex, ey};
        }
    }
    if (!nearest)
        return false;
    // The outputs are written on success only; a caller's point survives a failed search.
    x = nearest->x;
    y = nearest->y;
    return true;
}

bool TChildForm::SearchPoint(Qt::KeyboardModifiers shift, int sx, int sy, double& x, double& y, double extraX,
                             double extraY)
{
    // Restores the cursor on every return path through its destructor. Qt stacks override cursors,
    // so each one set needs exactly one restore.
    struct Hourglass {
        Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Hourglass() { QApplication::restoreOverrideCursor(); }
    } hourglass;
    const double scale = std::fabs(Canvas2d->ScaleY);
    // Ten pixels in world units, wider than the pick tolerance: a scale of 4 gives 2.5. Only the
    // general snap at the end uses it; the circle and line finders use PickTolerance.
    const double tol = scale <= 1e-6 ? 0.0 : 10.0 / scale;
    TActionHost* actions = host_.actions;
    // A reference to the shared request, so setting it to None below uses the request up: it
    // serves one search, whether or not a point is found.
    TCirclePick& asked = ReferencePicks().circle;
    if (asked == TCirclePick::SplitPoint) {
        const bool found = FindCircleSplitPoint(sx, sy, x, y);
        asked = TCirclePick::None;
        if (actions != nullptr)
            actions->SetActionChecked(TActionId::GetCircleSplitPointAction, false);
        return found;
    }
    const bool centreAsked = asked == TCirclePick::Centre;
    // Ctrl does the same as a request for the centre. An arc is tried first, then a line's
    // midpoint, and a miss ends the search without falling back to the general snap.
    if (centreAsked || (shift & Qt::ControlModifier)) {
        if (centreAsked) {
            asked = TCirclePick::None;
            if (actions != nullptr)
                actions->SetActionChecked(TActionId::GetCircleCenterPointAction, false);
        }
        if (FindEnkoAt(sx, sy)) {
            x = Picks.Enko->centre[0].x;
            y = Picks.Enko->centre[0].y;
            return true;
        }
        // Reached only when no arc is near. A segment from (0, 0) to (10, 4) gives (5, 2).
        if (FindLineAt(sx, sy, false)) {
            x = (Picks.Segment.x1 + Picks.Segment.x2) / 2.0;
            y = (Picks.Segment.y1 + Picks.Segment.y2) / 2.0;
            return true;
        }
        return false;
    }
    return FindNearestSnapPoint(*Canvas2d, *PageData->Page, PageData->Reference.get(), Canvas2d->ShowGrid, tol,
                                sx, sy, x, y, extraX, extraY);
}

// ---------------------------------------------------------- path-node drag

void TChildForm::ConstrainNodePoint(double& x, double& y, int index) const
{
    const TDPath* path = Picks.Path;
    // Without a path, or with an index outside its nodes, the point passes through unconstrained.
    if (path == nullptr || index < 0 || index >= path->NodeCount())
        return;
    const TDPointInfo node = path->GetNode(index);
    // Copies, because the branch for anchors turns these points and the path's own handles must
    // stay as they are.
    XY q1 = path->handles.start, q2 = path->handles.end;
    const double px = x, py = y;
    if (node.role == 1 || node.role == 2) {
        // A control point slides along the line of its handles.
        FootOfPerpendicular(MakeTALine(q1.x, q1.y, q2.x, q2.y), x, y, px, py);
    } else if ((node.role == 0 && (node.link1 >= 0 || node.link2 >= 0)) || node.kind == 2) {
        // An anchor with handles slides across them.
        RotatePointRad(q1.x, q1.y, node.x, node.y, M_PI / 2.0);
        RotatePointRad(q2.x, q2.y, node.x, node.y, M_PI / 2.0);
        // Turning both handle ends a quarter turn about the node makes the line through them
        // perpendicular to the handles. For a node at (0, 0) with ends (-1, 0) and (1, 0), the
        // point (3, 2) becomes (0, 2).
        FootOfPerpendicular(MakeTALine(q1.x, q1.y, q2.x, q2.y), x, y, px, py);
    }
}

void TChildForm::DrawNodeDragPreview(double x, double y, int index)
{
    Canvas2d->PreviewMode = true;
    const bool pathSelected = std::any_of(PageData->Selection.begin(), PageData->Selection.end(),
                                          [](TZukei* f) { return dynamic_cast<TDPath*>(f) != nullptr; });
    // The preview takes the offset from the press point, so DragStart must have been set by
    // BeginNodeDrag.
    if (pathSelected && Picks.Path != nullptr)
        Picks.Path->PreviewMoveNode(Canvas2d.get(), x - DragStart[0], y - DragStart[1], index);
    Canvas2d->PreviewMode = false;
}

bool TChildForm::BeginPathNodeDragAt(int sx, int sy, int nodeMode)
{
    if (!FindSelectedPathAt(sx, sy))
        return false;
    double wx = sx, wy = sy;
    Canvas2d->ScreenToWorld(wx, wy);
    // Relies on FindSelectedPathAt having set Picks.Path. The index is kept in Picks because the
    // later moves and the release of PathNodeDrag read it from there.
    Picks.PathNode = Picks.Path->FindNode(wx, wy, PickTolerance(), true);
    BeginNodeDrag(sx, sy, nodeMode);
    return true;
}

// Records the press and draws the whole selection in place; with an empty selection neither the
// drag points nor the tool mode change.
void TChildForm::BeginNodeDrag(int sx, int sy, int nodeMode)
{
    if (PageData->Selection.empty())
        return;
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    DragStart[0] = DragLast[0] = x;
    DragStart[1] = DragLast[1] = y;
    ToolMode = std::uint8_t(nodeMode);
    ShowScreen();
    Canvas2d->PreviewMode = true;
    for (TZukei* f : PageData->Selection)
        f->DrawTransformed(Canvas2d.get(), PageData->Reference.get(), x, y, 0.0, 0.0, 1.0, 1.0, 0.0, false);
    Canvas2d->PreviewMode = false;
    ShowComposedFront();
}

void TChildForm::DragNode(int sx, int sy, int index, Qt::KeyboardModifiers shift)
{
    // The index comes from an earlier search and may name no node, so it is checked against the
    // path before each preview.
    if (Picks.Path == nullptr || index < 0 || index >= Picks.Path->NodeCount())
        return;
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    if (shift & Qt::ShiftModifier)
        ConstrainNodePoint(x, y, index);
    ShowScreen();
    DrawNodeDragPreview(x, y, index);
    DragLast[0] = x;
    DragLast[1] = y;
    ShowComposedFront();
}

// Takes the press point (px, py) and the release point (rx, ry). Shift constrains the release
// point alone, and the node moves by the difference that remains.
void TChildForm::FinishNodeDrag(double px, double py, double rx, double ry, int index,
                                Qt::KeyboardModifiers shift)
{
    TList& sel = PageData->Selection;
    if (!sel.empty()) {
        PushUndo(Sjis(u8"s移動"));
        // The path picked, and the selection the base point moves with.
        const auto changed = [&] {
            // Built anew at each call, so the second call takes the selection and the path as they
            // are after the edit.
            TList figures = sel;
            if (Picks.Path != nullptr)
                figures.push_back(Picks.Path.get());
            return figures;
        };
        NoteChangedFigures(changed());
        if (shift & Qt::ShiftModifier)
            ConstrainNodePoint(rx, ry, index);
        const double dx = rx - px, dy = ry - py;
        const bool pathSelected =
            std::any_of(sel.begin(), sel.end(), [](TZukei* f) { return dynamic_cast<TDPath*>(f) != nullptr; });
        // The node is moved through the pointer Own returns, and only after PushUndo has run.
        if (Picks.Path != nullptr && pathSelected && index >= 0 && index < Picks.Path->NodeCount())
            PageData->Own(Picks.Path.get())->MoveNode(dx, dy, index);
        if (Picks.Path != nullptr)
            PageData->FiguresEdited(TList{Picks.Path.get()});
        NoteChangedFigures(changed());
        MoveBasePoint(*this, dx, dy);
    }
    PageData->Page->modified = 1;
}

// ------------------------------------------------- the select modes' gestures

void PressToDragSelection(TChildForm& form, int sx, int sy, Qt::KeyboardModifiers shift, const TSelectPress& press)
{
    form.BeginSelectDrag(sx, sy, shift, press.asUnit, press.markVertices, press.dragMode);
}

bool PressToResize(TChildForm& form, int sx, int sy, Qt::KeyboardModifiers shift, int resizeMode)
{
    double wx = sx, wy = sy;
    form.Canvas2d->ScreenToWorld(wx, wy);
    TZukei* figure = nullptr;
    const int handle = form.HitResizeHandle(wx, wy, figure);
    // The figure decides, not the handle: a figure of no size gives handle -1 and still starts a
    // resize, in which ResizedBox leaves all boxes unchanged.
    if (figure == nullptr)
        return false;
    form.BeginResize(sx, sy, handle, figure, shift, resizeMode);
    return true;
}

bool PressToDragPathNode(TChildForm& form, int sx, int sy, Qt::KeyboardModifiers, int nodeMode)
{
    return form.BeginPathNodeDragAt(sx, sy, nodeMode);
}

void ShowResizeCursor(TChildForm& form, int sx, int sy) { form.UpdateResizeCursor(sx, sy); }

TToolDrag SelectionDrag(int returnMode, TSelectionMove move)
{
    // Indexed by the integer value of TSelectionMove, so the entries must stay in the order of
    // that enumeration and a new move needs an entry here.
    static constexpr void (TChildForm::*kFinish[])(double, double) = {
        &TChildForm::FinishSelectionDrag, &TChildForm::FinishSelectOneDrag, &TChildForm::FinishGroupDrag,
        &TChildForm::FinishPointAreaDrag};
    const bool vertices = move == TSelectionMove::Vertices;
    TToolDrag drag;
    drag.returnMode = returnMode;
    drag.move = [vertices](TChildForm& form, Qt::KeyboardModifiers, int x, int y) {
        form.DragSelectionTo(x, y, vertices);
    };
    drag.restore = [](TChildForm& form) { form.RestoreSelectionDrag(); };
    // The finishing method is chosen when the drag is built and captured by value. It receives the
    // raw offset from press to release and applies the direction constraint itself.
    drag.finish = [finish = kFinish[int(move)]](TChildForm& form, const XY& press, const XY& release, QPoint,
                                                Qt::KeyboardModifiers) {
        (form.*finish)(release.x - press.x, release.y - press.y);
    };
    drag.clickRedraws = !vertices;
    return drag;
}

TToolDrag ResizeDrag(int returnMode)
{
    TToolDrag resize;
    resize.returnMode = returnMode;
    resize.move = [](TChildForm& form, Qt::KeyboardModifiers shift, int x, int y) { form.DragResize(x, y, shift); };
    resize.restore = [](TChildForm& form) { form.RestoreResizeFrames(); };
    // Passes the release pixel instead of the two points, since FinishResize converts to world
    // coordinates and projects the point itself.
    resize.finish = [](TChildForm& form, const XY&, const XY&, QPoint at, Qt::KeyboardModifiers shift) {
        form.FinishResize(at.x(), at.y(), shift);
    };
    return resize;
}

TToolDrag PathNodeDrag(int returnMode)
{
    TToolDrag node;
    node.returnMode = returnMode;
    node.threshold = 1;
    node.doubleClickInPlace = true;
    // Reads Picks.PathNode when the pointer moves instead of capturing it, so the drag can be set
    // up before a press has chosen the node.
    node.move = [](TChildForm& form, Qt::KeyboardModifiers shift, int x, int y) {
        form.DragNode(x, y, form.Picks.PathNode, shift);
    };
    node.restore = [](TChildForm& form) { form.RestoreNodeDrag(); };
    node.finish = [](TChildForm& form, const XY& press, const XY& release, QPoint, Qt::KeyboardModifiers shift) {
        form.FinishNodeDrag(press.x, press.y, release.x, release.y, form.Picks.PathNode, shift);
    };
    return node;
}
