/*
 * Works out new 24-bit pictures from a source surface. The two remaps go backwards, asking for
 * each result pixel which source point it shows, so no result pixel is left as a hole; the outline
 * first marks runs in a byte mask and then draws the mask's border. All three build into a local
 * picture and move it into the result as the last step, so an early return leaves the caller's
 * picture untouched. The remaps hand ranges of rows to ForRows, and since no row depends on
 * another, the split does not change the pixels.
 */
#include "render/imageremap.h"

#include "platform/bandworkers.h"
#include "platform/picture.h"
#include "platform/threadcount.h"
#include "render/bmpshape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Whether a picture of w x h pixels may be made.
bool Fits(std::int64_t w, std::int64_t h) { return w * h <= kMaxPicturePixels; }

// The rows of the result, had once on the calling thread: the threads
// write through them without asking the picture (which counts the rows it
// hands out).
std::vector<uchar*> RowsOf(TBMPP& picture)
{
    // The pointers hold only while the picture keeps its buffer, so it must not be resized or
    // moved until the last row is written.
    std::vector<uchar*> rows(std::size_t(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)
        rows[std::size_t(y)] = picture.ScanLine(y);
    return rows;
}

// rows(from, to) over [0, count): side by side in parts of at least 32
// rows, or all on the calling thread.
template <class Rows>
void ForRows(int count, bool sideBySide, const Rows& rows)
{
    // PartThreadCount must give at least 1, as clamp needs its bounds in order. 100 rows allow up
    // to three parts: 0 to 33, 33 to 66 and 66 to 100.
    const int parts = sideBySide ? std::clamp(count / 32, 1, PartThreadCount()) : 1;
    if (parts == 1) {
        rows(0, count);
        return;
    }
    RunParts(parts, [&](int part) {
        // Each part ends where the next begins, so rows are neither missed nor written twice; the
        // 64-bit product cannot overflow.
        rows(int(std::int64_t(count) * part / parts), int(std::int64_t(count) * (part + 1) / parts));
    });
}

bool Polar(const DrawingSurface& source, TBMPP& result, bool sideBySide)
{
    const int w = source.Width(), h = source.Height();
    const int s = std::max(w, h);
    TBMPP made;
    if (!Fits(s, s) || !made.Resize(s, s))  // white
        return false;
    const std::vector<uchar*> rows = RowsOf(made);
    const int bpp = source.BytesPerPixel();
    const int half = s / 2;
    ForRows(s, sideBySide, [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            uchar* d = rows[std::size_t(i)];
            const double dy = double(half - i);
            for (int j = 0; j < s; ++j, d += 3) {
                const double dx = double(j - half);
                // Source rows run outward, each over half a pixel of radius.
                const double row = std::floor(2.0 * std::sqrt(dx * dx + dy * dy));
                if (row >= h)
                    continue;  // beyond the source: white
                // atan covers only the right half plane, so pi is added on the left; the final
                // quarter turn moves zero to straight below. With a 64 x 64 source, the pixel 20
                // to the right of the centre has angle pi / 2 and shows row 40, column 16.
                double a;
                if (dx != 0.0)
                    a = std::atan(dy / dx);
                else
                    a = dy > 0.0 ? kPi / 2 : dy < 0.0 ? -kPi / 2 : 0.0;
                if (dx < 0.0)
                    a += kPi;
                a += kPi / 2;
                const double column = std::floor(w * a / (2 * kPi));
                // Just left of straight below, the angle comes so close to a full turn that
                // rounding can give column w, one past the row's end.
                if (column < 0.0 || column >= w)
                    continue;
                std::memcpy(d, source.ScanLine(int(row)) + std::size_t(column) * std::size_t(bpp), 3);
            }
        }
    });
    result = std::move(made);
    return true;
}

