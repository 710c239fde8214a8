/*
 * Encodes small pictures in memory, loads them through TJPEGImage and checks size, colours,
 * scaling and error handling. JPEG loses detail, so colours are compared within a tolerance at
 * points away from edges. The failure tests patch, cut or repeat bytes of a good encoding; the
 * loader may then throw EJPEG, but must print nothing to stderr. Where a picture was loaded before
 * a refused one, it must survive.
 */
#include "platform/encoding.h"
#include "platform/jpegimage.h"
#include "platform/surface.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

// Four flat quarters: flat areas survive JPEG coding almost unchanged.
DrawingSurface Quarters(int w, int h)
{
    DrawingSurface s(w, h);
    // Four different colours, so a flipped picture or swapped red and blue shows up in the checks.
    s.FillRect(0, 0, w / 2, h / 2, RgbToColor(200, 30, 30));
    s.FillRect(w / 2, 0, w, h / 2, RgbToColor(30, 200, 30));
    s.FillRect(0, h / 2, w / 2, h, RgbToColor(30, 30, 200));
    s.FillRect(w / 2, h / 2, w, h, RgbToColor(240, 240, 240));
    return s;
}

// The tolerance holds for each channel by itself and includes its ends: 200 with tolerance 6
// accepts 194 to 206.
bool Near(std::int64_t a, ColorValue b, int tolerance)
{
    const ColorValue c = ColorValue(a);
    return std::abs(ColorRed(c) - ColorRed(b)) <= tolerance && std::abs(ColorGreen(c) - ColorGreen(b)) <= tolerance &&
           std::abs(ColorBlue(c) - ColorBlue(b)) <= tolerance;
}

// The quality must be set before SaveToMemory, which produces the bytes.
std::string Encoded(const DrawingSurface& s, int quality = 90)
{
    TJPEGImage jpeg;
    jpeg.Assign(s);
    jpeg.SetCompressionQuality(quality);
    return jpeg.SaveToMemory();
}

// A JPEG in another colour space, made with libjpeg directly (errors end the
// test: the data is ours).
std::string EncodeRaw(const unsigned char* pixels, int w, int h, int components, J_COLOR_SPACE space,
                      bool progressive = false)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // With a null buffer jpeg_mem_dest allocates its own memory and enlarges it as needed. The
    // final pointer and size are valid after jpeg_finish_compress, and the caller must free the
    // memory.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    // Needs in_color_space, from which it picks the colour space of the file. It also resets the
    // scan script, so the progression has to be set after it.
    jpeg_set_defaults(&c);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg advances next_scanline itself. Rows are packed without padding, w * components
        // bytes each; the cast is there because the API takes a non-const pointer.
        JSAMPROW row = const_cast<unsigned char*>(pixels + c.next_scanline * JDIMENSION(w * components));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Offset of the start-of-frame marker's height field.
std::size_t SofSizeOffset(const std::string& jpeg)
{
    // 0xC0 marks a baseline frame, 0xC2 a progressive one. Two marker bytes, two length bytes and
    // one precision byte come before the height, hence i + 5; the width follows at i + 7. The loop
    // bound keeps these fields inside the string. 0 means not found, as a real offset is at least
    // 5.
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2))
            return i + 5;
    return 0;
}

}  // namespace

TEST(JpegImage, RoundTripKeepsSizeAndColours)
{
    const DrawingSurface source = Quarters(64, 48);
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(Encoded(source));
    EXPECT_EQ(jpeg.Width(), 64);
    EXPECT_EQ(jpeg.Height(), 48);
    // Starts at 1 x 1, so AssignTo has to resize the surface.
    DrawingSurface back(1, 1);
    ASSERT_TRUE(jpeg.AssignTo(back));
    ASSERT_EQ(back.Size(), QSize(64, 48));
    // One point in each quarter, well away from the borders between colours, where the coding
    // smears.
    for (QPoint p : {QPoint(8, 8), QPoint(56, 8), QPoint(8, 40), QPoint(56, 40)})
        EXPECT_TRUE(Near(back.Pixel(p.x(), p.y()), ColorValue(source.Pixel(p.x(), p.y())), 6)) << p.x() << "," << p.y();
}

TEST(JpegImage, FileAndStreamRoundTrips)
{
    QTemporaryDir dir;
    const AnsiString name = QStringToCp932(dir.path()) + "/" + Sjis(u8"写真.jpg");
    TJPEGImage out;
    out.Assign(Quarters(40, 30));
    out.SaveToFile(name);

    TJPEGImage in;
    in.LoadFromFile(name);
    EXPECT_EQ(in.Width(), 40);
    EXPECT_EQ(in.Height(), 30);

    // A stream is read from its position: a picture stored after other bytes.
    QByteArray bytes("prefix");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // Opening leaves the position at 0; without this the picture would overwrite the prefix.
    buffer.seek(bytes.size());
    out.SaveToStream(buffer);
    // "prefix" is 6 bytes long, so the picture starts at 6.
    buffer.seek(6);
    TJPEGImage fromStream;
    fromStream.LoadFromStream(buffer);
    EXPECT_EQ(fromStream.Width(), 40);
}

