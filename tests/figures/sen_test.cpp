/*
 * Exercises TSen, a straight line figure with two end records, from construction through picking,
 * editing, labelling and drawing to its text record. Two pieces of state run through the tests:
 * the selected flag on each end, which decides what an edit or a transformed preview moves, and
 * the stored bounds, which go stale when coordinates are set directly and are renewed by
 * UpdateBounds, by the edits and by reading a key. Drawing is checked by its results: pixels of
 * the picture and of a separate overlay on screen, pixels of a printer tile, and the records of a
 * metafile. The record tests write a line, read it back and compare ends, attributes and bounds.
 */
#include "figures/sen.h"

#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/emfreader.h"
#include "platform/encoding.h"
#include "platform/stringlist.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include "tests/common/figure_canvases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace figure_test;

// Rotation arguments are given in radians, while GetAngle and the direction label answer in
// degrees.
constexpr double kPi = 3.141592653589793;
// Colour values hold red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
// notation.
constexpr ColorValue kPen = 0x0000FF;    // red
constexpr ColorValue kBrush = 0xFF0000;  // blue

constexpr std::uint32_t M = emf::kMoveToEx;
constexpr std::uint32_t L = emf::kLineTo;

// ------------------------------------------------------------------ records

void ExpectSameLine(const TSen& a, const TSen& b)
{
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(a.ends[i], b.ends[i]) << i;
    ExpectSameAttributes(a, b);
    ExpectSameBounds(a, b);
}

// The last two values are a size, not the right and bottom edges.
struct Box {
    double left, top, width, height;
};

void ExpectBounds(const TZukei& z, Box b)
{
    EXPECT_DOUBLE_EQ(z.left, b.left);
    EXPECT_DOUBLE_EQ(z.top, b.top);
    EXPECT_DOUBLE_EQ(z.width, b.width);
    EXPECT_DOUBLE_EQ(z.height, b.height);
}

}  // namespace

// ============================================================ the figure

TEST(SenFigure, KindConstructorsAndCopies)
{
    TSen blank;
    EXPECT_EQ(blank.GetKind(), 1);
    ExpectBounds(blank, {0, 0, 0, 0});

    // The first end is the right one, so the bounds must be sorted: left = min(30, 10) = 10 and
    // width = 30 - 10 = 20.
    TSen line(30, 20, 10, 25);
    EXPECT_EQ(line.GetKind(), 1);
    ExpectBounds(line, {10, 20, 20, 5});
    EXPECT_EQ(line.ends[0].markKind, 0);
    EXPECT_EQ(line.ends[1].selected, 0);

    line.ends[0].markKind = 3;
    line.ends[0].markAngle = 15;
    line.ends[1].markSize = 2.5;
    line.ends[1].selected = 1;
    line.penColor = 0x123456;
    // Clone hands back an object the caller owns, typed as the base class; the cast below proves
    // that the copy is a TSen and not just the base part.
    std::unique_ptr<TZukei> copy(line.Clone());
    auto* c = dynamic_cast<TSen*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetKind(), 1);
    ExpectSameLine(*c, line);
    EXPECT_EQ(c->ends[1].selected, 1);  // the end records are copied whole
    EXPECT_EQ(c->ends[0].selected, 0);
}

TEST(SenFigure, SettersLeaveTheBoundsUntilUpdateBounds)
{
    TSen line(0, 0, 1, 1);
    line.SetX1(-4);
    line.SetY1(7);
    line.SetX2(6);
    line.SetY2(3);
    ExpectBounds(line, {0, 0, 1, 1});
    EXPECT_EQ(line.GetX1(), -4);
    EXPECT_EQ(line.GetY1(), 7);
    EXPECT_EQ(line.GetX2(), 6);
    EXPECT_EQ(line.GetY2(), 3);
    // Left is min(-4, 6) = -4 and top is min(7, 3) = 3, with sizes 6 - (-4) = 10 and 7 - 3 = 4.
    // Code that uses the setters has to make this call before it relies on the bounds.
    line.UpdateBounds(nullptr);
    ExpectBounds(line, {-4, 3, 10, 4});
}

TEST(SenFigure, DirectionAndLength)
{
    struct Case {
        double x1, y1, x2, y2;
        double angle;
        double length;
    };
    // Angles run from 0 up to 360 degrees, so a line to (1, -1) gives 315 and not -45. Direction
    // and length have separate limits: ends 4e-7 apart count as one point for the direction, while
    // 0.0009 still has a direction but a length of 0.
    const Case cases[] = {
        {0, 0, 1, 0, 0, 1},
        {0, 0, 0, 1, 90, 1},
        {1, 0, 0, 0, 180, 1},
        {0, 1, 0, 0, 270, 1},
        {0, 0, 1, 1, 45, std::sqrt(2.0)},
        {0, 0, 1, -1, 315, std::sqrt(2.0)},
        {0, 0, 3, 4, std::atan2(4.0, 3.0) * 180 / kPi, 5},
        {5, 5, 5 + 4e-7, 5 + 4e-7, 0, 0},  // closer than 1e-6: no direction
        {0, 0, 0.0009, 0, 0, 0},           // shorter than 0.001: length 0
        {0, 0, 1e200, 0, 0, 1e200},        // no overflow in the direction
    };
    for (const Case& c : cases) {
        const TSen line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_NEAR(line.GetAngle(), c.angle, 1e-9) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        // The tolerance grows with the length, because at 1e200 neighbouring doubles lie much
        // further apart than 1e-9.
        EXPECT_NEAR(line.GetLength(), c.length, 1e-9 * std::max(1.0, c.length)) << c.x2;
    }
}

