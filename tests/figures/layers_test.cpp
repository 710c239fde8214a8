/*
 * Checks the containers that hold a drawing's figures: a layer, a page of layers, the library of
 * block definitions, and beside them the table of paper sizes. Small trees are built in memory, an
 * operation is run on the container, and pixels, pointers, counts or bounds are compared with
 * known values. The page tests that need several layers share a fixture, which gtest builds afresh
 * for each test, so flags changed in one do not reach the next. Refusals are read back as message
 * texts from a scripted prompter, which must be installed before the call that refuses. Within a
 * test, later expectations often rest on the state earlier calls left, so statements cannot be
 * freely reordered.
 */
#include "figures/layers.h"

#include "platform/encoding.h"
#include "platform/imagelist.h"
#include "platform/scriptedprompter.h"

#include "tests/common/figure_canvases.h"
#include "tests/figures/tree_support.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using namespace figure_test;
using namespace tree_test;

constexpr ColorValue kRedPen = 0x0000FF;  // TColor red: the surface's value as the figure tests read it

// The three flags are set on the layer; the bools are what must follow from them. picked0 and
// picked1 are the results of HitTest with its mode argument 0 and 1.
struct LayerFlags {
    const char* what;
    std::uint8_t show, search, edit;
    bool draws, grey, picked0, picked1, selected, transformed;
};

TEST(LayerContainer, FlagsDecideDrawingPickingSelectingAndEditing)
{
    // Read by column, the table gives the rules: drawing, and picking in mode 1, need show alone;
    // picking in mode 0 and selecting need all three flags; transforming needs show and edit but
    // not search. A layer that is shown but not editable is drawn grey.
    const LayerFlags cases[] = {
        {"open", 1, 1, 1, true, false, true, true, true, true},
        {"locked", 1, 1, 0, true, true, false, true, false, false},
        {"unsearchable", 1, 0, 1, true, false, false, true, false, true},
        {"hidden", 0, 1, 1, false, false, false, false, false, false},
    };
    for (const LayerFlags& c : cases) {
        SCOPED_TRACE(c.what);
        TSen* line = NewLine(5, 5, 20, 5, 0x0000FF);
        std::unique_ptr<TGLayar> layer(Holding<TGLayar>({line}));
        layer->show = c.show;
        layer->search = c.search;
        layer->edit = c.edit;

        Screen s;
        layer->Draw(&s.canvas, nullptr, false);
        EXPECT_EQ(s.Ink() > 0, c.draws);
        if (c.draws) {
            EXPECT_EQ(s.At(10, 5), c.grey ? ColorValue(0x808080) : kRedPen) << "pixel of the line";
        }
        // The grey of a locked layer is still set on the canvas after Draw returns, while an open
        // layer leaves no override.
        EXPECT_EQ(s.canvas.OverrideColor, !c.draws ? kNoOverrideColor : c.grey ? clGray : kNoOverrideColor);

        Printer p;
        layer->Print(p.canvas.get(), nullptr, 0);
        EXPECT_EQ(p.Ink() > 0, c.draws);

        EXPECT_EQ(layer->HitTest(10, 5, 1, false, 0, false, nullptr) != nullptr, c.picked0);
        EXPECT_EQ(layer->HitTest(10, 5, 1, false, 1, false, nullptr) != nullptr, c.picked1);
        TList sel;
        layer->SelectInRect(&sel, 0, 0, 30, 30, false, nullptr);
        EXPECT_EQ(!sel.empty(), c.selected);

        // Selected on the line itself, past the layer's flags, so that a line that stays put shows
        // the layer refusing and not a lack of selected vertices. The unsearchable layer needs
        // this too: the box above selected nothing in it, yet it must move.
        line->SelectAllVertices(true);
        layer->Transform(0, 0, 1, 0, 1, 1, 0, 0, nullptr);
        // The shift of 1 takes the end from x = 5 to 6, and mirroring in the y axis then takes it
        // to -6. On a layer that refuses both, x stays 5, which fails both tests as the table
        // expects.
        EXPECT_EQ(line->ends[0].x == 6, c.transformed);
        const TALine axis = MakeTALine(0, 0, 0, 1);
        layer->Mirror(&axis, nullptr);
        EXPECT_EQ(line->ends[0].x < 0, c.transformed);
    }
}

