// What the tools' steps share (the point of a click: free, searched or the
// midpoint of two; the failed search; the modes without a handler), the
// line tool, and the base-point tools: set the base point, move to a
// placement point, move and copy by base point.

#include "childform_fixture.h"

#include "editor/tools_line.h"

#include "editor/overlaymarks.h"
#include "editor/referencepicks.h"
#include "editor/toolmode.h"
#include "figures/enko.h"
#include "platform/colortext.h"

#include <QLabel>
#include <QTest>

#include <cmath>
#include <vector>

using namespace childtest;

namespace {

// These prompts are compared with what the tools issue, character by character after conversion,
// so a changed prompt in a tool has to be changed here too.
constexpr const char8_t* kStart = u8"始点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kEnd = u8"終点を指定してください。<L>任意点 <R>検索点";
constexpr const char8_t* kBPoint = u8"検索するＢ点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kSetBase = u8"基点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kSetPlace = u8"配置点をマウスで指示してください。<L>任意点 <R>検索点";
constexpr const char8_t* kBaseOrMore = u8"基点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続";
constexpr const char8_t* kSearchFailed = u8" 点を検索できませんでした ";

// A recording host that also offers a clipboard. The copy test looks into it to see what the tool
// took up at the base point.
class ClipboardHost : public RecordingHost {
public:
    TClipboardLists clip;
    TClipboardLists* Clipboard() override { return &clip; }
};

// Runs a form against the clipboard host in a view with round numbers, so that expected
// coordinates can be written as whole millimetres and compared exactly.
class ToolFrameTest : public ChildFormTest {
protected:
    // Declared before the form, so it is destroyed after it: the form is handed roles of this host
    // and must not outlive it.
    ClipboardHost clipHost;
    std::unique_ptr<TChildForm> form;

    void SetUp() override
    {
        ChildFormTest::SetUp();
        form = MakeForm();
        form->SetHost(clipHost.Roles());
        // Four pixels a millimetre with (0, 0) at pixel (80, 220): every
        // whole millimetre lies on a pixel and every pixel on a world point.
        form->Canvas2d->SetWindow(-20, -20, 80, 55);
        form->RedrawView(true);
        ASSERT_EQ(ToPixel(*form, 0, 0), QPoint(80, 220));
        ASSERT_EQ(ToPixel(*form, 10, 10), QPoint(120, 180));
        // Selection is the tool in force when a test begins, so an interrupt pushed on top of it
        // has a tool to return to.
        form->SetToolMode(tmSelectShapes, "");
    }

    void TearDown() override
    {
        // The form goes while the base fixture is still set up, not later with the members.
        form.reset();
        ChildFormTest::TearDown();
    }

    void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers shift = {})
    {
        QTest::mouseClick(form->PaintBox(), button, shift, ToPixel(*form, x, y));
    }

    // A point handed to the current step as a typed value would be.
    void Hand(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        // Skips the way through pixels, which would round a point to a quarter of a millimetre.
        // Points at odd angles reach the step exactly as given.
        form->HandToolPoint(TToolPoint{XY{x, y}, button, {}, std::nullopt});
    }

    AnsiString Prompt() { return clipHost.status[int(TStatusPanel::Prompt)]; }

    // The text of the cursor hint shown now (empty: none).
    AnsiString Hint() const
    {
        // Takes the first label that is not hidden. isHidden() asks about the label itself, so the
        // answer does not depend on the form being visible on screen.
        for (QLabel* label : form->findChildren<QLabel*>())
            if (!label->isHidden())
                return QStringToCp932(label->text());
        return AnsiString();
    }

    TSen* LineAt(int index) const
    {
        TGLayar* layer = form->PageData->CurrentLayer();
        // Gives null both for an index past the end and for a figure that is not a line;
        // ExpectLine turns that into a failure.
        return index < layer->GetCount() ? dynamic_cast<TSen*>(layer->children[std::size_t(index)]) : nullptr;
    }

    TSen* AddSelectedLine(double x1, double y1, double x2, double y2)
    {
        auto* line = static_cast<TSen*>(form->PageData->AddLine(x1, y1, x2, y2, 0, 1));
        // Selection is kept in several places: the figure's own flag, its ends, and the document's
        // Selection list. The helper sets all three, as the tools read more than one of them.
        line->SetSelected(true);
        line->SelectAllVertices(true);
        form->PageData->Selection.push_back(line);
        return line;
    }
};

void ExpectLine(const TSen* line, double x1, double y1, double x2, double y2, const char* what)
{
    // ASSERT leaves this helper, not the test that called it, so a test goes on after a missing
    // line. The label tells which case failed.
    ASSERT_NE(line, nullptr) << what;
    EXPECT_NEAR(line->ends[0].x, x1, 1e-9) << what;
    EXPECT_NEAR(line->ends[0].y, y1, 1e-9) << what;
    EXPECT_NEAR(line->ends[1].x, x2, 1e-9) << what;
    EXPECT_NEAR(line->ends[1].y, y2, 1e-9) << what;
}

}  // namespace

// ------------------------------------------------------ the step's point

