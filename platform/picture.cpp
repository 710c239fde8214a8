/*
 * Moves pixels between QImage and DrawingSurface, and encoded bytes between strings, files and
 * streams. Pixels go through PictureTo24Bit or SurfaceToPicture first, so the code that holds or
 * copies them deals with one source format, BGR888. A TCodedPicture load gathers all bytes and
 * hands them to the virtual LoadFromMemory; a save runs SaveToMemory and then writes its result.
 * Pixel failures are thrown as EInvalidGraphic, file and stream failures as EPictureFileError.
 */
#include "platform/picture.h"
#include "platform/files.h"
#include "platform/surface.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace {

// Alpha over white, rounded to the nearest value.
inline uchar OverWhite(uchar c, uchar a)
{
    // Adding 127, half the divisor, makes the truncating division round: c = 0, a = 128 gives (0 +
    // 32385 + 127) / 255 = 127. With a = 255 the result is exactly c, with a = 0 it is 255.
    return uchar((unsigned(c) * a + 255u * (255u - a) + 127u) / 255u);
}

}  // namespace

QImage NewPicture(int width, int height)
{
    // The product is formed in 64 bits, since 65536 x 65536 would overflow an int before the limit
    // could refuse it.
    if (width < 1 || height < 1 || std::int64_t(width) * height > kMaxPicturePixels)
        return QImage();
    QImage picture(width, height, QImage::Format_BGR888);
    // A new QImage has undefined pixels, and is null when its memory could not be had.
    if (!picture.isNull())
        picture.fill(Qt::white);
    return picture;
}

QImage PictureTo24Bit(const QImage& picture)
{
    if (picture.isNull() || picture.format() == QImage::Format_BGR888)
        return picture;
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_BGR888);
    // ARGB32 holds colours not multiplied by their alpha, which is what OverWhite expects; a
    // premultiplied source is converted back here.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.width(), argb.height(), QImage::Format_BGR888);
    // Either allocation may fail, so both are checked before a row is touched.
    if (argb.isNull() || out.isNull())
        return QImage();
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* d = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x, d += 3) {
            const uchar a = uchar(qAlpha(s[x]));
            d[0] = OverWhite(uchar(qBlue(s[x])), a);
            d[1] = OverWhite(uchar(qGreen(s[x])), a);
            d[2] = OverWhite(uchar(qRed(s[x])), a);
        }
    }
    return out;
}

void CopyPictureToSurface(const QImage& picture, DrawingSurface& surface)
{
    const QImage p = PictureTo24Bit(picture);
    // Null here means either a null argument or a conversion that ran out of memory.
    if (p.isNull())
        throw EInvalidGraphic("Invalid picture");
    if (!surface.Resize(p.width(), p.height()))
        throw EInvalidGraphic("Out of memory");
    const int w = p.width();
    for (int y = 0; y < p.height(); ++y) {
        const uchar* s = p.constScanLine(y);
        uchar* d = surface.ScanLine(y);
        if (surface.BytesPerPixel() == 3) {
            // Rows are copied one at a time and without their padding, so the two images need not
            // have the same row stride.
            std::memcpy(d, s, std::size_t(w) * 3);
        } else {
            // Four bytes per pixel: the colour order stays the same and the fourth byte is set to
            // opaque.
            for (int x = 0; x < w; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 0xFF;
            }
        }
    }
}

QImage SurfaceToPicture(const DrawingSurface& surface)
{
    // copy() is deep, so the result shares no pixels with the surface.
    if (surface.Layout() == PixelLayout::Bgr24)
        return surface.Image().copy();
    return surface.Image().convertToFormat(QImage::Format_BGR888);
}

std::string ReadPictureFile(const AnsiString& fileName)
{
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes))
        throw EPictureFileError("Cannot open file \"" + fileName + "\"");
    return bytes;
}

PictureFileStream::PictureFileStream(const AnsiString& fileName) : file_(fileName)
{
    if (!file_.IsOpen())
        throw EPictureFileError("Cannot open file \"" + fileName + "\"");
    // Unbuffered keeps QIODevice from reading ahead, so offset_ stays in step with the device's
    // own position.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool PictureFileStream::seek(qint64 pos)
{
    // The base class must accept the position first; on a refusal offset_ keeps its old value.
    if (pos < 0 || !QIODevice::seek(pos))
        return false;
    offset_ = std::uint64_t(pos);
    return true;
}

qint64 PictureFileStream::readData(char* data, qint64 maxSize)
{
    if (maxSize <= 0 || offset_ >= file_.Size())
        return 0;
    // The subtraction cannot wrap, because an offset at or past the end has already returned 0.
    // With size 10, offset 8 and maxSize 4, n is 2.
    const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(maxSize), file_.Size() - offset_);
    if (!file_.ReadAt(offset_, data, std::size_t(n)))
        return -1;
    offset_ += n;
    return qint64(n);
}

qint64 PictureFileStream::writeData(const char*, qint64)
{
    return -1;
}

void WritePictureFile(const AnsiString& fileName, std::string_view bytes)
{
    if (!SafeSaveFile(fileName, bytes))
        throw EPictureFileError("Cannot create file \"" + fileName + "\"");
}

std::string ReadRestOfStream(QIODevice& stream)
{
    if (!stream.isReadable())
        throw EPictureFileError("Stream read error");
    const QByteArray bytes = stream.readAll();
    // The explicit size keeps zero bytes inside the data.
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void WriteToStream(QIODevice& stream, std::string_view bytes)
{
    // A short write counts as a failure too, though the bytes already written stay in the device.
    if (!stream.isWritable() || stream.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw EPictureFileError("Stream write error");
}

void TCodedPicture::LoadFromFile(const AnsiString& fileName)
{
    // The bytes stay in a local because LoadFromMemory only gets a view of them.
    const std::string bytes = ReadPictureFile(fileName);
    LoadFromMemory(bytes);
}

void TCodedPicture::LoadFromStream(QIODevice& stream)
{
    const std::string bytes = ReadRestOfStream(stream);
    LoadFromMemory(bytes);
}

void TCodedPicture::SaveToFile(const AnsiString& fileName) const
{
    // The encoder finishes before the file is touched, so an exception from it leaves an existing
    // file as it was.
    WritePictureFile(fileName, SaveToMemory());
}

void TCodedPicture::SaveToStream(QIODevice& stream) const
{
    WriteToStream(stream, SaveToMemory());
}

void TCodedPicture::Assign(const DrawingSurface& source)
{
    picture_ = SurfaceToPicture(source);
}

void TCodedPicture::Assign(const QImage& source)
{
    picture_ = PictureTo24Bit(source);
    // Equal addresses mean that the BGR888 source came back shared; the deep copy then gives this
    // object pixels of its own, even if the source wraps a buffer owned elsewhere.
    if (picture_.constBits() == source.constBits())
        picture_ = picture_.copy();
}

bool TCodedPicture::AssignTo(DrawingSurface& target) const
{
    if (picture_.isNull())
        return false;
    CopyPictureToSurface(picture_, target);
    return true;
}
