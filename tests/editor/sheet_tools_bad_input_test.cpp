// Figures as broken files bring them (corners that are no numbers or
// 1e300, polygons of 0 to 2 vertices, paths without nodes, faces whose
// picture is beyond the picture list) under the face, hull, glue margin,
// roof joint, Bezier, vertex, stretch and deformation tools: each gives its
// message or its result, nothing crashes or hangs, and what the tools build
// or change has finite coordinates.

#include "drawtools_fixture.h"

#include "figures/dpath.h"
#include "figures/group.h"
#include "figures/sikaku.h"
#include "figures/ten.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

using namespace childtest;

// Runs a table of click sequences, each on a page filled anew with damaged and sound figures, and
// then checks the coordinates of what lies on the layer. Fill makes the window and the figures,
// and Put notes in a set those that hold NaN from the start, since a tool cannot be blamed for
// them. FiniteFigure judges the rest, so a figure that a tool adds is checked as well. The clicks
// of a row count on the positions Fill gives, so Fill has to run before them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Finite(const XY& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether every coordinate the figure holds is a finite number.
bool FiniteFigure(const TZukei* f)
{
    // A polygon without vertices passes, because all_of over an empty range is true; the same
    // holds for a path without nodes and a group without children.
    if (const auto* polygon = dynamic_cast<const TPolygon*>(f))
        return std::all_of(polygon->vertices.begin(), polygon->vertices.end(), [](const XY& v) { return Finite(v); });
    if (const auto* face = dynamic_cast<const TSikaku*>(f)) {
        for (int i = 0; i < 4; ++i)
            if (!std::isfinite(face->GetCornerX(i)) || !std::isfinite(face->GetCornerY(i)))
                return false;
        return true;
    }
    if (const auto* path = dynamic_cast<const TDPath*>(f))
        return std::all_of(path->nodes.begin(), path->nodes.end(), [](const TDPointInfo& n) { return Finite(n); });
    if (const auto* line = dynamic_cast<const TSen*>(f))
        return Finite(line->ends[0]) && Finite(line->ends[1]);
    if (const auto* point = dynamic_cast<const TTen*>(f))
        return std::isfinite(point->point.x) && std::isfinite(point->point.y);
    // Groups are searched to any depth, as each child goes through this same function.
    if (const auto* group = dynamic_cast<const TGroup*>(f))
        return std::all_of(group->children.begin(), group->children.end(), FiniteFigure);
    // Kinds of figure not tested above count as finite, so a tool that builds another kind needs
    // its own branch here to be checked.
    return true;
}

class SheetToolsBadInputTest : public DrawToolsTest {
protected:
    // Holds addresses that are only compared, not followed. A figure missing from the set must end
    // up finite.
    std::set<const TZukei*> broken;

    // Gives the figure its bounds, hands it to the layer and returns the same pointer; nothing
    // here deletes it afterwards.
    template <class T>
    T* Put(T* figure, bool isBroken)
    {
        figure->UpdateBounds(nullptr);
        Layer().AddChild(figure);
        if (isBroken)
            broken.insert(figure);
        return figure;
    }
    TPolygon* Polygon(std::initializer_list<XY> vertices, bool isBroken)
    {
        auto* polygon = new TPolygon();
        for (const XY& v : vertices)
            polygon->vertices.push_back(v);
        return Put(polygon, isBroken);
    }
    void Fill()
    {
        MakeWindow(1.0);
        // An address left from the page before could match a new figure allocated in the same
        // place and spare it the check.
        broken.clear();
        Polygon({{0, 0}, {kNaN, 5}, {10, 0}}, true);
        // 1e300 is itself finite, so this polygon is not exempt, but its square overflows a
        // double: a length worked out as x * x + y * y becomes infinite.
        Polygon({{0, 20}, {1e300, 20}, {0, 1e300}}, false);
        Polygon({{20, 0}, {30, 0}}, false);
        Polygon({{20, 10}}, false);
        Polygon({}, false);
        Put(new TDPath(), false);
        auto* face = new TSikaku();
        const XY corners[] = {{40, 0}, {50, 0}, {50, 10}, {40, 10}};
        for (int i = 0; i < 4; ++i) {
            face->SetCornerX(i, corners[i].x);
            face->SetCornerY(i, corners[i].y);
        }
        face->imageIndex = 99;
        Put(face, false);
        auto* noNumber = new TTen();
        noNumber->point = XYZ{kNaN, 3, 0};
        Put(noNumber, true);
        // Three sound points, not on one line, give the tools over a box something to work on
        // beside the damaged figures.
        for (const XY& p : {XY{5, 30}, XY{15, 30}, XY{10, 40}}) {
            auto* point = new TTen();
            point->point = XYZ{p.x, p.y, 0};
            Put(point, false);
        }
        form->RedrawView(true);
    }
    void ClickWith(double x, double y, Qt::KeyboardModifiers keys)
    {
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, keys, ToPixel(*form, x, y));
    }
};

