/*
 * Checks how the form's apply methods carry values from the current page and the host's strips
 * into figures, and how picture removal renumbers the figures that refer to pictures. A test puts
 * figures on the current layer and, as a rule, into the selection, sets the source values, runs a
 * method, then reads the figures back. Beside the values it watches the undo count, the step's
 * caption and whether a redraw was asked for, since these differ between methods. Figures belong
 * to the form's page, so a test that makes a new form must add its figures again.
 */
#include "childform_fixture.h"

#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"
#include "editor/toolmode.h"
#include "render/mixstream.h"

#include <functional>

namespace {

using namespace childtest;

class AttributeAppliersTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;

    void SetUp() override
    {
        ChildFormTest::SetUp();
        form = MakeForm(400, 300, 1.0);
        form->SetToolMode(2, "");
    }

    // Selection is kept in two places, the figure's own flag and the page's Selection list, and
    // both are set here. Bounds are worked out before the figure joins the layer, so geometry set
    // on the returned pointer later, such as an arc's radius, is not in them. The figure must not
    // be on a layer already; lines made by AddLine are therefore selected by hand.
    template <class T>
    T* Add(T* figure, bool select = true)
    {
        figure->UpdateBounds(nullptr);
        form->PageData->CurrentLayer()->AddChild(figure);
        if (select) {
            figure->SetSelected(true);
            form->PageData->Selection.push_back(figure);
        }
        return figure;
    }

    // The vertices are filled in before Add, so the bounds are 20 by 10, the box that the fitted
    // texture test measures its tile against.
    TPolygon* Square(bool select = true)
    {
        auto* p = new TPolygon;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 10.0}, {0.0, 10.0}}) {
            XY v;
            v.x = x;
            v.y = y;
            p->vertices.push_back(v);
        }
        return Add(p, select);
    }

    // The bytes cannot be decoded as an image. That is enough here, because the tests depend on
    // the number of pictures, their indexes and their names, pic0 upwards.
    void AddPictures(int n)
    {
        for (int i = 0; i < n; ++i)
            form->PageData->Images->AddEntryFromMemory("pic" + std::to_string(i), ".png", "not really a picture");
    }

    // Runs the step with renders deferred: whether it asked for one.
    bool Rerenders(const std::function<void()>& step)
    {
        // The guard has to outlive the step: the request is then still standing in NeedsRender
        // when it is read for the return value.
        TChildForm::DeferRendering defer(*form);
        // Clears any request left by the setup, so that a true result can come from the step
        // alone.
        form->NeedsRender = false;
        step();
        return form->NeedsRender;
    }
};

