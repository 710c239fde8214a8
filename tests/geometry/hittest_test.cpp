#include "geometry/hittest.h"

#include "geometry/measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

TDPointInfo Node(double x, double y, int kind, bool close = false)
{
    TDPointInfo n;
    n.x = x;
    n.y = y;
    n.kind = static_cast<uint8_t>(kind);
    n.closeFlag = close ? 1 : 0;
    return n;
}

TEST(HitTest, ClassifySegmentHit)
{
    struct Case { double tol, length, d1, d2, height; int code; };
    const Case cases[] = {
        {1, 10, 0.5, 9.5, 0, 1},
        {1, 0.5, 0.8, 0.9, 0, 1},   // near both ends: the first wins
        {1, 10, 9.5, 1, 0, 2},
        {1, 10, 5, 5, 1, 3},        // height equal to tol hits
        {1, 10, 5, 5, 1.01, -1},
        {1, 10, 12, 2.1, 0, -1},    // beyond the second end on the prolongation
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifySegmentHit(c.tol, c.length, c.d1, c.d2, c.height), c.code)
            << c.d1 << " " << c.d2 << " " << c.height;
}

TEST(HitTest, HitTestSegment)
{
    struct Case { double px, py, x2; int code; };
    const Case cases[] = {
        {0, 0, 10, 1},  {10, 0.5, 10, 2}, {5, 1, 10, 3},     {5, 1.01, 10, -1},
        {-0.5, 0, 10, 1}, {-2, 0, 10, -1}, {12, 0, 10, -1},
        {5, 0, 0.0005, -1},  // a segment under 0.001 is only hit near its ends
        {0.2, 0, 0.0005, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestSegment(c.px, c.py, 0, 0, c.x2, 0, 1), c.code) << c.px << "," << c.py;
        // The distance measured says the same.
        EXPECT_EQ(SegmentHitDistance(c.px, c.py, 0, 0, c.x2, 0) <= 1, c.code != kHitMiss) << c.px << "," << c.py;
    }
}

TEST(HitTest, SegmentHitDistance)
{
    struct Case { double px, py, x2, distance; };
    const Case cases[] = {
        {5, 1, 10, 1},       // across the middle
        {5, -3, 10, 3},
        {-2, 0, 10, 2},      // beyond an end: the end
        {13, 4, 10, 5},
        {0.5, 0.1, 10, 0.1},  // near an end, the line nearer still
        {5, 0, 0.0005, 4.9995},  // a segment under 0.001: its ends only
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SegmentHitDistance(c.px, c.py, 0, 0, c.x2, 0), c.distance, 1e-9) << c.px << "," << c.py;
}

TEST(HitTest, HitTestBezier)
{
    const TDPointInfo curve[] = {Node(0, 0, 0), Node(0, 10, 2), Node(10, 10, 2), Node(10, 0, 2)};
    EXPECT_TRUE(HitTestBezier(5, 7.5, curve, 0.1));  // B(0.5)
    EXPECT_TRUE(HitTestBezier(10, 0, curve, 0.1));   // the end point
    EXPECT_FALSE(HitTestBezier(5, 0, curve, 1));
    EXPECT_FALSE(HitTestBezier(5, 9, curve, 1));     // inside the control polygon only
    EXPECT_FALSE(HitTestBezier(5, 7.5, nullptr, 1));
}

TEST(HitTest, HitTestPathClosesTriangles)
{
    const std::vector<TDPointInfo> closed = {Node(0, 0, 0), Node(10, 0, 1), Node(0, 10, 1, true)};
    const std::vector<TDPointInfo> open = {Node(0, 0, 0), Node(10, 0, 1), Node(0, 10, 1)};
    for (const auto* path : {&closed, &open}) {
        EXPECT_TRUE(HitTestPath(path->data(), 3, 0, 5, 0.5));    // closing edge
        EXPECT_TRUE(HitTestPath(path->data(), 3, 5, 5, 0.5));    // hypotenuse
        EXPECT_FALSE(HitTestPath(path->data(), 3, 3, 3, 0.5));   // inside
    }
}

