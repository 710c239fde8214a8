#pragma once
// The metafile canvas: figures draw themselves on it when a page is written
// as an enhanced metafile. Its target is the EmfRecorder of the metafile,
// whose mapping places page pixels; the body is shared with the printer
// canvas (output/outputcanvas.h). It differs from the printer canvas only in
// its picture, gradient and texture fills, which draw on the target instead
// of the tile's pixels.

#include "output/outputcanvas.h"
#include "platform/emf.h"

class TDMetaCanvas2d : public TOutputCanvas2d<EmfRecorder> {
public:
    using TOutputCanvas2d<EmfRecorder>::TOutputCanvas2d;
};
