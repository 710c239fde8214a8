/*
 * Checks the path figure made of move, line and curve nodes, from the links between anchors and
 * control points to its record, its drawing and its making from a text outline. The tests build
 * small paths from node lists with round coordinates, run an operation and compare nodes or pixels
 * with values worked out by hand. Node editing has a fixed order: HitVertex arms the handle state,
 * and MoveNode or PreviewMoveNode then works with it. Record tests send keys and node rows through
 * separate calls, as the two are read apart. Each test makes its own figures, canvases and picture
 * stores, so none depends on another having run.
 */
#include "figures/dpath.h"

#include "render/mixstream.h"
#include "render/pathcapture.h"

#include "tests/common/figure_canvases.h"
#include "tests/figures/picture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace figure_test;

// Shorthand for a node. A curve takes three 'C' entries after the node it starts from: two control
// points, then its end.
struct N {
    char kind;  // 'M', 'L', 'C'
    double x, y;
    bool close = false;
};

// Builds a path in list order. A letter other than 'L' or 'C' counts as a move, kind 0.
TDPath PathOf(const std::vector<N>& list)
{
    TDPath p;
    for (const N& n : list) {
        TDPointInfo node;
        node.x = n.x;
        node.y = n.y;
        node.kind = n.kind == 'L' ? 1 : n.kind == 'C' ? 2 : 0;
        node.closeFlag = n.close ? 1 : 0;
        // Nothing is bounded or linked explicitly after this, yet tests read width and link1
        // straight from the result, so adding nodes has to keep both up to date.
        p.AddNode(node);
    }
    return p;
}

// M C C C L, closed on the last node.
TDPath CurveAndLine()
{
    return PathOf({{'M', 0, 0}, {'C', 10, 0}, {'C', 20, 10}, {'C', 20, 20}, {'L', 0, 20, true}});
}

// Two curves joined at node 3.
TDPath TwoCurves()
{
    // Nodes 0, 3 and 6 are the anchors; the others are control points, above the axis for one
    // curve and below it for the other.
    return PathOf({{'M', 0, 0}, {'C', 5, 10}, {'C', 15, 10}, {'C', 20, 0}, {'C', 25, -10}, {'C', 35, -10}, {'C', 40, 0}});
}

// Two curves joined at node 3 = (20, 20).
TDPath Arch()
{
    return PathOf({{'M', 0, 0}, {'C', 0, 10}, {'C', 10, 20}, {'C', 20, 20}, {'C', 30, 20}, {'C', 40, 10}, {'C', 40, 0}});
}

// The tolerance is half a unit in the second decimal, enough for expected values written with two
// decimals.
void ExpectNode(const TDPath& p, int i, double x, double y)
{
    EXPECT_NEAR(p.GetNode(i).x, x, 0.005) << "node " << i;
    EXPECT_NEAR(p.GetNode(i).y, y, 0.005) << "node " << i;
}

// ------------------------------------------------------------ roles, links

TEST(DPathLinksTest, CurveThenClosingLine)
{
    TDPath p = CurveAndLine();
    EXPECT_EQ(p.LinkControlPoints(), 1);
    // 1 and 2 mark the first and second control point of a curve, 0 marks its end, and -1 a node
    // that is not part of a curve's three, here the move and the line.
    const int roles[] = {-1, 1, 2, 0, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.GetNode(i).role, roles[i]) << i;
    // An anchor with one handle keeps it in link1, whichever side it is on: node 0 has the handle
    // after it, node 3 the one before it, as a line follows. Link2 is then -1.
    EXPECT_EQ(p.GetNode(0).link1, 1);
    EXPECT_EQ(p.GetNode(3).link1, 2);
    EXPECT_EQ(p.GetNode(3).link2, -1);
}

TEST(DPathLinksTest, JoinedCurvesLinkBothHandlesOfTheJoint)
{
    TDPath p = TwoCurves();
    EXPECT_EQ(p.LinkControlPoints(), 0);
    // With curves on both sides link1 is the handle after the joint and link2 the one before it.
    // Code that reads link1 as "outgoing" is right only for joints and starts; at the last anchor
    // it is the incoming handle, 5.
    EXPECT_EQ(p.GetNode(3).link1, 4);
    EXPECT_EQ(p.GetNode(3).link2, 2);
    EXPECT_EQ(p.GetNode(6).link1, 5);
    EXPECT_EQ(p.GetNode(0).link1, 1);
    // Control points link to nothing themselves.
    EXPECT_EQ(p.GetNode(1).link1, -1);
}

