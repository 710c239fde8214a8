#include "document/selectionconvert.h"

#include "document/layerplaces.h"
#include "figures/boxedges.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/textsplit.h"

#include <algorithm>
#include <array>

namespace {

using TBox = std::array<double, 4>;

TBox BoxOf(const TZukei& f) { return TBox{f.left, f.top, f.width, f.height}; }

// After children of g at these positions (ascending) were replaced or
// appended, or grew or shrank: g's list counts as changed, its index files
// them at its next use, and its box is taken again only when one of them
// reached its edge before or reaches it now.
void TellEdited(TGroup& g, std::vector<std::uint32_t> positions, bool edge)
{
    if (positions.empty())
        return;
    g.MarkEdited();
    g.ChildrenEditedAt(std::move(positions));
    if (edge)
        g.TakeBoundsAfterRemoval();
}

bool OnEdge(const TBox& box, const TZukei& container) { return !ClearOfEdges(box.data(), container); }

// The walk: the listed figures in g's list and below replaced; whether g
// changed (its list or its box), for its container to file it again.
bool ReplaceIn(TGroup& g, const TFigureSet& listed, const TFigureMaker& make, TList& freed, TFigureSet& met)
{
    std::vector<std::uint32_t> edited;
    bool edge = false;
    for (std::size_t i = 0; i < g.children.size(); ++i) {
        TZukei* child = g.children[i];
        if (listed.contains(child)) {
            met.insert(child);
            if (TZukei* made = make(*child)) {
                edge = edge || OnEdge(BoxOf(*child), g) || OnEdge(BoxOf(*made), g);
                g.WillChange();
                g.SettleRunAt(i);
                g.children[i] = made;
                freed.push_back(child);
                edited.push_back(std::uint32_t(i));
            } else {
                child->SetSelected(false);
            }
        } else if (auto* inner = dynamic_cast<TGroup*>(child)) {
            const TBox was = BoxOf(*inner);
            if (ReplaceIn(*inner, listed, make, freed, met)) {
                edge = edge || OnEdge(was, g) || OnEdge(BoxOf(*inner), g);
                edited.push_back(std::uint32_t(i));
            }
        }
    }
    const bool changed = !edited.empty();
    TellEdited(g, std::move(edited), edge);
    return changed;
}

bool AppendIn(TGroup& g, const TFigureSet& listed, const TFigureMaker& make)
{
    std::vector<std::uint32_t> edited;
    bool edge = false;
    const std::size_t count = g.children.size();
    for (std::size_t i = 0; i < count; ++i) {
        TZukei* child = g.children[i];
        if (listed.contains(child)) {
            if (TZukei* made = make(*child)) {
                edge = edge || OnEdge(BoxOf(*made), g);
                g.AddChild(made);
                edited.push_back(std::uint32_t(g.children.size() - 1));
            }
        } else if (auto* inner = dynamic_cast<TGroup*>(child)) {
            const TBox was = BoxOf(*inner);
            if (AppendIn(*inner, listed, make)) {
                edge = edge || OnEdge(was, g) || OnEdge(BoxOf(*inner), g);
                edited.push_back(std::uint32_t(i));
            }
        }
    }
    std::sort(edited.begin(), edited.end());
    const bool changed = !edited.empty();
    TellEdited(g, std::move(edited), edge);
    return changed;
}

// The figures freed: the listener told and the selection rid of them
// while they stand, then let go of (a snapshot may hold them still).
void Free(TPageData& doc, const TList& freed)
{
    doc.LetGoOfLeaves(freed);
    for (TZukei* f : freed)
        delete f;
}

}  // namespace

void ReplaceListed(TPageData& doc, TList& listed, const TFigureMaker& make, TConvertRoad road)
{
    if (listed.empty())
        return;
    const TFigureSet set(listed.begin(), listed.end());
    TList freed;
    std::vector<TLayerPlaces> found;
    if (road == TConvertRoad::Found && FoundInLayers(doc, set, found)) {
        // The layers' lists are the document's own.
        for (TLayerPlaces& at : found) {
            TGLayar& layer = *at.layer;
            std::vector<std::uint32_t> edited;
            bool edge = false;
            for (const std::uint32_t p : at.positions) {
                TZukei* old = layer.children[p];
                if (TZukei* made = make(*old)) {
                    edge = edge || OnEdge(BoxOf(*old), layer) || OnEdge(BoxOf(*made), layer);
                    layer.WillChange();
                    layer.SettleRunAt(p);
                    layer.children[p] = made;
                    freed.push_back(old);
                    edited.push_back(p);
                } else {
                    old->SetSelected(false);
                }
            }
            TellEdited(layer, std::move(edited), edge);
        }
        Free(doc, freed);
        // Every figure was met.
        std::erase_if(listed, [&set](const TZukei* f) { return set.contains(f); });
        return;
    }
    doc.OwnContainersOfSet(set);
    TFigureSet met;
    for (TZukei* child : doc.Page->children)
        if (auto* layer = dynamic_cast<TGroup*>(child))
            ReplaceIn(*layer, set, make, freed, met);
    Free(doc, freed);
    std::erase_if(listed, [&met](const TZukei* f) { return met.contains(f); });
}

void AppendMadeBehind(TPageData& doc, const TList& listed, const TFigureMaker& make, TConvertRoad road)
{
    if (listed.empty())
        return;
    const TFigureSet set(listed.begin(), listed.end());
    std::vector<TLayerPlaces> found;
    if (road == TConvertRoad::Found && FoundInLayers(doc, set, found)) {
        for (TLayerPlaces& at : found) {
            TGLayar& layer = *at.layer;
            std::vector<std::uint32_t> edited;
            bool edge = false;
            for (const std::uint32_t p : at.positions) {
                if (TZukei* made = make(*layer.children[p])) {
                    edge = edge || OnEdge(BoxOf(*made), layer);
                    layer.AddChild(made);
                    edited.push_back(std::uint32_t(layer.children.size() - 1));
                }
            }
            TellEdited(layer, std::move(edited), edge);
        }
        return;
    }
    doc.OwnContainersOfSet(set);
    for (TZukei* child : doc.Page->children)
        if (auto* layer = dynamic_cast<TGroup*>(child))
            AppendIn(*layer, set, make);
}

void SplitListedTexts(TPageData& doc, TList& listed, TList& out, TConvertRoad road)
{
    if (listed.empty())
        return;
    const TFigureSet set(listed.begin(), listed.end());
    std::vector<TLayerPlaces> found;
    if (road == TConvertRoad::Found && FoundInLayers(doc, set, found)) {
        // The layers are the page's children in the order the walk meets
        // them, and every listed figure is one of theirs: none lies inside
        // another listed one.
        TFigureSet dropped;
        for (const TLayerPlaces& at : found)
            for (const std::uint32_t p : at.positions) {
                TZukei* f = at.layer->children[p];
                if (const auto* text = dynamic_cast<const TMoji*>(f)) {
                    ExplodeTextToCharacters(text, &out);
                } else {
                    f->SetSelected(false);
                    dropped.insert(f);
                }
            }
        std::erase_if(listed, [&dropped](const TZukei* f) { return dropped.contains(f); });
        return;
    }
    doc.Page->SplitListedTexts(&listed, &out);
}
