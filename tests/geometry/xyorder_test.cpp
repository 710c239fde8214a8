#include "geometry/xyorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Place {
    double x = 0.0, y = 0.0;
    int given = 0;
};

// The plain road: the comparison sort that keeps equal points as given.
std::vector<Place> PlainOrder(std::vector<Place> points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const Place& a, const Place& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return points;
}

}  // namespace

// By the coordinates' bits, the same order as the comparison sort to the
// bit (which of -0 and 0 comes first too), on lists below and above the
// size where the bits take over: wide and narrow ranges, negative, huge
// and tiny numbers, infinities, many equal x or equal points.
TEST(SortByXThenY, GivesTheStableComparisonOrder)
{
    std::mt19937_64 random(6161);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const struct {
        const char* what;
        std::function<double(int)> x, y;
    } cases[] = {
        {"scattered", [&](int) { return 1000.0 * unit(random) - 500.0; }, [&](int) { return unit(random); }},
        {"one narrow range", [&](int) { return 420.0 + unit(random); }, [&](int) { return unit(random); }},
        {"huge of both signs", [&](int) { return (unit(random) - 0.5) * 1e300; },
         [&](int) { return (unit(random) - 0.5) * 1e300; }},
        {"every scale", [&](int) { return (unit(random) < 0.5 ? -1 : 1) * std::ldexp(unit(random), int(unit(random) * 2000) - 1000); },
         [&](int) { return unit(random); }},
        {"zeros of both signs, tiny and infinite",
         [&](int i) {
             const double some[] = {0.0, -0.0, tiny, -tiny, inf, -inf, 1.0, -1.0};
             return some[(i * 7 + int(8 * unit(random))) % 8];
         },
         [&](int i) { return i % 3 == 0 ? -0.0 : (i % 3 == 1 ? 0.0 : unit(random)); }},
        {"whole numbers, many equal points", [&](int) { return std::floor(10.0 * unit(random)) - 5.0; },
         [&](int) { return std::floor(4.0 * unit(random)); }},
        {"one x", [&](int) { return 3.25; }, [&](int) { return std::floor(50.0 * unit(random)); }},
        {"all equal", [&](int) { return -7.5; }, [&](int) { return 2.0; }},
    };
    for (const auto& c : cases) {
        for (const int n : {0, 1, 2, 17, 255, 256, 257, 1000, 20000}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " points");
            std::vector<Place> points;
            for (int i = 0; i < n; ++i)
                points.push_back({c.x(i), c.y(i), i});
            const std::vector<Place> expected = PlainOrder(points);
            SortByXThenY(points);
            ASSERT_EQ(points.size(), expected.size());
            for (std::size_t i = 0; i < points.size(); ++i) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(points[i].x), std::bit_cast<std::uint64_t>(expected[i].x)) << i;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(points[i].y), std::bit_cast<std::uint64_t>(expected[i].y)) << i;
                ASSERT_EQ(points[i].given, expected[i].given) << i;
            }
        }
    }
}
