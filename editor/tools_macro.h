#pragma once
// The state the macro mode (editor/tools_macro.cpp) keeps between clicks:
// the four points a running macro reads (get_mouse's GX1/GY1 to GX4/GY4).

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TMacroToolState : TToolState {
    XY points[4]{};
};
