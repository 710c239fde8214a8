// Figures brought into another library and picture store: nested inserts
// name the target's definitions of the same content, pictures its entries
// of the same bytes; what the target lacks comes in once, what it holds is
// found, and its own never change.
#include "figures/block.h"
#include "figures/layers.h"
#include "figures/pasterehome.h"
#include "figures/polygon.h"
#include "render/mixstream.h"
#include "tests/figures/tree_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tree_test;

TBlock* InsertOf(int no)
{
    auto* insert = new TBlock();
    insert->no = no;
    return insert;
}

TPolygon* Pictured(int picture)
{
    auto* p = new TPolygon();
    p->AddVertex(0, 0);
    p->AddVertex(0, 4);
    p->AddVertex(4, 4);
    p->imageIndex = picture;
    return p;
}

TGroup* Named(const char* name, TGroup* def)
{
    def->refName = name;
    return def;
}

TEST(Rehoming, NestedDefinitionsAndTheirPicturesComeOnceAndTheTargetsOwnStay)
{
    // Source: 0 Inner (a line and picture 1), 1 Outer (a line and Inner),
    // 2 Loop (holds itself).
    TGReference source;
    source.AddChild(Named("Inner", Holding({NewLine(0, 0, 1, 1), Pictured(1)})));
    source.AddChild(Named("Outer", Holding({NewLine(0, 0, 9, 0), InsertOf(0)})));
    source.AddChild(Named("Loop", Holding({NewLine(0, 0, 2, 0), InsertOf(2)})));
    TMixStream sourcePictures;
    sourcePictures.AddEntryFromMemory("red", ".png", "RED");
    sourcePictures.AddEntryFromMemory("green", ".png", "GREEN");
    // Target: its own 0 (a triangle named Inner too) and picture 0; Outer's
    // equal already at 1.
    TGReference target;
    target.AddChild(Named("Inner", Holding({NewLine(0, 0, 6, 0), NewLine(6, 0, 3, 5)})));
    TMixStream targetPictures;
    targetPictures.AddEntryFromMemory("green", ".png", "GREEN");
    const std::string ownText = DefinitionContent(*static_cast<TGroup*>(target.GetChild(0)));

    TRehoming rehoming(&target, &targetPictures, &source.children, &sourcePictures);
    std::unique_ptr<TBlock> a(InsertOf(1)), b(InsertOf(1)), loop(InsertOf(2)), none(InsertOf(7));
    std::unique_ptr<TPolygon> red(Pictured(0)), green(Pictured(1));
    for (TZukei* f : std::initializer_list<TZukei*>{a.get(), b.get(), loop.get(), none.get(), red.get(), green.get()})
        rehoming.Rehome(*f);
    // Inner came in at 1 (with its picture found at 0), Outer at 2 naming
    // it, Loop at 3 naming none inside; both inserts of Outer name 2.
    ASSERT_EQ(target.GetCount(), 4);
    EXPECT_EQ(DefinitionContent(*static_cast<TGroup*>(target.GetChild(0))), ownText);
    EXPECT_EQ(a->no, 2);
    EXPECT_EQ(b->no, 2);
    EXPECT_EQ(loop->no, 3);
    EXPECT_EQ(none->no, -1);
    const auto* outer = static_cast<TGroup*>(target.GetChild(2));
    EXPECT_EQ(outer->refName, "Outer");
    EXPECT_EQ(static_cast<TBlock*>(outer->children[1])->no, 1);
    const auto* inner = static_cast<TGroup*>(target.GetChild(1));
    EXPECT_EQ(inner->refName, "Inner");
    EXPECT_EQ(inner->children[1]->imageIndex, 0);
    EXPECT_EQ(static_cast<TBlock*>(static_cast<TGroup*>(target.GetChild(3))->children[1])->no, -1);
    // Red came in once, green was found.
    ASSERT_EQ(targetPictures.Count(), 2);
    EXPECT_EQ(red->imageIndex, 1);
    EXPECT_EQ(green->imageIndex, 0);
    EXPECT_TRUE(rehoming.PicturesAdded());

    // A second paste of the same finds everything.
    TRehoming again(&target, &targetPictures, &source.children, &sourcePictures);
    std::unique_ptr<TBlock> c(InsertOf(1));
    std::unique_ptr<TPolygon> red2(Pictured(0));
    again.Rehome(*c);
    again.Rehome(*red2);
    EXPECT_EQ(target.GetCount(), 4);
    EXPECT_EQ(targetPictures.Count(), 2);
    EXPECT_EQ(c->no, 2);
    EXPECT_EQ(red2->imageIndex, 1);
    EXPECT_FALSE(again.PicturesAdded());
}

// The old road of a single insert brings the inserts inside its
// definition over too.
TEST(Rehoming, PastingAnInsertBringsTheDefinitionsInsideItsDefinition)
{
    TGroup* inner = Named("Inner", Holding({NewLine(0, 0, 1, 1)}));
    TGroup* outer = Named("Outer", Holding({NewLine(0, 0, 9, 0), InsertOf(0)}));
    for (TGroup* def : {inner, outer})
        def->use = kBlockNotYetPasted;
    std::unique_ptr<TGroup> owner(Holding({inner, outer}));
    TList sourceDefs{inner, outer};
    TGReference target;
    target.AddChild(Named("Triangle", Holding({NewLine(0, 0, 6, 0)})));
    TBlock insert;
    insert.no = 1;
    insert.PasteBlocks(&target, &sourceDefs);
    ASSERT_EQ(target.GetCount(), 3);
    EXPECT_EQ(insert.no, 1);
    const auto* pastedOuter = static_cast<TGroup*>(target.GetChild(1));
    EXPECT_EQ(pastedOuter->refName, "Outer");
    const int nested = static_cast<TBlock*>(pastedOuter->children[1])->no;
    ASSERT_EQ(nested, 2);
    EXPECT_EQ(static_cast<TGroup*>(target.GetChild(nested))->refName, "Inner");
}

}  // namespace
