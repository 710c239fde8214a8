/*
 * Checks how node paths are drawn as outlines, traced into a surface's path and marked for editing
 * on an overlay. Nodes are a flat array in which a move starts a subpath, a line takes one node
 * and a curve takes three, starting from the node before it. Most drawing tests build the expected
 * picture with simpler canvas calls and compare pixels; trace tests compare the recorded points.
 * The outline and the trace treat the end of an unclosed last subpath differently: the outline
 * leaves it open, while the trace adds a line back to its start.
 */
#include "render/canvas2d.h"

#include "platform/encoding.h"
#include "platform/scriptedprompter.h"
#include "platform/surface.h"
#include "tests/common/pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using surface_test::CountPixels;
using surface_test::SamePixels;

// Colour values hold red in the low byte, so this is pure red and the fill below is pure green.
// Both differ from the white background, so marks can be counted by colour.
constexpr ColorValue kInk = 0x0000FF;
constexpr ColorValue kFill = 0x00FF00;
constexpr int kW = 40;
constexpr int kH = 30;

// A canvas at 1 pixel per mm, world (x, y) at pixel (x, kH - y), drawing in
// kInk on a white picture; its overlay is a white surface with a kInk pen and
// a kFill brush.
struct Canvas {
    TDCanvas2d canvas{kW, kH, nullptr};
    // The canvas stores the address of this member, so a copied or moved Canvas would still draw
    // on the overlay of the first one.
    DrawingSurface overlay{kW, kH};

    Canvas()
    {
        canvas.SetViewport(0, 0, kW, kH);
        // Window and viewport have the same size, which gives the scale of one pixel per mm. A
        // test that needs another scale changes the window only.
        canvas.SetWindow(0, 0, kW, kH);
        canvas.Bitmap->FillRect(0, 0, kW, kH, clWhite);
        canvas.SetPenRGB(kInk);
        canvas.SetPenStyle(1);
        canvas.OverlayCanvas = &overlay;
        canvas.SetOverlayPenRGB(kInk);
        canvas.SetOverlayBrushRGB(kFill);
    }
    const DrawingSurface& Picture() const { return *canvas.Bitmap; }
    // Requires all 40 * 30 = 1200 pixels to be white, so a single stray pixel is noticed.
    bool Blank() const { return CountPixels(*canvas.Bitmap, clWhite) == kW * kH; }
};

// A node at pixel (px, py).
TDPointInfo Node(std::uint8_t kind, int px, int py, std::uint8_t close = 0, std::uint8_t selected = 0)
{
    TDPointInfo n;
    n.x = px;
    // World y runs upwards and pixel y downwards, hence the flip: pixel row 4 is world y = 26.
    n.y = kH - py;
    n.kind = kind;
    n.closeFlag = close;
    n.nodeSelected = selected;
    return n;
}

