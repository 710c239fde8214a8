// Polygon vertices moved, put in and taken out; the parametric stretch and
// the free deformation: clicks (with Ctrl and Shift) on the paint box, then
// the figures' vertices, the prompt and Undo.

#include "drawtools_fixture.h"

#include "editor/tools.h"

#include "editor/tools_deform.h"
#include "figures/polygon.h"
#include "figures/ten.h"

#include <cmath>
#include <vector>

namespace {

using namespace childtest;

// Adds polygon building, modified clicks and vertex checks to the drawing fixture. Coordinates are
// world millimetres; at the fixture's four pixels a millimetre, quarter millimetres land on whole
// pixels, so the exact expectations below hold.
class DeformToolsTest : public DrawToolsTest {
protected:
    TPolygon* AddPolygon(std::initializer_list<XY> vertices)
    {
        auto* polygon = new TPolygon();
        for (const XY& v : vertices)
            polygon->AddVertex(v.x, v.y);
        Layer().AddChild(polygon);
        form->RedrawView(true);
        return polygon;
    }
    // The base fixture's Click sends no modifiers, so Ctrl and Shift gestures need this variant.
    void ClickWith(double x, double y, Qt::KeyboardModifiers modifiers, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->PaintBox(), button, modifiers, ToPixel(*form, x, y));
    }
    static std::vector<XY> Vertices(const TPolygon* polygon)
    {
        std::vector<XY> out;
        for (const XY& v : polygon->vertices)
            out.push_back(XY{v.x, v.y});
        return out;
    }
    static void ExpectVertices(const TPolygon* polygon, std::initializer_list<XY> expected, double tol = 1e-9)
    {
        // FigureAt gives null for a missing index or another figure type. A failed ASSERT leaves
        // only this helper, so the calling test still runs on.
        ASSERT_NE(polygon, nullptr);
        // Must come before the loop, which indexes the polygon's vertices by the length of the
        // expected list.
        ASSERT_EQ(polygon->VertexCount(), int(expected.size()));
        int i = 0;
        for (const XY& e : expected) {
            EXPECT_NEAR(polygon->vertices[std::size_t(i)].x, e.x, tol) << "vertex " << i;
            EXPECT_NEAR(polygon->vertices[std::size_t(i)].y, e.y, tol) << "vertex " << i;
            ++i;
        }
    }
};

// Held as UTF-8 and passed through Sjis before comparing, because Prompt() returns an AnsiString.
constexpr const char8_t* kPromptVertex =
    u8"移動する点を指定してください。<L>点指定、[Ctrl]+<L>点追加、[Ctrl]+[Shift]+<L>点削除";
constexpr const char8_t* kPromptPolygon = u8"ポリゴンを指定してください。<L>ポリゴン指示";

TEST_F(DeformToolsTest, AVertexMovesToTheNewPlaceAndUndoBringsItBack)
{
    AddPolygon({{0, 0}, {20, 0}, {10, 10}});
    Enter(tmVertexMovePolygon);
    // Halfway along the lower edge, 10 mm from either end: the polygon is picked by its outline,
    // not by a vertex.
    Click(10, 0);
    EXPECT_EQ(ToolMode, tmVertexMovePick);
    EXPECT_EQ(Prompt(), Sjis(kPromptVertex));
    // Far from every vertex: nothing.
    Click(5, 5);
    // (5, 5) lies on the closing edge but about 7.07 mm from the nearest vertices, so a plain
    // click on the outline picks no vertex.
    EXPECT_EQ(ToolMode, tmVertexMovePick);
    Click(10, 10);
    EXPECT_EQ(ToolMode, tmVertexMoveTo);
    EXPECT_EQ(Prompt(), Sjis(u8"移動先を指定してください。<L>任意点 <R>検索点"));
    Click(12, 20);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {12, 20}});
    EXPECT_EQ(ToolMode, tmVertexMovePolygon);
    EXPECT_EQ(Prompt(), Sjis(kPromptPolygon));
    form->Undo();
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {10, 10}});
}

TEST_F(DeformToolsTest, CtrlOnTheClosingEdgeAppendsAVertexAfterTheLast)
{
    AddPolygon({{0, 0}, {20, 0}, {20, 20}});
    Enter(tmVertexMovePolygon);
    Click(10, 0);
    // The closing edge runs along y = x from (20, 20) back to (0, 0). The click is slightly off
    // it, and the new vertex is the foot of the perpendicular: (10 + 10.25) / 2 = 10.125 for both
    // coordinates.
    ClickWith(10, 10.25, Qt::ControlModifier);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 20}, {10.125, 10.125}});
    EXPECT_EQ(ToolMode, tmVertexMovePick);
    // Its own snapshot: Undo steps the tool back to its first step, then
    // takes the vertex out again.
    form->Undo();
    EXPECT_EQ(ToolMode, tmVertexMovePolygon);
    form->Undo();
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 20}});
}

