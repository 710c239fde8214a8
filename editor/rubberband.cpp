/*
 * Draws the temporary figure that follows the cursor while a tool waits for its next point.
 * DrawRubberBand hands a kind to the line, arc or polygon family that lists it and draws the
 * remaining kinds in its own switch. The drawing goes through the small Pen helper to a
 * TRubberOverlay, and TCanvasRubberOverlay forwards such calls to the canvas. The input is read
 * and not changed, while TRubberBandScratch carries the last offset line and the arc's direction
 * from call to call, so the steps of one pick must share it. Where the geometry fails, a band is
 * left out or keeps the last result that worked.
 */
#include "editor/rubberband.h"

#include "figures/enko.h"
#include "figures/polygon.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "platform/surface.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ------------------------------------------------------- the screen canvas

void TCanvasRubberOverlay::SetPenRGB(TColor color) { canvas_.SetOverlayPenRGB(color); }
void TCanvasRubberOverlay::SetPenStyle(int style) { canvas_.SetOverlayPenStyle(style); }
void TCanvasRubberOverlay::SetBrushRGB(TColor color) { canvas_.SetOverlayBrushRGB(color); }
void TCanvasRubberOverlay::SetBrushStyle(int style) { canvas_.SetOverlayBrushStyle(style); }
void TCanvasRubberOverlay::Handle(int size, double x, double y) { canvas_.DrawHandle(size, x, y); }

void TCanvasRubberOverlay::CircleMark(int size, double x, double y)
{
    canvas_.DrawOverlayCircleMark(size, x, y);
}

void TCanvasRubberOverlay::Line(int style, double x1, double y1, double x2, double y2)
{
    canvas_.DrawOverlayLine(style, x1, y1, x2, y2);
}

void TCanvasRubberOverlay::RotatedBox(double x1, double y1, double x2, double y2, double angleDeg)
{
    canvas_.DrawOverlayRotatedBox(x1, y1, x2, y2, angleDeg);
}

void TCanvasRubberOverlay::Arc(double cx, double cy, double r, double ratio, double start,
                               double end, double rotation)
{
    canvas_.DrawOverlayArc(cx, cy, r, ratio, start, end, rotation);
}

void TCanvasRubberOverlay::Face(const XY& p0, const XY& p1, const XY& p2, const XY& p3, TColor c0,
                                TColor c1, TColor c2, TColor c3, int s0, int s1, int s2, int s3)
{
    // The canvas takes these in another order than this method does: two colours, the four points,
    // the other two colours, then the styles. Keep the mapping when either side changes.
    canvas_.DrawOverlayFace(c0, c1, p0, p1, p2, p3, c2, c3, s0, s1, s2, s3);
}

void TCanvasRubberOverlay::Bezier(const XY* points, int count)
{
    canvas_.DrawOverlayBezier(points, count);
}

void TCanvasRubberOverlay::SetPenWidth(int pixels) { canvas_.SetOverlayPenWidth(pixels); }

void TCanvasRubberOverlay::SetPenMode(int mode) { canvas_.SetOverlayPenMode(mode); }
void TCanvasRubberOverlay::PointMark(double x, double y) { canvas_.DrawOverlayPointMark(x, y); }

void TCanvasRubberOverlay::ArrowLine(int style, double x1, double y1, double x2, double y2)
{
    canvas_.DrawOverlayArrowLine(style, x1, y1, x2, y2);
}

void TCanvasRubberOverlay::Polygon(const XY* vertices, int count)
{
    canvas_.DrawOverlayPolygon(vertices, count);
}

// The canvas also gives back the frame's corners; a band has no use for them, so they end with
// this call.
void TCanvasRubberOverlay::BoxFrame(int anchor, double x, double y, double width, double height,
                                    double angleRad)
{
    TAQuad corners;
    canvas_.DrawOverlayBoxFrame(anchor, corners, x, y, width, height, angleRad);
}

// Copies the whole bitmap onto the overlay at the same place and size, which wipes whatever band
// was there. It must therefore come before any drawing of the new band. Without a bitmap or an
// overlay canvas it does nothing.
void TCanvasRubberOverlay::ShowBackBuffer()
{
    if (canvas_.Bitmap == nullptr || canvas_.OverlayCanvas == nullptr)
        return;
    const DrawingSurface& back = *canvas_.Bitmap;
    canvas_.OverlayCanvas->CopyFrom(back, 0, 0, back.Width(), back.Height(), 0, 0, back.Width(),
                                    back.Height());
}

// The mode is on just while the figure draws itself and is off afterwards, whatever it was before
// the call.
void TCanvasRubberOverlay::PreviewFigure(TZukei& figure)
{
    canvas_.PreviewMode = true;
    figure.Draw(&canvas_, blockDefs_, false);
    canvas_.PreviewMode = false;
}

// ------------------------------------------------------------- conventions

