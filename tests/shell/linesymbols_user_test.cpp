// A drafter places line symbols from the main window: "線変形(&8)" by its
// shortcut, a set file opened and a set chosen in the chooser, the clicks of
// each placement, and Ctrl+Z taking one placement back at a time, its
// deleted reference lines included.

#include "mainwindow_fixture.h"

#include "dialogs/senhenform.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/toolmode.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"
#include "shell/mainform.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace {

class LineSymbolsUserTest : public MainWindowTest {
protected:
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    ScriptedFileChooser files_;
    ScopedFileChooser installedFiles_{files_};
    AnsiString file_;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
        file_ = temp_.path().toStdString() + "/symbols.dat";
        std::ofstream(file_, std::ios::binary) << "# four symbols\n990\n"
                                               << "0 Point\n100,0,0,0,5,0\n999\n"
                                               << "0 Two\n761,10,5\n050,050,0,0,10,5\n999\n"
                                               << "1 Guide\n110,110,0,0,0,0\n100,100,0,0,0,3\n999\n"
                                               << "2 Corner\n110,120,0,0,0,0\n999\n";
    }
    void Undo()
    {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    // The chooser: the set file opened from its menu the first time, then
    // the set's cell clicked.
    void Choose(int set, bool openFile)
    {
        if (openFile)
            files_.AddChoice(file_);
        dialogs_.Add([set, openFile](QDialog& dialog) {
            auto* chooser = dynamic_cast<TSenHenForm*>(&dialog);
            ASSERT_NE(chooser, nullptr);
            if (openFile)
                chooser->ChangeFileAction()->trigger();
            QTest::mouseClick(chooser->PaintWidget(), Qt::LeftButton, {},
                              TSenHenForm::CellRect(set - 1).center());
        });
        // "線変形(&8)" stands in a menu only; its shortcut, in the main
        // window active again after the chooser closed.
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        QTest::keyClick(main_.get(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(dialogs_.AllStepsUsed());
    }
    TSen* AddLine(double x1, double y1, double x2, double y2)
    {
        auto* line = static_cast<TSen*>(form_->PageData->AddLine(x1, y1, x2, y2, 2, 1));
        form_->RedrawView(true);
        return line;
    }
};

TEST_F(LineSymbolsUserTest, EachModePlacesItsSymbolAndEachUndoTakesOnePlacementBack)
{
    Choose(1, true);
    EXPECT_EQ(main_->DefFolder().SenHenFile, file_);
    EXPECT_EQ(main_->DefFolder().SenHenIndex, 1);
    EXPECT_EQ(ToolMode, tmLineSymbolAtPoint);
    Click(10, 10);
    ASSERT_EQ(FigureCount(), 1);
    EXPECT_NEAR(LineAt(0)->ends[1].x, 15, 0.3);

    // Place type 761: along two points.
    Choose(2, false);
    EXPECT_EQ(ToolMode, tmLineSymbolAlongPoints);
    Click(0, 30);
    EXPECT_EQ(ToolMode, tmLineSymbolSecondPoint);
    Click(20, 40);
    ASSERT_EQ(FigureCount(), 2);
    EXPECT_NEAR(LineAt(1)->ends[1].x, 20, 0.3);
    EXPECT_NEAR(LineAt(1)->ends[1].y, 40, 0.3);

    // One reference line: the guide line taken by the symbol goes.
    TSen* guide = AddLine(40, 0, 80, 0);
    Choose(3, false);
    EXPECT_EQ(ToolMode, tmLineSymbolOnLine);
    Click(45, 0);
    Click(60, 10);
    ASSERT_EQ(FigureCount(), 4);
    EXPECT_NE(LineAt(2), guide);

    // Two reference lines: both go.
    AddLine(40, 20, 80, 20);
    AddLine(40, 20, 40, 60);
    Choose(4, false);
    EXPECT_EQ(ToolMode, tmLineSymbolBetweenLines);
    Click(60, 20);
    EXPECT_EQ(ToolMode, tmLineSymbolSecondLine);
    Click(40, 40);
    ASSERT_EQ(FigureCount(), 5);
    EXPECT_NEAR(LineAt(4)->ends[0].x, 80, 1e-6);
    EXPECT_NEAR(LineAt(4)->ends[1].y, 60, 1e-6);

    // Each Ctrl+Z one placement, the reference lines back with it.
    Undo();
    EXPECT_EQ(FigureCount(), 6);
    Undo();
    EXPECT_EQ(FigureCount(), 3);
    EXPECT_NEAR(LineAt(2)->ends[0].x, 40, 1e-9);
    EXPECT_NEAR(LineAt(2)->ends[1].x, 80, 1e-9);
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    Undo();
    EXPECT_EQ(FigureCount(), 0);
}

}  // namespace
