// The reader and the interpreter: statements, expressions, names, limits
// and the log.

#include "tests/macro/macro_fixture.h"

#include "platform/numtext.h"

#include <cmath>
#include <fstream>
#include <string>

namespace {

// Feeds short programs to the fixture's Run and checks the variables, the log and the step count
// that remain. A program is read twice, first to collect its labels and then to carry out its
// statements, and both passes write to one log; an error in the first does not prevent the second.
// Most tests hand the program over as text, while the file tests build their own TMacro and call
// its Run with a path. Programs written here pass through the conversion to CP932, except those
// given to RunBytes.
struct NumberCase {
    const char* program;
    double x;
};

TEST_F(MacroTest, ExpressionsGiveTheirNumbers)
{
    // Comparisons chain from the left: 3 > 2 > 1 becomes 1 > 1, which is 0. After the first equals
    // sign a second one compares, so x = 2 = 2 gives 1. A variable that was not set and a text
    // without a number both count as 0. The last row uses names of 31, 30 and 36 characters with
    // the same first 30, which makes them one variable, so x ends as 5.
    const NumberCase cases[] = {
        {"x = 1 + 2 * 3", 7},
        {"x = -2 * 3 + 4", -2},
        {"x = (1 + 2) * 3", 9},
        {"x = 7 % 3", 1},
        {"x = -7 % 2", -1},
        {"x = 1 < 2 < 3", 1},
        {"x = 3 > 2 > 1", 0},
        {"x = 1 <> 2", 1},
        {"x = 2 <= 2", 1},
        {"x = 2 >= 3", 0},
        {"x = 2 = 2", 1},
        {"x = 10 / 4", 2.5},
        {"x = 1.2.3", 1.2},
        {"x = 5.", 5},
        {"x = +4 - 1", 3},
        {"x = \"ab\" + 1", 1},
        {"x = # a note", 0},
        {"x = y + 1", 1},
        {"x = 2\ny = x * x\nx = y", 4},
        {"  x\t=\r 3  ", 3},
        {"if 1 then x = 5", 5},
        {"if 0 then x = 5\nx = x + 1", 1},
        {"x = 1\nif x = 1 then x = 2\nif x = 1 then x = 3", 2},
        {"label top\nx = x + 1\nif x < 10 then goto top", 10},
        {"goto over\nx = 1\nlabel over\nx = x + 2", 2},
        {"x = 1 : x = x + 1", 2},
        {"x = SQRT(16) + RoundUp(1.21, 1)", 5.3},
        {"LABEL a\nx = x + 1\nIF x < 3 THEN GOTO a", 3},
        {"x = abcdefghijklmnopqrstuvwxyz01234 + 1\nabcdefghijklmnopqrstuvwxyz0123 = 5\n"
         "x = abcdefghijklmnopqrstuvwxyz0123456789",
         5},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(Run(c.program), AnsiString());
        // Allows a few units in the last place, which sums of fractions such as 4 + 1.3 may need.
        EXPECT_DOUBLE_EQ(Number("x"), c.x);
    }
}

TEST_F(MacroTest, TextsOfValues)
{
    // An operator leaves the text of its right operand: 1 + "ab" has the text ab, "ab" + 1 has
    // none, and "ab" = "cd" has cd. The doubled backslashes here reach the macro as single ones,
    // so it is the macro's reader that handles the escapes; one it does not know keeps its letter,
    // as \q gives q.
    const struct {
        const char* program;
        const char* text;
    } cases[] = {
        {"x = \"A\\tB\"", "A\tB"},
        {"x = \"say \\\"hi\\\"\"", "say \"hi\""},
        {"x = \"a\\nb\"", "a\nb"},
        {"x = \"a\\qb\"", "aqb"},
        {"x = 1 + \"ab\"", "ab"},
        {"x = \"ab\" + 1", ""},
        {"x = \"日本語\"", "日本語"},
        {"x = \"open", "open"},
        {"x = \"ab\" = \"cd\"", "cd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(Run(c.program), AnsiString());
        EXPECT_EQ(Text("x"), U8(c.text));
    }
}

// This holds for variables. Keywords and function names are accepted in any case, as the rows with
// LABEL and SQRT above show.
TEST_F(MacroTest, NamesAreCaseSensitiveAndCutAtThirtyCharacters)
{
    EXPECT_EQ(Run("X = 1\nx = 2"), AnsiString());
    EXPECT_EQ(Number("X"), 1);
    EXPECT_EQ(Number("x"), 2);
    // 31 characters and the same cut to 30 are one variable.
    Run("abcdefghijklmnopqrstuvwxyz01234 = 7\ny = abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(Number("y"), 7);
}

TEST_F(MacroTest, PrintWritesTheNumberWithSixDigits)
{
    // print has its own precision: 1/3 comes out with 6 digits here, where str gives 15. What is
    // printed goes into the log, which is why the log is not empty after a good run.
    EXPECT_EQ(Run("x = 5\nprint x\nprint 1/3\nPRINT 2 * 2"), AnsiString("5\n0.333333\n4\n"));
}

// The message is compared whole with what Message() cuts from the log, so it holds neither the
// error mark nor the position.
struct ErrorCase {
    const char* program;
    const char* message;
};

TEST_F(MacroTest, ErrorsEndTheRunWithTheirMessage)
{
    // A sign is accepted at the start of an expression but not after an operator: -2 * 3 is a
    // number in the test above, 2 * -3 is an error here. Commands such as add_line are not values
    // and cannot stand on the right of an assignment.
    const ErrorCase cases[] = {
        {"x = 2 * 3 + 4 - -1", "Expression syntax error"},
        {"x = 2 * -3", "Expression syntax error"},
        {"x = (1 + 2", "missing ')'"},
        {"x = 1 / 0", "０除算エラー"},
        {"x = 1 % 0", "０除算エラー"},
        {"label 5", "構文エラー'label'"},
        {"goto 5", "構文エラー'goto'"},
        {"goto nowhere", "ラベルが未定義"},
        {"if 1 x = 2", "構文エラー'then'"},
        {"x 2", "構文エラー '='"},
        {") = 2", "未定義構文エラー 'other'"},
        {"x = 123456789012345678901234567890123", "NUMBER must be less than double"},
        {"x = add_line", "Expression syntax error"},
        {"add_box(1, 2, 3, 4)", "')'がたりません"},
        {"set_paper(1)", "')'がたりません"},
        {"add_line 1, 2, 3, 4", "'('が必要です"},
        {"x = ", "Expression syntax error"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.program);
        Run(c.program);
        EXPECT_EQ(Message(), c.message);
    }
}

// The two limits differ by one: a closed literal of 256 bytes is refused, while a comment may have
// 256 and fails at 257.
TEST_F(MacroTest, LongLiteralsAndCommentsEndTheRun)
{
    Run("x = \"" + std::string(256, 'a') + "\"");
    EXPECT_EQ(Message(), "TEXT must be less than 256");
    Run("x = 1 #" + std::string(257, 'a'));
    EXPECT_EQ(Message(), "TEXT must be less than 256");
    Run("x = 1 #" + std::string(256, 'a'));
    EXPECT_EQ(Message(), "");
}

TEST_F(MacroTest, ALiteralEndedByItsLineKeepsAtMost255Bytes)
{
    // 256 bytes and its line's end: the text is cut to what a text holds.
    EXPECT_EQ(Run("x = \"" + std::string(256, 'a') + "\ny = 1"), AnsiString());
    EXPECT_EQ(Text("x"), AnsiString(255, 'a'));
    // Shows that the line's end closed the literal, as the next statement was read as a statement.
    EXPECT_EQ(Number("y"), 1);
    // 255 bytes and a double-byte character beginning at byte 256: cut
    // before it, never inside.
    EXPECT_EQ(Run("x = \"" + std::string(255, 'a') + "漢\n"), AnsiString());
    EXPECT_EQ(Text("x"), AnsiString(255, 'a'));
    // 254 and a double-byte character: 254, as the character does not fit.
    EXPECT_EQ(Run("x = \"" + std::string(254, 'a') + "漢\n"), AnsiString());
    EXPECT_EQ(Text("x"), AnsiString(254, 'a'));
}

TEST_F(MacroTest, TheTwoHundredthNameEndsTheRun)
{
    std::string program;
    // Fills the table with v0 to v198, which are 199 names; w is then the 200th.
    for (int i = 0; i < 199; ++i)
        program += "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    EXPECT_EQ(Run(program), AnsiString());
    EXPECT_EQ(Number("v198"), 198);
    Run(program + "w = 1\n");
    EXPECT_EQ(Message(), "変数またはラベルの最大数エラー");
}

TEST_F(MacroTest, AnEndlessLoopStopsAtTheStatementLimit)
{
    Run("label top\nx = x + 1\ngoto top\n");
    EXPECT_EQ(Message(), "ループの最大回数は320000に制限しています");
    // The step that passes the limit is itself counted, hence the one more.
    EXPECT_EQ(macro_->StepCount(), TMacro::kStepLimit + 1);
    // Every turn counts: the label, the assignment, the goto and the line ends.
    EXPECT_GT(Number("x"), 50000);
    // With 320000 steps the two bounds allow between 4 and 6.4 steps for a turn of the loop.
    EXPECT_LE(Number("x"), 80000);
}

TEST_F(MacroTest, EndWritesTheTextUpToItAndTheNormalEnd)
{
    const std::string program = "x = 1\nend\nx = 2\n";
    const std::string log = Cp932ToUtf8(Run(program));
    // end leaves through the same report as an error, with a message for the normal end. The
    // position counts the bytes read so far: 6 for the first line and its break, 4 for end and its
    // break, 10 together.
    EXPECT_EQ(log, "x = 1\nend\nエラー:正常終了\n, ポジション:10\nエラーキーワード:end\n");
    EXPECT_EQ(Number("x"), 1);
}

TEST_F(MacroTest, TheLogIsWrittenToTheSettingsFolder)
{
    Run("print 42\nend");
    // Destroys the macro before its file is read, so the check sees what is left once the writer
    // is gone.
    macro_.reset();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Folder() + "/macroerr.txt", bytes));
    // Compares three bytes, since the report written by end follows the printed number.
    EXPECT_EQ(Cp932ToUtf8(bytes).substr(0, 3), "42\n");
    // The next run empties it, even when it writes nothing.
    Run("x = 1");
    macro_.reset();
    ASSERT_TRUE(ReadWholeFile(Folder() + "/macroerr.txt", bytes));
    EXPECT_EQ(bytes, "");
}

TEST_F(MacroTest, AnErrorInTheFirstPassStillRunsTheSecond)
{
    // The label pass fails at "label 5"; the program pass skips the two
    // words and runs to the end.
    const std::string log = Cp932ToUtf8(Run("x = 1\nlabel 5\nx = 2\n"));
    EXPECT_EQ(log, "x = 1\nlabel 5\nエラー:構文エラー'label', ポジション:14\nエラーキーワード:\n");
    // The value 2 can come from the second pass alone, which went on after the faulty label.
    EXPECT_EQ(Number("x"), 2);
    // A label after the faulty point is missing in the second pass.
    Run("label 5\ngoto after\nx = 1\nlabel after\nx = 2\n");
    // Each pass has logged an error of its own by now; Message() returns the last, which is that
    // of the goto.
    EXPECT_EQ(Message(), "ラベルが未定義");
}

// A false condition skips the rest of its line. Here no line break follows, so the skip has to
// stop at the end of the program.
TEST_F(MacroTest, AFalseConditionOnTheLastLineEndsNormally)
{
    EXPECT_EQ(Run("x = 1\nif 0 then x = 2"), AnsiString());
    EXPECT_EQ(Number("x"), 1);
}

TEST_F(MacroTest, AnEmptyProgramDoesNothing)
{
    EXPECT_EQ(Run(""), AnsiString());
    EXPECT_EQ(Run("# only a note\n\n"), AnsiString());
}

TEST_F(MacroTest, TheFirst9999BytesOfAFileRun)
{
    const AnsiString file = Folder() + "/long.txt";
    std::string program = "x = 1\n";
    // Pads with blanks to 9993 bytes. The 6 bytes of the next assignment and its break then end at
    // 9999, and the assignment of 3 starts just beyond.
    program += std::string(9993 - program.size(), ' ');
    program += "x = 2\nx = 3\n";  // "x = 2" and its line end are the last bytes run
    ASSERT_GT(program.size(), 9999u);
    std::ofstream(FileSystemPath(file), std::ios::binary) << program << std::string(3000, '#');
    // The fixture's Run takes program text, so a macro of its own is needed to run a file.
    TMacro macro(nullptr, Folder());
    EXPECT_EQ(macro.Run(file), 0);
    EXPECT_EQ(macro.Number("x"), 2);
}

TEST_F(MacroTest, AFileThatCannotBeReadBeepsAndRunsNothing)
{
    TMacro macro(nullptr, Folder());
    EXPECT_EQ(macro.Run(Folder() + "/missing.txt"), -1);
    EXPECT_EQ(beeper_.Count(), 1);
    EXPECT_EQ(macro.Run(Folder()), -1);  // a folder
    // The count runs on from the first failure, so 2 means one more beep for the folder.
    EXPECT_EQ(beeper_.Count(), 2);
}

TEST_F(MacroTest, InputAsksAndTakesTheNumber)
{
    prompter_.AddInput("12.5");
    EXPECT_EQ(Run("input a\nb = a * 2"), AnsiString());
    EXPECT_EQ(Number("b"), 25);
    // The variable keeps the typed text beside the number 12.5 that was doubled to 25.
    EXPECT_EQ(Text("a"), AnsiString("12.5"));
    ASSERT_EQ(prompter_.History().size(), 1u);
    EXPECT_EQ(prompter_.History()[0].caption, U8("入力してください"));
    EXPECT_EQ(prompter_.History()[0].text, U8("入力してください"));
}

TEST_F(MacroTest, ANonNumberTypedIntoInputEndsTheRunWithItsMessageOnce)
{
    prompter_.AddInput("abc");
    EXPECT_EQ(Run("input a\nb = 1"), AnsiString());
    // Reads 0 because the assignment was not reached. The log stays empty, as the error is shown
    // as a message instead.
    EXPECT_EQ(Number("b"), 0);
    ASSERT_EQ(prompter_.Texts().size(), 2u);  // the input, then the message
    EXPECT_EQ(prompter_.History()[1].what, ScriptedPrompter::What::Message);
}

TEST_F(MacroTest, HostileBytesNeverCrash)
{
    // The explicit lengths matter most for the row with a zero byte: without the 15 the string
    // would stop after 6 bytes. The rows cover half of a double-byte character, a backslash with
    // nothing after it, deep nesting, and a product of ten factors near 1e32, which as 1e320 would
    // pass the largest double of about 1.8e308.
    const std::string cases[] = {
        std::string("x = \"\x82", 6),
        std::string("x = \"abc\\", 9),
        std::string("x = 1 #\\", 8),
        std::string("x = \"a\0b\"\ny = 1", 15),
        std::string("\x82\xa0\xff\x80 = 1"),
        std::string(20000, '('),
        "x = " + std::string(5000, '(') + "1" + std::string(5000, ')'),
        "x = " + std::string(3000, '-'),
        "x = " + [] {
            std::string s;
            for (int i = 0; i < 3000; ++i)
                s += "sin(";
            return s;
        }(),
        "x = 99999999999999999999999999999999 * 99999999999999999999999999999999 * "
        "99999999999999999999999999999999 * 99999999999999999999999999999999 * "
        "99999999999999999999999999999999 * 99999999999999999999999999999999 * "
        "99999999999999999999999999999999 * 99999999999999999999999999999999 * "
        "99999999999999999999999999999999 * 99999999999999999999999999999999\ny = x - x\nz = int(y)\nw = "
        "round(x, 3)\nprint y",
        "x = 1e400",
        "label a\nlabel a\ngoto a",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 40));
        // The results are not compared; a row passes when the run returns. RunBytes skips the
        // conversion from UTF-8, so bytes that form no valid character arrive unchanged.
        RunBytes(c);
    }
    // Nesting deeper than the limit ends the run as a syntax error.
    RunBytes("x = " + std::string(500, '(') + "1" + std::string(500, ')'));
    EXPECT_EQ(Message(), "Expression syntax error");
    RunBytes("x = " + std::string(150, '(') + "1" + std::string(150, ')'));
    // 150 levels still work and 500 do not, so the nesting limit may move between these two
    // without breaking the test.
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Number("x"), 1);
}

}  // namespace
