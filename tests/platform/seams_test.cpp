#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/seam.h"

#include <gtest/gtest.h>

#include <string>

TEST(Beep, CountedWhileInstalled)
{
    CountingBeeper outer;
    ScopedBeeper a(outer);
    Beep();
    {
        CountingBeeper inner;
        ScopedBeeper b(inner);
        Beep();
        Beep();
        EXPECT_EQ(inner.Count(), 2);
    }
    // The inner guard has ended, so this beep goes to outer: one before the block and one after
    // make 2.
    Beep();
    EXPECT_EQ(outer.Count(), 2);
}

TEST(Clock, ManualClockDrivesTheTicks)
{
    ManualClock clock;
    {
        ScopedClock installed(clock);
        clock.SetTickCount(1000);
        clock.SetDoubleClickTime(400);
        EXPECT_EQ(GetTickCount(), 1000u);
        EXPECT_EQ(GetDoubleClickTime(), 400);
        clock.Advance(250);
        EXPECT_EQ(GetTickCount(), 1250u);

        // the tick count wraps; differences stay right in unsigned arithmetic
        const uint32_t before = 0xFFFFFF00u;
        clock.SetTickCount(before);
        // 0xFFFFFF00 + 0x200 passes 2^32 and leaves 0x100; subtracting before wraps back to 0x200.
        clock.Advance(0x200);
        EXPECT_EQ(GetTickCount(), 0x100u);
        EXPECT_EQ(GetTickCount() - before, 0x200u);
    }
    EXPECT_GT(GetDoubleClickTime(), 0);  // the desktop's own again
}

TEST(ScriptedReplies, AnswerInOrderThenRunDry)
{
    ScriptedReplies<std::string> replies;
    replies.AddChoice("first");
    replies.AddCancel();
    replies.AddChoice("third");
    std::string value = "preset";
    EXPECT_TRUE(replies.Take(value));
    EXPECT_EQ(value, "first");
    EXPECT_FALSE(replies.Take(value));  // a cancel leaves the value alone
    EXPECT_EQ(value, "first");
    EXPECT_FALSE(replies.Empty());
    EXPECT_TRUE(replies.Take(value));
    EXPECT_EQ(value, "third");
    EXPECT_TRUE(replies.Empty());
    EXPECT_FALSE(replies.Take(value));  // none left: refused, value kept
    EXPECT_EQ(value, "third");
}
