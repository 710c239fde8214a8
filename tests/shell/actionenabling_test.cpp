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

// Every button with an image of its own shows it, with the caption as its
// tooltip.
TEST_F(ActionEnablingTest, ActionsWearTheirImagesAndCaptions)
{
    for (const TActionId id : AllActionIds()) {
        if (!main_->HasAction(id))
            continue;
        QAction* action = Act(id);
        EXPECT_EQ(action->toolTip(), CaptionTip(action->text())) << ActionName(id);
        EXPECT_EQ(action->icon().isNull(), !HasActionGlyph(id)) << ActionName(id);
    }
    Act(TActionId::FileOpen1)->setText(QStringLiteral("読込(&R)..."));
    EXPECT_EQ(Act(TActionId::FileOpen1)->toolTip(), QStringLiteral("読込"));
}

}  // namespace
