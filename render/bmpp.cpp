#include "render/bmpp.h"
#include "platform/colortext.h"
#include "render/bmpshape.h"
#include "platform/dibutils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kBpp = 3;  // a TBMPP is always 24 bits per pixel

// The pixels of the source in 24-bit rows, for operations whose source may be
// the picture being rewritten.
DrawingSurface Copy24(const DrawingSurface& source)
{
    DrawingSurface copy(source.Width(), source.Height(), PixelLayout::Bgr24);
    copy.CopyFrom(source, 0, 0, source.Width(), source.Height(), 0, 0, source.Width(), source.Height());
    return copy;
}

// Calls f(pixel) for the B, G, R bytes of every pixel.
template <class F>
void ForEachPixel(TBMPP& bitmap, F f)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        uchar* p = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += kBpp)
            f(p);
    }
}

// The circular frame's ring in a picture of w x h: the radius (half the
// shorter side), the inner radius (radius - radius / divisor, a divisor
// below 1 counting as 1), the band between them and the centre.
struct FrameRing {
    int radius, inner, cx, cy;
    double band;
    FrameRing(int w, int h, int divisor)
        : radius(std::min(h / 2, w / 2)),
          inner(radius - radius / std::max(divisor, 1)),
          cx(w / 2),
          cy(h / 2),
          band(double(radius - inner))
    {
    }
};

void SetWhite(uchar* p)
{
    p[0] = p[1] = p[2] = 255;
}

}  // namespace

TBMPP::TBMPP() : DrawingSurface(1, 1, PixelLayout::Bgr24) {}

TBMPP::TBMPP(int width, int height) : DrawingSurface(width, height, PixelLayout::Bgr24) {}

void TBMPP::Assign(const DrawingSurface& source)
{
    if (&source == this)
        return;
    if (!Resize(source.Width(), source.Height()))
        return;
    CopyFrom(source, 0, 0, source.Width(), source.Height(), 0, 0, source.Width(), source.Height());
}

void TBMPP::FlipVertical(const DrawingSurface& source)
{
    const DrawingSurface from = Copy24(source);
    Resize(from.Width(), from.Height());
    const std::size_t rowBytes = std::size_t(from.Width()) * kBpp;
    for (int y = 0; y < Height(); ++y)
        std::memcpy(ScanLine(y), from.ScanLine(Height() - 1 - y), rowBytes);
}

