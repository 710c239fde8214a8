#include "render/canvas2d.h"

#include "platform/surface.h"
#include "render/palette.h"

#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

namespace {

constexpr ColorValue kMajor = 0xDDDDDD;
constexpr ColorValue kMinor = 0xEEEEEE;

class SheetTest : public testing::Test {
protected:
    // A white canvas of width x height pixels at pixelsPerMm, the world
    // origin at the bottom left pixel.
    std::unique_ptr<TDCanvas2d> Make(int width, int height, double pixelsPerMm)
    {
        return kuvo_test::WhiteCanvas(palette, width, height, pixelsPerMm);
    }

    static ColorValue At(const TDCanvas2d& c, int x, int y) { return ColorValue(c.Bitmap->Pixel(x, y)); }

    static bool Blank(const TDCanvas2d& c)
    {
        for (int y = 0; y < c.Bitmap->Height(); ++y)
            for (int x = 0; x < c.Bitmap->Width(); ++x)
                if (At(c, x, y) != clWhite)
                    return false;
        return true;
    }

    TDPalette palette;
};

TEST_F(SheetTest, TheGridShowsOnlyWhenItsSpacingIsWideOnTheMonitor)
{
    const double ppi = ScreenPixelsPerInch();
    // Pitch 10 mm: 8 mm on the monitor at 8 * ppi / 254 pixels per mm.
    const double threshold = 8 * ppi / 254;
    auto narrow = Make(100, 100, threshold * 0.95);
    narrow->ShowGrid = true;
    narrow->DrawGrid();
    EXPECT_TRUE(Blank(*narrow));

    auto wide = Make(100, 100, threshold * 1.05);
    wide->ShowGrid = true;
    wide->DrawGrid();
    EXPECT_FALSE(Blank(*wide));

    auto hidden = Make(100, 100, threshold * 2);
    hidden->DrawGrid();
    EXPECT_TRUE(Blank(*hidden));
}

TEST_F(SheetTest, GridLinesAndTheirColours)
{
    // At 96 pixels per inch, 4 pixels per mm shows a 10 mm pitch 10.6 mm wide.
    ASSERT_LE(ScreenPixelsPerInch(), 120);
    auto c = Make(100, 100, 4);
    c->ShowGrid = true;
    c->SetPenRGB(0x123456);
    c->DrawGrid();
    // Minor lines every 2 mm (8 pixels), major ones every 10 mm.
    EXPECT_EQ(At(*c, 8, 50), kMinor);
    EXPECT_EQ(At(*c, 16, 50), kMinor);
    EXPECT_EQ(At(*c, 40, 50), kMajor);
    EXPECT_EQ(At(*c, 80, 50), kMajor);
    EXPECT_EQ(At(*c, 12, 50), clWhite);
    EXPECT_EQ(At(*c, 50, 92), kMinor);  // y = 2 mm
    EXPECT_EQ(At(*c, 50, 60), kMajor);  // y = 10 mm
    // Two minor lines crossing cancel in not-xor drawing.
    EXPECT_EQ(At(*c, 8, 92), clWhite);
    // The origin line is drawn three times and shows in the colour of the
    // extra line: the pen the rightward pass left (x = 24 mm, a minor line).
    EXPECT_EQ(At(*c, 0, 50), kMinor);
    // The canvas is left as it was found.
    EXPECT_EQ(c->Bitmap->Pen().color, 0x123456u);
    EXPECT_EQ(c->Bitmap->GetRasterMode(), RasterMode::Copy);
    EXPECT_EQ(c->StyleLine.Type, 1);
}

TEST_F(SheetTest, DrawingTheGridTwiceRestoresThePicture)
{
    ASSERT_LE(ScreenPixelsPerInch(), 120);
    auto c = Make(120, 90, 4);
    c->SetPenRGB(0x3366CC);
    c->DrawLine(1, 1, 25, 20);
    c->SetBrushRGB(0x22AA44);
    c->SetBrushStyle(1);
    c->FillEllipse(15, 10, 5, 1, 0);
    const QImage before = c->Bitmap->Image().copy();
    c->ShowGrid = true;
    c->GridOrigin = {3.3, -1.7};
    c->DrawGrid();
    EXPECT_NE(c->Bitmap->Image(), before);
    c->DrawGrid();
    EXPECT_EQ(c->Bitmap->Image(), before);
}

TEST_F(SheetTest, AZeroMajorCountBecomesFive)
{
    ASSERT_LE(ScreenPixelsPerInch(), 120);
    auto c = Make(100, 100, 4);
    c->ShowGrid = true;
    c->GridMajorEvery = 0;
    c->DrawGrid();
    EXPECT_EQ(c->GridMajorEvery, 5);
    EXPECT_EQ(At(*c, 8, 50), kMinor);
    EXPECT_EQ(At(*c, 40, 50), kMajor);
}

TEST_F(SheetTest, AFarGridOriginDrawsTheSameLinesAtOnce)
{
    ASSERT_LE(ScreenPixelsPerInch(), 120);
    // A window far from the origin: the lines the view shows depend only on
    // the origin modulo the pitch.
    auto reference = Make(100, 100, 4);
    reference->SetWindow(1000, 1000, 1025, 1025);
    reference->ShowGrid = true;
    reference->DrawGrid();
    EXPECT_EQ(At(*reference, 40, 50), kMajor);
    EXPECT_EQ(At(*reference, 8, 50), kMinor);

    for (const auto& origin : {std::pair{1e6, 1e6}, std::pair{-1e6, -3e5}, std::pair{1e12, -1e12}}) {
        auto c = Make(100, 100, 4);
        c->SetWindow(1000, 1000, 1025, 1025);
        c->ShowGrid = true;
        c->GridOrigin = {origin.first, origin.second};
        c->DrawGrid();
        EXPECT_EQ(c->Bitmap->Image(), reference->Bitmap->Image()) << origin.first;
    }
    // Origins beyond any precision: no hang, and the canvas is left usable.
    for (const double far : {1e300, -1e300, 1e17 + 0.3}) {
        auto c = Make(100, 100, 4);
        c->ShowGrid = true;
        c->GridOrigin = {far, -far};
        c->DrawGrid();
        EXPECT_EQ(c->Bitmap->GetRasterMode(), RasterMode::Copy);
    }
}

TEST_F(SheetTest, AGridDenserThanThePixelsIsNotDrawn)
{
    ASSERT_LE(ScreenPixelsPerInch(), 120);
    struct Case {
        const char* name;
        int every;
        double pitchX, pitchY, originX;
    };
    const Case cases[] = {
        {"a million minor lines a pitch", 1000000, 10, 10, 0},
        {"a pitch with no number", 5, std::nan(""), 10, 0},
        {"an infinite pitch", 5, INFINITY, 10, 0},
        {"an origin with no number", 5, 10, 10, std::nan("")},
        {"a pitch below a thousandth", 5, 0.0001, 10, 0},
        {"a negative pitch", 5, -10, 10, 0},
    };
    for (const Case& k : cases) {
        auto c = Make(100, 100, 4);
        c->ShowGrid = true;
        c->GridMajorEvery = k.every;
        c->GridPitch = {k.pitchX, k.pitchY};
        c->GridOrigin = {k.originX, 0};
        c->DrawGrid();
        EXPECT_TRUE(Blank(*c)) << k.name;
    }
}

TEST_F(SheetTest, PaperOutline)
{
    auto c = Make(100, 100, 1);
    c->PaperRect = {10, 20, 30, 40};  // x, y, height, width
    c->SetPenRGB(0x123456);
    c->SetPenMode(pmXor);
    c->DrawPaperOutline();
    const ColorValue paper = ColorToRGB(clActiveCaption);
    EXPECT_EQ(At(*c, 30, 80), paper);  // y = 20
    EXPECT_EQ(At(*c, 30, 50), paper);  // y = 50
    EXPECT_EQ(At(*c, 10, 65), paper);  // x = 10
    EXPECT_EQ(At(*c, 50, 65), paper);  // x = 50
    EXPECT_EQ(At(*c, 30, 65), clWhite);
    EXPECT_EQ(c->Bitmap->Pen().color, 0x123456u);
    EXPECT_EQ(c->Bitmap->GetRasterMode(), RasterMode::Copy);

    auto hidden = Make(100, 100, 1);
    hidden->ShowPaper = false;
    hidden->DrawPaperOutline();
    hidden->DrawRulers();
    EXPECT_TRUE(Blank(*hidden));
}

TEST_F(SheetTest, CrossMarks)
{
    auto c = Make(20, 20, 1);
    c->SetPenRGB(0x0000FF);
    c->DrawCrossMark(4, 10, 10);  // pixel (10, 10)
    std::vector<int> row, column;
    for (int i = 0; i < 20; ++i) {
        if (At(*c, i, 10) != clWhite)
            row.push_back(i);
        if (At(*c, 10, i) != clWhite)
            column.push_back(i);
    }
    // From X - 2 to X + 2, the end excluded.
    EXPECT_EQ(row, (std::vector<int>{8, 9, 10, 11}));
    EXPECT_EQ(column, (std::vector<int>{8, 9, 10, 11}));
}

TEST_F(SheetTest, PageFrame)
{
    auto c = Make(100, 100, 1);
    c->DrawPageFrame(10, 10, 50, 40);
    EXPECT_TRUE(Blank(*c));

    c->ShowPageFrame = true;
    c->SetPenMode(pmXor);
    c->SetPenWidth(3);
    c->DrawPageFrame(10, 10, 50, 40);
    const ColorValue frame = ColorToRGB(clHotLight);
    // Dotted: a dot every 5.5 pixels from each corner.
    EXPECT_EQ(At(*c, 10, 84), frame);
    EXPECT_EQ(At(*c, 10, 86), clWhite);
    EXPECT_EQ(At(*c, 15, 60), frame);  // (x1, y2) -> (x2, y2)
    EXPECT_EQ(At(*c, 12, 60), clWhite);
    // Cross marks at the corners.
    EXPECT_EQ(At(*c, 8, 90), frame);
    EXPECT_EQ(At(*c, 50, 58), frame);
    EXPECT_EQ(c->Bitmap->GetRasterMode(), RasterMode::Copy);
    EXPECT_EQ(c->Bitmap->Pen().width, 1);
    EXPECT_EQ(c->Bitmap->Pen().style, PenStyle::Solid);
    EXPECT_EQ(c->StyleLine.Type, 1);
}

class RulerTest : public SheetTest {
protected:
    void SetUp() override
    {
        palette.SetColor(0, clWhite);
        palette.SetColor(9, kTick);
    }

