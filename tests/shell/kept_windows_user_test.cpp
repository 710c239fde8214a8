// A command belongs to the drawing it was started for, across its dialog or
// its wait: a close that comes meanwhile (Ctrl+W typed ahead, the drawing's
// own ×, the window manager's close of the main window) does not take the
// drawing from under it, and a drawing brought to the front meanwhile (a
// later start handing one over) takes nothing of the command's.

#include "tests/shell/mainwindow_fixture.h"

#include "dialogs/griddlg.h"
#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"
#include "dialogs/sheetsizedlg.h"
#include "dialogs/texturelistdlg.h"
#include "dialogs/typedlimitedit.h"
#include "dialogs/zukeidlg.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/processrunner.h"
#include "platform/scripteddialogs.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"

#include "../common/pictures.h"

#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace {

AnsiString S(const char* utf8) { return Sjis(utf8); }

// A file chooser whose answer comes after what happened while it was up.
class MeanwhileChooser : public ScriptedFileChooser {
public:
    std::function<void()> meanwhile;

protected:
    bool AskOpenFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        Meanwhile();
        return ScriptedFileChooser::AskOpenFile(parent, request, chosen);
    }
    bool AskSaveFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        Meanwhile();
        return ScriptedFileChooser::AskSaveFile(parent, request, chosen);
    }

private:
    void Meanwhile()
    {
        if (const std::function<void()> step = std::exchange(meanwhile, {}))
            step();
    }
};

// The prompter's question, asked while something happens meanwhile, and
// then answered as the scripted one answers it.
class MeanwhilePrompter : public Prompter {
public:
    explicit MeanwhilePrompter(Prompter& answers) : answers_(answers) {}
    std::function<void()> meanwhile;

    MessageResult Message(MessageKind kind, MessageButtons buttons, const AnsiString& caption,
                          const AnsiString& text) override
    {
        if (const std::function<void()> step = std::exchange(meanwhile, {}))
            step();
        return answers_.Message(kind, buttons, caption, text);
    }
    bool Input(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) override
    {
        return answers_.Input(caption, prompt, value);
    }

private:
    Prompter& answers_;
};

// The OK button of a dialog pressed as the user presses it.
void PressOk(QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == QStringLiteral("OK")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    dialog.accept();
}

class KeptWindowsUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        window_ = main_->ActiveDocumentWindow();
        ASSERT_NE(window_, nullptr);
    }
    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()) + "/"; }
    int Windows() const { return int(main_->DocumentWindows().size()); }
    // Keys typed ahead into the drawing in front: queued for its drawing
    // area, which has the keyboard, as the window system queues them, and
    // taken in by whichever event loop turns next (the loop of a dialog the
    // first of them opened).
    void TypeAhead(std::initializer_list<QKeyCombination> keys)
    {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        QWidget* to = main_->ActiveForm()->PaintBox();
        to->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), to);
        for (const QKeyCombination key : keys) {
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key.key(), key.keyboardModifiers()));
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key.key(), key.keyboardModifiers()));
        }
    }
    // The question closing a modified drawing asks.
    AnsiString SaveQuestion() const { return QStringToCp932(window_->windowTitle()) + S(" を保存しますか？"); }
    int SaveQuestionsAsked() const
    {
        int asked = 0;
        for (const AnsiString& text : prompter_.Texts())
            asked += text.find(S(" を保存しますか？")) != AnsiString::npos ? 1 : 0;
        return asked;
    }
    // A line, selected, and the drawing modified: closing it asks.
    void DrawSelectedLine()
    {
        form_->PageData->AddLine(10, 10, 200, 150, 1, 1);
        form_->SelectAll();
        form_->PageData->Page->modified = 1;
        LetTheRulesRun();
    }
    // What may come while a command's dialog or wait is up: the drawing's
    // own close (its × in the title bar, Ctrl+W), the window manager's close
    // of the main window, each answered "いいえ" should it ask, and another
    // drawing brought to the front, as a later start hands one over. The
    // event loop then takes in what they left (the windows they deleted).
    void CloseAndBringAnotherToTheFront()
    {
        prompter_.AddAnswer(MessageResult::No);
        prompter_.AddAnswer(MessageResult::No);
        if (window_ != nullptr)
            window_->close();
        main_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptThrough_ = window_ != nullptr && main_->isVisible();
        if (!keptThrough_)
            return;
        main_->OpenDocument(Folder() + "B");
        other_ = main_->ActiveForm();
    }
    // The drawing brought to the front meanwhile took nothing.
    void ExpectTheOtherUntouched() const
    {
        ASSERT_NE(other_, nullptr);
        ASSERT_NE(other_.data(), form_);
        EXPECT_EQ(other_->PageData->CurrentLayer()->GetCount(), 0);
        EXPECT_EQ(other_->PageData->Page->modified, 0);
        EXPECT_EQ(other_->UndoCount(), 0);
        EXPECT_EQ(other_->windowTitle(), QStringLiteral("B.vp3"));
    }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    QPointer<QMdiSubWindow> window_;
    QPointer<TChildForm> other_;
    bool keptThrough_ = false;
};