TEST_F(ToolFrameTest, ARightClickFarFromEverySpecialPointIssuesTheStepAgain)
{
    form->SetToolMode(tmLineStart, Sjis(kStart));
    Click(10, 10);
    ASSERT_EQ(ToolMode, tmLineEnd);
    // Emptied so that the prompt found below must have been issued by the failed search and is not
    // left over from the first click.
    clipHost.status.clear();
    Click(40, 30, Qt::RightButton);
    EXPECT_EQ(Hint(), Sjis(kSearchFailed));
    EXPECT_EQ(ToolMode, tmLineEnd);
    EXPECT_EQ(ToolPrompt, Sjis(kEnd));
    EXPECT_EQ(Prompt(), Sjis(kEnd));
    // The start point from the first click survives the failed search, so the user can try again
    // for the end without starting over.
    EXPECT_EQ(form->State<TLineToolState>().a.x, 10);
    EXPECT_EQ(form->State<TLineToolState>().a.y, 10);
    EXPECT_EQ(FigureCount(*form), 0);

    // The start step likewise.
    form->SetToolMode(tmLineStart, Sjis(kStart));
    Click(40, 30, Qt::RightButton);
    EXPECT_EQ(ToolMode, tmLineStart);
    // The failed search wrote no point: the record still holds the 10 of the earlier line,
    // although the tool was started anew.
    EXPECT_EQ(form->State<TLineToolState>().a.x, 10);

    // The base-point tools only show the hint: no prompt is issued.
    form->PushToolMode(tmSetBasePoint, Sjis(kSetBase));
    clipHost.status.clear();
    Click(40, 30, Qt::RightButton);
    EXPECT_EQ(ToolMode, tmSetBasePoint);
    EXPECT_EQ(Hint(), Sjis(kSearchFailed));
    // Nothing at all was written to the status bar, in contrast to the line tool above, which
    // issues its prompt again.
    EXPECT_TRUE(clipHost.status.empty());
}

TEST_F(ToolFrameTest, ARightClickNearALineEndTakesTheEnd)
{
    form->PageData->AddLine(10, 10, 30, 10, 0, 1);
    form->RedrawView(true);
    form->SetToolMode(tmLineStart, Sjis(kStart));
    // The click is 3 pixels right of and 2 above the end. Taken as a free point it would be
    // (30.75, 10.5), so the exact (30, 10) shows that the search found the end.
    QTest::mouseClick(form->PaintBox(), Qt::RightButton, {}, ToPixel(*form, 30, 10) + QPoint(3, -2));
    ASSERT_EQ(ToolMode, tmLineEnd);
    EXPECT_EQ(form->State<TLineToolState>().a.x, 30);
    EXPECT_EQ(form->State<TLineToolState>().a.y, 10);
}

TEST_F(ToolFrameTest, AnArmedAPointTakesTheFirstClickAndTheNextEntersTheMidpoint)
{
    form->SetToolMode(tmLineStart, Sjis(kStart));
    // The midpoint pick is state shared by the tools and not part of the line tool; here it is
    // armed directly, without going through the action.
    ReferencePicks().midpoint = TMidpointPick::WaitsForA;
    Click(10, 10);
    // The first click is used up by the pick: the line tool stays at its start step, and the
    // prompt and the checked action move on to the B point.
    EXPECT_EQ(ToolMode, tmLineStart);
    EXPECT_EQ(Prompt(), Sjis(kBPoint));
    EXPECT_EQ(ReferencePicks().midpoint, TMidpointPick::WaitsForB);
    EXPECT_TRUE(clipHost.checked[TActionId::GetBPointAction]);
    EXPECT_FALSE(clipHost.checked[TActionId::GetAPointAction]);

    Click(20, 30);
    EXPECT_EQ(ToolMode, tmLineEnd);
    // The midpoint of (10, 10) and (20, 30) is (15, 20). It goes into the step as if it had been
    // clicked, so the tool moves on to the end point.
    EXPECT_EQ(form->State<TLineToolState>().a.x, 15);
    EXPECT_EQ(form->State<TLineToolState>().a.y, 20);
    EXPECT_EQ(ReferencePicks().midpoint, TMidpointPick::None);
    EXPECT_FALSE(clipHost.checked[TActionId::GetAPointAction]);
    EXPECT_FALSE(clipHost.checked[TActionId::GetBPointAction]);

    // Disarmed: the next click is the end point itself.
    Click(40, 20);
    ExpectLine(LineAt(0), 15, 20, 40, 20, "line from the midpoint");
}

// Such a click changes nothing, so it marks nothing either.
TEST_F(ToolFrameTest, ClicksInModesWithoutHandlerLeaveTheDocumentUnmarked)
{
    // The flag tells how a mode is entered: tmSetBaseEdge is pushed over another tool, the rest
    // are set as tools of their own.
    const struct {
        int mode;
        bool pushed;
    } modes[] = {{tmSetBaseEdge, true}, {tmFreehandCurve, false}, {tmPrintFrame, false}, {tmGraphInsert, false}};
    for (const auto& m : modes) {
        form->SetToolMode(tmSelectShapes, "");
        if (m.pushed)
            form->PushToolMode(m.mode, "p");
        else
            form->SetToolMode(m.mode, "p");
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            // Cleared before each button, so a mark left by the left click cannot be taken for one
            // made by the right click.
            form->PageData->Page->modified = 0;
            Click(10, 10, button);
            EXPECT_EQ(form->PageData->Page->modified, 0) << m.mode;
            EXPECT_EQ(ToolMode, m.mode);
            EXPECT_EQ(ToolPrompt, "p");
            EXPECT_EQ(FigureCount(*form), 0);
            EXPECT_EQ(form->UndoCount(), 0);
        }
    }
    // Two modes stay without any handler at all.
    EXPECT_FALSE(ToolRow(tmPlaceImageRect).click);
    EXPECT_FALSE(ToolRow(tmHatchPolygon).click);
}

