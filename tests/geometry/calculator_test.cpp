#include "geometry/calculator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kE = 2.718281828459045;

struct Case {
    const char* text;
    double expected;
};

double Eval(const char* text)
{
    return EvaluateExpression(text, kCalcGuard);
}

void ExpectCases(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        const double got = Eval(c->text);
        EXPECT_NEAR(got, c->expected, 1e-12 * (1.0 + std::fabs(c->expected)))
            << "text: \"" << c->text << "\"";
    }
}

template <std::size_t N>
void ExpectCases(const Case (&cases)[N])
{
    ExpectCases(cases, cases + N);
}

std::string Nested(int depth)
{
    return std::string(depth, '(') + "1" + std::string(depth, ')');
}

}  // namespace

TEST(Calculator, NumbersAndSeparators)
{
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {"  12  ", 12},
        {"12.5", 12.5},
        {".5", 0.5},
        {"1,234.5", 1234.5},
        {"1 000", 1000},          // blanks vanish inside numbers
        {"1.2.3", 0},             // a second decimal point is an error
        {"1.5e3", 1500},
        {"1.5E-3", 0.0015},
        {"1 e 3", 1000},
        {"1.5d2", 150},           // "D" marks the exponent as "E" does
        {"1.5D-1", 0.15},
        {"2e", 2},                // an exponent mark without digits is dropped
        {"2e+", 2},
        {"2.5e3e4", 2500},        // a second mark ends the number
        {"50%", 0.5},
        {"50%+1", 1.5},
        {"50%mm*2", 1},           // letters after "%" are passed over
        {"90\xDF", kPi / 2},      // ﾟ as a degree sign
        {"1e-999+1", 1},          // underflow is 0
        {"1e999", 0},             // overflow leaves no usable number
        {".", 0},
    };
    ExpectCases(cases);
}

TEST(Calculator, NumberTextIsCutAfter31Characters)
{
    // 31 characters are read; the 32nd digit ends every level, so the rest,
    // "+1" included, is ignored.
    const std::string digits31 = "1" + std::string(30, '0');
    EXPECT_DOUBLE_EQ(Eval(digits31.c_str()), 1e30);
    EXPECT_DOUBLE_EQ(Eval((digits31 + "5+1").c_str()), 1e30);
}

TEST(Calculator, OperatorsUnitsAndComments)
{
    const Case cases[] = {
        {"10mm + 5cm", 15},
        {"10mm+5", 15},
        {"2pi", 2},
        {"3 * [note] 4", 12},
        {"3 [note] 4", 34},       // a comment vanishes like a blank
        {"[a][b]7", 7},           // comments in a row
        {"[note", 0},             // the text ends inside a comment
        {"3 * [note", 0},
        {"7 - 2 - 1", 4},
        {"12/4/3", 1},
        {"2+3*4", 14},
        {"5/0", 0},
        {"5/(1-1)", 0},
        {"0/5", 0},
        {"2^3^2", 64},            // left-associative
        {"-2^2", 4},              // the sign binds tighter than "^"
        {"2^-1", 0.5},
        {"10^400", 1},            // an overflowing power gives 1
        {"10^400+1", 2},          // and the evaluation goes on
        {"0^-1", 0},              // 0 to a negative power divides by zero
        {"(-8)^(1/3)", 0},        // no real root: an error
        {"--2", -2},              // -(nothing) minus 2
        {"+5", 5},
        {"|-3|", 3},
        {"{2+3}*2", 10},
        {"(2+3)*2", 10},
        {"(2+3", 0},
        {"|3", 0},
        {"{1", 0},
        {"3)", 3},                // text after the expression is ignored
        {"*", 0},
        {"abc+1", 1},             // an unknown word is passed over
        {"abc5", 5},
        {"1e200*1e200", 0},       // an infinite result is no number
        {"(1e200*1e200)-(1e200*1e200)", 0},
        {"1/(1e200*1e200)", 0},
    };
    ExpectCases(cases);
}

