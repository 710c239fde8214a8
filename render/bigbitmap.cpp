/*
 * Holds a 24-bit picture as a stack of DrawingSurface bands, top to bottom, and makes them act as
 * one bitmap. Drawing calls such as FillRect and MoveTo repeat on the bands with y moved up by the
 * rows above each, after BeginDraw has handed over the current font, brush, pen and clip. Loading
 * and assigning build new bands first and pass them to TakeBands last, which raises the generation
 * that tells the canvas to apply its clip again. Draw paints the bands onto another surface;
 * streams, files and the clipboard exchange BMP data or a QImage.
 */
#include "render/bigbitmap.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/dibutils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSaveFile>
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

[[noreturn]] void Fail(const char8_t* message)
{
    throw EBigBitmapError(Sjis(message));
}

std::uint32_t U32(const char* p)
{
    // Read through unsigned char, so p needs no alignment and no sign bit spreads. The low byte
    // comes first on any machine: 0x28, 0, 0, 0 gives 40. The casts come before the shifts so that
    // the top byte never lands in an int's sign bit.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

std::uint16_t U16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(b[0] | (b[1] << 8));
}

int ClampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// Whole-bitmap rectangle moved into a band whose first row is `offset`.
PixelRect Shifted(const PixelRect& r, int offset)
{
    // Subtracted in 64 bits, as a top near INT_MIN less the offset would not fit an int. With
    // offset 300, rows 250 to 700 become -50 to 400; the negative rows lie above the band.
    return PixelRect{r.left, ClampToInt(std::int64_t(r.top) - offset), r.right,
                     ClampToInt(std::int64_t(r.bottom) - offset)};
}

void CopyPicture(DrawingSurface& target, const PixelRect& r, const QImage& picture, CopyMode mode)
{
    if (picture.isNull())
        return;
    // Apart from the clamping, the extents keep their sign: a rectangle whose right is below its
    // left reaches CopyFrom with a negative width.
    target.CopyFrom(picture, 0, 0, picture.width(), picture.height(), r.left, r.top,
                    ClampToInt(std::int64_t(r.right) - r.left), ClampToInt(std::int64_t(r.bottom) - r.top), mode);
}

}  // namespace

// ---- TShiftedMemoryStream ----

