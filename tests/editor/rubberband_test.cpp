// The tools' rubber bands, checked on an overlay that records the
// primitives it is asked to draw.

#include "editor/rubberband.h"
#include "editor/tooltable.h"

#include "figures/enko.h"
#include "figures/polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// One recorded drawing request: a short tag for the primitive and its arguments as doubles, in the
// order of the overlay method's parameters. Colours, styles and counts become doubles too, so one
// vector comparison can check a whole call.
struct Call {
    std::string what;
    std::vector<double> v;
};

// Stands in for the real overlay and appends each request to one list, so a test can check both
// what was drawn and in which order. Nothing empties the list by itself: a test that draws twice
// clears it in between or picks the later entry by its index.
class RecordingOverlay : public TRubberOverlay {
public:
    std::vector<Call> calls;
    void SetPenRGB(TColor c) override { calls.push_back({"pen", {double(c)}}); }
    void SetPenStyle(int s) override { calls.push_back({"style", {double(s)}}); }
    void SetBrushRGB(TColor c) override { calls.push_back({"brush", {double(c)}}); }
    void SetBrushStyle(int s) override { calls.push_back({"brushstyle", {double(s)}}); }
    void Handle(int size, double x, double y) override { calls.push_back({"handle", {double(size), x, y}}); }
    void CircleMark(int size, double x, double y) override
    {
        calls.push_back({"circle", {double(size), x, y}});
    }
    void Line(int style, double x1, double y1, double x2, double y2) override
    {
        calls.push_back({"line", {double(style), x1, y1, x2, y2}});
    }
    void RotatedBox(double x1, double y1, double x2, double y2, double a) override
    {
        calls.push_back({"box", {x1, y1, x2, y2, a}});
    }
    // In the recorded vector, index 2 is the radius and 4 and 5 are the start and end angles. The
    // tests read those positions directly, so a change of the order here changes what they check.
    void Arc(double cx, double cy, double r, double q, double s, double e, double rot) override
    {
        calls.push_back({"arc", {cx, cy, r, q, s, e, rot}});
    }
    // The corners take indices 0 to 7 as x, y pairs, the colours 8 to 11 and the side styles 12 to
    // 15. The glue tab test relies on this layout, for instance reading f[12] as the first side's
    // style.
    void Face(const XY& p0, const XY& p1, const XY& p2, const XY& p3, TColor c0, TColor c1, TColor c2,
              TColor c3, int s0, int s1, int s2, int s3) override
    {
        calls.push_back({"face",
                         {p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, double(c0), double(c1),
                          double(c2), double(c3), double(s0), double(s1), double(s2), double(s3)}});
    }

    void Bezier(const XY* points, int count) override
    {
        // The points are flattened to x, y, x, y, so a cubic curve of four points gives eight
        // numbers. The values are copied because the call only lends the array.
        std::vector<double> v;
        for (int i = 0; i < count; ++i) {
            v.push_back(points[i].x);
            v.push_back(points[i].y);
        }
        calls.push_back({"bezier", v});
    }
    void SetPenWidth(int pixels) override { calls.push_back({"width", {double(pixels)}}); }
    void SetPenMode(int mode) override { calls.push_back({"mode", {double(mode)}}); }
    void PointMark(double x, double y) override { calls.push_back({"disc", {x, y}}); }
    void ArrowLine(int style, double x1, double y1, double x2, double y2) override
    {
        calls.push_back({"arrow", {double(style), x1, y1, x2, y2}});
    }
    void Polygon(const XY* v, int count) override
    {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(v[i].x);
            out.push_back(v[i].y);
        }
        calls.push_back({"polygon", out});
    }
    void BoxFrame(int anchor, double x, double y, double w, double h, double a) override
    {
        calls.push_back({"boxframe", {double(anchor), x, y, w, h, a}});
    }
    void ShowBackBuffer() override { calls.push_back({"back", {}}); }
    // The previewed figure's vertices and whether it was selected.
    void PreviewFigure(TZukei& figure) override
    {
        // The cast is unchecked, so this recorder works only for modes that preview a TPolygon.
        // Here those are the vertex moves, modes 29 and 30.
        auto& polygon = static_cast<TPolygon&>(figure);
        // The selected flag goes first as 1 or 0, with the vertices after it: an unselected
        // triangle gives seven numbers starting with 0.
        std::vector<double> out{polygon.selected != 0 ? 1.0 : 0.0};
        for (int i = 0; i < polygon.VertexCount(); ++i) {
            out.push_back(polygon.GetVertex(i).x);
            out.push_back(polygon.GetVertex(i).y);
        }
        calls.push_back({"figure", out});
    }

    // The drawn primitives of one kind, in order.
    std::vector<std::vector<double>> Of(const std::string& what) const
    {
        // The result is a copy, so it stays usable after calls.clear() and further draws. A kind
        // that was not drawn gives an empty vector, so check the size before taking an element
        // whose presence is in doubt.
        std::vector<std::vector<double>> out;
        for (const Call& c : calls)
            if (c.what == what)
                out.push_back(c.v);
        return out;
    }
    // The lines as (x1, y1, x2, y2).
    std::vector<std::vector<double>> Lines() const
    {
        // The style at index 0 is dropped, which leaves four coordinates for ExpectLine. A test
        // that cares about the style has to read Of("line") instead.
        std::vector<std::vector<double>> out;
        for (auto v : Of("line"))
            out.push_back({v[1], v[2], v[3], v[4]});
        return out;
    }
};

XY P(double x, double y)
{
    XY p;
    p.x = x;
    p.y = y;
    return p;
}

TALine Seg(double x1, double y1, double x2, double y2)
{
    TALine s;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    return s;
}

