// Block inserts in a layer's index: filed by their placed boxes while those
// are current, found as the plain walk finds them, and asked in full again
// when their placement or their definition changes.

#include "../common/random_pages.h"

#include "figures/figureindex.h"
#include "figures/layers.h"
#include "figures/sen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

using random_pages::Builder;
using random_pages::IndexRoad;

namespace {

std::ptrdiff_t PositionIn(const TGroup& g, const TZukei* f)
{
    return f == nullptr ? -1 : std::find(g.children.begin(), g.children.end(), f) - g.children.begin();
}

// The inserts among the children the layer lists near the area.
std::size_t InsertsListed(TGLayar& layer, const TGroup* defs, double x1, double y1, double x2, double y2)
{
    std::vector<std::uint32_t> near;
    if (!layer.ChildrenNear(x1, y1, x2, y2, near, defs))
        return layer.children.size();
    return std::size_t(std::count_if(near.begin(), near.end(), [&](std::uint32_t i) {
        return dynamic_cast<const TBlock*>(layer.children[i]) != nullptr;
    }));
}

// Picks and box selections of a layer and of the plain walk over a copy,
// over a grid of places: the same figure (by position), the same counts.
void ExpectPicksAsThePlainWalk(TGLayar& layer, TGroup& defs, const char* what)
{
    std::unique_ptr<TZukei> copy(layer.Clone());
    auto& plain = static_cast<TGLayar&>(*copy);
    for (double x = -5.0; x < 430.0; x += 9.7)
        for (double y = -5.0; y < 305.0; y += 13.1) {
            const double tol = int(x + y) % 3 * 1.5;
            TZukei* expected = nullptr;
            TList plainSel;
            {
                IndexRoad off(false);
                expected = plain.HitTest(x, y, tol, false, 0, false, &defs);
                plain.SelectInRect(&plainSel, x, y, x + 40.0, y + 25.0, false, &defs);
            }
            const TZukei* hit = layer.HitTest(x, y, tol, false, 0, false, &defs);
            TList sel;
            layer.SelectInRect(&sel, x, y, x + 40.0, y + 25.0, false, &defs);
            ASSERT_EQ(PositionIn(layer, hit), PositionIn(plain, expected)) << what << " at " << x << ", " << y;
            ASSERT_EQ(sel.size(), plainSel.size()) << what << " at " << x << ", " << y;
            layer.SelectAllVertices(false);
            plain.SelectAllVertices(false);
        }
}

// The first insert of the definition numbered no.
TBlock* first(TGLayar& layer, int no)
{
    for (TZukei* f : layer.children)
        if (auto* b = dynamic_cast<TBlock*>(f); b != nullptr && b->no == no)
            return b;
    return nullptr;
}

}  // namespace

// Built with the library, an index lists an insert where its box meets the
// area, and not elsewhere; without it, every insert.
TEST(FigureIndexBlocksTest, InsertsAreListedWhereTheirPlacedBoxesLie)
{
    TGLayar layer;
    TGReference defs;
    Builder(41).FillWithInserts(layer, defs, 3000);
    std::size_t inserts = 0;
    for (const TZukei* f : layer.children)
        inserts += dynamic_cast<const TBlock*>(f) != nullptr;
    ASSERT_GT(inserts, 800u);
    const TFigureIndex index(layer.children, &defs), blind(layer.children);
    ASSERT_TRUE(index.Matches(layer.children, &defs));
    std::mt19937 random(41);
    std::uniform_real_distribution<double> at(-20.0, 440.0), size(0.0, 12.0);
    std::vector<std::uint32_t> near, all;
    for (int q = 0; q < 200; ++q) {
        const double x1 = at(random), y1 = at(random) * 0.7, x2 = x1 + size(random), y2 = y1 + size(random);
        index.Candidates(layer.children, x1, y1, x2, y2, near);
        blind.Candidates(layer.children, x1, y1, x2, y2, all);
        std::size_t listed = 0;
        for (std::size_t i = 0; i < layer.children.size(); ++i) {
            const TZukei& f = *layer.children[i];
            if (dynamic_cast<const TBlock*>(&f) == nullptr)
                continue;
            const bool meets = f.left <= x2 && f.left + f.width >= x1 && f.top <= y2 && f.top + f.height >= y1;
            const bool inNear = std::binary_search(near.begin(), near.end(), std::uint32_t(i));
            if (meets) {
                ASSERT_TRUE(inNear) << "query " << q << " child " << i;
            }
            listed += inNear;
            ASSERT_TRUE(std::binary_search(all.begin(), all.end(), std::uint32_t(i)));
        }
        EXPECT_LT(listed, inserts / 10) << "query " << q;
    }
}

