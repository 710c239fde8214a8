#include "render/tiledfill.h"
#include "platform/scopedclip.h"
#include "platform/colortext.h"
#include "platform/numtext.h"
#include "platform/surface.h"
#include "render/bmpshape.h"

#include <QRect>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using i64 = std::int64_t;

int ClampToInt(i64 v)
{
    return int(std::clamp<i64>(v, INT_MIN, INT_MAX));
}

// Integer half of the sum of two edges, truncated toward zero.
i64 Centre(int a, int b)
{
    return (i64(a) + b) / 2;
}

// The fixed-point mapping of one composition: composition pixel (j, i) takes
// the picture's texel at (sx, sy).
struct Mapping {
    i64 C = 1024, S = 0;    // cos and sin of the angle, times 1024
    i64 kx = 1024, ky = 1024;  // picture pixels per tile pixel, times 1024
    i64 cx = 0, cy = 0;     // tiling centre in the composition
    i64 pw = 1, ph = 1;     // picture size
    i64 pw2 = 0, ph2 = 0;   // picture centre
    bool scale = true;      // false: the picture already has the tile's size
};

Mapping MakeMapping(i64 w, i64 h, i64 tw, i64 th, i64 pw, i64 ph, i64 dx, i64 dy, int ox, int oy, bool rotate,
                    double angle, bool scale)
{
    Mapping m;
    if (rotate) {
        const double radians = angle * std::numbers::pi / 180;
        m.C = TruncToInt(std::cos(radians) * 1024);
        m.S = TruncToInt(std::sin(radians) * 1024);
    }
    m.kx = TruncToInt(double(pw) * 1024 / double(tw));
    m.ky = TruncToInt(double(ph) * 1024 / double(th));
    m.cx = w / 2 + dx + ox;
    m.cy = h / 2 + dy + oy;
    m.pw = pw;
    m.ph = ph;
    m.pw2 = pw / 2;
    m.ph2 = ph / 2;
    m.scale = scale;
    return m;
}

// s wrapped into 0 .. n - 1: a position at or below 0 takes its remainder
// plus n, any other its remainder, and the result its remainder again (so
// that n itself becomes 0).
inline i64 Wrap(i64 s, i64 n)
{
    i64 r = s % n;
    if (s <= 0)
        r += n;
    return r == n ? 0 : r;
}

// Calls f(j, sx, sy) for the columns j0 .. j1 - 1 of composition row i.
template <class F>
void MapRow(const Mapping& m, i64 i, i64 j0, i64 j1, F&& f)
{
    const i64 di = i - m.cy;
    i64 ax = (j0 - m.cx) * m.C - di * m.S;
    i64 ay = (j0 - m.cx) * m.S + di * m.C;
    for (i64 j = j0; j < j1; ++j, ax += m.C, ay += m.S) {
        i64 sx = (ax >> 10) + m.pw2;
        i64 sy = (ay >> 10) + m.ph2;
        if (m.scale) {
            // 128-bit products: a picture far wider than its tile times a
            // far position stays exact.
            sx = i64((__int128(m.kx) * sx + __int128(1024 - m.kx) * m.pw2) >> 10);
            sy = i64((__int128(m.ky) * sy + __int128(1024 - m.ky) * m.ph2) >> 10);
        }
        f(j, Wrap(sx, m.pw), Wrap(sy, m.ph));
    }
}

// The rows of a picture, looked up once per composition.
struct PictureRows {
    std::vector<const uchar*> rows;
    int bytesPerPixel = 3;

    explicit PictureRows(const DrawingSurface& picture) : rows(std::size_t(picture.Height())),
                                                          bytesPerPixel(picture.BytesPerPixel())
    {
        for (int y = 0; y < picture.Height(); ++y)
            rows[std::size_t(y)] = picture.ScanLine(y);
    }
    explicit PictureRows(const TBigBitmap& picture) : rows(std::size_t(picture.GetHeight()))
    {
        for (int y = 0; y < picture.GetHeight(); ++y)
            rows[std::size_t(y)] = picture.GetScanLine(y);
    }
    const uchar* At(i64 x, i64 y) const { return rows[std::size_t(y)] + std::size_t(x) * std::size_t(bytesPerPixel); }
};

