// The output canvases' geometric primitives: patterned lines and arcs,
// filled ellipses, sectors and polygons, polylines, path fills and outlines,
// point marks and line-end marks.

#include "output/outputcanvas.h"

#include "platform/emf.h"
#include "platform/mappedsurface.h"
#include "platform/surface_raster.h"
#include "render/lineendglyphs.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Turns lines, arcs, ellipses, polygons, paths and marks given in drawing coordinates into calls
// on the device behind Target. Stroked figures go through DrawLine and DrawVisiblePiece to
// StyleLine, which walks the pen pattern and carries its Phase from piece to piece; InCurve tells
// DrawLine to keep that phase between the steps of an arc. Filled figures gather device points in
// the shared buffers curvePoints_ and curveTypes_ and reach the device as one polygon or path, so
// a method that fills these buffers must hand them on before another one reuses them. The current
// point moves with strokes and with curve fills, while the plain polylines and FillPolygon go to
// the device without setting it.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
// Steps of one arc at most: about a pixel each up to a radius of 3.5 m at
// 600 dpi; larger arcs take longer steps (still far below a pixel of error).
constexpr double kMaxArcSteps = double(1 << 20);
// Points of a filled ellipse or sector at most (the segment count is a
// public setting).
constexpr int kMaxSegments = 1 << 16;
// Chords of one Bezier segment at most.
constexpr double kMaxBezierSteps = 65536.0;
// A segment longer than this (page pixels; 2.7 m at 600 dpi, more than any
// sheet) that reaches out of the visible area is cut to that area, with a
// margin, before its pattern is walked. Shorter ones are walked whole, so
// that a line over several tiles comes out the same on each, to the pixel.
constexpr double kLongSegment = double(1 << 16);
// What a cut segment keeps beyond the visible area, page pixels.
constexpr double kCutMargin = 64.0;

// The part [t0, t1] of the segment from a to b that lies in the box
// (Liang-Barsky); false when none does.
bool ClipSegment(double ax, double ay, double bx, double by, const LogicalBox& box, double& t0, double& t1)
{
    // Starts from the whole segment and lets each box edge narrow it. A level segment from x = -10
    // to 30 in a box from 0 to 20 gets t0 = 10/40 = 0.25 from the left edge and t1 = 30/40 = 0.75
    // from the right one.
    t0 = 0.0;
    t1 = 1.0;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box.left, box.right - ax, ay - box.top, box.bottom - ay};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the division below would be by zero, and the segment lies either
        // wholly on the inner side or wholly outside.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    // When t0 has passed t1, the segment leaves past one edge before it enters through another.
    // Both values are then leftovers that a caller must not use. A segment that just touches the
    // box counts as inside.
    return t0 <= t1;
}

int TruncatePixel(double v)
{
    // The clamp to 2^30 either way comes before the conversion, because a double outside the range
    // of int has no defined int value.
    return surface_raster::TruncateToPixel(std::clamp(v, -double(1 << 30), double(1 << 30)));
}

int FloorHalfPixel(double v)
{
    // The same clamp as in TruncatePixel, for coordinates that are rounded instead of cut.
    return surface_raster::RoundToPixel(std::clamp(v, -double(1 << 30), double(1 << 30)));
}

// The points of one turned ellipse, with the turn's cosine and sine worked
// out once: a huge arc takes a million steps.
struct TurnedEllipse {
    // ratio scales the second axis against r; c and s hold the cosine and sine of the turn, which
    // is in radians.
    double cx, cy, r, ratio, c, s;
    TurnedEllipse(double cx, double cy, double r, double ratio, double rotation)
        : cx(cx), cy(cy), r(r), ratio(ratio), c(std::cos(rotation)), s(std::sin(rotation))
    {
    }
    // t is the ellipse's parameter, not the angle seen from the centre, unless ratio is 1. With r
    // = 10, ratio = 0.5 and t = 45 degrees the unturned point is (7.07, 3.54), which is seen at
    // about 26.6 degrees.
    void At(double t, double& x, double& y) const
    {
        const double ex = r * std::cos(t);
        const double ey = r * ratio * std::sin(t);
        x = cx + ex * c - ey * s;
        y = cy + ex * s + ey * c;
    }
};

// The point of a cubic Bezier at t.
void BezierPoint(const XY& p0, const XY& p1, const XY& p2, const XY& p3, double t, double& x, double& y)
{
    // The four weights add up to 1, so the point stays within the hull of the control points. At t
    // = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const double u = 1.0 - t;
    const double a = u * u * u;
    const double b = 3.0 * t * u * u;
    const double c = 3.0 * t * t * u;
    const double d = t * t * t;
    x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
    y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
}

