#include "figures/block.h"

#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/shaperecords.h"
#include "render/mixstream.h"

#include "tests/common/figure_canvases.h"
#include "tests/common/pictures.h"
#include "tests/figures/tree_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>

namespace {

using namespace figure_test;
using namespace tree_test;

constexpr double kPi = 3.141592653589793;

// A library whose definition 0 is the rectangle outline (0, 0)-(10, 5).
struct BlockFixture : ::testing::Test {
    TGReference library;
    TGroup* definition = nullptr;

    BlockFixture()
    {
        definition = Holding({NewLine(0, 0, 10, 0), NewLine(10, 0, 10, 5), NewLine(10, 5, 0, 5),
                              NewLine(0, 5, 0, 0)});
        definition->no = 0;
        library.AddChild(definition);
    }
};

TEST_F(BlockFixture, ANewInsertHasNoDefinitionAndStaysEmpty)
{
    TBlock insert;
    EXPECT_EQ(insert.GetKind(), 8);
    EXPECT_EQ(insert.GetBlockNo(), -1);
    insert.UpdateBounds(&library);
    ExpectBounds(insert, {0, 0, 0, 0});
    Screen s;
    insert.Draw(&s.canvas, &library, false);
    EXPECT_EQ(s.Ink(), 0);
    EXPECT_EQ(insert.HitTest(0, 0, 100, false, 0, false, &library), nullptr);
    EXPECT_EQ(insert.ExpandToGroup(&library), nullptr);
    insert.no = 1;  // beyond the library
    EXPECT_EQ(insert.ExpandToGroup(&library), nullptr);
    insert.no = 0;
    EXPECT_EQ(insert.ExpandToGroup(nullptr), nullptr);
}

TEST_F(BlockFixture, PlacementScalesTurnsAndMovesTheDefinition)
{
    std::unique_ptr<TBlock> insert(Insert(0, 100, 50, 2, 1, kPi / 2));
    insert->UpdateBounds(&library);
    ExpectBounds(*insert, {95, 50, 5, 20});
    // The unturned box (100, 50)-(120, 55) turned by 90 degrees about (100, 50).
    const double want[4][2] = {{100, 50}, {100, 70}, {95, 70}, {95, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(insert->frame[i].x, want[i][0], 1e-9) << i;
        EXPECT_NEAR(insert->frame[i].y, want[i][1], 1e-9) << i;
    }
    double w = 0, h = 0;
    insert->GetSize(&w, &h, &library);
    EXPECT_NEAR(w, 20, 1e-9);
    EXPECT_NEAR(h, 5, 1e-9);

    std::unique_ptr<TGroup> exploded(insert->ExpandToGroup(&library));
    ASSERT_NE(exploded, nullptr);
    ASSERT_EQ(exploded->GetCount(), 4);
    auto* first = dynamic_cast<TSen*>(exploded->GetChild(0));
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->ends[1].x, 100, 1e-9);
    EXPECT_NEAR(first->ends[1].y, 70, 1e-9);
    EXPECT_EQ(definition->GetCount(), 4) << "the definition stays as it was";
    EXPECT_EQ(dynamic_cast<TSen*>(definition->GetChild(0))->ends[1].x, 10);
}

TEST_F(BlockFixture, DrawingCountsUsesOncePerDrawnInsert)
{
    std::unique_ptr<TGLayar> layer(Holding<TGLayar>({Insert(0, 5, 5), Insert(0, 20, 5)}));
    Screen s;
    layer->Draw(&s.canvas, &library, false);
    EXPECT_GT(s.Ink(), 0);
    EXPECT_NE(s.At(7, 5), clWhite);
    EXPECT_EQ(definition->use, 2);
    library.ClearUseCounts();
    for (TZukei* insert : layer->children) {
        insert->DrawThin(&s.canvas, &library);
        insert->DrawTransformed(&s.canvas, &library, 0, 0, 1, 1, 1, 1, 0, false);
    }
    EXPECT_EQ(definition->use, 0) << "thin drawing and previews count nothing";
}

TEST_F(BlockFixture, ThinDrawingAndPreviewsDrawTheContentsMoved)
{
    std::unique_ptr<TBlock> insert(Insert(0, 5, 5));
    Screen thin;
    insert->DrawThin(&thin.canvas, &library);
    EXPECT_NE(thin.At(10, 5), clWhite);
    Screen moved;
    insert->DrawTransformed(&moved.canvas, &library, 0, 0, 10, 10, 1, 1, 0, false);
    EXPECT_NE(moved.At(20, 15), clWhite);
    EXPECT_EQ(moved.At(10, 5), clWhite);
    Screen none;
    insert->DrawThin(&none.canvas, nullptr);
    EXPECT_EQ(none.Ink(), 0);
}

TEST_F(BlockFixture, ASelectedInsertShowsItsFrameInPreview)
{
    std::unique_ptr<TBlock> insert(Insert(0, 5, 5));
    insert->SetSelected(true);
    Screen s;
    s.canvas.PreviewMode = true;
    insert->Draw(&s.canvas, &library, false);
    EXPECT_EQ(s.Ink(), 0);
    EXPECT_GT(s.OverlayInk(), 0);
    ExpectBounds(*insert, {5, 5, 10, 5});
}

TEST_F(BlockFixture, PicksSnapsAndSelectsThroughThePlacedDefinition)
{
    std::unique_ptr<TBlock> insert(Insert(0, 100, 50, 2, 1, kPi / 2));
    EXPECT_EQ(insert->HitTest(97.5, 70, 0.1, false, 0, false, &library), insert.get());
    EXPECT_EQ(insert->HitTest(97.5, 60, 0.1, false, 0, false, &library), nullptr);
    EXPECT_EQ(insert->HitVertex(100, 50, 1, false, &library), nullptr);

    TPointList points;
    TLineList lines;
    EXPECT_EQ(insert->CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 95.1, 70, 0.5,
                                         &library),
              insert.get());
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points[0].x, 95, 1e-9);
    EXPECT_NEAR(points[0].y, 70, 1e-9);
    EXPECT_EQ(insert->CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 0, 0, 0.5,
                                         &library),
              nullptr);

    // A box that holds only the upper right corner of the bounds selects.
    TList sel;
    EXPECT_EQ(insert->SelectInRect(&sel, 99, 69, 101, 71, false, &library), 1);
    EXPECT_EQ(insert->selected, 1);
    TList none;
    EXPECT_EQ(insert->SelectInRect(&none, 96, 55, 99, 65, false, &library), 0);
    EXPECT_EQ(insert->SelectInRect(&none, 0, 0, 1000, 1000, false, nullptr), 0);
    EXPECT_EQ(insert->SelectCrossingRect(&none, 0, 0, 1000, 1000, &library), 0);
}

