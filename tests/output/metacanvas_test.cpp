/*
 * Draws figures on a canvas that records a metafile, then reads the records back and checks their
 * types, points, boxes and pens. Path() gives the moves and lines in drawing order and All() the
 * records of one type, so curves, fills and outlines can be told apart. At 10 pixels per mm an
 * expected coordinate is the drawn one times ten, then brought to a whole pixel. The canvas keeps
 * its pen settings between calls, so a test sets width, colour and style before the figure they
 * apply to.
 */
#include "output/metacanvas2d.h"

#include "output/pagemetrics.h"
#include "platform/emfreader.h"
#include "platform/encoding.h"
#include "platform/scriptedprompter.h"
#include "render/palette.h"

#include <algorithm>
#include <cmath>
#include "tests/common/figure_canvases.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// A metafile canvas at 254 dpi (10 page pixels per mm) recording a
// 200 x 200 pixel page, mapped as the page output maps it (y up). The
// records keep the logical page pixels that the canvas drew.
class MetaCanvasTest : public testing::Test, protected figure_test::Metafile {
protected:
    // Colours of the pens created, in order.
    std::vector<std::uint32_t> PenColours()
    {
        // Lists pens as they are created, not as they are used, so a pen that serves several lines
        // appears once.
        std::vector<std::uint32_t> out;
        for (const EmfRecord* r : All(emf::kCreatePen))
            if (r->pen)
                out.push_back(r->pen->color);
        return out;
    }
};

using kuvo_test::Nodes;

constexpr std::uint32_t M = emf::kMoveToEx;
constexpr std::uint32_t L = emf::kLineTo;

}  // namespace

TEST(FillOpacityRule, OneRuleForBothCanvases)
{
    // 0 is the one invisible value and 1 to 254 are translucent. Values outside 0 to 255 count as
    // opaque, negative ones included.
    const std::pair<int, FillOpacity> cases[] = {
        {0, FillOpacity::Invisible},   {1, FillOpacity::Translucent}, {128, FillOpacity::Translucent},
        {254, FillOpacity::Translucent}, {255, FillOpacity::Opaque},     {-1, FillOpacity::Opaque},
        {256, FillOpacity::Opaque},    {-1000, FillOpacity::Opaque},
    };
    for (const auto& [opacity, kind] : cases)
        EXPECT_EQ(ClassifyFillOpacity(opacity), kind) << opacity;
}

TEST_F(MetaCanvasTest, LinesAndPenWidths)
{
    canvas->SetPenColor(999, clRed);
    canvas->SetPenWidth(0.5);
    canvas->SetPenStyle(1);
    canvas->DrawLine(1, 5, 10, 5);
    // Continues from the end of the line before, yet is recorded with a move of its own to (100,
    // 50).
    canvas->LineTo(10, 8);
    EXPECT_EQ(Path(), (std::vector<std::pair<std::uint32_t, QPoint>>{
                          {M, {10, 50}}, {L, {100, 50}}, {M, {100, 50}}, {L, {100, 80}}}));
    const auto pens = All(emf::kCreatePen);
    // Both lines share one pen; a new one is not made for a line drawn with unchanged settings.
    ASSERT_EQ(pens.size(), 1u);
    // 0.5 mm at 10 pixels per mm.
    EXPECT_EQ(pens[0]->pen->width, 5);
    EXPECT_EQ(pens[0]->pen->color, clRed);
    EXPECT_EQ(pens[0]->pen->style, emf::kPenSolid);
}

TEST_F(MetaCanvasTest, DottedLinesAreSeparateSegments)
{
    canvas->SetPenWidth(0);
    canvas->SetPenStyle(2);
    canvas->DrawLine(1, 5, 2.3, 5);
    // The 13 pixels from 10 to 23 are split into dots of one pixel, one every 4 pixels, starting
    // at 10, 14, 18 and 22.
    EXPECT_EQ(Path(), (std::vector<std::pair<std::uint32_t, QPoint>>{{M, {10, 50}},
                                                                     {L, {11, 50}},
                                                                     {M, {14, 50}},
                                                                     {L, {15, 50}},
                                                                     {M, {18, 50}},
                                                                     {L, {19, 50}},
                                                                     {M, {22, 50}},
                                                                     {L, {23, 50}}}));
}

