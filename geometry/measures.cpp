#include "geometry/measures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// acos that stays defined when rounding pushes the cosine just past +-1.
double SafeAcos(double c)
{
    return std::acos(std::clamp(c, -1.0, 1.0));
}

// Direction of P1->P2 as a half-turn count (0 or 1) plus an angle in
// radians within that half turn. The upper half-plane is measured directly
// and the lower one as a half turn plus the reversed vector, so that a
// horizontal vector to the left gives exactly one half turn. False when the
// vector is too short to have a direction.
bool DirectionParts(double x1, double y1, double x2, double y2, bool& lowerHalf, double& angle)
{
    lowerHalf = y1 > y2;
    const double vx = lowerHalf ? x1 - x2 : x2 - x1;
    const double vy = lowerHalf ? y1 - y2 : y2 - y1;
    const double r = std::sqrt(vx * vx + vy * vy);
    if (!(r >= 1e-6))
        return false;
    angle = SafeAcos(vx / r);
    return true;
}

double DirectionRad(double x1, double y1, double x2, double y2)
{
    bool lowerHalf = false;
    double angle = 0.0;
    if (!DirectionParts(x1, y1, x2, y2, lowerHalf, angle))
        return 0.0;
    return (lowerHalf ? kPi : 0.0) + angle;
}

}  // namespace

// ---- Measures -------------------------------------------------------------

double TriangleArea(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return 0.5 * std::fabs((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1));
}

double TriangleHeight(double area, double base)
{
    return base >= 1e-6 ? 2.0 * area / base : 0.0;
}

double VectorAngleDeg(double x1, double y1, double x2, double y2)
{
    bool lowerHalf = false;
    double angle = 0.0;
    if (!DirectionParts(x1, y1, x2, y2, lowerHalf, angle))
        return 0.0;
    const double a = (lowerHalf ? 180.0 : 0.0) + angle * 180.0 * (1.0 / kPi);
    // A vector just below +x rounds to a full turn; it points along +x.
    return a >= 360.0 ? 0.0 : a;
}

double VectorAngleRad(double x1, double y1, double x2, double y2)
{
    const double a = DirectionRad(x1, y1, x2, y2);
    return a >= kTwoPi ? 0.0 : a;
}

double SignedAngleAtVertex(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double a = PointDistance(x2, y2, x3, y3);
    const double b = PointDistance(x3, y3, x1, y1);
    const double c = PointDistance(x1, y1, x2, y2);
    if (a == 0.0 || b == 0.0 || c == 0.0 || 2.0 * b * c == 0.0)
        return 0.0;
    const double k = (b * b + c * c - a * a) / (2.0 * b * c);
    double angle;
    if (k >= 1.0)
        angle = 0.0;
    else if (k <= -1.0)
        angle = 180.0;
    else
        angle = std::acos(k) * 180.0 / kPi;
    const TALine side = MakeTALine(x1, y1, x2, y2);
    return SideOfLine(side, x3, y3) == -1 ? -angle : angle;
}

namespace {

// Truncation toward zero held to 64 bits: the boundary tracer measures in
// millionths of a millimetre, where 32 bits end at 2,147 mm and would turn
// the directions of longer edges. NaN gives 0.
double TruncTo64(double value)
{
    constexpr double kMost = 9223372036854775807.0;
    if (std::isnan(value))
        return 0.0;
    return std::trunc(std::clamp(value, -kMost, kMost));
}

}  // namespace

double PseudoAngle(const XY& a, const XY& b)
{
    // Whole units only: the measure orders directions, it need not be
    // exact.
    const double dx = TruncTo64(b.x - a.x);
    const double dy = TruncTo64(b.y - a.y);
    double t = 0.0;
    if (dx != 0.0 || dy != 0.0)
        t = dy / (std::fabs(dx) + std::fabs(dy));
    if (dx < 0.0)
        t = 2.0 - t;
    else if (dy < 0.0)
        t = t + 4.0;
    return 90.0 * t;
}

double PseudoAngleBetweenLines(const TALine& a, const TALine& b)
{
    const double p = PseudoAngle(MakeXY(a.x1, a.y1), MakeXY(a.x2, a.y2));
    const double q = PseudoAngle(MakeXY(b.x1, b.y1), MakeXY(b.x2, b.y2));
    double d = q - p;
    if (d == 0.0)
        return 0.0;
    if (d < 0.0)
        d += 360.0;
    return d;
}

int SideOfLine(const TALine& line, double px, double py)
{
    const double cross = (line.x2 - line.x1) * (py - line.y1) - (line.y2 - line.y1) * (px - line.x1);
    if (std::fabs(cross) < 1e-5)
        return 0;
    return cross > 0.0 ? 1 : -1;
}

