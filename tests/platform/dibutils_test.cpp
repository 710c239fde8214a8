/*
 * Checks the reading and writing of BMP pictures, mostly on files built byte by byte in memory. A
 * layout record is turned into file bytes, which are then either read into a separate DIB record,
 * to look at its header and tables, or decoded to a surface, to look at pixels. Refused files are
 * compared by the text of their error. The last test decodes sample files from disk and compares
 * them with PNG pictures; it is skipped when the samples' index cannot be opened.
 */
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/pngimage.h"
#include "platform/surface.h"
#include "platform/dibutils.h"
#include "tests/common/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ---- BMP bytes made by hand ----

void Put16(std::string& s, unsigned v)
{
    // BMP fields are little-endian, so the low byte goes first.
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// Negative sizes arrive here as two's complement: a height of -2 is written as FE FF FF FF.
void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// Describes one BMP file. The fields are not checked against each other, so a test can ask for
// contradictory files; the defaults stand for an uncompressed 8-bit picture with a 40-byte header.
struct BmpLayout {
    std::uint32_t headerSize = 40;
    // A negative height means that the rows are stored from the top down.
    std::int32_t width = 0, height = 0;
    unsigned bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
    std::vector<std::uint32_t> masks;   // written after a 40-byte header or inside a longer one
    std::vector<ColorValue> colours;    // written as B, G, R, 0 (or B, G, R for a core header)
    // Stored as given, so a test must supply the padding of each row to a multiple of four bytes
    // itself.
    std::string pixels;
    std::int64_t fileSizeDelta = 0;     // added to the true file size field
    std::int64_t offBitsDelta = 0;      // added to the true offset of the bits
};

// Builds the info header, masks and colour table in one string first, because the 14-byte file
// header needs their total length. With a 40-byte header and two colours the bits start at 14 + 40
// + 8 = 62.
std::string MakeBmp(const BmpLayout& b)
{
    std::string header;
    // The core header has 16-bit sizes and no fields for compression, resolution or colours used,
    // so those layout members have no effect here.
    if (b.headerSize == 12) {
        Put32(header, 12);
        Put16(header, unsigned(b.width));
        Put16(header, unsigned(b.height));
        Put16(header, 1);
        Put16(header, b.bitCount);
    } else {
        Put32(header, b.headerSize);
        Put32(header, std::uint32_t(b.width));
        Put32(header, std::uint32_t(b.height));
        Put16(header, 1);
        Put16(header, b.bitCount);
        Put32(header, b.compression);
        Put32(header, 0);
        Put32(header, 2835);
        Put32(header, 2835);
        Put32(header, b.clrUsed);
        Put32(header, 0);
        if (b.headerSize > 40)
            for (std::uint32_t m : b.masks)
                Put32(header, m);
        // Pads a longer header with zeros up to its declared size, and cuts the fields off when
        // the size is below 40, as in the case with size 20. At 40 it changes nothing, and the
        // masks follow as separate data.
        header.resize(b.headerSize, '\0');
        if (b.headerSize == 40)
            for (std::uint32_t m : b.masks)
                Put32(header, m);
    }
    for (ColorValue c : b.colours) {
        header += char(ColorBlue(c));
        header += char(ColorGreen(c));
        header += char(ColorRed(c));
        if (b.headerSize != 12)
            header += '\0';
    }
    // Signed 64-bit arithmetic lets the deltas be negative before the result is cut to the 32-bit
    // field.
    const std::int64_t offBits = 14 + std::int64_t(header.size());
    std::string file = "BM";
    Put32(file, std::uint32_t(offBits + std::int64_t(b.pixels.size()) + b.fileSizeDelta));
    Put32(file, 0);
    Put32(file, std::uint32_t(offBits + b.offBitsDelta));
    return file + header + b.pixels;
}

TSepDIB ReadDib(const std::string& bytes)
{
    // QBuffer works on this array through a pointer, so the array must live as long as the buffer.
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TSepDIB dib;
    LoadDIBFromStream(dib, buffer);
    return dib;
}

DrawingSurface Decode(const std::string& bytes)
{
    // The surface starts at 1 x 1 and takes its size from the picture that is loaded.
    DrawingSurface s(1, 1);
    LoadBitmapFromMemory(bytes, s);
    return s;
}

// Picture rows as text of colour values, for short comparisons.
std::vector<ColorValue> Row(const DrawingSurface& s, int y)
{
    std::vector<ColorValue> out;
    for (int x = 0; x < s.Width(); ++x)
        out.push_back(ColorValue(s.Pixel(x, y)));
    return out;
}

// Takes ints, so values above 127 can be listed without narrowing errors, and the string may hold
// zero bytes.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

// Gives the error text of a refused file, or "(read)" when decoding succeeds. An exception of
// another type is not caught and fails the test.
std::string DibMessage(const std::string& bytes)
{
    try {
        Decode(bytes);
    } catch (const EDIBUtilsError& e) {
        return e.Message();
    }
    return "(read)";
}

// Red is the low byte of a colour value, the reverse of the B, G, R order in which MakeBmp writes
// the table.
constexpr ColorValue kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

}  // namespace