// ------------------------------------------------------------- basics

TEST(DPathTest, NewPathIsEmptyAndSelectedByAnyBox)
{
    TDPath p;
    EXPECT_EQ(p.GetKind(), 0);
    EXPECT_EQ(p.width, 0.0);
    EXPECT_EQ(p.frame[2].x, 0.0);
    EXPECT_EQ(p.closed, 1);
    EXPECT_EQ(p.filled, 1);
    EXPECT_EQ(p.outlined, 0);
    // -1 means that no node is armed for editing; 0 would be a real node.
    EXPECT_EQ(p.editAnchor, -1);
    TList sel;
    // The box lies away from the path's zero bounds and still counts it as selected, while the
    // point pick below finds nothing in the same path.
    EXPECT_EQ(p.SelectInRect(&sel, 5, 5, 6, 6, false, nullptr), 1);
    EXPECT_EQ(p.HitTest(0, 0, 1, false, 0, false, nullptr), nullptr);
}

TEST(DPathTest, BoundsFrameAndCopy)
{
    TDPath p = CurveAndLine();
    EXPECT_EQ(p.left, 0.0);
    EXPECT_EQ(p.width, 20.0);
    EXPECT_EQ(p.height, 20.0);
    p.textureAngle = 90;
    // The angle was set directly, so the frame follows only after this call. About the centre (10,
    // 10) a quarter turn takes the corner (0, 0) to (20, 0).
    p.UpdateBounds(nullptr);
    EXPECT_NEAR(p.frame[0].x, 20, 1e-9);  // the box turned about its centre
    EXPECT_NEAR(p.frame[0].y, 0, 1e-9);
    // The clone belongs to the caller. It must bring the links and the texture angle along, not
    // just the coordinates.
    std::unique_ptr<TZukei> copy(p.Clone());
    auto* c = dynamic_cast<TDPath*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->NodeCount(), 5);
    EXPECT_EQ(c->GetNode(3).link1, 2);
    EXPECT_EQ(c->textureAngle, 90);
}

TEST(DPathTest, NodeAccessOutOfRange)
{
    TDPath p = CurveAndLine();
    // An index outside the list gives a node of zeros. Its links are 0, not the -1 that means no
    // link, so callers cannot tell a bad index by looking for -1.
    const TDPointInfo n = p.GetNode(-1);
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.kind, 0);
    EXPECT_EQ(n.link1, 0);
    EXPECT_EQ(n.link2, 0);
    // Deleting past the end is ignored. Deleting node 4 next leaves the height at 20, because node
    // 3 also lies at y = 20.
    p.DeleteNode(9);
    EXPECT_EQ(p.NodeCount(), 5);
    p.DeleteNode(4);
    EXPECT_EQ(p.NodeCount(), 4);
    EXPECT_EQ(p.height, 20.0);
}

TEST(DPathTest, FindNodeSkipsControlPointsUnlessAskedFor)
{
    TDPath p = TwoCurves();
    // (5, 10) is the control point at index 1, hidden unless the last argument asks for control
    // points; the anchor at index 3 is found both ways.
    EXPECT_EQ(p.FindNode(5, 10, 1, false), -1);
    EXPECT_EQ(p.FindNode(5, 10, 1, true), 1);
    EXPECT_EQ(p.FindNode(20, 0, 1, false), 3);
    EXPECT_EQ(p.FindNode(20, 0, 1, true), 3);
}

TEST(DPathTest, HitInsideTheAreaOnly)
{
    TDPath p = CurveAndLine();
    // Even open and unfilled, the path is hit anywhere inside its area, here with a reach of 0.
    p.closed = 0;
    p.filled = 0;
    EXPECT_EQ(p.HitTest(5, 10, 0, false, 0, false, nullptr), &p);
    // A hit has a side effect: it selects the nodes, control points included.
    EXPECT_EQ(p.GetNode(2).nodeSelected, 1);
    EXPECT_EQ(p.HitTest(30, 10, 5, false, 0, false, nullptr), nullptr);
}

TEST(DPathTest, FitAndMoveOrigin)
{
    TDPath p = CurveAndLine();
    // The arguments are two corners, not a corner and a size: from (10, 10) to (20, 30) gives a
    // width of 10 and a height of 20.
    p.FitToRect(10, 10, 20, 30);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 20);
    p.MoveOriginTo(0, 0);
    EXPECT_EQ(p.top, 0);
    // A straight vertical path keeps its x instead of dividing by zero.
    TDPath v = PathOf({{'M', 5, 0}, {'L', 5, 10}});
    v.FitToRect(1, 0, 2, 20);
    // With no width there is no x factor, so the node lands on the rectangle's left edge, x = 1.
    // The height still stretches from 10 to 20.
    ExpectNode(v, 1, 1, 20);
}

