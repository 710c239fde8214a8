#pragma once
// The state the trim family (editor/tools_trim.cpp) keeps between clicks:
// V-trims, chamfers and roundings, trims, offset lines.

#include "editor/rubberband.h"
#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TTrimToolState : TToolState {
    // Where the first line was picked, A (the V-trim keeps that side of the
    // corner, the trim that side of the point); the second click, B.
    XY a{}, b{};
    // What the previews write: the offset copy towards the cursor
    // (band.offsetSegment).
    TRubberBandScratch band;
};