// ---- header forms ----

TEST(DibUtils, CoreHeaderPictureReadsWith256ColoursAnd3780PixelsAMetre)
{
    BmpLayout b;
    b.headerSize = 12;
    b.width = 2;
    b.height = 1;
    b.bitCount = 8;
    // A core header cannot state a colour count, so an 8-bit picture has to bring all 256 entries.
    b.colours.assign(256, clBlack);
    b.colours[1] = kRed;
    b.colours[2] = kGreen;
    b.pixels = Bytes({1, 2, 0, 0});
    const TSepDIB dib = ReadDib(MakeBmp(b));
    // The record holds a 40-byte header whatever the form in the file, with the colour count and
    // resolution filled in.
    EXPECT_EQ(dib.Header.size, 40u);
    EXPECT_EQ(dib.Header.clrUsed, 256u);
    EXPECT_EQ(dib.Header.xPelsPerMeter, 3780);
    EXPECT_EQ(dib.Header.yPelsPerMeter, 3780);
    EXPECT_EQ(dib.ColorEntry(2), kGreen);
    EXPECT_EQ(Row(Decode(MakeBmp(b)), 0), (std::vector<ColorValue>{kRed, kGreen}));
}

TEST(DibUtils, CoreHeaderRefusesOtherBitCounts)
{
    BmpLayout b;
    b.headerSize = 12;
    b.width = 1;
    b.height = 1;
    b.bitCount = 16;
    b.pixels = Bytes({0, 0, 0, 0});
    EXPECT_EQ(DibMessage(MakeBmp(b)), "TBigBitmap.LoadFromStream: Invalid BitCount");
}

TEST(DibUtils, BitFields16With565MasksGiveFullWhite)
{
    BmpLayout b;
    b.width = 2;
    b.height = 1;
    b.bitCount = 16;
    b.compression = kDibBitFields;
    // Five bits for red, six for green, five for blue. The maxima 31 and 63 must both scale to
    // 255, or white would come out tinted.
    b.masks = {0xF800, 0x07E0, 0x001F};
    b.pixels = Bytes({0xFF, 0xFF, 0x00, 0xF8});  // white, pure red
    EXPECT_EQ(Row(Decode(MakeBmp(b)), 0), (std::vector<ColorValue>{clWhite, kRed}));
}

TEST(DibUtils, SixteenBitsWithoutMasksAre555)
{
    BmpLayout b;
    b.width = 3;
    b.height = 1;
    b.bitCount = 16;
    // Read as little-endian words these are 0x7C00, 0x03E0 and 0x001F, the full red, green and
    // blue of five bits each; two bytes pad the row to eight.
    b.pixels = Bytes({0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0});
    EXPECT_EQ(Row(Decode(MakeBmp(b)), 0), (std::vector<ColorValue>{kRed, kGreen, kBlue}));
}

