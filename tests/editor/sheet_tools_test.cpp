// The faces by two corners and by four points, the turn of a face's
// coordinates, the convex hull of the vertices in a box, the glue margins
// and the roof joint: clicks on the paint box, then the figures, the
// prompt, the messages and Undo.

#include "drawtools_fixture.h"

#include "editor/tools.h"

#include "editor/tools_polygon.h"
#include "document/pagedata.h"
#include "geometry/polygons.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/ten.h"
#include "platform/colortext.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace childtest;

// Drives the sheet tools by clicks in drawing units and compares the figures on the layer with
// corners worked out by hand or by a second calculation. Tests put points and lines straight into
// the layer, then enter a tool mode and click through its steps, reading the mode, prompt,
// messages and undo count between them. Refused input is expected to leave the layer and the undo
// count as they were. RoofJointTest builds on the same helpers with a larger layer scale and a
// window that shows a long line.
class SheetToolsTest : public DrawToolsTest {
protected:
    TSikaku* Face(int index) const { return FigureAt<TSikaku>(index); }
    // Compares the corners in index order, so a face with the right outline that starts at another
    // corner fails. The list may hold at most four corners. The ASSERT leaves only this helper,
    // not the test that called it.
    void ExpectCorners(const TSikaku* face, std::initializer_list<XY> corners, double tol = 1e-9)
    {
        ASSERT_NE(face, nullptr);
        int i = 0;
        for (const XY& c : corners) {
            EXPECT_NEAR(face->GetCornerX(i), c.x, tol) << "corner " << i;
            EXPECT_NEAR(face->GetCornerY(i), c.y, tol) << "corner " << i;
            ++i;
        }
    }
    // Adds the point without a redraw or an undo step, unlike a point drawn by clicks; a test that
    // needs it on the screen has to redraw.
    void AddPoint(double x, double y)
    {
        auto* p = new TTen();
        p->point = XYZ{x, y, 0};
        p->UpdateBounds(nullptr);
        Layer().AddChild(p);
    }
    // Redraws after adding, and takes the line type because type 10 is treated differently by the
    // glue tab: such a line is replaced by its tab.
    TSen* AddLine(double x1, double y1, double x2, double y2, int lineType = 1)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->lineType = lineType;
        line->UpdateBounds(nullptr);
        Layer().AddChild(line);
        form->RedrawView(true);
        return line;
    }
    static double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }
};

