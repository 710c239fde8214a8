// The partial line delete, the arc trim and the delete within an area as
// the user clicks them: the pieces and their attributes and places, the
// trimmed arc, the steps that wait, Undo, the figures that leave the
// document between two clicks, and figures from files that cannot be cut.

#include "drawtools_fixture.h"

#include "figures/group.h"
#include "geometry/measures.h"

#include <limits>

using namespace childtest;

namespace {

// Plays clicks on three editing tools: cutting a stretch out of a line, trimming an arc to a new
// end, and deleting what lies in an area. Lines and arcs are put straight into the layer with
// known attributes, the tool is driven through its steps, and the result is read back by index, so
// the figures' order in the layer is part of what is checked. The two line tools differ in where a
// piece gets its attributes: a partial delete uses the page's, a delete in an area those of the
// line it cut. Refused input has to leave the figures and the undo count alone.
constexpr const char8_t* kPromptPickLine = u8"線分を指定してください。<L>部分消去 <R>消去";
constexpr const char8_t* kPromptCut2 = u8"切断点２を指定してください <L>任意点 <R>検索点";
constexpr const char8_t* kPromptPickArc = u8"円弧を指定してください。<L>選択";
constexpr double kPi = 3.141592653589793;

class EditToolsTest : public DrawToolsTest {
protected:
    void SetUp() override
    {
        DrawToolsTest::SetUp();
        // The page's attributes, which new lines take.
        TGPage& page = *form->PageData->Page;
        // These differ from the colour 1, line type 4 and width 0.5 that MakeLine gives by
        // default, so a check can tell whether a piece took the page's attributes or the old
        // line's.
        page.penColor = 5;
        page.lineType = 2;
        page.penWidth = 0.35;
    }
    // Makes a line that is in no layer yet; the caller has to add it to a layer or a group. Bounds
    // are worked out last, once the ends and the pen width are set.
    static TSen* MakeLine(double x1, double y1, double x2, double y2, int colour = 1)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->penColor = colour;
        line->lineType = 4;
        line->penWidth = 0.5;
        line->UpdateBounds(nullptr);
        return line;
    }
    // Puts the line at the end of the current layer and returns it, so that a test can compare it
    // later or spoil its values after it has gone in.
    TSen* AddLine(double x1, double y1, double x2, double y2, int colour = 1)
    {
        TSen* line = MakeLine(x1, y1, x2, y2, colour);
        Layer().AddChild(line);
        form->RedrawView(true);
        return line;
    }
    // Angles are in radians. The full circle flag is separate from the sweep, so a circle needs
    // both a sweep of 2 * pi and `full` set to 1. Pen colour 3 marks the arc, which lets a test
    // see that trimming keeps it.
    TEnko* AddArc(double cx, double cy, double r, double start, double sweep, double ratio = 1.0, double tilt = 0.0,
                  int full = 0)
    {
        auto* arc = new TEnko();
        arc->SetX(cx);
        arc->SetY(cy);
        arc->SetRadius(r);
        arc->SetStartAngle(start);
        arc->SetArcAngle(sweep);
        arc->SetRatio(ratio);
        arc->SetTiltAngle(tilt);
        arc->SetFullCircle(full);
        arc->penColor = 3;
        arc->UpdateBounds(nullptr);
        Layer().AddChild(arc);
        form->RedrawView(true);
        return arc;
    }
    // A second layer, shown, searchable and editable.
    TGLayar* AddLayer(int slot, const char* name)
    {
        TGLayar* layer = form->PageData->CreateLayer(slot, name, true, true, true, true, true, 1.0);
        form->PageData->RebuildLayerTable();
        return layer;
    }
    // The cursor traced from the kept end round the centre: counterclockwise
    // (up) or clockwise (down) first.
    void TraceFrom(XY centre, double radius, double startDeg, bool counterclockwise)
    {
        // Eight moves of 8 degrees cover 64 degrees, short of the 90 degrees at which the new end
        // is clicked. Small steps leave no doubt about the direction of travel; a single jump to
        // the new end would not show which way round was meant.
        for (int i = 1; i <= 8; ++i) {
            const double t = (startDeg + (counterclockwise ? 1 : -1) * 8.0 * i) * kPi / 180.0;
            MoveTo(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t));
        }
    }
    // Deletes what the caller has put in the document's Selection, without going through a tool,
    // so a picked figure can vanish between two clicks.
    void DeleteSelected()
    {
        TPageData& doc = *form->PageData;
        doc.DeleteSelectionInTree(&doc.Selection);
    }
};

