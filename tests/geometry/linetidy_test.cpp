#include "geometry/linetidy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

TALine Line(double x1, double y1, double x2, double y2)
{
    TALine l;
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    return l;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSame(const TLineTidy& fast, const TLineTidy& walk, int set)
{
    ASSERT_EQ(fast.lines.size(), walk.lines.size());
    for (std::size_t i = 0; i < walk.lines.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "set " << set << ", line " << i);
        EXPECT_EQ(fast.removed[i], walk.removed[i]);
        EXPECT_EQ(fast.lengthened[i], walk.lengthened[i]);
        const TALine& f = fast.lines[i];
        const TALine& w = walk.lines[i];
        EXPECT_TRUE(SameBits(f.x1, w.x1) && SameBits(f.y1, w.y1) && SameBits(f.x2, w.x2) && SameBits(f.y2, w.y2))
            << f.x1 << "," << f.y1 << " " << f.x2 << "," << f.y2 << " against " << w.x1 << "," << w.y1 << " "
            << w.x2 << "," << w.y2;
    }
}

int SetCount()
{
    const char* n = std::getenv("KUVO_LINE_TIDY_SETS");
    return n != nullptr ? std::max(1, std::atoi(n)) : 8;
}

// 2,000 lines: pieces of a few hundred carriers (level, upright, slanted
// at 45 degrees and at a slope of 1/3), drawn either way, overlapping,
// inside each other, twice and reversed, in shuffled order; lines across
// them; with the set's number some lines shorter than 0.001 mm lying on
// the carriers (few or many) and lines of no finite number.
std::vector<TALine> RandomSet(std::mt19937& random, int set)
{
    std::uniform_int_distribution<int> carrier(0, 300), at(0, 200), length(1, 40), kind(0, 9);
    std::uniform_real_distribution<double> anywhere(-100.0, 100.0);
    std::vector<TALine> lines;
    const int shortOnes = set % 3 == 0 ? 0 : set % 3 == 1 ? 20 : 150;
    while (lines.size() < 2000) {
        const int k = kind(random);
        if (k == 0) {
            lines.push_back(Line(anywhere(random), anywhere(random), anywhere(random), anywhere(random)));
            continue;
        }
        const int c = carrier(random);
        const double a = at(random) * 0.5, b = a + length(random) * 0.5;
        TALine l;
        switch (c % 4) {
        case 0: l = Line(a, c, b, c); break;
        case 1: l = Line(c, a, c, b); break;
        case 2: l = Line(a, a + c, b, b + c); break;
        default: l = Line(3 * a, a + c, 3 * b, b + c); break;
        }
        if (k <= 3)
            l = Line(l.x2, l.y2, l.x1, l.y1);
        lines.push_back(l);
        if (k == 4)
            lines.push_back(l);  // twice
        if (k == 5)
            lines.push_back(Line(l.x2, l.y2, l.x1, l.y1));  // reversed
    }
    lines.resize(2000);
    for (int i = 0; i < shortOnes; ++i) {
        const double a = at(random) * 0.5;
        lines[std::size_t(random() % 2000)] = Line(a, 10, a + 0.0004, 10);
    }
    if (set % 2 == 1) {
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        lines[7] = Line(nan, 0, 10, 0);
        lines[8] = Line(0, 0, inf, 0);
        lines[9] = Line(inf, 0, 0, 0);
        lines[10] = Line(10, 0, 0, nan);
        lines[11] = Line(nan, inf, -inf, nan);
        lines[12] = Line(20, 5, 20, inf);
    }
    std::shuffle(lines.begin(), lines.end(), random);
    return lines;
}

TEST(LineTidy, TheFastOverlappingTidyGivesWhatThePairwiseWalkGives)
{
    std::mt19937 random(20261215);
    for (int set = 0; set < SetCount(); ++set) {
        const std::vector<TALine> lines = RandomSet(random, set);
        TLineTidy walk(lines), fast(lines);
        TidyOverlappingPairwise(walk);
        TidyOverlapping(fast);
        EXPECT_GT(walk.RemovedCount(), 100u) << "the sets hold lines to tidy";
        ExpectSame(fast, walk, set);
    }
}

