/*
 * Checks a four-cornered filled figure from its geometry through picking, selection and painting
 * to its text record. The tests build solids through the setters, then call UpdateBounds, because
 * the setters leave the bounds stale. Most of them work on one square, 10..20 by 5..15, so the
 * expected numbers can be worked out by hand. Screen, printer and metafile canvases are read back
 * as pixels or records, and records are written to text and read into a blank solid. Many tests
 * run a table of cases, building a new solid for each row so that one change cannot leak into the
 * next.
 */
#include "figures/solid.h"

#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/emfreader.h"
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

constexpr double kPi = 3.141592653589793;
// Differs from the white background and from the default pen colour 0, so a pixel of this colour
// can only come from a solid whose pen was set.
constexpr ColorValue kPen = 0x0000FF;


struct Pt {
    double x, y;
};

// A solid with its corners 1, 2, 3, 4 given in the painted order.
TSolid SolidOf(Pt c1, Pt c2, Pt c3, Pt c4)
{
    TSolid s;
    s.SetX1(c1.x);
    s.SetY1(c1.y);
    s.SetX2(c2.x);
    s.SetY2(c2.y);
    s.SetX3(c3.x);
    s.SetY3(c3.y);
    s.SetX4(c4.x);
    s.SetY4(c4.y);
    // Without this call the bounds would not match the corners just stored, and the bounds checks
    // would start from wrong numbers.
    s.UpdateBounds(nullptr);
    return s;
}

// The square 10..20 x 5..15 with its corners counterclockwise.
TSolid Square()
{
    return SolidOf({10, 5}, {20, 5}, {20, 15}, {10, 15});
}

// The list must hold at least four corners, since the loop indexes it without a check. The
// tolerance of 1e-9 absorbs rounding from turns and scaling.
void ExpectCorners(const TSolid& s, std::vector<Pt> c, const char* what)
{
    // Corner i, counted from 0, has its x at 2 * i and its y at 2 * i + 1, so corner 3 is read
    // from entries 4 and 5.
    const double got[8] = {s.GetX1(), s.GetY1(), s.GetX2(), s.GetY2(), s.GetX3(), s.GetY3(), s.GetX4(), s.GetY4()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[2 * i], c[i].x, 1e-9) << what << " corner " << i + 1;
        EXPECT_NEAR(got[2 * i + 1], c[i].y, 1e-9) << what << " corner " << i + 1;
    }
}

// Covers geometry, fill, the shared attributes and the bounds. Both solids therefore need
// up-to-date bounds, or the last check fails although the corners agree.
void ExpectSameSolid(const TSolid& a, const TSolid& b)
{
    ExpectCorners(a, {{b.GetX1(), b.GetY1()}, {b.GetX2(), b.GetY2()}, {b.GetX3(), b.GetY3()}, {b.GetX4(), b.GetY4()}},
                  "same");
    EXPECT_EQ(a.GetX1(), b.GetX1());  // exact, not only near
    EXPECT_EQ(a.GetY3(), b.GetY3());
    EXPECT_EQ(a.fill, b.fill);
    ExpectSameAttributes(a, b);
    ExpectSameBounds(a, b);
}

// Top is the smallest y, not the largest: a solid spanning y -15..-5 has top -15 and height 10.
void ExpectBounds(const TZukei& z, double left, double top, double width, double height, const char* what)
{
    EXPECT_NEAR(z.left, left, 1e-9) << what;
    EXPECT_NEAR(z.top, top, 1e-9) << what;
    EXPECT_NEAR(z.width, width, 1e-9) << what;
    EXPECT_NEAR(z.height, height, 1e-9) << what;
}

}  // namespace

// ============================================================ the figure

TEST(SolidFigure, KindDefaultsAndCopies)
{
    TSolid blank;
    EXPECT_EQ(blank.GetKind(), 6);
    EXPECT_EQ(blank.GetFill(), 0);
    ExpectBounds(blank, 0, 0, 0, 0, "blank");

    TSolid s = Square();
    s.SetFill(1);
    // Sets the flags in the source first; otherwise the last check could not tell cleared flags
    // from flags that were never set.
    s.SelectAllVertices(true);
    s.penColor = 0x123456;
    // The caller owns the clone, so the unique_ptr deletes it. It arrives as a base pointer, and
    // the cast below proves that the full type was copied.
    std::unique_ptr<TZukei> copy(s.Clone());
    auto* c = dynamic_cast<TSolid*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetKind(), 6);
    ExpectSameSolid(*c, s);
    EXPECT_EQ(c->corner1.selected + c->corner4.selected, 0);  // vertex flags start cleared
}

