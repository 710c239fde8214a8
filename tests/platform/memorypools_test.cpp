/*
 * Exercises an allocator that serves small requests from pools of equal items and larger ones
 * straight from the system. A request grows by a header and is rounded to a multiple of 16; that
 * size divided by 16 names the pool. A pool takes its items from chunks, keeping those it serves
 * from in an ordered available list and full ones in a retired list. The tests allocate and free
 * through TMemoryPools, then read pool views, byte totals and the state, which ends as Destroyed
 * once Finalize has been called and the last block is back.
 */
#include "platform/memorypools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using State = TMemoryPools::TState;

// The request that rounds to a pool's item size.
constexpr std::size_t RequestFor(int pool) { return std::size_t(16 * pool - 8); }

// Keeps the order of the list, so comparing the result checks which chunk stands in front as well
// as which are there.
std::vector<std::uint32_t> Numbers(const std::vector<TMemoryPools::TChunkView>& chunks)
{
    std::vector<std::uint32_t> numbers;
    for (const auto& c : chunks)
        numbers.push_back(c.number);
    return numbers;
}

TEST(MemoryPoolsTest, RequestsAreRoundedWithTheirHeaderToSixteen)
{
    struct Case {
        std::size_t request;
        std::size_t rounded;
    };
    // The rounding is (n + 23) with the low four bits cleared, which leaves at least 8 bytes for
    // the header: 8 gives 31 and so 16, 9 gives 32. A result of 0 means the request cannot be met.
    // Left to wrap, the last case would come to 22 and pass for a block of 16.
    const Case cases[] = {
        {0, 16},
        {1, 16},
        {8, 16},
        {9, 32},
        {10, 32},
        {1592, 1600},
        {16376, 16384},
        {16377, 16400},
        {TMemoryPools::kLargestRequest, 0xFFFFFFF0u},
        // Beyond what the 32-bit prefix holds, and where n + 23 wraps.
        {TMemoryPools::kLargestRequest + 1, 0},
        {std::size_t(0xFFFFFFFFu), 0},
        {std::numeric_limits<std::size_t>::max() - 22, 0},
        {std::numeric_limits<std::size_t>::max(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMemoryPools::RoundedSize(c.request), c.rounded) << c.request;
}

TEST(MemoryPoolsTest, BlocksComeFromTheirPoolOrTheSystem)
{
    struct Case {
        std::size_t request;
        std::uint32_t prefix;
        bool pooled;
    };
    // 16376 is the largest pooled request: it fills an item of 16384 bytes, the size of pool 1024.
    // One byte more goes to the system.
    const Case cases[] = {
        {0, 16, true}, {8, 16, true}, {9, 32, true}, {16376, 16384, true}, {16377, 16400, false}, {100000, 100016, false},
    };
    for (const Case& c : cases) {
        TMemoryPools pools;
        void* block = pools.GetMem(c.request);
        ASSERT_NE(block, nullptr) << c.request;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u) << c.request;
        EXPECT_EQ(TMemoryPools::SizePrefix(block), c.prefix) << c.request;
        const TMemoryPools::TPoolView pool = pools.Pool(int(c.prefix / 16));
        if (c.pooled) {
            EXPECT_EQ(pool.inUse, 1) << c.request;
            // The chunk may stand in either list, so the two sizes are checked together.
            ASSERT_EQ(pool.available.size() + pool.retired.size(), 1u) << c.request;
        }
        // The total counts rounded sizes with their headers, not the bytes asked for: a request of
        // 9 adds 32.
        EXPECT_EQ(pools.Outstanding(), c.prefix) << c.request;
        // The whole block is the caller's.
        std::memset(block, 0xA5, c.request);
        EXPECT_EQ(pools.FreeMem(block), 0) << c.request;
        EXPECT_EQ(pools.Outstanding(), 0u) << c.request;
        EXPECT_EQ(pools.SystemBytes(), 0u) << c.request;
    }
}

TEST(MemoryPoolsTest, RequestsBeyondThePrefixGetNull)
{
    TMemoryPools pools;
    for (const std::size_t n : {TMemoryPools::kLargestRequest + 1, std::numeric_limits<std::size_t>::max() - 22,
                                std::numeric_limits<std::size_t>::max()}) {
        EXPECT_EQ(pools.GetMem(n), nullptr) << n;
        EXPECT_EQ(pools.Outstanding(), 0u) << n;
    }
    // Nothing is out, so Finalize destroys the pools at once and the next request takes the system
    // road, where adding a header to this size would wrap too.
    pools.Finalize();
    EXPECT_EQ(pools.GetMem(std::numeric_limits<std::size_t>::max()), nullptr);
}

TEST(MemoryPoolsTest, SmallItemsComeTwoHundredToAChunkAndGoBackWhenAllAreFree)
{
    TMemoryPools pools;
    std::vector<void*> blocks;
    for (int i = 0; i < 201; ++i)
        blocks.push_back(pools.GetMem(10));
    // Ten bytes round to 32, which is pool 2. The first 200 blocks fill one chunk, which is
    // retired, and the last one opens a second.
    const TMemoryPools::TPoolView pool = pools.Pool(2);
    EXPECT_EQ(pool.itemSize, 32);
    EXPECT_EQ(pool.chunkCount, 2);
    ASSERT_EQ(pool.retired.size(), 1u);
    EXPECT_EQ(pool.retired[0].capacity, 200);
    EXPECT_EQ(pool.retired[0].used, 200);
    ASSERT_EQ(pool.available.size(), 1u);
    EXPECT_EQ(pool.available[0].capacity, 200);
    EXPECT_EQ(pool.available[0].used, 1);
    EXPECT_EQ(pools.SystemBytes(), 2u * 200u * 32u);
    for (void* block : blocks)
        EXPECT_EQ(pools.FreeMem(block), 0);
    // A view is a snapshot; the one taken before the releases would still show two chunks.
    const TMemoryPools::TPoolView after = pools.Pool(2);
    EXPECT_EQ(after.chunkCount, 0);
    EXPECT_TRUE(after.available.empty());
    EXPECT_TRUE(after.retired.empty());
    EXPECT_EQ(pools.SystemBytes(), 0u);
}

TEST(MemoryPoolsTest, LargerItemsComeInChunksThatGrowWithThePoolsUse)
{
    // Pool 100: items of 1600 bytes, at most 20 to a chunk (64 KB / 1600 is
    // 40).
    struct Case {
        int inUse;
        int nextCapacity;
    };
    // The next capacity is a quarter of the items in use, rounded down and held between 3 and 20:
    // 79 gives 19, 80 gives 20, and 400 still gives 20.
    const Case cases[] = {{0, 3}, {15, 3}, {16, 4}, {40, 10}, {79, 19}, {80, 20}, {100, 20}, {400, 20}};
    for (const Case& c : cases) {
        TMemoryPools pools;
        std::vector<void*> blocks;
        for (int i = 0; i < c.inUse; ++i)
            blocks.push_back(pools.GetMem(RequestFor(100)));
        const TMemoryPools::TPoolView pool = pools.Pool(100);
        EXPECT_EQ(pool.inUse, c.inUse);
        EXPECT_EQ(pool.nextCapacity, c.nextCapacity) << c.inUse;
        for (void* block : blocks)
            pools.FreeMem(block);
    }
    // The largest items: 64 KB holds four.
    EXPECT_EQ(TMemoryPools().Pool(1024).nextCapacity, 3);
    TMemoryPools pools;
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(pools.GetMem(RequestFor(1024)));
    // A quarter of 40 would be 10, but 65536 / 16384 allows four items of this size.
    EXPECT_EQ(pools.Pool(1024).nextCapacity, 4);
    for (void* block : blocks)
        pools.FreeMem(block);
}

TEST(MemoryPoolsTest, EveryNewChunkHoldsTheNextCapacityOfItsTime)
{
    TMemoryPools pools;
    std::vector<void*> blocks;
    std::set<std::uint32_t> seen;
    std::vector<int> capacities;
    for (int i = 0; i < 150; ++i) {
        // Read before the request, since the block about to be handed out raises the use count
        // from which the capacity is worked out.
        const int expected = pools.Pool(100).nextCapacity;
        void* block = pools.GetMem(RequestFor(100));
        blocks.push_back(block);
        const std::uint32_t number = TMemoryPools::ChunkNumberOf(block);
        // A number seen before means the block came from a chunk already checked. No block is
        // freed in this loop, so a new number means a new chunk.
        if (!seen.insert(number).second)
            continue;
        const TMemoryPools::TPoolView pool = pools.Pool(100);
        for (const auto& lists : {pool.available, pool.retired})
            for (const auto& c : lists)
                if (c.number == number) {
                    EXPECT_EQ(c.capacity, expected) << i;
                    capacities.push_back(c.capacity);
                }
    }
    // They grew from 3 to the largest, 20.
    ASSERT_FALSE(capacities.empty());
    EXPECT_EQ(capacities.front(), 3);
    EXPECT_EQ(capacities.back(), 20);
    for (void* block : blocks)
        EXPECT_EQ(pools.FreeMem(block), 0);
    EXPECT_EQ(pools.SystemBytes(), 0u);
}

TEST(MemoryPoolsTest, AFullChunkIsRetiredAndComesBackWhenMoreThanATenthIsFree)
{
    TMemoryPools pools;
    std::vector<void*> first, second;
    for (int i = 0; i < 200; ++i)
        first.push_back(pools.GetMem(10));
    TMemoryPools::TPoolView pool = pools.Pool(2);
    ASSERT_EQ(pool.retired.size(), 1u);
    EXPECT_TRUE(pool.available.empty());
    const std::uint32_t full = pool.retired[0].number;
    // The full chunk is out of the available list, so these blocks have to come from a new one.
    for (int i = 0; i < 30; ++i)
        second.push_back(pools.GetMem(10));
    const std::uint32_t fresh = TMemoryPools::ChunkNumberOf(second[0]);
    // A tenth (20) free is not enough.
    for (int i = 0; i < 20; ++i)
        pools.FreeMem(first[std::size_t(i)]);
    pool = pools.Pool(2);
    EXPECT_EQ(Numbers(pool.retired), std::vector<std::uint32_t>{full});
    EXPECT_EQ(Numbers(pool.available), std::vector<std::uint32_t>{fresh});
    // One more is: with 179 in use against the front's 30 it goes first.
    pools.FreeMem(first[20]);
    pool = pools.Pool(2);
    EXPECT_TRUE(pool.retired.empty());
    EXPECT_EQ(Numbers(pool.available), (std::vector<std::uint32_t>{full, fresh}));
    EXPECT_EQ(pool.available[0].used, 179);
    // Blocks 0 to 20 are already back; starting lower would free them twice.
    for (std::size_t i = 21; i < first.size(); ++i)
        pools.FreeMem(first[i]);
    for (void* block : second)
        pools.FreeMem(block);
    EXPECT_EQ(pools.SystemBytes(), 0u);
}

TEST(MemoryPoolsTest, ARetiredChunkWithFewerInUseThanTheFrontComesBackSecond)
{
    TMemoryPools pools;
    std::vector<void*> first, second, third;
    for (int i = 0; i < 200; ++i)
        first.push_back(pools.GetMem(10));
    for (int i = 0; i < 200; ++i)
        second.push_back(pools.GetMem(10));
    for (int i = 0; i < 5; ++i)
        third.push_back(pools.GetMem(10));
    const std::uint32_t a = TMemoryPools::ChunkNumberOf(first[0]);
    const std::uint32_t b = TMemoryPools::ChunkNumberOf(second[0]);
    const std::uint32_t c = TMemoryPools::ChunkNumberOf(third[0]);
    // b comes back with 179 in use, in front of c's 5.
    for (int i = 0; i < 21; ++i)
        pools.FreeMem(second[std::size_t(i)]);
    EXPECT_EQ(Numbers(pools.Pool(2).available), (std::vector<std::uint32_t>{b, c}));
    // a comes back with 150 in use, fewer than b's: second place.
    for (int i = 0; i < 50; ++i)
        pools.FreeMem(first[std::size_t(i)]);
    // a already returns at its 21st release, with 179 in use like b. A tie does not take the
    // front, and the releases after it only lower a's count.
    EXPECT_EQ(Numbers(pools.Pool(2).available), (std::vector<std::uint32_t>{b, a, c}));
    // A release in c, now with 4 in use, leaves the order; one in b, with
    // more than the front still, too; releases in b until it has fewer
    // than a, then one in a, move a to the front.
    pools.FreeMem(third[0]);
    EXPECT_EQ(Numbers(pools.Pool(2).available), (std::vector<std::uint32_t>{b, a, c}));
    // These 31 releases take b from 179 to 148, below a's 150, yet b keeps the front: falling
    // behind does not by itself reorder the list.
    for (int i = 21; i < 52; ++i)
        pools.FreeMem(second[std::size_t(i)]);
    EXPECT_EQ(Numbers(pools.Pool(2).available), (std::vector<std::uint32_t>{b, a, c}));
    // This leaves a with 149 against b's 148. A release compares its own chunk with the front, so
    // now a moves ahead.
    pools.FreeMem(first[50]);
    EXPECT_EQ(Numbers(pools.Pool(2).available), (std::vector<std::uint32_t>{a, b, c}));
    for (std::size_t i = 51; i < first.size(); ++i)
        pools.FreeMem(first[i]);
    for (std::size_t i = 52; i < second.size(); ++i)
        pools.FreeMem(second[i]);
    for (std::size_t i = 1; i < third.size(); ++i)
        pools.FreeMem(third[i]);
    EXPECT_EQ(pools.SystemBytes(), 0u);
}

TEST(MemoryPoolsTest, ReallocationKeepsWhatBothBlocksHold)
{
    struct Case {
        std::size_t from;
        std::size_t to;
    };
    // The pairs shrink, grow and keep the size, and cross between pool and system both ways; 16376
    // to 16377 crosses by a single byte. From 0 there is nothing to copy.
    const Case cases[] = {{100, 10}, {10, 100}, {8, 8}, {16376, 16377}, {70000, 20}, {20, 70000}, {0, 5}};
    for (const Case& c : cases) {
        TMemoryPools pools;
        auto* block = static_cast<unsigned char*>(pools.GetMem(c.from));
        // Neighbouring bytes differ and the values repeat only after 256, so a copy that is
        // shifted by a few bytes or cut short shows up.
        for (std::size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i * 7 + 1);
        auto* moved = static_cast<unsigned char*>(pools.ReallocMem(block, c.to));
        ASSERT_NE(moved, nullptr);
        for (std::size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7 + 1)) << c.from << " to " << c.to << " at " << i;
        // Only the new size is counted, so the old block has been given back.
        EXPECT_EQ(pools.Outstanding(), TMemoryPools::RoundedSize(c.to));
        pools.FreeMem(moved);
        EXPECT_EQ(pools.SystemBytes(), 0u);
    }
    TMemoryPools pools;
    void* block = pools.GetMem(40);
    std::memset(block, 3, 40);
    // No block for the new size: the old one stays as it was.
    EXPECT_EQ(pools.ReallocMem(block, std::numeric_limits<std::size_t>::max()), nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(block)[39], 3);
    // 40 rounds to 48, and the failed call neither released the old block nor counted a new one.
    EXPECT_EQ(pools.Outstanding(), 48u);
    pools.FreeMem(block);
    // A null block is a new one.
    void* fresh = pools.ReallocMem(nullptr, 20);
    ASSERT_NE(fresh, nullptr);
    pools.FreeMem(fresh);
}

