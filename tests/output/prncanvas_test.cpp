/*
 * Checks that calls given to a printer canvas in millimetres end as the right device state and the
 * right pixels. The state tests build a canvas by hand from a palette and a page resolution, then
 * read its fields or the pen and brush of a small device. The drawing tests share a fixture whose
 * canvas paints a white tile through a mapped device; they probe pixels by world position or count
 * the lit ones. Pen, brush and mode calls come before the figure they affect, because the canvas
 * keeps that state between figures.
 */
#include "output/prncanvas2d.h"

#include "output/pagemetrics.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/scriptedprompter.h"
#include "platform/stringlist.h"
#include "render/palette.h"

#include "tests/common/figure_canvases.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

constexpr double kPi = 3.141592653589793;
// Pixels are compared as 64-bit values, so these two colours are widened to that type.
constexpr std::int64_t kWhitePixel = clWhite;
constexpr std::int64_t kBlackPixel = clBlack;

// Sets both axes to the same resolution and leaves the other fields at their defaults. At 254 dpi
// the expected pixels are simply ten times the millimetres.
PrinterPageInfo InfoAt(int dpi)
{
    PrinterPageInfo info;
    info.dpiX = dpi;
    info.dpiY = dpi;
    return info;
}

// A printer canvas drawing on a 200 x 200 tile mapped as the page output
// maps it: page pixels with y up, the tile's bottom row at page y = 0. At
// 254 dpi (10 pixels per mm) the world point (x, y) mm lands on the tile
// pixel (10 x, 200 - 10 y).
class PrnCanvasTest : public testing::Test, protected figure_test::Printer {
protected:
    // A blank tile counts 0, which the tests of calls that draw nothing rely on.
    int Lit() const { return Ink(); }
};

}  // namespace

// ---- state, mapping and colours ----

TEST(PrnCanvasState, ConstructionSetsTheFields)
{
    TDPalette palette;
    PrinterPageInfo info = InfoAt(300);
    TDPrnCanvas2d canvas(400, 300, &palette, &info);
    EXPECT_DOUBLE_EQ(canvas.PixelsPerMm, 300 / 25.4);
    EXPECT_EQ(canvas.ViewportWidth, 400);
    EXPECT_EQ(canvas.ViewportHeight, 300);
    // The scales are compared by size alone, so this test does not fix the sign of either axis.
    EXPECT_DOUBLE_EQ(std::fabs(canvas.ScaleX), 1.0);
    EXPECT_DOUBLE_EQ(std::fabs(canvas.ScaleY), 1.0);
    EXPECT_TRUE(canvas.InCurve);
    EXPECT_TRUE(canvas.YUp);
    EXPECT_TRUE(canvas.SpeedPriority);
    EXPECT_EQ(canvas.SegmentCount, 157);
    EXPECT_EQ(canvas.BackgroundColor, palette.GetColor(0));
    EXPECT_EQ(canvas.StyleLine.Type, 1);
    EXPECT_EQ(canvas.TextAttributes.FaceName, Sjis(u8"ＭＳ ゴシック"));
    // Setters that need no target do nothing without one.
    canvas.SetPenColor(3, 0);
    canvas.SetBrushStyle(1);
    canvas.DrawLine(0, 0, 10, 10);
    canvas.FillEllipse(5, 5, 3, 1, 0);
}

// A coordinate is multiplied by the drawing factor and the pixels per mm, then rounded: at 300 dpi
// 10 mm gives 10 x 300 / 25.4 = 118.1, so 118. The last two rows pin the limits: a non-number
// becomes 0 and huge values stop at 2^30 either way, so the conversion to int cannot overflow.
TEST(PrnCanvasState, WorldToDevicePixels)
{
    struct Case {
        int dpi;
        double factor;
        double x, y;
        QPoint expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {300, 1.0, 10.0, 20.0, {118, 236}},
        {254, 1.0, 0.05, -0.05, {1, -1}},  // halves away from zero
        {254, 1.0, 0.04, -0.04, {0, 0}},
        {254, 2.0, 1.0, 2.5, {20, 50}},   // the drawing factor first
        {254, 1.0, nan, 1e300, {0, 1 << 30}},
        {254, 1.0, -1e300, 0.0, {-(1 << 30), 0}},
    };
    for (const Case& c : cases) {
        TDPalette palette;
        PrinterPageInfo info = InfoAt(c.dpi);
        TDPrnCanvas2d canvas(100, 100, &palette, &info);
        canvas.DrawingFactor = c.factor;
        EXPECT_EQ(canvas.DevicePoint(c.x, c.y), c.expected) << c.dpi << " " << c.x << " " << c.y;
    }
}

