#include "render/canvas2d.h"

#include "render/mixstream.h"
#include "platform/encoding.h"
#include "platform/imagelist.h"
#include "platform/pngimage.h"
#include "platform/scriptedprompter.h"
#include "platform/surface.h"
#include "render/gradient.h"
#include "render/palette.h"

#include "tests/common/pictures.h"
#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr ColorValue kRed = 0x0000FF;
constexpr ColorValue kBlue = 0xFF0000;
constexpr ColorValue kInk = 0x000080;

using kuvo_test::HalfAndHalf;
using kuvo_test::PngOf;

TDPointInfo Node(double x, double y, int kind, bool closes = false)
{
    TDPointInfo n;
    n.x = x;
    n.y = y;
    n.kind = std::uint8_t(kind);
    n.closeFlag = closes ? 1 : 0;
    return n;
}

// As the polygon fill tests: 100 x 100 pixels at 4 pixels per mm, the world
// 25 x 25 mm; the square path from (0, 0) to (20, 20) mm covers pixels
// 0..79 x 20..99; pen kInk, brush red; picture 0 is HalfAndHalf in the store
// and in the thumbnail list.
class PathFillTest : public testing::Test {
protected:
    void SetUp() override
    {
        canvas = MakeCanvas();
        store.AddEntryFromMemory("half", ".png", PngOf(HalfAndHalf()));
        thumbnails.Add(HalfAndHalf());
        canvas->ImageStore = &store;
        canvas->TextureList = &thumbnails;
    }

    std::unique_ptr<TDCanvas2d> MakeCanvas()
    {
        auto c = kuvo_test::WhiteCanvas(palette, 100, 100, 4);
        c->SetPenStyle(1);
        c->SetPenRGB(kInk);
        c->SetBrushRGB(kRed);
        c->SetBrushStyle(1);
        return c;
    }

    ColorValue At(int x, int y) const { return ColorValue(canvas->Bitmap->Pixel(x, y)); }

    int Untouched(ColorValue background = clWhite) const
    {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                n += At(x, y) == background;
        return n;
    }

    void Fill(int imageIndex, int alpha, double angle = 0)
    {
        canvas->FillPathPicture(square.data(), int(square.size()), frame, imageIndex, 10, 10, angle, alpha, 0, 0, 0);
    }

    TDPalette palette;
    TMixStream store;
    TImageList thumbnails{40, 40};
    std::unique_ptr<TDCanvas2d> canvas;
    const std::vector<TDPointInfo> square = {Node(0, 0, 0), Node(20, 0, 1), Node(20, 20, 1), Node(0, 20, 1, true)};
    const XY frame[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
};

TEST_F(PathFillTest, BrushFillIsOpaqueWithoutOutlineAndIgnoresTheOverride)
{
    for (TColor override : {kNoOverrideColor, TColor(0x808080)}) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        canvas->OverrideColor = override;
        Fill(-1, 255);
        EXPECT_EQ(At(40, 60), kRed);
        EXPECT_EQ(At(0, 60), kRed);  // no pen on the edge
        EXPECT_EQ(At(80, 60), clWhite);
        EXPECT_EQ(Untouched(), 100 * 100 - 80 * 80);
    }
}

TEST_F(PathFillTest, TranslucentBrushFillWashesTheInsideOnly)
{
    struct Case {
        TColor override;
        ColorValue inside;
    };
    // white * 156 >> 8 = 155; red * 100 >> 8 = 99; silver * 100 >> 8 = 75
    const Case cases[] = {{kNoOverrideColor, RgbToColor(254, 155, 155)}, {0x808080, RgbToColor(230, 230, 230)}};
    for (const Case& c : cases) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        canvas->OverrideColor = c.override;
        Fill(-1, 100);
        EXPECT_EQ(At(40, 60), c.inside);
        EXPECT_EQ(At(0, 20), c.inside);
        EXPECT_EQ(At(79, 99), c.inside);
        EXPECT_EQ(Untouched(), 100 * 100 - 80 * 80);
        EXPECT_FALSE(canvas->Bitmap->HasClip());
    }
}

