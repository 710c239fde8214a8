// A document and its undo snapshots sharing figures: a snapshot holds the
// same figures; a change made through Own leaves every snapshot's text as
// it was and every pointer into the document as it was; a copy refused
// midway leaves the texts as they were; dropping any of them in any order
// frees each figure once (the address sanitizer's build runs this too).
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "platform/recordwriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::string TextOf(const TPageData& doc)
{
    TRecordWriter out;
    doc.BuildDocumentText(out);
    return std::string(out.Bytes());
}

// A figure whose copies can be refused, as memory running out would.
struct RefusingFigure : TSikaku {
    static inline bool refuse = false;
    explicit RefusingFigure(double x)
    {
        for (XYZ& corner : corners)
            corner.x += x;
    }
    TZukei* Clone() const override
    {
        if (refuse)
            throw std::bad_alloc();
        return new RefusingFigure(*this);
    }
};

struct Drawing {
    std::unique_ptr<TPageData> doc = std::make_unique<TPageData>();
    TZukei* top = nullptr;         // directly in layer 0
    TSen* nested = nullptr;        // in a group inside a group of layer 1
    TGroup* outer = nullptr;
    TSen* member = nullptr;        // a member of block definition 0
    TBlock* insert = nullptr;

    Drawing()
    {
        doc->CreateLayer(0, "a", true, true, true, true, true, 1.0);
        doc->CreateLayer(1, "b", true, true, true, true, true, 1.0);
        doc->Page->writeLayer = 0;
        doc->RebuildLayerTable();
        for (int i = 0; i < 20; ++i)
            doc->Layers[0]->AddChild(new RefusingFigure(i));
        top = doc->Layers[0]->children[7];
        outer = new TGroup();
        auto* inner = new TGroup();
        nested = new TSen(0, 0, 5, 5);
        inner->AddChild(nested);
        inner->AddChild(new TEnko());
        outer->AddChild(inner);
        outer->AddChild(new TMoji());
        doc->Layers[1]->AddChild(outer);
        auto* definition = new TGroup();
        definition->SetNo(0);
        member = new TSen(0, 0, 1, 0);
        definition->AddChild(member);
        doc->Reference->AddChild(definition);
        insert = new TBlock();
        insert->SetBlockNo(0);
        doc->Layers[1]->AddChild(insert);
        doc->Page->UpdateBounds(doc->Reference.get());
    }
};

TEST(DocumentSharingTest, ASnapshotHoldsTheSameFiguresAndTheSameText)
{
    Drawing d;
    const std::string before = TextOf(*d.doc);
    auto snapshot = d.doc->SharingCopy();
    EXPECT_EQ(TextOf(*snapshot), before);
    EXPECT_NE(snapshot->Layers[0], d.doc->Layers[0]);
    EXPECT_EQ(snapshot->Layers[0]->children, d.doc->Layers[0]->children);
    EXPECT_EQ(snapshot->Reference->children, d.doc->Reference->children);
    EXPECT_TRUE(d.top->Shared());
    EXPECT_TRUE(d.doc->MayShare());
    EXPECT_FALSE(TPageData(*d.doc).MayShare()) << "a plain copy shares nothing";
}

