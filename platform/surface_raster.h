#pragma once
#include "platform/surface_tools.h"
#include <QPointF>
#include <algorithm>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The pixel rules of the drawing surface, written here because QPainter's
// aliased rules differ from the ones the system's drawings were made with:
// - a pixel (x, y) is the integer point (x, y);
// - a 1-pixel line lights the pixels from its start up to, not including,
//   its end;
// - a fill covers the pixels whose point lies inside the outline, or on a
//   left or top edge of it (right and bottom edges are outside);
// - every pixel of one line or one fill is touched once, so XOR drawing of a
//   shape is undone by drawing it again.

namespace surface_raster {

// Rounds to the nearest pixel as floor(v + 0.5); NaN gives 0 and values
// beyond the int range are clamped, so no conversion is undefined.
int RoundToPixel(double v);
// Clamps a real to the int range (NaN gives 0), then truncates toward zero.
int TruncateToPixel(double v);

// Writable view of the pixel rows of an image.
struct PixelRows {
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int bytesPerPixel = 3;  // B, G, R (+ 0xFF for 32-bit pixels)
    int width = 0;
    int height = 0;

    uchar* At(int x, int y) const { return bits + y * bytesPerLine + x * bytesPerPixel; }
};

// The visible part of the surface: the whole of it, or a region within it.
class ClipArea {
public:
    ClipArea() = default;
    // The whole surface of the given size.
    explicit ClipArea(QSize size);
    // The part of the region that lies on the surface.
    ClipArea(QSize size, const QRegion& region);

