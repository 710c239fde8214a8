#include "geometry/polygons.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "geometry/intersections.h"
#include "geometry/measures.h"
#include "geometry/xyorder.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

TAVertex ToVertex(const XY& p)
{
    TAVertex v;
    v.x = p.x;
    v.y = p.y;
    return v;
}

TAVertex ToVertex(const TAVertex& v)
{
    return v;
}

XY NewXY(double x, double y)
{
    XY p;
    p.x = x;
    p.y = y;
    return p;
}

void Append(TAPolygon& polygon, double x, double y)
{
    polygon.AddVertex(NewXY(x, y));
}

// One edge a->b of the closed outline against a ray from t to the right:
// true when t lies on the edge; otherwise flips `inside` when the ray
// crosses it. A point on the outline counts as inside. An edge counts when
// one of its ends lies at or below the ray and the other above it, so a
// vertex on the ray is counted once where the outline passes through it,
// and an even number of times where the outline only touches the ray there;
// edges along the ray never count.
bool EdgeParity(const TAVertex& a, const TAVertex& b, const TAVertex& t, bool& inside)
{
    const double cross = (b.x - a.x) * (t.y - a.y) - (b.y - a.y) * (t.x - a.x);
    if (cross == 0.0 && t.x >= std::min(a.x, b.x) && t.x <= std::max(a.x, b.x) &&
        t.y >= std::min(a.y, b.y) && t.y <= std::max(a.y, b.y))
        return true;
    if ((a.y <= t.y) != (b.y <= t.y)) {
        // The crossing lies right of t when t lies left of an upward edge
        // or right of a downward one.
        const bool upward = b.y > a.y;
        if ((cross > 0.0) == upward)
            inside = !inside;
    }
    return false;
}

// Parity of the crossings with the outline at positions 1..n (position
// n + 1 holds vertex 1).
template <typename Vertex>
int CrossingParity(const Vertex* p, int n, const TAVertex& t)
{
    bool inside = false;
    for (int i = 1; i <= n; ++i) {
        if (EdgeParity(ToVertex(p[i]), ToVertex(p[i + 1]), t, inside))
            return 1;
    }
    return inside ? 1 : 0;
}

}  // namespace

// ---- Point in polygon -----------------------------------------------------------

int PointInPolygon(TAVertex* p, int n, const TAVertex& t)
{
    if (p == nullptr || n < 1)
        return 0;
    p[0] = p[n];
    p[n + 1] = p[1];
    return CrossingParity(p, n, t);
}

int PointInXYPolygon(XY* p, int n, const XY& t)
{
    if (p == nullptr || n < 1)
        return 0;
    p[0] = p[n];
    p[n + 1] = p[1];
    return CrossingParity(p, n, ToVertex(t));
}

bool TAPolygon::ContainsPoint(double x, double y) const
{
    if (vertices_.empty())
        return false;
    TAVertex t;
    t.x = x;
    t.y = y;
    // Read in place: picking tests every polygon of a drawing.
    bool inside = false;
    TAVertex a = ToVertex(vertices_.back());
    for (const XY& v : vertices_) {
        const TAVertex b = ToVertex(v);
        if (EdgeParity(a, b, t, inside))
            return true;
        a = b;
    }
    return inside;
}

int EdgeCrossingAtY(double y, const XY& a, const XY& b, XY& out)
{
    const XY* lo = &a;
    const XY* hi = &b;
    if (lo->y > hi->y)
        std::swap(lo, hi);
    if (lo->y == hi->y)
        return 2;
    out.x = ((hi->y - y) * lo->x + (y - lo->y) * hi->x) / (hi->y - lo->y);
    out.y = y;
    if (y < lo->y || y >= hi->y)
        return 1;
    return 0;
}

int PointInXYPolygonEvenOdd(const XY& point, const XY* v, int n)
{
    if (v == nullptr || n < 1)
        return 0;
    int count = 0;
    XY crossing;
    for (int i = 0; i < n; ++i) {
        const XY& next = v[i + 1 < n ? i + 1 : 0];
        if (EdgeCrossingAtY(point.y, v[i], next, crossing) == 0 && crossing.x < point.x)
            ++count;
    }
    return count % 2;
}

// ---- Bounds and sorting -----------------------------------------------------------

