/*
 * Checks the polygon functions: point tests, bounds, sorting, cutting, union and intersection,
 * comparing lines, arcs and spirals as points, and convex hulls. Small helpers turn lists of Pt
 * into the layout a function expects, above all arrays whose vertices start at position 1 with a
 * spare place at either end. Tables give the exact vertices in order, so the starting vertex,
 * direction and repeated points count as part of the result. The hulls are checked against each
 * other: ConvexHullCorners against the in-place ConvexHull and a plain reference, and
 * THullGatherer, fed in pieces, against the whole list. Random inputs use fixed seeds, so a
 * failure repeats.
 */
#include "geometry/polygons.h"

#include <gtest/gtest.h>
#include <random>
#include <functional>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// A bare pair, so that the tables can be written in braces; the helpers below copy it into XY,
// TAVertex or TAPolygon.
struct Pt {
    double x;
    double y;
};

TAPolygon MakePolygon(const std::vector<Pt>& points)
{
    TAPolygon polygon;
    for (const Pt& p : points) {
        XY v;
        v.x = p.x;
        v.y = p.y;
        polygon.AddVertex(v);
    }
    return polygon;
}

std::vector<Pt> PointsOf(const TAPolygon& polygon)
{
    std::vector<Pt> points;
    for (int i = 0; i < polygon.Count(); ++i)
        points.push_back({polygon.Vertex(i).x, polygon.Vertex(i).y});
    return points;
}

// Compares position by position, so an outline with the right shape but another first vertex or
// direction fails. The size check leaves this helper before a missing vertex could be read, while
// the calling test goes on.
void ExpectPoints(const std::vector<Pt>& expected, const TAPolygon& polygon, double tol = 1e-9)
{
    const std::vector<Pt> actual = PointsOf(polygon);
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i].x, actual[i].x, tol) << "vertex " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, tol) << "vertex " << i;
    }
}

// Positions 1..n hold the points; 0 and n + 1 are scratch.
std::vector<TAVertex> VertexArray(const std::vector<Pt>& points)
{
    std::vector<TAVertex> a(points.size() + 2);
    for (size_t i = 0; i < points.size(); ++i) {
        a[i + 1].x = points[i].x;
        a[i + 1].y = points[i].y;
    }
    return a;
}

// With first = 1 the array suits the functions that count from 1 and use the places around the
// points; first = 0 suits those that count from 0. Both need size n + 2 at most.
std::vector<XY> XYArray(const std::vector<Pt>& points, size_t first = 1)
{
    std::vector<XY> a(points.size() + 2);
    for (size_t i = 0; i < points.size(); ++i) {
        a[i + first].x = points[i].x;
        a[i + first].y = points[i].y;
    }
    return a;
}

XY MakePoint(double x, double y)
{
    XY p;
    p.x = x;
    p.y = y;
    return p;
}

// Sums the cross products of neighbouring vertices, the modulo closing the outline.
// Counterclockwise is positive: the unit square gives (0 + 1 + 1 + 0) / 2 = 1. An empty polygon
// gives 0 without entering the loop.
double SignedArea(const TAPolygon& polygon)
{
    double area = 0.0;
    const int n = polygon.Count();
    for (int i = 0; i < n; ++i) {
        const XY& p = polygon.Vertex(i);
        const XY& q = polygon.Vertex((i + 1) % n);
        area += p.x * q.y - q.x * p.y;
    }
    return area / 2.0;
}

const std::vector<Pt> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Two vertices lie at the height of the centre, so a level ray from there meets a vertex and not
// the inside of an edge.
const std::vector<Pt> kDiamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
const std::vector<Pt> kSquare10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// ---- Crossing-count tests ------------------------------------------------------------

struct RayCase {
    const char* what;
    // Points to one of the outlines at namespace level, which live as long as the program, so the
    // table holds no copies.
    const std::vector<Pt>* polygon;
    Pt point;
    int expected;
};

// An L: the ray from a point at the height of the notch runs along its
// horizontal edge.
const std::vector<Pt> kEll = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
// A zigzag whose vertices lie on the ray y = 1 both passing through and
// touching.
const std::vector<Pt> kZigzag = {{0, 0}, {10, 0}, {10, 2}, {8, 1}, {6, 2}, {4, 1}, {2, 2}, {0, 1}};

// Points on the outline count as inside; a vertex on the ray counts once
// where the outline passes through it.
const RayCase kRayCases[] = {
    {"inside", &kUnitSquare, {0.5, 0.5}, 1},
    {"outside right", &kUnitSquare, {1.5, 0.5}, 0},
    {"outside left", &kUnitSquare, {-0.5, 0.5}, 0},
    {"outside above", &kUnitSquare, {0.5, 1.5}, 0},
    {"outside, level with an edge", &kUnitSquare, {-1, 1}, 0},
    {"on left edge", &kUnitSquare, {0, 0.5}, 1},
    {"on right edge", &kUnitSquare, {1, 0.5}, 1},
    {"on bottom edge", &kUnitSquare, {0.5, 0}, 1},
    {"on top edge", &kUnitSquare, {0.5, 1}, 1},
    {"bottom-left vertex", &kUnitSquare, {0, 0}, 1},
    {"top-right vertex", &kUnitSquare, {1, 1}, 1},
    {"just outside an edge", &kUnitSquare, {1.000001, 0.5}, 0},
    {"centre, ray through a vertex", &kDiamond, {0, 0}, 1},
    {"near the vertex on the ray", &kDiamond, {0.5, 0}, 1},
    {"left of two vertices on the ray", &kDiamond, {-2, 0}, 0},
    {"right of the diamond on its ray", &kDiamond, {2, 0}, 0},
    {"outside a side", &kDiamond, {0.8, 0.8}, 0},
    {"ray along a horizontal edge", &kEll, {1, 2}, 1},
    {"left of it", &kEll, {-1, 2}, 0},
    {"in the notch", &kEll, {3, 3}, 0},
    {"below the notch", &kEll, {3, 1}, 1},
    {"zigzag, ray through touching and crossing vertices", &kZigzag, {1, 1}, 1},
    {"zigzag, between the teeth", &kZigzag, {5, 1.8}, 0},
    {"zigzag, left of everything", &kZigzag, {-1, 1}, 0},
};

// Runs every case through three versions of the test, which must agree. In the zigzag, the ray to
// the right from (1, 1) only touches the vertices (8, 1) and (4, 1), whose neighbours both lie
// above, and crosses the side x = 10 once: inside. Counting the touching vertices by halves or
// singly on one edge would upset that.
TEST(PointInPolygon, FollowsTheRayRule)
{
    for (const RayCase& c : kRayCases) {
        // Built anew for each case, because the point tests write into the places before and after
        // the vertices.
        std::vector<TAVertex> v = VertexArray(*c.polygon);
        TAVertex t;
        t.x = c.point.x;
        t.y = c.point.y;
        EXPECT_EQ(c.expected, PointInPolygon(v.data(), static_cast<int>(c.polygon->size()), t))
            << c.what;

        std::vector<XY> xy = XYArray(*c.polygon);
        EXPECT_EQ(c.expected, PointInXYPolygon(xy.data(), static_cast<int>(c.polygon->size()),
                                               MakePoint(c.point.x, c.point.y)))
            << c.what << " (XY)";

        const TAPolygon polygon = MakePolygon(*c.polygon);
        EXPECT_EQ(c.expected == 1, polygon.ContainsPoint(c.point.x, c.point.y))
            << c.what << " (TAPolygon)";
    }
}