// The mended fault: the bounds follow the corners, so that a container
// joining its children's bounds sees the solid where it lies.
TEST(SolidFigure, BoundsFollowTheCorners)
{
    // One change to a new square, with the bounds expected right after it. The runner does not
    // call UpdateBounds, so each change has to refresh the bounds itself.
    struct Case {
        const char* what;
        std::function<void(TSolid&)> change;
        double left, top, width, height;
    };
    const TALine xAxis = MakeTALine(0, 0, 1, 0);
    // Four x, y pairs each: the deformation maps a square of side 40 onto one of side 80. That
    // doubles all coordinates, so 10..20 by 5..15 becomes 20..40 by 10..30.
    const double unit[8] = {0, 0, 40, 0, 40, 40, 0, 40};
    const double doubled[8] = {0, 0, 80, 0, 80, 80, 0, 80};
    // The turn is a quarter turn about corner 1 at (10, 5): corner 2 goes from (20, 5) to (10, 15)
    // and corner 4 from (10, 15) to (0, 5), giving 0..10 by 5..15. Reading x3=40 stretches x to
    // 10..40, hence width 30.
    const Case cases[] = {
        {"update after the setters", [](TSolid&) {}, 10, 5, 10, 10},
        {"move", [](TSolid& s) { s.Transform(0, 0, 5, -2, 1, 1, 0, 0, nullptr); }, 15, 3, 10, 10},
        {"mirror", [&](TSolid& s) { s.Mirror(&xAxis, nullptr); }, 10, -15, 10, 10},
        {"deform", [&](TSolid& s) { s.Deform(unit, doubled); }, 20, 10, 20, 20},
        {"turn", [](TSolid& s) { s.Transform(10, 5, 0, 0, 1, 1, kPi / 2, 0, nullptr); }, 0, 5, 10, 10},
        {"a key read", [](TSolid& s) { s.ReadProperty("x3", "40"); }, 10, 5, 30, 10},
    };
    for (const Case& c : cases) {
        TSolid s = Square();
        c.change(s);
        ExpectBounds(s, c.left, c.top, c.width, c.height, c.what);
    }
    // The setters only store.
    TSolid s = Square();
    s.SetX2(100);
    ExpectBounds(s, 10, 5, 10, 10, "setter");
    s.UpdateBounds(nullptr);
    // Only corner 2 moved, so x now runs from 10 to 100 while y stays 5..15.
    ExpectBounds(s, 10, 5, 90, 10, "setter, then update");
}

// ================================================= picking and selection

TEST(SolidPicking, PickedWhereItIsPainted)
{
    // A square with its corners in the stored order 1, 4, 2, 3 as Jw_cad
    // numbers them: the canvases paint 1, 2, 3, 4, and the pick test takes
    // the same polygon, here and for a bow tie.
    const TSolid shapes[] = {
        Square(),
        SolidOf({10, 5}, {20, 15}, {20, 5}, {10, 15}),  // crossing: a bow tie
    };
    // Taken by value because the pen colour is set and HitTest changes the vertex flags, while the
    // table is const.
    for (TSolid s : shapes) {
        s.penColor = kPen;
        Screen screen;
        s.Draw(&screen.canvas, nullptr, false);
        int checked = 0;
        // Samples sit at quarter points, 20 by 20 over the square. For the bow tie the upper and
        // lower triangles lie outside the polygon, so misses are compared as well as hits.
        for (double y = 5.25; y < 15; y += 0.5) {
            for (double x = 10.25; x < 20; x += 0.5) {
                const bool painted = screen.At(x, y) == kPen;
                const bool picked = s.HitTest(x, y, 0, false, 0, false, nullptr) == &s;
                // Pixels on the outline may go either way.
                const bool nearDiagonal = std::fabs((x - 10) - (y - 5)) < 1 || std::fabs((x - 10) - (15 - y)) < 1;
                // Corner 2 has y 5 in the square and 15 in the bow tie, so this test tells the
                // shapes apart. The diagonals are outline only in the bow tie; in the square they
                // are interior and must be compared.
                const bool nearSide = x < 10.6 || x > 19.4 || y < 5.6 || y > 14.4;
                if (nearSide || (nearDiagonal && s.GetY2() != 5))
                    continue;
                EXPECT_EQ(painted, picked) << x << "," << y;
                ++checked;
            }
        }
        // Guards against the skips swallowing the whole grid. Dropping the outermost samples
        // leaves 18 by 18 = 324 for the square; the diagonals take another 100 from the bow tie,
        // leaving 224.
        EXPECT_GT(checked, 100);
    }
    // The tolerance plays no part; a hit sets both vertex flags, a miss
    // clears them.
    TSolid s = Square();
    EXPECT_EQ(s.HitTest(15, 13, 0, false, 0, false, nullptr), &s);
    EXPECT_EQ(s.corner1.selected + s.corner4.selected, 2);
    // The point is 0.01 outside the right side and the tolerance passed is 100, yet it misses.
    EXPECT_EQ(s.HitTest(20.01, 10, 100, false, 0, false, nullptr), nullptr);
    EXPECT_EQ(s.corner1.selected + s.corner4.selected, 0);
    // Picking touches the vertex flags only; the solid itself does not become selected.
    EXPECT_EQ(s.selected, 0);
}

