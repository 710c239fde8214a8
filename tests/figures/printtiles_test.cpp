// The tiles of a printed page: the reach of the figures whose printing the
// tiles know (every pixel they print lies in it), and which figures each
// tile prints (those reaching it; those whose reach is not known, with the
// figures back to the last that sets the pen; the page's end from its last
// such figure).
#include "figures/printtiles.h"

#include "figures/block.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/mappedsurface.h"
#include "platform/surface.h"
#include "render/palette.h"

#include "tests/common/printed_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

// A printer canvas at k pixels a millimetre on a tile showing the world
// from (0, 0): world (x, y) is tile pixel (k x, height - k y).
struct WorldTile {
    TDPalette palette;
    PrinterPageInfo info;
    DrawingSurface tile;
    MappedSurface device{tile};
    std::unique_ptr<TDPrnCanvas2d> canvas;

    WorldTile(int width, int height, double k) : tile(width, height)
    {
        info.dpiX = info.dpiY = 300;
        device.SetMapMode(MapMode::Isotropic);
        device.SetWindowExt(5000, 5000);
        device.SetViewportExt(5000, -5000);
        device.SetViewportOrg(0, height);
        canvas = std::make_unique<TDPrnCanvas2d>(width, height, &palette, &info);
        canvas->PixelsPerMm = k;
        canvas->Target = &device;
        canvas->TileBitmap = &tile;
        canvas->TileWorldX2 = width / k;
        canvas->TileWorldY2 = height / k;
    }
};

TEST(PrintTiles, EveryPixelAFigurePrintsLiesInItsReach)
{
    struct View {
        int width, height;
        double k;
    };
    // The whole sheet, and a part of it closer.
    const View views[] = {{1760, 1280, 4.0}, {1600, 1200, 8.0}};
    TGroup definitions;
    int measured = 0;
    for (const unsigned variant : {1u, 2u, 3u, 4u}) {
        random_pages::Builder builder(variant);
        std::mt19937 random(variant);
        for (int n = 0; n < 300; ++n) {
            const std::unique_ptr<TZukei> f(
                printed_pages::DressedFigure(builder, random, variant, builder.Pick(14), definitions));
            for (const View& v : views) {
                TTileArea reach;
                if (!TPrintTiles::PrintReach(*f, v.k, reach))
                    continue;
                ++measured;
                WorldTile sheet(v.width, v.height, v.k);
                sheet.tile.FillRect(0, 0, v.width, v.height, clWhite);
                f->Print(sheet.canvas.get(), &definitions, 0);
                // The columns of the first and last pixel printed on each row.
                for (int y = 0; y < v.height; ++y) {
                    const unsigned char* row = sheet.tile.ScanLine(y);
                    int first = v.width, last = -1;
                    for (int x = 0; x < v.width; ++x)
                        if ((row[3 * x] & row[3 * x + 1] & row[3 * x + 2]) != 0xFF) {
                            first = std::min(first, x);
                            last = x;
                        }
                    if (last < 0)
                        continue;
                    const double x1 = first / v.k, x2 = last / v.k, wy = (v.height - y) / v.k;
                    ASSERT_TRUE(x1 >= reach.x1 && x2 <= reach.x2 && wy >= reach.y1 && wy <= reach.y2)
                        << typeid(*f).name() << " prints at " << x1 << ".." << x2 << " x " << wy << " outside "
                        << reach.x1 << ".." << reach.x2 << " x " << reach.y1 << ".." << reach.y2;
                }
            }
        }
    }
    EXPECT_GT(measured, 600);
}

// A layer's figures on a grid of four by four tiles of 100 mm.
class TileListsTest : public ::testing::Test {
protected:
    TileListsTest()
    {
        for (int i = 0; i < 4; ++i) {
            columns_.push_back({100.0 * i, 0.0, 100.0 * (i + 1), 0.0});
            rows_.push_back({0.0, 100.0 * i, 0.0, 100.0 * (i + 1)});
        }
    }
    TSen* Line(double x1, double y1, double x2, double y2)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        layer_.AddChild(line);
        return line;
    }
    TPrintTiles Tiles() { return TPrintTiles(columns_, rows_, 10.0, {&layer_}, &definitions_); }
    // The counts printed on each tile, row by row from the bottom.
    std::vector<std::size_t> Counts()
    {
        const TPrintTiles tiles = Tiles();
        EXPECT_TRUE(tiles.Usable());
        std::vector<std::size_t> counts;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                counts.push_back(tiles.Printed(layer_, column, row));
        return counts;
    }

    TGLayar layer_;
    TGroup definitions_;
    std::vector<TTileArea> columns_, rows_;
};

