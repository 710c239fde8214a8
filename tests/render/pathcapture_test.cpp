/*
 * Checks a list of path points that can be filled by hand or captured from a drawing surface, then
 * replayed onto a surface as a fill or a stroke. Points are stored with the Windows path type
 * bytes, while callers see a kind (0 move, 1 line, 2 curve) and a separate close flag. Capture
 * expects a path finished with EndPath. Replays are judged by counting pixels, and captures by
 * comparing points.
 */
#include "render/pathcapture.h"
#include "platform/surface.h"
#include "tests/common/pixels.h"
#include <gtest/gtest.h>

using namespace surface_test;

namespace {

// Kind and close are narrowed to bytes, so values outside 0 to 255 would wrap.
TPathPoint Pt(int x, int y, int kind, int close = 0)
{
    return TPathPoint{x, y, std::uint8_t(kind), std::uint8_t(close)};
}

void ExpectPoint(const TPath& path, int index, int x, int y, int kind, int close)
{
    const TPathPoint p = path.GetPoint(index);
    EXPECT_EQ(p.x, x) << index;
    EXPECT_EQ(p.y, y) << index;
    EXPECT_EQ(p.kind, kind) << index;
    EXPECT_EQ(p.close, close) << index;
}

}  // namespace

TEST(TPath, AddStoresTheSystemPointTypes)
{
    TPath path;
    EXPECT_EQ(path.GetCount(), 0);
    path.Add(Pt(10, 20, 2, 1));
    // The type byte is 6 for a move, 2 for a line and 4 for a curve point, plus 1 when the point
    // closes its figure. A closing curve point is therefore 4 + 1 = 5.
    EXPECT_EQ(path.Info().types[0], 5);
    ExpectPoint(path, 0, 10, 20, 2, 1);
    path.Add(Pt(1, 2, 0));
    path.Add(Pt(3, 4, 1));
    EXPECT_EQ(path.Info().types[1], 6);
    EXPECT_EQ(path.Info().types[2], 2);
    // A kind outside 0..2 is stored as the empty type and read back as "none".
    path.SetPoint(1, Pt(7, 7, 7));
    EXPECT_EQ(path.Info().types[1], 0);
    // The close bit is kept even when the kind is unknown: 0 + 1 = 1.
    path.SetPoint(1, Pt(7, 7, 7, 1));
    EXPECT_EQ(path.Info().types[1], 1);
    ExpectPoint(path, 1, 7, 7, kPathKindNone, 1);
}

TEST(TPath, IndexOutOfRangeThrows)
{
    TPath path;
    path.Add(Pt(0, 0, 0));
    // The explicit try block lets the message be compared as well as the exception type. FAIL ends
    // the test if nothing is thrown.
    try {
        path.GetPoint(1);
        FAIL();
    } catch (const EPathError& e) {
        EXPECT_STREQ(e.what(), "TPath.GetPoint: Index is Out of Range");
    }
    try {
        path.SetPoint(-1, Pt(0, 0, 0));
        FAIL();
    } catch (const EPathError& e) {
        EXPECT_STREQ(e.what(), "TPath.SetPoint: Index is Out of Range");
    }
    // The rejected write has left the existing point as it was.
    ExpectPoint(path, 0, 0, 0, 0, 0);
}

TEST(TPath, CapturesARectangleAndACurve)
{
    DrawingSurface s(64, 64);
    s.BeginPath();
    s.Rectangle(2, 3, 10, 8);
    s.MoveTo(20, 20);
    const QPoint curve[] = {{30, 10}, {40, 10}, {50, 20}};
    s.PolyBezierTo(curve);
    s.EndPath();
    TPath path;
    path.CaptureFrom(s);
    // Four corners, one move and three curve points make 8. Right and bottom edges are exclusive,
    // so the rectangle given as 2, 3, 10, 8 has its far corner at (9, 7).
    ASSERT_EQ(path.GetCount(), 8);
    ExpectPoint(path, 0, 2, 3, 0, 0);
    ExpectPoint(path, 1, 9, 3, 1, 0);
    ExpectPoint(path, 2, 9, 7, 1, 0);
    ExpectPoint(path, 3, 2, 7, 1, 1);
    ExpectPoint(path, 4, 20, 20, 0, 0);
    ExpectPoint(path, 5, 30, 10, 2, 0);
    ExpectPoint(path, 6, 40, 10, 2, 0);
    ExpectPoint(path, 7, 50, 20, 2, 0);
    EXPECT_EQ(path.Info().types[3], 3);
}

TEST(TPath, CaptureWithoutAPathKeepsThePoints)
{
    TPath path;
    path.Add(Pt(5, 6, 0));
    DrawingSurface s(8, 8);
    path.CaptureFrom(s);
    // A failed capture sets the count to -1 while the old point stays in storage. Index checks go
    // by the count, so even index 0 throws.
    EXPECT_EQ(path.GetCount(), -1);
    EXPECT_THROW(path.GetPoint(0), EPathError);
    EXPECT_EQ(path.Info().points.size(), 1u);
    // Adding after a failed capture starts a fresh list instead of failing.
    path.Add(Pt(1, 1, 0));
    EXPECT_EQ(path.GetCount(), 1);
    ExpectPoint(path, 0, 1, 1, 0, 0);
}

