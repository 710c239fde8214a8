#include "editor/snap.h"

#include "figures/dpath.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "geometry/hittest.h"
#include "geometry/intersections.h"
#include "geometry/measures.h"
#include "geometry/snapcrossings.h"
#include "render/canvas2d.h"

#include <cmath>
#include <memory>
#include <typeinfo>

namespace {

// Chords per Bezier curve when segments are crossed with paths.
constexpr double kPathChords = 32.0;
constexpr TColor kCrossingMarkColor = 0x505050;  // grey (80, 80, 80)
constexpr int kMarkSize = 4;
// Groups nested deeper than this below a layer are not searched for lines.
constexpr int kLineSearchDepth = 5;

double Distance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

void AppendPoint(TPointList& points, double x, double y)
{
    TAPoint p;
    p.x = x;
    p.y = y;
    points.push_back(p);
}

// The minor grid lines near P: only lines within tol of P can carry a
// crossing that is taken, so the lines outside the search square are not
// enumerated however far the grid origin lies (it comes from the file).
void AppendGridLines(const TDCanvas2d& canvas, double px, double py, double tol, TLineList& lines)
{
    const int n = std::max(canvas.GridMajorEvery, 1);
    const double sx = canvas.GridPitch.x / n, sy = canvas.GridPitch.y / n;
    if (!(sx > 1e-6) || !(sy > 1e-6))
        return;
    const TDCanvas2d::RectD& w = canvas.Window;
    const double x0 = canvas.GridOrigin.x, y0 = canvas.GridOrigin.y;
    const double left = std::max(w.left, px - tol), right = std::min(w.right, px + tol);
    const double bottom = std::max(w.bottom, py - tol), top = std::min(w.top, py + tol);
    if (!(left <= right) || !(bottom <= top))
        return;
    for (double k = std::ceil((left - x0) / sx), last = std::floor((right - x0) / sx); k <= last; ++k) {
        const double x = x0 + k * sx;
        if (x >= w.left && x < w.right)
            lines.push_back(MakeTALine(x, w.bottom, x, w.top));
    }
    for (double k = std::ceil((bottom - y0) / sy), last = std::floor((top - y0) / sy); k <= last; ++k) {
        const double y = y0 + k * sy;
        if (y >= w.bottom && y < w.top)
            lines.push_back(MakeTALine(w.left, y, w.right, y));
    }
}

// The pixels of the paint box, where the crossing marks go.
class TPixelCells : public TMarkCells {
public:
    explicit TPixelCells(const TDCanvas2d& canvas) : canvas_(canvas) {}
    void CellOf(double x, double y, int& i, int& j) const override
    {
        const QPoint p = canvas_.PixelOf(x, y);
        i = p.x();
        j = p.y();
    }
    void BoxOf(int i, int j, double& x1, double& y1, double& x2, double& y2) const override
    {
        x1 = i - 0.5, y1 = j - 0.5, x2 = i + 0.5, y2 = j + 0.5;
        canvas_.ScreenToWorld(x1, y1);
        canvas_.ScreenToWorld(x2, y2);
    }

private:
    const TDCanvas2d& canvas_;
};

}  // namespace

bool FindNearestSnapPoint(TDCanvas2d& canvas, TGPage& page, TGroup* blockDefs, bool gridShown,
                          double tol, int sx, int sy, double& x, double& y, double extraX,
                          double extraY)
{
    double px = sx, py = sy;
    canvas.ScreenToWorld(px, py);
    TPointList points;
    TLineList lines;
    TArcList arcs;
    TList fourth, paths;
    page.CollectSnapTargets(&points, &lines, &arcs, &fourth, &paths, px, py, tol, blockDefs);
    struct PathsOwner {
        TList& list;
        ~PathsOwner()
        {
            for (TZukei* f : list)
                delete f;
        }
    } owner{paths};

    if (gridShown) {
        const double r = std::min({tol, canvas.GridPitch.x / 3.0, canvas.GridPitch.y / 3.0});
        const int n = std::max(canvas.GridMajorEvery, 1);
        double gx = px, gy = py;
        if (SnapToGrid(gx, gy, r, canvas.GridOrigin.x, canvas.GridOrigin.y, canvas.GridPitch.x / n,
                       canvas.GridPitch.y / n)) {
            x = gx;
            y = gy;
            return true;
        }
        AppendGridLines(canvas, px, py, tol, lines);
    }

    const double w = std::fabs(page.wx2 - page.wx1), h = std::fabs(page.wy2 - page.wy1);
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, std::pair{0.0, h}, std::pair{w, 0.0}, std::pair{w, h}})
        if (Distance(px, py, cx, cy) < tol)
            AppendPoint(points, cx, cy);
    AppendPoint(points, extraX, extraY);

    std::vector<std::vector<TDPointInfo>> pathNodes;
    for (TZukei* f : paths) {
        auto* path = dynamic_cast<TDPath*>(f);
        std::vector<TDPointInfo>& nodes = pathNodes.emplace_back();
        if (path != nullptr)
            for (int i = 0; i < path->NodeCount(); ++i)
                nodes.push_back(path->GetNode(i));
    }
    // No figure kind fills the fourth list (text boxes), so no text
    // corners join the points here.

    // The nearest of the points, then of the crossings in the order
    // CrossingsNear lists them: the first of equally near ones wins.
    double best = tol;
    bool found = false;
    const auto offer = [&](const TAPoint& p) {
        const double d = Distance(px, py, p.x, p.y);
        if (d < best) {
            best = d;
            x = p.x;
            y = p.y;
            found = true;
        }
    };
    for (const TAPoint& p : points)
        offer(p);
    // The segments' crossings: only the nearest can win, and many lines
    // through the place are not crossed pair by pair.
    double cx = 0.0, cy = 0.0, d = 0.0;
    if (NearestSegmentCrossing(px, py, best, lines, cx, cy, d)) {
        best = d;
        x = cx;
        y = cy;
        found = true;
    }
    // The crossings with curves are all marked. Many fall on one pixel:
    // each pixel is marked once, at the last of them, as drawing every
    // mark over what lies beneath leaves it (in a xor mode a pixel marked
    // twice would lose its mark).
    const TPixelCells pixels(canvas);
    TCurveCrossings curves;
    CurveCrossingsNear(px, py, tol, lines, arcs, pathNodes, kPathChords, canvas.OverlayCanvas ? &pixels : nullptr,
                       curves);
    if (!curves.marks.empty())
        canvas.SetOverlayPenRGB(kCrossingMarkColor);
    for (const TAPoint& p : curves.marks)
        canvas.DrawOverlayCircleMark(kMarkSize, p.x, p.y);
    if (curves.found)
        offer(MakeTAPoint(curves.x, curves.y));
    if (NearestArcCrossing(px, py, tol, best, arcs, cx, cy, d)) {
        x = cx;
        y = cy;
        found = true;
    }
    return found;
}

