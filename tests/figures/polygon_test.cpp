/*
 * Builds polygons from short point lists and checks what they compute, how they are hit and
 * edited, what they draw, and how they are stored. The drawing tests send a polygon to a screen,
 * printer or metafile canvas and then read back pixels or metafile records. The record tests write
 * a polygon as text lines and feed them back through ReadRecord, which stands in for the document
 * parser. The picture tests follow a polygon's picture index as it moves between picture stores,
 * figure files and a temporary folder. Canvases, stores and folders are created inside the tests,
 * so no state passes from one test to the next.
 */
#include "figures/polygon.h"

#include "figures/records.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/pngimage.h"
#include "render/mixstream.h"

#include "tests/common/figure_canvases.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace figure_test;

constexpr double kPi = 3.141592653589793;
// Colour values keep red in the low byte and blue in the high one, so 0x0000FF is red. The picture
// colour 0x00C0FF is therefore red FF, green C0, blue 00, which the metafile test spells as
// QColor(0xFF, 0xC0, 0x00).
constexpr ColorValue kBrush = 0x0000FF;    // red
constexpr ColorValue kBrush2 = 0xFF0000;   // blue
constexpr ColorValue kPen = 0x008000;      // green
constexpr ColorValue kPicture = 0x00C0FF;  // orange, the colour of every picture pixel
// The fill expected when a canvas overrides the figure's colours; the outline takes the override
// colour itself.
constexpr ColorValue kSilver = 0xC0C0C0;

struct Pt {
    double x, y;
};

// Goes through AddVertex and not the vertices field, because AddVertex also brings bounds, texture
// frame and corner angles up to date. Tests read left, width, frame and turnSum straight after
// this call. A field set later, such as textureAngle, needs its own UpdateBounds.
TPolygon PolygonOf(const std::vector<Pt>& points)
{
    TPolygon p;
    for (const Pt& v : points)
        p.AddVertex(v.x, v.y);
    return p;
}

// A picture of one colour in PNG bytes.
std::string PicturePng(ColorValue colour, int size = 4)
{
    DrawingSurface s(size, size);
    s.FillRect(0, 0, size, size, colour);
    TPNGObject png;
    png.Assign(s);
    return png.SaveToMemory();
}

// A container holding an unrelated entry, then the orange picture at 1.
TMixStream Pictures()
{
    // The entry at 0 is blue, so a polygon that used the wrong index would show blue where the
    // tests look for orange.
    TMixStream images;
    images.AddEntryFromMemory("other", ".png", PicturePng(kBrush2));
    images.AddEntryFromMemory("orange", ".png", PicturePng(kPicture));
    return images;
}

// Feeds a written record back as the document parser does: key lines to
// the reader (import reader when a base is given), ".xy" rows split at the
// first comma to AddVertex.
void ReadRecord(TPolygon& p, const TStringList& record, int imageBase = -1)
{
    // True between the ".xy {" line and its closing brace. The same text line means a vertex row
    // inside the list and a key line outside it, so this flag decides which branch reads it.
    bool inList = false;
    for (int i = 0; i < record.Count(); ++i) {
        std::string line = record[i];
        // A line of nothing but tabs has no first other character; find_first_not_of then gives
        // npos and erase empties the line, which the checks below pass over.
        line.erase(0, line.find_first_not_of('\t'));
        if (inList) {
            if (!line.empty() && line[0] == '}') {
                inList = false;
                continue;
            }
            // The row "10.5,20" gives x from "10.5" and y from "20". A row without a comma adds no
            // vertex, and a part that can't be read as a number counts as 0.
            const std::size_t comma = line.find(',');
            if (comma != std::string::npos)
                p.AddVertex(ReadReal(Trim(line.substr(0, comma)), 0.0), ReadReal(Trim(line.substr(comma + 1)), 0.0));
            continue;
        }
        // Skips the "/polygon" heading, which starts with a slash and carries no value.
        if (line.empty() || line[0] != '.')
            continue;
        const std::size_t eq = line.find('=');
        // A dotted line without an equals sign is no key; it opens the vertex list if it holds "
        // {", as ".xy {" does.
        if (eq == std::string::npos) {
            inList = line.find(" {") != std::string::npos;
            continue;
        }
        // For ".tw=1" the equals sign is at 3, so the key is the two characters from 1, "tw", and
        // the value is "1". Splitting at the first equals sign leaves later ones in the value, and
        // ".filename=" gives an empty value.
        const AnsiString key = Trim(line.substr(1, eq - 1));
        const AnsiString value = Trim(line.substr(eq + 1));
        // The default -1 picks the ordinary reader. A base of 0 still goes to the import reader,
        // since 0 is a valid count of pictures held before an import.
        if (imageBase >= 0)
            p.ReadImportProperty(key, value, imageBase);
        else
            p.ReadProperty(key, value);
    }
}
// Takes the writer directly, so that a test can pass on what Write has just filled.
void ReadRecord(TPolygon& p, const TRecordWriter& record, int imageBase = -1)
{
    ReadRecord(p, record.Lines(), imageBase);
}

// The count is asserted before the loop because a failed ASSERT leaves this helper, which keeps
// the loop from indexing past the polygon's vertices. It does not end the calling test, which goes
// on with its next statement.
void ExpectVertices(const TPolygon& p, const std::vector<Pt>& expected, const char* what)
{
    ASSERT_EQ(p.VertexCount(), int(expected.size())) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(p.vertices[i].x, expected[i].x, 1e-9) << what << " vertex " << i;
        EXPECT_NEAR(p.vertices[i].y, expected[i].y, 1e-9) << what << " vertex " << i;
    }
}

// Corners are compared place by place, so their order counts: for an upright frame it is left-top,
// right-top, right-bottom, left-bottom. The list passed in must hold four points, as its size is
// not checked.
void ExpectFrame(const TPolygon& p, const std::vector<Pt>& corners, const char* what)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p.frame[i].x, corners[i].x, 1e-9) << what << " corner " << i;
        EXPECT_NEAR(p.frame[i].y, corners[i].y, 1e-9) << what << " corner " << i;
    }
}

// ------------------------------------------------------------- geometry

TEST(Polygon, NewPolygonHasTheDefaultsAndNothingToShow)
{
    TPolygon p;
    EXPECT_EQ(p.GetKind(), ZukeiKind::Basic);
    EXPECT_EQ(p.closed, 1);
    EXPECT_EQ(p.filled, 1);
    EXPECT_EQ(p.outlined, 0);
    EXPECT_EQ(p.opaquePicture, 0);
    EXPECT_EQ(p.fullPicture, 0);
    EXPECT_EQ(p.textureWidth, 1.0);
    EXPECT_EQ(p.textureHeight, 1.0);
    EXPECT_EQ(p.alpha, 255);
    EXPECT_EQ(p.imageIndex, -1);
    EXPECT_EQ(p.VertexCount(), 0);
    EXPECT_EQ(p.left, 0.0);
    EXPECT_EQ(p.top, 0.0);
    EXPECT_EQ(p.width, 0.0);
    EXPECT_EQ(p.height, 0.0);
    EXPECT_EQ(p.turnSum, 0.0);
    ExpectFrame(p, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, "empty");

    // No vertex lies outside the box when there are none at all, so a whole-figure selection takes
    // the empty polygon. It has no edge or area, though, and so gives neither snap target nor hit.
    TList sel;
    EXPECT_EQ(p.SelectInRect(&sel, 0, 0, 1, 1, false, nullptr), 1);
    EXPECT_EQ(p.selected, 1);
    TPointList points;
    TLineList lines;
    EXPECT_EQ(p.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 0, 0, 5, nullptr), nullptr);
    EXPECT_EQ(p.HitTest(0, 0, 5, false, 0, false, nullptr), nullptr);

    // The polygon is still selected here, and filled by default, and yet must leave both canvases
    // untouched.
    Screen s;
    p.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.Ink(), 0);
    Printer prn;
    p.Print(prn.canvas.get(), nullptr, 0);
    EXPECT_EQ(prn.Ink(), 0);
}

