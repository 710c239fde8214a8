/*
 * Reads BMP data into a TSepDIB record (header, colour table, pixel bytes), turns it into 24-bit
 * rows for a drawing surface, and writes surfaces back as 24-bit BMP files. Loading runs from file
 * to memory to stream: LoadDIBFromStream fills the record, DIBTo24BitRows expands run-length data
 * and maps each pixel to blue, green, red, and the finished picture is copied to the surface.
 * Faults found on the way raise EDIBUtilsError through Fail. The converters build their result
 * apart and assign it last, so a failure leaves the target record as it was.
 */
#include "platform/dibutils.h"
#include "platform/picture.h"
#include "platform/surface.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char* message)
{
    throw EDIBUtilsError(message);
}

std::uint16_t U16(const std::uint8_t* p)
{
    // Put together byte by byte, low byte first, so the result depends neither on the machine's
    // byte order nor on the alignment of p.
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void Put16(std::string& s, std::uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

constexpr const char* kReadError = "LoadDIBFromStream: Stream read error";
constexpr const char* kBadSize = "LoadDIBFromStream: Invalid Bitmap Size";
constexpr const char* kShortPixels = "LoadDIBFromStream: Not enough pixel data";

// Reads exactly n bytes or raises the stream's read error.
void ReadExact(QIODevice& stream, void* target, std::int64_t n)
{
    char* p = static_cast<char*>(target);
    while (n > 0) {
        // A read may deliver fewer bytes than asked for, so the loop goes on until n is used up.
        // End of data and an error both end in the same message; n = 0 reads nothing.
        const qint64 got = stream.read(p, n);
        if (got <= 0)
            Fail(kReadError);
        p += got;
        n -= got;
    }
}

// Bytes left in the stream from its position.
std::int64_t Remaining(const QIODevice& stream)
{
    return std::max<std::int64_t>(0, stream.size() - stream.pos());
}

bool SeekTo(QIODevice& stream, std::int64_t pos)
{
    // The end of the stream is a valid target; a caller that needs bytes there finds out from
    // Remaining or ReadExact.
    return pos >= 0 && pos <= stream.size() && stream.seek(pos);
}

void ReadInfoFields(DIBInfoHeader& h, const std::uint8_t* p)
{
    // p points at the field after the size.
    h.width = std::int32_t(U32(p + 0));
    // The sign is kept, as a negative height marks rows stored from the top down.
    h.height = std::int32_t(U32(p + 4));
    h.planes = U16(p + 8);
    h.bitCount = U16(p + 10);
    h.compression = U32(p + 12);
    h.sizeImage = U32(p + 16);
    h.xPelsPerMeter = std::int32_t(U32(p + 20));
    h.yPelsPerMeter = std::int32_t(U32(p + 24));
    h.clrUsed = U32(p + 28);
    h.clrImportant = U32(p + 32);
}

// RLE pictures can describe large areas with few bytes, but not without end:
// a picture larger than its data could hold with runs and row skips (about
// 512 pixels a byte at the most) is refused before its rows are allocated.
constexpr std::int64_t kRlePixelsPerByte = 512;
// Below 16 MiB the ratio is not applied, so a small file may still describe a large blank picture.
constexpr std::int64_t kRleAlwaysAllowedBytes = std::int64_t(1) << 24;

// Row bytes and picture bytes of the plain target of an RLE converter, or
// the message when the size is refused.
std::int64_t RleTargetSize(const TSepDIB& source, const char* message)
{
    const std::int64_t stride = source.Stride();
    const std::int64_t height = source.AbsHeight();
    // The division tests for overflow before the product is formed. With 40,000 bytes of run data
    // the limit is then 512 * 40,000 = 20,480,000 bytes; with 1,000 bytes the fixed allowance of
    // 16,777,216 is the larger and counts.
    if (stride <= 0 || height <= 0 || stride > INT64_MAX / height)
        Fail(message);
    const std::int64_t total = stride * height;
    if (total > std::max<std::int64_t>(kRleAlwaysAllowedBytes,
                                       kRlePixelsPerByte * std::int64_t(source.Bits.size())))
        Fail(message);
    return total;
}

void CopyTargetHeader(const TSepDIB& source, TSepDIB& target)
{
    // The pixel bytes are left out on purpose: each converter supplies its own and then corrects
    // the depth, compression and image size copied here.
    target.Header = source.Header;
    target.Table = source.Table;
}

// Palette of a colour-table picture: always 256 entries (unused ones black).
std::array<std::uint8_t, 256 * 3> BgrTable(const TSepDIB& dib)
{
    // Entries are laid out blue, green, red, the order of a 24-bit row, so a pixel is one
    // three-byte copy. With 256 entries present, any index of up to 8 bits stays inside the table.
    std::array<std::uint8_t, 256 * 3> t{};
    for (int i = 0; i < 256; ++i) {
        const ColorValue c = dib.ColorEntry(i);
        t[std::size_t(i) * 3 + 0] = std::uint8_t(ColorBlue(c));
        t[std::size_t(i) * 3 + 1] = std::uint8_t(ColorGreen(c));
        t[std::size_t(i) * 3 + 2] = std::uint8_t(ColorRed(c));
    }
    return t;
}

// Scales one colour channel of a packed pixel to 0..255. The shift brings the mask's top bit to
// bit 7, and the divisor is the mask shifted likewise, the largest value the channel can reach.
// For mask 0x03E0 the shift is 2 and the divisor 248: a full channel gives 248 * 255 / 248 = 255,
// and 0x0200 gives 128 * 255 / 248 = 131. The mask must not be 0, or the divisor would be 0 too;
// MasksOf sees to that.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t divisor = 1;

    explicit ChannelMask(std::uint32_t m) : mask(m), shift(MaskShift(m))
    {
        divisor = shift >= 0 ? (m >> shift) : (m << -shift);
    }
    std::uint8_t Of(std::uint32_t v) const
    {
        const std::uint32_t bits = v & mask;
        const std::uint32_t s = shift >= 0 ? (bits >> shift) : (bits << -shift);
        return std::uint8_t(s * 255u / divisor);
    }
};

struct BitFieldMasks {
    ChannelMask red, green, blue;
};

BitFieldMasks MasksOf(const TSepDIB& dib)
{
    std::uint32_t r, g, b;
    // Masks stored in the table count only for a bit-field picture. Plain 16-bit pixels have five
    // bits a channel with the top bit unused, plain 32-bit pixels eight bits a channel with the
    // top byte unused.
    if (dib.Header.compression != kDibRgb) {
        r = dib.Mask(0);
        g = dib.Mask(1);
        b = dib.Mask(2);
    } else if (dib.Header.bitCount == 16) {
        r = 0x7C00;
        g = 0x03E0;
        b = 0x001F;
    } else {
        r = 0xFF0000;
        g = 0x00FF00;
        b = 0x0000FF;
    }
    if (r == 0 || g == 0 || b == 0)
        Fail("TBigBitmap.LoadFromStream: Invalid Masks");
    return BitFieldMasks{ChannelMask(r), ChannelMask(g), ChannelMask(b)};
}

void BitFieldRowTo24(const std::uint8_t* src, std::uint8_t* out, int width, int bits, const BitFieldMasks& m)
{
    for (int x = 0; x < width; ++x, out += 3) {
        // Only width pixels are written, so padding at the end of the output row keeps what it
        // held.
        const std::uint32_t v = bits == 16 ? U16(src + std::size_t(x) * 2) : U32(src + std::size_t(x) * 4);
        out[0] = m.blue.Of(v);
        out[1] = m.green.Of(v);
        out[2] = m.red.Of(v);
    }
}

void IndexedRowTo24(const std::uint8_t* src, std::uint8_t* out, int width, int bits,
                    const std::array<std::uint8_t, 256 * 3>& table)
{
    for (int x = 0; x < width; ++x, out += 3) {
        unsigned index;
        // In packed pixels the leftmost one sits in the highest bits. At 4 bits, x = 5 is the low
        // half of byte 2; at 1 bit, x = 10 is byte 1 shifted right by 5.
        if (bits == 8)
            index = src[x];
        else if (bits == 4)
            index = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        else
            index = (src[x >> 3] >> (7 - (x & 7))) & 1;
        std::memcpy(out, &table[std::size_t(index) * 3], 3);
    }
}

// Checks the record's pixel bytes for plain rows.
void RequirePlainRows(const TSepDIB& dib, const char* message)
{
    // Surplus bytes after the last row are accepted; only too few are refused. After this check
    // the row loops can index Bits without further tests.
    const std::int64_t stride = dib.Stride();
    const std::int64_t height = dib.AbsHeight();
    if (stride <= 0 || height <= 0 || stride > INT64_MAX / height ||
        std::int64_t(dib.Bits.size()) < stride * height)
        Fail(message);
}

}  // namespace

