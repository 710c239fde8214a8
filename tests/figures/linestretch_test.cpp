// The stretch's step for a line (StretchLine) against the general step it
// stands for: the reach taken before, Transform, the reach taken after and
// SetSelected(false). The same line bit for bit, the same answer and the
// same reach, for ends selected or not, end marks, labels, ends not finite
// or far out, turned, scaled and plain moves, on canvases measuring pens
// by their width or not; many lines' spans joined apart against each taken
// by the reach; the end move against the steps it joins; and the box's
// mark of a page, its lines marked in place, against each figure's own.
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/linestretch.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "geometry/measures.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct LineCase {
    const char* name;
    XY a, b;
    bool selectA, selectB;
    int markKind = 0;
    double markSize = 0.0;
    int labelMode = 0;
    double penWidth = 0.15;
};

struct MoveCase {
    const char* name;
    double cx, cy, dx, dy, sx, sy, angle;
};

TSen LineOf(const LineCase& c)
{
    TSen line(c.a.x, c.a.y, c.b.x, c.b.y);
    line.penWidth = c.penWidth;
    line.labelMode = std::uint8_t(c.labelMode);
    line.ends[1].markKind = c.markKind;
    line.ends[1].markSize = c.markSize;
    line.ends[0].selected = c.selectA ? 1 : 0;
    line.ends[1].selected = c.selectB ? 1 : 0;
    line.selected = 1;
    line.UpdateBounds(nullptr);
    return line;
}