// -------------------------------------------------------------- transforms

TEST(DPathTransformTest, SelectedAnchorCarriesItsControlPoints)
{
    TDPath p = TwoCurves();
    TDPath before = TwoCurves();
    TList sel;
    // The box holds only the joint at (20, 0); its control points lie outside.
    p.SelectVerticesInRect(&sel, 19, -1, 21, 1, nullptr);
    ASSERT_EQ(p.GetNode(3).nodeSelected, 1);
    p.Transform(0, 0, 1, 2, 1, 1, 0, 0, nullptr);
    for (int i = 0; i < 7; ++i) {
        // Nodes 2 and 4 are the joint's own handles and go with it. Nodes 1 and 5 belong to the
        // anchors at the far ends and stay.
        const bool moves = i >= 2 && i <= 4;
        ExpectNode(p, i, before.GetNode(i).x + (moves ? 1 : 0), before.GetNode(i).y + (moves ? 2 : 0));
    }
}

TEST(DPathTransformTest, ScaleCarriesTheTexture)
{
    TDPath p = CurveAndLine();
    p.textureOffsetY = 3;
    // Transform moves only selected nodes, so without this the scale would leave the path as it
    // is.
    p.SelectAllVertices(true);
    p.Transform(0, 0, 0, 0, 1, 2, 0, 0, nullptr);
    EXPECT_EQ(p.textureWidth, 1.0);
    EXPECT_EQ(p.textureHeight, 2.0);
    // The texture scales with the path: its height goes from 1 to 2 and its offset from 3 to 6,
    // while the width keeps its factor of 1.
    EXPECT_EQ(p.textureOffsetY, 6.0);
    EXPECT_EQ(p.height, 40.0);
}

TEST(DPathTransformTest, MirrorAcrossTheYAxis)
{
    TDPath p = CurveAndLine();
    p.SelectAllVertices(true);
    // Two points on x = 0 define the axis, so mirroring changes just the sign of x.
    const TALine axis = MakeTALine(0, 0, 0, 10);
    p.Mirror(&axis, nullptr);
    ExpectNode(p, 1, -10, 0);
    ExpectNode(p, 3, -20, 20);
    EXPECT_NEAR(p.textureAngle, 0, 1e-9);
}

TEST(DPathTransformTest, TransformAllIgnoresSelection)
{
    TDPath p = CurveAndLine();
    p.TransformAll(0, 0, 5, 0, 2, 2, 0);
    // Scaling comes before the move: 20 * 2 + 5 = 45. The other order would give (20 + 5) * 2 =
    // 50. No node is selected, and all of them follow.
    ExpectNode(p, 3, 45, 40);
    EXPECT_EQ(p.textureWidth, 2.0);
}

// ------------------------------------------------------------ node editing

TEST(DPathNodeEditTest, PickArmsTheHandles)
{
    struct Case {
        double x, y;
        int mode, in, anchor, out;
        double sx, sy, ex, ey;
    };
    // The mode is 3 with both handles, 2 with only the outgoing and 1 with only the incoming one;
    // a missing index is -1. The handle line still gets two ends: a missing end is the present one
    // reflected through the anchor, so (0, 10) about (0, 0) gives (0, -10).
    const Case cases[] = {
        {20, 20, 3, 2, 3, 4, 10, 20, 30, 20},  // a joint of two curves
        {0, 0, 2, -1, 0, 1, 0, -10, 0, 10},    // the start: only its outgoing handle
        {40, 0, 1, 5, 6, -1, 40, 10, 40, -10}, // the end: only its incoming handle
    };
    for (const Case& c : cases) {
        TDPath p = Arch();
        EXPECT_EQ(p.HitVertex(c.x, c.y, 1, false, nullptr), &p) << c.x;
        EXPECT_EQ(p.handleMode, c.mode) << c.x;
        EXPECT_EQ(p.editIn, c.in) << c.x;
        EXPECT_EQ(p.editAnchor, c.anchor) << c.x;
        EXPECT_EQ(p.editOut, c.out) << c.x;
        EXPECT_NEAR(p.handles.start.x, c.sx, 1e-9) << c.x;
        EXPECT_NEAR(p.handles.start.y, c.sy, 1e-9) << c.x;
        EXPECT_NEAR(p.handles.end.x, c.ex, 1e-9) << c.x;
        EXPECT_NEAR(p.handles.end.y, c.ey, 1e-9) << c.x;
    }
}

