// The document window driven by the mouse: drags of the selection, the
// range and zoom gestures, picking, double clicks and snapping.

#include "childform_fixture.h"

#include "editor/tools_face.h"
#include "editor/tools_line.h"
#include "editor/tools_select.h"
#include "editor/tools_transform.h"

#include "editor/overlaymarks.h"
#include "editor/toolmode.h"
#include "figures/dpath.h"
#include "figures/polygon.h"
#include "platform/clock.h"

#include <QTest>

#include <cmath>

using namespace childtest;

namespace {

// Converts a paint-box pixel to world millimetres. ScreenToWorld works in place on its two
// arguments, so the pixel goes into the results first and is then overwritten.
void ToWorld(const TChildForm& form, QPoint p, double& x, double& y)
{
    x = p.x();
    y = p.y();
    form.Canvas2d->ScreenToWorld(x, y);
}

// A left or right drag from `from` by (dx, dy) pixels, moving in steps.
void Drag(TChildForm& form, Qt::MouseButton button, QPoint from, QPoint by,
          Qt::KeyboardModifiers release = {})
{
    // The button goes down with no modifiers, and `release` reaches the window with the button-up
    // alone. A test that passes Shift here therefore checks what the release sees, not the press.
    QWidget* box = form.PaintBox();
    QTest::mousePress(box, button, {}, from);
    // Multiplying before dividing keeps the rounding to whole pixels from adding up. For a drag of
    // 11 the steps are 3, 6, 8 and 11, so the last move lands exactly where the release happens.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(box, from + by * step / 4);
    QTest::mouseRelease(box, button, release, from + by);
}

// A line of 30 mm from the placement point.
TZukei* NewPlacementLine()
{
    // The end is set before UpdateBounds so that the box is computed from the 30 mm length.
    // Callers put the returned bare pointer straight into the form's PlacementList.
    auto* l = new TSen();
    l->SetX2(30);
    l->UpdateBounds(nullptr);
    return l;
}

// Base of the mouse tests. Time stands still unless a test advances the clock, so two separate
// clicks on a figure need an Advance between them or they count as a double click. The fixture's
// line runs from (100, 100) to (150, 100).
class MouseTest : public FormWithLineTest {
protected:
    // Declared before installedClock, which refers to it: members are built in this order and
    // destroyed in reverse, so the clock outlives its installation.
    ManualClock clock;
    ScopedClock installedClock{clock};

    QPoint LineMiddle() const { return ToPixel(*form, 125, 100); }
    // The absolute value is taken because world y grows upwards while pixel y grows downwards. The
    // tests use this one scale for x distances as well.
    double PixelsPerMm() const { return std::fabs(form->Canvas2d->ScaleY); }
};

}  // namespace

// ------------------------------------------------------------ dragging

TEST_F(MouseTest, ADragOfTenPixelsMovesNothingAndOneOfElevenMovesTheSelection)
{
    // Undo counts are compared with this starting value, so steps already made by the fixture do
    // not matter.
    const int undos = form->UndoCount();
    // Ten pixels is the last distance that still counts as a click: the line keeps its exact
    // coordinates and no undo snapshot is taken.
    Drag(*form, Qt::LeftButton, LineMiddle(), QPoint(10, 0));
    EXPECT_EQ(line->ends[0].x, 100.0);
    EXPECT_EQ(form->UndoCount(), undos);
    EXPECT_EQ(ToolMode, 2);
    ASSERT_EQ(form->PageData->Selection.size(), 1u);  // the press picked it

    clock.Advance(1000);  // no double click
    Drag(*form, Qt::LeftButton, LineMiddle(), QPoint(11, 0));
    // The whole 11 pixels count once the threshold is passed, not just the one pixel beyond it.
    // Both ends shift by the same amount, so the length stays 50 mm.
    EXPECT_NEAR(line->ends[0].x, 100.0 + 11.0 / PixelsPerMm(), 1e-9);
    EXPECT_NEAR(line->ends[1].x, 150.0 + 11.0 / PixelsPerMm(), 1e-9);
    EXPECT_NEAR(line->ends[0].y, 100.0, 1e-9);
    EXPECT_EQ(form->UndoCount(), undos + 1);
    EXPECT_EQ(ToolMode, 2);

    clock.Advance(1000);
    Drag(*form, Qt::LeftButton, ToPixel(*form, 130, 100), QPoint(0, 20));
    EXPECT_EQ(form->UndoCount(), undos + 2);  // one snapshot per move
}

TEST_F(MouseTest, TheMoveDirectionConstrainsTheDrag)
{
    host.options.moveDirection = 1;  // horizontal only
    // Of the drag (20, 30) only the 20 pixels across take effect; the 30 down are dropped, which
    // leaves y at 100.
    Drag(*form, Qt::LeftButton, LineMiddle(), QPoint(20, 30));
    EXPECT_NEAR(line->ends[0].x, 100.0 + 20.0 / PixelsPerMm(), 1e-9);
    EXPECT_NEAR(line->ends[0].y, 100.0, 1e-9);
    // Dragging in select shapes carries the base point along.
    EXPECT_NEAR(host.options.baseX, 125.0 + 20.0 / PixelsPerMm(), 1e-9);
}

