// The polygon tools as the user clicks them: bands along a line and along
// two points, rectangle polygons and polygon lines, mouldings, the cut,
// OR and AND, and the polygon of an enclosed area; the picks that leave
// the document between two clicks, and polygons from files the tools
// cannot work on.

#include "drawtools_fixture.h"

#include "editor/tools.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "geometry/measures.h"
#include "platform/recordwriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace childtest;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr const char8_t* kNotCrossing = u8"ポリゴンが交差していません";
// These texts are compared whole with what the tool shows, through Sjis, so the line breaks have
// to stay in the order \n\r as written here.
constexpr const char8_t* kFirstSegment = u8"書き込み属性の線分を検索しましたが、\n\r最初の線分を検索できませんでした。";
constexpr const char8_t* kNotClosed = u8"閉じた面が検索出来ませんでした.\n\r開いている可能性があります.";
constexpr const char8_t* kLongMessage =
    u8"ポリゴンに面積がないか閉じていません.\n\r内部を指示してください。\n\r外郭線を指示したい場合は、右ボタンで\n\r"
    u8"最上部の線分の上をマウスで指示してください";
// AddLine draws in this colour and line type 1 unless told otherwise, and SetPage gives the page
// the same pair, so plain lines count as an outline for the enclosed area. Tests that want other
// lines pass another colour or type.
constexpr int kWriteColour = 5;
// Differs from the brush AddPolygon gives, so a test can tell a polygon filled from the page from
// one that took over the colour of the polygon it was made of.
constexpr int kPageFill = 0x00FF00;

// The corners go (x1, y1), (x2, y1), (x2, y2), (x1, y2). ExpectVertices compares index by index,
// so this first corner and direction are part of what a test expects when it passes a Square. The
// sides may differ in length.
std::vector<XY> Square(double x1, double y1, double x2, double y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// Gives each test a page whose pen, line type and brush are known. A test that calls MakeWindow
// and then depends on these attributes has to call SetPage again, as the loops below do.
class PolygonToolsTest : public DrawToolsTest {
protected:
    void SetUp() override
    {
        DrawToolsTest::SetUp();
        SetPage();
    }
    void SetPage()
    {
        TGPage& page = *form->PageData->Page;
        page.penColor = kWriteColour;
        page.lineType = 1;
        page.brushColor = kPageFill;
    }
    // Puts a polygon straight into the tree, into the write layer or the group given, without an
    // undo step; tests that expect UndoCount() to be 0 after a refusal rely on that. Pen 3 and the
    // brush differ from the page's, which shows where a result took its colours from.
    TPolygon* AddPolygon(const std::vector<XY>& points, int brush = 0x0000FF, TGroup* into = nullptr)
    {
        auto* p = new TPolygon();
        for (const XY& v : points)
            p->AddVertex(v.x, v.y);
        p->penColor = 3;
        p->brushColor = brush;
        p->closed = 1;
        p->filled = 1;
        p->outlined = 1;
        p->UpdateBounds(nullptr);
        (into != nullptr ? *into : static_cast<TGroup&>(Layer())).AddChild(p);
        // The group's bounds follow the child's, so they are taken after the polygon has its own
        // and has been added.
        if (into != nullptr)
            into->UpdateBounds(nullptr);
        form->RedrawView(true);
        return p;
    }
    TSen* AddLine(double x1, double y1, double x2, double y2, int colour = kWriteColour, int type = 1,
                  TGroup* into = nullptr)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->penColor = colour;
        line->lineType = std::uint8_t(type);
        line->UpdateBounds(nullptr);
        (into != nullptr ? *into : static_cast<TGroup&>(Layer())).AddChild(line);
        form->RedrawView(true);
        return line;
    }
    // Draws four separate lines, each starting where the one before ended. They count as four
    // figures of the layer they go to, so a polygon traced from a square in the write layer makes
    // Count() 5.
    void AddSquareOfLines(double x1, double y1, double x2, double y2, int colour = kWriteColour, int type = 1,
                          TGroup* into = nullptr)
    {
        AddLine(x1, y1, x2, y1, colour, type, into);
        AddLine(x2, y1, x2, y2, colour, type, into);
        AddLine(x2, y2, x1, y2, colour, type, into);
        AddLine(x1, y2, x1, y1, colour, type, into);
    }
    // A point handed to the step with its pixel, as a click of one.
    void Hand(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        // The coordinates go into the tool point exactly as given, which matters for ends such as
        // (24.63, 31.52), 40 units out at 52 degrees, that are checked to 1e-9.
        form->HandToolPoint(TToolPoint{XY{x, y}, button, {}, std::nullopt});
    }
    // Holds only for tools that append their result to the write layer. A moulding laid behind its
    // polygon is not the last figure, so that test asks for it by index.
    TPolygon* LastPolygon() const { return FigureAt<TPolygon>(Layer().GetCount() - 1); }
    int Count() const { return Layer().GetCount(); }
    // The saved records of the layers (the page's own attributes left out).
    std::string Bytes() const
    {
        // Two equal results mean that the figures of every layer save alike, so a test can take
        // Bytes() before a step and compare after Undo. Changes to the page's own pen or brush do
        // not show here.
        TRecordWriter out;
        for (const TZukei* layer : form->PageData->Page->children)
            layer->Write(&out, "");
        return std::string(out.Bytes());
    }
    // The messages shown since the count given.
    std::vector<AnsiString> MessagesSince(std::size_t shown) const
    {
        const std::vector<AnsiString> all = Messages();
        // The smaller of the two numbers keeps the start within the list: a count beyond its end
        // gives an empty result instead of an iterator past the end.
        return std::vector<AnsiString>(all.begin() + std::ptrdiff_t(std::min(shown, all.size())), all.end());
    }
};