// Compares the ends in order, so a line drawn from its far end to its near one fails although it
// looks the same on the screen. The ASSERT leaves only this helper when the size is wrong; the
// calling test goes on.
void ExpectLine(const std::vector<double>& line, double x1, double y1, double x2, double y2)
{
    ASSERT_EQ(line.size(), 4u);
    EXPECT_NEAR(line[0], x1, 1e-9);
    EXPECT_NEAR(line[1], y1, 1e-9);
    EXPECT_NEAR(line[2], x2, 1e-9);
    EXPECT_NEAR(line[3], y2, 1e-9);
}

// Each test gets a fresh fixture, so the input, the scratch and the recorded calls start from
// their defaults. Within one test they persist from draw to draw, which the arc direction and glue
// tab tests depend on.
class RubberBandTest : public ::testing::Test {
protected:
    RecordingOverlay overlay;
    int mode = 0;  // the tool mode whose band is drawn
    TRubberBandInput in;
    // Carries what one draw leaves for the next, such as the arc's direction and sample count and
    // the last offset segment. Replacing it between draws would lose the history these modes work
    // from.
    TRubberBandScratch scratch;
    XYZ multi[50]{};

    // Points the input at the fixture's own array, so the list lives as long as the test. It may
    // hold at most 50 points. A shorter second list leaves old entries behind it, which multiCount
    // keeps out of use.
    void SetMulti(std::initializer_list<XY> points)
    {
        int i = 0;
        for (const XY& p : points) {
            multi[i].x = p.x;
            multi[i].y = p.y;
            ++i;
        }
        in.multi = multi;
        in.multiCount = i;
    }
    void Draw() { DrawRubberBandPreview(mode, overlay, in, scratch); }
};

// ------------------------------------------------------------ plain modes

TEST_F(RubberBandTest, ModesWithoutAPreviewDrawNothing)
{
    // The calls are not cleared inside the loop: the list has to be empty after each mode, so a
    // stray primitive shows up at the first mode that draws it.
    for (int m : {0, 2, 15, 187, 189, 255}) {
        mode = m;
        Draw();
        EXPECT_TRUE(overlay.calls.empty()) << m;
    }
}

TEST_F(RubberBandTest, BoxesRunFromTheFirstPointToTheCursorAtTheirPanelsAngle)
{
    in.a = P(1, 2);
    in.cursor = P(5, 7);
    // The two panels get different angles so that a mode reading the wrong one is caught: modes
    // 140 and 179 must show 30, 93 and 115 must show 45, and the rest 0. RotatedBox receives the
    // angle in degrees, as the option holds it.
    in.options.boxAngle = 30;
    in.options.polygonAngle = 45;
    const struct {
        int mode;
        double angle;
    } cases[] = {{32, 0}, {88, 0}, {172, 0}, {140, 30}, {179, 30}, {93, 45}, {115, 45}};
    for (const auto& c : cases) {
        overlay.calls.clear();
        mode = c.mode;
        // The guard check at the end of the previous round left the scale at -1, so it must be
        // positive again before this box can be drawn.
        in.scale = 1.0;
        Draw();
        ASSERT_EQ(overlay.Of("box").size(), 1u) << c.mode;
        EXPECT_EQ(overlay.Of("box")[0], (std::vector<double>{1, 2, 5, 7, c.angle})) << c.mode;
        // A negative layer scale guards them.
        overlay.calls.clear();
        in.scale = -1.0;
        Draw();
        EXPECT_TRUE(overlay.calls.empty()) << c.mode;
    }
}

TEST_F(RubberBandTest, FourPointFaceShowsTheEnteredCornersAndTheCursor)
{
    in.a = P(0, 0);
    in.b = P(10, 0);
    in.c = P(10, 10);
    in.cursor = P(0, 10);
    mode = 183;
    Draw();
    // Three lines, not four: the side from the cursor back to the first corner is left open while
    // the last corner is being chosen.
    const auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectLine(lines[0], 0, 0, 10, 0);
    ExpectLine(lines[1], 10, 0, 10, 10);
    ExpectLine(lines[2], 10, 10, 0, 10);
    EXPECT_EQ(overlay.Of("handle").size(), 3u);
    EXPECT_EQ(overlay.calls.front().what, "style");  // solid first

    // Mode 181 has only its first side to show, with one line and its first handle at the cursor
    // (0, 10). The corners b and c still hold values here, so the line count also shows that later
    // corners are not drawn early.
    overlay.calls.clear();
    mode = 181;
    Draw();
    ASSERT_EQ(overlay.Lines().size(), 1u);
    EXPECT_EQ(overlay.Of("handle")[0], (std::vector<double>{4, 0, 10}));  // at the cursor
}

TEST_F(RubberBandTest, TrimShowsThePickedSegmentAndAYellowHandleAtTheFirstPoint)
{
    mode = 52;
    in.pickedSegment = Seg(0, 0, 10, 0);
    in.a = P(3, 0);
    Draw();
    ASSERT_EQ(overlay.Lines().size(), 1u);
    ExpectLine(overlay.Lines()[0], 0, 0, 10, 0);
    const auto handles = overlay.Of("handle");
    ASSERT_EQ(handles.size(), 3u);
    // The handle at the first point comes third, after the two others, and the last brush set is
    // the yellow one. Drawn earlier, it could be covered where the points coincide.
    EXPECT_EQ(handles[2], (std::vector<double>{4, 3, 0}));
    EXPECT_EQ(overlay.Of("brush").back()[0], double(clYellow));
}

