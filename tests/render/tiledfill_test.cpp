/*
 * Checks fills that repeat a picture as tiles, on three levels: composers that fill a target
 * rectangle, drivers that clip to a polygon or region and pick a composer, and printer forms that
 * take page coordinates with y counting upward. Expected pixels come either from a picture whose
 * colours encode texel positions, or from drawing the same fill by a second route and comparing
 * whole images. Destinations often start with a position-dependent pattern, so that a pixel
 * wrongly touched or wrongly left alone shows up. The tests also hold the drivers to leaving the
 * surface's clip as they found it.
 */
#include "render/tiledfill.h"
#include "platform/surface.h"
#include "render/bigbitmap.h"
#include "render/bmpshape.h"

#include <gtest/gtest.h>
#include <QImage>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A picture whose texel (x, y) is (R = x, G = y, B = 7): never white, and
// the position can be read back from the colour.
DrawingSurface CodedPicture(int w, int h)
{
    // Each coordinate goes into one colour channel, so neither side may exceed 256 if the colours
    // are to stay distinct.
    DrawingSurface p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, RgbToColor(x, y, 7));
    return p;
}

// The colour CodedPicture gives texel (x, y). Callers wrap the coordinates into the picture first.
ColorValue Coded(int x, int y)
{
    return RgbToColor(x, y, 7);
}

// The remainder in C++ takes the sign of a, so a second step lifts it into 0 to n - 1: Mod(-50,
// 100) goes from -50 to 50. n must be positive.
int Mod(int a, int n)
{
    return (a % n + n) % n;
}

// A destination of some pattern that no composition produces.
DrawingSurface Patterned(int w, int h)
{
    // The colours depend on position alone, so a second call with the same size serves as the
    // picture before drawing.
    DrawingSurface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y, RgbToColor(200, (x * 7 + y * 3) & 255, 100 + (x & 15)));
    return s;
}

// Takes edges, not a width and height. Page rectangles are written with the top greater than the
// bottom.
PixelRect Rect(int l, int t, int r, int b)
{
    return PixelRect{l, t, r, b};
}

const ColorValue kGreen = RgbToColor(0, 160, 0);

// ------------------------------------------------------- screen composers

TEST(TiledComposition, PictureRepeatsAroundTheTargetCentre)
{
    // 100 x 100 picture in 50 x 50 tiles over 200 x 200: composition pixel j
    // takes texel 2 j - 150, wrapped, which repeats every 50 pixels.
    const DrawingSurface p = CodedPicture(100, 100);
    DrawingSurface d(200, 200);
    ComposeTiledPicture(d, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 50, 50), Rect(0, 0, 200, 200));
    // The formula adds 200 to 2 x - 150, two whole pictures, so that % never meets a negative
    // number: column 0 gives 50 either way.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(d.Pixel(x, y), Coded((2 * x + 50) % 100, (2 * y + 50) % 100)) << x << "," << y;
    EXPECT_EQ(d.Pixel(100, 100), Coded(50, 50));  // the picture's centre at the target's
}

// The turn swaps the axes: pixel (100, 100) takes texel (50, 50), one step right takes (50, 51)
// and one step down (49, 50).
TEST(TiledComposition, QuarterTurnRunsPictureRowsDownTheColumns)
{
    // Angle 90: rx = -(i - cy) + 50, ry = (j - cx) + 50 with a tile of the
    // picture's own size.
    const DrawingSurface p = CodedPicture(100, 100);
    DrawingSurface d(200, 200);
    ComposeTiledPictureRotated(d, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 100, 100), Rect(0, 0, 200, 200), 90);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(d.Pixel(x, y), Coded(Mod(150 - y, 100), Mod(x - 50, 100))) << x << "," << y;
}

// The horizontal shift of the centre is the third argument, but the vertical one is the eighth,
// behind the transparency settings; the texture offsets are the fourth and fifth. Four different
// values make a mix-up visible.
TEST(TiledComposition, CentreOffsetsAndTextureOffsetShiftTheTiling)
{
    const DrawingSurface p = CodedPicture(100, 100);
    DrawingSurface d(100, 100);
    // cx = 50 + dx + ox = 50 + 20 + 7, cy = 50 - 10 - 3.
    ComposeTiledPicture(d, p, 20, 7, -3, false, clWhite, -10, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
    // Texel x is x - 77 + 50 and texel y is y - 37 + 50, so pixel (27, 87) takes texel (0, 0).
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(d.Pixel(x, y), Coded(Mod(x - 27, 100), Mod(y + 13, 100))) << x << "," << y;
}

TEST(TiledComposition, TargetPartlyOutsideTheDestination)
{
    // Composition pixel (j, i) lies at (j - 50, i - 30); cx = cy = 100.
    const DrawingSurface p = CodedPicture(100, 100);
    DrawingSurface d(100, 100);
    ComposeTiledPicture(d, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 50, 50), Rect(-50, -30, 150, 170));
    // The tiling is centred on the whole target, not on its visible part. Pixel (0, 0) is
    // composition pixel (50, 30), whose texel (-50, -90) wraps to (50, 10).
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(d.Pixel(x, y), Coded((2 * x + 150) % 100, (2 * y + 110) % 100)) << x << "," << y;
}

