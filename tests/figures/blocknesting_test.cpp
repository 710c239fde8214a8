// Inserts whose definitions insert others, many levels deep: the bounds and
// frames are those of the plain placed copy, each level bounded as the
// level above bounds it, and every operation on such an insert ends at once
// (a chain of 200 levels: the plain computation walks 2^200 copies).

#include "figures/block.h"

#include "figures/blockuses.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "geometry/measures.h"
#include "platform/imagelist.h"

#include "tests/common/figure_canvases.h"
#include "tests/common/nested_blocks.h"
#include "tests/figures/tree_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace figure_test;
using nested_blocks::NewInsert;

constexpr double kPi = 3.141592653589793;

// ------------------------------------------------ the plain computation

struct Placement {
    // The defaults leave a copy where its definition lies, so {30, -12} alone means a move with
    // scale 1 and no turn. The turn is in radians.
    double dx = 0, dy = 0, sx = 1, sy = 1, rad = 0;
};

// Holds a corner and extents, as the figures do. The default, all zeros, is also what Union gives
// for an empty list.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

// The placement of an insert inside a copy placed by p, as moving, scaling
// and turning the copy leaves it.
Placement Composed(const TBlock& insert, const Placement& p)
{
    // Starts from the insert's place inside its definition. The steps below then run in a fixed
    // order, scale, turn, move, because turning before an uneven scale, or moving before either,
    // would put the insert somewhere else.
    Placement c{insert.dx, insert.dy, insert.sx, insert.sy, insert.rad};
    // The factors multiply, and the insert's own turn stays as it is. With an insert {1, 2, 3,
    // 1.5} in a copy {5, 5, 2, 0.5} the point becomes (2, 1), the factors 6 and 0.75, and the move
    // makes the point (7, 6).
    if (p.sx != 1.0 || p.sy != 1.0) {
        ScalePointAbout(c.dx, c.dy, 0.0, 0.0, p.sx, p.sy);
        c.sx *= p.sx;
        c.sy *= p.sy;
    }
    // Skipped for a zero turn, so that no sine or cosine step can touch the last bits, which the
    // tests compare.
    if (p.rad != 0.0) {
        RotatePointRad(c.dx, c.dy, 0.0, 0.0, p.rad);
        c.rad += p.rad;
    }
    TranslatePoint(c.dx, c.dy, p.dx, p.dy);
    return c;
}

// The yardstick for the tests: a recursion that keeps no results between calls. Placed finds a
// definition, Union walks its figures, and BoxOf returns to Placed for each insert with the
// composed placement. The library is held by reference and must outlive the object.
class PlainBounds {
public:
    explicit PlainBounds(const TGReference& library) : library_(library) {}

    // The bounds of the definition numbered no placed by p: a copy of it
    // with every figure placed, each of its inserts bounded the same way
    // (one of a definition being placed has none and keeps the box it came
    // with), and the union of the boxes. Nothing when there is no such
    // definition.
    std::optional<Box> Placed(int no, const Placement& p)
    {
        // Definitions are looked up by position in the library, not by their own no field, so the
        // two have to agree.
        if (no < 0 || no >= library_.GetCount())
            return std::nullopt;
        const auto* definition = dynamic_cast<const TGroup*>(library_.children[std::size_t(no)]);
        // A child that is not a group, or a definition already on the stack, ends the recursion
        // here. Without the second check a definition that holds itself would recurse for ever.
        if (definition == nullptr || std::count(placing_.begin(), placing_.end(), definition) > 0)
            return std::nullopt;
        // On the stack only while its figures are walked. Two inserts of one definition side by
        // side are therefore both measured, and only nesting inside itself is refused.
        placing_.push_back(definition);
        const Box box = Union(definition->children, p);
        placing_.pop_back();
        return box;
    }

