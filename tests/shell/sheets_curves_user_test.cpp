// A drafter at work in the main window with the faces, the convex hull,
// the glue margins and the roof joint, the Bezier curves, the polygon
// vertices, the parametric stretch and the free deformation: the button
// (or the action, for the tools without one), clicks at world points with
// Ctrl and Shift, Enter, then the figures, the prompt and the picture, and
// Ctrl+Z.

#include "mainwindow_fixture.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/toolmode.h"
#include "figures/dpath.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/ten.h"
#include "shell/mainform.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests click in millimetres of the drawing and look figures up by their place in the current
// layer, where a new figure is expected at the end. With five points present, a drawn hull is
// figure 5.
class SheetsCurvesUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only leaves that function. The macro returns from
        // here as well, so that form_ is not used when the window could not be built.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // Four pixels a millimetre.
        const int w = form_->PaintBox()->width(), h = form_->PaintBox()->height();
        // The window starts at -20 and spans a quarter of the paint box's pixels. A box 800 pixels
        // wide shows x from -20 to 180, and x = 10 lies 30 mm, or 120 pixels, in from the -20
        // edge.
        form_->Canvas2d->SetWindow(-20, -20, -20 + w / 4.0, -20 + h / 4.0);
        form_->RedrawView(true);
    }
    TGLayar* Layer() const { return form_->PageData->CurrentLayer(); }
    template <class T>
    T* FigureAt(int i) const
    {
        // An index past the end and a figure of another type both give null, so one null check in
        // a test covers the count and the type.
        return i < Layer()->GetCount() ? dynamic_cast<T*>(Layer()->GetChild(i)) : nullptr;
    }
    void Add(TZukei* figure)
    {
        // The figure goes into the layer without an undo step of its own. A later Ctrl+Z therefore
        // takes back what the tool did and leaves the prepared figures in place.
        figure->UpdateBounds(form_->PageData->Reference.get());
        Layer()->AddChild(figure);
        form_->RedrawView(true);
    }
    void Trigger(TActionId action) { main_->Action(action)->trigger(); }
    void Enter() { QTest::keyClick(form_->PaintBox(), Qt::Key_Return); }
    void Undo() { QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier); }
    bool InkAt(double x, double y) const
    {
        // Pending paint events run first, since the picture could otherwise still show the state
        // before the last click. The 3 by 3 pixels around the point allow for a line rounded one
        // pixel aside, and any colour but pure white counts as ink.
        QCoreApplication::processEvents();
        const QImage& picture = form_->ScreenPicture().Image();
        const QPoint at = ToPixel(*form_, x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (picture.pixel(at + QPoint(dx, dy)) != qRgb(255, 255, 255))
                    return true;
        return false;
    }
    // Corners are compared by index, so the same outline starting at another corner fails. The
    // turning of a face shows only in this order.
    static void ExpectCorners(const TSikaku* face, std::initializer_list<XY> corners)
    {
        ASSERT_NE(face, nullptr);
        int i = 0;
        for (const XY& c : corners) {
            EXPECT_NEAR(face->GetCornerX(i), c.x, 1e-9) << i;
            EXPECT_NEAR(face->GetCornerY(i), c.y, 1e-9) << i;
            ++i;
        }
    }
    static void ExpectVertices(const TPolygon* polygon, std::initializer_list<XY> vertices)
    {
        ASSERT_NE(polygon, nullptr);
        // The count is asserted before the loop indexes the vertices, so a polygon with too few of
        // them ends the check instead of being read past its end.
        ASSERT_EQ(polygon->VertexCount(), int(vertices.size()));
        int i = 0;
        for (const XY& v : vertices) {
            EXPECT_NEAR(polygon->vertices[std::size_t(i)].x, v.x, 1e-6) << i;
            EXPECT_NEAR(polygon->vertices[std::size_t(i)].y, v.y, 1e-6) << i;
            ++i;
        }
    }
    TPolygon* NewPolygon(std::initializer_list<XY> vertices)
    {
        auto* polygon = new TPolygon();
        for (const XY& v : vertices)
            polygon->AddVertex(v.x, v.y);
        polygon->outlined = 1;
        Add(polygon);
        return polygon;
    }
};