TShiftedMemoryStream::TShiftedMemoryStream(void* header, qint64 headerSize, void* data, qint64 dataSize)
    : header_(static_cast<char*>(header)), constHeader_(static_cast<const char*>(header)),
      headerSize_(header ? std::max<qint64>(headerSize, 0) : 0), data_(static_cast<char*>(data)),
      constData_(static_cast<const char*>(data)), dataSize_(data ? std::max<qint64>(dataSize, 0) : 0)
{
    // Unbuffered, so that QIODevice reads nothing ahead and pos() is the offset of the very byte
    // asked for, which readData and writeData rely on.
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

// Leaves header_ and data_ null, which makes writeData refuse; reading uses the const pointers,
// which both constructors set. Neither constructor copies the memory, so both pieces must outlive
// the stream.
TShiftedMemoryStream::TShiftedMemoryStream(const void* header, qint64 headerSize, const void* data, qint64 dataSize)
    : header_(nullptr), constHeader_(static_cast<const char*>(header)),
      headerSize_(header ? std::max<qint64>(headerSize, 0) : 0), data_(nullptr),
      constData_(static_cast<const char*>(data)), dataSize_(data ? std::max<qint64>(dataSize, 0) : 0)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TShiftedMemoryStream::~TShiftedMemoryStream() = default;

qint64 TShiftedMemoryStream::readData(char* out, qint64 maxSize)
{
    const qint64 position = pos();
    if (position < 0 || maxSize < 0 || position >= size())
        return 0;
    const qint64 n = std::min(maxSize, size() - position);
    // At most two passes: the rest of the header piece, then the data piece. With a 14-byte
    // header, position 10 and 20 bytes to read, the first pass copies 4 bytes from the header and
    // the second 16 from the start of the data.
    for (qint64 done = 0; done < n;) {
        const qint64 at = position + done;
        qint64 part;
        if (at < headerSize_) {
            part = std::min(n - done, headerSize_ - at);
            std::memcpy(out + done, constHeader_ + at, std::size_t(part));
        } else {
            part = n - done;
            std::memcpy(out + done, constData_ + (at - headerSize_), std::size_t(part));
        }
        done += part;
    }
    return n;
}

qint64 TShiftedMemoryStream::writeData(const char* in, qint64 maxSize)
{
    const qint64 position = pos();
    if (position < 0 || maxSize < 0 || position >= size())
        return 0;
    // The memory does not grow: bytes beyond the end are dropped, and the returned count is then
    // smaller than maxSize.
    const qint64 n = std::min(maxSize, size() - position);
    for (qint64 done = 0; done < n;) {
        const qint64 at = position + done;
        qint64 part;
        if (at < headerSize_) {
            part = std::min(n - done, headerSize_ - at);
            if (!header_)
                return -1;
            std::memcpy(header_ + at, in + done, std::size_t(part));
        } else {
            part = n - done;
            if (!data_)
                return -1;
            std::memcpy(data_ + (at - headerSize_), in + done, std::size_t(part));
        }
        done += part;
    }
    return n;
}

// ---- TBigBitmapCanvas ----

TBigBitmapCanvas::TBigBitmapCanvas(TBigBitmap& owner) : owner_(owner) {}

// Brings the bands in line with the canvas before drawing. The tools are set on every band each
// time; the clip is sent only when the bands were replaced since it was last applied.
void TBigBitmapCanvas::BeginDraw()
{
    for (auto& band : owner_.bands_) {
        band->SetFont(font_);
        band->SetBrush(brush_);
        band->SetPen(pen_);
    }
    if (clip_)
        ApplyClipRegion(false);
}

void TBigBitmapCanvas::FillRect(const PixelRect& rect)
{
    BeginDraw();
    const int h0 = owner_.BandHeight();
    for (int i = 0; i < owner_.BandCount(); ++i) {
        const PixelRect r = Shifted(rect, i * h0);
        owner_.Band(i).FillRect(r.left, r.top, r.right, r.bottom);
    }
    EndDraw();
    owner_.modified_ = true;
}

void TBigBitmapCanvas::MoveTo(int x, int y)
{
    BeginDraw();
    const int h0 = owner_.BandHeight();
    // Each band gets the point in its own rows even when it lies outside them, so all bands agree
    // on where it is in the whole picture. With three bands of 300 rows, y = 650 becomes 650, 350
    // and 50.
    for (int i = 0; i < owner_.BandCount(); ++i)
        owner_.Band(i).MoveTo(x, ClampToInt(std::int64_t(y) - std::int64_t(i) * h0));
    EndDraw();
}

void TBigBitmapCanvas::SetPixel(int x, int y, ColorValue color)
{
    // The test for bands is needed beside the ranges: FreeBands leaves width_ and height_
    // standing, and there would be no band to index.
    if (x < 0 || y < 0 || x >= owner_.width_ || y >= owner_.height_ || owner_.bands_.empty())
        return;
    const int h0 = owner_.BandHeight();
    owner_.Band(y / h0).SetPixel(x, y % h0, color);
    owner_.modified_ = true;
}

void TBigBitmapCanvas::StretchDraw(const PixelRect& rect, const QImage& picture)
{
    BeginDraw();
    // Converted once, before the loop, rather than again for every band.
    const QImage p = PictureTo24Bit(picture);
    const int h0 = owner_.BandHeight();
    for (int i = 0; i < owner_.BandCount(); ++i)
        CopyPicture(owner_.Band(i), Shifted(rect, i * h0), p, copyMode_);
    EndDraw();
    owner_.modified_ = true;
}

void TBigBitmapCanvas::StretchDraw(const PixelRect& rect, const DrawingSurface& picture)
{
    StretchDraw(rect, picture.Image());
}

void TBigBitmapCanvas::StretchDraw(const PixelRect& rect, TBigBitmap& picture)
{
    BeginDraw();
    const int h0 = owner_.BandHeight();
    // The source is drawn once per band, each time with the whole target rectangle in that band's
    // rows, so the scale is the same in all of them.
    for (int i = 0; i < owner_.BandCount(); ++i)
        picture.Draw(owner_.Band(i), Shifted(rect, i * h0), copyMode_);
    EndDraw();
    owner_.modified_ = true;
}

// Copies by drawing the entire source, stretched so that sourceRect lands on destRect, under a
// temporary clip that holds back everything outside destRect. The scaling itself is left to
// StretchDraw and the source's draw mode.
void TBigBitmapCanvas::CopyRect(const PixelRect& destRect, TBigBitmap& source, const PixelRect& sourceRect)
{
    PixelRect src = sourceRect;
    // An empty source side becomes one pixel long, since map divides by these differences.
    if (src.right == src.left)
        ++src.right;
    if (src.bottom == src.top)
        ++src.bottom;
    // The source's whole area through the proportion that takes sourceRect
    // onto destRect.
    auto map = [](std::int64_t v, int s0, int s1, int d0, int d1) {
        // Taking source columns 100 to 200 onto target columns 0 to 50 from a source 400 wide,
        // column 0 maps to 0 + (0 - 100) * 50 / 100 = -50 and column 400 to 150. The source is
        // then drawn 200 wide, and its columns 100 to 200 fill 0 to 50.
        return ClampToInt(d0 + (v - s0) * (std::int64_t(d1) - d0) / (std::int64_t(s1) - s0));
    };
    const PixelRect stretch{map(0, src.left, src.right, destRect.left, destRect.right),
                            map(0, src.top, src.bottom, destRect.top, destRect.bottom),
                            map(source.GetWidth(), src.left, src.right, destRect.left, destRect.right),
                            map(source.GetHeight(), src.top, src.bottom, destRect.top, destRect.bottom)};
    // The pixels the destination rectangle covers; a mirrored copy lands on
    // the same pixels as a straight one.
    const QRect box = QRect(QPoint(std::min(destRect.left, destRect.right), std::min(destRect.top, destRect.bottom)),
                            QPoint(std::max(destRect.left, destRect.right) - 1,
                                   std::max(destRect.top, destRect.bottom) - 1));
    QRegion region(box.normalized());
    if (clip_)
        region = region.intersected(*clip_);

    const std::optional<QRegion> previous = clip_;
    clip_ = region;
    // Puts the state back in its destructor, so an exception from the drawing leaves neither a
    // copying_ flag set nor the temporary clip in the bands. It refers to previous, which is
    // declared earlier and therefore still exists when the destructor runs.
    struct Restore {
        TBigBitmapCanvas& canvas;
        TBigBitmap& source;
        const std::optional<QRegion>& previous;
        ~Restore()
        {
            source.copying_ = false;
            canvas.owner_.copying_ = false;
            canvas.clip_ = previous;
            canvas.ApplyClipRegion(true);
        }
    } restore{*this, source, previous};
    ApplyClipRegion(true);
    source.copying_ = true;
    owner_.copying_ = true;
    StretchDraw(stretch, source);
}

// Sends the clip to the bands, moved into each one's rows. clipAppliedTo_ remembers which
// generation of bands last received it, so repeated drawing skips the work; force is for a clip
// that changed while the bands did not.
void TBigBitmapCanvas::ApplyClipRegion(bool force)
{
    if (!clip_) {
        for (auto& band : owner_.bands_)
            band->ClearClip();
        clipAppliedTo_ = 0;
        return;
    }
    if (owner_.bands_.empty())
        return;
    if (!force && clipAppliedTo_ == owner_.generation_)
        return;
    const int h0 = owner_.BandHeight();
    for (int i = 0; i < owner_.BandCount(); ++i)
        owner_.Band(i).SetClipRegion(clip_->translated(0, -i * h0));
    clipAppliedTo_ = owner_.generation_;
}

// ---- TBigBitmap ----

TBigBitmap::TBigBitmap() : canvas_(*this) {}

TBigBitmap::~TBigBitmap() = default;

// Builds the bands apart from the bitmap, so that a failure leaves the current picture untouched.
// Every band but the last has the same number of rows, which lets other methods find a row's band
// by division. A size of zero or less gives no bands.
TBigBitmap::Bands TBigBitmap::BuildBands(int width, int height)
{
    Bands bands;
    if (width <= 0 || height <= 0)
        return bands;
    const std::int64_t stride = RowStride(width);
    // Needs a row no longer than kMaxBandBytes, or this is 0 and the next line divides by it;
    // callers that bring in a new size test the stride against kStrideLimit first. With 300 rows
    // allowed and a height of 1000, count is 1299 / 300 = 4 and the last band has 100 rows.
    const int rowsPerBand = int(std::min<std::int64_t>(kMaxBandBytes / stride, height));
    const int count = int((std::int64_t(height) + rowsPerBand - 1) / rowsPerBand);
    try {
        bands.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const int rows = std::min(rowsPerBand, height - i * rowsPerBand);
            auto band = std::make_unique<DrawingSurface>(width, rows);
            // A surface that does not come out at the size asked for is treated like a failed
            // allocation.
            if (band->Width() != width || band->Height() != rows)
                Fail(u8"メモリが足りません");
            bands.push_back(std::move(band));
        }
    } catch (const std::bad_alloc&) {
        Fail(u8"メモリが足りません");
    }
    return bands;
}

