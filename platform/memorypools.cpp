/*
 * Requests up to a fixed size are carved from per-size pools of chunks, and bigger ones come from
 * malloc or mmap. GetMem and FreeMem take lock_ once and act on state_; the helpers below them
 * expect it to be held already, since std::mutex cannot be taken twice by one thread.
 * AllocateLocked picks the pool by rounded size, TakeItem takes an item from the front chunk or
 * has NewChunk make one, and two header words written before the caller's bytes let ReleaseLocked
 * and ReturnItem find the way back. outstanding_ sums the rounded sizes given out by
 * AllocateLocked and decides when a finalised object drops its pools.
 */
#include "platform/memorypools.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// System blocks below this many bytes come from the heap, larger ones are
// mapped pages of their own.
constexpr std::size_t kHeapBlockLimit = 0xFFFC;
// Items of up to this size come 200 to a chunk.
constexpr int kSmallItem = 64;
constexpr int kSmallChunk = 200;
constexpr int kMaxChunkItems = 20;
// This bound takes over from kMaxChunkItems for items above 3276 bytes: 65536 / 3280 gives 19, and
// the largest item, 16384, gives 4. That is still above kLeastChunk, so the two limits in
// Recompute never cross.
constexpr int kMaxChunkBytes = 65536;
constexpr int kLeastChunk = 3;

// memcpy reads the word without assuming that a uint32_t object lives at that address.
std::uint32_t ReadWord(const char* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WriteWord(char* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

char* ReadLink(const char* item)
{
    char* next;
    std::memcpy(&next, item, sizeof next);
    return next;
}

// On a 64-bit system the link covers both header words of a free item, so chunk number and size
// must be written again each time the item is handed out. The smallest item, 16 bytes, has room
// for it.
void WriteLink(char* item, char* next) { std::memcpy(item, &next, sizeof next); }

}  // namespace

// One run of equal items of a pool; also the sentinel of a chunk list
// (capacity 0, no memory).
struct TMemoryPools::Chunk {
    Chunk* next = this;
    Chunk* prev = this;
    bool retired = false;
    int itemSize = 0;
    std::uint16_t capacity = 0;
    int used = 0;
    // The chunk leaves the retired list only when free exceeds this, so it does not flip between
    // the lists on each release and request. A chunk of 200 has 20 and needs 21 free items; a
    // chunk of 3 has 1 and needs 2.
    int threshold = 1;
    int free = 0;
    // Released items, last released first. free counts these together with the items from bump on
    // that were never handed out.
    char* freeList = nullptr;
    char* bump = nullptr;
    char* memory = nullptr;
    std::uint32_t number = 0;

    bool Empty() const { return next == this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        next = prev = this;
    }
    // Links chunk in right behind this one (at the front of the list
    // whose sentinel this is).
    void InsertAfter(Chunk* chunk)
    {
        chunk->next = next;
        chunk->prev = this;
        next->prev = chunk;
        next = chunk;
    }
};

// Both sentinels hold their own address and linked chunks point back at them, so a pool must stay
// where it was constructed and must not be copied.
struct TMemoryPools::FixedSizePool {
    int itemSize = 0;
    int chunkCount = 0;
    Chunk available;
    Chunk retired;
    int inUse = 0;
    int totalCapacity = 0;
    int maxChunk = 0;
    int nextCapacity = 0;
    int freeItems = 0;

    explicit FixedSizePool(int size)
        : itemSize(size), maxChunk(std::min(kMaxChunkItems, kMaxChunkBytes / size))
    {
        Recompute();
    }
    void Recompute()
    {
        // For items above 64 bytes, up to 15 in use still give the least chunk of 3 (15 / 4 = 3),
        // 40 give 10, and 80 or more give 20 unless maxChunk is lower. It depends on inUse, so it
        // has to run after each change of that count.
        nextCapacity = itemSize <= kSmallItem ? kSmallChunk : std::min(maxChunk, std::max(kLeastChunk, inUse / 4));
    }
};

TMemoryPools::~TMemoryPools()
{
    const std::lock_guard<std::mutex> guard(lock_);
    DestroyLocked();
}

std::size_t TMemoryPools::RoundedSize(std::size_t n)
{
    // n + 23 would wrap for the largest requests and give a small block.
    if (n > kLargestRequest)
        return 0;
    // 8 bytes give 31, cut to 16; 9 give 32. kLargestRequest gives 0xFFFFFFFF, cut to 0xFFFFFFF0,
    // which still fits the 32-bit prefix.
    return (n + kHeader + 15) & ~std::size_t(15);
}

std::uint32_t TMemoryPools::SizePrefix(const void* block)
{
    return ReadWord(static_cast<const char*>(block) - 4);
}

std::uint32_t TMemoryPools::ChunkNumberOf(const void* block)
{
    return ReadWord(static_cast<const char*>(block) - kHeader);
}

void* TMemoryPools::GetMem(std::size_t n)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (state_ == TState::NotCreated)
        CreateLocked();
    if (state_ == TState::Destroyed) {
        // This path bypasses RoundedSize, so the limit is checked here; SystemBlock would cut a
        // larger n to 32 bits in the prefix.
        if (n > kLargestRequest)
            return nullptr;
        return SystemBlock(n);
    }
    return AllocateLocked(n);
}