TEST(Calculator, Comparisons)
{
    const Case cases[] = {
        {"2<3", 1},
        {"3<2", 0},
        {"3<=3", 0},              // "<=" is strict
        {"3=<3", 0},
        {"3>=3", 0},
        {"3=>2", 1},
        {"4>3", 1},
        {"3=3", 1},
        {"3=4", 0},
        {"1<2<3", 1},             // (1<2) = 1, then 1 < 3
        {"3 = < 3", 1},           // two operators: (3 = 0) < 3
        {"3 < = 3", 0},           // (3 < 0) = 3
        {"1+1=2", 1},
    };
    ExpectCases(cases);
}

TEST(Calculator, Functions)
{
    const Case cases[] = {
        {"PI", kPi},
        {"pi", 0},                // names are case-sensitive
        {"e", kE},
        {"E", kE},
        {"2*PI", 2 * kPi},
        {"sin 30\xDF", 0.5},
        {"sin(30\xDF)*100", 50},
        {"sin -1", -1},           // sin of nothing, minus 1
        {"s i n(90\xDF)", 1},     // blanks vanish inside names
        {"cos 0", 1},
        {"tan 0", 0},
        {"atan 1", kPi / 4},
        {"asin(1)", kPi / 2},
        {"acos(1)", 0},
        {"asin 2", 0},            // domain errors give 0
        {"acos(-1.5)", 0},
        {"ln 0", 0},
        {"ln(e)", 1},
        {"ln(-1)+5", 0},
        {"log 1000", 3},
        {"log 0", 0},
        {"sqrt 16", 4},
        {"sqrt(-1)", 0},
        {"sqrt 0", 0},
        {"sinh 0", 0},
        {"sinh 41", 0},
        {"cosh(-41)", 0},
        {"cosh 0", 1},
        {"tanh 0", 0},
        {"exp 1", kE},
        {"exp 1000", 0},          // overflow
        {"u(-3)", 0},
        {"u 0", 0},
        {"u(3)", 1},
        {"round(1.25:1)", 1.3},
        {"round(-1.25:1)", -1.2},
        {"round(1234:-2)", 1200},
        {"rounddown(2.349:2)", 2.34},
        {"roundcasedown(987.65:2)", 980},
        {"round(5000000000.4:0)", 5000000000.0},
        {"round(1.25:1e10)", 1.25},  // a huge count of decimals changes nothing
        {"round 1.25:1", 0},
        {"round(1.25,1)", 0},
        {"round(1.25:1", 0},
        {"round(1.25)", 0},
    };
    ExpectCases(cases);
}

TEST(Calculator, ColoursAndConditions)
{
    const Case cases[] = {
        {"rgb(255,0,0)", 255},
        {"rgb(0,0,1)", 65536},
        {"RGB(1,1,1)", 65793},
        {"Rgb(256,-1,0)", 65280},      // components wrap to one byte
        {"rgb(0,0,0)+1,000", 1},       // after rgb a comma ends a number
        {"1,000+rgb(0,0,0)", 1000},
        {"rgb(1,2)", 0},
        {"rgb 1,2,3", 0},
        {"rgb(1e200*1e200,0,0)", 0},
        {"if(1,2,3)", 2},
        {"if(0,2,3)", 3},
        {"if(0.5,2,3)", 3},            // the condition is truncated
        {"if(-1,2,3)", 2},
        {"if(2>1,10,20)", 10},
        {"if(1e300,2,3)", 2},
        {"if(1,2)", 0},
        {"if(1,2,3", 0},
    };
    ExpectCases(cases);
}

TEST(Calculator, NamesAreAtMost14Letters)
{
    // The first 14 letters form the unknown name; the primary after it is a
    // letter, which gives nothing, and the digit at the end is not reached.
    EXPECT_EQ(Eval("abcdefghijklmnop5"), 0);
    EXPECT_EQ(Eval("abcdefghijklmn5"), 5);
    EXPECT_EQ(Eval("abcdefghijklmnopq+2"), 2);
}

