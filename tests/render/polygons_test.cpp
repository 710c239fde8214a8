/*
 * Checks how a canvas fills polygons with a brush, a tiled picture or a colour gradient, and how
 * it strokes open and closed polylines. The fixture's Fill() calls FillVertexPolygon on one
 * square, where the picture index chooses between brush (-1) and picture, and alpha between an
 * opaque and a translucent fill. The tests then read chosen pixels or count those of one colour.
 * Two rules run through them: input that cannot be drawn leaves the canvas untouched, and a
 * clipped fill gives back the clip state it found.
 */
#include "render/canvas2d.h"

#include "render/mixstream.h"
#include "platform/imagelist.h"
#include "platform/pngimage.h"
#include "platform/surface.h"
#include "render/gradient.h"
#include "render/palette.h"

#include "tests/common/pictures.h"
#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Red sits in the low byte and blue in the third, so 0x0000FF is red.
constexpr ColorValue kRed = 0x0000FF;
constexpr ColorValue kBlue = 0xFF0000;
constexpr ColorValue kGreen = 0x00FF00;
constexpr ColorValue kInk = 0x000080;
constexpr ColorValue kSilver = 0xC0C0C0;

using kuvo_test::HalfAndHalf;
using kuvo_test::PngOf;

// A 100 x 100 canvas at 4 pixels per mm (the world is 25 x 25 mm, origin at
// the bottom left), white, pen kInk 1 pixel, brush red. The square from
// (0, 0) to (20, 20) mm covers pixels 0..79 x 20..99. Its picture store
// holds picture 0 (HalfAndHalf, ".png") and the thumbnail list its copy.
class PolygonFillTest : public testing::Test {
protected:
    void SetUp() override
    {
        canvas = kuvo_test::WhiteCanvas(palette, 100, 100, 4);
        canvas->SetPenStyle(1);
        canvas->SetPenRGB(kInk);
        canvas->SetBrushRGB(kRed);
        canvas->SetBrushStyle(1);
        // Store and list hold the same picture under index 0, so tests can flip UseStoredImage and
        // expect the same pixels.
        store.AddEntryFromMemory("half", ".png", PngOf(HalfAndHalf()));
        thumbnails.Add(HalfAndHalf());
        canvas->ImageStore = &store;
        canvas->TextureList = &thumbnails;
    }

    ColorValue At(int x, int y) const { return ColorValue(canvas->Bitmap->Pixel(x, y)); }

    int CountOf(ColorValue c) const
    {
        int n = 0;
        for (int y = 0; y < canvas->Bitmap->Height(); ++y)
            for (int x = 0; x < canvas->Bitmap->Width(); ++x)
                n += At(x, y) == c;
        return n;
    }

    // The square serves both as the polygon and as the frame that tiles are centred on. Lengths
    // are in mm; tileWidth changes the width alone, as the tile height stays at 10.
    void Fill(int imageIndex, int alpha, int transparent = 0, double offsetX = 0, double tileWidth = 10)
    {
        canvas->FillVertexPolygon(square, 4, square, imageIndex, tileWidth, 10, 0, alpha, transparent, offsetX, 0);
    }

    TDPalette palette;
    TMixStream store;
    TImageList thumbnails{40, 40};
    std::unique_ptr<TDCanvas2d> canvas;
    const XY square[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
};

TEST_F(PolygonFillTest, OpaqueBrushFillIsOnePolygonWithPenAndBrush)
{
    Fill(-1, 255);
    EXPECT_EQ(At(40, 60), kRed);
    EXPECT_EQ(At(0, 60), kInk);   // the outline of the polygon's pen
    EXPECT_EQ(At(40, 20), kInk);
    EXPECT_EQ(At(81, 60), clWhite);
    EXPECT_EQ(At(40, 10), clWhite);
}

TEST_F(PolygonFillTest, AlphaOutsideTheTranslucentRangeIsOpaque)
{
    // Only 0 to 254 is translucent. Cut down to a byte, 256 would become 0 and 1000 would become
    // 232, both translucent, so the range has to be tested on the full int.
    for (int alpha : {255, 256, -1, 1000}) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        Fill(-1, alpha);
        EXPECT_EQ(At(40, 60), kRed) << alpha;
    }
}

