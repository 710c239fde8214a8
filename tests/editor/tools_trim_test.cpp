// V-trims, chamfers and roundings, trims and offset lines as the user
// clicks them: the lines changed in place, the figures added, the messages
// and hints, the arrowheads that stay at their ends, Undo, and figures from
// files that no tool can work on.

#include "drawtools_fixture.h"

#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sunpou.h"

#include <limits>

using namespace childtest;

namespace {

constexpr const char8_t* kPromptLine1 = u8"線分１を指定してください。<L>線分指示";
// The V-trim gives this message whenever the two picks have no single crossing: for parallel
// lines, for one line picked twice and for a line of zero length.
constexpr const char8_t* kParallel = u8"選択した２線分は、平行である可能性があります。";
constexpr const char8_t* kOffsetFailed = u8"オフセットの計算に失敗しました";

// The helpers put figures straight into the layer without going through a tool, so adding them
// records no Undo step and UndoCount counts what the tools did. Each returns the figure it added,
// so that a test can check it in place after the clicks.
class TrimToolsTest : public DrawToolsTest {
protected:
    // Coordinates are world units. Bounds are computed before the line joins the layer, and the
    // redraw follows at once, so the next click can come directly after this call, even between
    // the two clicks of a tool.
    TSen* AddLine(double x1, double y1, double x2, double y2)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->UpdateBounds(nullptr);
        Layer().AddChild(line);
        form->RedrawView(true);
        return line;
    }
    // Angles are in radians. A whole circle needs both a sweep of 2 pi and full set to 1, since
    // the flag is stored apart from the angles. A ratio other than 1 makes the arc elliptical.
    TEnko* AddArc(double cx, double cy, double r, double start, double sweep, double ratio = 1.0, int full = 0)
    {
        auto* arc = new TEnko();
        arc->SetX(cx);
        arc->SetY(cy);
        arc->SetRadius(r);
        arc->SetStartAngle(start);
        arc->SetArcAngle(sweep);
        arc->SetRatio(ratio);
        arc->SetFullCircle(full);
        arc->UpdateBounds(nullptr);
        Layer().AddChild(arc);
        form->RedrawView(true);
        return arc;
    }
    // The point (x, y) is the corner with the lowest coordinates, and the vertices run round the
    // square without repeating the first one. Unlike AddLine this does not redraw, so a caller
    // must call RedrawView before clicking.
    TPolygon* AddSquare(double x, double y, double side)
    {
        auto* square = new TPolygon();
        square->AddVertex(x, y);
        square->AddVertex(x + side, y);
        square->AddVertex(x + side, y + side);
        square->AddVertex(x, y + side);
        square->filled = 1;
        square->closed = 1;
        square->UpdateBounds(nullptr);
        Layer().AddChild(square);
        return square;
    }
    // A dimension measuring (-20, y)..(20, y); its text stands 20 mm above.
    TSunpou* AddDimension(double y)
    {
        auto* dimension = new TSunpou();
        // GetLine hands out the dimension's own measured line, which is changed in place here; the
        // bounds are therefore updated only after all four coordinates are set. The caller has to
        // redraw.
        TSen* measured = dimension->GetLine();
        measured->SetX1(-20);
        measured->SetY1(y);
        measured->SetX2(20);
        measured->SetY2(y);
        dimension->UpdateBounds(nullptr);
        Layer().AddChild(dimension);
        return dimension;
    }
    // The order of the clicks matters: the first picks a line and moves the tool to its second
    // step, the second picks the other line and trims both. Each click also says which part of its
    // line is kept.
    void VTrim(XY first, XY second)
    {
        Enter(tmVTrimFirst);
        Click(first.x, first.y);
        Click(second.x, second.y);
    }
};