// ================================================= picking and selection

TEST(SenPicking, HitCodesWithToleranceOne)
{
    // The code of a hit shows in the snap targets: 1 the first end, 2 the
    // second end, 3 the segment.
    struct Case {
        double x, y;
        int code;  // -1 miss
    };
    // The tolerance is inclusive: (10, 1) and (5, -1) lie exactly 1 away and hit. Ends are
    // measured by distance, so (10.8, 0.3), about 0.85 from the second end, hits it. An end wins
    // over the segment where both are in reach, as at (0, 0).
    const Case cases[] = {
        {5, 0.9, 3}, {5, 1.1, -1}, {-0.9, 0, 1}, {-1.5, 0, -1}, {10.8, 0.3, 2}, {0, 0, 1},
        {10, 1, 2},  {11.1, 0, -1}, {5, -1, 3},  {-0.6, 0.6, 1},
    };
    for (const Case& c : cases) {
        // A new line for each probe, because HitTest writes the end flags and an earlier hit would
        // show through in the next case.
        TSen line(0, 0, 10, 0);
        EXPECT_EQ(line.HitTest(c.x, c.y, 1.0, false, 0, false, nullptr), c.code > 0 ? &line : nullptr)
            << c.x << "," << c.y;
        EXPECT_EQ(line.ends[0].selected, c.code > 0 ? 1 : 0);
        EXPECT_EQ(line.ends[1].selected, c.code > 0 ? 1 : 0);
        EXPECT_EQ(line.selected, 0);  // the caller selects

        TPointList points;
        TLineList lines;
        EXPECT_EQ(line.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, c.x, c.y, 1.0, nullptr),
                  c.code > 0 ? &line : nullptr);
        // An assertion that stops the test, since points[0] is read below and must exist. A hit on
        // an end yields one point and no line, a hit on the segment one line and no point.
        ASSERT_EQ(points.size(), c.code == 1 || c.code == 2 ? 1u : 0u) << c.x << "," << c.y;
        ASSERT_EQ(lines.size(), c.code == 3 ? 1u : 0u);
        if (c.code == 1 || c.code == 2) {
            EXPECT_EQ(points[0].x, c.code == 1 ? 0 : 10);
            EXPECT_EQ(points[0].y, 0);
            EXPECT_TRUE(points[0].name.empty());
        }
        if (c.code == 3) {
            EXPECT_EQ(lines[0].x1, 0);
            EXPECT_EQ(lines[0].x2, 10);
        }
    }
}

TEST(SenPicking, MarkVerticesKeepsFlagsAlreadySet)
{
    TSen line(0, 0, 10, 0);
    line.ends[1].selected = 1;
    // With the sixth argument true, a hit leaves the flags alone as long as one is set, so an end
    // chosen earlier survives a click on the line. With false, as in the next call, both flags are
    // set regardless.
    EXPECT_EQ(line.HitTest(5, 0, 1, false, 0, true, nullptr), &line);
    EXPECT_EQ(line.ends[0].selected, 0);
    EXPECT_EQ(line.ends[1].selected, 1);
    EXPECT_EQ(line.HitTest(5, 0, 1, false, 0, false, nullptr), &line);
    EXPECT_EQ(line.ends[0].selected, 1);
    line.SelectAllVertices(false);
    // With no flag set beforehand, the keeping form flags both ends as well.
    EXPECT_EQ(line.HitTest(5, 0, 1, false, 0, true, nullptr), &line);
    EXPECT_EQ(line.ends[0].selected + line.ends[1].selected, 2);
}

TEST(SenPicking, HitVertexIsStrictAndChangesNoFlag)
{
    TSen line(0, 0, 10, 0);
    EXPECT_EQ(line.HitVertex(10, 0.999, 1, false, nullptr), &line);
    // A distance equal to the tolerance misses here, whereas HitTest accepts it. The segment does
    // not count either: the probe at (5, 0) below lies on the line and still misses.
    EXPECT_EQ(line.HitVertex(0, 1, 1, false, nullptr), nullptr);
    EXPECT_EQ(line.HitVertex(5, 0, 1, false, nullptr), nullptr);
    EXPECT_EQ(line.ends[0].selected + line.ends[1].selected, 0);
}

TEST(SenSelection, VertexRectangleThenMoveStretchesOnlyTheFlaggedEnd)
{
    TSen line(0, 0, 10, 0);
    TList sel{nullptr};  // an entry already there: results are counts
    // The answer is the list's size after the call: the null entry plus this line make 2. Only the
    // end at (10, 0) lies in the rectangle, so only that end is flagged, and the move below uses
    // this flag.
    EXPECT_EQ(line.SelectVerticesInRect(&sel, 8, -1, 12, 1, nullptr), 2);
    EXPECT_EQ(sel.back(), &line);
    EXPECT_EQ(line.selected, 1);
    EXPECT_EQ(line.ends[0].selected, 0);
    EXPECT_EQ(line.ends[1].selected, 1);
    // The arguments are base point, shift, then scale factors and angle. The flagged end goes from
    // 10 to 10 + 5 = 15 while the other stays, so the line is stretched rather than moved.
    line.Transform(0, 0, 5, 0, 1, 1, 0, 0, nullptr);
    EXPECT_EQ(line.ends[0].x, 0);
    EXPECT_EQ(line.ends[1].x, 15);
    ExpectBounds(line, {0, 0, 15, 0});

    // A rectangle holding neither end clears the flags and appends nothing.
    EXPECT_EQ(line.SelectVerticesInRect(&sel, 3, -1, 4, 1, nullptr), 2);
    EXPECT_EQ(line.ends[1].selected, 0);
}

