// The output canvases' fills that work in pixels: the picture of a rectangle
// figure, two-colour gradients and the picture and texture fills of polygon
// and path figures, each through a clip region of the figure's shape.
//
// On paper the pixels are worked out on the tile by the raster routines of
// the screen's subsystem (render/texmap.h, render/tiledfill.h,
// render/gradient.h); in a metafile the same compositions are recorded on
// the target (output/texturecompose.h), and gradients become bands and lines
// of the metafile itself.

#include "output/outputcanvas.h"
#include "platform/scopedclip.h"

#include "render/mixstream.h"
#include "geometry/quadmap.h"
#include "output/texturecompose.h"
#include "platform/emf.h"
#include "platform/mappedsurface.h"
#include "platform/numtext.h"
#include "platform/surface.h"
#include "platform/surface_raster.h"
#include "render/bigbitmap.h"
#include "render/bmpshape.h"
#include "render/canvas2d.h"
#include "render/gradient.h"
#include "render/texmap.h"
#include "render/tiledfill.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

namespace {

using i64 = std::int64_t;

// Page pixels stay within this, as the canvases keep them.
constexpr double kPixelLimit = double(1 << 30);
// The largest texture tile a picture is stretched to before composing (48 MB
// of pixels); a larger tile is composed from the picture itself, which
// shows the same tiling without the tile in memory.
constexpr i64 kMaxStretchedTilePixels = i64(4096) * 4096;
// The colour pictures of fills without a picture: any size tiles alike.
constexpr int kSolidPictureSize = 128;

int ClampToInt(i64 v)
{
    return int(std::clamp<i64>(v, INT_MIN, INT_MAX));
}

// A rectangle of page pixels, y up, from a QRect holding the left edge, the
// lower edge (smaller y) and the extents: left < right, top < bottom, top the
// lower edge on paper.
PixelRect FromQRect(const QRect& r)
{
    return PixelRect{r.x(), r.y(), ClampToInt(i64(r.x()) + r.width()), ClampToInt(i64(r.y()) + r.height())};
}

QRect ToQRect(const PixelRect& r)
{
    return QRect(r.left, r.top, ClampToInt(i64(r.right) - r.left), ClampToInt(i64(r.bottom) - r.top));
}

// The common part of two rectangles; false when they do not meet.
bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect& out)
{
    const PixelRect r{std::max(std::min(a.left, a.right), std::min(b.left, b.right)),
                      std::max(std::min(a.top, a.bottom), std::min(b.top, b.bottom)),
                      std::min(std::max(a.left, a.right), std::max(b.left, b.right)),
                      std::min(std::max(a.top, a.bottom), std::max(b.top, b.bottom))};
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    out = r;
    return true;
}

