#pragma once
// Pictures and textures on the metafile canvas: a picture repeated over a
// rectangle, scaled so that one copy covers the texture tile, turned by the
// texture angle, shifted by the texture offset, optionally translucent over
// the page picture below, and recorded as stretched pictures through the
// clip region that the caller has selected on the recorder; and a picture
// mapped into a quadrilateral pixel by pixel.
//
// The pixels are worked out by the page tiles' raster routines
// (render/tiledfill.h, render/texmap.h): a composition is made in page-tile
// form in a scratch picture, then recorded. What belongs to the metafile is
// only how the pixels reach the recorder: STRETCHDIBITS records through the
// figure's clip (narrowed to the pixels not of the transparent colour, when
// there is one), their pixels outside the figure transparent.
//
// Units are the metafile canvas's logical units: page pixels, y up.
// Rectangles have left < right and top < bottom, top being the lower edge on
// paper and bottom the upper one (the order of FillGradientRectUp). Row 0 of
// a composition is the destination's upper edge: composition row j lies at
// logical y = dest.bottom - j, column i at x = dest.left + i.
//
// The arguments of the compositions:
// - clip: the page area being put out. The picture below has its pixel
//   (0, 0) at its upper left corner (logical clip.left, clip.bottom).
//   Composition rows above it and columns left of it are not composed (they
//   stay white); the translucent forms also leave out the rows and columns
//   that have no pixel below.
// - (ex, ey): the figure's texture offset in pixels.
// - transparent, transparentColor: with transparent set, composed pixels of
//   that colour leave the metafile as it was (the clip is narrowed to the
//   other pixels for the picture); otherwise they are painted. A translucent composition blends every texel but one of
//   the transparent colour, which composes plain white.
// - (ox, oy): from the destination's centre to the centre of the figure's
//   frame, y counted downward (the frame's centre is the tiling centre).
// - angle: the texture angle in degrees.
// - tile: (0, 0, tw, th), the size one copy of the picture covers; nothing is
//   composed when tw or th is 0.
// - dest: the rectangle composed. Only its part on the recorder's device
//   (within its clip box) is composed and recorded; the tiling stays
//   anchored on the whole rectangle. Large destinations are recorded in
//   bands of rows, each one picture.

#include "platform/surface_tools.h"
#include "render/bigbitmap.h"
#include "render/texmap.h"

#include <QPoint>
#include <cstdint>
#include <optional>
#include <span>

class DrawingSurface;
class EmfRecorder;

// The logical rectangle that the recorder's clip box (the whole device
// without a clip) shows, widened to whole pixels; empty (all 0) when the
// mapping cannot be inverted.
PixelRect VisibleLogicalRect(const EmfRecorder& target);

// Opaque composition of the picture.
void MetaComposePicture(EmfRecorder& target, const DrawingSurface& picture, const PixelRect& clip, int ex, int ey,
                        bool transparent, ColorValue transparentColor, int ox, int oy, double angle,
                        const PixelRect& tile, const PixelRect& dest);
// Translucent composition over the page picture below (null: white paper):
// (below * k >> 8) + (texel * alpha >> 8) per byte, k = ClampByte(256 - alpha).
void MetaComposePictureBlend(EmfRecorder& target, const DrawingSurface& picture, const DrawingSurface* below,
                             const PixelRect& clip, int ex, int ey, bool transparent, ColorValue transparentColor,
                             std::uint8_t alpha, int ox, int oy, double angle, const PixelRect& tile,
                             const PixelRect& dest);
// The same over a picture already stretched to the tile's size (the path
// fills' banded picture): no scaling; the picture's own size is the tile.
void MetaComposeBandedPicture(EmfRecorder& target, const TBigBitmap& picture, const PixelRect& clip, int ex,
                              int ey, bool transparent, ColorValue transparentColor, int ox, int oy, double angle,
                              const PixelRect& dest);
void MetaComposeBandedPictureBlend(EmfRecorder& target, const TBigBitmap& picture, const DrawingSurface* below,
                                   const PixelRect& clip, int ex, int ey, bool transparent,
                                   ColorValue transparentColor, std::uint8_t alpha, int ox, int oy, double angle,
                                   const PixelRect& dest);

// The offsets (ox, oy) of a composition of dest anchored on the centre of
// reference (both logical, y up): each centre is the integer half of the
// sum of its edges; oy counts downward.
void MetaAnchorOffsets(const PixelRect& reference, const PixelRect& dest, int& ox, int& oy);

// Polygon picture fills: the polygon (logical points, alternate rule) becomes
// the recorder's clip region, the picture (made grey when asked) is composed
// over dest anchored on the reference frame with white as the transparent
// colour, and the clip region is removed. picture null: the picture could
// not be had, nothing is drawn and the result is true (false otherwise).
// Nothing is drawn for an empty tile or a reference frame empty in either
// direction.
bool MetaFillPolygonPicture(EmfRecorder& target, std::span<const QPoint> points, int ex, int ey, bool grey,
                            const PixelRect& dest, bool transparent, const PixelRect& tile,
                            const DrawingSurface* picture, float angle, const PixelRect& reference,
                            const PixelRect& clip);
// Translucent, over the picture below. With solidColor set the picture is
// that colour (the figure has none; picture is not read): every pixel of the
// polygon is blended with it, white too, and any tile will do.
bool MetaFillPolygonPictureBlend(EmfRecorder& target, std::span<const QPoint> points, int ex, int ey, bool grey,
                                 const PixelRect& dest, bool transparent, const PixelRect& tile,
                                 const DrawingSurface* picture, std::optional<ColorValue> solidColor, float angle,
                                 const PixelRect& reference, const PixelRect& clip, const DrawingSurface* below,
                                 std::uint8_t alpha);

// The picture mapped into the quadrilateral of the four corners (logical,
// whole pixels), repeated U times along corner 0 -> 1 and V times along
// 0 -> 3, by the inverse bilinear map of TexMapQuadToCanvas: the covered
// pixels (white texels included) of the corners' box on the device become
// one picture (one a band of rows for large ones) whose other pixels are
// transparent, recorded through the clip narrowed to the covered pixels.
void TexMapQuadToMetafile(EmfRecorder& target, std::span<const TexVertex64> corners, const DrawingSurface& picture,
                          double U, double V);