// The one step where a new picture replaces the old. Raising generation_ makes the next BeginDraw
// send the clip to the new bands.
void TBigBitmap::TakeBands(Bands bands, int width, int height)
{
    bands_ = std::move(bands);
    width_ = width;
    height_ = height;
    kind_ = 3;
    ++generation_;
    modified_ = true;
}

// Starts a new picture: nothing of the old one is copied over. The size is tested and the bands
// are built before TakeBands runs, so a refused size or a failed allocation leaves the bitmap as
// it was.
void TBigBitmap::SetSize(int width, int height, int /*kind*/)
{
    if (width < 0)
        Fail(u8"幅エラー");
    if (height < 0)
        Fail(u8"高さエラー");
    if (RowStride(width) >= kStrideLimit)
        Fail(u8"解像度エラー");
    TakeBands(BuildBands(width, height), width, height);
    // Besides setting the position, this runs BeginDraw, which gives the new bands the canvas's
    // tools and clip.
    canvas_.MoveTo(0, 0);
}

// The value is not tested here: Draw takes 0 (stretched) and 1 (sampled) and throws on others,
// once there is a picture to draw.
void TBigBitmap::SetDrawMode(int mode)
{
    drawMode_ = mode;
    modified_ = true;
}

// Releases the pixels but keeps width_ and height_, so methods that need pixels test bands_ as
// well as GetEmpty().
void TBigBitmap::FreeBands()
{
    bands_.clear();
    ++generation_;
}