TEST(SenSelection, WindowCrossingAndCutSelections)
{
    TSen line(0, 0, 10, 0);
    TList sel;
    // Window: both ends inside, edges included.
    EXPECT_EQ(line.SelectInRect(&sel, 0, 0, 9.99, 1, false, nullptr), 0);
    EXPECT_EQ(line.selected, 0);
    EXPECT_EQ(line.SelectInRect(&sel, 0, 0, 10, 0, false, nullptr), 1);
    EXPECT_EQ(line.selected, 1);
    EXPECT_EQ(line.ends[0].selected + line.ends[1].selected, 2);

    // Crossing: appends without selecting and answers 1 or 0, not a count.
    TSen other(0, 0, 10, 0);
    EXPECT_EQ(other.SelectCrossingRect(&sel, 9, -1, 11, 1, nullptr), 1);
    EXPECT_EQ(sel.size(), 2u);
    EXPECT_EQ(other.selected, 0);
    EXPECT_EQ(other.ends[1].selected, 0);
    // The segment runs through this rectangle but neither end lies in it, and that does not count
    // as crossing here.
    EXPECT_EQ(other.SelectCrossingRect(&sel, 3, -1, 4, 1, nullptr), 0);
    EXPECT_EQ(sel.size(), 2u);

    // Cut line.
    TSen cutLine(0, 0, 10, 0);
    const TALine cut = MakeTALine(5, -1, 5, 1);
    // The list already holds two lines, so adding this one makes 3.
    EXPECT_EQ(cutLine.SelectCrossedByLine(&sel, &cut, nullptr), 3);
    EXPECT_EQ(cutLine.selected, 1);
    EXPECT_EQ(cutLine.ends[0].selected + cutLine.ends[1].selected, 2);
    const TALine miss = MakeTALine(11, -1, 11, 1);
    // A cut that misses adds nothing, so the count stays 3, but it still clears the end flags left
    // by the earlier hit.
    EXPECT_EQ(cutLine.SelectCrossedByLine(&sel, &miss, nullptr), 3);
    EXPECT_EQ(cutLine.ends[0].selected + cutLine.ends[1].selected, 0);

    // Switching the selection off clears the vertex flags; on keeps them.
    cutLine.SelectAllVertices(true);
    cutLine.SetSelected(true);
    EXPECT_EQ(cutLine.ends[0].selected, 1);
    cutLine.SetSelected(false);
    EXPECT_EQ(cutLine.selected, 0);
    EXPECT_EQ(cutLine.ends[0].selected + cutLine.ends[1].selected, 0);
}

TEST(SenSelection, VerticesInRectangleAreNewPlainCopies)
{
    TSen line(0, 0, 10, 0);
    line.ends[0].markKind = 4;
    line.SelectAllVertices(true);
    TVertexList out;
    // Only the position is carried over: the first end has mark kind 4 and a set flag, and its
    // copy shows 0 for both. Changing a collected vertex therefore does not touch the line.
    line.CollectVerticesInRect(&out, -1, -1, 11, 1, nullptr, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[1].x, 10);
    EXPECT_EQ(out[0].markKind, 0);
    EXPECT_EQ(out[0].selected, 0);
    out.clear();
    line.CollectVerticesInRect(&out, 9, -1, 11, 1, nullptr, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 10);
}

// ================================================================ edits

