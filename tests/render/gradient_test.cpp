/*
 * Checks gradient fills by painting rectangles on small drawing surfaces and reading single pixels
 * back. A pixel's colour tells which step of the gradient reached it, so the tests compare pixels
 * with a step worked out by hand, by a per-kind formula or by GradientStepColor. Kinds 1 and 2 run
 * in straight bands down or across, kinds 3 and 4 along diagonals, and the Up variant starts
 * vertical runs from the larger y. Several tests also set a pen or brush first and expect it
 * unchanged after the fill.
 */
#include "render/gradient.h"
#include "platform/colortext.h"

#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <map>
#include <utility>

namespace {

// Colour 1 black, colour 2 (64, 64, 64): step k of 4 is (16k, 16k, 16k), so a
// pixel of a 2 x 2 rectangle tells which step painted it.
constexpr ColorValue kFrom = 0x000000;
// The diagonal kinds count width plus height as their steps, here 2 + 2 = 4, so each step adds 64
// / 4 = 16 to every channel.
constexpr ColorValue kTo = 0x404040;

ColorValue Grey(int v)
{
    return RgbToColor(v, v, v);
}

using PixelSteps = std::map<std::pair<int, int>, int>;  // (x, y) -> step k

struct DiagonalCase {
    const char* name;
    std::uint8_t kind;
    bool up;
    // Pixels missing from the map are expected to stay white, so a case lists the whole painted
    // area.
    PixelSteps steps;
};

// The rectangle (2, 2)-(4, 4) on a 6 x 6 white surface.
const DiagonalCase kTwoByTwo[] = {
    {"Kind3Down", 3, false, {{{2, 2}, 1}, {{3, 2}, 2}, {{2, 3}, 2}, {{3, 3}, 3}}},
    {"Kind4Down", 4, false, {{{3, 2}, 1}, {{2, 2}, 2}, {{3, 3}, 2}, {{2, 3}, 3}}},
    // Logical y up: the start corner lies on the larger y (4), and the
    // painted rows are 3 and 4.
    {"Kind3Up", 3, true, {{{2, 4}, 1}, {{3, 4}, 2}, {{2, 3}, 2}, {{3, 3}, 3}}},
    {"Kind4Up", 4, true, {{{3, 4}, 1}, {{2, 4}, 2}, {{3, 3}, 2}, {{2, 3}, 3}}},
};

class GradientTwoByTwo : public ::testing::TestWithParam<DiagonalCase> {};

TEST_P(GradientTwoByTwo, PaintsEachPixelWithItsStep)
{
    const DiagonalCase& c = GetParam();
    DrawingSurface s(6, 6);
    s.SetPenColor(0x123456);
    s.SetPenStyle(PenStyle::Dot);
    if (c.up)
        FillGradientRectUp(s, 2, 2, 4, 4, kFrom, kTo, c.kind);
    else
        FillGradientRect(s, 2, 2, 4, 4, kFrom, kTo, c.kind);
    // The scan covers the whole surface, not just the rectangle, so paint that strays outside it
    // fails too.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const auto it = c.steps.find({x, y});
            const ColorValue expected = it == c.steps.end() ? clWhite : Grey(16 * it->second);
            EXPECT_EQ(s.Pixel(x, y), expected) << "pixel " << x << ", " << y;
        }
    EXPECT_EQ(s.Pen().color, 0x123456u);
    EXPECT_EQ(s.Pen().style, PenStyle::Dot);
}

// The case's name becomes part of the test's name, so names must be unique within the table and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Gradient, GradientTwoByTwo, ::testing::ValuesIn(kTwoByTwo),
                         [](const auto& info) { return std::string(info.param.name); });

// Which step paints pixel (x, y) of the rectangle for kinds 3 and 4: the
// diagonals counted from the start corner, the corner pixel being step 1.
struct DiagonalRule {
    const char* name;
    std::uint8_t kind;
    bool up;
    // The arithmetic is 64-bit because the huge rectangle below has 4000000000 steps, more than an
    // int holds.
    std::function<std::int64_t(std::int64_t x, std::int64_t y, std::int64_t l, std::int64_t t, std::int64_t r,
                               std::int64_t b)>
        step;
};

// For kind 4 on the rectangle (2, 2)-(4, 4), pixel (3, 2) gives (4 - 1 - 3) + (2 - 2) + 1 = 1, the
// start corner. The up rules measure from b itself rather than b - 1, since their first painted
// row is b.
const DiagonalRule kRules[] = {
    {"Kind3Down", 3, false, [](auto x, auto y, auto l, auto t, auto, auto) { return (x - l) + (y - t) + 1; }},
    {"Kind4Down", 4, false, [](auto x, auto y, auto, auto t, auto r, auto) { return (r - 1 - x) + (y - t) + 1; }},
    {"Kind3Up", 3, true, [](auto x, auto y, auto l, auto, auto, auto b) { return (x - l) + (b - y) + 1; }},
    {"Kind4Up", 4, true, [](auto x, auto y, auto, auto, auto r, auto b) { return (r - 1 - x) + (b - y) + 1; }},
};

