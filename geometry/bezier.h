#pragma once
// Flattening of cubic Bezier curves and of paths of move, line and curve
// nodes into straight segments, and the even-odd inside test of a path.
//
// A cubic curve is a curve node (its first control point) followed by two
// more nodes (second control point and end point); it starts at the node
// before it. Segments are appended to the caller's list in path order with
// only x1, y1, x2, y2 set.

#include <vector>

#include "geometry/records.h"

// Appends n straight segments of the cubic curve through the four
// consecutive nodes (start, control 1, control 2, end), at parameter steps
// of 1 / n; the last segment ends exactly at the end node. An n of 1 or less
// (or not a number) gives the single chord; steps are limited to 1000.
void FlattenBezier(std::vector<TALine>& out, const TDPointInfo* nodes, double n);
// Appends the segments of every subpath, n per curve, with the closing
// edges. False when a curve node lacks the node before it or the two after
// it; the segments appended up to there stay.
bool FlattenPath(std::vector<TALine>& out, const TDPointInfo* nodes, int count, double n);
// True when (x, y) lies inside the path flattened with n steps per curve
// (even-odd rule).
bool PointInPath(double x, double y, const TDPointInfo* nodes, int count, double n);