TEST(Calculator, DoubleByteCharacters)
{
    const Case cases[] = {
        {"2\x81\x7E" "3", 6},              // ×
        {"6\x81\x80" "3", 2},              // ÷
        {"6\x81\x80" "0", 0},
        {"\x83\xCE", kPi},                 // π
        {"2\x81\x7E\x83\xCE", 2 * kPi},
        {"2\x83\xCE", 2},                  // a double-byte word after a value is passed over
        {"\x83\xCE^2", 2},                 // "π^" is one unknown name, then 2
        {"\x81\xE3" "16", 4},              // √
        {"\x81\xE3(9)", 3},
        {"\x81\xE3(-4)", 0},
        {"3\xA5" "4", 12},                 // ･ multiplies
        {"10\x82\x8D\x82\x8D+5", 15},      // ｍｍ
        {"10\xB2\xDD\xC1+5", 15},          // ｲﾝﾁ (single-byte katakana)
        {"\x82\xA0" "5", 5},               // あ: an unknown name, then 5
        {"5\x81\x5B+1", 6},                // ー: second byte "[" starts no comment
        {"[\x83\x5D]7", 7},                // ゾ: second byte "]" does not end it
        {"5\x83\x7C" "2", 5},              // ポ: second byte "|" opens no bracket
        {"5\x81", 5},                      // a lead byte at the end
        {"\x81", 0},
    };
    ExpectCases(cases);
}

TEST(Calculator, GuardAndNullText)
{
    EXPECT_EQ(EvaluateExpression("12", kCalcGuard + 1), 0);
    EXPECT_EQ(EvaluateExpression("12", 0), 0);
    EXPECT_EQ(EvaluateExpression(static_cast<const char*>(nullptr), kCalcGuard), 0);
    EXPECT_EQ(EvaluateExpression(AnsiString("12"), kCalcGuard + 1), 0);
}

TEST(Calculator, AnsiStringFormEndsAtNul)
{
    EXPECT_EQ(EvaluateExpression(AnsiString("10mm + 5cm"), kCalcGuard), 15);
    EXPECT_EQ(EvaluateExpression(AnsiString("1+2\0+4", 6), kCalcGuard), 3);
    EXPECT_EQ(EvaluateExpression(AnsiString(), kCalcGuard), 0);
}

// A text holds a number when it reads one and gives a finite value without
// error; where EvaluateExpression gives 0 for every other text, a field
// for which 0 is a value of its own tells them apart.
TEST(Calculator, ANumberIsReadOnlyFromATextThatHoldsOne)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0", 0.0},        {"-0", 0.0},          {"12.5", 12.5},   {"10mm", 10.0}, {"abc+1", 1.0},
        {"PI", kPi},  {"sin(0)", 0.0},      {"1-1", 0.0},     {"", std::nullopt},
        {"abc", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt},
        {"-1e999", std::nullopt}, {"1/0", std::nullopt}, {"sqrt(-1)", std::nullopt}, {"(1+2", std::nullopt},
        {".", std::nullopt}, {"  ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> v = EvaluateNumber(AnsiString(c.text), kCalcGuard);
        EXPECT_EQ(v.has_value(), c.value.has_value());
        if (v && c.value) {
            EXPECT_DOUBLE_EQ(*v, *c.value);
        }
        // The plain evaluation is as ever.
        EXPECT_EQ(EvaluateExpression(AnsiString(c.text), kCalcGuard), c.value.value_or(0.0));
    }
    EXPECT_FALSE(EvaluateNumber(AnsiString("12"), kCalcGuard + 1).has_value());
}