TEST(SolidPicking, VerticesAndSnapTargets)
{
    TSolid s = Square();
    // The point is 0.5 away from the corner, within the tolerance of 1. The next check shows that
    // the comparison is strict, as a distance equal to the tolerance misses.
    EXPECT_EQ(s.HitVertex(20, 14.5, 1, false, nullptr), &s);   // corner 3
    EXPECT_EQ(s.HitVertex(10, 16, 1, false, nullptr), nullptr);  // exactly the tolerance from corner 4
    // The centre is about 7.07 from each corner, so being inside the filled area does not count as
    // a vertex hit.
    EXPECT_EQ(s.HitVertex(15, 10, 3, false, nullptr), nullptr);
    TPointList points;
    TLineList lines;
    // The point given is corner 1 itself, and still neither a point nor a line is offered for
    // snapping.
    EXPECT_EQ(s.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 10, 5, 5, nullptr), nullptr);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(lines.empty());
    TVertexList vertices;
    // The rectangle encloses all four corners, so the empty list shows that a solid contributes no
    // vertices here.
    s.CollectVerticesInRect(&vertices, 0, 0, 50, 50, nullptr, false);
    EXPECT_TRUE(vertices.empty());
}

TEST(SolidSelection, WindowSelectionNeedsEveryCorner)
{
    // The list starts with one null entry, so a returned count of 1 means that nothing was added
    // and cannot be confused with a plain 0.
    TList sel{nullptr};
    TSolid s = Square();
    // The rectangle encloses the whole solid, but crossing selection returns 0 and leaves the list
    // alone.
    EXPECT_EQ(s.SelectCrossingRect(&sel, 0, 0, 50, 50, nullptr), 0);
    EXPECT_EQ(sel.size(), 1u);
    // Corners 2 and 3 lie at x 20, just past 19.9. One corner outside is enough to refuse the
    // solid, and the result is the unchanged list size.
    EXPECT_EQ(s.SelectInRect(&sel, 10, 5, 19.9, 15, false, nullptr), 1);
    EXPECT_EQ(s.selected, 0);
    EXPECT_EQ(s.SelectInRect(&sel, 10, 5, 20, 15, false, nullptr), 2);  // edges included
    EXPECT_EQ(s.selected, 1);
    EXPECT_EQ(s.corner1.selected + s.corner4.selected, 2);
    // A later miss clears the vertex flags but does not take the solid out of the list, so the
    // count stays 2.
    EXPECT_EQ(s.SelectInRect(&sel, 0, 0, 1, 1, false, nullptr), 2);
    EXPECT_EQ(s.corner1.selected + s.corner4.selected, 0);
    TSolid t = Square();
    // Corner 1 has x 10, left of the rectangle's edge at 12. The list still holds its null entry
    // and the first solid, hence 2.
    EXPECT_EQ(t.SelectVerticesInRect(&sel, 12, 0, 50, 50, nullptr), 2);  // corner 1 outside
    EXPECT_EQ(t.selected, 0);
    EXPECT_EQ(t.SelectVerticesInRect(&sel, 0, 0, 50, 50, nullptr), 3);
    EXPECT_EQ(sel.back(), &t);
}

