#include "output/texturecompose.h"

#include "platform/colortext.h"
#include "platform/emf.h"
#include "platform/numtext.h"
#include "platform/surface.h"
#include "render/bmpshape.h"
#include "render/tiledfill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using i64 = std::int64_t;

// Pixels of one composed band (12 MB of picture): a destination as large as
// a page at a high resolution is composed and recorded a band at a time.
constexpr i64 kBandPixels = i64(1) << 22;
// Logical coordinates stay within this, as the canvases keep them.
constexpr double kCoordinateLimit = double(1 << 30);

int ClampToInt(i64 v)
{
    return int(std::clamp<i64>(v, INT_MIN, INT_MAX));
}

struct Rect64 {
    i64 left = 0, top = 0, right = 0, bottom = 0;
};

Rect64 Normalised(const PixelRect& r)
{
    return Rect64{std::min<i64>(r.left, r.right), std::min<i64>(r.top, r.bottom), std::max<i64>(r.left, r.right),
                  std::max<i64>(r.top, r.bottom)};
}

bool IsEmpty(const PixelRect& r)
{
    return r.left == r.right || r.top == r.bottom;
}

// Composes the rows and columns of a page tile; the target rectangle is in
// the composers' order (left, upper edge, right, lower edge).
using BandComposer = std::function<void(PageTile& page, const PixelRect& target)>;

// The device pixels of a run of logical pixels (x0 .. x1 - 1, y): from the
// first to the last, as SETPIXELV would put them.
QRect RunOnDevice(const EmfRecorder& target, i64 x0, i64 x1, i64 y)
{
    const QPoint p = target.LogicalToDevice(QPoint(ClampToInt(x0), ClampToInt(y)));
    const QPoint q = target.LogicalToDevice(QPoint(ClampToInt(x1 - 1), ClampToInt(y)));
    return QRect(p, q).normalized();
}

// Runs the recording with the clip narrowed to the device rectangles, then
// puts the clip back as it was; nothing for no rectangles.
void RecordThrough(EmfRecorder& target, const std::vector<QRect>& pixels, const std::function<void()>& record)
{
    if (pixels.empty())
        return;
    QRegion narrowed;
    narrowed.setRects(pixels.data(), int(pixels.size()));
    const QRegion clip = target.ClipRegion();
    const bool hadClip = target.HasClip();
    target.SetClipRegion(clip.intersected(narrowed));
    record();
    if (hadClip)
        target.SetClipRegion(clip);
    else
        target.ClearClip();
}

// Records a composed band with its row 0 at the logical row upper, as one
// picture. With a key colour, the picture goes through the clip narrowed to
// the pixels of other colours, so that the key's pixels leave the metafile
// as it was; players that clip exactly (all of them, by the clip path) but
// know no raster operations or alpha (Inkscape) then show the same.
void RecordBand(EmfRecorder& target, const DrawingSurface& band, i64 left, i64 upper, int w, int rows,
                bool transparent, ColorValue key)
{
    const int x = ClampToInt(left), y = ClampToInt(upper);
    if (!transparent) {
        // A negative height: row 0 of the band lies at the larger y, on top.
        target.CopyFrom(band, 0, 0, w, rows, x, y, w, -rows, CopyMode::Copy);
        return;
    }
    const uchar k[3] = {uchar(ColorBlue(key)), uchar(ColorGreen(key)), uchar(ColorRed(key))};
    std::vector<QRect> runs;
    for (int r = 0; r < rows; ++r) {
        const uchar* n = band.ScanLine(r);
        int runStart = -1;
        for (int c = 0; c <= w; ++c, n += 3) {
            const bool painted = c < w && !(n[0] == k[0] && n[1] == k[1] && n[2] == k[2]);
            if (painted && runStart < 0)
                runStart = c;
            if (!painted && runStart >= 0) {
                runs.push_back(RunOnDevice(target, left + runStart, left + c, upper - r));
                runStart = -1;
            }
        }
    }
    RecordThrough(target, runs, [&] { target.CopyFrom(band, 0, 0, w, rows, x, y, w, -rows, CopyMode::Copy); });
}

