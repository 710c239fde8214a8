#include "platform/memorypolicy.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

std::atomic<std::size_t> gKeptFree{128 * 1024};
std::atomic<std::size_t> gHugeStretch{0};

#if defined(__GLIBC__)
// The huge page of the kernel's transparent huge pages on this machine.
constexpr std::uintptr_t kHugePage = 2 * kMB;

// Set while the heap's first stretch is being written aside.
std::atomic<bool> gPreparing{false};

// The heap grown by the stretch (a block below the threshold of blocks
// mapped apart comes from the heap, which grows to hold it and the growth
// step) and freed again, so that it stays free in the heap; the huge pages
// wholly inside what the heap now spans are asked for. The block's first
// `faultedIn` bytes are written once, a byte a page, on a thread aside,
// before the block is freed: the first drawing's figures then go into pages
// that are there. (Measured: asking the system to fault them in is not
// enough on a virtual machine, whose host still takes the program's first
// write of each page; the write from the program takes both.)
void AskHugePagesForHeapTop(std::size_t stretch, std::size_t faultedIn)
{
    if (stretch == 0)
        return;
    void* block = std::malloc(stretch);
    if (block == nullptr)
        return;
    const auto from = reinterpret_cast<std::uintptr_t>(block);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // A block that did not come from the heap's end (mapped apart, or the
    // heap could not grow in place) is only freed again.
    if (end == std::uintptr_t(-1) || from + stretch > end || end - from > stretch + 64 * kMB) {
        std::free(block);
        return;
    }
    const std::uintptr_t first = (from + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    const std::size_t written = std::min(faultedIn, stretch);
    if (written == 0) {
        std::free(block);
        return;
    }
    const auto write = [block, written] {
        auto* bytes = static_cast<volatile char*>(block);
        for (std::size_t i = 0; i < written; i += 4096)
            bytes[i] = 0;
        std::free(block);
        gPreparing = false;
        gPreparing.notify_all();
    };
    gPreparing = true;
    try {
        std::thread(write).detach();
    } catch (const std::system_error&) {
        write();
    }
}
#endif

}  // namespace

TMemoryPolicy ProgramMemoryPolicy()
{
    TMemoryPolicy p;
    // Some hundreds of megabytes: a drawing of a million figures holds about
    // that much, and a machine that draws one has it to spare; what a closed
    // drawing leaves beyond it goes back.
    p.keptFree = 256 * kMB;
    p.growthStep = 16 * kMB;
    p.ownMapFrom = 32 * kMB;  // the most the C library lets come from the heap
    p.hugeStretch = 16 * kMB;
    p.faultedIn = 8 * kMB;
    return p;
}

TMemoryPolicy PlainMemoryPolicy()
{
    TMemoryPolicy p;
    p.keptFree = 128 * 1024;
    p.growthStep = 128 * 1024;
    p.ownMapFrom = 128 * 1024;
    p.hugeStretch = 0;
    return p;
}

void ApplyMemoryPolicy(const TMemoryPolicy& policy)
{
    gKeptFree = policy.keptFree;
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, int(std::min<std::size_t>(policy.keptFree, 0x7FFFFFFF)));
    mallopt(M_TOP_PAD, int(std::min<std::size_t>(policy.growthStep, 0x7FFFFFFF)));
    mallopt(M_MMAP_THRESHOLD, int(std::min<std::size_t>(policy.ownMapFrom, 0x7FFFFFFF)));
    // Once per process: the stretch stays asked for until the heap is
    // given back (GiveBackFreedMemory asks again).
    if (policy.hugeStretch != 0 && gHugeStretch.exchange(policy.hugeStretch) == 0)
        AskHugePagesForHeapTop(policy.hugeStretch, policy.faultedIn);
    else if (policy.hugeStretch == 0)
        gHugeStretch = 0;
#endif
}

bool GiveBackFreedMemory(bool noDocumentOpen)
{
#if defined(__GLIBC__)
    if (!noDocumentOpen && FreeHeapBytes() <= gKeptFree)
        return false;
    malloc_trim(0);
    AskHugePagesForHeapTop(gHugeStretch, 0);
    return true;
#else
    (void)noDocumentOpen;
    return false;
#endif
}

std::size_t FreeHeapBytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.fordblks;
#else
    return 0;
#endif
}

void WaitForMemoryPolicy()
{
    gPreparing.wait(true);
}
