// Copies of a picture store share its bytes: random runs of pictures added,
// replaced, removed and given notes, with copies taken (as undo snapshots
// take them) and taken back (as Undo does) among them. The store and every
// copy always hold what deep copies taken at the same moments hold, and a
// picture that did not change keeps its bytes where they lie.
#include "render/mixstream.h"

#include "tests/common/picture_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using kuvo_test::DeepCopy;

void ExpectSame(const TMixStream& store, const TMixStream& plain)
{
    ASSERT_EQ(store.Count(), plain.Count());
    for (int i = 0; i < store.Count(); ++i) {
        SCOPED_TRACE(i);
        const TMixStreamHeader &a = store.Entries[std::size_t(i)], &b = plain.Entries[std::size_t(i)];
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Ext, b.Ext);
        EXPECT_EQ(a.Note, b.Note);
        EXPECT_EQ(a.Size, b.Size);
        EXPECT_EQ(a.Offset, b.Offset);
        EXPECT_EQ(a.Width, b.Width);
        EXPECT_EQ(a.Height, b.Height);
        EXPECT_EQ(a.Reserved, b.Reserved);
        EXPECT_EQ(store.EntryBytes(i), plain.EntryBytes(i));
    }
    EXPECT_EQ(store.BlobSize(), plain.BlobSize());
    EXPECT_EQ(store.JoinedBlob(), plain.JoinedBlob());
}

std::string RandomBytes(std::mt19937& random, std::size_t most)
{
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, most)(random), '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// A store as a file read gives it: every picture in one block.
std::unique_ptr<TMixStream> ReadStore(int pictures, std::size_t bytesEach)
{
    TMixStream built;
    for (int i = 0; i < pictures; ++i)
        built.AddEntryFromMemory("p" + std::to_string(i), ".png", std::string(bytesEach, char('a' + i % 26)));
    return DeepCopy(built);
}

TEST(MixStreamSharing, StoreAndCopiesHoldWhatDeepCopiesHold)
{
    const char* env = std::getenv("KUVO_PICTURE_SHARING_RUNS");
    const int runs = env != nullptr ? std::atoi(env) : 300;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::mt19937 random{std::uint32_t(run)};
        // Half the runs start from a store read from a file, half empty.
        std::unique_ptr<TMixStream> store = run % 2 == 0 ? ReadStore(int(random() % 8), 1 + random() % 300)
                                                         : std::make_unique<TMixStream>();
        std::unique_ptr<TMixStream> plain = DeepCopy(*store);
        struct Snapshot {
            std::unique_ptr<TMixStream> shared, deep;
        };
        std::vector<Snapshot> snapshots;
        for (int step = 0; step < 40; ++step) {
            const int n = store->Count() > 0 ? int(random() % unsigned(store->Count())) : 0;
            switch (random() % 6) {
            case 0: {
                const std::string bytes = RandomBytes(random, 500);
                ASSERT_EQ(store->AddEntryFromMemory("a", ".png", bytes), plain->AddEntryFromMemory("a", ".png", bytes));
                break;
            }
            case 1: {
                const std::string bytes = RandomBytes(random, 500);
                ASSERT_EQ(store->ReplaceEntry(n, "r", ".jpg", bytes), plain->ReplaceEntry(n, "r", ".jpg", bytes));
                break;
            }
            case 2:
                store->RemoveEntry(n);
                plain->RemoveEntry(n);
                break;
            case 3:
                if (store->Count() > 0) {
                    store->Entries[std::size_t(n)].Note = plain->Entries[std::size_t(n)].Note = "note";
                    store->Entries[std::size_t(n)].Width = plain->Entries[std::size_t(n)].Width = step;
                }
                break;
            case 4:
                snapshots.push_back({store->Clone(), DeepCopy(*plain)});
                if (snapshots.size() > 5)
                    snapshots.erase(snapshots.begin());
                break;
            default:
                // Undo: the newest copy taken over as it is.
                if (!snapshots.empty()) {
                    store = std::move(snapshots.back().shared);
                    plain = std::move(snapshots.back().deep);
                    snapshots.pop_back();
                }
                break;
            }
            SCOPED_TRACE("step " + std::to_string(step));
            ASSERT_NO_FATAL_FAILURE(ExpectSame(*store, *plain));
            for (const Snapshot& s : snapshots)
                ASSERT_NO_FATAL_FAILURE(ExpectSame(*s.shared, *s.deep));
        }
    }
}

// What the entries' bytes lie in, each entry's first byte's address.
std::vector<const char*> WhereBytesLie(const TMixStream& store)
{
    std::vector<const char*> places;
    for (int i = 0; i < store.Count(); ++i)
        places.push_back(store.EntryBytes(i).data());
    return places;
}

TEST(MixStreamSharing, OnlyThePictureAddedOrReplacedIsCopied)
{
    const std::unique_ptr<TMixStream> store = ReadStore(20, 1000);
    const std::unique_ptr<TMixStream> snapshot = store->Clone();
    const std::vector<const char*> before = WhereBytesLie(*store);
    EXPECT_EQ(WhereBytesLie(*snapshot), before);

    ASSERT_TRUE(store->ReplaceEntry(7, "new", ".png", std::string(500, 'Z')));
    ASSERT_GE(store->AddEntryFromMemory("added", ".png", "added bytes"), 0);
    const std::vector<const char*> after = WhereBytesLie(*store);
    for (int i = 0; i < 20; ++i)
        if (i != 7)
            EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << i;
    EXPECT_EQ(store->EntryBytes(7), std::string(500, 'Z'));
    // The snapshot keeps the old picture where it lay.
    EXPECT_EQ(WhereBytesLie(*snapshot), before);
    EXPECT_EQ(snapshot->EntryBytes(7), std::string(1000, 'h'));

    // A removal lays the others end to end without moving their bytes.
    store->RemoveEntry(3);
    EXPECT_EQ(store->EntryBytes(3).data(), before[4]);
    EXPECT_EQ(store->Entries[3].Offset, 3 * 1000);
}

TEST(MixStreamSharing, PicturesLeftInAMostlyUnusedBlockAreCopiedOut)
{
    const std::unique_ptr<TMixStream> store = ReadStore(10, 1000);
    const std::unique_ptr<TMixStream> snapshot = store->Clone();
    const std::vector<const char*> before = WhereBytesLie(*store);
    // Half the block still used: nothing moves.
    for (int i = 0; i < 5; ++i)
        store->RemoveEntry(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(store->EntryBytes(i).data(), before[std::size_t(5 + i)]) << i;
    // Less than half: the rest have blocks of their own, the bytes as they were.
    store->RemoveEntry(0);
    ASSERT_EQ(store->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(store->EntryBytes(i).data(), before[std::size_t(6 + i)]) << i;
        EXPECT_EQ(store->EntryBytes(i), std::string(1000, char('g' + i))) << i;
    }
    EXPECT_EQ(WhereBytesLie(*snapshot), before);
    ASSERT_NO_FATAL_FAILURE(ExpectSame(*snapshot, *ReadStore(10, 1000)));
}

}  // namespace