// Appends the device Bezier from p0 through c1, c2 to p3 as chords (without p0).
void FlattenDeviceBezier(std::vector<QPoint>& out, QPoint p0, QPoint c1, QPoint c2, QPoint p3)
{
    // The way along the control points is never shorter than the curve itself, so a chord spans
    // about 4 pixels at most until the limit of 256 is reached. A length of 41 gives ceil(10.25) =
    // 11 chords; a curve with all points equal still gives one.
    const double length = std::hypot(double(c1.x()) - p0.x(), double(c1.y()) - p0.y()) +
                          std::hypot(double(c2.x()) - c1.x(), double(c2.y()) - c1.y()) +
                          std::hypot(double(p3.x()) - c2.x(), double(p3.y()) - c2.y());
    const int n = int(std::clamp(std::ceil(length / 4.0), 1.0, 256.0));
    // Starts at 1 because the caller has p0 in the list already. At i = n, t is exactly 1 and the
    // last point is p3 itself.
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3.0 * t * u * u, c = 3.0 * t * t * u, d = t * t * t;
        out.emplace_back(int(std::lround(a * p0.x() + b * c1.x() + c * c2.x() + d * p3.x())),
                         int(std::lround(a * p0.y() + b * c1.y() + c * c2.y() + d * p3.y())));
    }
}

}  // namespace

// ---- lines and arcs ----

template <class Device>
void TOutputCanvas2d<Device>::MoveTo(double x, double y)
{
    SetCurrentPoint(x, y);
}

// Takes its start from StyleLine.PenX and PenY, which must hold drawing coordinates here, as after
// MoveTo or an earlier DrawLine.
template <class Device>
void TOutputCanvas2d<Device>::LineTo(double x, double y)
{
    DrawLine(StyleLine.PenX, StyleLine.PenY, x, y);
}

// Strokes one line in the current pattern and moves the current point to its end, even when there
// is no Target.
template <class Device>
void TOutputCanvas2d<Device>::DrawLine(double x1, double y1, double x2, double y2)
{
    if (Target != nullptr) {
        // Set again for each line, so that StyleLine follows a change of Target.
        StyleLine.Target = Target;
        DrawVisiblePiece(DevicePoint(x1, y1), DevicePoint(x2, y2));
        // Separate lines start their pattern afresh; the steps of a curve
        // share one.
        if (!InCurve)
            StyleLine.SetPhase(0.0);
    }
    // Has to come last: DrawVisiblePiece leaves device pixels in StyleLine.PenX and PenY, and the
    // next LineTo reads drawing coordinates from there.
    SetCurrentPoint(x2, y2);
}

template <class Device>
void TOutputCanvas2d<Device>::DrawVisiblePiece(QPoint a, QPoint b)
{
    // A huge figure (a radius or an end in the millions of metres, as a
    // damaged file may hold) must cost what its visible part costs: pieces
    // that cannot show only carry the pattern on, and long pieces are walked
    // only where they show.
    const LogicalBox visible = LogicalClipBox(*Target);
    // From here on the pen position is in device pixels, unlike between calls.
    StyleLine.PenX = a.x();
    StyleLine.PenY = a.y();
    // Without a visible box there is nothing to cut against, so the segment is walked whole.
    if (visible.Empty()) {
        StyleLine.LineTo(b.x(), b.y());
        return;
    }
    // Half the pen width and two pixels more, so that a thick line still shows its edge when its
    // axis lies just outside. A pen of width 10 gives 7 pixels; widths below 1 count as 1.
    const double pen = std::max(1, Target->Pen().width) / 2.0 + 2.0;
    const LogicalBox reach{visible.left - pen, visible.top - pen, visible.right + pen, visible.bottom + pen};
    const double length = std::hypot(double(b.x()) - a.x(), double(b.y()) - a.y());
    double t0 = 0.0;
    double t1 = 1.0;
    if (!ClipSegment(a.x(), a.y(), b.x(), b.y(), reach, t0, t1)) {
        // Nothing of it shows; the pattern goes on as if it had been drawn.
        StyleLine.Phase += length;
        return;
    }
    // Walked whole when it is short enough or lies entirely within reach. Only a long segment that
    // sticks out goes on to be cut.
    if (length <= kLongSegment || (t0 == 0.0 && t1 == 1.0)) {
        StyleLine.LineTo(b.x(), b.y());
        return;
    }
    const LogicalBox cut{reach.left - kCutMargin, reach.top - kCutMargin, reach.right + kCutMargin,
                         reach.bottom + kCutMargin};
    // The result needs no check: this box encloses the one that the segment has just been found to
    // cross. The call sets t0 and t1 afresh for the wider box.
    ClipSegment(a.x(), a.y(), b.x(), b.y(), cut, t0, t1);
    // The differences are taken in double, since the gap between two far int coordinates may not
    // fit an int.
    const auto at = [&](double t) {
        return QPoint(int(std::lround(a.x() + t * (double(b.x()) - a.x()))),
                      int(std::lround(a.y() + t * (double(b.y()) - a.y()))));
    };
    const QPoint from = at(t0);
    const QPoint to = at(t1);
    // The skipped head is added before the walk and the skipped tail after it, so the pattern
    // falls where a full walk would put it. For a length of 200000 with t0 = 0.25 and t1 = 0.3,
    // the phase gains 50000, about 10000 pixels are walked, and then it gains 140000.
    StyleLine.Phase += t0 * length;
    StyleLine.PenX = from.x();
    StyleLine.PenY = from.y();
    StyleLine.LineTo(to.x(), to.y());
    StyleLine.Phase += (1.0 - t1) * length;
}

