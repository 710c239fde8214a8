#pragma once
// The box of an arc worked out the plain way, as a check on the figures'
// own: the parameters where the turned ellipse is widest and highest taken
// by atan2, each brought into the range by fmod, every point by
// EllipsePointRad. Angles in radians; the range runs counterclockwise from
// `from` to `to`.

#include "geometry/measures.h"

#include <algorithm>
#include <cmath>

namespace kuvo_test {

struct ArcBox {
    double x1, y1, x2, y2;
};

inline ArcBox PlainEllipseArcBox(double cx, double cy, double r, double ratio, double from, double to,
                                 double tilt, bool whole, bool withCentre)
{
    constexpr double kPi = 3.141592653589793;
    constexpr double kTwoPi = 2.0 * kPi;
    if (r < 0.0)
        return {cx, cy, cx, cy};
    const double c = std::cos(tilt);
    const double s = std::sin(tilt);
    const double a = r;
    const double b = r * ratio;
    ArcBox box{};
    if (whole || to - from >= kTwoPi) {
        const double halfWidth = std::sqrt(a * a * c * c + b * b * s * s);
        const double halfHeight = std::sqrt(a * a * s * s + b * b * c * c);
        box = {cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
    } else {
        double x = 0.0;
        double y = 0.0;
        EllipsePointRad(x, y, cx, cy, r, ratio, from, tilt);
        box = {x, y, x, y};
        const auto add = [&box](double px, double py) {
            box.x1 = std::min(box.x1, px);
            box.y1 = std::min(box.y1, py);
            box.x2 = std::max(box.x2, px);
            box.y2 = std::max(box.y2, py);
        };
        EllipsePointRad(x, y, cx, cy, r, ratio, to, tilt);
        add(x, y);
        const double tx = std::atan2(-b * s, a * c);
        const double ty = std::atan2(b * c, a * s);
        for (const double t : {tx, tx + kPi, ty, ty + kPi}) {
            double d = std::fmod(t - from, kTwoPi);
            if (d < 0.0)
                d += kTwoPi;
            if (from + d <= to) {
                EllipsePointRad(x, y, cx, cy, r, ratio, t, tilt);
                add(x, y);
            }
        }
    }
    if (withCentre) {
        box.x1 = std::min(box.x1, cx);
        box.y1 = std::min(box.y1, cy);
        box.x2 = std::max(box.x2, cx);
        box.y2 = std::max(box.y2, cy);
    }
    return box;
}

}  // namespace kuvo_test
