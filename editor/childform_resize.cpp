// Resizing the selection by the handles of the selected figures' boxes in
// select groups: every selected figure changes by the grabbed figure's
// factor, each about its own opposite handle.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "editor/toolmode.h"
#include "figures/layers.h"
#include "geometry/measures.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <cmath>

namespace {

// Turns a drag on one of a box's eight handles into a scaling of the selection. The hit test
// yields a handle number and its figure; BeginResize keeps both in the form along with the press
// point, and the later steps read them there, so it has to run first. While the pointer moves only
// frames are drawn: those at DragLast are drawn a second time to take them off, then the new ones.
// The release gets its boxes from the same ResizedBox as the frames, turns them into scale factors
// and transforms the figures.
struct Box {
    double x1, y1, x2, y2;
};

Box BoxOf(const TZukei& f)
{
    return {f.left, f.top, f.left + f.width, f.top + f.height};
}

// Row 0 lies at the smallest y, column 0 at the smallest x.
int RowOf(int handle) { return handle / 3; }
int ColumnOf(int handle) { return handle % 3; }

bool ValidHandle(int handle)
{
    return handle >= 0 && handle <= 8 && handle != 4;
}

// The handles run row by row over the figure's box, 4 being its centre.
Qt::CursorShape HandleCursor(int handle)
{
    // Handle 0, at the smallest x and y, gets the rising diagonal, which fits a view whose y grows
    // upward.
    static constexpr Qt::CursorShape kCursors[9] = {
        Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor,  //
        Qt::SizeHorCursor,   Qt::SizeHorCursor, Qt::SizeHorCursor,    //
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
    };
    return handle >= 0 && handle < 9 ? kCursors[handle] : Qt::SizeHorCursor;
}

}  // namespace

// Returns the handle number with its figure, the first in selection order that is hit. The figure
// is null on a miss, while -1 with a figure set means a handle that cannot resize that figure.
int TChildForm::HitResizeHandle(double x, double y, TZukei*& figure) const
{
    const double h = PickTolerance();  // half a handle
    figure = nullptr;
    for (TZukei* f : PageData->Selection) {
        double left = f->left, top = f->top, w = f->width, ht = f->height;
        // A box without extent is widened to two handles about its position, so that its handles
        // lie apart enough to be hit.
        const bool thinX = !(w > 0.0), thinY = !(ht > 0.0);
        if (thinX) {
            w = 2.0 * h;
            left -= h;
        }
        if (thinY) {
            ht = 2.0 * h;
            top -= h;
        }
        if (!(left - h <= x && x < left + w + h && top - h <= y && y < top + ht + h))
            continue;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                if (row == 1 && column == 1)
                    continue;
                const double hx = left + column * w / 2.0, hy = top + row * ht / 2.0;
                if (!(hx - h <= x && x < hx + h && hy - h <= y && y < hy + h))
                    continue;
                int code = 3 * row + column;
                // A box without width cannot be scaled in x: its side handles give -1 and its
                // corners act as the middle handle of their row, so 8 becomes 7. If the height is
                // missing too, the next step turns that 7 into -1.
                if (thinX)
                    code = code == 3 || code == 5 ? -1 : code == 6 || code == 8 ? 7 : code == 0 || code == 2 ? 1 : code;
                if (thinY)
                    code = code == 1 || code == 7 ? -1 : code == 0 || code == 6 ? 3 : code == 2 || code == 8 ? 5 : code;
                figure = f;
                return code;
            }
    }
    return -1;
}

void TChildForm::UpdateResizeCursor(int sx, int sy)
{
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    TZukei* figure = nullptr;
    const int handle = HitResizeHandle(x, y, figure);
    if (figure == nullptr)
        SC->unsetCursor();
    else if (handle >= 0)
        SC->setCursor(HandleCursor(handle));
}

// The arrays run opposite to the handle numbering, so handle 0 yields (x2, y2) and handle 1 the
// middle of the y2 side. An invalid handle yields the centre.
XY TChildForm::ResizeAnchorPoint(int handle, const TZukei& figure) const
{
    const Box b = BoxOf(figure);
    const double xs[3] = {b.x2, (b.x1 + b.x2) / 2.0, b.x1};
    const double ys[3] = {b.y2, (b.y1 + b.y2) / 2.0, b.y1};
    if (!ValidHandle(handle))
        return XY{xs[1], ys[1]};
    return XY{xs[ColumnOf(handle)], ys[RowOf(handle)]};
}

TALine TChildForm::ResizeHandleLine(int handle, const TZukei& figure) const
{
    const Box b = BoxOf(figure);
    const XY anchor = ResizeAnchorPoint(handle, figure);
    // The clamp keeps a handle of -1 from giving column -1, since % keeps the sign in C++.
    const double hx = b.x1 + ColumnOf(std::max(handle, 0)) * (b.x2 - b.x1) / 2.0;
    const double hy = b.y1 + RowOf(std::max(handle, 0)) * (b.y2 - b.y1) / 2.0;
    if (!ValidHandle(handle))
        return MakeTALine(anchor.x, anchor.y, anchor.x, anchor.y);
    return MakeTALine(anchor.x, anchor.y, hx, hy);
}