TEST_F(AttributeAppliersTest, PageValuesGoToEverySelectedFigureInOneStep)
{
    // One attribute: the method that applies it, how its value is put on the page, and how a
    // figure shows that it took it. The values differ from what a new figure is expected to hold,
    // or the checks on unselected figures would fail.
    struct Row {
        const char* name;
        void (TChildForm::*apply)();
        std::function<void(TGPage&)> setPage;
        std::function<bool(const TZukei&)> took;
    };
    const Row rows[] = {
        {"pen colour", &TChildForm::ApplyPenColor, [](TGPage& p) { p.penColor = 0x123456; },
         [](const TZukei& f) { return f.penColor == 0x123456; }},
        {"brush colour", &TChildForm::ApplyBrushColor, [](TGPage& p) { p.brushColor = 0x654321; },
         [](const TZukei& f) { return f.brushColor == 0x654321; }},
        {"font colour", &TChildForm::ApplyFontColor, [](TGPage& p) { p.fontColor = 0x00FF00; },
         [](const TZukei& f) { return f.fontColor == 0x00FF00; }},
        {"line type", &TChildForm::ApplyPenStyle, [](TGPage& p) { p.lineType = 5; },
         [](const TZukei& f) { return f.lineType == 5; }},
        {"pen width", &TChildForm::ApplyPenWidth, [](TGPage& p) { p.penWidth = 0.65; },
         [](const TZukei& f) { return f.penWidth == 0.65; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new form for each row, so that neither figures nor undo steps carry over from the row
        // before.
        form = MakeForm(400, 300, 1.0);
        form->SetToolMode(2, "");
        TZukei* text = Add(new TMoji);
        TZukei* line = form->PageData->AddLine(0, 0, 10, 10, 0, 1);
        line->SetSelected(true);
        form->PageData->Selection.push_back(line);
        auto* group = new TGroup;
        // The member is not selected itself. The group takes the value on its own fields and does
        // not pass it down, which the checks below tell apart.
        TZukei* member = new TSen(0, 0, 5, 5);
        group->AddChild(member);
        Add(group);
        TZukei* unselected = form->PageData->AddLine(0, 5, 10, 5, 0, 1);
        row.setPage(*form->PageData->Page);
        const int undos = form->UndoCount();
        EXPECT_TRUE(Rerenders([&] { (form.get()->*row.apply)(); }));
        EXPECT_TRUE(row.took(*text));
        EXPECT_TRUE(row.took(*line));
        EXPECT_TRUE(row.took(*group));
        EXPECT_FALSE(row.took(*member));
        EXPECT_FALSE(row.took(*unselected));
        // Three figures are changed, a text, a line and a group, yet one step is added.
        EXPECT_EQ(form->UndoCount(), undos + 1);
        EXPECT_EQ(form->LastUndoCaption, Sjis(u8"変更"));
    }
}

TEST_F(AttributeAppliersTest, AnEmptySelectionTakesNoStepAndDrawsNothing)
{
    form->PageData->AddLine(0, 0, 10, 10, 0, 1);
    // With a picture in the store and index 0 current, the texture steps have something valid to
    // apply; only the empty selection holds them back.
    AddPictures(1);
    form->PageData->Page->imageIndex = 0;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"pen colour", [&] { form->ApplyPenColor(); }},   {"brush", [&] { form->ApplyBrushColor(); }},
        {"font", [&] { form->ApplyFontColor(); }},        {"type", [&] { form->ApplyPenStyle(); }},
        {"width", [&] { form->ApplyPenWidth(); }},        {"ends", [&] { form->ApplyLineEnds(); }},
        {"texture 1", [&] { form->ApplyTexture1(); }},    {"texture 2", [&] { form->ApplyTexture2(); }},
        {"texture params", [&] { form->ApplyTextureParams(1, 1, 0, true, 0, 0); }},
    };
    for (const auto& [name, step] : steps) {
        EXPECT_FALSE(Rerenders(step)) << name;
        EXPECT_EQ(form->UndoCount(), 0) << name;
    }
}

// The classes keep these flags in different fields: fillFlag on arcs and texts, filled on polygons
// and paths, and frameFlag as a text's outline. Rectangles are left as they were by both setters,
// and neither setter records an undo step.
TEST_F(AttributeAppliersTest, FillAndOutlineFlagsByClass)
{
    auto* arc = Add(new TEnko);
    arc->radius = 5;
    auto* rectangle = Add(new TSikaku);
    auto* text = Add(new TMoji);
    TPolygon* polygon = Square();
    // Cleared, as the path's is below, so that a 1 found later must come from SetSelectionFill.
    polygon->filled = 0;
    auto* path = Add(new TDPath);
    path->filled = 0;
    const std::uint8_t rectFill = rectangle->filled, rectOutline = rectangle->outlined;
    form->SetSelectionFill(true);
    EXPECT_EQ(arc->fillFlag, 1);
    EXPECT_EQ(text->fillFlag, 1);
    EXPECT_EQ(polygon->filled, 1);
    EXPECT_EQ(path->filled, 1);
    EXPECT_EQ(rectangle->filled, rectFill);
    form->SetSelectionOutline(false);
    EXPECT_EQ(arc->outlineFlag, 1);  // arcs keep their outline
    EXPECT_EQ(text->frameFlag, 0);
    form->SetSelectionOutline(true);
    EXPECT_EQ(text->frameFlag, 1);
    EXPECT_EQ(polygon->outlined, 1);
    EXPECT_EQ(path->outlined, 1);
    EXPECT_EQ(rectangle->outlined, rectOutline);
    EXPECT_EQ(form->UndoCount(), 0);
}