void ExpectAttributes(const TZukei* f, int colour, int type, double width, const char* what)
{
    // A failed assert leaves only this helper; the calling test runs on.
    ASSERT_NE(f, nullptr) << what;
    EXPECT_EQ(f->penColor, colour) << what;
    EXPECT_EQ(f->lineType, type) << what;
    EXPECT_DOUBLE_EQ(f->penWidth, width) << what;
}

// ------------------------------------------------------- partial delete

TEST_F(EditToolsTest, APartialDeleteRemovesTheStretchBetweenTheFeetOfTheCutPoints)
{
    // The cut points may come in either order, and only their feet on the line count, so clicks at
    // (3, 5) and (7, -6) remove 3 to 7. A second foot past an end removes everything up to that
    // end. Two equal cuts remove nothing but still split the line.
    const struct {
        const char* what;
        XY a, b;
        std::vector<TALine> pieces;
        // The base point is the foot of the first cut, or the second one if that falls past an end
        // of the line: 3 then 12 gives 12.
        XY base;
    } cases[] = {
        {"3 then 7", {3, 0}, {7, 0}, {MakeTALine(0, 0, 3, 0), MakeTALine(7, 0, 10, 0)}, {3, 0}},
        {"7 then 3", {7, 0}, {3, 0}, {MakeTALine(0, 0, 3, 0), MakeTALine(7, 0, 10, 0)}, {7, 0}},
        {"3 then beyond the end", {3, 0}, {12, 0}, {MakeTALine(0, 0, 3, 0)}, {12, 0}},
        {"7 then before the start", {7, 0}, {-2, 0}, {MakeTALine(7, 0, 10, 0)}, {-2, 0}},
        {"3 then further before the start", {3, 0}, {-5, 0}, {MakeTALine(3, 0, 10, 0)}, {-5, 0}},
        {"twice at 4: cut in two", {4, 0}, {4, 0}, {MakeTALine(0, 0, 4, 0), MakeTALine(4, 0, 10, 0)}, {4, 0}},
        {"clicks off the line cut at their feet", {3, 5}, {7, -6},
         {MakeTALine(0, 0, 3, 0), MakeTALine(7, 0, 10, 0)}, {3, 0}},
        {"a cut at an end leaves no empty line", {0, 0}, {4, 0}, {MakeTALine(4, 0, 10, 0)}, {0, 0}},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        // SetUp changed the page of an earlier window, so the new window's page needs the colour
        // again.
        form->PageData->Page->penColor = 5;
        // An unrelated line at index 0 shows that the cut touches nothing else and that the pieces
        // follow it from index 1.
        TSen* other = AddLine(0, 20, 10, 20);
        AddLine(0, 0, 10, 0);
        Enter(tmLineDeletePick);
        // The pick is half a unit off the line; it need not hit it exactly.
        Click(5, 0.5);
        EXPECT_EQ(ToolMode, tmLineDeleteFrom) << c.what;
        Click(c.a.x, c.a.y);
        EXPECT_EQ(ToolMode, tmLineDeleteTo) << c.what;
        EXPECT_EQ(Prompt(), Sjis(kPromptCut2)) << c.what;
        Click(c.b.x, c.b.y);
        ASSERT_EQ(Layer().GetCount(), int(1 + c.pieces.size())) << c.what;
        EXPECT_EQ(FigureAt<TSen>(0), other) << c.what;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const TALine& p = c.pieces[i];
            TSen* piece = FigureAt<TSen>(int(i + 1));
            ExpectSegment(piece, p.x1, p.y1, p.x2, p.y2, c.what);
            // The pieces are drawn in the page's colour 5, not in the colour 1 of the line that
            // was cut.
            EXPECT_EQ(piece->penColor, 5) << c.what;
            EXPECT_TRUE(piece->selected) << c.what;
        }
        EXPECT_EQ(form->PageData->Selection.size(), c.pieces.size()) << c.what;
        EXPECT_NEAR(BasePoint().x, c.base.x, 1e-9) << c.what;
        EXPECT_NEAR(BasePoint().y, c.base.y, 1e-9) << c.what;
        EXPECT_EQ(ToolMode, tmLineDeletePick) << c.what;
        EXPECT_EQ(Prompt(), Sjis(kPromptPickLine)) << c.what;
        EXPECT_EQ(form->UndoCount(), 1) << c.what;
        form->Undo();
        ASSERT_EQ(Layer().GetCount(), 2) << c.what;
        ExpectSegment(FigureAt<TSen>(1), 0, 0, 10, 0, c.what);
        // Undo has to return the old line with its own attributes, not one whole line made with
        // the page's.
        ExpectAttributes(FigureAt<TSen>(1), 1, 4, 0.5, c.what);
    }
}

