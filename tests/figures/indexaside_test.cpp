// A layer's index built aside: what it hands out beside the index built at
// once, and the layer's look-ups after edits made while it was on its way
// beside the plain walk over a copy.

#include "../common/figure_index_audit.h"
#include "../common/random_pages.h"

#include "figures/figureindex.h"
#include "figures/indexaside.h"
#include "figures/layers.h"
#include "figures/sen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using random_pages::Builder;
using random_pages::Fill;
using random_pages::IndexRoad;

namespace {

// Every container of at least one child builds its index aside.
class AsideFromOne {
public:
    AsideFromOne() : minimum_(TFigureIndexSettings::asideMinimum) { TFigureIndexSettings::asideMinimum = 1; }
    ~AsideFromOne() { TFigureIndexSettings::asideMinimum = minimum_; }
    AsideFromOne(const AsideFromOne&) = delete;
    AsideFromOne& operator=(const AsideFromOne&) = delete;

private:
    std::size_t minimum_;
};

void FillLayer(TGLayar& layer, TGReference& defs, unsigned variant, int n)
{
    if (variant % 2 == 0)
        Builder(variant).FillWithInserts(layer, defs, n);
    else
        Builder(variant).Fill(layer, defs, n);
}

}  // namespace

// Read and filed in two steps, the index is the one built at once: the
// same candidates for every area, for drawing too, and the same reach.
TEST(IndexAsideTest, ReadThenFiledIsTheIndexBuiltAtOnce)
{
    for (unsigned variant : {41u, 42u}) {
        TGLayar layer;
        TGReference defs;
        FillLayer(layer, defs, variant, 3000);
        for (const TGroup* library : {static_cast<const TGroup*>(nullptr), static_cast<const TGroup*>(&defs)}) {
            const TFigureIndex atOnce(layer.children, library);
            TFigureIndex::Reading read = TFigureIndex::ReadChildren(layer.children, library);
            const std::unique_ptr<TFigureIndex> filed = read.File();
            ASSERT_NE(filed, nullptr);
            EXPECT_EQ(read.File(), nullptr);
            EXPECT_TRUE(filed->Matches(layer.children, library));
            EXPECT_EQ(filed->Count(), atOnce.Count());
            EXPECT_EQ(filed->Unmeasured(), atOnce.Unmeasured());
            EXPECT_EQ(filed->Reach().Pixels(4.0, true), atOnce.Reach().Pixels(4.0, true));
            std::mt19937 random(variant);
            std::uniform_real_distribution<double> at(-20.0, 440.0), size(0.0, 60.0);
            std::vector<std::uint32_t> a, b;
            for (int q = 0; q < 300; ++q) {
                const double x1 = at(random), y1 = at(random), x2 = x1 + size(random), y2 = y1 + size(random);
                atOnce.Candidates(layer.children, x1, y1, x2, y2, a);
                filed->Candidates(layer.children, x1, y1, x2, y2, b);
                ASSERT_EQ(a, b) << "variant " << variant << ", query " << q;
                atOnce.DrawnCandidates(layer.children, x1, y1, x2, y2, a);
                filed->DrawnCandidates(layer.children, x1, y1, x2, y2, b);
                ASSERT_EQ(a, b) << "variant " << variant << ", query " << q;
            }
        }
    }
}

