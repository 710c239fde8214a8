// The tool table checked against itself: the rows are well formed, every
// mode the table's own steps lead to has a row, and the modes without a
// click handler are the ones the tools leave without.

#include "childform_fixture.h"

#include "editor/tooltable.h"
#include "platform/clock.h"
#include "platform/scriptedprompter.h"

#include <QTest>

#include <set>

using namespace childtest;

namespace {

std::set<int> RowsWhere(const std::function<bool(const TToolRow&)>& test)
{
    std::set<int> modes;
    for (int mode : ToolTable().Modes())
        if (test(ToolRow(mode)))
            modes.insert(mode);
    return modes;
}

// A window that puts every tool mode back to the select mode afterwards.
class ToolTableTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;
    ManualClock clock;
    ScopedClock installedClock{clock};
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter{prompter};

    void SetUp() override
    {
        ChildFormTest::SetUp();
        form = MakeForm();
    }
    void TearDown() override
    {
        form->SetToolMode(tmSelectShapes, "");
        ChildFormTest::TearDown();
    }

    // Puts the window into the mode with a half-entered input of three
    // points whose first and last edges cross.
    void Enter(int mode)
    {
        form->SetToolMode(mode, "");
        HoldInput();
    }
    // The same input held in whatever mode the window is in.
    void HoldInput()
    {
        form->InputBufferCount = 3;
        for (int i = 0; i < 3; ++i)
            form->InputBuffer[i] = XYZ{double(i), double(i)};
        form->Picks.Lines[0] = MakeTALine(0, 0, 10, 0);
        form->Picks.Lines[2] = MakeTALine(5, -5, 5, 5);
    }
};

}  // namespace

TEST_F(ToolTableTest, RowsAreWellFormed)
{
    EXPECT_TRUE(ToolTable().Problems().empty());
    for (int mode : ToolTable().Modes()) {
        const TToolRow& row = ToolRow(mode);
        EXPECT_EQ(row.mode, mode);
        const bool entered = row.entry == TToolEntry::Set || row.entry == TToolEntry::Pushed;
        // A launcher shows a prompt; a later step has none to show first.
        EXPECT_EQ(entered, !row.launchers.empty()) << mode;
        for (const TToolLauncher& launcher : row.launchers) {
            EXPECT_TRUE(launcher.prompt != nullptr && *launcher.prompt != '\0') << mode;
        }
        // Every step back and every drag's return leads to a row.
        for (const auto& step : {row.undoStep, row.activation})
            if (step) {
                EXPECT_TRUE(ToolTable().Has(step->set)) << mode << " steps back to " << step->set;
                EXPECT_TRUE(step->prompt != nullptr && *step->prompt != '\0') << mode;
            }
        EXPECT_EQ(row.undo == TToolUndo::StepBack, row.undoStep.has_value() || bool(row.stepBack)) << mode;
        if (row.drag) {
            EXPECT_TRUE(ToolRow(row.drag->returnMode).select.has_value()) << mode;
            EXPECT_EQ(row.entry, TToolEntry::Window) << mode;
            EXPECT_TRUE(row.drag->move && row.drag->finish && row.drag->restore) << mode;
            EXPECT_FALSE(row.click) << mode;
        }
        // A step whose tool has no handler has none.
        if (row.noClick) {
            EXPECT_FALSE(row.click) << mode;
        }
        if (row.select) {
            EXPECT_TRUE(row.click && row.select->inBox && row.select->prompt != nullptr) << mode;
        }
    }
}

TEST_F(ToolTableTest, AnActionEntersItsModesOneWay)
{
    // An action either sets or pushes, whichever of its modes it enters.
    std::map<TActionId, TToolEntry> entries;
    for (int mode : ToolTable().Modes())
        for (const TToolLauncher& launcher : ToolRow(mode).launchers) {
            const auto [it, fresh] = entries.emplace(launcher.action, ToolRow(mode).entry);
            EXPECT_EQ(it->second, ToolRow(mode).entry) << ActionName(launcher.action);
        }
    EXPECT_GE(entries.size(), 70u);
}