double Cubic(double t, double a, double b, double c, double d)
{
    // The standard cubic Bezier weights. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, which add up
    // to 1.
    const double u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// ---- outline ----

TEST(PathOutline, NoStepsDrawNothing)
{
    Canvas c;
    const TDPointInfo nodes[3] = {Node(0, 4, 4), Node(1, 4, 20), Node(1, 4, 25)};
    // Zero steps refuses the whole outline, even one made only of lines that need no steps.
    EXPECT_FALSE(c.canvas.DrawPathOutline(nodes, 3, 0));
    EXPECT_TRUE(c.Blank());
}

TEST(PathOutline, AMoveClosesTheSubpathBeforeItAndTheLastStaysOpenUnlessItsMoveCloses)
{
    // The flag sits on the move that opens the last subpath. The first subpath is closed in both
    // rounds, because a further move follows it.
    for (std::uint8_t lastMoveCloses : {0, 1}) {
        Canvas c;
        const TDPointInfo nodes[6] = {Node(0, 4, 4),  Node(1, 14, 4),  Node(1, 14, 14),
                                      Node(0, 20, 4, lastMoveCloses), Node(1, 28, 4), Node(1, 28, 14)};
        EXPECT_TRUE(c.canvas.DrawPathOutline(nodes, 6, 10));

        Canvas expected;
        TDCanvas2d& e = expected.canvas;
        e.MoveTo(nodes[0].x, nodes[0].y);
        e.LineTo(nodes[1].x, nodes[1].y);
        e.LineTo(nodes[2].x, nodes[2].y);
        e.LineTo(nodes[0].x, nodes[0].y);
        e.MoveTo(nodes[3].x, nodes[3].y);
        e.LineTo(nodes[4].x, nodes[4].y);
        e.LineTo(nodes[5].x, nodes[5].y);
        if (lastMoveCloses)
            e.LineTo(nodes[3].x, nodes[3].y);
        EXPECT_TRUE(SamePixels(c.Picture(), expected.Picture())) << int(lastMoveCloses);
        // The closing side runs from (28, 14) to (20, 4), so its midpoint (24, 9) is inked only
        // when the side was drawn.
        EXPECT_EQ(c.Picture().Pixel(24, 9) == kInk, lastMoveCloses == 1);  // on the closing side
    }
}

TEST(PathOutline, CloseFlagsOfLinesAndCurvesCloseBackToTheMove)
{
    Canvas c;
    // A closing flag sits on the last node of each subpath. The moves that follow must not close
    // the same subpath a second time.
    const TDPointInfo nodes[9] = {Node(0, 4, 4),  Node(1, 14, 4, 1),                                   // one line
                                  Node(0, 20, 4), Node(2, 24, 0), Node(2, 34, 0), Node(2, 36, 10, 1),  // a curve
                                  Node(0, 4, 20), Node(1, 14, 20), Node(1, 14, 26, 1)};                // two lines
    EXPECT_TRUE(c.canvas.DrawPathOutline(nodes, 9, 8));

    Canvas expected;
    TDCanvas2d& e = expected.canvas;
    e.MoveTo(nodes[0].x, nodes[0].y);
    e.LineTo(nodes[1].x, nodes[1].y);
    e.LineTo(nodes[0].x, nodes[0].y);
    e.MoveTo(nodes[2].x, nodes[2].y);
    e.DrawBezierSegment(nodes[2], nodes[3], nodes[4], nodes[5], 8);
    e.LineTo(nodes[2].x, nodes[2].y);
    e.MoveTo(nodes[6].x, nodes[6].y);
    e.LineTo(nodes[7].x, nodes[7].y);
    e.LineTo(nodes[8].x, nodes[8].y);
    e.LineTo(nodes[6].x, nodes[6].y);
    EXPECT_TRUE(SamePixels(c.Picture(), expected.Picture()));
    // This is the midpoint between the curve's end (36, 10) and its move (20, 4).
    EXPECT_EQ(c.Picture().Pixel(28, 7), kInk);  // the closing line of the curve
}

TEST(PathOutline, ACurveWithoutItsTwoFollowersStopsTheOutline)
{
    Canvas c;
    // The curve has two of its three nodes, so the outline stops there and reports false.
    const TDPointInfo nodes[4] = {Node(0, 4, 4), Node(1, 20, 4), Node(2, 20, 20), Node(2, 4, 20)};
    EXPECT_FALSE(c.canvas.DrawPathOutline(nodes, 4, 10));
    // What was drawn before the curve stays.
    EXPECT_EQ(c.Picture().Pixel(10, 4), kInk);
    // The line covers x = 4 to 19, as the end pixel at 20 is left out: 16 pixels. No closing line
    // is added after the failure.
    EXPECT_EQ(CountPixels(c.Picture(), kInk), 16);
}

TEST(PathOutline, ACurveWithNoNodeBeforeItIsRefused)
{
    Canvas c;
    // A curve needs a start point from the node before it, so one at index 0 fails even with its
    // two followers present.
    const TDPointInfo nodes[4] = {Node(2, 4, 4), Node(2, 20, 4), Node(2, 20, 20), Node(1, 4, 20)};
    EXPECT_FALSE(c.canvas.DrawPathOutline(nodes, 4, 10));
    EXPECT_TRUE(c.Blank());
}

TEST(PathOutline, NoNodesDrawNothing)
{
    Canvas c;
    // True means that nothing went wrong, not that something was drawn. A null array, a single
    // node and a negative count are all accepted as empty.
    EXPECT_TRUE(c.canvas.DrawPathOutline(nullptr, 5, 10));
    const TDPointInfo one[1] = {Node(0, 4, 4, 1)};
    EXPECT_TRUE(c.canvas.DrawPathOutline(one, 1, 10));
    EXPECT_TRUE(c.canvas.DrawPathOutline(one, -3, 10));
    EXPECT_TRUE(c.Blank());
}

TEST(PathOutline, BezierStepsAreChordsAtEqualParameterSteps)
{
    const TDPointInfo p[4] = {Node(0, 2, 28), Node(2, 2, 2), Node(2, 38, 2), Node(2, 38, 28)};
    Canvas c;
    c.canvas.DrawBezierSegment(p[0], p[1], p[2], p[3], 4);

    Canvas expected;
    TDCanvas2d& e = expected.canvas;
    e.MoveTo(p[0].x, p[0].y);
    // Four steps give three inner points and the end point. The curve is drawn as straight chords
    // between them, evenly spaced in t and not in length.
    for (double t : {0.25, 0.5, 0.75})
        e.LineTo(Cubic(t, p[0].x, p[1].x, p[2].x, p[3].x), Cubic(t, p[0].y, p[1].y, p[2].y, p[3].y));
    e.LineTo(p[3].x, p[3].y);
    EXPECT_TRUE(SamePixels(c.Picture(), expected.Picture()));
    // The current point ends on the last anchor, so a following LineTo continues from there.
    EXPECT_EQ(c.canvas.CurrentPoint.x, p[3].x);
    EXPECT_EQ(c.canvas.CurrentPoint.y, p[3].y);
}

TEST(PathOutline, LessThanOneStepIsTheChord)
{
    const TDPointInfo p[4] = {Node(0, 2, 28), Node(2, 2, 2), Node(2, 38, 2), Node(2, 38, 28)};
    Canvas chord;
    chord.canvas.DrawLine(p[0].x, p[0].y, p[3].x, p[3].y);
    // Positive fractions below 1, negative counts and NaN all give the straight chord. Exactly 0
    // is the exception, tested further down: it draws nothing.
    const double steps[] = {0.5, -3, -1e300, std::numeric_limits<double>::quiet_NaN()};
    for (double n : steps) {
        Canvas c;
        c.canvas.DrawBezierSegment(p[0], p[1], p[2], p[3], n);
        EXPECT_TRUE(SamePixels(c.Picture(), chord.Picture())) << n;
    }
    Canvas none;
    none.canvas.DrawBezierSegment(p[0], p[1], p[2], p[3], 0);
    EXPECT_TRUE(none.Blank());
}

TEST(PathOutline, StepCountsBeyondAnyPaperAreLimited)
{
    const TDPointInfo p[4] = {Node(0, 2, 28), Node(2, 2, 2), Node(2, 38, 2), Node(2, 38, 28)};
    Canvas limit;
    limit.canvas.DrawBezierSegment(p[0], p[1], p[2], p[3], 10000);
    // Counts above 10000 draw the same picture as 10000. The limit keeps a huge or infinite count
    // from looping without end.
    for (double n : {1e12, std::numeric_limits<double>::infinity()}) {
        Canvas c;
        c.canvas.DrawBezierSegment(p[0], p[1], p[2], p[3], n);
        EXPECT_TRUE(SamePixels(c.Picture(), limit.Picture())) << n;
    }
}

// ---- trace ----

struct Traced {
    std::vector<SurfacePathPoint> points;
    bool result = false;
};

Traced Replay(const std::vector<QPoint>& points, const std::vector<std::uint8_t>& types)
{
    DrawingSurface s(kW, kH);
    s.BeginPath();
    Traced t;
    // The count comes from the types, so the caller must pass at least as many points. The replay
    // only adds to a path that is already open, hence BeginPath before it and EndPath before the
    // points are read.
    t.result = ReplayPathPoints(&s, points.data(), types.data(), int(types.size()));
    s.EndPath();
    t.points = s.PathPoints();
    return t;
}

SurfacePathPoint Pp(QPoint p, PathPointKind kind)
{
    // The close flag is false throughout, because the replay closes a subpath with an explicit
    // line back to its start instead of a flag.
    return SurfacePathPoint{QPointF(p), kind, false};
}

TEST(PathTrace, ReplaysMovesLinesCurvesAndClosesWithLinesBackToTheStart)
{
    const QPoint a(2, 2), b(20, 2), c(20, 20), d(2, 20), e(30, 5), f(35, 25);
    const auto M = PathPointKind::Move, L = PathPointKind::Line, Z = PathPointKind::Bezier;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> types;
        std::vector<SurfacePathPoint> expected;
    };
    const std::vector<QPoint> pts = {a, b, c, d, e, f};
    // Types are 6 for a move, 2 for a line and 4 for a curve point, plus 1 to close. For 6, 5, 4,
    // 4, 2 the flag on the first curve point closes after the third, and the line that follows
    // gets no second line back. Skipped types use up their point: 6, 1, 7, 0, 2 goes from a
    // straight to e.
    const std::vector<Case> cases = {
        {"line closes",
         {6, 2, 3, 6, 2},
         {Pp(a, M), Pp(b, L), Pp(c, L), Pp(a, L), Pp(d, M), Pp(e, L), Pp(d, L)}},
        {"last subpath closed without a flag", {6, 2, 2}, {Pp(a, M), Pp(b, L), Pp(c, L), Pp(a, L)}},
        {"a move closes the subpath before it",
         {6, 2, 2, 6, 2},
         {Pp(a, M), Pp(b, L), Pp(c, L), Pp(a, L), Pp(d, M), Pp(e, L), Pp(d, L)}},
        {"curve", {6, 4, 4, 4}, {Pp(a, M), Pp(b, Z), Pp(c, Z), Pp(d, Z), Pp(a, L)}},
        {"closing curve", {6, 5, 4, 4, 2}, {Pp(a, M), Pp(b, Z), Pp(c, Z), Pp(d, Z), Pp(a, L), Pp(e, L)}},
        {"unknown types are skipped", {6, 1, 7, 0, 2}, {Pp(a, M), Pp(e, L), Pp(a, L)}},
        {"a lone move", {6}, {}},
    };
    for (const Case& c : cases) {
        // Cuts the shared points to the number of types, so that each type has one point.
        const std::vector<QPoint> points(pts.begin(), pts.begin() + std::ptrdiff_t(c.types.size()));
        const Traced t = Replay(points, c.types);
        EXPECT_TRUE(t.result) << c.name;
        EXPECT_EQ(t.points, c.expected) << c.name;
    }
}