TEST(Polygon, CornerAnglesAreRawDifferencesOfDirections)
{
    struct Case {
        const char* what;
        std::vector<Pt> points;
        std::vector<double> angles;
        std::vector<int> kinds;
        double sum;
    };
    // The angles fit the direction to the previous vertex minus the direction to the next, with
    // straight left counted as -180. At vertex 1 of the unit square that is -180 - 90 = -270, and
    // at vertex 0 it is 90 - 0 = 90. Nothing is brought back into a half turn, so the square sums
    // to 90 - 270 + 90 + 90 = 0. Kind is 0 at the corner whose difference passes a half turn and
    // -1 at the others.
    const Case cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {90, -270, 90, 90}, {-1, 0, -1, -1}, 0},
        {"square of 10", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {90, -270, 90, 90}, {-1, 0, -1, -1}, 0},
        {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {-90, -90, -90, 270}, {-1, -1, -1, 0}, 0},
        {"right triangle", {{0, 0}, {4, 0}, {0, 3}}, {90, -323.13010235415601, 53.130102354155987}, {-1, 0, -1},
         -180},
    };
    for (const Case& c : cases) {
        TPolygon p = PolygonOf(c.points);
        ASSERT_EQ(p.VertexCount(), int(c.angles.size())) << c.what;
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            EXPECT_NEAR(p.vertices[i].markAngle, c.angles[i], 1e-9) << c.what << " vertex " << i;
            EXPECT_EQ(p.vertices[i].markKind, c.kinds[i]) << c.what << " vertex " << i;
        }
        EXPECT_NEAR(p.turnSum, c.sum, 1e-9) << c.what;
        // Calling ComputeTurns again must return the sum that adding the vertices had stored in
        // turnSum.
        EXPECT_NEAR(p.ComputeTurns(), c.sum, 1e-9) << c.what;
    }
}

TEST(Polygon, FewerThanThreeVerticesHaveNoTurns)
{
    // The marks are set by hand to values the computation would not leave there. Finding 7 and 3
    // afterwards shows that the early return for two vertices does not touch them.
    TPolygon p = PolygonOf({{0, 0}, {10, 0}});
    p.vertices[0].markAngle = 7;
    p.vertices[1].markKind = 3;
    EXPECT_EQ(p.ComputeTurns(), 0.0);
    EXPECT_EQ(p.vertices[0].markAngle, 7.0);
    EXPECT_EQ(p.vertices[1].markKind, 3);

    // Both edges, 0-1 and back 1-0, are searched: the closing edge gives
    // the line a second time.
    TPointList points;
    TLineList lines;
    EXPECT_EQ(p.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 5, 0.5, 1, nullptr), &p);
    EXPECT_EQ(lines.size(), 2u);
    XY a, b;
    // Edges 0-1 and 1-0 both pass the point; the search reports the first, so the ends come back
    // in the order 0 then 10.
    EXPECT_EQ(p.FindEdge(5, 0.5, &a, &b, 1), 0);
    EXPECT_EQ(a.x, 0.0);
    EXPECT_EQ(b.x, 10.0);
    // One vertex makes no edge, so the search fails even at the vertex itself.
    TPolygon single = PolygonOf({{1, 1}});
    EXPECT_EQ(single.FindEdge(1, 1, &a, &b, 1), -1);
}

TEST(Polygon, BoundsAndTextureFrameFollowTheVertices)
{
    // The bounds are kept as a corner and a size, while GetBoundsRect gives two corners: left 2
    // and width 10 become 2 and 12, top 1 and height 8 become 1 and 9.
    TPolygon p = PolygonOf({{2, 3}, {12, 1}, {8, 9}});
    EXPECT_EQ(p.left, 2.0);
    EXPECT_EQ(p.top, 1.0);
    EXPECT_EQ(p.width, 10.0);
    EXPECT_EQ(p.height, 8.0);
    double box[4];
    p.GetBoundsRect(box);
    EXPECT_EQ(box[0], 2.0);
    EXPECT_EQ(box[1], 1.0);
    EXPECT_EQ(box[2], 12.0);
    EXPECT_EQ(box[3], 9.0);
    ExpectFrame(p, {{2, 1}, {12, 1}, {12, 9}, {2, 9}}, "upright");

    // Turned by 45 degrees, the frame of the square is the square standing
    // on its corner around it.
    TPolygon square = PolygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Setting the field alone does not move the frame; UpdateBounds rebuilds it. Measured along
    // axes turned by 45 degrees, the square reaches 10 / √2 from its centre (5, 5) each way, so
    // the frame's corners lie 10 from the centre, for instance at (5, -5) and (15, 5).
    square.textureAngle = 45;
    square.UpdateBounds(nullptr);
    ExpectFrame(square, {{5, -5}, {15, 5}, {5, 15}, {-5, 5}}, "turned");

    // The centre of the bounds always lies in the frame: a single vertex
    // spans from the centre to itself.
    TPolygon dot = PolygonOf({{4, 6}});
    ExpectFrame(dot, {{4, 6}, {4, 6}, {4, 6}, {4, 6}}, "one vertex");
}

TEST(Polygon, VertexEditsCheckTheirIndex)
{
    // Setting and removing pass over an index outside the list, while InsertVertex throws for one.
    // Callers of InsertVertex must therefore check the index themselves or catch the exception.
    TPolygon p = PolygonOf({{0, 0}, {10, 0}, {10, 10}});
    p.SetVertex(3, 50, 50);
    p.SetVertex(-1, 50, 50);
    p.RemoveVertex(3);
    p.RemoveVertex(-1);
    ExpectVertices(p, {{0, 0}, {10, 0}, {10, 10}}, "ignored");
    EXPECT_EQ(p.width, 10.0);

    p.SetVertex(2, 20, 10);
    EXPECT_EQ(p.width, 20.0);
    p.InsertVertex(3, 0, 10);  // count appends
    p.InsertVertex(0, -5, 0);
    ExpectVertices(p, {{-5, 0}, {0, 0}, {10, 0}, {20, 10}, {0, 10}}, "inserted");
    EXPECT_EQ(p.left, -5.0);
    // The list holds five vertices here, so 5 would still append and 6 is the first index too far.
    // The count checked below shows that a refused insert changes nothing.
    EXPECT_THROW(p.InsertVertex(6, 1, 1), std::out_of_range);
    EXPECT_THROW(p.InsertVertex(-1, 1, 1), std::out_of_range);
    EXPECT_EQ(p.VertexCount(), 5);
    p.RemoveVertex(0);
    EXPECT_EQ(p.left, 0.0);

    p.vertices[1].selected = 1;
    // GetVertex hands out the position with selection and marks cleared, although the stored
    // vertex is flagged. An index outside the list gives a vertex at 0, 0 and no exception, so the
    // result can't tell a missing vertex from one at the origin.
    const XY v = p.GetVertex(1);
    EXPECT_EQ(v.x, 10.0);
    EXPECT_EQ(v.selected, 0);
    EXPECT_EQ(v.markAngle, 0.0);
    const XY none = p.GetVertex(9);
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);

    double x = 0, y = 0;
    // The point is about 0.54 from the vertex (20, 10), within the reach of 1, and x and y receive
    // the vertex's exact place. Without a hit they receive the point asked for, so callers can use
    // them either way.
    EXPECT_EQ(p.FindVertex(19.5, 10.2, 1, &x, &y), 2);
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 10.0);
    EXPECT_EQ(p.FindVertex(5, 5, 1, &x, &y), -1);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 5.0);

    // Emptying the list leaves the old bounds standing, so left, top, width and height must not be
    // trusted until vertices are added or UpdateBounds runs.
    p.ClearVertices();
    EXPECT_EQ(p.VertexCount(), 0);
    EXPECT_EQ(p.width, 20.0);  // not recomputed
}

TEST(Polygon, CopiesHoldTheirOwnVertices)
{
    TPolygon p = PolygonOf({{0, 0}, {10, 0}, {10, 10}});
    p.vertices[1].selected = 1;
    p.closed = 0;
    p.outlined = 1;
    p.alpha = 100;
    p.textureAngle = 30;
    p.fileName = "./a.png";
    p.penColor = 0x123456;
    // The angle was set directly, so the frame has to be rebuilt here before it can serve as the
    // value the copy's frame is compared with.
    p.UpdateBounds(nullptr);
    std::unique_ptr<TZukei> clone(p.Clone());
    auto* copy = dynamic_cast<TPolygon*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), ZukeiKind::Basic);
    ExpectVertices(*copy, {{0, 0}, {10, 0}, {10, 10}}, "copy");
    EXPECT_EQ(copy->vertices[1].selected, 1);
    EXPECT_EQ(copy->closed, 0);
    EXPECT_EQ(copy->outlined, 1);
    EXPECT_EQ(copy->alpha, 100);
    EXPECT_EQ(copy->fileName, "./a.png");
    EXPECT_EQ(copy->penColor, 0x123456);
    ExpectFrame(*copy, {{p.frame[0].x, p.frame[0].y}, {p.frame[1].x, p.frame[1].y}, {p.frame[2].x, p.frame[2].y},
                        {p.frame[3].x, p.frame[3].y}},
                "frame rebuilt");
    // Moving a vertex of the source after cloning shows that the two don't share a vertex list.
    p.SetVertex(0, 50, 50);
    EXPECT_EQ(copy->vertices[0].x, 0.0);
}

// ------------------------------------------------------------ selection