// Long runs of pieces on one carrier, the shapes in which every line of a
// run would walk through the rest of it: pieces drawn one after another
// (each overlapping the next), backwards, inside one another, pieces each
// way round, in shuffled order, many copies of one line, pieces meeting end
// to end, and the same slanted, with ends a hair apart, or beside short
// lines.
std::vector<TALine> LongRun(int shape, std::mt19937& random)
{
    std::vector<TALine> lines;
    constexpr int kPieces = 1500;
    const auto level = [&](double a, double b, double y = 7.25) { lines.push_back(Line(a, y, b, y)); };
    std::uniform_int_distribution<int> coin(0, 1), length(1, 30);
    switch (shape) {
    case 0:  // drawn one after another, each overlapping the next
        for (int i = 0; i < kPieces; ++i)
            level(10.0 * i, 10.0 * i + 15.0);
        break;
    case 1:  // the same from the other end, pieces drawn either way round
        for (int i = kPieces; i-- > 0;)
            coin(random) ? level(10.0 * i + 15.0, 10.0 * i) : level(10.0 * i, 10.0 * i + 15.0);
        break;
    case 2:  // upright, of random lengths, some inside the ones before
        for (int i = 0; i < kPieces; ++i) {
            const double a = 0.5 * i + 0.125;
            lines.push_back(Line(-3.5, a, -3.5, a + 0.5 * length(random)));
        }
        break;
    case 3:  // in shuffled order
        for (int i = 0; i < 400; ++i)
            level(10.0 * i, 10.0 * i + 15.0 + 5.0 * coin(random));
        std::shuffle(lines.begin(), lines.end(), random);
        break;
    case 4:  // copies of one line, some reversed
        for (int i = 0; i < 301; ++i)
            coin(random) ? level(0.0, 40.0) : level(40.0, 0.0);
        break;
    case 5:  // meeting end to end, several rows, with overlapping stretches
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 500; ++i)
                level(10.0 * i, 10.0 * i + (i % 7 == 0 ? 14.0 : 10.0), row * 2.0);
        break;
    case 6:  // slanted: walked
        for (int i = 0; i < 400; ++i)
            lines.push_back(Line(10.0 * i, 3.0 * i, 10.0 * i + 15.0, 3.0 * i + 4.5));
        break;
    case 7:  // ends a hair apart from other ends
        for (int i = 0; i < 400; ++i)
            level(10.0 * i - (i % 5 == 0 ? 1e-12 : 0.0), 10.0 * i + (i % 3 == 0 ? 12.0 : 10.0));
        break;
    default:  // short lines lying on parts of the run
        for (int i = 0; i < 400; ++i)
            level(10.0 * i, 10.0 * i + 15.0);
        for (int i = 0; i < 100; i += 7)
            lines.insert(lines.begin() + i, Line(100.0 * i + 3.0, 7.25, 100.0 * i + 3.0004, 7.25));
        break;
    }
    return lines;
}

TEST(LineTidy, LongRunsTidyAsThePairwiseWalk)
{
    std::mt19937 random(1216);
    for (int shape = 0; shape <= 8; ++shape) {
        const std::vector<TALine> lines = LongRun(shape, random);
        TLineTidy walk(lines), fast(lines);
        TidyOverlappingPairwise(walk);
        TidyOverlapping(fast);
        EXPECT_GT(walk.RemovedCount(), 0u) << "shape " << shape;
        ExpectSame(fast, walk, shape);
    }
}

