#pragma once
// The crossings of segments with paths and arcs about a point, as snapping
// offers and marks them, without crossing every segment with every arc.
//
// Snapping takes the nearest of these crossings and draws a mark at each
// one; many lines and arcs through the place give a crossing for nearly
// every pair, but only a few hundred pixels to mark. So the nearest is
// sought among the curves passing nearer than the best found so far, and
// the marks cell by cell (a cell is a pixel): a cell is done once the last
// crossing falling in it is known, and only the pairs of curves that both
// pass through the cell can fall in it.

#include "geometry/records.h"

#include <vector>

// The cells the marks are drawn in.
class TMarkCells {
public:
    virtual ~TMarkCells() = default;
    // The cell a mark at the point is drawn in.
    virtual void CellOf(double x, double y, int& i, int& j) const = 0;
    // A box holding every point whose cell is (i, j).
    virtual void BoxOf(int i, int j, double& x1, double& y1, double& x2, double& y2) const = 0;
};

struct TCurveCrossings {
    // The first of the nearest crossings LineCurveCrossingsNear lists.
    bool found = false;
    double x = 0.0, y = 0.0, distance = 0.0;
    // For each cell a listed crossing falls in, the last one falling in it,
    // in the order of the list. Drawn in this order, one mark each, they
    // leave the picture that marking every listed crossing leaves when a
    // mark is drawn over what lies beneath (a later mark covers an earlier
    // one, an equal mark at the same place changes nothing).
    std::vector<TAPoint> marks;
};

// The crossings of LineCurveCrossingsNear (same arguments), reduced to the
// nearest and to the marks in the cells; with cells null no marks are
// sought. out is cleared first.
void CurveCrossingsNear(double px, double py, double tol, const std::vector<TALine>& segments,
                        const std::vector<TAArc>& arcs, const std::vector<std::vector<TDPointInfo>>& paths,
                        double n, const TMarkCells* cells, TCurveCrossings& out);
