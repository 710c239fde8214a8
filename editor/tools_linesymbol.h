#pragma once
// The line-symbol family (editor/tools_linesymbol.cpp): which step a set
// starts in, and what the steps keep between clicks.

#include "editor/toolcontext.h"
#include "geometry/records.h"

#include <optional>

// The first step for a set with the given number of reference lines and
// placement code; none when the set's facts name no step (a damaged set).
std::optional<int> LineSymbolFirstMode(int referenceLines, int placementCode);

// The points the steps keep: the first click (the first point, or where the
// guide line or the first line was picked) and the second. The picked lines
// stay picks (Picks.Sen, Picks.Sen2), read again at the later step.
struct TLineSymbolToolState : TToolState {
    XY a{}, b{};
};
