/*
 * Checks a bitmap that keeps its rows in separate bands of memory: size rules, BMP streams and
 * files, drawing, canvas, copies, clipboard blocks and, last, a stream over two memory blocks. The
 * helpers at the top paint known colours, read stored bytes back by picture row and compare whole
 * pictures, so a test can fill a picture, send it along one route and look at what arrives. Sizes
 * are often chosen so that the work crosses a band border, where a picture row has to become a
 * band and a row inside it. The system clipboard test needs a QGuiApplication to exist.
 */
#include "platform/encoding.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "render/bigbitmap.h"
#include "platform/dibutils.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Colour values keep red in the low byte and blue in the third, while the bytes of a scan line run
// blue, green, red.
constexpr ColorValue kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// Turns the outcome of f into text that one EXPECT_EQ can check. The message is converted from
// code page 932 so that it compares with the UTF-8 literals in the tests. A call that throws
// nothing yields "(no error)"; an exception of another type is not caught here and fails the test.
std::string BigBitmapMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EBigBitmapError& e) {
        return Cp932ToUtf8(e.Message());
    }
    return "(no error)";
}

// Reads the stored bytes and not the canvas, so canvas writes are checked by a separate path. x is
// not checked and must lie in 0 to width - 1; GetScanLine refuses a bad y itself.
ColorValue PixelOf(TBigBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.GetScanLine(y) + x * 3;
    return RgbToColor(p[2], p[1], p[0]);
}

// Every pixel a different colour, so that lost, doubled or flipped rows show.
void Paint(TBigBitmap& b)
{
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            b.Canvas().SetPixel(x, y, RgbToColor(x * 7, y * 3, (x + 5 * y) >> 2));
}

// Four quadrants of flat colour.
void PaintQuadrants(TBigBitmap& b)
{
    // The split rounds down: a 50 x 40 picture is red for x 0 to 24 and y 0 to 19, green to the
    // right, blue below and black in the last quadrant. None of these is white, the colour of a
    // new picture, so a pixel that was never painted shows.
    const int w = b.GetWidth(), h = b.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Canvas().SetPixel(x, y, y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : clBlack));
}

bool SamePictures(TBigBitmap& a, TBigBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    // Goes row by row because rows in different bands are not contiguous, and compares only width
    // * 3 bytes because the padding after them is not part of the picture.
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetScanLine(y), b.GetScanLine(y), std::size_t(a.GetWidth()) * 3) != 0)
            return false;
    return true;
}

std::string SaveToBytes(const TBigBitmap& b)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    b.SaveToStream(buffer);
    return bytes.toStdString();
}

void LoadFromBytes(TBigBitmap& b, const std::string& bytes)
{
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    b.LoadFromStream(buffer);
}

}  // namespace

// ---- size and layout ----

TEST(BigBitmap, StartsEmptyAndZeroSizesHaveNoBands)
{
    TBigBitmap b;
    EXPECT_TRUE(b.GetEmpty());
    EXPECT_EQ(b.PixelKind(), 3);
    EXPECT_EQ(b.DrawMode(), 0);
    // A zero width leaves the picture empty and without bands, yet the height of 100 is kept and
    // the picture counts as modified.
    b.SetSize(0, 100, 3);
    EXPECT_TRUE(b.GetEmpty());
    EXPECT_EQ(b.GetHeight(), 100);
    EXPECT_EQ(b.BandCount(), 0);
    EXPECT_TRUE(b.Modified());
}

TEST(BigBitmap, BandLayoutOfAWidePicture)
{
    TBigBitmap b;
    b.SetSize(10000, 1000, 3);  // stride 30000: 279 rows a band
    ASSERT_EQ(b.BandCount(), 4);
    const int rows[] = {279, 279, 279, 163};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.Band(i).Height(), rows[i]);
        EXPECT_EQ(b.Band(i).Width(), 10000);
        EXPECT_EQ(b.Band(i).BytesPerLine(), 30000);
    }
    // Row y is row y mod 279 of band y div 279, and a new picture is white.
    EXPECT_EQ(b.GetScanLine(600), b.Band(2).ScanLine(42));
    EXPECT_EQ(b.GetScanLine(999), b.Band(3).ScanLine(162));
    EXPECT_EQ(PixelOf(b, 9999, 999), clWhite);
}