TEST_F(SheetToolsTest, ARectangularFaceRunsAlongThePolygonAngle)
{
    struct Case {
        double angle;
        XY b;
    } cases[] = {{0.0, {10, 5}}, {30.0, {10, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        host.options.polygonAngle = c.angle;
        // Both cases build in the same window, so the new face is found at the count taken before
        // it: 0, then 1.
        const int before = Layer().GetCount();
        Enter(tmFaceStart);
        Click(0, 0);
        EXPECT_EQ(ToolMode, tmFaceEnd);
        EXPECT_EQ(Prompt(), Sjis(u8"終点を指定してください。<L>任意点 <R>検索点"));
        Click(c.b.x, c.b.y);
        ASSERT_EQ(Layer().GetCount(), before + 1);
        const double t = c.angle * M_PI / 180.0;
        // Splits the diagonal to b into a part along the angle and a part across it. At 30 degrees
        // with b = (10, 5), along is about 11.16 and across about 0.67, which puts the second
        // corner near (9.67, 5.58) and the fourth near (0.33, -0.58); the two add up to b again.
        const double along = c.b.x * std::cos(t) + c.b.y * std::sin(t);
        const double across = c.b.x * std::sin(t) - c.b.y * std::cos(t);
        ExpectCorners(Face(before), {{0, 0},
                                     {along * std::cos(t), along * std::sin(t)},
                                     c.b,
                                     {across * std::sin(t), -across * std::cos(t)}});
        EXPECT_EQ(Face(before)->imageIndex, -1);
        EXPECT_EQ(Face(before)->alpha, 255);
        EXPECT_EQ(ToolMode, tmFaceStart);
        EXPECT_EQ(Prompt(), Sjis(kPromptStart));
    }
    // Each face is its own step: one Undo takes away the second face and leaves the first.
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 1);
}

TEST_F(SheetToolsTest, AFaceOfNoSizeIsNotBuiltAndTheToolWaits)
{
    Enter(tmFaceStart);
    Click(5, 5);
    Click(5, 5);
    EXPECT_EQ(Layer().GetCount(), 0);
    EXPECT_EQ(ToolMode, tmFaceEnd);
}

TEST_F(SheetToolsTest, AFourPointFaceRefusesCrossingAndConcaveCorners)
{
    Enter(tmQuadFaceFirst);
    // In this order the side from (0, 0) to (10, 10) meets the side from (10, 0) to (0, 10) at (5,
    // 5).
    for (const XY& p : {XY{0, 0}, XY{10, 10}, XY{10, 0}, XY{0, 10}})
        Click(p.x, p.y);
    EXPECT_EQ(Layer().GetCount(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().back(), Sjis(u8"面の辺はは交差できません"));
    EXPECT_EQ(ToolMode, tmQuadFaceFourth);

    Enter(tmQuadFaceFirst);
    // The point (2, 2) lies inside the triangle of the first three, so the outline bends inwards
    // there.
    for (const XY& p : {XY{0, 0}, XY{10, 0}, XY{0, 10}, XY{2, 2}})
        Click(p.x, p.y);
    EXPECT_EQ(Layer().GetCount(), 0);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages().back(), Sjis(u8"面は凹をサポートしていません"));
    EXPECT_EQ(ToolMode, tmQuadFaceFourth);
    EXPECT_EQ(form->UndoCount(), 0);
    // Another fourth point.
    Click(10, 10);
    // The three points before the refused one are kept, so a single click completes the face. Its
    // corners stay in the order they were clicked.
    ASSERT_EQ(Layer().GetCount(), 1);
    ExpectCorners(Face(0), {{0, 0}, {10, 0}, {0, 10}, {10, 10}});
    EXPECT_EQ(ToolMode, tmQuadFaceFirst);
    EXPECT_EQ(form->UndoCount(), 1);
}

TEST_F(SheetToolsTest, APointOnTheOneBeforeIsLetPass)
{
    Enter(tmQuadFaceFirst);
    Click(0, 0);
    Click(0, 0);
    // The second click on the same place is not taken as a point, so the tool still waits for the
    // second one.
    EXPECT_EQ(ToolMode, tmQuadFaceSecond);
    Click(10, 0);
    EXPECT_EQ(ToolMode, tmQuadFaceThird);
    EXPECT_EQ(Prompt(), Sjis(u8"次点３を指定してください。<L>任意点 <R>検索点"));
}

TEST_F(SheetToolsTest, TurningAFaceMovesEveryCornerOnePlaceAndFourTurnsGiveItBack)
{
    Enter(tmFaceStart);
    Click(0, 0);
    Click(10, 5);
    TSikaku* face = Face(0);
    ASSERT_NE(face, nullptr);
    // Marks corner 0 and side 0, to show below that only the coordinates move on: the texture
    // position and the side kind stay with their index.
    face->SetCornerU(0, 0.25);
    face->SetSideKind(0, 11);
    Enter(tmFaceRotate);
    EXPECT_EQ(Prompt(), Sjis(u8"面を指定してください。<L>回転"));
    Click(5, 2.5);
    // Corner i takes the place of corner i + 1, and the last corner that of the first.
    ExpectCorners(Face(0), {{10, 0}, {10, 5}, {0, 5}, {0, 0}});
    EXPECT_EQ(Face(0)->GetCornerU(0), 0.25);
    EXPECT_EQ(Face(0)->GetSideKind(0), 11);
    EXPECT_EQ(ToolMode, tmFaceRotate);
    // A right click turns nothing.
    Click(5, 2.5, Qt::RightButton);
    ExpectCorners(Face(0), {{10, 0}, {10, 5}, {0, 5}, {0, 0}});
    for (int i = 0; i < 3; ++i)
        Click(5, 2.5);
    ExpectCorners(Face(0), {{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    // Each turn is a step of its own, so one Undo goes back to the face after three turns, not to
    // the state before them all.
    form->Undo();
    ExpectCorners(Face(0), {{0, 5}, {0, 0}, {10, 0}, {10, 5}});
    // Nowhere near a face.
    Click(40, 40);
    EXPECT_EQ(Hint(), Sjis(u8"【面】が検索できませんでした"));
    EXPECT_EQ(ToolMode, tmFaceRotate);
}

TEST_F(SheetToolsTest, TheHullOfTheVerticesInABoxLeavesTheInnerOnesOut)
{
    for (const XY& p : {XY{0, 0}, XY{4, 0}, XY{4, 4}, XY{0, 4}, XY{2, 2}})
        AddPoint(p.x, p.y);
    Enter(tmConvexHullStart);
    // The corners from upper right to lower left.
    Click(6, 6);
    EXPECT_EQ(Prompt(), Sjis(u8"終点を指定してください。<L>任意点 <R>検索点"));
    const int undos = form->UndoCount();
    Click(-1, -1);
    // One step for the one polygon.
    EXPECT_EQ(form->UndoCount(), undos + 1);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ポリゴン"));
    ASSERT_EQ(Layer().GetCount(), 6);
    // The points hold the indexes 0 to 4, so the hull comes after them as figure 5.
    const auto* hull = FigureAt<TPolygon>(5);
    ASSERT_NE(hull, nullptr);
    ASSERT_EQ(hull->VertexCount(), 4);
    // Compared exactly and in order: the hull has to start at (0, 0), run through (4, 0), and
    // carry the coordinates of the points unchanged. The point (2, 2) must not appear.
    const XY expected[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hull->vertices[std::size_t(i)].x, expected[i].x) << i;
        EXPECT_EQ(hull->vertices[std::size_t(i)].y, expected[i].y) << i;
    }
    EXPECT_EQ(ToolMode, tmConvexHullStart);
    // One Undo gives back the points as they were, and the steps before the
    // hull are left.
    form->Undo();
    EXPECT_EQ(form->UndoCount(), undos);
    ASSERT_EQ(Layer().GetCount(), 5);
    const XY points[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}};
    for (int i = 0; i < 5; ++i) {
        const auto* point = FigureAt<TTen>(i);
        ASSERT_NE(point, nullptr) << i;
        EXPECT_EQ(point->point.x, points[i].x) << i;
        EXPECT_EQ(point->point.y, points[i].y) << i;
    }
}

// The hull tool hands the page's vertices to the hull a few thousand at a
// time: the polygon it builds is the hull of every vertex in the box as
// the page's own walk collects them, over two layers of thousands of
// lines, points and arcs, whatever box.
TEST_F(SheetToolsTest, TheHullOfABigDrawingIsTheHullOfEveryVertexCollected)
{
    // The fixed seed repeats the drawing from run to run. The result does not hang on the exact
    // numbers, since the expected hull is worked out from the page itself.
    std::mt19937 random(6116);
    std::uniform_real_distribution<double> at(-15.0, 75.0), small(-3.0, 3.0);
    // A box around nearly the whole drawing, one given from upper right to lower left, and two
    // strips one unit wide, where few of the vertices fall inside.
    const struct {
        XY from, to;
    } boxes[] = {{{-18, -18}, {78, 52}}, {{70, 40}, {10, 5}}, {{30, -18}, {31, 52}}, {{-18, 20}, {78, 21}}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.from.x << "," << box.from.y << " " << box.to.x << "," << box.to.y);
        MakeWindow(1.0);
        TPageData& doc = *form->PageData;
        // Another layer of the page where there is one.
        TGLayar* second = &Layer();
        for (TZukei* layer : doc.Page->children)
            if (auto* l = dynamic_cast<TGLayar*>(layer); l != nullptr && l != &Layer())
                second = l;
        TGLayar& other = *second;
        for (int i = 0; i < 6000; ++i) {
            // Every third figure is meant for the other layer, except the points, which AddPoint
            // puts into the current one.
            TGLayar& into = i % 3 == 0 ? other : Layer();
            const double x = at(random), y = at(random) * 0.7;
            if (i % 5 == 0) {
                AddPoint(x, y);
            } else if (i % 7 == 0) {
                auto* arc = new TEnko();
                arc->centre[0].x = x;
                arc->centre[0].y = y;
                arc->radius = 1.0 + std::abs(small(random));
                arc->startAngle = 0.5;
                arc->arcAngle = 2.0;
                arc->UpdateBounds(nullptr);
                into.AddChild(arc);
            } else {
                auto* line = new TSen(x, y, x + small(random), y + small(random));
                into.AddChild(line);
            }
        }
        // Told once, after all the children are in, and before the tool is used. Where the page
        // has one layer, both calls reach the same one.
        Layer().ChildrenChanged();
        other.ChildrenChanged();
        const int count = Layer().GetCount();
        Enter(tmConvexHullStart);
        Click(box.from.x, box.from.y);
        Click(box.to.x, box.to.y);
        // The corners are read from the tool and not from the table, because a click falls on a
        // whole pixel and may differ a little from the place asked for.
        const TPolygonToolState& state = form->State<TPolygonToolState>();
        TVertexList collected;
        // The new hull is already on the page here, so its own corners can be collected too. They
        // only repeat vertices of the box, and repeated points do not change a hull.
        doc.Page->CollectVerticesInRect(&collected, std::min(state.a.x, state.b.x), std::min(state.a.y, state.b.y),
                                        std::max(state.a.x, state.b.x), std::max(state.a.y, state.b.y),
                                        doc.Reference.get(), false);
        // Keeps the comparison from passing on a box that caught hardly anything.
        ASSERT_GT(collected.size(), 10u);
        const std::vector<XY> expected = ConvexHullCorners(collected);
        ASSERT_GE(expected.size(), 3u);
        ASSERT_EQ(Layer().GetCount(), count + 1);
        const auto* hull = FigureAt<TPolygon>(count);
        ASSERT_NE(hull, nullptr);
        ASSERT_EQ(std::size_t(hull->VertexCount()), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(hull->vertices[i].x, expected[i].x) << i;
            EXPECT_EQ(hull->vertices[i].y, expected[i].y) << i;
        }
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), count);
    }
}