// Each change, made through Own wherever the figure lies, shows in the
// document and in none of its snapshots; the document's pointers stay.
TEST(DocumentSharingTest, AChangeThroughOwnLeavesEverySnapshotAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(Drawing&)> change;
    };
    const std::vector<Case> cases = {
        {"a figure of a layer", [](Drawing& d) { d.doc->Own(d.top)->SetPenColor(9); }},
        {"a figure deep in groups", [](Drawing& d) { d.doc->Own(d.nested)->SetX2(99); }},
        {"a member of a block definition",
         [](Drawing& d) {
             d.doc->Own(d.member)->SetY2(7);
             d.doc->Reference->GetChild(0)->UpdateBounds(nullptr);
         }},
        {"the selection",
         [](Drawing& d) {
             d.doc->Selection = {d.top, d.outer, d.insert};
             for (TZukei* f : d.doc->OwnSelection())
                 f->Transform(0, 0, 3, 4, 1, 1, 0, 0, d.doc->Reference.get());
         }},
        {"a group's list",
         [](Drawing& d) {
             d.doc->OwnContainersOf({d.nested});
             auto* inner = static_cast<TGroup*>(d.outer->children[0]);
             inner->DeleteChild(d.nested, nullptr);
         }},
        {"every figure that passes",
         [](Drawing& d) {
             d.doc->OwnWhere([](const TZukei&) { return true; });
             d.doc->Page->Transform(0, 0, 1, 2, 1, 1, 0, 0, d.doc->Reference.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        auto older = d.doc->SharingCopy();
        d.doc->Own(d.top)->SetBrushColor(1);  // a change between two snapshots
        const std::string olderText = TextOf(*older);
        auto newer = d.doc->SharingCopy();
        const std::string newerText = TextOf(*newer);
        const TList layer0 = d.doc->Layers[0]->children;
        c.change(d);
        EXPECT_EQ(d.doc->Layers[0]->children, layer0) << "the document keeps its figures";
        EXPECT_NE(TextOf(*d.doc), newerText);
        EXPECT_EQ(TextOf(*older), olderText);
        EXPECT_EQ(TextOf(*newer), newerText);
        // Dropped in any order, each figure is freed once.
        newer.reset();
        EXPECT_EQ(TextOf(*older), olderText);
        d.doc.reset();
        EXPECT_EQ(TextOf(*older), olderText);
    }
}

// A figure each snapshot holds at another place of its layer (figures
// before it deleted between the snapshots) is parted from every one.
TEST(DocumentSharingTest, AFigureThatMovedInItsLayersListSinceASnapshotIsPartedFromIt)
{
    Drawing d;
    auto older = d.doc->SharingCopy();
    d.doc->Layers[0]->DeleteChild(d.doc->Layers[0]->children[0], nullptr);
    auto newer = d.doc->SharingCopy();
    d.doc->Layers[0]->DeleteChild(d.doc->Layers[0]->children[1], nullptr);
    const std::string olderText = TextOf(*older), newerText = TextOf(*newer);
    ASSERT_EQ(d.doc->Layers[0]->children[5], d.top);
    ASSERT_EQ(newer->Layers[0]->children[6], d.top);
    ASSERT_EQ(older->Layers[0]->children[7], d.top);
    d.doc->Own(d.top)->SetPenColor(9);
    EXPECT_FALSE(d.top->Shared());
    EXPECT_EQ(TextOf(*older), olderText);
    EXPECT_EQ(TextOf(*newer), newerText);
    EXPECT_EQ(older->Layers[0]->children[7], newer->Layers[0]->children[6]) << "the snapshots share one copy";
    older.reset();
    EXPECT_EQ(TextOf(*newer), newerText);
    d.doc.reset();
    EXPECT_EQ(TextOf(*newer), newerText);
}

TEST(DocumentSharingTest, ACopyRefusedMidwayLeavesTheDocumentAndTheSnapshotAsTheyWere)
{
    Drawing d;
    auto snapshot = d.doc->SharingCopy();
    const std::string text = TextOf(*d.doc);
    for (int i = 0; i < 20; i += 2)
        d.doc->Selection.push_back(d.doc->Layers[0]->children[std::size_t(i)]);
    const TList selected = d.doc->Selection;
    RefusingFigure::refuse = true;
    EXPECT_THROW(d.doc->OwnSelection(), std::bad_alloc);
    RefusingFigure::refuse = false;
    EXPECT_EQ(d.doc->Selection, selected);
    EXPECT_EQ(TextOf(*d.doc), text);
    EXPECT_EQ(TextOf(*snapshot), text);
    // Tried again, it parts them all; the snapshot still reads as before.
    for (TZukei* f : d.doc->OwnSelection()) {
        EXPECT_FALSE(f->Shared());
        f->SetPenColor(4);
    }
    EXPECT_EQ(TextOf(*snapshot), text);
    d.doc.reset();
    EXPECT_EQ(TextOf(*snapshot), text);
}

// Whether a figure, or anything inside it, is held by another list too.
bool SharedWithin(const TZukei& f)
{
    if (f.Shared())
        return true;
    if (const auto* g = dynamic_cast<const TGroup*>(&f))
        for (const TZukei* child : g->children)
            if (SharedWithin(*child))
                return true;
    return false;
}

// A cut after a snapshot gives the clipboard figures of its own: changed
// there in place (as a copy by the base point moves the clipboard's
// figures, or a paste into another drawing renumbers their pictures) and
// dropped, they leave the snapshot as it was; whole figures and figures
// inside groups, and a group parted before whose members are still shared.
TEST(DocumentSharingTest, ACutGivesTheClipboardFiguresOfItsOwn)
{
    struct Case {
        const char* name;
        bool inTree;
        std::function<TList(Drawing&)> select;
        std::size_t cut;  // figures in the clipboard
    };
    const std::vector<Case> cases = {
        {"whole figures", false, [](Drawing& d) { return TList{d.top, d.outer, d.insert}; }, 3},
        {"figures inside groups", true, [](Drawing& d) { return TList{d.nested, d.top}; }, 2},
        {"a group parted before",
         false,
         [](Drawing& d) {
             d.doc->OwnContainersOf({d.nested});
             return TList{d.outer};
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        auto snapshot = d.doc->SharingCopy();
        const std::string text = TextOf(*snapshot);
        d.doc->Selection = c.select(d);
        TClipboardLists clip;
        if (c.inTree)
            d.doc->CutSelectionInTree(&d.doc->Selection, &clip.Figures, d.doc->Reference.get(), &clip.Blocks);
        else
            d.doc->CutSelection(&d.doc->Selection, &clip.Figures, d.doc->Reference.get(), &clip.Blocks);
        ASSERT_EQ(clip.Figures.size(), c.cut);
        EXPECT_NE(TextOf(*d.doc), text);
        EXPECT_EQ(TextOf(*snapshot), text);
        for (TZukei* f : clip.Figures) {
            EXPECT_FALSE(SharedWithin(*f));
            f->SelectAllVertices(true);
            f->Transform(0, 0, 3, 4, 1, 1, 0, 0, d.doc->Reference.get());
        }
        EXPECT_EQ(TextOf(*snapshot), text);
        clip.ClearFigures();
        d.doc.reset();
        EXPECT_EQ(TextOf(*snapshot), text);
    }
}

}  // namespace
