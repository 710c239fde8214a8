/*
 * Checks how cubic curves and node paths become straight segments, and how a point is tested
 * against the result. Short builders make the nodes, the flattening functions append segments to a
 * vector, and two helpers compare them, one for unbroken joins and one against a table. The cases
 * go from a single curve to whole paths with subpaths and close flags, then to the inside test,
 * which relies on the same flattening. The tests share only the constant arch curve, so their
 * order does not matter.
 */
#include "geometry/bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Takes the kind as a bare number so that a case can also build one outside 0 to 2, as the
// Subpaths table does with 7.
TDPointInfo Node(double x, double y, uint8_t kind, uint8_t closeFlag = 0)
{
    TDPointInfo node;
    node.x = x;
    node.y = y;
    node.kind = kind;
    node.closeFlag = closeFlag;
    return node;
}

// Kind 0 moves, 1 draws a line, and 2 is a curve node. Curve nodes count in threes, two control
// points and an end, and the curve starts where the path stands. A nonzero close flag closes the
// subpath.
TDPointInfo M(double x, double y, uint8_t close = 0) { return Node(x, y, 0, close); }
TDPointInfo L(double x, double y, uint8_t close = 0) { return Node(x, y, 1, close); }
TDPointInfo C(double x, double y, uint8_t close = 0) { return Node(x, y, 2, close); }

// The curve of the worked example: (0,0), (0,10), (10,10), (10,0).
const std::vector<TDPointInfo> kArch = {M(0, 0), C(0, 10), C(10, 10), C(10, 0)};

// Compares with exact equality, since a segment must begin at the very value the one before it
// ended with; even a rounding difference would be a gap. An empty or single-segment list passes
// without a check, so callers test the count first.
void ExpectChained(const std::vector<TALine>& segments)
{
    for (size_t i = 1; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i - 1].x2, segments[i].x1) << "segment " << i;
        EXPECT_EQ(segments[i - 1].y2, segments[i].y1) << "segment " << i;
    }
}

struct Seg {
    double x1, y1, x2, y2;
};

void ExpectSegments(const std::vector<Seg>& expected, const std::vector<TALine>& actual)
{
    // A differing count leaves this helper at once, which keeps the loop below from reading past
    // the end of the shorter list.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(expected[i].x1, actual[i].x1) << "segment " << i;
        EXPECT_DOUBLE_EQ(expected[i].y1, actual[i].y1) << "segment " << i;
        EXPECT_DOUBLE_EQ(expected[i].x2, actual[i].x2) << "segment " << i;
        EXPECT_DOUBLE_EQ(expected[i].y2, actual[i].y2) << "segment " << i;
    }
}

TEST(FlattenBezier, WorkedExample)
{
    std::vector<TALine> out;
    FlattenBezier(out, kArch.data(), 5);
    ASSERT_EQ(5u, out.size());
    EXPECT_EQ(0.0, out[0].x1);
    EXPECT_EQ(0.0, out[0].y1);
    // B(0.6): coefficients 0.064, 0.288, 0.432, 0.216.
    EXPECT_NEAR(6.48, out[2].x2, 1e-12);
    // Only the middle two points have y = 10, so y is (0.288 + 0.432) * 10 = 7.2, while x takes
    // the last two weights, (0.432 + 0.216) * 10 = 6.48. The third of five chords ends at t = 3/5.
    EXPECT_NEAR(7.2, out[2].y2, 1e-12);
    EXPECT_EQ(10.0, out[4].x2);
    EXPECT_EQ(0.0, out[4].y2);
    EXPECT_TRUE(out[0].name.empty());
    ExpectChained(out);
}

