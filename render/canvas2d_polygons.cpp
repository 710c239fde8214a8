// Polygon and rectangle figures on the screen canvas: brush, translucent,
// picture and gradient fills and the outlines as polylines.

#include "render/canvas2d.h"
#include "platform/scopedclip.h"

#include "render/mixstream.h"
#include "platform/surface.h"
#include "render/bigbitmap.h"
#include "render/bmpshape.h"
#include "render/gradient.h"
#include "render/tiledfill.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The colour of opaque solid fills on layers that may not be edited.
constexpr ColorValue kSilver = 0xC0C0C0;

// True only for 0 to 254, the values that survive the later cast to std::uint8_t unchanged. 255
// counts as opaque, and so does anything out of range such as -1 or 300; 0 still takes the
// blending path.
bool Translucent(int alpha)
{
    return alpha >= 0 && alpha <= 254;
}


}  // namespace

// Runs draw while the clip is narrowed to region; the scope of clip bounds the narrowing. Bitmap
// is dereferenced unchecked, so callers test it first.
void TDCanvas2d::DrawClipped(const QRegion& region, const std::function<void()>& draw)
{
    ScopedClip clip(*Bitmap);
    clip.Restrict(region);
    draw();
}

// Converts the vertices to pixels in polygonPoints_, a buffer shared by the fills and polylines
// here: a span over it holds only until the next call. count must not be negative, since the cast
// to std::size_t would make it huge; callers therefore reject counts below 2 before calling.
// Running out of memory returns false and the figure is skipped.
template <class Vertex>
bool TDCanvas2d::MapVertices(const Vertex* vertices, int count)
{
    try {
        polygonPoints_.resize(std::size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < count; ++i)
        polygonPoints_[std::size_t(i)] = PixelOf(vertices[i].x, vertices[i].y);
    return true;
}

// Pixel box around the four frame corners, whatever their order or turn. World y grows upwards, so
// the top left pixel comes from the smallest x and the largest y: corners spanning x 10 to 30 and
// y 5 to 25 give (10, 25) and (30, 5). A null frame leaves rect untouched.
bool TDCanvas2d::FramePixelRect(const XY* frame, PixelRect& rect) const
{
    if (frame == nullptr)
        return false;
    double minX = frame[0].x, maxX = frame[0].x, minY = frame[0].y, maxY = frame[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, frame[i].x);
        maxX = std::max(maxX, frame[i].x);
        minY = std::min(minY, frame[i].y);
        maxY = std::max(maxY, frame[i].y);
    }
    const QPoint topLeft = PixelOf(minX, maxY);
    const QPoint bottomRight = PixelOf(maxX, minY);
    rect = PixelRect{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
    return true;
}

bool TDCanvas2d::VisiblePart(const PixelRect& rect, PixelRect& target) const
{
    const QRect box = ownerClipBox_.isEmpty() ? Bitmap->ClipBox() : ownerClipBox_;
    // QRect's right() and bottom() name the last pixel inside, while PixelRect ends one past it,
    // hence the + 1. With a box 100 wide from 0, right() is 99, and a rect from 40 to 150 is cut
    // to 40 to 100.
    const PixelRect part{std::max(rect.left, box.left()), std::max(rect.top, box.top()),
                         std::min(rect.right, box.right() + 1), std::min(rect.bottom, box.bottom() + 1)};
    if (box.isEmpty() || part.left >= part.right || part.top >= part.bottom) {
        target = PixelRect{};
        return false;
    }
    target = part;
    return true;
}

void TDCanvas2d::PictureFillValues(double tileWidth, double tileHeight, double offsetX, double offsetY,
                                   double textureAngleDeg, PixelRect& tile, int& ox, int& oy, float& angle) const
{
    // The sign of ScaleY is dropped so that sizes stay positive. Offsets are truncated but tile
    // sizes rounded: at a scale of 4, 2.7 becomes 10 as an offset and 11 as a tile side. A side of
    // 0.1 rounds to 0, which the caller treats as nothing to draw.
    const double s = std::fabs(ScaleY);
    ox = surface_raster::TruncateToPixel(offsetX * s);
    oy = surface_raster::TruncateToPixel(offsetY * s);
    tile = PixelRect{0, 0, surface_raster::RoundToPixel(tileWidth * s), surface_raster::RoundToPixel(tileHeight * s)};
    // A float cannot hold every double: angles are taken within one turn.
    angle = std::isfinite(textureAngleDeg) ? float(std::fmod(textureAngleDeg, 360.0)) : 0.0f;
}

// Fills with the current brush when there is no picture to use, otherwise with picture tiles. Only
// the opaque brush fill works without a frame; with a null frame the translucent and picture fills
// draw nothing.
void TDCanvas2d::FillVertexPolygon(const XY* vertices, int count, const XY* frame, int imageIndex,
                                   double tileWidth, double tileHeight, double textureAngleDeg, int alpha,
                                   int transparent, double offsetX, double offsetY)
{
    if (!Bitmap || vertices == nullptr || count < 2 || !MapVertices(vertices, count))
        return;
    const std::span<const QPoint> points(polygonPoints_.data(), std::size_t(count));

    if (imageIndex < 0 || ImageStore == nullptr || ImageStore->Count() == 0) {
        // Set before the opaque and translucent ways part, because the blend below reads its
        // colour back from the brush.
        if (OverrideColor != kNoOverrideColor)
            Bitmap->SetBrushColor(kSilver);
        if (!Translucent(alpha)) {
            Bitmap->Polygon(points);
            return;
        }
        PixelRect frameRect, target;
        if (!FramePixelRect(frame, frameRect))
            return;
        // A frame outside the view washes the whole view through the
        // polygon, which lies outside it too.
        if (!VisiblePart(frameRect, target)) {
            const QRect box = ownerClipBox_.isEmpty() ? Bitmap->ClipBox() : ownerClipBox_;
            target = PixelRect{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
        }
        DrawBMPPClippedToPolygon(*Bitmap, points, std::uint8_t(alpha), Bitmap->Brush().color, target.left,
                                 target.top, target.right, target.bottom);
        return;
    }

    PixelRect reference, target, tile;
    // reference stays the whole frame while target is only its part in view; the tile fills get
    // both, so the two must not be merged.
    if (!FramePixelRect(frame, reference) || !VisiblePart(reference, target))
        return;
    int ox = 0, oy = 0;
    float angle = 0.0f;
    PictureFillValues(tileWidth, tileHeight, offsetX, offsetY, textureAngleDeg, tile, ox, oy, angle);
    // A tile of no size shows nothing: no picture needs decoding.
    if (tile.right <= 0 || tile.bottom <= 0)
        return;
    const bool grey = OverrideColor != kNoOverrideColor;
    const bool clearWhite = transparent == 1;

    DrawingSurface picture(1, 1);
    // A picture that cannot be fetched is passed on as null and the fill is still called. source
    // points at the local surface, so it must not outlive this call.
    const DrawingSurface* source = FetchPicture(imageIndex, UseStoredImage, picture) ? &picture : nullptr;
    if (!UseStoredImage) {
        if (Translucent(alpha))
            FillPolygonTileTextureBlend(*Bitmap, points, ox, oy, grey, target, clearWhite, tile, source, angle,
                                        reference, std::uint8_t(alpha));
        else
            FillPolygonTileTexture(*Bitmap, points, ox, oy, grey, target, clearWhite, tile, source, angle, reference);
    } else {
        if (Translucent(alpha))
            FillPolygonTileImageBlend(*Bitmap, points, ox, oy, grey, target, clearWhite, tile, source, angle,
                                      reference, std::uint8_t(alpha));
        else
            FillPolygonTileImage(*Bitmap, points, ox, oy, grey, target, clearWhite, tile, source, angle, reference);
    }
}

// Shared by the XY and XYZ overloads, reading only x and y. The override colour is tested before
// kind, so a figure with an invalid kind is still filled silver then, but draws nothing otherwise.
template <class Vertex>
void TDCanvas2d::FillGradientPolygon(const Vertex* vertices, int count, TColor color1, TColor color2, int kind)
{
    if (!Bitmap || vertices == nullptr || count < 2 || !MapVertices(vertices, count))
        return;
    const std::span<const QPoint> points(polygonPoints_.data(), std::size_t(count));
    if (OverrideColor != kNoOverrideColor) {
        Bitmap->SetBrushColor(kSilver);
        Bitmap->Polygon(points);
        return;
    }
    if (kind < 1 || kind > 4)
        return;
    double minX = vertices[0].x, maxX = vertices[0].x, minY = vertices[0].y, maxY = vertices[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, vertices[i].x);
        maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxY = std::max(maxY, vertices[i].y);
    }
    const QPoint topLeft = PixelOf(minX, maxY);
    const QPoint bottomRight = PixelOf(maxX, minY);
    // The gradient is painted over the whole bounding box and the clip cuts it to the polygon.
    // Under the alternate rule, areas the outline encloses twice stay unpainted.
    DrawClipped(Bitmap->PolygonRegion(points, PolygonFillRule::Alternate), [&] {
        FillGradientRect(*Bitmap, topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y(), color1, color2,
                         std::uint8_t(kind));
    });
}

void TDCanvas2d::FillVertexPolygonGradient(const XY* vertices, int count, TColor color1, TColor color2, int kind)
{
    FillGradientPolygon(vertices, count, color1, color2, kind);
}

void TDCanvas2d::FillPolygonGradient(const XYZ* corners, int count, TColor color1, TColor color2, int kind)
{
    FillGradientPolygon(corners, count, color1, color2, kind);
}

// Fills with whatever brush the caller has set. The pen is cleared so that no outline is drawn,
// and is left Solid afterwards rather than put back, so a caller using another pen style must set
// it again.
void TDCanvas2d::FillPolygon(const XYZ* corners, int count)
{
    if (!Bitmap || corners == nullptr || count < 2 || !MapVertices(corners, count))
        return;
    Bitmap->SetPenStyle(PenStyle::Clear);
    Bitmap->Polygon(std::span<const QPoint>(polygonPoints_.data(), std::size_t(count)));
    Bitmap->SetPenStyle(PenStyle::Solid);
}

// Leaves the line open: the last vertex is not joined to the first. It goes straight to the
// surface, past StyleLine, and does not move CurrentPoint.
void TDCanvas2d::DrawVertexPolyline(const XY* vertices, int count)
{
    if (!Bitmap || vertices == nullptr || count < 2 || !MapVertices(vertices, count))
        return;
    Bitmap->Polyline(std::span<const QPoint>(polygonPoints_.data(), std::size_t(count)));
}

void TDCanvas2d::DrawPolyline(const XYZ* corners, int count)
{
    if (!Bitmap || corners == nullptr || count < 2 || !MapVertices(corners, count))
        return;
    Bitmap->Polyline(std::span<const QPoint>(polygonPoints_.data(), std::size_t(count)));
}

// Draws edge by edge through DrawLine, so each edge is cut to Window and takes the line style, and
// CurrentPoint ends on the first corner. Bitmap needs no test here because DrawLine makes it.
void TDCanvas2d::DrawClosedPolyline(const XYZ* corners, int count)
{
    if (corners == nullptr || count < 2)
        return;
    for (int i = 0; i < count; ++i) {
        const XYZ& a = corners[i];
        // The last corner wraps to the first: with four corners, i = 3 joins corner 3 to corner 0.
        // Two corners draw the same segment there and back.
        const XYZ& b = corners[i + 1 < count ? i + 1 : 0];
        DrawLine(a.x, a.y, b.x, b.y);
    }
}
