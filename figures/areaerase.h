#pragma once
// The pieces of line figures that lie outside an area: the area-erase tool
// deletes the lines that cross the area's border and draws these pieces in
// their place.

#include "figures/zukei.h"

#include <vector>

// An area made ready once for cutting many lines: its edges clockwise, so
// that the left side of every edge is the outside.
class TAreaCut {
public:
    // The area holds its n vertices at positions 1..n (either
    // orientation); edge k runs from vertex k to k + 1, the last back to
    // vertex 1. Fewer than two vertices, or none given, cut nothing.
    TAreaCut(const TAVertex* area, int n);
    // For every edge that the segment (x1, y1)-(x2, y2) crosses, in edge
    // order, appends to out the piece from the segment's end outside that
    // edge to the crossing. Answers whether it crossed any.
    bool Cut(double x1, double y1, double x2, double y2, TLineList& out) const;

private:
    std::vector<TALine> edges_;
};

// For every line figure (TSen) of figures and every edge of the area that
// it crosses, in edge order, appends to out the piece from the line's end
// outside that edge to the crossing, and sets the line's Jw_cad flag word
// to 1. The area holds its n vertices at positions 1..n (either
// orientation); edge k runs from vertex k to k + 1, the last back to
// vertex 1. A line wholly inside or outside gives nothing and keeps its
// flag word; other figures are passed over. Returns the count of out.
int EraseLinesInsideArea(const TList* figures, const TAVertex* area, int n, TLineList* out);