    // An insert's bounds and frame corners, as the insert is placed.
    std::optional<std::pair<Box, std::array<XY, 4>>> Of(const TBlock& insert)
    {
        const Placement p{insert.dx, insert.dy, insert.sx, insert.sy, insert.rad};
        // Two walks are needed: the bounds enclose the turned figures, while the frame is the
        // unturned box turned as a whole. The turned box cannot be derived from the other one.
        const std::optional<Box> box = Placed(insert.no, p);
        const std::optional<Box> unturned = Placed(insert.no, {p.dx, p.dy, p.sx, p.sy, 0.0});
        if (!box || !unturned)
            return std::nullopt;
        const double x1 = unturned->left, y1 = unturned->top;
        const double x2 = x1 + unturned->width, y2 = y1 + unturned->height;
        // Corners run round the box from (left, top) along the top edge; index 2 is the corner
        // opposite index 0.
        std::array<XY, 4> frame{XY{x1, y1}, XY{x2, y1}, XY{x2, y2}, XY{x1, y2}};
        // The corners already include the move, so they turn about the insert's own point and not
        // about the origin.
        for (XY& corner : frame)
            RotatePointRad(corner.x, corner.y, p.dx, p.dy, p.rad);
        return std::pair{*box, frame};
    }

private:
    Box BoxOf(const TZukei& figure, const Placement& p)
    {
        if (const auto* insert = dynamic_cast<const TBlock*>(&figure)) {
            // The composed placement goes down one level; nothing is cloned for an insert. When
            // Placed refuses, the box stored in the figure is used as it stands, without p.
            if (const std::optional<Box> box = Placed(insert->no, Composed(*insert, p)))
                return *box;
            return {figure.left, figure.top, figure.width, figure.height};
        }
        // A group has no placement of its own here, so p passes to its members unchanged.
        if (const auto* group = dynamic_cast<const TGroup*>(&figure))
            return Union(group->children, p);
        // Works on a clone because Transform changes the figure, and the library has to stay as it
        // was for the next walk. All vertices are selected first so that the whole clone is
        // placed, not a part of it.
        std::unique_ptr<TZukei> copy(figure.Clone());
        copy->SelectAllVertices(true);
        copy->Transform(0.0, 0.0, p.dx, p.dy, p.sx, p.sy, p.rad, 0, nullptr);
        return {copy->left, copy->top, copy->width, copy->height};
    }

    Box Union(const TList& figures, const Placement& p)
    {
        bool any = false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        for (const TZukei* f : figures) {
            const Box b = BoxOf(*f, p);
            // The first box sets the extremes. Starting from the zeros instead would pull the
            // origin into every union: a single box from 5 to 7 would come out as 0 to 7.
            if (!any) {
                x1 = b.left, y1 = b.top, x2 = b.left + b.width, y2 = b.top + b.height;
                any = true;
                continue;
            }
            x1 = std::min(x1, b.left);
            y1 = std::min(y1, b.top);
            x2 = std::max(x2, b.left + b.width);
            y2 = std::max(y2, b.top + b.height);
        }
        return {x1, y1, x2 - x1, y2 - y1};
    }

    const TGReference& library_;
    // The definitions being placed now, outermost first; empty again whenever a call from outside
    // returns.
    std::vector<const TGroup*> placing_;
};

// ------------------------------------------------------------ libraries

TEnko* NewArc(double cx, double cy, double r, double start, double sweep)
{
    auto* arc = new TEnko();
    arc->centre[0].x = cx;
    arc->centre[0].y = cy;
    arc->radius = r;
    arc->startAngle = start;
    arc->arcAngle = sweep;
    arc->ratio = 1.0;
    // The fields were written directly, so the box is computed only now, once they are all set.
    arc->UpdateBounds(nullptr);
    return arc;
}

// For (-2, 1) the corners are (-2, 1), (1, 2) and (-1, 5). No side is level or upright, so a turn
// changes which corners set the box.
TPolygon* NewTriangle(double x, double y)
{
    auto* polygon = new TPolygon();
    polygon->AddVertex(x, y);
    polygon->AddVertex(x + 3, y + 1);
    polygon->AddVertex(x + 1, y + 4);
    polygon->UpdateBounds(nullptr);
    return polygon;
}

// levels definitions, each holding a line, an arc and a triangle and, but
// for the last, one insert of the next placed by `inner` (inside a group
// of its own when grouped).
void FillLevels(TGReference& library, int levels, const Placement& inner, bool grouped)
{
    for (int i = 0; i < levels; ++i) {
        auto* definition = new TGroup();
        definition->no = i;
        // The line and the arc grow with i, so that each level has other figures and a mix-up of
        // levels can show in the bounds.
        definition->AddChild(new TSen(0.0, 0.0, 10.0 + i, 2.0));
        definition->AddChild(NewArc(4, 3, 2 + 0.5 * i, 0.3, 2.0));
        definition->AddChild(NewTriangle(-2, 1));
        // The last definition holds no insert, which ends the chain: 3 levels give 0 to 1 to 2.
        if (i + 1 < levels) {
            TZukei* insert = NewInsert(i + 1, inner.dx, inner.dy, inner.sx, inner.sy, inner.rad);
            if (grouped) {
                auto* group = new TGroup();
                // The insert goes in first and the line after it; the tests fetch the insert with
                // children.front().
                group->AddChild(insert);
                group->AddChild(new TSen(-1.0, -1.0, 1.0, -3.0));
                insert = group;
            }
            // Added last, since the tests find the insert, or its group, with children.back().
            definition->AddChild(insert);
        }
        // No library is passed: the definition this insert names joins only on the next pass of
        // the loop. Callers bound the inserts again once the library is complete.
        definition->UpdateBounds(nullptr);
        // Added in order, so a definition's position equals its number i, and inserts can name it
        // by that.
        library.AddChild(definition);
    }
}

