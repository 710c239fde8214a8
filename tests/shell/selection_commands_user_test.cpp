// The commands on the selection as a drafter uses them in the main window:
// select all with Ctrl+A, the overlapping lines tidied from the menu's
// action, a path closed through its action.

#include "mainwindow_fixture.h"

#include "figures/dpath.h"
#include "figures/enko.h"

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

// A circle drawn over a line, picked and made a polygon from the edit
// menu: the polygon keeps the circle's look, its outline in the circle's
// pen and nothing filled, so that the line under it still shows; Ctrl+Z
// gives the circle back.
TEST_F(SelectionCommandsUserTest, ACircleMadeAPolygonKeepsItsOutlineAndHidesNothing)
{
    form_->Canvas2d->SetWindow(-20, -20, 120, 80);
    AddWriteLine(0, 30, 60, 30);
    form_->RedrawView(true);
    ASSERT_NO_FATAL_FAILURE(PressButton(A::DrawCircleAction));
    Click(30, 30);
    Click(30, 45);
    ASSERT_EQ(FigureCount(), 2);
    auto* circle = dynamic_cast<TEnko*>(form_->PageData->CurrentLayer()->GetChild(1));
    ASSERT_NE(circle, nullptr);
    const int pen = circle->penColor, type = circle->lineType;
    const double width = circle->penWidth, r = circle->radius;
    const auto outlineShows = [&] { return InkBeside(30, 30 + r, 90, 70) && InkBeside(30 - r, 30 + 1, 90, 70); };
    const auto lineUnderShows = [&] { return InkBeside(24, 30, 90, 70) && InkBeside(36, 30, 90, 70); };
    ASSERT_TRUE(outlineShows());
    ASSERT_TRUE(lineUnderShows());

    ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectShapesAction));
    Click(30, 30 + r);
    ASSERT_EQ(form_->PageData->Selection, TList{circle});
    LetTheRulesRun();
    QAction* convert = main_->Action(A::EditArcToPolygonAction);
    ASSERT_TRUE(convert->isEnabled());
    EXPECT_EQ(convert->text(), U("円弧をポリゴンに変換"));
    const int undos = form_->UndoCount();
    convert->trigger();
    ASSERT_EQ(FigureCount(), 2);
    auto* polygon = dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(1));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->outlined, 1);
    EXPECT_EQ(polygon->filled, 0);
    EXPECT_EQ(polygon->penColor, pen);
    EXPECT_EQ(polygon->lineType, type);
    EXPECT_EQ(polygon->penWidth, width);
    EXPECT_EQ(form_->UndoCount(), undos + 1);
    form_->RedrawView(true);
    EXPECT_TRUE(outlineShows());
    EXPECT_TRUE(lineUnderShows());

    QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(FigureCount(), 2);
    EXPECT_NE(dynamic_cast<TEnko*>(form_->PageData->CurrentLayer()->GetChild(1)), nullptr);
    EXPECT_TRUE(outlineShows());
    EXPECT_TRUE(lineUnderShows());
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
