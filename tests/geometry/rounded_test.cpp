/*
 * Checks four ways of rounding corners: a rectangle placed by an anchor code, fillets on a given
 * quadrilateral, the points of a single rounded corner, and a point outline of a whole
 * quadrilateral. Expected values are worked out by hand and compared within a small tolerance. The
 * order of the output matters as much as the values, since the sides and arcs are matched by
 * index. Angle units differ between the functions: MakeRoundedRect takes and stores radians, while
 * the arcs of FilletRectCorners are in degrees.
 */
#include "geometry/rounded.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTol = 1e-9;

struct Pt {
    double x;
    double y;
};

XY MakePoint(double x, double y)
{
    XY p;
    p.x = x;
    p.y = y;
    return p;
}

// Compares the ends in order, so a side that runs the wrong way fails; ExpectSide is the looser
// check.
void ExpectLine(const TALine& line, Pt p1, Pt p2)
{
    EXPECT_NEAR(p1.x, line.x1, kTol);
    EXPECT_NEAR(p1.y, line.y1, kTol);
    EXPECT_NEAR(p2.x, line.x2, kTol);
    EXPECT_NEAR(p2.y, line.y2, kTol);
}

// ---- Rounded rectangles ---------------------------------------------------------------

TEST(MakeRoundedRect, WorkedExample)
{
    TALine lines[4];
    TAArc arcs[4];
    TAQuad quad;
    // Code 8 puts the anchor (0, 0) at the centre, so a 20 x 10 rectangle spans -10 .. 10 by -5 ..
    // 5. Radius 2 shortens each side by 2 at both ends: the left one runs from y = -5 + 2 = -3 to
    // 3. The sides go left, top, right, bottom, each starting where a clockwise walk reaches it.
    const TAQuad result = MakeRoundedRect(8, lines, arcs, 0, 0, 2, 20, 10, 0, quad);

    ExpectLine(lines[0], {-10, -3}, {-10, 3});
    ExpectLine(lines[1], {-8, 5}, {8, 5});
    ExpectLine(lines[2], {10, 3}, {10, -3});
    ExpectLine(lines[3], {8, -5}, {-8, -5});

    // The arcs start at the bottom-left corner and follow the same clockwise order, yet each one
    // sweeps counterclockwise by a quarter turn. Arc 0 goes from pi, its leftmost point (-10, -3),
    // to 3 pi / 2, its lowest point (-8, -5).
    struct ArcCase {
        double cx, cy, start, end;
    } arcCases[] = {
        {-8, -3, kPi, 3 * kPi / 2},
        {-8, 3, kPi / 2, kPi},
        {8, 3, 0, kPi / 2},
        {8, -3, 3 * kPi / 2, 2 * kPi},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(arcCases[i].cx, arcs[i].cx) << "arc " << i;
        EXPECT_DOUBLE_EQ(arcCases[i].cy, arcs[i].cy) << "arc " << i;
        EXPECT_DOUBLE_EQ(arcCases[i].start, arcs[i].start) << "arc " << i;
        EXPECT_DOUBLE_EQ(arcCases[i].end, arcs[i].end) << "arc " << i;
        EXPECT_EQ(2.0, arcs[i].r);
        EXPECT_EQ(1.0, arcs[i].ratio);
        EXPECT_EQ(0.0, arcs[i].rotation);
    }

    // Corners in the order bottom-left, top-left, top-right, bottom-right. These are the sharp
    // corners, without the rounding, and the output argument and the return value must agree on
    // them.
    const double expected[8] = {-10, -5, -10, 5, 10, 5, 10, -5};
    const double actual[8] = {quad.x1, quad.y1, quad.x2, quad.y2, quad.x3, quad.y3, quad.x4, quad.y4};
    const double returned[8] = {result.x1, result.y1, result.x2, result.y2,
                                result.x3, result.y3, result.x4, result.y4};
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(expected[i], actual[i]) << "coordinate " << i;
        EXPECT_DOUBLE_EQ(expected[i], returned[i]) << "coordinate " << i;
    }
}