// ---- the record ----

std::uint32_t TSepDIB::Mask(int i) const
{
    return (i < 0 || i > 2) ? 0 : U32(Table.data() + i * 4);
}

ColorValue TSepDIB::ColorEntry(int i) const
{
    if (i < 0 || i > 255)
        return clBlack;
    // In a bit-field picture the three masks fill the first 12 bytes of the table and the colours
    // follow them. Entries are stored blue first.
    const std::size_t at = (Header.compression == kDibBitFields ? 12 : 0) + std::size_t(i) * 4;
    return RgbToColor(Table[at + 2], Table[at + 1], Table[at]);
}

std::int64_t TSepDIB::Stride() const
{
    if (Header.width < 1)
        return 0;
    // Rows are padded to whole groups of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 groups, so 16 bytes with one of padding. The 64-bit arithmetic keeps a large width
    // from overflowing.
    return ((std::int64_t(Header.width) * Header.bitCount + 31) / 32) * 4;
}

std::int32_t TSepDIB::AbsHeight() const
{
    // INT32_MIN has no positive counterpart in 32 bits. It becomes 0, which the size checks refuse
    // like an empty picture.
    return Header.height == INT32_MIN ? 0 : (Header.height < 0 ? -Header.height : Header.height);
}

int ColorCountOfBits(int bitCount)
{
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    // Other depths have no implied table; their pixels carry the colour themselves.
    default: return 0;
    }
}