TEST(TiledComposition, EmptyTileTargetDrawsNothing)
{
    const DrawingSurface p = CodedPicture(4, 4);
    const DrawingSurface ref = Patterned(20, 20);
    DrawingSurface d = Patterned(20, 20);
    // The first two calls have a tile without width or height, which could not serve as a divisor
    // for the scale; the last two have a target without width or height.
    ComposeTiledPicture(d, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 0, 10), Rect(0, 0, 20, 20));
    ComposeTiledPicture(d, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 10, 0), Rect(0, 0, 20, 20));
    ComposeTiledPictureRotated(d, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 10, 10), Rect(5, 5, 5, 20), 30);
    ComposeTiledPictureBlend(d, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 10, 10), Rect(5, 5, 20, 5), 9);
    EXPECT_EQ(d.Image(), ref.Image());
}

// Blending, one texel over one destination colour, in both Blend forms.
struct BlendCase {
    const char* name;
    ColorValue texel;
    ColorValue below;
    std::uint8_t alpha;
    bool transparent;
    ColorValue expected;
};

// The blended values fit (texel * alpha + below * (255 - alpha)) / 256, rounded down: 255 at alpha
// 128 over black gives 127, and 40 at alpha 255 gives 39, so full alpha still darkens slightly. A
// white texel escapes this: it is written as pure white, or left out when transparency is on.
const BlendCase kBlendCases[] = {
    {"HalfRedOverBlack", RgbToColor(255, 0, 0), clBlack, 128, false, RgbToColor(127, 0, 0)},
    {"NothingAddedAtZero", RgbToColor(10, 20, 30), RgbToColor(200, 200, 200), 0, false,
     RgbToColor(199, 199, 199)},
    {"WhiteTexelStaysWhite", clWhite, RgbToColor(0, 0, 90), 100, false, clWhite},
    {"WhiteTexelTransparent", clWhite, RgbToColor(0, 0, 90), 100, true, RgbToColor(0, 0, 90)},
    {"OpaqueAt255", RgbToColor(40, 80, 120), RgbToColor(250, 250, 250), 255, true,
     RgbToColor(39, 79, 119)},
};

TEST(TiledComposition, BlendFormsWeighTexelAndDestination)
{
    for (const BlendCase& c : kBlendCases) {
        // With a picture of one texel each pixel takes the same colour, so the flat and the turned
        // form must agree whatever the angle.
        DrawingSurface p(1, 1);
        p.SetPixel(0, 0, c.texel);
        for (bool rotated : {false, true}) {
            DrawingSurface d(6, 6);
            d.FillRect(0, 0, 6, 6, c.below);
            if (rotated)
                ComposeTiledPictureRotatedBlend(d, p, 0, 0, 0, c.transparent, clWhite, 0, Rect(0, 0, 3, 3),
                                                Rect(0, 0, 6, 6), 45, c.alpha);
            else
                ComposeTiledPictureBlend(d, p, 0, 0, 0, c.transparent, clWhite, 0, Rect(0, 0, 3, 3), Rect(0, 0, 6, 6),
                                         c.alpha);
            EXPECT_EQ(d.Pixel(2, 3), c.expected) << c.name << (rotated ? " rotated" : "");
        }
    }
}

TEST(TiledComposition, TransparentFlagLeavesWhiteTexelsOut)
{
    DrawingSurface p(2, 1);
    p.SetPixel(0, 0, clBlack);  // texel 1 white
    for (bool transparent : {false, true}) {
        DrawingSurface d(8, 2);
        d.FillRect(0, 0, 8, 2, kGreen);
        // Tile = picture size, cx = 4: column x takes texel (x - 4 + 1) mod 2.
        ComposeTiledPicture(d, p, 0, 0, 0, transparent, clWhite, 0, Rect(0, 0, 2, 1), Rect(0, 0, 8, 2));
        // Column 3 gives (3 - 4 + 1) mod 2 = 0, the black texel, which the flag must not affect;
        // column 4 gives 1, the white one.
        EXPECT_EQ(d.Pixel(3, 0), clBlack);
        EXPECT_EQ(d.Pixel(4, 0), transparent ? kGreen : clWhite);
    }
}

TEST(TiledComposition, ClipRegionLimitsWhatChanges)
{
    const DrawingSurface p = CodedPicture(10, 10);
    DrawingSurface d = Patterned(30, 30);
    const DrawingSurface before = Patterned(30, 30);
    // QRegion takes x, y, width and height: a square over columns and rows 5 to 14, and a strip
    // over columns 20 to 22. Two separate parts mean that clipping to the bounding box would fail
    // the test.
    const QRegion clip = QRegion(5, 5, 10, 10) + QRegion(20, 0, 3, 30);
    d.SetClipRegion(clip);
    ComposeTiledPictureRotated(d, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 10, 10), Rect(0, 0, 30, 30), 12.5);
    EXPECT_EQ(d.ClipRegion(), clip);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (!clip.contains(QPoint(x, y))) {
                ASSERT_EQ(d.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
            }
    // Guards against a composer that draws nothing, which would pass the loop above.
    EXPECT_NE(d.Pixel(7, 7), before.Pixel(7, 7));
}

