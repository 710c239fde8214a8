/*
 * Checks a text figure from its stored values and box to what it draws on the screen, on a printer
 * and into a metafile. MakeText builds most of the figures with the box already laid out, and the
 * expected coordinates follow from its 9 by 3 mm box. The record tests write a figure, feed the
 * rows back through ReadBack and compare the two with ExpectSameText. The drawing tests use one
 * fixture for each kind of canvas and give text, fill and frame different colours, so that counted
 * pixels or recorded brushes and fonts tell which part was drawn.
 */
#include "figures/moji.h"

#include "output/metacanvas2d.h"
#include "output/pagemetrics.h"
#include "output/prncanvas2d.h"
#include "platform/emfreader.h"
#include "platform/encoding.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include "tests/common/figure_canvases.h"
#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using kuvo_test::ExpectSameAttributes;

constexpr double kPi = 3.141592653589793;
// A TColor holds red in its low byte and blue in its high one, so 0x0000FF is red and 0x0080FF is
// red 255 with green 128. The three differ from each other and from white, which lets a pixel
// count tell frame, fill and text apart.
constexpr TColor kPen = 0x0000FF;    // red
constexpr TColor kBrush = 0xFF0000;  // blue
constexpr TColor kInk = 0x0080FF;    // orange text

// "ABCD" of 3 mm characters and a pitch of 1 mm at (x, y): 9 mm long, 3 mm
// high, bounds computed.
TMoji MakeText(double x, double y, const char* text = "ABCD", double angleDeg = 0)
{
    TMoji t;
    t.SetX1(x);
    t.SetY1(y);
    t.SetText(text);
    t.SetAngle(angleDeg);
    // This comes after the setters because the box is laid out from the anchor, the text and the
    // angle. A test that changes one of the sizes afterwards has to call it again before it relies
    // on the box.
    t.UpdateBounds(nullptr);
    return t;
}

// Reads a written record back as the document parser does: the tag line is
// skipped, values are trimmed except the text's string, and the rows of a
// ".strings {" list, leading TABs removed, up to a line beginning with "}"
// replace the text's extra lines.
void ReadBack(const TStringList& lines, TMoji& figure)
{
    for (int i = 1; i < lines.Count(); ++i) {
        const AnsiString line = TrimLeft(lines[i]);
        if (line == ".strings {") {
            TStringList rows;
            // The inner loop moves the same index as the outer one. It stops on the closing row,
            // and the outer step then goes past it, so list rows are not read a second time as
            // properties.
            for (++i; i < lines.Count(); ++i) {
                // Only TABs are removed here, not blanks. A row written as a blank and "}"
                // therefore still begins with the blank and does not end the list.
                const std::size_t first = lines[i].find_first_not_of('\t');
                // A row of nothing but TABs is an empty extra line. It has to be kept as an empty
                // row, or a list such as "one", "", "three" would come back one line short.
                const AnsiString row = first == AnsiString::npos ? AnsiString() : lines[i].substr(first);
                if (!row.empty() && row[0] == '}')
                    break;
                rows.Add(row);
            }
            // The rows read replace what the figure held. Without the clearing they would be added
            // behind any lines already there.
            figure.strings.Clear();
            figure.strings.AddStrings(rows);
            continue;
        }
        const std::size_t eq = line.find('=');
        // Rows that are not of the form ".key=value" are passed over, as is a stray closing brace.
        if (line.empty() || line[0] != '.' || eq == AnsiString::npos)
            continue;
        // The key lies between the dot and the equals sign: in ".x1=4" the sign is at index 3, so
        // two characters from index 1 give "x1".
        const AnsiString key = Trim(line.substr(1, eq - 1));
        const AnsiString value = line.substr(eq + 1);
        // Blanks at either end of the text belong to it and must survive, while for the other keys
        // they are only padding. The comparison is exact in case, so "String" would be trimmed
        // like any other key.
        figure.ReadProperty(key, key == "string" ? value : Trim(value));
    }
}

void ReadBack(const TRecordWriter& record, TMoji& figure)
{
    ReadBack(record.Lines(), figure);
}

// The rows of a list, or of a written record.
std::vector<std::string> Rows(const TStringList& list)
{
    return kuvo_test::Lines(list);
}
std::vector<std::string> Rows(const TRecordWriter& record)
{
    return kuvo_test::Lines(record);
}

// Compares the stored values exactly, doubles included, so a number that loses digits on its way
// through a record fails here. The vertex flags and the computed box are not compared; tests that
// care about them check them on their own.
void ExpectSameText(const TMoji& a, const TMoji& b)
{
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.fillFlag, b.fillFlag);
    EXPECT_EQ(a.frameFlag, b.frameFlag);
    EXPECT_EQ(a.startPoint.x, b.startPoint.x);
    EXPECT_EQ(a.startPoint.y, b.startPoint.y);
    EXPECT_EQ(a.endPoint.x, b.endPoint.x);
    EXPECT_EQ(a.endPoint.y, b.endPoint.y);
    EXPECT_EQ(a.styleCode, b.styleCode);
    EXPECT_EQ(a.charWidth, b.charWidth);
    EXPECT_EQ(a.charHeight, b.charHeight);
    EXPECT_EQ(a.spacing, b.spacing);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.fontName, b.fontName);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.cr, b.cr);
    // The lists are compared as vectors of rows, which also notices a missing empty row.
    EXPECT_EQ(Rows(a.strings), Rows(b.strings));
    ExpectSameAttributes(a, b);
}

TStringList ListOf(std::initializer_list<const char*> rows)
{
    TStringList list;
    for (const char* r : rows)
        list.Add(r);
    return list;
}

}  // namespace

// ---------------------------------------------------------------- basics

