// The shortcuts the surface takes for the moving selection's many small
// shapes must give the pixels of the general drawing they stand for.
#include "platform/surface.h"
#include "tests/common/pixels.h"
#include <gtest/gtest.h>
#include <QImage>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <array>
#include <random>
#include <string>
#include <vector>

using namespace surface_test;

namespace {

constexpr ColorValue kPen = 0x0000FF;
constexpr ColorValue kBrush = 0x00FF00;
constexpr int kSize = 24;

// The tools and clip of one case, set the same on every surface compared.
struct Tools {
    const char* name;
    PixelLayout layout;
    BrushStyle brush;
    RasterMode mode;
    PenStyle pen;
    int width;
    bool clipped;  // a clip region of two pieces with a hole between them
};

const Tools kTools[] = {
    {"solid frame, solid fill", PixelLayout::Bgr24, BrushStyle::Solid, RasterMode::Copy, PenStyle::Solid, 1, false},
    {"solid frame, no fill", PixelLayout::Bgr24, BrushStyle::Clear, RasterMode::Copy, PenStyle::Solid, 1, false},
    {"32-bit pixels", PixelLayout::Rgb32, BrushStyle::Solid, RasterMode::Copy, PenStyle::Solid, 1, false},
    {"clip of two pieces", PixelLayout::Bgr24, BrushStyle::Solid, RasterMode::Copy, PenStyle::Solid, 1, true},
    {"xor", PixelLayout::Bgr24, BrushStyle::Solid, RasterMode::Xor, PenStyle::Solid, 1, false},
    {"dashed frame", PixelLayout::Bgr24, BrushStyle::Solid, RasterMode::Copy, PenStyle::Dot, 1, false},
    {"hatched fill", PixelLayout::Bgr24, BrushStyle::Cross, RasterMode::Copy, PenStyle::Solid, 1, false},
    {"wide frame", PixelLayout::Bgr24, BrushStyle::Solid, RasterMode::Copy, PenStyle::Solid, 3, true},
};

std::unique_ptr<DrawingSurface> Prepared(const Tools& t)
{
    auto s = std::make_unique<DrawingSurface>(kSize, kSize, t.layout);
    // A picture that is not plain white, so that copy and xor differ.
    for (int y = 0; y < kSize; y += 3)
        s->FillRect(0, y, kSize, y + 1, 0x404040);
    SurfacePen pen;
    pen.color = kPen;
    pen.style = t.pen;
    pen.width = t.width;
    s->SetPen(pen);
    s->SetBrush(SurfaceBrush{kBrush, t.brush});
    s->SetRasterMode(t.mode);
    if (t.clipped)
        s->SetClipRegion(QRegion(2, 2, 9, 20) + QRegion(14, 0, 8, 22));
    return s;
}

// Corners in order, both ways round and starting along either axis;
// degenerate and partly or wholly off the surface.
const std::array<QPoint, 4> kRectangles[] = {
    {QPoint(3, 4), QPoint(3, 9), QPoint(8, 9), QPoint(8, 4)},
    {QPoint(3, 4), QPoint(8, 4), QPoint(8, 9), QPoint(3, 9)},
    {QPoint(15, 12), QPoint(6, 12), QPoint(6, 2), QPoint(15, 2)},
    {QPoint(5, 5), QPoint(5, 6), QPoint(6, 6), QPoint(6, 5)},
    {QPoint(7, 7), QPoint(7, 7), QPoint(7, 7), QPoint(7, 7)},
    {QPoint(2, 10), QPoint(2, 10), QPoint(20, 10), QPoint(20, 10)},
    {QPoint(4, 1), QPoint(4, 18), QPoint(4, 18), QPoint(4, 1)},
    {QPoint(-5, -3), QPoint(-5, 11), QPoint(12, 11), QPoint(12, -3)},
    {QPoint(18, 20), QPoint(18, 40), QPoint(40, 40), QPoint(40, 20)},
    {QPoint(-2000000000, -2000000000), QPoint(-2000000000, 2000000000), QPoint(2000000000, 2000000000),
     QPoint(2000000000, -2000000000)},
    {QPoint(30, 30), QPoint(30, 35), QPoint(35, 35), QPoint(35, 30)},
};

TEST(SurfaceShortcuts, RectanglePolygonsGiveThePixelsOfTheGeneralFill)
{
    for (const Tools& t : kTools)
        for (const auto& corners : kRectangles) {
            SCOPED_TRACE(std::string(t.name) + ", first corner " + std::to_string(corners[0].x()) + ", " +
                         std::to_string(corners[0].y()));
            auto quick = Prepared(t);
            quick->Polygon(corners);
            // The first corner again at the end: the same polygon, which no
            // shortcut takes.
            const std::vector<QPoint> closed{corners[0], corners[1], corners[2], corners[3], corners[0]};
            auto general = Prepared(t);
            general->Polygon(closed);
            EXPECT_TRUE(SamePixels(*quick, *general));
        }
}

TEST(SurfaceShortcuts, LineSegmentsDrawAsMoveToAndLineToPairs)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> coordinate(-10, kSize + 10);
    for (const Tools& t : kTools) {
        SCOPED_TRACE(t.name);
        std::vector<QPoint> points;
        for (int i = 0; i < 12; ++i)
            points.emplace_back(coordinate(random), coordinate(random));
        points.push_back(points.back());  // a segment of no length
        auto quick = Prepared(t);
        quick->LineSegments(points);
        auto pairs = Prepared(t);
        for (std::size_t i = 1; i < points.size(); ++i) {
            pairs->MoveTo(points[i - 1].x(), points[i - 1].y());
            pairs->LineTo(points[i].x(), points[i].y());
        }
        EXPECT_TRUE(SamePixels(*quick, *pairs));
        EXPECT_EQ(quick->CurrentPosition(), points.back());
        // A following dashed line continues from the same pattern position.
        for (auto* s : {quick.get(), pairs.get()}) {
            s->SetPenStyle(PenStyle::Dash);
            s->LineTo(1, kSize - 2);
        }
        EXPECT_TRUE(SamePixels(*quick, *pairs));
    }
}