// Compares by position, so the same outline started at another corner or run the other way fails.
// The ASSERTs leave only this function: they protect the indexing below from a null or shorter
// polygon, while the calling test goes on.
void ExpectVertices(const TPolygon* p, const std::vector<XY>& expected, const char* what, double tol = 1e-9)
{
    ASSERT_NE(p, nullptr) << what;
    ASSERT_EQ(p->VertexCount(), int(expected.size())) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(p->vertices[i].x, expected[i].x, tol) << what << " vertex " << i;
        EXPECT_NEAR(p->vertices[i].y, expected[i].y, tol) << what << " vertex " << i;
    }
}

double Area(const TPolygon& p)
{
    // Sums the cross products of neighbouring vertices and halves the total. For an 8 by 20
    // rectangle from the origin the terms are 0, 160, 160 and 0, so the area is 160. The absolute
    // value makes the direction of the outline irrelevant, and no vertices give 0.
    double a = 0.0;
    const int n = p.VertexCount();
    for (int i = 0; i < n; ++i) {
        const XY& u = p.vertices[std::size_t(i)];
        // The remainder joins the last vertex to the first, which closes the outline without a
        // repeated point.
        const XY& v = p.vertices[std::size_t((i + 1) % n)];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2.0;
}

// ------------------------------------------------------------------ bands

TEST_F(PolygonToolsTest, ABandAlongALineLiesOnTheClickedSide)
{
    // With an offset, a left click only chooses the side: the band is 100 wide, or 100 / 2 = 50 at
    // scale 2, however near the click is. With offset 0 the width comes from the click, 7 for (20,
    // 7). The right button searches a point instead: (25.5, 15.5) finds the line end (25, 15), so
    // the band is 15 wide in spite of the offset of 100.
    const struct {
        const char* what;
        double offset, scale;
        Qt::MouseButton button;
        XY side;
        std::vector<XY> expected;
    } cases[] = {
        {"offset 100, above", 100, 1, Qt::LeftButton, {20, 10}, {{0, 0}, {40, 0}, {40, 100}, {0, 100}}},
        {"offset 100, below", 100, 1, Qt::LeftButton, {20, -10}, {{0, 0}, {40, 0}, {40, -100}, {0, -100}}},
        {"offset 100 at scale 2", 100, 2, Qt::LeftButton, {20, -10}, {{0, 0}, {40, 0}, {40, -50}, {0, -50}}},
        {"offset 0: through the click", 0, 1, Qt::LeftButton, {20, 7}, {{0, 0}, {40, 0}, {40, 7}, {0, 7}}},
        // The end of the other line, searched from beside it.
        {"right: through the searched point", 100, 1, Qt::RightButton, {25.5, 15.5},
         {{0, 0}, {40, 0}, {40, 15}, {0, 15}}},
    };
    for (const auto& c : cases) {
        MakeWindow(c.scale);
        SetPage();
        host.options.polygonOffset = c.offset;
        AddLine(0, 0, 40, 0, 1);
        // Only the right-button case uses this second line, for its end at (25, 15). It is drawn
        // in every case, so the count below is two lines and the band.
        AddLine(25, 15, 60, 30, 1);
        Enter(tmOffsetBandPick);
        // A quarter of a unit beside the line, so the tool has to find the line near the click.
        Click(20, 0.25);
        ASSERT_EQ(ToolMode, tmOffsetBandSide) << c.what;
        EXPECT_EQ(Prompt(), Sjis(u8"向きと配置点を指定してください。<L>方向と任意点 <R>方向と検索点")) << c.what;
        Click(c.side.x, c.side.y, c.button);
        ASSERT_EQ(Count(), 3) << c.what;
        ExpectVertices(LastPolygon(), c.expected, c.what);
        EXPECT_EQ(LastPolygon()->brushColor, kPageFill) << c.what;
        EXPECT_EQ(form->LastUndoCaption, Sjis(u8"平行ポリゴン")) << c.what;
        EXPECT_EQ(ToolMode, tmOffsetBandPick) << c.what;
        EXPECT_EQ(Prompt(), Sjis(u8"線分を指定してください。<L>線分指定")) << c.what;
    }
}

TEST_F(PolygonToolsTest, ABandAlongTwoPointsAndTwoEqualPoints)
{
    Enter(tmTwoPointBandFirst);
    Click(0, 0);
    EXPECT_EQ(Prompt(), Sjis(kPromptPoint2));
    Click(40, 0);
    EXPECT_EQ(Prompt(), Sjis(u8"向きを指定してください。<L>方向指定"));
    Click(20, -10);
    ExpectVertices(LastPolygon(), {{0, 0}, {40, 0}, {40, -100}, {0, -100}}, "A to B");
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"２点平行ポリゴン"));
    EXPECT_EQ(ToolMode, tmTwoPointBandFirst);

    // Two equal points give no direction to lay a band along. The tool accepts them and fails only
    // at the third click, then stays at the side step, with no figure added and no undo step left
    // behind.
    const int undos = form->UndoCount();
    Click(5, 5);
    Click(5, 5);
    Click(10, 10);
    EXPECT_EQ(Messages().back(), Sjis(u8"オフセットの計算に失敗しました"));
    EXPECT_EQ(ToolMode, tmTwoPointBandSide);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(form->UndoCount(), undos);
}

