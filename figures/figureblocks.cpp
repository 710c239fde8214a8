#include "figures/figureblocks.h"

#include <atomic>
#include <cstdint>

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

}  // namespace

TFigureBlocks::~TFigureBlocks()
{
    Retire();
}

void* TFigureBlocks::Take(std::size_t size)
{
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    if (block_ == nullptr || used_ + size > kBlockSize) {
        Retire();
        void* memory = ::operator new(kBlockSize, std::align_val_t(kBlockSize));
        block_ = ::new (memory) Block();
        used_ = kHeader;
        made_ = 0;
        gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    }
    void* place = reinterpret_cast<char*>(block_) + used_;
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
        block->~Block();
        ::operator delete(block, std::align_val_t(kBlockSize));
        gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    }
}

void TFigureBlocks::Release(void* place)
{
    // A place given out lies within its block, whose start is aligned to
    // the block size.
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(place) &
                                           ~(std::uintptr_t(kBlockSize) - 1));
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        ::operator delete(block, std::align_val_t(kBlockSize));
        gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    }
}

std::size_t TFigureBlocks::LiveBlocks()
{
    return gLiveBlocks.load(std::memory_order_relaxed);
}
