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
    double sum = 0.0;
    for (int k = 1; k <= n; ++k) {
        const TAVertex& a = area[k];
        const TAVertex& b = area[k < n ? k + 1 : 1];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

}  // namespace

int EraseLinesInsideArea(const TList* figures, const TAVertex* area, int n, TLineList* out)
{
    const auto count = [out] { return out != nullptr ? static_cast<int>(out->size()) : 0; };
    if (figures == nullptr || area == nullptr || n < 2 || out == nullptr)
        return count();

    // Clockwise order, so that the left side of every edge is the outside.
    std::vector<TAVertex> ring(area + 1, area + n + 1);
    if (SignedArea2(area, n) > 0.0)
        std::reverse(ring.begin(), ring.end());
    std::vector<TALine> edges;
    edges.reserve(ring.size());
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const TAVertex& a = ring[k];
        const TAVertex& b = ring[k + 1 < ring.size() ? k + 1 : 0];
        edges.push_back(MakeTALine(a.x, a.y, b.x, b.y));
    }

    for (TZukei* figure : *figures) {
        TSen* line = dynamic_cast<TSen*>(figure);
        if (line == nullptr)
            continue;
        const double x1 = line->GetX1(), y1 = line->GetY1();
        const double x2 = line->GetX2(), y2 = line->GetY2();
        const TALine segment = MakeTALine(x1, y1, x2, y2);
        for (const TALine& edge : edges) {
            double x = 0.0, y = 0.0;
            if (!IntersectSegments(x, y, segment, edge))
                continue;
            if (SideOfLine(edge, x1, y1) == 1)
                out->push_back(MakeTALine(x1, y1, x, y));
            else
                out->push_back(MakeTALine(x2, y2, x, y));
            line->SetJwwFlags(1);
        }
    }
    return count();
}
