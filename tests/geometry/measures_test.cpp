/*
 * Checks plane measuring functions against values worked out by hand: distances, areas, angles,
 * feet, mirrored points, snapping, rounding, and the points, lengths, mirroring and scaling of
 * ellipse arcs. The tests share no state. Tables of cases drive many of them, and output variables
 * are often preset to a marker such as 42, so that a refused call can be seen to leave them alone.
 * Where a result has no simple closed form, one function is checked through another, such as
 * EllipsePointRad and MirrorPoint for mirrored arcs. Exact comparisons mark results that must come
 * out without rounding, and near comparisons the rest.
 */
#include "geometry/measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
// Allowance for results that pass through sines, cosines or roots; results promised exactly use
// EXPECT_EQ instead.
constexpr double kEps = 1e-9;

TEST(Measures, PointDistanceTolerance)
{
    // PointDistance treats points less than 0.001 apart as one and returns a plain 0, so callers
    // may compare with zero. PointDistanceRaw below gives the same 0.0009 unaltered.
    EXPECT_EQ(PointDistance(0, 0, 0.0009, 0), 0.0);
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 0.002, 0), 0.002);
    EXPECT_DOUBLE_EQ(PointDistance(1, 1, 4, 5), 5.0);
    EXPECT_DOUBLE_EQ(PointDistanceRaw(0, 0, 0.0009, 0), 0.0009);
}

TEST(Measures, TriangleAreaAndHeight)
{
    // Half the cross product: (10 * 4 - 0 * 3) / 2 = 20. With the last two points exchanged the
    // product turns negative, yet the area must stay 20.
    EXPECT_DOUBLE_EQ(TriangleArea(0, 0, 10, 0, 3, 4), 20.0);
    EXPECT_DOUBLE_EQ(TriangleArea(0, 0, 3, 4, 10, 0), 20.0);  // unsigned
    // Twice the area over the base: 2 * 20 / 10 = 4. A base below 1e-6 gives 0 instead of a huge
    // quotient.
    EXPECT_DOUBLE_EQ(TriangleHeight(20, 10), 4.0);
    EXPECT_EQ(TriangleHeight(20, 0.0000009), 0.0);
}

TEST(Measures, VectorAngles)
{
    // Angles run counterclockwise from the positive x axis, from 0 up to but not including 360.
    // Only the difference of the points counts: from (5, 5) to (4, 6) it is (-1, 1), which gives
    // 135.
    struct Case { double x1, y1, x2, y2, deg; };
    const Case cases[] = {
        {0, 0, -1, 0, 180},
        {0, 0, 1, -1, 315},
        {0, 0, 1, 0, 0},
        {0, 0, 0, 0, 0},
        {0, 0, 0.0000009, 0, 0},  // shorter than 1e-6
        {0, 0, 0, 1, 90},
        {0, 0, 0, -1, 270},
        {0, 0, -1, -1, 225},
        {5, 5, 4, 6, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2);
        EXPECT_NEAR(VectorAngleDeg(c.x1, c.y1, c.x2, c.y2), c.deg, kEps);
        EXPECT_NEAR(VectorAngleRad(c.x1, c.y1, c.x2, c.y2), c.deg * kPi / 180.0, kEps);
    }
    EXPECT_DOUBLE_EQ(VectorAngleDeg(0, 0, -1, 0), 180.0);  // exactly
    EXPECT_DOUBLE_EQ(VectorAngleRad(0, 0, 0, -1), 3 * kPi / 2);
}

TEST(Measures, VectorAngleJustBelowPositiveXStaysBelowFullTurn)
{
    // The reversed vector rounds to exactly -x; the result must not reach a
    // full turn.
    EXPECT_EQ(VectorAngleDeg(0, 0, 1, -1e-20), 0.0);
    EXPECT_EQ(VectorAngleRad(0, 0, 1, -1e-20), 0.0);
    // A slope of -1e-9 is about 5.7e-8 degrees, far more than the spacing of doubles near 360, so
    // this angle can be told from a full turn and has to stay below it.
    EXPECT_LT(VectorAngleDeg(0, 0, 1, -1e-9), 360.0);
}

