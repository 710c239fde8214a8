// The measuring and query tools as interrupts of the running tool: what
// each writes into the strip on top of the option bar and where the
// drafter is afterwards; the attributes a picked figure hands over; the
// layer a picked figure hides; the split points of circles.

#include "drawtools_fixture.h"

#include "editor/referencepicks.h"
#include "editor/tools_query.h"
#include "figures/moji.h"
#include "figures/sunpou.h"
#include "geometry/measures.h"

#include <QTabBar>
#include <QTest>

#include <vector>

using namespace childtest;

namespace {

// A segment from (x1, y1) to (x2, y2).
struct Seg {
    double x1, y1, x2, y2;
};

using S = TOptionStrip;
using V = TStripValue;
using Write = RecordingHost::StripWrite;

// Lets a query interrupt a running tool and reads the outcome from the recording host. A test
// enters a tool, sets host.topStrip to the option strip that should count as topmost, pushes the
// query, clears the records and clicks. The strip writes, started actions and taken attributes
// then stem from that click alone, and ToolMode tells whether the interrupted tool is back. The
// strip has to be set before the click that ends the query, because that click decides where the
// value goes.
class QueryToolsTest : public DrawToolsTest {
protected:
    // The query pushed over the running tool, as its launcher pushes it.
    void Interrupt(int mode)
    {
        const TToolRow& row = ToolRow(mode);
        // A mode without a launcher, such as a later step of a query, takes the prompt of its own
        // row; reading the first launcher there would run past an empty list.
        form->PushToolMode(mode, Sjis(row.launchers.empty() ? row.prompt : row.launchers[0].prompt));
    }
    // The line tool waiting for the second point of a line from (0, 0).
    void LineToolAtSecondPoint()
    {
        // The line tool is the one interrupted in many of these tests, since it has something to
        // lose: the first point already set must still be there when the query ends.
        Enter(tmLineStart);
        Click(0, 0);
        ASSERT_EQ(ToolMode, tmLineEnd);
    }
    // Called after the interrupt is pushed, so that writes and actions caused by entering the
    // tools do not count as results of the click. The chosen top strip is left as it is.
    void Forget()
    {
        host.stripWrites.clear();
        host.executed.clear();
        host.taken.clear();
        host.dimensionStrips.clear();
        host.interruptUnchecks = 0;
    }
    TSen* AddLine(double x1, double y1, double x2, double y2)
    {
        auto* line = static_cast<TSen*>(form->PageData->AddLine(x1, y1, x2, y2, 0, 1));
        // The view is redrawn after the line is added directly to the drawing, so a following
        // click meets a view that shows it.
        form->RedrawView(true);
        return line;
    }
    // A click with modifier keys at a sheet position. The position is turned into a whole pixel,
    // so the tool receives a place near (x, y) and not always exactly it.
    void ClickWith(double x, double y, Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        QTest::mouseClick(form->PaintBox(), button, keys, ToPixel(*form, x, y));
    }
};

// Compares the writes in order as well as by content. A failed size check returns at once, which
// keeps the loop from reading past the end of got; the text in what names the case in the message.
void ExpectWrites(const std::vector<Write>& got, const std::vector<Write>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].strip, want[i].strip) << what << " #" << i;
        EXPECT_EQ(got[i].value, want[i].value) << what << " #" << i;
        EXPECT_DOUBLE_EQ(got[i].number, want[i].number) << what << " #" << i;
    }
}

