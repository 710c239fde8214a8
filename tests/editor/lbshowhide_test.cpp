/*
 * Tests a label that shows itself for a set interval and then hides. ShowTimed shows it and starts
 * a single-shot timer, and TimerFired hides it and lets the timer go. Most tests call TimerFired
 * themselves instead of waiting, and one lets the real timer run. The last test works the label
 * through a window's cursor hints.
 */
#include "editor/lbshowhide.h"
#include "tests/editor/childform_fixture.h"

#include <QTimer>
#include <QWidget>

namespace {

TEST(LbShowHideTest, StartsHiddenAndCentredWithASecondOfInterval)
{
    QWidget owner;
    TLbShowHide label(&owner);
    EXPECT_TRUE(label.isHidden());
    EXPECT_EQ(label.alignment(), Qt::AlignCenter);
    EXPECT_EQ(label.Interval(), 1000);
    EXPECT_EQ(label.Timer(), nullptr);
}

TEST(LbShowHideTest, ShowsForItsIntervalAndThenHides)
{
    QWidget owner;
    TLbShowHide label(&owner);
    // Differs from the default of 1000, so the timer's interval below must come from this call.
    label.SetInterval(700);
    label.ShowTimed();
    EXPECT_FALSE(label.isHidden());
    QTimer* timer = label.Timer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 700);
    label.TimerFired();
    EXPECT_TRUE(label.isHidden());
    EXPECT_EQ(label.Timer(), nullptr);
    // The next showing starts anew.
    label.ShowTimed();
    EXPECT_FALSE(label.isHidden());
    ASSERT_NE(label.Timer(), nullptr);
    EXPECT_TRUE(label.Timer()->isActive());
}

TEST(LbShowHideTest, ASecondShowingWithinTheIntervalKeepsTheFirstOnesEnd)
{
    QWidget owner;
    TLbShowHide label(&owner);
    label.SetInterval(500);
    label.ShowTimed();
    QTimer* first = label.Timer();
    // Uses up 200 of the 500 ms; a restarted timer would again have about 500 left and fail the
    // limit below.
    QTest::qWait(200);
    label.ShowTimed();
    // The same timer, not started again: it ends 500 ms after the first
    // (give or take the 5% a coarse timer may move).
    EXPECT_EQ(label.Timer(), first);
    EXPECT_LE(first->remainingTime(), 300 + 25);
    label.TimerFired();
    EXPECT_TRUE(label.isHidden());
}

TEST(LbShowHideTest, HiddenByOtherMeansItShowsAnewForAWholeInterval)
{
    QWidget owner;
    TLbShowHide label(&owner);
    label.SetInterval(500);
    label.ShowTimed();
    QTimer* first = label.Timer();
    // Hidden directly and not by its timer, so the old timer is still pending when the label is
    // shown again.
    label.hide();
    label.ShowTimed();
    EXPECT_FALSE(label.isHidden());
    ASSERT_NE(label.Timer(), nullptr);
    EXPECT_NE(label.Timer(), first);
    EXPECT_TRUE(label.Timer()->isActive());
    EXPECT_GT(label.Timer()->remainingTime(), 400);
    label.TimerFired();
    EXPECT_TRUE(label.isHidden());
}

TEST(LbShowHideTest, TheTimersOwnTickHidesIt)
{
    QWidget owner;
    TLbShowHide label(&owner);
    label.SetInterval(1);
    label.ShowTimed();
    // The wait ends as soon as the label hides; 5000 ms is only the limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&label] { return label.isHidden(); }, 5000));
    EXPECT_EQ(label.Timer(), nullptr);
}

using childtest::ChildFormTest;

TEST_F(ChildFormTest, TheWindowsHintsHideHalfASecondAfterTheFirst)
{
    auto form = MakeForm();
    TLbShowHide& hint = *form->CursorHintLabel();
    EXPECT_TRUE(hint.isHidden());
    form->ShowCursorHint(40, 60, Sjis(u8" 点を検索できませんでした "));
    EXPECT_FALSE(hint.isHidden());
    EXPECT_EQ(QStringToCp932(hint.text()), Sjis(u8" 点を検索できませんでした "));
    // The hint stands 10 to the right of the given point, with its lower edge at the point's
    // height.
    EXPECT_EQ(hint.x(), 50);
    EXPECT_EQ(hint.y() + hint.height(), 60);
    QTimer* timer = hint.Timer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500);
    // A second hint shows its text where it says, within the first's time.
    form->ShowCursorHint(100, 80, Sjis(u8"再描画しました"));
    EXPECT_EQ(QStringToCp932(hint.text()), Sjis(u8"再描画しました"));
    EXPECT_EQ(hint.x(), 110);
    // The same timer as for the first hint, so the second gets only what is left of the first
    // one's time.
    EXPECT_EQ(hint.Timer(), timer);
    hint.TimerFired();
    EXPECT_TRUE(hint.isHidden());
}

}  // namespace