// ================================================================ edits

TEST(SolidEdits, EveryCornerMovesAndKeepsItsPlace)
{
    // The corners are listed by number, so an edit that moved the right shape but renumbered its
    // corners would fail.
    struct Case {
        const char* what;
        std::function<void(TSolid&)> edit;
        std::vector<Pt> corners;
    };
    const TALine yAxis = MakeTALine(0, 0, 0, 1);
    const double box[4] = {0, 0, 50, 50};
    // Scaling is about (10, 5) and the move comes on top: corner 2 has x 10 + (20 - 10) * 2 + 1 =
    // 31 and y 5 + 1 = 6. The mirror negates x and leaves each corner its number, so the winding
    // reverses.
    const Case cases[] = {
        // No vertex flag is consulted: none is set here.
        {"scale and move", [](TSolid& s) { s.Transform(10, 5, 1, 1, 2, 1, 0, 0, nullptr); },
         {{11, 6}, {31, 6}, {31, 16}, {11, 16}}},
        {"mirror keeps the corner order", [&](TSolid& s) { s.Mirror(&yAxis, nullptr); },
         {{-10, 5}, {-20, 5}, {-20, 15}, {-10, 15}}},
        {"shear does nothing", [&](TSolid& s) { s.Shear(0, box, 5, 5, nullptr); },
         {{10, 5}, {20, 5}, {20, 15}, {10, 15}}},
    };
    for (const Case& c : cases) {
        TSolid s = Square();
        c.edit(s);
        ExpectCorners(s, c.corners, c.what);
    }
}

// =============================================================== drawing

TEST(SolidScreen, FilledInThePenColourWithoutSelectedLook)
{
    struct Case {
        const char* what;
        int lineType;
        bool trueWidth;
        bool selected;
        bool preview;
        std::int32_t fill;
        bool drawn;
    };
    const Case cases[] = {
        {"normal", 1, false, false, false, 1, true},
        {"fill 0 makes no difference", 1, false, false, false, 0, true},
        {"selected in preview looks the same", 1, false, true, true, 1, true},
        {"line type 9 is shown", 9, false, false, false, 1, true},
        {"true width, line type 8", 8, true, false, false, 1, true},
        {"true width hides line type 9", 9, true, false, false, 1, false},
        {"true width hides line type 12", 12, true, false, false, 1, false},
    };
    // Supplies the amount of ink that the drawn cases must match. Its pen width stays at the
    // default, while the cases set 1, so equal ink shows that the width adds no border.
    Screen reference;
    TSolid plain = Square();
    plain.penColor = kPen;
    plain.Draw(&reference.canvas, nullptr, false);
    for (const Case& c : cases) {
        Screen screen;
        screen.canvas.PreviewMode = c.preview;
        TSolid s = Square();
        s.penColor = kPen;
        s.brushColor = 0x00FF00;  // the brush colours play no part
        s.brushColor2 = 0xFF0000;
        s.lineType = std::uint8_t(c.lineType);
        s.selected = c.selected;
        s.fill = c.fill;
        s.penWidth = 1;
        s.Draw(&screen.canvas, nullptr, c.trueWidth);
        // Checked before the drawn test, so hidden solids and selected ones alike must leave the
        // overlay empty.
        EXPECT_EQ(screen.OverlayInk(), 0) << c.what;
        if (!c.drawn) {
            EXPECT_EQ(screen.Ink(), 0) << c.what;
            continue;
        }
        EXPECT_EQ(screen.At(15, 10), kPen) << c.what;
        EXPECT_EQ(screen.At(21, 10), clWhite) << c.what;
        // All ink is in the pen colour, which rules out an outline or any trace of the two brush
        // colours.
        EXPECT_EQ(Screen::Count(*screen.canvas.Bitmap, kPen), screen.Ink()) << c.what;
        EXPECT_EQ(screen.Ink(), reference.Ink()) << c.what;
    }
    Screen thin;
    TSolid nine = Square();
    // The thin path has no true width switch and shows line type 9. The pen colour is left at its
    // default, so only the amount of ink is compared.
    nine.lineType = 9;
    nine.DrawThin(&thin.canvas, nullptr);
    EXPECT_EQ(thin.Ink(), reference.Ink());
}

