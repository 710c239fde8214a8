#include "platform/heapsteps.h"

#include <malloc.h>
#include <mutex>

namespace {

// The room a heap keeps beyond what it was asked for. A thread's heap made
// meanwhile is opened whole (64 MB, the most a thread's heap holds) at
// once; the main heap grows in steps of this size. Only the pages written
// take memory.
constexpr int kLargeTopPad = 64 << 20;
// The library's own setting (see mallopt(3)).
constexpr int kUsualTopPad = 128 << 10;

std::mutex gMutex;
int gGuards = 0;

}  // namespace

LargeHeapSteps::LargeHeapSteps()
{
    const std::lock_guard<std::mutex> lock(gMutex);
    if (gGuards++ == 0)
        mallopt(M_TOP_PAD, kLargeTopPad);
}

LargeHeapSteps::~LargeHeapSteps()
{
    const std::lock_guard<std::mutex> lock(gMutex);
    if (--gGuards == 0)
        mallopt(M_TOP_PAD, kUsualTopPad);
}