TEST(PathTrace, ABezierPointWithoutTwoFollowersFailsAndKeepsWhatWasTraced)
{
    const QPoint a(2, 2), b(20, 2), c(20, 20), d(2, 20);
    // The two curve points lack a third. The move and the line stay, without the closing line a
    // complete trace would add.
    const Traced t = Replay({a, b, c, d}, {6, 2, 4, 4});
    EXPECT_FALSE(t.result);
    EXPECT_EQ(t.points, (std::vector<SurfacePathPoint>{Pp(a, PathPointKind::Move), Pp(b, PathPointKind::Line)}));
    EXPECT_FALSE(Replay({a, b}, {6, 5}).result);
}

TEST(PathTrace, NothingToReplay)
{
    DrawingSurface s(kW, kH);
    const QPoint p(1, 1);
    const std::uint8_t type = 6;
    // A count of zero succeeds even with null arrays. With one point to replay, a null surface or
    // a null point array fails.
    EXPECT_TRUE(ReplayPathPoints(&s, nullptr, nullptr, 0));
    EXPECT_FALSE(ReplayPathPoints(nullptr, &p, &type, 1));
    EXPECT_FALSE(ReplayPathPoints(&s, nullptr, &type, 1));
}

TEST(PathTrace, NodesAreMappedByTheCanvasIntoTheGivenSurface)
{
    Canvas c;
    c.canvas.SetWindow(0, 0, 20, 15);  // 2 pixels per mm
    // The last node has a kind that is no move, line or curve and must leave no point behind. The
    // one before it closes the curve, which gives the final line back to the move.
    const TDPointInfo nodes[6] = {Node(0, 1, 29), Node(1, 11, 29), Node(2, 11, 24), Node(2, 1, 24),
                                  Node(2, 1, 20, 1), Node(9, 5, 5)};
    DrawingSurface target(kW, kH);
    target.BeginPath();
    ScriptedPrompter prompter;
    // Routes messages to the scripted prompter while the test runs, so the empty history further
    // down proves that no error was shown.
    ScopedPrompter installed(prompter);
    c.canvas.AddPathToGdiPath(&target, nodes, 6);
    target.EndPath();
    EXPECT_TRUE(prompter.History().empty());
    const auto M = PathPointKind::Move, L = PathPointKind::Line, Z = PathPointKind::Bezier;
    // World (1, 1) is pixel (2, 28) at 2 pixels per mm.
    auto px = [&](const TDPointInfo& n) { return QPoint(int(n.x * 2), int(30 - n.y * 2)); };
    EXPECT_EQ(target.PathPoints(), (std::vector<SurfacePathPoint>{Pp(px(nodes[0]), M), Pp(px(nodes[1]), L),
                                                                  Pp(px(nodes[2]), Z), Pp(px(nodes[3]), Z),
                                                                  Pp(px(nodes[4]), Z), Pp(px(nodes[0]), L)}));
    EXPECT_TRUE(c.Blank());  // the canvas's own picture is not touched
}

