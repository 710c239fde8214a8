// Figures shared between lists: a delete lets go of one hold, the last one
// destroys; a container's copy holding the same children; and the audit's
// guard, which counts every member that changes a shared figure.
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/figureblocks.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "platform/recordwriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct AuditOn {
    bool was = TFigureSharing::audit;
    AuditOn() { TFigureSharing::audit = true; }
    ~AuditOn() { TFigureSharing::audit = was; }
};

// A figure whose destruction is counted.
struct CountedFigure : TSikaku {
    static inline int destroyed = 0;
    ~CountedFigure() override { ++destroyed; }
};

TEST(FigureSharingTest, ADeleteLetsGoOfOneHoldAndTheLastDestroys)
{
    CountedFigure::destroyed = 0;
    auto* line = new CountedFigure();
    line->Hold();
    line->Hold();
    EXPECT_EQ(line->Holders(), 3u);
    delete line;
    delete line;
    EXPECT_EQ(CountedFigure::destroyed, 0);
    EXPECT_FALSE(line->Shared());
    delete line;
    EXPECT_EQ(CountedFigure::destroyed, 1);
}

TEST(FigureSharingTest, AHoldingCopyOfAGroupSharesItsChildrenUntilOneListOwnsItsOwn)
{
    CountedFigure::destroyed = 0;
    auto group = std::make_unique<TGroup>();
    auto* a = new CountedFigure();
    auto* b = new CountedFigure();
    group->AddChild(a);
    group->AddChild(b);
    auto copy = std::unique_ptr<TGroup>(static_cast<TGroup*>(TGroup::CopyForChange(*group)));
    ASSERT_EQ(copy->children, group->children);
    EXPECT_TRUE(a->Shared());
    // The copy's list takes a copy of b: the group keeps b as it was.
    TZukei* own = copy->OwnChildAt(1);
    EXPECT_NE(own, b);
    EXPECT_FALSE(b->Shared());
    b->SetPenColor(2);
    own->SetPenColor(5);
    EXPECT_EQ(b->GetPenColor(), 2);
    copy.reset();
    EXPECT_EQ(CountedFigure::destroyed, 0) << "the group still holds a and b";
    EXPECT_EQ(group->GetCount(), 2);
    EXPECT_FALSE(a->Shared());
    group.reset();
    EXPECT_EQ(CountedFigure::destroyed, 2);
}

// The figure's record, as a file holds it.
std::string RecordOf(const TZukei& figure)
{
    TRecordWriter out;
    figure.Write(&out, "");
    return std::string(out.Bytes());
}

// Held until one more hold would overflow its count.
void HoldToTheMost(const TZukei& figure)
{
    while (figure.CanHold())
        figure.Hold();
}

// Every hold but the list's own let go.
void LetGoToOne(TZukei* figure)
{
    while (figure->Shared())
        TZukei::LetGo(figure);
}

// The count and the mark of a figure made in a block share one word: a
// figure held by the most lists refuses one more hold, its count as it was,
// and is still given back to its block when its last hold goes.
TEST(FigureSharingTest, AFigureHeldByTheMostListsRefusesOneMoreHold)
{
    const std::size_t blocksBefore = TFigureBlocks::LiveBlocks();
    TZukei* inBlock = nullptr;
    {
        TFigureBlocks blocks;
        inBlock = blocks.Make<TSen>(1.0, 2.0, 3.0, 4.0);
    }
    auto* onHeap = new TSen(1.0, 2.0, 3.0, 4.0);
    for (TZukei* figure : {inBlock, static_cast<TZukei*>(onHeap)}) {
        HoldToTheMost(*figure);
        EXPECT_EQ(figure->Holders(), TZukei::kMostHolders);
        EXPECT_TRUE(figure->Shared());
        EXPECT_THROW(figure->Hold(), std::overflow_error);
        EXPECT_EQ(figure->Holders(), TZukei::kMostHolders);
        LetGoToOne(figure);
        EXPECT_EQ(figure->Holders(), 1u);
        EXPECT_TRUE(figure->CanHold());
    }
    delete onHeap;
    EXPECT_GT(TFigureBlocks::LiveBlocks(), blocksBefore);
    delete inBlock;
    EXPECT_EQ(TFigureBlocks::LiveBlocks(), blocksBefore) << "the block's last figure gave its place back";
}

