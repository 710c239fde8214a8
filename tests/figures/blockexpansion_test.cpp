// How far figures expand through the definitions their inserts name,
// measured without placing any: the figures a drawing of them draws and how
// deep it goes, what drawing them really meets where no definition inserts
// itself, and never less where some do (a drawing of them ends inside any
// definition it is drawing already).

#include "figures/blockuses.h"

#include "figures/block.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"

#include "tests/common/nested_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using nested_blocks::NewInsert;

// What drawing the figures meets, walked figure by figure: each figure
// counts, groups are drawn through and inserts into their definitions,
// but for a definition being drawn already. figures counts what the inserts
// draw; nesting the deepest level an insert's drawing reaches.
class Walked {
public:
    explicit Walked(const TList& definitions) : definitions_(definitions) {}

    std::int64_t figures = 0;
    std::int64_t nesting = 0;

    // The list's figures at the level (a list's own at 1, a group's one
    // below it).
    void Figures(const TList& list, std::int64_t level)
    {
        const bool inside = !path_.empty();
        for (const TZukei* f : list) {
            if (inside) {
                ++figures;
                nesting = std::max(nesting, level);
            }
            if (const auto* insert = dynamic_cast<const TBlock*>(f)) {
                const TGroup* d = Definition(insert->no);
                if (d != nullptr && std::count(path_.begin(), path_.end(), d) == 0)
                    Inside(*d, level);
            } else if (const auto* group = dynamic_cast<const TGroup*>(f)) {
                Figures(group->children, level + 1);
            }
        }
    }
    // One insert of the definition drawn at the level.
    void Inside(const TGroup& d, std::int64_t level)
    {
        nesting = std::max(nesting, level);
        path_.push_back(&d);
        Figures(d.children, level + 1);
        path_.pop_back();
    }
    const TGroup* Definition(int no) const
    {
        if (no < 0 || std::size_t(no) >= definitions_.size())
            return nullptr;
        return dynamic_cast<const TGroup*>(definitions_[std::size_t(no)]);
    }

private:
    const TList& definitions_;
    std::vector<const TGroup*> path_;
};

// What drawing the figures meets, and with every definition drawn once on
// its own (as the figure list draws them) when asked.
TBlockExpansion WalkedExpansion(const TList& figures, const TList& definitions, bool everyDefinition = true)
{
    Walked walked(definitions);
    walked.Figures(figures, 1);
    if (everyDefinition)
        for (std::size_t d = 0; d < definitions.size(); ++d)
            if (const TGroup* definition = walked.Definition(int(d)))
                walked.Inside(*definition, 0);
    return {walked.figures, walked.nesting};
}

struct Owned {
    TGReference library;
    std::vector<std::unique_ptr<TZukei>> page;
    TList Figures() const
    {
        TList list;
        for (const auto& f : page)
            list.push_back(f.get());
        return list;
    }
};

// A random library of up to six definitions: lines, groups nested up to
// three deep, and inserts of random numbers (their own, earlier ones, ones
// beyond the library); with later only, no definition inserts itself,
// however indirectly.
void FillRandom(Owned& o, std::mt19937& random, bool laterOnly)
{
    const int count = 1 + int(random() % 6);
    const auto fill = [&](TGroup& into, int self, int depth, auto& again) -> void {
        const int members = 1 + int(random() % 4);
        for (int m = 0; m < members; ++m) {
            switch (random() % 4) {
            case 0:
            case 1: {
                const int first = laterOnly ? self + 1 : -1;
                const int span = count + 2 - first;
                if (span > 0)
                    into.AddChild(NewInsert(first + int(random() % unsigned(span)), 1, 1));
                break;
            }
            case 2:
                if (depth < 3) {
                    auto* group = new TGroup();
                    again(*group, self, depth + 1, again);
                    into.AddChild(group);
                    break;
                }
                [[fallthrough]];
            default:
                into.AddChild(new TSen(0, 0, 1, 1));
            }
        }
    };
    for (int d = 0; d < count; ++d) {
        auto* definition = new TGroup();
        definition->no = d;
        fill(*definition, d, 0, fill);
        o.library.AddChild(definition);
    }
    TGroup page;
    fill(page, -1, 0, fill);
    for (TZukei* f : page.children)
        o.page.emplace_back(f->Clone());
}

TEST(BlockExpansion, IsWhatDrawingMeetsWhereNoDefinitionInsertsItselfAndNeverLessWhereOneDoes)
{
    std::mt19937 random(109);
    for (int round = 0; round < 3000; ++round) {
        const bool acyclic = round % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round));
        Owned o;
        FillRandom(o, random, acyclic);
        const TList figures = o.Figures();
        const TBlockExpansion measured =
            MeasureBlockExpansion(figures, o.library.children, TDefinitionsCounted::Every);
        const TBlockExpansion walked = WalkedExpansion(figures, o.library.children);
        if (acyclic) {
            EXPECT_EQ(measured.figures, walked.figures);
            EXPECT_EQ(measured.nesting, walked.nesting);
        } else {
            EXPECT_GE(measured.figures, walked.figures);
            EXPECT_GE(measured.nesting, walked.nesting);
        }
    }
}

