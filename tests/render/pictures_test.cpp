/*
 * Checks how a canvas draws a picture into a four-cornered shape, and the fixed-size image list
 * that can supply the picture. The fixture hands one small picture to the canvas twice, as
 * thumbnail 0 and as store entry 0, and UseStoredImage picks which one DrawImageQuad reads. After
 * a draw the tests read single pixels, count the changed ones, or compare the whole bitmap with
 * one made by calling the texture mappers directly. The last two tests use the image list without
 * a canvas.
 */
#include "render/canvas2d.h"

#include "render/mixstream.h"
#include "platform/imagelist.h"
#include "platform/jpegimage.h"
#include "platform/pngimage.h"
#include "platform/surface.h"
#include "platform/dibutils.h"
#include "render/texmap.h"
#include "render/palette.h"

#include "tests/common/pictures.h"
#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr ColorValue kGreen = 0x00FF00;

// A 4 x 2 picture without white: texel (i, j) has red 40 i + 20, green
// 100 j + 10, blue 7.
ColorValue Texel(int i, int j)
{
    // Red stays at or below 140, so no texel is white and a drawn pixel shows on a white canvas.
    // The eight colours all differ, which exposes a swapped or mirrored axis: texel (2, 1) is
    // (100, 110, 7).
    return RgbToColor(40 * i + 20, 100 * j + 10, 7);
}

DrawingSurface Checks()
{
    DrawingSurface s(4, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            s.SetPixel(i, j, Texel(i, j));
    return s;
}

using kuvo_test::PngOf;

// JPEG is lossy, so a decoded pixel need not equal its Texel() value; the test that uses this data
// counts covered pixels and compares no colours.
std::string JpegOf(const DrawingSurface& picture)
{
    TJPEGImage jpeg;
    jpeg.Assign(picture);
    return jpeg.SaveToMemory();
}

TexVertex64 Corner(double x, double y)
{
    TexVertex64 v;
    v.x = x;
    v.y = y;
    return v;
}

// A 100 x 100 canvas at 1 pixel per mm: world (x, y) is pixel (x, 100 - y).
// The thumbnail list holds Checks() as image 0 (4 x 2 images), the picture
// store Checks() as entry 0 (".png").
class ImageQuadTest : public testing::Test {
protected:
    void SetUp() override
    {
        canvas = kuvo_test::WhiteCanvas(palette, 100, 100, 1);
        thumbnails.Add(Checks());
        store.AddEntryFromMemory("checks", ".png", PngOf(Checks()));
        canvas->TextureList = &thumbnails;
        canvas->ImageStore = &store;
    }

    ColorValue At(int x, int y) const { return ColorValue(canvas->Bitmap->Pixel(x, y)); }

    int Written() const
    {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                n += At(x, y) != clWhite;
        return n;
    }

    // The rectangle of pixels 10..49 x 10..29.
    const TexVertex64 rectangle[4] = {Corner(10, 90), Corner(50, 90), Corner(50, 70), Corner(10, 70)};

    // Members are destroyed in reverse order, so the canvas goes first, while the picture sources
    // it points to still exist. Keep it declared last.
    TDPalette palette;
    TImageList thumbnails{4, 2};
    TMixStream store;
    std::unique_ptr<TDCanvas2d> canvas;
};

TEST_F(ImageQuadTest, RectangleShowsThePictureOnceInItsPixels)
{
    for (bool stored : {false, true}) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        canvas->UseStoredImage = stored;
        canvas->DrawImageQuad(0, rectangle, 4, 255, 1, 1);
        // 40 x 20 pixels over 4 x 2 texels makes each texel 10 x 10 pixels: pixel (35, 22) shows
        // texel (2, 1).
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 50; ++x)
                ASSERT_EQ(At(x, y), Texel((x - 10) / 10, (y - 10) / 10)) << stored << " " << x << "," << y;
        EXPECT_EQ(Written(), 40 * 20) << stored;
    }
}

TEST_F(ImageQuadTest, TextureExtentRepeatsThePicture)
{
    // Two repeats across 40 pixels leave 5 pixels per texel. Column 29 gives 19 / 5 = 3, the last
    // texel, and column 30 gives 20 / 5 = 4, which wraps to 0. Rows keep 10 pixels per texel.
    canvas->DrawImageQuad(0, rectangle, 4, 255, 2, 1);
    EXPECT_EQ(At(10, 15), Texel(0, 0));
    EXPECT_EQ(At(29, 15), Texel(3, 0));
    EXPECT_EQ(At(30, 15), Texel(0, 0));
    EXPECT_EQ(At(49, 25), Texel(3, 1));
}