TEST_F(ToolFrameTest, AMiddleClickDoesNothingInTheLineTool)
{
    form->SetToolMode(tmLineStart, Sjis(kStart));
    Click(10, 10);
    Click(30, 10, Qt::MiddleButton);
    // The step still waits for its end point: the middle button neither gives a point nor ends the
    // tool.
    EXPECT_EQ(ToolMode, tmLineEnd);
    EXPECT_EQ(FigureCount(*form), 0);
}

// --------------------------------------------------------------- line tool

TEST_F(ToolFrameTest, TheLineStripConstrainsTheSecondPoint)
{
    // Gives the point at a distance d from the origin in the direction deg, counted in degrees
    // anticlockwise from the x axis.
    auto dir = [](double deg, double d) {
        const double r = deg * M_PI / 180.0;
        return XY{d * std::cos(r), d * std::sin(r)};
    };
    // With snap on, the results fit rounding the direction less the strip's angle to steps of 15:
    // 50 / 15 = 3.33 gives 3 steps, 45 degrees, and 52.6 / 15 = 3.51 gives 4, 60 degrees. With the
    // strip at 10, 20 - 10 = 10 rounds to one step, 15 degrees. With -7.5, 0 + 7.5 is half a step
    // and goes up to 15.
    const struct {
        const char* what;
        bool snap;
        double angle, length, scale;
        // With this set the first click is the middle of the line and not its start: (0, 0) and
        // then (10, 0) give a line from (-10, 0) to (10, 0).
        bool centre;
        XY a, p;       // the clicks
        XY from, to;   // the line built
    } cases[] = {
        {"free", false, 0, 0, 1, false, {1, 2}, {7, 5}, {1, 2}, {7, 5}},
        {"snap: 50 degrees give 45", true, 0, 0, 1, false, {0, 0}, dir(50, 10), {0, 0}, dir(45, 10)},
        {"snap: 52.6 degrees give 60", true, 0, 0, 1, false, {0, 0}, dir(52.6, 10), {0, 0}, dir(60, 10)},
        {"snap: a half step rounds up", true, -7.5, 0, 1, false, {0, 0}, {10, 0}, {0, 0}, dir(15, 10)},
        {"snap: 355 degrees give 360", true, 0, 0, 1, false, {0, 0}, dir(355, 10), {0, 0}, dir(360, 10)},
        {"snap from 10: 20 degrees give 15", true, 10, 0, 1, false, {0, 0}, dir(20, 10), {0, 0}, dir(15, 10)},
        {"angle 30: 100 degrees give 120", false, 30, 0, 1, false, {0, 0}, dir(100, 8), {0, 0}, dir(120, 8)},
        {"angle 30: 10 degrees give 30", false, 30, 0, 1, false, {0, 0}, dir(10, 8), {0, 0}, dir(30, 8)},
        {"length 1000 at scale 50 is 20 mm", false, 0, 1000, 50, false, {0, 0}, dir(37, 3), {0, 0}, dir(37, 20)},
        {"snapped length", true, 0, 1000, 50, false, {0, 0}, dir(40, 3), {0, 0}, dir(45, 20)},
        {"centred", false, 0, 0, 1, true, {0, 0}, {10, 0}, {-10, 0}, {10, 0}},
    };
    for (const auto& k : cases) {
        clipHost.options.lineAngleSnap = k.snap;
        clipHost.options.lineAngle = k.angle;
        clipHost.options.lineLength = k.length;
        clipHost.options.lineCenter = k.centre;
        // A fixed length is divided by the current layer's scale: 1000 at scale 50 is 20 mm on the
        // sheet. Only the direction of the second point then matters, so its distance of 3 has no
        // effect.
        form->PageData->CurrentLayer()->scale = k.scale;
        form->SetToolMode(tmLineStart, Sjis(kStart));
        // Lines of earlier cases stay on the layer, so the new one is found at the count taken
        // before.
        const int before = FigureCount(*form);
        Hand(k.a.x, k.a.y);
        Hand(k.p.x, k.p.y);
        ASSERT_EQ(FigureCount(*form), before + 1) << k.what;
        ExpectLine(LineAt(before), k.from.x, k.from.y, k.to.x, k.to.y, k.what);
        // The base point ends up at the middle of the line as built, not as clicked. The free case
        // gives ((1 + 7) / 2, (2 + 5) / 2) = (4, 3.5).
        EXPECT_NEAR(clipHost.options.baseX, (k.from.x + k.to.x) / 2, 1e-9) << k.what;
        EXPECT_NEAR(clipHost.options.baseY, (k.from.y + k.to.y) / 2, 1e-9) << k.what;
        EXPECT_EQ(ToolMode, tmLineStart) << k.what;
        EXPECT_EQ(Prompt(), Sjis(kStart)) << k.what;
    }
}

