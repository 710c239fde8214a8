// The reach of a page drawn in bands: which bands picture rows and columns
// meet, and the drawing of one band, against the plain roads (every band
// asked, every figure drawn).
#include "figures/bandeddraw.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The bands of count whose pixels first..last meet, asking every band; band
// b starts at start(b), and start(count) is the end of the last.
TBandReach::Range BandsAskingEach(int count, const std::function<int(int)>& start, double first, double last)
{
    int low = -1, high = -1;
    for (int b = 0; b < count; ++b)
        if (double(start(b)) <= last && double(start(b + 1) - 1) >= first) {
            if (low < 0)
                low = b;
            high = b;
        }
    if (low < 0)
        return TBandReach::Range{1, 0};
    return TBandReach::Range{std::uint8_t(low), std::uint8_t(high)};
}

// The picture of width x height pixels over the world's 0..worldWidth x
// 0..worldHeight that paint leaves on a cleared canvas.
QImage Painted(TDPalette& palette, int width, int height, double worldWidth, double worldHeight,
               const std::function<void(TDCanvas2d&)>& paint)
{
    TDCanvas2d canvas(width, height, &palette);
    canvas.SetViewport(0, 0, width, height);
    canvas.SetWindow(0, 0, worldWidth, worldHeight);
    canvas.Clear();
    paint(canvas);
    return canvas.Bitmap->Image().copy();
}

// The container entered in the reach, each of its children measured.
void EnterMeasured(TBandReach& reach, const TGroup& container, const TDCanvas2d& canvas)
{
    TBandReach::Reach* ranges = reach.Enter(container);
    for (std::size_t i = 0; i < container.children.size(); ++i)
        ranges[i] = reach.Measure(*container.children[i], canvas, true);
}

// Every band of the reach drawn from the layer onto a twin of the canvas.
void DrawEveryBand(const TBandReach& reach, TGLayar& layer, TDCanvas2d& canvas, int height)
{
    for (int b = 0; b < reach.Bands(); ++b) {
        TDCanvas2d* twin = canvas.BandTwin(b, reach.TopRow(b), reach.EndRow(b));
        ASSERT_NE(twin, nullptr) << "band " << b << " of " << height << " rows";
        twin->RestartBand(canvas, reach.LeftColumn(b), reach.TopRow(b), reach.EndColumn(b), reach.EndRow(b));
        reach.DrawBand(layer, twin, b, nullptr, true);
    }
}

// How a test cuts its picture into bands.
struct Cut {
    const char* name;
    int rowBands, columnBands;  // no columns cut when 0
};

TBandReach ReachOf(const Cut& cut, int width, int height)
{
    if (cut.columnBands == 0)
        return TBandReach(height, cut.rowBands);
    return TBandReach(height, cut.rowBands, width, cut.columnBands);
}

// The pixels in which two pictures of one size differ.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

}  // namespace

TEST(BandReach, BandsCoverTheRowsWithoutGapOrOverlap)
{
    for (int rows : {64, 480, 481, 1030, 4097})
        for (int bands : {1, 2, 3, 7, 16, 128}) {
            const TBandReach reach(rows, bands);
            EXPECT_EQ(reach.TopRow(0), 0);
            EXPECT_EQ(reach.EndRow(bands - 1), rows);
            for (int b = 1; b < bands; ++b)
                EXPECT_EQ(reach.TopRow(b), reach.EndRow(b - 1)) << rows << " rows, " << bands << " bands";
        }
}

// Cut into rows and columns, every pixel of the picture lies in one band.
TEST(BandReach, BandsOfRowsAndColumnsCoverThePictureOnce)
{
    for (int rows : {64, 481})
        for (int columns : {64, 1001})
            for (const auto& [rowBands, columnBands] : {std::pair{1, 1}, {1, 8}, {2, 4}, {3, 5}, {16, 16}}) {
                const TBandReach reach(rows, rowBands, columns, columnBands);
                ASSERT_EQ(reach.Bands(), rowBands * columnBands);
                std::vector<int> cover(std::size_t(rows) * std::size_t(columns), 0);
                for (int b = 0; b < reach.Bands(); ++b)
                    for (int y = reach.TopRow(b); y < reach.EndRow(b); ++y)
                        for (int x = reach.LeftColumn(b); x < reach.EndColumn(b); ++x)
                            ++cover[std::size_t(y) * std::size_t(columns) + std::size_t(x)];
                const auto once = std::count(cover.begin(), cover.end(), 1);
                EXPECT_EQ(once, std::int64_t(cover.size()))
                    << rows << " x " << columns << " in " << rowBands << " x " << columnBands;
            }
}