TEST_F(RubberBandTest, LineDeleteFollowsThePickedKindAndDrawsNothingWithoutOne)
{
    mode = 60;
    in.pickedCurveKind = 0;
    Draw();
    EXPECT_TRUE(overlay.calls.empty());

    in.pickedCurveKind = 2;
    in.pickedArc.cx = 1;
    in.pickedArc.cy = 2;
    in.pickedArc.r = 3;
    in.pickedArc.start = 0;
    // The picked arc holds its angles in degrees while the overlay's Arc takes radians, so an end
    // of 90 has to arrive as pi / 2.
    in.pickedArc.end = 90;
    Draw();
    const auto arcs = overlay.Of("arc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0][5], M_PI / 2, 1e-12);
    EXPECT_EQ(overlay.Of("handle").size(), 2u);  // centre, then yellow at A
}

TEST_F(RubberBandTest, PointListsJoinTheEnteredPointsAndEndAtTheCursor)
{
    mode = 99;
    SetMulti({P(0, 0), P(1, 0), P(1, 1)});
    // The segment to the cursor starts at b, so b has to equal the last list entry, here (1, 1).
    // Three entries give two joined segments plus that one, three lines in all.
    in.b = P(1, 1);
    in.cursor = P(0, 1);
    Draw();
    auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectLine(lines[2], 1, 1, 0, 1);
    EXPECT_EQ(overlay.Of("handle").size(), 2u);

    // The hatch keeps its start twice: two entries are one point.
    overlay.calls.clear();
    mode = 186;
    in.a = P(0, 0);
    // Joining the two equal entries would add a segment of no length. The single line expected,
    // from (0, 0) to the cursor at (0, 1), shows that they are skipped.
    SetMulti({P(0, 0), P(0, 0)});
    Draw();
    lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ExpectLine(lines[0], 0, 0, 0, 1);
    EXPECT_TRUE(overlay.Of("handle").empty());
}

TEST_F(RubberBandTest, AngleQueryShowsItsTwoPoints)
{
    mode = 81;
    in.measure[0] = P(1, 1);
    in.measure[1] = P(4, 5);
    Draw();
    ASSERT_EQ(overlay.Lines().size(), 1u);
    ExpectLine(overlay.Lines()[0], 1, 1, 4, 5);
    EXPECT_EQ(overlay.Of("circle").size(), 2u);
}

// ------------------------------------------------- constrained lines

TEST(LineConstraint, SnapsShiftsAndFixesLengthAsTheOptionBarSays)
{
    const double deg = M_PI / 180.0;
    const struct {
        const char* name;
        double cursorDeg;
        bool snap;
        double base;
        double length;
        double wantDeg;
        double wantLength;
    } cases[] = {
        // The base angle shifts the 15-degree rounding but is not added back.
        {"snap with base 30", 90, true, 30, 0, 60, 10},
        {"quarter turns from base 30", 100, false, 30, 0, 120, 10},
        {"fixed length keeps the direction", 37, false, 0, 4, 37, 4},
        {"snap rounds to 15", 22, true, 0, 0, 15, 10},
    };
    const XY o = P(2, 3);
    for (const auto& c : cases) {
        // The start (2, 3) is off the origin on purpose: an end computed relative to the origin
        // rather than to the start would miss the expected point.
        const XY x = P(o.x + 10 * std::cos(c.cursorDeg * deg), o.y + 10 * std::sin(c.cursorDeg * deg));
        const XY e = ConstrainLineEnd(o, x, c.snap, c.base, c.length, 1.0);
        EXPECT_NEAR(e.x, o.x + c.wantLength * std::cos(c.wantDeg * deg), 1e-9) << c.name;
        EXPECT_NEAR(e.y, o.y + c.wantLength * std::sin(c.wantDeg * deg), 1e-9) << c.name;
    }
    // No constraint: the cursor itself; a fixed length is in real units.
    const XY free = ConstrainLineEnd(o, P(7, 7), false, 0, 0, 1.0);
    EXPECT_EQ(free.x, 7);
    // The length is divided by the scale: 100 real units at scale 50 give 2 on the drawing, in the
    // cursor's direction along x.
    const XY scaled = ConstrainLineEnd(P(0, 0), P(1, 0), false, 0, 100, 50.0);
    EXPECT_NEAR(scaled.x, 2.0, 1e-12);
}

TEST_F(RubberBandTest, TwoPointLineIsConstrainedAndCanBeMirroredAboutItsStart)
{
    mode = 136;
    in.a = P(0, 0);
    in.cursor = P(0, 10);
    // The cursor points to 90 degrees and the base shifts it to 60, so the end keeps its distance
    // of 10 and lands at about (5, 8.66).
    in.options.lineAngleSnap = true;
    in.options.lineAngle = 30;
    Draw();
    ASSERT_EQ(overlay.Lines().size(), 1u);
    ExpectLine(overlay.Lines()[0], 0, 0, 10 * std::cos(M_PI / 3), 10 * std::sin(M_PI / 3));

    overlay.calls.clear();
    // The options are reset first, or the snap set above would still turn the line. Centred, the
    // start moves to the cursor's mirror image about a: (3, 4) gives (-3, -4).
    in.options = TOptionValues{};
    in.options.lineCenter = true;
    in.cursor = P(3, 4);
    Draw();
    ExpectLine(overlay.Lines()[0], -3, -4, 3, 4);
}

TEST_F(RubberBandTest, PolylineJoinsItsPointsAndConstrainsTheSegmentToTheCursor)
{
    mode = 121;
    SetMulti({P(0, 0), P(10, 0)});
    in.a = P(0, 0);
    in.b = P(10, 0);
    in.cursor = P(13, 4);
    // The cursor is (3, 4) away from the last point, a distance of 5. The fixed length 10 doubles
    // that to (6, 8), so the segment ends at (16, 8) and not under the cursor. The segments
    // already entered keep their shape.
    in.options.lineLength = 10;
    Draw();
    const auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(lines[0], 0, 0, 10, 0);
    ExpectLine(lines[1], 10, 0, 16, 8);
}

TEST_F(RubberBandTest, DoubleLineShowsBothOffsetsOfTheEnteredPointsAndTheCentreToTheCursor)
{
    mode = 166;
    in.a = P(0, 0);
    in.cursor = P(5, 5);
    SetMulti({P(0, 0)});
    Draw();
    ASSERT_EQ(overlay.Lines().size(), 1u);  // one point: the centre segment only

    overlay.calls.clear();
    SetMulti({P(0, 0), P(10, 0)});
    in.b = P(10, 0);
    in.cursor = P(10, 5);
    // The width is split evenly about the centre line, so along +x the left side runs at y = 2 and
    // the right at y = -2. Only the entered segment gets the two sides; the one to the cursor
    // stays a single line.
    in.options.lineWidth = 4;  // 2 on each side
    in.scale = 1.0;
    Draw();
    const auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 4u);
    ExpectLine(lines[0], 0, 0, 10, 0);
    ExpectLine(lines[1], 0, 2, 10, 2);    // left
    ExpectLine(lines[2], 0, -2, 10, -2);  // right
    ExpectLine(lines[3], 10, 0, 10, 5);
}

