#pragma once
// The page's sheet and world window from a paper size code, as the foreign
// drawing readers set them.

#include "figures/layers.h"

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