// Each strip that may stand on top, shown or hidden: what a measured
// length (12.5 mm at scale 100, its parts 7.5 and 10) writes, which tool of
// given size starts, and where the drafter is afterwards.
TEST_F(QueryToolsTest, ALineLengthGoesIntoTheStripOnTopAndTheInterruptedToolGoesOn)
{
    // At scale 100 the sheet length is written as a real one. The line runs 7.5 across and 10 up,
    // so its length is the root of 56.25 + 100, which is 12.5, and the strips get 1250, or 750 and
    // 1000 for the parts.
    MakeWindow(100.0);
    AddLine(20, 10, 27.5, 20);
    // The flag beside each strip tells whether it is shown. A hidden strip can pass the value to
    // another one, as the hidden offset strip does to the line strip, or take nothing, as the
    // hidden polygon strip does.
    const struct {
        const char* what;
        TTopStrip top;
        std::vector<Write> writes;
        std::vector<TActionId> started;
    } cases[] = {
        {"line", {S::Line, true}, {{S::Line, V::Length, 1250}}, {}},
        {"circle", {S::Circle, true}, {{S::Circle, V::Radius, 1250}}, {TActionId::DrawArcSetupPosAction}},
        {"box",
         {S::Box, true},
         {{S::Box, V::Width, 1250}, {S::Box, V::Height, 1250}},
         {TActionId::DrawBoxSetupPosAction}},
        {"polygon offset", {S::PolyOffset, true}, {{S::PolyOffset, V::Offset, 1250}}, {}},
        {"polygon offset hidden", {S::PolyOffset, false}, {{S::PolygonLine, V::Width, 1250}}, {}},
        {"polygon", {S::Polygon, true}, {{S::Polygon, V::Width, 750}, {S::Polygon, V::Height, 1000}}, {}},
        {"polygon hidden", {S::Polygon, false}, {}, {}},
        {"offset", {S::Offset, true}, {{S::Offset, V::Offset, 1250}}, {}},
        {"offset hidden", {S::Offset, false}, {{S::Line, V::Length, 1250}}, {}},
        {"coordinates", {S::Edit, false}, {{S::Edit, V::MoveX, 750}, {S::Edit, V::MoveY, 1000}}, {}},
        {"text", {S::Text, true}, {}, {}},
        {"none", {S::Unchanged, false}, {}, {}},
    };
    for (const auto& c : cases) {
        LineToolAtSecondPoint();
        host.topStrip = c.top;
        Interrupt(tmQueryLineLength);
        Forget();
        // The middle of the measured line.
        Click(23.75, 15);
        ExpectWrites(host.stripWrites, c.writes, c.what);
        EXPECT_EQ(host.executed, c.started) << c.what;
        // Circle and box start a tool with the measured size, and then the query does not end
        // itself. Ending it here as well would bring the line tool back just when another tool is
        // to take over.
        if (c.started.empty()) {
            // The line tool waits for its second point again.
            EXPECT_EQ(ToolMode, tmLineEnd) << c.what;
            EXPECT_EQ(host.interruptUnchecks, 1) << c.what;
        } else {
            // The started tool empties the interrupt stack itself.
            EXPECT_EQ(ToolMode, tmQueryLineLength) << c.what;
            // The recording host notes the action without running the tool, so the query's mode is
            // still the current one.
            EXPECT_EQ(host.interruptUnchecks, 0) << c.what;
        }
        // Measuring changes nothing in the drawing, so there is nothing to undo.
        EXPECT_EQ(form->UndoCount(), 0) << c.what;
    }
}

// Takes the measured value one step further, into the figure drawn next: 12.5 on the sheet becomes
// a line length of 1250 in the options and 12.5 again in the finished line.
TEST_F(QueryToolsTest, TheLineToolFinishesItsLineWithTheMeasuredLength)
{
    MakeWindow(100.0);
    AddLine(20, 10, 32.5, 10);
    host.topStrip = {S::Line, true};
    LineToolAtSecondPoint();
    Interrupt(tmQueryLineLength);
    Click(25, 10);
    EXPECT_DOUBLE_EQ(host.options.lineLength, 1250);
    ASSERT_EQ(ToolMode, tmLineEnd);
    // The click lies 30 away from the first point but gives the direction alone; the length in the
    // options fixes the end at 12.5.
    Click(0, 30);
    ASSERT_EQ(Layer().GetCount(), 2);
    const TSen* made = FigureAt<TSen>(1);
    // The ends' distance is checked and not their coordinates, as the direction comes from a pixel
    // position.
    EXPECT_NEAR(PointDistance(made->ends[0].x, made->ends[0].y, made->ends[1].x, made->ends[1].y), 12.5, 1e-9);
}

