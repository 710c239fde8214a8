#include "platform/surface_raster.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace surface_raster {

namespace {

// Reals are treated as lying on a pixel boundary when they miss it by less
// than this, so that rounding noise of computed outlines does not move spans.
constexpr double kEdgeEpsilon = 1e-9;

double ClampToIntRange(double v)
{
    if (std::isnan(v))
        return 0;
    return std::clamp(v, double(INT_MIN), double(INT_MAX));
}

[[gnu::noinline]] int CeilClamped(double v)
{
    return int(ClampToIntRange(std::ceil(v)));
}

// Pixel index of the first pixel at or right of (below) the real v.
inline int FirstPixelAtOrAfter(double v)
{
    const double w = v - kEdgeEpsilon;
    // Within the int range: truncated, and one more where a fraction was
    // cut off upward (ceil without the library's general path; called for
    // every row of every edge).
    if (w > double(INT_MIN) && w < double(INT_MAX)) [[likely]] {
        const int t = int(w);
        return t + (double(t) < w ? 1 : 0);
    }
    return CeilClamped(w);
}

// ceil(a / b) for b > 0.
__int128 CeilDiv(__int128 a, __int128 b)
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

std::int64_t CeilDiv64(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Lines of fewer steps than this have their first offset computed in 64
// bits: 2 * i * m stays below 2^61.
constexpr std::int64_t kSmallLine = std::int64_t(1) << 30;

}  // namespace

int RoundToPixel(double v)
{
    return int(ClampToIntRange(std::floor(ClampToIntRange(v) + 0.5)));
}

int TruncateToPixel(double v)
{
    return int(ClampToIntRange(v));
}

ClipArea::ClipArea(QSize size) : box_(QPoint(0, 0), size) {}

ClipArea::ClipArea(QSize size, const QRegion& region) : whole_(false)
{
    region_ = region.intersected(QRect(QPoint(0, 0), size));
    box_ = region_.boundingRect();
    rects_.assign(region_.begin(), region_.end());
    singleRect_ = rects_.size() <= 1;
}

bool ClipArea::Contains(int x, int y) const
{
    if (!box_.contains(x, y))
        return false;
    if (singleRect_)
        return true;
    bool inside = false;
    ForEachVisibleSpan(y, x, x + 1, [&](int, int) { inside = true; });
    return inside;
}

void DrawThinLine(const PixelRows& px, const ClipArea& clip, QPoint a, QPoint b, const LinePaint& paint,
                  std::int64_t& patternPos)
{
    const std::int64_t dx = std::int64_t(b.x()) - a.x();
    const std::int64_t dy = std::int64_t(b.y()) - a.y();
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const std::int64_t n = xMajor ? adx : ady;  // steps; the end point is not drawn
    if (n == 0)
        return;
    const std::int64_t m = xMajor ? ady : adx;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t major0 = xMajor ? a.x() : a.y();
    const std::int64_t minor0 = xMajor ? a.y() : a.x();
    const QRect& box = clip.Box();
    if (box.isEmpty()) {
        patternPos += n;
        return;
    }
    const std::int64_t lo = xMajor ? box.left() : box.top();
    const std::int64_t hi = xMajor ? box.right() : box.bottom();
    const std::int64_t minorLo = xMajor ? box.top() : box.left();
    const std::int64_t minorHi = xMajor ? box.bottom() : box.right();

    // Steps whose major coordinate lies on the visible box.
    std::int64_t iFirst, iLast;
    if (majorStep > 0) {
        iFirst = std::max<std::int64_t>(0, lo - major0);
        iLast = std::min<std::int64_t>(n - 1, hi - major0);
    } else {
        iFirst = std::max<std::int64_t>(0, major0 - hi);
        iLast = std::min<std::int64_t>(n - 1, major0 - lo);
    }

    const std::vector<int>* runs = (paint.runs && !paint.runs->empty()) ? paint.runs : nullptr;
    std::int64_t period = 0;
    if (runs)
        for (int r : *runs)
            period += std::max(r, 1);

    if (iFirst <= iLast) {
        // Offset of the minor coordinate at step i: ceil((2im - n) / 2n), the
        // nearest whole step with halves rounded toward the start.
        std::int64_t offset, err;  // err in (-2n, 0]
        if (iFirst == 0) {
            // ceil(-n / 2n) is 0: no division for a line that starts on the
            // visible box.
            offset = 0;
            err = -n;
        } else if (n < kSmallLine) {
            const std::int64_t num = 2 * iFirst * m - n;
            offset = CeilDiv64(num, 2 * n);
            err = num - 2 * n * offset;
        } else {
            const __int128 num = __int128(2) * iFirst * m - n;
            offset = std::int64_t(CeilDiv(num, __int128(2) * n));
            err = std::int64_t(num - __int128(2) * n * offset);
        }

        if (!runs && paint.mode == RasterMode::Copy && clip.IsSingleRect()) {
            // Solid lines in copy mode, the common case, without the pattern
            // and clip bookkeeping of every pixel.
            // The colour in locals: stores through the pixel pointer may
            // alias anything, which would reload it for every pixel.
            const uchar cb = paint.color.b, cg = paint.color.g, cr = paint.color.r;
            // The pixel's byte index follows the steps; it is used only
            // while the minor coordinate lies on the box.
            const std::int64_t bpp = px.bytesPerPixel, bpl = px.bytesPerLine;
            const std::int64_t majorStride = xMajor ? majorStep * bpp : majorStep * bpl;
            const std::int64_t minorStride = xMajor ? minorStep * bpl : minorStep * bpp;
            std::int64_t minor = minor0 + minorStep * offset;
            const std::int64_t major = major0 + majorStep * iFirst;
            std::int64_t index = xMajor ? minor * bpl + major * bpp : major * bpl + minor * bpp;
            const std::int64_t twoM = 2 * m, twoN = 2 * n;
            for (std::int64_t i = iFirst; i <= iLast; ++i) {
                if (minor >= minorLo && minor <= minorHi) {
                    uchar* p = px.bits + index;
                    p[0] = cb, p[1] = cg, p[2] = cr;
                }
                index += majorStride;
                err += twoM;
                if (err > 0) {
                    minor += minorStep;
                    index += minorStride;
                    err -= twoN;
                }
            }
            patternPos += n;
            return;
        }

        std::size_t runIndex = 0;
        std::int64_t leftInRun = 0;
        if (runs) {
            std::int64_t pos = (patternPos + iFirst) % period;
            if (pos < 0)
                pos += period;
            while (pos >= std::max((*runs)[runIndex], 1)) {
                pos -= std::max((*runs)[runIndex], 1);
                runIndex = (runIndex + 1) % runs->size();
            }
            leftInRun = std::max((*runs)[runIndex], 1) - pos;
        }

        for (std::int64_t i = iFirst; i <= iLast; ++i) {
            const std::int64_t major = major0 + majorStep * i;
            const std::int64_t minor = minor0 + minorStep * offset;
            bool drawn = true;
            if (runs) {
                drawn = (runIndex % 2) == 0;
                if (--leftInRun == 0) {
                    runIndex = (runIndex + 1) % runs->size();
                    leftInRun = std::max((*runs)[runIndex], 1);
                }
            }
            if (minor >= minorLo && minor <= minorHi && (drawn || paint.paintGaps)) {
                const int x = int(xMajor ? major : minor);
                const int y = int(xMajor ? minor : major);
                if (clip.IsSingleRect() || clip.Contains(x, y))
                    ApplyPixel(px.At(x, y), drawn ? paint.color : paint.gapColor, paint.mode);
            }
            err += 2 * m;
            if (err > 0) {
                ++offset;
                err -= 2 * n;
            }
        }
    }
    patternPos += n;
    if (period > 0)
        patternPos %= period;
}

const uchar* HatchRows(BrushStyle style)
{
    static const uchar kHorizontal[8] = {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00};
    static const uchar kVertical[8] = {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08};
    static const uchar kForward[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    static const uchar kBackward[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    static const uchar kCross[8] = {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08};
    static const uchar kDiagonalCross[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    switch (style) {
    case BrushStyle::Horizontal: return kHorizontal;
    case BrushStyle::Vertical: return kVertical;
    case BrushStyle::ForwardDiagonal: return kForward;
    case BrushStyle::BackwardDiagonal: return kBackward;
    case BrushStyle::Cross: return kCross;
    case BrushStyle::DiagonalCross: return kDiagonalCross;
    case BrushStyle::Solid:
    case BrushStyle::Clear: break;
    }
    return nullptr;
}

// Spans up to this many pixels are filled a word at a time, longer ones in
// doubling copies.
constexpr int kWordFilledSpan = 64;

void FillSpan(const PixelRows& px, const ClipArea& clip, int y, int x0, int x1, const FillPaint& paint)
{
    clip.ForEachVisibleSpan(y, x0, x1, [&](int a, int b) {
        uchar* p = px.At(a, y);
        if (!paint.hatchRows) {
            if (paint.mode == RasterMode::Copy && px.bytesPerPixel == 3) {
                // A few pixels by hand, then the filled part copied onto the
                // rest in doubling pieces: a cleared view is 6 MB of these.
                const int n = b - a;
                if (n <= 0)
                    return;
                if (n <= kWordFilledSpan) {
                    // Four pixels are three words, stored a word at a time:
                    // the spans of small shapes come by the million.
                    uchar four[12];
                    for (int k = 0; k < 12; k += 3)
                        four[k] = paint.color.b, four[k + 1] = paint.color.g, four[k + 2] = paint.color.r;
                    std::uint32_t words[3];
                    std::memcpy(words, four, sizeof words);
                    int x = 0;
                    for (; x + 4 <= n; x += 4, p += 12) {
                        std::memcpy(p, &words[0], 4);
                        std::memcpy(p + 4, &words[1], 4);
                        std::memcpy(p + 8, &words[2], 4);
                    }
                    for (; x < n; ++x, p += 3)
                        p[0] = paint.color.b, p[1] = paint.color.g, p[2] = paint.color.r;
                    return;
                }
                const int byHand = std::min(n, 8);
                for (int x = 0; x < byHand; ++x, p += 3)
                    p[0] = paint.color.b, p[1] = paint.color.g, p[2] = paint.color.r;
                uchar* const start = px.At(a, y);
                std::size_t filled = std::size_t(byHand) * 3;
                const std::size_t total = std::size_t(n) * 3;
                while (filled < total) {
                    const std::size_t piece = std::min(filled, total - filled);
                    std::memcpy(start + filled, start, piece);
                    filled += piece;
                }
            } else {
                for (int x = a; x < b; ++x, p += px.bytesPerPixel)
                    ApplyPixel(p, paint.color, paint.mode);
            }
            return;
        }
        const uchar bits = paint.hatchRows[y & 7];
        for (int x = a; x < b; ++x, p += px.bytesPerPixel) {
            if (bits & (0x80 >> (x & 7)))
                ApplyPixel(p, paint.color, paint.mode);
            else if (paint.paintGaps)
                ApplyPixel(p, paint.gapColor, paint.mode);
        }
    });
}

namespace {

struct Edge {
    double x0, y0, slope;  // slope: x per row
    int direction;         // +1 downward, -1 upward
    int firstRow, endRow;  // rows firstRow .. endRow - 1
    double XAt(double y) const { return x0 + (y - y0) * slope; }
};

struct Crossing {
    double x;
    int direction;
};

}  // namespace

namespace {

// ScanContours with the span call known to the compiler: a fill calls it for
// every row of every shape.
template <class Span>
void ScanContoursWith(const Contours& contours, PolygonFillRule rule, int firstRow, int lastRow, Span&& span)
{
    if (firstRow > lastRow)
        return;
    // Scratch lists kept between calls: a drawing fills many small shapes.
    thread_local std::vector<Edge> edges;
    thread_local std::vector<const Edge*> active;
    thread_local std::vector<Crossing> crossings;
    edges.clear();
    active.clear();
    for (const auto& contour : contours) {
        const std::size_t count = contour.size();
        if (count < 2)
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            QPointF p = contour[i];
            QPointF q = contour[(i + 1) % count];
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(q.x()) || !std::isfinite(q.y()))
                continue;
            int direction = 1;
            if (p.y() > q.y()) {
                std::swap(p, q);
                direction = -1;
            }
            const int top = std::max(FirstPixelAtOrAfter(p.y()), firstRow);
            const int end = std::min<std::int64_t>(std::int64_t(FirstPixelAtOrAfter(q.y())), std::int64_t(lastRow) + 1);
            if (top >= end)
                continue;  // horizontal, or outside the rows asked for
            edges.push_back(Edge{p.x(), p.y(), (q.x() - p.x()) / (q.y() - p.y()), direction, top, end});
        }
    }
    if (edges.empty())
        return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });

    std::size_t next = 0;
    int row = edges.front().firstRow;
    while (next < edges.size() || !active.empty()) {
        if (active.empty() && next < edges.size())
            row = std::max(row, edges[next].firstRow);
        while (next < edges.size() && edges[next].firstRow <= row)
            active.push_back(&edges[next++]);
        std::erase_if(active, [row](const Edge* e) { return e->endRow <= row; });
        if (active.empty())
            continue;

        crossings.clear();
        for (const Edge* e : active)
            crossings.push_back(Crossing{e->XAt(row), e->direction});
        // Two, the row of a convex shape, as the sort would order them.
        if (crossings.size() == 2) {
            if (crossings[1].x < crossings[0].x)
                std::swap(crossings[0], crossings[1]);
        } else {
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        }

        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += rule == PolygonFillRule::Alternate ? 1 : crossings[i].direction;
            const bool inside = rule == PolygonFillRule::Alternate ? (winding & 1) != 0 : winding != 0;
            if (!inside)
                continue;
            const int x0 = FirstPixelAtOrAfter(crossings[i].x);
            const int x1 = FirstPixelAtOrAfter(crossings[i + 1].x);
            if (x0 < x1)
                span(row, x0, x1);
        }
        ++row;
        if (row > lastRow)
            break;
    }
}

}  // namespace

