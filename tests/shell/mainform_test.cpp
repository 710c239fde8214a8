#include "shell/mainform.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/scriptedprompter.h"
#include "shell/documenthost.h"
#include "platform/filechooser.h"
#include "shell/filehistory.h"
#include "platform/stringlist.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

namespace {

using Names = std::vector<AnsiString>;

// Document windows for the main window's tests: plain sub-windows named as
// the document window names them, with saving that succeeds or fails.
class FakeDocumentHost : public TDocumentHost {
public:
    QMdiSubWindow* OpenDocumentWindow(QMdiArea& area, const AnsiString& name) override
    {
        // Keeps the name just as the form passed it, folder included, so a test sees both the path
        // and the number of openings.
        opened.push_back(name);
        auto* window = area.addSubWindow(new QWidget);
        // Closing then destroys the sub-window instead of hiding it, and that destruction is what
        // takes its entry out of documents.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A drawing read from a foreign file takes the native extension, as
        // the document window names it.
        const bool exists = FileExists(name);
        // An existing "/x/plan.jww" becomes file name "plan.vp3" with source "/x/plan.jww". A name
        // with no file behind it, such as "NONAME1", stays as it is, without an extension and with
        // an empty source.
        documents[window] = Document{exists ? ChangeFileExt(ExtractFileName(name), ".vp3") : ExtractFileName(name),
                                     ExtractFilePath(name), exists ? name : AnsiString()};
        // The window is half destroyed when this runs, so its pointer serves only as a key. The
        // lambda holds this, so the host must outlive its windows; it does, being a fixture member
        // while the forms are local to the tests.
        QObject::connect(window, &QObject::destroyed, [this, window] { documents.erase(window); });
        // The title gets the extension even when the stored name has none: "NONAME1" is shown as
        // "NONAME1.vp3".
        window->setWindowTitle(Cp932ToQString(ChangeFileExt(ExtractFileName(name), ".vp3")));
        window->showMaximized();
        return window;
    }
    bool IsDocumentWindow(const QMdiSubWindow& window) const override
    {
        // The map's keys are non-const pointers; the cast serves the lookup alone and the window
        // is not changed.
        return documents.count(const_cast<QMdiSubWindow*>(&window)) != 0;
    }
    AnsiString DocumentFileName(const QMdiSubWindow& window) const override
    {
        // at() throws for a window without an entry, so these three getters may be asked only
        // about windows that IsDocumentWindow accepts.
        return documents.at(const_cast<QMdiSubWindow*>(&window)).fileName;
    }
    AnsiString DocumentFolder(const QMdiSubWindow& window) const override
    {
        return documents.at(const_cast<QMdiSubWindow*>(&window)).folder;
    }
    AnsiString DocumentSourcePath(const QMdiSubWindow& window) const override
    {
        return documents.at(const_cast<QMdiSubWindow*>(&window)).source;
    }
    bool CloseQuery(QMdiSubWindow& window) override
    {
        // Noted before the answer is given, so the list shows the order of the questions and where
        // the asking stopped.
        asked.push_back(QStringToCp932(window.windowTitle()));
        return refusing.count(&window) == 0;
    }
    // CloseQuery works out its answer anew from refusing each time, so there is no stored answer
    // to drop.
    void ForgetCloseAnswer(QMdiSubWindow&) override {}
    bool SaveDocumentAs(QMdiSubWindow& window, const AnsiString& path) override
    {
        // Noted before the outcome is decided, so a failed attempt is in the list too.
        saved.push_back(path);
        if (!saveSucceeds)
            return false;
        // The written path becomes the source, which marks the file as the document's own for
        // later saves.
        documents[&window] = Document{ExtractFileName(path), ExtractFilePath(path), path};
        window.setWindowTitle(Cp932ToQString(ExtractFileName(path)));
        return true;
    }