// ------------------------------------------------------------------ macros

class KeptByAMacroTest : public KeptWindowsUserTest {
protected:
    AnsiString WriteMacro(const char* name, const std::string& program) const
    {
        const AnsiString path = Folder() + name;
        std::ofstream(FileSystemPath(path), std::ios::binary) << Sjis(program);
        return path;
    }
    // While the outside program runs, the window manager closes the main
    // window.
    void CloseWhileTheProgramRuns()
    {
        runner_.AddMeanwhile([this] {
            main_->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            keptThrough_ = window_ != nullptr && main_->isVisible();
        });
    }
    // The run went on to its end in the drawing, which then asks, as
    // without a macro, when the main window closes.
    void ExpectTheRunEndedInItsDrawing(int lines)
    {
        EXPECT_TRUE(keptThrough_);
        ASSERT_NE(window_, nullptr);
        ASSERT_EQ(Windows(), 1);
        EXPECT_EQ(FigureCount(), lines);
        EXPECT_EQ(runner_.CommandLines(), std::vector<AnsiString>{"/bin/sleep 12"});
        EXPECT_TRUE(prompter_.Texts().empty()) << "nothing asked while the program ran";
        EXPECT_TRUE(main_->isEnabled());
        prompter_.AddAnswer(MessageResult::Cancel);
        main_->close();
        EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{SaveQuestion()});
        EXPECT_TRUE(main_->isVisible());
        EXPECT_EQ(Windows(), 1);
    }

    ScriptedProcessRunner runner_;
    ScopedProcessRunner installedRunner_{runner_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

TEST_F(KeptByAMacroTest, TheWindowManagersCloseWhileARunsProgramRunsWaitsForTheRunsEnd)
{
    const AnsiString file = WriteMacro("wait.txt", "add_line(10, 10, 200, 150)\n"
                                                   "x = process(\"/bin/sleep 12\")\n"
                                                   "add_line(20, 20, 100, 30)\n");
    CloseWhileTheProgramRuns();
    // ツール > 実行
    chooser_.AddChoices({file});
    main_->Action(TActionId::OpenMacroFileAction)->trigger();
    ExpectTheRunEndedInItsDrawing(2);
}

TEST_F(KeptByAMacroTest, TheSameInTheMacroModesClickThatRerunsTheMacro)
{
    const AnsiString file = WriteMacro("click.txt", "if get_mode(\"MACRO\") = 0 then goto start\n"
                                                    "add_line(10, 10, 200, 150)\n"
                                                    "x = process(\"/bin/sleep 12\")\n"
                                                    "add_line(20, 20, 100, 30)\n"
                                                    "end\n"
                                                    "label start\n"
                                                    "set_mode(\"MACRO\")\n"
                                                    "set_level(1)\n");
    chooser_.AddChoices({file});
    main_->Action(TActionId::OpenMacroFileAction)->trigger();
    ASSERT_EQ(ToolMode, tmMacroMode);
    ASSERT_TRUE(runner_.CommandLines().empty());
    CloseWhileTheProgramRuns();
    Click(50, 50);
    ExpectTheRunEndedInItsDrawing(2);
}

// -------------------------------------------------------- keys typed ahead

// Ctrl+N and Ctrl+W typed straight after each other: Ctrl+W reaches the
// shortcuts inside the paper dialog's loop, before the dialog has the
// keyboard. The new drawing stays, and the dialog's answer is its own.
TEST_F(KeptWindowsUserTest, CtrlWTypedAheadOfTheNewDrawingsPaperDialogLeavesItOpen)
{
    const struct {
        const char* answer;
        std::function<void(TSheetSizeDlg&)> step;
        double width;
    } answers[] = {
        {"OK",
         [](TSheetSizeDlg& sheet) {
             sheet.LabeledEdit1->setFocus();
             sheet.LabeledEdit1->selectAll();
             QTest::keyClicks(sheet.LabeledEdit1, "420");
             QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
         },
         420.0},
        {"Escape", [](TSheetSizeDlg& sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); },
         form_->PageData->Page->width},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        const int before = Windows();
        bool shown = false;
        dialogs_.Add([&](QDialog& d) {
            shown = true;
            a.step(dynamic_cast<TSheetSizeDlg&>(d));
        });
        ASSERT_NO_FATAL_FAILURE(TypeAhead({Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_W}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
        QCoreApplication::processEvents();
        ASSERT_EQ(Windows(), before + 1) << "the new drawing stays";
        TChildForm* made = main_->ActiveForm();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->PageData->Page->width, a.width);
        EXPECT_EQ(made->PageData->Page->modified, 0);
        EXPECT_EQ(dialogs_.LeftOpen(), 0);
    }
    EXPECT_EQ(SaveQuestionsAsked(), 0);
}

// A selection, then F5 (図形保存) or Ctrl+J (JWC) and Ctrl+W typed straight
// after: the file dialog comes up, Ctrl+W reaches it before the dialog has
// the keyboard; the drawing stays, asking nothing, and the name typed
// saves its selection.
TEST_F(KeptWindowsUserTest, CtrlWTypedAheadOfASelectionsSaveLeavesTheDrawingOpen)
{
    const struct {
        const char* command;
        QKeyCombination key;
        const char* name;
    } commands[] = {
        {"図形保存", QKeyCombination(Qt::Key_F5), "selection.pdz"},
        {"JW_CADファイル", Qt::CTRL | Qt::Key_J, "selection.jwc"},
    };
    ASSERT_NO_FATAL_FAILURE(DrawSelectedLine());
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        const AnsiString target = Folder() + c.name;
        prompter_.AddAnswer(MessageResult::No);
        bool typed = false;
        // The user types the name into the file dialog once it is up.
        std::function<void()> typeTheName = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                QTimer::singleShot(10, typeTheName);
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(Cp932ToQString(target));
            QTest::keyClick(name, Qt::Key_Return);
            typed = true;
        };
        ASSERT_NO_FATAL_FAILURE(TypeAhead({c.key, Qt::CTRL | Qt::Key_W}));
        QTimer::singleShot(0, typeTheName);
        ASSERT_TRUE(QTest::qWaitFor([&] { return typed; }, 5000));
        QCoreApplication::processEvents();
        ASSERT_NE(window_, nullptr) << "the drawing stays";
        EXPECT_EQ(Windows(), 1);
        EXPECT_TRUE(FileExists(target));
    }
    EXPECT_EQ(SaveQuestionsAsked(), 0);
}