double ArcLength(const TAArc& arc)
{
    if (!(arc.r >= 1e-6) || !std::isfinite(arc.r) || !std::isfinite(arc.start) ||
        !std::isfinite(arc.end))
        return 0.0;
    double step = kPi / arc.r;  // chords of about pi millimetres
    double end = arc.end;
    if (end < arc.start)
        end += kTwoPi;
    // Bound the walk for absurd spans: beyond a million chords the sum does
    // not change measurably, but the loop would not end in useful time.
    constexpr double kMaxChords = 1e6;
    const double span = end - arc.start;
    if (span / step > kMaxChords)
        step = span / kMaxChords;

    double t = arc.start;
    double px;
    double py;
    EllipsePointRad(px, py, arc.cx, arc.cy, arc.r, arc.ratio, t, arc.rotation);
    double sum = 0.0;
    while (t != end) {
        const double next = std::min(t + step, end);
        if (next == t)  // no progress left in double precision
            break;
        t = next;
        double x;
        double y;
        EllipsePointRad(x, y, arc.cx, arc.cy, arc.r, arc.ratio, t, arc.rotation);
        sum += PointDistance(px, py, x, y);
        px = x;
        py = y;
    }
    return sum;
}

double EllipseParamAngle(const TAArc& ellipse, double px, double py)
{
    if (ellipse.rotation != 0.0)
        RotatePointDeg(px, py, ellipse.cx, ellipse.cy, -ellipse.rotation);
    if (!(PointDistanceRaw(px, py, ellipse.cx, ellipse.cy) >= 1e-6))
        return 0.0;
    const double e = std::atan2(py - ellipse.cy, px - ellipse.cx);
    return std::atan2(ellipse.r * std::sin(e), ellipse.r * ellipse.ratio * std::cos(e));
}

// ---- Constructions --------------------------------------------------------

bool PointOnLineAt(const TALine& line, double& x, double& y, double t)
{
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    if (!(dx * dx + dy * dy >= 1e-5))
        return false;
    x = line.x1 + t * dx;
    y = line.y1 + t * dy;
    return true;
}

void PointAlongDirection(const XY& a, const XY& b, const XY& c, XY& out)
{
    const double angle = VectorAngleRad(a.x, a.y, b.x, b.y);
    const double d = PointDistance(b.x, b.y, c.x, c.y);
    out.x = b.x + d * std::cos(angle);
    out.y = b.y + d * std::sin(angle);
}

double FootOfPerpendicular(const TALine& line, double& x, double& y, double px, double py)
{
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    const double len2 = dx * dx + dy * dy;
    if (!(len2 >= 1e-6)) {
        // No direction: the foot is the world origin, at parameter 0.
        x = 0.0;
        y = 0.0;
        return 0.0;
    }
    const double t = (dx * (px - line.x1) + dy * (py - line.y1)) / len2;
    x = line.x1 + t * dx;
    y = line.y1 + t * dy;
    return t;
}

void MirrorPoint(const TALine& line, double& x, double& y, double px, double py)
{
    double fx;
    double fy;
    FootOfPerpendicular(line, fx, fy, px, py);
    x = 2.0 * fx - px;
    y = 2.0 * fy - py;
}

bool PerpendicularBisector(const TALine& line, TALine& out)
{
    // Crossing of two circles of radius 0.75 |P1P2| about P1 and P2.
    const double c = 0.75 * PointDistance(line.x1, line.y1, line.x2, line.y2);
    if (c == 0.0)
        return false;
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    const double d = dx * dx + dy * dy;
    const double e = std::sqrt(d);
    if (!(e >= 1e-6))
        return false;
    const double f = 2.0 * e * c;
    const double g = c * c - c * c + e * e;
    const double h = f * f - g * g;
    const double cosine = dx / e;
    const double q = g / f;
    if (!(cosine >= -1.0 && cosine <= 1.0) || !(q >= -1.0 && q <= 1.0) || !(h >= -1e-6))
        return false;
    const double w = std::sqrt(std::max(h, 0.0));
    out.x1 = line.x1 + (dx * g - dy * w) / (2.0 * d);
    out.y1 = line.y1 + (dy * g + dx * w) / (2.0 * d);
    out.x2 = line.x1 + (dx * g + dy * w) / (2.0 * d);
    out.y2 = line.y1 + (dy * g - dx * w) / (2.0 * d);
    return true;
}

// ---- Point transforms -------------------------------------------------------

bool SnapToGrid(double& x, double& y, double tolerance, double x0, double y0, double dx,
                double dy)
{
    if (!(dx > 1e-6) || !(dy > 1e-6))
        return false;
    const double ox = std::fmod(x0, dx);
    const double oy = std::fmod(y0, dy);
    const double gx = RoundHalfDown(0, (x - ox) / dx) * dx + ox;
    const double gy = RoundHalfDown(0, (y - oy) / dy) * dy + oy;
    if (PointDistance(x, y, gx, gy) <= tolerance) {
        x = gx;
        y = gy;
        return true;
    }
    return false;
}

// ---- Ellipses ---------------------------------------------------------------

