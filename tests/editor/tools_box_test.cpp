// Rectangles by two corners and of the box strip's size, as lines and as
// polygons, square and rounded, and centre lines, as the user clicks them.

#include "drawtools_fixture.h"

#include "geometry/measures.h"

using namespace childtest;

namespace {

// Plays a user's clicks on the box and centre line tools and checks what lands in the current
// layer, along with the base point, the tool mode, the prompt and the undo count. A test fills in
// the strip's values in `host.options`, enters a tool mode, clicks, and then reads the layer by
// index or by kind of figure. The drawing order of the sides therefore matters: several checks
// tell a side or a corner by its place in the layer or in the polygon. Loops over cases mostly
// open a new window per case, which starts the layer and the undo count afresh.
constexpr double kPi = std::numbers::pi;

class BoxToolsTest : public DrawToolsTest {
protected:
    // The layer's figures of a kind, in order.
    template <class T>
    std::vector<T*> All() const
    {
        // A dynamic_cast picks out the kind, so lines and arcs mixed in one layer can be checked
        // without knowing their order. The pointers still belong to the layer.
        std::vector<T*> found;
        for (TZukei* f : Layer().children)
            if (auto* t = dynamic_cast<T*>(f))
                found.push_back(t);
        return found;
    }
    void TwoCorners(XY a, XY b)
    {
        // Entering the tool anew makes the first click the first corner, whatever step an earlier
        // box ended on. Options have to be set before this helper is called.
        Enter(tmBoxStart);
        Click(a.x, a.y);
        Click(b.x, b.y);
    }
};

TEST_F(BoxToolsTest, TwoCornersGiveFourSelectedLinesFromTheFirstCornerAndOneUndoTakesThemBack)
{
    TwoCorners({0, 0}, {30, 20});
    ASSERT_EQ(Layer().GetCount(), 4);
    // The sides form a closed chain, each starting where the one before it ended, so the index
    // tells which side a line is.
    ExpectSegment(FigureAt<TSen>(0), 0, 0, 30, 0, "bottom");
    ExpectSegment(FigureAt<TSen>(1), 30, 0, 30, 20, "right");
    ExpectSegment(FigureAt<TSen>(2), 30, 20, 0, 20, "top");
    ExpectSegment(FigureAt<TSen>(3), 0, 20, 0, 0, "left");
    EXPECT_EQ(form->PageData->Selection.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FigureAt<TSen>(i)->selected, 1);
    // Drawn as lines, the box leaves the base point on the first corner, not on its centre (15,
    // 10).
    EXPECT_EQ(BasePoint().x, 0);
    EXPECT_EQ(BasePoint().y, 0);
    EXPECT_EQ(ToolMode, tmBoxStart);
    // Four lines count as one step, so a single Undo has to empty the layer.
    EXPECT_EQ(form->UndoCount(), 1);
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 0);
}

TEST_F(BoxToolsTest, TheBoxAngleTurnsTheSidesAboutTheFirstCorner)
{
    host.options.boxAngle = 30;
    TwoCorners({0, 0}, {30, 20});
    ASSERT_EQ(Layer().GetCount(), 4);
    const TSen* first = FigureAt<TSen>(0);
    const TSen* last = FigureAt<TSen>(3);
    // Projecting (30, 20) on the 30 degree direction gives a first side of 30 * 0.866 + 20 * 0.5 =
    // 35.98; across it, 20 * 0.866 - 30 * 0.5 leaves 2.32 for the other side.
    EXPECT_NEAR(VectorAngleDeg(0, 0, first->ends[1].x, first->ends[1].y), 30, 1e-9);
    // The last side lies on the line at -60 degrees through the first corner.
    EXPECT_NEAR(last->ends[0].x * std::sin(-kPi / 3) - last->ends[0].y * std::cos(-kPi / 3), 0, 1e-9);
    // The opposite corner stays on the second click; the angle changes the lengths of the sides,
    // not the two corners given.
    EXPECT_NEAR(FigureAt<TSen>(1)->ends[1].x, 30, 1e-9);
    EXPECT_NEAR(FigureAt<TSen>(1)->ends[1].y, 20, 1e-9);
    ExpectSegment(last, last->ends[0].x, last->ends[0].y, 0, 0, "back to the first corner");
}

