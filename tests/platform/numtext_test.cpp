/*
 * Checks the conversions between numbers and text: writing doubles and integers, reading them
 * back, picture patterns, printf-style formatting and truncation to int. Several tests run a table
 * of inputs and expected results through the functions and print the failing entry. The general
 * format of doubles is also compared with ReferenceFloatText, a second implementation working on
 * digit strings, over random values and values around the rounding and switching points. The
 * random generators have fixed seeds, so a failure can be reproduced. The tests share no mutable
 * state and need no particular order.
 */
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(NumText, FloatToStrGeneralFormat)
{
    struct Case { double value; const char* text; };
    // Negative zero is written without its sign. 0.1 + 0.2 is 0.30000000000000004 when printed to
    // 17 digits, and rounding to 15 turns it into 0.3; a widened float such as 0.1f is off early
    // enough for its error to stay visible.
    const Case cases[] = {
        {0.0, "0"}, {-0.0, "0"}, {1.0, "1"}, {-1.5, "-1.5"}, {420, "420"}, {0.15, "0.15"},
        {0.1, "0.1"}, {0.1 + 0.2, "0.3"}, {123.456, "123.456"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {static_cast<double>(0.1f), "0.100000001490116"},
        {static_cast<double>(123.456f), "123.456001281738"},
        // the switch to exponent form below 0.0001
        {0.0001, "0.0001"}, {0.00012345, "0.00012345"}, {0.000099999999999999999, "0.0001"},
        {0.00001, "1E-5"}, {1.5e-5, "1.5E-5"}, {-2.5e-7, "-2.5E-7"}, {0.000001, "1E-6"},
        {0.000012345, "1.2345E-5"},
        // and at 1E15
        {999999999999999.0, "999999999999999"}, {-999999999999999.0, "-999999999999999"},
        {999999999999999.9, "1E15"}, {1e15, "1E15"}, {1.5e15, "1.5E15"}, {1e20, "1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e308, "1E308"}, {-1.7976931348623157e308, "-1.79769313486232E308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
        // 15 significant digits, rounded
        {1.23456789012345678, "1.23456789012346"}, {0.999999999999999999, "1"},
        {12345.6789012345678, "12345.6789012346"}, {100.0000000000001, "100"},
        {kNaN, "NAN"}, {kInf, "INF"}, {-kInf, "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
}

TEST(NumText, FloatToStrReadsBackAsWritten)
{
    const double values[] = {0.1, 1.0 / 3, 1e-5, 2.5e-300, 123456.789, -9.87654321e14, 1e15, 6.02214076e23};
    for (double v : values) {
        const AnsiString text = FloatToStr(v);
        // The texts are compared, not the doubles: 15 digits cannot tell all doubles apart, so 1.0
        // / 3 comes back as 0.333333333333333, another number that is written the same way.
        EXPECT_EQ(FloatToStr(StrToFloat(text)), text);
        // Rounding to 15 significant digits moves a value by at most 5 parts in 1e15, which the
        // relative tolerance of 1e-14 covers.
        EXPECT_NEAR(StrToFloat(text), v, std::fabs(v) * 1e-14);
    }
}

namespace {
// The general format as it was first written, through a string of digits:
// the 18 significant digits of the magnitude, rounded half up to 15, the
// trailing zeros dropped. FloatToStr now builds the text on the stack; the
// two must agree on every value.
std::string ReferenceFloatText(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const double magnitude = std::fabs(value);
    if (magnitude == 0)
        return "0";
    char buffer[64];
    // One digit, the point, 17 more digits and a signed exponent: 1234.5 becomes
    // 1.23450000000000000e+03. The digits are then gathered without the point.
    std::snprintf(buffer, sizeof buffer, "%.17e", magnitude);
    const std::string text = buffer;
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    // With the + 1 the value reads as 0.DIGITS times ten to this exponent. For 1234.5 the digits
    // are 12345 and the exponent is 4, the number of digits before the point.
    int exponent = std::stoi(text.substr(e + 1)) + 1;
    // Zero has already returned, so the first digit is not 0 and at least one digit survives the
    // stripping.
    auto strip = [&] {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    };
    strip();
    if (digits.size() > 15) {
        // Index 15 is the 16th digit. It alone decides the rounding; the digits behind it are
        // dropped unread.
        const bool up = digits[15] >= '5';
        digits.resize(15);
        if (up) {
            int i = 14;
            // The carry runs left over the nines. 999999999999999.9 is held as
            // 999999999999999.875, so the 8 rounds up fifteen nines: all turn to 0, a 1 goes in
            // front and the exponent rises from 15 to 16, which is written as 1E15.
            while (i >= 0 && digits[std::size_t(i)] == '9')
                digits[std::size_t(i--)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[std::size_t(i)];
            }
        }
        // The cut and the carry can both leave new zeros at the end, so they are stripped a second
        // time.
        strip();
    }
    std::string r = value < 0 ? "-" : "";
    const int n = int(digits.size());
    // Plain form covers exponents from -3 to 15: 0.0001 has exponent -3 and stays plain, 0.00001
    // has -4 and becomes 1E-5. This has to follow the rounding, since a carry can push a value
    // over the upper limit.
    if (exponent > 15 || exponent < -3)
        return r + digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + "E" + std::to_string(exponent - 1);
    // 0.05 has the digit 5 and the exponent -1, which puts one zero between the point and the 5.
    if (exponent <= 0)
        return r + "0." + std::string(std::size_t(-exponent), '0') + digits;
    // 420 has the digits 42 and the exponent 3, so one stripped zero is put back before the point.
    if (n <= exponent)
        return r + digits + std::string(std::size_t(exponent - n), '0');
    return r + digits.substr(0, std::size_t(exponent)) + "." + digits.substr(std::size_t(exponent));
}
}  // namespace

TEST(NumText, FloatToStrAgreesWithTheDigitStringFormatOnRandomValues)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 200000; ++i) {
        double v;
        switch (i % 4) {
        case 0: v = mantissa(random) * std::pow(10.0, exponent(random)); break;
        case 1: v = std::round(mantissa(random) * 1e6) / 1e3; break;  // drawing coordinates
        // Raw bit patterns can also bring in NaNs, infinities and subnormal numbers.
        case 2: v = std::bit_cast<double>(bits(random)); break;       // any pattern
        // When i % 3 is 0 this is exactly 1. Otherwise a power of two is taken off: i = 7 gives 1
        // - 1/128 = 0.9921875, and for large i % 60 the step is too small for a double, so the
        // result is 1 again.
        default: v = 1.0 - std::ldexp(1.0, -(i % 60)) * (i % 3); break;  // runs of nines
        }
        // ASSERT ends the test at the first mismatch, where EXPECT could print many thousands.
        ASSERT_EQ(FloatToStr(v), ReferenceFloatText(v)) << std::hexfloat << v;
    }
}

// The values whose shortest form cannot tell the 15-digit rounding by
// itself: 16 digits ending in 5 (the correctly rounded 18 digits lie on
// either side of the half), 17 digits, and the powers of two (whose
// interval below is narrower).
TEST(NumText, FloatToStrAgreesNearTheRoundingHalf)
{
    std::mt19937_64 random(29);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 100000; ++i) {
        // The first digit is drawn from 1 to 9, because a leading zero would not count as a
        // significant digit.
        std::string text = std::to_string(1 + digit(random) % 9) + ".";
        const int decimals = i % 2 == 0 ? 14 : 16;
        for (int d = 0; d < decimals - 1; ++d)
            text += char('0' + digit(random));
        text += i % 2 == 0 ? '5' : char('1' + digit(random) % 9);
        text += "e" + std::to_string(exponent(random));
        const double v = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(FloatToStr(v), ReferenceFloatText(v)) << text;
        ASSERT_EQ(FloatToStr(-v), ReferenceFloatText(-v)) << text;
    }
    // Decimals of 1 to 17 digits as a file holds them, whole numbers, and
    // the edges of the plain range.
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int i = 0; i < 100000; ++i) {
        char text[64];
        // i % 17 decimals give 1 to 17 digits, and the powers from 1e-8 to 1e17 cross both
        // switches to exponent form. As 17 and 26 share no factor, each digit count meets each
        // power.
        std::snprintf(text, sizeof text, "%.*e", i % 17, mantissa(random) * std::pow(10.0, i % 26 - 8));
        const double v = std::strtod(text, nullptr);
        ASSERT_EQ(FloatToStr(v), ReferenceFloatText(v)) << text;
        ASSERT_EQ(FloatToStr(std::round(v)), ReferenceFloatText(std::round(v))) << text;
    }
    // Doubles next to 1e15 lie 0.125 apart. Four steps down is 999999999999999.5, which still
    // rounds to 1E15; the fifth, 999999999999999.375, is written in plain form.
    for (const double edge : {1e-4, 1e15, 999999999999999.0, 0.5e15}) {
        double below = edge, above = edge;
        for (int k = 0; k < 40; ++k) {
            ASSERT_EQ(FloatToStr(below), ReferenceFloatText(below)) << std::hexfloat << below;
            ASSERT_EQ(FloatToStr(-above), ReferenceFloatText(-above)) << std::hexfloat << above;
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
    }
    // The range runs from the smallest subnormal, whose lower neighbour is 0, to the largest power
    // of two a double holds. That one is about 8.99e307, so the upward target has to be 1e308 and
    // not the 1e300 used above.
    for (int k = -1074; k <= 1023; ++k) {
        const double v = std::ldexp(1.0, k);
        ASSERT_EQ(FloatToStr(v), ReferenceFloatText(v)) << k;
        ASSERT_EQ(FloatToStr(std::nextafter(v, 0.0)), ReferenceFloatText(std::nextafter(v, 0.0))) << k;
        ASSERT_EQ(FloatToStr(std::nextafter(v, 1e308)), ReferenceFloatText(std::nextafter(v, 1e308))) << k;
    }
}

TEST(NumText, StrToFloat)
{
    struct Case { const char* text; bool ok; double value; };
    // Spaces around the number are accepted, a tab is not. A value too small for a double reads as
    // 0, one too large is refused, and so is the INF that FloatToStr itself writes.
    const Case cases[] = {
        {"1.5", true, 1.5}, {" 1.5 ", true, 1.5}, {"-.5", true, -0.5}, {"+3", true, 3},
        {"1.", true, 1}, {"1e5", true, 1e5}, {"1E-5", true, 1e-5}, {"2.5e+3", true, 2500},
        {"4294967295", true, 4294967295.0}, {"1e-400", true, 0.0}, {"007", true, 7},
        {"", false, 0}, {" ", false, 0}, {".", false, 0}, {"-", false, 0}, {"1e", false, 0},
        {"1e+", false, 0}, {"1,5", false, 0}, {"1.5.2", false, 0}, {"1 000", false, 0},
        {"--1", false, 0}, {"0x10", false, 0}, {"inf", false, 0}, {"INF", false, 0},
        {"nan", false, 0}, {"1e400", false, 0}, {"\t1", false, 0}, {"1.5x", false, 0},
    };
    for (const Case& c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        EXPECT_EQ(StrToFloatDef(c.text, -99), c.ok ? c.value : -99) << c.text;
    }
    EXPECT_THROW(StrToFloat("abc"), EConvertError);
    // Passes only if a handler for Exception also catches what StrToFloat throws.
    EXPECT_THROW(StrToFloat("abc"), Exception);
}

TEST(NumText, StrToInt)
{
    struct Case { const char* text; bool ok; int32_t value; };
    // Hexadecimal may fill all 32 bits and wraps into the sign, so $FFFFFFFF is -1, while the same
    // number in decimal, 4294967295, is out of range. Spaces may lead but not trail.
    const Case cases[] = {
        {"0", true, 0}, {"123", true, 123}, {"-123", true, -123}, {"+7", true, 7},
        {"  42", true, 42}, {"007", true, 7}, {"-0", true, 0},
        {"$FF", true, 255}, {"$ff", true, 255}, {"0x1F", true, 31}, {"0X1f", true, 31},
        {"-$10", true, -16}, {"$7FFFFFFF", true, INT32_MAX}, {"$FFFFFFFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"4294967295", false, 0},
        {"99999999999999999999", false, 0}, {"$100000000", false, 0},
        {"", false, 0}, {" ", false, 0}, {"-", false, 0}, {"$", false, 0}, {"0x", false, 0},
        {"42 ", false, 0}, {"\t5", false, 0}, {"- 5", false, 0}, {"1.5", false, 0},
        {"1e3", false, 0}, {"12a", false, 0}, {"$G", false, 0}, {"+-1", false, 0},
    };
    for (const Case& c : cases) {
        int32_t v = -99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << c.text;
    }
    EXPECT_THROW(StrToInt("2147483648"), EConvertError);
}

TEST(NumText, IntegerWriting)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
    // Conversion to unsigned works modulo 2^32, so -1 arrives as 4294967295.
    EXPECT_EQ(UIntToStr(static_cast<uint32_t>(-1)), "4294967295");
    EXPECT_EQ(UIntToStr(static_cast<uint32_t>(int32_t{-2})), "4294967294");
    EXPECT_EQ(UIntToStr(16777215u), "16777215");
}

TEST(NumText, FormatFloatPictures)
{
    struct Case { const char* pattern; double value; const char* text; };
    // Rounding comes before grouping and before the choice of section: 999.96 becomes 1,000.0 with
    // a separator, and 0.001 under 0.00 counts as zero and takes the third section. An empty
    // second section leaves negatives to the first, with a minus sign.
    const Case cases[] = {
        // dimension texts and option lists
        {"#,##0.0", 1234.56, "1,234.6"}, {"#,##0.0", 0, "0.0"}, {"#,##0.0", 0.04, "0.0"},
        {"#,##0.0", 0.05, "0.1"}, {"#,##0.0", -1234.56, "-1,234.6"},
        {"#,##0.0", 1234567.89, "1,234,567.9"}, {"#,##0.0", 999.96, "1,000.0"},
        {"#,##0.", 1234.5, "1,235"}, {"#,##0.", 0.4, "0"}, {"#,##0", 999.5, "1,000"},
        {"#,##0", 123456789012.0, "123,456,789,012"}, {"#,##0.00", 12.3, "12.30"},
        {"#,##0.000", 1.0625, "1.063"}, {"0.0", 9.96, "10.0"}, {"0.0", 1e-20, "0.0"},
        {"0.00", 2.5, "2.50"}, {"0.000", 3.14159, "3.142"},
        // halves away from zero; the binary value decides when it is not a half
        {"0.00", 0.125, "0.13"}, {"0.00", -0.125, "-0.13"}, {"0", 2.5, "3"}, {"0", -2.5, "-3"},
        {"0.00", 1.005, "1.00"}, {"0.00", 2.675, "2.67"},
        // optional digits
        {"0.###", 1.5, "1.5"}, {"0.###", 2, "2"}, {"0.###", 0.0004, "0"}, {"0.###", 1.23456, "1.235"},
        {"0.###", 0.05, "0.05"}, {"#.##", 0.5, ".5"}, {"#,###,###", 1234567, "1,234,567"},
        {"#,###,###", 0, ""}, {"00000", 42, "00042"}, {"0", -0.4, "0"},
        // literal text
        {"0.0mm", 3, "3.0mm"}, {"'#'0", 5, "#5"}, {"\"No.\"0", 12, "No.12"},
        // sections
        {"0.00;(0.00);'zero'", -5, "(5.00)"}, {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"}, {"0.00;(0.00)", 5, "5.00"}, {"0.00;", -5, "-5.00"},
        // scientific
        {"0.00E+00", 12345, "1.23E+04"}, {"0.00E-00", 0.00012345, "1.23E-04"},
        {"0.00E-00", 12345, "1.23E04"}, {"0.0E+0", 0, "0.0E+0"}, {"0.##e+0", 1, "1e+0"},
        {"##0.0E+0", 12345, "123.5E+2"},
        // fall back to the general format
        {"", 1.5, "1.5"}, {"0.0", kNaN, "NAN"}, {"0.0", -kInf, "-INF"}, {"0", 1e20, "1E20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

TEST(NumText, FormatFloatWithDoubleByteText)
{
    EXPECT_EQ(FormatFloat(Sjis(u8"φ##0"), 12.5), Sjis(u8"φ13"));
    EXPECT_EQ(FormatFloat(Sjis(u8"φ##0"), 0.3), Sjis(u8"φ0"));
    // "ウ" is 0x83 0x45 and ends in the byte "E": it is text, not an exponent marker
    EXPECT_EQ(FormatFloat(Sjis(u8"0ウ+0"), 7), Sjis(u8"0ウ+7"));
}

TEST(NumText, TruncToIntIsDefinedEverywhere)
{
    struct Case { double value; int32_t result; };
    // A plain cast of NaN or of a value outside the int range is undefined in C++. Here NaN must
    // give 0, and values out of range the nearest end.
    const Case cases[] = {
        {1.9, 1}, {-1.9, -1}, {0.0, 0}, {2147483646.9, 2147483646}, {2147483647.5, INT32_MAX},
        {-2147483648.9, INT32_MIN}, {3e9, INT32_MAX}, {-3e9, INT32_MIN}, {1e300, INT32_MAX},
        {kNaN, 0}, {kInf, INT32_MAX}, {-kInf, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncToInt(c.value), c.result) << c.value;
}

TEST(NumText, FormatCUsesThePoint)
{
    EXPECT_EQ(FormatC("%.3f", 1.5), "1.500");
    EXPECT_EQ(FormatC("%4.1f", 2.0), " 2.0");
    EXPECT_EQ(FormatC("%g", 0.1), "0.1");
    // The width is a minimum, so the six default decimals are not cut to three characters.
    EXPECT_EQ(FormatC("%3f,%3f", 20.0, 0.0), "20.000000,0.000000");
    EXPECT_EQ(FormatC("%lu", 4294967295ul), "4294967295");
    EXPECT_EQ(FormatC("%d:%s", 3, Sjis(u8"図").c_str()), "3:" + Sjis(u8"図"));
    EXPECT_EQ(FormatC("%s", ""), "");
}
