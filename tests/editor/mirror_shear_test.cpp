// The mirror copy and mirror move about a picked line, and the shear of the
// selected lines by the handles of their frame, each pushed over the
// running tool as its launcher pushes it.

#include "drawtools_fixture.h"

#include "editor/tools_transform.h"
#include "figures/moji.h"

#include <QTest>

#include <vector>

using namespace childtest;

namespace {

// A segment from (x1, y1) to (x2, y2).
struct Seg {
    double x1, y1, x2, y2;
};

class TransformToolsTest : public DrawToolsTest {
protected:
    // Pushes the mode over the running tool, so that the tool beneath comes back when the pushed
    // one ends. at(0) throws if the mode has no launcher.
    void Interrupt(int mode) { form->PushToolMode(mode, Sjis(ToolRow(mode).launchers.at(0).prompt)); }
    // Does not redraw; tests call RedrawView once their figures are in place, before they click.
    TSen* AddLine(double x1, double y1, double x2, double y2, int layer = 0)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        form->PageData->Layers[std::size_t(layer)]->AddChild(line);
        return line;
    }
    // A selection has three parts that have to agree: the figure's own flag, the flags of its
    // vertices, and the document's list.
    void Select(TZukei* figure)
    {
        figure->SetSelected(true);
        figure->SelectAllVertices(true);
        form->PageData->Selection.push_back(figure);
    }
    // Takes drawing coordinates and turns them into paint box pixels, as a click with keys held.
    void ClickWith(double x, double y, Qt::KeyboardModifiers keys, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->PaintBox(), button, keys, ToPixel(*form, x, y));
    }
    static void ExpectLine(const TZukei* figure, Seg want, const char* what)
    {
        const auto* line = dynamic_cast<const TSen*>(figure);
        // Ends only this helper when the figure is missing or no line; it also keeps the reads
        // below from a null pointer.
        ASSERT_NE(line, nullptr) << what;
        EXPECT_NEAR(line->ends[0].x, want.x1, 1e-9) << what;
        EXPECT_NEAR(line->ends[0].y, want.y1, 1e-9) << what;
        EXPECT_NEAR(line->ends[1].x, want.x2, 1e-9) << what;
        EXPECT_NEAR(line->ends[1].y, want.y2, 1e-9) << what;
    }
};

// ------------------------------------------------------------------ mirror