TEST(BigBitmap, BandsNeverExceedEightMegabytes)
{
    // At widths 1 and 3 all 3000 rows fit one band, so the picture's height sets the band height.
    // The others get one row more than a band holds and need a second band: width 2796 has stride
    // 8388, 1000 rows fill 8388000 bytes, and the picture gets 1001.
    for (int width : {1, 3, 1000, 2796, 21758}) {
        const std::int64_t stride = TBigBitmap::RowStride(width);
        const int rowsPerBand = int(8388608 / stride);
        TBigBitmap b;
        b.SetSize(width, std::min(rowsPerBand + 1, 3000), 3);
        for (int i = 0; i < b.BandCount(); ++i)
            EXPECT_LE(b.Band(i).BytesPerLine() * b.Band(i).Height(), 8388608) << width;
        EXPECT_EQ(b.BandHeight(), std::min(rowsPerBand, b.GetHeight())) << width;
    }
}

TEST(BigBitmap, WidthLimitAndSizeErrors)
{
    TBigBitmap b;
    b.SetSize(21758, 1, 3);  // stride 65276
    EXPECT_EQ(b.GetWidth(), 21758);
    EXPECT_EQ(TBigBitmap::RowStride(21758), 65276);
    EXPECT_EQ(TBigBitmap::RowStride(21759), 65280);

    struct Case { int w, h; const char* message; };
    // The width limit holds at height 0 too, and INT_MAX must be refused although three times that
    // value does not fit an int.
    for (const Case& c : {Case{21759, 1, "解像度エラー"}, Case{21759, 0, "解像度エラー"}, Case{INT_MAX, 1, "解像度エラー"},
                          Case{-1, 5, "幅エラー"}, Case{5, -1, "高さエラー"}}) {
        EXPECT_EQ(BigBitmapMessage([&] { b.SetSize(c.w, c.h, 3); }), c.message) << c.w << "x" << c.h;
        EXPECT_EQ(b.GetWidth(), 21758) << "the old picture stays";
        EXPECT_EQ(b.BandCount(), 1);
    }
    b.SetWidth(10);
    b.SetHeight(20);
    EXPECT_EQ(b.GetWidth(), 10);
    EXPECT_EQ(b.GetHeight(), 20);
}

TEST(BigBitmap, ScanLineErrors)
{
    TBigBitmap b;
    EXPECT_EQ(BigBitmapMessage([&] { b.GetScanLine(0); }), "ビットマップがありません");
    b.SetSize(4, 3, 3);
    EXPECT_EQ(BigBitmapMessage([&] { b.GetScanLine(-1); }), "ビットマップの範囲外を参照しました");
    EXPECT_EQ(BigBitmapMessage([&] { b.GetScanLine(3); }), "ビットマップの範囲外を参照しました");
    b.SetDrawMode(2);
    DrawingSurface canvas(4, 3);
    EXPECT_EQ(BigBitmapMessage([&] { b.Draw(canvas, PixelRect{0, 0, 4, 3}); }), "");
}

// ---- BMP streams ----

TEST(BigBitmap, SavedBitmapReadsBackIdenticalAcrossBands)
{
    TBigBitmap b;
    // 3001 * 3 = 9003 bytes pad to 9004, so a band holds 931 rows and the picture splits into 931,
    // 931 and 138.
    b.SetSize(3001, 2000, 3);  // three bands
    ASSERT_EQ(b.BandCount(), 3);
    Paint(b);
    const std::string bmp = SaveToBytes(b);
    EXPECT_EQ(std::int64_t(bmp.size()), 54 + TBigBitmap::RowStride(3001) * 2000);

    TBigBitmap back;
    LoadFromBytes(back, bmp);
    EXPECT_EQ(back.PixelKind(), 3);
    EXPECT_TRUE(SamePictures(b, back));
    // Saving the copy again also compares what SamePictures leaves out: the headers and the row
    // padding.
    EXPECT_EQ(SaveToBytes(back), bmp);

    // The same bytes as the surface writer makes of the same picture.
    DrawingSurface s(1, 1);
    ASSERT_TRUE(b.AssignTo(s));
    EXPECT_EQ(SaveBitmapToMemory(s), bmp);

    TBigBitmap empty;
    EXPECT_EQ(SaveToBytes(empty), "");
}

