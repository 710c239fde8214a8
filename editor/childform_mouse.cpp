// Mouse input of a document window: presses, moves and releases on the
// paint box become drags of the selection, the range box, the zoom
// gestures, double clicks, rubber bands and finally the world point handed
// to the tool of the current mode. What each mode does is its row's
// business (editor/tooltable.h).

#include "editor/childform.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "editor/tooltable.h"
#include "figures/layers.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <QScrollBar>

#include <cmath>

namespace {

// Pixels from which the boxes show and from which a gesture acts.
constexpr double kRangeBoxShows = 5.0;
// The box shows from 5 pixels but selects only when the whole-pixel distance is over 50. A left
// drag released in between selects nothing and is no tool click either.
constexpr int kRangeSelects = 50;
constexpr double kZoomBoxShows = 75.0;
constexpr double kPreviousViewShows = 50.0;
constexpr int kZoomActs = 75;

constexpr TColor kRangeBoxColor = 0xFFFFFF;
constexpr TColor kZoomBoxColor = 0x008000;  // green (0, 128, 0)

// Stands in ReleasePoint for no click at all. It is far from every real pixel, yet near enough to
// zero that x - ReleasePoint.x() still fits an int.
constexpr int kFarAway = -2000000000;

}  // namespace

// ---------------------------------------------------------------- press

void TChildForm::SCMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    setFocus();
    PressPoint = QPoint(x, y);
    // The newest press wins: a second button going down in the middle of a gesture drops the first
    // one's.
    LeftDown = RightDown = false;
    if (button == Qt::LeftButton) {
        LeftDown = true;
        GestureOrigin = GestureCorner = PressPoint;
        // The select modes start their drags; Ctrl starts none, and then
        // leaves the cursor as it is.
        if (const TToolPress& press = ToolRow(ToolMode).press) {
            // True means the handler has dealt with the press, cursor included. On false the
            // cursor is still chosen below, by the row of whatever mode the handler left.
            if (press(*this, shift, x, y))
                return;
        } else if (shift & Qt::ControlModifier) {
            return;
        }
    } else if (button == Qt::RightButton) {
        RightDown = true;
        GestureOrigin = GestureCorner = PressPoint;
    }
    UpdateToolCursor(x, y);
}

void TChildForm::UpdateToolCursor(int x, int y)
{
    if (const TToolPixelHook& hover = ToolRow(ToolMode).hover)
        hover(*this, Qt::NoModifier, x, y);
    else
        SC->unsetCursor();
}

// ----------------------------------------------------------------- move

void TChildForm::XorFrame(QPoint a, QPoint b, TColor color, int width, bool dotted)
{
    // XOR makes the frame its own eraser: the same corners, colour, width and style drawn a second
    // time bring the old pixels back. The surface's own pen, brush and modes are kept here and put
    // back at the end, since other drawing shares them.
    DrawingSurface& s = *screen_;
    const SurfacePen pen = s.Pen();
    const SurfaceBrush brush = s.Brush();
    const RasterMode mode = s.GetRasterMode();
    const BackgroundMode background = s.GetBackgroundMode();
    s.SetPen(SurfacePen{color, width, dotted ? PenStyle::Dot : PenStyle::Solid, {}});
    // A clear brush leaves the gaps of the dotted pen alone.
    s.SetBrushStyle(BrushStyle::Clear);
    s.SetBackgroundMode(BackgroundMode::Transparent);
    s.SetRasterMode(RasterMode::Xor);
    s.Rectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    s.SetPen(pen);
    s.SetBrush(brush);
    s.SetRasterMode(mode);
    s.SetBackgroundMode(background);
    ShowComposedFront();
}

void TChildForm::XorGestureBox(bool zoom)
{
    // Draws or erases, depending on whether the box is there already. Origin, corner and kind must
    // be the same in both calls, or a trace of the old box stays.
    XorFrame(GestureOrigin, GestureCorner, zoom ? kZoomBoxColor : kRangeBoxColor, zoom ? 2 : 1, !zoom);
}