TEST_F(MetaCanvasTest, ArcStepsAboutOnePixelFromStartToEnd)
{
    canvas->SetPenWidth(0);
    canvas->DrawArc(10, 10, 5, 1, 0, kPi / 2, 0);
    const auto path = Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (std::pair<std::uint32_t, QPoint>{M, {150, 100}}));
    EXPECT_EQ(path.back(), (std::pair<std::uint32_t, QPoint>{L, {100, 150}}));
    // The quarter is 50 x pi / 2 = 78.5 pixels long, so steps of no more than about a pixel make
    // 79 lines.
    EXPECT_EQ(All(L).size(), 79u);  // a quarter of a 50-pixel radius
}

TEST_F(MetaCanvasTest, ArcOfMoreThanOneTurnIsDrawnOnce)
{
    canvas->SetPenWidth(0);
    // The angle of 1000 radians is held to one turn; drawn in full it would take about 10000 lines
    // instead of 63.
    canvas->DrawArc(10, 10, 1, 1, 0, 1000, 0);
    EXPECT_EQ(All(L).size(), 63u);  // 2 pi x 10 pixels
}

TEST_F(MetaCanvasTest, FilledEllipseIsOnePolygonOfTheSegmentCount)
{
    canvas->FillEllipse(10, 10, 5, 1, 0);
    const auto polygons = All(emf::kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The outline of 314 pixels is cut into 157 chords of about 2 pixels, coarser than for a drawn
    // arc. The first point is repeated at the end, which makes 158.
    ASSERT_EQ(polygons[0]->points.size(), 158u);
    EXPECT_EQ(polygons[0]->points.front(), QPoint(150, 100));
    EXPECT_EQ(polygons[0]->points.back(), QPoint(150, 100));
    int top = 0;
    for (const QPoint& p : polygons[0]->points)
        top = std::max(top, p.y());
    EXPECT_EQ(top, 150);
}

TEST_F(MetaCanvasTest, FilledSectors)
{
    struct Case {
        // The first and last points lie on the arc, while minPoints guards against a sector drawn
        // with too few chords or over too small an angle.
        double start, end;
        QPoint first, last;
        std::size_t minPoints;
    };
    // Gives the pixel at angle t on the circle with centre (100, 100) and radius 50, rounded to
    // the nearest.
    const auto pt = [](double t) {
        return QPoint(int(std::lround(100 + 50 * std::cos(t))), int(std::lround(100 + 50 * std::sin(t))));
    };
    const Case cases[] = {
        // Reversed: from 3 - 2 pi through 0 to 1, 4.28 radians.
        {3.0, 1.0, pt(3.0), pt(1.0), 100},
        {0.0, kPi / 2, pt(0.0), pt(kPi / 2), 40},
        // Empty: a whole turn back.
        {1.0, 1.0, pt(1.0), pt(1.0), 157},
        // More than a turn: one turn up to the end.
        {0.0, 100.0, pt(100.0), pt(100.0), 157},
        // Angles beyond any precision: a degenerate sector, but bounded.
        {-1e300, 1e300, pt(1e300), pt(1e300), 2},
        {1e300, -1e300, pt(-1e300), pt(-1e300), 2},
    };
    for (const Case& c : cases) {
        // A recorder for this case alone, so that the polygon found below cannot come from another
        // case. It hides the fixture's recorder of the same name until the end of the loop body.
        EmfRecorder recorder(EmfDevice::AtResolution(200, 200, 254));
        canvas->Target = &recorder;
        canvas->FillArc(10, 10, 5, 1, c.start, c.end, 0);
        const std::optional<EmfDocument> d = ReadEmf(recorder.Finish());
        ASSERT_TRUE(d.has_value());
        std::vector<QPoint> points;
        for (const EmfRecord& r : d->records)
            if (r.type == emf::kPolygon)
                points = r.points;
        ASSERT_GE(points.size(), c.minPoints) << c.start << " " << c.end;
        // The polygon never holds more than n + 3 points.
        EXPECT_LE(points.size(), 160u) << c.start << " " << c.end;
        // A sector's polygon begins at the centre, and the arc follows from the second point on.
        EXPECT_EQ(points[0], QPoint(100, 100));
        EXPECT_EQ(points[1], c.first) << c.start << " " << c.end;
        EXPECT_EQ(points.back(), c.last) << c.start << " " << c.end;
    }
    // The recorders of the loop are gone by now, so the canvas is pointed back at the fixture's
    // own, which is still alive.
    canvas->Target = &recorder;
}

TEST_F(MetaCanvasTest, QuadFaceAndPolygons)
{
    // The corners are given as two rows, (0, 0), (10, 0) and then (0, 10), (10, 10). The recorded
    // polygon takes them in the order 1, 3, 4, 2, so that its outline does not cross itself.
    canvas->FillQuad(0, 0, 10, 0, 0, 10, 10, 10);
    XY a{2, 2}, b{12, 2}, c{12, 12}, d{2, 12};
    canvas->SetPenWidth(0);
    canvas->DrawFace(a, b, c, d, clRed, clLime, clBlue, clFuchsia, 1, 1, 1, 3);
    // A single point makes neither a line nor a polygon; the counts of 3 polygons and 2 polylines
    // below depend on that.
    const XYZ one[1] = {{5, 5}};
    canvas->DrawPolyline(one, 1);
    canvas->FillPolygon(one, 1);
    const XYZ tri[3] = {{1, 1}, {3, 1}, {3, 4}};
    canvas->DrawPolyline(tri, 3);
    canvas->FillPolygon(tri, 3);
    const XY v[2] = {{1, 1}, {2, 2}};
    canvas->DrawVertexPolyline(v, 2);

    const auto polygons = All(emf::kPolygon);
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0]->points, (std::vector<QPoint>{{0, 0}, {0, 100}, {100, 100}, {100, 0}}));
    EXPECT_EQ(polygons[1]->points, (std::vector<QPoint>{{20, 20}, {120, 20}, {120, 120}, {20, 120}}));
    EXPECT_EQ(polygons[2]->points, (std::vector<QPoint>{{10, 10}, {30, 10}, {30, 40}}));
    const auto polylines = All(emf::kPolyline);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0]->points, (std::vector<QPoint>{{10, 10}, {30, 10}, {30, 40}}));
    EXPECT_EQ(polylines[1]->points, (std::vector<QPoint>{{10, 10}, {20, 20}}));
    // The face's edges in their literal colours, the last one dashed.
    const std::vector<std::uint32_t> colours = PenColours();
    // Pens made for the earlier fill may come first, so the four edge colours are looked for from
    // the first red one.
    const auto red = std::find(colours.begin(), colours.end(), clRed);
    ASSERT_LE(red + 4, colours.end());
    EXPECT_EQ(std::vector<std::uint32_t>(red, red + 4),
              (std::vector<std::uint32_t>{clRed, clLime, clBlue, clFuchsia}));
    const auto path = Path();
    ASSERT_GE(path.size(), 8u);
    EXPECT_EQ(path[0], (std::pair<std::uint32_t, QPoint>{M, {20, 20}}));
    EXPECT_EQ(path[1], (std::pair<std::uint32_t, QPoint>{L, {120, 20}}));
    EXPECT_EQ(path[5], (std::pair<std::uint32_t, QPoint>{L, {20, 120}}));
    EXPECT_EQ(path[7], (std::pair<std::uint32_t, QPoint>{L, {20, 109}}));  // a dash of 12 - 1
}