TEST_F(MouseTest, ClicksPickTheFigureAndShiftTogglesIt)
{
    TSen* other = static_cast<TSen*>(form->PageData->AddLine(100, 50, 150, 50, 0, 1));
    // The first click has no modifier and selects the line alone. The later ones carry Shift and
    // add or remove one figure at a time.
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, LineMiddle());
    ASSERT_EQ(form->PageData->Selection.size(), 1u);
    EXPECT_EQ(form->PageData->Selection[0], line);
    EXPECT_EQ(host.options.baseX, 125.0);  // the figure's box centre
    EXPECT_EQ(host.options.baseY, 100.0);

    clock.Advance(1000);
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, Qt::ShiftModifier, ToPixel(*form, 125, 50));
    EXPECT_EQ(form->PageData->Selection.size(), 2u);
    clock.Advance(1000);
    // The line is already selected, so this Shift-click takes it out and `other` moves up to index
    // 0. The Selection list and the figure's own `selected` flag have to change together, hence
    // both are checked.
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, Qt::ShiftModifier, LineMiddle());
    ASSERT_EQ(form->PageData->Selection.size(), 1u);
    EXPECT_EQ(form->PageData->Selection[0], other);
    EXPECT_EQ(line->selected, 0);

    // Shift-click on empty paper empties the selection.
    clock.Advance(1000);
    // Nothing is drawn at (20, 20), so the click has no figure to toggle and clears what was left
    // of the selection.
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, Qt::ShiftModifier, ToPixel(*form, 20, 20));
    EXPECT_TRUE(form->PageData->Selection.empty());
}

// A snapshot taken while a figure was selected carries its mark; the
// document Undo brings back has no selection, so none of its figures may
// still wear the mark, or a click on it would not select it.
TEST_F(MouseTest, AfterUndoAClickSelectsAFigureThatWasSelectedWhenTheSnapshotWasTaken)
{
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, LineMiddle());
    ASSERT_EQ(form->PageData->Selection.size(), 1u);
    // The snapshot is taken while the line is selected, so the stored copy carries the mark that
    // Undo must clear.
    form->PushUndo(Sjis(u8"変更"));
    form->Undo();
    EXPECT_TRUE(form->PageData->Selection.empty());
    // The figure is fetched anew from the current layer, because Undo put another document in
    // place and `line` belonged to the former one.
    TZukei* restored = form->PageData->CurrentLayer()->GetChild(0);
    EXPECT_EQ(restored->selected, 0);

    clock.Advance(1000);
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, LineMiddle());
    ASSERT_EQ(form->PageData->Selection.size(), 1u);
    EXPECT_EQ(form->PageData->Selection[0], restored);
    EXPECT_EQ(restored->selected, 1);
}

TEST_F(MouseTest, PickToleranceIsSixPixels)
{
    // PickShape takes world coordinates, so the six pixels are turned into millimetres. The cases
    // then lie 5.4 and 6.6 pixels off the line, either side of the limit, with no rounding to
    // whole pixels in between.
    const double tol = 6.0 / PixelsPerMm();
    struct Case {
        double offset;
        bool picked;
    } cases[] = {{0.0, true}, {0.9 * tol, true}, {1.1 * tol, false}};
    for (const Case& c : cases) {
        // Each case starts with an empty selection; otherwise a figure picked by the case before
        // would pass for a hit in the one that must miss.
        form->PageData->DeselectAll();
        form->PickShape(125, 100 + c.offset, false, false, false);
        EXPECT_EQ(!form->PageData->Selection.empty(), c.picked) << c.offset;
    }
}

TEST_F(MouseTest, TwoClicksWithinTheDoubleClickTimeOpenThePropertyEditing)
{
    // The clicks fall at ticks 10000 and 10499, 499 apart and within the limit of 500, so the
    // action runs once. The second pair falls at 11499 and 12099, 600 apart, and adds nothing.
    clock.SetDoubleClickTime(500);
    clock.SetTickCount(10000);
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, LineMiddle());
    clock.Advance(499);
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, LineMiddle());
    EXPECT_EQ(std::count(host.executed.begin(), host.executed.end(), TActionId::EditSelectTextAction), 1);

    clock.Advance(1000);
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, LineMiddle());
    clock.Advance(600);
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, LineMiddle());
    // The host's list of executed actions is not cleared between the pairs, so a count that is
    // still 1 means the slow pair started no action.
    EXPECT_EQ(std::count(host.executed.begin(), host.executed.end(), TActionId::EditSelectTextAction), 1);
    EXPECT_EQ(ToolMode, 2);
}

// ----------------------------------------------------------- gestures

