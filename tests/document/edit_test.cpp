#include "document_fixture.h"

#include "document/layerplaces.h"
#include "figures/figureindex.h"
#include "platform/prompter.h"
#include "platform/scriptedprompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

using namespace doctest;

namespace {

// A figure that binds a picture of the document, as polygons and rectangle
// figures do: pasting moves its picture over once per source index.
class PictureFigure : public TZukei {
public:
    TZukei* Clone() const override { return new PictureFigure(*this); }
    void PasteImages(TMixStream* source, TMixStream* target, TStringList* names) override
    {
        if (imageIndex < 0 || imageIndex >= source->Count())
            return;
        const AnsiString key = std::to_string(imageIndex);
        const int known = names->IndexOf(key);
        if (known >= 0) {
            imageIndex = std::int32_t(reinterpret_cast<std::intptr_t>(names->Objects(known)));
            return;
        }
        const TMixStreamHeader& e = source->Entries[std::size_t(imageIndex)];
        const int n = target->AddEntryFromMemory(
            e.Name, e.Ext, source->EntryBytes(imageIndex));
        names->AddObject(key, reinterpret_cast<void*>(std::intptr_t(n)));
        imageIndex = n;
    }
};

TZukei* Select(TPageData& doc, TZukei* f)
{
    f->SetSelected(true);
    doc.Selection.push_back(f);
    return f;
}

std::vector<double> X1s(const TGroup* g)
{
    std::vector<double> out;
    for (const TZukei* f : g->children)
        if (const auto* l = dynamic_cast<const TSen*>(f))
            out.push_back(l->GetX1());
        else
            out.push_back(-1);
    return out;
}

}  // namespace

TEST(Editing, CutInOneDocumentPasteInAnotherBringsPicturesAndBlocksOnce)
{
    TClipboardLists clip;
    TPageData a;
    AddLayers(a, {"a"});
    a.Images->AddEntryFromMemory("skip", ".bmp", BmpBytes());
    a.Images->AddEntryFromMemory("pic", ".png", PngBytes());
    auto* def = new TGroup();
    def->SetNo(0);
    def->AddChild(NewLine(0, 0, 3, 0));
    a.Reference->AddChild(def);
    for (int i = 0; i < 2; ++i) {
        auto* p = new PictureFigure();
        p->imageIndex = 1;
        a.Layers[0]->AddChild(p);
        Select(a, p);
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        a.Layers[0]->AddChild(insert);
        Select(a, insert);
    }
    a.CutSelection(&a.Selection, &clip.Figures, a.Reference.get(), &clip.Blocks);
    clip.TakeBlocks(a.Reference.get());
    EXPECT_EQ(a.Layers[0]->GetCount(), 0);
    EXPECT_TRUE(a.Selection.empty());
    EXPECT_EQ(a.ClipboardSource, 1);
    ASSERT_EQ(clip.Figures.size(), 4u);

    TPageData b;
    AddLayers(b, {"b"});
    b.Images->AddEntryFromMemory("own", ".jpg", JpegBytes());
    auto* own = new TGroup();
    own->SetNo(0);
    b.Reference->AddChild(own);
    ASSERT_TRUE(b.PasteClipboard(&clip.Figures, &b.Selection, b.Reference.get(), &clip.Blocks));
    EXPECT_EQ(b.Images->Count(), 2);  // the picture came once
    EXPECT_EQ(b.Images->Entries[1].Name, "pic");
    EXPECT_EQ(b.Reference->GetCount(), 2);  // the definition came once
    ASSERT_EQ(b.Layers[0]->GetCount(), 4);
    EXPECT_EQ(b.Layers[0]->children[0]->imageIndex, 1);
    EXPECT_EQ(b.Layers[0]->children[2]->imageIndex, 1);
    EXPECT_EQ(dynamic_cast<TBlock*>(b.Layers[0]->children[1])->GetBlockNo(), 1);
    EXPECT_EQ(dynamic_cast<TBlock*>(b.Layers[0]->children[3])->GetBlockNo(), 1);
    EXPECT_EQ(b.Selection.size(), 4u);
    EXPECT_EQ(b.Thumbnails().Count(), 2);
}

