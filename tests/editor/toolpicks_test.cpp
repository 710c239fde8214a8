// The figures the tools hold between clicks: every slot of the record is
// forgotten when its figure is freed, and all of them go with the document.

#include "childform_fixture.h"

#include "editor/toolpicks.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/graph.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"

#include <vector>

using namespace childtest;

namespace {

// One figure of every kind a pick can hold, in the window's document.
class ToolPicksTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;
    std::vector<TZukei*> figures;

    void SetUp() override
    {
        ChildFormTest::SetUp();
        MakeFormWithFigures();
    }

    void MakeFormWithFigures()
    {
        form = MakeForm();
        figures.clear();
        auto* polygon = new TPolygon();
        polygon->AddVertex(0, 0);
        polygon->AddVertex(10, 0);
        polygon->AddVertex(5, 8);
        for (TZukei* f : std::initializer_list<TZukei*>{new TSen(), new TEnko(), new TSunpou(), new TMoji(),
                                                         polygon, new TSikaku(), new TDPath(), new TGraph()}) {
            form->PageData->CurrentLayer()->AddChild(f);
            figures.push_back(f);
        }
    }

    // The first figure the slot takes, other than `besides`.
    TZukei* FigureFor(TPickSlot& slot, const TZukei* besides = nullptr) const
    {
        for (TZukei* f : figures)
            if (f != besides && slot.TryHold(f))
                return f;
        return nullptr;
    }

    // Frees the figure through the document; a new one of its kind takes
    // its place among the figures.
    void Free(TZukei* f)
    {
        TZukei* again = f->Clone();
        form->PageData->DeselectAll();
        f->SetSelected(true);
        form->PageData->Selection.push_back(f);
        form->PageData->DeleteSelection(&form->PageData->Selection);
        figures.erase(std::find(figures.begin(), figures.end(), f));
        form->PageData->CurrentLayer()->AddChild(again);
        figures.push_back(again);
    }
};

}  // namespace

TEST_F(ToolPicksTest, EveryKindOfPickHasAFigureHere)
{
    // A slot for a new kind of figure brings a figure of that kind to the
    // fixture, so that the tests below cover it.
    ASSERT_GE(form->Picks.Slots().size(), 11u);
    for (TPickSlot* slot : form->Picks.Slots()) {
        EXPECT_NE(FigureFor(*slot), nullptr);
    }
}

TEST_F(ToolPicksTest, FreeingAFigureForgetsThePickOfItAndNoOther)
{
    const auto& held = form->Picks.Slots();
    for (std::size_t i = 0; i < held.size(); ++i) {
        form->Picks.ForgetAll();
        TZukei* freed = FigureFor(*held[i]);
        ASSERT_NE(freed, nullptr) << i;
        // Every other slot holds a figure that stays, where it takes one.
        std::vector<TZukei*> kept(held.size(), nullptr);
        for (std::size_t j = 0; j < held.size(); ++j) {
            if (j != i)
                kept[j] = FigureFor(*held[j], freed);
        }
        Free(freed);
        EXPECT_EQ(held[i]->Figure(), nullptr) << i;
        for (std::size_t j = 0; j < held.size(); ++j) {
            if (j != i) {
                EXPECT_EQ(held[j]->Figure(), kept[j]) << i << " " << j;
            }
        }
    }
}

TEST_F(ToolPicksTest, WhatBelongsToAFreedPickGoesWithIt)
{
    TToolPicks& picks = form->Picks;
    const auto hold = [&](auto& slot) { ASSERT_NE(FigureFor(slot), nullptr); };
    hold(picks.Enko);
    hold(picks.Polygon);
    hold(picks.Path);
    picks.CurveKind = 2;
    picks.VertexIndex = 1;
    picks.PathNode = 3;
    Free(picks.Enko);
    Free(picks.Polygon);
    Free(picks.Path);
    EXPECT_EQ(picks.CurveKind, 0);
    EXPECT_EQ(picks.VertexIndex, -1);
    EXPECT_EQ(picks.PathNode, -1);

    // A picked segment is no figure: freeing an arc leaves it picked.
    hold(picks.Enko);
    picks.CurveKind = 1;
    Free(picks.Enko);
    EXPECT_EQ(picks.CurveKind, 1);
}

TEST_F(ToolPicksTest, EveryPickGoesWithTheDocument)
{
    const struct {
        const char* what;
        std::function<void(TChildForm&)> replace;
    } cases[] = {
        {"undo", [](TChildForm& f) { f.Undo(); }},
        {"replace", [](TChildForm& f) { f.ReplaceDocument(TPageData()); }},
    };
    for (const auto& c : cases) {
        MakeFormWithFigures();
        form->PushUndo("x");
        for (TPickSlot* slot : form->Picks.Slots())
            ASSERT_NE(FigureFor(*slot), nullptr) << c.what;
        form->Picks.CurveKind = 2;
        form->Picks.VertexIndex = 2;
        form->Picks.PathNode = 1;
        c.replace(*form);
        for (TPickSlot* slot : form->Picks.Slots()) {
            EXPECT_EQ(slot->Figure(), nullptr) << c.what;
        }
        EXPECT_EQ(form->Picks.CurveKind, 0) << c.what;
        EXPECT_EQ(form->Picks.VertexIndex, -1) << c.what;
        EXPECT_EQ(form->Picks.PathNode, -1) << c.what;
    }
}

// A tool family's state record goes with the document as the picks do, and
// a freed figure leaves it as it was.
TEST_F(ToolPicksTest, TheFamilysStateGoesWithTheDocument)
{
    struct TFamilyState : TToolState {
        XY start{};
    };
    const struct {
        const char* what;
        std::function<void(TChildForm&)> change;
        bool forgotten;
    } cases[] = {
        {"undo", [](TChildForm& f) { f.Undo(); }, true},
        {"replace", [](TChildForm& f) { f.ReplaceDocument(TPageData()); }, true},
        {"cleared", [](TChildForm& f) { f.PageData->Clear(); }, true},
        {"a figure freed", [this](TChildForm&) { Free(figures.front()); }, false},
    };
    for (const auto& c : cases) {
        MakeFormWithFigures();
        form->PushUndo("x");
        form->State<TFamilyState>().start = XY{3, 4};
        c.change(*form);
        const TFamilyState* held = form->StateIfHeld<TFamilyState>();
        EXPECT_EQ(held == nullptr, c.forgotten) << c.what;
        EXPECT_EQ(form->State<TFamilyState>().start.x, c.forgotten ? 0.0 : 3.0) << c.what;
    }
}
