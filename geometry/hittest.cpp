#include "geometry/hittest.h"
#include "geometry/pathwalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/measures.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool Inside(double x, double y, const TABox& box)
{
    return PointInRect(x, y, box.x1, box.y1, box.x2, box.y2);
}

bool SegmentHit(double px, double py, double x1, double y1, double x2, double y2, double tol)
{
    return HitTestSegment(px, py, x1, y1, x2, y2, tol) > 0;
}

// Ten chords of the cubic Bezier curve from (x0, y0) through the control
// points (x1, y1), (x2, y2) to (x3, y3).
bool BezierHit(double px, double py, double x0, double y0, double x1, double y1, double x2,
               double y2, double x3, double y3, double tol)
{
    const double step = 1.0 / 10.0;
    double prevX = x0;
    double prevY = y0;
    for (double t = step; t <= 1.0; t += step) {
        const double t2 = t * t;
        const double t3 = t2 * t;
        const double b0 = 1.0 - 3.0 * t + 3.0 * t2 - t3;
        const double b1 = 3.0 * t - 6.0 * t2 + 3.0 * t3;
        const double b2 = 3.0 * t2 - 3.0 * t3;
        const double b3 = t3;
        const double x = b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3;
        const double y = b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3;
        if (SegmentHit(px, py, prevX, prevY, x, y, tol))
            return true;
        prevX = x;
        prevY = y;
    }
    return false;
}

// Even-odd test of a point against the closed outline of the quad's corners.
bool PointInQuad(const TAQuad& q, double x, double y)
{
    const double xs[4] = {q.x1, q.x2, q.x3, q.x4};
    const double ys[4] = {q.y1, q.y2, q.y3, q.y4};
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        if ((ys[i] > y) != (ys[j] > y) &&
            x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
    }
    return inside;
}

int Quadrant(double angle)
{
    // 1 for 0 <= a < 90 ... 4 for 270 <= a < 360; an angle that rounded up to
    // a full turn still belongs to the fourth quadrant.
    return std::clamp(static_cast<int>(TruncToInt(std::floor(angle / 90.0 + 1.0))), 1, 4);
}

}  // namespace

// ---- Hit tests ----------------------------------------------------------------

int ClassifySegmentHit(double tol, double length, double d1, double d2, double height)
{
    if (d1 <= tol)
        return kHitFirstEnd;
    if (d2 <= tol)
        return kHitSecondEnd;
    // Only between the ends: a point beyond an end does not hit the
    // prolongation of the segment.
    if (height <= tol && d1 < length && d2 < length)
        return kHitBetween;
    return kHitMiss;
}

double SegmentHitDistance(double px, double py, double x1, double y1, double x2, double y2)
{
    // The measures ClassifySegmentHit takes, so that a hit within tol is
    // exactly a distance within tol.
    const double length = PointDistance(x1, y1, x2, y2);
    const double d1 = PointDistance(px, py, x1, y1);
    const double d2 = PointDistance(px, py, x2, y2);
    double best = std::numeric_limits<double>::infinity();
    if (d1 < best)
        best = d1;
    if (d2 < best)
        best = d2;
    if (d1 < length && d2 < length) {
        const double height = TriangleHeight(TriangleArea(x1, y1, x2, y2, px, py), length);
        if (height < best)
            best = height;
    }
    return best;
}

int HitTestSegment(double px, double py, double x1, double y1, double x2, double y2, double tol)
{
    const double length = PointDistance(x1, y1, x2, y2);
    const double d1 = PointDistance(px, py, x1, y1);
    const double d2 = PointDistance(px, py, x2, y2);
    const double height = TriangleHeight(TriangleArea(x1, y1, x2, y2, px, py), length);
    return ClassifySegmentHit(tol, length, d1, d2, height);
}

bool HitTestBezier(double px, double py, const TDPointInfo* nodes, double tol)
{
    if (nodes == nullptr)
        return false;
    return BezierHit(px, py, nodes[0].x, nodes[0].y, nodes[1].x, nodes[1].y, nodes[2].x,
                     nodes[2].y, nodes[3].x, nodes[3].y, tol);
}