TEST(PointInPolygon, WritesTheWrapAroundPositions)
{
    // The array must have room for n + 2 entries: the call copies vertex n to position 0 and
    // vertex 1 to position n + 1, so that every edge has its neighbours without a modulo. The
    // marks set here show that whole entries are copied, not just coordinates.
    std::vector<XY> xy = XYArray(kUnitSquare);
    xy[1].markKind = 3;
    xy[4].markSize = 2.5;
    PointInXYPolygon(xy.data(), 4, MakePoint(0.5, 0.5));
    EXPECT_EQ(0.0, xy[0].x);
    EXPECT_EQ(1.0, xy[0].y);
    EXPECT_EQ(2.5, xy[0].markSize);  // a whole copy of vertex n
    EXPECT_EQ(3, xy[5].markKind);    // a whole copy of vertex 1
}

TEST(PointInPolygon, EmptyOutlinesContainNothing)
{
    // A count of 0 and a null array both give 0, even when a null array comes with a positive
    // count. A polygon with a coordinate that is no number contains nothing.
    std::vector<TAVertex> v(2);
    TAVertex t;
    EXPECT_EQ(0, PointInPolygon(v.data(), 0, t));
    EXPECT_EQ(0, PointInXYPolygon(nullptr, 3, MakePoint(0, 0)));
    EXPECT_EQ(0, PointInPolygon(nullptr, 4, t));
    EXPECT_FALSE(TAPolygon().ContainsPoint(0, 0));
    EXPECT_FALSE(MakePolygon({{std::nan(""), 0}, {1, 0}, {1, 1}}).ContainsPoint(0.5, 0.5));
}

// ---- Even-odd test, half-open in y ------------------------------------------------------

TEST(EdgeCrossingAtY, CountsTheLowerEndOnly)
{
    // The code is 0 for a crossing, 1 for a height outside the edge and 2 for a level edge. With
    // code 1 the point still lies on the edge's extended line: y = -1 on the diagonal gives x =
    // -1.
    struct Case {
        double y;
        Pt a, b;
        int expected;
        double x;
    } cases[] = {
        {0, {0, 0}, {10, 10}, 0, 0},     // lower end counts
        {10, {0, 0}, {10, 10}, 1, 10},   // upper end does not
        {5, {0, 0}, {10, 10}, 0, 5},
        {5, {10, 10}, {0, 0}, 0, 5},     // the ends are ordered first
        {-1, {0, 0}, {10, 10}, 1, -1},
        {3, {0, 3}, {10, 3}, 2, 0},      // horizontal edge
    };
    for (const Case& c : cases) {
        XY out;
        EXPECT_EQ(c.expected, EdgeCrossingAtY(c.y, MakePoint(c.a.x, c.a.y),
                                              MakePoint(c.b.x, c.b.y), out))
            << "y " << c.y;
        // A level edge has no single crossing, so its output point isn't looked at.
        if (c.expected != 2) {
            EXPECT_DOUBLE_EQ(c.x, out.x);
            EXPECT_DOUBLE_EQ(c.y, out.y);
        }
    }
}

TEST(PointInXYPolygonEvenOdd, IsHalfOpenInY)
{
    // Crossings strictly to the left are counted, each edge with its lower end but not its upper
    // one. For (12, 5) the upright side counts once, and of the two edges meeting at (10, 5) only
    // the one that starts upwards there: two in all, so outside. Counting both ends would give
    // three and call it inside.
    const std::vector<Pt> triangle = {{0, 0}, {10, 5}, {0, 10}};
    struct Case {
        const std::vector<Pt>* polygon;
        Pt point;
        int expected;
    } cases[] = {
        {&kSquare10, {5, 5}, 1},
        {&kSquare10, {15, 5}, 0},
        {&kSquare10, {5, 0}, 1},   // bottom edge: the sides count at their lower ends
        {&kSquare10, {5, 10}, 0},  // top edge: upper ends do not count
        {&kSquare10, {0, 5}, 0},   // crossings must lie strictly left
        {&kSquare10, {10, 5}, 1},
        {&triangle, {5, 5}, 1},    // level with a vertex: counted once
        {&triangle, {12, 5}, 0},
    };
    for (const Case& c : cases) {
        // This test counts its vertices from 0, unlike PointInXYPolygon, and takes the array as
        // constant.
        const std::vector<XY> v = XYArray(*c.polygon, 0);
        EXPECT_EQ(c.expected, PointInXYPolygonEvenOdd(MakePoint(c.point.x, c.point.y), v.data(),
                                                      static_cast<int>(c.polygon->size())))
            << c.point.x << ", " << c.point.y;
    }
    EXPECT_EQ(0, PointInXYPolygonEvenOdd(MakePoint(0, 0), nullptr, 0));
}

// ---- Bounds and sorting ------------------------------------------------------------------

TEST(VertexBounds, GivesTheDiagonal)
{
    // The box comes back as a line from its lowest to its highest corner; no single vertex need
    // lie there, as with (-2, -1) here.
    std::vector<TAVertex> v = VertexArray({{3, -1}, {-2, 4}, {5, 2}});
    v[0].x = -100;  // position 0 is not a vertex
    TALine box;
    EXPECT_TRUE(VertexBounds(v.data(), 3, box));
    EXPECT_EQ(-2, box.x1);
    EXPECT_EQ(-1, box.y1);
    EXPECT_EQ(5, box.x2);
    EXPECT_EQ(4, box.y2);

    // Points within 0.001 of each other have no extent worth the name: the result is false, but
    // the box is still written. Compare the empty list below, which returns false and writes
    // nothing.
    std::vector<TAVertex> same = VertexArray({{2, 3}, {2, 3}, {2.0005, 3}});
    EXPECT_FALSE(VertexBounds(same.data(), 3, box));
    EXPECT_EQ(2, box.x1);
    EXPECT_EQ(2.0005, box.x2);

    TALine untouched = MakeTALine(7, 7, 7, 7);
    EXPECT_FALSE(VertexBounds(same.data(), 0, untouched));
    EXPECT_EQ(7, untouched.x1);
}

TEST(SortPoints, SortsDescending)
{
    // Sorting counts from position 0, without the spare places used elsewhere, and runs from large
    // to small. The second sort works on the order the first one left.
    TAVertex p[3] = {{1, 2}, {3, 1}, {2, 3}};
    SortPointsByX(p, 3);
    EXPECT_EQ(3, p[0].x);
    EXPECT_EQ(2, p[1].x);
    EXPECT_EQ(1, p[2].x);
    SortPointsByY(p, 3);
    EXPECT_EQ(3, p[0].y);
    EXPECT_EQ(2, p[1].y);
    EXPECT_EQ(1, p[2].y);
    SortPointsByX(p, 0);  // nothing to sort
}

// ---- Cutting and inserting crossings ---------------------------------------------------------

