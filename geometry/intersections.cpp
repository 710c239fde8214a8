#include "geometry/intersections.h"
#include "geometry/pathwalk.h"

#include <algorithm>
#include <cmath>

#include "geometry/measures.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Segment parameters from -1e-6 to 1.000001 count as inside. Written so that
// a NaN parameter (from non-finite input) counts as outside.
inline bool ParamInside(double t)
{
    return t >= -1e-6 && t <= 1.000001;
}

// |den| >= 1e-6; false for NaN as well.
inline bool NotParallel(double den)
{
    return std::fabs(den) >= 1e-6;
}

inline double Cross(double ux, double uy, double vx, double vy)
{
    return ux * vy - uy * vx;
}

inline double SquaredDistance(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return dx * dx + dy * dy;
}

// The crossing of segment a with the segment (bx1, by1)-(bx2, by2).
inline bool SegmentCrossing(double& x, double& y, const TALine& a, double bx1, double by1,
                            double bx2, double by2)
{
    const double dAx = a.x2 - a.x1;
    const double dAy = a.y2 - a.y1;
    const double dBx = bx2 - bx1;
    const double dBy = by2 - by1;
    const double den = Cross(dAx, dAy, dBx, dBy);
    if (!NotParallel(den))
        return false;
    const double s = Cross(dAx, dAy, a.x1 - bx1, a.y1 - by1) / den;
    if (!ParamInside(s))
        return false;
    // cross(dB, dA) is -den: the same threshold holds for it.
    const double t = Cross(dBx, dBy, bx1 - a.x1, by1 - a.y1) / -den;
    if (!ParamInside(t))
        return false;
    x = a.x1 + t * dAx;
    y = a.y1 + t * dAy;
    return true;
}

// Point of the cubic Bezier curve of the four nodes at parameter t.
inline void BezierPoint(const TDPointInfo* nodes, double t, double& x, double& y)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double b0 = 1.0 - 3.0 * t + 3.0 * t2 - t3;
    const double b1 = 3.0 * t - 6.0 * t2 + 3.0 * t3;
    const double b2 = 3.0 * t2 - 3.0 * t3;
    const double b3 = t3;
    x = b0 * nodes[0].x + b1 * nodes[1].x + b2 * nodes[2].x + b3 * nodes[3].x;
    y = b0 * nodes[0].y + b1 * nodes[1].y + b2 * nodes[2].y + b3 * nodes[3].y;
}

// The curve from (sx, sy) through the control points c1, c2 to e.
bool BezierCrossing(double& x, double& y, const TALine& segment, double sx, double sy,
                    const TDPointInfo& c1, const TDPointInfo& c2, const TDPointInfo& e,
                    double n)
{
    TDPointInfo curve[4];
    curve[0].x = sx;
    curve[0].y = sy;
    curve[1].x = c1.x;
    curve[1].y = c1.y;
    curve[2].x = c2.x;
    curve[2].y = c2.y;
    curve[3].x = e.x;
    curve[3].y = e.y;
    return IntersectLineWithBezier(x, y, segment, curve, n);
}

}  // namespace

// ---- Lines and segments ----------------------------------------------------------

bool IntersectLinesParam(double& x, double& y, double& t, const TALine& a, const TALine& b)
{
    const double dAx = a.x2 - a.x1;
    const double dAy = a.y2 - a.y1;
    const double dBx = b.x2 - b.x1;
    const double dBy = b.y2 - b.y1;
    const double den = Cross(dBx, dBy, dAx, dAy);
    if (!NotParallel(den))
        return false;
    const double tt = Cross(dBx, dBy, b.x1 - a.x1, b.y1 - a.y1) / den;
    x = a.x1 + tt * dAx;
    y = a.y1 + tt * dAy;
    t = tt;
    return true;
}

bool IntersectLines(double& x, double& y, const TALine& a, const TALine& b)
{
    double t = 0.0;
    return IntersectLinesParam(x, y, t, a, b);
}

bool IntersectSegments(double& x, double& y, const TALine& a, const TALine& b)
{
    return SegmentCrossing(x, y, a, b.x1, b.y1, b.x2, b.y2);
}

