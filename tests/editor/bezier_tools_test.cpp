// The four-point Bezier and the poly-Bezier: clicks on the paint box and
// Enter, then the path's nodes and flags, the prompt and the hints.

#include "drawtools_fixture.h"

#include "editor/tools.h"

#include "figures/dpath.h"

#include <vector>

namespace {

using namespace childtest;

// Checks the paths the two Bezier tools build from clicks. Each test enters a tool mode, clicks
// world points and, for an open poly-Bezier, presses Enter; the finished path is then compared
// node by node with a list of these expected nodes. In the lists the first node has kind 0 and the
// following ones kind 2, in threes: two direction points and the end of the segment. Only the last
// node of a curve closed by a click on its start carries the closing flag.
struct Node {
    double x, y;
    int kind;
    bool closes = false;
};

class BezierToolsTest : public DrawToolsTest {
protected:
    TDPath* Path(int index) const { return FigureAt<TDPath>(index); }
    // The count is asserted before the loop, so no index runs past the path's nodes. Any nonzero
    // closeFlag counts as closing.
    void ExpectNodes(const TDPath* path, const std::vector<Node>& nodes)
    {
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(path->NodeCount(), int(nodes.size()));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const TDPointInfo& n = path->nodes[i];
            EXPECT_NEAR(n.x, nodes[i].x, 1e-9) << "node " << i;
            EXPECT_NEAR(n.y, nodes[i].y, 1e-9) << "node " << i;
            EXPECT_EQ(int(n.kind), nodes[i].kind) << "node " << i;
            EXPECT_EQ(n.closeFlag != 0, nodes[i].closes) << "node " << i;
        }
    }
    void PressEnter() { QTest::keyClick(form->PaintBox(), Qt::Key_Return); }
    void Clicks(std::initializer_list<XY> points)
    {
        for (const XY& p : points)
            Click(p.x, p.y);
    }
};

TEST_F(BezierToolsTest, DirectionsOnTheEndsMakeAStraightSegment)
{
    Enter(tmBezierStart);
    Click(0, 0);
    EXPECT_EQ(Prompt(), Sjis(u8"端点Ｂを指定してください。<L>任意点 <R>検索点"));
    Click(20, 10);
    EXPECT_EQ(Prompt(), Sjis(u8"方向点Ａを指定してください。<L>任意点 <R>検索点"));
    Click(0, 0);
    EXPECT_EQ(Prompt(), Sjis(u8"方向点Ｂを指定してください。<L>任意点 <R>検索点"));
    Click(20, 10);
    // The clicks come as end A, end B, direction A, direction B, but the path stores A, its
    // direction, B's direction, then B.
    ExpectNodes(Path(0), {{0, 0, 0}, {0, 0, 2}, {20, 10, 2}, {20, 10, 2}});
    EXPECT_EQ(Path(0)->closed, 0);
    EXPECT_EQ(Path(0)->outlined, 1);
    EXPECT_EQ(Path(0)->filled, 0);
    EXPECT_EQ(ToolMode, tmBezierStart);
    EXPECT_EQ(Prompt(), Sjis(u8"端点Ａを指定してください。<L>任意点 <R>検索点"));
    // The finished curve leaves the base point midway between its ends: (0, 0) and (20, 10) give
    // (10, 5).
    EXPECT_NEAR(BasePoint().x, 10, 1e-9);
    EXPECT_NEAR(BasePoint().y, 5, 1e-9);
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 0);
}

TEST_F(BezierToolsTest, ARightClickNearBothEndsTakesEndA)
{
    Enter(tmBezierStart);
    Click(0, 0);
    Click(0.5, 0);  // two pixels from A
    // One pixel from either end, so distance cannot decide; the end entered first is taken, and
    // direction A falls on A itself.
    Click(0.25, 0, Qt::RightButton);
    Click(10, 10);
    ExpectNodes(Path(0), {{0, 0, 0}, {0, 0, 2}, {10, 10, 2}, {0.5, 0, 2}});
}

