// The commands of the macro language run against a document window: the
// figures they add, the selection, the point commands, the value store, the
// macro mode, opening paths, the undo step a run makes and what a pattern
// run (a hatch file) refuses.

#include "tests/editor/childform_fixture.h"
#include "tests/macro/macro_fixture.h"

#include "editor/toolmode.h"
#include "editor/tools_hatch.h"
#include "editor/tools_macro.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "geometry/textbox.h"
#include "macro/macro.h"
#include "macro/valuestore.h"
#include "platform/desktopopener.h"
#include "platform/filechooser.h"
#include "platform/processrunner.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>

namespace {

using childtest::ChildFormTest;

// A number beyond every double, and one that is none, as a macro makes them.
constexpr std::string_view kHuge =
    "h = 1000000000000000000000000000000\n"
    "inf = h*h*h*h*h*h*h*h*h*h*h\n"
    "nan = inf - inf\n";

// Gives each test a new window and a Run method that executes program text on it. Dialogs, opened
// paths and started processes go to scripted objects, which answer from a queue or record the
// request, so the tests can check them without anything appearing on screen.
class MacroCommandTest : public ChildFormTest {
protected:
    void SetUp() override
    {
        ChildFormTest::SetUp();
        // The value store lives in this file in the settings folder, so values saved by an earlier
        // test would otherwise be found by the next.
        DeleteFile(Folder() + "/macro.val");
        form_ = MakeForm();
        // The window is drawn before the macro runs, so that a later comparison of pictures shows
        // the effect of the run alone.
        form_->RedrawView(true);
        // The step number does not belong to the window, so a new window does not reset it. It is
        // cleared here and again in TearDown because set_level changes it.
        ToolSubStep = 0;
    }
    void TearDown() override
    {
        // The macro holds a plain pointer to the window and therefore has to go first. The base
        // class cleans up last, once neither is left.
        macro_.reset();
        form_.reset();
        ToolSubStep = 0;
        ChildFormTest::TearDown();
    }
    static AnsiString Folder() { return TDefFolder::GetSettingsFolder(); }

    // Runs the program (UTF-8) on the window as a file of that name.
    void Run(std::string_view program, TMacroRunKind kind = TMacroRunKind::Full,
             const AnsiString& file = AnsiString())
    {
        // Each run gets a new interpreter, so variables, log and message are those of the latest
        // run, and they stay readable until the next one. A test that replaces form_ must call Run
        // before it looks at macro_ again, because the previous macro still points to the old
        // window.
        macro_ = std::make_unique<TMacro>(form_.get(), Folder());
        // The kind has to be set before the text runs, since it decides which calls are refused
        // and whether the run takes an undo snapshot of its own.
        macro_->SetRunKind(kind);
        macro_->RunText(Sjis(program), file);
    }
    std::string Message() const { return MacroMessage(*macro_); }
    int Figures() const { return FigureCount(*form_); }
    // Figures are indexed on the current layer in the order in which they were added, which the
    // tests rely on when they pick one by number.
    TZukei* Figure(int i) const { return form_->PageData->CurrentLayer()->GetChild(i); }
    TSen* Line(int i) const { return dynamic_cast<TSen*>(Figure(i)); }
    // QImage shares its pixels between copies, so an explicit deep copy is taken to keep a picture
    // unchanged while the window draws on.
    QImage BackBuffer() const { return form_->Canvas2d->Bitmap->Image().copy(); }
    AnsiString WriteFile(const char* name, const std::string& program) const
    {
        const AnsiString path = Folder() + "/" + name;
        // Binary mode keeps the converted bytes and the line ends as they are. The stream is a
        // temporary, so the file is closed and complete by the end of this statement.
        std::ofstream(FileSystemPath(path), std::ios::binary) << Sjis(program);
        return path;
    }