TEST(DibUtils, ThirtyTwoBitsWithMasksInALongHeader)
{
    BmpLayout b;
    b.headerSize = 108;
    b.width = 1;
    b.height = 1;
    b.bitCount = 32;
    b.compression = kDibBitFields;
    // The masks reverse the usual byte order. The pixel is 0x00302010, so red is 0x10 from the low
    // byte and blue 0x30.
    b.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red in the low byte
    b.pixels = Bytes({0x10, 0x20, 0x30, 0x00});
    EXPECT_EQ(Decode(MakeBmp(b)).Pixel(0, 0), RgbToColor(0x10, 0x20, 0x30));
}

TEST(DibUtils, ZeroMaskIsRefused)
{
    BmpLayout b;
    b.width = 1;
    b.height = 1;
    b.bitCount = 16;
    b.compression = kDibBitFields;
    // A mask without bits gives no position or range to scale from, so the file is refused rather
    // than read with green as 0.
    b.masks = {0xF800, 0, 0x001F};
    b.pixels = Bytes({0, 0, 0, 0});
    EXPECT_EQ(DibMessage(MakeBmp(b)), "TBigBitmap.LoadFromStream: Invalid Masks");
}

TEST(DibUtils, ThreeHundredColoursReadTheFirst256AndSkipTheRest)
{
    BmpLayout b;
    b.width = 1;
    b.height = 1;
    b.bitCount = 8;
    // The surplus entries 256 to 299 take 176 bytes before the pixels. They must be skipped, or
    // the pixel index would be read from the table.
    b.clrUsed = 300;
    b.colours.assign(300, clBlack);
    b.colours[255] = kBlue;
    b.colours[299] = kRed;
    b.pixels = Bytes({255, 0, 0, 0});
    const TSepDIB dib = ReadDib(MakeBmp(b));
    EXPECT_EQ(dib.Header.clrUsed, 256u);
    EXPECT_EQ(CreateDIBPalette(dib).size(), 256u);
    EXPECT_EQ(Decode(MakeBmp(b)).Pixel(0, 0), kBlue);
}

TEST(DibUtils, TopDownRowsStartAtTheTop)
{
    BmpLayout b;
    b.width = 1;
    b.height = -2;
    b.bitCount = 24;
    // One 24-bit pixel takes three bytes, in the order blue, green, red, and one byte of padding.
    b.pixels = Bytes({0, 0, 255, 0, 0, 255, 0, 0});  // red row first, then green
    const DrawingSurface s = Decode(MakeBmp(b));
    EXPECT_EQ(s.Pixel(0, 0), kRed);
    EXPECT_EQ(s.Pixel(0, 1), kGreen);
    // The same bytes with a positive height: the first stored row is now the bottom one.
    b.height = 2;
    const DrawingSurface up = Decode(MakeBmp(b));
    EXPECT_EQ(up.Pixel(0, 0), kGreen);
    EXPECT_EQ(up.Pixel(0, 1), kRed);
}

TEST(DibUtils, OneAndFourBitRowsThroughTheirTables)
{
    BmpLayout b;
    b.width = 9;
    b.height = 1;
    b.bitCount = 1;
    b.colours = {kRed, kGreen};
    // The highest bit is the leftmost pixel, and the ninth pixel needs a second byte. A set bit
    // picks entry 1, green.
    b.pixels = Bytes({0xA5, 0x80, 0, 0});  // 1010 0101 1
    const std::vector<ColorValue> ones = Row(Decode(MakeBmp(b)), 0);
    EXPECT_EQ(ones, (std::vector<ColorValue>{kGreen, kRed, kGreen, kRed, kRed, kGreen, kRed, kGreen, kGreen}));

    b.width = 3;
    b.bitCount = 4;
    b.colours.assign(16, clBlack);
    b.colours[1] = kRed;
    b.colours[15] = kBlue;
    // The high half of a byte comes first, giving indexes 1, 15, 1; the last half byte is unused.
    b.pixels = Bytes({0x1F, 0x10, 0, 0});
    EXPECT_EQ(Row(Decode(MakeBmp(b)), 0), (std::vector<ColorValue>{kRed, kBlue, kRed}));
}

// ---- RLE ----

