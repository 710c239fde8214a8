// A drafter at work in the main window with the line delete, the arc trim,
// the delete within an area and the graph tools: the toolbar button, the
// shortcut or the graph strip's button, the clicks, the figures and the
// prompt, then Ctrl+Z.

#include "mainwindow_fixture.h"

#include "dialogs/graphbuttons.h"
#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/toolmode.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/deffolder.h"
#include "platform/inifile.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Each test starts with two figures: at index 0 a line from (0, 0) to (40, 0), at index 1 a full
// circle of radius 10 around (60, 30). The clicks below are given in the same drawing coordinates.
class CutToolsUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. Without this wrapper
        // the lines below would go on to use a form_ that may not exist.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        line_ = static_cast<TSen*>(form_->PageData->AddLine(0, 0, 40, 0, 2, 1));
        arc_ = static_cast<TEnko*>(form_->PageData->AddArc(60, 30, 10, 0, 2 * kPi, 1.0, 0.0, 1, 3, 1));
        // The figures were added straight to the page data, so the view is redrawn here before a
        // test clicks on it.
        form_->RedrawView(true);
    }
    void Undo() { QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier); }
    // The cursor moved over the drawing with no button down.
    void MoveTo(double x, double y)
    {
        const QPoint p = ToPixel(*form_, x, y);
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(form_->PaintBox()->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the move at once, so the tool has handled each point before the next
        // one is sent.
        QApplication::sendEvent(form_->PaintBox(), &move);
    }
    // Both figures belong to the page data. Undo may put other objects in their place, so the
    // tests look figures up again after it.
    TSen* line_ = nullptr;
    TEnko* arc_ = nullptr;
};