// The width is mm x factor x pixels per mm, cut to a whole number and kept within 1..32767, so
// 0.25 mm at factor 2 and 254 dpi gives 5. Zero, negative and non-number widths end at 1. The dash
// lengths follow that pixel width, not the millimetres: a pen of 8 pixels gets lengths of 160, 96
// and 16 and gaps of 24.
TEST(PrnCanvasState, PenWidths)
{
    struct Case {
        int dpi;
        double mm;
        double factor;
        int pixels;
    };
    const Case cases[] = {
        {300, 0.0, 1.0, 1},
        {600, 0.35, 1.0, 8},  // 0.35 x 23.62 = 8.27, truncated
        {254, 0.25, 2.0, 5},
        {254, -3.0, 1.0, 1},
        {254, std::numeric_limits<double>::quiet_NaN(), 1.0, 1},
        {254, 1e12, 1.0, 32767},
    };
    for (const Case& c : cases) {
        TDPalette palette;
        PrinterPageInfo info = InfoAt(c.dpi);
        TDPrnCanvas2d canvas(100, 100, &palette, &info);
        DrawingSurface tile(4, 4);
        MappedSurface device(tile);
        canvas.Target = &device;
        canvas.DrawingFactor = c.factor;
        // Starts from a phase other than 0, or the reset by SetPenWidth checked below could not be
        // told from a phase nobody touched.
        canvas.StyleLine.SetPhase(7.0);
        canvas.SetPenWidth(c.mm);
        const int w = c.pixels;
        EXPECT_EQ(device.Pen().width, w) << c.dpi << " " << c.mm;
        EXPECT_EQ(canvas.StyleLine.LongLength, 20.0 * w);
        EXPECT_EQ(canvas.StyleLine.ShortLength, 2.0 * w);
        EXPECT_EQ(canvas.StyleLine.MediumLength, 12.0 * w);
        EXPECT_EQ(canvas.StyleLine.GapLength, 3.0 * w);
        EXPECT_EQ(canvas.StyleLine.Phase, 0.0);
    }
}

// Index 999 takes the literal colour passed beside it. The other indices ignore the literal: -1
// gives colour 0, and one past the end wraps round, so Count() + 5 gives colour 5.
TEST_F(PrnCanvasTest, PaletteColours)
{
    const TColor literal = RgbToColor(12, 34, 56);
    canvas->SetPenColor(999, literal);
    EXPECT_EQ(device.Pen().color, literal);
    canvas->SetPenColor(-1, literal);
    EXPECT_EQ(device.Pen().color, palette.GetColor(0));
    canvas->SetBrushColor(3, literal);
    EXPECT_EQ(device.Brush().color, palette.GetColor(3));
    canvas->SetBrushColor(palette.Count() + 5, literal);
    EXPECT_EQ(device.Brush().color, palette.GetColor(5));
}

TEST(PrnCanvasState, IndexBeyondASixteenColourPaletteWrapsToColourZero)
{
    TStringList lines;
    // The padding keeps eight digits after the dollar sign: entry 9 is c9,$00000009 and entry 10
    // is c10,$00000010. These fifteen lines give the palette of 16 colours asserted below, so
    // index 16 wraps to 0 and 17 to 1.
    for (int i = 1; i < 16; ++i)
        lines.Add("c" + std::to_string(i) + ",$000000" + (i < 10 ? "0" : "") + std::to_string(i));
    ASSERT_TRUE(lines.SaveToFile(PaletteFileName()));
    TDPalette palette;
    // The constructor above has read the file by now. It is removed at once, because a file left
    // in place could change the palettes that other tests build.
    DeletePaletteFile();
    ASSERT_EQ(palette.Count(), 16);

    PrinterPageInfo info = InfoAt(254);
    TDPrnCanvas2d canvas(100, 100, &palette, &info);
    DrawingSurface tile(4, 4);
    MappedSurface device(tile);
    canvas.Target = &device;
    canvas.SetPenColor(16, 0x123456);
    EXPECT_EQ(device.Pen().color, palette.GetColor(0));
    canvas.SetPenColor(17, 0x123456);
    EXPECT_EQ(device.Pen().color, palette.GetColor(1));
}