void TChildForm::SCMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (!InputEnabled)
        return;
    UpdateToolCursor(x, y);
    const TToolRow& row = ToolRow(ToolMode);
    // A mode with a drag of its own gets the move whole; the range and zoom boxes below are for
    // the other modes.
    if (row.drag) {
        if (row.drag->move)
            row.drag->move(*this, shift, x, y);
        return;
    }
    const double dx = x - PressPoint.x(), dy = y - PressPoint.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    auto eraseBox = [&] {
        // Erased in the kind it was drawn in, which may not be the kind the mouse now asks for.
        if (GestureBoxShown)
            XorGestureBox(gestureZoomBox_);
        GestureBoxShown = false;
    };
    auto moveBox = [&](bool zoom) {
        // The old box has to go before GestureCorner changes, as its corner is known only from
        // there.
        if (GestureBoxShown)
            XorGestureBox(gestureZoomBox_);
        GestureCorner = QPoint(x, y);
        gestureZoomBox_ = zoom;
        XorGestureBox(zoom);
        GestureBoxShown = true;
        // A length above zero is what makes SCMouseUp end a gesture instead of handing a click to
        // the tool.
        GestureLength = d;
    };
    if (LeftDown) {
        if (d < kRangeBoxShows) {
            eraseBox();
            SC->setCursor(Qt::ArrowCursor);
            // Back within 5 pixels of the press, the drag counts as a click again.
            GestureLength = 0.0;
        } else {
            moveBox(false);
        }
        return;
    }
    if (RightDown) {
        // Right drags go by direction: right and down (dx 80, dy 40) frames a zoom box, right and
        // level or up (dx 80, dy -10) fits the sheet with no box, left goes back to the previous
        // view.
        if (dx > 0 && d >= kZoomBoxShows && dy > 0) {
            SC->setCursor(Qt::PointingHandCursor);
            moveBox(true);
        } else if (dx > 0 && d >= kZoomBoxShows) {
            eraseBox();
            SC->setCursor(Qt::ArrowCursor);
            GestureLength = d;
        } else if (dx > 0) {
            // GestureLength keeps its value here, so a zoom box pulled back short ends in
            // FinishGesture, which then only redraws, and the tool gets no click.
            eraseBox();
        } else if (d >= kPreviousViewShows) {
            SC->setCursor(Qt::PointingHandCursor);
            GestureLength = d;
        }
        return;
    }
    RubberCursor = QPoint(x, y);
    if (row.rubber != TRubberKind::None && row.bandFollowsCursor) {
        // Composed on the front buffer over a fresh copy of the picture:
        // the figures are not drawn again. The previews of the move, copy
        // and placement tools take their copy themselves.
        if (!RubberKindComposesItsPicture(row.rubber))
            ShowScreen();
        DrawToolRubberBand(RubberCursor);
        ShowComposedFront();
    } else {
        SC->unsetCursor();
    }
    GestureLength = 0.0;
}

void TChildForm::RestoreOverlay()
{
    // One XOR draws the box, so the picture must not hold it at this point; over a box still
    // there, this would erase it.
    if (GestureBoxShown) {
        XorGestureBox(gestureZoomBox_);
        return;
    }
    const std::optional<TToolDrag>& drag = ToolRow(ToolMode).drag;
    if (drag && drag->restore)
        drag->restore(*this);
}

void TChildForm::RestoreSelectionDrag()
{
    // DragLast is in world units and DragSelectionTo takes pixels. Rounding keeps a 99.9999 at
    // pixel 100, where a plain cast would give 99.
    double x = DragLast[0], y = DragLast[1];
    Canvas2d->WorldToScreen(x, y);
    DragSelectionTo(int(std::lround(x)), int(std::lround(y)));
}

void TChildForm::RestoreNodeDrag()
{
    ShowScreen();
    DrawNodeDragPreview(DragLast[0], DragLast[1], Picks.PathNode);
}

void TChildForm::RestoreResizeFrames() { DrawResizeFrames(DragLast[0], DragLast[1]); }