void TBMPP::MirrorHorizontal(const DrawingSurface& source)
{
    const DrawingSurface from = Copy24(source);
    Resize(from.Width(), from.Height());
    const int w = Width();
    for (int y = 0; y < Height(); ++y) {
        const uchar* s = from.ScanLine(y);
        uchar* d = ScanLine(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(d + std::size_t(x) * kBpp, s + std::size_t(w - 1 - x) * kBpp, kBpp);
    }
}

void TBMPP::AdjustBrightness(int amount)
{
    if (amount < -255 || amount > 255)
        return;
    ForEachPixel(*this, [amount](uchar* p) {
        for (int c = 0; c < kBpp; ++c)
            p[c] = ClampByte(p[c] + amount);
    });
}

void TBMPP::Binarize(int threshold)
{
    ForEachPixel(*this, [threshold](uchar* p) {
        const uchar v = GreyValue(p[2], p[1], p[0]) > threshold ? 255 : 0;
        p[0] = p[1] = p[2] = v;
    });
}

void TBMPP::Negate()
{
    ForEachPixel(*this, [](uchar* p) {
        for (int c = 0; c < kBpp; ++c)
            p[c] = uchar(255 - p[c]);
    });
}

void TBMPP::SetChannels(int red, int green, int blue)
{
    ForEachPixel(*this, [=](uchar* p) {
        if (blue >= 0)
            p[0] = ClampByte(blue);
        if (green >= 0)
            p[1] = ClampByte(green);
        if (red >= 0)
            p[2] = ClampByte(red);
    });
}

void TBMPP::WhitenAbove(int threshold)
{
    ForEachPixel(*this, [threshold](uchar* p) {
        if (p[0] > threshold || p[1] > threshold || p[2] > threshold)
            SetWhite(p);
    });
}

void TBMPP::ReplaceWhite(int grey)
{
    const uchar v = ClampByte(grey);
    ForEachPixel(*this, [v](uchar* p) {
        if (p[0] == 255 && p[1] == 255 && p[2] == 255)
            p[0] = p[1] = p[2] = v;
    });
}

void TBMPP::Smooth()
{
    const int w = Width(), h = Height();
    // Horizontal pass, row by row, each pixel from its already blurred left
    // neighbour, itself and its right neighbour.
    if (w >= 2) {
        for (int y = 0; y < h; ++y) {
            uchar* row = ScanLine(y);
            for (int c = 0; c < kBpp; ++c) {
                auto at = [&](int x) -> uchar& { return row[std::size_t(x) * kBpp + c]; };
                at(0) = uchar((at(0) + at(1)) >> 1);
                for (int x = 1; x < w - 1; ++x)
                    at(x) = uchar((at(x - 1) + at(x) + at(x + 1)) / 3);
                at(w - 1) = uchar((at(w - 1) + at(w - 2)) >> 1);
            }
        }
    }
    // Vertical pass, the same along the columns.
    if (h >= 2) {
        std::vector<uchar*> rows(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            rows[std::size_t(y)] = ScanLine(y);
        const std::size_t rowBytes = std::size_t(w) * kBpp;
        for (std::size_t i = 0; i < rowBytes; ++i)
            rows[0][i] = uchar((rows[0][i] + rows[1][i]) >> 1);
        for (int y = 1; y < h - 1; ++y) {
            const uchar* above = rows[std::size_t(y - 1)];
            const uchar* below = rows[std::size_t(y + 1)];
            uchar* row = rows[std::size_t(y)];
            for (std::size_t i = 0; i < rowBytes; ++i)
                row[i] = uchar((above[i] + row[i] + below[i]) / 3);
        }
        uchar* last = rows[std::size_t(h - 1)];
        const uchar* above = rows[std::size_t(h - 2)];
        for (std::size_t i = 0; i < rowBytes; ++i)
            last[i] = uchar((last[i] + above[i]) >> 1);
    }
}

void TBMPP::FadeEdges(int divisor)
{
    const int w = Width(), h = Height();
    const FrameRing ring(w, h, divisor);
    const int radius = ring.radius, inner = ring.inner, cx = ring.cx, cy = ring.cy;
    const double band = ring.band;
    for (int y = 0; y < h; ++y) {
        uchar* p = ScanLine(y);
        for (int x = 0; x < w; ++x, p += kBpp) {
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                continue;
            const double dx = double(cx - x), dy = double(cy - y);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < inner)
                continue;
            if (d > radius) {
                SetWhite(p);
                continue;
            }
            if (band <= 0)
                continue;
            const double f = 0.714285714285714 * (d - inner) / band;
            for (int c = 0; c < kBpp; ++c)
                p[c] = ClampByte(int(std::trunc(p[c] + f * 255 + 0.5)));
        }
    }
}

// ---- the filters from a source, one pass each

namespace {

// Exactly GreyValue, inline: (299 R + 587 G + 114 B) / 1000 never passes 255.
inline int GreyOf(const uchar* p)
{
    return (299 * p[2] + 587 * p[1] + 114 * p[0]) / 1000;
}

// Every pixel of the picture (of the source's size) becomes level(the
// source pixel's grey value) in all three bytes.
template <class Level>
void WriteGreyLevels(const TBMPP& source, TBMPP& picture, Level level)
{
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        const uchar* s = source.ScanLine(y);
        uchar* d = picture.ScanLine(y);
        for (int x = 0; x < w; ++x, s += kBpp, d += kBpp)
            d[0] = d[1] = d[2] = level(GreyOf(s));
    }
}

// The horizontal blur of a row of w >= 2 pixels from s into d (d[x] from the
// already blurred d[x - 1], s[x] and s[x + 1]), the three channels side by
// side so that their chains run at once.
void SmoothRow(const uchar* __restrict s, uchar* __restrict d, int w)
{
    for (int c = 0; c < kBpp; ++c)
        d[c] = uchar((s[c] + s[kBpp + c]) >> 1);
    unsigned b = d[0], g = d[1], r = d[2];
    const uchar* p = s + kBpp;
    uchar* q = d + kBpp;
    for (int x = 1; x < w - 1; ++x, p += kBpp, q += kBpp) {
        b = (b + p[0] + p[kBpp]) / 3;
        g = (g + p[1] + p[kBpp + 1]) / 3;
        r = (r + p[2] + p[kBpp + 2]) / 3;
        q[0] = uchar(b);
        q[1] = uchar(g);
        q[2] = uchar(r);
    }
    q[0] = uchar((p[0] + b) >> 1);
    q[1] = uchar((p[1] + g) >> 1);
    q[2] = uchar((p[2] + r) >> 1);
}

// The vertical blur of one row in place: from the row above (already
// blurred both ways) and the row below (blurred along its row only); a
// missing neighbour makes it the mean of the two.
void SmoothColumnStep(const uchar* __restrict above, uchar* __restrict row, const uchar* __restrict below,
                      std::size_t n)
{
    if (above == nullptr) {
        for (std::size_t i = 0; i < n; ++i)
            row[i] = uchar((row[i] + below[i]) >> 1);
    } else if (below == nullptr) {
        for (std::size_t i = 0; i < n; ++i)
            row[i] = uchar((row[i] + above[i]) >> 1);
    } else {
        std::size_t i = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time in 16-bit lanes: a sum of three bytes
        // (at most 765) times 0xAAAB, the high half halved, is the sum / 3.
        const __m128i zero = _mm_setzero_si128(), third = _mm_set1_epi16(short(0xAAAB));
        auto thirds = [&](__m128i a, __m128i r, __m128i b) {
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(a, r), b);
            return _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
        };
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i));
            const __m128i low = thirds(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi8(b, zero));
            const __m128i high = thirds(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi8(b, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
        }
#endif
        for (; i < n; ++i)
            row[i] = uchar((unsigned(above[i]) + row[i] + below[i]) / 3);
    }
}

}  // namespace