TEST_F(RubberBandTest, BandOutlinesTheStripAroundItsCentreLine)
{
    mode = 95;
    in.a = P(0, 0);
    in.cursor = P(10, 0);
    // A width of 2 puts the long sides at y = 1 and y = -1. The four outline lines follow one
    // another round the strip and the centre line comes last.
    in.options.bandWidth = 2;
    Draw();
    const auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 5u);
    ExpectLine(lines[0], 0, 1, 10, 1);
    ExpectLine(lines[1], 10, 1, 10, -1);
    ExpectLine(lines[2], 10, -1, 0, -1);
    ExpectLine(lines[3], 0, -1, 0, 1);
    ExpectLine(lines[4], 0, 0, 10, 0);
    EXPECT_EQ(overlay.Of("handle").size(), 1u);

    overlay.calls.clear();
    // With the cursor on the start there is no direction to set the width off from. Only the lines
    // are checked here, not the handles.
    in.cursor = in.a;  // no length: nothing
    Draw();
    EXPECT_TRUE(overlay.Lines().empty());
}

TEST_F(RubberBandTest, OffsetsGoTowardTheCursorByTheSetDistanceOrTheCursorsOwn)
{
    in.pickedSegment = Seg(0, 0, 10, 0);
    in.pickedCurveKind = 1;
    // No offset is set yet, so the distance is the cursor's own from the segment, 3, and the copy
    // lies at y = 3.
    in.cursor = P(5, 3);
    mode = 57;
    Draw();
    ASSERT_EQ(overlay.Lines().size(), 1u);
    ExpectLine(overlay.Lines()[0], 0, 3, 10, 3);

    overlay.calls.clear();
    // A set offset replaces the cursor's distance and is divided by the scale: 100 / 50 = 2. The
    // cursor then only decides the side.
    in.options.lineOffset = 100;
    in.scale = 50;
    Draw();
    ExpectLine(overlay.Lines()[0], 0, 2, 10, 2);

    // The polygon side: the strip's three new sides.
    overlay.calls.clear();
    mode = 105;
    // Mode 105 reads its own polygonOffset. lineOffset is still 100 at scale 50, which would give
    // 2, yet the strip is 3 deep, the cursor's own distance.
    in.options.polygonOffset = 0;
    Draw();
    const auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectLine(lines[0], 0, 0, 0, 3);
    ExpectLine(lines[1], 10, 0, 10, 3);
    ExpectLine(lines[2], 0, 3, 10, 3);
    // The new outer side is also left in the scratch, so the result can be read after the draw and
    // not just seen on the overlay.
    ExpectLine({scratch.offsetSegment.x1, scratch.offsetSegment.y1, scratch.offsetSegment.x2,
                scratch.offsetSegment.y2},
               0, 3, 10, 3);
}

TEST_F(RubberBandTest, OffsetCircleWithoutADistancePassesThroughTheCursor)
{
    mode = 57;
    in.pickedCurveKind = 2;
    // Kind 2 says an arc was picked but pickedEnko is still null; the draw has to check the
    // pointer and not rely on the kind alone.
    Draw();  // the figure is gone: nothing
    EXPECT_TRUE(overlay.calls.empty());

    TEnko circle;
    circle.radius = 5;
    circle.arcAngle = 2 * M_PI;
    in.pickedEnko = &circle;
    // One cursor lies outside the circle of radius 5 and one inside it. The new radius is the
    // cursor's distance from the centre, 8 and then 2, so the offset works both outwards and
    // inwards.
    for (double cx : {8.0, 2.0}) {
        overlay.calls.clear();
        in.cursor = P(cx, 0);
        Draw();
        ASSERT_EQ(overlay.Of("arc").size(), 1u);
        EXPECT_NEAR(overlay.Of("arc")[0][2], cx, 1e-9);
        EXPECT_NEAR(overlay.Of("arc")[0][5], 2 * M_PI, 1e-12);
    }
}