bool VertexBounds(const TAVertex* p, int n, TALine& out)
{
    if (p == nullptr || n < 1)
        return false;
    double minX = p[1].x, maxX = p[1].x;
    double minY = p[1].y, maxY = p[1].y;
    for (int i = 2; i <= n; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    out.x1 = minX;
    out.y1 = minY;
    out.x2 = maxX;
    out.y2 = maxY;
    return PointDistance(minX, minY, maxX, maxY) >= 1e-6;
}

void SortPointsByX(TAVertex* p, int n)
{
    if (p == nullptr)
        return;
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (p[i].x < p[j].x)
                std::swap(p[i], p[j]);
}

void SortPointsByY(TAVertex* p, int n)
{
    if (p == nullptr)
        return;
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (p[i].y < p[j].y)
                std::swap(p[i], p[j]);
}

// ---- Cutting and inserting crossings ------------------------------------------------

int CutPolygonByLine(const TAPolygon& polygon, const TALine& cut, TAPolygon& a, TAPolygon& b)
{
    TAPolygon* current = &a;
    TAPolygon* other = &b;
    int count = 0;
    const int n = polygon.Count();
    for (int i = 0; i < n; ++i) {
        const XY& v = polygon.Vertex(i);
        const XY& w = polygon.Vertex(i + 1 < n ? i + 1 : 0);
        const TALine edge = MakeTALine(v.x, v.y, w.x, w.y);
        double x = 0.0, y = 0.0;
        if (!IntersectSegments(x, y, cut, edge)) {
            Append(*current, w.x, w.y);
        } else if (PointDistance(x, y, v.x, v.y) < 1e-6) {
            Append(*current, x, y);
            std::swap(current, other);
            Append(*current, x, y);
            Append(*current, w.x, w.y);
            ++count;
        } else if (PointDistance(x, y, w.x, w.y) < 1e-6) {
            // Taken at the next edge, where the crossing lies at its start.
            Append(*current, w.x, w.y);
        } else {
            Append(*current, v.x, v.y);
            Append(*current, x, y);
            std::swap(current, other);
            Append(*current, x, y);
            Append(*current, w.x, w.y);
            ++count;
        }
    }
    return count;
}

int InsertLineCrossings(const TAPolygon& polygon, const TALine& line, TAPolygon& out)
{
    int count = 0;
    const int n = polygon.Count();
    for (int i = 0; i < n; ++i) {
        const XY& v = polygon.Vertex(i);
        const XY& w = polygon.Vertex(i + 1 < n ? i + 1 : 0);
        Append(out, v.x, v.y);
        const TALine edge = MakeTALine(v.x, v.y, w.x, w.y);
        double x = 0.0, y = 0.0;
        if (IntersectSegments(x, y, line, edge) && PointDistance(x, y, v.x, v.y) > 1e-6) {
            Append(out, x, y);
            ++count;
        }
    }
    return count;
}

// ---- Union and intersection ----------------------------------------------------------

namespace {

// Clipper works on integers: one unit is 1e-6 mm, so results keep a
// millionth of a millimetre. Coordinates up to 1e12 mm stay well inside
// Clipper's range of 4.6e18 units.
constexpr double kClipScale = 1e6;
constexpr double kClipLimit = 1e18;

bool ToClipperPath(const TAPolygon& polygon, ClipperLib::Path& path)
{
    const int n = polygon.Count();
    path.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const XY& v = polygon.Vertex(i);
        const double x = std::round(v.x * kClipScale);
        const double y = std::round(v.y * kClipScale);
        // Not-a-number fails both tests.
        if (!(std::fabs(x) <= kClipLimit) || !(std::fabs(y) <= kClipLimit))
            return false;
        path.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    return true;
}

double SignedArea(const ClipperLib::Path& path)
{
    double area = 0.0;
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        const ClipperLib::IntPoint& p = path[i];
        const ClipperLib::IntPoint& q = path[(i + 1) % n];
        area += static_cast<double>(p.X) * static_cast<double>(q.Y) -
                static_cast<double>(q.X) * static_cast<double>(p.Y);
    }
    return area / 2.0;
}

// Every outer outline of the result (islands in holes too), or false when
// a coordinate is refused or the clipper fails. Holes are dropped.
bool ClipOutlines(const TAPolygon& a, const TAPolygon& b, ClipperLib::ClipType type,
                  std::vector<ClipperLib::Path>& outlines)
{
    ClipperLib::Path subject;
    ClipperLib::Path clip;
    if (!ToClipperPath(a, subject) || !ToClipperPath(b, clip))
        return false;

    ClipperLib::PolyTree tree;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPath(subject, ClipperLib::ptSubject, true);
        clipper.AddPath(clip, ClipperLib::ptClip, true);
        // Self-overlapping outlines are filled by the even-odd rule.
        if (!clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
            return false;
    } catch (const ClipperLib::clipperException&) {
        return false;
    }
    // The tree's own walk, so that its nodes are visited without recursion.
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
        if (node->IsHole() || node->IsOpen() || node->Contour.size() < 3)
            continue;
        outlines.push_back(node->Contour);
    }
    return true;
}

