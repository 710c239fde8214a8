#pragma once
// The canvas vocabulary of the figure model: the literal-colour index and the
// small records that the canvases read.

#include "platform/ansistring.h"
#include "platform/colortext.h"
#include "platform/encoding.h"

#include <cstdint>

// The palette index with which every figure hands its literal colours to a
// canvas: the literal colour follows, so palette changes leave it alone.
inline constexpr int kLiteralColorIndex = 999;

// The face of a text state until one is given, converted once (a page
// holds eleven text states, and every page made would convert it again).
inline const AnsiString& DefaultFontFace()
{
    static const AnsiString face = Sjis(u8"ＭＳ ゴシック");
    return face;
}

// The text state of a canvas: face, colour and weight of the font and the
// layout values of the next text run.
struct TFontAttributes {
    AnsiString FaceName = DefaultFontFace();
    TColor TextColor = clBlack;
    bool ColorSet = false;  // TextColor was given; otherwise ColorIndex rules
    int Weight = 0;         // 0 or 700 (bold)
    std::uint8_t Italic = 0;
    std::uint8_t Underline = 0;
    std::uint8_t StrikeOut = 0;
    std::uint8_t Vertical = 0;
    int ColorIndex = 2;      // palette colour used while no text colour is set
    double CharHeight = 3.0;  // mm
    double CharWidth = 3.0;   // mm: the cell of a full-width character
    double Spacing = 1.0;     // mm between cells
    double Angle = 0.0;       // degrees, counterclockwise
};

// The decoration of one line or arc end.
struct LineEndStyle {
    double X = 0.0;  // the end point (world mm)
    double Y = 0.0;
    int Kind = 0;        // 0 none, 1..11
    double Angle = 0.0;  // degrees: half opening of an arrowhead, turn of the other shapes
    double Size = 0.0;   // mm
    std::uint8_t Flag = 0;
};