// Runs mixed with other runs, copies, crossings and reversed twins on a
// few level and upright carriers, many of the runs in drawing order: the
// sweep and the walk side by side on the same carriers.
TEST(LineTidy, RunsInDrawingOrderAmongOtherLinesTidyAsThePairwiseWalk)
{
    std::mt19937 random(1217);
    std::uniform_int_distribution<int> carrier(0, 5), start(0, 300), length(1, 20), kind(0, 9);
    for (int set = 0; set < 4; ++set) {
        std::vector<TALine> lines;
        while (lines.size() < 2000) {
            const int k = kind(random);
            const int c = carrier(random);
            const auto put = [&](double a, double b) {
                lines.push_back(c % 2 == 0 ? Line(a, c, b, c) : Line(c, a, c, b));
            };
            if (k <= 4) {
                // A run drawn along, forwards or backwards.
                const int pieces = 5 + start(random) % 40;
                const double at = 0.5 * start(random) + 1000.0 * (lines.size() % 7);
                const bool back = k % 2 == 1;
                for (int i = 0; i < pieces; ++i) {
                    const int j = back ? pieces - 1 - i : i;
                    const double a = at + 2.0 * j, b = a + 0.5 * length(random) + 0.5;
                    (i % 3 == 0) ? put(b, a) : put(a, b);
                }
            } else {
                const double a = 0.5 * start(random), b = a + 0.5 * length(random);
                put(a, b);
                if (k == 9)
                    put(b, a);
            }
        }
        lines.resize(2000);
        TLineTidy walk(lines), fast(lines);
        TidyOverlappingPairwise(walk);
        TidyOverlapping(fast);
        EXPECT_GT(walk.RemovedCount(), 100u);
        ExpectSame(fast, walk, set);
    }
}

TEST(LineTidy, TheFastIdenticalTidyGivesWhatThePairwiseWalkGives)
{
    std::mt19937 random(1215);
    for (int set = 0; set < SetCount(); ++set) {
        std::vector<TALine> lines = RandomSet(random, set);
        // Ends a hair apart: within 0.001 mm they coincide.
        for (std::size_t i = 0; i < lines.size(); i += 17)
            lines[i].x1 += 0.0006 * ((i / 17) % 3);
        TLineTidy walk(lines), fast(lines);
        TidyIdenticalPairwise(walk);
        TidyIdentical(fast);
        EXPECT_GT(walk.RemovedCount(), 50u) << "the sets hold reversed twins";
        ExpectSame(fast, walk, set);
    }
}

TEST(LineTidy, TheCasesOfTheRules)
{
    struct Case {
        const char* what;
        std::vector<TALine> lines;
        bool overlapping;
        std::vector<std::uint8_t> removed;
        TALine first;  // the first line after
    };
    const Case cases[] = {
        {"overlapping, same way", {Line(0, 0, 10, 0), Line(5, 0, 20, 0)}, true, {0, 1}, Line(0, 0, 20, 0)},
        {"overlapping, before", {Line(5, 0, 20, 0), Line(0, 0, 10, 0)}, true, {0, 1}, Line(0, 0, 20, 0)},
        {"overlapping, opposite", {Line(0, 0, 10, 0), Line(20, 0, 5, 0)}, true, {0, 1}, Line(0, 0, 20, 0)},
        {"identical lines, overlapping tidy", {Line(0, 0, 10, 0), Line(0, 0, 10, 0)}, true, {0, 1}, Line(0, 0, 10, 0)},
        {"apart", {Line(0, 0, 10, 0), Line(10, 0, 20, 0)}, true, {0, 0}, Line(0, 0, 10, 0)},
        {"reversed, identical tidy", {Line(0, 0, 10, 0), Line(10, 0, 0, 0)}, false, {0, 1}, Line(0, 0, 10, 0)},
        {"same order, identical tidy", {Line(0, 0, 10, 0), Line(0, 0, 10, 0)}, false, {0, 0}, Line(0, 0, 10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool fast : {false, true}) {
            TLineTidy t(c.lines);
            if (c.overlapping)
                fast ? TidyOverlapping(t) : TidyOverlappingPairwise(t);
            else
                fast ? TidyIdentical(t) : TidyIdenticalPairwise(t);
            EXPECT_EQ(t.removed, c.removed);
            EXPECT_EQ(t.lines[0].x1, c.first.x1);
            EXPECT_EQ(t.lines[0].x2, c.first.x2);
        }
    }
}

}  // namespace
