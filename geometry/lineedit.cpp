#include "geometry/lineedit.h"

#include <algorithm>
#include <cmath>

#include "geometry/intersections.h"
#include "geometry/measures.h"

namespace {

constexpr double kPi = 3.141592653589793;

inline double SquaredLength(double dx, double dy)
{
    return dx * dx + dy * dy;
}

// A line shorter than 0.001 mm (squared length below 1e-6) has no direction.
// NaN coordinates count as degenerate too.
inline bool IsDegenerate(const TALine& line)
{
    return !(SquaredLength(line.x2 - line.x1, line.y2 - line.y1) >= 1e-6);
}

// Parameter of the projection of (qx, qy) on the line; the line must not be
// degenerate.
inline double ParamOnLine(const TALine& line, double qx, double qy)
{
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    return ((qx - line.x1) * dx + (qy - line.y1) * dy) / SquaredLength(dx, dy);
}

inline void SetPoints(TALine& out, double x1, double y1, double x2, double y2)
{
    out.x1 = x1;
    out.y1 = y1;
    out.x2 = x2;
    out.y2 = y2;
}

// Side of P against the line: +1 left, -1 right, 0 on it.
inline int SideOf(const TALine& line, double px, double py)
{
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    const double c = (py - line.y1) * dx - (px - line.x1) * dy;
    return c > 0.0 ? 1 : (c < 0.0 ? -1 : 0);
}

// The kept end of one line for VTrimLines: the line runs from it to X.
inline void KeptEnd(const TALine& line, double tX, double tK, double& ex, double& ey)
{
    bool first;
    if (tX > 1.0)
        first = true;
    else if (tX < 0.0)
        first = false;
    else
        first = !(tX < tK);  // a tie keeps P1
    ex = first ? line.x1 : line.x2;
    ey = first ? line.y1 : line.y2;
}

// The plain right and left offsets of the point (px, py) of the segment
// a->b: right at w1, left at w2. False for coincident a and b.
bool OffsetPoint(const TAVertex& a, const TAVertex& b, const TAVertex& p, double w1, double w2,
                 TAVertex& right, TAVertex& left)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6)
        return false;
    const double ang = std::atan2(dy, dx);
    const double s = std::sin(ang);
    const double c = std::cos(ang);
    right.x = p.x - w1 * s;
    right.y = p.y + w1 * c;
    left.x = p.x + w2 * s;
    left.y = p.y - w2 * c;
    return true;
}

}  // namespace

bool OffsetLine(const TALine& line, TALine& out, double d)
{
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    if (IsDegenerate(line))
        return false;
    const double len = std::sqrt(SquaredLength(dx, dy));
    if (len == 0.0)
        return false;
    const double k = std::fabs(d) / len;
    SetPoints(out, line.x1 - k * dy, line.y1 + k * dx, line.x2 - k * dy, line.y2 + k * dx);
    return true;
}

bool OffsetLineTowardPoint(const TALine& line, TALine& out, double px, double py, double d)
{
    if (IsDegenerate(line))
        return false;
    // A point on the line names no side; the caller refuses the step.
    const int side = SideOf(line, px, py);
    if (side == 0)
        return false;
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    const double len = std::sqrt(SquaredLength(dx, dy));
    if (len == 0.0)
        return false;
    const double k = side * d / len;
    SetPoints(out, line.x1 - k * dy, line.y1 + k * dx, line.x2 - k * dy, line.y2 + k * dx);
    return true;
}

int NorisiroEdge(const TALine& line, TALine& out, double px, double py, double d)
{
    const double len = PointDistance(line.x1, line.y1, line.x2, line.y2);
    TALine moved;
    if (!OffsetLineTowardPoint(line, moved, px, py, d))
        return 0;
    if (2.0 * d > len) {
        const double mx = 0.5 * (moved.x1 + moved.x2);
        const double my = 0.5 * (moved.y1 + moved.y2);
        SetPoints(out, mx, my, mx, my);
        return 1;
    }
    const double t = d / len;
    const double ex = moved.x2 - moved.x1;
    const double ey = moved.y2 - moved.y1;
    SetPoints(out, moved.x1 + (1.0 - t) * ex, moved.y1 + (1.0 - t) * ey, moved.x1 + t * ex,
              moved.y1 + t * ey);
    return 2;
}

