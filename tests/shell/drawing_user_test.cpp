// A drafter at work in the main window: chooses the line tool by its
// button, types an angle and a length into the line strip, draws a line
// from a line end it snaps to, sees it, takes it back with Ctrl+Z, then
// sets a base point with the strip's button and places the selection.
// Values typed into the figure strip and the coordinate strip turn and
// scale what the placement and the copy by base point show and put down.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"
#include "document/figurefile.h"

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class DrawingUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        other_ = static_cast<TSen*>(form_->PageData->AddLine(30, 10, 30, 30, 0, 1));
        form_->RedrawView(true);
    }
    void MoveTo(QPoint pixel) { QTest::mouseMove(form_->PaintBox(), pixel); }
    // Whether anything but paper shows at a world point (within a pixel).
    bool InkAt(double x, double y) const { return InkBeside(x, y, x + 5, y + 5); }

    TSen* other_ = nullptr;
};

TEST_F(DrawingUserTest, ALineFromALineEndByAngleAndLengthThenUndoneThenTheSelectionPlaced)
{
    // The "２点" button of the line toolbar.
    PressButton(TActionId::DrawLineAction);
    EXPECT_EQ(ToolMode, 135);
    EXPECT_EQ(Prompt(), U("始点を指定してください。<L>任意点 <R>検索点"));
    EXPECT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->LinePanel1);
    EXPECT_TRUE(main_->Action(TActionId::DrawLineAction)->isChecked());

    // Steps of 90 degrees and a length of 20.
    TypeInto(TOptionStrip::Line, TStripValue::Angle, "90");
    TypeInto(TOptionStrip::Line, TStripValue::Length, "20");
    EXPECT_EQ(main_->OptionValues().lineAngle, 90);
    EXPECT_EQ(main_->OptionValues().lineLength, 20);
    // The bar gave the mouse back to the drawing.
    EXPECT_TRUE(form_->InputEnabled);

    EXPECT_TRUE(InkAt(30, 20));
    EXPECT_FALSE(InkAt(40, 10));
    // A right click beside the other line's lower end takes the end; the
    // left click a little above the horizontal gives the direction.
    Click(30, 10, Qt::RightButton, QPoint(-3, 2));
    EXPECT_EQ(Prompt(), U("終点を指定してください。<L>任意点 <R>検索点"));
    Click(45, 13);
    ASSERT_EQ(FigureCount(), 2);
    TSen* drawn = LineAt(1);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->ends[0].x, 30, 1e-9);
    EXPECT_NEAR(drawn->ends[0].y, 10, 1e-9);
    EXPECT_NEAR(drawn->ends[1].x, 50, 1e-9);
    EXPECT_NEAR(drawn->ends[1].y, 10, 1e-9);
    EXPECT_NE(drawn->selected, 0);
    EXPECT_EQ(Prompt(), U("始点を指定してください。<L>任意点 <R>検索点"));
    // Drawn: the middle of the new line is no longer paper.
    EXPECT_TRUE(InkAt(40, 10));

    // Ctrl+Z takes it back.
    QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkAt(40, 10));

    // The direct selection picks the remaining line; "基点" on the
    // coordinate strip, a right click on its lower end, then the placement.
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    Click(30, 20);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    // The selection's commands come up at the next idle moment of the
    // main window, as the user sees them.
    QTRY_VERIFY_WITH_TIMEOUT(main_->Action(TActionId::EditSetFromPosAction)->isEnabled(), 2000);
    auto* fromPos = main_->OptionFrame()->findChild<QPushButton*>(QStringLiteral("FromPosButton"));
    ASSERT_NE(fromPos, nullptr);
    EXPECT_EQ(fromPos->text(), U("基点"));
    QTest::mouseClick(fromPos, Qt::LeftButton);
    EXPECT_EQ(ToolMode, 8);
    EXPECT_EQ(Prompt(), U("基点をマウスで指示してください。<L>任意点 <R>検索点"));
    Click(30, 10, Qt::RightButton, QPoint(2, 2));
    EXPECT_EQ(main_->OptionValues().baseX, 30);
    EXPECT_EQ(main_->OptionValues().baseY, 10);
    ASSERT_TRUE(main_->Action(TActionId::EditSetToPosAction)->isEnabled());
    main_->Action(TActionId::EditSetToPosAction)->trigger();
    EXPECT_EQ(ToolMode, 7);
    Click(30, 30, Qt::RightButton, QPoint(2, -2));
    TSen* moved = LineAt(0);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->ends[0].x, 30, 1e-9);
    EXPECT_NEAR(moved->ends[0].y, 30, 1e-9);
    EXPECT_NEAR(moved->ends[1].x, 30, 1e-9);
    EXPECT_NEAR(moved->ends[1].y, 50, 1e-9);
}