// An outline as handed back: counterclockwise, beginning at its lowest
// vertex (the leftmost of the lowest), so that the result does not depend
// on the clipper's internal order.
int AppendOutline(ClipperLib::Path outline, TAPolygon& out)
{
    if (SignedArea(outline) < 0.0)
        std::reverse(outline.begin(), outline.end());
    const auto lowest = std::min_element(
        outline.begin(), outline.end(),
        [](const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q) {
            return p.Y < q.Y || (p.Y == q.Y && p.X < q.X);
        });
    std::rotate(outline.begin(), lowest, outline.end());
    for (const ClipperLib::IntPoint& p : outline)
        Append(out, static_cast<double>(p.X) / kClipScale, static_cast<double>(p.Y) / kClipScale);
    return static_cast<int>(outline.size());
}

// The outlines ordered by area, largest first (the first of equals as the
// clipper gave them first).
std::vector<ClipperLib::Path> ByArea(std::vector<ClipperLib::Path> outlines)
{
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(outlines.size());
    for (std::size_t i = 0; i < outlines.size(); ++i)
        order.emplace_back(-std::fabs(SignedArea(outlines[i])), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& p, const auto& q) { return p.first < q.first; });
    std::vector<ClipperLib::Path> sorted;
    sorted.reserve(outlines.size());
    for (const auto& entry : order)
        sorted.push_back(std::move(outlines[entry.second]));
    return sorted;
}

// The outline of the largest area alone.
int ClipPolygons(const TAPolygon& a, const TAPolygon& b, ClipperLib::ClipType type, TAPolygon& out)
{
    std::vector<ClipperLib::Path> outlines;
    if (!ClipOutlines(a, b, type, outlines) || outlines.empty())
        return 0;
    outlines = ByArea(std::move(outlines));
    return AppendOutline(std::move(outlines.front()), out);
}

int ClipPolygonOutlines(const TAPolygon& a, const TAPolygon& b, ClipperLib::ClipType type,
                        std::vector<TAPolygon>& out)
{
    std::vector<ClipperLib::Path> outlines;
    if (!ClipOutlines(a, b, type, outlines))
        return 0;
    for (ClipperLib::Path& outline : ByArea(std::move(outlines))) {
        out.emplace_back();
        AppendOutline(std::move(outline), out.back());
    }
    return static_cast<int>(out.size());
}

}  // namespace

int UnionPolygons(const TAPolygon& a, const TAPolygon& b, TAPolygon& out)
{
    return ClipPolygons(a, b, ClipperLib::ctUnion, out);
}

int IntersectPolygons(const TAPolygon& a, const TAPolygon& b, TAPolygon& out)
{
    return ClipPolygons(a, b, ClipperLib::ctIntersection, out);
}

int UnionPolygonOutlines(const TAPolygon& a, const TAPolygon& b, std::vector<TAPolygon>& out)
{
    return ClipPolygonOutlines(a, b, ClipperLib::ctUnion, out);
}

int IntersectPolygonOutlines(const TAPolygon& a, const TAPolygon& b, std::vector<TAPolygon>& out)
{
    return ClipPolygonOutlines(a, b, ClipperLib::ctIntersection, out);
}

// ---- Comparing lines -----------------------------------------------------------------