TEST(PathTrace, ACurveWithoutItsFollowersShowsTheBezierPointError)
{
    Canvas c;
    const TDPointInfo nodes[4] = {Node(0, 2, 2), Node(1, 20, 2), Node(2, 20, 20), Node(2, 2, 20)};
    DrawingSurface target(kW, kH);
    target.BeginPath();
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    c.canvas.AddPathToGdiPath(&target, nodes, 4);
    target.EndPath();
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"ベジェポイントエラー")});
    EXPECT_EQ(prompter.History().at(0).buttons, MessageButtons::Ok);
    // The move and the line before the incomplete curve stay in the target's path.
    EXPECT_EQ(target.PathPointCount(), 2);

    // Nothing to trace is no error.
    prompter = ScriptedPrompter();
    c.canvas.AddPathToGdiPath(&target, nodes, 0);
    c.canvas.AddPathToGdiPath(nullptr, nodes, 4);
    c.canvas.AddPathToGdiPath(&target, nullptr, 4);
    EXPECT_TRUE(prompter.History().empty());
}

// ---- node marks ----

class NodeMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.canvas.SetPenStyle(2);  // the joining lines take the line type's pattern
        c.canvas.SetPenWidth(1);
        // The marks use the pen and brush of the surface they are drawn on. Without the same tools
        // on both surfaces the pictures would differ even for identical marks.
        expected.SetPen(c.overlay.Pen());
        expected.SetBrush(c.overlay.Brush());
    }
    // The marks drawn by explicit overlay calls, on the expected surface.
    void Expect(const std::function<void(TDCanvas2d&)>& draw)
    {
        // Sending the overlay to the second surface for a moment lets the same canvas, with the
        // same pen style and mapping, draw the expected marks. It must be set back, or later marks
        // would land on the expected surface.
        c.canvas.OverlayCanvas = &expected;
        draw(c.canvas);
        c.canvas.OverlayCanvas = &c.overlay;
    }
    bool Same() const { return SamePixels(c.overlay, expected); }

    Canvas c;
    DrawingSurface expected{kW, kH};
};

