// A document and its undo snapshots sharing figures: a snapshot holds the
// same figures; a change made through Own leaves every snapshot's text as
// it was and every pointer into the document as it was; a copy refused
// midway leaves the texts as they were; dropping any of them in any order
// frees each figure once (the address sanitizer's build runs this too).
#include "document/pagedata.h"
#include "document_fixture.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/figureindex.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "platform/recordwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The document's text without its header, which tells the second of
// writing (two texts written a second apart differ there alone).
std::string TextOf(const TPageData& doc)
{
    return doctest::TextWithoutHeader(doc);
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

// Random edits of a drawing as the window makes them: through Own, the
// layers' lists changed, figures selected (the copies parted from a
// selected figure carry its mark), now and then a layer more.
void EditAtRandom(Drawing& d, std::mt19937& random)
{
    TPageData& doc = *d.doc;
    const auto pick = [&](TGroup& layer) -> TZukei* {
        return layer.children.empty() ? nullptr : layer.children[random() % layer.children.size()];
    };
    for (int step = int(random() % 6); step >= 0; --step) {
        TGLayar& layer = *doc.Layers[random() % 2];
        switch (random() % 7) {
        case 0:
            if (TZukei* f = pick(layer); f != nullptr && f != d.outer && f != d.insert)
                doc.Own(f)->SetPenColor(int(random() % 9));
            break;
        case 1:
            if (TZukei* f = pick(*doc.Layers[0]); f != nullptr && f != d.top) {
                doc.DeselectAll();
                layer.DeleteChild(f, nullptr);
            }
            break;
        case 2:
            layer.AddChild(new TSen(double(random() % 50), 0, 60, 5));
            break;
        case 3:
            doc.Own(d.nested)->SetX2(double(random() % 20));
            break;
        case 4:
            doc.DeselectAll();
            for (int n = int(random() % 4); n > 0; --n)
                if (TZukei* f = pick(layer); f != nullptr && f->selected == 0) {
                    f->SetSelected(true);
                    doc.Selection.push_back(f);
                }
            break;
        case 5:
            // The last figure selected, changed and deleted: the snapshots
            // hold its marked copy past the end of the document's list.
            if (TZukei* f = layer.children.empty() ? nullptr : layer.children.back();
                f != nullptr && f != d.outer && f != d.insert && f != d.top) {
                doc.DeselectAll();
                f->SetSelected(true);
                doc.Selection.push_back(f);
                doc.Own(f)->SetPenColor(int(random() % 9));
                doc.DeselectAll();
                layer.DeleteChild(f, nullptr);
            }
            break;
        default:
            if (random() % 4 == 0 && doc.Page->GetCount() < 4) {
                doc.CreateLayer(doc.Page->GetCount(), "c", true, true, true, true, true, 1.0)
                    ->AddChild(new TSen(1, 1, 2, 2));
                doc.RebuildLayerTable();
            }
            break;
        }
    }
}

// Walks two documents' trees side by side (equal in shape), the page's and
// the library's.
template <class Visit>
void BesideEachOther(const TGroup& a, const TGroup& b, const Visit& visit)
{
    ASSERT_EQ(a.children.size(), b.children.size());
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        visit(*a.children[i], *b.children[i]);
        if (a.children[i]->kind == ZukeiKind::Group)
            BesideEachOther(static_cast<const TGroup&>(*a.children[i]), static_cast<const TGroup&>(*b.children[i]),
                            visit);
    }
}