int TMemoryPools::FreeMem(void* block)
{
    if (block == nullptr)
        return 0;
    const std::lock_guard<std::mutex> guard(lock_);
    // Before the first request no block of ours can be out.
    if (state_ == TState::NotCreated)
        return 1;
    // The state is tested before the size: a block given out now may carry a small prefix, which
    // ReleaseLocked would take for a pooled item.
    if (state_ == TState::Destroyed)
        return FreeSystemBlock(block) ? 0 : 1;
    const int result = ReleaseLocked(block);
    // outstanding_ includes large blocks as well, so at zero no block with a rounded prefix is
    // left when the meaning of the prefix changes.
    if (state_ == TState::Finalised && outstanding_ == 0)
        DestroyLocked();
    return result;
}

void* TMemoryPools::ReallocMem(void* block, std::size_t n)
{
    if (block == nullptr)
        return GetMem(n);
    std::size_t usable;
    {
        // The lock is held only for the size, because GetMem and FreeMem take it themselves.
        const std::lock_guard<std::mutex> guard(lock_);
        usable = UsableSizeLocked(block);
    }
    void* fresh = GetMem(n);
    if (fresh == nullptr)
        return nullptr;
    // A block asked for with 100 bytes has s = 112 and 104 usable, so growing it to 200 copies 104
    // bytes and shrinking it to 50 copies 50. The data moves to a new block even when the old one
    // would have been large enough.
    std::memcpy(fresh, block, std::min(usable, n));
    FreeMem(block);
    return fresh;
}

void TMemoryPools::Finalize()
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (state_ == TState::Destroyed)
        return;
    if (state_ == TState::NotCreated)
        CreateLocked();
    // In this state GetMem still serves from the pools, and such blocks put off the teardown until
    // they too are released.
    state_ = TState::Finalised;
    if (outstanding_ == 0)
        DestroyLocked();
}

TMemoryPools::TState TMemoryPools::State() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return state_;
}

std::uint64_t TMemoryPools::Outstanding() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return outstanding_;
}

std::uint64_t TMemoryPools::SystemBytes() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return systemBytes_;
}

TMemoryPools::TPoolView TMemoryPools::Pool(int index) const
{
    const std::lock_guard<std::mutex> guard(lock_);
    TPoolView view;
    view.itemSize = 16 * index;
    if (index < 1 || index > kPoolCount || pools_[index] == nullptr) {
        // No pool of this size exists yet, so a temporary one tells how large its first chunk
        // would be: 200 items for index 1 to 4, 3 above. The range check also keeps a size of 0
        // out of the constructor, which divides by it.
        if (index >= 1 && index <= kPoolCount)
            view.nextCapacity = FixedSizePool(view.itemSize).nextCapacity;
        return view;
    }
    const FixedSizePool& pool = *pools_[index];
    view.inUse = pool.inUse;
    view.nextCapacity = pool.nextCapacity;
    view.chunkCount = pool.chunkCount;
    const auto list = [](const Chunk& sentinel, std::vector<TChunkView>& out) {
        for (const Chunk* c = sentinel.next; c != &sentinel; c = c->next)
            out.push_back(TChunkView{c->number, c->capacity, c->used});
    };
    list(pool.available, view.available);
    list(pool.retired, view.retired);
    return view;
}

void TMemoryPools::CreateLocked()
{
    state_ = TState::Created;
}

void TMemoryPools::DestroyLocked()
{
    for (FixedSizePool*& pool : pools_) {
        if (pool == nullptr)
            continue;
        for (Chunk* sentinel : {&pool->available, &pool->retired})
            while (!sentinel->Empty())
                FreeChunk(sentinel->next);
        // The pool was built by placement new in malloc memory, so the destructor call and the
        // free are separate steps.
        pool->~FixedSizePool();
        std::free(pool);
        pool = nullptr;
    }
    chunks_.clear();
    chunks_.shrink_to_fit();
    freeNumbers_.clear();
    freeNumbers_.shrink_to_fit();
    if (state_ != TState::NotCreated)
        state_ = TState::Destroyed;
}