TEST(MakeRoundedRect, Rotated)
{
    TALine lines[4];
    TAArc arcs[4];
    TAQuad quad;
    MakeRoundedRect(8, lines, arcs, 0, 0, 2, 20, 10, kPi / 2, quad);
    // A quarter turn about the anchor takes (x, y) to (-y, x), so the bottom-left corner (-10, -5)
    // ends up at (5, -10).
    EXPECT_NEAR(5, quad.x1, kTol);
    EXPECT_NEAR(-10, quad.y1, kTol);
    EXPECT_NEAR(-5, quad.x2, kTol);
    EXPECT_NEAR(-10, quad.y2, kTol);
    EXPECT_NEAR(-5, quad.x3, kTol);
    EXPECT_NEAR(10, quad.y3, kTol);
    EXPECT_NEAR(5, quad.x4, kTol);
    EXPECT_NEAR(10, quad.y4, kTol);
    ExpectLine(lines[1], {-5, -8}, {-5, 8});
    // The turn is kept in the rotation of the arc, and only the centre is moved; start and end
    // angles are relative to that rotation.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(kPi / 2, arcs[i].rotation);
    EXPECT_NEAR(-3, arcs[2].cx, kTol);  // (8, 3) turned to (-3, 8)
    EXPECT_NEAR(8, arcs[2].cy, kTol);
}

// The arcs join the sides at every angle: their stored end points follow the
// rotation.
TEST(MakeRoundedRect, ArcsMeetTheSides)
{
    for (double angle : {0.0, 0.3, kPi / 2, -2.0}) {
        TALine l[4];
        TAArc a[4];
        TAQuad quad;
        MakeRoundedRect(2, l, a, 3, 4, 1.5, 12, 7, angle, quad);
        // Arc i starts where side i starts and ends where the side before it ends, with side 3
        // before side 0. Keep this pairing if the order of the sides or arcs changes, or the
        // outline no longer closes.
        const std::pair<Pt, Pt> joints[8] = {
            {{a[0].startX, a[0].startY}, {l[0].x1, l[0].y1}},
            {{a[0].endX, a[0].endY}, {l[3].x2, l[3].y2}},
            {{a[1].startX, a[1].startY}, {l[1].x1, l[1].y1}},
            {{a[1].endX, a[1].endY}, {l[0].x2, l[0].y2}},
            {{a[2].startX, a[2].startY}, {l[2].x1, l[2].y1}},
            {{a[2].endX, a[2].endY}, {l[1].x2, l[1].y2}},
            {{a[3].startX, a[3].startY}, {l[3].x1, l[3].y1}},
            {{a[3].endX, a[3].endY}, {l[2].x2, l[2].y2}},
        };
        for (const auto& [arcEnd, sideEnd] : joints) {
            EXPECT_NEAR(sideEnd.x, arcEnd.x, kTol) << "angle " << angle;
            EXPECT_NEAR(sideEnd.y, arcEnd.y, kTol) << "angle " << angle;
        }
        // The anchor (bottom-left) stays where it was put.
        EXPECT_NEAR(3, quad.x1, kTol);
        EXPECT_NEAR(4, quad.y1, kTol);
    }
}

TEST(MakeRoundedRect, AnchorCodes)
{
    // Anchor (100, 50), 20 x 10: the lower-left corner for each code.
    const struct {
        // Codes 0 to 7 walk round the outline from the top-left corner: down the left side, along
        // the bottom, up the right side and back along the top to its middle; 8 is the centre.
        // Code 3 is the middle of the bottom, so left is 100 - 20 / 2 = 90 and bottom stays 50.
        // Other codes, here 9 and -1, act as 0.
        int code;
        double left, bottom;
    } cases[] = {
        {0, 100, 40}, {1, 100, 45}, {2, 100, 50}, {3, 90, 50}, {4, 80, 50},
        {5, 80, 45},  {6, 80, 40},  {7, 90, 40},  {8, 90, 45}, {9, 100, 40}, {-1, 100, 40},
    };
    for (const auto& c : cases) {
        TALine lines[4];
        TAArc arcs[4];
        TAQuad quad;
        MakeRoundedRect(c.code, lines, arcs, 100, 50, 1, 20, 10, 0, quad);
        EXPECT_DOUBLE_EQ(c.left, quad.x1) << "code " << c.code;
        EXPECT_DOUBLE_EQ(c.bottom, quad.y1) << "code " << c.code;
        EXPECT_DOUBLE_EQ(c.left + 20, quad.x3) << "code " << c.code;
        EXPECT_DOUBLE_EQ(c.bottom + 10, quad.y3) << "code " << c.code;
    }
}

// ---- Fillets at the corners of a quadrilateral -----------------------------------------

