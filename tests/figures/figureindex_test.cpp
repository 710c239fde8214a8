// The index of a layer's figures: what it hands out beside a walk over
// every child, the look-ups of layers through it beside the plain walk on
// random layers, and the audit that catches a figure moved behind its
// layer's back.

#include "../common/figure_index_audit.h"
#include "../common/random_pages.h"

#include "figures/figureindex.h"
#include "figures/layers.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sunpou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <type_traits>
#include <vector>

using random_pages::Builder;
using random_pages::IndexRoad;
using random_pages::Twins;

namespace {

// Whether the child's box (a line's segment) meets the area, as the index
// is asked.
bool BoxMeets(const TZukei& f, double x1, double y1, double x2, double y2)
{
    if (const auto* line = dynamic_cast<const TSen*>(&f)) {
        // Sampled along the segment: a candidate list must hold every line
        // found so.
        for (int i = 0; i <= 200; ++i) {
            const double t = i / 200.0;
            const double x = line->ends[0].x + t * (line->ends[1].x - line->ends[0].x);
            const double y = line->ends[0].y + t * (line->ends[1].y - line->ends[0].y);
            if (x >= x1 && x <= x2 && y >= y1 && y <= y2)
                return true;
        }
        return false;
    }
    return f.left <= x2 && f.left + f.width >= x1 && f.top <= y2 && f.top + f.height >= y1;
}

// Where the index finds each child, one by one and all at once, beside a
// walk over the list; copies of children (the same boxes elsewhere in
// memory) are found nowhere.
void ExpectFoundWhereTheWalkFinds(const TFigureIndex& index, const TList& children, const std::string& where)
{
    std::vector<std::unique_ptr<TZukei>> strangers;
    for (std::size_t i = 0; i < children.size(); i += 97)
        strangers.emplace_back(children[i]->Clone());
    std::vector<const TZukei*> sought(children.rbegin(), children.rend());
    for (const auto& f : strangers)
        sought.push_back(f.get());
    std::unordered_map<const TZukei*, std::uint32_t> walked;
    for (std::size_t i = 0; i < children.size(); ++i)
        walked.emplace(children[i], std::uint32_t(i));
    std::vector<std::uint32_t> each;
    std::size_t looked = 0;
    index.FindEach(children, sought, each, looked);
    ASSERT_EQ(each.size(), sought.size()) << where;
    for (std::size_t n = 0; n < sought.size(); ++n) {
        const auto w = walked.find(sought[n]);
        const std::uint32_t expected = w != walked.end() ? w->second : 0xFFFFFFFFu;
        std::uint32_t one = 0;
        if (!index.Find(children, *sought[n], one, looked))
            one = 0xFFFFFFFFu;
        ASSERT_EQ(one, expected) << where << ": figure " << n;
        ASSERT_EQ(each[n], expected) << where << ": figure " << n;
    }
}

TEST(FigureIndexTest, CandidatesHoldEveryChildThatMeetsTheArea)
{
    for (unsigned variant : {1u, 2u, 3u}) {
        TGLayar layer;
        TGReference defs;
        Builder build(variant);
        build.Fill(layer, defs, 3000);
        const TFigureIndex index(layer.children);
        ASSERT_TRUE(index.Matches(layer.children));
        std::mt19937 random(variant);
        std::uniform_real_distribution<double> at(-20.0, 440.0), size(0.0, 60.0);
        std::vector<std::uint32_t> near;
        for (int q = 0; q < 200; ++q) {
            const double x1 = at(random), y1 = at(random), x2 = x1 + size(random) * (q % 4 == 0 ? 5 : 0.1),
                         y2 = y1 + size(random) * (q % 4 == 0 ? 5 : 0.1);
            index.Candidates(layer.children, x1, y1, x2, y2, near);
            ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
            ASSERT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
            std::size_t k = 0;
            for (std::size_t i = 0; i < layer.children.size(); ++i) {
                while (k < near.size() && near[k] < i)
                    ++k;
                const bool listed = k < near.size() && near[k] == i;
                const TZukei& f = *layer.children[i];
                const bool container = dynamic_cast<const TGroup*>(&f) != nullptr || dynamic_cast<const TBlock*>(&f) != nullptr;
                if (container || BoxMeets(f, x1, y1, x2, y2)) {
                    ASSERT_TRUE(listed) << "variant " << variant << " query " << q << " child " << i;
                }
            }
            // Beside the groups and inserts asked always, a line across the
            // sheet is listed only where it passes.
            if (q % 4 != 0) {
                ASSERT_LT(near.size(), layer.children.size() / 3) << "query " << q;
            }
        }
    }
}

// A box over most of a big layer lists many thousands of candidates, which
// come in order as a few do: each child that meets it once, ascending, also
// after children went from the list.
TEST(FigureIndexTest, ManyCandidatesComeInOrderOncePerChild)
{
    TGLayar layer;
    TGReference defs;
    Builder build(7);
    build.Fill(layer, defs, 20000);
    TFigureIndex index(layer.children);
    std::vector<std::uint32_t> erased;
    for (std::uint32_t i = 5; i < layer.children.size(); i += 97)
        erased.push_back(i);
    for (int round = 0; round < 2; ++round) {
        for (const auto& [x1, y1, x2, y2] : {std::tuple{-20.0, -20.0, 440.0, 320.0}, std::tuple{0.0, 0.0, 300.0, 200.0},
                                            std::tuple{200.0, 100.0, 260.0, 180.0}}) {
            std::vector<std::uint32_t> near;
            index.Candidates(layer.children, x1, y1, x2, y2, near);
            ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
            ASSERT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
            ASSERT_TRUE(near.empty() || near.back() < layer.children.size());
            std::size_t k = 0;
            for (std::size_t i = 0; i < layer.children.size(); ++i) {
                while (k < near.size() && near[k] < i)
                    ++k;
                const TZukei& f = *layer.children[i];
                if (BoxMeets(f, x1, y1, x2, y2)) {
                    ASSERT_TRUE(k < near.size() && near[k] == i) << "round " << round << " child " << i;
                }
            }
            if (x2 - x1 > 400.0) {
                EXPECT_GT(near.size(), layer.children.size() * 9 / 10);
            }
        }
        // Children erased: the positions of those left.
        TList left;
        for (std::size_t i = 0, e = 0; i < layer.children.size(); ++i) {
            if (e < erased.size() && erased[e] == i) {
                delete layer.children[i];
                ++e;
                continue;
            }
            left.push_back(layer.children[i]);
        }
        layer.children = left;
        ASSERT_TRUE(index.TakeErased(layer.children, erased));
        erased.clear();
    }
}

// A drawing may hold a line from -1.5e308 to 1.5e308: the extent of the
// layer is then no finite number, and the index still lists every child
// where it meets a place.
TEST(FigureIndexTest, AChildBeyondWhatADoubleMeasuresLeavesTheIndexWhole)
{
    for (const double reach : {1.5e308, 1e300}) {
        TGLayar layer;
        for (int i = 0; i < 300; ++i) {
            auto* line = new TSen(i, i % 17, i + 3, i % 17 + 2);
            layer.AddChild(line);
        }
        layer.AddChild(new TSen(-reach, 10, reach, 10));
        for (TZukei* f : layer.children)
            f->UpdateBounds(nullptr);
        const TFigureIndex index(layer.children);
        ASSERT_TRUE(index.Matches(layer.children)) << reach;
        std::vector<std::uint32_t> near;
        for (const auto [x1, y1, x2, y2] : {std::tuple{4.0, 8.0, 6.0, 12.0}, std::tuple{100.0, 0.0, 120.0, 3.0}}) {
            index.Candidates(layer.children, x1, y1, x2, y2, near);
            for (std::size_t i = 0; i < layer.children.size(); ++i)
                if (BoxMeets(*layer.children[i], x1, y1, x2, y2)) {
                    EXPECT_TRUE(std::find(near.begin(), near.end(), i) != near.end()) << reach << " child " << i;
                }
        }
    }
}

TEST(FigureIndexTest, AppendedChildrenAreFoundAndALongRunOfThemAsksForABuild)
{
    TGLayar layer;
    for (int i = 0; i < 100; ++i)
        layer.AddChild(new TSen(i, 0.0, i + 0.5, 0.5));
    TFigureIndex index(layer.children);
    layer.AddChild(new TSen(50.0, 50.0, 51.0, 51.0));
    ASSERT_TRUE(index.TakeAppended(layer.children));
    EXPECT_TRUE(index.Matches(layer.children));
    std::vector<std::uint32_t> near;
    index.Candidates(layer.children, 50.5, 50.5, 50.5, 50.5, near);
    EXPECT_TRUE(std::find(near.begin(), near.end(), 100u) != near.end());
    EXPECT_LT(near.size(), 10u);
    bool kept = true;
    for (int i = 0; i < 1000 && kept; ++i) {
        layer.AddChild(new TSen(i, 9.0, i + 1.0, 9.0));
        kept = index.TakeAppended(layer.children);
    }
    EXPECT_FALSE(kept);
}

// A figure that changes without its layer being told, and what the index
// then says of itself.
TEST(FigureIndexTest, MatchesFailsForAFigureMovedOrAListChangedBehindTheIndex)
{
    struct Case {
        const char* what;
        void (*change)(TGLayar&);
        bool matches;
    };
    const Case cases[] = {
        {"nothing", [](TGLayar&) {}, true},
        {"a line moved far", [](TGLayar& l) { static_cast<TSen*>(l.children[3])->ends[0].x += 300.0; }, false},
        {"a line's end moved a hair", [](TGLayar& l) { static_cast<TSen*>(l.children[3])->ends[1].y += 1e-7; }, true},
        {"a point's box moved", [](TGLayar& l) { l.children[5]->left += 250.0; }, false},
        {"two children swapped", [](TGLayar& l) { std::swap(l.children[0], l.children[40]); }, false},
        {"a child appended", [](TGLayar& l) { l.children.push_back(new TSen(1, 1, 2, 2)); }, false},
    };
    for (const Case& c : cases) {
        TGLayar layer;
        for (int i = 0; i < 50; ++i) {
            if (i == 5) {
                auto* point = new TTen();
                point->point.x = 100.0;
                point->point.y = 7.0;
                point->UpdateBounds(nullptr);
                layer.AddChild(point);
                continue;
            }
            layer.AddChild(new TSen(i * 8.0, 0.0, i * 8.0 + 4.0, 3.0));
        }
        const TFigureIndex index(layer.children);
        c.change(layer);
        // A hair moved in place may still match: the index knows cells.
        if (std::string(c.what) == "a line's end moved a hair")
            continue;
        EXPECT_EQ(index.Matches(layer.children), c.matches) << c.what;
    }
}

// The audit of the tests counts a look-up that met a stale index, and the
// look-up still answers as the plain walk does (the index is built again).
TEST(FigureIndexTest, AuditCountsALookUpAfterAFigureMovedUntold)
{
    IndexRoad on(true);
    const bool audit = TFigureIndexSettings::audit;
    const long before = TFigureIndexSettings::mismatches;
    TFigureIndexSettings::audit = true;
    TGLayar layer;
    for (int i = 0; i < 50; ++i)
        layer.AddChild(new TSen(i * 8.0, 0.0, i * 8.0 + 4.0, 3.0));
    ASSERT_EQ(layer.HitTest(2.0, 1.5, 0.5, false, 0, false, nullptr), layer.children[0]);
    auto* line = static_cast<TSen*>(layer.children[0]);
    line->SelectAllVertices(true);
    line->Transform(0.0, 0.0, 100.0, 100.0, 1.0, 1.0, 0.0, 0, nullptr);
    EXPECT_EQ(layer.HitTest(102.0, 101.5, 0.5, false, 0, false, nullptr), line);
    EXPECT_EQ(TFigureIndexSettings::mismatches, before + 1);
    // Told, the next change is no mismatch.
    line->Transform(0.0, 0.0, 10.0, 0.0, 1.0, 1.0, 0.0, 0, nullptr);
    layer.ChildrenChanged();
    EXPECT_EQ(layer.HitTest(112.0, 101.5, 0.5, false, 0, false, nullptr), line);
    EXPECT_EQ(TFigureIndexSettings::mismatches, before + 1);
    TFigureIndexSettings::mismatches = before;
    TFigureIndexSettings::audit = audit;
}

// The containers' own operations keep the index: after each, the look-ups
// find what the plain walk finds (the audit of this program checks the
// index before every look-up).
TEST(FigureIndexTest, ContainerOperationsKeepTheIndex)
{
    IndexRoad on(true);
    struct Case {
        const char* what;
        void (*change)(TGLayar&);
    };
    const Case cases[] = {
        {"add", [](TGLayar& l) { l.AddChild(new TSen(300, 200, 310, 210)); }},
        {"insert", [](TGLayar& l) { l.InsertChild(0, new TSen(300, 200, 310, 210)); }},
        {"delete", [](TGLayar& l) { l.DeleteChild(l.children[4], nullptr); }},
        {"transform", [](TGLayar& l) {
             l.SelectAllVertices(true);
             l.Transform(0, 0, 40, 30, 1, 1, 0, 0, nullptr);
         }},
        {"mirror", [](TGLayar& l) {
             l.SelectAllVertices(true);
             const TALine axis = MakeTALine(0, 0, 1, 1);
             l.Mirror(&axis, nullptr);
         }},
        {"to front", [](TGLayar& l) {
             TList listed{l.children[2]};
             l.MoveListedToEnd(&listed);
         }},
        {"cut", [](TGLayar& l) {
             TList listed{l.children[2]}, out;
             l.CutListed(&listed, &out);
             for (TZukei* f : out)
                 delete f;
         }},
        {"delete listed", [](TGLayar& l) {
             TList listed{l.children[1], l.children[7]};
             l.DeleteListed(&listed, nullptr);
         }},
        {"paste", [](TGLayar& l) {
             TSen line(5, 5, 300, 250);
             TList figures{&line}, sel;
             l.PasteFigures(&figures, &sel, nullptr);
         }},
    };
    for (const Case& c : cases) {
        TGLayar layer;
        TGReference defs;
        Builder(7).Fill(layer, defs, 300);
        layer.HitTest(100, 100, 1, false, 0, false, &defs);  // the index is built
        c.change(layer);
        std::unique_ptr<TZukei> copy(layer.Clone());
        auto& plain = static_cast<TGLayar&>(*copy);
        for (double x = 0; x < 420; x += 7.3)
            for (double y = 0; y < 297; y += 11.1) {
                const TZukei* hit = layer.HitTest(x, y, 1.5, false, 0, false, &defs);
                TZukei* expected = nullptr;
                {
                    IndexRoad off(false);
                    expected = plain.HitTest(x, y, 1.5, false, 0, false, &defs);
                }
                const auto at = [](const TGroup& g, const TZukei* f) {
                    return std::find(g.children.begin(), g.children.end(), f) - g.children.begin();
                };
                if (expected == nullptr || hit == nullptr) {
                    ASSERT_EQ(hit == nullptr, expected == nullptr) << c.what << " at " << x << ", " << y;
                } else if (std::find(plain.children.begin(), plain.children.end(), expected) != plain.children.end()) {
                    ASSERT_EQ(at(layer, hit), at(plain, expected)) << c.what << " at " << x << ", " << y;
                }
            }
    }
}

// -------------------------------------------- the look-ups, both roads

struct Query {
    double x, y, tol;
};

std::vector<Query> Queries(const TGLayar& layer, unsigned variant)
{
    std::mt19937 random(variant);
    std::uniform_real_distribution<double> x(-15.0, 435.0), y(-15.0, 312.0);
    const double tols[] = {0.0, 0.2, 1.5, 6.0};
    std::vector<Query> out;
    for (int i = 0; i < 150; ++i)
        out.push_back({x(random), y(random), tols[i % 4]});
    // On the figures: their box corners and middles, where hits are.
    for (std::size_t i = 0; i < layer.children.size(); i += 7) {
        const TZukei& f = *layer.children[i];
        out.push_back({f.left, f.top, tols[i % 4]});
        out.push_back({f.left + f.width / 2, f.top + f.height / 2, tols[(i + 1) % 4]});
    }
    return out;
}

TEST(FigureIndexTest, PickingAsThePlainWalkOnRandomLayers)
{
    for (unsigned variant : {11u, 12u}) {
        Twins t(variant, 1500);
        for (const Query& q : Queries(t.plain, variant))
            for (bool asUnit : {false, true})
                for (bool marks : {false, true}) {
                    TZukei* plain = nullptr;
                    {
                        IndexRoad off(false);
                        plain = t.plain.HitTest(q.x, q.y, q.tol, asUnit, 0, marks, &t.plainDefs);
                    }
                    IndexRoad on(true);
                    TZukei* indexed = t.indexed.HitTest(q.x, q.y, q.tol, asUnit, 0, marks, &t.indexedDefs);
                    ASSERT_EQ(t.Mapped(plain), indexed) << "variant " << variant << " at " << q.x << ", " << q.y;
                    TZukei* plainVertex = nullptr;
                    {
                        IndexRoad off(false);
                        plainVertex = t.plain.HitVertex(q.x, q.y, q.tol, asUnit, &t.plainDefs);
                    }
                    ASSERT_EQ(t.Mapped(plainVertex), t.indexed.HitVertex(q.x, q.y, q.tol, asUnit, &t.indexedDefs));
                }
    }
}

// The tools' finders: the nearest figure of a kind within reach.
template <class Kind>
double DistanceOf(const TZukei& f, double x, double y, double tol)
{
    const auto* wanted = dynamic_cast<const Kind*>(&f);
    if (wanted == nullptr)
        return std::numeric_limits<double>::infinity();
    if constexpr (std::is_same_v<Kind, TEnko>)
        return wanted->PickDistance(x, y, tol);
    else
        return wanted->PickDistance(x, y);
}

TEST(FigureIndexTest, NearestPickingAsThePlainWalkOnRandomLayers)
{
    const TGroup::TPickMeasure measures[] = {DistanceOf<TSen>, DistanceOf<TEnko>, DistanceOf<TMoji>,
                                             DistanceOf<TPolygon>, DistanceOf<TSunpou>};
    int found = 0;
    for (unsigned variant : {13u, 14u}) {
        Twins t(variant, 1500);
        for (const Query& q : Queries(t.plain, variant))
            for (const TGroup::TPickMeasure measure : measures) {
                TZukei* plain = nullptr;
                {
                    IndexRoad off(false);
                    plain = t.plain.NearestFigure(q.x, q.y, q.tol, measure);
                }
                IndexRoad on(true);
                TZukei* indexed = t.indexed.NearestFigure(q.x, q.y, q.tol, measure);
                ASSERT_EQ(t.Mapped(plain), indexed) << "variant " << variant << " at " << q.x << ", " << q.y;
                found += plain != nullptr ? 1 : 0;
            }
    }
    EXPECT_GT(found, 100);
}

TEST(FigureIndexTest, SnapTargetsAsThePlainWalkOnRandomLayers)
{
    for (unsigned variant : {21u, 22u}) {
        Twins t(variant, 1500);
        for (const Query& q : Queries(t.plain, variant)) {
            TPointList points[2];
            TLineList lines[2];
            TArcList arcs[2];
            TList fourth[2], paths[2];
            TZukei* last[2] = {};
            {
                IndexRoad off(false);
                last[0] = t.plain.CollectSnapTargets(&points[0], &lines[0], &arcs[0], &fourth[0], &paths[0], q.x, q.y,
                                                     q.tol, &t.plainDefs);
            }
            {
                IndexRoad on(true);
                last[1] = t.indexed.CollectSnapTargets(&points[1], &lines[1], &arcs[1], &fourth[1], &paths[1], q.x,
                                                       q.y, q.tol, &t.indexedDefs);
            }
            ASSERT_EQ(points[0].size(), points[1].size());
            for (std::size_t i = 0; i < points[0].size(); ++i)
                ASSERT_TRUE(points[0][i].x == points[1][i].x && points[0][i].y == points[1][i].y);
            ASSERT_EQ(lines[0].size(), lines[1].size());
            for (std::size_t i = 0; i < lines[0].size(); ++i)
                ASSERT_TRUE(lines[0][i].x1 == lines[1][i].x1 && lines[0][i].y2 == lines[1][i].y2);
            ASSERT_EQ(arcs[0].size(), arcs[1].size());
            ASSERT_EQ(paths[0].size(), paths[1].size());
            ASSERT_EQ(t.Mapped(last[0]), last[1]);
            for (TList& list : paths)
                for (TZukei* f : list)
                    delete f;
        }
    }
}

TEST(FigureIndexTest, BoxSelectionAsThePlainWalkOnRandomLayers)
{
    for (unsigned variant : {31u, 32u}) {
        Twins t(variant, 1500);
        std::mt19937 random(variant);
        std::uniform_real_distribution<double> at(-30.0, 430.0), size(0.0, 200.0);
        for (int q = 0; q < 60; ++q) {
            const double x1 = at(random), y1 = at(random) * 0.7;
            const double x2 = x1 + size(random) * (q % 3 == 0 ? 0.1 : 1.0), y2 = y1 + size(random);
            for (int road = 0; road < 3; ++road) {
                TList sel[2];
                for (int side = 0; side < 2; ++side) {
                    IndexRoad choice(side == 1);
                    TGLayar& layer = side == 0 ? t.plain : t.indexed;
                    TGroup* defs = side == 0 ? &t.plainDefs : &t.indexedDefs;
                    if (road == 2)
                        layer.SelectCrossingRect(&sel[side], x1, y1, x2, y2, defs);
                    else
                        layer.SelectInRect(&sel[side], x1, y1, x2, y2, road == 1, defs);
                }
                ASSERT_EQ(t.Mapped(sel[0]), sel[1]) << "variant " << variant << " box " << q << " road " << road;
                for (TList& list : sel)
                    for (TZukei* f : list)
                        f->SetSelected(false);
            }
        }
    }
}


// The box the index finds around its children beside the walk's over them,
// bit for bit.
void ExpectBoxOfTheWalk(const TFigureIndex& index, const TList& children, const std::string& where)
{
    TChildrenBox walked;
    for (const TZukei* c : children)
        walked.Add(*c);
    double box[4];
    bool any = false;
    ASSERT_TRUE(index.ChildrenBox(children, box, any)) << where;
    ASSERT_EQ(any, walked.any) << where;
    if (!any)
        return;
    const double expected[4] = {walked.x1, walked.y1, walked.x2, walked.y2};
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(std::memcmp(&box[k], &expected[k], sizeof(double)) == 0)
            << where << ", edge " << k << ": " << box[k] << " against " << expected[k];
}

}  // namespace