TEST(TiledComposition, ThirtyTwoBitPicturesAndDestinations)
{
    const DrawingSurface p24 = CodedPicture(9, 7);
    DrawingSurface p32(9, 7, PixelLayout::Rgb32);
    p32.CopyFrom(p24, 0, 0, 9, 7, 0, 0, 9, 7);
    // One run uses the default pixel layout for picture and destination, the other 32-bit for
    // both; the colours must not depend on it.
    DrawingSurface a(25, 25), b(25, 25, PixelLayout::Rgb32);
    ComposeTiledPictureRotated(a, p24, 1, 2, 3, false, clWhite, 4, Rect(0, 0, 13, 11), Rect(0, 0, 25, 25), 33);
    ComposeTiledPictureRotated(b, p32, 1, 2, 3, false, clWhite, 4, Rect(0, 0, 13, 11), Rect(0, 0, 25, 25), 33);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

TEST(TiledComposition, FarAndInvalidValuesStayBoundedAndDefined)
{
    const DrawingSurface p = CodedPicture(16, 16);
    DrawingSurface d(32, 32);
    // The sides of this rectangle differ by more than an int can hold, so a width computed in int
    // would overflow.
    const PixelRect huge = Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    ComposeTiledPicture(d, p, INT_MAX, INT_MAX, INT_MIN, false, clWhite, INT_MIN, Rect(0, 0, 1, 1), huge);
    ComposeTiledPictureRotated(d, p, INT_MIN, INT_MIN, INT_MAX, true, clWhite, INT_MAX, Rect(0, 0, INT_MAX, 1), huge,
                               std::numeric_limits<double>::quiet_NaN());
    // This tile has its edges reversed and the angle is far beyond any useful turn. Pixel values
    // are not checked here, only that the calls return.
    ComposeTiledPictureRotatedBlend(d, p, 0, 0, 0, false, clWhite, 0, Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN), huge,
                                    1e300, 77);
    SUCCEED();
}

// ---------------------------------------------------- screen fill drivers

TEST(TiledFillDrivers, PolygonGetsTheCompositionAndNothingElse)
{
    const DrawingSurface p = CodedPicture(20, 20);
    const std::vector<QPoint> triangle = {{2, 2}, {38, 5}, {10, 36}};
    const PixelRect target = Rect(0, 0, 40, 40);
    // The composition over the whole target, without a clip, is what the driver should show inside
    // the polygon; outside it the earlier pattern must remain.
    DrawingSurface composed = Patterned(40, 40);
    ComposeTiledPictureRotated(composed, p, 0, 3, -2, false, clWhite, 0, Rect(0, 0, 15, 15), target, 20);
    DrawingSurface d = Patterned(40, 40);
    const DrawingSurface before = Patterned(40, 40);
    // False is the result when the fill was carried out; the printer forms below return true when
    // there is no picture.
    EXPECT_FALSE(FillPolygonTileImage(d, triangle, 3, -2, false, target, false, Rect(0, 0, 15, 15), &p, 20.0f, target));
    EXPECT_FALSE(d.HasClip());
    const QRegion inside = d.PolygonRegion(triangle, PolygonFillRule::Alternate);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = inside.contains(QPoint(x, y));
            ASSERT_EQ(d.Pixel(x, y), in ? composed.Pixel(x, y) : before.Pixel(x, y)) << x << "," << y;
            // Counts pixels inside the polygon. The triangle has an area of 600, so more than 300
            // shows that the region was neither empty nor mostly lost.
            changed += in;
        }
    EXPECT_GT(changed, 300);
}

TEST(TiledFillDrivers, ReferenceCentreIsTheTilingCentre)
{
    // Reference 300 x 300 around (150, 150), target its visible 200 x 200
    // corner: dx = dy = 50, so the picture's centre sits at (150, 150).
    const DrawingSurface p = CodedPicture(100, 100);
    DrawingSurface d(300, 300);
    const std::vector<QPoint> all = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    FillPolygonTileTexture(d, all, 0, 0, false, Rect(0, 0, 200, 200), false, Rect(0, 0, 100, 100), &p, 0.0f,
                           Rect(0, 0, 300, 300));
    EXPECT_EQ(d.Pixel(150, 150), Coded(50, 50));
    // With the centre at 150 the texel is x - 150 + 50 = x - 100, which wraps to x % 100, so tiles
    // begin at the corner of the surface.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ(d.Pixel(x, y), Coded(x % 100, y % 100)) << x << "," << y;
    EXPECT_EQ(d.Pixel(250, 250), clWhite);  // outside the target
}