TEST_F(SheetToolsTest, AHullOfTwoPointsOrOfPointsOnOneLineIsRefused)
{
    struct Case {
        const char* what;
        std::vector<XY> points;
    } cases[] = {{"two points", {{0, 0}, {4, 4}}}, {"three on a line", {{0, 0}, {2, 2}, {4, 4}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeWindow(1.0);
        // The message list can hold entries from the case before, so the test counts from here.
        const std::size_t shown = Messages().size();
        for (const XY& p : c.points)
            AddPoint(p.x, p.y);
        Enter(tmConvexHullStart);
        // The box from (-1, -1) to (6, 6) holds all the points of either case. For three on a line
        // the hull shrinks to the two ends, which is refused just like two points.
        Click(-1, -1);
        const int undos = form->UndoCount();
        Click(6, 6);
        EXPECT_EQ(Layer().GetCount(), int(c.points.size()));
        // No step that changes nothing.
        EXPECT_EQ(form->UndoCount(), undos);
        ASSERT_EQ(Messages().size(), shown + 1);
        EXPECT_EQ(Messages().back(), Sjis(u8"ポイント数が２以下のポリゴンは作成できません。"));
        EXPECT_EQ(ToolMode, tmConvexHullStart);
    }
}

TEST_F(SheetToolsTest, AGlueTabIsATrapezoidOrATriangleFoldedAlongItsEdge)
{
    struct Case {
        double length;
        double outer;  // the outer side's length
    } cases[] = {{20, 10}, {8, 0}};
    // The tab is 5 high and each slanted side comes in by 5. An edge of 20 leaves an outer side of
    // 20 - 10 = 10; an edge of 8 is too short for both, so corners 2 and 3 meet at (4, 5) and the
    // tab is a triangle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        MakeWindow(1.0);
        AddLine(0, 0, c.length, 0);
        Enter(tmGlueTabEdge);
        EXPECT_EQ(Prompt(), Sjis(kPromptEdge));
        Click(c.length / 2, 0.25);
        EXPECT_EQ(ToolMode, tmGlueTabSide);
        EXPECT_EQ(Prompt(), Sjis(u8"向きを指定してください。<L>方向指定"));
        // Only the side of the edge counts: the click is 10 away, yet the tab stays 5 high.
        Click(c.length / 2, 10);
        ASSERT_EQ(Layer().GetCount(), 2);
        const TSikaku* tab = Face(1);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetCornerX(0), 0);
        EXPECT_EQ(tab->GetCornerX(1), c.length);
        EXPECT_NEAR(tab->GetCornerY(2), 5, 1e-9);
        EXPECT_NEAR(tab->GetCornerY(3), 5, 1e-9);
        EXPECT_NEAR(Distance(tab->GetCornerX(2), tab->GetCornerY(2), tab->GetCornerX(3), tab->GetCornerY(3)), c.outer,
                    1e-9);
        EXPECT_NEAR((tab->GetCornerX(2) + tab->GetCornerX(3)) / 2, c.length / 2, 1e-9);
        // Side 0 lies on the picked edge and has the kind 11, the three free sides have 10.
        const int kinds[] = {11, 10, 10, 10};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tab->GetSideKind(i), kinds[i]) << i;
            EXPECT_EQ(tab->GetSideColor(i), 0) << i;
        }
        EXPECT_EQ(ToolMode, tmGlueTabEdge);
    }
}

