#include "render/texmap.h"
#include "platform/surface.h"
#include "render/bigbitmap.h"
#include "render/bmpshape.h"

#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// A texture whose texel (x, y) is (R = 4x + 1, G = 4y + 1, B = 9): never
// white, and the position can be read back from the colour.
DrawingSurface CodedTexture(int w, int h)
{
    DrawingSurface t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel(x, y, RgbToColor(4 * x + 1, 4 * y + 1, 9));
    return t;
}

ColorValue Coded(int x, int y)
{
    return RgbToColor(4 * x + 1, 4 * y + 1, 9);
}

TexVertex64 V(double x, double y, double u = 0, double v = 0)
{
    TexVertex64 p;
    p.x = x;
    p.y = y;
    p.z = 1.0;
    p.u = u;
    p.v = v;
    return p;
}

// The square (x0, y0)-(x0 + size, y0 + size) with u, v from 0 to uv.
std::vector<TexVertex64> Square(double x0, double y0, double size, double uv)
{
    return {V(x0, y0, 0, 0), V(x0 + size, y0, uv, 0), V(x0 + size, y0 + size, uv, uv), V(x0, y0 + size, 0, uv)};
}

int CountNotWhite(const DrawingSurface& s)
{
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            n += s.Pixel(x, y) != clWhite;
    return n;
}

// ------------------------------------------------------------ pixel writers

TEST(TexPixelWriters, PutPixelWritesTexelBytesAndSkipsTheTransparentColour)
{
    DrawingSurface s(4, 1);
    // A texel keeps blue in bits 16..23: 0x0A0B0C is B = 10, G = 11, R = 12.
    PutPixel(s, 1, 0, clWhite, 0x0A0B0C);
    EXPECT_EQ(s.Pixel(1, 0), RgbToColor(12, 11, 10));
    s.SetPixel(2, 0, clBlack);
    PutPixel(s, 2, 0, clWhite, 0xFFFFFF);
    PutPixel(s, 2, 0, clWhite, -1);  // outside the texture
    EXPECT_EQ(s.Pixel(2, 0), clBlack);
}

TEST(TexPixelWriters, PutPixelBlendWeighsOldAndNew)
{
    DrawingSurface s(2, 1);
    s.SetPixel(0, 0, RgbToColor(200, 200, 200));
    PutPixelBlend(s, 0, 0, clWhite, 128, 0x646464);  // every byte 100
    // 200 * 128 / 256 + (128 * 100 >> 8) = 100 + 50
    EXPECT_EQ(s.Pixel(0, 0), RgbToColor(150, 150, 150));
    s.SetPixel(1, 0, RgbToColor(200, 200, 200));
    PutPixelBlend(s, 1, 0, clWhite, 0, 0x000000);
    EXPECT_EQ(s.Pixel(1, 0), RgbToColor(199, 199, 199));  // inv = 255
    PutPixelBlend(s, 1, 0, clWhite, 128, 0xFFFFFF);
    EXPECT_EQ(s.Pixel(1, 0), RgbToColor(199, 199, 199));
}

TEST(TexPixelWriters, ThirtyTwoBitRowsKeepTheirFourthByte)
{
    DrawingSurface s(1, 1, PixelLayout::Rgb32);
    PutPixel(s, 0, 0, clWhite, 0x0A0B0C);
    EXPECT_EQ(s.Pixel(0, 0), RgbToColor(12, 11, 10));
    EXPECT_EQ(s.ScanLine(0)[3], 0xFF);
}

TEST(TexVertexRecord, SetTexVertexFillsAndReturns)
{
    TexVertex v;
    const TexVertex r = SetTexVertex(v, 1, 2, 3, 4, 5);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.w, 3);
    EXPECT_EQ(v.u, 4);
    EXPECT_EQ(v.v, 5);
    EXPECT_EQ(r.v, 5);
}

// ------------------------------------------------------- scan-line mapper

