#pragma once
#include "platform/ansistring.h"
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

// Numbers as the system writes and reads them in its files and fields. Every
// function here works the same under any C locale: the decimal point is
// always "." and no thousands separator is read.

// General format: at most 15 significant digits, no trailing zeros, plain
// notation for 0.0001 <= |x| < 1E15, otherwise a mantissa, "E" and the
// exponent with a sign only when negative ("1E-5", "1.5E15"). 0 -> "0";
// NaN -> "NAN"; infinities -> "INF" and "-INF".
AnsiString FloatToStr(double value);
// FloatToStr's text written at first, which must have room for
// kFloatTextMax bytes; returns the end of the text. Writers of many numbers
// use it to build their lines without a string per number.
inline constexpr std::size_t kFloatTextMax = 32;
char* FloatToChars(char* first, double value);
// The decimal of value at first (room for 24 bytes); returns the end.
char* IntToChars(char* first, int64_t value);

// The longest text the readers below look at: a longer one is no number
// anyone writes, and is refused at once, without its characters being
// looked at (a hostile file may hold one of a gigabyte).
inline constexpr std::size_t kLongestNumberText = 4096;

// Reads a decimal number: optional blanks (spaces), an optional sign, digits
// with an optional "." (at least one digit), an optional exponent "E"/"e"
// with optional sign and digits, optional blanks. Thousands separators,
// "INF", "NAN", values beyond the double range and texts longer than
// kLongestNumberText are refused.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);  // EConvertError when refused
double StrToFloatDef(std::string_view text, double fallback);

// Reads a 32-bit integer: optional leading spaces, an optional sign, then
// decimal digits, or hexadecimal digits after "$", "0x" or "0X". Nothing may
// follow. Decimal values must lie in the int32 range; hexadecimal values may
// use all 32 bits and are taken as a two's-complement pattern ("$FFFFFFFF" is
// -1), as colour values are written that way. Texts longer than
// kLongestNumberText are refused.
bool TryStrToInt(std::string_view text, int32_t& value);
int32_t StrToInt(std::string_view text);  // EConvertError when refused
int32_t StrToIntDef(std::string_view text, int32_t fallback);

AnsiString IntToStr(int64_t value);
// The unsigned decimal of a 32-bit value: UIntToStr(uint32_t(-1)) is "4294967295".
AnsiString UIntToStr(uint32_t value);

// Formats with a picture: "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal point (written only when a decimal digit
// follows), "," thousands separators in the integer part, "E+0"/"E-0" (or
// "e") scientific notation, text in quotes and any other character copied
// as it stands. Up to three sections separated by ";" serve positive,
// negative and zero values. Halves are rounded away from zero. An empty
// pattern, NaN, infinities and values of 1E18 and more use FloatToStr.
AnsiString FormatFloat(std::string_view pattern, double value);

// Truncation toward zero into int32 with every input defined: NaN gives 0,
// values beyond the range give INT32_MIN or INT32_MAX. Inline: it runs for
// every vertex drawn.
inline int32_t TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// printf for the system's texts, always with the "C" locale's "." as the
// decimal point ("%.3f", "%4.1f", "%g", "%d", "%lu", "%s" with CP932 bytes).
AnsiString FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
