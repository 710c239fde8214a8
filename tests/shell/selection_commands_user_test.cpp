// The commands on the selection as a drafter uses them in the main window:
// select all with Ctrl+A, the overlapping lines tidied from the menu's
// action, a path closed through its action.

#include "mainwindow_fixture.h"

#include "figures/dpath.h"

namespace {

using A = TActionId;

class SelectionCommandsUserTest : public MainWindowTest {
protected:
    bool ButtonsLightByThemselves() const override { return false; }

    TSen* AddWriteLine(double x1, double y1, double x2, double y2)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->CopyAttributes(form_->PageData->Page.get());
        line->UpdateBounds(nullptr);
        form_->PageData->CurrentLayer()->AddChild(line);
        return line;
    }
};

TEST_F(SelectionCommandsUserTest, CtrlASelectsAllAndTheOverlappingLinesAreTidied)
{
    TSen* a = AddWriteLine(10, 10, 30, 10);
    AddWriteLine(20, 10, 50, 10);
    form_->RedrawView(true);
    LetTheRulesRun();
    QAction* tidy = main_->Action(A::EditArrangementOfRapLineAction);
    EXPECT_FALSE(tidy->isEnabled()) << "nothing selected yet";

    QTest::keyClick(form_->PaintBox(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form_->PageData->Selection.size(), 2u);
    LetTheRulesRun();
    ASSERT_TRUE(tidy->isEnabled());
    EXPECT_EQ(tidy->text(), QString::fromUtf8("重複線(&R)"));
    prompter_.AddAnswer(MessageResult::Yes);
    form_->PageData->Page->modified = 0;
    tidy->trigger();
    ASSERT_EQ(FigureCount(), 1);
    EXPECT_EQ(LineAt(0), a);
    EXPECT_EQ(a->GetX2(), 50);
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"1個整理しました"));
    EXPECT_EQ(form_->PageData->Page->modified, 1);
    // The lengthened line is picked at its new end.
    ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectShapesAction));
    Click(45, 10);
    EXPECT_EQ(form_->PageData->Selection, TList{a});
}

TEST_F(SelectionCommandsUserTest, APathIsClosedThroughItsAction)
{
    auto* path = new TDPath();
    for (int k = 0; k < 3; ++k) {
        TDPointInfo n;
        n.x = 10.0 + 20.0 * (k % 2), n.y = 10.0 + 10.0 * k, n.kind = k == 0 ? 0 : 1;
        path->AddNode(n);
    }
    path->closed = 0;
    path->UpdateBounds(nullptr);
    form_->PageData->CurrentLayer()->AddChild(path);
    path->SetSelected(true);
    form_->PageData->Selection.push_back(path);
    form_->RedrawView(true);
    LetTheRulesRun();
    main_->Action(A::EditClosePathAction)->trigger();
    EXPECT_EQ(path->NodeCount(), 4);
    EXPECT_EQ(path->closed, 1);
    EXPECT_EQ(form_->PageData->Page->modified, 1);
    main_->Action(A::EditUndoAction)->trigger();
    ASSERT_EQ(FigureCount(), 1);
    EXPECT_EQ(static_cast<TDPath*>(form_->PageData->CurrentLayer()->children[0])->NodeCount(), 3);
}

// The cutting plotter's command exists in the file menu but sends
// nothing yet: it leaves the drawing's figures as they are.
TEST_F(SelectionCommandsUserTest, TheCuttingPlotterCommandLeavesTheFiguresAlone)
{
    TSen* a = AddWriteLine(10, 10, 30, 10);
    LetTheRulesRun();
    QAction* plotter = main_->Action(A::FileCuttingPlotterAction);
    ASSERT_TRUE(plotter->isEnabled());
    EXPECT_EQ(plotter->text(), QString::fromUtf8("カッティングプロッタ出力"));
    plotter->trigger();
    ASSERT_EQ(FigureCount(), 1);
    EXPECT_EQ(LineAt(0), a);
    EXPECT_EQ(a->GetX2(), 30);
    EXPECT_TRUE(prompter_.Texts().empty());
}

}  // namespace
