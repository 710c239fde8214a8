#pragma once
#include "platform/surface_font.h"

// What a font of a description measures, whatever its turn: the pixel size
// of its em square, its ascent and descent in pixels and the horizontal
// stretch of its glyphs.
struct FontMeasures {
    int pixelSize = 1;
    double ascent = 0;
    double descent = 0;
    double stretch = 1;
    bool operator==(const FontMeasures&) const = default;
};
// Measures the font of the description (base: BaseFont of it) through Qt.
FontMeasures MeasureFont(const SurfaceFont& description, const QFont& base);
// The same, measured once for all threads: the threads that draw the bands
// of a picture prepare the same fonts at the same moment, and one measures
// while the others wait for its answer. Measured anew after
// ClearGlyphImages(), and by each caller while sharing is off (on by
// default).
FontMeasures MeasuresOf(const SurfaceFont& description, const QFont& base);
void SetFontMeasuresShared(bool on);