TEST(Polygon, HitInsideTheVertexRingWhateverTheFlags)
{
    // A U shape: the notch between the arms is outside.
    const std::vector<Pt> u = {{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    // The first pass has closed and filled at 0, the second at 1. The answers must agree: a hit
    // goes by the vertex ring and not by how the polygon is drawn.
    for (int look = 0; look < 2; ++look) {
        TPolygon p = PolygonOf(u);
        p.closed = look;
        p.filled = look;
        EXPECT_EQ(p.HitTest(5, 15, 0.1, false, 0, false, nullptr), &p) << look;
        EXPECT_EQ(p.HitTest(15, 5, 0.1, false, 0, false, nullptr), &p) << look;
        // The tolerance of 5 would reach the notch's sides from its middle, and the left edge from
        // -0.5. Both points still miss, because a hit needs the point inside the ring.
        EXPECT_EQ(p.HitTest(15, 15, 5, false, 0, false, nullptr), nullptr) << look;
        EXPECT_EQ(p.HitTest(-0.5, 5, 5, false, 0, false, nullptr), nullptr) << look;
    }

    // A hit also changes the figure: it flags the vertices. A caller that only wants to ask
    // whether a point is inside must expect the selection flags to change.
    TPolygon p = PolygonOf(u);
    ASSERT_NE(p.HitTest(5, 5, 0, false, 0, false, nullptr), nullptr);
    for (const XY& v : p.vertices)
        EXPECT_EQ(v.selected, 1);
    // With markVertices a flagged vertex keeps the others as they are.
    p.SelectAllVertices(false);
    p.vertices[2].selected = 1;
    ASSERT_NE(p.HitTest(5, 5, 0, false, 0, true, nullptr), nullptr);
    EXPECT_EQ(p.vertices[0].selected, 0);
    EXPECT_EQ(p.vertices[2].selected, 1);
    // With no vertex flagged beforehand, markVertices has nothing to keep and the hit flags the
    // vertices as usual.
    p.SelectAllVertices(false);
    ASSERT_NE(p.HitTest(5, 5, 0, false, 0, true, nullptr), nullptr);
    EXPECT_EQ(p.vertices[0].selected, 1);

    // HitVertex looks at corners only. (20.5, 10) is 0.5 from the vertex (20, 10); (15, 10) lies
    // right on an edge but 5 from both its ends.
    EXPECT_EQ(p.HitVertex(20.5, 10, 1, false, nullptr), &p);
    EXPECT_EQ(p.HitVertex(15, 10, 1, false, nullptr), nullptr);
}

TEST(Polygon, RectangleSelections)
{
    TPolygon p = PolygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TList sel;
    // Vertices: the ones in the box (edges included) are flagged.
    EXPECT_EQ(p.SelectVerticesInRect(&sel, 5, -1, 10, 11, nullptr), 1);
    EXPECT_EQ(p.selected, 1);
    EXPECT_EQ(p.vertices[0].selected, 0);
    EXPECT_EQ(p.vertices[1].selected, 1);
    EXPECT_EQ(p.vertices[2].selected, 1);
    EXPECT_EQ(p.vertices[3].selected, 0);
    // Deselecting the figure clears the vertex flags with it, so no flagged vertex is left behind
    // on an unselected polygon.
    p.SetSelected(false);
    for (const XY& v : p.vertices)
        EXPECT_EQ(v.selected, 0);
    // The result is the number of entries in the list, not the number just added: sel still holds
    // the polygon from the call above, so 1 comes back although this box takes nothing.
    EXPECT_EQ(p.SelectVerticesInRect(&sel, 20, 20, 30, 30, nullptr), 1);  // none: not appended
    EXPECT_EQ(p.selected, 0);

    // Whole: only when every vertex is in the box.
    sel.clear();
    // The flag is set so that the failed selection can be seen to clear it. The box ends at y = 9
    // and leaves out the two vertices at y = 10, so the polygon isn't taken.
    p.vertices[0].selected = 1;
    EXPECT_EQ(p.SelectInRect(&sel, 0, 0, 10, 9, false, nullptr), 0);
    EXPECT_EQ(p.vertices[0].selected, 0);
    EXPECT_EQ(p.SelectInRect(&sel, 0, 0, 10, 10, false, nullptr), 1);
    for (const XY& v : p.vertices)
        EXPECT_EQ(v.selected, 1);

    // A crossing rectangle never takes a polygon.
    TList crossing;
    EXPECT_EQ(p.SelectCrossingRect(&crossing, -5, -5, 50, 50, nullptr), 0);
    EXPECT_TRUE(crossing.empty());
}

TEST(Polygon, SnapTargetsFromEveryEdge)
{
    TPolygon p = PolygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        double x, y;
        std::size_t points, lines;
    };
    // Near a vertex both edges that meet there give their end point and neither gives its line,
    // hence two points and no line. In the middle of an edge that edge gives its line and no
    // point.
    const Case cases[] = {
        {5, 0.2, 0, 1},   // middle of the first edge, far from the closing one
        {0.2, 0.1, 2, 0},  // first vertex: end of the first edge and of the closing edge
        {10.1, 10, 2, 0},  // a vertex between two edges
        {5, 5, 0, 0},     // nowhere near
    };
    for (const Case& c : cases) {
        TPointList points;
        TLineList lines;
        TZukei* got = p.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, c.x, c.y, 0.5, nullptr);
        EXPECT_EQ(points.size(), c.points) << c.x << "," << c.y;
        EXPECT_EQ(lines.size(), c.lines) << c.x << "," << c.y;
        // The polygon is the result whenever one of its edges gave a target.
        EXPECT_EQ(got, c.points + c.lines > 0 ? &p : nullptr) << c.x << "," << c.y;
    }
    TPointList points;
    TLineList lines;
    p.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 5, 0.2, 0.5, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, 0.0);
    EXPECT_EQ(lines[0].x2, 10.0);
    XY a, b;
    // Edge numbers follow the vertex they start from, so the closing edge of four vertices is 3
    // and runs from (0, 10) back to (0, 0).
    EXPECT_EQ(p.FindEdge(0.2, 5, &a, &b, 0.5), 3);  // the closing edge
    EXPECT_EQ(a.y, 10.0);
    EXPECT_EQ(b.y, 0.0);
}

// ----------------------------------------------------------------- edits

TEST(Polygon, TransformMovesFlaggedVerticesAndCarriesTheTexture)
{
    TPolygon p = PolygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.textureOffsetX = 2;
    p.textureOffsetY = 3;
    p.vertices[2].selected = 1;
    p.vertices[3].selected = 1;
    // The factors are 1 across and 2 up about the origin. Only vertices 2 and 3 are flagged and go
    // from y = 10 to 20, but the texture follows the whole transform: its height goes from 1 to 2
    // and its offset from (2, 3) to (2, 6).
    p.Transform(0, 0, 0, 0, 1, 2, 0, 0, nullptr);
    ExpectVertices(p, {{0, 0}, {10, 0}, {10, 20}, {0, 20}}, "stretched");
    EXPECT_EQ(p.height, 20.0);
    EXPECT_EQ(p.textureWidth, 1.0);
    EXPECT_EQ(p.textureHeight, 2.0);
    EXPECT_EQ(p.textureOffsetX, 2.0);
    EXPECT_EQ(p.textureOffsetY, 6.0);

    // Turning: the angle grows by the turn, the offset turns the other way;
    // a move leaves the offset.
    p.SelectAllVertices(true);
    // The turn is given in radians and the texture angle kept in degrees. Vertices turn first and
    // move afterwards: (10, 0) becomes (0, 10) and then (5, 15). The offset (2, 6) turned back by
    // 90 degrees gives (6, -2), and the move of 5, 5 is not added to it.
    p.Transform(0, 0, 5, 5, 1, 1, kPi / 2, 0, nullptr);
    ExpectVertices(p, {{5, 5}, {5, 15}, {-15, 15}, {-15, 5}}, "turned and moved");
    EXPECT_NEAR(p.textureAngle, 90.0, 1e-9);
    EXPECT_NEAR(p.textureOffsetX, 6.0, 1e-9);
    EXPECT_NEAR(p.textureOffsetY, -2.0, 1e-9);
    EXPECT_EQ(p.left, -15.0);

    // Mirror: flagged vertices and the offset; the angle stays.
    TPolygon m = PolygonOf({{1, 1}, {4, 1}, {4, 3}});
    m.textureOffsetX = 2;
    m.textureAngle = 10;
    m.vertices[0].selected = 1;
    // The axis is the line x = 0, so mirroring changes the sign of x: vertex 0 goes from (1, 1) to
    // (-1, 1) and the offset from 2 to -2. The two unflagged vertices stay where they are.
    const TALine axis = MakeTALine(0, 0, 0, 10);
    m.Mirror(&axis, nullptr);
    ExpectVertices(m, {{-1, 1}, {4, 1}, {4, 3}}, "mirrored");
    EXPECT_NEAR(m.textureOffsetX, -2.0, 1e-9);
    EXPECT_EQ(m.textureAngle, 10.0);
    EXPECT_EQ(m.left, -1.0);
}

