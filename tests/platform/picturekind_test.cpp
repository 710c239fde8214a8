/*
 * Checks how a picture's kind is told from a file name and how its size is read from the first
 * bytes of its data. The helpers below build the inputs as byte strings: Encoded lets Qt write
 * whole pictures, while BmpHead, PngHead and JpegHead lay out bare headers by hand, so that sizes
 * and cuts no encoder would write can be tried. One table then runs them all through
 * PictureSizeFromHeader.
 */
#include "platform/picturekind.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(PictureKind, ByExtensionInAnyLetterCase)
{
    // The extension needs its leading point and nothing behind it, so both "png" and ".png." give
    // None.
    const struct {
        const char* ext;
        PictureKind kind;
    } cases[] = {
        {".bmp", PictureKind::Bmp},      {".BMP", PictureKind::Bmp},   {".jpg", PictureKind::Jpeg},
        {".JpG", PictureKind::Jpeg},     {".png", PictureKind::Png},   {".Png", PictureKind::Png},
        {".emf", PictureKind::Metafile}, {".EMF", PictureKind::Metafile},
        {".jpeg", PictureKind::Jpeg},    {".JPEG", PictureKind::Jpeg}, {".jpe", PictureKind::None},
        {".gif", PictureKind::None},     {"png", PictureKind::None},
        {"", PictureKind::None},         {".png.", PictureKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureKindOfExt(c.ext), c.kind) << c.ext;

    // Only the last extension of the last path component counts; a point in a folder name does
    // not.
    EXPECT_EQ(PictureKindOfFile("/a/b.c/photo.JPG"), PictureKind::Jpeg);
    EXPECT_EQ(PictureKindOfFile("/a/b.png/photo"), PictureKind::None);
    EXPECT_EQ(PictureKindOfFile("x.jpg.txt"), PictureKind::None);
    EXPECT_EQ(PictureKindOfFile("/a/photo.Jpeg"), PictureKind::Jpeg);

    // The kinds a drawing's picture store keeps.
    for (const PictureKind kind : {PictureKind::Bmp, PictureKind::Jpeg, PictureKind::Png})
        EXPECT_TRUE(IsRasterPictureKind(kind)) << int(kind);
    for (const PictureKind kind : {PictureKind::Metafile, PictureKind::None})
        EXPECT_FALSE(IsRasterPictureKind(kind)) << int(kind);
}

std::string Encoded(int w, int h, const char* format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save can fill the byte array behind it.
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

void Put32(std::string& b, std::size_t at, std::uint32_t v, bool bigEndian = false)
{
    // Overwrites four bytes in place, so the string must already reach at + 4. The value 40 is
    // stored as 28 00 00 00 in hex, or as 00 00 00 28 when bigEndian is set.
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = char((v >> (bigEndian ? 24 - 8 * i : 8 * i)) & 0xFF);
}

// A bitmap's file header and the start of its info header (or of the old
// core header, 12 bytes with 16-bit sizes).
std::string BmpHead(std::int32_t w, std::int32_t h, bool core = false)
{
    // 14 bytes of file header, then 12 more: the whole core header, or the info header up to its
    // height.
    std::string b(26, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 14, core ? 12 : 40);
    if (core) {
        b[18] = char(w & 0xFF);
        b[19] = char((w >> 8) & 0xFF);
        b[20] = char(h & 0xFF);
        b[21] = char((h >> 8) & 0xFF);
    } else {
        // The cast keeps the bits of a negative number: a height of -5 is stored as FB FF FF FF.
        Put32(b, 18, std::uint32_t(w));
        Put32(b, 22, std::uint32_t(h));
    }
    return b;
}

std::string PngHead(std::uint32_t w, std::uint32_t h)
{
    // The length is given because the literal holds zero bytes, at which a plain construction
    // would stop. Width and height follow at offsets 16 and 20.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    b.resize(24);
    Put32(b, 16, w, true);
    Put32(b, 20, h, true);
    return b;
}

// A JPEG start, the given segments, and a baseline frame header of w x h.
std::string JpegHead(int w, int h, const std::string& before = "")
{
    std::string b = "\xFF\xD8" + before;
    // The segment length 11 counts its own two bytes but not the marker. Height comes before
    // width, high byte first.
    const char frame[] = {'\xFF', '\xC0', 0, 11, 8, char(h >> 8), char(h & 0xFF), char(w >> 8), char(w & 0xFF), 1, 1, 0x11, 0};
    return b + std::string(frame, sizeof frame);
}

TEST(PictureSizeFromHeader, ReadsTheSizeWithoutDecoding)
{
    // Length 0x0102 is 258: two length bytes and 256 of filling. Read in the wrong byte order it
    // would be 513 and miss the frame.
    const std::string exif = "\xFF\xE1" + std::string("\x01\x02", 2) + std::string(256, 'x');
    const struct {
        const char* name;
        PictureKind kind;
        std::string bytes;
        bool read;
        int w, h;
    } cases[] = {
        {"bitmap file", PictureKind::Bmp, Encoded(9, 4, "BMP"), true, 9, 4},
        {"PNG file", PictureKind::Png, Encoded(3, 70000, "PNG"), true, 3, 70000},
        {"JPEG file", PictureKind::Jpeg, Encoded(640, 2, "JPG"), true, 640, 2},
        {"bitmap, top-down", PictureKind::Bmp, BmpHead(7, -5), true, 7, 5},
        {"bitmap, core header", PictureKind::Bmp, BmpHead(300, 2, true), true, 300, 2},
        {"bitmap, no width", PictureKind::Bmp, BmpHead(0, 5), false, 0, 0},
        {"bitmap, negative width", PictureKind::Bmp, BmpHead(-3, 5), false, 0, 0},
        {"bitmap, no height", PictureKind::Bmp, BmpHead(3, 0), false, 0, 0},
        {"bitmap, cut short", PictureKind::Bmp, BmpHead(3, 5).substr(0, 25), false, 0, 0},
        {"PNG header", PictureKind::Png, PngHead(12, 34), true, 12, 34},
        {"PNG, no width", PictureKind::Png, PngHead(0, 34), false, 0, 0},
        {"PNG, beyond 31 bits", PictureKind::Png, PngHead(0x80000000u, 1), false, 0, 0},
        {"PNG, cut short", PictureKind::Png, PngHead(12, 34).substr(0, 23), false, 0, 0},
        {"JPEG after metadata and fill bytes", PictureKind::Jpeg, JpegHead(5, 6, exif + "\xFF"), true, 5, 6},
        {"JPEG, segment beyond the bytes", PictureKind::Jpeg, std::string("\xFF\xD8\xFF\xE0\x40\x00", 6), false, 0, 0},
        {"JPEG, picture data before a frame", PictureKind::Jpeg, std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), false, 0, 0},
        {"JPEG, no height", PictureKind::Jpeg, JpegHead(5, 0), false, 0, 0},
        {"a PNG taken for a bitmap", PictureKind::Bmp, PngHead(12, 34), false, 0, 0},
        {"a metafile", PictureKind::Metafile, BmpHead(3, 5), false, 0, 0},
        {"no kind", PictureKind::None, PngHead(12, 34), false, 0, 0},
        {"nothing", PictureKind::Png, "", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No readable header gives -1, so any write to the outputs shows.
        int w = -1, h = -1;
        EXPECT_EQ(PictureSizeFromHeader(c.kind, c.bytes, w, h), c.read);
        // A header that gives no size leaves the outputs as they were.
        EXPECT_EQ(w, c.read ? c.w : -1);
        EXPECT_EQ(h, c.read ? c.h : -1);
    }
}

}  // namespace
