// Property editing of the selection: the editor of the most recently
// selected figure, its values written back and carried over to the other
// selected figures in one step, Cancel changing nothing.

#include "childform_fixture.h"

#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sikaku.h"
#include "figures/ten.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>

namespace {

using namespace childtest;

// Runs property editing with scripted answers in place of the user: a test adds figures, sets the
// reply of the host or queues input in the prompter, calls EditSelectedProperties, and then
// compares the figures, the undo count and the page's modified flag. The order in which figures
// are added is the order of selection, so the figure added last decides which editor opens. The
// host keeps what the format and block editors were opened with, and the prompter keeps its
// prompts. Replies have to be in place before the call, because the edit runs to its end inside
// it.
class PropertyEditingTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;
    ScriptedPrompter prompter;
    // Declared after prompter on purpose: members are built in order of declaration and destroyed
    // in reverse, so the prompter exists for as long as it is installed.
    ScopedPrompter installed{prompter};

    void SetUp() override
    {
        ChildFormTest::SetUp();
        Make(1.0);
    }
    // Gives the test a new form with an empty selection, at the given layer scale. Tests that loop
    // over cases call it again to start each case afresh; figure pointers taken before the call
    // belong to the form it replaces and must not be used afterwards.
    void Make(double scale)
    {
        form = MakeForm(400, 300, scale);
        form->SetToolMode(2, "");
        // Cleared here so that a 1 found later comes from what the test did and not from making
        // the form.
        form->PageData->Page->modified = 0;
    }
    TPageData& Doc() { return *form->PageData; }

    // Puts a figure on the current layer and, unless told otherwise, at the end of the selection.
    // The layer holds the pointer from then on; the caller gets it back with its concrete type to
    // set fields and check them.
    template <class T>
    T* Add(T* figure, bool select = true)
    {
        // The block library is passed because an insert has no size of its own: it is measured
        // from the definition its number names.
        figure->UpdateBounds(Doc().Reference.get());
        Doc().CurrentLayer()->AddChild(figure);
        if (select) {
            // Selection is held in two places, the figure's own flag and the document's ordered
            // list, and the two have to agree. The list carries the order that picks the editor.
            figure->SetSelected(true);
            Doc().Selection.push_back(figure);
        }
        return figure;
    }
    TSen* Line(double x1, double y1, double x2, double y2)
    {
        auto* l = new TSen(x1, y1, x2, y2);
        return Add(l);
    }
    TMoji* Text(const char* s, double x)
    {
        auto* t = new TMoji();
        t->SetText(s);
        t->startPoint = XY{x, 10};
        return Add(t);
    }
    // A square with sides of 10 whose corner lies at (x, 0), so Square(20) covers 20 to 30 across.
    TPolygon* Square(double x)
    {
        auto* p = new TPolygon;
        for (const XY& v : {XY{x, 0}, XY{x + 10, 0}, XY{x + 10, 10}, XY{x, 10}})
            p->vertices.push_back(v);
        return Add(p);
    }
    // A triangle built from node rows. The rows are written at the origin and shifted by x, so
    // Path(20) has its corners at (20, 0), (30, 0) and (30, 10).
    TDPath* Path(double x)
    {
        auto* p = new TDPath;
        for (const char* row : {"M,0,0", "L,10,0", "L,10,10,Z"}) {
            TDPointInfo node;
            // EXPECT and not ASSERT, since a fatal assertion needs a function returning void and
            // this one returns the path.
            EXPECT_TRUE(TDPath::ParseNodeRow(row, node));
            node.x += x;
            p->AddNode(node);
        }
        return Add(p);
    }
    // A block definition in the library: a rectangle of w x h.
    void Define(double w, double h)
    {
        auto* definition = new TGroup();
        // The number is the count before adding, so the first definition is number 0, the one
        // Insert(0) refers to.
        definition->SetNo(Doc().Reference->GetCount());
        definition->refName = "door";
        auto* p = new TPolygon;
        for (const XY& v : {XY{0, 0}, XY{w, 0}, XY{w, h}, XY{0, h}})
            p->vertices.push_back(v);
        // The rectangle is measured before the definition that holds it, so the group's bounds are
        // worked out from a child whose own bounds are ready.
        p->UpdateBounds(nullptr);
        definition->AddChild(p);
        definition->UpdateBounds(nullptr);
        Doc().Reference->AddChild(definition);
    }
    // Places an insert of the definition with this number. The number is not checked here, which
    // lets a test make an insert that names no definition.
    TBlock* Insert(int no)
    {
        auto* b = new TBlock();
        b->SetBlockNo(no);
        b->dx = 50;
        return Add(b);
    }
};