void* TMemoryPools::AllocateLocked(std::size_t n)
{
    const std::size_t s = RoundedSize(n);
    // Zero only means too large, since a request of 0 bytes already rounds to 16.
    if (s == 0)
        return nullptr;
    if (s > kLargestItem) {
        void* block = SystemBlock(s);
        if (block != nullptr)
            outstanding_ += s;
        return block;
    }
    // s is a multiple of 16 from 16 to 16384, so index runs from 1 to 1024 and entry 0 of pools_
    // stays null.
    const int index = int(s / 16);
    FixedSizePool*& pool = pools_[index];
    if (pool == nullptr) {
        void* memory = std::malloc(sizeof(FixedSizePool));
        if (memory == nullptr)
            return nullptr;
        pool = new (memory) FixedSizePool(int(s));
    }
    char* item = static_cast<char*>(TakeItem(*pool));
    if (item == nullptr)
        return nullptr;
    WriteWord(item + 4, std::uint32_t(s));
    outstanding_ += s;
    return item + kHeader;
}

int TMemoryPools::ReleaseLocked(void* block)
{
    // Read before the release, which either gives the header's memory back or writes a link over
    // it. The size alone decides the way: a system block has 0 as its first word, and 0 is also a
    // valid chunk number.
    const std::uint32_t s = SizePrefix(block);
    if (s > kLargestItem) {
        if (!FreeSystemBlock(block))
            return 1;
        outstanding_ -= s;
        return 0;
    }
    if (ReturnItem(static_cast<char*>(block) - kHeader) != 0)
        return 1;
    outstanding_ -= s;
    return 0;
}

std::size_t TMemoryPools::UsableSizeLocked(const void* block) const
{
    const std::uint32_t s = SizePrefix(block);
    // Once the pools are gone every block is a system block holding the
    // size it was asked for.
    if (state_ == TState::Destroyed || s > kLargestItem)
        return s;
    return s - kHeader;
}

void* TMemoryPools::TakeItem(FixedSizePool& pool)
{
    // Only the front chunk is looked at. This is enough because a chunk that fills up leaves the
    // available list at once, so a listed chunk has a free item.
    Chunk* front = pool.available.next;
    char* item;
    if (front == &pool.available) {
        front = NewChunk(pool.itemSize, pool.nextCapacity);
        if (front == nullptr)
            return nullptr;
        ++pool.chunkCount;
        pool.totalCapacity += front->capacity;
        pool.freeItems += front->capacity;
        item = front->bump;
        front->bump += pool.itemSize;
        front->used = 1;
        front->free = front->capacity - 1;
        pool.available.InsertAfter(front);
    } else {
        if (front->freeList != nullptr) {
            item = front->freeList;
            front->freeList = ReadLink(item);
        } else {
            // With an empty freeList, free > 0 means that items from bump on are still untouched.
            item = front->bump;
            front->bump += pool.itemSize;
        }
        ++front->used;
        --front->free;
        // nextCapacity is still the value from before this request. A chunk of 20 in a pool that
        // has shrunk to chunks of 10 is retired here even with items free, so that it can drain
        // and be given back.
        if (front->free == 0 || front->capacity > pool.nextCapacity) {
            front->Unlink();
            pool.retired.InsertAfter(front);
            front->retired = true;
        }
    }
    WriteWord(item, front->number);
    ++pool.inUse;
    --pool.freeItems;
    pool.Recompute();
    return item;
}

int TMemoryPools::ReturnItem(char* item)
{
    // A block that is none of ours is refused rather than filed anywhere.
    const std::uint32_t number = ReadWord(item);
    if (number >= chunks_.size() || chunks_[number] == nullptr)
        return 1;
    Chunk* chunk = chunks_[number];
    const std::ptrdiff_t offset = item - chunk->memory;
    // The item must start on an item boundary inside the chunk its number names and carry that
    // chunk's size; the offset tests come first, so the size word is read only within the chunk.
    if (offset < 0 || offset >= std::ptrdiff_t(chunk->capacity) * chunk->itemSize || offset % chunk->itemSize != 0 ||
        ReadWord(item + 4) != std::uint32_t(chunk->itemSize) || chunk->used == 0)
        return 1;
    FixedSizePool& pool = *pools_[chunk->itemSize / 16];
    WriteLink(item, chunk->freeList);
    chunk->freeList = item;
    --chunk->used;
    ++chunk->free;
    --pool.inUse;
    ++pool.freeItems;
    // An empty chunk goes whichever list it is in. The pool's counts are adjusted first, because
    // FreeChunk ends the chunk's life.
    if (chunk->used == 0) {
        chunk->Unlink();
        --pool.chunkCount;
        pool.totalCapacity -= chunk->capacity;
        pool.freeItems -= chunk->capacity;
        FreeChunk(chunk);
    } else if (chunk->retired) {
        // A chunk larger than the pool now makes stays retired however many items are free, until
        // the pool grows again or the chunk empties.
        if (chunk->free > chunk->threshold && chunk->capacity <= pool.nextCapacity) {
            chunk->retired = false;
            chunk->Unlink();
            Chunk* first = pool.available.next;
            if (first == &pool.available || first->used < chunk->used)
                pool.available.InsertAfter(chunk);
            else
                first->InsertAfter(chunk);
        }
    } else {
        Chunk* first = pool.available.next;
        // Fuller chunks are preferred in front, so that new requests fill them and emptier ones
        // can drain. On a tie the order stays.
        if (first != chunk && first->used < chunk->used) {
            chunk->Unlink();
            pool.available.InsertAfter(chunk);
        }
    }
    pool.Recompute();
    return 0;
}