TEST(Calculator, LongTextIsCutToTheFirst4095Bytes)
{
    // "1", blanks, "+2": whole at 4095 bytes, cut before the "2" at 4096.
    const std::string fits = "1" + std::string(kCalcMaxText - 3, ' ') + "+2";
    ASSERT_EQ(fits.size(), kCalcMaxText);
    EXPECT_EQ(Eval(fits.c_str()), 3);
    EXPECT_EQ(EvaluateExpression(fits, kCalcGuard), 3);

    const std::string cut = "1" + std::string(kCalcMaxText - 2, ' ') + "+2";
    ASSERT_EQ(cut.size(), kCalcMaxText + 1);
    EXPECT_EQ(Eval(cut.c_str()), 1);
    EXPECT_EQ(EvaluateExpression(cut, kCalcGuard), 1);

    const std::string huge = "2*" + std::string(100000, '3');
    EXPECT_GT(Eval(huge.c_str()), 0);
    const std::string comment = "5[" + std::string(10000, 'x') + "]";
    EXPECT_EQ(Eval(comment.c_str()), 0);  // the cut leaves the comment open
}

TEST(Calculator, DeepNestingGivesZeroWithoutCrashing)
{
    EXPECT_EQ(Eval(Nested(kCalcMaxNesting).c_str()), 1);
    EXPECT_EQ(Eval(Nested(kCalcMaxNesting + 1).c_str()), 0);
    EXPECT_EQ(Eval(Nested(2000).c_str()), 0);
    EXPECT_EQ(Eval(std::string(4095, '|').c_str()), 0);
}

TEST(Calculator, EveryPrefixOfValidTextsIsSafe)
{
    // Cut texts are malformed in many ways; each must evaluate without harm.
    const char* texts[] = {
        "round(1.25:1)+rgb(1,2,3)*if(1<2,3,4)",
        "sin(30\xDF)*|-2|+{1,234.5e-2}[c]",
        "\x81\xE3(16)\x81\x7E\x83\xCE\x81\x80" "2",
    };
    for (const char* t : texts) {
        const std::string s(t);
        for (std::size_t n = 0; n <= s.size(); ++n) {
            const double v = EvaluateExpression(s.substr(0, n), kCalcGuard);
            EXPECT_TRUE(std::isfinite(v)) << s.substr(0, n);
        }
    }
}

TEST(Rounding, RoundToDecimals)
{
    struct R { double x; int n; double expected; };
    const R cases[] = {
        {1.25, 1, 1.3},
        {-1.25, 1, -1.2},
        {2.5, 0, 3},
        {-2.5, 0, -2},
        {1234.5, -2, 1200},
        {1.25, -400, 0},               // 10^-400 is 0
        {5e9 + 0.4, 0, 5e9},           // beyond 32-bit integers
        {-3e9 - 0.4, 0, -3e9},
        {1.25, 400, 1.25},             // more decimals than a double holds
        {1e300, 10, 1e300},
    };
    for (const R& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.x, c.n), c.expected) << c.x << " " << c.n;
}

TEST(Rounding, RoundDownToDecimals)
{
    struct R { double x; int n; double expected; };
    const R cases[] = {
        {2.349, 2, 2.34},
        {-2.341, 2, -2.35},
        {-0.3, 0, -1},
        {5e9 + 0.7, 0, 5e9},
        {-5e9 - 0.7, 0, -5e9 - 1},
        {7.0, -400, 0},
        {7.5, INT_MAX, 7.5},
    };
    for (const R& c : cases)
        EXPECT_DOUBLE_EQ(RoundDownToDecimals(c.x, c.n), c.expected) << c.x << " " << c.n;
    EXPECT_FALSE(std::signbit(RoundDownToDecimals(-0.0, 2)));
}

TEST(Rounding, TruncateToDigits)
{
    struct R { double x; int n; double expected; };
    const R cases[] = {
        {1234.5, 2, 1200},
        {987.65, 2, 980},
        {0.01234, 2, 0.01},            // below 0.1 one digit fewer
        {0.5678, 2, 0.56},
        {0, 3, 0},
        {-5, 3, 0},
        {5, 400, 5},
        {5, -400, 0},
        {5, INT_MIN, 0},
        {1e300, 2, 1e300},
    };
    for (const R& c : cases)
        EXPECT_DOUBLE_EQ(TruncateToDigits(c.x, c.n), c.expected) << c.x << " " << c.n;
    EXPECT_TRUE(std::isinf(TruncateToDigits(std::numeric_limits<double>::infinity(), 2)));
}