std::uint8_t* TBigBitmap::GetScanLine(int y)
{
    return const_cast<std::uint8_t*>(std::as_const(*this).GetScanLine(y));
}

const std::uint8_t* TBigBitmap::GetScanLine(int y) const
{
    if (GetEmpty() || bands_.empty())
        Fail(u8"ビットマップがありません");
    if (y < 0 || y >= height_)
        Fail(u8"ビットマップの範囲外を参照しました");
    const int h0 = BandHeight();
    // With bands of 300 rows, y = 650 is row 50 of band 2. Bands are separate surfaces, so a
    // caller must ask again for each row instead of stepping the pointer across a band's end.
    return bands_[std::size_t(y / h0)]->ScanLine(y % h0);
}

void TBigBitmap::Assign(const TBigBitmap* source)
{
    if (source == this)
        return;
    // A null or empty source empties this bitmap and leaves its draw mode alone; a real copy takes
    // over the draw mode as well.
    if (!source || source->GetEmpty()) {
        TakeBands(Bands(), 0, 0);
        return;
    }
    Bands copy = BuildBands(source->width_, source->height_);
    // BuildBands cuts by the size alone, so equal sizes give equal bands, and band i here has the
    // rows of the source's band i.
    for (std::size_t i = 0; i < copy.size(); ++i)
        copy[i]->CopyFrom(*source->bands_[i], 0, 0, source->width_, copy[i]->Height(), 0, 0, source->width_,
                          copy[i]->Height());
    TakeBands(std::move(copy), source->width_, source->height_);
    drawMode_ = source->drawMode_;
}