TEST_F(EditToolsTest, APartialDeleteWaitsForAnotherSecondPointWhenTheFirstLiesOffTheSegment)
{
    TSen* line = AddLine(0, 0, 10, 0);
    Enter(tmLineDeletePick);
    Click(5, 0);
    // The line ends at 10, so this first cut lies past it. It is accepted all the same; the
    // refusal comes with the second point.
    Click(12, 0);
    // Neither a second point on the line (5) nor another past the same end (14) cuts anything, and
    // neither click takes a snapshot.
    for (const double x : {5.0, 14.0}) {
        Click(x, 0);
        EXPECT_EQ(ToolMode, tmLineDeleteTo);
        EXPECT_EQ(Prompt(), Sjis(kPromptCut2));
        ASSERT_EQ(Layer().GetCount(), 1);
        ExpectSegment(line, 0, 0, 10, 0, "unchanged");
        EXPECT_EQ(form->UndoCount(), 0);
    }
}

TEST_F(EditToolsTest, ARightClickOnTheFirstStepDeletesTheFigureUnderTheCursorInOneUndoStep)
{
    AddLine(0, 0, 10, 0);
    TEnko* arc = AddArc(20, 20, 5, 0, kPi);
    Enter(tmLineDeletePick);
    // The top of the half arc round (20, 20) with radius 5, well away from the line.
    Click(20, 25, Qt::RightButton);
    ASSERT_EQ(Layer().GetCount(), 1);
    // The line is still at index 0, so the figure that went is the arc.
    EXPECT_NE(FigureAt<TSen>(0), nullptr);
    EXPECT_EQ(ToolMode, tmLineDeletePick);
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_TRUE(form->PageData->Selection.empty());
    form->Undo();
    ASSERT_EQ(Layer().GetCount(), 2);
    EXPECT_NE(FigureAt<TEnko>(1), nullptr);
    (void)arc;
}

// ------------------------------------------------------------- arc trim

