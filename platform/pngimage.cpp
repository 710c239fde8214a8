#include "platform/pngimage.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

// libpng reports errors through our error function, which stores the message
// and jumps back to the setjmp of the phase that called the library (it must
// not return, or libpng would print the message itself). Warnings are
// dropped. Each phase is a function of its own whose locals are all trivial;
// the buffers are made before a phase starts, so a jump never skips a
// destructor.

namespace {

struct IoState {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    std::string* out = nullptr;
    char message[200] = {};
};

void ErrorFn(png_structp png, png_const_charp message)
{
    IoState* s = static_cast<IoState*>(png_get_error_ptr(png));
    if (s) {
        std::strncpy(s->message, message ? message : "", sizeof s->message - 1);
        s->message[sizeof s->message - 1] = '\0';
    }
    png_longjmp(png, 1);
}

void WarningFn(png_structp, png_const_charp) {}

void ReadFn(png_structp png, png_bytep target, std::size_t length)
{
    IoState* s = static_cast<IoState*>(png_get_io_ptr(png));
    if (length > s->size - s->pos)
        png_error(png, "unexpected end of the data");
    std::memcpy(target, s->data + s->pos, length);
    s->pos += length;
}

void WriteFn(png_structp png, png_bytep data, std::size_t length)
{
    IoState* s = static_cast<IoState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        s->out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        failed = true;
    }
    if (failed)
        png_error(png, "out of memory");
}

void FlushFn(png_structp) {}

// Deflate packs at most about 1032 bytes into one; a file that claims more
// rows than its bytes can hold is refused before anything is allocated.
constexpr std::int64_t kBytesPerByte = 1100;
constexpr std::int64_t kAlwaysAllowedBytes = std::int64_t(1) << 22;

// libpng allocates an ancillary chunk's whole length before it reads it, so
// a few bytes claiming 2 GB would cost that much memory and time before the
// read fails. The file is all in memory: every chunk that libpng reads (those
// up to the first image data chunk; the image data is read piece by piece)
// must lie within it. Returns the damage found, or nullptr.
const char* CheckChunksBeforeImageData(const unsigned char* data, std::size_t size)
{
    std::size_t pos = 8;  // after the signature
    for (;;) {
        if (size - pos < 8)
            return "chunk header beyond the end of the data";
        const std::uint32_t length = png_get_uint_32(data + pos);
        if (length > PNG_UINT_31_MAX)
            return "chunk length out of range";
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0)
            return nullptr;
        // Length, type, data and CRC.
        if (std::uint64_t(length) + 12 > size - pos)
            return "chunk beyond the end of the data";
        pos += std::size_t(length) + 12;
    }
}

struct ReadHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadHandles() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct Layout {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    int storedChannels = 0;       // samples per pixel in the file
    bool alpha = false;           // rows come as B, G, R, A
    std::size_t rowBytes = 0;     // after the transformations
};

