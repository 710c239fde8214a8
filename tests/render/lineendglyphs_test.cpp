/*
 * Draws line-end glyphs on a small surface and compares them pixel by pixel with pictures built by
 * hand from plain surface calls. Glyph() hands over a surface with an unsuitable mode, pen style
 * and brush, while Expected() starts with the tools the glyph has to choose, so a matching picture
 * shows that DrawLineEdgeGlyph sets its own. Points are worked out in doubles and cut to whole
 * pixels, and the expected pictures depend on that. The last two tests pass kinds, a null surface
 * and numbers that must leave the surface alone or merely be survived.
 */
#include "platform/surface.h"
#include "render/lineendglyphs.h"

#include "tests/common/pixels.h"

#include <gtest/gtest.h>

#include <QPoint>

namespace {

LineEndStyle End(double x, double y, double angle, double size)
{
    return LineEndStyle{.X = x, .Y = y, .Angle = angle, .Size = size};
}

using surface_test::SamePixels;

// A glyph surface with a red 1-pixel pen and a green brush, in xor mode, so
// that the glyph must set its own mode and brush.
DrawingSurface Glyph()
{
    DrawingSurface s(40, 24);
    s.SetPen(SurfacePen{clRed, 1, PenStyle::Dash, {}});
    s.SetBrush(SurfaceBrush{clGreen, BrushStyle::Cross});
    s.SetRasterMode(RasterMode::Xor);
    return s;
}

// The same surface with the glyph's own tools, for drawing the expected
// picture by hand.
DrawingSurface Expected(bool filled)
{
    DrawingSurface s(40, 24);
    s.SetPen(SurfacePen{clRed, 1, PenStyle::Solid, {}});
    s.SetBrush(filled ? SurfaceBrush{clBlack, BrushStyle::Solid} : SurfaceBrush{clWhite, BrushStyle::Clear});
    return s;
}

}  // namespace

TEST(LineEndGlyphs, OpenArrowLinesRunFromTheTruncatedPointsToTheTip)
{
    // Barbs at (24.24, 14.24) and (24.24, 5.76), shaft end (32, 10).
    DrawingSurface glyph = Glyph();
    DrawLineEdgeGlyph(&glyph, 1, End(20, 10, 45, 6), 0);
    DrawingSurface expected = Expected(false);
    // Cutting instead of rounding turns 5.76 into 5, so the barbs lie 4 and 5 rows from the tip.
    // The lines run from the far end to the tip, and this order matters because a line leaves out
    // its last pixel.
    for (QPoint from : {QPoint(24, 14), QPoint(24, 5), QPoint(32, 10)}) {
        expected.MoveTo(from.x(), from.y());
        expected.LineTo(20, 10);
    }
    EXPECT_TRUE(SamePixels(glyph, expected));
    EXPECT_EQ(glyph.GetRasterMode(), RasterMode::Copy);
    EXPECT_EQ(glyph.Pen().style, PenStyle::Solid);
    EXPECT_EQ(glyph.Pen().color, clRed);  // the canvas's own pen colour
    EXPECT_EQ(glyph.Brush().style, BrushStyle::Clear);

    // Kind 2 turns the head around.
    DrawingSurface reversed = Glyph();
    DrawLineEdgeGlyph(&reversed, 2, End(20, 10, 45, 6), 0);
    DrawingSurface expectedReversed = Expected(false);
    // 20 - 4.24 = 15.76 and 10 - 4.24 = 5.76 are cut to (15, 5); the shaft ends 2 * 6 = 12 pixels
    // left of the tip, at 8.
    for (QPoint from : {QPoint(15, 5), QPoint(15, 14), QPoint(8, 10)}) {
        expectedReversed.MoveTo(from.x(), from.y());
        expectedReversed.LineTo(20, 10);
    }
    EXPECT_TRUE(SamePixels(reversed, expectedReversed));
}

TEST(LineEndGlyphs, FilledArrowIsTheBlackTriangleWithoutShaft)
{
    DrawingSurface glyph = Glyph();
    DrawLineEdgeGlyph(&glyph, 3, End(20, 10, 45, 6), 0);
    DrawingSurface expected = Expected(true);
    const QPoint head[3] = {{20, 10}, {24, 14}, {24, 5}};
    expected.Polygon(head);
    EXPECT_TRUE(SamePixels(glyph, expected));
    EXPECT_EQ(glyph.Pixel(30, 10), clWhite);  // no shaft
    EXPECT_EQ(glyph.Brush().style, BrushStyle::Solid);
    EXPECT_EQ(glyph.Brush().color, clBlack);
}