// A move, one curve, a line: M0 C1 C2 C3 L4.
std::vector<TDPointInfo> CurvePath(int selectedIndex)
{
    std::vector<TDPointInfo> n = {Node(0, 4, 26), Node(2, 4, 4), Node(2, 30, 4), Node(2, 30, 26), Node(1, 38, 26)};
    // A negative index selects no node. Otherwise 0 is the move, 1 and 2 are the control points, 3
    // is the curve's end and 4 the end of the line.
    if (selectedIndex >= 0)
        n[std::size_t(selectedIndex)].nodeSelected = 1;
    return n;
}

TEST_F(NodeMarks, ASelectedEndAnchorGetsAHandleAndItsControlPointACircleAndALine)
{
    const auto n = CurvePath(3);
    c.canvas.DrawPathNodeMarks(n.data(), int(n.size()));
    // Marks overlap, so the order counts: the line goes first, then the circle and the handle over
    // its ends.
    Expect([&](TDCanvas2d& e) {
        e.DrawOverlayLine(5, n[3].x, n[3].y, n[2].x, n[2].y);
        e.DrawOverlayCircleMark(4, n[2].x, n[2].y);
        e.DrawHandle(4, n[3].x, n[3].y);
    });
    EXPECT_TRUE(Same());
    // Guards against a false match between two blank surfaces.
    EXPECT_GT(CountPixels(c.overlay, kFill), 0);
}

