// A thread that gives way: its own niceness goes up, the threads it starts
// after take it, and the other threads of the program keep theirs.
#include "platform/threadcount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

int ThreadNiceness()
{
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}

TEST(ThreadPriority, ALoweredThreadAndItsThreadsGiveWayAndNoOtherDoes)
{
    const int before = ThreadNiceness();
    int lowered = -100, started = -100, atEnd = -100;
    bool done = false;
    std::thread([&] {
        done = LowerCallingThreadPriority(5);
        lowered = ThreadNiceness();
        std::thread([&] { started = ThreadNiceness(); }).join();
        LowerCallingThreadPriority(100);
        atEnd = ThreadNiceness();
    }).join();
    ASSERT_TRUE(done);
    EXPECT_EQ(lowered, std::min(before + 5, 19));
    EXPECT_EQ(started, lowered);
    EXPECT_EQ(atEnd, 19);
    EXPECT_EQ(ThreadNiceness(), before);
    int fresh = -100;
    std::thread([&] { fresh = ThreadNiceness(); }).join();
    EXPECT_EQ(fresh, before);
}

}  // namespace
