#pragma once
// The decorations of line ends (arrowheads, circles, squares, a triangle, a
// cross): their shape points, shared by the screen canvas and the glyphs of
// the attribute buttons, and the glyph drawer itself.
//
// Kinds: 0 none, 1 open arrowhead, 2 reversed open arrowhead, 3 filled
// arrowhead, 4 reversed filled arrowhead, 5 circle, 6 filled circle, 7 double
// circle, 8 filled square, 9 square, 10 filled triangle, 11 diagonal cross;
// any other kind draws nothing.

#include "render/canvasrecords.h"

class DrawingSurface;

struct LineEndPoint {
    double x = 0.0;
    double y = 0.0;
};

// The points of one mark, in the units of the end point (world mm for the
// canvas, pixels for the glyphs). Angles turn counterclockwise in the
// mathematical sense (clockwise on a surface whose y axis points down).
struct LineEndShape {
    // 1..11, or 0 when the kind draws nothing.
    int kind = 0;
    // The end point: the arrow tip, the centre of the other shapes.
    LineEndPoint tip;
    // Kinds 1..4: barb 1, barb 2, the far end of the shaft.
    // Kinds 5..7: two opposite corners of the circle's box; kind 7 adds the
    //             corners of the inner circle's box.
    // Kinds 8, 9, 11: the four corners of the square.
    // Kind 10: the three corners of the triangle.
    LineEndPoint points[4];
    int count = 0;
};

// The mark of the kind at the end point of the record, with the record's
// Angle (half opening of an arrowhead, turn of the other shapes) and Size,
// for a line running in the direction (degrees) at that end. Kinds 2 and 4
// turn the direction by 180 degrees. The glyph form places the triangle's
// corners at 0.71 * Size / 2 from the point and turns it by the direction
// plus 180 degrees; the canvas form at Size / 2, turned by the direction.
LineEndShape MakeLineEndShape(int kind, const LineEndStyle& end, double directionDeg, bool glyphForm);

// Paints the mark on a button glyph: the record's X, Y and Size are pixels
// on the surface, coordinates are truncated toward zero, the pen is the
// surface's own (drawn in copy mode, solid), filled kinds get a solid black
// brush and the others a clear one. Arrowheads 1 and 2 draw their barbs and
// shaft, 3 and 4 the filled head only; the circle boxes reach 2 pixels past
// their second corner. Kind 0 and unknown kinds leave the surface untouched.
void DrawLineEdgeGlyph(DrawingSurface* canvas, int kind, const LineEndStyle& end, double directionDeg);
