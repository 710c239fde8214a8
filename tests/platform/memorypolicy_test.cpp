#include "platform/memorypolicy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

// Under a sanitizer its own allocator stands in for the C library's heap,
// whose keeping and giving back the policy steers: the cases that look at
// that heap have nothing to look at there.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kCLibraryHeap = false;
#else
constexpr bool kCLibraryHeap = true;
#endif

// Below the smallest threshold of blocks mapped apart: always from the heap.
constexpr std::size_t kBlock = 64 * 1024;

// The heap the main arena spans, in bytes.
std::size_t HeapSpan() { return mallinfo2().arena; }

// The process's resident bytes.
std::size_t Resident()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return 0;
    unsigned long size = 0, resident = 0;
    const bool ok = std::fscanf(f, "%lu %lu", &size, &resident) == 2;
    std::fclose(f);
    return ok ? resident * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

// Blocks of kBlock bytes, written to, amounting to `bytes`.
std::vector<void*> Blocks(std::size_t bytes)
{
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock + 1);  // made first, so that it pins no block's heap
    for (std::size_t n = 0; n < bytes; n += kBlock) {
        void* block = std::malloc(kBlock);
        std::memset(block, 1, kBlock);
        blocks.push_back(block);
    }
    return blocks;
}

void FreeAll(std::vector<void*>& blocks)
{
    for (void* block : blocks)
        std::free(block);
    blocks.clear();
}

// A bound of 64 MB, no huge pages: the cases below stay small.
TMemoryPolicy SmallPolicy()
{
    TMemoryPolicy p = ProgramMemoryPolicy();
    p.keptFree = 64 * kMB;
    p.growthStep = 1 * kMB;
    p.hugeStretch = 0;
    p.codeRead = false;
    return p;
}

class MemoryPolicyTest : public ::testing::Test {
protected:
    void SetUp() override { malloc_trim(0); }
    void TearDown() override
    {
        ApplyMemoryPolicy(PlainMemoryPolicy());
        malloc_trim(0);
    }
};

// Runs the case in a process of its own, started afresh from this binary:
// what the tests before it left in this process's heap (a block kept, a
// thread's heap, free memory below a pinned block) would count as the
// drawing's, and a forked process inherits it. The case's checks fail the
// new process; run the test alone to read which.
template <class Case>
void InFreshProcess(Case body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "a check of the case failed in its own process";
}

TEST_F(MemoryPolicyTest, FreedHeapIsKeptUnderTheBoundAndGivenBackWhenNoDocumentIsOpen)
{
    if (!kCLibraryHeap)
        GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's heap";
    InFreshProcess([] {
        // The plain road: what is freed at the heap's top goes back at once.
        ApplyMemoryPolicy(PlainMemoryPolicy());
        std::vector<void*> blocks = Blocks(32 * kMB);
        const std::size_t grown = HeapSpan();
        FreeAll(blocks);
        EXPECT_LT(HeapSpan() + 24 * kMB, grown);

        // The program's: kept for the next document, under the bound.
        ApplyMemoryPolicy(SmallPolicy());
        blocks = Blocks(32 * kMB);
        const std::size_t held = HeapSpan();
        FreeAll(blocks);
        EXPECT_GE(HeapSpan(), held);
        EXPECT_GE(FreeHeapBytes(), 32 * kMB);
        EXPECT_FALSE(GiveBackFreedMemory(false));
        EXPECT_GE(HeapSpan(), held);
        // Reading it again takes the kept heap: the heap does not grow.
        blocks = Blocks(32 * kMB);
        EXPECT_EQ(HeapSpan(), held);
        FreeAll(blocks);
        // The last document closed: all of it goes back.
        EXPECT_TRUE(GiveBackFreedMemory(true));
        EXPECT_LT(HeapSpan() + 24 * kMB, held);
    });
}

TEST_F(MemoryPolicyTest, FreeHeapAboveTheBoundGoesBackWhenADocumentCloses)
{
    if (!kCLibraryHeap)
        GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's heap";
    ApplyMemoryPolicy(SmallPolicy());
    // 96 MB freed below a block still in use: the top cannot shrink, and the
    // C library's own trim never sees it.
    std::vector<void*> blocks = Blocks(96 * kMB);
    void* pin = std::malloc(kBlock);
    std::memset(pin, 1, kBlock);
    FreeAll(blocks);
    ASSERT_GT(FreeHeapBytes(), 64 * kMB);
    const std::size_t before = Resident();
    EXPECT_TRUE(GiveBackFreedMemory(false));
    EXPECT_LT(Resident() + 64 * kMB, before);
    // Under the bound again: nothing more to give back while documents are open.
    std::free(pin);
    blocks = Blocks(16 * kMB);
    pin = std::malloc(kBlock);
    FreeAll(blocks);
    EXPECT_LE(FreeHeapBytes(), 64 * kMB);
    EXPECT_FALSE(GiveBackFreedMemory(false));
    std::free(pin);
}