// A snapshot made out of an older one about to go, against the older one
// dropped first and a snapshot taken afresh, in two drawings edited alike:
// the same text and lists, the same holds on every figure; then the marks
// of such a snapshot cleared beside the document it takes the place of, as
// an Undo does, against clearing every mark: the same marks everywhere;
// and the documents dropped in any order free each figure once.
TEST(DocumentSharingTest, ASnapshotMadeOutOfADroppedOneIsASnapshotTakenAfresh)
{
    for (unsigned round = 1; round <= 150; ++round) {
        SCOPED_TRACE(round);
        Drawing paired, plain;
        std::mt19937 pairedRandom(round), plainRandom(round);
        EditAtRandom(paired, pairedRandom);
        EditAtRandom(plain, plainRandom);
        auto pairedOlder = paired.doc->SharingCopy();
        auto plainOlder = plain.doc->SharingCopy();
        EditAtRandom(paired, pairedRandom);
        EditAtRandom(plain, plainRandom);
        auto pairedNewer = paired.doc->SharingCopy(std::move(pairedOlder));
        plainOlder.reset();
        auto plainNewer = plain.doc->SharingCopy();

        EXPECT_EQ(TextOf(*pairedNewer), TextOf(*paired.doc));
        for (std::size_t k = 0; k < paired.doc->Page->children.size(); ++k)
            if (auto* layer = dynamic_cast<TGroup*>(paired.doc->Page->children[k]))
                EXPECT_EQ(static_cast<TGroup&>(*pairedNewer->Page->children[k]).children, layer->children);
        const auto sameHolds = [](const TZukei& a, const TZukei& b) { EXPECT_EQ(a.Holders(), b.Holders()); };
        BesideEachOther(*paired.doc->Page, *plain.doc->Page, sameHolds);
        BesideEachOther(*paired.doc->Reference, *plain.doc->Reference, sameHolds);

        EditAtRandom(paired, pairedRandom);
        EditAtRandom(plain, plainRandom);
        const std::string snapshotText = TextOf(*plainNewer);
        paired.doc->DeselectAll();
        pairedNewer->ClearSelectionMarksBeside(*paired.doc);
        plain.doc->DeselectAll();
        plainNewer->ClearSelectionMarks();
        const auto sameMarks = [](const TZukei& a, const TZukei& b) { EXPECT_EQ(a.selected, b.selected); };
        BesideEachOther(*pairedNewer->Page, *plainNewer->Page, sameMarks);
        BesideEachOther(*paired.doc->Page, *plain.doc->Page, sameMarks);

        EXPECT_EQ(TextOf(*pairedNewer), snapshotText);
        if (round % 2 == 0) {
            paired.doc.reset();
            EXPECT_EQ(TextOf(*pairedNewer), snapshotText);
        } else {
            pairedNewer.reset();
        }
    }
}

// Figures of every level held by as many lists as a figure counts (one
// directly in a layer, a group of a layer, a block definition, a figure
// lying directly on the page): a snapshot, taken afresh or made out of an
// older one, holds copies of them in their places and the other figures
// themselves, its text the plain copy's; a change through Own after it
// leaves it as it was; and dropped in either order, every figure goes once.
TEST(DocumentSharingTest, FiguresHeldByTheMostListsGiveASnapshotCopiesOfThemInstead)
{
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Drawing d;
        auto* onPage = new TSen(3, 3, 4, 4);
        d.doc->Page->AddChild(onPage);
        const std::vector<TZukei*> full = {d.top, d.outer, d.doc->Reference->children[0], onPage};
        for (TZukei* f : full)
            while (f->CanHold())
                f->Hold();
        std::unique_ptr<TPageData> snapshot;
        if (round % 2 == 0) {
            snapshot = d.doc->SharingCopy();
        } else {
            auto older = d.doc->SharingCopy();
            d.doc->Own(d.doc->Layers[0]->children[2])->SetPenColor(6);
            snapshot = d.doc->SharingCopy(std::move(older));
        }
        const std::string text = TextOf(*d.doc);
        EXPECT_EQ(TextOf(TPageData(*d.doc)), text);
        EXPECT_EQ(TextOf(*snapshot), text);
        EXPECT_NE(snapshot->Layers[0]->children[7], d.top);
        EXPECT_NE(snapshot->Layers[1]->children[0], d.outer);
        EXPECT_NE(snapshot->Reference->children[0], d.doc->Reference->children[0]);
        EXPECT_NE(snapshot->Page->children.back(), onPage);
        EXPECT_EQ(snapshot->Layers[0]->children[6], d.doc->Layers[0]->children[6]);
        EXPECT_EQ(snapshot->Layers[1]->children[1], d.insert);
        for (const TZukei* f : full)
            EXPECT_EQ(f->Holders(), TZukei::kMostHolders);

        d.doc->Own(d.nested)->SetX2(42);
        d.doc->Own(d.member)->SetY2(8);
        d.doc->Own(d.doc->Layers[0]->children[6])->SetPenColor(7);
        EXPECT_NE(TextOf(*d.doc), text);
        EXPECT_EQ(TextOf(*snapshot), text);
        for (TZukei* f : full)
            while (f->Shared())
                TZukei::LetGo(f);
        if (round < 2) {
            snapshot.reset();
        } else {
            d.doc.reset();
            EXPECT_EQ(TextOf(*snapshot), text);
        }
    }
}