    static bool HasBlack(const TDCanvas2d& c, int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (At(c, x, y) == clBlack)
                    return true;
        return false;
    }

    static constexpr ColorValue kTick = 0x0000C0;
};

TEST_F(RulerTest, FourHundredTwentyMillimetresHigh)
{
    TDCanvas2d c(800, 600, &palette);  // 600 / 420 pixels per mm
    c.Bitmap->FillRect(0, 0, 800, 600, clWhite);
    c.DrawRulers();
    // Minor ticks every 10 mm, half ticks at 50, major ticks every 100.
    EXPECT_EQ(At(c, 29, 13), kTick);  // x = 20 mm
    EXPECT_EQ(At(c, 29, 9), clWhite);
    EXPECT_EQ(At(c, 71, 9), kTick);  // x = 50 mm
    EXPECT_EQ(At(c, 71, 4), clWhite);
    EXPECT_EQ(At(c, 143, 4), kTick);  // x = 100 mm
    EXPECT_EQ(At(c, 143, 1), kTick);
    // Its label: half of 100 mm is 71 pixels, wider than "100".
    EXPECT_TRUE(HasBlack(c, 144, 1, 175, 14));
    EXPECT_FALSE(HasBlack(c, 120, 1, 140, 14));
    // The vertical ruler: y = 10 mm is row 586.
    EXPECT_EQ(At(c, 13, 586), kTick);
    EXPECT_EQ(At(c, 9, 586), clWhite);
    EXPECT_EQ(At(c, 4, 457), kTick);  // y = 100 mm
    EXPECT_TRUE(HasBlack(c, 1, 380, 14, 470));
    // Frames of the strips, and nothing beyond them.
    EXPECT_EQ(At(c, 400, 0), kTick);
    EXPECT_EQ(At(c, 400, 14), kTick);
    EXPECT_EQ(At(c, 400, 15), clWhite);
    EXPECT_EQ(At(c, 15, 300), clWhite);
    // The corner's L mark.
    EXPECT_EQ(At(c, 3, 5), kTick);
    EXPECT_EQ(At(c, 7, 11), kTick);
    EXPECT_EQ(At(c, 7, 10), kTick);
    EXPECT_EQ(At(c, 7, 7), clWhite);
}

TEST_F(RulerTest, SmallWindowsKeepTenAndOne)
{
    struct Case {
        double height;
        double pixelsPerMm;
        int minorX, halfX, majorX;  // pixels
    };
    // 50 mm: 10^1, so 10 and 1; 5 mm: 10^0 is below 10, so 10 and 1 as well.
    for (const Case k : {Case{50, 12, 24, 60, 120}, Case{5, 120, 120, 600, -1}}) {
        TDCanvas2d c(800, 600, &palette);
        c.SetWindow(0, 0, 1, k.height);
        c.Bitmap->FillRect(0, 0, 800, 600, clWhite);
        c.DrawRulers();
        EXPECT_EQ(At(c, k.minorX, 13), kTick) << k.height;
        EXPECT_EQ(At(c, k.minorX, 9), clWhite) << k.height;
        EXPECT_EQ(At(c, k.halfX, 9), kTick) << k.height;
        EXPECT_EQ(At(c, k.halfX, 4), clWhite) << k.height;
        if (k.majorX >= 0) {
            EXPECT_EQ(At(c, k.majorX, 4), kTick) << k.height;
        }
    }
}

TEST_F(RulerTest, AFarWindowEndsAtOnce)
{
    for (const double left : {1e20, -1e20, 1e300}) {
        TDCanvas2d c(200, 100, &palette);
        c.SetWindow(left, left, left + 5, left + 5);
        c.DrawRulers();
        c.SetWindow(left, 0, left + 5, 420);
        c.DrawRulers();
    }
    SUCCEED();
}

}  // namespace