TEST_F(MouseTest, TheRangeBoxIsAnXorDottedWhiteFrameThatARedrawRemoves)
{
    // The press sets the base point, whose marker would show beside the
    // box: only the box is looked at here.
    struct NoMarks : TOverlayMarks {
        void DrawSelectionMarks(TChildForm&) override {}
        void DrawBasePointMarker(TChildForm&) override {}
    } noMarks;
    // Installed before the press, since it is the press that sets the base point. `noMarks` is
    // declared first and so outlives this installation.
    ScopedOverlayMarks installed(noMarks);
    // A reference to the live back buffer, not a copy: each comparison below is against what the
    // buffer holds at that moment.
    const DrawingSurface& back = *form->Canvas2d->Bitmap;
    const QPoint from(20, 20);
    QTest::mousePress(form->PaintBox(), Qt::LeftButton, {}, from);
    QTest::mouseMove(form->PaintBox(), QPoint(80, 60));
    const QImage& shown = form->ScreenPicture().Image();
    // The top edge: dots of 3 pixels, each the back buffer's pixel XOR white.
    int changed = 0;
    for (int x = 20; x < 80; ++x) {
        // Both images are read along row 20, the top edge of a box from (20, 20) to (80, 60). The
        // alpha byte is masked off below, as only the colour is inverted: white 0xFFFFFF becomes
        // black 0x000000.
        const QRgb b = back.Image().pixel(x, 20), s = shown.pixel(x, 20);
        if (s != b) {
            EXPECT_EQ(s & 0xFFFFFF, (b ^ 0xFFFFFF) & 0xFFFFFF);
            ++changed;
        }
        // The ends of the row are skipped because the box's left and right sides, at x 20 and 80,
        // pass through row 21 there.
        if (x > 21 && x < 79) {
            EXPECT_EQ(shown.pixel(x, 21), back.Image().pixel(x, 21));  // width 1
        }
    }
    // Of the 60 columns about half should change if dots and gaps are equally long. The margins of
    // 20 and 40 allow for where the pattern starts and still rule out a solid line.
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, 40);  // dotted, not solid
    EXPECT_TRUE(form->GestureBoxShown);
    // The box exists on the front picture alone, so composing that picture again from the back
    // buffer leaves no trace of it, even with the button still down.
    form->RedrawView(false);
    EXPECT_EQ(form->ScreenPicture().Image(), back.Image());
    QTest::mouseRelease(form->PaintBox(), Qt::LeftButton, {}, QPoint(80, 60));
    EXPECT_FALSE(form->GestureBoxShown);
}

TEST_F(MouseTest, TheZoomBoxIsAnXorGreenFrameTwoPixelsWide)
{
    const DrawingSurface& back = *form->Canvas2d->Bitmap;
    // The distance from the press decides whether a box appears: (40, 30) is 50 pixels and shows
    // none, (100, 80) is about 128 and does.
    QTest::mousePress(form->PaintBox(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseMove(form->PaintBox(), QPoint(60, 50));  // 50 pixels: no box yet
    EXPECT_EQ(form->ScreenPicture().Image(), back.Image());
    QTest::mouseMove(form->PaintBox(), QPoint(120, 100));
    const QImage& shown = form->ScreenPicture().Image();
    int rows = 0;
    // Column 60 lies between the box's sides at x 20 and 120, so these nine rows cross just its
    // top edge near y 20.
    for (int y = 16; y < 25; ++y) {
        const QRgb b = back.Image().pixel(60, y);
        if (shown.pixel(60, y) != b) {
            // The XOR flips the top bit of the green channel only: white 0xFFFFFF turns into
            // 0xFF7FFF.
            EXPECT_EQ(shown.pixel(60, y) & 0xFFFFFF, (b ^ 0x008000) & 0xFFFFFF) << y;
            ++rows;
        }
    }
    EXPECT_EQ(rows, 2);  // a pen two pixels wide
    form->RedrawView(false);
    EXPECT_EQ(form->ScreenPicture().Image(), back.Image());
    QTest::mouseRelease(form->PaintBox(), Qt::RightButton, {}, QPoint(120, 100));
}

TEST_F(MouseTest, RightDragsZoomFitAndSwapViews)
{
    // A copy of the view rectangle, because the drags below change the canvas's own Window.
    const TDCanvas2d::RectD before = form->Canvas2d->Window;
    struct Case {
        QPoint by;
        bool changes;
    } small[] = {{QPoint(53, 53), false}, {QPoint(-53, -53), false}};  // 74.9 pixels
    // Below 75 pixels a right drag must leave the view alone, whichever way it points: down and
    // right would zoom, up and left would go back.
    for (const Case& c : small) {
        Drag(*form, Qt::RightButton, QPoint(100, 100), c.by);
        EXPECT_EQ(form->Canvas2d->Window.left, before.left);
    }
    // Down and right over 75 pixels: the box fills the view.
    double x1, y1, x2, y2;
    // The corners are converted before the drag, since the zoom changes what a pixel means in
    // world coordinates.
    ToWorld(*form, QPoint(100, 100), x1, y1);
    ToWorld(*form, QPoint(180, 160), x2, y2);
    Drag(*form, Qt::RightButton, QPoint(100, 100), QPoint(80, 60));
    const TDCanvas2d::RectD zoomed = form->Canvas2d->Window;
    // The zoomed view is centred on the dragged box and narrower than the old one. Its edges are
    // not compared with those of the box.
    EXPECT_NEAR((zoomed.left + zoomed.right) / 2, (x1 + x2) / 2, 1e-6);
    EXPECT_NEAR((zoomed.top + zoomed.bottom) / 2, (y1 + y2) / 2, 1e-6);
    EXPECT_LT(zoomed.right - zoomed.left, before.right - before.left);
    // Zooming stores the view it leaves in PreviousView, which the leftward drag below then
    // exchanges with the current one.
    EXPECT_EQ(form->PreviousView[0], before.left);
    // Leftwards: back to the previous view, and the two swap.
    Drag(*form, Qt::RightButton, QPoint(200, 100), QPoint(-80, 0));
    EXPECT_DOUBLE_EQ(form->Canvas2d->Window.left, before.left);
    EXPECT_DOUBLE_EQ(form->PreviousView[0], zoomed.left);
    // Up and right: the sheet fitted.
    Drag(*form, Qt::RightButton, QPoint(100, 200), QPoint(80, -60));
    // Fitting a second time stores the view left by the drag in PreviousView. That its left edge
    // equals the fitted one shows the drag had already fitted the sheet.
    form->FitViewToSheet();
    const TDCanvas2d::RectD fitted = form->Canvas2d->Window;
    EXPECT_DOUBLE_EQ(form->PreviousView[0], fitted.left);
}

TEST_F(MouseTest, RangeSelectionInADrawingToolFollowsItsDirection)
{
    TSen* far = static_cast<TSen*>(form->PageData->AddLine(10, 10, 20, 10, 0, 1));
    // Opposite corners of a box around the line, spanning x 90 to 160 and y 90 to 110. The line
    // `far` at y 10 lies outside and must stay unselected in each case.
    const QPoint a = ToPixel(*form, 90, 110), b = ToPixel(*form, 160, 90);
    struct Case {
        bool rightward;
        Qt::KeyboardModifiers mods;
        int mode;
        bool selects;
    } cases[] = {
        {true, {}, 2, true},
        {false, {}, 15, true},
        {true, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 135, false},
    };
    for (const Case& c : cases) {
        // The previous case may have left mode 2 or 15 and a selection, so tool, selection and
        // status texts are all reset. status[0] is then the first message of this case.
        form->SetToolMode(135, "");
        form->PageData->DeselectAll();
        host.status.clear();
        const QPoint from = c.rightward ? a : b, to = c.rightward ? b : a;
        // A drag to the right ends in mode 2 and one to the left in mode 15, the resizing mode.
        // With Shift, Ctrl and Alt held at the release, nothing is selected and the tool keeps its
        // mode 135.
        Drag(*form, Qt::LeftButton, from, to - from, c.mods);
        EXPECT_EQ(ToolMode, c.mode);
        EXPECT_EQ(line->selected != 0, c.selects);
        EXPECT_EQ(far->selected, 0);
        if (!c.selects) {
            EXPECT_EQ(host.status[0], Sjis(u8"コマンド選択"));
        }
    }
}

TEST_F(MouseTest, ARangeDragOfFiftyPixelsIsAClick)
{
    form->SetToolMode(135, "");
    int clicks = 0;
    ScopedToolRow lineTool(135);
    TChildForm::SetToolHandler(135, [&](TToolContext&, const TToolPoint&) { ++clicks; });
    // The distance is hypot(30, 40) = 50. The limit itself still belongs to the click, so the tool
    // stays in mode 135 instead of changing to 2 as after a rightward range drag.
    Drag(*form, Qt::LeftButton, QPoint(10, 10), QPoint(30, 40));  // exactly 50
    EXPECT_TRUE(form->PageData->Selection.empty());
    EXPECT_EQ(ToolMode, 135);
}

TEST_F(MouseTest, TwoClickRangeSelectsAndReturnsToTheInterruptedMode)
{
    form->PushToolMode(0, "");
    const QPoint a = ToPixel(*form, 90, 110), b = ToPixel(*form, 160, 90);
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, a);
    EXPECT_EQ(ToolMode, 1);
    // This corner is straight above or below the first one, so the box would have no width. The
    // click is ignored and the window goes on waiting for a second corner.
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, QPoint(a.x(), b.y()));  // shares an x
    EXPECT_EQ(ToolMode, 1);
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, b);
    // The mode that was current before PushToolMode comes back once the range is complete.
    EXPECT_EQ(ToolMode, 2);
    EXPECT_NE(line->selected, 0);
}

