#pragma once
// The state the edit family (editor/tools_edit.cpp) keeps between clicks:
// the partial line delete, the arc trim and the delete within an area.

#include "editor/rubberband.h"
#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TEditToolState : TToolState {
    // The first point, A (the partial delete's first cut point, the arc
    // trim's centre, to which the arc's ends are joined); the second, B
    // (the second cut point, the end the arc trim keeps).
    XY a{}, b{};
    // The delete within an area's corners: apart from A and B, since it
    // interrupts the other tools of the family.
    XY areaA{}, areaB{};
    // What the previews write: the way the trimmed arc sweeps, as the
    // cursor traced it (band.arc).
    TRubberBandScratch band;
};