// The composition of dest (part of it on the device) band by band: each
// band starts white, or as the picture below for a translucent composition,
// is composed by the page-tile composer, keeps white where the composition
// has no clip row or column (or nothing below), and is recorded.
void ComposeAndRecord(EmfRecorder& target, const PixelRect& clipRect, const PixelRect& destRect,
                      const DrawingSurface* below, bool blend, bool transparent, ColorValue key,
                      const BandComposer& compose)
{
    const Rect64 d = Normalised(destRect);
    const Rect64 v = Normalised(VisibleLogicalRect(target));
    const Rect64 c = Normalised(clipRect);
    // Columns x0 .. x1 - 1; rows at logical y from upper edge yTop down to
    // just above yBottom (composition row j lies at y = d.bottom - j).
    const i64 x0 = std::max(d.left, v.left), x1 = std::min(d.right, v.right);
    const i64 yTop = std::min(d.bottom, v.bottom), yBottom = std::max(d.top, v.top);
    if (d.right <= d.left || d.bottom <= d.top || x0 >= x1 || yBottom >= yTop)
        return;
    const PixelRect composerTarget{ClampToInt(d.left), ClampToInt(d.bottom), ClampToInt(d.right),
                                   ClampToInt(d.top)};
    const i64 w = x1 - x0;
    const i64 rowsPerBand = std::clamp<i64>(kBandPixels / w, 1, yTop - yBottom);
    DrawingSurface band{int(w), int(rowsPerBand)};
    if (band.Width() != w || band.Height() != rowsPerBand)
        return;  // no memory for the band
    const bool belowLimits = blend && below != nullptr;
    for (i64 upper = yTop; upper > yBottom; upper -= rowsPerBand) {
        const i64 rows = std::min(rowsPerBand, upper - yBottom);
        band.FillRect(0, 0, int(w), int(rows), clWhite);
        // Pixel (0, 0) of the picture below is the clip's upper left corner.
        if (belowLimits)
            band.CopyFrom(*below, ClampToInt(x0 - c.left), ClampToInt(c.bottom - upper), int(w), int(rows), 0, 0,
                          int(w), int(rows));
        PageTile page{band, PixelRect{int(x0), int(upper - rows), int(x1), int(upper)}};
        compose(page, composerTarget);
        // Rows above the clip and columns left of it are not composed; nor,
        // for a translucent composition, those without a pixel below.
        const i64 rowsAbove = std::clamp<i64>(upper - c.bottom, 0, rows);
        const i64 columnsLeft = std::clamp<i64>(c.left - x0, 0, w);
        if (rowsAbove > 0)
            band.FillRect(0, 0, int(w), int(rowsAbove), clWhite);
        if (columnsLeft > 0)
            band.FillRect(0, 0, int(columnsLeft), int(rows), clWhite);
        if (belowLimits) {
            const i64 firstRowBeyond = std::clamp<i64>(upper - c.bottom + below->Height(), 0, rows);
            const i64 firstColumnBeyond = std::clamp<i64>(c.left - x0 + below->Width(), 0, w);
            if (firstRowBeyond < rows)
                band.FillRect(0, int(firstRowBeyond), int(w), int(rows), clWhite);
            if (firstColumnBeyond < w)
                band.FillRect(int(firstColumnBeyond), 0, int(w), int(rows), clWhite);
        }
        RecordBand(target, band, x0, upper, int(w), int(rows), transparent, key);
    }
}

// A picture of one colour; its one texel colour is what it holds.
std::unique_ptr<DrawingSurface> SolidPicture(ColorValue color, bool grey, ColorValue& texel)
{
    constexpr int kSize = 128;
    texel = grey ? ColorToGrey(color) : ColorToRGB(color);
    auto picture = std::make_unique<DrawingSurface>(kSize, kSize);
    picture->FillRect(0, 0, kSize, kSize, texel);
    return picture;
}