// Finds the shift that brings a mask into 128..255: positive to the right, negative to the left.
// 0x7C00 needs seven halvings to reach 248 and gives 7; 0x001F needs three doublings and gives -3.
// A mask of 0 is answered early, because doubling it would never end the second loop.
int MaskShift(std::uint32_t mask)
{
    int shift = 0;
    if (mask == 0)
        return 0;
    while (mask > 255) {
        mask >>= 1;
        ++shift;
    }
    while (mask < 128) {
        mask <<= 1;
        --shift;
    }
    return shift;
}

void CoreHeaderToInfoHeader(TSepDIB& dib)
{
    DIBInfoHeader& h = dib.Header;
    const int count = ColorCountOfBits(h.bitCount);
    h.size = 40;
    // The short header's sizes are unsigned 16-bit numbers. The casts keep 40000 from turning
    // negative, so such a picture never counts as stored from the top down.
    h.width = std::int32_t(std::uint16_t(h.width));
    h.height = std::int32_t(std::uint16_t(h.height));
    h.compression = kDibRgb;
    h.sizeImage = 0;
    h.xPelsPerMeter = 3780;
    h.yPelsPerMeter = 3780;
    h.clrUsed = std::uint32_t(count);
    h.clrImportant = 0;
    // Widen the 3-byte entries from the last one, so none is overwritten
    // before it is moved.
    for (int i = count - 1; i >= 0; --i) {
        const std::size_t from = std::size_t(i) * 3, to = std::size_t(i) * 4;
        const std::uint8_t b = dib.Table[from], g = dib.Table[from + 1], r = dib.Table[from + 2];
        dib.Table[to] = b;
        dib.Table[to + 1] = g;
        dib.Table[to + 2] = r;
        dib.Table[to + 3] = 0;
    }
    std::fill(dib.Table.begin() + std::ptrdiff_t(count) * 4, dib.Table.end(), 0);
}