// Each driver against the composer it must choose.
TEST(TiledFillDrivers, DriversChooseTheirComposers)
{
    const DrawingSurface p = CodedPicture(12, 9);
    const std::vector<QPoint> all = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    const PixelRect target = Rect(0, 0, 30, 30), tile = Rect(0, 0, 10, 7);
    struct Case {
        const char* name;
        float angle;
        bool blend;
        bool image;
    };
    // The flat case with -0.0f matters because it compares equal to 0 and must still take the flat
    // composer.
    const Case cases[] = {{"TextureFlat", 0.0f, false, false},  {"TextureTurned", 30.0f, false, false},
                          {"ImageFlat", -0.0f, false, true},    {"ImageTurned", -75.0f, false, true},
                          {"TextureBlendFlat", 0.0f, true, false}, {"ImageBlendTurned", 210.0f, true, true}};
    for (const Case& c : cases) {
        // The polygon covers the whole surface and the reference equals the target, so clipping
        // and centre shift drop out and only the choice of composer is left to compare.
        DrawingSurface expected = Patterned(30, 30), d = Patterned(30, 30);
        if (c.blend && c.angle == 0)
            ComposeTiledPictureBlend(expected, p, 0, 1, 2, false, clWhite, 0, tile, target, 90);
        else if (c.blend)
            ComposeTiledPictureRotatedBlend(expected, p, 0, 1, 2, false, clWhite, 0, tile, target, c.angle, 90);
        else if (c.angle == 0)
            ComposeTiledPicture(expected, p, 0, 1, 2, false, clWhite, 0, tile, target);
        else
            ComposeTiledPictureRotated(expected, p, 0, 1, 2, false, clWhite, 0, tile, target, c.angle);
        if (c.blend && c.image)
            FillPolygonTileImageBlend(d, all, 1, 2, false, target, false, tile, &p, c.angle, target, 90);
        else if (c.blend)
            FillPolygonTileTextureBlend(d, all, 1, 2, false, target, false, tile, &p, c.angle, target, 90);
        else if (c.image)
            FillPolygonTileImage(d, all, 1, 2, false, target, false, tile, &p, c.angle, target);
        else
            FillPolygonTileTexture(d, all, 1, 2, false, target, false, tile, &p, c.angle, target);
        EXPECT_EQ(d.Image(), expected.Image()) << c.name;
    }
}

TEST(TiledFillDrivers, GreyPictureTransparentWhite)
{
    DrawingSurface p(2, 1);
    p.SetPixel(0, 0, RgbToColor(255, 0, 0));  // grey 76; texel 1 white
    DrawingSurface d(8, 2);
    d.FillRect(0, 0, 8, 2, kGreen);
    const std::vector<QPoint> all = {{0, 0}, {8, 0}, {8, 2}, {0, 2}};
    FillPolygonTileTexture(d, all, 0, 0, true, Rect(0, 0, 8, 2), true, Rect(0, 0, 2, 1), &p, 0.0f, Rect(0, 0, 8, 2));
    // The greys are computed before the white test has its effect: red becomes 76, while white
    // stays white and so is still left out in column 4.
    EXPECT_EQ(d.Pixel(3, 0), RgbToColor(76, 76, 76));
    EXPECT_EQ(d.Pixel(4, 0), kGreen);
    EXPECT_EQ(p.Pixel(0, 0), RgbToColor(255, 0, 0));  // the caller's picture is left as it was
}

TEST(TiledFillDrivers, NothingWithoutPictureOrTile)
{
    const DrawingSurface p = CodedPicture(5, 5);
    const std::vector<QPoint> all = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const DrawingSurface ref = Patterned(20, 20);
    DrawingSurface d = Patterned(20, 20);
    // All the calls draw on the same surface and the comparison comes once at the end, so a stray
    // pixel from any of them fails the test. They cover a null picture, a negative tile width and
    // a tile height of zero, then the cases named below.
    FillPolygonTileImage(d, all, 0, 0, false, Rect(0, 0, 20, 20), false, Rect(0, 0, 5, 5), nullptr, 0, Rect(0, 0, 20, 20));
    FillPolygonTileImageBlend(d, all, 0, 0, false, Rect(0, 0, 20, 20), false, Rect(0, 0, -5, 5), &p, 0,
                              Rect(0, 0, 20, 20), 40);
    FillPolygonTileTexture(d, all, 0, 0, false, Rect(0, 0, 20, 20), false, Rect(0, 0, 5, 0), &p, 10,
                           Rect(0, 0, 20, 20));
    // Fewer than three points cover nothing; an empty target composes nothing.
    FillPolygonTileTexture(d, std::vector<QPoint>{{0, 0}, {20, 20}}, 0, 0, false, Rect(0, 0, 20, 20), false,
                           Rect(0, 0, 5, 5), &p, 0, Rect(0, 0, 20, 20));
    FillPolygonTileTextureBlend(d, all, 0, 0, false, Rect(0, 0, 0, 0), false, Rect(0, 0, 5, 5), &p, 0,
                                Rect(0, 0, 20, 20), 40);
    EXPECT_EQ(d.Image(), ref.Image());
    EXPECT_FALSE(d.HasClip());
}