// The tabs and the roof joint's faces are drawn by their fill and outline,
// not by their side kinds: made from the page's attributes alone they were
// white and without outline, nothing on the screen once deselected.
TEST_F(SheetToolsTest, TheFacesOfAFoldOutSheetTakeTheStripsFillOutlineAndPicture)
{
    const struct {
        bool fill, outline, texture;
        int pageImage;
    } cases[] = {{true, true, false, 0}, {false, true, false, 0}, {true, false, true, 0}, {false, false, true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fill << c.outline << c.texture << c.pageImage);
        MakeWindow(100.0);
        // The line runs to x = 1000, so the window has to be widened for the clicks on it to land.
        form->Canvas2d->SetWindow(-100, -300, 1100, 600);
        form->PendingImageFile = "tile.png";
        form->PageData->Images->AddEntryFromMemory("tile", ".png", "not a picture");
        form->PageData->Page->imageIndex = c.pageImage;
        host.options.fillOn = c.fill;
        host.options.outlineOn = c.outline;
        host.options.textureOn = c.texture;
        // A face gets the page's picture only with the texture option on and a page that has one;
        // the last case has the option but no picture, and expects -1.
        const int picture = c.texture && c.pageImage >= 0 ? c.pageImage : -1;
        AddLine(0, 0, 1000, 0);
        Enter(tmGlueTabEdge);
        Click(500, 0);
        Click(500, 100);
        Enter(tmRoofJointEdge);
        Click(300, 0);
        Click(500, -100);
        ASSERT_EQ(Layer().GetCount(), 3);
        const auto* roof = FigureAt<TGroup>(2);
        ASSERT_NE(roof, nullptr);
        ASSERT_EQ(roof->children.size(), 2u);
        // The tab and both faces of the roof joint's group must take the same attributes.
        for (const TZukei* f : {Layer().GetChild(1), roof->children[0], roof->children[1]}) {
            const auto* face = dynamic_cast<const TSikaku*>(f);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->filled, c.fill ? 1 : 0);
            EXPECT_EQ(face->outlined, c.outline ? 1 : 0);
            EXPECT_EQ(face->imageIndex, picture);
            EXPECT_EQ(face->fileName, picture == 0 ? AnsiString("tile.png") : AnsiString());
            EXPECT_EQ(face->alpha, 255);
        }
    }
}

