#pragma once
// The state the box family (editor/tools_box.cpp) keeps between clicks:
// rectangles and centre lines.

#include "editor/rubberband.h"
#include "editor/toolcontext.h"
#include "geometry/records.h"

struct TBoxToolState : TToolState {
    // The first corner, or the centre line's start, A; the other corner, or
    // the centre line's end, B.
    XY a{}, b{};
    // The centre line's reference points 1 and 2, as a segment.
    TALine reference{};
    // What the previews write: the perpendicular bisector of the reference
    // (band.bisectorSegment).
    TRubberBandScratch band;
};