TEST(MojiBasics, DefaultsAndKind)
{
    TMoji t;
    EXPECT_EQ(t.GetKind(), 4);
    EXPECT_EQ(t.GetFontName(), Sjis(u8"ＭＳ ゴシック"));
    EXPECT_EQ(t.GetCharWidth(), 3.0);
    EXPECT_EQ(t.GetCharHeight(), 3.0);
    EXPECT_EQ(t.GetSpacing(), 1.0);
    EXPECT_EQ(t.GetAngle(), 0.0);
    EXPECT_EQ(t.GetCr(), 5.0);
    EXPECT_EQ(t.GetStyleCode(), 0);
    EXPECT_TRUE(t.GetText().empty());
    EXPECT_EQ(t.strings.Count(), 0);
    EXPECT_EQ(t.fillFlag, 0);
    EXPECT_EQ(t.frameFlag, 0);
}

// Cloning has to carry over the values and the box but not the selection state of the two points
// or their end marks, so those are set on the source first.
TEST(MojiBasics, CopiesStartWithoutVertexFlagsAndWithTheirBox)
{
    TMoji t = MakeText(10, 20);
    t.strings = ListOf({"one", "", "three"});
    t.startPoint.selected = 1;
    t.endPoint.selected = 1;
    t.startPoint.markKind = 5;
    t.SetX2(7);
    t.styleCode = 10001;
    t.cr = 2.5;
    std::unique_ptr<TZukei> clone(t.Clone());
    auto* c = dynamic_cast<TMoji*>(clone.get());
    ASSERT_NE(c, nullptr);
    ExpectSameText(t, *c);
    EXPECT_EQ(c->startPoint.selected, 0);
    EXPECT_EQ(c->endPoint.selected, 0);
    EXPECT_EQ(c->startPoint.markKind, 0);
    // The clone gets no UpdateBounds of its own here, so the copy must bring its length and box
    // along: four characters of 1.5 mm and three gaps of 1 mm make 9 mm.
    EXPECT_DOUBLE_EQ(c->GetTextLength(), 9.0);
    EXPECT_DOUBLE_EQ(c->width, 9.0);
}

TEST(MojiBasics, StyleCodesAreTruncated)
{
    TMoji t;
    // Fractions are cut towards zero, so -2.5 gives -2 and not -3. A double too large for the
    // integer ends at its highest value and a NaN gives 0; a bare cast of either would be
    // undefined behaviour in C++.
    const std::pair<double, std::int32_t> cases[] = {
        {3.7, 3}, {-2.5, -2}, {10001.9, 10001}, {1e20, 2147483647}, {std::nan(""), 0}};
    for (const auto& [value, code] : cases) {
        t.SetStyleCode(value);
        EXPECT_EQ(t.GetStyleCode(), code) << value;
    }
}

// ---------------------------------------------------------------- bounds

TEST(MojiBounds, TheBoxFollowsLengthHeightAndAngle)
{
    TMoji t = MakeText(10, 20);
    // Four corners as x, y pairs: bottom-left, top-left, top-right, bottom-right. Other tests
    // depend on this order, since the first corner near enough wins a snap.
    const double expected[8] = {10, 20, 10, 23, 19, 23, 19, 20};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(t.GetCorners()[i], expected[i], 1e-12) << i;
    EXPECT_DOUBLE_EQ(t.left, 10);
    // World y grows upwards, yet top holds the smaller y: 20 here, with the height of 3 reaching
    // up to 23.
    EXPECT_DOUBLE_EQ(t.top, 20);
    EXPECT_DOUBLE_EQ(t.width, 9);
    EXPECT_DOUBLE_EQ(t.height, 3);

    // Turned by 90 degrees the text runs up from its anchor and its height points to the left, so
    // the box spans x from 7 to 10 and y from 20 to 29.
    TMoji up = MakeText(10, 20, "ABCD", 90);
    EXPECT_NEAR(up.left, 7, 1e-12);
    EXPECT_NEAR(up.top, 20, 1e-12);
    EXPECT_NEAR(up.width, 3, 1e-12);
    EXPECT_NEAR(up.height, 9, 1e-12);

    // An empty text keeps a box of no length at its anchor.
    TMoji empty = MakeText(5, 5, "");
    EXPECT_EQ(empty.GetTextLength(), 0.0);
    EXPECT_DOUBLE_EQ(empty.width, 0);
    EXPECT_DOUBLE_EQ(empty.height, 3);
}

// ------------------------------------------------------------ transforms

