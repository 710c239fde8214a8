#include "figures/figureblocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef KUVO_BLOCKS_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

// The maker's hold on the block in hand: larger than any count of figures
// it can hold, so that figures deleted while the block is in hand never
// bring the count to zero.
constexpr std::int64_t kMakersHold = std::int64_t(1) << 40;

std::atomic<std::size_t> gLiveBlocks{0};

}  // namespace

struct TFigureBlocks::Block {
    // The figures alive in the block, plus the maker's hold while in hand.
    std::atomic<std::int64_t> live{kMakersHold};
};

namespace {

constexpr std::size_t kHeader = (sizeof(std::atomic<std::int64_t>) + 15) / 16 * 16;

// Under AddressSanitizer a block's free room and every place given back are
// poisoned, so that a figure used after its delete, or written past its end,
// is reported as it would be on the heap; each place is then preceded by its
// size.
#ifdef KUVO_BLOCKS_POISON
constexpr std::size_t kPrefix = 16;
void Poison(void* at, std::size_t size)
{
    ASAN_POISON_MEMORY_REGION(at, size);
}
void Unpoison(void* at, std::size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(at, size);
}
#else
constexpr std::size_t kPrefix = 0;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

}  // namespace

void TFigureBlocks::Free(Block* block)
{
    Unpoison(block, kBlockRoom);
    block->~Block();
    std::free(block);
    gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

TFigureBlocks::~TFigureBlocks()
{
    Retire();
}

void* TFigureBlocks::Take(std::size_t size)
{
    const std::size_t figureSize = size;
    size = (size + kAlignment - 1) / kAlignment * kAlignment + kPrefix;
    if (block_ == nullptr || used_ + size > kBlockRoom) {
        Retire();
        // From the C library directly: the C++ runtime's aligned new calls
        // it through a lookup of its own the first time, which the program's
        // binding at load does not reach (see the top CMakeLists.txt). Its
        // posix_memalign, as the size is no multiple of the alignment.
        void* memory = nullptr;
        if (posix_memalign(&memory, kBlockSize, kBlockRoom) != 0 || memory == nullptr)
            throw std::bad_alloc();
        block_ = ::new (memory) Block();
        used_ = kHeader;
        made_ = 0;
        gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
        Poison(reinterpret_cast<char*>(block_) + kHeader, kBlockRoom - kHeader);
    }
    char* place = reinterpret_cast<char*>(block_) + used_ + kPrefix;
    if (kPrefix != 0) {
        Unpoison(place - kPrefix, kPrefix);
        std::memcpy(place - kPrefix, &figureSize, sizeof figureSize);
    }
    Unpoison(place, figureSize);
    used_ += size;
    ++made_;
    return place;
}

void TFigureBlocks::GiveBack(void*)
{
    // The place stays unused; the block's count never counted it.
    --made_;
}

void TFigureBlocks::Retire()
{
    Block* block = block_;
    if (block == nullptr)
        return;
    block_ = nullptr;
    const std::int64_t made = static_cast<std::int64_t>(made_);
    made_ = 0;
    // The hold becomes the count of the figures made; those deleted
    // meanwhile have been taken off already.
    if (block->live.fetch_add(made - kMakersHold, std::memory_order_acq_rel) + made - kMakersHold == 0) {
        Free(block);
    }
}

void TFigureBlocks::Release(void* place)
{
    // A place given out lies within its block, whose start is aligned to
    // the block size.
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(place) &
                                           ~(std::uintptr_t(kBlockSize) - 1));
    if (kPrefix != 0) {
        std::size_t figureSize = 0;
        std::memcpy(&figureSize, static_cast<char*>(place) - kPrefix, sizeof figureSize);
        Poison(place, figureSize);
    }
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Free(block);
    }
}

std::size_t TFigureBlocks::LiveBlocks()
{
    return gLiveBlocks.load(std::memory_order_relaxed);
}