TEST_F(AttributeAppliersTest, TextureSizesAreTypedInTheLayersScale)
{
    // At a scale of 100 a typed width of 500 is stored as 500 / 100 = 5, and the height of 300
    // further down as 3.
    form = MakeForm(400, 300, 100.0);
    TPolygon* polygon = Square();
    auto* path = Add(new TDPath);
    // The false flag keeps the offsets 7 and 8 from being applied, so the polygon's offset stays
    // 0. The second call passes true and they arrive.
    form->ApplyTextureParams(500, 0, 30, false, 7, 8);
    EXPECT_DOUBLE_EQ(polygon->textureWidth, 5.0);
    EXPECT_DOUBLE_EQ(polygon->textureHeight, 1.0);  // 0 leaves it
    EXPECT_DOUBLE_EQ(path->textureWidth, 5.0);
    EXPECT_DOUBLE_EQ(polygon->textureAngle, 30.0);
    EXPECT_DOUBLE_EQ(polygon->textureOffsetX, 0.0);
    form->ApplyTextureParams(0, 300, 0, true, 7, 8);
    EXPECT_DOUBLE_EQ(path->textureHeight, 3.0);
    EXPECT_DOUBLE_EQ(path->textureOffsetX, 7.0);  // offsets are not divided
    EXPECT_DOUBLE_EQ(path->textureOffsetY, 8.0);
    EXPECT_EQ(form->UndoCount(), 0);
}

TEST_F(AttributeAppliersTest, TexturesFromTheCurrentPicture)
{
    AddPictures(2);
    TPolygon* polygon = Square();
    auto* rectangle = Add(new TSikaku);
    auto* path = Add(new TDPath);
    // ApplyTexture1 takes its tile size from these two, 40 by 30, whatever the size of the figure.
    form->PendingImageWidth = 40;
    form->PendingImageHeight = 30;
    form->PageData->Page->imageIndex = 1;
    // Switched off first, to show that applying a texture switches the host's option on.
    host.options.textureOn = false;
    EXPECT_TRUE(Rerenders([&] { form->ApplyTexture1(); }));
    EXPECT_TRUE(host.options.textureOn);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"テクスチャ"));
    for (const TZukei* f : {(TZukei*)polygon, (TZukei*)rectangle, (TZukei*)path})
        EXPECT_EQ(f->imageIndex, 1);
    EXPECT_DOUBLE_EQ(polygon->textureWidth, 40.0);
    EXPECT_DOUBLE_EQ(path->textureHeight, 30.0);

    // Fitted: one tile over the figure's box; the rectangle's corners 0..1.
    form->ApplyTexture2();
    EXPECT_DOUBLE_EQ(polygon->textureWidth, 20.0);
    EXPECT_DOUBLE_EQ(polygon->textureHeight, 10.0);
    // Corner 0 is the origin of the picture with u at 0, corner 2 has u at 1 and corner 3 has v at
    // 1, so the picture spans the rectangle once.
    EXPECT_EQ(rectangle->GetCornerU(2), 1.0);
    EXPECT_EQ(rectangle->GetCornerV(3), 1.0);
    EXPECT_EQ(rectangle->GetCornerU(0), 0.0);

    // None chosen: polygons and rectangles keep theirs, a path loses it.
    form->PageData->Page->imageIndex = -1;
    form->ApplyTexture1();
    EXPECT_EQ(polygon->imageIndex, 1);
    EXPECT_EQ(rectangle->imageIndex, 1);
    EXPECT_EQ(path->imageIndex, -1);

    // An index beyond the pictures is applied to nothing, a path included.
    path->imageIndex = 0;
    // Two pictures give the valid indexes 0 and 1, so 7 is out of range. The path was set to 0
    // just before, so either a reset to -1 or a stored 7 would show.
    form->PageData->Page->imageIndex = 7;
    const int undos = form->UndoCount();
    EXPECT_FALSE(Rerenders([&] { form->ApplyTexture1(); }));
    form->ApplyTexture2();
    EXPECT_EQ(polygon->imageIndex, 1);
    EXPECT_EQ(path->imageIndex, 0);
    EXPECT_EQ(form->UndoCount(), undos) << "nothing applied, no step";
}

