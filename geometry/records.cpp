/*
 * Builds the kernel's plain records and supplies the few that have behaviour: unit directions,
 * rays with angles between them, and a polygon that owns its vertices. The rays take their
 * direction from the DirCos constructors, and the angle functions rely on its unit length. The
 * builders store their arguments unchecked; only the two arc builders compute further fields, the
 * end points.
 */
#include "geometry/records.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "geometry/measures.h"

DirCos2D::DirCos2D(const XY& a, const XY& b)
{
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double d = std::sqrt(ex * ex + ey * ey);
    // Only an exactly zero length keeps the default +x; the kernel's 0.001 tolerance is not
    // applied, so very close points still give a direction.
    if (d != 0.0) {
        dx = ex / d;
        dy = ey / d;
    }
}

DirCos::DirCos(const XYZ& a, const XYZ& b)
{
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double ez = b.z - a.z;
    const double d = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (d != 0.0) {
        dx = ex / d;
        dy = ey / d;
        dz = ez / d;
    }
}

Line2D::Line2D(const XY& a, const XY& b) : origin(a), direction(a, b) {}

namespace {

// Angle of a unit direction in degrees, -180 .. 180; (-1, 0) gives -180.
double DirectionAngleDeg(const DirCos2D& d)
{
    // Rounding can leave a component just outside -1 .. 1, where acos would give NaN. acos covers
    // only 0 .. 180, so the sign of dy picks the half plane: (0, -1) gives -90.
    const double a = std::acos(std::clamp(d.dx, -1.0, 1.0)) * 57.29577951308232;
    return d.dy <= 0.0 ? -a : a;
}

}  // namespace

double Line2D::AngleTo(const Line2D& other) const
{
    // Order matters: a ray along +y against one along -y gives 90 - (-90) = 180, and the reverse
    // gives -180.
    return DirectionAngleDeg(direction) - DirectionAngleDeg(other.direction);
}

Line::Line(const XYZ& a, const XYZ& b) : origin(a), direction(a, b) {}

double Line::AngleTo(const Line& other) const
{
    // Both directions have unit length, so the dot product is the cosine itself, and swapping the
    // rays changes nothing.
    const double dot = direction.dx * other.direction.dx + direction.dy * other.direction.dy +
                       direction.dz * other.direction.dz;
    return std::acos(std::clamp(dot, -1.0, 1.0)) * 57.29577951308232;
}

// ---- TAPolygon ----------------------------------------------------------------

int TAPolygon::Count() const
{
    return static_cast<int>(vertices_.size());
}

XY& TAPolygon::Vertex(int i)
{
    // An empty polygon has no valid index, so even 0 throws.
    if (i < 0 || i >= Count())
        throw std::out_of_range("TAPolygon::Vertex: index " + std::to_string(i) +
                                " outside 0.." + std::to_string(Count() - 1));
    return vertices_[static_cast<size_t>(i)];
}

const XY& TAPolygon::Vertex(int i) const
{
    // Casting const away is harmless because the other overload only checks the index and returns
    // a reference.
    return const_cast<TAPolygon*>(this)->Vertex(i);
}

void TAPolygon::AddVertex(const XY& point)
{
    // Only the position survives: end-mark data and the selected flag of the
    // caller's record are dropped.
    XY v;
    v.x = point.x;
    v.y = point.y;
    vertices_.push_back(v);
}

// ---- Builders -----------------------------------------------------------------

TAPoint MakeTAPoint(double x, double y)
{
    TAPoint p;
    p.x = x;
    p.y = y;
    return p;
}

XY MakeXY(double x, double y)
{
    XY p;
    p.x = x;
    p.y = y;
    p.markKind = 0;
    return p;
}

// The order of the points matters: edge parameters count from the first towards the second.
TALine MakeTALine(double x1, double y1, double x2, double y2)
{
    TALine l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    return l;
}

// The corners are not sorted, so the caller must pass the lower-left one first.
TABox MakeTABox(double x1, double y1, double x2, double y2)
{
    TABox b;
    b.x1 = x1;
    b.y1 = y1;
    b.x2 = x2;
    b.y2 = y2;
    return b;
}

TAArc MakeTAEllipse(double cx, double cy, double r, double ratio, double rotation)
{
    TAArc a;
    a.cx = cx;
    a.cy = cy;
    a.r = r;
    a.ratio = ratio;
    a.rotation = rotation;
    return a;
}

TAArc MakeTAArc(double cx, double cy, double r, double start, double end, double ratio,
                double rotation)
{
    // The record does not note its angle unit, so readers must know which builder made it. The end
    // points are computed once here and go stale if the centre, radius or angles are changed
    // later.
    TAArc a = MakeTAEllipse(cx, cy, r, ratio, rotation);
    a.start = start;
    a.end = end;
    EllipsePointDeg(a.startX, a.startY, cx, cy, r, ratio, start, rotation);
    EllipsePointDeg(a.endX, a.endY, cx, cy, r, ratio, end, rotation);
    return a;
}

TAArc MakeTAArcRad(double cx, double cy, double r, double start, double end, double ratio,
                   double rotation)
{
    TAArc a = MakeTAEllipse(cx, cy, r, ratio, rotation);
    a.start = start;
    a.end = end;
    // Same steps as MakeTAArc, but the angles go to the radian variant; mixing the two would
    // misplace the end points.
    EllipsePointRad(a.startX, a.startY, cx, cy, r, ratio, start, rotation);
    EllipsePointRad(a.endX, a.endY, cx, cy, r, ratio, end, rotation);
    return a;
}

TAQuad MakeTAQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4)
{
    TAQuad q;
    q.x1 = x1;
    q.y1 = y1;
    q.x2 = x2;
    q.y2 = y2;
    q.x3 = x3;
    q.y3 = y3;
    q.x4 = x4;
    q.y4 = y4;
    return q;
}

void SwapDoubles(double& a, double& b)
{
    std::swap(a, b);
}