TEST_F(PolygonFillTest, TranslucentBrushFillWashesWithoutOutline)
{
    struct Case {
        int alpha;
        TColor override;
        ColorValue inside;
    };
    // Both terms are truncated before they are added: at 128 red is 127 + 127 = 254, not 255. At 0
    // the background weight is 255, not 256, so even a brush without weight turns white 255 into
    // 254. Under the override the brush counts as silver: 192 * 128 >> 8 = 96, plus 127 gives 223.
    const Case cases[] = {
        // white * (256 - 128) >> 8 + red * 128 >> 8
        {128, kNoOverrideColor, RgbToColor(254, 127, 127)},
        {0, kNoOverrideColor, RgbToColor(254, 254, 254)},    // 255 * 255 >> 8
        {254, kNoOverrideColor, RgbToColor(254, 1, 1)},      // 255 * 2 >> 8 + 255 * 254 >> 8
        {128, 0x808080, RgbToColor(223, 223, 223)},           // silver: 127 + 96
    };
    for (const Case& c : cases) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        canvas->SetBrushRGB(kRed);
        canvas->OverrideColor = c.override;
        Fill(-1, c.alpha);
        EXPECT_EQ(At(40, 60), c.inside) << c.alpha;
        EXPECT_EQ(At(0, 60), c.inside) << c.alpha;   // no outline on the left edge
        EXPECT_EQ(At(79, 99), c.inside) << c.alpha;
        EXPECT_EQ(At(80, 60), clWhite) << c.alpha;    // right edge outside
        EXPECT_EQ(At(40, 19), clWhite) << c.alpha;
    }
}

TEST_F(PolygonFillTest, OverrideColourMakesOpaqueFillsSilver)
{
    canvas->OverrideColor = 0x808080;
    canvas->SetPenColor(5, 0);  // the pen takes the override colour
    Fill(-1, 255);
    // The override value itself reaches the pen; the brush becomes silver, not 0x808080, and
    // remains so after the fill.
    EXPECT_EQ(At(40, 60), kSilver);
    EXPECT_EQ(At(0, 60), 0x808080u);
    EXPECT_EQ(canvas->Bitmap->Brush().color, kSilver);
}

TEST_F(PolygonFillTest, PictureIndexWithoutStoredPicturesFillsWithTheBrush)
{
    // The thumbnail list still holds image 0 here, so it is the store without entries that makes
    // the index fall back to the brush, even with UseStoredImage off.
    TMixStream empty;
    // The null pointer comes last, so the canvas, which outlives this function, is not left
    // pointing at the local store.
    for (TMixStream* s : {&empty, static_cast<TMixStream*>(nullptr)}) {
        canvas->ImageStore = s;
        for (bool stored : {false, true}) {
            canvas->UseStoredImage = stored;
            canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
            Fill(0, 255);
            EXPECT_EQ(At(40, 60), kRed);
        }
    }
}

TEST_F(PolygonFillTest, PictureFillTilesThePictureCentredOnTheFrame)
{
    // 10 mm tiles at 4 pixels per mm are 40 pixels: the picture one to one.
    // Its centre column 20 sits on the frame's centre column 40, so columns
    // 0..19 show its right half, 20..39 its left half, and so on.
    for (bool stored : {false, true}) {
        canvas->UseStoredImage = stored;
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        Fill(0, 255);
        for (int x : {0, 19, 40, 59})
            EXPECT_EQ(At(x, 60), kBlue) << stored << " " << x;
        for (int x : {20, 39, 60, 79})
            EXPECT_EQ(At(x, 60), kRed) << stored << " " << x;
        EXPECT_EQ(At(80, 60), clWhite);  // outside the polygon
        EXPECT_EQ(At(40, 19), clWhite);
        // Cutting the tiles to the polygon must leave no clip region behind, or later drawings
        // would be cropped.
        EXPECT_FALSE(canvas->Bitmap->HasClip());
    }
}

TEST_F(PolygonFillTest, PictureFillOffsetIsTruncatedToPixels)
{
    // 0.3 mm at 4 pixels per mm is 1.2 pixels: a shift of 1.
    Fill(0, 255, 0, 0.3);
    // The tile that started at column 20 now starts at 21, so column 20 still shows the last blue
    // column of the tile before.
    EXPECT_EQ(At(20, 60), kBlue);
    EXPECT_EQ(At(21, 60), kRed);
    EXPECT_EQ(At(40, 60), kRed);
    EXPECT_EQ(At(41, 60), kBlue);
}

TEST_F(PolygonFillTest, PictureFillTileSizeFollowsTheZoom)
{
    // 5 mm tiles: 20 pixels, the picture squeezed to half its width.
    Fill(0, 255, 0, 0, 5);
    // The picture's centre now falls on column 40 with 10 pixels on each side: this tile is red in
    // 30..39 and blue in 40..49, and the next one starts at 50.
    EXPECT_EQ(At(30, 60), kRed);
    EXPECT_EQ(At(29, 60), kBlue);
    EXPECT_EQ(At(40, 60), kBlue);
    EXPECT_EQ(At(50, 60), kRed);
}

