#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/sen.h"
#include "platform/clock.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/scriptedprompter.h"
#include "shell/actionglyphs.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

class ActionEnablingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        folder_ = FromFileSystemPath(temp_.path().toStdString()) + "/";
        clock_.SetTickCount(10000);
        main_ = std::make_unique<TDPMainForm>(folder_ + "kuvo.ini");
        windows_ = std::make_unique<TDocumentWindows>(*main_);
    }
    void TearDown() override
    {
        windows_.reset();
        main_.reset();
    }

    QAction* Act(TActionId id) const { return main_->Action(id); }
    // Whether the rules ran: without a document they disable Close, which
    // the test enabled by hand before.
    bool RulesRanOnCall()
    {
        Act(TActionId::FileClose1)->setEnabled(true);
        const bool reported = main_->ActionList1Update();
        const bool ran = !Act(TActionId::FileClose1)->isEnabled();
        EXPECT_EQ(reported, ran);
        return ran;
    }
    // Runs the rules now, as often as the gate lets them: afterwards the
    // gate is closed for 300 ms from now.
    void Settle()
    {
        int runs = 0;
        while (main_->ActionList1Update())
            ASSERT_LE(++runs, 2);
    }
    // A pause, then the rules at once.
    void RunPair()
    {
        clock_.Advance(1000);
        Settle();
    }
    TChildForm* OpenNew()
    {
        main_->FileNew1Execute();
        QMdiSubWindow* window = main_->ActiveDocumentWindow();
        return window != nullptr ? TDocumentWindows::FormOf(*window) : nullptr;
    }
    static void AddLine(TChildForm& form, double x1, double y1, double x2, double y2)
    {
        form.PageData->AddLine(x1, y1, x2, y2, 0, 0);
    }

    QTemporaryDir temp_;
    AnsiString folder_;
    ManualClock clock_;
    ScopedClock installedClock_{clock_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    std::unique_ptr<TDPMainForm> main_;
    std::unique_ptr<TDocumentWindows> windows_;
};

