// The shortcuts the surface takes for the moving selection's many small
// shapes must give the pixels of the general drawing they stand for.
#include "platform/surface.h"
#include "tests/common/pixels.h"
#include <gtest/gtest.h>
#include <QRegion>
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

}  // namespace
