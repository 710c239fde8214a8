/*
 * Draws on an overlay surface through a canvas and checks what is left there: pixels, pen and
 * brush state, and also the canvas's current point and dash pattern phase. The fixture gives the
 * canvas a pointer to a white surface, so calls go in through the canvas in world coordinates
 * while the checks read the surface directly in pixels. Surface state outlives a call, so tests
 * with several cases paint it white again between them. The curve tests hold the overlay against
 * the canvas's own bitmap, and the last test draws everything twice in xor mode over a striped
 * background.
 */
#include "render/canvas2d.h"

#include "platform/surface.h"
#include "tests/common/pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using surface_test::PaintStripes;
using surface_test::SamePixels;

constexpr ColorValue kInk = 0x0000FF;   // overlay pen (red)
constexpr ColorValue kFill = 0x00FF00;  // overlay brush (green)
constexpr double kPi = 3.141592653589793;

// Rows y0..y1 of columns x0..x1: '.' white, '#' pen colour, 'o' brush
// colour, '?' anything else.
std::string Crop(const DrawingSurface& s, int x0, int y0, int x1, int y1)
{
    // Both bounds are inclusive: Crop(s, 7, 7, 13, 13) gives seven rows of seven characters.
    // Coordinates are pixels, so row y0 is the topmost.
    std::string out;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::int64_t p = s.Pixel(x, y);
            // No expected picture contains '?', so a stray colour fails the comparison and shows
            // up in the message at its place.
            out += p == clWhite ? '.' : p == kInk ? '#' : p == kFill ? 'o' : '?';
        }
        out += '\n';
    }
    return out;
}

// Ends every row with a newline, the last one too, because Crop does the same and the two strings
// are compared whole.
std::string Lines(std::initializer_list<const char*> rows)
{
    std::string out;
    for (const char* r : rows)
        out += std::string(r) + '\n';
    return out;
}

// Several tests compare the count of white with kW * kH, 32 * 24 = 768 in the fixture, to show
// that not one pixel was touched.
int CountColor(const DrawingSurface& s, ColorValue c)
{
    return surface_test::CountPixels(s, c);
}

XY Pt(double x, double y)
{
    XY p;
    p.x = x;
    p.y = y;
    return p;
}

// A canvas at 1 pixel per mm: world (x, y) is pixel (x, kH - y). Its overlay
// is a white surface of the same size with a red pen and a green brush.
class OverlayTest : public ::testing::Test {
protected:
    static constexpr int kW = 32;
    static constexpr int kH = 24;

    void SetUp() override
    {
        // Viewport and window have the same size, which makes the scale 1, so sizes in world units
        // can be read as pixels. Tests that call SetWindow again give this up.
        canvas.SetViewport(0, 0, kW, kH);
        canvas.SetWindow(0, 0, kW, kH);
        canvas.OverlayCanvas = &overlay;
        canvas.SetOverlayPenRGB(kInk);
        canvas.SetOverlayBrushRGB(kFill);
    }

    // The world point of pixel (px, py).
    static double WX(int px) { return px; }
    // World y runs up and pixel rows run down: WY(10) is 24 - 10 = 14. The same subtraction turns
    // a world y back into a row.
    static double WY(int py) { return kH - py; }

    TDCanvas2d canvas{kW, kH, nullptr};
    DrawingSurface overlay{kW, kH};
};

// ---- handles and marks ----

TEST_F(OverlayTest, HandleOfSizeFourCoversTwoPixelsEachSideAndLeavesCopyMode)
{
    // Xor mode, a dotted pen and a clear brush are set first so that the picture proves the handle
    // ignores them. Pen and brush style must be put back afterwards, but the raster mode is not:
    // it ends as Copy.
    canvas.SetOverlayPenMode(pmXor);
    overlay.SetPenStyle(PenStyle::Dot);
    overlay.SetBrushStyle(BrushStyle::Clear);
    canvas.DrawHandle(4, WX(10), WY(10));
    EXPECT_EQ(Crop(overlay, 7, 7, 13, 13), Lines({".......",
                                                  ".#####.",
                                                  ".#ooo#.",
                                                  ".#ooo#.",
                                                  ".#ooo#.",
                                                  ".#####.",
                                                  "......."}));
    // Size 4 reaches from 10 - 2 = 8 to 10 + 2 = 12 with both ends drawn, so the handle is 5 x 5 =
    // 25 pixels.
    EXPECT_EQ(CountColor(overlay, clWhite), kW * kH - 25);
    EXPECT_EQ(overlay.GetRasterMode(), RasterMode::Copy);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Dot);
    EXPECT_EQ(overlay.Brush().style, BrushStyle::Clear);
}

TEST_F(OverlayTest, HandleOfOddSizeTakesTheSmallerHalfLeftAndAbove)
{
    // Half of 5 is cut to 2 on the left and above, and the remaining 3 go right and below: pixels
    // 8 to 13, six in each direction.
    canvas.DrawHandle(5, WX(10), WY(10));
    EXPECT_EQ(Crop(overlay, 7, 7, 14, 14), Lines({"........",
                                                  ".######.",
                                                  ".#oooo#.",
                                                  ".#oooo#.",
                                                  ".#oooo#.",
                                                  ".#oooo#.",
                                                  ".######.",
                                                  "........"}));
}

TEST_F(OverlayTest, PointMarkIsADiscInThePenColourAndMovesTheCurrentPoint)
{
    // Starting from a clear brush shows that the mark itself sets a solid one in the pen colour.
    // It is not put back, so a later fill that needs the green brush has to set it again.
    overlay.SetBrushStyle(BrushStyle::Clear);
    canvas.DrawOverlayPointMark(WX(10), WY(10));
    // The ellipse of (8, 8)-(12, 12) lies in the pixels 8..11.
    EXPECT_EQ(Crop(overlay, 7, 7, 12, 12), Lines({"......",
                                                  "..##..",
                                                  ".####.",
                                                  ".####.",
                                                  "..##..",
                                                  "......"}));
    EXPECT_EQ(overlay.Brush().style, BrushStyle::Solid);
    EXPECT_EQ(overlay.Brush().color, kInk);
    EXPECT_EQ(canvas.CurrentPoint.x, WX(10));
    EXPECT_EQ(canvas.CurrentPoint.y, WY(10));
}