TEST_F(PathFillTest, PictureFillsMatchThePolygonFills)
{
    // The square as a path and as a polygon, opaque and translucent (the
    // path composes the translucent fill with the rotating composer even at
    // angle 0: the same pixels), from the thumbnails and from the store,
    // plain and grey.
    const XY polygon[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    for (bool stored : {false, true})
        for (int alpha : {255, 128})
            for (TColor override : {kNoOverrideColor, TColor(0x808080)}) {
                SCOPED_TRACE(testing::Message() << stored << " " << alpha << " " << override);
                auto reference = MakeCanvas();
                reference->ImageStore = &store;
                reference->TextureList = &thumbnails;
                reference->UseStoredImage = stored;
                reference->OverrideColor = override;
                reference->FillVertexPolygon(polygon, 4, frame, 0, 10, 10, 0, alpha, 0, 0.3, 0);

                canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
                canvas->UseStoredImage = stored;
                canvas->OverrideColor = override;
                canvas->FillPathPicture(square.data(), 4, frame, 0, 10, 10, 0, alpha, 0, 0.3, 0);
                EXPECT_EQ(canvas->Bitmap->Image(), reference->Bitmap->Image());
                EXPECT_EQ(Untouched(), 100 * 100 - 80 * 80);
                EXPECT_FALSE(canvas->Bitmap->HasClip());
            }
    // The plain opaque fill, pixel by pixel: columns 0..20 blue (the offset
    // shifts by one), then red.
    canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
    canvas->UseStoredImage = false;
    canvas->OverrideColor = kNoOverrideColor;
    canvas->FillPathPicture(square.data(), 4, frame, 0, 10, 10, 0, 255, 0, 0.3, 0);
    EXPECT_EQ(At(20, 60), kBlue);
    EXPECT_EQ(At(21, 60), kRed);
}

TEST_F(PathFillTest, TranslucentFillsStretchThePictureToOneTile)
{
    // 5 mm tiles are 20 pixels: the picture is stretched to 20 x 20 first.
    canvas->FillPathPicture(square.data(), 4, frame, 0, 5, 5, 0, 128, 0, 0, 0);
    const ColorValue red = RgbToColor(254, 127, 127), blue = RgbToColor(127, 127, 254);
    EXPECT_EQ(At(29, 60), blue);
    EXPECT_EQ(At(30, 60), red);
    EXPECT_EQ(At(39, 60), red);
    EXPECT_EQ(At(40, 60), blue);
    EXPECT_EQ(At(49, 60), blue);
    EXPECT_EQ(At(50, 60), red);
    // A tile far larger than any picture at a deep zoom is composed from the
    // picture itself: its middle column (blue) spans the view.
    canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
    canvas->FillPathPicture(square.data(), 4, frame, 0, 1e6, 1e6, 30, 128, 0, 0, 0);
    EXPECT_EQ(At(1, 21), blue);
    EXPECT_EQ(At(78, 98), blue);
    // A tile of no size draws nothing.
    canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
    canvas->FillPathPicture(square.data(), 4, frame, 0, 0.1, 10, 0, 128, 0, 0, 0);
    canvas->FillPathPicture(square.data(), 4, frame, 0, -5, 10, 0, 128, 0, 0, 0);
    EXPECT_EQ(Untouched(), 100 * 100);
}

TEST_F(PathFillTest, PictureIndexWithoutPicturesDrawsNoFillAtAll)
{
    TMixStream empty;
    TImageList none(40, 40);
    canvas->ImageStore = &empty;
    canvas->TextureList = &none;
    store.AddEntryFromMemory("anim", ".gif", PngOf(HalfAndHalf()));
    for (bool stored : {false, true})
        for (int alpha : {255, 128}) {
            canvas->UseStoredImage = stored;
            Fill(2, alpha);
            canvas->ImageStore = &store;  // an entry of another kind
            Fill(1, alpha);
            canvas->ImageStore = &empty;
        }
    EXPECT_EQ(Untouched(), 100 * 100);
    EXPECT_FALSE(canvas->Bitmap->HasClip());
}

TEST_F(PathFillTest, FrameOutsideTheViewDrawsNothing)
{
    const XY far[4] = {{200, 200}, {220, 200}, {220, 220}, {200, 220}};
    for (bool stored : {false, true})
        for (int alpha : {255, 128})
            for (int index : {0, -1}) {
                if (index < 0 && alpha == 255)
                    continue;  // the opaque brush fill needs no frame
                canvas->UseStoredImage = stored;
                canvas->FillPathPicture(square.data(), 4, far, index, 10, 10, 0, alpha, 0, 0, 0);
            }
    EXPECT_EQ(Untouched(), 100 * 100);
    EXPECT_FALSE(canvas->Bitmap->HasClip());
}

TEST_F(PathFillTest, CurvesAreFilledAlongTheCurve)
{
    // A curve from (0, 10) to (20, 10) bulging up to y = 17.5, closed by the
    // chord: pixel row of y = 15 mm lies inside the bulge.
    const std::vector<TDPointInfo> dome = {Node(0, 10, 0), Node(0, 20, 2), Node(20, 20, 2), Node(20, 10, 2, true)};
    canvas->FillPathBrush(dome.data(), 4);
    EXPECT_EQ(At(40, 40), kRed);   // (10, 15) mm
    EXPECT_EQ(At(40, 58), kRed);   // just above the chord
    EXPECT_EQ(At(40, 25), clWhite);  // above the top of the bulge
    EXPECT_EQ(At(40, 61), clWhite);  // below the chord
}

TEST_F(PathFillTest, GradientSpansTheControlPoints)
{
    // Anchors from x = 5 to 15 mm, control points at x = 0 and 20 mm: the
    // gradient box is 0..80 pixels, not 20..60.
    const std::vector<TDPointInfo> path = {Node(5, 0, 0), Node(0, 20, 2), Node(20, 20, 2), Node(15, 0, 2, true)};
    const ColorValue c1 = 0x000000, c2 = RgbToColor(200, 200, 200);
    for (TColor override : {kNoOverrideColor, TColor(0x808080)}) {
        canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
        canvas->OverrideColor = override;  // gradients of paths keep their colours
        canvas->FillPathGradient(path.data(), 4, c1, c2, 2);
        EXPECT_EQ(At(30, 90), GradientStepColor(c1, c2, 30, 80));
        EXPECT_EQ(At(50, 90), GradientStepColor(c1, c2, 50, 80));
        EXPECT_EQ(At(5, 90), clWhite);  // in the box, outside the path
        EXPECT_FALSE(canvas->Bitmap->HasClip());
    }
    canvas->Bitmap->FillRect(0, 0, 100, 100, clWhite);
    for (int kind : {0, 5, 257})
        canvas->FillPathGradient(path.data(), 4, c1, c2, kind);
    EXPECT_EQ(Untouched(), 100 * 100);
}

TEST_F(PathFillTest, ATraceLackingBezierPointsFillsWhatWasTraced)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    // The curve after (20, 20) lacks its two followers.
    const std::vector<TDPointInfo> broken = {Node(0, 0, 0), Node(20, 0, 1), Node(20, 20, 1), Node(0, 20, 2)};
    canvas->FillPathGradient(broken.data(), 4, 0x000000, 0x000000, 1);
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"ベジェポイントエラー")});
    EXPECT_EQ(At(60, 80), 0x000000u);  // inside the traced triangle
    EXPECT_EQ(At(20, 40), clWhite);     // beyond its diagonal
    EXPECT_FALSE(canvas->Bitmap->HasClip());
}