TEST_F(TransformToolsTest, AMirrorCopyOrMoveReflectsTheSelectionAboutThePickedLineWhicheverWayItWasDrawn)
{
    // Each mirror line appears in both directions, and the result must not depend on it. About y =
    // 5 a y becomes 10 - y, so 0 goes to 10; about the 45 degree line x and y change places, so
    // (3, 1) goes to (1, 3).
    const struct {
        const char* what;
        int mode;
        Seg mirror;      // the line picked
        XY pick;            // where it is clicked
        Seg selected;
        Seg want;
    } cases[] = {
        {"copy", tmMirrorCopy, {0, 5, 10, 5}, {8, 5}, {0, 0, 10, 0}, {0, 10, 10, 10}},
        {"copy, line drawn backwards", tmMirrorCopy, {10, 5, 0, 5}, {8, 5}, {0, 0, 10, 0}, {0, 10, 10, 10}},
        {"move", tmMirrorMove, {0, 5, 10, 5}, {8, 5}, {0, 0, 10, 0}, {0, 10, 10, 10}},
        {"move, line drawn backwards", tmMirrorMove, {10, 5, 0, 5}, {8, 5}, {0, 0, 10, 0}, {0, 10, 10, 10}},
        {"copy across 45 degrees", tmMirrorCopy, {-10, -10, 20, 20}, {15, 15}, {3, 1, 3, 2}, {1, 3, 2, 3}},
        {"move across 45 degrees", tmMirrorMove, {20, 20, -10, -10}, {15, 15}, {3, 1, 3, 2}, {1, 3, 2, 3}},
    };
    for (const auto& c : cases) {
        // The rows share one window. The selection is cleared before the figures are deleted, so
        // that its list never points at deleted ones.
        form->PageData->DeselectAll();
        Layer().DeleteAllChildren();
        form->ClearUndoList();
        // The mirror line is child 0 and the original child 1; a copy is added as child 2.
        AddLine(c.mirror.x1, c.mirror.y1, c.mirror.x2, c.mirror.y2);
        TSen* original = AddLine(c.selected.x1, c.selected.y1, c.selected.x2, c.selected.y2);
        Select(original);
        form->RedrawView(true);
        Enter(tmLineStart);
        Interrupt(c.mode);
        Click(c.pick.x, c.pick.y);
        // One click finishes the job and returns to the tool that was interrupted.
        EXPECT_EQ(ToolMode, tmLineStart) << c.what;
        EXPECT_EQ(form->UndoCount(), 1) << c.what;
        ASSERT_EQ(form->PageData->Selection.size(), 1u) << c.what;
        TZukei* result = form->PageData->Selection[0];
        EXPECT_TRUE(result->selected) << c.what;
        ExpectLine(result, c.want, c.what);
        // A copy leaves the original in place but unselected and selects the new figure; a move
        // changes the original itself, which stays selected.
        if (c.mode == tmMirrorCopy) {
            ASSERT_EQ(Layer().GetCount(), 3) << c.what;
            EXPECT_EQ(Layer().GetChild(2), result) << c.what;
            EXPECT_FALSE(original->selected) << c.what;
            ExpectLine(original, c.selected, c.what);
        } else {
            EXPECT_EQ(Layer().GetCount(), 2) << c.what;
            EXPECT_EQ(result, original) << c.what;
        }
        form->Undo();
        EXPECT_EQ(Layer().GetCount(), 2) << c.what;
        ExpectLine(Layer().GetChild(1), c.selected, c.what);
    }
}

TEST_F(TransformToolsTest, WithShiftEachLineMirrorsTheLastCopiesInTurn)
{
    AddLine(0, 5, 10, 5);
    AddLine(20, -10, 20, 10);
    Select(AddLine(0, 0, 10, 0));
    form->RedrawView(true);
    Enter(tmSelectShapes);
    Interrupt(tmMirrorCopy);
    // With Shift held the tool stays after the click instead of giving way to the one beneath.
    ClickWith(8, 5, Qt::ShiftModifier);
    EXPECT_EQ(ToolMode, tmMirrorCopy);
    EXPECT_EQ(Hint(), Sjis(u8"反転しました"));
    // Clear of the first copy, which lies at y = 10, so only the second mirror line can be picked.
    ClickWith(20, -8, Qt::ShiftModifier);
    EXPECT_EQ(ToolMode, tmMirrorCopy);
    // Two mirror lines, the original and two copies.
    ASSERT_EQ(Layer().GetCount(), 5);
    ExpectLine(Layer().GetChild(3), {0, 10, 10, 10}, "first copy");
    // The second click mirrors the first copy and not the original: about x = 20 an x becomes 40 -
    // x, so 0 and 10 go to 40 and 30.
    ExpectLine(Layer().GetChild(4), {40, 10, 30, 10}, "the first copy mirrored");
    EXPECT_EQ(form->PageData->Selection, TList{Layer().GetChild(4)});
    EXPECT_EQ(form->UndoCount(), 2);
}