bool OffsetArc(const TAArc& arc, TAArc& out, double px, double py, double d)
{
    const double dx = px - arc.cx;
    const double dy = py - arc.cy;
    const double dist2 = SquaredLength(dx, dy);
    if (!(dist2 >= 1e-6))
        return false;
    const double dist = std::sqrt(dist2);
    const double r = dist > arc.r ? arc.r + d : arc.r - d;
    // A copy must keep a positive radius: outside with a negative distance
    // can shrink it to nothing just as inside with d >= r.
    if (!(r > 0.0))
        return false;
    out.cx = arc.cx;
    out.cy = arc.cy;
    out.ratio = arc.ratio;
    out.rotation = arc.rotation;
    out.r = r;
    return true;
}

bool CircleThrough3Points(TAArc& out, double x1, double y1, double x2, double y2, double x3,
                          double y3)
{
    const double ux = x2 - x1;
    const double uy = y2 - y1;
    if (!(SquaredLength(ux, uy) >= 1e-6))
        return false;
    if (!(SquaredLength(x3 - x1, y3 - y1) >= 1e-6))
        return false;
    const double vx = x3 - x2;
    const double vy = y3 - y2;
    const double det = ux * vy - uy * vx;
    if (!(det >= 1e-6))  // clockwise or collinear
        return false;
    const double k1 = ux * 0.5 * (x1 + x2) + uy * 0.5 * (y1 + y2);
    const double k2 = vx * 0.5 * (x2 + x3) + vy * 0.5 * (y2 + y3);
    const double cx = (k1 * vy - k2 * uy) / det;
    const double cy = (ux * k2 - vx * k1) / det;
    const double r = std::sqrt(SquaredLength(cx - x1, cy - y1));
    if (!(r > 0.0) || !std::isfinite(r))
        return false;
    out.cx = cx;
    out.cy = cy;
    out.r = r;
    out.ratio = 1.0;
    out.start = VectorAngleRad(cx, cy, x1, y1);
    out.end = VectorAngleRad(cx, cy, x3, y3);
    out.rotation = 0.0;
    return true;
}

bool TrimLine(const TALine& line, TALine& out, double kx, double ky, double cx, double cy)
{
    if (IsDegenerate(line))
        return false;
    const double tC = ParamOnLine(line, cx, cy);
    const double tK = ParamOnLine(line, kx, ky);
    const double fx = line.x1 + tC * (line.x2 - line.x1);
    const double fy = line.y1 + tC * (line.y2 - line.y1);
    bool keepFirst;
    if (tC > 1.0)
        keepFirst = true;
    else if (tC < 0.0)
        keepFirst = false;
    else
        keepFirst = tC < tK;  // a tie keeps P2
    SetPoints(out, keepFirst ? line.x1 : line.x2, keepFirst ? line.y1 : line.y2, fx, fy);
    return true;
}

bool VTrimLines(const TALine& line1, const TALine& line2, TALine& out1, double k1x, double k1y,
                double k2x, double k2y, TALine& out2)
{
    double xx = 0.0;
    double xy = 0.0;
    if (!IntersectLines(xx, xy, line1, line2))
        return false;
    if (IsDegenerate(line1))
        return false;
    double ex = 0.0;
    double ey = 0.0;
    KeptEnd(line1, ParamOnLine(line1, xx, xy), ParamOnLine(line1, k1x, k1y), ex, ey);
    SetPoints(out1, ex, ey, xx, xy);
    if (IsDegenerate(line2))
        return false;
    KeptEnd(line2, ParamOnLine(line2, xx, xy), ParamOnLine(line2, k2x, k2y), ex, ey);
    SetPoints(out2, ex, ey, xx, xy);
    return true;
}

int SplitLineWithGap(const TALine& line, TALine& piece1, TALine& piece2, double px, double py,
                     double w)
{
    // The foot on a line without direction means nothing.
    if (IsDegenerate(line))
        return 0;
    const double a = VectorAngleDeg(line.x1, line.y1, line.x2, line.y2) * (kPi / 180.0);
    const double ux = std::cos(a);
    const double uy = std::sin(a);
    double fx = 0.0;
    double fy = 0.0;
    const double t = FootOfPerpendicular(line, fx, fy, px, py);
    if (!(t >= 0.0 && t <= 1.0))
        return 0;
    // The gap never reaches past the line's ends: each cut end is clamped to
    // the end on its side.
    const double gap = std::max(w, 0.0);
    const double before = std::min(gap, PointDistanceRaw(line.x1, line.y1, fx, fy));
    const double after = std::min(gap, PointDistanceRaw(fx, fy, line.x2, line.y2));
    SetPoints(piece1, line.x1, line.y1, fx - before * ux, fy - before * uy);
    SetPoints(piece2, fx + after * ux, fy + after * uy, line.x2, line.y2);
    return 2;
}