int CompareOverlappingLines(const TALine& l1, const TALine& l2)
{
    // A line shorter than 0.001 has no direction to lie on.
    if (PointDistance(l1.x1, l1.y1, l1.x2, l1.y2) == 0.0)
        return 0;
    if (SideOfLine(l1, l2.x1, l2.y1) != 0 || SideOfLine(l1, l2.x2, l2.y2) != 0)
        return 0;
    double fx = 0.0, fy = 0.0;
    const double t1 = FootOfPerpendicular(l1, fx, fy, l2.x1, l2.y1);
    const double t2 = FootOfPerpendicular(l1, fx, fy, l2.x2, l2.y2);
    if (t1 >= 0.0 && t1 <= 1.0 && t2 >= 0.0 && t2 <= 1.0)
        return -1;
    const bool inside1 = t1 > 0.0 && t1 < 1.0;
    const bool inside2 = t2 > 0.0 && t2 < 1.0;
    if (VectorAngleDeg(l1.x1, l1.y1, l1.x2, l1.y2) == VectorAngleDeg(l2.x1, l2.y1, l2.x2, l2.y2)) {
        if (inside1)
            return 1;
        if (inside2)
            return 2;
        return 0;
    }
    if (inside1)
        return 3;
    if (inside2)
        return 4;
    return 0;
}

int CompareIdenticalLines(const TALine& l1, const TALine& l2)
{
    if (PointDistance(l1.x1, l1.y1, l2.x1, l2.y1) == 0.0 &&
        PointDistance(l1.x2, l1.y2, l2.x2, l2.y2) == 0.0)
        return -2;
    if (PointDistance(l1.x1, l1.y1, l2.x2, l2.y2) == 0.0 &&
        PointDistance(l1.x2, l1.y2, l2.x1, l2.y1) == 0.0)
        return -1;
    return 0;
}

// ---- Arcs as chords and points ----------------------------------------------------------

namespace {

void ArcPoint(const TAArc& arc, double a, double& x, double& y)
{
    const double ex = arc.r * std::cos(a);
    const double ey = arc.ratio * arc.r * std::sin(a);
    const double c = std::cos(arc.rotation);
    const double s = std::sin(arc.rotation);
    x = arc.cx + ex * c - ey * s;
    y = arc.cy + ex * s + ey * c;
}

// Angles far beyond a few turns are first reduced in one step, so that the
// normalising loops stay short whatever the input.
constexpr double kReduceBeyond = 1000.0;

}  // namespace

int ArcToChords(const TAArc& arc, int n, TALine* out)
{
    if (out == nullptr || n < 3 || !(arc.r >= 1e-6))
        return 0;
    double start = arc.start;
    double end = arc.end;
    if (!std::isfinite(start) || !std::isfinite(end))
        return 0;
    const double step = kPi / n;

    if (std::fabs(start) > kReduceBeyond) {
        const double reduced = std::fmod(start, kTwoPi);
        end = reduced + (end - start);
        start = reduced;
    }
    while (start > kTwoPi) {
        start -= kTwoPi;
        end -= kTwoPi;
    }
    while (start < 0.0) {
        start += kTwoPi;
        end += kTwoPi;
    }
    if (std::fabs(end - start) > kReduceBeyond)
        end = start + std::fmod(end - start, kTwoPi);
    while (end - start > kTwoPi)
        end -= kTwoPi;
    while (end - start <= 1e-6)
        end += kTwoPi;

    // The caller's room: 2n + 2 records.
    const long long room = 2LL * n + 2;
    double px = 0.0, py = 0.0;
    ArcPoint(arc, start, px, py);
    double a = start;
    int k = 0;
    do {
        a += step;
        if (a > end)
            a = end;
        double x = 0.0, y = 0.0;
        ArcPoint(arc, a, x, y);
        out[k++] = MakeTALine(px, py, x, y);
        px = x;
        py = y;
    } while (a != end && k < room);
    return k;
}

void AppendArcPoints(int n, std::vector<XY>& list, double cx, double cy, double r, double ratio,
                     double start, double end, double rotation)
{
    if (!(r >= 1e-6) || !std::isfinite(start) || !std::isfinite(end))
        return;
    // No step (n below 1) joins start and end directly.
    const double step = n > 0 ? kPi / n : HUGE_VAL;
    if (start > end)
        end += kTwoPi;
    // More than one turn only retraces the ellipse; capping the sweep keeps
    // the number of points bounded for any stored angles.
    if (end - start > kTwoPi)
        end = start + kTwoPi;
    TAArc arc;
    arc.cx = cx;
    arc.cy = cy;
    arc.r = r;
    arc.ratio = ratio;
    arc.rotation = rotation;
    double x = 0.0, y = 0.0;
    ArcPoint(arc, start, x, y);
    list.push_back(NewXY(x, y));
    double a = start;
    do {
        double next = a + step;
        // Angles so large that the step is lost in rounding go straight to
        // the end.
        if (next > end || !(next > a))
            next = end;
        a = next;
        ArcPoint(arc, a, x, y);
        list.push_back(NewXY(x, y));
    } while (a != end);
}

