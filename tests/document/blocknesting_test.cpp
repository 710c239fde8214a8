// Drawings whose block definitions nest beyond what a drawing can be given
// (a tree of definitions each inserting the next twice, 60 deep: a few
// kilobytes that expand to 2^60 lines) are refused on every road they come
// in by, before any insert is placed, and the document they were to go into
// stays as it was; definitions that insert themselves, each other or
// nothing open at once.

#include "tests/document/document_fixture.h"

#include "document/figurefile.h"
#include "figures/blockuses.h"
#include "figures/layers.h"
#include "platform/bandworkers.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include "tests/common/document_text.h"
#include "tests/common/nested_blocks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using nested_blocks::NewInsert;

// A document of one layer holding an insert of definition 0 of a nested
// library.
std::unique_ptr<TPageData> NestedDocument(int levels, int branching)
{
    auto doc = std::make_unique<TPageData>();
    doc->Clear();
    TGLayar* layer = doc->CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc->Page->writeLayer = 0;
    nested_blocks::AppendNested(*doc->Reference, levels, branching);
    layer->AddChild(nested_blocks::InsertOfNested(0, 20, 20));
    return doc;
}

// A document someone is working on: a line in its layer.
std::unique_ptr<TPageData> WorkedOn()
{
    auto doc = std::make_unique<TPageData>();
    doc->Clear();
    doc->CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc->Page->writeLayer = 0;
    doc->AddLine(0, 0, 30, 40, 0, 1);
    return doc;
}

class BlockNestingTest : public ::testing::Test {
protected:
    AnsiString Path(const std::string& name) const
    {
        return FromFileSystemPath(temp_.path().toStdString()) + "/" + name;
    }
    QTemporaryDir temp_;
};

TEST_F(BlockNestingTest, DrawingsNestingBeyondTheBoundAreRefusedOnEveryRoadAndTheDocumentStays)
{
    const auto tree = NestedDocument(60, 2);
    const AnsiString drawing = Path("tree.vp3"), text = Path("tree.VP2"), figures = Path("tree.pdz");
    ASSERT_TRUE(tree->SaveToFile(drawing));
    ASSERT_TRUE(tree->SaveAsText(text));
    ASSERT_TRUE(SaveFigureFile(figures, tree->Layers[0]->children, XY{0, 0}, tree->Reference.get(), tree->Images.get()));

    const auto doc = WorkedOn();
    const std::string before = DocumentTextWithoutTime(*doc);
    const int modified = doc->Page->modified;
    const auto unchanged = [&](const char* road) {
        EXPECT_EQ(DocumentTextWithoutTime(*doc), before) << road;
        EXPECT_EQ(doc->Page->modified, modified) << road;
    };
    EXPECT_FALSE(doc->LoadFromFile(drawing));
    EXPECT_TRUE(doc->ExpansionRefused);
    unchanged("the container file");
    doc->ExpansionRefused = false;
    EXPECT_FALSE(doc->LoadFromTextFile(text));
    EXPECT_TRUE(doc->ExpansionRefused);
    unchanged("the record text file");
    doc->ExpansionRefused = false;
    EXPECT_FALSE(doc->ParseDocumentText(std::string_view(doctest::ReadBytes(text))));
    EXPECT_TRUE(doc->ExpansionRefused);
    unchanged("the record text");

    TFigureFileContent content;
    EXPECT_FALSE(ReadFigureFile(figures, 0, content));
    EXPECT_TRUE(content.expansionRefused);
    EXPECT_EQ(content.figures, nullptr);
    TFigureFileContent fromBytes;
    EXPECT_FALSE(ReadFigureFileBytes(doctest::ReadBytes(figures), 0, fromBytes));
    EXPECT_TRUE(fromBytes.expansionRefused);

    // The insert on the clipboard with the definitions of its drawing, as a
    // copy there leaves them.
    TClipboardLists clip;
    clip.Figures.push_back(tree->Layers[0]->GetChild(0)->Clone());
    clip.TakeBlocks(tree->Reference.get());
    for (const std::uint8_t source : {std::uint8_t(0), std::uint8_t(1)}) {
        doc->ClipboardSource = source;
        TPastePlan plan;
        const TMixStream kept;
        EXPECT_FALSE(doc->PreparePaste(&clip.Figures, &clip.Blocks, source != 0 ? &kept : nullptr, plan)) << source;
        EXPECT_TRUE(plan.expansionRefused);
        unchanged("a paste's plan");
    }
    doc->ClipboardSource = 0;
    TList sel;
    EXPECT_FALSE(doc->PasteClipboard(&clip.Figures, &sel, doc->Reference.get(), &clip.Blocks));
    EXPECT_TRUE(sel.empty());
    unchanged("a paste");

    // A tree one level less deep than the bound takes opens, and so do its
    // figure file and its paste.
    const int most = nested_blocks::MostLevelsTaken(2);
    const auto taken = NestedDocument(most, 2);
    ASSERT_TRUE(taken->SaveToFile(drawing));
    ASSERT_TRUE(SaveFigureFile(figures, taken->Layers[0]->children, XY{0, 0}, taken->Reference.get(),
                               taken->Images.get()));
    TPageData opened;
    ASSERT_TRUE(opened.LoadFromFile(drawing));
    EXPECT_FALSE(opened.ExpansionRefused);
    EXPECT_EQ(opened.Reference->GetCount(), most);
    TFigureFileContent file;
    EXPECT_TRUE(ReadFigureFile(figures, 0, file));
    ASSERT_NE(file.blocks, nullptr);
    EXPECT_EQ(file.blocks->GetCount(), most);
    clip.ClearFigures();
    clip.Figures.push_back(taken->Layers[0]->GetChild(0)->Clone());
    clip.TakeBlocks(taken->Reference.get());
    TPastePlan plan;
    EXPECT_TRUE(doc->PreparePaste(&clip.Figures, &clip.Blocks, nullptr, plan));
    EXPECT_FALSE(plan.expansionRefused);
}