bool TBMPP::TakeSizeOf(const TBMPP& source)
{
    return Resize(source.Width(), source.Height());
}

void TBMPP::SmoothFrom(const TBMPP& source)
{
    if (&source == this) {
        Smooth();
        return;
    }
    if (!TakeSizeOf(source))
        return;
    const int w = Width(), h = Height();
    const std::size_t rowBytes = std::size_t(w) * kBpp;
    // Row y is blurred vertically as soon as row y + 1 is blurred along its
    // row: three rows in the cache at a time, the picture passed once.
    auto alongRow = [&](int y) {
        if (w >= 2)
            SmoothRow(source.ScanLine(y), ScanLine(y), w);
        else
            std::memcpy(ScanLine(y), source.ScanLine(y), rowBytes);
    };
    alongRow(0);
    for (int y = 0; y < h; ++y) {
        if (y + 1 < h)
            alongRow(y + 1);
        if (h >= 2)
            SmoothColumnStep(y > 0 ? ScanLine(y - 1) : nullptr, ScanLine(y), y + 1 < h ? ScanLine(y + 1) : nullptr,
                             rowBytes);
    }
}

void TBMPP::GreyFrom(const TBMPP& source)
{
    if (&source != this && !TakeSizeOf(source))
        return;
    WriteGreyLevels(source, *this, [](int grey) { return uchar(grey); });
}

void TBMPP::BinarizeFrom(const TBMPP& source, int threshold)
{
    if (&source != this && !TakeSizeOf(source))
        return;
    WriteGreyLevels(source, *this, [threshold](int grey) { return uchar(grey > threshold ? 255 : 0); });
}