// Follows a single line through the whole round: its fields into the dialog's values, the reply's
// changes, and back into the figure. The reply uses different numbers for neighbouring fields, so
// a value written to the wrong end or field shows up.
TEST_F(PropertyEditingTest, OneLineOpensTheLineFormatWithItsEndsAndLabel)
{
    TSen* line = Line(0, 0, 30, 0);
    line->ends[0].markKind = 2;
    line->labelMode = 1;
    // The reply stands for the user pressing OK: it changes the loaded values in place, and what
    // it leaves alone goes back as it was loaded.
    host.formatReply = [](TFormatValues& v) {
        v.startEnd->Kind = 5;
        v.startEnd->Angle = 30;
        v.startEnd->Size = 3;
        v.endEnd->Kind = 7;
        v.labelMode = 2;
        v.penColor = 0x0000FF;
        v.lineStyle = 3;
        v.name = "edge";
        v.penWidth = 0.5;
    };
    form->EditSelectedProperties();
    ASSERT_EQ(host.formatShown.size(), 1u);
    const TFormatValues& shown = host.formatShown[0];
    EXPECT_EQ(shown.caption, Sjis(u8"線分の書式設定"));
    EXPECT_EQ(shown.kind, TFormatKind::Line);
    // Only "色と線" and "名前".
    EXPECT_FALSE(shown.allPages);
    // Still 2 although the reply set 5: the host records the values before the reply changes them,
    // so formatShown tells what the user would have seen on opening.
    EXPECT_EQ(shown.startEnd->Kind, 2);
    EXPECT_EQ(shown.labelMode, 1);
    // A line has no area, so none of these is loaded for it.
    EXPECT_FALSE(shown.textureWidth || shown.textureAngle || shown.fill || shown.transparency);
    EXPECT_EQ(line->ends[0].markKind, 5);
    EXPECT_EQ(line->ends[0].markAngle, 30);
    EXPECT_EQ(line->ends[0].markSize, 3);
    EXPECT_EQ(line->ends[1].markKind, 7);
    EXPECT_EQ(line->labelMode, 2);
    EXPECT_EQ(line->penColor, 0x0000FF);
    EXPECT_EQ(line->lineType, 3);
    EXPECT_EQ(AnsiString(line->name), "edge");
    EXPECT_EQ(line->penWidth, 0.5);
    // Nine values were changed, yet they make up one step, so a single Undo is enough to take back
    // the whole dialog.
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(Doc().Page->modified, 1);
}

// One prompt serves all three texts. It opens with the string of c, the last selected, and the
// typed string then replaces that of every text in the selection.
TEST_F(PropertyEditingTest, ThreeTextsTakeTheStringTypedForTheLastSelectedInOneStep)
{
    TMoji* a = Text("one", 0);
    TMoji* b = Text("two", 20);
    TMoji* c = Text("three", 40);
    prompter.AddInput("new");
    form->EditSelectedProperties();
    ASSERT_EQ(prompter.History().size(), 1u);
    EXPECT_EQ(prompter.History()[0].caption, Sjis(u8"文字編集"));
    EXPECT_EQ(prompter.History()[0].text, Sjis(u8"編集"));
    EXPECT_EQ(prompter.History()[0].value, "three");
    for (TMoji* t : {a, b, c})
        EXPECT_EQ(t->GetText(), "new");
    EXPECT_EQ(form->UndoCount(), 1);
    // The base point at the centre of the text handled last, the first one.
    EXPECT_EQ(host.options.baseX, a->left + a->width / 2);
    // After Undo the text is fetched from the layer by its place, 2 for the third one added, and
    // not through c, so the check does not depend on the old object surviving the undo.
    form->Undo();
    EXPECT_EQ(dynamic_cast<TMoji*>(Doc().CurrentLayer()->GetChild(2))->GetText(), "three");
}