// ------------------------------------------------------------- snapping

TEST_F(MouseTest, SnapToleranceIsTenPixelsAndAPointExactlyThereIsNotTaken)
{
    const double tol = 10.0 / PixelsPerMm();
    // A press whose world x less tol lies exactly tol away, and an extra
    // point there.
    QPoint at;
    double px = 0, py = 0, ex = 0;
    for (int sx = 0; sx < 400; ++sx) {  // exact where px lies within [tol / 2, 2 tol]
        at = QPoint(sx, 150);
        ToWorld(*form, at, px, py);
        ex = px - tol;
        // Subtracting tol from px can round, which would put the point a hair inside or outside
        // the limit. Only a pixel whose difference comes back as exactly tol can test the
        // boundary.
        if (std::hypot(px - ex, 0.0) == tol)
            break;
    }
    // The loop may also run out without a match; going on then would test some other distance.
    ASSERT_EQ(std::hypot(px - ex, 0.0), tol);
    // The -1 values show that a failed search leaves the results untouched.
    double x = -1, y = -1;
    EXPECT_FALSE(form->SearchPoint({}, at.x(), at.y(), x, y, ex, py));
    EXPECT_EQ(x, -1);
    // The next representable number towards the press is the smallest possible step inside the
    // limit. It is accepted and returned unchanged, so the comparison with the tolerance is
    // strict.
    const double inside = std::nextafter(ex, px);
    EXPECT_TRUE(form->SearchPoint({}, at.x(), at.y(), x, y, inside, py));
    EXPECT_EQ(x, inside);
}

TEST_F(MouseTest, SnapFindsEndPointsAndTheMiddleWithCtrl)
{
    // The press is about 3.6 pixels from the end point, inside the ten-pixel tolerance. The result
    // is the end point's exact coordinates, not those of the cursor.
    const QPoint near = ToPixel(*form, 100, 100) + QPoint(3, 2);
    double x = 0, y = 0;
    ASSERT_TRUE(form->SearchPoint({}, near.x(), near.y(), x, y));
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(y, 100.0);
    // This press is near the line but 15 mm from its middle. With Ctrl it is the figure under the
    // cursor that counts, and its middle (125, 100) is returned.
    const QPoint onLine = ToPixel(*form, 110, 100) + QPoint(0, 2);
    ASSERT_TRUE(form->SearchPoint(Qt::ControlModifier, onLine.x(), onLine.y(), x, y));
    EXPECT_EQ(x, 125.0);
    EXPECT_EQ(y, 100.0);
    const QPoint empty = ToPixel(*form, 50, 150);
    EXPECT_FALSE(form->SearchPoint(Qt::ControlModifier, empty.x(), empty.y(), x, y));
}

