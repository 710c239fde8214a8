/*
 * Builds small trees of lines, points, blocks and nested groups, and checks that a group passes
 * picking, selecting, snapping, drawing and transforms down to its children while its own box
 * follows theirs. The group's flags can stop a query before it reaches the children, and a unit
 * argument makes the group answer in place of the leaf. Selection runs through lists the caller
 * supplies, along with marks left on the figures, so one call can change what the next one finds.
 * Later tests cover the selection filter, the numbers blocks refer to, and the reader that fetches
 * record lines.
 */
#include "figures/group.h"

#include "figures/polygon.h"
#include "figures/vertexpick.h"

#include "figures/selectsetting.h"
#include "platform/stringlist.h"

#include "tests/common/figure_canvases.h"
#include "tests/figures/tree_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace figure_test;
using namespace tree_test;

TEST(GroupContainer, EmptyGroupHasNoBoxDrawsNothingAndFindsNothing)
{
    TGroup g;
    // A stale value is put in the box first, so the zeros below show that UpdateBounds clears it
    // and does not merely leave it.
    g.left = 5;
    g.UpdateBounds(nullptr);
    ExpectBounds(g, {0, 0, 0, 0});
    EXPECT_EQ(g.GetKind(), 7);
    EXPECT_EQ(g.GetNo(), -1);

    Screen s;
    EXPECT_EQ(g.DrawChildren(&s.canvas, nullptr, true), 0);
    EXPECT_EQ(s.Ink(), 0);
    TPointList points;
    // With a tolerance of 100 the point is well within reach of the empty box at the origin, so
    // null shows that a group without children offers nothing to hit.
    EXPECT_EQ(g.HitTest(0, 0, 100, false, 0, false, nullptr), nullptr);
    EXPECT_EQ(g.HitVertex(0, 0, 100, false, nullptr), nullptr);
    EXPECT_EQ(g.CollectSnapTargets(&points, nullptr, nullptr, nullptr, nullptr, 0, 0, 100, nullptr),
              nullptr);
}

TEST(GroupContainer, BoundsAreTheUnionOfTheChildrenAndStayWhileAutoBoundsIsOff)
{
    std::unique_ptr<TGroup> g(Holding({new TGroup(), NewLine(10, 10, 20, 20)}));
    ExpectBounds(*g, {0, 0, 20, 20});  // the empty child pulls the box to the origin

    std::unique_ptr<TGroup> h(Holding({NewLine(10, 12, 20, 20), NewLine(-5, 15, 0, 30)}));
    // Left, top, width and height: x runs from -5 to 20 and y from 12 to 30, which gives a width
    // of 25 and a height of 18.
    ExpectBounds(*h, {-5, 12, 25, 18});
    h->autoBounds = 0;
    h->AddChild(NewLine(100, 100, 200, 200));
    h->UpdateBounds(nullptr);
    ExpectBounds(*h, {-5, 12, 25, 18});
    // With autoBounds off even an emptied group keeps its last box, where otherwise it would fall
    // back to zeros.
    h->DeleteAllChildren();
    h->UpdateBounds(nullptr);
    ExpectBounds(*h, {-5, 12, 25, 18});
    EXPECT_EQ(h->GetPendingCount(), 0);
}

TEST(GroupContainer, CopiesAreDeepAndKeepTheBlockFields)
{
    std::unique_ptr<TGroup> g(Holding({NewLine(0, 0, 1, 1), Holding({NewPoint(3, 4)})}));
    g->no = 4;
    g->use = 2;
    g->time = 77;
    g->refName = "door";
    g->autoBounds = 0;
    std::unique_ptr<TGroup> c(static_cast<TGroup*>(g->Clone()));
    EXPECT_EQ(c->GetKind(), 7);
    EXPECT_EQ(c->GetNo(), 4);
    EXPECT_EQ(c->GetUse(), 2);
    EXPECT_EQ(c->GetTime(), 77);
    EXPECT_EQ(c->GetRefName(), "door");
    EXPECT_EQ(c->autoBounds, 0);
    ASSERT_EQ(c->GetCount(), 2);
    // Both copied children count as pending in the new group.
    EXPECT_EQ(c->GetPendingCount(), 2);
    EXPECT_NE(c->GetChild(0), g->GetChild(0));
    auto* inner = dynamic_cast<TGroup*>(c->GetChild(1));
    ASSERT_NE(inner, nullptr);
    // The nested group must be a new object as well. A copy of the top level alone would share it,
    // and with it the point checked next.
    EXPECT_NE(inner, g->GetChild(1));
    EXPECT_EQ(dynamic_cast<TTen*>(inner->GetChild(0))->point.x, 3);
    // An index outside the list throws at either end and does not answer null, so callers must
    // keep within GetCount.
    EXPECT_THROW(c->GetChild(2), std::out_of_range);
    EXPECT_THROW(c->GetChild(-1), std::out_of_range);
}