TEST(Polygon, DeformMapsTheFlaggedVertices)
{
    TPolygon p = PolygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.vertices[0].selected = 1;
    p.vertices[2].selected = 1;
    // From the square 0..10 onto the square 0..20.
    const double src[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double dst[8] = {0, 0, 20, 0, 20, 20, 0, 20};
    p.Deform(src, dst);
    EXPECT_NEAR(p.vertices[2].x, 20.0, 1e-9);
    EXPECT_NEAR(p.vertices[2].y, 20.0, 1e-9);
    EXPECT_NEAR(p.vertices[0].x, 0.0, 1e-9);
    EXPECT_EQ(p.vertices[1].x, 10.0);
    EXPECT_NEAR(p.width, 20.0, 1e-9);
}

TEST(Polygon, MoveOriginAndFitToRect)
{
    TPolygon p = PolygonOf({{2, 3}, {6, 3}, {6, 5}});
    p.textureOffsetX = 1;
    // The corner of the bounds, (2, 3), goes to (10, 20), so the vertices shift by (8, 17) whether
    // flagged or not.
    p.MoveOriginTo(10, 20);
    ExpectVertices(p, {{10, 20}, {14, 20}, {14, 22}}, "moved");
    EXPECT_EQ(p.textureOffsetX, 1.0);

    // The bounds 10..14 by 20..22 are fitted to 8 by 1: x is doubled and y halved, so (14, 22)
    // lands on (8, 1).
    p.FitToRect(0, 0, 8, 1);
    ExpectVertices(p, {{0, 0}, {8, 0}, {8, 1}}, "fitted");

    // No height: the axis goes onto the box's first edge, nothing divides
    // by zero.
    TPolygon flat = PolygonOf({{0, 5}, {10, 5}});
    // The bounds have height 0, so there is no factor for y; the vertices take the box's first y,
    // 2, while x is still stretched from 10 to 20.
    flat.FitToRect(0, 2, 20, 4);
    ExpectVertices(flat, {{0, 2}, {20, 2}}, "flat");
    EXPECT_TRUE(std::isfinite(flat.top));
}

// ----------------------------------------------------------------- screen

// The pixels at the two ends of a gradation differ, and neither is the
// white around the polygon.
void ExpectGradation(std::int64_t start, std::int64_t end, const char* what)
{
    EXPECT_NE(start, end) << what;
    EXPECT_NE(start, clWhite) << what;
    EXPECT_NE(end, clWhite) << what;
}

// A square from (x, y) counterclockwise, in the test's colours.
TPolygon ColouredSquare(double x, double y, double size)
{
    // The order fixes the edge numbers the tests rely on: edge 0 runs along y from vertex 0, and
    // edge 3 is the closing one along x. The pen colour shows only after a test sets outlined,
    // while the fill is on by default.
    TPolygon p = PolygonOf({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
    p.brushColor = kBrush;
    p.brushColor2 = kBrush2;
    p.penColor = kPen;
    return p;
}

// The square 10..30 x 5..25 on the screen canvas.
TPolygon ScreenSquare()
{
    return ColouredSquare(10, 5, 20);
}

// The polygon filled with the full orange picture of Pictures() in cells
// of the given size.
TPolygon WithPicture(TPolygon p, double cell)
{
    // Index 1 is the orange entry, so the canvas must be given the store made by Pictures(). The
    // polygon comes in as a copy, and the caller's own is left unchanged.
    p.imageIndex = 1;
    p.fullPicture = 1;
    p.textureWidth = cell;
    p.textureHeight = cell;
    return p;
}

TEST(PolygonScreen, BrushGradationAndPictureFills)
{
    // Declared ahead of the canvases that hold a pointer to it, so that it outlives them.
    TMixStream images = Pictures();
    {
        Screen s;
        TPolygon p = ScreenSquare();
        p.Draw(&s.canvas, nullptr, false);
        EXPECT_EQ(s.At(20, 15), kBrush);
        EXPECT_EQ(s.At(11, 6), kBrush);
        EXPECT_EQ(s.At(5, 15), clWhite);
    }
    {
        Screen s;
        TPolygon p = ScreenSquare();
        p.gradationMode = 1;
        p.Draw(&s.canvas, nullptr, false);
        // Kind 1 runs from top to bottom.
        ExpectGradation(s.At(20, 24), s.At(20, 6), "screen");
        EXPECT_EQ(s.At(5, 15), clWhite);
        // The same colours twice are a plain fill.
        Screen plain;
        // The gradation mode is still 1; equal end colours alone make the fill plain, with the
        // brush colour near both ends.
        p.brushColor2 = p.brushColor;
        p.Draw(&plain.canvas, nullptr, false);
        EXPECT_EQ(plain.At(20, 24), kBrush);
        EXPECT_EQ(plain.At(20, 6), kBrush);
    }
    {
        Screen s;
        s.canvas.ImageStore = &images;
        TPolygon p = WithPicture(ScreenSquare(), 5);
        p.Draw(&s.canvas, nullptr, false);
        EXPECT_TRUE(s.canvas.UseStoredImage);
        EXPECT_EQ(s.At(20, 15), kPicture);
        EXPECT_EQ(s.At(11, 6), kPicture);
        EXPECT_EQ(s.At(5, 15), clWhite);
        // The thumbnail is asked for when the full picture is not.
        p.fullPicture = 0;
        // The canvas still has the flag set from the first drawing, so finding it false shows that
        // Draw sets it each way and does not merely turn it on.
        p.Draw(&s.canvas, nullptr, false);
        EXPECT_FALSE(s.canvas.UseStoredImage);
    }
}

TEST(PolygonScreen, TextureOfNoSizeSkipsOnlyTheFill)
{
    TMixStream images = Pictures();
    Screen s;
    s.canvas.ImageStore = &images;
    // A cell of size 0 can't be repeated across the area, so the fill is left out. The outline
    // doesn't depend on the cell and must still appear, on the closing edge too.
    TPolygon p = WithPicture(ScreenSquare(), 0);
    p.outlined = 1;
    p.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.At(20, 15), clWhite);
    EXPECT_EQ(s.At(20, 5), kPen);
    EXPECT_EQ(s.At(10, 15), kPen);
}

TEST(PolygonScreen, OutlinesOpenAndClosed)
{
    struct Case {
        const char* what;
        int closed, filled, outlined;
        bool inside, closingEdge, firstEdge;
    };
    const Case cases[] = {
        {"outline only", 1, 0, 1, false, true, true},
        {"open polyline", 0, 0, 1, false, false, true},
        // A filled area is bounded: its outline closes whatever closed says.
        {"open, filled and outlined", 0, 1, 1, true, true, true},
        {"closed without outline", 1, 0, 0, false, false, false},
        {"open without outline", 0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        Screen s;
        TPolygon p = ScreenSquare();
        p.closed = std::uint8_t(c.closed);
        p.filled = std::uint8_t(c.filled);
        p.outlined = std::uint8_t(c.outlined);
        p.Draw(&s.canvas, nullptr, false);
        // Comparing the pixel with the colour first turns it into a yes or no that can be held
        // against the table. (10, 15) lies on the closing edge and (20, 5) on the first one.
        EXPECT_EQ(s.At(20, 15) == kBrush, c.inside) << c.what;
        EXPECT_EQ(s.At(10, 15) == kPen, c.closingEdge) << c.what;  // edge 3 back to vertex 0
        EXPECT_EQ(s.At(20, 5) == kPen, c.firstEdge) << c.what;
    }
}

TEST(PolygonScreen, TrueWidthsHideSpecialLineTypes)
{
    // The square is filled as well as outlined, so no ink with true widths means that this line
    // type hides the whole figure, fill included.
    for (const bool trueWidth : {false, true}) {
        Screen s;
        TPolygon p = ScreenSquare();
        p.outlined = 1;
        p.lineType = 9;
        p.Draw(&s.canvas, nullptr, trueWidth);
        EXPECT_EQ(s.Ink() > 0, !trueWidth) << trueWidth;
    }
    // With true widths the pen is the figure's width in pixels (2 px/mm).
    Screen s;
    TPolygon p = ScreenSquare();
    p.filled = 0;
    p.outlined = 1;
    p.penWidth = 2;
    p.Draw(&s.canvas, nullptr, true);
    EXPECT_GE(s.ThicknessAt(20), 6);
    Screen thin;
    // DrawThin pays no heed to the pen width of 2 still set on the figure.
    p.DrawThin(&thin.canvas, nullptr);
    EXPECT_LE(thin.ThicknessAt(20), 2);
}

TEST(PolygonScreen, LockedLayersDrawGrey)
{
    Screen s;
    // The override replaces the pen colour as it is, while the fill turns silver and not the same
    // grey, which keeps the outline visible against it.
    s.canvas.OverrideColor = 0x808080;
    TPolygon p = ScreenSquare();
    p.outlined = 1;
    p.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.At(20, 15), kSilver);
    EXPECT_EQ(s.At(20, 5), 0x808080);
}

TEST(PolygonScreen, OutsideTheWindowNothingIsDrawn)
{
    Screen s;
    TPolygon p = PolygonOf({{100, 100}, {120, 100}, {120, 120}});
    p.outlined = 1;
    p.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.Ink(), 0);
    // A polygon around the whole window still fills it.
    TPolygon around = PolygonOf({{-10, -10}, {100, -10}, {100, 100}, {-10, 100}});
    around.brushColor = kBrush;
    around.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.At(20, 15), kBrush);
}

