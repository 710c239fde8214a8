#pragma once
// The state the select family (editor/tools_select.cpp) keeps between
// clicks: the two-click range's first corner, where the box preview and
// the reprojection after a view change read it.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TSelectToolState : TToolState {
    XY a{}, b{};
};
