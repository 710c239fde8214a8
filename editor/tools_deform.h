#pragma once
// The state the deformation family (editor/tools_deform.cpp) keeps between
// clicks: polygon vertices moved, the parametric stretch and the free
// deformation.

#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TDeformToolState : TToolState {
    // The points entered so far.
    XY a{}, b{}, c{};
    // The free deformation's source frame, corner by corner, and its
    // target corners as clicked.
    XY frame[4]{};
    XY target[4]{};
};