TEST_F(EditToolsTest, AnArcTrimRunsFromTheKeptEndTheWayTheCursorWent)
{
    // The result is stored with a positive sweep, so a clockwise trim makes the new end the start:
    // -1.5 * pi is the top of the circle, and a sweep of 1.5 * pi from there ends at the kept end,
    // angle 0. In the last case the arc covered pi / 2 to pi and afterwards covers 0 to pi / 2, so
    // a trim can also reach beyond the old arc.
    const struct {
        const char* what;
        double start, sweep;
        int full;
        bool counterclockwise;
        double newStart, newSweep;
    } cases[] = {
        // The kept end at (15, 10), the new end at the top (10, 15).
        {"a circle, counterclockwise", 0, 2 * kPi, 1, true, 0, kPi / 2},
        {"a circle, clockwise", 0, 2 * kPi, 1, false, -1.5 * kPi, 1.5 * kPi},
        {"a half arc, counterclockwise", 0, kPi, 0, true, 0, kPi / 2},
        // The kept end at the top, the new end at (15, 10), clockwise.
        {"an arc kept at its top end", kPi / 2, kPi / 2, 0, false, 0, kPi / 2},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        AddLine(0, 0, 30, 0);
        // The arc sits between two lines, so finding it at index 1 afterwards shows that it kept
        // its place.
        TEnko* arc = AddArc(10, 10, 5, c.start, c.sweep, 1.0, 0.0, c.full);
        AddLine(0, 40, 30, 40);
        Enter(tmArcTrimPick);
        // The middle of the sweep lies on the arc in every case; for the circle it is (5, 10).
        const XY onArc{10 + 5 * std::cos(c.start + c.sweep / 2), 10 + 5 * std::sin(c.start + c.sweep / 2)};
        Click(onArc.x, onArc.y);
        ASSERT_EQ(ToolMode, tmArcTrimStart) << c.what;
        const XY kept{10 + 5 * std::cos(c.start), 10 + 5 * std::sin(c.start)};
        // A quarter of a unit off the end is near enough for that end to be taken as the kept one.
        Click(kept.x + 0.25, kept.y);
        ASSERT_EQ(ToolMode, tmArcTrimEnd) << c.what;
        TraceFrom({10, 10}, 5, c.start * 180 / kPi, c.counterclockwise);
        // The new end is a quarter turn from the kept one: the top when the arc starts at angle 0,
        // otherwise the point on the right.
        const XY newEnd = c.start == 0 ? XY{10, 15} : XY{15, 10};
        Click(newEnd.x, newEnd.y);
        ASSERT_EQ(Layer().GetCount(), 3) << c.what;
        // The same object is changed in place; it is not replaced by a new arc.
        EXPECT_EQ(FigureAt<TEnko>(1), arc) << c.what;
        EXPECT_NEAR(arc->startAngle, c.newStart, 1e-9) << c.what;
        EXPECT_NEAR(arc->arcAngle, c.newSweep, 1e-9) << c.what;
        // A trimmed circle is an arc from now on, so the flag has to go along with the full sweep.
        EXPECT_EQ(arc->fullCircle, 0) << c.what;
        EXPECT_EQ(arc->penColor, 3) << c.what;
        EXPECT_NEAR(BasePoint().x, 10, 1e-9) << c.what;
        EXPECT_NEAR(BasePoint().y, 10, 1e-9) << c.what;
        EXPECT_TRUE(arc->selected) << c.what;
        EXPECT_EQ(ToolMode, tmArcTrimPick) << c.what;
        EXPECT_EQ(Prompt(), Sjis(kPromptPickArc)) << c.what;
        // The trimmed arc is found where it now lies.
        EXPECT_TRUE(form->FindEnkoAt(ToPixel(*form, 10, 15).x(), ToPixel(*form, 10, 15).y())) << c.what;
        form->Undo();
        // The arc is fetched from the layer again, since Undo brings back an earlier document and
        // the old pointer may not belong to it.
        const TEnko* back = FigureAt<TEnko>(1);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_NEAR(back->startAngle, c.start, 1e-12) << c.what;
        EXPECT_NEAR(back->arcAngle, c.sweep, 1e-12) << c.what;
        EXPECT_EQ(back->fullCircle, c.full) << c.what;
    }
}