// ------------------------------------------------ edits told, not rebuilt

namespace {

std::vector<std::uint32_t> SomePositions(std::mt19937& random, std::size_t n, std::size_t most)
{
    std::uniform_int_distribution<std::size_t> any(0, n - 1);
    std::vector<std::uint32_t> out;
    const std::size_t k = 1 + random() % most;
    for (std::size_t i = 0; i < k; ++i)
        out.push_back(std::uint32_t(any(random)));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Moved, turned or scaled about a random point, as the selection's edits do.
void TransformAt(TZukei& f, std::mt19937& random, bool turn)
{
    std::uniform_real_distribution<double> d(-80.0, 80.0);
    f.SelectAllVertices(true);
    if (turn)
        f.Transform(d(random) + 200.0, d(random) + 150.0, 0.0, 0.0, 1.5, 0.5, 0.7, 0, nullptr);
    else
        f.Transform(0.0, 0.0, d(random), d(random), 1.0, 1.0, 0.0, 0, nullptr);
    f.UpdateBounds(nullptr);
}

// A figure inserted at a random place, and up to ten children erased, each
// told to the index as the containers tell it; false when the index asks
// to be built again.
bool InsertTold(TGLayar& layer, TFigureIndex& index, std::mt19937& random, TZukei* figure)
{
    const std::size_t where = random() % (layer.children.size() + 1);
    layer.children.insert(layer.children.begin() + std::ptrdiff_t(where), figure);
    return index.TakeInserted(layer.children, where);
}

bool EraseTold(TGLayar& layer, TFigureIndex& index, std::mt19937& random)
{
    const auto gone = SomePositions(random, layer.children.size(), 10);
    for (auto p = gone.rbegin(); p != gone.rend(); ++p) {
        delete layer.children[*p];
        layer.children.erase(layer.children.begin() + std::ptrdiff_t(*p));
    }
    return index.TakeErased(layer.children, gone);
}

}  // namespace

// The index told of each edit, as the containers tell it: after each it
// matches its children and hands out every child that meets an area, and
// it asks to be built again only once its additions pass a share of the
// children.
TEST(FigureIndexTest, EditsToldKeepTheIndexMatchingItsChildren)
{
    for (unsigned variant : {21u, 22u, 23u}) {
        TGLayar layer;
        TGReference defs;
        Builder build(variant);
        build.Fill(layer, defs, 2000);
        auto index = std::make_unique<TFigureIndex>(layer.children);
        int builds = 0;
        std::mt19937 random(variant);
        struct Edit {
            const char* what;
            bool (*apply)(TGLayar&, TFigureIndex&, Builder&, std::mt19937&, TGReference&);
        };
        const Edit edits[] = {
            {"append", [](TGLayar& l, TFigureIndex& x, Builder& b, std::mt19937&, TGReference& d) {
                 l.children.push_back(b.Figure(b.Pick(14), d));
                 return x.TakeAppended(l.children);
             }},
            {"insert", [](TGLayar& l, TFigureIndex& x, Builder& b, std::mt19937& r, TGReference& d) {
                 const std::size_t at = r() % (l.children.size() + 1);
                 l.children.insert(l.children.begin() + std::ptrdiff_t(at), b.Figure(b.Pick(14), d));
                 return x.TakeInserted(l.children, at);
             }},
            {"delete", [](TGLayar& l, TFigureIndex& x, Builder&, std::mt19937& r, TGReference&) {
                 const auto gone = SomePositions(r, l.children.size(), 10);
                 for (auto p = gone.rbegin(); p != gone.rend(); ++p) {
                     delete l.children[*p];
                     l.children.erase(l.children.begin() + std::ptrdiff_t(*p));
                 }
                 return x.TakeErased(l.children, gone);
             }},
            {"reorder", [](TGLayar& l, TFigureIndex& x, Builder&, std::mt19937& r, TGReference&) {
                 // Taken out and put back together anywhere in the list left,
                 // at its ends most often, as the order commands put them.
                 const auto taken = SomePositions(r, l.children.size(), 10);
                 TList moved, left;
                 for (std::size_t i = 0, k = 0; i < l.children.size(); ++i)
                     (k < taken.size() && taken[k] == i ? (++k, moved) : left).push_back(l.children[i]);
                 const std::size_t choice = r() % 4;
                 const std::size_t destination = choice == 0 ? 0 : choice == 1 ? left.size() : r() % (left.size() + 1);
                 left.insert(left.begin() + std::ptrdiff_t(destination), moved.begin(), moved.end());
                 l.children = left;
                 return x.TakeMoved(l.children, taken, destination);
             }},
            {"move", [](TGLayar& l, TFigureIndex& x, Builder&, std::mt19937& r, TGReference&) {
                 const auto moved = SomePositions(r, l.children.size(), 10);
                 for (std::uint32_t p : moved)
                     TransformAt(*l.children[p], r, false);
                 return x.TakeChanged(l.children, moved);
             }},
            {"turn and scale", [](TGLayar& l, TFigureIndex& x, Builder&, std::mt19937& r, TGReference&) {
                 const auto moved = SomePositions(r, l.children.size(), 3);
                 for (std::uint32_t p : moved)
                     TransformAt(*l.children[p], r, true);
                 return x.TakeChanged(l.children, moved);
             }},
        };
        std::uniform_real_distribution<double> at(-20.0, 440.0), size(0.0, 40.0);
        std::vector<std::uint32_t> near;
        for (int step = 0; step < 150; ++step) {
            const Edit& e = edits[random() % std::size(edits)];
            if (!e.apply(layer, *index, build, random, defs)) {
                // Past its share of additions it asks to be built again.
                index = std::make_unique<TFigureIndex>(layer.children);
                ++builds;
            }
            ASSERT_TRUE(index->Matches(layer.children)) << e.what << ", step " << step;
            ASSERT_EQ(index->Count(), layer.children.size());
            ExpectBoxOfTheWalk(*index, layer.children, std::string(e.what) + ", step " + std::to_string(step));
            if (HasFatalFailure())
                return;
            for (int q = 0; q < 20; ++q) {
                const double x1 = at(random), y1 = at(random), x2 = x1 + size(random), y2 = y1 + size(random);
                index->Candidates(layer.children, x1, y1, x2, y2, near);
                ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
                ASSERT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
                for (std::size_t i = 0; i < layer.children.size(); ++i)
                    if (BoxMeets(*layer.children[i], x1, y1, x2, y2)) {
                        ASSERT_TRUE(std::binary_search(near.begin(), near.end(), std::uint32_t(i)))
                            << e.what << ", step " << step << ": child " << i;
                    }
            }
        }
        // An edit adds at most ten entries, and the index takes some 95
        // before it asks for a build.
        EXPECT_GE(builds, 1);
        EXPECT_LE(builds, 150 / 9);
        // Told something it cannot take, it says so and stays as it was.
        EXPECT_FALSE(index->TakeErased(layer.children, {0u}));
        EXPECT_FALSE(index->TakeChanged(layer.children, {std::uint32_t(layer.children.size())}));
        EXPECT_TRUE(index->Matches(layer.children));
    }
}

// Many children erased at once, in spans and alone, from an index whose
// numbers no longer follow the positions (children inserted and erased
// before): whenever it takes the erasure it matches its children and hands
// out every child that meets an area.
TEST(FigureIndexTest, ManyChildrenErasedAtOnceKeepTheIndexMatching)
{
    for (unsigned variant : {24u, 25u}) {
        TGLayar layer;
        TGReference defs;
        Builder build(variant);
        build.Fill(layer, defs, 3000);
        auto index = std::make_unique<TFigureIndex>(layer.children);
        std::mt19937 random(variant);
        int taken = 0;
        while (layer.children.size() > 200) {
            for (int i = 0; i < 6; ++i) {
                const std::size_t at = random() % (layer.children.size() + 1);
                layer.children.insert(layer.children.begin() + std::ptrdiff_t(at), build.Figure(build.Pick(14), defs));
                if (!index->TakeInserted(layer.children, at))
                    index = std::make_unique<TFigureIndex>(layer.children);
            }
            std::vector<std::uint32_t> gone = SomePositions(random, layer.children.size(), 8);
            for (int span = 0; span < 3; ++span) {
                const std::size_t from = random() % layer.children.size();
                const std::size_t to = std::min(layer.children.size(), from + 1 + random() % 150);
                for (std::size_t p = from; p < to; ++p)
                    gone.push_back(std::uint32_t(p));
            }
            std::sort(gone.begin(), gone.end());
            gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
            for (auto p = gone.rbegin(); p != gone.rend(); ++p) {
                delete layer.children[*p];
                layer.children.erase(layer.children.begin() + std::ptrdiff_t(*p));
            }
            if (!index->TakeErased(layer.children, gone)) {
                index = std::make_unique<TFigureIndex>(layer.children);
                continue;
            }
            ++taken;
            ASSERT_TRUE(index->Matches(layer.children)) << "variant " << variant << ", " << layer.children.size();
            ASSERT_EQ(index->Count(), layer.children.size());
            std::uniform_real_distribution<double> where(-20.0, 440.0), size(0.0, 40.0);
            std::vector<std::uint32_t> near;
            for (int q = 0; q < 20; ++q) {
                const double x1 = where(random), y1 = where(random);
                const double x2 = x1 + size(random), y2 = y1 + size(random);
                index->Candidates(layer.children, x1, y1, x2, y2, near);
                for (std::size_t i = 0; i < layer.children.size(); ++i)
                    if (BoxMeets(*layer.children[i], x1, y1, x2, y2)) {
                        ASSERT_TRUE(std::binary_search(near.begin(), near.end(), std::uint32_t(i)))
                            << "variant " << variant << ": child " << i;
                    }
            }
        }
        EXPECT_GE(taken, 5) << "variant " << variant;
    }
}

// The same through a layer's own operations and its callers' word, with an
// undo that puts back the whole list: picks and box selections answer as
// the plain walk over a copy does, and the edits of a few children build
// no index (only the wholesale change does). An index takes only so many
// children one by one before it asks to be built again: the layer is
// bounded anew, which builds it, before the edits told since the last
// build pass kToldBetweenBuilds children, well under that number.
TEST(FigureIndexTest, RandomEditsOfALayerPickAsThePlainWalk)
{
    IndexRoad on(true);
    // The last page: a third of its figures block inserts.
    for (unsigned variant : {31u, 32u, 33u}) {
        TGLayar layer;
        TGReference defs;
        Builder build(variant);
        if (variant == 33u)
            build.FillWithInserts(layer, defs, 1500);
        else
            build.Fill(layer, defs, 1500);
        std::mt19937 random(variant);
        std::unique_ptr<TZukei> saved(layer.Clone());
        struct Edit {
            const char* what;
            bool wholesale;
            int told;  // the most children it tells the index of
            void (*apply)(TGLayar&, TGLayar& saved, Builder&, std::mt19937&, TGReference&);
        };
        const Edit edits[] = {
            {"add", false, 1, [](TGLayar& l, TGLayar&, Builder& b, std::mt19937&, TGReference& d) {
                 l.AddChild(b.Figure(b.Pick(14), d));
             }},
            {"insert", false, 1, [](TGLayar& l, TGLayar&, Builder& b, std::mt19937& r, TGReference& d) {
                 l.InsertChild(int(r() % l.children.size()), b.Figure(b.Pick(14), d));
             }},
            {"insert after", false, 1, [](TGLayar& l, TGLayar&, Builder& b, std::mt19937& r, TGReference& d) {
                 TZukei* f = b.Figure(b.Pick(14), d);
                 if (!l.InsertAfter(l.children[r() % l.children.size()], f, &d))
                     delete f;
             }},
            {"delete one", false, 1, [](TGLayar& l, TGLayar&, Builder&, std::mt19937& r, TGReference& d) {
                 l.DeleteChild(l.children[r() % l.children.size()], &d);
             }},
            {"delete listed", false, 10, [](TGLayar& l, TGLayar&, Builder&, std::mt19937& r, TGReference& d) {
                 TList listed;
                 for (std::uint32_t p : SomePositions(r, l.children.size(), 10))
                     listed.push_back(l.children[p]);
                 l.DeleteListed(&listed, &d);
             }},
            {"move, told", false, 10, [](TGLayar& l, TGLayar&, Builder&, std::mt19937& r, TGReference&) {
                 TList moved;
                 for (std::uint32_t p : SomePositions(r, l.children.size(), 10))
                     moved.push_back(l.children[p]);
                 for (TZukei* f : moved)
                     TransformAt(*f, r, false);
                 l.ChildrenEdited(moved);
             }},
            {"a line's end set, then the layer bounded keeping", false, 1,
             [](TGLayar& l, TGLayar&, Builder&, std::mt19937& r, TGReference& d) {
                 // Its box left behind: the bounding moves it and files it again.
                 for (TZukei* f : l.children)
                     if (auto* line = dynamic_cast<TSen*>(f); line != nullptr && r() % 64 == 0) {
                         line->ends[1].x += 35.0;
                         line->ends[0].y -= 12.0;
                         break;
                     }
                 l.UpdateBoundsKeepingIndex(&d);
             }},
            {"turn, then the layer bounded", true, 0,
             [](TGLayar& l, TGLayar&, Builder&, std::mt19937& r, TGReference& d) {
                 // Bounding is word that anything may have changed.
                 auto* f = l.children[r() % l.children.size()];
                 f->SelectAllVertices(true);
                 f->Transform(100.0, 100.0, 30.0, -20.0, 1.0, 1.0, 0.4, 0, nullptr);
                 l.UpdateBounds(&d);
             }},
            {"undo", true, 0, [](TGLayar& l, TGLayar& s, Builder&, std::mt19937&, TGReference&) {
                 l.DeleteAllChildren();
                 for (const TZukei* f : s.children)
                     l.AddChild(f->Clone());
             }},
            {"an insert added", false, 1, [](TGLayar& l, TGLayar&, Builder& b, std::mt19937& r, TGReference& d) {
                 l.AddChild(Builder::Insert(int(r() % 4), b.X(), b.Y(), b.Turn(), 1.5, d));
             }},
            {"inserts moved and turned, told", false, 8,
             [](TGLayar& l, TGLayar&, Builder&, std::mt19937& r, TGReference&) {
                 // Their boxes left behind: asked in full until worked out.
                 TList moved;
                 for (TZukei* f : l.children)
                     if (dynamic_cast<TBlock*>(f) != nullptr && r() % 32 == 0 && moved.size() < 8)
                         moved.push_back(f);
                 for (TZukei* f : moved)
                     TransformAt(*f, r, moved.size() % 2 == 0);
                 l.ChildrenEdited(moved);
             }},
            {"inserts moved, told, then the layer bounded keeping", false, 8,
             [](TGLayar& l, TGLayar&, Builder&, std::mt19937& r, TGReference& d) {
                 TList moved;
                 for (TZukei* f : l.children)
                     if (dynamic_cast<TBlock*>(f) != nullptr && r() % 32 == 0 && moved.size() < 8)
                         moved.push_back(f);
                 for (TZukei* f : moved)
                     TransformAt(*f, r, false);
                 l.ChildrenEdited(moved);
                 l.UpdateBoundsKeepingIndex(&d);
             }},
            {"a definition edited", true, 0, [](TGLayar&, TGLayar&, Builder& b, std::mt19937& r, TGReference& d) {
                 // Not the first, which the third inserts: an insert of the
                 // third keeps its box, whichever road.
                 if (d.children.size() < 3)
                     return;
                 auto* def = static_cast<TGroup*>(d.children[1 + r() % 2]);
                 def->AddChild(new TSen(0.0, 0.0, b.Size(), -b.Size()));
                 def->UpdateBounds(&d);
             }},
            {"the library put back", true, 0, [](TGLayar&, TGLayar&, Builder&, std::mt19937&, TGReference& d) {
                 // As an undo does: equal definitions, each a new one.
                 TGroup copy(d);
                 std::swap(copy.children, d.children);
             }},
        };
        constexpr int kToldBetweenBuilds = 24;
        int toldSinceBuild = 0;
        for (int step = 0; step < 60; ++step) {
            const Edit& e = edits[random() % std::size(edits)];
            if (!e.wholesale && toldSinceBuild + e.told > kToldBetweenBuilds) {
                layer.UpdateBounds(&defs);
                toldSinceBuild = 0;
            }
            toldSinceBuild = e.wholesale ? 0 : toldSinceBuild + e.told;
            layer.HitTest(1.0, 1.0, 1.0, false, 0, false, &defs);  // the index stands
            const long builds = TFigureIndexSettings::builds;
            const double boxBefore[4] = {layer.left, layer.top, layer.width, layer.height};
            e.apply(layer, static_cast<TGLayar&>(*saved), build, random, defs);
            // A delete that took the box again took the one the walk over
            // the children's boxes takes, inserts filed by their boxes
            // included.
            const double boxAfter[4] = {layer.left, layer.top, layer.width, layer.height};
            if (std::string_view(e.what).starts_with("delete") && std::memcmp(boxBefore, boxAfter, sizeof boxAfter) != 0) {
                TChildrenBox walked;
                for (const TZukei* c : layer.children)
                    walked.Add(*c);
                const double expected[4] = {walked.x1, walked.y1, walked.x2 - walked.x1, walked.y2 - walked.y1};
                ASSERT_TRUE(std::memcmp(boxAfter, expected, sizeof expected) == 0) << e.what << ", step " << step;
            }
            std::unique_ptr<TZukei> copy(layer.Clone());
            auto& plain = static_cast<TGLayar&>(*copy);
            const auto at = [](const TGroup& g, const TZukei* f) {
                return f == nullptr ? -1 : std::find(g.children.begin(), g.children.end(), f) - g.children.begin();
            };
            std::uniform_real_distribution<double> x(-10.0, 430.0), y(-10.0, 307.0);
            for (int q = 0; q < 40; ++q) {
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
                    ASSERT_EQ(at(layer, hit), at(plain, expected)) << e.what << ", step " << step;
                }
                ASSERT_EQ(sel.size(), plainSel.size()) << e.what << ", step " << step;
                ASSERT_EQ(boxSel.size(), plainBoxSel.size()) << e.what << ", step " << step;
                layer.SelectAllVertices(false);
                plain.SelectAllVertices(false);
                for (TZukei* f : sel)
                    f->SetSelected(false);
            }
            // Each child found where it lies, through the layer's index.
            std::vector<const TZukei*> sought(layer.children.begin(), layer.children.end());
            sought.push_back(saved.get());
            std::vector<std::uint32_t> positions;
            if (layer.FindChildren(sought, layer.children.size() * 64, positions)) {
                ASSERT_EQ(sought.size(), 1u) << e.what << ", step " << step;
                ASSERT_EQ(positions.size(), layer.children.size()) << e.what << ", step " << step;
                for (std::size_t i = 0; i < positions.size(); ++i)
                    ASSERT_EQ(positions[i], i) << e.what << ", step " << step;
            }
            if (!e.wholesale) {
                EXPECT_EQ(TFigureIndexSettings::builds, builds) << e.what << ", step " << step << ", variant " << variant;
            }
        }
    }
}

