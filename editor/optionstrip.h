#pragma once
// The option bar's strips and the values on them, by name: what a launcher
// brings to the top, and what a tool writes back into the bar (a measured
// length into the length box). Both the tool table and the host roles name
// them, and neither needs the other to do so.

#include <cstdint>

// The option bar's strip that a launcher brings to the top.
enum class TOptionStrip : std::uint8_t {
    Unchanged,    // the bar is left as it is
    ResetOnly,    // the strips are reset and none is brought up
    Edit,         // EditPanel
    Line,         // LinePanel1
    Offset,       // LinePanel2
    CentreLine,   // LinePanel3
    Trim,         // TrimPanel
    LineEdit,     // LineEditPanel
    Circle,       // CirclePanel
    Box,          // BoxPanel
    Text,         // TextPanel
    Polygon,      // PolygonPanel
    PolygonLine,  // PolygonLinePanel
    PolyOffset,   // PolyOffsetPanel
    Face,         // PolygonPanel titled as faces
    GraphEdit,    // GraphEditPanel
    Dimension,    // SunpouPanel
    Figure,       // ZukeiPanel
    Print,        // PrintPanel
};

// A numeric value of a strip, by what its caption says. Which strip has
// which of them is told by StripHasValue (editor/optionchecks.h).
enum class TStripValue : std::uint8_t {
    Angle,    // degrees
    Length,   // real units
    Width,
    Height,
    Spacing,  // the texts' and dimensions' character spacing
    Pitch,    // the texts' line pitch
    Radius,   // the circle's radius, the rectangle's corner radius
    Offset,
    ScaleX,
    ScaleY,
    MoveX,    // the coordinate strip's distances
    MoveY,
    OriginX,  // the print strip's origin (world units)
    OriginY,
};