void TBigBitmap::Assign(const QImage& source)
{
    const QImage picture = PictureTo24Bit(source);
    if (picture.isNull()) {
        TakeBands(Bands(), 0, 0);
        return;
    }
    if (RowStride(picture.width()) >= kStrideLimit)
        Fail(u8"...");
    Bands bands = BuildBands(picture.width(), picture.height());
    const int h0 = bands.front()->Height();
    // Copied row by row, colour bytes only, so the padding of the picture's rows need not match
    // that of the bands.
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(bands[std::size_t(y / h0)]->ScanLine(y % h0), picture.constScanLine(y),
                    std::size_t(picture.width()) * 3);
    TakeBands(std::move(bands), picture.width(), picture.height());
}

void TBigBitmap::Assign(const DrawingSurface& source)
{
    Assign(source.Image());
}

bool TBigBitmap::AssignTo(DrawingSurface& target) const
{
    if (GetEmpty() || bands_.empty())
        return false;
    CopyPictureToSurface(ToImage(), target);
    return true;
}

QImage TBigBitmap::ToImage() const
{
    QImage picture = NewPicture(width_, height_);
    if (picture.isNull())
        Fail(u8"メモリが足りません");
    for (int y = 0; y < height_; ++y)
        std::memcpy(picture.scanLine(y), GetScanLine(y), std::size_t(width_) * 3);
    return picture;
}

// ---- drawing ----

void TBigBitmap::Draw(DrawingSurface& canvas, const PixelRect& rect, CopyMode mode)
{
    if (GetEmpty() || bands_.empty())
        return;
    canvas_.BeginDraw();
    canvas_.EndDraw();
    switch (drawMode_) {
    case 0: DrawStretched(canvas, rect, mode); break;
    case 1: DrawSampled(canvas, rect, mode); break;
    default: throw EBigBitmapError("");
    }
}

void TBigBitmap::DrawStretched(DrawingSurface& canvas, const PixelRect& rect, CopyMode mode)
{
    const std::int64_t w = std::int64_t(rect.right) - rect.left;
    const std::int64_t h = std::int64_t(rect.bottom) - rect.top;
    if (w == 0 || h == 0)
        return;
    std::int64_t above = 0;
    for (const auto& band : bands_) {
        const std::int64_t below = above + band->Height();
        // Both edges come from the running row count, not from the band's own scaled height, so
        // one slice ends exactly where the next begins. For 300 rows in bands of 128 drawn with h
        // = 100, the edges fall at 0, 42, 85 and 100.
        const std::int64_t sliceTop = rect.top + above * h / height_;
        const std::int64_t sliceBottom = rect.top + below * h / height_;
        canvas.CopyFrom(*band, 0, 0, band->Width(), band->Height(), rect.left, ClampToInt(sliceTop), ClampToInt(w),
                        ClampToInt(sliceBottom - sliceTop), mode);
        above = below;
    }
}

