// Command files run from the Tools menu, from its recent list and by
// Shift+Esc, and the outside programs they start.

#include "tests/shell/mainwindow_fixture.h"

#include "editor/toolmode.h"
#include "figures/layers.h"
#include "platform/desktopopener.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/processrunner.h"
#include "shell/filehistory.h"

#include <QMenu>
#include <QMenuBar>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Literals in this source are UTF-8, while the program's own strings are CP932, so expected texts
// pass through here before they are compared.
AnsiString S(const char* utf8) { return Sjis(utf8); }

// Runs command files through the real window and reads what they did mostly from the log that
// their print statements write. File choices come from chooser_ and answers to input boxes from
// the fixture's prompter_, so both must be queued before the run is started.
class MacroUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // The log stands in the settings folder, not among the test's own files. One left there
        // would make Log() report a run that never took place.
        DeleteFile(LogFile());
    }
    AnsiString Dir() const { return FromFileSystemPath(temp_.path().toStdString()); }
    static AnsiString LogFile() { return TDefFolder::GetSettingsFolder() + "/macroerr.txt"; }
    // A command file in the test's folder (the program in UTF-8, written in CP932).
    AnsiString WriteFile(const char* name, const std::string& program) const
    {
        const AnsiString path = Dir() + "/" + name;
        std::ofstream(FileSystemPath(path), std::ios::binary) << Sjis(program);
        return path;
    }
    // The log as UTF-8, or "(none)" when it can't be read. That keeps a run that printed nothing
    // apart from no run at all, and lets a test wait for a run by polling until the answer
    // changes.
    static std::string Log()
    {
        std::string bytes;
        if (!ReadWholeFile(LogFile(), bytes))
            return "(none)";
        return Cp932ToUtf8(bytes);
    }
    // Unmodify() clears the page's flag just before the step under test, so that what Modified()
    // reads afterwards comes from that step and not from the preparation.
    bool Modified() const { return form_->PageData->Page->modified != 0; }
    void Unmodify() { form_->PageData->Page->modified = 0; }
    // Copies the names in the history's own order, which is the newest first.
    std::vector<AnsiString> Recent() const
    {
        std::vector<AnsiString> names;
        const TStringList& entries = main_->MacroHistory().Entries();
        for (int i = 0; i < entries.Count(); ++i)
            names.push_back(entries[i]);
        return names;
    }

    // Must be declared before installedChooser_, which is built on it. Members are destroyed in
    // reverse, so the chooser outlives its installation.
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

// A runner that notes what the main window shows while it waits.
class WatchingRunner : public ProcessRunner {
public:
    explicit WatchingRunner(std::function<void()> watch, int code) : watch_(std::move(watch)), code_(code) {}
    // Calls whileWaiting once before watch_, so watch_ sees the window as the caller's waiting
    // callback left it. The code given to the constructor is then returned as the program's exit
    // code.
    int Run(const AnsiString& line, const std::function<void()>& whileWaiting) override
    {
        lines.push_back(line);
        whileWaiting();
        watch_();
        return code_;
    }
    std::vector<AnsiString> lines;

private:
    std::function<void()> watch_;
    int code_;
};

// One choice of three files: .TXT and .txt both count as command files, so the extension's letter
// case doesn't matter, and other.dat is passed over without ending the series.
TEST_F(MacroUserTest, TxtFilesRunAndEnterTheRecentListOthersAreSkipped)
{
    const AnsiString upper = WriteFile("first.TXT", "print 1\n");
    const AnsiString other = WriteFile("other.dat", "print 2\n");
    const AnsiString lower = WriteFile("second.txt", "print 3\n");
    chooser_.AddChoices({upper, other, lower});
    Unmodify();
    main_->Action(TActionId::OpenMacroFileAction)->trigger();
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(chooser_.Requests()[0].folder, TDefFolder::GetProgramFolder() + "/" + S("ツール"));
    EXPECT_EQ(chooser_.Requests()[0].filter, S("コマンドファイル(*.txt)|*.txt"));
    EXPECT_EQ(chooser_.Requests()[0].fileName, AnsiString());
    // The last file run leaves the log; printing changes nothing a save
    // writes, and the drawing is not marked.
    EXPECT_EQ(Log(), "3\n");
    EXPECT_FALSE(Modified());
    // second.txt ran last and so stands first. other.dat was not run and is not listed either.
    EXPECT_EQ(Recent(), (std::vector<AnsiString>{lower, upper}));
}