TEST_F(MetaCanvasTest, FillPolygonHasNoOutline)
{
    const XYZ tri[3] = {{1, 1}, {3, 1}, {3, 4}};
    canvas->FillPolygon(tri, 3);
    bool nullPenBeforePolygon = false;
    for (const EmfRecord& r : Doc().records) {
        // Brushes are selected by the same record type, so another object chosen after the null
        // pen leaves the flag set.
        if (r.type == emf::kSelectObject && !r.values.empty())
            nullPenBeforePolygon = r.values[0] == emf::kNullPen ? true : nullPenBeforePolygon;
        if (r.type == emf::kPolygon)
            break;
    }
    EXPECT_TRUE(nullPenBeforePolygon);
    // The former pen is back after the fill; if the null pen stayed selected, lines drawn next
    // would not show.
    EXPECT_EQ(recorder.Pen().style, PenStyle::Solid);
}

TEST_F(MetaCanvasTest, ClosedOutlines)
{
    canvas->SetPenWidth(0);
    const XYZ two[2] = {{1, 1}, {5, 1}};
    // Two points give two edges, the second leading back over the first.
    canvas->DrawClosedPolyline(two, 2);  // there and back
    const XY corners[3] = {{1, 2}, {5, 2}, {5, 6}};
    canvas->DrawClosedCorners(corners, 3);
    // One corner has no edge, so the expected path ends with the triangle above.
    canvas->DrawClosedCorners(corners, 1);
    EXPECT_EQ(Path(), (std::vector<std::pair<std::uint32_t, QPoint>>{{M, {10, 10}},
                                                                     {L, {50, 10}},
                                                                     {M, {50, 10}},
                                                                     {L, {10, 10}},
                                                                     {M, {10, 20}},
                                                                     {L, {50, 20}},
                                                                     {M, {50, 20}},
                                                                     {L, {50, 60}},
                                                                     {M, {50, 60}},
                                                                     {L, {10, 20}}}));
}