TEST(SolidScreen, TransformedPreviewLeavesTheSolid)
{
    Screen screen;
    TSolid s = Square();
    s.penColor = kPen;
    // The move by (20, 5) puts the copy at 30..40 by 10..20, with its centre at (35, 15). The old
    // centre must stay white, since only the moved copy is painted.
    s.DrawTransformed(&screen.canvas, nullptr, 0, 0, 20, 5, 1, 1, 0, false);
    EXPECT_EQ(screen.At(35, 15), kPen);
    EXPECT_EQ(screen.At(15, 10), clWhite);
    EXPECT_EQ(s.GetX1(), 10);
    ExpectBounds(s, 10, 5, 10, 10, "unchanged");
}

TEST(SolidPrinter, TilePixelsLineTypeNineAndPlacedCopy)
{
    Printer p;
    TSolid s = Square();
    s.penColor = kPen;
    s.Print(p.canvas.get(), nullptr, 0);
    EXPECT_EQ(p.At(15, 10), kPen);
    // Just inside corner 1, while the next two points lie half a unit outside the left and upper y
    // sides; together they hold the painted area to the square.
    EXPECT_EQ(p.At(10.2, 5.2), kPen);
    EXPECT_EQ(p.At(9.5, 10), clWhite);
    EXPECT_EQ(p.At(15, 15.5), clWhite);
    EXPECT_EQ(Screen::Count(p.tile, kPen), p.Ink());

    Printer nine;
    s.lineType = 9;
    s.Print(nine.canvas.get(), nullptr, 0);
    // Both ways of printing go to one canvas, so a single ink check covers them.
    s.PrintPlaced(nine.canvas.get(), nullptr, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(nine.Ink(), 0);

    Printer placed;
    // Line type 9 from the step above would suppress the placed copy as well.
    s.lineType = 1;
    s.PrintPlaced(placed.canvas.get(), nullptr, 0, 0, 0.5, 0.5, 0, 0);  // 5..10 x 2.5..7.5
    EXPECT_EQ(placed.At(7.5, 5), kPen);
    EXPECT_EQ(placed.At(15, 10), clWhite);
}

TEST(SolidMetafile, OnePolygonWithoutOutline)
{
    Metafile m;
    TSolid s = Square();
    s.penColor = kPen;
    s.DrawToMetafile(m.canvas.get(), nullptr, 0);
    const auto polygons = m.All(emf::kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The metafile holds ten units for each figure unit, so corner 1 at (10, 5) becomes (100, 50).
    // The points keep the painted order 1, 2, 3, 4.
    EXPECT_EQ(polygons[0]->points, (std::vector<QPoint>{{100, 50}, {200, 50}, {200, 150}, {100, 150}}));
    bool brushSeen = false;
    for (const EmfRecord* r : m.All(emf::kCreateBrushIndirect))
        brushSeen = brushSeen || (r->brush->color == kPen && r->brush->style == emf::kBrushSolid);
    EXPECT_TRUE(brushSeen);
    // The pen selected when the polygon is drawn is clear.
    bool clearPen = false;
    // Replays the records up to the first polygon and remembers what the pen selections leave in
    // force, since a clear pen created but not selected would prove nothing.
    for (const EmfRecord& r : m.Doc().records) {
        if (r.type == emf::kPolygon)
            break;
        // Handles from 0x80000000 up denote stock objects. A lower value is an object created in
        // this file and is looked up among the created pens; if it is a brush, no pen matches and
        // the flag stays as it was.
        if (r.type == emf::kSelectObject && !r.values.empty() && r.values[0] == emf::kNullPen)
            clearPen = true;
        else if (r.type == emf::kSelectObject && !r.values.empty() && r.values[0] < 0x80000000LL)
            for (const EmfRecord* pen : m.All(emf::kCreatePen))
                if (!pen->values.empty() && pen->values[0] == r.values[0])
                    clearPen = pen->pen->style == emf::kPenNull;
    }
    EXPECT_TRUE(clearPen);

    Metafile placed;
    // The half turn comes first, then the move by 5: corner 1 goes from (10, 5) to (-10, -5) and
    // then to (-5, -5), written as (-50, -50).
    s.DrawToMetafilePlaced(placed.canvas.get(), nullptr, 5, 0, 1, 1, kPi, 0);
    const auto turned = placed.All(emf::kPolygon);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0]->points, (std::vector<QPoint>{{-50, -50}, {-150, -50}, {-150, -150}, {-50, -150}}));

    Metafile nine;
    s.lineType = 9;
    s.DrawToMetafile(nine.canvas.get(), nullptr, 0);
    s.DrawToMetafilePlaced(nine.canvas.get(), nullptr, 5, 0, 1, 1, 0, 0);
    EXPECT_TRUE(nine.All(emf::kPolygon).empty());
}