TEST(TiledFillDrivers, CallersClipRegionIsKeptAndRespected)
{
    const DrawingSurface p = CodedPicture(5, 5);
    const std::vector<QPoint> all = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    DrawingSurface d = Patterned(20, 20);
    const DrawingSurface before = Patterned(20, 20);
    // The polygon covers everything, so only the caller's clip, columns 0 to 9, separates pixel
    // (5, 5) from (15, 5). The driver has to intersect its own region with this clip and put the
    // clip back afterwards.
    const QRegion clip(0, 0, 10, 20);
    d.SetClipRegion(clip);
    FillPolygonTileTexture(d, all, 0, 0, false, Rect(0, 0, 20, 20), false, Rect(0, 0, 5, 5), &p, 0,
                           Rect(0, 0, 20, 20));
    EXPECT_EQ(d.ClipRegion(), clip);
    EXPECT_NE(d.Pixel(5, 5), before.Pixel(5, 5));
    EXPECT_EQ(d.Pixel(15, 5), before.Pixel(15, 5));
}

TEST(TiledFillDrivers, RegionFormClipsToTheRegion)
{
    const DrawingSurface p = CodedPicture(6, 6);
    DrawingSurface d = Patterned(20, 20);
    const DrawingSurface before = Patterned(20, 20);
    const QRegion region = QRegion(2, 2, 6, 6) + QRegion(12, 12, 4, 4);
    // The last argument is the alpha, so this goes through blending as well as the turn.
    FillRegionTilePicture(d, region, 0, 0, false, Rect(0, 0, 20, 20), false, Rect(0, 0, 6, 6), &p, 15.0f,
                          Rect(0, 0, 20, 20), std::uint8_t(200));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool changed = d.Pixel(x, y) != before.Pixel(x, y);
            // Requiring a change at each pixel inside works because red always differs: a texel's
            // red is at most 5, which at alpha 200 over 200 gives (5 * 200 + 200 * 55) / 256,
            // about 46.
            ASSERT_EQ(changed, region.contains(QPoint(x, y))) << x << "," << y;
        }
    EXPECT_FALSE(d.HasClip());
}

// ----------------------------------------------------------- printer forms

// A 60 x 40 page tile at logical x 1000..1060, y 2000..2040 (y up).
struct PageFixture {
    DrawingSurface surface = Patterned(60, 40);
    // The page draws into the surface above. Members are initialised in the order they are
    // declared, so surface has to stay first.
    PageTile page{surface, Rect(1000, 2040, 1060, 2000)};
};

TEST(PrinterTiledFill, PageTileOriginAndSize)
{
    PageFixture f;
    // The origin is the upper left corner, so the y origin is the larger edge, 2040, and the
    // height is 2040 - 2000.
    EXPECT_EQ(f.page.OriginX(), 1000);
    EXPECT_EQ(f.page.OriginY(), 2040);
    EXPECT_EQ(f.page.Width(), 60);
    EXPECT_EQ(f.page.Height(), 40);
    PageTile larger{f.surface, Rect(0, 500, 100, 0)};  // never beyond the surface
    EXPECT_EQ(larger.Width(), 60);
    EXPECT_EQ(larger.Height(), 40);
}

// The printer composers give the screen's pixels for the same composition:
// logical (1000 + x, 2040 - y) is tile pixel (x, y).
struct PrnCase {
    const char* name;
    PixelRect logical;  // target on the page
    PixelRect screen;   // the same target in tile pixels
    bool transparent;
    int alpha;  // -1 opaque
};

// The screen rectangle follows from the logical one as x - 1000 and 2040 - y. For the overhanging
// target the left edge is 990 - 1000 = -10, the top 2040 - 2050 = -10 and the bottom 2040 - 1990 =
// 50.
const PrnCase kPrnCases[] = {
    {"WholeTile", Rect(1000, 2040, 1060, 2000), Rect(0, 0, 60, 40), false, -1},
    {"Overhanging", Rect(990, 2050, 1070, 1990), Rect(-10, -10, 70, 50), false, -1},
    {"Inside", Rect(1010, 2030, 1040, 2010), Rect(10, 10, 40, 30), false, -1},
    {"TransparentMask", Rect(995, 2040, 1060, 2005), Rect(-5, 0, 60, 35), true, -1},
    {"Blend", Rect(1000, 2045, 1065, 2000), Rect(0, -5, 65, 40), false, 90},
    {"BlendTransparent", Rect(1000, 2040, 1060, 2000), Rect(0, 0, 60, 40), true, 160},
};

