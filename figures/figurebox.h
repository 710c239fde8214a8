#pragma once
// Bounds helpers shared by the figures that can be fitted into a box.

#include "figures/zukei.h"

// v mapped from [start, start + size] onto [a, b]. A size of 0 (a figure
// flat in that direction) keeps v's offset from start instead of dividing
// by zero.
inline double FitCoordinate(double v, double start, double size, double a, double b)
{
    return size != 0.0 ? (v - start) * (b - a) / size + a : v - start + a;
}

// left, top, left + width, top + height.
inline void BoundsRectOf(const TZukei& figure, double out[4])
{
    out[0] = figure.left;
    out[1] = figure.top;
    out[2] = figure.left + figure.width;
    out[3] = figure.top + figure.height;
}