bool IntersectSegmentsParam(double& x, double& y, double& t, const TALine& a, const TALine& b)
{
    // Shared end points first, so that segments meeting end to end give the
    // shared point exactly.
    if (PointDistanceRaw(a.x1, a.y1, b.x1, b.y1) < 1e-6 ||
        PointDistanceRaw(a.x2, a.y2, b.x1, b.y1) < 1e-6) {
        x = b.x1;
        y = b.y1;
        t = 0.0;
        return true;
    }
    if (PointDistanceRaw(a.x1, a.y1, b.x2, b.y2) < 1e-6 ||
        PointDistanceRaw(a.x2, a.y2, b.x2, b.y2) < 1e-6) {
        x = b.x2;
        y = b.y2;
        t = 1.0;
        return true;
    }
    const double dAx = a.x2 - a.x1;
    const double dAy = a.y2 - a.y1;
    const double dBx = b.x2 - b.x1;
    const double dBy = b.y2 - b.y1;
    const double den = Cross(dAx, dAy, dBx, dBy);
    if (!NotParallel(den))
        return false;
    const double s = Cross(dAx, dAy, a.x1 - b.x1, a.y1 - b.y1) / den;
    if (!ParamInside(s))
        return false;
    const double tt = Cross(dBx, dBy, b.x1 - a.x1, b.y1 - a.y1) / -den;
    if (!ParamInside(tt))
        return false;
    x = a.x1 + tt * dAx;
    y = a.y1 + tt * dAy;
    t = tt;
    return true;
}

int TurnDirection(TAVertex p0, TAVertex p1, TAVertex p2)
{
    const double d1x = p1.x - p0.x;
    const double d1y = p1.y - p0.y;
    const double d2x = p2.x - p0.x;
    const double d2y = p2.y - p0.y;
    if (d1x * d2y > d1y * d2x)
        return 1;
    if (d1x * d2y < d1y * d2x)
        return -1;
    if (d1x * d2x < 0.0 || d1y * d2y < 0.0)
        return -1;  // p0 lies between p1 and p2
    if (d2x * d2x + d2y * d2y > d1x * d1x + d1y * d1y)
        return 1;  // p1 lies between p0 and p2
    return 0;      // p2 lies on the segment p0 p1
}

bool SegmentsIntersect(const TAVertex& p1, const TAVertex& p2, const TAVertex& q1,
                       const TAVertex& q2)
{
    return TurnDirection(p2, p1, q2) * TurnDirection(p2, p1, q1) <= 0 &&
           TurnDirection(q2, q1, p2) * TurnDirection(q2, q1, p1) <= 0;
}

// ---- Bezier curves and paths ---------------------------------------------------------

bool IntersectLineWithBezier(double& x, double& y, const TALine& segment,
                             const TDPointInfo* nodes, double n)
{
    if (nodes == nullptr)
        return false;
    const int chords = TruncToInt(n);
    if (chords < 1)
        return false;
    // The parameter is i / chords rather than a running sum of steps: a sum of
    // 1/n steps overshoots 1 for many n (20, 50, 100, ...) and would drop the
    // curve's last chord.
    double prevX = nodes[0].x;
    double prevY = nodes[0].y;
    for (int i = 1; i <= chords; ++i) {
        const double t = i == chords ? 1.0 : static_cast<double>(i) / chords;
        double cx = 0.0;
        double cy = 0.0;
        BezierPoint(nodes, t, cx, cy);
        if (SegmentCrossing(x, y, segment, prevX, prevY, cx, cy))
            return true;
        prevX = cx;
        prevY = cy;
    }
    return false;
}

bool IntersectLineWithPath(double& x, double& y, const TALine& segment,
                           const TDPointInfo* nodes, int count, double n)
{
    // The walk is the one of the path hit test, so that picking and crossing
    // agree on which edges a path has.
    return WalkPathEdges(
        nodes, count,
        [&](double x1, double y1, double x2, double y2) {
            return SegmentCrossing(x, y, segment, x1, y1, x2, y2);
        },
        [&](double sx, double sy, const TDPointInfo& c1, const TDPointInfo& c2,
            const TDPointInfo& e) {
            return BezierCrossing(x, y, segment, sx, sy, c1, c2, e, n);
        });
}

