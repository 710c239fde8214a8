#include "geometry/turns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

bool Same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The cosine and sine of the known angles, their neighbours a bit either
// side, zeros of both signs and any other angle are the library's to the
// bit (taken here through volatile, so that the compiler cannot fold a
// constant with a rounding of its own).
TEST(Turns, TurnOfIsTheLibrarysCosineAndSine)
{
    std::vector<double> angles = {0.0, -0.0, 1e-300, -1e-300, 0.5, 3.0e5, 1e300};
    for (int i = 0; i < KnownTurns::kCount; ++i) {
        const double t = kKnownTurns.angle[i];
        angles.insert(angles.end(), {t, std::nextafter(t, 10.0), std::nextafter(t, -10.0), -t});
    }
    for (const double d : {90.0, -90.0, 180.0, -180.0, 270.0, 45.0})
        angles.push_back(d * kPi / 180.0);
    angles.insert(angles.end(), {std::atan2(1.0, 0.0), std::atan2(2.5, -0.0), kPi, -kPi, 2 * kPi,
                                 kPi / 2, -kPi / 2});
    std::mt19937 random(5);
    std::uniform_real_distribution<double> any(-10.0, 10.0);
    for (int i = 0; i < 200; ++i)
        angles.push_back(any(random));
    int known = 0;
    for (const double t : angles) {
        volatile double v = t;
        const double c = std::cos(v);
        const double s = std::sin(v);
        const Turn turn = TurnOf(t);
        EXPECT_TRUE(Same(turn.c, c) && Same(turn.s, s)) << t;
        for (int i = 0; i < KnownTurns::kCount; ++i)
            known += t == kKnownTurns.angle[i];
    }
    EXPECT_GT(known, 20);  // the table was filled before the test
    volatile double one = 1.0;
    volatile double zero = 0.0;
    EXPECT_TRUE(Same(kKnownTurns.quarter, std::atan2(one, zero)));
}

}  // namespace
