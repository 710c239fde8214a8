#include "output/texturecompose.h"

#include "platform/emf.h"
#include "platform/emfreader.h"
#include "platform/surface.h"
#include "render/bigbitmap.h"
#include "render/texmap.h"

#include "tests/common/emf_readback.h"
#include "tests/common/page_mapping.h"
#include "tests/common/pictures.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

int Mod(int a, int n)
{
    return ((a % n) + n) % n;
}

// floor(a / 2) for negative a too.
int HalfDown(int a)
{
    return a >= 0 ? a / 2 : -((-a + 1) / 2);
}

using kuvo_test::Picture;

// Texel (x, y) shows red 2x, green 4y, blue 7: no white, and each position
// can be read back from its colour (x < 128, y < 64).
ColorValue Coded(int x, int y)
{
    return RgbToColor(2 * x, 4 * y, 7);
}
int CodedX(ColorValue c)
{
    return ColorRed(c) / 2;
}
int CodedY(ColorValue c)
{
    return ColorGreen(c) / 4;
}

// A metafile of w x h device pixels mapped as the page output maps it:
// logical page pixels, y up, logical y = h at the top row.
class ComposeTest : public testing::Test {
protected:
    void Open(int w, int h, QPoint origin = QPoint(0, 0))
    {
        height = h;
        recorder.emplace(EmfDevice::AtResolution(w, h, 254));
        kuvo_test::MapPageUp(*recorder, MapMode::Anisotropic, w, h, -origin.x(), h + origin.y());
        readBack.emplace(*recorder);
    }
    EmfRecorder& Rec() { return *recorder; }

    const EmfDocument& Doc() { return readBack->Doc(); }
    std::vector<const EmfRecord*> All(std::uint32_t type) { return readBack->All(type); }
    // The pictures recorded, each with its rows as they land on the page:
    // row 0 at the upper edge (the larger logical y).
    struct Placed {
        int left = 0, upper = 0;
        std::uint32_t rop = 0;
        QImage rows;
        ColorValue At(int i, int j) const
        {
            const QRgb c = rows.pixel(i, j);
            return RgbToColor(qRed(c), qGreen(c), qBlue(c));
        }
    };
    std::vector<Placed> Pictures()
    {
        std::vector<Placed> out;
        for (const EmfRecord* r : All(emf::kStretchDIBits)) {
            const EmfPicture& p = *r->picture;
            // Written as the device shows them: the corner at the upper
            // edge, a negative height under the y-up mapping, rows from the
            // top.
            EXPECT_EQ(p.cxDest, p.width);
            EXPECT_EQ(p.cyDest, -p.height);
            out.push_back(Placed{p.xDest, p.yDest, p.rop, p.image});
        }
        return out;
    }

    int height = 0;
    std::optional<EmfRecorder> recorder;
    std::optional<kuvo_test::EmfReadBack> readBack;  // of the recorder opened last
};

}  // namespace

TEST_F(ComposeTest, PictureScaledToTheTileRepeatsAroundTheAnchor)
{
    // A 100 x 50 picture over a 200 x 100 tile: every texel covers 2 x 2
    // pixels, the pattern repeats every 200 x 100 pixels, and the picture's
    // centre texel lies at the anchor.
    Open(400, 200);
    const DrawingSurface picture = Picture(100, 50, Coded);
    const PixelRect dest{0, 0, 400, 200};
    MetaComposePicture(Rec(), picture, dest, 0, 0, false, clWhite, 0, 0, 0.0, PixelRect{0, 0, 200, 100}, dest);
    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    const Placed& p = pictures[0];
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.upper, 200);
    EXPECT_EQ(p.rop, emf::kSrcCopy);
    ASSERT_EQ(p.rows.size(), QSize(400, 200));
    const int ax = 200, ay = 100;
    for (int j = 0; j < 200; ++j)
        for (int i = 0; i < 400; ++i) {
            const ColorValue c = p.At(i, j);
            ASSERT_EQ(CodedX(c), Mod(50 + HalfDown(i - ax), 100)) << i << "," << j;
            ASSERT_EQ(CodedY(c), Mod(25 + HalfDown(j - ay), 50)) << i << "," << j;
        }
    EXPECT_EQ(p.At(ax, ay), Coded(50, 25));
    EXPECT_EQ(p.At(ax - 200, ay - 100), p.At(ax, ay));
}

