// A drafter with two drawings open switches between them with Ctrl+Tab (or
// Ctrl+Shift+Tab), letting go of the Ctrl a moment before the Tab, as many
// people type it: the drawing brought in front sees the Tab come up though
// it went down in the other one, and starts nothing. A Tab (or Shift+Tab)
// typed in a drawing still starts its tool there.

#include "mainwindow_fixture.h"

#include "editor/toolmode.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <string>

namespace {

// Keys go where the keyboard is at the moment, as the window system sends
// them (QTest presses the modifiers held first and lets them go after).
void Press(Qt::Key key, Qt::KeyboardModifiers held) { QTest::keyPress(QApplication::focusWidget(), key, held); }
void Release(Qt::Key key, Qt::KeyboardModifiers held)
{
    QTest::keyRelease(QApplication::focusWidget(), key, held);
    QCoreApplication::processEvents();
}

class KeyReleasesUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        first_ = form_;
        main_->FileNew1Execute();
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        ASSERT_NE(form_, first_);
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        form_->setFocus(Qt::OtherFocusReason);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_TRUE(main_->Action(TActionId::GetPropertyAction)->isEnabled());
        ASSERT_TRUE(main_->Action(TActionId::GetHideLayerAction)->isEnabled());
        ASSERT_EQ(KeyboardIn(), form_);
    }
    // The drawing whose window has the keyboard, if any.
    TChildForm* KeyboardIn() const
    {
        for (QWidget* w = Focus(); w != nullptr; w = w->parentWidget())
            if (auto* form = dynamic_cast<TChildForm*>(w))
                return form;
        return nullptr;
    }
    TChildForm* first_ = nullptr;
};

struct TKeyRow {
    const char* name;
    // The keys typed, starting in the second drawing.
    std::function<void()> type;
    bool switches;  // the first drawing ends in front
    int tool;       // the tool then, 0: the one before
};

void PrintTo(const TKeyRow& row, std::ostream* os) { *os << row.name; }

class KeyReleaseTest : public KeyReleasesUserTest, public ::testing::WithParamInterface<TKeyRow> {};

TEST_P(KeyReleaseTest, AKeyActsOnlyWhereItWentDown)
{
    const TKeyRow& row = GetParam();
    const int before = ToolMode;
    ASSERT_NE(before, int(tmQueryAttributes));
    row.type();
    QCoreApplication::processEvents();
    TChildForm* front = main_->ActiveForm();
    EXPECT_EQ(front, row.switches ? first_ : form_);
    EXPECT_EQ(KeyboardIn(), front);
    EXPECT_EQ(ToolMode, row.tool != 0 ? row.tool : before);
}

const TKeyRow kKeyRows[] = {
    {"CtrlTabWithTheCtrlLetGoFirst",
     [] {
         Press(Qt::Key_Tab, Qt::ControlModifier);
         Release(Qt::Key_Control, Qt::NoModifier);
         Release(Qt::Key_Tab, Qt::NoModifier);
     },
     true, 0},
    {"CtrlShiftTabWithTheCtrlLetGoFirst",
     [] {
         Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
         Release(Qt::Key_Control, Qt::ShiftModifier);
         Release(Qt::Key_Backtab, Qt::ShiftModifier);
     },
     true, 0},
    {"TabTypedHere",
     [] {
         Press(Qt::Key_Tab, Qt::NoModifier);
         Release(Qt::Key_Tab, Qt::NoModifier);
     },
     false, tmQueryAttributes},
    {"ShiftTabTypedHere",
     [] {
         Press(Qt::Key_Backtab, Qt::ShiftModifier);
         Release(Qt::Key_Backtab, Qt::ShiftModifier);
     },
     false, tmHideLayerOfFigure},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyReleaseTest, ::testing::ValuesIn(kKeyRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