TEST(PrinterTiledFill, ComposersMatchTheScreenComposition)
{
    // A picture with white texels, so that transparency shows.
    DrawingSurface p = CodedPicture(37, 23);
    p.FillRect(5, 5, 12, 9, clWhite);
    const PixelRect tile = Rect(0, 0, 20, 15);
    for (const PrnCase& c : kPrnCases) {
        // Both destinations are made anew for each case, since the composers draw over what is
        // there and blending depends on it.
        PageFixture f;
        DrawingSurface screen = Patterned(60, 40);
        if (c.alpha < 0) {
            // The shifts and offsets are passed unchanged to both forms. Only the target is given
            // in upward units; 5 and -4 count rows downward on the page as they do on the screen.
            ComposeTiledPicturePrn(f.page, p, 3, 2, 5, c.transparent, clWhite, -4, tile, c.logical, 30);
            ComposeTiledPictureRotated(screen, p, 3, 2, 5, c.transparent, clWhite, -4, tile, c.screen, 30);
        } else {
            ComposeTiledPictureBlendPrn(f.page, p, 3, 2, 5, c.transparent, clWhite, -4, tile, c.logical, 30,
                                        std::uint8_t(c.alpha));
            ComposeTiledPictureRotatedBlend(screen, p, 3, 2, 5, c.transparent, clWhite, -4, tile, c.screen, 30,
                                            std::uint8_t(c.alpha));
        }
        EXPECT_EQ(f.surface.Image(), screen.Image()) << c.name;
    }
}

TEST(PrinterTiledFill, MaskMethodLeavesTransparentPixels)
{
    DrawingSurface p(2, 1);
    p.SetPixel(0, 0, RgbToColor(10, 20, 30));  // texel 1 white
    DrawingSurface tile(8, 2);
    tile.FillRect(0, 0, 8, 2, kGreen);
    // The top edge 2 is row 0 and the left edge 0 is column 0. The centre falls at column 4, so
    // columns 3 and 4 take the coloured and the white texel.
    PageTile page{tile, Rect(0, 2, 8, 0)};
    ComposeTiledPicturePrn(page, p, 0, 0, 0, true, clWhite, 0, Rect(0, 0, 2, 1), Rect(0, 2, 8, 0), 0);
    EXPECT_EQ(tile.Pixel(3, 0), RgbToColor(10, 20, 30));
    EXPECT_EQ(tile.Pixel(4, 0), kGreen);
}

TEST(PrinterTiledFill, TargetOffTheTileDrawsNothing)
{
    const DrawingSurface p = CodedPicture(5, 5);
    PageFixture f;
    const DrawingSurface before = Patterned(60, 40);
    // This target begins at 1990, below the page's lower edge at 2000.
    ComposeTiledPicturePrn(f.page, p, 0, 0, 0, false, clWhite, 0, Rect(0, 0, 5, 5), Rect(1000, 1990, 1060, 1900), 0);
    // Here the right edge, 1000, touches the page's left edge. Right edges are exclusive, so no
    // column is shared.
    ComposeTiledPictureBlendPrn(f.page, p, 0, 0, 0, true, clWhite, 0, Rect(0, 0, 5, 5), Rect(900, 2040, 1000, 2000),
                                0, 50);
    EXPECT_EQ(f.surface.Image(), before.Image());
}

TEST(PrinterTiledFill, HugeTargetComposesOnlyTheTile)
{
    // An angle without cosine or sine (infinite) maps every pixel to the
    // picture's centre texel.
    const DrawingSurface p = CodedPicture(5, 5);
    PageFixture f;
    // The target is about four thousand million units on each side, so the work has to be limited
    // to the 60 x 40 page before any pixel is visited.
    ComposeTiledPicturePrn(f.page, p, INT_MAX, INT_MIN, INT_MAX, false, clWhite, INT_MIN, Rect(0, 0, 5, 5),
                           Rect(INT_MIN, INT_MAX, INT_MAX, INT_MIN), std::numeric_limits<double>::infinity());
    // Without cosine and sine the distance from the centre drops out, and the extreme offsets with
    // it. What remains is half the picture's size, 2.5, which is texel 2.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(f.surface.Pixel(x, y), Coded(2, 2)) << x << "," << y;
}

TEST(PrinterTiledFill, ReferenceCentreCountsUpward)
{
    // Page tile and target 0..100 x 0..100 (y up); reference 0..100 x 40..100,
    // its centre 20 above the target's: the picture's centre lands 20 rows
    // above the tile's middle row.
    const DrawingSurface p = CodedPicture(100, 100);
    DrawingSurface surface(100, 100);
    PageTile page{surface, Rect(0, 100, 100, 0)};
    const std::vector<QPoint> all = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    EXPECT_FALSE(FillPolygonTileImagePrn(page, all, 0, 0, false, Rect(0, 100, 100, 0), false, Rect(0, 0, 100, 100), &p,
                                         0.0f, Rect(0, 100, 100, 40)));
    // The reference centre is at logical 70, which is row 100 - 70 = 30. Row 50 lies 20 rows
    // further down and takes texel row 70. Using the page's upward shift without changing its sign
    // would put the centre at row 70 instead.
    EXPECT_EQ(surface.Pixel(50, 30), Coded(50, 50));
    EXPECT_EQ(surface.Pixel(50, 50), Coded(50, 70));
}

