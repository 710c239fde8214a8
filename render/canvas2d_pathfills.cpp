// Fills of Bezier path figures on the screen canvas: brush, translucent,
// picture and gradient fills, each clipped to the region that the path's
// trace (true curves) encloses.

#include "render/canvas2d.h"

#include "render/pathcapture.h"
#include "platform/surface.h"
#include "render/bigbitmap.h"
#include "render/bmpp.h"
#include "render/bmpshape.h"
#include "render/gradient.h"
#include "render/tiledfill.h"

#include <algorithm>
#include <cstdint>

namespace {

// Fills the inside of a node path on Bitmap with a brush, a tint, a gradient or a tiled picture.
// FillPathPicture is the dispatcher: it works out tile, frame and visible target once, then picks
// a fill by image index, alpha and UseStoredImage. Apart from the plain brush fill, the fills
// paint a rectangle or tiles through the region from PathRegion, so the painting itself need not
// know the outline. The four texture and image variants only choose the picture source for
// FillPathTile or FillPathTileBlend.
constexpr ColorValue kSilver = 0xC0C0C0;

// Tiles up to this many pixels are stretched once before a translucent
// composition; larger ones (a picture fitted to a big figure at a deep zoom)
// are composed from the picture itself, which maps the same pixels without
// a picture of the tile's size in memory.
constexpr std::int64_t kMaxStretchedTilePixels = std::int64_t(1) << 24;

// 255 and values outside the byte range count as opaque. A value that passes, 0 to 254, therefore
// survives the cast to std::uint8_t in FillPathPicture unchanged.
bool Translucent(int alpha)
{
    return alpha >= 0 && alpha <= 254;
}


// The sum is taken in 64 bits so that two large coordinates cannot overflow. Division truncates
// towards zero: 0 and 5 give 2, 0 and -5 give -2.
int HalfSum(int a, int b)
{
    return int((std::int64_t(a) + b) / 2);
}

}  // namespace

// Uses Bitmap without a test, so callers must have checked it. The alternate rule makes a contour
// nested in another a hole, whichever way the two run.
QRegion TDCanvas2d::PathRegion(const TDPointInfo* nodes, int count)
{
    const PolygonFillRule rule = Bitmap->GetPolygonFillRule();
    Bitmap->SetPolygonFillRule(PolygonFillRule::Alternate);
    Bitmap->BeginPath();
    AddPathToGdiPath(Bitmap.get(), nodes, count);
    Bitmap->EndPath();
    QRegion region = Bitmap->PathToRegion();
    // The rule belongs to the surface and outlives this call, so the saved one is put back for
    // later polygons.
    Bitmap->SetPolygonFillRule(rule);
    return region;
}

// A negative imageIndex means there is no picture and the current brush colour is used instead,
// opaque or as a tint. Otherwise alpha selects the blending variant and UseStoredImage the source
// of the picture.
void TDCanvas2d::FillPathPicture(const TDPointInfo* nodes, int count, const XY* frame, int imageIndex,
                                 double tileWidth, double tileHeight, double textureAngleDeg, int alpha,
                                 int transparent, double offsetX, double offsetY)
{
    if (!Bitmap || nodes == nullptr || count < 2)
        return;
    PixelRect tile, reference, target;
    int ox = 0, oy = 0;
    float angle = 0.0f;
    PictureFillValues(tileWidth, tileHeight, offsetX, offsetY, textureAngleDeg, tile, ox, oy, angle);
    // An override colour does not tint the picture; its presence alone switches the tiles to grey.
    const bool grey = OverrideColor != kNoOverrideColor;
    const bool clearWhite = transparent == 1;
    // VisiblePart runs only when the frame gave a rectangle, so target may be used only where
    // visible is true.
    const bool visible = FramePixelRect(frame, reference) && VisiblePart(reference, target);

    if (imageIndex < 0) {
        // The opaque brush fill needs no target and so runs even when visible is false; the tint
        // needs the rectangle and is skipped then.
        if (!Translucent(alpha))
            FillPathBrush(nodes, count);
        else if (visible)
            FillPathBMPP(nodes, count, alpha, Bitmap->Brush().color, target.left, target.top, target.right,
                         target.bottom);
        return;
    }
    // A frame outside the view reaches no pixel: nothing to compose.
    if (!visible)
        return;
    if (!UseStoredImage) {
        if (Translucent(alpha))
            FillPathTileTextureBlend(nodes, count, ox, oy, grey, target, clearWhite, tile, imageIndex, angle,
                                     reference, std::uint8_t(alpha));
        else
            FillPathTileTexture(nodes, count, ox, oy, grey, target, clearWhite, tile, imageIndex, angle, reference);
    } else {
        if (Translucent(alpha))
            FillPathTileImageBlend(nodes, count, ox, oy, grey, target, clearWhite, tile, imageIndex, angle,
                                   reference, std::uint8_t(alpha));
        else
            FillPathTileImage(nodes, count, ox, oy, grey, target, clearWhite, tile, imageIndex, angle, reference);
    }
}

