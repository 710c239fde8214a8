/*
 * Puts the single-point figure TTen through picking, selection, editing, drawing and its text
 * record. A point has no extent, so the tests check again and again that left and top follow the
 * position while width and height stay 0. The setters, edits and ReadProperty refresh these bounds
 * themselves; code that writes the fields of point directly has to call UpdateBounds. The drawing
 * tests read back pixels or metafile records, and the record tests write a point, read it into a
 * new one and compare the two exactly.
 */
#include "figures/ten.h"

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
constexpr ColorValue kPen = 0x0000FF;


// Compares with exact equality, so a number that loses even its last digit on the way through a
// record fails. The members u, v, attrInt, attrAngle and attrFlag are not compared here; the clone
// test checks them on its own.
void ExpectSamePoint(const TTen& a, const TTen& b)
{
    EXPECT_EQ(a.point.x, b.point.x);
    EXPECT_EQ(a.point.y, b.point.y);
    EXPECT_EQ(a.point.z, b.point.z);
    ExpectSameAttributes(a, b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    // Only the first argument is checked for zero extent, so pass the copy or the figure read back
    // as a and the source as b.
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.height, 0);
}

// Holds for a figure whose bounds have shrunk to one position: left and top are the point itself,
// not a corner of the drawn disc.
void ExpectBoundsAt(const TZukei& z, double x, double y)
{
    EXPECT_DOUBLE_EQ(z.left, x);
    EXPECT_DOUBLE_EQ(z.top, y);
    EXPECT_EQ(z.width, 0);
    EXPECT_EQ(z.height, 0);
}

// Going through the setters keeps the bounds current, so callers can test or draw the result
// without calling UpdateBounds.
TTen PointAt(double x, double y)
{
    TTen p;
    p.SetX(x);
    p.SetY(y);
    return p;
}

}  // namespace

// ============================================================ the figure

TEST(TenFigure, DefaultsCopiesAndSetters)
{
    TTen p;
    EXPECT_EQ(p.GetKind(), 3);
    EXPECT_EQ(p.GetUserInt(), 1);
    EXPECT_EQ(p.GetUserPointer(), nullptr);
    EXPECT_EQ(p.point.attrInt, -1);
    EXPECT_EQ(p.point.attrAngle, 180.0);
    EXPECT_EQ(p.point.attrFlag, 0);
    ExpectBoundsAt(p, 0, 0);

    p.SetX(5);
    p.SetY(7);
    ExpectBoundsAt(p, 5, 7);
    EXPECT_EQ(p.GetX(), 5);
    EXPECT_EQ(p.GetY(), 7);

    // Only the address matters: the clone must carry the same pointer, not a copy of what it
    // points to.
    int anything = 0;
    p.point.z = 2;
    p.point.u = 0.25;
    p.point.v = 0.75;
    p.point.attrInt = 4;
    p.point.attrAngle = 90;
    // Sets attrFlag to 1, so that finding 0 in the clone further down proves a reset and not just
    // an untouched default.
    p.SelectAllVertices(true);
    EXPECT_EQ(p.point.attrFlag, 1);
    p.SetUserPointer(&anything);
    p.SetUserInt(9);
    p.penColor = 0x00FF00;
    // Clone hands over a new object through the base type, so the unique_ptr frees it and the cast
    // below confirms that the concrete type survived.
    std::unique_ptr<TZukei> copy(p.Clone());
    auto* c = dynamic_cast<TTen*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetKind(), 3);
    ExpectSamePoint(*c, p);
    EXPECT_EQ(c->point.u, 0.25);
    EXPECT_EQ(c->point.v, 0.75);
    EXPECT_EQ(c->GetUserPointer(), &anything);
    EXPECT_EQ(c->GetUserInt(), 9);
    // The attribute members start afresh.
    EXPECT_EQ(c->point.attrInt, -1);
    EXPECT_EQ(c->point.attrAngle, 180.0);
    EXPECT_EQ(c->point.attrFlag, 0);
}

