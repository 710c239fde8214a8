#pragma once
// TAreaFields: the outline and fill settings that the figures enclosing an
// area with a texture (Bezier paths and polygons) hold alike, with their
// native records' keys.

#include <cstdint>

struct TAreaFields {
    std::uint8_t closed = 1;         // "cflg": the outline runs back to its start
    std::uint8_t filled = 1;         // "fflg"
    std::uint8_t outlined = 0;       // "oflg"
    std::uint8_t opaquePicture = 0;  // "gflg": 0 leaves the picture's white transparent
    std::uint8_t fullPicture = 0;    // "iflg": 1 the full picture, 0 its thumbnail (screen only)
    double textureWidth = 1.0;       // "tw": mm of one texture cell
    double textureHeight = 1.0;      // "th", mm
    double textureAngle = 0.0;       // "ta": degrees, counterclockwise
    double textureOffsetX = 0.0;     // "ox", mm
    double textureOffsetY = 0.0;     // "oy", mm
    std::int32_t alpha = 255;        // "ap": 0..254 blended, anything else opaque
};