TEST_F(TrimToolsTest, AVTrimKeepsTheClickedPartsOrExtendsBothLinesToTheirCrossing)
{
    // The expected lines give the kept end first and the crossing second. In "short parts" the
    // lines cross at (10, 0); the click at x = 17 lies on the part from 10 to 20, so the first
    // line becomes (20, 0) to (10, 0). In "crossing beyond the ends" nothing is cut: the line
    // ending at x = 5 grows to 10, and the one starting at y = 2 grows down to 0.
    const struct {
        const char* what;
        TALine l1, l2;
        XY click1, click2;
        TALine out1, out2;
    } cases[] = {
        {"long parts", MakeTALine(0, 0, 20, 0), MakeTALine(10, -10, 10, 10), {3, 0}, {10, 6},
         MakeTALine(0, 0, 10, 0), MakeTALine(10, 10, 10, 0)},
        {"short parts", MakeTALine(0, 0, 20, 0), MakeTALine(10, -10, 10, 10), {17, 0}, {10, -2},
         MakeTALine(20, 0, 10, 0), MakeTALine(10, -10, 10, 0)},
        {"crossing beyond the ends", MakeTALine(0, 0, 5, 0), MakeTALine(10, 2, 10, 10), {2, 0}, {10, 6},
         MakeTALine(0, 0, 10, 0), MakeTALine(10, 10, 10, 0)},
        {"ends ordered by x", MakeTALine(20, 0, 0, 0), MakeTALine(10, 10, 10, -10), {3, 0}, {10, 6},
         MakeTALine(0, 0, 10, 0), MakeTALine(10, 10, 10, 0)},
    };
    for (const auto& c : cases) {
        // A new window for each case keeps the figures, the tool step and the Undo steps of one
        // case out of the next; the count of two figures below relies on it.
        MakeWindow(1);
        TSen* a = AddLine(c.l1.x1, c.l1.y1, c.l1.x2, c.l1.y2);
        TSen* b = AddLine(c.l2.x1, c.l2.y1, c.l2.x2, c.l2.y2);
        Enter(tmVTrimFirst);
        Click(c.click1.x, c.click1.y);
        EXPECT_EQ(ToolMode, tmVTrimSecond) << c.what;
        EXPECT_EQ(Prompt(), Sjis(u8"線分２を指定してください。<L>線分指示"));
        Click(c.click2.x, c.click2.y);
        ExpectSegment(a, c.out1.x1, c.out1.y1, c.out1.x2, c.out1.y2, c.what);
        ExpectSegment(b, c.out2.x1, c.out2.y1, c.out2.x2, c.out2.y2, c.what);
        EXPECT_EQ(Layer().GetCount(), 2);
        // After a trim the tool waits for the first line of another pair instead of ending.
        EXPECT_EQ(ToolMode, tmVTrimFirst);
        EXPECT_EQ(Prompt(), Sjis(kPromptLine1));
        form->Undo();
        ASSERT_EQ(Layer().GetCount(), 2);
        // The line is fetched from the layer again, so the check does not depend on Undo putting
        // back the very object that a points to.
        ExpectSegment(FigureAt<TSen>(0), c.l1.x1, c.l1.y1, c.l1.x2, c.l1.y2, c.what);
    }
}

TEST_F(TrimToolsTest, ParallelLinesOrOneLineTwiceAreRefusedAndTheToolWaitsForAnotherSecondLine)
{
    TSen* a = AddLine(0, 0, 20, 0);
    AddLine(0, 5, 20, 5);
    TSen* c = AddLine(10, -10, 10, 10);
    Enter(tmVTrimFirst);
    Click(3, 0);
    // The click at (6, 0) hits the first line again, the one at (6, 5) the line parallel to it.
    // Both are refused alike, and the first pick is kept.
    for (const XY second : {XY{6, 0}, XY{6, 5}}) {
        Click(second.x, second.y);
        EXPECT_EQ(ToolMode, tmVTrimSecond);
        ExpectSegment(a, 0, 0, 20, 0, "unchanged");
    }
    EXPECT_EQ(Messages(), (std::vector<AnsiString>{Sjis(kParallel), Sjis(kParallel)}));
    EXPECT_EQ(form->UndoCount(), 0);  // nothing changed, nothing to undo
    // This click finishes the trim without picking the first line anew, which shows that the
    // refusals left it held. The click at x = 3 still decides its kept part, from 0 to 10.
    Click(10, 6);
    ExpectSegment(a, 0, 0, 10, 0, "trimmed with the first line kept");
    ExpectSegment(c, 10, 10, 10, 0, "the other");
}

// Two lines crossing at the origin, at half a millimetre a pixel: each
// click lies within reach of both, nearer the one it means.
TEST_F(TrimToolsTest, AVTrimPicksTheLineNearestEachClickWhicheverLiesOnTop)
{
    for (const bool horizontalFirst : {true, false}) {
        MakeWindow(1);
        form->Canvas2d->SetWindow(-100, -75, 100, 75);
        form->RedrawView(true);
        // The test rests on this scale: 2 mm must be 4 pixels. At another scale the clicks below
        // might no longer be within reach of both lines, and the test would pass without a choice
        // being made.
        ASSERT_EQ(ToPixel(*form, 2, 0) - ToPixel(*form, 0, 0), QPoint(4, 0));
        TSen* horizontal = nullptr;
        TSen* vertical = nullptr;
        if (horizontalFirst) {
            horizontal = AddLine(-20, 0, 20, 0);
            vertical = AddLine(0, -20, 0, 20);
        } else {
            vertical = AddLine(0, -20, 0, 20);
            horizontal = AddLine(-20, 0, 20, 0);
        }
        // The click (-2, 0) lies on the horizontal line and 2 mm from the vertical one, and (0,
        // -2) the other way round. A finder that took the topmost line would pick the same one
        // twice and give the parallel message, so the messages must stay empty.
        VTrim({-2, 0}, {0, -2});
        EXPECT_TRUE(Messages().empty()) << horizontalFirst;
        ExpectSegment(horizontal, -20, 0, 0, 0, horizontalFirst ? "horizontal below" : "horizontal on top");
        ExpectSegment(vertical, 0, -20, 0, 0, horizontalFirst ? "vertical on top" : "vertical below");
        EXPECT_EQ(ToolMode, tmVTrimFirst);
    }
}