// ------------------------------------- commands that keep their drawing

// Each command that keeps its drawing across a modal dialog, with the
// drawing's close, the main window's close and another drawing brought to
// the front while the dialog is up: the drawing stays, asking nothing, the
// answer is applied to it, and the drawing in front takes none of it.
TEST_F(KeptWindowsUserTest, ACommandKeepsItsDrawingAcrossItsDialog)
{
    const AnsiString saved = Folder() + "kept.pdz";
    struct Row {
        const char* command;
        // The action, or what the user clicks.
        std::variant<TActionId, std::function<void()>> start;
        // The dialog's answer: through the dialog runner when set, else a
        // name chosen in the file chooser, or OK to the question asked.
        std::function<void(QDialog&)> answer;
        AnsiString chosen;
        std::function<void(TChildForm&)> check;
        bool question = false;
        // What the drawing holds before the command, beyond the line.
        std::function<void(TChildForm&)> prepare = {};
    };
    const AnsiString picture = Folder() + "room.png";
    ASSERT_TRUE(SafeSaveFile(picture, kuvo_test::EncodedPicture(8, 8, Qt::red)));
    const auto onePicture = [](TChildForm& a) {
        a.PageData->Images->AddEntryFromMemory("a0", ".png", kuvo_test::EncodedPicture(8, 8, Qt::blue));
        a.PageData->RebuildThumbnails();
    };
    const Row rows[] = {
        {"用紙サイズの設定", TActionId::FileNewPerperSizeAction,
         [](QDialog& d) {
             auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
             sheet.LabeledEdit1->setFocus();
             sheet.LabeledEdit1->selectAll();
             QTest::keyClicks(sheet.LabeledEdit1, "420");
             QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
         },
         {}, [](TChildForm& a) { EXPECT_EQ(a.PageData->Page->width, 420); }},
        {"グリッド設定", TActionId::SetGridAction,
         [](QDialog& d) {
             auto& grid = dynamic_cast<TGridDlg&>(d);
             grid.ComboBox1->lineEdit()->selectAll();
             QTest::keyClicks(grid.ComboBox1->lineEdit(), "7");
             QTest::mouseClick(grid.OKBtn, Qt::LeftButton);
         },
         {}, [](TChildForm& a) { EXPECT_EQ(a.PageData->Page->gridDx, 7); }},
        {"レイヤ設定", TActionId::LayerDlgAction,
         [this](QDialog& d) {
             auto& list = dynamic_cast<TRefLayerDlg&>(d);
             // The layer renamed in its property dialog, which the click
             // brings up.
             dialogs_.Add([](QDialog& p) {
                 auto& property = dynamic_cast<TLayerPropertyDlg&>(p);
                 property.Edit_Name->setText(QStringLiteral("kept"));
                 QTest::mouseClick(property.OKBtn, Qt::LeftButton);
             });
             QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
             QTest::mouseClick(list.OKBtn, Qt::LeftButton);
         },
         {},
         [](TChildForm& a) {
             EXPECT_EQ(a.UndoCount(), 1);
             EXPECT_EQ(a.PageData->Page->modified, 1);
             EXPECT_EQ(a.PageData->CurrentLayer()->layerName, "kept");
         }},
        {"属性の選択 (F8)", TActionId::ModeSelectInSelectAction, PressOk, {},
         [](TChildForm& a) { EXPECT_EQ(a.PageData->Page->modified, 1); }},
        // What the question gives, the selection has already: no change.
        {"文字属性", TActionId::AttrFontStyleAction, PressOk, {},
         [](TChildForm& a) { EXPECT_EQ(a.PageData->Page->modified, 0); }},
        {"図形保存", TActionId::EditSelectSaveAction, {}, saved,
         [&saved](TChildForm&) { EXPECT_TRUE(FileExists(saved)); }},
        {"JW_CADファイル", TActionId::ExportJwcAction, {}, Folder() + "kept.jwc",
         [this](TChildForm&) { EXPECT_TRUE(FileExists(Folder() + "kept.jwc")); }},
        {"図形読込", TActionId::EditSelectLoadAction, {}, saved,
         [](TChildForm& a) { EXPECT_EQ(a.PageData->CurrentLayer()->GetCount(), 2); }},
        {"名前をつけて保存", TActionId::FileSaveAs1, {}, Folder() + "kept.vp3",
         [](TChildForm& a) { EXPECT_EQ(a.windowTitle(), QStringLiteral("kept.vp3")); }},
        {"レイヤ削除", TActionId::LayerDeleteAction, {}, {},
         [](TChildForm& a) { EXPECT_EQ(a.PageData->Page->GetCount(), 1); }, true,
         [](TChildForm& a) { a.AddLayer(); }},
        {"ブロック図形", TActionId::InsertBlockAction,
         [](QDialog& d) { QTest::mouseClick(dynamic_cast<TZukeiDlg&>(d).CancelBtn, Qt::LeftButton); }, {},
         [](TChildForm& a) { EXPECT_TRUE(a.PageData->Selection.empty()); }},
        {"画像", TActionId::InsertImageAction, {}, picture,
         [](TChildForm& a) { EXPECT_EQ(a.PageData->Images->Count(), 1); }},
        {"テクスチャ 追加", TActionId::InsertAddTextureAction, {}, picture,
         [](TChildForm& a) { EXPECT_EQ(a.PageData->Images->Count(), 2); }, false, onePicture},
        {"テクスチャの選択と設定",
         [this] { QTest::mouseClick(main_->AttributeBar().AttrTextureSettingButton, Qt::LeftButton); },
         [](QDialog& d) { QTest::mouseClick(dynamic_cast<TTexDlg&>(d).OKBtn, Qt::LeftButton); }, {},
         [](TChildForm& a) { EXPECT_EQ(a.PageData->Page->imageIndex, 0); }, false, onePicture},
    };
    MeanwhileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    MeanwhilePrompter asker(prompter_);
    ScopedPrompter installedAsker(asker);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // The drawing A as a drafter leaves it: one line, selected.
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        keptThrough_ = false;
        other_ = nullptr;
        ASSERT_NO_FATAL_FAILURE(DrawSelectedLine());
        if (row.prepare)
            row.prepare(*form_);
        form_->PageData->Page->modified = 0;
        if (row.answer) {
            dialogs_.Add([&](QDialog& d) {
                CloseAndBringAnotherToTheFront();
                row.answer(d);
            });
        } else if (row.question) {
            // Its answer first: none left over from the rows before.
            prompter_ = ScriptedPrompter();
            prompter_.AddAnswer(MessageResult::Ok);
            asker.meanwhile = [this] { CloseAndBringAnotherToTheFront(); };
        } else {
            chooser.AddChoice(row.chosen);
            chooser.meanwhile = [this] { CloseAndBringAnotherToTheFront(); };
        }
        if (const auto* action = std::get_if<TActionId>(&row.start))
            main_->Action(*action)->trigger();
        else
            std::get<std::function<void()>>(row.start)();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(keptThrough_);
        ASSERT_NE(window_, nullptr) << "the drawing stays";
        EXPECT_EQ(SaveQuestionsAsked(), 0);
        EXPECT_TRUE(dialogs_.AllStepsUsed());
        row.check(*form_);
        ExpectTheOtherUntouched();
    }
}

}  // namespace