TEST_F(ComposeTest, TurnedPictureAndOffsets)
{
    struct Case {
        double angle;
        int ex, ey, ox, oy;
    };
    const Case cases[] = {{0, 0, 0, 0, 0}, {90, 0, 0, 0, 0}, {0, 10, -6, 3, 4}, {90, -7, 5, -2, 9}};
    for (const Case& c : cases) {
        Open(128, 96);
        const DrawingSurface picture = Picture(64, 64, Coded);
        const PixelRect dest{0, 0, 128, 96};
        MetaComposePicture(Rec(), picture, dest, c.ex, c.ey, false, clWhite, c.ox, c.oy, c.angle,
                           PixelRect{0, 0, 64, 64}, dest);
        const auto pictures = Pictures();
        ASSERT_EQ(pictures.size(), 1u);
        // The anchor: the destination's centre moved by both offsets.
        const int ax = 64 + c.ox + c.ex, ay = 48 + c.oy + c.ey;
        for (int j = 0; j < 96; j += 5)
            for (int i = 0; i < 128; i += 3) {
                // Turned back by the angle about the anchor, around the
                // picture's centre (32, 32).
                const int p = c.angle == 0 ? i - ax : -(j - ay);
                const int q = c.angle == 0 ? j - ay : i - ax;
                const ColorValue colour = pictures[0].At(i, j);
                ASSERT_EQ(CodedX(colour), Mod(32 + p, 64)) << c.angle << " " << i << "," << j;
                ASSERT_EQ(CodedY(colour), Mod(32 + q, 64)) << c.angle << " " << i << "," << j;
            }
    }
}

TEST_F(ComposeTest, TransparentWhiteIsLeftOutOfTheClip)
{
    // Left half white, right half blue.
    const DrawingSurface picture =
        Picture(8, 8, [](int x, int) { return x < 4 ? clWhite : RgbToColor(0, 0, 255); });
    for (const bool clipped : {false, true}) {
        for (const bool transparent : {false, true}) {
            Open(16, 8);
            if (clipped)
                Rec().SetClipRegion(QRegion(0, 0, 12, 8));  // device columns 0 .. 11
            const PixelRect dest{0, 0, 16, 8};
            MetaComposePicture(Rec(), picture, dest, 0, 0, transparent, clWhite, 0, 0, 0, PixelRect{0, 0, 8, 8},
                               dest);
            const bool clipLeft = Rec().HasClip();
            const auto pictures = Pictures();
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures[0].rop, emf::kSrcCopy);
            EXPECT_EQ(pictures[0].At(4, 3), clWhite);  // in the picture either way: painted, or clipped away
            const auto regions = All(emf::kExtSelectClipRgn);
            if (!transparent) {
                EXPECT_EQ(regions.size(), clipped ? 1u : 0u);
                continue;
            }
            // The picture goes through the clip narrowed to its blue
            // columns (texel column 4 + (i - 8)), and the clip is put back
            // as it was.
            ASSERT_EQ(regions.size(), clipped ? 3u : 2u);
            const EmfRegion& narrowed = *regions[clipped ? 1 : 0]->region;
            QRegion through;
            for (const EmfRectL& e : narrowed.rects)
                through += QRect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1));
            for (int i = 0; i < 16; ++i) {
                const bool white = Mod(i - 8 + 4, 8) < 4;
                EXPECT_EQ(through.contains(QPoint(i, 2)), !white && (!clipped || i < 12)) << i;
            }
            EXPECT_EQ(clipLeft, clipped);
            EXPECT_EQ(regions.back()->region->isDefault, !clipped);
            EXPECT_FALSE(All(emf::kSelectClipPath).empty());  // the narrowed clip as a path too
        }
    }
}

