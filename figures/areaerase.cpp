/*
 * Trims lines against a polygon's border, keeping the stretches outside it. The vertices become a
 * ring of directed edges once, and each line is then tested against all of them, so one line can
 * yield several pieces. Source lines are only flagged here, neither shortened nor removed.
 */
#include "figures/areaerase.h"

#include "figures/sen.h"
#include "geometry/intersections.h"
#include "geometry/measures.h"

#include <algorithm>
#include <vector>

namespace {

// Twice the signed area of positions 1..n; positive counterclockwise.
double SignedArea2(const TAVertex* area, int n)
{
    // Shoelace sum: the square (0,0), (2,0), (2,2), (0,2) gives 8, twice its area.
    double sum = 0.0;
    for (int k = 1; k <= n; ++k) {
        const TAVertex& a = area[k];
        const TAVertex& b = area[k < n ? k + 1 : 1];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

}  // namespace

TAreaCut::TAreaCut(const TAVertex* area, int n)
{
    if (area == nullptr || n < 2)
        return;
    // Clockwise order, so that the left side of every edge is the outside.
    std::vector<TAVertex> ring(area + 1, area + n + 1);
    // A zero sum, as two vertices give, keeps the order given.
    if (SignedArea2(area, n) > 0.0)
        std::reverse(ring.begin(), ring.end());
    edges_.reserve(ring.size());
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const TAVertex& a = ring[k];
        const TAVertex& b = ring[k + 1 < ring.size() ? k + 1 : 0];
        edges_.push_back(MakeTALine(a.x, a.y, b.x, b.y));
    }
}

bool TAreaCut::Cut(double x1, double y1, double x2, double y2, TLineList& out) const
{
    const TALine segment = MakeTALine(x1, y1, x2, y2);
    bool crossed = false;
    for (const TALine& edge : edges_) {
        double x = 0.0, y = 0.0;
        if (!IntersectSegments(x, y, segment, edge))
            continue;
        // With a square from 0 to 10 and the segment (-5,5)-(15,5), the right edge yields
        // (15,5)-(10,5) and the left edge (-5,5)-(0,5).
        if (SideOfLine(edge, x1, y1) == 1)
            out.push_back(MakeTALine(x1, y1, x, y));
        else
            out.push_back(MakeTALine(x2, y2, x, y));
        crossed = true;
    }
    return crossed;
}

int EraseLinesInsideArea(const TList* figures, const TAVertex* area, int n, TLineList* out)
{
    // Pieces already in out are counted too, since it is not cleared.
    const auto count = [out] { return out != nullptr ? static_cast<int>(out->size()) : 0; };
    if (figures == nullptr || area == nullptr || n < 2 || out == nullptr)
        return count();
    const TAreaCut cut(area, n);
    for (TZukei* figure : *figures) {
        TSen* line = dynamic_cast<TSen*>(figure);
        if (line == nullptr)
            continue;
        if (cut.Cut(line->GetX1(), line->GetY1(), line->GetX2(), line->GetY2(), *out))
            line->SetJwwFlags(1);
    }
    return count();
}