TEST(TexMapPolygon, TooFewVerticesOrNoWholeRowDrawNothing)
{
    const DrawingSurface tex = CodedTexture(4, 4);
    DrawingSurface s(30, 30);
    std::vector<TexVertex64> two = {V(0, 0), V(20, 20)};
    TexMapPolygon(s, two, tex);
    // 10.6 and 11.4 both round to row 11.
    std::vector<TexVertex64> flat = {V(0, 10.6), V(20, 10.6), V(20, 11.4), V(0, 11.4)};
    TexMapPolygon(s, flat, tex);
    TexMapPolygon(s, {}, tex);
    EXPECT_EQ(CountNotWhite(s), 0);
}

TEST(TexMapPolygon, SquareTakesTheTextureOnce)
{
    const DrawingSurface tex = CodedTexture(50, 50);
    DrawingSurface s(110, 110);
    TexMapPolygon(s, Square(0, 0, 100, 1), tex);
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 110; ++x) {
            const ColorValue expected = x < 100 && y < 100 ? Coded(50 * x / 100, 50 * y / 100) : clWhite;
            ASSERT_EQ(s.Pixel(x, y), expected) << x << "," << y;
        }
}

TEST(TexMapPolygon, CoordinatesBeyondOneRepeatTheTexture)
{
    const DrawingSurface tex = CodedTexture(50, 50);
    DrawingSurface s(100, 100);
    TexMapPolygon(s, Square(0, 0, 100, 2), tex);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(s.Pixel(x, y), Coded(x % 50, y % 50)) << x << "," << y;
}

TEST(TexMapPolygon, WhiteAndNegativeTexelsLeaveTheDestination)
{
    DrawingSurface tex(2, 1);
    tex.SetPixel(0, 0, clBlack);  // texel 1 stays white
    DrawingSurface s(8, 4);
    s.FillRect(0, 0, 8, 4, RgbToColor(0, 128, 0));
    // u from 0 to 1 over 8 pixels: columns 0..3 take texel 0, 4..7 texel 1.
    std::vector<TexVertex64> quad = {V(0, 0, 0, 0), V(8, 0, 1, 0), V(8, 4, 1, 0.5), V(0, 4, 0, 0.5)};
    TexMapPolygon(s, quad, tex);
    EXPECT_EQ(s.Pixel(1, 1), clBlack);
    EXPECT_EQ(s.Pixel(6, 1), RgbToColor(0, 128, 0));
    // u from -1 to 0: negative positions read outside the texture.
    DrawingSurface n(8, 4);
    n.FillRect(0, 0, 8, 4, RgbToColor(0, 128, 0));
    std::vector<TexVertex64> left = {V(0, 0, -1, 0), V(8, 0, 0, 0), V(8, 4, 0, 0.5), V(0, 4, -1, 0.5)};
    TexMapPolygon(n, left, tex);
    // Column 5: u = -0.375, position floor(2 u) = -1 reads outside; column
    // 1: u = -0.875, position -2 is a whole multiple of the width and wraps
    // to texel 0.
    EXPECT_EQ(n.Pixel(5, 1), RgbToColor(0, 128, 0));
    EXPECT_EQ(n.Pixel(4, 1), RgbToColor(0, 128, 0));
    EXPECT_EQ(n.Pixel(1, 1), clBlack);
}

TEST(TexMapPolygon, BlendFormsWeighTheTexel)
{
    DrawingSurface tex(1, 1);
    tex.SetPixel(0, 0, RgbToColor(100, 100, 100));
    DrawingSurface s(10, 10), prn(10, 10);
    for (DrawingSurface* d : {&s, &prn})
        d->FillRect(0, 0, 10, 10, RgbToColor(200, 200, 200));
    TexMapPolygonBlend(s, Square(0, 0, 10, 1), tex, 128);
    TexMapPolygonBlendPrn(prn, Square(0, 0, 10, 1), tex, 128);
    EXPECT_EQ(s.Pixel(5, 5), RgbToColor(150, 150, 150));
    EXPECT_EQ(s.Image(), prn.Image());
}