TEST_F(RubberBandTest, GlueTabIsAFaceFromThePickedSideToItsShortenedOuterEdge)
{
    mode = 159;
    in.pickedSegment = Seg(0, 0, 20, 0);
    // The cursor is only 3 away while the tab comes out 5 wide, so it chooses the side and not the
    // width.
    in.cursor = P(10, 3);
    Draw();
    const auto faces = overlay.Of("face");
    ASSERT_EQ(faces.size(), 1u);
    const auto& f = faces[0];
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[2], 20);
    // The outer edge lies at the tab width 5 toward the cursor, 5 in from each end.
    EXPECT_NEAR(f[5], 5, 1e-9);
    EXPECT_NEAR(f[7], 5, 1e-9);
    // The minimum and maximum leave open in which order the two outer corners are given; only
    // their places at x = 5 and x = 15 are fixed.
    EXPECT_NEAR(std::min(f[4], f[6]), 5, 1e-9);
    EXPECT_NEAR(std::max(f[4], f[6]), 15, 1e-9);
    EXPECT_EQ(f[12], 2);  // fold style on the picked side
    EXPECT_EQ(f[13], 1);

    // A cursor on the side gives no edge: the last one stays.
    overlay.calls.clear();
    in.cursor = P(10, 0);
    Draw();
    EXPECT_EQ(overlay.Of("face")[0], f);
}

TEST_F(RubberBandTest, RoofJointCutsItsEndsBackByTheDepthPerCount)
{
    mode = 164;
    in.pickedSegment = Seg(0, 0, 10000, 0);
    // The cursor is 100 from the side but the joint goes 2000 deep, so the cursor gives only the
    // direction. With both cut counts at 0 the two ends run straight down to the picked side.
    in.cursor = P(5000, 100);
    in.scale = 1.0;
    Draw();
    auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectLine(lines[0], 10000, 2000, 0, 2000);
    ExpectLine(lines[1], 10000, 2000, 10000, 0);
    ExpectLine(lines[2], 0, 2000, 0, 0);

    overlay.calls.clear();
    // One cut moves the first end in by one depth, 1 x 2000, so its cut line stands at x = 2000
    // and the outer edge stops there too. The second end keeps its count of 0 and stays at 10000.
    in.roofCuts[0] = 1;
    Draw();
    lines = overlay.Lines();
    ExpectLine(lines[0], 10000, 2000, 2000, 2000);
    ExpectLine(lines[2], 2000, 2000, 2000, 0);

    overlay.calls.clear();
    // Without a depth there is no joint to show, so nothing at all is drawn, even with a cut count
    // set.
    in.options.roofDepth = 0;
    Draw();
    EXPECT_TRUE(overlay.calls.empty());
}

// ------------------------------------------------- circles and arcs

TEST_F(RubberBandTest, CirclesTakeThePanelsStartSweepAndFullTurn)
{
    mode = 147;
    in.a = P(0, 0);
    in.cursor = P(3, 4);
    const struct {
        double start, sweep;
        bool full;
        double wantStart, wantEnd;
    } cases[] = {
        {0, 360, true, 0, 2 * M_PI},
        {30, -60, true, -M_PI / 6, 2 * M_PI},  // the sweep's far end becomes the start
        {30, 60, false, M_PI / 6, M_PI / 2},
    };
    for (const auto& c : cases) {
        overlay.calls.clear();
        in.options.circleStart = c.start;
        in.options.circleSweep = c.sweep;
        in.options.circleFull = c.full;
        Draw();
        const auto arcs = overlay.Of("arc");
        ASSERT_EQ(arcs.size(), 1u);
        // The radius is the cursor's distance from the centre: (3, 4) gives 5. The panel's values
        // change only the angles.
        EXPECT_NEAR(arcs[0][2], 5, 1e-12);
        EXPECT_NEAR(arcs[0][4], c.wantStart, 1e-12);
        EXPECT_NEAR(arcs[0][5], c.wantEnd, 1e-12);
    }
}

TEST_F(RubberBandTest, CircleOnTwoPointsHasThemAsItsDiameter)
{
    mode = 149;
    in.a = P(0, 0);
    in.cursor = P(4, 0);
    Draw();
    // The centre is the middle of (0, 0) and (4, 0), and the radius half their distance, 2. The
    // vector comparison is exact, with no tolerance, which these whole numbers allow.
    EXPECT_EQ(overlay.Of("arc")[0], (std::vector<double>{2, 0, 2, 1, 0, 6.283185307179586, 0}));
}

TEST_F(RubberBandTest, ThreePointArcRunsThroughTheCursorOrDegeneratesOnTheChord)
{
    mode = 152;
    in.a = P(-1, 0);
    in.b = P(1, 0);
    for (double y : {1.0, -1.0}) {
        overlay.calls.clear();
        in.cursor = P(0, y);
        Draw();
        const auto arc = overlay.Of("arc")[0];
        EXPECT_NEAR(arc[0], 0, 1e-9);
        EXPECT_NEAR(arc[1], 0, 1e-9);
        EXPECT_NEAR(arc[2], 1, 1e-9);
        // Counterclockwise from one end through the cursor to the other:
        // the middle of the sweep points at the cursor.
        double mid = (arc[4] + arc[5]) / 2;
        // An arc that passes angle 0 has an end smaller than its start, and the plain mean then
        // points to the opposite side. From pi to 0 the mean is pi / 2; adding pi gives 3 pi / 2,
        // whose sine is -1 as the lower cursor needs.
        if (arc[5] < arc[4])
            mid += M_PI;
        EXPECT_NEAR(std::sin(mid), y, 1e-9);
    }
    overlay.calls.clear();
    // A cursor on the chord defines no circle. The arc recorded instead sits at the chord's middle
    // with half its length as radius, and start and end both 0, so it has no sweep.
    in.cursor = P(0.5, 0);
    Draw();
    EXPECT_EQ(overlay.Of("arc")[0], (std::vector<double>{0, 0, 1, 1, 0, 0, 0}));
}

