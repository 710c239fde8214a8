#pragma once
// The state the hatch family (editor/tools_hatch.cpp) keeps between clicks:
// the outline's first and last points.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct THatchToolState : TToolState {
    XY a{}, b{};
    // The last outline's box (least x, least y, most x, most y) and its
    // origin, which a hatch pattern file reads to know where to draw;
    // zeros before the first outline.
    double box[4]{};
    XY origin{};
};
