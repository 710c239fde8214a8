#pragma once
// A few figures of a big drawing found where they lie as the layers' own
// children, through the layers' indexes, so that a change of them costs
// what it changes rather than a walk over every layer's list.

#include "document/pagedata.h"

#include <cstdint>
#include <vector>

struct TLayerPlaces {
    TGLayar* layer = nullptr;
    std::vector<std::uint32_t> positions;  // ascending
};

// The listed figures' places, layer by layer; false when one of them is no
// layer's child (inside a group, or nowhere) or finding them would cost
// about what the walk costs (more than 256, or more than a 32nd of the
// layers' children), and the caller walks the tree.
bool FoundInLayers(TPageData& doc, const TFigureSet& listed, std::vector<TLayerPlaces>& found);
