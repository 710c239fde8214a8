#pragma once
// The state the transform family (editor/tools_transform.cpp) keeps between
// clicks: the shear tool's frame around the selection and its handles.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TTransformToolState : TToolState {
    // The frame around the selection as x1, y1, x2, y2; the base handle
    // framed red and the placement handle framed blue.
    double shearBox[4]{};
    XY shearBase{}, shearPlacement{};
};

// The shear tool's frame taken around the selection (the box of its
// figures' bounds); false, the frame as it was, without a selection.
bool TakeShearFrame(TToolContext& tool);