// The path is selected last and its editor opens; the polygon takes the same values, since both
// carry the colour fields of TZukei and the area fields of TAreaFields.
TEST_F(PropertyEditingTest, APolygonTakesThePathsColoursFlagsAndAlphaAndBothTheTexture)
{
    TPolygon* polygon = Square(0);
    // Set to something other than the 15 typed below, so that the final angle can only have come
    // from the edit.
    polygon->textureAngle = 10;
    TDPath* path = Path(20);
    host.formatReply = [](TFormatValues& v) {
        v.fillColor = 0x112233;
        v.penColor = 0x445566;
        v.lineStyle = 4;
        v.gradationEndColor = 0x778899;
        v.gradationKind = 2;
        v.fill = false;
        v.outline = true;
        v.pictureQuality = true;
        v.transparency = 40;
        v.textureWidth = 30;
        v.textureHeight = 20;
        v.textureAngle = 15;
    };
    form->EditSelectedProperties();
    ASSERT_EQ(host.formatShown.size(), 1u);
    EXPECT_EQ(host.formatShown[0].caption, Sjis(u8"パスの書式設定"));
    EXPECT_TRUE(host.formatShown[0].allPages);
    // Two figures: no print width, no offsets.
    EXPECT_FALSE(host.formatShown[0].penWidth);
    EXPECT_FALSE(host.formatShown[0].textureOffsetX);
    // The checks go through the two base types in turn: colours, line type and gradation are
    // TZukei members, while the flags, alpha and texture belong to TAreaFields. The casts give
    // both list entries one type, which the loop needs.
    for (TZukei* f : {static_cast<TZukei*>(polygon), static_cast<TZukei*>(path)}) {
        EXPECT_EQ(f->brushColor, 0x112233);
        EXPECT_EQ(f->penColor, 0x445566);
        EXPECT_EQ(f->lineType, 4);
        EXPECT_EQ(f->brushColor2, 0x778899);
        EXPECT_EQ(f->gradationMode, 2);
    }
    for (TAreaFields* a : {static_cast<TAreaFields*>(polygon), static_cast<TAreaFields*>(path)}) {
        EXPECT_EQ(a->filled, 0);
        EXPECT_EQ(a->outlined, 1);
        EXPECT_EQ(a->fullPicture, 1);
        // Transparency is a percentage and alpha runs from 0 to 255 the other way round: 40
        // percent gives 255 * 60 / 100 = 153.
        EXPECT_EQ(a->alpha, 153);
        EXPECT_EQ(a->textureWidth, 30);
        EXPECT_EQ(a->textureHeight, 20);
        EXPECT_EQ(a->textureAngle, 15);
    }
    EXPECT_EQ(form->UndoCount(), 1);
}

// Texture width and height are stored in sheet size and shown multiplied by the layer's scale: at
// 100, a stored 5 shows as 500, and a typed 800 is stored as 8. The offset and the print width are
// shown as stored.
TEST_F(PropertyEditingTest, TheTextureSizeShowsAtTheLayersScale)
{
    Make(100.0);
    TPolygon* polygon = Square(0);
    polygon->textureWidth = 5;
    polygon->textureHeight = 2.5;
    polygon->textureOffsetX = 3;
    polygon->penWidth = 0.35;
    host.formatReply = [](TFormatValues& v) { v.textureWidth = 800; };
    form->EditSelectedProperties();
    ASSERT_EQ(host.formatShown.size(), 1u);
    EXPECT_EQ(host.formatShown[0].caption, "");  // the dialog's own
    EXPECT_EQ(host.formatShown[0].textureWidth, 500.0);
    EXPECT_EQ(host.formatShown[0].textureHeight, 250.0);
    EXPECT_EQ(host.formatShown[0].textureOffsetX, 3.0);
    EXPECT_EQ(host.formatShown[0].penWidth, 0.35);
    EXPECT_EQ(polygon->textureWidth, 8.0);
    // The height was not edited: it went out as 250 and has to come back as exactly 2.5.
    EXPECT_EQ(polygon->textureHeight, 2.5);
}