TEST(SenEdits, TransformShearMirrorAndDeformMoveOnlyFlaggedEnds)
{
    // One edit on the line (0, 0)-(10, 0), the flags it starts with, and where both ends must be
    // afterwards. An unflagged end has to keep its place.
    struct Case {
        const char* what;
        std::function<void(TSen&)> edit;
        bool flagFirst, flagSecond;
        double x1, y1, x2, y2;
    };
    const double box[4] = {0, 0, 10, 10};
    const TALine axis = MakeTALine(0, 0, 1, 0);  // the x axis
    // Corner lists for Deform, as x, y pairs going round the box from (0, 0). A point keeps its
    // relative place between source and target, so (10, 0) in the first box lands on (20, 0) in
    // the second.
    const double unit[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double doubled[8] = {0, 0, 20, 0, 20, 20, 0, 20};
    // The rotation takes (0, 0), which is (-10, 0) from the pivot, by a quarter turn to (0, -10),
    // so to (10, -10); the other end is the pivot and stays. Scaling comes before the shift, so
    // (0, 0) ends at (1, 2). Shear mode 0 raises y in proportion to x, by the full 6 at the right
    // edge of the box; mode 1 leaves both ends, which lie at y = 0, where they are.
    const Case cases[] = {
        {"rotate about (10, 0)", [](TSen& l) { l.Transform(10, 0, 0, 0, 1, 1, kPi / 2, 0, nullptr); }, true,
         true, 10, -10, 10, 0},
        {"scale then move", [](TSen& l) { l.Transform(0, 0, 1, 2, 2, 3, 0, 0, nullptr); }, true, false, 1, 2,
         10, 0},
        {"shear mode 0", [&](TSen& l) { l.Shear(0, box, 4, 6, nullptr); }, true, true, 0, 0, 10, 6},
        {"shear mode 1", [&](TSen& l) { l.Shear(1, box, 4, 6, nullptr); }, true, true, 0, 0, 10, 0},
        {"mirror", [&](TSen& l) { l.Mirror(&axis, nullptr); }, false, true, 0, 0, 10, 0},
        {"deform", [&](TSen& l) { l.Deform(unit, doubled); }, false, true, 0, 0, 20, 0},
        {"deform nothing flagged", [&](TSen& l) { l.Deform(unit, doubled); }, false, false, 0, 0, 10, 0},
    };
    for (const Case& c : cases) {
        TSen line(0, 0, 10, 0);
        line.ends[0].selected = c.flagFirst;
        line.ends[1].selected = c.flagSecond;
        // The mirror axis is the x axis, so an end at y = 0 would not move. It is lifted to 3
        // here, and the check below adds -3 to the expected y.
        if (std::string(c.what) == "mirror")
            line.ends[1].y = 3;
        // The value is wrong on purpose: if an edit skipped the bounds it would still be 99. The
        // case with nothing flagged has to renew them too.
        line.width = 99;  // every edit recomputes the bounds
        c.edit(line);
        EXPECT_NEAR(line.ends[0].x, c.x1, 1e-9) << c.what;
        EXPECT_NEAR(line.ends[0].y, c.y1, 1e-9) << c.what;
        EXPECT_NEAR(line.ends[1].x, c.x2, 1e-9) << c.what;
        EXPECT_NEAR(line.ends[1].y, c.y2 + (std::string(c.what) == "mirror" ? -3 : 0), 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(line.width, std::fabs(line.ends[1].x - line.ends[0].x)) << c.what;
    }
}

// ================================================================ label

TEST(SenLabel, TextByModeAndLayerScale)
{
    struct Case {
        int mode;
        double length;
        double scale;
        const char* text;
    };
    // Mode 2 shows the length in millimetres and mode 3 in metres, both after the layer's scale:
    // 50 * 100 = 5000 mm is 5.0 m. Numbers are padded on the left to four characters and grow
    // beyond that, as "500.0" does. Mode 1 gives the name, mode 4 the direction, and 0 or an
    // unknown mode gives no text.
    const Case cases[] = {
        {3, 50, 1, " 0.0"},    // 0.05 m is below 0.1 and shown as 0
        {3, 50, 100, " 5.0"},  // the layer's scale multiplies the length
        {3, 100, 1, " 0.1"},
        {2, 50, 1, "50.0"},
        {2, 5, 1, " 5.0"},
        {2, 5, 100, "500.0"},
        {4, 50, 100, " 0.0"},  // the direction ignores the scale
        {1, 50, 1, "door"},
        {0, 50, 1, ""},
        {7, 50, 1, ""},
    };
    for (const Case& c : cases) {
        TSen line(0, 0, c.length, 0);
        line.name = "door";
        line.labelMode = std::uint8_t(c.mode);
        EXPECT_EQ(line.LabelText(c.scale), c.text) << c.mode << " " << c.length << " " << c.scale;
    }
    TSen up(0, 0, 0, 3);
    up.labelMode = 4;
    EXPECT_EQ(up.LabelText(1), "90.0");
}

TEST(SenLabel, MetafileLabelTakesTheCanvasScale)
{
    for (const auto& [scale, text] : {std::pair<double, std::string>{1, " 0.0"}, {100, " 5.0"}}) {
        Metafile m;
        // The label takes its scale from the canvas and not from an argument, so it must be set
        // before drawing. The same 50 mm line reads 0.0 at scale 1 and 5.0 at scale 100.
        m.canvas->LayerScale = scale;
        TSen line(0, 5, 50, 5);
        line.labelMode = 3;
        line.fontColor = 0x00FF00;
        line.DrawToMetafile(m.canvas.get(), nullptr, 0);
        std::string drawn = m.Text();
        // Blanks may or may not be written as characters of their own.
        EXPECT_TRUE(drawn == text || " " + drawn == text) << "[" << drawn << "] " << scale;
        for (const EmfRecord* r : m.All(emf::kSetTextColor))
            EXPECT_EQ(r->values.at(0), 0x00FF00);
        ASSERT_FALSE(m.All(emf::kExtCreateFontIndirectW).empty());
        const EmfFont& font = *m.All(emf::kExtCreateFontIndirectW).back()->font;
        // Weight 700 is bold in a Windows font record.
        EXPECT_EQ(font.weight, 700);
        EXPECT_EQ(font.italic, 1);
    }
}

TEST(SenLabel, ScreenLabelStandsLeftOfTheLineAndTurnsWithIt)
{
    // A line drawn left to right carries its label above itself; drawn
    // right to left, the label turns by 180 degrees and hangs below.
    for (const bool reversed : {false, true}) {
        Screen s;
        TSen line = reversed ? TSen(45, 15, 5, 15) : TSen(5, 15, 45, 15);
        // White on the white background, so the black pixels counted below can only come from the
        // label.
        line.penColor = 0xFFFFFF;  // only the label shows
        line.labelMode = 2;
        line.fontColor = 0;
        line.Draw(&s.canvas, nullptr, false);
        int above = 0;
        int below = 0;
        // The line lies at y = 15 mm, which at 2 pixels per mm is 30 pixels up from the bottom, so
        // row kH - 30. Rows count downwards: a smaller row number is above the line. The line's
        // own row is left out of both counts.
        for (int y = 0; y < Screen::kH; ++y)
            for (int x = 0; x < Screen::kW; ++x)
                if (s.canvas.Bitmap->Pixel(x, y) == 0 && y != Screen::kH - 30)
                    (y < Screen::kH - 30 ? above : below) += 1;
        if (reversed) {
            EXPECT_EQ(above, 0);
            EXPECT_GT(below, 0);
        } else {
            EXPECT_GT(above, 0);
            EXPECT_EQ(below, 0);
        }
    }
}

// =============================================================== drawing

TEST(SenScreen, NormalLookMarksAndCulling)
{
    Screen s;
    TSen line(5, 10, 40, 10);
    line.penColor = kPen;
    line.brushColor = kBrush;
    line.ends[1].markKind = 6;  // filled circle in the brush colour
    line.ends[1].markSize = 4;
    line.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.At(5, 10), kPen);
    EXPECT_EQ(s.At(20, 10), kPen);
    EXPECT_EQ(s.At(20, 11), clWhite);
    EXPECT_EQ(s.ThicknessAt(20), 1);  // a one-pixel pen without true width
    // The pen is red, so blue pixels can only come from the filled mark at the second end.
    EXPECT_GT(Screen::Count(*s.canvas.Bitmap, kBrush), 0);
    EXPECT_EQ(s.OverlayInk(), 0);

    // Wholly beyond one side of the window: nothing.
    Screen far;
    TSen outside(60, 10, 80, 20);
    outside.Draw(&far.canvas, nullptr, false);
    EXPECT_EQ(far.Ink(), 0);
}

TEST(SenScreen, SelectedPreviewDrawsOnlyTheHandles)
{
    Screen s;
    TSen line(5, 10, 40, 10);
    line.penColor = kPen;
    line.selected = 1;
    line.ends[0].selected = 1;
    // Handles need both the selected line and preview mode. They go to the overlay, so the picture
    // itself must stay empty.
    s.canvas.PreviewMode = true;
    line.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.Ink(), 0);
    EXPECT_EQ(s.OverlayAt(5, 10), clLime);      // flagged first end
    EXPECT_EQ(s.OverlayAt(40, 10), clFuchsia);  // unflagged second end
    EXPECT_EQ(s.OverlayAt(20, 10), clGreen);    // the joining line: one end flagged

    // Without preview mode a selected line looks like any other.
    Screen plain;
    // The line is still selected at this point; only the canvas differs.
    line.Draw(&plain.canvas, nullptr, false);
    EXPECT_EQ(plain.At(20, 10), kPen);
    EXPECT_EQ(plain.OverlayInk(), 0);

    // Neither end flagged: a red joining line.
    Screen red;
    red.canvas.PreviewMode = true;
    line.SelectAllVertices(false);
    line.Draw(&red.canvas, nullptr, false);
    EXPECT_EQ(red.OverlayAt(20, 10), clRed);
    EXPECT_EQ(red.OverlayAt(40, 10), clFuchsia);
}

