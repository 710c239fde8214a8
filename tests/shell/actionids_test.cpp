// The main window's actions by identifier: every action the document window
// asks for is made by the main window or listed as coming with a named
// issue, and asking for one that is neither fails the test that asked.

#include "editor/actionids.h"
#include "editor/childform.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"
#include "tests/shell/pendingactions.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pending_actions::FindPending;
using pending_actions::kPendingActions;

// For every test of this program: an action asked for that the main window
// lacks and that is not listed as coming fails the test.
class StrictMissingActions : public ::testing::Environment, public TMissingActionReport {
public:
    void SetUp() override { installed_ = std::make_unique<ScopedMissingActionReport>(*this); }
    void TearDown() override { installed_.reset(); }
    void MissingAction(TActionId action) override
    {
        if (FindPending(action) == nullptr)
            ADD_FAILURE() << "the main window was asked for " << ActionName(action)
                          << ", which it does not make and which no issue is listed to bring";
    }

private:
    std::unique_ptr<ScopedMissingActionReport> installed_;
};

[[maybe_unused]] ::testing::Environment* const kStrictMissingActions =
    ::testing::AddGlobalTestEnvironment(new StrictMissingActions);

// Records the actions asked for that the window lacks.
class RecordingMissingActions : public TMissingActionReport {
public:
    void MissingAction(TActionId action) override { missing.push_back(action); }
    std::vector<TActionId> missing;
};

class MainWindowActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        main_ = std::make_unique<TDPMainForm>(FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini");
    }

    QTemporaryDir temp_;
    std::unique_ptr<TDPMainForm> main_;
};

// The identifiers the editor's sources name.
std::set<std::string> IdentifiersTheEditorUses()
{
    std::set<std::string> used;
    const std::regex identifier(R"(TActionId::(\w+))");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KUVO_SOURCE_DIR) / "editor")) {
        const std::string extension = entry.path().extension().string();
        if (entry.path().filename() == "actionids.h" || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), identifier), end; it != end; ++it)
            used.insert((*it)[1].str());
    }
    return used;
}

TEST_F(MainWindowActionsTest, EveryActionTheEditorUsesIsMadeOrComingWithAnIssue)
{
    const std::set<std::string> used = IdentifiersTheEditorUses();
    // The scan finds what the document window is known to ask for.
    for (const char* known : {"EditUndoAction", "ShowZoomInAction", "GetAPointAction", "ModeSelectShapesAction"})
        EXPECT_EQ(used.count(known), 1u) << known;
    for (const std::string& name : used) {
        const std::optional<TActionId> id = ActionIdNamed(name);
        ASSERT_TRUE(id.has_value()) << name;
        EXPECT_TRUE(main_->HasAction(*id) || FindPending(*id) != nullptr)
            << name << " is used by the editor, but the main window does not make it and no issue is listed "
                       "to bring it";
    }
}

TEST_F(MainWindowActionsTest, PendingActionsAreNotMadeYetAndNameTheirIssue)
{
    std::set<TActionId> seen;
    for (const auto& pending : kPendingActions) {
        const std::string_view name = ActionName(pending.id);
        EXPECT_TRUE(seen.insert(pending.id).second) << name << " is listed twice";
        EXPECT_FALSE(main_->HasAction(pending.id)) << name << " is made now: its pending line goes";
        EXPECT_TRUE(IsAttributeAction(pending.id)) << name;
        EXPECT_EQ(pending.issue, pending_actions::kAttributesIssue) << name;
    }
}

TEST_F(MainWindowActionsTest, TheWindowsActionsCarryTheNamesOfTheirIdentifiers)
{
    int made = 0;
    for (const TActionId id : AllActionIds()) {
        if (!main_->HasAction(id))
            continue;
        ++made;
        const std::string_view name = ActionName(id);
        EXPECT_EQ(main_->Action(id)->objectName().toStdString(), name);
    }
    EXPECT_GE(made, 6);
}

TEST_F(MainWindowActionsTest, EveryActionIsMadeAndNoneIsReportedMissing)
{
    RecordingMissingActions report;
    ScopedMissingActionReport installed(report);
    for (const TActionId id : AllActionIds()) {
        EXPECT_TRUE(main_->HasAction(id)) << ActionName(id);
        EXPECT_NE(main_->Action(id), nullptr) << ActionName(id);
    }
    EXPECT_TRUE(report.missing.empty());
}

