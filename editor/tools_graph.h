#pragma once
// The state the graph family (editor/tools_graph.cpp) keeps between
// clicks: vertices and edges.

#include "editor/toolcontext.h"
#include "geometry/records.h"
#include "platform/ansistring.h"

#include <cstdint>
#include <optional>

struct TGraphToolState : TToolState {
    // The edge's first vertex, or the box's first corner, A; the second
    // vertex, B.
    XY a{}, b{};
    // The name of the vertex the edge starts at, in the graph picked
    // (TToolPicks::Graph).
    AnsiString startVertex;
    // The revision of the layer whose first graph is TToolPicks::LayerGraph
    // (none: not looked for), and whether it had one. A container's
    // revisions are its own and move with every change of its list, so the
    // graph stands first as long as the revision stays.
    std::optional<std::uint64_t> graphLayerRevision;
    bool layerHadGraph = false;
};