// How composed pixels come about.
struct Composition {
    bool transparent = false;       // pixels of the key colour are not drawn
    uchar key[3] = {255, 255, 255};  // B, G, R of the transparent colour
    std::optional<std::uint8_t> alpha;  // blend over the destination
    bool keyedTexels = true;        // blend: a texel of the key colour composes white
    int inv = 255;

    Composition(bool transparentFlag, ColorValue transparentColor, std::optional<std::uint8_t> opacity)
        : transparent(transparentFlag), alpha(opacity)
    {
        key[0] = uchar(ColorBlue(transparentColor));
        key[1] = uchar(ColorGreen(transparentColor));
        key[2] = uchar(ColorRed(transparentColor));
        if (alpha)
            inv = ClampByte(256 - *alpha);
    }

    bool IsKey(const uchar* p) const { return p[0] == key[0] && p[1] == key[1] && p[2] == key[2]; }

    // The composed pixel of texel t over destination pixel d into n.
    void Compose(const uchar* t, const uchar* d, uchar* n) const
    {
        if (!alpha) {
            n[0] = t[0], n[1] = t[1], n[2] = t[2];
            return;
        }
        if (keyedTexels && IsKey(t)) {
            n[0] = n[1] = n[2] = 255;
            return;
        }
        const int a = *alpha;
        for (int k = 0; k < 3; ++k)
            n[k] = uchar((d[k] * inv >> 8) + (t[k] * a >> 8));
    }
};

// Screen composition: every pixel of the target inside the destination and
// its clip region is composed and written at once, as drawing the composed
// picture at (left, top) through the clip region would leave it; pixels
// outside the destination are never composed, so nothing here grows with a
// target larger than the destination.
void ComposeOnScreen(DrawingSurface& dest, const PictureRows& picture, const Mapping& m, i64 left, i64 top, i64 w,
                     i64 h, const Composition& how)
{
    const i64 x0 = std::max<i64>(left, 0), x1 = std::min<i64>(left + w, dest.Width());
    const i64 y0 = std::max<i64>(top, 0), y1 = std::min<i64>(top + h, dest.Height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const QRegion visible = dest.ClipRegion().intersected(QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0)));
    const int bpp = dest.BytesPerPixel();
    for (const QRect& r : visible) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uchar* row = dest.ScanLine(y);
            MapRow(m, y - top, r.left() - left, i64(r.right()) + 1 - left, [&](i64 j, i64 sx, i64 sy) {
                uchar* d = row + std::size_t(left + j) * std::size_t(bpp);
                uchar n[3];
                how.Compose(picture.At(sx, sy), d, n);
                if (how.transparent && how.IsKey(n))
                    return;
                d[0] = n[0], d[1] = n[1], d[2] = n[2];
            });
        }
    }
}

void ComposeScreen(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy, bool transparent,
                   ColorValue transparentColor, int dy, const PixelRect& tile, const PixelRect& target, bool rotate,
                   double angle, std::optional<std::uint8_t> alpha)
{
    const i64 w = std::llabs(i64(target.right) - target.left), h = std::llabs(i64(target.bottom) - target.top);
    const i64 tw = i64(tile.right) - tile.left, th = i64(tile.bottom) - tile.top;
    if (tw == 0 || th == 0 || w == 0 || h == 0)
        return;
    const Mapping m = MakeMapping(w, h, tw, th, picture.Width(), picture.Height(), dx, dy, ox, oy, rotate, angle, true);
    ComposeOnScreen(dest, PictureRows(picture), m, target.left, target.top, w, h,
                    Composition(transparent, transparentColor, alpha));
}

// A grey copy of the picture when asked, else the picture itself.
class PreparedPicture {
public:
    PreparedPicture(const DrawingSurface& picture, bool grey) : picture_(&picture)
    {
        if (!grey)
            return;
        grey_ = std::make_unique<DrawingSurface>(picture.Width(), picture.Height());
        grey_->CopyFrom(picture, 0, 0, picture.Width(), picture.Height(), 0, 0, picture.Width(), picture.Height());
        BitmapToGrey(*grey_);
        picture_ = grey_.get();
    }
    const DrawingSurface& Get() const { return *picture_; }

private:
    const DrawingSurface* picture_;
    std::unique_ptr<DrawingSurface> grey_;
};

bool TileIsEmpty(const PixelRect& tile)
{
    return i64(tile.right) - tile.left <= 0 || i64(tile.bottom) - tile.top <= 0;
}

