/*
 * Checks a 24-bit picture class and its filters against pixel values worked out by hand. Small
 * pictures are built from lists of colours, changed by a call and read back as nested lists, so
 * size and content are compared at once. Filters come in two forms, one that changes a picture in
 * place and one that reads a source; the worked values pin the first form, and the last test holds
 * the second to it on generated pictures. Rectangles are passed as x, y, height, width, with the
 * height first.
 */
#include "render/bmpp.h"
#include "render/bmpshape.h"
#include "platform/colortext.h"
#include "platform/files.h"
#include "platform/dibutils.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

// A picture whose rows are the given colour values.
TBMPP Picture(std::initializer_list<std::initializer_list<ColorValue>> rows)
{
    // The first row sets the width, so the list needs at least one row; a shorter later row would
    // leave white pixels at its end.
    const int h = int(rows.size()), w = int(rows.begin()->size());
    TBMPP p(w, h);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (ColorValue c : row)
            p.SetPixel(x++, y, c);
        ++y;
    }
    return p;
}

std::vector<std::vector<ColorValue>> Pixels(const DrawingSurface& s)
{
    std::vector<std::vector<ColorValue>> out(std::size_t(s.Height()));
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            out[std::size_t(y)].push_back(ColorValue(s.Pixel(x, y)));
    return out;
}

using Rows = std::vector<std::vector<ColorValue>>;

ColorValue Rgb(int r, int g, int b)
{
    return RgbToColor(r, g, b);
}

ColorValue Grey(int v)
{
    return RgbToColor(v, v, v);
}

TEST(TBMPP, NewPictureIsWhite24BitWithHalfOpacity)
{
    TBMPP p(3, 2);
    EXPECT_EQ(p.Layout(), PixelLayout::Bgr24);
    EXPECT_EQ(p.Alpha, 128);
    EXPECT_EQ(Pixels(p), (Rows{{clWhite, clWhite, clWhite}, {clWhite, clWhite, clWhite}}));
    const TBMPP empty;
    EXPECT_EQ(empty.Width(), 1);
    EXPECT_EQ(empty.Pixel(0, 0), clWhite);
}

TEST(TBMPP, AssignCopiesAnyLayoutInto24Bits)
{
    DrawingSurface source(2, 2, PixelLayout::Rgb32);
    source.SetPixel(0, 0, Rgb(1, 2, 3));
    source.SetPixel(1, 1, Rgb(200, 100, 50));
    TBMPP p(7, 9);
    p.Assign(source);
    EXPECT_EQ(p.Layout(), PixelLayout::Bgr24);
    EXPECT_EQ(Pixels(p), (Rows{{Rgb(1, 2, 3), clWhite}, {clWhite, Rgb(200, 100, 50)}}));
    // Assigning a picture to itself must not clear or resize it before it has been read.
    p.Assign(p);
    EXPECT_EQ(Pixels(p), (Rows{{Rgb(1, 2, 3), clWhite}, {clWhite, Rgb(200, 100, 50)}}));
}

TEST(TBMPP, FlipAndMirrorTakeTheSourcesSizeAndPixels)
{
    const TBMPP source = Picture({{1, 2, 3}, {4, 5, 6}});
    TBMPP p;
    p.FlipVertical(source);
    EXPECT_EQ(Pixels(p), (Rows{{4, 5, 6}, {1, 2, 3}}));
    p.MirrorHorizontal(source);
    EXPECT_EQ(Pixels(p), (Rows{{3, 2, 1}, {6, 5, 4}}));
    // The source may be the picture itself.
    p.FlipVertical(p);
    // Working on itself, the flip must not read a row it has already overwritten, or both rows
    // would come out equal.
    EXPECT_EQ(Pixels(p), (Rows{{6, 5, 4}, {3, 2, 1}}));
    p.MirrorHorizontal(p);
    EXPECT_EQ(Pixels(p), (Rows{{4, 5, 6}, {1, 2, 3}}));
    // A 32-bit source ends up in 24 bits.
    DrawingSurface wide(1, 2, PixelLayout::Rgb32);
    wide.SetPixel(0, 0, 0x123456);
    p.FlipVertical(wide);
    EXPECT_EQ(p.Layout(), PixelLayout::Bgr24);
    EXPECT_EQ(Pixels(p), (Rows{{clWhite}, {0x123456}}));
}

