#pragma once
// Figures made in blocks: a reader that makes many figures at once takes
// their memory from blocks of 64 KiB instead of one heap allocation each.
//
// A figure made here is deleted as any other (`delete f`, from any thread,
// in any container, at any time): TZukei's delete sees that it came from a
// block and gives its place back to the block, which is freed when the last
// of its figures is gone. A block is never reused for new figures once it
// is full or its maker is gone, so a block kept by a few survivors costs
// memory but nothing else. Copies (clones) are made on the heap as always,
// but for copies of many figures at once, the clipboard's and the undo
// snapshots' (TFigureCopier, figures/figurecopy.h).

#include "figures/zukei.h"

#include <cstddef>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define KUVO_BLOCKS_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUVO_BLOCKS_POISON 1
#endif
#endif

class TFigureBlocks {
public:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    // What a block holds. A block begins at a multiple of the block size,
    // and the C library keeps two words of its own right before every block
    // it hands out: a block of the whole size would end, with them, just past
    // the next multiple, and the next block taken from the heap's top would
    // begin a whole block further on, nearly a block lying unused in front of
    // each (the heap grew by two blocks for every block). Two words short,
    // blocks taken one after another lie next to each other.
    static constexpr std::size_t kBlockRoom = kBlockSize - 2 * sizeof(std::size_t);

    TFigureBlocks() = default;
    // Lets go of the block in hand; the blocks live on while their figures do.
    ~TFigureBlocks();
    TFigureBlocks(const TFigureBlocks&) = delete;
    TFigureBlocks& operator=(const TFigureBlocks&) = delete;

    // A new figure of the class, made by its constructor with these
    // arguments, in the block in hand (a new block when that one is full).
    template <class T, class... Args>
    T* Make(Args&&... args)
    {
        static_assert(alignof(T) <= kAlignment && sizeof(T) <= kBlockSize / 4);
        constexpr std::size_t kPlace = (sizeof(T) + kAlignment - 1) / kAlignment * kAlignment;
        void* place;
        if (kQuickTake && block_ != nullptr && used_ + kPlace <= kBlockRoom) {
            // The block in hand has room: Take's own road, without the call.
            place = reinterpret_cast<char*>(block_) + used_;
            used_ += kPlace;
            ++made_;
        } else {
            place = Take(sizeof(T));
        }
        T* figure = nullptr;
        try {
            figure = ::new (place) T(std::forward<Args>(args)...);
        } catch (...) {
            GiveBack(place);
            throw;
        }
        static_cast<TZukei*>(figure)->holds_ |= TZukei::kMadeInBlock;
        return figure;
    }

    // The blocks alive in the process: made and not yet freed.
    static std::size_t LiveBlocks();

private:
    friend class TZukei;
    static constexpr std::size_t kAlignment = 16;
#ifdef KUVO_BLOCKS_POISON
    // Each place poisoned and unpoisoned, preceded by its size: always Take.
    static constexpr bool kQuickTake = false;
#else
    static constexpr bool kQuickTake = true;
#endif
    struct Block;

    void* Take(std::size_t size);
    // A place taken whose figure was never made.
    void GiveBack(void* place);
    // Ends the block in hand: it is freed when its figures are gone.
    void Retire();
    // Called by TZukei's delete for a figure made in a block, once the
    // figure is destroyed.
    static void Release(void* place);
    // Frees the block once its last figure is gone.
    static void Free(Block* block);

    Block* block_ = nullptr;
    std::size_t used_ = 0;  // bytes of the block in hand given out, header included
    std::size_t made_ = 0;  // places given out from the block in hand
};
