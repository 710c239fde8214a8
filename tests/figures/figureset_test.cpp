// The flat set of figure addresses against the standard library's set:
// random inserts, erases and look-ups over addresses at figure-like
// strides, small sets (whose probe runs wrap around the table's end) and
// large ones.
#include "figures/figureset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

// Addresses only, never read: a run of figures of one size, as a block of
// figures or a list of clones lays them out.
std::vector<const TZukei*> Addresses(std::size_t n, std::uintptr_t stride)
{
    std::vector<const TZukei*> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(reinterpret_cast<const TZukei*>(std::uintptr_t(0x7f0000100000) + i * stride));
    return out;
}

std::vector<const TZukei*> Sorted(const TFigureSet& set)
{
    std::vector<const TZukei*> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<const TZukei*> Sorted(const std::unordered_set<const TZukei*>& set)
{
    std::vector<const TZukei*> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(FigureSetTest, AnswersAsTheStandardSet)
{
    struct Case {
        std::size_t addresses;
        std::uintptr_t stride;
        int steps;
    };
    const Case cases[] = {{12, 8, 4000}, {40, 192, 6000}, {3000, 200, 20000}, {50000, 64, 120000}};
    for (const Case& c : cases) {
        const std::vector<const TZukei*> pool = Addresses(c.addresses, c.stride);
        std::mt19937 random(unsigned(c.addresses));
        TFigureSet flat;
        std::unordered_set<const TZukei*> plain;
        for (int step = 0; step < c.steps; ++step) {
            const TZukei* f = pool[random() % pool.size()];
            switch (random() % 3) {
            case 0:
                ASSERT_EQ(flat.insert(f), plain.insert(f).second) << c.addresses << ", step " << step;
                break;
            case 1:
                ASSERT_EQ(flat.erase(f), plain.erase(f)) << c.addresses << ", step " << step;
                break;
            default:
                ASSERT_EQ(flat.count(f), plain.count(f)) << c.addresses << ", step " << step;
                break;
            }
            ASSERT_EQ(flat.size(), plain.size());
            if (step % 97 == 0) {
                // Every address asked: the erasures left no entry out of reach.
                for (const TZukei* g : pool)
                    ASSERT_EQ(flat.count(g), plain.count(g)) << c.addresses << ", step " << step;
                ASSERT_EQ(Sorted(flat), Sorted(plain));
            }
        }
        ASSERT_EQ(Sorted(flat), Sorted(plain));
    }
}

TEST(FigureSetTest, BuiltFromAListHoldsEachFigureOnceAndNeverNull)
{
    std::vector<const TZukei*> list = Addresses(1000, 200);
    list.push_back(list[3]);
    list.push_back(nullptr);
    const TFigureSet set(list.begin(), list.end());
    EXPECT_EQ(set.size(), 1000u);
    EXPECT_EQ(set.count(nullptr), 0u);
    EXPECT_EQ(set.count(list[999]), 1u);
    EXPECT_EQ(TFigureSet(list.begin(), list.end() - 2), set);
    EXPECT_FALSE(TFigureSet(list.begin(), list.begin() + 999) == set);
    EXPECT_EQ(TFigureSet{}.count(list[0]), 0u);
    EXPECT_TRUE(TFigureSet{}.empty());
    const TFigureSet none;
    EXPECT_EQ(none.begin(), none.end());
}
