#include "platform/jpegimage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

// libjpeg reports errors by calling error_exit, which must not return. Ours
// stores the message and jumps back to the setjmp of the phase that called
// the library. Each phase (reading the header, decoding, encoding) is a
// function of its own whose locals are all trivial, and every C++ object that
// must outlive a failure (buffers, the picture) is made before the phase
// starts, so a jump never skips a destructor. Messages are never printed.

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}

void InstallErrorManager(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = OutputMessage;
    err.message[0] = '\0';
}

// libjpeg's own working memory (the coefficient buffers of progressive
// pictures) is limited; beyond it the decoder fails instead of swapping.
constexpr long kDecoderMemory = 1L << 30;

// A complete JPEG holds at least one bit for each 8 x 8 block of its first
// scan (a Huffman code is never shorter): at most 512 pixels per byte of the
// file. Larger sizes in a small file would only make a huge grey picture out
// of nothing, so they are refused before anything is allocated.
constexpr std::int64_t kPixelsPerByte = 512;
constexpr std::int64_t kAlwaysAllowedPixels = std::int64_t(1) << 22;

// A progressive picture is decoded scan by scan, every scan over the whole
// picture, and an empty scan takes a few bytes: a file of a few tens of
// kilobytes can keep the decoder busy for minutes. Real pictures use about
// ten scans (libjpeg's own progression) and rarely more than a few dozen;
// beyond this many the file is refused with the reader's error.
constexpr int kMaxScans = 100;

// libjpeg calls the progress monitor while it decodes, at least once per
// row of blocks of every scan; it fails the decoding through the error
// manager's jump once the scans are too many.
void LimitScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxScans)
        return;
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
    std::longjmp(err->jump, 1);
}

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    Decoder()
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        std::memset(&progress, 0, sizeof progress);
        InstallErrorManager(err);
        cinfo.err = &err.pub;
        progress.progress_monitor = LimitScans;
    }
    ~Decoder() { jpeg_destroy_decompress(&cinfo); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// True: the header is read and the output is set up (size in
// cinfo.output_width/height, output_components 3 or 4).
bool ReadHeader(Decoder& d, const unsigned char* data, unsigned long size, unsigned denom)
{
    if (setjmp(d.err.jump))
        return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.mem->max_memory_to_use = kDecoderMemory;
    d.cinfo.progress = &d.progress;
    jpeg_mem_src(&d.cinfo, data, size);
    jpeg_read_header(&d.cinfo, TRUE);
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = denom;
    if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK)
        d.cinfo.out_color_space = JCS_CMYK;
    else
        d.cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&d.cinfo);
    return true;
}

// CMYK (Adobe's files store the inks inverted) to B, G, R.
void CmykRowToBgr(const unsigned char* cmyk, unsigned char* bgr, unsigned width, bool inverted)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = (unsigned char)((y * k + 127) / 255);
        bgr[1] = (unsigned char)((m * k + 127) / 255);
        bgr[2] = (unsigned char)((c * k + 127) / 255);
    }
}

bool Decode(Decoder& d, unsigned char* bits, std::ptrdiff_t bytesPerLine, unsigned char* cmykRow)
{
    if (setjmp(d.err.jump))
        return false;
    jpeg_start_decompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        unsigned char* target = bits + std::ptrdiff_t(d.cinfo.output_scanline) * bytesPerLine;
        JSAMPROW row = cmykRow ? cmykRow : target;
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1)
            break;
        if (cmykRow)
            CmykRowToBgr(cmykRow, target, d.cinfo.output_width, d.cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

struct Encoder {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Encoder()
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        InstallErrorManager(err);
        cinfo.err = &err.pub;
    }
    ~Encoder()
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

bool Encode(Encoder& e, const unsigned char* bits, std::ptrdiff_t bytesPerLine, unsigned width, unsigned height,
            int quality)
{
    if (setjmp(e.err.jump))
        return false;
    jpeg_create_compress(&e.cinfo);
    jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
    e.cinfo.image_width = width;
    e.cinfo.image_height = height;
    e.cinfo.input_components = 3;
    e.cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&e.cinfo);
    jpeg_set_quality(&e.cinfo, quality, TRUE);
    jpeg_start_compress(&e.cinfo, TRUE);
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(bits + std::ptrdiff_t(e.cinfo.next_scanline) * bytesPerLine);
        jpeg_write_scanlines(&e.cinfo, &row, 1);
    }
    jpeg_finish_compress(&e.cinfo);
    return true;
}

unsigned ScaleDenominator(TJPEGScale scale)
{
    switch (scale) {
    case TJPEGScale::jsFullSize: return 1;
    case TJPEGScale::jsHalf: return 2;
    case TJPEGScale::jsQuarter: return 4;
    case TJPEGScale::jsEighth: return 8;
    }
    return 1;
}

[[noreturn]] void Fail(const char* what, const char* detail)
{
    AnsiString message = std::string("JPEG error: ") + what;
    if (detail && *detail)
        message += std::string(" (") + detail + ")";
    throw EJPEG(message);
}

}  // namespace

void TJPEGImage::LoadFromMemory(std::string_view bytes)
{
    if (bytes.empty())
        Fail("no picture data", nullptr);
    if (bytes.size() > 0xFFFFFFFFu)
        Fail("picture data too large", nullptr);
    Decoder d;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!ReadHeader(d, data, static_cast<unsigned long>(bytes.size()), ScaleDenominator(scale_)))
        Fail("cannot read the picture", d.err.message);

    const std::int64_t fullPixels = std::int64_t(d.cinfo.image_width) * d.cinfo.image_height;
    if (fullPixels <= 0 || fullPixels > kMaxPicturePixels ||
        fullPixels > std::max(kAlwaysAllowedPixels, kPixelsPerByte * std::int64_t(bytes.size())))
        Fail("picture size out of range", nullptr);
    const int components = d.cinfo.out_color_space == JCS_CMYK ? 4 : 3;
    if (d.cinfo.output_components != components)
        Fail("unsupported colour layout", nullptr);

    QImage picture = NewPicture(int(d.cinfo.output_width), int(d.cinfo.output_height));
    if (picture.isNull())
        Fail("out of memory", nullptr);
    std::vector<unsigned char> cmykRow;
    if (components == 4)
        cmykRow.resize(std::size_t(d.cinfo.output_width) * 4);
    if (!Decode(d, picture.bits(), picture.bytesPerLine(), cmykRow.empty() ? nullptr : cmykRow.data()))
        Fail("cannot decode the picture", d.err.message);
    picture_ = std::move(picture);
}

std::string TJPEGImage::SaveToMemory() const
{
    if (picture_.isNull())
        Fail("no picture to save", nullptr);
    Encoder e;
    if (!Encode(e, picture_.constBits(), picture_.bytesPerLine(), unsigned(picture_.width()),
                unsigned(picture_.height()), quality_))
        Fail("cannot encode the picture", e.err.message);
    return std::string(reinterpret_cast<const char*>(e.buffer), e.size);
}

void TJPEGImage::SetCompressionQuality(int quality)
{
    quality_ = std::clamp(quality, 1, 100);
}