// The time gate: two runs, then none until 300 ms after the second; the
// tick count compared by its unsigned difference across its wrap.
TEST_F(ActionEnablingTest, RunsTwiceThenWaitsThreeHundredMilliseconds)
{
    RunPair();
    struct Step {
        std::uint32_t advance;
        bool runs;
    };
    const Step steps[] = {
        {0, false},   {299, false}, {1, true},  {0, true},    {0, false},  {150, false},
        {149, false}, {1, true},    {5, true},  {0, false},   {299, false}, {1, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        clock_.Advance(steps[i].advance);
        EXPECT_EQ(RulesRanOnCall(), steps[i].runs) << "step " << i;
    }

    clock_.SetTickCount(0xFFFFFF00u);
    Settle();
    clock_.SetTickCount(0xFFFFFF00u + 299u);
    EXPECT_FALSE(RulesRanOnCall());
    clock_.SetTickCount(0x0000002Cu);  // 300 ms later, past the wrap
    EXPECT_TRUE(RulesRanOnCall());
}

// While another program is active nothing is updated; the first idle
// moment after the program came back updates at once.
TEST_F(ActionEnablingTest, NoUpdatesWhileInactiveOneAtTheFirstIdleAfter)
{
    EXPECT_TRUE(main_->ActionUpdatesAttached());
    RunPair();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(main_->ActionUpdatesAttached());

    clock_.Advance(5000);
    Act(TActionId::FileClose1)->setEnabled(true);
    QTest::qWait(350);  // more than three periods of the timer
    EXPECT_TRUE(Act(TActionId::FileClose1)->isEnabled());

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(main_->ActionUpdatesAttached());
    QCoreApplication::processEvents();
    EXPECT_FALSE(Act(TActionId::FileClose1)->isEnabled());
}

// The timer keeps the actions up to date without anyone asking.
TEST_F(ActionEnablingTest, TheTimerRunsTheRules)
{
    RunPair();
    clock_.Advance(1000);
    Act(TActionId::FileClose1)->setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(!Act(TActionId::FileClose1)->isEnabled(), 2000);
}

TEST_F(ActionEnablingTest, WithoutADocumentOnlyNewAndOpen)
{
    RunPair();
    clock_.Advance(1000);
    for (const TActionId id : {TActionId::FileSave1, TActionId::FileSaveAs1, TActionId::FileClose1})
        Act(id)->setEnabled(true);
    Act(TActionId::FileNew1)->setEnabled(false);
    ASSERT_TRUE(main_->ActionList1Update());
    EXPECT_TRUE(Act(TActionId::FileNew1)->isEnabled());
    EXPECT_TRUE(Act(TActionId::FileOpen1)->isEnabled());
    for (const TActionId id : {TActionId::FileSave1, TActionId::FileSaveAs1, TActionId::FileClose1})
        EXPECT_FALSE(Act(id)->isEnabled()) << ActionName(id);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(main_->ApplicationTitle(), QStringToCp932(program));
    EXPECT_EQ(main_->StatusPanel(0)->text(), QStringLiteral("コマンドを選択してください"));
}

TEST_F(ActionEnablingTest, WithADocumentTheFileCommands)
{
    ASSERT_NE(OpenNew(), nullptr);
    RunPair();
    clock_.Advance(1000);
    for (const TActionId id : {TActionId::FileSave1, TActionId::FileSaveAs1, TActionId::FileClose1})
        Act(id)->setEnabled(false);
    ASSERT_TRUE(main_->ActionList1Update());
    for (const TActionId id : {TActionId::FileNew1, TActionId::FileOpen1, TActionId::FileSave1,
                               TActionId::FileSaveAs1, TActionId::FileClose1})
        EXPECT_TRUE(Act(id)->isEnabled()) << ActionName(id);
}

// The internal clipboard outlives no document: closing the last window
// empties it at the next run, and a new document finds nothing to paste.
TEST_F(ActionEnablingTest, ClosingTheLastWindowEmptiesTheClipboard)
{
    TChildForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    main_->ClipboardLists().Figures.push_back(new TSen());
    RunPair();
    EXPECT_EQ(main_->ClipboardLists().Figures.size(), 1u);

    main_->FileClose1Execute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(main_->DocumentWindows().empty());
    RunPair();
    EXPECT_TRUE(main_->ClipboardLists().Figures.empty());
    ASSERT_NE(OpenNew(), nullptr);
    RunPair();
    EXPECT_TRUE(main_->ClipboardLists().Figures.empty());
}

// The docking switch, the metafile save and the property button are
// declared disabled and no rule names them: they stay disabled with or
// without a document and a selection. Choosing the docking switch changes
// nothing, so the ini file's value is all the program keeps of it.
TEST_F(ActionEnablingTest, TheActionsDeclaredDisabledStayDisabled)
{
    const TActionId declared[] = {TActionId::DogToolBarAction, TActionId::EditSaveMetaFile,
                                  TActionId::EditPropertyAction};
    const auto expectDisabled = [&](const char* situation) {
        for (const TActionId id : declared)
            EXPECT_FALSE(Act(id)->isEnabled()) << ActionName(id) << ": " << situation;
    };
    for (const TActionId id : declared)
        ASSERT_NE(Act(id), nullptr) << ActionName(id);
    expectDisabled("made");
    RunPair();
    expectDisabled("no document");
    TChildForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    RunPair();
    expectDisabled("nothing selected");
    form->PageData->Selection = {form->PageData->AddLine(0, 0, 10, 10, 0, 1)};
    RunPair();
    expectDisabled("a line selected");
    QAction* docking = Act(TActionId::DogToolBarAction);
    const bool state = main_->ToolWindowState();
    docking->trigger();
    EXPECT_FALSE(docking->isChecked());
    EXPECT_EQ(main_->ToolWindowState(), state);
}

// Every button with an image of its own shows it, with the caption as its
// tooltip.
TEST_F(ActionEnablingTest, ActionsWearTheirImagesAndCaptions)
{
    for (const TActionId id : AllActionIds()) {
        if (!main_->HasAction(id))
            continue;
        QAction* action = Act(id);
        EXPECT_EQ(action->toolTip(), CaptionTip(action->text())) << ActionName(id);
        // The attribute buttons whose pictures show the current values are
        // painted by the attribute toolbar.
        static constexpr TActionId kValueGlyphs[] = {
            TActionId::AttrPenColorAction, TActionId::AttrBrushColorAction, TActionId::AttrFontColorAction,
            TActionId::AttrPenStyleAction, TActionId::AttrPenWidthAction,   TActionId::AttrPenEdgeStyleAction};
        if (std::find(std::begin(kValueGlyphs), std::end(kValueGlyphs), id) != std::end(kValueGlyphs))
            EXPECT_FALSE(action->icon().isNull()) << ActionName(id);
        else
            EXPECT_EQ(action->icon().isNull(), !HasActionGlyph(id)) << ActionName(id);
    }
    Act(TActionId::FileOpen1)->setText(QStringLiteral("読込(&R)..."));
    EXPECT_EQ(Act(TActionId::FileOpen1)->toolTip(), QStringLiteral("読込"));
}

}  // namespace