TEST(Measures, SignedAngleAtVertex)
{
    // The vertex is (0, 0) and the first arm points to (1, 0); only the end of the second arm
    // varies. Counterclockwise turns are positive, a straight angle is +180 and not -180, and an
    // arm of no length gives 0.
    struct Case { double x3, y3, angle; };
    const Case cases[] = {
        {0, 1, 90}, {0, -1, -90}, {2, 0, 0}, {-1, 0, 180}, {0, 0, 0}, {1, 1, 45}, {1, -1, -45},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SignedAngleAtVertex(0, 0, 1, 0, c.x3, c.y3), c.angle, 1e-7)
            << c.x3 << "," << c.y3;
    // P2 on P1.
    EXPECT_EQ(SignedAngleAtVertex(0, 0, 0, 0, 1, 1), 0.0);
}

TEST(Measures, SideOfLine)
{
    // The answer is 1 to the left of the direction of travel, -1 to the right and 0 on the line.
    // The line counts as endless: (50, 0) lies far past its end at x = 10 and still gives 0.
    const TALine l = MakeTALine(0, 0, 10, 0);
    EXPECT_EQ(SideOfLine(l, 5, 0.01), 1);
    EXPECT_EQ(SideOfLine(l, 5, -0.01), -1);
    EXPECT_EQ(SideOfLine(l, 5, 0.0000005), 0);
    EXPECT_EQ(SideOfLine(l, 50, 0), 0);
}

TEST(Measures, PseudoAngle)
{
    // The differences are cut to whole numbers first, then the angle is shared out by |x| + |y|
    // within each quadrant. It agrees with the true angle at multiples of 45 degrees and keeps the
    // order of directions in between.
    struct Case { double x, y, p; };
    const Case cases[] = {
        {0.9, 0.9, 0},   // both differences truncate to 0
        {-3, 0, 180},
        {0, -5, 270},
        {1, 1, 45},
        {2.9, 0, 0},
        {-1, 1, 135},
        {-1, -1, 225},
        {1, -1, 315},
        {0, 5, 90},
    };
    const XY o = MakeXY(0, 0);
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PseudoAngle(o, MakeXY(c.x, c.y)), c.p) << c.x << "," << c.y;
    // Huge differences clamp instead of overflowing.
    EXPECT_NEAR(PseudoAngle(o, MakeXY(1e300, -1e300)), 315.0, 1e-6);
    // The difference is taken from the first point to the second, so here it is (-1e300, 0) and
    // points to 180.
    EXPECT_NEAR(PseudoAngle(MakeXY(1e300, 0), o), 180.0, 1e-6);
    // A difference that is no number counts as 0, which leaves (0, 5) and so 90.
    EXPECT_EQ(PseudoAngle(o, MakeXY(std::nan(""), 5)), 90.0);
}