TEST(BandReach, BandsOfRowsAndColumnsAreThoseThatMeetThem)
{
    for (int length : {64, 480, 481, 1030})
        for (int bands : {1, 2, 3, 7, 16}) {
            // The columns cut as the rows, so that the same pixels meet the
            // same bands both ways.
            const TBandReach reach(length, bands, length, bands);
            const auto rowStart = [&](int r) { return reach.TopRow(r * bands); };
            const auto columnStart = [&](int c) { return c < bands ? reach.LeftColumn(c) : reach.EndColumn(c - 1); };
            for (double first = -40.5; first < length + 40; first += 3.25)
                for (double span : {0.0, 0.4, 1.0, 17.75, 300.0}) {
                    const std::string what = std::to_string(length) + " pixels, " + std::to_string(bands) +
                                             " bands, " + std::to_string(first) + " + " + std::to_string(span);
                    const TBandReach::Range rows = reach.BandsOfRows(first, first + span);
                    const TBandReach::Range rowsWanted = BandsAskingEach(bands, rowStart, first, first + span);
                    EXPECT_EQ(rows.first, rowsWanted.first) << what;
                    EXPECT_EQ(rows.last, rowsWanted.last) << what;
                    const TBandReach::Range columns = reach.BandsOfColumns(first, first + span);
                    const TBandReach::Range columnsWanted = BandsAskingEach(bands, columnStart, first, first + span);
                    EXPECT_EQ(columns.first, columnsWanted.first) << what;
                    EXPECT_EQ(columns.last, columnsWanted.last) << what;
                }
        }
}

// Cuts between the places where figures lie: bands from 0 to the end without
// gap, each at least the least width where that fits, holding about as many
// of the places on the picture each; evenly cut when few places are on it.
TEST(BandReach, CutsBetweenPlacesShareThemOut)
{
    std::vector<double> spread;  // over the left four fifths
    for (int i = 0; i < 2000; ++i)
        spread.push_back(1529.0 * ((i * 7919) % 2000) / 2000.0);
    std::vector<double> lumped(500, 700.25);
    lumped.push_back(std::nan(""));
    const std::vector<double> off(500, -30.0);
    struct Case {
        const char* name;
        std::vector<double> places;
        int length, bands;
        bool even;       // cut as with no places
        bool balanced;   // about as many places in each band
    };
    const Case cases[] = {
        {"no places", {}, 1920, 4, true, false},
        {"spread", spread, 1920, 4, false, true},
        {"spread, one band", spread, 1920, 1, true, false},
        {"lumped", lumped, 1920, 8, false, false},
        {"off the picture", off, 1920, 4, true, false},
        {"short", spread, 200, 7, false, false},
        {"shorter than the bands", spread, 5, 9, false, false},
    };
    constexpr int kLeast = 64;
    for (const Case& c : cases) {
        const std::vector<int> cuts = CutsBetween(c.places, c.length, c.bands, kLeast);
        const int bands = std::min(c.bands, c.length);
        ASSERT_EQ(cuts.size(), std::size_t(bands) + 1) << c.name;
        EXPECT_EQ(cuts.front(), 0) << c.name;
        EXPECT_EQ(cuts.back(), c.length) << c.name;
        for (int b = 0; b < bands; ++b) {
            EXPECT_GE(cuts[std::size_t(b) + 1] - cuts[std::size_t(b)], c.length / bands >= kLeast ? kLeast : 1)
                << c.name << ", band " << b;
            if (c.even) {
                EXPECT_EQ(cuts[std::size_t(b)], int(std::int64_t(c.length) * b / bands)) << c.name;
            }
            if (c.balanced) {
                const auto within = std::count_if(c.places.begin(), c.places.end(), [&](double p) {
                    return p >= cuts[std::size_t(b)] && p < cuts[std::size_t(b) + 1];
                });
                EXPECT_NEAR(double(within), double(c.places.size()) / bands, 0.02 * double(c.places.size()))
                    << c.name << ", band " << b;
            }
        }
        // The reach takes them as they are.
        const TBandReach reach(cuts, {0, 100});
        EXPECT_EQ(reach.Bands(), bands) << c.name;
        EXPECT_EQ(reach.EndRow(bands - 1), c.length) << c.name;
    }
}