    struct Document {
        AnsiString fileName;
        AnsiString folder;
        AnsiString source;
    };
    // An entry lives from OpenDocumentWindow until the window is destroyed; a successful save
    // replaces it.
    std::map<QMdiSubWindow*, Document> documents;
    Names opened;
    Names saved;
    Names asked;
    // Filled and cleared by the tests; the windows in it answer no when asked to close.
    std::set<QMdiSubWindow*> refusing;
    bool saveSucceeds = true;
};

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // The trailing slash lets the tests append a bare file name to folder_.
        folder_ = FromFileSystemPath(temp_.path().toStdString()) + "/";
        // Only the name is set here. Without a WriteIni the file does not exist, which is what a
        // first start and the refused close rely on.
        ini_ = folder_ + "kuvo.ini";
    }
    // Call WriteIni before this, because the tests expect toolbar places and pen widths to be in
    // force as soon as it returns. The host is set at once, since without it New and Open stay
    // disabled.
    std::unique_ptr<TDPMainForm> Make()
    {
        auto form = std::make_unique<TDPMainForm>(ini_);
        form->SetDocumentHost(&host_);
        return form;
    }
    // Takes section, key and value triples. The assertion inside leaves only this function: a
    // failed write marks the test as failed, but the caller runs on.
    void WriteIni(const std::vector<std::tuple<const char*, const char*, const char*>>& keys)
    {
        TMemIniFile ini(ini_);
        for (const auto& [section, key, value] : keys)
            ini.WriteString(section, key, value);
        ASSERT_TRUE(ini.UpdateFile());
    }

    QTemporaryDir temp_;
    AnsiString folder_;
    AnsiString ini_;
    FakeDocumentHost host_;
    ScriptedPrompter prompter_;
    // Declared after prompter_, so it is destroyed first and the prompter is still alive when its
    // installation ends.
    ScopedPrompter installedPrompter_{prompter_};
};

TEST_F(MainFormTest, AFirstStartOpensAt800x600ThenMaximised)
{
    auto form = Make();
    EXPECT_EQ(form->SavedRect(), QRect(0, 0, 800, 600));
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->size(), QSize(800, 600));
    form->ShowAsSaved();
    EXPECT_TRUE(form->isMaximized());
    // With no ini each of the eleven widths has its default; the test of widths from the ini falls
    // back on one of these.
    EXPECT_EQ(std::vector<double>(form->PenWidths().begin(), form->PenWidths().end()),
              (std::vector<double>{0.08, 0.1, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.8, 0.9, 1.0}));
    EXPECT_EQ(form->ApplicationTitle(), AnsiString("kuvo_"));
}

TEST_F(MainFormTest, TheSavedStateDecidesHowTheWindowShows)
{
    // State 0 shows the window normally; 1 and 2 both bring it up maximised, and no state brings
    // it up minimised.
    const struct {
        const char* state;
        bool maximised;
    } cases[] = {{"0", false}, {"1", true}, {"2", true}};
    for (const auto& c : cases) {
        WriteIni({{"mForm", "Left", "30"}, {"mForm", "Top", "40"}, {"mForm", "Width", "700"},
                  {"mForm", "Height", "500"}, {"mForm", "WindowState", c.state}});
        auto form = Make();
        form->ShowAsSaved();
        EXPECT_EQ(form->isMaximized(), c.maximised) << c.state;
        EXPECT_FALSE(form->isMinimized());
        // The saved size is comparable only in the normal state, as a maximised window takes its
        // size from the screen.
        if (!c.maximised) {
            EXPECT_EQ(form->size(), QSize(700, 500));
        }
    }
}