TEST_F(PolygonFillTest, TranslucentAndGreyPictureFills)
{
    struct Case {
        bool stored;
        int alpha;
        TColor override;
        ColorValue blue, red;  // at columns 10 and 30
    };
    // At alpha 128 the picture's 255 and the white below give 127 each, so the full channel
    // reaches 254 and the others stop at 127. The greys follow the usual luma weights: 0.114 * 255
    // is 29 for blue and 0.299 * 255 is 76 for red.
    const Case cases[] = {
        {false, 128, kNoOverrideColor, RgbToColor(127, 127, 254), RgbToColor(254, 127, 127)},
        {true, 128, kNoOverrideColor, RgbToColor(127, 127, 254), RgbToColor(254, 127, 127)},
        // Grey values of blue (29) and red (76).
        {false, 255, 0x808080, RgbToColor(29, 29, 29), RgbToColor(76, 76, 76)},
        {true, 255, 0x808080, RgbToColor(29, 29, 29), RgbToColor(76, 76, 76)},
    };
    for (const Case& c : cases) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        canvas->UseStoredImage = c.stored;
        canvas->OverrideColor = c.override;
        Fill(0, c.alpha);
        EXPECT_EQ(At(10, 60), c.blue) << c.stored << " " << c.alpha;
        EXPECT_EQ(At(30, 60), c.red) << c.stored << " " << c.alpha;
    }
}

TEST_F(PolygonFillTest, WhiteOfThePictureIsTransparentOnlyWhenAsked)
{
    DrawingSurface picture(40, 40);  // white left half, blue right half
    picture.FillRect(20, 0, 40, 40, kBlue);
    // Only the thumbnail is replaced. The store must keep its entry, since with an empty store
    // index 0 would fill with the brush.
    thumbnails.Clear();
    thumbnails.Add(picture);
    for (int transparent : {0, 1, 2}) {
        // Against green a skipped white pixel can be told from a drawn one.
        canvas->Bitmap->FillRect(0, 0, 100, 100, kGreen);
        Fill(0, 255, transparent);
        EXPECT_EQ(At(30, 60), transparent == 1 ? kGreen : clWhite) << transparent;
        EXPECT_EQ(At(10, 60), kBlue);
    }
}

TEST_F(PolygonFillTest, PicturesThatCannotBeHadDrawNothing)
{
    store.AddEntryFromMemory("anim", ".gif", PngOf(HalfAndHalf()));
    store.AddEntryFromMemory("broken", ".png", "not a picture");
    struct Case {
        bool stored;
        int index;
    };
    // Store entries 1 and 2 exist but cannot be used, 3 is one past the end, and the list has only
    // image 0. Because the store has entries, the brush does not step in and the canvas stays
    // white.
    const Case cases[] = {{true, 1}, {true, 2}, {true, 3}, {false, 1}, {false, 99}};
    for (const Case& c : cases) {
        canvas->UseStoredImage = c.stored;
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        Fill(c.index, 255);
        Fill(c.index, 128);
        EXPECT_EQ(CountOf(clWhite), 100 * 100) << c.stored << " " << c.index;
        EXPECT_FALSE(canvas->Bitmap->HasClip());
    }
}

TEST_F(PolygonFillTest, PictureFrameOutsideTheViewDrawsNothing)
{
    const XY far[4] = {{200, 200}, {220, 200}, {220, 220}, {200, 220}};
    for (int alpha : {255, 128}) {
        canvas->FillVertexPolygon(far, 4, far, 0, 10, 10, 0, alpha, 0, 0, 0);
        EXPECT_EQ(CountOf(clWhite), 100 * 100);
        EXPECT_FALSE(canvas->Bitmap->HasClip());
    }
    // The translucent brush fill of a polygon outside the view too.
    canvas->FillVertexPolygon(far, 4, far, -1, 10, 10, 0, 128, 0, 0, 0);
    EXPECT_EQ(CountOf(clWhite), 100 * 100);
}