TEST(MojiTransform, ScaleMirrorRotateAndMove)
{
    // The first line of numbers is what Transform is given, with the angle in radians. The second
    // is the state expected afterwards, with the angle in degrees.
    struct Case {
        const char* what;
        double cx, cy, dx, dy, sx, sy, angle;
        double x, y, angleDeg, x2, y2;
    };
    // The expected second point is where the box's top-left corner (10, 23) ends up. Scaling by 2
    // takes it to (20, 46) as a point, although the characters keep their height of 3 mm. Mirrored
    // by -1 in x, the box from 10 to 19 lies from -19 to -10, so the anchor becomes its new left
    // end at -19.
    const Case cases[] = {
        // The anchor moves; the character sizes stay.
        {"scale by 2", 0, 0, 0, 0, 2, 2, 0, 20, 40, 0, 20, 46},
        // Mirrored left to right: the box where the mirrored box lies, upright.
        {"scale by -1, 1", 0, 0, 0, 0, -1, 1, 0, -19, 20, 0, -19, 23},
        {"scale by 1, -1", 0, 0, 0, 0, 1, -1, 0, 10, -23, 0, 10, -20},
        {"turn a quarter", 10, 20, 0, 0, 1, 1, kPi / 2, 10, 20, 90, 7, 20},
        {"move", 0, 0, 5, -5, 1, 1, 0, 15, 15, 0, 15, 18},
    };
    for (const Case& c : cases) {
        TMoji t = MakeText(10, 20);
        t.Transform(c.cx, c.cy, c.dx, c.dy, c.sx, c.sy, c.angle, 0, nullptr);
        EXPECT_NEAR(t.GetX1(), c.x, 1e-9) << c.what;
        EXPECT_NEAR(t.GetY1(), c.y, 1e-9) << c.what;
        EXPECT_NEAR(t.GetAngle(), c.angleDeg, 1e-9) << c.what;
        EXPECT_NEAR(t.GetX2(), c.x2, 1e-9) << c.what;
        EXPECT_NEAR(t.GetY2(), c.y2, 1e-9) << c.what;
        // The sizes and the length must stay the same in each case, including the scaled ones:
        // Transform places a text anew but does not enlarge it.
        EXPECT_EQ(t.GetCharWidth(), 3.0) << c.what;
        EXPECT_EQ(t.GetCharHeight(), 3.0) << c.what;
        EXPECT_DOUBLE_EQ(t.GetTextLength(), 9.0) << c.what;
    }
}

TEST(MojiTransform, MirrorKeepsTheTextReadable)
{
    struct Case {
        const char* what;
        TALine axis;
        double x, y, angleDeg, x2, y2;
    };
    // The angle stays 0 and the anchor moves to the lower left of the mirrored box: x from 10 to
    // 19 becomes -19 to -10, so the text starts at -19. The second point expected here is the
    // upper right corner, (-10, 23) and (19, -20), unlike the upper left one in the Transform
    // cases.
    const Case cases[] = {
        {"across the y axis", MakeTALine(0, 0, 0, 1), -19, 20, 0, -10, 23},
        {"across the x axis", MakeTALine(0, 0, 1, 0), 10, -23, 0, 19, -20},
    };
    for (const Case& c : cases) {
        TMoji t = MakeText(10, 20);
        t.Mirror(&c.axis, nullptr);
        EXPECT_NEAR(t.GetX1(), c.x, 1e-9) << c.what;
        EXPECT_NEAR(t.GetY1(), c.y, 1e-9) << c.what;
        EXPECT_NEAR(t.GetAngle(), c.angleDeg, 1e-9) << c.what;
        EXPECT_NEAR(t.GetX2(), c.x2, 1e-9) << c.what;
        EXPECT_NEAR(t.GetY2(), c.y2, 1e-9) << c.what;
    }
}

// The deformation maps a square onto the same square moved by 5 in both directions, and the shear
// is given a box that holds the whole text. Either would shift a figure that took part, so an
// unchanged anchor shows that both calls do nothing to it.
TEST(MojiTransform, DeformAndShearLeaveTheText)
{
    TMoji t = MakeText(10, 20);
    const double q[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double d[8] = {5, 5, 15, 5, 15, 15, 5, 15};
    t.Deform(q, d);
    const double box[4] = {0, 0, 100, 100};
    t.Shear(1, box, 3, 3, nullptr);
    EXPECT_EQ(t.GetX1(), 10);
    EXPECT_EQ(t.GetY1(), 20);
}

// ---------------------------------------------------- picking and snaps

TEST(MojiPicking, OnlyInsideTheBox)
{
    TMoji t = MakeText(10, 20);
    EXPECT_EQ(t.HitTest(12, 21, 0.1, false, 0, false, nullptr), &t);
    // A hit marks the two points of the text but leaves the figure's own selected flag alone;
    // setting that is not HitTest's part.
    EXPECT_EQ(t.startPoint.selected, 1);
    EXPECT_EQ(t.endPoint.selected, 1);
    EXPECT_EQ(t.selected, 0);
    // Within the tolerance of the edge but outside: no pick.
    EXPECT_EQ(t.HitTest(19.2, 21, 1.0, false, 0, false, nullptr), nullptr);
    // A miss also clears the marks left by the hit before, so calling HitTest is never free of
    // effect on the points.
    EXPECT_EQ(t.startPoint.selected, 0);
    EXPECT_EQ(t.endPoint.selected, 0);
    TMoji empty = MakeText(5, 5, "");
    // The point lies on the empty text's box, which has height but no length, and well within the
    // tolerance. It is still no hit, as there is no inside.
    EXPECT_EQ(empty.HitTest(5, 6, 1.0, false, 0, false, nullptr), nullptr);
}

TEST(MojiPicking, HitVertexTakesAnyCorner)
{
    TMoji t = MakeText(10, 20);
    // Each point lies 0.1 mm from a different corner, within the reach of 0.2, so all four corners
    // are tried and not just the two stored points.
    for (const auto& [x, y] : {std::pair{10.1, 20.0}, {10.0, 22.9}, {19.1, 23.0}, {18.9, 20.0}})
        EXPECT_EQ(t.HitVertex(x, y, 0.2, false, nullptr), &t) << x << " " << y;
    // The middle of the lower edge is 4.5 mm from the nearest corners: edges do not count as
    // vertices.
    EXPECT_EQ(t.HitVertex(14.5, 20, 0.2, false, nullptr), nullptr);
    EXPECT_EQ(t.HitVertex(10.5, 20, 0.5, false, nullptr), nullptr);  // strictly nearer
}

TEST(MojiPicking, RectangleSelections)
{
    TMoji t = MakeText(10, 20);
    TList sel;
    // Even a rectangle around the whole text selects nothing by crossing; texts are taken only by
    // the calls below.
    EXPECT_EQ(t.SelectCrossingRect(&sel, 0, 0, 100, 100, nullptr), 0);
    // The rectangle starts at x = 11 and cuts off the box's left edge at 10, and a text that is
    // only partly inside is not taken.
    EXPECT_EQ(t.SelectInRect(&sel, 11, 19, 30, 30, false, nullptr), 0);
    EXPECT_EQ(t.selected, 0);
    EXPECT_EQ(t.SelectInRect(&sel, 10, 20, 19, 23, false, nullptr), 1);  // edges included
    EXPECT_EQ(t.selected, 1);
    EXPECT_EQ(t.startPoint.selected, 1);
    // The count covers both points of the text, though its box has four corners.
    EXPECT_EQ(t.SelectVerticesInRect(&sel, 0, 0, 30, 30, nullptr), 2);
    t.SelectAllVertices(false);
    EXPECT_EQ(t.endPoint.selected, 0);
    t.SelectAllVertices(true);
    EXPECT_EQ(t.endPoint.selected, 1);
    TVertexList none;
    // The list stays empty although the box lies inside the rectangle, so a text offers no single
    // vertices to be collected.
    t.CollectVerticesInRect(&none, 0, 0, 100, 100, nullptr, false);
    EXPECT_TRUE(none.empty());
}

TEST(MojiPicking, SnapTakesTheFirstNearCorner)
{
    TMoji t = MakeText(10, 20, "A");  // 1.5 mm long: the corners lie close together
    TPointList points;
    // The cursor is about 1.66 mm from the two left corners and 1.70 mm from the two right ones,
    // all within 2.0. The order of the corners decides, and only one point is added.
    EXPECT_EQ(t.CollectSnapTargets(&points, nullptr, nullptr, nullptr, nullptr, 10.7, 21.5, 2.0, nullptr), &t);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 10);  // bottom-left comes first
    EXPECT_EQ(points[0].y, 20);
    points.clear();
    // With a reach of 0.2 only the top-right corner (11.5, 23) is near enough, 0.1 mm away, so
    // corners too far off are skipped and not just the first one tried.
    EXPECT_EQ(t.CollectSnapTargets(&points, nullptr, nullptr, nullptr, nullptr, 11.5, 23.1, 0.2, nullptr), &t);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 11.5);
    EXPECT_EQ(t.CollectSnapTargets(&points, nullptr, nullptr, nullptr, nullptr, 30, 30, 1, nullptr), nullptr);
}