TEST_F(BoxToolsTest, RoundedCornersAreLimitedToWhatTheShorterSideHolds)
{
    // Half of the shorter side is 10, so 5 is taken as it is, while 15 is cut down to 9.9. That
    // still leaves 20 - 19.8 = 0.2 of the shorter side straight.
    const struct {
        double r, expected;
    } cases[] = {{5, 5}, {15, 9.9}};
    for (const auto& c : cases) {
        MakeWindow(1);
        host.options.boxEdgeR = c.r;
        TwoCorners({0, 0}, {30, 20});
        ASSERT_EQ(All<TSen>().size(), 4u);
        ASSERT_EQ(All<TEnko>().size(), 4u);
        for (TEnko* arc : All<TEnko>()) {
            EXPECT_NEAR(arc->radius, c.expected, 1e-9) << c.r;
            // The sign of the sweep is left open here; only its size, a quarter turn, is checked.
            EXPECT_NEAR(std::fabs(arc->arcAngle), std::numbers::pi / 2, 1e-9) << c.r;
            EXPECT_EQ(arc->selected, 1);
        }
        // Every side keeps its straight middle, shortened at both ends.
        for (TSen* side : All<TSen>()) {
            const double length = PointDistance(side->ends[0].x, side->ends[0].y, side->ends[1].x, side->ends[1].y);
            // The order of the sides is not assumed, so either length will do: with radius 5 they
            // are 20 and 10, with 9.9 they are 10.2 and 0.2.
            EXPECT_TRUE(std::fabs(length - (30 - 2 * c.expected)) < 1e-9 ||
                        std::fabs(length - (20 - 2 * c.expected)) < 1e-9)
                << length;
        }
        EXPECT_EQ(form->UndoCount(), 1);
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), 0);
    }
}

TEST_F(BoxToolsTest, AsAPolygonTheBoxTakesThePolygonStripsFillAndOutline)
{
    // Fill and outline get opposite values, so that a mix-up of the two would show.
    host.options.drawAsPolygon = true;
    host.options.fillOn = false;
    host.options.outlineOn = true;
    host.options.boxAngle = 0;
    TwoCorners({0, 0}, {30, 20});
    ASSERT_EQ(Layer().GetCount(), 1);
    TPolygon* p = FigureAt<TPolygon>(0);
    ASSERT_NE(p, nullptr);
    const XY expected[] = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    ASSERT_EQ(p->VertexCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p->GetVertex(i).x, expected[i].x, 1e-9);
        EXPECT_NEAR(p->GetVertex(i).y, expected[i].y, 1e-9);
    }
    EXPECT_EQ(p->closed, 1);
    EXPECT_EQ(p->filled, 0);
    EXPECT_EQ(p->outlined, 1);
    EXPECT_EQ(p->imageIndex, -1);
    EXPECT_EQ(p->selected, 1);
    // The plain polygon puts the base point at the centre of the box, unlike the four lines, which
    // keep it on the first corner.
    EXPECT_NEAR(BasePoint().x, 15, 1e-9);
    EXPECT_NEAR(BasePoint().y, 10, 1e-9);
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 0);
}

TEST_F(BoxToolsTest, APolygonTakesTheTextureOnlyWhileItIsOnAndThePagesPictureIsTheDocuments)
{
    MakeWindow(2);
    host.options.drawAsPolygon = true;
    // Width and height are divided by the layer scale of 2, giving 5 and 3 below; the angle is
    // taken unchanged.
    host.options.texWidth = 10;
    host.options.texHeight = 6;
    host.options.texAngle = 30;
    form->PendingImageFile = "tile.png";
    // This entry has index 0, the one index in the cases that names a picture of the document; 1
    // and -1 name none. Its bytes need not be a real picture, as the test looks at the index and
    // the name only.
    form->PageData->Images->AddEntryFromMemory("tile", ".png", "not a picture");
    const struct {
        bool on;
        int pageImage;
        int expected;
    } cases[] = {{true, 0, 0}, {false, 0, -1}, {true, 1, -1}, {true, -1, -1}};
    for (const auto& c : cases) {
        host.options.textureOn = c.on;
        form->PageData->Page->imageIndex = c.pageImage;
        // The window is shared by the cases and polygons pile up in it, so the count before the
        // clicks is the index of the polygon about to be made.
        const int at = Layer().GetCount();
        TwoCorners({0, 0}, {30, 20});
        TPolygon* p = FigureAt<TPolygon>(at);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->imageIndex, c.expected) << c.on << c.pageImage;
        EXPECT_EQ(p->fileName, c.expected == 0 ? AnsiString("tile.png") : AnsiString()) << c.on << c.pageImage;
        EXPECT_EQ(p->textureWidth, c.expected == 0 ? 5 : 0);
        EXPECT_EQ(p->textureHeight, c.expected == 0 ? 3 : 0);
        EXPECT_EQ(p->textureAngle, c.expected == 0 ? 30 : 0);
        EXPECT_EQ(p->alpha, 255);
    }
}

