// Figures whose records hold huge values, as a damaged or hostile file may:
// printed on a printer tile and exported to a metafile, each costs what its
// visible part costs, and the metafile stays of ordinary size.

#include "figures/enko.h"
#include "figures/sen.h"

#include "tests/common/figure_canvases.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<const char*, std::string>>;

// A figure as the document reader makes it: its keys through ReadProperty,
// then the bounds update that ends its record.
template <class Figure>
std::unique_ptr<TZukei> Read(const Keys& keys)
{
    auto figure = std::make_unique<Figure>();
    for (const auto& [key, value] : keys)
        figure->ReadProperty(key, value);
    figure->UpdateBounds(nullptr);
    return figure;
}

struct HugeCase {
    const char* name;
    std::function<std::unique_ptr<TZukei>()> make;
    bool inkOnTheTile;  // some of the figure passes through the tile (world 0..20 mm)
};

const std::string kWholeTurn = "6.283185307179586";

const HugeCase kCases[] = {
    {"dashed circle of radius 1757641547 about the tile",
     [] { return Read<TEnko>({{"x", "10"}, {"y", "10"}, {"r", "1757641547"}, {"aa", kWholeTurn}, {"ps", "3"}}); },
     false},
    {"dashed circle of radius 1757641547 through the tile",
     [] {
         return Read<TEnko>(
             {{"x", "10"}, {"y", "-1757641537"}, {"r", "1757641547"}, {"aa", kWholeTurn}, {"ps", "3"}});
     },
     true},
    {"chain-line circle of radius 1757641547 through the tile",
     [] {
         return Read<TEnko>(
             {{"x", "-1757641537"}, {"y", "10"}, {"r", "1757641547"}, {"aa", kWholeTurn}, {"ps", "5"}});
     },
     true},
    {"dashed ellipse of ratio -1.9e9",
     [] { return Read<TEnko>({{"x", "10"}, {"y", "10"}, {"r", "5"}, {"aa", kWholeTurn}, {"hr", "-1.9e9"}, {"ps", "3"}}); },
     true},
    {"solid ellipse of ratio -1.9e9",
     [] { return Read<TEnko>({{"x", "10"}, {"y", "10"}, {"r", "5"}, {"aa", kWholeTurn}, {"hr", "-1.9e9"}, {"ps", "1"}}); },
     true},
    {"dashed line to y = 2147483648",
     [] { return Read<TSen>({{"x1", "10"}, {"y1", "10"}, {"x2", "10"}, {"y2", "2147483648"}, {"ps", "3"}}); },
     true},
    {"dotted line from y = -2147483648 to y = 2147483648",
     [] { return Read<TSen>({{"x1", "5"}, {"y1", "-2147483648"}, {"x2", "15"}, {"y2", "2147483648"}, {"ps", "2"}}); },
     true},
    {"dashed line far beside the tile",
     [] { return Read<TSen>({{"x1", "-50"}, {"y1", "-2147483648"}, {"x2", "-50"}, {"y2", "2147483648"}, {"ps", "3"}}); },
     false},
};

}  // namespace

TEST(HugeFigures, PrintOnATileAsMuchAsShows)
{
    for (const HugeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TZukei> figure = c.make();
        figure_test::Printer printer;
        figure->Print(printer.canvas.get(), nullptr, 0);
        figure->PrintPlaced(printer.canvas.get(), nullptr, 0, 0, 1, 1, 0, 0);
        EXPECT_EQ(printer.Ink() > 0, c.inkOnTheTile);
    }
}

TEST(HugeFigures, ExportToAMetafileOfOrdinarySize)
{
    for (const HugeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TZukei> figure = c.make();
        figure_test::Metafile meta;
        meta.canvas->TileWorldX2 = 20;
        meta.canvas->TileWorldY2 = 20;
        figure->DrawToMetafile(meta.canvas.get(), nullptr, 0);
        figure->DrawToMetafilePlaced(meta.canvas.get(), nullptr, 0, 0, 1, 1, 0, 0);
        // A 20 mm page holds a few hundred dashes at most.
        EXPECT_LT(meta.recorder.RecordCount(), 5000u);
        const std::string& bytes = meta.recorder.Finish();
        ASSERT_FALSE(bytes.empty());
        EXPECT_LT(bytes.size(), 200u * 1024);
        EXPECT_EQ(!meta.Path().empty(), c.inkOnTheTile);
    }
}