// Normalised angle in degrees, 0 <= a < 360.
double Deg360(double a)
{
    // fmod keeps the sign of its argument: -90 stays -90 and becomes 270 only by adding 360. Thus
    // an arc that starts at -90 compares equal to one that starts at 270.
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

struct Side {
    Pt a, b;
};

// A side as an unordered pair of ends.
void ExpectSide(const TALine& line, const Side& side)
{
    // Only the first end decides the direction. If it matches neither end of the side, the
    // reversed order is assumed and ExpectLine reports the mismatch.
    const bool forward = std::fabs(line.x1 - side.a.x) < kTol && std::fabs(line.y1 - side.a.y) < kTol;
    const Pt p1 = forward ? side.a : side.b;
    const Pt p2 = forward ? side.b : side.a;
    ExpectLine(line, p1, p2);
}

TEST(FilletRectCorners, RoundsAllFourCorners)
{
    // Side i joins corner i to the next one, and arc i rounds the corner at the far end of side i,
    // so arc 3 belongs to corner 0. The second square has the opposite winding: the arcs must
    // still sweep counterclockwise, by +90 degrees.
    struct Case {
        const char* what;
        Pt corners[4];
        Side sides[4];
        struct {
            double cx, cy, start;
        } arcs[4];
    } cases[] = {
        {"counterclockwise square",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{{1, 0}, {9, 0}}, {{10, 1}, {10, 9}}, {{9, 10}, {1, 10}}, {{0, 9}, {0, 1}}},
         {{9, 1, 270}, {9, 9, 0}, {1, 9, 90}, {1, 1, 180}}},
        {"clockwise square",
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
         {{{0, 1}, {0, 9}}, {{1, 10}, {9, 10}}, {{10, 9}, {10, 1}}, {{9, 0}, {1, 0}}},
         {{1, 9, 90}, {9, 9, 0}, {9, 1, 270}, {1, 1, 180}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XY corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = MakePoint(c.corners[i].x, c.corners[i].y);
        TALine lines[4];
        TAArc arcs[4];
        ASSERT_EQ(1, FilletRectCorners(corners, lines, arcs, 1.0));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            ExpectSide(lines[i], c.sides[i]);
            EXPECT_NEAR(c.arcs[i].cx, arcs[i].cx, kTol);
            EXPECT_NEAR(c.arcs[i].cy, arcs[i].cy, kTol);
            EXPECT_NEAR(1.0, arcs[i].r, kTol);
            EXPECT_NEAR(c.arcs[i].start, Deg360(arcs[i].start), kTol);
            EXPECT_NEAR(90.0, arcs[i].end - arcs[i].start, kTol);  // degrees, facing the corner
        }
    }
}

TEST(FilletRectCorners, ReportsEveryFailure)
{
    const double nan = std::nan("");
    struct Case {
        const char* what;
        Pt corners[4];
        double r;
    } cases[] = {
        {"zero radius", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0},
        {"negative radius", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1},
        {"radius not a number", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, nan},
        // The corners below make one of the four fillets fail.
        {"straight first corner", {{0, 0}, {10, 0}, {20, 0}, {0, 10}}, 1},
        {"last corner on the first", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 1},
        {"repeated corner", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, 1},
        {"all corners equal", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XY corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = MakePoint(c.corners[i].x, c.corners[i].y);
        TALine lines[4];
        TAArc arcs[4];
        // Marker values that show whether a call wrote to the lines.
        for (TALine& line : lines)
            line = MakeTALine(99, 99, 99, 99);
        EXPECT_EQ(0, FilletRectCorners(corners, lines, arcs, c.r));
        // Written as a negation so that NaN, which fails every comparison, is included. Only a bad
        // radius is known to leave the lines untouched; when a fillet fails at a corner, just the
        // return value is checked.
        if (!(c.r > 0)) {
            for (const TALine& line : lines)  // nothing written
                EXPECT_EQ(99, line.x1);
        }
    }
}

TEST(FilletRectCorners, LargeRadiusShrinksToFit)
{
    XY corners[4] = {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10), MakePoint(0, 10)};
    TALine lines[4];
    TAArc arcs[4];
    // Two fillets share each side of length 10, so a radius of 6 is cut to 10 / 2 = 5, and the
    // centre falls in the middle of the square. The call still counts as a success.
    ASSERT_EQ(1, FilletRectCorners(corners, lines, arcs, 6));
    EXPECT_NEAR(5, arcs[0].r, kTol);
    EXPECT_NEAR(5, arcs[0].cx, kTol);
    EXPECT_NEAR(5, arcs[0].cy, kTol);
}

// ---- Points of a rounded corner -------------------------------------------------------------

TEST(RoundCornerPoints, WorkedExample)
{
    const XY p[3] = {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10)};
    XY out[11];
    // A marker one past the room given, to catch a write beyond the tenth point.
    out[10] = MakePoint(-1, -1);
    ASSERT_EQ(10, RoundCornerPoints(p, out, 10));
    EXPECT_EQ(0.0, out[0].x);
    EXPECT_EQ(0.0, out[0].y);
    EXPECT_EQ(-1.0, out[10].x);  // P2 is not written
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(out[i].x == 10 && out[i].y == 0) << i;  // the corner is not a point
        if (i > 0) {
            // Heading from (0,0) towards (10,10): x and y grow.
            EXPECT_GT(out[i].x, out[i - 1].x) << i;
            EXPECT_GT(out[i].y, out[i - 1].y) << i;
        }
    }
    // The curve's control points lie at (7.5, 0) and (10, 2.5): B(0.5).
    EXPECT_NEAR(0.375 * 7.5 + 0.375 * 10 + 0.125 * 10, out[5].x, kTol);
    EXPECT_NEAR(0.375 * 2.5 + 0.125 * 10, out[5].y, kTol);
}

