// A list's first graph child, as the list remembers it through its own
// edits, its index's builds and a layer's copies, beside the plain walk
// over its children.

#include "figures/figureindex.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "figures/sen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

TGraph* Walked(const TGroup& list)
{
    for (TZukei* child : list.children)
        if (auto* graph = dynamic_cast<TGraph*>(child))
            return graph;
    return nullptr;
}

TZukei* NewLine(std::mt19937& random)
{
    std::uniform_real_distribution<double> at(0.0, 400.0);
    const double x = at(random), y = at(random);
    auto* line = new TSen(x, y, x + 5.0, y + 3.0);
    line->UpdateBounds(nullptr);
    return line;
}

// Now and then a graph rather than a line.
TZukei* NewFigure(std::mt19937& random)
{
    if (random() % 8 == 0)
        return new TGraph();
    return NewLine(random);
}

std::vector<std::uint32_t> SomePositions(std::mt19937& random, std::size_t size, std::size_t most)
{
    std::vector<std::uint32_t> positions;
    const std::size_t n = std::min(size, std::size_t(1 + random() % most));
    for (std::size_t k = 0; k < n; ++k)
        positions.push_back(std::uint32_t(random() % size));
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// Long enough for an index of its own.
std::unique_ptr<TGLayar> FilledLayer(std::mt19937& random, bool withGraph)
{
    auto layer = std::make_unique<TGLayar>();
    for (std::size_t i = 0; i < TFigureIndexSettings::minimum + 40; ++i)
        layer->AddChild(NewLine(random));
    if (withGraph)
        layer->InsertChild(int(random() % layer->children.size()), new TGraph());
    return layer;
}

// Random edits of every road that keeps what the list knows of its graph,
// and of those that make it walk again; after each, the first graph beside
// the walk's.
TEST(FirstChildGraph, FollowsEveryEditAsTheWalkFindsIt)
{
    for (unsigned run = 0; run < 24; ++run) {
        std::mt19937 random(run);
        std::unique_ptr<TGLayar> layer = FilledLayer(random, run % 2 == 1);
        // Snapshots of the layer, holding its figures too.
        std::vector<std::unique_ptr<TGLayar>> copies;
        layer->FirstChildGraph();
        for (int step = 0; step < 300; ++step) {
            const std::size_t size = layer->children.size();
            const TGraph* firstBefore = Walked(*layer);
            std::string road;
            switch (random() % 14) {
            case 0:
                road = "add";
                layer->AddChild(NewFigure(random));
                break;
            case 1: {
                road = "add several";
                std::vector<TZukei*> figures;
                for (int k = 0; k < 4; ++k)
                    figures.push_back(NewFigure(random));
                layer->AddChildren(figures.data(), figures.size());
                break;
            }
            case 2:
                road = "insert";
                layer->InsertChild(int(random() % (size + 1)), NewFigure(random));
                break;
            case 3:
                road = "insert before or after";
                if (size > 0) {
                    TZukei* target = layer->children[random() % size];
                    if (random() % 2 == 0)
                        layer->InsertBefore(target, NewFigure(random), nullptr);
                    else
                        layer->InsertAfter(target, NewFigure(random), nullptr);
                }
                break;
            case 4:
                road = "delete one";
                if (size > 0)
                    layer->DeleteChild(layer->children[random() % size], nullptr);
                break;
            case 5:
                road = "delete at";
                if (size > 0)
                    layer->DeleteChildrenAt(SomePositions(random, size, 6));
                break;
            case 6: {
                road = "take at";
                if (size > 0) {
                    TList out;
                    layer->TakeChildrenAt(SomePositions(random, size, 6), &out);
                    for (TZukei* f : out)
                        delete f;
                }
                break;
            }
            case 7:
                road = "snapshot";
                copies.push_back(std::make_unique<TGLayar>(*layer, TChildCopy::Hold));
                if (copies.size() > 3)
                    copies.erase(copies.begin());
                break;
            case 8:
                road = "back to a snapshot";
                if (!copies.empty()) {
                    std::swap(layer, copies.back());
                    copies.pop_back();
                }
                break;
            case 9:
                road = "own a shared child";
                if (size > 0)
                    layer->OwnChildAt(random() % size);
                break;
            case 10:
                road = "clone";
                layer = std::make_unique<TGLayar>(*layer);
                break;
            case 11:
                road = "index built";
                layer->ChildrenChanged();
                layer->PrepareIndex(nullptr);
                break;
            case 12:
                road = "reorder";
                if (size > 1) {
                    const std::vector<std::uint32_t> moved = SomePositions(random, size, 3);
                    layer->MoveChildrenAt(moved, random() % (size - moved.size() + 1));
                }
                break;
            default:
                road = "told changed";
                layer->ChildrenChanged();
                break;
            }
            // Only a reorder, a list told changed, or the first graph gone
            // leave the list to walk again.
            const bool gone = firstBefore != nullptr && std::find(layer->children.begin(), layer->children.end(),
                                                                  firstBefore) == layer->children.end();
            const bool mayWalk = road == "reorder" || road == "told changed" || gone;
            const long walks = TFigureIndexSettings::graphWalks;
            ASSERT_EQ(layer->FirstChildGraph(), Walked(*layer)) << "run " << run << " step " << step << ": " << road;
            if (!mayWalk)
                ASSERT_EQ(TFigureIndexSettings::graphWalks, walks) << "run " << run << " step " << step << ": " << road;
            for (const auto& copy : copies)
                ASSERT_EQ(copy->FirstChildGraph(), Walked(*copy)) << "run " << run << " step " << step << ": " << road;
        }
    }
}

// Once known, the answer comes from memory: a graph slipped into the list
// behind its back (no operation of the list's own) is not seen until the
// list is told. So in a layer's copy, which knows what its source knew.
TEST(FirstChildGraph, IsRememberedThroughTheListsOwnEdits)
{
    std::mt19937 random(7);
    for (const bool fromIndex : {false, true}) {
        for (const bool copied : {false, true}) {
            std::unique_ptr<TGLayar> layer = FilledLayer(random, false);
            if (fromIndex)
                layer->PrepareIndex(nullptr);
            else
                ASSERT_EQ(layer->FirstChildGraph(), nullptr);
            layer->AddChild(NewLine(random));
            layer->DeleteChild(layer->children[3], nullptr);
            if (copied)
                layer = std::make_unique<TGLayar>(*layer);
            auto* hidden = new TGraph();
            layer->children.insert(layer->children.begin(), hidden);
            EXPECT_EQ(layer->FirstChildGraph(), nullptr) << fromIndex << copied;
            layer->ChildrenChanged();
            EXPECT_EQ(layer->FirstChildGraph(), hidden) << fromIndex << copied;
        }
    }
}

}  // namespace