// Layers moved since a snapshot: the next snapshot, made out of the older
// one, takes each list from the older snapshot's layer that held it,
// wherever that layer stood, so that a layer move costs its place and not a
// hold of each of its figures; the new snapshot holds the document's
// figures in the document's order of layers, and each figure is held by the
// document and the snapshot alone.
TEST(DocumentSharingTest, ASnapshotAfterLayersMovedTakesEachListFromTheLayerThatHeldIt)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> moves;
        bool addOne;  // a figure added to layer 0 after the moves
        bool empty;   // layer 3 left without figures
    } cases[] = {
        {"one place back", {{0, 1}}, false, false},
        {"to the top", {{4, 0}}, false, false},
        {"to the bottom and back", {{0, 4}, {4, 0}}, false, false},
        {"several", {{0, 3}, {4, 1}, {2, 0}}, true, false},
        {"with an empty layer", {{3, 0}, {1, 4}}, true, true},
        {"none", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPageData doc;
        for (int i = 0; i < 5; ++i)
            doc.CreateLayer(i, std::to_string(i), true, true, true, true, true, 1.0);
        doc.RebuildLayerTable();
        for (int i = 0; i < 5; ++i) {
            if (c.empty && i == 3)
                continue;
            for (int k = 0; k < 50; ++k)
                doc.Layers[std::size_t(i)]->AddChild(new TSen(k, i, k + 1, i + 1));
        }
        auto older = doc.SharingCopy();
        // Where each list stands in the older snapshot, by its first figure.
        std::map<const TZukei*, const TZukei* const*> storage;
        for (const TZukei* layer : older->Page->children) {
            const auto& list = static_cast<const TGroup&>(*layer).children;
            if (!list.empty())
                storage[list.front()] = list.data();
        }
        for (const auto& [from, to] : c.moves)
            doc.MoveLayer(from, to);
        doc.RebuildLayerTable();
        if (c.addOne) {
            doc.Layers[0]->AddChild(new TSen(-1, -1, -2, -2));
        }
        const std::string text = TextOf(doc);
        auto newer = doc.SharingCopy(std::move(older));
        EXPECT_EQ(TextOf(*newer), text);
        for (std::size_t k = 0; k < doc.Page->children.size(); ++k) {
            const auto& mine = static_cast<const TGroup&>(*doc.Page->children[k]).children;
            const auto& theirs = static_cast<const TGroup&>(*newer->Page->children[k]).children;
            EXPECT_EQ(theirs, mine) << "layer " << k;
            if (!mine.empty() && !c.addOne) {
                EXPECT_EQ(theirs.data(), storage[mine.front()]) << "layer " << k << " took the list that held it";
            }
            for (const TZukei* f : mine)
                ASSERT_EQ(f->Holders(), 2) << "layer " << k;
        }
        newer.reset();
        for (const TZukei* layer : doc.Page->children)
            for (const TZukei* f : static_cast<const TGroup&>(*layer).children)
                ASSERT_EQ(f->Holders(), 1);
    }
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

// A long list made the document's own, its figures then changed and the
// layers told: where the list's figures were found while parting them is
// used again when a layer's list is as it was, and looked for afresh when
// it changed between or another list is told; either way every layer's
// index matches its children (the audit's check) and finds what the plain
// walk finds, and the snapshot keeps its text.
namespace {

// Two layers of 2,500 short random lines, one in five in the second.
void FillTwoLayersOfLines(TPageData& doc, std::mt19937& random)
{
    doc.CreateLayer(0, "a", true, true, true, true, true, 1.0);
    doc.CreateLayer(1, "b", true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    std::uniform_real_distribution<double> at(0.0, 400.0), size(0.5, 20.0);
    for (int i = 0; i < 2500; ++i) {
        const double x = at(random), y = at(random);
        doc.Layers[i % 5 == 0 ? 1 : 0]->AddChild(new TSen(x, y, x + size(random), y + size(random)));
    }
}

}  // namespace

TEST(DocumentSharingTest, AListMadeOwnAndToldEditedIsFiledWhereverItsFiguresNowLie)
{
    struct Case {
        const char* name;
        std::function<void(TPageData&, TList&)> between;
    };
    const std::vector<Case> cases = {
        {"nothing between", [](TPageData&, TList&) {}},
        {"a line put in front of the first layer",
         [](TPageData& doc, TList&) { doc.Layers[0]->InsertChild(0, new TSen(1, 1, 2, 2)); }},
        {"a line added to the second layer", [](TPageData& doc, TList&) { doc.Layers[1]->AddChild(new TSen(3, 3, 4, 4)); }},
        {"a figure of the list deleted and the list without it",
         [](TPageData& doc, TList& list) {
             TZukei* gone = list[5];
             list.erase(list.begin() + 5);
             doc.Layers[0]->DeleteChild(gone, nullptr);
         }},
        {"another list made the document's own", [](TPageData& doc, TList& list) {
             doc.Own(TList(list.begin(), list.begin() + 50));
         }},
    };
    const bool audit = TFigureIndexSettings::audit;
    const std::size_t minimum = TFigureIndexSettings::minimum;
    TFigureIndexSettings::audit = true;
    TFigureIndexSettings::minimum = 1;
    // The list in the layers' order (as a box selection makes it), shuffled,
    // or in order with a figure inside a group after the others; a third of
    // each layer's lines, or most of them (the layer's index then built
    // anew).
    for (const bool most : {false, true})
    for (const int order : {0, 1, 2})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (order == 0 ? ", in order" : order == 1 ? ", shuffled" : ", one in a group") +
                     (most ? ", most lines" : ", a third"));
        TPageData doc;
        std::mt19937 random(7);
        FillTwoLayersOfLines(doc, random);
        std::uniform_real_distribution<double> at(0.0, 400.0);
        doc.PrepareIndexes();
        TList list;
        for (int k : {0, 1})
            for (TZukei* f : doc.Layers[k]->children)
                if (most ? random() % 5 != 0 : random() % 3 == 0)
                    list.push_back(f);
        if (order == 1)
            std::shuffle(list.begin(), list.end(), random);
        if (order == 2) {
            auto* group = new TGroup();
            group->AddChild(new TSen(-500, -500, -490, -480));  // away from every query
            group->UpdateBounds(nullptr);
            doc.Layers[1]->AddChild(group);
            list.push_back(group->children[0]);
        }
        auto snapshot = doc.SharingCopy();
        const std::string snapshotText = TextOf(*snapshot);
        doc.Own(list);
        c.between(doc, list);
        for (TZukei* f : list) {
            if (order == 2 && f == list.back()) {
                // Inside a group, which the layer's index asks always.
                f->SelectAllVertices(true);
                f->Transform(0, 0, 15.0, -9.0, 1, 1, 0, 0, nullptr);
                f->SelectAllVertices(false);
                continue;
            }
            f->SelectAllVertices(true);
            f->Transform(0, 0, 15.0, -9.0, 1, 1, 0, 0, nullptr);
            f->SelectAllVertices(false);
        }
        doc.FiguresEdited(list);
        EXPECT_EQ(TextOf(*snapshot), snapshotText);
        const long mismatches = TFigureIndexSettings::mismatches;
        for (int k : {0, 1}) {
            TGLayar& layer = *doc.Layers[k];
            for (int q = 0; q < 40; ++q) {
                const double x = at(random), y = at(random);
                const TZukei* hit = layer.HitTest(x, y, 2.0, false, 0, false, nullptr);
                // The plain walk: the topmost child within reach.
                const TZukei* walked = nullptr;
                for (auto f = layer.children.rbegin(); f != layer.children.rend() && walked == nullptr; ++f)
                    if ((*f)->kind == ZukeiKind::Line && static_cast<const TSen*>(*f)->PickDistance(x, y) <= 2.0)
                        walked = *f;
                EXPECT_EQ(hit != nullptr, walked != nullptr) << "layer " << k << ", query " << q;
                if (hit != nullptr)
                    EXPECT_LE(static_cast<const TSen*>(hit)->PickDistance(x, y), 2.0);
                layer.SelectAllVertices(false);
            }
        }
        EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches);
    }
    TFigureIndexSettings::audit = audit;
    TFigureIndexSettings::minimum = minimum;
}