TEST(PolygonScreen, SelectedPolygonsShowTheirMarksWhilePreviewing)
{
    Screen s;
    TPolygon p = ScreenSquare();
    p.selected = 1;
    p.vertices[0].selected = 1;
    // While previewing, a selected polygon leaves the drawing itself alone and puts its marks on
    // the overlay, so the first surface stays blank.
    s.canvas.PreviewMode = true;
    p.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.Ink(), 0);
    EXPECT_GT(s.OverlayInk(), 0);
    EXPECT_EQ(s.OverlayAt(20, 25), clRed);    // edge 2-3: neither end flagged
    EXPECT_EQ(s.OverlayAt(30, 15), clRed);    // edge 1-2
    // The left sides of the handles, off the edges.
    EXPECT_EQ(s.overlay.Pixel(s.Px(10) - 2, s.Py(5) - 1), clGreen);  // flagged vertex 0
    EXPECT_EQ(s.overlay.Pixel(s.Px(30) - 2, s.Py(5) - 1), clRed);    // vertex 1

    // Without preview a selected polygon draws as usual.
    Screen plain;
    p.Draw(&plain.canvas, nullptr, false);
    EXPECT_EQ(plain.At(20, 15), kBrush);
    EXPECT_EQ(plain.OverlayInk(), 0);
}

TEST(PolygonScreen, TransformedPreviewMovesOnlyFlaggedVertices)
{
    Screen s;
    TPolygon p = ScreenSquare();
    p.vertices[1].selected = 1;
    p.vertices[2].selected = 1;
    // The move is 10 to the right. Vertices 1 and 2 go from x = 30 to 40 and the other two stay,
    // so the square is drawn as 10..40: (35, 15) is newly covered and (15, 15) still is.
    p.DrawTransformed(&s.canvas, nullptr, 0, 0, 10, 0, 1, 1, 0, false);
    EXPECT_EQ(s.At(35, 15), kBrush);
    EXPECT_EQ(s.At(15, 15), kBrush);
    EXPECT_EQ(p.vertices[1].x, 30.0);  // the figure stays

    // Selected: the marks of the moved outline on the overlay.
    Screen marks;
    p.selected = 1;
    p.DrawTransformed(&marks.canvas, nullptr, 0, 0, 10, 0, 1, 1, 0, false);
    EXPECT_EQ(marks.Ink(), 0);
    // The edge 1-2 now stands at x = 40, and it is green because both its ends are flagged; an
    // edge without flagged ends is red.
    EXPECT_EQ(marks.OverlayAt(40, 15), clGreen);
}

// ------------------------------------------------------- printer, metafile

// The square 5..15 on the 20 mm printer tile.
TPolygon PrinterSquare()
{
    return ColouredSquare(5, 5, 10);
}

// Gives the canvas its picture store and the same rectangle for tile and area, so the tile covers
// the whole area. The canvas keeps a bare pointer, so the store must outlive the printer.
void ShowPictures(Printer& prn, TMixStream* images)
{
    prn.canvas->Images = images;
    prn.canvas->TileRect = QRect(0, 0, 200, 200);
    prn.canvas->AreaRect = QRect(0, 0, 200, 200);
}

TEST(PolygonPrinter, BrushGradationAndPictureFills)
{
    TMixStream images = Pictures();
    {
        Printer prn;
        TPolygon p = PrinterSquare();
        p.Print(prn.canvas.get(), nullptr, 0);
        EXPECT_EQ(prn.At(10, 10), kBrush);
        EXPECT_EQ(prn.At(2, 10), clWhite);
    }
    {
        Printer prn;
        ShowPictures(prn, &images);
        TPolygon p = PrinterSquare();
        p.gradationMode = 1;
        p.Print(prn.canvas.get(), nullptr, 0);
        // The samples lie 0.5 inside the two ends of the square 5..15, where the colours should be
        // close to the first and the second brush colour.
        ExpectGradation(prn.At(10, 14.5), prn.At(10, 5.5), "printer");
        EXPECT_EQ(prn.At(2, 10), clWhite);
    }
    {
        Printer prn;
        ShowPictures(prn, &images);
        TPolygon p = WithPicture(PrinterSquare(), 4);
        p.Print(prn.canvas.get(), nullptr, 0);
        EXPECT_EQ(prn.At(10, 10), kPicture);
        EXPECT_EQ(prn.At(6, 6), kPicture);
        EXPECT_EQ(prn.At(2, 10), clWhite);
    }
}

TEST(PolygonPrinter, OutlinesAndPlacedCopies)
{
    Printer prn;
    TPolygon p = PrinterSquare();
    p.filled = 0;
    p.outlined = 1;
    p.penWidth = 0.5;
    p.Print(prn.canvas.get(), nullptr, 0);
    EXPECT_EQ(prn.At(10, 10), clWhite);
    EXPECT_EQ(prn.At(10, 5), kPen);
    EXPECT_EQ(prn.At(5, 10), kPen);  // the closing edge
    // Printed whatever the line type.
    Printer dots;
    // On screen this line type hides the figure when true widths are on; on paper it is printed.
    p.lineType = 9;
    p.Print(dots.canvas.get(), nullptr, 0);
    EXPECT_GT(dots.Ink(), 0);

    // Open and without outline: the clear pen draws nothing.
    Printer none;
    TPolygon q = PrinterSquare();
    q.filled = 0;
    q.closed = 0;
    q.Print(none.canvas.get(), nullptr, 0);
    EXPECT_EQ(none.Ink(), 0);

    // Placed printing draws nothing for a polygon.
    Printer placed;
    TPolygon r = PrinterSquare();
    r.PrintPlaced(placed.canvas.get(), nullptr, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(placed.Ink(), 0);
    Metafile meta;
    // The count is taken before the call because the metafile may hold records already; only the
    // difference tells whether the placed drawing wrote something.
    const std::uint32_t before = meta.recorder.RecordCount();
    r.DrawToMetafilePlaced(meta.canvas.get(), nullptr, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(meta.recorder.RecordCount(), before);
}

// Looks through the brushes the metafile created for a solid one of this colour. The style is
// tested as well, because a brush of another style can carry the same colour value without filling
// an area with it.
bool BrushCreated(Metafile& m, ColorValue colour)
{
    for (const EmfRecord* r : m.All(emf::kCreateBrushIndirect))
        if (r->brush->color == colour && r->brush->style == emf::kBrushSolid)
            return true;
    return false;
}

TEST(PolygonMetafile, BrushGradationAndPictureFills)
{
    TMixStream images = Pictures();
    DrawingSurface below(200, 200);
    // Sets what the gradation and picture fills may need from the canvas: store, tile bitmap and
    // the two rectangles. It takes images and below by reference and the canvas keeps their
    // addresses, so both are declared before the metafiles.
    const auto prepare = [&](Metafile& m) {
        m.canvas->Images = &images;
        m.canvas->TileBitmap = &below;
        m.canvas->TileRect = QRect(0, 0, 200, 200);
        m.canvas->AreaRect = QRect(0, 0, 200, 200);
    };
    {
        Metafile m;
        prepare(m);
        TPolygon p = PrinterSquare();
        p.DrawToMetafile(m.canvas.get(), nullptr, 0);
        EXPECT_TRUE(BrushCreated(m, kBrush));
        // The fill is bounded by a clip region, so a selected region must be on record besides the
        // brush.
        EXPECT_FALSE(m.All(emf::kExtSelectClipRgn).empty());
    }
    {
        Metafile m;
        prepare(m);
        TPolygon p = PrinterSquare();
        p.gradationMode = 1;
        p.DrawToMetafile(m.canvas.get(), nullptr, 0);
        EXPECT_FALSE(m.All(emf::kExtSelectClipRgn).empty());
        // Bands from one colour to the other.
        int brushes = 0;
        for (const EmfRecord* r : m.All(emf::kCreateBrushIndirect))
            brushes += r->brush->style == emf::kBrushSolid;
        // Two solid brushes could be just the end colours; more than two means there are steps
        // between them.
        EXPECT_GT(brushes, 2);
    }
    {
        Metafile m;
        prepare(m);
        TPolygon p = WithPicture(PrinterSquare(), 4);
        p.opaquePicture = 1;  // copied as it is, without masks for its white
        p.DrawToMetafile(m.canvas.get(), nullptr, 0);
        // The picture goes into the metafile as stretched bitmap records. The list is asserted not
        // to be empty before its first entry is read.
        const auto pictures = m.All(emf::kStretchDIBits);
        ASSERT_FALSE(pictures.empty());
        const QImage& image = pictures[0]->picture->image;
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0xFF, 0xC0, 0x00));
    }
}

