#pragma once
// Snapping: the special point nearest to a point of the paint box (a grid
// node, a figure's snap point, a sheet corner or a crossing of segments,
// arcs and paths), and the straight segment nearest to a point.

#include "geometry/records.h"

#include <vector>

class TDCanvas2d;
class TGPage;
class TGroup;
class TPolygon;
class TSen;
class TSikaku;

// The nearest special point to the paint-box point (sx, sy) within tol
// (world units); x, y are written only when one is found. The extra point
// is one more candidate.
bool FindNearestSnapPoint(TDCanvas2d& canvas, TGPage& page, TGroup* blockDefs, bool gridShown,
                          double tol, int sx, int sy, double& x, double& y, double extraX,
                          double extraY);

// The segment of a line, polygon edge or face side nearest to the paint-box
// point within tol; out is written only when one is found. With layerFilter
// only shown and searchable layers are walked.
bool FindLinesNearPoint(TDCanvas2d& canvas, TGPage& page, int sx, int sy, double tol, TALine& out,
                        bool layerFilter);

// The segments of a figure near (x, y): those whose box grown by margin
// holds the point and that pass within tol of it.
void CollectSenSegmentsNear(double margin, double tol, const TSen& figure, double x, double y,
                            std::vector<TALine>& list);
void CollectPolygonSegmentsNear(double margin, double tol, const TPolygon& figure, double x,
                                double y, std::vector<TALine>& list);
void CollectSikakuSegmentsNear(double margin, double tol, const TSikaku& figure, double x,
                               double y, std::vector<TALine>& list);