bool FillPolygonScreen(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                       const PixelRect& target, bool transparent, const PixelRect& tile, const DrawingSurface* picture,
                       float angle, const PixelRect& reference, std::optional<std::uint8_t> alpha)
{
    if (!picture || TileIsEmpty(tile))
        return false;
    FillRegionTilePicture(dest, dest.PolygonRegion(points, PolygonFillRule::Alternate), ox, oy, grey, target,
                          transparent, tile, picture, angle, reference, alpha);
    return false;
}

// ---------------------------------------------------------------- printer

// Printer composition into the page tile: only the rows and columns that
// fall on the tile are composed (the others could not be seen), into a
// picture of that size, which is copied to the tile with DrawBitmapByDIB,
// through a mask when a colour is transparent.
void ComposeOnPage(PageTile& page, const PictureRows& picture, const Mapping& m, i64 left, i64 start, i64 w, i64 h,
                   const Composition& how)
{
    DrawingSurface& tile = page.surface;
    const i64 originX = page.OriginX(), originY = page.OriginY();
    const i64 tileW = page.Width(), tileH = page.Height();
    // tile row = originY - start + i, tile column = left - originX + j
    const i64 i0 = std::max<i64>(0, start - originY), i1 = std::min<i64>(h, start - originY + tileH);
    const i64 j0 = std::max<i64>(0, originX - left), j1 = std::min<i64>(w, originX - left + tileW);
    if (i0 >= i1 || j0 >= j1)
        return;
    const int cw = int(j1 - j0), ch = int(i1 - i0);
    DrawingSurface composed(cw, ch);
    const int tileBpp = tile.BytesPerPixel();
    for (i64 i = i0; i < i1; ++i) {
        const int tileRow = int(originY - start + i);
        const uchar* below = tile.ScanLine(tileRow);
        uchar* out = composed.ScanLine(int(i - i0));
        MapRow(m, i, j0, j1, [&](i64 j, i64 sx, i64 sy) {
            const uchar* d = below + std::size_t(left - originX + j) * std::size_t(tileBpp);
            how.Compose(picture.At(sx, sy), d, out + std::size_t(j - j0) * 3);
        });
    }
    const int left0 = int(left + j0 - originX), top0 = int(originY - start + i0);
    if (!how.transparent) {
        DrawBitmapByDIB(tile, left0, top0, left0 + cw, top0 + ch, composed, CopyMode::Copy);
        return;
    }
    // The mask method: a mask white on the transparent pixels and black
    // elsewhere is and-ed onto the tile (clearing what will be painted), then
    // the composition with its transparent pixels black is or-ed on.
    DrawingSurface mask(cw, ch);
    for (int y = 0; y < ch; ++y) {
        const uchar* n = composed.ScanLine(y);
        uchar* k = mask.ScanLine(y);
        for (int x = 0; x < cw; ++x, n += 3, k += 3)
            k[0] = k[1] = k[2] = how.IsKey(n) ? 255 : 0;
    }
    DrawingSurface inverse(cw, ch);
    inverse.CopyFrom(mask, 0, 0, cw, ch, 0, 0, cw, ch, CopyMode::NotCopy);
    DrawingSurface paint(cw, ch);
    paint.CopyFrom(composed, 0, 0, cw, ch, 0, 0, cw, ch, CopyMode::Copy);
    paint.CopyFrom(inverse, 0, 0, cw, ch, 0, 0, cw, ch, CopyMode::And);
    DrawBitmapByDIB(tile, left0, top0, left0 + cw, top0 + ch, mask, CopyMode::And);
    DrawBitmapByDIB(tile, left0, top0, left0 + cw, top0 + ch, paint, CopyMode::Or);
}

void ComposePrinter(PageTile& page, const PictureRows& picture, i64 pw, i64 ph, bool scale, int dx, int ox, int oy,
                    const Composition& how, int dy, const PixelRect& tile, const PixelRect& target, double angle)
{
    const i64 w = std::llabs(i64(target.right) - target.left), h = std::llabs(i64(target.bottom) - target.top);
    const i64 tw = i64(tile.right) - tile.left, th = i64(tile.bottom) - tile.top;
    if (tw == 0 || th == 0 || w == 0 || h == 0 || pw == 0 || ph == 0)
        return;
    const Mapping m = MakeMapping(w, h, tw, th, pw, ph, dx, dy, ox, oy, true, angle, scale);
    ComposeOnPage(page, picture, m, target.left, target.top, w, h, how);
}