// ================================================================ record

TEST(SolidRecord, WritesCornersOneFourTwoThreeThenFill)
{
    // Eight different values, so any two coordinates swapped in the record would show.
    TSolid s = SolidOf({1, 2}, {3, 4}, {5, 6}, {7, 8});
    s.SetFill(-1);
    TRecordWriter out;
    s.Write(&out, "\t");
    EXPECT_EQ(Lines(out),
              (std::vector<std::string>{"\t/solid", "\t.x1=1", "\t.y1=2", "\t.x4=7", "\t.y4=8", "\t.x2=3", "\t.y2=4",
                                        "\t.x3=5", "\t.y3=6", "\t.fill=4294967295", "\t.pw=0.15", "\t.ps=1", "\t.pc=0",
                                        "\t.bc=16777215", "\t.bc2=16777215", "\t.gm=0", "\t.sp=0", "\t.fc=0"}));
    TRecordWriter exported;
    // The export form must give the same lines as the plain record.
    s.WriteExport(&exported, "\t", nullptr, nullptr, &exported, nullptr);
    EXPECT_EQ(Lines(exported), Lines(out));
}

TEST(SolidRecord, EveryKeyWritesAndReadsBack)
{
    struct Case {
        const char* key;
        std::function<void(TSolid&)> set;
    };
    // The awkward numbers test the text form: a tiny value, 15 digits, and 1e17, where
    // neighbouring doubles are 16 apart, so the 1e-9 tolerance amounts to equality.
    const Case cases[] = {
        {"x1", [](TSolid& s) { s.SetX1(-0.5); }},
        {"y1", [](TSolid& s) { s.SetY1(1e-5); }},
        {"x4", [](TSolid& s) { s.SetX4(123456789012345.0); }},
        {"y4", [](TSolid& s) { s.SetY4(2.25); }},
        {"x2", [](TSolid& s) { s.SetX2(-3); }},
        {"y2", [](TSolid& s) { s.SetY2(1e17); }},
        {"x3", [](TSolid& s) { s.SetX3(0.1); }},
        {"y3", [](TSolid& s) { s.SetY3(-7.75); }},
        {"fill 1", [](TSolid& s) { s.SetFill(1); }},
        {"fill -1", [](TSolid& s) { s.SetFill(-1); }},  // written as 4294967295
        {"fill min", [](TSolid& s) { s.SetFill(INT32_MIN); }},
        {"name", [](TSolid& s) { s.name = "S"; }},
        {"pw", [](TSolid& s) { s.penWidth = 0.7; }},
        {"ps", [](TSolid& s) { s.lineType = 9; }},
        {"pc", [](TSolid& s) { s.penColor = 0x00808080; }},
        {"bc", [](TSolid& s) { s.brushColor = 0; }},
        {"bc2", [](TSolid& s) { s.brushColor2 = -1; }},
        {"gm", [](TSolid& s) { s.gradationMode = 2; }},
        {"sp", [](TSolid& s) { s.labelMode = 1; }},
        {"fc", [](TSolid& s) { s.fontColor = 99; }},
    };
    TSolid all = Square();
    for (const Case& c : cases) {
        TSolid s = Square();
        c.set(s);
        // The changes pile up in this solid, and where several rows set the same field the last
        // one wins, so its fill ends as INT32_MIN.
        c.set(all);
        // The setters left the bounds stale, while the solid read back has bounds that follow its
        // corners; the comparison needs both current.
        s.UpdateBounds(nullptr);
        TRecordWriter out;
        s.Write(&out, "\t\t");
        TSolid back;
        ReadBack(back, out);
        ExpectSameSolid(back, s);
        // HasFailure stays true for the rest of the test once something fails, so the first key
        // reported is the one to look at.
        if (HasFailure())
            ADD_FAILURE() << "key " << c.key;
    }
    all.UpdateBounds(nullptr);
    TRecordWriter out;
    all.Write(&out, "");
    TSolid back;
    ReadBack(back, out);
    ExpectSameSolid(back, all);
    TSolid imported;
    // Sends the same text through the import route, which has to rebuild the same solid.
    ImportBack(imported, out, 5);
    ExpectSameSolid(imported, all);
}

