/*
 * Exercises path recording on a drawing surface: between BeginPath and EndPath, drawing calls add
 * Move, Line and Bezier points to a list instead of changing pixels. The tests check the recorded
 * points first, then what is made from them: strokes, fills, a region and a painter path. A path
 * can be used only after EndPath, and using it consumes it, so a test that needs it again records
 * it again. PathPointCount gives -1 for no ended path and 0 for an ended but empty one.
 */
#include "platform/surface.h"
#include "tests/common/pixels.h"
#include <gtest/gtest.h>

using namespace surface_test;

namespace {

using K = PathPointKind;

SurfacePathPoint P(double x, double y, PathPointKind kind, bool close = false)
{
    return SurfacePathPoint{QPointF(x, y), kind, close};
}

}  // namespace

TEST(SurfacePath, RectangleRecordsAClosedFigureWithoutDrawing)
{
    DrawingSurface s(16, 16);
    s.BeginPath();
    s.Rectangle(2, 3, 10, 8);
    EXPECT_EQ(s.PathPointCount(), -1);  // not ended yet
    s.EndPath();
    EXPECT_EQ(CountPixels(s, clWhite), 256);
    // Right and bottom are exclusive, as in drawing: 10 and 8 become the coordinates 9 and 7. The
    // close is a flag on the last point, so the start is not repeated.
    EXPECT_EQ(s.PathPoints(), (std::vector<SurfacePathPoint>{P(2, 3, K::Move), P(9, 3, K::Line), P(9, 7, K::Line),
                                                               P(2, 7, K::Line, true)}));
}

TEST(SurfacePath, LinesAndCurvesWithCloseFigure)
{
    DrawingSurface s(32, 32);
    s.MoveTo(1, 1);
    s.BeginPath();
    s.LineTo(10, 1);  // no move yet: the figure starts at the current position
    const QPoint curve[] = {{12, 5}, {12, 9}, {10, 12}};
    EXPECT_TRUE(s.PolyBezierTo(curve));
    s.CloseFigure();
    s.MoveTo(20, 20);
    s.LineTo(25, 20);  // a second figure, left open
    s.EndPath();
    EXPECT_EQ(s.PathPoints(),
              (std::vector<SurfacePathPoint>{P(1, 1, K::Move), P(10, 1, K::Line), P(12, 5, K::Bezier),
                                             P(12, 9, K::Bezier), P(10, 12, K::Bezier, true), P(20, 20, K::Move),
                                             P(25, 20, K::Line)}));
    EXPECT_EQ(s.CurrentPosition(), QPoint(25, 20));
    const QPainterPath painterPath = s.PathAsPainterPath();
    EXPECT_EQ(painterPath.elementCount(), 8);  // the close adds a line back to the start
}

TEST(SurfacePath, EllipseIsFourClosedCurves)
{
    DrawingSurface s(32, 32);
    s.BeginPath();
    s.Ellipse(0, 0, 21, 11);
    s.EndPath();
    const auto points = s.PathPoints();
    // One Move plus four curves of three points each. The exclusive box leaves extents 20 by 10
    // with the centre at (10, 5), so the figure starts at the rightmost point (20, 5) and its
    // first curve ends at the top, (10, 0).
    ASSERT_EQ(points.size(), 13u);
    EXPECT_EQ(points.front(), P(20, 5, K::Move));
    EXPECT_EQ(points.back(), P(20, 5, K::Bezier, true));
    EXPECT_EQ(points[3].point, QPointF(10, 0));
}

