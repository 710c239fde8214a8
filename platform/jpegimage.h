#pragma once
#include "platform/picture.h"
#include <string>
#include <string_view>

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
class TJPEGImage : public TCodedPicture {
public:
    TJPEGImage() = default;

    // Decoding. Grey, YCbCr, RGB, CMYK and YCCK pictures become 24-bit
    // B, G, R pictures. The scale in force at the time of loading applies.
    void LoadFromMemory(std::string_view bytes) override;

    // Encoding of the held picture (baseline, YCbCr 4:2:0, at
    // CompressionQuality). EJPEG when the picture is empty.
    std::string SaveToMemory() const override;

    TJPEGScale Scale() const { return scale_; }
    void SetScale(TJPEGScale scale) { scale_ = scale; }
    // 1..100 (values outside are clamped); 90 by default.
    int CompressionQuality() const { return quality_; }
    void SetCompressionQuality(int quality);

private:
    TJPEGScale scale_ = TJPEGScale::jsFullSize;
    int quality_ = 90;
};