// Differences beyond 32 bits keep their proportions: a tracer measures in
// millionths of a millimetre, where an edge of 3,000 mm is 3e9 units.
TEST(Measures, PseudoAngleOfDifferencesBeyond32Bits)
{
    const XY o = MakeXY(0, 0);
    // For (3e9, 1e9) the share is 1e9 / 4e9 of 90 degrees, 22.5, where the true angle would be
    // about 18.4. Were 3e9 clamped to the largest 32-bit integer, the result would be about 28.6.
    const struct {
        double x, y, p;
    } cases[] = {
        {3e9, 1e9, 22.5},
        {-3e9, 1e9, 157.5},
        {3e9, -3e9, 315.0},
        {1e12, 1e12, 45.0},
        {5e9, 0.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PseudoAngle(o, MakeXY(c.x, c.y)), c.p) << c.x << "," << c.y;
    // The same turn as with short edges: 3,000 mm edges meeting square.
    EXPECT_DOUBLE_EQ(PseudoAngleBetweenLines(MakeTALine(0, 0, 3e9, 0), MakeTALine(3e9, 3e9, 3e9, 0)),
                     PseudoAngleBetweenLines(MakeTALine(0, 0, 3, 0), MakeTALine(3, 3, 3, 0)));
    // The second line points along (-3e9, -1e9), at 180 + 22.5 = 202.5. The short lines have the
    // same proportions and must give the same turn.
    EXPECT_DOUBLE_EQ(PseudoAngleBetweenLines(MakeTALine(0, 0, 3e9, 0), MakeTALine(6e9, 1e9, 3e9, 0)),
                     PseudoAngleBetweenLines(MakeTALine(0, 0, 3, 0), MakeTALine(6, 1, 3, 0)));
}

TEST(Measures, PseudoAngleBetweenLines)
{
    // The turn goes from the first line's direction to the second's and is brought into 0 to 360:
    // 270 - 0 = 270 one way, 0 - 270 + 360 = 90 the other. Where the lines lie doesn't matter, so
    // the parallel line gives 0.
    const TALine px = MakeTALine(0, 0, 10, 0);
    EXPECT_EQ(PseudoAngleBetweenLines(px, MakeTALine(5, 5, 20, 5)), 0.0);
    EXPECT_DOUBLE_EQ(PseudoAngleBetweenLines(px, MakeTALine(0, 0, 0, -10)), 270.0);
    EXPECT_DOUBLE_EQ(PseudoAngleBetweenLines(MakeTALine(0, 0, 0, -10), px), 90.0);
}

TEST(Measures, PointOnLineAt)
{
    // The marker 42 shows whether the outputs were written. A line that is too short returns false
    // and leaves both as they were, so a caller must look at the result before using x and y.
    double x = 42;
    double y = 42;
    EXPECT_TRUE(PointOnLineAt(MakeTALine(0, 0, 10, 20), x, y, 0.25));
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_DOUBLE_EQ(y, 5.0);
    x = y = 42;
    EXPECT_FALSE(PointOnLineAt(MakeTALine(0, 0, 0.003, 0), x, y, 0.5));  // 9e-6 < 1e-5
    EXPECT_EQ(x, 42.0);
    EXPECT_EQ(y, 42.0);
}

TEST(Measures, PointAlongDirection)
{
    // The result is the second point carried on, in the direction from the first to the second, by
    // the distance between the second and third: |(3, 14) - (0, 10)| = 5, so (0, 10) becomes (0,
    // 15).
    XY out = MakeXY(0, 0);
    out.markKind = 7;
    PointAlongDirection(MakeXY(0, 0), MakeXY(0, 10), MakeXY(3, 14), out);
    EXPECT_NEAR(out.x, 0.0, kEps);
    EXPECT_NEAR(out.y, 15.0, kEps);
    EXPECT_EQ(out.markKind, 7);  // only x and y are written
}

TEST(Measures, FootAndMirror)
{
    double x = 0;
    double y = 0;
    // The return value is the position of the foot along the line, 0 at its start and 1 at its
    // end. It isn't held within the line: x = 20 on a line of length 10 gives 2.0, and the foot
    // lies beyond the end.
    EXPECT_DOUBLE_EQ(FootOfPerpendicular(MakeTALine(0, 0, 10, 0), x, y, 5, 5), 0.5);
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_DOUBLE_EQ(FootOfPerpendicular(MakeTALine(0, 0, 10, 0), x, y, 20, 5), 2.0);
    EXPECT_DOUBLE_EQ(x, 20.0);

    // A line of no length has no direction: the position is 0 and the foot is written as (0, 0),
    // not as the line's own point (3, 3).
    x = y = 42;
    EXPECT_EQ(FootOfPerpendicular(MakeTALine(3, 3, 3, 3), x, y, 5, 5), 0.0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);

    MirrorPoint(MakeTALine(0, 0, 1, 0), x, y, 1, 2);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, -2.0);
    // The mirror image is twice the foot minus the point. With the foot (0, 0) of a line of no
    // length, (1, 2) goes to (-1, -2).
    MirrorPoint(MakeTALine(3, 3, 3, 3), x, y, 1, 2);
    EXPECT_DOUBLE_EQ(x, -1.0);
    EXPECT_DOUBLE_EQ(y, -2.0);
    MirrorPoint(MakeTALine(0, 0, 1, 1), x, y, 2, 0);
    EXPECT_NEAR(x, 0.0, kEps);
    EXPECT_NEAR(y, 2.0, kEps);
}