TEST(CutPolygonByLine, SplitsAlongTheCut)
{
    // The first part starts at the polygon's first vertex and closes by repeating it, and the
    // second ends on the far side of the cut. Repeated vertices are part of the expected lists.
    // When the line misses, the whole outline goes to the first part, beginning with its second
    // vertex, and the other stays empty.
    struct Case {
        const char* what;
        TALine cut;
        int crossings;
        std::vector<Pt> a, b;
    } cases[] = {
        {"through two edges", MakeTALine(5, -1, 5, 11), 2,
         {{0, 0}, {5, 0}, {5, 10}, {0, 10}, {0, 0}},
         {{5, 0}, {10, 0}, {10, 10}, {10, 10}, {5, 10}}},
        {"through two vertices", MakeTALine(-1, -1, 11, 11), 2,
         {{0, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {10, 0}, {10, 10}, {10, 10}}},
        {"missing the outline", MakeTALine(20, -1, 20, 11), 0,
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAPolygon a, b;
        // The return value counts crossings, not parts or vertices; a cut through two corners also
        // gives 2.
        EXPECT_EQ(c.crossings, CutPolygonByLine(MakePolygon(kSquare10), c.cut, a, b));
        ExpectPoints(c.a, a);
        ExpectPoints(c.b, b);
    }
}

TEST(InsertLineCrossings, InsertsAfterTheEdgeStart)
{
    TAPolygon out;
    // The old vertices keep their order, and each crossing goes between the ends of its edge. The
    // result is the number of points added, here 2 on top of 4.
    EXPECT_EQ(2, InsertLineCrossings(MakePolygon(kSquare10), MakeTALine(5, -1, 5, 11), out));
    ExpectPoints({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, out);

    // A crossing at a vertex is taken on the edge it ends, not the one it starts.
    TAPolygon atVertex;
    // The line runs along the side x = 10. The bottom edge ends on it at (10, 0) and gives the one
    // crossing, hence the doubled point; the side itself is parallel, and the top edge only starts
    // on it.
    EXPECT_EQ(1, InsertLineCrossings(MakePolygon(kSquare10), MakeTALine(10, -1, 10, 11), atVertex));
    ExpectPoints({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, atVertex);
}

// ---- Union and intersection ------------------------------------------------------------------

struct ClipCase {
    const char* what;
    std::vector<Pt> a, b;
    // True asks for the union, false for the intersection.
    bool unite;
    std::vector<Pt> expected;  // counterclockwise from the lowest (leftmost) vertex
};

// Where several pieces result, the largest counts: the U's right arm under the bar has 12 * 3 = 36
// against 10 * 3 = 30 for the left. The bow tie's left triangle, (0, 0), (5, 5), (0, 10), cut off
// at x = 4 gives the corners (4, 4) and (4, 6).
const ClipCase kClipCases[] = {
    {"union of overlapping squares", kSquare10, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true,
     {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}, {0, 10}}},
    {"intersection of overlapping squares", kSquare10, {{5, 5}, {15, 5}, {15, 15}, {5, 15}},
     false, {{5, 5}, {10, 5}, {10, 10}, {5, 10}}},
    {"clockwise input gives a counterclockwise result", {{0, 10}, {10, 10}, {10, 0}, {0, 0}},
     {{5, 5}, {5, 15}, {15, 15}, {15, 5}}, false, {{5, 5}, {10, 5}, {10, 10}, {5, 10}}},
    {"intersection of disjoint squares", kSquare10, {{20, 0}, {30, 0}, {30, 10}, {20, 10}},
     false, {}},
    {"union of disjoint squares keeps the larger", {{20, 0}, {25, 0}, {25, 5}, {20, 5}},
     kSquare10, true, kSquare10},
    // A U and a bar over its arms make a ring: the hole is dropped.
    {"union with a hole keeps the outer outline",
     {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},
     {{0, 20}, {30, 20}, {30, 30}, {0, 30}}, true, {{0, 0}, {30, 0}, {30, 30}, {0, 30}}},
    // A bar across both arms of a U gives two pieces: the larger is kept.
    {"intersection in two pieces keeps the larger",
     {{0, 0}, {30, 0}, {30, 30}, {18, 30}, {18, 10}, {10, 10}, {10, 30}, {0, 30}},
     {{-5, 25}, {35, 25}, {35, 28}, {-5, 28}}, false, {{18, 25}, {30, 25}, {30, 28}, {18, 28}}},
    // A bow tie is two triangles touching at (5, 5).
    {"self-crossing outline", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {{0, 0}, {4, 0}, {4, 10}, {0, 10}},
     false, {{0, 0}, {4, 4}, {4, 6}, {0, 10}}},
    {"millionths of a millimetre survive",
     {{0.123456, 0.000001}, {10.5, 0.000001}, {10.5, 7.654321}, {0.123456, 7.654321}},
     {{-1, -1}, {20, -1}, {20, 20}, {-1, 20}}, false,
     {{0.123456, 0.000001}, {10.5, 0.000001}, {10.5, 7.654321}, {0.123456, 7.654321}}},
    {"empty first polygon", {}, kSquare10, true, kSquare10},
    {"empty intersection with nothing", {}, kSquare10, false, {}},
};

TEST(ClipPolygons, GivesTheFirstOuterOutline)
{
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.what);
        TAPolygon out;
        const int count = c.unite ? UnionPolygons(MakePolygon(c.a), MakePolygon(c.b), out)
                                  : IntersectPolygons(MakePolygon(c.a), MakePolygon(c.b), out);
        // The count is the number of vertices written to out; 0 means no outline at all.
        EXPECT_EQ(static_cast<int>(c.expected.size()), count);
        ExpectPoints(c.expected, out, 1e-9);
        if (count > 0) {
            // A positive area confirms counterclockwise order whatever the direction of the
            // inputs.
            EXPECT_GT(SignedArea(out), 0.0);
        }
    }
}

TEST(ClipPolygons, AppendsToWhatIsThere)
{
    // The result is added behind the vertices already in out, so a caller who wants only the
    // result must pass an empty polygon. The returned 4 leaves out the vertex that was there.
    TAPolygon out = MakePolygon({{100, 100}});
    EXPECT_EQ(4, IntersectPolygons(MakePolygon(kSquare10), MakePolygon(kSquare10), out));
    EXPECT_EQ(5, out.Count());
    EXPECT_EQ(100, out.Vertex(0).x);
}

TEST(ClipPolygons, RefusesCoordinatesItCannotRepresent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 1e13 is an ordinary finite number but too large for these functions, while 1e9 further down
    // still works. One bad coordinate in either polygon refuses the whole operation with 0 and an
    // unchanged out, instead of clipping with what is left.
    for (double bad : {nan, inf, -inf, 1e13}) {
        TAPolygon out;
        const TAPolygon a = MakePolygon({{0, 0}, {bad, 0}, {10, 10}});
        EXPECT_EQ(0, UnionPolygons(a, MakePolygon(kSquare10), out)) << bad;
        EXPECT_EQ(0, IntersectPolygons(MakePolygon(kSquare10), a, out)) << bad;
        EXPECT_EQ(0, out.Count());
    }
    // Large but representable coordinates work.
    TAPolygon out;
    const TAPolygon big = MakePolygon({{0, 0}, {1e9, 0}, {1e9, 1e9}, {0, 1e9}});
    EXPECT_EQ(4, IntersectPolygons(big, MakePolygon(kSquare10), out));
    ExpectPoints(kSquare10, out);
}

// Every outer outline, largest first, each as the single-outline forms give
// theirs; the single-outline forms give the first of them.
TEST(ClipPolygons, TheOutlineFormsGiveEveryOuterOutline)
{
    // The arms of this U are 10 and 12 wide, so the two pieces under the bar differ in area and
    // their order is settled.
    const std::vector<Pt> u = {{0, 0}, {30, 0}, {30, 30}, {18, 30}, {18, 10}, {10, 10}, {10, 30}, {0, 30}};
    const std::vector<Pt> bar = {{-5, 25}, {35, 25}, {35, 28}, {-5, 28}};
    // A ring with a square in its hole: the union is the ring and the
    // island.
    const std::vector<Pt> ring = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}};
    // The ring is a single outline: once round the outside, along a bridge from (0, 0) to (10,
    // 10), round the hole the other way and back over the bridge. The bridge encloses nothing.
    // This island lies within the hole without touching the ring, so the union has two outer
    // outlines.
    const std::vector<Pt> island = {{12, 12}, {18, 12}, {18, 18}, {12, 18}};
    const struct {
        const char* what;
        std::vector<Pt> a, b;
        bool unite;
        // One list per outline, the largest first. The squares sharing a side show that corners
        // left in the middle of a straight edge, (10, 0) and (10, 10), disappear from the result.
        std::vector<std::vector<Pt>> expected;
    } cases[] = {
        {"union of overlapping squares", kSquare10, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true,
         {{{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}, {0, 10}}}},
        {"union of squares apart", {{20, 0}, {25, 0}, {25, 5}, {20, 5}}, kSquare10, true,
         {kSquare10, {{20, 0}, {25, 0}, {25, 5}, {20, 5}}}},
        {"union of squares sharing a side", kSquare10, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}, true,
         {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}}},
        {"intersection in two pieces", u, bar, false,
         {{{18, 25}, {30, 25}, {30, 28}, {18, 28}}, {{0, 25}, {10, 25}, {10, 28}, {0, 28}}}},
        {"intersection of squares apart", kSquare10, {{20, 0}, {30, 0}, {30, 10}, {20, 10}}, false, {}},
        {"union with an island in the hole", ring, island, true,
         {{{0, 0}, {30, 0}, {30, 30}, {0, 30}}, island}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TAPolygon> outlines;
        // Here the count is the number of outlines, whereas the single-outline functions return a
        // number of vertices.
        const int count = c.unite ? UnionPolygonOutlines(MakePolygon(c.a), MakePolygon(c.b), outlines)
                                  : IntersectPolygonOutlines(MakePolygon(c.a), MakePolygon(c.b), outlines);
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        ASSERT_EQ(outlines.size(), c.expected.size());
        for (std::size_t i = 0; i < outlines.size(); ++i)
            ExpectPoints(c.expected[i], outlines[i]);
        TAPolygon single;
        const int first = c.unite ? UnionPolygons(MakePolygon(c.a), MakePolygon(c.b), single)
                                  : IntersectPolygons(MakePolygon(c.a), MakePolygon(c.b), single);
        // The single form returns the vertex count of the first outline, and 0 where there is
        // none.
        EXPECT_EQ(first, outlines.empty() ? 0 : outlines[0].Count());
    }
}