TEST(HitTest, HitTestPathSubpathsAndCurves)
{
    // Two subpaths: a closed square, then an open curve.
    const std::vector<TDPointInfo> path = {
        Node(0, 0, 0),   Node(10, 0, 1),  Node(10, 10, 1), Node(0, 10, 1, true),
        Node(20, 0, 0),  Node(20, 10, 2), Node(30, 10, 2), Node(30, 0, 2),
    };
    const int n = static_cast<int>(path.size());
    EXPECT_TRUE(HitTestPath(path.data(), n, 0, 5, 0.1));     // closing edge of the square
    EXPECT_TRUE(HitTestPath(path.data(), n, 25, 7.5, 0.1));  // on the curve
    EXPECT_TRUE(HitTestPath(path.data(), n, 25, 0, 0.1));    // open last subpath closed
    EXPECT_FALSE(HitTestPath(path.data(), n, 15, 5, 0.1));
    EXPECT_FALSE(HitTestPath(path.data(), n, 25, 5, 0.1));
}

TEST(HitTest, HitTestPathPenUpMoveIsNoEdge)
{
    // Two open subpaths; the move between them draws nothing, so a point on
    // the way from (10,0) to (20,10) misses, while the first subpath's own
    // closing edge (back to (0,0)) lies under the line it already has.
    const std::vector<TDPointInfo> path = {Node(0, 0, 0), Node(10, 0, 1), Node(20, 10, 0),
                                           Node(30, 10, 1)};
    EXPECT_FALSE(HitTestPath(path.data(), 4, 15, 5, 0.1));
    EXPECT_TRUE(HitTestPath(path.data(), 4, 5, 0, 0.1));
    EXPECT_TRUE(HitTestPath(path.data(), 4, 25, 10, 0.1));
}

TEST(HitTest, HitTestPathCurveClosedOnItsEndNode)
{
    // A closed curve subpath followed by another subpath: the closing edge
    // counts whether the close flag sits on the curve's first or last node.
    for (int flagged : {1, 3}) {
        std::vector<TDPointInfo> path = {
            Node(0, 0, 0), Node(0, 10, 2), Node(10, 10, 2), Node(10, 0, 2),
            Node(50, 50, 0), Node(60, 50, 1),
        };
        path[flagged].closeFlag = 1;
        EXPECT_TRUE(HitTestPath(path.data(), 6, 5, 0, 0.1)) << flagged;
    }
}

TEST(HitTest, HitTestPathStopsOnBrokenCurves)
{
    // A curve missing its end node ends the walk with false, without reading
    // past the nodes.
    const std::vector<TDPointInfo> cut = {Node(0, 0, 0), Node(10, 0, 1), Node(10, 10, 2),
                                          Node(20, 10, 2)};
    EXPECT_TRUE(HitTestPath(cut.data(), 4, 5, 0, 0.1));     // edges before the curve count
    EXPECT_FALSE(HitTestPath(cut.data(), 4, 20, 10, 0.1));
    EXPECT_FALSE(HitTestPath(cut.data(), 4, 5, 5, 0.1));    // the walk stops: nothing closes
    // A curve at the very first node takes that node's point as its start.
    const std::vector<TDPointInfo> first = {Node(0, 0, 2), Node(0, 10, 2), Node(10, 10, 2)};
    EXPECT_TRUE(HitTestPath(first.data(), 3, 10, 10, 0.1));
    EXPECT_FALSE(HitTestPath(nullptr, 3, 0, 0, 1));
    EXPECT_FALSE(HitTestPath(first.data(), 0, 0, 0, 1));
    EXPECT_FALSE(HitTestPath(first.data(), -5, 0, 0, 1));
}

