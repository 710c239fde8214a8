#pragma once
// Jw_cad JWC drawings (read and written) and JWK figure files (read): a header
// image of a JWC file and the point, line, arc and text records of a drawing,
// in millimetres. Building figures from the records is the document's work.
//
// Record fields used (geometry/records.h):
//   TAPoint: x, y; attrInt1 colour number; attrInt2 layer;
//            attrByte1 set-2 flag; attrByte2 set-1 flag.
//   TALine:  x1, y1, x2, y2; attrInt1 colour number; attrInt2 line type;
//            attrInt3 layer; attrByte1 set-2 flag; attrByte2 set-1 flag.
//   TAArc:   cx, cy, r, ratio (flatness), start, end, rotation (tilt), all
//            angles in degrees; the end points; attrInt1 colour number;
//            attrInt2 line type; attrInt3 layer; attrByte1 set-2 flag;
//            attrByte2 set-1 flag.
//   TAText:  its own named fields.

#include "geometry/records.h"
#include "platform/ansistring.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ByteWriter;

// A record of two strings; JWC files carry none, the list is kept for the
// header's count.
struct TJwcExtra {
    std::string first;
    std::string second;
};

// The header of a JWC file as stored, in file order.
struct TJwcHeader {
    std::array<char, 40> magic{};
    std::array<uint8_t, 32> blockA{};
    std::array<uint8_t, 32> blockB{};
    std::array<uint8_t, 96> blockC{};
    // The 32 values of the first header text, index 1 to 32 (0 unused).
    // Integer positions hold whole numbers.
    std::array<double, 33> values{};
    std::array<double, 28> second{};   // values of the second header text
    std::array<double, 22> third{};    // values of the third header text after its pointers
    std::array<uint8_t, 909> reserved{};
    // Rows: 0 colour number, 1 width, 2 height, 3 spacing (0.1 mm); column
    // = size class 1 to 10 (0 unused).
    std::array<std::array<int16_t, 11>, 4> textSizes{};
    std::array<int16_t, 16> groupScales{};
    std::array<float, 16> groupScalesF{};
    std::array<uint8_t, 16> groupFlags1{};
    std::array<uint8_t, 256> layerFlags1{};
    std::array<uint8_t, 16> groupFlags2{};
    std::array<uint8_t, 256> layerFlags2{};
    std::array<uint8_t, 16> groupBase{};
    std::array<uint8_t, 2048> layerNames{};
    std::array<uint8_t, 256> groupNames{};
    int extraCount = 0;

    bool operator==(const TJwcHeader&) const = default;
};

class TJwcIO {
public:
    // Header value numbers used by the callers.
    static constexpr int kLineCount = 1, kArcCount = 2, kTextCount = 3, kPointCount = 4;
    static constexpr int kScale = 10, kPaperCode = 12, kUnitsPerLongSide = 31;
    // File variants.
    static constexpr int kJwc = 1, kJwcFloatScales = 2, kJwk = 10;

    TJwcIO();

    void SetDefaults();

    // Read a JWC file into the header image and fresh lists, or a JWK file
    // onto the lists as they are. 0, or -1 with a warning beep; on failure
    // nothing held changes.
    int ReadFile(const AnsiString& path);
    // Read a JWC or JWK file onto the lists, leaving the header as it is.
    int AppendFile(const AnsiString& path);
    // The same two readers over bytes already in memory.
    int ReadBytes(std::string_view bytes);
    int AppendBytes(std::string_view bytes);

    // Write the held records as a JWC drawing. 0 when written; -1 with a
    // warning beep when there is nothing to write, the name is empty, the
    // texts' strings need 64 KiB or more (the file addresses them with 16
    // bits), or the file cannot be written. The file is replaced whole or
    // not at all.
    int WriteFile(const AnsiString& path);
    // The file image WriteFile writes; false (nothing made) when there is
    // nothing to write or the strings do not fit.
    bool BuildFile(std::string& out);

    void UpdateCounts();
    void ClearRecords();

    // Append one record (millimetres, degrees); 0, or 1 when it cannot be made.
    int AddPoint(int color, int layer, int flag1, int flag2, double x, double y);
    int AddLine(int color, int lineType, int flag1, int flag2, int layer, double x1, double y1,
                double x2, double y2);
    int AddArc(int color, int lineType, int flag1, int flag2, int layer, double cx, double cy,
               double r, double start, double end, double ratio, double tilt);
    int AddText(const AnsiString& text, int kind, bool vertical, const AnsiString& fontName,
                int flag1, int flag2, int layer, const uint8_t spare[4], int sizeClass,
                int color, double angle, double spacing, double height, double width, double x,
                double y);

    int GetPointCount() const { return static_cast<int>(points_.size()); }
    int GetLineCount() const { return static_cast<int>(lines_.size()); }
    int GetArcCount() const { return static_cast<int>(arcs_.size()); }
    int GetTextCount() const { return static_cast<int>(texts_.size()); }
    int GetExtraCount() const { return static_cast<int>(extras_.size()); }
    // Record n, counting from 1; n must lie within 1 and the count.
    TAPoint& GetPoint(int n) { return points_.at(static_cast<size_t>(n - 1)); }
    TALine& GetLine(int n) { return lines_.at(static_cast<size_t>(n - 1)); }
    TAArc& GetArc(int n) { return arcs_.at(static_cast<size_t>(n - 1)); }
    TAText& GetText(int n) { return texts_.at(static_cast<size_t>(n - 1)); }

    void SetLayerName(int n, const AnsiString& name);
    int NearestTextSize(double height) const;

    TJwcHeader& Header() { return header_; }
    const TJwcHeader& Header() const { return header_; }
    int Variant() const { return variant_; }
    void SetVariant(int variant) { variant_ = variant; }
    // Whether a text's string may carry its font ("string|Font:name").
    bool FontInText() const { return fontInText_; }
    void SetFontInText(bool on) { fontInText_ = on; }
    // Where the string pool of the last written file ended.
    int PoolEnd() const { return poolEnd_; }
    // The group scale of group g (0 to 15) of the held variant.
    double GroupScale(int g) const;

    // Paper long side in mm of a paper code, as the writer uses it.
    static double WriterLongSide(int paperCode);

    static const AnsiString& DefaultFont();

private:
    int ReadPath(const AnsiString& path, bool append);
    // The record writers: each list in order, coordinates divided by f.
    void WriteLineRecords(ByteWriter& w, double f) const;
    void WriteArcRecords(ByteWriter& w, double f);
    void WriteTextRecords(ByteWriter& w, double f, const std::vector<uint32_t>& offsets) const;
    void WritePointRecords(ByteWriter& w, double f) const;
    int Read(std::string_view bytes, bool append);

    TJwcHeader header_;
    int variant_ = kJwcFloatScales;
    bool fontInText_ = true;
    int poolEnd_ = 0;
    std::vector<TAPoint> points_;
    std::vector<TALine> lines_;
    std::vector<TAArc> arcs_;
    std::vector<TAText> texts_;
    std::vector<TJwcExtra> extras_;
    std::array<AnsiString, 11> classFonts_;
};