void ExpectSameBits(double got, double want, const std::string& what)
{
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << what << ": " << got << " where the plain placed copy gives " << want;
}

TEST(BlockNesting, BoundsAndFramesAreThoseOfThePlainPlacedCopy)
{
    // The outer placement is that of the insert under test, the inner one that of each insert down
    // the chain. With three depths, grouped or not, the five rows make 30 runs.
    const struct {
        const char* name;
        Placement outer, inner;
    } placements[] = {
        {"moved", {30, -12}, {4, 7}},
        {"scaled", {5, 5, 2, 0.5}, {1, 2, 3, 1.5}},
        {"turned", {8, 3, 1, 1, 0.7}, {2, 1, 1, 1, -1.9}},
        {"mirrored", {-4, 9, -1, 1}, {3, 0, 1, -1}},
        {"everything at once", {12.5, -3.25, -1.5, 0.75, 2.4}, {0.5, 6, 0.8, -2, 0.35}},
    };
    for (const auto& placement : placements) {
        for (const int levels : {2, 3, 6}) {
            for (const bool grouped : {false, true}) {
                SCOPED_TRACE(std::string(placement.name) + ", " + std::to_string(levels - 1) + " levels nested" +
                             (grouped ? ", in groups" : ""));
                TGReference library;
                FillLevels(library, levels, placement.inner, grouped);
                const Placement& p = placement.outer;
                std::unique_ptr<TBlock> insert(NewInsert(0, p.dx, p.dy, p.sx, p.sy, p.rad));
                insert->UpdateBounds(&library);
                PlainBounds plain(library);
                const auto want = plain.Of(*insert);
                ASSERT_TRUE(want.has_value());
                ExpectSameBits(insert->left, want->first.left, "left");
                ExpectSameBits(insert->top, want->first.top, "top");
                ExpectSameBits(insert->width, want->first.width, "width");
                ExpectSameBits(insert->height, want->first.height, "height");
                for (int i = 0; i < 4; ++i) {
                    ExpectSameBits(insert->frame[i].x, want->second[std::size_t(i)].x, "frame x " + std::to_string(i));
                    ExpectSameBits(insert->frame[i].y, want->second[std::size_t(i)].y, "frame y " + std::to_string(i));
                }
                // The library's own definitions bounded with it, their
                // inserts framed: each the plain computation of its own.
                library.UpdateBounds(&library);
                // Stops one short of the end, as the last definition has no insert to look at.
                for (int d = 0; d + 1 < levels; ++d) {
                    const TZukei* member = static_cast<const TGroup*>(library.GetChild(d))->children.back();
                    if (grouped)
                        member = static_cast<const TGroup*>(member)->children.front();
                    const auto* nested = dynamic_cast<const TBlock*>(member);
                    ASSERT_NE(nested, nullptr);
                    PlainBounds own(library);
                    const auto ownWant = own.Of(*nested);
                    ASSERT_TRUE(ownWant.has_value());
                    ExpectSameBits(nested->left, ownWant->first.left, "nested left");
                    ExpectSameBits(nested->width, ownWant->first.width, "nested width");
                    ExpectSameBits(nested->frame[2].x, ownWant->second[2].x, "nested frame x 2");
                    ExpectSameBits(nested->frame[2].y, ownWant->second[2].y, "nested frame y 2");
                }
                // The size without the turn and the explosion's inserts,
                // framed as the drawing's own.
                double w = 0, h = 0;
                insert->GetSize(&w, &h, &library);
                // Measured with no move, because a width is the difference of two doubles and its
                // last bits can change with the position.
                const std::optional<Box> unturned = plain.Placed(0, {0, 0, p.sx, p.sy, 0});
                ASSERT_TRUE(unturned.has_value());
                ExpectSameBits(w, unturned->width, "size w");
                ExpectSameBits(h, unturned->height, "size h");
                // The caller owns the group that comes back.
                std::unique_ptr<TGroup> exploded(insert->ExpandToGroup(&library));
                ASSERT_NE(exploded, nullptr);
                for (const TZukei* member : exploded->children) {
                    const TZukei* inner = member;
                    if (const auto* group = dynamic_cast<const TGroup*>(member))
                        inner = group->children.front();
                    if (const auto* nested = dynamic_cast<const TBlock*>(inner)) {
                        // An exploded insert carries its full placement in the drawing, so it is
                        // measured directly, with nothing composed around it.
                        const auto nestedWant = PlainBounds(library).Of(*nested);
                        ASSERT_TRUE(nestedWant.has_value());
                        ExpectSameBits(nested->frame[1].x, nestedWant->second[1].x, "exploded frame x 1");
                        ExpectSameBits(nested->frame[3].y, nestedWant->second[3].y, "exploded frame y 3");
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------- deep chains

// Every operation of an insert whose definitions nest 200 levels deep, the
// inserts of each level turned and scaled (alone or in a group): each ends,
// and draws, picks and prints what the 200 levels hold.
TEST(BlockNesting, EveryOperationOnAChainOfTwoHundredLevelsEnds)
{
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "inserts in groups" : "inserts alone");
        constexpr int kLevels = 200;
        TGReference library;
        // Each of the 199 nested inserts turns by 0.001 and keeps scale 1, about 0.2 radians in
        // all. The small moves add up to less than 4.5 units, so the levels lie almost on top of
        // each other.
        FillLevels(library, kLevels, {0.01, 0.02, 1.0, 1.0, 1e-3}, grouped);
        library.UpdateBounds(&library);
        std::unique_ptr<TBlock> insert(NewInsert(0, 20, 10, 1, 1, 0.1));
        // The layer holds a clone, so selecting or resizing the insert later leaves the layer's
        // figure alone. Both need their own UpdateBounds.
        std::unique_ptr<TGLayar> layer(tree_test::Holding<TGLayar>({insert->Clone()}));
        layer->UpdateBounds(&library);
        insert->UpdateBounds(&library);
        EXPECT_GT(insert->width, 0);

        Screen s(0, 0);
        layer->Draw(&s.canvas, &library, false);
        EXPECT_GT(s.Ink(), 0);
        // Cleared so that the count of 1 below belongs to the next draw alone and not to the one
        // before it.
        library.ClearUseCounts();
        layer->Draw(&s.canvas, &library, true);
        EXPECT_EQ(static_cast<const TGroup*>(library.GetChild(kLevels - 1))->GetUse(), 1)
            << "the deepest definition drawn once";
        // From here to the deselection nothing is compared; the check is that each call returns.
        layer->DrawThin(&s.canvas, &library);
        layer->DrawTransformed(&s.canvas, &library, 0, 0, 1, 1, 1, 1, 0.2, false);
        insert->SetSelected(true);
        s.canvas.PreviewMode = true;
        insert->Draw(&s.canvas, &library, false);
        insert->DrawTransformed(&s.canvas, &library, 0, 0, 1, 1, 1, 1, 0.2, false);
        s.canvas.PreviewMode = false;
        insert->Draw(&s.canvas, &library, false);
        insert->SetSelected(false);

        // Picks beside every line of every level, and a miss inside the box.
        const TZukei* member = layer->GetChild(0);
        // The point is 0.5 past the box edge with a reach of 0.01, so it misses.
        EXPECT_EQ(layer->HitTest(insert->left + insert->width / 2, insert->top + insert->height + 0.5, 0.01, false, 0,
                                 false, &library),
                  nullptr);
        EXPECT_EQ(layer->HitTest(insert->left + 0.3, insert->top + 0.3, 0.01, true, 0, false, &library), nullptr);
        // (20, 10) is the insert's own point, where the line of definition 0 starts. The pick
        // gives the layer's own member, not a figure from inside a definition.
        EXPECT_EQ(layer->HitTest(20, 10, 0.05, false, 0, false, &library), member);
        EXPECT_EQ(layer->HitTest(20, 10, 0.05, true, 0, false, &library), member);
        TPointList points;
        TLineList lines;
        layer->CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 20, 10, 0.5, &library);
        EXPECT_FALSE(points.empty());
        TList sel;
        layer->SelectInRect(&sel, -1000, -1000, 1000, 1000, false, &library);
        // The insert counts once, however many figures lie below it.
        EXPECT_EQ(sel.size(), 1u);

        PrintEveryWay(*layer, &library);

        double w = 0, h = 0;
        insert->GetSize(&w, &h, &library);
        insert->SetSize(w * 2, h * 2, &library);
        // The insert started at scale 1, so asking for twice its size has to give a factor of 2.
        EXPECT_NEAR(insert->sx, 2, 1e-9);
        std::unique_ptr<TGroup> exploded(insert->ExpandToGroup(&library));
        ASSERT_NE(exploded, nullptr);
        layer->Transform(0, 0, 5, 5, 1, 1, 0.3, 0, &library);

        TImageList thumbnails(32, 32);
        Screen t;
        library.MakeThumbnails(&t.canvas, &library, &thumbnails);
        // One thumbnail for each definition, nested or not.
        EXPECT_EQ(thumbnails.Count(), kLevels);
    }
}

}  // namespace