TEST(HitTest, HitTestArc)
{
    struct Case { double start, end, px, py; bool hit; };
    const Case cases[] = {
        {0, kPi / 2, 0, 10, true},
        {0, kPi / 2, -10, 0, false},
        {0, kPi / 2, 7.0710678, 7.0710678, true},
        {3 * kPi / 2, kPi / 2, 10, 0, true},  // start > end runs through 0
        {3 * kPi / 2, kPi / 2, -10, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestArc(MakeTAPoint(c.px, c.py), MakeTAArcRad(0, 0, 10, c.start, c.end, 1, 0),
                             0.1),
                  c.hit)
            << c.px << "," << c.py;
    // Elliptic, rotated.
    const TAArc e = MakeTAArcRad(0, 0, 10, 0, kPi, 0.5, kPi / 2);
    EXPECT_TRUE(HitTestArc(MakeTAPoint(-5, 0), e, 0.1));
    EXPECT_FALSE(HitTestArc(MakeTAPoint(5, 0), e, 0.1));
    // Degenerate radius.
    EXPECT_FALSE(HitTestArc(MakeTAPoint(0, 0), MakeTAArcRad(0, 0, 0.0000009, 0, 1, 1, 0), 1));
}

TEST(HitTest, HitTestArcEndsOnCorruptAngles)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(HitTestArc(MakeTAPoint(10, 0), MakeTAArcRad(0, 0, 10, 0, inf, 1, 0), 1));
    TAArc nan = MakeTAArcRad(0, 0, 10, 0, 1, 1, 0);
    nan.start = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(HitTestArc(MakeTAPoint(10, 0), nan, 1));
    // A span of many turns is the whole ellipse, tested once.
    EXPECT_TRUE(HitTestArc(MakeTAPoint(-10, 0), MakeTAArcRad(0, 0, 10, 0, 1e15, 1, 0), 0.1));
}

// The arc walked chord by chord from its start, every chord tested: what
// the hit test answers however few chords it works out, and the distance
// to the nearest chord within tol (infinity when none is).
bool EveryChordWalked(const TAPoint& point, const TAArc& arc, double tol, double* nearest = nullptr)
{
    double best = std::numeric_limits<double>::infinity();
    if (nearest != nullptr)
        *nearest = best;
    if (!(arc.r >= 1e-6) || !std::isfinite(arc.r) || !std::isfinite(arc.start) || !std::isfinite(arc.end))
        return false;
    double end = arc.end;
    if (arc.start > end)
        end += 2.0 * kPi;
    if (end - arc.start > 2.0 * kPi)
        end = arc.start + 2.0 * kPi;
    const double step = 0.02181661564992912;
    double t = arc.start, prevX = 0, prevY = 0;
    EllipsePointRad(prevX, prevY, arc.cx, arc.cy, arc.r, arc.ratio, t, arc.rotation);
    while (t != end) {
        const double next = std::min(t + step, end);
        if (next == t)
            break;
        t = next;
        double x = 0, y = 0;
        EllipsePointRad(x, y, arc.cx, arc.cy, arc.r, arc.ratio, t, arc.rotation);
        if (HitTestSegment(point.x, point.y, prevX, prevY, x, y, tol) >= 1) {
            const double d = SegmentHitDistance(point.x, point.y, prevX, prevY, x, y);
            best = std::min(best, d);
            if (nearest == nullptr)
                return true;
        }
        prevX = x, prevY = y;
    }
    if (nearest != nullptr)
        *nearest = best;
    return best <= tol;
}

// Points about circles and ellipses of every size, turned or not, whole or
// in part: on the chords, just inside and outside tol of them, at the
// chords' middles (where a chord strays farthest from the curve), near the
// ends, at the centre and far away.
TEST(HitTest, HitTestArcAsEveryChordWalked)
{
    std::mt19937 random(126);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int hits = 0, misses = 0;
    for (int round = 0; round < 3000; ++round) {
        const double r = round % 50 == 0 ? 1e-5 : round % 37 == 0 ? 2e4 : 0.01 + 60 * unit(random);
        const double ratio = round % 3 == 0 ? 1.0 : round % 29 == 0 ? 0.0 : 2.5 * unit(random) - 0.5;
        const double start = 8 * unit(random) - 4, sweep = round % 4 == 0 ? 2 * kPi : 7 * unit(random) - 0.5;
        const TAArc arc = MakeTAArcRad(100 * unit(random), 100 * unit(random), r, start, start + sweep, ratio,
                                       round % 2 ? 7 * unit(random) : 0.0);
        const double tol = round % 5 == 0 ? 0.0 : 0.001 + 3 * unit(random) * unit(random);
        // A point at a chord: an end of it, its middle, or anywhere on it,
        // then moved off by about tol.
        const double t0 = start + std::floor(unit(random) * 300) * 0.02181661564992912;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        EllipsePointRad(x0, y0, arc.cx, arc.cy, arc.r, arc.ratio, t0, arc.rotation);
        EllipsePointRad(x1, y1, arc.cx, arc.cy, arc.r, arc.ratio, t0 + 0.02181661564992912, arc.rotation);
        const double along = round % 7 == 0 ? 0.0 : round % 7 == 1 ? 0.5 : unit(random);
        const double turn = 2 * kPi * unit(random);
        const double off = round % 11 == 0 ? 1e3 * unit(random) : tol * (0.98 + 0.04 * unit(random));
        TAPoint p = MakeTAPoint(x0 + along * (x1 - x0) + off * std::cos(turn), y0 + along * (y1 - y0) + off * std::sin(turn));
        if (round % 13 == 0)
            p = MakeTAPoint(arc.cx, arc.cy);
        double nearest = 0;
        const bool expected = EveryChordWalked(p, arc, tol, &nearest);
        (expected ? hits : misses) += 1;
        ASSERT_EQ(HitTestArc(p, arc, tol), expected) << "round " << round;
        ASSERT_EQ(ArcHitDistance(p, arc, tol), nearest) << "round " << round;
    }
    // Both answers came up often.
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 500);
}