    bool IsWholeSurface() const { return whole_; }
    bool IsSingleRect() const { return singleRect_; }
    const QRect& Box() const { return box_; }
    const QRegion& Region() const { return region_; }
    bool Contains(int x, int y) const;
    // Calls f(x0, x1) for every visible piece [x0, x1) of the row span [x0, x1).
    template <class F>
    void ForEachVisibleSpan(int y, int x0, int x1, F&& f) const;

private:
    bool whole_ = true;
    bool singleRect_ = true;
    QRect box_;
    QRegion region_;
    std::vector<QRect> rects_;  // banded: sorted by rows, then columns
};

struct PixelColor {
    uchar b = 0, g = 0, r = 0;
};
// Inline: built through a byte-wise store and load out of line, it stalled
// on every line drawn.
inline PixelColor ToPixelColor(ColorValue c)
{
    return PixelColor{uchar(ColorBlue(c)), uchar(ColorGreen(c)), uchar(ColorRed(c))};
}

inline void ApplyPixel(uchar* p, const PixelColor& c, RasterMode mode)
{
    switch (mode) {
    case RasterMode::Copy:
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
        break;
    case RasterMode::Xor:
        p[0] ^= c.b, p[1] ^= c.g, p[2] ^= c.r;
        break;
    case RasterMode::NotXor:
        p[0] = uchar(~(p[0] ^ c.b)), p[1] = uchar(~(p[1] ^ c.g)), p[2] = uchar(~(p[2] ^ c.r));
        break;
    }
}

// What a 1-pixel line paints.
struct LinePaint {
    PixelColor color;
    RasterMode mode = RasterMode::Copy;
    const std::vector<int>* runs = nullptr;  // drawn/skipped lengths; null or empty: solid
    bool paintGaps = false;                  // opaque background: gaps in gapColor
    PixelColor gapColor;
};

// Draws the 1-pixel line from a to b without its last pixel. The minor
// coordinate of each step is the ideal one rounded to the nearest pixel,
// halves toward the start. patternPos is the running position in the dash
// pattern; it advances by the line's step count.
void DrawThinLine(const PixelRows& px, const ClipArea& clip, QPoint a, QPoint b, const LinePaint& paint,
                  std::int64_t& patternPos);

// Whether the pixel lies on the box.
inline bool PixelWithin(QPoint p, const QRect& box)
{
    return p.x() >= box.left() && p.x() <= box.right() && p.y() >= box.top() && p.y() <= box.bottom();
}

// The pixels DrawThinLineWithin lights from a to b, handed to plot(i) in
// order as i, an index that starts at `first` (a's) and moves by `column`
// per column and by `row` per row: a picture's bytes and a map of a bit per
// pixel walk the very same pixels. Returns the line's steps.
template <class Plot>
[[gnu::always_inline]] inline int ForEachThinLinePixelWithin(QPoint a, QPoint b, std::int64_t first,
                                                             std::int64_t column, std::int64_t row, Plot&& plot)
{
    // Both ends lie on the picture: no difference overflows.
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int n = xMajor ? adx : ady;  // steps; the end point is not drawn
    if (n == 0)
        return 0;
    if (n == 1) {
        // One step: the start pixel alone (most of a small arc's steps).
        plot(first);
        return 1;
    }
    const std::int64_t twoM = 2 * std::int64_t(xMajor ? ady : adx), twoN = 2 * std::int64_t(n);
    const std::int64_t alongX = dx < 0 ? -column : column, alongY = dy < 0 ? -row : row;
    const std::int64_t majorStride = xMajor ? alongX : alongY, minorStride = xMajor ? alongY : alongX;
    std::int64_t i = first;
    std::int64_t err = -n;  // as DrawThinLine starts a line on the box
    for (int k = 0; k < n; ++k) {
        plot(i);
        i += majorStride;
        err += twoM;
        if (err > 0) {
            i += minorStride;
            err -= twoN;
        }
    }
    return n;
}

// DrawThinLine's pixels for a solid line in copy mode under a clip of one
// rectangle whose box holds both ends (PixelWithin): every pixel between
// them then lies on the box too, so none is tested, and the line takes no
// set-up for a part cut away. A picture's small lines (a thumbnail's, a
// short arc's steps) are mostly a few pixels long, and the general road's
// set-up cost several times their pixels.
// Returns the line's steps, which a pattern moves on by.
inline int DrawThinLineWithin(const PixelRows& px, QPoint a, QPoint b, PixelColor color)
{
    const uchar cb = color.b, cg = color.g, cr = color.r;
    uchar* const bits = px.bits;
    const std::int64_t bpp = px.bytesPerPixel, bpl = px.bytesPerLine;
    return ForEachThinLinePixelWithin(a, b, std::int64_t(a.y()) * bpl + std::int64_t(a.x()) * bpp, bpp, bpl,
                                      [&](std::int64_t i) {
                                          uchar* p = bits + i;
                                          p[0] = cb, p[1] = cg, p[2] = cr;
                                      });
}

// What a fill paints.
struct FillPaint {
    PixelColor color;
    RasterMode mode = RasterMode::Copy;
    const uchar* hatchRows = nullptr;  // 8 rows of 8 bits (0x80 = column 0); null: solid
    bool paintGaps = false;            // opaque background: hatch gaps in gapColor
    PixelColor gapColor;
};

// The 8x8 pattern of a hatch style, or null for solid and clear.
const uchar* HatchRows(BrushStyle style);

void FillSpan(const PixelRows& px, const ClipArea& clip, int y, int x0, int x1, const FillPaint& paint);

using Contours = std::vector<std::vector<QPointF>>;

// Calls span(y, x0, x1) for the pixels [x0, x1) of row y covered by the
// closed contours under the rule, for rows firstRow..lastRow.
void ScanContours(const Contours& contours, PolygonFillRule rule, int firstRow, int lastRow,
                  const std::function<void(int, int, int)>& span);

void FillContours(const PixelRows& px, const ClipArea& clip, const Contours& contours, PolygonFillRule rule,
                  const FillPaint& paint);

// Round pens. A pen of radius r widens each segment of a polyline to a
// capsule: the segment's sides moved out by r, closed at each end by half a
// circle drawn as half a polygon of ceil(pi r / 1.5) sides (4 to 256). The
// stroke is the union of the capsules, filled under the fill rule above,
// each pixel once. A segment of no length adds nothing; a closed polyline
// of three or more points adds the segment back to its start.
void FillRoundStroke(const PixelRows& px, const ClipArea& clip, std::span<const QPointF> points, bool closed,
                     double radius, const FillPaint& paint);

// The pixels a fill of the contours covers within limit, as a region.
QRegion ContoursToRegion(const Contours& contours, PolygonFillRule rule, const QRect& limit);

template <class F>
void ClipArea::ForEachVisibleSpan(int y, int x0, int x1, F&& f) const
{
    if (y < box_.top() || y > box_.bottom())
        return;
    if (singleRect_) {
        const int a = std::max(x0, box_.left());
        const int b = std::min(x1, box_.right() + 1);
        if (a < b)
            f(a, b);
        return;
    }
    // First rectangle whose band reaches row y.
    auto it = std::lower_bound(rects_.begin(), rects_.end(), y,
                               [](const QRect& r, int row) { return r.bottom() < row; });
    for (; it != rects_.end() && it->top() <= y; ++it) {
        if (it->bottom() < y)
            continue;
        const int a = std::max(x0, it->left());
        const int b = std::min(x1, it->right() + 1);
        if (a < b)
            f(a, b);
    }
}

}  // namespace surface_raster
