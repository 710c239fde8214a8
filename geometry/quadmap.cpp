/*
 * Carries a point from one quadrilateral to another through four numbers, one per edge.
 * QuadEdgeParams measures them on the source, and PointFromQuadEdgeParams turns them back into a
 * point on the target, so both need the corners in the same order. TurnAngleDeg stands apart and
 * compares the directions of two successive steps.
 */
#include "geometry/quadmap.h"

#include "geometry/intersections.h"
#include "geometry/measures.h"
#include "geometry/records.h"

namespace {

// Parameter of the foot of (x, y) on the infinite line of the edge; an edge
// shorter than 0.001 has no direction and gives 0.
double EdgeParam(double x, double y, double ax, double ay, double bx, double by)
{
    double fx = 0.0;
    double fy = 0.0;
    const double dx = bx - ax;
    const double dy = by - ay;
    // Written as a negated >= so that a NaN coordinate also gives 0; 1e-6 is the square of 0.001.
    if (!(dx * dx + dy * dy >= 1e-6))
        return 0.0;
    return FootOfPerpendicular(MakeTALine(ax, ay, bx, by), fx, fy, x, y);
}

}  // namespace

void QuadEdgeParams(double x, double y, double q1x, double q1y, double q2x, double q2y,
                    double q3x, double q3y, double q4x, double q4y, double& t1, double& t2,
                    double& t3, double& t4)
{
    t1 = EdgeParam(x, y, q1x, q1y, q2x, q2y);
    t2 = EdgeParam(x, y, q2x, q2y, q3x, q3y);
    t3 = EdgeParam(x, y, q3x, q3y, q4x, q4y);
    t4 = EdgeParam(x, y, q4x, q4y, q1x, q1y);
}

bool PointFromQuadEdgeParams(double t1, double t2, double t3, double t4, double q1x, double q1y,
                             double q2x, double q2y, double q3x, double q3y, double q4x,
                             double q4y, double& x, double& y)
{
    double a1x = 0.0, a1y = 0.0, a2x = 0.0, a2y = 0.0;
    double a3x = 0.0, a3y = 0.0, a4x = 0.0, a4y = 0.0;
    // With target corners (0,0), (0,1), (2,1), (2,0) and parameters 0.5, 0.25, 0.5, 0.75, the edge
    // points are (0,0.5), (0.5,1), (2,0.5), (0.5,0), and the joining segments cross at (0.5,0.5).
    if (!PointOnLineAt(MakeTALine(q1x, q1y, q2x, q2y), a1x, a1y, t1) ||
        !PointOnLineAt(MakeTALine(q2x, q2y, q3x, q3y), a2x, a2y, t2) ||
        !PointOnLineAt(MakeTALine(q3x, q3y, q4x, q4y), a3x, a3y, t3) ||
        !PointOnLineAt(MakeTALine(q4x, q4y, q1x, q1y), a4x, a4y, t4))
        return false;
    return IntersectSegments(x, y, MakeTALine(a1x, a1y, a3x, a3y),
                             MakeTALine(a2x, a2y, a4x, a4y));
}

double TurnAngleDeg(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return VectorAngleDeg(x2, y2, x3, y3) - VectorAngleDeg(x1, y1, x2, y2);
}
