// The frames a drafter sees around a selection in the groups mode: the
// dotted frame a press on a handle shows goes with the click, a double
// click on a handle included, and the selection frame of a group is one
// pixel wide whatever the screen last drew with.

#include "mainwindow_fixture.h"

#include "editor/childform.h"
#include "editor/childhost.h"
#include "editor/toolmode.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/clock.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using A = TActionId;

constexpr double kPi = 3.141592653589793;

// The format dialog a double click opens, cancelled.
class CancelledFormatDialog : public TFormatDialog {
public:
    int runs = 0;
    bool Run(QWidget*, TChildForm&, TFormatValues&) override
    {
        ++runs;
        return false;
    }
};

class SelectionFramesUserTest : public MainWindowTest {
protected:
    bool ButtonsLightByThemselves() const override { return false; }

    CancelledFormatDialog format_;
    ScopedFormatDialog installedFormat_{format_};

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        clock_.SetDoubleClickTime(500);
        clock_.SetTickCount(100000);
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
    }
    QImage Shown() const
    {
        QCoreApplication::processEvents();
        return form_->ScreenPicture().Image().copy();
    }
    // The cursor moved over the drawing with no button down.
    void MoveTo(double x, double y)
    {
        const QPoint p = ToPixel(*form_, x, y);
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(form_->PaintBox()->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form_->PaintBox(), &move);
    }
};

// A square picked in the groups mode; its box's lower left handle clicked
// once, and then twice within the double-click time: the double click
// opens the square's format (cancelled here), and the picture is the one
// a single click leaves, without the dotted frame of the press.
TEST_F(SelectionFramesUserTest, ADoubleClickOnAHandleLeavesNoDottedFrame)
{
    TPolygon* square = NewSquare(20, 20, 30);
    form_->PageData->CurrentLayer()->AddChild(square);
    form_->PageData->CurrentLayer()->TakeBoundsOfChildren();
    form_->RedrawView(true);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectGroupAction));
    Click(20, 35);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    clock_.Advance(1000);

    Click(20, 20);
    EXPECT_EQ(format_.runs, 0);
    EXPECT_EQ(ToolMode, tmSelectGroups);
    const QImage single = Shown();

    clock_.Advance(100);
    Click(20, 20);
    EXPECT_EQ(format_.runs, 1);
    EXPECT_EQ(ToolMode, tmSelectGroups);
    const QImage twice = Shown();
    ASSERT_EQ(twice.size(), single.size());
    int differing = 0;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x)
            differing += single.pixel(x, y) != twice.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // The square itself is as it was.
    EXPECT_EQ(square->vertices.size(), 4u);
    EXPECT_EQ(form_->UndoCount(), 0);
}

// The arc trim's band draws with a wide pen; after it, a group picked in
// the groups mode shows its red frame one pixel wide.
TEST_F(SelectionFramesUserTest, AGroupsFrameIsOnePixelWideAfterAWideBand)
{
    form_->PageData->AddArc(60, 30, 10, 0, 2 * kPi, 1.0, 0.0, 1, 3, 1);
    auto* group = new TGroup();
    auto* line = new TSen(0, 50, 30, 70);
    line->UpdateBounds(nullptr);
    group->AddChild(line);
    group->UpdateBounds(nullptr);
    form_->PageData->CurrentLayer()->AddChild(group);
    form_->PageData->CurrentLayer()->TakeBoundsOfChildren();
    form_->RedrawView(true);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());

    ASSERT_NO_FATAL_FAILURE(PressButton(A::EditArcTrimAction));
    Click(60, 40);
    Click(70, 30);
    ASSERT_EQ(ToolMode, tmArcTrimEnd);
    for (int deg = 10; deg <= 80; deg += 10)
        MoveTo(60 + 10 * std::cos(deg * kPi / 180), 30 + 10 * std::sin(deg * kPi / 180));

    ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectGroupAction));
    clock_.Advance(1000);
    Click(15, 60);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    ASSERT_EQ(form_->PageData->Selection[0], group);

    // Across the left side of the frame, a quarter up (away from its
    // handles): one red pixel.
    const QImage shown = Shown();
    const QPoint side = ToPixel(*form_, 0, 55);
    int red = 0;
    for (int x = side.x() - 6; x <= side.x() + 6; ++x)
        red += shown.pixel(x, side.y()) == qRgb(255, 0, 0);
    EXPECT_EQ(red, 1);
    // Along it, the frame is there.
    const QPoint higher = ToPixel(*form_, 0, 57);
    int along = 0;
    for (int x = higher.x() - 1; x <= higher.x() + 1; ++x)
        along += shown.pixel(x, higher.y()) == qRgb(255, 0, 0);
    EXPECT_EQ(along, 1);
}

}  // namespace