// A crowded drawing: thousands of short lines over a few square
// millimetres (cells of hundreds of entries, kept in order for the look-up),
// many lying exactly on one another (copies in place, the same box), and
// figures of every kind around them. Through appends, inserts, erasures and
// few and many children changed, each told as the containers tell it, and
// in a copy, the index finds every child where a walk over the list finds
// it, and no copy of one that is no child.
TEST(FigureIndexTest, FindingChildrenInCrowdedCellsAsTheWalkFinds)
{
    TGLayar layer;
    TGReference defs;
    Builder build(51u);
    std::mt19937 random(51u);
    std::uniform_real_distribution<double> at(0.0, 20.0), step(-1.0, 1.0);
    const auto shortLine = [&] {
        const double x = at(random), y = at(random);
        auto* line = new TSen(x, y, x + step(random), y + step(random));
        line->UpdateBounds(nullptr);
        return line;
    };
    for (int i = 0; i < 3000; ++i) {
        TZukei* f = i % 6 == 0 ? build.Figure(build.Pick(14), defs) : shortLine();
        f->UpdateBounds(nullptr);
        layer.children.push_back(f);
        if (i % 5 == 0) {
            TZukei* copy = f->Clone();
            copy->UpdateBounds(nullptr);
            layer.children.push_back(copy);
        }
    }
    auto index = std::make_unique<TFigureIndex>(layer.children);
    ExpectFoundWhereTheWalkFinds(*index, layer.children, "built");
    const auto nudge = [&](TZukei& f) {
        f.SelectAllVertices(true);
        f.Transform(0.0, 0.0, step(random), step(random), 1.0, 1.0, 0.0, 0, nullptr);
        f.UpdateBounds(nullptr);
    };
    std::unique_ptr<TGLayar> copy;
    std::unique_ptr<TFigureIndex> copied;
    for (int round = 0; round < 24; ++round) {
        bool kept = true;
        switch (round % 5) {
        case 0:
        case 1: {
            // Hundreds nudged at once (filed again in bulk), or a few.
            const auto moved = SomePositions(random, layer.children.size(), round % 5 == 0 ? 500 : 10);
            for (const std::uint32_t p : moved)
                nudge(*layer.children[p]);
            kept = index->TakeChanged(layer.children, moved);
            break;
        }
        case 2: {
            // A copy in place of a child, at the end.
            TZukei* twin = layer.children[random() % layer.children.size()]->Clone();
            twin->UpdateBounds(nullptr);
            layer.children.push_back(twin);
            kept = index->TakeAppended(layer.children);
            break;
        }
        case 3:
            kept = InsertTold(layer, *index, random, shortLine());
            break;
        default:
            kept = EraseTold(layer, *index, random);
            break;
        }
        if (!kept)
            index = std::make_unique<TFigureIndex>(layer.children);
        ASSERT_TRUE(index->Matches(layer.children)) << "round " << round;
        ExpectFoundWhereTheWalkFinds(*index, layer.children, "round " + std::to_string(round));
        if (round == 8) {
            copy = std::make_unique<TGLayar>(layer);
            copied = std::make_unique<TFigureIndex>(*index);
        }
        if (copied != nullptr) {
            const auto moved = SomePositions(random, copy->children.size(), 10);
            for (const std::uint32_t p : moved)
                nudge(*copy->children[p]);
            if (!copied->TakeChanged(copy->children, moved))
                copied = std::make_unique<TFigureIndex>(copy->children);
            ExpectFoundWhereTheWalkFinds(*copied, copy->children, "copy, round " + std::to_string(round));
        }
    }
}

