#pragma once
#include "platform/picture.h"
#include <QImage>
#include <string>
#include <string_view>

class DrawingSurface;
class QIODevice;

// Errors of the JPEG decoder and encoder (the message names the cause).
class EJPEG : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

// Size at which a JPEG picture is decoded: full, 1/2, 1/4 or 1/8 of its
// width and height (rounded up), as the decoder can do it cheaply.
enum class TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };

// A JPEG picture (libjpeg). It holds the decoded picture in 24 bits; loading
// decodes at once, saving encodes the held picture.
//
// Failures (a damaged, truncated or oversized file, a file that cannot be
// read) throw EJPEG or EPictureFileError and leave the held picture as it
// was. Nothing is printed and the process never ends on bad data.
class TJPEGImage {
public:
    TJPEGImage() = default;

    // Decoding. Grey, YCbCr, RGB, CMYK and YCCK pictures become 24-bit
    // B, G, R pictures. The scale in force at the time of loading applies.
    void LoadFromFile(const AnsiString& fileName);
    // Reads from the stream's position to its end.
    void LoadFromStream(QIODevice& stream);
    void LoadFromMemory(std::string_view bytes);

    // Encoding of the held picture (baseline, YCbCr 4:2:0, at
    // CompressionQuality). EJPEG when the picture is empty.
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

    TJPEGScale Scale() const { return scale_; }
    void SetScale(TJPEGScale scale) { scale_ = scale; }
    // 1..100 (values outside are clamped); 90 by default.
    int CompressionQuality() const { return quality_; }
    void SetCompressionQuality(int quality);

private:
    QImage picture_;
    TJPEGScale scale_ = TJPEGScale::jsFullSize;
    int quality_ = 90;
};