TEST(Measures, PerpendicularBisector)
{
    // Both ends of the bisector lie three quarters of the line's length from each end of the line.
    // For length 2 that is sqrt(1.5 * 1.5 - 1) = 1.118 from the middle, for length 4 it is sqrt(9
    // - 4) = 2.236. Only the coordinates are written, so the name survives.
    TALine out = MakeTALine(9, 9, 9, 9);
    out.name = "kept";
    ASSERT_TRUE(PerpendicularBisector(MakeTALine(0, 0, 2, 0), out));
    EXPECT_NEAR(out.x1, 1.0, kEps);
    EXPECT_NEAR(out.y1, 1.1180339887, 1e-9);
    EXPECT_NEAR(out.x2, 1.0, kEps);
    EXPECT_NEAR(out.y2, -1.1180339887, 1e-9);
    EXPECT_EQ(out.name, "kept");

    // Left of P1->P2 first, for any direction.
    ASSERT_TRUE(PerpendicularBisector(MakeTALine(4, 4, 4, 0), out));
    EXPECT_NEAR(out.x1, 6.2360679775, 1e-9);
    EXPECT_NEAR(out.y1, 2.0, kEps);
    EXPECT_NEAR(out.x2, 1.7639320225, 1e-9);

    // A line of 0.0005 counts as a point, and the refused call must leave the output line
    // untouched.
    out = MakeTALine(9, 9, 9, 9);
    EXPECT_FALSE(PerpendicularBisector(MakeTALine(0, 0, 0.0005, 0), out));
    EXPECT_EQ(out.x1, 9.0);
}

TEST(PointTransforms, RotateTranslateScale)
{
    double x = 1;
    double y = 0;
    RotatePointDeg(x, y, 0, 0, 90);
    EXPECT_NEAR(x, 0.0, kEps);
    EXPECT_NEAR(y, 1.0, kEps);
    x = 1;
    y = 0;
    RotatePointRad(x, y, 0, 0, kPi);
    EXPECT_NEAR(x, -1.0, kEps);
    EXPECT_NEAR(y, 0.0, kEps);
    x = 3;
    y = 1;
    // Positive angles turn counterclockwise. Relative to the centre (2, 1) the point is (1, 0); a
    // quarter turn clockwise makes it (0, -1), which is (2, 0) in the plane.
    RotatePointDeg(x, y, 2, 1, -90);
    EXPECT_NEAR(x, 2.0, kEps);
    EXPECT_NEAR(y, 0.0, kEps);

    x = 2;
    y = 2;
    // The distance from the centre is scaled: 1 + (2 - 1) * 2 = 3 and 1 + (2 - 1) * 3 = 4. The
    // calls below work on this result in place, so their order matters to the expected values.
    ScalePointAbout(x, y, 1, 1, 2, 3);
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_DOUBLE_EQ(y, 4.0);
    ScalePoint(x, y, 2, -1);
    EXPECT_DOUBLE_EQ(x, 6.0);
    EXPECT_DOUBLE_EQ(y, -4.0);
    TranslatePoint(x, y, 1, 1);
    EXPECT_DOUBLE_EQ(x, 7.0);
    EXPECT_DOUBLE_EQ(y, -3.0);
}

TEST(PointTransforms, SnapToGrid)
{
    // A point moves only when its nearest node is no farther than tol, measured straight and not
    // per axis: from (12.4, 7.6) to (10, 10) it is sqrt(2.4 * 2.4 * 2) = 3.39. Exactly tol still
    // moves. When nothing moves, rx and ry repeat the input.
    struct Case {
        double x, y, tol, x0, y0, dx, dy;
        bool moved;
        double rx, ry;
    };
    const Case cases[] = {
        {12.4, 7.6, 3, 0, 0, 5, 5, false, 12.4, 7.6},    // node (10, 10) at 3.39
        {12.4, 7.6, 4, 0, 0, 5, 5, true, 10, 10},
        {12.5, 0, 2.5, 0, 0, 5, 5, true, 10, 0},         // a half goes to the lower node
        {12.5, 0, 2.4, 0, 0, 5, 5, false, 12.5, 0},
        {-12.5, 0, 3, 0, 0, 5, 5, true, -15, 0},
        {12.4, 7.6, 4, 0.000001, 0, 0.000001, 5, false, 12.4, 7.6},  // spacing too fine
        {12.4, 7.6, 4, 0, 0, 5, 0, false, 12.4, 7.6},
        {3.2, 3.2, 1, 1, 1, 2, 2, true, 3, 3},            // origin offset
        {3.2, 3.2, 1, 11, -9, 2, 2, true, 3, 3},          // origin far away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " tol " << c.tol);
        double x = c.x;
        double y = c.y;
        EXPECT_EQ(SnapToGrid(x, y, c.tol, c.x0, c.y0, c.dx, c.dy), c.moved);
        EXPECT_NEAR(x, c.rx, 1e-9);
        EXPECT_NEAR(y, c.ry, 1e-9);
    }
}