TEST(GroupContainer, GatingByTheContainersFlags)
{
    struct Case {
        const char* what;
        std::uint8_t show, search, edit;
        bool pickMode0, pickMode1, snaps, selects;
    };
    // Hiding stops every query. Locking stops mode 0 picks and selecting but leaves mode 1 picks
    // and snapping, while an unsearchable group answers mode 1 picks alone.
    const Case cases[] = {
        {"open", 1, 1, 1, true, true, true, true},
        {"locked", 1, 1, 0, false, true, true, false},
        {"unsearchable", 1, 0, 1, false, true, false, false},
        {"hidden", 0, 1, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TGroup> g(Holding({NewLine(0, 0, 10, 0)}));
        g->show = c.show;
        g->search = c.search;
        g->edit = c.edit;
        // The point lies 0.1 from the line with a tolerance of 1, so a miss can come from the
        // flags alone. The two lines here differ in the mode argument, 0 and then 1.
        EXPECT_EQ(g->HitTest(5, 0.1, 1, false, 0, false, nullptr) != nullptr, c.pickMode0);
        EXPECT_EQ(g->HitTest(5, 0.1, 1, false, 1, false, nullptr) != nullptr, c.pickMode1);
        TPointList points;
        TLineList lines;
        EXPECT_EQ(g->CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 5, 0.1, 1,
                                        nullptr) != nullptr,
                  c.snaps);
        TList sel;
        g->SelectInRect(&sel, -1, -1, 11, 1, false, nullptr);
        EXPECT_EQ(!sel.empty(), c.selects);
        TList sel2;
        g->SelectInRect(&sel2, -1, -1, 11, 1, true, nullptr);
        EXPECT_EQ(!sel2.empty(), c.selects);
        // Transforms are never gated.
        g->SelectAllVertices(true);
        // The offset is 1 in x, so the left edge goes from 0 to 1 in each of the four cases, the
        // hidden and locked ones too.
        g->Transform(0, 0, 1, 0, 1, 1, 0, 0, nullptr);
        EXPECT_EQ(g->left, 1);
    }
}

TEST(GroupContainer, PickingAsAUnitOrTheTopmostLeaf)
{
    TSen* under = NewLine(0, 0, 10, 0);
    TSen* over = NewLine(0, 0, 10, 0);
    std::unique_ptr<TGroup> g(Holding({under, over}));
    // Both lines lie in the same place, so the distance cannot decide: the child added last is
    // drawn over the other and wins.
    EXPECT_EQ(g->HitTest(5, 0, 1, false, 0, false, nullptr), over);

    TSen* deep = NewLine(0, 5, 10, 5);
    // The first group is handed over to the outer one by release, and the deep line sits two
    // groups further down, so picking has to recurse.
    std::unique_ptr<TGroup> outer(Holding({g.release(), Holding({Holding({deep})})}));
    EXPECT_EQ(outer->HitTest(5, 5.2, 1, false, 0, false, nullptr), deep);
    // As a unit the inner group answers for its leaf, and its vertices are
    // all marked.
    TZukei* unit = outer->HitTest(5, 5.2, 1, true, 0, false, nullptr);
    // The answer is the group that was asked, not one of the two between it and the line.
    EXPECT_EQ(unit, outer.get());
    EXPECT_EQ(deep->ends[0].selected, 1);
    EXPECT_EQ(deep->ends[1].selected, 1);
    EXPECT_EQ(outer->HitTest(50, 50, 1, true, 0, false, nullptr), nullptr);
}