TEST_F(RubberBandTest, ArcDirectionTakesTheSideForFiveSamplesThenFlipsOnlyAcrossTheRay)
{
    in.a = P(0, 0);   // centre
    in.b = P(10, 0);  // start of the arc
    mode = 154;
    // The direction lives in the scratch and not in the input, so an arc begun without this step
    // would carry on with the previous arc's direction and count.
    Draw();  // the start step resets the direction
    EXPECT_TRUE(scratch.arc.counterClockwise);
    EXPECT_EQ(scratch.arc.samples, 0);

    mode = 155;
    const auto at = [](double deg) {
        return P(10 * std::cos(deg * M_PI / 180), 10 * std::sin(deg * M_PI / 180));
    };
    // The direction follows the cursor's side at once during these samples, even when it jumps
    // from -20 to 20 and on to -30, so an unsteady start does not fix the wrong direction.
    for (double deg : {-10.0, -20.0, 20.0, -30.0}) {
        in.cursor = at(deg);
        Draw();
        EXPECT_EQ(scratch.arc.counterClockwise, deg > 0) << deg;
    }
    in.cursor = at(10);  // fifth sample: still by the side
    Draw();
    EXPECT_TRUE(scratch.arc.counterClockwise);
    EXPECT_EQ(scratch.arc.samples, 5);

    // From 10 to -10 the cursor crosses the ray from the centre through B. The clockwise arc is
    // handed on counterclockwise, from the cursor at 350 degrees to B at 0.
    in.cursor = at(-10);  // across the ray near B: clockwise
    Draw();
    EXPECT_FALSE(scratch.arc.counterClockwise);
    const auto arc = overlay.Of("arc").back();
    EXPECT_NEAR(arc[4], 2 * M_PI - 10 * M_PI / 180, 1e-9);  // from the cursor to B
    EXPECT_NEAR(arc[5], 0, 1e-9);

    // From -170 to 170 the sign of the side changes, but at the far side of the circle. The
    // direction must hold there, or a clockwise arc could not grow past a half turn.
    for (double deg : {-120.0, -170.0, 170.0, 120.0}) {  // round through the far side
        in.cursor = at(deg);
        Draw();
        EXPECT_FALSE(scratch.arc.counterClockwise) << deg;
    }
    // At 30 the cursor has come almost all the way round clockwise. Going on to -30 crosses the
    // ray in the clockwise sense, so the direction stays; only the way back, from -30 to 20, turns
    // it counterclockwise.
    in.cursor = at(30);
    Draw();
    in.cursor = at(-30);
    Draw();
    EXPECT_FALSE(scratch.arc.counterClockwise);
    in.cursor = at(20);  // back across the ray near B
    Draw();
    EXPECT_TRUE(scratch.arc.counterClockwise);
}

TEST_F(RubberBandTest, ArcTrimShowsThePickedArcThenTheTrimWithAWidePen)
{
    in.pickedArc.cx = 0;
    in.pickedArc.cy = 0;
    in.pickedArc.r = 10;
    in.pickedArc.start = 0;
    in.pickedArc.end = 90;
    in.pickedArc.startX = 10;
    in.pickedArc.endY = 10;
    in.a = P(0, 0);
    mode = 54;
    // The scratch gets values other than the reset ones first, so that the checks below prove mode
    // 54 really resets it for the trim that follows.
    scratch.arc.samples = 3;
    scratch.arc.counterClockwise = false;
    Draw();
    const auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(lines[0], 0, 0, 10, 0);
    ExpectLine(lines[1], 0, 0, 0, 10);
    EXPECT_EQ(overlay.Of("handle").size(), 3u);
    EXPECT_TRUE(scratch.arc.counterClockwise);
    EXPECT_EQ(scratch.arc.samples, 0);

    overlay.calls.clear();
    mode = 55;
    in.b = P(10, 0);
    // The cursor is only 5 from the centre while the arc's radius is 10; its direction alone
    // matters, so the trim runs from 0 to pi / 2.
    in.cursor = P(0, 5);
    Draw();
    EXPECT_EQ(overlay.Of("width"), (std::vector<std::vector<double>>{{2}}));
    const auto arc = overlay.Of("arc")[0];
    EXPECT_NEAR(arc[4], 0, 1e-9);
    EXPECT_NEAR(arc[5], M_PI / 2, 1e-9);
}

TEST_F(RubberBandTest, BezierDirectionPointsShapeTheCurve)
{
    in.a = P(0, 0);
    in.b = P(10, 0);
    in.c = P(2, 5);
    in.cursor = P(8, 5);
    mode = 124;
    Draw();
    // While the first direction point is being placed, the cursor (8, 5) serves as both inner
    // points. The value already in c must not show up before mode 125, where c is the first one
    // and the cursor the second.
    EXPECT_EQ(overlay.Of("bezier")[0], (std::vector<double>{0, 0, 8, 5, 8, 5, 10, 0}));
    EXPECT_EQ(overlay.Of("circle").size(), 2u);
    EXPECT_EQ(overlay.Of("pen").back()[0], double(clRed));

    overlay.calls.clear();
    mode = 125;
    Draw();
    EXPECT_EQ(overlay.Of("bezier")[0], (std::vector<double>{0, 0, 2, 5, 8, 5, 10, 0}));
    ASSERT_EQ(overlay.Lines().size(), 3u);
    ExpectLine(overlay.Lines()[1], 10, 0, 8, 5);
}

// ------------------------------------ polygons, frames and deformation