TEST_F(ComposeTest, TranslucentOverThePictureBelow)
{
    // The picture below: red = its column, green 200. The destination lies 5
    // columns right of and 3 rows below the clip's upper left corner, and
    // runs 4 columns past the picture below.
    const DrawingSurface below = Picture(40, 20, [](int x, int) { return RgbToColor(x, 200, 0); });
    const PixelRect clip{0, 0, 40, 20};
    const PixelRect dest{5, 0, 44, 17};
    struct Case {
        std::uint8_t alpha;
        ColorValue texel;
    };
    for (const Case& c : {Case{0, RgbToColor(100, 100, 100)}, Case{128, RgbToColor(100, 100, 100)},
                          Case{128, clWhite}}) {
        Open(60, 20);
        const DrawingSurface picture = Picture(4, 4, [&](int, int) { return c.texel; });
        MetaComposePictureBlend(Rec(), picture, &below, clip, 0, 0, false, clWhite, c.alpha, 0, 0, 0,
                                PixelRect{0, 0, 4, 4}, dest);
        const auto pictures = Pictures();
        ASSERT_EQ(pictures.size(), 1u);
        const int k = 256 - c.alpha > 255 ? 255 : 256 - c.alpha;
        for (int j = 0; j < 17; ++j)
            for (int i = 0; i < 39; ++i) {
                const int b = 5 + i, r = 3 + j;
                ColorValue expected = clWhite;
                if (b < 40 && r < 20 && c.texel != clWhite)
                    expected = RgbToColor((b * k >> 8) + (100 * c.alpha >> 8), (200 * k >> 8) + (100 * c.alpha >> 8),
                                              100 * c.alpha >> 8);
                ASSERT_EQ(pictures[0].At(i, j), expected) << int(c.alpha) << " " << i << "," << j;
            }
    }
}

TEST_F(ComposeTest, RowsAboveAndColumnsLeftOfTheClipStayWhite)
{
    Open(40, 40);
    const DrawingSurface picture = Picture(8, 8, Coded);
    const PixelRect clip{6, 0, 40, 30};
    const PixelRect dest{0, 0, 40, 34};
    MetaComposePicture(Rec(), picture, clip, 0, 0, false, clWhite, 0, 0, 0, PixelRect{0, 0, 8, 8}, dest);
    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    for (int j = 0; j < 34; ++j)
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(pictures[0].At(i, j) == clWhite, j < 4 || i < 6) << i << "," << j;
}

TEST_F(ComposeTest, NothingForAnEmptyTileOrDestination)
{
    Open(40, 40);
    const DrawingSurface picture = Picture(8, 8, Coded);
    const PixelRect dest{0, 0, 40, 40};
    MetaComposePicture(Rec(), picture, dest, 0, 0, false, clWhite, 0, 0, 0, PixelRect{0, 0, 0, 8}, dest);
    MetaComposePictureBlend(Rec(), picture, nullptr, dest, 0, 0, false, clWhite, 9, 0, 0, 0, PixelRect{0, 0, 8, 0},
                            dest);
    MetaComposePicture(Rec(), picture, dest, 0, 0, false, clWhite, 0, 0, 0, PixelRect{0, 0, 8, 8},
                       PixelRect{5, 5, 5, 30});
    EXPECT_TRUE(All(emf::kStretchDIBits).empty());
}

