// A drafter at work in the main window with the circle, arc, rectangle,
// offset and V-trim tools: the toolbar button, values typed into the strip, clicks
// that snap to a line's ends, then the figures, the prompt and the picture,
// and Ctrl+Z.

#include "mainwindow_fixture.h"

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "figures/enko.h"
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

class DrawToolsUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        other_ = static_cast<TSen*>(form_->PageData->AddLine(30, 10, 30, 30, 0, 1));
        form_->RedrawView(true);
    }
    TEnko* ArcAt(int i) const { return dynamic_cast<TEnko*>(form_->PageData->CurrentLayer()->GetChild(i)); }
    void Undo() { QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier); }
    // Whether anything but paper shows at a world point (within a pixel).
    bool InkAt(double x, double y) const { return InkBeside(x, y, x, y + 5); }

    TSen* other_ = nullptr;
};

TEST_F(DrawToolsUserTest, ACircleByItsCentreOnALineEndThenCirclesOfATypedRadius)
{
    PressButton(TActionId::DrawCircleAction);
    EXPECT_EQ(ToolMode, 146);
    EXPECT_EQ(Prompt(), U("中心点を指定してください。<L>任意点 <R>検索点"));
    EXPECT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->CirclePanel);
    Click(30, 10, Qt::RightButton, QPoint(-3, 2));
    EXPECT_EQ(Prompt(), U("円周点を指定してください。<L>任意点 <R>検索点"));
    Click(33, 14);
    ASSERT_EQ(FigureCount(), 2);
    TEnko* circle = ArcAt(1);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->centre[0].x, 30);
    EXPECT_EQ(circle->centre[0].y, 10);
    EXPECT_NEAR(circle->radius, 5, 0.3);
    EXPECT_TRUE(InkAt(30 - circle->radius, 10));
    EXPECT_EQ(Prompt(), U("中心点を指定してください。<L>任意点 <R>検索点"));
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkAt(25, 10));

    // A radius typed on the strip: every click places a circle of it.
    TypeInto(TOptionStrip::Circle, TStripValue::Radius, "8");
    EXPECT_EQ(ToolMode, 156);
    Click(60, 40);
    ASSERT_EQ(FigureCount(), 2);
    ASSERT_NE(ArcAt(1), nullptr);
    EXPECT_EQ(ArcAt(1)->radius, 8);
    EXPECT_TRUE(InkAt(68, 40));
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkAt(68, 40));
}

TEST_F(DrawToolsUserTest, AnArcThroughAPointBetweenTheEndsOfALine)
{
    PressButton(TActionId::DrawArc3Action);
    EXPECT_EQ(ToolMode, 150);
    Click(30, 10, Qt::RightButton, QPoint(2, 2));
    EXPECT_EQ(Prompt(), U("終了端点を指定してください。<L>任意点 <R>検索点"));
    Click(30, 30, Qt::RightButton, QPoint(-2, -2));
    EXPECT_EQ(Prompt(), U("中間通過点を指定してください。<L>任意点 <R>検索点"));
    EXPECT_FALSE(InkAt(25, 20));
    Click(25, 20);
    ASSERT_EQ(FigureCount(), 2);
    TEnko* arc = ArcAt(1);
    ASSERT_NE(arc, nullptr);
    // The free click lies within a pixel of (25, 20); the ends are exact.
    EXPECT_NEAR(arc->centre[0].x, 37.5, 0.3);
    EXPECT_NEAR(arc->centre[0].y, 20, 0.3);
    EXPECT_NEAR(arc->radius, 12.5, 0.3);
    EXPECT_EQ(arc->fullCircle, 0);
    EXPECT_TRUE(InkAt(25, 20));
    // Only the side of the line it was drawn on.
    EXPECT_FALSE(InkAt(50, 20));
    EXPECT_EQ(Prompt(), U("開始端点を指定してください。<L>任意点 <R>検索点"));
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkAt(25, 20));
}

TEST_F(DrawToolsUserTest, ARectangleOfATypedSizeCentredOnALineEnd)
{
    PressButton(TActionId::DrawBoxAction);
    EXPECT_EQ(ToolMode, 139);
    EXPECT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->BoxPanel);
    // A width and a height switch to the rectangle of given size.
    TypeInto(TOptionStrip::Box, TStripValue::Width, "20");
    TypeInto(TOptionStrip::Box, TStripValue::Height, "10");
    EXPECT_EQ(ToolMode, 141);
    EXPECT_EQ(Prompt(), U("図形位置を指定してください <L>任意点　<R>検索点"));
    EXPECT_FALSE(InkAt(40, 30));
    Click(30, 30, Qt::RightButton, QPoint(2, -3));
    ASSERT_EQ(FigureCount(), 5);
    for (int i = 1; i < 5; ++i) {
        TSen* side = LineAt(i);
        ASSERT_NE(side, nullptr);
        for (const XY& end : side->ends) {
            EXPECT_TRUE(end.x == 20 || end.x == 40) << end.x;
            EXPECT_TRUE(end.y == 25 || end.y == 35) << end.y;
        }
    }
    EXPECT_TRUE(InkAt(40, 30));
    EXPECT_TRUE(InkAt(25, 35));
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkAt(40, 30));
}

TEST_F(DrawToolsUserTest, AnOffsetLineAtATypedDistanceThenAVTrim)
{
    PressButton(TActionId::EditDrawOffsetAction);
    EXPECT_EQ(ToolMode, 56);
    EXPECT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->LinePanel2);
    TypeInto(TOptionStrip::Offset, TStripValue::Offset, "5");
    Click(30, 20, Qt::LeftButton, QPoint(1, 0));
    EXPECT_EQ(ToolMode, 57);
    EXPECT_EQ(Prompt(), U("向きと配置点を指定してください。<L>方向と任意点 <R>方向と検索点"));
    Click(32, 22);
    ASSERT_EQ(FigureCount(), 2);
    EXPECT_EQ(LineAt(1)->ends[0].x, 35);
    EXPECT_EQ(LineAt(1)->ends[1].x, 35);
    EXPECT_EQ(Prompt(), U("辺を指定してください。<L>辺指定"));
    EXPECT_TRUE(InkAt(35, 20));
    Undo();
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_FALSE(InkAt(35, 20));

    // A second line across the first, then the V-trim keeps the clicked
    // parts. Undo gave back a copy of the document: the first line anew.
    TSen* first = LineAt(0);
    TSen* across = static_cast<TSen*>(form_->PageData->AddLine(10, 20, 50, 20, 0, 1));
    form_->RedrawView(true);
    PressButton(TActionId::EditVTrimAction);
    EXPECT_EQ(ToolMode, 49);
    Click(30, 27);
    EXPECT_EQ(Prompt(), U("線分２を指定してください。<L>線分指示"));
    Click(45, 20);
    EXPECT_EQ(first->ends[0].y, 30);
    EXPECT_EQ(first->ends[1].y, 20);
    EXPECT_EQ(across->ends[0].x, 50);
    EXPECT_EQ(across->ends[1].x, 30);
    EXPECT_FALSE(InkAt(30, 13));
    EXPECT_FALSE(InkAt(15, 20));
    EXPECT_TRUE(InkAt(40, 20));
    Undo();
    EXPECT_TRUE(InkAt(30, 13));
    EXPECT_TRUE(InkAt(15, 20));
}

}  // namespace