TEST(DPathNodeEditTest, MissesAndLoneMoves)
{
    TDPath p = Arch();
    // With a reach of 0 even the exact position misses, and a miss on a fresh path arms nothing.
    EXPECT_EQ(p.HitVertex(20, 20, 0, false, nullptr), nullptr);
    EXPECT_EQ(p.editAnchor, -1);
    EXPECT_EQ(p.HitVertex(50, 50, 1, false, nullptr), nullptr);
    // A path of a single move has no segment, and its node cannot be picked.
    TDPath lone = PathOf({{'M', 0, 0}});
    EXPECT_EQ(lone.HitVertex(0, 0, 1, false, nullptr), nullptr);
}

TEST(DPathNodeEditTest, MovingAnAnchorCarriesItsHandles)
{
    TDPath p = Arch();
    ASSERT_NE(p.HitVertex(20, 20, 1, false, nullptr), nullptr);
    // The first two arguments are a shift, not a target: (20, 20) goes to (25, 25), and its two
    // handles shift alike.
    p.MoveNode(5, 5, 3);
    ExpectNode(p, 2, 15, 25);
    ExpectNode(p, 3, 25, 25);
    ExpectNode(p, 4, 35, 25);
    ExpectNode(p, 1, 0, 10);
    // The armed handle state is held apart from the nodes and has to shift with them, or the
    // handles on screen would stay behind.
    EXPECT_NEAR(p.handleAnchor.x, 25, 1e-9);
    EXPECT_NEAR(p.handles.start.x, 15, 1e-9);
    EXPECT_NEAR(p.handles.end.y, 25, 1e-9);
}

TEST(DPathNodeEditTest, MovingAControlPointTurnsItsTwin)
{
    TDPath p = Arch();
    ASSERT_NE(p.HitVertex(30, 20, 1, false, nullptr), nullptr);
    EXPECT_EQ(p.handleMode, 3);
    // The handle moves to (30, 30), at 45 degrees from the joint (20, 20). Its twin swings to the
    // opposite side and keeps its length of 10: 20 - 10 / sqrt(2) = 12.93 in both x and y.
    p.MoveNode(0, 10, 4);
    ExpectNode(p, 4, 30, 30);
    EXPECT_NEAR(p.GetNode(2).x, 12.93, 0.005);
    EXPECT_NEAR(p.GetNode(2).y, 12.93, 0.005);
    // After the move only the outgoing side is still armed, though the twin was there and has just
    // been turned.
    EXPECT_EQ(p.handleMode, 2);
    EXPECT_EQ(p.editIn, -1);
    EXPECT_EQ(p.editAnchor, 3);
    EXPECT_EQ(p.editOut, 4);
}

TEST(DPathNodeEditTest, AHandleAfterALineHasNoTwin)
{
    // The anchor at index 1 ends a line, so there is no incoming control point to turn, and the
    // neighbours must stay where they are when the handle moves.
    TDPath p = PathOf({{'M', 0, 0}, {'L', 20, 20}, {'C', 30, 20}, {'C', 40, 10}, {'C', 40, 0}});
    ASSERT_NE(p.HitVertex(30, 20, 1, false, nullptr), nullptr);
    EXPECT_EQ(p.handleMode, 2);
    EXPECT_EQ(p.editIn, -1);
    EXPECT_EQ(p.editAnchor, 1);
    EXPECT_EQ(p.editOut, 2);
    p.MoveNode(0, 10, 2);
    ExpectNode(p, 2, 30, 30);
    ExpectNode(p, 0, 0, 0);
    ExpectNode(p, 1, 20, 20);
}

TEST(DPathNodeEditTest, PreviewChangesNothingAndDrawsOnTheOverlay)
{
    Screen s;
    TDPath p = Arch();
    ASSERT_NE(p.HitVertex(20, 20, 1, false, nullptr), nullptr);
    // Takes the same arguments as MoveNode, but the result shows only on the overlay; the nodes
    // and the main canvas stay as they were.
    p.PreviewMoveNode(&s.canvas, 5, 5, 3);
    ExpectNode(p, 3, 20, 20);
    EXPECT_GT(s.OverlayInk(), 0);
    EXPECT_EQ(s.Ink(), 0);
}