TEST(Editing, PasteTwiceInTheSourceDocumentDuplicatesNoPicture)
{
    TClipboardLists clip;
    TPageData a;
    AddLayers(a, {"a"});
    a.Images->AddEntryFromMemory("pic", ".png", PngBytes());
    auto* p = new PictureFigure();
    p->imageIndex = 0;
    a.Layers[0]->AddChild(p);
    auto* inner = new TGroup();
    auto* nested = inner->children.emplace_back(NewLine(1, 1, 2, 2));
    a.Layers[0]->AddChild(inner);
    Select(a, p);
    Select(a, nested);
    a.CopySelection(&a.Selection, &clip.Figures, a.Reference.get(), &clip.Blocks);
    EXPECT_EQ(clip.Figures.size(), 2u);  // the nested line is found in its group
    EXPECT_EQ(a.Selection.size(), 2u);   // copying keeps the selection
    ASSERT_TRUE(a.PasteClipboard(&clip.Figures, &a.Selection, a.Reference.get(), &clip.Blocks));
    ASSERT_TRUE(a.PasteClipboard(&clip.Figures, &a.Selection, a.Reference.get(), &clip.Blocks));
    EXPECT_EQ(a.Layers[0]->GetCount(), 6);
    EXPECT_EQ(a.Images->Count(), 1);
}

// The clipboard's picture file gone, cut short or replaced between a copy
// and a paste into another drawing: the paste cannot give what was copied
// and is refused, the drawing as it was (the window says why).
TEST(Editing, PasteFromAnotherDocumentWithoutItsPictureFileIsRefused)
{
    const AnsiString file = TPageData::ClipboardImageFile();
    const struct {
        const char* name;
        std::function<void()> spoil;
    } rows[] = {
        {"deleted", [&] { DeleteFile(file); }},
        {"cut short",
         [&] {
             std::string bytes;
             ASSERT_TRUE(ReadWholeFile(file, bytes));
             ASSERT_TRUE(SafeSaveFile(file, std::string_view(bytes).substr(0, bytes.size() / 2)));
         }},
        {"replaced by other bytes", [&] { ASSERT_TRUE(SafeSaveFile(file, std::string(4096, 'x'))); }},
        {"replaced by another drawing's pictures",
         [&] {
             TMixStream other;
             other.AddEntryFromMemory("other", ".bmp", BmpBytes());
             TStringList text;
             text.Add("#");
             ASSERT_TRUE(SaveContainerFile(other, file, text));
         }},
    };
    for (const auto& row : rows) {
        TClipboardLists clip;
        TPageData a;
        AddLayers(a, {"a"});
        a.Images->AddEntryFromMemory("pic", ".png", PngBytes());
        auto* polygon = new TPolygon();
        polygon->imageIndex = 0;
        a.Layers[0]->AddChild(polygon);
        Select(a, polygon);
        a.CopySelection(&a.Selection, &clip.Figures, a.Reference.get(), &clip.Blocks);
        row.spoil();

        TPageData b;
        AddLayers(b, {"b"});
        ScriptedPrompter prompter;
        ScopedPrompter installed(prompter);
        EXPECT_FALSE(b.PasteClipboard(&clip.Figures, &b.Selection, b.Reference.get(), &clip.Blocks)) << row.name;
        EXPECT_EQ(b.Layers[0]->GetCount(), 0) << row.name;
        EXPECT_TRUE(b.Selection.empty()) << row.name;
        EXPECT_EQ(b.Images->Count(), 0) << row.name;
        EXPECT_EQ(clip.Figures[0]->imageIndex, 0) << row.name;
        EXPECT_TRUE(prompter.Texts().empty()) << row.name;
    }
}

// The paste works out the boxes of the new figures alone: every figure and
// the layer end with the boxes that working out every box of the layer
// again gives.
TEST(Editing, APasteLeavesTheBoxesThatWorkingThemAllOutAgainGives)
{
    TPageData doc;
    FillFullDocument(doc);
    doc.ClipboardSource = 1;  // no picture file to read
    TClipboardLists clip;
    const auto makers = FigureMakers();
    for (std::size_t k = 0; k < makers.size(); ++k)
        clip.Figures.push_back(makers[k](int(k) + 40));
    // Block inserts boxed without their definitions, as a clipboard from
    // another drawing holds them, alone and inside a group.
    auto* insert = new TBlock();
    insert->SetBlockNo(0);
    insert->SetDx(70);
    insert->UpdateBounds(nullptr);
    clip.Figures.push_back(insert);
    auto* group = new TGroup();
    group->AddChild(insert->Clone());
    group->AddChild(NewLine(80, 5, 90, 9));
    group->UpdateBounds(nullptr);
    clip.Figures.push_back(group);

    TGLayar* layer = doc.CurrentLayer();
    ASSERT_NE(layer, nullptr);
    const std::size_t before = layer->children.size();
    ASSERT_TRUE(doc.PasteClipboard(&clip.Figures, &doc.Selection, doc.Reference.get(), &clip.Blocks));
    ASSERT_EQ(layer->children.size(), before + clip.Figures.size());
    ASSERT_EQ(doc.Selection.size(), clip.Figures.size());
    auto boxes = [layer] {
        std::vector<std::array<double, 4>> out;
        for (const TZukei* f : layer->children)
            out.push_back({f->left, f->top, f->width, f->height});
        out.push_back({layer->left, layer->top, layer->width, layer->height});
        return out;
    };
    const auto pasted = boxes();
    layer->UpdateBounds(doc.Reference.get());
    EXPECT_EQ(pasted, boxes());
    // The inserts took their definition's line: 2 long from x = 70.
    const TZukei* pastedInsert = layer->children[before + makers.size()];
    EXPECT_DOUBLE_EQ(pastedInsert->left, 70);
    EXPECT_DOUBLE_EQ(pastedInsert->width, 2);
}

