#pragma once
// Observing the vector-register state from a test: whether the upper halves
// of the ymm registers are in use (XGETBV with ECX = 1), and leaving them in
// use as the libraries that dirty the state do.

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KUVO_VECTOR_STATE_PROBE 1
#include <cpuid.h>

namespace kuvo_test {

// Whether the processor reports which register states are in use.
inline bool VectorStateReadable()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & 4) != 0;
}

// True while the upper halves of the ymm registers are in use.
inline bool UpperHalvesInUse()
{
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & 4) != 0;
}

// All ones into a whole ymm register, as the libraries leave it.
inline void DirtyUpperHalves()
{
    asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
}

}  // namespace kuvo_test

#endif