// The polygon's logical points as tile pixels.
std::vector<QPoint> ToTilePixels(const PageTile& page, std::span<const QPoint> points)
{
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const QPoint& p : points)
        device.emplace_back(ClampToInt(i64(p.x()) - page.OriginX()), ClampToInt(i64(page.OriginY()) - p.y()));
    return device;
}

// dx and dy of a printer fill: the reference centre's y counts upward.
void PrinterCentreOffsets(const PixelRect& reference, const PixelRect& target, int& dx, int& dy)
{
    dx = ClampToInt(Centre(reference.left, reference.right) - Centre(target.left, target.right));
    dy = ClampToInt(-(Centre(reference.top, reference.bottom) - Centre(target.top, target.bottom)));
}

// The largest texture tile that the speed-priority forms stretch a picture
// to (48 MB of pixels); larger tiles are composed straight from the picture,
// which shows the same tiling without holding the tile in memory.
constexpr i64 kMaxStretchedTilePixels = i64(4096) * 4096;

bool CanStretchToTile(i64 tw, i64 th)
{
    return tw > 0 && th > 0 && tw * th <= kMaxStretchedTilePixels &&
           TBigBitmap::RowStride(tw) < TBigBitmap::kStrideLimit;
}

// A picture of one colour (system colours resolved), grey when asked.
std::unique_ptr<DrawingSurface> SolidPicture(int size, ColorValue color, bool grey)
{
    auto picture = std::make_unique<DrawingSurface>(size, size);
    picture->FillRect(0, 0, size, size, grey ? ColorToGrey(color) : ColorToRGB(color));
    return picture;
}

}  // namespace

// ------------------------------------------------------------ screen forms

void ComposeTiledPicture(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy,
                         bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                         const PixelRect& target)
{
    ComposeScreen(dest, picture, dx, ox, oy, transparent, transparentColor, dy, tile, target, false, 0, std::nullopt);
}

void ComposeTiledPictureRotated(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy,
                                bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                                const PixelRect& target, double angle)
{
    ComposeScreen(dest, picture, dx, ox, oy, transparent, transparentColor, dy, tile, target, true, angle,
                  std::nullopt);
}

void ComposeTiledPictureBlend(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy,
                              bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                              const PixelRect& target, std::uint8_t alpha)
{
    ComposeScreen(dest, picture, dx, ox, oy, transparent, transparentColor, dy, tile, target, false, 0, alpha);
}

void ComposeTiledPictureRotatedBlend(DrawingSurface& dest, const DrawingSurface& picture, int dx, int ox, int oy,
                                     bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                                     const PixelRect& target, double angle, std::uint8_t alpha)
{
    ComposeScreen(dest, picture, dx, ox, oy, transparent, transparentColor, dy, tile, target, true, angle, alpha);
}

void FillRegionTilePicture(DrawingSurface& dest, const QRegion& clip, int ox, int oy, bool grey,
                           const PixelRect& target, bool transparent, const PixelRect& tile,
                           const DrawingSurface* picture, float angle, const PixelRect& reference,
                           std::optional<std::uint8_t> alpha)
{
    if (!picture || TileIsEmpty(tile))
        return;
    const PreparedPicture prepared(*picture, grey);
    ScopedClip keep(dest);
    keep.Restrict(clip);
    const int dx = ClampToInt(Centre(reference.left, reference.right) - Centre(target.left, target.right));
    const int dy = ClampToInt(Centre(reference.top, reference.bottom) - Centre(target.top, target.bottom));
    // Every angle but 0 (and -0) turns the tiling.
    const bool rotate = angle != 0.0f;
    ComposeScreen(dest, prepared.Get(), dx, ox, oy, transparent, clWhite, dy, tile, target, rotate, angle, alpha);
}

bool FillPolygonTileTexture(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                            const PixelRect& target, bool transparent, const PixelRect& tile,
                            const DrawingSurface* picture, float angle, const PixelRect& reference)
{
    return FillPolygonScreen(dest, points, ox, oy, grey, target, transparent, tile, picture, angle, reference,
                             std::nullopt);
}

bool FillPolygonTileImage(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                          const PixelRect& target, bool transparent, const PixelRect& tile,
                          const DrawingSurface* picture, float angle, const PixelRect& reference)
{
    return FillPolygonScreen(dest, points, ox, oy, grey, target, transparent, tile, picture, angle, reference,
                             std::nullopt);
}

