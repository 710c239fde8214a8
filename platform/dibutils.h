#pragma once
#include "platform/ansistring.h"
#include "platform/exception.h"
#include "platform/surface_tools.h"
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DrawingSurface;
class QIODevice;

// Reading Windows BMP pictures (DIBs): the file header, every info-header
// form (the 12-byte core header of OS/2 and old Windows, the 40-byte info
// header and its longer successors: v4, v5, the 52/56-byte forms), colour
// tables, bit-field masks, plain, RLE4 and RLE8 pixels, bottom-up and
// top-down rows. Failures raise EDIBUtilsError with English messages.
//
// Everything read is checked against what the stream really holds before it
// is allocated or copied: pixel data shorter than its rows, sizes whose row
// bytes overflow, headers larger than the file and RLE data that leaves the
// picture are refused; nothing is ever read past the data.

class EDIBUtilsError : public Exception {
public:
    using Exception::Exception;
};

using TDynamicByteArray = std::vector<std::uint8_t>;

// Compression values of the info header.
inline constexpr std::uint32_t kDibRgb = 0;
inline constexpr std::uint32_t kDibRle8 = 1;
inline constexpr std::uint32_t kDibRle4 = 2;
inline constexpr std::uint32_t kDibBitFields = 3;

// The 40-byte info header, fields in file order (little-endian in files).
struct DIBInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;  // > 0: rows stored bottom-up; < 0: top-down
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kDibRgb;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// A DIB as read from a stream.
struct TSepDIB {
    // The rows exactly as stored (bottom-up for a positive height), or the
    // compressed bytes of an RLE picture.
    TDynamicByteArray Bits;
    DIBInfoHeader Header;
    // Compression kDibBitFields: the red, green and blue masks (32-bit
    // little-endian), then up to 256 colour entries; otherwise up to 256
    // colour entries. An entry is blue, green, red, 0. Unused room is 0.
    std::array<std::uint8_t, 12 + 1024> Table{};

    // Mask i (0 red, 1 green, 2 blue) of a bit-field picture.
    std::uint32_t Mask(int i) const;
    // Colour entry i as a colour value (black outside 0..255).
    ColorValue ColorEntry(int i) const;
    // Bytes of one stored row: ((width * bits + 31) div 32) * 4; 0 for a
    // width below 1. 64 bits: never overflows.
    std::int64_t Stride() const;
    // |height|, 0 for heights that have none (INT32_MIN).
    std::int32_t AbsHeight() const;
};

// Fills the record from the stream's position: after it the header size is
// 40, colours used at most 256, and the stream stands after the pixel data.
// Plain and bit-field pictures get exactly stride * |height| bytes of
// pixels; RLE pictures the bytes from the offset of the bits to the end
// named by the file size (to the stream's end when the file size is wrong).
void LoadDIBFromStream(TSepDIB& dib, QIODevice& stream);

// 16- or 32-bit pixels (plain: 5-5-5 and 8-8-8 masks; bit fields: the
// record's masks) to 24 bits; the target has compression 0.
void ConvertBitFieldsTo24Bit(const TSepDIB& source, TSepDIB& target);
// RLE data to plain rows (4 or 8 bits a pixel); the target has compression 0.
void Convert4BitRLETo4BitRGB(const TSepDIB& source, TSepDIB& target);
void Convert8BitRLETo8BitRGB(const TSepDIB& source, TSepDIB& target);

// The colour table as colour values: colours used entries, or
// ColorCountOfBits(bit count) when colours used is 0.
std::vector<ColorValue> CreateDIBPalette(const TSepDIB& dib);

// A record whose header holds a 12-byte core header (size 12, width and
// height as unsigned 16-bit values, planes, bit count) and whose table holds
// ColorCountOfBits(bit count) 3-byte entries becomes the equivalent info
// header record: size 40, compression 0, resolutions 3780 pixels a metre,
// colours used = the entry count, 4-byte entries.
void CoreHeaderToInfoHeader(TSepDIB& dib);

// 2 for 1, 16 for 4, 256 for 8, else 0.
int ColorCountOfBits(int bitCount);

// Shifts that bring the mask into 128..255: positive to the right, negative
// to the left. The mask must not be 0.
int MaskShift(std::uint32_t mask);

// Calls rowAt(y) for every picture row y from the top (0) down and writes
// that row as 24-bit B, G, R pixels (width * 3 bytes) where it points. Any
// record that LoadDIBFromStream accepts: colour-table pictures through their
// table, bit fields through their masks, RLE expanded first. Raises
// EDIBUtilsError for a compression the bit count does not allow and for
// pixel data shorter than its rows. The first call of rowAt comes after
// every check has passed, so a caller may allocate the rows there.
void DIBTo24BitRows(const TSepDIB& dib, const std::function<std::uint8_t*(int y)>& rowAt);

// BMP files as 24-bit pictures (the surface keeps its size and pixels when
// reading fails). Readers raise EDIBUtilsError, file functions also
// EPictureFileError; pictures above kMaxPicturePixels are refused.
void LoadBitmapFromStream(QIODevice& stream, DrawingSurface& surface);
void LoadBitmapFromMemory(std::string_view bytes, DrawingSurface& surface);
void LoadBitmapFromFile(const AnsiString& fileName, DrawingSurface& surface);
// Writers: a 24-bit bottom-up BMP with a 40-byte info header.
std::string SaveBitmapToMemory(const DrawingSurface& surface);
void SaveBitmapToStream(const DrawingSurface& surface, QIODevice& stream);
void SaveBitmapToFile(const DrawingSurface& surface, const AnsiString& fileName);

// The 14-byte file header and 40-byte info header of a BMP without a colour
// table, for a picture of the given size, bit count and row stride.
std::string BitmapFileHeaders(int width, int height, int bitCount, std::int64_t stride);