TEST(DibUtils, Rle8RunsLiteralsDeltaAndEndOfLine)
{
    BmpLayout b;
    b.width = 4;
    b.height = 3;
    b.bitCount = 8;
    b.compression = kDibRle8;
    // clrUsed stays 0 although only four colours are stored, so the data must be found by the
    // offset field and not by counting 256 entries.
    b.colours = {clBlack, kRed, kGreen, kBlue};
    // Stored row 0 (bottom): literal red red green (padded), run of 1 blue,
    // end of line; row 1: delta by (1, 1) to (1, 2); row 2 (top): run of 3
    // blue from x = 1; end of picture.
    b.pixels = Bytes({0, 3, 1, 1, 2, 0, 1, 3, 0, 0, 0, 2, 1, 1, 3, 3, 0, 1});
    const DrawingSurface s = Decode(MakeBmp(b));
    EXPECT_EQ(Row(s, 2), (std::vector<ColorValue>{kRed, kRed, kGreen, kBlue}));
    // Pixels that the delta jumps over keep index 0, which is black here. The same holds for the
    // first pixel of the top row.
    EXPECT_EQ(Row(s, 1), (std::vector<ColorValue>{clBlack, clBlack, clBlack, clBlack}));
    EXPECT_EQ(Row(s, 0), (std::vector<ColorValue>{clBlack, kBlue, kBlue, kBlue}));
}

TEST(DibUtils, Rle4OddWidthMayCoverThePaddingPixel)
{
    BmpLayout b;
    b.width = 3;
    b.height = 1;
    b.bitCount = 4;
    b.compression = kDibRle4;
    b.colours.assign(16, clBlack);
    b.colours[1] = kRed;
    b.colours[2] = kGreen;
    // Three 4-bit pixels take two bytes, which leaves room for a fourth. The run may therefore
    // write one pixel past the width without being refused.
    b.pixels = Bytes({4, 0x12, 0, 1});  // four pixels 1 2 1 2 over a width of 3
    EXPECT_EQ(Row(Decode(MakeBmp(b)), 0), (std::vector<ColorValue>{kRed, kGreen, kRed}));

    // Three literal pixels fill two bytes, an even number, so no padding byte stands before the
    // end code.
    b.pixels = Bytes({0, 3, 0x21, 0x20, 0, 1});  // literal 2 1 2
    EXPECT_EQ(Row(Decode(MakeBmp(b)), 0), (std::vector<ColorValue>{kGreen, kRed, kGreen}));
}

TEST(DibUtils, BadRleDataIsRefusedWithItsMessage)
{
    struct Case { unsigned bits; std::uint32_t compression; std::string data; const char* message; };
    // The picture is 4 x 2. Two ends of line are accepted, as they only put the position past the
    // last row; a third one, or a run written there, is refused. Deltas may not leave the picture,
    // such as 3 rows down or 5 pixels right, and runs and literals may not pass the row's end.
    const Case cases[] = {
        {8, kDibRle8, Bytes({0, 0, 0, 0, 0, 0}), "Convert8BitRLETo8BitRGB: Bad RLE Data 1"},
        {8, kDibRle8, Bytes({0, 2, 0, 3}), "Convert8BitRLETo8BitRGB: Bad RLE Data 2"},
        {8, kDibRle8, Bytes({0, 2, 5, 0}), "Convert8BitRLETo8BitRGB: Bad RLE Data 2"},
        {8, kDibRle8, Bytes({0, 5, 1, 2, 3, 4, 5, 0}), "Convert8BitRLETo8BitRGB: Bad RLE Data 3"},
        {8, kDibRle8, Bytes({5, 1}), "Convert8BitRLETo8BitRGB: Bad RLE Data 4"},
        {8, kDibRle8, Bytes({0, 0, 0, 0, 1, 1}), "Convert8BitRLETo8BitRGB: Bad RLE Data 4"},
        {4, kDibRle4, Bytes({0, 0, 0, 0, 0, 0}), "Convert4BitRLETo4BitRGB: Bad RLE Data 5"},
        {4, kDibRle4, Bytes({0, 2, 0, 3}), "Convert4BitRLETo4BitRGB: Bad RLE Data 6"},
        {4, kDibRle4, Bytes({0, 6, 0x12, 0x34, 0x56, 0}), "Convert4BitRLETo4BitRGB: Bad RLE Data 7"},
        {4, kDibRle4, Bytes({6, 0x11}), "Convert4BitRLETo4BitRGB: Bad RLE Data 8"},
        {8, kDibRle4, Bytes({0, 1}), "Convert4BitRLETo4BitRGB: Invalid Bitcount & Compression Combination"},
        {4, kDibRle8, Bytes({0, 1}), "Convert8BitRLETo8BitRGB: Invalid Bitcount & Compression Combination"},
    };
    for (const Case& c : cases) {
        BmpLayout b;
        b.width = 4;  // even, so that 4-bit pictures have no padding pixel
        b.height = 2;
        b.bitCount = c.bits;
        b.compression = c.compression;
        // The table is complete for the bit count, so only the RLE data can cause the refusal.
        b.colours.assign(std::size_t(ColorCountOfBits(int(c.bits))), clBlack);
        b.pixels = c.data;
        EXPECT_EQ(DibMessage(MakeBmp(b)), c.message) << testing::PrintToString(c.data);
    }
}

