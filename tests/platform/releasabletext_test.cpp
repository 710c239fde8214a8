#include "platform/releasabletext.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::size_t kPage = std::size_t(sysconf(_SC_PAGESIZE));

// Only whole pages that lie inside both what is asked and the releasable
// bytes go; a later call goes on from the page the last one stopped in.
TEST(ReleasableText, GivesBackWholePagesInsideTheReleasableBytesOnly)
{
    struct Case {
        const char* what;
        std::size_t releasableFrom, from, to;
        std::size_t released;  // bytes given back
        std::size_t goOn;      // where a later call goes on from
    };
    const Case cases[] = {
        {"less than a page", 0, 10, kPage - 1, 0, 10},
        {"one page, ends a byte short of the next", 0, 0, 2 * kPage - 1, kPage, kPage},
        {"starts a byte into a page", 0, 1, 3 * kPage, kPage * 2, 3 * kPage},
        {"the header's page stays", 272, 0, 3 * kPage, 2 * kPage, 3 * kPage},
        {"past the end: the last page, cut short, stays", 0, 6 * kPage, 100 * kPage, 2 * kPage, 8 * kPage},
        {"empty", 0, 5 * kPage, 5 * kPage, 0, 5 * kPage},
    };
    for (const Case& c : cases) {
        ReleasableText text(8 * kPage + 100, c.releasableFrom);
        ASSERT_NE(text.Data(), nullptr);
        std::memset(text.Data(), 'x', text.Size());
        const char* next = text.Release(text.Data() + c.from, text.Data() + c.to);
        EXPECT_EQ(text.ReleasedBytes(), c.released) << c.what;
        EXPECT_EQ(std::size_t(next - text.Data()), c.goOn) << c.what;
        EXPECT_EQ(text.ReleasedIn(text.Data(), text.Data() + text.Size()), c.released > 0) << c.what;
        // The bytes kept still read as they were.
        for (std::size_t i = 0; i < text.Size(); i += kPage / 2) {
            if (!text.ReleasedIn(text.Data() + i, text.Data() + i + 1)) {
                ASSERT_EQ(text.Data()[i], 'x') << c.what << " at " << i;
            }
        }
        EXPECT_FALSE(text.Lost());
    }
}

TEST(ReleasableText, TellsWhichBytesAreGone)
{
    ReleasableText text(10 * kPage);
    ASSERT_NE(text.Data(), nullptr);
    text.Release(text.Data() + 2 * kPage, text.Data() + 4 * kPage);
    const char* d = text.Data();
    EXPECT_FALSE(text.ReleasedIn(d, d + 2 * kPage));
    EXPECT_TRUE(text.ReleasedIn(d + 2 * kPage - 1, d + 2 * kPage + 1));
    EXPECT_TRUE(text.ReleasedIn(d + 4 * kPage - 1, d + 4 * kPage));
    EXPECT_FALSE(text.ReleasedIn(d + 4 * kPage, d + 10 * kPage));
    // Given back twice counts once.
    text.Release(d, d + 5 * kPage);
    EXPECT_EQ(text.ReleasedBytes(), 5 * kPage);
    text.MarkLost();
    EXPECT_TRUE(text.Lost());
}

// Asked again for a stretch around pages given back before (readers of
// neighbouring pieces do), every page in it not given back yet goes to the
// system, also those between and after the ones gone, and the pages
// outside it stay where they are.
TEST(ReleasableText, AskedAgainAroundPagesGoneGivesBackTheRest)
{
    ReleasableText text(12 * kPage);
    ASSERT_NE(text.Data(), nullptr);
    char* const d = text.Data();
    std::memset(d, 'x', text.Size());
    text.Release(d + 2 * kPage, d + 4 * kPage);           // 2 and 3
    text.Release(d + 6 * kPage, d + 7 * kPage + 10);      // 6
    const char* next = text.Release(d + kPage + 5, d + 10 * kPage);  // 2 to 9
    EXPECT_EQ(next, d + 10 * kPage);
    EXPECT_EQ(text.ReleasedBytes(), 8 * kPage);
    std::vector<unsigned char> resident(12);
    ASSERT_EQ(mincore(d, 12 * kPage, resident.data()), 0);
    for (std::size_t page = 0; page < 12; ++page) {
        const bool gone = page >= 2 && page < 10;
        EXPECT_EQ(text.ReleasedIn(d + page * kPage, d + page * kPage + 1), gone) << page;
        EXPECT_EQ((resident[page] & 1) == 0, gone) << page;
        if (!gone) {
            EXPECT_EQ(d[page * kPage], 'x') << page;
        }
    }
}

// Whether the system hands out large pages to a mapping that asks for them.
bool LargePagesGranted()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(in, line);
    return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
}

// A text in large pages starts on one and is given back in whole ones,
// where the system grants them; otherwise as any other text.
TEST(ReleasableText, LargePagesStartTheTextAndGoBackWhole)
{
    const std::size_t size = (std::size_t(6) << 20) + 100;
    ReleasableText text(size, 272, 0, false, true);
    ASSERT_NE(text.Data(), nullptr);
    const std::size_t page = text.PageBytes();
    EXPECT_EQ(page % kPage, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text.Data()) % page, 0u);
    if (LargePagesGranted()) {
        EXPECT_EQ(page, std::size_t(2) << 20);
    }
    std::memset(text.Data(), 'x', size);
    char* const d = text.Data();
    // The header's page stays; only the whole page after it goes.
    const char* next = text.Release(d + 10, d + 2 * page + 5);
    EXPECT_EQ(text.ReleasedBytes(), page);
    EXPECT_EQ(next, d + 2 * page);
    EXPECT_FALSE(text.ReleasedIn(d, d + page));
    EXPECT_TRUE(text.ReleasedIn(d + page, d + page + 1));
    EXPECT_FALSE(text.ReleasedIn(d + 2 * page, d + size));
    for (std::size_t i = 0; i < size; i += kPage / 2) {
        if (!text.ReleasedIn(d + i, d + i + 1)) {
            ASSERT_EQ(d[i], 'x') << i;
        }
    }
    // The last page, cut short by the end of the text, stays.
    text.Release(next, d + size);
    EXPECT_FALSE(text.ReleasedIn(d + size - 1, d + size));
    // Not asked for, the same size keeps to the system's pages.
    EXPECT_EQ(ReleasableText(size, 272).PageBytes(), kPage);
}

}  // namespace