// ---- Convex hull ------------------------------------------------------------------------

int ConvexHull(XY* p, int n)
{
    if (p == nullptr || n < 2)
        return 0;
    int lowest = 1;
    for (int i = 2; i <= n; ++i)
        if (p[i].y < p[lowest].y)
            lowest = i;
    std::swap(p[1], p[lowest]);
    p[n + 1] = p[1];

    int min = 2;
    double th = VectorAngleDeg(p[1].x, p[1].y, p[2].x, p[2].y);
    for (int i = 3; i <= n; ++i) {
        const double a = VectorAngleDeg(p[1].x, p[1].y, p[i].x, p[i].y);
        if (a < th) {
            th = a;
            min = i;
        }
    }

    for (int m = 2; m <= n; ++m) {
        std::swap(p[m], p[min]);
        const double v = th;
        th = 360.0;
        min = n + 1;
        for (int i = m + 1; i <= n + 1; ++i) {
            if (PointDistance(p[m].x, p[m].y, p[i].x, p[i].y) == 0.0)
                continue;
            const double a = VectorAngleDeg(p[m].x, p[m].y, p[i].x, p[i].y);
            if (v <= a && a < th) {
                min = i;
                th = a;
            }
        }
        if (min == n + 1)
            return m;
    }
    return 0;
}

