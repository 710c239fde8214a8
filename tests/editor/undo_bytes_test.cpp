// Undo after each change of the document window gives back the document's
// saved bytes exactly, while its snapshots share the figures the change
// did not touch: the drawing holds a figure of every kind, some in groups
// and a block insert, every one selected; each change runs twice (two
// snapshots holding the same figures) and two Undos bring back the bytes of
// each step. The commands and tools run as the user runs them, on a
// drawing with a group holding a group, after a snapshot that shares every
// figure: one Undo brings back the bytes before the step and another those
// of the snapshot, so that neither shows a figure changed in place.
#include "../common/undo_bytes.h"
#include "childform_fixture.h"
#include "drawtools_fixture.h"

#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"
#include "figures/ten.h"
#include "platform/recordwriter.h"
#include "editor/tools_transform.h"
#include "render/mixstream.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace childtest;

using undo_bytes::Bytes;

// Fill puts a new form into this member, so whatever a row does to its drawing or its undo steps
// ends with that row. The test calls Fill once for each row.
class UndoBytesTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;

    // Builds the figures, then marks each in two places: its own selected flag and the document's
    // Selection list. Commands are handed the list, so a figure with the flag alone would not
    // reach them.
    void Fill()
    {
        form = MakeForm(400, 300, 1.0);
        form->SetToolMode(2, "");
        TPageData& doc = *form->PageData;
        // Two entries are added because the polygon refers to index 1 and the page to index 0; the
        // row that removes picture 0 thus works on a list where both entries are in use.
        doc.Images->AddEntryFromMemory("pic0", ".png", "not really a picture");
        doc.Images->AddEntryFromMemory("pic1", ".png", "not really a picture");
        // The insert's block number 0 refers to this definition's number 0. It goes into Reference
        // and not into a layer, and it has to be there before the loop below, which hands
        // Reference to the insert's UpdateBounds.
        auto* definition = new TGroup();
        definition->SetNo(0);
        definition->AddChild(new TSen(0, 0, 4, 0));
        doc.Reference->AddChild(definition);
        auto* polygon = new TPolygon();
        for (const XY& v : {XY{0, 0}, XY{20, 0}, XY{20, 10}, XY{0, 10}})
            polygon->AddVertex(v.x, v.y);
        polygon->imageIndex = 1;
        auto* text = new TMoji();
        text->SetText("abc");
        auto* arc = new TEnko();
        arc->SetRadius(5);
        auto* group = new TGroup();
        group->AddChild(new TSen(1, 1, 5, 5));
        auto* inner = new TGroup();
        inner->AddChild(new TMoji());
        group->AddChild(inner);
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        auto* dimension = new TSunpou();
        for (TZukei* f : std::initializer_list<TZukei*>{new TSen(0, 0, 10, 10), arc, text, polygon, new TTen(),
                                                      new TSikaku(), dimension, group, insert}) {
            f->UpdateBounds(doc.Reference.get());
            doc.CurrentLayer()->AddChild(f);
            f->SetSelected(true);
            doc.Selection.push_back(f);
        }
        // The colour, line type and width rows pass no value to their commands, and the test
        // expects each of them to change the bytes, so the page is given values of its own here,
        // after the figures are made.
        doc.Page->imageIndex = 0;
        doc.Page->penColor = 0x0000FF;
        doc.Page->brushColor = 0x00FF00;
        doc.Page->fontColor = 0xFF0000;
        doc.Page->lineType = 3;
        doc.Page->penWidth = 0.5;
        form->RedrawView(true);
    }
};