// Kinds other than 1 to 4 draw nothing. The gradient spans the box of all nodes, control points
// included. A Bezier curve stays within the hull of its control points, so the box covers the
// outline but can be larger than it.
void TDCanvas2d::FillPathGradient(const TDPointInfo* nodes, int count, TColor color1, TColor color2, int kind)
{
    if (!Bitmap || nodes == nullptr || count < 2 || kind < 1 || kind > 4)
        return;
    double minX = nodes[0].x, maxX = nodes[0].x, minY = nodes[0].y, maxY = nodes[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, nodes[i].x);
        maxX = std::max(maxX, nodes[i].x);
        minY = std::min(minY, nodes[i].y);
        maxY = std::max(maxY, nodes[i].y);
    }
    // World y grows upwards, so the top pixel row comes from maxY and the bottom one from minY.
    const QPoint topLeft = PixelOf(minX, maxY);
    const QPoint bottomRight = PixelOf(maxX, minY);
    DrawClipped(PathRegion(nodes, count), [&] {
        FillGradientRect(*Bitmap, topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y(), color1, color2,
                         std::uint8_t(kind));
    });
}

// Needs no region: the nodes, rounded to pixels with their kind and close flag kept, go into a
// TPath that fills itself on Bitmap.
void TDCanvas2d::FillPathBrush(const TDPointInfo* nodes, int count)
{
    if (!Bitmap || nodes == nullptr || count < 2)
        return;
    TPath path;
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& node = nodes[i];
        const QPoint p = PixelOf(node.x, node.y);
        path.Add(TPathPoint{p.x(), p.y(), node.kind, node.closeFlag});
    }
    path.Fill(*Bitmap);
}

// Tints what is already on Bitmap: the pixels under the rectangle are copied out, washed with the
// colour at the given alpha, and copied back through the path's region. Pixels outside the path
// thus keep their old values. The corners may come in either order.
void TDCanvas2d::FillPathBMPP(const TDPointInfo* nodes, int count, int alpha, TColor color, int left, int top,
                              int right, int bottom)
{
    if (!Bitmap || nodes == nullptr || count < 2)
        return;
    const ColorValue wash = OverrideColor != kNoOverrideColor ? kSilver : ColorValue(ColorToRGB(color) & 0xFFFFFF);
    // The rectangle inclusive, cut to what drawing can reach.
    const QRect box = Bitmap->ClipBox();
    if (box.isEmpty())
        return;
    // QRect's right and bottom are its last pixels, so both ends are inclusive here: 10 to 19 is
    // 10 columns. Cutting to the clip box also bounds the size of the temporary picture at deep
    // zoom.
    const int x0 = std::max(std::min(left, right), box.left());
    const int x1 = std::min(std::max(left, right), box.right());
    const int y0 = std::max(std::min(top, bottom), box.top());
    const int y1 = std::min(std::max(top, bottom), box.bottom());
    // A rectangle wholly outside the clip box comes out with its ends crossed.
    if (x0 > x1 || y0 > y1)
        return;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;

    // TintRect leaves the last row and column of its rectangle alone.
    TBMPP tinted(w + 1, h + 1);
    // Callers may pass any int; the clamp keeps 300 from wrapping round to 44 in the byte.
    tinted.Alpha = std::uint8_t(std::clamp(alpha, 0, 255));
    tinted.CopyFrom(*Bitmap, x0, y0, w, h, 0, 0, w, h);
    tinted.TintRect(0, 0, wash, h + 1, w + 1);

    DrawClipped(PathRegion(nodes, count), [&] { Bitmap->CopyFrom(tinted, 0, 0, w, h, x0, y0, w, h); });
}

