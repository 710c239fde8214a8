#pragma once
// The state the polygon family (editor/tools_polygon.cpp) keeps between
// clicks: polygons by points and by edges, bands, cuts, glue margins and
// roof joints.

#include "editor/rubberband.h"
#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TPolygonToolState : TToolState {
    // The polygon by points: its start point A and its last point B (the
    // preview runs from B). The polygon by edges: the last crossing A.
    XY a{}, b{};
    // A third point of the steps that take one.
    XY c{};
    // The roof joint's mitre counts at the two ends of its edge.
    double roofCuts[2]{};
    // What the previews write: the glue margin's and the roof joint's
    // outer edge (band.offsetSegment), kept while the cursor gives none.
    TRubberBandScratch band;
};