// ----------------------------------------------------------------- records

TEST(MojiRecord, TheRecordLayout)
{
    TMoji t;
    TRecordWriter out;
    t.Write(&out, "\t");
    const std::string font = Sjis(u8"ＭＳ ゴシック");
    // The order of the rows is part of the expectation, as are the short forms of the numbers: 3
    // and not 3.0. An unnamed text has no name row, and the list is written with its braces even
    // when it is empty.
    EXPECT_EQ(Rows(out), (std::vector<std::string>{
                             "\t/text", "\t.x1=0", "\t.y1=0", "\t.x2=0", "\t.y2=0", "\t.no=0", "\t.wd=3",
                             "\t.ht=3", "\t.ds=1", "\t.aa=0", "\t.font=" + font, "\t.cr=5", "\t.string=",
                             "\t.oflg=0", "\t.fflg=0", "\t.pw=0.15", "\t.ps=1", "\t.pc=0", "\t.bc=16777215",
                             "\t.bc2=16777215", "\t.gm=0", "\t.sp=0", "\t.fc=0", "\t.strings {", "\t}"}));
    TRecordWriter exported;
    t.WriteExport(&exported, "\t", nullptr, nullptr, &exported, nullptr);
    EXPECT_EQ(Rows(exported), Rows(out));

    t.strings = ListOf({"one", "", "three"});
    // The writer gathers rows, so it is emptied before the next record; otherwise the first record
    // would stand in front of the expected rows.
    out.Clear();
    // WriteCommon alone gives the pen, brush and font colour rows and the list. List rows are
    // indented one TAB deeper than the given indent, and an empty extra line is written as that
    // TAB alone.
    t.WriteCommon(&out, "");
    EXPECT_EQ(Rows(out), (std::vector<std::string>{".pw=0.15", ".ps=1", ".pc=0", ".bc=16777215",
                                                   ".bc2=16777215", ".gm=0", ".sp=0", ".fc=0", ".strings {",
                                                   "\tone", "\t", "\tthree", "}"}));
}

