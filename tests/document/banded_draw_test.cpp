// Pages drawn in bands of rows on several threads come out pixel for pixel
// as drawn on one thread.
#include "document_fixture.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/solid.h"
#include "figures/ten.h"
#include "platform/bandworkers.h"
#include "platform/encoding.h"
#include "platform/surface.h"
#include "render/canvas2d.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <random>

using namespace doctest;

namespace {

// Moves the figure just added to the current layer into group.
void IntoGroup(TPageData& doc, TZukei* figure, TGroup* group)
{
    if (figure == nullptr || group == nullptr)
        return;
    TGLayar* layer = doc.CurrentLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->children.empty());
    ASSERT_EQ(layer->children.back(), figure);
    layer->children.pop_back();
    group->AddChild(figure);
}

void Decorate(XY& end, std::mt19937& random)
{
    end.markKind = int(random() % 12);
    end.markSize = 0.5 + double(random() % 100) / 10.0;
    end.markAngle = 10.0 + double(random() % 50);
}

// A polygon of 2 to 8 vertices scattered around (x, y) within radius r
// (crossing itself often): filled, outlined, both or neither, open or
// closed, of every line type and width, some with a gradation and some
// washed translucent.
TPolygon* RandomPolygon(double x, double y, double r, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto* polygon = new TPolygon;
    const int n = 2 + int(random() % 7);
    for (int k = 0; k < n; ++k) {
        const double a = unit(random) * 6.3, d = r * unit(random);
        XY v;
        v.x = x + d * std::cos(a);
        v.y = y + d * std::sin(a);
        polygon->vertices.push_back(v);
    }
    polygon->closed = std::uint8_t(random() % 5 != 0);
    polygon->filled = std::uint8_t(random() % 3 != 0);
    polygon->outlined = std::uint8_t(random() % 2);
    polygon->lineType = std::uint8_t(random() % 12);
    polygon->penWidth = unit(random) * 3.0;
    polygon->penColor = std::int32_t(random() & 0xFFFFFF);
    polygon->brushColor = std::int32_t(random() & 0xFFFFFF);
    polygon->brushColor2 = std::int32_t(random() & 0xFFFFFF);
    polygon->gradationMode = std::uint8_t(random() % 3 == 0 ? random() % 5 : 0);
    polygon->alpha = random() % 4 == 0 ? std::int32_t(random() % 255) : 255;
    polygon->UpdateBounds(nullptr);
    return polygon;
}