// Takes one source pixel per sample instead of leaving all the scaling to the copy. The samples
// pass through a scratch picture of at most 1024 by 1024 pixels, so memory does not grow with the
// target, and tiles outside the target's clip box are skipped.
void TBigBitmap::DrawSampled(DrawingSurface& canvas, const PixelRect& rect, CopyMode mode)
{
    const std::int64_t W = std::llabs(std::int64_t(rect.right) - rect.left);
    const std::int64_t H = std::llabs(std::int64_t(rect.bottom) - rect.top);
    if (W == 0 || H == 0)
        return;
    // Enlargements of 2 and 4 times or more are sampled at half or a quarter
    // of the target's resolution and stretched by the copy.
    auto factor = [](std::int64_t target, std::int64_t size) {
        // A source 200 wide on a target 1000 wide gives 4, as 1000 >= 800: 250 samples are taken
        // and the copy spreads each over 4 pixels.
        return target >= 4 * size ? 4 : (target >= 2 * size ? 2 : 1);
    };
    const int cx = (W < 256 || width_ >= W) ? 1 : factor(W, width_);
    const int cy = (H <= 256 || height_ >= H) ? 1 : factor(H, height_);
    const int dirX = rect.left < rect.right ? 1 : -1;
    const int dirY = rect.top < rect.bottom ? 1 : -1;
    const int scratchW = 1024 / cx, scratchH = 1024 / cy;
    QImage scratch(scratchW, scratchH, QImage::Format_BGR888);
    if (scratch.isNull())
        Fail(u8"メモリが足りません");
    const std::int64_t sampledW = W / cx, sampledH = H / cy;
    if (sampledW == 0 || sampledH == 0)
        return;
    const QRect clipBox = canvas.ClipBox();
    const std::int64_t tilesX = (sampledW + scratchW - 1) / scratchW;
    const std::int64_t tilesY = (sampledH + scratchH - 1) / scratchH;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(scratchW));
    for (std::int64_t tx = 0; tx < tilesX; ++tx) {
        const std::int64_t tileW = std::min<std::int64_t>(scratchW, sampledW - tx * scratchW);
        const std::int64_t startX = tx * scratchW * cx;
        // The last tile takes all that is left, including the remainder lost in W / cx. For W =
        // 2051 and cx = 2, the 1025 samples make tiles of 512, 512 and 1; the last starts at 2048
        // and covers 3 pixels instead of 2.
        const std::int64_t extentX = tx == tilesX - 1 ? W - startX : tileW * cx;
        const std::int64_t x0 = rect.left + dirX * startX;
        // In a mirrored rectangle the tiles run leftward from rect.left and their extents are
        // negative, so the edges are put in order for the clip test.
        const std::int64_t xa = std::min(x0, x0 + dirX * extentX), xb = std::max(x0, x0 + dirX * extentX);
        // The source columns are worked out once per column of tiles and serve all its rows. The
        // sample index stays below sampledW, so the result stays below width_: of 250 samples from
        // 200 columns, number 249 takes column 199.
        for (std::int64_t i = 0; i < tileW; ++i)
            columns[std::size_t(i)] = (i + tx * scratchW) * width_ / sampledW;
        for (std::int64_t ty = 0; ty < tilesY; ++ty) {
            const std::int64_t tileH = std::min<std::int64_t>(scratchH, sampledH - ty * scratchH);
            const std::int64_t startY = ty * scratchH * cy;
            const std::int64_t extentY = ty == tilesY - 1 ? H - startY : tileH * cy;
            const std::int64_t y0 = rect.top + dirY * startY;
            const std::int64_t ya = std::min(y0, y0 + dirY * extentY), yb = std::max(y0, y0 + dirY * extentY);
            if (clipBox.isEmpty() || xb <= clipBox.left() || xa > clipBox.right() || yb <= clipBox.top() ||
                ya > clipBox.bottom())
                continue;
            for (std::int64_t r = 0; r < tileH; ++r) {
                const int sourceRow = int((ty * scratchH + r) * height_ / sampledH);
                const std::uint8_t* s = GetScanLine(sourceRow);
                std::uint8_t* d = scratch.scanLine(int(r));
                for (std::int64_t i = 0; i < tileW; ++i)
                    std::memcpy(d + i * 3, s + columns[std::size_t(i)] * 3, 3);
            }
            canvas.CopyFrom(scratch, 0, 0, int(tileW), int(tileH), ClampToInt(x0), ClampToInt(y0),
                            ClampToInt(dirX * extentX), ClampToInt(dirY * extentY), mode);
        }
    }
}