// ---------------------------------------------------------------- records

TEST(PolygonRecord, WritesItsKeysThenTheCommonOnesThenTheVertices)
{
    TPolygon p = PolygonOf({{10.5, 20}, {0, -1}});
    TRecordWriter out;
    // The indent goes in front of the lines, and vertex rows get one tab more. The order is part
    // of the format checked here: the polygon's own keys, then the common ones, then the vertices.
    // The ".ii" line stands at index 6, which the test with null stores further down relies on.
    p.Write(&out, "\t");
    const std::vector<std::string> expected = {
        "\t/polygon", "\t.tw=1",   "\t.th=1",    "\t.ta=0",          "\t.ox=0",           "\t.oy=0",
        "\t.ii=-1",   "\t.ap=255", "\t.cflg=1",  "\t.fflg=1",        "\t.oflg=0",         "\t.gflg=0",
        "\t.iflg=0",  "\t.filename=", "\t.pw=0.15", "\t.ps=1",       "\t.pc=0",           "\t.bc=16777215",
        "\t.bc2=16777215", "\t.gm=0", "\t.sp=0",  "\t.fc=0",         "\t.xy {",           "\t\t10.5,20",
        "\t\t0,-1",  "\t}"};
    EXPECT_EQ(Lines(out), expected);

    // Without vertices the list is written empty.
    TPolygon empty;
    TRecordWriter none;
    empty.Write(&none, "");
    const std::vector<std::string> lines = Lines(none);
    // With fewer than two lines the index size - 2 would wrap round to a huge value, so the test
    // stops here instead.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], ".xy {");
    EXPECT_EQ(lines.back(), "}");
    TPolygon back;
    ReadRecord(back, none);
    EXPECT_EQ(back.VertexCount(), 0);
}

TEST(PolygonRecord, RoundTrip)
{
    // The values differ from the defaults so that a key lost in writing or reading would show. The
    // third vertex pairs a very small number with one of many digits, to check that the text form
    // keeps both within the 1e-9 that ExpectVertices allows.
    TPolygon p = PolygonOf({{1.25, 2}, {-3, 4.5}, {1e-5, 123456.789}});
    p.closed = 0;
    p.filled = 0;
    p.outlined = 1;
    p.opaquePicture = 1;
    p.fullPicture = 1;
    p.textureWidth = 2.5;
    p.textureHeight = 0.125;
    p.textureAngle = -30;
    p.textureOffsetX = 1.5;
    p.textureOffsetY = -2;
    p.alpha = 17;
    p.imageIndex = 3;
    p.fileName = Sjis(u8"./絵 1.png");
    p.name = "outline";
    p.penWidth = 0.35;
    p.lineType = 5;
    p.penColor = 0x123456;
    p.brushColor = -1;
    p.brushColor2 = 0x00FF00;
    p.gradationMode = 3;
    TRecordWriter written;
    p.Write(&written, "\t\t");

    TPolygon back;
    ReadRecord(back, written);
    back.UpdateBounds(nullptr);
    ExpectVertices(back, {{1.25, 2}, {-3, 4.5}, {1e-5, 123456.789}}, "read");
    EXPECT_EQ(back.closed, 0);
    EXPECT_EQ(back.filled, 0);
    EXPECT_EQ(back.outlined, 1);
    EXPECT_EQ(back.opaquePicture, 1);
    EXPECT_EQ(back.fullPicture, 1);
    EXPECT_EQ(back.textureWidth, 2.5);
    EXPECT_EQ(back.textureHeight, 0.125);
    EXPECT_EQ(back.textureAngle, -30.0);
    EXPECT_EQ(back.textureOffsetX, 1.5);
    EXPECT_EQ(back.textureOffsetY, -2.0);
    EXPECT_EQ(back.alpha, 17);
    EXPECT_EQ(back.imageIndex, 3);
    EXPECT_EQ(back.fileName, p.fileName);
    EXPECT_EQ(back.name, "outline");
    EXPECT_EQ(back.brushColor, -1);
    EXPECT_EQ(back.gradationMode, 3);
    EXPECT_EQ(back.left, -3.0);
    // Writing the polygon again and comparing the text also covers the values not compared one by
    // one above, such as pen width, line type, pen colour and second brush colour.
    TRecordWriter again;
    back.Write(&again, "\t\t");
    EXPECT_EQ(Lines(again), Lines(written));
}

TEST(PolygonRecord, KeysInAnyCaseAndTheirFallbacks)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const TPolygon&)> check;
    };
    // An unreadable value gives a fixed fallback and not the field's default: 0 for the texture
    // sizes and the angle, -1 for the index, 255 for alpha, 1 for the flags. Alpha keeps the
    // remainder by 256 with its sign, so 300 gives 44 and -300 gives -44. A flag reads as 1 for
    // "1" and as 0 for another number such as 2.
    const Case cases[] = {
        {"TW", "3", [](const TPolygon& p) { return p.textureWidth == 3; }},
        {"tw", "abc", [](const TPolygon& p) { return p.textureWidth == 0; }},
        {"Th", "", [](const TPolygon& p) { return p.textureHeight == 0; }},
        {"TA", "x", [](const TPolygon& p) { return p.textureAngle == 0; }},
        {"ii", "abc", [](const TPolygon& p) { return p.imageIndex == -1; }},
        {"II", "7", [](const TPolygon& p) { return p.imageIndex == 7; }},
        {"ap", "300", [](const TPolygon& p) { return p.alpha == 44; }},
        {"AP", "-1", [](const TPolygon& p) { return p.alpha == -1; }},
        {"ap", "-300", [](const TPolygon& p) { return p.alpha == -44; }},
        {"ap", "abc", [](const TPolygon& p) { return p.alpha == 255; }},
        {"Cflg", "0", [](const TPolygon& p) { return p.closed == 0; }},
        {"fflg", "2", [](const TPolygon& p) { return p.filled == 0; }},
        {"OFLG", "?", [](const TPolygon& p) { return p.outlined == 1; }},
        {"gflg", "", [](const TPolygon& p) { return p.opaquePicture == 1; }},
        {"iflg", "1", [](const TPolygon& p) { return p.fullPicture == 1; }},
        {"FILENAME", "a.jpg", [](const TPolygon& p) { return p.fileName == "a.jpg"; }},
        // The common keys stay exact.
        {"pw", "2", [](const TPolygon& p) { return p.penWidth == 2; }},
        {"PW", "2", [](const TPolygon& p) { return p.penWidth == 0.15; }},
    };
    for (const Case& c : cases) {
        TPolygon p;
        // Both start at 1 so that a 0 found afterwards must come from the value read.
        p.closed = 1;
        p.filled = 1;
        p.ReadProperty(c.key, c.value);
        EXPECT_TRUE(c.check(p)) << c.key << "=" << c.value;
    }
    // Reading leaves the bounds to the vertex rows and the container.
    TPolygon p = PolygonOf({{0, 0}, {10, 10}});
    // The vertex is moved behind the polygon's back, so the stored width of 10 is out of date.
    // Reading a key must leave it so; a recomputation would give 30.
    p.vertices[1].x = 30;
    p.ReadProperty("tw", "2");
    EXPECT_EQ(p.width, 10.0);
}

TEST(PolygonRecord, ImportShiftsThePictureIndex)
{
    struct Case {
        const char* value;
        int base;
        int expected;
    };
    // The base is added to an index that names a picture: 2 + 4 = 6. An index of -1, read or
    // fallen back to, stays -1 and isn't shifted to 3. The largest int plus 1 does not fit, and
    // becomes -1 as well.
    for (const Case& c : {Case{"0", 4, 4}, Case{"2", 4, 6}, Case{"-1", 4, -1}, Case{"x", 4, -1}, Case{"0", 0, 0},
                          Case{"2147483647", 1, -1}}) {
        TPolygon p;
        p.ReadImportProperty("ii", c.value, c.base);
        EXPECT_EQ(p.imageIndex, c.expected) << c.value << " + " << c.base;
    }
    // The other keys read as they always do.
    TPolygon p;
    p.ReadImportProperty("TW", "3", 4);
    p.ReadImportProperty("pc", "255", 4);
    EXPECT_EQ(p.textureWidth, 3.0);
    EXPECT_EQ(p.penColor, 255);

    // A whole record through the import reader.
    TPolygon written = PolygonOf({{0, 0}, {1, 1}});
    written.imageIndex = 0;
    TRecordWriter record;
    written.Write(&record, "");
    TPolygon imported;
    // The record says 0 and the base is 4, so the polygon names the first picture brought in
    // behind four existing ones.
    ReadRecord(imported, record, 4);
    EXPECT_EQ(imported.imageIndex, 4);
    EXPECT_EQ(imported.VertexCount(), 2);
}