TEST(Editing, CutInTreeTakesNestedFigures)
{
    TClipboardLists clip;
    TPageData a;
    AddLayers(a, {"a"});
    auto* g = new TGroup();
    TZukei* nested = g->children.emplace_back(NewLine(5, 0, 6, 0));
    g->AddChild(NewLine(7, 0, 8, 0));
    a.Layers[0]->AddChild(g);
    Select(a, nested);
    a.CutSelectionInTree(&a.Selection, &clip.Figures, a.Reference.get(), &clip.Blocks);
    ASSERT_EQ(clip.Figures.size(), 1u);
    EXPECT_EQ(g->GetCount(), 1);
    EXPECT_TRUE(a.Selection.empty());
}

TEST(Editing, GroupKeepsTheSelectionOrderOnTop)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    TGLayar* layer = doc.Layers[0];
    TZukei* fa = doc.AddLine(1, 0, 2, 0, 0, 1);
    TZukei* fb = doc.AddLine(2, 0, 3, 0, 0, 1);
    TZukei* fc = doc.AddLine(3, 0, 4, 0, 0, 1);
    doc.AddLine(9, 0, 10, 0, 0, 1);
    Select(doc, fc);
    Select(doc, fa);
    Select(doc, fb);
    TGroup* g = doc.GroupSelection(&doc.Selection, Sjis(u8"組"), doc.Reference.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, Sjis(u8"組"));
    EXPECT_EQ(X1s(g), (std::vector<double>{3, 1, 2}));
    ASSERT_EQ(layer->GetCount(), 2);
    EXPECT_EQ(layer->children[1], g);
    ASSERT_EQ(doc.Selection.size(), 1u);
    EXPECT_EQ(doc.Selection[0], g);
    EXPECT_EQ(g->selected, 1);
    EXPECT_EQ(g->children[0]->selected, 0);
    EXPECT_EQ(g->left, 1.0);
    TList none;
    EXPECT_EQ(doc.GroupSelection(&none, "x", nullptr), nullptr);
    EXPECT_EQ(layer->GetCount(), 2);
}

TEST(Editing, ExplodeReplacesInsertsAndDeselectsTheRest)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    auto* def = new TGroup();
    def->SetNo(0);
    def->AddChild(NewLine(0, 0, 2, 0));
    doc.Reference->AddChild(def);
    TGLayar* layer = doc.Layers[0];
    auto* insert = new TBlock();
    insert->SetBlockNo(0);
    insert->SetDx(10);
    layer->AddChild(insert);
    TZukei* line = doc.AddLine(1, 1, 5, 5, 0, 1);
    auto* holder = new TGroup();
    auto* nestedInsert = new TBlock();
    nestedInsert->SetBlockNo(0);
    holder->AddChild(nestedInsert);
    layer->AddChild(holder);
    Select(doc, insert);
    Select(doc, line);
    Select(doc, nestedInsert);
    doc.ExplodeBlocks(&doc.Selection, doc.Reference.get());
    EXPECT_TRUE(doc.Selection.empty());
    ASSERT_EQ(layer->GetCount(), 3);
    EXPECT_EQ(layer->children[0], line);
    EXPECT_EQ(line->selected, 0);
    EXPECT_EQ(layer->children[1], holder);
    auto* expansion = dynamic_cast<TGroup*>(layer->children[2]);
    ASSERT_NE(expansion, nullptr);
    EXPECT_EQ(dynamic_cast<TSen*>(expansion->children.at(0))->GetX1(), 10.0);
    // The insert inside a group is expanded there, not lost.
    ASSERT_EQ(holder->GetCount(), 1);
    EXPECT_NE(dynamic_cast<TGroup*>(holder->children[0]), nullptr);
}