TEST(GroupContainer, SelectingAsAUnitTakesAFrameThatCrossesOrEnclosesTheBox)
{
    std::unique_ptr<TGroup> g(Holding({NewLine(0, 0, 10, 10)}));
    TList sel;
    // The frame covers the corner of the box from (5, 0) to (10, 5) and sticks out beyond it;
    // overlapping is enough for a unit.
    EXPECT_EQ(g->SelectInRect(&sel, 5, -5, 20, 5, true, nullptr), 1);  // crosses
    EXPECT_EQ(g->selected, 1);
    TList inside;
    // Here the frame from 2 to 3 lies inside the box from 0 to 10 and touches none of its edges,
    // so a test for crossing edges would not be enough.
    EXPECT_EQ(g->SelectInRect(&inside, 2, 2, 3, 3, true, nullptr), 1);  // within the frame
    TList away;
    EXPECT_EQ(g->SelectInRect(&away, 20, 20, 30, 30, true, nullptr), 0);

    // Child by child: only what lies wholly in the box.
    TSen* in = NewLine(1, 1, 2, 2);
    // The second line starts in the frame but runs on to x = 50, so it is left out.
    std::unique_ptr<TGroup> h(Holding({in, NewLine(1, 1, 50, 2)}));
    TList one;
    EXPECT_EQ(h->SelectInRect(&one, 0, 0, 10, 10, false, nullptr), 1);
    EXPECT_EQ(one, TList{in});
}

TEST(GroupContainer, SelectionAndVertexWalksVisitEveryChild)
{
    TSen* a = NewLine(0, 0, 1, 0);
    TSen* b = NewLine(0, 5, 1, 5);
    std::unique_ptr<TGroup> g(Holding({a, Holding({b})}));
    TList sel;
    g->SelectVerticesInRect(&sel, -1, -1, 2, 6, nullptr);
    EXPECT_EQ(sel.size(), 2u);
    TVertexList vertices;
    g->CollectVerticesInRect(&vertices, -1, -1, 2, 6, nullptr, false);
    // Two lines with two ends each give four vertices, whether a line is held directly or in the
    // nested group.
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(g->HitVertex(1, 5, 0.5, false, nullptr), b);
    // With the unit argument the group answers for the line whose end was hit.
    EXPECT_EQ(g->HitVertex(1, 5, 0.5, true, nullptr), g.get());
    g->SelectAllVertices(false);
    EXPECT_EQ(b->ends[0].selected, 0);
}

