#pragma once
// The state the face family (editor/tools_face.cpp) keeps between clicks:
// the corners entered so far.

#include "editor/toolcontext.h"
#include "geometry/records.h"

#include <memory>

class TSikaku;

struct TFaceToolState : TToolState {
    XY a{}, b{}, c{};
};

// A new face through the corners as every tool that builds faces makes it:
// the page's attributes, opaque, the polygon strip's fill and outline, and
// the current picture when the texture is on and the picture is one of the
// drawing's.
std::unique_ptr<TSikaku> MakeFace(TToolContext& tool, const XY (&corners)[4]);
