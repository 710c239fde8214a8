#pragma once
// Distances, angles, point transforms and ellipse helpers of the geometry
// kernel. World millimetres; each function names its angle unit. Results of
// constructions go to out-parameters owned by the caller.

#include <cmath>

#include "geometry/records.h"

// ---- Measures -------------------------------------------------------------

// Distance between two points; exactly 0 below 0.001 mm (squared 1e-6).
inline double PointDistance(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double s = dx * dx + dy * dy;
    return s >= 1e-6 ? std::sqrt(s) : 0.0;
}

// Distance without the threshold.
inline double PointDistanceRaw(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

double TriangleArea(double x1, double y1, double x2, double y2, double x3, double y3);
// 2 area / base; 0 when the base is below 1e-6.
double TriangleHeight(double area, double base);
// Direction of P1->P2, 0 <= a < 360 degrees; 0 for a vector shorter than 1e-6.
double VectorAngleDeg(double x1, double y1, double x2, double y2);
// The same in radians, 0 <= a < 2 pi.
double VectorAngleRad(double x1, double y1, double x2, double y2);
// Angle at P1 between P1->P2 and P1->P3, degrees 0 .. 180, negative when P3
// lies right of P1->P2.
double SignedAngleAtVertex(double x1, double y1, double x2, double y2, double x3, double y3);
// A cheap monotone measure of the direction of A->B in pseudo-degrees,
// 0 <= p < 360; the differences are truncated to whole units first, held
// to 64 bits (the boundary tracer's units are millionths of a millimetre).
double PseudoAngle(const XY& a, const XY& b);
// Counterclockwise turn from line a's direction to line b's, 0 <= d < 360.
double PseudoAngleBetweenLines(const TALine& a, const TALine& b);
// +1 left of P1->P2, -1 right, 0 on the line (|cross| < 1e-5).
int SideOfLine(const TALine& line, double px, double py);
// Length of the arc (angles in radians) summed over chords of about pi mm.
double ArcLength(const TAArc& arc);
// Parameter (radians, -pi .. pi) of the ellipse point in the direction of P
// from the centre; the ellipse's rotation is read in degrees.
double EllipseParamAngle(const TAArc& ellipse, double px, double py);

// ---- Constructions --------------------------------------------------------

// P1 + t (P2 - P1); false, writing nothing, for a line too short to
// parametrise.
bool PointOnLineAt(const TALine& line, double& x, double& y, double t);
// The point beyond B on the ray A->B at the distance |BC|; only out.x and
// out.y are written.
void PointAlongDirection(const XY& a, const XY& b, const XY& c, XY& out);
// Writes the foot of the perpendicular from P and returns its parameter on
// P1->P2. A line shorter than the tolerance gives the origin and 0.
double FootOfPerpendicular(const TALine& line, double& x, double& y, double px, double py);
// The mirror image of P across the infinite line (through the origin for a
// degenerate line).
void MirrorPoint(const TALine& line, double& x, double& y, double px, double py);
// The segment on the perpendicular bisector of P1P2 from its left point to
// its right point; false when P1P2 is too short. Only the coordinates of out
// are written.
bool PerpendicularBisector(const TALine& line, TALine& out);

// ---- Point transforms (in place) -------------------------------------------

// The turn about (cx, cy) whose cosine and sine are c and s: for many
// points turned alike, the two taken once.
inline void TurnPoint(double& x, double& y, double cx, double cy, double c, double s)
{
    const double rx = x - cx;
    const double ry = y - cy;
    x = cx + rx * c - ry * s;
    y = cy + rx * s + ry * c;
}

inline void RotatePointRad(double& x, double& y, double cx, double cy, double angle)
{
    TurnPoint(x, y, cx, cy, std::cos(angle), std::sin(angle));
}

inline void RotatePointDeg(double& x, double& y, double cx, double cy, double angle)
{
    RotatePointRad(x, y, cx, cy, angle * 3.141592653589793 * (1.0 / 180.0));
}

inline void TranslatePoint(double& x, double& y, double dx, double dy)
{
    x += dx;
    y += dy;
}

inline void ScalePoint(double& x, double& y, double sx, double sy)
{
    x *= sx;
    y *= sy;
}

inline void ScalePointAbout(double& x, double& y, double cx, double cy, double sx, double sy)
{
    x = (1.0 - sx) * cx + sx * x;
    y = (1.0 - sy) * cy + sy * y;
}

// Moves the point to the nearest node of the grid (origin x0, y0; spacing dx,
// dy) when that node lies within the tolerance; true when moved.
bool SnapToGrid(double& x, double& y, double tolerance, double x0, double y0, double dx,
                double dy);

// ---- Ellipses ---------------------------------------------------------------

// The ellipse point at parameter t; t and rotation in degrees.
void EllipsePointDeg(double& x, double& y, double cx, double cy, double r, double ratio,
                     double t, double rotation);
// The same in radians.
void EllipsePointRad(double& x, double& y, double cx, double cy, double r, double ratio,
                     double t, double rotation);
// Mirror image of the arc (radians) across the infinite line through the
// axis; dst receives the geometry, its name and attributes stay.
void MirrorArc(const TAArc& src, const TALine& axis, TAArc& dst);
// The ellipse with semi-axes r and rb (angles in radians) after the world is
// scaled by sx along x and sy along y.
void ScaleEllipse(double r, double rb, double start, double end, double rotation, double sx,
                  double sy, double& newR, double& newRb, double& newStart, double& newEnd,
                  double& newRotation);
// Rounds to the given number of decimals; an exact half goes to the lower
// number.
double RoundHalfDown(int digits, double value);