// Solid copy-mode lines have a drawing loop of their own; xor-mode lines
// keep the general one. Drawn once on white, both must light the same
// pixels, short lines and lines far longer than the surface alike.
TEST(SurfaceShortcuts, SolidCopyLinesLightThePixelsOfXorLines)
{
    const std::array<QPoint, 2> lines[] = {
        {QPoint(1, 1), QPoint(20, 7)},
        {QPoint(20, 3), QPoint(2, 22)},
        {QPoint(5, 23), QPoint(5, 0)},
        {QPoint(-30, 12), QPoint(50, 13)},
        {QPoint(-2000000000, -1999999990), QPoint(2000000000, 2000000010)},
        {QPoint(2000000000, 12), QPoint(-2000000000, 11)},
    };
    for (bool clipped : {false, true})
        for (const auto& line : lines) {
            SCOPED_TRACE(std::to_string(line[0].x()) + (clipped ? " clipped" : ""));
            DrawingSurface copy(kSize, kSize), xored(kSize, kSize);
            for (auto* s : {&copy, &xored}) {
                if (clipped)
                    s->SetClipRegion(QRegion(3, 3, 15, 15));
                s->MoveTo(line[0].x(), line[0].y());
            }
            copy.SetPenColor(clBlack);
            copy.LineTo(line[1].x(), line[1].y());
            xored.SetPenColor(clWhite);
            xored.SetRasterMode(RasterMode::Xor);
            xored.LineTo(line[1].x(), line[1].y());
            EXPECT_EQ(Picture(copy, clWhite), Picture(xored, clWhite));
            EXPECT_GT(Ink(copy), 0);
        }
}