// The selection is not empty here, but nothing in it takes a texture. The undo step therefore
// depends on a figure that can be changed, not on the selection having an entry.
TEST_F(AttributeAppliersTest, TextureOnLinesOnlyTakesNoStepAndChangesNothing)
{
    AddPictures(1);
    form->PageData->Page->imageIndex = 0;
    TZukei* line = form->PageData->AddLine(0, 0, 10, 0, 0, 1);
    form->PageData->Selection.push_back(line);
    const int before = line->imageIndex;
    EXPECT_FALSE(Rerenders([&] { form->ApplyTexture1(); }));
    EXPECT_EQ(form->UndoCount(), 0);
    EXPECT_EQ(line->imageIndex, before);
}

TEST_F(AttributeAppliersTest, LineEndsGoToLinesDimensionsAndArcs)
{
    // Start and end get different kinds and sizes, so that a swap of the two would be noticed.
    host.startEnd.Kind = 2;
    host.startEnd.Angle = 15;
    host.startEnd.Size = 2;
    host.endEnd.Kind = 6;
    host.endEnd.Size = 3;
    auto* line = Add(new TSen(0, 0, 30, 0));
    auto* dimension = Add(new TSunpou);
    auto* arc = Add(new TEnko);
    arc->radius = 5;
    arc->arcAngle = 1;
    TPolygon* polygon = Square();
    const int polygonMark = polygon->vertices[0].markKind;
    EXPECT_TRUE(Rerenders([&] { form->ApplyLineEnds(); }));
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"線端"));
    // The start mark goes to end 0 of a line, to end 0 of the line inside a dimension and to an
    // arc's start point; the loop after this one checks the opposite ends.
    for (const XY* end : {&line->ends[0], &dimension->GetLine()->ends[0], &arc->startPoint}) {
        EXPECT_EQ(end->markKind, 2);
        EXPECT_EQ(end->markAngle, 15.0);
        EXPECT_EQ(end->markSize, 2.0);
    }
    for (const XY* end : {&line->ends[1], &dimension->GetLine()->ends[1], &arc->endPoint}) {
        EXPECT_EQ(end->markKind, 6);
        EXPECT_EQ(end->markSize, 3.0);
    }
    // The polygon was selected too, but its vertices keep their marks.
    EXPECT_EQ(polygon->vertices[0].markKind, polygonMark);
    EXPECT_EQ(form->UndoCount(), 1);
    form->Undo();
    // The figure is looked up again after the Undo instead of being read through the old pointer,
    // which may no longer be the one on the layer. It is child 0 because it was added first.
    auto* restored = dynamic_cast<TSen*>(form->PageData->CurrentLayer()->GetChild(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->ends[0].markKind, 0);
}

// While a tool's input is in progress the change is still made and can be undone, but no redraw is
// asked for, as that would wipe the rubber band.
TEST_F(AttributeAppliersTest, LineEndsDuringAToolsInputKeepItsRubberBand)
{
    auto* line = Add(new TSen(0, 0, 30, 0));
    form->InputInProgress = true;
    host.startEnd.Kind = 1;
    EXPECT_FALSE(Rerenders([&] { form->ApplyLineEnds(); }));
    EXPECT_EQ(line->ends[0].markKind, 1);
    EXPECT_EQ(form->UndoCount(), 1);
}