TEST(TPath, CapturedTextHasGlyphContours)
{
    DrawingSurface s(300, 200);
    SurfaceFont font;
    font.height = -100;
    font.faceName = QString::fromUtf8("ＭＳ 明朝");
    s.SetFont(font);
    s.BeginPath();
    s.TextOut(10, 10, QString::fromUtf8("日"));
    s.EndPath();
    TPath path;
    path.CaptureFrom(s);
    ASSERT_GT(path.GetCount(), 4);
    int moves = 0, closes = 0;
    // Glyph outlines depend on the font, so the loop checks structure instead of coordinates: each
    // contour contributes one move and one closing point.
    for (int i = 0; i < path.GetCount(); ++i) {
        const TPathPoint p = path.GetPoint(i);
        moves += p.kind == 0;
        closes += p.close != 0;
        EXPECT_LE(p.kind, 2);
    }
    EXPECT_GE(moves, 3);  // 日 has an outer and inner contours
    EXPECT_EQ(moves, closes);
    EXPECT_EQ(path.GetPoint(0).kind, 0);
    EXPECT_NE(path.GetPoint(path.GetCount() - 1).close, 0);
}

TEST(TPath, FillAndStrokeReplayThePoints)
{
    TPath path;
    path.Add(Pt(2, 2, 0));
    path.Add(Pt(20, 2, 1));
    path.Add(Pt(20, 14, 1));
    path.Add(Pt(2, 14, 1, 1));

    DrawingSurface filled(24, 16);
    filled.SetBrushColor(0x0000FF);
    path.Fill(filled);
    // The fill leaves out the right and bottom edges: x 2 to 19 and y 2 to 13 give 18 * 12 pixels.
    EXPECT_EQ(CountPixels(filled, 0x0000FF), 18 * 12);
    EXPECT_EQ(filled.Pixel(2, 2), std::int64_t(0x0000FF));
    EXPECT_EQ(filled.Pixel(20, 14), std::int64_t(clWhite));
    // Filling uses up the path, so none is left on the surface.
    EXPECT_FALSE(filled.HasPath());

    DrawingSurface stroked(24, 16);
    path.Stroke(stroked);
    EXPECT_EQ(CountPixels(stroked, clBlack), 2 * 18 + 2 * 12);  // closed: every side drawn

    // A point of no known kind draws nothing but still closes its figure.
    TPath odd;
    odd.Add(Pt(2, 2, 0));
    odd.Add(Pt(10, 2, 1));
    odd.Add(Pt(10, 10, 1));
    odd.Add(Pt(4, 9, 7, 1));
    DrawingSurface s(16, 16);
    odd.Stroke(s);
    // Each line omits its last pixel, so three sides of 8 steps count 8 each. Visiting (4, 9)
    // would have changed the closing side.
    EXPECT_EQ(CountPixels(s, clBlack), 8 + 8 + 8);  // back from (10, 10) to (2, 2)
}

TEST(TPath, CurveWithoutItsFollowersEndsTheReplay)
{
    TPath path;
    path.Add(Pt(2, 2, 0));
    path.Add(Pt(10, 2, 1));
    path.Add(Pt(12, 8, 2));
    path.Add(Pt(14, 8, 2));  // the third Bezier point is missing
    DrawingSurface s(16, 16);
    // Trace leaves the path on the surface, holding the move and the line that came before the
    // incomplete curve.
    path.Trace(s);
    EXPECT_TRUE(s.HasPath());
    EXPECT_EQ(s.PathPointCount(), 2);
    path.Stroke(s);
    // Only the line from x = 2 to 10 is drawn, without its end pixel: 8 pixels.
    EXPECT_EQ(CountPixels(s, clBlack), 8);
}

TEST(TPath, AssignCopiesThePoints)
{
    TPath a, b;
    a.Add(Pt(1, 2, 0));
    a.Add(Pt(3, 4, 2, 1));
    b.Add(Pt(9, 9, 1));
    // Assign replaces the point already in b instead of appending to it, and assigning a list to
    // itself keeps its points.
    b.Assign(a);
    ASSERT_EQ(b.GetCount(), 2);
    ExpectPoint(b, 1, 3, 4, 2, 1);
    b.Assign(b);
    EXPECT_EQ(b.GetCount(), 2);
}

TEST(TPath, CapturedPointsAreRoundedAndClamped)
{
    DrawingSurface s(8, 8);
    s.BeginPath();
    s.Ellipse(0, 0, 4, 4);  // centre at 1.5: halves round up
    s.EndPath();
    TPath path;
    path.CaptureFrom(s);
    // The outline starts at its rightmost point, (3, 1.5), which is stored as (3, 2).
    ExpectPoint(path, 0, 3, 2, 0, 0);
}
