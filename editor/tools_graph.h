#pragma once
// The state the graph family (editor/tools_graph.cpp) keeps between
// clicks: vertices and edges.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TGraphToolState : TToolState {
    // The edge's first vertex, or the box's first corner, A.
    XY a{};
};