TEST_F(OverlayTest, PointMarkBelowATenthOfAPixelPerMmOnlyMovesTheCurrentPoint)
{
    struct Case {
        double height;  // of the window on the 24-pixel view
        bool drawn;
    };
    // The scale is 24 / height pixels per mm: 24 / 241 is just under 0.1 and gives no mark, while
    // 24 / 240 is exactly 0.1 and still gives one. The limit itself is on the drawn side.
    const Case cases[] = {{480, false}, {241, false}, {240, true}, {24, true}};
    for (const Case& c : cases) {
        overlay.FillRect(0, 0, kW, kH, clWhite);
        overlay.SetBrushStyle(BrushStyle::Clear);
        // The width keeps the 32 : 24 shape of the view, for example 320 for a height of 240, so
        // both axes have the same scale. The mark at half the height then falls on pixel (12, 12)
        // in every case.
        canvas.SetWindow(0, 0, c.height * kW / kH, c.height);
        ASSERT_NEAR(canvas.ScaleY, -kH / c.height, 1e-12);
        canvas.DrawOverlayPointMark(c.height / 2, c.height / 2);
        EXPECT_EQ(CountColor(overlay, kInk) > 0, c.drawn) << c.height;
        // A skipped mark must leave the brush alone, so the clear style set above survives exactly
        // where nothing is drawn.
        EXPECT_EQ(overlay.Brush().style, c.drawn ? BrushStyle::Solid : BrushStyle::Clear) << c.height;
        EXPECT_EQ(canvas.CurrentPoint.x, c.height / 2);
        EXPECT_EQ(canvas.CurrentPoint.y, c.height / 2);
    }
}

// The marks were made for 16-bit coordinates: a mark whose pixel sums reach
// 32768 is left out.
TEST(OverlayPointMarkLimits, PixelSumsFrom32768AreNotDrawn)
{
    // Just large enough for the columns and rows under test: 16384 must lie on the surface, and so
    // must row 384, or a missing mark would prove nothing.
    constexpr int kW = 16400, kH = 410;
    TDCanvas2d canvas(kW, kH, nullptr);
    canvas.SetViewport(0, 0, kW, kH);
    canvas.SetWindow(0, 0, kW, kH);
    DrawingSurface overlay(kW, kH);
    canvas.OverlayCanvas = &overlay;
    canvas.SetOverlayPenRGB(kInk);
    struct Case {
        int x, y;
        bool drawn;
    };
    // Left and right lie equally far from the centre, so their sum is twice x, and likewise for y.
    // In the last case neither pair reaches the limit alone (32000 and 768); only the sum of all
    // four does, so both checks are needed.
    const Case cases[] = {
        {16383, 0, true},     // left + right = 32766, top + bottom = 0
        {16384, 0, false},    // left + right = 32768
        {16000, 383, true},   // all four: 32000 + 766
        {16000, 384, false},  // all four: 32000 + 768
    };
    for (const Case& c : cases) {
        overlay.FillRect(0, 0, kW, kH, clWhite);
        canvas.DrawOverlayPointMark(c.x, kH - c.y);
        // Looks only at the centre pixel, which belongs to the disc and stays on the surface even
        // where the mark at row 0 is cut off above.
        EXPECT_EQ(overlay.Pixel(c.x, c.y) == kInk, c.drawn) << c.x << ", " << c.y;
    }
}

TEST_F(OverlayTest, CircleMarkIsTheEllipseOfItsSizePlusOneInPenAndBrush)
{
    struct Case {
        int size;
        int left, top, right, bottom;  // around pixel (10, 10)
    };
    // The half size is rounded down and one is added on the right and below: size 5 gives 10 - 2 =
    // 8 and 10 + 2 + 1 = 13, the same box as size 4. Size 1 leaves a box from 10 to 11.
    const Case cases[] = {{4, 8, 8, 13, 13}, {5, 8, 8, 13, 13}, {8, 6, 6, 15, 15}, {1, 10, 10, 11, 11}};
    for (const Case& c : cases) {
        for (int brush : {0, 1}) {  // solid, clear
            overlay.FillRect(0, 0, kW, kH, clWhite);
            canvas.SetOverlayBrushStyle(brush);
            canvas.DrawOverlayCircleMark(c.size, WX(10), WY(10));
            DrawingSurface expected(kW, kH);
            // The reference takes over the pen and brush the overlay has after the mark, so the
            // comparison tests only the ellipse's box.
            expected.SetPen(overlay.Pen());
            expected.SetBrush(overlay.Brush());
            expected.Ellipse(c.left, c.top, c.right, c.bottom);
            EXPECT_TRUE(SamePixels(overlay, expected)) << c.size << " " << brush;
            // A mark of size 1 has no room for an interior, so no green is expected there even
            // with a solid brush.
            EXPECT_EQ(CountColor(overlay, kFill) > 0, brush == 0 && c.size >= 4) << c.size;
        }
    }
}

// ---- lines ----