TEST(MojiRecord, EveryKeyReadsBack)
{
    // Each case changes a single value of a new text, so a failure names the key that was not
    // written or not read. The lowest style code is spelt as a difference because 2147483648 does
    // not fit an int before the minus sign is applied.
    const std::pair<const char*, std::function<void(TMoji&)>> cases[] = {
        {"x1", [](TMoji& t) { t.startPoint.x = 12.5; }},
        {"y1", [](TMoji& t) { t.startPoint.y = -7.25; }},
        {"x2", [](TMoji& t) { t.endPoint.x = 1e-5; }},
        {"y2", [](TMoji& t) { t.endPoint.y = 4; }},
        {"no", [](TMoji& t) { t.styleCode = 10001; }},
        {"no negative", [](TMoji& t) { t.styleCode = -1; }},
        {"no lowest", [](TMoji& t) { t.styleCode = -2147483647 - 1; }},
        {"wd", [](TMoji& t) { t.charWidth = 2.5; }},
        {"ht", [](TMoji& t) { t.charHeight = 4.5; }},
        {"ds", [](TMoji& t) { t.spacing = 0.25; }},
        {"aa", [](TMoji& t) { t.angle = 30; }},
        {"font", [](TMoji& t) { t.fontName = Sjis(u8"ＭＳ 明朝"); }},
        {"cr", [](TMoji& t) { t.cr = 7.5; }},
        {"string", [](TMoji& t) { t.text = Sjis(u8" 図面 A-1 "); }},
        {"oflg", [](TMoji& t) { t.frameFlag = 1; }},
        {"fflg", [](TMoji& t) { t.fillFlag = 1; }},
        {"strings", [](TMoji& t) { t.strings = ListOf({"one", "", "three"}); }},
        {"name", [](TMoji& t) { t.name = "title"; }},
        {"pw", [](TMoji& t) { t.penWidth = 0.35; }},
        {"ps", [](TMoji& t) { t.lineType = 5; }},
        {"pc", [](TMoji& t) { t.penColor = -1; }},
        {"bc", [](TMoji& t) { t.brushColor = 0x123456; }},
        {"bc2", [](TMoji& t) { t.brushColor2 = 0; }},
        {"gm", [](TMoji& t) { t.gradationMode = 1; }},
        {"sp", [](TMoji& t) { t.labelMode = 2; }},
        {"fc", [](TMoji& t) { t.fontColor = 0x00FF00; }},
    };
    for (const auto& [key, change] : cases) {
        TMoji t;
        change(t);
        TRecordWriter out;
        // Two TABs of indent, where the layout test has one, show that reading does not depend on
        // the depth of the record.
        t.Write(&out, "\t\t");
        TMoji back;
        ReadBack(out, back);
        SCOPED_TRACE(key);
        ExpectSameText(t, back);
    }
}

TEST(MojiRecord, FallbacksAndKeyCase)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const TMoji&)> check;
    };
    // A value that is no number gives the key's own fallback, which need not be what a new text
    // holds: spacing falls back to 0.5 although it starts at 1, and the style code to 3 although
    // it starts at 0. The flag keys are taken in any case, but "String" is not taken for the text.
    const Case cases[] = {
        {"no", "3.7", [](const TMoji& t) { return t.styleCode == 3; }},
        {"no", "abc", [](const TMoji& t) { return t.styleCode == 3; }},
        {"no", "1e12", [](const TMoji& t) { return t.styleCode == 2147483647; }},
        {"x2", "abc", [](const TMoji& t) { return t.endPoint.x == 3.0; }},
        {"ds", "?", [](const TMoji& t) { return t.spacing == 0.5; }},
        {"wd", "", [](const TMoji& t) { return t.charWidth == 3.0; }},
        {"cr", "-", [](const TMoji& t) { return t.cr == 5.0; }},
        {"FFLG", "1", [](const TMoji& t) { return t.fillFlag == 1; }},
        {"oFlg", "1", [](const TMoji& t) { return t.frameFlag == 1; }},
        {"oflg", "2", [](const TMoji& t) { return t.frameFlag == 0; }},
        {"oflg", "x", [](const TMoji& t) { return t.frameFlag == 0; }},
        {"String", "x", [](const TMoji& t) { return t.text.empty(); }},
        {"string", "  two spaces  ", [](const TMoji& t) { return t.text == "  two spaces  "; }},
        {"font", "", [](const TMoji& t) { return t.fontName.empty(); }},
    };
    for (const Case& c : cases) {
        TMoji t;
        t.ReadProperty(c.key, c.value);
        EXPECT_TRUE(c.check(t)) << c.key << "=" << c.value;
    }
    // A record without a list keeps no extra lines; reading does not lay
    // the box out (the container does).
    TMoji t;
    TStringList record = ListOf({"/text", ".x1=4", ".string=AB"});
    ReadBack(record, t);
    EXPECT_EQ(t.strings.Count(), 0);
    EXPECT_EQ(t.width, 0.0);
    t.ReadImportProperty("y1", "2", 9);
    EXPECT_EQ(t.GetY1(), 2.0);
}

// An extra line beginning with "}" would close the list early on reading,
// and the lines after it would pass for record lines; such a line is written
// with a blank in front. Line breaks inside values stay on their line.
TEST(MojiRecord, ExtraLinesAndTextsCannotBreakTheRecord)
{
    TMoji t;
    // The second row looks like a property and must stay a row. The third begins with "}" once its
    // TAB is stripped on reading, so it needs the blank in front as much as the first does, while
    // a brace further along, as in "a}", does no harm.
    t.strings = ListOf({"}", ".pc=255", "\t} tabbed", "a}"});
    t.text = "a\r\n.pc=255";
    TRecordWriter out;
    t.Write(&out, "\t");
    TMoji back;
    ReadBack(out, back);
    // Neither the list row nor the line break in the text may let ".pc=255" pass for a pen colour,
    // so the default 0 must still be there.
    EXPECT_EQ(back.penColor, 0);
    EXPECT_EQ(Rows(back.strings), (std::vector<std::string>{" }", ".pc=255", " \t} tabbed", "a}"}));
    EXPECT_EQ(back.text, "a  .pc=255");
    // A record without extra lines has 25 rows and the four extra lines add one each. A line break
    // written as such would have made it longer.
    EXPECT_EQ(out.Lines().Count(), 25 + 4);
}

// --------------------------------------------------------- screen canvas