// ---- BMP streams and files ----

void TBigBitmap::LoadFromStream(QIODevice& stream)
{
    TSepDIB dib;
    LoadDIBFromStream(dib, stream);
    const int width = dib.Header.width;
    const int height = dib.AbsHeight();
    if (RowStride(width) >= kStrideLimit)
        Fail(u8"...");
    // The bands are built when the first row is due: after the pixel data
    // has passed its checks.
    Bands bands;
    int h0 = 0;
    // The callback returns the address of row y inside its band, so the rows are written in place
    // with no second whole picture between.
    DIBTo24BitRows(dib, [&](int y) {
        if (bands.empty()) {
            bands = BuildBands(width, height);
            h0 = bands.front()->Height();
        }
        return bands[std::size_t(y / h0)]->ScanLine(y % h0);
    });
    // The old picture is given up only here; an exception from the reading or the building above
    // leaves it in place.
    TakeBands(std::move(bands), width, height);
}

void TBigBitmap::SaveToStream(QIODevice& stream) const
{
    // An empty bitmap writes nothing, not even headers.
    if (GetEmpty() || bands_.empty())
        return;
    const std::int64_t stride = RowStride(width_);
    const std::string headers = BitmapFileHeaders(width_, height_, 24, stride);
    WriteToStream(stream, headers);
    // Rows bottom-up; the padding bytes of every row are 0.
    std::string row(std::size_t(stride), '\0');
    // BMP data starts with the bottom row, hence the last band first and each band from its last
    // row up. Only the colour bytes of row are replaced each time: for 5 pixels, 15 of its 16
    // bytes.
    for (auto band = bands_.rbegin(); band != bands_.rend(); ++band) {
        for (int y = (*band)->Height() - 1; y >= 0; --y) {
            std::memcpy(row.data(), (*band)->ScanLine(y), std::size_t(width_) * 3);
            WriteToStream(stream, row);
        }
    }
}

void TBigBitmap::LoadFromFile(const AnsiString& fileName)
{
    PictureFileStream file(fileName);
    LoadFromStream(file);
}

void TBigBitmap::SaveToFile(const AnsiString& fileName) const
{
    // Written beside the old file and renamed over it only when complete.
    QSaveFile file(QString::fromStdString(FileSystemPath(fileName)));
    if (!file.open(QIODevice::WriteOnly))
        throw EPictureFileError("Cannot create file \"" + fileName + "\"");
    // An exception here skips commit(), and QSaveFile then discards what was written, leaving the
    // old file.
    SaveToStream(file);
    if (!file.commit())
        throw EPictureFileError("Cannot create file \"" + fileName + "\"");
}

// ---- clipboard ----