TEST_F(SheetToolsTest, ACutLineGoesWithTheTabUnderOneSnapshot)
{
    AddLine(0, 0, 20, 0, 10);
    Enter(tmGlueTabEdge);
    Click(10, 0.25);
    // Picked, but no tab yet: the line stays.
    ASSERT_EQ(Layer().GetCount(), 1);
    EXPECT_EQ(form->UndoCount(), 0);
    Click(10, -10);
    // The count stays 1 because the tab has taken the place of the line of type 10, whereas a line
    // of type 1 stays beside its tab.
    ASSERT_EQ(Layer().GetCount(), 1);
    ASSERT_NE(Face(0), nullptr);
    EXPECT_NEAR(Face(0)->GetCornerY(2), -5, 1e-9);
    // One Undo brings the line back and removes the tab, so both changes share a single step.
    form->Undo();
    ASSERT_EQ(Layer().GetCount(), 1);
    EXPECT_NE(FigureAt<TSen>(0), nullptr);

    // Picked and left for another tool: the line stays.
    Enter(tmGlueTabEdge);
    Click(10, 0.25);
    Enter(tmLineStart);
    EXPECT_EQ(Layer().GetCount(), 1);
    EXPECT_NE(FigureAt<TSen>(0), nullptr);
}

TEST_F(SheetToolsTest, AGlueTabOnAnEdgeOfNoLengthIsRefusedWithoutASnapshot)
{
    // The edge is 0.0004 long. It can still be picked, and is refused only at the second click,
    // when the tab is worked out.
    AddLine(5, 5, 5.0004, 5);
    Enter(tmGlueTabEdge);
    Click(5, 5);
    ASSERT_EQ(ToolMode, tmGlueTabSide);
    Click(5, 10);
    EXPECT_EQ(Layer().GetCount(), 1);
    EXPECT_EQ(form->UndoCount(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], Sjis(u8"計算エラー"));
    EXPECT_EQ(ToolMode, tmGlueTabSide);
}