// A page of count figures over an A3 sheet and well beyond it: lines of every
// type and width with end marks and labels, arcs, ellipses and circles
// (filled or not, with end marks), texts at many angles and sizes; with 5
// kinds also polygons (see RandomPolygon; every 17th large enough to reach
// over many bands and out of the view) and solids; every fifth figure in
// nested groups.
void FillRandomPage(TPageData& doc, int count, unsigned pageNumber, int kinds = 3)
{
    AddLayers(doc, {"a", "b"});
    std::mt19937 random(pageNumber);
    std::uniform_real_distribution<double> x(-60.0, 480.0), y(-60.0, 360.0), size(0.2, 200.0), unit(0.0, 1.0);
    const AnsiString words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", Sjis(u8"図面寸法"), "x^u2+y"};
    TGroup* outer = nullptr;
    TGroup* inner = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 500 == 0) {
            outer = new TGroup;
            inner = new TGroup;
            outer->AddChild(inner);
            doc.CurrentLayer()->AddChild(outer);
        }
        TZukei* f = nullptr;
        const double x1 = x(random), y1 = y(random);
        switch (i % kinds) {
        case 0: {
            const double a = unit(random) * 6.3, l = size(random);
            f = doc.AddLine(x1, y1, x1 + l * std::cos(a), y1 + l * std::sin(a), int(random() % 16),
                            std::uint8_t(random() % 12));
            if (auto* line = dynamic_cast<TSen*>(f)) {
                line->penWidth = unit(random) * 3.0;
                line->penColor = std::int32_t(random() & 0xFFFFFF);
                if (i % 7 == 0) {
                    Decorate(line->ends[0], random);
                    Decorate(line->ends[1], random);
                }
                if (i % 31 == 0)
                    line->labelMode = std::uint8_t(1 + random() % 4);
            }
            break;
        }
        case 1: {
            const int full = i % 4 == 0 ? 1 : 0;
            f = doc.AddArc(x1, y1, size(random) / 2.0, unit(random) * 360.0, full ? 360.0 : unit(random) * 350.0,
                           i % 2 ? 1.0 : 0.1 + unit(random), unit(random) * 360.0, full, int(random() % 16),
                           std::uint8_t(i % 11 == 0 ? 101 + random() % 4 : random() % 12));
            if (auto* arc = dynamic_cast<TEnko*>(f)) {
                arc->penWidth = unit(random) * 3.0;
                arc->fillFlag = std::uint8_t(i % 13 == 0);
                if (i % 5 == 0) {
                    Decorate(arc->startPoint, random);
                    Decorate(arc->endPoint, random);
                }
            }
            break;
        }
        case 3: {
            f = RandomPolygon(x1, y1, size(random) * (i % 17 == 0 ? 1.5 : 0.3), random);
            doc.CurrentLayer()->AddChild(f);
            break;
        }
        case 4: {
            auto* solid = new TSolid;
            const double s = size(random) * 0.3;
            solid->corner1.x = x1, solid->corner1.y = y1;
            solid->corner4.x = x1 + s * unit(random), solid->corner4.y = y1 - s * unit(random);
            solid->corner2.x = x1 + s * unit(random), solid->corner2.y = y1 + s * unit(random);
            solid->corner3.x = x1 - s * unit(random), solid->corner3.y = y1 + s * unit(random);
            solid->penColor = std::int32_t(random() & 0xFFFFFF);
            solid->penWidth = unit(random) * 3.0;
            solid->lineType = std::uint8_t(random() % 12);
            solid->UpdateBounds(nullptr);
            f = solid;
            doc.CurrentLayer()->AddChild(f);
            break;
        }
        default: {
            const double h = 0.3 + unit(random) * 12.0;
            f = doc.AddText(x1, y1, words[i % 6], h * (0.4 + unit(random)), h, unit(random), unit(random) * 360.0,
                            i % 2 ? "IPAGothic" : "IPAMincho", std::int32_t(random() & 0xFFFFFF));
            break;
        }
        }
        if (i % 5 == 0)
            IntoGroup(doc, f, i % 10 == 0 ? inner : outer);
    }
}

// aside: the parts the drawing ran on threads other than this one.
QImage DrawnWithThreads(TPageData& doc, int threads, int width, int height, double zoom, bool trueWidth,
                        int& bands, std::uint64_t& aside)
{
    SetPartThreadLimit(threads);
    TDCanvas2d canvas(width, height, doc.Palette.get());
    canvas.SetViewport(0, 0, width, height);
    canvas.SetWindow(0, 0, 420.0 / zoom, 300.0 / zoom);
    canvas.ShowGrid = true;
    canvas.Clear();
    bands = doc.BandCount(&canvas);
    const std::uint64_t asideBefore = PartsRunAside();
    doc.DrawPage(&canvas, trueWidth);
    aside = PartsRunAside() - asideBefore;
    SetPartThreadLimit(0);
    return canvas.Bitmap->Image().copy();
}

}  // namespace

