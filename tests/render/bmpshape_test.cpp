/*
 * Checks the bitmap helpers on small surfaces held in memory, then measures picture files written
 * to a temporary directory. Expected values are either worked out by hand or come from a reference
 * calculation (Washed, WashedColor, ExpectWashed) that recomputes the result from a second surface
 * painted the same way and left alone. Colours are integers with red in the low byte, and a new
 * DrawingSurface is white, so the tests paint just the pixels that matter. The file tests share a
 * fixture that writes an image or raw bytes and returns the path; LoadPictureFile then reports
 * width and height in millimetres through two float references.
 */
#include "render/bmpshape.h"
#include "platform/colortext.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/picture.h"
#include "render/bmpp.h"
#include "platform/dibutils.h"

#include "tests/common/pixels.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

ColorValue Rgb(int r, int g, int b)
{
    return RgbToColor(r, g, b);
}

ColorValue Grey(int v)
{
    return RgbToColor(v, v, v);
}

using surface_test::InkBox;

// The two int limits are there because a caller's arithmetic may overshoot by any amount, not just
// by one.
TEST(GreyWeights, ClampByteAndGreyValue)
{
    EXPECT_EQ(ClampByte(-1), 0);
    EXPECT_EQ(ClampByte(0), 0);
    EXPECT_EQ(ClampByte(255), 255);
    EXPECT_EQ(ClampByte(256), 255);
    EXPECT_EQ(ClampByte(INT_MIN), 0);
    EXPECT_EQ(ClampByte(INT_MAX), 255);
    // The results fit weights of 299, 587 and 114 thousandths with a truncating division: 149.685
    // becomes 149, not 150. White stays exactly 255 because the weights add up to 1000.
    EXPECT_EQ(GreyValue(255, 255, 255), 255);
    EXPECT_EQ(GreyValue(255, 0, 0), 76);   // 76.245
    EXPECT_EQ(GreyValue(0, 255, 0), 149);  // 149.685
    EXPECT_EQ(GreyValue(0, 0, 255), 29);   // 29.07
    EXPECT_EQ(GreyValue(10, 20, 30), 18);  // 18150 / 1000
}

TEST(GreyWeights, ColorToGrey)
{
    EXPECT_EQ(ColorToGrey(clWhite), clWhite);
    EXPECT_EQ(ColorToGrey(Rgb(255, 0, 0)), Grey(76));
    EXPECT_EQ(ColorToGrey(Rgb(0, 0, 255)), Grey(29));
    EXPECT_EQ(ColorToGrey(clBtnFace), Grey(240));  // system colours are resolved first
}

TEST(GreyWeights, BitmapToGreyInBothLayouts)
{
    // The layouts differ in bytes per pixel. With three different colours side by side, stepping
    // by the wrong pixel size would show at the second or third pixel.
    for (PixelLayout layout : {PixelLayout::Bgr24, PixelLayout::Rgb32}) {
        DrawingSurface s(3, 1, layout);
        s.SetPixel(0, 0, Rgb(255, 0, 0));
        s.SetPixel(1, 0, Rgb(0, 255, 0));
        s.SetPixel(2, 0, Rgb(0, 0, 255));
        BitmapToGrey(s);
        EXPECT_EQ(s.Pixel(0, 0), Grey(76));
        EXPECT_EQ(s.Pixel(1, 0), Grey(149));
        EXPECT_EQ(s.Pixel(2, 0), Grey(29));
    }
}

TEST(GetBitmapPixel24, ColourValueInsideAndMinusOneOutside)
{
    for (PixelLayout layout : {PixelLayout::Bgr24, PixelLayout::Rgb32}) {
        DrawingSurface s(3, 2, layout);
        s.SetPixel(0, 0, Rgb(1, 2, 3));
        s.SetPixel(2, 1, Rgb(250, 0, 9));
        EXPECT_EQ(GetBitmapPixel24(s, 0, 0), 0x030201);  // red in the low byte
        EXPECT_EQ(GetBitmapPixel24(s, 2, 1), 0x0900FA);
        // A pixel nobody has set reads as white, which several later tests rely on.
        EXPECT_EQ(GetBitmapPixel24(s, 1, 1), 0xFFFFFF);
        // The surface is 3 x 2, so 3 and 2 are the first positions outside. The int limits catch
        // an offset computed before the range check. The result -1 cannot be mistaken for a
        // colour, because colours run from 0 to 0xFFFFFF.
        for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {INT_MAX, INT_MAX}, {INT_MIN, 0}})
            EXPECT_EQ(GetBitmapPixel24(s, x, y), -1) << x << ", " << y;
    }
}