namespace {

// A 100 x 100 canvas at pixelsPerMm showing the world from (0, 0), white,
// with a white overlay of the same size.
class MojiScreenTest : public testing::Test {
protected:
    // To be called first in a test: until then there is no canvas, and PX and PY would work with a
    // scale of 1.
    void Make(double pixelsPerMm)
    {
        canvas = kuvo_test::WhiteCanvas(palette, 100, 100, pixelsPerMm, &overlay);
        k = pixelsPerMm;
    }
    int PX(double x) const { return int(std::lround(k * x)); }
    // Pixel rows run downwards while world y runs upwards, hence the subtraction. At 4 pixels per
    // mm the world point (5, 13) is pixel (20, 48).
    int PY(double y) const { return 100 - int(std::lround(k * y)); }
    // Pixels of the colour in the world box (pixel rows and columns whose
    // centres lie within it).
    int CountIn(const DrawingSurface& s, std::int64_t colour, double x1, double y1, double x2, double y2) const
    {
        int n = 0;
        // The upper world edge gives the smaller row, so the loop starts at y2. At 4 pixels per mm
        // the box from (5, 10) to (14, 13) covers rows 48 to 60 and columns 20 to 56, both ends
        // included; what lies off the surface is left out.
        for (int y = PY(y2); y <= PY(y1); ++y)
            for (int x = PX(x1); x <= PX(x2); ++x)
                if (x >= 0 && y >= 0 && x < 100 && y < 100)
                    n += s.Pixel(x, y) == colour;
        return n;
    }
    static int Count(const DrawingSurface& s, std::int64_t colour)
    {
        return surface_test::CountPixels(s, ColorValue(colour));
    }
    static TMoji Text(double x, double y, const char* s = "ABCD")
    {
        TMoji t = MakeText(x, y, s);
        t.fontColor = kInk;
        t.penColor = kPen;
        t.brushColor = kBrush;
        return t;
    }

    TDPalette palette;
    std::unique_ptr<TDCanvas2d> canvas;
    DrawingSurface overlay{100, 100};
    double k = 1;
};

}  // namespace

TEST_F(MojiScreenTest, TheTextIsDrawnInItsBox)
{
    Make(4);  // 3 mm characters are 12 pixels high
    TMoji t = Text(5, 10);
    t.Draw(canvas.get(), nullptr, false);
    const int inside = CountIn(*canvas->Bitmap, kInk, 5, 10, 14, 13);
    EXPECT_GT(inside, 20);
    // The count over the whole bitmap equals the count in the box, so no ink falls outside it.
    EXPECT_EQ(Count(*canvas->Bitmap, kInk), inside);
    EXPECT_EQ(Count(overlay, clWhite), 100 * 100);
}

TEST_F(MojiScreenTest, ASmallTextIsOnlyItsBoxInTheTextColour)
{
    Make(1);  // 3 mm characters are 3 pixels high
    TMoji t = Text(10, 20, "ABCDEFGHIJ");  // 24 mm long
    t.Draw(canvas.get(), nullptr, false);
    EXPECT_EQ(canvas->Bitmap->Pixel(PX(22), PY(23)), kInk);  // top edge
    EXPECT_EQ(canvas->Bitmap->Pixel(PX(22), PY(20)), kInk);  // bottom edge
    EXPECT_EQ(canvas->Bitmap->Pixel(PX(10), PY(21.5)), kInk);  // left edge
    EXPECT_EQ(CountIn(*canvas->Bitmap, kInk, 11, 21, 33, 22), 0);  // nothing inside
}

TEST_F(MojiScreenTest, FillAndFrame)
{
    Make(4);
    TMoji t = Text(5, 10);
    t.fillFlag = 1;
    t.frameFlag = 1;
    t.Draw(canvas.get(), nullptr, false);
    // The area is taken half a millimetre inside the box, two pixels at this scale, to keep the
    // frame out of the count.
    EXPECT_GT(CountIn(*canvas->Bitmap, kBrush, 5.5, 10.5, 13.5, 12.5), 50);
    EXPECT_EQ(canvas->Bitmap->Pixel(PX(9.5), PY(13)), kPen);
    EXPECT_EQ(canvas->Bitmap->Pixel(PX(14), PY(11.5)), kPen);
    EXPECT_GT(Count(*canvas->Bitmap, kInk), 20);  // the text over the fill
    EXPECT_EQ(CountIn(*canvas->Bitmap, kBrush, 15, 0, 25, 25), 0);
}

TEST_F(MojiScreenTest, TheSelectedLookIsTheGreenBoxWithHandles)
{
    Make(4);
    TMoji t = Text(5, 10);
    t.selected = 1;
    // The green look needs both the selected figure and this flag. It goes to the overlay and
    // leaves the bitmap white, as the checks below show.
    canvas->PreviewMode = true;
    t.Draw(canvas.get(), nullptr, false);
    EXPECT_EQ(Count(*canvas->Bitmap, clWhite), 100 * 100);  // no text
    EXPECT_EQ(overlay.Pixel(PX(9.5), PY(13)), clGreen);     // top edge
    EXPECT_EQ(overlay.Pixel(PX(5), PY(13)), clGreen);       // handle at the top-left
    EXPECT_EQ(overlay.Pixel(PX(14), PY(13)), clGreen);      // and top-right
    EXPECT_EQ(overlay.Pixel(PX(5), PY(10)), clLime);        // the lower two in lime
    EXPECT_EQ(overlay.Pixel(PX(14), PY(10)), clLime);
    EXPECT_EQ(overlay.Pixel(PX(9.5), PY(11.5)), clWhite);

    // Without the preview flag the text is drawn as usual.
    canvas->PreviewMode = false;
    t.Draw(canvas.get(), nullptr, false);
    EXPECT_GT(Count(*canvas->Bitmap, kInk), 20);
}

TEST_F(MojiScreenTest, ATextOutsideTheWindowIsNotDrawn)
{
    Make(4);
    TMoji t = Text(50, 50);
    t.fillFlag = 1;
    t.Draw(canvas.get(), nullptr, false);
    EXPECT_EQ(Count(*canvas->Bitmap, clWhite), 100 * 100);
}

