#pragma once
// The state the select family (editor/tools_select.cpp) keeps between
// clicks: the two-click range's first corner, where the box preview and
// the reprojection after a view change read it; and the select modes that
// the window and the main window enter themselves.

#include "editor/actionids.h"
#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TSelectToolState : TToolState {
    XY a{}, b{};
};

// The mode a new window starts in.
int SelectModeAtStart();

// A range box in a mode without a box selection of its own selects by the
// box's direction: leftwards whole groups, rightwards shapes. The mode it
// switches to, and the action pressed with it.
struct TBoxSelectFallback {
    int mode;
    TActionId action;
};
TBoxSelectFallback BoxSelectFallback(bool leftward);