template <class Point>
PixelRect BoxOf(const Point* points, int count)
{
    PixelRect box{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
    for (int i = 1; i < count; ++i) {
        box.left = std::min(box.left, points[i].x());
        box.right = std::max(box.right, points[i].x());
        box.top = std::min(box.top, points[i].y());
        box.bottom = std::max(box.bottom, points[i].y());
    }
    return box;
}

// Decodes container entry n (TMixStream::LoadEntry): false for no picture.
bool DecodeEntry(const TMixStream* images, int n, DrawingSurface& picture)
{
    return images != nullptr && images->LoadEntry(n, picture);
}

// The turn at the middle point in whole degrees within (-180, 180]; false
// for points that give no finite turn.
bool WholeTurnDeg(const XYZ& a, const XYZ& b, const XYZ& c, double& turn)
{
    double t = TurnAngleDeg(a.x, a.y, b.x, b.y, c.x, c.y);
    if (!std::isfinite(t))
        return false;
    while (t <= -180)
        t += 360;
    while (t > 180)
        t -= 360;
    turn = std::floor(t + 0.5);
    return true;
}

// The composed rectangle made an even number of pixels wide and high (one
// more column on the right, one more row below): the tiling's anchor, the
// centre of the figure's frame, then lands on the same page pixel whatever
// part of the frame a tile composes, so that a texture runs on across the
// borders of the tiles. The added row and column lie outside the tile or
// outside the frame, where the figure's clip region draws nothing.
PixelRect EvenComposition(PixelRect r)
{
    if ((i64(r.right) - r.left) % 2 != 0)
        r.right = ClampToInt(i64(r.right) + 1);
    if ((i64(r.bottom) - r.top) % 2 != 0)
        r.top = ClampToInt(i64(r.top) - 1);
    return r;
}

bool CanStretchToTile(i64 tw, i64 th)
{
    return tw > 0 && th > 0 && tw * th <= kMaxStretchedTilePixels &&
           TBigBitmap::RowStride(tw) < TBigBitmap::kStrideLimit;
}

// Selects a clip region on the metafile and removes it when it goes.
class MetaClip {
public:
    MetaClip(EmfRecorder& target, const QRegion& region) : target_(target) { target_.SetClipRegion(region); }
    ~MetaClip() { target_.ClearClip(); }
    MetaClip(const MetaClip&) = delete;
    MetaClip& operator=(const MetaClip&) = delete;

private:
    EmfRecorder& target_;
};

// FillGradientRectUp's steps recorded on the metafile, in its logical units
// (top < bottom, the start edge of kinds 1, 3 and 4 at bottom): bands as
// filled rectangles, diagonals as lines of a one-unit pen, only the
// diagonals that can reach the visible part of the device.
void RecordGradientRectUp(EmfRecorder& target, const PixelRect& r, ColorValue color1, ColorValue color2, int kind)
{
    const i64 left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    const i64 w = right - left, h = bottom - top;
    const auto bands = [&](i64 n, auto fill) {
        const i64 band = std::max<i64>(n / 255, 1);
        for (i64 k = 0; k < n; k += band)
            fill(k, band, GradientStepColor(color1, color2, k, n));
    };
    switch (kind) {
    case 1:
        bands(h, [&](i64 k, i64 band, ColorValue c) {
            target.FillRect(ClampToInt(left), ClampToInt(bottom - k - band), ClampToInt(right),
                            ClampToInt(bottom - k), c);
        });
        return;
    case 2:
        bands(w, [&](i64 k, i64 band, ColorValue c) {
            target.FillRect(ClampToInt(left + k), ClampToInt(top), ClampToInt(left + k + band), ClampToInt(bottom),
                            c);
        });
        return;
    case 3:
    case 4:
        break;
    default:
        return;
    }
    const i64 n = w + h;
    const PixelRect v = VisibleLogicalRect(target);
    if (n <= 0 || v.left >= v.right)
        return;
    // Every point of line k has the same x - y (kind 3: left - 1 - bottom +
    // k) or x + y (kind 4: left + bottom + w - k).
    i64 kFirst = 0, kLast = n - 1;
    if (kind == 3) {
        const i64 base = left - 1 - bottom;
        kFirst = std::max<i64>(kFirst, i64(v.left) - v.bottom - 2 - base);
        kLast = std::min<i64>(kLast, i64(v.right) - v.top + 2 - base);
    } else {
        const i64 base = left + bottom + w;
        kFirst = std::max<i64>(kFirst, base - (i64(v.right) + v.bottom) - 2);
        kLast = std::min<i64>(kLast, base - (i64(v.left) + v.top) + 2);
    }
    const SurfacePen pen = target.Pen();
    for (i64 k = kFirst; k <= kLast; ++k) {
        target.SetPen(SurfacePen{GradientStepColor(color1, color2, k, n), 1, PenStyle::Solid, {}});
        const i64 bandStart = bottom - std::max<i64>(0, k - w), bandEnd = bottom - std::min(k, h);
        if (kind == 3) {
            target.MoveTo(ClampToInt(left - 1 + std::min(k, w)), ClampToInt(bandStart));
            target.LineTo(ClampToInt(left - 1 + std::max<i64>(0, k - h)), ClampToInt(bandEnd));
        } else {
            target.MoveTo(ClampToInt(left + std::max<i64>(0, w - k)), ClampToInt(bandStart));
            target.LineTo(ClampToInt(left + w - std::max<i64>(0, k - h)), ClampToInt(bandEnd));
        }
    }
    target.SetPen(pen);
}

// A picture of one colour, and the colour it holds.
std::unique_ptr<DrawingSurface> SolidPicture(ColorValue color, bool grey, ColorValue& texel)
{
    texel = grey ? ColorToGrey(color) : ColorToRGB(color);
    auto picture = std::make_unique<DrawingSurface>(kSolidPictureSize, kSolidPictureSize);
    picture->FillRect(0, 0, kSolidPictureSize, kSolidPictureSize, texel);
    return picture;
}

// What a picture composition of a fill needs besides the picture.
struct PictureComposition {
    PixelRect dest;       // page pixels composed (y up, top < bottom)
    PixelRect reference;  // the figure's frame: its centre anchors the tiling
    PixelRect texture;    // (0, 0, tw, th): one copy of the picture
    int ex = 0, ey = 0;   // texture offset in pixels
    float angle = 0.0f;   // degrees
    bool transparent = false;
    ColorValue key = clWhite;
    std::optional<std::uint8_t> alpha;  // translucent
};

// The tile's mapped device: its pixels.
DrawingSurface& PixelsOf(MappedSurface& target)
{
    return target.Tile();
}

// The path's region in device pixels of the target (alternate rule): on the
// tile through the tile's own path, in a metafile from the path's flattened
// figures within the device.
QRegion PathRegionOn(MappedSurface& target, const std::vector<QPoint>& device, const std::vector<std::uint8_t>& types)
{
    DrawingSurface& tile = target.Tile();
    const PolygonFillRule rule = tile.GetPolygonFillRule();
    tile.SetPolygonFillRule(PolygonFillRule::Alternate);
    tile.BeginPath();
    ReplayPathPoints(&tile, device.data(), types.data(), int(std::min(device.size(), types.size())));
    tile.EndPath();
    QRegion region = tile.PathToRegion();
    tile.SetPolygonFillRule(rule);
    return region;
}

QRegion PathRegionOn(EmfRecorder& target, const std::vector<QPoint>& device, const std::vector<std::uint8_t>& types)
{
    DrawingSurface trace(1, 1);
    trace.BeginPath();
    ReplayPathPoints(&trace, device.data(), types.data(), int(std::min(device.size(), types.size())));
    trace.EndPath();
    surface_raster::Contours contours;
    for (const QPolygonF& figure : trace.PathAsPainterPath().toSubpathPolygons())
        contours.emplace_back(figure.begin(), figure.end());
    return surface_raster::ContoursToRegion(contours, PolygonFillRule::Alternate, target.ClipBox());
}

// The canvas's picture work for one target.
template <class Device>
struct Pictures {
    static constexpr bool kMetafile = TOutputCanvas2d<Device>::kMetafile;
    TOutputCanvas2d<Device>& canvas;

    Device& Target() { return *canvas.Target; }
    PixelRect TileRect() const { return FromQRect(canvas.TileRect); }
    double Scale() const { return canvas.PixelsPerMm * (canvas.DrawingFactor != 1.0 ? canvas.DrawingFactor : 1.0); }

    template <class Vertex>
    std::vector<QPoint> DevicePoints(const Vertex* vertices, int count) const
    {
        std::vector<QPoint> points;
        points.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            points.push_back(canvas.DevicePoint(vertices[i].x, vertices[i].y));
        return points;
    }

    // The frame's box in page pixels.
    PixelRect FrameRect(const XY* frame) const
    {
        QPoint corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = canvas.DevicePoint(frame[i].x, frame[i].y);
        return BoxOf(corners, 4);
    }

    // The texture's size, offset and angle in page pixels and degrees.
    void TextureValues(const TFillAttributes& fill, PictureComposition& c) const
    {
        c.texture = PixelRect{0, 0, canvas.ToDevice(fill.TextureWidth), canvas.ToDevice(fill.TextureHeight)};
        c.ex = canvas.ToDevice(fill.OffsetX);
        c.ey = canvas.ToDevice(fill.OffsetY);
        // A float cannot hold every double: angles are taken within one turn.
        c.angle = std::isfinite(fill.TextureAngle) ? float(std::fmod(fill.TextureAngle, 360.0)) : 0.0f;
    }

    bool HasPicture(const TFillAttributes& fill) const
    {
        return fill.ImageIndex >= 0 && canvas.Images != nullptr && canvas.Images->Count() > 0;
    }

    // The path's page pixels and point types.
    int PathPoints(const TDPointInfo* nodes, int count, std::vector<QPoint>& points, std::vector<std::uint8_t>& types)
    {
        return PathNodesToDevice(nodes, count, Scale(), points, types);
    }

    QRegion PathRegion(const std::vector<QPoint>& points, const std::vector<std::uint8_t>& types)
    {
        std::vector<QPoint> device;
        device.reserve(points.size());
        for (const QPoint& p : points)
            device.push_back(LogicalToDevice(Target(), p));
        return PathRegionOn(Target(), device, types);
    }

    // ---- gradients ----

    void Gradient(const QRegion& region, const PixelRect& box, TColor first, TColor second, int kind)
    {
        if (canvas.GreyMode) {
            first = ColorToGrey(first);
            second = ColorToGrey(second);
        }
        if (region.isEmpty())
            return;
        if constexpr (kMetafile) {
            MetaClip clip(Target(), region);
            RecordGradientRectUp(Target(), box, first, second, kind);
        } else {
            DrawingSurface& tile = PixelsOf(Target());
            ScopedClip keep(tile);
            keep.Restrict(region);
            // The rectangle on the tile: its upper edge (larger y) lies on top
            // when the mapping turns y down, as the page output maps it.
            const QPoint upper = Target().LogicalToDevice(QPoint(box.left, box.bottom));
            const QPoint lower = Target().LogicalToDevice(QPoint(box.right, box.top));
            const int left = std::min(upper.x(), lower.x()), right = std::max(upper.x(), lower.x());
            // The bands fill with a solid brush, the diagonals one pixel apart
            // take a one-pixel pen.
            const SurfacePen pen = tile.Pen();
            const SurfaceBrush brush = tile.Brush();
            tile.SetPen(SurfacePen{pen.color, 1, PenStyle::Solid, {}});
            tile.SetBrushStyle(BrushStyle::Solid);
            if (upper.y() <= lower.y())
                FillGradientRect(tile, left, upper.y(), right, lower.y(), first, second, std::uint8_t(kind));
            else
                FillGradientRectUp(tile, left, lower.y(), right, upper.y(), first, second, std::uint8_t(kind));
            tile.SetPen(pen);
            tile.SetBrush(brush);
        }
    }

    template <class Vertex>
    void PolygonGradient(const Vertex* vertices, int count, TColor first, TColor second, int kind)
    {
        if (canvas.Target == nullptr || vertices == nullptr || count < 2 || kind < 1 || kind > 4)
            return;
        const std::vector<QPoint> points = DevicePoints(vertices, count);
        Gradient(Target().PolygonRegion(points, PolygonFillRule::Alternate), BoxOf(points.data(), count), first,
                 second, kind);
    }

    void PathGradient(const TDPointInfo* nodes, int count, TColor first, TColor second, int kind)
    {
        if (canvas.Target == nullptr || nodes == nullptr || count < 2 || kind < 1 || kind > 4)
            return;
        std::vector<QPoint> points;
        std::vector<std::uint8_t> types;
        if (PathPoints(nodes, count, points, types) == 0)
            return;
        const std::vector<QPoint> box = DevicePoints(nodes, count);
        Gradient(PathRegion(points, types), BoxOf(box.data(), count), first, second, kind);
    }

    // ---- the picture of a rectangle figure ----

    void ImageQuad(int imageIndex, const XYZ* corners, int count, int opacity, double width, double height)
    {
        if (canvas.Target == nullptr || corners == nullptr || count < 4)
            return;
        const FillOpacity how = ClassifyFillOpacity(opacity);
        if (how == FillOpacity::Invisible)
            return;
        const double s = Scale();
        std::array<TexVertex64, 4> v;
        for (int i = 0; i < 4; ++i) {
            v[std::size_t(i)] = corners[i];
            v[std::size_t(i)].x = corners[i].x * s;
            v[std::size_t(i)].y = corners[i].y * s;
            v[std::size_t(i)].z = 1.0;
            if (!(std::fabs(v[std::size_t(i)].x) < kPixelLimit) || !(std::fabs(v[std::size_t(i)].y) < kPixelLimit))
                return;
        }
        Target().SetPenColor(clWhite);
        Target().SetPenStyle(PenStyle::Clear);
        Target().SetBrushColor(clWhite);
        Target().SetBrushStyle(BrushStyle::Solid);

        DrawingSurface picture(1, 1);
        if (!DecodeEntry(canvas.Images, imageIndex, picture))
            return;
        if constexpr (kMetafile) {
            // Whole page pixels; the metafile's mapping places them. Drawn
            // opaque: a metafile cannot be read back to blend with.
            for (TexVertex64& p : v) {
                p.x = TruncToInt(p.x);
                p.y = TruncToInt(p.y);
            }
            TexMapQuadToMetafile(Target(), v, picture, width, height);
        } else {
            double t1 = 0, t2 = 0;
            if (!WholeTurnDeg(v[0], v[1], v[2], t1) || !WholeTurnDeg(v[2], v[3], v[0], t2))
                return;
            // Equal turns at corners 2 and 4 (in size): a parallelogram, which
            // the picture maps onto affinely.
            const bool parallelogram = std::fabs(t1) == std::fabs(t2);
            for (TexVertex64& p : v) {
                const QPoint d = Target().LogicalToDevice(QPoint(TruncToInt(p.x), TruncToInt(p.y)));
                p.x = d.x();
                p.y = d.y();
            }
            DrawingSurface& tile = PixelsOf(Target());
            if (parallelogram) {
                v[0].u = 0, v[0].v = 0;
                v[1].u = width, v[1].v = 0;
                v[2].u = width, v[2].v = height;
                v[3].u = 0, v[3].v = height;
            }
            if (how == FillOpacity::Translucent) {
                const std::uint8_t alpha = std::uint8_t(opacity);
                if (parallelogram)
                    TexMapPolygonBlendPrn(tile, v, picture, alpha);
                else
                    TexMapQuadBlend(tile, v, picture, alpha, width, height);
            } else if (parallelogram) {
                TexMapPolygon(tile, v, picture);
            } else {
                TexMapQuad(tile, v, picture, width, height);
            }
        }
    }

    // ---- picture compositions ----

    // The picture (grey already when asked) composed over c.dest through
    // the region: stretched once to the texture tile into a banded picture
    // when that is not too large, else straight from the picture.
    void Compose(const QRegion& region, const DrawingSurface& picture, const PictureComposition& c)
    {
        if (region.isEmpty())
            return;
        const i64 tw = i64(c.texture.right) - c.texture.left, th = i64(c.texture.bottom) - c.texture.top;
        TBigBitmap banded;
        const bool useBanded = CanStretchToTile(tw, th);
        if (useBanded) {
            banded.SetSize(int(tw), int(th), 3);
            banded.SetDrawMode(1);
            banded.Canvas().StretchDraw(PixelRect{0, 0, int(tw), int(th)}, picture);
        }
        int ox = 0, oy = 0;
        MetaAnchorOffsets(c.reference, c.dest, ox, oy);
        if constexpr (kMetafile) {
            MetaClip clip(Target(), region);
            const PixelRect area = TileRect();
            const DrawingSurface* below = canvas.TileBitmap;
            if (c.alpha && useBanded)
                MetaComposeBandedPictureBlend(Target(), banded, below, area, c.ex, c.ey, c.transparent, c.key,
                                              *c.alpha, ox, oy, c.angle, c.dest);
            else if (c.alpha)
                MetaComposePictureBlend(Target(), picture, below, area, c.ex, c.ey, c.transparent, c.key, *c.alpha,
                                        ox, oy, c.angle, c.texture, c.dest);
            else if (useBanded)
                MetaComposeBandedPicture(Target(), banded, area, c.ex, c.ey, c.transparent, c.key, ox, oy, c.angle,
                                         c.dest);
            else
                MetaComposePicture(Target(), picture, area, c.ex, c.ey, c.transparent, c.key, ox, oy, c.angle,
                                   c.texture, c.dest);
        } else {
            DrawingSurface& tile = PixelsOf(Target());
            ScopedClip keep(tile);
            keep.Restrict(region);
            PageTile page{tile, TileRect()};
            // The page tile's composers take the upper edge first.
            const PixelRect target{c.dest.left, c.dest.bottom, c.dest.right, c.dest.top};
            if (c.alpha && useBanded)
                ComposeTiledBigPictureBlendPrn(page, banded, ox, c.ex, c.ey, c.transparent, c.key, oy, c.texture,
                                               target, c.angle, *c.alpha);
            else if (c.alpha)
                ComposeTiledPictureBlendPrn(page, picture, ox, c.ex, c.ey, c.transparent, c.key, oy, c.texture,
                                            target, c.angle, *c.alpha);
            else if (useBanded)
                ComposeTiledBigPicturePrn(page, banded, ox, c.ex, c.ey, c.transparent, c.key, oy, c.texture, target,
                                          c.angle);
            else
                ComposeTiledPicturePrn(page, picture, ox, c.ex, c.ey, c.transparent, c.key, oy, c.texture, target,
                                       c.angle);
        }
    }

    // The picture of a fill: a colour for a fill without a picture (every
    // pixel blended with it, white too: the key colour is one it does not
    // hold), else the container entry; grey when asked. False when the
    // entry gives no picture.
    bool FillPicture(const TFillAttributes& fill, std::unique_ptr<DrawingSurface>& picture, PictureComposition& c)
    {
        if (fill.ImageIndex < 0) {
            ColorValue texel = 0;
            picture = SolidPicture(Target().Brush().color, canvas.GreyMode, texel);
            c.texture = PixelRect{0, 0, kSolidPictureSize, kSolidPictureSize};
            c.key = texel ^ 1;
            c.transparent = false;
            return true;
        }
        picture = std::make_unique<DrawingSurface>(1, 1);
        if (!DecodeEntry(canvas.Images, fill.ImageIndex, *picture))
            return false;
        if (canvas.GreyMode)
            BitmapToGrey(*picture);
        return true;
    }

    // ---- polygons ----

    void PolygonStyled(const XY* vertices, int count, const TFillAttributes& fill)
    {
        if (canvas.Target == nullptr || vertices == nullptr || count < 2)
            return;
        const FillOpacity how = ClassifyFillOpacity(fill.Opacity);
        if (how == FillOpacity::Invisible)
            return;
        const bool hasPicture = HasPicture(fill);
        if (!hasPicture && how == FillOpacity::Opaque) {
            canvas.FillPathPoints(vertices, count);
            return;
        }
        const std::vector<QPoint> points = DevicePoints(vertices, count);
        const PixelRect frame = FrameRect(fill.Frame);
        const PixelRect tileRect = TileRect();
        // The frame's part on the tile is composed; a frame that misses the
        // tile (a frame not around its figure) leaves the polygon's part.
        PixelRect dest;
        if (!Intersect(frame, tileRect, dest) && !Intersect(BoxOf(points.data(), count), tileRect, dest))
            return;
        dest = EvenComposition(dest);
        PictureComposition c;
        TextureValues(fill, c);
        const PixelRect texture = c.texture;
        const float angle = c.angle;
        const bool grey = canvas.GreyMode;
        const bool clearWhite = fill.WhiteTransparent;
        const std::uint8_t alpha = std::uint8_t(std::clamp(fill.Opacity, 0, 255));
        const ColorValue brush = Target().Brush().color;

        DrawingSurface decoded(1, 1);
        const DrawingSurface* picture = nullptr;
        if (hasPicture) {
            if (!DecodeEntry(canvas.Images, fill.ImageIndex, decoded))
                return;
            picture = &decoded;
        }
        if constexpr (kMetafile) {
            if (!hasPicture)
                MetaFillPolygonPictureBlend(Target(), points, c.ex, c.ey, grey, dest, clearWhite, texture, nullptr,
                                            brush, angle, frame, tileRect, canvas.TileBitmap, alpha);
            else if (how == FillOpacity::Translucent)
                MetaFillPolygonPictureBlend(Target(), points, c.ex, c.ey, grey, dest, clearWhite, texture, picture,
                                            std::nullopt, angle, frame, tileRect, canvas.TileBitmap, alpha);
            else
                MetaFillPolygonPicture(Target(), points, c.ex, c.ey, grey, dest, clearWhite, texture, picture, angle,
                                       frame, tileRect);
        } else {
            PageTile page{PixelsOf(Target()), tileRect};
            const PixelRect target{dest.left, dest.bottom, dest.right, dest.top};
            if (!hasPicture) {
                FillPolygonTileImageBlendPrn(page, points, c.ex, c.ey, grey, target, clearWhite, texture, nullptr,
                                             brush, angle, frame, alpha);
            } else if (how == FillOpacity::Translucent) {
                if (canvas.SpeedPriority) {
                    FillPolygonTileImageBlendPrn(page, points, c.ex, c.ey, grey, target, clearWhite, texture, picture,
                                                 std::nullopt, angle, frame, alpha);
                } else {
                    if (grey)
                        BitmapToGrey(decoded);
                    c.dest = dest;
                    c.reference = frame;
                    c.transparent = clearWhite;
                    c.alpha = alpha;
                    if (i64(texture.right) - texture.left > 0 && i64(texture.bottom) - texture.top > 0)
                        Compose(Target().PolygonRegion(points, PolygonFillRule::Alternate), decoded, c);
                }
            } else if (canvas.SpeedPriority) {
                FillPolygonTileImagePrn(page, points, c.ex, c.ey, grey, target, clearWhite, texture, picture, angle,
                                        frame);
            } else {
                FillPolygonTileImageFastPrn(page, points, c.ex, c.ey, grey, target, clearWhite, texture, picture,
                                            angle, frame);
            }
        }
    }

    // ---- paths ----

    void PathStyled(const TDPointInfo* nodes, int count, const TFillAttributes& fill)
    {
        if (canvas.Target == nullptr || nodes == nullptr || count < 2)
            return;
        const FillOpacity how = ClassifyFillOpacity(fill.Opacity);
        if (how == FillOpacity::Invisible)
            return;
        const bool hasPicture = HasPicture(fill);
        if (!hasPicture && how == FillOpacity::Opaque) {
            canvas.DrawPathPoints(nodes, count);
            return;
        }
        TFillAttributes f = fill;
        if (!hasPicture)
            f.ImageIndex = -1;
        const QRect frame = ToQRect(FrameRect(fill.Frame));
        if (how == FillOpacity::Translucent)
            canvas.FillPathTexture2(nodes, count, frame, f);
        else
            canvas.FillPathTexture(nodes, count, frame, f);
    }

    void PathTexture(const TDPointInfo* nodes, int count, const QRect& frame, const TFillAttributes& fill,
                     bool translucent)
    {
        if (canvas.Target == nullptr || nodes == nullptr || count < 2)
            return;
        const FillOpacity how = ClassifyFillOpacity(fill.Opacity);
        if (how == FillOpacity::Invisible)
            return;
        std::vector<QPoint> points;
        std::vector<std::uint8_t> types;
        if (PathPoints(nodes, count, points, types) == 0)
            return;
        PictureComposition c;
        TextureValues(fill, c);
        c.transparent = fill.WhiteTransparent;
        if (translucent)
            c.alpha = how == FillOpacity::Translucent ? std::uint8_t(fill.Opacity) : std::uint8_t(255);
        c.reference = FromQRect(frame);
        // The frame's part on the tile; a frame that misses the tile leaves
        // the whole tile (the path's region keeps what is drawn inside it).
        const PixelRect tileRect = TileRect();
        if (!Intersect(c.reference, tileRect, c.dest))
            c.dest = tileRect;
        if (c.dest.left == c.dest.right || c.dest.top == c.dest.bottom)
            return;
        c.dest = EvenComposition(c.dest);
        std::unique_ptr<DrawingSurface> picture;
        if (!FillPicture(fill, picture, c))
            return;
        if (c.texture.right - c.texture.left < 1 || c.texture.bottom - c.texture.top < 1)
            return;
        Compose(PathRegion(points, types), *picture, c);
    }
};

}  // namespace