// Edits made as soon as the reading is over (the filing most likely still
// on its way), told as the containers tell them: the layer picks and
// selects by a box as the plain walk over a copy of it does, its index
// matches its children (the audit), and a few children's edits build no
// index besides the one built aside. A build that is dropped by a
// wholesale change leaves the layer to build its index at the next
// look-up.
TEST(IndexAsideTest, EditsWhileTheIndexIsOnItsWayPickAsThePlainWalk)
{
    IndexRoad on(true);
    const AsideFromOne aside;
    struct Edit {
        const char* what;
        bool wholesale;
        void (*apply)(TGLayar&, Builder&, std::mt19937&, TGReference&);
    };
    const Edit edits[] = {
        {"nothing", false, [](TGLayar&, Builder&, std::mt19937&, TGReference&) {}},
        {"add", false,
         [](TGLayar& l, Builder& b, std::mt19937&, TGReference& d) { l.AddChild(b.Figure(b.Pick(14), d)); }},
        {"insert", false,
         [](TGLayar& l, Builder& b, std::mt19937& r, TGReference& d) {
             l.InsertChild(int(r() % l.children.size()), b.Figure(b.Pick(14), d));
         }},
        {"insert after", false,
         [](TGLayar& l, Builder& b, std::mt19937& r, TGReference& d) {
             TZukei* f = b.Figure(b.Pick(14), d);
             if (!l.InsertAfter(l.children[r() % l.children.size()], f, &d))
                 delete f;
         }},
        {"delete one", false,
         [](TGLayar& l, Builder&, std::mt19937& r, TGReference& d) {
             l.DeleteChild(l.children[r() % l.children.size()], &d);
         }},
        {"delete listed", false,
         [](TGLayar& l, Builder&, std::mt19937& r, TGReference& d) {
             TList listed;
             for (int i = 0; i < 6; ++i)
                 listed.push_back(l.children[r() % l.children.size()]);
             std::sort(listed.begin(), listed.end());
             listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
             l.DeleteListed(&listed, &d);
         }},
        {"moved, told", false,
         [](TGLayar& l, Builder&, std::mt19937& r, TGReference&) {
             TList moved;
             for (int i = 0; i < 6; ++i)
                 moved.push_back(l.children[r() % l.children.size()]);
             std::sort(moved.begin(), moved.end());
             moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
             for (TZukei* f : moved) {
                 f->SelectAllVertices(true);
                 f->Transform(0.0, 0.0, 40.0, -25.0, 1.0, 1.0, 0.0, 0, nullptr);
                 f->UpdateBounds(nullptr);
             }
             l.ChildrenEdited(moved);
         }},
        {"a line's end set, then the layer bounded keeping", false,
         [](TGLayar& l, Builder&, std::mt19937&, TGReference& d) {
             for (TZukei* f : l.children)
                 if (auto* line = dynamic_cast<TSen*>(f)) {
                     line->ends[1].x += 35.0;
                     break;
                 }
             l.UpdateBoundsKeepingIndex(&d);
         }},
        {"turned, then the layer bounded", true,
         [](TGLayar& l, Builder&, std::mt19937& r, TGReference& d) {
             TZukei* f = l.children[r() % l.children.size()];
             f->SelectAllVertices(true);
             f->Transform(100.0, 100.0, 30.0, -20.0, 1.0, 1.0, 0.4, 0, nullptr);
             l.UpdateBounds(&d);
         }},
        {"the list changed behind the layer's back, told", true,
         [](TGLayar& l, Builder&, std::mt19937&, TGReference&) {
             std::reverse(l.children.begin(), l.children.end());
             l.ChildrenChanged();
         }},
        {"the library put back", false,
         [](TGLayar&, Builder&, std::mt19937&, TGReference& d) {
             TGroup copy(d);
             std::swap(copy.children, d.children);
         }},
    };
    for (unsigned variant : {51u, 52u}) {
        for (const Edit& e : edits) {
            TGLayar layer;
            TGReference defs;
            FillLayer(layer, defs, variant, 2500);
            Builder build(variant + 100);
            std::mt19937 random(variant);
            const long builds = TFigureIndexSettings::builds;
            ASSERT_TRUE(layer.StartIndexAside(&defs)) << e.what;
            // One at a time: a second start finds the first on its way.
            EXPECT_FALSE(layer.StartIndexAside(&defs));
            layer.IndexReadAside();
            e.apply(layer, build, random, defs);
            // An edit told to the layer takes the index over first.
            const std::string what = e.what;
            if (!e.wholesale && what != "nothing" && what != "the library put back") {
                EXPECT_FALSE(layer.IndexOnItsWay()) << e.what;
                EXPECT_EQ(TFigureIndexSettings::builds, builds + 1) << e.what;
            }
            std::unique_ptr<TZukei> copy(layer.Clone());
            auto& plain = static_cast<TGLayar&>(*copy);
            const auto at = [](const TGroup& g, const TZukei* f) {
                return f == nullptr ? -1 : std::find(g.children.begin(), g.children.end(), f) - g.children.begin();
            };
            std::uniform_real_distribution<double> x(-10.0, 430.0), y(-10.0, 307.0);
            for (int q = 0; q < 60; ++q) {
                const double px = x(random), py = y(random), tol = q % 3 * 2.0;
                TZukei* expected = nullptr;
                TList plainSel, plainBoxSel;
                {
                    IndexRoad off(false);
                    expected = plain.HitTest(px, py, tol, false, 0, false, &defs);
                    plain.SelectCrossingRect(&plainSel, px, py, px + 30.0, py + 20.0, &defs);
                    plain.SelectInRect(&plainBoxSel, px, py, px + 30.0, py + 20.0, false, &defs);
                }
                const TZukei* hit = layer.HitTest(px, py, tol, false, 0, false, &defs);
                TList sel, boxSel;
                layer.SelectCrossingRect(&sel, px, py, px + 30.0, py + 20.0, &defs);
                layer.SelectInRect(&boxSel, px, py, px + 30.0, py + 20.0, false, &defs);
                const bool direct = expected == nullptr || at(plain, expected) < std::ptrdiff_t(plain.children.size());
                if (direct) {
                    ASSERT_EQ(at(layer, hit), at(plain, expected)) << e.what << ", query " << q;
                }
                ASSERT_EQ(sel.size(), plainSel.size()) << e.what << ", query " << q;
                ASSERT_EQ(boxSel.size(), plainBoxSel.size()) << e.what << ", query " << q;
                layer.SelectAllVertices(false);
                plain.SelectAllVertices(false);
            }
            EXPECT_FALSE(layer.IndexOnItsWay());
        }
    }
}

