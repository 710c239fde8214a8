/*
 * Checks line-end marks at two levels: first the points MakeLineEndShape computes, then the pixels
 * the canvas paints for the same kinds. MarkCanvas fixes a scale of 10 pixels per mm with y
 * pointing up, so a computed point can be turned into a pixel by hand and looked up. Red then
 * means pen, blue means brush and white means nothing drawn. Some tests first set a different mode
 * or pen style, to show that the mark chooses its own. The last ones cover the overlay and numbers
 * that no pixel can represent.
 */
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/lineendglyphs.h"
#include "render/palette.h"

#include "tests/common/pixels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kCos30 = 0.8660254037844387;

LineEndStyle End(double x, double y, double angle, double size)
{
    return LineEndStyle{.X = x, .Y = y, .Angle = angle, .Size = size};
}

// A white 200 x 100 canvas at 10 px per mm with the world origin in the
// middle: world (x, y) is pixel (10 x + 100, 50 - 10 y). Red pen, blue
// brush.
struct MarkCanvas {
    // Declared before the canvas because members are constructed in this order and the canvas
    // takes the palette's address; it is also destroyed after the canvas.
    TDPalette palette;
    TDCanvas2d canvas;

    MarkCanvas() : canvas(200, 100, &palette)
    {
        canvas.SetWindow(-10, -5, 10, 5);
        canvas.Clear();
        canvas.SetPenStyle(1);
        canvas.SetPenColor(999, clRed);
        canvas.SetBrushColor(999, clBlue);
    }
    const DrawingSurface& bitmap() const { return *canvas.Bitmap; }
    std::int64_t at(int x, int y) const { return canvas.Bitmap->Pixel(x, y); }
};

using surface_test::InkBox;

}  // namespace

TEST(LineEndShape, ArrowheadPointsOpenTowardTheDirection)
{
    struct Case {
        int kind;
        double direction;
        LineEndPoint barb1, barb2, shaft;
    };
    const Case cases[] = {
        {1, 0, {3 * kCos30, 1.5}, {3 * kCos30, -1.5}, {6, 0}},
        {3, 0, {3 * kCos30, 1.5}, {3 * kCos30, -1.5}, {6, 0}},
        {2, 0, {-3 * kCos30, -1.5}, {-3 * kCos30, 1.5}, {-6, 0}},  // turned by 180 degrees
        {4, 0, {-3 * kCos30, -1.5}, {-3 * kCos30, 1.5}, {-6, 0}},
        {1, 90, {-1.5, 3 * kCos30}, {1.5, 3 * kCos30}, {0, 6}},
    };
    for (const Case& k : cases) {
        // The barbs lie one size from the tip at the direction plus and minus Angle, the shaft end
        // two sizes away. For direction 90 the first barb is at 120 degrees: 3 * cos 120 = -1.5
        // and 3 * sin 120 = 2.598.
        const LineEndShape s = MakeLineEndShape(k.kind, End(0, 0, 30, 3), k.direction, false);
        ASSERT_EQ(s.kind, k.kind);
        ASSERT_EQ(s.count, 3);
        EXPECT_NEAR(s.points[0].x, k.barb1.x, 1e-12) << k.kind << " " << k.direction;
        EXPECT_NEAR(s.points[0].y, k.barb1.y, 1e-12) << k.kind << " " << k.direction;
        EXPECT_NEAR(s.points[1].x, k.barb2.x, 1e-12) << k.kind << " " << k.direction;
        EXPECT_NEAR(s.points[1].y, k.barb2.y, 1e-12) << k.kind << " " << k.direction;
        EXPECT_NEAR(s.points[2].x, k.shaft.x, 1e-12) << k.kind << " " << k.direction;
        EXPECT_NEAR(s.points[2].y, k.shaft.y, 1e-12) << k.kind << " " << k.direction;
        EXPECT_EQ(s.tip.x, 0.0);
        EXPECT_EQ(s.tip.y, 0.0);
    }
    // The barbs of the worked example, rounded.
    const LineEndShape s = MakeLineEndShape(1, End(0, 0, 30, 3), 0, false);
    EXPECT_NEAR(s.points[0].x, 2.598, 5e-4);
    EXPECT_NEAR(s.points[1].y, -1.5, 1e-12);
}