TEST(DibUtils, RleDataWithoutEndStopsAtItsLastByte)
{
    BmpLayout b;
    b.width = 4;
    b.height = 1;
    b.bitCount = 8;
    b.compression = kDibRle8;
    b.colours = {clBlack, kRed};
    // A run, then a literal group and a delta whose bytes are missing.
    for (const std::string& data : {Bytes({2, 1}), Bytes({2, 1, 0, 4, 1}), Bytes({2, 1, 0, 2, 1}), Bytes({2})}) {
        // The lambda fills in the data on a copy, so the shared layout stays unchanged between
        // rounds.
        const DrawingSurface s = Decode(MakeBmp([&] { BmpLayout c = b; c.pixels = data; return c; }()));
        // A run of two red pixels survives whatever is cut off after it. The single byte {2} lacks
        // its colour, so nothing is drawn and index 0 shows.
        EXPECT_EQ(s.Pixel(0, 0), data.size() >= 2 ? kRed : clBlack);
        EXPECT_EQ(s.Pixel(3, 0), clBlack);
    }
}

// ---- conversions on records ----

TEST(DibUtils, ConvertBitFieldsTo24BitMovesTheColourTableOverTheMasks)
{
    BmpLayout b;
    b.width = 1;
    b.height = 1;
    b.bitCount = 16;
    b.compression = kDibBitFields;
    b.clrUsed = 1;
    // The masks stand between the header and the colour table. Once the pixels are 24-bit the
    // masks are dropped, and the first table entry has to move into their place.
    b.masks = {0xF800, 0x07E0, 0x001F};
    b.colours = {kBlue};
    b.pixels = Bytes({0x1F, 0x00, 0, 0});
    TSepDIB target;
    ConvertBitFieldsTo24Bit(ReadDib(MakeBmp(b)), target);
    EXPECT_EQ(target.Header.bitCount, 24);
    EXPECT_EQ(target.Header.compression, kDibRgb);
    EXPECT_EQ(target.ColorEntry(0), kBlue);
    // 0x001F is full blue: 255 in the first byte, then green, red and one padding byte.
    EXPECT_EQ(target.Bits, (TDynamicByteArray{255, 0, 0, 0}));
    // Each result is the position of the mask's highest bit minus 7, the shift that brings a
    // channel to eight bits. For 0x1F that is 4 - 7 = -3, a shift to the left.
    EXPECT_EQ(MaskShift(0x1F), -3);
    EXPECT_EQ(MaskShift(0x7C00), 7);
    EXPECT_EQ(MaskShift(0xFF000000), 24);
    EXPECT_EQ(ColorCountOfBits(4), 16);
    // Zero means that pictures of this depth have no colour table implied by their bit count.
    EXPECT_EQ(ColorCountOfBits(24), 0);
}

// ---- refusals ----