const TABox kBox = MakeTABox(0, 0, 10, 10);

TEST(BoxTests, Outcodes)
{
    struct Case { double x, y; int code; };
    const Case cases[] = {
        {-1, 20, 9}, {10, 10, 0}, {5, 5, 0}, {11, 5, 2}, {5, -1, 4}, {11, -1, 6}, {-1, -1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxOutcode(kBox, c.x, c.y), c.code) << c.x << "," << c.y;
    EXPECT_FALSE(LineMayCrossBox(MakeTALine(-5, 5, -1, 20), kBox));
    EXPECT_TRUE(LineMayCrossBox(MakeTALine(-5, 5, 15, 20), kBox));
}

TEST(BoxTests, ClipLineToBox)
{
    struct Case {
        TALine in;
        bool ok;
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        {MakeTALine(-5, 5, 15, 5), true, 0, 5, 10, 5},
        {MakeTALine(5, -5, 5, 15), true, 5, 0, 5, 10},
        {MakeTALine(5, 15, 5, -5), true, 5, 10, 5, 0},  // keeps the direction
        {MakeTALine(-5, -5, -1, 20), false, 0, 0, 0, 0},
        {MakeTALine(2, 3, 4, 5), true, 2, 3, 4, 5},     // inside: unchanged
        {MakeTALine(-5, -5, 15, 15), true, 0, 0, 10, 10},
        {MakeTALine(5, 5, 20, 10), true, 5, 5, 10, 6.6666666666666667},
        {MakeTALine(-10, 5, 5, 20), false, 0, 0, 0, 0},   // meets x = 0 above the box
        {MakeTALine(-1, 11, 11, -1), true, 0, 10, 10, 0},
        {MakeTALine(-5, 26, 26, -5), false, 0, 0, 0, 0},  // passes by the corner
        {MakeTALine(0, 10, 10, 10), true, 0, 10, 10, 10}, // on the border
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x1 << "," << c.in.y1 << " -> " << c.in.x2 << ","
                                        << c.in.y2);
        TALine out = MakeTALine(99, 99, 99, 99);
        const bool ok = ClipLineToBox(kBox, c.in, out);
        ASSERT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_NEAR(out.x1, c.x1, 1e-9);
            EXPECT_NEAR(out.y1, c.y1, 1e-9);
            EXPECT_NEAR(out.x2, c.x2, 1e-9);
            EXPECT_NEAR(out.y2, c.y2, 1e-9);
        } else {
            EXPECT_EQ(out.x1, 99.0);  // out untouched
        }
    }
}

TEST(BoxTests, ClipLineToBoxRejectsNonFiniteEnds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TALine out;
    EXPECT_FALSE(ClipLineToBox(kBox, MakeTALine(nan, 5, 5, 5), out));
    EXPECT_FALSE(ClipLineToBox(kBox, MakeTALine(-inf, 5, 5, 5), out));
}