TEST(ClipPolygons, TheOutlineFormsRefuseWhatTheOthersRefuse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {nan, std::numeric_limits<double>::infinity(), 1e300}) {
        std::vector<TAPolygon> outlines;
        const TAPolygon a = MakePolygon({{0, 0}, {bad, 0}, {10, 10}});
        EXPECT_EQ(0, UnionPolygonOutlines(a, MakePolygon(kSquare10), outlines)) << bad;
        EXPECT_EQ(0, IntersectPolygonOutlines(MakePolygon(kSquare10), a, outlines)) << bad;
        EXPECT_TRUE(outlines.empty());
    }
    // Too few vertices and repeated ones make no area of their own.
    for (const std::vector<Pt>& few : std::vector<std::vector<Pt>>{{}, {{1, 1}}, {{1, 1}, {5, 5}}, {{2, 2}, {2, 2}, {2, 2}}}) {
        std::vector<TAPolygon> outlines;
        EXPECT_EQ(0, IntersectPolygonOutlines(MakePolygon(few), MakePolygon(kSquare10), outlines));
        // The union with such a polygon is just the other one, so one outline comes back, while
        // the intersection above is empty.
        EXPECT_EQ(1, UnionPolygonOutlines(MakePolygon(few), MakePolygon(kSquare10), outlines));
    }
}

// ---- Comparing lines ---------------------------------------------------------------------

TEST(CompareLines, OverlapCodes)
{
    // The line compared against runs from 0 to 10. Codes 1 and 2 mean that the second line runs
    // the same way and sticks out past its end or its start; 4 and 3 mean the same for a line
    // drawn the other way.
    const TALine base = MakeTALine(0, 0, 10, 0);
    // The comparison isn't symmetric: a second line lying inside the first gives -1 in either
    // direction, but one that covers the first gives 0. A caller who wants to find both must also
    // ask with the lines exchanged.
    struct Case {
        TALine l1, l2;
        int expected;
    } cases[] = {
        {base, MakeTALine(2, 0, 5, 0), -1},
        {base, MakeTALine(5, 0, 2, 0), -1},
        {base, MakeTALine(0, 0, 10, 0), -1},
        {base, MakeTALine(5, 0, 15, 0), 1},
        {base, MakeTALine(-5, 0, 5, 0), 2},
        {base, MakeTALine(15, 0, 5, 0), 4},
        {base, MakeTALine(5, 0, -5, 0), 3},
        {base, MakeTALine(-5, 0, 15, 0), 0},  // L2 covers L1
        {base, MakeTALine(10, 0, 20, 0), 0},  // only touching
        {base, MakeTALine(0, 1, 10, 1), 0},   // parallel, not on the line
        {base, MakeTALine(5, 0, 5, 5), 0},
        {MakeTALine(3, 3, 3.0005, 3), MakeTALine(3, 3, 3, 3), 0},  // L1 too short
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CompareOverlappingLines(c.l1, c.l2))
            << c.l2.x1 << "," << c.l2.y1 << " - " << c.l2.x2 << "," << c.l2.y2;
}

TEST(CompareLines, IdentityCodes)
{
    // -2 means the same ends in the same order, -1 the same ends reversed, 0 different lines. Ends
    // match within 0.001, so a shift of 0.0005 at both ends still counts as identical and one of
    // 0.002 doesn't.
    const TALine base = MakeTALine(0, 0, 10, 5);
    EXPECT_EQ(-2, CompareIdenticalLines(base, MakeTALine(0, 0, 10, 5)));
    EXPECT_EQ(-2, CompareIdenticalLines(base, MakeTALine(0.0005, 0, 10, 5.0005)));
    EXPECT_EQ(-1, CompareIdenticalLines(base, MakeTALine(10, 5, 0, 0)));
    EXPECT_EQ(0, CompareIdenticalLines(base, MakeTALine(0, 0, 10, 5.002)));
    EXPECT_EQ(0, CompareIdenticalLines(base, MakeTALine(0, 0, 0, 0)));
}

// ---- Arcs as chords and points ----------------------------------------------------------------

TAArc ArcRad(double cx, double cy, double r, double start, double end, double ratio = 1.0,
             double rotation = 0.0)
{
    // Sets the centre, shape and angles but none of the stored end points, so the functions under
    // test have to work from the angles.
    TAArc arc;
    arc.cx = cx;
    arc.cy = cy;
    arc.r = r;
    arc.ratio = ratio;
    arc.start = start;
    arc.end = end;
    arc.rotation = rotation;
    return arc;
}