TEST_F(ComposeTest, LargeDestinationsAreRecordedInBands)
{
    Open(2100, 2100);
    const DrawingSurface picture = Picture(64, 64, Coded);
    const PixelRect dest{0, 0, 2100, 2100};
    MetaComposePicture(Rec(), picture, dest, 0, 0, false, clWhite, 0, 0, 0, PixelRect{0, 0, 64, 64}, dest);
    const auto pictures = Pictures();
    ASSERT_GE(pictures.size(), 2u);
    // The bands follow each other down the page and cover it once.
    int upper = 2100;
    for (const Placed& p : pictures) {
        EXPECT_EQ(p.left, 0);
        EXPECT_EQ(p.rows.width(), 2100);
        EXPECT_EQ(p.upper, upper);
        for (int j = 0; j < p.rows.height(); j += 97)
            for (int i = 0; i < 2100; i += 101) {
                const int row = 2100 - p.upper + j;  // row of the whole composition
                ASSERT_EQ(p.At(i, j), Coded(Mod(32 + i - 1050, 64), Mod(32 + row - 1050, 64))) << i << "," << row;
            }
        upper -= p.rows.height();
    }
    EXPECT_EQ(upper, 0);
}

TEST_F(ComposeTest, OnlyThePartOnTheDeviceIsRecordedAndStaysAnchored)
{
    Open(100, 100);
    const DrawingSurface picture = Picture(64, 64, Coded);
    const PixelRect dest{-1000, -1000, 1100, 1100};
    MetaComposePicture(Rec(), picture, dest, 0, 0, false, clWhite, 0, 0, 0, PixelRect{0, 0, 64, 64}, dest);
    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    const Placed& p = pictures[0];
    // The device's 100 x 100 pixels and a margin of two.
    EXPECT_EQ(p.left, -2);
    EXPECT_EQ(p.upper, 102);
    EXPECT_EQ(p.rows.size(), QSize(104, 104));
    // Composition column i lies at x = -1000 + i, row j at y = 1100 - j; the
    // anchor is the destination's centre (50, 50).
    for (int j = 0; j < 104; j += 7)
        for (int i = 0; i < 104; i += 7) {
            const int x = p.left + i, y = p.upper - j;
            ASSERT_EQ(p.At(i, j), Coded(Mod(32 + x - 50, 64), Mod(32 + (50 - y), 64))) << x << "," << y;
        }
}

TEST_F(ComposeTest, BandedPicturesAreComposedWithoutScaling)
{
    Open(64, 48);
    TBigBitmap banded;
    banded.SetSize(20, 10, 3);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            banded.Canvas().SetPixel(x, y, Coded(x, y));
    const PixelRect dest{0, 0, 64, 48};
    MetaComposeBandedPicture(Rec(), banded, dest, 0, 0, false, clWhite, 0, 0, 0, dest);
    MetaComposeBandedPictureBlend(Rec(), banded, nullptr, dest, 0, 0, false, clWhite, 255, 0, 0, 0, dest);
    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    for (int j = 0; j < 48; ++j)
        for (int i = 0; i < 64; ++i) {
            const ColorValue expected = Coded(Mod(10 + i - 32, 20), Mod(5 + j - 24, 10));
            ASSERT_EQ(pictures[0].At(i, j), expected) << i << "," << j;
            // Opacity 255 over white paper: (255 >> 8) + (texel * 255 >> 8).
            const ColorValue blended = RgbToColor(ColorRed(expected) * 255 >> 8, ColorGreen(expected) * 255 >> 8,
                                                      ColorBlue(expected) * 255 >> 8);
            ASSERT_EQ(pictures[1].At(i, j), blended) << i << "," << j;
        }
}

