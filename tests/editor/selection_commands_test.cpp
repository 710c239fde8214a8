// The document window's conversions of the selection, its path commands,
// the line tidies and select all: what each does to the drawing, its undo
// steps and what it tells the user.

#include "../common/undo_bytes.h"
#include "drawtools_fixture.h"

#include "document/selectionconvert.h"
#include "editor/tools_transform.h"
#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/moji.h"
#include "figures/sikaku.h"

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace childtest;
using undo_bytes::Bytes;

constexpr double kPi = 3.141592653589793;

// In the paths built here kind 0 starts a sub-path and kind 1 is a line to the node; closes marks
// the node on which its sub-path closes. The path's own closed flag is set apart from this, in
// AddPath.
TDPointInfo Node(double x, double y, std::uint8_t kind, bool closes = false)
{
    TDPointInfo n;
    n.x = x, n.y = y, n.kind = kind, n.closeFlag = closes ? 1 : 0;
    return n;
}

// Figures go straight into the layer and the selection list without passing through a tool, so a
// test sets the exact order of children and of selection that the command under test then sees.
class SelectionCommandsTest : public DrawToolsTest {
protected:
    // The box is computed before the layer takes the figure, and against the library, because an
    // insert has no extent without its definition. The concrete type comes back so that a test can
    // go on to set its fields.
    template <class T>
    T* Add(T* figure)
    {
        figure->UpdateBounds(form->PageData->Reference.get());
        Layer().AddChild(figure);
        return figure;
    }
    // Selection lives in two places, the figure's own flag and the page data's list, and both are
    // set here. The list keeps the order given, which matters to commands such as ComposePaths.
    // The old selection goes first, so that no flag stays set on a figure that has left the list.
    void Select(std::initializer_list<TZukei*> figures)
    {
        form->PageData->DeselectAll();
        for (TZukei* f : figures) {
            f->SetSelected(true);
            form->PageData->Selection.push_back(f);
        }
    }
    // The line takes the page's current pen colour and line type, since the tidies work on lines
    // of the write colour and type. A line without them would be passed over, and the merge tests
    // would find nothing merged.
    TSen* AddLine(double x1, double y1, double x2, double y2)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->penColor = form->PageData->Page->penColor;
        line->lineType = form->PageData->Page->lineType;
        return Add(line);
    }
    // A closed path needs both marks: closes on the last node of its sub-path and closedFlag for
    // the path as a whole. Giving one without the other builds a path whose two marks disagree.
    TDPath* AddPath(std::initializer_list<TDPointInfo> nodes, bool closedFlag = false)
    {
        auto* path = new TDPath();
        for (const TDPointInfo& n : nodes)
            path->AddNode(n);
        path->closed = closedFlag ? 1 : 0;
        return Add(path);
    }
    TPolygon* AddPolygon(std::initializer_list<XY> vertices)
    {
        auto* polygon = new TPolygon();
        for (const XY& v : vertices)
            polygon->AddVertex(v.x, v.y);
        return Add(polygon);
    }
    TMoji* AddText(const char* s, double x, double y)
    {
        auto* text = new TMoji();
        text->SetText(s);
        text->charHeight = 5;
        text->charWidth = 5;
        text->startPoint = XY{x, y};
        return Add(text);
    }
    // Looks at the layer's direct children alone, in drawing order; a figure inside a group is not
    // found.
    template <class T>
    std::vector<T*> All() const
    {
        std::vector<T*> found;
        for (TZukei* f : Layer().children)
            if (auto* t = dynamic_cast<T*>(f))
                found.push_back(t);
        return found;
    }
    // Positions alone: kind and closeFlag are dropped, so tests that care about them read the
    // nodes themselves.
    std::vector<XY> NodesOf(const TDPath& p) const
    {
        std::vector<XY> xy;
        for (const TDPointInfo& n : p.nodes)
            xy.push_back(XY{n.x, n.y});
        return xy;
    }
};

// ------------------------------------------------------------ the box

// The selection's box (the one the select-within-selection command narrows
// by, and the shear frame) leaves out inserts that draw nothing, of an
// empty definition or of a number no definition has: it is the line's. A
// selection of nothing else is taken where those inserts stand.
TEST_F(SelectionCommandsTest, TheSelectionsBoxLeavesOutInsertsThatDrawNothing)
{
    TGReference& library = *form->PageData->Reference;
    auto* empty = new TGroup();
    // The number is the library's count before the group is added, so it is the next one free. An
    // insert with this number finds a definition, but one without figures.
    empty->no = library.GetCount();
    library.AddChild(empty);
    const auto insert = [&](int no, double x, double y) {
        auto* b = new TBlock();
        b->no = no;
        b->dx = x;
        b->dy = y;
        return Add(b);
    };
    TSen* line = AddLine(50, 40, 60, 45);
    TBlock* ofEmpty = insert(empty->no, 10, 10);
    TBlock* ofNone = insert(99, 200, 300);
    // Takes the box by both routes, the selection's bounds and the shear frame, and demands that
    // they agree exactly. The four values are two corners, not a corner and a size: the line gives
    // 50, 40, 60, 45 and not 50, 40, 10, 5.
    const auto box = [&] {
        std::array<double, 4> b{};
        EXPECT_TRUE(form->GetSelectionBounds(b[0], b[1], b[2], b[3]));
        EXPECT_TRUE(TakeShearFrame(*form));
        const double* shear = form->State<TTransformToolState>().shearBox;
        EXPECT_EQ(b, (std::array<double, 4>{shear[0], shear[1], shear[2], shear[3]}));
        return b;
    };
    Select({ofEmpty, line, ofNone});
    EXPECT_EQ(box(), (std::array<double, 4>{50, 40, 60, 45}));
    Select({ofEmpty, ofNone});
    // With no drawn figure left, the box spans the two insertion points, (10, 10) and (200, 300).
    EXPECT_EQ(box(), (std::array<double, 4>{10, 10, 200, 300}));
}