TEST_F(BezierToolsTest, APolyBezierRunsThroughTheMiddlesOfItsInnerEdges)
{
    struct Case {
        const char* what;
        std::vector<XY> points;
        // The direction points are middles too. With four points the inner edge from (10, 0) to
        // (10, 10) gives the joint (10, 5); halfway from the corners to it lie (10, 2.5) and (10,
        // 7.5), and the outer edges give (5, 0) and (5, 10). Two points have one edge, whose
        // middle serves as both directions.
        std::vector<Node> nodes;
    } cases[] = {
        {"two points", {{0, 0}, {10, 0}}, {{0, 0, 0}, {5, 0, 2}, {5, 0, 2}, {10, 0, 2}}},
        {"three points", {{0, 0}, {10, 0}, {10, 10}}, {{0, 0, 0}, {5, 0, 2}, {10, 5, 2}, {10, 10, 2}}},
        {"four points",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0, 0}, {5, 0, 2}, {10, 2.5, 2}, {10, 5, 2}, {10, 7.5, 2}, {5, 10, 2}, {0, 10, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so that Path(0) is the curve just drawn.
        MakeWindow(1.0);
        Enter(tmPolyBezierFirst);
        EXPECT_EQ(Prompt(), Sjis(kPromptStart));
        for (const XY& p : c.points)
            Click(p.x, p.y);
        EXPECT_EQ(Prompt(), Sjis(kPromptNextOrEnd));
        PressEnter();
        ExpectNodes(Path(0), c.nodes);
        EXPECT_EQ(Path(0)->closed, 0);
        EXPECT_EQ(ToolMode, tmPolyBezierFirst);
        EXPECT_EQ(Prompt(), Sjis(u8"始点指定してください。<L>任意点 <R>検索点"));
        EXPECT_FALSE(form->InputInProgress);
    }
}

TEST_F(BezierToolsTest, TheStartClickedAgainClosesTheCurve)
{
    Enter(tmPolyBezierFirst);
    Click(0, 0);
    EXPECT_EQ(Prompt(), Sjis(kPromptNext));
    // The last click hits the start and finishes the curve without Enter. The start counts again
    // as fifth point, so there are two inner edges, with joints at (10, 5) and (5, 10), and three
    // segments.
    Clicks({{10, 0}, {10, 10}, {0, 10}, {0, 0}});
    ExpectNodes(Path(0), {{0, 0, 0},
                          {5, 0, 2},
                          {10, 2.5, 2},
                          {10, 5, 2},
                          {10, 7.5, 2},
                          {7.5, 10, 2},
                          {5, 10, 2},
                          {2.5, 10, 2},
                          {0, 5, 2},
                          {0, 0, 2, true}});
    EXPECT_EQ(Path(0)->closed, 1);
    EXPECT_EQ(ToolMode, tmPolyBezierFirst);
}

TEST_F(BezierToolsTest, ARightClickTakesTheEarlierOfTwoEnteredPoints)
{
    Enter(tmPolyBezierFirst);
    Clicks({{0, 0}, {10, 0}, {11, 0}, {20, 10}});
    // Within six pixels of both (10, 0) and (11, 0).
    Click(10.5, 0, Qt::RightButton);
    PressEnter();
    ASSERT_NE(Path(0), nullptr);
    // The last inner middle lies between (20, 10) and (10, 0).
    const TDPointInfo& last = Path(0)->nodes[std::size_t(Path(0)->NodeCount() - 2)];
    // The node before the last is the middle of the last edge; had the click taken (11, 0), x
    // would be 15.5.
    EXPECT_NEAR(last.x, 15, 1e-9);
    EXPECT_NEAR(last.y, 5, 1e-9);
}

TEST_F(BezierToolsTest, TheStartAgainAsTheOnlyPointBuildsNothing)
{
    Enter(tmPolyBezierFirst);
    Click(3, 3);
    // Ends the input with a single point in the list, which is refused with a hint and leaves no
    // undo step.
    Click(3, 3);
    EXPECT_EQ(Layer().GetCount(), 0);
    EXPECT_EQ(Hint(), Sjis(u8"要素点は２つ以上かつ５０以下の範囲で指定できます。"));
    EXPECT_EQ(ToolMode, tmPolyBezierFirst);
    EXPECT_EQ(form->UndoCount(), 0);
    // Enter with one point does nothing.
    Click(3, 3);
    PressEnter();
    EXPECT_EQ(Layer().GetCount(), 0);
    EXPECT_EQ(ToolMode, tmPolyBezierNext);
}

TEST_F(BezierToolsTest, TheFullListBuildsOnceAndEndsTheInput)
{
    Enter(tmPolyBezierFirst);
    // The points zigzag upwards from (0, 0) to (1, 24.5), so none falls on the start and closes
    // the curve early.
    for (int i = 0; i < 50; ++i)
        Click(i % 2 == 0 ? 0 : 1, i * 0.5);
    EXPECT_EQ(form->InputBufferCount, 50);
    EXPECT_EQ(Layer().GetCount(), 0);
    // The click that finds the list full only sets off the building; (40, 40) itself does not
    // become part of the curve.
    Click(40, 40);
    ASSERT_EQ(Layer().GetCount(), 1);
    // The first 49 points and back to the start, left open.
    EXPECT_EQ(Path(0)->NodeCount(), 2 + 3 * (50 - 3) + 2);
    // Ending on the start's coordinates is not enough to close the path; that takes a click on the
    // start.
    EXPECT_EQ(Path(0)->closed, 0);
    EXPECT_EQ(Path(0)->nodes.back().x, 0);
    EXPECT_EQ(Path(0)->nodes.back().y, 0);
    EXPECT_EQ(ToolMode, tmPolyBezierFirst);
    EXPECT_EQ(form->InputBufferCount, 0);
    EXPECT_FALSE(form->InputInProgress);
    // Two clicks later nothing is built again: a new curve begins.
    Click(30, 30);
    Click(35, 30);
    EXPECT_EQ(Layer().GetCount(), 1);
    // The list was emptied by the build, so it holds just these two points.
    EXPECT_EQ(form->InputBufferCount, 2);
}

}  // namespace
