#pragma once
// Pixel helpers of the drawing tests: pictures as text, pixel counts, the
// box of the ink.
#include "platform/surface.h"
#include <QRect>
#include <string>

namespace surface_test {

// Picture rows as text: '.' background, '#' the ink colour, 'o' any other.
inline std::string Picture(const DrawingSurface& s, ColorValue background, ColorValue ink = clBlack)
{
    std::string out;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            const std::int64_t p = s.Pixel(x, y);
            out += p == background ? '.' : (p == ink ? '#' : 'o');
        }
        out += '\n';
    }
    return out;
}

inline int CountPixels(const DrawingSurface& s, ColorValue color)
{
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            n += s.Pixel(x, y) == color;
    return n;
}

// The pixels that differ from the background.
inline int Ink(const DrawingSurface& s, ColorValue background = clWhite)
{
    return s.Width() * s.Height() - CountPixels(s, background);
}

// Bounding box of the pixels that differ from the background.
inline QRect InkBox(const DrawingSurface& s, ColorValue background = clWhite)
{
    QRect box;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

inline bool SamePixels(const DrawingSurface& a, const DrawingSurface& b)
{
    if (a.Size() != b.Size())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

// A background that is not one colour, so that lost or doubled pixels show.
inline void PaintStripes(DrawingSurface& s)
{
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            s.SetPixel(x, y, RgbToColor(x * 7, y * 11, (x + y) * 5));
}

}  // namespace surface_test