// ------------------------------------------------------------- conversions

TEST_F(SelectionCommandsTest, TwoTextsAndALineGiveTwoPathsOnTopAndStay)
{
    TMoji* a = AddText("I", 0, 0);
    TSen* line = AddLine(0, 20, 30, 20);
    TMoji* b = AddText("L", 20, 0);
    form->RedrawView(true);
    Select({a, line, b});
    // Counted after the figures are added and selected, so the difference is the conversion's
    // alone: one step for both texts, not one for each.
    const int before = form->UndoCount();
    form->ConvertSelectionToPaths();
    EXPECT_EQ(form->UndoCount(), before + 1);
    // Three figures and two new paths. The sources keep places 0 to 2, and the paths follow at 3
    // and 4, so they lie on top.
    ASSERT_EQ(Layer().GetCount(), 5);
    EXPECT_EQ(Layer().children[0], a);
    EXPECT_EQ(Layer().children[1], line);
    EXPECT_EQ(Layer().children[2], b);
    auto* first = dynamic_cast<TDPath*>(Layer().children[3]);
    auto* second = dynamic_cast<TDPath*>(Layer().children[4]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_LT(first->left, second->left) << "in the order the texts stand";
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(form->PageData->Selection, (TList{a, line, b})) << "the texts stay selected";
}

// A face has four corners, so a polygon of five cannot become one. The command still takes its
// undo step and drops the polygon from the selection, although the drawing is the same afterwards.
TEST_F(SelectionCommandsTest, AFiveCorneredPolygonStaysButTheStepIsTaken)
{
    TPolygon* five = AddPolygon({{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}});
    TPolygon* four = AddPolygon({{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    form->RedrawView(true);
    Select({five});
    // These bytes are taken while the polygon is selected and compared once it no longer is. They
    // must match all the same, so the selection has to be checked by itself below.
    const std::string first = Bytes(*form->PageData);
    const int before = form->UndoCount();
    form->ConvertPolygonsToFaces();
    EXPECT_EQ(Bytes(*form->PageData), first);
    EXPECT_EQ(form->UndoCount(), before + 1);
    EXPECT_TRUE(form->PageData->Selection.empty()) << "the polygon met leaves the selection";
    EXPECT_EQ(five->selected, 0);

    Select({four});
    form->ConvertPolygonsToFaces();
    // The face stands at place 1, where the polygon stood, behind the five-cornered one at place
    // 0.
    auto* face = dynamic_cast<TSikaku*>(Layer().children[1]);
    ASSERT_NE(face, nullptr);
    // Corners count from zero and keep the order of the vertices: corner 2 is the third vertex,
    // (30, 10).
    EXPECT_EQ(face->GetCornerX(2), 30);
    EXPECT_EQ(face->GetCornerY(2), 10);
}

TEST_F(SelectionCommandsTest, AHalfCircleBecomesASectorInStepsOfATwentiethOfAHalfTurn)
{
    auto* arc = new TEnko();
    arc->SetX(10);
    arc->SetY(5);
    arc->SetRadius(8);
    arc->SetStartAngle(0);
    arc->SetArcAngle(kPi);
    Add(arc);
    form->RedrawView(true);
    Select({arc});
    form->ConvertArcsToPolygons();
    auto* polygon = dynamic_cast<TPolygon*>(Layer().children[0]);
    ASSERT_NE(polygon, nullptr);
    // Vertex 0 is the centre, and then come 21 points for the 20 steps from 0 to a half turn, both
    // ends included: 1 + 21 = 22.
    ASSERT_EQ(polygon->VertexCount(), 22);
    EXPECT_EQ(polygon->GetVertex(0).x, 10);
    EXPECT_EQ(polygon->GetVertex(0).y, 5);
    for (int i = 1; i < 22; ++i) {
        // Vertex 1 lies at angle 0, which is (18, 5); vertex 11 at a quarter turn, (10, 13);
        // vertex 21 at the half turn, (2, 5).
        const double t = (i - 1) * kPi / 20;
        EXPECT_NEAR(polygon->GetVertex(i).x, 10 + 8 * std::cos(t), 1e-9) << i;
        EXPECT_NEAR(polygon->GetVertex(i).y, 5 + 8 * std::sin(t), 1e-9) << i;
    }
    EXPECT_EQ(polygon->selected, 0);
    EXPECT_TRUE(form->PageData->Selection.empty());
    form->Undo();
    EXPECT_NE(dynamic_cast<TEnko*>(Layer().children[0]), nullptr);
}

// A long layer shares its list with the undo snapshot in runs of places:
// arcs replaced where the index finds them must leave the snapshot its
// own arcs, so that Undo gives them back.
TEST_F(SelectionCommandsTest, ArcsConvertedInALongLayerComeBackByUndo)
{
    // Short strokes in rows of a hundred, with integer division giving the row: i = 250 runs from
    // (50, 2) to (50.5, 2.5). The arcs added next take places 5000 to 5002, at the far end of the
    // list, and lie among the strokes.
    for (int i = 0; i < 5000; ++i)
        AddLine(i % 100, i / 100, i % 100 + 0.5, i / 100 + 0.5);
    std::vector<TZukei*> arcs;
    for (int k = 0; k < 3; ++k) {
        auto* arc = new TEnko();
        arc->SetX(20.0 * k), arc->SetY(10), arc->SetRadius(4), arc->SetArcAngle(kPi / 2);
        arcs.push_back(Add(arc));
    }
    // The boxes are brought up to date before the index is built from them. With the index ready,
    // the conversion can find the arcs by it rather than by going through the whole layer.
    Layer().UpdateBounds(nullptr);
    Layer().PrepareIndex(nullptr);
    form->RedrawView(true);
    const std::string before = Bytes(*form->PageData);
    Select({arcs[0], arcs[1], arcs[2]});
    form->ConvertArcsToPolygons();
    EXPECT_EQ(All<TEnko>().size(), 0u);
    form->Undo();
    EXPECT_EQ(All<TEnko>().size(), 3u);
    EXPECT_EQ(Bytes(*form->PageData), before);
}

TEST_F(SelectionCommandsTest, ArcsOfHugeOrNoAnglesConvertInBoundedTime)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Huge, reversed, undefined and infinite angles. At 1e300 a double cannot take up a step of a
    // twentieth of a half turn: the sum is 1e300 again, so a loop that adds steps until it reaches
    // the end angle would never finish.
    const double angles[][2] = {{1e300, kPi}, {0, 1e300}, {-1e300, -1e300}, {nan, kPi}, {0, nan}, {inf, 1}, {1, -inf}};
    std::vector<TZukei*> arcs;
    for (const auto& a : angles) {
        auto* arc = new TEnko();
        arc->SetRadius(5);
        // The fields are written directly, not through the setters, so that the conversion meets
        // exactly these values.
        arc->startAngle = a[0];
        arc->arcAngle = a[1];
        arcs.push_back(Add(arc));
    }
    form->RedrawView(true);
    // The same work as Select, which takes a list written out in the call and not a vector.
    form->PageData->DeselectAll();
    for (TZukei* f : arcs) {
        f->SetSelected(true);
        form->PageData->Selection.push_back(f);
    }
    const auto t0 = std::chrono::steady_clock::now();
    form->ConvertArcsToPolygons();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    for (TZukei* f : Layer().children) {
        auto* polygon = dynamic_cast<TPolygon*>(f);
        // No arc may be left behind: even one with an undefined angle has to come out as a
        // polygon.
        ASSERT_NE(polygon, nullptr);
        // A full turn is the most an arc can cover: 40 steps give 41 points, and the centre makes
        // 42.
        EXPECT_LE(polygon->VertexCount(), 42);
    }
}

TEST_F(SelectionCommandsTest, AConversionDuringALinesInputKeepsTheTool)
{
    auto* arc = new TEnko();
    arc->SetRadius(5);
    arc->SetArcAngle(kPi);
    Add(arc);
    form->RedrawView(true);
    Enter(tmLineStart);
    // The first click fixes the line's start and leaves the tool waiting for its end. The
    // conversion comes between the two clicks and must neither reset the tool nor end the input.
    Click(40, 40);
    ASSERT_EQ(ToolMode, tmLineEnd);
    Select({arc});
    form->ConvertArcsToPolygons();
    EXPECT_NE(dynamic_cast<TPolygon*>(Layer().children[0]), nullptr);
    EXPECT_EQ(ToolMode, tmLineEnd);
    EXPECT_TRUE(form->InputInProgress);
}

// The road through the layers' indexes leaves what the walk over the tree
// leaves: random drawings of lines, arcs, polygons and texts, some in
// groups, a random few of them selected.
TEST_F(SelectionCommandsTest, ConversionsFoundThroughTheIndexesLeaveWhatTheWalkLeaves)
{
    // A fixed seed gives the same drawings on each run, so a failing round can be repeated.
    std::mt19937 random(63);
    std::uniform_real_distribution<double> at(0.0, 200.0);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TPageData docs[2];
        for (TPageData& doc : docs)
            doc.CreateLayer(0, "0", true, true, true, true, true, 1.0);
        std::vector<TList> chosen(2);
        // One seed for both documents of the round. Each builds from a fresh generator started
        // with it, so the two drawings are equal figure by figure while sharing no figure.
        const std::uint32_t start = random();
        for (int d = 0; d < 2; ++d) {
            std::mt19937 same(start);
            TGLayar& layer = *docs[d].Layers[0];
            auto* group = new TGroup();
            for (int i = 0; i < 3000; ++i) {
                const double x = at(same), y = at(same);
                TZukei* f = nullptr;
                switch (same() % 3) {
                case 0: f = new TSen(x, y, x + 5, y + 3); break;
                case 1: {
                    auto* arc = new TEnko();
                    arc->SetX(x), arc->SetY(y), arc->SetRadius(2), arc->SetArcAngle(kPi / 3);
                    f = arc;
                    break;
                }
                default: {
                    auto* p = new TPolygon();
                    for (const XY& v : {XY{x, y}, XY{x + 4, y}, XY{x + 4, y + 4}, XY{x, y + 4}})
                        p->AddVertex(v.x, v.y);
                    f = p;
                }
                }
                f->UpdateBounds(nullptr);
                // Figures 7, 507 and so on up to 2507 go into the group, six in 3000; the others
                // are direct children of the layer.
                if (i % 500 == 7) {
                    group->AddChild(f);
                } else {
                    layer.AddChild(f);
                }
                // About one figure in 300 is listed, of whatever kind. The draw comes first in the
                // condition, so it is made for every figure and the sequence stays the same
                // whatever the round. Even rounds list no group member; odd rounds may.
                if (same() % 300 == 0 && (round % 2 == 1 || i % 500 != 7))
                    chosen[d].push_back(f);
            }
            // Boxes are computed from the inside out, first the group and then the layer that
            // holds it, and the index comes last because it rests on them.
            group->UpdateBounds(nullptr);
            layer.AddChild(group);
            layer.UpdateBounds(nullptr);
            layer.PrepareIndex(nullptr);
        }
        // Gives the polygon that is to replace an arc, or null for a listed line or polygon. The
        // new figure needs its box here, since the index is asked for it by position further down.
        const auto arcs = [](TZukei& f) -> TZukei* {
            auto* arc = dynamic_cast<TEnko*>(&f);
            if (arc == nullptr)
                return nullptr;
            auto* p = new TPolygon();
            p->CopyAttributes(arc);
            ArcToPolygon(arc, p);
            p->UpdateBounds(nullptr);
            return p;
        };
        ReplaceListed(docs[0], chosen[0], arcs, TConvertRoad::Found);
        ReplaceListed(docs[1], chosen[1], arcs, TConvertRoad::Walk);
        // The drawings are compared by content. The lists can be compared only by length, because
        // their pointers belong to two different documents.
        EXPECT_EQ(Bytes(docs[0]), Bytes(docs[1]));
        EXPECT_EQ(chosen[0].size(), chosen[1].size());
        const TGLayar& a = *docs[0].Layers[0];
        const TGLayar& b = *docs[1].Layers[0];
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.width, b.width);
        // Picking finds the converted figures where they lie.
        for (std::size_t i = 0; i < a.children.size(); ++i) {
            const TZukei* f = a.children[i];
            if (dynamic_cast<const TPolygon*>(f) == nullptr)
                continue;
            // Asks the index for the children around the polygon's own box and expects the
            // polygon's place among the answers. An index still holding old boxes or places after
            // the replacement would miss it.
            std::vector<std::uint32_t> near;
            ASSERT_TRUE(docs[0].Layers[0]->ChildrenNear(f->left, f->top, f->left + f->width, f->top + f->height, near,
                                                        nullptr));
            EXPECT_NE(std::find(near.begin(), near.end(), std::uint32_t(i)), near.end()) << i;
        }
    }
}

// The text split finds the listed texts through the layers' indexes and
// makes the characters the walk makes, in the same order, leaving the
// same list and the same drawing: two layers of lines and texts, some in
// a group; every other round lists one of the group's, which only the walk
// finds.
TEST_F(SelectionCommandsTest, TextsSplitThroughTheIndexesGiveWhatTheWalkGives)
{
    // As in the test above, the seed is fixed and both documents of a round are built from the
    // same start value, so that any difference comes from the road taken.
    std::mt19937 random(64);
    std::uniform_real_distribution<double> at(0.0, 200.0);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TPageData docs[2];
        std::vector<TList> chosen(2);
        const std::uint32_t start = random();
        for (int d = 0; d < 2; ++d) {
            TPageData& doc = docs[d];
            doc.CreateLayer(0, "0", true, true, true, true, true, 1.0);
            doc.CreateLayer(1, "1", true, true, true, true, true, 1.0);
            std::mt19937 same(start);
            auto* group = new TGroup();
            for (int i = 0; i < 4000; ++i) {
                const double x = at(same), y = at(same);
                TZukei* f = nullptr;
                if (same() % 2 == 0) {
                    f = new TSen(x, y, x + 5, y + 3);
                } else {
                    auto* text = new TMoji();
                    // Texts of two and of three characters, so that a wrong split shows in the
                    // number of characters as well as in their order.
                    text->text = i % 3 == 0 ? "AB" : "xyz";
                    text->startPoint = XY{x, y};
                    f = text;
                }
                f->UpdateBounds(nullptr);
                // The flag is set on every figure, listed or not. Whatever a split does to the
                // flags of the listed ones then shows when the two lists are compared.
                f->SetSelected(true);
                // Eight of the 4000 figures, 7 to 3507, go into the group. The rest alternate by
                // index, even ones to layer 0 and odd ones to layer 1, so the listed texts are
                // spread over two indexes.
                if (i % 500 == 7)
                    group->AddChild(f);
                else
                    doc.Layers[std::size_t(i % 2)]->AddChild(f);
                // The random draw stands first, so it is made whatever the round and both
                // documents stay in step. In even rounds the second half keeps group members off
                // the list.
                if (same() % 200 == 0 && (round % 2 == 1 || i % 500 != 7))
                    chosen[d].push_back(f);
            }
            group->UpdateBounds(nullptr);
            doc.Layers[0]->AddChild(group);
            for (int l = 0; l < 2; ++l) {
                doc.Layers[std::size_t(l)]->UpdateBounds(nullptr);
                doc.Layers[std::size_t(l)]->PrepareIndex(nullptr);
            }
        }
        TList made[2];
        SplitListedTexts(docs[0], chosen[0], made[0], TConvertRoad::Found);
        SplitListedTexts(docs[1], chosen[1], made[1], TConvertRoad::Walk);
        EXPECT_EQ(Bytes(docs[0]), Bytes(docs[1]));
        ASSERT_EQ(chosen[0].size(), chosen[1].size());
        ASSERT_EQ(made[0].size(), made[1].size());
        // Two empty results would agree in everything, so at least one character must have been
        // made.
        ASSERT_FALSE(made[0].empty());
        for (std::size_t i = 0; i < made[0].size(); ++i) {
            const auto* a = dynamic_cast<const TMoji*>(made[0][i]);
            const auto* b = dynamic_cast<const TMoji*>(made[1][i]);
            ASSERT_TRUE(a != nullptr && b != nullptr);
            EXPECT_EQ(a->text, b->text) << i;
            EXPECT_EQ(a->startPoint.x, b->startPoint.x) << i;
            EXPECT_EQ(a->startPoint.y, b->startPoint.y) << i;
        }
        for (std::size_t i = 0; i < chosen[0].size(); ++i)
            EXPECT_EQ(chosen[0][i]->selected, chosen[1][i]->selected) << i;
        // The characters are handed over in the lists and not put into the drawing, so they are
        // the caller's to delete.
        for (TList& list : made)
            for (TZukei* f : list)
                delete f;
    }
}

