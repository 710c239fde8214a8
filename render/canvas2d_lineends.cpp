// Line-end marks of lines and arcs on the screen canvas, and the arrowhead of
// the overlay's arrow line.

#include "render/canvas2d.h"

#include "platform/surface.h"
#include "render/lineendglyphs.h"

#include <QPoint>

// Draws the marks at the ends of lines and arcs on Bitmap, and an arrowhead on OverlayCanvas. In
// both cases MakeLineEndShape turns a style and direction into a tip and world points, which
// PixelOf rounds to pixels. The line and arc entries share DrawEndMark and differ only in the
// shaft, the extra stroke to the tip that kinds 1 to 4 get on lines. The overlay path takes its
// pen and brush from separate setters, so neither canvas disturbs the other's state.
void TDCanvas2d::DrawLineEndMark(int kind, const LineEndStyle& end, double directionDeg)
{
    DrawEndMark(kind, end, directionDeg, true);
}

void TDCanvas2d::DrawArcEndMark(int kind, const LineEndStyle& end, double directionDeg)
{
    DrawEndMark(kind, end, directionDeg, false);
}

void TDCanvas2d::DrawEndMark(int kind, const LineEndStyle& end, double directionDeg, bool withShaft)
{
    if (!Bitmap)
        return;
    const LineEndShape shape = MakeLineEndShape(kind, end, directionDeg, false);
    if (shape.kind == 0)
        return;
    // The caller chose colours and width; the mark chooses mode and styles
    // and leaves them so.
    SetPenMode(pmCopy);
    Bitmap->SetPenStyle(PenStyle::Solid);
    // Kinds 5 and 6 take the same call below, as do 8 and 9, so this brush choice decides whether
    // the figure is filled.
    const bool outlineOnly = shape.kind == 5 || shape.kind == 7 || shape.kind == 9;
    SetBrushStyle(outlineOnly ? 0 : 1);

    DrawingSurface& s = *Bitmap;
    const QPoint tip = PixelOf(shape.tip.x, shape.tip.y);
    QPoint q[4];
    // q holds four points, so shape.count must not exceed 4.
    for (int i = 0; i < shape.count; ++i)
        q[i] = PixelOf(shape.points[i].x, shape.points[i].y);
    switch (shape.kind) {
    case 1:
    case 2:
        for (int i = 0; i < 2; ++i) {
            s.MoveTo(q[i].x(), q[i].y());
            s.LineTo(tip.x(), tip.y());
        }
        // For kinds 1 to 4, q[0] and q[1] are the barb ends and q[2] is the start of the shaft.
        if (withShaft) {
            s.MoveTo(q[2].x(), q[2].y());
            s.LineTo(tip.x(), tip.y());
        }
        break;
    case 3:
    case 4: {
        const QPoint head[3] = {tip, q[0], q[1]};
        s.Polygon(head);
        if (withShaft) {
            s.MoveTo(q[2].x(), q[2].y());
            s.LineTo(tip.x(), tip.y());
        }
        break;
    }
    case 5:
    case 6:
        s.Ellipse(q[0].x(), q[0].y(), q[1].x(), q[1].y());
        break;
    case 7:
        s.Ellipse(q[0].x(), q[0].y(), q[1].x(), q[1].y());
        s.Ellipse(q[2].x(), q[2].y(), q[3].x(), q[3].y());
        break;
    case 8:
    case 9:
        s.Polygon(std::span<const QPoint>(q, 4));
        break;
    case 10:
        s.Polygon(std::span<const QPoint>(q, 3));
        break;
    case 11:
        // Two crossing strokes: the points go round the mark, so 0-2 and 1-3 are its diagonals.
        s.MoveTo(q[0].x(), q[0].y());
        s.LineTo(q[2].x(), q[2].y());
        s.MoveTo(q[1].x(), q[1].y());
        s.LineTo(q[3].x(), q[3].y());
        break;
    default:
        break;
    }
}

void TDCanvas2d::DrawOverlayArrowHead(const LineEndStyle& end, double directionDeg)
{
    if (OverlayCanvas == nullptr)
        return;
    // The kind is fixed at 1 here, whatever end.Kind holds.
    const LineEndShape shape = MakeLineEndShape(1, end, directionDeg, false);
    SetOverlayPenMode(pmCopy);
    SetOverlayPenStyle(0);    // solid
    SetOverlayBrushStyle(0);  // solid
    const QPoint tip = PixelOf(shape.tip.x, shape.tip.y);
    for (int i = 0; i < 3; ++i) {
        const QPoint from = PixelOf(shape.points[i].x, shape.points[i].y);
        OverlayCanvas->MoveTo(from.x(), from.y());
        OverlayCanvas->LineTo(tip.x(), tip.y());
    }
}