TEST_F(MouseTest, WithTheGridShownTheMinorNodeWins)
{
    form->Canvas2d->ShowGrid = true;
    form->Canvas2d->GridOrigin = {0.0, 0.0};
    form->Canvas2d->GridPitch = {10.0, 10.0};
    // Five minor steps to a 10 mm pitch give the 2 mm spacing.
    form->Canvas2d->GridMajorEvery = 5;  // nodes every 2 mm
    // The line's end point lies right under the press; the node 0.6 mm away
    // still wins.
    form->PageData->AddLine(60.6, 60.6, 90, 90, 0, 1);
    const QPoint at = ToPixel(*form, 60.6, 60.6);
    double px, py;
    ToWorld(*form, at, px, py);
    double x = 0, y = 0;
    ASSERT_TRUE(form->SearchPoint({}, at.x(), at.y(), x, y));
    // The expected node is worked out from the pixel's real world position, which may differ
    // slightly from 60.6. With px near 60.6, px / 2 rounds from 30.3 to 30 and the node is at 60.
    EXPECT_NEAR(x, std::round(px / 2) * 2, 1e-9);
    EXPECT_NEAR(y, std::round(py / 2) * 2, 1e-9);
}

TEST_F(MouseTest, GridLinesFromAFarOriginCrossFiguresNearThePress)
{
    // Minor spacing 20 mm; the press lies 2 mm right of a vertical grid line
    // and 10 mm from every node; a long horizontal line passes through it.
    const QPoint at(200, 150);
    double px, py;
    ToWorld(*form, at, px, py);
    form->Canvas2d->ShowGrid = true;
    form->Canvas2d->GridPitch = {100.0, 100.0};
    form->Canvas2d->GridMajorEvery = 5;
    // The origin is 5e7 minor steps of 20 mm, or 1e9 mm, away in each direction. A search that
    // walked the grid line by line from its origin would take far too long; the index has to be
    // computed from the press.
    form->Canvas2d->GridOrigin = {px - 2.0 - 20.0 * 5e7, py - 10.0 - 20.0 * 5e7};
    form->PageData->AddLine(px - 80, py, px + 80, py, 0, 1);
    double x = 0, y = 0;
    ASSERT_TRUE(form->SearchPoint({}, at.x(), at.y(), x, y));
    // At 1e9 a double resolves only about 1e-7 mm, hence the looser tolerance for x, which comes
    // from the grid line. The y value comes from the nearby figure and keeps its accuracy.
    EXPECT_NEAR(x, px - 2.0, 1e-5);
    EXPECT_NEAR(y, py, 1e-9);
}

// ------------------------------------------------------------- resizing

namespace {

// Starts each test in mode 15 with the line selected. No click does the selecting here, so the
// figure's mark and the Selection list are both set by hand and must agree.
class ResizeTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        form->SetToolMode(15, "");
        line->SetSelected(true);
        form->PageData->Selection.push_back(line);
    }
};

}  // namespace

TEST_F(ResizeTest, AHorizontalLineOffersOnlyItsEndHandles)
{
    // Offsets are given in units of six pixels, the reach of a handle: 0.9 of it still hits, 1.5
    // misses. Codes 3 and 5 are the left and right end, and -1 means no handle.
    const double h = 6.0 / PixelsPerMm();
    struct Case {
        double x, y;
        int code;
        bool figure;
    } cases[] = {
        {100, 100, 3, true},          {150, 100, 5, true},      {100, 100 - 0.9 * h, 3, true},
        {125, 100 - 0.5 * h, -1, true},  // the merged middle handle
        {125, 100, -1, true},  // the lower middle handle, merged too
        {125, 100 + 2.5 * h, -1, false},
        {150 + 1.5 * h, 100, -1, false},
    };
    for (const Case& c : cases) {
        // The handle code and the figure are separate results. On a merged middle handle the code
        // is -1 although the figure is still reported, so `figure` is cleared before each call to
        // show a real miss.
        TZukei* figure = nullptr;
        EXPECT_EQ(form->HitResizeHandle(c.x, c.y, figure), c.code) << c.x << " " << c.y;
        EXPECT_EQ(figure != nullptr, c.figure) << c.x << " " << c.y;
    }
}

TEST_F(ResizeTest, DraggingAHandleScalesAboutTheOppositeOneAsOneStep)
{
    const int undos = form->UndoCount();
    const QPoint handle = ToPixel(*form, 150, 100);
    Drag(*form, Qt::LeftButton, handle, QPoint(30, 0));
    double rx, ry;
    // The release position is converted from its pixel, as the drag itself does, so rounding of
    // the handle's position cancels out. If rx were 165, the factor would be 65 / 50 = 1.3 and the
    // end 100 + 50 * 1.3 = 165.
    ToWorld(*form, handle + QPoint(30, 0), rx, ry);
    EXPECT_EQ(ToolMode, 15);
    EXPECT_EQ(form->UndoCount(), undos + 1);
    EXPECT_NEAR(line->ends[0].x, 100.0, 1e-9);
    EXPECT_NEAR(line->ends[1].x, rx, 1e-9);  // factor (rx - 100) / 50
    EXPECT_NEAR(line->ends[1].y, 100.0, 1e-9);
    // The grabbed figure stays recorded after the release, which is why replacing the document has
    // to clear the pointer.
    EXPECT_EQ(form->Picks.ResizeFigure, line);
    form->Undo();  // the grabbed figure belonged to the replaced document
    EXPECT_EQ(form->Picks.ResizeFigure, nullptr);
}

