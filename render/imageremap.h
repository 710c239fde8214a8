#pragma once
// The picture remaps of the image-edit dialog that work out each pixel of
// their result themselves ("極座標", "球座標") and the outline ("輪郭").
// Each gives a picture of its own size, 24 bits per pixel; the source may be
// of any pixel layout and is not changed. A result that would hold more
// than kMaxPicturePixels (a polar remap of a long thin strip), or whose
// memory cannot be had, is refused: false, result as it was.

#include "render/bmpp.h"

// Polar remap: with W x H the source and S = max(W, H), an S x S picture
// whose pixel (j, i) shows source column floor(W a / 2 pi), row floor(2 r),
// where r is its distance from the centre (S / 2, S / 2) and a its angle,
// 0 straight below the centre, pi / 2 to the right, pi above; white where
// that lies outside the source.
bool PolarRemap(const DrawingSurface& source, TBMPP& result);
// Spherical remap: the source stretched to S x S (S = min(W, H)) laid over
// the front of a sphere of radius R = 2 c / pi pixels (c = S / 2), arc
// lengths from the centre kept along both axes and the four neighbours of
// each point mixed; the result is the (2 K + 1) square around the disc,
// K = trunc(R), white outside it. A source one pixel wide or high, whose
// sphere has no radius, comes back as it is.
bool SphericalRemap(const DrawingSurface& source, TBMPP& result);
// Outline: a white picture of the source's size with, in black, the pixels
// on the border of the non-white runs of the rows: a run counts from its
// first pixel after column 0 up to the pixel before a white one or before
// the last column, the last row is never looked at, and a pixel of a run
// is on the border when one of its four neighbours belongs to no run.
bool OutlinePicture(const DrawingSurface& source, TBMPP& result);

// The same one row after another on the calling thread, for the tests that
// hold the remaps' rows worked out side by side to them.
bool PolarRemapOneThread(const DrawingSurface& source, TBMPP& result);
bool SphericalRemapOneThread(const DrawingSurface& source, TBMPP& result);