// A copy of an index answers for a copy of the children as the index does
// for its own, and each files its later edits apart: the grid they share
// stays as both were built over.
TEST(FigureIndexTest, ACopyAndItsSourceFileTheirEditsApart)
{
    for (unsigned variant : {31u, 32u}) {
        TGLayar layer;
        TGReference defs;
        Builder build(variant);
        build.Fill(layer, defs, 2000);
        TFigureIndex index(layer.children);
        std::mt19937 random(variant);
        auto moved = SomePositions(random, layer.children.size(), 10);
        for (std::uint32_t p : moved)
            TransformAt(*layer.children[p], random, false);
        ASSERT_TRUE(index.TakeChanged(layer.children, moved));
        TGLayar copy(layer);
        TFigureIndex copied(index);
        ASSERT_TRUE(copied.Matches(copy.children));
        for (int round = 0; round < 5; ++round) {
            moved = SomePositions(random, copy.children.size(), 10);
            for (std::uint32_t p : moved)
                TransformAt(*copy.children[p], random, round % 2 == 1);
            ASSERT_TRUE(copied.TakeChanged(copy.children, moved));
            layer.children.push_back(build.Figure(build.Pick(14), defs));
            ASSERT_TRUE(index.TakeAppended(layer.children));
            moved = SomePositions(random, layer.children.size(), 10);
            for (std::uint32_t p : moved)
                TransformAt(*layer.children[p], random, false);
            ASSERT_TRUE(index.TakeChanged(layer.children, moved));
            ASSERT_TRUE(index.Matches(layer.children)) << "round " << round;
            ASSERT_TRUE(copied.Matches(copy.children)) << "round " << round;
            ExpectFoundWhereTheWalkFinds(index, layer.children, "round " + std::to_string(round));
            ExpectFoundWhereTheWalkFinds(copied, copy.children, "copy, round " + std::to_string(round));
        }
        std::vector<std::uint32_t> near;
        std::uniform_real_distribution<double> at(-20.0, 440.0), size(0.0, 40.0);
        for (int q = 0; q < 50; ++q) {
            const double x1 = at(random), y1 = at(random), x2 = x1 + size(random), y2 = y1 + size(random);
            const std::pair<TFigureIndex*, TGLayar*> both[] = {{&index, &layer}, {&copied, &copy}};
            for (const auto& [which, children] : both) {
                which->Candidates(children->children, x1, y1, x2, y2, near);
                for (std::size_t i = 0; i < children->children.size(); ++i)
                    if (BoxMeets(*children->children[i], x1, y1, x2, y2))
                        ASSERT_TRUE(std::binary_search(near.begin(), near.end(), std::uint32_t(i)));
            }
        }
    }
}