TEST_F(ToolFrameTest, ANewLineIsSelectedWithThePagesAttributesAndTheLineEndsAndUndoesAtOnce)
{
    TGPage& page = *form->PageData->Page;
    // Each value set here is looked for again on the new line, so the page's attributes and the
    // two line ends can be told apart.
    page.penColor = 5;
    page.lineType = 3;
    page.penWidth = 0.35;
    clipHost.startEnd.Kind = 2;
    clipHost.startEnd.Angle = 15;
    clipHost.startEnd.Size = 3;
    clipHost.endEnd.Kind = 7;
    clipHost.endEnd.Size = 1.5;
    // A selected line from before, to see that the tool takes the selection away from it and not
    // just adds the new line to the list.
    TSen* old = AddSelectedLine(10, 30, 30, 30);
    form->RedrawView(true);

    form->SetToolMode(tmLineStart, Sjis(kStart));
    Click(12, 12);
    EXPECT_TRUE(form->InputInProgress);
    EXPECT_TRUE(form->PageData->Selection.empty());  // the first point clears it
    Click(22, 17);
    EXPECT_FALSE(form->InputInProgress);
    TSen* line = LineAt(1);
    ExpectLine(line, 12, 12, 22, 17, "new line");
    EXPECT_EQ(line->penColor, 5);
    EXPECT_EQ(line->lineType, 3);
    EXPECT_EQ(line->penWidth, 0.35);
    EXPECT_EQ(line->ends[0].markKind, 2);
    EXPECT_EQ(line->ends[0].markAngle, 15);
    EXPECT_EQ(line->ends[0].markSize, 3);
    EXPECT_EQ(line->ends[1].markKind, 7);
    EXPECT_EQ(line->ends[1].markSize, 1.5);
    ASSERT_EQ(form->PageData->Selection.size(), 1u);
    EXPECT_EQ(form->PageData->Selection[0], line);
    EXPECT_EQ(line->selected, 1);
    // The new line is selected together with both its ends, the same state that AddSelectedLine
    // sets up by hand.
    EXPECT_EQ(line->ends[0].selected, 1);
    EXPECT_EQ(line->ends[1].selected, 1);
    EXPECT_EQ(old->selected, 0);
    // The middle of the new line: (12 + 22) / 2 = 17 and (12 + 17) / 2 = 14.5.
    EXPECT_EQ(form->PageData->BasePoint[0], 17);
    EXPECT_EQ(form->PageData->BasePoint[1], 14.5);
    // One step for the whole line, not one for each click. The line added by the helper left no
    // step of its own.
    EXPECT_EQ(form->UndoCount(), 1);

    // The line was drawn into the picture as a full render draws it.
    const QImage drawn = form->Canvas2d->Bitmap->Image().copy();
    form->RedrawView(true);
    EXPECT_TRUE(drawn == form->Canvas2d->Bitmap->Image());

    form->Undo();
    // What remains is the old line; Undo took away just the new one.
    EXPECT_EQ(FigureCount(*form), 1);
    EXPECT_EQ(form->UndoCount(), 0);
}

TEST_F(ToolFrameTest, AnEndPointWithoutAStartPointInProgressBuildsNothing)
{
    form->SetToolMode(tmLineStart, Sjis(kStart));
    Click(0, 0);
    // The mode still says that an end point is expected, but the flag says that no input is
    // running. The flag decides: the tool goes back to its start step without building.
    form->InputInProgress = false;  // another tool finished meanwhile
    Click(10, 0);
    EXPECT_EQ(FigureCount(*form), 0);
    EXPECT_EQ(ToolMode, tmLineStart);
    EXPECT_EQ(form->UndoCount(), 0);
}

// A tool that builds a line from two points takes no end on its start: a
// line of length 0 would show nothing and no click would pick it. Both
// right clicks snap to one grid point; the tool stays at its second step,
// and a point elsewhere then builds the figure.
TEST_F(ToolFrameTest, AToolThatBuildsALineTakesNoEndOnItsStart)
{
    // The page and the canvas each hold their own grid values, and both are set to the same grid.
    TGPage& page = *form->PageData->Page;
    page.gridX0 = page.gridY0 = 0.0;
    page.gridDx = page.gridDy = 10.0;
    form->Canvas2d->GridOrigin = {0.0, 0.0};
    form->Canvas2d->GridPitch = {10.0, 10.0};
    form->Canvas2d->GridMajorEvery = 5;  // nodes every 2 mm
    form->Canvas2d->ShowGrid = true;
    const struct {
        const char* what;
        int first;
        // The centre line needs its two base points first; the other tools start directly with the
        // point under test.
        std::vector<XY> before;  // the clicks of the steps before the line's
        int end;
        // A run goes on after each point, so these tools build their figure when Enter is pressed
        // and not at the second point.
        bool byEnter;  // a run of points, ended by Enter
    } tools[] = {
        {"line", tmLineStart, {}, tmLineEnd, false},
        {"dimension", tmDimensionStart, {}, tmDimensionEnd, false},
        {"box", tmBoxStart, {}, tmBoxEnd, false},
        {"centre line", tmCentreLineBase1, {{0, 0}, {20, 0}}, tmCentreLineEnd, false},
        {"polyline", tmPolylineFirst, {}, tmPolylineNext, true},
        {"double line", tmDoubleLineFirst, {}, tmDoubleLineNext, true},
    };
    // A grid node, as 6 and 8 are multiples of 2. It lies at pixel (80 + 24, 220 - 32) = (104,
    // 188).
    const QPoint node = ToPixel(*form, 6, 8);
    for (const auto& tool : tools) {
        // The prompt comes from the tool's own table row, so the test starts each tool with the
        // text its launcher would give.
        form->SetToolMode(tool.first, Sjis(ToolRow(tool.first).launchers.at(0).prompt));
        for (const XY& p : tool.before)
            Click(p.x, p.y);
        // One pixel to the right of the node, and the second right click one pixel above it. The
        // pixels differ but both snap to the node, so the tool has to compare the points found and
        // not the mouse positions.
        QTest::mouseClick(form->PaintBox(), Qt::RightButton, {}, node + QPoint(1, 0));
        ASSERT_EQ(ToolMode, tool.end) << tool.what;
        const AnsiString prompt = ToolPrompt;
        // Emptied so that the prompt read below must come from the refused click.
        clipHost.status.clear();
        QTest::mouseClick(form->PaintBox(), Qt::RightButton, {}, node + QPoint(0, -1));
        EXPECT_EQ(FigureCount(*form), 0) << tool.what;
        EXPECT_EQ(form->UndoCount(), 0) << tool.what;
        EXPECT_EQ(ToolMode, tool.end) << tool.what;
        EXPECT_EQ(ToolPrompt, prompt) << tool.what;
        EXPECT_EQ(Prompt(), prompt) << tool.what;
        // The first point still counts as given, which is why the single click that follows is
        // enough to finish the figure.
        EXPECT_TRUE(form->InputInProgress) << tool.what;

        Click(14, 20);
        if (tool.byEnter)
            form->FormKeyUp(Qt::Key_Return, Qt::NoModifier);
        // At least one figure, as the tools in the table need not all build the same number.
        EXPECT_GE(FigureCount(*form), 1) << tool.what;
        EXPECT_EQ(ToolMode, tool.first) << tool.what;
        form->Undo();
        // One Undo has to take away all that the tool built. The next round counts on an empty
        // layer, hence ASSERT.
        ASSERT_EQ(FigureCount(*form), 0) << tool.what;
    }
}