// The containers and the figures that pick their own vertices answer the
// selection's count alike: what the list holds, none without a list.
TEST(GroupContainer, SelectingAnswersTheListsCountOrNoneWithoutAList)
{
    auto* square = new TPolygon();
    const double corners[][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (const auto& [x, y] : corners)
        square->AddVertex(x, y);
    square->UpdateBounds(nullptr);
    std::unique_ptr<TGroup> g(Holding({NewLine(1, 1, 2, 2), square}));
    TList sel;
    EXPECT_EQ(g->SelectInRect(&sel, -1, -1, 10, 10, false, nullptr), 2);
    EXPECT_EQ(SelectionCount(&sel), 2);
    // Without a list there is nothing to count, so the answer is 0 although both figures lie in
    // the frame.
    EXPECT_EQ(g->SelectInRect(nullptr, -1, -1, 10, 10, false, nullptr), 0);
    EXPECT_EQ(square->SelectInRect(nullptr, -1, -1, 10, 10, false, nullptr), 0);
    TList one;
    EXPECT_EQ(square->SelectInRect(&one, -1, -1, 10, 10, false, nullptr), 1);
    EXPECT_EQ(one, TList{square});
    EXPECT_EQ(SelectionCount(nullptr), 0);
}

TEST(GroupContainer, DeformChangesNothingAndTransformsReachEveryChild)
{
    TSen* a = NewLine(0, 0, 10, 0);
    std::unique_ptr<TGroup> g(Holding({Holding({a})}));
    const double src[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double dst[8] = {5, 5, 15, 5, 15, 15, 5, 15};
    // The corners given would shift everything by 5, so an end still at 0 shows that the group
    // does not pass the deformation on.
    g->Deform(src, dst);
    EXPECT_EQ(a->ends[0].x, 0);
    // The ends are marked before the transform, which then moves them by (3, 4) through two levels
    // of groups.
    a->SelectAllVertices(true);
    g->Transform(0, 0, 3, 4, 1, 1, 0, 0, nullptr);
    EXPECT_EQ(a->ends[0].x, 3);
    ExpectBounds(*g, {3, 4, 10, 0});
    const TALine axis = MakeTALine(0, 0, 0, 1);
    g->Mirror(&axis, nullptr);
    // Mirrored about the line x = 0, the span from 3 to 13 becomes -13 to -3: the left edge is -13
    // and the width stays 10.
    ExpectBounds(*g, {-13, 4, 10, 0});
}

TEST(GroupContainer, InsertNextToATargetAnywhereInTheTree)
{
    TSen* a = NewLine(0, 0, 1, 1);
    TSen* target = NewLine(2, 2, 3, 3);
    TGroup* nested = Holding({target, NewLine(4, 4, 5, 5)});
    std::unique_ptr<TGroup> g(Holding({a, nested}));
    TSen* after = NewLine(0, 0, 9, 9);
    // The call goes to the outer group although the target sits in the nested one. The new figure
    // lands beside its target, in the nested list, and from then on the tree owns it.
    EXPECT_TRUE(g->InsertAfter(target, after, nullptr));
    EXPECT_EQ(nested->GetChild(1), after);
    TSen* before = NewLine(0, 0, 8, 8);
    EXPECT_TRUE(g->InsertBefore(a, before, nullptr));
    EXPECT_EQ(g->GetChild(0), before);
    // No UpdateBounds is called here: the inserts brought the boxes up to date, and the line to
    // (9, 9) in the nested group widens the outer box as well.
    ExpectBounds(*g, {0, 0, 9, 9});

    std::unique_ptr<TSen> stranger(NewLine(0, 0, 1, 1));
    std::unique_ptr<TSen> unplaced(NewLine(0, 0, 1, 1));
    // The target is not in the tree, so the figure is not taken and stays the caller's to free.
    EXPECT_FALSE(g->InsertAfter(stranger.get(), unplaced.get(), nullptr));
}

TEST(GroupContainer, DeleteChildDestroysOnlyItsOwnChildren)
{
    TSen* a = NewLine(0, 0, 1, 1);
    std::unique_ptr<TGroup> g(Holding({a, NewLine(5, 5, 6, 6)}));
    std::unique_ptr<TSen> stranger(NewLine(0, 0, 1, 1));
    // A figure the group does not hold gives 0 and must be left alive, since its own pointer still
    // frees it at the end.
    EXPECT_EQ(g->DeleteChild(stranger.get(), nullptr), 0);
    EXPECT_EQ(g->GetCount(), 2);
    EXPECT_EQ(g->DeleteChild(a, nullptr), 1);
    // Deleting also shrinks the box, with no separate UpdateBounds: the line that remains runs
    // from 5 to 6 both ways.
    ExpectBounds(*g, {5, 5, 1, 1});
}

TEST(GroupContainer, DrawingASelectedGroupSelectsItsChildrenAndFramesItInPreview)
{
    Screen s;
    TSen* a = NewLine(5, 5, 20, 15);
    std::unique_ptr<TGroup> g(Holding({a}));
    EXPECT_EQ(g->DrawChildren(&s.canvas, nullptr, false), 1);
    EXPECT_GT(s.Ink(), 0);
    EXPECT_EQ(s.OverlayInk(), 0);

    g->SetSelected(true);
    EXPECT_EQ(a->selected, 0);  // only the container's own mark
    s.canvas.PreviewMode = true;
    // Drawing has a side effect: the group's mark is passed on to its children here, not in
    // SetSelected.
    g->Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(a->selected, 1);
    EXPECT_EQ(s.OverlayAt(9, 15), clRed);  // the frame's upper edge, beside its middle handle
    EXPECT_GT(Screen::Count(s.overlay, clRed), 10);
}

TEST(GroupContainer, OutlineOfASelectedGroupInPreviewShowsOnlyTheFrame)
{
    Screen s;
    s.canvas.PreviewMode = true;
    TSen* a = NewLine(5, 5, 20, 15);
    std::unique_ptr<TGroup> g(Holding({a}));
    g->SetSelected(true);
    // Unlike Draw, the outline neither marks the children nor puts their lines on the page; the
    // frame goes to the overlay.
    g->DrawOutline(&s.canvas, nullptr);
    EXPECT_EQ(s.Ink(), 0);
    EXPECT_GT(Screen::Count(s.overlay, clRed), 10);
    EXPECT_EQ(a->selected, 0);
}

// ---------------------------------------------------------- the filter

struct FilterFixture : ::testing::Test {
    TSen* red = NewLine(0, 0, 1, 1, 0x0000FF);
    TSen* blue = NewLine(0, 0, 1, 1, 0xFF0000);
    TTen* dot = NewPoint(0.5, 0.5);
    TGroup* nested = Holding({NewLine(1, 1, 2, 2, 0x0000FF)});
    // Must stay declared after the four figures: members are initialised in order of declaration,
    // and this one takes the pointers and owns them from then on.
    std::unique_ptr<TGroup> layer{Holding({red, blue, dot, nested})};
    TSelectSetting filter;
};

TEST_F(FilterFixture, KindAndPenColourSelectOnlyMatchingLines)
{
    filter.lines = true;
    filter.penColor = true;
    filter.templ.penColor = 0x0000FF;
    TList sel;
    // The blue line fails on its colour and the point on its kind, which leaves the red line and
    // the red one in the nested group.
    EXPECT_EQ(layer->SelectInRectFiltered(&sel, -1, -1, 5, 5, &filter, 0, nullptr), 2);
    EXPECT_EQ(sel[0], red);
    EXPECT_EQ(sel[1], nested->GetChild(0));
}

TEST_F(FilterFixture, WithoutAttributeFlagsEveryLineButNoPoint)
{
    filter.lines = true;
    filter.points = true;
    TList sel;
    // The kind flag for points is set too, yet without an attribute to match it takes no point, so
    // the three lines are all there is.
    EXPECT_EQ(layer->SelectInRectFiltered(&sel, -1, -1, 5, 5, &filter, 0, nullptr), 3);
    EXPECT_EQ(std::count(sel.begin(), sel.end(), dot), 0);
    // With a matching attribute the point is taken.
    filter.penColor = true;
    // The point's pen colour is 0 and each line has another, so the lines now fail and the point
    // is the one match.
    filter.templ.penColor = 0;
    TList sel2;
    layer->SelectInRectFiltered(&sel2, -1, -1, 5, 5, &filter, 0, nullptr);
    EXPECT_EQ(sel2, TList{dot});
}

TEST_F(FilterFixture, AddingWithShiftPassesOverWhatIsSelected)
{
    filter.lines = true;
    TList sel;
    layer->SelectInRectFiltered(&sel, -1, -1, 5, 5, &filter, 0, nullptr);
    ASSERT_EQ(sel.size(), 3u);
    // What is already selected is passed over, so the list stays at 3 and does not grow to 6.
    EXPECT_EQ(layer->SelectInRectFiltered(&sel, -1, -1, 5, 5, &filter, 1, nullptr), 3);
}

TEST_F(FilterFixture, NarrowingDropsWhatFailsAndLeavesTheUnselected)
{
    filter.lines = true;
    TList sel;
    layer->SelectInRectFiltered(&sel, -1, -1, 5, 5, &filter, 0, nullptr);
    filter.penColor = true;
    filter.templ.penColor = 0x0000FF;
    // Three things happen at once: the blue line fails the colour, the nested red line reaches to
    // 2 and so leaves a box that ends at 1.5, and the unselected point is not added.
    EXPECT_EQ(layer->FilterSelectionInRect(&sel, -1, -1, 1.5, 1.5, &filter, 2, nullptr), 1);
    EXPECT_EQ(sel, TList{red});
    EXPECT_EQ(blue->selected, 0);
    EXPECT_EQ(dot->selected, 0);
    EXPECT_EQ(nested->GetChild(0)->selected, 0);  // outside the box now
}

TEST(AttributeFilter, CodesOfTheFirstMatchingGroup)
{
    TSelectSetting s;
    TZukei f;
    f.penColor = 1;
    f.lineType = 2;
    f.brushColor = 3;
    f.imageIndex = 4;
    f.fontColor = 5;
    s.templ.penColor = 1;
    s.templ.lineType = 2;
    s.templ.brushColor = 3;
    s.templ.imageIndex = 4;
    s.templ.fontColor = 5;
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 0);
    s.fontColor = true;
    // Flags pile up from here on. The font colour stays on to the end, yet its code 3 gives way as
    // soon as a brush or pen flag is set: the pen group is tried first, then the brush group, then
    // the font.
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 3);
    s.texture = true;
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 8);
    s.brushColor = true;
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 10);
    s.texture = false;
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 2);
    s.lineType = true;
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 4);
    s.penColor = true;
    // Two flags of one group give the sum of their codes: pen 1 and line type 4 make 5, as brush 2
    // and texture 8 made 10 above.
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 5);
    s.lineType = false;
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 1);
    f.penColor = 9;  // pen fails: the next group decides
    EXPECT_EQ(MatchAttributeFilter(&f, &s), 2);
}