TEST(FlattenBezier, SegmentCountsAndExactEnds)
{
    const double nan = std::nan("");
    struct Case {
        // The step count is a double, so fractions, negative values and NaN can all arrive and
        // must still give a bounded list that reaches the end.
        double n;
        size_t segments;
    } cases[] = {
        {10, 10}, {5, 5}, {3, 3}, {7, 7}, {99, 99}, {100, 100}, {250, 250},
        {2.5, 3},   // the end is reached although the steps pass it
        {1, 1}, {0.5, 1}, {0, 1}, {-3, 1}, {nan, 1},  // no step: the chord
        {1e9, 1000},                                   // steps are bounded
    };
    for (const Case& c : cases) {
        std::vector<TALine> out(1);  // appended after what is there
        FlattenBezier(out, kArch.data(), c.n);
        ASSERT_EQ(c.segments + 1, out.size()) << "n " << c.n;
        EXPECT_EQ(0.0, out[1].x1) << "n " << c.n;
        EXPECT_EQ(10.0, out.back().x2) << "n " << c.n;
        EXPECT_EQ(0.0, out.back().y2) << "n " << c.n;
        // The placeholder put in first does not join the curve, so it goes before the chain is
        // checked.
        out.erase(out.begin());
        ExpectChained(out);
    }
}

TEST(FlattenBezier, TenStepsFollowTheCurve)
{
    std::vector<TALine> out;
    FlattenBezier(out, kArch.data(), 10);
    ASSERT_EQ(10u, out.size());
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        // Segment i ends at step i + 1. For i = 4, t is 0.5 and the expected end is (5, 7.5), the
        // top of the arch. The last segment is left out, its end being checked exactly above.
        const double t = static_cast<double>(i + 1) / 10.0;
        const double s = 1.0 - t;
        EXPECT_NEAR(3 * t * t * s * 10 + t * t * t * 10, out[i].x2, 1e-9);
        EXPECT_NEAR(3 * t * s * s * 10 + 3 * t * t * s * 10, out[i].y2, 1e-9);
    }
}

// Closing adds a segment back to the subpath's start. A later move does this to an open subpath,
// but the end of the path does not: the open square keeps three segments where the flagged one has
// four.
TEST(FlattenPath, Subpaths)
{
    struct Case {
        const char* what;
        std::vector<TDPointInfo> nodes;
        std::vector<Seg> segments;
    } cases[] = {
        {"closed square", {M(0, 0), L(10, 0), L(10, 10), L(0, 10, 1)},
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}},
        {"open square stays open", {M(0, 0), L(10, 0), L(10, 10), L(0, 10)},
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}},
        {"a move closes the subpath before it",
         {M(0, 0), L(10, 0), L(10, 10), M(20, 0), L(30, 0), L(30, 10)},
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}, {20, 0, 30, 0}, {30, 0, 30, 10}}},
        {"a closing move node closes the last subpath",
         {M(0, 0), L(10, 0), L(10, 10), M(20, 0, 1), L(30, 0), L(30, 10)},
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}, {20, 0, 30, 0}, {30, 0, 30, 10},
          {30, 10, 20, 0}}},
        {"closed then moved: no second closing", {M(0, 0), L(10, 0), L(10, 10, 1), M(20, 0), L(30, 0)},
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}, {20, 0, 30, 0}}},
        {"unknown kinds are skipped", {M(0, 0), Node(5, 5, 7), L(10, 0)}, {{0, 0, 10, 0}}},
        {"a path without a move starts at its first node", {L(5, 5), L(10, 0)},
         {{5, 5, 5, 5}, {5, 5, 10, 0}}},
        {"a single move", {M(3, 3, 1)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TALine> out;
        EXPECT_TRUE(FlattenPath(out, c.nodes.data(), static_cast<int>(c.nodes.size()), 5));
        ExpectSegments(c.segments, out);
    }
}