TEST(LayerContainer, CopiesKeepNameScaleAndFlags)
{
    TGLayar layer;
    layer.layerName = "walls";
    layer.scale = 50;
    layer.edit = 0;
    layer.transparent = 0;
    layer.AddChild(NewLine(0, 0, 1, 1));
    std::unique_ptr<TGLayar> copy(static_cast<TGLayar*>(layer.Clone()));
    EXPECT_EQ(copy->layerName, "walls");
    EXPECT_EQ(copy->scale, 50);
    EXPECT_EQ(copy->edit, 0);
    // Never set above, so this is the default, which must come through beside the changed flags.
    EXPECT_EQ(copy->show, 1);
    EXPECT_EQ(copy->transparent, 0);
    EXPECT_EQ(copy->GetCount(), 1);
}

// A page of three layers; the figures of layer i lie on the line y = 0.
struct PageFixture : ::testing::Test {
    // The lines are declared before the array that holds them because members are initialised in
    // order of declaration; moved below it, they would be read before they are set.
    TSen* bottom = NewLine(0, 0, 10, 0);
    TSen* middle = NewLine(0, 0, 10, 0);
    TSen* inGroup = NewLine(0, 0, 10, 0);
    TSen* aside = NewLine(0, 20, 10, 20);
    // The last layer nests two deep: an outer group holds an inner group with inGroup, and next to
    // it the line aside at y = 20. Picking and selecting thus have to go down through groups.
    TGLayar* layers[3] = {Holding<TGLayar>({bottom}), Holding<TGLayar>({middle}),
                          Holding<TGLayar>({Holding({Holding({inGroup}), aside})})};
    TGPage page;
    ScriptedPrompter prompter;
    // Declared after prompter, which it refers to, so it is built later and destroyed earlier.
    ScopedPrompter installed{prompter};

    PageFixture()
    {
        for (TGLayar* layer : layers)
            page.AddChild(layer);
    }
};

TEST_F(PageFixture, PicksTheFigureDrawnOnTopFirst)
{
    // The layers are tried from last to first, and the result is the line itself, not the group
    // around it. Each step below shuts out the layer that answered before, so the pick falls to
    // the next one down.
    EXPECT_EQ(page.HitTest(5, 0, 1, false, 0, false, nullptr), inGroup);
    layers[2]->show = 0;
    EXPECT_EQ(page.HitTest(5, 0, 1, false, 0, false, nullptr), middle);
    layers[1]->edit = 0;
    EXPECT_EQ(page.HitTest(5, 0, 1, false, 0, false, nullptr), bottom);
    EXPECT_EQ(page.HitTest(5, 0, 1, false, 3, false, nullptr), middle) << "other modes: shown is enough";
    // The page's own edit flag overrules its layers: bottom would still be found in an editable
    // layer.
    page.edit = 0;
    EXPECT_EQ(page.HitTest(5, 0, 1, false, 0, false, nullptr), nullptr);
}

TEST_F(PageFixture, PickingModesChooseTheWriteLayerAndHideLayers)
{
    layers[1]->edit = 0;
    layers[1]->search = 0;
    layers[2]->show = 0;
    // The topmost layer is hidden, so middle is hit. Mode 1 finds it although its layer is neither
    // editable nor searchable, then makes that layer the write layer and switches both flags back
    // on.
    EXPECT_EQ(page.HitTest(5, 0, 1, false, 1, false, nullptr), middle);
    EXPECT_EQ(page.writeLayer, 1);
    EXPECT_EQ(layers[1]->edit, 1);
    EXPECT_EQ(layers[1]->search, 1);

    // The write layer cannot be hidden; the figure is returned all the same.
    EXPECT_EQ(page.HitTest(5, 0, 1, false, 2, false, nullptr), middle);
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"書き込みレイヤは非表示にできません")});
    EXPECT_EQ(layers[1]->show, 1);

    // With the write layer moved elsewhere, the same pick in mode 2 goes through: it hides the
    // layer and clears its edit and search flags as well. The figure is returned here too, so the
    // result does not tell whether a layer was hidden.
    page.writeLayer = 0;
    EXPECT_EQ(page.HitTest(5, 0, 1, false, 2, false, nullptr), middle);
    EXPECT_EQ(layers[1]->show, 0);
    EXPECT_EQ(layers[1]->edit, 0);
    EXPECT_EQ(layers[1]->search, 0);
}

TEST_F(PageFixture, SelectingInABoxReturnsTheSumOfTheLayersResults)
{
    TList sel;
    // Layer results are running counts of sel: 1, 2, then 4 from the one
    // group of the last layer.
    EXPECT_EQ(page.SelectInRect(&sel, -1, -1, 11, 21, false, nullptr), 1 + 2 + 4);
    EXPECT_EQ(sel.size(), 4u);
    TList units;
    // The box now ends at y = 1 and leaves aside out, yet the outer group still counts: bottom,
    // middle and that group make three entries.
    page.SelectInRect(&units, -1, -1, 11, 1, true, nullptr);
    EXPECT_EQ(units.size(), 3u) << "the outer group is taken as a unit";
}

