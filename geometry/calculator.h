#pragma once
#include "platform/ansistring.h"

#include <cstddef>
#include <optional>

// The calculator behind every numeric input field: a number or a small formula
// (sums, units that are ignored, functions of angles in degrees, colours from
// three components) typed as CP932 text. It never reports an error: an empty or
// malformed text, a domain error or a division by zero gives 0.

// Every caller passes this value; with any other value the result is 0, so a
// call that confuses the text and its arguments cannot yield a stray number.
inline constexpr int kCalcGuard = 0x6B63616C;

// Only the first kCalcMaxText bytes of a text are evaluated; the rest is cut.
inline constexpr std::size_t kCalcMaxText = 4095;

// Brackets ("(", "{", "|") nest at most this deep; deeper nesting gives 0.
inline constexpr int kCalcMaxNesting = 200;

// The value of text (CP932 bytes, ending at the first NUL byte); nullptr gives 0.
double EvaluateExpression(const char* text, int guard);
double EvaluateExpression(const AnsiString& text, int guard);

// The value of text when it holds a number: it reads at least one (digits
// or a named constant such as PI), evaluates without error and gives a
// finite value. Nothing for an empty text, words alone ("abc", "NaN",
// "inf"), a malformed text, a domain error, a division by zero or an
// overflow, all of which EvaluateExpression gives as 0: a field for which 0
// is a value of its own tells them apart here.
std::optional<double> EvaluateNumber(const AnsiString& text, int guard);

// The largest a typed angle, size or scaled size may come to: beyond it a
// value keeps no digit of a degree or a millimetre (a turn this large is
// no angle any more), and the sums made of it run out of the numbers.
inline constexpr double kLargestTypedValue = 1e15;

// x rounded to n decimals, half-way values upward ("round"); a negative n rounds
// to tens, hundreds and so on.
double RoundToDecimals(double x, int n);
// x rounded down (toward minus infinity) to n decimals ("rounddown").
double RoundDownToDecimals(double x, int n);
// x (above 0) cut down to n significant digits ("roundcasedown"); below 1 it
// keeps n decimals instead, so fewer digits below 0.1. 0 for x of 0 or below.
double TruncateToDigits(double x, int n);
