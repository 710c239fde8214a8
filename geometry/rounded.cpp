/*
 * Computes rounded shapes as lines with arcs or as plain points. MakeRoundedRect lays out an
 * upright rectangle first and turns the finished pieces about the anchor point, while
 * FilletRectCorners trims the sides of a free quadrilateral one corner after another.
 * RoundedQuadOutline yields points only: it finds the tangent points at each corner and has
 * RoundCornerPoints sample a Bezier curve between them. Results go to the caller's arrays or a
 * returned vector, and no state is kept between calls.
 */
#include "geometry/rounded.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/bezier.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Left and bottom of a w x h rectangle whose anchor point is (x, y).
void AnchoredCorner(int anchor, double x, double y, double w, double h, double& left,
                    double& bottom)
{
    // The y axis points up, so a top anchor takes off the whole height. Code 5 at (10, 10) with w
    // = 4 and h = 2 gives left = 6 and bottom = 9.
    switch (anchor) {
    case 1: left = x;           bottom = y - h / 2.0; break;
    case 2: left = x;           bottom = y;           break;
    case 3: left = x - w / 2.0; bottom = y;           break;
    case 4: left = x - w;       bottom = y;           break;
    case 5: left = x - w;       bottom = y - h / 2.0; break;
    case 6: left = x - w;       bottom = y - h;       break;
    case 7: left = x - w / 2.0; bottom = y - h;       break;
    case 8: left = x - w / 2.0; bottom = y - h / 2.0; break;
    default: left = x;          bottom = y - h;       break;
    }
}

}  // namespace

TAQuad MakeRoundedRect(int anchor, TALine lines[4], TAArc arcs[4], double x, double y, double r,
                       double w, double h, double angle, TAQuad& quad)
{
    double left = 0.0, bottom = 0.0;
    AnchoredCorner(anchor, x, y, w, h, left, bottom);
    const double right = left + w;
    const double top = bottom + h;

    arcs[0] = MakeTAArcRad(left + r, bottom + r, r, kPi, 3.0 * kPi / 2.0, 1.0, 0.0);
    arcs[1] = MakeTAArcRad(left + r, top - r, r, kPi / 2.0, kPi, 1.0, 0.0);
    arcs[2] = MakeTAArcRad(right - r, top - r, r, 0.0, kPi / 2.0, 1.0, 0.0);
    arcs[3] = MakeTAArcRad(right - r, bottom + r, r, 3.0 * kPi / 2.0, 2.0 * kPi, 1.0, 0.0);

    lines[0] = MakeTALine(left, bottom + r, left, top - r);
    lines[1] = MakeTALine(left + r, top, right - r, top);
    lines[2] = MakeTALine(right, top - r, right, bottom + r);
    lines[3] = MakeTALine(right - r, bottom, left + r, bottom);

    if (angle != 0.0) {
        for (int i = 0; i < 4; ++i) {
            RotatePointRad(lines[i].x1, lines[i].y1, x, y, angle);
            RotatePointRad(lines[i].x2, lines[i].y2, x, y, angle);
            TAArc& arc = arcs[i];
            RotatePointRad(arc.cx, arc.cy, x, y, angle);
            // The turn goes into rotation alone; start and end stay measured from the arc's own
            // axes, and adding the angle there too would turn the arc twice. The centre has to be
            // turned before the end points are computed from it.
            arc.rotation += angle;
            // The stored end points follow the turned arc.
            EllipsePointRad(arc.startX, arc.startY, arc.cx, arc.cy, arc.r, arc.ratio, arc.start,
                            arc.rotation);
            EllipsePointRad(arc.endX, arc.endY, arc.cx, arc.cy, arc.r, arc.ratio, arc.end,
                            arc.rotation);
        }
    }

    double cx[4] = {left, left, right, right};
    double cy[4] = {bottom, top, top, bottom};
    for (int i = 0; i < 4; ++i)
        RotatePointRad(cx[i], cy[i], x, y, angle);
    quad = MakeTAQuad(cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], cx[3], cy[3]);
    return quad;
}