TEST(TexMapPolygon, PerspectiveWeightDividesTheCoordinates)
{
    const DrawingSurface tex = CodedTexture(4, 4);
    DrawingSurface s(8, 8);
    // u, v are given times w = 2: the mapping is that of u, v / 2.
    std::vector<TexVertex64> quad = Square(0, 0, 8, 2);
    for (TexVertex64& p : quad)
        p.z = 2;
    TexMapPolygon(s, quad, tex);
    EXPECT_EQ(s.Pixel(0, 0), Coded(0, 0));
    EXPECT_EQ(s.Pixel(7, 7), Coded(3, 3));
    // w = 0 reads texel (0, 0) everywhere.
    for (TexVertex64& p : quad)
        p.z = 0;
    DrawingSurface z(8, 8);
    TexMapPolygon(z, quad, tex);
    EXPECT_EQ(z.Pixel(7, 7), Coded(0, 0));
}

TEST(TexMapPolygon, PolygonFarAboveAndLeftOfThePictureMapsItsVisibleCorner)
{
    // 1024 pixels carry the texture once: every step is exact, so the visible
    // corner shows the texels the row-by-row scan would give.
    const DrawingSurface tex = CodedTexture(64, 64);
    DrawingSurface s(24, 24);
    TexMapPolygon(s, Square(-1000, -1000, 1024, 1), tex);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(s.Pixel(x, y), Coded(64 * (x + 1000) / 1024, 64 * (y + 1000) / 1024)) << x << "," << y;
}

TEST(TexMapPolygon, TriangleFillsBetweenItsEdges)
{
    DrawingSurface tex(1, 1);
    tex.SetPixel(0, 0, clBlack);
    DrawingSurface s(20, 20);
    std::vector<TexVertex64> tri = {V(0, 0), V(10, 10), V(0, 20)};
    TexMapPolygon(s, tri, tex);
    EXPECT_EQ(s.Pixel(2, 10), clBlack);
    EXPECT_EQ(s.Pixel(15, 10), clWhite);
    EXPECT_EQ(s.Pixel(8, 2), clWhite);  // right of the edge at row 2
    EXPECT_EQ(s.Pixel(1, 2), clBlack);
}

TEST(TexMapPolygon, TurnedRectangleIsCoveredInsideOnly)
{
    // A 60 x 30 rectangle turned by 30 degrees about (50, 50), the texture
    // once over it: pixels 1.5 inside its sides are written, pixels 1.5
    // outside are not, and the corners take the texture's corner texels.
    const DrawingSurface tex = CodedTexture(12, 6);
    const double c = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
    auto at = [&](double a, double b) { return std::pair(50 + a * c - b * s30, 50 + a * s30 + b * c); };
    const auto [x0, y0] = at(-30, -15);
    const auto [x1, y1] = at(30, -15);
    const auto [x2, y2] = at(30, 15);
    const auto [x3, y3] = at(-30, 15);
    std::vector<TexVertex64> quad = {V(x0, y0, 0, 0), V(x1, y1, 1, 0), V(x2, y2, 1, 1), V(x3, y3, 0, 1)};
    DrawingSurface s(100, 100);
    TexMapPolygon(s, quad, tex);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Back into the rectangle's own axes.
            const double dx = x - 50, dy = y - 50;
            const double a = dx * c + dy * s30, b = -dx * s30 + dy * c;
            const double inside = std::min(30 - std::abs(a), 15 - std::abs(b));
            if (inside > 1.5) {
                ASSERT_NE(s.Pixel(x, y), clWhite) << x << "," << y;
                // Affine mapping: the texel is (a + 30) / 5, (b + 15) / 5 cut to a
                // whole texel, give or take the pixel the edges start without
                // being moved to the row centre.
                const ColorValue p = ColorValue(s.Pixel(x, y));
                const int tx = (ColorRed(p) - 1) / 4, ty = (ColorGreen(p) - 1) / 4;
                ASSERT_LE(std::abs(tx + 0.5 - (a + 30) / 5), 0.75) << x << "," << y;
                ASSERT_LE(std::abs(ty + 0.5 - (b + 15) / 5), 0.75) << x << "," << y;
            }
            if (inside < -1.5) {
                ASSERT_EQ(s.Pixel(x, y), clWhite) << x << "," << y;
            }
        }
}

