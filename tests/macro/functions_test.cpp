// The built-in functions: their results, their argument errors and the
// dialogs they open.

#include "tests/macro/macro_fixture.h"

#include "editor/toolmode.h"
#include "platform/clock.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Runs small macro programs through the fixture's Run and compares what they leave behind: a
// number or text in a variable, the last message in the log, or the requests that reached the
// scripted prompter and file chooser. Run builds a new TMacro, so variables do not carry over from
// one table row to the next, while the prompter and chooser last as long as the test. Answers to
// dialogs therefore have to be queued before the program runs. An empty log stands for a run that
// logged no error, though a dialog may still have reported one.
struct NumberCase {
    const char* expression;
    double x;
};

TEST_F(MacroTest, FunctionsGiveTheirNumbers)
{
    // Ties go down, not to even or away from zero: int(2.5) is 2 but int(-2.5) is -3, and
    // round(-1.25, 1) is -1.3. The roundcase group counts significant digits, so 123.456 to 4
    // gives 123.5. mod works with a whole divisor: mod(7, 2.9) is 1, where a floating remainder
    // would be 1.2. The character tests give class bits such as 256 and 4 rather than 1, and iif
    // takes 0.0000001 as false.
    const NumberCase cases[] = {
        {"asin(1)", std::numbers::pi / 2},
        {"acos(1)", 0},
        {"atan(1)", std::numbers::pi / 4},
        {"atan(2)", std::atan(2.0)},
        {"atan(-100)", std::atan(-100.0)},
        {"sin(0)", 0},
        {"cos(0)", 1},
        {"tan(0)", 0},
        {"ln(1)", 0},
        {"log(100)", 2},
        {"exp(0)", 1},
        {"sqrt(16)", 4},
        {"abs(0 - 3)", 3},
        {"int(2.5)", 2},
        {"int(2.6)", 3},
        {"int(-2.5)", -3},
        {"int(10000000000.4)", 10000000000.0},
        {"int(0 - 10000000000.6)", -10000000001.0},
        {"round(1.25, 1)", 1.2},
        {"round(-1.25, 1)", -1.3},
        {"round(1234.5, -2)", 1200},
        {"round(5, -7)", 0},
        {"round(3000000000.4)", 3000000000.0},
        {"rounddown(-1.25, 1)", -1.3},
        {"rounddown(5000000000.7, 0)", 5000000000.0},
        {"roundup(-1.25, 1)", -1.2},
        {"roundup(1.21, 1)", 1.3},
        {"roundup(4000000000.2)", 4000000001.0},
        {"roundcase(-5, 1)", 0},
        {"roundcase(123.456, 4)", 123.5},
        {"roundcasedown(123.456, 2)", 120},
        {"roundcaseup(123.456, 2)", 130},
        {"roundcase(0.05, 2)", 0.05},
        {"mod(7, 2.9)", 1},
        {"mod(-7, 2)", -1},
        {"min(3, 2)", 2},
        {"max(3, 5)", 5},
        {"min(4)", 4},
        {"max(4)", 4},
        {"val(\"1+2\")", 3},
        {"val(\"  2.5  \")", 2.5},
        {"val(\"abc\")", 0},
        {"isalpha(\"a\")", 256},
        {"isalpha(\"1\")", 0},
        {"isdigit(\"5x\")", 4},
        {"isalnum(\"Q\")", 256},
        {"isalnum(\"7\")", 4},
        {"isalnum(\"-\")", 0},
        {"ishan(\"a\")", 1},
        {"ishan(\"\")", 1},
        {"ishan(\"漢\")", 0},
        {"iszen(\"漢\")", 1},
        {"iszen(\"ｱ\")", 0},
        {"len(\"漢字ab\")", 4},
        {"pos(\"abcabc\", \"ca\")", 3},
        {"pos(\"漢字ab\", \"a\")", 3},
        {"pos(\"ab\", \"z\")", 0},
        {"pos(\"ab\", \"\")", 0},
        {"comp(\"abc\", \"ABC\")", 0},
        {"comp(\"a\", \"b\")", -1},
        {"comp(\"b\", \"A\")", 1},
        {"iif(1, 2, 3)", 2},
        {"iif(0.0000001, 2, 3)", 3},
        {"iif(0 - 1, 2, 3)", 2},
        {"get_point(\"X\")", 0},
        {"get_key()", 0},
        {"get_scale()", 1},
        {"commatextpos(\"a,b\", 1)", 0},
        {"1 + sin(0) * 2", 1},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.expression);
        // Without this check a failed run could pass the rows that expect 0, because a variable
        // that was not set also reads as 0.
        EXPECT_EQ(Run(std::string("x = ") + c.expression), AnsiString());
        // The tolerance is relative for large values and stays at 1e-12 for small ones: a result
        // near 10000000000 may be off by 0.01, a result of 0 by 1e-12.
        EXPECT_NEAR(Number("x"), c.x, 1e-12 * std::max(1.0, std::fabs(c.x)));
    }
}