// The document windows reach the main window through the roles of their
// host; a role asked about an action the main window lacks reports it and
// answers as a disabled, unchecked action.
TEST_F(MainWindowActionsTest, TheDocumentWindowsHostPlaysEachRoleOnTheMainWindow)
{
    TDocumentWindows windows(*main_);
    const TChildHost roles = TChildHost::Of(windows);
    ASSERT_NE(roles.frame, nullptr);
    ASSERT_NE(roles.actions, nullptr);
    ASSERT_NE(roles.optionBar, nullptr);
    ASSERT_NE(roles.attributes, nullptr);
    ASSERT_NE(roles.dialogs, nullptr);
    ASSERT_NE(roles.shared, nullptr);
    ASSERT_NE(roles.macros, nullptr);

    roles.frame->SetStatusText(TStatusPanel::Prompt, Sjis(u8"始点を指定してください。"));
    EXPECT_EQ(main_->StatusPanel(0)->text(), QString::fromUtf8(u8"始点を指定してください。"));
    roles.frame->SetStatusText(TStatusPanel::LayerScale, "1/50");
    EXPECT_EQ(main_->StatusPanel(2)->text(), QStringLiteral("1/50"));

    roles.actions->SetActionEnabled(TActionId::FileSave1, true);
    EXPECT_TRUE(main_->Action(TActionId::FileSave1)->isEnabled());
    EXPECT_TRUE(roles.actions->ActionEnabled(TActionId::FileSave1));
    roles.actions->SetActionHint(TActionId::FileSave1, "save");
    EXPECT_EQ(main_->Action(TActionId::FileSave1)->statusTip(), QStringLiteral("save"));

    RecordingMissingActions report;
    ScopedMissingActionReport installed(report);
    // The attribute actions are made: asking for them reports nothing, and
    // without a document their handlers change nothing.
    roles.actions->SetActionEnabled(TActionId::AttrSetPenColorAction, false);
    EXPECT_FALSE(roles.actions->ActionEnabled(TActionId::AttrSetPenColorAction));
    roles.actions->ExecuteAction(TActionId::AttrBrushOnAction);
    roles.actions->UncheckInterruptActions();
    EXPECT_TRUE(report.missing.empty());

    // The option bar's values are the main window's one live object.
    roles.optionBar->SetBasePoint(12.5, -3.0);
    EXPECT_EQ(&roles.optionBar->OptionValues(), &main_->OptionValues());
    EXPECT_EQ(main_->OptionValues().baseX, 12.5);
    EXPECT_EQ(main_->OptionValues().baseY, -3.0);
    roles.optionBar->ResetBasePoint(true);
    EXPECT_EQ(main_->OptionValues().baseX, 12.5);
    roles.optionBar->ResetBasePoint(false);
    EXPECT_EQ(main_->OptionValues().baseX, 0.0);
    EXPECT_EQ(main_->OptionValues().baseY, 0.0);
}

// The text appliers read the text strips through the host and show a text's
// new size back on the text strip; a size not above 0 is not shown, so the
// next text is not made without height.
TEST_F(MainWindowActionsTest, TheHostReadsTheTextStripsAndShowsATextSizeBack)
{
    TDocumentWindows windows(*main_);
    TOptionBarHost* bar = TChildHost::Of(windows).optionBar;
    ASSERT_NE(bar, nullptr);
    bar->SetTextStripValues(4.0, 5.0, 0.25, Sjis(u8"ＭＳ 明朝"));
    bar->SetTextAngleAndPitch(30.0, 9.0);
    bar->SetTextEditStripValues(6.0, 7.0, 1.0, Sjis(u8"ＭＳ ゴシック"));

    const TTextStripValues text = bar->TextStripValues(false);
    EXPECT_EQ(text.width, 4.0);
    EXPECT_EQ(text.height, 5.0);
    EXPECT_EQ(text.spacing, 0.25);
    EXPECT_EQ(text.angle, 30.0);
    EXPECT_EQ(text.fontName, Sjis(u8"ＭＳ 明朝"));
    const TTextStripValues edit = bar->TextStripValues(true);
    EXPECT_EQ(edit.width, 6.0);
    EXPECT_EQ(edit.height, 7.0);
    EXPECT_EQ(edit.spacing, 1.0);
    EXPECT_EQ(edit.fontName, Sjis(u8"ＭＳ ゴシック"));

    bar->ShowTextSize(2.0, 0.0);
    EXPECT_EQ(main_->OptionValues().textWidth, 2.0);
    EXPECT_EQ(main_->OptionValues().textHeight, 5.0);
    bar->ShowTextSize(-1.0, 3.5);
    EXPECT_EQ(main_->OptionValues().textWidth, 2.0);
    EXPECT_EQ(main_->OptionValues().textHeight, 3.5);
}

}  // namespace