// Ratio 0.5, tilted 30 degrees: the new end lies where the ray from the
// centre through the click meets the ellipse, not at the click's angle.
TEST_F(EditToolsTest, AnEllipticArcIsTrimmedAlongItsOwnParameter)
{
    const double tilt = kPi / 6;
    TEnko* arc = AddArc(20, 20, 8, 0, kPi, 0.5, tilt);
    Enter(tmArcTrimPick);
    XY mid;
    // Parameter pi / 2 is the middle of the half ellipse, a point that is surely on the arc to
    // pick.
    EllipsePointRad(mid.x, mid.y, 20, 20, 8, 0.5, kPi / 2, tilt);
    Click(mid.x, mid.y);
    ASSERT_EQ(ToolMode, tmArcTrimStart);
    XY kept;
    EllipsePointRad(kept.x, kept.y, 20, 20, 8, 0.5, 0, tilt);
    Click(kept.x, kept.y);
    ASSERT_EQ(ToolMode, tmArcTrimEnd);
    // A short move counterclockwise from the kept end, which is at about (26.93, 24), settles the
    // direction before the click.
    MoveTo(kept.x - 0.5, kept.y + 1);
    Click(20, 26);
    EXPECT_NEAR(arc->startAngle, 0, 1e-9);
    XY end;
    EllipsePointRad(end.x, end.y, 20, 20, 8, 0.5, arc->startAngle + arc->arcAngle, tilt);
    EXPECT_NEAR(end.x, 20, 1e-9) << "straight above the centre";
    // The vertical through the centre meets the ellipse twice; this rules out the crossing below
    // the centre.
    EXPECT_GT(end.y, 20);
    // The click is at 90 degrees, or 60 once the tilt of 30 is taken off. Since the ellipse is
    // squeezed by 0.5, the parameter t obeys tan 60 = 0.5 * tan t, so t is about 73.9 degrees, not
    // 60.
    EXPECT_NEAR(arc->arcAngle, std::atan2(std::sin(kPi / 3), 0.5 * std::cos(kPi / 3)), 1e-9);
}

TEST_F(EditToolsTest, AnArcTrimStepWaitsForAClickNearAnEndAndANewEndOffTheKeptOnesRay)
{
    TEnko* arc = AddArc(10, 10, 5, 0, kPi);
    Enter(tmArcTrimPick);
    Click(10, 15);
    ASSERT_EQ(ToolMode, tmArcTrimStart);
    // The centre, and a point between the ends: nothing.
    for (const XY p : {XY{10, 10}, XY{10, 15}, XY{12, 10}}) {
        Click(p.x, p.y);
        EXPECT_EQ(ToolMode, tmArcTrimStart);
    }
    Click(15, 10);
    ASSERT_EQ(ToolMode, tmArcTrimEnd);
    MoveTo(14.5, 11);
    // At the kept end, and on its ray from the centre, inside and beyond:
    // no arc would be left.
    for (const XY p : {XY{15, 10}, XY{12, 10}, XY{25, 10}}) {
        Click(p.x, p.y);
        EXPECT_EQ(ToolMode, tmArcTrimEnd);
        EXPECT_NEAR(arc->startAngle, 0, 1e-12);
        EXPECT_NEAR(arc->arcAngle, kPi, 1e-12);
    }
    EXPECT_EQ(form->UndoCount(), 0);
    // The refused clicks did not upset the tool: the next usable end finishes the trim, from 0 to
    // pi / 2.
    Click(10, 15);
    EXPECT_NEAR(arc->arcAngle, kPi / 2, 1e-9);
}