// ---- Circles and ellipses ------------------------------------------------------------

int IntersectLineWithEllipse(double& x1, double& y1, double& x2, double& y2, double a,
                             double b, double cx, double cy, double px, double py, double qx,
                             double qy)
{
    const double la = py - qy;
    const double lb = qx - px;
    const double lc = px * qy - qx * py;
    // Two equal points define no line; without this test every coefficient
    // is 0 and the "tangent" branch would report a crossing that is not one.
    if (la == 0.0 && lb == 0.0)
        return 0;
    const double k1 = la * a;
    const double k2 = lb * b;
    const double k3 = lb * cy + la * cx + lc;
    const double kk = k1 * k1 + k2 * k2;
    const double k33 = k3 * k3;
    if (!(k33 <= kk))  // a miss, or non-finite input
        return 0;
    const double phi = std::atan2(k2, k1);
    const double w = std::atan2(std::sqrt(kk - k33), -k3);
    const double s1 = phi + w;
    const double s2 = phi - w;
    x1 = cx + a * std::cos(s1);
    y1 = cy + b * std::sin(s1);
    if (k33 == kk) {  // a tangent: one point in both outputs
        x2 = x1;
        y2 = y1;
        return 1;
    }
    x2 = cx + a * std::cos(s2);
    y2 = cy + b * std::sin(s2);
    return 2;
}

bool IntersectLineWithArcNear(double& x, double& y, const TALine& line, const TAArc& arc)
{
    double p1x = line.x1;
    double p1y = line.y1;
    double p2x = line.x2;
    double p2y = line.y2;
    double rx = x;
    double ry = y;
    const bool circle = arc.ratio == 1.0;
    const bool turned = !circle && arc.rotation != 0.0;
    if (turned) {
        // Work in the ellipse's own axes; the reference point is turned on a
        // copy, so the caller's values stay as they were on failure.
        RotatePointDeg(p1x, p1y, arc.cx, arc.cy, -arc.rotation);
        RotatePointDeg(p2x, p2y, arc.cx, arc.cy, -arc.rotation);
        RotatePointDeg(rx, ry, arc.cx, arc.cy, -arc.rotation);
    }
    const double dx = p2x - p1x;
    const double dy = p2y - p1y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0 || !std::isfinite(len2))
        return false;

    if (circle) {
        const double wx = arc.cx - p1x;
        const double wy = arc.cy - p1y;
        const double c = Cross(dx, dy, wx, wy);
        const double disc = arc.r * arc.r * len2 - c * c;
        if (!(disc >= -1e-6))
            return false;
        const double dot = dx * wx + dy * wy;
        if (disc < 1e-6) {
            x = p1x + (dot / len2) * dx;
            y = p1y + (dot / len2) * dy;
            return true;
        }
        const double s = std::sqrt(disc);
        const double q1x = p1x + ((dot + s) / len2) * dx;
        const double q1y = p1y + ((dot + s) / len2) * dy;
        const double q2x = p1x + ((dot - s) / len2) * dx;
        const double q2y = p1y + ((dot - s) / len2) * dy;
        // On a tie the crossing of the smaller parameter wins.
        if (SquaredDistance(q2x, q2y, rx, ry) <= SquaredDistance(q1x, q1y, rx, ry)) {
            x = q2x;
            y = q2y;
        } else {
            x = q1x;
            y = q1y;
        }
        return true;
    }

    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    if (IntersectLineWithEllipse(ax, ay, bx, by, arc.r, arc.r * arc.ratio, arc.cx, arc.cy, p1x,
                                 p1y, p2x, p2y) != 2)
        return false;
    double resX = ax;
    double resY = ay;
    if (SquaredDistance(bx, by, rx, ry) < SquaredDistance(ax, ay, rx, ry)) {
        resX = bx;
        resY = by;
    }
    if (turned)
        RotatePointDeg(resX, resY, arc.cx, arc.cy, arc.rotation);
    x = resX;
    y = resY;
    return true;
}