TEST_F(OverlayTest, OverlayMoveToSetsCurrentPointAndPenPositionOnly)
{
    // Values away from the target, so that it shows if the overlay move also wrote to the line
    // styler's pen position.
    canvas.StyleLine.PenPos.x = 3;
    canvas.StyleLine.PenPos.y = 4;
    canvas.OverlayMoveTo(WX(7), WY(9));
    EXPECT_EQ(canvas.CurrentPoint.x, WX(7));
    EXPECT_EQ(canvas.CurrentPoint.y, WY(9));
    EXPECT_EQ(overlay.CurrentPosition(), QPoint(7, 9));
    EXPECT_EQ(canvas.StyleLine.PenPos.x, 3);
    EXPECT_EQ(canvas.StyleLine.PenPos.y, 4);
    EXPECT_EQ(CountColor(overlay, clWhite), kW * kH);
}

TEST_F(OverlayTest, PlainStylesDrawOneLineAndStaySet)
{
    struct Case {
        int style;
        PenStyle pen;
    };
    // Numbers outside the known styles, such as 42 and -3, fall back to a solid pen. Style 5 is
    // missing here because it takes another path, tested below.
    const Case cases[] = {{0, PenStyle::Solid}, {1, PenStyle::Dash},        {2, PenStyle::Dot},
                          {3, PenStyle::DashDot}, {4, PenStyle::DashDotDot}, {6, PenStyle::InsideFrame},
                          {42, PenStyle::Solid},  {-3, PenStyle::Solid}};
    for (const Case& c : cases) {
        overlay.FillRect(0, 0, kW, kH, clWhite);
        canvas.DrawOverlayLine(c.style, WX(2), WY(5), WX(20), WY(5));
        EXPECT_EQ(overlay.Pen().style, c.pen) << c.style;
        EXPECT_EQ(overlay.Pixel(2, 5), kInk) << c.style;
        EXPECT_EQ(overlay.Pixel(20, 5), clWhite) << c.style;  // the last pixel is not drawn
        EXPECT_EQ(canvas.CurrentPoint.x, WX(20));
    }
    overlay.FillRect(0, 0, kW, kH, clWhite);
    canvas.DrawOverlayLine(0, WX(2), WY(5), WX(20), WY(5));
    // From 2 to 20 makes 18 pixels, 2 to 19. Leaving out the end pixel lets a following line start
    // there without drawing it twice, which would erase it in xor mode.
    EXPECT_EQ(Crop(overlay, 0, 5, 21, 5), Lines({"..##################.."}));
}

TEST_F(OverlayTest, StyleFiveDrawsTheCurrentLineTypeWithASolidPen)
{
    canvas.SetPenStyle(2);  // short dashes: 2 drawn, 3 skipped at 1 pixel
    canvas.SetPenWidth(1);
    // A dotted pen is set first to show that style 5 replaces it: the gaps come from the canvas's
    // own line pattern, and a dotted pen would break up the dashes again.
    overlay.SetPenStyle(PenStyle::Dot);
    canvas.DrawOverlayLine(5, WX(2), WY(5), WX(14), WY(5));
    EXPECT_EQ(Crop(overlay, 0, 5, 15, 5), Lines({"..##...##...##.."}));
    EXPECT_EQ(overlay.Pen().style, PenStyle::Solid);
    EXPECT_EQ(canvas.StyleLine.Phase, 0.0);
}

TEST_F(OverlayTest, OverlayColoursAreLiteral)
{
    // The override colour must not reach the overlay: all 12 pixels, 2 to 13, keep the overlay
    // pen's colour.
    canvas.OverrideColor = 0x808080;
    canvas.DrawOverlayLine(5, WX(2), WY(5), WX(14), WY(5));
    EXPECT_EQ(CountColor(overlay, kInk), 12);
}

TEST_F(OverlayTest, ALineIntoTheDistanceEndsAtTheWindowEdgeAndMovesTheCurrentPointThere)
{
    canvas.DrawOverlayLine(0, WX(2), WY(5), WX(1000), WY(5));
    EXPECT_EQ(overlay.Pixel(kW - 1, 5), kInk);
    // Pixels 2 to 31 are drawn, 30 in all. The end made by clipping includes the last column,
    // unlike a true end point, while the current point keeps the unclipped 1000.
    EXPECT_EQ(CountColor(overlay, kInk), kW - 2);
    EXPECT_EQ(canvas.CurrentPoint.x, WX(1000));
    EXPECT_EQ(canvas.CurrentPoint.y, WY(5));
}

TEST_F(OverlayTest, ALineOutsideTheWindowDrawsNothingButMovesOnAndRestartsThePattern)
{
    canvas.SetPenStyle(2);
    overlay.SetPenStyle(PenStyle::Dot);
    // A phase other than 0 is needed to see the restart. The line lies left of and below the
    // window, so the pen style is not applied either, but phase and current point are still
    // updated.
    canvas.StyleLine.SetPhase(1.5);
    canvas.DrawOverlayLine(0, -50, -5, -10, -5);
    EXPECT_EQ(CountColor(overlay, clWhite), kW * kH);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Dot);  // nothing of it was drawn
    EXPECT_EQ(canvas.StyleLine.Phase, 0.0);
    EXPECT_EQ(canvas.CurrentPoint.x, -10);
    EXPECT_EQ(canvas.CurrentPoint.y, -5);
}

TEST_F(OverlayTest, LineToRestartsThePatternOutsideACurveAndRunsOnInsideOne)
{
    // The pattern has a period of 5 pixels. The three pixels in the middle of the expected row are
    // the last pixel of the first line (7) and the first dash of the second (8 and 9).
    canvas.SetPenStyle(2);
    canvas.SetPenWidth(1);
    canvas.OverlayMoveTo(WX(2), WY(5));
    canvas.OverlayLineTo(WX(8), WY(5));
    canvas.OverlayLineTo(WX(14), WY(5));
    // Each 6-pixel line starts a new pattern: 2 drawn, 3 skipped, 1 drawn.
    EXPECT_EQ(Crop(overlay, 0, 5, 15, 5), Lines({"..##...###...#.."}));

    overlay.FillRect(0, 0, kW, kH, clWhite);
    // With InCurve set, the second line starts 6 pixels into the pattern, which is 1 into the next
    // period: one more drawn pixel at 8, then the gap. Curves made of many short lines depend on
    // this to show dashes at all.
    canvas.InCurve = true;
    canvas.OverlayMoveTo(WX(2), WY(5));
    canvas.OverlayLineTo(WX(8), WY(5));
    canvas.OverlayLineTo(WX(14), WY(5));
    canvas.InCurve = false;
    // Within a curve the two lines make one pattern of 12 pixels.
    EXPECT_EQ(Crop(overlay, 0, 5, 15, 5), Lines({"..##...##...##.."}));
}

