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
#include <vector>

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

// The circle and arc tools take no point that would give a circle of
// radius 0 or no arc at all: a radius point on the centre, both ends of a
// diameter in one place, two of an arc's three points on one spot, an
// arc's end on its start or its centre. Clicked at one free point twice, or
// searched at one line end twice, such a point is refused as a line's end
// on its start is: nothing built, no undo step, the step issued again with
// its prompt; a point elsewhere then builds the figure.
TEST_F(DrawToolsUserTest, TheCircleToolsTakeNoPointsOnOneSpot)
{
    const XY lineEnd{30, 10};
    const struct {
        const char* what;
        TActionId action;
        std::vector<XY> before;  // taken
        XY again;                // refused: on a point before
        bool searched;           // both at the line's end by right clicks
        int step;
        std::vector<XY> after;  // then taken, the last building
    } cases[] = {
        {"radius point on the centre", TActionId::DrawCircleAction, {{60, 40}}, {60, 40}, false, 147, {{60, 50}}},
        {"radius point searched on the centre", TActionId::DrawCircleAction, {lineEnd}, lineEnd, true, 147,
         {{40, 10}}},
        {"both ends of a diameter", TActionId::DrawEllipseAction, {{60, 40}}, {60, 40}, false, 149, {{70, 40}}},
        {"both ends of a diameter searched", TActionId::DrawEllipseAction, {lineEnd}, lineEnd, true, 149,
         {{40, 10}}},
        {"an arc's two ends", TActionId::DrawArc3Action, {{60, 40}}, {60, 40}, false, 151, {{80, 40}, {70, 45}}},
        {"an arc's two ends searched", TActionId::DrawArc3Action, {lineEnd}, lineEnd, true, 151,
         {{50, 10}, {40, 15}}},
        {"an arc through its first end", TActionId::DrawArc3Action, {{60, 40}, {80, 40}}, {60, 40}, false, 152,
         {{70, 45}}},
        {"an arc through its second end", TActionId::DrawArc3Action, {{60, 40}, {80, 40}}, {80, 40}, false, 152,
         {{70, 45}}},
        {"an arc's start on its centre", TActionId::DrawArcAction, {{60, 40}}, {60, 40}, false, 154,
         {{70, 40}, {60, 50}}},
        {"an arc's start searched on its centre", TActionId::DrawArcAction, {lineEnd}, lineEnd, true, 154,
         {{40, 10}, {30, 20}}},
        {"an arc's end on its start", TActionId::DrawArcAction, {{60, 40}, {70, 40}}, {70, 40}, false, 155,
         {{60, 50}}},
        {"an arc's end on its centre", TActionId::DrawArcAction, {{60, 40}, {70, 40}}, {60, 40}, false, 155,
         {{60, 50}}},
    };
    const auto click = [this](const XY& p, bool searched, QPoint nudge) {
        if (searched)
            Click(p.x, p.y, Qt::RightButton, nudge);
        else
            Click(p.x, p.y);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PressButton(c.action));
        for (const XY& p : c.before)
            click(p, c.searched, QPoint(2, -1));
        ASSERT_EQ(ToolMode, c.step);
        const QString prompt = Prompt();
        const int undos = form_->UndoCount();
        main_->StatusPanel(0)->clear();
        click(c.again, c.searched, QPoint(-1, 2));
        EXPECT_EQ(FigureCount(), 1);
        EXPECT_EQ(form_->UndoCount(), undos);
        EXPECT_EQ(ToolMode, c.step);
        EXPECT_EQ(Prompt(), prompt);
        EXPECT_TRUE(form_->InputInProgress);

        for (const XY& p : c.after)
            Click(p.x, p.y);
        EXPECT_EQ(FigureCount(), 2);
        const TEnko* built = ArcAt(FigureCount() - 1);
        EXPECT_TRUE(built != nullptr && built->radius > 1.0);
        while (FigureCount() > 1)
            Undo();
    }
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
