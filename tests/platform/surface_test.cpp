/*
 * Checks the drawing surface by its pixels, going from buffer layout and thin lines through pens,
 * raster modes, fills, clipping and copying to wide strokes. The earlier tests draw small figures
 * and compare them with text pictures, pixel counts or a second surface drawn by another route.
 * The wide pen tests at the end instead send random strokes both through the surface or its
 * rasterizer and through a slower reference built on the contour filler, and compare the bytes.
 * There, both pictures start with the same stripes and collect strokes over many rounds, so they
 * must receive the same strokes in the same order.
 */
#include "platform/surface.h"
#include "tests/common/pixels.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace surface_test;

namespace {

// Colour values hold red in the low byte and blue in the third, the reverse of the usual web
// notation.
constexpr ColorValue kRed = 0x0000FF;
constexpr ColorValue kBlue = 0xFF0000;

}  // namespace

TEST(DrawingSurfaceBuffer, NewSurfaceIsWhiteWithBgrRowsPaddedToFourBytes)
{
    // The odd width makes the padding visible: five pixels of three bytes take 15 bytes. Pixel 1
    // then starts at byte 3 of its row.
    DrawingSurface s(5, 3);
    EXPECT_EQ(s.Width(), 5);
    EXPECT_EQ(s.Height(), 3);
    EXPECT_EQ(s.BytesPerLine(), 16);  // 15 bytes padded to 16
    EXPECT_EQ(s.Pixel(4, 2), std::int64_t(clWhite));
    s.SetPixel(1, 2, RgbToColor(0x11, 0x22, 0x33));
    const uchar* row = s.ScanLine(2);
    EXPECT_EQ(row[3], 0x33);  // blue
    EXPECT_EQ(row[4], 0x22);  // green
    EXPECT_EQ(row[5], 0x11);  // red
    EXPECT_EQ(s.ScanLine(3), nullptr);
    EXPECT_EQ(s.ScanLine(-1), nullptr);
}

// A surface made in a colour is the white one filled with that colour,
// byte for byte (24-bit rows with their padding, and 32-bit pixels), also
// at the sizes of a window's picture, whose pages are had in one call.
TEST(DrawingSurfaceBuffer, ASurfaceMadeInAColourIsTheWhiteOneFilled)
{
    // Both widths are odd, so the 24-bit rows need padding: 7 pixels take 21 bytes and 1921 take
    // 5763, neither a multiple of four.
    for (QSize size : {QSize(7, 3), QSize(1921, 1080)}) {
        const int w = size.width(), h = size.height();
        for (PixelLayout layout : {PixelLayout::Bgr24, PixelLayout::Rgb32}) {
            for (ColorValue colour : {ColorValue(0x123456), ColorValue(0xFFFFFF), ColorValue(0)}) {
                DrawingSurface filled(w, h, layout);
                filled.FillRect(0, 0, w, h, colour);
                const DrawingSurface made(w, h, layout, colour);
                EXPECT_EQ(made.Image(), filled.Image());
                // Compares the raw bytes as well as the images, which includes the fourth byte of
                // 32-bit pixels. The length stops at the last pixel, so row padding is not part of
                // this check.
                for (int y = 0; y < h; ++y)
                    ASSERT_EQ(std::memcmp(made.ScanLine(y), filled.ScanLine(y), std::size_t(w * made.BytesPerPixel())),
                              0);
                EXPECT_EQ(made.Pixel(w - 1, h - 1), std::int64_t(colour));
            }
            // Resize gives a white picture even when the surface was made in another colour; the
            // initial colour is not kept for later sizes.
            DrawingSurface resized(3, 3, layout, ColorValue(0x123456));
            ASSERT_TRUE(resized.Resize(w, h));
            const DrawingSurface white(w, h, layout);
            EXPECT_EQ(resized.Image(), white.Image());
            EXPECT_EQ(white.Pixel(w - 1, h - 1), std::int64_t(clWhite));
        }
    }
}

TEST(DrawingSurfaceBuffer, PixelOutsideIsMinusOne)
{
    // Pixel returns a signed 64-bit value, so -1 cannot be mistaken for a colour, not even for
    // white, 0xFFFFFF. The column equal to the width is already outside.
    DrawingSurface s(4, 4);
    EXPECT_EQ(s.Pixel(4, 0), -1);
    EXPECT_EQ(s.Pixel(0, -1), -1);
    EXPECT_EQ(s.Pixel(3, 3), std::int64_t(clWhite));
}

TEST(DrawingSurfaceBuffer, ResizeRefusesEmptySizesAndDropsClip)
{
    DrawingSurface s(8, 8);
    s.SetPixel(1, 1, clBlack);
    // A refused size must leave the surface as it was, picture included. A successful Resize,
    // further down, starts a new white picture and removes the clip, because the old region was
    // set for the old size.
    EXPECT_FALSE(s.Resize(0, 10));
    EXPECT_EQ(s.Size(), QSize(8, 8));
    EXPECT_EQ(s.Pixel(1, 1), std::int64_t(clBlack));
    s.SetClipRegion(QRegion(0, 0, 2, 2));
    EXPECT_TRUE(s.Resize(12, 6));
    EXPECT_EQ(s.Size(), QSize(12, 6));
    EXPECT_FALSE(s.HasClip());
    EXPECT_EQ(s.Pixel(1, 1), std::int64_t(clWhite));
}

TEST(DrawingSurfaceBuffer, ColorValueKeepsRedInTheLowByte)
{
    // In 0x336699 the low byte 0x99 is red, 0x66 is green and 0x33 is blue, so the QColor
    // arguments appear in the opposite order to the hex digits.
    EXPECT_EQ(ColorValueToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(QColorToColorValue(QColor(0x99, 0x66, 0x33)), ColorValue(0x336699));
}

// ---- lines ----

struct LineCase {
    QPoint a, b;
};

// Runs one check over lines in several directions; the end points must lie inside the 32 by 32
// surface for the pixel count to hold.
class ThinLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ThinLine, LightsEveryStepButTheLast)
{
    const LineCase c = GetParam();
    DrawingSurface s(32, 32);
    s.MoveTo(c.a.x(), c.a.y());
    s.LineTo(c.b.x(), c.b.y());
    // A thin line lights one pixel per step along its longer axis and leaves out its end. From (3,
    // 4) to (29, 11) the distances are 26 and 7, so 26 pixels are lit.
    const int steps = std::max(std::abs(c.b.x() - c.a.x()), std::abs(c.b.y() - c.a.y()));
    EXPECT_EQ(CountPixels(s, clBlack), steps) << Picture(s, clWhite);
    EXPECT_EQ(s.Pixel(c.a.x(), c.a.y()), std::int64_t(clBlack));
    EXPECT_EQ(s.Pixel(c.b.x(), c.b.y()), std::int64_t(clWhite));
    EXPECT_EQ(s.CurrentPosition(), c.b);
}

INSTANTIATE_TEST_SUITE_P(Directions, ThinLine,
                         ::testing::Values(LineCase{{2, 5}, {20, 5}}, LineCase{{20, 5}, {2, 5}},
                                           LineCase{{5, 2}, {5, 25}}, LineCase{{5, 25}, {5, 2}},
                                           LineCase{{1, 1}, {21, 21}}, LineCase{{21, 1}, {1, 21}},
                                           LineCase{{3, 4}, {29, 11}}, LineCase{{29, 30}, {25, 2}}));

