#pragma once
// The state the face family (editor/tools_face.cpp) keeps between clicks:
// the corners entered so far.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TFaceToolState : TToolState {
    XY a{}, b{}, c{};
};