TEST_F(OverlayTest, ArrowLineDrawsAHeadBehindItsTipAndLeavesCopyModeAndSolidTools)
{
    // Unlike the handle, the arrow line leaves its own tools behind: copy mode, a solid brush and
    // the pen of its line style. Callers that draw in xor mode must set it again.
    canvas.SetOverlayPenMode(pmXor);
    overlay.SetBrushStyle(BrushStyle::Clear);
    canvas.DrawOverlayArrowLine(5, WX(2), WY(12), WX(28), WY(12));
    EXPECT_EQ(overlay.GetRasterMode(), RasterMode::Copy);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Solid);
    EXPECT_EQ(overlay.Brush().style, BrushStyle::Solid);
    // Barbs above and below the line, on the start side of the tip only.
    int above = 0, below = 0, beyond = 0;
    // Row 12 is the shaft and counts as neither above nor below, so only the barbs are counted.
    // Their exact shape is left open; more than two pixels on either side is enough.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (overlay.Pixel(x, y) != kInk)
                continue;
            above += y < 12;
            below += y > 12;
            beyond += x > 28;
        }
    EXPECT_GT(above, 2);
    EXPECT_GT(below, 2);
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(overlay.Pixel(20, 12), kInk);
    EXPECT_EQ(canvas.CurrentPoint.x, WX(28));

    canvas.DrawOverlayArrowLine(2, WX(2), WY(12), WX(28), WY(12));
    EXPECT_EQ(overlay.Pen().style, PenStyle::Dot);
    EXPECT_EQ(overlay.GetRasterMode(), RasterMode::Copy);
}

TEST_F(OverlayTest, ArrowLineClippedByTheWindowPutsItsHeadAtTheWindowEdge)
{
    canvas.DrawOverlayArrowLine(0, WX(2), WY(12), WX(500), WY(12));
    bool barbNearEdge = false;
    // The head must sit at the clipped end in column 31, not at x = 500. Columns 20 to 31 are
    // searched three rows above and below the shaft, and one barb pixel is enough.
    for (int x = kW - 12; x < kW; ++x)
        barbNearEdge = barbNearEdge || overlay.Pixel(x, 9) == kInk || overlay.Pixel(x, 15) == kInk;
    EXPECT_TRUE(barbNearEdge);
}

TEST_F(OverlayTest, RotatedBoxHasSidesAlongTheAngleAndAtRightAnglesToIt)
{
    // The angle of this call is in degrees, whereas the arcs and the box frame take radians. The
    // two points are opposite corners, and both end columns and rows are drawn.
    canvas.DrawOverlayRotatedBox(WX(4), WY(4), WX(12), WY(10), 0);
    const std::string box = Crop(overlay, 3, 3, 13, 11);
    EXPECT_EQ(box, Lines({"...........",
                          ".#########.",
                          ".#.......#.",
                          ".#.......#.",
                          ".#.......#.",
                          ".#.......#.",
                          ".#.......#.",
                          ".#########.",
                          "..........."}));
    overlay.FillRect(0, 0, kW, kH, clWhite);
    // At a right angle the sides along and across the angle only change roles, so the same
    // rectangle must come out.
    canvas.DrawOverlayRotatedBox(WX(4), WY(4), WX(12), WY(10), 90);
    EXPECT_EQ(Crop(overlay, 3, 3, 13, 11), box);

    // At 45 degrees the diagonal from world (10, 10) to (20, 12) spans a
    // turned rectangle with the feet (16, 16) and (14, 6) as its other corners.
    overlay.FillRect(0, 0, kW, kH, clWhite);
    // The diagonal is (10, 2). Its part along 45 degrees is (6, 6), which leads to (16, 16), and
    // the rest is (4, -4), which leads to (14, 6).
    canvas.DrawOverlayRotatedBox(10, 10, 20, 12, 45);
    // The same corners as pixels, each row being 24 - y: the foot (16, 16) becomes (16, 8) and
    // (14, 6) becomes (14, 18).
    const QPoint corners[4] = {{10, 14}, {16, 8}, {20, 12}, {14, 18}};
    for (QPoint c : corners)
        EXPECT_EQ(overlay.Pixel(c.x(), c.y()), kInk) << c.x() << ", " << c.y();
    EXPECT_EQ(overlay.Pixel(13, 11), kInk);   // middle of the first side
    EXPECT_EQ(overlay.Pixel(20, 14), clWhite);  // a corner of the axis-parallel box
    EXPECT_EQ(overlay.Pixel(15, 13), clWhite);  // inside
}

// ---- curves ----

// The overlay arc and fills follow the picture's arc and fills pixel for
// pixel, so that a rubber band looks like the figure it becomes.
class OverlayCurveTest : public OverlayTest {
protected:
    // Gives the picture the overlay's colours and a white ground, since the comparisons cover the
    // whole surface, background included. The picture's brush numbers differ from the overlay's:
    // style 1 fills here but means clear for SetOverlayBrushStyle.
    void SetUp() override
    {
        OverlayTest::SetUp();
        canvas.SetPenRGB(kInk);
        canvas.SetBrushRGB(kFill);
        canvas.SetBrushStyle(1);
        canvas.Bitmap->FillRect(0, 0, kW, kH, clWhite);
    }
};

