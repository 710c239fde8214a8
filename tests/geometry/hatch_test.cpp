/*
 * Exercises THatch, which takes lines through AddLine and cuts them to an outline through Clip,
 * giving back the pieces that lie inside. Fixed cases compare the pieces as rounded text, so their
 * number, order and direction all count. The later tests check lengths and positions instead: a
 * 45-degree pattern is measured against lengths worked out by hand, and random lines over random
 * stars are checked against PointInPolygon.
 */
#include "geometry/hatch.h"
#include "geometry/polygons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Seg {
    double x1, y1, x2, y2;
};

// The first corner is not repeated at the end, as the edge from the last corner back to the first
// is implied. On kU a line at y = 20 ends at x = 0, which lies on that closing edge.
std::vector<XY> Outline(std::initializer_list<std::pair<double, double>> points)
{
    std::vector<XY> out;
    for (const auto& [x, y] : points) {
        XY p;
        p.x = x;
        p.y = y;
        out.push_back(p);
    }
    return out;
}

const std::vector<XY> kSquare = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
// A U open at the top: arms 0..10 and 20..30 wide, joined below y = 10.
const std::vector<XY> kU = Outline({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
// Encloses no area, so even a line running along it must give no piece.
const std::vector<XY> kTwoPoints = Outline({{0, 0}, {10, 0}});

// Uses a fresh THatch for each call, so every piece returned belongs to the one line. The random
// test relies on this when it compares neighbouring pieces.
std::vector<THatchPiece> ClipOne(const std::vector<XY>& outline, const Seg& line)
{
    THatch hatch;
    hatch.AddLine(line.x1, line.y1, line.x2, line.y2);
    std::vector<THatchPiece> pieces;
    hatch.Clip(outline.data(), int(outline.size()), pieces);
    return pieces;
}

// A piece's ends as a text, each end rounded to 1e-6, the piece's own
// direction kept.
std::string Text(const THatchPiece& p)
{
    // Adding 0.0 turns a negative zero into a plain one. Without it -1e-9 would round to -0.0 and
    // print as "-0", failing the text comparison.
    const auto r = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "(%g,%g)-(%g,%g)", r(p.a.x), r(p.a.y), r(p.b.x), r(p.b.y));
    return buffer;
}

std::vector<std::string> Texts(const std::vector<THatchPiece>& pieces)
{
    std::vector<std::string> out;
    for (const THatchPiece& p : pieces)
        out.push_back(Text(p));
    return out;
}

// The outline is held by pointer, so it must outlive the table; the cases point at the constants
// above.
struct ClipCase {
    const char* what;
    const std::vector<XY>* outline;
    Seg line;
    std::vector<std::string> pieces;
};

TEST(HatchTest, CutsEachLineToTheOutline)
{
    // A piece with an end on a crossing runs from the greater x to the smaller, or from the
    // greater y when upright, whichever way the line was drawn. The pieces of one line follow the
    // same order, so the U's right arm comes first. Lines lying between crossings, such as
    // (2,3)-(7,8) and (12,10)-(18,10), keep their drawn direction. A stretch along an edge counts
    // as inside, but touching a corner gives nothing.
    const ClipCase cases[] = {
        {"across the square", &kSquare, {-5, 5, 15, 5}, {"(10,5)-(0,5)"}},
        {"across, the other way", &kSquare, {15, 5, -5, 5}, {"(10,5)-(0,5)"}},
        {"upright across", &kSquare, {3, -2, 3, 12}, {"(3,10)-(3,0)"}},
        {"wholly inside keeps itself", &kSquare, {2, 3, 7, 8}, {"(2,3)-(7,8)"}},
        {"wholly outside gives nothing", &kSquare, {20, 0, 30, 10}, {}},
        {"outside beside the square", &kSquare, {-5, -1, 15, -1}, {}},
        {"from inside out", &kSquare, {5, 5, 15, 5}, {"(10,5)-(5,5)"}},
        {"from outside in", &kSquare, {15, 5, 5, 5}, {"(10,5)-(5,5)"}},
        {"both arms of a U", &kU, {-5, 20, 35, 20}, {"(30,20)-(20,20)", "(10,20)-(0,20)"}},
        {"from arm to arm of a U", &kU, {5, 20, 25, 20}, {"(25,20)-(20,20)", "(10,20)-(5,20)"}},
        {"across the U's foot", &kU, {-5, 5, 35, 5}, {"(30,5)-(0,5)"}},
        {"edge to edge of the square", &kSquare, {0, 5, 10, 5}, {"(10,5)-(0,5)"}},
        {"from inside to the outline", &kSquare, {5, 5, 10, 5}, {"(10,5)-(5,5)"}},
        {"the square's diagonal, corner to corner", &kSquare, {0, 0, 10, 10}, {"(10,10)-(0,0)"}},
        {"the diagonal drawn beyond the corners", &kSquare, {-5, -5, 15, 15}, {"(10,10)-(0,0)"}},
        {"touching a corner only", &kSquare, {-5, 5, 5, -5}, {}},
        {"along the U's inner edge", &kU, {-5, 10, 35, 10}, {"(30,10)-(0,10)"}},
        {"along the U's inner edge only", &kU, {12, 10, 18, 10}, {"(12,10)-(18,10)"}},
        {"along an arm's side from outside", &kU, {10, 40, 10, 20}, {"(10,30)-(10,20)"}},
        {"through an arm's top corners", &kU, {-5, 30, 35, 30}, {"(30,30)-(20,30)", "(10,30)-(0,30)"}},
        {"along an edge", &kSquare, {-5, 0, 15, 0}, {"(10,0)-(0,0)"}},
        {"across a two-point outline", &kTwoPoints, {5, -5, 5, 5}, {}},
        {"along a two-point outline", &kTwoPoints, {-5, 0, 15, 0}, {}},
    };
    for (const ClipCase& c : cases)
        EXPECT_EQ(Texts(ClipOne(*c.outline, c.line)), c.pieces) << c.what;
}

TEST(HatchTest, KeepsNoLineThatCannotBeCut)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The non-finite rows put the bad value in a different coordinate each time, so all four are
    // covered.
    const Seg refused[] = {
        {5, 5, 5.0005, 5},  // shorter than 0.001
        {5, 5, 5, 5},       {inf, 5, 5, 5}, {5, -inf, 5, 5}, {5, 5, nan, 5}, {5, 5, 5, inf},
    };
    for (const Seg& s : refused) {
        THatch hatch;
        hatch.AddLine(s.x1, s.y1, s.x2, s.y2);
        EXPECT_EQ(hatch.LineCount(), 0u) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    }
    // At 0.002 long this line is just over the 0.001 limit, so the limit is pinned from both
    // sides.
    THatch kept;
    kept.AddLine(5, 5, 5.002, 5);
    EXPECT_EQ(kept.LineCount(), 1u);
}