TEST_F(BlockFixture, EditsChangeThePlacementOnly)
{
    std::unique_ptr<TBlock> insert(Insert(0, 10, 0, 2, 3, 0.5));
    const TALine axis = MakeTALine(0, 0, 0, 1);
    insert->Mirror(&axis, &library);
    EXPECT_EQ(insert->dx, -10);
    EXPECT_EQ(insert->sx, 2) << "contents are moved, not flipped";
    EXPECT_EQ(insert->rad, 0.5);

    insert->Transform(0, 0, 1, 2, -2, 1, kPi, 0, &library);
    EXPECT_NEAR(insert->dx, 1 - 20, 1e-9);
    EXPECT_NEAR(insert->dy, 2, 1e-9);
    EXPECT_EQ(insert->sx, -4);
    EXPECT_EQ(insert->sy, 3);
    EXPECT_NEAR(insert->rad, 0.5 + kPi, 1e-12);

    const double box[4] = {0, 0, 100, 100};
    insert->Shear(0, box, 5, 0, &library);
    EXPECT_NEAR(insert->dx, -19, 1e-9);

    TBlock square;
    square.dx = 5;
    square.dy = 5;
    const double src[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const double dst[8] = {10, 10, 30, 10, 30, 30, 10, 30};
    square.Deform(src, dst);
    EXPECT_NEAR(square.dx, 20, 1e-9);
    EXPECT_NEAR(square.dy, 20, 1e-9);
}

// The definition is 10 x 5: a size equal to it brings the insert back to
// scale 1 on that axis, whatever scale it had.
TEST_F(BlockFixture, SetSizeTakesEverySizeAskedForTheDefinitionsOwnToo)
{
    std::unique_ptr<TBlock> insert(Insert(0, 0, 0, 3, 1));
    insert->SetSize(10, 20, &library);
    EXPECT_EQ(insert->sx, 1) << "the natural width asked: scale 1";
    EXPECT_EQ(insert->sy, 4);
    ExpectBounds(*insert, {0, 0, 10, 20});
    insert->SetSize(5, 5, &library);
    EXPECT_EQ(insert->sx, 0.5);
    EXPECT_EQ(insert->sy, 1) << "the natural height asked: scale 1";
    ExpectBounds(*insert, {0, 0, 5, 5});
}

TEST_F(BlockFixture, PrintedAndWrittenToMetafilesThroughThePlacement)
{
    std::unique_ptr<TBlock> insert(Insert(0, 2, 2));
    Printer p;
    insert->Print(p.canvas.get(), &library, 0);
    EXPECT_NE(p.At(7, 2), clWhite);
    Printer placed;
    insert->PrintPlaced(placed.canvas.get(), &library, 5, 5, 1, 1, 0, 0);
    EXPECT_NE(placed.At(12, 7), clWhite);
    EXPECT_EQ(placed.At(7, 2), clWhite);
    Metafile m;
    insert->DrawToMetafile(m.canvas.get(), &library, 0);
    EXPECT_FALSE(m.Path().empty());
    Metafile none;
    insert->DrawToMetafile(none.canvas.get(), nullptr, 0);
    EXPECT_TRUE(none.Path().empty());
}

TEST_F(BlockFixture, PastingCopiesEachSourceDefinitionOnce)
{
    TGroup* source = Holding({NewLine(0, 0, 1, 1)});
    source->no = 7;
    source->use = kBlockNotYetPasted;
    std::unique_ptr<TGroup> owner(Holding({source}));
    TList sourceDefs{source};
    std::unique_ptr<TBlock> a(Insert(0, 0, 0));
    std::unique_ptr<TBlock> b(Insert(0, 5, 5));
    a->PasteBlocks(&library, &sourceDefs);
    b->PasteBlocks(&library, &sourceDefs);
    EXPECT_EQ(library.GetCount(), 2);
    EXPECT_EQ(a->no, 1);
    EXPECT_EQ(b->no, 1);
    EXPECT_EQ(static_cast<TGroup*>(library.GetChild(1))->no, 7) << "keeps its own number";
    std::unique_ptr<TBlock> stray(Insert(3, 0, 0));
    stray->PasteBlocks(&library, &sourceDefs);
    EXPECT_EQ(stray->no, 3);
    EXPECT_EQ(library.GetCount(), 2);
}

// A library whose definitions insert themselves: 0 directly, 1 and 2
// through each other. A file can hold such a library; every walk must end.
const char* const kSelfInsertingLibrary[] = {
    "/reference",
    ".shapes {",
    "\t/group",
    "\t.no=0",
    "\t.shapes {",
    "\t\t/line",
    "\t\t.x1=0",
    "\t\t.y1=0",
    "\t\t.x2=4",
    "\t\t.y2=0",
    "\t\t/block",
    "\t\t.dx=1",
    "\t\t.dy=1",
    "\t\t.no=0",
    "\t}",
    "\t/group",
    "\t.no=1",
    "\t.shapes {",
    "\t\t/line",
    "\t\t.x1=0",
    "\t\t.y1=0",
    "\t\t.x2=0",
    "\t\t.y2=4",
    "\t\t/block",
    "\t\t.dx=2",
    "\t\t.no=2",
    "\t}",
    "\t/group",
    "\t.no=2",
    "\t.shapes {",
    "\t\t/block",
    "\t\t.dy=2",
    "\t\t.no=1",
    "\t}",
    "}",
};

TEST(BlockRecursion, SelfInsertingDefinitionsAreExpandedOnceInsideThemselves)
{
    TStringList lines;
    for (const char* line : kSelfInsertingLibrary)
        lines.Add(line);
    TGReference library;
    int index = 0;
    ASSERT_EQ(ParseShapeRecords(lines, index, nullptr, 1, &library, nullptr), &library);
    ASSERT_EQ(library.GetCount(), 3);

    for (int no = 0; no < 3; ++no) {
        SCOPED_TRACE(no);
        std::unique_ptr<TBlock> insert(Insert(no, 10, 10));
        std::unique_ptr<TGLayar> layer(Holding<TGLayar>({insert->Clone()}));
        layer->UpdateBounds(&library);
        insert->UpdateBounds(&library);
        EXPECT_GT(insert->width + insert->height, 0);
        Screen s;
        layer->Draw(&s.canvas, &library, true);
        layer->DrawThin(&s.canvas, &library);
        layer->DrawTransformed(&s.canvas, &library, 0, 0, 1, 1, 1, 1, 0, false);
        EXPECT_GT(s.Ink(), 0);
        // Definition 2 holds only an insert of 1, two up.
        const double y = no == 2 ? 12 : 10;
        EXPECT_NE(layer->HitTest(10, y, 0.5, false, 0, false, &library), nullptr);
        TPointList points;
        TLineList segs;
        layer->CollectSnapTargets(&points, &segs, nullptr, nullptr, nullptr, 10, y, 0.5, &library);
        EXPECT_FALSE(points.empty());
        TList sel;
        layer->SelectInRect(&sel, 0, 0, 100, 100, false, &library);
        PrintEveryWay(*layer, &library);
        std::unique_ptr<TGroup> exploded(insert->ExpandToGroup(&library));
        ASSERT_NE(exploded, nullptr);
        double w = 0, h = 0;
        insert->GetSize(&w, &h, &library);
        insert->SetSize(w * 2, h * 2, &library);
    }
    library.UpdateBounds(&library);
    Screen s;
    library.Draw(&s.canvas, &library, false);
    // Definition 0 inside itself: drawn once, its own insert once more, and
    // there the expansion stops. An insert of it draws the line alone: the
    // insert of 0 inside its copy draws nothing and adds nothing to its box.
    std::unique_ptr<TBlock> zero(Insert(0, 0, 0));
    zero->UpdateBounds(&library);
    ExpectBounds(*zero, {0, 0, 4, 0});
    EXPECT_TRUE(zero->HasBox());
}

// ------------------------------------------------------------------ boxes

// The libraries whose definition 0 holds the line (10, 20)-(30, 25) and, at
// (100, 100), an insert that draws nothing, each for its own reason.
struct DrawsNothing {
    const char* what;
    int no;  // the number that insert names
    // The definitions after 0: each one's inserts, by number and place.
    std::vector<std::vector<std::array<double, 3>>> more;
    // Whether an insert of that number draws nothing on the sheet too (an
    // insert of 0, or of one inserting 0, draws nothing only inside 0).
    bool anywhere;
};
const DrawsNothing kDrawsNothing[] = {
    {"an empty definition", 1, {{}}, true},
    {"the definition itself", 0, {}, false},
    {"a definition that inserts it back", 1, {{{0, 5, 5}}}, false},
    {"a number no definition has", 7, {}, true},
    {"a definition of only such inserts", 1, {{{2, 3, 3}, {9, 4, 4}}, {}}, true},
};

void BuildDrawsNothing(TGReference& library, const DrawsNothing& c)
{
    auto* zero = new TGroup();
    zero->no = 0;
    zero->AddChild(NewLine(10, 20, 30, 25));
    zero->AddChild(Insert(c.no, 100, 100));
    library.AddChild(zero);
    for (const auto& inserts : c.more) {
        auto* d = new TGroup();
        d->no = library.GetCount();
        for (const auto& [no, x, y] : inserts)
            d->AddChild(Insert(int(no), x, y));
        library.AddChild(d);
    }
    library.UpdateBounds(&library);
}

// An insert that draws nothing has no box: inside a definition beside a
// line, it adds nothing to the box and the frame of an insert of that
// definition, selected or not, turned or not, nor to a group or a layer
// holding it; such an insert placed on its own stands at its insertion
// point, and a container of nothing else has no box either.
TEST(BlockBoxes, AnInsertThatDrawsNothingAddsNothingToWhatHoldsIt)
{
    for (const DrawsNothing& c : kDrawsNothing) {
        SCOPED_TRACE(c.what);
        TGReference library;
        BuildDrawsNothing(library, c);
        // The definition drawn in place (in the list of definitions) shows
        // its own insert placing it once more, where that draws.
        const auto* zero = static_cast<const TGroup*>(library.GetChild(0));
        EXPECT_TRUE(zero->HasBox());
        if (c.anywhere)
            ExpectBounds(*zero, {10, 20, 20, 5});

        std::unique_ptr<TBlock> insert(Insert(0, 100, 100));
        insert->UpdateBounds(&library);
        EXPECT_TRUE(insert->HasBox());
        ExpectBounds(*insert, {110, 120, 20, 5});
        const double frame[4][2] = {{110, 120}, {130, 120}, {130, 125}, {110, 125}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(insert->frame[i].x, frame[i][0], 1e-9) << i;
            EXPECT_NEAR(insert->frame[i].y, frame[i][1], 1e-9) << i;
        }
        double w = 0, h = 0;
        insert->GetSize(&w, &h, &library);
        EXPECT_NEAR(w, 20, 1e-9);
        EXPECT_NEAR(h, 5, 1e-9);
        // Turned a quarter about its insertion point: the frame is the
        // unturned one turned.
        std::unique_ptr<TBlock> turned(Insert(0, 100, 100, 1, 1, kPi / 2));
        turned->UpdateBounds(&library);
        ExpectBounds(*turned, {75, 110, 5, 20});
        const double turnedFrame[4][2] = {{80, 110}, {80, 130}, {75, 130}, {75, 110}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(turned->frame[i].x, turnedFrame[i][0], 1e-9) << i;
            EXPECT_NEAR(turned->frame[i].y, turnedFrame[i][1], 1e-9) << i;
        }

        // Drawn, its grey frame and, selected, its selection frame lie
        // around the line: nothing reaches the sheet's origin.
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "selected" : "not selected");
            insert->SetSelected(selected);
            Screen origin(-10, -10), line(100, 110);
            for (Screen* s : {&origin, &line}) {
                s->canvas.PreviewMode = selected;
                insert->Draw(&s->canvas, &library, false);
            }
            EXPECT_EQ(origin.Ink() + origin.OverlayInk(), 0);
            EXPECT_GT(selected ? line.OverlayInk() : line.Ink(), 0);
        }
        insert->SetSelected(false);
        // Dragged, its preview frame goes with the line.
        {
            insert->SetSelected(true);
            Screen origin(-10, -10);
            origin.canvas.PreviewMode = true;
            insert->DrawTransformed(&origin.canvas, &library, 0, 0, 1, 1, 1, 1, 0, false);
            EXPECT_EQ(origin.Ink() + origin.OverlayInk(), 0);
            insert->SetSelected(false);
        }

        // A group and a layer holding it take the line's box.
        std::unique_ptr<TGroup> group(Holding({insert->Clone()}));
        group->UpdateBounds(&library);
        EXPECT_TRUE(group->HasBox());
        ExpectBounds(*group, {110, 120, 20, 5});
        std::unique_ptr<TGLayar> layer(Holding<TGLayar>({insert->Clone(), insert->Clone()}));
        layer->UpdateBounds(&library);
        ExpectBounds(*layer, {110, 120, 20, 5});
        if (!c.anywhere)
            continue;

        // On its own it has no box and stands where it was put; so does a
        // group of such inserts, and a group holding one beside a line
        // takes the line's box.
        std::unique_ptr<TBlock> alone(Insert(c.no, 300, 200));
        alone->UpdateBounds(&library);
        EXPECT_FALSE(alone->HasBox());
        ExpectBounds(*alone, {300, 200, 0, 0});
        std::unique_ptr<TGroup> nothing(Holding({Insert(c.no, 300, 200), Insert(c.no, 310, 250)}));
        nothing->UpdateBounds(&library);
        EXPECT_FALSE(nothing->HasBox());
        ExpectBounds(*nothing, {300, 200, 10, 50});
        std::unique_ptr<TGroup> beside(Holding({Insert(c.no, 300, 200), NewLine(0, 5, 10, 8), nothing->Clone()}));
        beside->UpdateBounds(&library);
        EXPECT_TRUE(beside->HasBox());
        ExpectBounds(*beside, {0, 5, 10, 3});
        // An empty group still pulls its container's box to the origin.
        std::unique_ptr<TGroup> empty(Holding({NewLine(10, 10, 20, 20), new TGroup(), Insert(c.no, 300, 200)}));
        empty->UpdateBounds(&library);
        ExpectBounds(*empty, {0, 0, 20, 20});
    }
}

