// Where a drawing is saved, as a drafter meets it: the name and folder a
// drawing was saved under stay the window's through Undo, the save dialogs
// start where the drawing lies, and a name chosen in a file dialog is a file
// of the folder the dialog shows, never of the program's working folder.

#include "filedialog_peek.h"
#include "mainwindow_fixture.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/filechooser.h"
#include "tests/formats/jww_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>

namespace {

// Three temporary folders keep the possible sources of a path apart: the one the dialogs start in,
// the one a drawing lies in and the process's working folder. A file that turns up in one of them
// shows which folder its name was resolved against, so the tests compare listings of the folders
// as well as the saved file.
class SaveNamesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because main_ is used below. An ASSERT that fails inside it
        // returns only from the base method, so the macro is needed to stop here too.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        ASSERT_TRUE(shown_.isValid());
        ASSERT_TRUE(elsewhere_.isValid());
        ASSERT_TRUE(working_.isValid());
        // Whatever lands in the working folder lands in a folder of the
        // test's own.
        formerWorking_ = QDir::currentPath();
        // The working folder belongs to the whole process, so the former one is remembered before
        // this call and put back in TearDown.
        ASSERT_TRUE(QDir::setCurrent(working_.path()));
        // The folder the program's dialogs start in.
        main_->DefFolder().SaveFile = Folder(shown_);
        main_->DefFolder().OpenFile = Folder(shown_);
        main_->DefFolder().ZukeiFile = Folder(shown_);
    }
    // The working folder is put back before the members are destroyed, so the process has left
    // working_ by the time its QTemporaryDir removes it.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        QDir::setCurrent(formerWorking_);
    }
    // The trailing slash lets callers append a bare file name: Folder(elsewhere_) + "a.vp3".
    static AnsiString Folder(const QTemporaryDir& dir) { return FromFileSystemPath(dir.path().toStdString()) + "/"; }
    // An empty folder gives an empty string, which compares equal to QString(); the tests use that
    // to say that nothing was written there.
    static QString Listing(const QTemporaryDir& dir)
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ');
    }
    // A file that can't be read gives the same empty string as an empty file. Tests that compare
    // bytes later therefore assert first that the saved bytes are not empty.
    static std::string Bytes(const AnsiString& path)
    {
        std::string bytes;
        return ReadWholeFile(path, bytes) ? bytes : std::string();
    }
    void Trigger(TActionId id) { main_->Action(id)->trigger(); }
    // A line drawn with the line tool across the drawing at height y, then
    // back in the direct selection.
    void DrawALine(double y)
    {
        // Taken anew on each call, since CloseEveryDrawing resets form_ and another drawing may
        // have become active.
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        PressButton(TActionId::DrawLineAction);
        Click(10, y);
        Click(60, y);
        Trigger(TActionId::ModeSelectShapesAction);
    }
    void CloseEveryDrawing()
    {
        for (QMdiSubWindow* window : main_->DocumentWindows()) {
            // With the mark cleared, closing has no changes to ask about and takes no answer a
            // test has queued in prompter_.
            windows_->FormOf(*window)->PageData->Page->modified = 0;
            window->close();
        }
        // Deferred deletions otherwise wait for an event loop, so they are delivered by hand here.
        // form_ is then cleared, as it may point to a form that is gone; Open, NewDrawing or
        // DrawALine sets it again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form_ = nullptr;
    }
    void Open(const AnsiString& path)
    {
        ASSERT_TRUE(main_->OpenDocument(path));
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
    }
    void NewDrawing()
    {
        main_->FileNew1Execute();
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
    }
    void WriteJwwDrawing(const AnsiString& path)
    {
        // WriteOnly truncates, so a repeated call replaces the file. The QFile closes it on
        // leaving the method, before a caller opens the drawing.
        QFile file(QString::fromStdString(FileSystemPath(path)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = jww_test::OneLineFile(420);
        file.write(bytes.data(), qint64(bytes.size()));
    }

    QTemporaryDir shown_;      // where the dialogs start
    QTemporaryDir elsewhere_;  // where a drawing lies
    QTemporaryDir working_;
    QString formerWorking_;
};

// ------------------------------------------------------------- Undo and the saved name

TEST_F(SaveNamesTest, SaveAsThenUndoThenSaveWritesTheNewFileAndLeavesTheOldOne)
{
    ScriptedFileChooser chooser;
    // Declared after the chooser it refers to, and so destroyed before it.
    ScopedFileChooser installed(chooser);
    const AnsiString a = Folder(elsewhere_) + "a.vp3";
    const AnsiString b = Folder(elsewhere_) + "b.vp3";
    ASSERT_NO_FATAL_FAILURE(DrawALine(20));
    chooser.AddChoice(a);
    Trigger(TActionId::FileSaveAs1);
    ASSERT_TRUE(FileExists(a));
    // Closing and reopening makes the state read from a.vp3 the one that Undo returns to, with one
    // line in it.
    CloseEveryDrawing();
    ASSERT_TRUE(main_->DocumentWindows().empty());

    // a.vp3 opened, a line drawn, saved as b.vp3, undone, saved.
    ASSERT_NO_FATAL_FAILURE(Open(a));
    ASSERT_NO_FATAL_FAILURE(DrawALine(40));
    ASSERT_EQ(FigureCount(), 2);
    chooser.AddChoice(b);
    Trigger(TActionId::FileSaveAs1);
    // Read after the save as b.vp3, to be compared once the last save is done: that one must leave
    // a.vp3 as it is.
    const std::string aBytes = Bytes(a);
    const std::string bSavedAs = Bytes(b);
    ASSERT_FALSE(bSavedAs.empty());
    // Undo takes the figures from two back to one, but the title must go on naming b.vp3, although
    // the drawing it goes back to was opened from a.vp3.
    Trigger(TActionId::EditUndoAction);
    ASSERT_EQ(FigureCount(), 1);
    EXPECT_EQ(main_->windowTitle(), U("kuvo - b.vp3"));

    const std::size_t asked = prompter_.Texts().size();
    prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
    Trigger(TActionId::FileSave1);
    // No other question, no dialog: the undone drawing went to b.vp3.
    EXPECT_EQ(prompter_.Texts().size(), asked + 1);
    EXPECT_TRUE(prompter_.AllAnswersUsed());
    // The two requests are the two runs of FileSaveAs1; a third would mean that FileSave1 had
    // asked for a name.
    EXPECT_EQ(chooser.Requests().size(), 2u);
    EXPECT_EQ(Bytes(a), aBytes);
    // b.vp3 was saved with two lines and is now written with one.
    EXPECT_NE(Bytes(b), bSavedAs);
    EXPECT_EQ(main_->windowTitle(), U("kuvo - b.vp3"));
    EXPECT_EQ(form_->PageData->Page->modified, 0);
}

TEST_F(SaveNamesTest, ANewDrawingUndoneToBeforeItsSaveIsSavedAgainWithoutAName)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    const AnsiString saved = Folder(elsewhere_) + "n.vp3";
    ASSERT_NO_FATAL_FAILURE(DrawALine(20));
    chooser.AddChoice(saved);
    Trigger(TActionId::FileSaveAs1);
    const std::string first = Bytes(saved);
    ASSERT_FALSE(first.empty());
    ASSERT_NO_FATAL_FAILURE(DrawALine(40));
    // Back to the empty drawing of before the save.
    Trigger(TActionId::EditUndoAction);
    // The figure count goes from 2 to 1 to 0: the first Undo removes the line drawn after the
    // save, the second the line drawn before it, from when the drawing had no file yet.
    Trigger(TActionId::EditUndoAction);
    ASSERT_EQ(FigureCount(), 0);

    prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
    Trigger(TActionId::FileSave1);
    EXPECT_EQ(chooser.Requests().size(), 1u);
    EXPECT_TRUE(prompter_.AllAnswersUsed());
    EXPECT_NE(Bytes(saved), first);
    EXPECT_EQ(main_->windowTitle(), U("kuvo - n.vp3"));
    // A save that fell back on a default name would leave a file in the dialogs' folder or the
    // working folder.
    EXPECT_EQ(Listing(shown_), QString());
    EXPECT_EQ(Listing(working_), QString());
}