TEST_F(SheetToolsBadInputTest, BrokenFiguresGiveMessagesOrResultsAndNoNumbersThatAreNone)
{
    // The lambdas capture the test object and not the window, so they click on whichever window
    // Fill has just made.
    const struct {
        const char* what;
        std::function<void()> clicks;
    } rows[] = {
        {"hull over everything",
         [this] {
             Enter(tmConvexHullStart);
             Click(-5, -5);
             Click(60, 45);
         }},
        {"hull over the point of no number and the path",
         [this] {
             // The box from (-2, 2) to (2, 4) holds no finite vertex of the page; only the y of 3
             // of the NaN point falls within its range.
             Enter(tmConvexHullStart);
             Click(-2, 2);
             Click(2, 4);
         }},
        {"face turned with its picture beyond the list",
         [this] {
             Enter(tmFaceRotate);
             // The second click turns the face as the first one left it.
             Click(45, 5);
             Click(45, 5);
         }},
        {"vertices of a polygon of two",
         [this] {
             Enter(tmVertexMovePolygon);
             // The first two clicks are at the middle of the only edge, from (20, 0) to (30, 0),
             // and the last two on its ends.
             Click(25, 0);
             ClickWith(25, 0, Qt::ControlModifier);
             ClickWith(20, 0, Qt::ControlModifier | Qt::ShiftModifier);
             ClickWith(30, 0, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"vertices of a polygon with no number",
         [this] {
             Enter(tmVertexMovePolygon);
             Click(5, 0);
             ClickWith(5, 0, Qt::ControlModifier);
             Click(10, 0);
             Click(12, -5);
         }},
        {"vertices of a polygon reaching 1e300",
         [this] {
             Enter(tmVertexMovePolygon);
             Click(5, 20);
             ClickWith(5, 20, Qt::ControlModifier);
             Click(0, 20);
             Click(2, 25);
         }},
        {"stretch over them all",
         [this] {
             Enter(tmParametricRangeStart);
             Click(-5, -5);
             Click(60, 45);
             Click(0, 0);
             Click(3, 4);
         }},
        {"deformation onto four equal points",
         [this] {
             Enter(tmFreeDeformStart);
             Click(-5, -5);
             Click(60, 45);
             // All four corners fall on one point, so the target has neither width nor height to
             // map onto.
             for (int i = 0; i < 4; ++i)
                 Click(20, 20);
         }},
        {"deformation onto a line",
         [this] {
             Enter(tmFreeDeformStart);
             Click(-5, -5);
             Click(60, 45);
             for (const XY& p : {XY{0, 0}, XY{10, 0}, XY{20, 0}, XY{30, 0}})
                 Click(p.x, p.y);
         }},
        {"glue tab on a polygon of two",
         [this] {
             Enter(tmGlueTabEdge);
             Click(25, 0);
             Click(25, 5);
         }},
        {"roof joint on an edge of 1e300",
         [this] {
             Enter(tmRoofJointEdge);
             Click(5, 20);
             Click(5, 30);
         }},
        {"glue tab beside an edge of 1e300",
         [this] {
             Enter(tmGlueTabEdge);
             // This edge is the closing one, from (0, 1e300) back to (0, 20), so x = 0, y = 25
             // lies on it.
             Click(0, 25);
             Click(5, 25);
         }},
        {"poly-Bezier on the broken figures",
         [this] {
             Enter(tmPolyBezierFirst);
             Click(0, 0);
             Click(20, 10, Qt::RightButton);
             Click(5, 0, Qt::RightButton);
             QTest::keyClick(form->PaintBox(), Qt::Key_Return);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Fill();
        row.clicks();
        int at = 0;
        for (const TZukei* f : Layer().children) {
            if (broken.count(f) == 0) {
                EXPECT_TRUE(FiniteFigure(f)) << "figure " << at;
            }
            ++at;
        }
        // Undo is called twice whatever number of steps the row left, so it must also stand a call
        // with nothing to take back.
        form->Undo();
        form->Undo();
    }
}

}  // namespace