TEST_F(MacroUserTest, WithoutADocumentTheFilesOnlyEnterTheList)
{
    const AnsiString file = WriteFile("only.txt", "print 1\n");
    main_->FileClose1Execute();
    QCoreApplication::processEvents();
    ASSERT_EQ(main_->ActiveForm(), nullptr);
    LetTheRulesRun();
    // A disabled action ignores trigger(), so without this check the empty log below could come
    // from an action that never fired.
    ASSERT_TRUE(main_->Action(TActionId::OpenMacroFileAction)->isEnabled());
    chooser_.AddChoices({file});
    main_->Action(TActionId::OpenMacroFileAction)->trigger();
    EXPECT_EQ(Log(), "(none)");
    EXPECT_EQ(Recent(), std::vector<AnsiString>{file});
}

TEST_F(MacroUserTest, ACancelledChoiceRunsNothing)
{
    chooser_.AddCancel();
    main_->Action(TActionId::OpenMacroFileAction)->trigger();
    EXPECT_EQ(Log(), "(none)");
    EXPECT_TRUE(Recent().empty());
}

TEST_F(MacroUserTest, TheMenuItemStandsInTheToolsMenuAboveItsSeparator)
{
    const QList<QAction*> items = main_->MacroMenu()->actions();
    const qsizetype run = items.indexOf(main_->Action(TActionId::OpenMacroFileAction));
    // When no such separator is found, indexOf gives -1 and the order is not compared.
    const qsizetype separator = items.indexOf(main_->MacroMenu()->findChild<QAction*>(QStringLiteral("MacroMenuSen")));
    ASSERT_GE(run, 0);
    EXPECT_EQ(main_->Action(TActionId::OpenMacroFileAction)->text(), U("実行(&R)"));
    if (separator >= 0) {
        EXPECT_LT(run, separator);
    }
}

TEST_F(MacroUserTest, ARecentEntryRunsFromStepZero)
{
    const AnsiString file = WriteFile("level.txt", "print get_level()\n");
    main_->MacroHistory().Add(file);
    main_->MacroHistory().Add(AnsiString());
    QAction* entry = nullptr;
    for (QAction* item : main_->MacroMenu()->actions())
        if (item->text().contains(U("level")))
            entry = item;
    ASSERT_NE(entry, nullptr);
    // A step left over from some earlier tool. The program prints the level it sees, so the 0 in
    // the log shows that the step was reset before the program started, not merely after it.
    ToolSubStep = 3;
    entry->trigger();
    EXPECT_EQ(Log(), "0\n");
    EXPECT_EQ(ToolSubStep, 0);
}