void ScanContours(const Contours& contours, PolygonFillRule rule, int firstRow, int lastRow,
                  const std::function<void(int, int, int)>& span)
{
    ScanContoursWith(contours, rule, firstRow, lastRow, span);
}

namespace {

constexpr int kMaxCapSteps = 256;

// Sides of the half polygon of a round end: one per 1.5 pixels of its arc,
// 4 to 256.
int CapsuleCapSteps(double radius)
{
    const double steps = std::ceil(std::numbers::pi * radius / 1.5);
    if (std::isnan(steps))
        return 4;
    return int(std::clamp(steps, 4.0, double(kMaxCapSteps)));
}

// cos and sin of pi * i / steps for i = 0..steps: the corners of a unit half
// circle, turned and scaled for every capsule instead of evaluating the
// angles of each one anew.
const QPointF* HalfCircle(int steps)
{
    thread_local std::vector<QPointF> tables[kMaxCapSteps + 1];
    std::vector<QPointF>& table = tables[steps];
    if (table.empty()) {
        table.reserve(std::size_t(steps) + 1);
        for (int i = 0; i <= steps; ++i) {
            const double angle = std::numbers::pi * i / steps;
            table.emplace_back(std::cos(angle), std::sin(angle));
        }
    }
    return table.data();
}

struct RowSpan {
    int y, x0, x1;
};

// Scratch of the capsule scanner, kept between calls: a drawing strokes
// many short lines.
struct CapsuleScratch {
    std::vector<QPointF> corners;
    std::vector<int> cornerRows;  // FirstPixelAtOrAfter of each corner's y
};

// Appends the spans of the rows firstRow..lastRow of the capsule of the
// segment a-b, at most one per row, top down. The capsule is convex: going
// round it both ways from its top corner, the corners' rows only grow until
// its bottom corner, so every row meets exactly one edge on either side.
// Edges take rows and crossings exactly as in ScanContours (rows from the
// first pixel at or below the upper corner to the one at or below the lower
// corner, the crossing reckoned from the upper corner), so the two crossings
// bound the very span the general filler finds, without an edge list or
// sorting. Should the corners' rows ever not rise and fall so (corners that
// are not numbers, or rounding on a capsule far thinner than a pixel), the
// general filler scans that capsule itself.
void ScanCapsule(QPointF a, QPointF b, double radius, int firstRow, int lastRow, std::vector<RowSpan>& out)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length))
        return;
    const int steps = CapsuleCapSteps(radius);
    const QPointF* unit = HalfCircle(steps);
    const double ux = dx / length, uy = dy / length;

    // Corners: the half circle around b from the right side of the segment
    // to its left side, then the one around a back again.
    thread_local CapsuleScratch scratch;
    std::vector<QPointF>& corners = scratch.corners;
    std::vector<int>& rowOf = scratch.cornerRows;
    const int count = 2 * steps + 2;
    corners.resize(std::size_t(count));
    rowOf.resize(std::size_t(count));
    for (int i = 0; i <= steps; ++i) {
        const double c = unit[i].x(), s = unit[i].y();
        const double ox = radius * (uy * c + ux * s);
        const double oy = radius * (uy * s - ux * c);
        corners[std::size_t(i)] = QPointF(b.x() + ox, b.y() + oy);
        corners[std::size_t(steps + 1 + i)] = QPointF(a.x() - ox, a.y() - oy);
    }
    bool usable = true;
    int top = 0, bottom = 0;  // corners on the first and last row
    for (int i = 0; i < count; ++i) {
        const QPointF& p = corners[std::size_t(i)];
        usable = usable && std::isfinite(p.x()) && std::isfinite(p.y());
        rowOf[std::size_t(i)] = FirstPixelAtOrAfter(p.y());
        if (rowOf[std::size_t(i)] < rowOf[std::size_t(top)])
            top = i;
        if (rowOf[std::size_t(i)] > rowOf[std::size_t(bottom)])
            bottom = i;
    }
    // Going round, the corner rows must only rise and then only fall.
    int turns = 0, lastSign = 0, firstSign = 0;
    for (int i = 0; i < count && usable; ++i) {
        const int from = rowOf[std::size_t(i)], to = rowOf[std::size_t(i + 1 == count ? 0 : i + 1)];
        const int sign = (to > from) - (to < from);
        if (sign == 0)
            continue;
        if (firstSign == 0)
            firstSign = sign;
        else if (sign != lastSign)
            ++turns;
        lastSign = sign;
    }
    if (lastSign != firstSign)
        ++turns;
    const int rowTop = std::max(rowOf[std::size_t(top)], firstRow);
    const std::int64_t rowEnd = std::min<std::int64_t>(rowOf[std::size_t(bottom)], std::int64_t(lastRow) + 1);
    if (rowTop >= rowEnd)
        return;
    if (!usable || turns > 2) {
        ScanContours(Contours{corners}, PolygonFillRule::Winding, rowTop, int(rowEnd - 1),
                     [&](int y, int x0, int x1) { out.push_back(RowSpan{y, x0, x1}); });
        return;
    }

    // One side walks forward from the top corner, the other backward; each
    // keeps the edge from the corner at or above the row to the next one
    // below it.
    struct Side {
        int step, at, next;
        double x0 = 0, y0 = 0, slope = 0;
    };
    auto reach = [&](Side& side, std::int64_t row) {
        while (rowOf[std::size_t(side.next)] <= row) {
            side.at = side.next;
            side.next = (side.next + side.step + count) % count;
        }
        // From the edge's upper corner, as the general filler takes it.
        const QPointF& p = corners[std::size_t(side.at)];
        const QPointF& q = corners[std::size_t(side.next)];
        side.x0 = p.x();
        side.y0 = p.y();
        side.slope = (q.x() - p.x()) / (q.y() - p.y());
    };
    Side sides[2] = {{1, top, (top + 1) % count}, {-1, top, (top - 1 + count) % count}};
    for (Side& side : sides)
        reach(side, rowTop);
    Side& one = sides[0];
    Side& other = sides[1];
    for (std::int64_t row = rowTop; row < rowEnd; ++row) {
        if (rowOf[std::size_t(one.next)] <= row)
            reach(one, row);
        if (rowOf[std::size_t(other.next)] <= row)
            reach(other, row);
        const double xOne = one.x0 + (double(row) - one.y0) * one.slope;
        const double xOther = other.x0 + (double(row) - other.y0) * other.slope;
        const int x0 = FirstPixelAtOrAfter(std::min(xOne, xOther));
        const int x1 = FirstPixelAtOrAfter(std::max(xOne, xOther));
        if (x0 < x1)
            out.push_back(RowSpan{int(row), x0, x1});
    }
}