TEST_F(NodeMarks, ASelectedFirstControlPointMarksItselfAndTheStartAnchor)
{
    const auto n = CurvePath(1);
    c.canvas.DrawPathNodeMarks(n.data(), int(n.size()));
    Expect([&](TDCanvas2d& e) {
        e.DrawOverlayLine(5, n[1].x, n[1].y, n[0].x, n[0].y);
        e.DrawOverlayCircleMark(4, n[1].x, n[1].y);
        // The start anchor gets a handle although it is not selected itself, because the joining
        // line leads to it.
        e.DrawHandle(4, n[0].x, n[0].y);
    });
    EXPECT_TRUE(Same());
}

TEST_F(NodeMarks, MovesAndLinesGetHandlesAndASecondControlPointNothing)
{
    for (int selected : {0, 4}) {
        // Marks add up on both surfaces, so each round has to start from white.
        c.overlay.FillRect(0, 0, kW, kH, clWhite);
        expected.FillRect(0, 0, kW, kH, clWhite);
        const auto n = CurvePath(selected);
        c.canvas.DrawPathNodeMarks(n.data(), int(n.size()));
        Expect([&](TDCanvas2d& e) { e.DrawHandle(4, n[std::size_t(selected)].x, n[std::size_t(selected)].y); });
        EXPECT_TRUE(Same()) << selected;
    }
    c.overlay.FillRect(0, 0, kW, kH, clWhite);
    // Selecting the second control point alone marks nothing, just as when no node is selected at
    // all.
    for (int selected : {-1, 2}) {
        const auto n = CurvePath(selected);
        c.canvas.DrawPathNodeMarks(n.data(), int(n.size()));
        EXPECT_EQ(CountPixels(c.overlay, clWhite), kW * kH) << selected;
    }
}

TEST_F(NodeMarks, AnUnselectedEndAnchorGetsNothingWhateverItsNeighbours)
{
    auto n = CurvePath(-1);
    // The control point before the end anchor and the line node after it are selected. Only the
    // line node is marked, with its own handle.
    n[2].nodeSelected = 1;
    n[4].nodeSelected = 1;
    c.canvas.DrawPathNodeMarks(n.data(), int(n.size()));
    Expect([&](TDCanvas2d& e) { e.DrawHandle(4, n[4].x, n[4].y); });
    EXPECT_TRUE(Same());
}

TEST_F(NodeMarks, LevelZeroLeavesOnlyTheHandles)
{
    c.canvas.NodeMarkLevel = 0;
    auto n = CurvePath(3);
    // Both a first control point and a closing end anchor are selected, which at a higher level
    // also brings lines and circles. Level 0 leaves the handle on the start anchor and the one on
    // the end.
    n[1].nodeSelected = 1;
    n[3].closeFlag = 1;
    c.canvas.DrawPathNodeMarks(n.data(), int(n.size()));
    Expect([&](TDCanvas2d& e) {
        e.DrawHandle(4, n[0].x, n[0].y);
        e.DrawHandle(4, n[3].x, n[3].y);
    });
    EXPECT_TRUE(Same());
}