bool HitTestPath(const TDPointInfo* nodes, int count, double px, double py, double tol)
{
    return WalkPathEdges(
        nodes, count,
        [&](double x1, double y1, double x2, double y2) {
            return SegmentHit(px, py, x1, y1, x2, y2, tol);
        },
        [&](double sx, double sy, const TDPointInfo& c1, const TDPointInfo& c2,
            const TDPointInfo& e) {
            return BezierHit(px, py, sx, sy, c1.x, c1.y, c2.x, c2.y, e.x, e.y, tol);
        });
}

namespace {

// Chords of the arc hit test and how many are looked at together.
constexpr double kArcStep = 0.02181661564992912;  // 1.25 degrees
constexpr int kArcBlock = 16;

// Whether the point lies surely farther than reach from the whole ellipse
// of the arc: its centre's distance beyond the larger semi-axis or within
// the smaller one, or, with the point on the scaled ellipse f E, |f - 1|
// times the smaller semi-axis (E grown by h lies within (1 + h/m) E, and E
// holds every disc of radius h about a point of (1 - h/m) E). Too large or
// too flat an ellipse is not measured.
bool FarFromEllipse(double px, double py, const TAArc& arc, double reach)
{
    const double a = std::fabs(arc.r), b = std::fabs(arc.r * arc.ratio);
    const double big = std::max(a, b), small = std::min(a, b);
    const double dx = px - arc.cx, dy = py - arc.cy;
    if (!(std::max({big, std::fabs(dx), std::fabs(dy)}) < 1e100) || !(small > 1e-100))
        return false;
    const double centre = std::sqrt(dx * dx + dy * dy);
    if (centre - big > reach || small - centre > reach)
        return true;
    const double c = std::cos(arc.rotation), s = std::sin(arc.rotation);
    const double u = (c * dx + s * dy) / a, v = (c * dy - s * dx) / b;
    return std::fabs(std::sqrt(u * u + v * v) - 1.0) * small > reach;
}

}  // namespace

namespace {

// Walks the chords of the arc that may come within tol of the point, from
// the arc's start, handing each to visit (its two ends); stops when visit
// says so, and says whether it did. Which chords are handed over is
// explained in HitTestArc.
template <class Visit>
bool WalkArcChordsNear(const TAPoint& point, const TAArc& arc, double tol, Visit&& visit)
{
    if (!(arc.r >= 1e-6) || !std::isfinite(arc.r) || !std::isfinite(arc.start) ||
        !std::isfinite(arc.end))
        return false;
    double end = arc.end;
    if (arc.start > end)
        end += 2.0 * kPi;
    // Beyond one turn the arc only repeats its points; walking the repeats
    // would make a corrupt angle stall picking.
    if (end - arc.start > 2.0 * kPi)
        end = arc.start + 2.0 * kPi;
    const double big = std::max(std::fabs(arc.r), std::fabs(arc.r * arc.ratio));
    const double reach = tol + 0.002 +
                         1e-9 * (1.0 + std::fabs(point.x) + std::fabs(point.y) + std::fabs(arc.cx) +
                                 std::fabs(arc.cy) + big);
    if (FarFromEllipse(point.x, point.y, arc, reach + big * (kArcStep * kArcStep / 8.0)))
        return false;
    double t[kArcBlock + 1];
    t[0] = arc.start;
    bool more = true;
    while (more) {
        int n = 0;  // chords in this run: t[0]..t[n]
        while (n < kArcBlock) {
            if (t[n] == end) {
                more = false;
                break;
            }
            const double next = std::min(t[n] + kArcStep, end);
            if (next == t[n]) {
                more = false;
                break;
            }
            t[++n] = next;
        }
        if (n == 0)
            break;
        const double middle = (t[0] + t[n]) / 2.0;
        double mx = 0.0, my = 0.0;
        EllipsePointRad(mx, my, arc.cx, arc.cy, arc.r, arc.ratio, middle, arc.rotation);
        const double away = std::hypot(point.x - mx, point.y - my) - big * std::max(middle - t[0], t[n] - middle);
        if (!(away > reach)) {
            double prevX = 0.0, prevY = 0.0;
            EllipsePointRad(prevX, prevY, arc.cx, arc.cy, arc.r, arc.ratio, t[0], arc.rotation);
            for (int k = 1; k <= n; ++k) {
                double x = 0.0, y = 0.0;
                EllipsePointRad(x, y, arc.cx, arc.cy, arc.r, arc.ratio, t[k], arc.rotation);
                if (visit(prevX, prevY, x, y))
                    return true;
                prevX = x;
                prevY = y;
            }
        }
        t[0] = t[n];
    }
    return false;
}

}  // namespace