TEST_F(PathFillTest, TooFewNodesDrawNothing)
{
    for (int count : {0, 1}) {
        for (int index : {-1, 0})
            for (int alpha : {255, 128})
                canvas->FillPathPicture(square.data(), count, frame, index, 10, 10, 0, alpha, 0, 0, 0);
        canvas->FillPathGradient(square.data(), count, kRed, kBlue, 2);
        canvas->FillPathBrush(square.data(), count);
        canvas->FillPathBMPP(square.data(), count, 128, kRed, 0, 0, 99, 99);
    }
    canvas->FillPathPicture(nullptr, 4, frame, -1, 10, 10, 0, 255, 0, 0, 0);
    canvas->FillPathBrush(nullptr, 4);
    EXPECT_EQ(Untouched(), 100 * 100);
}

TEST_F(PathFillTest, ExtremeValuesFromDamagedFilesStayBounded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<TDPointInfo> huge = {Node(-1e12, -1e12, 0), Node(1e12, -1e12, 1), Node(1e12, 1e12, 2),
                                           Node(-1e12, 1e12, 2), Node(-1e12, -1e12, 2, true)};
    const XY hugeFrame[4] = {{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}, {-1e12, 1e12}};
    for (bool stored : {false, true})
        for (int alpha : {255, 100}) {
            canvas->UseStoredImage = stored;
            canvas->FillPathPicture(huge.data(), 5, hugeFrame, 0, 1e12, 1e-12, nan, alpha, 1, inf, -inf);
            canvas->FillPathPicture(huge.data(), 5, hugeFrame, 0, 10, 10, 1e300, alpha, 1, 1e300, 0);
            canvas->FillPathPicture(huge.data(), 5, hugeFrame, -1, 10, 10, 0, alpha, 1, 0, 0);
        }
    canvas->FillPathGradient(huge.data(), 5, kRed, kBlue, 4);
    SUCCEED();
}

}  // namespace