TEST_F(PolygonToolsTest, ABandAlongALineOnWhichTheClickLiesIsRefused)
{
    AddLine(0, 0, 40, 0, 1);
    Enter(tmOffsetBandPick);
    Click(20, 0.25);
    // The click is on the line itself, at y = 0, so it tells neither side. The tool keeps the
    // picked line and goes on waiting for a side.
    Click(30, 0);
    EXPECT_EQ(Messages().back(), Sjis(u8"指定の図形ではオフセットの計算ができません"));
    EXPECT_EQ(ToolMode, tmOffsetBandSide);
    EXPECT_EQ(Count(), 1);
}

// ------------------------------------------------ rectangle, polygon line

TEST_F(PolygonToolsTest, RectanglePolygonsTurnWithThePolygonAngle)
{
    Enter(tmRectPolygonStart);
    Click(0, 0);
    EXPECT_EQ(Prompt(), Sjis(u8"終点を指定してください。<L>任意点 <R>検索点"));
    Click(40, 20);
    ExpectVertices(LastPolygon(), {{0, 0}, {40, 0}, {40, 20}, {0, 20}}, "angle 0");
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ポリゴン"));
    EXPECT_EQ(ToolMode, tmRectPolygonStart);
    EXPECT_EQ(Prompt(), Sjis(kPromptStart));

    host.options.polygonAngle = 30;
    Click(0, 0);
    Click(40, 20);
    const TPolygon* p = LastPolygon();
    ASSERT_EQ(p->VertexCount(), 4);
    // Directions are folded to 0 to 180 because a side may run backwards along its turned axis.
    // Here the end (40, 20) lies 44.64 along the 30 degree axis but -20 + 17.32 = -2.68 along the
    // 120 degree one, so vertex 3 points to 300 degrees, which folds to 120.
    const auto direction = [&](int i) {
        return std::fmod(VectorAngleDeg(0, 0, p->vertices[std::size_t(i)].x, p->vertices[std::size_t(i)].y), 180.0);
    };
    EXPECT_NEAR(direction(1), 30.0, 1e-9);
    EXPECT_NEAR(direction(3), 120.0, 1e-9);
    EXPECT_NEAR(p->vertices[2].x, 40.0, 1e-9);
    EXPECT_NEAR(p->vertices[2].y, 20.0, 1e-9);

    // No length: the tool waits for another end.
    Click(10, 10);
    // The end equals the start, so nothing is built; the count stays at the two rectangles made
    // above.
    Click(10, 10);
    EXPECT_EQ(ToolMode, tmRectPolygonEnd);
    EXPECT_EQ(Count(), 2);
}