TEST(ArcToChords, CountsAndJoinsTheChords)
{
    // n is the number of steps in half a turn, so a full circle with n = 4 has 8 chords and a
    // quarter 2. From 0.5 back to 0 the arc goes the long way: 5.78 radians in steps of 0.785 need
    // 8 chords, the last one shorter. Equal angles mean a full circle here.
    struct Case {
        const char* what;
        TAArc arc;
        int n;
        int expected;
        Pt first, last;
    } cases[] = {
        {"full circle, start = end", ArcRad(0, 0, 1, 0, 0), 4, 8, {1, 0}, {1, 0}},
        {"quarter", ArcRad(1, 1, 2, 0, kPi / 2), 4, 2, {3, 1}, {1, 3}},
        {"start beyond a turn", ArcRad(0, 0, 1, 7, 7.5), 4, 1, {std::cos(7.0), std::sin(7.0)},
         {std::cos(7.5), std::sin(7.5)}},
        {"negative start", ArcRad(0, 0, 1, -0.5, 0), 4, 1, {std::cos(0.5), -std::sin(0.5)}, {1, 0}},
        {"end before start", ArcRad(0, 0, 1, 0.5, 0), 4, 8, {std::cos(0.5), std::sin(0.5)}, {1, 0}},
        {"rotated ellipse", ArcRad(0, 0, 2, 0, kPi / 2, 0.5, kPi / 2), 4, 2, {0, 2}, {-1, 0}},
        {"n below 3", ArcRad(0, 0, 1, 0, kPi), 2, 0, {0, 0}, {0, 0}},
        {"degenerate radius", ArcRad(0, 0, 1e-7, 0, kPi), 4, 0, {0, 0}, {0, 0}},
        {"radius not a number", ArcRad(0, 0, std::nan(""), 0, kPi), 4, 0, {0, 0}, {0, 0}},
        {"angle not a number", ArcRad(0, 0, 1, std::nan(""), kPi), 4, 0, {0, 0}, {0, 0}},
        {"infinite angle", ArcRad(0, 0, 1, 0, HUGE_VAL), 4, 0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The caller provides 2n + 2 lines: 2n for a full turn and two to spare. The function is
        // given no size, so it has to keep to this limit by itself.
        std::vector<TALine> out(2 * static_cast<size_t>(c.n) + 2);
        const int k = ArcToChords(c.arc, c.n, out.data());
        EXPECT_EQ(c.expected, k);
        // Without chords there is no last one, and out[k - 1] would lie before the array.
        if (k == 0)
            continue;
        EXPECT_NEAR(c.first.x, out[0].x1, 1e-12);
        EXPECT_NEAR(c.first.y, out[0].y1, 1e-12);
        EXPECT_NEAR(c.last.x, out[k - 1].x2, 1e-12);
        EXPECT_NEAR(c.last.y, out[k - 1].y2, 1e-12);
        for (int i = 1; i < k; ++i) {
            // Joints are compared exactly: each chord has to start at the very point where the one
            // before ended, or a chain built from them would have gaps.
            EXPECT_EQ(out[i - 1].x2, out[i].x1);
            EXPECT_EQ(out[i - 1].y2, out[i].y1);
        }
    }
}

TEST(ArcToChords, StaysWithinTheCallersRoomForHugeAngles)
{
    // Near 1e15 doubles are 0.125 apart, and at 1e300 adding 1 changes nothing, so the span is
    // rounded or lost. The count may vary, but it must stay within the 64 lines provided.
    for (double start : {1e12, -1e15, 1e300}) {
        std::vector<TALine> out(2 * 31 + 2);
        const int k = ArcToChords(ArcRad(0, 0, 5, start, start + 1.0), 31, out.data());
        EXPECT_GE(k, 1) << start;
        EXPECT_LE(k, 64) << start;
    }
}

TEST(AppendArcPoints, SamplesFromStartToEnd)
{
    // The step is pi / n: a semicircle with n = 2 has 3 points, a whole turn with n = 20 has 40
    // steps and 41 points. Equal angles give the same point twice and not a circle, unlike
    // ArcToChords. Without a usable n only the two ends are added.
    struct Case {
        const char* what;
        int n;
        double r, start, end;
        size_t count;
        Pt first, last;
    } cases[] = {
        {"semicircle", 2, 1, 0, kPi, 3, {1, 0}, {-1, 0}},
        {"whole turn in 9 degree steps", 20, 1, 0, 2 * kPi, 41, {1, 0}, {1, 0}},
        {"start after end wraps once", 2, 1, 3 * kPi / 2, kPi / 2, 3, {0, -1}, {0, 1}},
        {"equal start and end", 4, 1, 1, 1, 2, {std::cos(1.0), std::sin(1.0)}, {std::cos(1.0), std::sin(1.0)}},
        {"no step joins the ends", 0, 1, 0, kPi, 2, {1, 0}, {-1, 0}},
        {"negative step count joins the ends", -3, 1, 0, kPi, 2, {1, 0}, {-1, 0}},
        {"more than a turn is one turn", 1, 1, 0, 100 * kPi, 3, {1, 0}, {1, 0}},
        {"degenerate radius", 4, 1e-7, 0, kPi, 0, {0, 0}, {0, 0}},
        {"angle not a number", 4, 1, std::nan(""), kPi, 0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<XY> list;
        AppendArcPoints(c.n, list, 0, 0, c.r, 1, c.start, c.end, 0);
        // The size is checked before front and back are used, which are undefined on an empty
        // list.
        ASSERT_EQ(c.count, list.size());
        if (list.empty())
            continue;
        EXPECT_NEAR(c.first.x, list.front().x, 1e-12);
        EXPECT_NEAR(c.first.y, list.front().y, 1e-12);
        EXPECT_NEAR(c.last.x, list.back().x, 1e-12);
        EXPECT_NEAR(c.last.y, list.back().y, 1e-12);
        EXPECT_EQ(0, list.back().markKind);
    }
}

TEST(AppendArcPoints, EndsForAnglesBeyondRounding)
{
    std::vector<XY> list;
    // Doubles near 1e17 are 16 apart, so 1e17 + 1 is 1e17 again and adding a step would not move
    // the angle. A loop waiting for the end angle would run on for good; two points are expected
    // instead.
    AppendArcPoints(20, list, 0, 0, 1, 1, 1e17, 1e17 + 1, 0);
    EXPECT_EQ(2u, list.size());
}

// ---- Convex hull --------------------------------------------------------------------------------

TEST(ConvexHull, WrapsCounterclockwiseFromTheLowestPoint)
{
    // The hull is written over the input: positions 1 to h hold it afterwards, starting with the
    // lowest point. Two points give both of them, a single point gives 0.
    struct Case {
        const char* what;
        std::vector<Pt> points;
        std::vector<Pt> hull;
    } cases[] = {
        {"square and centre", {{5, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"triangle with inner points", {{2, 1}, {4, 8}, {3, 3}, {0, 0}, {8, 0}, {4, 2}},
         {{0, 0}, {8, 0}, {4, 8}}},
        {"two points", {{3, 4}, {1, 2}}, {{1, 2}, {3, 4}}},
        {"one point", {{1, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<XY> p = XYArray(c.points);
        const int h = ConvexHull(p.data(), static_cast<int>(c.points.size()));
        ASSERT_EQ(static_cast<int>(c.hull.size()), h);
        for (int i = 0; i < h; ++i) {
            // Exact equality is right here, because hull corners are input points moved about and
            // not computed anew.
            EXPECT_EQ(c.hull[static_cast<size_t>(i)].x, p[static_cast<size_t>(i) + 1].x);
            EXPECT_EQ(c.hull[static_cast<size_t>(i)].y, p[static_cast<size_t>(i) + 1].y);
        }
    }
}

TEST(ConvexHull, EnclosesEveryPoint)
{
    // A fixed scatter of points on a grid.
    std::vector<Pt> points;
    // A small fixed generator, so the scatter is the same on every platform; unsigned overflow
    // wraps by definition. The low bits of such a sequence repeat quickly, and the shift by 8
    // drops them.
    unsigned state = 12345;
    for (int i = 0; i < 200; ++i) {
        state = state * 1103515245u + 12345u;
        const double x = static_cast<double>((state >> 8) % 1000) / 10.0;
        state = state * 1103515245u + 12345u;
        const double y = static_cast<double>((state >> 8) % 1000) / 10.0;
        points.push_back({x, y});
    }
    std::vector<XY> p = XYArray(points);
    const int h = ConvexHull(p.data(), static_cast<int>(points.size()));
    ASSERT_GE(h, 3);
    // Goes through the untouched copy of the points, since ConvexHull has rearranged p.
    for (const Pt& q : points) {
        for (int i = 1; i <= h; ++i) {
            const XY& a = p[static_cast<size_t>(i)];
            const XY& b = p[static_cast<size_t>(i == h ? 1 : i + 1)];
            // Positive when q lies to the left of the edge from a to b. For a counterclockwise
            // hull no point may lie to the right of any edge; the small allowance covers rounding
            // for points on an edge.
            const double cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            EXPECT_GE(cross, -1e-9) << q.x << ", " << q.y;
        }
    }
}

// The corners by the monotone chain, most points passed over before the
// sort, against the gift wrap: the same corners in the same order on random
// points of which no three lie on a line, scattered, in a disk and on a
// circle round a disk.
TEST(ConvexHullCorners, AreTheGiftWrapsHullForPointsInGeneralPosition)
{
    // A xorshift generator, whose state must not be 0, or it would stay 0. Dropping 11 of 64 bits
    // leaves 53, as many as a double holds, and dividing by 2 to the 53rd gives values from 0 up
    // to but not including 1.
    std::uint64_t state = 88172645463325252ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state >> 11) / double(1ull << 53);
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Sizes run from 3 to 99, and every seventh round gets 900 more, so both short and longer
        // lists occur.
        const int n = 3 + round % 97 + (round % 7 == 0 ? 900 : 0);
        std::vector<XY> points;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * kPi * next();
            switch (round % 3) {
            case 0:
                points.push_back(XY{100 * next() - 50, 100 * next() - 50});
                break;
            case 1: {
                // The square root spreads the points evenly over the disk; a plain factor would
                // crowd them in the middle.
                const double r = 30 * std::sqrt(next());
                points.push_back(XY{r * std::cos(a), r * std::sin(a)});
                break;
            }
            default: {
                // Every fiftieth point lies on a circle of 40 and the others stay within 36, so in
                // long lists a few outer points stand clear of the crowd.
                const double r = i % 50 == 0 ? 40.0 : 36 * std::sqrt(next());
                points.push_back(XY{r * std::cos(a), r * std::sin(a)});
                break;
            }
            }
        }
        const std::vector<XY> corners = ConvexHullCorners(points);
        // The gift wrap counts from 1 and writes around its points, so it gets its own copy with a
        // spare place at either end.
        std::vector<XY> wrapped(points.size() + 2);
        std::copy(points.begin(), points.end(), wrapped.begin() + 1);
        const int h = ConvexHull(wrapped.data(), n);
        ASSERT_EQ(int(corners.size()), h);
        for (int i = 0; i < h; ++i) {
            EXPECT_EQ(corners[std::size_t(i)].x, wrapped[std::size_t(i) + 1].x) << i;
            EXPECT_EQ(corners[std::size_t(i)].y, wrapped[std::size_t(i) + 1].y) << i;
        }
    }
}

// Big lists, whose first points alone give the polygon that most points
// are passed over by: the same corners as the gift wrap when those first
// points are all on one line, are no numbers, crowd in the middle, or are
// as scattered as the rest.
TEST(ConvexHullCorners, BigListsWhateverTheirFirstPoints)
{
    std::mt19937_64 random(61);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto disk = [&](double radius) {
        const double a = 2 * kPi * unit(random), r = radius * std::sqrt(unit(random));
        return XY{r * std::cos(a), r * std::sin(a)};
    };
    const struct {
        const char* what;
        // Makes the first 5000 points of a list; the 15000 after them are scattered over the same
        // disk in every case.
        std::function<XY(int)> first;
    } cases[] = {
        {"on one line", [&](int i) { return XY{-1.0 + i * 1e-4, -1.0 + i * 1e-4}; }},
        {"no numbers", [&](int) { return XY{nan, 0.0}; }},
        {"crowded in the middle", [&](int) { return disk(0.5); }},
        {"scattered", [&](int) { return disk(30.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<XY> points;
        for (int i = 0; i < 5000; ++i)
            points.push_back(c.first(i));
        for (int i = 0; i < 15000; ++i)
            points.push_back(disk(30.0));
        const std::vector<XY> corners = ConvexHullCorners(points);
        // ConvexHullCorners passes over points that are no numbers, but the gift wrap is given
        // only real ones. Looking at x is enough, as only x is set to NaN here.
        std::vector<XY> finite;
        for (const XY& p : points)
            if (std::isfinite(p.x))
                finite.push_back(p);
        std::vector<XY> wrapped(finite.size() + 2);
        std::copy(finite.begin(), finite.end(), wrapped.begin() + 1);
        const int h = ConvexHull(wrapped.data(), int(finite.size()));
        ASSERT_EQ(int(corners.size()), h);
        for (int i = 0; i < h; ++i) {
            EXPECT_EQ(corners[std::size_t(i)].x, wrapped[std::size_t(i) + 1].x) << i;
            EXPECT_EQ(corners[std::size_t(i)].y, wrapped[std::size_t(i) + 1].y) << i;
        }
    }
}

TEST(ConvexHullCorners, LeaveOutPointsOnEdgesAndNoNumbers)
{
    // Corners start at the lowest point, the left one of two, and run counterclockwise. A point in
    // the middle of an edge is left out, even when it comes first in the list and is as low as
    // any. Three points on a line leave the two ends, and one point given twice leaves one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<Pt> points;
        std::vector<Pt> corners;
    } cases[] = {
        {"square, centre and edge points", {{5, 5}, {10, 10}, {0, 10}, {0, 0}, {5, 0}, {10, 0}, {10, 5}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"a point on the bottom edge first", {{5, 0}, {10, 0}, {0, 0}, {5, 5}}, {{0, 0}, {10, 0}, {5, 5}}},
        {"the right bottom corner first", {{10, 0}, {0, 0}, {5, 5}}, {{0, 0}, {10, 0}, {5, 5}}},
        {"three on a line", {{0, 0}, {2, 2}, {4, 4}}, {{0, 0}, {4, 4}}},
        {"one point twice", {{1, 2}, {1, 2}}, {{1, 2}}},
        {"no numbers", {{nan, 0}, {0, inf}, {0, 0}, {4, 0}, {0, 4}}, {{0, 0}, {4, 0}, {0, 4}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<XY> points;
        for (const Pt& q : c.points)
            points.push_back(XY{q.x, q.y});
        const std::vector<XY> corners = ConvexHullCorners(points);
        ASSERT_EQ(corners.size(), c.corners.size());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_EQ(corners[i].x, c.corners[i].x) << i;
            EXPECT_EQ(corners[i].y, c.corners[i].y) << i;
        }
    }
}

// The points handed over in pieces of any size give the corners of the
// whole list, while only the possible corners are kept.
TEST(THullGatherer, GivesTheCornersOfAllItsPointsWhateverThePieces)
{
    std::mt19937_64 random(6161);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto disk = [&](double radius) {
        const double a = 2 * kPi * unit(random), r = radius * std::sqrt(unit(random));
        return XY{r * std::cos(a), r * std::sin(a)};
    };
    // Each case challenges another part of the gathering: outer points arriving all along, a long
    // start without any area, lists with no area at all, equal points, and lists too short to be
    // worth thinning.
    const struct {
        const char* what;
        int count;
        std::function<XY(int)> point;
    } cases[] = {
        {"a disk", 30000, [&](int) { return disk(30.0); }},
        {"a circle round a disk", 30000,
         [&](int i) {
             const double a = 2 * kPi * unit(random);
             return i % 3 == 0 ? XY{40.0 * std::cos(a), 40.0 * std::sin(a)} : disk(35.0);
         }},
        {"the first ten thousand on one line", 30000,
         [&](int i) { return i < 10000 ? XY{-1.0 + i * 1e-4, -1.0 + i * 1e-4} : disk(30.0); }},
        {"all on one line", 20000, [&](int i) { return XY{i * 0.5, 3.0}; }},
        {"no numbers among them", 20000, [&](int i) { return i % 7 == 0 ? XY{nan, 1.0} : disk(10.0); }},
        {"whole numbers, many twice", 20000,
         [&](int) { return XY{std::floor(20.0 * unit(random)), std::floor(20.0 * unit(random))}; }},
        {"a few", 5, [&](int) { return disk(3.0); }},
        {"none", 0, [&](int) { return XY{}; }},
    };
    for (const auto& c : cases) {
        std::vector<XY> points;
        for (int i = 0; i < c.count; ++i)
            points.push_back(c.point(i));
        // The whole list in one call is the reference for every way of dividing it.
        const std::vector<XY> whole = ConvexHullCorners(points);
        // From single points to a piece larger than the longest list, which hands everything over
        // at once. Sizes such as 777 leave a short last piece, which the minimum below cuts to the
        // list's end.
        for (const std::size_t piece : {std::size_t(1), std::size_t(777), std::size_t(4096), std::size_t(50000)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            THullGatherer gatherer;
            for (std::size_t from = 0; from < points.size(); from += piece)
                gatherer.Add(std::vector<XY>(points.begin() + std::ptrdiff_t(from),
                                             points.begin() + std::ptrdiff_t(std::min(points.size(), from + piece))));
            const std::vector<XY> corners = gatherer.Corners();
            ASSERT_EQ(corners.size(), whole.size());
            for (std::size_t i = 0; i < corners.size(); ++i) {
                EXPECT_EQ(corners[i].x, whole[i].x) << i;
                EXPECT_EQ(corners[i].y, whole[i].y) << i;
            }
            // Points that can't be corners must be dropped on the way, so for big lists fewer than
            // half may remain. The list that starts with ten thousand points on one line is exempt
            // from this bound.
            if (c.count >= 30000 && std::string(c.what) != "the first ten thousand on one line") {
                EXPECT_LT(gatherer.Kept(), points.size() / 2);
            }
        }
    }
}

// A point is told to be no corner only when it lies well inside the hull
// of the points handed over: never before the gatherer has a polygon,
// never on the hull's outline or beyond it, never for numbers that are none.
TEST(THullGatherer, TellsNoCornerOnlyStrictlyInside)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    THullGatherer gatherer;
    // With no points yet there is no polygon to lie inside, so nothing can be ruled out.
    EXPECT_FALSE(gatherer.NoCorner(0, 0));
    std::mt19937_64 random(6164);
    std::uniform_real_distribution<double> unit(-10.0, 10.0);
    // The hull is this square of 40 by 40; the 6000 points added below lie within 10 of the centre
    // on each axis and change nothing about it.
    std::vector<XY> points = {XY{-20, -20}, XY{20, -20}, XY{20, 20}, XY{-20, 20}};
    for (int i = 0; i < 6000; ++i)
        points.push_back(XY{unit(random), unit(random)});
    gatherer.Add(points);
    // The square decides, not the crowd: (-5, 15) lies outside all the inner points and is still
    // no corner. Points on the outline, such as (20, 0) and (-20, 19.9), have to answer false,
    // since a wrong true would lose a possible corner, while a false costs only a little work.
    const struct {
        double x, y;
        bool noCorner;
    } cases[] = {
        {0, 0, true},       {12, -9, true},      {-5, 15, true},  {20, 20, false},  {20, 0, false},
        {0, -20, false},    {-20, 19.9, false},  {25, 0, false},  {1e300, 0, false}, {nan, 0, false},
        {0, inf, false},    {-inf, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gatherer.NoCorner(c.x, c.y), c.noCorner) << c.x << ", " << c.y;
}

// The plain road to the corners: every finite point sorted by x and y,
// equal points once, the monotone chain over them all, from the lowest
// corner (the left one of two).
namespace {
// Slow but simple, with nothing passed over beforehand, so it can serve as the measure for the
// faster ways. An empty list gives an empty hull.
std::vector<XY> PlainHullCorners(const std::vector<XY>& points)
{
    std::vector<XY> sorted;
    for (const XY& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y))
            sorted.push_back(p);
    // Sorting puts equal points side by side, which unique needs, and the order by x and then y is
    // what the chain relies on.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const XY& a, const XY& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const XY& a, const XY& b) { return a.x == b.x && a.y == b.y; }),
                 sorted.end());
    // Each half from its own end: the points in turn, the last kept ones
    // dropped while they make no left turn; its last point starts the other.
    const auto half = [](auto from, auto to) {
        std::vector<XY> run;
        for (auto it = from; it != to; ++it) {
            while (run.size() >= 2) {
                const XY& o = run[run.size() - 2];
                const XY& a = run.back();
                // Written as a negated comparison on purpose of its effect: were the product no
                // number, the test would stop the dropping and keep the point, where a plain >
                // would drop it. Zero counts as no turn, so points in the middle of an edge go.
                if (!((a.x - o.x) * (it->y - o.y) - (a.y - o.y) * (it->x - o.x) <= 0.0))
                    break;
                run.pop_back();
            }
            run.push_back(*it);
        }
        return run;
    };
    // The first run goes from left to right along the bottom, the second from right to left along
    // the top.
    std::vector<XY> hull = half(sorted.begin(), sorted.end());
    if (sorted.size() > 1) {
        // Each half ends where the other begins, so both lose their last point. For two points a
        // and b the halves are a, b and b, a, which join to a, b. A single point skips this, or
        // nothing would be left of it.
        hull.pop_back();
        std::vector<XY> upper = half(sorted.rbegin(), sorted.rend());
        upper.pop_back();
        hull.insert(hull.end(), upper.begin(), upper.end());
    }
    // The chain starts at the leftmost point, but the functions under test start at the lowest,
    // the left one of two. Turning the list round changes the start and keeps the order.
    std::size_t first = 0;
    for (std::size_t i = 1; i < hull.size(); ++i)
        if (hull[i].y < hull[first].y || (hull[i].y == hull[first].y && hull[i].x < hull[first].x))
            first = i;
    std::rotate(hull.begin(), hull.begin() + std::ptrdiff_t(first), hull.end());
    return hull;
}
}  // namespace

// The hull of a list, and of the same list handed to the gatherer in
// pieces, are the plain road's: random lists with equal points, points on
// lines, negative and huge coordinates, a small cluster far out, the far
// points first or last, and numbers that are none among them.
TEST(ConvexHullCorners, AreThePlainRoadsOnRandomLists)
{
    std::mt19937_64 random(6162);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto disk = [&](double radius) {
        const double a = 2 * kPi * unit(random), r = radius * std::sqrt(unit(random));
        return XY{r * std::cos(a), r * std::sin(a)};
    };
    const auto circle = [&](double radius) {
        const double a = 2 * kPi * unit(random);
        return XY{radius * std::cos(a), radius * std::sin(a)};
    };
    const struct {
        const char* what;
        std::function<XY(int, int)> point;  // the i-th of n
    } cases[] = {
        {"whole numbers, most of them more than once",
         [&](int, int) { return XY{std::floor(12 * unit(random)) - 6, std::floor(12 * unit(random)) - 6}; }},
        {"on three lines",
         [&](int i, int) {
             // Three sides of a right triangle with whole-number points: many lie on the hull's
             // edges or coincide, and only the ends of the sides may be corners.
             const double t = std::floor(1000 * unit(random));
             return i % 3 == 0 ? XY{t, 0} : (i % 3 == 1 ? XY{0, t} : XY{t, 1000 - t});
         }},
        {"all on one slanted line", [&](int, int) {
             const double t = std::floor(5000 * unit(random));
             return XY{-2 * t, 3 * t};
         }},
        {"negative, the far ones last",
         [&](int i, int n) {
             // The last tenth lies on a circle outside all the points before it, so corners found
             // early have to give way late.
             const XY p = i >= n - n / 10 ? circle(250) : disk(225);
             return XY{p.x - 1e4, p.y - 3e4};
         }},
        {"the far ones first", [&](int i, int n) { return i < n / 10 ? circle(250) : disk(225); }},
        {"huge", [&](int, int) { return XY{(unit(random) - 0.5) * 1e150, (unit(random) - 0.5) * 1e150}; }},
        {"a small cluster far out", [&](int, int) {
             // At 1e12 neighbouring doubles are about 0.00012 apart, so a disk of radius 0.001
             // shrinks to a coarse grid with many equal points, where rounding weighs most.
             const XY p = disk(1e-3);
             return XY{1e12 + p.x, -1e12 + p.y};
         }},
        {"no numbers among them",
         [&](int i, int) {
             if (i % 5 == 0)
                 return XY{nan, 1.0};
             if (i % 7 == 0)
                 return XY{2.0, i % 2 == 0 ? inf : -inf};
             return disk(10);
         }},
    };
    for (const auto& c : cases) {
        // Covers lists from a bare triangle up to ones several times longer than the largest piece
        // of 4096.
        for (const int n : {3, 40, 300, 5000, 30000}) {
            std::vector<XY> points;
            for (int i = 0; i < n; ++i)
                points.push_back(c.point(i, n));
            const std::vector<XY> expected = PlainHullCorners(points);
            // The failed size check returns only from this lambda, which keeps the loop from
            // reading past the shorter list while the remaining ways are still tried.
            const auto same = [&](const std::vector<XY>& corners) {
                ASSERT_EQ(corners.size(), expected.size());
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    EXPECT_EQ(corners[i].x, expected[i].x) << i;
                    EXPECT_EQ(corners[i].y, expected[i].y) << i;
                }
            };
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " points");
            same(ConvexHullCorners(points));
            for (const std::size_t piece : {std::size_t(1), std::size_t(1000), std::size_t(4096)}) {
                SCOPED_TRACE("pieces of " + std::to_string(piece));
                THullGatherer gatherer;
                for (std::size_t from = 0; from < points.size(); from += piece)
                    gatherer.Add(std::vector<XY>(points.begin() + std::ptrdiff_t(from),
                                                 points.begin() + std::ptrdiff_t(std::min(points.size(), from + piece))));
                same(gatherer.Corners());
            }
        }
    }
}

// Coordinates near the largest number: no corner that is no number, and
// the gatherer's corners are the whole list's.
TEST(ConvexHullCorners, NearTheLargestNumberStayNumbers)
{
    std::mt19937_64 random(6163);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<XY> points;
    // Products of such coordinates overflow to infinity, and the difference of two infinities is
    // no number. So the corners aren't compared with the plain reference; they must be finite, and
    // the same whether the list comes whole or in pieces.
    for (int i = 0; i < 20000; ++i)
        points.push_back(XY{unit(random) * 1e300, unit(random) * 1e300});
    const std::vector<XY> whole = ConvexHullCorners(points);
    for (const XY& p : whole) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.y));
    }
    THullGatherer gatherer;
    for (std::size_t from = 0; from < points.size(); from += 4096)
        gatherer.Add(std::vector<XY>(points.begin() + std::ptrdiff_t(from),
                                     points.begin() + std::ptrdiff_t(std::min(points.size(), from + 4096))));
    const std::vector<XY> corners = gatherer.Corners();
    ASSERT_EQ(corners.size(), whole.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(corners[i].x, whole[i].x) << i;
        EXPECT_EQ(corners[i].y, whole[i].y) << i;
    }
}

// ---- Polar points and spirals ---------------------------------------------------------------------

TEST(Spiral, StepsTenDegreesBelowTheLimit)
{
    double x = 0, y = 0;
    // Centre, radius and angle: a quarter turn at radius 2 from (1, 2) gives (1, 4).
    PolarPoint(1, 2, 2, kPi / 2, x, y);
    EXPECT_NEAR(1, x, 1e-12);
    EXPECT_NEAR(4, y, 1e-12);

    std::vector<XY> list;
    // Points come at 0, 10 and 20 degrees; the limit of 30 itself is left out, while 30.5 further
    // down lets a fourth one in. The radius here equals the angle in radians, so the spiral starts
    // exactly at its centre.
    AppendSpiralPoints(1, 30, 5, 5, list);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(5, list[0].x);
    EXPECT_EQ(5, list[0].y);
    const double t = 20 * kPi / 180;
    EXPECT_NEAR(5 + t * std::cos(t), list[2].x, 1e-12);
    EXPECT_NEAR(5 + t * std::sin(t), list[2].y, 1e-12);

    list.clear();
    AppendSpiralPoints(1, 30.5, 0, 0, list);
    EXPECT_EQ(4u, list.size());

    list.clear();
    // No angle is below a limit that is no number, so no point is added.
    AppendSpiralPoints(1, std::nan(""), 0, 0, list);
    EXPECT_TRUE(list.empty());

    // An absurd limit stops at ten thousand turns.
    list.clear();
    AppendSpiralPoints(1, HUGE_VAL, 0, 0, list);
    // Ten thousand turns of 36 points each; without this bound an infinite limit would fill the
    // memory.
    EXPECT_EQ(360000u, list.size());
}

}  // namespace
