#pragma once
#include "platform/colortext.h"
#include <QColor>
#include <cstdint>
#include <vector>

// The pens, brushes and modes of a DrawingSurface. Colours are the system's
// colour values: 0x00BBGGRR, red in the low byte.

using ColorValue = TColor;

// The high byte of a colour value is ignored, as the raster code ignores it.
QColor ColorValueToQColor(ColorValue c);
ColorValue QColorToColorValue(const QColor& c);

enum class PenStyle {
    Solid,
    Dash,         // 18 on, 6 off (pixels, 1-pixel pens)
    Dot,          // 3 on, 3 off
    DashDot,      // 9 on, 6 off, 3 on, 6 off
    DashDotDot,   // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
    Clear,        // draws nothing
    InsideFrame,  // solid; a wide pen stays inside the box of a rectangle or ellipse
    Custom,       // the on/off lengths of SurfacePen::dashes, drawn with flat ends
};

struct SurfacePen {
    ColorValue color = clBlack;
    int width = 1;  // pixels; 0 and below draw 1 pixel wide
    PenStyle style = PenStyle::Solid;
    // For PenStyle::Custom: pixel lengths, alternately drawn and skipped,
    // starting with a drawn one. Entries below 1 count as 1.
    std::vector<int> dashes;
};

enum class BrushStyle {
    Solid,
    Clear,
    Horizontal,        // ----
    Vertical,          // ||||
    ForwardDiagonal,   // \\\\ (top left to bottom right)
    BackwardDiagonal,  // //// (bottom left to top right)
    Cross,             // ++++
    DiagonalCross,     // xxxx
};

struct SurfaceBrush {
    ColorValue color = clWhite;
    BrushStyle style = BrushStyle::Solid;
};

// How drawn pixels combine with the pixels already there (pens, brushes, text).
enum class RasterMode {
    Copy,    // new
    Xor,     // new ^ old
    NotXor,  // ~(new ^ old)
};

// How copied pixels combine with the destination.
enum class CopyMode {
    Copy,     // source
    And,      // source & destination
    Or,       // source | destination
    NotCopy,  // ~source
};

// Gaps of styled lines, hatch brushes and text cells: left alone
// (Transparent) or painted in the background colour (Opaque).
enum class BackgroundMode { Transparent, Opaque };

enum class PolygonFillRule { Alternate, Winding };

// Where the reference point of a text lies: one horizontal and one vertical
// flag, or-ed together.
enum TextAlignFlag : unsigned {
    TextAlignLeft = 0,
    TextAlignRight = 2,
    TextAlignCenter = 6,
    TextAlignTop = 0,
    TextAlignBottom = 8,
    TextAlignBaseline = 24,
};
inline constexpr unsigned kTextAlignHorizontalMask = 6;
inline constexpr unsigned kTextAlignVerticalMask = 24;

// 24-bit rows (B, G, R bytes, rows padded to 4 bytes) or 32-bit pixels
// (B, G, R, 0xFF bytes).
enum class PixelLayout { Bgr24, Rgb32 };