TEST_F(SheetsCurvesUserTest, AFaceByTwoCornersIsTurnedAndUndone)
{
    PressButton(TActionId::DrawFaceAction);
    EXPECT_EQ(ToolMode, tmFaceStart);
    Click(10, 10);
    EXPECT_EQ(Prompt(), U("終点を指定してください。<L>任意点 <R>検索点"));
    Click(20, 15);
    ASSERT_EQ(Layer()->GetCount(), 1);
    ExpectCorners(FigureAt<TSikaku>(0), {{10, 10}, {20, 10}, {20, 15}, {10, 15}});
    EXPECT_EQ(Prompt(), U("始点を指定してください。<L>任意点 <R>検索点"));
    // (10, 12.5) is the middle of the edge x = 10, which runs from y = 10 to y = 15, well away
    // from the corners.
    EXPECT_TRUE(InkAt(10, 12.5));
    PressButton(TActionId::DrawFaceRotateAction);
    EXPECT_EQ(Prompt(), U("面を指定してください。<L>回転"));
    Click(15, 12.5);
    // The outline is the same, but each corner has moved down one index: the former corner 1, (20,
    // 10), is now corner 0, and the former corner 0 is last.
    ExpectCorners(FigureAt<TSikaku>(0), {{20, 10}, {20, 15}, {10, 15}, {10, 10}});
    // This click misses the face. The single Undo after it must already bring back the unturned
    // corners, so a miss may not leave an undo step.
    Click(40, 40);
    Undo();
    ExpectCorners(FigureAt<TSikaku>(0), {{10, 10}, {20, 10}, {20, 15}, {10, 15}});
    Undo();
    EXPECT_EQ(Layer()->GetCount(), 0);
    EXPECT_FALSE(InkAt(10, 12.5));
}

TEST_F(SheetsCurvesUserTest, AFourPointFaceIsRefusedThenBuilt)
{
    PressButton(TActionId::Draw4PFaceAction);
    // (2, 2) lies inside the triangle of the first three points, as 2 + 2 is less than 10, so the
    // four make a concave shape and the face is refused.
    for (const XY& p : {XY{0, 0}, XY{10, 0}, XY{0, 10}, XY{2, 2}})
        Click(p.x, p.y);
    ASSERT_FALSE(prompter_.Texts().empty());
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"面は凹をサポートしていません"));
    EXPECT_EQ(Layer()->GetCount(), 0);
    // Only the fourth point is given again: the refusal keeps the first three. The corners then
    // stand in the order of the clicks.
    Click(10, 10);
    ExpectCorners(FigureAt<TSikaku>(0), {{0, 0}, {10, 0}, {0, 10}, {10, 10}});
    Undo();
    EXPECT_EQ(Layer()->GetCount(), 0);
}

TEST_F(SheetsCurvesUserTest, TheHullOfThePointsInABox)
{
    for (const XY& p : {XY{0, 0}, XY{4, 0}, XY{4, 4}, XY{0, 4}, XY{2, 2}}) {
        auto* point = new TTen();
        point->point = XYZ{p.x, p.y, 0};
        Add(point);
    }
    PressButton(TActionId::DrawConvexHullPolygonAction);
    Click(-2, -2);
    Click(6, 6);
    // The five points stay and the hull is added behind them. (2, 2) lies inside the square of the
    // other four and is no vertex of the hull.
    ASSERT_EQ(Layer()->GetCount(), 6);
    ExpectVertices(FigureAt<TPolygon>(5), {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_EQ(Prompt(), U("始点を指定してください。<L>任意点 <R>検索点"));
    EXPECT_TRUE(InkAt(2, 0));
    Undo();
    EXPECT_EQ(Layer()->GetCount(), 5);
}

TEST_F(SheetsCurvesUserTest, AGlueTabReplacesItsCutLineAndARoofJointStands)
{
    auto* cut = new TSen(0, 0, 20, 0);
    cut->lineType = 10;
    Add(cut);
    Trigger(TActionId::DrawNorisiroAction);
    EXPECT_EQ(Prompt(), U("辺を指定してください。<L>辺指定"));
    Click(10, 0);
    EXPECT_EQ(Prompt(), U("向きを指定してください。<L>方向指定"));
    Click(10, 10);
    ASSERT_EQ(Layer()->GetCount(), 1);
    // The tab is 5 deep on the side of the second click, and its outer edge is drawn in by 5 at
    // both ends: x runs from 5 to 15 instead of 0 to 20.
    ExpectCorners(FigureAt<TSikaku>(0), {{0, 0}, {20, 0}, {15, 5}, {5, 5}});
    EXPECT_TRUE(InkAt(10, 5));
    // Picked no more, it keeps its outline on the screen.
    PressButton(TActionId::ModeSelectAction);
    Click(60, 60);
    EXPECT_TRUE(form_->PageData->Selection.empty());
    EXPECT_TRUE(InkAt(10, 5));
    Trigger(TActionId::DrawNorisiroAction);
    Undo();
    ASSERT_EQ(Layer()->GetCount(), 1);
    EXPECT_NE(FigureAt<TSen>(0), nullptr);
    EXPECT_FALSE(InkAt(10, 5));

    Trigger(TActionId::DrawYanetomeAction);
    Click(10, 0);
    Click(10, 30);
    // Unlike the glue tab, the roof joint leaves the picked line in place and adds a group of two
    // figures behind it.
    ASSERT_EQ(Layer()->GetCount(), 2);
    const auto* group = FigureAt<TGroup>(1);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), 2u);
    // At the layer's scale of 1 the strip is 2000 deep: far below.
    EXPECT_NEAR(dynamic_cast<const TSikaku*>(group->children[0])->GetCornerY(2), 2000, 1e-3);
    EXPECT_EQ(Prompt(), U("辺を指定してください。<L>辺指定"));
    Undo();
    EXPECT_EQ(Layer()->GetCount(), 1);
}