int DeleteLinePart(const TALine& line, TALine& piece1, TALine& piece2, double ax, double ay,
                   double bx, double by)
{
    TALine s1;
    TALine s2;
    if (SplitLineWithGap(line, s1, s2, ax, ay, 0.0) != 2)
        return 0;
    const double fax = s1.x2;
    const double fay = s1.y2;
    // Which stretch to remove is decided by where the feet lie along the line,
    // not by the picked points themselves: a pick farther off the line must
    // not turn the removal around, and a foot before P1 is not one beyond P2,
    // so the feet are compared by their signed parameters, not by distances.
    double fx = 0.0;
    double fy = 0.0;
    const double tA = FootOfPerpendicular(line, fx, fy, ax, ay);
    const double tB = FootOfPerpendicular(line, fx, fy, bx, by);
    TALine t1;
    TALine t2;
    if (tA < tB) {
        if (SplitLineWithGap(s2, t1, t2, bx, by, 0.0) == 2) {
            SetPoints(piece1, line.x1, line.y1, fax, fay);
            SetPoints(piece2, t2.x1, t2.y1, line.x2, line.y2);
            return 2;
        }
        SetPoints(piece1, line.x1, line.y1, fax, fay);
        SetPoints(piece2, line.x2, line.y2, line.x2, line.y2);
        return 1;
    }
    if (SplitLineWithGap(s1, t1, t2, bx, by, 0.0) == 2) {
        SetPoints(piece1, line.x1, line.y1, t1.x2, t1.y2);
        SetPoints(piece2, fax, fay, line.x2, line.y2);
        return 2;
    }
    SetPoints(piece1, fax, fay, line.x2, line.y2);
    SetPoints(piece2, line.x1, line.y1, line.x1, line.y1);
    return 1;
}

namespace {

// Pulls the corner end (P2) of a trimmed line back by d toward its kept end.
bool PullBack(TALine& out, double d)
{
    const double len = PointDistance(out.x1, out.y1, out.x2, out.y2);
    if (len < 1e-6)
        return false;
    const double dx = out.x1 - out.x2;
    const double dy = out.y1 - out.y2;
    if (!(SquaredLength(dx, dy) >= 1e-6))
        return false;
    out.x2 += (d / len) * dx;
    out.y2 += (d / len) * dy;
    return true;
}

// The crossing of the lines a->x and x->b, each moved by r to its right.
bool RightOffsetCrossing(double ax, double ay, double xx, double xy, double bx, double by,
                         double r, double& ox, double& oy)
{
    const double l1 = std::sqrt(SquaredLength(xx - ax, xy - ay));
    const double l2 = std::sqrt(SquaredLength(bx - xx, by - xy));
    // Right normal of (dx, dy) is (dy, -dx).
    const double n1x = (xy - ay) / l1 * r;
    const double n1y = -(xx - ax) / l1 * r;
    const double n2x = (by - xy) / l2 * r;
    const double n2y = -(bx - xx) / l2 * r;
    const TALine a = MakeTALine(ax + n1x, ay + n1y, xx + n1x, xy + n1y);
    const TALine b = MakeTALine(xx + n2x, xy + n2y, bx + n2x, by + n2y);
    return IntersectLines(ox, oy, a, b);
}

}  // namespace

bool ChamferLines(const TALine& line1, const TALine& line2, TALine& out1, double k1x,
                  double k1y, double k2x, double k2y, double d1, double d2, TALine& out2,
                  TALine& chamfer)
{
    if (!VTrimLines(line1, line2, out1, k1x, k1y, k2x, k2y, out2))
        return false;
    if (!PullBack(out1, d1) || !PullBack(out2, d2))
        return false;
    SetPoints(chamfer, out1.x2, out1.y2, out2.x2, out2.y2);
    return true;
}