// ----------------------------------------------------------------- record

TEST(BlockRecord, WrittenAndReadBack)
{
    TBlock insert;
    insert.dx = 100.5;
    insert.dy = -2;
    insert.sx = 2;
    insert.sy = 0.25;
    insert.rad = 1.5707963267949;
    insert.no = 3;
    insert.penColor = 255;
    TRecordWriter out;
    insert.Write(&out, "\t");
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "\t/block", "\t.dx=100.5", "\t.dy=-2", "\t.sx=2", "\t.sy=0.25",
                              "\t.rad=1.5707963267949", "\t.no=3", "\t.pw=0.15", "\t.ps=1",
                              "\t.pc=255", "\t.bc=16777215", "\t.bc2=16777215", "\t.gm=0",
                              "\t.sp=0", "\t.fc=0"}));
    TRecordWriter exported;
    insert.WriteExport(&exported, "\t", nullptr, nullptr, &exported, nullptr);
    EXPECT_EQ(Lines(exported), Lines(out));

    TBlock back;
    ReadBack(back, out);
    EXPECT_EQ(back.dx, 100.5);
    EXPECT_EQ(back.dy, -2);
    EXPECT_EQ(back.sx, 2);
    EXPECT_EQ(back.sy, 0.25);
    EXPECT_EQ(back.rad, 1.5707963267949);
    EXPECT_EQ(back.no, 3);
    EXPECT_EQ(back.penColor, 255);
}