TEST(DibUtils, MalformedFilesAreRefusedWithoutHugeAllocations)
{
    BmpLayout ok;
    ok.width = 4;
    ok.height = 2;
    ok.bitCount = 24;
    // Four pixels of three bytes make rows of 12 bytes without padding, so two rows are 24 bytes.
    ok.pixels = std::string(24, '\x40');
    const std::string good = MakeBmp(ok);
    // The base file must read, or the refusals below could come from a fault common to all the
    // cases.
    ASSERT_EQ(DibMessage(good), "(read)");

    // Changes a copy of the good layout, so each case differs from a readable file only by its own
    // change.
    auto with = [&](auto change) { BmpLayout b = ok; change(b); return MakeBmp(b); };
    struct Case { const char* name; std::string data; const char* message; };
    // Sizes must be checked before memory is reserved: a height of 0x7FFFFFFF asks for about 25 GB
    // of rows, and the RLE case for 256 million pixels from two bytes. The last case brings all
    // its pixel data, with rows of 3750 bytes padded to 3752, so only the limit on 300 million
    // pixels can refuse it.
    const Case cases[] = {
        {"empty", "", "LoadDIBFromStream: Stream read error"},
        {"not BM", "XX" + good.substr(2), "LoadDIBFromStream: File type is invalid"},
        {"cut in the file header", good.substr(0, 10), "LoadDIBFromStream: Stream read error"},
        {"cut in the info header", good.substr(0, 30), "LoadDIBFromStream: Stream read error"},
        {"header size 20", with([](BmpLayout& b) { b.headerSize = 20; }),
         "LoadDIBFromStream: Invalid Bitmap Header Size"},
        {"header longer than the file", good.substr(0, 14) + Bytes({0xF0, 0xFF, 0xFF, 0x7F}) + good.substr(18),
         "LoadDIBFromStream: Stream read error"},
        {"bit count 7", with([](BmpLayout& b) { b.bitCount = 7; }), "LoadDIBFromStream: Invalid BitCout"},
        {"JPEG compression", with([](BmpLayout& b) { b.compression = 4; }),
         "LoadDIBFromStream: Unsupported Compression"},
        {"bit fields on 24 bits", with([](BmpLayout& b) { b.compression = kDibBitFields; b.masks = {1, 2, 4}; }),
         "LoadDIBFromStream: Invalid Bitcount & Compression Combination"},
        {"RLE8 on 24 bits", with([](BmpLayout& b) { b.compression = kDibRle8; }),
         "Convert8BitRLETo8BitRGB: Invalid Bitcount & Compression Combination"},
        {"zero width", with([](BmpLayout& b) { b.width = 0; }), "LoadDIBFromStream: Invalid Bitmap Size"},
        {"negative width", with([](BmpLayout& b) { b.width = -4; }), "LoadDIBFromStream: Invalid Bitmap Size"},
        {"zero height", with([](BmpLayout& b) { b.height = 0; }), "LoadDIBFromStream: Invalid Bitmap Size"},
        {"lowest height", with([](BmpLayout& b) { b.height = INT32_MIN; }), "LoadDIBFromStream: Invalid Bitmap Size"},
        {"pixels cut short", good.substr(0, good.size() - 1), "LoadDIBFromStream: Not enough pixel data"},
        {"huge height, few pixels", with([](BmpLayout& b) { b.height = 0x7FFFFFFF; }),
         "LoadDIBFromStream: Not enough pixel data"},
        {"stride times height beyond 64 bits", with([](BmpLayout& b) { b.width = 0x7FFFFFFF; b.height = 0x7FFFFFFF; b.bitCount = 32; }),
         "LoadDIBFromStream: Invalid Bitmap Size"},
        {"offset beyond the file", with([](BmpLayout& b) { b.offBitsDelta = 1000; }),
         "LoadDIBFromStream: Not enough pixel data"},
        {"huge RLE picture from a few bytes",
         with([](BmpLayout& b) { b.bitCount = 8; b.compression = kDibRle8; b.width = 16000; b.height = 16000; b.pixels = Bytes({0, 1}); }),
         "Convert8BitRLETo8BitRGB: Invalid Bitmap Size"},
        {"picture beyond the pixel limit",
         with([](BmpLayout& b) { b.bitCount = 1; b.width = 30000; b.height = 10000; b.pixels = std::string(3752u * 10000u, '\0'); }),
         "LoadDIBFromStream: Invalid Bitmap Size"},
    };
    for (const Case& c : cases) {
        // The size differs from every picture in the table, so a surface that was resized before
        // the refusal would show.
        DrawingSurface s(2, 3);
        EXPECT_EQ(DibMessage(c.data), c.message) << c.name;
        try {
            // Loads again because DibMessage decodes into a surface of its own, which is lost when
            // the exception leaves it.
            LoadBitmapFromMemory(c.data, s);
        } catch (const Exception&) {
        }
        EXPECT_EQ(s.Size(), QSize(2, 3)) << c.name << ": the surface keeps its picture";
    }
}