// ================================================= picking and selection

TEST(TenPicking, HitTestHitVertexAndSnapAreStrict)
{
    // Each case aims at (x, y) with the given tolerance while the point lies at the origin, so the
    // distance is the length of (x, y).
    struct Case {
        double x, y, tol;
        bool hit;
    };
    // The last case has the distance sqrt(9 + 16) = 5, just under 5.0001. Adding the axes would
    // give 7 and miss, so it also pins down the straight-line measure.
    const Case cases[] = {
        {1, 0, 1, false},          // exactly the tolerance misses
        {0.999, 0, 1, true},
        {0, -0.6, 1, true},
        {0.0009, 0, 0.0001, true},  // distances below 0.001 count as 0
        {0, 0, 0, false},           // nothing is nearer than 0
        {3, 4, 5.0001, true},
    };
    for (const Case& c : cases) {
        TTen p;
        EXPECT_EQ(p.HitTest(c.x, c.y, c.tol, false, 0, false, nullptr), c.hit ? &p : nullptr) << c.x;
        EXPECT_EQ(p.HitVertex(c.x, c.y, c.tol, false, nullptr), c.hit ? &p : nullptr) << c.x;
        // Neither hit call, made with false as here, may leave the point selected.
        EXPECT_EQ(p.selected, 0);
        TPointList points;
        TLineList lines;
        EXPECT_EQ(p.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, c.x, c.y, c.tol, nullptr),
                  c.hit ? &p : nullptr);
        // An assertion that ends the test, because points[0] is read next and must exist.
        ASSERT_EQ(points.size(), c.hit ? 1u : 0u);
        EXPECT_TRUE(lines.empty());
        if (c.hit) {
            EXPECT_EQ(points[0].x, 0);
            EXPECT_TRUE(points[0].name.empty());
        }
    }
}

TEST(TenSelection, RectanglesSelectTheWholePoint)
{
    // The list starts with one null entry. The selecting calls below return numbers that match its
    // length after the call: 1 on a miss, 2 once p has been added, 3 after q. The crossing call
    // returns 0 and adds nothing.
    TList sel{nullptr};
    TTen p = PointAt(3, 4);
    EXPECT_EQ(p.SelectCrossingRect(&sel, 0, 0, 10, 10, nullptr), 0);
    EXPECT_EQ(sel.size(), 1u);
    EXPECT_EQ(p.SelectInRect(&sel, 4, 4, 10, 10, false, nullptr), 1);
    EXPECT_EQ(p.selected, 0);
    // The rectangle is shrunk to the single position (3, 4), so it can only match if all four
    // edges count as inside.
    EXPECT_EQ(p.SelectInRect(&sel, 3, 4, 3, 4, false, nullptr), 2);  // edges included
    EXPECT_EQ(p.selected, 1);
    // A second, unselected point is needed because p is already selected by now.
    TTen q = PointAt(3, 4);
    EXPECT_EQ(q.SelectVerticesInRect(&sel, 0, 0, 3, 4, nullptr), 3);
    EXPECT_EQ(q.selected, 1);
    EXPECT_EQ(sel.back(), &q);

    TVertexList out;
    q.CollectVerticesInRect(&out, 0, 0, 1, 1, nullptr, false);
    EXPECT_TRUE(out.empty());
    q.CollectVerticesInRect(&out, 0, 0, 5, 5, nullptr, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 3);
    EXPECT_EQ(out[0].y, 4);
    // q itself is selected at this stage, yet the collected vertex still reports 0.
    EXPECT_EQ(out[0].selected, 0);
}

// ================================================================ edits

