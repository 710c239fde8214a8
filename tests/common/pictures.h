#pragma once
// Small pictures that the picture-fill tests draw from.

#include "platform/pngimage.h"
#include "platform/surface.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <functional>
#include <string>

namespace kuvo_test {

// A 40 x 40 picture: red (0x0000FF) left half, blue (0xFF0000) right half.
inline DrawingSurface HalfAndHalf()
{
    DrawingSurface s(40, 40);
    s.FillRect(0, 0, 20, 40, 0x0000FF);
    s.FillRect(20, 0, 40, 40, 0xFF0000);
    return s;
}

// A w x h picture whose pixel (x, y) is texel(x, y).
inline DrawingSurface Picture(int w, int h, const std::function<ColorValue(int, int)>& texel)
{
    DrawingSurface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y, texel(x, y));
    return s;
}

// The picture as the bytes of a PNG file.
inline std::string PngOf(const DrawingSurface& picture)
{
    TPNGObject png;
    png.Assign(picture);
    return png.SaveToMemory();
}

// A picture file's bytes as Qt writes them: w x h pixels of one colour in
// the format ("PNG", "JPG", "BMP").
inline std::string EncodedPicture(int w, int h, QColor color, const char* format = "PNG")
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

}  // namespace kuvo_test