TEST(BigBitmap, FilesRoundTrip)
{
    QTemporaryDir dir;
    const AnsiString name = QStringToCp932(dir.path()) + "/" + Sjis(u8"出力.bmp");
    TBigBitmap b;
    b.SetSize(33, 17, 3);
    Paint(b);
    b.SaveToFile(name);
    TBigBitmap back;
    back.LoadFromFile(name);
    EXPECT_TRUE(SamePictures(b, back));
    EXPECT_THROW(back.LoadFromFile(name + "x"), EPictureFileError);
    EXPECT_THROW(b.SaveToFile("/nonexistent/folder/a.bmp"), EPictureFileError);
}

TEST(BigBitmap, TopDownBitmapLoadsWithItsFirstRowAtTheTop)
{
    DrawingSurface s(3, 4);
    s.FillRect(0, 0, 3, 1, kRed);
    s.FillRect(0, 3, 3, 4, kBlue);
    std::string bmp = SaveBitmapToMemory(s);
    // Make it top-down: negative height, rows in the other order.
    const std::size_t stride = 12;
    std::string topDown = bmp.substr(0, 54);
    const std::int32_t h = -4;
    // The height field lies at offset 22, which is 14 bytes of file header plus 8 into the info
    // header. A negative value says that the first stored row is the top one. memcpy writes it in
    // the machine's byte order, which has to be little-endian to match the format.
    std::memcpy(topDown.data() + 22, &h, 4);
    for (int r = 3; r >= 0; --r)
        topDown += bmp.substr(54 + std::size_t(r) * stride, stride);
    TBigBitmap b;
    LoadFromBytes(b, topDown);
    EXPECT_EQ(b.GetHeight(), 4);
    EXPECT_EQ(PixelOf(b, 1, 0), kRed);
    EXPECT_EQ(PixelOf(b, 1, 3), kBlue);
}

TEST(BigBitmap, LoadingFailuresKeepTheOldPicture)
{
    TBigBitmap b;
    b.SetSize(5, 5, 3);
    // A picture one pixel wider than the limit: "..." before any band is built.
    DrawingSurface wide(21759, 1);
    const std::string tooWide = SaveBitmapToMemory(wide);
    EXPECT_EQ(BigBitmapMessage([&] { LoadFromBytes(b, tooWide); }), "...");
    EXPECT_THROW(LoadFromBytes(b, "BM"), EDIBUtilsError);
    DrawingSurface small(4, 4);
    const std::string cut = SaveBitmapToMemory(small);
    // A row of four pixels has no padding, so the three missing bytes belong to real pixels.
    EXPECT_THROW(LoadFromBytes(b, cut.substr(0, cut.size() - 3)), EDIBUtilsError);
    EXPECT_EQ(b.GetWidth(), 5);
    EXPECT_EQ(b.BandCount(), 1);
}

// ---- drawing onto a surface ----

TEST(BigBitmap, DrawBothModesStraightAndMirrored)
{
    TBigBitmap b;
    b.SetSize(7, 5, 3);
    Paint(b);
    for (int mode : {0, 1}) {
        b.SetDrawMode(mode);
        DrawingSurface straight(9, 7);
        b.Draw(straight, PixelRect{1, 1, 8, 6});
        DrawingSurface mirrored(9, 7);
        // Left beyond right and top beyond bottom turn the picture in both directions, while the
        // rectangle still covers columns 1 to 7 and rows 1 to 5. Source x lands on 7 - x, so x 0
        // goes to column 7 and x 6 to column 1; y lands on 5 - y.
        b.Draw(mirrored, PixelRect{8, 6, 1, 1});
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(straight.Pixel(x + 1, y + 1), PixelOf(b, x, y)) << mode;
                EXPECT_EQ(mirrored.Pixel(7 - x, 5 - y), PixelOf(b, x, y)) << mode;
            }
        EXPECT_EQ(straight.Pixel(0, 0), clWhite);
        EXPECT_EQ(mirrored.Pixel(8, 6), clWhite);
    }
}

