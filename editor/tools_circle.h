#pragma once
// The state the circle family (editor/tools_circle.cpp) keeps between
// clicks: points, circles and arcs.

#include "editor/rubberband.h"
#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TCircleToolState : TToolState {
    // The centre or first end A, the second end or start B, the point
    // passed through or the end C.
    XY a{}, b{}, c{};
    // What the previews write: the way the arc by its centre sweeps, as the
    // cursor traced it (band.arc), read when its end is clicked.
    TRubberBandScratch band;
};