bool Spherical(const DrawingSurface& source, TBMPP& result, bool sideBySide)
{
    const int s = std::min(source.Width(), source.Height());
    const int c = s / 2;
    if (c == 0) {
        // No radius: the sphere would divide by it.
        TBMPP copy;
        copy.Assign(source);
        if (copy.Width() != source.Width() || copy.Height() != source.Height())
            return false;
        result = std::move(copy);
        return true;
    }
    TBMPP square;
    if (!square.Resize(s, s))
        return false;
    DrawBitmapByDIB(square, 0, 0, s, s, source, CopyMode::Copy);
    // A quarter of the circumference, r * pi / 2, equals c, so the rim of the disc meets the edge
    // of the square. For s = 100, c is 50, r about 31.83, k 31 and n 63.
    const double r = 2.0 * c / kPi;
    const int k = int(r);
    const int n = 2 * k + 1;
    TBMPP made;
    if (!made.Resize(n, n))  // white
        return false;
    const std::vector<uchar*> rows = RowsOf(made);
    // The square's rows, read only by the threads.
    std::vector<const uchar*> squareRows(static_cast<std::size_t>(s));
    for (int y = 0; y < s; ++y)
        squareRows[std::size_t(y)] = std::as_const(square).ScanLine(y);
    // A neighbour outside the square counts as black.
    static constexpr uchar kBlack[3] = {0, 0, 0};
    auto pixel = [&squareRows, s](int x, int y) -> const uchar* {
        if (x < 0 || y < 0 || x >= s || y >= s)
            return kBlack;
        return squareRows[std::size_t(y)] + std::size_t(x) * 3;
    };
    ForRows(n, sideBySide, [&](int from, int to) {
        for (int row = from; row < to; ++row) {
            const int i = row - k;
            // The arc length from the equator to this row. |i| is at most k, which is at most r,
            // so asin stays in its domain.
            const double t = r * std::asin(i / r);
            // floor rather than truncation keeps the fraction in [0, 1) above the centre too: -2.3
            // gives -3 and 0.7.
            const double ty = std::floor(t);
            const double fy = t - ty;
            const int y = int(ty) + c;
            uchar* d = rows[std::size_t(row)];
            for (int m = -k; m <= k; ++m) {
                if (double(m) * m + double(i) * i > r * r)
                    continue;
                // The depth of the sphere at this pixel. Rounding could leave a tiny negative
                // value at the rim, which fabs keeps from becoming a NaN.
                const double z = std::sqrt(std::fabs(r * r - double(m) * m - double(i) * i));
                // The arc length along the other axis. With s = 100, i = 0 and m = 20, z is about
                // 24.76 and u about 21.63, so columns 71 and 72 are mixed, the second with weight
                // 0.63.
                const double u = r * std::atan2(double(m), z);
                const double tx = std::floor(u);
                const double fx = u - tx;
                const int x = int(tx) + c;
                const uchar* p00 = pixel(x, y);
                const uchar* p10 = pixel(x + 1, y);
                const uchar* p01 = pixel(x, y + 1);
                const uchar* p11 = pixel(x + 1, y + 1);
                uchar* p = d + std::size_t(m + k) * 3;
                for (int ch = 0; ch < 3; ++ch) {
                    const double v = ((1 - fx) * p00[ch] + fx * p10[ch]) * (1 - fy) +
                                     fy * ((1 - fx) * p01[ch] + fx * p11[ch]);
                    p[ch] = uchar(int(v) & 255);
                }
            }
        }
    });
    result = std::move(made);
    return true;
}

bool IsWhite(const uchar* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }

}  // namespace

bool PolarRemap(const DrawingSurface& source, TBMPP& result) { return Polar(source, result, true); }
bool PolarRemapOneThread(const DrawingSurface& source, TBMPP& result) { return Polar(source, result, false); }
bool SphericalRemap(const DrawingSurface& source, TBMPP& result) { return Spherical(source, result, true); }
bool SphericalRemapOneThread(const DrawingSurface& source, TBMPP& result) { return Spherical(source, result, false); }

bool OutlinePicture(const DrawingSurface& source, TBMPP& result)
{
    const int w = source.Width(), h = source.Height();
    const int bpp = source.BytesPerPixel();
    // The runs of every row as a mask, one byte a pixel: the region the
    // frame is drawn around, made in one pass rather than by a union per
    // run.
    std::vector<std::uint8_t> mask(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y + 1 < h; ++y) {
        const uchar* row = source.ScanLine(y);
        std::uint8_t* in = mask.data() + std::size_t(y) * std::size_t(w);
        int runStart = 0;
        for (int x = 1; x < w; ++x) {
            const bool aWhite = IsWhite(row + std::size_t(x - 1) * std::size_t(bpp));
            const bool cWhite = IsWhite(row + std::size_t(x) * std::size_t(bpp));
            // At x = 1 a run starts even if pixel 0 is not white, so column 0 is never marked. In
            // a row of 8 with pixels 5 to 7 not white, the run starts at 5 and is closed at x = 7,
            // marking 5 and 6.
            if ((aWhite || x == 1) && !cWhite) {
                runStart = x;
            } else if (!aWhite && (cWhite || x == w - 1) && x != 1) {
                std::memset(in + runStart, 1, std::size_t(x - runStart));
            }
        }
    }
    TBMPP made;
    if (!made.Resize(w, h))  // white
        return false;
    // Places outside the picture belong to no run, so run pixels on its edge are drawn black. A 3
    // x 3 block of run pixels leaves only its centre white.
    auto inRegion = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && mask[std::size_t(y) * std::size_t(w) + std::size_t(x)] != 0;
    };
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = mask.data() + std::size_t(y) * std::size_t(w);
        uchar* d = nullptr;
        for (int x = 0; x < w; ++x) {
            if (in[x] == 0)
                continue;
            if (inRegion(x - 1, y) && inRegion(x + 1, y) && inRegion(x, y - 1) && inRegion(x, y + 1))
                continue;
            if (d == nullptr)
                d = made.ScanLine(y);
            std::memset(d + std::size_t(x) * 3, 0, 3);
        }
    }
    result = std::move(made);
    return true;
}