TEST_F(SheetToolsTest, AGlueTabBetweenTwoPoints)
{
    Enter(tmGlueTabPoint1);
    Click(0, 0);
    EXPECT_EQ(Prompt(), Sjis(kPromptPoint2));
    Click(20, 0);
    EXPECT_EQ(Prompt(), Sjis(u8"向きを指定してください。<L>方向指定"));
    Click(10, 7);
    ASSERT_EQ(Layer().GetCount(), 1);
    // No line is needed here: the two points stand for the edge. Corner 2 lies above the second
    // point's end and corner 3 above the first's, each 5 further in.
    ExpectCorners(Face(0), {{0, 0}, {20, 0}, {15, 5}, {5, 5}});
    EXPECT_EQ(ToolMode, tmGlueTabPoint1);
    EXPECT_EQ(Prompt(), Sjis(kPromptPoint1));
}

// Tests of the roof joint, each starting with a line of 1000 along the x axis as figure 0.
class RoofJointTest : public SheetToolsTest {
protected:
    void SetUp() override
    {
        // The fixture's own set-up comes first, as Fresh replaces the window and needs what it
        // prepares.
        SheetToolsTest::SetUp();
        Fresh(1000);
    }
    // A window of layer scale 100 showing a line of the length.
    void Fresh(double length)
    {
        MakeWindow(100.0);
        form->Canvas2d->SetWindow(-100, -300, 1100, 600);
        AddLine(0, 0, length, 0);
    }
    // The strip and the flap of the group built last.
    const TSikaku* Strip() const { return dynamic_cast<const TSikaku*>(Group()->children.at(0)); }
    const TSikaku* Flap() const { return dynamic_cast<const TSikaku*>(Group()->children.at(1)); }
    // Null when the last figure is no group, so a test asserts Group() before it uses Strip or
    // Flap.
    const TGroup* Group() const { return FigureAt<TGroup>(Layer().GetCount() - 1); }
};

