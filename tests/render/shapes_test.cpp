#include "render/canvas2d.h"

#include "platform/surface.h"
#include "render/palette.h"

#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr ColorValue kInk = 0x0000FF;

// A canvas of width x height pixels showing pixelsPerMm, the world origin at
// the bottom left pixel, white, with a 1-pixel solid pen in kInk.
class ShapesTest : public testing::Test {
protected:
    std::unique_ptr<TDCanvas2d> Make(int width, int height, double pixelsPerMm)
    {
        auto canvas = kuvo_test::WhiteCanvas(palette, width, height, pixelsPerMm);
        canvas->SetPenRGB(kInk);
        canvas->SetPenStyle(1);
        return canvas;
    }

    // Number of straight pieces drawn while the picture's path is open.
    static int LinePieces(const DrawingSurface& s)
    {
        int n = 0;
        for (const auto& p : s.PathPoints())
            n += p.kind == PathPointKind::Line;
        return n;
    }

    static bool Lit(const TDCanvas2d& c, int x, int y) { return c.Bitmap->Pixel(x, y) != clWhite; }

    static std::vector<int> LitInRow(const TDCanvas2d& c, int y)
    {
        std::vector<int> lit;
        for (int x = 0; x < c.Bitmap->Width(); ++x)
            if (Lit(c, x, y))
                lit.push_back(x);
        return lit;
    }

    TDPalette palette;
};