// A line or arc picked and then gone from the document (deleted by the
// selection's Delete, or the document brought back by Undo) is not used:
// the tool starts again at its first step.
TEST_F(EditToolsTest, ATrimOrCutWhosePickedFigureWentStartsAgain)
{
    const struct {
        const char* what;
        int pick;
        std::vector<XY> clicks;
        int firstStep;
    } cases[] = {
        {"the line before the first cut", tmLineDeletePick, {{5, 0}}, tmLineDeletePick},
        {"the line before the second cut", tmLineDeletePick, {{5, 0}, {3, 0}}, tmLineDeletePick},
        {"the arc before its kept end", tmArcTrimPick, {{10, 15}}, tmArcTrimPick},
        {"the arc before its new end", tmArcTrimPick, {{10, 15}, {15, 10}}, tmArcTrimPick},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        TSen* line = AddLine(0, 0, 10, 0);
        TEnko* arc = AddArc(10, 10, 5, 0, kPi);
        Enter(c.pick);
        for (const XY& p : c.clicks)
            Click(p.x, p.y);
        TPageData& doc = *form->PageData;
        // The selection is emptied first, so that the delete takes the picked figure and no other.
        doc.DeselectAll();
        doc.Selection.push_back(c.pick == tmLineDeletePick ? static_cast<TZukei*>(line) : arc);
        DeleteSelected();
        // With the line still there, (7, 0) would serve as a cut point. With the picked figure
        // gone, the click must not change the figure that is left.
        Click(7, 0);
        EXPECT_EQ(ToolMode, c.firstStep) << c.what;
        EXPECT_EQ(Layer().GetCount(), 1) << c.what;
        EXPECT_EQ(form->UndoCount(), 0) << c.what;
    }
}

// Drawings from files: lines without length or with ends that are no
// numbers, arcs without radius or with angles that are no numbers.
TEST_F(EditToolsTest, FiguresThatCannotBeCutOrTrimmedAreLeftAlone)
{
    // Comparisons with NaN are false, and infinity passes a plain check for a positive value, so
    // both are tried.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    {
        TSen* point = AddLine(5, 0, 5, 0);
        Enter(tmLineDeletePick);
        Click(5, 0);
        EXPECT_EQ(ToolMode, tmLineDeletePick) << "no length";
        Click(4, 0);
        Click(6, 0);
        ExpectSegment(point, 5, 0, 5, 0, "no length");
    }
    for (const double bad : {nan, inf}) {
        MakeWindow(1);
        TSen* line = AddLine(0, 0, 10, 0);
        // The end is spoilt only after AddLine has worked out the bounds from good numbers, as the
        // line could not be set up the usual way with it.
        line->ends[1].y = bad;
        Enter(tmLineDeletePick);
        Click(5, 0);
        Click(3, 0);
        Click(7, 0);
        EXPECT_EQ(Layer().GetCount(), 1);
        // The step at which the tool gives up is left open; what counts is that no piece appears
        // and no snapshot is taken.
        EXPECT_EQ(form->UndoCount(), 0);
    }
    const struct {
        const char* what;
        double r, start, sweep;
    } arcs[] = {
        {"no radius", 0, 0, kPi},
        {"a start that is no number", 5, nan, kPi},
        {"a sweep that is no number", 5, 0, nan},
        {"an infinite sweep", 5, 0, inf},
    };
    for (const auto& c : arcs) {
        MakeWindow(1);
        TEnko* arc = AddArc(10, 10, 5, 0, kPi);
        // The fields are written directly, past the setters and after the bounds were worked out,
        // to get values into the arc as a drawing file might bring them.
        arc->radius = c.r;
        arc->startAngle = c.start;
        arc->arcAngle = c.sweep;
        Enter(tmArcTrimPick);
        // The clicks go to the top, the right end, the centre, the left end and the bottom, so
        // that whichever step the tool is on gets several chances to act.
        for (const XY p : {XY{10, 15}, XY{15, 10}, XY{10, 10}, XY{5, 10}, XY{10, 5}})
            Click(p.x, p.y);
        EXPECT_EQ(form->UndoCount(), 0) << c.what;
        EXPECT_EQ(arc->radius, c.r) << c.what;
        // NaN is not equal to itself, so an unchanged NaN has to be recognised with isnan.
        EXPECT_TRUE(std::isnan(c.start) ? std::isnan(arc->startAngle) : arc->startAngle == c.start) << c.what;
    }
}

// ----------------------------------------------------- delete within area

