#pragma once
// Free deformation of points from a source quadrilateral to a target one: a
// point is described by the parameters of its feet on the four edges of the
// source (E1 = Q1->Q2, E2 = Q2->Q3, E3 = Q3->Q4, E4 = Q4->Q1), and the same
// parameters are applied to the edges of the target.

// The parameters t1..t4 of the feet of (x, y) on the infinite lines of the
// source edges (0 at an edge's first corner, 1 at its second). An edge
// shorter than 0.001 gives 0.
void QuadEdgeParams(double x, double y, double q1x, double q1y, double q2x, double q2y,
                    double q3x, double q3y, double q4x, double q4y, double& t1, double& t2,
                    double& t3, double& t4);
// The point with the edge parameters t1..t4 in the target quadrilateral: the
// crossing of the segment joining the points on E1 and E3 with the one
// joining the points on E2 and E4. False, leaving x and y as they were, when
// a target edge is degenerate or the joining segments do not cross.
bool PointFromQuadEdgeParams(double t1, double t2, double t3, double t4, double q1x, double q1y,
                             double q2x, double q2y, double q3x, double q3y, double q4x,
                             double q4y, double& x, double& y);
// Direction of P2->P3 minus direction of P1->P2, in degrees, not normalised
// (-360 .. 360). A direction of two coincident points is 0 (the threshold
// of VectorAngleDeg).
double TurnAngleDeg(double x1, double y1, double x2, double y2, double x3, double y3);
