#pragma once
#include "platform/ansistring.h"
#include "platform/exception.h"
#include "platform/surface.h"
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A picture larger than one surface should hold: its pixels live in
// horizontal bands, each an ordinary 24-bit DrawingSurface of at most 8 MB of
// pixels, all of the full width. It can be drawn onto surfaces, read from and
// written to BMP streams and files, and handed to and taken from the
// clipboard. Failures raise EBigBitmapError with Japanese messages.
//
// Band layout: row stride = ((width * 24 + 31) div 32) * 4 bytes; rows per
// band = 8388608 div stride (or the height when that is smaller); every band
// but the last has that many rows. Picture row y is row y mod h0 of band
// y div h0 (h0 = the first band's height). The stride must stay below 65280
// bytes (at most 21758 pixels).
//
// The program keeps pictures in 24 bits: every pixel kind is held as kind 3
// (24 bits), and 1-, 4-, 8-, 16- and 32-bit BMP pictures are converted on
// loading.

class EBigBitmapError : public Exception {
public:
    using Exception::Exception;
};

// A rectangle in whole pixels: left and top inclusive, right and bottom
// exclusive. It may run right to left or bottom to top (mirrored drawing).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A stream over two memory blocks that it does not own: bytes 0 to
// headerSize - 1 are the header block, the rest the data block. It never
// grows: reads and writes stop at the end of the data block. Lets a block
// without a BMP file header (the clipboard's DIB) be read and written as a
// BMP stream. Opened at once (read-only for const blocks).
class TShiftedMemoryStream : public QIODevice {
public:
    TShiftedMemoryStream(void* header, qint64 headerSize, void* data, qint64 dataSize);
    TShiftedMemoryStream(const void* header, qint64 headerSize, const void* data, qint64 dataSize);
    ~TShiftedMemoryStream() override;

    qint64 size() const override { return headerSize_ + dataSize_; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    char* header_;
    const char* constHeader_;
    qint64 headerSize_;
    char* data_;
    const char* constData_;
    qint64 dataSize_;
};

class TBigBitmap;

// The drawing object of a big bitmap: fills, pixels and stretched pictures
// in whole-bitmap coordinates, fanned out to every band. Its brush, pen and
// font are handed to the bands whenever it draws.
class TBigBitmapCanvas {
public:
    enum class StretchMode { ColorOnColor, Halftone };

    explicit TBigBitmapCanvas(TBigBitmap& owner);

    const SurfaceBrush& Brush() const { return brush_; }
    void SetBrush(const SurfaceBrush& brush) { brush_ = brush; }
    void SetBrushColor(ColorValue color) { brush_.color = color; }
    const SurfacePen& Pen() const { return pen_; }
    void SetPen(const SurfacePen& pen) { pen_ = pen; }
    const SurfaceFont& Font() const { return font_; }
    void SetFont(const SurfaceFont& font) { font_ = font; }
    int TextFlags() const { return textFlags_; }
    void SetTextFlags(int flags) { textFlags_ = flags; }
    CopyMode GetCopyMode() const { return copyMode_; }
    void SetCopyMode(CopyMode mode) { copyMode_ = mode; }
    StretchMode GetStretchMode() const { return stretchMode_; }
    void SetStretchMode(StretchMode mode) { stretchMode_ = mode; }
    // The clip region in whole-bitmap coordinates; none outside CopyRect.
    const std::optional<QRegion>& ClipRegion() const { return clip_; }

    // Fills the rectangle with the brush; modified.
    void FillRect(const PixelRect& rect);
    // Moves every band's pen to (x, y).
    void MoveTo(int x, int y);
    // Sets one pixel (inside the clip region); ignored outside the picture.
    void SetPixel(int x, int y, ColorValue color);
    // Draws the whole picture stretched (mirrored where the rectangle runs
    // backwards) into the rectangle, with the copy mode; modified.
    void StretchDraw(const PixelRect& rect, const QImage& picture);
    void StretchDraw(const PixelRect& rect, const DrawingSurface& picture);
    void StretchDraw(const PixelRect& rect, TBigBitmap& picture);
    // Copies sourceRect of the source into destRect of this bitmap,
    // stretched; only destRect changes. A source rectangle of no width or
    // height is widened by one pixel. Raises EBigBitmapError
    // ("リージョンエラー", "コピーエラー") when the clipping cannot be made.
    void CopyRect(const PixelRect& destRect, TBigBitmap& source, const PixelRect& sourceRect);
    // Gives the clip region to every band (shifted up by the rows above the
    // band); without a region every band's clipping is removed. Without
    // force nothing happens when the region is already on the bands.
    void ApplyClipRegion(bool force);

private:
    friend class TBigBitmap;
    void BeginDraw();
    void EndDraw() {}

    TBigBitmap& owner_;
    SurfaceBrush brush_;
    SurfacePen pen_;
    SurfaceFont font_;
    int textFlags_ = 0;
    CopyMode copyMode_ = CopyMode::Copy;
    StretchMode stretchMode_ = StretchMode::ColorOnColor;
    std::optional<QRegion> clip_;
    std::uint64_t clipAppliedTo_ = 0;  // band generation that has the clip region
};

class TBigBitmap {
public:
    // The clipboard's device-independent picture format.
    static constexpr unsigned kClipboardDIB = 8;
    static constexpr int kMaxBandBytes = 8388608;
    static constexpr int kStrideLimit = 65280;

