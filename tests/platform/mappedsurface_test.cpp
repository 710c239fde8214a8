/*
 * Drives a drawing layer that turns logical coordinates into tile pixels, and judges it mainly by
 * what lands on the tile. A test wraps a DrawingSurface in a MappedSurface, sets a mapping, draws
 * through the wrapper and reads the tile back. Logical settings are read from the wrapper, scaled
 * ones from the tile. The expected rule is device = (logical - window origin) * viewport extent /
 * window extent + viewport origin.
 */
#include "platform/mappedsurface.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::int64_t kWhitePixel = clWhite;
constexpr std::int64_t kBlackPixel = clBlack;

// The mapping the page output gives a tile: page pixels with y up, the
// tile's bottom row at page y = 0.
void MapLikeAPageTile(MappedSurface& s, int tileHeight)
{
    // Equal extents give a scale of 1 and the negative height flips y, so device y is tileHeight -
    // y: in a tile 20 high, page y 5 is row 15, and page y 0 is the edge just below the last row.
    const int p = 1000;
    s.SetMapMode(MapMode::Isotropic);
    s.SetWindowExt(p, p);
    s.SetViewportExt(p, -p);
    s.SetWindowOrg(0, 0);
    s.SetViewportOrg(0, tileHeight);
}

int CountPixels(const DrawingSurface& tile, std::int64_t colour)
{
    int n = 0;
    for (int y = 0; y < tile.Height(); ++y)
        for (int x = 0; x < tile.Width(); ++x)
            n += tile.Pixel(x, y) == colour;
    return n;
}

}  // namespace

TEST(MappedSurface, TextModeDrawsInTilePixels)
{
    DrawingSurface tile(20, 20);
    MappedSurface s(tile);
    EXPECT_EQ(s.LogicalToDevice(QPoint(7, 9)), QPoint(7, 9));
    s.MoveTo(2, 3);
    s.LineTo(6, 3);
    EXPECT_EQ(s.CurrentPosition(), QPoint(6, 3));
    // The end point of a line is not drawn: from 2 to 6, pixels 2 to 5 turn black and 6 stays
    // white.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(tile.Pixel(x, 3), x >= 2 && x < 6 ? kBlackPixel : kWhitePixel) << x;
}

TEST(MappedSurface, PageTileMappingFlipsY)
{
    DrawingSurface tile(20, 20);
    MappedSurface s(tile);
    MapLikeAPageTile(s, 20);
    EXPECT_EQ(s.LogicalToDevice(QPoint(3, 5)), QPoint(3, 15));
    EXPECT_EQ(s.Scale(), QPointF(1, -1));
    s.MoveTo(0, 5);
    s.LineTo(4, 5);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(tile.Pixel(x, 15), x < 4 ? kBlackPixel : kWhitePixel) << x;
    // A box given bottom-up lands on the same tile pixels as one given
    // top-down.
    s.FillRect(10, 2, 14, 6, clBlack);
    // Page y 2 to 6 becomes rows 14 to 17, the right and lower edges left out. Two opposite
    // corners inside and three neighbours outside pin the box down.
    EXPECT_EQ(tile.Pixel(10, 14), kBlackPixel);
    EXPECT_EQ(tile.Pixel(13, 17), kBlackPixel);
    EXPECT_EQ(tile.Pixel(14, 17), kWhitePixel);
    EXPECT_EQ(tile.Pixel(10, 18), kWhitePixel);
    EXPECT_EQ(tile.Pixel(10, 13), kWhitePixel);
}