// For each row: take the bytes, change, take the bytes, change again, then undo step by step in
// reverse. The second comparison with the first bytes counts most: the older snapshot must have
// stayed whole through both changes, although it shared figures with the newer one.
TEST_F(UndoBytesTest, UndoGivesBackTheBytesOfEveryStep)
{
    // The change receives the form as an argument because the table is built before the first
    // Fill, when no form exists yet, and each later Fill replaces it.
    struct Row {
        const char* name;
        std::function<void(TChildForm&)> change;
    };
    // Rows that call PushUndo themselves do so because the function they run is not expected to
    // take the step; the others rely on the command for it. Such a push must come before the
    // change, since the snapshot has to hold the state to go back to.
    const Row rows[] = {
        {"pen colour", [](TChildForm& f) { f.ApplyPenColor(); }},
        {"brush colour", [](TChildForm& f) { f.ApplyBrushColor(); }},
        {"font colour", [](TChildForm& f) { f.ApplyFontColor(); }},
        {"line type", [](TChildForm& f) { f.ApplyPenStyle(); }},
        {"pen width", [](TChildForm& f) { f.ApplyPenWidth(); }},
        {"line ends", [](TChildForm& f) { f.ApplyLineEnds(); }},
        {"text attributes", [](TChildForm& f) { f.ApplyTextAttributes(); }},
        {"texts larger", [](TChildForm& f) { f.EnlargeTexts(); }},
        {"texts smaller", [](TChildForm& f) { f.ShrinkTexts(); }},
        {"font settings", [](TChildForm& f) { f.ApplyFontSettings(true, true, true, true); }},
        {"texture", [](TChildForm& f) { f.ApplyTexture1(); }},
        {"texture fitted", [](TChildForm& f) { f.ApplyTexture2(); }},
        {"picture removed", [](TChildForm& f) { f.DeleteTextureImage(0); }},
        {"fill and outline",
         [](TChildForm& f) {
             // One push covers both calls, so a single Undo has to take back the fill and the
             // outline together.
             f.PushUndo("fill");
             f.SetSelectionFill(true);
             f.SetSelectionOutline(false);
         }},
        {"texture sizes",
         [](TChildForm& f) {
             f.PushUndo("texture");
             f.ApplyTextureParams(3, 4, 0.5, true, 1, 2);
         }},
        {"numeric move", [](TChildForm& f) { f.MoveSelectionBy(7, 3); }},
        {"moved by Enter",
         [](TChildForm& f) {
             f.PushUndo("transform");
             f.TransformSelection(0, 0, 2, 1, 1.5, 1.5, 0.3);
         }},
        {"dragged", [](TChildForm& f) { f.FinishSelectOneDrag(4, 4); }},
        {"group dragged", [](TChildForm& f) { f.FinishGroupDrag(-3, 2); }},
        {"vertices dragged", [](TChildForm& f) { f.FinishPointAreaDrag(1, 1); }},
        {"deleted",
         [](TChildForm& f) {
             f.PushUndo("delete");
             f.PageData->DeleteSelection(&f.PageData->Selection);
         }},
        {"deleted in the tree",
         [](TChildForm& f) {
             f.PushUndo("delete");
             f.PageData->DeselectAll();
             // Puts the first member of each group that has one into the list, so the deletion
             // works inside groups and not on the layer's own children. In the first run that is
             // the line (1, 1)-(5, 5). The count check keeps children[0] from being read in an
             // empty group.
             for (TZukei* child : f.PageData->CurrentLayer()->children)
                 if (auto* group = dynamic_cast<TGroup*>(child); group != nullptr && group->GetCount() > 0)
                     f.PageData->Selection.push_back(group->children[0]);
             f.PageData->DeleteSelectionInTree(&f.PageData->Selection);
         }},
        {"grouped",
         [](TChildForm& f) {
             f.PushUndo("group");
             f.PageData->GroupSelection(&f.PageData->Selection, "g", f.PageData->Reference.get());
         }},
        {"ungrouped",
         [](TChildForm& f) {
             f.PushUndo("ungroup");
             f.PageData->Ungroup(&f.PageData->Selection, f.PageData->Reference.get());
         }},
        {"exploded",
         [](TChildForm& f) {
             f.PushUndo("explode");
             f.PageData->ExplodeBlocks(&f.PageData->Selection, f.PageData->Reference.get());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fill();
        // Taken after Fill and before the change, these are the bytes the last Undo of the row
        // must give back.
        const std::string first = Bytes(*form->PageData);
        row.change(*form);
        const std::string second = Bytes(*form->PageData);
        if (std::string(row.name) != "line ends")  // the ends given are those the lines have
            EXPECT_NE(second, first) << "the change changes something";
        // Whatever the first change left selected is changed again.
        if (form->PageData->Selection.empty())
            for (TZukei* f : form->PageData->CurrentLayer()->children) {
                f->SetSelected(true);
                form->PageData->Selection.push_back(f);
            }
        // Changed again: a step of its own; or, the figures having the
        // values already, no step and nothing changed.
        const std::uint64_t steps = form->UndoStepsTaken();
        row.change(*form);
        if (form->UndoStepsTaken() != steps)
            form->Undo();
        EXPECT_EQ(Bytes(*form->PageData), second);
        // Now only the first change's step is left to undo, whichever way the second run went.
        form->Undo();
        EXPECT_EQ(Bytes(*form->PageData), first);
    }
}

// A drawing of every figure the commands and tools below change: lines,
// a circle, a group (a cut line, a text and a group with a line), a block
// insert and a second layer.
class UndoBytesToolsTest : public DrawToolsTest {
protected:
    // Fill points the host at this object but does not empty it, so its content outlives a row.
    // The paste rows therefore copy for themselves in their prepare part.
    TClipboardLists clipboard;
    // These pointers are null until the first Fill and are set anew by each one. The rows reach
    // them through the captured this when they run; copying their values into the table would
    // store nulls.
    TSen* lineA = nullptr;   // (0, 0)-(30, 0)
    TSen* lineB = nullptr;   // (0, 40)-(30, 40)
    TEnko* circle = nullptr; // about (10, 20), radius 5
    TGroup* group = nullptr;
    TSen* cutLine = nullptr; // the group's first member
    TMoji* text = nullptr;   // its second
    TSen* deep = nullptr;    // (50, 40)-(60, 40) in the group's group
    TBlock* insert = nullptr;

    // Makes a new window with a drawing whose coordinates the rows rely on: their clicks are aimed
    // at these figures, or at the free space to the right of them. Moving a figure here means
    // checking the clicks in the table.
    void Fill()
    {
        MakeWindow(1.0);
        host.clipboard = &clipboard;
        TPageData& doc = *form->PageData;
        auto* definition = new TGroup();
        definition->SetNo(0);
        definition->AddChild(new TSen(0, 0, 4, 0));
        definition->UpdateBounds(nullptr);
        doc.Reference->AddChild(definition);
        lineA = new TSen(0, 0, 30, 0);
        lineB = new TSen(0, 40, 30, 40);
        circle = new TEnko();
        circle->SetX(10);
        circle->SetY(20);
        circle->SetRadius(5);
        // The circle is an arc of a full turn that is also marked as a full circle. With centre
        // (10, 20) and radius 5 it spans x 5 to 15 and y 15 to 25, which the arc trim clicks
        // depend on.
        circle->SetArcAngle(2 * 3.141592653589793);
        circle->SetFullCircle(1);
        group = new TGroup();
        cutLine = new TSen(40, 10, 60, 10);
        cutLine->lineType = 12;
        text = new TMoji();
        text->SetText("ab");
        text->startPoint = XY{40, 30};
        auto* inner = new TGroup();
        // This line sits two groups down, in inner within group, so a row that selects it makes
        // its command change a figure whose parents are shared with the snapshot as well.
        deep = new TSen(50, 40, 60, 40);
        inner->AddChild(deep);
        // The order matters to the ordering rows: the cut line is first and is sent to the top,
        // the text is in the middle and is sent to the bottom, so neither is already where it has
        // to go.
        for (TZukei* f : std::initializer_list<TZukei*>{cutLine, text, inner})
            group->AddChild(f);
        insert = new TBlock();
        insert->SetBlockNo(0);
        insert->dx = 60;
        for (TZukei* f : std::initializer_list<TZukei*>{lineA, circle, group, lineB, insert}) {
            // The bounds are worked out before the figure joins the layer, and with Reference,
            // because the insert's figures are found in its definition there.
            f->UpdateBounds(doc.Reference.get());
            Layer().AddChild(f);
        }
        // The layer rows need a second layer beside the one being written to. Its line at y = -10
        // lies outside the areas the rows drag open around the other figures.
        TGLayar* second = doc.CreateLayer(1, "b", true, true, true, true, true, 1.0);
        second->AddChild(new TSen(0, -10, 30, -10));
        doc.RebuildLayerTable();
        // The graph rows place vertices and edges, so an element is chosen in the options before
        // any of them runs.
        auto element = std::make_shared<TVertex>("P");
        host.options.currentGraphElement = element;
        host.options.graphEdgeElementChosen = true;
        form->RedrawView(true);
    }
    // Lets a row write figures of different classes in braces. The explicit vector picks the other
    // overload; passing the list on as it is would call this function again without end.
    void Select(std::initializer_list<TZukei*> figures) { Select(std::vector<TZukei*>(figures)); }
    // Replaces the selection. The figures may be members of groups, and the list keeps the order
    // given. Each one gets its flag, all its vertices and its place in the list, so commands that
    // look at any of the three find the same figures.
    void Select(const std::vector<TZukei*>& figures)
    {
        form->PageData->DeselectAll();
        for (TZukei* f : figures) {
            f->SetSelected(true);
            f->SelectAllVertices(true);
            form->PageData->Selection.push_back(f);
        }
    }
    // Starts a tool through PushToolMode with the prompt of its first launcher, so the mode given
    // must have at least one.
    void Interrupt(int mode) { form->PushToolMode(mode, Sjis(ToolRow(mode).launchers.at(0).prompt)); }
    // Takes drawing coordinates and converts them to pixels, with modifier keys held during the
    // click; the vertex rows use it for Ctrl and for Ctrl with Shift.
    void ClickWith(double x, double y, Qt::KeyboardModifiers keys)
    {
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, keys, ToPixel(*form, x, y));
    }
    // For use in a row's prepare part: bounds first, then the layer, then a redraw, so that a
    // later click meets the figure where it is drawn.
    void AddToLayer(TZukei* figure)
    {
        figure->UpdateBounds(form->PageData->Reference.get());
        Layer().AddChild(figure);
        form->RedrawView(true);
    }
    // Beside the drawing's figures: a face, a triangle, a cut line.
    static TSikaku* MakeFace()
    {
        auto* face = new TSikaku();
        // The corners run round a square of 10 by 10 whose middle, (75, 25), is where the row that
        // turns the face clicks.
        const XY corners[] = {{70, 20}, {80, 20}, {80, 30}, {70, 30}};
        for (int i = 0; i < 4; ++i) {
            face->SetCornerX(i, corners[i].x);
            face->SetCornerY(i, corners[i].y);
        }
        return face;
    }
    static TPolygon* MakeTriangle()
    {
        auto* polygon = new TPolygon();
        // The edge from (66, 20) to (76, 20) has its middle at (71, 20), the point the vertex rows
        // click first.
        for (const XY& v : {XY{66, 20}, XY{76, 20}, XY{71, 28}})
            polygon->AddVertex(v.x, v.y);
        return polygon;
    }
    static TSen* MakeCutLine()
    {
        // The middle of this line, (74, 20), is where the glue tab row picks its edge.
        auto* line = new TSen(70, 20, 78, 20);
        line->lineType = 10;
        return line;
    }
    // A square polygon in the write layer or a group.
    TPolygon* AddSquare(double x1, double y1, double x2, double y2, TGroup* into = nullptr)
    {
        auto* p = new TPolygon();
        for (const XY& v : {XY{x1, y1}, XY{x2, y1}, XY{x2, y2}, XY{x1, y2}})
            p->AddVertex(v.x, v.y);
        p->UpdateBounds(nullptr);
        // In a group the new member can widen the group and through it the layer, so bounds are
        // renewed from the inside outwards: polygon, group, layer.
        if (into != nullptr) {
            into->AddChild(p);
            into->UpdateBounds(nullptr);
            Layer().UpdateBounds(nullptr);
        } else {
            Layer().AddChild(p);
        }
        form->RedrawView(true);
        return p;
    }
};

// Each row runs in a fixed order: Fill, prepare, shared snapshot, bytes, change, Undo. What a
// change needs beforehand belongs in prepare; done in change, it would take steps of its own and
// one Undo would no longer reach the bytes compared.
TEST_F(UndoBytesToolsTest, UndoGivesBackTheBytesBeforeEachCommandAndTool)
{
    struct Row {
        const char* name;
        std::function<void()> prepare;  // before the shared snapshot
        std::function<void()> change;
        // The loop undoes this many times before it compares. Only the last row departs from the
        // defaults: selecting everything takes no step and leaves the saved bytes alone.
        int steps = 1;         // the undo steps the change takes
        bool changes = true;   // whether it changes the saved bytes
    };
    const auto none = [] {};
    // Adds a path with the corners (66, 15), (76, 15) and (76, 25) to the write layer; when
    // closed, a fourth node at (66, 25) carries the close flag.
    const auto path = [this](bool closed) {
        auto* p = new TDPath();
        for (const XY& v : {XY{66, 15}, XY{76, 15}, XY{76, 25}}) {
            TDPointInfo n;
            // The kind is read off before AddNode, while the list is still empty for the first
            // corner: that node gets 0 and the later ones 1.
            n.x = v.x, n.y = v.y, n.kind = p->nodes.empty() ? 0 : 1;
            p->AddNode(n);
        }
        if (closed) {
            TDPointInfo n;
            n.x = 66, n.y = 25, n.kind = 1, n.closeFlag = 1;
            p->AddNode(n);
        }
        p->closed = closed ? 1 : 0;
        AddToLayer(p);
        return p;
    };
    // The nth of 21 small triangles along y = 60, closed or left open,
    // added to a path (a new one in the write layer when none is given).
    const auto piece = [this](int n, bool closed, TDPath* into = nullptr) {
        TDPath* p = into != nullptr ? into : new TDPath();
        // Each triangle is 3 wide on a pitch of 4, so neighbours stay 1 apart and never touch:
        // number 0 covers x 0 to 3, number 1 covers 4 to 7 and number 20 covers 80 to 83.
        const double x = 4.0 * n;
        for (const XY& v : {XY{x, 60}, XY{x + 3, 60}, XY{x + 3, 63}}) {
            TDPointInfo node;
            // The node at the left edge has kind 0 and so begins a piece, also when the nodes are
            // appended to a path that has some already. The close flag goes to the last node, the
            // only one at y = 63.
            node.x = v.x, node.y = v.y, node.kind = v.x == x ? 0 : 1, node.closeFlag = closed && v.y == 63 ? 1 : 0;
            p->AddNode(node);
        }
        // A path passed in is already in the layer, so it is neither added again nor given new
        // bounds; the caller has to update them once all pieces are in.
        if (into == nullptr) {
            p->closed = closed ? 1 : 0;
            AddToLayer(p);
        }
        return p;
    };
    // Gives the page the pen colour and line type of lineA. The tidy rows also copy lineA's
    // attributes to the line they add, so page and both lines agree.
    const auto writeLines = [this] {
        form->PageData->Page->penColor = lineA->penColor;
        form->PageData->Page->lineType = lineA->lineType;
    };
    const Row rows[] = {
        {"cut in the tree", [this] { Select({deep}); }, [this] { form->CutSelection(); }},
        {"cut whole", [this] { Select({group, lineA}); form->SetToolMode(tmSelectGroups, ""); },
         [this] { form->CutSelection(); }},
        {"pasted",
         [this] {
             Select({group});
             form->CopySelection();
         },
         [this] { form->PasteClipboard(); }},
        {"pasted in place",
         [this] {
             Select({lineA});
             form->CopySelection();
         },
         [this] { form->PasteClipboardInPlace(); }},
        {"deleted in the tree", [this] { Select({text, lineB}); },
         [this] { form->DeleteSelection(); }},
        {"grouped", [this] { Select({lineA, group}); }, [this] { form->GroupSelection("g"); }},
        {"ungrouped", [this] { Select({group}); }, [this] { form->UngroupSelection(); }},
        {"block released", [this] { Select({insert}); }, [this] { form->ExplodeSelectedBlocks(); }},
        {"to the top in a group", [this] { Select({cutLine}); },
         [this] { form->OrderSelectionTop(); }},
        {"to the bottom in a group", [this] { Select({text}); },
         [this] { form->OrderSelectionBottom(); }},
        {"texts to the top", none, [this] { form->BringTextsToTop(); }},
        {"cut lines to the top", none, [this] { form->BringCutLinesToTop(); }},
        // One command that moves both: one step.
        {"cut lines and texts to the top",
         [this] {
             // The plain line is added after the cut line, so the cut line is not the last figure
             // and has to move.
             AddToLayer(MakeCutLine());
             AddToLayer(new TSen(0, 50, 10, 50));
         },
         [this] {
             const std::uint64_t steps = form->UndoStepsTaken();
             form->BringCutLinesAndTextsToTop();
             EXPECT_EQ(form->UndoStepsTaken(), steps + 1);
         }},
        {"text split", [this] { Select({text}); }, [this] { form->SplitSelectedTexts(); }},
        {"mirror move", [this] { Select({deep, circle}); },
         [this] {
             // The click falls on lineA at y = 0, which neither mirror row has selected. The
             // circle at y = 20 and the line at y = 40 lie off it, so reflecting them in it must
             // move them.
             Interrupt(tmMirrorMove);
             Click(25, 0);
         }},
        {"mirror copy", [this] { Select({group}); },
         [this] {
             Interrupt(tmMirrorCopy);
             Click(25, 0);
         }},
        {"shear", [this] { Select({lineA, deep}); },
         [this] {
             // A failed ASSERT leaves only this lambda; the loop still goes on with its
             // comparisons for the row.
             ASSERT_TRUE(TakeShearFrame(*form));
             Interrupt(tmShearBase);
             // The two selected lines together span (0, 0) to (60, 40), so this click falls half a
             // unit from the corner (60, 40).
             Click(60.5, 39.5);
             Click(30, 40);
         }},
        {"partial delete in a group", none,
         [this] {
             Enter(tmLineDeletePick);
             // The first click picks the line at y = 40 from half a unit away; the next two mark x
             // 52 and 58 on it, inside its ends at 50 and 60.
             Click(55, 40.5);
             Click(52, 40);
             Click(58, 40);
         }},
        {"arc trim", none,
         [this] {
             Enter(tmArcTrimPick);
             Click(5, 20);
             Click(15.25, 20);
             // The pointer is led along the circle from 8 to 64 degrees in steps of 8, between the
             // click near 0 degrees and the last one at (10, 25), which is 90 degrees. This gives
             // the tool the moves that a hand would make along the arc.
             for (int i = 1; i <= 8; ++i) {
                 const double a = 8.0 * i * 3.141592653589793 / 180.0;
                 MoveTo(10 + 5 * std::cos(a), 20 + 5 * std::sin(a));
             }
             Click(10, 25);
         }},
        {"delete within an area", none,
         [this] {
             Interrupt(tmDeleteInAreaStart);
             // The area from (20, -1) to (55, 41) cuts through lineA, lineB, the cut line and the
             // line in the inner group, while the circle, ending at x = 15, stays outside.
             Click(20, -1);
             Click(55, 41);
         }},
        {"graph vertex",
         [this] {
             // The first vertex is placed in prepare and so is part of the shared snapshot; only
             // the second one belongs to the change.
             Enter(tmGraphVertex);
             Click(70, -10);
         },
         [this] { Click(70, 10); }},
        {"graph edge",
         [this] {
             Enter(tmGraphVertex);
             Click(70, -10);
             Click(70, 10);
         },
         [this] {
             Enter(tmGraphEdgeStart);
             Click(70, -10);
             Click(70, 10);
         }},
        {"graph vertex deleted",
         [this] {
             Enter(tmGraphVertex);
             Click(70, -10);
             Click(70, 10);
         },
         [this] {
             Enter(tmGraphDeleteVertex);
             Click(70, 10);
         }},
        {"rectangle polygon", none,
         [this] {
             Enter(tmRectPolygonStart);
             Click(66, 15);
             Click(74, 23);
         }},
        {"polygon line", none,
         [this] {
             Enter(tmBandPolygonStart);
             Click(66, 15);
             Click(76, 15);
         }},
        {"band along a line", none,
         [this] {
             Enter(tmOffsetBandPick);
             // Picks lineA a quarter unit off its middle, then clicks 5 away from it.
             Click(15, 0.25);
             Click(15, 5);
         }},
        {"band along two points", none,
         [this] {
             Enter(tmTwoPointBandFirst);
             Click(66, 15);
             Click(76, 15);
             Click(70, 20);
         }},
        {"moulding in a group", [this] { AddSquare(66, 40, 72, 46, group); },
         [this] {
             Enter(tmOffsetPolygon);
             // This is the middle of the square from (66, 40) to (72, 46) that prepare put into
             // the group.
             Click(69, 43);
         }},
        {"polygon cut", [this] { AddSquare(66, 15, 76, 25); },
         [this] {
             Enter(tmCutPolygonPick);
             // Picks the polygon by a point inside it, then draws a line at x = 71 from y 12 to
             // 28, which crosses the whole square between y 15 and 25. The next row stops at y =
             // 20, inside the square, and crosses just the edge at y = 15.
             Click(70, 20);
             Click(71, 12);
             Click(71, 28);
         }},
        {"vertex added to a polygon", [this] { AddSquare(66, 15, 76, 25); },
         [this] {
             Enter(tmCutPolygonPick);
             Click(70, 20);
             Click(71, 12);
             Click(71, 20);
         }},
        {"polygons joined", [this] { AddSquare(66, 15, 72, 21); AddSquare(70, 15, 76, 21); },
         [this] {
             Enter(tmOrPolygonFirst);
             // The squares overlap between x 70 and 72. Each click lies in one of them only, x 67
             // in the first and x 75 in the second, so which polygon is meant is not in doubt; the
             // row after this one does the same.
             Click(67, 16);
             Click(75, 20);
         }},
        {"polygons overlapped", [this] { AddSquare(66, 15, 72, 21); AddSquare(70, 15, 76, 21); },
         [this] {
             Enter(tmAndPolygonFirst);
             Click(67, 16);
             Click(75, 20);
         }},
        {"enclosed area",
         [this] {
             form->PageData->Page->penColor = circle->penColor;
             form->PageData->Page->lineType = circle->lineType;
         },
         [this] {
             Enter(tmEnclosedAreaPolygon);
             Click(10, 20);
         }},
        {"enclosed polygon recoloured",
         [this] {
             AddSquare(66, 15, 76, 25);
             form->PageData->Page->brushColor = 0x00FF00;
         },
         [this] {
             // The answer is queued before the tool runs, because the question comes up during the
             // click and is answered from the queue.
             prompter.AddAnswer(MessageResult::Ok);
             Enter(tmEnclosedAreaPolygon);
             Click(70, 20);
         }},
        {"layer moved",
         [this] { form->PushUndo("layer"); },
         [this] { form->MoveWriteLayer(TChildForm::TLayerMove::Back); }},
        {"layer deleted", none,
         [this] {
             prompter.AddAnswer(MessageResult::Ok);
             form->DeleteWriteLayer();
         }},
        {"block placed", [this] { ASSERT_TRUE(form->PrepareBlockPlacement(0, nullptr)); },
         [this] { form->InsertBlockAt(50, -10); }},
        {"figures placed",
         [this] {
             form->ClearPlacementList();
             // A clone is put in the list, so the figure to be placed is separate from the group
             // in the drawing.
             form->PlacementList.push_back(group->Clone());
         },
         [this] { form->PasteZukeiAt(5, 5); }},
        {"face turned", [this] { AddToLayer(MakeFace()); },
         [this] {
             Enter(tmFaceRotate);
             Click(75, 25);
         }},
        {"vertex put in", [this] { AddToLayer(MakeTriangle()); },
         [this] {
             Enter(tmVertexMovePolygon);
             Click(71, 20);
             ClickWith(71, 20, Qt::ControlModifier);
             // Undo steps the tool back to its first step first.
             Enter(tmVertexMovePolygon);
         }},
        {"vertex taken out with its polygon", [this] { AddToLayer(MakeTriangle()); },
         [this] {
             Enter(tmVertexMovePolygon);
             Click(71, 20);
             // The click is on a corner of the triangle. Without it two corners would be left,
             // which make no polygon, so the whole figure goes.
             ClickWith(66, 20, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"vertex moved", [this] { AddToLayer(MakeTriangle()); },
         [this] {
             Enter(tmVertexMovePolygon);
             Click(71, 20);
             Click(76, 20);
             Click(74, 15);
         }},
        {"stretched", none,
         [this] {
             Enter(tmParametricRangeStart);
             // The range from (25, -5) to (35, 5) holds the end of lineA at (30, 0) but not its
             // start, so the shift from (30, 0) to (35, 2) stretches the line instead of moving
             // it.
             Click(25, -5);
             Click(35, 5);
             Click(30, 0);
             Click(35, 2);
         }},
        {"deformed in a group", none,
         [this] {
             Enter(tmFreeDeformStart);
             Click(45, 35);
             Click(65, 45);
             // The new corners go round in the order of the old frame's (45, 35), (45, 45), (65,
             // 45), (65, 35). The first and last stay and the middle two move, to (45, 50) and
             // (70, 50), which distorts the line in the inner group.
             for (const XY& p : {XY{45, 35}, XY{45, 50}, XY{70, 50}, XY{65, 35}})
                 Click(p.x, p.y);
         }},
        {"glue tab on its cut line", [this] { AddToLayer(MakeCutLine()); },
         [this] {
             Enter(tmGlueTabEdge);
             Click(74, 20);
             Click(74, 30);
         }},
        {"roof joint", none,
         [this] {
             Enter(tmRoofJointEdge);
             Click(15, 40);
             Click(15, 45);
         }},
        {"convex hull", none,
         [this] {
             Enter(tmConvexHullStart);
             // The area takes in both long lines and the circle; the group begins at x = 40 and
             // stays out of it.
             Click(-1, -1);
             Click(31, 41);
         }},
        {"poly-Bezier", none,
         [this] {
             Enter(tmPolyBezierFirst);
             Click(0, 10);
             Click(10, 12);
             Click(20, 10);
             // The Return key ends the curve after its three points.
             QTest::keyClick(form->PaintBox(), Qt::Key_Return);
         }},
        {"text edited", [this] { Select({text}); },
         [this] {
             prompter.AddInput("cd");
             form->EditSelectedProperties();
         }},
        {"format in the tree", [this] { Select({circle, deep}); },
         [this] {
             host.formatReply = [](TFormatValues& v) {
                 v.penColor = 0x0000FF;
                 v.lineStyle = 3;
             };
             form->EditSelectedProperties();
             // The reply is taken away again at once, so that it cannot answer a later row that
             // edits properties.
             host.formatReply = nullptr;
         }},
        {"block properties", [this] { Select({insert}); },
         [this] {
             host.blockReply = [](TBlockPropertyValues& v) {
                 v.width = 8;
                 v.angle = 30;
             };
             form->EditSelectedProperties();
             host.blockReply = nullptr;
         }},
        {"new paper scale",
         [this] { form->PushUndo("paper"); },
         [this] {
             host.sheetReply = TSheetSizeValues{0, 0, 420, 297, 400, 280, 2.0};
             form->SheetSizeButtonClick();
         }},
        {"texts to paths in a group", [this] { Select({text, lineA}); }, [this] { form->ConvertSelectionToPaths(); }},
        {"polygons to faces", [this] { Select({AddSquare(66, 15, 76, 25)}); },
         [this] { form->ConvertPolygonsToFaces(); }},
        {"arcs to polygons", [this] { Select({circle, lineA}); }, [this] { form->ConvertArcsToPolygons(); }},
        {"paths closed", [&] { Select({path(false)}); }, [this] { form->ClosePaths(); }},
        {"paths opened", [&] { Select({path(true)}); }, [this] { form->OpenPaths(); }},
        // One command, one step: never the sources beside what they became.
        {"a path of 21 pieces split",
         [&] {
             TDPath* whole = piece(0, true);
             for (int n = 1; n < 21; ++n)
                 piece(n, true, whole);
             // The pieces were appended after the path had joined the layer, so its bounds still
             // cover only the first triangle until this call.
             whole->UpdateBounds(nullptr);
             Select({whole, lineA});
         },
         [this] {
             form->SplitPaths();
             // The source was one path of 21 pieces, so 22 here would mean that it had stayed
             // beside its parts.
             EXPECT_EQ(std::count_if(Layer().children.begin(), Layer().children.end(),
                                     [](const TZukei* f) { return dynamic_cast<const TDPath*>(f) != nullptr; }),
                       21);
         }},
        {"21 paths composed",
         [&] {
             std::vector<TZukei*> paths;
             // Even numbers are closed and odd ones open, giving 11 closed and 10 open paths to be
             // joined into one.
             for (int n = 0; n < 21; ++n)
                 paths.push_back(piece(n, n % 2 == 0));
             Select(paths);
         },
         [this] {
             form->ComposePaths();
             EXPECT_EQ(std::count_if(Layer().children.begin(), Layer().children.end(),
                                     [](const TZukei* f) { return dynamic_cast<const TDPath*>(f) != nullptr; }),
                       1);
         }},
        {"lines tidied",
         [&] {
             writeLines();
             // This line covers x 20 to 40 and lineA 0 to 30, so they share the stretch from 20 to
             // 30. The line in the inner group is selected too but lies elsewhere.
             auto* more = new TSen(20, 0, 40, 0);
             more->CopyAttributes(lineA);
             AddToLayer(more);
             Select({more, lineA, deep});
         },
         [this] {
             prompter.AddAnswer(MessageResult::Yes);
             form->TidyOverlappingLines();
         }},
        {"identical lines tidied",
         [&] {
             writeLines();
             // The same segment as lineA with its ends swapped, so the command has to recognise it
             // whichever way it runs.
             auto* twin = new TSen(30, 0, 0, 0);
             twin->CopyAttributes(lineA);
             AddToLayer(twin);
             Select({lineA, twin});
         },
         [this] {
             prompter.AddAnswer(MessageResult::Yes);
             form->TidySameLines();
         }},
        {"all selected", none, [this] { form->SelectAll(); }, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fill();
        row.prepare();
        // A snapshot that shares every figure with the document.
        form->PushUndo("shared");
        const std::string first = Bytes(*form->PageData);
        row.change();
        if (row.changes) {
            EXPECT_NE(Bytes(*form->PageData), first) << "the change changes something";
        }
        // Afterwards the change is undone completely; for the row with 0 steps this loop does
        // nothing.
        for (int i = 0; i < row.steps; ++i)
            form->Undo();
        EXPECT_EQ(Bytes(*form->PageData), first);
        // This goes back one snapshot further. A figure changed in place would show here in the
        // bytes of the older snapshot that shares it.
        form->Undo();
        EXPECT_EQ(Bytes(*form->PageData), first);
        // The row that places figures fills this list, so it is emptied before the next row
        // starts.
        form->ClearPlacementList();
    }
}

// The JWC export writes the selection and changes nothing: the drawing's
// bytes and those of the snapshot sharing its figures stay as they were.
TEST_F(UndoBytesToolsTest, TheJwcExportChangesNoByte)
{
    Fill();
    // The selection names the group and also two figures inside it, so the export meets the same
    // figures by two ways.
    Select({lineA, circle, group, text, deep, insert});
    form->PushUndo("shared");
    const std::string first = Bytes(*form->PageData);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(form->ExportJwc(folder.filePath("out.jwc").toStdString()));
    EXPECT_EQ(Bytes(*form->PageData), first);
    // Comparing again after the Undo checks the snapshot's own figures, not just those of the
    // document.
    form->Undo();
    EXPECT_EQ(Bytes(*form->PageData), first);
}

}  // namespace