TEST(PrinterTiledFill, PolygonInLogicalUnitsClipsTheTile)
{
    const DrawingSurface p = CodedPicture(17, 13);
    PageFixture f;
    const DrawingSurface before = Patterned(60, 40);
    // The triangle (0, 0), (60, 0), (0, 40) in tile pixels.
    const std::vector<QPoint> logical = {{1000, 2040}, {1060, 2040}, {1000, 2000}};
    const PixelRect target = Rect(1000, 2040, 1060, 2000);
    // Without a picture the result is true and the page stays untouched, so the same page can be
    // used for the real fill that follows.
    EXPECT_TRUE(FillPolygonTileImagePrn(f.page, logical, 0, 0, false, target, false, Rect(0, 0, 9, 9), nullptr, 25.0f,
                                        target));
    EXPECT_EQ(f.surface.Image(), before.Image());
    EXPECT_FALSE(FillPolygonTileImagePrn(f.page, logical, 0, 0, false, target, false, Rect(0, 0, 9, 9), &p, 25.0f,
                                         target));
    // The screen driver with the same polygon in tile pixels gives the same.
    DrawingSurface screen = Patterned(60, 40);
    const std::vector<QPoint> device = {{0, 0}, {60, 0}, {0, 40}};
    FillPolygonTileImage(screen, device, 0, 0, false, Rect(0, 0, 60, 40), false, Rect(0, 0, 9, 9), &p, 25.0f,
                         Rect(0, 0, 60, 40));
    EXPECT_EQ(f.surface.Image(), screen.Image());
    // Pixel (5, 5) lies inside the triangle, as 5 / 60 + 5 / 40 is below 1. For (55, 35) the sum
    // is about 1.8, beyond the slanted edge.
    EXPECT_NE(f.surface.Pixel(5, 5), before.Pixel(5, 5));
    EXPECT_EQ(f.surface.Pixel(55, 35), before.Pixel(55, 35));
    EXPECT_FALSE(f.surface.HasClip());
}

TEST(PrinterTiledFill, FastFormStretchesThePictureToTheTile)
{
    DrawingSurface p(2, 2);
    p.SetPixel(0, 0, RgbToColor(10, 0, 0));
    p.SetPixel(1, 0, RgbToColor(20, 0, 0));
    p.SetPixel(0, 1, RgbToColor(30, 0, 0));
    p.SetPixel(1, 1, RgbToColor(40, 0, 0));
    // The picture stretched to a 4 x 4 tile, by hand.
    DrawingSurface big(4, 4);
    // Integer division repeats each texel twice both ways: columns 0 and 1 take texel 0, columns 2
    // and 3 texel 1. No colours are mixed, so a smoothing stretch in the fast form would fail the
    // comparison.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            big.SetPixel(x, y, p.Pixel(x / 2, y / 2));
    const std::vector<QPoint> logical = {{1000, 2040}, {1060, 2040}, {1060, 2000}, {1000, 2000}};
    const PixelRect target = Rect(1000, 2040, 1060, 2000);
    // The plain form gets the hand-stretched picture with the same 4 x 4 tile, so it draws at
    // scale 1 and any difference comes from how the fast form stretches. The turned case checks
    // that stretching comes before turning.
    for (float angle : {0.0f, 40.0f}) {
        PageFixture fast, plain;
        EXPECT_FALSE(FillPolygonTileImageFastPrn(fast.page, logical, 3, 1, false, target, false, Rect(0, 0, 4, 4), &p,
                                                 angle, target));
        FillPolygonTileImagePrn(plain.page, logical, 3, 1, false, target, false, Rect(0, 0, 4, 4), &big, angle,
                                target);
        EXPECT_EQ(fast.surface.Image(), plain.surface.Image()) << angle;
    }
    PageFixture none;
    EXPECT_TRUE(FillPolygonTileImageFastPrn(none.page, logical, 0, 0, false, target, false, Rect(0, 0, 4, 4), nullptr,
                                            0, target));
}

TEST(PrinterTiledFill, FastFormComposesHugeTilesStraightFromThePicture)
{
    const DrawingSurface p = CodedPicture(30, 20);
    const std::vector<QPoint> logical = {{1000, 2040}, {1060, 2040}, {1060, 2000}, {1000, 2000}};
    const PixelRect target = Rect(1000, 2040, 1060, 2000);
    // The first tile is huge in area, 20 million pixels; the second has only 60000 pixels but one
    // very long side. The grey flag is on, so the conversion to grey is checked for such tiles
    // too.
    for (const PixelRect& tile : {Rect(0, 0, 5000, 4000), Rect(0, 0, 30000, 2)}) {
        PageFixture fast, plain;
        FillPolygonTileImageFastPrn(fast.page, logical, 0, 0, true, target, false, tile, &p, 10.0f, target);
        FillPolygonTileImagePrn(plain.page, logical, 0, 0, true, target, false, tile, &p, 10.0f, target);
        EXPECT_EQ(fast.surface.Image(), plain.surface.Image());
    }
}

