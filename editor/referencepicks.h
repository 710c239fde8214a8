#pragma once
// The reference picks that wait for the next click: the two-point midpoint
// (its A point, then its B point) and the circle pick asked from the
// reference toolbar (a circle's split point or a figure's centre). They
// are input state, shared by every document window as the tool mode is;
// the reference buttons only show them.

#include <cstdint>

enum class TMidpointPick : std::uint8_t {
    None,
    WaitsForA,  // the next point is kept as the A point
    WaitsForB,  // the next point becomes the midpoint of A and itself
};

enum class TCirclePick : std::uint8_t {
    None,
    SplitPoint,  // the next search takes a circle's split point
    Centre,      // the next search takes a figure's centre
};

struct TReferencePicks {
    TMidpointPick midpoint = TMidpointPick::None;
    TCirclePick circle = TCirclePick::None;
};

TReferencePicks& ReferencePicks();