TEST_F(PageFixture, DeletingLayersMovesTheWriteLayerAndRefusesBadIndexes)
{
    // The write layer is an index, so it has to follow deletions. Deleting layer 2, the write
    // layer itself, moves it to 1; deleting layer 0 then shifts the remaining layers down, and 1
    // becomes 0, still the layer that was at 1.
    page.writeLayer = 2;
    page.DeleteLayer(-1);
    page.DeleteLayer(3);
    EXPECT_EQ(prompter.Texts(), (std::vector<AnsiString>{Sjis(u8"削除するレイヤのインデックスが不正です。"),
                                                         Sjis(u8"削除するレイヤのインデックスが不正です。")}));
    EXPECT_EQ(page.GetCount(), 3);
    EXPECT_EQ(page.writeLayer, 2);
    page.DeleteLayer(2);
    EXPECT_EQ(page.writeLayer, 1);
    page.DeleteLayer(0);
    EXPECT_EQ(page.writeLayer, 0);
    ASSERT_EQ(page.GetCount(), 1);
    EXPECT_EQ(page.GetChild(0), layers[1]);
}

TEST_F(PageFixture, MovingALayerShiftsTheOnesBetween)
{
    // The moved layer takes the place its target had. Going up, 0 1 2 becomes 1 2 0; going down,
    // layer 0 lands before layer 1 and the first order is back. A layer that is not on the page
    // changes nothing.
    page.MoveLayer(layers[0], layers[2]);
    EXPECT_EQ(page.children, (TList{layers[1], layers[2], layers[0]}));
    page.MoveLayer(layers[0], layers[1]);
    EXPECT_EQ(page.children, (TList{layers[0], layers[1], layers[2]}));
    TGLayar stranger;
    page.MoveLayer(&stranger, layers[1]);
    EXPECT_EQ(page.children, (TList{layers[0], layers[1], layers[2]}));
}

TEST_F(PageFixture, DrawingHandsPaperColourAndFontSetsToTheCanvas)
{
    page.pageColor = 0x00FFFF;
    page.fonts[10].FaceName = "tenth";
    page.fonts[0].CharHeight = 7;
    Screen s;
    page.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.canvas.BackgroundColor, 0x00FFFFu);
    EXPECT_EQ(s.canvas.Fonts[10].FaceName, "tenth");
    EXPECT_EQ(s.canvas.Fonts[0].CharHeight, 7);
    EXPECT_GT(s.Ink(), 0);
    EXPECT_EQ(page.GetPendingCount(), 3);

    // A second canvas is needed: the first already holds the font set named "tenth" and could not
    // show that thin drawing leaves the fonts alone.
    Screen thin;
    page.pageColor = 0x123456;
    page.DrawThin(&thin.canvas, nullptr);
    EXPECT_EQ(thin.canvas.BackgroundColor, 0x123456u);
    EXPECT_EQ(thin.canvas.Fonts[10].FaceName, Sjis(u8"ＭＳ ゴシック")) << "thin drawing hands no fonts";
}

TEST(PageContainer, DefaultsAndTheLayerMatrix)
{
    // A page named from the start (as a drawing read names it) starts from
    // the same values as a plain one.
    std::array<AnsiString, 256> layerNames;
    std::array<AnsiString, 16> groupNames;
    // The first and last slots are filled, so a constructor that stops short of the end of either
    // array is caught.
    layerNames[0] = "first";
    layerNames[255] = Sjis(u8"最後のレイヤ名は十六バイトより長い");
    groupNames[15] = "last group";
    TGPage plain;
    TGPage named(layerNames, groupNames);
    for (TGPage* page : {&plain, &named}) {
        SCOPED_TRACE(page == &plain ? "plain" : "named");
        ExpectBounds(*page, {0, 0, 420, 297});
        EXPECT_EQ(page->wx2, 420);
        EXPECT_EQ(page->wy2, 297);
        EXPECT_EQ(page->gridDx, 10);
        EXPECT_EQ(page->pageColor, 0xFFFFFF);
        EXPECT_EQ(page->writeLayer, 0);
        EXPECT_EQ(page->layerGroups[0].state, 3);
        EXPECT_EQ(page->layerGroups[0].writeLayer, 3);
        // Group 0 and its layer 0 start in state 3, the others looked at here in state 2.
        EXPECT_EQ(page->layerGroups[0].layers[0].state, 3);
        EXPECT_EQ(page->layerGroups[0].layers[1].state, 2);
        EXPECT_EQ(page->layerGroups[5].state, 2);
        EXPECT_EQ(page->layerGroups[5].scale, 1.0);
        EXPECT_EQ(page->fonts[3].FaceName, Sjis(u8"ＭＳ ゴシック"));
        EXPECT_EQ(page->GetCount(), 0);
    }
    EXPECT_EQ(plain.layerNames, (std::array<AnsiString, 256>{}));
    EXPECT_EQ(plain.groupNames, (std::array<AnsiString, 16>{}));
    EXPECT_EQ(named.layerNames, layerNames);
    EXPECT_EQ(named.groupNames, groupNames);
}

