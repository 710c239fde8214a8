#pragma once
// Line symbols: one set of a line-symbol file (.DAT) read into memory, and
// the generators that turn it into figures of a document: the chooser's
// preview, and the placements at a point, stretched between two points, on
// a guide line and between two lines.
//
// A set is read anew for every use and serves one run: the generators
// change its entries while they work. The file comes from anywhere, so the
// reader checks every line it takes (any bytes, any length) and a set that
// cannot be read is an empty one.
//
// The reference lines are handed in as copies of their ends and attributes:
// a generator orders and reads its copies and never changes a figure of the
// drawing.

#include "geometry/records.h"
#include "platform/ansistring.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class TPageData;
class TStringList;
class TZukei;

// One entry of a set: a line, an arc, a text or a preview line.
struct TSenData {
    // 1 line, 2 arc, 3 text, 4 preview line.
    std::uint8_t kind = 0;
    AnsiString code;   // field 0 as written
    AnsiString code2;  // field 1 as written
    // A line's or text base line's two points; an arc's centre (x1, y1) and
    // its start and end angles in degrees (x2, y2).
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    int color = 1;      // palette number, or 10000 (text) / 30000 (preview)
    int textStyle = 2;  // field 7 as read: a text's anchor in its hundreds
    int lineType = 1;   // field 7 as read: a line's or arc's line type
    int layer = 0;
    AnsiString text;  // a text's string; "e" marks an arc
    double r1 = 0.0;  // an arc's radius (negative: elliptic)
    double r2 = 1.0;  // an elliptic arc's flatness
};

// A reference line as the generators take it: its ends and the attributes
// the entries that follow it take, copied from the figure.
struct TSymbolLine {
    TALine ends;
    int penColor = 0;  // the figure's colour (a literal colour)
    std::uint8_t lineType = 1;
};

// The text values every generated text takes (the text strip's), before the
// set's scale.
struct TSymbolTextValues {
    double width = 3.0;
    double height = 3.0;
    double spacing = 0.5;
    AnsiString font;  // empty: "ＭＳ ゴシック"
};

class TASenData {
public:
    static constexpr int kMaxEntries = 60;
    static constexpr std::size_t kMaxCaption = 256;

    // The set setNo of the file, read at once; a set that cannot be read is
    // an empty one (count 0, refLineCount 0).
    TASenData(TPageData* document, const AnsiString& fileName, int setNo);
    // The same from lines already read (the chooser reads its file once).
    TASenData(TPageData* document, const TStringList& lines, int setNo);

    AnsiString fileName;
    int setNo = 0;
    TPageData* document = nullptr;
    int count = 0;
    double scale = 1.0;
    double baseWidth = 1.0;
    double baseHeight = 1.0;
    int placeType = 0;
    TAQuad textBox{};
    int refLineCount = 0;
    AnsiString caption;
    std::vector<TSenData> entries;  // kMaxEntries, the first count in use

    // What the generated texts take; the placements' text prompt goes
    // through the current prompter.
    TSymbolTextValues textValues;
    // Told of every figure a generator puts into the document, as it goes
    // in (the window draws it at once).
    std::function<void(TZukei*)> placed;

    // False when the file cannot be read or holds no line; else ReadSet.
    bool LoadFile(const AnsiString& file, int set);
    // The index of the line after the set-th end line; 0 when there are
    // fewer (and for set numbers below 1).
    static int FindSetStart(const TStringList& lines, int set);
    // False when the set is not in the lines; else the set read.
    bool ReadSet(const TStringList& lines, int set);
    // One line's fields into an entry (its kind left to the caller).
    void ParseLine(const TStringList& lines, int index, TSenData& entry) const;

    // ------------------------------------------------------- generators
    // The set unplaced, for the chooser's cell: 0 without entries.
    int DrawSample(double a, double b);
    // At the point, or at the nearer end of the line turned along it; a
    // count of the entries handled.
    int PlaceAtPoint(const TSymbolLine* line, double x, double y, double sx, double sy);
    // Stretched into the box from the first point to the second; 0 after
    // the message of a box or frame without extent.
    int PlaceAlongPoints(const TSymbolLine* line, double x1, double y1, double x2, double y2, double sx,
                         double sy);
    // On the guide line picked at (x1, y1), placed at (x2, y2): 10 when a
    // line entry took the line's start, plus 20 when one took its end.
    int PlaceOnGuideLine(const TSymbolLine& line, double x1, double y1, double x2, double y2, double sx,
                         double sy);
    // In the corner of the two lines picked at (x1, y1) and (x2, y2): 10
    // when a line entry's first point was a reference line's end, plus 20
    // when one's second point was; 0 when they do not cross.
    int PlaceBetweenLines(const TSymbolLine& line1, const TSymbolLine& line2, double x1, double y1, double x2,
                          double y2, double sx, double sy);

private:
    void Clear();
};

// A line's fields as the set file splits them: commas and runs of blanks
// separate, a double-quoted field keeps both (a doubled quote is one), two
// commas in a row give an empty field.
std::vector<AnsiString> SplitSymbolFields(std::string_view line);
// The number of a code field: its first digits characters, trimmed, as an
// integer; 0 for anything else.
int SymbolCode(std::string_view field, std::size_t digits = 3);