TEST(DibUtils, WrongFileSizeFieldStillReadsPlainPixels)
{
    // Many writers leave the file size 0: plain rows are taken by their size.
    BmpLayout b;
    b.width = 1;
    b.height = 1;
    b.bitCount = 24;
    b.pixels = Bytes({0, 0, 255, 0});
    // The length does not depend on the delta, so subtracting it makes the field 0: 58 - 58 for
    // this file.
    b.fileSizeDelta = -int(MakeBmp(b).size());
    EXPECT_EQ(Decode(MakeBmp(b)).Pixel(0, 0), kRed);
}

// ---- writing ----

TEST(DibUtils, WrittenBitmapReadsBackIdentical)
{
    // The widths cover different row paddings: 1, 3, 1 and 0 bytes for 1, 3, 17 and 64 pixels.
    for (QSize size : {QSize(1, 1), QSize(3, 2), QSize(17, 5), QSize(64, 33)}) {
        DrawingSurface s(size.width(), size.height());
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                s.SetPixel(x, y, RgbToColor(x * 13, y * 7, x ^ y));
        const std::string bmp = SaveBitmapToMemory(s);
        // Rounds the row up to a multiple of four: 3 pixels are 9 bytes, stored as 12, so the 3 x
        // 2 picture takes 54 + 24 = 78 bytes. The 54 are the file header and the info header.
        const std::int64_t stride = ((size.width() * 3 + 3) / 4) * 4;
        EXPECT_EQ(std::int64_t(bmp.size()), 54 + stride * size.height());
        const DrawingSurface back = Decode(bmp);
        ASSERT_EQ(back.Size(), size);
        for (int y = 0; y < s.Height(); ++y)
            EXPECT_EQ(Row(back, y), Row(s, y));
        // Saving again must give the same bytes, which also fixes the content of the header and
        // the padding.
        EXPECT_EQ(SaveBitmapToMemory(back), bmp);
    }

    QTemporaryDir dir;
    // A name outside ASCII checks that saving and loading turn the program's byte text into the
    // same file name.
    const AnsiString name = QStringToCp932(dir.path()) + "/" + Sjis(u8"頁.bmp");
    DrawingSurface s(5, 4);
    s.SetPixel(1, 2, kRed);
    SaveBitmapToFile(s, name);
    DrawingSurface back(1, 1);
    LoadBitmapFromFile(name, back);
    EXPECT_EQ(back.Pixel(1, 2), kRed);
    EXPECT_EQ(back.Pixel(0, 0), clWhite);
}

TEST(DibUtils, StreamStandsAfterThePixels)
{
    BmpLayout b;
    b.width = 1;
    b.height = 1;
    b.bitCount = 24;
    b.pixels = Bytes({1, 2, 3, 0});
    // The picture starts at byte 4, so the offset field must be counted from where the stream
    // stood at the call, not from its beginning.
    QByteArray data = QByteArray::fromStdString("head" + MakeBmp(b) + "tail");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    TSepDIB dib;
    LoadDIBFromStream(dib, buffer);
    // The stream must stop right after the pixels, so that a caller can read on with whatever
    // follows an embedded picture.
    EXPECT_EQ(buffer.read(4), QByteArray("tail"));
}