TEST(FigureIndexBlocksTest, PickSnapAndSelectAmongInsertsAsThePlainWalk)
{
    for (unsigned variant : {43u, 44u}) {
        random_pages::Twins t(variant, 1500, random_pages::Fill::WithInserts);
        std::mt19937 random(variant);
        std::uniform_real_distribution<double> x(-15.0, 435.0), y(-15.0, 312.0), size(0.0, 80.0);
        const double tols[] = {0.0, 0.2, 1.5, 6.0};
        for (int q = 0; q < 400; ++q) {
            double px = x(random), py = y(random);
            if (q % 2 == 0) {
                // On an insert's box: its corner or its middle.
                const TZukei& f = *t.plain.children[std::size_t(q) * 7 % t.plain.children.size()];
                px = f.left + (q % 4 == 0 ? 0.0 : f.width / 2), py = f.top + (q % 4 == 0 ? 0.0 : f.height / 2);
            }
            const double tol = tols[q % 4];
            TZukei* picked[2] = {};
            TPointList points[2];
            TLineList lines[2];
            TArcList arcs[2];
            TList fourth[2], paths[2], sel[2];
            TZukei* last[2] = {};
            const double w = size(random), h = size(random);
            for (int side = 0; side < 2; ++side) {
                IndexRoad road(side == 1);
                TGLayar& layer = side == 0 ? t.plain : t.indexed;
                TGroup* defs = side == 0 ? &t.plainDefs : &t.indexedDefs;
                picked[side] = layer.HitTest(px, py, tol, false, 0, false, defs);
                last[side] = layer.CollectSnapTargets(&points[side], &lines[side], &arcs[side], &fourth[side],
                                                      &paths[side], px, py, tol, defs);
                layer.SelectInRect(&sel[side], px, py, px + w, py + h, false, defs);
                for (TZukei* f : sel[side])
                    f->SetSelected(false);
                for (TZukei* f : paths[side])
                    delete f;
            }
            ASSERT_EQ(t.Mapped(picked[0]), picked[1]) << "variant " << variant << " query " << q;
            ASSERT_EQ(t.Mapped(last[0]), last[1]) << "variant " << variant << " query " << q;
            ASSERT_EQ(points[0].size(), points[1].size());
            for (std::size_t i = 0; i < points[0].size(); ++i)
                ASSERT_TRUE(points[0][i].x == points[1][i].x && points[0][i].y == points[1][i].y);
            ASSERT_EQ(lines[0].size(), lines[1].size());
            ASSERT_EQ(arcs[0].size(), arcs[1].size());
            ASSERT_EQ(sel[0].size(), sel[1].size()) << "variant " << variant << " query " << q;
            for (std::size_t i = 0; i < sel[0].size(); ++i)
                ASSERT_EQ(t.Mapped(sel[0][i]), sel[1][i]);
        }
        // Few inserts are asked at a place where none lies.
        IndexRoad on(true);
        EXPECT_EQ(InsertsListed(t.indexed, &t.indexedDefs, 1000.0, 1000.0, 1001.0, 1001.0), 0u);
    }
}