TEST_F(DeformToolsTest, CtrlShiftOnATrianglesVertexDeletesThePolygonForOneUndo)
{
    AddPolygon({{0, 0}, {20, 0}, {10, 10}});
    Enter(tmVertexMovePolygon);
    Click(10, 0);
    // Taking one vertex from three would leave two, which is no polygon, so the whole figure goes
    // and the tool asks for another one.
    ClickWith(20, 0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Layer().GetCount(), 0);
    EXPECT_EQ(ToolMode, tmVertexMovePolygon);
    EXPECT_EQ(Prompt(), Sjis(kPromptPolygon));
    form->Undo();
    ASSERT_EQ(Layer().GetCount(), 1);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {10, 10}});
}

TEST_F(DeformToolsTest, AVertexTakenOutOfAQuadrilateralLeavesATriangle)
{
    AddPolygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    Enter(tmVertexMovePolygon);
    Click(10, 0);
    ClickWith(20, 20, Qt::ControlModifier | Qt::ShiftModifier);
    // The remaining vertices keep their order. With three left the polygon survives, and the tool
    // stays in the vertex step, unlike in the triangle's case.
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {0, 20}});
    EXPECT_EQ(ToolMode, tmVertexMovePick);
}

TEST_F(DeformToolsTest, AtTwoPixelsAMillimetreVerticesWithinThreeMillimetresAreFound)
{
    // 200 by 150 mm over 400 by 300 pixels gives two pixels a millimetre, half the fixture's usual
    // scale.
    form->Canvas2d->SetWindow(-50, -50, 150, 100);
    form->RedrawView(true);
    ASSERT_NEAR(std::fabs(form->Canvas2d->ScaleY), 2.0, 1e-9);
    AddPolygon({{0, 0}, {40, 0}, {20, 30}});
    Enter(tmVertexMovePolygon);
    Click(20, 0);
    ASSERT_EQ(ToolMode, tmVertexMovePick);
    // 3.5 mm (7 pixels) from the vertex at (40, 0) finds nothing, while 2.5 mm (5 pixels) below
    // does, so the reach is bracketed between them.
    Click(43.5, 0);
    EXPECT_EQ(ToolMode, tmVertexMovePick);
    Click(42.5, 0);
    EXPECT_EQ(ToolMode, tmVertexMoveTo);
}

TEST_F(DeformToolsTest, APolygonGoneMeanwhileIsAskedForAgain)
{
    AddPolygon({{0, 0}, {20, 0}, {10, 10}});
    Enter(tmVertexMovePolygon);
    Click(10, 0);
    form->PageData->DeselectAll();
    form->PageData->Selection.push_back(FigureAt<TPolygon>(0));
    form->DeleteSelection();
    ASSERT_EQ(Layer().GetCount(), 0);
    // Set by hand so that the click arrives in the vertex step although its polygon has been
    // deleted. The tool must notice this and go back to asking for a polygon.
    ToolMode = tmVertexMovePick;
    ClickWith(10, 0, Qt::ControlModifier);
    EXPECT_EQ(ToolMode, tmVertexMovePolygon);
    EXPECT_EQ(Prompt(), Sjis(kPromptPolygon));
}

class StretchTest : public DeformToolsTest {
protected:
    TPolygon* rectangle = nullptr;
    void SetUp() override
    {
        // The base class creates the form, and AddPolygon needs its layer, so this call comes
        // first.
        DeformToolsTest::SetUp();
        rectangle = AddPolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    }
};

