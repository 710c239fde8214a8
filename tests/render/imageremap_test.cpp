// The remaps and the outline of the image-edit dialog, checked pixel by
// pixel on small pictures, and their rows worked out side by side against
// the same work done one row after another.

#include "render/imageremap.h"

#include "../common/pixels.h"
#include "platform/colortext.h"
#include "platform/threadcount.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using surface_test::Picture;
using surface_test::SamePixels;

// A picture whose pixel (x, y) is (x, y, 7): where a result pixel came from
// can be read off it.
TBMPP Coordinates(int w, int h)
{
    TBMPP p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, RgbToColor(x, y, 7));
    return p;
}

// A picture from rows of text: '#' black, '.' white, 'r' red.
TBMPP FromText(const std::vector<std::string>& rows)
{
    TBMPP p(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            p.SetPixel(x, y, c == '#' ? clBlack : c == 'r' ? RgbToColor(255, 0, 0) : clWhite);
        }
    return p;
}

std::string Joined(const std::vector<std::string>& rows)
{
    std::string s;
    for (const std::string& r : rows)
        s += r + "\n";
    return s;
}

// A picture of random colours, about whiteShare in a hundred of its pixels white.
TBMPP SpeckledPicture(int w, int h, unsigned start, int whiteShare)
{
    std::mt19937 draw(start);
    TBMPP p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y,
                       int(draw() % 100) < whiteShare
                           ? clWhite
                           : RgbToColor(int(draw() % 256), int(draw() % 256), int(draw() % 256)));
    return p;
}

TEST(PolarRemapTest, AHundredByFiftyPictureWrapsAroundItsCentre)
{
    const TBMPP source = Coordinates(100, 50);
    TBMPP result;
    ASSERT_TRUE(PolarRemap(source, result));
    ASSERT_EQ(result.Width(), 100);
    ASSERT_EQ(result.Height(), 100);
    const struct {
        int x, y, fromX, fromY;
    } cases[] = {
        {50, 60, 0, 20},   // straight below the centre: column 0
        {60, 50, 25, 20},  // to the right: a quarter of the width
        {50, 40, 50, 20},  // above: half
        {40, 50, 75, 20},  // to the left: three quarters
        {50, 50, 25, 0},   // the centre itself, taken as to the right
    };
    for (const auto& c : cases)
        EXPECT_EQ(result.Pixel(c.x, c.y), RgbToColor(c.fromX, c.fromY, 7)) << c.x << "," << c.y;
    // Beyond the source's rows (radius 25 and more) the corners stay white.
    EXPECT_EQ(result.Pixel(0, 0), clWhite);
    EXPECT_EQ(result.Pixel(99, 99), clWhite);
    EXPECT_EQ(result.Pixel(50, 76), clWhite);
}

TEST(SphericalRemapTest, AHundredByEightyPictureGivesItsDiscFiftyOneSquare)
{
    TBMPP source(100, 80);
    source.FillRect(0, 0, 100, 80, RgbToColor(200, 40, 40));
    TBMPP result;
    ASSERT_TRUE(SphericalRemap(source, result));
    ASSERT_EQ(result.Width(), 51);
    ASSERT_EQ(result.Height(), 51);
    // The disc reaches every side at its middle; the corners are white.
    EXPECT_EQ(result.Pixel(25, 25), RgbToColor(200, 40, 40));
    EXPECT_NE(result.Pixel(0, 25), clWhite);
    EXPECT_NE(result.Pixel(50, 25), clWhite);
    EXPECT_NE(result.Pixel(25, 0), clWhite);
    EXPECT_NE(result.Pixel(25, 50), clWhite);
    EXPECT_EQ(result.Pixel(0, 0), clWhite);
    EXPECT_EQ(result.Pixel(50, 50), clWhite);
}