void EllipsePointRad(double& x, double& y, double cx, double cy, double r, double ratio,
                     double t, double rotation)
{
    const double ct = std::cos(t);
    const double st = std::sin(t);
    const double cr = std::cos(rotation);
    const double sr = std::sin(rotation);
    x = cx + r * ct * cr - r * ratio * st * sr;
    y = cy + r * ct * sr + r * ratio * st * cr;
}

void EllipsePointDeg(double& x, double& y, double cx, double cy, double r, double ratio,
                     double t, double rotation)
{
    constexpr double kDegToRad = 1.0 / 180.0;
    EllipsePointRad(x, y, cx, cy, r, ratio, t * kPi * kDegToRad, rotation * kPi * kDegToRad);
}

namespace {

// True when two angles name the same direction. Mirrored end points of a
// full circle differ by rounding, so an exact comparison would turn a full
// circle into an almost empty arc.
bool SameAngleModTwoPi(double a, double b)
{
    const double d = std::fabs(std::fmod(a - b, kTwoPi));
    return d < 1e-9 || kTwoPi - d < 1e-9;
}

}  // namespace

void MirrorArc(const TAArc& src, const TALine& axis, TAArc& dst)
{
    double mcx;
    double mcy;
    double msx;
    double msy;
    double mex;
    double mey;
    MirrorPoint(axis, mcx, mcy, src.cx, src.cy);
    MirrorPoint(axis, msx, msy, src.startX, src.startY);
    MirrorPoint(axis, mex, mey, src.endX, src.endY);

    double start;
    double end;
    double rotation;
    if (src.ratio != 1.0) {
        // Mirror three points on the circle of radius r: the own x axis and
        // the start and end directions; the mirror reverses the direction of
        // travel, so the old end becomes the new start.
        const double rot = src.rotation;
        const double s = src.start + rot;
        const double u = src.end + rot;
        double ax;
        double ay;
        double bx;
        double by;
        double qx;
        double qy;
        MirrorPoint(axis, ax, ay, src.cx + src.r * std::cos(rot), src.cy + src.r * std::sin(rot));
        MirrorPoint(axis, bx, by, src.cx + src.r * std::cos(s), src.cy + src.r * std::sin(s));
        MirrorPoint(axis, qx, qy, src.cx + src.r * std::cos(u), src.cy + src.r * std::sin(u));
        rotation = VectorAngleRad(mcx, mcy, ax, ay);
        start = VectorAngleRad(mcx, mcy, qx, qy) - rotation;
        end = VectorAngleRad(mcx, mcy, bx, by) - rotation;
    } else {
        start = VectorAngleRad(mcx, mcy, mex, mey);
        end = VectorAngleRad(mcx, mcy, msx, msy);
        if (SameAngleModTwoPi(start, end)) {
            start = 0.0;
            end = kTwoPi;
        }
        rotation = 0.0;
    }

    dst.cx = mcx;
    dst.cy = mcy;
    dst.r = src.r;
    dst.ratio = src.ratio;
    dst.start = start;
    dst.end = end;
    dst.rotation = rotation;
    dst.startX = mex;
    dst.startY = mey;
    dst.endX = msx;
    dst.endY = msy;
}

void ScaleEllipse(double r, double rb, double start, double end, double rotation, double sx,
                  double sy, double& newR, double& newRb, double& newStart, double& newEnd,
                  double& newRotation)
{
    const auto axisAligned = [&] {
        newR = r * sx;
        newRb = rb * sy;
        newStart = start;
        newEnd = end;
        newRotation = rotation;
    };
    if (rotation == 0.0 || rotation == 3.141592653589793) {
        axisAligned();
        return;
    }
    const double sr = std::sin(rotation);
    const double cr = std::cos(rotation);
    const double s1n = (rb * sx + r * sy) * sr;
    const double c1n = (rb * sy + r * sx) * cr;
    const double s2n = (rb * sx - r * sy) * sr;
    const double c2n = (r * sx - rb * sy) * cr;
    if ((s1n == 0.0 && c1n == 0.0) || (s2n == 0.0 && c2n == 0.0)) {
        axisAligned();
        return;
    }
    const double al = std::atan2(s1n, c1n);
    const double be = std::atan2(s2n, c2n);
    const double shift = (al + be) / 2.0;
    const auto quotient = [](double num, double den) { return den == 0.0 ? 0.0 : num / den; };
    double s1;
    double s2;
    if (rb * sx - r * sy == 0.0) {
        s1 = quotient(c1n, std::cos(al));
        s2 = quotient(c2n, std::cos(be));
    } else {
        s1 = quotient(s1n, std::sin(al));
        s2 = quotient(s2n, std::sin(be));
    }
    newR = (s1 + s2) / 2.0;
    newRb = (s1 - s2) / 2.0;
    newStart = start + shift;
    newEnd = end + shift;
    newRotation = (al - be) / 2.0;
}

double RoundHalfDown(int digits, double value)
{
    const double s = -std::pow(10.0, digits);
    if (s == 0.0)
        return 0.0;
    return TruncToInt(std::floor(value * s + 0.5)) / s;
}