// The finders of the tools at half a millimetre a pixel (reach: 3 mm): the
// figure of the kind sought nearest the click, whatever lies above it; of
// equally near ones the topmost.
TEST_F(TrimToolsTest, TheFindersTakeTheNearestFigureOfTheirKindWithinReach)
{
    // Each value stands for one finder function and the pick it fills. The second line and the
    // second polygon have finders and picks of their own, so they are tried separately.
    enum Finder { Line, SecondLine, Arc, Text, Polygon, SecondPolygon, Dimension };
    // The squares: -10..10 about the origin, -5..15 over it, 11..30 beside
    // it; the dimensions measure the lines at 0 and 2.
    enum Shape { LineAt0, LineAt2, ArcOf10, ArcOf12, TextAt0, SquareAt0, SquareOver, SquareBeside, DimAt0, DimAt2 };
    // Lines, arcs and dimensions go by distance: a click at y = 0.5 is 0.5 mm from the line at 0
    // and 1.5 mm from the one at 2, both within reach, so the nearer wins. Polygons go by what
    // surrounds the click: (9.5, 0) lies inside the square at the origin and 1.5 mm from the edge
    // of the one beside it, so the lower square is found, while (11, 0), 1 mm outside the single
    // square, finds nothing.
    const struct {
        const char* what;
        std::vector<Shape> shapes;  // bottom to top
        Finder finder;
        XY click;
        int found;  // index into shapes, -1 for none
    } cases[] = {
        {"parallel lines 4 pixels apart, the lower nearer", {LineAt0, LineAt2}, Line, {5, 0.5}, 0},
        {"the same, the upper nearer", {LineAt0, LineAt2}, Line, {5, 1.5}, 1},
        {"the lines the other way up", {LineAt2, LineAt0}, Line, {5, 1.5}, 0},
        {"the second line of a pick likewise", {LineAt0, LineAt2}, SecondLine, {5, 0.5}, 0},
        {"equally near: the topmost", {LineAt0, LineAt2}, Line, {5, 1}, 1},
        {"equally near the other way up", {LineAt2, LineAt0}, Line, {5, 1}, 1},
        {"beyond reach", {LineAt0}, Line, {5, 3.5}, -1},
        {"an arc under another, nearer", {ArcOf10, ArcOf12}, Arc, {10.5, 0}, 0},
        {"an arc under a line", {ArcOf10, LineAt0}, Arc, {10, 0.5}, 0},
        {"the arcs the other way up", {ArcOf12, ArcOf10}, Arc, {11.5, 0}, 0},
        {"a line under an arc", {LineAt0, ArcOf10}, Line, {10, 0.5}, 0},
        {"no arc near", {LineAt0}, Arc, {5, 0}, -1},
        {"a text under a line", {TextAt0, LineAt0}, Text, {2, 0.5}, 0},
        {"no text under the line", {LineAt0}, Text, {2, 0}, -1},
        {"a polygon under a line", {SquareAt0, LineAt0}, Polygon, {5, 0.5}, 0},
        {"the second polygon of a pick likewise", {SquareAt0, LineAt0}, SecondPolygon, {5, 0.5}, 0},
        {"a polygon around the click under one whose edge is within reach", {SquareAt0, SquareBeside}, Polygon,
         {9.5, 0}, 0},
        {"both polygons around the click: the topmost", {SquareAt0, SquareOver}, Polygon, {5, 0}, 1},
        {"the polygons the other way up", {SquareOver, SquareAt0}, Polygon, {5, 0}, 1},
        {"an edge within reach, no polygon around the click", {SquareAt0}, Polygon, {11, 0}, -1},
        {"a dimension under a line", {DimAt0, LineAt0}, Dimension, {5, 0.5}, 0},
        {"a dimension under another, nearer", {DimAt0, DimAt2}, Dimension, {5, 0.5}, 0},
        {"the dimensions the other way up", {DimAt2, DimAt0}, Dimension, {5, 1.5}, 0},
        {"dimensions equally near: the topmost", {DimAt0, DimAt2}, Dimension, {5, 1}, 1},
        {"no dimension near", {LineAt0}, Dimension, {5, 0}, -1},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        form->Canvas2d->SetWindow(-100, -75, 100, 75);
        form->RedrawView(true);
        std::vector<TZukei*> figures;
        for (const Shape shape : c.shapes) {
            switch (shape) {
            case LineAt0: figures.push_back(AddLine(-20, 0, 20, 0)); break;
            case LineAt2: figures.push_back(AddLine(-20, 2, 20, 2)); break;
            // The arcs run from -1 to 1 radian and so cross the positive x axis, where the clicks
            // fall: (10.5, 0) is 0.5 mm from this one and 1.5 mm from the arc of radius 12.
            case ArcOf10: figures.push_back(AddArc(0, 0, 10, -1, 2)); break;
            case ArcOf12: figures.push_back(AddArc(0, 0, 12, -1, 2)); break;
            case SquareAt0: figures.push_back(AddSquare(-10, -10, 20)); break;
            case SquareOver: figures.push_back(AddSquare(-5, -10, 20)); break;
            case SquareBeside: figures.push_back(AddSquare(11, -10, 19)); break;
            case DimAt0: figures.push_back(AddDimension(0)); break;
            case DimAt2: figures.push_back(AddDimension(2)); break;
            case TextAt0: {
                auto* text = new TMoji();
                text->SetX1(0);
                text->SetY1(0);
                text->SetCharWidth(4);
                text->SetCharHeight(4);
                text->SetText("AB");
                text->UpdateBounds(nullptr);
                Layer().AddChild(text);
                figures.push_back(text);
                break;
            }
            }
        }
        // The squares, dimensions and texts were added without a redraw, so the view has to be
        // brought up to date before a finder is asked.
        form->RedrawView(true);
        // The finders take pixels. At half a millimetre a pixel the click coordinates, all
        // multiples of 0.5, fall on whole pixels, so the cases meant to be equally near are not
        // upset by rounding.
        const QPoint at = ToPixel(*form, c.click.x, c.click.y);
        bool found = false;
        const TZukei* picked = nullptr;
        switch (c.finder) {
        // The comma operator runs the finder before the pick is read; the other order would read
        // what the pick held before the search.
        case Line: found = form->FindSenAt(at.x(), at.y()), picked = form->Picks.Sen; break;
        case SecondLine: found = form->FindSecondSenAt(at.x(), at.y()), picked = form->Picks.Sen2; break;
        case Arc: found = form->FindEnkoAt(at.x(), at.y()), picked = form->Picks.Enko; break;
        case Text: found = form->FindMojiAt(at.x(), at.y()), picked = form->Picks.Moji; break;
        case Polygon: found = form->FindPolygonAt(at.x(), at.y()), picked = form->Picks.Polygon; break;
        case SecondPolygon: found = form->FindSecondPolygonAt(at.x(), at.y()), picked = form->Picks.Polygon2; break;
        case Dimension: found = form->FindSunpouAt(at.x(), at.y()), picked = form->Picks.Sunpou; break;
        }
        EXPECT_EQ(found, c.found >= 0) << c.what;
        // A finder that fails must also leave its pick null. The condition keeps an index of -1
        // from being converted to a huge unsigned number.
        EXPECT_EQ(picked, c.found >= 0 ? figures[std::size_t(c.found)] : nullptr) << c.what;
    }
}