TEST(BoxTests, PointsLinesCirclesQuads)
{
    EXPECT_TRUE(PointInBox(MakeTAPoint(10, 5), kBox));
    EXPECT_TRUE(PointInBox(MakeTAPoint(0, 0), kBox));
    EXPECT_FALSE(PointInBox(MakeTAPoint(10.0001, 5), kBox));

    EXPECT_EQ(LineEndsInBox(MakeTALine(1, 1, 20, 20), kBox), 1);
    EXPECT_EQ(LineEndsInBox(MakeTALine(20, 20, 1, 1), kBox), 2);
    EXPECT_EQ(LineEndsInBox(MakeTALine(0, 0, 10, 10), kBox), 3);
    EXPECT_EQ(LineEndsInBox(MakeTALine(-1, 0, 11, 10), kBox), 0);
    EXPECT_TRUE(LineEndInBox(MakeTALine(20, 20, 1, 1), kBox));
    EXPECT_FALSE(LineEndInBox(MakeTALine(-1, 0, 11, 10), kBox));

    EXPECT_TRUE(CircleInBox(MakeTAEllipse(5, 5, 5, 1, 0), kBox));
    EXPECT_FALSE(CircleInBox(MakeTAEllipse(5, 5, 5.1, 1, 0), kBox));

    EXPECT_FALSE(BoxesOverlap(kBox, MakeTABox(10, 0, 20, 10)));  // shared edge
    EXPECT_TRUE(BoxesOverlap(kBox, MakeTABox(9, 9, 20, 20)));
    EXPECT_TRUE(BoxesOverlap(kBox, MakeTABox(2, 2, 3, 3)));
    EXPECT_TRUE(BoxesOverlap(MakeTABox(20, 20, 9, 9), kBox));      // corners in any order

    const TAQuad in = MakeTAQuad(0, 0, 0, 5, 10, 5, 10, 0);
    const TAQuad out = MakeTAQuad(0, 0, 0, 5, 10.5, 5, 10, 0);
    EXPECT_TRUE(QuadInBox(in, kBox));
    EXPECT_FALSE(QuadInBox(out, kBox));
}