TEST_F(SheetsCurvesUserTest, APolyBezierEndedByEnter)
{
    Trigger(TActionId::DrawPolyBezierAction);
    EXPECT_EQ(ToolMode, tmPolyBezierFirst);
    Click(10, 10);
    EXPECT_EQ(Prompt(), U("次点を指定してください。<L>任意点 <R>検索点"));
    Click(30, 10);
    Click(30, 30);
    EXPECT_EQ(Prompt(), U("次点を指定してください。<L>任意点 <R>検索点 <Enter>又は始点を指定で終了"));
    Enter();
    const auto* path = FigureAt<TDPath>(0);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->NodeCount(), 4);
    // The inner nodes are midpoints between clicks: x = 20 lies halfway from (10, 10) to (30, 10),
    // and y = 20 halfway from (30, 10) to (30, 30). The second click itself is no node.
    EXPECT_EQ(path->nodes[1].x, 20);
    EXPECT_EQ(path->nodes[2].y, 20);
    EXPECT_EQ(path->closed, 0);
    EXPECT_EQ(Prompt(), U("始点指定してください。<L>任意点 <R>検索点"));
    EXPECT_TRUE(InkAt(10, 10));
    Undo();
    EXPECT_EQ(Layer()->GetCount(), 0);
    EXPECT_FALSE(InkAt(10, 10));

    Trigger(TActionId::DrawBezierAction);
    for (const XY& p : {XY{0, 0}, XY{20, 0}, XY{0, 10}, XY{20, 10}})
        Click(p.x, p.y);
    ASSERT_NE(FigureAt<TDPath>(0), nullptr);
    EXPECT_EQ(FigureAt<TDPath>(0)->NodeCount(), 4);
    EXPECT_EQ(Prompt(), U("端点Ａを指定してください。<L>任意点 <R>検索点"));
}

TEST_F(SheetsCurvesUserTest, PolygonVerticesPutInAndTakenOutWithCtrlAndShift)
{
    NewPolygon({{0, 0}, {20, 0}, {20, 20}});
    Trigger(TActionId::DrawMovePolygonPointAction);
    EXPECT_EQ(Prompt(), U("ポリゴンを指定してください。<L>ポリゴン指示"));
    Click(10, 0);
    EXPECT_EQ(ToolMode, tmVertexMovePick);
    Click(10, 10.25, Qt::LeftButton, {}, Qt::ControlModifier);
    // The click is put on the closing edge from (20, 20) to (0, 0), where y = x: (10 + 10.25) / 2
    // = 10.125 for both coordinates. A vertex on the closing edge comes last in the list.
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 20}, {10.125, 10.125}});
    Click(20, 20, Qt::LeftButton, {}, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {10.125, 10.125}});
    Click(20, 0);
    EXPECT_EQ(ToolMode, tmVertexMoveTo);
    Click(30, 5);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {30, 5}, {10.125, 10.125}});
    EXPECT_TRUE(InkAt(30, 5));
    // Putting in, taking out and moving a vertex are one undo step each. Picking the polygon is
    // none, so three steps lead back to the first triangle.
    Undo();
    Undo();
    Undo();
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 20}});
}

TEST_F(SheetsCurvesUserTest, AStretchAndADeformation)
{
    NewPolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    Trigger(TActionId::DrawParametricAction);
    EXPECT_EQ(Prompt(), U("図形の要素点を囲む範囲の始点を指定してください。<L>任意点 <R>検索点"));
    // The box is given from its upper right corner to its lower left one and encloses only the
    // vertices at x = 20. The next two clicks give the shift, 30 - 10 = 20, which takes those
    // vertices to x = 40.
    Click(25, 15);
    Click(15, -5);
    Click(10, 0);
    Click(30, 0);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {40, 0}, {40, 10}, {0, 10}});
    EXPECT_TRUE(InkAt(40, 5));
    Undo();
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    EXPECT_FALSE(InkAt(40, 5));

    Trigger(TActionId::DrawFreeHenkeiAction);
    Click(0, 0);
    Click(20, 10);
    EXPECT_EQ(Prompt(), U("変形配置点１を指定してください。<L>任意点 <R>検索点"));
    // The targets go round the source box by way of its (0, 10) corner: (0, 0) stays, (0, 10) goes
    // to (0, 20), (20, 10) to (40, 20) and (20, 0) to (40, 0). Another order of clicks would give
    // another mapping.
    for (const XY& p : {XY{0, 0}, XY{0, 20}, XY{40, 20}, XY{40, 0}})
        Click(p.x, p.y);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {40, 0}, {40, 20}, {0, 20}});
    Undo();
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
}

}  // namespace