TEST_F(TrimToolsTest, ATrimLengthCutsTheCornerByALineOrRoundsItByAnArcNeitherSelected)
{
    // Both variants start from the same corner at (0, 0), with the lines clicked halfway, so that
    // their outer ends at 20 are the ones kept.
    for (const bool rounding : {false, true}) {
        MakeWindow(10);  // the length is a real one
        form->PageData->Page->penColor = 6;
        // At a scale of 10 a length of 20 is 2 on the sheet. The chamfer therefore cuts each line
        // back to 2 from the corner, and the rounding has a radius of 2 with its centre at (2, 2),
        // which touches the lines at the same two points.
        host.options.trimLength = 20;
        host.options.trimRChamfer = rounding;
        TSen* a = AddLine(0, 0, 20, 0);
        TSen* b = AddLine(0, 0, 0, 20);
        VTrim({10, 0}, {0, 10});
        ASSERT_EQ(Layer().GetCount(), 3) << rounding;
        // The chamfer keeps the kept end first, the rounding the tangent point.
        const bool keptFirst = !rounding;
        ExpectSegment(a, keptFirst ? 20 : 2, 0, keptFirst ? 2 : 20, 0, "first");
        ExpectSegment(b, 0, keptFirst ? 20 : 2, 0, keptFirst ? 2 : 20, "second");
        // The new figure is added after the two lines, so it is the topmost child. It takes the
        // page's pen colour, set above, and is left unselected.
        TZukei* corner = Layer().children[2];
        EXPECT_EQ(corner->selected, 0);
        EXPECT_EQ(corner->penColor, 6);
        if (rounding) {
            auto* arc = dynamic_cast<TEnko*>(corner);
            ASSERT_NE(arc, nullptr);
            EXPECT_NEAR(arc->radius, 2, 1e-9);
            EXPECT_NEAR(arc->centre[0].x, 2, 1e-9);
            EXPECT_NEAR(arc->centre[0].y, 2, 1e-9);
            // Only the size of the quarter turn is checked; the arc may run either way round.
            EXPECT_NEAR(std::fabs(arc->arcAngle), std::numbers::pi / 2, 1e-9);
        } else {
            auto* chamfer = dynamic_cast<TSen*>(corner);
            ASSERT_NE(chamfer, nullptr);
            // The chamfer joins (2, 0) and (0, 2). Adding up its ends gives 2 in each coordinate
            // whichever end comes first, so the check does not fix its direction.
            const double sx = chamfer->ends[0].x + chamfer->ends[1].x, sy = chamfer->ends[0].y + chamfer->ends[1].y;
            EXPECT_NEAR(sx, 2, 1e-9);
            EXPECT_NEAR(sy, 2, 1e-9);
            EXPECT_NEAR(chamfer->GetLength(), 2 * std::sqrt(2.0), 1e-9);
        }
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), 2);
    }
}

