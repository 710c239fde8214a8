// A drafter measuring in the middle of a tool, setting the print area's
// corner, and mirroring and shearing what was selected by a click, each
// command from the main window's menu or toolbar, then taking it back.

#include "mainwindow_fixture.h"

#include "editor/tools_transform.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "tests/common/shown_text.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Each test starts a tool with a button, calls another command while that tool is active or a
// figure is selected, and checks the mode it ends in and the coordinates it leaves. The drawing is
// seen at a fixed scale, so clicks can be given in world units.
class MeasureTransformUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // If the base set-up fails, the return here keeps the lines below from using a form that
        // may not exist.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // Two pixels a millimetre, (-40, -40) at the lower left.
        const int w = form_->PaintBox()->width(), h = form_->PaintBox()->height();
        // The extent follows the paint box: a width of 800 pixels shows x from -40 to 360. Points
        // on half units therefore fall on whole pixels, which the 1e-9 checks on clicked
        // coordinates need.
        form_->Canvas2d->SetWindow(-40, -40, -40 + w / 2.0, -40 + h / 2.0);
        form_->RedrawView(true);
    }
    TSen* AddLine(double x1, double y1, double x2, double y2)
    {
        auto* line = static_cast<TSen*>(form_->PageData->AddLine(x1, y1, x2, y2, 0, 1));
        form_->RedrawView(true);
        return line;
    }
    void Trigger(TActionId action) { main_->Action(action)->trigger(); }
    void Undo() { QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier); }
    static void ExpectLine(const TZukei* figure, double x1, double y1, double x2, double y2)
    {
        const auto* line = dynamic_cast<const TSen*>(figure);
        // A failure returns from this helper only, before the null pointer is read; the calling
        // test goes on. A null figure fails here too.
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->ends[0].x, x1, 1e-9);
        EXPECT_NEAR(line->ends[0].y, y1, 1e-9);
        EXPECT_NEAR(line->ends[1].x, x2, 1e-9);
        EXPECT_NEAR(line->ends[1].y, y2, 1e-9);
    }
};

TEST_F(MeasureTransformUserTest, ALineMeasuredBetweenTheTwoClicksGivesTheNewLineItsLength)
{
    form_->PageData->CurrentLayer()->scale = 100;
    // The sides 7.5 and 10 give a length of 12.5.
    AddLine(50, 50, 57.5, 60);
    PressButton(TActionId::DrawLineAction);
    ASSERT_EQ(ToolMode, tmLineStart);
    Click(0, 0);
    ASSERT_EQ(ToolMode, tmLineEnd);
    Trigger(TActionId::GetELengthAction);
    EXPECT_EQ(ToolMode, tmQueryLineLength);
    // The middle of the slanted line, so the click picks it for measuring.
    Click(53.75, 55);
    EXPECT_EQ(ToolMode, tmLineEnd);
    // The box shows the length times the layer's scale: 12.5 * 100 = 1250.
    EXPECT_EQ(main_->OptionFrame()->LineLengthComboBox->text(), U("1250"));
    EXPECT_FALSE(main_->Action(TActionId::GetELengthAction)->isChecked());
    // The click gives only the direction, straight up; the length comes from the box, so the line
    // ends at 12.5 and not at 40.
    Click(0, 40);
    ASSERT_EQ(FigureCount(), 2);
    ExpectLine(LineAt(1), 0, 0, 0, 12.5);
}

TEST_F(MeasureTransformUserTest, ALengthMeasuredToThreeDecimalsIsSeenWholeInTheLengthBox)
{
    form_->PageData->CurrentLayer()->scale = 100;
    AddLine(0, 60, 36.40125, 60);
    PressButton(TActionId::DrawLineAction);
    Click(0, 0);
    Trigger(TActionId::GetELengthAction);
    Click(18, 60);
    ASSERT_EQ(ToolMode, tmLineEnd);
    QLineEdit* length = main_->OptionFrame()->LineLengthComboBox;
    // 36.40125 * 100 is 3640.125. The prefix leaves the last digit open to rounding, and the size
    // of 8 below proves that a third decimal is there.
    EXPECT_TRUE(length->text().startsWith(U("3640.12"))) << length->text().toStdString();
    EXPECT_EQ(length->text().size(), 8);
    EXPECT_TRUE(ShowsWholeText(*length));
}