TEST_F(ComposeTest, PolygonDriversClipToThePolygon)
{
    Open(100, 100);
    const DrawingSurface picture = Picture(8, 8, Coded);
    const QPoint triangle[3] = {{10, 10}, {90, 10}, {10, 90}};
    const PixelRect frame{10, 10, 90, 90};
    EXPECT_FALSE(MetaFillPolygonPicture(Rec(), triangle, 0, 0, false, frame, false, PixelRect{0, 0, 16, 16},
                                        &picture, 0, frame, PixelRect{0, 0, 100, 100}));
    const auto& records = Doc().records;
    std::vector<std::uint32_t> types;
    for (const EmfRecord& r : records)
        if (r.type == emf::kExtSelectClipRgn || r.type == emf::kStretchDIBits)
            types.push_back(r.type);
    ASSERT_EQ(types, (std::vector<std::uint32_t>{emf::kExtSelectClipRgn, emf::kStretchDIBits,
                                                   emf::kExtSelectClipRgn}));
    const auto clips = All(emf::kExtSelectClipRgn);
    // The clip region is the polygon's fill in device pixels; afterwards
    // the clip is removed.
    QRegion region;
    for (const EmfRectL& r : clips[0]->region->rects)
        region += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    EXPECT_EQ(region, Rec().PolygonRegion(triangle, PolygonFillRule::Alternate));
    EXPECT_TRUE(clips[1]->region->isDefault);
    // The composition covers the frame.
    const auto pictures = Pictures();
    EXPECT_EQ(pictures[0].left, 10);
    EXPECT_EQ(pictures[0].upper, 90);
    EXPECT_EQ(pictures[0].rows.size(), QSize(80, 80));
}

TEST_F(ComposeTest, PolygonDriversWithoutPictureOrFrameDrawNothing)
{
    Open(100, 100);
    const DrawingSurface picture = Picture(8, 8, Coded);
    const QPoint square[4] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    const PixelRect frame{10, 10, 90, 90};
    const PixelRect area{0, 0, 100, 100};
    EXPECT_TRUE(MetaFillPolygonPicture(Rec(), square, 0, 0, false, frame, false, PixelRect{0, 0, 16, 16}, nullptr, 0,
                                       frame, area));
    EXPECT_TRUE(MetaFillPolygonPictureBlend(Rec(), square, 0, 0, false, frame, false, PixelRect{0, 0, 16, 16},
                                            nullptr, std::nullopt, 0, frame, area, nullptr, 100));
    EXPECT_FALSE(MetaFillPolygonPicture(Rec(), square, 0, 0, false, frame, false, PixelRect{0, 0, 16, 16}, &picture,
                                        0, PixelRect{10, 10, 10, 90}, area));
    EXPECT_FALSE(MetaFillPolygonPicture(Rec(), square, 0, 0, false, frame, false, PixelRect{0, 0, 0, 16}, &picture,
                                        0, frame, area));
    EXPECT_TRUE(All(emf::kStretchDIBits).empty());
    EXPECT_TRUE(All(emf::kExtSelectClipRgn).empty());
}

TEST_F(ComposeTest, TranslucentColourFillBlendsEveryPixelWhiteToo)
{
    const DrawingSurface black = Picture(100, 100, [](int, int) { return clBlack; });
    const QPoint square[4] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    const PixelRect frame{10, 10, 90, 90};
    for (const bool grey : {false, true}) {
        Open(100, 100);
        // White at 128 over black: 127, not plain white; the tile and the
        // transparent flag do not matter for a colour.
        EXPECT_FALSE(MetaFillPolygonPictureBlend(Rec(), square, 0, 0, grey, frame, true, PixelRect{0, 0, 0, 0},
                                                 nullptr, clWhite, 0, frame, PixelRect{0, 0, 100, 100}, &black, 128));
        const auto pictures = Pictures();
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].rop, emf::kSrcCopy);
        EXPECT_EQ(pictures[0].At(40, 40), RgbToColor(127, 127, 127));
    }
}