TEST_F(TransformToolsTest, ACopiedTextTakesItsOwnMirrorAndAMovedOneGoesBackAcross)
{
    AddLine(-10, 5, 30, 5);
    auto* text = new TMoji();
    text->text = "AB";
    text->startPoint = XY{2, 1};
    text->angle = 20;
    text->UpdateBounds(nullptr);
    Layer().AddChild(text);
    // What the text's own mirror makes of it.
    std::unique_ptr<TZukei> own(text->Clone());
    // The clone's vertices are selected as Select does for the text itself, so that both are
    // mirrored under the same conditions.
    own->SelectAllVertices(true);
    const TALine axis = MakeTALine(-10, 5, 30, 5);
    own->Mirror(&axis, nullptr);
    const auto& mirrored = static_cast<const TMoji&>(*own);

    Select(text);
    form->RedrawView(true);
    Enter(tmSelectShapes);
    Interrupt(tmMirrorCopy);
    Click(25, 5);
    ASSERT_EQ(Layer().GetCount(), 3);
    const auto* copy = dynamic_cast<const TMoji*>(Layer().GetChild(2));
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->startPoint.x, mirrored.startPoint.x, 1e-9);
    EXPECT_NEAR(copy->startPoint.y, mirrored.startPoint.y, 1e-9);
    EXPECT_NEAR(copy->angle, mirrored.angle, 1e-9);

    // Moved back across the same line, the copy lies on the text again.
    Interrupt(tmMirrorMove);
    // The copy is what is selected now. A move changes the figure in place, so the pointer stays
    // good, and mirroring twice about one line must give the starting values.
    Click(25, 5);
    EXPECT_NEAR(copy->startPoint.x, 2, 1e-9);
    EXPECT_NEAR(copy->startPoint.y, 1, 1e-9);
    EXPECT_NEAR(copy->angle, 20, 1e-9);
}

TEST_F(TransformToolsTest, AMirroredArcKeepsItsArrowAtTheSamePointOfTheCurve)
{
    // The line lies left of the arc and does not touch it; the mirror axis is its extension, y =
    // 0, through the arc's centre.
    AddLine(-20, 0, -12, 0);
    // A quarter arc from (10, 0) to (0, 10), an arrow at its start.
    auto* arc = static_cast<TEnko*>(form->PageData->AddArc(0, 0, 10, 0, M_PI / 2, 1.0, 0.0, 1, 0, 1));
    arc->startPoint.markKind = 2;
    Select(arc);
    form->RedrawView(true);
    for (const int mode : {tmMirrorCopy, tmMirrorMove}) {
        Enter(tmSelectShapes);
        Interrupt(mode);
        Click(-15, 0);
        const auto* result = dynamic_cast<const TEnko*>(form->PageData->Selection.at(0));
        ASSERT_NE(result, nullptr);
        // Mirrored across y = 0 it runs from (0, -10) to (10, 0): the arrow
        // stands at (10, 0), now its end.
        const double from = result->startAngle, to = result->startAngle + result->arcAngle;
        // Works out both ends from the angles, for centre (0, 0) and radius 10, so the check does
        // not depend on which end the mirrored arc starts from.
        const XY start{10 * std::cos(from), 10 * std::sin(from)}, end{10 * std::cos(to), 10 * std::sin(to)};
        const XY& marked = result->startPoint.markKind == 2 ? start : end;
        // The mark is neither lost nor doubled: with 2 at one end the other must hold 0.
        EXPECT_EQ(result->startPoint.markKind + result->endPoint.markKind, 2) << mode;
        EXPECT_NEAR(marked.x, 10, 1e-9) << mode;
        EXPECT_NEAR(marked.y, 0, 1e-9) << mode;
        form->Undo();
        // The arc is fetched again as child 1 after the Undo, and selected anew for the next mode.
        arc = dynamic_cast<TEnko*>(Layer().GetChild(1));
        Select(arc);
    }
}

TEST_F(TransformToolsTest, WithoutASelectionTheLineIsPickedAndNothingChanges)
{
    AddLine(0, 5, 10, 5);
    // The line is needed here, as a click on empty paper would leave the tool waiting.
    form->RedrawView(true);
    Enter(tmLineStart);
    Interrupt(tmMirrorCopy);
    Click(5, 5);
    EXPECT_EQ(ToolMode, tmLineStart);
    EXPECT_EQ(form->UndoCount(), 0);
    EXPECT_EQ(Layer().GetCount(), 1);
}