// -------------------------------------------------------------- segments

namespace {

void CollectSegment(double margin, double tol, const XY& a, const XY& b, double x, double y,
                    std::vector<TALine>& list)
{
    TAPoint p;
    p.x = x;
    p.y = y;
    const TABox box = MakeTABox(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin,
                                std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin);
    if (!PointInBox(p, box))
        return;
    const double length = Distance(a.x, a.y, b.x, b.y);
    const double height = TriangleHeight(TriangleArea(a.x, a.y, b.x, b.y, x, y), length);
    if (ClassifySegmentHit(tol, length, Distance(x, y, a.x, a.y), Distance(x, y, b.x, b.y), height) != 0)
        list.push_back(MakeTALine(a.x, a.y, b.x, b.y));
}

void CollectInGroup(TGroup& group, int depth, double tol, double x, double y, std::vector<TALine>& list)
{
    // Only children within tol of the point have segments to give (no
    // block insert among them).
    std::vector<std::uint32_t> near;
    const bool indexed = group.ChildrenNear(x - tol, y - tol, x + tol, y + tol, near, nullptr);
    const std::size_t count = indexed ? near.size() : group.children.size();
    for (std::size_t k = 0; k < count; ++k) {
        TZukei* f = group.children[indexed ? near[k] : k];
        // Lines, arcs, texts and points are told by their kind codes (their
        // classes are final and alone in setting them): a failed type test
        // compares the types' names, four of them for every arc and text.
        if (f->kind == ZukeiKind::Line && typeid(*f) == typeid(TSen)) {
            CollectSenSegmentsNear(tol, tol, *static_cast<TSen*>(f), x, y, list);
            continue;
        }
        if (f->kind == ZukeiKind::Arc || f->kind == ZukeiKind::Text || f->kind == ZukeiKind::Point)
            continue;
        if (auto* g = dynamic_cast<TGroup*>(f)) {
            if (depth < kLineSearchDepth)
                CollectInGroup(*g, depth + 1, tol, x, y, list);
        } else if (auto* s = dynamic_cast<TSen*>(f)) {
            CollectSenSegmentsNear(tol, tol, *s, x, y, list);
        } else if (auto* p = dynamic_cast<TPolygon*>(f)) {
            CollectPolygonSegmentsNear(tol, tol, *p, x, y, list);
        } else if (auto* k = dynamic_cast<TSikaku*>(f)) {
            CollectSikakuSegmentsNear(tol, tol, *k, x, y, list);
        }
    }
}

}  // namespace

void CollectSenSegmentsNear(double margin, double tol, const TSen& figure, double x, double y,
                            std::vector<TALine>& list)
{
    CollectSegment(margin, tol, figure.ends[0], figure.ends[1], x, y, list);
}

void CollectPolygonSegmentsNear(double margin, double tol, const TPolygon& figure, double x, double y,
                                std::vector<TALine>& list)
{
    const std::size_t n = figure.vertices.size();
    for (std::size_t i = 0; i < n; ++i)
        CollectSegment(margin, tol, figure.vertices[i], figure.vertices[(i + 1) % n], x, y, list);
}

void CollectSikakuSegmentsNear(double margin, double tol, const TSikaku& figure, double x, double y,
                               std::vector<TALine>& list)
{
    for (int i = 0; i < 4; ++i) {
        const XYZ& a = figure.corners[i];
        const XYZ& b = figure.corners[(i + 1) % 4];
        CollectSegment(margin, tol, XY{a.x, a.y}, XY{b.x, b.y}, x, y, list);
    }
}

bool FindLinesNearPoint(TDCanvas2d& canvas, TGPage& page, int sx, int sy, double tol, TALine& out,
                        bool layerFilter)
{
    double px = sx, py = sy;
    canvas.ScreenToWorld(px, py);
    std::vector<TALine> list;
    for (int i = 0; i < page.GetCount(); ++i) {
        auto* layer = dynamic_cast<TGLayar*>(page.GetChild(i));
        if (layer == nullptr || (layerFilter && (layer->show == 0 || layer->search == 0)))
            continue;
        CollectInGroup(*layer, 0, tol, px, py, list);
    }
    double best = tol;
    bool found = false;
    for (const TALine& l : list) {
        const double length = Distance(l.x1, l.y1, l.x2, l.y2);
        const double d = TriangleHeight(TriangleArea(l.x1, l.y1, l.x2, l.y2, px, py), length);
        if (d < best) {
            best = d;
            out = l;
            found = true;
        }
    }
    return found;
}