TEST(Editing, UngroupPutsMembersAndOthersOnTop)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    TGLayar* layer = doc.Layers[0];
    TZukei* line = doc.AddLine(1, 0, 2, 0, 0, 1);
    TZukei* stays = doc.AddLine(9, 0, 10, 0, 0, 1);
    auto* g = new TGroup();
    g->AddChild(NewLine(3, 0, 4, 0));
    g->AddChild(NewLine(5, 0, 6, 0));
    layer->AddChild(g);
    Select(doc, g);
    Select(doc, line);
    doc.Ungroup(&doc.Selection, doc.Reference.get());
    EXPECT_TRUE(doc.Selection.empty());
    EXPECT_EQ(layer->children[0], stays);
    // Layer order: the line comes first among the selected, then the group.
    EXPECT_EQ(X1s(layer), (std::vector<double>{9, 1, 3, 5}));
    // With the selection empty no clone keeps a selected mark: a figure
    // marked selected outside the selection would not be picked by a click.
    for (const TZukei* f : layer->children)
        EXPECT_EQ(f->selected, 0);
}

TEST(Editing, DeleteDirectChildrenOrAnywhere)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    TGLayar* layer = doc.Layers[0];
    auto* g = new TGroup();
    TZukei* nested = g->children.emplace_back(NewLine(0, 0, 1, 1));
    layer->AddChild(g);
    TZukei* top = doc.AddLine(0, 0, 2, 2, 0, 1);
    Select(doc, nested);
    Select(doc, top);
    doc.DeleteSelection(&doc.Selection);
    EXPECT_EQ(layer->GetCount(), 1);
    EXPECT_EQ(g->GetCount(), 1);
    doc.Selection = {nested};
    doc.DeleteSelectionInTree(&doc.Selection);
    EXPECT_EQ(g->GetCount(), 0);
}

TEST(Editing, FactoriesRefuseDegenerateFigures)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    doc.Page->penWidth = 0.7;
    EXPECT_EQ(doc.AddLine(1, 1, 1.0005, 1, 0, 1), nullptr);
    EXPECT_EQ(doc.AddArc(0, 0, 0, 0, 1, 1, 0, 0, 0, 1), nullptr);
    EXPECT_EQ(doc.AddText(0, 0, "", 3, 3, 1, 0, "f", 0), nullptr);
    TZukei* line = doc.AddLine(0, 0, 10, 0, 5, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->penColor, 5);
    EXPECT_EQ(line->lineType, 2);
    EXPECT_EQ(line->penWidth, 0.7);
    EXPECT_EQ(line->selected, 0);
    EXPECT_EQ(line->width, 10.0);
    auto* arc = dynamic_cast<TEnko*>(doc.AddArc(0, 0, 2, 0, M_PI, 1, 0, 0, 3, 1));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->GetRadius(), 2.0);
    auto* text = dynamic_cast<TMoji*>(doc.AddText(1, 2, Sjis(u8"字"), 4, 5, 1, 30, "f", 7));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetCr(), 5.0);
    EXPECT_EQ(text->fontColor, 7);
    EXPECT_EQ(doc.Layers[0]->GetCount(), 3);
}

TEST(Editing, FiguresFreedThroughAnotherListLeaveTheSelection)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    auto* g = new TGroup();
    TZukei* inside = g->children.emplace_back(NewLine(0, 0, 1, 1));
    doc.Layers[0]->AddChild(g);
    TZukei* kept = doc.AddLine(0, 0, 3, 3, 0, 1);
    Select(doc, inside);
    Select(doc, kept);
    TList other{g};
    doc.DeleteSelection(&other);
    EXPECT_TRUE(other.empty());
    ASSERT_EQ(doc.Selection.size(), 1u);  // the line inside the group went with it
    EXPECT_EQ(doc.Selection[0], kept);
    doc.DeselectAll();
    EXPECT_EQ(kept->selected, 0);
}

TEST(Editing, TheDocumentTellsWhichFiguresItIsAboutToFree)
{
    TPageData doc;
    AddLayers(doc, {"a"});
    auto* g = new TGroup();
    TZukei* inside = g->children.emplace_back(NewLine(0, 0, 1, 1));
    doc.Layers[0]->AddChild(g);
    TZukei* kept = doc.AddLine(0, 0, 3, 3, 0, 1);
    std::vector<TFigureSet> told;
    std::vector<int> countsWhenTold;
    int wholesale = 0;
    doc.FiguresFreed = [&](const TFreedFigures* freed) {
        if (freed == nullptr) {
            ++wholesale;
            return;
        }
        TFigureSet figures;
        freed->ForEach([&](const TZukei* f) { figures.insert(f); });
        told.push_back(figures);
        countsWhenTold.push_back(doc.Layers[0]->GetCount());
    };
    // A snapshot does not tell anyone.
    TPageData copy(doc);
    EXPECT_FALSE(copy.FiguresFreed);

    Select(doc, g);
    doc.DeleteSelection(&doc.Selection);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (TFigureSet{g, inside}));  // the group with what it holds
    EXPECT_EQ(countsWhenTold[0], 2);              // told before the group went
    EXPECT_EQ(doc.Layers[0]->GetCount(), 1);

    // Nothing to free, nothing told; clearing tells that anything may go.
    doc.DeleteSelection(&doc.Selection);
    EXPECT_EQ(told.size(), 1u);
    Select(doc, kept);
    doc.Clear();
    EXPECT_EQ(wholesale, 1);
}