// ------------------------------------------------- where the save dialogs start

TEST_F(SaveNamesTest, TheSaveDialogsStartWhereTheDrawingLies)
{
    const AnsiString there = Folder(elsewhere_);
    struct Drawing {
        const char* name;
        std::function<void()> make;
        bool ownFolder;
        const char* proposed;  // the name the dialog shows, when it is fixed
    };
    // The order of the rows matters: the second writes the c.vp3 that the third opens.
    const Drawing drawings[] = {
        {"a new drawing", [&] { NewDrawing(); }, false, nullptr},
        {"a new drawing saved",
         [&] {
             NewDrawing();
             ScriptedFileChooser chooser;
             // Installed only within this lambda, so that the road run afterwards brings up a real
             // QFileDialog for InTheDialog to look into.
             ScopedFileChooser installed(chooser);
             chooser.AddChoice(there + "c.vp3");
             Trigger(TActionId::FileSaveAs1);
             ASSERT_TRUE(FileExists(there + "c.vp3"));
         },
         true, "c.vp3"},
        {"a drawing opened", [&] { Open(there + "c.vp3"); }, true, "c.vp3"},
        {"a Jw_cad drawing opened",
         [&] {
             // The proposal keeps the source's folder and base name but takes the program's own
             // extension: plan.jww gives plan.vp3.
             WriteJwwDrawing(there + "plan.jww");
             Open(there + "plan.jww");
         },
         true, "plan.vp3"},
    };
    struct Road {
        const char* name;
        std::function<void()> ask;
    };
    const Road roads[] = {
        {"名前をつけて保存", [&] { Trigger(TActionId::FileSaveAs1); }},
        {"閉じる: 保存しますか？ はい",
         [&] {
             // Marked by hand so that closing asks whether to save; the answer Yes then leads on
             // to the save dialog.
             form_->PageData->Page->modified = 1;
             prompter_.AddAnswer(MessageResult::Yes);
             Trigger(TActionId::FileClose1);
         }},
    };
    for (const Drawing& drawing : drawings) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(drawing.name) + ", " + road.name);
            CloseEveryDrawing();
            ASSERT_NO_FATAL_FAILURE(drawing.make());
            QString folder;
            QString name;
            // The folder and name are copied out while the dialog is up, to be checked after it
            // has gone.
            const bool came = InTheDialog(road.ask, [&](QFileDialog& dialog) {
                folder = dialog.directory().absolutePath();
                // The name box is found by the object name it has in Qt's own widget dialog. If it
                // is not found, name stays empty and the check of a fixed proposal fails.
                if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name = box->text();
            });
            ASSERT_TRUE(came);
            EXPECT_EQ(folder, QDir(drawing.ownFolder ? elsewhere_.path() : shown_.path()).absolutePath());
            if (drawing.proposed != nullptr) {
                EXPECT_EQ(name, U(drawing.proposed));
            }
            EXPECT_TRUE(prompter_.AllAnswersUsed());
            // The dialog cancelled: the drawing stays open.
            EXPECT_EQ(main_->DocumentWindows().size(), 1u);
        }
    }
}