// Grey mode replaces a colour by its grey level, pure red becoming 76 in all three channels (about
// 0.3 x 255), while white stays white. Black line mode, added halfway, turns even a white pen
// black but leaves the brush alone, so white fills remain white.
TEST_F(PrnCanvasTest, GreyAndBlackLineModes)
{
    canvas->GreyMode = true;
    canvas->SetPenColor(999, clRed);
    EXPECT_EQ(device.Pen().color, RgbToColor(76, 76, 76));
    canvas->SetPenColor(999, clWhite);
    EXPECT_EQ(device.Pen().color, clWhite);
    // The index is not consulted in grey mode: the rgb decides.
    canvas->SetBrushColor(3, clRed);
    EXPECT_EQ(device.Brush().color, RgbToColor(76, 76, 76));

    canvas->BlackLineMode = true;
    canvas->SetPenColor(999, clWhite);
    EXPECT_EQ(device.Pen().color, clBlack);
    canvas->SetBrushColor(999, clWhite);
    EXPECT_EQ(device.Brush().color, clWhite);

    // Literal colours bypass both modes.
    canvas->SetPenRGB(clRed);
    EXPECT_EQ(device.Pen().color, clRed);
    canvas->SetBrushRGB(clBlue);
    EXPECT_EQ(device.Brush().color, clBlue);
}

TEST_F(PrnCanvasTest, BlackLineModeNeedsGreyMode)
{
    canvas->BlackLineMode = true;
    canvas->SetPenColor(999, clRed);
    EXPECT_EQ(device.Pen().color, clRed);
}

// Indices outside the listed patterns have fixed fallbacks: below 1 the brush is clear, 9 gives
// solid, and pen mode 6 gives plain copying. The device pen stays solid for line type 5, since the
// pattern is kept in StyleLine and not in the device pen.
TEST_F(PrnCanvasTest, BrushStylesAndPenStylesAndModes)
{
    const std::pair<int, BrushStyle> brushes[] = {
        {-1, BrushStyle::Clear},          {0, BrushStyle::Clear},           {1, BrushStyle::Solid},
        {2, BrushStyle::BackwardDiagonal}, {3, BrushStyle::ForwardDiagonal}, {4, BrushStyle::Cross},
        {5, BrushStyle::DiagonalCross},   {6, BrushStyle::Horizontal},      {7, BrushStyle::Vertical},
        {9, BrushStyle::Solid},
    };
    for (const auto& [index, style] : brushes) {
        canvas->SetBrushStyle(index);
        EXPECT_EQ(device.Brush().style, style) << index;
    }
    canvas->SetPenStyle(-1);
    EXPECT_EQ(device.Pen().style, PenStyle::Clear);
    EXPECT_EQ(canvas->StyleLine.Type, -1);
    canvas->SetPenStyle(5);
    EXPECT_EQ(device.Pen().style, PenStyle::Solid);
    EXPECT_EQ(canvas->StyleLine.Type, 5);

    const std::pair<int, RasterMode> modes[] = {
        {4, RasterMode::Copy}, {14, RasterMode::Xor}, {15, RasterMode::NotXor}, {6, RasterMode::Copy}};
    for (const auto& [mode, raster] : modes) {
        canvas->SetPenMode(mode);
        EXPECT_EQ(device.GetRasterMode(), raster) << mode;
    }
}

