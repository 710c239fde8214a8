#pragma once
// Crossings of lines, segments, circles, ellipses, Bezier curves and paths.
//
// Lines and segments are TALine records: A(t) = P1 + t (P2 - P1), t = 0 at
// P1 and 1 at P2. A segment parameter from -1e-6 to 1.000001 counts as
// inside. Directions whose cross product is below 1e-6 in magnitude (not
// normalised, so short lines count as parallel sooner) count as parallel.
//
// The functions that look for the crossing nearest to a reference point take
// that point in the same two variables through which they return the result.
// A function that fails leaves its outputs as they were, except where noted.
// Nothing here allocates: the snapping search calls these for every pair of
// figures near the cursor.

#include "geometry/records.h"

#include <vector>

// ---- Lines and segments ------------------------------------------------------

// The crossing of the infinite lines through a and b; false when parallel.
bool IntersectLines(double& x, double& y, const TALine& a, const TALine& b);
// As IntersectLines, also giving t, the parameter of the crossing on a.
bool IntersectLinesParam(double& x, double& y, double& t, const TALine& a, const TALine& b);
// The crossing of the segments when it lies on both of them.
bool IntersectSegments(double& x, double& y, const TALine& a, const TALine& b);
// As IntersectSegments with t on a, after a test for shared end points: an
// end of a within 1e-6 of b.P1 gives b.P1 and t = 0, of b.P2 gives b.P2 and
// t = 1. Callers that want a proper crossing test 0 < t < 1.
bool IntersectSegmentsParam(double& x, double& y, double& t, const TALine& a, const TALine& b);
// True when the segments p1-p2 and q1-q2 cross or touch; exact, without
// tolerance. Collinear segments count only when they overlap or touch.
bool SegmentsIntersect(const TAVertex& p1, const TAVertex& p2, const TAVertex& q1,
                       const TAVertex& q2);
// Orientation of p0, p1, p2, exact: 1 counterclockwise, -1 clockwise. For
// collinear points: -1 when p0 lies between p1 and p2, 1 when p1 lies between
// p0 and p2, 0 when p2 lies on the segment p0 p1.
int TurnDirection(TAVertex p0, TAVertex p1, TAVertex p2);

// ---- Bezier curves and paths ---------------------------------------------------

// The first crossing of the segment with the cubic Bezier curve of nodes[0..3]
// (start, two control points, end), flattened into n chords (n truncated to
// an integer; fewer than one chord finds nothing). Only x and y are read.
bool IntersectLineWithBezier(double& x, double& y, const TALine& segment,
                             const TDPointInfo* nodes, double n);
// The first crossing, in path order, of the segment with the edges, closing
// edges and curves (n chords each) of the path of count nodes. The nodes are
// walked as the path hit test walks them; a curve cut short ends the walk.
bool IntersectLineWithPath(double& x, double& y, const TALine& segment,
                           const TDPointInfo* nodes, int count, double n);

// ---- Circles and ellipses --------------------------------------------------------

// Number of crossings (0, 1 or 2) of the infinite line through P and Q with
// the axis-parallel ellipse of centre (cx, cy) and semi-axes a along x and b
// along y. 1 only for an exact tangent (both outputs then hold the point);
// 0 for two equal points P and Q, which define no line.
int IntersectLineWithEllipse(double& x1, double& y1, double& x2, double& y2, double a,
                             double b, double cx, double cy, double px, double py, double qx,
                             double qy);
// The crossing of the infinite line with the whole circle or ellipse (centre,
// r, ratio, rotation in degrees) nearest to the reference point (x, y); on a
// tie the crossing of the smaller parameter on the line. A tangent counts
// for a circle only. On failure x and y keep the reference point.
bool IntersectLineWithArcNear(double& x, double& y, const TALine& line, const TAArc& arc);
// Crossings (0, 1 or 2) of the segment with the whole circle, for hatch
// clipping. Both ends outside (or on) the circle give both crossings of the
// line, the far one first, which may lie beyond the segment: the caller sorts
// and filters them. A segment that enters or leaves gives the one crossing,
// both ends inside or an ellipse give 0.
int IntersectLineWithArc(double& x1, double& y1, double& x2, double& y2, const TALine& segment,
                         const TAArc& circle);