bool FillPolygon(EmfRecorder& target, std::span<const QPoint> points, int ex, int ey, bool grey,
                 const PixelRect& dest, bool transparent, const PixelRect& tile, const DrawingSurface* picture,
                 std::optional<ColorValue> solidColor, float angle, const PixelRect& reference, const PixelRect& clip,
                 const DrawingSurface* below, std::optional<std::uint8_t> alpha)
{
    std::unique_ptr<DrawingSurface> own;
    PixelRect textureTile = tile;
    ColorValue key = clWhite;
    if (solidColor) {
        // Every texel is the colour: any tile gives the same pixels, and a
        // key colour unlike it blends every pixel, white too.
        ColorValue texel = 0;
        own = SolidPicture(*solidColor, grey, texel);
        picture = own.get();
        textureTile = PixelRect{0, 0, picture->Width(), picture->Height()};
        key = texel ^ 1;
        transparent = false;
    } else if (picture != nullptr && grey) {
        own = std::make_unique<DrawingSurface>(picture->Width(), picture->Height());
        own->CopyFrom(*picture, 0, 0, picture->Width(), picture->Height(), 0, 0, picture->Width(),
                      picture->Height());
        BitmapToGrey(*own);
        picture = own.get();
    }
    if (picture == nullptr)
        return true;
    if (i64(textureTile.right) - textureTile.left <= 0 || i64(textureTile.bottom) - textureTile.top <= 0 ||
        IsEmpty(reference))
        return false;
    const QRegion region = target.PolygonRegion(points, PolygonFillRule::Alternate);
    if (region.isEmpty())
        return false;
    target.SetClipRegion(region);
    int ox = 0, oy = 0;
    MetaAnchorOffsets(reference, dest, ox, oy);
    if (alpha)
        MetaComposePictureBlend(target, *picture, below, clip, ex, ey, transparent, key, *alpha, ox, oy, angle,
                                textureTile, dest);
    else
        MetaComposePicture(target, *picture, clip, ex, ey, transparent, key, ox, oy, angle, textureTile, dest);
    target.ClearClip();
    return false;
}

}  // namespace