int PathNodesToDevice(const TDPointInfo* nodes, int count, double k, std::vector<QPoint>& points,
                      std::vector<std::uint8_t>& types)
{
    points.clear();
    types.clear();
    if (nodes == nullptr || count <= 0)
        return 0;
    const auto pixel = [k](double v) {
        return surface_raster::RoundToPixel(std::clamp(v * k, -kPixelLimit, kPixelLimit));  // halves up
    };
    points.reserve(std::size_t(count));
    types.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const TDPointInfo& n = nodes[i];
        points.emplace_back(pixel(n.x), pixel(n.y));
        std::uint8_t type = n.kind == 0 ? 6 : n.kind == 2 ? 4 : 2;
        if (n.closeFlag != 0)
            type |= 1;
        types.push_back(type);
    }
    return count;
}

// Each operation runs its work within one guard: a picture or texture that
// cannot be decoded, stretched or allocated draws nothing instead of ending
// the output of the page (the clip regions are put back on the way out).
template <class Device>
void TOutputCanvas2d<Device>::DrawImageQuad(int imageIndex, const XYZ* corners, int count, int opacity,
                                            double width, double height)
{
    try {
        Pictures<Device>{*this}.ImageQuad(imageIndex, corners, count, opacity, width, height);
    } catch (const std::exception&) {
    }
}