TEST_F(ToolTableTest, TheModesWithoutAClickHandlerAreListedAsSuch)
{
    EXPECT_EQ(RowsWhere([](const TToolRow& r) { return r.noClick; }),
              (std::set<int>{tmSetBaseEdge, tmPlaceImageRect, tmFreehandCurve, tmPrintFrame, tmGraphInsert,
                             tmHatchPolygon}));
    // The drag states end in the window's release, not in a handler.
    EXPECT_EQ(RowsWhere([](const TToolRow& r) { return r.drag.has_value(); }),
              (std::set<int>{tmSelectionDrag, tmGroupDrag, tmGroupResize, tmPathNodeDrag, tmPointAreaDrag,
                             tmMemberDrag}));
}

// A step that takes clicks says what it asks for: its prompt stands in its
// row, where SetToolStep and a repeated step find it.
TEST_F(ToolTableTest, EveryStepWithAHandlerHasItsPrompt)
{
    std::set<int> withoutPrompt =
        RowsWhere([](const TToolRow& row) { return bool(row.click) && row.prompt == nullptr; });
    EXPECT_EQ(withoutPrompt, std::set<int>{});
}

// A click that no handler takes changes nothing: the drawing stays
// unmarked, and Undo holds what it held.
TEST_F(ToolTableTest, AClickInAModeWithoutHandlerChangesNothing)
{
    for (int mode : {tmSetBaseEdge, tmFreehandCurve, tmPrintFrame, tmGraphInsert, tmPlaceImageRect,
                     tmHatchPolygon}) {
        form->SetToolMode(mode, "prompt");
        form->PageData->Page->modified = 0;
        const int steps = form->UndoCount();
        QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, QPoint(50, 50));
        EXPECT_EQ(ToolMode, mode);
        EXPECT_EQ(ToolPrompt, "prompt");
        EXPECT_EQ(form->PageData->Page->modified, 0) << mode;
        EXPECT_EQ(form->UndoCount(), steps) << mode;
        EXPECT_EQ(FigureCount(*form), 0) << mode;
    }
}

// A tool as it starts holds no input of its own: Undo there takes back
// the drawing's last step, whichever tool it is, one with clicks to come
// or none (the print frame, whose placing may be that step). The macro
// mode keeps its own steps between clicks, in its macro.
TEST_F(ToolTableTest, UndoInTheModeAToolStartsInTakesBackTheDrawingsLastStep)
{
    const std::set<int> starts = RowsWhere([](const TToolRow& r) { return r.entry == TToolEntry::Set; });
    EXPECT_TRUE(starts.count(tmPrintFrame) && starts.count(tmLineStart) && starts.count(tmSelectShapes));
    for (int mode : starts) {
        if (mode == tmMacroMode)
            continue;
        form->PushUndo("line");
        form->PageData->AddLine(0, 0, 10, 10, 0, 1);
        form->SetToolMode(mode, "");
        ASSERT_EQ(FigureCount(*form), 1) << mode;
        form->Undo();
        EXPECT_EQ(FigureCount(*form), 0) << mode;
        EXPECT_EQ(int(ToolMode), mode);
    }
}

// Escape gives up what a tool holds, at any step of any tool: afterwards
// the tool waits where Undo takes back the drawing's last step, or at a
// step that nothing steps back from (a drag, a later step of an
// interrupt).
TEST_F(ToolTableTest, EscapeLeavesEveryToolWhereUndoTakesBackTheLastStep)
{
    const auto escape = [this] {
        QTest::keyPress(form.get(), Qt::Key_Escape);
        QTest::keyRelease(form.get(), Qt::Key_Escape);
    };
    for (int mode : ToolTable().Modes()) {
        const TToolRow& row = ToolRow(mode);
        if (row.undo != TToolUndo::StepBack && row.undo != TToolUndo::EndInterrupt)
            continue;
        // Pushed over the select mode, as an interrupt is; a tool's step
        // ends the interrupt when it sets its next mode.
        form->SetToolMode(tmSelectShapes, "");
        form->PushToolMode(mode, "");
        HoldInput();
        escape();
        const TToolUndo now = ToolRow(ToolMode).undo;
        EXPECT_TRUE(now == TToolUndo::RestoreDocument || now == TToolUndo::Nothing)
            << mode << " Escape -> " << int(ToolMode);
        // Escape again changes nothing more.
        const int after = ToolMode;
        escape();
        EXPECT_EQ(int(ToolMode), after) << mode;
    }
}