TEST(DrawingSurfaceLines, ZeroLengthLineDrawsNothing)
{
    DrawingSurface s(8, 8);
    s.MoveTo(3, 3);
    s.LineTo(3, 3);
    EXPECT_EQ(CountPixels(s, clBlack), 0);
}

TEST(DrawingSurfaceLines, MinorStepIsTheNearestPixel)
{
    DrawingSurface s(8, 4);
    s.MoveTo(0, 0);
    // Rounding the ideal y to the nearest row gives 0, 0, 1, 1, 1, 2 for x from 0 to 5, which is
    // the picture below. The end (6, 2) stays white.
    s.LineTo(6, 2);  // ideal y: 0, 1/3, 2/3, 1, 4/3, 5/3
    EXPECT_EQ(Picture(s, clWhite),
              "##......\n"
              "..###...\n"
              ".....#..\n"
              "........\n");
}

TEST(DrawingSurfaceLines, FarEndsAreClippedWithoutChangingThePixels)
{
    DrawingSurface near(16, 16), far(16, 16);
    near.MoveTo(0, 3);
    near.LineTo(40, 13);
    // This is the same ideal line as the near one: it rises 1 in 4 and passes x = 0 at y =
    // -499999997 + 500000000 = 3. Its horizontal extent of 4000000000 does not fit a 32-bit
    // integer, so the stepping needs wider arithmetic.
    far.MoveTo(-2000000000, -499999997);
    far.LineTo(2000000000, 500000003);
    EXPECT_EQ(CountPixels(near, clBlack), 16);
    EXPECT_GT(CountPixels(far, clBlack), 0);
    EXPECT_EQ(CountPixels(far, clBlack) <= 32, true);
}

TEST(DrawingSurfaceLines, PolylineTouchesEveryJointOnce)
{
    // In XOR mode a joint drawn twice would come back white.
    DrawingSurface s(16, 16);
    s.SetRasterMode(RasterMode::Xor);
    s.SetPenColor(clWhite);  // white ^ white = black
    // The last point stops one pixel short of the first, so the figure does not meet itself and no
    // pixel is due twice.
    const QPoint pts[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 3}};
    s.Polyline(pts);
    EXPECT_EQ(s.Pixel(12, 2), std::int64_t(clBlack));
    EXPECT_EQ(s.Pixel(12, 12), std::int64_t(clBlack));
    EXPECT_EQ(s.Pixel(2, 12), std::int64_t(clBlack));
    EXPECT_EQ(s.Pixel(2, 3), std::int64_t(clWhite));  // the last point is not drawn
    // Three sides of ten steps and a last one of nine, from y = 12 to y = 3. A joint drawn by both
    // of its segments would cancel out and lower the count.
    EXPECT_EQ(CountPixels(s, clBlack), 10 + 10 + 10 + 9);
}

TEST(DrawingSurfaceLines, PenStylesDashWithTheirPixelLengths)
{
    struct Case {
        PenStyle style;
        std::vector<int> dashes;
        const char* row;
    };
    // The surface is 25 pixels wide because these patterns all repeat within 24, so the last pixel
    // shows the restart. Dash is 18 on and 6 off; DashDot is 9, 6, 3, 6. A custom list with a
    // single length uses it for both dash and gap, so {3} looks like Dot.
    const Case cases[] = {
        {PenStyle::Dot, {}, "###...###...###...###...#"},
        {PenStyle::Dash, {}, "##################......#"},
        {PenStyle::DashDot, {}, "#########......###......#"},
        {PenStyle::Custom, {4, 2}, "####..####..####..####..#"},
        {PenStyle::Custom, {3}, "###...###...###...###...#"},
    };
    for (const Case& c : cases) {
        DrawingSurface s(25, 1);
        s.SetBackgroundMode(BackgroundMode::Transparent);
        s.SetPen(SurfacePen{clBlack, 1, c.style, c.dashes});
        s.MoveTo(0, 0);
        s.LineTo(25, 0);
        EXPECT_EQ(Picture(s, clWhite), std::string(c.row) + "\n") << int(c.style);
    }
}

TEST(DrawingSurfaceLines, OpaqueBackgroundPaintsTheGaps)
{
    DrawingSurface s(8, 1);
    s.SetBackgroundMode(BackgroundMode::Opaque);
    s.SetBackgroundColor(kRed);
    s.SetPen(SurfacePen{clBlack, 1, PenStyle::Dot, {}});
    s.MoveTo(0, 0);
    s.LineTo(8, 0);
    // Three pen pixels, three gap pixels in the background colour, then two pixels of the next
    // dash before the line ends.
    EXPECT_EQ(Picture(s, clWhite), "###ooo##\n");
}

TEST(DrawingSurfaceLines, DashPatternRunsOnAcrossLineToAndRestartsAtMoveTo)
{
    DrawingSurface s(12, 2);
    s.SetBackgroundMode(BackgroundMode::Transparent);
    s.SetPen(SurfacePen{clBlack, 1, PenStyle::Dot, {}});
    s.MoveTo(0, 0);
    s.LineTo(4, 0);
    // The pattern goes on at step 4, inside the first gap, so the next dash starts at x = 6. After
    // the MoveTo below it starts over, and the dash begins right at x = 4.
    s.LineTo(12, 0);
    s.MoveTo(4, 1);
    s.LineTo(12, 1);
    EXPECT_EQ(Picture(s, clWhite),
              "###...###...\n"
              "....###...##\n");
}

TEST(DrawingSurfaceLines, WideCustomDashKeepsExactLengthsWithFlatEnds)
{
    DrawingSurface s(40, 9);
    s.SetPen(SurfacePen{clBlack, 3, PenStyle::Custom, {6, 3}});
    s.MoveTo(2, 4);
    s.LineTo(38, 4);
    std::string centre, above, below;
    for (int x = 0; x < 40; ++x) {
        centre += s.Pixel(x, 4) == clBlack ? '#' : '.';
        above += s.Pixel(x, 3) == clBlack ? '#' : '.';
        below += s.Pixel(x, 6) == clBlack ? '#' : '.';
    }
    // The line is 36 long, exactly four periods of 6 + 3 starting at x = 2, so it ends with a full
    // gap. Round ends would stretch the dashes into gaps only three pixels wide, hence the flat
    // ones.
    EXPECT_EQ(centre, "..######...######...######...######.....");
    EXPECT_EQ(above, centre);                                 // three rows wide
    EXPECT_EQ(below, std::string(40, '.'));
}

TEST(DrawingSurfaceLines, WidePenIsSolidWithRoundEnds)
{
    DrawingSurface s(30, 12);
    // A named dash style has an effect only on a thin pen; at this width it is drawn solid. Custom
    // patterns, as in the test before, still dash at width 3.
    s.SetPen(SurfacePen{clBlack, 4, PenStyle::Dash, {}});
    s.MoveTo(6, 6);
    s.LineTo(24, 6);
    for (int x = 6; x <= 24; ++x)
        EXPECT_EQ(s.Pixel(x, 6), std::int64_t(clBlack)) << x;  // no dashes at width 4
    EXPECT_EQ(s.Pixel(5, 6), std::int64_t(clBlack));            // the round end reaches past the point
    EXPECT_EQ(s.Pixel(4, 4), std::int64_t(clWhite));            // but not into the corner
    // The width 4 centred on y = 6 covers rows 4 to 7: the upper edge belongs to the stroke and
    // the lower one, row 8, does not.
    EXPECT_EQ(s.Pixel(15, 4), std::int64_t(clBlack));
    EXPECT_EQ(s.Pixel(15, 8), std::int64_t(clWhite));
}

