// Layers' lists shared with the undo snapshots in runs of places, beside the
// plain road that holds each figure: the same random edits, snapshots taken
// afresh or out of a dropped one, undos and snapshots dropped in any order,
// on two documents, one copying its layers in runs and one figure by
// figure. After every step both documents have the same text, and every
// snapshot still has the text it was taken with; the sharing audit counts
// no figure of a shared run changed in place and no run its holders hold
// unalike. The address sanitizer's build runs this too: a figure freed
// while held, or never freed, shows there.
#include "document/pagedata.h"
#include "document_fixture.h"
#include "figures/frontmoves.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "figures/sharedruns.h"
#include "platform/recordwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::string TextOf(const TPageData& doc)
{
    return doctest::TextWithoutHeader(doc);
}

// The settings of the runs for one road, put back afterwards.
struct RunRoad {
    std::size_t minimum = TSharedRunSettings::minimum;
    std::size_t length = TSharedRunSettings::length;
    std::size_t shortest = TSharedRunSettings::shortest;
    explicit RunRoad(bool inRuns)
    {
        if (inRuns) {
            // Short runs and short stretches between them: every edit meets
            // a run's edge, a stretch held figure by figure, or both.
            TSharedRunSettings::minimum = 8;
            TSharedRunSettings::length = 7;
            TSharedRunSettings::shortest = 3;
        } else {
            TSharedRunSettings::minimum = std::numeric_limits<std::size_t>::max();
        }
    }
    ~RunRoad()
    {
        TSharedRunSettings::minimum = minimum;
        TSharedRunSettings::length = length;
        TSharedRunSettings::shortest = shortest;
    }
};

struct AuditOn {
    bool was = TFigureSharing::audit;
    long violations = TFigureSharing::violations;
    long faults = TSharedRunSettings::faults;
    AuditOn() { TFigureSharing::audit = true; }
    ~AuditOn() { TFigureSharing::audit = was; }
};

// Every fifth a cut line (of line type 10), so that the cut lines'
// reorder finds some out of order in the layers and in their groups.
TSen* LineAt(int n)
{
    auto* line = new TSen(n, n % 17, n + 3, n % 17 + 2);
    if (n % 5 == 0)
        line->lineType = 10;
    return line;
}

// A document with its snapshots, oldest first, and the text of each when
// it was taken.
struct History {
    bool inRuns = false;
    std::unique_ptr<TPageData> doc = std::make_unique<TPageData>();
    std::vector<std::unique_ptr<TPageData>> snapshots;
    std::vector<std::string> texts;
    TList clipboard;
    int made = 0;

    explicit History(bool runs) : inRuns(runs)
    {
        doc->CreateLayer(0, "a", true, true, true, true, true, 1.0);
        doc->CreateLayer(1, "b", true, true, true, true, true, 1.0);
        doc->Page->writeLayer = 0;
        doc->RebuildLayerTable();
        for (int i = 0; i < 60; ++i)
            doc->Layers[0]->AddChild(LineAt(made++));
        for (int i = 0; i < 25; ++i) {
            if (i % 6 == 5) {
                auto* group = new TGroup();
                group->AddChild(LineAt(made++));
                group->AddChild(LineAt(made++));
                doc->Layers[1]->AddChild(group);
            } else {
                doc->Layers[1]->AddChild(LineAt(made++));
            }
        }
        doc->Page->UpdateBounds(doc->Reference.get());
    }
    ~History()
    {
        for (TZukei* f : clipboard)
            delete f;
    }

    TGLayar& Layer(int k) { return *doc->Layers[std::size_t(k)]; }