// The scale is the viewport's height over the window's and has to lie within 0.001..500. A refused
// window leaves the old corners and scale in place, so drawing goes on with the last good mapping.
// The steps build on each other: the 50.0 expected after each refusal comes from the first
// SetWindow.
TEST_F(PrnCanvasTest, WindowScaleOutsideTheLimitsIsRefusedWithAMessage)
{
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    canvas->SetViewport(0, 0, 100, 100);
    canvas->SetWindow(0, 0, 10, 50);
    EXPECT_DOUBLE_EQ(std::fabs(canvas->ScaleX), 2.0);
    EXPECT_DOUBLE_EQ(canvas->WindowY2, 50.0);
    EXPECT_DOUBLE_EQ(canvas->WindowX2, 50.0);  // width from the viewport's aspect
    EXPECT_TRUE(prompter.History().empty());

    canvas->SetWindow(0, 0, 10, 1e6);  // 10000 times the viewport's height
    ASSERT_EQ(prompter.History().size(), 1u);
    EXPECT_EQ(prompter.History()[0].caption, Sjis(u8"表示倍率"));
    EXPECT_EQ(prompter.History()[0].text,
              Sjis(u8"表示倍率 0.0001 が、最大(500) 最小値(0.001)を越えています。"));
    EXPECT_DOUBLE_EQ(canvas->WindowY2, 50.0);
    EXPECT_DOUBLE_EQ(std::fabs(canvas->ScaleX), 2.0);

    canvas->SetWindow(0, 0, 0.1, 0.1);  // 1000 pixels per unit
    EXPECT_EQ(prompter.History().size(), 2u);
    EXPECT_DOUBLE_EQ(canvas->WindowY2, 50.0);

    // A flat window leaves both scales at 1; a non-number changes nothing.
    canvas->SetWindow(0, 3, 10, 3);
    EXPECT_EQ(canvas->ScaleX, 1.0);
    canvas->SetWindow(0, std::numeric_limits<double>::quiet_NaN(), 10, 1);
    // Still the 3 of the flat window, whose corners were stored although no scale could be worked
    // out from them.
    EXPECT_EQ(canvas->WindowY1, 3.0);
    EXPECT_EQ(prompter.History().size(), 2u);
}

// ---- lines and arcs ----

TEST_F(PrnCanvasTest, SolidAndDottedLines)
{
    canvas->SetPenColor(999, clBlack);
    canvas->SetPenWidth(0);
    canvas->SetPenStyle(1);
    // y = 15 mm is tile row 200 - 150 = 50, and x runs from pixel 10 to pixel 100. The end pixel
    // stays unlit, so columns 10..99 are black.
    canvas->DrawLine(1, 15, 10, 15);
    for (int x = 5; x < 105; ++x)
        EXPECT_EQ(tile.Pixel(x, 50), x >= 10 && x < 100 ? kBlackPixel : kWhitePixel) << x;

    canvas->SetPenStyle(2);  // 1-pixel dots every 4 pixels
    canvas->DrawLine(1, 5, 10, 5);
    for (int x = 10; x < 99; ++x)
        EXPECT_EQ(tile.Pixel(x, 150), (x - 10) % 4 == 0 ? kBlackPixel : kWhitePixel) << x;
    // The current point follows the line.
    EXPECT_EQ(canvas->StyleLine.PenX, 10.0);
    EXPECT_EQ(canvas->StyleLine.PenY, 5.0);
}

// While InCurve is true the phase runs on from one DrawLine to the next: 0.5 mm is 5 pixels, so
// two lines bring it to 5 and then 10, still short of the 14-pixel period. The arc clears both
// InCurve and the phase, and the separate line after it leaves the phase at 0.
TEST_F(PrnCanvasTest, SeparateLinesCarryThePhaseUntilTheFirstCurve)
{
    canvas->SetPenWidth(0);
    canvas->SetPenStyle(3);  // dashes of 11, gaps of 3
    canvas->DrawLine(0, 2, 0.5, 2);
    EXPECT_EQ(canvas->StyleLine.Phase, 5.0);
    canvas->DrawLine(0.5, 2, 1, 2);
    EXPECT_EQ(canvas->StyleLine.Phase, 10.0);
    canvas->DrawArc(10, 10, 2, 1, 0, 1, 0);
    EXPECT_FALSE(canvas->InCurve);
    EXPECT_EQ(canvas->StyleLine.Phase, 0.0);
    canvas->DrawLine(0, 4, 0.5, 4);
    EXPECT_EQ(canvas->StyleLine.Phase, 0.0);
}