// ------------------------------------------------------- block numbers

TEST(GroupContainer, BlockNumbersAreRenumberedReplacedAndDeletedInTheWholeTree)
{
    TBlock* b[4] = {Insert(0, 0, 0), Insert(1, 0, 0), Insert(2, 0, 0), Insert(3, 0, 0)};
    TBlock* minus = Insert(-1, 0, 0);
    std::unique_ptr<TGroup> g(Holding({b[0], Holding({b[1], b[2]}), b[3], minus}));
    // References to 2 become 7 and greater numbers close the gap by one, so 3 becomes 2 while 0
    // and 1 stay.
    g->RenumberBlockRefs(2, 7);
    EXPECT_EQ(b[0]->no, 0);
    EXPECT_EQ(b[1]->no, 1);
    EXPECT_EQ(b[2]->no, 7);
    EXPECT_EQ(b[3]->no, 2);
    EXPECT_EQ(minus->no, -2) << "-1 counts as the greatest number";
    g->ReplaceBlockNo(7, 1);
    EXPECT_EQ(b[2]->no, 1);
    // After the replacement both nested blocks carry 1, so both are deleted and their pointers in
    // b must not be used again. The emptied group itself stays, which keeps the outer count at 4.
    g->DeleteBlockRefs(1);
    EXPECT_EQ(g->GetCount(), 4);
    EXPECT_EQ(static_cast<TGroup*>(g->GetChild(1))->GetCount(), 0);
    g->DeleteBlockRefs(2);
    EXPECT_EQ(g->GetCount(), 3);
}