TEST(SenScreen, TrueWidthAndLineTypeNine)
{
    struct Case {
        int lineType;
        bool trueWidth;
        int thickness;  // lit rows at x = 20; -1 some ink (a pattern), 0 nothing
    };
    // A patterned line may have a gap at x = 20, so those cases ask only for some ink. Types 9 and
    // 12 vanish when true width is on, whatever the pen width; without it type 9 is drawn.
    const Case cases[] = {
        {1, true, 4},  // 2 mm at 2 pixels per mm
        {1, false, 1},
        {8, true, -1},
        {9, true, 0},  // special line types hide in true-width drawing
        {9, false, -1},
        {12, true, 0},
    };
    for (const Case& c : cases) {
        Screen s;
        TSen line(5, 10, 40, 10);
        line.lineType = std::uint8_t(c.lineType);
        line.penWidth = 2.0;
        line.penColor = kPen;
        line.Draw(&s.canvas, nullptr, c.trueWidth);
        if (c.thickness < 0)
            EXPECT_GT(s.Ink(), 0) << c.lineType << " " << c.trueWidth;
        else if (c.thickness == 0)
            EXPECT_EQ(s.Ink(), 0) << c.lineType << " " << c.trueWidth;
        else
            EXPECT_EQ(s.ThicknessAt(20), c.thickness) << c.lineType << " " << c.trueWidth;
    }
    // Colour-coded line types draw in their colour, one pixel wide as any
    // line without true width, or hide in true-width drawing.
    const struct {
        int lineType;
        bool trueWidth;
        int thickness;
        ColorValue colour;
    } coded[] = {
        {10, false, 1, 0x000000}, {11, false, 1, 0xFF0000}, {12, false, 1, 0x0000FF},
        {1, false, 1, kPen},      {1, true, 4, kPen},       {11, true, 0, 0},
    };
    for (const auto& c : coded) {
        Screen s;
        s.canvas.ColorCodedLines = true;
        TSen line(5, 10, 40, 10);
        line.lineType = std::uint8_t(c.lineType);
        line.penWidth = 2.0;
        // Green is none of the expected colours, so a coded line type that fell back to its own
        // pen would fail. Type 1 is not coded and must keep the pen it is given.
        line.penColor = 0x00FF00;
        if (c.lineType == 1)
            line.penColor = kPen;
        line.Draw(&s.canvas, nullptr, c.trueWidth);
        if (c.thickness == 0) {
            EXPECT_EQ(s.Ink(), 0) << c.lineType << " " << c.trueWidth;
            // A hidden line has no pixel to compare, so the colour in its row of the table is not
            // used.
            continue;
        }
        EXPECT_EQ(s.ThicknessAt(20), c.thickness) << c.lineType << " " << c.trueWidth;
        EXPECT_EQ(s.At(20, 10), c.colour) << c.lineType << " " << c.trueWidth;
    }
    // DrawThin is the drawing without true width.
    Screen thin;
    TSen nine(5, 10, 40, 10);
    nine.lineType = 9;
    nine.DrawThin(&thin.canvas, nullptr);
    EXPECT_GT(thin.Ink(), 0);
}