template <class Device>
void TOutputCanvas2d<Device>::FillCornersGradient(const XY* corners, int count, TColor first, TColor second, int kind)
{
    try {
        Pictures<Device>{*this}.PolygonGradient(corners, count, first, second, kind);
    } catch (const std::exception&) {
    }
}

template <class Device>
void TOutputCanvas2d<Device>::FillPolygonGradient(const XYZ* points, int count, TColor first, TColor second, int kind)
{
    try {
        Pictures<Device>{*this}.PolygonGradient(points, count, first, second, kind);
    } catch (const std::exception&) {
    }
}

template <class Device>
void TOutputCanvas2d<Device>::FillPathGradient(const TDPointInfo* nodes, int count, TColor first, TColor second,
                                               int kind)
{
    try {
        Pictures<Device>{*this}.PathGradient(nodes, count, first, second, kind);
    } catch (const std::exception&) {
    }
}

template <class Device>
void TOutputCanvas2d<Device>::FillPolygonStyled(const XY* vertices, int count, const TFillAttributes& fill)
{
    try {
        Pictures<Device>{*this}.PolygonStyled(vertices, count, fill);
    } catch (const std::exception&) {
    }
}

template <class Device>
void TOutputCanvas2d<Device>::FillPathStyled(const TDPointInfo* nodes, int count, const TFillAttributes& fill)
{
    try {
        Pictures<Device>{*this}.PathStyled(nodes, count, fill);
    } catch (const std::exception&) {
    }
}