// ------------------------------------------------------ the names chosen

// Each of the program's save and open dialogs, handed back a name without
// its folder or one with a '"' (which Qt's dialog reads as a list of names).
TEST_F(SaveNamesTest, ANameChosenIsAFileOfTheDialogsFolderOrRefused)
{
    WriteJwwDrawing(Folder(shown_) + "plan.jww");
    struct Road {
        const char* name;
        std::function<void()> run;
        const char* relative;  // a name of the dialog's folder
        bool opens;
    };
    const Road roads[] = {
        {"名前をつけて保存", [&] { Trigger(TActionId::FileSaveAs1); }, "r.vp3", false},
        {"閉じる: 保存しますか？ はい",
         [&] {
             form_->PageData->Page->modified = 1;
             prompter_.AddAnswer(MessageResult::Yes);
             Trigger(TActionId::FileClose1);
         },
         "r.vp3", false},
        {"図形保存",
         [&] {
             // The figure save works on a selection: a line from (30, 20) to (50, 20) is added,
             // clicked at its middle (40, 20), and the enabling rules are run before the command
             // is triggered.
             form_->PageData->AddLine(30, 20, 50, 20, 0, 1);
             Trigger(TActionId::ModeSelectShapesAction);
             Click(40, 20);
             ASSERT_EQ(form_->PageData->Selection.size(), 1u);
             LetTheRulesRun();
             Trigger(TActionId::EditSelectSaveAction);
         },
         "r.pdz", false},
        {"開く", [&] { Trigger(TActionId::FileOpen1); }, "plan.jww", true},
    };
    for (const Road& road : roads) {
        for (const bool quoted : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (quoted ? ", a name with a quote" : ", a name without folder"));
            CloseEveryDrawing();
            ASSERT_NO_FATAL_FAILURE(NewDrawing());
            const QString shownBefore = Listing(shown_);
            const std::size_t told = prompter_.Texts().size();
            // For the first road the answers are the bare r.vp3, to be resolved against shown_,
            // and then the full path of shown_ ending in q"r.vp3, to be refused.
            const AnsiString answer = quoted ? Folder(shown_) + "q\"" + road.relative : AnsiString(road.relative);
            // A new chooser for each round, so a choice left unused does not reach the next one.
            ScriptedFileChooser chooser;
            ScopedFileChooser installed(chooser);
            chooser.AddChoice(answer);
            ASSERT_NO_FATAL_FAILURE(road.run());
            EXPECT_EQ(Listing(working_), QString());
            if (quoted) {
                EXPECT_EQ(Listing(shown_), shownBefore);
                // After the close question, if any.
                ASSERT_GT(prompter_.Texts().size(), told);
                EXPECT_EQ(prompter_.Texts().back(), NotOneFileNameMessage(answer));
                EXPECT_EQ(main_->DocumentWindows().size(), 1u);
                EXPECT_EQ(main_->ActiveForm(), form_);
            } else if (road.opens) {
                // The new drawing made for the round stays open beside the one just opened.
                ASSERT_EQ(main_->DocumentWindows().size(), 2u);
                EXPECT_EQ(windows_->DocumentSourcePath(*main_->ActiveDocumentWindow()),
                          Folder(shown_) + road.relative);
            } else {
                EXPECT_TRUE(FileExists(Folder(shown_) + road.relative));
            }
            EXPECT_TRUE(prompter_.AllAnswersUsed());
            // Two roads save as r.vp3, so a file left behind would satisfy the second one's check
            // without a save. For the open road this removes plan.jww itself, which is why it is
            // written again below.
            QFile::remove(QString::fromStdString(FileSystemPath(Folder(shown_) + road.relative)));
            WriteJwwDrawing(Folder(shown_) + "plan.jww");
        }
    }
}