TEST(BlockRecord, KeysInAnyCaseAndTheirFallbacks)
{
    struct Case {
        const char* key;
        const char* value;
        double sx, sy;
        int no;
    };
    const Case cases[] = {
        {"SX", "3", 3, 1, -1},        {"sy", "abc", 1, 1, -1},       {"No", "5", 1, 1, 5},
        {"no", "4294967295", 1, 1, -1}, {"no", "x", 1, 1, -1},       {"rad", "2", 1, 1, -1},
    };
    for (const Case& c : cases) {
        TBlock b;
        b.ReadProperty(c.key, c.value);
        EXPECT_EQ(b.sx, c.sx) << c.key << "=" << c.value;
        EXPECT_EQ(b.sy, c.sy) << c.key << "=" << c.value;
        EXPECT_EQ(b.no, c.no) << c.key << "=" << c.value;
    }
    TBlock turned;
    turned.ReadImportProperty("RAD", "2", 7);
    EXPECT_EQ(turned.rad, 2) << "radians as written";
    EXPECT_EQ(turned.sx, 1);
}

}  // namespace

namespace {

using namespace tree_test;

TEST_F(BlockFixture, RememberedBoundsFollowThePlacementAndTheDefinition)
{
    std::unique_ptr<TBlock> insert(Insert(0, 5, 5));
    insert->UpdateBounds(&library);
    EXPECT_EQ(insert->HitTest(10, 5, 0.1, false, 0, false, &library), insert.get());
    // Moved without a bounds update: the old box is not trusted.
    insert->SetDx(50);
    EXPECT_EQ(insert->HitTest(55, 5, 0.1, false, 0, false, &library), insert.get());
    EXPECT_EQ(insert->HitTest(10, 5, 0.1, false, 0, false, &library), nullptr);
    // The definition grows: its new figure is found at once.
    definition->AddChild(NewLine(0, 100, 10, 100));
    definition->UpdateBounds(&library);
    EXPECT_EQ(insert->HitTest(55, 105, 0.1, false, 0, false, &library), insert.get());
    TPointList points;
    EXPECT_EQ(insert->CollectSnapTargets(&points, nullptr, nullptr, nullptr, nullptr, 50, 105, 0.5,
                                         &library),
              insert.get());
    TList sel;
    EXPECT_EQ(insert->SelectInRect(&sel, 49, 4, 61, 106, false, &library), 1);
}

}  // namespace