TEST(TexMapPolygon, ExtremeAndInvalidCoordinatesStayBounded)
{
    const DrawingSurface tex = CodedTexture(8, 8);
    DrawingSurface s(16, 16);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TexMapPolygon(s, Square(-1e12, -1e12, 2e12, 1), tex);
    TexMapPolygonBlend(s, std::vector<TexVertex64>{V(nan, 0), V(10, nan), V(0, 10)}, tex, 100);
    TexMapPolygon(s, std::vector<TexVertex64>{V(0, -inf), V(inf, 5), V(0, inf)}, tex);
    TexMapPolygon(s, std::vector<TexVertex64>{V(0, 0, nan, nan), V(16, 0, 1e300, 0), V(16, 16), V(0, 16)}, tex);
    SUCCEED();
}

TEST(TexMapPolygon, BigBitmapFormWritesEveryTexelWhiteIncluded)
{
    DrawingSurface tex(2, 1);
    tex.SetPixel(0, 0, clBlack);  // texel 1 white
    TBigBitmap big;
    big.SetSize(10, 6, 3);
    big.Canvas().SetBrush(SurfaceBrush{RgbToColor(0, 0, 200), BrushStyle::Solid});
    big.Canvas().FillRect(PixelRect{0, 0, 10, 6});
    std::vector<TexVertex> vs(4);
    SetTexVertex(vs[0], 0, 0, 1, 0, 0);
    SetTexVertex(vs[1], 8, 0, 1, 1, 0);
    SetTexVertex(vs[2], 8, 4, 1, 1, 1);
    SetTexVertex(vs[3], 0, 4, 1, 0, 1);
    TexMapPolygonToBigBitmap(big, vs, tex);
    DrawingSurface out(10, 6);
    ASSERT_TRUE(big.AssignTo(out));
    EXPECT_EQ(out.Pixel(1, 1), clBlack);
    EXPECT_EQ(out.Pixel(6, 1), clWhite);
    EXPECT_EQ(out.Pixel(9, 5), RgbToColor(0, 0, 200));
    // Far outside the big bitmap: nothing happens.
    SetTexVertex(vs[0], -1e9, -1e9, 1, 0, 0);
    TexMapPolygonToBigBitmap(big, vs, tex);
}

// ------------------------------------------------- inverse bilinear mapper

TEST(InverseBilinearMap, SolveQuadraticGivesRealRootsOnly)
{
    double r1 = 5, r2 = 5;
    EXPECT_EQ(SolveQuadratic(1, -3, 2, r1, r2), 1);
    EXPECT_DOUBLE_EQ(r1, 2);
    EXPECT_DOUBLE_EQ(r2, 1);
    EXPECT_EQ(SolveQuadratic(1, 0, 1, r1, r2), 0);
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(r2, 0);
    EXPECT_EQ(SolveQuadratic(0, 1, 1, r1, r2), 0);
}

TEST(InverseBilinearMap, UnitSquareCentre)
{
    // P0 (0, 0), P1 (10, 0), P2 (10, 10), P3 (0, 10); Q (5, 5).
    double ua = 0, va = 0, ub = 0, vb = 0;
    EXPECT_EQ(InverseBilinear(0, 10, 0, 5, 5, 0, 0, 10, ua, va, ub, vb), 1);
    EXPECT_DOUBLE_EQ(ua, 0.5);
    EXPECT_DOUBLE_EQ(va, 0.5);
    EXPECT_EQ(ub, -1000);
}

TEST(InverseBilinearMap, GeneralQuadrilateralRoundTrips)
{
    // P(u, v) = P0 + u e + v f + u v g for a trapezoid, then back.
    const double e[2] = {100, 0}, f[2] = {20, 50}, g[2] = {-40, 0};
    for (double u : {0.1, 0.5, 0.9})
        for (double v : {0.2, 0.7}) {
            const double hx = u * e[0] + v * f[0] + u * v * g[0], hy = u * e[1] + v * f[1] + u * v * g[1];
            double ua = 0, va = 0, ub = 0, vb = 0;
            InverseBilinear(g[0], e[0], f[0], hx, hy, g[1], e[1], f[1], ua, va, ub, vb);
            const bool a = std::abs(ua - u) < 1e-9 && std::abs(va - v) < 1e-9;
            const bool b = std::abs(ub - u) < 1e-9 && std::abs(vb - v) < 1e-9;
            EXPECT_TRUE(a || b) << u << "," << v;
        }
}