// A layer freed while its index is on its way waits for it; one freed
// before it is read is never left with a thread reading it.
TEST(IndexAsideTest, ALayerFreedWithItsIndexOnItsWayWaitsForIt)
{
    const AsideFromOne aside;
    IndexRoad on(true);
    for (int round = 0; round < 8; ++round) {
        auto layer = std::make_unique<TGLayar>();
        TGReference defs;
        FillLayer(*layer, defs, 61u + unsigned(round), 1500);
        ASSERT_TRUE(layer->StartIndexAside(&defs));
        if (round % 2 == 0)
            layer->IndexReadAside();
        layer.reset();
    }
}

// Too small a layer, one not indexed, or one with its index builds none
// aside.
TEST(IndexAsideTest, OnlyALargeIndexedLayerWithoutAnIndexStartsOne)
{
    IndexRoad on(true);
    TGLayar layer;
    TGReference defs;
    Builder(71).Fill(layer, defs, 600);
    {
        const AsideFromOne aside;
        TGroup group;
        Builder(72).Fill(group, defs, 600);
        EXPECT_FALSE(group.StartIndexAside(&defs));  // a group has no index
        std::vector<std::uint32_t> near;
        ASSERT_TRUE(layer.ChildrenNear(0.0, 0.0, 10.0, 10.0, near, &defs));
        EXPECT_FALSE(layer.StartIndexAside(&defs));  // it has one
        layer.ChildrenChanged();
        EXPECT_TRUE(layer.StartIndexAside(&defs));
    }
    layer.ChildrenChanged();
    EXPECT_FALSE(layer.StartIndexAside(&defs));  // below the size built aside
}