TEST_F(OverlayCurveTest, ArcMatchesThePictureArcSolidAndDashed)
{
    const int types[] = {1, 2, 9};
    for (int t : types) {
        canvas.SetPenStyle(t);
        canvas.SetPenWidth(1);
        overlay.FillRect(0, 0, kW, kH, clWhite);
        canvas.Bitmap->FillRect(0, 0, kW, kH, clWhite);
        // The arguments are centre, radius, axis ratio, start angle, end angle and the turn of the
        // whole ellipse, in radians.
        canvas.DrawOverlayArc(16, 12, 9, 0.7, 0.3, 5.5, 0.2);
        canvas.DrawArc(16, 12, 9, 0.7, 0.3, 5.5, 0.2);
        EXPECT_TRUE(SamePixels(overlay, *canvas.Bitmap)) << t;
        // Two blank surfaces would also be equal, so this makes sure that an arc was drawn at all.
        EXPECT_GT(CountColor(overlay, kInk), 5) << t;
        // The arc runs its segments as one curve and has to clear the flag at the end, or the next
        // separate line would carry on its pattern.
        EXPECT_FALSE(canvas.InCurve);
        EXPECT_EQ(canvas.StyleLine.Phase, 0.0);
    }
}

TEST_F(OverlayCurveTest, ArcFromThreeFiftyToTenDegreesPassesThroughZero)
{
    // An end angle below the start angle gets a full turn added, which gives a 20 degree arc on
    // the right. Taking the two angles in sorted order would draw the other 340 degrees and reach
    // the columns left of 22.
    canvas.DrawOverlayArc(16, 12, 8, 1, 350 * kPi / 180, 10 * kPi / 180, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 22; ++x)
            EXPECT_EQ(overlay.Pixel(x, y), clWhite) << x << ", " << y;
    EXPECT_EQ(overlay.Pixel(24, 12), kInk);
}

TEST_F(OverlayCurveTest, DegenerateArcsDrawNothing)
{
    canvas.DrawOverlayArc(16, 12, 1e-7, 1, 0, 2 * kPi, 0);
    canvas.DrawOverlayArc(16, 12, 0.9, 1, 0, 2 * kPi, 0);  // under a pixel
    // Angles that are not finite must be turned away before any stepping, because a loop bounded
    // by them has no usable end. The single check below covers all four calls.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    canvas.DrawOverlayArc(16, 12, 5, 1, nan, 2, 0);
    canvas.DrawOverlayArc(16, 12, 5, 1, 0, std::numeric_limits<double>::infinity(), 0);
    EXPECT_EQ(CountColor(overlay, clWhite), kW * kH);
    EXPECT_FALSE(canvas.InCurve);
}

TEST_F(OverlayCurveTest, ASweepOfManyTurnsIsOneTurn)
{
    canvas.DrawOverlayArc(16, 12, 8, 1, 0, 2 * kPi, 0);
    // Keeps a copy of the single turn, since the overlay is cleared for the second arc. The sweep
    // of 1e9 radians is over 150 million turns and has to be cut to one.
    DrawingSurface once(kW, kH);
    once.CopyFrom(overlay, 0, 0, kW, kH, 0, 0, kW, kH);
    overlay.FillRect(0, 0, kW, kH, clWhite);
    canvas.DrawOverlayArc(16, 12, 8, 1, 0, 1e9, 0);
    EXPECT_TRUE(SamePixels(overlay, once));
    // Where a step no longer changes the angle the arc still ends.
    canvas.DrawOverlayArc(16, 12, 8, 1, 1e17, 1e17 + 1e9, 0);
    // Near 1e17 neighbouring doubles are 16 apart, so adding a small step gives the same angle
    // again and a loop that waits for the end angle would never finish. Only the return of both
    // calls and the cleared flag are tested, not the picture.
    canvas.FillOverlayArc(16, 12, 8, 1, 1e17, 1e17 + 1e9, 0);
    EXPECT_FALSE(canvas.InCurve);
}

TEST_F(OverlayCurveTest, FilledEllipseMatchesThePictureFillAndClosesOnItsFirstPoint)
{
    canvas.FillOverlayEllipse(16, 12, 9, 0.6, 0.4);
    canvas.FillEllipse(16, 12, 9, 0.6, 0.4);
    EXPECT_TRUE(SamePixels(overlay, *canvas.Bitmap));
    EXPECT_GT(CountColor(overlay, kFill), 50);
    EXPECT_FALSE(canvas.InCurve);
    // The last point is the one at 2 pi: the current point is the first.
    EXPECT_NEAR(canvas.CurrentPoint.x, 16 + 9 * std::cos(0.4), 1e-9);
    // The ellipse is turned by 0.4, so its point at angle 0 lies in that direction at the full
    // radius of 9. The tolerance allows for the rounding of sine and cosine at 2 pi.
    EXPECT_NEAR(canvas.CurrentPoint.y, 12 + 9 * std::sin(0.4), 1e-9);
}

TEST_F(OverlayCurveTest, FilledEllipseUnderAPixelOrWithoutSegmentsDrawsNothing)
{
    canvas.FillOverlayEllipse(16, 12, 0.5, 1, 0);
    // The radius of the next ellipse is large enough to draw, so only the segment count of 0 can
    // be what stops it.
    canvas.SegmentCount = 0;
    canvas.FillOverlayEllipse(16, 12, 8, 1, 0);
    EXPECT_EQ(CountColor(overlay, clWhite), kW * kH);
}