// ---- the BMP suite ----

TEST(DibUtils, BmpSuiteGoodFilesDecodeToTheirExpectedPictures)
{
    const QString folder = QString::fromStdString(kuvo_test::SamplePath("bmp"));
    QFile index(folder + "/INDEX.tsv");
    if (!index.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "BMP samples not found at " << folder.toStdString();
    const QStringList lines = QString::fromUtf8(index.readAll()).split('\n', Qt::SkipEmptyParts);
    int checked = 0;
    // Starts at 1 because the first line of the index holds headings. The first two fields of a
    // row name the BMP and the expected PNG, both relative to the folder.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split('\t');
        if (fields.size() < 2)
            continue;
        const std::string file = fields[0].toStdString();
        SCOPED_TRACE(file);
        DrawingSurface got(1, 1);
        LoadBitmapFromFile(QStringToCp932(folder + "/" + fields[0]), got);
        TPNGObject png;
        png.LoadFromFile(QStringToCp932(folder + "/" + fields[1]));
        DrawingSurface expected(1, 1);
        png.AssignTo(expected);
        // Asserted before the pixels are compared, because the loops take their bounds from one
        // picture and read both.
        ASSERT_EQ(got.Width(), expected.Width());
        if (expected.Height() == 2 * got.Height()) {
            // Pixels twice as tall as wide: the expected picture is the stored
            // one stretched with smoothing, so no row equals a stored row;
            // each stored row is compared with the mean of its two rows (a
            // flipped or wrongly coloured picture is off by about 65).
            double total = 0;
            for (int y = 0; y < got.Height(); ++y)
                for (int x = 0; x < got.Width(); ++x) {
                    const ColorValue a = ColorValue(got.Pixel(x, y));
                    const ColorValue e0 = ColorValue(expected.Pixel(x, 2 * y));
                    const ColorValue e1 = ColorValue(expected.Pixel(x, 2 * y + 1));
                    total += std::abs(ColorRed(a) - (ColorRed(e0) + ColorRed(e1)) / 2.0) +
                             std::abs(ColorGreen(a) - (ColorGreen(e0) + ColorGreen(e1)) / 2.0) +
                             std::abs(ColorBlue(a) - (ColorBlue(e0) + ColorBlue(e1)) / 2.0);
                }
            // The total is divided by the number of channel values, so the limit is a mean
            // difference per channel.
            EXPECT_LT(total / (3.0 * got.Width() * got.Height()), 12.0);
            ++checked;
            continue;
        }
        ASSERT_EQ(got.Height(), expected.Height());
        // 16-bit channels scale by 255 / max, the expected pictures by bit
        // copying: they differ by a little.
        const int tolerance = file.find("rgb16") != std::string::npos ? 4 : 0;
        // Differing pixels are counted and reported once, instead of one failure for each pixel.
        int bad = 0;
        for (int y = 0; y < got.Height(); ++y)
            for (int x = 0; x < got.Width(); ++x) {
                const ColorValue a = ColorValue(got.Pixel(x, y)), e = ColorValue(expected.Pixel(x, y));
                if (std::abs(ColorRed(a) - ColorRed(e)) > tolerance || std::abs(ColorGreen(a) - ColorGreen(e)) > tolerance ||
                    std::abs(ColorBlue(a) - ColorBlue(e)) > tolerance)
                    ++bad;
            }
        EXPECT_EQ(bad, 0);
        ++checked;
    }
    // Rows with fewer than two fields are passed over silently; the fixed count makes an
    // incomplete index fail.
    EXPECT_EQ(checked, 27);

    // Every file of the folder decodes or is refused cleanly.
    for (const QString& name : QDir(folder + "/g").entryList(QDir::Files)) {
        DrawingSurface s(1, 1);
        // Only the library's own refusal is accepted here; any other exception leaves the loop and
        // fails the test.
        try {
            LoadBitmapFromFile(QStringToCp932(folder + "/g/" + name), s);
        } catch (const EDIBUtilsError&) {
        }
    }
}