// The crossing of the two whole circles nearest to the reference point
// (x, y); on a tie the crossing right of the line of centres from a to b.
bool IntersectCirclesNear(double& x, double& y, const TAArc& a, const TAArc& b);
// The first crossing, in scan order of b's parameter, of the two whole
// ellipses that lies within tol of the reference point (x, y). b must have
// rotation 0 (callers bring both ellipses into b's axes first). The scan
// steps by 1/r_b radians (at most 1e-4 for radii beyond 10 m). A flat a or a
// b without a positive finite radius gives false.
bool IntersectEllipsesNear(double& x, double& y, const TAArc& a, const TAArc& b, double tol);

// The crossing of two whole circles or ellipses near the reference point
// (x, y): of two circles the nearest (IntersectCirclesNear, whatever tol);
// otherwise the first within tol in the scan of IntersectEllipsesNear, made
// in the axes of the ellipse (of b when both are ellipses), however the two
// are rotated. On failure x and y keep the reference point.
bool IntersectArcsNear(double& x, double& y, const TAArc& a, const TAArc& b, double tol);

// Helpers of IntersectEllipsesNear.
// x of the vector from a's centre to b's point at parameter s (radians).
double EllipseOffsetX(double s, const TAArc& a, const TAArc& b);
// y of the same vector.
double EllipseOffsetY(double s, const TAArc& a, const TAArc& b);
// Implicit function of ellipse a (rotation in degrees) at the vector (X, Y)
// from its centre: negative inside, 0 on the ellipse, positive outside.
double EllipseImplicit(double X, double Y, const TAArc& a);

// ---- Crossings near a point ------------------------------------------------------

// The crossings about the reference point (px, py) that snapping offers, in
// this order: of the segments with each other, closer than tol to it; then,
// segment by segment, of the segment with each path (nodes walked as by
// IntersectLineWithPath, n chords per curve) and with each whole circle or
// ellipse (IntersectLineWithArcNear), at most tol from it; then of every
// ordered pair of the circles and ellipses (IntersectArcsNear), at most tol
// from it. Each crossing is appended to crossings; those of a segment with a
// path or an arc also to curveCrossings. Unlike the functions above, this
// one appends to its lists.
void CrossingsNear(double px, double py, double tol, const std::vector<TALine>& segments,
                   const std::vector<TAArc>& arcs, const std::vector<std::vector<TDPointInfo>>& paths,
                   double n, std::vector<TAPoint>& crossings, std::vector<TAPoint>& curveCrossings);

// The second part of CrossingsNear alone: the crossings of the segments
// with the paths and the arcs, in its order.
void LineCurveCrossingsNear(double px, double py, double tol, const std::vector<TALine>& segments,
                            const std::vector<TAArc>& arcs, const std::vector<std::vector<TDPointInfo>>& paths,
                            double n, std::vector<TAPoint>& crossings, std::vector<TAPoint>& curveCrossings);

// The crossing of two of the segments nearest to (px, py) and nearer than
// bound, as the first part of CrossingsNear lists them: of equally near
// ones the pair listed first. Only segments passing nearer than the best
// crossing found so far are crossed, so that many segments through the
// place cost little more than the few nearest. False when none is nearer
// than bound; x, y and distance are written only when one is.
bool NearestSegmentCrossing(double px, double py, double bound, const std::vector<TALine>& segments,
                            double& x, double& y, double& distance);

// The same for the third part, the crossings of the arcs with each other
// (at most tol from the point): the nearest nearer than bound, of equally
// near ones the first listed; only curves passing nearer than the best
// crossing found so far are crossed.
bool NearestArcCrossing(double px, double py, double tol, double bound, const std::vector<TAArc>& arcs, double& x,
                        double& y, double& distance);