struct PixelCase {
    const char* name;
    void (*apply)(TBMPP&);
    Rows before;
    Rows after;
};

// Brightness outside -255 to 255 is ignored, while results inside that range are clamped: 220 + 50
// becomes 255. Binarize whitens greys strictly above the threshold; pure red and pure green both
// average 85 yet end black and white, so the channels are weighted. A negative channel value
// leaves that channel alone and 300 is clamped to 255. WhitenAbove whitens the whole pixel when
// any one byte exceeds the limit, and ReplaceWhite needs all three bytes at 255.
const PixelCase kPixelCases[] = {
    {"BrightnessOutOfRangeChangesNothing", [](TBMPP& p) { p.AdjustBrightness(256); },
     {{Rgb(10, 20, 30)}}, {{Rgb(10, 20, 30)}}},
    {"BrightnessBelowRangeChangesNothing", [](TBMPP& p) { p.AdjustBrightness(-256); },
     {{Rgb(10, 20, 30)}}, {{Rgb(10, 20, 30)}}},
    {"BrightnessMinus255GivesBlack", [](TBMPP& p) { p.AdjustBrightness(-255); },
     {{clWhite, Rgb(10, 200, 30)}}, {{clBlack, clBlack}}},
    {"BrightnessClampsEachByte", [](TBMPP& p) { p.AdjustBrightness(50); },
     {{Rgb(10, 220, 205)}}, {{Rgb(60, 255, 255)}}},
    {"BinarizeAtTheThreshold", [](TBMPP& p) { p.Binarize(128); },
     {{Grey(128), Grey(129), Rgb(255, 0, 0), Rgb(0, 255, 0)}}, {{clBlack, clWhite, clBlack, clWhite}}},
    {"Negate", [](TBMPP& p) { p.Negate(); },
     {{Rgb(0, 100, 255)}}, {{Rgb(255, 155, 0)}}},
    {"SetChannelsOnlyBlue", [](TBMPP& p) { p.SetChannels(-1, -1, 0); },
     {{Rgb(10, 20, 30), clWhite}}, {{Rgb(10, 20, 0), Rgb(255, 255, 0)}}},
    {"SetChannelsClamps", [](TBMPP& p) { p.SetChannels(300, -5, 7); },
     {{Rgb(10, 20, 30)}}, {{Rgb(255, 20, 7)}}},
    {"WhitenAboveAnyByte", [](TBMPP& p) { p.WhitenAbove(225); },
     {{Rgb(226, 0, 0), Rgb(0, 0, 226), Grey(225)}}, {{clWhite, clWhite, Grey(225)}}},
    {"ReplaceWhiteOnlyPureWhite", [](TBMPP& p) { p.ReplaceWhite(250); },
     {{clWhite, Rgb(255, 255, 254)}}, {{Grey(250), Rgb(255, 255, 254)}}},
    {"ReplaceWhiteClamps", [](TBMPP& p) { p.ReplaceWhite(-3); },
     {{clWhite}}, {{clBlack}}},
};

class TBMPPPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(TBMPPPixels, GiveThePixels)
{
    const PixelCase& c = GetParam();
    // The first row gives the width here as well, so a case needs at least one row and rows of
    // equal length.
    TBMPP p(int(c.before[0].size()), int(c.before.size()));
    for (std::size_t y = 0; y < c.before.size(); ++y)
        for (std::size_t x = 0; x < c.before[y].size(); ++x)
            p.SetPixel(int(x), int(y), c.before[y][x]);
    c.apply(p);
    EXPECT_EQ(Pixels(p), c.after);
}

// The case name becomes part of the test's name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(TBMPP, TBMPPPixels, ::testing::ValuesIn(kPixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blue bytes of a row or a column, the other bytes 0.
TBMPP Blues(const std::vector<int>& values, bool column)
{
    const int n = int(values.size());
    TBMPP p(column ? 1 : n, column ? n : 1);
    for (int i = 0; i < n; ++i)
        p.SetPixel(column ? 0 : i, column ? i : 0, RgbToColor(0, 0, values[std::size_t(i)]));
    return p;
}

std::vector<int> BluesOf(const TBMPP& p)
{
    std::vector<int> out;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            out.push_back(ColorBlue(ColorValue(p.Pixel(x, y))));
    return out;
}