// Reads ResizeHandle, so that must be set before. With a reference from 0 to 10 in x, a right-hand
// handle dragged to 15 takes a figure from 20 to 24 to 20 + 15 * 4 / 10 = 26, the same factor of
// 1.5. A middle row or column leaves its axis alone; HitResizeHandle gives a box without width no
// other column, which keeps rw from being a zero divisor.
TABox TChildForm::ResizedBox(double x, double y, const TZukei& reference, const TZukei& figure) const
{
    const Box r = BoxOf(reference);
    Box f = BoxOf(figure);
    const double rw = r.x2 - r.x1, rh = r.y2 - r.y1, fw = f.x2 - f.x1, fh = f.y2 - f.y1;
    if (ValidHandle(ResizeHandle)) {
        const int column = ColumnOf(ResizeHandle), row = RowOf(ResizeHandle);
        if (column == 0)
            f.x1 = f.x2 + (x - r.x2) * fw / rw;
        else if (column == 2)
            f.x2 = f.x1 + (x - r.x1) * fw / rw;
        if (row == 0)
            f.y1 = f.y2 + (y - r.y2) * fh / rh;
        else if (row == 2)
            f.y2 = f.y1 + (y - r.y1) * fh / rh;
    }
    return MakeTABox(f.x1, f.y1, f.x2, f.y2);
}

// Puts the point on the line from anchor to handle, which keeps a corner drag in proportion: for a
// box from (0, 0) to (10, 10) and handle 8, (12, 8) becomes (10, 10).
void TChildForm::ProjectResizePoint(double& x, double& y) const
{
    if (Picks.ResizeFigure == nullptr)
        return;
    const double px = x, py = y;
    FootOfPerpendicular(ResizeHandleLine(ResizeHandle, *Picks.ResizeFigure), x, y, px, py);
}

void TChildForm::DrawResizeFrames(double x, double y)
{
    if (Picks.ResizeFigure == nullptr)
        return;
    for (TZukei* f : PageData->Selection) {
        const TABox b = ResizedBox(x, y, *Picks.ResizeFigure, *f);
        double ax = b.x1, ay = b.y1, bx = b.x2, by = b.y2;
        Canvas2d->WorldToScreen(ax, ay);
        Canvas2d->WorldToScreen(bx, by);
        XorFrame(QPoint(int(ax), int(ay)), QPoint(int(bx), int(by)), clWhite, 1, true);
    }
}

void TChildForm::BeginResize(int sx, int sy, int handle, TZukei* figure, Qt::KeyboardModifiers, int resizeMode)
{
    if (PageData->Selection.empty())
        return;
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    // The handle and the figure must be stored before the first frames are drawn, because
    // ResizedBox and DrawResizeFrames read them.
    ResizeHandle = handle;
    Picks.ResizeFigure = figure;
    DragStart[0] = DragLast[0] = x;
    DragStart[1] = DragLast[1] = y;
    DrawResizeFrames(x, y);
    ToolMode = std::uint8_t(resizeMode);
}

void TChildForm::DragResize(int sx, int sy, Qt::KeyboardModifiers shift)
{
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    if (shift & Qt::ShiftModifier)
        ProjectResizePoint(x, y);
    DrawResizeFrames(DragLast[0], DragLast[1]);
    // The point is stored as projected, since the next call must draw exactly these frames again
    // to remove them.
    DragLast[0] = x;
    DragLast[1] = y;
    DrawResizeFrames(x, y);
}

void TChildForm::FinishResize(int sx, int sy, Qt::KeyboardModifiers shift)
{
    double x = sx, y = sy;
    Canvas2d->ScreenToWorld(x, y);
    DrawResizeFrames(DragLast[0], DragLast[1]);
    if (shift & Qt::ShiftModifier)
        ProjectResizePoint(x, y);
    TList& sel = PageData->Selection;
    if (!sel.empty() && Picks.ResizeFigure != nullptr) {
        PushUndo(Sjis(u8"gリサイズ"));
        NoteChangedFigures(sel);
        const TList resized = PageData->SelectionToEdit();
        // The boxes are all computed from the grabbed figure as it was.
        std::vector<TABox> boxes;
        for (TZukei* f : resized)
            boxes.push_back(ResizedBox(x, y, *Picks.ResizeFigure, *f));
        // The anchors are taken before any figure changes, in the order of the boxes, so that
        // index i means the same figure in all three lists.
        std::vector<XY> anchors;
        for (TZukei* f : resized)
            anchors.push_back(ResizeAnchorPoint(ResizeHandle, *f));
        PageData->Own(resized);
        double bx = 0.0, by = 0.0;
        for (std::size_t i = 0; i < resized.size(); ++i) {
            TZukei* f = resized[i];
            const TABox& b = boxes[i];
            const double fw = f->width, fh = f->height;
            // A figure of next to no width keeps the factor 1.0 instead of being divided by it;
            // width 10 going to 15 gives 1.5.
            double sx1 = fw > 1e-6 ? (b.x2 - b.x1) / fw : 1.0;
            double sy1 = fh > 1e-6 ? (b.y2 - b.y1) / fh : 1.0;
            // Written as a negated comparison so that NaN, like a zero or negative factor, also
            // falls back to 1.0.
            if (!(sx1 > 1e-6))
                sx1 = 1.0;
            if (!(sy1 > 1e-6))
                sy1 = 1.0;
            f->SelectAllVertices(true);
            f->Transform(anchors[i].x, anchors[i].y, 0.0, 0.0, sx1, sy1, 0.0, 0, PageData->Reference.get());
            const double cx = (b.x1 + b.x2) / 2.0, cy = (b.y1 + b.y2) / 2.0;
            // The first centre is taken as it is and each later one is averaged with the point so
            // far: centres at 0, 10 and 20 give 5, then 12.5.
            bx = i == 0 ? cx : (bx + cx) / 2.0;
            by = i == 0 ? cy : (by + cy) / 2.0;
        }
        PageData->FiguresEdited(sel);
        NoteChangedFigures(sel);
        SetBasePointTo(bx, by);
    }
    PageData->Page->modified = 1;
}