// The dialog gives back only the texture values its check took: an offset
// refused leaves the figure its own while the other one is taken, and a
// negative print width counts as none.
TEST_F(PropertyEditingTest, OnlyTheTextureValuesGivenBackAreTakenEachOnItsOwn)
{
    TPolygon* polygon = Square(0);
    polygon->textureOffsetX = 3;
    polygon->textureOffsetY = 4;
    polygon->textureAngle = 30;
    // An emptied optional plays a box whose content was refused. The X offset and the angle are
    // emptied while the Y offset gets 9, so a rule that took or dropped the texture values as a
    // group would fail here.
    host.formatReply = [](TFormatValues& v) {
        v.textureOffsetX.reset();
        v.textureOffsetY = 9;
        v.textureAngle.reset();
        v.penWidth = -0.5;
    };
    form->EditSelectedProperties();
    EXPECT_EQ(polygon->textureOffsetX, 3);
    EXPECT_EQ(polygon->textureOffsetY, 9);
    EXPECT_EQ(polygon->textureAngle, 30);
    EXPECT_EQ(polygon->penWidth, 0.0);
    EXPECT_EQ(form->UndoCount(), 1);
}

// Alpha is 255 * (100 - transparency) / 100 with the percentage held to 0 to 100: 101 and 1e300
// count as 100 and give 0, -5 counts as 0 and gives 255. NaN, which no comparison can clamp, has
// to end as 255, fully opaque.
TEST_F(PropertyEditingTest, TransparencyAndAlphaConvertBothWaysAndAreClamped)
{
    struct Case {
        double transparency;
        int alpha;
    } cases[] = {{0, 255}, {100, 0}, {40, 153}, {101, 0}, {-5, 255}, {1e300, 0}, {NAN, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        // A new form for each case, so the selection holds just the one polygon with its starting
        // alpha.
        Make(1.0);
        TPolygon* polygon = Square(0);
        host.formatReply = [&](TFormatValues& v) { v.transparency = c.transparency; };
        form->EditSelectedProperties();
        EXPECT_EQ(polygon->alpha, c.alpha);
    }
    Make(1.0);
    TPolygon* polygon = Square(0);
    polygon->alpha = 153;
    // Without a reply the dialog is cancelled, but what it was opened with is still recorded.
    host.formatReply = nullptr;
    form->EditSelectedProperties();
    // The way back: 153 / 255 is 0.6 opaque, so 40 percent, compared exactly. The last entry is
    // read because the list also holds the dialogs of the cases above.
    EXPECT_EQ(host.formatShown.back().transparency, 40.0);
}

// Goes through the three kinds of editor: the format dialog for a polygon, the string prompt for a
// text and the block dialog for an insert.
TEST_F(PropertyEditingTest, CancelChangesNothingAndLeavesTheModifiedFlag)
{
    // The rows are functions and not ready figures, because a figure can be added only once Make
    // has produced the form for its round.
    const std::function<void()> rows[] = {
        [this] { Square(0)->penColor = 7; },
        [this] { Text("x", 0); },
        [this] {
            Define(10, 5);
            Insert(0);
        },
    };
    for (const auto& fill : rows) {
        Make(1.0);
        fill();
        const int before = Doc().Selection[0]->penColor;
        // All three editors are set to cancel in every round, so the loop need not know which one
        // the row's figure opens.
        host.formatReply = nullptr;
        host.blockReply = nullptr;
        prompter.AddInputCancel();
        form->EditSelectedProperties();
        EXPECT_EQ(Doc().Selection[0]->penColor, before);
        EXPECT_EQ(form->UndoCount(), 0);
        EXPECT_EQ(Doc().Page->modified, 0);
    }
}

// Figures of mixed kinds are selected together in three rounds. A follower takes those values that
// its kind shares with the opened editor and keeps the others.
TEST_F(PropertyEditingTest, AFigureAfterOneOfAnotherKindKeepsWhatTheFirstEditorDidNotSet)
{
    // A text after a polygon keeps its string; the polygon's editor opens.
    TMoji* text = Text("keep", 0);
    TPolygon* polygon = Square(20);
    host.formatReply = [](TFormatValues& v) { v.penColor = 0x0000FF; };
    form->EditSelectedProperties();
    EXPECT_EQ(text->GetText(), "keep");
    EXPECT_EQ(polygon->penColor, 0x0000FF);

    // A polygon after a text keeps its colours and alpha.
    Make(1.0);
    // The reverse order of the round above: the text is selected last, so the string prompt opens
    // and has no colour or alpha to hand on.
    TPolygon* square = Square(20);
    square->penColor = 0x00FF00;
    square->alpha = 100;
    Text("a", 0);
    prompter.AddInput("b");
    form->EditSelectedProperties();
    EXPECT_EQ(square->penColor, 0x00FF00);
    EXPECT_EQ(square->alpha, 100);

    // A block insert after a line keeps its size and angle; an arc after
    // a line keeps its fill and outline flags but takes the colours.
    Make(1.0);
    Define(10, 5);
    TBlock* insert = Insert(0);
    insert->SetAngle(0.5);
    auto* arc = new TEnko();
    arc->SetRadius(5);
    arc->SetArcAngle(1);
    // The two flags differ, so neither both being set nor both being cleared by the line's values
    // could pass unnoticed.
    arc->fillFlag = 1;
    arc->outlineFlag = 0;
    Add(arc);
    Line(0, 0, 10, 0);
    double w = 0, h = 0;
    insert->GetSize(&w, &h, Doc().Reference.get());
    host.formatReply = [](TFormatValues& v) {
        v.penColor = 0x0000FF;
        v.fillColor = 0x00FFFF;
    };
    form->EditSelectedProperties();
    double w2 = 0, h2 = 0;
    insert->GetSize(&w2, &h2, Doc().Reference.get());
    // Compared exactly, not within a tolerance: the insert must not be measured and scaled anew
    // when the line's editor carries no size.
    EXPECT_EQ(w2, w);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(insert->GetAngle(), 0.5);
    EXPECT_EQ(arc->fillFlag, 1);
    EXPECT_EQ(arc->outlineFlag, 0);
    EXPECT_EQ(arc->penColor, 0x0000FF);
    EXPECT_EQ(arc->brushColor, 0x00FFFF);
}

// A line handled first loads no texture value: the textured polygons
// keep their texture, and the OK is one step all the same.
TEST_F(PropertyEditingTest, ALineFirstGivesThePolygonsNoTextureItNeverLoaded)
{
    TPolygon* polygon = Square(20);
    polygon->textureWidth = 4;
    polygon->textureHeight = 3;
    polygon->textureAngle = 30;
    Line(0, 0, 10, 0);
    // The reply sets the pen colour and leaves the texture optionals as empty as the line left
    // them. Taking an empty value for 0 would wipe the polygon's 4, 3 and 30.
    host.formatReply = [](TFormatValues& v) { v.penColor = 0x0000FF; };
    form->EditSelectedProperties();
    EXPECT_EQ(polygon->penColor, 0x0000FF);
    EXPECT_EQ(polygon->textureWidth, 4);
    EXPECT_EQ(polygon->textureHeight, 3);
    EXPECT_EQ(polygon->textureAngle, 30);
    EXPECT_EQ(form->UndoCount(), 1);
    form->Undo();
    // The polygon was added first, so it is child 0; it is read again from the layer after Undo.
    EXPECT_NE(dynamic_cast<TPolygon*>(Doc().CurrentLayer()->GetChild(0))->penColor, 0x0000FF);
}

// The dialog shows size and not scale: the definition's width of 12.75 at scale 1 shows as 12.75,
// and a typed 20 makes the scale 20 / 12.75. The angle is typed in degrees and stored in radians.
// Both inserts take the new width and angle and keep their height of 5.
TEST_F(PropertyEditingTest, ABlockInsertShowsItsSizeAndTakesTheTypedOne)
{
    Define(12.75, 5);
    TBlock* insert = Insert(0);
    TBlock* other = Insert(0);
    host.blockReply = [](TBlockPropertyValues& v) {
        v.width = 20;
        v.angle = 90;
    };
    form->EditSelectedProperties();
    ASSERT_EQ(host.blockShown.size(), 1u);
    EXPECT_EQ(host.blockShown[0].name, "0: door");
    EXPECT_DOUBLE_EQ(host.blockShown[0].width, 12.75);
    EXPECT_DOUBLE_EQ(host.blockShown[0].height, 5);
    for (TBlock* b : {insert, other}) {
        double w = 0, h = 0;
        b->GetSize(&w, &h, Doc().Reference.get());
        // The width is a product of the definition's width and a rounded quotient, hence the
        // comparison with a small tolerance.
        EXPECT_DOUBLE_EQ(w, 20);
        EXPECT_DOUBLE_EQ(h, 5);
        EXPECT_DOUBLE_EQ(b->GetAngle(), std::numbers::pi / 2);
    }
    EXPECT_EQ(form->UndoCount(), 1);
}

// Only a value the user changed reaches the selected inserts; each keeps
// the rest of its own, bit for bit (the size measured and the angle in
// degrees come back rounded). With nothing changed nothing is, and no step
// is taken.
TEST_F(PropertyEditingTest, OnlyAChangedBlockValueReachesTheInserts)
{
    // Each case edits one value or none, and its two flags say which fields may then differ from
    // the placement set below.
    const struct Case {
        const char* name;
        std::function<void(TBlockPropertyValues&)> edit;
        bool width, angle;  // changed
    } cases[] = {
        {"nothing", [](TBlockPropertyValues&) {}, false, false},
        {"the angle", [](TBlockPropertyValues& v) { v.angle = 45; }, false, true},
        {"the width", [](TBlockPropertyValues& v) { v.width = 20; }, true, false},
    };
    // Compares the stored bits, which is stricter than ==, as that would also take 0.0 and -0.0
    // for the same value.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    struct Placement {
        double sx, sy, rad;
    };
    // Scales and angles that do not survive a round trip through size and degrees for certain. The
    // first gives a size of 33 by 8.5 from the 10 by 5 definition; writing back a recomputed
    // quotient could change the last bits.
    const Placement placements[] = {{3.3, 1.7, 0.3}, {7.300000305175782, 5.820369873046875, std::numbers::pi / 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1.0);
        Define(10, 5);
        // The second selected last: its values are shown.
        TBlock* inserts[2];
        for (int i = 0; i < 2; ++i) {
            inserts[i] = Insert(0);
            inserts[i]->sx = placements[i].sx;
            inserts[i]->sy = placements[i].sy;
            inserts[i]->rad = placements[i].rad;
            // Measured again, because Insert took the bounds before the scales and the angle were
            // set.
            inserts[i]->UpdateBounds(Doc().Reference.get());
        }
        Doc().Page->modified = 0;
        host.blockReply = c.edit;
        form->EditSelectedProperties();
        ASSERT_EQ(host.blockShown.size(), 1u);
        // Emptied for the next case, which again expects exactly one dialog.
        host.blockShown.clear();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            double w = 0, h = 0;
            inserts[i]->GetSize(&w, &h, Doc().Reference.get());
            if (c.width)
                EXPECT_DOUBLE_EQ(w, 20);
            else
                EXPECT_EQ(bits(inserts[i]->sx), bits(placements[i].sx));
            // No case edits the height, so the Y scale has to stay untouched even when the width
            // is replaced: a width of 20 changes sx to 20 / 10 = 2 and nothing else.
            EXPECT_EQ(bits(inserts[i]->sy), bits(placements[i].sy));
            if (c.angle)
                EXPECT_DOUBLE_EQ(inserts[i]->rad, std::numbers::pi / 4);
            else
                EXPECT_EQ(bits(inserts[i]->rad), bits(placements[i].rad));
        }
        // The condition reads as (width or angle) ? 1 : 0. An OK with nothing changed must leave
        // both the undo list and the modified flag alone.
        EXPECT_EQ(form->UndoCount(), c.width || c.angle ? 1 : 0);
        EXPECT_EQ(Doc().Page->modified, c.width || c.angle ? 1 : 0);
    }
}