TEST_F(MacroTest, FunctionsGiveTheirTexts)
{
    const std::string a300(300, 'a');
    // Two of these joined would make 400 bytes; the join row below expects the result to stop at
    // 255.
    const std::string a200(200, 'a');
    // Positions and lengths count characters, not bytes: two characters from the left of a
    // one-byte kana and two kanji are the kana and one whole kanji. Positions start at 1; mid
    // takes 0 as 1, and ins past the end appends. In commatextpos a quoted comma does not
    // separate, so item 2 of a,"b,c",d is b,c. A format width of 100000 is held to 255 bytes, 254
    // blanks and the digit.
    const struct {
        std::string expression;
        std::string text;
    } cases[] = {
        {"left(\"ｱ漢字\", 2)", "ｱ漢"},
        {"left(\"abc\", 0)", ""},
        {"left(\"" + std::string(254, 'b') + "\" , 300)", std::string(254, 'b')},
        {"right(\"abcdef\", 2)", "ef"},
        {"right(\"ab\", 5)", "ab"},
        {"mid(\"abcdef\", 2, 3)", "bcd"},
        {"mid(\"abcdef\", 0, 2)", "ab"},
        {"mid(\"abc\", 2, 10)", "bc"},
        {"mid(\"abc\", 5, 1)", ""},
        {"ins(\"abc\", \"X\", 2)", "aXbc"},
        {"ins(\"abc\", \"X\", 0)", "Xabc"},
        {"ins(\"abc\", \"X\", 9)", "abcX"},
        {"del(\"abcdef\", 2, 2)", "adef"},
        {"del(\"abc\", 5, 1)", "abc"},
        {"del(\"abc\", 1, 0)", "abc"},
        {"del(\"漢字ab\", 2, 1)", "漢ab"},
        {"commatextpos(\"a,\\\"b,c\\\",d\", 2)", "b,c"},
        {"commatextpos(\"a, b ,c\", 2)", "b"},
        {"commatextpos(\"a,b\", 5)", ""},
        {"commatextpos(\"a,b\", 0)", ""},
        {"trim(\" a \")", "a"},
        {"ltrim(\" a \")", "a"},
        {"rtrim(\" a \")", "a"},
        {"str(0.1)", "0.1"},
        {"str(1/3)", "0.333333333333333"},
        {"replace(\"aXbXc\", \"X\", \"--\")", "a--b--c"},
        {"replace(\"abc\", \"\", \"z\")", "abc"},
        {"replace(\"aXb\", \"x\", \"z\")", "aXb"},
        {"join(\"ab\", \"cd\")", "abcd"},
        {"join(\"" + a200 + "\", \"" + a200 + "\")", std::string(255, 'a')},
        {"format(3.14159, \"0.00\", 8)", "    3.14"},
        {"format(2.5)", "2.5"},
        {"format(2.5, \"\", 5)", "  2.5"},
        {"format(1, \"0\", 100000)", std::string(254, ' ') + "1"},
        {"iif(0, \"a\", \"b\")", "b"},
        {"iif(1, \"a\", \"b\")", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Run("x = " + c.expression), AnsiString());
        // The expected text is turned into CP932 as well, since that is the encoding in which the
        // program's literals reached the run.
        EXPECT_EQ(Text("x"), U8(c.text));
    }
}

// Position 200 lies past the 150 characters of a, so ins appends b and the text grows to 150 + 150
// = 300 bytes. left is asked for all 300 and still gives 254, one byte less than join may return.
TEST_F(MacroTest, LeftOfAText300BytesLongKeeps254)
{
    // Built in the program: a literal holds 255 bytes at most.
    EXPECT_EQ(Run("a = \"" + std::string(150, 'a') + "\"\nb = \"" + std::string(150, 'a') +
                  "\"\nx = left(ins(a, b, 200), 300)"),
              AnsiString());
    EXPECT_EQ(Text("x"), AnsiString(254, 'a'));
}