void TChildForm::RedrawRubberBand()
{
    // The mode is set for this one call and left at pmCopy, whatever it was before.
    RubberPenMode = pmNotXor;
    DrawToolRubberBand(RubberCursor);
    RubberPenMode = pmCopy;
}

// -------------------------------------------------------------- release

bool TChildForm::EndDragOrCountClick(Qt::KeyboardModifiers shift, int x, int y, int d)
{
    // The current row must have a drag, which SCMouseUp checks. The reference stays on that row
    // while ToolMode changes below, so clickRedraws is still the ended drag's.
    const TToolDrag& drag = *ToolRow(ToolMode).drag;
    const int after = drag.returnMode;
    const bool inPlace = drag.doubleClickInPlace;
    if (LeftDown && d > drag.threshold) {
        ReleaseTick = 0;
        FirstClickPending = false;
        double px = PressPoint.x(), py = PressPoint.y(), rx = x, ry = y;
        Canvas2d->ScreenToWorld(px, py);
        Canvas2d->ScreenToWorld(rx, ry);
        // The finishes name what they change: only that is drawn anew.
        if (drag.finish)
            drag.finish(*this, XY{px, py}, XY{rx, ry}, QPoint(x, y), shift);
        // Set after the finish, which thus runs in the drag's own mode.
        ToolMode = std::uint8_t(after);
        RedrawChanged();
        return true;
    }
    const std::uint32_t now = GetTickCount();
    const std::uint32_t doubleClick = std::uint32_t(GetDoubleClickTime());
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFFB to 5 is 10 ms. A
    // click too late for a double click clears the count here and becomes a first click just
    // below.
    if (now - ReleaseTick > doubleClick) {
        ReleaseTick = 0;
        FirstClickPending = false;
        if (inPlace)
            ReleasePoint = QPoint(kFarAway, kFarAway);
        ToolMode = std::uint8_t(after);
    }
    if (!FirstClickPending && ReleaseTick == 0) {
        ReleaseTick = now;
        FirstClickPending = true;
        if (inPlace)
            ReleasePoint = QPoint(x, y);
        ToolMode = std::uint8_t(after);
        RedrawView(false);
        return false;
    }
    // In place means under 2 pixels on each axis: after (100, 100), a release at (101, 99) pairs
    // with it and one at (102, 100) does not.
    const bool near = !inPlace || (std::abs(x - ReleasePoint.x()) < 2 && std::abs(y - ReleasePoint.y()) < 2);
    if (now - ReleaseTick < doubleClick && near) {
        // The second press drew as any press does (the resize frames on a
        // handle): it goes as after any other click, before the editor
        // opens over the drawing, and the editor runs in the select mode.
        ToolMode = std::uint8_t(after);
        if (drag.clickRedraws)
            RedrawView(false);
        if (host_.actions != nullptr)
            host_.actions->ExecuteAction(TActionId::EditSelectTextAction);
    } else {
        // A second click in time but elsewhere opens nothing and is not kept as a first click: the
        // count starts afresh with the next one.
        ToolMode = std::uint8_t(after);
        if (drag.clickRedraws)
            RedrawView(false);
    }
    ReleaseTick = 0;
    FirstClickPending = false;
    if (inPlace)
        ReleasePoint = QPoint(kFarAway, kFarAway);
    ToolMode = std::uint8_t(after);
    return false;
}