// Opaque tiling. The picture is handed on at its own size, and grey, angle and reference are left
// to FillRegionTilePicture. An empty or inverted tile, or a picture that cannot be fetched, leaves
// Bitmap untouched.
void TDCanvas2d::FillPathTile(const TDPointInfo* nodes, int count, int ox, int oy, bool grey,
                              const PixelRect& target, bool transparent, const PixelRect& tile, int imageIndex,
                              bool stored, float angle, const PixelRect& reference)
{
    if (!Bitmap || nodes == nullptr || count < 2 || std::int64_t(tile.right) - tile.left <= 0 ||
        std::int64_t(tile.bottom) - tile.top <= 0)
        return;
    DrawingSurface picture(1, 1);
    if (!FetchPicture(imageIndex, stored, picture))
        return;
    const QRegion region = PathRegion(nodes, count);
    FillRegionTilePicture(*Bitmap, region, ox, oy, grey, target, transparent, tile, &picture, angle, reference,
                          std::nullopt);
}

// Translucent tiling. Unlike FillPathTile, it greys and stretches the picture itself before
// composing, working on its local copy.
void TDCanvas2d::FillPathTileBlend(const TDPointInfo* nodes, int count, int ox, int oy, bool grey,
                                   const PixelRect& target, bool transparent, const PixelRect& tile, int imageIndex,
                                   bool stored, float angle, const PixelRect& reference, std::uint8_t alpha)
{
    const std::int64_t tw = std::int64_t(tile.right) - tile.left, th = std::int64_t(tile.bottom) - tile.top;
    if (!Bitmap || nodes == nullptr || count < 2 || tw <= 0 || th <= 0)
        return;
    DrawingSurface picture(1, 1);
    if (!FetchPicture(imageIndex, stored, picture))
        return;
    // Greying comes before the stretch so that either source chosen below is already grey.
    if (grey)
        BitmapToGrey(picture);

    // The picture stretched to one tile is composed one to one.
    DrawingSurface stretched(1, 1);
    const DrawingSurface* source = &picture;
    // A tile of 4096 by 4096 is exactly at the limit and still stretched. The size test comes
    // first, so the casts to int cannot lose anything; if Resize fails, source stays on the
    // unstretched picture.
    if (tw * th <= kMaxStretchedTilePixels && stretched.Resize(int(tw), int(th))) {
        stretched.DrawImage(0, 0, int(tw), int(th), picture.Image());
        source = &stretched;
    }

    // Distance from the centre of the visible part to the centre of the whole frame, which differ
    // once the frame is cut by the view. With a reference of 0 to 400 and a target of 100 to 400,
    // dx is 200 - 250 = -50.
    const int dx = HalfSum(reference.left, reference.right) - HalfSum(target.left, target.right);
    const int dy = HalfSum(reference.top, reference.bottom) - HalfSum(target.top, target.bottom);
    DrawClipped(PathRegion(nodes, count), [&] {
        ComposeTiledPictureRotatedBlend(*Bitmap, *source, dx, ox, oy, transparent, clWhite, dy, tile, target, angle,
                                        alpha);
    });
}

// The texture variants pass false for stored and the image variants true, which FetchPicture
// receives together with imageIndex.
void TDCanvas2d::FillPathTileTexture(const TDPointInfo* nodes, int count, int ox, int oy, bool grey,
                                     const PixelRect& target, bool transparent, const PixelRect& tile,
                                     int imageIndex, float angle, const PixelRect& reference)
{
    FillPathTile(nodes, count, ox, oy, grey, target, transparent, tile, imageIndex, false, angle, reference);
}

void TDCanvas2d::FillPathTileImage(const TDPointInfo* nodes, int count, int ox, int oy, bool grey,
                                   const PixelRect& target, bool transparent, const PixelRect& tile, int imageIndex,
                                   float angle, const PixelRect& reference)
{
    FillPathTile(nodes, count, ox, oy, grey, target, transparent, tile, imageIndex, true, angle, reference);
}

void TDCanvas2d::FillPathTileTextureBlend(const TDPointInfo* nodes, int count, int ox, int oy, bool grey,
                                          const PixelRect& target, bool transparent, const PixelRect& tile,
                                          int imageIndex, float angle, const PixelRect& reference,
                                          std::uint8_t alpha)
{
    FillPathTileBlend(nodes, count, ox, oy, grey, target, transparent, tile, imageIndex, false, angle, reference,
                      alpha);
}

// Reached from FillPathPicture when UseStoredImage is set and alpha is below 255.
void TDCanvas2d::FillPathTileImageBlend(const TDPointInfo* nodes, int count, int ox, int oy, bool grey,
                                        const PixelRect& target, bool transparent, const PixelRect& tile,
                                        int imageIndex, float angle, const PixelRect& reference, std::uint8_t alpha)
{
    FillPathTileBlend(nodes, count, ox, oy, grey, target, transparent, tile, imageIndex, true, angle, reference,
                      alpha);
}