TEST_F(TileListsTest, ATileOfEmptyPaperPrintsNothing)
{
    Line(10, 10, 20, 20);
    Line(30, 10, 40, 20);
    // Across the first two columns; the last line ends the page, and the
    // page's end is printed on every tile.
    Line(90, 50, 110, 50);
    Line(350, 350, 360, 360);
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(TileListsTest, AFigureThatReadsThePenIsPrintedWithTheFiguresBackToTheLastThatSetsIt)
{
    Line(10, 10, 20, 20);
    Line(30, 10, 40, 20);
    // A point takes the pen the figures before it left: it and the line
    // before it are printed on every tile.
    auto* point = new TTen();
    point->point.x = 50;
    point->point.y = 50;
    point->UpdateBounds(nullptr);
    layer_.AddChild(point);
    Line(210, 210, 220, 220);
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST_F(TileListsTest, AFigureBeforeAnyThatSetsThePenIsPrintedWithThePagesFirstFigures)
{
    auto* text = new TMoji();
    text->SetX1(10);
    text->SetY1(10);
    text->SetText("A");
    text->frameFlag = 1;
    text->UpdateBounds(nullptr);
    // An unframed text reads nothing; the framed one after it reads the
    // pen the page starts with.
    auto* plain = new TMoji();
    plain->SetX1(300);
    plain->SetY1(300);
    plain->SetText("B");
    plain->UpdateBounds(nullptr);
    layer_.AddChild(plain);
    layer_.AddChild(text);
    Line(10, 10, 20, 20);
    Line(210, 210, 220, 220);
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
}

// A group or an insert is printed on the tiles its members reach, as the
// insert places them; wherever a member's reach is not known, on every tile.
TEST_F(TileListsTest, AGroupOrAnInsertIsPrintedOnTheTilesItsMembersReach)
{
    // The library: 0 a line of 10 mm up to the right, 1 an insert of 0 and
    // another 300 mm to the right, 2 a point, 3 the line and, 300 mm up to
    // the right, an insert of 4, which is empty, and one of 3 itself (both
    // draw nothing there).
    auto* line = new TGroup();
    line->AddChild(new TSen(0, 0, 10, 10));
    auto* nested = new TGroup();
    auto* inner = new TBlock();
    inner->no = 0;
    nested->AddChild(inner);
    auto* farther = new TBlock();
    farther->no = 0;
    farther->dx = 300;
    nested->AddChild(farther);
    auto* point = new TTen();
    point->point.x = 5;
    point->point.y = 5;
    point->UpdateBounds(nullptr);
    auto* pointed = new TGroup();
    pointed->AddChild(point);
    auto* beside = new TGroup();
    beside->AddChild(new TSen(0, 0, 10, 10));
    for (int no : {4, 3}) {
        auto* nothing = new TBlock();
        nothing->no = no;
        nothing->dx = nothing->dy = 300;
        beside->AddChild(nothing);
    }
    auto* empty = new TGroup();
    for (TGroup* d : {line, nested, pointed, beside, empty})
        definitions_.AddChild(d);
    for (TGroup* d : {line, nested, pointed, beside, empty})
        d->UpdateBounds(&definitions_);

    const auto insert = [this](int no, double x, double y, double sx = 1.0, double rad = 0.0) -> TZukei* {
        auto* b = new TBlock();
        b->no = no;
        b->dx = x;
        b->dy = y;
        b->sx = b->sy = sx;
        b->rad = rad;
        b->UpdateBounds(&definitions_);
        return b;
    };
    struct Case {
        const char* name;
        std::function<TZukei*()> make;
        // The tiles (column, row) it is printed on besides every tile.
        std::vector<std::pair<int, int>> tiles;
        bool everywhere = false;
    };
    const Case cases[] = {
        {"a group of lines",
         [] {
             auto* g = new TGroup();
             g->AddChild(new TSen(10, 10, 20, 20));
             g->AddChild(new TSen(110, 10, 120, 20));
             g->UpdateBounds(nullptr);
             return g;
         },
         {{0, 0}, {1, 0}}},
        {"an insert", [&] { return insert(0, 210, 110); }, {{2, 1}}},
        {"an insert turned and doubled", [&] { return insert(0, 150, 250, 2.0, M_PI / 2); }, {{1, 2}}},
        {"an insert mirrored", [&] { return insert(0, 250, 50, -1.0); }, {{2, 0}}},
        // One box holds what the members reach.
        {"inserts nested", [&] { return insert(1, 10, 210); }, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {"a group of an insert",
         [&] {
             auto* g = new TGroup();
             g->AddChild(insert(0, 110, 310));
             g->UpdateBounds(&definitions_);
             return g;
         },
         {{1, 3}}},
        {"an insert of a point", [&] { return insert(2, 10, 10); }, {}, true},
        {"an insert naming no definition", [&] { return insert(7, 10, 10); }, {}},
        {"an insert of a line beside inserts that draw nothing", [&] { return insert(3, 210, 110); }, {{2, 1}}},
        {"an insert of an empty definition", [&] { return insert(4, 10, 10); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer_.DeleteAllChildren();
        layer_.AddChild(c.make());
        // The page's end, which every tile prints.
        Line(350, 350, 360, 360);
        std::vector<std::size_t> expected(16, c.everywhere ? 2 : 1);
        for (const auto& [column, row] : c.tiles)
            expected[std::size_t(row * 4 + column)] = 2;
        EXPECT_EQ(Counts(), expected);
    }
}

class TOwnLayer : public TGLayar {};

TEST_F(TileListsTest, ALayerOfAnotherClassOrTooManyTilesTakeThePlainRoad)
{
    Line(10, 10, 20, 20);
    TOwnLayer other;
    EXPECT_FALSE(TPrintTiles(columns_, rows_, 10.0, {&other}, &definitions_).Usable());
    std::vector<TTileArea> many(300, TTileArea{0, 0, 1, 1});
    EXPECT_FALSE(TPrintTiles(many, many, 10.0, {&layer_}, &definitions_).Usable());
    EXPECT_TRUE(Tiles().Usable());
}

}  // namespace