// Works out the turn's sine and cosine on each call. That suits the fills with their bounded point
// count; DrawArc keeps one TurnedEllipse for all its steps instead.
template <class Device>
void TOutputCanvas2d<Device>::EllipsePoint(double cx, double cy, double r, double ratio, double rotation, double t,
                                           double& x, double& y)
{
    TurnedEllipse(cx, cy, r, ratio, rotation).At(t, x, y);
}

// Walks the arc as short lines through LineTo, so the pen pattern runs along the curve. An end
// below the start is taken one turn further: 5.5 to 1.0 becomes 5.5 to 7.28. Equal angles only
// move the current point.
template <class Device>
void TOutputCanvas2d<Device>::DrawArc(double cx, double cy, double r, double ratio, double start, double end,
                                      double rotation)
{
    // Written as a negated comparison so that a radius that is not a number is turned away too.
    if (!(r >= 1e-6) || !std::isfinite(start) || !std::isfinite(end))
        return;
    if (start > end)
        end += kTwoPi;
    // More than a turn draws the whole ellipse once.
    if (end - start > kTwoPi)
        end = start + kTwoPi;
    const double span = end - start;
    // An angle whose arc is one pixel long: with r = 50 and 10 pixels per unit it is 0.002, so a
    // quarter turn (1.5708) takes 786 steps.
    double step = 1.0 / (r * PixelsPerMm);
    if (!(step > 0.0) || span / step > kMaxArcSteps)
        step = span / kMaxArcSteps;
    const TurnedEllipse ellipse(cx, cy, r, ratio, rotation);
    double x = 0.0, y = 0.0;
    ellipse.At(start, x, y);
    SetCurrentPoint(x, y);
    // Keeps DrawLine from resetting the phase after each step; without it a dash pattern would
    // start over at every pixel or so.
    InCurve = true;
    if (step > 0.0) {
        // Each t is computed from the step number instead of being summed up, so rounding errors
        // do not grow over a million steps. The min below makes the last step land exactly on end.
        const double n = std::ceil(span / step);
        for (double i = 1.0; i <= n; i += 1.0) {
            const double t = std::min(start + i * step, end);
            ellipse.At(t, x, y);
            LineTo(x, y);
            if (t >= end)
                break;
        }
    }
    InCurve = false;
    // The line drawn next starts its pattern afresh.
    StyleLine.SetPhase(0.0);
}

// Gives the device point for a contour and moves the current point along, so after a fill the
// current point is the last contour point.
template <class Device>
void TOutputCanvas2d<Device>::CurvePoint(double x, double y, QPoint& out)
{
    out = DevicePoint(x, y);
    SetCurrentPoint(x, y);
}

// ---- filled curves ----

template <class Device>
void TOutputCanvas2d<Device>::DrawDevicePolygon(const std::vector<QPoint>& points)
{
    // Fewer than two points are dropped without a device call.
    if (Target != nullptr && points.size() >= 2)
        Target->Polygon(points);
}

// Fills the ellipse as a polygon with SegmentCount chords, or kMaxSegments if that is less.
template <class Device>
void TOutputCanvas2d<Device>::FillEllipse(double cx, double cy, double r, double ratio, double rotation)
{
    // A radius below one device pixel draws nothing. SegmentCount must be at least 1 because it
    // divides the full turn below.
    if (!(r >= 1e-6) || SegmentCount < 1 || !(std::fabs(r * PixelsPerMm) >= 1.0))
        return;
    const int n = std::min(SegmentCount, kMaxSegments);
    InCurve = true;
    curvePoints_.clear();
    const double step = kTwoPi / n;
    // Makes n + 1 points, the last one back at the first. With 4 segments t is 0, 1.57, 3.14, 4.71
    // and then kTwoPi itself, so no rounding error from the multiplication gets into the closing
    // point.
    for (int i = 0; i <= n; ++i) {
        const double t = i == n ? kTwoPi : i * step;
        double x = 0.0, y = 0.0;
        EllipsePoint(cx, cy, r, ratio, rotation, t, x, y);
        QPoint p;
        CurvePoint(x, y, p);
        curvePoints_.push_back(p);
    }
    DrawDevicePolygon(curvePoints_);
    InCurve = false;
    StyleLine.SetPhase(0.0);
}

