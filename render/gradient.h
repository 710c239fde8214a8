#pragma once
#include "platform/surface.h"
#include <cstdint>

// Two-colour gradients over a rectangle: the gradation fills of polygons and
// paths. The caller clips the surface to the figure's shape first and
// removes the clip afterwards; these functions only fill the rectangle.
//
// Kinds: 1 from the upper edge down, 2 from the left edge to the right,
// 3 from the upper-left corner to the lower-right one, 4 from the upper-right
// corner to the lower-left one. Colour 1 lies at the start, colour 2 at the
// far end. Any other kind draws nothing (0, the plain fill, is the caller's).
//
// Kinds 1 and 2 fill at most a few hundred bands with the surface's brush;
// kinds 3 and 4 draw one diagonal line per step with the surface's pen (its
// width as the caller set it, its style solid). The brush and the pen are the
// same after the call as before it.

// The colour of step k out of n, per channel
// (channel(colour 1) + (channel(colour 2) - channel(colour 1)) * k / n) & 255,
// the division truncating toward zero. System colours are resolved first.
ColorValue GradientStepColor(ColorValue color1, ColorValue color2, std::int64_t k, std::int64_t n);

// For surfaces whose rows grow downward (the screen's picture): the
// rectangle is [left, right) x [top, bottom).
void FillGradientRect(DrawingSurface& canvas, int left, int top, int right, int bottom, ColorValue color1,
                      ColorValue color2, std::uint8_t kind);

// For canvases whose logical y axis points up (printer and metafile output):
// top is the smaller y (the lower edge on paper), bottom the larger one, and
// the start edge of kinds 1, 3 and 4 is the larger y. Same steps as
// FillGradientRect with every y offset t taken from bottom (bottom - t)
// instead of from top.
void FillGradientRectUp(DrawingSurface& canvas, int left, int top, int right, int bottom, ColorValue color1,
                        ColorValue color2, std::uint8_t kind);
