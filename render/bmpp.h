#pragma once
#include "platform/ansistring.h"
#include "platform/surface.h"
#include <cstdint>

// A picture that is always 24 bits per pixel (B, G, R bytes, row 0 at the
// top) with the pixel operations of the image-edit dialog, and the
// translucent wash that the screen canvas lays over polygons and paths.
// Every way of filling it (construction, Assign, LoadFromFile, the flips)
// leaves it in the 24-bit layout; a new one is white. The operations change
// the picture in place and report nothing.
class TBMPP : public DrawingSurface {
public:
    // A white 1 x 1 picture; Resize gives it its size.
    TBMPP();
    // A white picture of the given size (at least 1 x 1).
    TBMPP(int width, int height);

    // Opacity of TintRect, in 1/256.
    std::uint8_t Alpha = 128;

    // Takes the size and the pixels of the source (any pixel layout).
    void Assign(const DrawingSurface& source);
    // Reads a BMP file (any bit depth the BMP reader knows). An unreadable or
    // malformed file raises the reader's exception and leaves the picture as
    // it was.
    void LoadFromFile(const AnsiString& fileName);

    // This picture becomes the source turned upside down ("上下反転").
    // The source may be this picture itself.
    void FlipVertical(const DrawingSurface& source);
    // This picture becomes the source mirrored left to right ("左右反転").
    void MirrorHorizontal(const DrawingSurface& source);
    // Adds the amount to every byte, clamped to 0..255; amounts outside
    // -255..255 change nothing ("明るさ").
    void AdjustBrightness(int amount);
    // White where the grey value exceeds the threshold, else black ("２値化").
    void Binarize(int threshold);
    // Every byte becomes 255 - byte ("色反転").
    void Negate();
    // Sets each channel whose value is not negative to that value (clamped);
    // a negative value keeps the channel ("R=", "G=", "B=").
    void SetChannels(int red, int green, int blue);
    // A pixel with any byte above the threshold becomes white ("白色化").
    void WhitenAbove(int threshold);
    // Pure white pixels take the grey level (clamped) in all three bytes.
    void ReplaceWhite(int grey);
    // Blur ("ぼかし"): a horizontal pass, then a vertical one; each pixel is
    // the mean of its already blurred predecessor, itself and its successor
    // (the first and the last of a row or column: the mean of the two).
    // A picture one pixel wide or high is left alone along that axis.
    void Smooth();
    // Circular frame fading to white ("円ﾌﾚｰﾑ"): with R = min(height / 2,
    // width / 2) and inner = R - R / divisor, pixels nearer the centre than
    // inner are unchanged, those from inner to R lighten linearly up to
    // +182 (5/7 of 255) at R, those beyond R become white. A divisor below
    // 1 counts as 1; when the band is empty (R < divisor) nothing lightens.
    void FadeEdges(int divisor);
    // The filters above written from a source picture into this one, which
    // takes the source's size: what Assign(source) and then the filter in
    // place give, bit for bit, with each pixel read and written once (a
    // picture of millions of pixels is filtered at about the speed of one
    // copy). The source is another picture than this one.
    void SmoothFrom(const TBMPP& source);
    void BinarizeFrom(const TBMPP& source, int threshold);
    void FadeEdgesFrom(const TBMPP& source, int divisor);
    // The grey picture of the source ("モノクロ"): BitmapToGrey's result.
    void GreyFrom(const TBMPP& source);
    // Washes the rectangle with the colour at opacity Alpha: each byte
    // becomes (byte * inv >> 8) + (channel * Alpha >> 8), inv = 256 - Alpha
    // clamped to 255. The rectangle is kept inside the picture (ClipRect),
    // and its last row and last column are left alone.
    void TintRect(int x, int y, ColorValue color, int height, int width);
    // Keeps the rectangle (x, y, width, height) inside the picture: a
    // negative x or y shortens the extent and becomes 0; a start beyond the
    // picture moves to its edge; an extent running past the edge is cut.
    void ClipRect(int& x, int& y, int& height, int& width) const;

private:
    // This picture resized to the source's (see Resize); false when refused.
    bool TakeSizeOf(const TBMPP& source);
};