TEST_F(MacroUserTest, ShiftEscRunsTheWindowsMacroFileOnceWithKey27)
{
    // Shift+Esc takes no file name: it runs whatever the drawing's window holds in MacroFile. 27
    // is the character code of Esc, and MacroKey is back at 0 once the run is over.
    form_->MacroFile = WriteFile("key.txt", "print get_key()\n");
    QTest::keyClick(form_->PaintBox(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(Log(), "27\n");
    EXPECT_EQ(form_->MacroKey, 0);
}

TEST_F(MacroUserTest, AValueAskedFromTheMenuIsComputedIntoTheLog)
{
    // inputbox hands back text, which val turns into a number: the queued "21" becomes 21, and 21
    // * 2 is logged as 42.
    const AnsiString file = WriteFile("twice.txt", "v = inputbox(\"値\", \"数を入力してください\", \"0\")\n"
                                                  "print val(v) * 2\n");
    chooser_.AddChoices({file});
    prompter_.AddInput("21");
    // The drafter opens the Tools menu on the menu bar and clicks 実行(&R).
    auto* bar = main_->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* tools = main_->MacroMenu();
    // Goes by real mouse clicks on the menu bar and the open menu instead of trigger(), so the
    // item must be visible and hit at its own place.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, 5000));
    QAction* run = main_->Action(TActionId::OpenMacroFileAction);
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(run).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Log() != "(none)"; }, 5000));
    EXPECT_EQ(Log(), "42\n");
    ASSERT_EQ(prompter_.History().size(), 1u);
    EXPECT_EQ(prompter_.History()[0].caption, S("値"));
    EXPECT_EQ(prompter_.History()[0].text, S("数を入力してください"));
}

TEST_F(MacroUserTest, ARunEndedByThePlatformShowsItsMessageOnceAndMarksNothing)
{
    const AnsiString file = WriteFile("typed.txt", "input a\nprint a\n");
    prompter_.AddInput("abc");
    Unmodify();
    main_->RunMacroFile(file);
    // Texts() holds the input box's text as well as messages, so 2 means the message came exactly
    // once.
    EXPECT_EQ(prompter_.Texts().size(), 2u);  // the input box, then the message
    // It changed nothing a save writes.
    EXPECT_FALSE(Modified());
}

TEST_F(MacroUserTest, ACancelledInputBoxLeavesTheDrafterLastEditAlone)
{
    // The drafter's last edit: a line, with its undo step.
    form_->PushUndo("line");
    form_->PageData->AddLine(10, 10, 50, 50, 1, 1);
    // Counted after the drafter's line and its undo step are in place. If the cancelled run undid
    // a step that was not its own, one of these counts would fall.
    const int figures = FigureCount();
    const int steps = form_->UndoCount();
    const AnsiString file = WriteFile("cancel.txt", "v = inputbox(\"a\", \"b\", \"c\")\nprint 1\n");
    prompter_.AddInputCancel();
    main_->RunMacroFile(file);
    EXPECT_EQ(FigureCount(), figures);
    EXPECT_EQ(form_->UndoCount(), steps);
    EXPECT_NE(Log().find("inputbox中止処理"), std::string::npos);
    EXPECT_EQ(prompter_.Texts().back(), S("処理は中止されました"));
}

TEST_F(MacroUserTest, SetModeEntersTheMacroModeAtStepZero)
{
    // The level is set before the mode on purpose: entering the macro mode puts the step back to
    // 0, so the 3 is lost. A macro that wants to start at another level has to call set_level
    // after set_mode, as the two-click macro below does.
    const AnsiString file = WriteFile("mode.txt", "set_level(3)\nset_mode(\"MACRO\")\n");
    main_->RunMacroFile(file);
    EXPECT_EQ(ToolMode, tmMacroMode);
    EXPECT_EQ(Prompt(), U("マクロモード"));
    EXPECT_EQ(ToolSubStep, 0);
    // The mode keeps the file's name, since later clicks in the drawing run that file again.
    EXPECT_EQ(form_->MacroFile, file);
}