int FilletRectCorners(const XY corners[4], TALine lines[4], TAArc arcs[4], double r)
{
    // Written as a negation so that a radius that is not a number is refused too.
    if (!(r > 0.0))
        return 0;
    const XY& v0 = corners[0];
    const XY& v1 = corners[1];
    const XY& v2 = corners[2];
    const XY& v3 = corners[3];

    // Each fillet reads the side the previous one shortened and writes it
    // again, so its inputs are copied first. A fillet that cannot be built
    // leaves its slots unwritten or half written: the whole rounding fails.
    TALine first = MakeTALine(v0.x, v0.y, v1.x, v1.y);
    TALine second = MakeTALine(v1.x, v1.y, v2.x, v2.y);
    if (!FilletLines(first, second, lines[0], v0.x, v0.y, v2.x, v2.y, r, lines[1], arcs[0]))
        return 0;

    first = lines[1];
    second = MakeTALine(v2.x, v2.y, v3.x, v3.y);
    if (!FilletLines(first, second, lines[1], v1.x, v1.y, v3.x, v3.y, r, lines[2], arcs[1]))
        return 0;

    first = lines[2];
    second = MakeTALine(v3.x, v3.y, v0.x, v0.y);
    if (!FilletLines(first, second, lines[2], v2.x, v2.y, v0.x, v0.y, r, lines[3], arcs[2]))
        return 0;

    // The last corner is V0, where both sides already carry a cut at their other end. Taking
    // lines[0] instead of a fresh V0->V1 keeps the cut made at V1.
    first = lines[3];
    second = lines[0];
    if (!FilletLines(first, second, lines[3], v3.x, v3.y, v1.x, v1.y, r, lines[0], arcs[3]))
        return 0;
    return 1;
}

int RoundCornerPoints(const XY p[3], XY* out, int n)
{
    if (p == nullptr || out == nullptr || n < 1)
        return 0;
    TDPointInfo nodes[4];
    nodes[0].x = p[0].x;
    nodes[0].y = p[0].y;
    // For p = (0, 0), (4, 0), (4, 4) the inner nodes are (3, 0) and (4, 1). They lie on the two
    // sides, so the curve leaves and arrives along them. At a right angle it passes closer to the
    // corner than a circular arc between the same ends.
    nodes[1].x = p[0].x + 0.75 * (p[1].x - p[0].x);
    nodes[1].y = p[0].y + 0.75 * (p[1].y - p[0].y);
    nodes[2].x = p[2].x + 0.75 * (p[1].x - p[2].x);
    nodes[2].y = p[2].y + 0.75 * (p[1].y - p[2].y);
    nodes[3].x = p[2].x;
    nodes[3].y = p[2].y;

    std::vector<TALine> segments;
    FlattenBezier(segments, nodes, n);
    // Never more points than the caller made room for.
    const int count = segments.size() < static_cast<size_t>(n) ? static_cast<int>(segments.size()) : n;
    for (int i = 0; i < count; ++i) {
        // Only segment starts are read, which is why the curve's final point is left out.
        out[i].x = segments[static_cast<size_t>(i)].x1;
        out[i].y = segments[static_cast<size_t>(i)].y1;
    }
    return count;
}

std::vector<XY> RoundedQuadOutline(const XY corners[4], double r, int n)
{
    n = n < 1 ? 1 : (n > 1000 ? 1000 : n);
    // A negative, infinite or undefined radius becomes 0, which puts all three points of p on the
    // corner.
    const double radius = r > 0.0 && std::isfinite(r) ? r : 0.0;
    std::vector<XY> out;
    out.reserve(std::size_t(4 * n));
    std::vector<XY> corner(static_cast<std::size_t>(n));
    for (int k = 0; k < 4; ++k) {
        const XY& v = corners[k];
        const XY& prev = corners[(k + 3) % 4];
        const XY& next = corners[(k + 1) % 4];
        const double ax = prev.x - v.x, ay = prev.y - v.y;
        const double bx = next.x - v.x, by = next.y - v.y;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        const double cross = ax * by - ay * bx;
        // The cross product is compared with la * lb, so the test depends on the sine of the
        // corner's angle and not on the size of the figure. Passing it keeps the divisions by la,
        // lb and the tangent below away from zero.
        if (!(la > 1e-9) || !(lb > 1e-9) || std::fabs(cross) <= 1e-12 * la * lb) {
            out.push_back(XY{v.x, v.y});
            continue;
        }
        // The tangent points lie r / tan(half the corner's angle) from it.
        const double angle = std::acos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0));
        // With radius 2 a right angle gives t = 2; a sharper corner of 60 degrees gives about
        // 3.46.
        const double t = radius / std::tan(angle / 2.0);
        XY p[3];
        p[0].x = v.x + ax / la * t;
        p[0].y = v.y + ay / la * t;
        p[1].x = v.x;
        p[1].y = v.y;
        p[2].x = v.x + bx / lb * t;
        p[2].y = v.y + by / lb * t;
        const int got = RoundCornerPoints(p, corner.data(), n);
        // The buffer is shared by all corners, so only its first got entries belong to this one.
        for (int i = 0; i < got; ++i)
            out.push_back(XY{corner[std::size_t(i)].x, corner[std::size_t(i)].y});
    }
    return out;
}