TEST(SenScreen, TransformedPreviewMovesFlaggedEndsWithoutChangingTheLine)
{
    Screen s;
    TSen line(5, 10, 20, 10);
    line.penColor = kPen;
    // The preview moves flagged ends only, as the edits do, so both are flagged to shift the whole
    // line.
    line.SelectAllVertices(true);
    line.DrawTransformed(&s.canvas, nullptr, 0, 0, 10, 5, 1, 1, 0, false);
    // The shift of (10, 5) puts the copy at (15, 15)-(30, 15), so this point is on it. The next
    // point lies on the original line alone and must stay white, which shows that the original is
    // not drawn as well.
    EXPECT_EQ(s.At(20, 15), kPen);
    EXPECT_EQ(s.At(10, 10), clWhite);
    EXPECT_EQ(line.ends[0].x, 5);
    ExpectBounds(line, {5, 10, 15, 0});

    // Selected: a green overlay line between the moved copies (handles in
    // preview mode); nothing on the picture.
    Screen sel;
    line.selected = 1;
    line.DrawTransformed(&sel.canvas, nullptr, 0, 0, 10, 5, 1, 1, 0, false);
    EXPECT_EQ(sel.Ink(), 0);
    EXPECT_EQ(sel.OverlayAt(22, 15), clGreen);
    Screen handles;
    handles.canvas.PreviewMode = true;
    line.DrawTransformed(&handles.canvas, nullptr, 0, 0, 10, 5, 1, 1, 0, false);
    EXPECT_EQ(handles.OverlayAt(15, 15), clLime);
    EXPECT_EQ(handles.OverlayAt(30, 15), clGreen);
}

TEST(SenPrinter, TilePixelsWidthsAndLineTypeNine)
{
    Printer p;
    TSen line(2, 5, 15, 5);
    line.penColor = kPen;
    // At 10 pixels per mm the pen reaches 0.25 mm to each side of y = 5, so 5.2 is inked and 5.5
    // is not.
    line.penWidth = 0.5;  // 5 pixels
    line.Print(p.canvas.get(), nullptr, 0);
    EXPECT_EQ(p.At(8, 5), kPen);
    EXPECT_EQ(p.At(8, 5.2), kPen);
    EXPECT_EQ(p.At(8, 5.5), clWhite);

    Printer nine;
    line.lineType = 9;
    line.Print(nine.canvas.get(), nullptr, 0);
    line.PrintPlaced(nine.canvas.get(), nullptr, 1, 1, 1, 1, 0, 0);
    EXPECT_EQ(nine.Ink(), 0);

    // Placed: scaled about the origin, turned, then moved.
    Printer placed;
    line.lineType = 1;
    // Neither end is flagged here and the whole line still moves: placing applies to both ends,
    // unlike DrawTransformed and the edits.
    line.PrintPlaced(placed.canvas.get(), nullptr, 18, 0, 1, 1, kPi / 2, 0);
    EXPECT_EQ(placed.At(13, 8), kPen);  // (x, 5) turned to (-5, x), moved by 18
    EXPECT_EQ(placed.At(8, 5), clWhite);
    EXPECT_EQ(line.ends[0].x, 2);
}

TEST(SenMetafile, RecordsOfTheLineMarksAndPlacedCopy)
{
    Metafile m;
    TSen line(2, 5, 15, 5);
    line.penColor = kPen;
    line.penWidth = 0.5;
    line.brushColor = kBrush;
    line.ends[0].markKind = 8;  // filled square
    line.ends[0].markSize = 2;
    line.Print(nullptr, nullptr, 0);  // no canvas: nothing
    line.DrawToMetafile(m.canvas.get(), nullptr, 0);
    const auto path = m.Path();
    ASSERT_GE(path.size(), 2u);
    // Metafile coordinates are tenths of a millimetre here, so (2, 5) becomes (20, 50). The size
    // check above keeps these two reads in range; records after the first two are not compared.
    EXPECT_EQ(path[0], (std::pair<std::uint32_t, QPoint>{M, {20, 50}}));
    EXPECT_EQ(path[1], (std::pair<std::uint32_t, QPoint>{L, {150, 50}}));
    // Several pens may be created in one drawing, so the search accepts any that has both the
    // colour and the width of 0.5 mm * 10 = 5.
    bool penSeen = false;
    for (const EmfRecord* r : m.All(emf::kCreatePen))
        penSeen = penSeen || (r->pen->color == kPen && r->pen->width == 5);
    EXPECT_TRUE(penSeen);
    bool brushSeen = false;
    for (const EmfRecord* r : m.All(emf::kCreateBrushIndirect))
        brushSeen = brushSeen || r->brush->color == kBrush;
    EXPECT_TRUE(brushSeen);
    EXPECT_FALSE(m.All(emf::kPolygon).empty());  // the square mark
    EXPECT_TRUE(m.All(emf::kExtTextOutW).empty());

    Metafile placed;
    // The arguments are shift, then scale factors: x = 2 * 2 + 1 = 5 and 15 * 2 + 1 = 31, y = 5 *
    // 1 + 2 = 7, each times 10 in the records.
    line.DrawToMetafilePlaced(placed.canvas.get(), nullptr, 1, 2, 2, 1, 0, 0);
    const auto moved = placed.Path();
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(moved[0], (std::pair<std::uint32_t, QPoint>{M, {50, 70}}));
    EXPECT_EQ(moved[1], (std::pair<std::uint32_t, QPoint>{L, {310, 70}}));

    Metafile nine;
    line.lineType = 9;
    line.DrawToMetafile(nine.canvas.get(), nullptr, 0);
    line.DrawToMetafilePlaced(nine.canvas.get(), nullptr, 1, 2, 2, 1, 0, 0);
    // Line type 9 hides the end marks along with the line, in the plain and in the placed form.
    EXPECT_TRUE(nine.Path().empty());
    EXPECT_TRUE(nine.All(emf::kPolygon).empty());
}