// Covers both ways of measuring nothing: a left click away from the line, and a right click, which
// does not measure even when it is right on the line at (25, 10). The query is given up in both
// cases and not asked again.
TEST_F(QueryToolsTest, AClickThatMeasuresNothingOnlyEndsTheQuery)
{
    AddLine(20, 10, 30, 10);
    host.topStrip = {S::Line, true};
    const struct {
        const char* what;
        int mode;
        XY at;
        Qt::MouseButton button;
    } cases[] = {
        {"length, a miss", tmQueryLineLength, {50, 40}, Qt::LeftButton},
        {"length, right button", tmQueryLineLength, {25, 10}, Qt::RightButton},
        {"angle, a miss", tmQueryLineAngle, {50, 40}, Qt::LeftButton},
        {"angle, right button", tmQueryLineAngle, {25, 10}, Qt::RightButton},
    };
    for (const auto& c : cases) {
        LineToolAtSecondPoint();
        Interrupt(c.mode);
        Forget();
        Click(c.at.x, c.at.y, c.button);
        EXPECT_TRUE(host.stripWrites.empty()) << c.what;
        EXPECT_EQ(ToolMode, tmLineEnd) << c.what;
    }
}

// A line from a file may be longer than a number holds once scaled: its
// length is written nowhere, no tool is started, and the query ends.
TEST_F(QueryToolsTest, ALengthThatIsNoFiniteNumberIsWrittenNowhere)
{
    // The ends are 3e308 apart, more than the largest double of about 1.8e308, so the length
    // overflows to infinity even before the scale is applied.
    MakeWindow(100.0);
    AddLine(-1.5e308, 10, 1.5e308, 10);
    // The second mode is entered directly, without the step that sets the first point; the test
    // therefore writes that point into the tool's state once the mode is pushed. From there to the
    // click is about 1.5e308, which scale 100 pushes past the range.
    for (const int mode : {tmQueryLineLength, tmQueryLengthSecond}) {
        // One strip that takes the length, one that takes the two parts, and one that would start
        // a tool. For the coordinates even the finite part across the line must not be written by
        // itself.
        for (const TTopStrip top : {TTopStrip{S::Line, true}, TTopStrip{S::Edit, true}, TTopStrip{S::Circle, true}}) {
            host.topStrip = top;
            LineToolAtSecondPoint();
            Interrupt(mode);
            // The two points' first one far out on the line.
            form->State<TQueryToolState>().measure[0] = XY{-1.5e308, 10};
            Forget();
            Click(5, 10);
            EXPECT_TRUE(host.stripWrites.empty()) << mode;
            EXPECT_TRUE(host.executed.empty()) << mode;
            // With the circle strip on top the query would normally wait for the started tool. As
            // no tool starts here, it has to end itself, or the drafter would be stuck in it.
            EXPECT_EQ(ToolMode, tmLineEnd) << mode;
        }
    }
}