// ------------------------------------------------------------------ record

TEST(DPathRecordTest, DefaultPathWritesItsKeysAndRows)
{
    TDPath p = CurveAndLine();
    TRecordWriter out;
    p.Write(&out, "\t");
    const std::vector<std::string> expected = {
        "\t/path",    "\t.tw=1",          "\t.th=1",          "\t.ta=0",  "\t.ox=0",   "\t.oy=0",
        "\t.ii=-1",   "\t.ap=255",        "\t.cflg=1",        "\t.fflg=1", "\t.oflg=0", "\t.gflg=0",
        "\t.iflg=0",  "\t.filename=",     "\t.gc1=16777215",  "\t.gc2=16777215", "\t.gk=0",
        "\t.pw=0.15", "\t.ps=1",          "\t.pc=0",          "\t.bc=16777215", "\t.bc2=16777215",
        "\t.gm=0",    "\t.sp=0",          "\t.fc=0",          "\t.d {",   "\t\tM,0,0", "\t\tC,10,0",
        "\t\tC,20,10", "\t\tC,20,20",     "\t\tL,0,20,Z",     "\t}"};
    EXPECT_EQ(Lines(out), expected);
}

TEST(DPathRecordTest, KeysTakeTheirDefaultsAndForms)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const TDPath&)> check;
    };
    // Numbers outside the usual range have their own rules: an alpha of 300 wraps to 300 - 256 =
    // 44, but -1 stays -1, and a flag of 2 reads as off. Unreadable text gives 0 for the texture
    // width, not its default of 1. Key names match in either case.
    const Case cases[] = {
        {"ap", "300", [](const TDPath& p) { return p.alpha == 44; }},
        {"ap", "-1", [](const TDPath& p) { return p.alpha == -1; }},
        {"AP", "x", [](const TDPath& p) { return p.alpha == 255; }},
        {"cflg", "2", [](const TDPath& p) { return p.closed == 0; }},
        {"cflg", "x", [](const TDPath& p) { return p.closed == 1; }},
        {"OFLG", "1", [](const TDPath& p) { return p.outlined == 1; }},
        {"tw", "abc", [](const TDPath& p) { return p.textureWidth == 0.0; }},
        {"ii", "abc", [](const TDPath& p) { return p.imageIndex == -1; }},
        {"filename", "./a b.png", [](const TDPath& p) { return p.fileName == "./a b.png"; }},
        {"pc", "255", [](const TDPath& p) { return p.penColor == 255; }},
    };
    for (const Case& c : cases) {
        TDPath p;
        p.closed = 0;
        // Puts closed back to 1 through the reader before each case, so that cflg=2 ending at 0
        // shows a real change.
        p.ReadProperty("cflg", "1");
        p.ReadProperty(c.key, c.value);
        EXPECT_TRUE(c.check(p)) << c.key << "=" << c.value;
    }
}

TEST(DPathRecordTest, ImportShiftsThePictureIndex)
{
    TDPath p;
    // The last argument is added to the index: 0 + 3 = 3. A negative index means no picture and
    // becomes -1 instead of being shifted, which would make -5 into -2.
    p.ReadImportProperty("ii", "0", 3);
    EXPECT_EQ(p.imageIndex, 3);
    p.ReadImportProperty("ii", "-5", 3);
    EXPECT_EQ(p.imageIndex, -1);
}

TEST(DPathRecordTest, RowsOfTheNodeList)
{
    TDPath p;
    // Letters are taken in either case. An unreadable coordinate becomes 0 and the row is kept,
    // but a row without coordinates is refused and adds no node.
    EXPECT_TRUE(p.AddNodeRow("m,1,2"));
    EXPECT_TRUE(p.AddNodeRow("c,x,4"));
    EXPECT_TRUE(p.AddNodeRow("C,5,6"));
    EXPECT_TRUE(p.AddNodeRow("C,7,8,z"));
    EXPECT_FALSE(p.AddNodeRow("L"));
    ASSERT_EQ(p.NodeCount(), 4);
    EXPECT_EQ(p.GetNode(1).kind, 2);
    EXPECT_EQ(p.GetNode(1).x, 0.0);
    EXPECT_EQ(p.GetNode(3).closeFlag, 1);
}