bool ReadInfo(ReadHandles& h, IoState& io, Layout& layout)
{
    if (setjmp(png_jmpbuf(h.png)))
        return false;
    png_set_read_fn(h.png, &io, ReadFn);
    png_read_info(h.png, h.info);
    png_get_IHDR(h.png, h.info, &layout.width, &layout.height, &layout.bitDepth, &layout.colorType, nullptr, nullptr,
                 nullptr);
    layout.storedChannels = png_get_channels(h.png, h.info);
    const bool hasTrns = png_get_valid(h.png, h.info, PNG_INFO_tRNS) != 0;
    layout.alpha = (layout.colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
    if (layout.bitDepth == 16)
        png_set_strip_16(h.png);
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(h.png);
    if (layout.colorType == PNG_COLOR_TYPE_GRAY && layout.bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(h.png);
    if (hasTrns)
        png_set_tRNS_to_alpha(h.png);
    if ((layout.colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(h.png);
    png_set_bgr(h.png);
    png_set_interlace_handling(h.png);
    png_read_update_info(h.png, h.info);
    layout.rowBytes = png_get_rowbytes(h.png, h.info);
    return true;
}

bool ReadRows(ReadHandles& h, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(h.png)))
        return false;
    png_read_image(h.png, rows);
    return true;
}

struct WriteHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteHandles() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool WriteImage(WriteHandles& h, IoState& io, png_bytepp rows, png_uint_32 width, png_uint_32 height)
{
    if (setjmp(png_jmpbuf(h.png)))
        return false;
    png_set_write_fn(h.png, &io, WriteFn, FlushFn);
    png_set_IHDR(h.png, h.info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(h.png, h.info);
    png_set_bgr(h.png);
    png_write_image(h.png, rows);
    png_write_end(h.png, nullptr);
    return true;
}

[[noreturn]] void Fail(const char* what, const char* detail)
{
    AnsiString message = std::string("PNG error: ") + what;
    if (detail && *detail)
        message += std::string(" (") + detail + ")";
    throw EPNGError(message);
}

// Alpha over white, rounded to the nearest value.
inline unsigned char OverWhite(unsigned c, unsigned a)
{
    return (unsigned char)((c * a + 255u * (255u - a) + 127u) / 255u);
}

}  // namespace

void TPNGObject::LoadFromMemory(std::string_view bytes)
{
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        Fail("not a PNG picture", nullptr);
    if (const char* damage = CheckChunksBeforeImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                        bytes.size()))
        Fail("cannot read the picture", damage);
    IoState io;
    io.data = reinterpret_cast<const unsigned char*>(bytes.data());
    io.size = bytes.size();
    ReadHandles h;
    h.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, ErrorFn, WarningFn);
    if (h.png)
        h.info = png_create_info_struct(h.png);
    if (!h.png || !h.info)
        Fail("out of memory", nullptr);
    Layout layout;
    if (!ReadInfo(h, io, layout))
        Fail("cannot read the picture", io.message);

    const std::int64_t pixels = std::int64_t(layout.width) * layout.height;
    const std::int64_t storedRow = (std::int64_t(layout.width) * layout.storedChannels * layout.bitDepth + 7) / 8 + 1;
    if (pixels <= 0 || pixels > kMaxPicturePixels ||
        storedRow * layout.height > std::max(kAlwaysAllowedBytes, kBytesPerByte * std::int64_t(bytes.size())))
        Fail("picture size out of range", nullptr);
    const std::size_t pixelBytes = layout.alpha ? 4 : 3;
    if (layout.rowBytes != std::size_t(layout.width) * pixelBytes)
        Fail("unsupported colour layout", nullptr);

    // Opaque pictures are decoded straight into the 24-bit picture; pictures
    // with transparency into a 32-bit one, then laid over white.
    QImage picture = NewPicture(int(layout.width), int(layout.height));
    QImage withAlpha;
    if (layout.alpha && !picture.isNull())
        withAlpha = QImage(int(layout.width), int(layout.height), QImage::Format_ARGB32);
    if (picture.isNull() || (layout.alpha && withAlpha.isNull()))
        Fail("out of memory", nullptr);
    QImage& target = layout.alpha ? withAlpha : picture;
    std::vector<png_bytep> rows(layout.height);
    for (png_uint_32 y = 0; y < layout.height; ++y)
        rows[y] = target.scanLine(int(y));
    if (!ReadRows(h, rows.data()))
        Fail("cannot decode the picture", io.message);

    if (layout.alpha) {
        for (int y = 0; y < picture.height(); ++y) {
            const unsigned char* s = withAlpha.constScanLine(y);
            unsigned char* d = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x, s += 4, d += 3) {
                d[0] = OverWhite(s[0], s[3]);
                d[1] = OverWhite(s[1], s[3]);
                d[2] = OverWhite(s[2], s[3]);
            }
        }
    }
    picture_ = std::move(picture);
}

std::string TPNGObject::SaveToMemory() const
{
    if (picture_.isNull())
        Fail("no picture to save", nullptr);
    std::string out;
    IoState io;
    io.out = &out;
    WriteHandles h;
    h.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, ErrorFn, WarningFn);
    if (h.png)
        h.info = png_create_info_struct(h.png);
    if (!h.png || !h.info)
        Fail("out of memory", nullptr);
    std::vector<png_bytep> rows(std::size_t(picture_.height()));
    for (int y = 0; y < picture_.height(); ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(picture_.constScanLine(y));
    if (!WriteImage(h, io, rows.data(), png_uint_32(picture_.width()), png_uint_32(picture_.height())))
        Fail("cannot encode the picture", io.message);
    return out;
}