TEST(MemoryPoolsTest, AfterFinalizeThePoolsLiveUntilTheLastRelease)
{
    TMemoryPools pools;
    // The three sizes land in two different pools and with the system: 2000 rounds to 2016, pool
    // 126, while 50000 is beyond the largest item.
    void* small = pools.GetMem(10);
    void* middle = pools.GetMem(2000);
    void* large = pools.GetMem(50000);
    pools.Finalize();
    EXPECT_EQ(pools.State(), State::Finalised);
    // Still served by the pools meanwhile.
    void* more = pools.GetMem(10);
    EXPECT_EQ(TMemoryPools::ChunkNumberOf(more), TMemoryPools::ChunkNumberOf(small));
    for (void* block : {small, middle, more})
        EXPECT_EQ(pools.FreeMem(block), 0);
    // Only the large block is still out. It came from the system, yet it counts as outstanding and
    // keeps the pools alive until it is released.
    EXPECT_EQ(pools.State(), State::Finalised);
    EXPECT_EQ(pools.FreeMem(large), 0);
    EXPECT_EQ(pools.State(), State::Destroyed);
    EXPECT_EQ(pools.SystemBytes(), 0u);
    // Later requests go to the system, the prefix holding the size asked;
    // a reallocation keeps all of it.
    auto* late = static_cast<unsigned char*>(pools.GetMem(100));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(TMemoryPools::SizePrefix(late), 100u);
    for (int i = 0; i < 100; ++i)
        late[i] = static_cast<unsigned char>(i);
    auto* grown = static_cast<unsigned char*>(pools.ReallocMem(late, 200));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(grown[i], i);
    EXPECT_EQ(pools.FreeMem(grown), 0);
    EXPECT_EQ(pools.SystemBytes(), 0u);
}