class DeleteInAreaTest : public EditToolsTest {
protected:
    // The tool pushed over the selection mode, its two corners clicked.
    void DeleteIn(XY first, XY second)
    {
        // The mode is pushed, not entered, so that the tool below it can come back after the
        // second corner. The prompt is taken from the tool's own row in the table.
        form->PushToolMode(tmDeleteInAreaStart, Sjis(ToolRow(tmDeleteInAreaStart).launchers.at(0).prompt));
        Click(first.x, first.y);
        EXPECT_EQ(ToolMode, tmDeleteInAreaEnd);
        Click(second.x, second.y);
    }
};

TEST_F(DeleteInAreaTest, TheLinesWithAnEndInTheAreaLoseTheirPartsInsideIt)
{
    // The area reaches from 5 to 15 in most cases. A line from 0 to 10 has an end in it and keeps
    // 0 to 5; one from 0 to 20 only passes through and stays whole, without an undo step. A line
    // from 6 to 9 leaves nothing behind, yet still counts as a step.
    const struct {
        const char* what;
        TALine line;
        XY first, second;
        std::vector<TALine> left;  // the layer's lines afterwards
        bool undoStep;
    } cases[] = {
        {"an end inside", MakeTALine(0, 0, 10, 0), {5, -1}, {15, 1}, {MakeTALine(0, 0, 5, 0)}, true},
        {"the corners upper right first", MakeTALine(0, 0, 10, 0), {15, 1}, {5, -1}, {MakeTALine(0, 0, 5, 0)}, true},
        {"the corners upper left first", MakeTALine(0, 0, 10, 0), {5, 1}, {15, -1}, {MakeTALine(0, 0, 5, 0)}, true},
        {"no end inside", MakeTALine(0, 0, 20, 0), {5, -1}, {15, 1}, {MakeTALine(0, 0, 20, 0)}, false},
        {"wholly inside", MakeTALine(6, 0, 9, 0), {5, -1}, {15, 1}, {}, true},
        {"an area in no one's way", MakeTALine(0, 0, 10, 0), {20, 20}, {25, 25}, {MakeTALine(0, 0, 10, 0)}, false},
    };
    for (const auto& c : cases) {
        MakeWindow(1);
        AddLine(c.line.x1, c.line.y1, c.line.x2, c.line.y2);
        DeleteIn(c.first, c.second);
        ASSERT_EQ(Layer().GetCount(), int(c.left.size())) << c.what;
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            const TALine& l = c.left[i];
            ExpectSegment(FigureAt<TSen>(int(i)), l.x1, l.y1, l.x2, l.y2, c.what);
        }
        EXPECT_EQ(form->UndoCount(), c.undoStep ? 1 : 0) << c.what;
        // The tool ends after a single area and gives way to the selection mode it was pushed
        // over, even when nothing was cut.
        EXPECT_EQ(ToolMode, tmSelectShapes) << c.what;
    }
}

