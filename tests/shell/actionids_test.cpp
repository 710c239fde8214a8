// The main window's actions by identifier: every action the document window
// asks for is made by the main window or listed as coming with a named
// issue, and asking for one that is neither fails the test that asked.

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "editor/actionids.h"
#include "editor/childform.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"
#include "tests/shell/pendingactions.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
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

// A tool writes a value back into a strip through the host: the strip's box
// shows it and the bar's values hold it, through the strip's own check, for
// every kind of value the strips have. The rows run in order on one bar.
TEST_F(MainWindowActionsTest, AValueWrittenBackShowsInItsBoxAndInTheValues)
{
    TDocumentWindows windows(*main_);
    TOptionBarHost* host = TChildHost::Of(windows).optionBar;
    ASSERT_NE(host, nullptr);
    TOptionFrame& bar = *main_->OptionFrame();
    using S = TOptionStrip;
    using V = TStripValue;
    struct Row {
        S strip;
        V value;
        double written;
        const char* shown;  // the box's text afterwards
        double TOptionValues::*field;
        double held;
    };
    const Row rows[] = {
        {S::Edit, V::Angle, 12.3456, "12.346", &TOptionValues::angle, 12.346},
        {S::Edit, V::ScaleX, 2.0, "2.000", &TOptionValues::sx, 2.0},
        {S::Edit, V::ScaleY, 0.5, "0.500", &TOptionValues::sy, 0.5},
        {S::Edit, V::MoveX, -15.0, "-15.000", &TOptionValues::dX, -15.0},
        {S::Edit, V::MoveY, 7.25, "7.250", &TOptionValues::dY, 7.25},
        {S::Figure, V::Angle, 45.5, "45.500", &TOptionValues::zukeiAngle, 45.5},
        {S::Figure, V::ScaleY, 3.0, "3.000", &TOptionValues::zukeiScaleY, 3.0},
        {S::Figure, V::ScaleX, 2.0, "2.000", &TOptionValues::zukeiScaleX, 2.0},
        // A measured length and angle, cut down to thousandths.
        {S::Line, V::Length, 12.34567, "12.345", &TOptionValues::lineLength, 12.345},
        {S::Line, V::Angle, 30.0, "30", &TOptionValues::lineAngle, 30.0},
        {S::Line, V::Width, 20.0, "20", &TOptionValues::lineWidth, 20.0},
        {S::Offset, V::Offset, 5.5, "5.5", &TOptionValues::lineOffset, 5.5},
        {S::CentreLine, V::Length, 40.0, "40", &TOptionValues::centerLineLength, 40.0},
        {S::CentreLine, V::Length, -3.0, "設定なし", &TOptionValues::centerLineLength, 0.0},
        {S::Trim, V::Length, 2.5, "2.5", &TOptionValues::trimLength, 2.5},
        {S::Circle, V::Radius, 8.0, "8", &TOptionValues::arcRadius, 8.0},
        {S::Box, V::Angle, 15.0, "15", &TOptionValues::boxAngle, 15.0},
        {S::Box, V::Width, 20.0, "20", &TOptionValues::boxWidth, 20.0},
        {S::Box, V::Height, 10.0, "10", &TOptionValues::boxHeight, 10.0},
        {S::Box, V::Radius, 2.0, "2", &TOptionValues::boxEdgeR, 2.0},
        // A size below 0 is refused: the box keeps what it showed.
        {S::Box, V::Width, -5.0, "20", &TOptionValues::boxWidth, 20.0},
        {S::Polygon, V::Angle, 45.0, "45", &TOptionValues::texAngle, 45.0},
        {S::Polygon, V::Width, 300.0, "300", &TOptionValues::texWidth, 300.0},
        {S::Face, V::Height, 200.0, "200", &TOptionValues::texHeight, 200.0},
        {S::PolygonLine, V::Angle, 30.0, "30", &TOptionValues::polygonAngle, 30.0},
        {S::PolygonLine, V::Width, 50.0, "50", &TOptionValues::bandWidth, 50.0},
        {S::PolyOffset, V::Offset, 120.0, "120", &TOptionValues::polygonOffset, 120.0},
        {S::Text, V::Angle, 90.0, "90", &TOptionValues::textAngle, 90.0},
        {S::Text, V::Width, 4.0, "4", &TOptionValues::textWidth, 4.0},
        {S::Text, V::Height, 5.0, "5", &TOptionValues::textHeight, 5.0},
        {S::Text, V::Height, 0.0, "5", &TOptionValues::textHeight, 5.0},
        {S::Text, V::Spacing, 1.0, "1", &TOptionValues::textSpacing, 1.0},
        {S::Text, V::Pitch, 7.5, "7.5", &TOptionValues::textPitch, 7.5},
        {S::Dimension, V::Width, 4.0, "4", &TOptionValues::sunpouWidth, 4.0},
        {S::Dimension, V::Height, 4.5, "4.5", &TOptionValues::sunpouHeight, 4.5},
        {S::Dimension, V::Spacing, 0.25, "0.25", &TOptionValues::sunpouSpacing, 0.25},
    };
    for (const Row& r : rows) {
        QLineEdit* box = bar.StripBox(r.strip, r.value);
        ASSERT_NE(box, nullptr) << int(r.strip) << "/" << int(r.value);
        SCOPED_TRACE(box->objectName().toStdString() + " <- " + std::to_string(r.written));
        host->SetStripValue(r.strip, r.value, r.written);
        EXPECT_EQ(box->text(), QString::fromUtf8(r.shown));
        EXPECT_DOUBLE_EQ(main_->OptionValues().*r.field, r.held);
    }
    // The text-edit strip's angle box shows the text angle too.
    EXPECT_EQ(bar.TextEditAngleComboBox->text(), QStringLiteral("90"));
    // A value the strip does not have changes nothing.
    const double radius = main_->OptionValues().arcRadius;
    host->SetStripValue(S::Line, V::Radius, 99.0);
    host->SetStripValue(S::Print, V::Width, 99.0);
    EXPECT_EQ(main_->OptionValues().arcRadius, radius);
}

}  // namespace
