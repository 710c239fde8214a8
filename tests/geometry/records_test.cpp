/*
 * Checks number conversion, directions, builders and the polygon, mostly with tables of inputs and
 * results worked out by hand. The direction tests build unit vectors from two points, then measure
 * angles between lines made from them, signed in the plane and unsigned in space. The polygon
 * tests follow one rule: vertices are copied in, keep their address while the list grows and
 * belong to one polygon, so Last has to point into the right list again after a copy, a move or an
 * assignment.
 */
#include "geometry/records.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <utility>

namespace {

constexpr double kEps = 1e-9;

TEST(TruncToInt, TruncatesTowardZeroAndClamps)
{
    // Casting a double beyond the int32_t range is undefined in C++, so the rows lie on both sides
    // of that limit: 2147483647.9 still truncates to a value that fits, 1e20 and the infinities
    // have to be clamped, and NaN gives 0.
    struct Case { double in; int32_t out; };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {2147483647.9, 2147483647},
        {1e20, std::numeric_limits<int32_t>::max()},
        {-1e20, std::numeric_limits<int32_t>::min()},
        {inf, std::numeric_limits<int32_t>::max()},
        {-inf, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
}

TEST(DirectionRecords, DirCos2D)
{
    struct Case { XY a, b; double dx, dy; };
    // The last row is a 3-4-5 triangle: (4, 5) - (1, 1) = (3, 4), which divided by its length 5
    // gives (0.6, 0.8).
    const Case cases[] = {
        {MakeXY(1, 1), MakeXY(1, 1), 1, 0},   // coincident points: +x
        {MakeXY(0, 0), MakeXY(0, -2), 0, -1},
        {MakeXY(1, 1), MakeXY(4, 5), 0.6, 0.8},
    };
    for (const Case& c : cases) {
        const DirCos2D d(c.a, c.b);
        EXPECT_NEAR(d.dx, c.dx, kEps);
        EXPECT_NEAR(d.dy, c.dy, kEps);
    }
}

TEST(DirectionRecords, DirCosInSpace)
{
    XYZ a;
    XYZ b;
    // Both points lie in one place, so there is no length to divide by; +x is expected, as in the
    // plane.
    const DirCos same(a, b);
    EXPECT_EQ(same.dx, 1.0);
    EXPECT_EQ(same.dy, 0.0);
    EXPECT_EQ(same.dz, 0.0);
    b.x = 2;
    b.z = 2;
    const DirCos d(a, b);
    EXPECT_NEAR(d.dx, std::sqrt(0.5), kEps);
    EXPECT_NEAR(d.dz, std::sqrt(0.5), kEps);
}

TEST(DirectionRecords, Line2DAngleTo)
{
    const Line2D posX(MakeXY(0, 0), MakeXY(5, 0));
    const Line2D negX(MakeXY(0, 0), MakeXY(-5, 0));
    const Line2D posY(MakeXY(0, 0), MakeXY(0, 5));
    const Line2D negY(MakeXY(0, 0), MakeXY(0, -5));
    // The results fit the line's own heading minus the argument's, with -x counted as -180
    // degrees: posY to posX is 90 - 0, posX to negX is 0 - (-180) = 180, and negX to posX is -180.
    // Opposite lines therefore differ in sign with the order of the call.
    EXPECT_NEAR(posY.AngleTo(posX), 90.0, kEps);
    EXPECT_NEAR(negX.AngleTo(posX), -180.0, kEps);
    EXPECT_NEAR(posX.AngleTo(negX), 180.0, kEps);
    EXPECT_NEAR(negY.AngleTo(posY), -180.0, kEps);
    EXPECT_NEAR(posY.AngleTo(negY), 180.0, kEps);
}

TEST(DirectionRecords, Line2DKeepsFullOrigin)
{
    XY a = MakeXY(3, 4);
    a.markKind = 5;
    a.selected = 1;
    const Line2D line(a, MakeXY(3, 10));
    EXPECT_EQ(line.origin.markKind, 5);
    EXPECT_EQ(line.origin.selected, 1);
    EXPECT_NEAR(line.direction.dy, 1.0, kEps);
}

TEST(DirectionRecords, LineAngleToIsUnsignedAndSafe)
{
    XYZ o;
    XYZ p;
    p.x = 1;
    p.y = 1;
    p.z = 1;
    const Line a(o, p);
    // The arc cosine is steep near 1: a dot product one rounding step below it, about 1.1e-16,
    // already means some 8.5e-7 degrees, which kEps would reject.
    EXPECT_NEAR(a.AngleTo(a), 0.0, 1e-6);
    // Components whose dot product rounds above 1: the angle is 0, not NaN.
    Line b = a;
    b.direction.dx = b.direction.dy = b.direction.dz = 0.57735026918962606;
    ASSERT_GT(b.direction.dx * b.direction.dx * 3, 1.0);
    EXPECT_EQ(b.AngleTo(b), 0.0);
    XYZ q;
    q.y = -1;
    XYZ r;
    r.y = 3;
    EXPECT_NEAR(Line(o, q).AngleTo(Line(o, r)), 180.0, kEps);
}

TEST(Builders, ArcEndPoints)
{
    struct Case {
        TAArc arc;
        double sx, sy, ex, ey;
    };
    const double pi = 3.141592653589793;
    // The ratio scales the second axis before the rotation is applied. In the second row the start
    // (4, 0) turns by 90 degrees to (0, 4) and lands at (1, 6) from the centre (1, 2); in the
    // third, 90 degrees on radius 4 with ratio 0.5 gives (0, 2).
    const Case cases[] = {
        {MakeTAArc(0, 0, 10, 0, 90, 1, 0), 10, 0, 0, 10},
        {MakeTAArc(1, 2, 4, 0, 180, 0.5, 90), 1, 6, 1, -2},
        {MakeTAArc(0, 0, 4, 90, 270, 0.5, 0), 0, 2, 0, -2},
        {MakeTAArcRad(0, 0, 10, 0, pi / 2, 1, 0), 10, 0, 0, 10},
        {MakeTAArcRad(0, 0, 2, 0, pi, 0.5, pi / 2), 0, 2, 0, -2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.arc.startX, c.sx, 1e-9);
        EXPECT_NEAR(c.arc.startY, c.sy, 1e-9);
        EXPECT_NEAR(c.arc.endX, c.ex, 1e-9);
        EXPECT_NEAR(c.arc.endY, c.ey, 1e-9);
    }
    // The angles are stored as passed.
    const TAArc deg = MakeTAArc(0, 0, 10, 0, 90, 1, 30);
    EXPECT_EQ(deg.start, 0.0);
    EXPECT_EQ(deg.end, 90.0);
    EXPECT_EQ(deg.rotation, 30.0);
    EXPECT_TRUE(deg.name.empty());
}

TEST(Builders, PlainRecords)
{
    const TALine l = MakeTALine(1, 2, 3, 4);
    EXPECT_EQ(l.x1, 1.0);
    EXPECT_EQ(l.y2, 4.0);
    EXPECT_TRUE(l.name.empty());
    const TABox b = MakeTABox(5, 6, 1, 2);  // stored as passed
    EXPECT_EQ(b.x1, 5.0);
    EXPECT_EQ(b.y2, 2.0);
    const TAArc e = MakeTAEllipse(1, 2, 3, 0.5, 45);
    EXPECT_EQ(e.cx, 1.0);
    EXPECT_EQ(e.ratio, 0.5);
    EXPECT_EQ(e.rotation, 45.0);
    const TAQuad q = MakeTAQuad(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(q.x3, 5.0);
    EXPECT_EQ(q.y4, 8.0);
    const XYZ z;
    EXPECT_EQ(z.attrInt, -1);
    EXPECT_EQ(z.attrAngle, 180.0);
    double a = 1;
    double c = 2;
    SwapDoubles(a, c);
    EXPECT_EQ(a, 2.0);
    EXPECT_EQ(c, 1.0);
}

TEST(TAPolygon, AddVertexCopiesOnlyThePosition)
{
    TAPolygon p;
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.Last(), nullptr);
    XY v = MakeXY(1, 2);
    v.markKind = 3;
    v.markSize = 2.5;
    v.selected = 1;
    p.AddVertex(v);
    p.AddVertex(v);
    ASSERT_EQ(p.Count(), 2);
    EXPECT_NE(&p.Vertex(0), &p.Vertex(1));
    EXPECT_EQ(p.Last(), &p.Vertex(1));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.Vertex(i).x, 1.0);
        EXPECT_EQ(p.Vertex(i).y, 2.0);
        EXPECT_EQ(p.Vertex(i).markKind, 0);
        EXPECT_EQ(p.Vertex(i).markSize, 0.0);
        EXPECT_EQ(p.Vertex(i).selected, 0);
    }
    // Defaults of the attributes.
    EXPECT_EQ(p.attrInt1, 1);
    EXPECT_EQ(p.attrCount, 256);
    EXPECT_EQ(p.attrSize2, 256.0);
}