// No line, or a line without length (a drawing may hold one), is no mirror
// line: the tool asks again.
TEST_F(TransformToolsTest, AClickBesideEveryLineOrOnALineWithoutLengthKeepsTheToolWaiting)
{
    // Both ends at the same point, so it gives no direction to mirror about.
    AddLine(5, 5, 5, 5);
    TSen* selected = AddLine(0, 0, 10, 0);
    Select(selected);
    form->RedrawView(true);
    // The first point lies on the line without length and 5 away from the selected line; the
    // second is far from both.
    for (const XY at : {XY{5, 5}, XY{30, 30}}) {
        for (const int mode : {tmMirrorCopy, tmMirrorMove}) {
            Enter(tmLineStart);
            Interrupt(mode);
            Click(at.x, at.y);
            // The tool stays on top with its prompt and takes no undo step, so the next click can
            // still pick a proper line.
            EXPECT_EQ(ToolMode, mode);
            EXPECT_EQ(Prompt(), Sjis(ToolRow(mode).prompt));
            EXPECT_EQ(form->UndoCount(), 0);
            EXPECT_EQ(Layer().GetCount(), 2);
            ExpectLine(selected, {0, 0, 10, 0}, "selected");
        }
    }
}

// ------------------------------------------------------------------- shear

class ShearTest : public TransformToolsTest {
protected:
    // Two pixels a millimetre, (-60, -20) at the lower left: the frames
    // below stand whole in the window.
    void SetUp() override
    {
        TransformToolsTest::SetUp();
        // Holds the results too and not only the frames at the start: the sheared lines reach from
        // x = -50 to (100, 100).
        form->Canvas2d->SetWindow(-60, -20, 140, 130);
        form->RedrawView(true);
    }
    // The lines selected and the shear frame taken around them, the tool
    // pushed over the select mode.
    void BeginShear(const std::vector<TZukei*>& selected)
    {
        for (TZukei* f : selected)
            Select(f);
        form->RedrawView(true);
        Enter(tmSelectShapes);
        // The frame is taken around the selection, so it comes after Select and before the tool
        // that works with it is pushed.
        ASSERT_TRUE(TakeShearFrame(*form));
        Interrupt(tmShearBase);
    }
};

TEST_F(ShearTest, TheOppositeEdgeMovesByTheOffsetOfTheTwoHandles)
{
    // The frame is 0 to 100 by 0 to 50. From (100, 50) to (50, 50) the offset is (-50, 0): points
    // at y = 50 move 50 to the left and those at y = 0 stay. From (100, 0) to (100, 50) it is (0,
    // 50): points at x = 100 rise by 50 and those at x = 0 stay.
    const struct {
        const char* what;
        XY base, placement;
        Seg want1, want2;
    } cases[] = {
        {"8 then 7", {100, 50}, {50, 50}, {0, 0, 50, 50}, {-50, 50, 50, 50}},
        {"2 then 8", {100, 0}, {100, 50}, {0, 0, 100, 100}, {0, 50, 100, 100}},
    };
    for (const auto& c : cases) {
        form->PageData->DeselectAll();
        Layer().DeleteAllChildren();
        form->ClearUndoList();
        BeginShear({AddLine(0, 0, 100, 50), AddLine(0, 50, 100, 50)});
        // Half a unit beside the handle; the base point must still be the handle's exact position.
        Click(c.base.x + 0.5, c.base.y - 0.5);
        EXPECT_EQ(ToolMode, tmShearTo) << c.what;
        EXPECT_DOUBLE_EQ(host.options.baseX, c.base.x) << c.what;
        EXPECT_DOUBLE_EQ(host.options.baseY, c.base.y) << c.what;
        Click(c.placement.x, c.placement.y);
        EXPECT_EQ(ToolMode, tmSelectShapes) << c.what;
        ExpectLine(Layer().GetChild(0), c.want1, c.what);
        ExpectLine(Layer().GetChild(1), c.want2, c.what);
        EXPECT_EQ(form->UndoCount(), 1) << c.what;
        form->Undo();
        ExpectLine(Layer().GetChild(0), {0, 0, 100, 50}, c.what);
    }
}