bool HitTestArc(const TAPoint& point, const TAArc& arc, double tol)
{
    // The arc is walked in chords of 1.25 degrees from its start; a chord
    // hits when the point lies within tol of it (or within the 0.001 that
    // distances are rounded to nothing below). Only the chords that may
    // come that near are worked out: every chord lies within r h^2 / 8 of
    // the ellipse (h its angle, r the larger semi-axis), and a run of chords
    // over the angles t0..t1 within r max|t - tm| of the ellipse's point at
    // tm. Which chords hit, and so the answer, stays as the whole walk has it.
    return WalkArcChordsNear(point, arc, tol, [&](double x1, double y1, double x2, double y2) {
        return HitTestSegment(point.x, point.y, x1, y1, x2, y2, tol) >= 1;
    });
}

double ArcHitDistance(const TAPoint& point, const TAArc& arc, double tol)
{
    double best = std::numeric_limits<double>::infinity();
    WalkArcChordsNear(point, arc, tol, [&](double x1, double y1, double x2, double y2) {
        const double d = SegmentHitDistance(point.x, point.y, x1, y1, x2, y2);
        if (d <= tol && d < best)
            best = d;
        return false;
    });
    return best;
}

// ---- Box tests ------------------------------------------------------------------

bool PointInBox(const TAPoint& point, const TABox& box)
{
    return Inside(point.x, point.y, box);
}

int LineEndsInBox(const TALine& line, const TABox& box)
{
    return (Inside(line.x1, line.y1, box) ? 1 : 0) + (Inside(line.x2, line.y2, box) ? 2 : 0);
}

bool LineEndInBox(const TALine& line, const TABox& box)
{
    return Inside(line.x1, line.y1, box) || Inside(line.x2, line.y2, box);
}

bool CircleInBox(const TAArc& circle, const TABox& box)
{
    return Inside(circle.cx - circle.r, circle.cy - circle.r, box) &&
           Inside(circle.cx + circle.r, circle.cy + circle.r, box);
}

bool ArcTouchesBox(const TAArc& arc, const TABox& box)
{
    const double cx = arc.cx;
    const double cy = arc.cy;
    const double r = arc.r;
    if (Inside(cx, cy, box))
        return true;
    if (Inside(cx - r, cy, box) || Inside(cx + r, cy, box) || Inside(cx, cy - r, box) ||
        Inside(cx, cy + r, box))
        return true;
    if (Inside(arc.startX, arc.startY, box) || Inside(arc.endX, arc.endY, box))
        return true;
    return PointDistance(box.x1, box.y1, cx, cy) <= r || PointDistance(box.x2, box.y1, cx, cy) <= r ||
           PointDistance(box.x2, box.y2, cx, cy) <= r || PointDistance(box.x1, box.y2, cx, cy) <= r;
}