TEST_F(MetaCanvasTest, PathFillsAreOnePolyPolygon)
{
    const XY tri[3] = {{2, 2}, {10, 2}, {2, 10}};
    canvas->FillPathPoints(tri, 3);
    // As used here, the third value is 0 where a contour starts, 1 for a straight edge and 2 for
    // the points of a curve, three to a segment; a 1 in the fourth closes the contour. The nodes
    // thus describe a shape with a curved right side and a small triangle inside it.
    const auto nodes = Nodes({{12, 2, 0, 0}, {12, 18, 1, 0}, {20, 18, 2, 0}, {20, 2, 2, 0}, {12, 2, 2, 1},
                              {14, 4, 0, 0}, {16, 4, 1, 0}, {16, 6, 1, 1}});
    canvas->DrawPathPoints(nodes.data(), int(nodes.size()));
    // A lone node fills nothing, which the count of two fills confirms.
    canvas->DrawPathPoints(nodes.data(), 1);
    const auto fills = All(emf::kPolyPolygon);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->counts, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(fills[0]->points, (std::vector<QPoint>{{20, 20}, {100, 20}, {20, 100}}));
    // Both contours share one record, so the fill treats them as one figure rather than painting
    // the triangle separately.
    ASSERT_EQ(fills[1]->counts.size(), 2u);
    EXPECT_GT(fills[1]->counts[0], 10u);  // the curve as chords
    EXPECT_EQ(fills[1]->counts[1], 3u);
    EXPECT_EQ(fills[1]->points.front(), QPoint(120, 20));
    EXPECT_EQ(fills[1]->points[fills[1]->counts[0] - 1], QPoint(120, 20));
    int widest = 0;
    for (std::uint32_t i = 0; i < fills[1]->counts[0]; ++i)
        widest = std::max(widest, fills[1]->points[i].x());
    // At its middle the curve reaches x = (12 + 3 x 20 + 3 x 20 + 12) / 8 = 18 mm, although its
    // control points lie at 20.
    EXPECT_EQ(widest, 180);  // the curve's bulge
}

TEST_F(MetaCanvasTest, PathOutlinesAndBezierSegments)
{
    canvas->SetPenWidth(0);
    const auto square = Nodes({{1, 1, 0, 1}, {3, 1, 1, 0}, {3, 3, 1, 0}});
    EXPECT_TRUE(canvas->DrawPathOutline(square.data(), 3, 4));
    // A curve segment needs three points and this one has two, so the outline is reported as not
    // drawn.
    const auto cut = Nodes({{1, 1, 0, 0}, {2, 2, 2, 0}, {3, 3, 2, 0}});
    EXPECT_FALSE(canvas->DrawPathOutline(cut.data(), 3, 4));
    const XY p0{0, 0}, p1{0, 4}, p2{4, 4}, p3{4, 0};
    canvas->DrawBezierSegment(p0, p1, p2, p3, 4);
    canvas->DrawBezierSegment(p0, p1, p2, p3, 0);  // no chords
    const auto path = Path();
    // The square: two edges and the close back to its start (its start
    // node carries the close flag).
    ASSERT_GE(path.size(), 6u);
    EXPECT_EQ(path[1], (std::pair<std::uint32_t, QPoint>{L, {30, 10}}));
    EXPECT_EQ(path[3], (std::pair<std::uint32_t, QPoint>{L, {30, 30}}));
    EXPECT_EQ(path[5], (std::pair<std::uint32_t, QPoint>{L, {10, 10}}));
    // The Bezier: four chords ending at P3.
    ASSERT_EQ(path.size(), 14u);
    // The 22.5 pixels of y are rounded up to 23 and the 6.25 of x down to 6.
    EXPECT_EQ(path[7], (std::pair<std::uint32_t, QPoint>{L, {6, 23}}));  // t = 0.25: (0.625, 2.25) mm
    EXPECT_EQ(path[13], (std::pair<std::uint32_t, QPoint>{L, {40, 0}}));
}

