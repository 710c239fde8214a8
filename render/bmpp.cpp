#include "render/bmpp.h"
#include "platform/colortext.h"
#include "render/bmpshape.h"
#include "platform/dibutils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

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
    const int n = std::max(divisor, 1);
    const int radius = std::min(h / 2, w / 2);
    const int inner = radius - radius / n;
    const double band = double(radius - inner);
    const int cx = w / 2, cy = h / 2;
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