TEST(MappedSurface, ScalesAndOrigins)
{
    struct Case {
        MapMode mode;
        QSize window, viewport;
        QPoint windowOrg, viewportOrg;
        QPoint logical, device;
    };
    // In the second case x is (20 - 10) * -200 / 100 + 5 = -15: the window origin is taken off
    // before scaling, the viewport origin added after it. In the third, scales 2 and -0.5 become
    // 0.5 and -0.5.
    const Case cases[] = {
        {MapMode::Anisotropic, {100, 100}, {200, 50}, {0, 0}, {0, 0}, {10, 10}, {20, 5}},
        {MapMode::Anisotropic, {100, 100}, {-200, 50}, {10, 0}, {5, 5}, {20, 10}, {-15, 10}},
        // Isotropic: the smaller scale on both axes, signs kept.
        {MapMode::Isotropic, {100, 100}, {200, -50}, {0, 0}, {0, 0}, {10, 10}, {5, -5}},
        // Text mode ignores extents, keeps origins.
        {MapMode::Text, {100, 100}, {200, 50}, {3, 4}, {1, 1}, {10, 10}, {8, 7}},
    };
    for (const Case& c : cases) {
        DrawingSurface tile(4, 4);
        MappedSurface s(tile);
        s.SetMapMode(c.mode);
        s.SetWindowExt(c.window.width(), c.window.height());
        s.SetViewportExt(c.viewport.width(), c.viewport.height());
        s.SetWindowOrg(c.windowOrg.x(), c.windowOrg.y());
        s.SetViewportOrg(c.viewportOrg.x(), c.viewportOrg.y());
        EXPECT_EQ(s.LogicalToDevice(c.logical), c.device) << int(c.mode);
        EXPECT_EQ(LogicalToDevice(s, c.logical), c.device);
    }
}

TEST(MappedSurface, ZeroExtentsAreRefused)
{
    DrawingSurface tile(4, 4);
    MappedSurface s(tile);
    s.SetMapMode(MapMode::Anisotropic);
    EXPECT_FALSE(s.SetWindowExt(0, 5));
    EXPECT_FALSE(s.SetViewportExt(5, 0));
    EXPECT_TRUE(s.SetWindowExt(2, 2));
    // A viewport of 1 over a window of 2 gives 0.5, so the refused (5, 0) changed neither viewport
    // extent, not even the valid 5.
    EXPECT_EQ(s.Scale(), QPointF(0.5, 0.5));
}

TEST(MappedSurface, PenWidthsAndFontsScaleWithTheMapping)
{
    DrawingSurface tile(40, 40);
    MappedSurface s(tile);
    s.SetMapMode(MapMode::Anisotropic);
    s.SetWindowExt(10, 10);
    s.SetViewportExt(30, -20);
    s.SetPen(SurfacePen{clBlack, 2, PenStyle::Solid, {}});
    s.MoveTo(0, 0);
    s.LineTo(1, 0);
    // The scales are 3 across and -2 down; the width follows the one across, 2 * 3 = 6. A width of
    // 0 further down still draws one pixel wide.
    EXPECT_EQ(tile.Pen().width, 6);
    EXPECT_EQ(s.Pen().width, 2);  // the logical pen is unchanged
    s.SetPenWidth(0);
    s.LineTo(2, 0);
    EXPECT_EQ(tile.Pen().width, 1);

    SurfaceFont font;
    font.height = -10;
    font.width = 4;
    font.escapement = 900;
    s.SetFont(font);
    s.TextOut(0, -10, QStringLiteral("A"));
    // The height takes the size of the vertical scale but keeps its own sign, -10 * 2 = -20; the
    // width takes the horizontal one, 4 * 3 = 12.
    EXPECT_EQ(tile.Font().height, -20);
    EXPECT_EQ(tile.Font().width, 12);
    // Counterclockwise in the flipped logical space is clockwise on the tile.
    EXPECT_EQ(tile.Font().escapement, -900);
}