// Pixels well inside (margin 1) must be written, pixels well outside must not.
bool InTrapezoid(double x, double y, double m)
{
    // (0, 0), (100, 0), (80, 50), (20, 50): x from 0.4 y to 100 - 0.4 y.
    return y >= m && y <= 50 - m && x >= 0.4 * y + m && x <= 100 - 0.4 * y - m;
}

bool OutTrapezoid(double x, double y, double m)
{
    return y > 50 + m || x < 0.4 * y - m || x > 100 - 0.4 * y + m;
}

bool InSlanted(double x, double y, double m)
{
    // (0, 0), (0, 40), (50, 50), (50, 0): the top edge from (0, 40) to (50, 50).
    return x >= m && x <= 50 - m && y >= m && y <= 40 + 0.2 * x - m;
}

TEST(TexMapQuad, TrapezoidIsFilledInsideOnly)
{
    const DrawingSurface tex = CodedTexture(16, 16);
    // The same trapezoid listed from two corners: the second has its sides
    // P0P3 and P1P2 parallel (no quadratic term), which must map as well.
    const std::vector<std::vector<TexVertex64>> listings = {
        {V(0, 0), V(100, 0), V(80, 50), V(20, 50)},
        {V(0, 0), V(20, 50), V(80, 50), V(100, 0)},
    };
    for (const auto& corners : listings) {
        DrawingSurface s(110, 60);
        TexMapQuad(s, corners, tex, 1, 1);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 110; ++x) {
                if (InTrapezoid(x, y, 1)) {
                    ASSERT_NE(s.Pixel(x, y), clWhite) << x << "," << y;
                }
                if (OutTrapezoid(x, y, 1)) {
                    ASSERT_EQ(s.Pixel(x, y), clWhite) << x << "," << y;
                }
            }
        // The corner P0 takes texel (0, 0), the far side the last texels.
        EXPECT_EQ(s.Pixel(1, 0), Coded(0, 0));
    }
}

TEST(TexMapQuad, QuadWithAVerticalFirstSideIsMapped)
{
    const DrawingSurface tex = CodedTexture(16, 16);
    DrawingSurface s(60, 60);
    TexMapQuad(s, std::vector<TexVertex64>{V(0, 0), V(0, 40), V(50, 50), V(50, 0)}, tex, 1, 1);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (InSlanted(x, y, 1)) {
                ASSERT_NE(s.Pixel(x, y), clWhite) << x << "," << y;
            }
    EXPECT_EQ(s.Pixel(55, 5), clWhite);
}

TEST(TexMapQuad, SquareRepeatsUAndVTimes)
{
    const DrawingSurface tex = CodedTexture(50, 50);
    DrawingSurface once(101, 101), twice(101, 101);
    TexMapQuad(once, Square(0, 0, 100, 0), tex, 1, 1);
    TexMapQuad(twice, Square(0, 0, 100, 0), tex, 2, 2);
    for (int y = 0; y <= 100; y += 7)
        for (int x = 0; x <= 100; x += 3) {
            ASSERT_EQ(once.Pixel(x, y), Coded(50 * x / 100 % 50, 50 * y / 100 % 50)) << x << "," << y;
            ASSERT_EQ(twice.Pixel(x, y), Coded(x % 50, y % 50)) << x << "," << y;
        }
}