TEST(JpegImage, ScaleTakesEffectAtLoading)
{
    const std::string data = Encoded(Quarters(100, 60));
    struct Case { TJPEGScale scale; int w, h; };
    // Scaled sizes round up: 100 / 8 = 12.5 gives 13, and 60 / 8 = 7.5 gives 8. The scale is set
    // before loading because it acts while decoding.
    for (const Case& c : {Case{TJPEGScale::jsFullSize, 100, 60}, Case{TJPEGScale::jsHalf, 50, 30},
                          Case{TJPEGScale::jsQuarter, 25, 15}, Case{TJPEGScale::jsEighth, 13, 8}}) {
        TJPEGImage jpeg;
        jpeg.SetScale(c.scale);
        jpeg.LoadFromMemory(data);
        EXPECT_EQ(jpeg.Width(), c.w);
        EXPECT_EQ(jpeg.Height(), c.h);
    }
}

TEST(JpegImage, GreyAndCmykBecomeBgr)
{
    std::vector<unsigned char> grey(16 * 16, 100);
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(EncodeRaw(grey.data(), 16, 16, 1, JCS_GRAYSCALE));
    DrawingSurface s(1, 1);
    jpeg.AssignTo(s);
    EXPECT_TRUE(Near(s.Pixel(5, 5), RgbToColor(100, 100, 100), 1));

    // Adobe CMYK stores the inks inverted: 255 is no ink. Left half white,
    // right half full black ink.
    std::vector<unsigned char> cmyk(16 * 16 * 4, 255);
    // The fourth byte of each pixel is black. The split at x = 8 falls on the border of an 8 x 8
    // JPEG block, so the halves do not bleed into each other.
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            cmyk[std::size_t((y * 16 + x) * 4 + 3)] = 0;
    jpeg.LoadFromMemory(EncodeRaw(cmyk.data(), 16, 16, 4, JCS_CMYK));
    jpeg.AssignTo(s);
    EXPECT_TRUE(Near(s.Pixel(2, 8), clWhite, 4));
    EXPECT_TRUE(Near(s.Pixel(13, 8), clBlack, 4));
}

TEST(JpegImage, QualityIsClampedAndChangesTheCoding)
{
    TJPEGImage jpeg;
    EXPECT_EQ(jpeg.CompressionQuality(), 90);
    // Values outside 1 to 100 move to the nearer end.
    jpeg.SetCompressionQuality(0);
    EXPECT_EQ(jpeg.CompressionQuality(), 1);
    jpeg.SetCompressionQuality(500);
    EXPECT_EQ(jpeg.CompressionQuality(), 100);

    DrawingSurface s(64, 64);
    // Busy content on purpose: a flat picture would take about the same space at either quality.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            s.SetPixel(x, y, RgbToColor(x * 4, y * 4, (x * y) & 0xFF));
    EXPECT_LT(Encoded(s, 10).size(), Encoded(s, 95).size());
}