TEST_F(OverlayCurveTest, FilledSectorFromThreeToOneRadianTakesTheWayThroughZero)
{
    // The sweep is 1 - 3 + 2 pi, about 4.28 radians, and leaves out the wedge between 1 and 3.
    canvas.FillOverlayArc(16, 12, 9, 1, 3, 1, 0);
    canvas.FillArc(16, 12, 9, 1, 3, 1, 0);
    EXPECT_TRUE(SamePixels(overlay, *canvas.Bitmap));
    // Angle 0 (right of the centre) is inside, angle 2 (upper left) is not.
    EXPECT_EQ(overlay.Pixel(21, 12), kFill);
    // Five pixels from the centre at angle 2, in the middle of the gap: (16 - 2, 12 - 5) = (14,
    // 7). The sine is subtracted because rows run down.
    EXPECT_EQ(overlay.Pixel(16 + int(std::lround(5 * std::cos(2.0))), 12 - int(std::lround(5 * std::sin(2.0)))),
              clWhite);
}

TEST_F(OverlayCurveTest, FilledSectorOfManyTurnsIsTheWholeEllipse)
{
    canvas.FillOverlayArc(16, 12, 9, 1, 0, 1e6, 0);
    DrawingSurface many(kW, kH);
    many.CopyFrom(overlay, 0, 0, kW, kH, 0, 0, kW, kH);
    overlay.FillRect(0, 0, kW, kH, clWhite);
    canvas.FillOverlayArc(16, 12, 9, 1, 0, 2 * kPi, 0);
    EXPECT_TRUE(SamePixels(overlay, many));
}

// ---- shapes ----

TEST_F(OverlayTest, QuadTakesItsCornersInTheOrderP0P3P1P2)
{
    const XY p0 = Pt(WX(4), WY(4)), p1 = Pt(WX(12), WY(4)), p2 = Pt(WX(12), WY(12)), p3 = Pt(WX(4), WY(12));
    // The outline runs p0, p1, p2, p3 although the arguments do not come in that order. Corners
    // passed in running order would make the sides cross.
    canvas.FillOverlayQuad(p0, p3, p1, p2);
    // A square, not a bow tie: its middle and all its sides are drawn.
    EXPECT_EQ(overlay.Pixel(8, 8), kFill);
    // A crossed outline fills only two opposite triangles, so it would miss either this pixel near
    // the top or the next one near the left side.
    EXPECT_EQ(overlay.Pixel(8, 5), kFill);
    EXPECT_EQ(overlay.Pixel(5, 8), kFill);
    EXPECT_EQ(overlay.Pixel(8, 4), kInk);
    EXPECT_EQ(overlay.Pixel(4, 8), kInk);
    EXPECT_EQ(overlay.Pixel(12, 8), kInk);
    EXPECT_EQ(overlay.Pixel(8, 12), kInk);
}

TEST_F(OverlayTest, FaceFillsThenDrawsEachSideInItsColourAndEndsSolid)
{
    // Four colours that differ from each other and from the fill, so each side can be told apart
    // and a swapped pair is noticed.
    const ColorValue sides[4] = {0x000080, 0x008000, 0x800000, 0x808000};
    // Two side colours come before the corners and two after them, followed by the four styles in
    // side order. The values -1 and 999 do not keep a side from being drawn.
    canvas.DrawOverlayFace(sides[0], sides[1], Pt(WX(4), WY(4)), Pt(WX(14), WY(4)), Pt(WX(14), WY(14)),
                           Pt(WX(4), WY(14)), sides[2], sides[3], 0, -1, 999, 0);
    EXPECT_EQ(overlay.Pixel(9, 9), kFill);
    EXPECT_EQ(overlay.Pixel(9, 4), sides[0]);   // top, left to right
    EXPECT_EQ(overlay.Pixel(14, 9), sides[1]);  // right, drawn though its style is clear
    EXPECT_EQ(overlay.Pixel(9, 14), sides[2]);  // bottom
    EXPECT_EQ(overlay.Pixel(4, 9), sides[3]);   // left
    // The last side's colour stays in the pen, so code that draws on with the overlay pen has to
    // set its colour again.
    EXPECT_EQ(overlay.Pen().color, sides[3]);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Solid);
    EXPECT_EQ(canvas.CurrentPoint.x, WX(4));
    EXPECT_EQ(canvas.CurrentPoint.y, WY(4));
}

TEST_F(OverlayTest, FaceWhoseLastSideLiesOutsideTheWindowStillEndsSolid)
{
    // The last side runs from (-30, -5) back to (-20, -5), wholly below the window.
    // DrawOverlayLine would leave the old pen style in such a case; the face must set colour and
    // style even so.
    canvas.DrawOverlayFace(kInk, kInk, Pt(-20, -5), Pt(10, 10), Pt(20, 10), Pt(-30, -5), kInk, 0x123456, 0, 0,
                           0, 999);
    EXPECT_EQ(overlay.Pen().color, 0x123456u);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Solid);
}

TEST_F(OverlayTest, PolygonNeedsTwoVertices)
{
    const XY triangle[3] = {Pt(WX(4), WY(4)), Pt(WX(20), WY(4)), Pt(WX(4), WY(20))};
    // Too few vertices, a null array and a negative count are all refused before anything is
    // drawn, and one check covers the three.
    canvas.DrawOverlayPolygon(triangle, 1);
    canvas.DrawOverlayPolygon(nullptr, 3);
    canvas.DrawOverlayPolygon(triangle, -2);
    EXPECT_EQ(CountColor(overlay, clWhite), kW * kH);
    canvas.DrawOverlayPolygon(triangle, 3);
    EXPECT_EQ(overlay.Pixel(7, 7), kFill);
    EXPECT_EQ(overlay.Pixel(4, 12), kInk);
    // The slanted side runs where x + y = 24, so (15, 15) lies beyond it and (7, 7) inside.
    EXPECT_EQ(overlay.Pixel(15, 15), clWhite);
}