std::vector<ColorValue> CreateDIBPalette(const TSepDIB& dib)
{
    // The limit is applied before the conversion to int, so a huge count cannot turn negative. A
    // count of 0 means the full table of the depth, which for 16, 24 and 32 bits is an empty
    // palette.
    int count = int(std::min<std::uint32_t>(dib.Header.clrUsed, 256));
    if (count == 0)
        count = ColorCountOfBits(dib.Header.bitCount);
    std::vector<ColorValue> palette;
    palette.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        palette.push_back(dib.ColorEntry(i));
    return palette;
}

// ---- reading ----

void LoadDIBFromStream(TSepDIB& dib, QIODevice& stream)
{
    // Everything is read into d and moved to dib at the very end, so a failure on the way leaves
    // the caller's record unchanged.
    TSepDIB d;
    // The pixel offset in the file header counts from the start of the bitmap, so a bitmap that
    // begins in the middle of a stream loads as well.
    const std::int64_t p0 = stream.pos();
    std::uint8_t fileHeader[14];
    ReadExact(stream, fileHeader, 14);
    if (U16(fileHeader) != 0x4D42)
        Fail("LoadDIBFromStream: File type is invalid");
    const std::uint32_t fileSize = U32(fileHeader + 2);
    const std::uint32_t offBits = U32(fileHeader + 10);

    std::uint8_t sizeField[4];
    ReadExact(stream, sizeField, 4);
    const std::uint32_t headerSize = U32(sizeField);
    DIBInfoHeader& h = d.Header;
    if (headerSize < 40) {
        if (headerSize != 12)
            Fail("LoadDIBFromStream: Invalid Bitmap Header Size");
        std::uint8_t core[8];
        ReadExact(stream, core, 8);
        h.size = 12;
        h.width = U16(core);
        h.height = U16(core + 2);
        h.planes = U16(core + 4);
        h.bitCount = U16(core + 6);
        if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24)
            Fail("TBigBitmap.LoadFromStream: Invalid BitCount");
        // The short header's table has three bytes an entry and its full length by depth. Nothing
        // is read at 24 bits, and a table cut short is an error here, unlike below.
        ReadExact(stream, d.Table.data(), std::int64_t(ColorCountOfBits(h.bitCount)) * 3);
        CoreHeaderToInfoHeader(d);
    } else {
        // The record has room for the 40-byte header and the three masks
        // that the longer headers keep in their bytes 40 to 51; the rest of a
        // longer header (colour space, gamma, profile) is skipped.
        if (std::int64_t(headerSize) - 4 > Remaining(stream))
            Fail(kReadError);
        std::uint8_t fields[48] = {};
        // The size field is already read, hence the 4. A 40-byte header keeps 36 bytes and skips
        // none; a 124-byte header keeps 48 and skips 72. Bytes that a shorter header lacks stay 0.
        const std::int64_t kept = std::min<std::int64_t>(headerSize - 4, 48);
        ReadExact(stream, fields, kept);
        if (!SeekTo(stream, stream.pos() + (std::int64_t(headerSize) - 4 - kept)))
            Fail(kReadError);
        ReadInfoFields(h, fields);
        h.size = headerSize;
        if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 &&
            h.bitCount != 32)
            Fail("LoadDIBFromStream: Invalid BitCout");
        // Filled in before entryBytes is worked out; otherwise a file that leaves the count at 0
        // would have its colour table passed over.
        if (h.clrUsed == 0)
            h.clrUsed = std::uint32_t(ColorCountOfBits(h.bitCount));
        const std::int64_t entryBytes = std::int64_t(std::min<std::uint32_t>(h.clrUsed, 256)) * 4;
        // A colour table cut short by the end of the data keeps its missing
        // entries black; the pixels are checked on their own below.
        auto readTable = [&](std::size_t at, std::int64_t n) {
            ReadExact(stream, d.Table.data() + at, std::min(n, Remaining(stream)));
        };
        // After a 40-byte header the masks stand between header and colours, so one read brings
        // both into the layout that Mask and ColorEntry expect.
        if (h.compression == kDibBitFields && headerSize == 40) {
            readTable(0, entryBytes + 12);
        } else if (h.compression == kDibBitFields) {
            // Longer headers hold the masks themselves, at byte 40, which is fields + 36. They are
            // copied to the front of the table so that the record looks the same in both cases.
            std::memcpy(d.Table.data(), fields + 36, 12);
            readTable(12, entryBytes);
        } else {
            readTable(0, entryBytes);
        }
        // Entries beyond 256 are not read. That does not disturb the pixels, which are found
        // through offBits and not by reading on from the table.
        h.clrUsed = std::min<std::uint32_t>(h.clrUsed, 256);
        h.size = 40;
    }

    if (h.compression > kDibBitFields)
        Fail("LoadDIBFromStream: Unsupported Compression");
    if (h.width < 1 || d.AbsHeight() < 1)
        Fail(kBadSize);

    // The pixels.
    if (!SeekTo(stream, p0 + std::int64_t(offBits)))
        Fail(kShortPixels);
    const std::int64_t remaining = Remaining(stream);
    std::int64_t count;
    if (h.compression == kDibRle8 || h.compression == kDibRle4) {
        // Run-length data has no length that follows from the picture size, so the file header
        // gives it: a file size of 1000 and an offset of 118 mean 882 bytes. If that is not
        // positive or exceeds the data, the rest of the stream is taken.
        const std::int64_t declared = std::int64_t(fileSize) - std::int64_t(offBits);
        count = (declared > 0 && declared <= remaining) ? declared : remaining;
    } else {
        const std::int64_t stride = d.Stride();
        const std::int64_t height = d.AbsHeight();
        if (stride > INT64_MAX / height)
            Fail(kBadSize);
        count = stride * height;
        // Tested before Bits is resized, so a header that promises more than the stream holds
        // costs no memory.
        if (count > remaining)
            Fail(kShortPixels);
    }
    d.Bits.resize(std::size_t(count));
    ReadExact(stream, d.Bits.data(), count);
    dib = std::move(d);
}