// Many children changed at once (a transform of a large selection) are
// filed again in bulk, in a grid of their own, without building the index
// again: after runs of such edits among the others, each told as the
// containers tell it, the index matches its children and hands out every
// child that meets an area, as does a copy taken between them that files
// its own edits apart; a layer told of many edited children picks as the
// plain walk without a build.
TEST(FigureIndexTest, ManyChangedAtOnceAreFiledAgainInBulk)
{
    for (unsigned variant : {41u, 42u, 43u}) {
        TGLayar layer;
        TGReference defs;
        Builder build(variant);
        build.Fill(layer, defs, 3000);
        auto index = std::make_unique<TFigureIndex>(layer.children);
        std::unique_ptr<TGLayar> copy;
        std::unique_ptr<TFigureIndex> copied;
        std::mt19937 random(variant);
        int bulk = 0, builds = 0;
        std::vector<std::uint32_t> near;
        std::uniform_real_distribution<double> at(-100.0, 520.0), size(0.0, 60.0);
        const auto check = [&](TFigureIndex& x, TGLayar& l, int step) {
            ASSERT_TRUE(x.Matches(l.children)) << "step " << step;
            ASSERT_EQ(x.Count(), l.children.size());
            ExpectBoxOfTheWalk(x, l.children, "step " + std::to_string(step));
            ExpectFoundWhereTheWalkFinds(x, l.children, "step " + std::to_string(step));
            for (int q = 0; q < 20; ++q) {
                const double x1 = at(random), y1 = at(random), x2 = x1 + size(random), y2 = y1 + size(random);
                x.Candidates(l.children, x1, y1, x2, y2, near);
                ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
                ASSERT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
                for (std::size_t i = 0; i < l.children.size(); ++i)
                    if (BoxMeets(*l.children[i], x1, y1, x2, y2)) {
                        ASSERT_TRUE(std::binary_search(near.begin(), near.end(), std::uint32_t(i)))
                            << "step " << step << ": child " << i;
                    }
            }
        };
        for (int step = 0; step < 60; ++step) {
            bool kept = true;
            switch (random() % 6) {
            case 0:
            case 1: {
                // Hundreds at once, some named twice, far or near.
                auto moved = SomePositions(random, layer.children.size(), 700);
                if (moved.size() > 100)
                    moved.push_back(moved[moved.size() / 2]);
                std::sort(moved.begin(), moved.end());
                const bool turn = random() % 2 == 0;
                for (std::size_t i = 0; i < moved.size(); ++i)
                    if (i == 0 || moved[i] != moved[i - 1])
                        TransformAt(*layer.children[moved[i]], random, turn);
                kept = index->TakeChanged(layer.children, moved);
                bulk += kept && moved.size() > 64 ? 1 : 0;
                break;
            }
            case 2: {
                const auto moved = SomePositions(random, layer.children.size(), 10);
                for (std::uint32_t p : moved)
                    TransformAt(*layer.children[p], random, false);
                kept = index->TakeChanged(layer.children, moved);
                break;
            }
            case 3:
                layer.children.push_back(build.Figure(build.Pick(14), defs));
                kept = index->TakeAppended(layer.children);
                break;
            case 4:
                kept = InsertTold(layer, *index, random, build.Figure(build.Pick(14), defs));
                break;
            default:
                kept = EraseTold(layer, *index, random);
                break;
            }
            if (!kept) {
                index = std::make_unique<TFigureIndex>(layer.children);
                ++builds;
            }
            check(*index, layer, step);
            if (step == 20) {
                copy = std::make_unique<TGLayar>(layer);
                copied = std::make_unique<TFigureIndex>(*index);
            }
            if (copied != nullptr && step % 5 == 0) {
                const auto moved = SomePositions(random, copy->children.size(), 900);
                for (std::uint32_t p : moved)
                    TransformAt(*copy->children[p], random, true);
                if (!copied->TakeChanged(copy->children, moved))
                    copied = std::make_unique<TFigureIndex>(copy->children);
                check(*copied, *copy, step);
            }
        }
        EXPECT_GE(bulk, 8) << "variant " << variant;
        EXPECT_LE(builds, 20) << "variant " << variant;
    }
    // Through a layer: many of its children edited and named builds no index.
    IndexRoad on(true);
    TGLayar layer;
    TGReference defs;
    Builder build(44u);
    build.Fill(layer, defs, 3000);
    std::mt19937 random(44u);
    layer.HitTest(1.0, 1.0, 1.0, false, 0, false, &defs);  // the index stands
    const long builds = TFigureIndexSettings::builds;
    for (int round = 0; round < 3; ++round) {
        TList moved;
        for (std::uint32_t p : SomePositions(random, layer.children.size(), 400))
            moved.push_back(layer.children[p]);
        for (TZukei* f : moved)
            TransformAt(*f, random, round % 2 == 1);
        layer.ChildrenEdited(moved);
        std::unique_ptr<TZukei> plainCopy(layer.Clone());
        auto& plain = static_cast<TGLayar&>(*plainCopy);
        std::uniform_real_distribution<double> x(-10.0, 430.0), y(-10.0, 307.0);
        for (int q = 0; q < 40; ++q) {
            const double px = x(random), py = y(random);
            TList plainSel, sel;
            {
                IndexRoad off(false);
                plain.SelectCrossingRect(&plainSel, px, py, px + 30.0, py + 20.0, &defs);
            }
            layer.SelectCrossingRect(&sel, px, py, px + 30.0, py + 20.0, &defs);
            ASSERT_EQ(sel.size(), plainSel.size()) << "round " << round;
            layer.SelectAllVertices(false);
            plain.SelectAllVertices(false);
            for (TZukei* f : sel)
                f->SetSelected(false);
        }
    }
    EXPECT_EQ(TFigureIndexSettings::builds, builds);
}