int IntersectLineWithArc(double& x1, double& y1, double& x2, double& y2, const TALine& segment,
                         const TAArc& circle)
{
    const double dx = segment.x2 - segment.x1;
    const double dy = segment.y2 - segment.y1;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0 || !std::isfinite(len2))
        return 0;
    if (circle.ratio != 1.0)
        return 0;
    const double wx = circle.cx - segment.x1;
    const double wy = circle.cy - segment.y1;
    const double c = Cross(dx, dy, wx, wy);
    const double disc = circle.r * circle.r * len2 - c * c;
    if (!(disc >= -1e-6))
        return 0;
    const double dot = dx * wx + dy * wy;
    if (disc < 1e-6) {
        x1 = segment.x1 + (dot / len2) * dx;
        y1 = segment.y1 + (dot / len2) * dy;
        return 1;
    }
    const double s = std::sqrt(disc);
    const double farX = segment.x1 + ((dot + s) / len2) * dx;
    const double farY = segment.y1 + ((dot + s) / len2) * dy;
    const double nearX = segment.x1 + ((dot - s) / len2) * dx;
    const double nearY = segment.y1 + ((dot - s) / len2) * dy;
    const double e1 = PointDistance(segment.x1, segment.y1, circle.cx, circle.cy);
    const double e2 = PointDistance(segment.x2, segment.y2, circle.cx, circle.cy);
    const double r = circle.r;
    if (r <= e1 && r <= e2) {
        x1 = farX;
        y1 = farY;
        x2 = nearX;
        y2 = nearY;
        return 2;
    }
    if (r <= e1 && e2 < r) {  // the segment enters the circle
        x1 = nearX;
        y1 = nearY;
        return 1;
    }
    if (e1 < r && r <= e2) {  // the segment leaves the circle
        x1 = farX;
        y1 = farY;
        return 1;
    }
    return 0;
}

bool IntersectCirclesNear(double& x, double& y, const TAArc& a, const TAArc& b)
{
    if (a.r == 0.0 || b.r == 0.0)
        return false;
    const double dx = b.cx - a.cx;
    const double dy = b.cy - a.cy;
    const double d2 = dx * dx + dy * dy;
    const double d = std::sqrt(d2);
    if (!(d >= 1e-6))
        return false;
    const double g = d2 + a.r * a.r - b.r * b.r;
    const double f = 2.0 * a.r * d;
    const double h = f * f - g * g;
    const double cosDir = dx / d;
    const double cosAngle = g / f;
    if (!(cosDir >= -1.0 && cosDir <= 1.0) || !(cosAngle >= -1.0 && cosAngle <= 1.0) ||
        !(h >= -1e-6))
        return false;
    const double w = h > 0.0 ? std::sqrt(h) : 0.0;  // a slightly negative h is a tangent
    const double q1x = a.cx + (dx * g - w * dy) / (2.0 * d2);
    const double q1y = a.cy + (dy * g + w * dx) / (2.0 * d2);
    const double q2x = a.cx + (dx * g + w * dy) / (2.0 * d2);
    const double q2y = a.cy + (dy * g - w * dx) / (2.0 * d2);
    if (SquaredDistance(q2x, q2y, x, y) <= SquaredDistance(q1x, q1y, x, y)) {
        x = q2x;
        y = q2y;
    } else {
        x = q1x;
        y = q1y;
    }
    return true;
}

double EllipseOffsetX(double s, const TAArc& a, const TAArc& b)
{
    return b.r * std::sin(s) + (b.cx - a.cx);
}

double EllipseOffsetY(double s, const TAArc& a, const TAArc& b)
{
    return b.r * b.ratio * std::cos(s) + (b.cy - a.cy);
}

namespace {

// EllipseImplicit with the cosine and sine of a's rotation taken once by the
// caller: the scan below asks for the value some hundreds of times per pair.
double EllipseImplicitTurned(double X, double Y, const TAArc& a, double c, double s)
{
    const double u = X * c + Y * s;
    const double v = -X * s + Y * c;
    const double ea = a.r;
    const double eb = a.r * a.ratio;
    return u * u + (ea * ea / (eb * eb)) * (v - eb) * (v + eb);
}

}  // namespace