// Each road that holds a figure once more for another list gives that list
// a copy of its own, equal to the figure, where the figure's count is full,
// and the figure itself elsewhere; every figure and copy freed once.
TEST(FigureSharingTest, AListThatWouldOverflowAFiguresCountTakesACopyOfIt)
{
    struct Road {
        const char* name;
        // The list the road makes beside source (which it reads only).
        std::function<TList(const TList& source)> take;
    };
    const std::vector<Road> roads = {
        {"a container's holding copy",
         [](const TList& source) {
             TGroup group;
             group.children = source;
             TGroup copy(group, TChildCopy::Hold);
             group.children.clear();
             TList list;
             list.swap(copy.children);
             return list;
         }},
        {"the copy a shared group gives way to",
         [](const TList& source) {
             TGroup group;
             group.children = source;
             std::unique_ptr<TZukei> copy(TGroup::CopyForChange(group));
             group.children.clear();
             TList list;
             list.swap(static_cast<TGroup&>(*copy).children);
             return list;
         }},
        {"held in place of a list of other figures",
         [](const TList& source) {
             TList dropped;
             for (std::size_t i = 0; i + 2 < source.size(); ++i)
                 dropped.push_back(new TSen(-1.0, -1.0, 0.0, 0.0));
             return TGroup::HeldInPlaceOf(source, std::move(dropped));
         }},
        {"held in place of the same list",
         [](const TList& source) {
             // The dropped list's own holds: of a full figure, one of those
             // it counts already.
             TList dropped = source;
             for (TZukei* f : dropped)
                 if (f->CanHold())
                     f->Hold();
             return TGroup::HeldInPlaceOf(source, std::move(dropped));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto* inner = new TGroup();
        inner->AddChild(new TEnko());
        const TList source = {new TSen(0, 0, 1, 1), new TMoji(), inner, new TSen(2, 2, 3, 3), new TPolygon()};
        std::vector<std::string> records;
        for (const TZukei* f : source)
            records.push_back(RecordOf(*f));
        // The second and the third (a group) are held by the most lists.
        HoldToTheMost(*source[1]);
        HoldToTheMost(*source[2]);
        const bool samePlaces = std::string(road.name) == "held in place of the same list";

        const TList list = road.take(source);

        ASSERT_EQ(list.size(), source.size());
        for (std::size_t i = 0; i < source.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(RecordOf(*list[i]), records[i]);
            const bool full = i == 1 || i == 2;
            if (full && !samePlaces) {
                EXPECT_NE(list[i], source[i]) << "a copy of its own";
                EXPECT_EQ(list[i]->Holders(), 1u);
                EXPECT_EQ(source[i]->Holders(), TZukei::kMostHolders);
            } else {
                EXPECT_EQ(list[i], source[i]);
                EXPECT_EQ(source[i]->Holders(), full ? TZukei::kMostHolders : 2u);
            }
        }
        // The copy of the group holds the group's member once more.
        if (list[2] != source[2]) {
            EXPECT_EQ(static_cast<TGroup&>(*list[2]).children, inner->children);
        }
        for (TZukei* f : list)
            TZukei::LetGo(f);
        for (TZukei* f : source) {
            LetGoToOne(f);
            delete f;
        }
    }
}

// A figure that tells its universe's count of destructions by its number.
struct NumberedFigure : TSikaku {
    std::vector<int>* destroyed;
    int number;
    NumberedFigure(std::vector<int>& counts, int n) : destroyed(&counts), number(n) {}
    ~NumberedFigure() override { ++(*destroyed)[std::size_t(number)]; }
};

// One universe of figures held by the lists named by their numbers, each
// figure held once per place in them.
struct HoldUniverse {
    std::vector<int> destroyed;
    std::vector<NumberedFigure*> figures;
    HoldUniverse(int count, const std::vector<std::vector<int>>& lists) : destroyed(std::size_t(count), 0)
    {
        std::vector<int> places(std::size_t(count), 0);
        for (const auto& list : lists)
            for (int n : list)
                ++places[std::size_t(n)];
        for (int n = 0; n < count; ++n) {
            figures.push_back(new NumberedFigure(destroyed, n));
            for (int i = 1; i < places[std::size_t(n)]; ++i)
                figures.back()->Hold();
            if (places[std::size_t(n)] == 0)
                delete figures.back();
        }
    }
    TList List(const std::vector<int>& numbers) const
    {
        TList list;
        for (int n : numbers)
            list.push_back(figures[std::size_t(n)]);
        return list;
    }
};

// The paired walk against holding the wanted list and deleting the dropped
// one: on random lists (the same figure at the same place mostly, figures
// held twice, at other places, by the dropped list alone, lists of other
// lengths), the same figures freed, the same holds on the others, the list
// made equal to the wanted one, and every figure freed once at the end.
TEST(FigureSharingTest, HoldingInPlaceOfADroppedListHoldsAsHoldingAndLettingGo)
{
    for (unsigned round = 1; round <= 300; ++round) {
        SCOPED_TRACE(round);
        std::mt19937 random(round);
        const int count = 1 + int(random() % 24);
        const auto any = [&] { return int(random() % unsigned(count)); };
        // Short lists, and long ones that differ rarely or often.
        const unsigned longest = round % 2 == 0 ? 30 : 400;
        const unsigned rarity = round % 2 == 0 ? 4 : 2 + random() % 300;
        std::vector<int> wanted(random() % longest), dropped(random() % longest);
        for (int& n : wanted)
            n = any();
        for (std::size_t i = 0; i < dropped.size(); ++i)
            dropped[i] = i < wanted.size() && random() % rarity != 0 ? wanted[i] : any();
        HoldUniverse plain(count, {wanted, dropped}), paired(count, {wanted, dropped});

        const TList plainWanted = plain.List(wanted);
        for (TZukei* f : plainWanted)
            f->Hold();
        for (TZukei* f : plain.List(dropped))
            TZukei::LetGo(f);
        const TList pairedWanted = paired.List(wanted);
        const TList made = TGroup::HeldInPlaceOf(pairedWanted, paired.List(dropped));

        EXPECT_EQ(made, pairedWanted);
        EXPECT_EQ(paired.destroyed, plain.destroyed);
        for (int n = 0; n < count; ++n) {
            if (plain.destroyed[std::size_t(n)] == 0) {
                EXPECT_EQ(paired.figures[std::size_t(n)]->Holders(), plain.figures[std::size_t(n)]->Holders()) << n;
            }
        }
        for (const TList& list : {plainWanted, plainWanted})
            for (TZukei* f : list)
                TZukei::LetGo(f);
        for (const TList& list : {pairedWanted, made})
            for (TZukei* f : list)
                TZukei::LetGo(f);
        for (int n = 0; n < count; ++n) {
            EXPECT_EQ(plain.destroyed[std::size_t(n)], 1) << n;
            EXPECT_EQ(paired.destroyed[std::size_t(n)], 1) << n;
        }
    }
}

// A member that changes a figure, for each kind, and one that does not.
struct GuardCase {
    std::string name;
    std::function<TZukei*()> make;
    std::function<void(TZukei&)> change;
    bool counts;
};

std::vector<GuardCase> GuardCases()
{
    const double src[8] = {0, 0, 10, 0, 10, 10, 0, 10}, dst[8] = {1, 1, 11, 1, 11, 11, 1, 11};
    TALine axis;
    axis.y2 = 10;
    std::vector<double> d(src, src + 8), e(dst, dst + 8);
    return {
        {"line pen colour", [] { return new TSen(0, 0, 1, 1); }, [](TZukei& f) { f.SetPenColor(5); }, true},
        {"line end", [] { return new TSen(0, 0, 1, 1); }, [](TZukei& f) { static_cast<TSen&>(f).SetX2(4); }, true},
        {"line moved", [] { return new TSen(0, 0, 1, 1); },
         [](TZukei& f) { f.Transform(0, 0, 1, 1, 1, 1, 0, 0, nullptr); }, true},
        {"line mirrored", [] { return new TSen(0, 0, 1, 1); }, [axis](TZukei& f) { f.Mirror(&axis, nullptr); }, true},
        {"arc radius", [] { return new TEnko(); }, [](TZukei& f) { static_cast<TEnko&>(f).SetRadius(3); }, true},
        {"text", [] { return new TMoji(); }, [](TZukei& f) { static_cast<TMoji&>(f).SetText("x"); }, true},
        {"polygon vertex", [] { return new TPolygon(); },
         [](TZukei& f) { static_cast<TPolygon&>(f).AddVertex(1, 2); }, true},
        {"polygon deformed", [] { return new TPolygon(); }, [d, e](TZukei& f) { f.Deform(d.data(), e.data()); }, true},
        {"insert placed", [] { return new TBlock(); }, [](TZukei& f) { static_cast<TBlock&>(f).SetDx(3); }, true},
        {"group's list", [] { return new TGroup(); }, [](TZukei& f) { static_cast<TGroup&>(f).AddChild(new TSen()); },
         true},
        {"group moved", [] { return new TGroup(); },
         [](TZukei& f) { f.Transform(0, 0, 1, 1, 1, 1, 0, 0, nullptr); }, true},
        {"read key", [] { return new TSen(0, 0, 1, 1); }, [](TZukei& f) { f.ReadProperty("pc", "7"); }, true},
        // Marks and looks are no content.
        {"selected", [] { return new TSen(0, 0, 1, 1); }, [](TZukei& f) { f.SetSelected(true); }, false},
        {"vertices marked", [] { return new TPolygon(); }, [](TZukei& f) { f.SelectAllVertices(true); }, false},
        {"bounded", [] { return new TSen(0, 0, 1, 1); }, [](TZukei& f) { f.UpdateBounds(nullptr); }, false},
    };
}

TEST(FigureSharingTest, TheGuardCountsEveryChangeOfASharedFigureAndNothingElse)
{
    const AuditOn audit;
    for (const GuardCase& c : GuardCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TZukei> figure(c.make());
        const long before = TFigureSharing::violations;
        c.change(*figure);
        EXPECT_EQ(TFigureSharing::violations, before) << "a figure held once is free to change";
        figure->Hold();
        c.change(*figure);
        if (c.counts)
            EXPECT_GE(TFigureSharing::violations - before, 1);
        else
            EXPECT_EQ(TFigureSharing::violations - before, 0);
        delete figure.get();  // the second hold
        TFigureSharing::violations = before;
    }
}

}  // namespace