namespace {

TEST_F(BlockFixture, InsertsOutsideTheViewAreCountedButNotExpanded)
{
    std::unique_ptr<TBlock> far(tree_test::Insert(0, 500, 500));
    std::unique_ptr<TBlock> near(tree_test::Insert(0, 45, 25));  // crosses the view's corner
    far->UpdateBounds(&library);
    near->UpdateBounds(&library);
    Screen s;  // the world from (0, 0) to (50, 30)
    far->Draw(&s.canvas, &library, false);
    EXPECT_EQ(s.Ink(), 0);
    EXPECT_EQ(definition->use, 1);
    near->Draw(&s.canvas, &library, false);
    EXPECT_GT(s.Ink(), 0);
    EXPECT_EQ(definition->use, 2);
}

}  // namespace

namespace {

TEST_F(BlockFixture, RedrawsFollowThePlacementAndReplacedDefinitions)
{
    std::unique_ptr<TBlock> insert(tree_test::Insert(0, 5, 5));
    Screen first;
    insert->Draw(&first.canvas, &library, false);
    EXPECT_NE(first.At(10, 5), clWhite);

    insert->SetDx(25);
    Screen moved;
    insert->Draw(&moved.canvas, &library, false);
    EXPECT_EQ(moved.At(10, 5), clWhite);
    EXPECT_NE(moved.At(30, 5), clWhite);

    // The definition replaced by one of another shape (as a document copy
    // brings it): the next redraw shows the new one.
    library.DeleteAllChildren();
    TGroup* tall = tree_test::Holding({tree_test::NewLine(0, 0, 0, 20)});
    library.AddChild(tall);
    Screen replaced;
    insert->Draw(&replaced.canvas, &library, false);
    EXPECT_EQ(replaced.At(30, 5), clWhite);
    EXPECT_NE(replaced.At(25, 20), clWhite);
    EXPECT_EQ(tall->use, 1);
}

}  // namespace

