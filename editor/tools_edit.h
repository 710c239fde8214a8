#pragma once
// The state the edit family (editor/tools_edit.cpp) keeps between clicks:
// the partial line delete, the arc trim and the delete within an area.

#include "editor/rubberband.h"
#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TEditToolState : TToolState {
    // The first point, A (the area's first corner, the arc trim's point
    // the arc's ends are joined to); the second, B (the arc trim's start).
    XY a{}, b{};
    // What the previews write: the way the trimmed arc sweeps, as the
    // cursor traced it (band.arc).
    TRubberBandScratch band;
};
