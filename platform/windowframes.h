#pragma once
// The frames the window system puts around top-level windows go through
// the current WindowFrames: by default what the window system tells, in
// tests frames of the test's own. A window manager frames a window some
// time after it shows (it reparents it and then tells the frame's extents),
// and forgets the frame when the window hides: until then nothing is known
// of it.

#include "platform/seam.h"

#include <QMargins>

#include <optional>

class QWindow;

class WindowFrames {
public:
    virtual ~WindowFrames() = default;
    // The margins of the window's frame; none while the window system has
    // not framed the window (or frames it with nothing).
    virtual std::optional<QMargins> Frame(const QWindow& window) = 0;
};

WindowFrames& CurrentWindowFrames();

// Installs window frames for the guard's lifetime and then restores the
// ones before them.
using ScopedWindowFrames = ScopedSeam<WindowFrames>;