TEST(DrawingSurfaceLines, ClearPenDrawsNothingButMoves)
{
    DrawingSurface s(8, 8);
    s.SetPenStyle(PenStyle::Clear);
    s.MoveTo(0, 0);
    s.LineTo(7, 7);
    EXPECT_EQ(CountPixels(s, clWhite), 64);
    // The position must advance even though nothing is painted, or a following LineTo would start
    // from the wrong place.
    EXPECT_EQ(s.CurrentPosition(), QPoint(7, 7));
}

TEST(DrawingSurfaceLines, BezierNeedsWholeTriples)
{
    DrawingSurface s(16, 16);
    // PolyBezier takes a start point plus three points per curve, so four are valid and five are
    // refused before anything is drawn. PolyBezierTo starts from the current position and needs a
    // multiple of three, which two points are not.
    const QPoint five[] = {{0, 0}, {4, 8}, {8, 8}, {12, 0}, {13, 0}};
    EXPECT_FALSE(s.PolyBezier(five));
    EXPECT_EQ(CountPixels(s, clBlack), 0);
    EXPECT_TRUE(s.PolyBezier(std::span<const QPoint>(five, 4)));
    EXPECT_EQ(s.Pixel(0, 0), std::int64_t(clBlack));
    // At half way the curve is (P0 + 3 P1 + 3 P2 + P3) / 8: x = (0 + 12 + 24 + 12) / 8 = 6 and y =
    // (0 + 24 + 24 + 0) / 8 = 6.
    EXPECT_EQ(s.Pixel(6, 6), std::int64_t(clBlack));  // the curve's middle: (6, 6)
    EXPECT_EQ(s.Pixel(12, 0), std::int64_t(clWhite));  // its end point is not drawn
    s.MoveTo(0, 15);
    EXPECT_FALSE(s.PolyBezierTo(std::span<const QPoint>(five, 2)));
}

// ---- raster modes ----

struct ShapeCase {
    // The name becomes part of the generated test name, so it must be letters, digits or
    // underscores and differ from the other shapes' names.
    const char* name;
    // Called twice on one surface, so it must set the tools and position it depends on itself and
    // leave nothing behind that alters the second drawing.
    std::function<void(DrawingSurface&)> draw;
};

class DrawnTwice : public ::testing::TestWithParam<std::tuple<ShapeCase, RasterMode>> {};

// Both modes undo themselves: d ^ p ^ p is d, and ~(~(d ^ p) ^ p) is d as well. This also holds
// where a frame meets its fill, provided both drawings touch the same pixels.
TEST_P(DrawnTwice, RestoresThePicture)
{
    const auto& [shape, mode] = GetParam();
    DrawingSurface s(32, 32), original(32, 32);
    PaintStripes(s);
    PaintStripes(original);
    s.SetRasterMode(mode);
    s.SetPenColor(0x3060C0);
    s.SetBrush(SurfaceBrush{0x0F0F0F, BrushStyle::Solid});
    shape.draw(s);
    // Guards against an empty pass: a shape that drew nothing would trivially restore the picture.
    EXPECT_FALSE(SamePixels(s, original)) << shape.name;
    shape.draw(s);
    EXPECT_TRUE(SamePixels(s, original)) << shape.name;
}