TEST(BlockExpansion, DrawingsBeyondTheBoundAreToldAndNoCountRunsOver)
{
    const struct {
        const char* name;
        int levels, branching;
        bool allowed;
    } cases[] = {
        {"a chain of 200 levels", 200, 1, true},
        {"a chain of 10,000 levels", 10000, 1, false},
        {"a tree 60 levels deep", 60, 2, false},
        {"a tree of 1,000 inserts a level, 300 deep", 300, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGReference library;
        nested_blocks::AppendNested(library, c.levels, c.branching);
        const std::unique_ptr<TZukei> insert(nested_blocks::InsertOfNested(0, 0, 0));
        const TBlockExpansion e = MeasureBlockExpansion({insert.get()}, library.children, TDefinitionsCounted::Every);
        EXPECT_EQ(BlockExpansionAllowed(e), c.allowed) << e.figures << " figures, " << e.nesting << " deep";
        EXPECT_GT(e.figures, 0);
        EXPECT_LE(e.figures, std::int64_t(1) << 60);
    }
    // Just under the bound, and one level more.
    const int most = nested_blocks::MostLevelsTaken(2);
    for (const int levels : {most, most + 1}) {
        TGReference library;
        nested_blocks::AppendNested(library, levels, 2);
        const std::unique_ptr<TZukei> insert(nested_blocks::InsertOfNested(0, 0, 0));
        const TBlockExpansion e = MeasureBlockExpansion({insert.get()}, library.children, TDefinitionsCounted::Every);
        EXPECT_EQ(BlockExpansionAllowed(e), levels == most) << levels << " levels";
    }
}

TEST(BlockExpansion, DefinitionsInsertingThemselvesOrEachOtherOrNothing)
{
    // 0 inserts itself; 1 and 2 insert each other; 3 names no definition;
    // 4 to 15 each insert every other of them.
    TGReference library;
    const auto definition = [&library](std::vector<TZukei*> members) {
        auto* d = new TGroup();
        for (TZukei* m : members)
            d->AddChild(m);
        library.AddChild(d);
    };
    definition({new TSen(0, 0, 1, 0), NewInsert(0, 1, 1)});
    definition({new TSen(0, 0, 1, 0), NewInsert(2, 1, 1)});
    definition({new TSen(0, 0, 1, 0), NewInsert(1, 1, 1)});
    definition({new TSen(0, 0, 1, 0), NewInsert(77, 1, 1), NewInsert(-5, 1, 1)});
    constexpr int kAll = 12;
    for (int d = 0; d < kAll; ++d) {
        std::vector<TZukei*> members{new TSen(0, 0, 1, 0)};
        for (int e = 0; e < kAll; ++e)
            if (e != d)
                members.push_back(NewInsert(4 + e, 1, 1));
        definition(members);
    }
    const auto measured = [&library](int no, TDefinitionsCounted counted) {
        const std::unique_ptr<TZukei> insert(NewInsert(no, 0, 0));
        return MeasureBlockExpansion({insert.get()}, library.children, counted);
    };
    for (const int no : {0, 1, 2, 3}) {
        SCOPED_TRACE(no);
        const TBlockExpansion e = measured(no, TDefinitionsCounted::Reached);
        EXPECT_TRUE(BlockExpansionAllowed(e));
        const std::unique_ptr<TZukei> insert(NewInsert(no, 0, 0));
        const TBlockExpansion page = WalkedExpansion({insert.get()}, library.children, false);
        EXPECT_GT(page.figures, 0);
        EXPECT_GE(e.figures, page.figures);
        EXPECT_GE(e.nesting, page.nesting);
    }
    // Every way through the twelve, about 11! of them, is too many; the
    // drawing of the library counts them too, even where nothing on the
    // page inserts one.
    EXPECT_FALSE(BlockExpansionAllowed(measured(4, TDefinitionsCounted::Reached)));
    EXPECT_FALSE(BlockExpansionAllowed(MeasureBlockExpansion({}, library.children, TDefinitionsCounted::Every)));
    EXPECT_TRUE(BlockExpansionAllowed(MeasureBlockExpansion({}, library.children, TDefinitionsCounted::Reached)));
    EXPECT_TRUE(BlockExpansionAllowed(measured(3, TDefinitionsCounted::Reached)));
}

}  // namespace