TEST_F(ToolFrameTest, ALineWithoutAWriteLayerIsNotBuilt)
{
    // No layer to write to. The clicks still run through both steps and the tool returns to its
    // start, but no undo step and no selection may be left behind.
    form->PageData->Page->writeLayer = -1;
    form->SetToolMode(tmLineStart, Sjis(kStart));
    Click(0, 0);
    Click(10, 0);
    EXPECT_EQ(form->UndoCount(), 0);
    EXPECT_TRUE(form->PageData->Selection.empty());
    EXPECT_EQ(ToolMode, tmLineStart);
}

TEST_F(ToolFrameTest, AHugeFixedLengthBuildsAFiniteLineAndTheViewStillDraws)
{
    // Far beyond any sheet but still finite. The square of 1e300 is past the range of a double,
    // about 1.8e308, so arithmetic on such a length easily ends in infinity.
    clipHost.options.lineLength = 1e300;
    form->SetToolMode(tmLineStart, Sjis(kStart));
    Click(0, 0);
    Click(10, 0);
    TSen* line = LineAt(0);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(std::isfinite(line->ends[1].x));
    // There is nothing to compare here: the test passes if the redraw comes back with such a line
    // on the layer.
    form->RedrawView(true);
}

// ---------------------------------------------------------- base points

TEST_F(ToolFrameTest, TheBasePointThenAPlacementPointMovesTheSelection)
{
    // From the base point (10, 10) to the placement (30, 20) the offset is (20, 10). With
    // direction 1 its y part is dropped, for the line and for the base point alike: the line moves
    // by (20, 0) and the base point ends at (30, 10), not at the click.
    const struct {
        const char* what;
        int direction;
        XY lineMoved;  // the line's first end, from (0, 0)
        XY base;       // the base point afterwards
    } cases[] = {
        {"any direction", 0, {20, 10}, {30, 20}},
        {"horizontal only", 1, {20, 0}, {30, 10}},
    };
    for (const auto& k : cases) {
        // Each case starts from an emptied document. It needs a layer again, made the write layer
        // and entered in the layer table, before a line can be added to it.
        form->PageData->Clear();
        form->PageData->CreateLayer(0, "0", true, true, true, true, true, 1.0);
        form->PageData->Page->writeLayer = 0;
        form->PageData->RebuildLayerTable();
        form->SetToolMode(tmSelectShapes, "");
        clipHost.options.moveDirection = k.direction;
        TSen* line = AddSelectedLine(0, 0, 10, 0);
        form->RedrawView(true);

        form->PushToolMode(tmSetBasePoint, Sjis(kSetBase));
        Click(10, 10);
        // The tool was pushed, so after its one click the selection tool is back, and the line is
        // still selected for the placement that follows.
        EXPECT_EQ(ToolMode, tmSelectShapes) << k.what;
        EXPECT_EQ(clipHost.options.baseX, 10) << k.what;
        EXPECT_EQ(form->PageData->BasePoint[1], 10) << k.what;

        form->PushToolMode(tmSetPlacementPoint, Sjis(kSetPlace));
        // Counted before the click, so that the check below sees exactly one release of the
        // interrupt buttons for this placement.
        const int unchecks = clipHost.interruptUnchecks;
        Click(30, 20);
        // Both ends move by the same offset, so the line keeps its length of 10.
        ExpectLine(line, k.lineMoved.x, k.lineMoved.y, k.lineMoved.x + 10, k.lineMoved.y, k.what);
        EXPECT_EQ(clipHost.options.baseX, k.base.x) << k.what;
        EXPECT_EQ(clipHost.options.baseY, k.base.y) << k.what;
        EXPECT_EQ(form->PageData->BasePoint[0], k.base.x) << k.what;
        EXPECT_EQ(form->PageData->BasePoint[1], k.base.y) << k.what;
        EXPECT_EQ(ToolMode, tmSelectShapes) << k.what;
        EXPECT_EQ(clipHost.interruptUnchecks, unchecks + 1) << k.what;
    }
    // With nothing selected the placement only moves the base point.
    form->PageData->DeselectAll();
    form->PushToolMode(tmSetPlacementPoint, Sjis(kSetPlace));
    Click(5, 5);
    EXPECT_EQ(clipHost.options.baseX, 5);
    EXPECT_EQ(form->PageData->BasePoint[1], 5);
}

