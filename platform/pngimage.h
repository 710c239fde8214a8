#pragma once
#include "platform/picture.h"
#include <string>
#include <string_view>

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
class TPNGObject : public TCodedPicture {
public:
    TPNGObject() = default;

    void LoadFromMemory(std::string_view bytes) override;

    // Encoding of the held picture as 8-bit RGB, not interlaced. EPNGError
    // when the picture is empty.
    std::string SaveToMemory() const override;
};
