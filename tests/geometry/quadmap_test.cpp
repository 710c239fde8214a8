#include "geometry/quadmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kEps = 1e-9;

struct Quad {
    double x1, y1, x2, y2, x3, y3, x4, y4;
};

void Params(double x, double y, const Quad& q, double t[4])
{
    QuadEdgeParams(x, y, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4, t[0], t[1], t[2], t[3]);
}

bool FromParams(const double t[4], const Quad& q, double& x, double& y)
{
    return PointFromQuadEdgeParams(t[0], t[1], t[2], t[3], q.x1, q.y1, q.x2, q.y2, q.x3, q.y3,
                                   q.x4, q.y4, x, y);
}

// Maps (x, y) from the source quad into the target quad.
bool Map(double x, double y, const Quad& from, const Quad& to, double& ox, double& oy)
{
    double t[4];
    Params(x, y, from, t);
    return FromParams(t, to, ox, oy);
}

const Quad kSquare = {0, 0, 4, 0, 4, 4, 0, 4};

TEST(QuadEdgeParams, FeetOnTheFourEdges)
{
    double t[4];
    Params(2, 1, kSquare, t);
    EXPECT_NEAR(t[0], 0.5, kEps);
    EXPECT_NEAR(t[1], 0.25, kEps);
    EXPECT_NEAR(t[2], 0.5, kEps);
    EXPECT_NEAR(t[3], 0.75, kEps);
    // Outside the quad the parameters leave 0 .. 1.
    Params(6, 2, kSquare, t);
    EXPECT_NEAR(t[0], 1.5, kEps);
    EXPECT_NEAR(t[2], -0.5, kEps);
}

TEST(QuadEdgeParams, ShortEdgeGivesZero)
{
    // Q2 and Q3 coincide: the edge Q2->Q3 has no direction.
    double t[4];
    Params(2, 1, Quad{0, 0, 4, 0, 4, 0, 0, 4}, t);
    EXPECT_EQ(t[1], 0.0);
    EXPECT_NEAR(t[0], 0.5, kEps);
    EXPECT_TRUE(std::isfinite(t[2]));
    EXPECT_TRUE(std::isfinite(t[3]));
}

TEST(PointFromQuadEdgeParams, Examples)
{
    const double t[4] = {0.5, 0.25, 0.5, 0.75};
    double x = 0, y = 0;
    ASSERT_TRUE(FromParams(t, Quad{0, 0, 8, 0, 8, 4, 0, 4}, x, y));
    EXPECT_NEAR(x, 4, kEps);
    EXPECT_NEAR(y, 1, kEps);

    // A target with two equal corners has an edge too short to use.
    x = y = -7;
    EXPECT_FALSE(FromParams(t, Quad{0, 0, 8, 0, 8, 0, 0, 4}, x, y));
    EXPECT_FALSE(FromParams(t, Quad{0, 0, 0, 0, 8, 4, 0, 4}, x, y));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST(QuadMapping, RoundTrips)
{
    const double c = std::cos(0.5), s = std::sin(0.5);
    // A 6 x 2 rectangle turned by 0.5 rad about (10, 10).
    const Quad turned = {10, 10, 10 + 6 * c, 10 + 6 * s, 10 + 6 * c - 2 * s,
                         10 + 6 * s + 2 * c, 10 - 2 * s, 10 + 2 * c};
    struct Case {
        const char* name;
        Quad target;
    };
    const Case cases[] = {
        {"onto itself", kSquare},
        {"scaled and moved", Quad{-10, 5, 2, 5, 2, 8, -10, 8}},
        {"mirrored corner order", Quad{4, 0, 0, 0, 0, 4, 4, 4}},
        {"turned rectangle", turned},
    };
    const double points[][2] = {{2, 1}, {0.5, 3.5}, {3.9, 0.1}, {0, 0}, {4, 4}, {2, 2}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
            double mx = 0, my = 0, bx = 0, by = 0;
            ASSERT_TRUE(Map(p[0], p[1], kSquare, cs.target, mx, my));
            ASSERT_TRUE(Map(mx, my, cs.target, kSquare, bx, by));
            EXPECT_NEAR(bx, p[0], 1e-9);
            EXPECT_NEAR(by, p[1], 1e-9);
        }
    }
}

TEST(QuadMapping, RectangleToParallelogramIsAffine)
{
    const Quad para = {0, 0, 8, 0, 11, 4, 3, 4};
    const double points[][2] = {{2, 1}, {1, 3}, {4, 4}, {0, 0}};
    for (const auto& p : points) {
        double x = 0, y = 0;
        ASSERT_TRUE(Map(p[0], p[1], kSquare, para, x, y));
        // u along Q1->Q2, v along Q1->Q4.
        const double u = p[0] / 4, v = p[1] / 4;
        EXPECT_NEAR(x, 8 * u + 3 * v, 1e-9);
        EXPECT_NEAR(y, 4 * v, 1e-9);
    }
    // A parallelogram onto itself keeps its points.
    double x = 0, y = 0;
    ASSERT_TRUE(Map(6, 2, para, para, x, y));
    EXPECT_NEAR(x, 6, 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);
}

TEST(QuadMapping, PointsOutsideTheSource)
{
    double x = 0, y = 0;
    // Beyond the right edge: the segment joining the feet on E2 and E4 ends
    // at the edge, so the joining segments do not cross.
    EXPECT_FALSE(Map(6, 2, kSquare, Quad{0, 0, 8, 0, 8, 4, 0, 4}, x, y));
}

TEST(TurnAngleDeg, Table)
{
    struct Case {
        double x1, y1, x2, y2, x3, y3;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 1, 1, 90},
        {0, 0, 1, 0, 2, -1, 315},
        {0, 1, 0, 0, 1, 0, -270},
        {0, 0, 1, 0, 2, 0, 0},
        {0, 0, 1, 0, 0, 0, 180},
        // Coincident points give the direction 0 (the threshold is that of
        // VectorAngleDeg).
        {0, 0, 0, 1e-7, -1, 1e-7, 180},
        {0, 1, 0, 0, 1e-7, 0, -270},
        {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TurnAngleDeg(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.expected, 1e-9)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.x3 << "," << c.y3;
}

}  // namespace
