#pragma once
// The pieces of line figures that lie outside an area: the area-erase tool
// deletes the lines that cross the area's border and draws these pieces in
// their place.

#include "figures/zukei.h"

// For every line figure (TSen) of figures and every edge of the area that
// it crosses, in edge order, appends to out the piece from the line's end
// outside that edge to the crossing, and sets the line's Jw_cad flag word
// to 1. The area holds its n vertices at positions 1..n (either
// orientation); edge k runs from vertex k to k + 1, the last back to
// vertex 1. A line wholly inside or outside gives nothing and keeps its
// flag word; other figures are passed over. Returns the count of out.
int EraseLinesInsideArea(const TList* figures, const TAVertex* area, int n, TLineList* out);