// ================================================================ record

TEST(SenRecord, DefaultLineIsNineteenLinesAtTheDepthsIndent)
{
    for (const std::string indent : {"", "\t", "\t\t\t"}) {
        TSen line(10, 20, 30.5, 20);
        TRecordWriter out;
        line.Write(&out, indent);
        // The name key is absent because the name is empty; the tag and the eighteen other keys
        // are written even at their defaults. The order is part of the check.
        const std::vector<std::string> expected = {
            "/line", ".x1=10", ".y1=20",  ".x2=30.5", ".y2=20", ".id1=0",   ".id2=0",
            ".ia1=0", ".ia2=0", ".is1=0", ".is2=0",   ".pw=0.15", ".ps=1", ".pc=0",
            ".bc=16777215", ".bc2=16777215", ".gm=0", ".sp=0", ".fc=0"};
        std::vector<std::string> withIndent;
        for (const std::string& l : expected)
            withIndent.push_back(indent + l);
        EXPECT_EQ(Lines(out), withIndent);

        // The figure-file form is the same record.
        TRecordWriter exported;
        line.WriteExport(&exported, indent, nullptr, nullptr, &exported, nullptr);
        EXPECT_EQ(Lines(exported), withIndent);
    }
}

TEST(SenRecord, EveryKeyWritesAndReadsBack)
{
    struct Case {
        const char* key;
        std::function<void(TSen&)> set;
    };
    const Case cases[] = {
        {"x1", [](TSen& l) { l.ends[0].x = -12.345; }},
        {"y1", [](TSen& l) { l.ends[0].y = 1e-5; }},
        {"x2", [](TSen& l) { l.ends[1].x = 123456789012345.0; }},
        {"y2", [](TSen& l) { l.ends[1].y = -0.0001; }},
        {"id1", [](TSen& l) { l.ends[0].markKind = 11; }},
        {"id2", [](TSen& l) { l.ends[1].markKind = -3; }},
        {"ia1", [](TSen& l) { l.ends[0].markAngle = 30.25; }},
        {"ia2", [](TSen& l) { l.ends[1].markAngle = 1e20; }},
        {"is1", [](TSen& l) { l.ends[0].markSize = 2.5; }},
        {"is2", [](TSen& l) { l.ends[1].markSize = 7; }},
        {"name", [](TSen& l) { l.name = Sjis(u8"壁 A"); }},
        {"pw", [](TSen& l) { l.penWidth = 0.35; }},
        {"ps", [](TSen& l) { l.lineType = 9; }},
        {"pc", [](TSen& l) { l.penColor = -1; }},
        {"bc", [](TSen& l) { l.brushColor = 255; }},
        {"bc2", [](TSen& l) { l.brushColor2 = 0; }},
        {"gm", [](TSen& l) { l.gradationMode = 3; }},
        {"sp", [](TSen& l) { l.labelMode = 4; }},
        {"fc", [](TSen& l) { l.fontColor = 0x00FF00; }},
    };
    // Collects the changes of all cases, so that keys which read back well alone are also tested
    // together.
    TSen all(1, 2, 3, 4);
    for (const Case& c : cases) {
        TSen line(1, 2, 3, 4);
        c.set(line);
        c.set(all);
        // The cases set coordinates directly, which leaves the bounds stale. The line read back
        // has fresh ones, so without this call the bounds would differ.
        line.UpdateBounds(nullptr);
        TRecordWriter out;
        line.Write(&out, "\t");
        TSen back;
        ReadBack(back, out);
        ExpectSameLine(back, line);
        if (HasFailure())
            ADD_FAILURE() << "key " << c.key;
    }
    all.UpdateBounds(nullptr);
    TRecordWriter out;
    all.Write(&out, "");
    TSen back;
    ReadBack(back, out);
    ExpectSameLine(back, all);

    // The import reader reads the same record, the picture base ignored.
    TSen imported;
    ImportBack(imported, out, 7);
    ExpectSameLine(imported, all);
}