TEST_F(DrawingUserTest, AValueTypedIntoTheFigureStripTurnsAndScalesThePlacementPreview)
{
    // The placement starts with a figure file chosen in the browser.
    ScriptedFileBrowser browser;
    ScopedFileBrowser installedBrowser(browser);
    const AnsiString file = FromFileSystemPath(temp_.path().toStdString()) + "/none.pdz";
    ASSERT_TRUE(SaveFigureFile(file, TList{}, XY{}, nullptr, nullptr));
    browser.AddChoice(file);
    main_->Action(TActionId::InsertZukei2Action)->trigger();
    ASSERT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->ZukeiPanel);
    TypeInto(TOptionStrip::Figure, TStripValue::Angle, "90");
    // A first X scale scales both ways.
    TypeInto(TOptionStrip::Figure, TStripValue::ScaleX, "2");
    EXPECT_EQ(form_->OptionValues().zukeiAngle, 90);
    EXPECT_EQ(form_->OptionValues().zukeiScaleX, 2);
    EXPECT_EQ(form_->OptionValues().zukeiScaleY, 2);
    EXPECT_EQ(&form_->OptionValues(), &main_->OptionValues());

    // A figure waits for its placement: a line 10 long along x from its
    // insertion point.
    auto* waiting = new TSen();
    waiting->SetX2(10);
    waiting->UpdateBounds(nullptr);
    form_->PlacementList.push_back(waiting);
    form_->BeginFigurePlacement(ToPixel(*form_, 0, 0).x(), ToPixel(*form_, 0, 0).y());
    EXPECT_EQ(ToolMode, 167);
    const QPoint cursor = ToPixel(*form_, 60, 20);
    MoveTo(cursor);
    double x = cursor.x(), y = cursor.y();
    form_->Canvas2d->ScreenToWorld(x, y);
    // Turned a quarter and twice as long: it runs 20 upwards from the
    // cursor, nothing along x.
    EXPECT_TRUE(InkAt(x, y + 10));
    EXPECT_TRUE(InkAt(x, y + 18));
    EXPECT_FALSE(InkAt(x + 5, y));
    EXPECT_FALSE(InkAt(x, y + 25));

    // Another angle typed while the figure waits shows at the next move.
    TypeInto(TOptionStrip::Figure, TStripValue::Angle, "0");
    EXPECT_EQ(main_->OptionValues().zukeiAngle, 0);
    MoveTo(cursor + QPoint(1, 0));
    x = cursor.x() + 1;
    y = cursor.y();
    form_->Canvas2d->ScreenToWorld(x, y);
    EXPECT_TRUE(InkAt(x + 15, y));
    EXPECT_FALSE(InkAt(x, y + 10));
}

TEST_F(DrawingUserTest, AnAngleAndScaleTypedIntoTheCoordinateStripTurnTheCopyByBasePoint)
{
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    Click(30, 20);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    QTRY_VERIFY_WITH_TIMEOUT(main_->Action(TActionId::EditFukusha)->isEnabled(), 2000);
    main_->Action(TActionId::EditFukusha)->trigger();
    EXPECT_EQ(ToolMode, 10);
    ASSERT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->EditPanel);
    TypeInto(TOptionStrip::Edit, TStripValue::Angle, "90");
    TypeInto(TOptionStrip::Edit, TStripValue::ScaleY, "2");
    EXPECT_EQ(form_->OptionValues().angle, 90);
    EXPECT_EQ(form_->OptionValues().sy, 2);
    EXPECT_EQ(form_->OptionValues().sx, 1);

    // The base point at the line's lower end, then the cursor 40 right of
    // it: the line (30,10)-(30,30), twice as long and turned a quarter
    // about the base point, follows it leftwards.
    Click(30, 10, Qt::RightButton, QPoint(2, 2));
    EXPECT_EQ(ToolMode, 9);
    EXPECT_EQ(main_->OptionValues().baseX, 30);
    EXPECT_EQ(main_->OptionValues().baseY, 10);
    const QPoint cursor = ToPixel(*form_, 70, 10);
    MoveTo(cursor);
    double x = cursor.x(), y = cursor.y();
    form_->Canvas2d->ScreenToWorld(x, y);
    EXPECT_TRUE(InkAt(x - 20, y));
    EXPECT_TRUE(InkAt(x - 38, y));
    // Not as drawn, upwards from the cursor.
    EXPECT_FALSE(InkAt(x, y + 10));

    // The click puts the copy where the preview showed it.
    QTest::mouseClick(form_->PaintBox(), Qt::LeftButton, {}, cursor);
    ASSERT_EQ(FigureCount(), 2);
    TSen* copy = LineAt(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->ends[0].x, x, 1e-9);
    EXPECT_NEAR(copy->ends[0].y, y, 1e-9);
    EXPECT_NEAR(copy->ends[1].x, x - 40, 1e-9);
    EXPECT_NEAR(copy->ends[1].y, y, 1e-9);
    // The original stays.
    EXPECT_EQ(other_->ends[1].y, 30);
}

}  // namespace