// A field added to the page needs a line in both halves of this test, with a value other than its
// default; otherwise a copy that drops it still passes. For example, pageColor is 0x111111 against
// the default 0xFFFFFF. In arrays a late element is set, so a copy of only the first part fails.
TEST(PageContainer, CopiesKeepEveryValueOfThePage)
{
    // Undo snapshots are page copies: nothing may get lost on the way.
    TGPage page;
    page.AddChild(Holding<TGLayar>({NewLine(0, 0, 1, 1)}));
    page.writeLayer = 0;
    page.modified = 1;
    page.pageColor = 0x111111;
    page.wx1 = -5;
    page.gridDy = 2.5;
    page.scale = 100;
    page.leftHeader = "lh";
    page.centerHeader = "ch";
    page.rightHeader = "rh";
    page.leftFooter = "lf";
    page.centerFooter = "cf";
    page.rightFooter = "rf";
    page.layerGroups[7].layers[3].protect = 1;
    page.layerNames[255] = "last layer";
    page.groupNames[15] = "last group";
    page.fonts[4].FaceName = "face";
    page.fonts[4].Spacing = 0.5;
    page.jww.cr = 1.25;
    page.jww.fs[9] = 9.5;
    page.jww.mss = 3;
    page.jww.last = 42;
    page.edit = 0;
    std::unique_ptr<TGPage> copy(static_cast<TGPage*>(page.Clone()));
    EXPECT_EQ(copy->GetCount(), 1);
    // The layer must be a new object: if the copy shared it, later edits of the page would change
    // the snapshot.
    EXPECT_NE(copy->GetChild(0), page.GetChild(0));
    EXPECT_EQ(copy->modified, 1);
    EXPECT_EQ(copy->pageColor, 0x111111);
    EXPECT_EQ(copy->wx1, -5);
    EXPECT_EQ(copy->gridDy, 2.5);
    EXPECT_EQ(copy->scale, 100);
    EXPECT_EQ(copy->leftHeader, "lh");
    EXPECT_EQ(copy->centerHeader, "ch");
    EXPECT_EQ(copy->rightHeader, "rh");
    EXPECT_EQ(copy->leftFooter, "lf");
    EXPECT_EQ(copy->centerFooter, "cf");
    EXPECT_EQ(copy->rightFooter, "rf");
    EXPECT_EQ(copy->layerGroups[7].layers[3].protect, 1);
    EXPECT_EQ(copy->layerNames[255], "last layer");
    EXPECT_EQ(copy->groupNames[15], "last group");
    EXPECT_EQ(copy->fonts[4].FaceName, "face");
    EXPECT_EQ(copy->fonts[4].Spacing, 0.5);
    EXPECT_EQ(copy->jww.cr, 1.25);
    EXPECT_EQ(copy->jww.fs[9], 9.5);
    EXPECT_EQ(copy->jww.mss, 3);
    EXPECT_EQ(copy->jww.last, 42);
    EXPECT_EQ(copy->edit, 0);
}

