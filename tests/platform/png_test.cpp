/*
 * Checks that TPNGObject carries pictures between drawing surfaces and PNG data without changing a
 * pixel, and that it refuses bad data. Good inputs come from TPNGObject itself, from Qt and from
 * libpng directly, so reading is also tested on files it did not write. Broken inputs are made by
 * cutting or patching a good file; WithSize and Chunk compute matching checksums, so that the
 * reader gets past the checksum to the check under test. Results are compared after AssignTo has
 * put the picture on a surface.
 */
#include "platform/encoding.h"
#include "platform/pngimage.h"
#include "platform/surface.h"

#include <QBuffer>
#include <QTemporaryDir>
#include "tests/common/pixels.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

namespace {

DrawingSurface Pattern(int w, int h)
{
    DrawingSurface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y, RgbToColor(x * 7, y * 11, (x + y) * 5));
    return s;
}

using surface_test::SamePixels;

std::string QtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes.toStdString();
}

// An interlaced 8-bit RGB PNG, made with libpng directly.
std::string InterlacedPng(const QImage& rgb888)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands over the file in pieces; the callback finds the string through the io pointer
    // and appends them in order.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(rgb888.width()), png_uint_32(rgb888.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // The row pointers refer to the image's own memory, which is only read; the cast is there
    // because libpng takes non-const pointers.
    for (int y = 0; y < rgb888.height(); ++y)
        rows.push_back(const_cast<png_bytep>(rgb888.constScanLine(y)));
    // Interlacing passes over the picture several times, so libpng is given all the rows at once
    // instead of one after another.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void PutBigEndian(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + std::size_t(i)] = char((v >> (24 - 8 * i)) & 0xFF);
}

// Header chunk with another size, its checksum made right again.
std::string WithSize(std::string png, std::uint32_t w, std::uint32_t h)
{
    // Width and height follow the 8-byte signature and the chunk's length and type. The checksum
    // covers type and data, 4 + 13 = 17 bytes from offset 12, and is stored right behind them at
    // 29.
    PutBigEndian(png, 16, w);
    PutBigEndian(png, 20, h);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    PutBigEndian(png, 29, std::uint32_t(crc));
    return png;
}

// A chunk with its length and checksum.
std::string Chunk(const char* type, const std::string& data)
{
    std::string c(8, '\0');
    // The length counts the data alone, while the checksum below also covers the type.
    PutBigEndian(c, 0, std::uint32_t(data.size()));
    c.replace(4, 4, type, 4);
    c += data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.data() + 4), uInt(c.size() - 4));
    c += std::string(4, '\0');
    PutBigEndian(c, c.size() - 4, std::uint32_t(crc));
    return c;
}

ColorValue PixelOf(const TPNGObject& png, int x, int y)
{
    // The 1 x 1 surface relies on AssignTo to give it the picture's size; otherwise most pixels
    // asked for would lie outside it.
    DrawingSurface s(1, 1);
    png.AssignTo(s);
    return ColorValue(s.Pixel(x, y));
}

}  // namespace

TEST(PngImage, RoundTripIsExact)
{
    // At 24 bits a pixel, 37 pixels take 111 bytes, which is no multiple of four, so a confusion
    // of row length and padded row length would show.
    const DrawingSurface source = Pattern(37, 23);
    TPNGObject out;
    out.Assign(source);
    TPNGObject in;
    in.LoadFromMemory(out.SaveToMemory());
    DrawingSurface back(1, 1);
    ASSERT_TRUE(in.AssignTo(back));
    EXPECT_TRUE(SamePixels(source, back));

    // The 32-bit surface layout reads and writes the same pixels.
    DrawingSurface wide(1, 1, PixelLayout::Rgb32);
    in.AssignTo(wide);
    EXPECT_TRUE(SamePixels(source, wide));
    TPNGObject fromWide;
    fromWide.Assign(wide);
    // The files must match byte for byte, whichever surface layout the pixels came from.
    EXPECT_EQ(fromWide.SaveToMemory(), out.SaveToMemory());
}

TEST(PngImage, FileAndStreamRoundTrips)
{
    QTemporaryDir dir;
    const AnsiString name = QStringToCp932(dir.path()) + "/" + Sjis(u8"図面.png");
    TPNGObject out;
    out.Assign(Pattern(20, 10));
    out.SaveToFile(name);
    TPNGObject in;
    in.LoadFromFile(name);
    EXPECT_EQ(in.Width(), 20);
    EXPECT_EQ(in.Height(), 10);

    // The three bytes in front check that saving and loading start at the stream's current
    // position: read from offset 0, the data would not begin with a PNG signature.
    QByteArray bytes("xyz");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(3);
    out.SaveToStream(buffer);
    buffer.seek(3);
    TPNGObject fromStream;
    fromStream.LoadFromStream(buffer);
    EXPECT_EQ(fromStream.SaveToMemory(), out.SaveToMemory());
}

