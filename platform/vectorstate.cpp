/*
 * Issues vzeroupper from a function of its own built for AVX, reached only after a run-time check
 * of the processor.
 */
#include "platform/vectorstate.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace {

__attribute__((target("avx"))) void ZeroUpper()
{
    _mm256_zeroupper();
}

bool HasAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

}  // namespace

void ClearUpperVectorState()
{
    if (HasAvx())
        ZeroUpper();
}

#else

void ClearUpperVectorState() {}

#endif