TEST_F(PolygonToolsTest, APolygonLineIsABandOfTheStripsWidth)
{
    Enter(tmBandPolygonStart);
    Hand(0, 0);
    Hand(100, 0);
    // The strip is 75 wide, so 37.5 lies on each side of the line clicked. Vertices 0 and 3 are
    // the two clicked points themselves, in the middle of the band's ends; the other four are its
    // corners.
    ExpectVertices(LastPolygon(), {{0, 0}, {0, -37.5}, {100, -37.5}, {100, 0}, {100, 37.5}, {0, 37.5}}, "width 75");
    EXPECT_EQ(ToolMode, tmBandPolygonStart);

    const double r = 40.0;
    const auto at = [r](double deg) { return XY{r * std::cos(deg * kPi / 180), r * std::sin(deg * kPi / 180)}; };
    // The end is turned to the allowed direction and keeps its distance of 40. With 15 degree
    // steps 52 goes to 45, the nearer of 45 and 60. With quarter turns from 30 the directions are
    // 30, 120 and so on: 52 is 22 from 30 and goes there, 100 is 20 from 120 and goes there. With
    // no snap and angle 0 the end stays at 52.
    const struct {
        const char* what;
        bool snap;
        double angle;
        double towards, expected;
    } cases[] = {
        {"15 degree steps", true, 0, 52, 45},
        {"quarter turns from 30", false, 30, 52, 30},
        {"quarter turns from 30, further on", false, 30, 100, 120},
        {"free", false, 0, 52, 52},
    };
    for (const auto& c : cases) {
        host.options.bandAngleSnap = c.snap;
        host.options.polygonAngle = c.angle;
        Hand(0, 0);
        const XY p = at(c.towards);
        Hand(p.x, p.y);
        const XY b = at(c.expected);
        const TPolygon* band = LastPolygon();
        ASSERT_EQ(band->VertexCount(), 6) << c.what;
        // Vertex 3 is the middle of the far end, so it shows the direction and the length at once
        // without the width coming in.
        EXPECT_NEAR(band->vertices[3].x, b.x, 1e-9) << c.what;
        EXPECT_NEAR(band->vertices[3].y, b.y, 1e-9) << c.what;
    }
}

// ---------------------------------------------------------------- moulding

TEST_F(PolygonToolsTest, AMouldingLiesBehindOrInFrontOfItsPolygon)
{
    // Drawn first to take index 0. The moulding is then expected at index 1, which shows that it
    // goes directly behind its polygon and not to the back of the layer.
    TSen* before = AddLine(60, 50, 70, 50, 1);
    TPolygon* p = AddPolygon(Square(0, 0, 50, 30));
    Enter(tmOffsetPolygon);
    Click(70, 45);
    EXPECT_EQ(Messages().back(), Sjis(u8"図形がポリゴンではありません。"));
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(form->UndoCount(), 0);
    Click(25, 15);
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(FigureAt<TSen>(0), before);
    EXPECT_EQ(FigureAt<TPolygon>(2), p);
    const TPolygon* m = FigureAt<TPolygon>(1);
    // The offset of 100 goes outwards on every side: 0 - 100 = -100, 50 + 100 = 150 and 30 + 100 =
    // 130.
    ExpectVertices(m, {{-100, -100}, {150, -100}, {150, 130}, {-100, 130}}, "behind");
    EXPECT_EQ(m->brushColor, kPageFill);
    EXPECT_TRUE(m->selected);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"モール"));
    EXPECT_EQ(ToolMode, tmOffsetPolygon);

    // The right button goes inwards. An offset of 100 leaves nothing of a 50 by 30 polygon and is
    // refused; 10 leaves 30 by 10. That moulding comes after the polygon in the layer, so it lies
    // in front of it.
    Click(25, 15, Qt::RightButton);
    EXPECT_EQ(Messages().back(), Sjis(u8"オフセットが大きすぎて指定ポリゴンの内部に作成できません"));
    host.options.polygonOffset = 10;
    Click(25, 15, Qt::RightButton);
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(FigureAt<TPolygon>(2), p);
    ExpectVertices(FigureAt<TPolygon>(3), {{10, 10}, {40, 10}, {40, 20}, {10, 20}}, "in front");
}

// A polygon in a group of a layer other than the write layer: the moulding
// goes beside it, into that group, and Undo takes it out.
TEST_F(PolygonToolsTest, AMouldingGoesBesideItsPolygonWhereverItLies)
{
    TPageData& doc = *form->PageData;
    TGLayar* other = doc.CreateLayer(1, "b", true, true, true, true, true, 1.0);
    doc.RebuildLayerTable();
    auto* group = new TGroup();
    other->AddChild(group);
    TPolygon* p = AddPolygon(Square(0, 0, 20, 10), 0x0000FF, group);
    other->UpdateBounds(nullptr);
    form->RedrawView(true);
    // An undo step is already there when the moulding is made, so the single Undo below has to
    // take back the moulding's own step and end at the bytes saved here.
    form->PushUndo("shared");
    const std::string bytes = Bytes();
    host.options.polygonOffset = 5;
    Enter(tmOffsetPolygon);
    Click(10, 5);
    ASSERT_EQ(group->GetCount(), 2);
    EXPECT_EQ(group->GetChild(1), p);
    ExpectVertices(dynamic_cast<TPolygon*>(group->GetChild(0)), Square(-5, -5, 25, 15), "in the group");
    // Count() sees only the write layer, so 0 shows that nothing was put there.
    EXPECT_EQ(Count(), 0);
    form->Undo();
    EXPECT_EQ(Bytes(), bytes);
}

// ---------------------------------------------------------------------- cut