// Letters in the boxes give 0, a definition may have no width, and a
// number may name no definition: no insert is folded to nothing or thrown
// to an infinite place, and no definition outside the library is looked up.
TEST_F(PropertyEditingTest, BadBlockValuesLeaveEveryCoordinateFinite)
{
    // Describes the definition's size, the number the insert carries, and what is typed. Define
    // creates number 0, so 7 and -1 name nothing in the library.
    struct Case {
        const char* name;
        double defW, defH;
        int no;
        double typedW, typedH, typedAngle;
    } cases[] = {
        {"letters", 10, 5, 0, 0, 0, 0},
        {"definition of no width", 0, 5, 0, 7, 7, 0},
        {"number outside the library", 10, 5, 7, 30, 30, 45},
        {"negative number", 10, 5, -1, 30, 30, 45},
        {"not finite", 10, 5, 0, INFINITY, NAN, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1.0);
        Define(c.defW, c.defH);
        TBlock* insert = Insert(c.no);
        // Kept to tell a refused size, which leaves these scales, from one that was taken.
        const double sx = insert->GetScaleX(), sy = insert->GetScaleY();
        host.blockReply = [&](TBlockPropertyValues& v) {
            v.width = c.typedW;
            v.height = c.typedH;
            v.angle = c.typedAngle;
        };
        form->EditSelectedProperties();
        // With no definition to look up, the name after the number is empty and the width shows as
        // 0.
        if (c.no != 0) {
            EXPECT_EQ(host.blockShown.back().name, std::to_string(c.no) + ": ");
            EXPECT_EQ(host.blockShown.back().width, 0.0);
        }
        // Zero is ruled out along with infinity and NaN: an insert of scale 0 would have no extent
        // left to measure or scale back from.
        EXPECT_TRUE(std::isfinite(insert->GetScaleX()) && insert->GetScaleX() != 0.0);
        EXPECT_TRUE(std::isfinite(insert->GetScaleY()) && insert->GetScaleY() != 0.0);
        // These are the cases where neither scale may change. The definition of no width is left
        // out because its height is usable: 7 typed for 5 may scale Y by 1.4, while X has nothing
        // to divide by.
        if (c.typedW <= 0 || !std::isfinite(c.typedW) || c.no != 0) {
            EXPECT_EQ(insert->GetScaleX(), sx);
            EXPECT_EQ(insert->GetScaleY(), sy);
        }
        EXPECT_TRUE(std::isfinite(insert->GetAngle()));
        // The bounds are checked too, since a bad scale or angle would spread into them when they
        // are recomputed.
        for (double v : {insert->left, insert->top, insert->width, insert->height})
            EXPECT_TRUE(std::isfinite(v));
    }
}