// The angle is that of the direction from the second end to the first, in degrees. For (0, 0) to
// (10, 0) that direction is (-10, 0), so 180; drawn the other way it is 0; for a line going up it
// is (0, -10), so -90.
TEST_F(QueryToolsTest, ALineAngleRunsFromTheSecondEndToTheFirstIntoTheStripOnTop)
{
    const struct {
        const char* what;
        Seg line;
        TTopStrip top;
        std::vector<Write> writes;
    } cases[] = {
        {"line", {0, 0, 10, 0}, {S::Line, true}, {{S::Line, V::Angle, 180}}},
        {"drawn the other way", {10, 0, 0, 0}, {S::Line, true}, {{S::Line, V::Angle, 0}}},
        {"upwards", {0, 0, 0, 10}, {S::Line, true}, {{S::Line, V::Angle, -90}}},
        {"box", {0, 0, 10, 0}, {S::Box, true}, {{S::Box, V::Angle, 180}}},
        {"polygon line", {0, 0, 10, 0}, {S::PolygonLine, true}, {{S::PolygonLine, V::Angle, 180}}},
        {"polygon", {0, 0, 10, 0}, {S::Polygon, true}, {{S::Polygon, V::Angle, 180}}},
        {"polygon hidden", {0, 0, 10, 0}, {S::Polygon, false}, {}},
        {"coordinates", {0, 0, 10, 0}, {S::Edit, true}, {{S::Edit, V::Angle, 180}}},
        {"circle", {0, 0, 10, 0}, {S::Circle, true}, {}},
    };
    for (const auto& c : cases) {
        // The lines of the cases share places, so the one from the case before is removed to leave
        // a single line to pick.
        Layer().DeleteAllChildren();
        AddLine(c.line.x1, c.line.y1, c.line.x2, c.line.y2);
        host.topStrip = c.top;
        Enter(tmSelectShapes);
        Interrupt(tmQueryLineAngle);
        Forget();
        // Slightly beside the middle of the line, so the pick has to work by nearness.
        Click((c.line.x1 + c.line.x2) / 2 + 0.25, (c.line.y1 + c.line.y2) / 2 + 0.25);
        ExpectWrites(host.stripWrites, c.writes, c.what);
        // The query ends whether or not the strip had a box for the angle: the hidden polygon
        // strip and the circle strip take nothing, and the selecting tool is back all the same.
        EXPECT_EQ(ToolMode, tmSelectShapes) << c.what;
    }
}

// The two points' order of the strips differs from the line's: a hidden
// offset strip takes the offset.
TEST_F(QueryToolsTest, TheDistanceOfTwoPointsGoesIntoTheStripOnTop)
{
    // The points differ by 7.5 and 10, giving the distance 12.5. In the coordinates case the
    // second point lies left of and below the first, and the parts are still written as 7.5 and
    // 10. Two equal points have no distance to hand over, so nothing is written, but the query
    // ends.
    const struct {
        const char* what;
        XY a, b;
        TTopStrip top;
        std::vector<Write> writes;
    } cases[] = {
        {"line", {0, 0}, {7.5, 10}, {S::Line, true}, {{S::Line, V::Length, 12.5}}},
        {"offset hidden", {0, 0}, {7.5, 10}, {S::Offset, false}, {{S::Offset, V::Offset, 12.5}}},
        {"coordinates", {7.5, 10}, {0, 0}, {S::Edit, true}, {{S::Edit, V::MoveX, 7.5}, {S::Edit, V::MoveY, 10}}},
        {"equal points", {5, 5}, {5, 5}, {S::Line, true}, {}},
    };
    for (const auto& c : cases) {
        LineToolAtSecondPoint();
        host.topStrip = c.top;
        Interrupt(tmQueryLengthFirst);
        Forget();
        Click(c.a.x, c.a.y);
        // The first click moves the query to its second step and does not bring the line tool
        // back; the prompt changes along with the mode.
        EXPECT_EQ(ToolMode, tmQueryLengthSecond) << c.what;
        EXPECT_EQ(Prompt(), Sjis(ToolRow(tmQueryLengthSecond).prompt)) << c.what;
        Click(c.b.x, c.b.y);
        ExpectWrites(host.stripWrites, c.writes, c.what);
        EXPECT_EQ(ToolMode, tmLineEnd) << c.what;
    }
}

// The angle at the origin from the start's direction to the end's, in degrees. From (10, 0) a
// quarter turn to (0, 10) gives 90 and to (0, -10) gives -90; opposite directions give 180 and not
// -180.
TEST_F(QueryToolsTest, AThreePointAngleIsNegativeWithItsEndRightOfTheStart)
{
    host.topStrip = {S::Line, true};
    const struct {
        XY origin, start, end;
        double angle;
    } cases[] = {
        {{0, 0}, {10, 0}, {0, 10}, 90},
        {{0, 0}, {10, 0}, {0, -10}, -90},
        {{5, 5}, {10, 5}, {0, 5}, 180},
    };
    for (const auto& c : cases) {
        Enter(tmSelectShapes);
        Interrupt(tmQueryAngleOrigin);
        Forget();
        // The order of the clicks is the order of the steps: the corner of the angle, then the
        // point it is counted from, then the point it runs to.
        for (const XY& p : {c.origin, c.start, c.end})
            Click(p.x, p.y);
        ExpectWrites(host.stripWrites, {{S::Line, V::Angle, c.angle}}, "angle");
        EXPECT_EQ(ToolMode, tmSelectShapes);
    }
}