TEST_F(MeasureTransformUserTest, ALengthMeasuredWithTheCircleStripOnTopStartsTheCircleOfThatRadius)
{
    AddLine(50, 50, 57.5, 60);
    PressButton(TActionId::DrawCircleAction);
    ASSERT_EQ(main_->OptionFrame()->TopStrip(), main_->OptionFrame()->CirclePanel);
    Trigger(TActionId::GetELengthAction);
    Click(53.75, 55);
    EXPECT_EQ(ToolMode, tmCircleAtPosition);
    EXPECT_EQ(main_->OptionValues().arcRadius, 12.5);
    // With the radius already measured, this one click places the circle.
    Click(0, 0);
    ASSERT_EQ(FigureCount(), 2);
}

TEST_F(MeasureTransformUserTest, ThePrintAreasCornerIsClickedAndTheLineToolGoesOn)
{
    PressButton(TActionId::DrawLineAction);
    Click(0, 0);
    Trigger(TActionId::SetPrintAreaAction);
    ASSERT_EQ(ToolMode, tmPrintOrigin);
    Click(10, 20);
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(u8"印刷範囲を更新しました")});
    EXPECT_NEAR(form_->Canvas2d->PageFrameRect.x, 10, 1e-9);
    EXPECT_NEAR(form_->Canvas2d->PageFrameRect.y, 20, 1e-9);
    EXPECT_EQ(main_->OptionFrame()->Memo_Print_Ox->text(), U("10.000"));
    EXPECT_EQ(main_->OptionFrame()->Memo_Print_Oy->text(), U("20.000"));
    EXPECT_TRUE(form_->Canvas2d->ShowPageFrame);
    EXPECT_EQ(ToolMode, tmLineEnd);
    // Setting the corner adds no undo step, nor does the line still waiting for its second point.
    EXPECT_EQ(form_->UndoCount(), 0);
    Click(30, 0);
    ASSERT_EQ(FigureCount(), 1);
    // The line starts at the first click, so the corner click at (10, 20) was not taken as one of
    // its points.
    ExpectLine(LineAt(0), 0, 0, 30, 0);
}

TEST_F(MeasureTransformUserTest, ALineSelectedByAClickIsMirroredShearedAndTakenBack)
{
    AddLine(0, 0, 40, 20);
    AddLine(0, 30, 40, 30);
    PressButton(TActionId::ModeSelectShapesAction);
    Click(20, 10);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    LetTheRulesRun();

    PressButton(TActionId::EditHantenFukushaAction);
    ASSERT_EQ(ToolMode, tmMirrorCopy);
    // This picks the level line y = 30 as the mirror, which takes y to 60 - y: (0, 0) goes to (0,
    // 60) and (40, 20) to (40, 40).
    Click(35, 30);
    ASSERT_EQ(FigureCount(), 3);
    ExpectLine(LineAt(2), 0, 60, 40, 40);
    EXPECT_EQ(form_->PageData->Selection, TList{LineAt(2)});
    EXPECT_EQ(ToolMode, tmSelectShapes);
    EXPECT_FALSE(main_->Action(TActionId::EditHantenFukushaAction)->isChecked());
    LetTheRulesRun();

    // The shear's frame is the box of the copy; its handle 8 goes to 7.
    Trigger(TActionId::EditSendanIdouAction);
    ASSERT_EQ(ToolMode, tmShearBase);
    const double* frame = form_->State<TTransformToolState>().shearBox;
    EXPECT_EQ(std::vector<double>(frame, frame + 4), (std::vector<double>{0, 40, 40, 60}));
    Click(40, 60);
    EXPECT_EQ(ToolMode, tmShearTo);
    Click(20, 60);
    EXPECT_EQ(ToolMode, tmSelectShapes);
    // The top edge moves by -20 while the bottom edge y = 40 stays, so only the end at y = 60
    // shifts, from x = 0 to -20.
    ExpectLine(LineAt(2), -20, 60, 40, 40);
    ExpectLine(LineAt(0), 0, 0, 40, 20);

    Undo();
    ExpectLine(LineAt(2), 0, 60, 40, 40);
    // The shear and the mirrored copy are separate steps; this second Undo removes the copy.
    Undo();
    EXPECT_EQ(FigureCount(), 2);
}

}  // namespace