// A window closed in the normal state comes back in the rectangle it was
// saved with, however narrow: the toolbars (the one carrying the menu bar
// too) give way and put what does not fit behind their extension button.
TEST_F(MainFormTest, ANarrowSavedWindowComesBackExactly)
{
    for (const QRect saved : {QRect(10, 20, 700, 500), QRect(10, 20, 400, 300)}) {
        // The strings made by to_string live until the whole call ends, so the c_str pointers stay
        // valid while WriteIni uses them.
        WriteIni({{"mForm", "Left", std::to_string(saved.left()).c_str()},
                  {"mForm", "Top", std::to_string(saved.top()).c_str()},
                  {"mForm", "Width", std::to_string(saved.width()).c_str()},
                  {"mForm", "Height", std::to_string(saved.height()).c_str()},
                  {"mForm", "WindowState", "0"}});
        auto form = Make();
        form->ShowAsSaved();
        // The geometry is read only once the window is on screen and the pending layout events are
        // done; earlier values could still change.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        // The place of the frame and the size inside it, as the ini keeps them.
        EXPECT_EQ(QRect(form->pos(), form->size()), saved);
        // A minimum wider than the saved 400 pixels would let the layout push the window out of
        // its saved rectangle.
        EXPECT_LE(form->minimumSizeHint().width(), saved.width());
        // The menu bar is still there, the menus that do not fit behind its
        // extension button.
        EXPECT_TRUE(form->Toolbar("Toolbar_Menu")->isVisible());
        // This is the object name Qt itself gives the menu bar's extension button, so the lookup
        // depends on Qt's internals.
        const auto* extension = form->Toolbar("Toolbar_Menu")->findChild<QToolButton*>(
            QStringLiteral("qt_menubar_ext_button"));
        ASSERT_NE(extension, nullptr);
        EXPECT_TRUE(extension->isVisible());
    }
}

TEST_F(MainFormTest, PenWidthsComeFromTheIni)
{
    // Indices 0 and 10 are the two ends of the list. "abc" is not a number, so width 5 keeps its
    // default of 0.45.
    WriteIni({{"mPenWidth", "0", "0.13"}, {"mPenWidth", "10", "2"}, {"mPenWidth", "5", "abc"}});
    auto form = Make();
    EXPECT_DOUBLE_EQ(form->PenWidths()[0], 0.13);
    EXPECT_DOUBLE_EQ(form->PenWidths()[10], 2.0);
    EXPECT_DOUBLE_EQ(form->PenWidths()[5], 0.45);
}

TEST_F(MainFormTest, ToolbarsGoToTheDockOfTheirTag)
{
    // Tags 1 and 3 are taken as written. 6 and -3 lie outside the 0 to 3 of the table below, and
    // those two bars are expected at 2 and 0.
    WriteIni({{"ToolBar_Edit", "Tag", "1"}, {"ToolBar_Show", "Tag", "6"}, {"Toolbar_Get", "Tag", "-3"},
              {"ToolBar_Sen", "Tag", "3"}});
    auto form = Make();
    const std::map<std::string, int> expected = {
        {"ToolBar_File", 0}, {"ToolBar_Edit", 1}, {"Toolbar_Get", 0},    {"Toolbar_Arri", 0},
        {"ToolBar_Insert", 0}, {"ToolBar_Show", 2}, {"Toolbar_Menu", 0}, {"ToolBar_Sen", 3},
        {"ToolBar_Polygon", 2}};
    // Checked first because at() below throws for a toolbar the table does not name.
    ASSERT_EQ(form->Toolbars().size(), expected.size());
    for (QToolBar* toolbar : form->Toolbars()) {
        EXPECT_EQ(form->ToolbarTag(*toolbar), expected.at(toolbar->objectName().toStdString()))
            << toolbar->objectName().toStdString();
        EXPECT_TRUE(toolbar->isMovable());
        EXPECT_TRUE(toolbar->isFloatable());
    }
}