TEST_F(ComposeTest, QuadrilateralPicturesKeepTheClipTheyFind)
{
    // Within an outer clip, the picture goes through the clip narrowed to
    // its covered pixels, and the outer clip is back afterwards.
    const DrawingSurface picture = Picture(4, 2, Coded);
    Open(60, 50);
    const QRegion outer(0, 0, 20, 50);  // device columns 0 .. 19
    Rec().SetClipRegion(outer);
    TexVertex64 corners[4];
    const QPoint at[4] = {{2, 40}, {45, 44}, {40, 5}, {6, 3}};
    for (int i = 0; i < 4; ++i) {
        corners[i].x = at[i].x();
        corners[i].y = at[i].y();
    }
    TexMapQuadToMetafile(Rec(), corners, picture, 1, 1);
    EXPECT_TRUE(Rec().HasClip());
    EXPECT_EQ(Rec().ClipRegion(), outer);
    const auto regions = All(emf::kExtSelectClipRgn);
    ASSERT_EQ(regions.size(), 3u);
    QRegion narrowed;
    for (const EmfRectL& e : regions[1]->region->rects)
        narrowed += QRect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1));
    EXPECT_FALSE(narrowed.isEmpty());
    EXPECT_EQ(narrowed.intersected(outer), narrowed);
    EXPECT_EQ(regions[2]->region->rects.size(), 1u);  // the outer clip again
    EXPECT_EQ(All(emf::kStretchDIBits).size(), 1u);
}

TEST_F(ComposeTest, QuadrilateralPicturesBecomeOneMaskedPicture)
{
    // The covered pixels, white texels too, in one picture whose other
    // pixels are transparent, recorded through the quadrilateral.
    const DrawingSurface picture = Picture(4, 2, [](int x, int y) { return x == 1 ? clWhite : Coded(x, y); });
    // Logical corners left of and below the page origin: the device shows
    // them (the page starts at x = -30, y = -20).
    for (const QPoint origin : {QPoint(0, 0), QPoint(-30, -20)}) {
        Open(60, 50, origin);
        const QPoint o = origin;
        TexVertex64 corners[4];
        const QPoint at[4] = {{2, 40}, {45, 44}, {40, 5}, {6, 3}};  // a trapezoid
        for (int i = 0; i < 4; ++i) {
            corners[i].x = at[i].x() + o.x();
            corners[i].y = at[i].y() + o.y();
        }
        TexMapQuadToMetafile(Rec(), corners, picture, 1, 1);

        // What the mapper writes on a picture with the same corners.
        DrawingSurface expected(60, 50);
        DrawingSurface untouched(60, 50);
        TexVertex64 local[4];
        for (int i = 0; i < 4; ++i) {
            local[i].x = at[i].x();
            local[i].y = at[i].y();
        }
        expected.FillRect(0, 0, 60, 50, clBlack);
        TexMapQuadToCanvas(expected, local, picture, 1, 1);
        untouched.FillRect(0, 0, 60, 50, clWhite);
        TexMapQuadToCanvas(untouched, local, picture, 1, 1);
        std::vector<std::pair<QPoint, std::int64_t>> want, got;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x)
                if (expected.Pixel(x, y) == untouched.Pixel(x, y))
                    want.emplace_back(QPoint(x + o.x(), y + o.y()), expected.Pixel(x, y));
        const auto pictures = All(emf::kStretchDIBits);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_TRUE(All(emf::kSetPixelV).empty());
        const EmfPicture& p = *pictures[0]->picture;
        EXPECT_EQ(p.bitCount, 32);
        // Row j of the picture shows the logical pixel row yDest - j (its
        // destination runs down from its upper edge, and a pixel row y
        // covers y - 1 .. y under the mapping with y up).
        for (int j = 0; j < p.image.height(); ++j)
            for (int i = 0; i < p.image.width(); ++i) {
                const QRgb c = p.image.pixel(i, j);
                if (qAlpha(c) == 255)
                    got.emplace_back(QPoint(p.xDest + i, p.yDest - j), RgbToColor(qRed(c), qGreen(c), qBlue(c)));
                else
                    EXPECT_EQ(c, 0x00FFFFFFu);
            }
        std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) {
            return std::make_pair(a.first.y(), a.first.x()) < std::make_pair(b.first.y(), b.first.x());
        });
        const auto clips = All(emf::kExtSelectClipRgn);
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_FALSE(clips[0]->region->isDefault);
        EXPECT_TRUE(clips[1]->region->isDefault);
        EXPECT_GT(want.size(), 1000u);
        EXPECT_EQ(got, want);
    }
}
