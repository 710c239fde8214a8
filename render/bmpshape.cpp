#include "render/bmpshape.h"
#include "platform/scopedclip.h"
#include "platform/colortext.h"
#include "platform/files.h"
#include "platform/dibutils.h"
#include "platform/numtext.h"
#include "platform/picture.h"
#include "platform/picturekind.h"
#include "render/bmpp.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>

std::uint8_t ClampByte(int value)
{
    return std::uint8_t(std::clamp(value, 0, 255));
}

int GreyValue(int red, int green, int blue)
{
    return ClampByte((299 * red + 587 * green + 114 * blue) / 1000);
}

int GetBitmapPixel24(const DrawingSurface& bitmap, int x, int y)
{
    if (x < 0 || x >= bitmap.Width() || y < 0 || y >= bitmap.Height())
        return -1;
    const uchar* p = bitmap.ScanLine(y) + std::size_t(x) * bitmap.BytesPerPixel();
    return (int(p[0]) << 16) | (int(p[1]) << 8) | int(p[2]);
}

int BilinearMix(int a, int b, int c, int d, double fx, double fy)
{
    auto fraction = [](double f) { return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0); };
    fx = fraction(fx);
    fy = fraction(fy);
    if (fx == 0.0 && fy == 0.0)
        return a;
    int mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        auto ch = [shift](int v) { return double((ColorValue(v) >> shift) & 0xFF); };
        const double v = (1 - fy) * ((1 - fx) * ch(a) + fx * ch(c)) + fy * ((1 - fx) * ch(b) + fx * ch(d));
        mixed |= int(ClampByte(int(v + 0.5))) << shift;
    }
    return mixed;
}

int SampleBilinear(const DrawingSurface& bitmap, double x, double y)
{
    const int ix = TruncToInt(x), iy = TruncToInt(y);
    // Neighbours beyond the int range are outside the picture anyway.
    auto pixel = [&](std::int64_t px, std::int64_t py) -> int {
        if (px > INT_MAX || py > INT_MAX)
            return -1;
        const int v = GetBitmapPixel24(bitmap, int(px), int(py));
        return v < 0 ? v : int(ColorToRGB(ColorValue(v)));
    };
    const int a = pixel(ix, iy);
    if (a < 0)
        return a;  // outside the picture
    const int b = pixel(ix, std::int64_t(iy) + 1);
    const int c = pixel(std::int64_t(ix) + 1, iy), d = pixel(std::int64_t(ix) + 1, std::int64_t(iy) + 1);
    return BilinearMix(a, b, c, d, x - ix, y - iy);
}

void DrawBitmapByDIB(DrawingSurface& canvas, int left, int top, int right, int bottom, const DrawingSurface& bitmap,
                     CopyMode mode)
{
    const std::int64_t w = std::int64_t(right) - left, h = std::int64_t(bottom) - top;
    auto extent = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN + 1, INT_MAX)); };
    canvas.CopyFrom(bitmap, 0, 0, bitmap.Width(), bitmap.Height(), left, top, extent(w), extent(h), mode);
}

bool DrawBMPPClippedToPolygon(DrawingSurface& canvas, std::span<const QPoint> points, std::uint8_t opacity,
                              ColorValue color, int left, int top, int right, int bottom)
{
    // The washed area: the bounds inclusive, cut to what drawing can reach,
    // so that a polygon far larger than the picture costs no more than it.
    const QRect box = canvas.ClipBox();
    if (box.isEmpty())
        return true;
    const std::int64_t x0 = std::max<std::int64_t>(std::min(left, right), box.left());
    const std::int64_t x1 = std::min<std::int64_t>(std::max(left, right), box.right());
    const std::int64_t y0 = std::max<std::int64_t>(std::min(top, bottom), box.top());
    const std::int64_t y1 = std::min<std::int64_t>(std::max(top, bottom), box.bottom());
    if (x0 > x1 || y0 > y1)
        return true;
    const int w = int(x1 - x0 + 1), h = int(y1 - y0 + 1);

    // The pixels under the polygon are copied one to one, washed and put
    // back through the polygon's region; TintRect leaves the last row and
    // column of its rectangle alone, hence the extra one.
    TBMPP wash(w + 1, h + 1);
    wash.Alpha = opacity;
    wash.CopyFrom(canvas, int(x0), int(y0), w, h, 0, 0, w, h);
    wash.TintRect(0, 0, color, h + 1, w + 1);

    ScopedClip clip(canvas);
    clip.Restrict(canvas.PolygonRegion(points, PolygonFillRule::Alternate));
    canvas.CopyFrom(wash, 0, 0, w, h, int(x0), int(y0), w, h);
    return true;
}

namespace {

std::uint32_t ReadU32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 16) | (std::uint32_t(std::uint8_t(bytes[at + 3])) << 24);
}

std::int32_t ReadI32(const std::string& bytes, std::size_t at)
{
    return std::int32_t(ReadU32(bytes, at));
}

// Up to maxBytes from the start of the file; EPictureFileError when it
// cannot be opened.
std::string ReadFileHead(const AnsiString& fileName, qint64 maxBytes)
{
    PictureFileStream file(fileName);
    const QByteArray head = file.read(maxBytes);
    return std::string(head.constData(), std::size_t(head.size()));
}