TEST_F(MainFormTest, ClosingWritesThePlacesThatTheNextStartReads)
{
    {
        auto form = Make();
        form->ShowAsSaved();
        // removeToolBar also hides the bar, so it has to be shown again after it is added at the
        // bottom.
        form->removeToolBar(form->Toolbar("ToolBar_Insert"));
        form->addToolBar(Qt::BottomToolBarArea, form->Toolbar("ToolBar_Insert"));
        form->Toolbar("ToolBar_Insert")->show();
        // Changes the form's own list through the reference; closing the form carries the value
        // into the ini.
        form->PenWidths()[3] = 0.3;
        ASSERT_TRUE(form->close());
    }
    const TMemIniFile ini(ini_);
    // The fallback of -1 differs from each expected value, so a missing key fails the check.
    EXPECT_EQ(ini.ReadInteger("mForm", "WindowState", -1), 2);
    // The window was maximised when it closed, yet the width kept is that of its normal state.
    EXPECT_EQ(ini.ReadInteger("mForm", "Width", -1), 800);
    EXPECT_EQ(ini.ReadInteger("ToolBar_Insert", "Tag", -1), 1);
    EXPECT_EQ(ini.ReadInteger("ToolBar_Sen", "Tag", -1), 2);
    EXPECT_TRUE(ini.ValueExists("ToolBar_Insert", "Left"));
    EXPECT_TRUE(ini.ValueExists("mFile", "AddLayerFolder"));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("mPenWidth", "3", 0), 0.3);
    EXPECT_TRUE(ini.SectionExists("default_path"));
    auto again = Make();
    EXPECT_EQ(again->ToolbarTag(*again->Toolbar("ToolBar_Insert")), 1);
    EXPECT_DOUBLE_EQ(again->PenWidths()[3], 0.3);
}

TEST_F(MainFormTest, NewTwiceGivesNoname1AndNoname2)
{
    auto form = Make();
    // Triggering a disabled action does nothing, so this also needs the host that Make sets.
    form->Action(TActionId::FileNew1)->trigger();
    form->Action(TActionId::FileNew1)->trigger();
    EXPECT_EQ(host_.opened, (Names{"NONAME1", "NONAME2"}));
    const auto windows = form->DocumentWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->windowTitle(), QStringLiteral("NONAME2.vp3"));
    EXPECT_EQ(form->ApplicationTitle(), AnsiString("kuvo - NONAME2.vp3"));
    EXPECT_EQ(form->LastDeactivatedForm(), form.get());
}

TEST_F(MainFormTest, AFileOfTheSameNameIsNotOpenedTwice)
{
    auto form = Make();
    form->OpenDocument("/one/Plan.vp3");
    // Folder and letter case do not count: "PLAN.VP3" clashes with the open "Plan.vp3", so the
    // host is not called and a message appears.
    form->OpenDocument("/two/PLAN.VP3");
    EXPECT_EQ(host_.opened, Names{"/one/Plan.vp3"});
    EXPECT_EQ(prompter_.Texts(),
              Names{Sjis(u8"すでに開いているファイル\n[ /two/PLAN.VP3 ]\nが存在します。同名ファイルを読み込むことはできません。")});
}

TEST_F(MainFormTest, WithoutDocumentWindowsTheDocumentCommandsWait)
{
    // Built directly, because Make would set the host at once.
    TDPMainForm form(ini_);
    EXPECT_FALSE(form.Action(TActionId::FileNew1)->isEnabled());
    EXPECT_FALSE(form.Action(TActionId::FileOpen1)->isEnabled());
    // A direct call goes past the disabled action, so the method itself has to cope with having no
    // host.
    form.FileNew1Execute();
    EXPECT_TRUE(form.DocumentWindows().empty());
    form.SetDocumentHost(&host_);
    EXPECT_TRUE(form.Action(TActionId::FileNew1)->isEnabled());
    // A host alone is not enough for Save; no document is open yet.
    EXPECT_FALSE(form.Action(TActionId::FileSave1)->isEnabled());
}

TEST_F(MainFormTest, HandedOverNamesLoseTheirPrefixes)
{
    auto form = Make();
    // The first name loses "-del ", the second its "-O:<print> " and the trailing blank, and the
    // third has nothing left, so it opens nothing.
    form->ReceiveHandOver("-del /a/x.vp3");
    form->ReceiveHandOver("-O:<print> /b/y.jwc ");
    form->ReceiveHandOver("-del ");
    EXPECT_EQ(host_.opened, (Names{"/a/x.vp3", "/b/y.jwc"}));
}