TEST(FlattenPath, CurvesAndTheirCloseFlag)
{
    // Closed at the curve's end node.
    std::vector<TDPointInfo> closed = {M(0, 0), C(0, 10), C(10, 10), C(10, 0, 1), L(20, 0)};
    std::vector<TALine> out;
    EXPECT_TRUE(FlattenPath(out, closed.data(), static_cast<int>(closed.size()), 10));
    // Ten chords, the closing segment and the line make twelve. The line then sets out from (0,0),
    // where the closing ended, and not from the flagged node at (10,0).
    ASSERT_EQ(12u, out.size());
    ExpectChained(std::vector<TALine>(out.begin(), out.begin() + 11));
    EXPECT_EQ(10.0, out[9].x2);
    EXPECT_EQ(0.0, out[9].y2);
    ExpectSegments({{10, 0, 0, 0}, {0, 0, 20, 0}}, std::vector<TALine>(out.begin() + 10, out.end()));

    // Open: the line continues from the curve's end.
    std::vector<TDPointInfo> open = {M(0, 0), C(0, 10), C(10, 10), C(10, 0), L(20, 0)};
    out.clear();
    EXPECT_TRUE(FlattenPath(out, open.data(), static_cast<int>(open.size()), 5));
    ASSERT_EQ(6u, out.size());
    ExpectChained(out);
    EXPECT_EQ(20.0, out.back().x2);
}

TEST(FlattenPath, RefusesCurvesWithoutTheirNodes)
{
    struct Case {
        const char* what;
        std::vector<TDPointInfo> nodes;
        // Segments flattened before the refusal stay in the output: the line to (5,0) in the
        // second case survives, though the call returns false.
        size_t segmentsKept;
    } cases[] = {
        {"a single curve node at the end", {M(0, 0), C(1, 1)}, 0},
        {"two curve nodes at the end", {M(0, 0), L(5, 0), C(1, 1), C(2, 2)}, 1},
        {"a curve node first", {C(0, 0), C(1, 1), C(2, 2), C(3, 3)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TALine> out;
        EXPECT_FALSE(FlattenPath(out, c.nodes.data(), static_cast<int>(c.nodes.size()), 5));
        EXPECT_EQ(c.segmentsKept, out.size());
    }
    std::vector<TALine> out;
    // A path of no nodes is valid, even with a null pointer: it succeeds and adds nothing.
    EXPECT_TRUE(FlattenPath(out, nullptr, 0, 5));
    EXPECT_TRUE(out.empty());
}

TEST(PointInPath, EvenOddInsideTheFlattenedOutline)
{
    const std::vector<TDPointInfo> square = {M(0, 0), L(10, 0), L(10, 10), L(0, 10, 1)};
    // The arch peaks at y = 7.5, so (5,8) lies above it although it is within the control points'
    // box.
    const std::vector<TDPointInfo> arch = {M(0, 0), C(0, 10), C(10, 10), C(10, 0, 1)};
    // Outer square with a square hole: the subpaths are joined at their starts.
    const std::vector<TDPointInfo> ring = {M(0, 0), L(10, 0), L(10, 10), L(0, 10, 1),
                                           M(3, 3), L(7, 3), L(7, 7), L(3, 7, 1)};
    struct Case {
        const std::vector<TDPointInfo>* nodes;
        double x, y;
        bool inside;
    } cases[] = {
        {&square, 5, 5, true},  {&square, 15, 5, false}, {&square, 5, -1, false},
        {&arch, 5, 5, true},    {&arch, 5, 8, false},    {&arch, 1, 1, true},
        {&ring, 5, 5, false},   {&ring, 8, 5, true},
    };
    // In the ring, going right from (5,5) crosses the hole's side and the outer side, an even
    // count, so it is outside; from (8,5) only the outer side is crossed.
    for (const auto& c : cases) {
        EXPECT_EQ(c.inside, PointInPath(c.x, c.y, c.nodes->data(), static_cast<int>(c.nodes->size()), 5))
            << c.x << ", " << c.y;
    }
    // A path cut short is tested with what was flattened.
    const std::vector<TDPointInfo> cut = {M(0, 0), L(10, 0), L(10, 10), L(0, 10), C(1, 1)};
    EXPECT_TRUE(PointInPath(7, 3, cut.data(), static_cast<int>(cut.size()), 5));
    EXPECT_FALSE(PointInPath(5, 5, nullptr, 0, 5));
}

}  // namespace