TEST(PointTransforms, SnapToGridSurvivesNonFiniteInput)
{
    // Neither value has a node number that fits an integer, and converting such a double to one is
    // undefined in C++. No particular result is expected, only that the call returns.
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = 1e300;
    SnapToGrid(x, y, 1, 0, 0, 5, 5);  // must not be undefined behaviour
    SUCCEED();
}

TEST(Measures, RoundHalfDown)
{
    // Halves go to the lower number, not towards zero: 2.5 gives 2 but -2.5 gives -3. With one
    // digit, 0.25 is scaled to 2.5, becomes 2 and returns as 0.2.
    struct Case { int digits; double v, r; };
    const Case cases[] = {
        {0, 2.5, 2}, {0, 2.6, 3}, {0, -2.5, -3}, {1, 0.25, 0.2}, {0, 2.4, 2}, {0, -2.6, -3},
        {2, 1.234, 1.23}, {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RoundHalfDown(c.digits, c.v), c.r, 1e-12) << c.digits << " " << c.v;
    // Ten to the power -400 is 0 as a double; dividing by it would give no number, so the result
    // has to be 0.
    EXPECT_EQ(RoundHalfDown(-400, 5), 0.0);  // the scale underflows to 0
    EXPECT_FALSE(std::isnan(RoundHalfDown(0, std::numeric_limits<double>::quiet_NaN())));
}

TEST(Ellipses, EllipsePointDegAndRad)
{
    double x;
    double y;
    // The parameter comes before the rotation. At 90 degrees the point is at the end of the minor
    // axis: 1 + 4 * 0.5 = 3. The second call swaps the roles and turns the end of the major axis
    // upwards.
    EllipsePointDeg(x, y, 1, 1, 4, 0.5, 90, 0);
    EXPECT_NEAR(x, 1.0, kEps);
    EXPECT_NEAR(y, 3.0, kEps);
    EllipsePointRad(x, y, 0, 0, 4, 0.5, 0, kPi / 2);
    EXPECT_NEAR(x, 0.0, kEps);
    EXPECT_NEAR(y, 4.0, kEps);
}

TEST(Ellipses, EllipseParamAngle)
{
    // The rotation is taken off first: the point straight above a circle turned by 30 degrees is
    // at 60, and at 120 when it is turned by -30. Results lie between -pi and pi, so the point
    // below the centre gives -pi / 2.
    struct Case { TAArc e; double px, py, t; };
    const Case cases[] = {
        {MakeTAEllipse(0, 0, 5, 1, 30), 0, 5, kPi / 3},
        {MakeTAEllipse(0, 0, 5, 1, -30), 0, 5, 2 * kPi / 3},
        {MakeTAEllipse(0, 0, 5, 1, 30), 0, 0, 0},          // the centre itself
        {MakeTAEllipse(2, 2, 10, 0.5, 0), 2, 7, kPi / 2},  // on the minor axis
        {MakeTAEllipse(0, 0, 10, 0.5, 0), -3, 0, kPi},
        {MakeTAEllipse(0, 0, 10, 0.5, 0), 0, -1, -kPi / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EllipseParamAngle(c.e, c.px, c.py), c.t, 1e-9) << c.px << "," << c.py;

    // The parameter names the ellipse point in the direction of P.
    const TAArc e = MakeTAEllipse(1, 2, 10, 0.4, 20);
    const double t = EllipseParamAngle(e, 4, 9);
    double x;
    double y;
    EllipsePointRad(x, y, 1, 2, 10, 0.4, t, 20 * kPi / 180);
    // P needn't lie on the ellipse, so only the directions from the centre are compared. With a
    // ratio of 0.4 the parameter differs from the plain angle, and mixing them up would show here.
    EXPECT_NEAR(std::atan2(y - 2, x - 1), std::atan2(9 - 2, 4 - 1), 1e-9);
}

TEST(Ellipses, ArcLength)
{
    // The length is a sum of chords: ten of 2 * 10 * sin(9 degrees) = 3.1287 make 31.287, a little
    // under the true 31.416. The full unit circle below comes out as two chords of 2, so 4.0.
    EXPECT_NEAR(ArcLength(MakeTAArcRad(0, 0, 10, 0, kPi, 1, 0)), 31.286893008046, 1e-9);
    // Equal angles mean an empty arc here, not a full circle.
    EXPECT_EQ(ArcLength(MakeTAArcRad(0, 0, 10, 1, 1, 1, 0)), 0.0);
    EXPECT_NEAR(ArcLength(MakeTAArcRad(0, 0, 1, 0, 2 * kPi, 1, 0)), 4.0, 1e-9);
    EXPECT_EQ(ArcLength(MakeTAArcRad(0, 0, 0.0000009, 0, kPi, 1, 0)), 0.0);
    // end < start wraps through 0: the same as 3pi/2 .. 5pi/2.
    EXPECT_NEAR(ArcLength(MakeTAArcRad(0, 0, 10, 3 * kPi / 2, kPi / 2, 1, 0)),
                ArcLength(MakeTAArcRad(0, 0, 10, 0, kPi, 1, 0)), 1e-9);
}

TEST(Ellipses, ArcLengthEndsOnCorruptAngles)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ArcLength(MakeTAArcRad(0, 0, 10, 0, inf, 1, 0)), 0.0);
    EXPECT_EQ(ArcLength(MakeTAArcRad(0, 0, inf, 0, 1, 1, 0)), 0.0);
    TAArc nan = MakeTAArcRad(0, 0, 10, 0, 1, 1, 0);
    nan.end = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ArcLength(nan), 0.0);
    // A span of 1e12 radians is walked in a bounded number of chords.
    EXPECT_GT(ArcLength(MakeTAArcRad(0, 0, 1, 0, 1e12, 1, 0)), 0.0);
}

