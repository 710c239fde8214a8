// The boundary tracer: the walks of the regions a drafter outlines, the
// walks that do not close, and the grid's walk against the plain road's.

#include "geometry/boundarytrace.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr double kUnit = 1000000.0;  // tracing units a millimetre

struct Seg {
    double x1, y1, x2, y2;
};

const std::vector<Seg> kSquare = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};

void Add(TPolygonGenerator& g, const std::vector<Seg>& segments, double scale = 1.0)
{
    for (const Seg& s : segments)
        g.AddSegment(s.x1 * scale * kUnit, s.y1 * scale * kUnit, s.x2 * scale * kUnit, s.y2 * scale * kUnit);
}

std::vector<XY> Vertices(TPolygonGenerator& g, double scale = 1.0)
{
    std::vector<XY> out;
    const TAPolygon& p = *g.GetPolygon();
    for (int i = 0; i < p.Count(); ++i)
        out.push_back(MakeXY(p.Vertex(i).x / kUnit / scale, p.Vertex(i).y / kUnit / scale));
    return out;
}

void ExpectVertices(const std::vector<XY>& actual, const std::vector<XY>& expected, double tol = 1e-6)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tol) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tol) << i;
    }
}

TEST(BoundaryTrace, WalksTheRegionsAroundThePoint)
{
    using End = TPolygonGenerator::TraceEnd;
    const struct {
        const char* what;
        std::vector<Seg> segments;
        XY click;
        End end;
        std::vector<XY> vertices;
    } cases[] = {
        {"inside a square: clockwise from the lower left", kSquare, {5, 5}, End::Closed,
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        {"above it: the outer outline", kSquare, {5, 15}, End::Closed, {{0, 10}, {0, 0}, {10, 0}, {10, 10}}},
        {"below every segment", kSquare, {5, -5}, End::NoStart, {}},
        {"one line: out and back", {{0, 0, 10, 0}}, {5, 5}, End::Closed, {{0, 0}}},
        {"a U: closed without area", {{0, 0, 10, 0}, {0, 0, 0, 10}, {10, 0, 10, 10}}, {5, 5}, End::Closed,
         {{0, 0}, {0, 0}, {10, 0}}},
        // The two rooms of a square parted by a wall ending on its sides.
        {"a wall ending on the sides: the left room", {kSquare[0], kSquare[1], kSquare[2], kSquare[3], {4, 0, 4, 10}},
         {2, 5}, End::Closed, {{0, 0}, {0, 10}, {4, 10}, {4, 0}}},
        {"the right room", {kSquare[0], kSquare[1], kSquare[2], kSquare[3], {4, 0, 4, 10}}, {7, 5}, End::Closed,
         {{4, 0}, {4, 10}, {10, 10}, {10, 0}}},
        // A wall that ends inside the room is walked out and back.
        {"a dangling wall", {kSquare[0], kSquare[1], kSquare[2], kSquare[3], {0, 5, 4, 5}}, {6, 2}, End::Closed,
         {{0, 0}, {0, 5}, {0, 5}, {0, 10}, {10, 10}, {10, 0}}},
        {"lines crossing beyond the corners", {{-2, 0, 12, 0}, {10, -2, 10, 12}, {12, 10, -2, 10}, {0, 12, 0, -2}},
         {5, 5}, End::Closed, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPolygonGenerator g;
        Add(g, c.segments);
        EXPECT_EQ(g.Trace(1000, c.click.x * kUnit, c.click.y * kUnit), c.end == End::Closed);
        EXPECT_EQ(g.End(), c.end);
        if (c.end == End::Closed)
            ExpectVertices(Vertices(g), c.vertices);
    }
}

TEST(BoundaryTrace, RefusesSegmentsOfNoLengthAndNoNumbers)
{
    TPolygonGenerator g;
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    EXPECT_EQ(g.AddSegment(0, 0, 0.0009, 0), 1);
    EXPECT_EQ(g.AddSegment(0, 0, 0, 0), 1);
    EXPECT_EQ(g.AddSegment(nan, 0, 10, 0), 1);
    EXPECT_EQ(g.AddSegment(0, inf, 10, 0), 1);
    EXPECT_EQ(g.AddSegment(0, 0, 0.002, 0), 0);
    EXPECT_EQ(g.SegmentCount(), 1);
    EXPECT_EQ(g.MinY, 0.0);
}

// Lines drawn twice make the walk turn back on the copy; it ends within the
// limit, closed or not, never running on.
TEST(BoundaryTrace, DuplicateLinesEndTheWalkWithinTheLimit)
{
    for (int copies : {2, 3}) {
        TPolygonGenerator g;
        for (int k = 0; k < copies; ++k)
            Add(g, kSquare);
        g.Trace(1000, 5 * kUnit, 5 * kUnit);
        EXPECT_NE(g.End(), TPolygonGenerator::TraceEnd::NoStart);
        EXPECT_LE(g.GetPolygon()->Count(), 1000);
    }
    TPolygonGenerator g;
    Add(g, kSquare);
    Add(g, {{0, 0, 10, 0}});
    g.Trace(5, 5 * kUnit, 5 * kUnit);
    EXPECT_LE(g.GetPolygon()->Count(), 5);
}

// Edges of thousands of millimetres turn at their junctions as edges of a
// few millimetres do: the region of the same shape at 1 and at 3,000 times
// the size gives the same vertices.
TEST(BoundaryTrace, LongEdgesTurnAsShortOnesDo)
{
    // Two rays from the origin whose directions lie close, closed by a
    // short edge, with a further ray between them from the far end.
    const std::vector<Seg> fan = {{0, 0, 3, 2}, {0, 0, 2, 1.5}, {3, 2, 2, 1.5}, {0, 0, 4, 1}, {4, 1, 3, 2}};
    for (const XY click : {MakeXY(2.2, 1.55), MakeXY(3, 1.5), MakeXY(1.5, 0.9)}) {
        TPolygonGenerator small, large;
        Add(small, fan);
        Add(large, fan, 3000.0);
        ASSERT_EQ(small.Trace(1000, click.x * kUnit, click.y * kUnit),
                  large.Trace(1000, click.x * 3000.0 * kUnit, click.y * 3000.0 * kUnit));
        ExpectVertices(Vertices(large, 3000.0), Vertices(small), 1e-6);
    }
    // The walk starts heading west and meets two walls running south-west
    // from its first junction, 3,000 and 2,000 mm long at 1,000 times the
    // size: it takes the one of the smaller turn, as at the small size, and
    // meets the wall across it.
    const std::vector<Seg> junction = {{0, 0, 4, 0}, {4, 0, 4, 3}, {0, 0, -3, -2}, {0, 0, -2, -1.5},
                                       {-2.5, -1.8, -2.5, -1.5}};
    TPolygonGenerator small, large;
    Add(small, junction);
    Add(large, junction, 1000.0);
    small.Trace(6, 2 * kUnit, 0.1 * kUnit);
    large.Trace(6, 2000 * kUnit, 100 * kUnit);
    ASSERT_EQ(small.End(), large.End());
    ExpectVertices(Vertices(large, 1000.0), Vertices(small), 1e-6);
}

// The walk through the grid of where the segments lie is the plain road's:
// random walls, arcs as chords among them, random clicks.
TEST(BoundaryTrace, TheGridWalksAsThePlainRoad)
{
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> at(0.0, 200.0), length(2.0, 60.0), unit(0.0, 1.0);
    for (int drawing = 0; drawing < 12; ++drawing) {
        std::vector<Seg> segments;
        const int count = 80 + drawing * 40;
        for (int i = 0; i < count; ++i) {
            const double x = at(random), y = at(random), l = length(random);
            const double u = unit(random);
            if (u < 0.45)
                segments.push_back({x, y, x + l, y});
            else if (u < 0.9)
                segments.push_back({x, y, x, y + l});
            else
                segments.push_back({x, y, x + l * unit(random), y + l * unit(random)});
        }
        // A long diagonal over all of them, and a wall drawn twice.
        segments.push_back({0, 0, 260, 250});
        segments.push_back(segments[3]);
        for (int click = 0; click < 25; ++click) {
            const double x = at(random) * kUnit, y = at(random) * kUnit;
            TPolygonGenerator grid(TPolygonGenerator::Lookup::Grid), plain(TPolygonGenerator::Lookup::Every);
            Add(grid, segments);
            Add(plain, segments);
            const bool closed = grid.Trace(1000, x, y);
            ASSERT_EQ(closed, plain.Trace(1000, x, y)) << drawing << "/" << click;
            ASSERT_EQ(grid.End(), plain.End());
            const TAPolygon& a = *grid.GetPolygon();
            const TAPolygon& b = *plain.GetPolygon();
            ASSERT_EQ(a.Count(), b.Count()) << drawing << "/" << click;
            for (int i = 0; i < a.Count(); ++i) {
                EXPECT_EQ(a.Vertex(i).x, b.Vertex(i).x);
                EXPECT_EQ(a.Vertex(i).y, b.Vertex(i).y);
            }
            for (int i = 0; i < grid.SegmentCount(); ++i) {
                const TALine s = grid.Segment(i), t = plain.Segment(i);
                EXPECT_TRUE(s.x1 == t.x1 && s.y1 == t.y1 && s.x2 == t.x2 && s.y2 == t.y2) << i;
            }
        }
    }
}

}  // namespace