// Definitions that insert themselves, each other, or name no definition
// open at once, draw, count their uses and save; 10,000 levels are refused
// at once by their depth.
TEST_F(BlockNestingTest, BrokenLibrariesOpenOrAreRefusedAtOnce)
{
    const auto definition = [](TGReference& library, std::vector<TZukei*> members) {
        auto* d = new TGroup();
        d->no = library.GetCount();
        for (TZukei* m : members)
            d->AddChild(m);
        library.AddChild(d);
    };
    const struct {
        const char* name;
        std::function<void(TPageData&)> fill;
        bool opens;
    } cases[] = {
        {"a definition inserting itself",
         [&](TPageData& d) { definition(*d.Reference, {new TSen(0, 0, 5, 0), NewInsert(0, 1, 1)}); }, true},
        {"two inserting each other",
         [&](TPageData& d) {
             definition(*d.Reference, {new TSen(0, 0, 5, 0), NewInsert(1, 1, 1)});
             definition(*d.Reference, {new TSen(0, 0, 0, 5), NewInsert(0, 1, 1)});
         },
         true},
        {"an insert naming no definition",
         [&](TPageData& d) {
             definition(*d.Reference, {new TSen(0, 0, 5, 0), NewInsert(7, 1, 1), NewInsert(-3, 1, 1)});
         },
         true},
        {"10,000 levels", [](TPageData& d) { nested_blocks::AppendNested(*d.Reference, 10000, 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPageData made;
        made.Clear();
        TGLayar* layer = made.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
        made.Page->writeLayer = 0;
        c.fill(made);
        layer->AddChild(NewInsert(0, 10, 10));
        layer->AddChild(NewInsert(1, 30, 10));
        const AnsiString path = Path("broken.vp3");
        ASSERT_TRUE(made.SaveToFile(path));
        TPageData doc;
        // A library of many small definitions is read without a search of
        // the text after each of them on threads of its own.
        const std::uint64_t partsBefore = PartsRunAside();
        EXPECT_EQ(doc.LoadFromFile(path), c.opens);
        EXPECT_LT(PartsRunAside() - partsBefore, 64u);
        EXPECT_EQ(doc.ExpansionRefused, !c.opens);
        if (!c.opens)
            continue;
        TDPalette palette;
        TDCanvas2d canvas(200, 200, &palette);
        canvas.SetViewport(0, 0, 200, 200);
        canvas.SetWindow(0, 0, 100, 100);
        doc.DrawPage(&canvas, false);
        doc.Reference->UpdateBounds(doc.Reference.get());
        doc.CountBlockUses();
        ASSERT_TRUE(doc.SaveToFile(path));
    }
}

}  // namespace