    void Snapshot(bool fromDropped)
    {
        const RunRoad road(inRuns);
        if (fromDropped && !snapshots.empty()) {
            std::unique_ptr<TPageData> oldest = std::move(snapshots.front());
            snapshots.erase(snapshots.begin());
            texts.erase(texts.begin());
            snapshots.push_back(doc->SharingCopy(std::move(oldest)));
        } else {
            snapshots.push_back(doc->SharingCopy());
        }
        texts.push_back(TextOf(*doc));
    }
    void Undo()
    {
        if (snapshots.empty())
            return;
        doc->DeselectAll();
        doc = std::move(snapshots.back());
        snapshots.pop_back();
        texts.pop_back();
    }
    void Drop(std::size_t k)
    {
        if (k >= snapshots.size())
            return;
        snapshots[k]->Clear();
        snapshots.erase(snapshots.begin() + std::ptrdiff_t(k));
        texts.erase(texts.begin() + std::ptrdiff_t(k));
    }
};

// One random step, told by numbers drawn once for both documents.
void Step(History& h, int what, std::uint32_t a, std::uint32_t b)
{
    TGLayar& layer = h.Layer(int(a % 2));
    const std::size_t n = layer.children.size();
    const std::size_t at = n == 0 ? 0 : b % n;
    switch (what) {
    case 0:  // a snapshot taken afresh
        h.Snapshot(false);
        break;
    case 1:  // a snapshot made out of the oldest
        h.Snapshot(true);
        break;
    case 2:
        h.Undo();
        break;
    case 3:
        h.Drop(b % 7);
        break;
    case 4:  // a figure of a layer changed
        if (n > 0) {
            TZukei* f = h.doc->Own(layer.children[at]);
            f->SetPenColor(int(a % 1000));
            layer.ChildrenEdited({f});
        }
        break;
    case 5:  // a member of a group changed, the group where it lies
        for (std::size_t i = 0; i < n; ++i) {
            auto* group = dynamic_cast<TGroup*>(layer.children[(at + i) % n]);
            if (group == nullptr || group->children.empty())
                continue;
            h.doc->Own(group->children[b % group->children.size()])->SetPenColor(int(a % 777));
            break;
        }
        break;
    case 6:  // a few figures moved at once
        if (n > 0) {
            TList listed;
            for (std::size_t i = at; i < n && listed.size() < 1 + a % 9; i += 1 + b % 3)
                listed.push_back(layer.children[i]);
            h.doc->Own(listed);
            for (TZukei* f : listed) {
                f->SelectAllVertices(true);
                f->Transform(0, 0, 1, 2, 1, 1, 0, 0, h.doc->Reference.get());
                f->SelectAllVertices(false);
            }
            layer.ChildrenEdited(listed);
        }
        break;
    case 7:  // figures deleted
        if (n > 0) {
            TList sel;
            for (std::size_t i = at; i < n && sel.size() < 1 + a % 4; i += 1 + a % 5)
                sel.push_back(layer.children[i]);
            h.doc->DeleteSelectionInTree(&sel);
        }
        break;
    case 8:  // figures cut to the clipboard, then changed there
        if (n > 0) {
            TList sel{layer.children[at]};
            if (at + 2 < n)
                sel.push_back(layer.children[at + 2]);
            TList blocks;
            h.doc->CutSelectionInTree(&sel, &h.clipboard, h.doc->Reference.get(), &blocks);
            for (TZukei* f : h.clipboard)
                f->SetPenColor(4242);
        }
        break;
    case 9:  // a figure put in between
        layer.InsertChild(int(at), LineAt(h.made++));
        break;
    case 10:  // a figure added at the end
        layer.AddChild(LineAt(h.made++));
        break;
    case 11:  // a figure to the top of its layer
        if (n > 0) {
            TList listed{layer.children[at]};
            h.doc->OwnContainersOf(listed);
            h.doc->Page->BringToFront(&listed, true);
        }
        break;
    case 12:  // the clipboard emptied
        for (TZukei* f : h.clipboard)
            delete f;
        h.clipboard.clear();
        break;
    case 13:  // every figure of the layer changed
        h.doc->OwnWhere([](const TZukei&) { return true; });
        for (TZukei* f : layer.children)
            f->SetPenColor(int(b % 99));
        break;
    case 14:  // figures of a layer moved to another place of its list
        if (n > 0) {
            std::vector<std::uint32_t> positions;
            for (std::size_t i = at; i < n && positions.size() < 1 + a % 6; i += 1 + a % 4)
                positions.push_back(std::uint32_t(i));
            layer.MoveChildrenAt(positions, b % (n - positions.size() + 1));
        }
        break;
    case 15:  // the cut lines brought to the front of their lists
        h.doc->ReorderLists(CutLinesToFrontMoves(*h.doc->Page), nullptr);
        break;
    default:
        break;
    }
}