namespace {

// Where a figure lies in a document: its layer, then its position in each
// container down to it.
struct TreePlace {
    int layer = 0;
    std::vector<std::size_t> path;
};

TZukei* FigureAt(const TPageData& doc, const TreePlace& place)
{
    TGroup* g = doc.Layers[std::size_t(place.layer)];
    TZukei* f = nullptr;
    for (const std::size_t i : place.path) {
        f = g->children[i];
        g = dynamic_cast<TGroup*>(f);
    }
    return f;
}

// Every figure of the tree with its kind and box, containers included, in
// tree order.
void DescribeTree(const TGroup& g, std::vector<std::array<double, 5>>& out)
{
    out.push_back({double(g.children.size()), g.left, g.top, g.width, g.height});
    for (const TZukei* f : g.children) {
        out.push_back({double(f->kind), f->left, f->top, f->width, f->height});
        if (const auto* inner = dynamic_cast<const TGroup*>(f))
            DescribeTree(*inner, out);
    }
}

}  // namespace

// A few figures deleted from a drawing are found by the layers' indexes and
// taken out by their positions; the drawing left is the one the walk over
// every layer's list leaves: the same figures in the same order, the same
// boxes bit for bit (figures on the edges of their layers included), and
// indexes that still find every child. Random drawings of two layers with
// groups, figures on top of each other and a line without a finite box;
// the selections hold figures of either layer and now and then one inside
// a group, which only the walk takes.
TEST(Editing, AFewFiguresDeletedByTheirPlacesLeaveWhatTheWalkLeaves)
{
    for (int page = 1; page <= 40; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        std::mt19937 r(page);
        std::uniform_real_distribution<double> at(-50.0, 150.0), size(-20.0, 20.0);
        TPageData doc;
        AddLayers(doc, {"a", "b"});
        for (int layer = 0; layer < 2; ++layer) {
            TGLayar* l = doc.Layers[std::size_t(layer)];
            const int count = 100 + int(r() % 200);
            for (int i = 0; i < count; ++i) {
                const double x = at(r), y = at(r);
                TZukei* f = nullptr;
                if (i % 17 == 5) {
                    auto* g = new TGroup();
                    for (int k = 0; k < 3; ++k)
                        g->AddChild(NewLine(at(r), at(r), at(r), at(r)));
                    f = g;
                } else if (i % 11 == 0 && i > 0) {
                    f = l->children[std::size_t(i - 1)]->Clone();  // lying on the one before
                } else if (i == 50 && page % 3 == 0) {
                    f = NewLine(x, y, std::numeric_limits<double>::infinity(), y);
                } else {
                    f = NewLine(x, y, x + size(r), y + size(r));
                }
                f->UpdateBounds(nullptr);
                l->AddChild(f);
            }
            l->UpdateBounds(nullptr);
        }
        doc.PrepareIndexes();
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            TPageData plain(doc);
            std::vector<TreePlace> places;
            const int picks = 1 + int(r() % 4);
            for (int i = 0; i < picks; ++i) {
                TreePlace place;
                place.layer = int(r() % 2);
                const TGLayar* l = doc.Layers[std::size_t(place.layer)];
                // Half the time the figure reaching farthest right.
                std::size_t top = r() % l->children.size();
                if (r() % 2 == 0)
                    top = std::size_t(std::max_element(l->children.begin(), l->children.end(),
                                                       [](const TZukei* p, const TZukei* q) {
                                                           return p->left + p->width < q->left + q->width;
                                                       }) -
                                      l->children.begin());
                place.path.push_back(top);
                if (const auto* g = dynamic_cast<const TGroup*>(l->children[top]); g != nullptr && r() % 4 == 0)
                    place.path.push_back(r() % g->children.size());
                places.push_back(place);
            }
            const bool inTree = r() % 2 == 0;
            doc.DeselectAll();
            for (const TreePlace& p : places)
                Select(doc, FigureAt(doc, p));
            TFigureSet listed;
            for (const TreePlace& p : places)
                listed.insert(FigureAt(plain, p));
            const long mismatches = TFigureIndexSettings::mismatches;
            if (inTree)
                doc.DeleteSelectionInTree(&doc.Selection);
            else
                doc.DeleteSelection(&doc.Selection);
            plain.ForEachLayer([&](TGLayar* l, int) {
                if (inTree)
                    l->DeleteListedInTree(listed, nullptr);
                else
                    l->DeleteListed(listed, nullptr);
            });
            for (int layer = 0; layer < 2; ++layer) {
                std::vector<std::array<double, 5>> fast, walked;
                DescribeTree(*doc.Layers[std::size_t(layer)], fast);
                DescribeTree(*plain.Layers[std::size_t(layer)], walked);
                ASSERT_EQ(fast.size(), walked.size()) << "layer " << layer;
                for (std::size_t i = 0; i < fast.size(); ++i)
                    for (std::size_t k = 0; k < 5; ++k)
                        ASSERT_TRUE(std::memcmp(&fast[i][k], &walked[i][k], sizeof(double)) == 0)
                            << "layer " << layer << ", entry " << i << ", field " << k;
                std::vector<std::uint32_t> near;
                TGLayar* l = doc.Layers[std::size_t(layer)];
                ASSERT_TRUE(l->ChildrenNear(-1000.0, -1000.0, 1000.0, 1000.0, near, nullptr));
                EXPECT_EQ(near.size(), l->children.size());
            }
            EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches);
            EXPECT_TRUE(doc.Selection.empty());
        }
    }
}