// ---- conversions ----

void ConvertBitFieldsTo24Bit(const TSepDIB& source, TSepDIB& target)
{
    const int bits = source.Header.bitCount;
    if ((bits != 16 && bits != 32) ||
        (source.Header.compression != kDibRgb && source.Header.compression != kDibBitFields))
        Fail("ConvertBitFieldsTo24Bit: Invalid Bitcount & Compression Combination");
    RequirePlainRows(source, "ConvertBitFieldsTo24Bit: Not enough pixel data");
    const BitFieldMasks masks = MasksOf(source);
    const std::int64_t height = source.AbsHeight();
    const std::int64_t sourceStride = source.Stride();
    const std::int64_t targetStride = ((std::int64_t(source.Header.width) * 24 + 31) / 32) * 4;
    if (targetStride > INT64_MAX / height)
        Fail(kBadSize);
    TDynamicByteArray pixels(std::size_t(targetStride * height), 0);
    // Rows keep their stored order, so the copied height, with its sign, still describes them.
    for (std::int64_t y = 0; y < height; ++y)
        BitFieldRowTo24(source.Bits.data() + y * sourceStride, pixels.data() + y * targetStride,
                        source.Header.width, bits, masks);
    TSepDIB result;
    CopyTargetHeader(source, result);
    if (source.Header.compression == kDibBitFields) {
        // Once the compression is plain, ColorEntry looks for colours at byte 0, so the 256
        // entries move down over the masks. Source and destination overlap, which memmove allows.
        std::memmove(result.Table.data(), result.Table.data() + 12, 1024);
        std::fill(result.Table.begin() + 1024, result.Table.end(), 0);
    }
    result.Header.compression = kDibRgb;
    result.Header.bitCount = 24;
    result.Header.sizeImage = 0;
    result.Bits = std::move(pixels);
    // The source is no longer needed at this point, so both parameters may name the same record.
    target = std::move(result);
}