TEST_F(ShapesTest, DrawLineMapsClipsAndMovesTheCurrentPoint)
{
    auto c = Make(40, 20, 1.0);
    c->DrawLine(2, 10, 12, 10);  // row 20 - 10 = 10
    EXPECT_EQ(LitInRow(*c, 10), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(c->CurrentPoint.x, 12);
    EXPECT_EQ(c->CurrentPoint.y, 10);
    // A line far outside the view is clipped to its edge.
    c->DrawLine(30, 5, 1e9, 5);
    EXPECT_TRUE(Lit(*c, 39, 15));
    EXPECT_EQ(c->CurrentPoint.x, 1e9);
}

TEST_F(ShapesTest, ALineOutsideTheWindowOnlyMovesAndRestarts)
{
    auto c = Make(40, 20, 1.0);
    c->SetPenStyle(2);
    c->StyleLine.SetPhase(3);
    c->DrawLine(-10, -5, -20, -8);
    EXPECT_EQ(c->CurrentPoint.x, -20);
    EXPECT_EQ(c->CurrentPoint.y, -8);
    EXPECT_EQ(c->StyleLine.Phase, 0);
    for (int y = 0; y < 20; ++y)
        EXPECT_TRUE(LitInRow(*c, y).empty());
}

TEST_F(ShapesTest, ADashedLineStartsWithAFullDashAtTheWindowEdge)
{
    auto c = Make(40, 20, 1.0);
    c->SetPenStyle(2);  // dashes of 2, gaps of 3
    c->DrawLine(-7, 10, 12, 10);
    EXPECT_EQ(LitInRow(*c, 10), (std::vector<int>{0, 1, 5, 6, 10, 11}));
}

TEST_F(ShapesTest, SeparateLinesRestartThePatternLinesOfACurveDoNot)
{
    auto separate = Make(40, 20, 1.0);
    separate->SetPenStyle(2);
    separate->MoveTo(0, 10);
    separate->LineTo(6, 10);
    separate->LineTo(12, 10);
    EXPECT_EQ(LitInRow(*separate, 10), (std::vector<int>{0, 1, 5, 6, 7, 11}));

    auto curve = Make(40, 20, 1.0);
    curve->SetPenStyle(2);
    curve->InCurve = true;
    curve->MoveTo(0, 10);
    curve->LineTo(6, 10);
    curve->LineTo(12, 10);
    EXPECT_EQ(LitInRow(*curve, 10), (std::vector<int>{0, 1, 5, 6, 10, 11}));
}

TEST_F(ShapesTest, MoveToMovesTheCurrentPointAndThePen)
{
    auto c = Make(40, 20, 1.0);
    c->MoveTo(3.4, 5.6);
    EXPECT_EQ(c->CurrentPoint.x, 3.4);
    EXPECT_EQ(c->Bitmap->CurrentPosition(), QPoint(3, 14));
    c->SetCurrentPoint(8, 9);
    EXPECT_EQ(c->CurrentPoint.x, 8);
    EXPECT_EQ(c->Bitmap->CurrentPosition(), QPoint(3, 14));
}

TEST_F(ShapesTest, CirclesGetCoarserStepsWhenSmall)
{
    struct Case {
        double pixelsPerMm;
        int sides;
    };
    // A 5 mm circle: 7.5 pixels -> 36 degrees; 500 pixels -> 1.25 degrees.
    for (const Case k : {Case{1.5, 10}, Case{15, 40}, Case{50, 72}, Case{100, 288}}) {
        const int size = int(std::ceil(12 * k.pixelsPerMm));
        auto c = Make(size, size, k.pixelsPerMm);
        c->Bitmap->BeginPath();
        c->DrawArc(6, 6, 5, 1, 0, 2 * kPi, 0);
        c->Bitmap->EndPath();
        EXPECT_EQ(LinePieces(*c->Bitmap), k.sides) << k.pixelsPerMm;
        EXPECT_FALSE(c->InCurve);
        EXPECT_EQ(c->StyleLine.Phase, 0);
    }
}

TEST_F(ShapesTest, ArcsBelowAPixelOrWithoutRadiusDrawNothing)
{
    auto c = Make(40, 40, 1.0);
    c->Bitmap->BeginPath();
    c->DrawArc(20, 20, 0.9, 1, 0, kPi, 0);
    c->DrawArc(20, 20, 1e-7, 1, 0, kPi, 0);
    c->DrawArc(20, 20, std::nan(""), 1, 0, kPi, 0);
    c->DrawArc(20, 20, 5, 1, std::nan(""), kPi, 0);
    c->FillEllipse(20, 20, 0.5, 1, 0);
    c->FillArc(20, 20, 0.5, 1, 0, 1, 0);
    c->Bitmap->EndPath();
    EXPECT_EQ(c->Bitmap->PathPointCount(), 0);
}

TEST_F(ShapesTest, AnArcFromBelowTwoPiToAboveZeroRunsThroughZero)
{
    auto c = Make(100, 100, 1.0);
    c->DrawArc(50, 50, 40, 1, 35 * kPi / 18, kPi / 18, 0);
    // Through angle 0 (x = 90, y = 50 -> row 50) and not through pi.
    bool nearZero = false;
    for (int y = 47; y <= 53; ++y)
        for (int x = 87; x <= 91; ++x)
            nearZero = nearZero || Lit(*c, x, y);
    EXPECT_TRUE(nearZero);
    for (int y = 40; y <= 60; ++y)
        for (int x = 5; x <= 15; ++x)
            EXPECT_FALSE(Lit(*c, x, y)) << x << "," << y;
}

TEST_F(ShapesTest, ArcsOfManyTurnsDrawOneTurn)
{
    auto c = Make(100, 100, 1.0);
    c->Bitmap->BeginPath();
    c->DrawArc(50, 50, 40, 1, 0, 1e12, 0);  // angles from a file
    c->Bitmap->EndPath();
    // 40 pixels: 9-degree steps, 40 of them for the turn.
    EXPECT_EQ(LinePieces(*c->Bitmap), 40);
    c->Bitmap->BeginPath();
    c->DrawArc(50, 50, 40, 1, 1e300, 2e300, 0);
    c->DrawArc(50, 50, 40, 1, 1e17, 1e17 + 3, 0);
    c->Bitmap->EndPath();
    EXPECT_LE(LinePieces(*c->Bitmap), 80);
}

TEST_F(ShapesTest, EllipsesTurnWithTheirRotation)
{
    auto c = Make(100, 100, 1.0);
    c->SetBrushRGB(0x00FF00);
    c->SetBrushStyle(1);
    c->FillEllipse(50, 50, 40, 0.25, kPi / 2);  // long axis upright
    EXPECT_TRUE(Lit(*c, 50, 15));
    EXPECT_TRUE(Lit(*c, 50, 85));
    EXPECT_FALSE(Lit(*c, 20, 50));
    EXPECT_FALSE(Lit(*c, 80, 50));
}

TEST_F(ShapesTest, FillEllipseIsOnePolygonOfSegmentCountSides)
{
    auto c = Make(100, 100, 1.0);
    c->SetBrushRGB(0x00FF00);
    c->SetBrushStyle(1);
    c->Bitmap->BeginPath();
    c->FillEllipse(50, 50, 30, 1, 0);
    c->Bitmap->EndPath();
    const auto points = c->Bitmap->PathPoints();
    // SegmentCount + 1 points, the last at exactly 2 pi: it equals the first,
    // so the surface records it as the close of the figure.
    ASSERT_EQ(points.size(), std::size_t(c->SegmentCount));
    EXPECT_TRUE(points.back().closesFigure);
    EXPECT_FALSE(c->InCurve);

    c->FillEllipse(50, 50, 30, 1, 0);
    EXPECT_EQ(c->Bitmap->Pixel(50, 50), 0x00FF00);
    EXPECT_EQ(c->Bitmap->Pixel(80, 50), kInk);  // the outline
}

TEST_F(ShapesTest, FillArcFillsTheSectorThatDrawArcOutlines)
{
    auto c = Make(100, 100, 1.0);
    c->SetBrushRGB(0x00FF00);
    c->SetBrushStyle(1);
    c->SetPenStyle(-1);
    c->FillArc(50, 50, 40, 1, 3, 1, 0);
    // 1 + 2 pi - 3 radians through angle 0: the point at angle 0 is inside,
    // the one at angle 2 (between 1 and 3) is not.
    EXPECT_EQ(c->Bitmap->Pixel(50 + 20, 50), 0x00FF00);
    EXPECT_EQ(c->Bitmap->Pixel(int(50 + 20 * std::cos(2.0)), int(50 - 20 * std::sin(2.0))), clWhite);
    EXPECT_EQ(c->Bitmap->Pixel(int(50 + 20 * std::cos(-2.0)), int(50 - 20 * std::sin(-2.0))), 0x00FF00);
}

TEST_F(ShapesTest, FillArcOfMoreThanOneTurnFillsTheEllipseWithinItsBuffer)
{
    // Angles come from files: a span of far more than a turn once overran
    // the point buffer.
    auto c = Make(100, 100, 1.0);
    c->SetBrushRGB(0x00FF00);
    c->SetBrushStyle(1);
    c->Bitmap->BeginPath();
    c->FillArc(50, 50, 40, 1, 0, 1000, 0);
    c->Bitmap->EndPath();
    // The centre, then the arc's points of one turn.
    EXPECT_LE(c->Bitmap->PathPointCount(), c->SegmentCount + 3);
    EXPECT_GE(c->Bitmap->PathPointCount(), c->SegmentCount + 1);

    c->FillArc(50, 50, 40, 1, 0, 1000, 0);
    c->FillArc(50, 50, 40, 1, -1e300, 1e300, 0);
    // Points off the radius at angle 0, which the pen outlines.
    for (const double a : {1.0, 2.0, 4.0, 5.5}) {
        const int x = int(50 + 20 * std::cos(a)), y = int(50 - 20 * std::sin(a));
        EXPECT_EQ(c->Bitmap->Pixel(x, y), 0x00FF00) << a;
    }
}

TEST_F(ShapesTest, FillQuadTakesTheCornersInSolidOrder)
{
    auto c = Make(20, 20, 1.0);
    c->SetBrushRGB(0x00FF00);
    c->SetBrushStyle(1);
    c->SetPenStyle(-1);
    c->FillQuad(2, 2, 12, 2, 2, 12, 12, 12);
    // The square, not a bow tie: the middle of its left and right sides too.
    for (const QPoint p : {QPoint(7, 11), QPoint(3, 11), QPoint(11, 11), QPoint(3, 15), QPoint(11, 9)})
        EXPECT_EQ(c->Bitmap->Pixel(p.x(), p.y()), 0x00FF00) << p.x() << "," << p.y();
}

TEST_F(ShapesTest, PointMarks)
{
    auto c = Make(20, 20, 1.0);
    c->DrawPointMark(10, 10);
    EXPECT_EQ(c->Bitmap->Pixel(10, 10), kInk);
    EXPECT_EQ(c->Bitmap->Brush().color, kInk);
    EXPECT_EQ(c->Bitmap->Brush().style, BrushStyle::Solid);
    EXPECT_EQ(c->CurrentPoint.x, 10);

    // Below a tenth of a pixel per mm only the current point moves.
    auto far = Make(20, 20, 1.0);
    far->SetWindow(0, 0, 1, 400);  // 0.05 pixels per mm
    far->DrawPointMark(200, 200);
    EXPECT_EQ(far->CurrentPoint.x, 200);
    for (int y = 0; y < 20; ++y)
        EXPECT_TRUE(LitInRow(*far, y).empty());

    // Pixel sums of 32768 and more are not drawn.
    auto big = Make(20, 20, 1.0);
    big->Bitmap->BeginPath();
    big->DrawPointMark(20000, 10);
    big->DrawPointMark(1e12, 10);
    big->Bitmap->EndPath();
    EXPECT_EQ(big->Bitmap->PathPointCount(), 0);
}

TEST_F(ShapesTest, CurvePointToClipsOutsideCurves)
{
    auto c = Make(20, 20, 1.0);
    c->SetCurrentPoint(10, 10);
    c->StyleLine.SetPhase(4);
    EXPECT_EQ(c->CurvePointTo(30, 10), QPoint(20, 10));
    EXPECT_EQ(c->StyleLine.Phase, 0);
    EXPECT_EQ(c->CurrentPoint.x, 30);
    // Wholly outside: the point itself.
    EXPECT_EQ(c->CurvePointTo(40, 10), QPoint(40, 10));
    c->InCurve = true;
    c->SetCurrentPoint(10, 10);
    c->StyleLine.SetPhase(4);
    EXPECT_EQ(c->CurvePointTo(30, 10), QPoint(30, 10));
    EXPECT_EQ(c->StyleLine.Phase, 4);
}

TEST_F(ShapesTest, DrawFaceGivesEachEdgeItsColourAndType)
{
    auto c = Make(20, 20, 1.0);
    XY p1{2, 2}, p2{12, 2}, p3{12, 12}, p4{2, 12};
    c->DrawFace(p1, p2, p3, p4, 0x0000AA, 0x00AA00, 0xAA0000, 0xAAAA00, 1, 1, 0, 2);
    EXPECT_EQ(c->Bitmap->Pixel(7, 18), 0x0000AA);  // P1 -> P2 at y = 2
    EXPECT_EQ(c->Bitmap->Pixel(12, 13), 0x00AA00);  // P2 -> P3 at x = 12
    EXPECT_EQ(c->Bitmap->Pixel(7, 8), clWhite);      // type 0 draws nothing
    EXPECT_EQ(c->Bitmap->Pixel(2, 8), 0xAAAA00);    // P4 -> P1, dashed from P4
    EXPECT_EQ(c->Bitmap->Pixel(2, 11), clWhite);
    EXPECT_EQ(c->Bitmap->Pixel(7, 12), clWhite);  // nothing filled
    EXPECT_EQ(c->Bitmap->Brush().style, BrushStyle::Clear);
}

TEST_F(ShapesTest, ClosedVertexPolylines)
{
    auto c = Make(20, 20, 1.0);
    const XY triangle[3] = {{2, 2}, {12, 2}, {2, 12}};
    c->DrawClosedVertexPolyline(triangle, 3);
    EXPECT_TRUE(Lit(*c, 7, 18));
    EXPECT_TRUE(Lit(*c, 2, 13));
    EXPECT_TRUE(Lit(*c, 7, 13));

    // Two vertices: the segment there and back; in xor drawing only the two
    // ends, each drawn once, remain.
    auto x = Make(20, 20, 1.0);
    x->SetPenMode(pmXor);
    const XY two[2] = {{2, 5}, {15, 5}};
    x->DrawClosedVertexPolyline(two, 2);
    EXPECT_EQ(LitInRow(*x, 15), (std::vector<int>{2, 15}));
    x->DrawClosedVertexPolyline(two, 1);
    x->DrawClosedVertexPolyline(nullptr, 5);
}

TEST_F(ShapesTest, EveryEdgeOfAClosedPolylineStartsWithAFullDash)
{
    auto c = Make(40, 20, 1.0);
    c->SetPenStyle(2);
    const XY edge[2] = {{0, 10}, {6, 10}};
    c->DrawClosedVertexPolyline(edge, 2);
    EXPECT_EQ(c->StyleLine.Phase, 0);
    EXPECT_EQ(c->CurrentPoint.x, 0);
}

}  // namespace