namespace {

// The document's record text without the line of the time it was built.
std::string DocumentText(const TPageData& doc)
{
    TRecordWriter text;
    doc.BuildDocumentText(text);
    TStringList lines = text.Lines();
    lines.Delete(1);
    return lines.Text();
}

std::string FiguresText(const TList& figures)
{
    TRecordWriter text;
    for (const TZukei* f : figures)
        f->Write(&text, "");
    return std::string(text.Bytes());
}

}  // namespace

// A cut hands its figures themselves to the clipboard; the document and the
// clipboard are left as cloning each listed figure in tree order and then
// deleting the listed ones leaves them, and a paste of either clipboard
// gives the same document. Random drawings of every kind of figure, groups
// within groups and a block insert; selections of the whole drawing, of a
// whole layer, of scattered figures and of figures inside groups, cut as
// top-level figures or anywhere in the tree.
TEST(Editing, ACutLeavesWhatCopyingAndDeletingLeave)
{
    const auto makers = FigureMakers();
    for (int round = 1; round <= 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::mt19937 r(round);
        TPageData doc;
        FillFullDocument(doc);
        for (int layer = 0; layer < 3; ++layer) {
            TGLayar* l = doc.Layers[std::size_t(layer)];
            const int count = 5 + int(r() % 40);
            for (int i = 0; i < count; ++i) {
                TZukei* f = makers[r() % makers.size()](int(r() % 100));
                if (r() % 6 == 0) {
                    auto* g = new TGroup();
                    g->AddChild(f);
                    g->AddChild(makers[r() % makers.size()](int(r() % 100)));
                    if (r() % 2 == 0) {
                        auto* inner = new TGroup();
                        inner->AddChild(NewLine(i, 1, i + 2, 3));
                        g->AddChild(inner);
                    }
                    g->UpdateBounds(doc.Reference.get());
                    f = g;
                }
                l->AddChild(f);
            }
            l->UpdateBounds(doc.Reference.get());
        }
        doc.PrepareIndexes();
        TPageData plain(doc);

        // Places in the tree, the same in both documents.
        const int how = round % 4;
        const int wholeLayer = int(r() % 3);
        std::vector<TreePlace> places;
        for (int layer = 0; layer < 3; ++layer) {
            const TGLayar* l = doc.Layers[std::size_t(layer)];
            for (std::size_t i = 0; i < l->children.size(); ++i) {
                const auto* g = dynamic_cast<const TGroup*>(l->children[i]);
                if (how == 0 || (how == 1 && layer == wholeLayer) || (how >= 2 && r() % 3 == 0))
                    places.push_back({layer, {i}});
                else if (how == 3 && g != nullptr && !g->children.empty() && r() % 2 == 0)
                    places.push_back({layer, {i, r() % g->children.size()}});
            }
        }
        std::shuffle(places.begin(), places.end(), r);
        const bool inTree = r() % 2 == 0;
        doc.DeselectAll();
        TFigureSet listed, freed;
        for (const TreePlace& p : places) {
            Select(doc, FigureAt(doc, p));
            listed.insert(FigureAt(plain, p));
        }
        // Told before the cut: the listed figures and all they hold.
        const auto withInside = [&freed](const auto& self, const TZukei* f) -> void {
            freed.insert(f);
            if (const auto* g = dynamic_cast<const TGroup*>(f))
                for (const TZukei* inside : g->children)
                    self(self, inside);
        };
        for (const TZukei* f : doc.Selection)
            withInside(withInside, f);
        TFigureSet told;
        doc.FiguresFreed = [&](const TFreedFigures* f) {
            f->ForEach([&](const TZukei* figure) { told.insert(figure); });
        };

        TClipboardLists clip, plainClip;
        clip.Figures.push_back(NewLine(0, 0, 1, 1));  // the clipboard's earlier content goes
        if (inTree)
            doc.CutSelectionInTree(&doc.Selection, &clip.Figures, doc.Reference.get(), &clip.Blocks);
        else
            doc.CutSelection(&doc.Selection, &clip.Figures, doc.Reference.get(), &clip.Blocks);
        plain.ForEachLayer([&](TGLayar* l, int) {
            if (inTree) {
                l->CopyListedInTree(listed, &plainClip.Figures);
                l->DeleteListedInTree(listed, plain.Reference.get());
            } else {
                for (const TZukei* f : l->children)
                    if (listed.contains(f))
                        plainClip.Figures.push_back(f->Clone());
                l->DeleteListed(listed, plain.Reference.get());
            }
        });

        EXPECT_TRUE(doc.Selection.empty());
        EXPECT_EQ(told, freed);
        ASSERT_EQ(clip.Figures.size(), plainClip.Figures.size());
        EXPECT_EQ(FiguresText(clip.Figures), FiguresText(plainClip.Figures));
        ASSERT_EQ(DocumentText(doc), DocumentText(plain));
        for (int layer = 0; layer < 3; ++layer) {
            std::vector<std::array<double, 5>> taken, deleted;
            DescribeTree(*doc.Layers[std::size_t(layer)], taken);
            DescribeTree(*plain.Layers[std::size_t(layer)], deleted);
            ASSERT_EQ(taken.size(), deleted.size()) << "layer " << layer;
            for (std::size_t i = 0; i < taken.size(); ++i)
                ASSERT_TRUE(std::memcmp(taken[i].data(), deleted[i].data(), sizeof taken[i]) == 0)
                    << "layer " << layer << ", entry " << i;
        }
        // Pasted back, each clipboard gives the same drawing.
        doc.ClipboardSource = plain.ClipboardSource = 1;
        ASSERT_TRUE(doc.PasteClipboard(&clip.Figures, &doc.Selection, doc.Reference.get(), &clip.Blocks));
        ASSERT_TRUE(plain.PasteClipboard(&plainClip.Figures, &plain.Selection, plain.Reference.get(), &plainClip.Blocks));
        EXPECT_EQ(DocumentText(doc), DocumentText(plain));
    }
}

