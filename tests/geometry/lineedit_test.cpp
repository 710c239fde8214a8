/*
 * Checks the line and arc editing functions against hand-computed coordinates, mostly on the
 * segment from (0, 0) to (10, 0), where expected values can be read off directly. Results come
 * back in objects the caller passes in, with a bool or a count of produced lines as the verdict.
 * Many tests therefore fill those objects with marker values first, to show what a call writes and
 * what it leaves alone. The tests share no state, but two function groups depend on call order:
 * MiterOffsetJoint reads what its previous call stored, and MitreClosedDoubleLine refines the
 * output of MakeDoubleLine.
 */
#include "geometry/lineedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Absolute tolerance in drawing units, not relative to the size of the coordinates.
constexpr double kEps = 1e-9;

// Compares end by end, so direction counts: a line from 10 to 0 does not match one from 0 to 10.
// Several tests rely on this to pin which end an editing function writes first.
void ExpectLine(const TALine& l, double x1, double y1, double x2, double y2, double eps = kEps)
{
    EXPECT_NEAR(l.x1, x1, eps);
    EXPECT_NEAR(l.y1, y1, eps);
    EXPECT_NEAR(l.x2, x2, eps);
    EXPECT_NEAR(l.y2, y2, eps);
}

void ExpectVertex(const TAVertex& v, double x, double y, double eps = kEps)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
}

TEST(LineEdit, ShortLinesAreRefused)
{
    // The length is 0.0009, just under the 0.001 limit. The other line is about 10 long and,
    // extended, crosses y = 1 at x = 0.3, so in the two-line calls the refusal cannot come from
    // the lines being parallel.
    const TALine shortLine = MakeTALine(1, 1, 1.0009, 1);
    const TALine other = MakeTALine(0, -5, 0.5, 5);
    TALine out1, out2, chamfer;
    TAArc arc;
    EXPECT_FALSE(OffsetLine(shortLine, out1, 5));
    // The point (1, 5) lies clearly to one side of the line, so the length is the only ground for
    // refusal.
    EXPECT_FALSE(OffsetLineTowardPoint(shortLine, out1, 1, 5, 5));
    // Functions that return a count report a refusal as 0 instead of false.
    EXPECT_EQ(NorisiroEdge(shortLine, out1, 1, 5, 1), 0);
    EXPECT_FALSE(TrimLine(shortLine, out1, 1, 1, 1, 1));
    EXPECT_FALSE(VTrimLines(shortLine, other, out1, 1, 1, 0, 0, out2));
    EXPECT_FALSE(VTrimLines(other, shortLine, out1, 0, 0, 1, 1, out2));
    EXPECT_FALSE(ChamferLines(shortLine, other, out1, 1, 1, 0, 0, 1, 1, out2, chamfer));
    EXPECT_FALSE(FilletLines(shortLine, other, out1, 1, 1, 0, 0, 1, out2, arc));
    // The cut point is P1 itself, which a line of normal length accepts, as SplitLineWithGap's own
    // test shows.
    EXPECT_EQ(SplitLineWithGap(shortLine, out1, out2, 1, 1, 0), 0);
    EXPECT_EQ(DeleteLinePart(shortLine, out1, out2, 1, 1, 1, 1), 0);
}

TEST(OffsetLine, AlwaysToTheLeft)
{
    const TALine line = MakeTALine(0, 0, 10, 0);
    // The sign of d is dropped: both 5 and -5 give y = 5. Left is taken looking from P1 to P2, so
    // the upward line further down moves by 2 to x = -2.
    struct Case {
        double d;
        double y;
    };
    for (const Case& c : {Case{5, 5}, Case{-5, 5}, Case{0, 0}}) {
        // The 9s prove that d = 0 still writes the coordinates. The name shows that OffsetLine
        // fills in geometry only and leaves the target's other data to the caller.
        TALine out = MakeTALine(9, 9, 9, 9);
        out.name = "kept";
        ASSERT_TRUE(OffsetLine(line, out, c.d)) << c.d;
        ExpectLine(out, 0, c.y, 10, c.y);
        EXPECT_EQ(out.name, "kept");
    }
    TALine out;
    ASSERT_TRUE(OffsetLine(MakeTALine(0, 0, 0, 10), out, 2));
    ExpectLine(out, -2, 0, -2, 10);
}

