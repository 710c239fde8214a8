#pragma once
// Tiled picture fills: a picture repeated over a figure in tiles of a given
// size in pixels, centred on the figure's reference rectangle, shifted by
// the figure's texture offset, turned by the texture angle, optionally grey,
// optionally with one colour (white) left transparent, optionally
// translucent. The composers work out, for every pixel of the target
// rectangle, the picture's texel at the matching tiled position, in 32-bit
// style integers with 10 fractional bits (1024 = 1.0, shifts right round
// toward minus infinity; the products are taken in 64 bits so that far
// positions do not wrap).
//
// Screen forms draw into the screen canvas's offscreen picture through its
// clip region. Printer forms draw into a page tile of the printer or
// metafile output, whose logical units are tile pixels with y pointing up;
// they copy through DrawBitmapByDIB and leave colours transparent with a
// mask, since a page tile can be neither drawn transparent nor read back
// from the device.
//
// Pictures come from the document (thumbnails or decoded container
// entries); the callers decode them and hand them in. Every picture is a
// 24-bit DrawingSurface (the 32-bit layout is read and written too).

#include "platform/surface_tools.h"
#include "render/bigbitmap.h"

#include <QPoint>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <span>

class DrawingSurface;

// ------------------------------------------------------------ screen forms
//
// Rectangles: target = (left, start row, right, end row) in pixels of the
// destination, w = |right - left|, h = |end row - start row|; composition
// pixel (j, i) lies at (left + j, start row + i), and only those inside the
// destination and its clip region are written. tile = (0, 0, tw, th): the
// size of one repetition of the picture; nothing is drawn when tw or th is 0
// (or w, h, or the picture has no pixels). dx, dy: centre of the reference
// rectangle minus centre of the target rectangle; ox, oy: the figure's
// texture offset in pixels. With transparent set, composed pixels of the
// transparent colour leave the destination as it was.

void ComposeTiledPicture(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy,
                         bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                         const PixelRect& target);
// Turned by the angle (degrees): composition pixel (j, i) takes the texel
// found from ((j - cx) cos - (i - cy) sin, (j - cx) sin + (i - cy) cos)
// about the tiling centre (cx, cy), cos and sin taken times 1024 and
// truncated.
void ComposeTiledPictureRotated(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy,
                                bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                                const PixelRect& target, double angle);
// Translucent: every texel that is not the transparent colour is blended
// over the destination's pixel, (old * inv >> 8) + (texel * alpha >> 8) per
// byte, inv = ClampByte(256 - alpha); a texel of the transparent colour
// composes plain white (left alone when transparent is set).
void ComposeTiledPictureBlend(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy,
                              bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                              const PixelRect& target, std::uint8_t alpha);
void ComposeTiledPictureRotatedBlend(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy,
                                     bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                                     const PixelRect& target, double angle, std::uint8_t alpha);

// Screen fill drivers: the picture (null: none could be had, nothing is
// drawn), made grey when asked, tiled over the polygon (pixels, alternate
// rule; the points may be fewer than 3, which covers nothing) within the
// target rectangle, centred on the reference rectangle; white is the
// transparent colour. Angle 0 (-0 too) composes unrotated, any other angle
// rotated; the Blend drivers blend at alpha. A tile of no positive width or
// height draws nothing. The destination's clip region is the same
// afterwards (the polygon is intersected with it while drawing). Always
// false. The Texture drivers take the document's 128 x 128 thumbnail, the
// Image drivers the decoded container entry; they draw alike.
bool FillPolygonTileTexture(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                            const PixelRect& target, bool transparent, const PixelRect& tile,
                            const DrawingSurface* picture, float angle, const PixelRect& reference);
bool FillPolygonTileImage(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                          const PixelRect& target, bool transparent, const PixelRect& tile,
                          const DrawingSurface* picture, float angle, const PixelRect& reference);
bool FillPolygonTileTextureBlend(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                                 const PixelRect& target, bool transparent, const PixelRect& tile,
                                 const DrawingSurface* picture, float angle, const PixelRect& reference,
                                 std::uint8_t alpha);
bool FillPolygonTileImageBlend(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                               const PixelRect& target, bool transparent, const PixelRect& tile,
                               const DrawingSurface* picture, float angle, const PixelRect& reference,
                               std::uint8_t alpha);

