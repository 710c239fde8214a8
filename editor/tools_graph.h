#pragma once
// The state the graph family (editor/tools_graph.cpp) keeps between
// clicks: vertices and edges.

#include "editor/toolcontext.h"
#include "geometry/records.h"
#include "platform/ansistring.h"

struct TGraphToolState : TToolState {
    // The edge's first vertex, or the box's first corner, A; the second
    // vertex, B.
    XY a{}, b{};
    // The name of the vertex the edge starts at, in the graph picked
    // (TToolPicks::Graph).
    AnsiString startVertex;
};
