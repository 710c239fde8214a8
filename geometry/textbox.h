#pragma once
// Text layout in world millimetres: text widths from character counts and
// the rotated boxes of texts placed by an anchor code.
//
// Anchor codes (where the given point lies on the unrotated box): 0 top-left
// (also any code outside 1..8), 1 middle of the left side, 2 bottom-left,
// 3 middle of the bottom side, 4 bottom-right, 5 middle of the right side,
// 6 top-right, 7 middle of the top side, 8 centre.
// The quads come with corners bottom-left, top-left, top-right, bottom-right
// of the unrotated box, after rotation.

#include "geometry/records.h"
#include "platform/ansistring.h"

// Width of a code page 932 text: a full-width character counts charWidth, a
// single-byte one charWidth / 2, each plus the pitch, the last pitch removed.
// "^u" and "^d" take no width and halve the next full-width character.
// Results below 1e-6 are 0. Only charWidth and pitch enter.
double TextWidth(const AnsiString& text, double charWidth, double charHeight, double pitch,
                 double angle);
// The width x height box placed by the anchor code at (x, y), shifted by
// (dx, dy) in its own axes and rotated counterclockwise about (x, y) by the
// angle in degrees.
void TextBoxQuadDeg(int anchor, TAQuad& quad, double x, double y, double width, double height,
                    double angle, double dx, double dy);
// The same without a shift, the angle in radians.
void TextBoxQuadRad(int anchor, TAQuad& quad, double x, double y, double width, double height,
                    double angle);
// TextBoxQuadDeg anchored bottom-left without a shift; text and pitch are not
// read.
void MakeTextQuad(const AnsiString& text, TAQuad& quad, double x, double y, double width,
                  double height, double pitch, double angle);
// Point of the quad on a 3 x 3 grid counted from the bottom-left: 0..2 the
// bottom row, 3..5 the middle row, 6..8 the top row; other codes give
// corner 1.
void QuadAnchorPoint(const TAQuad& quad, int code, double& x, double& y);