TEST(BlockLibrary, IsNeverTransformedAndDeletesDefinitionsByIndex)
{
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    TSen* line = NewLine(0, 0, 1, 1);
    // With its vertices selected the line would follow a transform, so its staying at (1, 1) is
    // the library's doing.
    line->SelectAllVertices(true);
    TGReference library;
    library.AddChild(Holding({line}));
    library.Transform(0, 0, 5, 5, 2, 2, 1, 0, nullptr);
    const TALine axis = MakeTALine(0, 0, 0, 1);
    library.Mirror(&axis, nullptr);
    const double box[4] = {0, 0, 1, 1};
    library.Shear(0, box, 1, 0, nullptr);
    EXPECT_EQ(line->ends[1].x, 1);
    EXPECT_EQ(line->ends[1].y, 1);

    std::unique_ptr<TGReference> copy(static_cast<TGReference*>(library.Clone()));
    EXPECT_EQ(copy->GetCount(), 1);
    EXPECT_NE(copy->GetChild(0), library.GetChild(0));

    // The result does not tell success from refusal: 0 comes back for an index past the end, for
    // deleting the only child, and below for the line that stays. That is why the counts are
    // checked as well.
    EXPECT_EQ(library.DeleteChildAt(1), 0);
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"削除するインデックスが不正です。")});
    EXPECT_EQ(library.DeleteChildAt(0), 0);
    EXPECT_EQ(library.GetCount(), 0);

    library.AddChild(new TGroup());
    library.AddChild(NewLine(0, 0, 1, 1));  // not a definition: it stays
    library.AddChild(new TGroup());
    EXPECT_EQ(library.DeleteChildAt(2), 1);
    EXPECT_EQ(library.DeleteChildAt(1), 0);
    EXPECT_EQ(library.GetCount(), 2);
}

TEST(BlockLibrary, ThumbnailsShowEachDefinitionWithItsOriginMarked)
{
    TGReference library;
    library.AddChild(new TGroup());
    // The window is square and follows the larger extent: the line is 20 wide and 10 high, a tenth
    // of 20 is added on every side, and the window runs from -2 to 22.
    library.AddChild(Holding({NewLine(0, 0, 20, 10)}));
    TDPalette palette;
    TDCanvas2d canvas(72, 72, &palette);
    TImageList images(36, 36);
    library.MakeThumbnails(&canvas, &library, &images);
    ASSERT_EQ(images.Count(), 2);
    // The last window shown: the definition's 20 mm and a margin of 2 mm.
    EXPECT_NEAR(canvas.Window.left, -2, 1e-9);
    EXPECT_NEAR(canvas.Window.bottom, -2, 1e-9);
    EXPECT_NEAR(canvas.Window.top, 22, 1e-9);

    // A definition with nothing in it still gets a picture, as if it were 10 mm in size: with a
    // margin of 1 the window runs from -1 to 11.
    TGReference empty;
    empty.AddChild(new TGroup());
    // The image is as large as the canvas here, so the pixel read below can be worked out
    // directly: 72 pixels over 12 mm make 6 per mm, the origin is 1 mm from the left and 11 mm
    // from the top, hence (6, 66).
    TImageList one(72, 72);
    empty.MakeThumbnails(&canvas, &empty, &one);
    EXPECT_NEAR(canvas.Window.left, -1, 1e-9);
    EXPECT_NEAR(canvas.Window.bottom, -1, 1e-9);
    EXPECT_NEAR(canvas.Window.top, 11, 1e-9);
    ASSERT_EQ(one.Count(), 1);
    // The red origin mark in the middle of (-1, -1)..(11, 11): pixel 6 of 72.
    EXPECT_EQ(one.Image(0)->Pixel(6, 66), kRedPen);
}

TEST(PaperSizes, JwCadPaperCodes)
{
    struct Case {
        int code;
        double w, h;
    };
    // The last two codes, 15 and -1, lie outside the table and fall back to the size of code 4.
    const Case cases[] = {
        {0, 1189, 841},     {3, 420, 297},         {4, 297, 210},     {5, 354, 257},
        {7, 100, 147},      {8, 1682, 1188},       {11, 4205, 2970},  {12, 10000, 10000},
        {14, 100000, 100000}, {15, 297, 210},      {-1, 297, 210},
    };
    for (const Case& c : cases) {
        // Starting from 0, a size left unwritten would fail, since no expected value is 0.
        double w = 0, h = 0;
        PaperSizeMm(c.code, w, h);
        EXPECT_EQ(w, c.w) << c.code;
        EXPECT_EQ(h, c.h) << c.code;
    }
}

}  // namespace

namespace {

TEST(PageContainer, UpdatingBoundsKeepsTheSheet)
{
    TGPage page;
    page.width = 594;
    page.height = 420;
    TGLayar* layer = tree_test::Holding<TGLayar>({tree_test::NewLine(10, 10, 20, 30)});
    // A stale value, to show that the page passes the update on to its layers.
    layer->left = 99;
    page.AddChild(layer);
    page.UpdateBounds(nullptr);
    // The page's bounds come from its width and height, not from the figures on it. The layer's
    // come from its line: from (10, 10) to (20, 30) gives left 10, bottom 10, width 10 and height
    // 20.
    tree_test::ExpectBounds(page, {0, 0, 594, 420});
    tree_test::ExpectBounds(*layer, {10, 10, 10, 20});
}

}  // namespace