TEST_F(RubberBandTest, VertexMovePreviewsACopyOfThePickedPolygon)
{
    TPolygon polygon;
    polygon.AddVertex(0, 0);
    polygon.AddVertex(10, 0);
    polygon.AddVertex(10, 10);
    in.cursor = P(20, 20);
    for (int m : {29, 30}) {  // nothing picked: nothing drawn
        mode = m;
        Draw();
    }
    EXPECT_TRUE(overlay.calls.empty());

    // Only the pointer is set, with the vertex index left at its default. Mode 30 needs both and
    // has to draw nothing until the index names a vertex.
    in.pickedPolygon = &polygon;
    mode = 30;  // no vertex picked yet
    Draw();
    EXPECT_TRUE(overlay.calls.empty());

    mode = 29;
    Draw();
    EXPECT_EQ(overlay.Of("figure")[0], (std::vector<double>{1, 0, 0, 10, 0, 10, 10}));
    mode = 30;
    in.pickedVertexIndex = 2;
    Draw();
    // The calls were not cleared after mode 29, so this is the second figure. Vertex 2 has moved
    // from (10, 10) to the cursor and the others stand still.
    EXPECT_EQ(overlay.Of("figure")[1], (std::vector<double>{1, 0, 0, 10, 0, 20, 20}));
    // The document's polygon is untouched.
    EXPECT_EQ(polygon.GetVertex(2).x, 10);
    EXPECT_EQ(polygon.selected, 0);
}

TEST_F(RubberBandTest, CutAndMergeOutlineThePickedPolygon)
{
    TPolygon polygon;
    polygon.AddVertex(0, 0);
    polygon.AddVertex(10, 0);
    polygon.AddVertex(5, 5);
    in.a = P(-1, -1);
    in.cursor = P(11, 6);
    mode = 111;
    Draw();
    EXPECT_TRUE(overlay.calls.empty());

    in.pickedPolygon = &polygon;
    Draw();
    EXPECT_EQ(overlay.Of("handle").size(), 3u);
    EXPECT_EQ(overlay.Of("polygon")[0], (std::vector<double>{0, 0, 10, 0, 5, 5}));
    EXPECT_TRUE(overlay.Lines().empty());  // the cursor plays no part

    // The cut line's end: the outline without handles, then the cut line;
    // with no polygon only the cut line.
    for (const TPolygon* picked : {static_cast<const TPolygon*>(&polygon),
                                   static_cast<const TPolygon*>(nullptr)}) {
        overlay.calls.clear();
        in.pickedPolygon = picked;
        mode = 108;
        Draw();
        EXPECT_EQ(overlay.Of("polygon").size(), picked != nullptr ? 1u : 0u);
        EXPECT_TRUE(overlay.Of("handle").empty());
        ASSERT_EQ(overlay.Lines().size(), 1u);
        ExpectLine(overlay.Lines()[0], -1, -1, 11, 6);
    }
}

TEST_F(RubberBandTest, BoxAtAPositionNeedsOneSide)
{
    mode = 141;
    in.cursor = P(3, 4);
    in.scale = 10;
    // Only the height is set. It is divided by the scale, 10 / 10 = 1, and the angle of 90 degrees
    // reaches BoxFrame in radians, unlike RotatedBox, which takes degrees.
    in.options.boxHeight = 10;
    in.options.boxAngle = 90;
    Draw();
    const auto frames = overlay.Of("boxframe");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][0], 8);
    EXPECT_EQ(frames[0][4], 1);  // height / L
    EXPECT_NEAR(frames[0][5], M_PI / 2, 1e-12);

    overlay.calls.clear();
    in.options.boxHeight = 0;
    Draw();
    EXPECT_TRUE(overlay.calls.empty());
}

TEST_F(RubberBandTest, LinePolygonShowsThePickedLinesAndTheirCorners)
{
    TALine lines[2] = {Seg(0, 0, 10, 0), Seg(10, -1, 10, 10)};
    mode = 97;
    in.pickedLines = lines;
    SetMulti({P(0, 0), P(10, 0)});
    Draw();
    ASSERT_EQ(overlay.Lines().size(), 2u);
    // The picked lines are shown at their full length: the second still starts at (10, -1), not at
    // the corner (10, 0) where it meets the first.
    ExpectLine(overlay.Lines()[1], 10, -1, 10, 10);
    EXPECT_EQ(overlay.Of("handle").size(), 6u);
    EXPECT_EQ(overlay.Of("mode")[0][0], 4);
}

TEST_F(RubberBandTest, FreeDeformationShowsTheSourceFramePlacedCornersAndTheTarget)
{
    in.deformFrame[0] = P(0, 0);
    in.deformFrame[1] = P(10, 0);
    in.deformFrame[2] = P(10, 10);
    in.deformFrame[3] = P(0, 10);
    in.a = P(-1, -1);
    in.b = P(11, -1);
    in.cursor = P(12, 12);
    mode = 47;  // corner 3
    Draw();
    EXPECT_EQ(overlay.calls.front().what, "back");
    const auto discs = overlay.Of("disc");
    ASSERT_EQ(discs.size(), 2u);
    // The disc marks where the placed corner was in the source frame, (10, 0), not its new place b
    // at (11, -1).
    EXPECT_EQ(discs[1], (std::vector<double>{10, 0}));
    EXPECT_EQ(overlay.Of("handle").size(), 2u);  // corners 3 and 4
    const auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 8u);  // the source frame, then the target so far
    // The fourth corner is not placed yet, so the target uses its source place (0, 10) and already
    // closes into a four-sided outline.
    ExpectLine(lines[4], -1, -1, 0, 10);
    ExpectLine(lines[5], -1, -1, 11, -1);
    ExpectLine(lines[6], 11, -1, 12, 12);
    ExpectLine(lines[7], 12, 12, 0, 10);
    EXPECT_EQ(overlay.Of("pen").back()[0], double(clYellow));
    // A dotted arrow from the cursor to the corner it replaces.
    EXPECT_EQ(overlay.Of("arrow")[0], (std::vector<double>{2, 12, 12, 10, 10}));
}

