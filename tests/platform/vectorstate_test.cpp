// Clearing the vector state: Qt's font machinery returns with the upper
// register halves in use, which slowed every later piece of SSE geometry (a
// snap search after a redraw ran about ten times slower) until cleared.
#include "platform/vectorstate.h"
#include <gtest/gtest.h>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>

namespace {

// Whether the processor reports which register states are in use (XGETBV
// with ECX = 1).
bool InUseReadable()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & 4) != 0;
}

// True while the upper halves of the ymm registers are in use.
bool UpperHalvesInUse()
{
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & 4) != 0;
}

TEST(VectorState, ClearingEndsTheUse)
{
    if (!InUseReadable())
        GTEST_SKIP() << "the processor does not report its register states";
    // All ones into a whole ymm register, as the libraries leave it.
    asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
    EXPECT_TRUE(UpperHalvesInUse());
    ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
}

}  // namespace

#endif
