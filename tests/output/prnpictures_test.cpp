/*
 * Checks how pictures, textures and gradients come out on paper and in a metafile. A stream built
 * in memory supplies the pictures; one helper wraps a printer canvas over a tile of pixels,
 * another a metafile canvas over a recorder whose records can be listed or played back into
 * pixels. Printer tests compare the tile with worked colours, with the texture mappers called
 * directly or with a brush fill of the same outline. Metafile tests inspect the records or compare
 * the played page with a printer tile given the same figure. The canvases work through pointers to
 * stream, palette and device, which must outlive them.
 */
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"

#include "render/mixstream.h"
#include "output/pagemetrics.h"
#include "platform/emfreader.h"
#include "platform/pngimage.h"
#include "render/bmpshape.h"
#include "render/gradient.h"
#include "render/texmap.h"
#include "render/palette.h"

#include "tests/common/emf_readback.h"
#include "tests/common/figure_records.h"
#include "tests/common/page_mapping.h"
#include "tests/common/pictures.h"
#include "tests/common/pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::int64_t kWhitePixel = clWhite;
constexpr std::int64_t kBlackPixel = clBlack;
// Colour values hold red in the low byte and blue in the high one, so the hex digits read in the
// opposite order to the arguments of RgbToColor.
constexpr ColorValue kRed = 0x0000FF;
constexpr ColorValue kBlue = 0xFF0000;

using kuvo_test::Picture;

// Texel (i, j) of the 4 x 2 picture: no white, each one different.
ColorValue Texel(int i, int j)
{
    // Texel (3, 1), the largest, is (140, 110, 7). The low blue keeps the values away from white,
    // which the tests take for blank page.
    return RgbToColor(40 * i + 20, 100 * j + 10, 7);
}

// Texel (x, y) of larger pictures: red 2x, green 4y, blue 7.
ColorValue Coded(int x, int y)
{
    // The largest coordinate used is 19, which gives (38, 76, 7), so no channel overflows and the
    // texels of the 20 x 20 picture all differ. A fill that is off by a single texel therefore
    // shows.
    return RgbToColor(2 * x, 4 * y, 7);
}

// Goes through a real PNG encoding, so the canvas has to decode the entry before it can draw it.
std::string PngOf(const DrawingSurface& picture)
{
    TPNGObject png;
    png.Assign(picture);
    return png.SaveToMemory();
}

// The document's pictures: 0 the 4 x 2 Texel picture, 1 a 2 x 2 picture
// (red, green / blue, grey), 2 a 20 x 20 Coded picture, 3 a 2 x 2 picture
// with a white texel at (0, 0), 4 a ".png" that is no PNG, 5 a ".gif".
TMixStream Images()
{
    // A picture's index is the order in which it is added here, and the tests name pictures by
    // that number. New entries belong at the end; the tests also use index 6 as one past the last,
    // so adding an entry means changing them.
    TMixStream images;
    images.AddEntryFromMemory("checks", ".png", PngOf(Picture(4, 2, Texel)));
    const ColorValue quarters[2][2] = {{kRed, 0x00C000}, {kBlue, 0x808080}};
    // The fill tests draw this picture, so its extension has to be recognised in capitals too.
    images.AddEntryFromMemory("quarters", ".PNG", PngOf(Picture(2, 2, [&](int x, int y) { return quarters[y][x]; })));
    images.AddEntryFromMemory("coded", ".png", PngOf(Picture(20, 20, Coded)));
    images.AddEntryFromMemory("logo", ".png",
                              PngOf(Picture(2, 2, [](int x, int y) { return x + y == 0 ? clWhite : kBlue; })));
    images.AddEntryFromMemory("broken", ".png", "not a picture at all");
    images.AddEntryFromMemory("animation", ".gif", "GIF89a");
    return images;
}

PrinterPageInfo InfoAt(int dpi)
{
    PrinterPageInfo info;
    info.dpiX = info.dpiY = dpi;
    return info;
}

// A printer canvas at 254 dpi (10 page pixels per mm) drawing on a tile of
// w x h pixels that shows the page pixels from (x0, y0) up, mapped as the
// page output maps it: page pixel (X, Y) lands on tile pixel (X - x0,
// y0 + h - Y).
struct PrinterTile {
    PrinterTile(TMixStream* images, int w, int h, int x0 = 0, int y0 = 0)
        : info(InfoAt(254)), pixels(w, h), device(pixels), x0(x0), y0(y0), h(h)
    {
        // The origin moves the page so that the tile shows its own part: with y0 = 100 and h =
        // 100, page pixel Y = 200 lands on row 0 and Y = 101 on row 99. Page below does the same
        // sum, and both must stay in step with TileRect.
        kuvo_test::MapPageUp(device, MapMode::Isotropic, 5000, 5000, -x0, h + y0);
        canvas = std::make_unique<TDPrnCanvas2d>(w, h, &palette, &info);
        canvas->Target = &device;
        canvas->TileBitmap = &pixels;
        canvas->TileRect = QRect(x0, y0, w, h);
        // The area starts out as large as the tile. A test that cuts one page into several tiles
        // has to widen it to the whole page.
        canvas->AreaRect = QRect(0, 0, w, h);
        canvas->Images = images;
    }
    // The tile pixel that shows page pixel (X, Y).
    std::int64_t Page(int X, int Y) const { return pixels.Pixel(X - x0, y0 + h - Y); }
    int Lit() const { return surface_test::Ink(pixels); }
    void Paint(ColorValue c) { pixels.FillRect(0, 0, pixels.Width(), pixels.Height(), c); }

    // The order of these members matters. The device is built on pixels, so pixels comes first,
    // and the canvas, which was handed the addresses of the palette, info, device and pixels, is
    // declared after them and so destroyed before them.
    TDPalette palette;
    PrinterPageInfo info;
    DrawingSurface pixels;
    MappedSurface device;
    std::unique_ptr<TDPrnCanvas2d> canvas;
    int x0, y0, h;
};