TEST(MemoryPoolsTest, FinalizeWithNothingOutDestroysAtOnce)
{
    TMemoryPools pools;
    pools.FreeMem(pools.GetMem(10));
    pools.Finalize();
    EXPECT_EQ(pools.State(), State::Destroyed);
    // Constructing the object does not create the pools, and finalizing it in that state still
    // ends in Destroyed.
    TMemoryPools unused;
    EXPECT_EQ(unused.State(), State::NotCreated);
    unused.Finalize();
    EXPECT_EQ(unused.State(), State::Destroyed);
}

TEST(MemoryPoolsTest, ABlockThatIsNoneOfOursIsRefused)
{
    TMemoryPools pools;
    void* block = pools.GetMem(10);
    // Its header points at a chunk that does not exist, or at the wrong
    // place in one.
    alignas(16) unsigned char stranger[32] = {};
    stranger[0] = 0x7F;
    stranger[4] = 16;
    // The header is the eight bytes in front of the address handed in, so a block starting at
    // stranger + 8 has its header at the start of the array.
    EXPECT_NE(pools.FreeMem(stranger + 8), 0);
    // A genuine header is copied in front of a foreign address. Size and chunk are now right, so
    // the refusal has to come from checking the address against the chunk.
    std::memcpy(stranger, static_cast<char*>(block) - 8, 8);
    EXPECT_NE(pools.FreeMem(stranger + 8), 0);
    // The refused calls took nothing off the total: the real block's 32 bytes still count. Null,
    // next, is accepted and does nothing.
    EXPECT_EQ(pools.Outstanding(), 32u);
    EXPECT_EQ(pools.FreeMem(nullptr), 0);
    EXPECT_EQ(pools.FreeMem(block), 0);
    EXPECT_EQ(pools.Outstanding(), 0u);
}

