/*
 * Checks a canvas that maps millimetres to pixels and draws into its own bitmap: the window and
 * zoom arithmetic, the pen and brush setters, and when the bitmap is created or replaced. World y
 * grows upwards and screen y downwards, so a window accepted by SetWindow normally has a ScaleY
 * that is the negative of ScaleX. Setters pass their result on to the tools of the bitmap or of an
 * optional overlay surface, where the tests read it back. The palette is handed over by pointer
 * and looked up when a colour is set, so a test may change it after building the canvas.
 */
#include "render/canvas2d.h"

#include "platform/surface.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Canvas2dTest : public testing::Test {
protected:
    // The canvas keeps using this palette through a pointer. As a fixture member it outlives the
    // canvases that the test bodies create.
    TDPalette palette;
};

TEST_F(Canvas2dTest, ANewCanvasShowsFourHundredTwentyMillimetresHigh)
{
    TDCanvas2d canvas(800, 600, &palette);
    // The 420 mm height fills 600 pixels, about 1.43 pixels per mm. The same scale applies across,
    // so 800 pixels show 800 * 420 / 600 = 560 mm.
    EXPECT_NEAR(canvas.ScaleX, 600.0 / 420.0, 1e-12);
    EXPECT_NEAR(canvas.ScaleY, -600.0 / 420.0, 1e-12);
    EXPECT_DOUBLE_EQ(canvas.Window.left, 0);
    EXPECT_DOUBLE_EQ(canvas.Window.top, 420);
    EXPECT_NEAR(canvas.Window.right, 560, 1e-9);
    EXPECT_DOUBLE_EQ(canvas.Window.bottom, 0);

    double x = 0, y = 420;
    // The conversion overwrites its arguments, which is why x and y are set again before each new
    // point.
    canvas.WorldToScreen(x, y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    x = 0;
    y = 0;
    canvas.WorldToScreen(x, y);
    EXPECT_NEAR(x, 0, 1e-9);
    // The world origin maps to 600, the bottom edge of the view and one past the last pixel row,
    // 599.
    EXPECT_NEAR(y, 600, 1e-9);

    x = 123.5;
    y = 77.25;
    canvas.WorldToScreen(x, y);
    canvas.ScreenToWorld(x, y);
    EXPECT_NEAR(x, 123.5, 1e-9);
    EXPECT_NEAR(y, 77.25, 1e-9);
}

TEST_F(Canvas2dTest, ConstructionSetsTheDefaults)
{
    TDCanvas2d canvas(80, 60, &palette);
    EXPECT_EQ(canvas.DeviceSize.width, 80);
    EXPECT_EQ(canvas.DeviceSize.height, 60);
    EXPECT_EQ(canvas.PaperRect.x, 0);
    EXPECT_EQ(canvas.PaperRect.height, 420);
    EXPECT_EQ(canvas.PaperRect.width, 584);
    EXPECT_EQ(canvas.PageFrameRect.width, 0);
    EXPECT_EQ(canvas.LayerScale, 1.0);
    EXPECT_EQ(canvas.SegmentCount, 157);
    EXPECT_EQ(canvas.OverrideColor, kNoOverrideColor);
    // The field holds the system colour itself. SetPenRGB and SetBrushRGB are what turn such a
    // value into plain RGB.
    EXPECT_EQ(canvas.PaperColor, clActiveCaption);
    EXPECT_EQ(canvas.PageFrameColor, clHotLight);
    EXPECT_EQ(canvas.GridMajorColor, 0xDDDDDDu);
    EXPECT_EQ(canvas.GridMinorColor, 0xEEEEEEu);
    EXPECT_EQ(canvas.GridPitch.x, 10);
    EXPECT_EQ(canvas.GridMajorEvery, 5);
    EXPECT_EQ(canvas.NodeMarkLevel, 3);
    EXPECT_TRUE(canvas.ShowPaper);
    EXPECT_FALSE(canvas.ShowGrid);
    EXPECT_FALSE(canvas.InCurve);
    EXPECT_EQ(canvas.StyleLine.Type, 1);
    EXPECT_EQ(canvas.TextAttributes.CharHeight, 3);
    EXPECT_FALSE(canvas.TextAttributes.ColorSet);
    EXPECT_EQ(canvas.BackgroundColor, palette.GetColor(0));
    EXPECT_EQ(canvas.OverlayCanvas, nullptr);
    EXPECT_EQ(canvas.ImageStore, nullptr);
    // ASSERT, because the following lines dereference the bitmap.
    ASSERT_TRUE(canvas.Bitmap);
    EXPECT_EQ(canvas.Bitmap->Width(), 80);
    EXPECT_EQ(canvas.Bitmap->Height(), 60);
}

TEST_F(Canvas2dTest, TheBitmapStartsInThePalettesBrushAndPenColours)
{
    // The palette is filled before the canvas exists because the constructor itself paints the
    // bitmap and sets its pen.
    palette.SetColor(5, 0x123456);
    palette.SetColor(6, 0x654321);
    palette.BrushIndex = 5;
    palette.PenIndex = 6;
    TDCanvas2d canvas(10, 10, &palette);
    EXPECT_EQ(canvas.Bitmap->Pixel(0, 0), 0x123456);
    EXPECT_EQ(canvas.Bitmap->Pixel(9, 9), 0x123456);
    EXPECT_EQ(canvas.Bitmap->Pen().color, 0x654321u);
    EXPECT_EQ(canvas.Bitmap->Brush().style, BrushStyle::Solid);
}

// A canvas whose picture waits is, once the picture is made, the canvas made
// with it at once: same size, colour and tools, the tools set meanwhile
// included, and drawing on it gives the same pixels.
TEST_F(Canvas2dTest, APictureMadeWhenDueIsThePictureMadeAtOnce)
{
    palette.SetColor(5, 0x123456);
    palette.SetColor(6, 0x654321);
    palette.BrushIndex = 5;
    palette.PenIndex = 6;
    TDCanvas2d now(40, 30, &palette);
    // The waiting canvas already has its device size and scales, but holds a 1 x 1 bitmap until
    // the picture is made.
    TDCanvas2d due(40, 30, &palette, TDCanvas2d::PictureMade::WhenDue);
    EXPECT_TRUE(due.PictureDue());
    EXPECT_EQ(due.Bitmap->Size(), QSize(1, 1));
    EXPECT_EQ(due.DeviceSize.width, 40);
    EXPECT_EQ(due.ScaleY, now.ScaleY);
    for (TDCanvas2d* canvas : {&now, &due})
        canvas->SetPenMode(pmXor);
    // Returns true just for the call that makes the picture, so repeated calls are harmless. A
    // canvas whose picture was made at once returns false from the start.
    EXPECT_TRUE(due.MakePictureIfDue());
    EXPECT_FALSE(due.MakePictureIfDue());
    EXPECT_FALSE(due.PictureDue());
    EXPECT_FALSE(now.MakePictureIfDue());
    EXPECT_EQ(due.Bitmap->Image(), now.Bitmap->Image());
    EXPECT_EQ(due.Bitmap->Pen().color, now.Bitmap->Pen().color);
    for (TDCanvas2d* canvas : {&now, &due}) {
        canvas->Bitmap->MoveTo(2, 3);
        canvas->Bitmap->LineTo(37, 25);
    }
    EXPECT_EQ(due.Bitmap->Image(), now.Bitmap->Image());
    // Resized before it was due, the picture is made at once.
    TDCanvas2d resized(40, 30, &palette, TDCanvas2d::PictureMade::WhenDue);
    // A real resize replaces the placeholder directly, and nothing remains due afterwards.
    resized.Resize(20, 10);
    EXPECT_FALSE(resized.PictureDue());
    EXPECT_EQ(resized.Bitmap->Size(), QSize(20, 10));
}

TEST_F(Canvas2dTest, SetWindowKeepsTheRequestedHeightAndTheViewsAspect)
{
    TDCanvas2d canvas(800, 600, &palette);
    // The corners come in mixed order: the left is the smaller x, 10, and the top the larger y,
    // 150. The height of 100 is kept and gives a scale of 600 / 100 = 6. The requested width of 90
    // is dropped for 100 * 800 / 600 = 133.33, so the right edge lies at 143.33.
    canvas.SetWindow(100, 50, 10, 150);
    EXPECT_DOUBLE_EQ(canvas.Window.left, 10);
    EXPECT_NEAR(canvas.Window.right, 10 + 100.0 * 4 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(canvas.Window.top, 150);
    EXPECT_DOUBLE_EQ(canvas.Window.bottom, 50);
    EXPECT_NEAR(canvas.ScaleX, 6, 1e-12);
    EXPECT_NEAR(canvas.ScaleY, -6, 1e-12);
}

struct ZoomCase {
    const char* name;
    // The scale is 600 divided by this height, and the accepted range is from 0.01 up to, but not
    // including, 300. So 2.0 gives exactly 300 and is refused, 2.0001 gives about 299.985 and
    // passes, 60000 gives exactly 0.01 and passes, and 60001 falls just below.
    double height;  // window height in mm on a 600-pixel view
    bool accepted;
};

class Canvas2dZoomTest : public testing::TestWithParam<ZoomCase> {};

TEST_P(Canvas2dZoomTest, ZoomIsLimited)
{
    TDPalette palette;
    TDCanvas2d canvas(800, 600, &palette);
    // Copies taken before the call, because a refused zoom must leave the window and both scales
    // exactly as they were.
    const auto before = canvas.Window;
    const double scaleBefore = canvas.ScaleY;
    canvas.SetWindow(5, 7, 5 + GetParam().height, 7 + GetParam().height);
    if (GetParam().accepted) {
        EXPECT_DOUBLE_EQ(canvas.Window.bottom, 7);
        EXPECT_NEAR(std::fabs(canvas.ScaleY), 600 / GetParam().height, 1e-9);
    } else {
        EXPECT_EQ(canvas.Window.left, before.left);
        EXPECT_EQ(canvas.Window.top, before.top);
        EXPECT_EQ(canvas.Window.right, before.right);
        EXPECT_EQ(canvas.Window.bottom, before.bottom);
        EXPECT_EQ(canvas.ScaleY, scaleBefore);
        EXPECT_EQ(canvas.ScaleX, -scaleBefore);
    }
}

// The lambda turns each case's name into part of the test name. Googletest requires these names to
// be unique and free of spaces and punctuation, so new cases must follow that too.
INSTANTIATE_TEST_SUITE_P(Limits, Canvas2dZoomTest,
                         testing::Values(ZoomCase{"ThreeHundredFifty", 600.0 / 350, false},
                                         ZoomCase{"ExactlyThreeHundred", 2.0, false},
                                         ZoomCase{"JustUnderThreeHundred", 2.0001, true},
                                         ZoomCase{"ExactlyOneHundredth", 60000.0, true},
                                         ZoomCase{"UnderOneHundredth", 60001.0, false},
                                         ZoomCase{"Ordinary", 420.0, true}),
                         [](const testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

TEST_F(Canvas2dTest, SetWindowRefusesWhatIsNoNumber)
{
    TDCanvas2d canvas(800, 600, &palette);
    canvas.SetWindow(10, 20, 110, 120);
    const auto before = canvas.Window;
    const double nan = std::nan("");
    const double inf = INFINITY;
    // Most of these rows would pass the zoom limit but for one bad value: a height of 10 gives a
    // scale of 60. In the last row both y values are finite, but their distance of 2e308 exceeds
    // the largest double and becomes infinite, so checking the arguments alone would not be
    // enough.
    const double calls[][4] = {{nan, 0, 10, 10}, {0, nan, 10, 10}, {0, 0, 10, inf}, {-inf, 0, 10, 10},
                               {0, -1e308, 10, 1e308}};
    for (const auto& c : calls) {
        canvas.SetWindow(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(canvas.Window.left, before.left);
        EXPECT_EQ(canvas.Window.top, before.top);
        EXPECT_EQ(canvas.Window.right, before.right);
        EXPECT_EQ(canvas.Window.bottom, before.bottom);
        EXPECT_NEAR(canvas.ScaleY, -6, 1e-12);
    }
}

TEST_F(Canvas2dTest, ADegenerateWindowHasScalesOfOne)
{
    TDCanvas2d canvas(800, 600, &palette);
    // Both y values are 40, so the height is zero and a scale would mean dividing by zero. Both
    // scales become 1 instead, and the usual opposite signs do not hold here.
    canvas.SetWindow(3, 40, 9, 40);
    EXPECT_EQ(canvas.ScaleX, 1);
    EXPECT_EQ(canvas.ScaleY, 1);
    EXPECT_EQ(canvas.Window.top, 40);
    EXPECT_EQ(canvas.Window.bottom, 40);
    EXPECT_EQ(canvas.Window.left, 3);
    // A later refused zoom falls back to that window and its scales.
    canvas.SetWindow(0, 0, 1, 1);
    // A height of 1 would need a scale of 600, above the limit, so the degenerate window remains.
    EXPECT_EQ(canvas.ScaleY, 1);
    EXPECT_EQ(canvas.Window.top, 40);
    // And a good window is accepted again.
    canvas.SetWindow(0, 0, 100, 100);
    EXPECT_NEAR(canvas.ScaleY, -6, 1e-12);
}

TEST_F(Canvas2dTest, AViewLessThanAPixelHighIgnoresSetWindow)
{
    // With a height of 0 no scale can be computed. ScaleY keeps the value 1 from construction, and
    // the canvas still owns a bitmap that can be used.
    TDCanvas2d canvas(800, 0, &palette);
    const auto before = canvas.Window;
    canvas.SetWindow(0, 0, 100, 100);
    EXPECT_EQ(canvas.Window.top, before.top);
    EXPECT_EQ(canvas.Window.bottom, before.bottom);
    EXPECT_EQ(canvas.ScaleY, 1);
    ASSERT_TRUE(canvas.Bitmap);
}

TEST_F(Canvas2dTest, SetViewportSetsAPixelWindow)
{
    TDCanvas2d canvas(800, 600, &palette);
    canvas.CurrentPoint = {5, 5};
    // The window becomes the pixel rectangle itself, with y growing downwards. The scales are
    // therefore -1 and 1, the reverse of the signs SetWindow produces, and the current point goes
    // back to the origin.
    canvas.SetViewport(0, 0, 400, 300);
    EXPECT_EQ(canvas.Window.right, 400);
    EXPECT_EQ(canvas.Window.bottom, 300);
    EXPECT_EQ(canvas.Viewport.bottom, 300);
    EXPECT_EQ(canvas.ScaleX, -1);
    EXPECT_EQ(canvas.ScaleY, 1);
    EXPECT_EQ(canvas.CurrentPoint.x, 0);
    // The new window is fitted to the 400 x 300 viewport, not to the 800 x 600 device: the scale
    // is 300 / 30 = 10 and the width 400 / 10 = 40.
    canvas.SetWindow(0, 0, 10, 30);
    EXPECT_NEAR(canvas.Window.right, 40, 1e-12);
    EXPECT_NEAR(canvas.ScaleY, -10, 1e-12);
}

TEST_F(Canvas2dTest, PenColoursFollowTheColourRules)
{
    TDCanvas2d canvas(10, 10, &palette);
    palette.SetColor(5, 0x0A0B0C);
    // Set to a colour different from palette entry 0, so the cases can tell the two apart:
    // negative indexes take the background, while an index equal to Count() takes entry 0.
    canvas.BackgroundColor = 0x00FF00;
    struct Case {
        int index;
        TColor rgb;
        TColor expected;
    };
    // Index 999 means the literal colour in the second argument. Other indexes past the end wrap
    // around, so Count() + 5 selects entry 5. The literal 0x111111 must not come through for any
    // other index.
    const Case cases[] = {
        {5, 0x111111, 0x0A0B0C},
        {-1, 0x111111, 0x00FF00},
        {-7, 0x111111, 0x00FF00},
        {999, 0x222222, 0x222222},
        {palette.Count(), 0x111111, palette.GetColor(0)},
        {palette.Count() + 5, 0x111111, 0x0A0B0C},
    };
    for (const Case& c : cases) {
        canvas.SetPenColor(c.index, c.rgb);
        EXPECT_EQ(canvas.Bitmap->Pen().color, c.expected) << c.index;
        canvas.SetBrushColor(c.index, c.rgb);
        EXPECT_EQ(canvas.Bitmap->Brush().color, c.expected) << c.index;
    }
}

TEST_F(Canvas2dTest, TheOverrideColourReplacesPensNotBrushes)
{
    TDCanvas2d canvas(10, 10, &palette);
    palette.SetColor(5, 0x0A0B0C);
    canvas.OverrideColor = 0x808080;
    canvas.SetPenColor(5, 0x111111);
    EXPECT_EQ(canvas.Bitmap->Pen().color, 0x808080u);
    // The override also wins over the literal colour that index 999 would otherwise select.
    canvas.SetPenColor(999, 0x111111);
    EXPECT_EQ(canvas.Bitmap->Pen().color, 0x808080u);
    // Brushes ignore the override, so a fill keeps its palette colour while the outlines change.
    canvas.SetBrushColor(5, 0x111111);
    EXPECT_EQ(canvas.Bitmap->Brush().color, 0x0A0B0Cu);
    // Literal colours bypass it.
    canvas.SetPenRGB(0x00FFFF);
    EXPECT_EQ(canvas.Bitmap->Pen().color, 0x00FFFFu);
}

TEST_F(Canvas2dTest, SystemColoursReachTheSurfaceAsPlainColours)
{
    TDCanvas2d canvas(10, 10, &palette);
    canvas.SetPenRGB(clActiveCaption);
    // The bitmap's tools hold the resolved value, so it can be compared directly with pixels and
    // other plain colours.
    EXPECT_EQ(canvas.Bitmap->Pen().color, ColorToRGB(clActiveCaption));
    canvas.SetBrushRGB(clHotLight);
    EXPECT_EQ(canvas.Bitmap->Brush().color, ColorToRGB(clHotLight));
}

TEST_F(Canvas2dTest, BrushStylesByIndexModuloEight)
{
    TDCanvas2d canvas(10, 10, &palette);
    const BrushStyle expected[8] = {BrushStyle::Clear,         BrushStyle::Solid,
                                    BrushStyle::BackwardDiagonal, BrushStyle::ForwardDiagonal,
                                    BrushStyle::Cross,         BrushStyle::DiagonalCross,
                                    BrushStyle::Horizontal,    BrushStyle::Vertical};
    // Two rounds of eight show the wrap: 9 gives Solid again, just like 1.
    for (int i = 0; i < 16; ++i) {
        canvas.SetBrushStyle(i);
        EXPECT_EQ(canvas.Bitmap->Brush().style, expected[i % 8]) << i;
    }
    // In C++ -3 % 8 is -3, which would index in front of a table, so negative numbers need their
    // own rule: they give Clear.
    canvas.SetBrushStyle(-3);
    EXPECT_EQ(canvas.Bitmap->Brush().style, BrushStyle::Clear);
}

TEST_F(Canvas2dTest, HatchedFillsLeaveTheirGapsUntouched)
{
    // A hatch paints only its lines; a solid brush covers everything.
    TDCanvas2d canvas(16, 16, &palette);
    canvas.Bitmap->FillRect(0, 0, 16, 16, 0x00FF00);
    // No outline, so that each red pixel counted below comes from the hatch.
    canvas.SetPenStyle(-1);
    canvas.SetBrushRGB(0x0000FF);
    canvas.SetBrushStyle(6);  // horizontal hatch
    const QPoint square[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    canvas.Bitmap->Polygon(square);
    int green = 0;
    int red = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int p = canvas.Bitmap->Pixel(x, y);
            green += p == 0x00FF00;
            red += p == 0x0000FF;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    // All 16 * 16 pixels are either hatch or untouched background. A third colour would mean that
    // the gaps were painted or the lines blended.
    EXPECT_EQ(red + green, 256);

    canvas.SetBrushStyle(1);
    canvas.Bitmap->Polygon(square);
    EXPECT_EQ(canvas.Bitmap->Pixel(7, 7), 0x0000FF);
    EXPECT_EQ(canvas.Bitmap->GetBackgroundMode(), BackgroundMode::Opaque);
}

TEST_F(Canvas2dTest, PenWidthScalesTheDashes)
{
    TDCanvas2d canvas(10, 10, &palette);
    // The pen width is cut to 2, but the dashes scale with the full 2.7: 20, 2, 12 and 3 times the
    // width give 54, 5.4, 32.4 and 8.1.
    canvas.SetPenWidth(2.7);
    EXPECT_EQ(canvas.Bitmap->Pen().width, 2);
    EXPECT_NEAR(canvas.StyleLine.LongDash, 54, 1e-12);
    EXPECT_NEAR(canvas.StyleLine.ShortDash, 5.4, 1e-12);
    EXPECT_NEAR(canvas.StyleLine.MediumDash, 32.4, 1e-12);
    EXPECT_NEAR(canvas.StyleLine.Gap, 8.1, 1e-12);

    // A negative width (or no number) gives a 1-pixel pen and keeps the dashes.
    for (double w : {-1.0, std::nan("")}) {
        canvas.SetPenWidth(w);
        EXPECT_EQ(canvas.Bitmap->Pen().width, 1);
        EXPECT_NEAR(canvas.StyleLine.LongDash, 54, 1e-12);
    }
    canvas.SetPenWidth(0.5);
    // A width below 1 is cut to 0, not raised to 1, while the gap still follows the fraction: 3 *
    // 0.5 = 1.5.
    EXPECT_EQ(canvas.Bitmap->Pen().width, 0);
    EXPECT_NEAR(canvas.StyleLine.Gap, 1.5, 1e-12);
}

TEST_F(Canvas2dTest, PenStyleResetsTheWidthAndSetsTheType)
{
    TDCanvas2d canvas(10, 10, &palette);
    // A width other than 1 first, so that the reset done by SetPenStyle can be seen. Because of
    // that reset, a caller who wants both must set the style before the width.
    canvas.SetPenWidth(5);
    canvas.SetPenStyle(3);
    EXPECT_EQ(canvas.Bitmap->Pen().width, 1);
    // The bitmap's pen stays solid for line type 3. The type is recorded in StyleLine, and the
    // dash lengths return to those of width 1, such as 12 * 1 for the medium dash.
    EXPECT_EQ(canvas.Bitmap->Pen().style, PenStyle::Solid);
    EXPECT_EQ(canvas.StyleLine.Type, 3);
    EXPECT_NEAR(canvas.StyleLine.MediumDash, 12, 1e-12);
    canvas.SetPenStyle(-1);
    EXPECT_EQ(canvas.Bitmap->Pen().style, PenStyle::Clear);
    EXPECT_EQ(canvas.StyleLine.Type, -1);
}

TEST_F(Canvas2dTest, ColourCodedLineTypes)
{
    TDCanvas2d canvas(10, 10, &palette);
    canvas.ColorCodedLines = true;
    struct Case {
        int type;
        int width;
        TColor colour;
    };
    // With colour coding on, types 10 to 12 force a width of 2 and a fixed colour. Type 3 stands
    // for the uncoded types: it keeps the colour set before and a width of 1.
    const Case cases[] = {{10, 2, clBlack}, {11, 2, clBlue}, {12, 2, clRed}, {3, 1, 0x445566}};
    for (const Case& c : cases) {
        // Set again for each case, because the previous one may have left its own coded colour in
        // the pen.
        canvas.SetPenRGB(0x445566);
        // Clear is an unusual starting style, so a call that switched the pen to solid would be
        // noticed.
        canvas.Bitmap->SetPenStyle(PenStyle::Clear);
        canvas.SetPenStyle(c.type);
        EXPECT_EQ(canvas.Bitmap->Pen().width, c.width) << c.type;
        EXPECT_EQ(canvas.Bitmap->Pen().color, c.colour) << c.type;
        // The pen's own style is left as it was.
        EXPECT_EQ(canvas.Bitmap->Pen().style, PenStyle::Clear) << c.type;
        EXPECT_EQ(canvas.StyleLine.Type, c.type);
    }
}

TEST_F(Canvas2dTest, PenModes)
{
    TDCanvas2d canvas(10, 10, &palette);
    canvas.SetPenMode(pmXor);
    EXPECT_EQ(canvas.Bitmap->GetRasterMode(), RasterMode::Xor);
    canvas.SetPenMode(pmNotXor);
    EXPECT_EQ(canvas.Bitmap->GetRasterMode(), RasterMode::NotXor);
    // Copy is also the starting mode. Testing it last, after NotXor, shows that the setter really
    // switches back.
    canvas.SetPenMode(pmCopy);
    EXPECT_EQ(canvas.Bitmap->GetRasterMode(), RasterMode::Copy);
}

TEST_F(Canvas2dTest, OverlaySettersActOnTheOverlayWithLiteralValues)
{
    TDCanvas2d canvas(10, 10, &palette);
    // Without an overlay the setters do nothing.
    canvas.SetOverlayPenStyle(999);
    // OverlayCanvas is null at this point, so each setter has to test it before use.
    canvas.SetOverlayPenRGB(1);
    canvas.SetOverlayBrushRGB(1);
    canvas.SetOverlayBrushStyle(1);
    canvas.SetOverlayPenMode(pmXor);

    DrawingSurface overlay(10, 10);
    canvas.OverlayCanvas = &overlay;
    // Set to show that the overlay's pen ignores the override: the colour checked below is the one
    // passed in.
    canvas.OverrideColor = 0x808080;
    // Any number is accepted here: 999 gives a dotted pen, -2 a clear one and 1 a solid one.
    canvas.SetOverlayPenStyle(999);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Dot);
    canvas.SetOverlayPenStyle(-2);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Clear);
    canvas.SetOverlayPenStyle(1);
    EXPECT_EQ(overlay.Pen().style, PenStyle::Solid);
    canvas.SetOverlayPenRGB(0x102030);
    EXPECT_EQ(overlay.Pen().color, 0x102030u);
    canvas.SetOverlayBrushRGB(0x405060);
    EXPECT_EQ(overlay.Brush().color, 0x405060u);
    // The numbers run the other way from SetBrushStyle: for the overlay 0 is solid and 1 is clear,
    // while for the picture 0 is clear and 1 is solid.
    canvas.SetOverlayBrushStyle(1);
    EXPECT_EQ(overlay.Brush().style, BrushStyle::Clear);
    canvas.SetOverlayBrushStyle(0);
    EXPECT_EQ(overlay.Brush().style, BrushStyle::Solid);
    canvas.SetOverlayPenMode(pmXor);
    EXPECT_EQ(overlay.GetRasterMode(), RasterMode::Xor);
    // The picture's own pen is untouched.
    EXPECT_EQ(canvas.Bitmap->GetRasterMode(), RasterMode::Copy);
}

TEST_F(Canvas2dTest, ResizeMakesANewPictureOnlyForRealSizes)
{
    TDCanvas2d canvas(10, 10, &palette);
    // A height of 100 on a 10-pixel view gives a scale of 0.1, which the end of the test expects
    // to find unchanged.
    canvas.SetWindow(0, 0, 100, 100);
    // Kept to compare addresses, which proves that a refused size does not even replace the
    // bitmap. The pointer must not be used after the real resize below, since the canvas then owns
    // a different bitmap.
    const DrawingSurface* old = canvas.Bitmap.get();
    canvas.Resize(0, 100);
    canvas.Resize(100, -1);
    EXPECT_EQ(canvas.Bitmap.get(), old);
    EXPECT_EQ(canvas.Bitmap->Width(), 10);
    EXPECT_EQ(canvas.DeviceSize.width, 10);

    // Changed after construction, so the new bitmap can get this colour only by reading the
    // palette again.
    palette.SetColor(0, 0x0000AA);
    canvas.Resize(30, 20);
    EXPECT_EQ(canvas.Bitmap->Width(), 30);
    EXPECT_EQ(canvas.Bitmap->Height(), 20);
    EXPECT_EQ(canvas.DeviceSize.width, 30);
    EXPECT_EQ(canvas.Bitmap->Pixel(29, 19), 0x0000AA);
    EXPECT_EQ(canvas.Bitmap->Pen().color, 0x0000AAu);
    // The mapping stays.
    EXPECT_NEAR(canvas.ScaleY, -0.1, 1e-12);
    // The viewport still describes the old 10-pixel view although the device is now 30 wide. To
    // map the new size, a caller has to set the viewport and then the window.
    EXPECT_EQ(canvas.Viewport.right, 10);
}

TEST_F(Canvas2dTest, ClearPaintsPaletteColourZeroAndKeepsTheTools)
{
    TDCanvas2d canvas(10, 10, &palette);
    canvas.SetPenRGB(0x112233);
    canvas.SetBrushRGB(0x445566);
    canvas.SetBrushStyle(4);
    // Painted black first, so that the fill done by Clear can be seen.
    canvas.Bitmap->FillRect(0, 0, 10, 10, 0x000000);
    // Palette entry 0 and BackgroundColor are given different colours to show which of them Clear
    // uses: the palette entry, read at the time of the call.
    palette.SetColor(0, 0x00CC00);
    canvas.BackgroundColor = 0x0000FF;
    canvas.Clear();
    EXPECT_EQ(canvas.Bitmap->Pixel(0, 0), 0x00CC00);
    EXPECT_EQ(canvas.Bitmap->Pixel(9, 9), 0x00CC00);
    EXPECT_EQ(canvas.Bitmap->Pen().color, 0x112233u);
    EXPECT_EQ(canvas.Bitmap->Brush().color, 0x445566u);
    // The cross hatch has to survive, because filling the whole bitmap takes a solid colour and
    // must not leave the brush changed for the next shape.
    EXPECT_EQ(canvas.Bitmap->Brush().style, BrushStyle::Cross);
}

}  // namespace