// Fills a sector: the polygon runs from the centre along the arc, and its closing edge is the
// second radius.
template <class Device>
void TOutputCanvas2d<Device>::FillArc(double cx, double cy, double r, double ratio, double start, double end,
                                      double rotation)
{
    if (!(r >= 1e-6) || SegmentCount < 1 || !(std::fabs(r * PixelsPerMm) >= 1.0) || !std::isfinite(start) ||
        !std::isfinite(end))
        return;
    // An empty or reversed span goes the other way round, through 2 pi;
    // whole turns are taken at once instead of one by one.
    if (end - start <= 1e-6)
        start -= kTwoPi * std::max(1.0, std::ceil((start - end + 1e-6) / kTwoPi));
    // The polygon holds n + 3 points for at most one turn: a larger span
    // fills the whole ellipse once.
    if (end - start > kTwoPi)
        start = end - kTwoPi;
    // Here end lies past start by one turn at most. A start of 1 and an end of 0.5 have become
    // -5.28 and 0.5; equal angles have become a full turn.
    const int n = std::min(SegmentCount, kMaxSegments);
    // The step is a share of the full turn, not of the span, so a sector is as finely cut as a
    // whole ellipse with the same SegmentCount.
    const double step = kTwoPi / n;
    InCurve = true;
    curvePoints_.clear();
    QPoint p;
    CurvePoint(cx, cy, p);
    curvePoints_.push_back(p);
    // One step more than a turn needs, in case rounding leaves t just short of end after n steps.
    // With n = 4, start 0 and end 2 the arc points are at 0, 1.57 and 2, where the third step is
    // pulled back to end.
    for (int i = 0; i <= n + 1; ++i) {
        double t = start + i * step;
        const bool last = t >= end;
        if (last)
            t = end;
        double x = 0.0, y = 0.0;
        EllipsePoint(cx, cy, r, ratio, rotation, t, x, y);
        CurvePoint(x, y, p);
        curvePoints_.push_back(p);
        if (last)
            break;
    }
    DrawDevicePolygon(curvePoints_);
    InCurve = false;
    StyleLine.SetPhase(0.0);
}

// Visits the corners in the order 1, 3, 4, 2, so that the contour goes round the figure instead of
// crossing itself.
template <class Device>
void TOutputCanvas2d<Device>::FillQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                       double y4)
{
    // Corners 1 and 2 lie on one side, 3 and 4 on the other (a solid figure).
    curvePoints_.assign({DevicePoint(x1, y1), DevicePoint(x3, y3), DevicePoint(x4, y4), DevicePoint(x2, y2)});
    DrawDevicePolygon(curvePoints_);
}

// Fills the face first and strokes the four edges over it, each with its own colour and style;
// filling afterwards would cover part of the edges.
template <class Device>
void TOutputCanvas2d<Device>::DrawFace(const XY& a, const XY& b, const XY& c, const XY& d, TColor c1, TColor c2,
                                       TColor c3, TColor c4, int t1, int t2, int t3, int t4)
{
    SetPenColor(-1, 0);
    SetPenStyle(-1);
    SetBrushRGB(clWhite);
    SetBrushStyle(1);
    // FillQuad visits its arguments as 1, 3, 4, 2, which is why d is passed second and b third.
    FillQuad(a.x, a.y, d.x, d.y, b.x, b.y, c.x, c.y);  // the polygon A, B, C, D
    // The first corner is repeated at the end, so edge i runs from corner i to corner i + 1 and
    // the fourth one closes the face.
    const XY* corners[5] = {&a, &b, &c, &d, &a};
    const TColor colours[4] = {c1, c2, c3, c4};
    const int types[4] = {t1, t2, t3, t4};
    MoveTo(a.x, a.y);
    for (int i = 0; i < 4; ++i) {
        SetPenRGB(colours[i]);
        SetPenStyle(types[i]);
        LineTo(corners[i + 1]->x, corners[i + 1]->y);
    }
}

// ---- polylines and polygons ----

template <class Device>
void TOutputCanvas2d<Device>::DrawPolyline(const XYZ* points, int count)
{
    // One device call for the whole line: it bypasses DrawLine, so StyleLine's pattern plays no
    // part and the current point is not set here. Only x and y of the points are used.
    if (Target == nullptr || points == nullptr || count < 2)
        return;
    curvePoints_.clear();
    for (int i = 0; i < count; ++i)
        curvePoints_.push_back(DevicePoint(points[i].x, points[i].y));
    Target->Polyline(curvePoints_);
}