TEST(SurfacePath, FillStrokeAndRegionOfAPath)
{
    const QPoint triangle[] = {{2, 2}, {28, 6}, {8, 27}};
    DrawingSurface polygon(32, 32);
    polygon.SetBrushColor(0x0000FF);
    polygon.Polygon(triangle);

    // Stroke and fill of the recorded polygon give the polygon's pixels.
    DrawingSurface path(32, 32);
    path.SetBrushColor(0x0000FF);
    path.BeginPath();
    path.Polygon(triangle);
    path.EndPath();
    EXPECT_TRUE(path.StrokeAndFillPath());
    EXPECT_TRUE(SamePixels(polygon, path));
    EXPECT_FALSE(path.HasPath());  // used up
    EXPECT_FALSE(path.FillPath());

    // The region of the path clips as the fill covers.
    DrawingSurface filled(32, 32), clipped(32, 32);
    filled.SetPenStyle(PenStyle::Clear);
    filled.SetBrushColor(0x0000FF);
    filled.BeginPath();
    filled.Polygon(triangle);
    filled.EndPath();
    filled.FillPath();
    clipped.BeginPath();
    clipped.Polygon(triangle);
    clipped.EndPath();
    // PathToRegion uses up the path just as a fill does, which is why HasPath is false at the end.
    clipped.SetClipRegion(clipped.PathToRegion());
    clipped.FillRect(0, 0, 32, 32, 0x0000FF);
    EXPECT_GT(CountPixels(filled, 0x0000FF), 200);
    EXPECT_TRUE(SamePixels(filled, clipped));
    EXPECT_FALSE(clipped.HasPath());
}

TEST(SurfacePath, StrokeOfAnOpenFigureLeavesItOpen)
{
    DrawingSurface s(16, 16);
    s.BeginPath();
    s.MoveTo(2, 2);
    s.LineTo(12, 2);
    s.LineTo(12, 12);
    s.EndPath();
    s.StrokePath();
    // Ten pixels per segment, since a line omits its end: x 2 to 11 along the top, then y 2 to 11
    // down the side. A closing line would add more.
    EXPECT_EQ(CountPixels(s, clBlack), 20);
    EXPECT_EQ(s.Pixel(2, 3), std::int64_t(clWhite));
}

TEST(SurfacePath, NothingWithoutAnEndedPath)
{
    DrawingSurface s(8, 8);
    EXPECT_FALSE(s.FillPath());
    EXPECT_FALSE(s.StrokePath());
    EXPECT_TRUE(s.PathToRegion().isEmpty());
    EXPECT_EQ(s.PathPointCount(), -1);
    s.BeginPath();
    s.LineTo(4, 4);
    EXPECT_FALSE(s.StrokePath());  // still open
    s.AbortPath();
    EXPECT_FALSE(s.IsPathOpen());
    s.EndPath();  // nothing to end
    EXPECT_FALSE(s.HasPath());
    s.BeginPath();
    s.CloseFigure();  // nothing to close
    s.EndPath();
    EXPECT_EQ(s.PathPointCount(), 0);
}

TEST(SurfacePath, TextRecordsClosedGlyphContours)
{
    DrawingSurface s(200, 100);
    SurfaceFont font;
    font.height = -60;
    font.faceName = QString::fromUtf8("ＭＳ ゴシック");
    s.SetFont(font);
    s.BeginPath();
    s.TextOut(10, 10, "O");
    s.EndPath();
    EXPECT_EQ(CountPixels(s, clWhite), 200 * 100);
    const auto points = s.PathPoints();
    int moves = 0, closes = 0, curves = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        moves += points[i].kind == K::Move;
        curves += points[i].kind == K::Bezier;
        if (points[i].closesFigure) {
            ++closes;
            // A close must end its figure, so the following point, if there is one, has to start a
            // new contour.
            EXPECT_TRUE(i + 1 == points.size() || points[i + 1].kind == K::Move);
        }
        EXPECT_GE(points[i].point.x(), 10);
        EXPECT_GE(points[i].point.y(), 10);
    }
    EXPECT_EQ(moves, 2);  // the outer and the inner contour of "O"
    EXPECT_EQ(closes, 2);
    // A curve is recorded as two control points and an end point, so a remainder would mean a
    // broken triple.
    EXPECT_EQ(curves % 3, 0);
    EXPECT_GT(curves, 0);
}
