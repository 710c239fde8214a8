/*
 * Works out the points of a line-end mark from its kind, the end record and the line's direction,
 * then paints them on a surface. MakeLineEndShape computes in doubles and touches no surface;
 * DrawLineEdgeGlyph asks it for the glyph form, truncates the points to pixels and picks brush and
 * drawing calls by kind. Both switches rely on the same meaning for each point slot, so reordering
 * points in one means changing the other too.
 */
#include "render/lineendglyphs.h"

#include "geometry/measures.h"
#include "platform/numtext.h"
#include "platform/surface.h"

#include <QPoint>
#include <cmath>

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

// P + R(turn)(radius cos(angle), radius sin(angle)), angles in degrees.
LineEndPoint Polar(const LineEndPoint& p, double radius, double angleDeg, double turnDeg)
{
    double x = radius * std::cos(angleDeg * kDegree);
    double y = radius * std::sin(angleDeg * kDegree);
    RotatePointDeg(x, y, 0.0, 0.0, turnDeg);
    return {p.x + x, p.y + y};
}

// P + R(turn)(x, y).
LineEndPoint Turned(const LineEndPoint& p, double x, double y, double turnDeg)
{
    RotatePointDeg(x, y, 0.0, 0.0, turnDeg);
    return {p.x + x, p.y + y};
}

QPoint Truncated(const LineEndPoint& p)
{
    return {TruncToInt(p.x), TruncToInt(p.y)};
}

// Truncated, then 2 pixels further (saturating).
int TruncatedPlusTwo(double v)
{
    // The fraction is dropped before the 2 is added, which matters for negative values: -0.5
    // becomes 0 and then 2, while truncating -0.5 + 2 = 1.5 would give 1.
    return TruncToInt(std::trunc(v) + 2.0);
}

}  // namespace

LineEndShape MakeLineEndShape(int kind, const LineEndStyle& end, double directionDeg, bool glyphForm)
{
    LineEndShape shape;
    // The shape goes back with kind still 0, which is what DrawLineEdgeGlyph tests before it
    // touches the surface.
    if (kind < 1 || kind > 11)
        return shape;
    shape.kind = kind;
    shape.tip = {end.X, end.Y};
    const LineEndPoint& p = shape.tip;
    const double a = end.Angle;
    const double s = end.Size;
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4: {
        const double d = (kind == 2 || kind == 4) ? directionDeg + 180.0 : directionDeg;
        // With Size 10 and Angle 30 the barbs lie at (8.66, 5) and (8.66, -5) and the shaft's end
        // at (20, 0), all relative to the tip and before the turn by d.
        const double along = s * std::cos(a * kDegree);
        const double across = s * std::sin(a * kDegree);
        shape.points[0] = Turned(p, along, across, d);
        shape.points[1] = Turned(p, along, -across, d);
        shape.points[2] = Turned(p, 2.0 * s, 0.0, d);
        shape.count = 3;
        break;
    }
    case 5:
    case 6:
    case 7: {
        // The box corners do not turn with the line.
        const double h = s / 2.0;
        // The radius h runs along the box's diagonal: Size 10 with Angle 0 puts the corners at
        // (3.54, 3.54) and (-3.54, -3.54) from the centre. The inner box of kind 7 uses half that
        // radius.
        shape.points[0] = Polar(p, h, a + 45.0, 0.0);
        shape.points[1] = Polar(p, h, a + 225.0, 0.0);
        shape.count = 2;
        if (kind == 7) {
            shape.points[2] = Polar(p, s / 4.0, a + 45.0, 0.0);
            shape.points[3] = Polar(p, s / 4.0, a + 225.0, 0.0);
            shape.count = 4;
        }
        break;
    }
    case 8:
    case 9:
    case 11: {
        // Size 10 gives a radius of 3.55 and so sides of about 5. The corners go round in steps of
        // 90 degrees, so slots 0 and 2, and 1 and 3, are opposite each other; the cross of kind 11
        // depends on that order.
        const double q = s * 0.71 / 2.0;
        for (int k = 0; k < 4; ++k)
            shape.points[k] = Polar(p, q, a + 45.0 + k * 90.0, directionDeg);
        shape.count = 4;
        break;
    }
    case 10: {
        const double h = glyphForm ? s * 0.71 / 2.0 : s / 2.0;
        const double d = glyphForm ? directionDeg + 180.0 : directionDeg;
        shape.points[0] = Polar(p, h, a + 90.0, d);
        shape.points[1] = Polar(p, h, a + 210.0, d);
        shape.points[2] = Polar(p, h, a + 330.0, d);
        shape.count = 3;
        break;
    }
    default:
        break;
    }
    return shape;
}

void DrawLineEdgeGlyph(DrawingSurface* canvas, int kind, const LineEndStyle& end, double directionDeg)
{
    if (canvas == nullptr)
        return;
    const LineEndShape shape = MakeLineEndShape(kind, end, directionDeg, true);
    if (shape.kind == 0)
        return;
    // These settings are not put back afterwards, so the surface keeps this mode, pen style and
    // brush.
    canvas->SetRasterMode(RasterMode::Copy);
    canvas->SetPenStyle(PenStyle::Solid);
    switch (shape.kind) {
    case 3: case 4: case 6: case 8: case 10:
        canvas->SetBrush(SurfaceBrush{clBlack, BrushStyle::Solid});
        break;
    default:
        canvas->SetBrushStyle(BrushStyle::Clear);
        break;
    }
    const QPoint tip = Truncated(shape.tip);
    // All four slots are converted whatever the count; the unused ones hold (0, 0), and no case
    // below reads them.
    const QPoint q[4] = {Truncated(shape.points[0]), Truncated(shape.points[1]), Truncated(shape.points[2]),
                         Truncated(shape.points[3])};
    switch (shape.kind) {
    case 1:
    case 2:
        for (int i = 0; i < 3; ++i) {
            canvas->MoveTo(q[i].x(), q[i].y());
            canvas->LineTo(tip.x(), tip.y());
        }
        break;
    case 3:
    case 4: {
        // points[2], the shaft's end, is computed for these kinds too but has no part in the head.
        const QPoint head[3] = {tip, q[0], q[1]};
        canvas->Polygon(head);
        break;
    }
    case 5:
    case 6:
    case 7:
        canvas->Ellipse(q[0].x(), q[0].y(), TruncatedPlusTwo(shape.points[1].x), TruncatedPlusTwo(shape.points[1].y));
        if (shape.kind == 7)
            canvas->Ellipse(q[2].x(), q[2].y(), TruncatedPlusTwo(shape.points[3].x),
                            TruncatedPlusTwo(shape.points[3].y));
        break;
    case 8:
    case 9:
        canvas->Polygon(std::span<const QPoint>(q, 4));
        break;
    case 10:
        canvas->Polygon(std::span<const QPoint>(q, 3));
        break;
    case 11:
        canvas->MoveTo(q[0].x(), q[0].y());
        canvas->LineTo(q[2].x(), q[2].y());
        canvas->MoveTo(q[1].x(), q[1].y());
        canvas->LineTo(q[3].x(), q[3].y());
        break;
    default:
        break;
    }
}