TEST(RoundCornerPoints, WritesOnlyTheRoomGiven)
{
    const XY p[3] = {MakePoint(0, 0), MakePoint(10, 0), MakePoint(10, 10)};
    XY out[2];
    out[0] = MakePoint(-1, -1);
    out[0].markKind = 4;
    // No room, or a negative one, gives 0 and leaves the marker alone; room for one point gives
    // just P0.
    EXPECT_EQ(0, RoundCornerPoints(p, out, 0));
    EXPECT_EQ(-1.0, out[0].x);
    EXPECT_EQ(0, RoundCornerPoints(p, out, -5));
    EXPECT_EQ(1, RoundCornerPoints(p, out, 1));
    EXPECT_EQ(0.0, out[0].x);
    EXPECT_EQ(4, out[0].markKind);  // only x and y are written
}

}  // namespace

TEST(RoundedQuadOutline, EachCornerRunsFromItsIncomingTangentPointInsideTheQuad)
{
    const XY corners[4] = {{0, 0}, {0, 20}, {30, 20}, {30, 0}};
    const std::vector<XY> out = RoundedQuadOutline(corners, 5, 10);
    ASSERT_EQ(out.size(), 40u);
    // The tangent points on each corner's incoming side, 5 from it.
    const XY firsts[4] = {{5, 0}, {0, 15}, {25, 20}, {30, 5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(out[std::size_t(10 * k)].x, firsts[k].x, 1e-12) << k;
        EXPECT_NEAR(out[std::size_t(10 * k)].y, firsts[k].y, 1e-12) << k;
    }
    for (const XY& p : out) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 30 && p.y >= 0 && p.y <= 20) << p.x << " " << p.y;
        // No point reaches a sharp corner.
        for (const XY& c : corners)
            EXPECT_GT(std::hypot(p.x - c.x, p.y - c.y), 1.0);
    }
}

TEST(RoundedQuadOutline, NoRadiusPutsThePointsOnTheCornersAndADegenerateCornerCarriesItself)
{
    const XY corners[4] = {{0, 0}, {0, 20}, {30, 20}, {30, 0}};
    for (const double r : {0.0, -3.0, std::nan("")}) {
        const std::vector<XY> out = RoundedQuadOutline(corners, r, 10);
        ASSERT_EQ(out.size(), 40u);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The count per corner does not shrink without a radius: each corner is repeated 10
            // times, and i / 10 gives its index.
            EXPECT_NEAR(out[i].x, corners[i / 10].x, kTol) << r;
            EXPECT_NEAR(out[i].y, corners[i / 10].y, kTol) << r;
        }
    }
    // Every corner in one place, and a flat quad whose sides run in line.
    const XY point[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    // A corner that cannot be rounded gives one point in place of 10, so the size of the result is
    // not simply four times the count. Callers have to use the size returned.
    EXPECT_EQ(RoundedQuadOutline(point, 5, 10).size(), 4u);
    // Each corner here has a neighbour in the same place, so one of its sides has no length or
    // direction; the finite check below catches a division by that zero length.
    const XY flat[4] = {{0, 0}, {0, 0}, {30, 0}, {30, 0}};
    const std::vector<XY> line = RoundedQuadOutline(flat, 5, 10);
    EXPECT_EQ(line.size(), 4u);
    for (const XY& p : line)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The count per corner is held between 1 and 1000.
    EXPECT_EQ(RoundedQuadOutline(corners, 5, 0).size(), 4u);
    // 5000 is held to 1000 for each of the four corners, and the 0 above is raised to 1.
    EXPECT_EQ(RoundedQuadOutline(corners, 5, 5000).size(), 4000u);
}