PixelRect VisibleLogicalRect(const EmfRecorder& target)
{
    const LogicalBox box = LogicalClipBox(target);
    if (box.Empty())
        return PixelRect{};
    // Two pixels more on every side cover the rounding of the mapping.
    const auto edge = [](double v) {
        return int(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
    };
    return PixelRect{edge(std::floor(box.left) - 2), edge(std::floor(box.top) - 2), edge(std::ceil(box.right) + 2),
                     edge(std::ceil(box.bottom) + 2)};
}

void MetaAnchorOffsets(const PixelRect& reference, const PixelRect& dest, int& ox, int& oy)
{
    const auto centre = [](int a, int b) { return (i64(a) + b) / 2; };
    ox = ClampToInt(centre(reference.left, reference.right) - centre(dest.left, dest.right));
    oy = ClampToInt(-(centre(reference.top, reference.bottom) - centre(dest.top, dest.bottom)));
}

void MetaComposePicture(EmfRecorder& target, const DrawingSurface& picture, const PixelRect& clip, int ex, int ey,
                        bool transparent, ColorValue transparentColor, int ox, int oy, double angle,
                        const PixelRect& tile, const PixelRect& dest)
{
    if (tile.right == tile.left || tile.bottom == tile.top)
        return;
    ComposeAndRecord(target, clip, dest, nullptr, false, transparent, transparentColor,
                     [&](PageTile& page, const PixelRect& t) {
                         ComposeTiledPicturePrn(page, picture, ox, ex, ey, false, transparentColor, oy, tile, t,
                                                angle);
                     });
}

void MetaComposePictureBlend(EmfRecorder& target, const DrawingSurface& picture, const DrawingSurface* below,
                             const PixelRect& clip, int ex, int ey, bool transparent, ColorValue transparentColor,
                             std::uint8_t alpha, int ox, int oy, double angle, const PixelRect& tile,
                             const PixelRect& dest)
{
    if (tile.right == tile.left || tile.bottom == tile.top)
        return;
    ComposeAndRecord(target, clip, dest, below, true, transparent, transparentColor,
                     [&](PageTile& page, const PixelRect& t) {
                         ComposeTiledPictureBlendPrn(page, picture, ox, ex, ey, false, transparentColor, oy, tile, t,
                                                     angle, alpha);
                     });
}

void MetaComposeBandedPicture(EmfRecorder& target, const TBigBitmap& picture, const PixelRect& clip, int ex,
                              int ey, bool transparent, ColorValue transparentColor, int ox, int oy, double angle,
                              const PixelRect& dest)
{
    if (picture.GetEmpty())
        return;
    const PixelRect tile{0, 0, picture.GetWidth(), picture.GetHeight()};
    ComposeAndRecord(target, clip, dest, nullptr, false, transparent, transparentColor,
                     [&](PageTile& page, const PixelRect& t) {
                         ComposeTiledBigPicturePrn(page, picture, ox, ex, ey, false, transparentColor, oy, tile, t,
                                                   angle);
                     });
}

void MetaComposeBandedPictureBlend(EmfRecorder& target, const TBigBitmap& picture, const DrawingSurface* below,
                                   const PixelRect& clip, int ex, int ey, bool transparent,
                                   ColorValue transparentColor, std::uint8_t alpha, int ox, int oy, double angle,
                                   const PixelRect& dest)
{
    if (picture.GetEmpty())
        return;
    const PixelRect tile{0, 0, picture.GetWidth(), picture.GetHeight()};
    ComposeAndRecord(target, clip, dest, below, true, transparent, transparentColor,
                     [&](PageTile& page, const PixelRect& t) {
                         ComposeTiledBigPictureBlendPrn(page, picture, ox, ex, ey, false, transparentColor, oy, tile,
                                                        t, angle, alpha);
                     });
}

bool MetaFillPolygonPicture(EmfRecorder& target, std::span<const QPoint> points, int ex, int ey, bool grey,
                            const PixelRect& dest, bool transparent, const PixelRect& tile,
                            const DrawingSurface* picture, float angle, const PixelRect& reference,
                            const PixelRect& clip)
{
    return FillPolygon(target, points, ex, ey, grey, dest, transparent, tile, picture, std::nullopt, angle,
                       reference, clip, nullptr, std::nullopt);
}

bool MetaFillPolygonPictureBlend(EmfRecorder& target, std::span<const QPoint> points, int ex, int ey, bool grey,
                                 const PixelRect& dest, bool transparent, const PixelRect& tile,
                                 const DrawingSurface* picture, std::optional<ColorValue> solidColor, float angle,
                                 const PixelRect& reference, const PixelRect& clip, const DrawingSurface* below,
                                 std::uint8_t alpha)
{
    return FillPolygon(target, points, ex, ey, grey, dest, transparent, tile, picture, solidColor, angle, reference,
                       clip, below, alpha);
}

void TexMapQuadToMetafile(EmfRecorder& target, std::span<const TexVertex64> corners, const DrawingSurface& picture,
                          double U, double V)
{
    if (corners.size() < 4 || picture.Width() < 1 || picture.Height() < 1)
        return;
    i64 px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = TruncToInt(std::clamp(corners[std::size_t(i)].x, -kCoordinateLimit, kCoordinateLimit));
        py[i] = TruncToInt(std::clamp(corners[std::size_t(i)].y, -kCoordinateLimit, kCoordinateLimit));
    }
    // The corners' box, inclusive, as far as the device shows it.
    const Rect64 v = Normalised(VisibleLogicalRect(target));
    const i64 x0 = std::max(*std::min_element(px, px + 4), v.left);
    const i64 x1 = std::min(*std::max_element(px, px + 4), v.right);
    const i64 y0 = std::max(*std::min_element(py, py + 4), v.top);
    const i64 y1 = std::min(*std::max_element(py, py + 4), v.bottom);
    if (x0 > x1 || y0 > y1)
        return;
    const i64 w = x1 - x0 + 1;
    const i64 rowsPerBand = std::clamp<i64>(kBandPixels / w, 1, y1 - y0 + 1);
    // The mapper writes the pixels it covers and no other: mapped over a
    // white and over a black picture, a pixel that comes out the same in
    // both is covered, and shows its texel (white ones too); the others
    // stay transparent.
    DrawingSurface overWhite{int(w), int(rowsPerBand)};
    DrawingSurface overBlack{int(w), int(rowsPerBand)};
    QImage band(int(w), int(rowsPerBand), QImage::Format_ARGB32);
    if (overWhite.Width() != w || overBlack.Height() != rowsPerBand || band.isNull())
        return;
    for (i64 top = y0; top <= y1; top += rowsPerBand) {
        const i64 rows = std::min(rowsPerBand, y1 - top + 1);
        // The mapping depends on positions relative to corner 0 only, so the
        // corners move with the band by whole pixels.
        TexVertex64 shifted[4];
        for (int i = 0; i < 4; ++i) {
            shifted[i] = corners[std::size_t(i)];
            shifted[i].x = double(px[i] - x0);
            shifted[i].y = double(py[i] - top);
        }
        overWhite.FillRect(0, 0, int(w), int(rowsPerBand), clWhite);
        overBlack.FillRect(0, 0, int(w), int(rowsPerBand), clBlack);
        TexMapQuadToCanvas(overWhite, shifted, picture, U, V);
        TexMapQuadToCanvas(overBlack, shifted, picture, U, V);
        // The covered pixels narrow the clip too, for players that know no
        // alpha: each run of them in a row is one rectangle.
        std::vector<QRect> runs;
        for (int r = 0; r < rows; ++r) {
            const uchar* a = overWhite.ScanLine(r);
            const uchar* b = overBlack.ScanLine(r);
            QRgb* out = reinterpret_cast<QRgb*>(band.scanLine(r));
            int runStart = -1;
            for (int c = 0; c <= w; ++c, a += 3, b += 3) {
                const bool covered = c < w && a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
                if (c < w)
                    out[c] = covered ? qRgb(a[2], a[1], a[0]) : 0x00FFFFFFu;
                if (covered && runStart < 0)
                    runStart = c;
                if (!covered && runStart >= 0) {
                    runs.push_back(RunOnDevice(target, x0 + runStart, x0 + c, top + r));
                    runStart = -1;
                }
            }
        }
        // Row r shows the logical pixel row top + r: the picture's rows run
        // up. A whole logical pixel covers the device pixel at its point,
        // which lies one unit before the point on an axis that the mapping
        // flips.
        const QPoint origin = target.LogicalToDevice(QPoint(0, 0)), unit = target.LogicalToDevice(QPoint(1, 1));
        const int shiftX = unit.x() < origin.x() ? -1 : 0, shiftY = unit.y() < origin.y() ? -1 : 0;
        bool full = false;
        RecordThrough(target, runs, [&] {
            const std::uint32_t recordsBefore = target.RecordCount();
            target.CopyFrom(band, 0, 0, int(w), int(rows), int(x0) + shiftX, int(top) + shiftY, int(w), int(rows),
                            CopyMode::Copy);
            full = target.RecordCount() == recordsBefore;
        });
        // A metafile that has reached the format's size takes no more
        // records: the rest of the picture need not be mapped.
        if (full)
            break;
    }
}