namespace {

// Expands the runs of an RLE8 or RLE4 picture (bits 8 or 4) into plain rows:
// the walk is the same for both depths, only how a pixel is put differs.
// Runs, literal runs and deltas are checked against the picture; who names
// the conversion in the messages, and "Bad RLE Data" numbers its faults from
// firstCode on: an end of line past the last row, a delta beyond the
// picture, a literal run beyond the row, a run beyond the row.
void ExpandRle(const TSepDIB& source, TSepDIB& target, int bits, const std::string& who, int firstCode)
{
    if (source.Header.bitCount != bits || source.Header.compression != (bits == 8 ? kDibRle8 : kDibRle4))
        Fail((who + ": Invalid Bitcount & Compression Combination").c_str());
    const std::int64_t total = RleTargetSize(source, (who + ": Invalid Bitmap Size").c_str());
    auto bad = [&](int fault) { Fail((who + ": Bad RLE Data " + std::to_string(firstCode + fault)).c_str()); };
    const std::int64_t stride = source.Stride();
    // An odd width of 4-bit pixels leaves room for the padding pixel of the
    // last byte.
    const std::int64_t limit =
        bits == 8 ? std::int64_t(source.Header.width) : (std::int64_t(source.Header.width) + 1) & ~std::int64_t(1);
    const std::int64_t height = source.AbsHeight();
    // Pixels that a delta or an early end of line passes over are never written and keep index 0.
    TDynamicByteArray pixels(std::size_t(total), 0);
    // A 4-bit pixel into its half of the byte.
    auto put = [&](std::int64_t px, std::int64_t row, unsigned nibble) {
        // Two pixels share a byte, the even one in the high half; the other half is preserved, so
        // the order of writing does not matter.
        std::uint8_t& b = pixels[std::size_t(row * stride + (px >> 1))];
        b = (px & 1) ? std::uint8_t((b & 0xF0) | nibble) : std::uint8_t((b & 0x0F) | (nibble << 4));
    };
    const std::uint8_t* p = source.Bits.data();
    const std::size_t size = source.Bits.size();
    std::size_t i = 0;
    std::int64_t x = 0, y = 0;
    // Data that ends without its end-of-picture code ends the picture there.
    while (i + 2 <= size) {
        // The data is a chain of byte pairs. A first byte above 0 repeats the second that many
        // times; a first byte of 0 makes the second a code: 0 ends the line, 1 ends the picture, 2
        // moves the position, and 3 or more starts that many literal pixels.
        const unsigned n = p[i], v = p[i + 1];
        i += 2;
        if (n > 0) {
            // Checked before writing, so a run cannot spill into the next row. With 5 pixels of 4
            // bits the limit is 6: a run of 2 from x = 4 passes, one of 3 fails.
            if (x + n > limit || y >= height)
                bad(3);
            if (bits == 8)
                std::memset(pixels.data() + y * stride + x, int(v), n);
            else
                for (unsigned k = 0; k < n; ++k)
                    put(x + k, y, (k & 1) ? (v & 0x0F) : (v >> 4));
            x += n;
        } else if (v == 0) {
            ++y;
            x = 0;
            // y may equal height, since the last row can have its own end-of-line code. Pixels
            // after that are refused by the y >= height tests.
            if (y > height)
                bad(0);
        } else if (v == 1) {
            break;
        } else if (v == 2) {
            if (i + 2 > size)
                break;
            // A delta adds to the current position, to the right and then on to later rows. Both
            // steps are unsigned, so the position never moves back.
            x += p[i];
            y += p[i + 1];
            i += 2;
            if (x > limit || y > height)
                bad(1);
        } else {
            // At 4 bits, 5 literal pixels take 3 bytes.
            const std::size_t bytes = bits == 8 ? v : (v + 1) / 2;
            if (i + bytes > size)
                break;
            if (x + v > limit || y >= height)
                bad(2);
            if (bits == 8)
                std::memcpy(pixels.data() + y * stride + x, p + i, v);
            else
                for (unsigned k = 0; k < v; ++k) {
                    const std::uint8_t b = p[i + k / 2];
                    put(x + k, y, (k & 1) ? (b & 0x0F) : (b >> 4));
                }
            x += v;
            // Literal data is padded to an even length, so those 3 bytes advance i by 4. Without
            // this the following pairs would be read one byte off.
            i += bytes + (bytes & 1);
        }
    }
    TSepDIB result;
    CopyTargetHeader(source, result);
    result.Header.bitCount = std::uint16_t(bits);
    result.Header.compression = kDibRgb;
    result.Header.sizeImage = 0;
    result.Bits = std::move(pixels);
    target = std::move(result);
}

}  // namespace