TEST_F(PolygonToolsTest, ACutAcrossASquareGivesTwoRectanglesInAGroup)
{
    AddPolygon(Square(0, 0, 20, 20), 0x123456);
    Enter(tmCutPolygonPick);
    Click(10, 10);
    EXPECT_EQ(Prompt(), Sjis(u8"切断線の始点を指定してください。<L>任意点 <R>検索点"));
    Click(8, -5);
    EXPECT_EQ(Prompt(), Sjis(u8"切断線の終点を指定してください。<L>任意点 <R>検索点"));
    Click(8, 25);
    ASSERT_EQ(Count(), 1);
    auto* group = FigureAt<TGroup>(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(AnsiString(group->name), Sjis(u8"ポリゴン分割"));
    ASSERT_EQ(group->GetCount(), 2);
    std::vector<double> areas;
    for (int i = 0; i < 2; ++i) {
        auto* piece = dynamic_cast<TPolygon*>(group->GetChild(i));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->brushColor, 0x123456);
        EXPECT_EQ(piece->penColor, 3);
        areas.push_back(Area(*piece));
    }
    // Sorted because the order of the pieces in the group is left open. The cut at x = 8 gives 8 *
    // 20 = 160 and 12 * 20 = 240.
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 160, 1e-9);
    EXPECT_NEAR(areas[1], 240, 1e-9);
    EXPECT_TRUE(form->PageData->Selection.empty());
    EXPECT_NEAR(BasePoint().x, 10, 1e-9);
    EXPECT_NEAR(BasePoint().y, 10, 1e-9);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ﾎﾟﾘｺﾞﾝ切断"));
    EXPECT_EQ(ToolMode, tmCutPolygonPick);
    form->Undo();
    ExpectVertices(FigureAt<TPolygon>(0), Square(0, 0, 20, 20), "undone");
}

TEST_F(PolygonToolsTest, ACutEndingInsideAddsAVertexAndAConcaveCrossingIsRefused)
{
    TPolygon* square = AddPolygon(Square(0, 0, 20, 20), 0x123456);
    Enter(tmCutPolygonPick);
    Click(10, 10);
    Click(8, -5);
    // The cut stops inside, so it crosses only the bottom side, at (8, 0). One crossing cannot
    // divide the square; the point becomes a new vertex between the first two, in the same polygon
    // object.
    Click(8, 5);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(FigureAt<TPolygon>(0), square);
    ExpectVertices(square, {{0, 0}, {8, 0}, {20, 0}, {20, 20}, {0, 20}}, "vertex added");
    EXPECT_EQ(square->brushColor, 0x123456);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ﾎﾟﾘｺﾞﾝ要素追加"));

    MakeWindow(1);
    // A line at y = 20 crosses both arms of this U, at x = 0, 10, 20 and 30. Four crossings are
    // refused, and the polygon keeps its 8 vertices with no undo step made.
    TPolygon* u = AddPolygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
    Enter(tmCutPolygonPick);
    Click(5, 5);
    Click(-5, 20);
    Click(35, 20);
    EXPECT_EQ(Messages().back(), Sjis(u8"分割できませんでした"));
    EXPECT_EQ(u->VertexCount(), 8);
    EXPECT_EQ(form->UndoCount(), 0);
}

// --------------------------------------------------------------- OR and AND

TEST_F(PolygonToolsTest, AndKeepsTheOverlapOrJoinsAndPolygonsApartStay)
{
    const struct {
        const char* what;
        // The step that waits for the second polygon has the next number, which the mode check
        // after the first click relies on.
        int first;  // the first mode
        std::vector<XY> a, b;
        // Each pick lies in one polygon only, so it is clear which one is meant. For the U the
        // second pick, (-3, 26.5), is on the part of the bar that sticks out to the left.
        XY pickA, pickB;
        std::vector<std::vector<XY>> expected;  // empty: the message
    } cases[] = {
        {"AND of overlapping squares", tmAndPolygonFirst, Square(0, 0, 20, 20), Square(10, 10, 30, 30), {5, 5},
         {25, 25}, {Square(10, 10, 20, 20)}},
        {"AND of squares apart", tmAndPolygonFirst, Square(0, 0, 10, 10), Square(20, 0, 30, 10), {5, 5}, {25, 5}, {}},
        {"OR of squares sharing a side", tmOrPolygonFirst, Square(0, 0, 20, 20), Square(20, 0, 40, 20), {5, 5},
         {25, 5}, {Square(0, 0, 40, 20)}},
        {"OR of squares apart", tmOrPolygonFirst, Square(0, 0, 10, 10), Square(20, 0, 30, 10), {5, 5}, {25, 5}, {}},
        // A bar over both arms of a U: a polygon for each piece.
        {"AND in two pieces", tmAndPolygonFirst,
         {{0, 0}, {30, 0}, {30, 30}, {18, 30}, {18, 10}, {10, 10}, {10, 30}, {0, 30}},
         Square(-5, 25, 35, 28), {5, 5}, {-3, 26.5},
         {Square(18, 25, 30, 28), Square(0, 25, 10, 28)}},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        SetPage();
        const std::size_t shown = Messages().size();
        TPolygon* a = AddPolygon(c.a, 0x0000FF);
        TPolygon* b = AddPolygon(c.b, 0xFF0000);
        Enter(c.first);
        Click(c.pickA.x, c.pickA.y);
        EXPECT_EQ(ToolMode, c.first + 1) << c.what;
        Click(c.pickB.x, c.pickB.y);
        EXPECT_EQ(ToolMode, c.first) << c.what;
        if (c.expected.empty()) {
            EXPECT_EQ(MessagesSince(shown), std::vector<AnsiString>{Sjis(kNotCrossing)}) << c.what;
            ASSERT_EQ(Count(), 2) << c.what;
            EXPECT_EQ(FigureAt<TPolygon>(0), a) << c.what;
            EXPECT_EQ(FigureAt<TPolygon>(1), b) << c.what;
            continue;
        }
        EXPECT_TRUE(MessagesSince(shown).empty()) << c.what;
        ASSERT_EQ(Count(), int(c.expected.size())) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const TPolygon* r = FigureAt<TPolygon>(int(i));
            ExpectVertices(r, c.expected[i], c.what);
            // The result takes brush and pen from the polygon picked first; the second one is
            // 0xFF0000. Both originals are gone, since the count equals the number of results.
            EXPECT_EQ(r->brushColor, 0x0000FF) << c.what;
            EXPECT_EQ(r->penColor, 3) << c.what;
            EXPECT_TRUE(r->selected) << c.what;
        }
        EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ﾎﾟﾘｺﾞﾝ合成")) << c.what;
    }
}