TEST_F(PolygonFillTest, TooFewVerticesDrawNothing)
{
    const XYZ corners[1] = {};
    for (int count : {0, 1}) {
        canvas->FillVertexPolygon(square, count, square, -1, 10, 10, 0, 255, 0, 0, 0);
        canvas->FillVertexPolygon(square, count, square, 0, 10, 10, 0, 255, 0, 0, 0);
        canvas->FillVertexPolygonGradient(square, count, kRed, kBlue, 2);
        canvas->FillPolygonGradient(corners, count, kRed, kBlue, 2);
        canvas->FillPolygon(corners, count);
        canvas->DrawVertexPolyline(square, count);
        canvas->DrawPolyline(corners, count);
        canvas->DrawClosedPolyline(corners, count);
    }
    canvas->FillVertexPolygon(nullptr, 4, square, -1, 10, 10, 0, 255, 0, 0, 0);
    canvas->FillPolygon(nullptr, 4);
    canvas->DrawPolyline(nullptr, 4);
    // Nothing is wiped between the calls, so a single pixel from one of them would fail this
    // count.
    EXPECT_EQ(CountOf(clWhite), 100 * 100);
}

TEST_F(PolygonFillTest, ExtremeValuesFromDamagedFilesStayBounded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 1e12 mm is 4e12 pixels, more than a 32-bit int can hold, so an unchecked conversion would
    // overflow.
    const XY huge[4] = {{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}, {-1e12, 1e12}};
    for (int alpha : {255, 100})
        for (bool stored : {false, true}) {
            canvas->UseStoredImage = stored;
            // A tile 1e-12 mm high would need 2.5e13 rows to fill the 25 mm view, so the work
            // cannot be left to follow the tile count.
            canvas->FillVertexPolygon(huge, 4, huge, 0, 1e12, 1e-12, nan, alpha, 1, inf, -inf);
            canvas->FillVertexPolygon(huge, 4, huge, 0, 10, 10, 1e300, alpha, 1, 1e300, 0);
            canvas->FillVertexPolygon(huge, 4, huge, -1, 10, 10, 0, alpha, 1, 0, 0);
        }
    canvas->FillVertexPolygonGradient(huge, 4, kRed, kBlue, 3);
    const XY bad[4] = {{nan, 0}, {0, nan}, {inf, -inf}, {0, 0}};
    canvas->FillVertexPolygon(bad, 4, bad, 0, 10, 10, 0, 255, 0, 0, 0);
    canvas->FillVertexPolygon(bad, 4, bad, -1, 10, 10, 0, 128, 0, 0, 0);
    SUCCEED();
}

// ---------------------------------------------------------------- gradients

TEST_F(PolygonFillTest, GradientFillsTheVertexBoxClippedToThePolygon)
{
    // A triangle over the square's box: left edge, bottom edge, diagonal.
    const XY triangle[3] = {{0, 0}, {20, 0}, {0, 20}};
    const ColorValue c1 = 0x000000, c2 = RgbToColor(200, 100, 40);
    // Steps are counted over the vertex box, not over the width of the triangle in each row. Pixel
    // (10, 40) is the point (2.5, 15) mm; 2.5 + 15 < 20 puts it inside. Pixel (60, 30) is (15,
    // 17.5), a sum of 32.5, beyond the diagonal.
    canvas->FillVertexPolygonGradient(triangle, 3, c1, c2, 2);  // left to right over 80 pixels
    EXPECT_EQ(At(0, 98), GradientStepColor(c1, c2, 0, 80));
    EXPECT_EQ(At(60, 98), GradientStepColor(c1, c2, 60, 80));
    EXPECT_EQ(At(10, 40), GradientStepColor(c1, c2, 10, 80));
    EXPECT_EQ(At(60, 30), clWhite);  // inside the box, outside the triangle
    EXPECT_FALSE(canvas->Bitmap->HasClip());
    EXPECT_EQ(At(0, 60), GradientStepColor(c1, c2, 0, 80));  // no outline is drawn
}

TEST_F(PolygonFillTest, GradientCornerListAndKinds)
{
    const XYZ corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const ColorValue c1 = 0x000000, c2 = RgbToColor(240, 240, 240);
    canvas->FillPolygonGradient(corners, 4, c1, c2, 1);  // top to bottom over 80 rows
    EXPECT_EQ(At(40, 20), GradientStepColor(c1, c2, 0, 80));
    EXPECT_EQ(At(40, 70), GradientStepColor(c1, c2, 50, 80));
    // Any kind but 1..4 fills nothing, also kinds that a byte would wrap.
    canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
    for (int kind : {0, 5, -1, 257, 258})
        canvas->FillPolygonGradient(corners, 4, c1, c2, kind);
    EXPECT_EQ(CountOf(clWhite), 100 * 100);
    EXPECT_FALSE(canvas->Bitmap->HasClip());
}