TEST(SharedRunsTest, RandomEditsKeepEverySnapshotAsTheFigureByFigureRoadDoes)
{
    const AuditOn audit;
    for (unsigned draw = 1; draw <= 12; ++draw) {
        SCOPED_TRACE(draw);
        History runs(true), plain(false);
        std::mt19937 random(draw);
        // Snapshots before most edits, as the undo list takes them.
        std::discrete_distribution<int> pick({6, 4, 2, 1, 5, 2, 3, 3, 2, 3, 2, 1, 1, 1, 3, 1});
        for (int step = 0; step < 250; ++step) {
            const int what = pick(random);
            const std::uint32_t a = random(), b = random();
            Step(runs, what, a, b);
            Step(plain, what, a, b);
            ASSERT_EQ(TextOf(*runs.doc), TextOf(*plain.doc)) << "step " << step << " edit " << what;
            ASSERT_EQ(runs.snapshots.size(), plain.snapshots.size());
            for (std::size_t k = 0; k < runs.snapshots.size(); ++k) {
                ASSERT_EQ(TextOf(*runs.snapshots[k]), runs.texts[k]) << "step " << step << " edit " << what;
                ASSERT_EQ(TextOf(*plain.snapshots[k]), plain.texts[k]) << "step " << step << " edit " << what;
            }
            ASSERT_EQ(TSharedRunSettings::faults, audit.faults) << "step " << step << " edit " << what;
            ASSERT_EQ(TFigureSharing::violations, audit.violations) << "step " << step << " edit " << what;
        }
    }
}

// A snapshot taken afresh of a long layer touches no figure: the figures'
// own counts stay, the runs tell that they are shared, and a figure made
// the document's own is parted from the snapshot as on the plain road.
TEST(SharedRunsTest, AFreshSnapshotHoldsALongLayerByItsRunsAlone)
{
    const AuditOn audit;
    History h(true);
    for (int i = 0; i < 40; ++i)
        h.Layer(0).AddChild(LineAt(h.made++));
    const RunRoad road(true);
    auto snapshot = h.doc->SharingCopy();
    const std::string text = TextOf(*snapshot);
    TGLayar& layer = h.Layer(0);
    ASSERT_TRUE(layer.HasRuns());
    for (std::size_t i = 0; i < layer.children.size(); ++i) {
        EXPECT_EQ(layer.children[i]->Holders(), 1u) << i;
        EXPECT_TRUE(layer.SharedRunAt(i)) << i;
    }
    TZukei* f = layer.children[30];
    EXPECT_EQ(h.doc->Own(f), f);
    EXPECT_FALSE(f->Shared());
    EXPECT_NE(snapshot->Layers[0]->children[30], f) << "the snapshot holds a copy";
    EXPECT_FALSE(layer.SharedRunAt(30));
    EXPECT_TRUE(layer.SharedRunAt(0)) << "the other runs stay shared";
    f->SetPenColor(77);
    EXPECT_EQ(TextOf(*snapshot), text);
    // A snapshot dropped leaves the document holding its runs alone.
    snapshot.reset();
    EXPECT_FALSE(layer.SharedRunAt(0));
    EXPECT_EQ(TSharedRunSettings::faults, audit.faults);
    EXPECT_EQ(TFigureSharing::violations, audit.violations);
}