TEST_F(PolygonToolsTest, ThePolygonPickedTwiceGivesTheSameArea)
{
    for (int first : {int(tmOrPolygonFirst), int(tmAndPolygonFirst)}) {
        MakeWindow(1);
        AddPolygon({{0, 0}, {20, 0}, {20, 10}, {10, 20}, {0, 10}});
        Enter(first);
        Click(5, 5);
        Click(5, 5);
        ASSERT_EQ(Count(), 1);
        // A 20 by 10 rectangle with a triangle of base 20 and height 10 on top: 200 + 100 = 300.
        // Only the area is compared, so the first vertex and the direction are free.
        EXPECT_NEAR(Area(*FigureAt<TPolygon>(0)), 300, 1e-9);
    }
}

// The picked polygon deleted, or the document brought back by Undo,
// between the clicks: the tool starts again, and nothing is built from
// what went.
TEST_F(PolygonToolsTest, APickGoneBetweenTheClicksStartsTheToolAgain)
{
    const struct {
        const char* what;
        int first;
        std::vector<XY> later;  // the clicks after the pick
    } tools[] = {
        {"OR", tmOrPolygonFirst, {{25, 5}}},
        {"AND", tmAndPolygonFirst, {{25, 5}}},
        {"cut start", tmCutPolygonPick, {{5, -5}}},
        {"cut end", tmCutPolygonPick, {{5, -5}, {5, 25}}},
    };
    for (const bool undo : {false, true}) {
        for (const auto& t : tools) {
            SCOPED_TRACE(std::string(t.what) + (undo ? ", undone" : ", deleted"));
            MakeWindow(1);
            TPolygon* a = AddPolygon(Square(0, 0, 20, 20));
            AddPolygon(Square(15, 0, 35, 20));
            if (undo) {
                form->PushUndo("before");
                AddPolygon(Square(0, 30, 10, 40));
            }
            Enter(t.first);
            Click(5, 5);
            ASSERT_EQ(ToolMode, t.first + 1);
            // Plays the clicks up to the last one; the last is made only after the pick is gone,
            // so the step under test is the one that meets the missing polygon. For OR and AND
            // there is nothing to play here.
            for (std::size_t i = 0; i + 1 < t.later.size(); ++i)
                Click(t.later[i].x, t.later[i].y);
            if (undo) {
                // The document before the last polygon brought back while
                // the tool waits (as Undo at the tool's first step does).
                const std::uint8_t waiting = ToolMode;
                // The mode is assigned directly and put back after the Undo, so the waiting step
                // is still there for the next click.
                ToolMode = std::uint8_t(t.first);
                form->Undo();
                ToolMode = waiting;
                ASSERT_EQ(Count(), 2);
            } else {
                TPageData& doc = *form->PageData;
                // The selection is emptied first, so that only the picked polygon is deleted and
                // its neighbour stays.
                doc.DeselectAll();
                a->SetSelected(true);
                doc.Selection.push_back(a);
                doc.DeleteSelectionInTree(&doc.Selection);
                form->RedrawView(true);
            }
            const int count = Count();
            Click(t.later.back().x, t.later.back().y);
            // The last click only returns the tool to its first step: it shows no message and adds
            // no figure.
            EXPECT_EQ(ToolMode, t.first);
            EXPECT_EQ(Count(), count);
            EXPECT_TRUE(Messages().empty());
        }
    }
}