TEST_F(MainFormTest, TheFirstCommandLineOpensOnce)
{
    auto form = Make();
    // A path with a blank arrives in two pieces: "/d/my" and "plan.JWW" are joined to "/d/my
    // plan.JWW". The extension counts in capitals too, and the last two arguments open nothing.
    form->SetCommandLine({"/d/my", "plan.JWW", "old.qu2", "pic.bmp"});
    form->OnIdleOpenCommandLine();
    form->OnIdleOpenCommandLine();
    EXPECT_EQ(host_.opened, Names{"/d/my plan.JWW"});
}

TEST_F(MainFormTest, OnlyDrawingsAreOpenedWhenDropped)
{
    auto form = Make();
    // The extensions match whatever their case, the order of the drop is kept, and the picture and
    // the text file are passed over.
    form->OpenDroppedFiles({"/p/a.bmp", "/p/b.JWW", "/p/c.jwc", "/p/d.vp3", "/p/e.txt"});
    EXPECT_EQ(host_.opened, (Names{"/p/b.JWW", "/p/c.jwc", "/p/d.vp3"}));
}

TEST_F(MainFormTest, OpenAddsTheNameToTheRecentFiles)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    // Answers are used in order: the first Open gets the path, the second is cancelled and must
    // change nothing.
    chooser.AddChoice("/w/site/a.vp3");
    chooser.AddCancel();
    auto form = Make();
    form->DefFolder().OpenFile = "/w/start";
    form->Action(TActionId::FileOpen1)->trigger();
    form->Action(TActionId::FileOpen1)->trigger();
    EXPECT_EQ(host_.opened, Names{"/w/site/a.vp3"});
    ASSERT_EQ(chooser.Requests().size(), 2u);
    EXPECT_EQ(chooser.Requests()[0].folder, AnsiString("/w/start"));
    EXPECT_EQ(chooser.Requests()[0].defaultExt, AnsiString(".vp3"));
    // The folder of the chosen file, without its trailing slash, replaces the starting folder, and
    // the cancelled dialog leaves it so.
    EXPECT_EQ(form->DefFolder().OpenFile, AnsiString("/w/site"));
    ASSERT_EQ(form->FileHistory().Entries().Count(), 1);
    EXPECT_EQ(form->FileHistory().Entries()[0], AnsiString("/w/site/a.vp3"));
    // A click on the item opens the file again (here refused: it is open).
    form->FileHistory().Items()[0]->trigger();
    EXPECT_EQ(prompter_.Texts().size(), 1u);
}

TEST_F(MainFormTest, SaveOfADocumentWithoutTheNativeExtensionRunsSaveAs)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    chooser.AddChoice("/s/new.vp3");
    auto form = Make();
    form->FileNew1Execute();
    // Queued before the action runs, because the question is asked and answered inside the
    // trigger.
    prompter_.AddAnswer(MessageResult::Ok);
    form->Action(TActionId::FileSave1)->trigger();
    EXPECT_EQ(prompter_.Texts(), Names{Sjis(u8"上書き保存してよいですか？")});
    EXPECT_EQ(host_.saved, Names{"/s/new.vp3"});
    ASSERT_EQ(chooser.Requests().size(), 1u);
    // The stored name is "NONAME1"; the form adds the extension for the dialog's proposal.
    EXPECT_EQ(chooser.Requests()[0].fileName, AnsiString("NONAME1.vp3"));
    EXPECT_EQ(form->ApplicationTitle(), AnsiString("kuvo - new.vp3"));
    EXPECT_EQ(form->FileHistory().Entries()[0], AnsiString("/s/new.vp3"));
    // Now the document is native: Save writes it in place after the question.
    prompter_.AddAnswer(MessageResult::Ok);
    form->FileSave1Execute();
    EXPECT_EQ(host_.saved, (Names{"/s/new.vp3", "/s/new.vp3"}));
    // Cancelling the question saves nothing.
    prompter_.AddAnswer(MessageResult::Cancel);
    form->FileSave1Execute();
    EXPECT_EQ(host_.saved.size(), 2u);
}

