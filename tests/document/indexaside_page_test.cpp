// A page's drawing builds its large layers' indexes aside: the picture as
// drawn without, the indexes found ready afterwards without the caller
// waiting for them, and the look-ups through them as the plain walk.

#include "../common/figure_index_audit.h"
#include "../common/random_pages.h"
#include "../common/screen_canvas.h"
#include "document_fixture.h"

#include "document/pagedata.h"
#include "platform/threadcount.h"
#include "render/canvas2d.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <random>
#include <thread>

using random_pages::IndexRoad;

namespace {

// Containers from this many children build their indexes aside.
class AsideFrom {
public:
    explicit AsideFrom(std::size_t n) : minimum_(TFigureIndexSettings::asideMinimum)
    {
        TFigureIndexSettings::asideMinimum = n;
    }
    ~AsideFrom() { TFigureIndexSettings::asideMinimum = minimum_; }
    AsideFrom(const AsideFrom&) = delete;
    AsideFrom& operator=(const AsideFrom&) = delete;

private:
    std::size_t minimum_;
};

void FillPage(TPageData& doc, unsigned variant)
{
    doctest::AddLayers(doc, {"a", "b", "c"});
    random_pages::Builder(variant).Fill(*doc.Layers[0], *doc.Reference, 2500);
    random_pages::Builder(variant + 1).Fill(*doc.Layers[1], *doc.Reference, 900);
    random_pages::Builder(variant + 2).Fill(*doc.Layers[2], *doc.Reference, 40);
    doc.ForEachLayer([](TGLayar* layer, int) { layer->ChildrenChanged(); });
}

QImage Drawn(TPageData& doc, TDPalette& palette)
{
    auto canvas = kuvo_test::WhiteCanvas(palette, 500, 360, 1.2);
    doc.DrawPage(canvas.get(), false);
    return canvas->Bitmap->Image().copy();
}

// PrepareIndexes until it finds every index ready (it never waits).
void PrepareUntilReady(TPageData& doc)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!doc.PrepareIndexes() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(doc.PrepareIndexes());
}

}  // namespace

TEST(IndexAsidePageTest, ThePageDrawsAsWithoutAndItsLargeLayersIndexesComeReady)
{
    if (PartThreadCount() < 2)
        GTEST_SKIP() << "one processor thread: nothing is built aside";
    IndexRoad on(true);
    TDPalette palette;
    TPageData plainDoc, doc;
    FillPage(plainDoc, 81);
    FillPage(doc, 81);
    QImage plain;
    {
        const AsideFrom none(~std::size_t(0));
        plain = Drawn(plainDoc, palette);
    }
    const AsideFrom aside(500);
    const long builds = TFigureIndexSettings::builds;
    const long starts = TFigureIndexSettings::asideStarts;
    const QImage drawn = Drawn(doc, palette);
    EXPECT_TRUE(drawn == plain);
    // The two layers of 500 children and more; the small one is built at
    // once when asked.
    EXPECT_EQ(TFigureIndexSettings::asideStarts, starts + 2);
    EXPECT_EQ(TFigureIndexSettings::builds, builds);
    PrepareUntilReady(doc);
    EXPECT_EQ(TFigureIndexSettings::builds, builds + 3);
    EXPECT_FALSE(doc.Layers[0]->IndexOnItsWay());
    // The look-ups as the plain walk.
    std::mt19937 random(81);
    std::uniform_real_distribution<double> x(0.0, 420.0), y(0.0, 297.0);
    for (int q = 0; q < 200; ++q) {
        const double px = x(random), py = y(random), tol = 0.5 + q % 4;
        TZukei* hit[2];
        for (int road = 0; road < 2; ++road) {
            IndexRoad choice(road == 1);
            hit[road] = doc.Page->HitTest(px, py, tol, false, 0, false, doc.Reference.get());
        }
        ASSERT_EQ(hit[0], hit[1]) << "at " << px << ", " << py;
    }
    // Drawn again with the indexes there (the last look-up's road): none
    // started anew.
    EXPECT_TRUE(Drawn(doc, palette) == plain);
    EXPECT_EQ(TFigureIndexSettings::asideStarts, starts + 2);
}

// The drawing of a selected figure may bound it again, and the one thread
// allowed runs nothing aside: the layers' indexes are then left to the
// plain road (built at the first look-up, or by PrepareIndexes).
TEST(IndexAsidePageTest, ASelectionOrOneThreadBuildsNothingAside)
{
    IndexRoad on(true);
    const AsideFrom aside(500);
    TDPalette palette;
    for (int c = 0; c < 3; ++c) {
        TPageData doc;
        FillPage(doc, 91);
        if (c == 0) {
            TZukei* f = doc.Layers[0]->children[7];
            f->SetSelected(true);
            doc.Selection.push_back(f);
        } else if (c == 1) {
            doc.Layers[0]->selected = 1;
        } else {
            SetPartThreadLimit(1);
        }
        const long starts = TFigureIndexSettings::asideStarts;
        Drawn(doc, palette);
        SetPartThreadLimit(0);
        // With a layer selected, the other large layer's index is built
        // aside.
        EXPECT_EQ(TFigureIndexSettings::asideStarts, starts + (c == 1 ? 1 : 0)) << "case " << c;
        doc.ForEachLayer([](TGLayar* layer, int) { layer->ChildrenChanged(); });
    }
}
