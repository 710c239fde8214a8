#include "geometry/intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr double kEps = 1e-9;
constexpr double kUntouched = -777.0;

TDPointInfo Node(double x, double y, uint8_t kind, uint8_t closeFlag = 0)
{
    TDPointInfo n;
    n.x = x;
    n.y = y;
    n.kind = kind;
    n.closeFlag = closeFlag;
    return n;
}

// ---- Lines and segments -----------------------------------------------------------

struct LineCase {
    const char* name;
    TALine a;
    TALine b;
    bool found;
    double x, y, t;
};

TEST(IntersectLines, Table)
{
    const LineCase cases[] = {
        {"crossing", MakeTALine(0, 0, 1, 0), MakeTALine(5, -1, 5, 1), true, 5, 0, 5},
        {"parallel", MakeTALine(0, 0, 1, 0), MakeTALine(0, 1, 1, 1), false, 0, 0, 0},
        {"collinear", MakeTALine(0, 0, 1, 0), MakeTALine(2, 0, 3, 0), false, 0, 0, 0},
        // The threshold is on the unnormalised cross product: two short lines
        // at right angles count as parallel.
        {"short lines", MakeTALine(0, 0, 0.0005, 0), MakeTALine(0, 0, 0, 0.0005), false, 0, 0,
         0},
        {"crossing before P1", MakeTALine(0, 0, 2, 2), MakeTALine(-4, 0, -4, 1), true, -4, -4,
         -2},
        {"degenerate", MakeTALine(1, 1, 1, 1), MakeTALine(0, 0, 5, 5), false, 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        double x = kUntouched, y = kUntouched, t = kUntouched;
        EXPECT_EQ(IntersectLinesParam(x, y, t, c.a, c.b), c.found);
        if (c.found) {
            EXPECT_NEAR(x, c.x, kEps);
            EXPECT_NEAR(y, c.y, kEps);
            EXPECT_NEAR(t, c.t, kEps);
        } else {
            EXPECT_EQ(x, kUntouched);
            EXPECT_EQ(y, kUntouched);
            EXPECT_EQ(t, kUntouched);
        }
        double x2 = kUntouched, y2 = kUntouched;
        EXPECT_EQ(IntersectLines(x2, y2, c.a, c.b), c.found);
        if (c.found) {
            EXPECT_EQ(x2, x);
            EXPECT_EQ(y2, y);
        }
    }
}

TEST(IntersectSegments, ToleranceBorders)
{
    const TALine a = MakeTALine(0, 0, 1, 0);
    struct Case {
        const char* name;
        TALine b;
        bool found;
        double x;
    };
    const Case cases[] = {
        {"inside", MakeTALine(0.5, -1, 0.5, 1), true, 0.5},
        {"end of A (t = 1)", MakeTALine(1, -1, 1, 1), true, 1},
        {"start of A (t = 0)", MakeTALine(0, -1, 0, 1), true, 0},
        {"t just above 1, inside the tolerance", MakeTALine(1.0000005, -1, 1.0000005, 1), true,
         1.0000005},
        {"t above 1.000001", MakeTALine(1.000002, -1, 1.000002, 1), false, 0},
        {"t just below 0, inside the tolerance", MakeTALine(-0.0000005, -1, -0.0000005, 1),
         true, -0.0000005},
        {"t below -1e-6", MakeTALine(-0.000002, -1, -0.000002, 1), false, 0},
        // The same borders on B's parameter s: B ends just short of A.
        {"s just above 1", MakeTALine(0.5, -1, 0.5, -0.0000005), true, 0.5},
        {"s above 1.000001", MakeTALine(0.5, -2, 0.5, -0.000004), false, 0},
        {"s just below 0", MakeTALine(0.5, 0.0000005, 0.5, 1), true, 0.5},
        {"s below -1e-6", MakeTALine(0.5, 0.000002, 0.5, 1), false, 0},
        {"parallel", MakeTALine(0, 1, 1, 1), false, 0},
        {"overlapping collinear", MakeTALine(0.5, 0, 2, 0), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = kUntouched, y = kUntouched;
        EXPECT_EQ(IntersectSegments(x, y, a, c.b), c.found);
        if (c.found) {
            EXPECT_NEAR(x, c.x, kEps);
            EXPECT_NEAR(y, 0.0, kEps);
        } else {
            EXPECT_EQ(x, kUntouched);
            EXPECT_EQ(y, kUntouched);
        }
    }
}

TEST(IntersectSegments, ExamplesOfTenMillimetres)
{
    double x = 0, y = 0;
    EXPECT_TRUE(IntersectSegments(x, y, MakeTALine(0, 0, 10, 0), MakeTALine(10, -1, 10, 1)));
    EXPECT_NEAR(x, 10, kEps);
    EXPECT_NEAR(y, 0, kEps);
    // t = 1.0001 lies beyond the tolerance.
    EXPECT_FALSE(
        IntersectSegments(x, y, MakeTALine(0, 0, 10, 0), MakeTALine(10.001, -1, 10.001, 1)));
}

TEST(IntersectSegments, NonFiniteInputFindsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    double x = kUntouched, y = kUntouched, t = kUntouched;
    EXPECT_FALSE(IntersectSegments(x, y, MakeTALine(0, 0, nan, 0), MakeTALine(5, -1, 5, 1)));
    EXPECT_FALSE(IntersectSegments(x, y, MakeTALine(0, 0, 10, 0), MakeTALine(inf, -1, 5, 1)));
    EXPECT_FALSE(IntersectLines(x, y, MakeTALine(0, 0, nan, 0), MakeTALine(5, -1, 5, 1)));
    EXPECT_FALSE(
        IntersectSegmentsParam(x, y, t, MakeTALine(0, 0, nan, 0), MakeTALine(5, -1, 5, 1)));
    EXPECT_EQ(x, kUntouched);
    EXPECT_EQ(y, kUntouched);
}

TEST(IntersectSegmentsParam, SharedEndsComeFirst)
{
    struct Case {
        const char* name;
        TALine a;
        TALine b;
        bool found;
        double x, y, t;
    };
    const Case cases[] = {
        {"A.P2 on B.P1", MakeTALine(0, 0, 10, 0), MakeTALine(10, 0, 10, 5), true, 10, 0, 0},
        {"A.P1 on B.P1", MakeTALine(0, 0, 10, 0), MakeTALine(0, 0, 0, 5), true, 0, 0, 0},
        {"A.P1 on B.P2", MakeTALine(0, 0, 10, 0), MakeTALine(0, 5, 0, 0), true, 0, 0, 1},
        {"A.P2 on B.P2", MakeTALine(0, 0, 10, 0), MakeTALine(10, 5, 10, 0), true, 10, 0, 1},
        // Ends within 1e-6 count as shared and give B's point, even for
        // collinear segments that IntersectSegments calls parallel.
        {"nearly shared, collinear", MakeTALine(0, 0, 10, 0), MakeTALine(10.0000005, 0, 20, 0),
         true, 10.0000005, 0, 0},
        {"proper crossing", MakeTALine(0, 0, 10, 0), MakeTALine(4, -1, 4, 1), true, 4, 0, 0.4},
        {"miss", MakeTALine(0, 0, 10, 0), MakeTALine(4, 1, 4, 2), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = kUntouched, y = kUntouched, t = kUntouched;
        EXPECT_EQ(IntersectSegmentsParam(x, y, t, c.a, c.b), c.found);
        if (c.found) {
            EXPECT_NEAR(x, c.x, kEps);
            EXPECT_NEAR(y, c.y, kEps);
            EXPECT_NEAR(t, c.t, kEps);
        } else {
            EXPECT_EQ(t, kUntouched);
        }
    }
}

TEST(TurnDirection, Table)
{
    struct Case {
        TAVertex p0, p1, p2;
        int expected;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, 1},   // counterclockwise
        {{0, 0}, {1, 0}, {0, -1}, -1}, // clockwise
        {{0, 0}, {1, 0}, {2, 0}, 1},   // p1 between p0 and p2
        {{0, 0}, {2, 0}, {1, 0}, 0},   // p2 on the segment p0 p1
        {{1, 0}, {0, 0}, {2, 0}, -1},  // p0 between p1 and p2
        {{0, 0}, {0, 0}, {0, 0}, 0},
        {{0, 0}, {0, 2}, {0, 1}, 0},
        {{0, 1}, {0, 0}, {0, 2}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurnDirection(c.p0, c.p1, c.p2), c.expected)
            << c.p0.x << "," << c.p0.y << " " << c.p1.x << "," << c.p1.y << " " << c.p2.x
            << "," << c.p2.y;
}

TEST(SegmentsIntersect, Table)
{
    struct Case {
        const char* name;
        TAVertex p1, p2, q1, q2;
        bool expected;
    };
    const Case cases[] = {
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
        {"collinear touching", {0, 0}, {1, 0}, {1, 0}, {2, 0}, true},
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"touching at an end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
        {"end on the other segment", {0, 0}, {2, 0}, {1, 0}, {1, 5}, true},
        {"apart", {0, 0}, {1, 0}, {0, 1}, {1, 2}, false},
        {"would cross when extended", {0, 0}, {1, 1}, {3, 0}, {2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentsIntersect(c.p1, c.p2, c.q1, c.q2), c.expected);
        EXPECT_EQ(SegmentsIntersect(c.q1, c.q2, c.p1, c.p2), c.expected);
    }
}

// ---- Bezier curves and paths ----------------------------------------------------

// A straight "curve" along x from 0 to 30, control points at thirds, so its
// point at t is (30 t, 0) and the chords are easy to place.
std::vector<TDPointInfo> StraightCurve()
{
    return {Node(0, 0, 0), Node(10, 0, 2), Node(20, 0, 2), Node(30, 0, 2)};
}

TEST(IntersectLineWithBezier, FindsTheFirstCrossing)
{
    // An arch from (0,0) to (10,0) with its top near y = 7.5; the vertical
    // line x = 5 crosses it once at the top.
    const TDPointInfo arch[4] = {Node(0, 0, 0), Node(0, 10, 2), Node(10, 10, 2),
                                 Node(10, 0, 2)};
    double x = 0, y = 0;
    ASSERT_TRUE(IntersectLineWithBezier(x, y, MakeTALine(5, -1, 5, 20), arch, 10));
    EXPECT_NEAR(x, 5, kEps);
    EXPECT_NEAR(y, 7.5, 1e-9);
    // A horizontal line at y = 3 crosses both legs; the first in curve order wins.
    ASSERT_TRUE(IntersectLineWithBezier(x, y, MakeTALine(-5, 3, 15, 3), arch, 10));
    EXPECT_LT(x, 5);
    EXPECT_NEAR(y, 3, kEps);
    EXPECT_FALSE(IntersectLineWithBezier(x, y, MakeTALine(-5, 9, 15, 9), arch, 10));
}

TEST(IntersectLineWithBezier, LastChordIsAlwaysTested)
{
    // With 20 chords a running sum of 1/20 steps ends just above 1 and would
    // skip the last chord; a crossing there must still be found.
    const std::vector<TDPointInfo> curve = StraightCurve();
    for (double n : {3.0, 9.0, 10.0, 20.0, 50.0, 100.0}) {
        SCOPED_TRACE(n);
        double x = kUntouched, y = kUntouched;
        ASSERT_TRUE(
            IntersectLineWithBezier(x, y, MakeTALine(29.9, -1, 29.9, 1), curve.data(), n));
        EXPECT_NEAR(x, 29.9, kEps);
    }
}

TEST(IntersectLineWithBezier, ChordCountBelowOneFindsNothing)
{
    const std::vector<TDPointInfo> curve = StraightCurve();
    const TALine segment = MakeTALine(15, -1, 15, 1);
    double x = kUntouched, y = kUntouched;
    for (double n : {0.0, 0.9, -3.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(IntersectLineWithBezier(x, y, segment, curve.data(), n)) << n;
    EXPECT_EQ(x, kUntouched);
    // n is truncated: 1.9 flattens into the single chord from start to end.
    EXPECT_TRUE(IntersectLineWithBezier(x, y, segment, curve.data(), 1.9));
    EXPECT_NEAR(x, 15, kEps);
    EXPECT_FALSE(IntersectLineWithBezier(x, y, segment, nullptr, 10));
}

TEST(IntersectLineWithPath, WalksEdgesInPathOrder)
{
    // Closed square M(0,0) L(10,0) L(10,10) L(0,10) with the close flag.
    const std::vector<TDPointInfo> square = {Node(0, 0, 0), Node(10, 0, 1), Node(10, 10, 1),
                                             Node(0, 10, 1, 1)};
    struct Case {
        const char* name;
        TALine segment;
        bool found;
        double x, y;
    };
    const Case cases[] = {
        {"first edge before the third", MakeTALine(5, -5, 5, 15), true, 5, 0},
        {"second edge", MakeTALine(5, 5, 15, 5), true, 10, 5},
        {"closing edge", MakeTALine(-5, 5, 5, 5), true, 0, 5},
        {"inside, touching nothing", MakeTALine(2, 2, 8, 8), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = kUntouched, y = kUntouched;
        EXPECT_EQ(IntersectLineWithPath(x, y, c.segment, square.data(),
                                        static_cast<int>(square.size()), 10),
                  c.found);
        if (c.found) {
            EXPECT_NEAR(x, c.x, kEps);
            EXPECT_NEAR(y, c.y, kEps);
        } else {
            EXPECT_EQ(x, kUntouched);
        }
    }
}

TEST(IntersectLineWithPath, OpenLastSubpathIsClosed)
{
    const std::vector<TDPointInfo> open = {Node(0, 0, 0), Node(10, 0, 1), Node(0, 10, 1)};
    double x = 0, y = 0;
    ASSERT_TRUE(IntersectLineWithPath(x, y, MakeTALine(-1, 5, 1, 5), open.data(), 3, 10));
    EXPECT_NEAR(x, 0, kEps);
    EXPECT_NEAR(y, 5, kEps);
}

TEST(IntersectLineWithPath, OpenSubpathClosesToItsOwnStart)
{
    // Two open subpaths: (0,0)->(10,0) and (20,0)->(30,0). The move from
    // (10,0) to (20,0) lifts the pen: a line through x = 15 crosses nothing
    // there, while the first subpath's closing edge lies on the x axis.
    const std::vector<TDPointInfo> path = {Node(0, 0, 0), Node(10, 0, 1), Node(20, 10, 0),
                                           Node(30, 10, 1)};
    double x = kUntouched, y = kUntouched;
    EXPECT_FALSE(IntersectLineWithPath(x, y, MakeTALine(15, -1, 15, 11), path.data(), 4, 10));
    ASSERT_TRUE(IntersectLineWithPath(x, y, MakeTALine(5, -1, 5, 1), path.data(), 4, 10));
    EXPECT_NEAR(x, 5, kEps);
    EXPECT_NEAR(y, 0, kEps);
}

TEST(IntersectLineWithPath, CurvesAndBrokenPaths)
{
    // M(0,0) then a straight curve to (30,0), then a line up to (30,10).
    std::vector<TDPointInfo> path = StraightCurve();
    path.push_back(Node(30, 10, 1));
    double x = 0, y = 0;
    ASSERT_TRUE(IntersectLineWithPath(x, y, MakeTALine(12, -1, 12, 1), path.data(),
                                      static_cast<int>(path.size()), 10));
    EXPECT_NEAR(x, 12, kEps);
    ASSERT_TRUE(IntersectLineWithPath(x, y, MakeTALine(25, 5, 35, 5), path.data(),
                                      static_cast<int>(path.size()), 10));
    EXPECT_NEAR(x, 30, kEps);
    EXPECT_NEAR(y, 5, kEps);

    // A curve cut short (its end node missing) ends the walk with false,
    // even when a later edge would have crossed.
    const std::vector<TDPointInfo> broken = {Node(0, 0, 0), Node(10, 0, 1), Node(10, 5, 2),
                                             Node(10, 10, 2)};
    double bx = kUntouched, by = kUntouched;
    EXPECT_FALSE(IntersectLineWithPath(bx, by, MakeTALine(20, 7, 0, 7), broken.data(), 4, 10));
    EXPECT_EQ(bx, kUntouched);

    // A curve node first in the path takes its start from that node.
    const std::vector<TDPointInfo> curveFirst = {Node(10, 0, 2), Node(20, 0, 2),
                                                 Node(30, 0, 2)};
    EXPECT_TRUE(IntersectLineWithPath(x, y, MakeTALine(25, -1, 25, 1), curveFirst.data(), 3, 10));
    EXPECT_NEAR(x, 25, kEps);

    EXPECT_FALSE(IntersectLineWithPath(x, y, MakeTALine(0, 0, 1, 1), nullptr, 3, 10));
    EXPECT_FALSE(IntersectLineWithPath(x, y, MakeTALine(0, 0, 1, 1), path.data(), 0, 10));
    EXPECT_FALSE(IntersectLineWithPath(x, y, MakeTALine(0, 0, 1, 1), path.data(), -5, 10));
}

// ---- Circles and ellipses ------------------------------------------------------

TEST(IntersectLineWithEllipse, Examples)
{
    double x1 = kUntouched, y1 = kUntouched, x2 = kUntouched, y2 = kUntouched;
    ASSERT_EQ(IntersectLineWithEllipse(x1, y1, x2, y2, 2, 1, 0, 0, 0, -5, 0, 5), 2);
    EXPECT_NEAR(x1, 0, kEps);
    EXPECT_NEAR(y1, -1, kEps);
    EXPECT_NEAR(x2, 0, kEps);
    EXPECT_NEAR(y2, 1, kEps);

    ASSERT_EQ(IntersectLineWithEllipse(x1, y1, x2, y2, 2, 1, 3, 4, -10, 4, 10, 4), 2);
    EXPECT_NEAR(std::fabs(x1 - 3), 2, kEps);
    EXPECT_NEAR(x1 + x2, 6, kEps);
    EXPECT_NEAR(y1, 4, kEps);

    // An exactly representable tangent: the line x = 2 touches the ellipse.
    ASSERT_EQ(IntersectLineWithEllipse(x1, y1, x2, y2, 2, 1, 0, 0, 2, -5, 2, 5), 1);
    EXPECT_NEAR(x1, 2, kEps);
    EXPECT_NEAR(y1, 0, kEps);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);

    x1 = y1 = x2 = y2 = kUntouched;
    EXPECT_EQ(IntersectLineWithEllipse(x1, y1, x2, y2, 2, 1, 0, 0, -5, 3, 5, 3), 0);
    EXPECT_EQ(x1, kUntouched);
    // Two equal points define no line, also through the centre.
    EXPECT_EQ(IntersectLineWithEllipse(x1, y1, x2, y2, 2, 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(IntersectLineWithEllipse(x1, y1, x2, y2, 2, 1, 0, 0, 2, 0, 2, 0), 0);
    EXPECT_EQ(x1, kUntouched);
}

TEST(IntersectLineWithArcNear, CircleNearestAndTies)
{
    const TAArc circle = MakeTAEllipse(0, 0, 5, 1, 0);
    const TALine line = MakeTALine(-10, 0, 10, 0);
    struct Case {
        const char* name;
        TALine line;
        double rx, ry;
        bool found;
        double x, y;
    };
    const Case cases[] = {
        {"nearer to the right crossing", line, 4, 1, true, 5, 0},
        {"nearer to the left crossing", line, -4, 1, true, -5, 0},
        // Equally far: the crossing of the smaller parameter on the line wins.
        {"tie", line, 0, 3, true, -5, 0},
        {"tie, line reversed", MakeTALine(10, 0, -10, 0), 0, 3, true, 5, 0},
        {"tangent", MakeTALine(-10, 5, 10, 5), 7, 7, true, 0, 5},
        {"the line is infinite", MakeTALine(20, 0, 30, 0), 6, 0, true, 5, 0},
        {"miss", MakeTALine(-10, 6, 10, 6), 0, 0, false, 0, 0},
        {"zero-length line", MakeTALine(5, 0, 5, 0), 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.rx, y = c.ry;
        EXPECT_EQ(IntersectLineWithArcNear(x, y, c.line, circle), c.found);
        EXPECT_NEAR(x, c.found ? c.x : c.rx, 1e-9);
        EXPECT_NEAR(y, c.found ? c.y : c.ry, 1e-9);
    }
}

TEST(IntersectLineWithArcNear, Ellipses)
{
    // Semi-axis 4 along its own x, 2 along its own y, turned by 90 degrees:
    // 2 along the world x axis and 4 along the world y axis.
    const TAArc ellipse = MakeTAEllipse(1, 1, 4, 0.5, 90);
    struct Case {
        const char* name;
        TALine line;
        double rx, ry;
        bool found;
        double x, y;
    };
    const Case cases[] = {
        {"horizontal, right", MakeTALine(-10, 1, 10, 1), 4, 2, true, 3, 1},
        {"horizontal, left", MakeTALine(-10, 1, 10, 1), -4, 2, true, -1, 1},
        {"vertical, top", MakeTALine(1, -10, 1, 10), 1, 4, true, 1, 5},
        {"vertical, bottom", MakeTALine(1, -10, 1, 10), 1, -4, true, 1, -3},
        // A tangent gives no crossing for an ellipse.
        {"tangent", MakeTALine(3, -10, 3, 10), 3, 1, false, 0, 0},
        {"miss", MakeTALine(5, -10, 5, 10), 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.rx, y = c.ry;
        EXPECT_EQ(IntersectLineWithArcNear(x, y, c.line, ellipse), c.found);
        // On failure the reference stays as it was, also for a turned ellipse.
        EXPECT_NEAR(x, c.found ? c.x : c.rx, 1e-9);
        EXPECT_NEAR(y, c.found ? c.y : c.ry, 1e-9);
    }
}

TEST(IntersectLineWithArc, HatchClippingTable)
{
    const TAArc circle = MakeTAEllipse(0, 0, 5, 1, 0);
    struct Case {
        const char* name;
        TALine segment;
        TAArc arc;
        int count;
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"through", MakeTALine(-10, 0, 10, 0), circle, 2, 5, 0, -5, 0},
        {"enters", MakeTALine(-10, 0, 0, 0), circle, 1, -5, 0, 0, 0},
        {"leaves", MakeTALine(0, 0, 10, 0), circle, 1, 5, 0, 0, 0},
        {"inside", MakeTALine(-1, 0, 1, 0), circle, 0, 0, 0, 0, 0},
        {"ellipse", MakeTALine(-10, 0, 10, 0), MakeTAEllipse(0, 0, 5, 0.5, 0), 0, 0, 0, 0, 0},
        {"tangent", MakeTALine(-10, 5, 10, 5), circle, 1, 0, 5, 0, 0},
        {"miss", MakeTALine(-10, 6, 10, 6), circle, 0, 0, 0, 0, 0},
        {"zero length", MakeTALine(9, 0, 9, 0), circle, 0, 0, 0, 0, 0},
        // Both ends outside: both crossings of the line, for the caller to
        // filter, even when the segment stops short of the circle.
        {"outside, short of the circle", MakeTALine(6, 0, 10, 0), circle, 2, 5, 0, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x1 = kUntouched, y1 = kUntouched, x2 = kUntouched, y2 = kUntouched;
        ASSERT_EQ(IntersectLineWithArc(x1, y1, x2, y2, c.segment, c.arc), c.count);
        if (c.count >= 1) {
            EXPECT_NEAR(x1, c.x1, kEps);
            EXPECT_NEAR(y1, c.y1, kEps);
        } else {
            EXPECT_EQ(x1, kUntouched);
        }
        if (c.count == 2) {
            EXPECT_NEAR(x2, c.x2, kEps);
            EXPECT_NEAR(y2, c.y2, kEps);
        } else {
            EXPECT_EQ(x2, kUntouched);
        }
    }
}

TEST(IntersectCirclesNear, NearestAndTies)
{
    const TAArc a = MakeTAEllipse(0, 0, 5, 1, 0);
    struct Case {
        const char* name;
        TAArc b;
        double rx, ry;
        bool found;
        double x, y;
    };
    const Case cases[] = {
        {"upper crossing", MakeTAEllipse(8, 0, 5, 1, 0), 4, 4, true, 4, 3},
        {"lower crossing", MakeTAEllipse(8, 0, 5, 1, 0), 4, -4, true, 4, -3},
        // On the line of centres both are equally far: the crossing right of
        // the line from A's centre to B's wins.
        {"tie", MakeTAEllipse(8, 0, 5, 1, 0), 0, 0, true, 4, -3},
        {"tie, B on the left", MakeTAEllipse(-8, 0, 5, 1, 0), 0, 0, true, -4, 3},
        {"tangent", MakeTAEllipse(10, 0, 5, 1, 0), 1, 1, true, 5, 0},
        {"apart", MakeTAEllipse(20, 0, 5, 1, 0), 0, 0, false, 0, 0},
        {"one inside the other", MakeTAEllipse(1, 0, 1, 1, 0), 0, 0, false, 0, 0},
        {"concentric", MakeTAEllipse(0, 0, 3, 1, 0), 0, 0, false, 0, 0},
        {"zero radius", MakeTAEllipse(5, 0, 0, 1, 0), 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.rx, y = c.ry;
        EXPECT_EQ(IntersectCirclesNear(x, y, a, c.b), c.found);
        EXPECT_NEAR(x, c.found ? c.x : c.rx, 1e-9);
        EXPECT_NEAR(y, c.found ? c.y : c.ry, 1e-9);
    }
}

TEST(EllipseHelpers, OffsetsAndImplicitFunction)
{
    const TAArc a = MakeTAEllipse(1, 2, 4, 0.5, 0);
    const TAArc b = MakeTAEllipse(3, 5, 2, 0.5, 0);
    // B's point at s = 0 is its top: (3, 5 + 1), seen from A's centre.
    EXPECT_NEAR(EllipseOffsetX(0, a, b), 2, kEps);
    EXPECT_NEAR(EllipseOffsetY(0, a, b), 4, kEps);
    EXPECT_NEAR(EllipseOffsetX(M_PI / 2, a, b), 4, kEps);
    EXPECT_NEAR(EllipseOffsetY(M_PI / 2, a, b), 3, kEps);

    EXPECT_NEAR(EllipseImplicit(4, 0, a), 0, kEps);
    EXPECT_NEAR(EllipseImplicit(0, 2, a), 0, kEps);
    EXPECT_LT(EllipseImplicit(0, 0, a), 0);
    EXPECT_GT(EllipseImplicit(0, 2.5, a), 0);
    // Rotation in degrees: turned by 90, the long axis lies along y.
    const TAArc turned = MakeTAEllipse(0, 0, 4, 0.5, 90);
    EXPECT_NEAR(EllipseImplicit(0, 4, turned), 0, 1e-9);
    EXPECT_NEAR(EllipseImplicit(2, 0, turned), 0, 1e-9);
    EXPECT_GT(EllipseImplicit(4, 0, turned), 0);
}

TEST(IntersectEllipsesNear, CirclesFoundNearTheReference)
{
    const TAArc a = MakeTAEllipse(0, 0, 5, 1, 0);
    const TAArc b = MakeTAEllipse(8, 0, 5, 1, 0);
    struct Case {
        double rx, ry;
        double x, y;
    };
    for (const Case& c : {Case{4, 3, 4, 3}, Case{4.005, -3.005, 4, -3}}) {
        double x = c.rx, y = c.ry;
        ASSERT_TRUE(IntersectEllipsesNear(x, y, a, b, 0.01)) << c.rx << "," << c.ry;
        EXPECT_NEAR(x, c.x, 1e-6);
        EXPECT_NEAR(y, c.y, 1e-6);
    }
    double x = 0, y = 0;
    EXPECT_FALSE(IntersectEllipsesNear(x, y, a, b, 0.01));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(IntersectEllipsesNear, NoCrossingAtTheStartOfTheScan)
{
    // B's top (parameter 0) is where the scan starts. A lies far away, so
    // nothing crosses; a reference near B's top must not give B's own point.
    const TAArc a = MakeTAEllipse(20, 0, 1, 1, 0);
    const TAArc b = MakeTAEllipse(0, 0, 5, 1, 0);
    for (double s : {-0.42, -0.3, -0.22, 0.0}) {
        double x = 5 * std::sin(s), y = 5 * std::cos(s);
        EXPECT_FALSE(IntersectEllipsesNear(x, y, a, b, 3)) << s;
    }
}

TEST(IntersectEllipsesNear, CrossingInTheFirstIntervalIsStillFound)
{
    // A passes through B's point at parameter -0.3, inside the interval the
    // scan's first sample would cover.
    const TAArc b = MakeTAEllipse(0, 0, 5, 1, 0);
    const double px = 5 * std::sin(-0.3), py = 5 * std::cos(-0.3);
    const TAArc a = MakeTAEllipse(px + 3, py, 3, 1, 0);
    double x = px, y = py;
    ASSERT_TRUE(IntersectEllipsesNear(x, y, a, b, 0.01));
    EXPECT_NEAR(x, px, 1e-6);
    EXPECT_NEAR(y, py, 1e-6);
}

TEST(IntersectEllipsesNear, TwoCrossingsBetweenSamples)
{
    // B's radius 1 gives a step of 1 radian; A cuts off a cap of B so narrow
    // that no sample falls inside it. The extremum search finds both.
    const TAArc a = MakeTAEllipse(10.96, 0, 10, 1, 0);
    const TAArc b = MakeTAEllipse(0, 0, 1, 1, 0);
    for (double ry : {0.28, -0.28}) {
        SCOPED_TRACE(ry);
        double ex = 0.96, ey = ry;
        ASSERT_TRUE(IntersectCirclesNear(ex, ey, a, b));
        double x = 0.96, y = ry;
        ASSERT_TRUE(IntersectEllipsesNear(x, y, a, b, 0.05));
        EXPECT_NEAR(x, ex, 1e-6);
        EXPECT_NEAR(y, ey, 1e-6);
    }
}

TEST(IntersectEllipsesNear, CrossingLiesOnBothEllipses)
{
    // A turned ellipse against an axis-parallel one; every crossing found
    // must satisfy both.
    const TAArc a = MakeTAEllipse(0, 0, 6, 0.5, 30);
    const TAArc b = MakeTAEllipse(2, 1, 4, 0.75, 0);
    int found = 0;
    for (int k = 0; k < 16; ++k) {
        const double ang = k * 2 * M_PI / 16;
        double x = 2 + 4 * std::cos(ang), y = 1 + 3 * std::sin(ang);
        if (!IntersectEllipsesNear(x, y, a, b, 1.5))
            continue;
        ++found;
        EXPECT_NEAR(EllipseImplicit(x - a.cx, y - a.cy, a), 0, 1e-6);
        const double u = (x - b.cx) / 4, v = (y - b.cy) / 3;
        EXPECT_NEAR(u * u + v * v, 1, 1e-9);
    }
    EXPECT_GT(found, 0);
}

TEST(IntersectEllipsesNear, HugeRadiusIsScannedInBoundedSteps)
{
    // B's top touches the origin from a radius of 20 m; A, r 5 about the
    // origin, crosses it near (+-5, 0).
    const TAArc a = MakeTAEllipse(0, 0, 5, 1, 0);
    const TAArc b = MakeTAEllipse(0, -20000, 20000, 1, 0);
    double x = 5, y = 0;
    ASSERT_TRUE(IntersectEllipsesNear(x, y, a, b, 0.1));
    EXPECT_NEAR(std::hypot(x, y), 5, 1e-6);
    EXPECT_NEAR(std::hypot(x, y + 20000), 20000, 1e-6);
    EXPECT_GT(x, 0);
}

TEST(IntersectEllipsesNear, UnusableEllipsesGiveFalse)
{
    const TAArc a = MakeTAEllipse(0, 0, 5, 1, 0);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const TAArc& b : {MakeTAEllipse(8, 0, 0, 1, 0), MakeTAEllipse(8, 0, -5, 1, 0),
                           MakeTAEllipse(8, 0, inf, 1, 0), MakeTAEllipse(8, 0, nan, 1, 0),
                           MakeTAEllipse(8, 0, 1e300, 1, 0)}) {
        double x = 4, y = 3;
        EXPECT_FALSE(IntersectEllipsesNear(x, y, a, b, 0.01)) << b.r;
    }
    double x = 4, y = 3;
    EXPECT_FALSE(
        IntersectEllipsesNear(x, y, MakeTAEllipse(0, 0, 5, 0, 0), MakeTAEllipse(8, 0, 5, 1, 0),
                              0.01));
}

// ---- Crossings near a point -------------------------------------------------------

// Whether (x, y) lies on the whole circle or ellipse.
bool OnArc(double x, double y, const TAArc& arc)
{
    return std::fabs(EllipseImplicit(x - arc.cx, y - arc.cy, arc)) < 1e-6 * arc.r * arc.r;
}

TEST(IntersectArcsNear, CirclesAndEllipsesInEitherOrderAndAnyTurn)
{
    const struct {
        const char* name;
        TAArc a, b;
        double rx, ry, tol;
    } cases[] = {
        // Two circles: the nearest crossing, whatever the tolerance.
        {"two circles", MakeTAEllipse(0, 0, 5, 1, 0), MakeTAEllipse(8, 0, 5, 1, 0), 4, 3.5, 1e-9},
        {"circle and turned ellipse", MakeTAEllipse(0, 0, 4, 1, 0), MakeTAEllipse(3, 1, 5, 0.5, 40), 2, 3,
         1.5},
        {"turned ellipse and circle", MakeTAEllipse(3, 1, 5, 0.5, 40), MakeTAEllipse(0, 0, 4, 1, 0), 2, 3,
         1.5},
        {"two turned ellipses", MakeTAEllipse(0, 0, 6, 0.5, 30), MakeTAEllipse(2, 1, 4, 0.75, -65), 3.3, 3.8,
         1},
        {"the same two, swapped", MakeTAEllipse(2, 1, 4, 0.75, -65), MakeTAEllipse(0, 0, 6, 0.5, 30), 3.3, 3.8,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.rx, y = c.ry;
        ASSERT_TRUE(IntersectArcsNear(x, y, c.a, c.b, c.tol));
        EXPECT_TRUE(OnArc(x, y, c.a)) << x << ", " << y;
        EXPECT_TRUE(OnArc(x, y, c.b)) << x << ", " << y;
        if (c.a.ratio != 1.0 || c.b.ratio != 1.0) {
            EXPECT_LE(std::hypot(x - c.rx, y - c.ry), c.tol);
        }
    }
    double ex = 4, ey = 3.5;
    ASSERT_TRUE(IntersectCirclesNear(ex, ey, cases[0].a, cases[0].b));
    double x = 4, y = 3.5;
    ASSERT_TRUE(IntersectArcsNear(x, y, cases[0].a, cases[0].b, 1e-9));
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
}

TEST(IntersectArcsNear, NothingNearKeepsTheReference)
{
    const TAArc circle = MakeTAEllipse(0, 0, 4, 1, 0);
    const TAArc ellipse = MakeTAEllipse(3, 1, 5, 0.5, 40);
    for (const auto& [a, b] : {std::pair{circle, MakeTAEllipse(20, 0, 4, 1, 0)}, std::pair{circle, ellipse},
                               std::pair{ellipse, circle}}) {
        // Far from every crossing, with a small tolerance.
        double x = -30, y = 17;
        EXPECT_FALSE(IntersectArcsNear(x, y, a, b, 0.5));
        EXPECT_EQ(x, -30);
        EXPECT_EQ(y, 17);
    }
}

TEST(CrossingsNear, SegmentPairsThenEachSegmentWithPathsAndArcsThenArcPairs)
{
    // About (0, 0.2): two segments crossing at (1, 0), a circle of radius 2
    // about the origin, and a path along y = -1.
    const std::vector<TALine> segments = {MakeTALine(-10, 0, 10, 0), MakeTALine(1, -10, 1, 10)};
    const std::vector<TAArc> arcs = {MakeTAEllipse(0, 0, 2, 1, 0)};
    const std::vector<std::vector<TDPointInfo>> paths = {{Node(-5, -1, 0), Node(5, -1, 1)}};
    std::vector<TAPoint> crossings, curveCrossings;
    CrossingsNear(0, 0.2, 2.5, segments, arcs, paths, 32, crossings, curveCrossings);

    // The circle with itself gives nothing; a segment with the circle gives
    // the nearer crossing, or on a tie the one of the smaller parameter.
    const double root3 = std::sqrt(3.0);
    const std::vector<std::pair<double, double>> expected = {{1, 0}, {-2, 0}, {1, -1}, {1, root3}};
    ASSERT_EQ(crossings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(crossings[i].x, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(crossings[i].y, expected[i].second, 1e-9) << i;
    }
    // Those on a curve also go to the second list.
    ASSERT_EQ(curveCrossings.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(curveCrossings[i].x, crossings[i + 1].x) << i;
        EXPECT_EQ(curveCrossings[i].y, crossings[i + 1].y) << i;
    }

    // Nothing within a smaller tolerance but the crossing of the segments.
    crossings.clear();
    curveCrossings.clear();
    CrossingsNear(0, 0.2, 1.2, segments, arcs, paths, 32, crossings, curveCrossings);
    ASSERT_EQ(crossings.size(), 1u);
    EXPECT_TRUE(curveCrossings.empty());
}

TEST(CrossingsNear, EveryOrderedPairOfArcs)
{
    // Two circles crossing near the reference: each order of the pair gives
    // the crossing; no segment, no curve crossing.
    const std::vector<TAArc> arcs = {MakeTAEllipse(0, 0, 5, 1, 0), MakeTAEllipse(8, 0, 5, 1, 0)};
    std::vector<TAPoint> crossings, curveCrossings;
    CrossingsNear(4, 3.5, 1, {}, arcs, {}, 32, crossings, curveCrossings);
    ASSERT_EQ(crossings.size(), 2u);
    for (const TAPoint& p : crossings) {
        EXPECT_NEAR(p.x, 4, 1e-9);
        EXPECT_NEAR(p.y, 3, 1e-9);
    }
    EXPECT_TRUE(curveCrossings.empty());
}

}  // namespace

namespace {

// The nearest of the listed crossings closer to (px, py) than bound.
struct NearestListed {
    bool found = false;
    double x = 0, y = 0, d = 0;
};

NearestListed NearestOfListed(const std::vector<TAPoint>& listed, double px, double py, double bound)
{
    NearestListed n;
    n.d = bound;
    for (const TAPoint& p : listed) {
        const double d = std::hypot(p.x - px, p.y - py);
        if (d < n.d)
            n = NearestListed{true, p.x, p.y, d};
    }
    return n;
}

}  // namespace

// The nearest crossing of many segments against the crossings listed pair
// by pair: lines through the place from every side, some through one
// point, some meeting end to end, some parallel.
TEST(NearestSegmentCrossingTest, AsTheNearestOfAllPairsListed)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 300; ++round) {
        const double px = 100 * unit(random), py = 100 * unit(random), tol = 0.5 + 5 * (unit(random) + 1);
        std::vector<TALine> segments;
        const int n = 2 + round % 60;
        for (int i = 0; i < n; ++i) {
            const double a = 3.14159 * unit(random), off = tol * 1.5 * unit(random);
            const double cx = px - off * std::sin(a), cy = py + off * std::cos(a);
            const double len = round % 3 == 0 ? 1000.0 : 1 + 20 * (unit(random) + 1);
            double x1 = cx - len * std::cos(a) * (unit(random) + 1.1), y1 = cy - len * std::sin(a) * 1.0;
            double x2 = cx + len * std::cos(a), y2 = cy + len * std::sin(a);
            if (i % 7 == 3) {  // through one shared point
                x1 = px + 0.25, y1 = py - 0.125;
            }
            if (i % 11 == 5 && !segments.empty()) {  // meeting the previous one's end
                x1 = segments.back().x2, y1 = segments.back().y2;
            }
            if (i % 13 == 6 && !segments.empty()) {  // parallel to the previous one
                TALine p = segments.back();
                p.y1 += 0.5, p.y2 += 0.5;
                segments.push_back(p);
                continue;
            }
            segments.push_back(MakeTALine(x1, y1, x2, y2));
        }
        const double bound = round % 4 == 0 ? tol / 3 : tol;
        std::vector<TAPoint> listed, curves;
        CrossingsNear(px, py, tol, segments, {}, {}, 32.0, listed, curves);
        const NearestListed nearest = NearestOfListed(listed, px, py, bound);
        const bool expected = nearest.found;
        const double ex = nearest.x, ey = nearest.y, best = nearest.d;
        double x = 0, y = 0, d = 0;
        ASSERT_EQ(NearestSegmentCrossing(px, py, bound, segments, x, y, d), expected) << "round " << round;
        if (expected) {
            EXPECT_EQ(x, ex) << "round " << round;
            EXPECT_EQ(y, ey) << "round " << round;
            EXPECT_EQ(d, best) << "round " << round;
        }
    }
}

// The nearest crossing of circles and ellipses about a point against the
// crossings of every ordered pair listed: some through one point, some
// concentric, some equal.
TEST(NearestArcCrossingTest, AsTheNearestOfAllPairsListed)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 120; ++round) {
        const double px = 50 * unit(random), py = 50 * unit(random), tol = 1 + 4 * (unit(random) + 1);
        std::vector<TAArc> arcs;
        const int n = 2 + round % 25;
        for (int i = 0; i < n; ++i) {
            const double r = 0.5 + 15 * (unit(random) + 1);
            const double a = 3.14159 * unit(random), off = r + tol * unit(random);
            double cx = px + off * std::cos(a), cy = py + off * std::sin(a);
            if (i % 6 == 2 && !arcs.empty())  // concentric with the one before
                cx = arcs.back().cx, cy = arcs.back().cy;
            if (i % 9 == 4 && !arcs.empty()) {  // the same again
                arcs.push_back(arcs.back());
                continue;
            }
            const double ratio = i % 3 == 0 ? 0.5 + (unit(random) + 1) / 2 : 1.0;
            arcs.push_back(MakeTAEllipse(cx, cy, r, ratio, 90 * unit(random)));
        }
        const double bound = round % 4 == 0 ? tol / 4 : tol;
        std::vector<TAPoint> listed, curves;
        CrossingsNear(px, py, tol, {}, arcs, {}, 32.0, listed, curves);
        const NearestListed nearest = NearestOfListed(listed, px, py, bound);
        const bool expected = nearest.found;
        const double ex = nearest.x, ey = nearest.y;
        double x = 0, y = 0, d = 0;
        ASSERT_EQ(NearestArcCrossing(px, py, tol, bound, arcs, x, y, d), expected) << "round " << round;
        if (expected) {
            EXPECT_EQ(x, ex) << "round " << round;
            EXPECT_EQ(y, ey) << "round " << round;
        }
    }
}