double EllipseImplicit(double X, double Y, const TAArc& a)
{
    const double rot = a.rotation * kPi * (1.0 / 180.0);
    return EllipseImplicitTurned(X, Y, a, std::cos(rot), std::sin(rot));
}

bool IntersectEllipsesNear(double& x, double& y, const TAArc& a, const TAArc& b, double tol)
{
    // A flat ellipse A has no implicit function, and B's radius sets the
    // scan step: both must be usable, or the scan would never end.
    if (!(b.r > 0.0) || !std::isfinite(b.r) || a.r * a.ratio == 0.0 ||
        !std::isfinite(a.r * a.ratio))
        return false;
    // The step is 1/r radians (chords of about 1 mm); beyond a radius of
    // 10 m it stays at 1e-4, which bounds the scan to about 63000 samples
    // however large the radius.
    const double h = std::max(1.0 / b.r, 1e-4);

    const double rot = a.rotation * kPi * (1.0 / 180.0);
    const double cosRot = std::cos(rot);
    const double sinRot = std::sin(rot);
    auto value = [&](double s) {
        return EllipseImplicitTurned(EllipseOffsetX(s, a, b), EllipseOffsetY(s, a, b), a, cosRot, sinRot);
    };

    const double refX = x;
    const double refY = y;
    double s = -1.1 * h;
    double p = 0.0;   // value at the previous sample
    double pp = 0.0;  // value at the one before
    bool measured = false;  // p holds a real sample
    while (s <= 6.3) {
        double f = value(s);
        if (!std::isfinite(f))  // coordinates beyond the range of doubles
            return false;
        const double p0 = p;
        const bool p0Measured = measured;

        // Two crossings between samples: the previous sample is an extremum
        // on the outer side; find the extremum and look at its sign.
        if (s > 0.0 && p * f >= 0.0 && ((p <= f) != (pp < p)) &&
            std::fabs(pp + f) >= std::fabs(2.0 * p)) {
            const bool minimum = p < f || p < pp;
            double lo = s - 2.0 * h;
            double hi = s;
            double flo = pp;
            double fhi = f;
            double mid = s;
            double fm = f;
            for (int k = 0; k < 45; ++k) {
                mid = 0.5 * (lo + hi);
                fm = value(mid);
                const bool moveLower = minimum ? flo >= fhi : flo <= fhi;
                if (moveLower) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                    fhi = fm;
                }
            }
            if ((fm < 0.0 && p > 0.0) || (fm > 0.0 && p < 0.0)) {
                s = mid;
                f = fm;
            }
        }

        pp = p;
        p = f;
        measured = true;

        // The first sample has no measured predecessor: its interval holds no
        // known sign change, and bisecting it would report a point of B that
        // A does not pass through. The scan covers that interval again at its
        // end, so skipping it loses no crossing.
        if (p0Measured && p0 * p <= 0.0) {
            double lo = s - h;
            double hi = s;
            const double fhi = p;
            double mid = hi;
            // A sample exactly on A is the crossing itself.
            for (int k = 0; k < 45 && fhi != 0.0; ++k) {
                mid = 0.5 * (lo + hi);
                const double fm = value(mid);
                if (fm == 0.0)
                    break;
                // Keep the half in which the sign changes.
                if ((fm < 0.0) == (fhi < 0.0))
                    hi = mid;
                else
                    lo = mid;
            }
            const double cx = a.cx + EllipseOffsetX(mid, a, b);
            const double cy = a.cy + EllipseOffsetY(mid, a, b);
            if (PointDistance(cx, cy, refX, refY) <= tol) {
                x = cx;
                y = cy;
                return true;
            }
        }

        s += h;
    }
    return false;
}

