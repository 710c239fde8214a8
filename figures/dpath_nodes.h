#pragma once
// Node steps that the path figure applies both to its own nodes and to the
// copies its previews draw, so that a preview shows exactly what the edit
// will do.

#include "geometry/records.h"

#include <vector>

inline bool ValidNodeIndex(const std::vector<TDPointInfo>& nodes, int index)
{
    return index >= 0 && index < static_cast<int>(nodes.size());
}

// The transform's point step: scale about (cx, cy) when sx or sy is not 1,
// turn by angle (radians) when it is not 0, then move by (dx, dy).
void TransformPathPoint(double& x, double& y, double cx, double cy, double dx, double dy, double sx,
                        double sy, double angle);
// The point step on every selected anchor, move and closing node and on the
// control points its links name.
void TransformSelectedNodes(std::vector<TDPointInfo>& nodes, double cx, double cy, double dx, double dy,
                            double sx, double sy, double angle);
// p reflected through a.
XY ReflectThrough(const XY& p, const XY& a);
// The node changes of a node move (see TDPath::MoveNode), with the armed
// state's incoming and outgoing control point indices.
void MoveNodeGeometry(std::vector<TDPointInfo>& nodes, double dx, double dy, int index, int editIn, int editOut);
