#pragma once
// A pool allocator for small blocks, standing on its own beside the C
// library's allocator (the program's memory goes through the C library
// under the memory policy, platform/memorypolicy.h; Qt and the libraries
// allocate and free across their own boundaries, so no allocator of ours
// replaces it).
//
// A request of n bytes is rounded to s = n plus an 8-byte header, rounded
// up to a multiple of 16 (0 bytes give 16, 16376 give 16384). Blocks of up
// to 16384 bytes come from 1024 pools of equal items, one per size in steps
// of 16; larger ones straight from the system with a size prefix. Every
// block is 8-byte aligned (not 16: a type that needs more must not live
// here). The 32-bit value just before a block is its rounded size s, which
// tells its release which way it came; the item's first 32 bits name its
// chunk by number (a pointer would not fit the 8-byte header).
//
// A pool hands out items from the chunk at the front of its list of
// available chunks. A chunk holds 200 items of up to 64 bytes; larger items
// come in chunks that grow with the pool's use, a quarter of the items in
// use, at least 3 and at most 20 items or 64 KB. A chunk that is full (or
// bigger than the pool now makes them) is retired, and comes back when more
// than a tenth of it is free again: in front when it has more items in use
// than the front chunk, else second. A release moves its chunk to the front
// when it has more items in use than the front chunk; a chunk whose items
// are all free goes back to the system at once.
//
// Every entry point is locked: any thread may allocate and release. After
// Finalize the pools live on until the last block they gave out is
// released; then they go, and later requests go straight to the system.
// A request too large for the 32-bit size prefix gets null.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class TMemoryPools {
public:
    static constexpr int kPoolCount = 1024;
    static constexpr std::size_t kHeader = 8;
    static constexpr std::size_t kLargestItem = 16384;
    // The largest request whose rounded size the prefix holds.
    static constexpr std::size_t kLargestRequest = 0xFFFFFFF0u - kHeader;

    enum class TState { NotCreated, Created, Finalised, Destroyed };

    TMemoryPools() = default;
    // Gives every chunk back; blocks still out are gone with them.
    ~TMemoryPools();
    TMemoryPools(const TMemoryPools&) = delete;
    TMemoryPools& operator=(const TMemoryPools&) = delete;

    // A block of at least n bytes; null when the system has no memory or n
    // is beyond kLargestRequest.
    void* GetMem(std::size_t n);
    // Releases a block of GetMem or ReallocMem (null: nothing). 0 on
    // success; non-zero when the block is none of ours or the system
    // refused it back.
    int FreeMem(void* block);
    // A block of n bytes holding the old block's first bytes (as many as
    // both hold), the old block released; null when none could be had,
    // the old block then left as it was. A null block: GetMem(n).
    void* ReallocMem(void* block, std::size_t n);
    // The owner is done with the pools: they go as soon as no block of
    // theirs is out, at once when none is.
    void Finalize();

    // s for a request of n bytes; 0 when n is beyond kLargestRequest.
    static std::size_t RoundedSize(std::size_t n);
    // The 32-bit value before a block: its rounded size (after the pools
    // went, the size asked).
    static std::uint32_t SizePrefix(const void* block);

    // What tests and benchmarks look at.
    struct TChunkView {
        std::uint32_t number = 0;
        int capacity = 0;
        int used = 0;
    };
    struct TPoolView {
        int itemSize = 0;
        int inUse = 0;
        int nextCapacity = 0;
        int chunkCount = 0;
        std::vector<TChunkView> available;  // front first
        std::vector<TChunkView> retired;
    };
    TPoolView Pool(int index) const;  // 1..kPoolCount
    // The number of the chunk a pooled block lies in.
    static std::uint32_t ChunkNumberOf(const void* block);
    TState State() const;
    // The rounded sizes of the blocks out.
    std::uint64_t Outstanding() const;
    // The bytes taken from the system now (items' chunks and large blocks,
    // with their prefixes).
    std::uint64_t SystemBytes() const;

private:
    struct Chunk;
    struct FixedSizePool;

    void CreateLocked();
    void DestroyLocked();
    void* AllocateLocked(std::size_t n);
    int ReleaseLocked(void* block);
    void* TakeItem(FixedSizePool& pool);
    int ReturnItem(char* item);
    Chunk* NewChunk(int itemSize, int capacity);
    void FreeChunk(Chunk* chunk);
    void* SystemBlock(std::size_t n);
    bool FreeSystemBlock(void* block);
    std::size_t UsableSizeLocked(const void* block) const;

    mutable std::mutex lock_;
    TState state_ = TState::NotCreated;
    std::uint64_t outstanding_ = 0;
    std::uint64_t systemBytes_ = 0;
    FixedSizePool* pools_[kPoolCount + 1] = {};  // 1..kPoolCount
    // The chunks by number; a freed chunk's number is used again.
    std::vector<Chunk*> chunks_;
    std::vector<std::uint32_t> freeNumbers_;
};