TEST(MemoryPoolsTest, ThreadsShareThePools)
{
    TMemoryPools pools;
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // A thread writes only its own element, so the counts need no lock; they are read after the
    // joins.
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pools, &faults, t] {
            // Fixed seeds, different for each thread, give the same sequence of requests on each
            // run, though the threads may interleave differently.
            std::mt19937 random(unsigned(t) + 1);
            std::vector<std::pair<unsigned char*, std::size_t>> live;
            for (int i = 0; i < 20000; ++i) {
                // About two steps in three allocate until 300 blocks are live, then one must be
                // freed. Sizes stay under 3000, so all of them come from the shared pools.
                if (live.size() < 300 && (live.empty() || random() % 3 != 0)) {
                    const std::size_t n = random() % 3000;
                    auto* block = static_cast<unsigned char*>(pools.GetMem(n));
                    // The block is filled with the thread's number, so if two threads were handed
                    // overlapping memory, one of them would find foreign bytes when it frees.
                    std::memset(block, t, n);
                    live.emplace_back(block, n);
                } else {
                    const std::size_t k = random() % live.size();
                    auto [block, n] = live[k];
                    for (std::size_t j = 0; j < n; ++j)
                        if (block[j] != t)
                            ++faults[std::size_t(t)];
                    if (pools.FreeMem(block) != 0)
                        ++faults[std::size_t(t)];
                    // The last entry fills the gap, as order does not matter here. The block and
                    // its size were copied out above, so overwriting the entry loses nothing.
                    live[k] = live.back();
                    live.pop_back();
                }
            }
            for (auto [block, n] : live)
                pools.FreeMem(block);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[std::size_t(t)], 0) << t;
    // Both totals can be zero only after the joins, when the threads have freed their remaining
    // blocks.
    EXPECT_EQ(pools.Outstanding(), 0u);
    EXPECT_EQ(pools.SystemBytes(), 0u);
}

}  // namespace