TEST_F(ResizeTest, AHandleDraggedPastTheOppositeOneLeavesTheSizeAlone)
{
    clock.Advance(1000);
    const QPoint handle = ToPixel(*form, 150, 100);
    // x 90 lies left of the fixed end at 100, so the factor would be (90 - 100) / 50 = -0.2. Such
    // a drag neither mirrors nor shrinks the line.
    const QPoint beyond = ToPixel(*form, 90, 100);
    Drag(*form, Qt::LeftButton, handle, beyond - handle);
    EXPECT_NEAR(line->ends[0].x, 100.0, 1e-9);
    EXPECT_NEAR(line->ends[1].x, 150.0, 1e-9);
}

TEST_F(ResizeTest, EveryFigureGrowsByTheGrabbedFiguresFactor)
{
    TSen* other = static_cast<TSen*>(form->PageData->AddLine(10, 20, 30, 60, 0, 1));
    other->SetSelected(true);
    form->PageData->Selection.push_back(other);
    // The grab is set up by hand instead of by a press: handle 5, the right end, of `line`.
    form->ResizeHandle = 5;
    form->Picks.ResizeFigure = line;
    // The cursor at 175 gives the factor (175 - 100) / 50 = 1.5 from the grabbed line. It is
    // applied to the other figure from that figure's own left edge, so 10 to 30 becomes 10 to 40,
    // and its height does not change.
    const TABox b = form->ResizedBox(175, 100, *line, *other);
    EXPECT_DOUBLE_EQ(b.x1, 10);
    EXPECT_DOUBLE_EQ(b.x2, 40);  // 20 wide times 1.5
    EXPECT_DOUBLE_EQ(b.y1, 20);
    EXPECT_DOUBLE_EQ(b.y2, 60);
}

// ------------------------------------------------------- path-node drag

namespace {

// Adds a selected open path of five nodes. They are laid out in pixels and converted to world
// coordinates, so a press on pixels[i] lands on node i at any scale.
class NodeDragTest : public MouseTest {
protected:
    TDPath* path = nullptr;
    std::vector<QPoint> pixels{{60, 200}, {80, 160}, {120, 160}, {140, 200}, {180, 200}};

    void SetUp() override
    {
        MouseTest::SetUp();
        path = new TDPath();
        // Runs parallel to `pixels`: entry i is the kind of the node at pixels[i], so the two
        // lists must keep the same length.
        const std::uint8_t kinds[] = {0, 2, 2, 2, 1};
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            TDPointInfo node;
            ToWorld(*form, pixels[i], node.x, node.y);
            node.kind = kinds[i];
            path->AddNode(node);
        }
        path->closed = 0;
        // Called once all five nodes are in the path, since the links run between neighbouring
        // nodes.
        path->LinkControlPoints();
        form->PageData->CurrentLayer()->AddChild(path);
        path->SetSelected(true);
        form->PageData->Selection.push_back(path);
    }

    XY Node(int i) const { return path->GetNode(i); }
};

}  // namespace

TEST_F(NodeDragTest, ANodeOfASelectedPathDragsAsOneStep)
{
    const int undos = form->UndoCount();
    // Node returns its point by value, so these keep the old positions while the path changes.
    const XY before = Node(4), first = Node(0);
    Drag(*form, Qt::LeftButton, pixels[4], QPoint(20, -10));
    EXPECT_EQ(ToolMode, 2);
    EXPECT_EQ(form->UndoCount(), undos + 1);
    EXPECT_NEAR(Node(4).x, before.x + 20.0 / PixelsPerMm(), 1e-9);
    // Ten pixels up on the screen is a negative pixel step but a positive one in world y.
    EXPECT_NEAR(Node(4).y, before.y + 10.0 / PixelsPerMm(), 1e-9);
    EXPECT_EQ(Node(0).x, first.x);
    EXPECT_EQ(Node(0).y, first.y);
}

TEST_F(NodeDragTest, WithShiftAControlPointSlidesAlongItsHandle)
{
    const XY anchor = Node(0), control = Node(1);
    // In pixels the handle runs (20, -40) from its anchor, and the drag (15, 25) is not parallel
    // to it. Without Shift the point would therefore leave the handle's line.
    Drag(*form, Qt::LeftButton, pixels[1], QPoint(15, 25), Qt::ShiftModifier);
    const XY moved = Node(1);
    // Twice the area of the triangle anchor, old control, new control. It is zero exactly when the
    // three lie on one straight line.
    const double cross = (moved.x - anchor.x) * (control.y - anchor.y) - (moved.y - anchor.y) * (control.x - anchor.x);
    EXPECT_NEAR(cross, 0.0, 1e-6);
    // A point that had not moved would pass the test above too, so a real shift of more than 1 mm
    // is required.
    EXPECT_GT(std::hypot(moved.x - control.x, moved.y - control.y), 1.0);
}