TEST(PolygonRecord, ExportCopiesEachPictureOnce)
{
    TMixStream document;
    // Each picture gets its own colour, so the bytes found in the figure file tell which one was
    // copied: picture 3 has colour 0x40.
    for (int i = 0; i < 4; ++i)
        document.AddEntryFromMemory("pic" + std::to_string(i), ".png", PicturePng(ColorValue(0x10 * (i + 1))));
    document.Entries[3].Note = "kept";
    // The file starts with one entry, so the copied picture gets index 1. A copy that kept the
    // source's index 3, or counted from 0, would show up.
    TMixStream figureFile;
    figureFile.AddEntryFromMemory("already", ".jpg", "x");
    TStringList imageMap;
    TRecordWriter out;

    TPolygon a = PolygonOf({{0, 0}, {1, 0}, {1, 1}});
    TPolygon b = PolygonOf({{5, 5}, {6, 5}, {6, 6}});
    TPolygon none = PolygonOf({{0, 0}, {2, 2}});
    TPolygon missing = PolygonOf({{0, 0}, {3, 3}});
    a.imageIndex = 3;
    b.imageIndex = 3;
    missing.imageIndex = 9;
    // The first export copies picture 3 and notes its new index in imageMap; the second finds 3
    // there and writes the same index without copying. The map has to be shared by the figures of
    // one export for that to work.
    a.WriteExport(&out, "", &document, &figureFile, &out, &imageMap);
    b.WriteExport(&out, "", &document, &figureFile, &out, &imageMap);
    none.WriteExport(&out, "", &document, &figureFile, &out, &imageMap);
    missing.WriteExport(&out, "", &document, &figureFile, &out, &imageMap);

    ASSERT_EQ(figureFile.Count(), 2);
    EXPECT_EQ(figureFile.GetEntryName(1), "pic3");
    EXPECT_EQ(figureFile.GetEntryExt(1), ".png");
    EXPECT_EQ(figureFile.GetEntryReservedText(1), "");  // entries the program adds carry no note
    // The text from the entry's offset to the end of the blob is exactly the picture, since the
    // entry is the last one in the file.
    EXPECT_EQ(figureFile.JoinedBlob().substr(std::size_t(figureFile.Entries[1].Offset)), PicturePng(0x40));
    // The map gains two lines for the one copied picture: its old index alone and the pair of old
    // and new index. The polygon without a picture and the one naming entry 9 of four add nothing.
    EXPECT_EQ(Lines(imageMap), (std::vector<std::string>{"3", "3=1"}));

    std::vector<std::string> indexes;
    for (const std::string& line : Lines(out))
        if (line.rfind(".ii=", 0) == 0)
            indexes.push_back(line);
    EXPECT_EQ(indexes, (std::vector<std::string>{".ii=1", ".ii=1", ".ii=-1", ".ii=-1"}));
    // The figure's own index is not changed by the export.
    EXPECT_EQ(a.imageIndex, 3);

    // Apart from ii, the export writes the record as Write does.
    TRecordWriter exported, written;
    // A polygon without a picture is used because its index is -1 in both records, so the texts
    // can be compared whole.
    none.WriteExport(&exported, "\t", &document, &figureFile, nullptr, &imageMap);
    none.Write(&written, "\t");
    EXPECT_EQ(Lines(exported), Lines(written));
}

// --------------------------------------------------------------- pictures

TEST(PolygonPictures, PasteCopiesThePictureIntoTheTarget)
{
    TMixStream source = Pictures();
    TMixStream target;
    target.AddEntryFromMemory("first", ".bmp", "bytes");
    TPolygon p = PolygonOf({{0, 0}, {1, 1}});
    p.imageIndex = 1;
    // The picture is added behind the target's one entry, so the new index 1 equals the source's
    // by chance. The second paste, from the same index 1, gets 2 and shows that the index is the
    // one in the target.
    p.PasteImages(&source, &target, nullptr);
    EXPECT_EQ(p.imageIndex, 1);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.GetEntryName(1), "orange");
    TPolygon q = PolygonOf({{0, 0}, {1, 1}});
    q.imageIndex = 1;
    q.PasteImages(&source, &target, nullptr);
    EXPECT_EQ(q.imageIndex, 2);  // every pasted polygon its own copy

    TPolygon beyond = PolygonOf({{0, 0}, {1, 1}});
    beyond.imageIndex = 5;
    // Index 5 is beyond the two source pictures, so the polygon ends up without a picture and the
    // target isn't added to.
    beyond.PasteImages(&source, &target, nullptr);
    EXPECT_EQ(beyond.imageIndex, -1);
    TPolygon without;
    without.PasteImages(&source, &target, nullptr);
    EXPECT_EQ(without.imageIndex, -1);
    EXPECT_EQ(target.Count(), 3);
}

DrawingSurface SmallPicture()
{
    // Width and height differ, so a mix-up of the two would be seen when the picture is measured.
    DrawingSurface s(3, 2);
    s.FillRect(0, 0, 3, 2, kPicture);
    return s;
}

// Owns a temporary folder that Qt removes with the object, so the files last as long as the test's
// local variable. Tests check dir.isValid() first, because creating the folder can fail.
struct PictureFiles {
    QTemporaryDir dir;
    AnsiString Path(const char* name) const { return dir.path().toStdString() + "/" + name; }
    AnsiString Folder() const { return dir.path().toStdString() + "/"; }
    int FileCount() const { return int(QDir(dir.path()).entryList(QDir::Files).size()); }
    // Writes the small picture as a PNG file of that name.
    void Png(const char* name) const
    {
        TPNGObject png;
        png.Assign(SmallPicture());
        png.SaveToFile(Path(name));
    }
    // The same as a JPEG file.
    void Jpeg(const char* name) const
    {
        TJPEGImage jpeg;
        jpeg.Assign(SmallPicture());
        jpeg.SaveToFile(Path(name));
    }
    // The same as a bitmap, a PNG and a JPEG file of these names.
    void Pictures(const char* bmp, const char* png, const char* jpg) const
    {
        SaveBitmapToFile(SmallPicture(), Path(bmp));
        Png(png);
        Jpeg(jpg);
    }
};

TEST(PolygonPictures, AddImageFileByExtension)
{
    PictureFiles files;
    ASSERT_TRUE(files.dir.isValid());
    files.Pictures("photo.BMP", "shot.Png", "snap.jpg");
    files.Jpeg("snap.jpeg");
    WritePictureFile(files.Path("broken.png"), "not a picture");
    WritePictureFile(files.Path("broken.bmp"), "BM not a picture");
    // Counted after the test files are written, so that a later difference can only be a file left
    // behind by AddImageFile.
    const int before = files.FileCount();

    TMixStream images;
    // The result is the new entry's index. The extension is recognised in capitals too; a bitmap
    // is converted and stored as ".png", while the other kinds keep their extension as the file
    // name spells it, such as ".Png".
    EXPECT_EQ(TPolygon::AddImageFile(&images, files.Path("photo.BMP")), 0);
    EXPECT_EQ(images.GetEntryName(0), "photo");
    EXPECT_EQ(images.GetEntryExt(0), ".png");
    // Starts at 1 x 1, so the width of 3 found afterwards shows that loading gives the surface the
    // picture's size.
    DrawingSurface decoded(1, 1);
    ASSERT_TRUE(images.LoadPngEntry(0, decoded));
    EXPECT_EQ(decoded.Width(), 3);
    EXPECT_EQ(decoded.Pixel(1, 1), kPicture);
    EXPECT_EQ(files.FileCount(), before);  // nothing written beside the picture

    EXPECT_EQ(TPolygon::AddImageFile(&images, files.Path("shot.Png")), 1);
    EXPECT_EQ(images.GetEntryExt(1), ".Png");
    EXPECT_EQ(TPolygon::AddImageFile(&images, files.Path("snap.jpg")), 2);
    EXPECT_EQ(images.GetEntryExt(2), ".jpg");
    EXPECT_EQ(TPolygon::AddImageFile(&images, files.Path("snap.jpeg")), 3);
    EXPECT_EQ(images.GetEntryExt(3), ".jpeg");
    // Two files have a known extension but no readable picture, and the third is of another kind
    // and doesn't exist. They give -1 and must add no entry, which the count below checks.
    for (const char* refused : {"broken.png", "broken.bmp", "nothing.gif"})
        EXPECT_EQ(TPolygon::AddImageFile(&images, files.Path(refused)), -1) << refused;
    EXPECT_EQ(images.Count(), 4);
    EXPECT_EQ(TPolygon::AddImageFile(nullptr, files.Path("photo.BMP")), -1);
}