// What an index says of itself when an insert or the library changed
// without its layer being told.
TEST(FigureIndexBlocksTest, MatchesFailsForAnInsertMovedOrItsDefinitionChangedUntold)
{
    struct Case {
        const char* what;
        void (*change)(TGLayar&, TGReference&);
        bool matches;  // with the library
    };
    const Case cases[] = {
        {"nothing", [](TGLayar&, TGReference&) {}, true},
        {"an insert's box worked out again", [](TGLayar& l, TGReference& d) { first(l, 1)->UpdateBounds(&d); }, true},
        {"an insert moved", [](TGLayar& l, TGReference&) { first(l, 0)->dx += 50.0; }, false},
        {"an insert turned", [](TGLayar& l, TGReference&) { first(l, 1)->rad += 1.0; }, false},
        {"its definition edited", [](TGLayar&, TGReference& d) {
             auto* def = static_cast<TGroup*>(d.children[0]);
             def->AddChild(new TSen(0.0, 0.0, 50.0, 50.0));
             def->UpdateBounds(&d);
         }, false},
        {"a definition under a number past the end", [](TGLayar&, TGReference& d) {
             auto* def = new TGroup();
             def->AddChild(new TSen(0.0, 0.0, 5.0, 5.0));
             def->UpdateBounds(&d);
             d.AddChild(def);
         }, false},
    };
    for (const Case& c : cases) {
        TGLayar layer;
        TGReference defs;
        Builder(45).FillWithInserts(layer, defs, 120);
        ASSERT_NE(first(layer, 0), nullptr);
        ASSERT_NE(first(layer, 1), nullptr);
        ASSERT_NE(first(layer, 3), nullptr);
        const TFigureIndex index(layer.children, &defs);
        c.change(layer, defs);
        EXPECT_EQ(index.Matches(layer.children, &defs), c.matches) << c.what;
        // Without the library nothing finds an insert, and nothing is asked
        // of them.
        EXPECT_TRUE(index.Matches(layer.children)) << c.what;
    }
}

// The library changed under a layer's inserts, without a word to the layer:
// the definitions' revisions tell it, the look-ups find what the plain walk
// finds, and once the inserts' boxes are current again they are filed by
// them.
TEST(FigureIndexBlocksTest, ADefinitionChangedUnderItsInsertsIsNoticed)
{
    IndexRoad on(true);
    struct Case {
        const char* what;
        void (*change)(TGReference&);
        bool builds;
    };
    const Case cases[] = {
        {"nothing", [](TGReference&) {}, false},
        // (The first definition, which the last one inserts, is left
        // alone: an insert of the last keeps the box it had, whichever road.)
        {"a line added to a definition", [](TGReference& d) {
             auto* def = static_cast<TGroup*>(d.children[1]);
             def->AddChild(new TSen(0.0, 0.0, 40.0, 30.0));
             def->UpdateBounds(&d);
         }, true},
        {"a line of a definition moved in place, then marked", [](TGReference& d) {
             auto* def = static_cast<TGroup*>(d.children[1]);
             static_cast<TSen*>(def->children[1])->ends[1].x += 35.0;
             def->MarkEdited();
             def->UpdateBounds(&d);
         }, true},
        {"a definition replaced", [](TGReference& d) {
             auto* bigger = new TGroup();
             bigger->AddChild(new TSen(0.0, 0.0, 25.0, 0.0));
             bigger->AddChild(new TSen(0.0, -25.0, 0.0, 25.0));
             bigger->UpdateBounds(&d);
             delete d.children[1];
             d.children[1] = bigger;
         }, true},
        {"a definition added under a number in use", [](TGReference& d) {
             auto* def = new TGroup();
             def->AddChild(new TSen(-20.0, -20.0, 20.0, 20.0));
             def->UpdateBounds(&d);
             d.AddChild(def);
         }, true},
        {"the library's last definition taken away", [](TGReference& d) {
             delete d.children.back();
             d.children.pop_back();
         }, true},
    };
    for (const Case& c : cases) {
        TGLayar layer;
        TGReference defs;
        Builder(47).FillWithInserts(layer, defs, 900);
        layer.HitTest(1.0, 1.0, 1.0, false, 0, false, &defs);  // the index stands
        ASSERT_EQ(InsertsListed(layer, &defs, 1000.0, 1000.0, 1001.0, 1001.0), 0u) << c.what;
        const long builds = TFigureIndexSettings::builds;
        c.change(defs);
        ExpectPicksAsThePlainWalk(layer, defs, c.what);
        EXPECT_EQ(TFigureIndexSettings::builds > builds, c.builds) << c.what;
        // The picks worked out the inserts' boxes again: they go by them.
        EXPECT_EQ(InsertsListed(layer, &defs, 1000.0, 1000.0, 1001.0, 1001.0), 0u) << c.what;
    }
}