TEST(OffsetLineTowardPoint, SideOfThePoint)
{
    const TALine line = MakeTALine(0, 0, 10, 0);
    struct Case {
        const char* name;
        double py, d;
        bool ok;
        double y;
    };
    // Here the sign of d matters: positive moves toward the point's side, negative away from it.
    // With the point at (5, -3) and d = -2 the line goes to y = 2. A point on the line picks no
    // side, so the call fails and the 7s must survive.
    const Case cases[] = {
        {"left, toward", 3, 2, true, 2},   {"right, toward", -3, 2, true, -2},
        {"left, away", 3, -2, true, -2},   {"right, away", -3, -2, true, 2},
        {"on the line", 0, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TALine out = MakeTALine(7, 7, 7, 7);
        EXPECT_EQ(OffsetLineTowardPoint(line, out, 5, c.py, c.d), c.ok);
        if (c.ok)
            ExpectLine(out, 0, c.y, 10, c.y);
        else
            ExpectLine(out, 7, 7, 7, 7);
    }
}

TEST(NorisiroEdge, TabShapes)
{
    const TALine line = MakeTALine(0, 0, 10, 0);
    struct Case {
        double d;
        int result;
        double x1, x2, y;
    };
    // The result is 2 while both ends remain distinct or just touch, and 1 once d exceeds half the
    // length. For d = 2 the edge runs from 10 - 2 = 8 back to 0 + 2 = 2. At d = 5 both ends are at
    // 5 yet the result is still 2, so the comparison with half the length is strict.
    const Case cases[] = {
        {2, 2, 8, 2, 2},  // from the P2 end back to the P1 end, shortened by d
        {6, 1, 5, 5, 6},  // deeper than half the length: a triangle
        {5, 2, 5, 5, 5},  // exactly half: both ends at the midpoint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        TALine out;
        EXPECT_EQ(NorisiroEdge(line, out, 5, 1, c.d), c.result);
        ExpectLine(out, c.x1, c.y, c.x2, c.y);
    }
    TALine out;
    // Only y changes sign on the right side; the edge still runs from the P2 end to the P1 end.
    ASSERT_EQ(NorisiroEdge(line, out, 5, -1, 2), 2);  // tab on the right
    ExpectLine(out, 8, -2, 2, -2);
    EXPECT_EQ(NorisiroEdge(line, out, 5, 0, 2), 0);  // the point names no side
}

TEST(OffsetArc, GrowAndShrink)
{
    // Centre (1, 2) and radius 5. The uncommon ratio and rotation make it visible that both are
    // carried over to the offset arc.
    TAArc arc = MakeTAArc(1, 2, 5, 30, 120, 0.5, 15);
    arc.name = "source";
    struct Case {
        const char* name;
        double px, py, d;
        bool ok;
        double r;
    };
    // The point's distance from the centre picks the direction. (10, 2) is 9 away, outside, so r
    // becomes 5 + 1 = 6; (2, 2) is 1 away, so r becomes 5 - 1 = 4. A distance of exactly 5 counts
    // as inside. A negative d reverses the change, giving 5 - 2 = 3, and a resulting radius of
    // zero or less is refused.
    const Case cases[] = {
        {"outside grows", 10, 2, 1, true, 6},
        {"inside shrinks", 2, 2, 1, true, 4},
        {"on the circle shrinks", 6, 2, 1, true, 4},
        {"at the centre", 1, 2, 1, false, 0},
        {"inside, d = r", 2, 2, 5, false, 0},
        {"inside, d > r", 2, 2, 7, false, 0},
        {"outside, shrunk to nothing", 10, 2, -5, false, 0},
        {"outside, negative d", 10, 2, -2, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAArc out;
        // Name, start and end must keep these markers on success and on failure alike, because
        // OffsetArc does not copy them from the source arc.
        out.name = "target";
        out.start = 11;
        out.end = 22;
        EXPECT_EQ(OffsetArc(arc, out, c.px, c.py, c.d), c.ok);
        EXPECT_EQ(out.name, "target");
        EXPECT_EQ(out.start, 11);
        EXPECT_EQ(out.end, 22);
        if (c.ok) {
            EXPECT_NEAR(out.r, c.r, kEps);
            EXPECT_EQ(out.cx, 1);
            EXPECT_EQ(out.cy, 2);
            EXPECT_EQ(out.ratio, 0.5);
            EXPECT_EQ(out.rotation, 15);
        }
    }
}

TEST(CircleThrough3Points, CounterclockwiseOnly)
{
    TAArc out;
    out.startX = 42;
    // The points turn left over the top of the circle around (1, 0). The angles run from P1 at 0
    // to P3 at pi, so they are in radians here, whereas FilletLines reports its arc in degrees.
    ASSERT_TRUE(CircleThrough3Points(out, 2, 0, 1, 1, 0, 0));
    EXPECT_NEAR(out.cx, 1, kEps);
    EXPECT_NEAR(out.cy, 0, kEps);
    EXPECT_NEAR(out.r, 1, kEps);
    EXPECT_NEAR(out.start, 0, kEps);
    EXPECT_NEAR(out.end, M_PI, kEps);
    EXPECT_EQ(out.ratio, 1.0);
    EXPECT_EQ(out.rotation, 0.0);
    EXPECT_EQ(out.startX, 42);  // end points are the caller's

    struct Case {
        const char* name;
        double x1, y1, x2, y2, x3, y3;
    };
    // The cross product of P1-P2 and P2-P3 is -2 for the clockwise case and 0 for the other three,
    // so none of them makes a left turn.
    const Case refused[] = {
        {"clockwise", 0, 0, 1, 1, 2, 0},
        {"collinear", 0, 0, 1, 1, 2, 2},
        {"P1 = P2", 0, 0, 0, 0, 2, 0},
        {"P1 = P3", 0, 0, 1, 1, 0, 0},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(CircleThrough3Points(out, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3)) << c.name;
}

TEST(TrimLine, KeptEnds)
{
    const TALine line = MakeTALine(0, 0, 10, 0);
    struct Case {
        const char* name;
        double kx, cx;
        double ex, fx;
    };
    // While C's foot lies on the segment, K marks the side to remove: K = 8 and C = 4 leave 0 to
    // 4. When C's foot lies beyond an end, K is ignored and the line is stretched from the
    // opposite end. The kept end is written first, so K = 1 and C = 4 give 10 to 4, reversed
    // against the source.
    const Case cases[] = {
        {"C beyond P2 stretches from P1", 0, 14, 0, 14},
        {"C beyond P2, K anywhere", 20, 14, 0, 14},
        {"C before P1 stretches from P2", 8, -3, 10, -3},
        {"K beyond C: the P2 side goes", 8, 4, 0, 4},
        {"K before C: the P1 side goes", 1, 4, 10, 4},
        {"tie keeps P2", 4, 4, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TALine out;
        // K and C sit 1 and 2 above the line while the expected y stays 0, so their perpendicular
        // feet are what counts.
        ASSERT_TRUE(TrimLine(line, out, c.kx, 1, c.cx, 2));
        ExpectLine(out, c.ex, 0, c.fx, 0);
    }
}

TEST(VTrimLines, KeepsThePickedParts)
{
    const TALine h = MakeTALine(0, 0, 10, 0);
    const TALine v = MakeTALine(4, -5, 4, 5);
    struct Case {
        const char* name;
        double k1x, k1y, k2x, k2y;
        double e1x, e1y, e2x, e2y;
    };
    // Unlike in TrimLine, the picks mark the parts to keep. The lines cross at (4, 0); a pick at x
    // = 8 keeps the right part, written from its kept end (10, 0) to the crossing.
    const Case cases[] = {
        {"right and top", 8, 0, 4, 3, 10, 0, 4, 5},
        {"left and bottom", 1, 0, 4, -3, 0, 0, 4, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TALine o1, o2;
        ASSERT_TRUE(VTrimLines(h, v, o1, c.k1x, c.k1y, c.k2x, c.k2y, o2));
        ExpectLine(o1, c.e1x, c.e1y, 4, 0);
        ExpectLine(o2, c.e2x, c.e2y, 4, 0);
    }
    // The crossing beyond a line's end stretches it from the other end.
    TALine o1, o2;
    // The extended lines cross at (15, 0), which is past P2 of the first line and before P1 of the
    // second. Each line keeps its far end, so the second runs from (15, 5) down to the crossing.
    ASSERT_TRUE(VTrimLines(h, MakeTALine(15, 1, 15, 5), o1, 2, 0, 15, 3, o2));
    ExpectLine(o1, 0, 0, 15, 0);
    ExpectLine(o2, 15, 5, 15, 0);
    // Parallel lines have no crossing, so the call fails.
    EXPECT_FALSE(VTrimLines(h, MakeTALine(0, 1, 10, 1), o1, 2, 0, 2, 1, o2));
}

TEST(SplitLineWithGap, CutsAtTheFoot)
{
    const TALine line = MakeTALine(0, 0, 10, 0);
    TALine a, b;
    ASSERT_EQ(SplitLineWithGap(line, a, b, 4, 3, 0), 2);
    ExpectLine(a, 0, 0, 4, 0);
    ExpectLine(b, 4, 0, 10, 0);
    // The last argument is the gap on each side of the foot, not its full width: 4 - 1 = 3 and 4 +
    // 1 = 5.
    ASSERT_EQ(SplitLineWithGap(line, a, b, 4, 3, 1), 2);
    ExpectLine(a, 0, 0, 3, 0);
    ExpectLine(b, 5, 0, 10, 0);
    // A gap wider than the room to an end stops at that end.
    ASSERT_EQ(SplitLineWithGap(line, a, b, 1, 3, 2), 2);
    // 1 - 2 = -1 is clamped to 0, leaving a first part of zero length that is still counted, so
    // the result stays 2.
    ExpectLine(a, 0, 0, 0, 0);
    ExpectLine(b, 3, 0, 10, 0);
    EXPECT_EQ(SplitLineWithGap(line, a, b, -1, 3, 0), 0);
    EXPECT_EQ(SplitLineWithGap(line, a, b, 11, 3, 0), 0);
    // The ends themselves are inside.
    EXPECT_EQ(SplitLineWithGap(line, a, b, 0, 3, 0), 2);
    EXPECT_EQ(SplitLineWithGap(line, a, b, 10, 3, 0), 2);
}

TEST(DeleteLinePart, RemovesTheStretchBetweenTheFeet)
{
    const TALine line = MakeTALine(0, 0, 10, 0);
    struct Case {
        const char* name;
        double ax, ay, bx, by;
        // With a count of 1 the surviving part is in the first output, whichever side it came
        // from. The second output collapses to a point at the line end that B ran past, such as 10
        // to 10 for B beyond P2.
        int count;
        double p1x1, p1x2, p2x1, p2x2;
    };
    const Case cases[] = {
        {"A nearer P1", 3, 0.5, 7, -0.5, 2, 0, 3, 7, 10},
        {"B nearer P1", 7, 0.5, 3, -0.5, 2, 0, 3, 7, 10},
        // A far off the line but its foot nearer P1: the stretch between the
        // feet still goes, not the part from P1 to A's foot.
        {"A far off the line", 3, 10, 7, 0, 2, 0, 3, 7, 10},
        {"B far off the line", 7, 0, 3, 10, 2, 0, 3, 7, 10},
        {"B beyond P2", 3, 0, 12, 0, 1, 0, 3, 10, 10},
        {"B before P1", 3, 0, -2, 0, 1, 3, 10, 0, 0},
        // B's foot before P1 lies farther from P1 than A's: the stretch
        // between the feet, cut to the line, is still P1..A.
        {"B far before P1", 3, 0, -5, 0, 1, 3, 10, 0, 0},
        {"B far before P1, off the line", 3, 2, -15, -4, 1, 3, 10, 0, 0},
        {"B just beyond P2", 8, 0, 10.5, 0, 1, 0, 8, 10, 10},
        {"B far beyond P2", 3, 0, 15, 0, 1, 0, 3, 10, 10},
        {"equal feet", 5, 1, 5, -1, 2, 0, 5, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TALine a, b;
        ASSERT_EQ(DeleteLinePart(line, a, b, c.ax, c.ay, c.bx, c.by), c.count);
        ExpectLine(a, c.p1x1, 0, c.p1x2, 0);
        ExpectLine(b, c.p2x1, 0, c.p2x2, 0);
    }
    TALine a, b;
    // Only A's foot has to be on the segment; B's may lie outside and is then cut to the nearer
    // end. Swapping the two points can therefore turn a success into a refusal.
    EXPECT_EQ(DeleteLinePart(line, a, b, -1, 0, 5, 0), 0);  // A's foot outside
    // Both feet outside on one side: A's foot is off the segment.
    EXPECT_EQ(DeleteLinePart(line, a, b, -2, 0, -5, 0), 0);
    EXPECT_EQ(DeleteLinePart(line, a, b, 12, 0, 15, 0), 0);
}

TEST(DeleteLinePart, ComparesTheFeetAlongAReversedLine)
{
    // P1 at the right: "before P1" now means larger x.
    const TALine line = MakeTALine(10, 0, 0, 0);
    TALine a, b;
    // Measured from P1 at x = 10, A is at 3 and B at -5. Cut to the line, the removed stretch is
    // P1 to A, and 7 to 0 survives. A plain comparison of x values would pick the wrong side.
    ASSERT_EQ(DeleteLinePart(line, a, b, 7, 0, 15, 0), 1);
    ExpectLine(a, 7, 0, 0, 0);
    ASSERT_EQ(DeleteLinePart(line, a, b, 7, 0, -8, 0), 1);
    ExpectLine(a, 10, 0, 7, 0);
    ASSERT_EQ(DeleteLinePart(line, a, b, 7, 1, 2, -1), 2);
    ExpectLine(a, 10, 0, 7, 0);
    ExpectLine(b, 2, 0, 0, 0);
}

TEST(ChamferLines, PullsBothCornersBack)
{
    TALine o1, o2, ch;
    // The corner is at (0, 0). The first line is pulled back by 2 and the second by 3, each
    // written from its kept end, and the chamfer joins the two new ends in that order.
    ASSERT_TRUE(ChamferLines(MakeTALine(10, 0, 0, 0), MakeTALine(0, 0, 0, 10), o1, 5, 0, 0, 5, 2,
                             3, o2, ch));
    ExpectLine(o1, 10, 0, 2, 0);
    ExpectLine(o2, 0, 10, 0, 3);
    ExpectLine(ch, 2, 0, 0, 3);
    // A distance beyond the kept length passes the kept end.
    ASSERT_TRUE(ChamferLines(MakeTALine(10, 0, 0, 0), MakeTALine(0, 0, 0, 10), o1, 5, 0, 0, 5,
                             12, 1, o2, ch));
    // Moving 12 from the corner along a kept part of length 10 ends at x = 12, so the output
    // points outward from (10, 0). The call still succeeds; a caller that wants to forbid this has
    // to compare lengths itself.
    ExpectLine(o1, 10, 0, 12, 0);
    EXPECT_FALSE(ChamferLines(MakeTALine(10, 0, 0, 0), MakeTALine(10, 1, 0, 1), o1, 5, 0, 5, 1,
                              1, 1, o2, ch));
    // A kept part shorter than 0.001 cannot be pulled back.
    EXPECT_FALSE(ChamferLines(MakeTALine(0, 0, 10, 0), MakeTALine(0.0005, -5, 0.0005, 5), o1,
                              0.0001, 0, 0.0005, 3, 1, 1, o2, ch));
}

TEST(FilletLines, Corners)
{
    struct Case {
        const char* name;
        TALine l1, l2;
        double k1x, k1y, k2x, k2y, r;
        TALine e1, e2;
        double cx, cy, er, start, end;
    };
    // The output lines start at the tangent points and run to the kept ends, the reverse of
    // ChamferLines. For a corner at (0, 0) and r = 1 the centre is (1, 1); tangent points (0, 1)
    // and (1, 0) lie at 180 and 270 degrees. The arc stays counterclockwise whichever line comes
    // first. A radius of 6 comes out as 5, half of the 10 from the corner to the kept ends.
    const Case cases[] = {
        {"right turn, r 1", MakeTALine(10, 0, 0, 0), MakeTALine(0, 0, 0, 10), 5, 0, 0, 5, 1,
         MakeTALine(1, 0, 10, 0), MakeTALine(0, 1, 0, 10), 1, 1, 1, 180, 270},
        {"radius limited to half the distance", MakeTALine(10, 0, 0, 0),
         MakeTALine(0, 0, 0, 10), 5, 0, 0, 5, 6, MakeTALine(5, 0, 10, 0),
         MakeTALine(0, 5, 0, 10), 5, 5, 5, 180, 270},
        // The lines in the other order: the path turns left and is exchanged.
        {"left turn", MakeTALine(0, 10, 0, 0), MakeTALine(0, 0, 10, 0), 0, 5, 5, 0, 1,
         MakeTALine(0, 1, 0, 10), MakeTALine(1, 0, 10, 0), 1, 1, 1, 180, 270},
        {"corner at the top right", MakeTALine(0, 10, 10, 10), MakeTALine(10, 10, 10, 0), 3, 10,
         10, 3, 2, MakeTALine(8, 10, 0, 10), MakeTALine(10, 8, 10, 0), 8, 8, 2, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TALine o1, o2;
        TAArc arc;
        arc.name = "fillet";
        ASSERT_TRUE(FilletLines(c.l1, c.l2, o1, c.k1x, c.k1y, c.k2x, c.k2y, c.r, o2, arc));
        ExpectLine(o1, c.e1.x1, c.e1.y1, c.e1.x2, c.e1.y2);
        ExpectLine(o2, c.e2.x1, c.e2.y1, c.e2.x2, c.e2.y2);
        EXPECT_NEAR(arc.cx, c.cx, kEps);
        EXPECT_NEAR(arc.cy, c.cy, kEps);
        EXPECT_NEAR(arc.r, c.er, kEps);
        EXPECT_NEAR(arc.start, c.start, 1e-9);
        EXPECT_NEAR(arc.end, c.end, 1e-9);
        EXPECT_EQ(arc.ratio, 1.0);
        EXPECT_EQ(arc.rotation, 0.0);
        EXPECT_EQ(arc.name, "fillet");
    }
}

TEST(FilletLines, Refusals)
{
    TALine o1, o2;
    TAArc arc;
    const TALine a = MakeTALine(10, 0, 0, 0);
    const TALine b = MakeTALine(0, 0, 0, 10);
    // The lines a and b are the ones that succeed with r = 1 in the corner test, so each refusal
    // below is due to the one changed argument: parallel lines, zero radius, negative radius.
    EXPECT_FALSE(FilletLines(a, MakeTALine(10, 1, 0, 1), o1, 5, 0, 5, 1, 1, o2, arc));
    EXPECT_FALSE(FilletLines(a, b, o1, 5, 0, 0, 5, 0, o2, arc));
    EXPECT_FALSE(FilletLines(a, b, o1, 5, 0, 0, 5, -1, o2, arc));
}

TEST(OffsetSegmentBothSides, RightAndLeft)
{
    TAVertexPair r{}, l{};
    // The first distance belongs to the right side and the second to the left, seen from start to
    // end, hence y = -1 and y = 2.
    ASSERT_TRUE(OffsetSegmentBothSides({0, 0}, {10, 0}, r, 1, 2, l));
    ExpectVertex(r[0], 0, -1);
    ExpectVertex(r[1], 10, -1);
    ExpectVertex(l[0], 0, 2);
    ExpectVertex(l[1], 10, 2);
    TAVertexPair r0 = r;
    // The segment is only 5e-7 long, so it has no usable direction. The earlier offsets must still
    // be in r afterwards.
    EXPECT_FALSE(OffsetSegmentBothSides({3, 3}, {3.0000005, 3}, r, 1, 2, l));
    ExpectVertex(r[0], r0[0].x, r0[0].y);
}

TEST(MiterOffsetJoint, MitrePointsAlongAPolyline)
{
    // These triples carry state from one joint to the next, so joints have to be processed in
    // polyline order, starting from zeroed triples. Each triple belongs to one side: previous
    // point, mitre, offset of the far end.
    TAVertexTriple r{}, l{};
    // The right offsets are y = -1 and x = 11, which meet at (11, -1); the left ones are y = 1 and
    // x = 9, which meet at (9, 1).
    ASSERT_TRUE(MiterOffsetJoint({0, 0}, {10, 0}, {10, 10}, 1, 1, r, l));
    ExpectVertex(r[0], 0, -1);  // zeroed slot 0: the offset start point
    ExpectVertex(r[1], 11, -1);
    ExpectVertex(r[2], 11, 10);
    ExpectVertex(l[0], 0, 1);
    ExpectVertex(l[1], 9, 1);
    ExpectVertex(l[2], 9, 10);
    // The next joint gets the previous mitre point in slot 0.
    ASSERT_TRUE(MiterOffsetJoint({10, 0}, {10, 10}, {0, 10}, 1, 1, r, l));
    ExpectVertex(r[0], 11, -1);
    ExpectVertex(r[1], 11, 11);
    ExpectVertex(l[0], 9, 1);
    ExpectVertex(l[1], 9, 9);

    // A refused joint must leave the stored mitre points alone, since the following call would
    // otherwise start from a wrong slot 0.
    const TAVertexTriple before = r;
    EXPECT_FALSE(MiterOffsetJoint({0, 0}, {10, 0}, {20, 0}, 1, 1, r, l));  // straight
    EXPECT_FALSE(MiterOffsetJoint({0, 0}, {0, 0}, {20, 0}, 1, 1, r, l));
    EXPECT_FALSE(MiterOffsetJoint({0, 0}, {10, 0}, {10, 0}, 1, 1, r, l));
    ExpectVertex(r[1], before[1].x, before[1].y);
}

// Slot 0 is never written: a marker there shows it.
std::vector<TAVertexTriple> MarkedTriples(size_t n)
{
    // The -50 in slots 1 and 2 lies far from every polyline used here, so a slot that was not
    // filled cannot pass for a result.
    return std::vector<TAVertexTriple>(n, TAVertexTriple{TAVertex{-99, -99}, TAVertex{-50, -50},
                                                         TAVertex{-50, -50}});
}

TEST(MakeDoubleLine, Polylines)
{
    struct Case {
        const char* name;
        std::vector<TAVertex> points;
        // Here one triple belongs to one point, with the right side in slot 1 and the left in slot
        // 2, unlike the one triple per side of MiterOffsetJoint. With distances 1 and 2 the corner
        // (10, 0) gives (11, -1) on the right and (8, 2) on the left.
        std::vector<TAVertex> right, left;
    };
    const Case cases[] = {
        {"one segment", {{0, 0}, {10, 0}}, {{0, -1}, {10, -1}}, {{0, 2}, {10, 2}}},
        {"corner", {{0, 0}, {10, 0}, {10, 10}}, {{0, -1}, {11, -1}, {11, 10}},
         {{0, 2}, {8, 2}, {8, 10}}},
        {"two corners",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, -1}, {11, -1}, {11, 11}, {0, 11}},
         {{0, 2}, {8, 2}, {8, 8}, {0, 8}}},
        // A point in the middle of a straight run has no mitre crossing; its
        // plain offsets are the joint.
        {"straight run", {{0, 0}, {5, 0}, {10, 0}}, {{0, -1}, {5, -1}, {10, -1}},
         {{0, 2}, {5, 2}, {10, 2}}},
        {"straight run, then a corner",
         {{0, 0}, {5, 0}, {10, 0}, {10, 10}},
         {{0, -1}, {5, -1}, {11, -1}, {11, 10}},
         {{0, 2}, {5, 2}, {8, 2}, {8, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = c.points.size();
        std::vector<TAVertexTriple> out = MarkedTriples(n);
        ASSERT_TRUE(MakeDoubleLine(c.points.data(), static_cast<int>(n), 1, 2, out.data()));
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            ExpectVertex(out[i][0], -99, -99);
            ExpectVertex(out[i][1], c.right[i].x, c.right[i].y);
            ExpectVertex(out[i][2], c.left[i].x, c.left[i].y);
        }
    }
}

TEST(MakeDoubleLine, UnbuildableJointsAreReportedAndNoSlotIsLeftUnset)
{
    struct Case {
        const char* name;
        std::vector<TAVertex> points;
    };
    const Case cases[] = {
        {"single zero-length segment", {{3, 3}, {3, 3}}},
        {"zero-length first segment", {{0, 0}, {0, 0}, {10, 0}}},
        {"zero-length last segment", {{0, 0}, {10, 0}, {10, 0}}},
        {"zero-length middle segment", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}},
        {"reversal", {{0, 0}, {10, 0}, {5, 0}}},
        {"reversal, then a corner", {{0, 0}, {10, 0}, {5, 0}, {5, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = c.points.size();
        std::vector<TAVertexTriple> out = MarkedTriples(n);
        // False means that some joint could not be mitred, not that the output is empty, so the
        // slots are checked even after the failure.
        EXPECT_FALSE(MakeDoubleLine(c.points.data(), static_cast<int>(n), 1, 1, out.data()));
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            ExpectVertex(out[i][0], -99, -99);
            // Every slot holds a point near its polyline point (an offset, a
            // mitre or the point itself), never the caller's old contents.
            for (int k = 1; k <= 2; ++k) {
                EXPECT_NE(out[i][k].x, -50);
                // The square root of 2 is how far a right-angled mitre with both distances 1 lies
                // from its corner; plain offsets are at distance 1.
                EXPECT_LE(std::hypot(out[i][k].x - c.points[i].x, out[i][k].y - c.points[i].y),
                          std::sqrt(2.0) + 1e-9);
            }
        }
    }
}

TEST(MakeDoubleLine, ZeroLengthSegmentGetsTheNeighbourOffsets)
{
    const std::vector<TAVertex> pts = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
    std::vector<TAVertexTriple> out = MarkedTriples(pts.size());
    // Points 1 and 2 coincide, so the two real segments share no joint to mitre. Point 1 takes the
    // offset (10, -1) of the segment before it and point 2 the offset (11, 0) of the segment after
    // it; (11, -1) never appears.
    EXPECT_FALSE(MakeDoubleLine(pts.data(), 4, 1, 1, out.data()));
    ExpectVertex(out[0][1], 0, -1);
    ExpectVertex(out[1][1], 10, -1);
    ExpectVertex(out[2][1], 11, 0);
    ExpectVertex(out[3][1], 11, 10);
}

TEST(MakeDoubleLine, TooFewPoints)
{
    std::vector<TAVertexTriple> out = MarkedTriples(2);
    const TAVertex p[2] = {{0, 0}, {1, 0}};
    // A double line needs at least two points. A smaller or negative count and a null pointer are
    // refused before anything is written.
    EXPECT_FALSE(MakeDoubleLine(p, 1, 1, 1, out.data()));
    EXPECT_FALSE(MakeDoubleLine(p, 0, 1, 1, out.data()));
    EXPECT_FALSE(MakeDoubleLine(p, -3, 1, 1, out.data()));
    EXPECT_FALSE(MakeDoubleLine(nullptr, 2, 1, 1, out.data()));
    EXPECT_FALSE(MakeDoubleLine(p, 2, 1, 1, nullptr));
    ExpectVertex(out[0][1], -50, -50);
}

TEST(MitreClosedDoubleLine, AClosedRunMeetsItselfInAMitreAtItsStart)
{
    // The start corner's mitre points, right (at 1) and left (at 2); the
    // acute start lies between (20, 0) and (20, 5), so its mitres reach far
    // along the first segment.
    const double k = 4.0 + std::sqrt(17.0);
    struct Case {
        const char* name;
        std::vector<TAVertex> points;
        TAVertex right, left;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {-1, -1}, {2, 2}},
        {"triangle", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, {-1, -1}, {2, 2}},
        {"acute start", {{0, 0}, {20, 0}, {20, 5}, {0, 0}}, {-k, -1}, {2 * k, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = c.points.size();
        std::vector<TAVertexTriple> out = MarkedTriples(n);
        // This has to run first: it treats the run as open and leaves plain offsets at both ends,
        // for the square (0, -1) and (-1, 0) on the right. The second call replaces both with the
        // common mitre (-1, -1).
        ASSERT_TRUE(MakeDoubleLine(c.points.data(), static_cast<int>(n), 1, 2, out.data()));
        const std::vector<TAVertexTriple> open = out;
        ASSERT_TRUE(MitreClosedDoubleLine(c.points.data(), static_cast<int>(n), 1, 2, out.data()));
        // The first and last points are the same corner, so both entries must receive the same
        // mitre pair.
        for (size_t i : {size_t(0), n - 1}) {
            SCOPED_TRACE(i);
            ExpectVertex(out[i][0], -99, -99);
            ExpectVertex(out[i][1], c.right.x, c.right.y);
            ExpectVertex(out[i][2], c.left.x, c.left.y);
        }
        // The inner joints stay as they were.
        for (size_t i = 1; i + 1 < n; ++i)
            for (int s = 1; s <= 2; ++s)
                ExpectVertex(out[i][s], open[i][s].x, open[i][s].y);
    }
}

TEST(MitreClosedDoubleLine, RunsThatDoNotMeetInAMitreAtTheirStartAreLeftAlone)
{
    struct Case {
        const char* name;
        std::vector<TAVertex> points;
    };
    // An end 1e-9 away from the start does not count as closed. In the last three cases the run is
    // closed, but its first and last segments lie on one line through the start, so their offsets
    // have no single crossing to use as a mitre.
    const Case cases[] = {
        {"open", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"open, ending near the start", {{0, 0}, {10, 0}, {10, 10}, {0, 1e-9}}},
        {"there and back", {{0, 0}, {10, 0}, {0, 0}}},
        {"closed straight through the start", {{0, 0}, {10, 0}, {10, 10}, {-10, 0}, {0, 0}}},
        {"closed turning back at the start", {{0, 0}, {10, 0}, {10, 10}, {20, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = c.points.size();
        // MakeDoubleLine is deliberately not called here, so surviving markers show that a refusal
        // writes nothing.
        std::vector<TAVertexTriple> out = MarkedTriples(n);
        EXPECT_FALSE(MitreClosedDoubleLine(c.points.data(), static_cast<int>(n), 1, 1, out.data()));
        for (size_t i = 0; i < n; ++i)
            for (int s = 0; s <= 2; ++s)
                ExpectVertex(out[i][s], s == 0 ? -99 : -50, s == 0 ? -99 : -50);
    }
    std::vector<TAVertexTriple> out = MarkedTriples(4);
    const TAVertex square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    EXPECT_FALSE(MitreClosedDoubleLine(nullptr, 4, 1, 1, out.data()));
    EXPECT_FALSE(MitreClosedDoubleLine(square, 4, 1, 1, nullptr));
    // With a count of 3 the run stops at (10, 10) and is therefore not closed.
    EXPECT_FALSE(MitreClosedDoubleLine(square, 3, 1, 1, out.data()));
}

}  // namespace