// Qt's own dialog, a name with a quote typed and Enter pressed: the dialog
// says why it takes no such name and stays open.
TEST_F(SaveNamesTest, TheFileDialogRefusesANameWithAQuote)
{
    WriteJwwDrawing(Folder(shown_) + "plan.jww");
    struct Road {
        const char* name;
        TActionId command;
        const char* typed;  // after the dialog's folder
    };
    const Road roads[] = {
        {"名前をつけて保存", TActionId::FileSaveAs1, "/q\"r.vp3"},
        {"開く", TActionId::FileOpen1, "/q\"plan.jww"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const QString shownBefore = Listing(shown_);
        const std::size_t told = prompter_.Texts().size();
        const QString typed = shown_.path() + QString::fromUtf8(road.typed);
        bool came = false;
        bool stayed = false;
        // Queued before the command because Trigger does not return while the modal dialog runs;
        // the timer fires inside the dialog's own event loop. If no dialog is up, came stays false
        // and the test fails below.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            came = true;
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (box == nullptr)
                return;
            // Typed into the name box as anyone types it.
            dialog->activateWindow();
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 5000))
                return;
            box->setFocus(Qt::MouseFocusReason);
            // Selecting everything first makes the typed path replace the name the dialog proposes
            // instead of joining it.
            QTest::keySequence(box, QKeySequence::SelectAll);
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
            // Visibility is read before reject, which is needed to end the dialog so that Trigger
            // can return.
            stayed = dialog->isVisible();
            if (stayed)
                dialog->reject();
        });
        Trigger(road.command);
        ASSERT_TRUE(came);
        EXPECT_TRUE(stayed);
        // Exactly one message for one Enter, and it quotes the whole typed path, folder included.
        ASSERT_EQ(prompter_.Texts().size(), told + 1);
        EXPECT_EQ(prompter_.Texts().back(), NotOneFileNameMessage(FromFileSystemPath(typed.toStdString())));
        EXPECT_EQ(Listing(shown_), shownBefore);
        EXPECT_EQ(Listing(working_), QString());
        EXPECT_EQ(main_->DocumentWindows().size(), 1u);
        // Both roads run on the drawing the test began with, so its default title must survive the
        // refused save as well as the refused open.
        EXPECT_EQ(main_->windowTitle(), U("kuvo - NONAME1.vp3"));
    }
}

}  // namespace