TEST(SenRecord, ReaderFormsAndFallbacks)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<double(const TSen&)> field;
        double expected;
    };
    const Case cases[] = {
        {"x1", "10+5", [](const TSen& l) { return l.ends[0].x; }, 15},
        {"y1", "1,200", [](const TSen& l) { return l.ends[0].y; }, 1200},
        {"x2", " 7 ", [](const TSen& l) { return l.ends[1].x; }, 7},
        {"y2", "abc", [](const TSen& l) { return l.ends[1].y; }, 0},
        {"id1", "2.9", [](const TSen& l) { return l.ends[0].markKind; }, 2},
        {"id2", "-2.9", [](const TSen& l) { return l.ends[1].markKind; }, -2},
        {"id1", "x", [](const TSen& l) { return l.ends[0].markKind; }, 0},
        {"ia1", "45/2", [](const TSen& l) { return l.ends[0].markAngle; }, 22.5},
        {"is2", "", [](const TSen& l) { return l.ends[1].markSize; }, 0},
        {"X1", "5", [](const TSen& l) { return l.ends[0].x; }, 9},  // line keys are exact
        {"PW", "2", [](const TSen& l) { return l.penWidth; }, 0.15},
        {"pw", "abc", [](const TSen& l) { return l.penWidth; }, 1.0},
        {"ps", "300", [](const TSen& l) { return l.lineType; }, 44},
    };
    for (const Case& c : cases) {
        // The starting values differ from what the cases expect, so a result of 0 shows that the
        // reader stored it, and 9 for "X1" shows that the unknown key changed nothing. For "PW"
        // the default 0.15 plays that part, while an unreadable "pw" gives 1.0 and not the
        // default.
        TSen line(9, 9, 9, 9);
        line.ends[0].markKind = 5;
        line.ends[1].markSize = 5;
        line.ReadProperty(c.key, c.value);
        EXPECT_DOUBLE_EQ(c.field(line), c.expected) << c.key << "=" << c.value;
    }
}

TEST(SenRecord, BoundsFollowEveryKey)
{
    TSen line;
    // The blank line has both ends at (0, 0), so each key stretches the bounds at once: x from 0
    // to 4, then y down to -3. When x2 becomes 10, the left edge moves to x1 = 4 and the width is
    // 10 - 4 = 6.
    line.ReadProperty("x1", "4");
    ExpectBounds(line, {0, 0, 4, 0});
    line.ReadProperty("y2", "-3");
    ExpectBounds(line, {0, -3, 4, 3});
    line.ReadProperty("x2", "10");
    ExpectBounds(line, {4, -3, 6, 3});
}

TEST(SenRobustness, HugeAndUndefinedCoordinatesDrawWithoutHarm)
{
    const double nan = std::nan("");
    // Covers overflow when lengths are squared or scaled to pixels, a NaN and an infinite
    // coordinate, and a line of zero length, which has no direction for its label or marks.
    const double cases[][4] = {
        {0, 0, 1e300, 1e300}, {-1e300, 5, 1e300, 5}, {nan, 0, 10, 10}, {0, 0, INFINITY, 0}, {5, 5, 5, 5},
    };
    for (const auto& c : cases) {
        for (const int mode : {1, 2, 3, 4}) {
            TSen line(c[0], c[1], c[2], c[3]);
            line.labelMode = std::uint8_t(mode);
            line.ends[0].markKind = 3;
            line.ends[0].markSize = 1e300;
            line.ends[1].markKind = 99;  // beyond the known kinds: nothing
            Screen s;
            line.Draw(&s.canvas, nullptr, true);
            // Without flagged ends the preview would leave them in place, and the shift of 1e300
            // would go untested.
            line.SelectAllVertices(true);
            line.DrawTransformed(&s.canvas, nullptr, 0, 0, 1e300, 0, 1, 1, 1, false);
            Printer p;
            line.Print(p.canvas.get(), nullptr, 0);
            line.PrintPlaced(p.canvas.get(), nullptr, 0, 0, 1e300, 1, 0, 0);
            Metafile m;
            line.DrawToMetafile(m.canvas.get(), nullptr, 0);
            // Whatever the coordinates, the metafile must still be readable and hold records.
            EXPECT_FALSE(m.Doc().records.empty());
        }
    }
    // Null canvases and lists are ignored.
    TSen line(0, 0, 1, 1);
    line.Draw(nullptr, nullptr, false);
    line.DrawTransformed(nullptr, nullptr, 0, 0, 0, 0, 1, 1, 0, false);
    line.Print(nullptr, nullptr, 0);
    line.DrawToMetafilePlaced(nullptr, nullptr, 0, 0, 1, 1, 0, 0);
    line.DrawVertexHandles(nullptr, line.ends);
    // With no list there is nothing to count, so the answer is 0, but the line is selected all the
    // same, as the next check shows.
    EXPECT_EQ(line.SelectInRect(nullptr, -1, -1, 2, 2, false, nullptr), 0);
    EXPECT_EQ(line.selected, 1);
    // The hit on the end at (0, 0) is still reported although there is no list to receive the
    // point.
    EXPECT_EQ(line.CollectSnapTargets(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 1, nullptr), &line);
    line.Write(nullptr, "");
    line.Mirror(nullptr, nullptr);
    line.Deform(nullptr, nullptr);
    line.Shear(0, nullptr, 1, 1, nullptr);
    EXPECT_EQ(line.SelectCrossedByLine(nullptr, nullptr, nullptr), 0);
}