TMemoryPools::Chunk* TMemoryPools::NewChunk(int itemSize, int capacity)
{
    std::uint32_t number;
    if (!freeNumbers_.empty()) {
        // The number is only looked at here and popped once the memory is there, so a failed
        // allocation leaves it available.
        number = freeNumbers_.back();
    } else {
        if (chunks_.size() >= 0xFFFFFFFFu)
            return nullptr;
        number = std::uint32_t(chunks_.size());
    }
    void* place = std::malloc(sizeof(Chunk));
    char* memory = static_cast<char*>(std::malloc(std::size_t(itemSize) * std::size_t(capacity)));
    if (place == nullptr || memory == nullptr) {
        std::free(place);
        std::free(memory);
        return nullptr;
    }
    try {
        // True only for a new number; a reused one is below the size and already has its slot. The
        // slot is made before the chunk is built, while failure can still be undone by two frees.
        if (number == chunks_.size())
            chunks_.push_back(nullptr);
    } catch (const std::bad_alloc&) {
        std::free(place);
        std::free(memory);
        return nullptr;
    }
    if (!freeNumbers_.empty())
        freeNumbers_.pop_back();
    auto* chunk = new (place) Chunk;
    chunk->itemSize = itemSize;
    chunk->capacity = std::uint16_t(capacity);
    chunk->threshold = std::max(1, capacity / 10);
    chunk->free = capacity;
    chunk->memory = memory;
    chunk->bump = memory;
    chunk->number = number;
    chunks_[number] = chunk;
    systemBytes_ += std::uint64_t(itemSize) * std::uint64_t(capacity);
    return chunk;
}

void TMemoryPools::FreeChunk(Chunk* chunk)
{
    chunk->Unlink();
    systemBytes_ -= std::uint64_t(chunk->itemSize) * chunk->capacity;
    // The empty slot makes ReturnItem refuse items that name this number until a new chunk takes
    // it.
    chunks_[chunk->number] = nullptr;
    // A number whose push fails is only lost, never given twice.
    try {
        freeNumbers_.push_back(chunk->number);
    } catch (const std::bad_alloc&) {
    }
    std::free(chunk->memory);
    chunk->~Chunk();
    std::free(chunk);
}

// System blocks keep 8 bytes before the caller's, the size in the last 4 of
// them, so that the block is 8-byte aligned as pooled ones are.
void* TMemoryPools::SystemBlock(std::size_t n)
{
    const std::size_t total = n + kHeader;
    char* base;
    // FreeSystemBlock repeats this test on the same total, rebuilt from the prefix, so both must
    // use the same limit. A request of 65512 bytes rounds to 65520, total 65528, and comes from
    // the heap; 65513 rounds to 65536, total 65544, and is mapped.
    if (total < kHeapBlockLimit) {
        base = static_cast<char*>(std::malloc(total));
        if (base == nullptr)
            return nullptr;
    } else {
        void* mapped = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        base = static_cast<char*>(mapped);
    }
    WriteWord(base, 0);
    WriteWord(base + 4, std::uint32_t(n));
    systemBytes_ += total;
    return base + kHeader;
}

bool TMemoryPools::FreeSystemBlock(void* block)
{
    char* base = static_cast<char*>(block) - kHeader;
    // The size is read before the memory goes, as the prefix lies inside it. If munmap fails,
    // systemBytes_ keeps counting the block.
    const std::size_t total = std::size_t(ReadWord(base + 4)) + kHeader;
    if (total < kHeapBlockLimit) {
        std::free(base);
    } else if (munmap(base, total) != 0) {
        return false;
    }
    systemBytes_ -= total;
    return true;
}