TEST_F(MainFormTest, SavingADrawingReadFromJwwAsksBeforeReplacingAnotherFile)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    // Both files must really exist: the first makes the host treat the drawing as read from disk
    // and rename it to plan.vp3, the second is the other file that name would hit.
    ASSERT_TRUE(SafeSaveFile(folder_ + "plan.jww", "jww"));
    ASSERT_TRUE(SafeSaveFile(folder_ + "plan.vp3", "older drawing"));
    auto form = Make();
    form->OpenDocument(folder_ + "plan.jww");
    // No: the other file stays, and the save dialog offers another name.
    prompter_.AddAnswer(MessageResult::Ok);
    // Answers the second question, whether to replace; the Ok before it answers the usual one
    // about saving.
    prompter_.AddAnswer(MessageResult::No);
    chooser.AddCancel();
    form->FileSave1Execute();
    EXPECT_TRUE(host_.saved.empty());
    EXPECT_EQ(chooser.Requests().size(), 1u);
    ASSERT_EQ(prompter_.History().size(), 2u);
    EXPECT_EQ(prompter_.History()[1].text,
              Sjis(u8"[ ") + folder_ + Sjis(u8"plan.vp3 ]\nは既に存在します。置き換えますか？"));
    // Yes: written in place; from then on the file is its own and Save
    // asks only the usual question.
    prompter_.AddAnswer(MessageResult::Ok);
    prompter_.AddAnswer(MessageResult::Yes);
    form->FileSave1Execute();
    EXPECT_EQ(host_.saved, Names{folder_ + "plan.vp3"});
    prompter_.AddAnswer(MessageResult::Ok);
    form->FileSave1Execute();
    EXPECT_EQ(host_.saved.size(), 2u);
    // Two questions for the refused save, two for the accepted one and one for the last make five.
    EXPECT_EQ(prompter_.History().size(), 5u);
    EXPECT_TRUE(prompter_.AllAnswersUsed());
}

TEST_F(MainFormTest, AFailedSaveAsLeavesNamesAndRecentFilesAlone)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    chooser.AddChoice("/s/x.vp3");
    auto form = Make();
    form->FileNew1Execute();
    // Switched off only now, after the document has been opened.
    host_.saveSucceeds = false;
    form->FileSaveAs1Execute();
    // The attempt was made, so the unchanged title and empty history below come from its failure.
    EXPECT_EQ(host_.saved, Names{"/s/x.vp3"});
    EXPECT_EQ(form->FileHistory().Entries().Count(), 0);
    EXPECT_EQ(form->DocumentWindows()[0]->windowTitle(), QStringLiteral("NONAME1.vp3"));
}

TEST_F(MainFormTest, ADocumentWindowThatRefusesToCloseKeepsTheProgramOpen)
{
    auto form = Make();
    form->FileNew1Execute();
    form->FileNew1Execute();
    form->FileNew1Execute();
    // The second of three refuses, so the asking goes to NONAME1 and NONAME2 and stops before
    // NONAME3.
    host_.refusing.insert(form->DocumentWindows()[1]);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(host_.asked, (Names{"NONAME1.vp3", "NONAME2.vp3"}));
    // NONAME1 had agreed but is still open: no window closes until all have been asked.
    EXPECT_EQ(form->DocumentWindows().size(), 3u);
    EXPECT_FALSE(FileExists(ini_));
    host_.refusing.clear();
    EXPECT_TRUE(form->close());
    // Windows deleted on close go through a deferred delete, which has to be delivered by hand as
    // no event loop is running here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->DocumentWindows().empty());
    EXPECT_TRUE(FileExists(ini_));
}