TEST_F(TrimToolsTest, NothingNearTheClickGivesTheToolsHint)
{
    AddLine(0, 0, 20, 0);
    // The two tools word their hints differently, and a miss shows up as a hint, not as a message.
    // The click is 30 mm above the line.
    const struct {
        int mode;
        const char8_t* hint;
    } cases[] = {{tmVTrimFirst, u8" 線を検索できませんでした "}, {tmTrimFirst, u8" 線分を検索できませんでした "}};
    for (const auto& c : cases) {
        Enter(c.mode);
        Click(10, 30);
        EXPECT_EQ(ToolMode, c.mode);
        EXPECT_EQ(Hint(), Sjis(c.hint));
    }
    EXPECT_EQ(form->UndoCount(), 0);
}

TEST_F(TrimToolsTest, ATrimCutsOrStretchesTheLineToTheFootOfThePoint)
{
    // The second point is dropped at right angles onto the line, so (10, 5) means (10, 0). The
    // first click chooses the end that stays, which then comes first: picked at x = 15 and trimmed
    // to (-5, -3), the line keeps (20, 0) and runs on past its start to (-5, 0).
    const struct {
        const char* what;
        XY click, to;
        TALine out;
    } cases[] = {
        {"cut, first part kept", {3, 0}, {10, 5}, MakeTALine(0, 0, 10, 0)},
        {"cut, second part kept", {17, 0}, {10, 5}, MakeTALine(20, 0, 10, 0)},
        {"stretched beyond the end", {5, 0}, {25, 3}, MakeTALine(0, 0, 25, 0)},
        {"stretched before the start", {15, 0}, {-5, -3}, MakeTALine(20, 0, -5, 0)},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        TSen* line = AddLine(0, 0, 20, 0);
        Enter(tmTrimFirst);
        Click(c.click.x, c.click.y);
        EXPECT_EQ(Prompt(), Sjis(u8"伸縮点を指定してください。<L>任意点 <R>検索点"));
        Click(c.to.x, c.to.y);
        ExpectSegment(line, c.out.x1, c.out.y1, c.out.x2, c.out.y2, c.what);
        EXPECT_EQ(ToolMode, tmTrimFirst);
        form->Undo();
        ExpectSegment(FigureAt<TSen>(0), 0, 0, 20, 0, c.what);
    }
}