class GradientDiagonals : public ::testing::TestWithParam<DiagonalRule> {};

// Every pixel of a 5 x 3 rectangle gets exactly its diagonal's step, nothing
// outside it changes (y down: rows top..bottom - 1; y up: top + 1..bottom).
TEST_P(GradientDiagonals, CoverTheRectangleOnce)
{
    const DiagonalRule& rule = GetParam();
    const int l = 3, t = 2, r = 8, b = 5;
    // Here n is 5 + 3 = 8, while the far corner pixel gets step 4 + 2 + 1 = 7: neither end colour
    // appears unmixed inside the rectangle.
    const std::int64_t n = (r - l) + (b - t);
    DrawingSurface s(12, 9);
    s.SetRasterMode(RasterMode::Xor);  // a pixel painted twice would show
    if (rule.up)
        FillGradientRectUp(s, l, t, r, b, 0x000000, 0xFFFFFF, rule.kind);
    else
        FillGradientRect(s, l, t, r, b, 0x000000, 0xFFFFFF, rule.kind);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const bool inside = x >= l && x < r && (rule.up ? (y > t && y <= b) : (y >= t && y < b));
            // Painting in Xor mode over white leaves white ^ colour. Step 1 of 8 is grey 255 / 8 =
            // 31, so the start corner must read 224 in each channel; a second pass would change
            // that value again.
            const ColorValue expected =
                inside ? (clWhite ^ GradientStepColor(0x000000, 0xFFFFFF, rule.step(x, y, l, t, r, b), n)) : clWhite;
            EXPECT_EQ(s.Pixel(x, y), expected) << "pixel " << x << ", " << y;
        }
}

// A rectangle far larger than the surface (as a polygon zoomed in far) is
// drawn quickly, with the same step on each pixel as the formula gives.
TEST_P(GradientDiagonals, HugeRectangleGivesTheSameSteps)
{
    const DiagonalRule& rule = GetParam();
    const std::int64_t l = -1000000000, t = -1000000000, r = 1000000000, b = 1000000000;
    // Each side is 2000000000 and still fits an int, but their sum does not. Pixel (0, 0) under
    // Kind3Down lies at step 2000000001 of 4000000000, about halfway.
    const std::int64_t n = (r - l) + (b - t);
    DrawingSurface s(16, 12);
    if (rule.up)
        FillGradientRectUp(s, int(l), int(t), int(r), int(b), 0x0000FF, 0xFF0000, rule.kind);
    else
        FillGradientRect(s, int(l), int(t), int(r), int(b), 0x0000FF, 0xFF0000, rule.kind);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            EXPECT_EQ(s.Pixel(x, y), GradientStepColor(0x0000FF, 0xFF0000, rule.step(x, y, l, t, r, b), n))
                << "pixel " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Gradient, GradientDiagonals, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GradientStepColor, TruncatesTowardZeroPerChannel)
{
    // Red rises 0 -> 255, green falls 255 -> 0, blue falls 10 -> 0.
    const ColorValue c1 = RgbToColor(0, 255, 10), c2 = RgbToColor(255, 0, 0);
    // The change is truncated, not the result: green falls by 127.5, cut to 127, and ends at 128
    // rather than 127.
    EXPECT_EQ(GradientStepColor(c1, c2, 50, 100), RgbToColor(127, 128, 5));
    EXPECT_EQ(GradientStepColor(c1, c2, 1, 3), RgbToColor(85, 170, 7));  // 10 - 10/3 = 7
    EXPECT_EQ(GradientStepColor(c1, c2, 0, 100), c1);
    // With zero steps the first colour comes back, so an empty range needs no division.
    EXPECT_EQ(GradientStepColor(c1, c2, 0, 0), c1);
}

TEST(FillGradientRect, Kind1OneRowPerStepOnAHundredRows)
{
    DrawingSurface s(3, 120);
    s.SetBrushColor(0x00FF00);
    FillGradientRect(s, 0, 10, 3, 110, clBlack, 0x0000FF, 1);
    EXPECT_EQ(s.Pixel(1, 9), clWhite);
    EXPECT_EQ(s.Pixel(1, 110), clWhite);
    // The last row is step 99 of 100, red 252: the end colour itself is not reached.
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(s.Pixel(2, 10 + k), RgbToColor(255 * k / 100, 0, 0)) << "row " << k;
    EXPECT_EQ(s.Pixel(0, 60), RgbToColor(127, 0, 0));  // step 50 of 100
    EXPECT_EQ(s.Brush().color, 0x00FF00u);
}