TEST(PngImage, EveryColourTypeBecomes24Bits)
{
    QImage rgb(8, 4, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    // One pixel differs from the rest at unequal coordinates, so a mix-up of x and y is noticed.
    rgb.setPixelColor(1, 2, QColor(250, 128, 3));

    QImage grey(8, 4, QImage::Format_Grayscale8);
    grey.fill(77);
    QImage grey16(8, 4, QImage::Format_Grayscale16);
    grey16.fill(QColor(0x80, 0x80, 0x80));
    QImage mono(8, 4, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Fills with index 1, white; the single pixel set to index 0 is black.
    mono.fill(1);
    mono.setPixel(3, 1, 0);
    QImage indexed(8, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    indexed.fill(0);
    indexed.setPixel(2, 2, 1);
    QImage deep(8, 4, QImage::Format_RGBX64);
    // The blue value tells taking the high byte from scaling: 0xFF00 has the high byte 255, but
    // scaled from 16 to 8 bits it would round to 254.
    deep.fill(QColor::fromRgba64(0x1234, 0xABCD, 0xFF00, 0xFFFF));

    struct Case { const char* name; std::string data; QPoint at; ColorValue expected; };
    const Case cases[] = {
        {"rgb", QtPng(rgb), {1, 2}, RgbToColor(250, 128, 3)},
        {"rgb elsewhere", QtPng(rgb), {0, 0}, RgbToColor(10, 20, 30)},
        {"interlaced rgb", InterlacedPng(rgb), {1, 2}, RgbToColor(250, 128, 3)},
        {"grey", QtPng(grey), {4, 3}, RgbToColor(77, 77, 77)},
        {"grey 16 bits", QtPng(grey16), {4, 3}, RgbToColor(0x80, 0x80, 0x80)},
        {"1 bit", QtPng(mono), {3, 1}, clBlack},
        {"1 bit white", QtPng(mono), {4, 1}, clWhite},
        {"palette", QtPng(indexed), {2, 2}, RgbToColor(200, 100, 50)},
        {"16 bits a channel keep the high byte", QtPng(deep), {0, 0}, RgbToColor(0x12, 0xAB, 0xFF)},
    };
    for (const Case& c : cases) {
        TPNGObject png;
        png.LoadFromMemory(c.data);
        EXPECT_EQ(png.Width(), 8) << c.name;
        EXPECT_EQ(PixelOf(png, c.at.x(), c.at.y()), c.expected) << c.name;
    }
}

TEST(PngImage, TransparencyIsLaidOverWhite)
{
    QImage argb(4, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(0, 0, 0, 0));        // clear
    argb.setPixel(1, 0, qRgba(0, 0, 0, 255));      // opaque black
    argb.setPixel(2, 0, qRgba(0, 0, 0, 128));      // half black
    argb.setPixel(3, 0, qRgba(200, 100, 0, 255));  // opaque colour
    TPNGObject png;
    png.LoadFromMemory(QtPng(argb));
    EXPECT_EQ(PixelOf(png, 0, 0), clWhite);
    EXPECT_EQ(PixelOf(png, 1, 0), clBlack);
    // Alpha 128 leaves 255 - 128 = 127 parts of 255 of the white ground, and black adds nothing.
    EXPECT_EQ(PixelOf(png, 2, 0), RgbToColor(127, 127, 127));
    EXPECT_EQ(PixelOf(png, 3, 0), RgbToColor(200, 100, 0));

    // A palette entry made transparent by a tRNS chunk.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 0, 255)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    // The same object is loaded a second time, so the new picture also has to replace the old one.
    png.LoadFromMemory(QtPng(indexed));
    EXPECT_EQ(PixelOf(png, 0, 0), clWhite);
    EXPECT_EQ(PixelOf(png, 1, 0), RgbToColor(0, 0, 255));
}

TEST(PngImage, BadDataIsRefusedQuietlyAndKeepsThePicture)
{
    TPNGObject source;
    source.Assign(Pattern(64, 64));
    const std::string good = source.SaveToMemory();
    std::string badCrc = good;
    // Flips one byte halfway through the file and leaves the checksum as it was.
    badCrc[good.size() / 2] = char(badCrc[good.size() / 2] ^ 0xFF);

    struct Case { const char* name; std::string data; };
    const Case cases[] = {
        {"empty", ""},
        {"not a PNG", "BM this is a bitmap"},
        {"signature only", good.substr(0, 8)},
        {"cut inside the header chunk", good.substr(0, 20)},
        {"cut inside the pixels", good.substr(0, good.size() / 2)},
        {"damaged pixel chunk", badCrc},
        {"huge size in a small file", WithSize(good, 60000, 60000)},
        {"large size in a small file", WithSize(good, 10000, 10000)},
        {"beyond the pixel limit", WithSize(good, 30000, 30000)},
        {"zero width", WithSize(good, 0, 64)},
        {"width beyond 2^31", WithSize(good, 0x80000000u, 1)},
    };
    for (const Case& c : cases) {
        TPNGObject png;
        // The object starts with a 5 x 5 picture, which must still be there after the failed load.
        png.Assign(Pattern(5, 5));
        // libpng's default handlers print errors and warnings to stderr; capturing it shows
        // whether a message gets out.
        testing::internal::CaptureStderr();
        try {
            png.LoadFromMemory(c.data);
            ADD_FAILURE() << c.name << ": read";
        } catch (const EPNGError& e) {
            // The case name selects this check: the exact message is asked only of names
            // containing "size", so renaming a case can switch it on or off. The others need only
            // throw EPNGError.
            if (std::string(c.name).find("size") != std::string::npos) {
                EXPECT_EQ(e.Message(), "PNG error: picture size out of range") << c.name;
            }
        }
        // This call also ends the capture, which has to happen before the next round starts a new
        // one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_EQ(png.Width(), 5) << c.name;
    }
}

TEST(PngImage, ChunksReachingBeyondTheFileAreRefusedBeforeTheyAreRead)
{
    TPNGObject source;
    source.Assign(Pattern(4, 3));
    const std::string good = source.SaveToMemory();
    // The header chunk takes 25 bytes: length 4, type 4, data 13 and checksum 4. The next chunk
    // therefore starts at offset 33.
    const std::string signatureAndHeader = good.substr(0, 8 + 25);
    ASSERT_EQ(good.substr(12, 4), "IHDR");

    // Signature, a 1 x 1 header, then a text chunk whose length says
    // 0x7FFFFFFF: 41 bytes in all. libpng would set aside 2 GB for it.
    std::string header(13, '\0');
    PutBigEndian(header, 0, 1);
    PutBigEndian(header, 4, 1);
    header[8] = 8;  // bit depth; colour type 2, RGB
    header[9] = 2;
    std::string hugeText = good.substr(0, 8) + Chunk("IHDR", header);
    hugeText += std::string("\x7F\xFF\xFF\xFF", 4) + "tEXt";
    ASSERT_EQ(hugeText.size(), 41u);
    std::string beyond31Bits = hugeText;
    // Offset 33 is the high byte of the text chunk's length, which turns from 0x7FFFFFFF into
    // 0x80FFFFFF.
    beyond31Bits[33] = char(0x80);
    // The whole chunk is 34 bytes. Cut to 20 it keeps 12 bytes of data, while its length still
    // announces 22.
    const std::string cutText =
        signatureAndHeader + Chunk("tEXt", std::string("Comment\0a longer note", 22)).substr(0, 20);

    struct Case { const char* name; std::string data; const char* message; };
    const Case cases[] = {
        {"text chunk of 0x7FFFFFFF bytes", hugeText,
         "PNG error: cannot read the picture (chunk beyond the end of the data)"},
        {"length beyond 31 bits", beyond31Bits, "PNG error: cannot read the picture (chunk length out of range)"},
        {"text chunk cut short", cutText, "PNG error: cannot read the picture (chunk beyond the end of the data)"},
        {"no chunk after the header", signatureAndHeader,
         "PNG error: cannot read the picture (chunk header beyond the end of the data)"},
    };
    for (const Case& c : cases) {
        TPNGObject png;
        try {
            png.LoadFromMemory(c.data);
            ADD_FAILURE() << c.name << ": read";
        } catch (const EPNGError& e) {
            // The exact text is compared, since it tells which of the checks refused the data.
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }

    // Whole chunks before the pixels are read as before; what follows the
    // pixels is never read, cut or not.
    const std::string withText =
        signatureAndHeader + Chunk("tEXt", std::string("Comment\0a note", 14)) + good.substr(33);
    // The last 12 bytes are the empty end chunk: length, type and checksum. Six bytes of another
    // chunk, too few even for its length and type, take its place.
    const std::string cutAfterPixels = good.substr(0, good.size() - 12) + Chunk("tEXt", "x").substr(0, 6);
    for (const std::string& data : {withText, cutAfterPixels}) {
        TPNGObject png;
        ASSERT_NO_THROW(png.LoadFromMemory(data));
        DrawingSurface back(1, 1);
        ASSERT_TRUE(png.AssignTo(back));
        EXPECT_TRUE(SamePixels(back, Pattern(4, 3)));
    }
}

TEST(PngImage, FileAndEmptyPictureFailures)
{
    TPNGObject png;
    // An object without a picture reports this in two ways: saving throws, while AssignTo returns
    // false.
    EXPECT_THROW(png.SaveToMemory(), EPNGError);
    DrawingSurface s(3, 3);
    EXPECT_FALSE(png.AssignTo(s));
    EXPECT_THROW(png.LoadFromFile("/nonexistent/folder/a.png"), EPictureFileError);
    // A picture is needed first, so that saving fails because of the folder and not because the
    // object is empty.
    png.Assign(Pattern(4, 4));
    EXPECT_THROW(png.SaveToFile("/nonexistent/folder/a.png"), EPictureFileError);
}