namespace {

// A point with its place among the points given: the sort and the chain
// move these rather than whole vertices.
struct HullPoint {
    double x, y;
    std::size_t index;
};

// Twice the signed area of o, a, b: positive when they turn left.
double Turn(const HullPoint& o, const HullPoint& a, const HullPoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The directions of the compass polygon: sixteen, every 22.5 degrees,
// as the most and the least of eight sums a x + b y (the least of one is
// the most of its opposite exactly), in turn counterclockwise from east.
constexpr std::size_t kForms = 8;
constexpr double kCos22 = 0.92387953251128674, kSin22 = 0.38268343236508978;
constexpr double kFormA[kForms] = {1.0, kCos22, 1.0, kSin22, 0.0, -kSin22, -1.0, -kCos22};
constexpr double kFormB[kForms] = {0.0, kSin22, 1.0, kCos22, 1.0, kCos22, 1.0, kSin22};

// The extreme finite points among the first count in the sixteen
// directions of the compass, in turn counterclockwise from east, equal
// neighbours dropped: a polygon inside the hull (empty when there are no
// finite points). A point strictly inside it is no corner of the hull, so
// that most points of a dense drawing are passed over before the sort.
// Each extreme is the first point reaching the most of its sum. The points
// are read where they lie: a copy of a big list costs more in fresh pages
// than the passes.
std::vector<HullPoint> CompassPolygon(const std::vector<XY>& points, std::size_t count)
{
    std::size_t first = 0;
    while (first < count && !(std::isfinite(points[first].x) && std::isfinite(points[first].y)))
        ++first;
    if (first == count)
        return {};
    std::size_t most[kForms], least[kForms];
    double high[kForms], low[kForms];
    for (std::size_t k = 0; k < kForms; ++k) {
        most[k] = least[k] = first;
        high[k] = low[k] = kFormA[k] * points[first].x + kFormB[k] * points[first].y;
    }
    for (std::size_t i = first + 1; i < count; ++i) {
        const XY& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        for (std::size_t k = 0; k < kForms; ++k) {
            const double v = kFormA[k] * p.x + kFormB[k] * p.y;
            if (v > high[k]) {
                high[k] = v;
                most[k] = i;
            }
            if (v < low[k]) {
                low[k] = v;
                least[k] = i;
            }
        }
    }
    std::vector<HullPoint> polygon;
    const auto take = [&](std::size_t i) {
        const XY& p = points[i];
        if (polygon.empty() || p.x != polygon.back().x || p.y != polygon.back().y)
            polygon.push_back({p.x, p.y, i});
    };
    for (const std::size_t i : most)
        take(i);
    for (const std::size_t i : least)
        take(i);
    while (polygon.size() > 1 && polygon.back().x == polygon.front().x && polygon.back().y == polygon.front().y)
        polygon.pop_back();
    return polygon;
}

// The edges of a compass polygon, for telling the points strictly inside
// it: each edge's start and direction taken once, its turn worked out as
// Turn does. A polygon of fewer than sixteen corners repeats its last edge,
// which asks the same again, so that the test runs straight through sixteen
// edges. A polygon of fewer than three corners encloses nothing.
class TCompassEdges {
public:
    TCompassEdges() = default;
    explicit TCompassEdges(const std::vector<HullPoint>& compass) : encloses_(compass.size() >= 3)
    {
        for (std::size_t i = 0; i < kEdges && encloses_; ++i) {
            const std::size_t j = std::min(i, compass.size() - 1);
            const HullPoint& o = compass[j];
            const HullPoint& a = compass[(j + 1) % compass.size()];
            ox_[i] = o.x;
            oy_[i] = o.y;
            ex_[i] = a.x - o.x;
            ey_[i] = a.y - o.y;
        }
        if (!encloses_)
            return;
        // A circle well inside the polygon: its centre the mean of the
        // corners, its radius short of the nearest edge's line by far more
        // than the sums can miss by (a millionth of it, and a millionth of
        // a millionth of the corners' farthest coordinate). A point in it
        // is strictly inside without the edges asked; a polygon too thin
        // for that, or too far out for the squares, gives no circle.
        double farthest = 0.0;
        for (const HullPoint& c : compass) {
            cx_ += c.x / double(compass.size());
            cy_ += c.y / double(compass.size());
            farthest = std::max({farthest, std::fabs(c.x), std::fabs(c.y)});
        }
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < kEdges; ++k) {
            const double length = std::hypot(ex_[k], ey_[k]);
            const double turn = ex_[k] * (cy_ - oy_[k]) - ey_[k] * (cx_ - ox_[k]);
            if (length > 0.0)
                nearest = std::min(nearest, turn / length);
        }
        const double r = nearest * (1.0 - 1e-6) - farthest * 1e-12;
        if (std::isfinite(r) && r > 0.0 && std::isfinite(r * r))
            innerSquared_ = r * r;
    }
    bool Encloses() const { return encloses_; }
    // In the circle (false for points that are no number).
    bool InCircle(const XY& p) const
    {
        const double dx = p.x - cx_, dy = p.y - cy_;
        return dx * dx + dy * dy < innerSquared_;
    }
    bool StrictlyInside(const XY& p) const
    {
        if (!encloses_)
            return false;
        if (InCircle(p))
            return true;
        int turnsLeft = 0;
        for (std::size_t k = 0; k < kEdges; ++k)
            turnsLeft += ex_[k] * (p.y - oy_[k]) - ey_[k] * (p.x - ox_[k]) > 0.0 ? 1 : 0;
        return turnsLeft == int(kEdges);
    }

private:
    static constexpr std::size_t kEdges = 2 * kForms;
    bool encloses_ = false;
    double ox_[kEdges]{}, oy_[kEdges]{}, ex_[kEdges]{}, ey_[kEdges]{};
    double cx_ = 0.0, cy_ = 0.0;
    double innerSquared_ = 0.0;  // none: no point is nearer than nothing
};

// The compass polygon of the first points is inside the hull as well as
// that of all of them, and about as big in a drawing of any size: the other
// points are then read once.
constexpr std::size_t kFirstPoints = 4096;

// The corners of the hull of the finite points, the compass polygon taken
// from the first count of them; only when those enclose nothing are all of
// them looked at for it.
std::vector<XY> HullCorners(const std::vector<XY>& points, std::size_t count)
{
    std::vector<HullPoint> compass = CompassPolygon(points, count);
    if (compass.size() < 3 && points.size() > count)
        compass = CompassPolygon(points, points.size());
    if (compass.empty())
        return {};  // no finite point
    // The finite points outside the circle inside the compass polygon (all
    // of them when it encloses nothing): the edges' test would drop a few
    // more, at about what the sort and the chain cost them.
    const TCompassEdges edges(compass);
    std::vector<HullPoint> kept;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const XY& p = points[i];
        if (!edges.InCircle(p) && std::isfinite(p.x) && std::isfinite(p.y))
            kept.push_back({p.x, p.y, i});
    }
    SortByXThenY(kept);
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](const HullPoint& a, const HullPoint& b) { return a.x == b.x && a.y == b.y; }),
               kept.end());
    // The monotone chain: the lower run left to right, the upper back.
    std::vector<HullPoint> hull;
    hull.reserve(kept.size() + 1);
    const auto noLeftTurn = [&hull](const HullPoint& p) {
        return Turn(hull[hull.size() - 2], hull.back(), p) <= 0.0;
    };
    for (const HullPoint& p : kept) {
        while (hull.size() >= 2 && noLeftTurn(p))
            hull.pop_back();
        hull.push_back(p);
    }
    const std::size_t lower = hull.size() + 1;
    for (std::size_t i = kept.size(); i-- > 1;) {
        const HullPoint& p = kept[i - 1];
        while (hull.size() >= lower && noLeftTurn(p))
            hull.pop_back();
        hull.push_back(p);
    }
    if (hull.size() > 1)
        hull.pop_back();
    // From the lowest corner, the left one of two.
    std::size_t first = 0;
    for (std::size_t i = 1; i < hull.size(); ++i)
        if (hull[i].y < hull[first].y || (hull[i].y == hull[first].y && hull[i].x < hull[first].x))
            first = i;
    std::vector<XY> corners;
    corners.reserve(hull.size());
    for (std::size_t i = first; i < hull.size(); ++i)
        corners.push_back(points[hull[i].index]);
    for (std::size_t i = 0; i < first; ++i)
        corners.push_back(points[hull[i].index]);
    return corners;
}

}  // namespace