// Cuts that are not cuts make one band.
TEST(BandReach, FaultyCutsMakeOneBand)
{
    const std::vector<std::vector<int>> faulty = {{}, {0}, {5, 100}, {0, 50, 50, 100}, {0, 60, 40}};
    for (const std::vector<int>& cuts : faulty) {
        const TBandReach rows(cuts, {0, 64, 128});
        EXPECT_EQ(rows.Bands(), 1);
        const TBandReach columns({0, 64, 128}, cuts);
        EXPECT_EQ(columns.Bands(), 1);
    }
    std::vector<int> many;
    for (int i = 0; i <= 17; ++i)
        many.push_back(10 * i);
    EXPECT_EQ(TBandReach(many, many).Bands(), 1);
    EXPECT_EQ(TBandReach(many, {0, 10}).Bands(), 17);
}

// Each band of a group tree drawn through the reach comes out, within the
// band's rows, as the tree drawn whole; a container the reach does not know
// (or whose children changed in number since) is drawn whole.
TEST(BandReach, ABandDrawsWhatTheWholeTreeDrawsInItsRows)
{
    constexpr int kWidth = 300, kHeight = 200, kBands = 5;
    TDPalette palette;
    auto layer = std::make_unique<TGLayar>();
    auto* group = new TGroup();
    auto* unknown = new TGroup();
    for (int i = 0; i < 60; ++i) {
        auto* line = new TSen(3.0 * i, 2.0 + 2.9 * i, 3.0 * i + 40.0, 2.0 + 2.9 * i + (i % 3) * 8.0);
        line->penColor = 0x102030 * (1 + i % 5);
        line->ends[1].markKind = 1 + i % 11;
        line->ends[1].markSize = 6.0;
        line->ends[1].markAngle = 30.0;
        (i % 3 == 0 ? layer->children : i % 3 == 1 ? group->children : unknown->children).push_back(line);
    }
    layer->AddChild(group);
    group->AddChild(unknown);

    const auto draw = [&](const std::function<void(TDCanvas2d&)>& paint) {
        return Painted(palette, kWidth, kHeight, 200.0, 180.0, paint);
    };
    const QImage whole = draw([&](TDCanvas2d& c) { layer->Draw(&c, nullptr, true); });

    for (const Cut& cut : {Cut{"rows", kBands, 0}, Cut{"rows and columns", 2, 3}})
        for (bool knowsUnknown : {false, true}) {
            const QImage banded = draw([&](TDCanvas2d& c) {
                TBandReach reach = ReachOf(cut, kWidth, kHeight);
                for (TGroup* g : {static_cast<TGroup*>(layer.get()), group, unknown}) {
                    if (g == unknown && !knowsUnknown)
                        continue;
                    EnterMeasured(reach, *g, c);
                }
                DrawEveryBand(reach, *layer, c, kHeight);
            });
            const int differing = DifferingPixels(whole, banded);
            EXPECT_EQ(differing, 0) << cut.name << ", "
                                    << (knowsUnknown ? "every container known" : "one container unknown");
        }
}