TEST(SolidRecord, ReaderFormsAndFallbacks)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<double(const TSolid&)> field;
        double expected;
    };
    // Corners start at 9 and fill at 5, so a result of 0 or 1 was written by the reader and not
    // left over. Fill accepts unsigned 32-bit text and wraps it: 4294967295 becomes -1 and
    // 2147483648 becomes INT32_MIN. One more, 4294967296, no longer fits and gives 1, as do empty
    // and non-numeric text.
    const Case cases[] = {
        {"x1", "10+5", [](const TSolid& s) { return s.GetX1(); }, 0},  // a real, not an expression
        {"y4", "-2.5", [](const TSolid& s) { return s.GetY4(); }, -2.5},
        {"X2", "4", [](const TSolid& s) { return s.GetX2(); }, 9},  // keys are exact
        {"fill", "abc", [](const TSolid& s) { return s.GetFill(); }, 1},
        {"fill", "", [](const TSolid& s) { return s.GetFill(); }, 1},
        {"fill", "0", [](const TSolid& s) { return s.GetFill(); }, 0},
        {"fill", "4294967295", [](const TSolid& s) { return s.GetFill(); }, -1},
        {"fill", "4294967296", [](const TSolid& s) { return s.GetFill(); }, 1},
        {"fill", "2147483648", [](const TSolid& s) { return s.GetFill(); }, INT32_MIN},
        {"fill", "-7", [](const TSolid& s) { return s.GetFill(); }, -7},
        {"fill", "1.5", [](const TSolid& s) { return s.GetFill(); }, 1},
    };
    for (const Case& c : cases) {
        TSolid s = SolidOf({9, 9}, {9, 9}, {9, 9}, {9, 9});
        s.SetFill(5);
        s.ReadProperty(c.key, c.value);
        EXPECT_DOUBLE_EQ(c.field(s), c.expected) << c.key << "=" << c.value;
    }
    // A record without fill keeps the constructor's 0.
    TSolid none;
    none.ReadProperty("x1", "1");
    EXPECT_EQ(none.GetFill(), 0);
}

TEST(SolidRobustness, HugeAndUndefinedCornersDrawWithoutHarm)
{
    const double nan = std::nan("");
    // These calls mostly have no result to compare; the test passes when they return. The values
    // reach the corners, the move, the scale and the angle.
    for (const double v : {1e300, -1e300, nan, double(INFINITY)}) {
        TSolid s = SolidOf({0, 0}, {v, 0}, {v, v}, {0, 10});
        Screen screen;
        s.Draw(&screen.canvas, nullptr, true);
        s.DrawTransformed(&screen.canvas, nullptr, 0, 0, v, 0, 1, 1, 1, false);
        Printer p;
        s.Print(p.canvas.get(), nullptr, 0);
        s.PrintPlaced(p.canvas.get(), nullptr, 0, 0, v, 1, 0, 0);
        Metafile m;
        s.DrawToMetafile(m.canvas.get(), nullptr, 0);
        EXPECT_FALSE(m.Doc().records.empty());
        s.HitTest(1, 1, 0, false, 0, false, nullptr);
        // Comes last because it overwrites the corners that the calls above are meant to receive.
        s.Transform(0, 0, 0, 0, v, v, v, 0, nullptr);
    }
    TSolid s = Square();
    s.Draw(nullptr, nullptr, false);
    s.Print(nullptr, nullptr, 0);
    s.DrawToMetafilePlaced(nullptr, nullptr, 0, 0, 1, 1, 0, 0);
    // Without a list the count is 0, but the solid is still marked as selected, as the next check
    // shows.
    EXPECT_EQ(s.SelectInRect(nullptr, 0, 0, 50, 50, false, nullptr), 0);
    EXPECT_EQ(s.selected, 1);
    s.Write(nullptr, "");
    s.Mirror(nullptr, nullptr);
    s.Deform(nullptr, nullptr);
    // A missing mirror line or missing deformation corners must leave the geometry as it was.
    ExpectBounds(s, 10, 5, 10, 10, "after null arguments");
}