std::vector<XY> ConvexHullCorners(const std::vector<XY>& points)
{
    return HullCorners(points, std::min(points.size(), kFirstPoints));
}

// The gatherer's test is the compass test ConvexHullCorners makes.
class THullGatherer::Edges : public TCompassEdges {
public:
    using TCompassEdges::TCompassEdges;
};

THullGatherer::THullGatherer() : nextTry_(kFirstPoints) {}

THullGatherer::~THullGatherer() = default;

void THullGatherer::Add(const std::vector<XY>& points)
{
    const XY* p = points.data();
    const XY* const end = p + points.size();
    while (p != end) {
        if (edges_ == nullptr) {
            if (std::isfinite(p->x) && std::isfinite(p->y)) {
                kept_.push_back(*p);
                if (kept_.size() >= nextTry_)
                    TryEnclosing();
            }
            ++p;
            continue;
        }
        // The test held here, where keeping a point cannot change it, until
        // the polygon is taken again. A point that is no number is in no
        // circle and is passed over after it.
        const Edges edges = *edges_;
        for (; p != end; ++p) {
            if (edges.InCircle(*p) || !std::isfinite(p->x) || !std::isfinite(p->y) || edges.StrictlyInside(*p))
                continue;
            kept_.push_back(*p);
            if (kept_.size() >= nextTry_) {
                TryEnclosing();
                ++p;
                break;
            }
        }
    }
}

bool THullGatherer::NoCorner(double x, double y) const
{
    return edges_ != nullptr && edges_->InCircle(XY{x, y});
}

// The compass polygon of the points kept so far, which is that of all the
// points so far (a point strictly inside an earlier one reaches no
// extreme): the points in its circle go (most of those it encloses, the
// edges' test left to the points to come), and it is taken again once as
// many more are kept. When it encloses nothing (the points lie on one line) the
// earlier polygon stays.
void THullGatherer::TryEnclosing()
{
    const std::vector<HullPoint> compass = CompassPolygon(kept_, kept_.size());
    if (compass.size() >= 3) {
        edges_ = std::make_unique<Edges>(compass);
        std::erase_if(kept_, [&](const XY& p) { return edges_->InCircle(p); });
    }
    nextTry_ = std::max(kFirstPoints, 2 * kept_.size());
}

// The compass polygon of all that are kept: the points that came last, the
// hull's far ones among them, leave out those kept before them.
std::vector<XY> THullGatherer::Corners() const { return HullCorners(kept_, kept_.size()); }

// ---- Polar points and spirals -------------------------------------------------------------

void PolarPoint(double cx, double cy, double r, double a, double& x, double& y)
{
    x = cx + r * std::cos(a);
    y = cy + r * std::sin(a);
}

void AppendSpiralPoints(double a, double limit, double cx, double cy, std::vector<XY>& list)
{
    // Ten thousand turns bound the list whatever limit a macro passes.
    constexpr int64_t kMaxDegrees = 3600000;
    for (int64_t deg = 0; deg < kMaxDegrees && static_cast<double>(deg) < limit; deg += 10) {
        const double theta = static_cast<double>(deg) * kPi / 180.0;
        double x = 0.0, y = 0.0;
        PolarPoint(cx, cy, a * theta, theta, x, y);
        list.push_back(NewXY(x, y));
    }
}