TEST_F(MacroUserTest, ATwoClickLineMacroDrawsTheLineBetweenTheClickedPoints)
{
    // The file runs from its top on every click, and the level is what it remembers between runs.
    // Outside the macro mode it goes to start, which enters the mode at level 1. The click at (10,
    // 20) finds level 1 and sets 2. The click at (70, 40) finds level 2, draws the line and sets 1
    // again, ready for the next pair.
    const AnsiString file = WriteFile("twoclicks.txt",
                                      "if get_mode(\"MACRO\") = 0 then goto start\n"
                                      "if get_level() = 1 then goto first\n"
                                      "if get_level() = 2 then goto second\n"
                                      "end\n"
                                      "label start\n"
                                      "set_mode(\"MACRO\")\n"
                                      "set_level(1)\n"
                                      "set_message(\"始点を指示してください\")\n"
                                      "end\n"
                                      "label first\n"
                                      "set_level(2)\n"
                                      "set_message(\"終点を指示してください\")\n"
                                      "end\n"
                                      "label second\n"
                                      "add_line(get_mouse(\"GX1\"), get_mouse(\"GY1\"), get_mouse(\"GX2\"), get_mouse(\"GY2\"))\n"
                                      "do_paint(0)\n"
                                      "set_level(1)\n"
                                      "set_message(\"始点を指示してください\")\n");
    chooser_.AddChoices({file});
    main_->Action(TActionId::OpenMacroFileAction)->trigger();
    EXPECT_EQ(ToolMode, tmMacroMode);
    EXPECT_EQ(Prompt(), U("始点を指示してください"));
    const int before = FigureCount();
    Click(10, 20);
    EXPECT_EQ(Prompt(), U("終点を指示してください"));
    EXPECT_EQ(FigureCount(), before);
    Click(70, 40);
    EXPECT_EQ(Prompt(), U("始点を指示してください"));
    ASSERT_EQ(FigureCount(), before + 1);
    TSen* line = LineAt(before);
    ASSERT_NE(line, nullptr);
    // The clicked pixels' world points, within a pixel.
    const double pixel = 1.0 / std::fabs(form_->Canvas2d->ScaleX);
    EXPECT_NEAR(line->ends[0].x, 10, pixel);
    EXPECT_NEAR(line->ends[0].y, 20, pixel);
    EXPECT_NEAR(line->ends[1].x, 70, pixel);
    EXPECT_NEAR(line->ends[1].y, 40, pixel);
    // (40, 30) is the middle of the line from (10, 20) to (70, 40), and (40, 60) is a point well
    // off it.
    EXPECT_TRUE(InkBeside(40, 30, 40, 60)) << "shown on the screen";
    // The whole of the macro's drawing is one step.
    QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FigureCount(), before + 1) << "Undo does nothing in the macro mode";
    // The macro mode has to be left before Ctrl+Z takes effect. One press then removes the line.
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FigureCount(), before);
}

TEST_F(MacroUserTest, AHatchPatternRunThroughTheWindowsOpensAndStartsNothing)
{
    ScriptedProcessRunner runner;
    ScopedProcessRunner installedRunner(runner);
    ScriptedDesktopOpener opener;
    ScopedDesktopOpener installedOpener(opener);
    // execute is given the test's folder. The line before it adds a selected figure, which shows
    // how far the run came.
    const AnsiString file = WriteFile("pattern.hat", "add_select_line(0, 0, 10, 0)\nexecute(\"" +
                                                         std::string(Dir()) + "\")\n");
    form_->PushUndo(Sjis("ハッチ"));
    // A pattern run refuses execute with an invalid-argument message in the log and opens nothing,
    // yet the line added before that stays selected.
    windows_->RunMacroFile(form_, file, TMacroRunKind::Pattern);
    EXPECT_TRUE(opener.Paths().empty());
    EXPECT_NE(Log().find("引数が不正です"), std::string::npos) << Log();
    EXPECT_EQ(form_->PageData->Selection.size(), 1u);
    // The same file as a macro opens its folder.
    windows_->RunMacroFile(form_, file, TMacroRunKind::Full);
    EXPECT_EQ(opener.Paths(), std::vector<AnsiString>{Dir()});
    // A folder goes to the desktop opener, never to the process runner.
    EXPECT_TRUE(runner.CommandLines().empty());
}

TEST_F(MacroUserTest, TheScaleIsTheWriteLayersInSinglePrecision)
{
    form_->PageData->CurrentLayer()->scale = 30;
    // The write layer's scale of 30 reads as 1/30. In single precision that is about
    // 0.0333333350718, and less 0.0333333, times 1e10, it gives 350.718. In double precision the
    // same sum would give about 333.333, so the printed digits tell the two apart.
    main_->RunMacroFile(WriteFile("scale.txt", "print (get_scale() - 0.0333333) * 10000000000\n"));
    EXPECT_EQ(Log(), "350.718\n") << "1/30 narrowed to single precision";
}