TEST(Ellipses, MirrorCircleArc)
{
    TAArc dst = MakeTAArcRad(0, 0, 0, 0, 0, 1, 0);
    dst.name = "kept";
    dst.attrInt1 = 7;
    // The quarter from 0 to 90 degrees lands on 270 to 360. Mirroring reverses the direction, so
    // the ends change places: the new start is the image of the old end. The name and attribute
    // already in dst must stay.
    MirrorArc(MakeTAArcRad(0, 0, 1, 0, kPi / 2, 1, 0), MakeTALine(0, 0, 1, 0), dst);
    EXPECT_NEAR(dst.start, 3 * kPi / 2, kEps);
    EXPECT_NEAR(dst.end, 0.0, kEps);
    EXPECT_NEAR(dst.startX, 0.0, kEps);
    EXPECT_NEAR(dst.startY, -1.0, kEps);
    EXPECT_NEAR(dst.endX, 1.0, kEps);
    EXPECT_NEAR(dst.endY, 0.0, kEps);
    EXPECT_EQ(dst.rotation, 0.0);
    EXPECT_EQ(dst.r, 1.0);
    EXPECT_EQ(dst.name, "kept");
    EXPECT_EQ(dst.attrInt1, 7);
}

TEST(Ellipses, MirrorFullCircleStaysFull)
{
    // Axes in several directions: rounding makes the mirrored end points
    // differ slightly, the circle must stay whole.
    const TALine axes[] = {
        MakeTALine(0, 0, 1, 0), MakeTALine(0, 0, 1, 1), MakeTALine(3, -2, 7, 11),
        MakeTALine(5, 5, 5, 9), MakeTALine(0.1, 0.2, -0.3, 0.7),
    };
    for (const TALine& axis : axes) {
        TAArc dst;
        MirrorArc(MakeTAArcRad(2, 3, 4, 0, 2 * kPi, 1, 0), axis, dst);
        // Exact angles are asked for, because a start and end found separately from the rounded
        // images could turn the whole circle into a sliver.
        EXPECT_EQ(dst.start, 0.0);
        EXPECT_EQ(dst.end, 2 * kPi);
    }
}