TEST(SphericalRemapTest, WhiteInThePictureNoLongerCutsTheDisc)
{
    struct Case {
        const char* what;
        int w, h;
        int n;
    } cases[] = {{"all white", 100, 80, 51}, {"white square", 40, 40, 2 * int(2.0 * 20 / 3.141592653589793) + 1}};
    for (const Case& c : cases) {
        TBMPP source(c.w, c.h);  // white
        TBMPP result;
        ASSERT_TRUE(SphericalRemap(source, result)) << c.what;
        EXPECT_EQ(result.Width(), c.n) << c.what;
        EXPECT_EQ(result.Height(), c.n) << c.what;
    }
    // A white half does not take its columns away either.
    TBMPP half(100, 80);
    half.FillRect(0, 0, 50, 80, clBlack);
    TBMPP result;
    ASSERT_TRUE(SphericalRemap(half, result));
    EXPECT_EQ(result.Width(), 51);
}

TEST(SphericalRemapTest, APictureOnePixelWideOrHighComesBackAsItIs)
{
    for (const auto& [w, h] : {std::pair{1, 10}, {10, 1}, {1, 1}}) {
        const TBMPP source = Coordinates(w, h);
        TBMPP result;
        ASSERT_TRUE(SphericalRemap(source, result));
        EXPECT_TRUE(SamePixels(source, result)) << w << "x" << h;
    }
}

TEST(OutlinePictureTest, TheRunsOfTheRowsGiveTheirFrame)
{
    struct Case {
        const char* what;
        std::vector<std::string> picture, outline;
    } cases[] = {
        {"a rectangle off the borders",
         {"........", ".####...", ".####...", ".####...", ".####...", "........"},
         {"........", ".####...", ".#..#...", ".#..#...", ".####...", "........"}},
        {"touching the right border: its last column is lost",
         {"........", "....####", "....####", "....####", "........"},
         {"........", "....###.", "....#.#.", "....###.", "........"}},
        {"touching the left border: column 0 is lost",
         {"........", "####....", "####....", "####....", "........"},
         {"........", ".###....", ".#.#....", ".###....", "........"}},
        {"the bottom row is never outlined",
         {"........", "..####..", "..####..", "..####.."},
         {"........", "..####..", "..####..", "........"}},
        {"any colour but white counts",
         {".....", ".rr#.", ".r#r.", ".#rr.", "....."},
         {".....", ".###.", ".#.#.", ".###.", "....."}},
        {"all white", {"....", "....", "...."}, {"....", "....", "...."}},
    };
    for (const Case& c : cases) {
        TBMPP result;
        ASSERT_TRUE(OutlinePicture(FromText(c.picture), result)) << c.what;
        ASSERT_EQ(result.Width(), int(c.picture[0].size()));
        ASSERT_EQ(result.Height(), int(c.picture.size()));
        EXPECT_EQ(Picture(result, clWhite), Joined(c.outline)) << c.what;
    }
}

TEST(ImageRemapTest, RowsWorkedOutSideBySideEqualTheOneThreadRoad)
{
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 3}, {37, 200}, {301, 45}, {160, 160}}) {
        const TBMPP source = SpeckledPicture(w, h, unsigned(w * 1000 + h), 30);
        TBMPP a, b;
        ASSERT_TRUE(PolarRemap(source, a));
        ASSERT_TRUE(PolarRemapOneThread(source, b));
        EXPECT_TRUE(SamePixels(a, b)) << "polar " << w << "x" << h;
        ASSERT_TRUE(SphericalRemap(source, a));
        ASSERT_TRUE(SphericalRemapOneThread(source, b));
        EXPECT_TRUE(SamePixels(a, b)) << "spherical " << w << "x" << h;
    }
}

TEST(ImageRemapTest, ALongThinStripsPolarSquareIsRefused)
{
    TBMPP strip(1, 1);
    ASSERT_TRUE(strip.Resize(1, 20000));
    TBMPP result(3, 3);
    // 20000 x 20000 pixels would be 1.2 GB: more than any picture the
    // program takes.
    EXPECT_FALSE(PolarRemap(strip, result));
    EXPECT_EQ(result.Width(), 3);
}

}  // namespace