    // Each scripted object is declared before the scope that installs it. Members are destroyed in
    // reverse order, so the scope ends while the object it refers to still exists.
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    ScriptedDesktopOpener opener_;
    ScopedDesktopOpener installedOpener_{opener_};
    ScriptedProcessRunner runner_;
    ScopedProcessRunner installedRunner_{runner_};
    std::unique_ptr<TChildForm> form_;
    std::unique_ptr<TMacro> macro_;
};

TEST_F(MacroCommandTest, ThePointCommandsComputeIntoTheirVariables)
{
    // The first two arguments of rotate and scale are the centre. Scaling (3, 3) about (1, 1) by 2
    // and 0.5 gives 1 + 2 * 2 = 5 and 1 + 2 * 0.5 = 2. The mirror line is the x axis, which turns
    // (1, 1) into (1, -1). The transe case adds (3, 4) to (1, 2) and hands out the sum through
    // get_point, whose names may be in either case.
    const struct {
        const char* program;
        double a, b;
    } cases[] = {
        {"rotate(0, 0, 1, 0, &a, &b, 90)", 0, 1},
        {"scale(1, 1, 3, 3, &a, &b, 2, 0.5)", 5, 2},
        {"mirror(1, 1, &a, &b, 0, 0, 10, 0)", 1, -1},
        {"transe(1, 2, 3, 4)\na = get_point(\"X\")\nb = get_point(\"y\")", 4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Both variables start out holding text, which shows whether a command that stores a
        // number through & leaves the text part alone.
        Run(std::string("a = \"ta\"\nb = \"tb\"\n") + c.program + "\n");
        EXPECT_EQ(Message(), "");
        EXPECT_NEAR(macro_->Number("a"), c.a, 1e-12);
        EXPECT_NEAR(macro_->Number("b"), c.b, 1e-12);
        // The transe case assigns a and b in the ordinary way, so the check that their text
        // survives does not apply to it.
        if (std::string_view(c.program).starts_with("transe"))
            continue;
        // Only the numbers are set.
        EXPECT_EQ(macro_->Text("a"), "ta");
        EXPECT_EQ(macro_->Text("b"), "tb");
    }
    // These commands just calculate: they add no figure, and without a change to the drawing no
    // undo step is taken.
    EXPECT_EQ(Figures(), 0);
    EXPECT_EQ(form_->UndoCount(), 0);
}

TEST_F(MacroCommandTest, TheCommandsEndTheirRunWithTheirMessages)
{
    // A return argument needs both the & and the name of a variable, so the number 1 and the
    // function name sin are refused with a message of their own. A drawing command yields no value
    // and cannot be assigned. The last row shows that a message is no sign of failure: end reports
    // a normal finish.
    const struct {
        const char* program;
        const char* message;
    } cases[] = {
        {"do_paint()", "Expression syntax error"},
        {"add_box(0,0,1,1)", "')'がたりません"},
        {"draw_all(1)", "')'がたりません"},
        {"set_scale_all()", "')'がたりません"},
        {"add_line 0, 0, 1, 1", "'('が必要です"},
        {"pickup_start(", "')'がたりません"},
        {"add_line(0, 0, 1, 1", "')'がたりません"},
        {"rotate(0, 0, 1, 0, a, &b, 90)", "'&'が必要です"},
        {"rotate(0, 0, 1, 0, &1, &b, 90)", "戻り値を格納する変数が必要です"},
        {"rotate(0, 0, 1, 0, &sin, &b, 90)", "戻り値を格納する変数が必要です"},
        {"x = add_line(0, 0, 1, 1)", "Expression syntax error"},
        {"add_line(0, 0, 1, 1)\nprint 5\nend", "正常終了\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Run(c.program);
        EXPECT_EQ(Message(), c.message);
    }
}

TEST_F(MacroCommandTest, TheAddCommandsMakeTheirFigures)
{
    // A spiral gets one line per ten degrees less one: 360 degrees make 35, 20 make one and 10
    // make none. A line without length, a circle of radius 0, an arc of negative radius and an
    // empty text add nothing, and none of them is an error. Figures added after pickup_start are
    // selected until pickup_end, while pickup_off clears the selection but keeps the figures.
    // Unlike the other commands, add_select_line adds its line without drawing it.
    const struct {
        const char* program;
        int figures;
        int selected;
        bool drawn;
    } cases[] = {
        {"add_line(0, 0, 10, 10)", 1, 0, true},
        {"add_line(0; 0; 10; 10)", 1, 0, true},
        {"add_line(5, 5, 5, 5)", 0, 0, false},
        {"add_select_line(0, 0, 10, 0)", 1, 1, false},
        {"pickup_start()\nadd_line(0, 0, 10, 0)", 1, 1, true},
        {"pickup_start()\npickup_end()\nadd_line(0, 0, 10, 0)", 1, 0, true},
        {"pickup_start()\nadd_line(0, 0, 10, 0)\npickup_off()", 1, 0, true},
        {"add_rasen(0, 0, 1, 360)", 35, 0, true},
        {"add_rasen(0, 0, 1, 10)", 0, 0, false},
        {"add_rasen(0, 0, 100, 20)", 1, 0, true},
        {"add_circle(0, 0, 10)", 1, 0, true},
        {"add_circle(0, 0, 0)", 0, 0, false},
        {"add_arc(0, 0, 10, 350, 10, 1, 0)", 1, 0, true},
        {"add_arc(0, 0, -1, 0, 90, 1, 0)", 0, 0, false},
        {"add_text(0, 0, \"ab\", 3, 3, 0.5, 0, \"ＭＳ ゴシック\", 0)", 1, 0, true},
        {"add_text(0, 0, \"\", 3, 3, 0.5, 0, \"ＭＳ ゴシック\", 0)", 0, 0, false},
        {"add_text_pos(0, 0, \"ab\", 8, 0, 0)", 1, 0, true},
        {"pickup_start()\nadd_circle(0, 0, 10)\nadd_arc(0, 0, 5, 0, 90, 1, 0)\nadd_rasen(0, 0, 1, 40)", 5, 5, true},
        {"pickup_start()\nadd_text(0, 0, \"a\", 3, 3, 0, 0, \"f\", 0)\nadd_text_pos(0, 0, \"b\", 0, 0, 0)", 2, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Every case gets its own window, so figures, selection and undo steps are counted from
        // zero.
        form_ = MakeForm();
        form_->RedrawView(true);
        const QImage before = BackBuffer();
        Run(c.program);
        EXPECT_EQ(Message(), "");
        EXPECT_EQ(Figures(), c.figures);
        EXPECT_EQ(int(form_->PageData->Selection.size()), c.selected);
        // The selection list and the flag in each figure record the same fact and have to agree.
        for (TZukei* f : form_->PageData->Selection)
            EXPECT_TRUE(f->selected);
        EXPECT_EQ(BackBuffer() != before, c.drawn);
        // One snapshot when the run changed the drawing, none otherwise.
        EXPECT_EQ(form_->UndoCount(), c.figures > 0 ? 1 : 0);
    }
}

TEST_F(MacroCommandTest, TheArcRunsFromItsStartToTheEndRaisedPastIt)
{
    // The end angle is raised by full turns until it is no longer below the start. For 350 to 10
    // that is 370, a sweep of 20. From 1100 the end becomes 10 + 4 * 360 = 1450 and the sweep 350.
    // From 1090 it stops at 10 + 3 * 360 = 1090, a sweep of 0, so equal angles never become a full
    // circle. The start angle itself is kept unreduced.
    const struct {
        const char* program;
        double start, sweep;
    } cases[] = {
        {"add_arc(0, 0, 10, 350, 10, 1, 0)", 350, 20},
        {"add_arc(0, 0, 10, 10, 350, 1, 0)", 10, 340},
        {"add_arc(0, 0, 10, 1100, 10, 1, 0)", 1100, 350},
        {"add_arc(0, 0, 10, 1090, 10, 1, 0)", 1090, 0},
        {"add_arc(0, 0, 10, 30, 30, 1, 0)", 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        form_ = MakeForm();
        Run(c.program);
        ASSERT_EQ(Figures(), 1);
        auto* arc = dynamic_cast<TEnko*>(Figure(0));
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(arc->GetStartAngle() * 180 / std::numbers::pi, c.start, 1e-4);
        EXPECT_NEAR(arc->GetArcAngle() * 180 / std::numbers::pi, c.sweep, 1e-4);
        EXPECT_DOUBLE_EQ(arc->GetRadius(), 10);
    }
}

TEST_F(MacroCommandTest, NewFiguresTakeThePagesPenAndFontColours)
{
    form_->PageData->Page->SetPenColor(0x0000FF);
    form_->PageData->Page->SetLineType(3);
    form_->PageData->Page->SetFontColor(0x00FF00);
    // A spiral of 20 degrees is a single line, so the seven commands make seven figures: five
    // drawn with the pen at 0 to 4, then the two texts at 5 and 6.
    Run("add_line(0, 0, 10, 0)\nadd_circle(0, 0, 5)\nadd_arc(0, 0, 5, 0, 90, 1, 0)\n"
        "add_rasen(0, 0, 1, 20)\nadd_select_line(0, 1, 10, 1)\n"
        "add_text(0, 0, \"a\", 3, 3, 0, 0, \"f\", 0)\nadd_text_pos(0, 0, \"b\", 0, 0, 0)\n");
    ASSERT_EQ(Figures(), 7);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Figure(i)->GetPenColor(), 0x0000FF) << i;
        EXPECT_EQ(Figure(i)->GetLineType(), 3) << i;
    }
    EXPECT_EQ(Figure(5)->GetFontColor(), 0x00FF00);
    EXPECT_EQ(Figure(6)->GetFontColor(), 0x00FF00);
}

TEST_F(MacroCommandTest, ATextByAnchorTakesTheTextStripsSizesAndFont)
{
    // The command takes no sizes or font itself. It reads them from the text strip, which is
    // therefore filled with values that are easy to tell apart before the run.
    host.textStrip.width = 4;
    host.textStrip.height = 2;
    host.textStrip.spacing = 1;
    host.textStrip.fontName = "font";
    for (int anchor : {0, 2, 4, 8}) {
        SCOPED_TRACE(anchor);
        form_ = MakeForm();
        Run("add_text_pos(10, 20, \"ab\", " + std::to_string(anchor) + ", 30, 0)\n");
        ASSERT_EQ(Figures(), 1);
        auto* text = dynamic_cast<TMoji*>(Figure(0));
        ASSERT_NE(text, nullptr);
        TAQuad box;
        // The point (10, 20) is the anchor and not necessarily where the text starts. The expected
        // start is the first corner of the box laid around that anchor, computed from the text's
        // width, its height of 2 and the angle of 30 degrees.
        TextBoxQuadDeg(anchor, box, 10, 20, TextWidth("ab", 4, 2, 1, 30), 2, 30, 0, 0.2);
        EXPECT_NEAR(text->GetX1(), box.x1, 1e-9);
        EXPECT_NEAR(text->GetY1(), box.y1, 1e-9);
        EXPECT_EQ(text->GetCharWidth(), 4);
        EXPECT_EQ(text->GetCharHeight(), 2);
        EXPECT_EQ(text->GetSpacing(), 1);
        EXPECT_EQ(text->GetAngle(), 30);
        EXPECT_EQ(text->GetFontName(), "font");
        EXPECT_EQ(text->GetText(), "ab");
    }
}

TEST_F(MacroCommandTest, ValuesThatAreNoNumbersAddNothing)
{
    // The bad value is tried in different argument positions, since one unchecked argument is
    // enough to put an unusable figure into the drawing. Minus infinity is written as 0 - inf.
    const char* cases[] = {
        "add_line(0, 0, inf, 0)",
        "add_line(nan, 0, 1, 0)",
        "add_select_line(0, 0, 1, nan)",
        "add_circle(inf, 0, 1)",
        "add_circle(0, 0, inf)",
        "add_circle(0, 0, nan)",
        "add_arc(0, 0, 1, inf, 10, 1, 0)",
        "add_arc(0, 0, 1, 0, nan, 1, 0)",
        "add_arc(0, 0, 1, 0, 10, inf, 0)",
        "add_arc(0, 0, 1, 0, 10, 1, 0 - inf)",
        "add_arc(0, 0, 1, 0 - inf, inf, 1, 0)",
        "add_text(inf, 0, \"a\", 3, 3, 0, 0, \"f\", 0)",
        "add_text(0, 0, \"a\", nan, 3, 0, 0, \"f\", 0)",
        "add_text(0, 0, \"a\", 3, 3, 0, inf, \"f\", 0)",
        "add_text_pos(0, nan, \"a\", 0, 0, 0)",
        "add_text_pos(0, 0, \"a\", 0, inf, 0)",
        "add_rasen(inf, 0, 1, 360)",
        "add_rasen(0, 0, nan, 360)",
        "add_rasen(0, 0, 1, nan)",
        "add_rasen(0, 0, inf, 360)",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        // The prelude multiplies 1e30 by itself to 1e330, beyond the largest double of about
        // 1.8e308, which gives infinity. Infinity minus infinity then gives a value that is no
        // number.
        Run(std::string(kHuge) + c + "\n");
        // Such a figure is skipped silently. The program goes on without a message, and since
        // nothing changed there is no undo step.
        EXPECT_EQ(Message(), "");
        EXPECT_EQ(Figures(), 0);
        EXPECT_EQ(form_->UndoCount(), 0);
    }
}

TEST_F(MacroCommandTest, AHugeStartAngleIsRaisedPastAtOnce)
{
    // Near 1e30 neighbouring doubles lie more than 1e14 apart, so adding 360 degrees at a time
    // would stop having any effect long before the end reached the start. The turns have to be
    // added in one calculation.
    Run("add_arc(0, 0, 10, 1000000000000000000000000000000, 0, 1, 0)\n");
    EXPECT_EQ(Message(), "");
    ASSERT_EQ(Figures(), 1);
    auto* arc = dynamic_cast<TEnko*>(Figure(0));
    ASSERT_NE(arc, nullptr);
    const double sweep = arc->GetArcAngle();
    // Rounding at this size leaves the exact sweep meaningless, so the test asks just that it lies
    // between nothing and one full turn.
    EXPECT_TRUE(sweep >= 0 && sweep <= 2 * std::numbers::pi + 1e-9) << sweep;
}

TEST_F(MacroCommandTest, AnEndlessSpiralStopsAtTenThousandTurns)
{
    Run(std::string(kHuge) + "pickup_start()\nadd_rasen(0, 0, 1, inf)\n");
    EXPECT_EQ(Message(), "");
    // An infinite angle is cut to 10000 turns of 36 steps each. That is 360000 steps, and one less
    // in lines, as with any other spiral.
    EXPECT_EQ(Figures(), 359999);
    EXPECT_EQ(form_->PageData->Selection.size(), 359999u);
}

TEST_F(MacroCommandTest, TheStepNumberIsSetWithinItsRange)
{
    const struct {
        const char* program;
        int step;
    } cases[] = {{"set_level(3)", 3}, {"set_level(7)", 0}, {"set_level(2.9)", 2}, {"set_level(-1)", 0},
                 {"set_level(4)", 4}, {"set_level(0)", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Starting from 1 makes a result of 0 prove that the command reset the step. The values 7
        // and -1 fall outside the range and give 0, and 2.9 loses its fraction.
        ToolSubStep = 1;
        Run(c.program);
        EXPECT_EQ(ToolSubStep, c.step);
    }
    Run(std::string(kHuge) + "set_level(nan)\n");
    EXPECT_EQ(ToolSubStep, 0);
}

TEST_F(MacroCommandTest, TheMessageShowsInThePromptPanel)
{
    Run("set_message(\"点を指示\")\n");
    EXPECT_EQ(host.status[int(TStatusPanel::Prompt)], Sjis("点を指示"));
}

TEST_F(MacroCommandTest, SetModeRegistersTheFileAndAsksForTheMacroMode)
{
    const AnsiString file = WriteFile("mode.txt", "set_mode(\"macro\")\n");
    form_->MacroFile = "before.txt";
    // The text passed to Run is what gets executed, and the path merely says which file it counts
    // as. That is why the mode other leaves MacroFile alone although the file itself asks for
    // macro.
    Run("set_mode(\"other\")\n", TMacroRunKind::Full, file);
    EXPECT_EQ(form_->MacroFile, "before.txt");
    EXPECT_TRUE(host.executed.empty());
    Run("set_mode(\"macro\")\n", TMacroRunKind::Full, file);
    EXPECT_EQ(form_->MacroFile, file);
    // The macro does not switch the mode itself but asks the host to execute the action, and it
    // does so once.
    EXPECT_EQ(host.executed, std::vector<TActionId>{TActionId::SetMacroModeAction});
}

TEST_F(MacroCommandTest, SetMacroRegistersTheRunningFileWhileItExists)
{
    const AnsiString file = WriteFile("register.txt", "set_macro()\n");
    Run("set_macro()\nprint 1\n", TMacroRunKind::Full, file);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(form_->MacroFile, file);
    form_->MacroFile = "kept.txt";
    // With the running file gone, set_macro has to fail with its message and keep the earlier
    // registration, so that MacroFile never comes to name a file that was missing.
    DeleteFile(file);
    Run("set_macro()\nprint 1\n", TMacroRunKind::Full, file);
    EXPECT_EQ(Message(), "指定のマクロファイルが見つかりません");
    EXPECT_EQ(form_->MacroFile, "kept.txt");
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis("指定のマクロファイルが見つかりません")});
}

TEST_F(MacroCommandTest, ExecuteOpensThePathWithoutWaiting)
{
    // The path holds a blank and must arrive as one piece. An empty path opens nothing and is no
    // error, and the printed 1 shows that the program went on after both calls.
    Run("execute(\"/tmp/a b.pdf\")\nexecute(\"\")\nprint 1\n");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(opener_.Paths(), std::vector<AnsiString>{"/tmp/a b.pdf"});
    EXPECT_EQ(Cp932ToUtf8(macro_->Log()), "1\n");
}

TEST_F(MacroCommandTest, TheSavesWriteTheStoreAndRefuseWhatItCannotHold)
{
    // What was saved is read back within the same run, the number through the log and the text
    // through a variable.
    Run("save_to_val(\"width\", 2.5)\nsave_to_text(\"name\", \"壁\")\n"
        "print load_from_val(\"width\", 0)\na = load_from_text(\"name\", \"\")\n");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Cp932ToUtf8(macro_->Log()), "2.5\n");
    EXPECT_EQ(Cp932ToUtf8(macro_->Text("a")), "壁");
    const struct {
        const char* program;
        const char* message;
    } refused[] = {
        {"save_to_val(\"a=b\", 1)", "save_to_val第1引数エラー"},
        {"save_to_val(\"[k\", 1)", "save_to_val第1引数エラー"},
        {"save_to_text(\";k\", \"x\")", "save_to_text第1引数エラー"},
        {"save_to_text(\"k\", \"a\\nb\")", "save_to_text第2引数エラー"},
    };
    std::string stored;
    // The whole file is compared byte for byte around each refused save, so a rewrite that merely
    // drops the bad value would be noticed too.
    ASSERT_TRUE(ReadWholeFile(Folder() + "/macro.val", stored));
    for (const auto& c : refused) {
        SCOPED_TRACE(c.program);
        Run(c.program);
        EXPECT_EQ(Message(), c.message);
        std::string now;
        ASSERT_TRUE(ReadWholeFile(Folder() + "/macro.val", now));
        EXPECT_EQ(now, stored);
    }
}

TEST_F(MacroCommandTest, TheAreaAndTheClickedPointsAreTheWindowsRecords)
{
    // Before a hatch area or a click has been recorded the window answers with 0 and not with an
    // error.
    Run("a = get_area(\"X1\")\nb = get_mouse(\"GX1\")\n");
    EXPECT_EQ(macro_->Number("a"), 0);
    EXPECT_EQ(macro_->Number("b"), 0);
    // State returns a reference to the window's own record, so the values written here are what
    // the macro reads.
    THatchToolState& hatch = form_->State<THatchToolState>();
    hatch.box[0] = 1, hatch.box[1] = 2, hatch.box[2] = 3, hatch.box[3] = 4;
    hatch.origin = XY{5, 6};
    TMacroToolState& clicks = form_->State<TMacroToolState>();
    for (int i = 0; i < 4; ++i)
        clicks.points[i] = XY{10.0 + i, 20.0 + i};
    const struct {
        const char* expression;
        // X1, Y1, X2 and Y2 are the four box values in order, and X0 and Y0 the origin. Clicks are
        // numbered from 1 but stored from 0, so GY3 is the y of points[2], which is 22. Case does
        // not matter, and unknown names give 0.
        double value;
    } cases[] = {{"get_area(\"X1\")", 1}, {"get_area(\"y1\")", 2}, {"get_area(\"X2\")", 3}, {"get_area(\"Y2\")", 4},
                 {"get_area(\"X0\")", 5}, {"get_area(\"Y0\")", 6}, {"get_area(\"Z\")", 0},
                 {"get_mouse(\"GX1\")", 10}, {"get_mouse(\"GY1\")", 20}, {"get_mouse(\"gx2\")", 11},
                 {"get_mouse(\"GY3\")", 22}, {"get_mouse(\"GX4\")", 13}, {"get_mouse(\"GY4\")", 23},
                 {"get_mouse(\"GX5\")", 0}, {"get_mouse(\"GX\")", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        Run(std::string("v = ") + c.expression + "\n");
        EXPECT_EQ(macro_->Number("v"), c.value);
    }
}

// ------------------------------------------------------- the undo step

TEST_F(MacroCommandTest, ARunIsOneUndoStepAfterTheUsersOwnEdit)
{
    // The snapshot is pushed before the edit it belongs to, as an editing tool would do it, so one
    // undo step is there before the macro runs.
    form_->PushUndo("line");
    form_->PageData->AddLine(50, 50, 60, 60, 0, 1);
    Run("add_line(0, 0, 10, 0)\nadd_circle(0, 0, 5)\npickup_start()\nadd_rasen(0, 0, 1, 40)\n");
    // The drafter's line, the macro's line, the circle and the three lines of the 40 degree spiral
    // make six. The run adds one step for its five figures, and undoing it also empties the
    // selection that pickup_start began.
    EXPECT_EQ(Figures(), 6);
    EXPECT_EQ(form_->UndoCount(), 2);
    form_->Undo();
    EXPECT_EQ(Figures(), 1) << "the drafter's line stays";
    EXPECT_TRUE(form_->PageData->Selection.empty());
}

TEST_F(MacroCommandTest, AnUndoOfARunDrawsAnewOnlyWhatItDrew)
{
    // This line lies far from what the macro draws and has to survive the undo on screen as well
    // as in the data.
    form_->PageData->AddLine(-100, -100, -90, -90, 0, 1);
    form_->RedrawView(true);
    Run("add_line(0, 0, 10, 0)\npickup_start()\nadd_rasen(20, 20, 1, 100)\nadd_circle(0, 0, 5)\n");
    form_->RedrawView(false);
    form_->Undo();
    // After the undo the buffer must equal a picture of the window drawn from scratch. An empty
    // string means that the two do not differ.
    EXPECT_EQ(childtest::PictureDifference(BackBuffer(), childtest::FreshPicture(*form_, false)), "");
}

TEST_F(MacroCommandTest, DeletingThePickListIsPartOfTheRunsStep)
{
    form_->PageData->AddLine(50, 50, 60, 60, 0, 1);
    // The two picked lines are added and deleted again within the run, which leaves the first line
    // and the last one. One snapshot from before the first change covers the adding and the
    // deleting together.
    Run("pickup_start()\nadd_line(0, 0, 10, 0)\nadd_line(0, 1, 10, 1)\ndel_pickup_list()\nadd_line(0, 2, 10, 2)\n");
    EXPECT_EQ(Figures(), 2);
    EXPECT_EQ(form_->UndoCount(), 1);
    form_->Undo();
    EXPECT_EQ(Figures(), 1);
    // With nothing selected nothing goes, and no step is taken.
    Run("del_pickup_list()\n");
    EXPECT_EQ(Figures(), 1);
    EXPECT_EQ(form_->UndoCount(), 0);
}

TEST_F(MacroCommandTest, ACancelledInputBoxPutsBackExactlyTheRunsSnapshot)
{
    form_->PushUndo("line");
    form_->PageData->AddLine(50, 50, 60, 60, 0, 1);
    // Answers are queued before the run. The cancel ends the program at the input box, so the
    // second add_line is not reached.
    prompter_.AddInputCancel();
    Run("add_line(0, 0, 10, 0)\nv = inputbox(\"a\", \"b\", \"c\")\nadd_line(0, 1, 10, 1)\n");
    EXPECT_EQ(Message(), "inputbox中止処理");
    EXPECT_EQ(Figures(), 1) << "the drafter's line stays";
    // The step of the run is used up by putting it back, and the drafter's own step remains for a
    // later undo.
    EXPECT_EQ(form_->UndoCount(), 1);
    EXPECT_TRUE(form_->MacroRunRestoredSnapshot());
    EXPECT_EQ(childtest::PictureDifference(BackBuffer(), childtest::FreshPicture(*form_, false)), "");
    // Before any change there is nothing of the run to put back.
    prompter_.AddInputCancel();
    Run("v = inputbox(\"a\", \"b\", \"c\")\n");
    EXPECT_EQ(Figures(), 1);
    // This run was cancelled before it took a snapshot, so the newest step belongs to the drafter.
    // Putting that one back would remove a line the macro never touched.
    EXPECT_EQ(form_->UndoCount(), 1);
    EXPECT_FALSE(form_->MacroRunRestoredSnapshot());
}

TEST_F(MacroCommandTest, ACancelInAToolsStepPutsBackTheRunNotTheToolsInput)
{
    form_->SetToolMode(tmMacroMode, Sjis("マクロモード"));
    prompter_.AddInputCancel();
    Run("add_line(0, 0, 10, 0)\nv = inputbox(\"a\", \"b\", \"c\")\n");
    // The line added before the cancel is gone again, but the window stays in the macro mode that
    // was set before the run.
    EXPECT_EQ(Figures(), 0);
    EXPECT_EQ(ToolMode, tmMacroMode);
}

// ------------------------------------------------------- pattern runs

TEST_F(MacroCommandTest, APatternDrawsUnderItsFillsSnapshot)
{
    // The caller of a pattern pushes the snapshot, so the run must work under it. The delete
    // removes the picked line and the selected one, and the line added afterwards is the one left
    // for the fill.
    form_->PushUndo(Sjis("ハッチ"));
    Run("pickup_start()\nadd_line(0, 0, 10, 0)\nadd_select_line(0, 1, 10, 1)\ndel_pickup_list()\n"
        "add_select_line(0, 2, 10, 2)\n",
        TMacroRunKind::Pattern);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Figures(), 1);
    EXPECT_EQ(form_->PageData->Selection.size(), 1u);
    EXPECT_EQ(form_->UndoCount(), 1) << "no snapshot of its own, and no second one for the delete";
    EXPECT_FALSE(form_->MacroRunRestoredSnapshot());
}

TEST_F(MacroCommandTest, ACancelInAPatternPutsBackItsFillsSnapshot)
{
    form_->PageData->AddLine(50, 50, 60, 60, 0, 1);
    form_->PushUndo(Sjis("ハッチ"));
    prompter_.AddInputCancel();
    Run("add_select_line(0, 0, 10, 0)\nv = inputbox(\"a\", \"b\", \"c\")\n", TMacroRunKind::Pattern);
    EXPECT_EQ(Message(), "inputbox中止処理");
    EXPECT_TRUE(form_->MacroRunRestoredSnapshot());
    EXPECT_EQ(Figures(), 1);
    EXPECT_TRUE(form_->PageData->Selection.empty());
    // For a pattern the restored snapshot is the one its caller pushed, so no step is left. The
    // line drawn before that snapshot stays.
    EXPECT_EQ(form_->UndoCount(), 0);
}

// A pattern starts no program and opens no path: those calls end it, and
// what it selected before stays for its fill.
TEST_F(MacroCommandTest, APatternStartsAndOpensNothing)
{
    const AnsiString file = WriteFile("pattern.hat", "print 1\n");
    const char* cases[] = {
        "a = process(\"touch /tmp/kuvo_pattern\")",
        "execute(\"/tmp\")",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        // The first line is added before the refused call and the second after it. Exactly one
        // selected figure therefore shows that the run stopped at the call and kept its earlier
        // work.
        Run(std::string("add_select_line(0, 0, 10, 0)\n") + c + "\nadd_select_line(0, 1, 10, 1)\n",
            TMacroRunKind::Pattern, file);
        EXPECT_EQ(Message(), "引数が不正です");
        EXPECT_TRUE(runner_.CommandLines().empty());
        EXPECT_TRUE(opener_.Paths().empty());
        for (const AnsiString& run : host.macros)
            EXPECT_FALSE(run.starts_with("process:")) << run;
        EXPECT_EQ(form_->PageData->Selection.size(), 1u);
        // The window is shared by both cases, so the selection is cleared to let the next one
        // count from zero.
        form_->PageData->DeselectAll();
    }
}

// Everything else a command file may do, a pattern does as any command file:
// it keeps values, asks for a file, registers itself and asks for the macro
// mode, and goes on to draw the lines its fill cuts.
TEST_F(MacroCommandTest, APatternKeepsValuesAsksForFilesAndSwitchesAsAnyCommandFile)
{
    const AnsiString file = WriteFile("pattern.hat", "print 1\n");
    form_->MacroFile = "mine.txt";
    // The choices are handed out in order: the first openbox gets the path, the second is
    // cancelled.
    chooser_.AddChoice("/tmp/x.txt");
    chooser_.AddCancel();
    Run("add_select_line(0, 0, 10, 0)\n"
        "save_to_val(\"pitch\", 2.5)\n"
        "save_to_text(\"name\", \"斜線\")\n"
        "a = openbox(\"t\", \"/tmp\", \"*.txt\")\n"
        "b = openbox(\"t\", \"/tmp\", \"*.txt\")\n"
        "set_macro()\n"
        "set_mode(\"MACRO\")\n"
        "add_select_line(0, 1, 10, 1)\n",
        TMacroRunKind::Pattern, file);
    EXPECT_EQ(Message(), "");
    // A separate store object reads the values back from the settings folder, so they must have
    // left the macro that saved them.
    const TValueStore store(Folder());
    EXPECT_EQ(store.LoadNumber("pitch", 0), 2.5);
    EXPECT_EQ(Cp932ToUtf8(store.LoadText("name", "")), "斜線");
    ASSERT_EQ(chooser_.Requests().size(), 2u);
    EXPECT_EQ(chooser_.Requests()[0].title, "t");
    EXPECT_EQ(macro_->Text("a"), "/tmp/x.txt");
    // A cancelled file choice gives an empty text and a notice to the user but does not end the
    // run, unlike a cancelled input box.
    EXPECT_EQ(macro_->Text("b"), "");
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis("ファイル名の選択はキャンセルされました。")});
    EXPECT_EQ(form_->MacroFile, file);
    EXPECT_EQ(host.executed, std::vector<TActionId>{TActionId::SetMacroModeAction});
    // Both lines are selected, which shows that the pattern ran through to its last command after
    // the registration and the request for the macro mode.
    EXPECT_EQ(form_->PageData->Selection.size(), 2u);
    EXPECT_FALSE(form_->MacroRunRestoredSnapshot());
}

}  // namespace