void TBMPP::FadeEdgesFrom(const TBMPP& source, int divisor)
{
    if (&source == this) {
        FadeEdges(divisor);
        return;
    }
    if (!TakeSizeOf(source))
        return;
    const int w = Width(), h = Height();
    const FrameRing ring(w, h, divisor);
    const int radius = ring.radius, inner = ring.inner, cx = ring.cx, cy = ring.cy;
    const double band = ring.band;
    // Along a row the distance from the centre grows with |x - cx|, so the
    // row falls into runs: unchanged nearer than inner, faded up to the
    // radius, white beyond. Their ends are found by bisection on the same
    // distance the plain filter works out, so each pixel lands where it does
    // there; white pixels stay white either way.
    enum Zone { kInside, kBand, kOutside };
    const int reach = std::max(cx, w - 1 - cx);
    for (int y = 0; y < h; ++y) {
        const double dy = double(cy - y);
        auto distance = [dy](int adx) {
            const double dx = double(adx);
            return std::sqrt(dx * dx + dy * dy);
        };
        auto zone = [&](int adx) {
            const double d = distance(adx);
            return d < inner ? kInside : d > radius ? kOutside : kBand;
        };
        // The first |x - cx| at or beyond the zone (reach + 1 when none).
        auto firstAtLeast = [&](Zone z) {
            int lo = 0, hi = reach + 1;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (zone(mid) >= z)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };
        const int bandFrom = firstAtLeast(kBand), outFrom = firstAtLeast(kOutside);
        const uchar* s = source.ScanLine(y);
        uchar* d = ScanLine(y);
        auto run = [&](std::int64_t first, std::int64_t last, Zone z) {
            first = std::max<std::int64_t>(first, 0);
            last = std::min<std::int64_t>(last, w - 1);
            if (first > last)
                return;
            const std::size_t from = std::size_t(first) * kBpp, bytes = std::size_t(last - first + 1) * kBpp;
            if (z == kOutside) {
                std::memset(d + from, 255, bytes);
            } else if (z == kInside || band <= 0) {
                std::memcpy(d + from, s + from, bytes);
            } else {
                for (std::int64_t i = first; i <= last; ++i) {
                    const uchar* p = s + std::size_t(i) * kBpp;
                    uchar* q = d + std::size_t(i) * kBpp;
                    const double dx = double(cx - i);
                    const double dist = std::sqrt(dx * dx + dy * dy);
                    const double f = 0.714285714285714 * (dist - inner) / band;
                    for (int c = 0; c < kBpp; ++c)
                        q[c] = uchar(std::min(255, int(std::trunc(p[c] + f * 255 + 0.5))));
                }
            }
        };
        // Left of the centre and on it |x - cx| = cx - x, right of it x - cx.
        const std::int64_t c = cx;
        run(0, c - outFrom, kOutside);
        run(c - outFrom + 1, c - bandFrom, kBand);
        run(c - bandFrom + 1, c, kInside);
        run(c + 1, c + bandFrom - 1, kInside);
        run(std::max<std::int64_t>(c + 1, c + bandFrom), c + outFrom - 1, kBand);
        run(std::max<std::int64_t>(c + 1, c + outFrom), w - 1, kOutside);
    }
}

void TBMPP::ClipRect(int& x, int& y, int& height, int& width) const
{
    std::int64_t cx = x, cy = y, ch = height, cw = width;
    const std::int64_t bw = Width(), bh = Height();
    if (cx < 0) {
        cw += cx;
        cx = 0;
    }
    if (cy < 0) {
        ch += cy;
        cy = 0;
    }
    cx = std::min(cx, bw);
    cy = std::min(cy, bh);
    if (cx + cw > bw)
        cw = bw - cx;
    if (cy + ch > bh)
        ch = bh - cy;
    auto toInt = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); };
    x = toInt(cx);
    y = toInt(cy);
    height = toInt(ch);
    width = toInt(cw);
}

void TBMPP::TintRect(int x, int y, ColorValue color, int height, int width)
{
    const ColorValue c = ColorToRGB(color);
    const int addB = int(((c >> 16) & 255) * Alpha >> 8);
    const int addG = int(((c >> 8) & 255) * Alpha >> 8);
    const int addR = int((c & 255) * Alpha >> 8);
    const int inv = ClampByte(256 - Alpha);
    ClipRect(x, y, height, width);
    // The rectangle's last row and last column are left alone.
    const std::int64_t lastRow = std::int64_t(y) + height - 2, lastCol = std::int64_t(x) + width - 2;
    for (std::int64_t row = y; row <= lastRow; ++row) {
        uchar* p = ScanLine(int(row)) + std::size_t(x) * kBpp;
        for (std::int64_t col = x; col <= lastCol; ++col, p += kBpp) {
            p[0] = uchar((p[0] * inv >> 8) + addB);
            p[1] = uchar((p[1] * inv >> 8) + addG);
            p[2] = uchar((p[2] * inv >> 8) + addR);
        }
    }
}

void TBMPP::LoadFromFile(const AnsiString& fileName)
{
    // The reader decodes every bit depth into the 24-bit rows of the picture.
    LoadBitmapFromFile(fileName, *this);
}