bool FilletLines(const TALine& line1, const TALine& line2, TALine& out1, double k1x,
                 double k1y, double k2x, double k2y, double r, TALine& out2, TAArc& arc)
{
    // A radius that is not positive gives no arc inside the corner.
    if (!(r > 0.0))
        return false;
    if (!VTrimLines(line1, line2, out1, k1x, k1y, k2x, k2y, out2))
        return false;
    const double xx = out1.x2;
    const double xy = out1.y2;
    const double kept1x = out1.x1;
    const double kept1y = out1.y1;
    const double kept2x = out2.x1;
    const double kept2y = out2.y1;
    double ax = kept1x, ay = kept1y;
    double bx = kept2x, by = kept2y;
    if (!(SquaredLength(xx - ax, xy - ay) >= 1e-6) || !(SquaredLength(bx - xx, by - xy) >= 1e-6))
        return false;
    // Make A->X->B turn right, so that the corner's inside lies on the right
    // of both lines.
    const bool exchanged = (xx - ax) * (by - ay) - (xy - ay) * (bx - ax) > 0.0;
    if (exchanged) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const double cr = (xx - ax) * (by - xy) - (xy - ay) * (bx - xx);
    if (!(std::fabs(cr) >= 1e-6))
        return false;
    double ox = 0.0;
    double oy = 0.0;
    if (!RightOffsetCrossing(ax, ay, xx, xy, bx, by, r, ox, oy))
        return false;

    // The radius may not exceed half the distance of line 2's kept end from
    // line 1.
    double fx = 0.0;
    double fy = 0.0;
    FootOfPerpendicular(MakeTALine(kept1x, kept1y, xx, xy), fx, fy, kept2x, kept2y);
    const double h = PointDistance(fx, fy, kept2x, kept2y);
    const double dOX = PointDistance(xx, xy, ox, oy);
    if (dOX < 1e-6 || h < 1e-6)
        return false;
    if (2.0 * r >= h) {
        r = h / 2.0;
        if (!RightOffsetCrossing(ax, ay, xx, xy, bx, by, r, ox, oy))
            return false;
    }
    const double d2 = SquaredLength(ox - xx, oy - xy);
    if (!(d2 >= 1e-6) || r * r >= d2)
        return false;
    // Tangent points from X: at the tangent length s, turned by the angle
    // whose sine is r / D off the ray X->O; T0 to its right, T1 to its left.
    const double s = std::sqrt(d2 - r * r);
    const double dist = std::sqrt(d2);
    const double ux = (ox - xx) / dist;
    const double uy = (oy - xy) / dist;
    const double cosA = s / dist;
    const double sinA = r / dist;
    const double t0x = xx + s * (ux * cosA + uy * sinA);
    const double t0y = xy + s * (-ux * sinA + uy * cosA);
    const double t1x = xx + s * (ux * cosA - uy * sinA);
    const double t1y = xy + s * (ux * sinA + uy * cosA);
    double a0 = VectorAngleDeg(ox, oy, t0x, t0y);
    const double a1 = VectorAngleDeg(ox, oy, t1x, t1y);
    while (a0 < a1)
        a0 += 360.0;
    if (!exchanged) {
        SetPoints(out1, t0x, t0y, kept1x, kept1y);
        SetPoints(out2, t1x, t1y, kept2x, kept2y);
    } else {
        SetPoints(out1, t1x, t1y, kept1x, kept1y);
        SetPoints(out2, t0x, t0y, kept2x, kept2y);
    }
    arc.cx = ox;
    arc.cy = oy;
    arc.r = r;
    arc.ratio = 1.0;
    arc.start = a1;
    arc.end = a0;
    arc.rotation = 0.0;
    return true;
}

bool OffsetSegmentBothSides(const TAVertex& a, const TAVertex& b, TAVertexPair& right,
                            double w1, double w2, TAVertexPair& left)
{
    TAVertex ra, la, rb, lb;
    if (!OffsetPoint(a, b, a, w1, w2, ra, la) || !OffsetPoint(a, b, b, w1, w2, rb, lb))
        return false;
    right = {ra, rb};
    left = {la, lb};
    return true;
}

