#pragma once
// The cosine and sine of an angle in radians, bit for bit those of
// std::cos and std::sin, without the library for the angles drawings use
// most: zero (the sine keeps the zero's sign), and quarter, half and whole
// turns of either sign as they come out of the calculations that make
// them (atan2 of an axis, a multiple of 90 degrees turned to radians, pi
// and two pi). Every other angle goes to the library.

#include <cmath>

struct Turn {
    double c = 1.0;
    double s = 0.0;
};

struct KnownTurns {
    static constexpr int kCount = 10;
    double angle[kCount];
    Turn turn[kCount];
    // atan2 of a positive ordinate and a zero abscissa.
    double quarter;

    KnownTurns();
};

// Filled before main from the library's own results; until then (all
// zeros) every angle but zero goes to the library.
extern const KnownTurns kKnownTurns;

inline Turn TurnOf(double angle)
{
    if (angle == 0.0)
        return Turn{1.0, angle};
    for (int i = 0; i < KnownTurns::kCount; ++i)
        if (angle == kKnownTurns.angle[i])
            return kKnownTurns.turn[i];
    return Turn{std::cos(angle), std::sin(angle)};
}

// The cosines and sines of two angles a caller has already worked out (as
// TurnOf gives them), handed to a drawing that needs the same angles: an
// arc bounded and then drawn at once takes its range's ends from its
// bounding. Only an angle equal to one kept is answered, and never a zero
// (whose sign the comparison cannot tell apart), so that a wrong or stale
// entry costs a look-up and never a value.
struct KnownAngleTurns {
    double angle[2] = {0.0, 0.0};
    Turn turn[2];

    bool Find(double a, Turn& t) const
    {
        if (a == 0.0)
            return false;
        for (int i = 0; i < 2; ++i)
            if (a == angle[i]) {
                t = turn[i];
                return true;
            }
        return false;
    }
};
