#pragma once
#include "platform/ansistring.h"
#include <cstdint>
#include <string_view>

// A colour value as the system stores it: red in the low byte, then green,
// then blue; the high byte is 0 for a plain colour. A high byte of 0xFF marks
// a system colour (the low byte names which one); ColorToRGB turns those into
// the plain colours of a standard desktop look.
using TColor = std::uint32_t;

constexpr TColor RgbToColor(int red, int green, int blue)
{
    return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}
constexpr int ColorRed(TColor c) { return int(c & 0xFF); }
constexpr int ColorGreen(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int ColorBlue(TColor c) { return int((c >> 16) & 0xFF); }

// The named plain colours.
inline constexpr TColor clBlack = RgbToColor(0, 0, 0);
inline constexpr TColor clMaroon = RgbToColor(128, 0, 0);
inline constexpr TColor clGreen = RgbToColor(0, 128, 0);
inline constexpr TColor clOlive = RgbToColor(128, 128, 0);
inline constexpr TColor clNavy = RgbToColor(0, 0, 128);
inline constexpr TColor clPurple = RgbToColor(128, 0, 128);
inline constexpr TColor clTeal = RgbToColor(0, 128, 128);
inline constexpr TColor clGray = RgbToColor(128, 128, 128);
inline constexpr TColor clSilver = RgbToColor(192, 192, 192);
inline constexpr TColor clRed = RgbToColor(255, 0, 0);
inline constexpr TColor clLime = RgbToColor(0, 255, 0);
inline constexpr TColor clYellow = RgbToColor(255, 255, 0);
inline constexpr TColor clBlue = RgbToColor(0, 0, 255);
inline constexpr TColor clFuchsia = RgbToColor(255, 0, 255);
inline constexpr TColor clAqua = RgbToColor(0, 255, 255);
inline constexpr TColor clWhite = RgbToColor(255, 255, 255);
inline constexpr TColor clMoneyGreen = RgbToColor(192, 220, 192);
inline constexpr TColor clSkyBlue = RgbToColor(166, 202, 240);
inline constexpr TColor clCream = RgbToColor(255, 251, 240);
inline constexpr TColor clMedGray = RgbToColor(160, 160, 164);

// The system colours the program names. Their numbers are the desktop's
// colour indices, so stored values keep their meaning.
inline constexpr TColor clSystemColor = 0xFF000000u;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clHotLight = clSystemColor | 26;

// True for a colour whose high byte is 0.
constexpr bool IsPlainColor(TColor c) { return (c & 0xFF000000u) == 0; }

// The plain colour of a system colour (from a fixed standard look); any other
// value unchanged. An unknown system colour stays as it is (not plain).
TColor ColorToRGB(TColor color);

// The colour's name when it is one of the named colours above, else "$"
// and eight upper-case hexadecimal digits: "$00FACE87".
AnsiString ColorToString(TColor color);

// Reads a colour name (ASCII case ignored), "$" hexadecimal, "0x" hexadecimal
// or a decimal number (32 bits, negative values as their two's complement).
// False, and color untouched, for anything else.
bool TryStringToColor(std::string_view text, TColor& color);
// As TryStringToColor; raises EConvertError for a text that is no colour.
TColor StringToColor(std::string_view text);