namespace {

// ------------------------------------------------ the rules, action by action

enum class Was { Off, On, Kept };

struct TRuleRow {
    TActionId id;
    Was withoutDocument;
    Was withDocumentNoSelection;
    Was withSelection;
};

// Each row: the state after a run without a document, with a document and
// nothing selected, and with a line selected. Kept: the rules leave the
// action as it was (the test sets it the other way first to see it kept).
const TRuleRow kRuleRows[] = {
    {TActionId::FileNew1, Was::On, Was::Kept, Was::Kept},
    {TActionId::FileSave1, Was::Off, Was::On, Was::On},
    {TActionId::FileClose1, Was::Off, Was::On, Was::On},
    {TActionId::SetGridAction, Was::Off, Was::On, Was::On},
    {TActionId::ExportJwcAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditCut1, Was::Off, Was::Off, Was::On},
    {TActionId::EditCopy1, Was::Off, Was::Off, Was::On},
    {TActionId::EditPaste1, Was::Off, Was::Off, Was::Off},
    {TActionId::EditPaste2, Was::Off, Was::Off, Was::Off},
    {TActionId::EditGroupAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditDeleteAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditIdou, Was::Off, Was::Off, Was::On},
    {TActionId::EditFukusha, Was::Off, Was::Off, Was::On},
    {TActionId::EditHantenFukushaAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditHantenIdouAction, Was::Off, Was::Off, Was::On},
    // The Part's net result with a document and no selection.
    {TActionId::EditSelectAllAction, Was::Off, Was::On, Was::On},
    {TActionId::EditDeleteClipAreaAction, Was::Off, Was::On, Was::On},
    {TActionId::EditPoygonToFaceAction, Was::Off, Was::On, Was::On},
    {TActionId::EditArcToPolygonAction, Was::Off, Was::On, Was::On},
    {TActionId::EditSetFromPosAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditSelectSaveAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditZukeiToPathAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditArrangementOfRapLineAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditSameOfLineAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditOrderTopAction, Was::Off, Was::Off, Was::On},
    {TActionId::EditOrderBottomAction, Was::Off, Was::Off, Was::On},
    // Line editing, tools, views and references need only a document.
    {TActionId::EditTrimAction, Was::Off, Was::On, Was::On},
    {TActionId::EditDelLineAction, Was::Off, Was::On, Was::On},
    {TActionId::EditSenhenAction, Was::Off, Was::On, Was::On},
    {TActionId::DrawLineAction, Was::Off, Was::On, Was::On},
    {TActionId::ModeSelectShapesAction, Was::Off, Was::On, Was::On},
    {TActionId::ShowZoomInAction, Was::Off, Was::On, Was::On},
    {TActionId::GetLengthAction, Was::Off, Was::On, Was::On},
    {TActionId::InsertImageAction, Was::Off, Was::On, Was::On},
    {TActionId::LayerAddAction, Was::Off, Was::On, Was::On},
    {TActionId::PrintFrameShowAction, Was::Off, Was::On, Was::On},
    // With a document the window switches Undo by its own steps; a group
    // or block is needed to take one apart.
    {TActionId::EditUndoAction, Was::Off, Was::Kept, Was::Kept},
    {TActionId::EditReGroupAction, Was::Off, Was::Off, Was::Kept},
    {TActionId::EditReBlockAction, Was::Off, Was::Off, Was::Kept},
    // Never enabled.
    {TActionId::DeleteVertexAction, Was::Kept, Was::Kept, Was::Kept},
    {TActionId::EditPropertyAction, Was::Kept, Was::Kept, Was::Kept},
    {TActionId::EditSaveMetaFile, Was::Kept, Was::Kept, Was::Kept},
    // Named by no rule.
    {TActionId::FileExit1, Was::Kept, Was::Kept, Was::Kept},
    {TActionId::HelpAbout1, Was::Kept, Was::Kept, Was::Kept},
};

class ActionRulesTest : public ActionEnablingTest {
protected:
    // Runs the rules with every row's action set the other way from what
    // the row expects (a kept one both ways), and checks each.
    void ExpectRows(Was TRuleRow::*column, const char* situation)
    {
        for (const bool start : {false, true}) {
            for (const TRuleRow& row : kRuleRows) {
                if (!main_->HasAction(row.id))
                    continue;
                const Was want = row.*column;
                Act(row.id)->setEnabled(want == Was::Kept ? start : want == Was::Off);
            }
            RunPair();
            for (const TRuleRow& row : kRuleRows) {
                if (!main_->HasAction(row.id)) {
                    ADD_FAILURE() << "no action " << ActionName(row.id);
                    continue;
                }
                const Was want = row.*column;
                const bool expected = want == Was::Kept ? start : want == Was::On;
                EXPECT_EQ(Act(row.id)->isEnabled(), expected) << situation << ": " << ActionName(row.id);
            }
        }
    }
};

TEST_F(ActionRulesTest, WithoutADocument) { ExpectRows(&TRuleRow::withoutDocument, "no document"); }

TEST_F(ActionRulesTest, WithADocumentAndNothingSelected)
{
    ASSERT_NE(OpenNew(), nullptr);
    ExpectRows(&TRuleRow::withDocumentNoSelection, "nothing selected");
}

TEST_F(ActionRulesTest, WithALineSelected)
{
    TChildForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    form->PageData->Selection.push_back(form->PageData->AddLine(0, 0, 10, 10, 0, 1));
    ExpectRows(&TRuleRow::withSelection, "a line selected");
}

// The point-area selection allows moving by base point, but neither the
// base-point copy nor the mirrors.
TEST_F(ActionRulesTest, PointAreaSelectionAllowsOnlyTheMove)
{
    TChildForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    TZukei* line = form->PageData->AddLine(0, 0, 10, 10, 0, 1);
    Act(TActionId::ModeSelectPointAreaAction)->trigger();
    ASSERT_TRUE(Act(TActionId::ModeSelectPointAreaAction)->isChecked());
    form->PageData->Selection = {line};
    RunPair();
    EXPECT_TRUE(Act(TActionId::EditIdou)->isEnabled());
    EXPECT_FALSE(Act(TActionId::EditFukusha)->isEnabled());
    EXPECT_FALSE(Act(TActionId::EditHantenFukushaAction)->isEnabled());
    EXPECT_FALSE(Act(TActionId::EditHantenIdouAction)->isEnabled());

    Act(TActionId::ModeSelectShapesAction)->trigger();
    ASSERT_FALSE(Act(TActionId::ModeSelectPointAreaAction)->isChecked());
    form->PageData->Selection = {line};
    RunPair();
    EXPECT_TRUE(Act(TActionId::EditFukusha)->isEnabled());
    EXPECT_TRUE(Act(TActionId::EditHantenFukushaAction)->isEnabled());
    EXPECT_TRUE(Act(TActionId::EditHantenIdouAction)->isEnabled());
}

// A group or a block insert in the selection enables taking it apart; a
// later selection without one leaves it enabled.
TEST_F(ActionRulesTest, GroupsAndBlocksEnableTakingThemApart)
{
    TChildForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    TPageData& doc = *form->PageData;
    TZukei* line = doc.AddLine(0, 0, 10, 10, 0, 1);
    doc.Selection = {line, doc.AddLine(5, 0, 10, 10, 0, 1)};
    TGroup* group = doc.GroupSelection(&doc.Selection, "g", doc.Reference.get());
    ASSERT_NE(group, nullptr);
    Act(TActionId::EditReGroupAction)->setEnabled(false);
    Act(TActionId::EditReBlockAction)->setEnabled(false);
    doc.Selection = {group};
    RunPair();
    EXPECT_TRUE(Act(TActionId::EditReGroupAction)->isEnabled());
    EXPECT_FALSE(Act(TActionId::EditReBlockAction)->isEnabled());

    doc.Selection = {doc.AddLine(0, 5, 10, 5, 0, 1)};
    RunPair();
    EXPECT_TRUE(Act(TActionId::EditReGroupAction)->isEnabled());
}

// Paste follows the internal clipboard; after the last window closed, the
// next document finds nothing to paste.
TEST_F(ActionRulesTest, PasteStaysDisabledAfterTheLastWindowClosed)
{
    ASSERT_NE(OpenNew(), nullptr);
    main_->ClipboardLists().Figures.push_back(new TSen());
    RunPair();
    EXPECT_TRUE(Act(TActionId::EditPaste1)->isEnabled());
    EXPECT_TRUE(Act(TActionId::EditPaste2)->isEnabled());

    main_->FileClose1Execute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunPair();
    ASSERT_NE(OpenNew(), nullptr);
    RunPair();
    EXPECT_FALSE(Act(TActionId::EditPaste1)->isEnabled());
    EXPECT_FALSE(Act(TActionId::EditPaste2)->isEnabled());
}

}  // namespace