// The same as DrawPolyline, for points without a z.
template <class Device>
void TOutputCanvas2d<Device>::DrawVertexPolyline(const XY* vertices, int count)
{
    if (Target == nullptr || vertices == nullptr || count < 2)
        return;
    curvePoints_.clear();
    for (int i = 0; i < count; ++i)
        curvePoints_.push_back(DevicePoint(vertices[i].x, vertices[i].y));
    Target->Polyline(curvePoints_);
}

// Goes edge by edge through DrawLine, so the pen pattern applies and, outside a curve, starts
// afresh at each corner. The current point ends at the first point.
template <class Device>
void TOutputCanvas2d<Device>::DrawClosedPolyline(const XYZ* points, int count)
{
    if (points == nullptr || count < 2)
        return;
    for (int i = 0; i < count; ++i) {
        const XYZ& p = points[i];
        // The modulo leads the last edge back to the start: with 3 points the edges are 0-1, 1-2
        // and 2-0.
        const XYZ& q = points[(i + 1) % count];
        DrawLine(p.x, p.y, q.x, q.y);
    }
}

// The same as DrawClosedPolyline, for corners without a z.
template <class Device>
void TOutputCanvas2d<Device>::DrawClosedCorners(const XY* corners, int count)
{
    if (corners == nullptr || count < 2)
        return;
    for (int i = 0; i < count; ++i) {
        const XY& p = corners[i];
        const XY& q = corners[(i + 1) % count];
        DrawLine(p.x, p.y, q.x, q.y);
    }
}

// Fills with the current brush and no outline. Afterwards the pen is solid, whatever style it had
// before.
template <class Device>
void TOutputCanvas2d<Device>::FillPolygon(const XYZ* points, int count)
{
    if (Target == nullptr || points == nullptr || count < 2)
        return;
    curvePoints_.clear();
    for (int i = 0; i < count; ++i)
        curvePoints_.push_back(DevicePoint(points[i].x, points[i].y));
    Target->SetPenStyle(PenStyle::Clear);
    Target->Polygon(curvePoints_);
    Target->SetPenStyle(PenStyle::Solid);
}

// ---- path fills ----

template <class Device>
void TOutputCanvas2d<Device>::FillDevicePath(const std::vector<QPoint>& points,
                                             const std::vector<std::uint8_t>& types)
{
    if (Target == nullptr)
        return;
    // In types, 6 starts a figure, 4 makes a Bezier of this point and the next two, and other
    // values draw a line; the lowest bit closes the figure. If the lists differ in length, the
    // excess is ignored.
    const int count = int(std::min(points.size(), types.size()));
    if constexpr (kMetafile) {
        // The recorder writes no path records: the figures go into one
        // poly-polygon, curves as chords, filled without an outline.
        std::vector<QPoint> flat;
        std::vector<int> counts;
        std::size_t figureStart = 0;
        // Ends the figure that began at figureStart. A lone point is taken out again, so that the
        // counts always add up to the points in flat. Calling it with nothing gathered does no
        // harm, as when a closed figure is followed by a move.
        const auto closeFigure = [&] {
            const std::size_t n = flat.size() - figureStart;
            if (n >= 2)
                counts.push_back(int(n));
            else
                flat.resize(figureStart);
            figureStart = flat.size();
        };
        for (int i = 0; i < count; ++i) {
            const std::uint8_t type = types[std::size_t(i)] & ~std::uint8_t(1);
            const QPoint p = points[std::size_t(i)];
            if (type == 6) {
                closeFigure();
                flat.push_back(p);
            } else if (type == 4) {
                // A curve without its two further points ends the walk; the figures gathered up to
                // here are still filled.
                if (i + 2 >= count)
                    break;
                // The curve starts at the figure's last point. If the figure has none yet, the
                // first control point also serves as its start.
                const QPoint from = flat.size() > figureStart ? flat.back() : p;
                if (flat.size() == figureStart)
                    flat.push_back(from);
                FlattenDeviceBezier(flat, from, p, points[std::size_t(i) + 1], points[std::size_t(i) + 2]);
                // Moves on to the curve's end point, so the close bit tested below is that of the
                // end, not of the first control point.
                i += 2;
            } else {
                flat.push_back(p);
            }
            if (types[std::size_t(i)] & 1)
                closeFigure();
        }
        closeFigure();
        if (counts.empty())
            return;
        // The style is kept and put back, because the pen is cleared only to leave out the
        // outline.
        const PenStyle style = Target->Pen().style;
        Target->SetPenStyle(PenStyle::Clear);
        Target->PolyPolygon(flat, counts);
        Target->SetPenStyle(style);
    } else {
        // Figures are recorded between BeginPath and EndPath, and only then can FillPath fill them
        // all together, with curves kept as curves.
        Target->BeginPath();
        for (int i = 0; i < count; ++i) {
            const std::uint8_t type = types[std::size_t(i)] & ~std::uint8_t(1);
            const QPoint p = points[std::size_t(i)];
            if (type == 6) {
                Target->MoveTo(p.x(), p.y());
            } else if (type == 4) {
                if (i + 2 >= count)
                    break;
                // Reads three points straight from the list; the check above guarantees that they
                // exist.
                Target->PolyBezierTo(std::span<const QPoint>(&points[std::size_t(i)], 3));
                i += 2;
            } else {
                Target->LineTo(p.x(), p.y());
            }
            if (types[std::size_t(i)] & 1)
                Target->CloseFigure();
        }
        Target->EndPath();
        Target->FillPath();
    }
}