TEST_F(RoofJointTest, AStripOverTheEdgeAndAFlapBeyondItCutBackByRightClicks)
{
    // Each right click cuts 20 off the end nearer to it: two near P2 give 1000 - 40 = 960. At x =
    // 500 both ends are equally far, and P2 is cut, giving 980.
    struct Case {
        const char* what;
        std::vector<double> cuts;  // the x of each right click
        double from, to;           // the strip's ends along the edge
    } cases[] = {
        {"none", {}, 0, 1000},
        {"one near P1", {100}, 20, 1000},
        {"two near P2", {900, 990}, 0, 960},
        {"a tie counts at P2", {500}, 0, 980},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(1000);
        Enter(tmRoofJointEdge);
        Click(300, 0);
        ASSERT_EQ(ToolMode, tmRoofJointSide);
        EXPECT_EQ(Prompt(), Sjis(u8"向きを指定してください。<L>方向指定"));
        for (double x : c.cuts)
            Click(x, 50, Qt::RightButton);
        Click(500, 100);
        ASSERT_NE(Group(), nullptr);
        EXPECT_EQ(static_cast<AnsiString>(Group()->name), Sjis(u8"屋根留め"));
        ExpectCorners(Strip(), {{c.from, 0}, {c.to, 0}, {c.to, 20}, {c.from, 20}}, 1e-4);
        // The flap starts on the strip's third side: its corners 0 and 1 are the strip's corners 2
        // and 3. It reaches from 20 to 25.
        ExpectCorners(Flap(), {{c.to, 20}, {c.from, 20}, {c.from, 25}, {c.to, 25}}, 1e-4);
        // The shared side has kind 0 on the strip, and the flap carries its kind 11 and its blue
        // colour.
        const int stripKinds[] = {10, 10, 0, 10};
        const int flapKinds[] = {11, 10, 10, 10};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Strip()->GetSideKind(i), stripKinds[i]) << i;
            EXPECT_EQ(Flap()->GetSideKind(i), flapKinds[i]) << i;
        }
        EXPECT_EQ(Flap()->GetSideColor(0), int(RgbToColor(0, 0, 255)));
        EXPECT_EQ(ToolMode, tmRoofJointEdge);
        EXPECT_EQ(Prompt(), Sjis(kPromptEdge));
    }
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 1);
}

TEST_F(RoofJointTest, CutBacksStopBeforeTheyPassEachOther)
{
    Fresh(50);
    Enter(tmRoofJointEdge);
    Click(25, 0);
    for (int i = 0; i < 6; ++i)
        Click(1, 50, Qt::RightButton);
    // Counts cuts, not length. Two cuts take 40 of the 50; a third would need 60 and pass the
    // other end, so the remaining clicks change nothing and the strip keeps the last 10.
    EXPECT_EQ(form->State<TPolygonToolState>().roofCuts[0], 2.0);
    Click(25, 100);
    ASSERT_NE(Group(), nullptr);
    EXPECT_NEAR(Strip()->GetCornerX(0), 40, 1e-4);
    EXPECT_NEAR(Strip()->GetCornerX(1), 50, 1e-4);
}

}  // namespace
