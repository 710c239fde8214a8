#pragma once
// The marks a document window draws over its shown picture after a redraw
// and after a key release: the selection in its selected look and the
// base-point marker. They go through the current TOverlayMarks, so that a
// test can see that they are drawn when they must be; by default the
// editor's own marks serve.

#include "platform/seam.h"

class TChildForm;

class TOverlayMarks {
public:
    virtual ~TOverlayMarks() = default;
    virtual void DrawSelectionMarks(TChildForm& form) = 0;
    virtual void DrawBasePointMarker(TChildForm& form) = 0;
};

TOverlayMarks& CurrentOverlayMarks();

// Installs marks for the guard's lifetime and then restores the ones before.
using ScopedOverlayMarks = ScopedSeam<TOverlayMarks>;