template <class Device>
void TOutputCanvas2d<Device>::FillPathTexture(const TDPointInfo* nodes, int count, const QRect& frame,
                                              const TFillAttributes& fill)
{
    try {
        Pictures<Device>{*this}.PathTexture(nodes, count, frame, fill, false);
    } catch (const std::exception&) {
    }
}

template <class Device>
void TOutputCanvas2d<Device>::FillPathTexture2(const TDPointInfo* nodes, int count, const QRect& frame,
                                               const TFillAttributes& fill)
{
    try {
        Pictures<Device>{*this}.PathTexture(nodes, count, frame, fill, true);
    } catch (const std::exception&) {
    }
}

#define KUVO_OUTPUT_CANVAS_PICTURES(D)                                                                            \
    template void TOutputCanvas2d<D>::DrawImageQuad(int, const XYZ*, int, int, double, double);                  \
    template void TOutputCanvas2d<D>::FillCornersGradient(const XY*, int, TColor, TColor, int);                  \
    template void TOutputCanvas2d<D>::FillPolygonGradient(const XYZ*, int, TColor, TColor, int);                 \
    template void TOutputCanvas2d<D>::FillPathGradient(const TDPointInfo*, int, TColor, TColor, int);            \
    template void TOutputCanvas2d<D>::FillPolygonStyled(const XY*, int, const TFillAttributes&);                 \
    template void TOutputCanvas2d<D>::FillPathStyled(const TDPointInfo*, int, const TFillAttributes&);           \
    template void TOutputCanvas2d<D>::FillPathTexture(const TDPointInfo*, int, const QRect&,                     \
                                                      const TFillAttributes&);                                   \
    template void TOutputCanvas2d<D>::FillPathTexture2(const TDPointInfo*, int, const QRect&, const TFillAttributes&);
KUVO_FOR_EACH_OUTPUT_TARGET(KUVO_OUTPUT_CANVAS_PICTURES)