// ------------------------------------------------------------------- paths

TEST_F(SelectionCommandsTest, ClosingAClosedPathChangesNothingAndSaysSo)
{
    TDPath* path = AddPath({Node(0, 0, 0), Node(10, 0, 1), Node(10, 10, 1, true)}, true);
    form->RedrawView(true);
    Select({path});
    const std::string first = Bytes(*form->PageData);
    form->ClosePaths();
    // A path already closed gets no second closing node; it is only counted in the message.
    EXPECT_EQ(Bytes(*form->PageData), first);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{Sjis(u8"1 個のパスを閉じませんでした")});
}

TEST_F(SelectionCommandsTest, OpenAfterCloseTakesTheAddedNodeAwayAndThePathClosesAgain)
{
    TDPath* path = AddPath({Node(0, 0, 0), Node(10, 0, 1), Node(10, 10, 1)});
    form->RedrawView(true);
    Select({path});
    // The open form, three nodes. Closing adds a fourth at the start, (0, 0), and opening has to
    // come back to three.
    const std::vector<XY> open = NodesOf(*path);
    form->ClosePaths();
    ASSERT_EQ(path->NodeCount(), 4);
    EXPECT_EQ(path->nodes[3].x, 0);
    EXPECT_EQ(path->nodes[3].kind, 1);
    EXPECT_EQ(path->nodes[3].closeFlag, 1);
    EXPECT_EQ(path->closed, 1);
    EXPECT_TRUE(Messages().empty());
    // A second close in a row is refused and adds the one message. The later counts of 1 show that
    // opening, and closing again after it, say nothing.
    form->ClosePaths();
    EXPECT_EQ(Messages(), std::vector<AnsiString>{Sjis(u8"1 個のパスを閉じませんでした")});

    form->OpenPaths();
    // The last node lies on the first, so it is merely the closing line and goes. Were it only
    // unmarked, the next close would add a node to four and the path would grow with each round.
    EXPECT_EQ(NodesOf(*path).size(), open.size());
    EXPECT_EQ(path->closed, 0);
    EXPECT_EQ(path->nodes.back().closeFlag, 0);
    form->ClosePaths();
    EXPECT_EQ(path->NodeCount(), 4);
    EXPECT_EQ(Messages().size(), 1u);

    // A line and a closed path: the path opens, nothing is said.
    TSen* line = AddLine(0, 30, 10, 30);
    Select({line, path});
    form->OpenPaths();
    EXPECT_EQ(path->closed, 0);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(SelectionCommandsTest, OpenKeepsALastLineNodeThatIsAVertex)
{
    // M a L b L c closed on c, c not at a: c is a corner of the drawing.
    TDPath* path = AddPath({Node(0, 0, 0), Node(10, 0, 1), Node(10, 10, 1, true)}, true);
    form->RedrawView(true);
    Select({path});
    form->OpenPaths();
    // The last node, (10, 10), differs from the first, (0, 0). Removing it would lose a corner, so
    // just its mark is cleared.
    ASSERT_EQ(path->NodeCount(), 3);
    EXPECT_EQ(path->nodes[2].x, 10);
    EXPECT_EQ(path->nodes[2].y, 10);
    EXPECT_EQ(path->nodes[2].closeFlag, 0);
    EXPECT_EQ(path->closed, 0);
    // A second sub-path closed back onto its own first node loses that line.
    TDPath* two = AddPath({Node(0, 0, 0), Node(5, 0, 1, true), Node(20, 0, 0), Node(30, 0, 1), Node(30, 5, 1),
                           Node(20, 0, 1, true)},
                          true);
    Select({two});
    form->OpenPaths();
    // The first sub-path closes at (5, 0), away from its start (0, 0), and keeps its nodes. The
    // second ends at (20, 0), where it began, and loses that node: 6 - 1 = 5.
    EXPECT_EQ(two->NodeCount(), 5);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SelectionCommandsTest, ComposeNeedsTwoFigures)
{
    TDPath* path = AddPath({Node(0, 0, 0), Node(10, 0, 1), Node(10, 10, 1)});
    form->RedrawView(true);
    Select({path});
    const std::string first = Bytes(*form->PageData);
    // The refusal must come before any snapshot, or the user would get an undo step that undoes
    // nothing.
    const int steps = form->UndoCount();
    form->ComposePaths();
    EXPECT_EQ(Messages(), std::vector<AnsiString>{Sjis(u8"２つ以上の図形を選択してください")});
    EXPECT_EQ(Bytes(*form->PageData), first);
    EXPECT_EQ(form->UndoCount(), steps);
}

TEST_F(SelectionCommandsTest, TwoOpenPathsComposeIntoOneClosedPathInOneStep)
{
    TDPath* a = AddPath({Node(0, 0, 0), Node(10, 0, 1), Node(10, 10, 1)});
    TDPath* b = AddPath({Node(20, 0, 0), Node(30, 0, 1), Node(30, 10, 1)});
    TMoji* text = AddText("A", 40, 0);
    // Different colours show whose attributes the composed path takes.
    a->penColor = 0x0000FF;
    b->penColor = 0x00FF00;
    form->RedrawView(true);
    // The text stands between the paths in the selection to show that a figure which is no path is
    // passed over and does not upset their order.
    Select({a, text, b});
    const std::string first = Bytes(*form->PageData);
    form->ComposePaths();
    const std::vector<TDPath*> paths = All<TDPath>();
    ASSERT_EQ(paths.size(), 1u);
    const TDPath& p = *paths[0];
    EXPECT_EQ(p.closed, 1);
    // Each open source of three nodes gains a closing one: 2 x (3 + 1) = 8. Nodes 0 to 3 are the
    // path from (20, 0) and nodes 4 to 7 the one from (0, 0), each ending with its close mark.
    ASSERT_EQ(p.NodeCount(), 8);
    EXPECT_EQ(p.nodes[0].x, 20) << "the last selected first";
    EXPECT_EQ(p.nodes[3].x, 20);
    EXPECT_EQ(p.nodes[3].closeFlag, 1);
    EXPECT_EQ(p.nodes[4].x, 0);
    EXPECT_EQ(p.nodes[7].closeFlag, 1);
    EXPECT_EQ(p.penColor, 0x0000FF) << "the first selected's attributes";
    EXPECT_EQ(All<TMoji>().size(), 1u) << "the text stays";
    EXPECT_TRUE(form->PageData->Selection.empty());
    EXPECT_EQ(Hint(), Sjis(u8"再描画しました"));
    form->Undo();
    EXPECT_EQ(Bytes(*form->PageData), first) << "one Undo: the sources back, the composed path gone";
}

TEST_F(SelectionCommandsTest, SplitGivesEachClosedSubPathAndTheOpenRest)
{
    TDPath* path = AddPath({Node(0, 0, 0), Node(10, 0, 1), Node(10, 10, 1, true), Node(20, 0, 0), Node(30, 0, 1),
                            Node(30, 10, 1, true), Node(40, 0, 0), Node(50, 0, 1)});
    path->brushColor = 0x123456;
    form->RedrawView(true);
    Select({path});
    const std::string first = Bytes(*form->PageData);
    form->SplitPaths();
    const std::vector<TDPath*> pieces = All<TDPath>();
    // The eight nodes are cut after each close mark: 3, 3 and a rest of 2. The rest has no mark to
    // end it, so a split that gave out pieces only at marks would drop it.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->NodeCount(), 3);
    EXPECT_EQ(pieces[1]->nodes[0].x, 20);
    EXPECT_EQ(pieces[2]->NodeCount(), 2) << "the trailing nodes are not lost";
    EXPECT_EQ(pieces[2]->nodes[1].x, 50);
    for (const TDPath* p : pieces) {
        EXPECT_EQ(p->brushColor, 0x123456);
        EXPECT_EQ(p->selected, 0);
    }
    EXPECT_TRUE(form->PageData->Selection.empty());
    form->Undo();
    EXPECT_EQ(Bytes(*form->PageData), first) << "one Undo: the path back, its pieces gone";
}

// ------------------------------------------------------------------ tidying

TEST_F(SelectionCommandsTest, OverlappingLinesOfTheWriteColourMerge)
{
    TSen* a = AddLine(0, 0, 10, 0);
    TSen* b = AddLine(5, 0, 20, 0);
    form->RedrawView(true);
    Select({a, b});
    // The answer is queued before the call, because the tidy asks its question while it runs.
    prompter.AddAnswer(MessageResult::Yes);
    form->TidyOverlappingLines();
    ASSERT_EQ(Layer().GetCount(), 1);
    // The first line stays and is stretched from 10 to 20; the second, whose span 5 to 20 is now
    // covered, is removed.
    EXPECT_EQ(Layer().children[0], a);
    ExpectSegment(a, 0, 0, 20, 0, "merged");
    EXPECT_EQ(Messages().back(), Sjis(u8"1個整理しました"));
    EXPECT_EQ(prompter.History()[0].text,
              Sjis(u8"重複線整理を開始しますか。\n\r対象は書き込み線色・線種です。\n\r整理される線分は、レイヤに関係なく整理されます。"));
    // The line's box reaches its new end: a box around that end selects it.
    EXPECT_EQ(a->left + a->width, 20);
    TList found;
    form->PageData->Page->SelectInRect(&found, 9, -1, 21, 1, false, nullptr);
    EXPECT_TRUE(found.empty()) << "not wholly inside";
    form->PageData->Page->SelectInRect(&found, -1, -1, 21, 1, false, nullptr);
    EXPECT_EQ(found, TList{a});
    // The index has to know the new box as well: a search from 19 to 21 would miss the line if it
    // were still filed as ending at 10.
    std::vector<std::uint32_t> near;
    Layer().ChildrenNear(19, -1, 21, 1, near, nullptr);
    EXPECT_EQ(near.size(), 1u);
}

// The tidy shows the progress bar beside its prompt while it works, and
// takes both away after.
TEST_F(SelectionCommandsTest, TidyingShowsTheProgressBarWhileItWorks)
{
    struct Case {
        bool overlapping;
        const char8_t* prompt;
    };
    const Case cases[] = {{true, u8"重複線を整理中"}, {false, u8"同一線を整理中"}};
    for (const Case& c : cases) {
        TSen* a = AddLine(0, 0, 10, 0);
        TSen* b = AddLine(5, 0, 20, 0);
        Select({a, b});
        // The host serves both cases, so its record is emptied to hold the calls of one tidy
        // alone.
        host.progressBar.clear();
        prompter.AddAnswer(MessageResult::Yes);
        c.overlapping ? form->TidyOverlappingLines() : form->TidySameLines();
        // Two calls in this order, shown and then hidden, both with the same prompt.
        const std::vector<std::pair<bool, AnsiString>> wanted = {{true, Sjis(c.prompt)}, {false, Sjis(c.prompt)}};
        EXPECT_EQ(host.progressBar, wanted) << c.overlapping;
        EXPECT_EQ(host.status[0], AnsiString());
    }
}

TEST_F(SelectionCommandsTest, ALineOfAnotherColourIsLeftAlone)
{
    TSen* a = AddLine(0, 0, 10, 0);
    TSen* b = AddLine(5, 0, 20, 0);
    // Flipping the low eight bits gives a colour sure to differ from the first line's.
    b->penColor = a->penColor ^ 0xFF;
    form->RedrawView(true);
    Select({a, b});
    prompter.AddAnswer(MessageResult::Yes);
    form->TidyOverlappingLines();
    EXPECT_EQ(Layer().GetCount(), 2);
    ExpectSegment(a, 0, 0, 10, 0, "kept");
    EXPECT_EQ(Hint(), Sjis(u8"再描画しました"));
    EXPECT_EQ(Messages().size(), 1u) << "only the question";
}

TEST_F(SelectionCommandsTest, TheIdenticalTidyRemovesReversedTwinsOnly)
{
    struct Case {
        XY a1, a2, b1, b2;
        bool overlapping;
        int left;
    };
    // A twin drawn the other way goes in the identical tidy, one drawn the same way stays there,
    // and the overlapping tidy takes the latter too. Both lines cover 0 to 10 in each case, so
    // direction and command alone decide how many are left.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {10, 0}, {0, 0}, false, 1},
        {{0, 0}, {10, 0}, {0, 0}, {10, 0}, false, 2},
        {{0, 0}, {10, 0}, {0, 0}, {10, 0}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        while (Layer().GetCount() > 0)
            Layer().DeleteChild(Layer().children[0], nullptr);
        form->PageData->DeselectAll();
        TSen* a = AddLine(c.a1.x, c.a1.y, c.a2.x, c.a2.y);
        TSen* b = AddLine(c.b1.x, c.b1.y, c.b2.x, c.b2.y);
        form->RedrawView(true);
        Select({a, b});
        prompter.AddAnswer(MessageResult::Yes);
        c.overlapping ? form->TidyOverlappingLines() : form->TidySameLines();
        EXPECT_EQ(Layer().GetCount(), c.left);
    }
}

TEST_F(SelectionCommandsTest, CancelTakesNoUndoStep)
{
    TSen* a = AddLine(0, 0, 10, 0);
    TSen* b = AddLine(5, 0, 20, 0);
    form->RedrawView(true);
    Select({a, b});
    const std::string first = Bytes(*form->PageData);
    const int steps = form->UndoCount();
    // Cancelling must leave no trace but the redraw: the same bytes and the same number of undo
    // steps.
    prompter.AddAnswer(MessageResult::Cancel);
    form->TidyOverlappingLines();
    EXPECT_EQ(Bytes(*form->PageData), first);
    EXPECT_EQ(form->UndoCount(), steps);
    EXPECT_EQ(Hint(), Sjis(u8"再描画しました"));

    // One line is too few to compare. The tidy refuses with its own message, and no answer is
    // queued for it.
    Select({a});
    form->TidySameLines();
    EXPECT_EQ(Messages().back(), Sjis(u8"２つ以上の図形を選択してください"));
    EXPECT_EQ(form->UndoCount(), steps) << "no snapshot";
}

TEST_F(SelectionCommandsTest, SelectAllPassesOverAHiddenLayer)
{
    TSen* a = AddLine(0, 0, 10, 0);
    auto* group = new TGroup();
    TSen* inGroup = new TSen(0, 5, 10, 5);
    group->AddChild(inGroup);
    Add(group);
    TGLayar* hidden = form->PageData->CreateLayer(1, "h", false, true, true, true, true, 1.0);
    hidden->AddChild(new TSen(0, 10, 10, 10));
    form->PageData->RebuildLayerTable();
    form->RedrawView(true);
    form->SelectAll();
    // The group itself is not in the list; its member is, in the place where the group stands in
    // the layer.
    EXPECT_EQ(form->PageData->Selection, (TList{a, inGroup}));
    EXPECT_EQ(a->selected, 1);
    EXPECT_EQ(hidden->children[0]->selected, 0);
}

// Select all asks no bounding: it selects what a box around the bounded
// layers selects (a box around the page would be the sheet's, which leaves
// out what lies beyond it), on random drawings of figures on and off the
// sheet in groups and layers hidden, locked or closed to searching.
TEST_F(SelectionCommandsTest, SelectAllSelectsWhatTheBoxAroundTheBoundedLayersSelects)
{
    std::mt19937 random(6363);
    std::uniform_real_distribution<double> at(-50.0, 250.0);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        form = MakeForm(400, 300, 1.0);
        TPageData& doc = *form->PageData;
        for (int l = 1; l < 4; ++l)
            doc.CreateLayer(l, "l", random() % 4 != 0, random() % 4 != 0, random() % 4 != 0, true, true, 1.0);
        doc.RebuildLayerTable();
        doc.ForEachLayer([&](TGLayar* layer, int) {
            // Of the 40 figures in a layer six are groups (3, 10 and so on to 38) and seven are
            // texts; the rest are lines at even places and arcs at odd ones.
            for (int i = 0; i < 40; ++i) {
                const double x = at(random), y = at(random);
                TZukei* f = nullptr;
                if (i % 7 == 3) {
                    auto* group = new TGroup();
                    group->AddChild(new TSen(x, y, x + 3, y + 1));
                    group->AddChild(new TSen(x, y + 2, x + 1, y + 5));
                    auto* arc = new TEnko();
                    arc->SetX(x), arc->SetY(y), arc->SetRadius(2), arc->SetArcAngle(kPi / 2);
                    group->AddChild(arc);
                    auto* text = new TMoji();
                    text->SetText("t");
                    text->startPoint = XY{x, y};
                    group->AddChild(text);
                    // About one group in five is hidden, so both ways of selecting must treat the
                    // members of such a group alike.
                    group->show = random() % 5 != 0;
                    f = group;
                } else if (i % 5 == 1) {
                    auto* text = new TMoji();
                    text->SetText("ab");
                    text->startPoint = XY{x, y};
                    f = text;
                } else if (i % 2 == 0) {
                    f = new TSen(x, y, x + 4, y - 2);
                } else {
                    auto* arc = new TEnko();
                    arc->SetX(x), arc->SetY(y), arc->SetRadius(3), arc->SetArcAngle(kPi);
                    f = arc;
                }
                f->UpdateBounds(nullptr);
                layer->AddChild(f);
            }
        });
        form->RedrawView(true);
        form->SelectAll();
        // Copied before DeselectAll, which empties the list and clears the flags for the second
        // selection.
        const TList fast = doc.Selection;
        doc.DeselectAll();
        // The layers' boxes must be current before they are joined, as the search box is made from
        // them.
        doc.Page->UpdateBounds(doc.Reference.get());
        TChildrenBox box;
        for (const TZukei* layer : doc.Page->children)
            box.Add(*layer);
        // The box is widened by 1 on each side, since a figure must lie wholly inside it to be
        // selected and the outermost ones touch its edge.
        doc.Page->SelectInRect(&doc.Selection, box.x1 - 1, box.y1 - 1, box.x2 + 1, box.y2 + 1, false,
                               doc.Reference.get());
        // The lists must agree in order as well as in content.
        EXPECT_EQ(fast, doc.Selection);
        EXPECT_TRUE(std::any_of(fast.begin(), fast.end(), [](const TZukei* f) { return f->top < 0; }))
            << "figures off the sheet are selected";
    }
}

}  // namespace