TEST(TenEdits, EveryEditMovesThePointAndItsBounds)
{
    // The position (x, y) is what the edit must make of a point that starts at (2, 3).
    struct Case {
        const char* what;
        std::function<void(TTen&)> edit;
        double x, y;
    };
    const TALine xAxis = MakeTALine(0, 0, 1, 0);
    // Four corners as x, y pairs, running (0, 0), (10, 0), (10, 10), (0, 10). Deform carries the
    // first outline onto the second, here twice as large, so (2, 3) lands on (4, 6).
    const double unit[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double doubled[8] = {0, 0, 20, 0, 20, 20, 0, 20};
    const double box[4] = {0, 0, 10, 10};
    // Scaling multiplies the offset from the centre: from (1, 1) the offset is (1, 2), which
    // becomes (2, 6) and ends at (3, 7). The half turn about (2, 0) takes the offset (0, 3) to (0,
    // -3).
    const Case cases[] = {
        // No vertex flag is consulted: the flag byte is 0 here.
        {"move", [](TTen& p) { p.Transform(0, 0, 1, -1, 1, 1, 0, 0, nullptr); }, 3, 2},
        {"scale about (1, 1)", [](TTen& p) { p.Transform(1, 1, 0, 0, 2, 3, 0, 0, nullptr); }, 3, 7},
        {"turn about (2, 0)", [](TTen& p) { p.Transform(2, 0, 0, 0, 1, 1, kPi, 0, nullptr); }, 2, -3},
        {"mirror", [&](TTen& p) { p.Mirror(&xAxis, nullptr); }, 2, -3},
        {"deform", [&](TTen& p) { p.Deform(unit, doubled); }, 4, 6},
        {"shear does nothing", [&](TTen& p) { p.Shear(0, box, 5, 5, nullptr); }, 2, 3},
    };
    for (const Case& c : cases) {
        TTen p = PointAt(2, 3);
        c.edit(p);
        EXPECT_NEAR(p.GetX(), c.x, 1e-9) << c.what;
        EXPECT_NEAR(p.GetY(), c.y, 1e-9) << c.what;
        // No UpdateBounds call stands between the edit and this check, so each edit has to refresh
        // the bounds itself.
        EXPECT_NEAR(p.left, c.x, 1e-9) << c.what;
        EXPECT_NEAR(p.top, c.y, 1e-9) << c.what;
    }
}

// =============================================================== drawing

TEST(TenScreen, DiscHandleAndOverlayDisc)
{
    // Normal: a disc of radius 2 pixels in the pen colour.
    Screen s;
    TTen p = PointAt(10, 10);
    p.penColor = kPen;
    p.lineType = 9;  // line types play no part, true width neither
    p.Draw(&s.canvas, nullptr, true);
    EXPECT_EQ(s.At(10, 10), kPen);
    // One pixel right and one up is about 1.4 pixels from the centre, inside the radius of 2; the
    // next check, 3 pixels out, is beyond it.
    EXPECT_EQ(s.canvas.Bitmap->Pixel(s.Px(10) + 1, s.Py(10) - 1), kPen);
    EXPECT_EQ(s.canvas.Bitmap->Pixel(s.Px(10) + 3, s.Py(10)), clWhite);
    // A filled square of 5 by 5 pixels would need 25, so this limit also rules out a square mark.
    EXPECT_LE(s.Ink(), 16);  // radius 2 pixels
    EXPECT_EQ(s.OverlayInk(), 0);
    Screen thin;
    p.DrawThin(&thin.canvas, nullptr);
    EXPECT_EQ(thin.Ink(), s.Ink());

    // Selected in preview mode: a green handle on the overlay only.
    Screen preview;
    preview.canvas.PreviewMode = true;
    p.selected = 1;
    p.Draw(&preview.canvas, nullptr, false);
    EXPECT_EQ(preview.Ink(), 0);
    EXPECT_EQ(preview.OverlayAt(10, 10), clGreen);
    // This pixel is about 2.8 from the centre, outside a disc of radius 2 but inside a square
    // reaching 2 pixels each way. The same spot tells the round mark from the square one at the
    // end of this test.
    EXPECT_EQ(preview.overlay.Pixel(preview.Px(10) - 2, preview.Py(10) - 2), clGreen);  // square corner

    // Selected, in the rendered picture (no preview mode): the disc as
    // unselected, nothing on the overlay; the picture is the same whatever
    // is selected.
    Screen rendered;
    p.Draw(&rendered.canvas, nullptr, false);
    // The first picture was drawn with the last argument true and this one with false, so the
    // match also shows that the flag changes nothing for a point.
    EXPECT_TRUE(rendered.canvas.Bitmap->Image() == s.canvas.Bitmap->Image());
    EXPECT_EQ(rendered.OverlayInk(), 0);

    // Selected and placed (the placement's preview, no preview mode): a
    // green disc on the overlay.
    Screen marked;
    // Shift 0, scale 1 and angle 0 leave the position at (10, 10), so only the way of marking
    // differs from the calls above.
    p.DrawTransformed(&marked.canvas, nullptr, 0, 0, 0, 0, 1, 1, 0, false);
    EXPECT_EQ(marked.Ink(), 0);
    EXPECT_EQ(marked.OverlayAt(10, 10), clGreen);
    EXPECT_EQ(marked.overlay.Pixel(marked.Px(10) - 2, marked.Py(10) - 2), clWhite);  // round
}

TEST(TenScreen, NothingOutsideTheWindowSelectedOrNot)
{
    // All four combinations run, because preview mode and selection decide together which mark is
    // drawn and on which surface.
    for (const bool preview : {false, true}) {
        for (const std::uint8_t sel : {0, 1}) {
            Screen s;
            s.canvas.PreviewMode = preview;
            TTen p = PointAt(70, 10);
            p.selected = sel;
            p.Draw(&s.canvas, nullptr, false);
            EXPECT_EQ(s.Ink() + s.OverlayInk(), 0) << preview << " " << int(sel);
        }
    }
}

TEST(TenScreen, TransformedPreviewDrawsTheMovedCopy)
{
    // A quarter turn about (10, 0) takes (0, 0) to (10, -10).
    Screen s(0, -20);
    TTen p;
    p.penColor = kPen;
    // Relative to the centre (10, 0) the point is at (-10, 0); a quarter turn makes that (0, -10).
    // The window starts at y = -20 so that the result is visible.
    p.DrawTransformed(&s.canvas, nullptr, 10, 0, 0, 0, 1, 1, kPi / 2, false);
    EXPECT_EQ(s.At(10, -10), kPen);
    EXPECT_EQ(s.At(0, 0), clWhite);
    // The turn applies to what is drawn; the figure keeps its own position.
    EXPECT_EQ(p.GetX(), 0);
    EXPECT_EQ(p.GetY(), 0);
}

TEST(TenPrinter, DiscOnTheTileAndPlacedCopy)
{
    Printer pr;
    TTen p = PointAt(5, 5);
    p.penColor = kPen;
    p.lineType = 9;  // points print whatever their line type
    p.Print(pr.canvas.get(), nullptr, 0);
    EXPECT_EQ(pr.At(5, 5), kPen);
    EXPECT_EQ(pr.At(5.5, 5), kPen);  // radius 0.6 mm
    EXPECT_EQ(pr.At(5.8, 5), clWhite);
    EXPECT_EQ(pr.At(10, 10), clWhite);

    Printer placed;
    // Scale comes before shift: 5 * 2 + 3 = 13 and 5 * 1 + 1 = 6. Shifting first would give x =
    // 16.
    p.PrintPlaced(placed.canvas.get(), nullptr, 3, 1, 2, 1, 0, 0);  // (5, 5) -> (13, 6)
    EXPECT_EQ(placed.At(13, 6), kPen);
    EXPECT_EQ(placed.At(5, 5), clWhite);
    Printer turned;
    p.PrintPlaced(turned.canvas.get(), nullptr, 10, 0, 1, 1, kPi / 2, 0);  // (5, 5) -> (-5, 5) -> (5, 5)
    EXPECT_EQ(turned.At(5, 5), kPen);
    // Equal ink shows that turning and shifting leave the size of the disc alone.
    EXPECT_EQ(turned.Ink(), pr.Ink());
}

TEST(TenMetafile, DiscRecordAndPlacedCopy)
{
    Metafile m;
    TTen p = PointAt(10, 10);
    p.penColor = kPen;
    p.DrawToMetafile(m.canvas.get(), nullptr, 0);
    const auto ellipses = m.All(emf::kEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // Position 10 becomes 100, ten units to one of the drawing, and the box reaches 6 units each
    // way, a radius of 0.6.
    EXPECT_EQ(*ellipses[0]->box, (EmfRectL{94, 94, 106, 106}));
    bool penSeen = false;
    for (const EmfRecord* r : m.All(emf::kCreatePen))
        penSeen = penSeen || r->pen->color == kPen;
    EXPECT_TRUE(penSeen);

    Metafile placed;
    p.DrawToMetafilePlaced(placed.canvas.get(), nullptr, -5, 2, 0.5, 0.5, 0, 0);  // (0, 7)
    const auto moved = placed.All(emf::kEllipse);
    ASSERT_EQ(moved.size(), 1u);
    // 10 * 0.5 - 5 = 0 and 10 * 0.5 + 2 = 7 give the centre (0, 70). The box is still 12 units
    // wide, so the scale of 0.5 moves the point without shrinking its disc.
    EXPECT_EQ(*moved[0]->box, (EmfRectL{-6, 64, 6, 76}));
}

// ================================================================ record

TEST(TenRecord, WritesTheDotRecordAtTheDepthsIndent)
{
    TTen p = PointAt(1.5, -2);
    p.point.z = 1e-5;
    TRecordWriter out;
    p.Write(&out, "\t\t");
    // The order of the keys is part of the expectation. Colours are written as decimal numbers,
    // whole reals without a decimal point, and a point that was never named gets no .name line.
    EXPECT_EQ(Lines(out), (std::vector<std::string>{"\t\t/dot", "\t\t.x=1.5", "\t\t.y=-2", "\t\t.z=1E-5",
                                                    "\t\t.pw=0.15", "\t\t.ps=1", "\t\t.pc=0", "\t\t.bc=16777215",
                                                    "\t\t.bc2=16777215", "\t\t.gm=0", "\t\t.sp=0", "\t\t.fc=0"}));
    TRecordWriter exported;
    p.WriteExport(&exported, "\t\t", nullptr, nullptr, &exported, nullptr);
    EXPECT_EQ(Lines(exported), Lines(out));
}

TEST(TenRecord, EveryKeyWritesAndReadsBack)
{
    struct Case {
        const char* key;
        std::function<void(TTen&)> set;
    };
    // The values are chosen to strain the number format: fifteen digits before the point, a small
    // fraction, a negative colour.
    const Case cases[] = {
        {"x", [](TTen& p) { p.point.x = -123.456; }},
        {"y", [](TTen& p) { p.point.y = 123456789012345.0; }},
        {"z", [](TTen& p) { p.point.z = 0.0001; }},
        {"name", [](TTen& p) { p.name = "P1"; }},
        {"pw", [](TTen& p) { p.penWidth = 0.5; }},
        {"ps", [](TTen& p) { p.lineType = 255; }},
        {"pc", [](TTen& p) { p.penColor = -1; }},
        {"bc", [](TTen& p) { p.brushColor = 1; }},
        {"bc2", [](TTen& p) { p.brushColor2 = 2; }},
        {"gm", [](TTen& p) { p.gradationMode = 1; }},
        {"sp", [](TTen& p) { p.labelMode = 2; }},
        {"fc", [](TTen& p) { p.fontColor = 3; }},
    };
    // Collects every setting in turn, so that the final round trip catches keys that only disturb
    // each other when written together.
    TTen all;
    for (const Case& c : cases) {
        TTen p;
        c.set(p);
        c.set(all);
        // The setters above write fields directly, so without this the bounds would still be those
        // of the default point and would not match the figure read back.
        p.UpdateBounds(nullptr);
        TRecordWriter out;
        p.Write(&out, "\t");
        TTen back;
        ReadBack(back, out);
        ExpectSamePoint(back, p);
        // HasFailure looks at the whole test so far, so once one key fails the later ones are
        // named as well; the first name is the one to follow up.
        if (HasFailure())
            ADD_FAILURE() << "key " << c.key;
    }
    all.UpdateBounds(nullptr);
    TRecordWriter out;
    all.Write(&out, "");
    TTen back;
    ReadBack(back, out);
    ExpectSamePoint(back, all);
    TTen imported;
    ImportBack(imported, out, 3);
    ExpectSamePoint(imported, all);
}

TEST(TenRecord, KeysInAnyCaseFallbacksAndBounds)
{
    TTen p;
    // Each position key refreshes the bounds at once, which is why they are checked between the
    // calls: after X alone, y is still 0.
    p.ReadProperty("X", "4");
    ExpectBoundsAt(p, 4, 0);
    p.ReadProperty("Y", "-2.5");
    ExpectBoundsAt(p, 4, -2.5);
    p.ReadProperty("Z", "7");
    EXPECT_EQ(p.point.z, 7);
    // Unreadable text does not keep the old value: the 4 read before is replaced by 0.
    p.ReadProperty("x", "abc");  // not a number: 0
    ExpectBoundsAt(p, 0, -2.5);
    p.ReadProperty("y", "1+1");  // a real, not an expression
    EXPECT_EQ(p.GetY(), 0);
    p.ReadProperty("PC", "5");  // the common keys stay exact
    EXPECT_EQ(p.penColor, 0);
    // A point has no width to read, so this key must leave the extent at 0.
    p.ReadProperty("w", "5");
    EXPECT_EQ(p.width, 0);
}

TEST(TenRobustness, HugeAndUndefinedPositionsDrawWithoutHarm)
{
    const double nan = std::nan("");
    // The odd value serves both as a position and as a shift. Mostly it is enough that the calls
    // return; the metafile must also still end with its closing record.
    for (const double v : {1e300, -1e300, nan, double(INFINITY)}) {
        TTen p = PointAt(v, 5);
        Screen s;
        p.Draw(&s.canvas, nullptr, false);
        p.DrawTransformed(&s.canvas, nullptr, 0, 0, v, 0, 1, 1, 1, false);
        Printer pr;
        p.Print(pr.canvas.get(), nullptr, 0);
        p.PrintPlaced(pr.canvas.get(), nullptr, 0, 0, v, 1, 0, 0);
        Metafile m;
        p.DrawToMetafile(m.canvas.get(), nullptr, 0);
        EXPECT_FALSE(m.All(emf::kEof).empty());
    }
    TTen p = PointAt(1, 1);
    p.Draw(nullptr, nullptr, false);
    p.Print(nullptr, nullptr, 0);
    p.DrawToMetafilePlaced(nullptr, nullptr, 0, 0, 1, 1, 0, 0);
    // Without a list the call returns 0, yet the point is selected all the same.
    EXPECT_EQ(p.SelectInRect(nullptr, 0, 0, 2, 2, false, nullptr), 0);
    EXPECT_EQ(p.selected, 1);
    // The result still reports the hit when there are no lists to fill.
    EXPECT_EQ(p.CollectSnapTargets(nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 1, nullptr), &p);
    p.Write(nullptr, "");
    p.Mirror(nullptr, nullptr);
    p.Deform(nullptr, nullptr);
    // A missing mirror axis or missing outlines must leave the position untouched.
    ExpectBoundsAt(p, 1, 1);
}
