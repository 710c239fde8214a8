#pragma once
#include "platform/picture.h"
#include <QImage>
#include <string>
#include <string_view>

class DrawingSurface;
class QIODevice;

// Errors of the PNG decoder and encoder (the message names the cause).
class EPNGError : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

// A PNG picture (libpng). It holds the decoded picture in 24 bits; loading
// decodes at once, saving encodes the held picture.
//
// Decoding: every colour type and bit depth becomes 24-bit B, G, R; 16-bit
// samples keep their high byte; transparency (alpha channel or tRNS) is laid
// over white, as the picture would show on a new white bitmap; gamma and
// colour-profile chunks are ignored (pixels as stored).
//
// Failures (a damaged, truncated or oversized file, a file that cannot be
// read) throw EPNGError or EPictureFileError and leave the held picture as it
// was. Nothing is printed and the process never ends on bad data.
class TPNGObject {
public:
    TPNGObject() = default;

    void LoadFromFile(const AnsiString& fileName);
    // Reads from the stream's position to its end.
    void LoadFromStream(QIODevice& stream);
    void LoadFromMemory(std::string_view bytes);

    // Encoding of the held picture as 8-bit RGB, not interlaced. EPNGError
    // when the picture is empty.
    void SaveToFile(const AnsiString& fileName) const;
    void SaveToStream(QIODevice& stream) const;
    std::string SaveToMemory() const;

    // The picture becomes a copy of the surface's (or image's) pixels.
    void Assign(const DrawingSurface& source);
    void Assign(const QImage& source);
    // The surface becomes a copy of the picture, in its own size; a surface
    // is left as it was when the picture is empty (false).
    bool AssignTo(DrawingSurface& target) const;

    int Width() const { return picture_.width(); }
    int Height() const { return picture_.height(); }
    bool Empty() const { return picture_.isNull(); }
    // The held picture, QImage::Format_BGR888 (null when empty).
    const QImage& Picture() const { return picture_; }

private:
    QImage picture_;
};
