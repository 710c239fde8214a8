#include "geometry/hatch.h"

#include "geometry/intersections.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"

#include <algorithm>
#include <cmath>

namespace {

bool Finite(double x1, double y1, double x2, double y2)
{
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

bool Coincide(const TAVertex& a, const TAVertex& b) { return PointDistance(a.x, a.y, b.x, b.y) == 0.0; }

}  // namespace

void THatch::AddLine(double x1, double y1, double x2, double y2)
{
    if (!Finite(x1, y1, x2, y2) || PointDistance(x1, y1, x2, y2) == 0.0)
        return;
    lines_.push_back(Raw{x1, y1, x2, y2});
}

void THatch::Clip(const XY* outline, int count, std::vector<THatchPiece>& pieces) const
{
    // Fewer than three points close no inside.
    if (outline == nullptr || count < 3)
        return;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y))
            return;
    // The inside test reads positions 1..count and writes 0 and count + 1.
    std::vector<TAVertex> ring(std::size_t(count) + 2);
    for (int i = 0; i < count; ++i)
        ring[std::size_t(i) + 1] = TAVertex{outline[i].x, outline[i].y};
    const auto inside = [&ring, count](const TAVertex& a, const TAVertex& b) {
        return PointInPolygon(ring.data(), count, TAVertex{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}) != 0;
    };
    // The edges, the last one back to the first point.
    std::vector<TALine> edges(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const XY& p = outline[i];
        const XY& q = outline[(i + 1) % count];
        TALine& edge = edges[std::size_t(i)];
        edge.x1 = p.x;
        edge.y1 = p.y;
        edge.x2 = q.x;
        edge.y2 = q.y;
    }

    TALine raw;
    std::vector<TAVertex> cuts;
    for (const Raw& line : lines_) {
        const TAVertex p1{line.x1, line.y1}, p2{line.x2, line.y2};
        raw.x1 = line.x1;
        raw.y1 = line.y1;
        raw.x2 = line.x2;
        raw.y2 = line.y2;
        cuts.assign({p1, p2});
        for (const TALine& edge : edges) {
            TAVertex at;
            if (IntersectSegments(at.x, at.y, edge, raw))
                cuts.push_back(at);
        }
        // An edge along the line crosses it nowhere: where it begins and
        // ends on the line the line is cut too.
        const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
        const double length2 = dx * dx + dy * dy;
        for (int i = 0; i < count; ++i) {
            const double vx = outline[i].x - line.x1, vy = outline[i].y - line.y1;
            const double t = (vx * dx + vy * dy) / length2;
            if (t > 0.0 && t < 1.0 && std::fabs(vx * dy - vy * dx) < 1e-9 * length2)
                cuts.push_back(TAVertex{outline[i].x, outline[i].y});
        }
        if (cuts.size() == 2) {
            if (inside(p1, p2))
                pieces.push_back(THatchPiece{p1, p2});
            continue;
        }
        // Along the longer axis, from the far end down.
        if (std::fabs(line.x1 - line.x2) > std::fabs(line.y1 - line.y2))
            std::sort(cuts.begin(), cuts.end(), [](const TAVertex& a, const TAVertex& b) { return a.x > b.x; });
        else
            std::sort(cuts.begin(), cuts.end(), [](const TAVertex& a, const TAVertex& b) { return a.y > b.y; });
        // Runs of inside parts joined; cuts at one place (a vertex, an end
        // on the outline) part nothing.
        bool open = false;
        TAVertex start, last = cuts.front();
        for (std::size_t i = 1; i < cuts.size(); ++i) {
            const TAVertex& next = cuts[i];
            if (Coincide(last, next))
                continue;
            const bool in = inside(last, next);
            if (in && !open) {
                start = last;
                open = true;
            } else if (!in && open) {
                pieces.push_back(THatchPiece{start, last});
                open = false;
            }
            last = next;
        }
        if (open)
            pieces.push_back(THatchPiece{start, last});
    }
}