// One figure made the document's own alone (as a tool owns the figure it
// picked), then changed and told alone: it is found through its layer's
// index, or by the walk where it lies in a group or no index is built;
// where it was found while parting it is used again when its layer's list
// is as it was, and looked for afresh when the list changed between or
// another figure was made own since; either way the layers' indexes match
// their children (the audit's check) and find the figure where it now lies
// as the plain walk does, and the snapshot keeps its text.
TEST(DocumentSharingTest, AFigureMadeOwnAloneAndToldEditedIsFiledWhereverItNowLies)
{
    struct Case {
        const char* name;
        std::function<void(TPageData&, TZukei*)> between;
    };
    const std::vector<Case> cases = {
        {"nothing between", [](TPageData&, TZukei*) {}},
        {"a line put in front of the first layer",
         [](TPageData& doc, TZukei*) { doc.Layers[0]->InsertChild(0, new TSen(1, 1, 2, 2)); }},
        {"a line added to the second layer", [](TPageData& doc, TZukei*) { doc.Layers[1]->AddChild(new TSen(3, 3, 4, 4)); }},
        {"the figure before it deleted",
         [](TPageData& doc, TZukei* figure) {
             for (int k : {0, 1}) {
                 TList& children = doc.Layers[k]->children;
                 const auto at = std::find(children.begin(), children.end(), figure);
                 if (at != children.end() && at != children.begin())
                     doc.Layers[k]->DeleteChild(*(at - 1), nullptr);
             }
         }},
        {"another figure made the document's own", [](TPageData& doc, TZukei*) { doc.Own(doc.Layers[0]->children[0]); }},
        {"the same figure made the document's own again", [](TPageData& doc, TZukei* figure) { doc.Own(figure); }},
    };
    const bool audit = TFigureIndexSettings::audit;
    const std::size_t minimum = TFigureIndexSettings::minimum;
    TFigureIndexSettings::audit = true;
    TFigureIndexSettings::minimum = 1;
    enum Place { FirstLayer, SecondLayer, InAGroup };
    // Found through the layers' indexes, or by the walk where none is built.
    for (const bool indexed : {true, false})
    for (const Place place : {FirstLayer, SecondLayer, InAGroup})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (place == FirstLayer    ? ", in the first layer"
                                            : place == SecondLayer ? ", in the second layer"
                                                                   : ", in a group") +
                     (indexed ? "" : ", no index built"));
        TPageData doc;
        std::mt19937 random(11);
        FillTwoLayersOfLines(doc, random);
        std::uniform_real_distribution<double> at(0.0, 400.0);
        TZukei* figure = nullptr;
        if (place == InAGroup) {
            auto* group = new TGroup();
            group->AddChild(new TSen(-500, -500, -490, -480));  // away from every query
            group->UpdateBounds(nullptr);
            doc.Layers[1]->InsertChild(300, group);
            figure = group->children[0];
        } else {
            figure = doc.Layers[place == FirstLayer ? 0 : 1]->children[200];
        }
        if (indexed)
            doc.PrepareIndexes();
        auto snapshot = doc.SharingCopy();
        const std::string snapshotText = TextOf(*snapshot);
        ASSERT_EQ(doc.Own(figure), figure);
        c.between(doc, figure);
        // Moved far, where only it lies.
        figure->SelectAllVertices(true);
        figure->Transform(0, 0, 1000.0, 1000.0, 1, 1, 0, 0, nullptr);
        figure->SelectAllVertices(false);
        doc.FiguresEdited(TList{figure});
        EXPECT_EQ(TextOf(*snapshot), snapshotText);
        const long mismatches = TFigureIndexSettings::mismatches;
        const double x = figure->left + figure->width / 2.0, y = figure->top + figure->height / 2.0;
        for (int k : {0, 1}) {
            TGLayar& layer = *doc.Layers[k];
            // A line of the layer's own list is found where it now lies, and
            // in no other layer.
            if (place != InAGroup) {
                const bool holds = std::find(layer.children.begin(), layer.children.end(), figure) != layer.children.end();
                EXPECT_EQ(layer.HitTest(x, y, 2.0, false, 0, false, nullptr) == figure, holds) << "layer " << k;
                layer.SelectAllVertices(false);
            }
            for (int q = 0; q < 40; ++q) {
                const double qx = at(random), qy = at(random);
                const TZukei* found = layer.HitTest(qx, qy, 2.0, false, 0, false, nullptr);
                // The plain walk: the topmost line within reach.
                const TZukei* walked = nullptr;
                for (auto f = layer.children.rbegin(); f != layer.children.rend() && walked == nullptr; ++f)
                    if ((*f)->kind == ZukeiKind::Line && static_cast<const TSen*>(*f)->PickDistance(qx, qy) <= 2.0)
                        walked = *f;
                EXPECT_EQ(found != nullptr, walked != nullptr) << "layer " << k << ", query " << q;
                layer.SelectAllVertices(false);
            }
        }
        EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches);
    }
    TFigureIndexSettings::audit = audit;
    TFigureIndexSettings::minimum = minimum;
}