// Lines whose ends both lie on the box of a clip of one rectangle skip the
// general road's cutting: the same lines, each in its own colour, drawn by
// both roads give the same pixels and move a pattern on by the same steps.
TEST(SurfaceShortcuts, LinesWithinOneClipRectangleGiveThePixelsOfTheGeneralRoad)
{
    const QRect boxes[] = {QRect(0, 0, kSize, kSize), QRect(3, 2, 15, 17)};
    std::mt19937 random(23);
    for (PixelLayout layout : {PixelLayout::Bgr24, PixelLayout::Rgb32})
        for (const QRect& box : boxes) {
            SCOPED_TRACE(std::to_string(box.width()) + (layout == PixelLayout::Bgr24 ? " bgr24" : " rgb32"));
            const QSize size(kSize, kSize);
            const QImage::Format format = layout == PixelLayout::Bgr24 ? QImage::Format_BGR888 : QImage::Format_RGB32;
            QImage within(size, format), general(size, format);
            within.fill(Qt::white);
            general.fill(Qt::white);
            const int bpp = layout == PixelLayout::Bgr24 ? 3 : 4;
            const surface_raster::PixelRows withinRows{within.bits(), within.bytesPerLine(), bpp, kSize, kSize};
            const surface_raster::PixelRows generalRows{general.bits(), general.bytesPerLine(), bpp, kSize, kSize};
            const surface_raster::ClipArea clip(size, QRegion(box));
            ASSERT_TRUE(clip.IsSingleRect());
            // Short lines (the most), lines across the box, of no length.
            std::uniform_int_distribution<int> x(box.left(), box.right()), y(box.top(), box.bottom()), near(-3, 3);
            for (int i = 0; i < 400; ++i) {
                const QPoint a(x(random), y(random));
                QPoint b = i % 3 == 0 ? QPoint(x(random), y(random)) : a + QPoint(near(random), near(random));
                b = QPoint(std::clamp(b.x(), box.left(), box.right()), std::clamp(b.y(), box.top(), box.bottom()));
                ASSERT_TRUE(surface_raster::PixelWithin(a, box) && surface_raster::PixelWithin(b, box));
                surface_raster::LinePaint paint;
                paint.color = surface_raster::ToPixelColor(ColorValue(0x102030 * (i % 7 + 1)));
                std::int64_t steps = 0;
                surface_raster::DrawThinLine(generalRows, clip, a, b, paint, steps);
                EXPECT_EQ(surface_raster::DrawThinLineWithin(withinRows, a, b, paint.color), steps);
            }
            EXPECT_EQ(within, general);
        }
}

// The same through the surface's calls: a clip of one rectangle takes the
// shortcut, the same rectangle less a far pixel does not.
TEST(SurfaceShortcuts, LineToAndLineSegmentsWithinTheClipDrawAsTheGeneralRoad)
{
    std::mt19937 random(29);
    std::uniform_int_distribution<int> coordinate(2, 20), colour(0, 0xFFFFFF);
    const QRegion box(1, 1, 21, 21);
    DrawingSurface quick(kSize, kSize), general(kSize, kSize);
    quick.SetClipRegion(box);
    general.SetClipRegion(box - QRegion(21, 21, 1, 1));
    for (int i = 0; i < 60; ++i) {
        const ColorValue pen = ColorValue(colour(random));
        std::vector<QPoint> points;
        for (int k = 0; k < 5; ++k)
            points.emplace_back(coordinate(random), coordinate(random));
        const int dotsTo = coordinate(random) / 2;
        for (auto* s : {&quick, &general}) {
            s->SetPenColor(pen);
            s->SetPenStyle(PenStyle::Solid);
            if (i % 2 == 0) {
                s->LineSegments(points);
            } else {
                s->MoveTo(points[0].x(), points[0].y());
                for (std::size_t k = 1; k < points.size(); ++k)
                    s->LineTo(points[k].x(), points[k].y());
            }
            // A dashed line on from where the pattern was left.
            s->SetPenStyle(PenStyle::Dot);
            s->LineTo(dotsTo, 3);
        }
        ASSERT_TRUE(SamePixels(quick, general)) << i;
    }
}