TEST_F(AttributeAppliersTest, RemovingAPictureRenumbersEveryReference)
{
    // The indexes are 0 to 2. Removing 1 moves references to 2 down to 1 and turns references to 1
    // into -1.
    AddPictures(3);
    TPolygon* onPage = Square(false);
    onPage->imageIndex = 2;
    TPolygon* gone = Square(false);
    gone->imageIndex = 1;
    auto* definition = new TGroup;
    auto* inBlock = new TPolygon;
    inBlock->imageIndex = 2;
    definition->AddChild(inBlock);
    // This polygon sits in a group under Reference and not on a layer, so it is renumbered only if
    // the removal looks there as well.
    form->PageData->Reference->AddChild(definition);
    form->PageData->Page->imageIndex = 2;

    // Indexes just outside the range, 3 of three pictures and -1, are refused and leave no undo
    // step.
    EXPECT_FALSE(form->DeleteTextureImage(3));
    EXPECT_FALSE(form->DeleteTextureImage(-1));
    EXPECT_EQ(form->UndoCount(), 0);
    ASSERT_TRUE(form->DeleteTextureImage(1));
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"イメージ消去"));
    EXPECT_EQ(form->PageData->Images->Count(), 2);
    EXPECT_EQ(form->PageData->Images->GetEntryName(1), "pic2");
    EXPECT_EQ(onPage->imageIndex, 1);
    EXPECT_EQ(gone->imageIndex, -1);
    EXPECT_EQ(inBlock->imageIndex, 1);
    EXPECT_EQ(form->PageData->Page->imageIndex, 1);
    // The current texture removed: none.
    ASSERT_TRUE(form->DeleteTextureImage(1));
    // Index 1 was both the current texture and the picture removed, so the page falls back to -1
    // instead of pointing at a neighbour.
    EXPECT_EQ(form->PageData->Page->imageIndex, -1);
    ASSERT_TRUE(form->DeleteTextureImage(0));
    EXPECT_EQ(form->PageData->Images->Count(), 0);
    EXPECT_FALSE(form->DeleteTextureImage(0));
}

TEST_F(AttributeAppliersTest, TextsTakeTheStripsValuesAndGrowOrShrinkByOne)
{
    auto* text = Add(new TMoji);
    text->SetCharWidth(3);
    text->SetCharHeight(1);
    // A line among the selected figures must not stop the texts from being changed.
    TZukei* line = form->PageData->AddLine(0, 0, 10, 0, 0, 1);
    form->PageData->Selection.push_back(line);
    host.textStrip = TTextStripValues{4, 5, 0.5, 30, Sjis(u8"ＭＳ 明朝")};
    const TTextStripValues strip = host.textStrip;

    EXPECT_TRUE(Rerenders([&] { form->ShrinkTexts(); }));
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"文字サイズ"));
    EXPECT_EQ(text->GetCharWidth(), 2.0);
    EXPECT_EQ(text->GetCharHeight(), 0.0);  // no lower limit
    // The strip follows the text's new width, 3 - 1 = 2. Its height stays at 5, since the text's
    // height has reached 0.
    EXPECT_EQ(host.textStrip.width, 2.0);
    EXPECT_EQ(host.textStrip.height, strip.height);  // the strip keeps its own
    form->ShrinkTexts();
    EXPECT_EQ(text->GetCharHeight(), -1.0);
    form->RedrawView(true);  // a text of negative height draws nothing, and faults nothing
    // Two steps up take the height from -1 through 0 to 1, and at 1 the strip takes the height
    // over again.
    form->EnlargeTexts();
    form->EnlargeTexts();
    EXPECT_EQ(text->GetCharHeight(), 1.0);
    EXPECT_EQ(host.textStrip.height, 1.0);
    // Two shrinks and two enlargements, each a step of its own.
    EXPECT_EQ(form->UndoCount(), 4);

    host.textStrip = strip;
    form->ApplyTextAttributes();
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"文字属性"));
    EXPECT_EQ(text->GetCharWidth(), 4.0);
    EXPECT_EQ(text->GetCharHeight(), 5.0);
    EXPECT_EQ(text->spacing, 0.5);
    EXPECT_EQ(text->angle, 30.0);
    EXPECT_EQ(text->fontName, strip.fontName);

    // Only the parts asked for, from the text-edit strip.
    host.textEditStrip = TTextStripValues{7, 8, 0.9, 0, Sjis(u8"ＭＳ ゴシック")};
    // The first two flags cover the font name and the width, the last two the height and the
    // spacing. So 8 and 0.9 arrive here while the width stays 4, and the next call brings the name
    // and the width of 7.
    form->ApplyFontSettings(false, false, true, true);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"フォント名"));
    EXPECT_EQ(text->GetCharWidth(), 4.0);
    EXPECT_EQ(text->GetCharHeight(), 8.0);
    EXPECT_EQ(text->spacing, 0.9);
    EXPECT_EQ(text->fontName, strip.fontName);
    form->ApplyFontSettings(true, true, false, false);
    EXPECT_EQ(text->fontName, host.textEditStrip.fontName);
    EXPECT_EQ(text->GetCharWidth(), 7.0);
}