// Fills one closed figure with straight sides: four points get the types 6, 2, 2 and 3, where 3 is
// a line that also closes.
template <class Device>
void TOutputCanvas2d<Device>::FillPathPoints(const XY* points, int count)
{
    if (Target == nullptr || points == nullptr || count < 2)
        return;
    curvePoints_.clear();
    curveTypes_.clear();
    for (int i = 0; i < count; ++i) {
        curvePoints_.push_back(DevicePoint(points[i].x, points[i].y));
        std::uint8_t type = i == 0 ? 6 : 2;
        if (i == count - 1)
            type |= 1;
        curveTypes_.push_back(type);
    }
    FillDevicePath(curvePoints_, curveTypes_);
}

// Translates node kinds into the types FillDevicePath reads: 0 becomes 6, 2 becomes 4, others 2. A
// start followed by one closed curve, with kinds 0, 2, 2, 2, gives 6, 4, 4, 5. The two nodes after
// a curve's first one are used as its points whatever their own kind.
template <class Device>
void TOutputCanvas2d<Device>::DrawPathPoints(const TDPointInfo* nodes, int count)
{
    if (Target == nullptr || nodes == nullptr || count < 2)
        return;
    curvePoints_.clear();
    curveTypes_.clear();
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& n = nodes[i];
        curvePoints_.push_back(DevicePoint(n.x, n.y));
        std::uint8_t type = n.kind == 0 ? 6 : n.kind == 2 ? 4 : 2;
        if (n.closeFlag != 0)
            type |= 1;
        curveTypes_.push_back(type);
    }
    FillDevicePath(curvePoints_, curveTypes_);
}

// ---- path outlines ----

template <class Device>
bool TOutputCanvas2d<Device>::DrawPathOutline(const TDPointInfo* nodes, int count, double steps)
{
    // Returns false only when a curve lacks its two further nodes; what comes before it has been
    // drawn by then. No nodes at all counts as success.
    if (nodes == nullptr)
        return true;
    const TDPointInfo* start = nullptr;  // of the current sub-path
    int i = 0;
    for (; i < count; ++i) {
        const TDPointInfo& n = nodes[i];
        switch (n.kind) {
        case 0:
            // A new sub-path first closes the one before it, unless that was closed by its own
            // flag and start is null.
            if (start != nullptr && i > 0)
                LineTo(start->x, start->y);
            MoveTo(n.x, n.y);
            start = &n;
            break;
        case 1:
            LineTo(n.x, n.y);
            if (n.closeFlag != 0 && start != nullptr) {
                LineTo(start->x, start->y);
                // Cleared so that the next move does not draw the closing line a second time.
                start = nullptr;
            }
            break;
        case 2: {
            if (count - i - 1 < 2)
                return false;
            // A curve starts at the node before it, which after another curve is that curve's end
            // point. As the first node it has no predecessor and starts at its own first control
            // point.
            const XY& p0 = i > 0 ? nodes[i - 1] : n;
            DrawBezierSegment(p0, n, nodes[i + 1], nodes[i + 2], steps);
            i += 2;
            // A curve closes at its end node, as a line does.
            if (nodes[i].closeFlag != 0 && start != nullptr) {
                LineTo(start->x, start->y);
                start = nullptr;
            }
            break;
        }
        default:
            break;
        }
    }
    // No move follows the last sub-path, so it is closed here, but only if its start node carries
    // the close flag; otherwise it stays open.
    if (start != nullptr && count > 1 && start->closeFlag != 0)
        LineTo(start->x, start->y);
    return true;
}