// A layer told of its edited children by a list as callers make them: in
// any order, some named twice, others of another layer, a null among them.
// Whatever the list, every child edited is filed again (the audit finds the
// index matching) and the look-ups answer as the plain walk.
TEST(FigureIndexTest, AnyListOfEditedChildrenFilesEachEditedChildAgain)
{
    IndexRoad on(true);
    const bool audit = TFigureIndexSettings::audit;
    TFigureIndexSettings::audit = true;
    for (unsigned variant : {51u, 52u, 53u, 54u}) {
        TGLayar layer, other;
        TGReference defs;
        Builder build(variant);
        build.Fill(layer, defs, 3000);
        build.Fill(other, defs, 200);
        std::mt19937 random(variant);
        layer.HitTest(1.0, 1.0, 1.0, false, 0, false, &defs);  // the index stands
        for (int round = 0; round < 12; ++round) {
            // A few (filed one by one) or hundreds (filed in bulk), from
            // anywhere in the list or from its front only.
            const std::size_t most = round % 2 == 0 ? 40 : 500;
            const std::size_t span = round % 3 == 2 ? layer.children.size() / 10 : layer.children.size();
            TList moved;
            for (std::uint32_t p : SomePositions(random, span, most))
                moved.push_back(layer.children[p]);
            for (TZukei* f : moved)
                TransformAt(*f, random, round % 2 == 1);
            TList told = moved;
            for (std::size_t i = 0; i < moved.size(); i += 3)
                told.push_back(moved[i]);
            if (round % 3 == 1) {
                for (std::size_t i = 0; i < 20; ++i)
                    told.push_back(other.children[random() % other.children.size()]);
                told.push_back(nullptr);
            }
            std::shuffle(told.begin(), told.end(), random);
            const long mismatches = TFigureIndexSettings::mismatches;
            layer.ChildrenEdited(told);
            std::unique_ptr<TZukei> plainCopy(layer.Clone());
            auto& plain = static_cast<TGLayar&>(*plainCopy);
            std::uniform_real_distribution<double> x(-10.0, 430.0), y(-10.0, 307.0);
            for (int q = 0; q < 30; ++q) {
                const double px = x(random), py = y(random);
                TList plainSel, sel;
                {
                    IndexRoad off(false);
                    plain.SelectCrossingRect(&plainSel, px, py, px + 30.0, py + 20.0, &defs);
                }
                layer.SelectCrossingRect(&sel, px, py, px + 30.0, py + 20.0, &defs);
                ASSERT_EQ(sel.size(), plainSel.size()) << "variant " << variant << ", round " << round;
                layer.SelectAllVertices(false);
                plain.SelectAllVertices(false);
                for (TZukei* f : sel)
                    f->SetSelected(false);
            }
            EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches) << "variant " << variant << ", round " << round;
        }
    }
    TFigureIndexSettings::audit = audit;
}