// The frame of an enhanced metafile's header, in hundredths of a millimetre.
// The header record: type 1, its size, the bounds in device units (16
// bytes), the frame (left, top, right, bottom, 16 bytes), the signature
// " EMF", ..., 88 bytes at least.
void MeasureMetafile(const AnsiString& fileName, float& widthMm, float& heightMm)
{
    constexpr std::size_t kHeaderSize = 88;
    constexpr std::uint32_t kHeaderRecord = 1;
    constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
    // Only the header is read: the metafile is measured, not drawn.
    const std::string bytes = ReadFileHead(fileName, kHeaderSize);
    if (bytes.size() < kHeaderSize || ReadU32(bytes, 0) != kHeaderRecord || ReadU32(bytes, 4) < kHeaderSize ||
        ReadU32(bytes, 40) != kSignature)
        throw EInvalidGraphic("Invalid metafile");
    const std::int64_t left = ReadI32(bytes, 24), top = ReadI32(bytes, 28);
    const std::int64_t right = ReadI32(bytes, 32), bottom = ReadI32(bytes, 36);
    widthMm = float(double(right - left) * 0.01);
    heightMm = float(double(bottom - top) * 0.01);
}

// A raster picture's size in pixels from its header alone: the picture is
// measured, not decoded. A JPEG's frame header may stand behind long
// metadata, so the whole file is read when its first bytes do not reach it.
// A header that gives no size raises the error of the kind's reader.
void MeasureRasterFile(const AnsiString& fileName, PictureKind kind, int& width, int& height)
{
    constexpr qint64 kHeadBytes = 65536;
    const std::string head = ReadFileHead(fileName, kHeadBytes);
    if (PictureSizeFromHeader(kind, head, width, height))
        return;
    if (qint64(head.size()) == kHeadBytes && PictureSizeFromHeader(kind, ReadPictureFile(fileName), width, height))
        return;
    if (kind == PictureKind::Bmp)
        throw EDIBUtilsError("Invalid bitmap header");
    throw EInvalidGraphic("Invalid picture header");
}

// The screen's pixels per inch, 96 when there is no screen.
void ScreenPixelsPerInch(double& x, double& y)
{
    x = y = 96;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        x = screen->logicalDotsPerInchX();
        y = screen->logicalDotsPerInchY();
    }
}

}  // namespace

void PicturePixelsToMm(int width, int height, double pixelsPerInchX, double pixelsPerInchY, float& widthMm,
                       float& heightMm)
{
    auto perInch = [](double v) { return v > 0 && std::isfinite(v) ? v : 96.0; };
    widthMm = float(width * 25.4 / perInch(pixelsPerInchX));
    heightMm = float(height * 25.4 / perInch(pixelsPerInchY));
}

void PicturePixelsToMm(int width, int height, float& widthMm, float& heightMm)
{
    double x = 0, y = 0;
    ScreenPixelsPerInch(x, y);
    PicturePixelsToMm(width, height, x, y, widthMm, heightMm);
}

bool LoadPictureFile(const AnsiString& fileName, float& widthMm, float& heightMm)
{
    double x = 0, y = 0;
    ScreenPixelsPerInch(x, y);
    return LoadPictureFile(fileName, widthMm, heightMm, x, y);
}

bool LoadPictureFile(const AnsiString& fileName, float& widthMm, float& heightMm, double pixelsPerInchX,
                     double pixelsPerInchY)
{
    widthMm = heightMm = 0;
    const PictureKind kind = PictureKindOfFile(fileName);
    if (kind == PictureKind::None)
        return false;
    if (kind == PictureKind::Metafile) {
        MeasureMetafile(fileName, widthMm, heightMm);
        return true;
    }
    int w = 0, h = 0;
    MeasureRasterFile(fileName, kind, w, h);
    PicturePixelsToMm(w, h, pixelsPerInchX, pixelsPerInchY, widthMm, heightMm);
    return true;
}

void BitmapToGrey(DrawingSurface& bitmap)
{
    const int bpp = bitmap.BytesPerPixel();
    for (int y = 0; y < bitmap.Height(); ++y) {
        uchar* p = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += bpp) {
            const uchar g = uchar(GreyValue(p[2], p[1], p[0]));
            p[0] = p[1] = p[2] = g;
        }
    }
}

ColorValue ColorToGrey(ColorValue color)
{
    const ColorValue c = ColorToRGB(color);
    return ColorValue(GreyValue(ColorRed(c), ColorGreen(c), ColorBlue(c))) * 65793u;
}

void StretchDrawFit(DrawingSurface& canvas, int left, int top, int right, int bottom, const QImage& graphic)
{
    if (graphic.isNull())
        return;
    const std::int64_t rw = std::int64_t(right) - left, rh = std::int64_t(bottom) - top;
    if (rw <= 0 || rh <= 0)
        return;
    std::int64_t w = graphic.width(), h = graphic.height();
    // Each pass brings one side within the rectangle and never lets the other
    // grow, so two passes end it; the bound only guards against rounding.
    for (int pass = 0; pass < 8 && (w > rw || h > rh) && w > 0 && h > 0; ++pass) {
        if (rw < w) {
            const double f = double(rw) / double(w);
            w = std::int64_t(double(w) * f);
            h = std::int64_t(double(h) * f);
        }
        if (rh < h && h > 0) {
            const double f = double(rh) / double(h);
            w = std::int64_t(double(w) * f);
            h = std::int64_t(double(h) * f);
        }
    }
    w = std::min(w, rw);
    h = std::min(h, rh);
    if (w <= 0 || h <= 0)
        return;
    const std::int64_t x = left + (rw - w) / 2, y = top + (rh - h) / 2;
    canvas.DrawImage(int(x), int(y), int(x + w), int(y + h), graphic);
}