void TChildForm::FinishGesture(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, int d)
{
    ReleaseTick = 0;
    FirstClickPending = false;
    GestureLength = 0.0;
    // A copy, taken before the view moves: keepPrevious runs after the change in two branches and
    // must still store the old window.
    const TDCanvas2d::RectD w = Canvas2d->Window;
    double px = PressPoint.x(), py = PressPoint.y(), rx = x, ry = y;
    Canvas2d->ScreenToWorld(px, py);
    Canvas2d->ScreenToWorld(rx, ry);
    const int dx = x - PressPoint.x(), dy = y - PressPoint.y();
    const bool differ = px != rx && py != ry;
    auto keepPrevious = [&] {
        PreviousView[0] = w.left;
        PreviousView[1] = w.top;
        PreviousView[2] = w.right;
        PreviousView[3] = w.bottom;
    };
    auto viewChanged = [&] {
        // The picture comes first, as the rubber band is drawn over it.
        RedrawView(true);
        ReprojectInputPoints();
        RedrawRubberBand();
    };
    if (button == Qt::LeftButton && d > kRangeSelects && differ) {
        // The box replaces the selection. Its corners are sorted for SelectInBox, so px >= rx
        // carries the direction: dragged from world x 80 to 20, it passes 20 to 80 and true.
        PageData->DeselectAll();
        SelectInBox(ToolMode, std::min(px, rx), std::min(py, ry), std::max(px, rx), std::max(py, ry), shift,
                    px >= rx);
        RedrawView(false);
        ReprojectInputPoints();
    } else if (button == Qt::RightButton && d > kZoomActs && dx > 0 && dy > 0 && px != rx && py != ry) {
        keepPrevious();
        FrameBox(px, py, rx, ry, WindowAspect(), 1.0);
        viewChanged();
    } else if (button == Qt::RightButton && d > kZoomActs && dx > 0 && (px != rx || py != ry)) {
        FitViewToSheet();
        viewChanged();
        keepPrevious();
    } else if (button == Qt::RightButton && d > kZoomActs && dx < 0 && (px != rx || py != ry)) {
        // PreviousView is read here and overwritten only afterwards, so the two views swap and a
        // second drag to the left returns to the first.
        SetViewWindow(PreviousView[0], PreviousView[1], PreviousView[2], PreviousView[3]);
        viewChanged();
        keepPrevious();
    } else {
        RedrawView(false);
        NeedsRender = false;
    }
    SC->unsetCursor();
}

void TChildForm::SCMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!SC->rect().contains(x, y))
        return;
    // The flag alone is dropped, with no XOR to erase: each way out of FinishGesture redraws the
    // picture. Left set, it would let RestoreOverlay draw the box again.
    GestureBoxShown = false;
    const double fdx = x - PressPoint.x(), fdy = y - PressPoint.y();
    // Cut to whole pixels before the thresholds are tested: 40 by 31 is 50.6, counts as 50 and
    // selects nothing, while 41 by 31 counts as 51 and does.
    const int d = int(std::sqrt(fdx * fdx + fdy * fdy));
    if (ToolRow(ToolMode).drag) {
        EndDragOrCountClick(shift, x, y, d);
    } else if (GestureLength > 0.0) {
        FinishGesture(button, shift, x, y, d);
    } else if (LeftDown || RightDown || (button == Qt::MiddleButton && ToolRow(ToolMode).middleButton)) {
        if (!InputEnabled)
            return;
        ReleaseTick = 0;
        FirstClickPending = false;
        GestureLength = 0.0;
        // Cleared before the tool runs, so that a mouse move arriving during its work is not taken
        // for a drag.
        LeftDown = RightDown = false;
        // A click that no handler takes changes nothing.
        const TToolRow& row = ToolRow(ToolMode);
        if (row.click && !row.marksItself)
            PageData->Page->modified = 1;
        // The tools see the point where the button went down, in world
        // units; its pixel stays with it for hints and searches.
        double wx = PressPoint.x(), wy = PressPoint.y();
        Canvas2d->ScreenToWorld(wx, wy);
        HandToolPoint(TToolPoint{XY{wx, wy}, button, shift, PressPoint});
    } else {
        RedrawView(false);
        NeedsRender = false;
    }
    // The row is looked up anew, because the release may have changed ToolMode: the prompt is that
    // of the mode now in force.
    const std::optional<TToolSelect>& select = ToolRow(ToolMode).select;
    if (select && select->promptAfterEveryRelease)
        ShowPrompt(Sjis(select->prompt));
    GestureLength = 0.0;
    LeftDown = RightDown = false;
}