TEST_F(MacroUserTest, ProcessStartsTheProgramWithoutAShell)
{
    const AnsiString target = Dir() + "/f";
    // Real programs are started here. sh returns its own exit code 2. echo gets "> path" as plain
    // arguments, so it ends with 0 and no file appears. A program that can't be started gives -1.
    // cat would wait forever if its input were left open.
    const AnsiString file = WriteFile("process.txt", "a = process(\"sh -c \\\"exit 2\\\"\")\nprint a\n"
                                                    "b = process(\"echo x > " + target + "\")\nprint b\n"
                                                    "c = process(\"/no/such/program\")\nprint c\n"
                                                    "d = process(\"cat\")\nprint d\n");
    Unmodify();
    main_->RunMacroFile(file);
    EXPECT_EQ(Log(), "2\n0\n-1\n0\n") << "cat reads an input that ends at once";
    EXPECT_FALSE(FileExists(target));
    // The exit code 2 of the first program marks the drawing; the next test shows that 1 does not.
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(main_->isEnabled());
}

TEST_F(MacroUserTest, ExitCodeTwoRedrawsTheActiveDrawing)
{
    ScriptedProcessRunner runner;
    ScopedProcessRunner installed(runner);
    runner.AddExitCode(2);
    runner.AddExitCode(1);
    Unmodify();
    // 2 is the code by which an outside program says that it changed the drawing. Any code is
    // still passed back to the caller as it is.
    EXPECT_EQ(main_->RunExternalProgram(*form_, "tool --one"), 2);
    EXPECT_TRUE(Modified());
    Unmodify();
    EXPECT_EQ(main_->RunExternalProgram(*form_, "tool --two"), 1);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(runner.CommandLines(), (std::vector<AnsiString>{"tool --one", "tool --two"}));
}

TEST_F(MacroUserTest, ACommandLineOf523CharactersIsRefused)
{
    ScriptedProcessRunner runner;
    ScopedProcessRunner installed(runner);
    runner.AddExitCode(5);
    // "p " and 520 letters make 522 characters, the longest line accepted; one more makes 523.
    const AnsiString fits = "p " + AnsiString(520, 'a');
    const AnsiString tooLong = fits + "a";
    EXPECT_EQ(main_->RunExternalProgram(*form_, fits), 5);
    // A refused line returns 0, the same as a program that ended well, so the result alone doesn't
    // tell them apart. The message and the runner's list do.
    EXPECT_EQ(main_->RunExternalProgram(*form_, tooLong), 0);
    EXPECT_EQ(runner.CommandLines(), std::vector<AnsiString>{fits});
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{tooLong + S(" の引数が長すぎます")});
}

TEST_F(MacroUserTest, WhileWaitingTheStatusNamesTheProgramAndTheWindowTakesNoInput)
{
    // A text of its own, so that the check after the run proves the former text was put back and
    // not just cleared.
    main_->StatusPanel(0)->setText(U("before"));
    QString shown;
    bool enabled = true;
    WatchingRunner runner(
        [&] {
            // Both values are taken inside the runner's Run, while RunExternalProgram has not yet
            // returned. Afterwards the status and the window are already restored and would show
            // nothing of the wait.
            shown = main_->StatusPanel(0)->text();
            enabled = main_->isEnabled();
        },
        0);
    ScopedProcessRunner installed(runner);
    EXPECT_EQ(main_->RunExternalProgram(*form_, "long job"), 0);
    EXPECT_EQ(shown, U("long job を処理中"));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(main_->StatusPanel(0)->text(), U("before"));
    EXPECT_TRUE(main_->isEnabled());
}

}  // namespace