// A metafile canvas at 254 dpi recording a page of w x h page pixels,
// mapped as the page output maps it (logical page pixels, y up); the page
// picture below translucent fills is white.
struct MetafilePage : kuvo_test::EmfReadBack {
    MetafilePage(TMixStream* images, int w, int h)
        : EmfReadBack(recorder), info(InfoAt(254)), recorder(EmfDevice::AtResolution(w, h, 254)), below(w, h), w(w),
          h(h)
    {
        // With the origin at h and y up, page pixel Y lands on row h - Y, the same place as on a
        // PrinterTile at (0, 0). Because of that the tests can compare the two pictures pixel by
        // pixel without any shift.
        kuvo_test::MapPageUp(recorder, MapMode::Anisotropic, w, h, 0, h);
        canvas = std::make_unique<TDMetaCanvas2d>(w, h, &palette, &info);
        canvas->Target = &recorder;
        canvas->TileBitmap = &below;
        canvas->TileRect = QRect(0, 0, w, h);
        canvas->AreaRect = QRect(0, 0, w, h);
        canvas->Images = images;
    }
    // The records that put pixels on the page, played onto a white picture
    // of the device.
    DrawingSurface Played() { return EmfReadBack::Played(w, h); }

    TDPalette palette;
    PrinterPageInfo info;
    EmfRecorder recorder;
    DrawingSurface below;
    std::unique_ptr<TDMetaCanvas2d> canvas;
    int w, h;
};

XYZ Corner(double x, double y)
{
    XYZ c;
    c.x = x;
    c.y = y;
    return c;
}

std::vector<XY> Points(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<XY> out;
    for (const auto& [x, y] : list) {
        XY p;
        p.x = x;
        p.y = y;
        out.push_back(p);
    }
    return out;
}

using kuvo_test::Nodes;