// The drivers' steps with a clip region of the caller's making (a path's
// region, in pixels of the destination) in place of the polygon: what the
// path fills share with the polygon fills. alpha empty: opaque composers.
void FillRegionTilePicture(DrawingSurface& dest, const QRegion& clip, int ox, int oy, bool grey,
                           const PixelRect& target, bool transparent, const PixelRect& tile,
                           const DrawingSurface* picture, float angle, const PixelRect& reference,
                           std::optional<std::uint8_t> alpha);

// ----------------------------------------------------------- printer forms
//
// The page tile: its pixels (the surface) and its rectangle in the printer
// canvas's logical units, one unit a tile pixel, y pointing up. The left
// edge and the larger-y edge are the tile origin: tile column = logical x -
// origin x, tile row = origin y - logical y. The tile's size is that of the
// rectangle (at most the surface's).
struct PageTile {
    DrawingSurface& surface;
    PixelRect rect;

    int OriginX() const;
    int OriginY() const;
    int Width() const;
    int Height() const;
};

// Printer rectangles are in logical units: target = (left, start row,
// right, end row) with the start row the upper edge (larger y); composition
// row i lies at logical y = start row - i, that is tile row origin y -
// start row + i. Rows outside the tile and columns left or right of it are
// not composed. The reference rectangle's centre counts with its y axis up
// (dy is negated by the drivers). tile is the texture tile in pixels.

// Opaque printer composer (always the rotating mapping). Output through
// DrawBitmapByDIB with Copy, or with transparent set by the mask method
// (And of a mask that is white on transparent pixels, then Or of the
// composition with those pixels black).
void ComposeTiledPicturePrn(PageTile& page, const DrawingSurface& picture, int dx, int ox, int oy,
                            bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                            const PixelRect& target, double angle);
// Translucent: blended over the page tile's own pixels; a texel of the
// transparent colour composes plain white.
void ComposeTiledPictureBlendPrn(PageTile& page, const DrawingSurface& picture, int dx, int ox, int oy,
                                 bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                                 const PixelRect& target, double angle, std::uint8_t alpha);
// The same over a picture already stretched to the texture tile's size and
// held in a big bitmap: no scale step, centred on its middle, wrapped by its
// size.
void ComposeTiledBigPicturePrn(PageTile& page, const TBigBitmap& picture, int dx, int ox, int oy,
                               bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                               const PixelRect& target, double angle);
void ComposeTiledBigPictureBlendPrn(PageTile& page, const TBigBitmap& picture, int dx, int ox, int oy,
                                    bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                                    const PixelRect& target, double angle, std::uint8_t alpha);

// Printer fill drivers. points are logical units (converted to tile pixels
// for the clip region). picture null: the container entry is not a ".bmp",
// ".jpg" or ".png" picture; nothing is drawn and the result is true (the
// result is false otherwise). The page tile's clip region is the same
// afterwards.
bool FillPolygonTileImagePrn(PageTile& page, std::span<const QPoint> points, int ox, int oy, bool grey,
                             const PixelRect& target, bool transparent, const PixelRect& tile,
                             const DrawingSurface* picture, float angle, const PixelRect& reference);
// Translucent; with solidColor set the picture is a 128 x 128 bitmap of that
// colour (the figure has no picture) and picture is not read.
bool FillPolygonTileImageBlendPrn(PageTile& page, std::span<const QPoint> points, int ox, int oy, bool grey,
                                  const PixelRect& target, bool transparent, const PixelRect& tile,
                                  const DrawingSurface* picture, std::optional<ColorValue> solidColor, float angle,
                                  const PixelRect& reference, std::uint8_t alpha);
// Speed-priority form of FillPolygonTileImagePrn: the picture is stretched
// once to the texture tile's size into a big bitmap and composed from it.
bool FillPolygonTileImageFastPrn(PageTile& page, std::span<const QPoint> points, int ox, int oy, bool grey,
                                 const PixelRect& target, bool transparent, const PixelRect& tile,
                                 const DrawingSurface* picture, float angle, const PixelRect& reference);
// Speed-priority translucent solid fill: the colour (grey when asked)
// blended over the polygon. Always false.
bool FillPolygonSolidBlendFastPrn(PageTile& page, std::span<const QPoint> points, int ox, int oy, bool grey,
                                  const PixelRect& target, bool transparent, const PixelRect& tile,
                                  ColorValue color, float angle, const PixelRect& reference, std::uint8_t alpha);