// A right click looks for an existing point, and there is none at this place. Unlike a miss in the
// line queries, this does not end the query: the hint appears and the same step and prompt remain.
TEST_F(QueryToolsTest, ARightClickThatFindsNoPointRepeatsTheStep)
{
    for (const int mode : {tmQueryLengthFirst, tmQueryAngleOrigin}) {
        Enter(tmSelectShapes);
        Interrupt(mode);
        Click(41.25, 41.25, Qt::RightButton);
        EXPECT_EQ(Hint(), Sjis(u8" 点を検索できませんでした ")) << mode;
        EXPECT_EQ(ToolMode, mode);
        EXPECT_EQ(Prompt(), Sjis(ToolRow(mode).prompt));
        // A left click takes the place itself, so the query moves on and has not been left in a
        // dead state by the failed search.
        Click(1, 1);
        EXPECT_NE(ToolMode, mode);
    }
}

// ------------------------------------------------------------ attributes

class AttributeQueryTest : public QueryToolsTest {
protected:
    // A red dashed line with an arrow at its start, a blue fill.
    TSen* RedDashedArrow()
    {
        TSen* line = AddLine(0, 0, 20, 0);
        // Colour values hold red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
        line->penColor = 0x0000FF;
        line->brushColor = 0xFF0000;
        line->lineType = 3;
        line->ends[0].markKind = 2;
        line->ends[0].markAngle = 20;
        line->ends[0].markSize = 4;
        return line;
    }
    // A closed square covering x to x + 10 across and 20 to 30 up, put on the layer with this
    // index. The layer has to exist already. Its text and fill colours differ, so a test can tell
    // which one was taken.
    TPolygon* Square(int layer, double x)
    {
        auto* polygon = new TPolygon();
        for (const XY p : {XY{x, 20}, XY{x + 10, 20}, XY{x + 10, 30}, XY{x, 30}})
            polygon->AddVertex(p.x, p.y);
        polygon->closed = 1;
        polygon->fontColor = 0x00FF00;
        polygon->brushColor = 0x123456;
        polygon->UpdateBounds(nullptr);
        form->PageData->Layers[std::size_t(layer)]->AddChild(polygon);
        form->RedrawView(true);
        return polygon;
    }
    // A dimension whose measured line runs from (0, -10) to (30, -10), so a click at (15, -10)
    // meets it. The two line ends, the two offsets, the width and the font are set to values that
    // can be told apart in the strip.
    TSunpou* Dimension()
    {
        auto* dimension = new TSunpou();
        TSen* measured = dimension->GetLine();
        measured->SetX1(0);
        measured->SetY1(-10);
        measured->SetX2(30);
        measured->SetY2(-10);
        measured->ends[0].markKind = 5;
        measured->ends[1].markKind = 6;
        dimension->SetNumberFormat("#,##0.00");
        dimension->lineData.o1 = 2;
        dimension->lineData.o2 = 12;
        dimension->GetTextFigure()->charWidth = 4;
        dimension->GetTextFigure()->fontName = "Mono";
        // Measured after the line and the text have been set, so that the bounds cover the
        // finished dimension.
        dimension->UpdateBounds(nullptr);
        Layer().AddChild(dimension);
        form->RedrawView(true);
        return dimension;
    }
};