// A few figures moved in a long layer settle only the runs whose places
// the move changes: the run they left and the one split where they go;
// every other run stays shared, those after the places moved where they
// now stand.
TEST(SharedRunsTest, AMoveSettlesOnlyTheRunsWhosePlacesItChanges)
{
    const AuditOn audit;
    History h(true);
    for (int i = 0; i < 140; ++i)
        h.Layer(0).AddChild(LineAt(h.made++));
    const RunRoad road(true);
    auto snapshot = h.doc->SharingCopy();
    const std::string text = TextOf(*snapshot);
    TGLayar& layer = h.Layer(0);
    const std::size_t n = layer.children.size();
    ASSERT_TRUE(layer.SharedRunAt(0) && layer.SharedRunAt(n - 1));
    const auto settled = [&] {
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i)
            count += layer.SharedRunAt(i) ? 0 : 1;
        return count;
    };
    struct Case {
        std::vector<std::uint32_t> positions;
        std::size_t destination;
        std::size_t far;  // a place in a run the move leaves shared
    };
    const Case cases[] = {{{30}, n - 1, 0}, {{120}, 0, 1}, {{40, 41, 90}, 60, 10}};
    for (const Case& c : cases) {
        const std::size_t before = settled();
        layer.MoveChildrenAt(c.positions, c.destination);
        // At most the runs of the places taken out and the one split.
        EXPECT_LE(settled() - before, (c.positions.size() + 1) * TSharedRunSettings::length) << c.destination;
        EXPECT_TRUE(layer.SharedRunAt(c.far)) << c.destination;
        EXPECT_EQ(TextOf(*snapshot), text);
    }
    EXPECT_EQ(TSharedRunSettings::faults, audit.faults);
    EXPECT_EQ(TFigureSharing::violations, audit.violations);
}

// A snapshot's marks cleared beside the document it takes the place of, as
// an Undo clears them, after random moves, reorders and changes of marked
// figures (the snapshot then holding marked copies): beside the runs both
// share no figure is looked at, and none is left marked, as clearing every
// mark leaves none.
TEST(SharedRunsTest, MarksClearedBesideTheDocumentAfterMovesLeaveNone)
{
    const AuditOn audit;
    for (unsigned draw = 1; draw <= 20; ++draw) {
        SCOPED_TRACE(draw);
        History h(true);
        std::mt19937 random(draw);
        for (int i = 0; i < 200; ++i)
            h.Layer(int(random() % 2)).AddChild(LineAt(h.made++));
        const auto mark = [&h, &random] {
            TGLayar& layer = h.Layer(int(random() % 2));
            TZukei* f = layer.children[random() % layer.children.size()];
            if (f->selected == 0) {
                f->SetSelected(true);
                h.doc->Selection.push_back(f);
            }
        };
        for (int i = 0; i < 10; ++i)
            mark();
        const RunRoad road(true);
        auto snapshot = h.doc->SharingCopy();
        for (int step = 0; step < 12; ++step) {
            const std::uint32_t a = random(), b = random();
            const int what = std::array<int, 4>{4, 11, 14, 15}[random() % 4];
            Step(h, what, a, b);
            mark();
        }
        h.doc->DeselectAll();
        snapshot->ClearSelectionMarksBeside(*h.doc);
        std::size_t marked = 0;
        const auto count = [&marked](auto& self, const TGroup& g) -> void {
            for (const TZukei* f : g.children) {
                marked += f->selected != 0 ? 1 : 0;
                if (f->kind == ZukeiKind::Group)
                    self(self, static_cast<const TGroup&>(*f));
            }
        };
        count(count, *snapshot->Page);
        count(count, *h.doc->Page);
        EXPECT_EQ(marked, 0u);
    }
    EXPECT_EQ(TSharedRunSettings::faults, audit.faults);
    EXPECT_EQ(TFigureSharing::violations, audit.violations);
}

// Under the audit a figure of a shared run changed in place, without the
// document making it its own first, is counted as a shared figure is.
TEST(SharedRunsTest, TheAuditCountsAFigureOfASharedRunChangedInPlace)
{
    const AuditOn audit;
    History h(true);
    const RunRoad road(true);
    auto snapshot = h.doc->SharingCopy();
    h.Layer(0).children[3]->SetPenColor(5);
    EXPECT_EQ(TFigureSharing::violations, audit.violations + 1);
    TFigureSharing::violations = audit.violations;
}

}  // namespace
