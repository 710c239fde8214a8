#pragma once
#include "platform/ansistring.h"
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the records of an enhanced metafile back: the header, and for the
// records that the recorder (platform/emf.h) writes, their fields. Other
// records are kept with their type and size only. The input may come from
// anywhere: every size, count and offset is checked against the bytes that
// are really there, and a file that does not hold together is refused.

// A rectangle as the format stores it.
struct EmfRectL {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const EmfRectL&) const = default;
};

struct EmfHeaderInfo {
    EmfRectL bounds;  // device units, inclusive
    EmfRectL frame;   // 0.01 mm, inclusive
    std::uint32_t signature = 0;
    std::uint32_t version = 0;
    std::uint32_t bytes = 0;
    std::uint32_t records = 0;
    std::uint16_t handles = 0;
    QString description;  // with its zero characters
    QSize device;
    QSize millimetres;
    bool hasMicrometres = false;
    QSize micrometres;
};

struct EmfPen {
    std::uint32_t style = 0;
    std::int32_t width = 0;
    std::uint32_t color = 0;
};

struct EmfBrush {
    std::uint32_t style = 0;
    std::uint32_t color = 0;
    std::uint32_t hatch = 0;
};

struct EmfFont {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    QString faceName;
};

struct EmfText {
    std::uint32_t graphicsMode = 0;
    float exScale = 0, eyScale = 0;
    QPoint reference;
    std::uint32_t options = 0;
    EmfRectL rectangle;
    QString text;                  // decoded from UTF-16
    std::vector<std::int32_t> dx;  // empty when the record has none
};

struct EmfPicture {
    std::int32_t xDest = 0, yDest = 0, cxDest = 0, cyDest = 0;
    std::int32_t xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    std::uint32_t usage = 0;
    std::uint32_t rop = 0;
    // The bitmap header.
    std::int32_t width = 0, height = 0;  // height > 0: rows bottom-up
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    // The pixels, top row first, for 24-bit uncompressed bitmaps, and with
    // their alpha byte for 32-bit ones (ARGB32); null for other kinds.
    QImage image;
};

struct EmfRegion {
    std::uint32_t mode = 0;
    bool isDefault = false;  // no region data: the clip is removed
    EmfRectL bound;
    std::vector<EmfRectL> rects;  // right and bottom exclusive
};

struct EmfRecord {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;  // in the file
    // Bounds of the poly, text and picture records.
    std::optional<EmfRectL> bounds;
    // MOVETOEX, LINETO, SETPIXELV: one point; the poly records: their
    // points; window and viewport extents and origins: one point (x, y or
    // cx, cy).
    std::vector<QPoint> points;
    std::vector<std::uint32_t> counts;  // POLYPOLYGON: points per polygon
    // The plain values: a mode or colour of a SET record; the handle of
    // SELECTOBJECT, DELETEOBJECT and of the object that a CREATE record
    // makes; the mode of SELECTCLIPPATH; the colour of SETPIXELV; the
    // relative level of RESTOREDC; EOF's palette entries, palette offset
    // and last size.
    std::vector<std::int64_t> values;
    // ELLIPSE, RECTANGLE, INTERSECTCLIPRECT.
    std::optional<EmfRectL> box;
    std::optional<EmfPen> pen;
    std::optional<EmfBrush> brush;
    std::optional<EmfFont> font;
    std::optional<EmfText> text;
    std::optional<EmfPicture> picture;
    std::optional<EmfRegion> region;
};

struct EmfDocument {
    EmfHeaderInfo header;
    std::vector<EmfRecord> records;  // the header record first, EOF last
};

// The metafile's records; none when the bytes are not a whole, consistent
// metafile (the reason then goes to error, when given).
std::optional<EmfDocument> ReadEmf(std::string_view bytes, std::string* error = nullptr);
std::optional<EmfDocument> ReadEmfFile(const AnsiString& path, std::string* error = nullptr);