TEST_F(NodeMarks, ASelectedClosingCurveNodeGetsACircleOfItsOwn)
{
    auto n = CurvePath(3);
    n[3].closeFlag = 1;
    // A count of 4 leaves out the line node, so the closing curve node is the last one.
    c.canvas.DrawPathNodeMarks(n.data(), 4);
    Expect([&](TDCanvas2d& e) {
        e.DrawOverlayLine(5, n[3].x, n[3].y, n[2].x, n[2].y);
        e.DrawOverlayCircleMark(4, n[2].x, n[2].y);
        e.DrawHandle(4, n[3].x, n[3].y);
        // The extra circle has the same centre as the handle and is drawn after it, so it lies on
        // top.
        e.DrawOverlayCircleMark(4, n[3].x, n[3].y);
    });
    EXPECT_TRUE(Same());
}

// Where a curve starts: the anchor before it in a run of curves, the line
// before it, and the node that closed the subpath before it.
TEST_F(NodeMarks, EveryCurveStartsFromTheNodeBeforeIt)
{
    struct Case {
        const char* name;
        std::vector<TDPointInfo> nodes;
        int selected;  // a first control point; its start anchor is the node before it
    };
    const std::vector<Case> cases = {
        {"second curve of a run",
         {Node(0, 2, 28), Node(2, 2, 14), Node(2, 10, 14), Node(2, 10, 28), Node(2, 18, 14), Node(2, 26, 14),
          Node(2, 26, 28)},
         4},
        {"curve after a line",
         {Node(0, 2, 28), Node(2, 2, 14), Node(2, 10, 14), Node(2, 10, 28), Node(1, 16, 28), Node(2, 18, 14),
          Node(2, 26, 14), Node(2, 26, 28)},
         5},
        {"curve after a closed curve",
         {Node(0, 2, 28), Node(2, 2, 14), Node(2, 10, 14), Node(2, 10, 28, 1), Node(2, 18, 14), Node(2, 26, 14),
          Node(2, 26, 28)},
         4},
    };
    for (const Case& k : cases) {
        c.overlay.FillRect(0, 0, kW, kH, clWhite);
        expected.FillRect(0, 0, kW, kH, clWhite);
        std::vector<TDPointInfo> n = k.nodes;
        const std::size_t s = std::size_t(k.selected);
        n[s].nodeSelected = 1;
        c.canvas.DrawPathNodeMarks(n.data(), int(n.size()));
        Expect([&](TDCanvas2d& e) {
            // The joining line goes to index s - 1 in all cases: 3 for the second curve of a run,
            // 4 after a line, and 3 after a closed curve. The start is that closing node and not
            // the subpath's move.
            e.DrawOverlayLine(5, n[s].x, n[s].y, n[s - 1].x, n[s - 1].y);
            e.DrawOverlayCircleMark(4, n[s].x, n[s].y);
            e.DrawHandle(4, n[s - 1].x, n[s - 1].y);
        });
        EXPECT_TRUE(Same()) << k.name;
    }
}

TEST_F(NodeMarks, ACurvePointWithNothingBeforeItIsMarkedAsAnAnchor)
{
    // A first control point would normally get a circle and a line to the anchor before it. At
    // index 0 there is no such anchor, so it gets a plain handle.
    std::vector<TDPointInfo> n = {Node(2, 4, 26, 0, 1), Node(2, 4, 4), Node(2, 30, 4), Node(2, 30, 26)};
    c.canvas.DrawPathNodeMarks(n.data(), 4);
    Expect([&](TDCanvas2d& e) { e.DrawHandle(4, n[0].x, n[0].y); });
    EXPECT_TRUE(Same());
}

TEST_F(NodeMarks, FewerThanTwoNodesOrNoOverlayDrawNothing)
{
    // The move is selected and would get a handle, so a white overlay shows that each of the three
    // calls stopped early.
    auto n = CurvePath(0);
    c.canvas.DrawPathNodeMarks(n.data(), 1);
    c.canvas.DrawPathNodeMarks(nullptr, 5);
    c.canvas.OverlayCanvas = nullptr;
    c.canvas.DrawPathNodeMarks(n.data(), 5);
    EXPECT_EQ(CountPixels(c.overlay, clWhite), kW * kH);
}

}  // namespace
