#pragma once
// Texture mapping of pictures onto polygons and quadrilaterals, pixel by
// pixel: a scan-line rasteriser that interpolates texture coordinates along
// the edges and across each span (affine, for parallelograms), and a
// per-pixel inverse bilinear mapper for any quadrilateral. Each has an
// opaque and a translucent form.
//
// Destinations and textures are DrawingSurfaces (24-bit rows; the 32-bit
// layout is written too, its fourth byte left alone). Texels are read with
// GetBitmapPixel24; a texel outside the texture reads as -1. The mappers
// pass white as the transparent colour: a white texel, or -1, is not
// written, except by TexMapQuadToCanvas, which writes every texel.

#include "geometry/records.h"
#include "platform/surface_tools.h"

#include <cstdint>
#include <span>

class DrawingSurface;
class TBigBitmap;

// The caller's vertex record: the corner record of the rectangle figure and
// the vertex arrays the canvases build. The mappers read its first five
// fields: x, y (destination pixels, y down), z as the perspective weight w
// (every caller passes 1.0) and u, v (texture coordinates multiplied by w).
// u and v count repetitions of the texture: 0..1 spans it once, 0..2 twice.
using TexVertex64 = XYZ;

// The same five values alone (the banded form's vertices).
struct TexVertex {
    double x = 0.0;
    double y = 0.0;
    double w = 1.0;
    double u = 0.0;
    double v = 0.0;
};

// Fills the record with the values and returns it.
TexVertex SetTexVertex(TexVertex& vertex, double x, double y, double w, double u, double v);

// Writes the colour (a texel value: blue in bits 16..23, red in the low
// byte) to pixel (x, y) unless its three bytes equal the transparent
// colour's. No bounds test: the callers test.
void PutPixel(DrawingSurface& bitmap, int x, int y, ColorValue transparent, int colour);
// The same blended at the opacity: each byte becomes
// byte * inv / 256 + (alpha * channel >> 8), inv = ClampByte(256 - alpha).
void PutPixelBlend(DrawingSurface& bitmap, int x, int y, ColorValue transparent, std::uint8_t alpha, int colour);

// Scan-line fill of the polygon (at least 3 vertices) with the texture,
// mapped by the vertices' u, v (divided by w at each pixel). A texture
// coordinate beyond 1 repeats the texture; a negative one, in general,
// leaves the pixel unwritten.
void TexMapPolygon(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture);
void TexMapPolygonBlend(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture,
                        std::uint8_t alpha);
// The printer canvas's copy of TexMapPolygonBlend (the same pixels).
void TexMapPolygonBlendPrn(DrawingSurface& dest, std::span<const TexVertex64> vertices,
                           const DrawingSurface& texture, std::uint8_t alpha);
// The same scan-line fill into a big bitmap: every pixel of every span is
// set to its texel, white and outside texels included.
void TexMapPolygonToBigBitmap(TBigBitmap& dest, std::span<const TexVertex> vertices, const DrawingSurface& texture);

// Real roots of a v^2 + b v + c = 0: 1 with r1 = (-b + sqrt(disc)) / 2a and
// r2 = (-b - sqrt(disc)) / 2a, or 0 (r1 = r2 = 0) when there is none or a
// is 0.
int SolveQuadratic(double a, double b, double c, double& r1, double& r2);

// The parameters (u, v) of the bilinear map P(u, v) = P0 + u e + v f + u v g
// (e = P1 - P0, f = P3 - P0, g = P2 - P3 - P1 + P0) that reach h = Q - P0:
// up to two solutions (ua, va) and (ub, vb); -1000 marks a solution that
// does not exist. Always 1.
int InverseBilinear(double gx, double ex, double fx, double hx, double hy, double gy, double ey, double fy,
                    double& ua, double& va, double& ub, double& vb);

// Maps the texture onto the quadrilateral of the four vertices (x and y
// read, truncated to pixels), repeated U times along P0->P1 and V times
// along P0->P3. Pixels of the box without a solution inside [0, 1]^2 are
// skipped. Fewer than 4 vertices draw nothing.
void TexMapQuad(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture,
                double U, double V);
void TexMapQuadBlend(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture,
                     std::uint8_t alpha, double U, double V);
// The same writing every texel, white included, with SetPixel on the canvas
// (whose clip region applies).
void TexMapQuadToCanvas(DrawingSurface& canvas, std::span<const TexVertex64> vertices,
                        const DrawingSurface& texture, double U, double V);