TEST_F(OverlayTest, BezierTakesOneStartAndThreePointsPerCurve)
{
    const XY points[7] = {Pt(WX(2), WY(20)),  Pt(WX(2), WY(2)),   Pt(WX(14), WY(2)),  Pt(WX(14), WY(20)),
                          Pt(WX(14), WY(2)),  Pt(WX(28), WY(2)),  Pt(WX(28), WY(20))};
    // Valid counts are 1 + 3n with at least one curve, such as 4 and 7. A count of 5 or 6 draws
    // nothing at all rather than the one curve it contains.
    const int refused[] = {0, 1, 2, 3, 5, 6};
    for (int n : refused) {
        canvas.DrawOverlayBezier(points, n);
        EXPECT_EQ(CountColor(overlay, clWhite), kW * kH) << n;
    }
    canvas.DrawOverlayBezier(points, 4);
    const int one = CountColor(overlay, kInk);
    EXPECT_GT(one, 20);
    EXPECT_EQ(overlay.Pixel(2, 20), kInk);
    // This pixel lies in the part of the second curve, which four points must not reach.
    EXPECT_EQ(overlay.Pixel(20, 10), clWhite);
    overlay.FillRect(0, 0, kW, kH, clWhite);
    canvas.DrawOverlayBezier(points, 7);
    EXPECT_GT(CountColor(overlay, kInk), one + 20);
    EXPECT_EQ(overlay.Pixel(28, 19), kInk);
}

TEST_F(OverlayTest, BoxFrameIsPlacedByItsAnchor)
{
    struct Case {
        int anchor;
        double left, bottom;  // of an 8 x 4 box placed at (20, 10)
    };
    // Anchors 1 to 8 go around the box from the middle of its left side, with 8 as the centre:
    // anchor 3 is the middle of the bottom, so left is 20 - 8 / 2 = 16. Any other number means the
    // top left corner, which puts the bottom at 10 - 4 = 6.
    const Case cases[] = {{1, 20, 8},  {2, 20, 10}, {3, 16, 10}, {4, 12, 10}, {5, 12, 8},  {6, 12, 6},
                          {7, 16, 6},  {8, 16, 8},  {0, 20, 6},  {9, 20, 6},  {-1, 20, 6}, {100, 20, 6}};
    for (const Case& c : cases) {
        TAQuad q;
        canvas.StyleLine.SetPhase(2);
        canvas.DrawOverlayBoxFrame(c.anchor, q, 20, 10, 8, 4, 0);
        const double l = c.left, b = c.bottom, r = c.left + 8, t = c.bottom + 4;
        // The corners come back as bottom left, top left, top right, bottom right. Without
        // rotation the values are exact, so no tolerance is needed.
        EXPECT_EQ(std::vector<double>({q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4}),
                  std::vector<double>({l, b, l, t, r, t, r, b}))
            << c.anchor;
        EXPECT_EQ(canvas.StyleLine.Phase, 0.0);
    }
}

TEST_F(OverlayTest, BoxFrameTurnsAboutItsReferencePointAndDrawsItsOutline)
{
    TAQuad q;
    canvas.DrawOverlayBoxFrame(2, q, WX(10), WY(10), 8, 4, kPi / 2);
    // Turned a quarter: the bottom side now runs up from (10, 10).
    EXPECT_NEAR(q.x1, 10, 1e-12);
    // Anchor 2 holds the bottom left corner in place. The top left offset (0, 4) turns into (-4,
    // 0), giving x = 6, and the bottom right offset (8, 0) into (0, 8). The cosine of kPi / 2 is
    // not exactly 0, hence the tolerance.
    EXPECT_NEAR(q.y1, WY(10), 1e-12);
    EXPECT_NEAR(q.x2, 6, 1e-12);
    EXPECT_NEAR(q.y2, WY(10), 1e-12);
    EXPECT_NEAR(q.x3, 6, 1e-12);
    EXPECT_NEAR(q.y3, WY(10) + 8, 1e-12);
    EXPECT_NEAR(q.x4, 10, 1e-12);
    EXPECT_NEAR(q.y4, WY(10) + 8, 1e-12);
    EXPECT_EQ(Crop(overlay, 5, 1, 11, 11), Lines({".......",
                                                  ".#####.",
                                                  ".#...#.",
                                                  ".#...#.",
                                                  ".#...#.",
                                                  ".#...#.",
                                                  ".#...#.",
                                                  ".#...#.",
                                                  ".#...#.",
                                                  ".#####.",
                                                  "......."}));
}

TEST_F(OverlayTest, PathIsStrokedWithTheOverlayPen)
{
    TDPointInfo nodes[4];
    const double xs[4] = {4, 14, 14, 4}, ys[4] = {4, 4, 14, 14};
    for (int i = 0; i < 4; ++i) {
        nodes[i].x = WX(int(xs[i]));
        nodes[i].y = WY(int(ys[i]));
        // Kind 0 starts the figure and kind 1 draws a straight line to its node. The close flag on
        // the last node adds the side back to the start.
        nodes[i].kind = i == 0 ? 0 : 1;
    }
    nodes[3].closeFlag = 1;
    canvas.DrawOverlayPath(nodes, 1);
    EXPECT_EQ(CountColor(overlay, clWhite), kW * kH);
    canvas.DrawOverlayPath(nodes, 4);
    // Four sides of 10 pixels: each leaves out its end pixel, which the next side draws, so the
    // corners count once. No green shows that the path is stroked only.
    EXPECT_EQ(CountColor(overlay, kInk), 40);
    EXPECT_EQ(CountColor(overlay, kFill), 0);
    EXPECT_EQ(overlay.Pixel(4, 9), kInk);  // the closing side
}