// Paints solid spans that lie in the rows of the clip box, as FillSpan
// would, with the clip, the raster mode and the pixel size looked at once
// for all of them.
template <RasterMode Mode, int BytesPerPixel>
void PaintSpansInBox(const PixelRows& px, const QRect& box, std::span<const RowSpan> spans, const PixelColor& c)
{
    const int left = box.left(), right = box.right() + 1;
    // B, G, R and the next pixel's B: 3-byte pixels are copied four bytes
    // at a time, the fourth rewritten by the next pixel (not past the span).
    const uchar word[4] = {c.b, c.g, c.r, c.b};
    for (const RowSpan& s : spans) {
        const int a = std::max(s.x0, left), b = std::min(s.x1, right);
        if (a >= b)
            continue;
        uchar* p = px.At(a, s.y);
        int x = a;
        if constexpr (Mode == RasterMode::Copy && BytesPerPixel == 3) {
            for (; x + 1 < b; ++x, p += 3)
                std::memcpy(p, word, 4);
        }
        for (; x < b; ++x, p += BytesPerPixel)
            ApplyPixel(p, c, Mode);
    }
}

template <RasterMode Mode>
void PaintSpansInBox(const PixelRows& px, const QRect& box, std::span<const RowSpan> spans, const PixelColor& c)
{
    if (px.bytesPerPixel == 3)
        PaintSpansInBox<Mode, 3>(px, box, spans, c);
    else
        PaintSpansInBox<Mode, 4>(px, box, spans, c);
}