TEST(BilinearMix, WholePositionsGiveTheCornerAndFractionsMixPerChannel)
{
    // Four clearly different corners show which fraction leads where: the first fraction moves
    // from a to c, the second from a to b, and both together reach d. The corners are therefore
    // passed column by column, not row by row.
    const int a = 0x0000FF, b = 0x00FF00, c = 0xFF0000, d = 0x808080;
    EXPECT_EQ(BilinearMix(a, b, c, d, 0, 0), a);
    // An outside first corner makes the whole result -1. It does not count as white, as the
    // outside third corner does in the last check.
    EXPECT_EQ(BilinearMix(-1, b, c, d, 0, 0), -1);
    EXPECT_EQ(BilinearMix(a, b, c, d, 1, 0), c);
    EXPECT_EQ(BilinearMix(a, b, c, d, 0, 1), b);
    EXPECT_EQ(BilinearMix(a, b, c, d, 1, 1), d);
    // Halfway between red and green: (127.5 + 0.5) in both channels.
    EXPECT_EQ(BilinearMix(0x0000FF, 0x00FF00, 0x00FF00, 0, 0.5, 0), 0x008080);
    EXPECT_EQ(BilinearMix(0x000000, 0x000000, 0x0000FF, 0, 0.25, 0), 0x000040);  // 63.75 + 0.5
    // Fractions out of range are clamped; NaN counts as 0.
    EXPECT_EQ(BilinearMix(a, b, c, d, 7, 0), c);
    EXPECT_EQ(BilinearMix(a, b, c, d, -3, 0), a);
    // NaN fails every ordered comparison, so a plain clamp between 0 and 1 could let it through;
    // here both fractions must end up as 0 and give corner a.
    EXPECT_EQ(BilinearMix(a, b, c, d, std::nan(""), std::nan("")), a);
    // An outside neighbour that has weight counts as white.
    EXPECT_EQ(BilinearMix(0, 0, -1, 0, 0.5, 0), 0x808080);
}

TEST(SampleBilinear, WholePositionsGiveThePixel)
{
    DrawingSurface s(3, 2);
    s.SetPixel(2, 0, Rgb(9, 8, 7));
    s.SetPixel(2, 1, Rgb(1, 2, 3));
    s.SetPixel(0, 0, Rgb(40, 50, 60));
    EXPECT_EQ(SampleBilinear(s, 2, 0), int(Rgb(9, 8, 7)));  // last column: outside neighbours weigh 0
    EXPECT_EQ(SampleBilinear(s, 2, 1), int(Rgb(1, 2, 3)));  // last row and column
    // Column 3 is the first one outside, so the answer is -1 and not a blend with the last column.
    EXPECT_EQ(SampleBilinear(s, 3, 0), -1);
    EXPECT_EQ(SampleBilinear(s, -1, 0), -1);
    // This value does not fit an int, so the range has to be tested while the position is still a
    // double; converting it first would be undefined behaviour.
    EXPECT_EQ(SampleBilinear(s, 1e300, 0), -1);
    // NaN counts as 0 here too, which selects the pixel at (0, 0).
    EXPECT_EQ(SampleBilinear(s, std::nan(""), std::nan("")), int(Rgb(40, 50, 60)));
    // Halfway between white and (9, 8, 7), with 0.5 added before truncating: red 132 + 0.5 gives
    // 132, green 131.5 + 0.5 gives 132, blue 131 + 0.5 gives 131.
    EXPECT_EQ(SampleBilinear(s, 1.5, 0), int(Rgb(132, 132, 131)));  // white and (9, 8, 7)
}