// The keys of a font name typed go on in the step its first key took, as
// long as that step is still the newest one and shown; after any other
// step, an Undo or with nothing selected they take a step of their own.
TEST_F(AttributeAppliersTest, AFontNameTypedOnIsOneStepUntilAnotherComesBetween)
{
    Add(new TMoji)->SetFontName("Own");
    // Looks the text up on the layer at each call, because an Undo may put another object in its
    // place.
    const auto shown = [&] { return dynamic_cast<TMoji*>(form->PageData->CurrentLayer()->GetChild(0)); };
    // An Undo leaves nothing selected: the text is picked again.
    const auto pick = [&] {
        shown()->SetSelected(true);
        form->PageData->Selection.push_back(shown());
    };
    // Stands for one key typed: the strip holds the whole name so far, and continues says whether
    // the key goes on with a name already begun.
    const auto type = [&](const char* name, bool continues) {
        host.textStrip.fontName = name;
        form->ApplyTextAttributes(continues);
    };
    // The first key opens step 1 and the next two join it.
    type("A", false);
    type("Ab", true);
    type("Abc", true);
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(shown()->fontName, "Abc");
    // A step of another kind between: the next key takes its own.
    form->EnlargeTexts();
    // The enlargement was step 2 and is now the newest, so this key cannot join step 1 and opens
    // step 3 although it asks to continue.
    type("Abcd", true);
    EXPECT_EQ(form->UndoCount(), 3);
    // Undone: the keys typed on after it take a step of their own too.
    form->Undo();
    EXPECT_EQ(shown()->fontName, "Abc");
    pick();
    // After the Undo, X opens a step and Xy joins it, which brings the count to 3 again. One more
    // Undo then removes both keys and returns to Abc.
    type("X", true);
    type("Xy", true);
    EXPECT_EQ(shown()->fontName, "Xy");
    EXPECT_EQ(form->UndoCount(), 3);
    form->Undo();
    EXPECT_EQ(shown()->fontName, "Abc");
    // A name begun anew is a step of its own.
    pick();
    type("Z", true);
    const int steps = form->UndoCount();
    // The step of Z is still the newest, but continues is false, so a new step is opened and an
    // Undo stops at Z.
    type("Zz", false);
    EXPECT_EQ(form->UndoCount(), steps + 1);
    form->Undo();
    EXPECT_EQ(shown()->fontName, "Z");
}

TEST_F(AttributeAppliersTest, ATextChangeDuringTheLineToolsInputKeepsItsRubberBand)
{
    form->SetToolMode(tmLineStart, "");
    // A click with the line tool sets its first point and leaves the input in progress, so the
    // state comes from the tool itself and not from a flag set by hand.
    form->HandToolPoint(ClickAt(*form, Qt::LeftButton, ToPixel(*form, 10, 10)));
    ASSERT_TRUE(form->InputInProgress);
    auto* text = Add(new TMoji);
    // Read after the click, so that the comparison below covers the text change alone.
    const int mode = ToolMode;
    EXPECT_FALSE(Rerenders([&] { form->EnlargeTexts(); }));
    EXPECT_EQ(text->GetCharHeight(), 4.0);
    EXPECT_TRUE(form->InputInProgress);
    EXPECT_EQ(ToolMode, mode);
    EXPECT_EQ(form->UndoCount(), 1);
}

}  // namespace