// The range box and the deformation's source box are drawn over a fresh
// copy of the picture, which comes back even when the scale guards them.
TEST_F(RubberBandTest, BoxesOverAFreshPictureAreGuardedAfterIt)
{
    in.a = P(1, 2);
    // The start point is given in both places with the same values, so one expected box serves
    // mode 1 and mode 44 alike.
    in.deformFrame[0] = P(1, 2);
    in.cursor = P(5, 7);
    for (int m : {1, 44}) {
        overlay.calls.clear();
        mode = m;
        in.scale = 1;
        Draw();
        ASSERT_EQ(overlay.Of("box").size(), 1u) << m;
        EXPECT_EQ(overlay.calls.front().what, "back") << m;
        EXPECT_EQ(overlay.Of("box")[0], (std::vector<double>{1, 2, 5, 7, 0})) << m;

        overlay.calls.clear();
        in.scale = -1;
        Draw();
        ASSERT_EQ(overlay.calls.size(), 1u) << m;
        EXPECT_EQ(overlay.calls[0].what, "back") << m;
    }
}

TEST_F(RubberBandTest, PrintFrameIsThePrintableAreaAtTheZoomFromTheCursor)
{
    mode = 169;
    in.cursor = P(10, 20);
    in.scale = 100;  // plays no part
    in.printableWidthMm = 280;
    in.printableHeightMm = 190;
    // The frame's size is the printable size divided by the zoom: 280 / 2 = 140 and 190 / 2 = 95.
    // Added to the cursor (10, 20), this gives the far corner (150, 115).
    in.options.printZoom = 2;
    Draw();
    EXPECT_EQ(overlay.Of("style")[0][0], 999);  // dotted
    EXPECT_EQ(overlay.Of("box")[0], (std::vector<double>{10, 20, 150, 115, 0}));

    overlay.calls.clear();
    in.options.printZoom = 0;  // no frame rather than an endless one
    Draw();
    EXPECT_TRUE(overlay.calls.empty());
}

TEST_F(RubberBandTest, ShearFrameShowsTheBoxItsHandlesAndTheTwoPickedOnes)
{
    mode = 40;
    in.cursor = P(500, 500);  // plays no part
    // The box is given as x1, y1, x2, y2, while BoxFrame takes a corner with a width and a height.
    // Starting at the origin, the two forms look alike here; the flat selection test tells them
    // apart.
    const double box[4] = {0, 0, 100, 50};
    std::copy(std::begin(box), std::end(box), in.shearBox);
    in.shearBase = P(100, 50);
    in.shearPlacement = P(50, 50);
    Draw();
    EXPECT_EQ(overlay.Of("boxframe"), (std::vector<std::vector<double>>{{2, 0, 0, 100, 50, 0}}));
    // Corners from the first along the edges, then the midpoints of the
    // y1, y2, x1 and x2 edges; then the base and the placement handle.
    EXPECT_EQ(overlay.Of("handle"), (std::vector<std::vector<double>>{{6, 0, 0},
                                                                      {6, 100, 0},
                                                                      {6, 100, 50},
                                                                      {6, 0, 50},
                                                                      {6, 50, 0},
                                                                      {6, 50, 50},
                                                                      {6, 0, 25},
                                                                      {6, 100, 25},
                                                                      {6, 100, 50},
                                                                      {6, 50, 50}}));
    // The frame and its handles red on white, the base handle filled blue,
    // the placement handle blue on white; every brush solid.
    auto penAndBrushBefore = [&](std::size_t handle) {
        TColor pen = 0, brush = 0;
        // Walks the calls from the start, keeping the latest pen and brush, and stops at the
        // handle with this index, counted from 0. The colours returned are thus the ones in force
        // when that handle was drawn.
        std::size_t seen = 0;
        for (const Call& c : overlay.calls) {
            if (c.what == "pen")
                pen = TColor(c.v[0]);
            else if (c.what == "brush")
                brush = TColor(c.v[0]);
            else if (c.what == "handle" && seen++ == handle)
                break;
        }
        return std::make_pair(pen, brush);
    };
    const struct {
        std::size_t handle;
        // Handle 0 is the first corner and 7 the last edge midpoint, so the pair brackets the
        // frame's own handles; 8 is the base and 9 the placement. The last two cover frame handles
        // here, so they must come after them.
        TColor pen, brush;
    } looks[] = {{0, clRed, clWhite}, {7, clRed, clWhite}, {8, clBlue, clBlue}, {9, clBlue, clWhite}};
    for (const auto& l : looks)
        EXPECT_EQ(penAndBrushBefore(l.handle), std::make_pair(l.pen, l.brush)) << l.handle;
    for (const auto& style : overlay.Of("brushstyle"))
        EXPECT_EQ(style[0], 0);
    for (const auto& style : overlay.Of("style"))
        EXPECT_EQ(style[0], 1);
}

TEST_F(RubberBandTest, ShearFrameOfAFlatSelectionKeepsItsHandlesOnTheLine)
{
    const double box[4] = {10, 20, 30, 20};
    DrawShearFrame(overlay, box, P(10, 20), P(30, 20));
    // The width is 30 - 10 = 20, not the second x itself, and the height is 0. A flat selection
    // still gets its frame, and its handles all fall on y = 20.
    EXPECT_EQ(overlay.Of("boxframe")[0], (std::vector<double>{2, 10, 20, 20, 0, 0}));
    for (const auto& h : overlay.Of("handle"))
        EXPECT_EQ(h[2], 20);
}

}  // namespace