TEST_F(PrnCanvasTest, PiecesOffTheTileCarryThePatternOn)
{
    // The same dashed figures on this tile and on a large one around it
    // (world -30 .. 50 mm): pieces that cannot show on the small tile are
    // not walked there, yet every dash on it lies where the large tile has it.
    DrawingSurface bigTile(800, 800);
    MappedSurface big(bigTile);
    big.SetMapMode(MapMode::Isotropic);
    big.SetWindowExt(5000, 5000);
    big.SetViewportExt(5000, -5000);
    // This origin puts world (x, y) at (300 + 10 x, 500 - 10 y), which is the small tile's pixel
    // (10 x, 200 - 10 y) moved by 300 both ways. The comparison at the end uses that shift.
    big.SetViewportOrg(300, 500);
    TDPrnCanvas2d bigCanvas(800, 800, &palette, &info);
    bigCanvas.Target = &big;
    bigCanvas.TileBitmap = &bigTile;
    struct Figure { int type; void (*draw)(TDPrnCanvas2d&); };
    const Figure figures[] = {
        {3, [](TDPrnCanvas2d& c) { c.DrawArc(-5, 10, 18, 1, 0.3, 0.3 + 2 * kPi, 0); }},
        {5, [](TDPrnCanvas2d& c) { c.DrawArc(25, 0, 21, 0.7, 0, 2 * kPi, 0.4); }},
        {2, [](TDPrnCanvas2d& c) {
             // A polyline in and out of the tile: separate lines carry the
             // pattern until the first curve.
             c.DrawLine(-25, 5, -10, 30);
             c.DrawLine(-10, 30, 5, 12);
             c.DrawLine(5, 12, 45, 3);
         }},
    };
    for (const Figure& f : figures) {
        tile.FillRect(0, 0, 200, 200, clWhite);
        bigTile.FillRect(0, 0, 800, 800, clWhite);
        for (TDPrnCanvas2d* c : {canvas.get(), &bigCanvas}) {
            // The arcs of the earlier figures cleared InCurve; without setting it back, the lines
            // of the polyline would not carry the pattern on. SetPenWidth below also returns the
            // phase to 0, so both canvases start a figure alike.
            c->InCurve = true;
            c->SetPenColor(999, clBlack);
            c->SetPenWidth(0.2);
            c->SetPenStyle(f.type);
            f.draw(*c);
        }
        // Keeps two equal but blank pictures from passing the comparison.
        ASSERT_GT(Lit(), 50) << f.type;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(tile.Pixel(x, y), bigTile.Pixel(x + 300, y + 300)) << f.type << ": " << x << ", " << y;
    }
}

// An arc whose start angle is larger than its end angle runs on through 2 pi. Drawn the other way,
// from 10 up to 350 degrees, it would hit the probes at 90 and 180 degrees and miss the one at 0.
TEST_F(PrnCanvasTest, ArcFromThreeFiftyToTenDegreesPassesZero)
{
    canvas->SetPenWidth(0);
    canvas->SetPenStyle(1);
    canvas->DrawArc(10, 10, 5, 1, 350 * kPi / 180, 10 * kPi / 180, 0);
    EXPECT_EQ(At(15, 10), kBlackPixel);
    EXPECT_EQ(At(5, 10), kWhitePixel);
    EXPECT_EQ(At(10, 15), kWhitePixel);
    const int lit = Lit();
    EXPECT_GT(lit, 12);  // 20 degrees of a 50-pixel radius: about 17 pixels
    EXPECT_LT(lit, 24);
}

TEST_F(PrnCanvasTest, ArcsAndFillsOfNothingDrawNothing)
{
    canvas->SetBrushStyle(1);
    canvas->DrawArc(10, 10, 1e-7, 1, 0, 1, 0);
    canvas->DrawArc(10, 10, std::numeric_limits<double>::quiet_NaN(), 1, 0, 1, 0);
    canvas->FillEllipse(10, 10, 0.05, 1, 0);  // half a pixel
    canvas->FillArc(10, 10, 0.05, 1, 0, 1, 0);
    // Set to 0 last, so that the calls above come to nothing because of their radius and not for
    // want of segments.
    canvas->SegmentCount = 0;
    canvas->FillEllipse(10, 10, 5, 1, 0);
    EXPECT_EQ(Lit(), 0);
}

// ---- fills ----