// An insert drawn again after its definition changed in place shows the
// change, though the definition keeps its address, child count and box,
// and the insert kept the copy it placed before.
TEST_F(BlockFixture, AnInsertShowsItsDefinitionChangedInPlace)
{
    constexpr int kRed = 0x0000FF;
    constexpr int kBlue = 0xFF0000;
    struct Case {
        const char* what;
        bool throughAnotherDefinition;  // drawn through an insert of a definition inserting it
        void (*change)(TGroup& definition);
    };
    const Case cases[] = {
        {"a member's colour set, the definition marked", false,
         [](TGroup& d) {
             for (TZukei* member : d.children)
                 member->penColor = kBlue;
             d.MarkEdited();
         }},
        {"the members replaced by blue ones in place", false,
         [](TGroup& d) {
             for (int i = 0; i < d.GetCount(); ++i) {
                 auto* old = static_cast<TSen*>(d.GetChild(i));
                 TZukei* blue = NewLine(old->ends[0].x, old->ends[0].y, old->ends[1].x, old->ends[1].y, kBlue);
                 d.DeleteChild(old, nullptr);
                 d.InsertChild(i, blue);
             }
         }},
        {"a member's colour set, the definition marked, drawn through another definition", true,
         [](TGroup& d) {
             for (TZukei* member : d.children)
                 member->penColor = kBlue;
             d.MarkEdited();
         }},
    };
    for (const Case& c : cases) {
        TGReference defs;
        TGroup* red = Holding({NewLine(0, 0, 10, 0, kRed), NewLine(10, 0, 10, 5, kRed), NewLine(10, 5, 0, 5, kRed),
                               NewLine(0, 5, 0, 0, kRed)});
        red->no = 0;
        defs.AddChild(red);
        TGroup* outer = Holding({Insert(0, 0, 0)});
        outer->no = 1;
        defs.AddChild(outer);
        std::unique_ptr<TBlock> insert(Insert(c.throughAnotherDefinition ? 1 : 0, 10, 10));
        insert->UpdateBounds(&defs);

        const auto colours = [&](int& reds, int& blues) {
            Screen s;
            defs.ClearUseCounts();
            insert->Draw(&s.canvas, &defs, false);
            reds = Screen::Count(*s.canvas.Bitmap, ColorValue(kRed));
            blues = Screen::Count(*s.canvas.Bitmap, ColorValue(kBlue));
        };
        int reds = 0, blues = 0;
        colours(reds, blues);
        ASSERT_GT(reds, 20) << c.what;
        ASSERT_EQ(blues, 0) << c.what;
        colours(reds, blues);  // now from the kept copy
        ASSERT_GT(reds, 20) << c.what;

        const std::uint64_t before = red->Revision();
        c.change(*red);
        EXPECT_NE(red->Revision(), before) << c.what;
        EXPECT_EQ(red->GetCount(), 4) << c.what;
        colours(reds, blues);
        EXPECT_EQ(reds, 0) << c.what;
        EXPECT_GT(blues, 20) << c.what;
    }
}