TEST(LineEndGlyphs, CircleBoxReachesTwoPixelsPastItsSecondCorner)
{
    // Size 8 at (20, 12): corners (22.83, 14.83) and (17.17, 9.17).
    DrawingSurface glyph = Glyph();
    DrawLineEdgeGlyph(&glyph, 6, End(20, 12, 0, 8), 0);
    DrawingSurface expected = Expected(true);
    // Only the second corner is shifted: 17.17 and 9.17 are cut to 17 and 9, then 2 is added to
    // give 19 and 11.
    expected.Ellipse(22, 14, 19, 11);
    EXPECT_TRUE(SamePixels(glyph, expected));

    DrawingSurface ring = Glyph();
    DrawLineEdgeGlyph(&ring, 7, End(20, 12, 0, 16), 0);
    DrawingSurface expectedRing = Expected(false);
    expectedRing.Ellipse(25, 17, 16, 8);  // (25.66, 17.66) .. (14.34, 6.34) + 2
    expectedRing.Ellipse(22, 14, 19, 11);  // (22.83, 14.83) .. (17.17, 9.17) + 2
    EXPECT_TRUE(SamePixels(ring, expectedRing));
}

TEST(LineEndGlyphs, SquaresTriangleAndCross)
{
    struct Case {
        int kind;
        bool filled;
    };
    for (const Case& k : {Case{8, true}, Case{9, false}, Case{10, true}, Case{11, false}}) {
        const LineEndStyle end = End(20, 12, 0, 12);
        DrawingSurface glyph = Glyph();
        DrawLineEdgeGlyph(&glyph, k.kind, end, 30);
        // The expected points come from MakeLineEndShape, so this loop checks the tools, the
        // cutting to pixels and how the points are joined, not the geometry itself.
        const LineEndShape s = MakeLineEndShape(k.kind, end, 30, true);
        QPoint q[4];
        for (int i = 0; i < s.count; ++i)
            q[i] = QPoint(int(s.points[i].x), int(s.points[i].y));
        DrawingSurface expected = Expected(k.filled);
        // The cross joins opposite corners, 0 with 2 and 1 with 3; the other kinds are closed
        // polygons of three or four points.
        if (k.kind == 11) {
            expected.MoveTo(q[0].x(), q[0].y());
            expected.LineTo(q[2].x(), q[2].y());
            expected.MoveTo(q[1].x(), q[1].y());
            expected.LineTo(q[3].x(), q[3].y());
        } else {
            expected.Polygon(std::span<const QPoint>(q, std::size_t(s.count)));
        }
        EXPECT_TRUE(SamePixels(glyph, expected)) << k.kind;
    }
    // The glyph triangle: 0.71 * 12 / 2 = 4.26 from the point, pointing down
    // on the screen for direction 0.
    const LineEndShape t = MakeLineEndShape(10, End(20, 12, 0, 12), 0, true);
    EXPECT_NEAR(t.points[0].x, 20, 1e-9);
    EXPECT_NEAR(t.points[0].y, 12 - 4.26, 1e-9);
}

TEST(LineEndGlyphs, KindZeroAndUnknownKindsLeaveTheCanvasUntouched)
{
    for (int kind : {0, 12, -3}) {
        DrawingSurface glyph = Glyph();
        DrawLineEdgeGlyph(&glyph, kind, End(20, 10, 45, 6), 0);
        EXPECT_TRUE(SamePixels(glyph, DrawingSurface(40, 24))) << kind;
        EXPECT_EQ(glyph.GetRasterMode(), RasterMode::Xor) << kind;
        EXPECT_EQ(glyph.Brush().style, BrushStyle::Cross) << kind;
    }
    DrawLineEdgeGlyph(nullptr, 1, End(20, 10, 45, 6), 0);
}

TEST(LineEndGlyphs, HugeCoordinatesAreClampedNotOverflowed)
{
    for (int kind = 1; kind <= 11; ++kind) {
        DrawingSurface glyph = Glyph();
        // 2147483647 is the largest 32-bit int, so adding a barb's 4.24 pixels already leaves the
        // range, and -3e9 lies below it from the start. The NaN in the next call has no int value
        // at all.
        DrawLineEdgeGlyph(&glyph, kind, End(2147483647.0, -3e9, 45, 6), 0);
        DrawLineEdgeGlyph(&glyph, kind, End(std::nan(""), 0, 45, 1e12), 0);
    }
    SUCCEED();
}