TEST_F(PrnCanvasTest, FilledEllipse)
{
    canvas->SetBrushColor(999, clRed);
    canvas->SetBrushStyle(1);
    canvas->SetPenColor(999, clRed);
    // The probe at (10, 14) lies 4 mm up, within the long half axis of 5, while (14, 10) lies 4 mm
    // across, beyond the short one of 5 x 0.5 = 2.5.
    canvas->FillEllipse(10, 10, 5, 0.5, kPi / 2);  // standing: 5 mm up, 2.5 mm across
    EXPECT_EQ(At(10, 10), std::int64_t(clRed));
    EXPECT_EQ(At(10, 14), std::int64_t(clRed));
    EXPECT_EQ(At(14, 10), kWhitePixel);
    // A filled ellipse ends the carried line pattern just as DrawArc does.
    EXPECT_EQ(canvas->StyleLine.Phase, 0.0);
    EXPECT_FALSE(canvas->InCurve);
}

TEST_F(PrnCanvasTest, FilledSectorGoesThroughTwoPiWhenReversed)
{
    canvas->SetBrushColor(999, clRed);
    canvas->SetBrushStyle(1);
    canvas->SetPenStyle(-1);
    canvas->FillArc(10, 10, 8, 1, 3.0, 1.0, 0);
    // Probes 5 mm from the centre, well within the radius of 8. The sector from 3.0 to 1.0 covers
    // 3.0..2 pi and then 0..1.0, so 4.0, 0.0 and 0.5 lie in it and 2.0 does not.
    const auto at = [&](double t) { return At(10 + 5 * std::cos(t), 10 + 5 * std::sin(t)); };
    EXPECT_EQ(at(2.0), kWhitePixel);
    EXPECT_EQ(at(4.0), std::int64_t(clRed));
    EXPECT_EQ(at(0.0), std::int64_t(clRed));
    EXPECT_EQ(at(0.5), std::int64_t(clRed));
}

TEST_F(PrnCanvasTest, FourCornerFillHasNoTwist)
{
    canvas->SetBrushColor(999, clBlue);
    canvas->SetBrushStyle(1);
    canvas->SetPenStyle(-1);
    // The corners come row by row, not round the outline. Joined as given they would make a bow
    // tie that leaves (1, 8) uncovered, so that probe shows the corners are put in ring order
    // first.
    canvas->FillQuad(0, 0, 10, 0, 0, 10, 10, 10);
    EXPECT_EQ(At(5, 5), std::int64_t(clBlue));
    EXPECT_EQ(At(1, 8), std::int64_t(clBlue));
    EXPECT_EQ(At(8, 1), std::int64_t(clBlue));
    EXPECT_EQ(At(15, 5), kWhitePixel);
}

TEST_F(PrnCanvasTest, FaceFillsWhiteAndDrawsLiteralEdgesEvenInGreyMode)
{
    tile.FillRect(0, 0, 200, 200, 0x808080);
    canvas->GreyMode = true;
    canvas->SetPenWidth(0);
    XY a{2, 2}, b{12, 2}, c{12, 12}, d{2, 12};
    // The colours go to the edges a-b, b-c, c-d and d-a in turn, hence red below, lime at the
    // right, blue above and fuchsia at the left. The grey ground painted before makes the white
    // fill visible.
    canvas->DrawFace(a, b, c, d, clRed, clLime, clBlue, clFuchsia, 1, 1, 1, 1);
    EXPECT_EQ(At(7, 7), kWhitePixel);
    EXPECT_EQ(At(7, 2), std::int64_t(clRed));
    EXPECT_EQ(At(12, 7), std::int64_t(clLime));
    EXPECT_EQ(At(7, 12), std::int64_t(clBlue));
    EXPECT_EQ(At(2, 7), std::int64_t(clFuchsia));
    EXPECT_EQ(At(15, 15), 0x808080);
}

TEST_F(PrnCanvasTest, PolylinesAndPolygons)
{
    canvas->SetPenColor(999, clBlack);
    canvas->SetPenWidth(0);
    const XYZ one[1] = {{5, 5}};
    canvas->DrawPolyline(one, 1);
    canvas->DrawClosedPolyline(one, 1);
    canvas->FillPolygon(one, 1);
    canvas->DrawPolyline(nullptr, 5);
    EXPECT_EQ(Lit(), 0);

    const XYZ line[3] = {{1, 1}, {9, 1}, {9, 9}};
    canvas->SetPenStyle(2);  // polylines are not patterned
    canvas->DrawPolyline(line, 3);
    // With the dots of style 2 this probe would fall in a gap: pixel 31 lies 21 pixels from the
    // start, 21 mod 4 = 1, and the dots sit at multiples of 4.
    EXPECT_EQ(At(3.1, 1), kBlackPixel);
    EXPECT_EQ(At(9, 5.1), kBlackPixel);

    canvas->SetBrushColor(999, clRed);
    canvas->SetBrushStyle(1);
    const XYZ square[4] = {{11, 11}, {19, 11}, {19, 19}, {11, 19}};
    canvas->FillPolygon(square, 4);
    EXPECT_EQ(At(15, 15), std::int64_t(clRed));
    EXPECT_EQ(At(11, 15), std::int64_t(clRed));  // no outline over the fill
    EXPECT_EQ(device.Pen().style, PenStyle::Solid);
}

