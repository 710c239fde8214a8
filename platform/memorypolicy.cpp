#include "platform/memorypolicy.h"
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <vector>
#endif

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

std::atomic<std::size_t> gKeptFree{128 * 1024};
std::atomic<std::size_t> gHugeStretch{0};

#if defined(__GLIBC__)
std::atomic<bool> gCodeRead{false};

// The system's small page (the least it may be), and the most a thread's
// heap is readied by at once.
constexpr std::uintptr_t kSmallPage = 4096;
constexpr std::size_t kMostReadied = 24 * kMB;

// Set while the heap's first stretch is being written, or the code read,
// aside.
std::atomic<bool> gPreparing{false};

// Asks for huge pages for those wholly inside [from, to).
void AskHugePagesWithin(std::uintptr_t from, std::uintptr_t to)
{
    const std::uintptr_t first = (from + kLargePageSize - 1) & ~(kLargePageSize - 1);
    const std::uintptr_t last = to & ~(kLargePageSize - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// The heap grown by the stretch (a block below the threshold of blocks
// mapped apart comes from the heap, which grows to hold it and the growth
// step) and freed again, so that it stays free in the heap; the huge pages
// wholly inside what the heap now spans are asked for. The block's first
// `faultedIn` bytes are to be written once, a byte a page, on the thread
// aside, before the block is freed (the block is returned for that, null
// when there is nothing to write): the first drawing's figures then go into
// pages that are there. (Measured: asking the system to fault them in is
// not enough on a virtual machine, whose host still takes the program's
// first write of each page; the write from the program takes both.)
void* AskHugePagesForHeapTop(std::size_t stretch, std::size_t faultedIn)
{
    if (stretch == 0)
        return nullptr;
    void* block = std::malloc(stretch);
    if (block == nullptr)
        return nullptr;
    const auto from = reinterpret_cast<std::uintptr_t>(block);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // A block that did not come from the heap's end (mapped apart, or the
    // heap could not grow in place) is only freed again.
    if (end == std::uintptr_t(-1) || from + stretch > end || end - from > stretch + 64 * kMB) {
        std::free(block);
        return nullptr;
    }
    AskHugePagesWithin(from, end);
    if (std::min(faultedIn, stretch) == 0) {
        std::free(block);
        return nullptr;
    }
    return block;
}

// The loaded segments, neither writable nor empty, of the program itself
// and of the math library: the objects holding this file's code and the
// cosine. (The other libraries the reading uses, the C and C++ runtimes,
// are in use from the start anyway; reading every library's pages, Qt's
// among them, took some 40 ms and made the first reading no faster.)
struct PageRange {
    std::uintptr_t from = 0, to = 0;
};

std::vector<PageRange> CodePageRanges()
{
    struct Search {
        const void* objects[2];
        std::vector<PageRange> ranges;
    } search{{reinterpret_cast<const void*>(&CodePageRanges),
              reinterpret_cast<const void*>(static_cast<double (*)(double)>(&::cos))},
             {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            const std::uintptr_t pageMask = ~(std::uintptr_t(sysconf(_SC_PAGESIZE)) - 1);
            bool holds = false;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD)
                    continue;
                const std::uintptr_t from = info->dlpi_addr + ph.p_vaddr;
                for (const void* object : s.objects) {
                    const auto at = reinterpret_cast<std::uintptr_t>(object);
                    holds = holds || (at >= from && at - from < ph.p_memsz);
                }
            }
            if (!holds)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) != 0 || ph.p_memsz == 0)
                    continue;
                const std::uintptr_t from = (info->dlpi_addr + ph.p_vaddr) & pageMask;
                const std::uintptr_t to = info->dlpi_addr + ph.p_vaddr + ph.p_memsz;
                s.ranges.push_back({from, to});
            }
            return 0;
        },
        &search);
    return search.ranges;
}

// Reads whole pages as they lie, between and across the objects placed in
// them: an address sanitizer would take a byte between two of the program's
// constants for a read past the first.
[[gnu::no_sanitize_address]] void ReadCodePages()
{
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    for (const PageRange& r : CodePageRanges())
        for (std::uintptr_t at = r.from; at < r.to; at += page)
            (void)*reinterpret_cast<const volatile char*>(at);
}

// A frame of its own that spans the stretch, written a byte a page from the
// top down, as a call that deep would reach it.
__attribute__((noinline)) void WriteStackStretch(std::size_t bytes)
{
    auto* stretch = static_cast<volatile char*>(__builtin_alloca(bytes));
    for (std::size_t at = bytes; at >= kSmallPage; at -= kSmallPage)
        stretch[at - 1] = 0;
    stretch[0] = 0;
}