TEST(MappedSurface, PolyPolygonKeepsHolesOpen)
{
    DrawingSurface tile(20, 20);
    MappedSurface s(tile);
    MapLikeAPageTile(s, 20);
    // Without an outline the pixels checked below can get their colour from the fill alone.
    s.SetPen(SurfacePen{clBlack, 1, PenStyle::Clear, {}});
    s.SetBrush(SurfaceBrush{clBlack, BrushStyle::Solid});
    const std::vector<QPoint> points = {{0, 0}, {16, 0}, {16, 16}, {0, 16}, {4, 4}, {12, 4}, {12, 12}, {4, 12}};
    const std::vector<int> counts = {4, 4};
    EXPECT_TRUE(s.PolyPolygon(points, counts));
    EXPECT_EQ(tile.Pixel(2, 18), kBlackPixel);   // page (2, 2)
    EXPECT_EQ(tile.Pixel(8, 12), kWhitePixel);   // page (8, 8): the hole
    // Counts must add up to the number of points, and 4 + 3 is not 8. The next pair does add up,
    // but a ring of one point is refused.
    const std::vector<int> wrong = {4, 3};
    EXPECT_FALSE(s.PolyPolygon(points, wrong));
    const std::vector<int> tooSmall = {1, 7};
    EXPECT_FALSE(s.PolyPolygon(points, tooSmall));
}

TEST(MappedSurface, ClipRectanglesAndRegionsAreMapped)
{
    DrawingSurface tile(20, 20);
    MappedSurface s(tile);
    MapLikeAPageTile(s, 20);
    s.IntersectClipRect(0, 0, 10, 10);  // page box: tile rows 10..19
    EXPECT_EQ(s.ClipBox(), QRect(0, 10, 10, 10));
    s.FillRect(0, 0, 20, 20, clBlack);
    // The fill spans all 400 pixels of the tile, so a count of 100 shows the clip cutting it down.
    EXPECT_EQ(CountPixels(tile, kBlackPixel), 100);
    s.ClearClip();
    const std::vector<QPoint> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(s.PolygonRegion(square, PolygonFillRule::Alternate).boundingRect(), QRect(0, 16, 4, 4));
}

TEST(MappedSurface, SaveAndRestoreTheState)
{
    DrawingSurface tile(20, 20);
    MappedSurface s(tile);
    EXPECT_FALSE(s.RestoreDC());
    s.SetPenColor(0x0000FF);
    s.SaveDC();
    MapLikeAPageTile(s, 20);
    s.SetPenColor(0x00FF00);
    s.IntersectClipRect(0, 0, 5, 5);
    // Mapping, pen and clip all changed since the save, and one restore must bring back all three.
    EXPECT_TRUE(s.RestoreDC());
    EXPECT_EQ(s.GetMapMode(), MapMode::Text);
    EXPECT_EQ(s.Pen().color, 0x0000FFu);
    EXPECT_FALSE(s.HasClip());
    EXPECT_EQ(s.LogicalToDevice(QPoint(3, 5)), QPoint(3, 5));
}

TEST(MappedSurface, ShapesAndPicturesLandOnMappedPixels)
{
    DrawingSurface tile(20, 20);
    MappedSurface s(tile);
    MapLikeAPageTile(s, 20);
    s.SetBrush(SurfaceBrush{clBlack, BrushStyle::Solid});
    s.SetPen(SurfacePen{clBlack, 1, PenStyle::Solid, {}});
    s.Ellipse(0, 0, 10, 10);
    EXPECT_EQ(tile.Pixel(5, 15), kBlackPixel);
    EXPECT_EQ(tile.Pixel(15, 5), kWhitePixel);
    s.SetPixel(15, 15, 0x0000FF);
    EXPECT_EQ(tile.Pixel(15, 5), 0x0000FF);
    EXPECT_EQ(s.Pixel(15, 15), 0x0000FF);

    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    s.DrawImage(12, 0, 16, 4, red);  // page rows 0..3 are tile rows 16..19
    // The colour value keeps red in its lowest byte, so a red image reads back as 0x0000FF.
    EXPECT_EQ(tile.Pixel(13, 18), 0x0000FF);
    EXPECT_EQ(tile.Pixel(13, 14), kWhitePixel);
}