TEST_F(TrimToolsTest, AnArrowheadStaysAtItsEndWhicheverSideATrimKeeps)
{
    // An arrow at the end (20, 0); the line is given either way round.
    const struct {
        const char* what;
        int tool;
        TALine line;
        int arrowEnd;
        XY click;
        XY arrowAt;  // where the arrow is after the trim
    } cases[] = {
        {"V-trim keeping the arrowed end", tmVTrimFirst, MakeTALine(0, 0, 20, 0), 1, {17, 0}, {20, 0}},
        {"V-trim of a reversed line", tmVTrimFirst, MakeTALine(20, 0, 0, 0), 0, {17, 0}, {20, 0}},
        {"V-trim keeping the other end", tmVTrimFirst, MakeTALine(0, 0, 20, 0), 1, {3, 0}, {10, 0}},
        {"V-trim of a reversed line, other end", tmVTrimFirst, MakeTALine(20, 0, 0, 0), 0, {3, 0}, {10, 0}},
        {"trim keeping the arrowed end", tmTrimFirst, MakeTALine(0, 0, 20, 0), 1, {17, 0}, {20, 0}},
        {"trim of a reversed line", tmTrimFirst, MakeTALine(20, 0, 0, 0), 0, {3, 0}, {10, 0}},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        TSen* line = AddLine(c.line.x1, c.line.y1, c.line.x2, c.line.y2);
        line->ends[c.arrowEnd].markKind = 3;
        line->ends[c.arrowEnd].markSize = 2.5;
        line->ends[c.arrowEnd].markAngle = 20;
        Enter(c.tool);
        Click(c.click.x, c.click.y);
        // The V-trim needs a second line, which is added only after the first is picked; the plain
        // trim takes (10, 5) as a free point. Both cut at x = 10, so one expected arrow position
        // serves either tool.
        if (c.tool == tmVTrimFirst) {
            AddLine(10, -10, 10, 10);
            Click(10, 5);
        } else {
            Click(10, 5);
        }
        // Either end may carry the arrow after the trim, so it is searched for. Were both ends
        // marked, the loop would settle on the second, and the check of the other end below would
        // fail.
        int marked = -1;
        for (int i = 0; i < 2; ++i)
            if (line->ends[i].markKind == 3)
                marked = i;
        ASSERT_NE(marked, -1) << c.what;
        EXPECT_EQ(line->ends[1 - marked].markKind, 0) << c.what;
        EXPECT_EQ(line->ends[marked].markSize, 2.5) << c.what;
        EXPECT_EQ(line->ends[marked].markAngle, 20) << c.what;
        EXPECT_NEAR(line->ends[marked].x, c.arrowAt.x, 1e-9) << c.what;
        EXPECT_NEAR(line->ends[marked].y, c.arrowAt.y, 1e-9) << c.what;
    }
}

// ------------------------------------------------------------ offset lines

TEST_F(TrimToolsTest, AnOffsetCopyLiesOnTheClickedSideAtTheClickedOrTypedDistance)
{
    // An offset of 0 takes the distance from the click. A typed offset is divided by the layer
    // scale, 10 / 2 = 5, and a left click at y = 3 then gives only the side. A right click near
    // the end of the second line snaps to (30, 7), and its distance of 7 overrides the typed one.
    const struct {
        const char* what;
        double layerScale, offset;
        Qt::MouseButton button;
        XY side;
        double y;  // of the copy
    } cases[] = {
        {"distance of the click", 1, 0, Qt::LeftButton, {10, 5}, 5},
        {"below", 1, 0, Qt::LeftButton, {10, -3}, -3},
        {"typed, per scale", 2, 10, Qt::LeftButton, {10, 3}, 5},
        {"typed, through a snap point by a right click", 2, 10, Qt::RightButton, {30, 7}, 7},
    };
    for (const auto& c : cases) {
        MakeWindow(c.layerScale);
        host.options.lineOffset = c.offset;
        AddLine(0, 0, 20, 0);
        AddLine(30, 7, 40, 7);  // its end is the snap point
        Enter(tmOffsetPick);
        Click(10, 0);
        EXPECT_EQ(ToolMode, tmOffsetSide) << c.what;
        EXPECT_EQ(Prompt(), Sjis(u8"向きと配置点を指定してください。<L>方向と任意点 <R>方向と検索点"));
        Click(c.side.x, c.side.y, c.button);
        ASSERT_EQ(Layer().GetCount(), 3) << c.what;
        TSen* copy = FigureAt<TSen>(2);
        ExpectSegment(copy, 0, c.y, 20, c.y, c.what);
        EXPECT_EQ(copy->selected, 1);
        // The base point moves onto the copy at x = 10, also in the snap case, where the placing
        // point has x = 30.
        EXPECT_EQ(BasePoint().x, 10);
        EXPECT_EQ(BasePoint().y, c.y);
        EXPECT_EQ(ToolMode, tmOffsetPick);
        EXPECT_EQ(Prompt(), Sjis(u8"辺を指定してください。<L>辺指定"));
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), 2) << c.what;
    }
}