TEST_F(AttributeQueryTest, ALeftClickTakesPenColourLineTypeAndLineEndsAndWithCtrlTheBrush)
{
    RedDashedArrow();
    TGPage& page = *form->PageData->Page;
    for (const bool ctrl : {false, true}) {
        // Set back to white for each round. Without Ctrl it must remain white, and with Ctrl the
        // blue found afterwards must come from the picked line.
        page.SetBrushColor(0xFFFFFF);
        LineToolAtSecondPoint();
        Interrupt(tmQueryAttributes);
        Forget();
        ClickWith(10, 0, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(page.GetPenColor(), 0x0000FF);
        EXPECT_EQ(page.GetLineType(), 3);
        EXPECT_EQ(page.GetBrushColor(), ctrl ? 0xFF0000 : 0xFFFFFF);
        // One pick hands its attributes over in one call; the brush colour is absent from it
        // without Ctrl and not merely equal to the old one.
        ASSERT_EQ(host.taken.size(), 1u);
        EXPECT_EQ(host.taken[0].brushColor.has_value(), ctrl);
        EXPECT_EQ(host.startEnd.Kind, 2);
        EXPECT_EQ(host.startEnd.Angle, 20);
        EXPECT_EQ(host.startEnd.Size, 4);
        // The picked line has a mark at its start only, and the bare end is taken over too.
        EXPECT_EQ(host.endEnd.Kind, 0);
        // The interrupted line tool is back, and its next line takes them.
        EXPECT_EQ(ToolMode, tmLineEnd);
        // The page's attributes are the drawing's settings: the picks are
        // one step, which Undo takes back whole.
        EXPECT_EQ(form->UndoCount(), 1);
    }
    // Finishes the line begun at (0, 0) before the query, which shows that the picked attributes
    // reach a line already under way.
    Click(0, 30);
    const TSen* made = FigureAt<TSen>(1);
    EXPECT_EQ(made->penColor, 0x0000FF);
    EXPECT_EQ(made->ends[0].markKind, 2);
}

TEST_F(AttributeQueryTest, ARightClickTakesFillAndTextColoursAndTheTextureNoneIncluded)
{
    Square(0, 0);
    TGPage& page = *form->PageData->Page;
    // A texture is set beforehand, so that -1 afterwards shows that the figure's lack of one was
    // taken and not skipped.
    page.imageIndex = 2;
    Enter(tmSelectShapes);
    Interrupt(tmQueryAttributes);
    Forget();
    Click(5, 25, Qt::RightButton);
    EXPECT_EQ(page.imageIndex, -1);
    EXPECT_EQ(page.GetFontColor(), 0x00FF00);
    EXPECT_EQ(page.GetBrushColor(), 0x123456);
    ASSERT_EQ(host.taken.size(), 1u);
    // An optional holding -1 says that no texture was picked up as a value, whereas an empty
    // optional would say that the texture was not touched.
    EXPECT_EQ(host.taken[0].texture, std::optional<int>(-1));
    // The pen colour belongs to the left click and is not handed over by the right one.
    EXPECT_FALSE(host.taken[0].penColor.has_value());
    EXPECT_EQ(ToolMode, tmSelectShapes);
}

TEST_F(AttributeQueryTest, ADimensionFillsTheDimensionStripOnlyWhileADimensionToolWaits)
{
    Dimension();
    // The same pick is made over two tools, and the interrupted one decides where the values go.
    // The casts give the list one element type.
    for (const int interrupted : {int(tmDimensionStart), int(tmSelectShapes)}) {
        Enter(interrupted);
        Interrupt(tmQueryAttributes);
        Forget();
        Click(15, -10);
        EXPECT_EQ(ToolMode, interrupted);
        if (interrupted == tmDimensionStart) {
            ASSERT_EQ(host.dimensionStrips.size(), 1u);
            const TDimensionStripValues& v = host.dimensionStrips[0];
            EXPECT_EQ(v.startEnd.Kind, 5);
            EXPECT_EQ(v.endEnd.Kind, 6);
            EXPECT_EQ(v.numberFormat, "#,##0.00");
            EXPECT_EQ(v.offset1, 2);
            EXPECT_EQ(v.offset2, 12);
            EXPECT_EQ(v.width, 4);
            EXPECT_EQ(v.font, "Mono");
            // The dimension strip already got the ends, so they are not handed over a second time
            // as general line ends.
            EXPECT_FALSE(host.taken.at(0).lineEnds.has_value());
        } else {
            EXPECT_TRUE(host.dimensionStrips.empty());
            // Fatal, because the next checks read through the optional.
            ASSERT_TRUE(host.taken.at(0).lineEnds.has_value());
            EXPECT_EQ(host.taken[0].lineEnds->first.Kind, 5);
            EXPECT_EQ(host.taken[0].lineEnds->second.Kind, 6);
        }
    }
}

TEST_F(AttributeQueryTest, WithShiftThePickedFiguresLayerStaysTheWriteLayer)
{
    form->PageData->CreateLayer(1, "1", true, true, true, true, true, 1.0);
    // The layer table and later the tabs are brought up to date by hand, since the layer and its
    // square are added directly to the drawing.
    form->PageData->RebuildLayerTable();
    Square(1, 30);
    form->RefreshLayerTabs();
    TGPage& page = *form->PageData->Page;
    for (const bool shift : {false, true}) {
        // Set back to 0 in each round, so the result of the round does not depend on the one
        // before.
        page.writeLayer = 0;
        Enter(tmSelectShapes);
        Interrupt(tmQueryAttributes);
        ClickWith(35, 25, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The square lies on layer 1. A plain click leaves 0 as the write layer, while Shift
        // leaves the figure's layer in that place, and the current tab must show the same layer.
        EXPECT_EQ(page.writeLayer, shift ? 1 : 0);
        EXPECT_EQ(form->LayerTabs()->currentIndex(), page.writeLayer);
        EXPECT_EQ(ToolMode, tmSelectShapes);
    }
}

// The red line is there to be picked, but the click at (40, 40) is far from it. The page keeps its
// pen colour, nothing is handed over, and the line tool goes on.
TEST_F(AttributeQueryTest, AMissTakesNothing)
{
    RedDashedArrow();
    const int pen = form->PageData->Page->GetPenColor();
    LineToolAtSecondPoint();
    Interrupt(tmQueryAttributes);
    Forget();
    Click(40, 40);
    EXPECT_TRUE(host.taken.empty());
    EXPECT_EQ(form->PageData->Page->GetPenColor(), pen);
    EXPECT_EQ(ToolMode, tmLineEnd);
}

// --------------------------------------------------------------- hiding

TEST_F(AttributeQueryTest, HidingALayerHidesUnsearchesAndLocksItButNeverTheWriteLayer)
{
    form->PageData->CreateLayer(1, "1", true, true, true, true, true, 1.0);
    form->PageData->RebuildLayerTable();
    // Two squares on different layers with a gap between them: the one on layer 1 covers 30 to 40
    // and the one on the write layer 0 to 10, both between 20 and 30 up.
    Square(1, 30);
    Square(0, 0);
    TGLayar& other = *form->PageData->Layers[1];
    TGLayar& write = *form->PageData->Layers[0];
    form->SetToolMode(tmSelectShapes, "");

    // Cleared after the setup, so that the checks see only what the hiding tool marks.
    form->PageData->Page->modified = 0;

    // Nothing hit, or the write layer's figure: nothing hidden, nothing
    // marked, no step.
    for (const double x : {5.0, 20.0}) {
        // 5 falls on the write layer's square, 20 into the gap between the two. The flags, the
        // undo count and the modified flag have to stay as they were in both cases, and the
        // interrupted tool comes back.
        Interrupt(tmHideLayerOfFigure);
        Click(x, 25);
        EXPECT_TRUE(write.show && write.search && write.edit) << x;
        EXPECT_TRUE(other.show && other.search && other.edit) << x;
        EXPECT_EQ(form->UndoCount(), 0) << x;
        EXPECT_EQ(form->PageData->Page->modified, 0) << x;
        EXPECT_EQ(ToolMode, tmSelectShapes) << x;
    }
    // One message for the two clicks: the refusal is told to the user, the miss passes in silence.
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"書き込みレイヤは非表示にできません")});

    Interrupt(tmHideLayerOfFigure);
    // The right button hides as well. The three flags go off together, so that a layer out of
    // sight can be neither searched nor edited, and the whole change is one undo step.
    Click(35, 25, Qt::RightButton);
    EXPECT_FALSE(other.show || other.search || other.edit);
    EXPECT_TRUE(write.show && write.search && write.edit);
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(form->PageData->Page->modified, 1);
    EXPECT_EQ(ToolMode, tmSelectShapes);
}