// Polygons from files that no tool made: too few vertices, repeated or
// crossing ones, coordinates too large or no numbers. Each gives a
// message or a result, and the window goes on.
TEST_F(PolygonToolsTest, PolygonsFromFilesGiveAMessageOrAResult)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<XY>> bad = {
        {},
        {{5, 5}},
        {{0, 0}, {20, 20}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{0, 0}, {20, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 20}},
        {{0, 0}, {20, 20}, {20, 0}, {0, 20}},
        {{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}, {-1e300, 1e300}},
        {{0, 0}, {nan, 0}, {20, 20}, {0, 20}},
        {{0, 0}, {inf, 0}, {20, 20}, {0, 20}},
        {{0, 0}, {20, 0}, {20, 1e300}, {0, 20}},
    };
    // The OR, AND and cut modes are the steps after the pick, as the polygon is handed to them
    // below. The moulding has no separate pick step, so it is tried with a click at the polygon,
    // outwards and then inwards.
    const int modes[] = {tmOrPolygonSecond, tmAndPolygonSecond, tmCutLineStart, tmOffsetPolygon};
    for (std::size_t k = 0; k < bad.size(); ++k) {
        for (const int mode : modes) {
            SCOPED_TRACE(testing::Message() << "polygon " << k << ", mode " << mode);
            MakeWindow(1);
            AddPolygon(Square(5, 5, 15, 15));
            TPolygon* p = AddPolygon(bad[k]);
            // Picked as the finder would have: whether a click could pick
            // it or not, the tools take it as it is.
            form->SetToolMode(mode, "");
            // Set after the mode is entered, so the step finds this polygon whatever entering it
            // did to the picks.
            form->Picks.Polygon = p;
            if (mode == tmOffsetPolygon) {
                Click(10, 10);
                Click(10, 10, Qt::RightButton);
            } else if (mode == tmCutLineStart) {
                Click(10, -5);
                Click(10, 25);
            } else {
                Click(10, 10);
            }
            form->RedrawView(true);
            // The drawing still saves and Undo takes each change back.
            while (form->UndoCount() > 0)
                form->Undo();
            // What each tool makes of the polygon is left open. The two polygons were added
            // without undo steps, so taking every step back has to end at just these two.
            EXPECT_EQ(Count(), 2);
        }
    }
}

// ------------------------------------------------------------ enclosed area