// The box around the children found through the index beside the walk's,
// for children whose boxes reach without end or hold no number: an
// infinite edge is found as the walk finds it, and a box that is no number,
// which would make the walk's answer hang on the children's order, leaves
// the answer to the walk.
TEST(FigureIndexTest, TheChildrenBoxOfBoxesWithoutEndOrNumber)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double x2;  // the far end of the last line
        bool answers;
    } cases[] = {
        {"finite", 60.0, true},
        {"an end at infinity", inf, true},
        {"an end no number", nan, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TGLayar layer;
        for (int i = 0; i < 300; ++i)
            layer.children.push_back(new TSen(i % 20, i / 20, i % 20 + 1.0, i / 20 + 2.0));
        layer.children.push_back(new TSen(-5.0, 3.0, c.x2, 4.0));
        const TFigureIndex index(layer.children);
        double box[4];
        bool any = false;
        ASSERT_EQ(index.ChildrenBox(layer.children, box, any), c.answers);
        if (c.answers)
            ExpectBoxOfTheWalk(index, layer.children, c.what);
        // Told of a list it does not answer for, it does not answer.
        layer.children.push_back(new TSen(0.0, 0.0, 1.0, 1.0));
        EXPECT_FALSE(index.ChildrenBox(layer.children, box, any));
    }
}