// The pixels of the canvas after DrawImageQuad equal those of the mapper
// that the shape calls for, given the mapped corners.
TEST_F(ImageQuadTest, ParallelogramsMapAffineOtherQuadrilateralsBilinear)
{
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const auto turned = [&](double dx, double dy) { return Corner(50 + dx * c - dy * s, 50 + dx * s + dy * c); };
    struct Shape {
        const char* name;
        std::vector<TexVertex64> corners;  // world
        bool affine;
    };
    // In a parallelogram both pairs of opposite corners have the same sum. The sheared shape gives
    // (20 + 80, 80 + 40) and (60 + 40, 80 + 40), both (100, 120); the trapezoid gives (110, 110)
    // and (90, 110).
    const Shape shapes[] = {
        {"rotated by 30 degrees", {turned(-30, 15), turned(30, 15), turned(30, -15), turned(-30, -15)}, true},
        {"sheared", {Corner(20, 80), Corner(60, 80), Corner(80, 40), Corner(40, 40)}, true},
        {"trapezoid", {Corner(20, 80), Corner(80, 80), Corner(90, 30), Corner(10, 30)}, false},
        {"any quadrilateral", {Corner(15, 85), Corner(70, 90), Corner(85, 20), Corner(30, 35)}, false},
    };
    const DrawingSurface picture = Checks();
    for (const Shape& shape : shapes)
        for (int opacity : {255, 128}) {
            SCOPED_TRACE(shape.name);
            SCOPED_TRACE(opacity);
            canvas->Bitmap->FillRect(0, 0, 100, 100, kGreen);
            canvas->DrawImageQuad(0, shape.corners.data(), 4, std::uint8_t(opacity), 2, 3);

            // The reference starts from the same green, since a blend depends on what lies below
            // and the comparison includes the pixels outside the shape.
            DrawingSurface expected(100, 100);
            expected.FillRect(0, 0, 100, 100, kGreen);
            std::vector<TexVertex64> v = shape.corners;
            for (TexVertex64& p : v) {
                p.y = 100 - p.y;
                p.z = 1;
            }
            if (shape.affine) {
                // The affine mappers read the repeat from the corners, here 2 across and 3 down,
                // while the quad mappers get it as arguments.
                v[0].u = 0, v[0].v = 0, v[1].u = 2, v[1].v = 0, v[2].u = 2, v[2].v = 3, v[3].u = 0, v[3].v = 3;
                if (opacity == 255)
                    TexMapPolygon(expected, v, picture);
                else
                    TexMapPolygonBlend(expected, v, picture, std::uint8_t(opacity));
            } else if (opacity == 255) {
                TexMapQuad(expected, v, picture, 2, 3);
            } else {
                TexMapQuadBlend(expected, v, picture, std::uint8_t(opacity), 2, 3);
            }
            EXPECT_EQ(canvas->Bitmap->Image(), expected.Image());
            EXPECT_GT(Written(), 1000);
        }
}

TEST_F(ImageQuadTest, OpacityBelowFullBlends)
{
    // Below 255 both parts are scaled and truncated on their own: at 128 green is 255 * 128 >> 8 =
    // 127 plus 10 * 128 >> 8 = 5. At 0 the background is weighted with 255, not 256, so 255
    // becomes 254. Full opacity has to copy the texel, as scaling by 255 would turn red 20 into
    // 19.
    struct Case {
        int opacity;
        ColorValue pixel;
    };
    // Texel (0, 0) is (20, 10, 7) over green (0, 255, 0).
    const Case cases[] = {
        {255, RgbToColor(20, 10, 7)},
        {254, RgbToColor(19, 1 + 9, 6)},  // 255 * 2 / 256 + 254 * 10 >> 8
        {128, RgbToColor(10, 127 + 5, 3)},
        {0, RgbToColor(0, 254, 0)},
    };
    for (const Case& c : cases) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, kGreen);
        canvas->DrawImageQuad(0, rectangle, 4, std::uint8_t(c.opacity), 1, 1);
        EXPECT_EQ(At(12, 12), c.pixel) << c.opacity;
    }
}

TEST_F(ImageQuadTest, PicturesComeFromTheStoreByExtensionOrFromTheThumbnails)
{
    const DrawingSurface picture = Checks();
    // The store numbers entries in the order they are added, and SetUp took 0, so the cases below
    // depend on this order.
    store.AddEntryFromMemory("capitals", ".PNG", PngOf(picture));   // 1
    store.AddEntryFromMemory("bitmap", ".Bmp", SaveBitmapToMemory(picture));  // 2
    store.AddEntryFromMemory("photo", ".jpg", JpegOf(picture));      // 3
    // The bytes are a valid PNG, yet nothing is drawn: the extension decides, not the content.
    store.AddEntryFromMemory("anim", ".gif", PngOf(picture));        // 4
    store.AddEntryFromMemory("jpeg", ".jpeg", JpegOf(picture));      // 5
    store.AddEntryFromMemory("broken", ".png", "not a picture");     // 6
    store.AddEntryFromMemory("cut", ".bmp", SaveBitmapToMemory(picture).substr(0, 60));  // 7
    struct Case {
        bool stored;
        int index;
        bool drawn;
    };
    // Index 8 is one past the last store entry, and the thumbnail list holds only image 0, so 1 is
    // already out of range there.
    const Case cases[] = {
        {true, 1, true},   {true, 2, true},   {true, 3, true},  {true, 4, false}, {true, 5, true},
        {true, 6, false},  {true, 7, false},  {true, -1, false}, {true, 8, false}, {false, 0, true},
        {false, 1, false}, {false, -1, false},
    };
    for (const Case& c : cases) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        canvas->UseStoredImage = c.stored;
        EXPECT_NO_THROW(canvas->DrawImageQuad(c.index, rectangle, 4, 255, 1, 1));
        EXPECT_EQ(Written(), c.drawn ? 40 * 20 : 0) << c.stored << " " << c.index;
    }
    // Without a store or a thumbnail list nothing is drawn.
    canvas->UseStoredImage = true;
    canvas->ImageStore = nullptr;
    canvas->DrawImageQuad(0, rectangle, 4, 255, 1, 1);
    // No refill is needed, since the last case left the canvas white; the one count at the end
    // covers both calls.
    canvas->UseStoredImage = false;
    canvas->TextureList = nullptr;
    canvas->DrawImageQuad(0, rectangle, 4, 255, 1, 1);
    EXPECT_EQ(Written(), 0);
}

