#pragma once
// The state the query family (editor/tools_query.cpp) keeps between
// clicks: the measured points.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TQueryToolState : TToolState {
    // The length and angle queries' points P and Q (for the angle, its
    // origin first).
    XY measure[2]{};
};