TEST(PolygonPictures, AddedPicturesAreMeasuredFromTheirHeaders)
{
    PictureFiles files;
    ASSERT_TRUE(files.dir.isValid());
    files.Pictures("photo.bmp", "shot.png", "snap.jpg");
    // A PNG header of 5 x 4 followed by no picture: it is taken as it is, by
    // its header, for it is not decoded on the way into the store.
    std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x05\0\0\0\x04", 24);
    // The header is built with its length, 24, because it contains zero bytes at which a plain C
    // string would end. In PNG the width takes bytes 16 to 19 and the height 20 to 23, here 5 and
    // 4.
    WritePictureFile(files.Path("header.png"), head + "no picture data");

    TMixStream images;
    const char* names[] = {"photo.bmp", "shot.png", "snap.jpg", "header.png"};
    const int sizes[][2] = {{3, 2}, {3, 2}, {3, 2}, {5, 4}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        // The store starts empty and takes the files in order, so the index returned must equal
        // the loop's counter; the sizes are then read from that entry.
        ASSERT_EQ(TPolygon::AddImageFile(&images, files.Path(names[i])), i);
        EXPECT_EQ(images.Entries[std::size_t(i)].Width, sizes[i][0]);
        EXPECT_EQ(images.Entries[std::size_t(i)].Height, sizes[i][1]);
    }
}

TEST(PolygonPictures, LoadTextureImageAddsEachFileOnce)
{
    PictureFiles files;
    ASSERT_TRUE(files.dir.isValid());
    files.Png("tile.png");
    files.Png("other.png");

    TMixStream images;
    TStringList names;
    TPolygon a, b, c;
    a.fileName = "./tile.png";
    b.fileName = files.Path("tile.png");
    c.fileName = "./other.png";
    // The relative name is completed with the folder before it is looked up in names, so
    // "./tile.png" and the full path are one file and share index 0. Names and pictures grow side
    // by side, and a name's place in the list is its picture's index.
    a.LoadTextureImage(files.Folder(), &images, &names, true);
    b.LoadTextureImage(files.Folder(), &images, &names, true);
    c.LoadTextureImage(files.Folder(), &images, &names, true);
    EXPECT_EQ(a.imageIndex, 0);
    EXPECT_EQ(b.imageIndex, 0);
    EXPECT_EQ(c.imageIndex, 1);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(Lines(names), (std::vector<std::string>{files.Path("tile.png"), files.Path("other.png")}));

    struct Case {
        const char* what;
        AnsiString fileName;
        bool load;
    };
    // The index is set to 5 first, so that -1 shows it was reset. The first case names a file that
    // is already in the list and still ends at -1, because loading is switched off.
    for (const Case& k : {Case{"not loaded", "./tile.png", false}, Case{"no file", "./none.png", true},
                          Case{"no name", "", true}, Case{"not a picture kind", "./tile.gif", true}}) {
        TPolygon p;
        p.imageIndex = 5;
        p.fileName = k.fileName;
        p.LoadTextureImage(files.Folder(), &images, &names, k.load);
        EXPECT_EQ(p.imageIndex, -1) << k.what;
    }
    EXPECT_EQ(images.Count(), 2);
}

TEST(PolygonPictures, LoadMissingTextureImageCountsFromTheBase)
{
    PictureFiles files;
    ASSERT_TRUE(files.dir.isValid());
    files.Png("tile.png");

    TMixStream images = Pictures();  // two pictures before the import
    TStringList names;
    TPolygon bound, first, second;
    bound.imageIndex = 0;
    bound.fileName = "./tile.png";
    first.fileName = "./tile.png";
    second.fileName = "./tile.png";
    // The base is the number of pictures held before the import; a picture's index is the base
    // plus its name's place in the list. The first polygon adds the file at place 0 and gets 2 + 0
    // = 2, and the second finds the name there and gets 2 again.
    bound.LoadMissingTextureImage(2, files.Folder(), &images, &names, true);
    EXPECT_EQ(bound.imageIndex, 0);  // already bound: left alone
    first.LoadMissingTextureImage(2, files.Folder(), &images, &names, true);
    EXPECT_EQ(first.imageIndex, 2);
    second.LoadMissingTextureImage(2, files.Folder(), &images, &names, true);
    EXPECT_EQ(second.imageIndex, 2);
    // Two pictures from before and one loaded: the bound polygon did not load its file, and the
    // second one reused the first's.
    EXPECT_EQ(images.Count(), 3);
}

}  // namespace

namespace {

TEST(PolygonRobustness, HugeAndUndefinedValuesDrawWithoutHarm)
{
    TMixStream images = Pictures();
    const double nan = std::nan("");
    // Besides huge, undefined and infinite numbers, the list has a size close to zero and zero
    // itself, which matter where a width is divided by.
    const double values[] = {1e300, -1e300, nan, double(INFINITY), 1e-300, 0};
    for (const double v : values) {
        for (const int picture : {-1, 1}) {
            TPolygon p = PolygonOf({{0, 0}, {v, 0}, {v, v}, {0, 10}});
            p.imageIndex = picture;
            p.fullPicture = 1;
            p.outlined = 1;
            // Without a picture the polygon is filled with a gradation, with one it is filled from
            // the store, so the two passes take different fill paths.
            p.gradationMode = picture < 0 ? 2 : 0;
            p.brushColor = kBrush;
            p.textureWidth = v;
            p.textureHeight = 1;
            p.textureAngle = v;
            p.textureOffsetX = v;
            p.alpha = 100;
            p.UpdateBounds(nullptr);
            Screen s;
            s.canvas.ImageStore = &images;
            p.Draw(&s.canvas, nullptr, true);
            // Flags the vertices so that the transformed drawing moves them by the extreme value
            // instead of leaving them in place.
            p.SelectAllVertices(true);
            p.DrawTransformed(&s.canvas, nullptr, 0, 0, v, 0, 1, 1, 1, false);
            Printer prn;
            ShowPictures(prn, &images);
            p.Print(prn.canvas.get(), nullptr, 0);
            Metafile m;
            m.canvas->Images = &images;
            p.DrawToMetafile(m.canvas.get(), nullptr, 0);
            // The end record is there only if the metafile was completed after the drawing. Most
            // calls in this loop have no check of their own; it is enough that they return.
            EXPECT_FALSE(m.All(emf::kEof).empty());
            p.HitTest(1, 1, 0, false, 0, false, nullptr);
            p.Transform(0, 0, 0, 0, v, v, v, 0, nullptr);
            p.FitToRect(0, 0, v, v);
            TRecordWriter record;
            p.Write(&record, "");
            TPolygon back;
            ReadRecord(back, record);
            // Only the number of rows is checked, for undefined and infinite values can't be
            // compared usefully: each vertex must still be written as a row that reads back as
            // one.
            EXPECT_EQ(back.VertexCount(), 4);
        }
    }
    // Null canvases, lists and containers are ignored.
    TPolygon p = ScreenSquare();
    p.Draw(nullptr, nullptr, false);
    p.DrawTransformed(nullptr, nullptr, 0, 0, 0, 0, 1, 1, 0, false);
    p.DrawPoints(nullptr, p.vertices.data(), false);
    p.DrawVertexHandles(nullptr, p.vertices.data(), true);
    p.Print(nullptr, nullptr, 0);
    p.DrawToMetafile(nullptr, nullptr, 0);
    // Without a list there is nothing to count, so the result is 0, and yet the polygon is marked
    // as selected. Callers that pass null must look at the figure and not at the result.
    EXPECT_EQ(p.SelectInRect(nullptr, 0, 0, 50, 50, false, nullptr), 0);
    EXPECT_EQ(p.selected, 1);
    // The point is vertex 0. The polygon is still reported as the figure found, although there is
    // no list to receive the targets.
    EXPECT_EQ(p.CollectSnapTargets(nullptr, nullptr, nullptr, nullptr, nullptr, 10, 5, 1, nullptr), &p);
    p.Write(nullptr, "");
    p.WriteExport(nullptr, "", nullptr, nullptr, nullptr, nullptr);
    p.Mirror(nullptr, nullptr);
    p.Deform(nullptr, nullptr);
    p.GetBoundsRect(nullptr);
    p.imageIndex = 1;
    TRecordWriter out;
    // The index is 1, but with no store to copy from the record must not name a picture, so -1 is
    // written. The figure keeps its index until PasteImages below resets it.
    p.WriteExport(&out, "", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(out.Lines()[6], ".ii=-1");
    p.PasteImages(nullptr, nullptr, nullptr);
    EXPECT_EQ(p.imageIndex, -1);
    // The null axis and the null corners given to Mirror and Deform above have left the polygon in
    // its place.
    EXPECT_EQ(p.left, 10.0);
}

}  // namespace