bool FillPolygonTileTextureBlend(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                                 const PixelRect& target, bool transparent, const PixelRect& tile,
                                 const DrawingSurface* picture, float angle, const PixelRect& reference,
                                 std::uint8_t alpha)
{
    return FillPolygonScreen(dest, points, ox, oy, grey, target, transparent, tile, picture, angle, reference, alpha);
}

bool FillPolygonTileImageBlend(DrawingSurface& dest, std::span<const QPoint> points, int ox, int oy, bool grey,
                               const PixelRect& target, bool transparent, const PixelRect& tile,
                               const DrawingSurface* picture, float angle, const PixelRect& reference,
                               std::uint8_t alpha)
{
    return FillPolygonScreen(dest, points, ox, oy, grey, target, transparent, tile, picture, angle, reference, alpha);
}

// ----------------------------------------------------------- printer forms

int PageTile::OriginX() const
{
    return std::min(rect.left, rect.right);
}

int PageTile::OriginY() const
{
    return std::max(rect.top, rect.bottom);
}

int PageTile::Width() const
{
    return int(std::min<i64>(std::llabs(i64(rect.right) - rect.left), surface.Width()));
}

int PageTile::Height() const
{
    return int(std::min<i64>(std::llabs(i64(rect.bottom) - rect.top), surface.Height()));
}

void ComposeTiledPicturePrn(PageTile& page, const DrawingSurface& picture, int dx, int ox, int oy,
                            bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                            const PixelRect& target, double angle)
{
    ComposePrinter(page, PictureRows(picture), picture.Width(), picture.Height(), true, dx, ox, oy,
                   Composition(transparent, transparentColor, std::nullopt), dy, tile, target, angle);
}

void ComposeTiledPictureBlendPrn(PageTile& page, const DrawingSurface& picture, int dx, int ox, int oy,
                                 bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                                 const PixelRect& target, double angle, std::uint8_t alpha)
{
    ComposePrinter(page, PictureRows(picture), picture.Width(), picture.Height(), true, dx, ox, oy,
                   Composition(transparent, transparentColor, alpha), dy, tile, target, angle);
}

void ComposeTiledBigPicturePrn(PageTile& page, const TBigBitmap& picture, int dx, int ox, int oy,
                               bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                               const PixelRect& target, double angle)
{
    if (picture.GetEmpty())
        return;
    ComposePrinter(page, PictureRows(picture), picture.GetWidth(), picture.GetHeight(), false, dx, ox, oy,
                   Composition(transparent, transparentColor, std::nullopt), dy, tile, target, angle);
}

void ComposeTiledBigPictureBlendPrn(PageTile& page, const TBigBitmap& picture, int dx, int ox, int oy,
                                    bool transparent, ColorValue transparentColor, int dy, const PixelRect& tile,
                                    const PixelRect& target, double angle, std::uint8_t alpha)
{
    if (picture.GetEmpty())
        return;
    ComposePrinter(page, PictureRows(picture), picture.GetWidth(), picture.GetHeight(), false, dx, ox, oy,
                   Composition(transparent, transparentColor, alpha), dy, tile, target, angle);
}

bool FillPolygonTileImagePrn(PageTile& page, std::span<const QPoint> points, int ox, int oy, bool grey,
                             const PixelRect& target, bool transparent, const PixelRect& tile,
                             const DrawingSurface* picture, float angle, const PixelRect& reference)
{
    if (!picture)
        return true;
    if (TileIsEmpty(tile))
        return false;
    const PreparedPicture prepared(*picture, grey);
    ScopedClip keep(page.surface);
    const std::vector<QPoint> device = ToTilePixels(page, points);
    keep.Restrict(page.surface.PolygonRegion(device, PolygonFillRule::Alternate));
    int dx = 0, dy = 0;
    PrinterCentreOffsets(reference, target, dx, dy);
    ComposeTiledPicturePrn(page, prepared.Get(), dx, ox, oy, transparent, clWhite, dy, tile, target, angle);
    return false;
}

