// Mouse input of a document window: presses, moves and releases on the
// paint box become drags of the selection, the range box, the zoom
// gestures, double clicks, rubber bands and finally the click handed to the
// tool of the current mode.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "figures/dpath.h"
#include "figures/layers.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <QScrollBar>

#include <bitset>
#include <cmath>
#include <initializer_list>

namespace {

// Pixels a press must travel before its release counts as a drag.
constexpr int kDragThreshold = 10;
constexpr int kNodeDragThreshold = 1;
// Pixels from which the boxes show and from which a gesture acts.
constexpr double kRangeBoxShows = 5.0;
constexpr int kRangeSelects = 50;
constexpr double kZoomBoxShows = 75.0;
constexpr double kPreviousViewShows = 50.0;
constexpr int kZoomActs = 75;

constexpr TColor kRangeBoxColor = 0xFFFFFF;
constexpr TColor kZoomBoxColor = 0x008000;  // green (0, 128, 0)

constexpr int kFarAway = -2000000000;

std::bitset<kToolModeCount> ModeSet(std::initializer_list<int> modes, std::initializer_list<int> ranges = {})
{
    std::bitset<kToolModeCount> set;
    for (int m : modes)
        set.set(std::size_t(m));
    for (auto it = ranges.begin(); it != ranges.end(); it += 2)
        for (int m = *it; m <= *(it + 1); ++m)
            set.set(std::size_t(m));
    return set;
}

// The modes whose figure follows the cursor while it is being built.
const std::bitset<kToolModeCount>& RubberBandModes()
{
    static const auto modes = ModeSet(
        {1,   9,   11,  34,  117, 167, 168, 188, 29,  30,  32,  40,  43,  50,  52,  54,  55,  57,  59,
         60,  72,  73,  74,  78,  80,  81,  84,  88,  93,  95,  97,  99,  102, 104, 105, 107, 108, 111,
         113, 115, 118, 121, 123, 124, 125, 127, 131, 132, 136, 140, 141, 143, 144, 145, 147, 149, 151,
         152, 154, 155, 156, 159, 162, 164, 166, 169, 175, 186},
        {44, 48, 178, 183});
    return modes;
}

bool PreviewTakesOwnCopy(int mode)
{
    return mode == 9 || mode == 11 || mode == 34 || mode == 117 || mode == 167 || mode == 168;
}

bool IsDragMode(int mode)
{
    return mode == 5 || mode == 18 || mode == 19 || mode == 20 || mode == 27 || mode == 39;
}

// The select mode a drag mode returns to.
int SelectModeOfDrag(int mode)
{
    switch (mode) {
    case 20:
    case 5: return 2;
    case 27: return 24;
    case 39: return 38;
    default: return 15;
    }
}

}  // namespace

// ---------------------------------------------------------------- press

void TChildForm::SCMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    setFocus();
    PressPoint = QPoint(x, y);
    LeftDown = RightDown = false;
    if (button == Qt::LeftButton) {
        LeftDown = true;
        GestureOrigin = GestureCorner = PressPoint;
        const bool onPathNode = ToolMode == 2 && FindSelectedPathAt(x, y);
        if (onPathNode) {
            double wx = x, wy = y;
            Canvas2d->ScreenToWorld(wx, wy);
            PickedHandle = PickedPath->FindNode(wx, wy, PickTolerance(), true);
            BeginNodeDrag(x, y, PickedHandle, shift);
            return;
        }
        if (shift & Qt::ControlModifier)
            return;
        switch (ToolMode) {
        case 2: BeginSelectionDrag(x, y, shift); break;
        case 15: {
            double wx = x, wy = y;
            Canvas2d->ScreenToWorld(wx, wy);
            TZukei* figure = nullptr;
            const int handle = HitResizeHandle(wx, wy, figure);
            if (figure != nullptr)
                BeginResize(x, y, handle, figure, shift);
            else
                BeginGroupDrag(x, y, shift);
            break;
        }
        case 24: BeginPointAreaDrag(x, y, shift); break;
        case 38: BeginSelectOneDrag(x, y, shift); break;
        default: break;
        }
    } else if (button == Qt::RightButton) {
        RightDown = true;
        GestureOrigin = GestureCorner = PressPoint;
    }
    UpdateResizeCursor(x, y);
}

// ----------------------------------------------------------------- move