bool MiterOffsetJoint(const TAVertex& a, const TAVertex& b, const TAVertex& c, double w1,
                      double w2, TAVertexTriple& right, TAVertexTriple& left)
{
    TAVertexPair r1, l1, r2, l2;
    if (!OffsetSegmentBothSides(a, b, r1, w1, w2, l1) ||
        !OffsetSegmentBothSides(b, c, r2, w1, w2, l2))
        return false;
    double rx = 0.0, ry = 0.0, lx = 0.0, ly = 0.0;
    if (!IntersectLines(rx, ry, MakeTALine(r1[0].x, r1[0].y, r1[1].x, r1[1].y),
                        MakeTALine(r2[0].x, r2[0].y, r2[1].x, r2[1].y)) ||
        !IntersectLines(lx, ly, MakeTALine(l1[0].x, l1[0].y, l1[1].x, l1[1].y),
                        MakeTALine(l2[0].x, l2[0].y, l2[1].x, l2[1].y)))
        return false;
    // Slot 0 carries the previous mitre point along a polyline; a zeroed
    // triple (the first call) takes the offset start point instead.
    right[0] = (right[0].x == 0.0 && right[0].y == 0.0) ? r1[0] : right[1];
    right[1] = {rx, ry};
    right[2] = r2[1];
    left[0] = (left[0].x == 0.0 && left[0].y == 0.0) ? l1[0] : left[1];
    left[1] = {lx, ly};
    left[2] = l2[1];
    return true;
}

bool MakeDoubleLine(const TAVertex* points, int n, double w1, double w2, TAVertexTriple* out)
{
    if (points == nullptr || out == nullptr || n < 2)
        return false;
    // Every slot starts on the centre line, so that no slot is left holding
    // whatever the caller had there; the steps below overwrite them.
    for (int i = 0; i < n; ++i) {
        out[i][1] = points[i];
        out[i][2] = points[i];
    }
    bool sound = true;
    TAVertexPair r, l;
    if (OffsetSegmentBothSides(points[0], points[1], r, w1, w2, l)) {
        out[0][1] = r[0];
        out[0][2] = l[0];
        out[1][1] = r[1];
        out[1][2] = l[1];
    } else {
        sound = false;
    }
    for (int i = 2; i < n; ++i) {
        const TAVertex& a = points[i - 2];
        const TAVertex& b = points[i - 1];
        const TAVertex& c = points[i];
        TAVertexTriple rt{}, lt{};
        if (MiterOffsetJoint(a, b, c, w1, w2, rt, lt)) {
            out[i - 1][1] = rt[1];
            out[i - 1][2] = lt[1];
            out[i][1] = rt[2];
            out[i][2] = lt[2];
            continue;
        }
        // The joint has no mitre point. Where the polyline simply runs on
        // straight through B, the plain offsets of B are that point; after a
        // zero-length segment or a reversal no point is right, and the result
        // is refused. Either way the slots get the plain offsets of the
        // segment B->C where it has a direction, so that none is left unset.
        TAVertexPair r2, l2;
        if (OffsetSegmentBothSides(b, c, r2, w1, w2, l2)) {
            const double abx = b.x - a.x, aby = b.y - a.y;
            const double bcx = c.x - b.x, bcy = c.y - b.y;
            const bool abHasDirection = !(std::fabs(abx) < 1e-6 && std::fabs(aby) < 1e-6);
            const bool straight = abHasDirection && abx * bcx + aby * bcy > 0.0;
            if (straight || !abHasDirection) {
                out[i - 1][1] = r2[0];
                out[i - 1][2] = l2[0];
            }
            out[i][1] = r2[1];
            out[i][2] = l2[1];
            if (!straight)
                sound = false;
        } else {
            sound = false;
        }
    }
    return sound;
}

bool MitreClosedDoubleLine(const TAVertex* points, int n, double w1, double w2, TAVertexTriple* out)
{
    if (points == nullptr || out == nullptr || n < 4)
        return false;
    const TAVertex& first = points[0];
    const TAVertex& last = points[n - 1];
    if (first.x != last.x || first.y != last.y)
        return false;
    TAVertexTriple rt{}, lt{};
    if (!MiterOffsetJoint(points[n - 2], first, points[1], w1, w2, rt, lt))
        return false;
    out[0][1] = out[n - 1][1] = rt[1];
    out[0][2] = out[n - 1][2] = lt[1];
    return true;
}
