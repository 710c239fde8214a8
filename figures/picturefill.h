#pragma once
// The picture fill of the figures that carry a texture (Bezier paths and
// polygons) as the output canvases take it.

#include "output/outputcanvas.h"

// The figure's picture index, texture size, angle and offset, opacity,
// whether white shows through, and its frame.
template <class Figure>
TFillAttributes PictureFillOf(const Figure& figure)
{
    TFillAttributes fill;
    fill.ImageIndex = figure.imageIndex;
    fill.TextureWidth = figure.textureWidth;
    fill.TextureHeight = figure.textureHeight;
    fill.TextureAngle = figure.textureAngle;
    fill.OffsetX = figure.textureOffsetX;
    fill.OffsetY = figure.textureOffsetY;
    fill.Opacity = figure.alpha;
    fill.WhiteTransparent = figure.opaquePicture == 0;
    for (int i = 0; i < 4; ++i)
        fill.Frame[i] = figure.frame[i];
    return fill;
}