TEST(BigBitmap, SampledDrawMatchesTheStretchedDrawForEnlargements)
{
    // Enlargements of 2 and 4 times or more are sampled at half or a quarter
    // of the target's resolution; the tiles must join without seams.
    struct Case { int w, h; PixelRect target; };
    // 200 x 150 to 600 x 450 is three times, so it is sampled at half resolution; the second case
    // is the same size mirrored. 64 x 64 to 1400 x 1100 is more than 17 times both ways and is
    // sampled at a quarter.
    for (const Case& c : {Case{200, 150, {0, 0, 600, 450}}, Case{200, 150, {600, 450, 0, 0}},
                          Case{64, 64, {0, 0, 1400, 1100}}}) {
        TBigBitmap b;
        b.SetSize(c.w, c.h, 3);
        PaintQuadrants(b);
        const int tw = std::abs(c.target.right - c.target.left), th = std::abs(c.target.bottom - c.target.top);
        DrawingSurface stretched(tw, th), sampled(tw, th);
        b.SetDrawMode(0);
        b.Draw(stretched, c.target);
        b.SetDrawMode(1);
        b.Draw(sampled, c.target);
        // The limit for this count is two rows and two columns of the target: 2 * (600 + 450) =
        // 2100 of 270000 pixels in the first case.
        int differing = 0;
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                differing += sampled.Pixel(x, y) != stretched.Pixel(x, y);
        // Only a few rows and columns at the quadrant borders may differ (the
        // two modes round the sampling differently there).
        EXPECT_LE(differing, 2 * (tw + th)) << c.w;
        EXPECT_EQ(sampled.Pixel(5, 5), stretched.Pixel(5, 5));
        EXPECT_EQ(sampled.Pixel(tw - 1, th - 1), stretched.Pixel(tw - 1, th - 1)) << "the last tile reaches the end";
    }
}

TEST(BigBitmap, SampledDrawLeavesPixelsOutsideTheClipAlone)
{
    TBigBitmap b;
    b.SetSize(300, 300, 3);
    PaintQuadrants(b);
    b.SetDrawMode(1);
    DrawingSurface canvas(1500, 1300);
    canvas.IntersectClipRect(0, 0, 100, 100);
    // The target fills the whole canvas and only the clip holds the draw back: (1400, 1200)
    // belongs to the black quadrant and must keep the white of a new surface.
    b.Draw(canvas, PixelRect{0, 0, 1500, 1300});
    EXPECT_EQ(canvas.Pixel(50, 50), kRed);
    EXPECT_EQ(canvas.Pixel(1400, 1200), clWhite);
}

// ---- the canvas ----

TEST(BigBitmap, CanvasFansOutAcrossBands)
{
    TBigBitmap b;
    b.SetSize(3000, 1000, 3);  // bands of 932 and 68 rows
    ASSERT_EQ(b.BandCount(), 2);
    b.Canvas().SetBrushColor(kGreen);
    // Right and bottom are exclusive, so rows 900 to 999 are filled: 32 rows in band 0 and all 68
    // of band 1. The checks sit on both sides of the border at row 932.
    b.Canvas().FillRect(PixelRect{10, 900, 20, 1000});
    EXPECT_EQ(PixelOf(b, 15, 931), kGreen);
    EXPECT_EQ(PixelOf(b, 15, 932), kGreen);
    EXPECT_EQ(PixelOf(b, 15, 999), kGreen);
    EXPECT_EQ(PixelOf(b, 15, 899), clWhite);
    EXPECT_EQ(PixelOf(b, 20, 950), clWhite);

    b.Canvas().SetPixel(2999, 999, kRed);
    b.Canvas().SetPixel(3000, 0, kRed);   // ignored
    b.Canvas().SetPixel(-1, 0, kRed);     // ignored
    b.Canvas().SetPixel(0, 1000, kRed);   // ignored
    EXPECT_EQ(PixelOf(b, 2999, 999), kRed);

    b.Canvas().MoveTo(5, 940);
    // Each band holds the position in its own rows, even when it lies outside the band: 940 stays
    // 940 in band 0, which ends at row 931, and becomes 940 - 932 = 8 in band 1.
    EXPECT_EQ(b.Band(0).CurrentPosition(), QPoint(5, 940));
    EXPECT_EQ(b.Band(1).CurrentPosition(), QPoint(5, 8));

    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(0, 0, 0));
    // The border between the two scaled source rows falls on row 932, so band 0 receives the upper
    // source row and band 1 the lower one.
    b.Canvas().StretchDraw(PixelRect{100, 912, 140, 952}, picture);  // 20 x 20 per source pixel
    EXPECT_EQ(PixelOf(b, 105, 915), kRed);
    EXPECT_EQ(PixelOf(b, 135, 915), kGreen);
    EXPECT_EQ(PixelOf(b, 105, 945), kBlue);
    EXPECT_EQ(PixelOf(b, 135, 945), clBlack);
    b.Canvas().StretchDraw(PixelRect{140, 912, 100, 952}, picture);  // mirrored
    EXPECT_EQ(PixelOf(b, 105, 915), kGreen);
}

