#include "geometry/turns.h"

KnownTurns::KnownTurns()
{
    constexpr double kPi = 3.141592653589793;
    // Read through volatile values, so that the compiler cannot fold the
    // calls into constants of its own rounding.
    volatile double one = 1.0;
    volatile double zero = 0.0;
    quarter = std::atan2(one, zero);
    const auto degrees = [](double d) {
        volatile double v = d;
        return v * kPi / 180.0;
    };
    const double angles[kCount] = {quarter,       -quarter,      quarter + kPi, kPi,
                                   -kPi,          2.0 * kPi,     degrees(90.0), degrees(-90.0),
                                   degrees(180.0), degrees(-180.0)};
    for (int i = 0; i < kCount; ++i) {
        volatile double t = angles[i];
        angle[i] = t;
        turn[i] = Turn{std::cos(t), std::sin(t)};
    }
}

const KnownTurns kKnownTurns;
