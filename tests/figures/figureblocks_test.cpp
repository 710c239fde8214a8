#include "figures/figureblocks.h"

#include "figures/enko.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "platform/memorypolicy.h"
#include "platform/recordwriter.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines, arcs and texts made in blocks, as many as `count`.
std::vector<TZukei*> MakeMixed(TFigureBlocks& blocks, int count)
{
    std::vector<TZukei*> made;
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0) {
            made.push_back(blocks.Make<TSen>(i, 0.0, i + 5.0, 2.0));
        } else if (i % 3 == 1) {
            auto* arc = blocks.Make<TEnko>();
            arc->SetRadius(i % 7 + 1.0);
            arc->SetArcAngle(2.0);
            arc->UpdateBounds(nullptr);
            made.push_back(arc);
        } else {
            auto* text = blocks.Make<TMoji>();
            text->text = "a text long enough to live on the heap " + std::to_string(i);
            text->UpdateBounds(nullptr);
            made.push_back(text);
        }
    }
    return made;
}

}  // namespace

// A figure made in a block is the figure the plain road makes, and writes
// the same record.
TEST(FigureBlocks, FiguresAreThoseMadeOnTheHeap)
{
    TFigureBlocks blocks;
    TSen* inBlock = blocks.Make<TSen>(1.0, 2.0, 30.0, 40.0);
    TSen* plain = new TSen(1.0, 2.0, 30.0, 40.0);
    TRecordWriter a, b;
    inBlock->Write(&a, "");
    plain->Write(&b, "");
    EXPECT_EQ(std::string(a.Bytes()), std::string(b.Bytes()));
    EXPECT_EQ(inBlock->left, plain->left);
    EXPECT_EQ(inBlock->width, plain->width);
    // A copy is made on the heap; both go back where they came from.
    TZukei* copy = inBlock->Clone();
    delete copy;
    delete inBlock;
    delete plain;
}

// Whatever the order of deleting, and whether the maker is still there, every
// block is freed once its last figure is gone, and only then.
TEST(FigureBlocks, EveryBlockIsFreedWithItsLastFigure)
{
    enum class Order { AsMade, Backwards, Shuffled, WhileMaking };
    const std::size_t before = TFigureBlocks::LiveBlocks();
    for (const Order order : {Order::AsMade, Order::Backwards, Order::Shuffled, Order::WhileMaking}) {
        for (const int count : {1, 50, 2000}) {
            auto blocks = std::make_unique<TFigureBlocks>();
            std::vector<TZukei*> made = MakeMixed(*blocks, count);
            EXPECT_GT(TFigureBlocks::LiveBlocks(), before);
            if (count == 2000) {  // more than one block holds
                EXPECT_GT(TFigureBlocks::LiveBlocks(), before + 1);
            }
            if (order == Order::Backwards)
                std::reverse(made.begin(), made.end());
            if (order == Order::Shuffled)
                std::shuffle(made.begin(), made.end(), std::mt19937(count));
            if (order != Order::WhileMaking)
                blocks.reset();
            // All but the last: the blocks stay while a figure is in them.
            for (std::size_t i = 0; i + 1 < made.size(); ++i)
                delete made[i];
            EXPECT_GT(TFigureBlocks::LiveBlocks(), before);
            delete made.back();
            blocks.reset();
            EXPECT_EQ(TFigureBlocks::LiveBlocks(), before) << int(order) << " " << count;
        }
    }
}

// Figures handed between containers and deleted with them, or on several
// threads at once, free their blocks as well.
TEST(FigureBlocks, FiguresInContainersAndOnSeveralThreads)
{
    const std::size_t before = TFigureBlocks::LiveBlocks();
    {
        TFigureBlocks blocks;
        auto* first = new TGroup();
        auto* second = new TGroup();
        for (TZukei* f : MakeMixed(blocks, 900))
            first->AddChild(f);
        // Half of them moved to the other group, as a cut and paste does.
        while (second->GetCount() < 450) {
            TZukei* f = first->GetChild(first->GetCount() - 1);
            first->children.pop_back();
            first->ChildrenChanged();
            second->AddChild(f);
        }
        auto* copy = static_cast<TGroup*>(second->Clone());  // an undo snapshot
        delete first;
        delete second;
        EXPECT_EQ(copy->GetCount(), 450);
        delete copy;
    }
    EXPECT_EQ(TFigureBlocks::LiveBlocks(), before);

    auto blocks = std::make_unique<TFigureBlocks>();
    std::vector<TZukei*> made = MakeMixed(*blocks, 3000);
    std::shuffle(made.begin(), made.end(), std::mt19937(5));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&made, t] {
            for (std::size_t i = std::size_t(t); i < made.size(); i += 4)
                delete made[i];
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_GT(TFigureBlocks::LiveBlocks(), before);  // the block in hand is held
    blocks.reset();
    EXPECT_EQ(TFigureBlocks::LiveBlocks(), before);
}

// Blocks made one after another lie next to each other in the heap, so that
// a reader's many blocks cost the heap a block each and no more (a block that
// ignored the C library's own words before it left nearly a block unused in
// front of each next one: a reading thread's heap grew by twice its figures
// and ran past the part of it made ready beforehand). Under the program's
// policy, where blocks come from the heap, on a thread of its own, as a
// reader's piece; in a process of its own, as the policy is the process's.
TEST(FigureBlocks, BlocksMadeOneAfterAnotherCostTheHeapABlockEach)
{
    const auto packed = [] {
        TMemoryPolicy policy = PlainMemoryPolicy();
        policy.ownMapFrom = ProgramMemoryPolicy().ownMapFrom;
        ApplyMemoryPolicy(policy);
        constexpr std::size_t kBlocks = 200;
        const std::size_t before = TFigureBlocks::LiveBlocks();
        std::vector<TZukei*> figures;
        figures.reserve(kBlocks * TFigureBlocks::kBlockSize / sizeof(TSen));
        std::size_t grown = 0, made = 0;
        std::thread([&] {
            const std::size_t heap = mallinfo2().arena;
            TFigureBlocks blocks;
            while (TFigureBlocks::LiveBlocks() - before < kBlocks)
                figures.push_back(blocks.Make<TSen>(1.0, 2.0, 3.0, 4.0));
            made = TFigureBlocks::LiveBlocks() - before;
            grown = mallinfo2().arena - heap;
        }).join();
        for (TZukei* f : figures)
            delete f;
        const bool besideEachOther = grown < made * TFigureBlocks::kBlockSize * 5 / 4;
        return besideEachOther && TFigureBlocks::LiveBlocks() == before;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(packed() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