TEST_F(ShearTest, AClickBetweenHandlesDoesNothing)
{
    BeginShear({AddLine(0, 0, 100, 50)});
    // Inside the frame but near no handle, so the tool keeps waiting for its base.
    Click(30, 20);
    EXPECT_EQ(ToolMode, tmShearBase);
    Click(100, 50);
    // On the upper edge, but between the handles at 100 and 50. The second step ignores it and
    // keeps the base point, as the last click shows.
    Click(80, 50);
    EXPECT_EQ(ToolMode, tmShearTo);
    EXPECT_EQ(form->UndoCount(), 0);
    ExpectLine(Layer().GetChild(0), {0, 0, 100, 50}, "between");
    Click(50, 50);
    ExpectLine(Layer().GetChild(0), {0, 0, 50, 50}, "then on one");
}

TEST_F(ShearTest, WithShiftTheToolStaysAndEachClickShearsAgainBySameOffset)
{
    BeginShear({AddLine(0, 0, 100, 50)});
    Click(100, 50);
    // Shift leads to tmShearAgain, with the offset (-50, 0) remembered.
    ClickWith(50, 50, Qt::ShiftModifier);
    EXPECT_EQ(ToolMode, tmShearAgain);
    EXPECT_EQ(Hint(), Sjis(u8"50.000000,50.000000 に配置しました。"));
    ExpectLine(Layer().GetChild(0), {0, 0, 50, 50}, "once");
    // A click without Shift repeats the offset once more, taking the upper end from 50 to 0, and
    // then ends the tool. Each shear is its own undo step.
    Click(50, 50);
    ExpectLine(Layer().GetChild(0), {0, 0, 0, 50}, "twice");
    EXPECT_EQ(ToolMode, tmSelectShapes);
    EXPECT_EQ(form->UndoCount(), 2);
}

TEST_F(ShearTest, CirclesTextsAndLinesOfHiddenOrLockedLayersStay)
{
    for (int i = 1; i <= 2; ++i)
        form->PageData->CreateLayer(i, "x", true, true, true, true, true, 1.0);
    // AddLine reaches the new layers through the table, so it is rebuilt first.
    form->PageData->RebuildLayerTable();
    TSen* moved = AddLine(0, 0, 100, 50);
    // The hidden and the locked line both have ends on the edge that moves, so they would change
    // if the tool took them.
    TSen* hidden = AddLine(0, 50, 100, 50, 1);
    TSen* locked = AddLine(100, 0, 100, 50, 2);
    auto* circle = static_cast<TEnko*>(form->PageData->AddArc(50, 25, 10, 0, 2 * M_PI, 1.0, 0.0, 1, 0, 1));
    BeginShear({moved, hidden, locked, circle});
    // Cleared only after the selection and frame were made, so all four figures are selected and
    // the tool itself has to pass over those it may not move.
    form->PageData->Layers[1]->show = 0;
    form->PageData->Layers[2]->edit = 0;
    Click(100, 50);
    Click(50, 50);
    ExpectLine(moved, {0, 0, 50, 50}, "shown and editable");
    ExpectLine(hidden, {0, 50, 100, 50}, "hidden");
    ExpectLine(locked, {100, 0, 100, 50}, "locked");
    EXPECT_DOUBLE_EQ(circle->centre[0].x, 50);
    EXPECT_EQ(form->UndoCount(), 1);
}

// A frame of no height: the base point typed meanwhile gives the offset a
// height, and only the ends' y move.
TEST_F(ShearTest, AFrameWithoutHeightShearsWithoutDividingByZero)
{
    BeginShear({AddLine(0, 10, 100, 10)});
    Click(0, 10);
    host.options.baseY = 0;
    // From the base (0, 0) the offset is (100, 10). The end at x = 100 rises by 10 and the one at
    // x = 0 stays; the 100 in x is not applied, as there is no height to spread it over.
    Click(100, 10);
    ExpectLine(Layer().GetChild(0), {0, 10, 100, 20}, "flat");
}

}  // namespace
