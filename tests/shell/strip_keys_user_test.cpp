// The keys of the strips as a drafter presses them. A scale typed into the
// figure strip's X box goes, key by key, to a Y that was 1.0 and ends there
// as the X finished reads, whatever the texts it passed through on the way
// ("0" of "0.5", "-" of "-1", an emptied box); a Y of the user's own stays.
// A strip button that edits the drawing leaves the keyboard to the drawing,
// so that the next Ctrl+Z undoes that edit rather than the text of the box
// typed into before.

#include "mainwindow_fixture.h"
#include "tests/shell/text_attribute_answers.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include "dialogs/attrselectdlg.h"
#include "figures/moji.h"
#include "platform/encoding.h"
#include "platform/scripteddialogs.h"
#include "tests/common/figure_file_lines.h"
#include "tests/common/undo_bytes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace {

class StripKeysUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
    }
    TOptionFrame& Bar() const { return *main_->OptionFrame(); }
    const TOptionValues& Values() const { return main_->OptionValues(); }
    std::string Bytes() const { return undo_bytes::Bytes(*form_->PageData); }
    void Trigger(TActionId id) { main_->Action(id)->trigger(); }
    bool KeyboardInDrawing() const
    {
        QWidget* focus = Focus();
        return focus != nullptr && (focus == form_ || form_->isAncestorOf(focus));
    }
    TZukei* Last() const
    {
        TGLayar* layer = form_->PageData->CurrentLayer();
        return layer->GetCount() > 0 ? layer->GetChild(layer->GetCount() - 1) : nullptr;
    }
    // The item of the box's list picked with the mouse.
    void PickFromList(TListEdit_F* box, const QString& item)
    {
        QTest::mouseClick(box->Button(), Qt::LeftButton);
        QAbstractItemView* list = Bar().ComboBox1->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const int row = Bar().ComboBox1->findText(item);
        ASSERT_GE(row, 0) << Utf8(item);
        const QModelIndex index = list->model()->index(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
};

// 挿入 > 図形 with a figure file of one line 10 wide and 5 high; each case
// starts from the scales' caption (both 1.0), does what it says in the
// strip's boxes and places the figure with a click: no message, and the
// line placed as wide and high as the scales shown say.
TEST_F(StripKeysUserTest, TheFigureStripsYTakesTheXScaleAsTypedKeyByKey)
{
    ScriptedFileBrowser browser;
    ScopedFileBrowser installedBrowser(browser);
    const AnsiString file = FromFileSystemPath(temp_.path().toStdString()) + "/part.pdz";
    ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(file, {{0, 0, 10, 5}}));
    browser.AddChoice(file);
    Trigger(TActionId::InsertZukei2Action);
    ASSERT_EQ(Bar().CurrentStrip(), Bar().ZukeiPanel);
    TListEdit_F* const boxX = Bar().ZukeiScaleXBox;
    TListEdit_F* const boxY = Bar().ZukeiScaleYBox;

    const auto typeX = [&](const char* text) { return [&, text] { TypeInto(boxX, U(text)); }; };
    const auto typeY = [&](const char* text) { return [&, text] { TypeInto(boxY, U(text)); }; };
    // Everything in the box selected and deleted, then the text typed.
    const auto emptyThenTypeX = [&](const char* text) {
        return [&, text] {
            ASSERT_NO_FATAL_FAILURE(TypeInto(boxX, QString()));
            QTest::keyClick(Focus(), Qt::Key_Backspace);
            ASSERT_TRUE(boxX->text().isEmpty());
            for (const char* key = text; *key != '\0'; ++key)
                QTest::keyClick(Focus(), *key);
        };
    };
    // Enter: the entry is done, the keyboard goes to the drawing.
    const auto enter = [&] {
        QTest::keyClick(Focus(), Qt::Key_Return);
        ASSERT_TRUE(KeyboardInDrawing());
    };
    const auto pickX = [&](const char* item) { return [&, item] { PickFromList(boxX, U(item)); }; };
    const struct {
        const char* what;
        std::vector<std::function<void()>> steps;
        double x, y;
    } cases[] = {
        {"X 0.5", {typeX("0.5")}, 0.5, 0.5},
        {"X -1", {typeX("-1")}, -1, -1},
        {"X .5", {typeX(".5")}, 0.5, 0.5},
        {"X emptied with Backspace, then 0.5", {emptyThenTypeX("0.5")}, 0.5, 0.5},
        {"X emptied with Backspace, then -2", {emptyThenTypeX("-2")}, -2, -2},
        {"X 0 typed, then 0.5 picked from its list", {typeX("0"), pickX("0.5")}, 0.5, 0.5},
        {"X 0.5, then retyped 0.25 in the same entry", {typeX("0.5"), typeX("0.25")}, 0.25, 0.25},
        // Y is the user's own: X never overwrites it.
        {"Y 3, then X 0.5", {typeY("3"), typeX("0.5")}, 0.5, 3},
        {"Y -2, then X 0.5", {typeY("-2"), typeX("0.5")}, 0.5, -2},
        {"Y 0.25, then X emptied and 2", {typeY("0.25"), emptyThenTypeX("2")}, 2, 0.25},
        {"X 0.5, Y 4, then X 0.25", {typeX("0.5"), typeY("4"), typeX("0.25")}, 0.25, 4},
        // A Y typed as 1.0 takes X as the untouched one does.
        {"Y 1.0, then X 0.5", {typeY("1.0"), typeX("0.5")}, 0.5, 0.5},
        // Only a first entry scales both ways: a later one leaves Y.
        {"X 2 and Enter, then X 3", {typeX("2"), enter, typeX("3")}, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(Bar().Label_Zukei_Scale, Qt::LeftButton);
        ASSERT_EQ(Values().zukeiScaleX, 1.0);
        ASSERT_EQ(Values().zukeiScaleY, 1.0);
        for (const auto& step : c.steps)
            ASSERT_NO_FATAL_FAILURE(step());
        EXPECT_EQ(Values().zukeiScaleX, c.x);
        EXPECT_EQ(Values().zukeiScaleY, c.y);
        EXPECT_EQ(boxY->text().toDouble(), c.y) << Utf8(boxY->text());

        const std::size_t shown = prompter_.Texts().size();
        const int figures = FigureCount();
        Click(60, 40);
        EXPECT_EQ(prompter_.Texts().size(), shown) << Cp932ToUtf8(prompter_.Texts().back());
        ASSERT_EQ(FigureCount(), figures + 1);
        const auto* line = dynamic_cast<const TSen*>(Last());
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(std::abs(line->ends[1].x - line->ends[0].x), 10 * std::abs(c.x), 1e-9);
        EXPECT_NEAR(std::abs(line->ends[1].y - line->ends[0].y), 5 * std::abs(c.y), 1e-9);
    }
}

// Each strip button that edits the drawing, clicked after typing into a
// box of its strip: the edit is made, the keyboard is the drawing's, and
// Ctrl+Z to whatever holds the keyboard undoes the edit.
TEST_F(StripKeysUserTest, CtrlZAfterAStripButtonUndoesItsEdit)
{
    form_->PageData->AddLine(30, 10, 40, 30, 0, 1);
    form_->PageData->AddText(60, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0);
    form_->RedrawView(true);
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installedDialogs(dialogs);
    const auto selectLine = [this] {
        Click(35, 20);
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        ASSERT_EQ(Bar().CurrentStrip(), Bar().EditPanel);
    };
    const struct {
        const char* button;
        QPushButton* TOptionFrame::*control;
        std::function<void()> select;
        TListEdit_F* TOptionFrame::*box;
        const char* typed;
    } buttons[] = {
        {"移動", &TOptionFrame::EditActionButton, selectLine, &TOptionFrame::EditDyEdit, "10"},
        {"複写", &TOptionFrame::EditCopyActionButton, selectLine, &TOptionFrame::EditDyEdit, "10"},
        {"変換",
         &TOptionFrame::TextEditButton,
         [&] {
             Click(61, 41);
             ASSERT_EQ(form_->PageData->Selection.size(), 1u);
             ASSERT_EQ(Bar().CurrentStrip(), Bar().TextEditPanel);
             // The question: the width only.
             dialogs.Add(AnswerForTheWidthOnly);
         },
         &TOptionFrame::TextEditWEdit, "5"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        Trigger(TActionId::ModeSelectShapesAction);
        form_->PageData->DeselectAll();
        ASSERT_NO_FATAL_FAILURE(b.select());
        const std::string drawn = Bytes();
        const int steps = form_->UndoCursor;
        ASSERT_NO_FATAL_FAILURE(TypeInto(Bar().*b.box, U(b.typed)));
        QTest::mouseClick(Bar().*b.control, Qt::LeftButton);
        EXPECT_TRUE(dialogs.AllStepsUsed());
        // The keys reach the main window once it is active again (after
        // the question, which the offscreen platform does not do itself).
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        ASSERT_NE(Bytes(), drawn);
        ASSERT_EQ(form_->UndoCursor, steps + 1);
        EXPECT_TRUE(KeyboardInDrawing());

        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClick(Focus(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Bytes(), drawn);
        EXPECT_EQ(form_->UndoCursor, steps);
        // The box kept the text typed: its own undo did not take the key.
        EXPECT_EQ(Utf8((Bar().*b.box)->text()), b.typed);
        // The next row starts from the same drawing even so.
        if (Bytes() != drawn) {
            main_->Action(TActionId::EditUndoAction)->trigger();
            ASSERT_EQ(Bytes(), drawn);
        }
    }
}

}  // namespace