TEST(LineEndShape, OtherShapesFollowAngleSizeAndDirection)
{
    const double r2 = std::sqrt(2.0);
    // Circles: box corners at angle + 45 and + 225 degrees, size / 2 away;
    // the direction does not turn them.
    LineEndShape s = MakeLineEndShape(6, End(1, 2, 0, 4), 33, false);
    ASSERT_EQ(s.count, 2);
    // Half of size 4 is 2, and 2 * cos 45 = 1.414 is added to the centre (1, 2) on both axes.
    EXPECT_NEAR(s.points[0].x, 1 + r2, 1e-12);
    EXPECT_NEAR(s.points[0].y, 2 + r2, 1e-12);
    EXPECT_NEAR(s.points[1].x, 1 - r2, 1e-12);
    EXPECT_NEAR(s.points[1].y, 2 - r2, 1e-12);
    s = MakeLineEndShape(7, End(0, 0, 0, 4), 0, false);
    ASSERT_EQ(s.count, 4);
    // Points 2 and 3 are the box of the inner ring, at half the distance: 1 * cos 45 = 0.707.
    EXPECT_NEAR(s.points[2].x, r2 / 2, 1e-12);
    EXPECT_NEAR(s.points[3].y, -r2 / 2, 1e-12);

    // Squares: 0.71 * size / 2 from the point, turned by angle + direction.
    s = MakeLineEndShape(9, End(0, 0, 0, 4), 0, false);
    ASSERT_EQ(s.count, 4);
    // A corner is 0.71 * 4 / 2 = 1.42 from the centre; dividing by the root of 2 gives its x and
    // y, about 1.004.
    const double c = 1.42 / r2;
    const LineEndPoint square[4] = {{c, c}, {-c, c}, {-c, -c}, {c, -c}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(s.points[k].x, square[k].x, 1e-12) << k;
        EXPECT_NEAR(s.points[k].y, square[k].y, 1e-12) << k;
    }
    // Direction 45 moves the first corner from 45 to 90 degrees, so it lies straight above the
    // centre at the full 1.42.
    s = MakeLineEndShape(11, End(0, 0, 0, 4), 45, false);
    EXPECT_NEAR(s.points[0].x, 0, 1e-12);
    EXPECT_NEAR(s.points[0].y, 1.42, 1e-12);

    // Triangle: size / 2 on the canvas, 0.71 * size / 2 turned a half turn
    // further on glyphs.
    s = MakeLineEndShape(10, End(0, 0, 0, 4), 0, false);
    ASSERT_EQ(s.count, 3);
    EXPECT_NEAR(s.points[0].x, 0, 1e-12);
    EXPECT_NEAR(s.points[0].y, 2, 1e-12);
    // The second corner is 120 degrees on from the first, at 210 degrees: 2 * cos 210 = -1.732 and
    // 2 * sin 210 = -1.
    EXPECT_NEAR(s.points[1].x, -std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(s.points[1].y, -1, 1e-12);
    s = MakeLineEndShape(10, End(0, 0, 0, 4), 0, true);
    EXPECT_NEAR(s.points[0].x, 0, 1e-12);
    EXPECT_NEAR(s.points[0].y, -1.42, 1e-12);

    // Kind 0 in the result is the sign for "no shape", whichever unknown number was passed.
    for (int kind : {0, -1, 12, 1000})
        EXPECT_EQ(MakeLineEndShape(kind, End(0, 0, 30, 3), 0, false).kind, 0) << kind;
}

TEST(CanvasLineEnds, OpenArrowheadDrawsBarbsAndShaftToTheTip)
{
    MarkCanvas m;
    m.canvas.SetPenStyle(-1);  // the mark draws solid whatever the pen style
    m.canvas.SetPenMode(pmXor);
    // A barb ends at 100 + 25.98 = 125.98, rounded to column 126, and at row 50 - 15 = 35. The
    // canvas rounds where the small glyphs cut off.
    m.canvas.DrawLineEndMark(1, End(0, 0, 30, 3), 0);
    // Barbs at (2.598, +-1.5) and the shaft end at (6, 0).
    EXPECT_EQ(m.at(126, 35), clRed);
    EXPECT_EQ(m.at(126, 65), clRed);
    EXPECT_EQ(m.at(160, 50), clRed);
    // Column 130 lies past the barbs, which end at 126, so only the shaft can colour it.
    EXPECT_EQ(m.at(130, 50), clRed);
    // Halfway along a barb the row is 42.5, so either neighbour is accepted.
    EXPECT_TRUE(m.at(113, 42) == clRed || m.at(113, 43) == clRed);
    EXPECT_TRUE(m.at(113, 57) == clRed || m.at(113, 58) == clRed);
    const QRect ink = InkBox(m.bitmap());
    EXPECT_GE(ink.left(), 100);  // the head opens toward +x
    EXPECT_EQ(ink.right(), 160);
    EXPECT_EQ(ink.top(), 35);
    EXPECT_EQ(ink.bottom(), 65);
    EXPECT_EQ(m.bitmap().GetRasterMode(), RasterMode::Copy);
    EXPECT_EQ(m.bitmap().Pen().style, PenStyle::Solid);
    EXPECT_EQ(m.bitmap().Brush().style, BrushStyle::Solid);
}

TEST(CanvasLineEnds, ReversedArrowheadOpensTowardMinusX)
{
    MarkCanvas m;
    m.canvas.DrawLineEndMark(2, End(0, 0, 30, 3), 0);
    EXPECT_EQ(m.at(74, 65), clRed);
    EXPECT_EQ(m.at(74, 35), clRed);
    EXPECT_EQ(m.at(40, 50), clRed);
    EXPECT_LE(InkBox(m.bitmap()).right(), 100);
}

TEST(CanvasLineEnds, ArcEndArrowheadHasNoShaft)
{
    MarkCanvas m;
    // White at 130 and 160 on the axis, with the ink ending at 126, rules out a shaft of any
    // length.
    m.canvas.DrawArcEndMark(1, End(0, 0, 30, 3), 0);
    EXPECT_EQ(m.at(126, 35), clRed);
    EXPECT_EQ(m.at(126, 65), clRed);
    EXPECT_EQ(m.at(130, 50), clWhite);
    EXPECT_EQ(m.at(160, 50), clWhite);
    EXPECT_EQ(InkBox(m.bitmap()).right(), 126);

    MarkCanvas f;
    f.canvas.DrawArcEndMark(3, End(0, 0, 30, 3), 0);
    // 20 pixels from the tip the head reaches 20 * tan 30 = 11.5 pixels to each side, so row 45 is
    // inside it and clear of the axis.
    EXPECT_EQ(f.at(120, 45), clBlue);
    EXPECT_EQ(f.at(140, 50), clWhite);
}

TEST(CanvasLineEnds, FilledArrowheadHasBrushInsideAndAShaft)
{
    MarkCanvas m;
    m.canvas.DrawLineEndMark(3, End(0, 0, 30, 3), 0);
    EXPECT_EQ(m.at(120, 45), clBlue);
    EXPECT_EQ(m.at(120, 55), clBlue);
    EXPECT_EQ(m.at(126, 35), clRed);
    // Past the base of the head at 126, red on the axis can only come from the shaft.
    EXPECT_EQ(m.at(140, 50), clRed);
    EXPECT_EQ(m.at(160, 50), clRed);
}

TEST(CanvasLineEnds, UnknownKindsDrawNothing)
{
    for (int kind : {0, -1, 12}) {
        MarkCanvas m;
        // A mark that draws leaves the surface in Copy mode, so finding Xor afterwards shows that
        // the call returned without setting its tools.
        m.canvas.SetPenMode(pmXor);
        m.canvas.DrawLineEndMark(kind, End(0, 0, 30, 3), 0);
        m.canvas.DrawArcEndMark(kind, End(0, 0, 30, 3), 0);
        EXPECT_TRUE(InkBox(m.bitmap()).isEmpty()) << kind;
        EXPECT_EQ(m.bitmap().GetRasterMode(), RasterMode::Xor) << kind;  // untouched
    }
}

TEST(CanvasLineEnds, FilledCircleHasADiameterOfAboutSeventyPercentOfTheSize)
{
    // Angle 0, size 4: a circle of diameter 2.83 mm, filled.
    MarkCanvas m;
    // The box corners lie 2 mm from the centre at 45 and 225 degrees, so the diameter is 4 * cos
    // 45 = 2.83 mm, about 28 pixels. Direction 77 is passed because it must make no difference.
    m.canvas.DrawLineEndMark(6, End(0, 0, 0, 4), 77);
    const QRect ink = InkBox(m.bitmap());
    EXPECT_NEAR(ink.width(), 28, 1);
    EXPECT_NEAR(ink.height(), 28, 1);
    EXPECT_NEAR(ink.center().x(), 100, 1);
    EXPECT_NEAR(ink.center().y(), 50, 1);
    EXPECT_EQ(m.at(100, 50), clBlue);
    EXPECT_EQ(m.at(ink.left(), 50), clRed);
}

TEST(CanvasLineEnds, OutlineShapesUseAClearBrush)
{
    struct Case {
        int kind;
        BrushStyle brush;
    };
    const Case cases[] = {{5, BrushStyle::Clear},  {7, BrushStyle::Clear},  {9, BrushStyle::Clear},
                          {6, BrushStyle::Solid},  {8, BrushStyle::Solid},  {10, BrushStyle::Solid},
                          {11, BrushStyle::Solid}, {2, BrushStyle::Solid},  {4, BrushStyle::Solid}};
    for (const Case& k : cases) {
        MarkCanvas m;
        m.canvas.SetBrushStyle(k.brush == BrushStyle::Clear ? 1 : 0);
        m.canvas.DrawLineEndMark(k.kind, End(0, 0, 0, 4), 0);
        EXPECT_EQ(m.bitmap().Brush().style, k.brush) << k.kind;
        EXPECT_FALSE(InkBox(m.bitmap()).isEmpty()) << k.kind;
        // The centre pixel shows a fill only for closed shapes around the point. Kind 11 has its
        // two lines crossing there, and kinds 2 and 4 have their tip there; at angle 0 their barbs
        // even fall onto the shaft's line.
        const bool filled = k.brush == BrushStyle::Solid && k.kind != 11 && k.kind != 2 && k.kind != 4;
        if (k.kind != 2 && k.kind != 4) {
            EXPECT_EQ(m.at(100, 50) == clBlue, filled) << k.kind;
        }
    }
}

TEST(CanvasLineEnds, DoubleCircleDrawsTwoRings)
{
    MarkCanvas m;
    m.canvas.DrawLineEndMark(7, End(0, 0, 0, 4), 0);
    // Radii of 14.14 and 7.07 pixels put the left edges at 85.86 and 92.93, rounded to 86 and 93,
    // with 89 in the gap between them.
    EXPECT_EQ(m.at(86, 50), clRed);   // outer ring, diameter 2.83 mm
    EXPECT_EQ(m.at(93, 50), clRed);   // inner ring, diameter 1.41 mm
    EXPECT_EQ(m.at(89, 50), clWhite);
    EXPECT_EQ(m.at(100, 50), clWhite);
}

TEST(CanvasLineEnds, SquareWithoutTurnHasAxisParallelSides)
{
    MarkCanvas m;
    m.canvas.DrawLineEndMark(9, End(0, 0, 0, 4), 0);
    // Corners at (+-1.004, +-1.004) mm.
    EXPECT_EQ(InkBox(m.bitmap()), QRect(QPoint(90, 40), QPoint(110, 60)));
    for (int i = 90; i <= 110; ++i) {
        EXPECT_EQ(m.at(i, 40), clRed) << i;
        EXPECT_EQ(m.at(i, 60), clRed) << i;
        EXPECT_EQ(m.at(90, i - 50), clRed) << i;
        EXPECT_EQ(m.at(110, i - 50), clRed) << i;
    }
    EXPECT_EQ(m.at(100, 50), clWhite);
}

TEST(CanvasLineEnds, TriangleAndCross)
{
    MarkCanvas t;
    t.canvas.DrawLineEndMark(10, End(0, 0, 0, 4), 0);
    // The corner (0, 2) gives row 30; the corners (+-1.732, -1) give columns 82.68 and 117.32,
    // rounded to 83 and 117, and row 60.
    EXPECT_EQ(InkBox(t.bitmap()), QRect(QPoint(83, 30), QPoint(117, 60)));
    EXPECT_EQ(t.at(100, 50), clBlue);

    MarkCanvas x;
    // Both lines start in row 40 and end in row 60, so the pixel left out at the end shortens the
    // ink box only at the bottom.
    x.canvas.DrawLineEndMark(11, End(0, 0, 0, 4), 0);
    EXPECT_EQ(x.at(100, 50), clRed);
    EXPECT_EQ(x.at(95, 45), clRed);
    EXPECT_EQ(x.at(95, 55), clRed);
    EXPECT_EQ(x.at(100, 40), clWhite);
    // Each line stops short of its last pixel.
    EXPECT_EQ(InkBox(x.bitmap()), QRect(QPoint(90, 40), QPoint(110, 59)));
}

TEST(CanvasLineEnds, OverlayArrowHeadDrawsOnTheOverlayOnly)
{
    MarkCanvas m;
    DrawingSurface overlay(200, 100);
    // The overlay starts with tools opposite to those checked below, so the arrowhead has to set
    // mode, pen and brush itself.
    overlay.SetRasterMode(RasterMode::Xor);
    overlay.SetPenStyle(PenStyle::Clear);
    overlay.SetBrushStyle(BrushStyle::Clear);
    m.canvas.OverlayCanvas = &overlay;
    m.canvas.SetOverlayPenRGB(clGreen);
    m.canvas.DrawOverlayArrowHead(End(0, 0, 30, 3), 0);
    EXPECT_EQ(overlay.Pixel(126, 35), clGreen);
    EXPECT_EQ(overlay.Pixel(126, 65), clGreen);
    EXPECT_EQ(overlay.Pixel(160, 50), clGreen);
    EXPECT_EQ(overlay.Pixel(130, 50), clGreen);
    EXPECT_EQ(overlay.GetRasterMode(), RasterMode::Copy);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Solid);
    EXPECT_EQ(overlay.Brush().style, BrushStyle::Solid);
    EXPECT_TRUE(InkBox(m.bitmap()).isEmpty());

    // Size 0 (as the overlay arrow line passes it): nothing visible.
    DrawingSurface empty(200, 100);
    m.canvas.OverlayCanvas = &empty;
    // With size 0 the barbs and the shaft end all fall on the tip, which leaves lines without
    // length.
    m.canvas.DrawOverlayArrowHead(End(0, 0, 0, 0), 0);
    EXPECT_TRUE(InkBox(empty).isEmpty());
    // The canvas only borrows the overlay through this pointer; with null the call must simply
    // return, and passing means not crashing.
    m.canvas.OverlayCanvas = nullptr;
    m.canvas.DrawOverlayArrowHead(End(0, 0, 30, 3), 0);
}

TEST(CanvasLineEnds, HugeAndUndefinedValuesDoNotCrash)
{
    MarkCanvas m;
    const double bad[] = {std::nan(""), 1e300, -1e300, INFINITY};
    // Each value goes in turn into the position, the angle, the size and the arc direction. NaN
    // and infinity have no usable sine, and 1e300 is far beyond an int, so reaching the end is the
    // whole check.
    for (double v : bad)
        for (int kind = 1; kind <= 11; ++kind) {
            m.canvas.DrawLineEndMark(kind, End(v, 0, 30, 3), 0);
            m.canvas.DrawLineEndMark(kind, End(0, 0, v, 3), 0);
            m.canvas.DrawLineEndMark(kind, End(0, 0, 30, v), 0);
            m.canvas.DrawArcEndMark(kind, End(0, 0, 30, 3), v);
        }
    SUCCEED();
}