void Convert8BitRLETo8BitRGB(const TSepDIB& source, TSepDIB& target)
{
    // The faults of this depth are numbered 1 to 4 and those of the 4-bit one 5 to 8, so the
    // number alone tells depth and fault.
    ExpandRle(source, target, 8, "Convert8BitRLETo8BitRGB", 1);
}

void Convert4BitRLETo4BitRGB(const TSepDIB& source, TSepDIB& target)
{
    ExpandRle(source, target, 4, "Convert4BitRLETo4BitRGB", 5);
}

void DIBTo24BitRows(const TSepDIB& dib, const std::function<std::uint8_t*(int y)>& rowAt)
{
    const DIBInfoHeader& h = dib.Header;
    const int bits = h.bitCount;
    TSepDIB expanded;
    // Points to the caller's record unless run-length data had to be expanded, so plain pictures
    // are not copied. The value in bits stays right either way, as the expanders refuse a depth
    // that does not match their compression.
    const TSepDIB* plain = &dib;
    if (h.compression == kDibRle8) {
        Convert8BitRLETo8BitRGB(dib, expanded);
        plain = &expanded;
    } else if (h.compression == kDibRle4) {
        Convert4BitRLETo4BitRGB(dib, expanded);
        plain = &expanded;
    } else if (h.compression == kDibBitFields) {
        if (bits != 16 && bits != 32)
            Fail("LoadDIBFromStream: Invalid Bitcount & Compression Combination");
    } else if (h.compression != kDibRgb) {
        Fail("LoadDIBFromStream: Unsupported Compression");
    }
    // Comes before the first call of rowAt, so a caller may put off making its picture until a row
    // is asked for.
    RequirePlainRows(*plain, kShortPixels);

    const int width = plain->Header.width;
    const int height = plain->AbsHeight();
    const bool topDown = plain->Header.height < 0;
    const std::int64_t stride = plain->Stride();
    if (bits == 16 || bits == 32) {
        const BitFieldMasks masks = MasksOf(*plain);
        for (int y = 0; y < height; ++y) {
            // y counts from the top of the picture. Rows are normally stored bottom first: of 4
            // rows, y = 0 is stored row 3. A negative height means that they are stored in picture
            // order.
            const std::int64_t stored = topDown ? y : height - 1 - y;
            BitFieldRowTo24(plain->Bits.data() + stored * stride, rowAt(y), width, bits, masks);
        }
    } else if (bits == 24) {
        for (int y = 0; y < height; ++y) {
            const std::int64_t stored = topDown ? y : height - 1 - y;
            std::memcpy(rowAt(y), plain->Bits.data() + stored * stride, std::size_t(width) * 3);
        }
    } else {
        const auto table = BgrTable(*plain);
        for (int y = 0; y < height; ++y) {
            const std::int64_t stored = topDown ? y : height - 1 - y;
            IndexedRowTo24(plain->Bits.data() + stored * stride, rowAt(y), width, bits, table);
        }
    }
}