TEST(DPathRecordTest, RoundTrip)
{
    TDPath p = CurveAndLine();
    p.name = "outline";
    p.textureAngle = 12.5;
    p.alpha = 128;
    p.outlined = 1;
    p.imageIndex = 2;
    p.gradationKind = 3;
    p.fileName = "./pic.png";
    p.penColor = 0x123456;
    TRecordWriter written;
    p.Write(&written, "");
    const TStringList out = written.Lines();
    TDPath back;
    // The record is split here as a reader has to split it: lines between ".d {" and "}" are node
    // rows, the rest are keys.
    TStringList keys;
    bool inList = false;
    for (int i = 0; i < out.Count(); ++i) {
        if (out[i] == ".d {")
            inList = true;
        else if (out[i][0] == '}')
            inList = false;
        else if (inList)
            back.AddNodeRow(Trim(out[i]));
        else
            keys.Add(out[i]);
    }
    // The keys go in after the nodes; neither may overwrite what the other has set.
    ReadBack(back, keys);
    TRecordWriter again;
    back.Write(&again, "");
    // Comparing the two texts covers each written key at once.
    EXPECT_EQ(Lines(again), Lines(out));
    // Links are not in the record, so they have to be rebuilt from the rows.
    EXPECT_EQ(back.GetNode(3).link1, 2);
}

TEST(DPathRecordTest, FigureFileCopiesASharedPictureOnce)
{
    TMixStream source, target;
    FillStore(source, 3);
    // One map serves all three exports. It remembers what has been copied, which is how the second
    // path gets index 0 again instead of a second copy.
    TStringList map;
    TDPath a = CurveAndLine(), b = CurveAndLine(), missing = CurveAndLine();
    a.imageIndex = b.imageIndex = 2;
    missing.imageIndex = 7;
    TRecordWriter outA, outB, outMissing;
    a.WriteExport(&outA, "", &source, &target, nullptr, &map);
    b.WriteExport(&outB, "", &source, &target, nullptr, &map);
    missing.WriteExport(&outMissing, "", &source, &target, nullptr, &map);
    EXPECT_EQ(outA.Lines()[6], ".ii=0");
    EXPECT_EQ(outB.Lines()[6], ".ii=0");
    // Index 7 lies past the three stored pictures, so it is written as -1 and nothing is copied.
    EXPECT_EQ(outMissing.Lines()[6], ".ii=-1");
    EXPECT_EQ(target.Count(), 1);
    EXPECT_EQ(target.GetEntryName(0), "pic2");
    // Only the written text has the new index; the path in the drawing still points into its own
    // store.
    EXPECT_EQ(a.imageIndex, 2);
}

TEST(DPathRecordTest, PasteCopiesThePictureEveryTime)
{
    TMixStream clip, doc;
    FillStore(clip, 1);
    FillStore(doc, 2);
    TDPath a = CurveAndLine(), b = CurveAndLine(), bad = CurveAndLine();
    a.imageIndex = b.imageIndex = 0;
    bad.imageIndex = 4;
    a.PasteImages(&clip, &doc, nullptr);
    b.PasteImages(&clip, &doc, nullptr);
    bad.PasteImages(&clip, &doc, nullptr);
    // The document already holds pictures 0 and 1, so the copies get 2 and 3. No map is passed,
    // hence one copy for each path, and here the path's own index changes. The bad index becomes
    // -1 and adds nothing, leaving 2 + 2 = 4.
    EXPECT_EQ(a.imageIndex, 2);
    EXPECT_EQ(b.imageIndex, 3);
    EXPECT_EQ(bad.imageIndex, -1);
    EXPECT_EQ(doc.Count(), 4);
}

// ----------------------------------------------------------------- drawing

constexpr ColorValue kBrush = 0x00FF00;
// Differs from the brush and from the white canvas, so one pixel tells fill, outline and
// background apart.
constexpr ColorValue kPen = 0x0000FF;

// Closed and filled but not outlined, as a new path is; tests that look for the outline switch it
// on themselves.
TDPath Square(double x0, double y0, double size)
{
    TDPath p = PathOf({{'M', x0, y0}, {'L', x0 + size, y0}, {'L', x0 + size, y0 + size}, {'L', x0, y0 + size, true}});
    p.brushColor = kBrush;
    p.penColor = kPen;
    return p;
}

TEST(DPathDrawTest, FilledClosedPathOnTheScreen)
{
    Screen s;
    TDPath p = Square(10, 10, 10);
    p.Draw(&s.canvas, nullptr, true);
    EXPECT_EQ(s.At(15, 15), kBrush);
    EXPECT_EQ(s.At(25, 15), clWhite);
}