TEST_F(MainFormTest, FloatingToolbarsFollowTheWindowAfterItsFirstMoves)
{
    // The normal state matters, since the test has to move the window.
    WriteIni({{"mForm", "WindowState", "0"}, {"mForm", "Width", "1100"}, {"mForm", "Height", "700"}});
    auto form = Make();
    form->ShowAsSaved();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QToolBar* floating = form->Toolbar("ToolBar_Polygon");
    QToolBar* docked = form->Toolbar("ToolBar_Sen");
    form->removeToolBar(floating);
    // A toolbar counts as floating when it is a window of its own, which the Tool flag makes it.
    // setParent hides it, hence the show below.
    floating->setParent(form.get(), Qt::Tool | Qt::FramelessWindowHint);
    floating->move(300, 300);
    floating->show();
    ASSERT_TRUE(floating->isFloating());
    const QPoint dockedAt = docked->pos();
    // The moves that place the window move nothing.
    for (int i = 0; i < 3; ++i) {
        form->move(form->pos() + QPoint(1, 0));
        QCoreApplication::processEvents();
    }
    // Read after the three placing moves, so the check measures the next move alone.
    const QPoint before = floating->pos();
    form->move(form->pos() + QPoint(10, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(floating->pos(), before + QPoint(10, 5));
    // A docked bar's position is relative to the main window, so it stays the same when the window
    // moves.
    EXPECT_EQ(docked->pos(), dockedAt);
}

TEST_F(MainFormTest, MenusToolbarsAndStatusPanelsAreThere)
{
    auto form = Make();
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->FileMenu()->objectName(), QStringLiteral("FileMenu"));
    EXPECT_EQ(form->MacroMenu()->objectName(), QStringLiteral("MacroMenu"));
    for (const char* name : {"FileNew1", "FileOpen1", "FileSave1", "FileSaveAs1", "FileClose1", "FileExit1"}) {
        const std::optional<TActionId> id = ActionIdNamed(name);
        ASSERT_TRUE(id.has_value()) << name;
        ASSERT_NE(form->Action(*id), nullptr) << name;
        EXPECT_EQ(form->Action(*id)->objectName(), QString::fromLatin1(name));
    }
    EXPECT_EQ(form->Action(TActionId::FileNew1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_FALSE(form->Toolbar("ToolBar_File")->actions().isEmpty());
    EXPECT_EQ(form->StatusPanel(1)->width(), 200);
    EXPECT_EQ(form->StatusPanel(2)->width(), 100);
    EXPECT_EQ(form->StatusPanel(3)->width(), 22);
    EXPECT_EQ(form->SheetPanelRect().width(), 200);
    // The rectangle is in the status bar's coordinates: it starts at panel 2 and takes the bar's
    // full height.
    EXPECT_EQ(form->LayerPanelRect(), QRect(form->StatusPanel(2)->x(), 0, 100, form->statusBar()->height()));
    // right() is the last pixel inside the rectangle, so panels that touch still pass.
    EXPECT_LT(form->SheetPanelRect().right(), form->LayerPanelRect().left());
}

}  // namespace

namespace {

// KUVO_SHOT=path writes a picture of the main window with two documents, for
// looking at the window without a display.
TEST_F(MainFormTest, PictureOfTheWindow)
{
    const char* shot = std::getenv("KUVO_SHOT");
    if (shot == nullptr)
        GTEST_SKIP() << "KUVO_SHOT not set";
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    WriteIni({{"ToolBar_Show", "Tag", "1"}});
    {
        // The list of recent files is put beside the ini before the form is built.
        TStringList history;
        history.Add("/home/user/drawings/projects/site/ground-floor.vp3");
        history.Add("/tmp/b.jww");
        history.SaveToFile(folder_ + "History.zzz");
    }
    auto form = Make();
    form->resize(1100, 700);
    form->show();
    form->FileNew1Execute();
    form->FileNew1Execute();
    form->StatusPanel(0)->setText(QString::fromUtf8(u8"<L>任意点 <R>検索点"));
    form->StatusPanel(1)->setText(QStringLiteral("A4 1/1"));
    form->StatusPanel(2)->setText(QString::fromUtf8(u8"レイヤ０"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(100);
    // The picture format follows the path's suffix, so KUVO_SHOT needs an image extension.
    EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(shot)));
    // popup returns at once, where exec would hold the test until the menu closed.
    form->FileMenu()->popup(form->mapToGlobal(QPoint(10, 30)));
    QTest::qWait(100);
    // The open menu is a window of its own and is not part of the form's picture, so it gets a
    // second file named after the first.
    EXPECT_TRUE(form->FileMenu()->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".menu.png")));
}

}  // namespace