TEST_F(TrimToolsTest, AnArcIsOffsetRatherThanALineBothNearAndAnInwardOffsetOfTheRadiusFails)
{
    // The circle about (10, 10) with radius 10 touches the line at (10, 0), so the pick there is
    // equally near both. The side point (10, -3) is 13 from the centre, which gives the radius of
    // the copy.
    AddLine(0, 0, 20, 0);
    TEnko* arc = AddArc(10, 10, 10, 0, 2 * std::numbers::pi, 1.0, 1);
    Enter(tmOffsetPick);
    Click(10, 0);
    Click(10, -3);
    ASSERT_EQ(Layer().GetCount(), 3);
    auto* grown = FigureAt<TEnko>(2);
    ExpectArc(grown, 10, 10, 13, 0, 2 * std::numbers::pi, "outward");
    EXPECT_EQ(grown->fullCircle, 1);
    EXPECT_EQ(grown->selected, 1);
    EXPECT_NEAR(BasePoint().x, 10, 1e-9);
    EXPECT_NEAR(BasePoint().y, 10, 1e-9);

    // A circle of radius 3 offset inward by 3.
    form->PageData->Own(arc)->SetRadius(3);
    // A figure changed outside the tools needs its bounds recomputed, the page told and the view
    // redrawn, in that order, before the click at (13, 10) can find the smaller circle by its new
    // edge.
    arc->UpdateBounds(nullptr);
    form->PageData->FiguresEdited();
    form->RedrawView(true);
    host.options.lineOffset = 3;
    const int undos = form->UndoCount();
    Click(13, 10);
    EXPECT_EQ(ToolMode, tmOffsetSide);
    // The point lies inside the circle, so the offset of 3 is taken off the radius of 3 and leaves
    // 0. The tool refuses, records no Undo step and stays at the side step with its pick held.
    Click(11, 10);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{Sjis(kOffsetFailed)});
    EXPECT_EQ(form->UndoCount(), undos);
    EXPECT_EQ(Layer().GetCount(), 3);
    EXPECT_EQ(ToolMode, tmOffsetSide);
}

TEST_F(TrimToolsTest, WithPolygonOnTheOffsetGivesOneBandPolygonAndNoLine)
{
    host.options.drawAsPolygon = true;
    AddLine(0, 0, 20, 0);
    Enter(tmOffsetPick);
    Click(10, 0);
    Click(10, 5);
    ASSERT_EQ(Layer().GetCount(), 2);
    TPolygon* band = FigureAt<TPolygon>(1);
    ASSERT_NE(band, nullptr);
    // The band runs along the line and back along the copy, so its outline does not cross itself.
    const XY expected[] = {{0, 0}, {20, 0}, {20, 5}, {0, 5}};
    ASSERT_EQ(band->VertexCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(band->GetVertex(i).x, expected[i].x, 1e-9);
        EXPECT_NEAR(band->GetVertex(i).y, expected[i].y, 1e-9);
    }
    // Building the band counts as one step, so a single Undo leaves just the line.
    EXPECT_EQ(form->UndoCount(), 1);
    form->Undo();
    EXPECT_EQ(Layer().GetCount(), 1);
}

// ------------------------------------------------------ figures from files

TEST_F(TrimToolsTest, ALineThatCannotBeWorkedOnGivesTheToolsMessageAndStaysAsItWas)
{
    // pick must hit the line, and point is the second click that sets off the calculation. The
    // V-trim case clicks the same spot twice, so the short line serves as both lines. For the huge
    // line, squaring 1e300 overflows a double, so a length worked out that way is infinite.
    const struct {
        const char* what;
        TALine line;
        int tool;
        XY pick, point;
        const char8_t* message;
    } cases[] = {
        {"V-trim of a zero-length line", MakeTALine(10, 0, 10, 0), tmVTrimFirst, {10, 0}, {10, 0}, kParallel},
        {"trim of a zero-length line", MakeTALine(10, 0, 10, 0), tmTrimFirst, {10, 0}, {15, 3},
         u8"トリムに失敗しました"},
        {"offset of a zero-length line", MakeTALine(10, 0, 10, 0), tmOffsetPick, {10, 0}, {10, 5}, kOffsetFailed},
        {"offset of a huge line", MakeTALine(-1e300, 0, 1e300, 0), tmOffsetPick, {10, 0}, {10, 5}, kOffsetFailed},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        // Each case has a prompter of its own, so Texts holds the messages of this case alone. It
        // is declared before the object that installs it and so outlives it.
        ScriptedPrompter own;
        ScopedPrompter installed(own);
        TSen* line = AddLine(c.line.x1, c.line.y1, c.line.x2, c.line.y2);
        Enter(c.tool);
        Click(c.pick.x, c.pick.y);
        // The pick must have succeeded; otherwise the next click would be just another try at
        // picking and the failure meant here would not be reached.
        ASSERT_NE(ToolMode, c.tool) << c.what;
        const int step = ToolMode;
        const int undos = form->UndoCount();
        Click(c.point.x, c.point.y);
        EXPECT_EQ(own.Texts(), std::vector<AnsiString>{Sjis(c.message)}) << c.what;
        EXPECT_EQ(ToolMode, step) << c.what;
        EXPECT_EQ(form->UndoCount(), undos) << c.what;
        EXPECT_EQ(Layer().GetCount(), 1) << c.what;
        ExpectSegment(line, c.line.x1, c.line.y1, c.line.x2, c.line.y2, c.what);
    }
}