TEST(Ellipses, MirrorEllipseArcMapsItsPoints)
{
    // Every point of the mirrored arc is the mirror image of a point of the
    // source; the direction of travel reverses.
    const TAArc src = MakeTAArcRad(3, 1, 5, 0.3, 2.0, 0.4, 0.7);
    const TALine axis = MakeTALine(-1, 2, 4, 6);
    TAArc dst;
    MirrorArc(src, axis, dst);
    EXPECT_EQ(dst.r, 5.0);
    EXPECT_EQ(dst.ratio, 0.4);
    for (double f : {0.0, 0.25, 0.5, 1.0}) {
        double sx;
        double sy;
        EllipsePointRad(sx, sy, src.cx, src.cy, src.r, src.ratio,
                        src.start + f * (src.end - src.start), src.rotation);
        double mx;
        double my;
        MirrorPoint(axis, mx, my, sx, sy);
        double dx;
        double dy;
        // dst is walked backwards from its end while the source is walked forwards from its start,
        // which pairs each source point with its image.
        EllipsePointRad(dx, dy, dst.cx, dst.cy, dst.r, dst.ratio,
                        dst.end - f * (src.end - src.start), dst.rotation);
        EXPECT_NEAR(dx, mx, 1e-9) << f;
        EXPECT_NEAR(dy, my, 1e-9) << f;
    }
    // The remainder takes off whole turns, since dst.end may be stored as a smaller number than
    // dst.start.
    const double sweep = std::remainder(dst.end - dst.start - (src.end - src.start), 2 * kPi);
    EXPECT_NEAR(sweep, 0.0, 1e-9);
    double ex;
    double ey;
    MirrorPoint(axis, ex, ey, src.endX, src.endY);
    EXPECT_DOUBLE_EQ(dst.startX, ex);
    EXPECT_DOUBLE_EQ(dst.startY, ey);
}

TEST(Ellipses, ScaleEllipseAxisAligned)
{
    double r, rb, s, e, rot;
    // The scales apply to the plane's x and y, not to the ellipse's own axes. Unrotated, the radii
    // become 4 * 2 = 8 and 2 * 3 = 6 and the angles stay.
    ScaleEllipse(4, 2, 0.1, 0.2, 0, 2, 3, r, rb, s, e, rot);
    EXPECT_EQ(r, 8.0);
    EXPECT_EQ(rb, 6.0);
    EXPECT_EQ(s, 0.1);
    EXPECT_EQ(e, 0.2);
    EXPECT_EQ(rot, 0.0);
    // The sine of this double is about 1.2e-16 and not 0, yet the radii and rotation must come out
    // as exactly as without rotation.
    ScaleEllipse(4, 2, 0.1, 0.2, 3.141592653589793, 2, 3, r, rb, s, e, rot);
    EXPECT_EQ(r, 8.0);
    EXPECT_EQ(rb, 6.0);
    EXPECT_EQ(rot, 3.141592653589793);
}

TEST(Ellipses, ScaleEllipseMapsItsPoints)
{
    // Uneven scaling turns the axes and shifts the parameters. In the first case a unit circle
    // rotated by 45 degrees becomes a 2 by 1 ellipse lying along x, and the lost rotation has to
    // reappear in the start and end.
    struct Case { double r, rb, rot, sx, sy; };
    const Case cases[] = {
        {1, 1, kPi / 4, 2, 1},
        {4, 2, 0.6, 2, 3},
        {5, 1, 2.0, 0.5, 1.5},
        {3, 3, 1.0, 1, 1},
        {2, 1, -0.4, 3, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.rb << " " << c.rot);
        double r, rb, s, e, rot;
        ScaleEllipse(c.r, c.rb, 0.2, 1.9, c.rot, c.sx, c.sy, r, rb, s, e, rot);
        for (double t : {0.2, 1.0, 1.9}) {
            // Source point, scaled by the world scale.
            double x;
            double y;
            EllipsePointRad(x, y, 0, 0, c.r, c.rb / c.r, t, c.rot);
            x *= c.sx;
            y *= c.sy;
            // The same point on the new ellipse at the shifted parameter.
            double nx;
            double ny;
            // One shift, s - 0.2, must serve every parameter of the arc, so points inside it are
            // tried as well as its ends.
            EllipsePointRad(nx, ny, 0, 0, r, rb / r, t + (s - 0.2), rot);
            EXPECT_NEAR(nx, x, 1e-9) << t;
            EXPECT_NEAR(ny, y, 1e-9) << t;
        }
        EXPECT_NEAR(e - s, 1.7, 1e-12);
    }
}

TEST(Ellipses, ScaleEllipseCircleStaysCircleUnderUniformScale)
{
    double r, rb, s, e, rot;
    // A circle scaled evenly has no longest axis to find, so the new direction could come out as
    // zero over zero; the start and rotation must still be numbers.
    ScaleEllipse(3, 3, 0, 1, 0.5, 2, 2, r, rb, s, e, rot);
    EXPECT_NEAR(r, 6.0, 1e-9);
    EXPECT_NEAR(rb, 6.0, 1e-9);
    EXPECT_FALSE(std::isnan(s));
    EXPECT_FALSE(std::isnan(rot));
}

}  // namespace
