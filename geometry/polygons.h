#pragma once
// Operations on polygons and point sets: point-in-polygon tests, bounds,
// sorting of crossings, cutting a polygon along a line, inserting crossings,
// union and intersection, comparing lines for overlap, arcs as chords or
// points, the convex hull and the points of a spiral.
//
// Vertex arrays of PointInPolygon, PointInXYPolygon, VertexBounds and
// ConvexHull hold their n vertices at positions 1..n; the tests and the hull
// also write position 0 and/or n + 1, so those arrays need n + 2 positions.
// SortPointsByX, SortPointsByY and PointInXYPolygonEvenOdd use 0..n-1.
// Records these functions create belong to the polygon or list receiving them.

#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/records.h"

// Crossing parity of a ray from T to the right; 1 inside or on the outline,
// 0 outside. Writes copies of vertex n to position 0 and of vertex 1 to
// position n + 1.
int PointInPolygon(TAVertex* p, int n, const TAVertex& t);
// The same on XY vertices (positions 0 and n + 1 receive whole copies).
int PointInXYPolygon(XY* p, int n, const XY& t);
// Even-odd test counting the edges crossed left of the point, half-open in
// y; vertices at 0..n-1. 1 inside, 0 outside.
int PointInXYPolygonEvenOdd(const XY& point, const XY* v, int n);
// Crossing of the edge A-B with the horizontal line at y, written to out:
// 0 crossing (lower end included, upper end excluded), 1 no crossing,
// 2 horizontal edge.
int EdgeCrossingAtY(double y, const XY& a, const XY& b, XY& out);

// Bounding box of positions 1..n as the diagonal (min x, min y) -> (max x,
// max y); true when that diagonal is at least 0.001 long.
bool VertexBounds(const TAVertex* p, int n, TALine& out);
// Exchange sorts of positions 0..n-1 into decreasing x (y).
void SortPointsByX(TAVertex* p, int n);
void SortPointsByY(TAVertex* p, int n);

// Splits the outline along the cutting segment into a and b (vertices are
// appended); returns the number of crossings.
int CutPolygonByLine(const TAPolygon& polygon, const TALine& cut, TAPolygon& a, TAPolygon& b);
// Appends the outline with the crossings of the line inserted after the
// start vertex of each crossed edge; returns the number inserted.
int InsertLineCrossings(const TAPolygon& polygon, const TALine& line, TAPolygon& out);

// Union and intersection of two outlines (self-crossing ones filled by the
// even-odd rule). One outline of the result is appended to out: its outer
// outline of the largest area, counterclockwise from its lowest (leftmost)
// vertex; holes and further outlines are dropped. Return the number of
// vertices appended (0 when the result is empty or a coordinate is not a
// number or beyond 1e12 mm).
int UnionPolygons(const TAPolygon& a, const TAPolygon& b, TAPolygon& out);
int IntersectPolygons(const TAPolygon& a, const TAPolygon& b, TAPolygon& out);
// The same with every outer outline of the result (islands lying in holes
// too), each as above, appended to out largest first; holes are dropped.
// Return the number of outlines appended (0 as above).
int UnionPolygonOutlines(const TAPolygon& a, const TAPolygon& b, std::vector<TAPolygon>& out);
int IntersectPolygonOutlines(const TAPolygon& a, const TAPolygon& b, std::vector<TAPolygon>& out);

// Overlap of two lines lying on one line: -1 L2 within L1; 1 / 2 only L2's
// first / second end within L1 (same direction); 3 / 4 the same for other
// directions; 0 otherwise.
int CompareOverlappingLines(const TALine& l1, const TALine& l2);
// -2 same ends in the same order, -1 the same line reversed, 0 otherwise
// (ends within 0.001 coincide).
int CompareIdenticalLines(const TALine& l1, const TALine& l2);

// Chords of the arc (angles in radians) at angular steps of pi / n; a zero
// sweep is a full turn. out needs room for 2n + 2 records. Returns the
// number of chords, 0 when n < 3 or the radius is below 1e-6.
int ArcToChords(const TAArc& arc, int n, TALine* out);
// Appends the points of the arc (radians) at angular steps of pi / n from
// start to end, both included.
void AppendArcPoints(int n, std::vector<XY>& list, double cx, double cy, double r,
                     double ratio, double start, double end, double rotation);

// Gift-wrapping hull of positions 1..n (position n + 1 is overwritten). The
// hull is left at positions 1..h, counterclockwise from the lowest point;
// returns h, or 0 when the wrap does not close.
int ConvexHull(XY* p, int n);
// The corners of the convex hull of the finite points, counterclockwise
// from the lowest (the left one of two): whatever order the points come
// in, what ConvexHull gives for points of which no three lie on a line and
// no two lowest, in time n log n at most. Points on an edge between two
// corners are no corners; points all on one line give at most two.
std::vector<XY> ConvexHullCorners(const std::vector<XY>& points);

// The corners ConvexHullCorners gives for every point handed to Add, the
// points arriving a few thousand at a time, in order: a point strictly
// inside the compass polygon of the first points is no corner and is not
// kept, so that the points of a whole drawing need never lie in one list.
class THullGatherer {
public:
    THullGatherer();
    ~THullGatherer();
    THullGatherer(const THullGatherer&) = delete;
    THullGatherer& operator=(const THullGatherer&) = delete;
    void Add(const std::vector<XY>& points);
    // True when the point lies well inside the hull of the points added so
    // far (in the gatherer's cheapest test, which most points it need not
    // keep pass): no corner, whether it is handed over or not. False for a
    // point near the outline, on it or beyond.
    bool NoCorner(double x, double y) const;
    std::vector<XY> Corners() const;
    // How many points are kept for Corners (the tests see the passing over).
    std::size_t Kept() const { return kept_.size(); }

private:
    class Edges;
    void TryEnclosing();
    std::vector<XY> kept_;
    std::unique_ptr<Edges> edges_;  // none until the first points enclose something
    std::size_t nextTry_;
};

// (cx + r cos a, cy + r sin a), a in radians.
void PolarPoint(double cx, double cy, double r, double a, double& x, double& y);
// Appends the points of the spiral r = a * theta for theta = 0, 10, 20, ...
// degrees while theta < limit.
void AppendSpiralPoints(double a, double limit, double cx, double cy, std::vector<XY>& list);