TEST_F(StretchTest, TheVerticesInTheBoxMoveFromTheBaseToThePlacement)
{
    struct Case {
        // Both cases span x 15 to 25 and y -5 to 15, enclosing only the right-hand vertices (20,
        // 0) and (20, 10). The order of the corners must not matter.
        const char* what;
        XY first, second;
    } cases[] = {{"lower left first", {15, -5}, {25, 15}}, {"upper right first", {25, 15}, {15, -5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case gives an empty layer, so the polygon added next is figure 0.
        MakeWindow(1.0);
        rectangle = AddPolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
        Enter(tmParametricRangeStart);
        EXPECT_EQ(Prompt(), Sjis(kPromptRangeStart));
        Click(c.first.x, c.first.y);
        EXPECT_EQ(Prompt(), Sjis(u8"図形の要素点を囲む範囲の終点を指定してください。<L>任意点 <R>検索点"));
        Click(c.second.x, c.second.y);
        EXPECT_EQ(ToolMode, tmParametricBase);
        EXPECT_EQ(Prompt(), Sjis(u8"パラメトリック基点を指定してください。<L>任意点 <R>検索点"));
        ASSERT_EQ(form->PageData->Selection.size(), 1u);
        Click(10, 0);
        EXPECT_EQ(Prompt(), Sjis(u8"パラメトリック配置点を指定してください。<L>任意点 <R>検索点"));
        Click(30, 0);
        // Base (10, 0) to placement (30, 0) is a shift of 20 in x: the two enclosed vertices go
        // from 20 to 40, the others stay.
        ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {40, 0}, {40, 10}, {0, 10}});
        EXPECT_EQ(ToolMode, tmParametricRangeStart);
        EXPECT_TRUE(form->PageData->Selection.empty());
        form->Undo();
        ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    }
}

TEST_F(StretchTest, ABoxOfNoWidthOrHeightSelectsNothingAndWaits)
{
    // Against the first corner (15, -5), the first point shares its x (no width) and the second
    // its y (no height).
    for (const XY& second : {XY{15, 20}, XY{30, -5}}) {
        Enter(tmParametricRangeStart);
        Click(15, -5);
        Click(second.x, second.y);
        EXPECT_EQ(ToolMode, tmParametricRangeEnd);
        EXPECT_TRUE(form->PageData->Selection.empty());
    }
}

TEST_F(StretchTest, ABasePointSearchedFarFromSpecialPointsIsNotSet)
{
    Enter(tmParametricRangeStart);
    Click(15, -5);
    Click(25, 15);
    // The right button searches for a special point; the nearest rectangle corner, (20, 10), is
    // about 36 mm away.
    Click(40, 40, Qt::RightButton);
    EXPECT_EQ(Prompt(), Sjis(u8"基点は設定されませんでした"));
    EXPECT_EQ(ToolMode, tmParametricBase);
}

TEST_F(StretchTest, TargetsOnTheSourceCornersLeaveEveryFigureAsItWas)
{
    auto* point = new TTen();
    point->point = XYZ{5, 5, 0};
    point->UpdateBounds(nullptr);
    Layer().AddChild(point);
    Enter(tmFreeDeformStart);
    Click(-3, -3);
    Click(23, 13);
    EXPECT_EQ(ToolMode, tmFreeDeformCorner1);
    EXPECT_EQ(Prompt(), Sjis(u8"変形配置点１を指定してください。<L>任意点 <R>検索点"));
    // Targets go lower left, upper left, upper right, lower right. The right-button clicks must
    // yield the box's own corners, not the rectangle's corners 3 mm inside, or the figures would
    // change.
    for (const XY& corner : {XY{-3, -3}, XY{-3, 13}, XY{23, 13}, XY{23, -3}})
        Click(corner.x, corner.y, Qt::RightButton);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1e-9);
    EXPECT_NEAR(FigureAt<TTen>(1)->point.x, 5, 1e-9);
    EXPECT_NEAR(FigureAt<TTen>(1)->point.y, 5, 1e-9);
    EXPECT_EQ(ToolMode, tmFreeDeformStart);
    EXPECT_EQ(Prompt(), Sjis(kPromptRangeStart));
}

TEST_F(StretchTest, TheBoxMapsOntoTheQuadrilateralAndFourEqualTargetsCollapseIt)
{
    Enter(tmFreeDeformStart);
    Click(0, 0);
    Click(20, 10);
    // The 20 by 10 box doubles in both directions, so (20, 10) goes to (40, 20). The expected list
    // below follows the polygon's vertex order, not this corner order.
    for (const XY& corner : {XY{0, 0}, XY{0, 20}, XY{40, 20}, XY{40, 0}})
        Click(corner.x, corner.y);
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {40, 0}, {40, 20}, {0, 20}}, 1e-6);
    // The second deformation needs the original rectangle, since its box from (-1, -1) to (21, 11)
    // encloses only that size.
    form->Undo();
    ExpectVertices(FigureAt<TPolygon>(0), {{0, 0}, {20, 0}, {20, 10}, {0, 10}});

    Enter(tmFreeDeformStart);
    Click(-1, -1);
    Click(21, 11);
    for (int i = 0; i < 4; ++i)
        Click(30, 30);
    // Coinciding vertices are not merged: the polygon still has four, all at the common target.
    ExpectVertices(FigureAt<TPolygon>(0), {{30, 30}, {30, 30}, {30, 30}, {30, 30}});
}

}  // namespace