QByteArray MakeClipboardFileHeader(const QByteArray& block)
{
    // A clipboard block is a BMP file without its first 14 bytes. They are made here from the
    // block's own header, chiefly by adding up where the pixels start: past both headers, any
    // colour masks and the colour table. The smallest header, 12 bytes, must be present to be read
    // as far as its bit count.
    if (block.size() < 12)
        throw EInvalidGraphic("Invalid Clipbboard data");
    const char* p = block.constData();
    const std::uint32_t headerSize = U32(p);
    std::int64_t offset = 14 + std::int64_t(headerSize);
    if (headerSize < 40) {
        // The core header: 3-byte colour entries.
        if (headerSize < 12)
            throw EInvalidGraphic("Invalid Clipbboard data");
        // Planes times bit count overflows an int (65535 x 65535).
        const std::int64_t bits = std::int64_t(U16(p + 8)) * U16(p + 10);
        // The tables have 2, 16 or 256 entries, so an 8-bit block with a 12-byte header has its
        // pixels at 14 + 12 + 768 = 794.
        switch (bits) {
        case 1: offset += 6; break;
        case 4: offset += 48; break;
        case 8: offset += 768; break;
        case 24: break;
        default: throw EInvalidGraphic("Invalid Clipbboard Data");
        }
    } else {
        if (block.size() < 40 || std::int64_t(headerSize) > block.size())
            throw EInvalidGraphic("Invalid Clipbboard data");
        const std::uint32_t compression = U32(p + 16);
        const std::uint32_t clrUsed = U32(p + 32);
        // Three 4-byte masks follow a 40-byte header. Longer headers hold the masks within
        // themselves, where headerSize has already counted them.
        if (headerSize == 40 && compression == kDibBitFields)
            offset += 12;
        // A stated number of colours sets the table's length whatever the depth. Zero stands for
        // the full table, so 8 bits give 14 + 40 + 256 * 4 = 1078, while 16 bits and more add
        // none.
        if (clrUsed != 0) {
            offset += 4 * std::int64_t(clrUsed);
        } else {
            const std::int64_t bits = std::int64_t(U16(p + 12)) * U16(p + 14);
            switch (bits) {
            case 1: offset += 8; break;
            case 4: offset += 64; break;
            case 8: offset += 1024; break;
            case 16:
            case 24:
            case 32: break;
            default: throw EInvalidGraphic("Invalid Clipbboard Data");
            }
        }
    }
    // Fields beyond 32 bits cannot describe this block: its pixels would lie
    // outside it, which the reader refuses.
    const std::uint32_t fileSize = std::uint32_t(std::min<std::int64_t>(block.size() + 14, UINT32_MAX));
    const std::uint32_t offBits = std::uint32_t(std::min<std::int64_t>(offset, UINT32_MAX));
    QByteArray header(14, '\0');
    // Stores the low byte first, as BMP requires: 1078 (0x436) becomes 0x36, 0x04, 0, 0. The
    // reserved bytes 6 to 9 keep their zeros.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, fileSize);
    put32(10, offBits);
    return header;
}

void TBigBitmap::LoadFromClipboardFormat(unsigned format, const QByteArray& block)
{
    if (format != kClipboardDIB)
        throw EInvalidGraphic("Invalid Clipbboard Data");
    const QByteArray header = MakeClipboardFileHeader(block);
    // Presents the made header and the block as one continuous file without joining them in
    // memory. The stream only points at both, so they have to stay alive and unchanged while it is
    // read.
    TShiftedMemoryStream stream(static_cast<const void*>(header.constData()), header.size(),
                                static_cast<const void*>(block.constData()), block.size());
    LoadFromStream(stream);
}

QByteArray TBigBitmap::SaveToClipboardFormat() const
{
    if (GetEmpty() || bands_.empty())
        return QByteArray();
    // Counts the 40-byte info header and the rows, but not the file header, which has no place in
    // a clipboard block.
    const std::int64_t size = RowStride(width_) * height_ + 40;
    QByteArray block;
    try {
        block.resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        Fail(u8"メモリが足りません");
    }
    // Catches the 14-byte file header that SaveToStream writes first and is then dropped, so block
    // begins with the info header. For 10 by 10 pixels the rows take 32 bytes each: 374 bytes are
    // written, of which 360 land in block.
    char scratch[14];
    TShiftedMemoryStream stream(static_cast<void*>(scratch), 14, static_cast<void*>(block.data()), block.size());
    try {
        SaveToStream(stream);
    } catch (const Exception&) {
        // A failed write gives the same empty array as an empty bitmap, whereas a failed
        // allocation above throws.
        return QByteArray();
    }
    return block;
}

void TBigBitmap::SaveToClipboard() const
{
    if (GetEmpty() || bands_.empty())
        return;
    // Offers the picture as a QImage and leaves the choice of clipboard formats to Qt, without
    // using SaveToClipboardFormat.
    QGuiApplication::clipboard()->setImage(ToImage());
}

void TBigBitmap::LoadFromClipboard()
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        throw EInvalidGraphic("Invalid Clipbboard data");
    // Going through Assign applies its stride limit to pasted pictures too, and keeps the present
    // picture if the new bands cannot be built.
    Assign(picture);
}