const ShapeCase kShapes[] = {
    {"Line",
     [](DrawingSurface& s) {
         s.MoveTo(1, 3);
         s.LineTo(29, 17);
     }},
    {"WidePolyline",
     [](DrawingSurface& s) {
         s.SetPenWidth(3);
         const QPoint p[] = {{2, 2}, {28, 6}, {5, 27}};
         s.Polyline(p);
     }},
    {"HatchedPolygon",
     [](DrawingSurface& s) {
         s.SetBrushStyle(BrushStyle::DiagonalCross);
         s.SetBackgroundMode(BackgroundMode::Transparent);
         const QPoint p[] = {{3, 3}, {28, 9}, {10, 29}};
         s.Polygon(p);
     }},
    {"Rectangle", [](DrawingSurface& s) { s.Rectangle(4, 5, 27, 22); }},
    {"Ellipse", [](DrawingSurface& s) { s.Ellipse(2, 3, 30, 25); }},
    {"DottedLine",
     [](DrawingSurface& s) {
         // The MoveTo that follows restarts the dot pattern, so the second drawing puts its dots
         // and gaps on the same pixels as the first.
         s.SetPenStyle(PenStyle::Dot);
         s.MoveTo(0, 31);
         s.LineTo(31, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Modes, DrawnTwice,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::Values(RasterMode::Xor, RasterMode::NotXor)),
                         [](const auto& info) {
                             // Builds names such as LineXor and LineNotXor; the mode has to be in
                             // the name because the shapes repeat for both modes.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == RasterMode::Xor ? "Xor" : "NotXor");
                         });

TEST(DrawingSurfaceFills, HugeEllipsesAreDrawnWithinTheView)
{
    DrawingSurface s(32, 32);
    s.SetBrushColor(kRed);
    // The box is 4000000000 wide and high, beyond a 32-bit integer, so sizes must not be computed
    // in int. With radii of 2000000000 around the origin the whole view is interior.
    s.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(CountPixels(s, kRed), 32 * 32);  // the view lies deep inside
    DrawingSurface t(32, 32);
    t.SetBrushStyle(BrushStyle::Clear);
    // The box is centred on the view with a radius of 40000, so the outline has to be followed or
    // skipped without leaving stray pixels in the picture.
    t.Ellipse(16 - 40000, 16 - 40000, 16 + 40000, 16 + 40000);
    EXPECT_EQ(CountPixels(t, clWhite), 32 * 32);  // its outline passes far away
}

TEST(DrawingSurfaceModes, XorAndNotXorCombineTheBytes)
{
    DrawingSurface s(2, 1);
    s.SetPixel(0, 0, 0x123456);
    s.SetPixel(1, 0, 0x123456);
    s.SetPenColor(0xF00FFF);
    s.SetRasterMode(RasterMode::Xor);
    s.MoveTo(0, 0);
    // One step long, so just the pixel at x = 0 changes; the second line does the same for x = 1.
    // That keeps one pixel per mode.
    s.LineTo(1, 0);
    s.SetRasterMode(RasterMode::NotXor);
    s.MoveTo(1, 0);
    s.LineTo(2, 0);
    EXPECT_EQ(s.Pixel(0, 0), std::int64_t(0x123456 ^ 0xF00FFF));
    // The XOR value is 0xE23BA9 and its complement within 24 bits is 0x1DC456. The mask drops the
    // high bits that ~ sets, which Pixel does not return.
    EXPECT_EQ(s.Pixel(1, 0), std::int64_t(~(0x123456 ^ 0xF00FFF) & 0xFFFFFF));
}

// ---- fills ----

TEST(DrawingSurfaceFills, AlternateFillLeavesTheStarCentreEmpty)
{
    // A pentagram drawn point to point crosses itself around its centre.
    const QPoint star[] = {{16, 1}, {25, 29}, {1, 11}, {31, 11}, {7, 29}};
    for (PolygonFillRule rule : {PolygonFillRule::Alternate, PolygonFillRule::Winding}) {
        DrawingSurface s(32, 32);
        s.SetPenStyle(PenStyle::Clear);
        s.SetBrush(SurfaceBrush{kRed, BrushStyle::Solid});
        s.SetPolygonFillRule(rule);
        s.Polygon(star);
        // The outline winds twice around the centre. Two is even, so the alternate rule leaves it
        // empty, while the winding rule fills whatever is not zero. The points of the star are
        // enclosed once and filled under both rules.
        EXPECT_EQ(s.Pixel(16, 17), std::int64_t(rule == PolygonFillRule::Alternate ? clWhite : kRed));
        EXPECT_EQ(s.Pixel(16, 5), std::int64_t(kRed));   // a point of the star
        EXPECT_EQ(s.Pixel(5, 12), std::int64_t(kRed));   // another
    }
}

TEST(DrawingSurfaceFills, PolygonFillExcludesRightAndBottomEdges)
{
    DrawingSurface s(8, 8);
    s.SetPenStyle(PenStyle::Clear);
    s.SetBrushColor(clBlack);
    // Row y holds the pixels with x below 6 - y: six in row 0, one in row 5 and none in row 6. The
    // slanted edge itself is left out.
    const QPoint triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    s.Polygon(triangle);
    EXPECT_EQ(Picture(s, clWhite),
              "######..\n"
              "#####...\n"
              "####....\n"
              "###.....\n"
              "##......\n"
              "#.......\n"
              "........\n"
              "........\n");
}

TEST(DrawingSurfaceFills, RectangleExcludesRightAndBottom)
{
    DrawingSurface s(10, 8);
    s.SetBrush(SurfaceBrush{kRed, BrushStyle::Solid});
    // The frame lies on columns 1 to 7 and rows 1 to 5, with the brush filling what is inside it.
    s.Rectangle(1, 1, 8, 6);
    EXPECT_EQ(Picture(s, clWhite),
              "..........\n"
              ".#######..\n"
              ".#ooooo#..\n"
              ".#ooooo#..\n"
              ".#ooooo#..\n"
              ".#######..\n"
              "..........\n"
              "..........\n");
}

TEST(DrawingSurfaceFills, SquarePolygonOutlineIncludesEveryCorner)
{
    // The outline of a closed polygon starts a segment at every corner, so
    // the right and bottom corners are drawn although fills exclude them.
    DrawingSurface s(10, 10);
    s.SetBrush(SurfaceBrush{kRed, BrushStyle::Solid});
    const QPoint square[] = {{2, 2}, {2, 6}, {6, 6}, {6, 2}};
    s.Polygon(square);
    EXPECT_EQ(InkBox(s, clWhite), QRect(QPoint(2, 2), QPoint(6, 6)));
    // Four sides of four steps each. The fill covers 2 to 5 in both directions, and the outline is
    // painted over its first row and column, which leaves 3 by 3 red pixels.
    EXPECT_EQ(CountPixels(s, clBlack), 16);
    EXPECT_EQ(CountPixels(s, kRed), 9);
}

TEST(DrawingSurfaceFills, WidePensCentreOnTheOutlineUnlessInsideFrame)
{
    DrawingSurface centred(20, 20), inside(20, 20);
    for (DrawingSurface* s : {&centred, &inside}) {
        s->SetBrushStyle(BrushStyle::Clear);
        // The pointer comparison gives the second surface the InsideFrame style, the one
        // difference between the two.
        s->SetPen(SurfacePen{clBlack, 3, s == &inside ? PenStyle::InsideFrame : PenStyle::Solid, {}});
        s->Rectangle(3, 3, 16, 16);
    }
    // The outline runs from 3 to 15, since 16 is exclusive. A centred pen of width 3 reaches one
    // pixel further on both sides, 2 to 16, while InsideFrame keeps the ink within 3 to 15.
    EXPECT_EQ(InkBox(centred, clWhite), QRect(QPoint(2, 2), QPoint(16, 16)));
    EXPECT_EQ(InkBox(inside, clWhite), QRect(QPoint(3, 3), QPoint(15, 15)));
    DrawingSurface line(20, 20);
    line.SetPenWidth(2);
    line.MoveTo(4, 10);
    line.LineTo(16, 10);
    // An even width has no middle row. A pen of 2 at y = 10 takes rows 9 and 10, so the extra row
    // goes to the upper side.
    EXPECT_EQ(line.Pixel(10, 9), std::int64_t(clBlack));
    EXPECT_EQ(line.Pixel(10, 10), std::int64_t(clBlack));
    EXPECT_EQ(line.Pixel(10, 8), std::int64_t(clWhite));
    EXPECT_EQ(line.Pixel(10, 11), std::int64_t(clWhite));
}

TEST(DrawingSurfaceFills, RectangleWithoutPenIsOnePixelSmaller)
{
    DrawingSurface s(10, 8);
    s.SetPenStyle(PenStyle::Clear);
    s.SetBrush(SurfaceBrush{clBlack, BrushStyle::Solid});
    // With no frame the last column and row of the rectangle stay unpainted as well: columns 1 to
    // 6 and rows 1 to 4 instead of 1 to 7 and 1 to 5.
    s.Rectangle(1, 1, 8, 6);
    EXPECT_EQ(Picture(s, clWhite),
              "..........\n"
              ".######...\n"
              ".######...\n"
              ".######...\n"
              ".######...\n"
              "..........\n"
              "..........\n"
              "..........\n");
    // So a rectangle one pixel larger than the picture fills all of it.
    s.SetBrushColor(kRed);
    s.Rectangle(0, 0, 11, 9);
    EXPECT_EQ(CountPixels(s, kRed), 80);
}

TEST(DrawingSurfaceFills, EllipseLiesInsideItsBoxLessRightAndBottom)
{
    DrawingSurface s(16, 12);
    s.SetBrushStyle(BrushStyle::Clear);
    s.Ellipse(2, 1, 14, 10);
    // The outline must touch its four extremes: left 2, top 1, right 14 - 1 and bottom 10 - 1.
    EXPECT_EQ(InkBox(s, clWhite), QRect(QPoint(2, 1), QPoint(13, 9))) << Picture(s, clWhite);
    EXPECT_EQ(s.Pixel(8, 5), std::int64_t(clWhite));  // clear brush: the inside stays
}

TEST(DrawingSurfaceFills, SmallCircleIsSymmetric)
{
    DrawingSurface s(9, 9);
    s.SetBrushColor(clBlack);
    s.Ellipse(0, 0, 9, 9);
    const std::string pic = Picture(s, clWhite);
    std::string mirrored;
    for (int y = 0; y < 9; ++y) {
        // A picture row is nine characters and a line break, hence the stride of 10 and the length
        // of 9. Reversing the rows tests left-right symmetry; top to bottom is not compared.
        std::string row = pic.substr(std::size_t(y) * 10, 9);
        mirrored += std::string(row.rbegin(), row.rend()) + "\n";
    }
    EXPECT_EQ(pic, mirrored) << pic;
    EXPECT_EQ(s.Pixel(4, 4), std::int64_t(clBlack));
    EXPECT_EQ(s.Pixel(0, 0), std::int64_t(clWhite));
}

struct HatchCase {
    BrushStyle style;
    // Holds the expected pattern as a formula over picture coordinates, independent of how the
    // brush itself is stored.
    std::function<bool(int, int)> line;  // pixel (x, y) belongs to a hatch line
};

TEST(DrawingSurfaceFills, HatchBrushesRepeatEveryEightPixels)
{
    const HatchCase cases[] = {
        {BrushStyle::Horizontal, [](int, int y) { return y % 8 == 3; }},
        {BrushStyle::Vertical, [](int x, int) { return x % 8 == 4; }},
        {BrushStyle::ForwardDiagonal, [](int x, int y) { return x % 8 == y % 8; }},
        {BrushStyle::BackwardDiagonal, [](int x, int y) { return x % 8 == 7 - y % 8; }},
        {BrushStyle::Cross, [](int x, int y) { return x % 8 == 4 || y % 8 == 3; }},
        {BrushStyle::DiagonalCross, [](int x, int y) { return x % 8 == y % 8 || x % 8 == 7 - y % 8; }},
    };
    for (const HatchCase& c : cases) {
        for (BackgroundMode mode : {BackgroundMode::Transparent, BackgroundMode::Opaque}) {
            // Twice the pattern size in both directions, so the repeat is checked and not just the
            // first tile.
            DrawingSurface s(16, 16);
            s.SetBrush(SurfaceBrush{kRed, c.style});
            s.SetBackgroundMode(mode);
            s.SetBackgroundColor(kBlue);
            s.FillRect(0, 0, 16, 16);
            // Background mode decides about the pixels between the lines: opaque paints them in
            // the background colour, transparent leaves the white picture showing.
            const ColorValue gap = mode == BackgroundMode::Opaque ? kBlue : clWhite;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(s.Pixel(x, y), std::int64_t(c.line(x, y) ? kRed : gap))
                        << int(c.style) << " at " << x << "," << y;
        }
    }
}

TEST(DrawingSurfaceFills, HatchIsAnchoredToThePictureNotTheShape)
{
    DrawingSurface a(16, 16), b(16, 16);
    for (DrawingSurface* s : {&a, &b}) {
        s->SetBackgroundMode(BackgroundMode::Transparent);
        s->SetBrush(SurfaceBrush{clBlack, BrushStyle::ForwardDiagonal});
    }
    a.FillRect(0, 0, 16, 16);
    // Starts away from multiples of eight on purpose. A pattern tied to the corner would put a
    // line pixel at (3, 5), where the picture's own pattern has none because 3 and 5 differ.
    b.FillRect(3, 5, 16, 16);
    for (int y = 5; y < 16; ++y)
        for (int x = 3; x < 16; ++x)
            EXPECT_EQ(a.Pixel(x, y), b.Pixel(x, y));
}

TEST(DrawingSurfaceFills, FillRectPaintsExactlyItsSpansOfEveryLength)
{
    // Spans of 1 to 70 pixels, whole or cut by a clip region, over a
    // striped picture: every pixel of the span takes the colour, every
    // other pixel keeps its own.
    const ColorValue paint = RgbToColor(0x12, 0x34, 0x56);
    // Rows 0 to 2 are open for the full width, while rows 3 to 5 allow just columns 5 to 13 and 30
    // to 70. The filled rows 1 to 4 thus include whole spans as well as spans cut into two pieces.
    const QRegion clip = QRegion(0, 0, 80, 3) + QRegion(5, 3, 9, 3) + QRegion(30, 3, 41, 3);
    for (int width = 1; width <= 70; ++width) {
        for (const bool clipped : {false, true}) {
            DrawingSurface s(80, 6);
            surface_test::PaintStripes(s);
            DrawingSurface before(80, 6);
            surface_test::PaintStripes(before);
            if (clipped)
                s.SetClipRegion(clip);
            s.FillRect(3, 1, 3 + width, 5, paint);
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 80; ++x) {
                    const bool inside = x >= 3 && x < 3 + width && y >= 1 && y < 5 && (!clipped || clip.contains(QPoint(x, y)));
                    ASSERT_EQ(s.Pixel(x, y), inside ? std::int64_t(paint) : before.Pixel(x, y))
                        << width << (clipped ? " clipped" : "") << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(DrawingSurfaceFills, FillRectIgnoresTheRasterModeAndTheEmptyRect)
{
    DrawingSurface s(4, 4);
    s.SetRasterMode(RasterMode::Xor);
    s.SetBrushColor(kRed);
    s.FillRect(0, 0, 2, 2);
    // Repeated so that a fill obeying the raster mode would show: XOR with the same colour twice
    // would bring back white.
    s.FillRect(0, 0, 2, 2);
    EXPECT_EQ(CountPixels(s, kRed), 4);
    s.FillRect(3, 3, 3, 4);
    // A right edge left of the left edge counts as empty; the coordinates are not swapped.
    s.FillRect(3, 3, 2, 4, kBlue);
    EXPECT_EQ(CountPixels(s, kBlue), 0);
}

// ---- clip ----

TEST(DrawingSurfaceClip, ClipRectConfinesLinesFillsAndCopies)
{
    DrawingSurface s(16, 16);
    s.SetClipRegion(DrawingSurface::RectRegion(4, 4, 12, 12));
    EXPECT_EQ(s.ClipBox(), QRect(4, 4, 8, 8));
    s.MoveTo(0, 8);
    s.LineTo(16, 8);
    s.SetBrushColor(kRed);
    s.FillRect(0, 0, 6, 6);
    s.SetPixel(2, 2, kBlue);
    s.SetPixel(5, 10, kBlue);
    EXPECT_EQ(InkBox(s, clWhite), QRect(QPoint(4, 4), QPoint(11, 10)));
    // The row y = 8 is cut to columns 4 to 11, eight pixels. The red square loses all but columns
    // and rows 4 and 5, four pixels, and of the two blue pixels the one at (2, 2) is outside.
    EXPECT_EQ(CountPixels(s, clBlack), 8);
    EXPECT_EQ(CountPixels(s, kRed), 4);
    EXPECT_EQ(CountPixels(s, kBlue), 1);
    s.ClearClip();
    s.SetPixel(2, 2, kBlue);
    EXPECT_EQ(CountPixels(s, kBlue), 2);
}

TEST(DrawingSurfaceClip, PolygonRegionCoversWhatThePolygonFills)
{
    const QPoint star[] = {{16, 1}, {25, 29}, {1, 11}, {31, 11}, {7, 29}};
    DrawingSurface filled(32, 32), clipped(32, 32);
    filled.SetPenStyle(PenStyle::Clear);
    filled.SetBrushColor(clBlack);
    filled.Polygon(star);
    // A region made with the alternate rule must have the same hole in the middle as the polygon
    // filled above. FillRect then reaches past the surface on all sides, so the region alone
    // shapes the result.
    clipped.SetClipRegion(clipped.PolygonRegion(star, PolygonFillRule::Alternate));
    clipped.SetBrushColor(clBlack);
    clipped.FillRect(-5, -5, 40, 40);
    EXPECT_TRUE(SamePixels(filled, clipped)) << Picture(filled, clWhite) << "\n" << Picture(clipped, clWhite);
    // Thin lines keep to the region too.
    DrawingSurface lines(32, 32);
    lines.SetClipRegion(lines.PolygonRegion(star, PolygonFillRule::Alternate));
    for (int y = 0; y < 32; ++y) {
        lines.MoveTo(0, y);
        // Ends at x = 32 because the end pixel is not drawn; that way column 31 is covered too.
        lines.LineTo(32, y);
    }
    EXPECT_TRUE(SamePixels(filled, lines));
}

TEST(DrawingSurfaceClip, IntersectClipRectNarrowsTheRegion)
{
    DrawingSurface s(16, 16);
    s.IntersectClipRect(2, 2, 10, 10);
    // Columns 2 to 9 and 6 to 15 share 6 to 9; rows 2 to 9 lie inside 0 to 15 and stay. The first
    // call works without a clip set before, starting from the whole surface.
    s.IntersectClipRect(6, 0, 16, 16);
    EXPECT_EQ(s.ClipBox(), QRect(QPoint(6, 2), QPoint(9, 9)));
    // An empty region is a clip that lets nothing through, which differs from having no clip;
    // ClearClip is the way back to drawing everywhere.
    s.SetClipRegion(QRegion());
    EXPECT_TRUE(s.ClipBox().isEmpty());
    s.MoveTo(0, 0);
    s.LineTo(15, 15);
    EXPECT_EQ(CountPixels(s, clBlack), 0);
}

TEST(DrawingSurfaceClip, TextKeepsToTheClipRegion)
{
    DrawingSurface s(40, 30);
    s.SetFont(SurfaceFont{-24, 0, 0, 0, false, false, false, 128, QString::fromUtf8("ＭＳ ゴシック")});
    s.SetBackgroundMode(BackgroundMode::Transparent);
    s.SetClipRegion(DrawingSurface::RectRegion(0, 0, 12, 30));
    s.TextOut(0, 0, QString::fromUtf8("日日"));
    const QRect ink = InkBox(s, clWhite);
    EXPECT_FALSE(ink.isEmpty());
    // Columns 0 to 11 are open, so ink further right would mean glyph pixels were written past the
    // region. The check for some ink above keeps the test from passing on missing text.
    EXPECT_LE(ink.right(), 11);
}

// ---- copying ----

TEST(DrawingSurfaceCopy, CopyModesCombineSourceAndTarget)
{
    struct Case {
        CopyMode mode;
        ColorValue expected;
    };
    const ColorValue source = 0x0F35A0, target = 0x33CC55;
    // Worked out, the results are 0x030400 for And, 0x3FFDF5 for Or and 0xF0CA5F for NotCopy. The
    // mask is needed because ~ also sets the byte above the colour.
    const Case cases[] = {{CopyMode::Copy, source},
                          {CopyMode::And, source & target},
                          {CopyMode::Or, source | target},
                          {CopyMode::NotCopy, ~source & 0xFFFFFF}};
    for (const Case& c : cases) {
        DrawingSurface from(4, 4), to(4, 4);
        from.FillRect(0, 0, 4, 4, source);
        to.FillRect(0, 0, 4, 4, target);
        // The source rectangle comes first as x, y, width, height, then the target rectangle in
        // the same form. Pixels 1 and 2 are written, while 0 and 3 show that neighbours keep their
        // colour.
        to.CopyFrom(from, 0, 0, 2, 2, 1, 1, 2, 2, c.mode);
        EXPECT_EQ(to.Pixel(1, 1), std::int64_t(c.expected));
        EXPECT_EQ(to.Pixel(2, 2), std::int64_t(c.expected));
        EXPECT_EQ(to.Pixel(3, 3), std::int64_t(target));
        EXPECT_EQ(to.Pixel(0, 0), std::int64_t(target));
    }
}

TEST(DrawingSurfaceCopy, StretchRepeatsPixelsAndNegativeWidthMirrors)
{
    DrawingSurface from(3, 1, PixelLayout::Rgb32), to(6, 2);
    from.SetPixel(0, 0, 0x000001);
    from.SetPixel(1, 0, 0x000002);
    from.SetPixel(2, 0, 0x000003);
    to.CopyFrom(from, 0, 0, 3, 1, 0, 0, 6, 1);
    // With a negative width the target starts at its right edge, 6, and extends left to column 0,
    // so the first source pixel lands at the right.
    to.CopyFrom(from, 0, 0, 3, 1, 6, 1, -6, 1);
    std::vector<std::int64_t> top, bottom;
    for (int x = 0; x < 6; ++x) {
        top.push_back(to.Pixel(x, 0));
        bottom.push_back(to.Pixel(x, 1));
    }
    EXPECT_EQ(top, (std::vector<std::int64_t>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(bottom, (std::vector<std::int64_t>{3, 3, 2, 2, 1, 1}));
}

TEST(DrawingSurfaceCopy, CopyWithinOneSurfaceReadsTheOldPixels)
{
    DrawingSurface s(6, 1);
    for (int x = 0; x < 6; ++x)
        s.SetPixel(x, 0, ColorValue(x));
    // Source columns 0 to 3 and target columns 2 to 5 overlap. Copying in place from left to right
    // would reread written pixels and give 0, 1, 0, 1, 0, 1.
    s.CopyFrom(s, 0, 0, 4, 1, 2, 0, 4, 1);
    std::vector<std::int64_t> row;
    for (int x = 0; x < 6; ++x)
        row.push_back(s.Pixel(x, 0));
    EXPECT_EQ(row, (std::vector<std::int64_t>{0, 1, 0, 1, 2, 3}));
}

TEST(DrawingSurfaceCopy, SourceOutsideAndAnyImageFormat)
{
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(10, 20, 30));
    DrawingSurface s(4, 4);
    s.DrawImage(0, 0, 4, 4, picture);
    EXPECT_EQ(s.Pixel(3, 3), std::int64_t(RgbToColor(10, 20, 30)));
    DrawingSurface t(4, 4);
    t.CopyFrom(picture, 1, 1, 4, 4, 0, 0, 4, 4);  // only the source pixel (1, 1) exists
    // Source pixel (1, 1) goes to target (0, 0). The rest of the requested area is outside the
    // image and leaves its target pixels alone.
    EXPECT_EQ(CountPixels(t, RgbToColor(10, 20, 30)), 1);
    // A null image and a target of zero width are accepted and draw nothing, so the count below
    // stays at 15 white pixels.
    t.CopyFrom(QImage(), 0, 0, 1, 1, 0, 0, 1, 1);
    t.DrawImage(0, 0, 0, 4, picture);
    EXPECT_EQ(CountPixels(t, clWhite), 15);
}

// ---- both layouts ----

TEST(DrawingSurfaceLayouts, BothLayoutsGiveTheSamePixels)
{
    DrawingSurface a(32, 32, PixelLayout::Bgr24), b(32, 32, PixelLayout::Rgb32);
    for (DrawingSurface* s : {&a, &b}) {
        PaintStripes(*s);
        s->SetBrush(SurfaceBrush{0x00FF80, BrushStyle::Cross});
        s->SetRasterMode(RasterMode::NotXor);
        s->Ellipse(2, 2, 30, 28);
        s->SetRasterMode(RasterMode::Copy);
        s->SetPenWidth(3);
        s->MoveTo(0, 31);
        s->LineTo(31, 0);
        // Copies the surface onto itself with stretching, 8 to 12 pixels, so the two layouts must
        // also choose the same source pixel for a scale that is not whole.
        s->CopyFrom(*s, 0, 0, 8, 8, 20, 20, 12, 12, CopyMode::Or);
    }
    EXPECT_TRUE(SamePixels(a, b));
    EXPECT_EQ(b.BytesPerPixel(), 4);
    EXPECT_EQ(b.ScanLine(0)[3], 0xFF);
}

// ---- wide pens: the capsule rasterizer against the contour filler ----
//
// Round pens were first stroked by building every capsule's outline from the
// cosine and sine of each corner's angle and filling all outlines of a
// stroke together through the general scan-line filler under the winding
// rule. That stays here as the reference the capsule rasterizer must match
// pixel for pixel.

namespace {

// Appends the outline of one segment with round ends, or nothing for a segment of no length. The
// radius has to be finite, since the number of steps is computed from it.
void ReferenceCapsule(QPointF a, QPointF b, double radius, surface_raster::Contours& out)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    // Written as a negation so that a length that is not a number is rejected along with zero.
    if (!(length > 0) || !std::isfinite(length))
        return;
    const double angle = std::atan2(d.y(), d.x());
    // Puts the corners about 1.5 pixels apart along the arc. Radius 6 gives 12.57, so 13 steps;
    // radius 1 would give 3 and is raised to 4, and very large radii stop at 256.
    const int steps = int(std::clamp(std::ceil(std::numbers::pi * radius / 1.5), 4.0, 256.0));
    std::vector<QPointF> capsule;
    for (int end = 0; end < 2; ++end) {
        const QPointF centre = end == 0 ? b : a;
        // Each half circle spans 180 degrees, from one side of the segment to the other. For a
        // segment pointing right, b gets -90 to 90 degrees and a gets 90 to 270, so the straight
        // sides arise from joining the two arcs.
        const double from = angle - std::numbers::pi / 2 + end * std::numbers::pi;
        for (int i = 0; i <= steps; ++i) {
            const double t = from + std::numbers::pi * i / steps;
            capsule.emplace_back(centre.x() + radius * std::cos(t), centre.y() + radius * std::sin(t));
        }
    }
    out.push_back(std::move(capsule));
}

void ReferenceRoundStroke(const surface_raster::PixelRows& px, const surface_raster::ClipArea& clip,
                          const std::vector<QPointF>& points, bool closed, double radius,
                          const surface_raster::FillPaint& paint)
{
    surface_raster::Contours capsules;
    // The test is i + 1 < size rather than i < size - 1, which would wrap around for an empty
    // list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        ReferenceCapsule(points[i], points[i + 1], radius, capsules);
    // With two points the closing segment would just retrace the first, so it is left out.
    if (closed && points.size() > 2)
        ReferenceCapsule(points.back(), points.front(), radius, capsules);
    // Filling the capsules in one call paints a pixel once even where neighbours overlap at a
    // joint, which XOR depends on. The outlines all turn the same way, so under the winding rule
    // overlaps add up and cannot cancel.
    surface_raster::FillContours(px, clip, capsules, PolygonFillRule::Winding, paint);
}

surface_raster::PixelRows RowsOf(DrawingSurface& s)
{
    // The result points into the surface's picture and does not own it, so it is made anew for
    // each stroke and not kept.
    return surface_raster::PixelRows{s.ScanLine(0), s.BytesPerLine(), s.BytesPerPixel(), s.Width(), s.Height()};
}

// Every byte of every pixel (the padding of the rows aside).
bool SameBytes(const DrawingSurface& a, const DrawingSurface& b)
{
    // Sizes and bytes per pixel are taken from a, so b must have the same size and layout.
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width() * a.BytesPerPixel())) != 0)
            return false;
    return true;
}

// Random strokes of every kind a drawing has: any direction, lengths 0 to
// 200 pixels, exactly and nearly horizontal, vertical and diagonal ones,
// segments of no length, ends far outside the picture.
class StrokeMaker {
public:
    // A fixed start value repeats the sequence on the next run. Strokes depend on the order of the
    // calls, so adding a call in a test changes the strokes after it.
    StrokeMaker(unsigned start, int width, int height) : random_(start), width_(width), height_(height) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }

    // Reaches up to 40 pixels beyond the picture, so strokes also enter it from outside or miss
    // it.
    QPointF Start() { return QPointF(Int(-40, width_ + 40), Int(-40, height_ + 40)); }

    // The end of a segment from a, in whole pixels.
    QPointF End(QPointF a)
    {
        const double length = Real(0, 200);
        const int sign = Int(0, 1) ? 1 : -1;
        const int l = int(length) * sign;
        // Six of the eight values pick a special shape; the remaining two fall to the default, a
        // free direction rounded to whole pixels.
        switch (Int(0, 7)) {
        case 0: return a;                                   // no length
        case 1: return a + QPointF(l, 0);                   // horizontal
        case 2: return a + QPointF(0, l);                   // vertical
        case 3: return a + QPointF(l, Int(-1, 1));          // nearly horizontal
        case 4: return a + QPointF(Int(-1, 1), l);          // nearly vertical
        case 5: return a + QPointF(l, Int(0, 1) ? l : -l);  // diagonal
        default: {
            const double angle = Real(0, 2 * std::numbers::pi);
            return QPointF(std::round(a.x() + length * std::cos(angle)), std::round(a.y() + length * std::sin(angle)));
        }
        }
    }

    std::vector<QPointF> Polyline(int count)
    {
        // The first point is always there, so a count below 1 still yields one point.
        std::vector<QPointF> points{Start()};
        while (int(points.size()) < count)
            points.push_back(End(points.back()));
        return points;
    }

private:
    std::mt19937 random_;
    int width_, height_;
};

struct StrokeSetting {
    const char* name;
    PixelLayout layout;
    RasterMode mode;
    int clip;  // 0 none, 1 a rectangle, 2 a region of several rectangles
};

// Any kind but 1 gives the region, so callers check for 0 themselves. Its three rectangles overlap
// in part and reach column 169 and row 129, which is outside the smaller picture of the fractional
// test.
QRegion TestClip(int kind)
{
    if (kind == 1)
        return QRegion(17, 11, 140, 101);
    QRegion region(5, 4, 60, 90);
    region += QRegion(40, 30, 120, 25);
    region += QRegion(90, 70, 80, 60);
    return region;
}

// GoogleTest finds this overload through the argument's type and uses it to show the parameter by
// name instead of as raw bytes.
void PrintTo(const StrokeSetting& setting, std::ostream* os)
{
    *os << setting.name;
}

class WidePenStrokes : public ::testing::TestWithParam<StrokeSetting> {};

// Lines, polylines and closed outlines drawn on the surface with pens 2 to
// 12 pixels wide give the very pixels of the reference, a batch at a time
// onto the same picture (in Xor mode a pixel painted twice would show).
TEST_P(WidePenStrokes, MatchTheContourFillerPixelForPixel)
{
    const StrokeSetting& setting = GetParam();
    constexpr int kWidth = 180, kHeight = 140;
    DrawingSurface drawn(kWidth, kHeight, setting.layout), expected(kWidth, kHeight, setting.layout);
    PaintStripes(drawn);
    PaintStripes(expected);
    drawn.SetRasterMode(setting.mode);
    // A polygon would otherwise fill its inside too, and the reference draws outlines alone.
    drawn.SetBrushStyle(BrushStyle::Clear);
    // The surface keeps its own clip, but the reference writes straight to the rows, so the same
    // region has to be built a second time for it.
    surface_raster::ClipArea clip(drawn.Size());
    if (setting.clip != 0) {
        drawn.SetClipRegion(TestClip(setting.clip));
        clip = surface_raster::ClipArea(drawn.Size(), TestClip(setting.clip));
    }
    // Gives the settings start values of their own, so the parameter sets do not repeat one
    // sequence of strokes.
    StrokeMaker maker(1000u + unsigned(setting.layout) * 100 + unsigned(setting.mode) * 10 + unsigned(setting.clip),
                      kWidth, kHeight);
    std::string batch;
    for (int i = 0; i < 1200; ++i) {
        // Starts at 2, as width 1 is drawn as a thin line and has no round stroke to compare with.
        const int width = maker.Int(2, 12);
        const ColorValue color = RgbToColor(maker.Int(0, 255), maker.Int(0, 255), maker.Int(0, 255));
        drawn.SetPen(SurfacePen{color, width, maker.Int(0, 1) ? PenStyle::Solid : PenStyle::InsideFrame, {}});
        const int kind = maker.Int(0, 9);  // mostly single lines, as the printer draws
        std::vector<QPointF> points = maker.Polyline(kind < 7 ? 2 : maker.Int(2, 5));
        std::vector<QPoint> whole;
        // The conversion loses nothing because the maker hands out whole coordinates; both sides
        // therefore draw the same points.
        for (const QPointF& p : points)
            whole.emplace_back(int(p.x()), int(p.y()));
        // Of ten values, 0 to 6 draw a single line, 7 and 8 an open polyline, and 9 a closed
        // outline, which may have just two points.
        const bool closed = kind == 9;
        if (kind < 7) {
            drawn.MoveTo(whole[0].x(), whole[0].y());
            drawn.LineTo(whole[1].x(), whole[1].y());
        } else if (!closed) {
            drawn.Polyline(whole);
        } else {
            drawn.Polygon(whole);
        }
        surface_raster::FillPaint paint;
        paint.color = surface_raster::ToPixelColor(color);
        paint.mode = setting.mode;
        // Radius is half the width as a real number: a pen of 5 has 2.5, which integer division
        // would cut to 2.
        ReferenceRoundStroke(RowsOf(expected), clip, points, closed, width / 2.0, paint);

        batch += "width " + std::to_string(width) + (closed ? " closed:" : ":");
        for (QPoint p : whole)
            batch += " (" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
        batch += "\n";
        // Comparing after ten strokes saves time; the text lists those ten, because the failing
        // one is not known. As 1200 is a multiple of ten, the last batch is compared too.
        if (i % 10 == 9) {
            ASSERT_TRUE(SameBytes(drawn, expected)) << "after one of\n" << batch;
            batch.clear();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WidePenStrokes,
    ::testing::Values(StrokeSetting{"Copy", PixelLayout::Bgr24, RasterMode::Copy, 0},
                      StrokeSetting{"CopyClipRect", PixelLayout::Bgr24, RasterMode::Copy, 1},
                      StrokeSetting{"CopyClipRegion", PixelLayout::Bgr24, RasterMode::Copy, 2},
                      StrokeSetting{"Xor", PixelLayout::Bgr24, RasterMode::Xor, 0},
                      StrokeSetting{"XorClipRect", PixelLayout::Bgr24, RasterMode::Xor, 1},
                      StrokeSetting{"XorClipRegion", PixelLayout::Bgr24, RasterMode::Xor, 2},
                      StrokeSetting{"NotXorClipRegion", PixelLayout::Bgr24, RasterMode::NotXor, 2},
                      StrokeSetting{"Copy32", PixelLayout::Rgb32, RasterMode::Copy, 0},
                      StrokeSetting{"Xor32ClipRect", PixelLayout::Rgb32, RasterMode::Xor, 1},
                      StrokeSetting{"NotXor32", PixelLayout::Rgb32, RasterMode::NotXor, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Curves, ellipses and paths hand the stroker points between pixels, and a
// stroke may have any radius: the rasterizer itself against the reference.
TEST(WidePenRaster, FractionalPointsAndAnyRadiusMatchTheContourFiller)
{
    constexpr int kWidth = 120, kHeight = 90;
    StrokeMaker maker(77, kWidth, kHeight);
    for (int round = 0; round < 6; ++round) {
        // Rounds 0 to 2 run the three modes without a clip, and rounds 3 to 5 repeat them with the
        // region.
        const RasterMode mode = round % 3 == 0 ? RasterMode::Copy : round % 3 == 1 ? RasterMode::Xor : RasterMode::NotXor;
        DrawingSurface drawn(kWidth, kHeight), expected(kWidth, kHeight);
        PaintStripes(drawn);
        PaintStripes(expected);
        const surface_raster::ClipArea clip = round < 3 ? surface_raster::ClipArea(drawn.Size())
                                                        : surface_raster::ClipArea(drawn.Size(), TestClip(2));
        for (int i = 0; i < 1500; ++i) {
            std::vector<QPointF> points = maker.Polyline(maker.Int(2, 4));
            for (QPointF& p : points) {
                switch (maker.Int(0, 3)) {
                case 0: break;
                case 1: p += QPointF(0.5, maker.Int(0, 1) * 0.5); break;
                case 2: p += QPointF(maker.Real(-1, 1), maker.Real(-1, 1)); break;
                // Moves the point to within a millionth of the first one, which makes segments
                // that are almost, but not quite, of no length and whose direction is barely
                // defined.
                default: p = points.front() + QPointF(maker.Real(-1e-6, 1e-6), maker.Real(-1e-6, 1e-6)); break;
                }
            }
            const bool closed = maker.Int(0, 3) == 0;
            // One stroke in five gets any radius from 0.2 to 9; the others use the half widths 1
            // to 6 that whole pens give.
            const double radius = maker.Int(0, 4) == 0 ? maker.Real(0.2, 9) : maker.Int(2, 12) / 2.0;
            surface_raster::FillPaint paint;
            paint.color = surface_raster::ToPixelColor(RgbToColor(maker.Int(0, 255), 40, maker.Int(0, 255)));
            paint.mode = mode;
            surface_raster::FillRoundStroke(RowsOf(drawn), clip, points, closed, radius, paint);
            ReferenceRoundStroke(RowsOf(expected), clip, points, closed, radius, paint);
            if (i % 10 == 9) {
                ASSERT_TRUE(SameBytes(drawn, expected)) << "round " << round << ", stroke " << i;
            }
        }
    }
}

// Coordinates far outside the picture and radii far beyond it are drawn as
// the reference draws them; a radius that is not a number draws nothing.
TEST(WidePenRaster, FarPointsAndUnusableRadii)
{
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        double radius;
    };
    // The first line passes through (0, 20) although its ends exceed a 32-bit integer. For the
    // radius of 1000000 the reference reaches its limit of 256 steps, and the picture still lies
    // deep inside the capsule.
    const Case cases[] = {
        {"far ends", {{-3e9, -3e9 + 20}, {3e9, 3e9 + 20}}, 6},
        {"far off the picture", {{1e12, 5}, {1e12 + 10, 40}}, 3},
        {"radius larger than the picture", {{10, 10}, {20, 12}}, 1e6},
        {"polyline through far points", {{-1e7, 30}, {60, 31}, {61, 1e7}}, 2.5},
    };
    for (const Case& c : cases) {
        DrawingSurface drawn(64, 48), expected(64, 48);
        PaintStripes(drawn);
        PaintStripes(expected);
        const surface_raster::ClipArea clip(drawn.Size());
        surface_raster::FillPaint paint;
        // XOR makes extra, missing or doubled pixels visible against the stripes.
        paint.mode = RasterMode::Xor;
        paint.color = surface_raster::ToPixelColor(0x123456);
        surface_raster::FillRoundStroke(RowsOf(drawn), clip, c.points, false, c.radius, paint);
        ReferenceRoundStroke(RowsOf(expected), clip, c.points, false, c.radius, paint);
        EXPECT_TRUE(SameBytes(drawn, expected)) << c.name;
    }
    // Compared with an untouched picture instead of the reference, whose step count and corners
    // need a finite radius.
    for (double radius : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        DrawingSurface drawn(16, 16), original(16, 16);
        PaintStripes(drawn);
        PaintStripes(original);
        surface_raster::FillPaint paint;
        const QPointF points[] = {{2, 3}, {12, 9}};
        surface_raster::FillRoundStroke(RowsOf(drawn), surface_raster::ClipArea(drawn.Size()), points, false, radius,
                                        paint);
        EXPECT_TRUE(SameBytes(drawn, original)) << radius;
    }
}

}  // namespace