bool ArcInBox(const TAArc& arc, const TABox& box)
{
    double s = std::fmod(arc.start + arc.rotation, 360.0);
    double e = std::fmod(arc.end + arc.rotation, 360.0);
    if (s == 0.0 && e == 0.0)
        return CircleInBox(arc, box);
    if (s < 0.0)
        s += 360.0;
    if (e < 0.0)
        e += 360.0;
    const int qs = Quadrant(s);
    const int qe = Quadrant(e);

    const double toRad = kPi / 180.0;
    double ax = arc.cx + arc.r * std::cos((arc.start + arc.rotation) * toRad);
    double ay = arc.cy + arc.r * arc.ratio * std::sin((arc.start + arc.rotation) * toRad);
    double bx = arc.cx + arc.r * std::cos((arc.end + arc.rotation) * toRad);
    double by = arc.cy + arc.r * arc.ratio * std::sin((arc.end + arc.rotation) * toRad);

    // Each axis extreme passed going counterclockwise from s to e widens the
    // rectangle spanned by A and B; the boundary after quadrant q is q x 90.
    const auto pass = [&](int q) {
        switch (q) {
        case 1: by = arc.cy + arc.r; break;  // top
        case 2: ax = arc.cx - arc.r; break;  // left
        case 3: ay = arc.cy - arc.r; break;  // bottom
        default: bx = arc.cx + arc.r; break; // right
        }
    };
    if (qs == qe) {
        if (s >= e)
            for (int q = 1; q <= 4; ++q)
                pass(q);
    } else {
        for (int q = qs; q != qe; q = q % 4 + 1)
            pass(q);
    }
    return LineEndsInBox(MakeTALine(ax, ay, bx, by), box) == 3;
}

bool BoxesOverlap(const TABox& a, const TABox& b)
{
    const double wa = std::fabs(a.x2 - a.x1);
    const double wb = std::fabs(b.x2 - b.x1);
    const double ha = std::fabs(a.y2 - a.y1);
    const double hb = std::fabs(b.y2 - b.y1);
    const double dcx = std::fabs((a.x1 + a.x2) / 2.0 - (b.x1 + b.x2) / 2.0);
    const double dcy = std::fabs((a.y1 + a.y2) / 2.0 - (b.y1 + b.y2) / 2.0);
    return dcx < (wa + wb) / 2.0 && dcy < (ha + hb) / 2.0;
}

int BoxOutcode(const TABox& box, double x, double y)
{
    int code = 0;
    if (x < box.x1)
        code |= kOutLeft;
    else if (x > box.x2)
        code |= kOutRight;
    if (y < box.y1)
        code |= kOutBelow;
    else if (y > box.y2)
        code |= kOutAbove;
    return code;
}

bool LineMayCrossBox(const TALine& line, const TABox& box)
{
    return (BoxOutcode(box, line.x1, line.y1) & BoxOutcode(box, line.x2, line.y2)) == 0;
}

bool ClipLineToBox(const TABox& box, const TALine& in, TALine& out)
{
    double x1 = in.x1;
    double y1 = in.y1;
    double x2 = in.x2;
    double y2 = in.y2;
    // A segment with a non-finite end has no drawable part; outcodes of NaN
    // would call it inside.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    int c1 = BoxOutcode(box, x1, y1);
    int c2 = BoxOutcode(box, x2, y2);
    for (int pass = 0; pass < 8; ++pass) {
        if (c1 == 0 && c2 == 0) {
            out.x1 = x1;
            out.y1 = y1;
            out.x2 = x2;
            out.y2 = y2;
            return true;
        }
        if ((c1 & c2) != 0)
            return false;
        const bool moveFirst = c1 != 0;
        const int c = moveFirst ? c1 : c2;
        double nx = moveFirst ? x1 : x2;
        double ny = moveFirst ? y1 : y2;
        if (x1 == x2) {
            nx = x1;
            if (c & kOutBelow)
                ny = box.y1;
            else if (c & kOutAbove)
                ny = box.y2;
        } else if (c & kOutLeft) {
            nx = box.x1;
            ny = y1 + (box.x1 - x1) * (y2 - y1) / (x2 - x1);
        } else if (c & kOutRight) {
            nx = box.x2;
            ny = y1 + (box.x2 - x1) * (y2 - y1) / (x2 - x1);
        }
        if (y1 == y2) {
            ny = y1;
            if (c & kOutLeft)
                nx = box.x1;
            else if (c & kOutRight)
                nx = box.x2;
        } else if (c & kOutBelow) {
            nx = x1 + (box.y1 - y1) * (x2 - x1) / (y2 - y1);
            ny = box.y1;
        } else if (c & kOutAbove) {
            nx = x1 + (box.y2 - y1) * (x2 - x1) / (y2 - y1);
            ny = box.y2;
        }
        if (moveFirst) {
            x1 = nx;
            y1 = ny;
            c1 = BoxOutcode(box, x1, y1);
        } else {
            x2 = nx;
            y2 = ny;
            c2 = BoxOutcode(box, x2, y2);
        }
    }
    out.x1 = x1;
    out.y1 = y1;
    out.x2 = x2;
    out.y2 = y2;
    return true;
}

