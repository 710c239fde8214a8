#pragma once
// Hit tests of points against segments, arcs, Bezier curves and paths; tests
// of points, segments, circles, arcs, quadrilaterals and outlines against
// boxes; Cohen-Sutherland clipping of a segment to a box.
//
// Boxes have x1 <= x2 and y1 <= y2; box tests include the borders and hit
// tests are inclusive (a distance equal to the tolerance hits).

#include "geometry/records.h"

// Hit codes of a segment test.
enum : int {
    kHitMiss = -1,
    kHitFirstEnd = 1,
    kHitSecondEnd = 2,
    kHitBetween = 3,
};

// Outcode bits of a point against a box; 0 inside or on the border.
enum : int {
    kOutLeft = 1,
    kOutRight = 2,
    kOutBelow = 4,
    kOutAbove = 8,
};

// ---- Hit tests ----------------------------------------------------------------

// The hit code from the segment's length, the point's distances d1, d2 to the
// two ends and its distance (height) to the segment's line.
int ClassifySegmentHit(double tol, double length, double d1, double d2, double height);
// Hit code of P against the segment P1P2.
int HitTestSegment(double px, double py, double x1, double y1, double x2, double y2, double tol);
// The distance HitTestSegment measures from P to the segment: to the nearer
// end, or to the segment's line where P lies within a length of both ends;
// the test hits exactly when this is within tol.
double SegmentHitDistance(double px, double py, double x1, double y1, double x2, double y2);
// True when P is within tol of the cubic Bezier curve of nodes[0..3] (start,
// two control points, end); only x and y of the nodes are read.
bool HitTestBezier(double px, double py, const TDPointInfo* nodes, double tol);
// True when P is within tol of a line, curve or closing edge of the path of
// count nodes. A path that ends inside a curve gives false.
bool HitTestPath(const TDPointInfo* nodes, int count, double px, double py, double tol);
// True when the point is within tol of the arc (angles in radians).
bool HitTestArc(const TAPoint& point, const TAArc& arc, double tol);
// The distance from the point to the nearest of the chords HitTestArc walks,
// when one lies within tol (measured as SegmentHitDistance); infinity when
// the test misses.
double ArcHitDistance(const TAPoint& point, const TAArc& arc, double tol);

// ---- Box tests ------------------------------------------------------------------

bool PointInBox(const TAPoint& point, const TABox& box);
// PointInBox for a box given by its corners (x1 <= x2, y1 <= y2), for the
// walks that ask it of every vertex of a drawing without making records.
inline bool PointInRect(double x, double y, double x1, double y1, double x2, double y2)
{
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}
// 1 when P1 is in the box, plus 2 when P2 is.
int LineEndsInBox(const TALine& line, const TABox& box);
bool LineEndInBox(const TALine& line, const TABox& box);
// True when the square around the circle (cx, cy, r) lies in the box.
bool CircleInBox(const TAArc& circle, const TABox& box);
// Coarse test whether the arc may touch the box (ratio and rotation are not
// taken into account).
bool ArcTouchesBox(const TAArc& arc, const TABox& box);
// Fast approximate test whether the arc's extent lies in the box (degrees).
bool ArcInBox(const TAArc& arc, const TABox& box);
// True when the boxes overlap with a positive area.
bool BoxesOverlap(const TABox& a, const TABox& b);
int BoxOutcode(const TABox& box, double x, double y);
// False when both ends lie beyond the same side of the box.
bool LineMayCrossBox(const TALine& line, const TABox& box);
// Writes the part of the segment inside the box to out (only its four
// coordinates) and returns true, or returns false when no part is inside.
bool ClipLineToBox(const TABox& box, const TALine& in, TALine& out);
// True when all four corners lie in the box.
bool QuadInBox(const TAQuad& quad, const TABox& box);
// True when an edge of the quad reaches into the box, or the box lies in the
// rectangle spanned by the quad's first and fourth corners or inside the quad.
bool QuadVisibleInBox(const TAQuad& quad, const TABox& box);
// True when the closed outline of count vertices reaches into the box.
bool PolygonVisibleInBox(const XY* vertices, int count, const TABox& box);
// The same for an outline of XYZ corners (only x and y are read).
bool OutlineVisibleInBox(const XYZ* vertices, int count, const TABox& box);