void TChildForm::XorFrame(QPoint a, QPoint b, TColor color, int width, bool dotted)
{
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
    if (!painting_)
        SC->update();
}

void TChildForm::XorGestureBox(bool zoom)
{
    XorFrame(GestureOrigin, GestureCorner, zoom ? kZoomBoxColor : kRangeBoxColor, zoom ? 2 : 1, !zoom);
}

void TChildForm::SCMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (!InputEnabled)
        return;
    UpdateResizeCursor(x, y);
    switch (ToolMode) {
    case 19: DragResize(x, y, shift); return;
    case 20: DragNode(x, y, PickedHandle, shift); return;
    case 5:
    case 18:
    case 27:
    case 39: DragSelectionTo(x, y); return;
    default: break;
    }
    const double dx = x - PressPoint.x(), dy = y - PressPoint.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    auto eraseBox = [&] {
        if (GestureBoxShown)
            XorGestureBox(gestureZoomBox_);
        GestureBoxShown = false;
    };
    auto moveBox = [&](bool zoom) {
        if (GestureBoxShown)
            XorGestureBox(gestureZoomBox_);
        GestureCorner = QPoint(x, y);
        gestureZoomBox_ = zoom;
        XorGestureBox(zoom);
        GestureBoxShown = true;
        GestureLength = d;
    };
    if (LeftDown) {
        if (d < kRangeBoxShows) {
            eraseBox();
            SC->setCursor(Qt::ArrowCursor);
            GestureLength = 0.0;
        } else {
            moveBox(false);
        }
        return;
    }
    if (RightDown) {
        if (dx > 0 && d >= kZoomBoxShows && dy > 0) {
            SC->setCursor(Qt::PointingHandCursor);
            moveBox(true);
        } else if (dx > 0 && d >= kZoomBoxShows) {
            eraseBox();
            SC->setCursor(Qt::ArrowCursor);
            GestureLength = d;
        } else if (dx > 0) {
            eraseBox();
        } else if (d >= kPreviousViewShows) {
            SC->setCursor(Qt::PointingHandCursor);
            GestureLength = d;
        }
        return;
    }
    RubberCursor = QPoint(x, y);
    if (RubberBandModes().test(ToolMode) && DrawRubberBand) {
        // Composed on the front buffer over a fresh copy of the picture:
        // the figures are not drawn again. The previews of the move, copy
        // and placement tools take their copy themselves.
        if (!PreviewTakesOwnCopy(ToolMode))
            ShowScreen();
        DrawRubberBand(*this, RubberA, RubberB, RubberCursor);
        if (!painting_)
            SC->update();
    } else if (!RubberBandModes().test(ToolMode)) {
        SC->unsetCursor();
    }
    GestureLength = 0.0;
}

void TChildForm::RestoreOverlay()
{
    if (GestureBoxShown) {
        XorGestureBox(gestureZoomBox_);
    } else if (ToolMode == 19) {
        DrawResizeFrames(DragLast[0], DragLast[1]);
    } else if (ToolMode == 20) {
        ShowScreen();
        DrawNodeDragPreview(DragLast[0], DragLast[1], PickedHandle);
    } else if (ToolMode == 5 || ToolMode == 18 || ToolMode == 27 || ToolMode == 39) {
        double x = DragLast[0], y = DragLast[1];
        Canvas2d->WorldToScreen(x, y);
        DragSelectionTo(int(std::lround(x)), int(std::lround(y)));
    }
}

void TChildForm::RedrawRubberBand()
{
    if (!DrawRubberBand)
        return;
    RubberPenMode = pmNotXor;
    DrawRubberBand(*this, RubberA, RubberB, RubberCursor);
    RubberPenMode = pmCopy;
}

// -------------------------------------------------------------- release