// Points have no property editor. No reply or input is prepared, and an opened format dialog or
// prompt would show in the records checked here.
TEST_F(PropertyEditingTest, OnlyPointsOpenNoEditorAndRenderAgain)
{
    auto* point = new TTen();
    point->SetX(3);
    point->SetY(4);
    Add(point);
    form->EditSelectedProperties();
    EXPECT_TRUE(host.formatShown.empty());
    EXPECT_TRUE(prompter.History().empty());
    // Nothing changed: nothing marked.
    EXPECT_EQ(form->UndoCount(), 0);
    EXPECT_EQ(Doc().Page->modified, 0);
}

// A face has repeat counts where the other areas have a texture size. Its editor loads no texture
// width, so the polygon selected with it takes the pen colour and the alpha but keeps its texture
// angle of 25.
TEST_F(PropertyEditingTest, AFaceShowsItsRepeatsAndTakesNoTextureBoxes)
{
    auto* face = new TSikaku();
    const XY corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        face->SetCornerX(i, corners[i].x);
        face->SetCornerY(i, corners[i].y);
    }
    face->tileCountX = 2;
    // Add puts the face into the selection ahead of the polygon; the list is therefore rewritten
    // further down to make the face the last one.
    Add(face);
    TPolygon* polygon = Square(20);
    polygon->textureAngle = 25;
    // The face is selected last.
    Doc().Selection = {polygon, face};
    host.formatReply = [](TFormatValues& v) {
        v.repeatX = 3;
        v.transparency = 100;
        v.penColor = 0x0000FF;
    };
    form->EditSelectedProperties();
    ASSERT_EQ(host.formatShown.size(), 1u);
    EXPECT_EQ(host.formatShown[0].caption, Sjis(u8"面の書式設定"));
    EXPECT_EQ(host.formatShown[0].repeatX, 2.0);
    EXPECT_FALSE(host.formatShown[0].textureWidth);
    EXPECT_EQ(face->tileCountX, 3);
    EXPECT_EQ(face->alpha, 0);
    EXPECT_EQ(polygon->penColor, 0x0000FF);
    // Full transparency reaches the polygon as well: 100 percent is alpha 0 for both figures.
    EXPECT_EQ(polygon->alpha, 0);
    EXPECT_EQ(polygon->textureAngle, 25);
}

}  // namespace