TEST(BigBitmap, CopyRectJoinsTilesAndCleansUp)
{
    TBigBitmap tile;
    tile.SetSize(50, 40, 3);
    PaintQuadrants(tile);
    TBigBitmap page;
    page.SetSize(3000, 1000, 3);
    // The tile, twice its size, at (100, 900): across the band border.
    page.Canvas().CopyRect(PixelRect{100, 900, 200, 980}, tile, PixelRect{0, 0, 50, 40});
    // Doubled and moved, the quadrants meet at x = 150, y = 940, so the red and green ones
    // themselves cross the band border at 932. The far edges 200 and 980 are exclusive and stay
    // white.
    EXPECT_EQ(PixelOf(page, 110, 910), kRed);
    EXPECT_EQ(PixelOf(page, 190, 910), kGreen);
    EXPECT_EQ(PixelOf(page, 110, 970), kBlue);
    EXPECT_EQ(PixelOf(page, 190, 970), clBlack);
    EXPECT_EQ(PixelOf(page, 99, 950), clWhite);
    EXPECT_EQ(PixelOf(page, 200, 950), clWhite);
    EXPECT_EQ(PixelOf(page, 150, 980), clWhite);
    // A copy must leave no trace in either picture: neither stays marked as copying, and no clip
    // remains on the canvas or a band, where it would cut off later drawing.
    EXPECT_FALSE(page.Copying());
    EXPECT_FALSE(tile.Copying());
    EXPECT_FALSE(page.Canvas().ClipRegion().has_value());
    EXPECT_FALSE(page.Band(0).HasClip());
    EXPECT_FALSE(page.Band(1).HasClip());

    // Only a piece of the source: its top-right quadrant fills the target.
    TBigBitmap part;
    part.SetSize(10, 10, 3);
    // Red lies just left of this source rectangle and black just below it, so a sample taken
    // outside would show at the corners.
    part.Canvas().CopyRect(PixelRect{0, 0, 10, 10}, tile, PixelRect{25, 0, 50, 20});
    EXPECT_EQ(PixelOf(part, 0, 0), kGreen);
    EXPECT_EQ(PixelOf(part, 9, 9), kGreen);

    // Mirrored target.
    part.Canvas().CopyRect(PixelRect{10, 10, 0, 0}, tile, PixelRect{0, 0, 50, 40});
    EXPECT_EQ(PixelOf(part, 9, 9), kRed);
    EXPECT_EQ(PixelOf(part, 0, 0), clBlack);

    // A source rectangle without width is widened to one column.
    part.Canvas().CopyRect(PixelRect{0, 0, 10, 10}, tile, PixelRect{40, 0, 40, 40});
    EXPECT_EQ(PixelOf(part, 5, 2), kGreen);
    EXPECT_EQ(PixelOf(part, 5, 8), clBlack);
}

// ---- copies ----

TEST(BigBitmap, AssignCopiesDeeply)
{
    TBigBitmap a;
    a.SetSize(20, 10, 3);
    Paint(a);
    a.SetDrawMode(1);
    TBigBitmap b;
    b.Assign(&a);
    EXPECT_TRUE(SamePictures(a, b));
    EXPECT_EQ(b.DrawMode(), 1);
    b.Canvas().SetPixel(0, 0, kRed);
    EXPECT_NE(PixelOf(a, 0, 0), kRed);

    DrawingSurface s(1, 1);
    ASSERT_TRUE(a.AssignTo(s));
    TBigBitmap c;
    c.Assign(s);
    EXPECT_TRUE(SamePictures(a, c));

    QImage translucent(1, 1, QImage::Format_ARGB32);
    // A fully transparent black pixel has to come out white, so its colour bytes must not be taken
    // over as they are.
    translucent.fill(qRgba(0, 0, 0, 0));
    c.Assign(translucent);
    EXPECT_EQ(PixelOf(c, 0, 0), clWhite);

    // A null source empties the picture. An empty picture answers AssignTo with false and leaves
    // the surface alone, still 20 wide from the earlier copy.
    c.Assign(nullptr);
    EXPECT_TRUE(c.GetEmpty());
    EXPECT_FALSE(c.AssignTo(s));
    EXPECT_EQ(s.Width(), 20);
}