bool TChildForm::EndDragOrCountClick(Qt::KeyboardModifiers shift, int x, int y, int d)
{
    const int mode = ToolMode;
    const int after = SelectModeOfDrag(mode);
    const int threshold = mode == 20 ? kNodeDragThreshold : kDragThreshold;
    if (LeftDown && d > threshold) {
        ReleaseTick = 0;
        FirstClickPending = false;
        double px = PressPoint.x(), py = PressPoint.y(), rx = x, ry = y;
        Canvas2d->ScreenToWorld(px, py);
        Canvas2d->ScreenToWorld(rx, ry);
        switch (mode) {
        case 5: FinishSelectionDrag(rx - px, ry - py); break;
        case 27: FinishPointAreaDrag(rx - px, ry - py); break;
        case 39: FinishSelectOneDrag(rx - px, ry - py); break;
        case 18: FinishGroupDrag(rx - px, ry - py); break;
        case 19: FinishResize(x, y, shift); break;
        case 20: FinishNodeDrag(px, py, rx, ry, PickedHandle, shift); break;
        default: ToolMode = std::uint8_t(after); break;
        }
        RedrawView(true);
        return true;
    }
    const std::uint32_t now = GetTickCount();
    const std::uint32_t doubleClick = std::uint32_t(GetDoubleClickTime());
    if (now - ReleaseTick > doubleClick) {
        ReleaseTick = 0;
        FirstClickPending = false;
        if (mode == 20)
            ReleasePoint = QPoint(kFarAway, kFarAway);
        ToolMode = std::uint8_t(after);
    }
    if (!FirstClickPending && ReleaseTick == 0) {
        ReleaseTick = now;
        FirstClickPending = true;
        if (mode == 20)
            ReleasePoint = QPoint(x, y);
        ToolMode = std::uint8_t(after);
        RedrawView(false);
        return false;
    }
    const bool near = mode != 20 || (std::abs(x - ReleasePoint.x()) < 2 && std::abs(y - ReleasePoint.y()) < 2);
    if (now - ReleaseTick < doubleClick && near) {
        if (host_.actions != nullptr)
            host_.actions->ExecuteAction(TActionId::EditSelectTextAction);
    } else {
        ToolMode = std::uint8_t(after);
        if (mode != 27)
            RedrawView(false);
    }
    ReleaseTick = 0;
    FirstClickPending = false;
    if (mode == 20)
        ReleasePoint = QPoint(kFarAway, kFarAway);
    ToolMode = std::uint8_t(after);
    return false;
}

void TChildForm::FinishGesture(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, int d)
{
    ReleaseTick = 0;
    FirstClickPending = false;
    GestureLength = 0.0;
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
        RedrawView(true);
        ReprojectInputPoints();
        RedrawRubberBand();
    };
    if (button == Qt::LeftButton && d > kRangeSelects && differ) {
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
        Canvas2d->SetWindow(PreviousView[0], PreviousView[1], PreviousView[2], PreviousView[3]);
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
    GestureBoxShown = false;
    const double fdx = x - PressPoint.x(), fdy = y - PressPoint.y();
    const int d = int(std::sqrt(fdx * fdx + fdy * fdy));
    if (IsDragMode(ToolMode)) {
        EndDragOrCountClick(shift, x, y, d);
    } else if (GestureLength > 0.0) {
        FinishGesture(button, shift, x, y, d);
    } else if (LeftDown || RightDown) {
        if (!InputEnabled)
            return;
        ReleaseTick = 0;
        FirstClickPending = false;
        GestureLength = 0.0;
        LeftDown = RightDown = false;
        PageData->Page->modified = 1;
        switch (ToolMode) {
        case 0:
        case 1: RangeSelectMouseUp(button, shift, PressPoint.x(), PressPoint.y()); break;
        case 2:
        case 15:
        case 24:
        case 38: SelectModeMouseUp(button, shift, PressPoint.x(), PressPoint.y()); break;
        default:
            if (const TToolMouseHandler& handler = ToolHandler(ToolMode))
                handler(*this, button, shift, PressPoint.x(), PressPoint.y());
            break;
        }
    } else {
        RedrawView(false);
        NeedsRender = false;
    }
    if (ToolMode == 2 || ToolMode == 15)
        ShowPrompt(Sjis(SelectModePrompt(ToolMode)));
    GestureLength = 0.0;
    LeftDown = RightDown = false;
}

const char* TChildForm::SelectModePrompt(int mode)
{
    switch (mode) {
    case 24:
        return reinterpret_cast<const char*>(
            u8"図形の要素点を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除");
    case 15:
        return reinterpret_cast<const char*>(
            u8"図形をグループ単位で指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除");
    default:
        return reinterpret_cast<const char*>(
            u8"図形を指定してください。<LD>範囲指定 <L>図形指定 Shift+<L>追加指定・解除");
    }
}
