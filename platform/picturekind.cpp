/*
 * Tells a picture's kind from its file extension and reads its size from the encoded bytes without
 * decoding any pixels. PictureSizeFromHeader picks the reader for the given kind, and that reader
 * checks the signature itself, so bytes of another kind are refused even when the extension
 * suggested this one. The readers check lengths before they read the fields, and the caller's
 * width and height change only on success.
 */
#include "platform/picturekind.h"

#include "platform/files.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

std::uint32_t LittleEndian32(const unsigned char* p)
{
    // The top byte is cast before its shift, since a value of 128 or more moved up 24 bits does
    // not fit a signed int. The lower three always fit.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

std::uint32_t BigEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool BmpSize(std::string_view b, int& w, int& h)
{
    // 26 bytes reach just past the height field at offsets 22 to 25.
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M')
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    if (LittleEndian32(p + 14) == 12) {  // the old core header: 16-bit sizes
        w = p[18] | p[19] << 8;
        h = p[20] | p[21] << 8;
        return true;
    }
    const auto sw = std::int32_t(LittleEndian32(p + 18));
    const auto sh = std::int32_t(LittleEndian32(p + 22));
    // The lowest int32 has no positive counterpart, so negating it below would overflow. A zero
    // height passes here and is refused by PictureSizeFromHeader.
    if (sw <= 0 || sh == std::numeric_limits<std::int32_t>::min())
        return false;
    w = sw;
    h = sh < 0 ? -sh : sh;  // top-down pictures have a negative height
    return true;
}

bool PngSize(std::string_view b, int& w, int& h)
{
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The 24 bytes are the signature (8), the chunk length (4), the chunk type (4), the width (4)
    // and the height (4).
    if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 || b.substr(12, 4) != "IHDR")
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const std::uint32_t pw = BigEndian32(p + 16), ph = BigEndian32(p + 20);
    // Larger values would not fit the int results.
    if (pw > 0x7FFFFFFF || ph > 0x7FFFFFFF)
        return false;
    w = int(pw);
    h = int(ph);
    return true;
}

// Walks from segment to segment until a frame header gives the size. A 16-byte segment whose
// marker is at 2 puts the next marker at 2 + 2 + 16 = 20.
bool JpegSize(std::string_view b, int& w, int& h)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = b.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return false;
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            // Moves one byte only, as the second 0xFF may itself start the marker.
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;  // markers without a segment
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false;  // no frame header before the picture data
        const std::size_t length = std::size_t(p[i + 2]) << 8 | p[i + 3];
        // The length counts its own two bytes, so less than 2 is malformed. The segment must also
        // lie wholly within the data.
        if (length < 2 || i + 2 + length > n)
            return false;
        // C4, C8 and CC fall inside the range of frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                           marker != 0xCC;
        if (frame) {
            // Seven bytes of segment reach p[i + 8], so with the bounds check above the reads
            // below stay inside the data.
            if (length < 7)
                return false;
            // The height is stored before the width, after one byte of sample precision at i + 4.
            h = int(std::size_t(p[i + 5]) << 8 | p[i + 6]);
            w = int(std::size_t(p[i + 7]) << 8 | p[i + 8]);
            return true;
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

PictureKind PictureKindOfExt(std::string_view ext)
{
    if (SameText(ext, ".bmp"))
        return PictureKind::Bmp;
    if (SameText(ext, ".jpg") || SameText(ext, ".jpeg"))
        return PictureKind::Jpeg;
    if (SameText(ext, ".png"))
        return PictureKind::Png;
    if (SameText(ext, ".emf"))
        return PictureKind::Metafile;
    return PictureKind::None;
}

PictureKind PictureKindOfFile(const AnsiString& path)
{
    return PictureKindOfExt(ExtractFileExt(path));
}

bool IsRasterPictureKind(PictureKind kind)
{
    return kind == PictureKind::Bmp || kind == PictureKind::Jpeg || kind == PictureKind::Png;
}

bool PictureSizeFromHeader(PictureKind kind, std::string_view bytes, int& width, int& height)
{
    // The readers fill these locals, so a refused picture leaves the caller's values alone.
    int w = 0, h = 0;
    bool read = false;
    switch (kind) {
    case PictureKind::Bmp:
        read = BmpSize(bytes, w, h);
        break;
    case PictureKind::Jpeg:
        read = JpegSize(bytes, w, h);
        break;
    case PictureKind::Png:
        read = PngSize(bytes, w, h);
        break;
    case PictureKind::Metafile:
    case PictureKind::None:
        break;
    }
    // Also refuses the zero sizes that the readers let through.
    if (!read || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}