// Lines marked rather than drawn mark the pixels they would light, when
// they are drawn by the shortcut, and nothing else; the picture stays.
TEST(SurfaceShortcuts, MarkedLinesAreThePixelsTheShortcutLights)
{
    std::mt19937 random(31);
    std::uniform_int_distribution<int> inside(0, kSize - 1), anywhere(-6, kSize + 5);
    for (const Tools& t : kTools) {
        const bool shortcut =
            t.mode == RasterMode::Copy && t.pen == PenStyle::Solid && t.width == 1 && !t.clipped;
        for (int i = 0; i < 40; ++i) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(i));
            const bool allInside = i % 4 != 3;
            std::vector<QPoint> points;
            for (int k = 0; k < 6; ++k)
                points.emplace_back(allInside ? inside(random) : anywhere(random),
                                    allInside ? inside(random) : anywhere(random));
            const auto draw = [&](DrawingSurface& s) {
                if (i % 2 == 0) {
                    s.LineSegments(points);
                } else {
                    s.MoveTo(points[0].x(), points[0].y());
                    for (std::size_t k = 1; k < points.size(); ++k)
                        s.LineTo(points[k].x(), points[k].y());
                }
            };
            std::unique_ptr<DrawingSurface> drawn = Prepared(t), marked = Prepared(t);
            std::vector<std::int64_t> before;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    before.push_back(drawn->Pixel(x, y));
            draw(*drawn);
            std::vector<std::uint64_t> marks(kSize, 0);  // a row of 64 bits a row
            marked->MarkLinesIn(marks.data(), 64);
            draw(*marked);
            marked->MarkLinesIn(nullptr, 0);
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const std::int64_t was = before[std::size_t(y * kSize + x)];
                    const bool lit = drawn->Pixel(x, y) != was;
                    const bool mark = (marks[std::size_t(y)] >> x & 1) != 0;
                    ASSERT_EQ(marked->Pixel(x, y), was) << x << " " << y;
                    if (shortcut && allInside)
                        ASSERT_EQ(mark, lit) << x << " " << y;
                    else if (shortcut)
                        ASSERT_TRUE(lit || !mark) << x << " " << y;
                    else
                        ASSERT_FALSE(mark) << x << " " << y;
                }
            }
        }
    }
}

// The surface keeps its rows between drawing calls; a copy of its picture
// taken meanwhile, a picture moved in or made anew must not be drawn
// through rows kept from before.
TEST(SurfaceRows, PicturesHandedOutMovedOrMadeAnewAreNotDrawnThroughOldRows)
{
    DrawingSurface s(16, 16);
    s.MoveTo(1, 1);
    s.LineTo(10, 1);
    const QImage handedOut = s.Image();
    const QImage before = handedOut.copy();
    s.MoveTo(1, 5);
    s.LineTo(10, 5);
    EXPECT_EQ(handedOut, before);
    EXPECT_EQ(s.Pixel(3, 5), clBlack);

    DrawingSurface moved(std::move(s));
    moved.MoveTo(1, 9);
    moved.LineTo(10, 9);
    EXPECT_EQ(moved.Pixel(3, 9), clBlack);
    DrawingSurface other(4, 4);
    other.MoveTo(0, 0);
    other.LineTo(3, 0);
    other = std::move(moved);
    other.MoveTo(1, 11);
    other.LineTo(10, 11);
    EXPECT_EQ(other.Pixel(3, 11), clBlack);
    EXPECT_EQ(other.Pixel(3, 9), clBlack);

    ASSERT_TRUE(other.Resize(30, 30));
    other.MoveTo(1, 25);
    other.LineTo(28, 25);
    EXPECT_EQ(Ink(other), 27);

    // Rows written through ScanLine while a copy is held.
    const QImage held = other.Image();
    const QImage heldBefore = held.copy();
    other.ScanLine(2)[0] = 0;
    other.MoveTo(1, 27);
    other.LineTo(28, 27);
    EXPECT_EQ(held, heldBefore);
    EXPECT_EQ(Ink(other), 55);
}

}  // namespace