void PaintSolidSpans(const PixelRows& px, const ClipArea& clip, std::span<const RowSpan> spans,
                     const FillPaint& paint)
{
    if (!clip.IsSingleRect() || paint.hatchRows || (px.bytesPerPixel != 3 && px.bytesPerPixel != 4)) {
        for (const RowSpan& s : spans)
            FillSpan(px, clip, s.y, s.x0, s.x1, paint);
        return;
    }
    switch (paint.mode) {
    case RasterMode::Copy: PaintSpansInBox<RasterMode::Copy>(px, clip.Box(), spans, paint.color); break;
    case RasterMode::Xor: PaintSpansInBox<RasterMode::Xor>(px, clip.Box(), spans, paint.color); break;
    case RasterMode::NotXor: PaintSpansInBox<RasterMode::NotXor>(px, clip.Box(), spans, paint.color); break;
    }
}

}  // namespace

void FillRoundStroke(const PixelRows& px, const ClipArea& clip, std::span<const QPointF> points, bool closed,
                     double radius, const FillPaint& paint)
{
    const QRect& box = clip.Box();
    if (box.isEmpty() || points.size() < 2)
        return;
    thread_local std::vector<RowSpan> spans;
    spans.clear();
    const std::size_t segments = points.size() - 1 + ((closed && points.size() > 2) ? 1 : 0);
    for (std::size_t i = 0; i < segments; ++i)
        ScanCapsule(points[i], points[(i + 1) % points.size()], radius, box.top(), box.bottom(), spans);
    if (segments > 1) {
        // Capsules overlap at the joints: their spans are merged row by row,
        // so that every pixel is painted once.
        std::sort(spans.begin(), spans.end(),
                  [](const RowSpan& p, const RowSpan& q) { return p.y != q.y ? p.y < q.y : p.x0 < q.x0; });
        std::size_t kept = 0;
        for (const RowSpan& s : spans) {
            if (kept > 0 && spans[kept - 1].y == s.y && s.x0 <= spans[kept - 1].x1)
                spans[kept - 1].x1 = std::max(spans[kept - 1].x1, s.x1);
            else
                spans[kept++] = s;
        }
        spans.resize(kept);
    }
    PaintSolidSpans(px, clip, spans, paint);
}

