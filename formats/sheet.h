#pragma once
// The page's sheet and world window from a paper size code, as the foreign
// drawing readers set them.

#include "figures/layers.h"

#include <cmath>

// A scale (the n of 1 : n) from a file; one that is not above 0 or not a
// number would divide by zero wherever the layer is drawn, and becomes 1.
inline double UsableScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// Sets the sheet to the paper's size at the origin and the world window to
// the sheet; the size in mm goes to width and height.
inline void SetSheetFromPaperCode(TGPage& page, int code, double& width, double& height)
{
    PaperSizeMm(code, width, height);
    page.left = page.top = 0.0;
    page.width = width;
    page.height = height;
    page.wx1 = page.wy1 = 0.0;
    page.wx2 = width;
    page.wy2 = height;
}