// Moves to p0 and draws chords at equal steps of t, about steps of them; steps need not be a whole
// number.
template <class Device>
void TOutputCanvas2d<Device>::DrawBezierSegment(const XY& p0, const XY& p1, const XY& p2, const XY& p3,
                                                double steps)
{
    MoveTo(p0.x, p0.y);
    // No chords for a step count that is not a positive number; a huge one
    // is held to a bounded number of chords.
    if (!(steps > 0.0))
        return;
    steps = std::min(steps, kMaxBezierSteps);
    const double dt = 1.0 / steps;
    double t = dt;
    while (t <= 1.0) {
        double x = 0.0, y = 0.0;
        BezierPoint(p0, p1, p2, p3, t, x, y);
        LineTo(x, y);
        t += dt;
    }
    // Adding dt over and over can carry t just past 1.0 by rounding, and the loop then misses the
    // last chord; this line brings it to p3. Above 100 steps the test also holds after a chord
    // that has reached the end, and adds one of hardly any length.
    if (t <= 1.01)
        LineTo(p3.x, p3.y);
}

// ---- marks ----

template <class Device>
void TOutputCanvas2d<Device>::DrawPointMark(double x, double y)
{
    // The current point moves even when no mark is drawn, as without a Target or at a scale below
    // 0.1.
    SetCurrentPoint(x, y);
    if (Target == nullptr || !(std::fabs(ScaleX) >= 0.1))
        return;
    // The mark is filled in the pen's colour, and this brush stays set on the device afterwards.
    Target->SetBrush(SurfaceBrush{Target->Pen().color, BrushStyle::Solid});
    const double k = PixelsPerMm;
    // The circle is 1.2 units across, so its size follows the scale: at 20 pixels per unit it is
    // about 24 pixels wide.
    Target->Ellipse(TruncatePixel((x - 0.6) * k), TruncatePixel((y - 0.6) * k), TruncatePixel((x + 0.6) * k),
                    TruncatePixel((y + 0.6) * k));
}

// Differs from DrawArcEndMark only for kinds 1 to 4, where it adds a straight line from the tip to
// the shape's third point.
template <class Device>
void TOutputCanvas2d<Device>::DrawLineEndMark(int kind, const LineEndStyle& end, double directionDeg)
{
    DrawEndMark(kind, end, directionDeg, true);
}

// Leaves out that straight line, which would not follow an arc.
template <class Device>
void TOutputCanvas2d<Device>::DrawArcEndMark(int kind, const LineEndStyle& end, double directionDeg)
{
    DrawEndMark(kind, end, directionDeg, false);
}

// MakeLineEndShape supplies the geometry; this method picks the rounding and the device calls for
// each kind. Kind 0 returns before the device's state is touched; for the others the raster mode,
// pen style and, where set, the brush style stay changed.
template <class Device>
void TOutputCanvas2d<Device>::DrawEndMark(int kind, const LineEndStyle& end, double directionDeg, bool lineEnd)
{
    if (Target == nullptr)
        return;
    const LineEndShape shape = MakeLineEndShape(kind, end, directionDeg, false);
    if (shape.kind == 0)
        return;
    Target->SetRasterMode(RasterMode::Copy);
    Target->SetPenStyle(PenStyle::Solid);
    const double f = DrawingFactor != 1.0 ? DrawingFactor : 1.0;
    const double k = PixelsPerMm;
    // Lines truncate, polygon corners round as usual, circle boxes round
    // halves up.
    const auto lineAt = [&](const LineEndPoint& p) {
        return QPoint(TruncatePixel(p.x * f * k), TruncatePixel(p.y * f * k));
    };
    const auto cornerAt = [&](const LineEndPoint& p) { return DevicePoint(p.x, p.y); };
    const auto boxAt = [&](const LineEndPoint& p) {
        return QPoint(FloorHalfPixel(p.x * f * k), FloorHalfPixel(p.y * f * k));
    };
    const auto line = [&](QPoint a, QPoint b) {
        Target->MoveTo(a.x(), a.y());
        Target->LineTo(b.x(), b.y());
    };
    // How many of these points are read depends on the kind, up to the four of the squares, the
    // crossed lines and the double circle.
    const LineEndPoint* q = shape.points;
    switch (shape.kind) {
    case 1:
    case 2: {
        const QPoint tip = lineAt(shape.tip);
        const QPoint b1 = lineAt(q[0]);
        // Drawn as one stroke from one barb over the tip to the other, so both sides meet in the
        // same pixel.
        Target->MoveTo(b1.x(), b1.y());
        Target->LineTo(tip.x(), tip.y());
        const QPoint b2 = lineAt(q[1]);
        Target->LineTo(b2.x(), b2.y());
        if (lineEnd)
            line(tip, lineAt(q[2]));
        break;
    }
    case 3:
    case 4: {
        Target->SetBrushStyle(BrushStyle::Solid);
        const QPoint head[3] = {cornerAt(shape.tip), cornerAt(q[0]), cornerAt(q[1])};
        Target->Polygon(head);
        if (lineEnd)
            line(lineAt(shape.tip), lineAt(q[2]));
        break;
    }
    case 5:
    case 6:
    case 7: {
        // Only kind 6 is filled. Kind 7 needs the clear brush so that its second circle does not
        // cover the first.
        Target->SetBrushStyle(shape.kind == 6 ? BrushStyle::Solid : BrushStyle::Clear);
        const QPoint a = boxAt(q[0]), b = boxAt(q[1]);
        // The two points are opposite corners in any order; min and max sort them into left, top,
        // right and bottom.
        Target->Ellipse(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                        std::max(a.y(), b.y()));
        if (shape.kind == 7) {
            const QPoint c = boxAt(q[2]), d = boxAt(q[3]);
            Target->Ellipse(std::min(c.x(), d.x()), std::min(c.y(), d.y()), std::max(c.x(), d.x()),
                            std::max(c.y(), d.y()));
        }
        break;
    }
    case 8:
    case 9: {
        // Kinds 8 and 9 are the same four-cornered figure, filled and as an outline.
        Target->SetBrushStyle(shape.kind == 8 ? BrushStyle::Solid : BrushStyle::Clear);
        const QPoint square[4] = {cornerAt(q[0]), cornerAt(q[1]), cornerAt(q[2]), cornerAt(q[3])};
        Target->Polygon(square);
        break;
    }
    case 10: {
        Target->SetBrushStyle(BrushStyle::Solid);
        const QPoint triangle[3] = {cornerAt(q[0]), cornerAt(q[1]), cornerAt(q[2])};
        Target->Polygon(triangle);
        break;
    }
    case 11:
        // Joins opposite points, which gives two crossing strokes.
        line(lineAt(q[0]), lineAt(q[2]));
        line(lineAt(q[1]), lineAt(q[3]));
        break;
    default:
        break;
    }
}