TEST_F(MetaCanvasTest, PointAndEndMarks)
{
    canvas->SetPenWidth(0);
    canvas->DrawPointMark(10, 10);
    LineEndStyle end;
    end.X = 10;
    end.Y = 10;
    end.Angle = 30;
    end.Size = 4;
    // The kinds 0 and 12 draw nothing, as the counts of ellipses, polygons and path entries below
    // show.
    canvas->DrawLineEndMark(0, end, 0);
    canvas->DrawLineEndMark(12, end, 0);
    canvas->DrawLineEndMark(1, end, 90);
    canvas->DrawArcEndMark(1, end, 90);
    end.Angle = 0;
    canvas->DrawLineEndMark(5, end, 0);
    canvas->DrawLineEndMark(8, end, 0);

    const auto ellipses = All(emf::kEllipse);
    ASSERT_EQ(ellipses.size(), 2u);
    // The mark reaches 6 pixels to each side of the point at (100, 100).
    EXPECT_EQ(*ellipses[0]->box, (EmfRectL{94, 94, 106, 106}));
    // Circle box: C +- (s / 2)(cos 45, sin 45), floor(v k + 0.5).
    EXPECT_EQ(*ellipses[1]->box, (EmfRectL{86, 86, 114, 114}));
    const auto polygons = All(emf::kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->points.size(), 4u);

    // Open arrow pointing up (direction 90): barbs 4 mm back at 30 degrees,
    // lines truncated; the line end adds the shaft of 8 mm.
    const auto path = Path();
    // A barb of 40 pixels at 30 degrees goes 40 x 0.5 = 20 sideways and 40 x 0.866 = 34.6 along,
    // cut to 34. The shaft of 80 pixels is twice the mark's size.
    const std::vector<std::pair<std::uint32_t, QPoint>> arrow = {
        {M, {80, 134}}, {L, {100, 100}}, {L, {120, 134}}, {M, {100, 100}}, {L, {100, 180}}};
    // The line end takes 5 entries and the arc end the first 3 of them, as it has no shaft.
    ASSERT_EQ(path.size(), 8u);
    EXPECT_EQ(std::vector(path.begin(), path.begin() + 5), arrow);
    EXPECT_EQ(std::vector(path.begin() + 5, path.end()), std::vector(arrow.begin(), arrow.begin() + 3));
}

TEST_F(MetaCanvasTest, GreyModeAndTheScaleMessage)
{
    canvas->GreyMode = true;
    canvas->SetPenColor(999, clRed);
    canvas->DrawLine(0, 0, 1, 0);
    // Red turns into the grey of its brightness: 0.299 x 255 is 76.2, so 76 in all three parts.
    EXPECT_EQ(PenColours(), (std::vector<std::uint32_t>{RgbToColor(76, 76, 76)}));

    ScriptedPrompter prompter;
    // Has to be in place before the scale is set, because the message is shown during that call.
    ScopedPrompter scope(prompter);
    canvas->SetViewport(0, 0, 100, 100);
    // Vertically 100 pixels over 1e6 units is a scale of 0.0001, below the least allowed 0.001.
    // The horizontal scale of 10 is within the limits, so one message is expected.
    canvas->SetWindow(0, 0, 10, 1e6);
    ASSERT_EQ(prompter.History().size(), 1u);
    EXPECT_EQ(prompter.History()[0].text,
              Sjis(u8"表示倍率 0.0001 が、最大(500) 最小値(0.001)を越えています。"));
}