TEST_F(PrnCanvasTest, PathFills)
{
    canvas->SetBrushColor(999, clRed);
    canvas->SetBrushStyle(1);
    const XY triangle[3] = {{2, 2}, {10, 2}, {2, 10}};
    canvas->FillPathPoints(triangle, 3);
    EXPECT_EQ(At(4, 4), std::int64_t(clRed));
    EXPECT_EQ(At(9, 9), kWhitePixel);

    // A move, a line and a curve that bulges to the right, closed.
    TDPointInfo nodes[5];
    // The nodes are a start, a line end, then a curve given by two control points and its end.
    // Halfway along, the curve's x is (12 + 3 x 20 + 3 x 20 + 12) / 8 = 18 at height 10, which is
    // why 17.5 lies inside and 19.5 outside.
    const double xy[5][2] = {{12, 2}, {12, 18}, {20, 18}, {20, 2}, {12, 2}};
    const std::uint8_t kinds[5] = {0, 1, 2, 2, 2};
    for (int i = 0; i < 5; ++i) {
        nodes[i].x = xy[i][0];
        nodes[i].y = xy[i][1];
        nodes[i].kind = kinds[i];
    }
    nodes[4].closeFlag = 1;
    canvas->SetBrushColor(999, clBlue);
    canvas->DrawPathPoints(nodes, 5);
    EXPECT_EQ(At(15, 10), std::int64_t(clBlue));
    EXPECT_EQ(At(17.5, 10), std::int64_t(clBlue));  // inside the curve's bulge
    EXPECT_EQ(At(19.5, 10), kWhitePixel);
    canvas->DrawPathPoints(nodes, 1);
}

TEST_F(PrnCanvasTest, PathOutlines)
{
    canvas->SetPenWidth(0);
    TDPointInfo nodes[4];
    nodes[0] = TDPointInfo{};
    nodes[0].x = 2;
    nodes[0].y = 2;
    nodes[1].x = 12;
    nodes[1].y = 2;
    nodes[1].kind = 1;
    nodes[2].x = 12;
    nodes[2].y = 12;
    nodes[2].kind = 1;
    nodes[2].closeFlag = 1;
    EXPECT_TRUE(canvas->DrawPathOutline(nodes, 3, 10));
    EXPECT_EQ(At(7, 2), kBlackPixel);
    EXPECT_EQ(At(12, 7), kBlackPixel);
    EXPECT_EQ(At(7, 7), kBlackPixel);  // the closing edge

    // A move, a curve node and only one more node: stops, false.
    nodes[1].kind = 2;
    EXPECT_FALSE(canvas->DrawPathOutline(nodes, 3, 10));
    // No nodes at all is not a failure, unlike a curve cut short: a curve takes three nodes in a
    // row.
    EXPECT_TRUE(canvas->DrawPathOutline(nodes, 0, 10));
}

// The close flag takes effect on a curve's end node and is ignored on its first control node. The
// curve leaves the row y = 2 at once and is far above it at x = 10, so a black pixel at (10, 2)
// can come from the closing edge alone.
TEST_F(PrnCanvasTest, ACurveClosesByItsEndNode)
{
    canvas->SetPenWidth(0);
    // From (2, 2) a curve up over the top and down to (18, 2); the closing
    // edge would run along y = 2.
    const double xy[4][2] = {{2, 2}, {2, 18}, {18, 18}, {18, 2}};
    struct Case {
        const char* what;
        int flaggedNode;
        bool closed;
    };
    for (const Case& k : {Case{"end node", 3, true}, Case{"first curve node", 1, false}}) {
        tile.FillRect(0, 0, 200, 200, clWhite);
        TDPointInfo nodes[4];
        for (int i = 0; i < 4; ++i) {
            nodes[i].x = xy[i][0];
            nodes[i].y = xy[i][1];
            nodes[i].kind = i == 0 ? 0 : 2;
        }
        nodes[k.flaggedNode].closeFlag = 1;
        EXPECT_TRUE(canvas->DrawPathOutline(nodes, 4, 16)) << k.what;
        EXPECT_EQ(At(10, 2) == kBlackPixel, k.closed) << k.what;
    }
}

