#include "geometry/bezier.h"

#include "geometry/polygons.h"

namespace {

// Fine enough for any drawing; bounds the work for an absurd step count.
constexpr double kMaxSteps = 1000.0;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

Point At(const TDPointInfo& node)
{
    return Point{node.x, node.y};
}

void AppendSegment(std::vector<TALine>& out, const Point& from, const Point& to)
{
    TALine line;
    line.x1 = from.x;
    line.y1 = from.y;
    line.x2 = to.x;
    line.y2 = to.y;
    out.push_back(line);
}

// B(t) in the coefficient form 1 - 3t + 3t^2 - t^3, 3t - 6t^2 + 3t^3,
// 3t^2 - 3t^3, t^3; at t = 1 the coefficients are exactly 0, 0, 0, 1, so
// the last point is exactly the end node.
Point BezierPoint(const TDPointInfo* nodes, double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double c0 = 1.0 - 3.0 * t + 3.0 * t2 - t3;
    const double c1 = 3.0 * t - 6.0 * t2 + 3.0 * t3;
    const double c2 = 3.0 * t2 - 3.0 * t3;
    const double c3 = t3;
    return Point{c0 * nodes[0].x + c1 * nodes[1].x + c2 * nodes[2].x + c3 * nodes[3].x,
                 c0 * nodes[0].y + c1 * nodes[1].y + c2 * nodes[2].y + c3 * nodes[3].y};
}

// Appends the segments of one curve and returns the point where they end.
// The parameter advances by adding the step, as the curve hit test and the
// curve crossing do, so the three agree on the chords; a parameter within
// rounding of 1 (or past it) is taken as 1 and ends the curve.
Point FlattenCurve(std::vector<TALine>& out, const TDPointInfo* nodes, double n)
{
    Point current = At(nodes[0]);
    if (!(n > 1.0)) {
        const Point end = At(nodes[3]);
        AppendSegment(out, current, end);
        return end;
    }
    const double step = 1.0 / (n < kMaxSteps ? n : kMaxSteps);
    double t = step;
    for (;;) {
        const bool last = t >= 1.0 - 1e-9;
        const Point p = last ? At(nodes[3]) : BezierPoint(nodes, t);
        AppendSegment(out, current, p);
        current = p;
        if (last)
            return current;
        t += step;
    }
}

}  // namespace

void FlattenBezier(std::vector<TALine>& out, const TDPointInfo* nodes, double n)
{
    if (nodes == nullptr)
        return;
    FlattenCurve(out, nodes, n);
}

bool FlattenPath(std::vector<TALine>& out, const TDPointInfo* nodes, int count, double n)
{
    if (nodes == nullptr || count < 1)
        return true;
    bool haveStart = false;
    Point start;
    int startIndex = 0;
    // A path that does not begin with a move starts from its first node.
    Point current = At(nodes[0]);
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& node = nodes[i];
        switch (node.kind) {
        case 0:
            // A new subpath closes the one before it.
            if (haveStart && i > 0)
                AppendSegment(out, current, start);
            start = At(node);
            startIndex = i;
            haveStart = true;
            current = At(node);
            break;
        case 1:
            AppendSegment(out, current, At(node));
            current = At(node);
            if (node.closeFlag != 0) {
                if (haveStart) {
                    AppendSegment(out, current, start);
                    current = start;
                }
                haveStart = false;
            }
            break;
        case 2:
            // The curve needs its start node before it and two nodes after it.
            if (i == 0 || count - i < 3)
                return false;
            current = FlattenCurve(out, nodes + (i - 1), n);
            i += 2;
            // The close flag of a curve sits on its end node.
            if (nodes[i].closeFlag != 0 && haveStart) {
                AppendSegment(out, current, start);
                current = start;
                haveStart = false;
            }
            break;
        default:
            break;
        }
    }
    // The last subpath is closed at the end when its move node says so.
    if (haveStart && count > 1 && nodes[startIndex].closeFlag != 0)
        AppendSegment(out, current, start);
    return true;
}

bool PointInPath(double x, double y, const TDPointInfo* nodes, int count, double n)
{
    std::vector<TALine> segments;
    // A path cut short is tested with the segments made up to there.
    FlattenPath(segments, nodes, count, n);
    std::vector<XY> polygon(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        polygon[i].x = segments[i].x1;
        polygon[i].y = segments[i].y1;
    }
    XY point;
    point.x = x;
    point.y = y;
    return PointInXYPolygonEvenOdd(point, polygon.data(), static_cast<int>(polygon.size())) != 0;
}
