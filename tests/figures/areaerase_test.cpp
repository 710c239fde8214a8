/*
 * Checks how lines are cut against a closed area: the pieces left outside it, their order and
 * direction, the returned count and the flag set on a cut line. Corner lists become the vertex
 * array the call takes, and the resulting records become text, so one string comparison covers
 * number, order and direction together.
 */
#include "figures/areaerase.h"

#include "figures/sen.h"
#include "figures/ten.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Pt {
    double x, y;
};

// The area's vertices at positions 1..n.
std::vector<TAVertex> Area(const std::vector<Pt>& corners)
{
    // One element more than the corners: index 0 stays a default vertex, so callers pass the
    // corner count, not this vector's size.
    std::vector<TAVertex> area(corners.size() + 1);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        area[i + 1].x = corners[i].x;
        area[i + 1].y = corners[i].y;
    }
    return area;
}

const std::vector<Pt> kClockwise = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
const std::vector<Pt> kCounterclockwise = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

std::string Pieces(const TLineList& out)
{
    std::string s;
    // int() cuts off fractions, so cases need crossings at whole coordinates; every piece ends
    // with a space, the last one too.
    for (const TALine& l : out)
        s += "(" + std::to_string(int(l.x1)) + "," + std::to_string(int(l.y1)) + ")-(" + std::to_string(int(l.x2)) +
             "," + std::to_string(int(l.y2)) + ") ";
    return s;
}

TEST(EraseLinesInsideArea, PiecesOutsideTheAreaInEdgeOrder)
{
    struct Case {
        const char* what;
        std::vector<Pt> area;
        Pt p1, p2;
        const char* pieces;
        bool crossed;
    };
    // Pieces run from the line's outer end to the edge, ordered by the edges taken clockwise (top,
    // right, bottom, left) whichever way the area winds: the vertical line gives (5,10) before
    // (5,0).
    const Case cases[] = {
        {"through, clockwise area", kClockwise, {-5, 5}, {15, 5}, "(15,5)-(10,5) (-5,5)-(0,5) ", true},
        {"through, counterclockwise area", kCounterclockwise, {-5, 5}, {15, 5}, "(15,5)-(10,5) (-5,5)-(0,5) ", true},
        {"reversed line", kClockwise, {15, 5}, {-5, 5}, "(15,5)-(10,5) (-5,5)-(0,5) ", true},
        {"one end inside", kClockwise, {5, 5}, {15, 5}, "(15,5)-(10,5) ", true},
        {"one end inside, reversed", kClockwise, {15, 5}, {5, 5}, "(15,5)-(10,5) ", true},
        {"wholly inside", kClockwise, {2, 2}, {8, 8}, "", false},
        {"wholly outside", kClockwise, {20, 0}, {20, 10}, "", false},
        {"vertical through", kCounterclockwise, {5, -5}, {5, 15}, "(5,15)-(5,10) (5,-5)-(5,0) ", true},
    };
    for (const Case& c : cases) {
        TSen line(c.p1.x, c.p1.y, c.p2.x, c.p2.y);
        // A start value other than 0 and 1 tells an untouched line (still 7) from a crossed one
        // (1).
        line.SetJwwFlags(7);
        TList figures{&line};
        const std::vector<TAVertex> area = Area(c.area);
        TLineList out;
        const int n = EraseLinesInsideArea(&figures, area.data(), int(c.area.size()), &out);
        EXPECT_EQ(n, int(out.size())) << c.what;
        EXPECT_EQ(Pieces(out), c.pieces) << c.what;
        EXPECT_EQ(line.GetJwwFlags(), c.crossed ? 1 : 7) << c.what;
    }
}

TEST(EraseLinesInsideArea, OnlyLinesTakePartAndTheCountIncludesEarlierRecords)
{
    TSen through(-5, 5, 15, 5);
    TSen inside(2, 2, 8, 8);
    TTen point;
    TZukei bare;
    TList figures{&point, &through, &bare, &inside};
    const std::vector<TAVertex> area = Area(kClockwise);
    TLineList out{MakeTALine(100, 100, 200, 200)};
    // One earlier record plus two pieces of the crossing line make 3; new records start at out[1].
    EXPECT_EQ(EraseLinesInsideArea(&figures, area.data(), 4, &out), 3);
    EXPECT_EQ(out[1].x1, 15.0);
    EXPECT_EQ(point.GetJwwFlags(), 0);
    EXPECT_EQ(inside.GetJwwFlags(), 0);

    // Nothing to work on changes nothing.
    EXPECT_EQ(EraseLinesInsideArea(nullptr, area.data(), 4, &out), 3);
    EXPECT_EQ(EraseLinesInsideArea(&figures, nullptr, 4, &out), 3);
    EXPECT_EQ(EraseLinesInsideArea(&figures, area.data(), 0, &out), 3);
    // Without an output list there are no records to count, hence 0 rather than 3.
    EXPECT_EQ(EraseLinesInsideArea(&figures, area.data(), 4, nullptr), 0);
}

}  // namespace