TEST_F(MacroTest, FunctionErrorsEndTheRun)
{
    // The wording for a faulty bracket differs from function to function and is compared
    // literally, so bringing the messages into line would break these rows. mod(1, 0.5) divides by
    // zero because the divisor becomes the whole number 0, and mod(1) because an absent divisor
    // counts as 0.
    const struct {
        const char* program;
        const char* message;
    } cases[] = {
        {"x = mid(\"abc\", 1)", "mid第3引数エラー"},
        {"x = mid \"abc\"", "mid第1引数エラー"},
        {"x = left(\"abc\")", "left第2引数エラー"},
        {"x = trim 1", "trim引数エラー"},
        {"x = rtrim 1", "rtrim引数エラー"},
        {"x = yesno 1", "yesno引数エラー"},
        {"x = comp(\"a\")", "comp第2引数エラー"},
        {"x = iif(1, 2)", "iif第3引数エラー"},
        {"x = inputbox(\"a\", \"b\")", "inputbox第3引数エラー"},
        {"x = today 1", "today第1引数エラー"},
        {"x = today()", "Expression syntax error"},
        {"x = get_line(1)", "missing ')'"},
        {"x = get_data()", "missing ')'"},
        {"x = sin 1", "missing ')'"},
        {"x = sin(1", "missing ')'"},
        {"x = get_key 1", "missing '('"},
        {"x = get_point \"X\"", "missing '('"},
        {"x = process 1", "'('が必要です"},
        {"x = process(\"\")", "引数が不正です"},
        {"x = openbox 1", "'('が必要です"},
        {"x = load_from_val 1", "'('が必要です"},
        {"x = asin(2)", "asin()の引数の範囲エラー"},
        {"x = acos(0 - 2)", "acos()の引数の範囲エラー"},
        {"x = ln(0)", "ln()の引数の範囲エラー"},
        {"x = log(0 - 1)", "log()の引数の範囲エラー"},
        {"x = sqrt(0 - 1)", "sqrt()の引数の範囲エラー"},
        {"x = exp(1000)", "exp()によるオーバーフロー"},
        {"x = mod(1, 0)", "０除算エラー"},
        {"x = mod(1, 0.5)", "０除算エラー"},
        {"x = mod(1)", "０除算エラー"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Run(c.program);
        // The log returned by Run holds more than the message, so Message() cuts out the text
        // between the error mark and the position.
        EXPECT_EQ(Message(), c.message);
    }
}

// The numbers hold whichever tests ran earlier, because SetUp restarts the generator. The three
// calls stand in one program since they depend on their order in the sequence.
TEST_F(MacroTest, AFreshGeneratorGivesTheRuntimesNumbers)
{
    EXPECT_EQ(Run("a = rand()\nb = rand()\nc = rand()"), AnsiString());
    EXPECT_EQ(Number("a"), 346);
    EXPECT_EQ(Number("b"), 130);
    EXPECT_EQ(Number("c"), 10982);
}

// This error goes to the user as a dialog message and not to the log, so the log stays empty
// although the run has ended.
TEST_F(MacroTest, TheCharacterTestsOfAnEmptyTextEndTheRunWithAMessage)
{
    for (const char* f : {"isalpha", "isdigit", "isalnum"}) {
        SCOPED_TRACE(f);
        // Forgets the texts of the previous turn, so that the count of 1 below belongs to this
        // function alone.
        prompter_ = ScriptedPrompter();
        EXPECT_EQ(Run(std::string("x = 1\nx = ") + f + "(\"\")\nx = 2"), AnsiString());
        // Still 1: neither the failing assignment nor the statement after it took effect.
        EXPECT_EQ(Number("x"), 1);
        EXPECT_EQ(prompter_.Texts().size(), 1u);
    }
}

TEST_F(MacroTest, InputBoxGivesTheTextTyped)
{
    prompter_.AddInput(U8("答え"));
    EXPECT_EQ(Run("x = inputbox(\"題\", \"値は\", \"5\")"), AnsiString());
    EXPECT_EQ(Text("x"), U8("答え"));
    // An ASSERT, because the lines below index the history.
    ASSERT_EQ(prompter_.History().size(), 1u);
    // The three arguments arrive in order as the caption, the prompt and the value offered at
    // first.
    EXPECT_EQ(prompter_.History()[0].caption, U8("題"));
    EXPECT_EQ(prompter_.History()[0].text, U8("値は"));
    EXPECT_EQ(prompter_.History()[0].value, AnsiString("5"));
}

TEST_F(MacroTest, InputBoxCancelledEndsTheRun)
{
    prompter_.AddInputCancel();
    Run("x = 1\nx = inputbox(\"a\", \"b\", \"c\")\nx = 2");
    EXPECT_EQ(Message(), "inputbox中止処理");
    EXPECT_EQ(Number("x"), 1);
    // The first text is the input box itself, the second the notice that follows the cancel.
    ASSERT_EQ(prompter_.Texts().size(), 2u);
    EXPECT_EQ(prompter_.Texts()[1], U8("処理は中止されました"));
}

// Unlike inputbox, a cancelled openbox does not end the run: y becomes an empty text and z is
// still assigned.
TEST_F(MacroTest, OpenBoxGivesTheChosenFileAndGoesOnWhenCancelled)
{
    // The replies are used in the order they are queued, so the choice belongs to x and the cancel
    // to y.
    chooser_.AddChoice("/data/plan.txt");
    chooser_.AddCancel();
    EXPECT_EQ(Run("x = openbox(\"選んで\", \"/data\", \"テキスト|*.txt\")\n"
                  "y = openbox(\"again\", \"/tmp\", \"all|*.*\")\nz = 3"),
              AnsiString());
    EXPECT_EQ(Text("x"), AnsiString("/data/plan.txt"));
    EXPECT_EQ(Text("y"), AnsiString());
    EXPECT_EQ(Number("z"), 3);
    ASSERT_EQ(chooser_.Requests().size(), 2u);
    EXPECT_EQ(chooser_.Requests()[0].title, U8("選んで"));
    EXPECT_EQ(chooser_.Requests()[0].folder, AnsiString("/data"));
    EXPECT_EQ(chooser_.Requests()[0].filter, U8("テキスト|*.txt"));
    // One message for two dialogs: the chosen file causes none.
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{U8("ファイル名の選択はキャンセルされました。")});
}