TEST(DrawBitmapByDIB, StretchesMirrorsAndCombines)
{
    DrawingSurface bitmap(2, 2);
    bitmap.SetPixel(0, 0, Rgb(255, 0, 0));
    bitmap.SetPixel(1, 1, Rgb(0, 0, 255));

    DrawingSurface canvas(6, 6);
    // The target runs from 1 to 5 with the far edge excluded, so each source pixel covers a 2 x 2
    // block: source (0, 0) fills columns and rows 1 to 2, source (1, 1) fills 3 to 4, and (5, 5)
    // stays white.
    DrawBitmapByDIB(canvas, 1, 1, 5, 5, bitmap, CopyMode::Copy);
    EXPECT_EQ(canvas.Pixel(1, 1), Rgb(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(2, 2), Rgb(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(3, 1), clWhite);
    EXPECT_EQ(canvas.Pixel(4, 4), Rgb(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(5, 5), clWhite);
    EXPECT_EQ(canvas.Pixel(0, 0), clWhite);

    DrawingSurface mirrored(4, 4);
    // Source column 0 now covers target columns 2 and 3, so red appears at the right edge. Rows
    // are not reversed, so blue is still at the bottom.
    DrawBitmapByDIB(mirrored, 4, 0, 0, 4, bitmap, CopyMode::Copy);  // right < left
    EXPECT_EQ(mirrored.Pixel(3, 0), Rgb(255, 0, 0));
    EXPECT_EQ(mirrored.Pixel(0, 3), Rgb(0, 0, 255));

    // A mask drawn with And, then the picture with Or.
    DrawingSurface masked(2, 2);
    // And with white keeps a pixel and And with black clears it, so the mask punches a hole at (0,
    // 0). Or with black then changes nothing, and Or with (9, 9, 9) fills the hole. The order
    // matters: Or on the uncleared green would leave green bits behind.
    masked.FillRect(0, 0, 2, 2, Rgb(0, 200, 0));
    DrawingSurface mask(2, 2);
    mask.SetPixel(0, 0, clBlack);
    DrawBitmapByDIB(masked, 0, 0, 2, 2, mask, CopyMode::And);
    DrawingSurface picture(2, 2);
    picture.FillRect(0, 0, 2, 2, clBlack);
    picture.SetPixel(0, 0, Rgb(9, 9, 9));
    DrawBitmapByDIB(masked, 0, 0, 2, 2, picture, CopyMode::Or);
    EXPECT_EQ(masked.Pixel(0, 0), Grey(9));
    EXPECT_EQ(masked.Pixel(1, 0), Rgb(0, 200, 0));
}

// Reference of the wash on one byte.
int Washed(int old, int colour, int alpha)
{
    // The old value's weight is capped at 255, so even alpha 0 darkens slightly: 200 * 255 >> 8 is
    // 199. The two weights never add up to more than 256, so the sum stays within a byte. With old
    // 200, colour 10 and alpha 128 the result is 100 + 5 = 105.
    const int inv = std::min(256 - alpha, 255);
    return (old * inv >> 8) + (colour * alpha >> 8);
}

ColorValue WashedColor(ColorValue old, ColorValue colour, int alpha)
{
    return RgbToColor(Washed(ColorRed(old), ColorRed(colour), alpha), Washed(ColorGreen(old), ColorGreen(colour), alpha),
                          Washed(ColorBlue(old), ColorBlue(colour), alpha));
}

// Red depends on x alone and green on y alone, so no two pixels share a colour and a shifted or
// stretched picture is noticed. On the largest surface used, 20 x 16, the highest value is 34 * 5
// = 170, so no channel overflows a byte.
void PaintStripes(DrawingSurface& s)
{
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            s.SetPixel(x, y, RgbToColor(x * 7, y * 11, (x + y) * 5));
}

// Each pixel of the polygon is washed from its own old value; no other
// pixel changes (the area under the polygon is not shifted or stretched).
void ExpectWashed(const DrawingSurface& before, const DrawingSurface& after, const QRegion& inside, ColorValue colour,
                  int alpha)
{
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) {
            const ColorValue old = ColorValue(before.Pixel(x, y));
            const ColorValue expected = inside.contains(QPoint(x, y)) ? WashedColor(old, colour, alpha) : old;
            // ASSERT leaves this helper at the first wrong pixel, which avoids hundreds of
            // messages, but the calling test carries on.
            ASSERT_EQ(after.Pixel(x, y), expected) << "pixel " << x << ", " << y;
        }
}

TEST(DrawBMPPClippedToPolygon, WashesExactlyThePolygon)
{
    const std::vector<QPoint> triangle{{3, 2}, {17, 5}, {6, 14}};
    // The flat picture checks the arithmetic, the striped one also that each pixel keeps its
    // place. Alpha 0 reaches the cap of 255 in Washed, while 1 is the first value below it.
    for (bool striped : {false, true})
        for (int alpha : {0, 1, 128, 200, 255}) {
            DrawingSurface before(20, 16), canvas(20, 16);
            if (striped) {
                PaintStripes(before);
                PaintStripes(canvas);
            } else {
                before.FillRect(0, 0, 20, 16, Rgb(200, 100, 50));
                canvas.FillRect(0, 0, 20, 16, Rgb(200, 100, 50));
            }
            const ColorValue colour = Rgb(10, 240, 128);
            EXPECT_TRUE(DrawBMPPClippedToPolygon(canvas, triangle, std::uint8_t(alpha), colour, 3, 2, 17, 14));
            // The pixels expected to change come from the surface's own polygon region with the
            // alternate rule, so the wash must agree with that rasterisation right up to the
            // edges.
            ExpectWashed(before, canvas, canvas.PolygonRegion(triangle, PolygonFillRule::Alternate), colour, alpha);
            // The canvas had no clip before the call, so none may be left behind to cut off later
            // drawing.
            EXPECT_FALSE(canvas.HasClip());
        }
}

TEST(DrawBMPPClippedToPolygon, KeepsAndHonoursTheClipRegion)
{
    const std::vector<QPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    DrawingSurface before(12, 12), canvas(12, 12);
    PaintStripes(before);
    PaintStripes(canvas);
    // The clip reaches past the right edge of the 12-pixel surface. It is read back cut to the
    // surface, which leaves columns 4 to 11 and rows 4 to 6.
    const QRegion clip(4, 4, 20, 3);
    canvas.SetClipRegion(clip);
    DrawBMPPClippedToPolygon(canvas, square, 128, clBlack, 10, 10, 0, 0);  // bounds given reversed
    EXPECT_EQ(canvas.ClipRegion(), clip.intersected(QRect(0, 0, 12, 12)));
    canvas.ClearClip();
    ExpectWashed(before, canvas, canvas.PolygonRegion(square, PolygonFillRule::Alternate).intersected(clip), clBlack,
                 128);
}

TEST(DrawBMPPClippedToPolygon, PolygonsReachingFarOutside)
{
    // The corners fit an int but the distances between them do not: 2000000000 minus -2000000000
    // is 4000000000, above INT_MAX. The bounds passed below have the same property, so widths must
    // not be computed in plain int.
    const std::vector<QPoint> huge{{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    DrawingSurface before(8, 8), canvas(8, 8);
    PaintStripes(before);
    PaintStripes(canvas);
    DrawBMPPClippedToPolygon(canvas, huge, 64, clWhite, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    ExpectWashed(before, canvas, canvas.PolygonRegion(huge, PolygonFillRule::Alternate), clWhite, 64);
    // Nothing at all to wash: outside the picture, or no points.
    DrawBMPPClippedToPolygon(canvas, std::vector<QPoint>{{20, 20}, {30, 20}, {25, 30}}, 64, clBlack, 20, 20, 30, 30);
    DrawBMPPClippedToPolygon(canvas, std::vector<QPoint>{}, 64, clBlack, 0, 0, 5, 5);
    // Compared with a single wash again, so a call that washed the surface a second time would
    // show.
    ExpectWashed(before, canvas, canvas.PolygonRegion(huge, PolygonFillRule::Alternate), clWhite, 64);
}

TEST(StretchDrawFit, ShrinksKeepingTheAspectAndCentres)
{
    struct Case {
        int w, h;
        QRect drawn;  // relative to the rectangle (10, 20)-(110, 120)
    };
    // Sizes and offsets are truncated. 400 x 100 shrinks to 100 x 25 and starts at 75 / 2 = 37;
    // 300 x 200 gives a height of 66 from 66.67 and starts at 34 / 2 = 17.
    const Case cases[] = {
        {400, 100, QRect(0, 37, 100, 25)},
        {100, 400, QRect(37, 0, 25, 100)},
        {50, 20, QRect(25, 40, 50, 20)},  // never enlarged
        {100, 100, QRect(0, 0, 100, 100)},
        {300, 200, QRect(0, 17, 100, 66)},
    };
    for (const Case& c : cases) {
        QImage graphic(c.w, c.h, QImage::Format_RGB32);
        graphic.fill(Qt::black);
        DrawingSurface canvas(130, 140);
        StretchDrawFit(canvas, 10, 20, 110, 120, graphic);
        EXPECT_EQ(InkBox(canvas), c.drawn.translated(10, 20)) << c.w << " x " << c.h;
    }
}

TEST(StretchDrawFit, NothingForEmptyRectanglesOrGraphics)
{
    QImage graphic(10, 10, QImage::Format_RGB32);
    graphic.fill(Qt::black);
    DrawingSurface canvas(20, 20);
    StretchDrawFit(canvas, 5, 5, 5, 15, graphic);
    // A reversed rectangle draws nothing here, whereas DrawBitmapByDIB mirrors the picture.
    StretchDrawFit(canvas, 15, 5, 5, 15, graphic);
    StretchDrawFit(canvas, 0, 0, 20, 20, QImage());
    EXPECT_TRUE(InkBox(canvas).isEmpty());
    QImage line(1000, 1, QImage::Format_RGB32);
    line.fill(Qt::black);
    StretchDrawFit(canvas, 0, 0, 10, 10, line);  // shrinks to no height
    EXPECT_TRUE(InkBox(canvas).isEmpty());
}

// ---- measuring picture files ----

class LoadPictureFileTest : public ::testing::Test {
protected:
    // Builds the name without creating the file, so tests can also use it for files that do not
    // exist.
    AnsiString Path(const char* name) const { return FromFileSystemPath(dir_.filePath(name).toStdString()); }

    // The format is given apart from the name, so a file's content can disagree with its
    // extension. The check inside is EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    AnsiString WriteImage(const char* name, int w, int h, const char* format)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(dir_.filePath(name), format));
        return Path(name);
    }

    AnsiString WriteBytes(const char* name, const std::string& bytes)
    {
        // The file is closed when this object goes out of scope on return, so the bytes are
        // written out before the caller opens the path.
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
        return Path(name);
    }

    // Googletest makes a new fixture for each test, so file names cannot clash between tests, and
    // the directory is removed with the fixture.
    QTemporaryDir dir_;
};

// An enhanced metafile header record with the given frame (hundredths of a mm).
std::string MetafileHeader(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    std::string bytes(108, '\0');
    // Writes 32 bits with the low byte first, as metafiles store them. A negative edge goes
    // through its unsigned form: -500 is 0xFFFFFE0C and is stored as 0C FE FF FF.
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    put(0, 1);    // header record
    put(4, 108);  // its size
    put(24, std::uint32_t(left));
    put(28, std::uint32_t(top));
    put(32, std::uint32_t(right));
    put(36, std::uint32_t(bottom));
    put(40, 0x464D4520);  // " EMF"
    put(44, 0x10000);
    // Total file size and number of records: the header is the whole file. Fields not set here
    // stay zero.
    put(48, 108);
    put(52, 1);
    return bytes;
}

TEST_F(LoadPictureFileTest, MeasuresByExtensionAtTheGivenResolution)
{
    // Starting at -1 shows that both values are really written.
    float w = -1, h = -1;
    EXPECT_TRUE(LoadPictureFile(WriteImage("A.JPG", 960, 480, "JPG"), w, h, 96, 96));
    // 960 pixels at 96 per inch are 10 inches, or 254 mm. The names used here also mix upper and
    // lower case, so the extension must be compared without regard to case.
    EXPECT_FLOAT_EQ(w, 254.0f);
    EXPECT_FLOAT_EQ(h, 127.0f);
    EXPECT_TRUE(LoadPictureFile(WriteImage("a.jpeg", 96, 48, "JPG"), w, h, 96, 96));
    EXPECT_FLOAT_EQ(w, 25.4f);
    EXPECT_FLOAT_EQ(h, 12.7f);
    EXPECT_TRUE(LoadPictureFile(WriteImage("p.Bmp", 960, 480, "BMP"), w, h, 96, 96));
    EXPECT_FLOAT_EQ(w, 254.0f);
    EXPECT_FLOAT_EQ(h, 127.0f);
    // The two resolutions differ so that swapping them would show: 300 / 300 and 150 / 150 both
    // give one inch, while 300 / 150 would give 50.8 mm.
    EXPECT_TRUE(LoadPictureFile(WriteImage("b.Png", 300, 150, "PNG"), w, h, 300, 150));
    EXPECT_FLOAT_EQ(w, 25.4f);
    EXPECT_FLOAT_EQ(h, 25.4f);
    // Resolutions that are not positive count as 96.
    EXPECT_TRUE(LoadPictureFile(WriteImage("c.png", 96, 192, "PNG"), w, h, 0, -5));
    EXPECT_FLOAT_EQ(w, 25.4f);
    EXPECT_FLOAT_EQ(h, 50.8f);
}

TEST_F(LoadPictureFileTest, MetafilesByTheirFrame)
{
    float w = 0, h = 0;
    EXPECT_TRUE(LoadPictureFile(WriteBytes("page.EMF", MetafileHeader(0, 0, 21000, 29700)), w, h, 96, 96));
    EXPECT_FLOAT_EQ(w, 210.0f);
    EXPECT_FLOAT_EQ(h, 297.0f);
    // The size is the difference between the edges: 500 - (-500) is 1000 hundredths, or 10 mm.
    // Taking the right and bottom edges alone would give 5 and 11.
    EXPECT_TRUE(LoadPictureFile(WriteBytes("shifted.emf", MetafileHeader(-500, 100, 500, 1100)), w, h, 96, 96));
    EXPECT_FLOAT_EQ(w, 10.0f);
    EXPECT_FLOAT_EQ(h, 10.0f);
}

TEST_F(LoadPictureFileTest, UnknownExtensionsGiveFalseAndZero)
{
    // The content is a valid PNG, so the refusal can only come from the extension. The other two
    // names have no file behind them, yet give false instead of an exception.
    const AnsiString gif = WriteImage("a.gif", 10, 10, "PNG");
    for (const AnsiString& name : {gif, Path("noextension"), Path("x.jpg.txt")}) {
        // Values other than zero, to show that a refusal resets them.
        float w = 5, h = 5;
        EXPECT_FALSE(LoadPictureFile(name, w, h, 96, 96)) << name;
        EXPECT_EQ(w, 0.0f);
        EXPECT_EQ(h, 0.0f);
    }
}

TEST_F(LoadPictureFileTest, BrokenFilesRaiseThePictureErrors)
{
    // Each damaged header differs from this good one in a single respect, so each failure has one
    // cause. The 60-byte cut still holds the frame and the signature, but not the full 108-byte
    // record.
    const std::string header = MetafileHeader(0, 0, 100, 100);
    std::string badSignature = header;
    badSignature[40] = 'X';
    std::string badType = header;
    badType[0] = 2;
    for (const AnsiString& name :
         {WriteBytes("short.emf", header.substr(0, 60)), WriteBytes("sig.emf", badSignature),
          WriteBytes("type.emf", badType), WriteBytes("empty.emf", ""), WriteBytes("junk.jpg", "not a jpeg"),
          WriteBytes("junk.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage")}) {
        float w = 0, h = 0;
        EXPECT_THROW(LoadPictureFile(name, w, h, 96, 96), EInvalidGraphic) << name;
    }
    float w = 0, h = 0;
    // Bitmaps report damage with a different exception type, so a caller that catches
    // EInvalidGraphic alone may miss this one.
    EXPECT_THROW(LoadPictureFile(WriteBytes("junk.bmp", "BM junk"), w, h, 96, 96), EDIBUtilsError);
    for (const char* missing : {"missing.jpg", "missing.png", "missing.emf", "missing.bmp"}) {
        float w = 0, h = 0;
        // EXPECT_THROW also accepts derived classes, so this leaves open which kind of exception a
        // missing file raises.
        EXPECT_THROW(LoadPictureFile(Path(missing), w, h, 96, 96), Exception) << missing;
    }
}

TEST_F(LoadPictureFileTest, ScreenResolutionByDefault)
{
    const AnsiString name = WriteImage("s.png", 200, 100, "PNG");
    // The expected size depends on the machine, so it is taken from the primary screen, or from 96
    // if there is none. At 96 the 200 pixels would be about 52.92 mm.
    double ppiX = 96, ppiY = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        ppiX = screen->logicalDotsPerInchX();
        ppiY = screen->logicalDotsPerInchY();
    }
    float w = 0, h = 0;
    EXPECT_TRUE(LoadPictureFile(name, w, h));
    EXPECT_FLOAT_EQ(w, float(200 * 25.4 / ppiX));
    EXPECT_FLOAT_EQ(h, float(100 * 25.4 / ppiY));
}

}  // namespace