TEST_F(ToolFrameTest, AMiddleClickEndsTheBasePointToolsAndKeepsTheBasePoint)
{
    for (int mode : {tmSetBasePoint, tmSetPlacementPoint}) {
        form->SetToolMode(tmSelectShapes, "sel");
        // A known base point. The middle click at (10, 10) must end the tool without putting its
        // own position there.
        form->SetBasePointTo(3, 4);
        form->PushToolMode(mode, "p");
        Click(10, 10, Qt::MiddleButton);
        EXPECT_EQ(ToolMode, tmSelectShapes) << mode;
        EXPECT_EQ(ToolPrompt, "sel");
        EXPECT_EQ(clipHost.options.baseX, 3) << mode;
        EXPECT_EQ(clipHost.options.baseY, 4) << mode;
    }
    // In the move and copy tools it only marks the document modified.
    AddSelectedLine(0, 0, 10, 0);
    for (int mode : {tmCopyByBaseFrom, tmMoveByBaseFrom}) {
        form->SetToolMode(tmSelectShapes, "");
        form->PushToolMode(mode, Sjis(kBaseOrMore));
        Click(0, 0);
        // The first click has moved the tool on to its second step; the mode is read here so that
        // one loop serves both tools.
        const int step = ToolMode;
        form->PageData->Page->modified = 0;
        Click(10, 10, Qt::MiddleButton);
        EXPECT_EQ(ToolMode, step);
        EXPECT_EQ(form->PageData->Page->modified, 1);
        EXPECT_EQ(FigureCount(*form), 1);
    }
}

// However an interrupt ends, by its last click or by Undo while it waits,
// its buttons pop up and the interrupted tool takes over with its prompt.
TEST_F(ToolFrameTest, UndoEndingAnInterruptPopsItsButtonsUp)
{
    // Counts the modes tested, as the loop would also pass if no row in the table matched.
    int interrupts = 0;
    // Goes through the whole tool table and picks the modes that end on Undo, so a new interrupt
    // with this entry is tested without a change here.
    for (const int mode : ToolTable().Modes()) {
        if (ToolRow(mode).undo != TToolUndo::EndInterrupt)
            continue;
        ++interrupts;
        form->SetToolMode(tmSelectShapes, "sel");
        form->PushToolMode(mode, "interrupt");
        const int unchecks = clipHost.interruptUnchecks;
        // There is no figure in the document; Undo acts on the waiting interrupt and gives the
        // tool below it back.
        form->Undo();
        EXPECT_EQ(ToolMode, tmSelectShapes) << mode;
        EXPECT_EQ(ToolPrompt, "sel") << mode;
        EXPECT_EQ(clipHost.interruptUnchecks, unchecks + 1) << mode;
    }
    EXPECT_GT(interrupts, 0);
}