TEST_F(PrnCanvasTest, PointMarkIsADiscOfAboutFourteenPixelsAt300Dpi)
{
    PrinterPageInfo at300 = InfoAt(300);
    TDPrnCanvas2d canvas300(200, 200, &palette, &at300);
    canvas300.Target = &device;
    canvas300.SetPenColor(999, clBlack);
    canvas300.SetPenWidth(0);
    canvas300.DrawPointMark(8, 8);
    int across = 0;
    // The row of the mark's centre: 8 x 300 / 25.4 = 94.5 is rounded to 94, giving row 106, and
    // the lit pixels along it are the diameter. The row is worked out by hand because this canvas
    // has 11.8 pixels per mm, not the 10 of the fixture.
    const int row = 200 - int(std::lround(8 * 300 / 25.4));
    for (int x = 0; x < 200; ++x)
        across += tile.Pixel(x, row) != kWhitePixel;
    EXPECT_GE(across, 13);
    EXPECT_LE(across, 15);
    EXPECT_EQ(canvas300.StyleLine.PenX, 8.0);
}

TEST_F(PrnCanvasTest, EndMarks)
{
    LineEndStyle end;
    end.X = 10;
    end.Y = 10;
    end.Angle = 20;
    end.Size = 6;
    canvas->SetPenColor(999, clBlack);
    canvas->SetBrushColor(999, clBlack);
    canvas->SetPenWidth(0);
    // Kinds outside 1..11 draw nothing, for line ends and arc ends alike.
    for (int kind : {0, 12, -1, 99}) {
        canvas->DrawLineEndMark(kind, end, 0);
        canvas->DrawArcEndMark(kind, end, 0);
    }
    EXPECT_EQ(Lit(), 0);

    // Arrowheads open by the end angle; the other marks turn by it.
    LineEndStyle upright = end;
    upright.Angle = 0;
    const std::pair<int, bool> centreLit[] = {{1, true},  {2, true},  {3, true},  {4, true},
                                              {5, false}, {6, true},  {7, false}, {8, true},
                                              {9, false}, {10, true}, {11, true}};
    // Marks 5, 7 and 9 leave their centre white, so the count of lit pixels shows that they were
    // drawn at all. Raster mode and pen style are checked after each mark, because settings left
    // behind would spoil the next figure.
    for (const auto& [kind, lit] : centreLit) {
        tile.FillRect(0, 0, 200, 200, clWhite);
        canvas->DrawLineEndMark(kind, kind <= 4 ? end : upright, 0);
        EXPECT_EQ(At(10, 10) != kWhitePixel, lit) << kind;
        EXPECT_GT(Lit(), 20) << kind;
        EXPECT_EQ(device.GetRasterMode(), RasterMode::Copy);
        EXPECT_EQ(device.Pen().style, PenStyle::Solid);
    }
    // The shaft of line ends: 2 sizes long behind the tip.
    tile.FillRect(0, 0, 200, 200, clWhite);
    canvas->DrawLineEndMark(1, end, 0);
    // Two sizes are 12 mm, so the shaft of kind 1 runs from x = 10 towards 22 and crosses 19. The
    // shaft of kind 4 runs the other way, towards -2, and leaves the tile at the left.
    EXPECT_EQ(At(19, 10), kBlackPixel);
    tile.FillRect(0, 0, 200, 200, clWhite);
    canvas->DrawLineEndMark(4, end, 0);
    EXPECT_EQ(At(0.5, 10), kBlackPixel);
    // Arc ends have no shaft.
    tile.FillRect(0, 0, 200, 200, clWhite);
    canvas->DrawArcEndMark(1, end, 0);
    EXPECT_EQ(At(19, 10), kWhitePixel);
    EXPECT_GT(Lit(), 20);
}