TEST_F(NodeDragTest, AReleaseWithinAPixelIsAClick)
{
    const XY before = Node(4);
    QTest::mousePress(form->PaintBox(), Qt::LeftButton, {}, pixels[4]);
    QTest::mouseRelease(form->PaintBox(), Qt::LeftButton, {}, pixels[4] + QPoint(1, 0));
    EXPECT_EQ(Node(4).x, before.x);
    EXPECT_EQ(ToolMode, 2);
}

// ---------------------------------------------------------- rubber band

TEST_F(MouseTest, TheLineToolsRubberBandIsDrawnRedOnTheFrontBufferAlone)
{
    form->SetToolMode(136, "");
    // The first point of the line is entered directly in the tool's state, in place of a click.
    form->State<TLineToolState>().a = XY{60, 60};
    // QImage shares its pixels until one side is written to, so this copy keeps the picture as it
    // is now even if the buffer is painted later.
    const QImage backBefore = form->Canvas2d->Bitmap->Image();
    const SurfacePen penBefore = form->ScreenPicture().Pen();
    const SurfaceBrush brushBefore = form->ScreenPicture().Brush();
    const QPoint a = ToPixel(*form, 60, 60), to = ToPixel(*form, 90, 60);
    // The move as the paint box hands it on (the window is not shown, so
    // no pointer events reach it).
    form->SCMouseMove({}, to.x(), to.y());
    const QImage& shown = form->ScreenPicture().Image();
    int red = 0;
    // Both points have the same world y, so the band fills one pixel row. Two pixels at each end
    // are left out, and more than half of the rest must be red.
    for (int x = a.x() + 2; x < to.x() - 2; ++x)
        red += (shown.pixel(x, a.y()) & 0xFFFFFF) == 0xFF0000u ? 1 : 0;
    EXPECT_GT(red, (to.x() - a.x()) / 2);
    // The figures were not drawn again: the back buffer is as it was.
    EXPECT_EQ(form->Canvas2d->Bitmap->Image(), backBefore);
    // The front buffer's own pen and brush are given back.
    EXPECT_EQ(form->ScreenPicture().Pen().color, penBefore.color);
    EXPECT_EQ(form->ScreenPicture().Pen().style, penBefore.style);
    EXPECT_EQ(form->ScreenPicture().Brush().color, brushBefore.color);
    form->RedrawView(false);
    EXPECT_EQ(form->ScreenPicture().Image(), backBefore);
}