// The library's pictures renumbered after a picture of the drawing went:
// an insert that kept the copy it placed before draws what a fresh
// placement of its definition draws, whether the picture is the
// definition's own member, lies in a group inside it, or is reached
// through an insert of another definition.
TEST(BlockPictures, AnInsertKeepingItsCopyDrawsTheLibrarysPicturesRenumberedAsAFreshPlacement)
{
    struct Case {
        const char* what;
        bool inAGroup;
        bool throughAnotherDefinition;
    };
    const Case cases[] = {
        {"a member of the definition", false, false},
        {"a member of a group in the definition", true, false},
        {"a member of a definition inserted in the one placed", false, true},
    };
    // The drawing's pictures in their colours, in order.
    const auto pictures = [](std::initializer_list<QColor> colours) {
        auto store = std::make_unique<TMixStream>();
        for (const QColor& colour : colours)
            store->AddEntryFromMemory("p", ".png", kuvo_test::EncodedPicture(8, 8, colour));
        return store;
    };
    const ColorValue blue = ColorValue(0xFF0000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGReference library;
        auto* square = new TPolygon;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
            XY v;
            v.x = x;
            v.y = y;
            square->vertices.push_back(v);
        }
        square->imageIndex = 1;
        square->fullPicture = 1;
        square->textureWidth = 10;
        square->textureHeight = 10;
        square->UpdateBounds(nullptr);
        TGroup* holder = c.inAGroup ? Holding({Holding({square})}) : Holding({square});
        library.AddChild(holder);
        library.AddChild(Holding({Insert(0, 0, 0)}));
        std::unique_ptr<TBlock> insert(Insert(c.throughAnotherDefinition ? 1 : 0, 10, 5));
        insert->UpdateBounds(&library);

        auto list = pictures({Qt::red, Qt::blue, Qt::green});
        const auto drawn = [&](TBlock& placed) {
            auto s = std::make_unique<Screen>();
            s->canvas.ImageStore = list.get();
            library.ClearUseCounts();
            placed.Draw(&s->canvas, &library, false);
            return s;
        };
        const auto count = [](const Screen& s, ColorValue colour) { return Screen::Count(*s.canvas.Bitmap, colour); };
        ASSERT_GT(count(*drawn(*insert), blue), 100);
        ASSERT_GT(count(*drawn(*insert), blue), 100);  // now from the kept copy

        // Picture 0 goes: the square's blue picture is number 0 now.
        list = pictures({Qt::blue, Qt::green});
        library.RenumberImageRefs(0, -1);
        std::unique_ptr<TBlock> fresh(static_cast<TBlock*>(insert->Clone()));
        const auto placedAnew = drawn(*fresh);
        EXPECT_GT(count(*placedAnew, blue), 100);
        EXPECT_TRUE(drawn(*insert)->canvas.Bitmap->Image() == placedAnew->canvas.Bitmap->Image());
    }
}

