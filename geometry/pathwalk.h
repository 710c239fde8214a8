#pragma once
// The edges that a path shows to picking and to crossing tests, walked in
// one place so that both agree: lines, curves, the closing edge of a closed
// subpath, and the closing edge of every open subpath (open subpaths are
// closed for picking). The pen-up move to the next subpath is no edge.

#include "geometry/records.h"

// Calls onSegment(x1, y1, x2, y2) for each straight edge and
// onCurve(startX, startY, control1, control2, end) for each cubic curve, in
// path order. Returns true as soon as a visitor returns true; false at the
// end of the walk, and false at once when a curve is cut short (fewer than
// two nodes after its first control point). A curve at the very first node
// starts from that node.
template <typename OnSegment, typename OnCurve>
bool WalkPathEdges(const TDPointInfo* nodes, int count, OnSegment onSegment, OnCurve onCurve)
{
    if (nodes == nullptr || count <= 0)
        return false;
    double prevX = nodes[0].x;
    double prevY = nodes[0].y;
    bool pending = false;
    double startX = 0.0;
    double startY = 0.0;
    int i = 0;
    while (i < count) {
        const TDPointInfo& n = nodes[i];
        switch (n.kind) {
        case 0:
            if (pending && i > 0 && onSegment(prevX, prevY, startX, startY))
                return true;
            pending = true;
            startX = n.x;
            startY = n.y;
            break;
        case 1:
            if (onSegment(prevX, prevY, n.x, n.y))
                return true;
            if (n.closeFlag != 0) {
                if (pending && onSegment(n.x, n.y, startX, startY))
                    return true;
                pending = false;
            }
            break;
        case 2: {
            if (count - i < 3)
                return false;
            const TDPointInfo& c2 = nodes[i + 1];
            const TDPointInfo& e = nodes[i + 2];
            if (onCurve(prevX, prevY, n, c2, e))
                return true;
            // A subpath closed after a curve carries the close flag on the
            // curve's end node; a flag on its first node is honoured as well.
            if (n.closeFlag != 0 || e.closeFlag != 0) {
                if (pending && onSegment(e.x, e.y, startX, startY))
                    return true;
                pending = false;
            }
            i += 2;
            break;
        }
        default:
            break;
        }
        prevX = nodes[i].x;
        prevY = nodes[i].y;
        ++i;
    }
    return pending && count > 1 && onSegment(prevX, prevY, startX, startY);
}
