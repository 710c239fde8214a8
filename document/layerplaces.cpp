#include "document/layerplaces.h"

#include "figures/layers.h"

namespace {

// Each look-up also asks the children filed since the index was built;
// many figures are found sooner by the walk.
constexpr std::size_t kFoundByPlace = 256;

}  // namespace

bool FoundInLayers(TPageData& doc, const TFigureSet& listed, std::vector<TLayerPlaces>& found)
{
    std::size_t total = 0;
    doc.ForEachLayer([&](TGLayar* layer, int) { total += layer->children.size(); });
    if (listed.empty() || listed.size() > kFoundByPlace || listed.size() * 32 > total)
        return false;
    std::vector<const TZukei*> sought(listed.begin(), listed.end());
    bool walk = false;
    doc.ForEachLayer([&](TGLayar* layer, int) {
        if (walk || sought.empty())
            return;
        std::vector<std::uint32_t> positions;
        if (!layer->FindChildren(sought, total / 4, positions))
            walk = true;
        else if (!positions.empty())
            found.push_back(TLayerPlaces{layer, std::move(positions)});
    });
    return !walk && sought.empty();
}