TEST_F(BoxToolsTest, ARoundedPolygonCarriesTenPointsACornerAndKeepsPlainSidesWhenNoRadiusFits)
{
    host.options.drawAsPolygon = true;
    host.options.boxEdgeR = 5;
    TwoCorners({0, 0}, {30, 20});
    TPolygon* rounded = FigureAt<TPolygon>(0);
    ASSERT_NE(rounded, nullptr);
    // Ten points for each of four corners: points 0 to 9 belong to the first corner, 10 to 19 to
    // the second, and so on.
    ASSERT_EQ(rounded->VertexCount(), 40);
    // The first corner's points run from its incoming side's tangent point.
    EXPECT_NEAR(rounded->GetVertex(0).x, 0, 1e-9);
    EXPECT_NEAR(rounded->GetVertex(0).y, 5, 1e-9);
    // The second corner is (30, 0) and is reached along the bottom side, so its first point lies
    // one radius short of it, at 30 - 5 = 25.
    EXPECT_NEAR(rounded->GetVertex(10).x, 25, 1e-9);
    EXPECT_NEAR(rounded->GetVertex(10).y, 0, 1e-9);
    // With rounded corners the base point keeps the x of the first corner, where the plain polygon
    // above has 15.
    EXPECT_EQ(BasePoint().x, 0);

    // A side of 0.1 leaves no radius: the ten points lie on the corner.
    host.options.boxWidth = 20;
    host.options.boxHeight = 0.1;
    host.options.boxPosition = 2;  // "左・下"
    Enter(tmBoxAtPosition);
    Click(0, 0);
    TPolygon* plain = FigureAt<TPolygon>(1);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->VertexCount(), 40);
    // A box placed by position runs up its left side first, the other way round from the box by
    // two corners.
    const XY corners[] = {{0, 0}, {0, 0.1}, {20, 0.1}, {20, 0}};
    for (int i = 0; i < 40; ++i) {
        EXPECT_NEAR(plain->GetVertex(i).x, corners[i / 10].x, 1e-9) << i;
        EXPECT_NEAR(plain->GetVertex(i).y, corners[i / 10].y, 1e-9) << i;
    }
    EXPECT_EQ(form->UndoCount(), 2);
}

TEST_F(BoxToolsTest, ABoxOfGivenSizeIsPlacedByItsBasePositionAndUndoneWhole)
{
    // Rounded lines make four sides and four arcs, so 8 figures; a polygon is one figure with or
    // without a radius.
    const struct {
        bool polygon;
        double r;
        int figures;
    } cases[] = {{false, 0, 4}, {true, 0, 1}, {false, 2, 8}, {true, 2, 1}};
    for (const auto& c : cases) {
        MakeWindow(1);
        host.options.boxWidth = 20;
        host.options.boxHeight = 10;
        // Centred on (50, 50), the 20 by 10 box spans 40 to 60 across and 45 to 55 upwards, the
        // limits checked below.
        host.options.boxPosition = 8;  // "中・中"
        host.options.boxEdgeR = c.r;
        host.options.drawAsPolygon = c.polygon;
        Enter(tmBoxAtPosition);
        Click(50, 50);
        ASSERT_EQ(Layer().GetCount(), c.figures) << c.polygon << c.r;
        for (TZukei* f : Layer().children) {
            // Bounds are worked out anew before they are read, so the limits are tested against
            // the figure's present shape.
            f->UpdateBounds(nullptr);
            EXPECT_GE(f->left, 40 - 1e-9);
            EXPECT_LE(f->left + f->width, 60 + 1e-9);
            EXPECT_GE(f->top, 45 - 1e-9);
            EXPECT_LE(f->top + f->height, 55 + 1e-9);
        }
        if (!c.polygon && c.r == 0) {
            // Starting with the left side and going up, the order is left, top, right, bottom,
            // which puts the right side at index 2.
            ExpectSegment(FigureAt<TSen>(0), 40, 45, 40, 55, "left side");
            ExpectSegment(FigureAt<TSen>(2), 60, 55, 60, 45, "right side");
        }
        EXPECT_EQ(BasePoint().x, 50);
        EXPECT_EQ(BasePoint().y, 50);
        EXPECT_EQ(ToolMode, tmBoxAtPosition);
        EXPECT_EQ(Prompt(), Sjis(u8"図形位置を指定してください <L>任意点　<R>検索点"));
        // The snapshot was taken before the first figure went in.
        EXPECT_EQ(form->UndoCount(), 1);
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), 0) << c.polygon << c.r;
    }
}