// Enter, Undo and a renewed activation move the tool by its row; wherever
// they lead, a row is there.
TEST_F(ToolTableTest, EveryModeTheStepsLeadToHasARow)
{
    for (int mode : ToolTable().Modes()) {
        const TToolRow& row = ToolRow(mode);
        if (row.enter) {
            Enter(mode);
            form->FinishInput();
            EXPECT_TRUE(ToolTable().Has(ToolMode)) << mode << " Enter -> " << int(ToolMode);
        }
        if (row.undo == TToolUndo::StepBack) {
            Enter(mode);
            form->Undo();
            EXPECT_TRUE(ToolTable().Has(ToolMode)) << mode << " Undo -> " << int(ToolMode);
        }
        if (row.activation) {
            Enter(mode);
            form->ReissueToolPrompt();
            EXPECT_EQ(int(ToolMode), row.activation->set) << mode;
        }
        if (row.drag) {
            // A release without a drag returns to the select mode.
            form->SetToolMode(mode, "");
            form->SCMouseUp(Qt::LeftButton, {}, 5, 5);
            EXPECT_EQ(int(ToolMode), row.drag->returnMode) << mode;
            EXPECT_TRUE(ToolTable().Has(ToolMode)) << mode;
        }
    }
}

// The modes the window enters by itself have rows, and the main window's
// first mode for a new document too.
TEST_F(ToolTableTest, TheModesTheWindowEntersHaveRows)
{
    EXPECT_EQ(int(ToolMode), tmSelectShapes);
    EXPECT_TRUE(ToolTable().Has(ToolMode));
    form->PushToolMode(tmRangeSelectStart, "");
    form->HandToolPoint(TToolPoint{XY{10, 10}, Qt::LeftButton, {}, std::nullopt});
    EXPECT_EQ(int(ToolMode), tmRangeSelectEnd);
    EXPECT_TRUE(ToolTable().Has(ToolMode));
    auto* line = new TSen();
    line->SetX2(30);
    line->UpdateBounds(nullptr);
    form->PlacementList.push_back(line);
    form->BeginFigurePlacement(10, 10);
    EXPECT_TRUE(ToolTable().Has(ToolMode));
    form->BeginBlockPlacement(10, 10);
    EXPECT_TRUE(ToolTable().Has(ToolMode));
    EXPECT_EQ(ToolRow(ToolMode).rubber, TRubberKind::Placement);
}

// The tools take their points in world units through one entry: a typed
// point without a pixel serves as well as a click.
TEST_F(ToolTableTest, TypedPointsReachTheToolsThroughTheSameEntry)
{
    TSen* line = static_cast<TSen*>(form->PageData->AddLine(100, 100, 150, 100, 0, 1));
    form->PushToolMode(tmRangeSelectStart, "");
    form->HandToolPoint(TToolPoint{XY{90, 110}, Qt::LeftButton, {}, std::nullopt});
    form->HandToolPoint(TToolPoint{XY{160, 90}, Qt::LeftButton, {}, std::nullopt});
    EXPECT_EQ(int(ToolMode), tmSelectShapes);
    EXPECT_NE(line->selected, 0);

    // In a select mode the point becomes the base point.
    form->HandToolPoint(TToolPoint{XY{12.5, -3}, Qt::LeftButton, {}, std::nullopt});
    EXPECT_EQ(host.options.baseX, 12.5);
    EXPECT_EQ(host.options.baseY, -3);
    EXPECT_EQ(form->PageData->BasePoint[0], 12.5);
}