// Children told edited are filed again when the index is next used, not at
// once: the list's appends, insertions and deletions, a copy of the layer
// (an undo snapshot's) and further edits told in between keep what is still
// to be filed in step with the list, and the look-ups then answer as the
// plain walk (the audit finds the index matching).
TEST(FigureIndexTest, EditedChildrenAreFiledAtTheNextUseWhateverCameBetween)
{
    IndexRoad on(true);
    const bool audit = TFigureIndexSettings::audit;
    TFigureIndexSettings::audit = true;
    const auto expectAsTheWalk = [](TGLayar& layer, TGReference& defs, std::mt19937& random, const std::string& where) {
        std::unique_ptr<TZukei> plainCopy(layer.Clone());
        auto& plain = static_cast<TGLayar&>(*plainCopy);
        std::uniform_real_distribution<double> x(-10.0, 430.0), y(-10.0, 307.0);
        for (int q = 0; q < 30; ++q) {
            const double px = x(random), py = y(random), tol = q % 3 * 2.0;
            TList plainSel, sel;
            TZukei* expected = nullptr;
            {
                IndexRoad off(false);
                expected = plain.HitTest(px, py, tol, false, 0, false, &defs);
                plain.SelectCrossingRect(&plainSel, px, py, px + 30.0, py + 20.0, &defs);
            }
            const TZukei* hit = layer.HitTest(px, py, tol, false, 0, false, &defs);
            layer.SelectCrossingRect(&sel, px, py, px + 30.0, py + 20.0, &defs);
            const auto at = [](const TGroup& g, const TZukei* f) {
                return f == nullptr ? -1 : std::find(g.children.begin(), g.children.end(), f) - g.children.begin();
            };
            ASSERT_EQ(at(layer, hit), at(plain, expected)) << where;
            ASSERT_EQ(sel.size(), plainSel.size()) << where;
            layer.SelectAllVertices(false);
            plain.SelectAllVertices(false);
            for (TZukei* f : sel)
                f->SetSelected(false);
        }
    };
    for (unsigned variant : {61u, 62u, 63u}) {
        TGLayar layer;
        TGReference defs;
        Builder build(variant);
        build.Fill(layer, defs, 3000);
        std::mt19937 random(variant);
        for (int round = 0; round < 24; ++round) {
            const std::string where = "variant " + std::to_string(variant) + ", round " + std::to_string(round);
            layer.HitTest(1.0, 1.0, 1.0, false, 0, false, &defs);  // the index stands, everything filed
            const long mismatches = TFigureIndexSettings::mismatches;
            const int edits = 1 + int(random() % 5);
            for (int e = 0; e < edits; ++e) {
                switch (random() % 7) {
                case 0:
                case 1:
                case 2: {
                    // A few or hundreds, some told again by a later edit.
                    TList moved;
                    for (std::uint32_t p : SomePositions(random, layer.children.size(), random() % 2 == 0 ? 40 : 400))
                        moved.push_back(layer.children[p]);
                    for (TZukei* f : moved)
                        TransformAt(*f, random, e % 2 == 1);
                    layer.ChildrenEdited(moved);
                    break;
                }
                case 3:
                    layer.AddChild(build.Figure(build.Pick(14), defs));
                    break;
                case 4:
                    layer.InsertChild(int(random() % layer.children.size()), build.Figure(build.Pick(14), defs));
                    break;
                case 5:
                    layer.DeleteChild(layer.children[random() % layer.children.size()], &defs);
                    break;
                default: {
                    TList listed;
                    for (std::uint32_t p : SomePositions(random, layer.children.size(), 10))
                        listed.push_back(layer.children[p]);
                    layer.DeleteListed(&listed, &defs);
                    break;
                }
                }
            }
            // A copy taken now holding the same children, as an undo
            // snapshot's layer does, carries what its source has still to
            // file.
            if (round % 3 == 2) {
                TGLayar copy(layer, TChildCopy::Hold);
                expectAsTheWalk(copy, defs, random, where + ", the copy");
                EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches) << where << ", the copy";
            }
            expectAsTheWalk(layer, defs, random, where);
            EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches) << where;
        }
    }
    TFigureIndexSettings::audit = audit;
}

namespace {

// The figure moved by dx, dy as the selection's move moves it.
void MoveBy(TZukei& f, double dx, double dy)
{
    f.SelectAllVertices(true);
    f.Transform(0.0, 0.0, dx, dy, 1.0, 1.0, 0.0, 0, nullptr);
    f.UpdateBounds(nullptr);
    f.SelectAllVertices(false);
}

}  // namespace

// Ten rounds of moving many of a layer's figures and undoing the move (the
// figures moved back), other figures each round, every edit told as the
// window tells it: the layer's index stays within 1.2 times the memory of
// an index built afresh over the same figures, whatever share moves (the
// figures filed again in bulk go into a grid of their own while the grid as
// built keeps their old entries), and it finds what a fresh index finds.
TEST(FigureIndexTest, TenRoundsOfMovingAndUndoingKeepTheIndexNearAFreshOnesMemory)
{
    for (const int share : {100, 60, 45, 30, 20, 10, 5, 1}) {
        SCOPED_TRACE("share " + std::to_string(share) + "%");
        TGLayar layer;
        TGReference defs;
        Builder build(unsigned(60 + share));
        for (int i = 0; i < 6000; ++i) {
            const int kind = build.Pick(13);
            layer.AddChild(build.Figure(kind == 12 ? 13 : kind, defs));
        }
        std::vector<std::uint32_t> near;
        layer.ChildrenNear(0.0, 0.0, 1.0, 1.0, near, &defs);  // the index stands
        std::mt19937 random{unsigned(share)};
        std::uniform_real_distribution<double> shift(-40.0, 40.0), at(-20.0, 440.0), size(0.0, 60.0);
        double most = 0.0;
        for (int round = 0; round < 10; ++round) {
            TList moved;
            for (TZukei* f : layer.children)
                if (int(random() % 100) < share)
                    moved.push_back(f);
            const double dx = shift(random), dy = shift(random);
            for (const double sign : {1.0, -1.0}) {
                for (TZukei* f : moved)
                    MoveBy(*f, sign * dx, sign * dy);
                layer.ChildrenEdited(moved);
                // A look-up files them, as the next click would.
                layer.ChildrenNear(0.0, 0.0, 1.0, 1.0, near, &defs);
                const TFigureIndex fresh(layer.children, &defs);
                const double ratio = double(layer.IndexBytes()) / double(fresh.Bytes());
                most = std::max(most, ratio);
                EXPECT_LE(ratio, 1.2) << "round " << round << (sign > 0 ? ", moved" : ", undone");
                // What it finds is what the fresh index finds, and what a
                // walk over every figure finds.
                std::vector<std::uint32_t> theirs;
                for (int q = 0; q < 10; ++q) {
                    const double x1 = at(random), y1 = at(random), x2 = x1 + size(random), y2 = y1 + size(random);
                    ASSERT_TRUE(layer.ChildrenNear(x1, y1, x2, y2, near, &defs));
                    fresh.Candidates(layer.children, x1, y1, x2, y2, theirs);
                    std::vector<std::uint32_t> walked, mine, freshOnes;
                    for (std::uint32_t i = 0; i < layer.children.size(); ++i)
                        if (BoxMeets(*layer.children[i], x1, y1, x2, y2))
                            walked.push_back(i);
                    for (const std::uint32_t i : near)
                        if (BoxMeets(*layer.children[i], x1, y1, x2, y2))
                            mine.push_back(i);
                    for (const std::uint32_t i : theirs)
                        if (BoxMeets(*layer.children[i], x1, y1, x2, y2))
                            freshOnes.push_back(i);
                    ASSERT_EQ(mine, walked) << "round " << round;
                    ASSERT_EQ(freshOnes, walked) << "round " << round;
                }
            }
        }
        RecordProperty("most_ratio_" + std::to_string(share), std::to_string(most));
        std::printf("share %d%%: at most %.2f times a fresh index's memory\n", share, most);
    }
}