TEST(GroupContainer, UseCountsAndJwwLayersOfTheTree)
{
    TGroup* def = Holding({NewLine(0, 0, 1, 1)});
    def->use = 5;
    TSen* inLayer = NewLine(0, 0, 1, 1);
    TGLayar* layer = Holding<TGLayar>({inLayer});
    std::unique_ptr<TGroup> g(Holding({def, layer}));
    g->ClearUseCounts();
    EXPECT_EQ(def->use, 0);
    // The walk goes through the layer to the line inside it, though the layer's own number is left
    // as it was.
    g->SetJwwLayerOfAll(3, 7);
    EXPECT_EQ(def->jwwLayerGroupNo, 3);
    EXPECT_EQ(def->jwwLayerNo, 7);
    EXPECT_EQ(layer->jwwLayerNo, 0) << "layers keep theirs";
    EXPECT_EQ(inLayer->jwwLayerNo, 7);
}

// ---------------------------------------------------------- line reader

TEST(RecordLineReader, StripsLeadingTabsAndReportsEveryFiftyLines)
{
    TStringList lines;
    lines.Add("\t\t/line");
    lines.Add(" \t.x1=5");
    lines.Add("");
    for (int i = 0; i < 120; ++i)
        lines.Add("\tx");
    std::vector<int> reported;
    const RecordProgress progress = [&](int index) { reported.push_back(index); };
    AnsiString line;
    int index = 0;
    ASSERT_EQ(FetchRecordLine(&lines, line, index, &progress), 1);
    EXPECT_EQ(line, "/line");
    ASSERT_EQ(FetchRecordLine(&lines, line, index, nullptr), 1);
    // Stripping stops at the first character that is not a tab, so a leading space keeps itself
    // and the tab behind it.
    EXPECT_EQ(line, " \t.x1=5");
    // An empty line still answers 1, so the end must be told by the return value and not by the
    // text.
    ASSERT_EQ(FetchRecordLine(&lines, line, index, nullptr), 1);
    EXPECT_EQ(line, "");
    while (FetchRecordLine(&lines, line, index, &progress) == 1) {
    }
    EXPECT_EQ(index, lines.Count());
    // Reports come at indexes divisible by 50, counted before the line is taken: the first call
    // gives 0, and the 123 lines end before 150.
    EXPECT_EQ(reported, (std::vector<int>{0, 50, 100}));
    line = "kept";
    // At the end the caller's line is left untouched, so after a 0 it still holds the previous
    // text.
    EXPECT_EQ(FetchRecordLine(&lines, line, index, &progress), 0);
    EXPECT_EQ(line, "kept");
    EXPECT_EQ(FetchRecordLine(nullptr, line, index, nullptr), 0);
}

}  // namespace