TEST_F(MojiScreenTest, DrawTransformedOutlinesTheMovedBox)
{
    Make(4);
    TMoji t = Text(2, 2);
    // The shift by (5, 8) takes the anchor from (2, 2) to (7, 10), so the outline spans x from 7
    // to 16 and y from 10 to 13. It is drawn on the overlay only.
    t.DrawTransformed(canvas.get(), nullptr, 0, 0, 5, 8, 1, 1, 0, false);
    EXPECT_EQ(Count(*canvas->Bitmap, clWhite), 100 * 100);
    EXPECT_EQ(overlay.Pixel(PX(11.5), PY(13)), kPen);  // top edge of the box at (7, 10)
    EXPECT_EQ(overlay.Pixel(PX(16), PY(11.5)), kPen);
    EXPECT_EQ(overlay.Pixel(PX(11.5), PY(11.5)), clWhite);
    // The figure itself must not move: only the outline shows the new place.
    EXPECT_EQ(t.GetX1(), 2);

    // Selected in the preview: green, with handles at the corners and at
    // the figure's own anchor.
    overlay.FillRect(0, 0, 100, 100, clWhite);
    t.selected = 1;
    canvas->PreviewMode = true;
    t.DrawTransformed(canvas.get(), nullptr, 0, 0, 5, 8, 1, 1, 0, false);
    EXPECT_EQ(overlay.Pixel(PX(11.5), PY(13)), clGreen);
    EXPECT_EQ(overlay.Pixel(PX(2), PY(2)), clGreen);
    EXPECT_EQ(Count(overlay, kPen), 0);
}

// --------------------------------------------------------- printer canvas

namespace {

// A printer canvas at 254 dpi (10 pixels per mm) on a 200 x 200 tile that
// shows the world from (0, 0) to (20, 20): world (x, y) is tile pixel
// (10 x, 200 - 10 y).
class MojiPrinterTest : public testing::Test, protected figure_test::Printer {
protected:
    MojiPrinterTest()
    {
    }
    int CountIn(std::int64_t colour, double x1, double y1, double x2, double y2) const
    {
        int n = 0;
        // The same reversal of rows as on the screen: the box from (2, 8) to (11, 11) covers rows
        // 90 to 120 and columns 20 to 110 of the tile.
        for (int y = 200 - int(std::lround(10 * y2)); y <= 200 - int(std::lround(10 * y1)); ++y)
            for (int x = int(std::lround(10 * x1)); x <= int(std::lround(10 * x2)); ++x)
                if (x >= 0 && y >= 0 && x < 200 && y < 200)
                    n += tile.Pixel(x, y) == colour;
        return n;
    }
    int Count(std::int64_t colour) const { return CountIn(colour, 0, 0, 19.99, 20); }

};

}  // namespace

TEST_F(MojiPrinterTest, TextFillAndFrame)
{
    TMoji t = MakeText(2, 8);
    t.fontColor = kInk;
    t.Print(canvas.get(), nullptr, 0);
    const int inside = CountIn(kInk, 2, 8, 11, 11);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(Count(kInk), inside);

    // The tile keeps the ink of the print before, so it is made white again before the filled and
    // framed text is counted.
    tile.FillRect(0, 0, 200, 200, clWhite);
    t.fillFlag = 1;
    t.frameFlag = 1;
    t.brushColor = kBrush;
    t.penColor = kPen;
    t.Print(canvas.get(), nullptr, 0);
    EXPECT_GT(CountIn(kBrush, 2.2, 8.2, 10.8, 10.8), 500);
    EXPECT_EQ(tile.Pixel(65, 90), kPen);  // the frame's top edge at y = 11
    EXPECT_GT(Count(kInk), 100);
}

TEST_F(MojiPrinterTest, PlacedTextsTurnWithTheInsertAndKeepTheirAngle)
{
    // Turned a quarter about the origin and moved by (15, 0): the anchor
    // (2, 8) lands on (7, 2) and the text runs up from there.
    TMoji t = MakeText(2, 8);
    t.fontColor = kInk;
    t.fillFlag = 1;
    t.frameFlag = 1;
    t.brushColor = kBrush;
    for (int i = 0; i < 3; ++i)
        t.PrintPlaced(canvas.get(), nullptr, 15, 0, 1, 1, kPi / 2, 0);
    // The angle of the placement is added for the output only. If it stayed in the figure, the
    // second and third prints would be turned further and leave ink outside the box counted below.
    EXPECT_EQ(t.GetAngle(), 0.0);
    const int inside = CountIn(kInk, 4, 2, 7, 11);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(Count(kInk), inside);
    EXPECT_EQ(Count(kBrush), 0);  // no fill and no frame in placed output
}

// -------------------------------------------------------- metafile canvas

namespace {

// Records the drawing into a metafile and reads the records back, so that fonts, brushes and
// characters can be checked without looking at pixels.
class MojiMetafileTest : public testing::Test, protected kuvo_test::EmfReadBack {
protected:
    // The base class is built before the members, so it is handed the recorder before that exists;
    // the recorder may be used only once construction has gone past it.
    MojiMetafileTest() : EmfReadBack(recorder), recorder(EmfDevice::AtResolution(200, 200, 254))
    {
        // The resolution is set before the canvas is built with this page information. At 254 dpi
        // one millimetre is 10 pixels, as on the printer canvas.
        info.dpiX = info.dpiY = 254;
        canvas = std::make_unique<TDMetaCanvas2d>(200, 200, &palette, &info);
        canvas->Target = &recorder;
    }
    // The characters drawn, each with the font selected when it was drawn.
    std::vector<std::pair<QString, EmfFont>> Pieces()
    {
        std::vector<std::pair<QString, EmfFont>> pieces;
        std::map<std::int64_t, EmfFont> fonts;
        EmfFont font;
        // A metafile creates a font under a handle number and selects it later by that number. The
        // fonts are therefore kept by handle, a later one under the same number replacing the
        // earlier, and selecting a handle not known as a font leaves the current font as it is.
        for (const EmfRecord& r : Doc().records) {
            if (r.type == emf::kExtCreateFontIndirectW && r.font && !r.values.empty())
                fonts[r.values[0]] = *r.font;
            else if (r.type == emf::kSelectObject && !r.values.empty() && fonts.count(r.values[0]))
                font = fonts[r.values[0]];
            else if (r.type == emf::kExtTextOutW && r.text)
                pieces.emplace_back(r.text->text, font);
        }
        return pieces;
    }