TEST(TBMPPSmooth, RowUsesTheSmoothedLeftNeighbour)
{
    TBMPP row = Blues({0, 90, 0, 0}, false);
    row.Smooth();
    // The first pixel averages itself and its right neighbour, (0 + 90) / 2 = 45. Inner pixels
    // average the already smoothed left neighbour, themselves and the unsmoothed right one: (45 +
    // 90 + 0) / 3 = 45, then (45 + 0 + 0) / 3 = 15. The last takes two again, (15 + 0) / 2 = 7,
    // rounded down.
    EXPECT_EQ(BluesOf(row), (std::vector<int>{45, 45, 15, 7}));
}

// The vertical pass treats a column as the horizontal one treats a row, so
// the blur does not move the picture up or down.
TEST(TBMPPSmooth, ColumnsAreSmoothedLikeRows)
{
    for (const std::vector<int>& values :
         {std::vector<int>{0, 90, 0, 0}, std::vector<int>{0, 0, 90, 0, 0}, std::vector<int>{9, 200, 3, 77, 150, 0},
          std::vector<int>{30, 60}, std::vector<int>{30, 60, 90}}) {
        TBMPP row = Blues(values, false), column = Blues(values, true);
        row.Smooth();
        column.Smooth();
        EXPECT_EQ(BluesOf(column), BluesOf(row));
    }
    TBMPP column = Blues({0, 0, 90, 0, 0}, true);
    column.Smooth();
    // Downwards the same rule gives 0, (0 + 0 + 90) / 3 = 30, (30 + 90 + 0) / 3 = 40, 40 / 3 = 13
    // and 13 / 2 = 6.
    EXPECT_EQ(BluesOf(column), (std::vector<int>{0, 30, 40, 13, 6}));
}

TEST(TBMPPSmooth, BothPassesEachChannelAndTinyPictures)
{
    TBMPP p = Picture({{Rgb(90, 0, 30), clBlack, clBlack}, {clBlack, clBlack, clBlack}, {clBlack, clBlack, clBlack}});
    p.Smooth();
    // Horizontal: red row 0 -> 45, 15, 7; vertical column 0: 45 -> 22, 7, 3.
    EXPECT_EQ(p.Pixel(0, 0), Rgb(22, 0, 7));
    // Blue goes the same way: 30 becomes 15, 5, 2 along the row. Column 1 then starts from red 15
    // and blue 5, which halve to 7 and 2.
    EXPECT_EQ(p.Pixel(1, 0), Rgb(7, 0, 2));
    EXPECT_EQ(p.Pixel(0, 1), Rgb(7, 0, 2));
    EXPECT_EQ(p.Pixel(0, 2), Rgb(3, 0, 1));
    TBMPP one = Picture({{Rgb(1, 2, 3)}});
    one.Smooth();
    EXPECT_EQ(one.Pixel(0, 0), Rgb(1, 2, 3));
    TBMPP flat(5, 4);
    flat.Smooth();
    EXPECT_EQ(Pixels(flat), Pixels(TBMPP(5, 4)));
}