// A block insert moved, given a pen colour and the colour undone, the
// indexes prepared between the steps as the event loop prepares them: the
// snapshot taken back holds the copy the insert's colour change left it,
// filed where its index filed the insert, and that copy's box is still
// current for the library (a copy keeps what its box was made from), so
// the index matches its children under the audit.
TEST(DocumentSharingTest, AnInsertPartedFromASnapshotKeepsItsBoxCurrentThere)
{
    const bool audit = TFigureIndexSettings::audit;
    const std::size_t minimum = TFigureIndexSettings::minimum;
    TFigureIndexSettings::audit = true;
    TFigureIndexSettings::minimum = 1;
    Drawing d;
    TPageData& doc = *d.doc;
    TGroup* library = doc.Reference.get();
    doc.PrepareIndexes();
    const long mismatches = TFigureIndexSettings::mismatches;
    // The move.
    auto beforeMove = doc.SharingCopy();
    TZukei* insert = doc.Own(d.insert);
    insert->Transform(0, 0, 30.0, 20.0, 1, 1, 0, 0, library);
    insert->UpdateBounds(library);
    doc.FiguresEdited(TList{insert});
    doc.PrepareIndexes();
    // The pen colour.
    auto beforeColour = doc.SharingCopy();
    ASSERT_EQ(doc.Own(insert), insert);
    insert->SetPenColor(5);
    doc.FiguresEdited(TList{insert});
    doc.PrepareIndexes();
    // The Undo: the snapshot is the document now.
    const TList& children = beforeColour->Layers[1]->children;
    const auto copy = std::find_if(children.begin(), children.end(),
                                   [](const TZukei* f) { return f->kind == ZukeiKind::Block; });
    ASSERT_NE(copy, children.end());
    ASSERT_NE(*copy, insert);
    EXPECT_TRUE(static_cast<const TBlock*>(*copy)->BoxMadeFrom(TBlock::StampAt(beforeColour->Reference.get(), 0)));
    beforeColour->PrepareIndexes();
    EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches);
    TFigureIndexSettings::audit = audit;
    TFigureIndexSettings::minimum = minimum;
}