// ---- BMP files as 24-bit pictures ----

void LoadBitmapFromStream(QIODevice& stream, DrawingSurface& surface)
{
    TSepDIB dib;
    LoadDIBFromStream(dib, stream);
    // The product is formed in 64 bits and tested before any conversion to rows begins.
    if (std::int64_t(dib.Header.width) * dib.AbsHeight() > kMaxPicturePixels)
        Fail(kBadSize);
    // The picture is made when the first row is due: after the pixel data
    // has passed its checks (an RLE picture's size is only trusted then).
    QImage picture;
    DIBTo24BitRows(dib, [&](int y) {
        if (picture.isNull()) {
            picture = NewPicture(dib.Header.width, dib.AbsHeight());
            if (picture.isNull())
                Fail("LoadDIBFromStream: Out of memory");
        }
        return picture.scanLine(y);
    });
    // The height is at least 1 here, so the row function has run and the picture exists.
    CopyPictureToSurface(picture, surface);
}

void LoadBitmapFromMemory(std::string_view bytes, DrawingSurface& surface)
{
    // fromRawData makes no copy. The bytes have to stay in place until this call returns, and
    // neither the array nor the buffer outlives it.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    LoadBitmapFromStream(buffer, surface);
}

void LoadBitmapFromFile(const AnsiString& fileName, DrawingSurface& surface)
{
    const std::string bytes = ReadPictureFile(fileName);
    LoadBitmapFromMemory(bytes, surface);
}

std::string BitmapFileHeaders(int width, int height, int bitCount, std::int64_t stride)
{
    const std::int64_t pixelBytes = stride * height;
    std::string s;
    s.reserve(54);
    s += "BM";
    // The size field has 32 bits, so a larger total is written as the highest value instead of
    // wrapping round to a small one.
    Put32(s, std::uint32_t(std::min<std::int64_t>(54 + pixelBytes, UINT32_MAX)));
    Put32(s, 0);
    // The pixels begin right after the 14-byte file header and the 40-byte info header; no colour
    // table is written.
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, std::uint32_t(width));
    // Given as a positive number, this tells readers that the bottom row comes first, which the
    // caller's row order must match.
    Put32(s, std::uint32_t(height));
    Put16(s, 1);
    Put16(s, std::uint32_t(bitCount));
    Put32(s, kDibRgb);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    return s;
}

std::string SaveBitmapToMemory(const DrawingSurface& surface)
{
    const int w = surface.Width(), h = surface.Height();
    // A surface of 3 by 2 pixels has 9 colour bytes a row, padded to 12, and makes a file of 54 +
    // 24 = 78 bytes.
    const std::int64_t stride = ((std::int64_t(w) * 24 + 31) / 32) * 4;
    std::string s = BitmapFileHeaders(w, h, 24, stride);
    s.reserve(std::size_t(54 + stride * h));
    // One buffer serves all the rows. Only its first w * 3 bytes are overwritten, so the padding
    // stays 0.
    std::string row(std::size_t(stride), '\0');
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* src = surface.ScanLine(y);
        if (surface.BytesPerPixel() == 3) {
            std::memcpy(row.data(), src, std::size_t(w) * 3);
        } else {
            // Of a four-byte pixel the first three bytes are kept and the fourth is dropped.
            for (int x = 0; x < w; ++x)
                std::memcpy(row.data() + std::size_t(x) * 3, src + std::size_t(x) * 4, 3);
        }
        s += row;
    }
    return s;
}

void SaveBitmapToStream(const DrawingSurface& surface, QIODevice& stream)
{
    // The whole file is built in memory first, so nothing reaches the stream if building it fails.
    WriteToStream(stream, SaveBitmapToMemory(surface));
}

void SaveBitmapToFile(const DrawingSurface& surface, const AnsiString& fileName)
{
    WritePictureFile(fileName, SaveBitmapToMemory(surface));
}
