#pragma once
// Rounded rectangles and rounded corners: a rectangle placed by an anchor
// point with quarter-circle corners, fillets at the corners of a
// quadrilateral, and the points of one rounded corner.

#include "geometry/records.h"

#include <vector>

// A W x H rectangle placed by the anchor code (0 top-left, 1 middle left,
// 2 bottom-left, 3 middle bottom, 4 bottom-right, 5 middle right,
// 6 top-right, 7 middle top, 8 centre; any other code is 0) at (x, y) and
// rotated about it by angle (radians). lines receive the sides shortened by
// the corner radius r (left, top, right, bottom, clockwise), arcs the corner
// arcs (radians, counterclockwise; lower-left, upper-left, upper-right,
// lower-right). quad receives the sharp corners (lower-left, upper-left,
// upper-right, lower-right) and is returned.
TAQuad MakeRoundedRect(int anchor, TALine lines[4], TAArc arcs[4], double x, double y, double r,
                       double w, double h, double angle, TAQuad& quad);
// Fillets of radius r at the four corners of V0..V3: line k is the part of
// side Vk->Vk+1 between its tangent points, arc k the fillet at corner Vk+1
// (angles in degrees). 1 on success; 0 when r <= 0 or a fillet cannot be
// built, and the outputs are then not to be used.
int FilletRectCorners(const XY corners[4], TALine lines[4], TAArc arcs[4], double r);
// n points of the rounded corner from p[0] towards p[2] around the corner
// p[1], on the cubic curve whose control points lie 0.75 of the way towards
// the corner: out[0] = p[0], p[2] itself is not written. Returns the number
// of points written: n, at most 1000, and 0 when n < 1.
int RoundCornerPoints(const XY p[3], XY* out, int n);
// The outline of the quadrilateral V0..V3 with every corner rounded by a
// tangent arc of radius r: at each corner in turn, n points of
// RoundCornerPoints from the tangent point on the incoming side towards the
// one on the outgoing side. With r <= 0 the tangent points are the corner
// itself, so each corner carries n points on it. A corner whose sides do
// not cross (a side of no length, or two sides in line) carries the corner
// point alone. n is taken between 1 and 1000.
std::vector<XY> RoundedQuadOutline(const XY corners[4], double r, int n);