// The block's first bytes written and the block freed, then the code read,
// on a thread aside (or here, where no thread can be had).
void PrepareAside(void* block, std::size_t written, bool readCode)
{
    if (block == nullptr && !readCode)
        return;
    const auto work = [block, written, readCode] {
        if (block != nullptr) {
            auto* bytes = static_cast<volatile char*>(block);
            for (std::size_t i = 0; i < written; i += 4096)
                bytes[i] = 0;
            std::free(block);
        }
        if (readCode)
            ReadCodePages();
        gPreparing = false;
        gPreparing.notify_all();
    };
    gPreparing = true;
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work();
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
    p.codeRead = true;
    // About what the program's start reaches anyway (its window built and
    // first picture painted: 132 KB measured), so that the start pays no
    // page it would not have paid; several times what reading a drawing
    // reaches below the caller.
    p.stackReady = 128 * 1024;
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
    void* block = nullptr;
    if (policy.hugeStretch != 0 && gHugeStretch.exchange(policy.hugeStretch) == 0)
        block = AskHugePagesForHeapTop(policy.hugeStretch, policy.faultedIn);
    else if (policy.hugeStretch == 0)
        gHugeStretch = 0;
    ReadyStack(policy.stackReady);
    const bool readCode = policy.codeRead && !gCodeRead.exchange(true);
    if (block != nullptr || readCode) {
        WaitForMemoryPolicy();  // one thread aside at a time
        PrepareAside(block, std::min(policy.faultedIn, policy.hugeStretch), readCode);
    }
#endif
}

void ReadyStack(std::size_t bytes)
{
#if defined(__GLIBC__)
    rlimit limit{};
    if (bytes == 0 || getrlimit(RLIMIT_STACK, &limit) != 0)
        return;
    if (limit.rlim_cur != RLIM_INFINITY)
        bytes = std::min<std::size_t>(bytes, limit.rlim_cur / 4);
    WriteStackStretch(bytes);
#else
    (void)bytes;
#endif
}

void ReadyThreadHeap(std::size_t bytes)
{
#if defined(__GLIBC__)
    if (gHugeStretch.load() == 0 || bytes < kLargePageSize)
        return;
    // One block, below the threshold of blocks mapped apart and well inside
    // the most a thread's heap spans (64 MB), so that it comes from the
    // thread's own heap, which grows to hold it at once; freed, it stays
    // there as the heap's free top (the policy keeps what is freed), where
    // the thread's next blocks come from. Its huge pages are had in one
    // call: under a hypervisor the first touch of every small page costs
    // far more than the figure written into it.
    const std::size_t n = std::min(bytes, kMostReadied);
    void* block = std::malloc(n);
    if (block == nullptr)
        return;
    const auto from = reinterpret_cast<std::uintptr_t>(block);
    AskHugePagesWithin(from, from + n);
    // Every page of the block, the small ones before the first huge page
    // included: the thread's next blocks start there.
    const std::uintptr_t begin = (from + kSmallPage - 1) & ~(kSmallPage - 1);
    const std::uintptr_t end = (from + n) & ~(kSmallPage - 1);
    bool present = false;
#if defined(MADV_POPULATE_WRITE)
    present = madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
#endif
    // A system without the call: a byte a page, as the writing would.
    auto* pages = reinterpret_cast<volatile char*>(begin);
    for (std::uintptr_t i = 0; !present && i < end - begin; i += kSmallPage)
        pages[i] = 0;
    std::free(block);
#else
    (void)bytes;
#endif
}

bool GiveBackFreedMemory(bool noDocumentOpen)
{
#if defined(__GLIBC__)
    if (!noDocumentOpen && FreeHeapBytes() <= gKeptFree)
        return false;
    malloc_trim(0);
    (void)AskHugePagesForHeapTop(gHugeStretch, 0);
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

bool CodePagesMapped()
{
#if defined(__GLIBC__)
    // Bit 63 of each page's entry tells whether it is present.
    const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    bool all = true;
    for (const PageRange& r : CodePageRanges())
        for (std::uintptr_t at = r.from; at < r.to && all; at += page) {
            std::uint64_t entry = 0;
            all = pread(fd, &entry, sizeof entry, off_t(at / page * sizeof entry)) == sizeof entry &&
                  (entry >> 63) != 0;
        }
    close(fd);
    return all;
#else
    return false;
#endif
}

bool ProgramBoundAtLoad()
{
#if defined(__GLIBC__)
    // The first object listed is the program itself.
    bool bound = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_DYNAMIC)
                    continue;
                const auto* d = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + ph.p_vaddr);
                for (; d->d_tag != DT_NULL; ++d) {
                    const bool now = d->d_tag == DT_BIND_NOW ||
                                     (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_BIND_NOW) != 0) ||
                                     (d->d_tag == DT_FLAGS_1 && (d->d_un.d_val & DF_1_NOW) != 0);
                    *static_cast<bool*>(data) = *static_cast<bool*>(data) || now;
                }
            }
            return 1;
        },
        &bound);
    return bound;
#else
    return false;
#endif
}