// The template bodies are only in this source, so other sources can link to a member only if it is
// instantiated here. A new member that they call needs its own line in this list, with exactly the
// signature of its definition.
#define KUVO_OUTPUT_CANVAS_SHAPES(D)                                                                             \
    template void TOutputCanvas2d<D>::MoveTo(double, double);                                                  \
    template void TOutputCanvas2d<D>::LineTo(double, double);                                                  \
    template void TOutputCanvas2d<D>::DrawLine(double, double, double, double);                                \
    template void TOutputCanvas2d<D>::DrawVisiblePiece(QPoint, QPoint);                                         \
    template void TOutputCanvas2d<D>::DrawArc(double, double, double, double, double, double, double);         \
    template void TOutputCanvas2d<D>::CurvePoint(double, double, QPoint&);                                     \
    template void TOutputCanvas2d<D>::FillEllipse(double, double, double, double, double);                     \
    template void TOutputCanvas2d<D>::FillArc(double, double, double, double, double, double, double);         \
    template void TOutputCanvas2d<D>::FillQuad(double, double, double, double, double, double, double, double); \
    template void TOutputCanvas2d<D>::DrawFace(const XY&, const XY&, const XY&, const XY&, TColor, TColor,     \
                                               TColor, TColor, int, int, int, int);                             \
    template void TOutputCanvas2d<D>::DrawPolyline(const XYZ*, int);                                           \
    template void TOutputCanvas2d<D>::DrawClosedPolyline(const XYZ*, int);                                     \
    template void TOutputCanvas2d<D>::FillPolygon(const XYZ*, int);                                            \
    template void TOutputCanvas2d<D>::DrawVertexPolyline(const XY*, int);                                      \
    template void TOutputCanvas2d<D>::DrawClosedCorners(const XY*, int);                                       \
    template void TOutputCanvas2d<D>::FillPathPoints(const XY*, int);                                          \
    template void TOutputCanvas2d<D>::DrawPathPoints(const TDPointInfo*, int);                                 \
    template bool TOutputCanvas2d<D>::DrawPathOutline(const TDPointInfo*, int, double);                        \
    template void TOutputCanvas2d<D>::DrawBezierSegment(const XY&, const XY&, const XY&, const XY&, double);   \
    template void TOutputCanvas2d<D>::DrawPointMark(double, double);                                           \
    template void TOutputCanvas2d<D>::DrawLineEndMark(int, const LineEndStyle&, double);                       \
    template void TOutputCanvas2d<D>::DrawArcEndMark(int, const LineEndStyle&, double);                        \
    template void TOutputCanvas2d<D>::DrawDevicePolygon(const std::vector<QPoint>&);                           \
    template void TOutputCanvas2d<D>::FillDevicePath(const std::vector<QPoint>&, const std::vector<std::uint8_t>&);
// Repeats the list for each device type that the macro KUVO_FOR_EACH_OUTPUT_TARGET names.
KUVO_FOR_EACH_OUTPUT_TARGET(KUVO_OUTPUT_CANVAS_SHAPES)
