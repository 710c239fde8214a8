#pragma once
// A small picture store for the picture-carrying figures' tests: pictures
// whose four quadrants have four colours, so that a test can tell upright
// from turned and mirrored.

#include "platform/pngimage.h"
#include "platform/surface.h"
#include "render/mixstream.h"

#include <string>

namespace figure_test {

// Quadrant colours of the picture as the file shows it (row 0 at the top).
inline constexpr ColorValue kTopLeft = 0x0000FF;      // red
inline constexpr ColorValue kTopRight = 0x00FF00;     // green
inline constexpr ColorValue kBottomLeft = 0xFF0000;   // blue
inline constexpr ColorValue kBottomRight = 0x000000;  // black

// The PNG bytes of a size x size picture of the four quadrants.
inline std::string QuadrantPng(int size = 16)
{
    DrawingSurface s(size, size);
    const int h = size / 2;
    s.FillRect(0, 0, h, h, kTopLeft);
    s.FillRect(h, 0, size, h, kTopRight);
    s.FillRect(0, h, h, size, kBottomLeft);
    s.FillRect(h, h, size, size, kBottomRight);
    TPNGObject png;
    png.Assign(s);
    return png.SaveToMemory();
}

// A store holding count quadrant pictures named "pic0", "pic1", ...
inline void FillStore(TMixStream& store, int count = 1)
{
    for (int i = 0; i < count; ++i)
        store.AddEntryFromMemory("pic" + std::to_string(i), ".png", QuadrantPng());
}

}  // namespace figure_test
