#pragma once
// How a rectangle and a click pick the figures whose vertices carry flags of
// their own (Bezier paths, polygons, rectangles): the vertices in a
// rectangle are flagged one by one, a figure inside a rectangle is taken
// whole, and a click on a figure flags every vertex unless some already are
// and the caller keeps them. A figure hands its vertices over by index: the
// place of vertex i and a reference to its flag.

#include "figures/group.h"
#include "figures/zukei.h"
#include "geometry/hittest.h"
#include "geometry/records.h"

#include <cstdint>

// Selects the figure and appends it to sel (when given); the list's count.
inline int SelectInto(TZukei& figure, TList* sel)
{
    figure.selected = 1;
    if (sel != nullptr)
        sel->push_back(&figure);
    return SelectionCount(sel);
}

// Every vertex flagged, then the figure selected into sel.
inline int SelectWithAllVertices(TZukei& figure, TList* sel)
{
    figure.SelectAllVertices(true);
    return SelectInto(figure, sel);
}

// Each of the count vertices flagged when its place lies in the box (and
// unflagged otherwise); the figure is selected when any is. placeOf(i) gives
// a TAPoint, flagOf(i) a reference to the vertex's flag.
template <class PlaceOf, class FlagOf>
int SelectVerticesInBox(TZukei& figure, TList* sel, const TABox& box, int count, PlaceOf placeOf, FlagOf flagOf)
{
    bool any = false;
    for (int i = 0; i < count; ++i) {
        std::uint8_t& flag = flagOf(i);
        flag = PointInBox(placeOf(i), box) ? 1 : 0;
        any = any || flag != 0;
    }
    return any ? SelectInto(figure, sel) : SelectionCount(sel);
}

// Every vertex unflagged; the figure is selected with all its vertices
// flagged when every one lies in the box.
template <class PlaceOf, class FlagOf>
int SelectWhenAllInBox(TZukei& figure, TList* sel, const TABox& box, int count, PlaceOf placeOf, FlagOf flagOf)
{
    int inside = 0;
    for (int i = 0; i < count; ++i) {
        flagOf(i) = 0;
        inside += PointInBox(placeOf(i), box) ? 1 : 0;
    }
    return inside == count ? SelectWithAllVertices(figure, sel) : SelectionCount(sel);
}

// The figure, hit: every vertex flagged, unless markVertices asks to keep
// the flags and some vertex is flagged already.
inline TZukei* HitWithVertices(TZukei& figure, bool markVertices, bool anyFlagged)
{
    if (!markVertices || !anyFlagged)
        figure.SelectAllVertices(true);
    return &figure;
}