// A fill of picture n over the frame x0..x1, y0..y1 (mm), texture tw x th mm.
TFillAttributes Fill(int image, double x0, double y0, double x1, double y1, double tw, double th, int opacity = 255)
{
    TFillAttributes f;
    f.ImageIndex = image;
    f.TextureWidth = tw;
    f.TextureHeight = th;
    f.Opacity = opacity;
    // The frame goes round from the upper left corner to the lower left, in the same order as
    // kRectangle. An image of -1 stands for a fill without a picture, which takes its colour from
    // the brush.
    const auto frame = Points({{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
    std::copy(frame.begin(), frame.end(), f.Frame);
    return f;
}

// The rectangle 2..10 x 2..6 mm with corner 0 at its upper left.
const XYZ kRectangle[4] = {Corner(2, 6), Corner(10, 6), Corner(10, 2), Corner(2, 2)};

}  // namespace

// ---- the picture of a rectangle figure ----

TEST(PrnImageQuad, RectanglePictureIsMappedOntoItsCorners)
{
    TMixStream images = Images();
    PrinterTile t(&images, 200, 200);
    t.canvas->DrawImageQuad(0, kRectangle, 4, 255, 1, 1);
    // 80 x 40 page pixels for 4 x 2 texels: 20 x 20 each, row 0 on top.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(t.Page(20 + 20 * i + 10, 60 - 20 * j - 10), Texel(i, j)) << i << "," << j;
    EXPECT_EQ(t.Page(15, 40), kWhitePixel);
    EXPECT_EQ(t.Page(105, 40), kWhitePixel);
    // The exact count shows that the right and lower border pixels are not covered: the picture
    // takes columns 20..99 and rows 140..179 and no more.
    EXPECT_EQ(t.Lit(), 80 * 40);
    // The tile's pen is left white and clear, its brush white and solid.
    EXPECT_EQ(t.device.Pen().style, PenStyle::Clear);
    EXPECT_EQ(t.device.Pen().color, clWhite);
    EXPECT_EQ(t.device.Brush().style, BrushStyle::Solid);
    EXPECT_EQ(t.device.Brush().color, clWhite);
}

// The canvas chooses between two mappings. When the corners form a parallelogram one affine map
// fits the whole picture; another quadrilateral needs the bilinear one. The test draws through the
// canvas, repeats the work by calling the expected mapper directly and asks for identical images.
// It also asks that the other mapper gives a different image, since otherwise the choice would not
// be shown.
TEST(PrnImageQuad, ParallelogramsMapAffinelyOtherQuadrilateralsBilinearly)
{
    TMixStream images = Images();
    const DrawingSurface picture = Picture(4, 2, Texel);
    const double c = std::cos(30 * 3.141592653589793 / 180), s = std::sin(30 * 3.141592653589793 / 180);
    // A rectangle turned by 30 degrees about (10, 10) mm, and a trapezoid.
    std::vector<XYZ> turned;
    for (const auto& [x, y] : {std::pair{-6.0, 3.0}, {6.0, 3.0}, {6.0, -3.0}, {-6.0, -3.0}})
        turned.push_back(Corner(10 + x * c - y * s, 10 + x * s + y * c));
    const std::vector<XYZ> trapezoid = {Corner(2, 15), Corner(17, 16), Corner(15, 3), Corner(4, 5)};
    for (const int opacity : {255, 128}) {
        for (const bool affine : {true, false}) {
            const std::vector<XYZ>& quad = affine ? turned : trapezoid;
            PrinterTile t(&images, 200, 200);
            t.Paint(clBlack);
            t.canvas->DrawImageQuad(0, quad.data(), 4, opacity, 1, 1);
            // The mappers on the corners in tile pixels.
            DrawingSurface expected(200, 200);
            expected.FillRect(0, 0, 200, 200, clBlack);
            std::vector<TexVertex64> v;
            for (const XYZ& q : quad) {
                TexVertex64 d;
                // Corners are cut to whole pixels, not rounded, and a mismatch here would shift
                // the whole expected picture. The first turned corner has x = 10 - 5.196 - 1.5 =
                // 3.304 mm, which becomes 33, and y = 9.598 mm, which becomes page pixel 95 and
                // tile row 105.
                d.x = int(q.x * 10);
                d.y = 200 - int(q.y * 10);
                d.z = 1;
                v.push_back(d);
            }
            if (affine) {
                // Corners 1 and 2 are the picture's right side, corners 2 and 3 its lower one, so
                // the texture coordinates run from 0 at the upper left corner to 1 at the lower
                // right.
                v[1].u = v[2].u = 1;
                v[2].v = v[3].v = 1;
                if (opacity == 255)
                    TexMapPolygon(expected, v, picture);
                else
                    TexMapPolygonBlendPrn(expected, v, picture, std::uint8_t(opacity));
            } else if (opacity == 255) {
                TexMapQuad(expected, v, picture, 1, 1);
            } else {
                TexMapQuadBlend(expected, v, picture, std::uint8_t(opacity), 1, 1);
            }
            EXPECT_EQ(t.pixels.Image(), expected.Image()) << opacity << " " << affine;
            // The other mapping would have drawn other pixels.
            DrawingSurface other(200, 200);
            other.FillRect(0, 0, 200, 200, clBlack);
            if (affine)
                TexMapQuad(other, v, picture, 1, 1);
            else
                TexMapPolygon(other, v, picture);
            EXPECT_NE(t.pixels.Image(), other.Image()) << opacity << " " << affine;
        }
    }
}

// A blend adds colour x opacity >> 8 to what is left of the ground: on black, 255 x 128 >> 8 and
// 254 x 128 >> 8 both give 127. Opaque drawing must not go through that product, since 255 x 255
// >> 8 = 254 would already lose a level. An opacity of -1 counts as opaque.
TEST(PrnImageQuad, OpacityBlendsWithWhatLiesBelowAndOpaqueKeepsColours)
{
    TMixStream images;
    images.AddEntryFromMemory("red", ".png", PngOf(Picture(2, 2, [](int, int) { return RgbToColor(255, 0, 254); })));
    for (const auto& [opacity, expected] : {std::pair{255, RgbToColor(255, 0, 254)},
                                            std::pair{-1, RgbToColor(255, 0, 254)},
                                            std::pair{128, RgbToColor(127, 0, 127)}}) {
        PrinterTile t(&images, 200, 200);
        t.Paint(clBlack);
        t.canvas->DrawImageQuad(0, kRectangle, 4, opacity, 1, 1);
        EXPECT_EQ(t.Page(50, 40), expected) << opacity;
    }
}

// The cases are opacity 0, an entry that does not decode, an entry of another format, an index
// past either end, an empty stream and no stream at all. None of them may throw, so that one bad
// picture does not stop the rest of a page. Fewer than four corners, or none, also end without
// drawing.
TEST(PrnImageQuad, PicturesThatCannotBeHadDrawNothing)
{
    TMixStream images = Images();
    TMixStream empty;
    struct Case {
        TMixStream* images;
        int index;
        int opacity;
    };
    for (const Case& c : {Case{&images, 0, 0}, Case{&images, 4, 255}, Case{&images, 5, 255}, Case{&images, 6, 255},
                          Case{&images, -1, 255}, Case{&empty, 0, 255}, Case{nullptr, 0, 255}}) {
        PrinterTile t(c.images, 200, 200);
        EXPECT_NO_THROW(t.canvas->DrawImageQuad(c.index, kRectangle, 4, c.opacity, 1, 1));
        EXPECT_EQ(t.Lit(), 0) << c.index << " " << c.opacity;
    }
    PrinterTile t(&images, 200, 200);
    t.canvas->DrawImageQuad(0, kRectangle, 3, 255, 1, 1);
    t.canvas->DrawImageQuad(0, nullptr, 4, 255, 1, 1);
    EXPECT_EQ(t.Lit(), 0);
}

// ---- gradients ----

TEST(PrnGradient, StartsAtTheRightEdgeOrCornerForEveryKind)
{
    // The square 2..12 mm: tile columns 20..119, rows 80..179.
    const auto square = Points({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
    struct Probe {
        int kind;
        QPoint tilePixel;
        std::int64_t step, steps;
    };
    // Straight gradients take one step per row or column, 100 here. In the diagonal ones the step
    // is column distance + row distance + 1, out of 100 + 100 = 200: the starting corner is step 1
    // and the opposite corner 99 + 99 + 1 = 199.
    const Probe probes[] = {
        {1, {50, 80}, 0, 100},   {1, {50, 130}, 50, 100}, {1, {50, 179}, 99, 100},  // from the upper edge
        {2, {20, 100}, 0, 100},  {2, {119, 100}, 99, 100},                         // from the left edge
        {3, {20, 80}, 1, 200},   {3, {119, 179}, 199, 200},                        // from the upper left
        {4, {119, 80}, 1, 200},  {4, {20, 179}, 199, 200},                         // from the upper right
    };
    for (const Probe& p : probes) {
        PrinterTile t(nullptr, 200, 200);
        t.canvas->FillCornersGradient(square.data(), 4, kRed, kBlue, p.kind);
        EXPECT_EQ(t.pixels.Pixel(p.tilePixel.x(), p.tilePixel.y()), GradientStepColor(kRed, kBlue, p.step, p.steps))
            << p.kind << " " << p.tilePixel.x() << "," << p.tilePixel.y();
        // Nothing outside the square.
        EXPECT_EQ(t.pixels.Pixel(120, 100), kWhitePixel);
        EXPECT_EQ(t.pixels.Pixel(50, 180), kWhitePixel);
        EXPECT_EQ(t.pixels.Pixel(19, 100), kWhitePixel);
        EXPECT_EQ(t.pixels.Pixel(50, 79), kWhitePixel);
        // The gradient sets a clip for the outline while it draws. Left on the tile, it would cut
        // off the figures drawn next.
        EXPECT_FALSE(t.pixels.HasClip());
    }
}

TEST(PrnGradient, ClippedToPolygonsAndPathsAsTheirBrushFills)
{
    // With both colours equal a gradient covers exactly what the brush
    // fill of the same outline covers (as the text box needs).
    const auto triangle = Points({{2, 2}, {15, 4}, {5, 17}});
    // A node is written as x, y, kind and close flag. The three nodes of kind 2 make one curve,
    // and the flag on its end node closes the path back to (2, 2).
    const auto path = Nodes({{2, 2, 0, 0}, {16, 2, 1, 0}, {20, 10, 2, 0}, {10, 20, 2, 0}, {4, 14, 2, 1}});
    for (const bool isPath : {false, true}) {
        PrinterTile gradient(nullptr, 200, 200), brush(nullptr, 200, 200);
        if (isPath) {
            gradient.canvas->FillPathGradient(path.data(), int(path.size()), kRed, kRed, 1);
        } else {
            std::vector<XYZ> corners;
            for (const XY& p : triangle)
                corners.push_back(Corner(p.x, p.y));
            gradient.canvas->FillPolygonGradient(corners.data(), 3, kRed, kRed, 1);
        }
        // The brush is set on the comparison canvas alone, as the gradient gets its colours as
        // arguments.
        brush.canvas->SetBrushRGB(kRed);
        brush.canvas->SetBrushStyle(1);
        if (isPath)
            brush.canvas->DrawPathPoints(path.data(), int(path.size()));
        else
            brush.canvas->FillPathPoints(triangle.data(), 3);
        EXPECT_GT(gradient.Lit(), 1000) << isPath;
        EXPECT_EQ(gradient.pixels.Image(), brush.pixels.Image()) << isPath;
    }
}

// The gradient kinds run from 1 to 4, so 0 and 5 draw nothing, and neither do a single point or
// null points. The clip is checked as well, because a call that gives up early must not leave one
// behind. In grey mode the colours passed are greyed, so pure red comes out as 76 in all channels.
TEST(PrnGradient, GreyModeAndDegenerateCalls)
{
    const auto square = Points({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
    PrinterTile grey(nullptr, 200, 200);
    grey.canvas->GreyMode = true;
    grey.canvas->FillCornersGradient(square.data(), 4, kRed, kRed, 1);
    EXPECT_EQ(grey.Page(50, 50), RgbToColor(76, 76, 76));

    PrinterTile t(nullptr, 200, 200);
    t.canvas->FillCornersGradient(square.data(), 4, kRed, kBlue, 0);
    t.canvas->FillCornersGradient(square.data(), 4, kRed, kBlue, 5);
    t.canvas->FillCornersGradient(square.data(), 1, kRed, kBlue, 1);
    t.canvas->FillCornersGradient(nullptr, 4, kRed, kBlue, 1);
    t.canvas->FillPathGradient(nullptr, 4, kRed, kBlue, 1);
    EXPECT_EQ(t.Lit(), 0);
    EXPECT_FALSE(t.pixels.HasClip());
}

// ---- picture and texture fills of polygons ----

TEST(PrnPolygonFill, WithoutPicture)
{
    const auto square = Points({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
    struct Case {
        ColorValue brush, below;
        int opacity;
        std::int64_t expected;
    };
    // The two products are cut down separately before they are added: white below leaves 255 x 156
    // >> 8 = 155 and red adds 255 x 100 >> 8 = 99. The red channel therefore ends at 254 and not
    // 255, while green and blue stay at 155.
    const Case cases[] = {
        {kRed, clWhite, 255, kRed},                         // a brush fill
        {kRed, clWhite, -5, kRed},                          // negative: opaque
        {kRed, clWhite, 100, RgbToColor(254, 155, 155)},  // 255 * 156 >> 8 + 255 * 100 >> 8
        {clWhite, clBlack, 128, RgbToColor(127, 127, 127)},  // white blends too
        {kRed, clWhite, 0, clWhite},                         // nothing
    };
    for (const Case& c : cases) {
        // Both settings of SpeedPriority have to give the same pixels, so a change to one way of
        // filling must be matched in the other.
        for (const bool speed : {true, false}) {
            PrinterTile t(nullptr, 200, 200);
            t.Paint(c.below);
            t.canvas->SpeedPriority = speed;
            t.canvas->SetBrushRGB(c.brush);
            t.canvas->SetBrushStyle(1);
            t.canvas->FillPolygonStyled(square.data(), 4, Fill(-1, 2, 2, 12, 12, 1, 1, c.opacity));
            EXPECT_EQ(t.Page(50, 50), c.expected) << c.opacity;
            EXPECT_EQ(t.Page(150, 50), std::int64_t(c.below)) << c.opacity;
        }
    }
}

TEST(PrnPolygonFill, PictureTiledFromTheFrameCentre)
{
    // The 2 x 2 picture over 2 x 2 mm texture tiles (20 x 20 pixels) in
    // the frame 0..8 mm, whose centre (40, 40) anchors the picture's centre:
    // the texel right of and below it is (1, 1), and so on round.
    TMixStream images = Images();
    const auto triangle = Points({{0, 0}, {8, 0}, {0, 8}});
    const auto square = Points({{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    const ColorValue red = kRed, green = 0x00C000, blue = kBlue, grey = 0x808080;
    struct Probe {
        QPoint page;
        ColorValue texel;
    };
    // A texel covers 10 x 10 page pixels, so probes 5 pixels off the centre (40, 40) hit the
    // middle of the four texels around it. (45, 35) is right of and below the centre, texel (1,
    // 1), grey; (35, 45) is left of and above it, texel (0, 0), red.
    const Probe probes[] = {{{45, 35}, grey}, {{35, 35}, blue}, {{45, 45}, green}, {{35, 45}, red}};
    for (const bool speed : {true, false}) {
        for (const int opacity : {255, 128}) {
            PrinterTile t(&images, 200, 200);
            t.Paint(clBlack);
            t.canvas->SpeedPriority = speed;
            t.canvas->FillPolygonStyled(square.data(), 4, Fill(1, 0, 0, 8, 8, 2, 2, opacity));
            for (const Probe& p : probes) {
                const ColorValue c = p.texel;
                // The ground is black, so nothing is added from below and a translucent texel is
                // just channel x 128 >> 8: the green of 0xC0 = 192 becomes 96.
                const std::int64_t expected =
                    opacity == 255 ? c
                                   : RgbToColor(ColorRed(c) * 128 >> 8, ColorGreen(c) * 128 >> 8, ColorBlue(c) * 128 >> 8);
                EXPECT_EQ(t.Page(p.page.x(), p.page.y()), expected) << speed << " " << opacity << " " << p.page.x();
            }
            EXPECT_EQ(t.Page(85, 40), kBlackPixel);
        }
        // Only inside the polygon.
        PrinterTile t(&images, 200, 200);
        t.canvas->SpeedPriority = speed;
        t.canvas->FillPolygonStyled(triangle.data(), 3, Fill(1, 0, 0, 8, 8, 2, 2));
        // The frame sets where the texture lies and the polygon where it shows. At (35, 35) the
        // coordinates add up to 7 mm, within the triangle's limit of 8; (70, 70) is still in the
        // frame, but 14 is beyond the slanted side.
        EXPECT_EQ(t.Page(35, 35), blue);
        EXPECT_EQ(t.Page(70, 70), kWhitePixel);
        EXPECT_FALSE(t.pixels.HasClip());
    }
}

TEST(PrnPolygonFill, TurnedGreyAndTransparentPictures)
{
    TMixStream images = Images();
    const auto square = Points({{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    // Turned by 90 degrees: the texel at (+5, -5) from the centre is the one
    // that lay at (+5, +5).
    PrinterTile turned(&images, 200, 200);
    TFillAttributes f = Fill(1, 0, 0, 8, 8, 2, 2);
    // Without the turn, (45, 45) is green and grey lies at (45, 35). A quarter turn
    // counter-clockwise on the page, where y points up, carries grey to (45, 45).
    f.TextureAngle = 90;
    turned.canvas->FillPolygonStyled(square.data(), 4, f);
    EXPECT_EQ(turned.Page(45, 45), 0x808080);

    PrinterTile grey(&images, 200, 200);
    grey.canvas->GreyMode = true;
    grey.canvas->FillPolygonStyled(square.data(), 4, Fill(1, 0, 0, 8, 8, 2, 2));
    EXPECT_EQ(grey.Page(35, 45), RgbToColor(76, 76, 76));  // red, greyed

    // Picture 3 has a white texel at (0, 0): left transparent or painted.
    for (const bool clearWhite : {false, true}) {
        for (const bool speed : {true, false}) {
            PrinterTile t(&images, 200, 200);
            // The ground is black because on a white tile a texel left transparent and one painted
            // white would look the same.
            t.Paint(clBlack);
            t.canvas->SpeedPriority = speed;
            TFillAttributes logo = Fill(3, 0, 0, 8, 8, 2, 2);
            logo.WhiteTransparent = clearWhite;
            t.canvas->FillPolygonStyled(square.data(), 4, logo);
            EXPECT_EQ(t.Page(35, 45), clearWhite ? kBlackPixel : kWhitePixel) << speed;
            EXPECT_EQ(t.Page(45, 35), std::int64_t(kBlue)) << speed;
        }
    }
}

TEST(PrnPolygonFill, PicturesThatCannotBeHadDrawNothing)
{
    TMixStream images = Images();
    const auto square = Points({{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    for (const int index : {4, 5, 6}) {
        for (const int opacity : {255, 100}) {
            for (const bool speed : {true, false}) {
                PrinterTile t(&images, 200, 200);
                t.canvas->SpeedPriority = speed;
                EXPECT_NO_THROW(t.canvas->FillPolygonStyled(square.data(), 4, Fill(index, 0, 0, 8, 8, 2, 2, opacity)));
                // The node list is a temporary that lives until the end of the full expression, so
                // the pointer from data() stays valid for the whole call. Kept in a variable for
                // later use, that pointer would dangle.
                EXPECT_NO_THROW(t.canvas->FillPathStyled(Nodes({{0, 0, 0, 0}, {8, 0, 1, 0}, {8, 8, 1, 0}, {0, 8, 1, 1}})
                                                             .data(),
                                                         4, Fill(index, 0, 0, 8, 8, 2, 2, opacity)));
                EXPECT_EQ(t.Lit(), 0) << index;
            }
        }
    }
    // Opacity 0, no points, a texture of no size.
    PrinterTile t(&images, 200, 200);
    t.canvas->FillPolygonStyled(square.data(), 4, Fill(1, 0, 0, 8, 8, 2, 2, 0));
    t.canvas->FillPolygonStyled(square.data(), 1, Fill(1, 0, 0, 8, 8, 2, 2));
    // A texture without width cannot be repeated, so nothing is drawn; the path call below tries
    // the same with no height.
    t.canvas->FillPolygonStyled(square.data(), 4, Fill(1, 0, 0, 8, 8, 0, 2));
    t.canvas->FillPathStyled(Nodes({{0, 0, 0, 0}, {8, 0, 1, 0}, {8, 8, 1, 1}}).data(), 3,
                             Fill(1, 0, 0, 8, 8, 2, 0));
    EXPECT_EQ(t.Lit(), 0);
}

// ---- picture and texture fills of paths ----

TEST(PrnPathFill, PictureFillsTheRegionOfThePath)
{
    // Picture 2 is 20 x 20 pixels over 2 x 2 mm tiles: one picture pixel per
    // page pixel, so the path's banded composition and the polygon's direct
    // one agree pixel for pixel inside the path.
    TMixStream images = Images();
    const auto path = Nodes({{1, 1, 0, 0}, {9, 1, 1, 0}, {12, 6, 2, 0}, {6, 12, 2, 0}, {2, 8, 2, 1}});
    const auto frame = Points({{0, 0}, {13, 0}, {13, 13}, {0, 13}});
    for (const int opacity : {255, 128}) {
        PrinterTile path1(&images, 200, 200), polygon(&images, 200, 200), brush(nullptr, 200, 200);
        path1.Paint(clBlack);
        polygon.Paint(clBlack);
        const TFillAttributes f = Fill(2, 0, 0, 13, 13, 2, 2, opacity);
        path1.canvas->FillPathStyled(path.data(), int(path.size()), f);
        polygon.canvas->FillPolygonStyled(frame.data(), 4, f);
        // This third tile is a mask, black where a brush fill of the path reaches and white
        // elsewhere. Inside it the path fill must equal the polygon fill, which covers a larger
        // square but has the same frame and so the same anchor. Outside it the black ground must
        // be untouched.
        brush.canvas->SetBrushRGB(clBlack);
        brush.canvas->SetBrushStyle(1);
        brush.canvas->DrawPathPoints(path.data(), int(path.size()));
        int inside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                if (brush.pixels.Pixel(x, y) == kBlackPixel) {
                    ++inside;
                    ASSERT_EQ(path1.pixels.Pixel(x, y), polygon.pixels.Pixel(x, y)) << x << "," << y;
                } else {
                    ASSERT_EQ(path1.pixels.Pixel(x, y), kBlackPixel) << x << "," << y;
                }
            }
        // Makes sure that the mask is not blank, in which case the comparison inside the path
        // would never have run.
        EXPECT_GT(inside, 5000);
        EXPECT_FALSE(path1.pixels.HasClip());
    }
}

TEST(PrnPathFill, WithoutPictureAndWithAFrameOffTheTile)
{
    const auto path = Nodes({{1, 1, 0, 0}, {9, 1, 1, 0}, {9, 9, 1, 0}, {1, 9, 1, 1}});
    // Opaque: the brush fill of the path; translucent: blended, white too.
    PrinterTile opaque(nullptr, 200, 200), brush(nullptr, 200, 200);
    for (PrinterTile* t : {&opaque, &brush}) {
        t->canvas->SetBrushRGB(kRed);
        t->canvas->SetBrushStyle(1);
    }
    opaque.canvas->FillPathStyled(path.data(), 4, Fill(-1, 1, 1, 9, 9, 1, 1));
    brush.canvas->DrawPathPoints(path.data(), 4);
    EXPECT_EQ(opaque.pixels.Image(), brush.pixels.Image());

    PrinterTile translucent(nullptr, 200, 200);
    translucent.Paint(clBlack);
    translucent.canvas->SetBrushRGB(clWhite);
    // A texture size of 0 does no harm here, because there is no picture to repeat; with a picture
    // the same size draws nothing. White at opacity 128 over black gives 255 x 128 >> 8 = 127.
    translucent.canvas->FillPathStyled(path.data(), 4, Fill(-1, 1, 1, 9, 9, 0, 0, 128));
    EXPECT_EQ(translucent.Page(50, 50), RgbToColor(127, 127, 127));
    EXPECT_EQ(translucent.Page(95, 50), kBlackPixel);

    // A frame that misses the tile: the tile is composed, anchored on the
    // frame's centre (30 mm, a whole number of texture tiles, away: the same texels).
    TMixStream images = Images();
    PrinterTile off(&images, 200, 200), on(&images, 200, 200);
    // The frame's centre is (35, 5) mm here and (5, 5) in the next call. The 30 mm between them
    // are 15 textures of 2 mm, so the same texels meet the same pixels. The tile ends at 20 mm,
    // hence the frame misses it while the path does not.
    off.canvas->FillPathStyled(path.data(), 4, Fill(2, 31, 1, 39, 9, 2, 2));
    on.canvas->FillPathStyled(path.data(), 4, Fill(2, 1, 1, 9, 9, 2, 2));
    EXPECT_GT(off.Lit(), 5000);
    EXPECT_EQ(off.pixels.Image(), on.pixels.Image());
}

// ---- a page in tiles ----

TEST(PrnTiles, ThePageInTilesIsThePageInOne)
{
    // Figures across the border of two tiles, drawn on a 200 x 200 page at
    // once and on its lower and upper halves: every page pixel comes out the
    // same.
    TMixStream images = Images();
    const auto polygon = Points({{1, 2}, {17, 6}, {12, 17}, {3, 14}});
    const auto path = Nodes({{2, 3, 0, 0}, {18, 8, 1, 0}, {16, 18, 2, 0}, {8, 19, 2, 0}, {3, 12, 2, 1}});
    const XYZ quad[4] = {Corner(4, 16), Corner(15, 15), Corner(14, 4), Corner(2, 6)};
    const std::function<void(TDPrnCanvas2d&)> figures[] = {
        [&](TDPrnCanvas2d& c) { c.FillPolygonStyled(polygon.data(), 4, Fill(0, 1, 2, 17, 17, 3, 2)); },
        [&](TDPrnCanvas2d& c) {
            c.SpeedPriority = false;
            TFillAttributes f = Fill(2, 1, 2, 17, 17, 3, 4, 150);
            // The turn and the fractional offsets keep the texture from lining up with the border
            // between the halves, so an anchor that depended on the tile would be seen.
            f.TextureAngle = 30;
            f.OffsetX = 1.3;
            f.OffsetY = -0.7;
            c.FillPolygonStyled(polygon.data(), 4, f);
        },
        [&](TDPrnCanvas2d& c) {
            TFillAttributes f = Fill(0, 2, 3, 18, 19, 2.5, 1.5);
            f.TextureAngle = -20;
            c.FillPathStyled(path.data(), int(path.size()), f);
        },
        [&](TDPrnCanvas2d& c) { c.FillPathStyled(path.data(), int(path.size()), Fill(2, 2, 3, 18, 19, 2, 2, 90)); },
        [&](TDPrnCanvas2d& c) { c.FillCornersGradient(polygon.data(), 4, kRed, kBlue, 3); },
        [&](TDPrnCanvas2d& c) { c.FillPathGradient(path.data(), int(path.size()), kRed, kBlue, 1); },
        [&](TDPrnCanvas2d& c) { c.DrawImageQuad(0, quad, 4, 200, 1, 1); },
    };
    int n = 0;
    for (const auto& draw : figures) {
        PrinterTile whole(&images, 200, 200);
        PrinterTile lower(&images, 200, 100, 0, 0), upper(&images, 200, 100, 0, 100);
        for (PrinterTile* t : {&whole, &lower, &upper}) {
            // The halves get the area of the whole page too, while their TileRect still tells
            // which part they show. Anything worked out from the tile alone, such as a texture
            // anchor or a gradient step, would jump at the border between the halves.
            t->canvas->AreaRect = QRect(0, 0, 200, 200);
            draw(*t->canvas);
        }
        EXPECT_GT(whole.Lit(), 2000) << n;
        // Y starts at 1 because page pixel Y lands on tile row y0 + h - Y, and Y = 0 would be one
        // row below the tile. For the same reason Y = 100 is the top row of the lower half and Y =
        // 101 the bottom row of the upper one.
        for (int Y = 1; Y <= 200; ++Y)
            for (int X = 0; X < 200; ++X) {
                const PrinterTile& half = Y > 100 ? upper : lower;
                ASSERT_EQ(half.Page(X, Y), whole.Page(X, Y)) << "figure " << n << " at " << X << "," << Y;
            }
        ++n;
    }
}

// The types follow the GDI path codes: 6 starts a figure, 2 is a line and 4 a curve node, with 1
// added where a node closes the figure, so a closing line is 3 and a closing curve end 5. The
// rounding differs from that of DevicePoint: -0.05 x 10 = -0.5 becomes 0 here and not -1.
TEST(PrnPathPoints, NodesBecomeDevicePointsAndPathTypes)
{
    const auto nodes = Nodes({{0.05, -0.05, 0, 0}, {1.04, 2.0, 1, 0}, {3, 3, 2, 0}, {4, 4, 2, 0}, {5, 5, 2, 1},
                              {6, 6, 1, 1}, {7, 7, 0, 1}});
    std::vector<QPoint> points;
    std::vector<std::uint8_t> types;
    ASSERT_EQ(PathNodesToDevice(nodes.data(), int(nodes.size()), 10.0, points, types), 7);
    // Halves round up.
    EXPECT_EQ(points, (std::vector<QPoint>{{1, 0}, {10, 20}, {30, 30}, {40, 40}, {50, 50}, {60, 60}, {70, 70}}));
    EXPECT_EQ(types, (std::vector<std::uint8_t>{6, 2, 4, 4, 5, 3, 7}));
    // Null nodes must also empty the two vectors, which still hold the seven entries of the call
    // before; a caller that looks at them and not at the count would draw the old path again.
    EXPECT_EQ(PathNodesToDevice(nullptr, 3, 10.0, points, types), 0);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(types.empty());
}

// ---- the metafile canvas ----

TEST(MetaPictures, RectanglePictureIsOneMaskedPictureAndOpaque)
{
    TMixStream images = Images();
    for (const int opacity : {255, 128}) {
        MetafilePage m(&images, 200, 200);
        m.canvas->DrawImageQuad(0, kRectangle, 4, opacity, 1, 1);
        // The bilinear mapping covers the corners' box with both edges,
        // 81 x 41 pixels, recorded as one picture; inside, the same pixels
        // as on paper, unblended.
        const auto pictures = m.All(emf::kStretchDIBits);
        ASSERT_EQ(pictures.size(), 1u);
        // The recorded height is negative because the page's y axis points up, so its sign is
        // turned before the sizes are compared.
        EXPECT_EQ(QSize(pictures[0]->picture->cxDest, -pictures[0]->picture->cyDest), QSize(81, 41));
        EXPECT_TRUE(m.All(emf::kSetPixelV).empty());
        const DrawingSurface page = m.Played();
        PrinterTile t(&images, 200, 200);
        t.canvas->DrawImageQuad(0, kRectangle, 4, 255, 1, 1);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // The metafile covers columns 20..100 and rows 140..180, the printer columns
                // 20..99 and rows 140..179. The one extra column and row are left out of the
                // comparison.
                const bool edge = (x == 100 && y >= 140 && y <= 180) || (y == 180 && x >= 20 && x <= 100);
                if (!edge) {
                    ASSERT_EQ(page.Pixel(x, y), t.pixels.Pixel(x, y)) << opacity << " " << x << "," << y;
                }
            }
    }
    for (const auto& [index, opacity] : {std::pair{0, 0}, std::pair{4, 255}, std::pair{5, 255}}) {
        MetafilePage m(&images, 200, 200);
        EXPECT_NO_THROW(m.canvas->DrawImageQuad(index, kRectangle, 4, opacity, 1, 1));
        EXPECT_TRUE(m.All(emf::kStretchDIBits).empty()) << index;
        EXPECT_TRUE(m.All(emf::kSetPixelV).empty()) << index;
    }
}

TEST(MetaPictures, PolygonGradientIsClippedExactlyAsOnPaper)
{
    const auto triangle = Points({{2, 2}, {15, 4}, {5, 17}});
    MetafilePage m(nullptr, 200, 200);
    m.canvas->FillCornersGradient(triangle.data(), 3, kRed, kBlue, 1);
    const auto clips = m.All(emf::kExtSelectClipRgn);
    // One record sets the clip to the outline and the other takes it away again, so that later
    // figures are not cut.
    ASSERT_EQ(clips.size(), 2u);
    QRegion region;
    // The recorded rectangles leave out their right and bottom edges, while a QRect made from two
    // points includes both, hence the - 1. A rectangle from 20 to 120 becomes columns 20..119.
    for (const EmfRectL& e : clips[0]->region->rects)
        region += QRect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1));
    EXPECT_TRUE(clips[1]->region->isDefault);
    PrinterTile t(nullptr, 200, 200);
    std::vector<QPoint> points;
    for (const XY& p : triangle)
        points.push_back(t.canvas->DevicePoint(p.x, p.y));
    EXPECT_EQ(region, t.device.PolygonRegion(points, PolygonFillRule::Alternate));
    // The bands from the upper edge (y = 170) down: 150 steps of one pixel.
    const auto bands = m.All(emf::kRectangle);
    ASSERT_EQ(bands.size(), 150u);
    EXPECT_EQ(bands[0]->box->bottom - 1, 170);
    std::vector<std::uint32_t> brushes;
    // The brushes are listed in the order they were created, so the first belongs to the top band,
    // step 0, and the last to the bottom band, step 149 of 150. The last one therefore stops a
    // step short of full blue.
    for (const EmfRecord* r : m.All(emf::kCreateBrushIndirect))
        brushes.push_back(r->brush->color);
    ASSERT_FALSE(brushes.empty());
    EXPECT_EQ(brushes.front(), kRed);
    EXPECT_EQ(brushes.back(), GradientStepColor(kRed, kBlue, 149, 150));
}

TEST(MetaPictures, DiagonalGradientsAreLinesOfTheirSteps)
{
    const auto square = Points({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
    for (const int kind : {3, 4}) {
        MetafilePage m(nullptr, 200, 200);
        m.canvas->GreyMode = true;
        m.canvas->FillCornersGradient(square.data(), 4, kRed, kBlue, kind);
        // The square has 100 columns and 100 rows, and a diagonal gradient takes one line for each
        // of the 100 + 100 steps.
        EXPECT_EQ(m.All(emf::kLineTo).size(), 200u);
        std::vector<std::uint32_t> pens;
        for (const EmfRecord* r : m.All(emf::kCreatePen)) {
            EXPECT_EQ(r->pen->width, 1);
            pens.push_back(r->pen->color);
        }
        ASSERT_FALSE(pens.empty());
        // Grey mode turns the two end colours grey first and then steps between the greys, so the
        // expected last pen is worked out from the converted colours.
        const ColorValue red = ColorToGrey(kRed), blue = ColorToGrey(kBlue);
        EXPECT_EQ(pens.front(), red);
        EXPECT_EQ(pens.back(), GradientStepColor(red, blue, 199, 200));
    }
}

TEST(MetaPictures, PictureFillsRecordWhatThePrinterDraws)
{
    TMixStream images = Images();
    const auto polygon = Points({{1, 2}, {17, 6}, {12, 17}, {3, 14}});
    const auto path = Nodes({{2, 3, 0, 0}, {18, 8, 1, 0}, {16, 18, 1, 0}, {3, 12, 1, 1}});
    // A figure is called with one canvas and null for the other. Having both pointer types lets
    // the call go through the canvas's own class while the attributes are written once for both.
    const std::function<void(TDPrnCanvas2d*, TDMetaCanvas2d*)> figures[] = {
        [&](TDPrnCanvas2d* p, TDMetaCanvas2d* m) {
            TFillAttributes f = Fill(0, 1, 2, 17, 17, 3, 2);
            f.TextureAngle = 25;
            f.OffsetX = 0.8;
            if (p)
                p->FillPolygonStyled(polygon.data(), 4, f);
            else
                m->FillPolygonStyled(polygon.data(), 4, f);
        },
        [&](TDPrnCanvas2d* p, TDMetaCanvas2d* m) {
            const TFillAttributes f = Fill(1, 1, 2, 17, 17, 2, 2, 100);
            if (p)
                p->FillPolygonStyled(polygon.data(), 4, f);
            else
                m->FillPolygonStyled(polygon.data(), 4, f);
        },
        [&](TDPrnCanvas2d* p, TDMetaCanvas2d* m) {
            TFillAttributes f = Fill(3, 1, 2, 17, 17, 2, 2);
            f.WhiteTransparent = true;
            if (p)
                p->FillPolygonStyled(polygon.data(), 4, f);
            else
                m->FillPolygonStyled(polygon.data(), 4, f);
        },
        [&](TDPrnCanvas2d* p, TDMetaCanvas2d* m) {
            TFillAttributes f = Fill(2, 2, 3, 18, 19, 2, 2);
            f.TextureAngle = -40;
            if (p)
                p->FillPathStyled(path.data(), 4, f);
            else
                m->FillPathStyled(path.data(), 4, f);
        },
        [&](TDPrnCanvas2d* p, TDMetaCanvas2d* m) {
            const TFillAttributes f = Fill(0, 2, 3, 18, 19, 2, 2, 60);
            if (p)
                p->FillPathStyled(path.data(), 4, f);
            else
                m->FillPathStyled(path.data(), 4, f);
        },
    };
    int n = 0;
    for (const auto& draw : figures) {
        PrinterTile t(&images, 200, 200);
        MetafilePage m(&images, 200, 200);
        draw(t.canvas.get(), nullptr);
        draw(nullptr, m.canvas.get());
        EXPECT_GT(t.Lit(), 2000) << n;
        EXPECT_FALSE(m.All(emf::kStretchDIBits).empty()) << n;
        // The whole page is compared, so a translucent fill has to be composed with the page below
        // it before it is recorded. The results can agree because the picture below the metafile
        // and the printer's tile both start out white.
        EXPECT_EQ(m.Played().Image(), t.pixels.Image()) << "figure " << n;
        ++n;
    }
}

TEST(MetaPictures, OpacityZeroAndMissingPicturesRecordNothing)
{
    TMixStream images = Images();
    const auto square = Points({{2, 2}, {12, 2}, {12, 12}, {2, 12}});
    const auto path = Nodes({{2, 2, 0, 0}, {12, 2, 1, 0}, {12, 12, 1, 0}, {2, 12, 1, 1}});
    struct Case {
        int image, opacity;
    };
    for (const Case& c : {Case{1, 0}, Case{-1, 0}, Case{4, 255}, Case{5, 100}}) {
        MetafilePage m(&images, 200, 200);
        // Counted after the page has been set up, so the records of the set-up do not enter the
        // comparison.
        const std::uint32_t before = m.recorder.RecordCount();
        m.canvas->FillPolygonStyled(square.data(), 4, Fill(c.image, 2, 2, 12, 12, 2, 2, c.opacity));
        m.canvas->FillPathStyled(path.data(), 4, Fill(c.image, 2, 2, 12, 12, 2, 2, c.opacity));
        m.canvas->DrawImageQuad(c.image, kRectangle, 4, c.opacity, 1, 1);
        EXPECT_EQ(m.recorder.RecordCount(), before) << c.image << " " << c.opacity;
    }
    // Without a picture: opaque is one polygon of the brush, translucent a
    // composed picture.
    MetafilePage opaque(&images, 200, 200);
    // A square without a picture and without translucency stays a shape in the metafile, which
    // keeps its edges free of any pixel grid. Only the blend further down needs pixels, since its
    // colour depends on the page below.
    opaque.canvas->FillPolygonStyled(square.data(), 4, Fill(-1, 2, 2, 12, 12, 2, 2));
    EXPECT_EQ(opaque.All(emf::kPolyPolygon).size(), 1u);
    EXPECT_TRUE(opaque.All(emf::kStretchDIBits).empty());
    MetafilePage translucent(&images, 200, 200);
    translucent.canvas->SetBrushRGB(kRed);
    translucent.canvas->FillPolygonStyled(square.data(), 4, Fill(-1, 2, 2, 12, 12, 2, 2, 100));
    ASSERT_EQ(translucent.All(emf::kStretchDIBits).size(), 1u);
    // Row 150 is page pixel 200 - 150 = 50, inside the square. The colour is the one the printer
    // gives for red at opacity 100 over white: 155 + 99 = 254 in red and 155 in the other
    // channels.
    EXPECT_EQ(translucent.Played().Pixel(50, 150), RgbToColor(254, 155, 155));
}