TEST_F(MacroTest, YesNoAsks)
{
    // Yes becomes 1 and No becomes 0, in the order of the calls.
    prompter_.AddAnswer(MessageResult::Yes);
    prompter_.AddAnswer(MessageResult::No);
    EXPECT_EQ(Run("a = yesno(\"続けますか\")\nb = yesno(\"本当に\")"), AnsiString());
    EXPECT_EQ(Number("a"), 1);
    EXPECT_EQ(Number("b"), 0);
    EXPECT_EQ(prompter_.Texts(), (std::vector<AnsiString>{U8("続けますか"), U8("本当に")}));
}

TEST_F(MacroTest, TodayWritesTheDatesOwnEra)
{
    ManualClock clock;
    // Holds for this scope, so later tests do not see the fixed dates.
    ScopedClock installed(clock);
    // The dates sit on both sides of an era's change: 30 April 2019 is still year 31, the next day
    // is year 1. An empty pattern gives the full era date. Quoted parts are copied as they stand,
    // so the quoted era name in front of e appears even for a date of the following era, with that
    // era's year 7. ee pads the year to two digits.
    const struct {
        TCalendarDate date;
        const char* pattern;
        const char* text;
    } cases[] = {
        {{2025, 3, 1}, "", "令和7年3月1日"},
        {{2019, 4, 30}, "", "平成31年4月30日"},
        {{2019, 5, 1}, "", "令和1年5月1日"},
        {{1989, 1, 7}, "", "昭和64年1月7日"},
        {{2025, 3, 1}, "yyyy/mm/dd", "2025/03/01"},
        {{2025, 3, 1}, "'平成'e'年'", "平成7年"},
        {{2025, 3, 1}, "ggee", "令和07"},
        {{2025, 3, 1}, "ddd dddd", "土 土曜日"},
        {{2025, 12, 9}, "'m'm", "m12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clock.SetToday(c.date);
        EXPECT_EQ(Run(std::string("x = today(\"") + c.pattern + "\")"), AnsiString());
        EXPECT_EQ(Text("x"), U8(c.text));
    }
}

TEST_F(MacroTest, ModeAndLevelAreTheWindowsTools)
{
    // The mode and level are globals that outlive the test, so they are kept here and put back at
    // the end. The checks in between are EXPECTs, which go on after a failure; an ASSERT would
    // return early and leave the globals changed.
    const auto mode = ToolMode;
    const int level = ToolSubStep;
    ToolMode = tmMacroMode;
    ToolSubStep = 3;
    EXPECT_EQ(Run("a = get_mode(\"macro\")\nb = get_level()\nc = get_mode(\"other\")"), AnsiString());
    EXPECT_EQ(Number("a"), 1);
    EXPECT_EQ(Number("b"), 3);
    EXPECT_EQ(Number("c"), 0);
    ToolMode = mode;
    ToolSubStep = level;
}

// The fixture passes a null window to TMacro. process then reports -1 as its result and logs no
// error, so a program can test the value and go on.
TEST_F(MacroTest, AProgramWithoutAWindowCannotStartAnything)
{
    EXPECT_EQ(Run("x = process(\"true\")"), AnsiString());
    EXPECT_EQ(Number("x"), -1);
}

}  // namespace