// A band drawn from the lists of its own children comes out as one drawn by
// reading every entry, and so as the tree drawn whole: overlapping figures
// in their order, across pieces of the lists, with a group among them; a
// container with a piece left unlisted is drawn by reading every entry.
TEST(BandReach, ListedBandsDrawWhatTheWholeTreeDraws)
{
    constexpr int kWidth = 160, kHeight = 120, kBands = 4;
    const int figures = int(TBandReach::kListPiece) * 2 + 301;
    TDPalette palette;
    auto layer = std::make_unique<TGLayar>();
    auto* group = new TGroup();
    std::uint32_t random = 12345;
    const auto next = [&] {
        random = random * 1103515245u + 12345u;
        return double((random >> 8) % 1000) / 1000.0;
    };
    for (int i = 0; i < figures; ++i) {
        const double x = 160.0 * next(), y = 120.0 * next();
        auto* line = new TSen(x, y, x + 30.0 * next() - 15.0, y + 50.0 * next() - 25.0);
        line->penColor = std::int32_t(0x010203 * (1 + i % 97));
        (i % 1000 == 500 ? group->children : layer->children).push_back(line);
        if (i == figures / 2)
            layer->children.push_back(group);
    }

    const auto draw = [&](const std::function<void(TDCanvas2d&)>& paint) {
        return Painted(palette, kWidth, kHeight, 160.0, 120.0, paint);
    };
    const QImage whole = draw([&](TDCanvas2d& c) { layer->Draw(&c, nullptr, true); });

    struct Case {
        const char* name;
        bool skipOnePiece;
    };
    for (const Cut& cut : {Cut{"rows", kBands, 0}, Cut{"rows and columns", 2, 3}})
        for (const Case& test : {Case{"every piece listed", false}, Case{"one piece unlisted", true}}) {
            const QImage banded = draw([&](TDCanvas2d& c) {
                TBandReach reach = ReachOf(cut, kWidth, kHeight);
                for (TGroup* g : {static_cast<TGroup*>(layer.get()), group}) {
                    EnterMeasured(reach, *g, c);
                    const std::size_t pieces =
                        (g->children.size() + TBandReach::kListPiece - 1) / TBandReach::kListPiece;
                    for (std::size_t p = 0; p < pieces; ++p)
                        if (!(test.skipOnePiece && g == layer.get() && p == 1))
                            reach.ListPiece(*g, p);
                }
                DrawEveryBand(reach, *layer, c, kHeight);
            });
            const int differing = DifferingPixels(whole, banded);
            EXPECT_EQ(differing, 0) << cut.name << ", " << test.name;
        }
}

// The parts of a changed picture: every pixel taken stays covered, the
// parts never overlap and are at most kMostParts, and areas apart stay
// apart while there are few of them.
TEST(PictureAreas, PartsCoverWhatWasTakenApartAndFew)
{
    const auto covered = [](const TPictureAreas& areas, int x, int y) {
        int n = 0;
        for (const TPictureArea& p : areas.Parts())
            n += x >= p.left && x < p.right && y >= p.top && y < p.bottom;
        return n;
    };
    TPictureAreas two;
    two.Take(TPictureArea{10, 10, 20, 20});
    two.Take(TPictureArea{500, 10, 510, 20});
    two.Take(TPictureArea{});
    ASSERT_EQ(two.Parts().size(), 2u);
    EXPECT_EQ(two.Pixels(), 200.0);
    // Touching areas join; the grown part then meets the second one.
    two.Take(TPictureArea{20, 10, 30, 20});
    EXPECT_EQ(two.Parts().size(), 2u);
    two.Take(TPictureArea{25, 15, 505, 16});
    ASSERT_EQ(two.Parts().size(), 1u);
    EXPECT_EQ(two.Parts()[0].left, 10);
    EXPECT_EQ(two.Parts()[0].right, 510);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> at(0, 190), size(1, 12);
    for (int round = 0; round < 200; ++round) {
        TPictureAreas areas;
        std::vector<TPictureArea> taken;
        const int count = 1 + round % 9;
        for (int i = 0; i < count; ++i) {
            const int x = at(random), y = at(random);
            taken.push_back(TPictureArea{x, y, x + size(random), y + size(random)});
            areas.Take(taken.back());
        }
        ASSERT_LE(areas.Parts().size(), TPictureAreas::kMostParts);
        for (int x = 0; x < 205; ++x)
            for (int y = 0; y < 205; ++y) {
                const int n = covered(areas, x, y);
                ASSERT_LE(n, 1) << round << " " << x << " " << y;
                const bool wanted = std::any_of(taken.begin(), taken.end(), [&](const TPictureArea& a) {
                    return x >= a.left && x < a.right && y >= a.top && y < a.bottom;
                });
                if (wanted)
                    ASSERT_EQ(n, 1) << round << " " << x << " " << y;
            }
    }
}