TEST(JpegImage, BadDataIsRefusedQuietlyAndKeepsThePicture)
{
    const std::string good = Encoded(Quarters(32, 32));
    std::string huge = good;
    const std::size_t sof = SofSizeOffset(huge);
    ASSERT_NE(sof, 0u);
    // Height and width are stored high byte first, two bytes each. 64768 is below libjpeg's own
    // limit of 65500 a side, so that check lets it pass.
    huge[sof] = char(0xFD);  // 64768 x 64768
    huge[sof + 1] = char(0x00);
    huge[sof + 2] = char(0xFD);
    huge[sof + 3] = char(0x00);
    std::string large = good;  // 8000 x 8000: within the pixel limit, not within the file
    // 0x1F40 is 8000, for the height here and the width below.
    large[sof] = char(0x1F);
    large[sof + 1] = char(0x40);
    large[sof + 2] = char(0x1F);
    large[sof + 3] = char(0x40);
    std::string zeroWidth = good;
    // Clears the two width bytes; the height stays 32.
    zeroWidth[sof + 2] = 0;
    zeroWidth[sof + 3] = 0;

    struct Case { const char* name; std::string data; };
    const Case cases[] = {
        {"empty", ""},
        {"not a JPEG", "GIF89a this is not a JPEG picture at all"},
        {"start of image only", std::string("\xFF\xD8", 2)},
        {"cut inside the headers", good.substr(0, 100)},
        {"huge size in a small file", huge},
        {"large size in a small file", large},
        {"zero width", zeroWidth},
    };
    for (const Case& c : cases) {
        TJPEGImage jpeg;
        // Each case starts with a good picture, so that there is one to lose when the second load
        // fails.
        jpeg.LoadFromMemory(good);
        // libjpeg's standard error manager prints its messages to stderr; the capture proves that
        // none get through.
        testing::internal::CaptureStderr();
        try {
            jpeg.LoadFromMemory(c.data);
            ADD_FAILURE() << c.name << ": read";
        } catch (const EJPEG& e) {
            // The exact text is checked for the two patched sizes; for the other cases an EJPEG is
            // enough.
            if (std::string(c.name).find("size in a small file") != std::string::npos) {
                EXPECT_EQ(e.Message(), "JPEG error: picture size out of range") << c.name;
            }
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_EQ(jpeg.Width(), 32) << c.name;
    }
}

TEST(JpegImage, ProgressiveFilesWithTooManyScansAreRefused)
{
    // A progressive picture (libjpeg's own progression, ten scans), then the
    // same with its last scan repeated: each repetition is a scan of a few
    // bytes that the decoder walks over the whole picture.
    // Flat: the scans after the first hold next to nothing.
    const std::vector<unsigned char> pixels(64 * 64 * 3, 140);
    const std::string progressive = EncodeRaw(pixels.data(), 64, 64, 3, JCS_RGB, true);
    // Finds the last start-of-scan marker. Inside coded data a 0xFF byte is followed by a stuffed
    // zero, so this pair cannot turn up there by chance.
    const std::size_t lastScan = progressive.rfind(std::string("\xFF\xDA", 2));
    ASSERT_NE(lastScan, std::string::npos);
    ASSERT_EQ(progressive.substr(progressive.size() - 2), std::string("\xFF\xD9", 2));
    // From the last scan header up to the end-of-image marker. The Huffman tables defined before
    // it stay in force, so copies of the scan still decode.
    const std::string scan = progressive.substr(lastScan, progressive.size() - 2 - lastScan);
    // Takes off the end marker, appends n copies of the scan and puts the marker back.
    const auto withRepeats = [&](int n) {
        std::string data = progressive.substr(0, progressive.size() - 2);
        for (int i = 0; i < n; ++i)
            data += scan;
        return data + std::string("\xFF\xD9", 2);
    };

    // Some repeated scans are still a picture.
    for (const std::string& data : {progressive, withRepeats(40)}) {
        TJPEGImage jpeg;
        testing::internal::CaptureStderr();
        ASSERT_NO_THROW(jpeg.LoadFromMemory(data));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(jpeg.Width(), 64);
    }
    // Hundreds are refused with the reader's error, and the old picture stays.
    const std::string many = withRepeats(400);
    // The refused data is small, so a check of the file size could not stand in for the scan
    // limit.
    EXPECT_LT(many.size(), 64u * 1024);
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(progressive);
    testing::internal::CaptureStderr();
    try {
        jpeg.LoadFromMemory(many);
        ADD_FAILURE() << "read";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Message(), "JPEG error: cannot decode the picture (more than 100 scans)");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(jpeg.Width(), 64);
}

TEST(JpegImage, DamagedScanDataStillGivesAPictureOfItsSize)
{
    // Pixel data cut short or scrambled: the decoder fills what is missing,
    // as picture viewers do, without a word on the terminal.
    DrawingSurface s(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            s.SetPixel(x, y, RgbToColor(x * 4, y * 4, (x ^ y) * 4));
    const std::string good = Encoded(s);
    std::string scrambled = good;
    // Changes every seventh byte from the middle on, but spares the last two, the end-of-image
    // marker. The cut version below loses that marker.
    for (std::size_t i = good.size() / 2; i < good.size() - 2; i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    for (const std::string& data : {good.substr(0, good.size() * 2 / 3), scrambled}) {
        TJPEGImage jpeg;
        testing::internal::CaptureStderr();
        try {
            jpeg.LoadFromMemory(data);
            EXPECT_EQ(jpeg.Width(), 64);
        } catch (const EJPEG&) {
            // Either outcome is accepted, a picture of the right width or an EJPEG. After a
            // refusal the object must be as empty as it was before.
            EXPECT_TRUE(jpeg.Empty());
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(JpegImage, FileAndEmptyPictureFailures)
{
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.SaveToMemory(), EJPEG);
    DrawingSurface s(3, 3);
    // With no picture AssignTo returns false and leaves the target's size alone, whereas
    // SaveToMemory throws.
    EXPECT_FALSE(jpeg.AssignTo(s));
    EXPECT_EQ(s.Width(), 3);
    EXPECT_THROW(jpeg.LoadFromFile("/nonexistent/folder/a.jpg"), EPictureFileError);
    // A picture is needed first, so that the save fails because of the path and not because the
    // object is empty.
    jpeg.Assign(Quarters(8, 8));
    EXPECT_THROW(jpeg.SaveToFile("/nonexistent/folder/a.jpg"), EPictureFileError);
}