namespace {

bool IsCircle(const TAArc& a)
{
    return a.ratio == 1.0;
}

// The crossing of other with scanned within tol of (x, y), found in the
// frame of scanned's own axes.
bool CrossEllipses(double& x, double& y, const TAArc& other, const TAArc& scanned, double tol)
{
    double px = x, py = y;
    double ocx = other.cx, ocy = other.cy;
    const double turn = scanned.rotation;
    if (turn != 0.0) {
        RotatePointDeg(ocx, ocy, scanned.cx, scanned.cy, -turn);
        RotatePointDeg(px, py, scanned.cx, scanned.cy, -turn);
    }
    const TAArc a = MakeTAEllipse(ocx, ocy, other.r, other.ratio, other.rotation - turn);
    const TAArc b = MakeTAEllipse(scanned.cx, scanned.cy, scanned.r, scanned.ratio, 0.0);
    if (!IntersectEllipsesNear(px, py, a, b, tol))
        return false;
    if (turn != 0.0)
        RotatePointDeg(px, py, scanned.cx, scanned.cy, turn);
    x = px;
    y = py;
    return true;
}

void AppendPoint(std::vector<TAPoint>& points, double x, double y)
{
    TAPoint p;
    p.x = x;
    p.y = y;
    points.push_back(p);
}

}  // namespace

bool IntersectArcsNear(double& x, double& y, const TAArc& a, const TAArc& b, double tol)
{
    if (IsCircle(a) && IsCircle(b))
        return IntersectCirclesNear(x, y, a, b);
    if (IsCircle(b))
        return CrossEllipses(x, y, b, a, tol);
    return CrossEllipses(x, y, a, b, tol);
}

void CrossingsNear(double px, double py, double tol, const std::vector<TALine>& segments,
                   const std::vector<TAArc>& arcs, const std::vector<std::vector<TDPointInfo>>& paths,
                   double n, std::vector<TAPoint>& crossings, std::vector<TAPoint>& curveCrossings)
{
    auto distance = [px, py](double x, double y) { return std::hypot(x - px, y - py); };
    for (std::size_t i = 0; i < segments.size(); ++i)
        for (std::size_t j = i + 1; j < segments.size(); ++j) {
            double x = 0.0, y = 0.0;
            if (IntersectSegments(x, y, segments[i], segments[j]) && distance(x, y) < tol)
                AppendPoint(crossings, x, y);
        }
    LineCurveCrossingsNear(px, py, tol, segments, arcs, paths, n, crossings, curveCrossings);
    for (const TAArc& a : arcs)
        for (const TAArc& b : arcs) {
            double x = px, y = py;
            if (IntersectArcsNear(x, y, a, b, tol) && distance(x, y) <= tol)
                AppendPoint(crossings, x, y);
        }
}

void LineCurveCrossingsNear(double px, double py, double tol, const std::vector<TALine>& segments,
                        const std::vector<TAArc>& arcs, const std::vector<std::vector<TDPointInfo>>& paths,
                        double n, std::vector<TAPoint>& crossings, std::vector<TAPoint>& curveCrossings)
{
    auto distance = [px, py](double x, double y) { return std::hypot(x - px, y - py); };
    auto onCurve = [&](double x, double y) {
        AppendPoint(crossings, x, y);
        AppendPoint(curveCrossings, x, y);
    };
    for (const TALine& segment : segments) {
        for (const std::vector<TDPointInfo>& nodes : paths) {
            double x = 0.0, y = 0.0;
            if (IntersectLineWithPath(x, y, segment, nodes.data(), int(nodes.size()), n) && distance(x, y) <= tol)
                onCurve(x, y);
        }
        for (const TAArc& arc : arcs) {
            double x = px, y = py;
            if (IntersectLineWithArcNear(x, y, segment, arc) && distance(x, y) <= tol)
                onCurve(x, y);
        }
    }
}