TEST_F(ImageQuadTest, LeavesWhiteClearPenAndWhiteSolidBrush)
{
    // Values unlike the expected ones, so the checks pass only if DrawImageQuad itself changes pen
    // and brush. A caller has to set both again before its next drawing.
    canvas->SetPenRGB(0x123456);
    canvas->SetBrushRGB(0x654321);
    canvas->SetBrushStyle(3);
    canvas->DrawImageQuad(0, rectangle, 4, 255, 1, 1);
    EXPECT_EQ(canvas->Bitmap->Pen().color, clWhite);
    EXPECT_EQ(canvas->Bitmap->Pen().style, PenStyle::Clear);
    EXPECT_EQ(canvas->Bitmap->Brush().color, clWhite);
    EXPECT_EQ(canvas->Bitmap->Brush().style, BrushStyle::Solid);
}

TEST_F(ImageQuadTest, DegenerateInputDrawsNothingAndStaysBounded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TexVertex64 notANumber[4] = {Corner(10, 90), Corner(nan, 90), Corner(50, 70), Corner(10, 70)};
    canvas->DrawImageQuad(0, rectangle, 3, 255, 1, 1);
    canvas->DrawImageQuad(0, nullptr, 4, 255, 1, 1);
    canvas->DrawImageQuad(0, notANumber, 4, 255, 1, 1);
    EXPECT_EQ(Written(), 0);

    // Corners far outside the view (a deep zoom into a big picture) cover
    // the view without taking forever.
    const TexVertex64 huge[4] = {Corner(-1e9, 1e9), Corner(1e9, 1e9), Corner(1e9, -1e9), Corner(-1e9, -1e9)};
    // The square above is a parallelogram and this shape is not, so the two exercise the affine
    // and the bilinear mapping in turn.
    const TexVertex64 hugeTrapezoid[4] = {Corner(-1e9, 1e9), Corner(1e9, 1e9), Corner(2e9, -1e9),
                                          Corner(-2e9, -1e9)};
    for (int opacity : {255, 100}) {
        canvas->DrawImageQuad(0, huge, 4, std::uint8_t(opacity), 1, 1);
        canvas->DrawImageQuad(0, hugeTrapezoid, 4, std::uint8_t(opacity), 1, 1);
        canvas->DrawImageQuad(0, huge, 4, std::uint8_t(opacity), 1e300, nan);
    }
    SUCCEED();
}

// ------------------------------------------------------------ image list

TEST(ImageList, AddCopiesOrStretchesToTheListSize)
{
    TImageList list(4, 2);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add(Checks()), 0);
    // Uniform 2 x 2 blocks shrink to exactly their own colour whether the stretch averages or
    // picks pixels, so both images must equal Checks().
    DrawingSurface big(8, 4);  // each texel of Checks() as 2 x 2 pixels
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            big.SetPixel(x, y, Texel(x / 2, y / 2));
    EXPECT_EQ(list.Add(big), 1);
    EXPECT_EQ(list.Count(), 2);
    for (int n : {0, 1}) {
        const DrawingSurface* image = list.Image(n);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Size(), QSize(4, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(ColorValue(image->Pixel(x, y)), Texel(x, y)) << n;
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, GetBitmapGivesTheBitmapTheImage)
{
    TImageList list(4, 2);
    list.Add(Checks());
    DrawingSurface bitmap(9, 9);
    EXPECT_TRUE(list.GetBitmap(0, bitmap));
    EXPECT_EQ(bitmap.Size(), QSize(4, 2));
    EXPECT_EQ(ColorValue(bitmap.Pixel(3, 1)), Texel(3, 1));
    // On a bad index the target must keep its size; with one image in the list, 1 is the first
    // index out of range.
    DrawingSurface untouched(9, 9);
    for (int n : {-1, 1, 100}) {
        EXPECT_FALSE(list.GetBitmap(n, untouched));
        EXPECT_EQ(list.Image(n), nullptr);
    }
    EXPECT_EQ(untouched.Size(), QSize(9, 9));
    // Sizes below 1 count as 1.
    TImageList tiny(0, -5);
    EXPECT_EQ(tiny.Width(), 1);
    EXPECT_EQ(tiny.Height(), 1);
}

}  // namespace