// Each piece is its own line's: its colour, line type, width and Jw_cad
// marks, in its layer or group; Undo brings every line back as it was.
TEST_F(DeleteInAreaTest, EachPieceKeepsItsLinesAttributesAndPlace)
{
    TGLayar* other = AddLayer(1, "1");
    form->PageData->Page->writeLayer = 0;
    TSen* red = AddLine(0, 0, 10, 0, 2);
    red->jwwFlags = 7;
    TSen* blue = MakeLine(0, 2, 10, 2, 4);
    other->AddChild(blue);
    auto* group = new TGroup();
    // This line runs from right to left, with its end at x = 8 inside the area. Its piece has to
    // keep that direction, from 20 to 15.
    group->AddChild(MakeLine(20, 0, 8, 0, 6));
    // The group's bounds depend on its line, so they are worked out after the line is added.
    group->UpdateBounds(nullptr);
    Layer().AddChild(group);
    form->RedrawView(true);

    DeleteIn({5, -1}, {15, 3});
    // Red began at index 0 with the group after it. Now the group comes first, as the cut line was
    // taken out and its piece added at the end of the layer.
    ASSERT_EQ(Layer().GetCount(), 2);
    EXPECT_EQ(FigureAt<TGroup>(0), group);
    const TSen* redPiece = FigureAt<TSen>(1);
    ExpectSegment(redPiece, 0, 0, 5, 0, "red");
    ExpectAttributes(redPiece, 2, 4, 0.5, "red");
    EXPECT_EQ(redPiece->jwwFlags, 7);
    ASSERT_EQ(other->GetCount(), 1);
    const TSen* bluePiece = dynamic_cast<const TSen*>(other->children[0]);
    ExpectSegment(bluePiece, 0, 2, 5, 2, "blue");
    ExpectAttributes(bluePiece, 4, 4, 0.5, "blue");
    // The piece goes back into the group its line came from, not into the layer around it.
    ASSERT_EQ(group->GetCount(), 1);
    const TSen* groupPiece = dynamic_cast<const TSen*>(group->children[0]);
    ExpectSegment(groupPiece, 20, 0, 15, 0, "in the group");
    ExpectAttributes(groupPiece, 6, 4, 0.5, "in the group");
    const TList& selection = form->PageData->Selection;
    // The selection holds the pieces from both layers and from inside the group together.
    EXPECT_EQ(selection.size(), 3u);
    for (const TZukei* piece : {static_cast<const TZukei*>(redPiece), static_cast<const TZukei*>(bluePiece),
                                static_cast<const TZukei*>(groupPiece)})
        EXPECT_TRUE(piece->selected);
    EXPECT_EQ(form->UndoCount(), 1);

    form->Undo();
    // Layers and figures are read from the document again after Undo; the pointers from before are
    // not used. The old order is back as well, red first and the group second.
    TGLayar* layer0 = form->PageData->Layers[0];
    TGLayar* layer1 = form->PageData->Layers[1];
    ASSERT_EQ(layer0->GetCount(), 2);
    ExpectSegment(dynamic_cast<TSen*>(layer0->children[0]), 0, 0, 10, 0, "red back");
    ExpectAttributes(layer0->children[0], 2, 4, 0.5, "red back");
    EXPECT_EQ(layer0->children[0]->jwwFlags, 7);
    ASSERT_EQ(layer1->GetCount(), 1);
    ExpectSegment(dynamic_cast<TSen*>(layer1->children[0]), 0, 2, 10, 2, "blue back");
    ExpectAttributes(layer1->children[0], 4, 4, 0.5, "blue back");
    auto* groupBack = dynamic_cast<TGroup*>(layer0->children[1]);
    ASSERT_NE(groupBack, nullptr);
    ASSERT_EQ(groupBack->GetCount(), 1);
    ExpectSegment(dynamic_cast<TSen*>(groupBack->children[0]), 20, 0, 8, 0, "group back");
}

TEST_F(DeleteInAreaTest, TheInterruptedToolTakesOverAgainWithItsInput)
{
    // This line is there to be cut by the area while another tool is halfway through its own line.
    AddLine(0, 0, 10, 0);
    Enter(tmLineStart);
    Click(0, 10);
    ASSERT_EQ(ToolMode, tmLineEnd);
    // The prompt is kept so that the test can check that the interrupted step shows the same words
    // again.
    const AnsiString linePrompt = Prompt();
    DeleteIn({5, -1}, {15, 1});
    EXPECT_EQ(ToolMode, tmLineEnd);
    EXPECT_EQ(Prompt(), linePrompt);
    EXPECT_EQ(host.interruptUnchecks, 1);
    // This is only the second point: the start (0, 10) was clicked before the interruption and has
    // to survive it.
    Click(10, 10);
    ASSERT_EQ(Layer().GetCount(), 2);
    // Index 0 holds the piece left of the cut line, so the newly drawn line comes second.
    ExpectSegment(FigureAt<TSen>(1), 0, 10, 10, 10, "the line the tool began");
}

}  // namespace