// Many figures parted at once (a change of a big selection) give the
// snapshots copies equal to the figures' own clones: the same record and
// the same box bit for bit, for lines, arcs, texts, rectangles and groups,
// on either side of the count from which the copies are made in blocks;
// the snapshot keeps its text through the change, and dropping it frees the
// copies (the address sanitizer's build runs this too).
TEST(DocumentSharingTest, ManyFiguresPartedAtOnceGiveTheSnapshotsCopiesAsTheirClones)
{
    const auto recordOf = [](const TZukei& f) {
        TRecordWriter out;
        f.Write(&out, "");
        return std::string(out.Bytes());
    };
    for (const int count : {255, 256, 1500}) {
        SCOPED_TRACE(std::to_string(count) + " figures");
        TPageData doc;
        doc.CreateLayer(0, "a", true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        std::mt19937 random(static_cast<unsigned>(count));
        std::uniform_real_distribution<double> at(-500.0, 500.0), size(0.5, 50.0), turn(-7.0, 7.0);
        for (int i = 0; i < count; ++i) {
            TZukei* f = nullptr;
            switch (i % 5) {
            case 0:
                f = new TSen(at(random), at(random), at(random), at(random));
                break;
            case 1: {
                auto* a = new TEnko();
                a->SetX(at(random));
                a->SetY(at(random));
                a->SetRadius(size(random));
                a->SetStartAngle(turn(random));
                a->SetArcAngle(random() % 3 == 0 ? 2.0 * 3.141592653589793 : turn(random));
                a->SetRatio(random() % 2 == 0 ? 1.0 : size(random) / 50.0);
                a->SetTiltAngle(random() % 3 == 0 ? 0.0 : turn(random));
                a->SetFullCircle(int(random() % 2));
                f = a;
                break;
            }
            case 2: {
                auto* t = new TMoji();
                t->SetX1(at(random));
                t->SetY1(at(random));
                t->SetText(random() % 2 == 0 ? "A-1" : "W 1200 x H 2000");
                t->SetCharHeight(size(random) / 10.0);
                t->SetAngle(turn(random) * 50.0);
                f = t;
                break;
            }
            case 3: {
                auto* s = new TSikaku();
                s->Transform(0, 0, at(random), at(random), 1, 1, 0, 0, nullptr);
                f = s;
                break;
            }
            default: {
                auto* g = new TGroup();
                g->AddChild(new TSen(0, 0, size(random), size(random)));
                g->AddChild(new TMoji());
                f = g;
                break;
            }
            }
            f->UpdateBounds(nullptr);
            doc.Layers[0]->AddChild(f);
        }
        auto snapshot = doc.SharingCopy();
        const std::string snapshotText = TextOf(*snapshot);
        const TList list = doc.Layers[0]->children;
        doc.Own(list);
        const TList& kept = snapshot->Layers[0]->children;
        ASSERT_EQ(kept.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE("figure " + std::to_string(i));
            ASSERT_NE(kept[i], list[i]);
            const std::unique_ptr<TZukei> clone(list[i]->Clone());
            EXPECT_EQ(typeid(*kept[i]), typeid(*clone));
            EXPECT_EQ(recordOf(*kept[i]), recordOf(*clone));
            const double a[4] = {kept[i]->left, kept[i]->top, kept[i]->width, kept[i]->height};
            const double b[4] = {clone->left, clone->top, clone->width, clone->height};
            EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
        }
        for (TZukei* f : list) {
            f->SelectAllVertices(true);
            f->Transform(0, 0, 15.0, -9.0, 1, 1, 0, 0, nullptr);
            f->SelectAllVertices(false);
        }
        doc.FiguresEdited(list);
        EXPECT_EQ(TextOf(*snapshot), snapshotText);
        snapshot.reset();
    }
}
