#pragma once
// The state the line family (editor/tools_line.cpp) keeps between clicks:
// lines, polylines, double lines, dimensions and Bezier curves.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TLineToolState : TToolState {
    // The start point A; the end point, or the last point of a run, B; a
    // Bezier curve's first direction point C.
    XY a{}, b{}, c{};
};
