#pragma once
// The printer canvas: figures draw themselves on it when a page is printed
// or written as a bitmap. Its target is a MappedSurface over the tile that
// the page output renders; the body is shared with the metafile canvas
// (output/outputcanvas.h).

#include "output/outputcanvas.h"
#include "platform/mappedsurface.h"

class TDPrnCanvas2d : public TOutputCanvas2d<MappedSurface> {
public:
    using TOutputCanvas2d<MappedSurface>::TOutputCanvas2d;
};