    TDPalette palette;
    PrinterPageInfo info;
    EmfRecorder recorder;
    // Declared last and so destroyed first, while the palette, the page information and the
    // recorder it was given still exist.
    std::unique_ptr<TDMetaCanvas2d> canvas;
};

}  // namespace

TEST_F(MojiMetafileTest, TheCharactersAreRecordedWithTheStyleOfTheCode)
{
    struct Case {
        std::int32_t code;
        bool bold;
        bool italic;
    };
    // Codes 1 and 10000 each give bold alone, while 10001 and -1 give bold and italic together.
    const Case cases[] = {{0, false, false}, {1, true, false}, {10000, true, false}, {10001, true, true},
                          {-1, true, true}};
    for (const Case& c : cases) {
        // A new recorder for each code keeps the characters of the earlier codes out of the
        // document that is read.
        EmfRecorder recorder(EmfDevice::AtResolution(200, 200, 254));
        canvas->Target = &recorder;
        TMoji t = MakeText(2, 8);
        t.styleCode = c.code;
        t.DrawToMetafile(canvas.get(), nullptr, 0);
        const auto doc = ReadEmf(recorder.Finish());
        ASSERT_TRUE(doc.has_value());
        QString text;
        std::map<std::int64_t, EmfFont> fonts;
        EmfFont font;
        for (const EmfRecord& r : doc->records) {
            if (r.type == emf::kExtCreateFontIndirectW && r.font && !r.values.empty())
                fonts[r.values[0]] = *r.font;
            else if (r.type == emf::kSelectObject && !r.values.empty() && fonts.count(r.values[0]))
                font = fonts[r.values[0]];
            else if (r.type == emf::kExtTextOutW && r.text) {
                text += r.text->text;
                // 700 is the weight Windows calls bold. The check runs for each piece of text,
                // with the font selected at that point of the record.
                EXPECT_EQ(font.weight >= 700, c.bold) << c.code;
                EXPECT_EQ(font.italic != 0, c.italic) << c.code;
            }
        }
        EXPECT_EQ(text, "ABCD") << c.code;
    }
    // The canvas still points at a recorder that ended with its round of the loop, so it is given
    // the fixture's own again.
    canvas->Target = &recorder;
}

TEST_F(MojiMetafileTest, FillFrameAndPlacedAngle)
{
    TMoji t = MakeText(2, 8);
    t.fillFlag = 1;
    t.frameFlag = 1;
    t.brushColor = kBrush;
    t.DrawToMetafile(canvas.get(), nullptr, 0);
    // The same text a second time, turned a quarter and moved. The character records of both
    // copies follow each other in one metafile: the first four belong to the plain copy, the last
    // four to the placed one.
    t.DrawToMetafilePlaced(canvas.get(), nullptr, 15, 0, 1, 1, kPi / 2, 0);
    int boxBrushes = 0;
    for (const EmfRecord& r : Doc().records)
        boxBrushes += r.type == emf::kCreateBrushIndirect && r.brush && r.brush->color == kBrush &&
                      r.brush->style == emf::kBrushSolid;
    EXPECT_EQ(boxBrushes, 1);  // the box's fill, not in the placed copy
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 8u);
    EXPECT_EQ(pieces[0].second.escapement, 0);
    // Escapement is counted in tenths of a degree, so 900 is the quarter turn. Its sign is left
    // open here.
    EXPECT_EQ(std::abs(pieces[4].second.escapement), 900);  // the placed copy at 90 degrees
    EXPECT_EQ(t.GetAngle(), 0.0);
}

// Shrinking texts has no lower limit: texts of no or negative height draw
// nothing on any canvas, and fault nothing.
TEST(MojiDegenerate, NoOrNegativeSizeDrawsNothingAnywhere)
{
    struct Case {
        double width;
        double height;
    };
    // The first two cases keep a usable width, so a height of 0 or below must be enough to stop
    // the drawing. A NaN compares false with everything, so a plain test for a height not above 0
    // would let it through.
    const Case cases[] = {{3, 0}, {3, -1}, {-1, -1}, {0, 0}, {3, std::nan("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TMoji t = MakeText(5, 10);
        // Fill and frame are switched on so that the box, too, must leave no ink, and not only the
        // characters.
        t.fillFlag = 1;
        t.frameFlag = 1;
        t.SetCharWidth(c.width);
        t.SetCharHeight(c.height);
        t.UpdateBounds(nullptr);
        figure_test::Screen screen;
        t.Draw(&screen.canvas, nullptr, false);
        EXPECT_EQ(screen.Ink(), 0);
        figure_test::Printer printer;
        t.Print(printer.canvas.get(), nullptr, 0);
        EXPECT_EQ(printer.Ink(), 0);
        figure_test::Metafile metafile;
        t.DrawToMetafile(metafile.canvas.get(), nullptr, 0);
        // The metafile is played onto a surface and its ink counted, so records that leave no mark
        // are allowed.
        EXPECT_EQ(surface_test::Ink(metafile.Played(200, 200)), 0);
    }
}