bool QuadInBox(const TAQuad& quad, const TABox& box)
{
    return Inside(quad.x1, quad.y1, box) && Inside(quad.x2, quad.y2, box) &&
           Inside(quad.x3, quad.y3, box) && Inside(quad.x4, quad.y4, box);
}

bool QuadVisibleInBox(const TAQuad& quad, const TABox& box)
{
    TALine clipped;
    if (ClipLineToBox(box, MakeTALine(quad.x1, quad.y1, quad.x2, quad.y2), clipped) ||
        ClipLineToBox(box, MakeTALine(quad.x3, quad.y3, quad.x4, quad.y4), clipped) ||
        ClipLineToBox(box, MakeTALine(quad.x2, quad.y2, quad.x3, quad.y3), clipped) ||
        ClipLineToBox(box, MakeTALine(quad.x4, quad.y4, quad.x1, quad.y1), clipped))
        return true;
    // The rectangle spanned by the first and fourth corners: for an upright
    // text box its bottom edge.
    const TABox span = MakeTABox(std::min(quad.x1, quad.x4), std::min(quad.y1, quad.y4),
                                 std::max(quad.x1, quad.x4), std::max(quad.y1, quad.y4));
    if (Inside(box.x1, box.y1, span) && Inside(box.x2, box.y2, span))
        return true;
    // No edge reaches into the box, so the box lies wholly inside the quad or
    // wholly outside it; a view zoomed into the middle of a large text must
    // still show the text.
    return PointInQuad(quad, (box.x1 + box.x2) / 2.0, (box.y1 + box.y2) / 2.0);
}

namespace {

template <typename Vertex>
bool ClipAnyEdge(const Vertex* v, int count, const TABox& box)
{
    TALine clipped;
    for (int i = 0; i < count; ++i) {
        const Vertex& a = v[i];
        const Vertex& b = v[i + 1 < count ? i + 1 : 0];
        if (ClipLineToBox(box, MakeTALine(a.x, a.y, b.x, b.y), clipped))
            return true;
    }
    return false;
}

template <typename Vertex>
TABox Extent(const Vertex* v, int count)
{
    TABox e = MakeTABox(v[0].x, v[0].y, v[0].x, v[0].y);
    for (int i = 1; i < count; ++i) {
        e.x1 = std::min(e.x1, v[i].x);
        e.x2 = std::max(e.x2, v[i].x);
        e.y1 = std::min(e.y1, v[i].y);
        e.y2 = std::max(e.y2, v[i].y);
    }
    return e;
}

bool BoxWithin(const TABox& box, const TABox& extent)
{
    return extent.x1 <= box.x1 && box.x2 <= extent.x2 && extent.y1 <= box.y1 &&
           box.y2 <= extent.y2;
}

}  // namespace

bool PolygonVisibleInBox(const XY* vertices, int count, const TABox& box)
{
    if (vertices == nullptr || count <= 0)
        return false;
    const TABox e = Extent(vertices, count);
    if (!(box.y1 < e.y2 && e.y1 < box.y2 && box.x1 < e.x2 && e.x1 < box.x2))
        return false;
    if (BoxWithin(box, e))
        return true;
    return ClipAnyEdge(vertices, count, box);
}

bool OutlineVisibleInBox(const XYZ* vertices, int count, const TABox& box)
{
    if (vertices == nullptr || count <= 0)
        return false;
    if (ClipAnyEdge(vertices, count, box))
        return true;
    return BoxWithin(box, Extent(vertices, count));
}
