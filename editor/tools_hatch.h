#pragma once
// The state the hatch family (editor/tools_hatch.cpp) keeps between clicks:
// the outline's first and last points.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct THatchToolState : TToolState {
    XY a{}, b{};
};