TEST_F(PolygonToolsTest, TheEnclosedAreaTracesTheWriteColourOutline)
{
    AddSquareOfLines(0, 0, 10, 10);
    Enter(tmEnclosedAreaPolygon);
    Click(5, 5);
    ASSERT_EQ(Count(), 5);
    ExpectVertices(LastPolygon(), {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, "left click inside");
    EXPECT_EQ(LastPolygon()->brushColor, kPageFill);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ポリゴン作成"));
    EXPECT_EQ(ToolMode, tmEnclosedAreaPolygon);
    EXPECT_EQ(Prompt(), Sjis(u8"書込線種色の線分又は円弧で囲まれた内部を指定してください。<L>内部点指定"));

    // The click is outside the polygon just built, so no question about recolouring comes, and the
    // outline is traced a second time, here from (0, 10).
    Click(5, 15, Qt::RightButton);
    ASSERT_EQ(Count(), 6);
    ExpectVertices(LastPolygon(), {{0, 10}, {0, 0}, {10, 0}, {10, 10}}, "right click above");

    const int undos = form->UndoCount();
    // Two clicks outside the square fail in different ways: (5, 15) has the lines below it, while
    // (5, -5) has them all above and finds no first segment.
    Click(5, 15);
    EXPECT_EQ(Messages().back(), Sjis(kLongMessage));
    Click(5, -5);
    EXPECT_EQ(Messages().back(), Sjis(kFirstSegment));
    EXPECT_EQ(Count(), 6);
    EXPECT_EQ(form->UndoCount(), undos);
}

TEST_F(PolygonToolsTest, TheEnclosedAreaIgnoresOtherLinesAndTellsWhyItBuildsNothing)
{
    const struct {
        const char* what;
        // A function because the lines must go into the window that MakeWindow creates in the
        // loop, which is not there yet when this table is built.
        std::function<void()> draw;
        const char8_t* message;
    } cases[] = {
        {"another colour", [this] { AddSquareOfLines(0, 0, 10, 10, 2); }, kFirstSegment},
        {"another line type", [this] { AddSquareOfLines(0, 0, 10, 10, kWriteColour, 2); },
         kFirstSegment},
        {"a hidden layer",
         [this] {
             TGLayar* l = form->PageData->CreateLayer(1, "h", false, true, true, true, true, 1.0);
             form->PageData->RebuildLayerTable();
             AddSquareOfLines(0, 0, 10, 10, kWriteColour, 1, l);
         },
         kFirstSegment},
        {"a locked layer",
         [this] {
             TGLayar* l = form->PageData->CreateLayer(1, "l", true, true, false, true, true, 1.0);
             form->PageData->RebuildLayerTable();
             AddSquareOfLines(0, 0, 10, 10, kWriteColour, 1, l);
         },
         kFirstSegment},
        {"one line", [this] { AddLine(0, 0, 10, 0); }, kNotClosed},
        {"a U",
         [this] {
             AddLine(0, 0, 10, 0);
             AddLine(10, 0, 10, 10);
             AddLine(0, 10, 0, 0);
         },
         kLongMessage},
        // The top side an arc of 10 degrees: no chords, the region open.
        {"a side of an arc of 10 degrees",
         [this] {
             AddLine(0, 0, 10, 0);
             AddLine(10, 0, 10, 10);
             AddLine(0, 10, 0, 0);
             // Chosen so that the arc ends exactly on the corners (0, 10) and (10, 10): half the
             // chord is 5 = r * sin(5°), so r is about 57.37 and the centre lies about 47.15 below
             // the origin. The outline therefore has no gap, and only the arc's small sweep makes
             // the area count as open.
             const double r = 5.0 / std::sin(5 * kPi / 180);
             const double cy = 10 - r * std::cos(5 * kPi / 180);
             form->PageData->AddArc(5, cy, r, 85 * kPi / 180, 10 * kPi / 180, 1, 0, 0, kWriteColour, 1);
             form->RedrawView(true);
         },
         kLongMessage},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        SetPage();
        const std::size_t shown = Messages().size();
        c.draw();
        const int count = Count();
        Enter(tmEnclosedAreaPolygon);
        Click(5, 5);
        EXPECT_EQ(MessagesSince(shown), std::vector<AnsiString>{Sjis(c.message)}) << c.what;
        EXPECT_EQ(Count(), count) << c.what;
        EXPECT_EQ(form->UndoCount(), 0) << c.what;
        EXPECT_EQ(ToolMode, tmEnclosedAreaPolygon) << c.what;
    }
}

TEST_F(PolygonToolsTest, TheEnclosedAreaClosesOverArcsAndInRoomsOfLongWalls)
{
    // A circle of the write colour: the polygon of its chords.
    form->PageData->AddArc(20, 20, 10, 0, 2 * kPi, 1, 0, 1, kWriteColour, 1);
    form->RedrawView(true);
    Enter(tmEnclosedAreaPolygon);
    Click(20, 20);
    ASSERT_EQ(Count(), 2);
    // The circle is one figure and the polygon the second. The number pins how finely the tool
    // divides a full circle into chords.
    EXPECT_EQ(LastPolygon()->VertexCount(), 62);

    // Walls of 3 m parted by a wall on the slant: the room left of it.
    MakeWindow(1);
    SetPage();
    form->Canvas2d->SetWindow(-500, -500, 4000, 3500);
    AddSquareOfLines(0, 0, 3000, 3000);
    // Its ends meet the bottom and top walls at (1000, 0) and (2000, 3000), where no wall of the
    // square ends, so the tool has to turn in the middle of a wall. At y = 1500 this wall is at x
    // = 1500, which puts the point handed in below, (500, 1500), in the left room.
    AddLine(1000, 0, 2000, 3000);
    Enter(tmEnclosedAreaPolygon);
    Hand(500, 1500);
    ASSERT_EQ(Count(), 6);
    ExpectVertices(LastPolygon(), {{0, 0}, {0, 3000}, {2000, 3000}, {1000, 0}}, "3 m room", 1e-6);
}

TEST_F(PolygonToolsTest, TheEnclosedAreaOffersToRecolourThePolygonUnderTheClick)
{
    AddSquareOfLines(0, 0, 10, 10);
    // Lies inside the square of lines, so the same click could either recolour this polygon or
    // trace the area around it; the answer decides.
    TPolygon* p = AddPolygon(Square(2, 2, 8, 8), 0x0000FF);
    const std::string before = Bytes();
    Enter(tmEnclosedAreaPolygon);
    // The answer is queued before the click because the question comes up during it.
    prompter.AddAnswer(MessageResult::Ok);
    Click(5, 5);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{Sjis(u8"対象範囲に'ポリゴン'が存在します。\nポリゴンの色を変更しますか？")});
    ASSERT_EQ(Count(), 5);
    EXPECT_EQ(p->brushColor, kPageFill);
    EXPECT_EQ(p->penColor, 3);
    ExpectVertices(p, Square(2, 2, 8, 8), "unmoved");
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ポリゴン色変更"));
    form->Undo();
    EXPECT_EQ(Bytes(), before);
    // The polygon is looked up again, at index 4 after the four lines, and not through p, which
    // was taken before the Undo.
    EXPECT_EQ(FigureAt<TPolygon>(4)->brushColor, 0x0000FF);

    // Cancel: the area is traced instead (Undo gave the page the pickers'
    // attributes back).
    SetPage();
    prompter.AddAnswer(MessageResult::Cancel);
    Click(5, 5);
    ASSERT_EQ(Count(), 6);
    ExpectVertices(LastPolygon(), {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, "traced");
}

}  // namespace