TEST_F(PolygonFillTest, GradientUnderOverrideIsASilverBrushFill)
{
    canvas->OverrideColor = 0x808080;
    canvas->SetPenColor(3, 0);
    const XY triangle[3] = {{0, 0}, {20, 0}, {0, 20}};
    // Kind 0 fills nothing by itself, so the silver shows that the override takes effect whatever
    // the kind would do.
    canvas->FillVertexPolygonGradient(triangle, 3, 0x000000, 0xFFFFFF, 0);
    EXPECT_EQ(At(10, 90), kSilver);
    EXPECT_EQ(At(0, 60), 0x808080u);  // with the current pen
}

TEST_F(PolygonFillTest, GradientKeepsAClipRegionTheCanvasHad)
{
    // The fill has to intersect its own clip with this one and put it back afterwards; replacing
    // it would colour columns 30 to 79.
    canvas->Bitmap->SetClipRegion(QRegion(0, 0, 30, 100));
    const XYZ corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    canvas->FillPolygonGradient(corners, 4, 0x000000, 0x000000, 2);
    EXPECT_EQ(At(29, 60), 0x000000u);
    EXPECT_EQ(At(30, 60), clWhite);
    EXPECT_EQ(canvas->Bitmap->ClipRegion(), QRegion(0, 0, 30, 100));
}

// ------------------------------------------------------- brush and polylines

TEST_F(PolygonFillTest, FillPolygonHasNoOutlineAndLeavesThePenSolid)
{
    const XYZ corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    canvas->SetPenStyle(-1);  // clear before: solid after
    canvas->FillPolygon(corners, 4);
    EXPECT_EQ(At(0, 60), kRed);
    EXPECT_EQ(At(40, 20), kRed);
    EXPECT_EQ(At(80, 60), clWhite);
    EXPECT_EQ(canvas->Bitmap->Pen().style, PenStyle::Solid);
}

TEST_F(PolygonFillTest, OpenPolylinesUseThePenWithoutPattern)
{
    const XY vertices[3] = {{0, 20}, {20, 20}, {20, 10}};
    const XYZ corners[3] = {{0, 20}, {20, 20}, {20, 10}};
    canvas->SetPenStyle(2);  // dashed line type: the polyline stays solid
    canvas->DrawVertexPolyline(vertices, 3);
    for (int x = 0; x < 80; ++x)
        ASSERT_EQ(At(x, 20), kInk) << x;
    for (int y = 20; y < 60; ++y)
        ASSERT_EQ(At(80, y), kInk) << y;
    EXPECT_EQ(At(80, 60), clWhite);  // the last point is not drawn
    const int lit = 100 * 100 - CountOf(clWhite);

    canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
    canvas->DrawPolyline(corners, 3);
    EXPECT_EQ(100 * 100 - CountOf(clWhite), lit);

    // A clear pen draws nothing.
    canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
    canvas->SetPenStyle(-1);
    canvas->DrawPolyline(corners, 3);
    EXPECT_EQ(CountOf(clWhite), 100 * 100);
}

TEST_F(PolygonFillTest, ClosedPolylineOfTwoCornersGoesThereAndBack)
{
    // In xor mode the way back undoes the way there but for the two ends.
    const XYZ corners[2] = {{0, 20}, {20, 20}};
    canvas->SetPenRGB(0xFFFFFF);
    canvas->SetPenMode(pmXor);
    // White xor white is black. The way there paints columns 0 to 79 and the way back 80 to 1, as
    // a line leaves out its last point. Columns 1 to 79 are hit twice and turn white again; 0 and
    // 80 are hit once.
    canvas->DrawClosedPolyline(corners, 2);
    EXPECT_EQ(At(0, 20), 0x000000u);
    EXPECT_EQ(At(80, 20), 0x000000u);
    EXPECT_EQ(CountOf(clWhite), 100 * 100 - 2);
}

TEST_F(PolygonFillTest, ClosedPolylineIsPatternedPerEdge)
{
    const XYZ corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const XY vertices[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    // Unlike the open polylines, the closed ones follow the dashed line type.
    canvas->SetPenStyle(2);
    canvas->DrawClosedPolyline(corners, 4);
    // A deep copy, which the wipe and the second drawing cannot change.
    const QImage viaCorners = canvas->Bitmap->Image().copy();
    canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
    canvas->DrawClosedVertexPolyline(vertices, 4);
    EXPECT_EQ(canvas->Bitmap->Image(), viaCorners);
    // Dashed: the top edge has gaps.
    int lit = 0;
    for (int x = 0; x < 80; ++x)
        lit += At(x, 20) == kInk;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 80);
}

}  // namespace