TEST(DPathDrawTest, SpecialLineTypesHideWithTrueWidths)
{
    struct Case {
        bool closed, trueWidth;
        bool fill, outline;
    };
    // At true widths this line type hides the outline, and the fill too if the path is closed.
    // Without true widths both are drawn.
    const Case cases[] = {
        {true, true, false, false},
        {false, true, true, false},
        {true, false, true, true},
    };
    for (const Case& c : cases) {
        Screen s;
        TDPath p = Square(10, 10, 10);
        p.lineType = 9;
        p.outlined = 1;
        p.closed = c.closed ? 1 : 0;
        p.Draw(&s.canvas, nullptr, c.trueWidth);
        EXPECT_EQ(s.At(15, 15) == kBrush, c.fill) << c.closed << c.trueWidth;
        // Pixels that are neither white nor brush colour can only come from the outline, so a sum
        // below the full canvas means that it was drawn.
        const int outline = Screen::Count(*s.canvas.Bitmap, clWhite) + Screen::Count(*s.canvas.Bitmap, kBrush);
        EXPECT_EQ(outline < Screen::kW * Screen::kH, c.outline) << c.closed << c.trueWidth;
    }
}

TEST(DPathDrawTest, SelectedPathShowsItsMarksInThePreviewPass)
{
    Screen s;
    TDPath p = Square(10, 10, 10);
    p.selected = 1;
    s.canvas.PreviewMode = true;
    p.Draw(&s.canvas, nullptr, true);
    // In the preview pass a selected path leaves the main bitmap alone and draws its marks on the
    // overlay; the fill appears in the normal pass that follows.
    EXPECT_EQ(s.At(15, 15), clWhite);
    EXPECT_GT(s.OverlayInk(), 0);
    s.canvas.PreviewMode = false;
    p.Draw(&s.canvas, nullptr, true);
    EXPECT_EQ(s.At(15, 15), kBrush);
}

TEST(DPathDrawTest, PathOutsideTheWindowDrawsNothing)
{
    Screen s;
    TDPath p = Square(200, 200, 10);
    p.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.Ink(), 0);
}

TEST(DPathDrawTest, TransformPreviewMovesOnlyTheSelectedNodes)
{
    Screen s;
    TDPath p = Square(10, 10, 10);
    TList sel;
    p.SelectVerticesInRect(&sel, 19, 9, 21, 11, nullptr);  // only (20, 10)
    // Clears the selection of the path as a whole, leaving the node flags to decide what the
    // preview moves.
    p.selected = 0;
    p.DrawTransformed(&s.canvas, nullptr, 0, 0, 10, 0, 1, 1, 0, false);
    EXPECT_EQ(s.OverlayAt(10, 15), 0x008000);  // the left side stays
    // The corner goes from x = 20 to x = 30, so x = 25 on the top edge is reached only if the
    // preview moved it.
    EXPECT_EQ(s.OverlayAt(25, 10), 0x008000);  // the edge to the moved corner
    ExpectNode(p, 1, 20, 10);
}

// A narrow path (no bounds width) is outlined on every canvas: at least one
// chord per curve, never a division by zero.
TDPath NarrowCurve()
{
    // All nodes share x = 5, which makes the bounds exactly 0 wide while the curve still has
    // length.
    TDPath p = PathOf({{'M', 5, 2}, {'C', 5, 6}, {'C', 5, 10}, {'C', 5, 15}, {'L', 5, 18}});
    p.closed = 0;
    p.filled = 0;
    p.outlined = 1;
    p.penColor = kPen;
    return p;
}

TEST(DPathDrawTest, NarrowPathIsOutlinedOnEveryCanvas)
{
    // The count follows the size but stays between 1 and 256, so an empty box still gives a usable
    // divisor and a huge one does not run on.
    EXPECT_EQ(PathChordCount(0, 0), 1.0);
    EXPECT_EQ(PathChordCount(0, 40), 40.0);
    EXPECT_EQ(PathChordCount(1e9, 1), 256.0);
    TDPath p = NarrowCurve();
    ASSERT_EQ(p.width, 0.0);
    Screen s;
    p.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.At(5, 12), kPen);
    Printer pr;
    p.Print(pr.canvas.get(), nullptr, 0);
    EXPECT_GT(pr.Ink(), 0);
    EXPECT_EQ(pr.At(5, 12), kPen);
    Metafile m;
    p.DrawToMetafile(m.canvas.get(), nullptr, 0);
    // One chord for the curve and one line make three points, the least that a complete outline
    // can have.
    EXPECT_GE(m.Path().size(), 3u);
}