// Looks at the ends of lines, the centre, radius and angles of arcs and the vertices of polygons.
// Figures of other kinds count as finite.
bool AllFinite(const TZukei* f)
{
    if (auto* s = dynamic_cast<const TSen*>(f))
        return std::isfinite(s->ends[0].x) && std::isfinite(s->ends[0].y) && std::isfinite(s->ends[1].x) &&
               std::isfinite(s->ends[1].y);
    if (auto* e = dynamic_cast<const TEnko*>(f))
        return std::isfinite(e->centre[0].x) && std::isfinite(e->centre[0].y) && std::isfinite(e->radius) &&
               std::isfinite(e->startAngle) && std::isfinite(e->arcAngle);
    if (auto* p = dynamic_cast<const TPolygon*>(f)) {
        for (int i = 0; i < p->VertexCount(); ++i)
            if (!std::isfinite(p->GetVertex(i).x) || !std::isfinite(p->GetVertex(i).y))
                return false;
    }
    return true;
}

TEST_F(TrimToolsTest, BadFiguresFromFilesGiveTheToolsMessageOrNothingAndNoNonFiniteFigure)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // isLine decides which fields count: line for the lines, and r, ratio and sweep for the arcs.
    // The sweep of 1e6 radians is about 159,000 turns.
    const struct {
        const char* what;
        bool isLine;
        TALine line;
        double r, ratio, sweep;
    } figures[] = {
        {"zero-length line", true, MakeTALine(10, 0, 10, 0), 0, 0, 0},
        {"huge line", true, MakeTALine(-1e300, 0, 1e300, 0), 0, 0, 0},
        {"line to infinity", true, MakeTALine(0, 0, inf, 0), 0, 0, 0},
        {"line with no number", true, MakeTALine(0, 0, nan, nan), 0, 0, 0},
        {"arc of radius 0", false, {}, 0, 1, 1},
        {"arc of ratio 0", false, {}, 10, 0, 1},
        {"arc of many turns", false, {}, 10, 1, 1e6},
    };
    const int tools[] = {tmVTrimFirst, tmTrimFirst, tmOffsetPick};
    for (const auto& f : figures) {
        for (const int tool : tools) {
            for (const bool polygon : {false, true}) {
                MakeWindow(1);
                ScriptedPrompter own;
                ScopedPrompter installed(own);
                host.options.drawAsPolygon = polygon;
                // Without a trim length the V-trim adds no corner figure, so one of the two passes
                // sets it to try that calculation on the bad figures as well.
                host.options.trimLength = polygon ? 2 : 0;  // the chamfer too
                TZukei* bad = nullptr;
                if (f.isLine)
                    bad = AddLine(f.line.x1, f.line.y1, f.line.x2, f.line.y2);
                else
                    bad = AddArc(10, -10, f.r, 0, f.sweep, f.ratio);
                // A sound line through (-10, 0) gives the tools something to work on together with
                // the bad figure, and shows whether bad numbers spread to it.
                TSen* good = AddLine(-10, -5, -10, 20);
                Enter(tool);
                // Every point is clicked with both buttons, so the tools meet the bad figure, the
                // sound line and free points at different steps. No particular result is expected,
                // just that the conditions below hold afterwards.
                for (const XY click : {XY{10, 0}, XY{-10, 0}, XY{12, 3}, XY{10, 0}, XY{14, 4}}) {
                    Click(click.x, click.y);
                    Click(click.x, click.y, Qt::RightButton);
                }
                for (TZukei* figure : Layer().children) {
                    // The bad figure is left out because it may hold infinity or no number from
                    // the start; what counts is that no other figure does.
                    if (figure != bad) {
                        EXPECT_TRUE(AllFinite(figure)) << f.what << " tool " << tool;
                    }
                }
                EXPECT_TRUE(AllFinite(good)) << f.what;
                // Only the tools' own messages.
                for (const AnsiString& text : own.Texts())
                    EXPECT_TRUE(text == Sjis(kParallel) || text == Sjis(u8"トリムに失敗しました") ||
                                text == Sjis(kOffsetFailed))
                        << f.what;
            }
        }
    }
}

}  // namespace