TEST(BandedDrawing, PagesComeOutAsDrawnOnOneThread)
{
    struct Case {
        unsigned pageNumber;
        int width, height;
        double zoom;
        bool trueWidth;
        int kinds = 3;  // 5: with polygons and solids
    };
    const Case cases[] = {
        {1, 700, 467, 1.0, false},
        {2, 640, 481, 1.0, true},
        {3, 523, 397, 3.7, false},  // zoomed in: most figures cross band edges
        {4, 301, 1030, 0.6, true},   // zoomed out, taller than wide
        {5, 700, 467, 1.0, false, 5},
        {6, 640, 481, 1.0, true, 5},
        {7, 523, 397, 3.7, true, 5},  // zoomed in: fills over many bands and out of the view
        {8, 301, 1030, 0.6, false, 5},
    };
    for (const Case& c : cases) {
        TPageData doc;
        FillRandomPage(doc, 21000, c.pageNumber, c.kinds);
        int oneBand = 0, bands = 0;
        std::uint64_t asideOne = 0, aside = 0;
        const QImage one = DrawnWithThreads(doc, 1, c.width, c.height, c.zoom, c.trueWidth, oneBand, asideOne);
        const QImage many = DrawnWithThreads(doc, 0, c.width, c.height, c.zoom, c.trueWidth, bands, aside);
        EXPECT_EQ(oneBand, 1);
        EXPECT_EQ(asideOne, 0u);
        if (PartThreadCount() >= 2) {
            EXPECT_GE(bands, 2) << "page " << c.pageNumber;
            // Drawn in those bands, not merely counted as drawable so: the
            // page's layers hold fewer children than its figures, some in
            // groups.
            EXPECT_GE(aside, std::uint64_t(bands - 1)) << "page " << c.pageNumber;
        }
        ASSERT_EQ(one.size(), many.size());
        int differing = 0;
        for (int row = 0; row < one.height(); ++row)
            for (int col = 0; col < one.width(); ++col)
                differing += one.pixel(col, row) != many.pixel(col, row);
        EXPECT_EQ(differing, 0) << "page " << c.pageNumber;
        int drawn = 0;  // a page that drew nothing would prove nothing
        for (int row = 0; row < one.height(); ++row)
            for (int col = 0; col < one.width(); ++col)
                drawn += one.pixel(col, row) != one.pixel(0, 0);
        EXPECT_GT(drawn, one.width() * one.height() / 10) << "page " << c.pageNumber;
        // And the same again, with what the threads kept from the first time.
        const QImage again = DrawnWithThreads(doc, 0, c.width, c.height, c.zoom, c.trueWidth, bands, aside);
        EXPECT_TRUE(again == one) << "page " << c.pageNumber;
    }
}

TEST(BandedDrawing, PagesOfOtherFiguresOrSmallOnesAreDrawnOnOneThread)
{
    struct Case {
        const char* what;
        int count;
        // 0 none, 1 a selected group, 2 a polygon with a picture, 3 a block
        // insert, 4 preview, 5 a point, 6 a polygon under colour-coded lines
        int change;
    };
    const Case cases[] = {
        {"small page", 19000, 0},
        {"selected group", 21000, 1},
        {"a polygon with a picture", 21000, 2},
        {"a block insert", 21000, 3},
        {"preview", 21000, 4},
        {"a point", 21000, 5},
        {"a polygon under colour-coded lines", 21000, 6},
    };
    for (const Case& c : cases) {
        TPageData doc;
        FillRandomPage(doc, c.count, 9);
        TDCanvas2d canvas(640, 480, doc.Palette.get());
        if (c.change == 1) {
            auto* g = dynamic_cast<TGroup*>(doc.CurrentLayer()->children.front());
            ASSERT_NE(g, nullptr);
            g->selected = 1;
        } else if (c.change == 2) {
            auto* polygon = new TPolygon;
            polygon->imageIndex = 0;
            doc.CurrentLayer()->AddChild(polygon);
        } else if (c.change == 3) {
            doc.CurrentLayer()->AddChild(new TBlock);
        } else if (c.change == 4) {
            canvas.PreviewMode = true;
        } else if (c.change == 5) {
            doc.CurrentLayer()->AddChild(new TTen);
        } else if (c.change == 6) {
            doc.CurrentLayer()->AddChild(new TPolygon);
            canvas.ColorCodedLines = true;
        }
        EXPECT_EQ(doc.BandCount(&canvas), 1) << c.what;
    }
}
