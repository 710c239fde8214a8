#pragma once
// Points put in order of x, equal x in order of y, equal points in the
// order given: what std::stable_sort gives with that comparison (-0 and 0
// equal), but from the bits of x a byte at a time, a few passes over the
// points whatever their number, rather than n log n comparisons (those
// only among points whose x agree in their first bits). The points are any
// records with x and y of type double, none a NaN.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace xyorder {

// The bits of v as an unsigned number that grows with v (-0 taken as 0).
inline std::uint64_t OrderedBits(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v + 0.0);
    constexpr std::uint64_t kSign = std::uint64_t(1) << 63;
    return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

// Below this many points the comparisons cost less than the passes.
constexpr std::size_t kByBitsFrom = 256;

}  // namespace xyorder

template <class P>
void SortByXThenY(std::vector<P>& points)
{
    const auto byXThenY = [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    const std::size_t n = points.size();
    if (n < xyorder::kByBitsFrom || n > std::size_t(UINT32_MAX)) {
        std::stable_sort(points.begin(), points.end(), byXThenY);
        return;
    }
    // By the upper half of x's bits (its sign, its exponent and the first
    // twenty bits after the point: points of equal halves are few), least
    // significant byte first, each pass stable; a byte that is the same in
    // every key needs no pass.
    std::vector<std::uint32_t> keys(n), nextKeys(n);
    std::array<std::array<std::uint32_t, 256>, 4> counts{};
    for (std::size_t i = 0; i < n; ++i) {
        const auto k = std::uint32_t(xyorder::OrderedBits(points[i].x) >> 32);
        keys[i] = k;
        for (std::size_t b = 0; b < 4; ++b)
            ++counts[b][(k >> (8 * b)) & 0xFF];
    }
    std::vector<P> next(n);
    for (std::size_t b = 0; b < 4; ++b) {
        std::array<std::uint32_t, 256>& c = counts[b];
        if (c[(keys[0] >> (8 * b)) & 0xFF] == n)
            continue;
        std::uint32_t at = 0;
        for (std::uint32_t& slot : c) {
            const std::uint32_t here = slot;
            slot = at;
            at += here;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t to = c[(keys[i] >> (8 * b)) & 0xFF]++;
            nextKeys[to] = keys[i];
            next[to] = points[i];
        }
        keys.swap(nextKeys);
        points.swap(next);
    }
    // Runs of equal halves by the whole comparison, their equal points as
    // they came.
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && keys[j] == keys[i])
            ++j;
        if (j - i > 1)
            std::stable_sort(points.begin() + std::ptrdiff_t(i), points.begin() + std::ptrdiff_t(j), byXThenY);
        i = j;
    }
}