TEST_F(BoxToolsTest, TheBoxSizeIsARealLengthDividedByTheLayerScale)
{
    MakeWindow(100);
    // At scale 100 the 2000 by 1000 box becomes 20 by 10 in the drawing; index 1 is its top side.
    host.options.boxWidth = 2000;
    host.options.boxHeight = 1000;
    host.options.boxPosition = 2;  // "左・下"
    Enter(tmBoxAtPosition);
    Click(0, 0);
    ExpectSegment(FigureAt<TSen>(1), 0, 10, 20, 10, "top side");
}

// ----------------------------------------------------------- centre lines

TEST_F(BoxToolsTest, TheCentreLineLiesOnTheBisectorOfTheReferencePoints)
{
    // The bisector of (0, 0) and (10, 0) is x = 5, so the clicks (3, 4) and (8, -6) move to (5, 4)
    // and (5, -6). A given length keeps the start and takes only the direction from the second
    // click: 4 - 5 = -1. That length is not divided by the layer scale. Reference points in one
    // place have no bisector, and the line joins the clicks as they are.
    const struct {
        const char* what;
        double layerScale, length;
        XY ref1, ref2;
        XY from, to;  // expected
    } cases[] = {
        {"free", 1, 0, {0, 0}, {10, 0}, {5, 4}, {5, -6}},
        {"of length 5", 1, 5, {0, 0}, {10, 0}, {5, 4}, {5, -1}},
        {"of length 5 at scale 100", 100, 5, {0, 0}, {10, 0}, {5, 4}, {5, -1}},
        {"reference points in one place", 1, 0, {1, 1}, {1, 1}, {3, 4}, {8, -6}},
    };
    for (const auto& c : cases) {
        MakeWindow(c.layerScale);
        host.options.centerLineLength = c.length;
        Enter(tmCentreLineBase1);
        EXPECT_EQ(Prompt(), Sjis(u8"基準点１を指定してください。<L>任意点 <R>検索点"));
        Click(c.ref1.x, c.ref1.y);
        EXPECT_EQ(Prompt(), Sjis(u8"基点２を指定してください。<L>任意点 <R>検索点"));
        Click(c.ref2.x, c.ref2.y);
        EXPECT_EQ(Prompt(), Sjis(u8"始点を指定してください。<L>任意点 <R>検索点"));
        Click(3, 4);
        EXPECT_EQ(Prompt(), Sjis(u8"終点を指定してください。<L>任意点 <R>検索点"));
        Click(8, -6);
        ASSERT_EQ(Layer().GetCount(), 1) << c.what;
        ExpectSegment(FigureAt<TSen>(0), c.from.x, c.from.y, c.to.x, c.to.y, c.what);
        EXPECT_EQ(FigureAt<TSen>(0)->selected, 1);
        // The base point is the middle of the finished line, for instance (3 + 8) / 2 = 5.5 in the
        // last case.
        EXPECT_EQ(BasePoint().x, (c.from.x + c.to.x) / 2);
        EXPECT_EQ(ToolMode, tmCentreLineBase1);
        // After a finished line the first step's prompt is worded differently from the one shown
        // on entering the tool, hence the separate string.
        EXPECT_EQ(Prompt(), Sjis(u8"基点１を指定してください。<L>任意点 <R>検索点"));
        EXPECT_EQ(form->UndoCount(), 1);
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), 0) << c.what;
    }
}

}  // namespace