// ------------------------------------------------------- split points

TEST_F(QueryToolsTest, ACircleSplitPointIsTheNearestEighthOfTheWholeCircle)
{
    // An arc from 10 to 80 degrees around (0, 0), radius 20.
    form->PageData->AddArc(0, 0, 20, 10 * M_PI / 180, 70 * M_PI / 180, 1.0, 0.0, 1, 0, 1);
    form->RedrawView(true);
    const double rad = M_PI / 180;
    // The split points lie at multiples of 45 degrees on the full circle. 80 degrees is 10 away
    // from 90 and 35 from 45, so it gives (0, 20); 12 degrees gives 0, the point (20, 0), which
    // the arc does not reach either.
    const struct {
        const char* what;
        XY at;
        XY want;
    } cases[] = {
        // Next to the 80-degree end: the 90-degree point, outside the arc.
        {"beside its end", {20 * std::cos(80 * rad), 20 * std::sin(80 * rad)}, {0, 20}},
        {"on its middle", {20 * std::cos(45 * rad), 20 * std::sin(45 * rad)}, {20 * std::cos(45 * rad), 20 * std::sin(45 * rad)}},
        {"beside its start", {20 * std::cos(12 * rad), 20 * std::sin(12 * rad)}, {20, 0}},
    };
    for (const auto& c : cases) {
        const QPoint pixel = ToPixel(*form, c.at.x, c.at.y);
        double x = 99, y = 99;
        ASSERT_TRUE(form->FindCircleSplitPoint(pixel.x(), pixel.y(), x, y)) << c.what;
        // The tolerance is far below a pixel: the pixel merely chooses the eighth, and the point
        // itself is computed from the circle's centre and radius.
        EXPECT_NEAR(x, c.want.x, 1e-9) << c.what;
        EXPECT_NEAR(y, c.want.y, 1e-9) << c.what;
    }
    // A place away from the arc. The starting value 99 shows that x is left alone when nothing is
    // found.
    const QPoint far = ToPixel(*form, 40, 40);
    double x = 99, y = 99;
    EXPECT_FALSE(form->FindCircleSplitPoint(far.x(), far.y(), x, y));
    EXPECT_EQ(x, 99);
}

// The circle reference asked for, a right click of the two-point length
// takes the split point.
TEST_F(QueryToolsTest, TheTwoPointLengthTakesACircleSplitPointWhenAskedFor)
{
    form->PageData->AddArc(0, 0, 20, 10 * M_PI / 180, 70 * M_PI / 180, 1.0, 0.0, 1, 0, 1);
    form->RedrawView(true);
    host.topStrip = {S::Line, true};
    Enter(tmSelectShapes);
    Interrupt(tmQueryLengthFirst);
    // The first point is set by a left click before the circle reference is switched on.
    Click(0, -15);
    ReferencePicks().circle = TCirclePick::SplitPoint;
    Click(20 * std::cos(80 * M_PI / 180), 20 * std::sin(80 * M_PI / 180), Qt::RightButton);
    ASSERT_EQ(host.stripWrites.size(), 1u);
    // From (0, -15) to the split point (0, 20) is 35. The arc's own end at 80 degrees, about
    // (3.47, 19.70), would give about 34.87, so the tolerance tells the two apart.
    EXPECT_NEAR(host.stripWrites[0].number, 35, 1e-9);
}

}  // namespace