namespace {

using K = TRubberKind;

// Pi times 1/180: 90 degrees become about 1.5708 radians.
constexpr double kDegToRad = 3.141592653589793 * 0.005555555555555556;

XY Pt(double x, double y)
{
    XY p;
    p.x = x;
    p.y = y;
    return p;
}

XY Pt(const XYZ& v) { return Pt(v.x, v.y); }

// A length in real units in drawing units. A layer without a usable scale
// (0 or not finite) counts as 1/1 rather than sending the band to infinity.
double PerScale(double length, double scale)
{
    // A length of 100 at scale 50 gives 2 and at scale 0 stays 100. The finite test also catches a
    // scale that is not a number.
    return scale != 0.0 && std::isfinite(scale) ? length / scale : length;
}

// Draws with the conventions every branch shares.
class Pen {
public:
    // Keeps a reference, so the overlay must outlive the Pen.
    explicit Pen(TRubberOverlay& o) : o_(o) {}
    void Solid() { o_.SetPenStyle(1); }
    void Line(const XY& p, const XY& q) { o_.Line(5, p.x, p.y, q.x, q.y); }
    // Sets the brush on each call, so it does not depend on earlier drawing. The brush stays that
    // way afterwards, and a step that draws straight on the overlay has to set its own.
    void Handle(const XY& p, TColor brush = clSilver)
    {
        o_.SetBrushStyle(1);
        o_.SetBrushRGB(brush);
        o_.Handle(4, p.x, p.y);
    }
    void CircleMark(const XY& p)
    {
        o_.SetBrushStyle(1);
        o_.SetBrushRGB(clSilver);
        o_.CircleMark(4, p.x, p.y);
    }
    void Box(const XY& p, const XY& q, double angleDeg) { o_.RotatedBox(p.x, p.y, q.x, q.y, angleDeg); }
    // The entered vertices joined, with a handle at each but the first.
    void Chain(const XYZ* points, int from, int count)
    {
        // count is the index after the last point, not a number of points from the start: from 1
        // and count 4 draw the segments 1-2 and 2-3, and (i, i + 2) draws exactly one. Fewer than
        // two points draw nothing.
        for (int i = from; i + 1 < count; ++i) {
            Line(Pt(points[i]), Pt(points[i + 1]));
            Handle(Pt(points[i + 1]));
        }
    }
    // Open to the family functions, which call the overlay directly for arcs, faces and pen
    // changes.
    TRubberOverlay& o_;
};

TALine Segment(const XY& p, const XY& q)
{
    TALine s;
    s.x1 = p.x;
    s.y1 = p.y;
    s.x2 = q.x;
    s.y2 = q.y;
    return s;
}

// A half turn about the point: (5, 1) about (2, 2) gives (-1, 3), so the point lies midway between
// the two ends.
XY Mirror(const XY& e, const XY& about)
{
    XY s = e;
    RotatePointDeg(s.x, s.y, about.x, about.y, 180.0);
    return s;
}

XY Foot(const TALine& line, const XY& p)
{
    XY f;
    FootOfPerpendicular(line, f.x, f.y, p.x, p.y);
    return f;
}

XY FirstEnd(const TALine& s) { return Pt(s.x1, s.y1); }
XY SecondEnd(const TALine& s) { return Pt(s.x2, s.y2); }

// The snap to 15-degree steps shared by dimensions and bands: the base
// angle only shifts the rounding and is not added back.
XY Snap15(const XY& o, const XY& x, double base, double d)
{
    const double phi = VectorAngleDeg(o.x, o.y, x.x, x.y);
    // Adding 0.5 before floor rounds to the nearest step, also for negative angles. With the
    // cursor at 55 degrees, base 10 gives floor(3.5) = 3 steps, so 45 degrees, where base 0 gives
    // 60.
    const double theta = 15.0 * std::floor((phi - base) / 15.0 + 0.5);
    return Pt(o.x + d * std::cos(theta * kDegToRad), o.y + d * std::sin(theta * kDegToRad));
}

// Quarter turns from a base angle.
XY Snap90(const XY& o, const XY& x, double base, double d)
{
    const double phi = VectorAngleDeg(o.x, o.y, x.x, x.y);
    // Here the base is added back. With the cursor at 100 degrees and base 30, 70 / 90 rounds to
    // one quarter turn, so the end lies at 30 + 90 = 120 degrees.
    const double theta = 90.0 * std::floor((phi - base) / 90.0 + 0.5);
    return Pt(o.x + d * std::cos((base + theta) * kDegToRad),
              o.y + d * std::sin((base + theta) * kDegToRad));
}

// The strip between the picked side and its offset toward the cursor; false
// when the offset fails.
bool OffsetTowardCursor(const TRubberBandInput& in, TRubberBandScratch& scratch, double distance)
{
    const XY f = Foot(in.pickedSegment, in.cursor);
    // A distance above 0 is a real length and is scaled. Otherwise the cursor's own distance from
    // the foot is taken, already in drawing units, so the offset follows the cursor.
    const double d = distance > 0.0 ? PerScale(distance, in.scale)
                                    : PointDistance(in.cursor.x, in.cursor.y, f.x, f.y);
    return OffsetLineTowardPoint(in.pickedSegment, scratch.offsetSegment, in.cursor.x, in.cursor.y, d);
}

// Draws the kinds that IsLineFamily lists. Within a case, a break after a failed calculation
// leaves the rest of that band undrawn.
void DrawLineFamily(K kind, Pen& pen, const TRubberBandInput& in, TRubberBandScratch& scratch)
{
    const TOptionValues& op = in.Options();
    const XY& x = in.cursor;
    const XY& a = in.a;
    const XY& b = in.b;
    switch (kind) {
    case K::Line: {
        pen.Solid();
        const XY e = ConstrainLineEnd(a, x, op.lineAngleSnap, op.lineAngle, op.lineLength, in.scale);
        // A centred line runs from the mirrored end through a to the end, so it is twice as long
        // as the constrained half: a fixed length of 10 gives a line of 20.
        pen.Line(op.lineCenter ? Mirror(e, a) : a, e);
        break;
    }
    case K::Dimension: {
        pen.Solid();
        // The snap takes its base from lineAngle, which dimensions share with lines. The length is
        // the cursor's distance, since lineLength plays no part here.
        const XY e = op.sunpouAngleSnap
                         ? Snap15(a, x, op.lineAngle, PointDistance(a.x, a.y, x.x, x.y))
                         : x;
        pen.Line(op.sunpouCenter ? Mirror(e, a) : a, e);
        break;
    }
    case K::Polyline:
    case K::DoubleLine: {
        pen.Solid();
        // The running segment is constrained from b, even when just one point is entered and the
        // line is drawn from a. In that step a and b must be the same point for the snap to hold.
        const XY e = ConstrainLineEnd(b, x, op.lineAngleSnap, op.lineAngle, op.lineLength, in.scale);
        if (in.multiCount <= 1) {
            pen.Line(a, e);
            break;
        }
        if (kind == K::DoubleLine) {
            // Half the width goes to each side: a width of 100 at scale 1 puts the sides 50 from
            // the entered line.
            const double w = PerScale(op.lineWidth * 0.5, in.scale);
            std::vector<TAVertex> points(std::size_t(in.multiCount));
            for (int i = 0; i < in.multiCount; ++i)
                points[std::size_t(i)] = TAVertex{in.multi[i].x, in.multi[i].y};
            // One entry per entered vertex, so that entries i and i + 1 give the two ends of a
            // side along segment i.
            std::vector<TAVertexTriple> sides(std::size_t(in.multiCount));
            // A failure leaves the switch, so neither the entered segments nor the line to the
            // cursor is drawn.
            if (!MakeDoubleLine(points.data(), in.multiCount, w, w, sides.data()))
                break;
            for (int i = 0; i + 1 < in.multiCount; ++i) {
                pen.Chain(in.multi, i, i + 2);
                // Just entries 2 and 1 of the triple are read here. The segments between entered
                // points get sides, while the one to the cursor below stays a single line.
                for (int side = 2; side >= 1; --side) {  // left, then right
                    const TAVertex& p = sides[std::size_t(i)][std::size_t(side)];
                    const TAVertex& q = sides[std::size_t(i + 1)][std::size_t(side)];
                    pen.Line(Pt(p.x, p.y), Pt(q.x, q.y));
                }
            }
        } else {
            pen.Chain(in.multi, 0, in.multiCount);
        }
        pen.Line(b, e);
        break;
    }
    case K::Band: {
        pen.Solid();
        const double ax = PointDistance(a.x, a.y, x.x, x.y);
        // The 15-degree snap wins over the polygon angle, and an angle of 0 means no constraint.
        // In each case the band keeps the cursor's distance from a, so just its direction changes.
        const XY e = op.bandAngleSnap         ? Snap15(a, x, 0.0, ax)
                     : op.polygonAngle != 0.0 ? Snap90(a, x, op.polygonAngle, ax)
                                              : x;
        // With both ends in one place the band has no direction, so there is nothing to offset to
        // the sides.
        if (PointDistance(a.x, a.y, e.x, e.y) < 1e-6)
            break;
        const double w = PerScale(op.bandWidth * 0.5, in.scale);
        TAVertexPair right{}, left{};
        if (!OffsetSegmentBothSides(TAVertex{a.x, a.y}, TAVertex{e.x, e.y}, right, w, w, left))
            break;
        pen.Solid();
        const XY l1 = Pt(left[0].x, left[0].y), l2 = Pt(left[1].x, left[1].y);
        const XY r1 = Pt(right[0].x, right[0].y), r2 = Pt(right[1].x, right[1].y);
        // The corners go round in order, left start, left end, right end, right start, so that the
        // outline does not cross itself.
        pen.Line(l1, l2);
        pen.Line(l2, r2);
        pen.Line(r2, r1);
        pen.Line(r1, l1);
        pen.Solid();
        pen.Line(a, e);
        pen.Handle(a);
        pen.Solid();
        break;
    }
    case K::CentreLine: {
        pen.Solid();
        // The bisector is kept in the scratch, and the foot below is taken on it, so the band's
        // end slides along the bisector as the cursor moves.
        if (!PerpendicularBisector(in.pickedSegment, scratch.bisectorSegment))
            break;
        const XY f = Foot(scratch.bisectorSegment, x);
        XY e = f;
        // A fixed length is counted from a toward the foot, so the cursor gives just the
        // direction. It is in world units and must not go through PerScale.
        if (op.centerLineLength > 0.0) {
            const double psi = VectorAngleRad(a.x, a.y, f.x, f.y);
            e = Pt(a.x + op.centerLineLength * std::cos(psi), a.y + op.centerLineLength * std::sin(psi));
        }
        pen.Handle(FirstEnd(in.pickedSegment));
        pen.Handle(SecondEnd(in.pickedSegment));
        pen.Line(a, e);
        break;
    }
    case K::Offset:
        // Kind 1 is a picked segment and kind 2 an arc, which also needs its figure. Anything else
        // draws nothing.
        if (in.pickedCurveKind == 1) {
            if (!OffsetTowardCursor(in, scratch, op.lineOffset))
                break;
            pen.Solid();
            pen.Line(FirstEnd(scratch.offsetSegment), SecondEnd(scratch.offsetSegment));
        } else if (in.pickedCurveKind == 2 && in.pickedEnko != nullptr) {
            // The figure keeps its angles in radians.
            const TEnko& enko = *in.pickedEnko;
            TAArc arc;
            arc.cx = enko.GetX();
            arc.cy = enko.GetY();
            arc.r = enko.GetRadius();
            arc.ratio = enko.GetRatio();
            // Back to degrees, the unit TAArc is read in by ArcOf. The record's own start and end
            // stay unset, because the drawing below takes the figure's radians.
            arc.rotation = enko.GetTiltAngle() / kDegToRad;
            // Without a fixed offset, the cursor's distance from the ring counts: a radius of 50
            // and a cursor 70 or 30 from the centre both give 20. The ratio plays no part in this
            // distance.
            const double d =
                op.lineOffset > 0.0
                    ? PerScale(op.lineOffset, in.scale)
                    : std::fabs(PointDistance(x.x, x.y, arc.cx, arc.cy) - arc.r);
            TAArc grown;
            if (!OffsetArc(arc, grown, x.x, x.y, d))
                break;
            pen.Solid();
            const double start = enko.GetStartAngle();
            // The centre and radius come from the offset arc. The ratio, start, sweep and tilt
            // stay those of the picked figure.
            pen.o_.Arc(grown.cx, grown.cy, grown.r, enko.GetRatio(), start,
                       start + enko.GetArcAngle(), enko.GetTiltAngle());
        }
        break;
    case K::OffsetStrip: {
        // Draws three sides of the strip. The fourth is the picked side itself, which is already
        // in the picture. A polygonOffset of 0 or less lets the strip follow the cursor.
        if (!OffsetTowardCursor(in, scratch, op.polygonOffset))
            break;
        pen.Solid();
        const XY o1 = FirstEnd(scratch.offsetSegment), o2 = SecondEnd(scratch.offsetSegment);
        pen.Line(FirstEnd(in.pickedSegment), o1);
        pen.Line(SecondEnd(in.pickedSegment), o2);
        pen.Line(o1, o2);
        break;
    }
    case K::GlueTab: {
        // A cursor that gives no edge keeps the last edge that one gave.
        TALine edge = scratch.offsetSegment;
        // Works on a copy, so a call that returns 0 cannot spoil the kept edge. tabWidth goes in
        // unscaled because it is in world units.
        if (NorisiroEdge(in.pickedSegment, edge, x.x, x.y, op.tabWidth) != 0)
            scratch.offsetSegment = edge;
        pen.o_.SetBrushStyle(1);
        pen.o_.SetBrushRGB(clSilver);
        pen.o_.Face(FirstEnd(in.pickedSegment), SecondEnd(in.pickedSegment),
                    FirstEnd(scratch.offsetSegment), SecondEnd(scratch.offsetSegment), clRed, clRed,
                    clRed, clRed, op.tabFoldStyle, 1, 1, 1);
        break;
    }
    case K::RoofJoint: {
        const double h = op.roofDepth;
        // The scale must be above 0 here, not just usable by PerScale, because the cut shares
        // below divide by it directly.
        if (h <= 0.0 || in.scale <= 0.0)
            break;
        const TALine& s = in.pickedSegment;
        double n = PointDistance(s.x1, s.y1, s.x2, s.y2);
        // A side without length counts as 1, so the divisions below stay finite.
        if (n < 1e-6)
            n = 1.0;
        // The cuts become shares of the side's length, f1 from the first end and f2 from the
        // second. With depth 2000, cuts of 0.5, a side of 100 and scale 100, each cut is 2000 *
        // 0.5 / 100 / 100 = 0.1, so the joint runs from 0.1 to 0.9. A cut not above 0 leaves its
        // end whole.
        const double f1 = in.roofCuts[0] > 0.0 ? h * in.roofCuts[0] / n / in.scale : 0.0;
        const double f2 = in.roofCuts[1] > 0.0 ? 1.0 - h * in.roofCuts[1] / n / in.scale : 1.0;
        TALine edge = scratch.offsetSegment;
        // When the offset fails, the last good edge stays in the scratch and is drawn again.
        if (OffsetLineTowardPoint(s, edge, x.x, x.y, PerScale(h, in.scale)))
            scratch.offsetSegment = edge;
        const TALine& o = scratch.offsetSegment;
        // The points at those shares along the offset edge: on an edge from x = 0 to 100, f1 = 0.1
        // gives x = 10.
        const XY qa = Pt(o.x1 + f1 * (o.x2 - o.x1), o.y1 + f1 * (o.y2 - o.y1));
        const XY qb = Pt(o.x1 + f2 * (o.x2 - o.x1), o.y1 + f2 * (o.y2 - o.y1));
        pen.Line(qb, qa);
        // Each end of the shortened edge is joined to its foot on the picked side, so these two
        // lines meet that side at right angles.
        pen.Line(qb, Foot(s, qb));
        pen.Line(qa, Foot(s, qa));
        break;
    }
    default:
        break;
    }
}

constexpr double kFullTurn = 6.283185307179586;

// The circle panel's start and end angles (radians) and its tilt.
struct PanelArc {
    double start, end, rotation;
};

PanelArc PanelAngles(const TOptionValues& op)
{
    double alpha = op.circleStart * kDegToRad;
    double beta = alpha + op.circleSweep * kDegToRad;
    // A negative sweep is turned round so that start stays below end: start 90 and sweep -30 give
    // 60 to 90 degrees. std::swap must come before the result is built.
    if (op.circleSweep < 0.0)
        std::swap(alpha, beta);
    return {alpha, op.circleFull ? kFullTurn : beta, op.circleTilt * kDegToRad};
}

XY Mid(const XY& p, const XY& q) { return Pt((p.x + q.x) / 2.0, (p.y + q.y) / 2.0); }

double Dist(const XY& p, const XY& q) { return PointDistance(p.x, p.y, q.x, q.y); }

// TAArc keeps degrees while the overlay takes radians. Passing an arc through here keeps the two
// units apart.
void ArcOf(TRubberOverlay& o, const TAArc& arc)
{
    o.Arc(arc.cx, arc.cy, arc.r, arc.ratio, arc.start * kDegToRad, arc.end * kDegToRad,
          arc.rotation * kDegToRad);
}

// Draws the kinds of IsArcFamily, and also the two line-delete kinds when DrawRubberBand finds
// that the picked curve is an arc.
void DrawArcFamily(K kind, Pen& pen, const TRubberBandInput& in, TRubberBandScratch& scratch)
{
    TRubberOverlay& o = pen.o_;
    const TOptionValues& op = in.Options();
    const XY& x = in.cursor;
    const XY& a = in.a;
    const XY& b = in.b;
    const PanelArc panel = PanelAngles(op);
    switch (kind) {
    case K::CircleAtPosition:
        pen.Solid();
        pen.Handle(x);
        // The radius is a length typed in real units, so it is scaled. In the next case it is
        // measured between drawn points and must not be.
        o.Arc(x.x, x.y, PerScale(op.arcRadius, in.scale), 1.0, panel.start, panel.end, panel.rotation);
        break;
    case K::CircleRadius:
    case K::ArcStart:
        pen.Solid();
        pen.Handle(a);
        pen.Line(a, x);
        o.Arc(a.x, a.y, Dist(a, x), 1.0, panel.start, panel.end, panel.rotation);
        // Starts the direction tracking afresh for the ArcEnd step that follows. Without this,
        // samples of an earlier arc would decide which way the new one turns.
        if (kind == K::ArcStart)
            scratch.arc = TArcDirection{};
        break;
    case K::CircleOnDiameter: {
        // a and the cursor are the two ends of the diameter: (0, 0) and (10, 0) give centre (5, 0)
        // and radius 5. The circle is always whole, whatever the panel's angles.
        const XY m = Mid(a, x);
        pen.Solid();
        pen.Handle(m);
        pen.Line(a, x);
        o.Arc(m.x, m.y, Dist(a, x) / 2.0, 1.0, 0.0, kFullTurn, 0.0);
        break;
    }
    case K::ChordMidpoint:
        pen.Solid();
        pen.Handle(Mid(a, x));
        pen.Line(a, x);
        break;
    case K::ArcThrough: {
        pen.Solid();
        pen.Handle(a);
        pen.Handle(b);
        // The points go counterclockwise, so the arc runs from one end
        // through the cursor to the other. Points with no circle leave the
        // unit record at the origin, which draws nothing visible.
        TAArc circle, found;
        circle.r = 1.0;
        // The side of the line a-b on which the cursor lies decides which end comes first. The
        // result goes into a separate record, so a failed call leaves the unit circle as it was.
        const bool ok = SideOfLine(Segment(a, b), x.x, x.y) == -1
                            ? CircleThrough3Points(found, a.x, a.y, x.x, x.y, b.x, b.y)
                            : CircleThrough3Points(found, b.x, b.y, x.x, x.y, a.x, a.y);
        if (ok)
            circle = found;
        o.Arc(circle.cx, circle.cy, circle.r, 1.0, circle.start, circle.end, 0.0);
        break;
    }
    case K::ArcEnd: {
        pen.Solid();
        pen.Handle(a);
        pen.Handle(b);
        pen.Line(a, b);
        pen.Line(a, x);
        const double phiB = VectorAngleRad(a.x, a.y, b.x, b.y);
        const double phiX = VectorAngleRad(a.x, a.y, x.x, x.y);
        // Must run before counterClockwise is read, and once for each drawing, because it compares
        // the cursor's turn with that of the call before.
        TrackArcDirection(scratch.arc, a, b, x);
        const bool ccw = scratch.arc.counterClockwise;
        // b fixes the radius and the cursor just the end angle. With b at 0 and the cursor at 90
        // degrees, a counterclockwise arc is passed as 0 to 90 and a clockwise one as 90 to 0, so
        // the overlay gets one order of angles to draw in.
        o.Arc(a.x, a.y, Dist(a, b), 1.0, ccw ? phiB : phiX, ccw ? phiX : phiB, panel.rotation);
        break;
    }
    case K::ArcTrimStart: {
        const TAArc& arc = in.pickedArc;
        const XY ps = Pt(arc.startX, arc.startY), pe = Pt(arc.endX, arc.endY);
        pen.Solid();
        ArcOf(o, arc);
        // The two radii have a pen style of their own, so Solid() must follow before the handles.
        o.SetPenStyle(999);
        pen.Line(a, ps);
        pen.Line(a, pe);
        pen.Solid();
        pen.Handle(a);
        pen.Handle(ps);
        pen.Handle(pe);
        // The next step, ArcTrimEnd, judges the direction from new samples.
        scratch.arc = TArcDirection{};
        break;
    }
    case K::ArcTrimEnd: {
        const TAArc& arc = in.pickedArc;
        const XY centre = Pt(arc.cx, arc.cy);
        pen.Solid();
        pen.Handle(centre);
        pen.Handle(b);
        pen.Line(centre, b);
        pen.Line(centre, x);
        // The angles are taken along the ellipse's own parameter, since on a flattened arc the
        // plain direction from the centre does not give the angle at which a point is drawn.
        const double phiB = EllipseParamAngle(arc, b.x, b.y);
        const double phiX = EllipseParamAngle(arc, x.x, x.y);
        // The tracking and the arc below are centred on a, the radii above on the arc's centre, so
        // a must hold that centre in this step.
        TrackArcDirection(scratch.arc, a, b, x);
        // Set after the radii, so that just the arc gets this width from here.
        o.SetPenWidth(2);
        const bool ccw = scratch.arc.counterClockwise;
        o.Arc(a.x, a.y, arc.r, arc.ratio, ccw ? phiB : phiX, ccw ? phiX : phiB,
              arc.rotation * kDegToRad);
        break;
    }
    // IsArcFamily leaves these two kinds out, because the picked curve may also be a segment.
    // DrawRubberBand comes here just for arcs.
    case K::LineDeletePick:
    case K::LineDeletePart:
        pen.Handle(Pt(in.pickedArc.cx, in.pickedArc.cy));
        ArcOf(o, in.pickedArc);
        break;
    case K::BezierEnd:
        pen.Solid();
        pen.Line(a, x);
        pen.Handle(a);
        break;
    case K::BezierDirectionA:
    case K::BezierDirectionB: {
        const XY& c = in.c;
        pen.Solid();
        // While the first direction is being set, both inner control points sit on the cursor. In
        // the second step the first stays at c and the cursor moves the other.
        const XY control[4] = {a, kind == K::BezierDirectionA ? x : c, x, b};
        o.SetPenRGB(clSilver);
        o.SetBrushRGB(clSilver);
        pen.Handle(a);
        pen.Handle(b);
        if (kind == K::BezierDirectionA) {
            pen.Line(a, x);
        } else {
            pen.Line(a, c);
            pen.Line(b, x);
        }
        pen.Line(c, x);
        // Silver marks; the brush style stays the target's own.
        o.SetBrushRGB(clSilver);
        o.CircleMark(4, c.x, c.y);
        o.CircleMark(4, x.x, x.y);
        // The curve comes last and in red, so it lies over the silver helper lines and marks.
        o.SetPenRGB(clRed);
        o.Bezier(control, 4);
        break;
    }
    default:
        break;
    }
}

const TColor kCornerColours[4] = {clBlue, clGreen, clYellow, clMaroon};

// The free deformation: the source frame, its corners (placed ones as
// discs) and the target quadrilateral so far with the cursor as corner k.
void DrawDeformFrame(K kind, Pen& pen, const TRubberBandInput& in)
{
    TRubberOverlay& o = pen.o_;
    const XY* q = in.deformFrame;
    const XY& x = in.cursor;
    // Wipes the overlay, so it must come before anything else is drawn in this function.
    o.ShowBackBuffer();
    if (kind == K::DeformBox) {
        // A negative scale, or one that is not a number, draws no box. The picture has been
        // refreshed by then all the same.
        if (in.scale >= 0.0) {
            o.SetPenRGB(clRed);
            pen.Box(q[0], x, 0.0);
        }
        return;
    }
    // Counts on DeformCorner1 to DeformCorner4 standing next to each other in the enum:
    // DeformCorner3 gives 3. The colour and corner indices below use k - 1, so a value outside 1
    // to 4 would read past the arrays.
    const int k = int(kind) - int(K::DeformCorner1) + 1;  // 1..4
    o.SetPenRGB(clRed);
    for (int j = 0; j < 4; ++j)
        pen.Line(q[j], q[(j + 1) % 4]);
    o.SetBrushStyle(0);
    for (int j = 0; j < 4; ++j) {
        o.SetPenRGB(kCornerColours[j]);
        o.SetBrushRGB(kCornerColours[j]);
        // Corners before the current one are already placed. For k = 3, corners 0 and 1 get point
        // marks, and corners 2 and 3 get handles.
        if (j + 1 < k)
            o.PointMark(q[j].x, q[j].y);
        else
            o.Handle(4, q[j].x, q[j].y);
    }
    // The target outline and the arrow line take the colour of the corner being placed, which
    // shows what belongs to what.
    o.SetPenRGB(kCornerColours[k - 1]);
    const XY& a = in.a;
    const XY& b = in.b;
    const XY& c = in.c;
    // Each case draws the target as placed corners, then the cursor, then frame corners for those
    // still to come. The first two cases draw just the sides that differ from the frame already
    // shown.
    switch (kind) {
    case K::DeformCorner1:
        pen.Line(x, q[1]);
        pen.Line(x, q[3]);
        break;
    case K::DeformCorner2:
        pen.Line(a, q[3]);
        pen.Line(a, x);
        pen.Line(x, q[2]);
        break;
    case K::DeformCorner3:
        pen.Line(a, q[3]);
        pen.Line(a, b);
        pen.Line(b, x);
        pen.Line(x, q[3]);
        break;
    // The fourth corner: the target now consists of the placed corners and the cursor alone, and
    // closes back to a.
    default:
        pen.Line(a, b);
        pen.Line(b, c);
        pen.Line(c, x);
        pen.Line(x, a);
        break;
    }
    o.SetBrushStyle(0);
    // Joins the cursor to the frame corner it stands for.
    o.ArrowLine(2, x.x, x.y, q[k - 1].x, q[k - 1].y);
}

void DrawPolygonFamily(K kind, Pen& pen, const TRubberBandInput& in)
{
    TRubberOverlay& o = pen.o_;
    const XY& x = in.cursor;
    const TPolygon* polygon = in.pickedPolygon;
    // Reads the polygon without a check, so a caller must rule out null first. Its handles go
    // straight to the overlay and take the brush as it is, unlike Pen's.
    const auto outline = [&](bool handles) {
        std::vector<XY> vertices(std::size_t(polygon->VertexCount()));
        for (int i = 0; i < polygon->VertexCount(); ++i) {
            vertices[std::size_t(i)] = polygon->GetVertex(i);
            if (handles)
                o.Handle(4, vertices[std::size_t(i)].x, vertices[std::size_t(i)].y);
        }
        o.Polygon(vertices.data(), int(vertices.size()));
    };
    switch (kind) {
    case K::PolygonPicked:
    case K::PolygonVertexMove: {
        // A vertex move without a chosen vertex (a negative index) draws nothing. An index past
        // the last vertex still shows the polygon, but unmoved, because of the check before
        // SetVertex.
        if (polygon == nullptr || (kind == K::PolygonVertexMove && in.pickedVertexIndex < 0))
            break;
        // A copy, so the document's polygon is never touched.
        TPolygon copy(*polygon);
        copy.SetSelected(true);
        if (kind == K::PolygonVertexMove && in.pickedVertexIndex < copy.VertexCount())
            copy.SetVertex(in.pickedVertexIndex, x.x, x.y);
        o.PreviewFigure(copy);
        break;
    }
    case K::PolygonOutline:
        if (polygon == nullptr)
            break;
        pen.Solid();
        // Brush and pen must be set before outline(true), which sets neither for its handles.
        o.SetBrushStyle(1);
        o.SetPenRGB(clRed);
        outline(true);
        break;
    case K::CutLine:
        // The cut line is drawn even when no polygon is picked.
        if (polygon != nullptr)
            outline(false);
        pen.Solid();
        pen.Line(in.a, x);
        break;
    case K::EdgePolygon:
        // pickedLines and multi run side by side, so both need multiCount entries. Each picked
        // edge gets handles at its ends and a green one at its point in multi.
        for (int i = 0; i < in.multiCount && in.pickedLines != nullptr; ++i) {
            const TALine& line = in.pickedLines[i];
            o.SetPenMode(4);  // copy
            pen.Line(FirstEnd(line), SecondEnd(line));
            pen.Handle(FirstEnd(line));
            pen.Handle(SecondEnd(line));
            pen.Handle(Pt(in.multi[i]), clGreen);
        }
        break;
    case K::BoxAtPosition: {
        const TOptionValues& op = in.Options();
        // One size above 0 is enough to show the frame: 50 by 0 is drawn, 0 by 0 is not.
        if (in.scale < 0.0 || (op.boxWidth <= 0.0 && op.boxHeight <= 0.0))
            break;
        // BoxFrame takes radians, unlike RotatedBox, which takes degrees, hence the conversion of
        // boxAngle. Both sizes are real units and are scaled.
        o.BoxFrame(op.boxPosition, x.x, x.y, PerScale(op.boxWidth, in.scale),
                   PerScale(op.boxHeight, in.scale), op.boxAngle * kDegToRad);
        break;
    }
    case K::DeformBox:
    case K::DeformCorner1:
    case K::DeformCorner2:
    case K::DeformCorner3:
    case K::DeformCorner4:
        DrawDeformFrame(kind, pen, in);
        break;
    default:
        break;
    }
}

// A polygon kind has to stand both here and in the switch of DrawPolygonFamily. Missing here, it
// goes on to the last switch of DrawRubberBand, whose default draws nothing.
bool IsPolygonFamily(K kind)
{
    switch (kind) {
    case K::PolygonPicked: case K::PolygonVertexMove: case K::EdgePolygon: case K::PolygonOutline:
    case K::CutLine: case K::BoxAtPosition: case K::DeformBox: case K::DeformCorner1:
    case K::DeformCorner2: case K::DeformCorner3: case K::DeformCorner4:
        return true;
    default:
        return false;
    }
}

// The line-delete kinds are left out on purpose: listed here, a picked segment would be drawn as
// an arc.
bool IsArcFamily(K kind)
{
    switch (kind) {
    case K::ArcTrimStart: case K::ArcTrimEnd: case K::BezierEnd: case K::BezierDirectionA:
    case K::BezierDirectionB: case K::CircleRadius: case K::CircleOnDiameter: case K::ChordMidpoint:
    case K::ArcThrough: case K::ArcStart: case K::ArcEnd: case K::CircleAtPosition:
        return true;
    default:
        return false;
    }
}

bool IsLineFamily(K kind)
{
    switch (kind) {
    case K::Offset: case K::Band: case K::OffsetStrip: case K::Polyline: case K::Dimension:
    case K::Line: case K::CentreLine: case K::GlueTab: case K::RoofJoint: case K::DoubleLine:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Tells which way an arc about o, begun at b, is being drawn toward x. The angle alone cannot say
// this, since the same cursor position ends a short arc one way and a long one the other, so the
// function follows the cursor's path from call to call.
void TrackArcDirection(TArcDirection& state, const XY& o, const XY& b, const XY& x)
{
    const double delta = SignedAngleAtVertex(o.x, o.y, b.x, b.y, x.x, x.y);
    const double tau = state.lastTurn;
    // The first five samples take the direction from the side of the line o-b on which the cursor
    // lies, so a shaky start can still change it. A cursor on the line counts as counterclockwise.
    if (state.samples < 5) {
        state.counterClockwise = SideOfLine(Segment(o, b), x.x, x.y) != -1;
        ++state.samples;
    } else if (-45.0 < tau && tau <= 0.0 && 0.0 < delta && delta < 45.0) {
        state.counterClockwise = true;
    } else if (0.0 < tau && tau < 45.0 && -45.0 < delta && delta <= 0.0) {
        state.counterClockwise = false;
    }
    // Kept on every call, including the first five, so that the sixth has a turn to compare with.
    state.lastTurn = delta;
}

// One constraint on direction applies at a time: the 15-degree snap first, then quarter turns from
// a base angle other than 0, else the cursor's direction. A fixed length holds with each of them.
XY ConstrainLineEnd(const XY& o, const XY& x, bool snap, double baseAngle, double length,
                    double scale)
{
    // A length of 0 means none, and the cursor's distance is used. A length of 200 at scale 100
    // gives 2. A negative length puts the end on the opposite side of o.
    const double d = length != 0.0 ? PerScale(length, scale) : PointDistance(o.x, o.y, x.x, x.y);
    if (snap)
        return Snap15(o, x, baseAngle, d);
    if (baseAngle != 0.0)
        return Snap90(o, x, baseAngle, d);
    // Just the length is fixed: the end lies on the ray from o toward the cursor, at d from o.
    if (length != 0.0) {
        const double phi = VectorAngleDeg(o.x, o.y, x.x, x.y) * kDegToRad;
        return Pt(o.x + d * std::cos(phi), o.y + d * std::sin(phi));
    }
    return x;
}

void DrawShearFrame(TRubberOverlay& overlay, const double box[4], const XY& base,
                    const XY& placement)
{
    // The box holds two opposite corners, x1, y1, x2, y2. With (0, 0) and (10, 4) the middles are
    // 5 and 2.
    const double x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
    const double xm = (x1 + x2) * 0.5, ym = (y1 + y2) * 0.5;
    overlay.SetPenRGB(clRed);
    overlay.SetPenStyle(1);
    overlay.SetBrushRGB(clWhite);
    overlay.SetBrushStyle(0);
    overlay.BoxFrame(2, x1, y1, x2 - x1, y2 - y1, 0.0);
    overlay.SetBrushRGB(clWhite);
    overlay.SetBrushStyle(0);
    // Corners from the first one along the edges, then the midpoints of the
    // y1, y2, x1 and x2 edges.
    const XY handles[8] = {Pt(x1, y1), Pt(x2, y1), Pt(x2, y2), Pt(x1, y2),
                           Pt(xm, y1), Pt(xm, y2), Pt(x1, ym), Pt(x2, ym)};
    for (const XY& h : handles)
        overlay.Handle(6, h.x, h.y);
    // The base is a blue handle and the placement a white one with a blue pen, which tells them
    // apart. The placement comes last, so it lies on top where the two coincide.
    overlay.SetPenRGB(clBlue);
    overlay.SetPenStyle(1);
    overlay.SetBrushRGB(clBlue);
    overlay.SetBrushStyle(0);
    overlay.Handle(6, base.x, base.y);
    overlay.SetPenRGB(clBlue);
    overlay.SetPenStyle(1);
    overlay.SetBrushRGB(clWhite);
    overlay.SetBrushStyle(0);
    overlay.Handle(6, placement.x, placement.y);
}

// DrawRubberBand has no case for these two kinds and draws nothing for them, so the caller has to
// make their picture.
bool RubberKindComposesItsPicture(TRubberKind kind)
{
    return kind == TRubberKind::MoveByBase || kind == TRubberKind::Placement;
}

void DrawRubberBand(TRubberKind kind, TRubberOverlay& overlay, const TRubberBandInput& in,
                    TRubberBandScratch& scratch)
{
    Pen pen(overlay);
    const XY& x = in.cursor;
    const XY& a = in.a;
    const XY& b = in.b;
    const XY& c = in.c;
    // False for a negative scale and for one that is not a number. A scale of 0 passes, as
    // PerScale copes with it.
    const bool guardOk = in.scale >= 0.0;
    if (IsLineFamily(kind)) {
        DrawLineFamily(kind, pen, in, scratch);
        return;
    }
    if (IsArcFamily(kind)) {
        DrawArcFamily(kind, pen, in, scratch);
        return;
    }
    if (IsPolygonFamily(kind)) {
        DrawPolygonFamily(kind, pen, in);
        return;
    }
    switch (kind) {
    // ShowBackBuffer comes before the check, so an unusable scale still wipes the old box.
    case K::RangeBox:
        // The range box is drawn over a fresh copy of the picture.
        overlay.ShowBackBuffer();
        if (guardOk)
            pen.Box(a, x, 0.0);
        break;
    case K::ShearFrame:
        DrawShearFrame(overlay, in.shearBox, in.shearBase, in.shearPlacement);
        break;
    case K::PrintFrame: {
        // The print frame: the printable area at the print zoom, its
        // lower-left corner at the cursor; the layer scale plays no part.
        const double zoom = in.Options().printZoom;
        // Written as a negation so that a zoom that is not a number is refused too. The division
        // below needs a finite zoom above 0.
        if (!guardOk || !(zoom > 0.0) || !std::isfinite(zoom))
            break;
        overlay.SetPenStyle(999);
        // A printable width of 400 mm at zoom 2 covers 200 drawing units. A larger zoom makes the
        // frame smaller.
        pen.Box(x, Pt(x.x + in.printableWidthMm / zoom, x.y + in.printableHeightMm / zoom), 0.0);
        break;
    }
    case K::Box:
        if (guardOk)
            pen.Box(a, x, 0.0);
        break;
    case K::BoxAtBoxAngle:
        if (guardOk)
            pen.Box(a, x, in.Options().boxAngle);
        break;
    case K::BoxAtPolygonAngle:
        if (guardOk)
            pen.Box(a, x, in.Options().polygonAngle);
        break;
    case K::TrimPick:
        pen.Handle(FirstEnd(in.pickedSegment));
        pen.Handle(SecondEnd(in.pickedSegment));
        pen.Line(FirstEnd(in.pickedSegment), SecondEnd(in.pickedSegment));
        // Drawn last, so the yellow handle stays visible where it falls on an end of the segment.
        pen.Handle(a, clYellow);
        break;
    case K::LineDeletePick:
    case K::LineDeletePart:
        // The kind of curve decides whether the segment or the arc branch draws. With neither, the
        // else leaves the switch, so the yellow handle below is skipped as well.
        if (in.pickedCurveKind == 1) {
            pen.Handle(FirstEnd(in.pickedSegment));
            pen.Handle(SecondEnd(in.pickedSegment));
            pen.Line(FirstEnd(in.pickedSegment), SecondEnd(in.pickedSegment));
        } else if (in.pickedCurveKind == 2) {
            DrawArcFamily(kind, pen, in, scratch);
        } else {
            break;
        }
        if (kind == K::LineDeletePart)
            pen.Handle(a, clYellow);
        break;
    case K::MeasureFirst:
        pen.CircleMark(in.measure[0]);
        break;
    case K::MeasureAngle:
        pen.Line(in.measure[0], in.measure[1]);
        pen.CircleMark(in.measure[0]);
        pen.CircleMark(in.measure[1]);
        break;
    case K::HandleAtFirst:
        pen.Handle(a);
        break;
    case K::SegmentFirstEnd:
        pen.Handle(FirstEnd(in.pickedSegment));
        break;
    case K::SegmentEnds:
        pen.Handle(FirstEnd(in.pickedSegment));
        pen.Handle(SecondEnd(in.pickedSegment));
        break;
    case K::LineToCursor:
        pen.Solid();
        pen.Line(a, x);
        break;
    case K::QuadFaceSecond:
        pen.Solid();
        pen.Line(a, x);
        pen.Handle(x);
        break;
    // The face stays open: the lines run from a over b to the cursor, and none goes back to a. The
    // fourth step adds c in the same way.
    case K::QuadFaceThird:
        pen.Solid();
        pen.Line(a, b);
        pen.Line(b, x);
        pen.Handle(a);
        pen.Handle(b);
        break;
    case K::QuadFaceFourth:
        pen.Solid();
        pen.Line(a, b);
        pen.Line(b, c);
        pen.Line(c, x);
        pen.Handle(a);
        pen.Handle(b);
        pen.Handle(c);
        break;
    case K::PointPolygon:
        // With one entered point there is no chain yet, just the line from a.
        if (in.multiCount <= 1) {
            pen.Solid();
            pen.Line(a, x);
            break;
        }
        pen.Chain(in.multi, 0, in.multiCount);
        // Starts at b, so b must be the last entered point, or the line would not join the end of
        // the chain.
        pen.Line(b, x);
        break;
    case K::Hatch:
        // The hatch tool keeps its start point twice (entries 0 and 1).
        if (in.multiCount <= 2) {
            pen.Solid();
            pen.Line(a, x);
            break;
        }
        // Begins at entry 1 because entry 0 is the same point and would give a segment without
        // length.
        pen.Chain(in.multi, 1, in.multiCount);
        // Takes the last entry of the list as its start, not b as PointPolygon does. The count is
        // above 2 here, so the index is valid.
        pen.Line(Pt(in.multi[in.multiCount - 1]), x);
        break;
    default:
        break;
    }
}