TEST(PrinterTiledFill, TranslucentColourFills)
{
    const std::vector<QPoint> logical = {{1000, 2040}, {1030, 2040}, {1030, 2020}, {1000, 2020}};
    const PixelRect target = Rect(1000, 2040, 1060, 2000);
    struct Case {
        const char* name;
        ColorValue colour;
        bool grey;
        ColorValue expected;  // over black, alpha 128
    };
    // Red at alpha 128 gives 255 * 128 / 256 = 127, rounded down. With the grey flag red first
    // becomes 76, and 76 * 128 / 256 = 38.
    const Case cases[] = {
        {"Red", RgbToColor(255, 0, 0), false, RgbToColor(127, 0, 0)},
        {"RedGrey", RgbToColor(255, 0, 0), true, RgbToColor(38, 38, 38)},
        // White is blended like any colour, not taken for a transparent texel.
        {"White", clWhite, false, RgbToColor(127, 127, 127)},
    };
    for (const Case& c : cases) {
        // The same colour goes through the solid form and through the picture form with no
        // picture. Since a colour is given, the missing picture is no failure and both return
        // false. The tile is empty in both, as a plain colour needs none.
        for (int form = 0; form < 2; ++form) {
            DrawingSurface surface(60, 40);
            surface.FillRect(0, 0, 60, 40, clBlack);
            PageTile page{surface, Rect(1000, 2040, 1060, 2000)};
            if (form == 0)
                EXPECT_FALSE(FillPolygonSolidBlendFastPrn(page, logical, 0, 0, c.grey, target, true, Rect(0, 0, 0, 0),
                                                          c.colour, 30.0f, target, 128));
            else
                EXPECT_FALSE(FillPolygonTileImageBlendPrn(page, logical, 0, 0, c.grey, target, true, Rect(0, 0, 0, 0),
                                                          nullptr, c.colour, 30.0f, target, 128));
            EXPECT_EQ(surface.Pixel(10, 10), c.expected) << c.name << " form " << form;
            // The polygon covers columns 0 to 29 and rows 0 to 19. Both this point and the next
            // lie in the target but outside the polygon, so they show that the fill is clipped.
            EXPECT_EQ(surface.Pixel(45, 10), clBlack) << c.name << " form " << form;
            EXPECT_EQ(surface.Pixel(10, 25), clBlack) << c.name << " form " << form;
        }
    }
}

TEST(PrinterTiledFill, TranslucentPictureFill)
{
    DrawingSurface p(1, 1);
    p.SetPixel(0, 0, RgbToColor(255, 0, 0));
    DrawingSurface surface(60, 40);
    PageTile page{surface, Rect(1000, 2040, 1060, 2000)};
    surface.FillRect(0, 0, 60, 40, clBlack);
    const std::vector<QPoint> logical = {{1000, 2040}, {1060, 2040}, {1060, 2000}, {1000, 2000}};
    const PixelRect target = Rect(1000, 2040, 1060, 2000);
    // Neither a picture nor a colour leaves nothing to fill with: the result is true and the black
    // background stays.
    EXPECT_TRUE(FillPolygonTileImageBlendPrn(page, logical, 0, 0, false, target, false, Rect(0, 0, 3, 3), nullptr,
                                             std::nullopt, 0.0f, target, 128));
    EXPECT_EQ(surface.Pixel(30, 20), clBlack);
    EXPECT_FALSE(FillPolygonTileImageBlendPrn(page, logical, 0, 0, false, target, false, Rect(0, 0, 3, 3), &p,
                                              std::nullopt, 0.0f, target, 128));
    // The single red texel at alpha 128 over black gives 255 * 128 / 256 = 127.
    EXPECT_EQ(surface.Pixel(30, 20), RgbToColor(127, 0, 0));
    EXPECT_FALSE(surface.HasClip());
}

TEST(PrinterTiledFill, BigPictureComposers)
{
    DrawingSurface p = CodedPicture(6, 4);
    TBigBitmap big;
    big.Assign(p);
    // Each call gets a page of its own, since a second composition on the same page would hide or
    // blend with the first.
    PageFixture a, b, c, d;
    const PixelRect target = Rect(1000, 2040, 1060, 2000), tile = Rect(0, 0, 6, 4);
    // A picture at tile size composes as the picture itself with that tile.
    ComposeTiledBigPicturePrn(a.page, big, 1, 2, 3, false, clWhite, 4, tile, target, 50);
    ComposeTiledPicturePrn(b.page, p, 1, 2, 3, false, clWhite, 4, tile, target, 50);
    EXPECT_EQ(a.surface.Image(), b.surface.Image());
    ComposeTiledBigPictureBlendPrn(c.page, big, 1, 2, 3, false, clWhite, 4, tile, target, 50, 99);
    ComposeTiledPictureBlendPrn(d.page, p, 1, 2, 3, false, clWhite, 4, tile, target, 50, 99);
    EXPECT_EQ(c.surface.Image(), d.surface.Image());
    TBigBitmap empty;
    const DrawingSurface before = Patterned(60, 40);
    PageFixture e;
    // A big picture that was never assigned anything has no texels to take, and the page must stay
    // as it was.
    ComposeTiledBigPicturePrn(e.page, empty, 0, 0, 0, false, clWhite, 0, tile, target, 0);
    EXPECT_EQ(e.surface.Image(), before.Image());
}

}  // namespace