TEST_F(CutToolsUserTest, ALineCutAtTwoPointsLosesTheStretchBetweenThem)
{
    PressButton(TActionId::EditDelLineAction);
    EXPECT_EQ(ToolMode, tmLineDeletePick);
    EXPECT_EQ(Prompt(), U("線分を指定してください。<L>部分消去 <R>消去"));
    // Picks the line from a point slightly off it. The two cut points below also lie off the line
    // and count by their x, 10 and 30.
    Click(20, 1);
    EXPECT_EQ(Prompt(), U("切断点１を指定してください <L>任意点 <R>検索点"));
    Click(10, 3);
    EXPECT_EQ(Prompt(), U("切断点２を指定してください <L>任意点 <R>検索点"));
    Click(30, -4);
    // The two pieces follow the circle: the cut line leaves index 0, the circle moves down to it,
    // and the pieces stand at 1 and 2.
    ASSERT_EQ(FigureCount(), 3);
    const TSen* first = LineAt(1);
    const TSen* second = LineAt(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(first->ends[1].x, 10, 0.2);
    EXPECT_NEAR(second->ends[0].x, 30, 0.2);
    EXPECT_EQ(Prompt(), U("線分を指定してください。<L>部分消去 <R>消去"));
    Undo();
    ASSERT_EQ(FigureCount(), 2);
    EXPECT_NEAR(LineAt(0)->ends[1].x, 40, 0.2);

    // A right click deletes what lies under the cursor.
    Click(50, 30, Qt::RightButton);
    EXPECT_EQ(FigureCount(), 1);
    Undo();
    EXPECT_EQ(FigureCount(), 2);
}

TEST_F(CutToolsUserTest, ACircleTrimmedToTheWayTheMouseWent)
{
    PressButton(TActionId::EditArcTrimAction);
    EXPECT_EQ(ToolMode, tmArcTrimPick);
    Click(60, 40);
    EXPECT_EQ(Prompt(), U("端点を指定してください <L>指示"));
    Click(70, 30);
    EXPECT_EQ(Prompt(), U("終了端点を指定してください。<L>任意点 <R>検索点"));
    // Ends at 0 and 90 degrees fit both a quarter and a three-quarter arc, and the way the mouse
    // went decides. Moving through 10 to 80 degrees picks the quarter, so arcAngle must come out
    // as pi / 2 and not 3 pi / 2.
    for (int deg = 10; deg <= 80; deg += 10)
        MoveTo(60 + 10 * std::cos(deg * kPi / 180), 30 + 10 * std::sin(deg * kPi / 180));
    Click(60, 40);
    ASSERT_EQ(FigureCount(), 2);
    // arc_ is still valid here because the circle is trimmed in place: the count stays 2 and the
    // same object changes.
    EXPECT_EQ(arc_->fullCircle, 0);
    EXPECT_NEAR(arc_->startAngle, 0, 0.2);
    EXPECT_NEAR(arc_->arcAngle, kPi / 2, 0.2);
    EXPECT_EQ(Prompt(), U("円弧を指定してください。<L>選択"));
    Undo();
    // Looked up afresh, since the object before the undo need not be the one now in the layer.
    const auto* back = dynamic_cast<const TEnko*>(form_->PageData->CurrentLayer()->GetChild(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fullCircle, 1);
    EXPECT_NEAR(back->arcAngle, 2 * kPi, 0.2);
}

TEST_F(CutToolsUserTest, CtrlDCutsTheLinesInsideABoxAndGivesTheToolBack)
{
    // The line tool is chosen first so that there is a tool to come back to after the delete.
    PressButton(TActionId::DrawLineAction);
    QTest::keyClick(main_.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(ToolMode, tmDeleteInAreaStart);
    EXPECT_EQ(Prompt(), U("消去範囲を指定してください。<L><R>矩形範囲始点指示"));
    // The box from (30, -5) to (50, 5) covers the line from x = 30 to its end at 40 and misses the
    // circle, whose lowest point is at y = 20.
    Click(30, -5);
    EXPECT_EQ(Prompt(), U("配置点をマウスで指示してください。<L>任意点 <R>検索点"));
    Click(50, 5);
    ASSERT_EQ(FigureCount(), 2);
    // The remaining piece is a new figure behind the circle, so it is at index 1 and the count is
    // still 2. It keeps the pen colour of the line it came from.
    const TSen* piece = LineAt(1);
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(piece->ends[1].x, 30, 0.2);
    EXPECT_EQ(piece->penColor, 2);
    // The delete works once and then hands back the line tool, and its own button is released.
    EXPECT_EQ(ToolMode, tmLineStart);
    EXPECT_FALSE(main_->Action(TActionId::EditDeleteClipAreaAction)->isChecked());
    Undo();
    ASSERT_EQ(FigureCount(), 2);
    EXPECT_NEAR(LineAt(0)->ends[1].x, 40, 0.2);
}

TEST_F(CutToolsUserTest, TheStretchCutAwayInsideTheBoxLeavesTheScreen)
{
    form_->PageData->AddLine(0, 20, 40, 20, 2, 1);
    form_->RedrawView(true);
    PressButton(TActionId::DrawLineAction);
    // Checks that the line is drawn before the cut. Otherwise the last check would also pass on a
    // picture that never showed it.
    ASSERT_TRUE(InkBeside(35, 20, 35, 30));
    QTest::keyClick(main_.get(), Qt::Key_D, Qt::ControlModifier);
    Click(30, 15);
    Click(50, 25);
    ASSERT_EQ(FigureCount(), 3);
    EXPECT_NEAR(LineAt(2)->ends[1].x, 30, 0.2);
    // The part outside the box is still drawn, so the missing ink at x = 35 comes from the cut and
    // not from an empty picture.
    EXPECT_TRUE(InkBeside(15, 20, 15, 30));
    EXPECT_FALSE(InkBeside(35, 20, 35, 30));
}

// The graph strip's buttons: an element that places vertices, an edge and
// a delete, read from the button file the settings name.
TEST(GraphToolsUserTest, TheGraphButtonsPlaceVerticesJoinThemAndDeleteOne)
{
    // Declared first and so destroyed last: the folder is removed only after the main window that
    // uses its files is gone.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const AnsiString folder = FromFileSystemPath(temp.path().toStdString()) + "/";
    ASSERT_TRUE(SafeSaveFile(folder + "buttons.txt",
                             "[P]\nType=Vertex\nLabel=colour,red\nWeight=cost,2.5\n"
                             "[E]\nType=Edge\nLeft=30\nWeight=length,4\n"
                             "[D]\nType=Delete\nLeft=60\n"));
    {
        TMemIniFile ini(folder + "kuvo.ini");
        ini.WriteString(kDefaultPathSection, "GraphFile", folder + "buttons.txt");
        // TMemIniFile keeps its values in memory until UpdateFile, so this must come before the
        // main form is built from the same file.
        ASSERT_TRUE(ini.UpdateFile());
    }
    FixedPrinterService printer;
    ScopedPrinterService installedPrinter(printer);
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter(prompter);
    TDPMainForm main(folder + "kuvo.ini");
    TDocumentWindows windows(main);
    main.resize(1100, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TOptionFrame& bar = *main.OptionFrame();
    // The sections become buttons 0, 1 and 2 in file order: vertex, edge, delete. ASSERT, because
    // they are fetched by index below.
    ASSERT_EQ(bar.GraphButtons->ButtonCount(), 3);
    main.FileNew1Execute();
    TChildForm* form = main.ActiveForm();
    ASSERT_NE(form, nullptr);
    // The strip's buttons start the graph tools through the main window's
    // actions, which light up for the new drawing at the next tick of the
    // enabling rules, as a drafter sees them do before clicking one; on a
    // loaded machine that tick may not have come yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&main] {
            return main.Action(TActionId::DrawVertAction)->isEnabled() &&
                   main.Action(TActionId::DrawEdgeAction)->isEnabled() &&
                   main.Action(TActionId::DeleteVertexAction)->isEnabled();
        },
        10000));
    form->Canvas2d->SetWindow(-20, -20, 120, 80);
    form->RedrawView(true);
    TGLayar& layer = *form->PageData->CurrentLayer();
    const auto click = [&](double x, double y) {
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, ToPixel(*form, x, y));
    };

    QTest::mouseClick(bar.GraphButtons->Button(0), Qt::LeftButton);
    EXPECT_EQ(ToolMode, tmGraphVertex);
    click(0, 0);
    click(20, 0);
    click(20, 20);
    // Three clicks make one graph figure with three vertices, not three figures.
    ASSERT_EQ(layer.GetCount(), 1);
    auto* graph = dynamic_cast<TGraph*>(layer.GetChild(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(AnsiString(graph->name), AnsiString(layer.name) + Sjis(u8"_グラフ"));
    ASSERT_EQ(graph->Vertices().size(), 3u);
    // Vertices are named P1, P2, P3 in the order of the clicks, and each takes the label given in
    // the button's section.
    EXPECT_EQ(graph->FindVertex("P3")->GetLabels(), (TLabels{{"colour", "red"}}));

    QTest::mouseClick(bar.GraphButtons->Button(1), Qt::LeftButton);
    EXPECT_EQ(ToolMode, tmGraphEdgeStart);
    click(0, 0);
    EXPECT_EQ(ToolMode, tmGraphEdgeEnd);
    click(20, 0);
    // The edge is named after its two ends in click order, and its weight comes from the [E]
    // section.
    const TEdge* edge = graph->FindEdge("P1-P2");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetWeights(), (TWeights{{"length", 4.0}}));

    QTest::mouseClick(bar.GraphButtons->Button(2), Qt::LeftButton);
    EXPECT_EQ(ToolMode, tmGraphDeleteVertex);
    // P2 stands at (20, 0). Deleting it takes the edge P1-P2 along, since an edge cannot stay
    // without its end.
    click(20, 0);
    EXPECT_EQ(graph->FindVertex("P2"), nullptr);
    EXPECT_TRUE(graph->Edges().empty());

    QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
    // Layer and graph are both fetched again, as the undo may have replaced them. One Ctrl+Z
    // brings back the vertex together with its edge.
    graph = dynamic_cast<TGraph*>(form->PageData->CurrentLayer()->GetChild(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Vertices().size(), 3u);
    EXPECT_EQ(graph->Edges().size(), 1u);
    EXPECT_TRUE(prompter.Texts().empty());
}

}  // namespace