TEST(FillGradientRect, Kind1TwoRowsPerBandOnSixHundredRows)
{
    DrawingSurface s(2, 600);
    FillGradientRect(s, 0, 0, 2, 600, clBlack, 0x0000FF, 1);
    // Both rows of a band take the colour of its first row. Row 3 is expected at step 2, red 255 *
    // 2 / 600 = 0, although its own step would give 1.
    for (int k = 0; k < 600; k += 2) {
        const ColorValue band = RgbToColor(255 * k / 600, 0, 0);
        ASSERT_EQ(s.Pixel(0, k), band) << "row " << k;
        ASSERT_EQ(s.Pixel(1, k + 1), band) << "row " << k + 1;
    }
    EXPECT_EQ(s.Pixel(0, 599), RgbToColor(254, 0, 0));  // step 598
}

TEST(FillGradientRect, Kind2WhiteToBlackOverTwoHundredFiftyFivePixels)
{
    DrawingSurface s(260, 2);
    s.SetBrushColor(0x00FF00);
    FillGradientRect(s, 2, 0, 257, 2, clWhite, clBlack, 2);
    EXPECT_EQ(s.Pixel(1, 0), clWhite);
    // Over 255 columns each step lowers the grey by exactly one, from 255 down to 1 in the last
    // column.
    for (int k = 0; k < 255; ++k)
        ASSERT_EQ(s.Pixel(2 + k, 1), Grey(255 - k)) << "column " << k;
    EXPECT_EQ(s.Pixel(257, 0), clWhite);
    EXPECT_EQ(s.Brush().color, 0x00FF00u);
}

TEST(FillGradientRectUp, Kind1StartsAtTheLargerY)
{
    DrawingSurface s(2, 12);
    FillGradientRectUp(s, 0, 1, 2, 11, clBlack, 0x0000FF, 1);
    EXPECT_EQ(s.Pixel(0, 11), clWhite);
    // Step 0 falls on row 10 and step 9 on row 1, so the straight kind paints top to bottom - 1
    // even in the up variant, unlike the diagonals, which paint top + 1 to bottom.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(s.Pixel(0, 10 - k), RgbToColor(255 * k / 10, 0, 0)) << "step " << k;
    EXPECT_EQ(s.Pixel(0, 0), clWhite);
}

TEST(FillGradientRectUp, Kind2RunsLeftToRight)
{
    DrawingSurface s(12, 2);
    FillGradientRectUp(s, 1, 0, 11, 2, clBlack, 0x0000FF, 2);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(s.Pixel(1 + k, 0), RgbToColor(255 * k / 10, 0, 0)) << "step " << k;
}

// Empty rectangles and unknown kinds paint nothing and keep the tools.
TEST(FillGradientRect, NothingForEmptyRectanglesAndOtherKinds)
{
    struct Case {
        int l, t, r, b;
        std::uint8_t kind;
    };
    // In order: no height, no width, a single point for each diagonal kind, a kind below and one
    // above the known range on a real rectangle, then swapped left and right, and swapped top and
    // bottom. Both colours are black, so any painted pixel would stand out against the white.
    const Case cases[] = {
        {2, 5, 8, 5, 1}, {5, 2, 5, 8, 2}, {4, 4, 4, 4, 3}, {4, 4, 4, 4, 4}, {1, 1, 8, 8, 0}, {1, 1, 8, 8, 5},
        {8, 1, 1, 8, 2}, {1, 8, 8, 1, 1},
    };
    for (bool up : {false, true})
        for (const Case& c : cases) {
            DrawingSurface s(10, 10);
            s.SetBrushColor(0x010203);
            s.SetPenColor(0x040506);
            if (up)
                FillGradientRectUp(s, c.l, c.t, c.r, c.b, clBlack, clBlack, c.kind);
            else
                FillGradientRect(s, c.l, c.t, c.r, c.b, clBlack, clBlack, c.kind);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    ASSERT_EQ(s.Pixel(x, y), clWhite) << "kind " << int(c.kind) << " up " << up;
            EXPECT_EQ(s.Brush().color, 0x010203u);
            EXPECT_EQ(s.Pen().color, 0x040506u);
        }
}

TEST(FillGradientRect, SystemColoursAreResolved)
{
    DrawingSurface s(4, 1);
    FillGradientRect(s, 0, 0, 4, 1, clWindowText, clWindow, 2);  // black to white
    EXPECT_EQ(s.Pixel(0, 0), clBlack);
    // Step 2 of 4 gives 255 * 2 / 4 = 127.5, truncated to 127.
    EXPECT_EQ(s.Pixel(2, 0), Grey(127));
}

}  // namespace