// The fields the two steps change, byte for byte (a NaN equals itself).
std::string Bytes(const TSen& line)
{
    std::string out;
    const auto add = [&](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
    for (const XY& end : line.ends) {
        add(&end.x, sizeof end.x);
        add(&end.y, sizeof end.y);
        add(&end.selected, sizeof end.selected);
    }
    add(&line.left, sizeof line.left);
    add(&line.top, sizeof line.top);
    add(&line.width, sizeof line.width);
    add(&line.height, sizeof line.height);
    add(&line.selected, sizeof line.selected);
    return out;
}

std::string BoxText(const TScreenReach& reach)
{
    ScreenBox box;
    bool any = false;
    if (!reach.Box(box, any))
        return "not finite";
    if (!any)
        return "nothing";
    std::ostringstream text;
    text.precision(17);
    text << box.top << " " << box.bottom << " " << box.left << " " << box.right;
    return text.str();
}

TEST(LineStretchTest, GivesTheGeneralStepsLineAndReach)
{
    const std::vector<LineCase> lines = {
        {"both ends selected", {10, 20}, {30, 45}, true, true},
        {"the first end selected", {10, 20}, {30, 45}, true, false},
        {"the second end selected", {10, 20}, {30, 45}, false, true},
        {"no end selected", {10, 20}, {30, 45}, false, false},
        {"an end mark", {10, 20}, {30, 45}, false, true, 3, 2.5},
        {"a wide pen", {-5, 7}, {12, -9}, true, false, 0, 0.0, 0, 3.0},
        {"a label", {10, 20}, {30, 45}, true, true, 0, 0.0, 1},
        {"an end at infinity", {10, 20}, {kInf, 45}, true, true},
        {"an end not a number", {10, 20}, {30, kNaN}, false, true},
        {"the first end not a number", {kNaN, 20}, {30, 45}, true, false},
        {"ends far out", {1e300, -1e300}, {-1e300, 1e300}, true, false},
        {"one point", {4, 4}, {4, 4}, true, true},
    };
    const std::vector<MoveCase> moves = {
        {"plain", 100, 50, 12.5, -3.25, 1.0, 1.0, 0.0},
        {"scaled", 100, 50, 12.5, -3.25, 1.5, 0.75, 0.0},
        {"turned", 100, 50, 0.0, 0.0, 1.0, 1.0, 0.5235987755982988},
        {"turned and scaled", -20, 5, 7.0, 1.0, 2.0, 0.5, -1.2},
        {"far", 0, 0, 1e300, -1e300, 1.0, 1.0, 0.0},
    };
    TDPalette palette;
    TDCanvas2d canvas(400, 300, &palette);
    canvas.SetViewport(0, 0, 400, 300);
    canvas.SetWindow(-50, -50, 150, 100);
    for (const bool trueWidth : {false, true})
        for (const MoveCase& m : moves)
            for (const LineCase& c : lines) {
                SCOPED_TRACE(std::string(c.name) + ", " + m.name + (trueWidth ? ", true widths" : ""));
                // A first line taken into both reaches, so that the joining
                // of spans is compared as well as the first one.
                TSen other(0, 0, 5, 5);
                TScreenReach general(canvas, trueWidth, nullptr), own(canvas, trueWidth, nullptr);
                ASSERT_TRUE(general.Take(other));
                ASSERT_TRUE(own.Take(other));

                TSen plain = LineOf(c);
                bool plainKnown = general.Take(plain);
                plain.Transform(m.cx, m.cy, m.dx, m.dy, m.sx, m.sy, m.angle, 0, nullptr);
                plainKnown = plainKnown && general.Take(plain);
                plain.SetSelected(false);

                TSen line = LineOf(c);
                const bool known = StretchLine(line, TEndMove(m.cx, m.cy, m.dx, m.dy, m.sx, m.sy, m.angle), own);

                EXPECT_EQ(Bytes(line), Bytes(plain));
                EXPECT_EQ(known, plainKnown);
                if (plainKnown) {
                    EXPECT_EQ(BoxText(own), BoxText(general));
                }
            }
}

TEST(LineStretchTest, TheEndMoveIsTheScaleTheTurnAndTheShiftInTurn)
{
    const std::vector<MoveCase> moves = {
        {"plain", 3, 4, 10, -2, 1.0, 1.0, 0.0},
        {"scaled", 3, 4, 10, -2, 2.0, -0.5, 0.0},
        {"turned", 3, 4, 0, 0, 1.0, 1.0, 1.0},
        {"all three", -7, 2, 0.5, 9, 1.25, 3.0, -2.5},
        {"about infinity", kInf, 0, 1, 1, 1.0, 1.0, 0.0},
    };
    const XY points[] = {{0, 0}, {3, 4}, {-12.5, 1e-9}, {1e300, -1e300}};
    for (const MoveCase& m : moves)
        for (const XY& p : points) {
            SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
            double x = p.x, y = p.y;
            ScalePointAbout(x, y, m.cx, m.cy, m.sx, m.sy);
            if (m.angle != 0.0)
                RotatePointRad(x, y, m.cx, m.cy, m.angle);
            TranslatePoint(x, y, m.dx, m.dy);
            double mx = p.x, my = p.y;
            TEndMove(m.cx, m.cy, m.dx, m.dy, m.sx, m.sy, m.angle).Apply(mx, my);
            EXPECT_EQ(std::memcmp(&mx, &x, sizeof x), 0) << mx << " against " << x;
            EXPECT_EQ(std::memcmp(&my, &y, sizeof y), 0) << my << " against " << y;
        }
}

// A line another list holds (a snapshot's) is counted by the sharing
// audit when the step changes it, as the general step's Transform is.
TEST(LineStretchTest, ChangingASharedLineIsCounted)
{
    const bool audit = TFigureSharing::audit;
    TFigureSharing::audit = true;
    TDPalette palette;
    TDCanvas2d canvas(100, 100, &palette);
    TScreenReach reach(canvas, false, nullptr);
    TSen line(0, 0, 1, 1);
    line.ends[0].selected = 1;
    const long before = TFigureSharing::violations;
    StretchLine(line, TEndMove(0, 0, 1, 1, 1, 1, 0), reach);
    EXPECT_EQ(TFigureSharing::violations, before);
    line.Hold();
    StretchLine(line, TEndMove(0, 0, 1, 1, 1, 1, 0), reach);
    EXPECT_EQ(TFigureSharing::violations, before + 1);
    TZukei::LetGo(&line);
    // Counted on purpose here: not the fault the test run looks for.
    TFigureSharing::violations = before;
    TFigureSharing::audit = audit;
}

// Many lines' spans joined apart and given to the reach once answer as the
// reach taking each line before and after its move: a line not finite or
// labelled among finite ones makes the whole answer false, one whose spans
// stay finite (a second end not a number drops out of its minima and
// maxima) does not.
TEST(LineStretchTest, ManyLinesJoinedApartGiveTheReachTakenOneByOne)
{
    const LineCase plain{"plain", {10, 20}, {30, 45}, true, false};
    const LineCase wide{"wide", {-5, 7}, {12, -9}, true, true, 0, 0.0, 0, 3.0};
    const LineCase marked{"marked", {60, 10}, {70, 15}, false, true, 3, 2.5};
    const LineCase labelled{"labelled", {10, 20}, {30, 45}, true, true, 0, 0.0, 1};
    const LineCase infinite{"at infinity", {10, 20}, {kInf, 45}, true, true};
    const LineCase secondNaN{"second end not a number", {10, 20}, {30, kNaN}, false, true};
    const LineCase firstNaN{"first end not a number", {kNaN, 20}, {30, 45}, true, false};
    const LineCase far{"far out", {1e300, -1e300}, {-1e300, 1e300}, true, false};
    const struct {
        const char* what;
        std::vector<LineCase> lines;
    } sets[] = {
        {"none", {}},
        {"finite", {plain, wide, marked}},
        {"one labelled", {plain, labelled, wide}},
        {"one at infinity", {plain, wide, infinite}},
        {"one with a second end not a number", {secondNaN, plain}},
        {"one with a first end not a number", {plain, firstNaN, marked}},
        {"far out", {plain, far}},
    };
    TDPalette palette;
    TDCanvas2d canvas(400, 300, &palette);
    canvas.SetViewport(0, 0, 400, 300);
    canvas.SetWindow(-50, -50, 150, 100);
    const TEndMove move(100, 50, 12.5, -3.25, 1.5, 0.75, 0.3);
    for (const bool trueWidth : {false, true})
        for (const auto& set : sets) {
            SCOPED_TRACE(std::string(set.what) + (trueWidth ? ", true widths" : ""));
            TScreenReach general(canvas, trueWidth, nullptr), own(canvas, trueWidth, nullptr);
            bool generalKnown = true;
            TLineSpanSum spans;
            for (const LineCase& c : set.lines) {
                TSen plainLine = LineOf(c);
                generalKnown = general.Take(plainLine) && generalKnown;
                plainLine.Transform(100, 50, 12.5, -3.25, 1.5, 0.75, 0.3, 0, nullptr);
                generalKnown = general.Take(plainLine) && generalKnown;
                TSen line = LineOf(c);
                StretchLine(line, move, spans, own.Scale(), own.TrueWidth());
            }
            const bool known = spans.Into(own);
            EXPECT_EQ(known, generalKnown);
            if (generalKnown) {
                EXPECT_EQ(BoxText(own), BoxText(general));
            }
        }
}

// A page of layers (one locked) holding lines (some labelled, some with
// marks, some with stale vertex flags), arcs, points, polygons and groups
// of lines, at random; the same page for the same number.
std::unique_ptr<TGPage> RandomPage(unsigned draw)
{
    std::mt19937 random(draw);
    std::uniform_real_distribution<double> at(0.0, 100.0), small(-15.0, 15.0);
    std::uniform_int_distribution<int> flag(0, 1);
    auto page = std::make_unique<TGPage>();
    for (int k = 0; k < 3; ++k) {
        auto* layer = new TGLayar();
        if (k == 1 && draw % 2 == 0)
            layer->edit = 0;
        for (int i = 0; i < 60; ++i) {
            const double x = at(random), y = at(random);
            switch (i % 6) {
            case 0:
            case 1:
            case 2: {
                auto* line = new TSen(x, y, x + small(random), y + small(random));
                line->ends[0].selected = std::uint8_t(flag(random));
                line->ends[1].selected = std::uint8_t(flag(random));
                line->labelMode = std::uint8_t(i % 7 == 0 ? 2 : 0);
                layer->AddChild(line);
                break;
            }
            case 3: {
                auto* arc = new TEnko();
                arc->centre[0].x = x;
                arc->centre[0].y = y;
                arc->radius = 2.0 + std::abs(small(random));
                arc->UpdateBounds(nullptr);
                layer->AddChild(arc);
                break;
            }
            case 4: {
                auto* polygon = new TPolygon();
                for (int v = 0; v < 3 + i % 3; ++v)
                    polygon->AddVertex(x + small(random), y + small(random));
                layer->AddChild(polygon);
                break;
            }
            default: {
                if (i % 12 == 5) {
                    auto* group = new TGroup();
                    group->AddChild(new TSen(x, y, x + small(random), y + small(random)));
                    group->AddChild(new TSen(x, y, x - small(random), y + small(random)));
                    group->UpdateBounds(nullptr);
                    layer->AddChild(group);
                } else {
                    auto* point = new TTen();
                    point->point = XYZ{x, y, 0.0};
                    point->UpdateBounds(nullptr);
                    layer->AddChild(point);
                }
                break;
            }
            }
        }
        layer->ChildrenChanged();
        page->AddChild(layer);
    }
    return page;
}

// The figures of the page in drawing order, members of groups after their
// group.
void Walk(TZukei* f, std::vector<TZukei*>& out)
{
    out.push_back(f);
    if (auto* group = dynamic_cast<TGroup*>(f))
        for (TZukei* child : group->children)
            Walk(child, out);
}

// Every figure's selected mark and the vertex flags of lines and polygons,
// in walk order, and the list as places in that order.
std::string MarksOf(TGPage& page, const TList& list)
{
    std::vector<TZukei*> all;
    for (TZukei* layer : page.children)
        Walk(layer, all);
    std::string out;
    for (TZukei* f : all) {
        out += char('0' + f->selected);
        if (auto* line = dynamic_cast<TSen*>(f))
            out += {char('0' + line->ends[0].selected), char('0' + line->ends[1].selected)};
        if (auto* polygon = dynamic_cast<TPolygon*>(f))
            for (const XY& v : polygon->vertices)
                out += char('0' + v.selected);
        out += ' ';
    }
    out += "| ";
    for (TZukei* f : list)
        out += std::to_string(std::find(all.begin(), all.end(), f) - all.begin()) + " ";
    return out;
}

TEST(LineStretchTest, ThePagesBoxMarkGivesEachFiguresOwnMarks)
{
    int caught = 0;
    for (unsigned draw = 1; draw <= 16; ++draw) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        std::mt19937 random(draw * 7919u);
        std::uniform_real_distribution<double> corner(-10.0, 110.0);
        const double ax = corner(random), bx = corner(random), ay = corner(random), by = corner(random);
        const double x1 = std::min(ax, bx), x2 = std::max(ax, bx), y1 = std::min(ay, by), y2 = std::max(ay, by);

        // Each figure's own mark, through its class, as the layers asked
        // for it before lines were marked in place.
        std::unique_ptr<TGPage> general = RandomPage(draw);
        TList generalList;
        for (TZukei* layer : general->children)
            if (OpenForSelection(*layer))
                for (TZukei* child : static_cast<TGroup*>(layer)->children)
                    child->SelectVerticesInRect(&generalList, x1, y1, x2, y2, nullptr);

        std::unique_ptr<TGPage> own = RandomPage(draw);
        TList ownList;
        own->SelectVerticesInRect(&ownList, x1, y1, x2, y2, nullptr);

        caught += ownList.empty() ? 0 : 1;
        EXPECT_EQ(MarksOf(*own, ownList), MarksOf(*general, generalList));
    }
    EXPECT_GT(caught, 8) << "most boxes catch figures";
}

}  // namespace
