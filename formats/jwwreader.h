#pragma once
// Jw_cad JWW drawings: the file header and the MFC object stream, read from
// bytes in memory. The reader decodes; what becomes of each drawing object
// is decided by a JwwSink (the document's loader implements one).
//
// Accepted versions: 230, 300, 351, 420. The object stream shares one running
// index between classes and objects across the main list and the block
// definitions.

#include "platform/ansistring.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct JWSXFExtPrtPenColor {
    std::string name;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    double width = 0.0;
};

struct JWSXFExtSenshuPara {
    std::string name;
    uint32_t value = 0;
    std::array<double, 10> params{};
};

struct JwwLayerState {
    uint32_t state = 0;
    uint32_t second = 0;
};

struct JwwLayerGroup {
    uint32_t state = 0;
    uint32_t second = 0;
    double scale = 1.0;
    uint32_t fourth = 0;
    std::array<JwwLayerState, 16> layers{};
};

struct JwwTextKind {
    double width = 0.0;
    double height = 0.0;
    double spacing = 0.0;
    uint32_t colorNo = 0;
};

// The header of a JWW file as read. The fields no part of the program uses
// are kept as their raw bytes, in file order, in `stored`.
struct JWWHead {
    std::string magic;
    uint32_t version = 0;
    std::string memo;
    uint32_t paperSize = 0;
    uint32_t writeGroup = 0;
    std::array<JwwLayerGroup, 16> groups{};
    std::array<std::string, 256> layerNames;
    std::array<std::string, 16> groupNames;
    std::array<double, 10> parallelDistances{};
    std::array<double, 4> lastSizes{};  // line length, box width, box height, circle radius
    uint32_t solidColorMode = 0;
    uint32_t solidColor = 0;
    std::vector<JWSXFExtPrtPenColor> penColors;   // version 420
    std::vector<JWSXFExtSenshuPara> lineTypes;    // version 420
    std::array<JwwTextKind, 10> textKinds{};      // kinds 1 to 10
    double textWidth = 0.0, textHeight = 0.0, textSpacing = 0.0;
    uint32_t textColorNo = 0;
    uint32_t textKind = 0;
    std::vector<std::string> stored;
};

// The common header of every drawing object.
struct JwwObjectHeader {
    uint32_t first = 0;
    uint8_t lineType = 0;
    uint16_t penNo = 0;
    double penWidth = 0.15;  // mm; 0.15 where the file has none or not above 0
    uint16_t layer = 0;
    uint16_t group = 0;
    uint16_t flags = 0;
};

struct JwwLine {
    JwwObjectHeader h;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct JwwArc {
    JwwObjectHeader h;
    double cx = 0, cy = 0, r = 0, start = 0, sweep = 0, tilt = 0, ratio = 1;  // radians
    uint32_t fullCircle = 0;
};
struct JwwPoint {
    JwwObjectHeader h;
    double x = 0, y = 0;
    uint32_t spare = 0;
};
struct JwwText {
    JwwObjectHeader h;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t kind = 0;
    double width = 0, height = 0, spacing = 0, angle = 0;  // angle in degrees
    std::string font;
    std::string text;
};
struct JwwSolid {
    JwwObjectHeader h;
    bool circle = false;        // line type above 100
    std::array<double, 8> v{};  // four corners, or centre x, y, radius, ratio, tilt, start, sweep, full
    bool hasColor = false;      // pen number 10
    uint32_t color = 0;
};
struct JwwBlockInsert {
    JwwObjectHeader h;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, angle = 0;  // radians
    uint32_t blockNo = 0;
};
struct JwwBlockDefinition {
    JwwObjectHeader h;
    uint32_t number = 0;
    uint32_t used = 0;
    uint32_t time = 0;
    std::string name;
    uint32_t count = 0;
};

// Receives what the reader decodes, in file order. `inBlock` is true while
// the object belongs to the block definition opened last.
class JwwSink {
public:
    virtual ~JwwSink() = default;
    virtual void Header(const JWWHead& head) = 0;
    virtual void Line(const JwwLine& line, bool inBlock) = 0;
    virtual void Arc(const JwwArc& arc, bool inBlock) = 0;
    virtual void Point(const JwwPoint& point, bool inBlock) = 0;
    // The text is handed over: the sink may take its strings.
    virtual void Text(JwwText&& text, bool inBlock) = 0;
    virtual void Solid(const JwwSolid& solid, bool inBlock) = 0;
    virtual void BlockInsert(const JwwBlockInsert& insert, bool inBlock) = 0;
    virtual void BlockDefinition(const JwwBlockDefinition& definition) = 0;
    // Where the reader is in the file of `size` bytes: 0 at the start of the
    // object stream, then before each object.
    virtual void Progress(size_t /*position*/, size_t /*size*/) {}
};

// The classes an object stream has announced, by their running index.
struct TNoList {
    std::string name;  // at most 255 bytes
    uint32_t index = 0;
};
class TPageDataList {
public:
    static constexpr size_t kMaxName = 255;
    // Appends an entry; the name is cut to 255 bytes.
    void Add(uint32_t index, std::string_view name);
    // The name of the first entry with that index; null when there is none.
    const std::string* Find(uint32_t index) const;

private:
    std::vector<TNoList> entries_;
};

enum class JwwResult {
    Ok,
    NotJww,        // no "JwwData." at the start
    WrongVersion,  // a version this reader does not read
    Broken,        // cut short, or impossible counts, classes or references
};

// The versions read.
bool IsReadableJwwVersion(uint32_t version);

// Reads the whole file into the sink. On anything but Ok the sink may have
// received part of the file; callers build into something they can drop.
JwwResult ReadJww(std::string_view bytes, JwwSink& sink);

// A layer's effective state from its group's and its own state, and the five
// flags (show, search, edit, print, transparent) of a state; `previous` is
// the flags of the layer before in the same group (all set at the first).
int JwwEffectiveLayerState(uint32_t groupState, uint32_t layerState);
struct JwwLayerFlags {
    bool show = true, search = true, edit = true, print = true, transparent = true;
};
JwwLayerFlags JwwFlagsOfState(int state, const JwwLayerFlags& previous);
