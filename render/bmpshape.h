#pragma once
#include "platform/ansistring.h"
#include "platform/surface.h"
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <span>

// Pixel helpers that every raster path of the program shares. Pictures are
// DrawingSurfaces with 24-bit rows (B, G, R bytes, row 0 at the top); the
// 32-bit layout is read as well. Colour values keep red in the low byte.

// The value clamped to 0..255.
std::uint8_t ClampByte(int value);

// (299 R + 587 G + 114 B) / 1000, integer division, clamped to 0..255: the
// grey value of every grey conversion of the raster units.
int GreyValue(int red, int green, int blue);

// Pixel (x, y) as a colour value, -1 outside the picture.
int GetBitmapPixel24(const DrawingSurface& bitmap, int x, int y);

// Mix of the four neighbours a = p(x, y), b = p(x, y + 1), c = p(x + 1, y),
// d = p(x + 1, y + 1) at the fractions fx, fy (clamped to 0..1; NaN counts as
// 0), channel by channel, rounded. At fx = fy = 0 the result is a itself,
// also when a is -1 (outside the picture). Elsewhere a -1 neighbour counts as
// white, the transparent colour.
int BilinearMix(int a, int b, int c, int d, double fx, double fy);

// The picture at (x, y): the four neighbours of (trunc(x), trunc(y)) mixed
// at the fractional parts; at whole positions the pixel itself. -1 when
// (trunc(x), trunc(y)) lies outside the picture.
int SampleBilinear(const DrawingSurface& bitmap, double x, double y);

// Copies the whole bitmap stretched (nearest pixel) into the destination
// [left, right) x [top, bottom) with the copy mode (Copy for opaque pictures,
// And then Or for pictures drawn through a mask). A destination extent of
// negative size mirrors.
void DrawBitmapByDIB(DrawingSurface& canvas, int left, int top, int right, int bottom, const DrawingSurface& bitmap,
                     CopyMode mode);

// Washes the polygon (device pixels) with the colour at the opacity (in
// 1/256, TBMPP::TintRect): every pixel that a fill of the polygon covers
// (alternate rule) and the canvas's clip region lets through becomes
// (old * inv >> 8) + (colour * opacity >> 8) per byte. left, top, right,
// bottom are the polygon's bounds in pixels, inclusive. The canvas's clip
// region is the same afterwards. Always true.
bool DrawBMPPClippedToPolygon(DrawingSurface& canvas, std::span<const QPoint> points, std::uint8_t opacity,
                              ColorValue color, int left, int top, int right, int bottom);

// A picture's natural size in millimetres: its pixels at the given pixels
// per inch (a value that is not positive counts as 96), or at the screen's.
void PicturePixelsToMm(int width, int height, double pixelsPerInchX, double pixelsPerInchY, float& widthMm,
                       float& heightMm);
void PicturePixelsToMm(int width, int height, float& widthMm, float& heightMm);

// Measures a picture file's natural size in millimetres, by its extension
// (PictureKindOfFile): ".jpg" and ".jpeg", ".bmp" and ".png" by the pixels
// their header gives (the picture is never decoded) at the screen's pixels
// per inch, ".emf" by the frame in its header. Any other extension gives
// false and 0 x 0. A file that cannot be read or whose header is
// malformed raises the picture reader's exception (EDIBUtilsError for a
// bitmap, EInvalidGraphic for the others, EPictureFileError when it cannot
// be read).
bool LoadPictureFile(const AnsiString& fileName, float& widthMm, float& heightMm);
// The same with the pixels per inch given (a value that is not positive
// counts as 96).
bool LoadPictureFile(const AnsiString& fileName, float& widthMm, float& heightMm, double pixelsPerInchX,
                     double pixelsPerInchY);

// Every pixel takes its grey value in all three bytes.
void BitmapToGrey(DrawingSurface& bitmap);

// The grey value g of the colour (system colours resolved) in all three
// bytes.
ColorValue ColorToGrey(ColorValue color);

// Draws the graphic centred in [left, right) x [top, bottom), shrunk to fit
// with its aspect kept, never enlarged.
void StretchDrawFit(DrawingSurface& canvas, int left, int top, int right, int bottom, const QImage& graphic);