TEST(HatchTest, AnOutlineOfNoPlaceClipsNothing)
{
    THatch hatch;
    hatch.AddLine(-5, 5, 15, 5);
    std::vector<XY> broken = kSquare;
    // One infinite corner rules out the whole outline, although the line at y = 5 still crosses
    // the finite edge from (0,10) to (0,0).
    broken[2].x = std::numeric_limits<double>::infinity();
    std::vector<THatchPiece> pieces;
    hatch.Clip(broken.data(), int(broken.size()), pieces);
    hatch.Clip(kSquare.data(), 0, pieces);
    hatch.Clip(nullptr, 4, pieces);
    EXPECT_TRUE(pieces.empty());
}

TEST(HatchTest, LinesAreCutInTheOrderAdded)
{
    THatch hatch;
    for (int y = 1; y < 10; ++y)
        hatch.AddLine(-1, y, 11, y);
    std::vector<THatchPiece> pieces;
    hatch.Clip(kSquare.data(), int(kSquare.size()), pieces);
    // Must stop the test on a wrong count, because the loop below indexes nine pieces.
    ASSERT_EQ(pieces.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Text(pieces[std::size_t(i)]), "(10," + std::to_string(i + 1) + ")-(0," + std::to_string(i + 1) + ")");
}

// A pattern of 45-degree lines drawn edge to edge over the outline's own
// box, as a pattern file draws them: every line of a rectangle is kept
// whole, and on a triangle each piece lies inside and the pieces are as
// long as the lines' parts inside.
TEST(HatchTest, APatternOverTheBoxHatchesTheOutline)
{
    const std::vector<XY> rectangle = Outline({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    THatch hatch;
    std::vector<Seg> drawn;
    // c runs from -9 to 19. The lines for -10 and 20 would only touch a corner of the box. For c =
    // 15 the line goes from (15,0) to (20,5).
    for (double c = -10 + 1; c < 20; c += 1) {
        // y = x - c cut to the box 0..20 x 0..10.
        const double x1 = std::max(0.0, c), x2 = std::min(20.0, c + 10);
        if (x2 - x1 > 0.001) {
            drawn.push_back({x1, x1 - c, x2, x2 - c});
            hatch.AddLine(x1, x1 - c, x2, x2 - c);
        }
    }
    std::vector<THatchPiece> pieces;
    hatch.Clip(rectangle.data(), int(rectangle.size()), pieces);
    ASSERT_EQ(pieces.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Lengths are compared rather than ends, since a piece may run opposite to the line as
        // drawn.
        const double length = std::hypot(pieces[i].b.x - pieces[i].a.x, pieces[i].b.y - pieces[i].a.y);
        EXPECT_NEAR(length, std::hypot(drawn[i].x2 - drawn[i].x1, drawn[i].y2 - drawn[i].y1), 1e-9) << i;
    }

    // A triangle under the diagonal of its box, by the same pattern.
    const std::vector<XY> triangle = Outline({{0, 0}, {20, 0}, {20, 10}});
    std::vector<THatchPiece> cut;
    // Clips the same hatch a second time: the added lines stay available for another outline.
    hatch.Clip(triangle.data(), int(triangle.size()), cut);
    double total = 0.0;
    for (const THatchPiece& p : cut) {
        total += std::hypot(p.b.x - p.a.x, p.b.y - p.a.y);
        for (const TAVertex& end : {p.a, p.b}) {
            EXPECT_GE(end.x, -1e-9);
            EXPECT_LE(end.x, 20 + 1e-9);
            EXPECT_GE(end.y, -1e-9);
            EXPECT_LE(end.y, end.x / 2 + 1e-9);
        }
    }
    // Each line y = x - c (c = 1..19) meets the triangle from y = 0 up to
    // y = x / 2 (x = 2c) or x = 20; the others at most touch its corner.
    double expected = 0.0;
    // For c = 4 the line is inside from x = 4 to 8, giving 4 * sqrt(2); for c = 15 from 15 to 20,
    // giving 5 * sqrt(2). The sum over all 19 lines is 100 * sqrt(2).
    for (int c = 1; c < 20; ++c)
        expected += std::sqrt(2.0) * (std::min(2.0 * c, 20.0) - c);
    EXPECT_NEAR(total, expected, 1e-6);
    EXPECT_EQ(cut.size(), 19u);
}

// Random lines over random star outlines: every piece lies inside (its
// middle point inside or on the outline), pieces of one line never
// overlap, and what lies between two pieces of a line lies outside.
TEST(HatchTest, PiecesLieInsideAndTheGapsOutside)
{
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 50; ++round) {
        std::vector<XY> star;
        const int n = 3 + int(unit(random) * 40);
        for (int i = 0; i < n; ++i) {
            // The angle grows with each corner while the radius stays between 5 and 15, so the
            // outline never crosses itself and fits inside the 40 by 40 field the lines are drawn
            // from.
            const double a = 2 * 3.141592653589793 * i / n;
            const double r = 5 + 10 * unit(random);
            XY p;
            p.x = 20 + r * std::cos(a);
            p.y = 20 + r * std::sin(a);
            star.push_back(p);
        }
        // The corners go to places 1 to n, leaving one free place at each end of the array handed
        // to PointInPolygon.
        std::vector<TAVertex> ring(star.size() + 2);
        for (std::size_t i = 0; i < star.size(); ++i)
            ring[i + 1] = TAVertex{star[i].x, star[i].y};
        const auto in = [&](double x, double y) { return PointInPolygon(ring.data(), n, TAVertex{x, y}) != 0; };
        for (int k = 0; k < 20; ++k) {
            const Seg s{40 * unit(random), 40 * unit(random), 40 * unit(random), 40 * unit(random)};
            const std::vector<THatchPiece> pieces = ClipOne(star, s);
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const THatchPiece& p = pieces[i];
                EXPECT_TRUE(in((p.a.x + p.b.x) / 2, (p.a.y + p.b.y) / 2)) << round << " " << k;
                if (i > 0) {
                    const THatchPiece& q = pieces[i - 1];
                    // Pieces of a line run the same way, so q.b faces p.a across the gap. On the
                    // U, (30,20)-(20,20) and (10,20)-(0,20) would give (15,20), in the notch.
                    EXPECT_FALSE(in((q.b.x + p.a.x) / 2, (q.b.y + p.a.y) / 2)) << round << " " << k;
                }
            }
        }
    }
}

}  // namespace
