#include "platform/releasabletext.h"

#include "platform/files.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// A private mapping of n bytes (a multiple of kLargePageSize) that starts on a
// large page: more is mapped and the slack on either side unmapped.
void* MapAligned(std::size_t n)
{
    void* p = mmap(nullptr, n + kLargePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return p;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t start = (at + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
    if (start > at)
        munmap(p, start - at);
    const std::uintptr_t slack = at + n + kLargePageSize - (start + n);
    if (slack > 0)
        munmap(reinterpret_cast<void*>(start + n), slack);
    return reinterpret_cast<void*>(start);
}

}  // namespace

ReleasableText::ReleasableText(std::size_t size, std::size_t releasableFrom, std::size_t releaseStep, bool guard,
                               bool largePages)
    : releasableFrom_(std::min(releasableFrom, size)),
      step_(releaseStep != 0 ? releaseStep : std::clamp<std::size_t>(size / 48, 128u << 10, 1u << 20)),
      guard_(guard)
{
    page_ = SystemPageSize();
    if (size == 0 || size > std::size_t(-1) - 2 * kLargePageSize)
        return;
    void* p = MAP_FAILED;
    std::size_t mapped = 0;
    if (largePages && size >= 2 * kLargePageSize && kLargePageSize % page_ == 0) {
        mapped = (size + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
        p = MapAligned(mapped);
        if (p != MAP_FAILED && madvise(p, mapped, MADV_HUGEPAGE) == 0)
            page_ = kLargePageSize;
    }
    if (p == MAP_FAILED) {
        mapped = (size + page_ - 1) / page_ * page_;
        p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return;
    }
    gone_.reset(new (std::nothrow) std::atomic<unsigned char>[mapped / page_]);
    if (gone_ == nullptr) {
        munmap(p, mapped);
        return;
    }
    for (std::size_t i = 0; i < mapped / page_; ++i)
        gone_[i].store(0, std::memory_order_relaxed);
    data_ = static_cast<char*>(p);
    size_ = size;
    mapped_ = mapped;
}

ReleasableText::~ReleasableText()
{
    if (data_ != nullptr)
        munmap(data_, mapped_);
}

const char* ReleasableText::Release(const char* from, const char* to)
{
    if (data_ == nullptr || from == nullptr || to <= from || to <= data_ || from >= data_ + size_)
        return from;
    // Whole pages only, and only those every byte of which is both asked
    // for and releasable: a page shared with bytes still to be read stays.
    std::size_t begin = std::max<std::size_t>(std::size_t(std::max<const char*>(from, data_) - data_), releasableFrom_);
    const std::size_t end = std::size_t(std::min<const char*>(to, data_ + size_) - data_);
    begin = (begin + page_ - 1) / page_ * page_;
    const std::size_t last = end / page_ * page_;
    if (begin >= last)
        return from;
    // Marked before the bytes go, so that whoever asks afterwards knows.
    // Only the runs of pages not given back before go to the system: a
    // reader may ask again for a stretch around pages another gave back,
    // and every call costs the processors' lookaside buffers.
    std::size_t fresh = 0;
    std::size_t run = last;  // the start of the run of fresh pages in hand
    const auto giveBack = [this](std::size_t from, std::size_t to) {
        madvise(data_ + from, to - from, MADV_DONTNEED);
        if (guard_)
            mprotect(data_ + from, to - from, PROT_NONE);
    };
    for (std::size_t p = begin; p < last; p += page_) {
        if (gone_[p / page_].exchange(1, std::memory_order_relaxed) == 0) {
            fresh += page_;
            run = std::min(run, p);
        } else if (run < p) {
            giveBack(run, p);
            run = last;
        }
    }
    if (run < last)
        giveBack(run, last);
    released_.fetch_add(fresh, std::memory_order_relaxed);
    return data_ + last;
}

bool ReleasableText::ReleasedIn(const char* from, const char* to) const
{
    if (data_ == nullptr || released_.load(std::memory_order_relaxed) == 0)
        return false;
    if (to <= from || to <= data_ || from >= data_ + size_)
        return false;
    const std::size_t begin = std::size_t(std::max<const char*>(from, data_) - data_) / page_;
    const std::size_t end = (std::size_t(std::min<const char*>(to, data_ + size_) - data_) + page_ - 1) / page_;
    for (std::size_t p = begin; p < end; ++p)
        if (gone_[p].load(std::memory_order_relaxed) != 0)
            return true;
    return false;
}