// Grouping, ungrouping and cutting a few top-level figures find them
// through the layers' indexes and take them out by their places; the
// drawing, the selection and the clipboard left are those the walk over
// every layer's list leaves (the walk taken by a copy whose layers have no
// index): the same records, boxes bit for bit, and indexes that still find
// every child. The figures are shared with an undo snapshot, which stays
// as it was (a cut hands over copies of the shared ones). Random drawings
// of two layers with groups, figures on top of each other and a line
// without a finite box; now and then a cut anywhere in the tree lists a
// figure inside a group, which only the walk takes.
TEST(Editing, GroupUngroupAndCutByTheirPlacesLeaveWhatTheWalkLeaves)
{
    enum Command { kGroup, kUngroup, kCut, kCutInTree, kCommands };
    for (int page = 1; page <= 24; ++page) {
        std::mt19937 r(page);
        for (int command = 0; command < kCommands; ++command) {
            SCOPED_TRACE("page " + std::to_string(page) + ", command " + std::to_string(command));
            std::uniform_real_distribution<double> at(-50.0, 150.0), size(-20.0, 20.0);
            TPageData doc;
            AddLayers(doc, {"a", "b"});
            for (int layer = 0; layer < 2; ++layer) {
                TGLayar* l = doc.Layers[std::size_t(layer)];
                // Each layer large enough to be indexed.
                const int count = 300 + int(r() % 200);
                for (int i = 0; i < count; ++i) {
                    const double x = at(r), y = at(r);
                    TZukei* f = nullptr;
                    if (i % 13 == 5) {
                        // A group as a user makes one, of figures near each
                        // other: the index finds it at the cost of its cell.
                        auto* g = new TGroup();
                        for (int k = 0; k < 3; ++k)
                            g->AddChild(NewLine(x + size(r), y + size(r), x + size(r), y + size(r)));
                        f = g;
                    } else if (i % 11 == 0 && i > 0) {
                        f = l->children[std::size_t(i - 1)]->Clone();  // lying on the one before
                    } else if (i == 50 && page % 3 == 0) {
                        f = NewLine(x, y, std::numeric_limits<double>::infinity(), y);
                    } else {
                        f = NewLine(x, y, x + size(r), y + size(r));
                    }
                    f->UpdateBounds(nullptr);
                    l->AddChild(f);
                }
                l->UpdateBounds(nullptr);
            }
            doc.PrepareIndexes();
            const std::unique_ptr<TPageData> snapshot = doc.SharingCopy();
            const std::string snapshotText = DocumentText(*snapshot);
            const std::unique_ptr<TPageData> plain = doc.SharingCopy();
            plain->ForEachLayer([](TGLayar* l, int) { l->ChildrenChanged(); });

            std::vector<TreePlace> places;
            bool inside = false;
            const int picks = 1 + int(r() % 4);
            for (int i = 0; i < picks; ++i) {
                TreePlace place;
                place.layer = int(r() % 2);
                const TGLayar* l = doc.Layers[std::size_t(place.layer)];
                std::size_t top = r() % l->children.size();
                // The ungroup mostly meets groups, the others the figure
                // reaching farthest right half the time.
                if (command == kUngroup && r() % 4 != 0) {
                    while (dynamic_cast<const TGroup*>(l->children[top]) == nullptr)
                        top = (top + 1) % l->children.size();
                } else if (r() % 2 == 0) {
                    top = std::size_t(std::max_element(l->children.begin(), l->children.end(),
                                                       [](const TZukei* p, const TZukei* q) {
                                                           return p->left + p->width < q->left + q->width;
                                                       }) -
                                      l->children.begin());
                }
                if (std::any_of(places.begin(), places.end(), [&](const TreePlace& p) {
                        return p.layer == place.layer && p.path.front() == top;
                    }))
                    continue;
                place.path.push_back(top);
                if (const auto* g = dynamic_cast<const TGroup*>(l->children[top]);
                    command == kCutInTree && g != nullptr && r() % 4 == 0) {
                    place.path.push_back(r() % g->children.size());
                    inside = true;
                }
                places.push_back(place);
            }
            TPageData* docs[2] = {&doc, plain.get()};
            for (TPageData* d : docs) {
                d->DeselectAll();
                for (const TreePlace& p : places)
                    Select(*d, FigureAt(*d, p));
            }
            std::vector<TLayerPlaces> found;
            EXPECT_EQ(FoundInLayers(doc, TFigureSet(doc.Selection.begin(), doc.Selection.end()), found), !inside);
            found.clear();
            EXPECT_FALSE(FoundInLayers(*plain, TFigureSet(plain->Selection.begin(), plain->Selection.end()), found));

            const long mismatches = TFigureIndexSettings::mismatches;
            TClipboardLists clips[2];
            for (int d = 0; d < 2; ++d) {
                TPageData& one = *docs[d];
                TClipboardLists& clip = clips[d];
                switch (command) {
                case kGroup: one.GroupSelection(&one.Selection, "g", one.Reference.get()); break;
                case kUngroup: one.Ungroup(&one.Selection, one.Reference.get()); break;
                case kCut: one.CutSelection(&one.Selection, &clip.Figures, one.Reference.get(), &clip.Blocks); break;
                default:
                    one.CutSelectionInTree(&one.Selection, &clip.Figures, one.Reference.get(), &clip.Blocks);
                    break;
                }
            }
            EXPECT_EQ(FiguresText(doc.Selection), FiguresText(plain->Selection));
            EXPECT_EQ(FiguresText(clips[0].Figures), FiguresText(clips[1].Figures));
            ASSERT_EQ(DocumentText(doc), DocumentText(*plain));
            EXPECT_EQ(DocumentText(*snapshot), snapshotText);
            for (int layer = 0; layer < 2; ++layer) {
                std::vector<std::array<double, 5>> fast, walked;
                DescribeTree(*doc.Layers[std::size_t(layer)], fast);
                DescribeTree(*plain->Layers[std::size_t(layer)], walked);
                ASSERT_EQ(fast.size(), walked.size()) << "layer " << layer;
                for (std::size_t i = 0; i < fast.size(); ++i)
                    ASSERT_TRUE(std::memcmp(fast[i].data(), walked[i].data(), sizeof fast[i]) == 0)
                        << "layer " << layer << ", entry " << i;
                std::vector<std::uint32_t> near;
                TGLayar* l = doc.Layers[std::size_t(layer)];
                ASSERT_TRUE(l->ChildrenNear(-1000.0, -1000.0, 1000.0, 1000.0, near, nullptr));
                EXPECT_EQ(near.size(), l->children.size());
            }
            EXPECT_EQ(TFigureIndexSettings::mismatches, mismatches);
        }
    }
}