// ---- the clipboard ----

TEST(BigBitmap, ClipboardBlockRoundTrip)
{
    TBigBitmap b;
    b.SetSize(13, 7, 3);
    Paint(b);
    const QByteArray block = b.SaveToClipboardFormat();
    // A clipboard block is a BMP without its 14-byte file header: 40 bytes of info header and 7
    // rows of 40 bytes, 320 in all.
    EXPECT_EQ(block.size(), 40 + TBigBitmap::RowStride(13) * 7);
    EXPECT_EQ(block.left(4), QByteArray("\x28\0\0\0", 4));
    TBigBitmap back;
    back.LoadFromClipboardFormat(TBigBitmap::kClipboardDIB, block);
    EXPECT_TRUE(SamePictures(b, back));
    TBigBitmap empty;
    EXPECT_TRUE(empty.SaveToClipboardFormat().isEmpty());
}

TEST(BigBitmap, ClipboardFileHeaderOffsets)
{
    auto infoBlock = [](std::uint32_t size, int bits, std::uint32_t compression, std::uint32_t clrUsed) {
        QByteArray b(int(std::max<std::uint32_t>(size, 40)) + 64, '\0');
        auto put = [&](int at, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                b[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        put(0, size, 4);
        put(12, 1, 2);
        put(14, std::uint32_t(bits), 2);
        put(16, compression, 4);
        put(32, clrUsed, 4);
        return b;
    };
    auto offset = [](const QByteArray& header) {
        return std::uint32_t(std::uint8_t(header[10])) | (std::uint32_t(std::uint8_t(header[11])) << 8);
    };
    // The offset is 14, plus the header, plus what stands between header and pixels. At 24 bits
    // that is nothing. At 8 or 4 bits a colour count of 0 means a full table, 256 or 16 entries of
    // four bytes; a count of 2 takes 8 bytes.
    EXPECT_EQ(offset(MakeClipboardFileHeader(infoBlock(40, 24, 0, 0))), 54u);
    EXPECT_EQ(offset(MakeClipboardFileHeader(infoBlock(40, 8, 0, 0))), 54u + 1024);
    EXPECT_EQ(offset(MakeClipboardFileHeader(infoBlock(40, 4, 0, 0))), 54u + 64);
    EXPECT_EQ(offset(MakeClipboardFileHeader(infoBlock(40, 8, 0, 2))), 54u + 8);
    // Bit fields put three four-byte masks behind a 40-byte header, while the 124-byte header
    // contains the masks itself and gets nothing added.
    EXPECT_EQ(offset(MakeClipboardFileHeader(infoBlock(40, 16, kDibBitFields, 0))), 54u + 12);
    EXPECT_EQ(offset(MakeClipboardFileHeader(infoBlock(124, 32, kDibBitFields, 0))), 14u + 124);
    // The 12-byte core header has planes at 8 and bits at 10, and its colours take three bytes
    // each: 256 * 3 = 768.
    QByteArray core(12 + 768 + 4, '\0');
    core[0] = 12;
    core[8] = 1;
    core[10] = 8;
    EXPECT_EQ(offset(MakeClipboardFileHeader(core)), 14u + 12 + 768);
    const QByteArray header = MakeClipboardFileHeader(core);
    EXPECT_EQ(header.left(2), QByteArray("BM"));
    EXPECT_EQ(std::uint8_t(header[2]) | (std::uint8_t(header[3]) << 8), core.size() + 14);
}

TEST(BigBitmap, BadClipboardBlocksAreRefused)
{
    TBigBitmap good;
    good.SetSize(4, 4, 3);
    const QByteArray block = good.SaveToClipboardFormat();
    QByteArray oddBits = block;
    oddBits[14] = 7;
    QByteArray longHeader = block.left(60);
    longHeader[0] = char(124);
    QByteArray manyColours = block;
    manyColours[32] = char(0xFF);
    manyColours[33] = char(0xFF);
    manyColours[34] = char(0xFF);
    manyColours[35] = char(0x7F);
    // Planes and bit count both 65535: their product does not fit an int.
    QByteArray hugeBits = block;
    for (int at : {12, 13, 14, 15})
        hugeBits[at] = char(0xFF);
    QByteArray hugeCoreBits(12 + 64, '\0');
    hugeCoreBits[0] = 12;
    for (int at : {8, 9, 10, 11})
        hugeCoreBits[at] = char(0xFF);

    struct Case { const char* name; unsigned format; QByteArray data; const char* message; };
    // The two message texts differ in the case of the last word, and the comparison is exact. The
    // capital goes with a wrong format or bit count, the small letter with a block too short for
    // its header; eleven bytes is one short of the core header. The first row has good data, so
    // only its format can be the reason.
    const Case cases[] = {
        {"bitmap format", 2, block, "Invalid Clipbboard Data"},
        {"eleven bytes", TBigBitmap::kClipboardDIB, block.left(11), "Invalid Clipbboard data"},
        {"empty", TBigBitmap::kClipboardDIB, QByteArray(), "Invalid Clipbboard data"},
        {"bit count 7", TBigBitmap::kClipboardDIB, oddBits, "Invalid Clipbboard Data"},
        {"header longer than the block", TBigBitmap::kClipboardDIB, longHeader, "Invalid Clipbboard data"},
        {"planes x bit count 65535 x 65535", TBigBitmap::kClipboardDIB, hugeBits, "Invalid Clipbboard Data"},
        {"core header, planes x bit count 65535 x 65535", TBigBitmap::kClipboardDIB, hugeCoreBits,
         "Invalid Clipbboard Data"},
    };
    for (const Case& c : cases) {
        TBigBitmap b;
        try {
            b.LoadFromClipboardFormat(c.format, c.data);
            ADD_FAILURE() << c.name << ": read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }
    // Blocks whose pixels or colours lie beyond their end: the reader
    // refuses them without reading past the block.
    for (const QByteArray& data : {block.left(block.size() - 1), manyColours, block.left(40)}) {
        TBigBitmap b;
        EXPECT_THROW(b.LoadFromClipboardFormat(TBigBitmap::kClipboardDIB, data), EDIBUtilsError);
    }
}

TEST(BigBitmap, SystemClipboardRoundTrip)
{
    TBigBitmap b;
    b.SetSize(9, 6, 3);
    Paint(b);
    b.SaveToClipboard();
    TBigBitmap back;
    back.LoadFromClipboard();
    EXPECT_TRUE(SamePictures(b, back));

    QGuiApplication::clipboard()->clear();
    // An empty clipboard is an error, and the failed load must keep the picture read before.
    EXPECT_THROW(back.LoadFromClipboard(), EInvalidGraphic);
    EXPECT_EQ(back.GetWidth(), 9);
}

// ---- the two-block stream ----

TEST(BigBitmap, ShiftedStreamReadsAndWritesAcrossItsBlocks)
{
    char header[4] = {'a', 'b', 'c', 'd'};
    char data[6] = {'1', '2', '3', '4', '5', '6'};
    // The casts choose the constructor: void pointers give a writable stream, const void pointers
    // one that can only be read. The stream works on the caller's arrays, so its writes can be
    // checked there.
    TShiftedMemoryStream s(static_cast<void*>(header), 4, static_cast<void*>(data), 6);
    EXPECT_EQ(s.size(), 10);
    ASSERT_TRUE(s.seek(2));
    EXPECT_EQ(s.read(5), QByteArray("cd123"));
    EXPECT_EQ(s.read(100), QByteArray("456"));
    EXPECT_EQ(s.read(1), QByteArray());
    ASSERT_TRUE(s.seek(3));
    // Position 3 is the last byte of the first block, so X goes there and YZ to the second.
    EXPECT_EQ(s.write("XYZ", 3), 3);
    EXPECT_EQ(std::string(header, 4), "abcX");
    EXPECT_EQ(std::string(data, 6), "YZ3456");
    ASSERT_TRUE(s.seek(8));
    EXPECT_EQ(s.write("PQRS", 4), 2) << "it never grows";
    EXPECT_EQ(std::string(data, 6), "YZ34PQ");
    EXPECT_EQ(s.size(), 10);

    const char fixed[2] = {'h', 'i'};
    TShiftedMemoryStream readOnly(static_cast<const void*>(fixed), 2, static_cast<const void*>(data), 6);
    EXPECT_FALSE(readOnly.isWritable());
    EXPECT_EQ(readOnly.readAll(), QByteArray("hiYZ34PQ"));
}