bool FillPolygonTileImageBlendPrn(PageTile& page, std::span<const QPoint> points, int ox, int oy, bool grey,
                                  const PixelRect& target, bool transparent, const PixelRect& tile,
                                  const DrawingSurface* picture, std::optional<ColorValue> solidColor, float angle,
                                  const PixelRect& reference, std::uint8_t alpha)
{
    std::unique_ptr<DrawingSurface> solid;
    PixelRect tileRect = tile;
    if (solidColor) {
        // A colour instead of a picture: every texel is the colour, so any
        // tile gives the same pixels, and the colour is blended whatever it
        // is (white too), as the screen's translucent colour fill does.
        solid = SolidPicture(128, *solidColor, false);
        picture = solid.get();
        if (TileIsEmpty(tileRect))
            tileRect = PixelRect{0, 0, 128, 128};
    }
    if (!picture)
        return true;
    if (TileIsEmpty(tileRect))
        return false;
    const PreparedPicture prepared(*picture, grey);
    ScopedClip keep(page.surface);
    const std::vector<QPoint> device = ToTilePixels(page, points);
    keep.Restrict(page.surface.PolygonRegion(device, PolygonFillRule::Alternate));
    int dx = 0, dy = 0;
    PrinterCentreOffsets(reference, target, dx, dy);
    Composition how(transparent, clWhite, alpha);
    if (solidColor) {
        how.keyedTexels = false;
        how.transparent = false;
    }
    const DrawingSurface& p = prepared.Get();
    ComposePrinter(page, PictureRows(p), p.Width(), p.Height(), true, dx, ox, oy, how, dy, tileRect, target, angle);
    return false;
}

bool FillPolygonTileImageFastPrn(PageTile& page, std::span<const QPoint> points, int ox, int oy, bool grey,
                                 const PixelRect& target, bool transparent, const PixelRect& tile,
                                 const DrawingSurface* picture, float angle, const PixelRect& reference)
{
    if (!picture)
        return true;
    if (TileIsEmpty(tile))
        return false;
    const i64 tw = i64(tile.right) - tile.left, th = i64(tile.bottom) - tile.top;
    if (!CanStretchToTile(tw, th))
        return FillPolygonTileImagePrn(page, points, ox, oy, grey, target, transparent, tile, picture, angle,
                                       reference);
    const PreparedPicture prepared(*picture, grey);
    TBigBitmap stretched;
    stretched.SetSize(int(tw), int(th), 3);
    stretched.SetDrawMode(1);
    stretched.Canvas().StretchDraw(PixelRect{0, 0, int(tw), int(th)}, prepared.Get());
    ScopedClip keep(page.surface);
    const std::vector<QPoint> device = ToTilePixels(page, points);
    keep.Restrict(page.surface.PolygonRegion(device, PolygonFillRule::Alternate));
    int dx = 0, dy = 0;
    PrinterCentreOffsets(reference, target, dx, dy);
    ComposeTiledBigPicturePrn(page, stretched, dx, ox, oy, transparent, clWhite, dy, tile, target, angle);
    return false;
}

bool FillPolygonSolidBlendFastPrn(PageTile& page, std::span<const QPoint> points, int ox, int oy, bool grey,
                                  const PixelRect& target, bool transparent, const PixelRect& tile,
                                  ColorValue color, float angle, const PixelRect& reference, std::uint8_t alpha)
{
    (void)transparent;  // a colour is blended whatever it is, white too
    constexpr int kSolidSize = 1024;
    const std::unique_ptr<DrawingSurface> solid = SolidPicture(kSolidSize, color, grey);
    // Every texel is the colour, so the tile only needs to be of some size:
    // the given one, kept within the colour picture's.
    i64 tw = i64(tile.right) - tile.left, th = i64(tile.bottom) - tile.top;
    if (tw <= 0 || th <= 0)
        tw = th = kSolidSize;
    tw = std::min<i64>(tw, kSolidSize);
    th = std::min<i64>(th, kSolidSize);
    TBigBitmap stretched;
    stretched.SetSize(int(tw), int(th), 3);
    stretched.SetDrawMode(1);
    stretched.Canvas().StretchDraw(PixelRect{0, 0, int(tw), int(th)}, *solid);
    ScopedClip keep(page.surface);
    const std::vector<QPoint> device = ToTilePixels(page, points);
    keep.Restrict(page.surface.PolygonRegion(device, PolygonFillRule::Alternate));
    int dx = 0, dy = 0;
    PrinterCentreOffsets(reference, target, dx, dy);
    Composition how(false, clWhite, alpha);
    how.keyedTexels = false;
    ComposePrinter(page, PictureRows(stretched), tw, th, false, dx, ox, oy, how, dy,
                   PixelRect{0, 0, int(tw), int(th)}, target, angle);
    return false;
}
