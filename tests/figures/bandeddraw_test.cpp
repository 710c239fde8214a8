// The reach of a page drawn in bands: which bands picture rows meet, and the
// drawing of one band, against the plain roads (every band asked, every
// figure drawn).
#include "figures/bandeddraw.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

namespace {

// The bands whose rows first..last meet, asking every band.
TBandReach::Range BandsAskingEach(const TBandReach& reach, double first, double last)
{
    int low = -1, high = -1;
    for (int b = 0; b < reach.Bands(); ++b)
        if (double(reach.TopRow(b)) <= last && double(reach.EndRow(b) - 1) >= first) {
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
    TBandReach::Range* ranges = reach.Enter(container);
    for (std::size_t i = 0; i < container.children.size(); ++i)
        ranges[i] = reach.Measure(*container.children[i], canvas, true);
}

// Every band of the reach drawn from the layer onto a twin of the canvas.
void DrawEveryBand(const TBandReach& reach, TGLayar& layer, TDCanvas2d& canvas, int height)
{
    for (int b = 0; b < reach.Bands(); ++b) {
        TDCanvas2d* twin = canvas.BandTwin(b, reach.TopRow(b), reach.EndRow(b));
        ASSERT_NE(twin, nullptr) << "band " << b << " of " << height << " rows";
        reach.DrawBand(layer, twin, b, nullptr, true);
    }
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

TEST(BandReach, BandsOfRowsAreThoseThatMeetThem)
{
    for (int rows : {64, 480, 481, 1030})
        for (int bands : {1, 2, 3, 7, 16}) {
            const TBandReach reach(rows, bands);
            for (double first = -40.5; first < rows + 40; first += 3.25)
                for (double span : {0.0, 0.4, 1.0, 17.75, 300.0}) {
                    const TBandReach::Range got = reach.BandsOfRows(first, first + span);
                    const TBandReach::Range want = BandsAskingEach(reach, first, first + span);
                    EXPECT_EQ(got.first, want.first) << rows << " rows, " << bands << " bands, " << first << " + " << span;
                    EXPECT_EQ(got.last, want.last) << rows << " rows, " << bands << " bands, " << first << " + " << span;
                }
        }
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

    for (bool knowsUnknown : {false, true}) {
        const QImage banded = draw([&](TDCanvas2d& c) {
            TBandReach reach(kHeight, kBands);
            for (TGroup* g : {static_cast<TGroup*>(layer.get()), group, unknown}) {
                if (g == unknown && !knowsUnknown)
                    continue;
                EnterMeasured(reach, *g, c);
            }
            DrawEveryBand(reach, *layer, c, kHeight);
        });
        const int differing = DifferingPixels(whole, banded);
        EXPECT_EQ(differing, 0) << (knowsUnknown ? "every container known" : "one container unknown");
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
    for (const Case& test : {Case{"every piece listed", false}, Case{"one piece unlisted", true}}) {
        const QImage banded = draw([&](TDCanvas2d& c) {
            TBandReach reach(kHeight, kBands);
            for (TGroup* g : {static_cast<TGroup*>(layer.get()), group}) {
                EnterMeasured(reach, *g, c);
                const std::size_t pieces = (g->children.size() + TBandReach::kListPiece - 1) / TBandReach::kListPiece;
                for (std::size_t p = 0; p < pieces; ++p)
                    if (!(test.skipOnePiece && g == layer.get() && p == 1))
                        reach.ListPiece(*g, p);
            }
            DrawEveryBand(reach, *layer, c, kHeight);
        });
        const int differing = DifferingPixels(whole, banded);
        EXPECT_EQ(differing, 0) << test.name;
    }
}