TEST(TAPolygon, VerticesStayPutWhileTheListGrows)
{
    TAPolygon p;
    p.AddVertex(MakeXY(7, 8));
    XY* first = &p.Vertex(0);
    for (int i = 0; i < 1000; ++i)
        p.AddVertex(MakeXY(i, i));
    // A pointer taken before the growth must still be valid, so the storage may not relocate its
    // elements as a std::vector does.
    EXPECT_EQ(first, &p.Vertex(0));
    EXPECT_EQ(first->x, 7.0);
    EXPECT_EQ(p.Last()->x, 999.0);
}

TEST(TAPolygon, BadIndexThrowsOutOfRange)
{
    TAPolygon p;
    EXPECT_THROW(p.Vertex(0), std::out_of_range);
    p.AddVertex(MakeXY(1, 1));
    EXPECT_NO_THROW(p.Vertex(0));
    EXPECT_THROW(p.Vertex(1), std::out_of_range);
    // A negative index has to throw too, not wrap round or read before the list.
    EXPECT_THROW(p.Vertex(-1), std::out_of_range);
    const TAPolygon& cp = p;
    EXPECT_THROW(cp.Vertex(5), std::out_of_range);
}

TEST(TAPolygon, CopiesOwnTheirVertices)
{
    TAPolygon p;
    p.AddVertex(MakeXY(1, 1));
    p.AddVertex(MakeXY(2, 2));
    p.attrText1 = "a";

    TAPolygon copy(p);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Last(), &copy.Vertex(1));
    // Changing the copy must not reach the source, which a shared vertex would do.
    copy.Vertex(0).x = 9;
    EXPECT_EQ(p.Vertex(0).x, 1.0);
    EXPECT_EQ(copy.attrText1, "a");

    TAPolygon assigned;
    // The target starts with a vertex of its own, so a count of 2 after the assignment proves that
    // the old content is replaced, not appended to.
    assigned.AddVertex(MakeXY(5, 5));
    assigned = p;
    ASSERT_EQ(assigned.Count(), 2);
    EXPECT_EQ(assigned.Last(), &assigned.Vertex(1));

    TAPolygon moved(std::move(copy));
    ASSERT_EQ(moved.Count(), 2);
    EXPECT_EQ(moved.Last(), &moved.Vertex(1));
    // The 9 written into the copy above shows that the moved polygon took over that copy's
    // vertices.
    EXPECT_EQ(moved.Vertex(0).x, 9.0);

    TAPolygon moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_EQ(moveAssigned.Count(), 2);
    EXPECT_EQ(moveAssigned.Last(), &moveAssigned.Vertex(1));

    TAPolygon empty;
    p = empty;
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.Last(), nullptr);
}

}  // namespace