TEST_F(OverlayTest, WithoutAnOverlayNothingIsDrawnAndLinesStillMoveOn)
{
    // Every call below has to cope with the null pointer. The surface itself still exists, so the
    // last check also shows that the canvas kept no other way to it.
    canvas.OverlayCanvas = nullptr;
    TAQuad q;
    const XY pts[4] = {Pt(1, 1), Pt(5, 1), Pt(5, 5), Pt(1, 5)};
    TDPointInfo nodes[2];
    nodes[1].kind = 1;
    nodes[1].x = 5;
    canvas.DrawHandle(4, 5, 5);
    canvas.DrawOverlayCircleMark(4, 5, 5);
    canvas.DrawOverlayArc(10, 10, 5, 1, 0, 1, 0);
    canvas.FillOverlayEllipse(10, 10, 5, 1, 0);
    canvas.FillOverlayArc(10, 10, 5, 1, 0, 1, 0);
    canvas.FillOverlayQuad(pts[0], pts[3], pts[1], pts[2]);
    canvas.DrawOverlayFace(1, 2, pts[0], pts[1], pts[2], pts[3], 3, 4, 0, 0, 0, 0);
    canvas.DrawOverlayPolygon(pts, 4);
    canvas.DrawOverlayBezier(pts, 4);
    canvas.DrawOverlayPath(nodes, 2);
    canvas.DrawOverlayRotatedBox(1, 1, 5, 5, 30);
    canvas.DrawOverlayArrowLine(5, 1, 1, 7, 8);
    canvas.DrawOverlayBoxFrame(2, q, 1, 2, 3, 4, 0);
    // The corners are worked out even when nothing can be drawn: the left edge at 1 plus the width
    // of 3 gives 4.
    EXPECT_EQ(q.x3, 4);
    canvas.DrawOverlayPointMark(3, 4);
    EXPECT_EQ(canvas.CurrentPoint.x, 3);
    canvas.DrawOverlayLine(0, 1, 2, 9, 7);
    EXPECT_EQ(canvas.CurrentPoint.x, 9);
    EXPECT_EQ(CountColor(overlay, clWhite), kW * kH);
}

// Rubber bands are drawn in xor mode and drawn again to be taken away.
TEST_F(OverlayTest, XorDrawingTwiceRestoresThePicture)
{
    TDPointInfo path[7];
    const double px[7] = {4, 20, 28, 28, 10, 10, 4}, py[7] = {4, 2, 10, 20, 20, 12, 12};
    // The three nodes of kind 2 belong together as one Bezier curve: two control points and an end
    // point.
    const std::uint8_t kinds[7] = {0, 1, 2, 2, 2, 1, 1};
    for (int i = 0; i < 7; ++i) {
        path[i].x = WX(int(px[i]));
        path[i].y = WY(int(py[i]));
        path[i].kind = kinds[i];
    }
    path[6].closeFlag = 1;
    const XY poly[5] = {Pt(3, 3), Pt(25, 5), Pt(20, 20), Pt(10, 8), Pt(4, 18)};
    // DrawHandle and DrawOverlayArrowLine are not in the list because they switch to copy mode and
    // so cannot be undone by drawing again. The functions hold references to path, poly and the
    // canvas, which must outlive the list.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"point mark", [&] { canvas.DrawOverlayPointMark(9, 9); }},
        {"circle mark", [&] { canvas.DrawOverlayCircleMark(6, 9, 9); }},
        {"solid line", [&] { canvas.DrawOverlayLine(0, 1, 2, 30, 19); }},
        {"dotted line", [&] { canvas.DrawOverlayLine(2, 1, 2, 30, 19); }},
        {"patterned line", [&] { canvas.DrawOverlayLine(5, 1, 2, 30, 19); }},
        {"rotated box", [&] { canvas.DrawOverlayRotatedBox(5, 5, 20, 15, 30); }},
        {"arc", [&] { canvas.DrawOverlayArc(16, 12, 9, 0.5, 1, 6, 0.3); }},
        {"ellipse", [&] { canvas.FillOverlayEllipse(16, 12, 9, 0.5, 0.3); }},
        {"sector", [&] { canvas.FillOverlayArc(16, 12, 9, 0.5, 1, 6, 0.3); }},
        {"quad", [&] { canvas.FillOverlayQuad(poly[0], poly[3], poly[1], poly[2]); }},
        {"face", [&] { canvas.DrawOverlayFace(kInk, kFill, poly[0], poly[1], poly[2], poly[3], 0x123456, 0x654321,
                                               0, 0, 0, 0); }},
        {"polygon", [&] { canvas.DrawOverlayPolygon(poly, 5); }},
        {"bezier", [&] { canvas.DrawOverlayBezier(poly, 4); }},
        {"box frame", [&] { TAQuad q; canvas.DrawOverlayBoxFrame(8, q, 16, 12, 20, 10, 0.5); }},
        {"path", [&] { canvas.DrawOverlayPath(path, 7); }},
    };
    // Gives the pattern-driven operations gaps to get right: the second drawing must start at the
    // same phase as the first, or the dashes would not cancel.
    canvas.SetPenStyle(7);
    for (const auto& [name, draw] : operations) {
        PaintStripes(overlay);
        DrawingSurface before(kW, kH);
        before.CopyFrom(overlay, 0, 0, kW, kH, 0, 0, kW, kH);
        // Mode, pen colour and brush style are set anew for each operation, since earlier ones
        // leave changes behind: the face its last side's colour, the point mark its brush.
        canvas.SetOverlayPenMode(pmXor);
        canvas.SetOverlayPenRGB(kInk);
        canvas.SetOverlayBrushStyle(0);
        draw();
        // Without this an operation that draws nothing would pass as perfectly restored.
        EXPECT_FALSE(SamePixels(overlay, before)) << name;
        // The face ends with another pen colour. The second drawing must begin with the same
        // colour as the first, because xor only cancels equal values.
        canvas.SetOverlayPenRGB(kInk);
        draw();
        EXPECT_TRUE(SamePixels(overlay, before)) << name;
        EXPECT_EQ(overlay.GetRasterMode(), RasterMode::Xor) << name;
    }
}

}  // namespace