// The stretch asked for huge pages is only reserved; what the policy asks to
// be written is resident once written, and the heap's next blocks take it.
TEST_F(MemoryPolicyTest, HugeStretchIsFaultedInOnlyAsFarAsAsked)
{
    if (!kCLibraryHeap)
        GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's heap";
    struct Case {
        std::size_t faultedIn;
        std::size_t leastGrowth, mostGrowth;
    };
    const Case cases[] = {
        {0, 0, 4 * kMB},
        {8 * kMB, 6 * kMB, 16 * kMB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faultedIn);
        ApplyMemoryPolicy(PlainMemoryPolicy());
        malloc_trim(0);
        TMemoryPolicy p = SmallPolicy();
        p.hugeStretch = 16 * kMB;
        p.faultedIn = c.faultedIn;
        const std::size_t before = Resident();
        ApplyMemoryPolicy(p);
        WaitForMemoryPolicy();
        const std::size_t applied = Resident();
        EXPECT_GE(applied, before + c.leastGrowth);
        EXPECT_LT(applied, before + c.mostGrowth);
        EXPECT_GE(FreeHeapBytes(), 16 * kMB);
        std::vector<void*> blocks = Blocks(4 * kMB);
        if (c.faultedIn >= 8 * kMB) {
            EXPECT_LT(Resident(), applied + 2 * kMB);
        }
        FreeAll(blocks);
    }
}

// The code read aside: in a new process (a forked one, whose page tables
// the system fills anew as the code is used) the plain road leaves pages of
// the program's code and the math library unmapped; once the policy's
// reading is done, every one of them is there.
TEST(MemoryPolicyCodeTest, CodeReadAsideMapsEveryPageOfTheProgramAndTheMathLibrary)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool mappedPlain = CodePagesMapped();
        TMemoryPolicy p = PlainMemoryPolicy();
        p.codeRead = true;
        ApplyMemoryPolicy(p);
        WaitForMemoryPolicy();
        const bool mappedRead = CodePagesMapped();
        _exit((mappedPlain ? 1 : 0) | (mappedRead ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the plain road had every page mapped already";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 2) << "pages left unmapped after the reading";
}

// The pages of [from, to) not present in the process.
int AbsentPages(std::uintptr_t from, std::uintptr_t to)
{
    const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    int absent = 0;
    for (std::uintptr_t at = from / page * page; at < to; at += page) {
        std::uint64_t entry = 0;
        if (pread(fd, &entry, sizeof entry, off_t(at / page * sizeof entry)) != sizeof entry || (entry >> 63) == 0)
            ++absent;
    }
    close(fd);
    return absent;
}

// The stack readied: in a forked process, the stretch from half a megabyte
// to one below the caller (deeper than these tests reach) is absent on the
// plain road and present once the policy readies a megabyte; the program's
// policy readies some.
TEST(MemoryPolicyCodeTest, ReadiedStackIsPresentBelowTheCaller)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 4 * kMB)
        GTEST_SKIP() << "a stack limit under 4 MB";
    EXPECT_GT(ProgramMemoryPolicy().stackReady, 0u);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        const std::uintptr_t from = here - kMB + 64 * 1024, to = here - kMB / 2;
        ApplyMemoryPolicy(PlainMemoryPolicy());
        const int absentPlain = AbsentPages(from, to);
        TMemoryPolicy p = PlainMemoryPolicy();
        p.stackReady = kMB;
        ApplyMemoryPolicy(p);
        const int absentReadied = AbsentPages(from, to);
        _exit((absentPlain > 0 ? 1 : 0) | (absentReadied == 0 ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 1) << "the plain road had the stretch present already";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 2) << "pages of the stretch left absent after the readying";
}

// The program and the processes that stand for it (these tests among them)
// bind their calls into the shared libraries when loaded, so that no first
// call (the math library's, the aligned allocation's) looks its name up
// through every library while a drawing is read.
TEST(MemoryPolicyCodeTest, TheProgramIsBoundAtLoad)
{
    EXPECT_TRUE(ProgramBoundAtLoad());
}

// The faults the calling thread has taken so far.
long ThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A reader's thread readied for the figures it is about to make: under the
// program's policy the blocks the thread then takes come from memory made
// present at once (huge pages where the system has them), not a page
// fault apiece; under the plain policy the readying does nothing. (The
// program's case first, while the thread's heap is new: a heap left by a
// thread before holds what it freed.)
TEST_F(MemoryPolicyTest, ReadiedThreadHeapTakesTheThreadsBlocksWithoutFaults)
{
    InFreshProcess([] {
        for (const bool program : {true, false}) {
            SCOPED_TRACE(program ? "program" : "plain");
            TMemoryPolicy p = SmallPolicy();
            if (program)
                p.hugeStretch = 16 * kMB;
            ApplyMemoryPolicy(p);
            WaitForMemoryPolicy();
            std::size_t spanBefore = 0, spanReadied = 0, freeReadied = 0;
            long faultsOfBlocks = 0;
            std::thread([&] {
                std::free(std::malloc(kBlock));  // the thread's heap made first
                spanBefore = mallinfo2().arena;
                ReadyThreadHeap(16 * kMB);
                spanReadied = mallinfo2().arena;
                freeReadied = FreeHeapBytes();
                const long before = ThreadFaults();
                std::vector<void*> blocks = Blocks(8 * kMB);
                faultsOfBlocks = ThreadFaults() - before;
                FreeAll(blocks);
            }).join();
            // Under a sanitizer its own allocator stands in for the C library's
            // heap, which is what is readied: the readying still runs (the race
            // checks watch it), but there is no heap of the C library to look at.
            if (kCLibraryHeap && program) {
                EXPECT_GE(freeReadied, 14 * kMB);
                EXPECT_LT(faultsOfBlocks, 64);
            } else if (kCLibraryHeap) {
                EXPECT_EQ(spanReadied, spanBefore);
            }
            ApplyMemoryPolicy(PlainMemoryPolicy());
            malloc_trim(0);
        }
    });
}

}  // namespace