bool NearestSegmentCrossing(double px, double py, double bound, const std::vector<TALine>& segments,
                            double& x, double& y, double& distance)
{
    // A crossing lies on both its segments, so it is no nearer than the
    // nearer of them comes; less what the crossing test lets a crossing
    // stray beyond an end (a millionth of the length, or a shared end
    // within a millionth), and rounding.
    const double slack = 1e-6 + 1e-9 * (1.0 + std::fabs(px) + std::fabs(py));
    std::vector<std::pair<double, std::uint32_t>> order;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TALine& s = segments[i];
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length2 = dx * dx + dy * dy;
        double t = length2 > 0.0 ? ((px - s.x1) * dx + (py - s.y1) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double near = std::hypot(s.x1 + t * dx - px, s.y1 + t * dy - py);
        const double low = near - 1e-6 * std::sqrt(length2) - slack;
        // NaN never passes: such a segment crosses nothing.
        if (low < bound)
            order.emplace_back(low, std::uint32_t(i));
    }
    std::sort(order.begin(), order.end());
    double best = bound;
    bool found = false;
    std::uint32_t firstOf = 0, secondOf = 0;
    for (std::size_t k = 0; k < order.size() && order[k].first < best; ++k)
        for (std::size_t m = 0; m < k; ++m) {
            const std::uint32_t a = std::min(order[k].second, order[m].second);
            const std::uint32_t b = std::max(order[k].second, order[m].second);
            double cx = 0.0, cy = 0.0;
            if (!IntersectSegments(cx, cy, segments[a], segments[b]))
                continue;
            const double d = std::hypot(cx - px, cy - py);
            if (d < best || (found && d == best && std::pair(a, b) < std::pair(firstOf, secondOf))) {
                best = d;
                x = cx;
                y = cy;
                firstOf = a;
                secondOf = b;
                found = true;
            }
        }
    if (found)
        distance = best;
    return found;
}

bool NearestArcCrossing(double px, double py, double tol, double bound, const std::vector<TAArc>& arcs, double& x,
                        double& y, double& distance)
{
    // A crossing lies on both curves (the scanned one exactly, the other
    // to the bisection's last step), so it is no nearer than the nearer
    // comes: a whole ellipse comes no nearer than its centre's distance
    // beyond its larger semi-axis, or within its smaller one; nor, with
    // the point on the scaled ellipse f E, than |f - 1| times its smaller
    // semi-axis (E grown by h lies within (1 + h/m) E, and E holds every
    // disc of radius h about a point of (1 - h/m) E).
    std::vector<double> low(arcs.size());
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        const TAArc& a = arcs[i];
        const double r1 = std::fabs(a.r), r2 = std::fabs(a.r * a.ratio);
        const double centre = std::hypot(a.cx - px, a.cy - py);
        const double slack = 1e-6 + 1e-9 * (std::fabs(px) + std::fabs(py) + std::fabs(a.cx) + std::fabs(a.cy) + r1 + r2);
        double near = std::max({0.0, centre - std::max(r1, r2), std::min(r1, r2) - centre});
        if (!IsCircle(a) && r1 > 0.0 && r2 > 0.0) {
            const double turn = a.rotation * kPi * (1.0 / 180.0), c = std::cos(turn), s = std::sin(turn);
            const double dx = px - a.cx, dy = py - a.cy;
            const double f = std::hypot((c * dx + s * dy) / r1, (c * dy - s * dx) / r2);
            near = std::max(near, std::fabs(f - 1.0) * std::min(r1, r2));
        }
        low[i] = near - slack;
        // NaN never passes: such a curve crosses nothing.
        if (low[i] < bound)
            kept.push_back(std::uint32_t(i));
    }
    // The curves in the order of their bounds, each crossed both ways with
    // itself and those taken before, until the bound passes the best found;
    // of equally near crossings the pair listed first wins.
    std::sort(kept.begin(), kept.end(), [&](std::uint32_t a, std::uint32_t b) { return low[a] < low[b]; });
    double best = bound;
    bool found = false;
    std::pair<std::uint32_t, std::uint32_t> bestPair;
    const auto cross = [&](std::uint32_t a, std::uint32_t b) {
        double cx = px, cy = py;
        if (!IntersectArcsNear(cx, cy, arcs[a], arcs[b], tol))
            return;
        const double d = std::hypot(cx - px, cy - py);
        if (d <= tol && (d < best || (found && d == best && std::pair(a, b) < bestPair))) {
            best = d;
            x = cx;
            y = cy;
            bestPair = {a, b};
            found = true;
        }
    };
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const std::uint32_t a = kept[k];
        if (found ? low[a] > best : low[a] >= best)
            break;
        for (std::size_t m = 0; m < k; ++m) {
            cross(a, kept[m]);
            cross(kept[m], a);
        }
        cross(a, a);
    }
    if (found)
        distance = best;
    return found;
}