TEST(TBMPPFadeEdges, FadesAcrossTheBandAndWhitensOutside)
{
    TBMPP p(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            p.SetPixel(x, y, Grey(100));
    p.SetPixel(100, 10, clWhite);
    // R is half the shorter side, and the band that fades is R / 5 = 10 wide. Nothing changes
    // inside the inner radius. In the band each byte gains 0.7142857 * (distance - 40) / 10 * 255
    // + 0.5, cut to a whole number and clamped at 255: distance 45 adds 91, distance 50 adds 182.
    // Beyond R the pixel is white whatever it was.
    p.FadeEdges(5);  // R = 50, inner = 40, centre (100, 50)
    EXPECT_EQ(p.Pixel(100, 50), Grey(100));
    EXPECT_EQ(p.Pixel(139, 50), Grey(100));
    EXPECT_EQ(p.Pixel(145, 50), Grey(191));  // 100 + 0.357142857 * 255 + 0.5
    EXPECT_EQ(p.Pixel(100, 5), Grey(191));
    EXPECT_EQ(p.Pixel(150, 50), clWhite);  // 100 + 182 clamped
    EXPECT_EQ(p.Pixel(151, 50), clWhite);
    EXPECT_EQ(p.Pixel(0, 0), clWhite);
    EXPECT_EQ(p.Pixel(100, 10), clWhite);
    EXPECT_EQ(p.Pixel(40, 50), clWhite);
}

TEST(TBMPPFadeEdges, SmallPicturesAndOddDivisors)
{
    struct Case {
        int w, h, divisor;
    };
    // A 1 x 1 picture has R = 0, and divisors 0 and -3 give no usable band width; none of these
    // may fail or change the centre pixel.
    for (const Case& c : {Case{1, 1, 5}, Case{2, 2, 5}, Case{10, 10, 10}, Case{10, 10, 0}, Case{10, 10, -3}}) {
        TBMPP p(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                p.SetPixel(x, y, Grey(100));
        p.FadeEdges(c.divisor);
        const int r = std::min(c.w / 2, c.h / 2);
        // The centre keeps its colour; pixels beyond R are white.
        EXPECT_EQ(p.Pixel(c.w / 2, c.h / 2), Grey(100)) << c.w << " " << c.divisor;
        if (c.w > 2 * r + 1) {
            EXPECT_EQ(p.Pixel(0, 0), clWhite);
        }
    }
    // Divisor 1 fades the whole disc: inner = 0.
    TBMPP p(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            p.SetPixel(x, y, Grey(0));
    p.FadeEdges(1);
    EXPECT_EQ(p.Pixel(10, 10), Grey(0));
    EXPECT_EQ(p.Pixel(15, 10), Grey(91));  // 0.7142857 * 5 / 10 * 255 + 0.5
}

TEST(TBMPPTintRect, WashesAllButTheLastRowAndColumn)
{
    TBMPP p(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            p.SetPixel(x, y, Rgb(200, 101, 7));
    // Height 3 comes before width 4. The rectangle covers the whole picture, but its last row and
    // column are left out, so x 0 to 2 and y 0 to 1 are washed: 101 becomes 50 and 7 becomes 3.
    p.TintRect(0, 0, clBlack, 3, 4);  // Alpha 128: each byte halved
    const ColorValue half = Rgb(100, 50, 3), same = Rgb(200, 101, 7);
    EXPECT_EQ(Pixels(p), (Rows{{half, half, half, same}, {half, half, half, same}, {same, same, same, same}}));
}

TEST(TBMPPTintRect, OpacityFormula)
{
    struct Case {
        std::uint8_t alpha;
        ColorValue color;
        ColorValue before;
        ColorValue after;
    };
    // A byte becomes old * inv >> 8 plus colour * alpha >> 8, where inv is 256 - alpha but at most
    // 255. Alpha 0 therefore still takes one off a byte of 200. At alpha 64 the red byte is 100 *
    // 192 >> 8 = 75 plus 255 * 64 >> 8 = 63. In a 2 x 2 rectangle only pixel (0, 0) is washed, so
    // it alone is checked.
    const Case cases[] = {
        {0, clBlack, Rgb(200, 100, 255), Rgb(199, 99, 254)},         // byte * 255 >> 8
        {0, clWhite, Rgb(200, 100, 255), Rgb(199, 99, 254)},
        {255, Rgb(255, 0, 128), Rgb(0, 200, 255), Rgb(254, 0, 127)},  // inv 1
        {64, Rgb(255, 0, 100), Rgb(100, 100, 100), Rgb(75 + 63, 75, 75 + 25)},
        {128, clWindow, Grey(0), Grey(127)},  // system colours are resolved
    };
    for (const Case& c : cases) {
        TBMPP p(2, 2);
        p.SetPixel(0, 0, c.before);
        p.Alpha = c.alpha;
        p.TintRect(0, 0, c.color, 2, 2);
        EXPECT_EQ(ColorValue(p.Pixel(0, 0)), c.after) << "alpha " << int(c.alpha);
    }
}

TEST(TBMPPClipRect, KeepsTheRectangleInsideThePicture)
{
    struct Case {
        int x, y, h, w;
        int cx, cy, ch, cw;
    };
    const TBMPP p(8, 6);
    // A negative start moves to 0 and shortens the size by as much: y -3 with height 10 leaves 7,
    // which is then cut to 6. A start beyond the picture stops at its width or height with size 0.
    // The last three cases reach the ends of int: INT_MAX + INT_MIN leaves -1, and INT_MIN less 5
    // has to stay at INT_MIN and not wrap. A size can thus come out negative, and code using it
    // must take that as empty.
    const Case cases[] = {
        {1, 1, 2, 3, 1, 1, 2, 3},              // inside
        {-2, -3, 10, 10, 0, 0, 6, 8},          // negative start shortens, then cut
        {10, 10, 5, 5, 8, 6, 0, 0},            // beyond the picture
        {5, 4, 5, 5, 5, 4, 2, 3},              // runs past the edge
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, -1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 8, 6, 0, 0},
        {-5, -5, INT_MIN, INT_MIN, 0, 0, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y, h = c.h, w = c.w;
        p.ClipRect(x, y, h, w);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(h, c.ch);
        EXPECT_EQ(w, c.cw);
    }
}

TEST(TBMPPTintRect, RectanglesReachingOutsideStayInside)
{
    TBMPP p(5, 4);
    p.Alpha = 255;
    // The start at (-3, -2) takes 3 off the width of 6 and 2 off the height of 5, leaving 3 x 3,
    // of which the last row and column stay white.
    p.TintRect(-3, -2, clBlack, 5, 6);  // clipped to x 0..2, y 0..2, washed 0..1 x 0..1
    EXPECT_EQ(p.Pixel(0, 0), Grey(0));
    EXPECT_EQ(p.Pixel(1, 1), Grey(0));
    EXPECT_EQ(p.Pixel(2, 0), clWhite);
    EXPECT_EQ(p.Pixel(0, 2), clWhite);
    for (const auto& r : {std::vector<int>{3, 2, 100, 100}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                          {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {-1, -1, INT_MIN, INT_MIN}}) {
        TBMPP q(5, 4);
        q.TintRect(r[0], r[1], clBlack, r[2], r[3]);
        EXPECT_EQ(q.Pixel(4, 3), clWhite);  // the picture's last pixel is a last row and column
    }
}

// A 2 x 2 BMP with 8 bits a pixel and two colours: red (0) and blue (1);
// the top row is blue, red; the bottom row red, blue.
std::string EightBitBmp()
{
    std::string b;
    auto put16 = [&](unsigned v) { b += char(v & 0xFF), b += char((v >> 8) & 0xFF); };
    auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    b += "BM";
    // 70 bytes are 14 of file header, 40 of info header, 8 of colour table and 8 of pixels, so the
    // pixels start at 62. The height is positive, which puts the bottom row first.
    put32(70);
    put32(0);
    put32(62);
    put32(40);
    put32(2);
    put32(2);
    put16(1);
    put16(8);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(2);
    put32(0);
    // Table entries are blue, green, red and a zero byte, and each two-pixel row is padded to four
    // bytes. The explicit length keeps the zero bytes, which would otherwise end the string.
    b += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);  // red, blue
    b += std::string("\x00\x01\x00\x00\x01\x00\x00\x00", 8);  // bottom row, top row
    return b;
}

AnsiString WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes)
{
    // f closes when the function returns, so the bytes are on disk before the caller loads the
    // file.
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
    return FromFileSystemPath(dir.filePath(name).toStdString());
}

TEST(TBMPPLoadFromFile, ReadsAnyDepthInto24Bits)
{
    QTemporaryDir dir;
    TBMPP p;
    // The opacity belongs to the picture object and must survive a load.
    p.Alpha = 7;
    p.LoadFromFile(WriteFile(dir, "two.bmp", EightBitBmp()));
    EXPECT_EQ(p.Layout(), PixelLayout::Bgr24);
    EXPECT_EQ(p.Alpha, 7);
    EXPECT_EQ(Pixels(p), (Rows{{Rgb(0, 0, 255), Rgb(255, 0, 0)}, {Rgb(255, 0, 0), Rgb(0, 0, 255)}}));
}

TEST(TBMPPLoadFromFile, BrokenFilesLeaveThePictureAsItWas)
{
    QTemporaryDir dir;
    const std::string good = EightBitBmp();
    std::string huge = good;
    // Byte 21 stays 0, so the width reads as 0x00FFFFFF, large but positive.
    huge[18] = huge[19] = huge[20] = char(0xFF);  // width 16 million
    std::string notBmp = good;
    notBmp[0] = 'X';
    // 30 bytes end inside the info header; 66 bytes hold the headers, the colours and the bottom
    // row but no top row. In each case the picture must keep its size and its pixels, so nothing
    // may be replaced before the whole file has been read.
    for (const std::string& bytes : {good.substr(0, 30), good.substr(0, 66), huge, notBmp, std::string()}) {
        TBMPP p = Picture({{1, 2}});
        EXPECT_THROW(p.LoadFromFile(WriteFile(dir, "bad.bmp", bytes)), Exception) << bytes.size();
        EXPECT_EQ(Pixels(p), (Rows{{1, 2}}));
    }
    TBMPP p = Picture({{1, 2}});
    EXPECT_THROW(p.LoadFromFile(FromFileSystemPath(dir.filePath("missing.bmp").toStdString())), Exception);
    EXPECT_EQ(Pixels(p), (Rows{{1, 2}}));
}

// ---- the filters from a source against Assign and the filter in place

// Random bytes with runs of white and of near-white, so that the white
// checks and the band edges meet both.
TBMPP Speckled(int w, int h, unsigned start)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. One pixel in
    // eight on average is pure white, and another one has each byte between 250 and 255.
    std::mt19937 random(start);
    TBMPP p(w, h);
    for (int y = 0; y < h; ++y) {
        uchar* row = p.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const unsigned kind = random() % 8;
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = kind == 0 ? 255 : kind == 1 ? uchar(250 + random() % 6) : uchar(random());
        }
    }
    return p;
}

TEST(TBMPPFrom, EachFilterFromASourceIsTheFilterOnACopy)
{
    using InPlace = std::function<void(TBMPP&)>;
    using FromSource = std::function<void(TBMPP&, const TBMPP&)>;
    const struct {
        const char* what;
        InPlace plain;
        FromSource fast;
    } filters[] = {
        {"smooth", [](TBMPP& p) { p.Smooth(); }, [](TBMPP& p, const TBMPP& s) { p.SmoothFrom(s); }},
        {"grey", [](TBMPP& p) { BitmapToGrey(p); }, [](TBMPP& p, const TBMPP& s) { p.GreyFrom(s); }},
        {"binarize 128", [](TBMPP& p) { p.Binarize(128); }, [](TBMPP& p, const TBMPP& s) { p.BinarizeFrom(s, 128); }},
        {"binarize -1", [](TBMPP& p) { p.Binarize(-1); }, [](TBMPP& p, const TBMPP& s) { p.BinarizeFrom(s, -1); }},
        {"binarize 255", [](TBMPP& p) { p.Binarize(255); }, [](TBMPP& p, const TBMPP& s) { p.BinarizeFrom(s, 255); }},
        {"frame 5", [](TBMPP& p) { p.FadeEdges(5); }, [](TBMPP& p, const TBMPP& s) { p.FadeEdgesFrom(s, 5); }},
        {"frame 1", [](TBMPP& p) { p.FadeEdges(1); }, [](TBMPP& p, const TBMPP& s) { p.FadeEdgesFrom(s, 1); }},
        {"frame 3", [](TBMPP& p) { p.FadeEdges(3); }, [](TBMPP& p, const TBMPP& s) { p.FadeEdgesFrom(s, 3); }},
        {"frame 10", [](TBMPP& p) { p.FadeEdges(10); }, [](TBMPP& p, const TBMPP& s) { p.FadeEdgesFrom(s, 10); }},
        {"frame 0", [](TBMPP& p) { p.FadeEdges(0); }, [](TBMPP& p, const TBMPP& s) { p.FadeEdgesFrom(s, 0); }},
    };
    // Odd widths give rows padded to four bytes; one-pixel rows and columns
    // take the blur's edge rules alone; wide and tall ones put the frame's
    // circle against the short side.
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {2, 3}, {3, 2}, {5, 5}, {13, 11}, {33, 17}, {17, 34}, {64, 3}, {101, 99}};
    unsigned start = 1;
    for (const auto& size : sizes) {
        // Each size gets its own seed, so the pictures do not share a pattern.
        const TBMPP source = Speckled(size.w, size.h, start++);
        for (const auto& f : filters) {
            TBMPP expected;
            expected.Assign(source);
            f.plain(expected);
            TBMPP made(3, 9);  // of another size: it takes the source's
            f.fast(made, source);
            EXPECT_EQ(Pixels(made), Pixels(expected)) << f.what << " " << size.w << " x " << size.h;
            TBMPP self;
            self.Assign(source);
            // Source and target are the same object here, so a filter that resized or cleared its
            // target before reading the source would fail.
            f.fast(self, self);  // a source that is the picture itself works in place
            EXPECT_EQ(Pixels(self), Pixels(expected)) << f.what << " in place " << size.w << " x " << size.h;
        }
    }
}

}  // namespace