TEST_F(ToolFrameTest, CopyWithShiftRepeatsFromThePreviousCopy)
{
    TSen* line = AddSelectedLine(0, 0, 10, 0);
    form->RedrawView(true);
    form->PushToolMode(tmCopyByBaseFrom, Sjis(kBaseOrMore));
    Click(0, 0);
    EXPECT_EQ(ToolMode, tmCopyByBaseTo);
    EXPECT_EQ(Prompt(), Sjis(u8"配置点をマウスで指示してください。<L>任意点 <R>検索点 +<Shift>連続"));
    // The selection goes to the clipboard with the base point, before a placement is given.
    EXPECT_EQ(clipHost.clip.Figures.size(), 1u);

    // Shift keeps the tool at its placement step, so the next click places another copy without a
    // new base point.
    Click(20, 0, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(ToolMode, tmCopyByBaseTo);
    EXPECT_EQ(Hint(), AnsiString("20.000000,0.000000") + Sjis(u8" に配置しました。"));
    // Each placement becomes the base for the next: from (20, 0) to (40, 0) is 20 further, so the
    // second copy starts at 40. Adding the full 40 to the first copy would put it at 60.
    Click(40, 0, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(FigureCount(*form), 3);
    ExpectLine(line, 0, 0, 10, 0, "the original stays");
    ExpectLine(LineAt(1), 20, 0, 30, 0, "first copy");
    ExpectLine(LineAt(2), 40, 0, 50, 0, "second copy, 20 further");
    EXPECT_EQ(clipHost.options.baseX, 40);

    // Without Shift the tool ends.
    Click(60, 0);
    // The original and three copies: the click without Shift still places one before the tool
    // ends.
    EXPECT_EQ(FigureCount(*form), 4);
    EXPECT_EQ(ToolMode, tmSelectShapes);
}

TEST_F(ToolFrameTest, MoveByBasePointMovesTheSelectionAndEnds)
{
    TSen* line = AddSelectedLine(0, 0, 10, 0);
    form->RedrawView(true);
    form->PushToolMode(tmMoveByBaseFrom, Sjis(kBaseOrMore));
    // The base point is the line's right end, and the placement at (15, 5) gives an offset of (5,
    // 5) for both ends.
    Click(10, 0);
    EXPECT_EQ(ToolMode, tmMoveByBaseTo);
    Click(15, 5);
    ExpectLine(line, 5, 5, 15, 5, "moved");
    EXPECT_EQ(FigureCount(*form), 1);
    EXPECT_EQ(ToolMode, tmSelectShapes);
    EXPECT_EQ(clipHost.options.baseX, 15);
    form->Undo();
    // The line is fetched from the layer again, so the check does not lean on the pointer taken
    // before Undo.
    ExpectLine(LineAt(0), 0, 0, 10, 0, "undone");
}

TEST_F(ToolFrameTest, TheBasePointMarkerShowsOnceBothCoordinatesAreSet)
{
    const QPoint at = ToPixel(*form, 10, 10);
    // Reads the screen picture afresh at every call, so the same lambda serves before and after
    // each redraw.
    auto colour = [&] { return QColor(form->ScreenPicture().Image().pixel(at)); };
    form->RedrawView(false);
    EXPECT_NE(colour(), QColor(0, 128, 0));
    form->PushToolMode(tmSetBasePoint, Sjis(kSetBase));
    Click(10, 10);
    ASSERT_EQ(ToolMode, tmSelectShapes);
    // Read without a redraw by the test: the click itself has to bring the marker onto the screen.
    EXPECT_EQ(colour(), QColor(0, 128, 0));
    // A new tool forgets the base point, and the marker goes.
    form->SetToolMode(tmSelectShapes, "");
    form->RedrawView(false);
    EXPECT_NE(colour(), QColor(0, 128, 0));
}

// The marker shows in the steps where a click sets the base point, and in
// no other.
TEST_F(ToolFrameTest, TheBasePointMarkerShowsWhereAClickSetsTheBasePoint)
{
    const QPoint at = ToPixel(*form, 10, 10);
    const struct {
        int mode;
        bool shown;
    } cases[] = {
        {tmSelectShapes, true}, {tmSelectGroups, true},   {tmSetBasePoint, true}, {tmDrawText, true},
        {tmSelectMembers, false}, {tmSelectPointArea, false}, {tmLineStart, false}, {tmEditText, false},
    };
    for (const auto& c : cases) {
        form->SetToolMode(c.mode, "");
        // Set after SetToolMode, because starting a tool forgets the base point. The other way
        // round no case would show a marker.
        clipHost.options.baseX = clipHost.options.baseY = 10;
        // The coordinates alone are not enough: each has its own flag, and the marker shows once
        // both are set.
        clipHost.options.baseXSet = clipHost.options.baseYSet = true;
        form->RedrawView(false);
        EXPECT_EQ(QColor(form->ScreenPicture().Image().pixel(at)) == QColor(0, 128, 0), c.shown) << c.mode;
    }
}

// The marker is a filled disc whatever brush the drawing before it left:
// a selected arc whose centre is not picked leaves a hollow one.
TEST_F(ToolFrameTest, TheBasePointMarkerIsFilledWhateverTheSelectionDrewBeforeIt)
{
    const QPoint at = ToPixel(*form, 10, 10);
    // The round without an arc shows the marker as it should be; the second must give the same
    // colour at the same pixel.
    for (const bool arcSelected : {false, true}) {
        form->PageData->DeselectAll();
        if (arcSelected) {
            auto* arc = new TEnko();
            // The circle spans 35 to 45 in x and 15 to 25 in y, well away from the marker at (10,
            // 10). It cannot cover the tested pixel, so a difference there comes from the drawing
            // state it leaves.
            arc->SetX(40);
            arc->SetY(20);
            arc->SetRadius(5);
            arc->SetFullCircle(1);
            arc->UpdateBounds(nullptr);
            form->PageData->CurrentLayer()->AddChild(arc);
            arc->SetSelected(true);
            // Cleared after SetSelected, so that the arc is selected while its centre is not, the
            // case that leaves the hollow brush.
            arc->centre[0].selected = 0;
            form->PageData->Selection.push_back(arc);
        }
        form->PushToolMode(tmSetBasePoint, Sjis(kSetBase));
        Click(10, 10);
        ASSERT_EQ(ToolMode, tmSelectShapes);
        form->RedrawView(false);
        // The tested pixel is the middle of the marker. A marker drawn as a mere outline would
        // leave it in another colour.
        EXPECT_EQ(QColor(form->ScreenPicture().Image().pixel(at)), QColor(0, 128, 0)) << arcSelected;
    }
}

// ---------------------------------------------------------- as a user does

TEST_F(ToolFrameTest, AUserDrawsALineSnappedToAnotherUndoesItAndMovesTheSelection)
{
    form->PageData->AddLine(30, 0, 30, 20, 0, 1);
    form->RedrawView(true);
    clipHost.options.lineAngle = 0;
    clipHost.options.lineLength = 0;
    form->SetToolMode(tmLineStart, Sjis(kStart));
    EXPECT_EQ(Prompt(), Sjis(kStart));
    Click(0, 20);
    EXPECT_EQ(Prompt(), Sjis(kEnd));
    // Beside the other line's upper end: the right click snaps onto it.
    QTest::mouseClick(form->PaintBox(), Qt::RightButton, {}, ToPixel(*form, 30, 20) + QPoint(-4, 3));
    ASSERT_EQ(FigureCount(*form), 2);
    ExpectLine(LineAt(1), 0, 20, 30, 20, "snapped");
    EXPECT_EQ(Prompt(), Sjis(kStart));
    // Drawn: a pixel on the middle of the new line is no longer paper.
    const QImage& shown = form->ScreenPicture().Image();
    // The second pixel lies 5 mm above the new line, where nothing is drawn, and stands for the
    // paper colour. No fixed colour is assumed.
    EXPECT_NE(QColor(shown.pixel(ToPixel(*form, 15, 20))), QColor(shown.pixel(ToPixel(*form, 15, 25))));

    form->Undo();
    EXPECT_EQ(FigureCount(*form), 1);
    // After Undo both pixels are alike again, so the line has gone from the screen as well as from
    // the document.
    EXPECT_EQ(QColor(form->ScreenPicture().Image().pixel(ToPixel(*form, 15, 20))),
              QColor(form->ScreenPicture().Image().pixel(ToPixel(*form, 15, 25))));

    // The base point on the remaining line's lower end, then a placement.
    form->SetToolMode(tmSelectShapes, "");
    // The middle of the remaining line, which runs from (30, 0) to (30, 20).
    Click(30, 10);  // picks the line
    ASSERT_EQ(form->PageData->Selection.size(), 1u);
    form->PushToolMode(tmSetBasePoint, Sjis(kSetBase));
    // Two pixels off the lower end in both directions; the right click searches and sets the base
    // point exactly on (30, 0).
    QTest::mouseClick(form->PaintBox(), Qt::RightButton, {}, ToPixel(*form, 30, 0) + QPoint(2, 2));
    EXPECT_EQ(clipHost.options.baseX, 30);
    EXPECT_EQ(clipHost.options.baseY, 0);
    form->PushToolMode(tmSetPlacementPoint, Sjis(kSetPlace));
    Click(40, 5);
    // From (30, 0) to (40, 5) the offset is (10, 5), which takes the upper end from (30, 20) to
    // (40, 25).
    ExpectLine(LineAt(0), 40, 5, 40, 25, "placed");
}

namespace {

// A tool writes a value it worked out into a strip's box through its
// context; the window hands it to the option bar's role, and a window made
// without a bar writes nothing.
TEST_F(ChildFormTest, AValueWrittenBackThroughTheToolContextReachesTheOptionBar)
{
    auto form = MakeForm();
    // Used through the interface that the tools see, so the test takes the same way as a tool
    // writing its result.
    TToolContext& tool = *form;
    tool.SetStripValue(TOptionStrip::Line, TStripValue::Length, 12.5);
    ASSERT_EQ(host.stripWrites.size(), 1u);
    EXPECT_EQ(host.stripWrites[0].strip, TOptionStrip::Line);
    EXPECT_EQ(host.stripWrites[0].value, TStripValue::Length);
    EXPECT_EQ(host.stripWrites[0].number, 12.5);
    // The value can also be read back through the form, so a tool that asks for the options next
    // sees what was written.
    EXPECT_EQ(form->OptionValues().lineLength, 12.5);

    // A form whose host has no roles filled in. The write must come back without effect.
    TChildForm alone{TChildHost{}};
    static_cast<TToolContext&>(alone).SetStripValue(TOptionStrip::Line, TStripValue::Length, 3.0);
    // Still the one write from before: the form without a bar did not reach the other form's host.
    EXPECT_EQ(host.stripWrites.size(), 1u);
}

}  // namespace

namespace {

// The two records look the same on purpose: they are told apart by their type, so equal layout
// must not make them share a point.
struct TFirstFamilyState : TToolState {
    XY a{};
};
struct TSecondFamilyState : TToolState {
    XY a{};
};

// An interrupt of another family keeps its points in its own record: the
// interrupted tool finds its own as it left them, and the document going
// forgets them all.
TEST_F(ChildFormTest, EachFamilyKeepsItsOwnRecordUntilTheDocumentGoes)
{
    auto form = MakeForm();
    TToolContext& tool = *form;
    tool.State<TFirstFamilyState>().a = XY{1, 2};
    // StateIfHeld only looks and gives null when there is no record, while State makes one on
    // first use. Asking for the second family therefore shows that the first did not create it.
    EXPECT_EQ(tool.StateIfHeld<TSecondFamilyState>(), nullptr);
    tool.State<TSecondFamilyState>().a = XY{3, 4};
    // The second record was made and written in between, and the first still holds its (1, 2).
    EXPECT_EQ(tool.State<TFirstFamilyState>().a.x, 1);
    EXPECT_EQ(tool.State<TFirstFamilyState>().a.y, 2);
    ASSERT_NE(tool.StateIfHeld<TSecondFamilyState>(), nullptr);
    EXPECT_EQ(tool.StateIfHeld<TSecondFamilyState>()->a.x, 3);

    // Drops the records of all families at once, not just that of the tool used last.
    tool.ForgetToolState();
    EXPECT_EQ(tool.StateIfHeld<TFirstFamilyState>(), nullptr);
    EXPECT_EQ(tool.StateIfHeld<TSecondFamilyState>(), nullptr);
    // State makes a new record here, with its point at zero; the 1 written earlier is gone.
    EXPECT_EQ(tool.State<TFirstFamilyState>().a.x, 0);
}

}  // namespace