TEST(BoxTests, ArcTouchesBox)
{
    const TAArc arc = MakeTAArc(0, 0, 10, 0, 90, 1, 0);
    struct Case { TABox box; bool touches; };
    const Case cases[] = {
        {MakeTABox(-1, -1, 1, 1), true},      // centre
        {MakeTABox(-11, -1, -9, 1), true},    // leftmost point
        {MakeTABox(9, -1, 11, 1), true},      // start point
        {MakeTABox(5, 5, 6, 6), true},        // a corner within r (coarse)
        {MakeTABox(8, 8, 9, 9), false},
        {MakeTABox(20, 20, 30, 30), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArcTouchesBox(arc, c.box), c.touches) << c.box.x1 << "," << c.box.y1;
}

TEST(BoxTests, ArcInBox)
{
    struct Case { TAArc arc; TABox box; bool in; };
    const Case cases[] = {
        // 10..170: A = (9.85, 1.74), B = (-9.85, 10) after the top extreme.
        {MakeTAArc(0, 0, 10, 10, 170, 1, 0), MakeTABox(-11, 0, 11, 11), true},
        {MakeTAArc(0, 0, 10, 10, 170, 1, 0), MakeTABox(-11, 2, 11, 11), false},
        {MakeTAArc(0, 0, 10, 10, 170, 1, 0), MakeTABox(-11, 0, 11, 9.9), false},
        // 100..200 passes the left extreme: A.x moves to -10.
        {MakeTAArc(0, 0, 10, 100, 200, 1, 0), MakeTABox(-10, -3.5, 0, 10), true},
        {MakeTAArc(0, 0, 10, 100, 200, 1, 0), MakeTABox(-9.9, -3.5, 0, 10), false},
        // 30..20 (same quadrant, s >= e): the whole square.
        {MakeTAArc(0, 0, 10, 30, 20, 1, 0), MakeTABox(-10, -10, 10, 10), true},
        {MakeTAArc(0, 0, 10, 30, 20, 1, 0), MakeTABox(-10, -10, 9.9, 10), false},
        // 20..30: neither extreme.
        {MakeTAArc(0, 0, 10, 20, 30, 1, 0), MakeTABox(8, 3, 10, 6), true},
        // A whole circle.
        {MakeTAArc(5, 5, 5, 0, 360, 1, 0), MakeTABox(0, 0, 10, 10), true},
        {MakeTAArc(5, 5, 5, 0, 360, 1, 0), MakeTABox(0, 0, 9, 10), false},
        // The rotation turns the angles: 10..170 rotated by 180 is 190..350.
        {MakeTAArc(0, 0, 10, 10, 170, 1, 180), MakeTABox(-11, -11, 11, 0), true},
        // Negative angles are taken modulo 360.
        {MakeTAArc(0, 0, 10, -170, -10, 1, 0), MakeTABox(-11, -11, 11, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArcInBox(c.arc, c.box), c.in)
            << c.arc.start << ".." << c.arc.end << " rot " << c.arc.rotation << " box "
            << c.box.x1 << "," << c.box.y1 << "," << c.box.x2 << "," << c.box.y2;
}

TEST(BoxTests, QuadVisibleInBox)
{
    const TAQuad text = MakeTAQuad(0, 0, 0, 5, 10, 5, 10, 0);
    EXPECT_TRUE(QuadVisibleInBox(text, MakeTABox(8, 4, 12, 8)));     // an edge reaches in
    EXPECT_FALSE(QuadVisibleInBox(text, MakeTABox(20, 20, 30, 30)));
    // A view inside a large text still shows it.
    EXPECT_TRUE(QuadVisibleInBox(text, MakeTABox(2, 1, 3, 2)));
    // A rotated box: the window inside the span of corners 1 and 4.
    const TAQuad turned = MakeTAQuad(0, 0, -5, 5, 5, 15, 10, 10);
    EXPECT_TRUE(QuadVisibleInBox(turned, MakeTABox(6, 1, 7, 2)));    // in the span, outside
    EXPECT_TRUE(QuadVisibleInBox(turned, MakeTABox(-1, 7, 0, 8)));   // inside the quad only
    EXPECT_FALSE(QuadVisibleInBox(turned, MakeTABox(11, 1, 12, 2)));
}

TEST(BoxTests, PolygonAndOutlineVisibleInBox)
{
    std::vector<XY> square = {MakeXY(0, 0), MakeXY(100, 0), MakeXY(100, 100), MakeXY(0, 100)};
    std::vector<XYZ> corners(4);
    for (int i = 0; i < 4; ++i) {
        corners[i].x = square[i].x;
        corners[i].y = square[i].y;
    }
    struct Case { TABox box; bool visible; };
    const Case cases[] = {
        {MakeTABox(40, 40, 60, 60), true},      // inside the extent, no edge reaches it
        {MakeTABox(90, 40, 110, 60), true},     // an edge crosses
        {MakeTABox(110, 40, 120, 60), false},
        {MakeTABox(-20, -20, 120, 120), true},  // the outline lies inside the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PolygonVisibleInBox(square.data(), 4, c.box), c.visible) << c.box.x1;
        EXPECT_EQ(OutlineVisibleInBox(corners.data(), 4, c.box), c.visible) << c.box.x1;
    }
    // The extent must overlap the box strictly.
    EXPECT_FALSE(PolygonVisibleInBox(square.data(), 4, MakeTABox(100, 0, 120, 50)));
    EXPECT_TRUE(OutlineVisibleInBox(corners.data(), 4, MakeTABox(100, 0, 120, 50)));
    // A box within the extent counts, even where the outline misses it; one
    // that only overlaps the extent needs an edge.
    std::vector<XY> tri = {MakeXY(0, 0), MakeXY(100, 0), MakeXY(0, 100)};
    EXPECT_TRUE(PolygonVisibleInBox(tri.data(), 3, MakeTABox(80, 80, 90, 90)));
    EXPECT_FALSE(PolygonVisibleInBox(tri.data(), 3, MakeTABox(80, 80, 120, 120)));
    EXPECT_TRUE(PolygonVisibleInBox(tri.data(), 3, MakeTABox(40, 40, 120, 120)));
    EXPECT_FALSE(PolygonVisibleInBox(nullptr, 4, kBox));
    EXPECT_FALSE(PolygonVisibleInBox(square.data(), 0, kBox));
    EXPECT_FALSE(OutlineVisibleInBox(corners.data(), -1, kBox));
}

}  // namespace