    TBigBitmap();
    ~TBigBitmap();
    TBigBitmap(const TBigBitmap&) = delete;
    TBigBitmap& operator=(const TBigBitmap&) = delete;

    // Copies: a deep copy of another big bitmap (with its draw mode); the
    // pixels of a surface or picture (alpha laid over white); null gives an
    // empty bitmap. Modified.
    void Assign(const TBigBitmap* source);
    void Assign(const DrawingSurface& source);
    void Assign(const QImage& source);
    // The surface becomes a copy of the whole picture; false (surface
    // unchanged) when the bitmap is empty.
    bool AssignTo(DrawingSurface& target) const;

    // Draws the picture onto the surface into the rectangle (mirrored where
    // it runs backwards). Draw mode 0 stretches every band into its slice;
    // draw mode 1 samples the picture at the resolution that reaches the
    // surface, in tiles of at most 1024 x 1024, skipping tiles outside the
    // surface's clip box. Other draw modes raise EBigBitmapError with an
    // empty message.
    void Draw(DrawingSurface& canvas, const PixelRect& rect, CopyMode mode = CopyMode::Copy);

    bool GetEmpty() const { return width_ == 0 || height_ == 0; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    void SetWidth(int width) { SetSize(width, height_, kind_); }
    void SetHeight(int height) { SetSize(width_, height, kind_); }
    // New white bands for the size ("幅エラー", "高さエラー", "解像度エラー");
    // a width or height of 0 gives an empty bitmap. When the bands cannot be
    // built the old ones stay.
    void SetSize(int width, int height, int kind);
    void SetPixelKind(int kind) { SetSize(width_, height_, kind); }
    // Always 3 (24 bits).
    int PixelKind() const { return kind_; }
    void SetDrawMode(int mode);
    int DrawMode() const { return drawMode_; }
    // Row y (0 at the top): width * 3 bytes B, G, R. Rows of one band are
    // contiguous; a band's rows do not continue into the next band.
    std::uint8_t* GetScanLine(int y);
    const std::uint8_t* GetScanLine(int y) const;
    void FreeBands();

    // BMP streams and files. Loading reads any BMP that the BMP reader
    // accepts (EDIBUtilsError otherwise; "..." for a picture wider than the
    // stride limit); saving writes a 24-bit bottom-up BMP (nothing for an
    // empty bitmap). File errors raise EPictureFileError.
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream) const;
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName) const;

    // The clipboard's DIB block: info header, colours and rows without a
    // file header. Loading raises EInvalidGraphic "Invalid Clipbboard Data"
    // (another format, an unknown bit count) or "Invalid Clipbboard data" (a
    // block too short for its header); saving gives an empty block for an
    // empty bitmap or when writing fails.
    void LoadFromClipboardFormat(unsigned format, const QByteArray& block);
    QByteArray SaveToClipboardFormat() const;
    // The system clipboard: the picture is put there as an image, or taken
    // from its image ("Invalid Clipbboard data" when it holds none).
    void SaveToClipboard() const;
    void LoadFromClipboard();

    TBigBitmapCanvas& Canvas() { return canvas_; }
    // Set only while TBigBitmapCanvas::CopyRect copies from or into the bitmap.
    bool Copying() const { return copying_; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // The bands, top first.
    int BandCount() const { return int(bands_.size()); }
    DrawingSurface& Band(int i) { return *bands_[std::size_t(i)]; }
    const DrawingSurface& Band(int i) const { return *bands_[std::size_t(i)]; }
    // Rows of the first band (h0); 0 without bands.
    int BandHeight() const { return bands_.empty() ? 0 : bands_.front()->Height(); }
    // The stride of a picture of the given width, as the band layout has it.
    static std::int64_t RowStride(std::int64_t width) { return ((width * 24 + 31) / 32) * 4; }

private:
    friend class TBigBitmapCanvas;
    using Bands = std::vector<std::unique_ptr<DrawingSurface>>;
    // White bands of the layout for the size (EBigBitmapError "メモリが足りません"
    // when one cannot be made).
    static Bands BuildBands(int width, int height);
    void TakeBands(Bands bands, int width, int height);
    void DrawStretched(DrawingSurface& canvas, const PixelRect& rect, CopyMode mode);
    void DrawSampled(DrawingSurface& canvas, const PixelRect& rect, CopyMode mode);
    QImage ToImage() const;

    Bands bands_;
    int kind_ = 3;
    int width_ = 0;
    int height_ = 0;
    int drawMode_ = 0;
    bool copying_ = false;
    bool modified_ = false;
    std::uint64_t generation_ = 1;  // changes whenever the bands are replaced
    TBigBitmapCanvas canvas_;
};

// The 14-byte BMP file header that would stand in front of a clipboard DIB
// block (EInvalidGraphic as LoadFromClipboardFormat).
QByteArray MakeClipboardFileHeader(const QByteArray& block);