TEST(TexMapQuad, WritersDifferInWhiteAndBlending)
{
    DrawingSurface tex(2, 1);
    tex.SetPixel(0, 0, RgbToColor(100, 100, 100));  // texel 1 white
    const std::vector<TexVertex64> sq = Square(0, 0, 9, 0);
    const ColorValue grey200 = RgbToColor(200, 200, 200);
    DrawingSurface opaque(10, 10), blend(10, 10), canvas(10, 10);
    for (DrawingSurface* d : {&opaque, &blend, &canvas})
        d->FillRect(0, 0, 10, 10, grey200);
    TexMapQuad(opaque, sq, tex, 1, 1);
    TexMapQuadBlend(blend, sq, tex, 128, 1, 1);
    canvas.SetClipRegion(QRegion(0, 0, 10, 5));
    TexMapQuadToCanvas(canvas, sq, tex, 1, 1);
    EXPECT_EQ(opaque.Pixel(2, 2), RgbToColor(100, 100, 100));
    EXPECT_EQ(opaque.Pixel(7, 2), grey200);
    EXPECT_EQ(blend.Pixel(2, 2), RgbToColor(150, 150, 150));
    EXPECT_EQ(blend.Pixel(7, 2), grey200);
    EXPECT_EQ(canvas.Pixel(2, 2), RgbToColor(100, 100, 100));
    EXPECT_EQ(canvas.Pixel(7, 2), clWhite);  // white texels are written here
    EXPECT_EQ(canvas.Pixel(7, 7), grey200);  // outside the clip region
}

TEST(TexMapQuad, DegenerateAndExtremeCornersStayBounded)
{
    const DrawingSurface tex = CodedTexture(4, 4);
    DrawingSurface s(20, 20);
    TexMapQuad(s, std::vector<TexVertex64>{V(0, 0), V(10, 0), V(10, 10)}, tex, 1, 1);  // three corners
    EXPECT_EQ(CountNotWhite(s), 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TexMapQuad(s, Square(-1e15, -1e15, 3e15, 0), tex, 1, 1);
    TexMapQuadBlend(s, std::vector<TexVertex64>{V(nan, 0), V(10, nan), V(10, 10), V(0, 10)}, tex, 10, nan, 1e300);
    TexMapQuadToCanvas(s, std::vector<TexVertex64>{V(5, 5), V(5, 5), V(5, 5), V(5, 5)}, tex, 1, 1);
    SUCCEED();
}

}  // namespace

namespace {

// A picture written on a surface kept to a part of itself (a part or band
// of a page drawn anew) stays within that part, every writer alike.
TEST(TexMapClip, EveryWriterKeepsToTheClipBox)
{
    const DrawingSurface tex = CodedTexture(50, 50);
    const std::vector<TexVertex64> square = Square(0, 0, 100, 1);
    struct Writer {
        const char* name;
        void (*write)(DrawingSurface&, const std::vector<TexVertex64>&, const DrawingSurface&);
    };
    const Writer writers[] = {
        {"polygon", [](DrawingSurface& s, const std::vector<TexVertex64>& v, const DrawingSurface& t) {
             TexMapPolygon(s, v, t);
         }},
        {"polygon blended", [](DrawingSurface& s, const std::vector<TexVertex64>& v, const DrawingSurface& t) {
             TexMapPolygonBlend(s, v, t, 128);
         }},
        {"quad", [](DrawingSurface& s, const std::vector<TexVertex64>& v, const DrawingSurface& t) {
             TexMapQuad(s, v, t, 1.0, 1.0);
         }},
        {"quad blended", [](DrawingSurface& s, const std::vector<TexVertex64>& v, const DrawingSurface& t) {
             TexMapQuadBlend(s, v, t, 128, 1.0, 1.0);
         }},
    };
    for (const Writer& writer : writers) {
        DrawingSurface s(110, 110);
        s.IntersectClipRect(20, 30, 60, 70);
        writer.write(s, square, tex);
        int inside = 0;
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 110; ++x) {
                const bool in = x >= 20 && x < 60 && y >= 30 && y < 70;
                if (in)
                    inside += s.Pixel(x, y) != clWhite;
                else
                    ASSERT_EQ(s.Pixel(x, y), clWhite) << writer.name << " at " << x << "," << y;
            }
        EXPECT_EQ(inside, 40 * 40) << writer.name;
    }
}

}  // namespace