TEST(DPathDrawTest, FilledPathOnPrinterAndMetafile)
{
    TDPath p = Square(5, 5, 10);
    Printer pr;
    p.Print(pr.canvas.get(), nullptr, 0);
    EXPECT_EQ(pr.At(10, 10), kBrush);
    Metafile m;
    p.DrawToMetafile(m.canvas.get(), nullptr, 0);
    EXPECT_FALSE(m.Doc().records.empty());
}

TEST(DPathDrawTest, PictureFillWithoutTextureSizeDrawsOnlyTheOutline)
{
    TMixStream store;
    FillStore(store);
    Screen s;
    s.canvas.ImageStore = &store;
    TDPath p = Square(10, 10, 10);
    p.imageIndex = 0;
    // Without a texture width the picture cannot be laid out. The fill is then left out
    // altogether, with no fallback to the brush colour, and the outline is still drawn.
    p.textureWidth = 0;
    p.outlined = 1;
    p.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.At(15, 15), clWhite);
    EXPECT_EQ(s.At(15, 10), kPen);
}

// ---------------------------------------------------------------- snapping

TEST(DPathSnapTest, NodesNearThePointAndTheWholePath)
{
    TDPath p = Arch();
    TPointList points;
    TList paths;
    // A control point away from the curve: offered, but the path is not.
    EXPECT_EQ(p.CollectSnapTargets(&points, nullptr, nullptr, nullptr, &paths, 10, 20.5, 1, nullptr), nullptr);
    // The point is within 1 of the control point (10, 20), but the curve passes near (10, 17), out
    // of reach.
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[0].x, 10.0);
    EXPECT_TRUE(paths.empty());
    // Emptied so that the count below belongs to the next call alone.
    points.clear();
    EXPECT_EQ(p.CollectSnapTargets(&points, nullptr, nullptr, nullptr, &paths, 20, 20.5, 1, nullptr), &p);
    ASSERT_EQ(points.size(), 2u);  // the joint, as the end of one pair and the start of the next
    EXPECT_EQ(points[0].x, 20.0);
    ASSERT_EQ(paths.size(), 1u);
    // The list receives a separate path, not p itself, and the caller has to delete it.
    delete paths[0];
    EXPECT_EQ(p.CollectSnapTargets(&points, nullptr, nullptr, nullptr, &paths, 100, 100, 1, nullptr), nullptr);
    TDPath empty;
    EXPECT_EQ(empty.CollectSnapTargets(&points, nullptr, nullptr, nullptr, &paths, 0, 0, 1, nullptr), nullptr);
}

// --------------------------------------------------------- text as outline

TEST(DPathCaptureTest, TextOutlinesBecomeFilledPaths)
{
    Screen s;
    DrawingSurface overlay(Screen::kW, Screen::kH);
    // The overlay has to be attached before the text is drawn, as its recorded path is where the
    // outline is captured from. BeginPath and EndPath enclose the run for the same reason.
    s.canvas.OverlayCanvas = &overlay;
    s.canvas.SetFont(false, false, false, false, "");
    s.canvas.SetTextMetrics(20, 20, 0, 0);
    overlay.BeginPath();
    s.canvas.DrawOutlineTextRun("I", TAQuad{}, 5, 5, 0);
    overlay.EndPath();
    TPath captured;
    captured.CaptureFrom(overlay);
    ASSERT_GT(captured.GetCount(), 3);
    // Takes one node per captured point, none of them selected, and switches the outline on,
    // unlike a path made empty.
    TDPath path(&captured, &s.canvas);
    EXPECT_EQ(path.outlined, 1);
    EXPECT_EQ(path.NodeCount(), captured.GetCount());
    for (int i = 0; i < path.NodeCount(); ++i)
        EXPECT_EQ(path.GetNode(i).nodeSelected, 0);
    EXPECT_GT(path.height, 5.0);
    path.brushColor = kBrush;
    path.Draw(&s.canvas, nullptr, false);
    // The glyph's stem, in the middle of its box, is filled.
    const double cx = path.left + path.width / 2, cy = path.top + path.height / 2;
    EXPECT_EQ(s.At(cx, cy), kBrush);

    // A null source gives an empty path. The cast picks the constructor that takes a captured
    // path.
    TDPath none(static_cast<const TPath*>(nullptr), &s.canvas);
    EXPECT_EQ(none.NodeCount(), 0);
}

}  // namespace
