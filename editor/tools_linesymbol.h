#pragma once
// Which step of the line-symbol family (editor/tools_linesymbol.cpp) a set
// starts in.

#include <optional>

// The first step for a set with the given number of reference lines and
// placement code; none when the set's facts name no step (a damaged set).
std::optional<int> LineSymbolFirstMode(int referenceLines, int placementCode);