// Every operation of a container that changes its list or its members moves
// its revision; drawing and asking do not.
TEST(GroupRevision, MovesWithEveryChangeOfTheListOrTheMembers)
{
    struct Case {
        const char* what;
        bool changes;
        void (*run)(TGroup& g);
    };
    const Case cases[] = {
        {"drawn", false, [](TGroup& g) { Screen s; g.Draw(&s.canvas, nullptr, false); }},
        {"bounds updated", false, [](TGroup& g) { g.UpdateBounds(nullptr); }},
        {"hit tested", false, [](TGroup& g) { g.HitTest(1, 0, 1, false, 0, false, nullptr); }},
        {"a member added", true, [](TGroup& g) { g.AddChild(NewLine(0, 0, 1, 1)); }},
        {"a member inserted", true, [](TGroup& g) { g.InsertChild(0, NewLine(0, 0, 1, 1)); }},
        {"a member deleted", true, [](TGroup& g) { g.DeleteChild(g.GetChild(0), nullptr); }},
        {"all members deleted", true, [](TGroup& g) { g.DeleteAllChildren(); }},
        {"moved", true, [](TGroup& g) { g.Transform(0, 0, 5, 0, 1, 1, 0, 0, nullptr); }},
        {"mirrored", true, [](TGroup& g) {
             TALine axis;
             axis.y2 = 1.0;
             g.Mirror(&axis, nullptr);
         }},
        {"inserts renumbered", true, [](TGroup& g) { g.RenumberBlockRefs(0, -1); }},
        {"inserts replaced", true, [](TGroup& g) { g.ReplaceBlockNo(0, 1); }},
        {"texts brought to the front", true, [](TGroup& g) { g.BringTextsToFront(); }},
        {"picture references renumbered", true, [](TGroup& g) { g.RenumberImageRefs(0, -1); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TGroup> g(Holding({NewLine(0, 0, 10, 0), Insert(0, 1, 1)}));
        const std::uint64_t before = g->Revision();
        c.run(*g);
        EXPECT_EQ(g->Revision() != before, c.changes) << c.what;
    }
}

TEST(GroupRevision, ANewContainerNeverHasARevisionAnEarlierOneHad)
{
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 50; ++i) {
        auto g = std::make_unique<TGroup>();
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(seen.insert(g->Revision()).second) << i;
            g->MarkEdited();
        }
        TGroup copy(*g);
        EXPECT_TRUE(seen.insert(copy.Revision()).second) << i;
    }
}

namespace {

// A turned insert's frame reaches beyond its box, which holds the placed
// figures alone: where the frame comes into the view and the box does not,
// the frame is drawn, whether the insert's box is current or older than its
// definition (as after a snapshot's copy of the definition took its place).
TEST(BlockFrame, AFrameReachingIntoTheViewIsDrawnWhateverTheBoxSays)
{
    TGReference library;
    TGroup* diagonal = Holding({NewLine(0, 0, 10, 10)});
    diagonal->no = 0;
    library.AddChild(diagonal);
    // The line laid flat at y = -3, below the view; the frame, a square on
    // its corner, reaches up to y = 4.
    std::unique_ptr<TBlock> insert(tree_test::Insert(0, 20, -3, 1, 1, -kPi / 4));
    insert->UpdateBounds(&library);
    ASSERT_LT(insert->top + insert->height, 0.0);
    Screen current;
    insert->Draw(&current.canvas, &library, false);
    // The frame's dotted grey line, no more.
    EXPECT_GT(current.Ink(), 0);
    diagonal->MarkEdited();
    Screen older;
    insert->Draw(&older.canvas, &library, false);
    EXPECT_TRUE(current.canvas.Bitmap->Image() == older.canvas.Bitmap->Image());
}

}  // namespace