TEST_F(MouseTest, ThePaintAfterAMoveShowsThePreviewAndAPaintAskedForByNoneComposesAnew)
{
    const QImage picture = form->Canvas2d->Bitmap->Image();
    const QPoint to = ToPixel(*form, 90, 60);
    const struct {
        const char* what;
        int mode;
        bool placement;
    } cases[] = {{"the line tool's rubber band", 136, false}, {"a placement preview", 167, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        form->SetToolMode(k.mode, "");
        form->State<TLineToolState>().a = XY{60, 60};
        if (k.placement)
            form->PlacementList.push_back(NewPlacementLine());
        form->SCMouseMove({}, to.x(), to.y());
        const QImage composed = form->ScreenPicture().Image();
        // If the preview had drawn nothing, the comparisons that follow would hold without proving
        // anything.
        ASSERT_NE(composed, picture);
        // The paint the move asked for shows the preview as composed.
        form->SCPaint();
        EXPECT_EQ(form->ScreenPicture().Image(), composed);
        // A paint nobody asked for (the window uncovered) shows the picture
        // and its marks anew.
        form->SCPaint();
        EXPECT_EQ(form->ScreenPicture().Image(), picture);
        // Removes the waiting line so that no preview carries over into another case.
        form->ClearPlacementList();
    }
}

TEST_F(MouseTest, TheVertexMovePreviewDrawsOnlyOverThePictureAndStopsWithTheDocument)
{
    TPolygon polygon;
    polygon.AddVertex(40, 40);
    polygon.AddVertex(80, 40);
    polygon.AddVertex(60, 80);
    form->SetToolMode(30, "");
    // The polygon is a local of this test and not part of the document; the window reaches it
    // through Picks alone. Vertex 2 is the one at (60, 80).
    form->Picks.Polygon = &polygon;
    form->Picks.VertexIndex = 2;
    const QImage back = form->Canvas2d->Bitmap->Image();
    const QPoint to = ToPixel(*form, 60, 20);
    form->SCMouseMove({}, to.x(), to.y());
    EXPECT_NE(form->ScreenPicture().Image(), back);
    EXPECT_EQ(form->Canvas2d->Bitmap->Image(), back);
    EXPECT_EQ(polygon.GetVertex(2).y, 80);  // a copy was moved

    // After the document is replaced the window holds no polygon: the
    // preview draws nothing.
    const TPageData copy(*form->PageData);
    // A copy is passed because the form's own document is the very thing being replaced.
    form->ReplaceDocument(copy);
    EXPECT_EQ(form->Picks.Polygon, nullptr);
    EXPECT_EQ(form->Picks.VertexIndex, -1);
    // The same tool and the same move as before, now with no polygon: the picture must equal the
    // back buffer.
    form->SetToolMode(30, "");
    form->SCMouseMove({}, to.x(), to.y());
    EXPECT_EQ(form->ScreenPicture().Image(), form->Canvas2d->Bitmap->Image());
}

TEST_F(MouseTest, TheFourPointFacePreviewReadsTheThreeEnteredCorners)
{
    // A (40, 40), B (80, 40), C (80, 80) as the face family keeps them.
    TFaceToolState& face = form->State<TFaceToolState>();
    face.a = XY{40, 40};
    face.b = XY{80, 40};
    face.c = XY{80, 80};
    // The corners are entered before the mode is set, so the change to 183 has to leave them in
    // place.
    form->SetToolMode(183, "");
    const QPoint c = ToPixel(*form, 80, 80), cursor = ToPixel(*form, 40, 80);
    form->SCMouseMove({}, cursor.x(), cursor.y());
    const QImage& shown = form->ScreenPicture().Image();
    // C and the cursor share world y 80, so the edge between them is horizontal and its midpoint,
    // (60, 80), lies on it.
    const QPoint mid = (c + cursor) / 2;  // on the edge C -> cursor
    EXPECT_EQ(shown.pixel(mid) & 0xFFFFFF, 0xFF0000u);
}

// The range selection's box runs from the clicked first corner to the
// cursor, whatever an earlier tool left in the window's entered points.
TEST_F(MouseTest, TheRangeSelectionBoxRunsFromTheClickedCornerToTheCursor)
{
    for (const double stale : {0.0, 120.0}) {
        // These two coordinates are what an earlier tool could leave behind. With either value the
        // box must start at the clicked corner, so a preview that read them would fail in at least
        // one round.
        form->State<TSelectToolState>().b.x = form->State<TSelectToolState>().a.y = stale;
        form->PushToolMode(tmRangeSelectStart, "");
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, ToPixel(*form, 60, 130));
        ASSERT_EQ(ToolMode, tmRangeSelectEnd);
        // Copied after the first click, so anything that click redrew is already part of the
        // reference.
        const QImage back = form->Canvas2d->Bitmap->Image();
        const QPoint a = ToPixel(*form, 60, 130), cursor = ToPixel(*form, 90, 110);
        // The loops below read pixels between these two points, which is only valid inside the
        // picture.
        ASSERT_TRUE(form->PaintBox()->rect().contains(a) && form->PaintBox()->rect().contains(cursor));
        form->SCMouseMove({}, cursor.x(), cursor.y());
        const QImage& shown = form->ScreenPicture().Image();
        // Along each side, away from the corners: the first corner's row
        // and column and the cursor's.
        int drawn = 0, sides = 0;
        // Each step looks at two pixels, one on each of two opposite sides, so `sides` grows by 2.
        // It ends up as the number of pixels examined, of which more than half must have changed.
        for (int x = a.x() + 3; x < cursor.x() - 2; ++x, sides += 2)
            drawn += int(shown.pixel(x, a.y()) != back.pixel(x, a.y())) +
                     int(shown.pixel(x, cursor.y()) != back.pixel(x, cursor.y()));
        for (int y = cursor.y() + 3; y < a.y() - 2; ++y, sides += 2)
            drawn += int(shown.pixel(a.x(), y) != back.pixel(a.x(), y)) +
                     int(shown.pixel(cursor.x(), y) != back.pixel(cursor.x(), y));
        EXPECT_GT(drawn, sides / 2) << stale;
        // The second corner selects in that box; nothing lies in it.
        clock.Advance(1000);
        // The box spans x 60 to 90 and y 110 to 130, and the line at y 100 is outside it.
        // Advancing the clock before and after keeps this click apart from the first one and from
        // the next round's.
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, cursor);
        clock.Advance(1000);
        EXPECT_TRUE(form->PageData->Selection.empty()) << stale;
        EXPECT_NE(ToolMode, tmRangeSelectEnd);
    }
}

TEST_F(MouseTest, MovePlacementAndShearPreviewsDrawOverThePictureOnly)
{
    // The selected line for the move and copy tools, a line waiting for
    // placement, and the shear box around the selection.
    form->PageData->Selection.push_back(line);
    line->SetSelected(true);
    line->SelectAllVertices(true);
    form->PlacementList.push_back(NewPlacementLine());
    double* shearBox = form->State<TTransformToolState>().shearBox;
    // Two opposite corners, (100, 100) and (150, 140). The line itself is flat, so the box is
    // given a height of 40 here.
    shearBox[0] = 100;
    shearBox[1] = 100;
    shearBox[2] = 150;
    shearBox[3] = 140;
    // Selection, waiting line and shear box were set without going through the window, so the
    // picture is redrawn before the reference copy is taken.
    form->RedrawView(true);
    const QImage back = form->Canvas2d->Bitmap->Image();
    const QPoint cursor = ToPixel(*form, 60, 40);
    // All modes run on the same form, one after another. Checking the back buffer each time shows
    // that no preview leaves anything behind for the next.
    for (int mode : {9, 11, 34, 40, 117, 167, 168}) {
        form->SetToolMode(mode, "");
        form->SCMouseMove({}, cursor.x(), cursor.y());
        EXPECT_NE(form->ScreenPicture().Image(), back) << mode;
        EXPECT_EQ(form->Canvas2d->Bitmap->Image(), back) << mode;
    }
}

TEST_F(MouseTest, ReplacingTheDocumentForgetsThePickedCurve)
{
    form->Picks.CurveKind = 2;
    // The address is not that of a polygon, so ReplaceDocument has to clear the pointer without
    // following it.
    form->Picks.Polygon = reinterpret_cast<TPolygon*>(form.get());  // stands for a stale pointer
    const TPageData copy(*form->PageData);
    form->ReplaceDocument(copy);
    EXPECT_EQ(form->Picks.CurveKind, 0);
    EXPECT_EQ(form->Picks.Polygon, nullptr);
}