void FillContours(const PixelRows& px, const ClipArea& clip, const Contours& contours, PolygonFillRule rule,
                  const FillPaint& paint)
{
    const QRect& box = clip.Box();
    if (box.isEmpty())
        return;
    ScanContoursWith(contours, rule, box.top(), box.bottom(),
                     [&](int y, int x0, int x1) { FillSpan(px, clip, y, x0, x1, paint); });
}

QRegion ContoursToRegion(const Contours& contours, PolygonFillRule rule, const QRect& limit)
{
    if (limit.isEmpty())
        return QRegion();
    // Rows of spans, merged into bands of equal rows.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> rowSpans, bandSpans;
    int bandTop = 0, bandRow = INT_MIN;
    std::size_t bandStart = 0;

    auto closeBand = [&]() {
        for (std::size_t i = bandStart; i < rects.size(); ++i)
            rects[i].setBottom(bandRow);
    };
    auto flushRow = [&](int row) {
        if (rowSpans.empty())
            return;
        if (!bandSpans.empty() && row == bandRow + 1 && rowSpans == bandSpans) {
            bandRow = row;
        } else {
            if (!bandSpans.empty())
                closeBand();
            bandStart = rects.size();
            bandTop = row;
            bandRow = row;
            bandSpans = rowSpans;
            for (const auto& s : rowSpans)
                rects.push_back(QRect(QPoint(s.first, bandTop), QPoint(s.second - 1, bandTop)));
        }
        rowSpans.clear();
    };

    int currentRow = INT_MIN;
    ScanContours(contours, rule, limit.top(), limit.bottom(), [&](int y, int x0, int x1) {
        x0 = std::max(x0, limit.left());
        x1 = std::min(x1, limit.right() + 1);
        if (x0 >= x1)
            return;
        if (y != currentRow) {
            flushRow(currentRow);
            currentRow = y;
        }
        if (!rowSpans.empty() && rowSpans.back().second >= x0)
            rowSpans.back().second = std::max(rowSpans.back().second, x1);
        else
            rowSpans.emplace_back(x0, x1);
    });
    flushRow(currentRow);
    if (!bandSpans.empty())
        closeBand();

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace surface_raster
