/*
 * Converts drawings between JWC/JWK file bytes and record lists held in millimetres. Reading
 * parses the input in file order into a local header and local lists, and the members take them
 * over after the last byte was read, so input found broken on the way leaves the object as it was.
 * Writing first refreshes the header's counts and builds the string pool, then puts out header
 * texts, tables, records, pool and names in the order the reader expects. Records carry no sizes
 * or flags of their own for these, so the header's tables supply them on reading. Both directions
 * must agree on field order, units and offsets.
 */
#include "formats/jwcio.h"

#include "formats/bytereader.h"
#include "geometry/measures.h"
#include "geometry/textbox.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numtext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Read compares exactly 13 bytes with this text and 12 with the next one; a change of either text
// needs its length changed there too.
constexpr char kJwcMagic[] = "jw_cad(c)data";
constexpr char kJwkMagic[] = "jw_cad(c)sym";
// One slot in the layer names: 256 layers of 8 bytes fill the 2048 bytes of the header's table.
constexpr size_t kNameBytes = 8;
// The segment the writer puts into its string pointers.
constexpr uint32_t kPoolSegment = 0x62B5;
// The first header text: positions that hold reals; all others hold integers.
bool IsRealValue(int k)
{
    // Shared by ParseFirstText and BuildFile, so that a position parsed as a real is also written
    // as one. Positions missing here lose their fraction both ways.
    return k == 10 || (k >= 15 && k <= 18) || (k >= 26 && k <= 30);
}

// A whole number of a double, kept inside the int range (NaN gives 0).
int ToInt(double v)
{
    // Only NaN differs from itself.
    if (!(v == v))
        return 0;
    // The limits are tested before the cast, because converting a double outside the int range is
    // undefined. In range the fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The decimal number at the start of a piece of header text; 0 when there is
// none or it is not finite.
double ParseNumber(std::string_view s)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    if (b < s.size() && s[b] == '+')
        ++b;
    double v = 0.0;
    const auto r = std::from_chars(s.data() + b, s.data() + s.size(), v);
    // Parsing stops at the first character that does not fit, so "12mm" gives 12. The finite test
    // is needed because from_chars also accepts "inf" and "nan".
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0.0;
    return v;
}

// The parts are views into the text and must not outlive it. Empty pieces are kept, so positions
// stay right: "3,,7" gives "3", "" and "7", and an empty text gives one empty part.
std::vector<std::string_view> SplitCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // With a comma at the very end, start equals the size; the test lets that round run so that
    // the last, empty part is added.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

// The text of a fixed-size header field, up to its first NUL.
std::string_view FieldText(std::string_view field)
{
    const size_t nul = field.find('\0');
    return nul == std::string_view::npos ? field : field.substr(0, nul);
}

// Part i goes to value i + 1, as value 0 is unused. Positions beyond the last part keep what the
// caller put there, while an empty part sets its value to 0. BuildFile ends the text with a comma,
// which makes a 33rd part; the bound of 32 drops it.
void ParseFirstText(std::string_view text, std::array<double, 33>& values)
{
    const auto parts = SplitCommas(FieldText(text));
    for (size_t i = 0; i < parts.size() && i < 32; ++i) {
        const int k = static_cast<int>(i) + 1;
        const double v = ParseNumber(parts[i]);
        values[k] = IsRealValue(k) ? v : static_cast<double>(ToInt(v));
    }
    // Applied after parsing, so values 13 and 14 are at least 1 even when the text is too short to
    // carry them.
    for (int k : {13, 14})
        if (values[k] < 1)
            values[k] = 1;
}

// Four hexadecimal digits at the offset of the text.
uint32_t HexField(std::string_view text, size_t at)
{
    if (at + 4 > text.size())
        throw BrokenInput("string pointer missing");
    uint32_t v = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        // Each digit shifts the earlier ones up by four bits: "01A0" gives 1 * 256 + 10 * 16 =
        // 416.
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F')
            v |= uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            v |= uint32_t(c - 'a' + 10);
        else
            throw BrokenInput("string pointer is not hexadecimal");
    }
    return v;
}

// Gives the same length as WriterLongSide for each code. The two must stay in step: Read
// multiplies by this length and BuildFile divides by the other, so a difference would rescale a
// drawing on each save and reload.
double ReaderLongSide(int paperCode)
{
    switch (paperCode) {
    case 0: return 1189.0;
    case 1: return 841.0;
    case 2: return 594.0;
    case 3: return 420.0;
    case 4: return 297.0;
    default: return TJwcIO::WriterLongSide(paperCode);
    }
}

// A header record count: whole, not negative.
uint64_t Count(double v)
{
    // Written as a negated test so that NaN is refused along with negative numbers.
    if (!(v >= 0.0))
        throw BrokenInput("negative record count");
    return static_cast<uint64_t>(v);
}

// The buffer holds the longest long long, 20 characters with its sign.
std::string IntText(long long v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// printf's %g, whatever the process locale.
std::string GeneralText(double v)
{
    // Six significant digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

std::string FixedText(double v, int decimals)
{
    // The largest double has 309 digits before the point, so 400 bytes are plenty for few
    // decimals; a request that does not fit falls back to FloatToStr.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : FloatToStr(v);
}

// Fills the digits from the right and shows the low 16 bits only; BuildFile refuses pools whose
// end would need more.
std::string Hex4(uint32_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, v >>= 4)
        s[static_cast<size_t>(i)] = digits[v & 15];
    return s;
}

// A header text of 200 bytes: the text cut to 199 bytes, zeros, a line feed.
void WriteHeaderText(ByteWriter& w, const std::string& text)
{
    w.Field(text, 199);
    w.U8('\n');
}

// Degrees into 0 .. 360; a value that is not finite becomes 0.
double NormalizeDegrees(double a)
{
    if (!std::isfinite(a))
        return 0.0;
    // fmod keeps the sign of its argument, hence the correction below: -90 becomes 270, 725
    // becomes 5 and 360 becomes 0.
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360.0;
    return a;
}

// Truncates and holds the result at the ends of the range, as a cast from outside it is undefined.
// NaN fails the first test and gives 0.
uint32_t ToU32(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

// The same rule for 16 bits. An arc's ratio passes through here times 10000, so ratios from about
// 6.55 upwards are stored as 65535.
uint16_t ToU16(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 65535.0)
        return 0xFFFF;
    return static_cast<uint16_t>(v);
}

// Lists read from one file, handed over only when the whole file was read.
struct ReadRecords {
    std::vector<TAPoint> points;
    std::vector<TALine> lines;
    std::vector<TAArc> arcs;
    std::vector<TAText> texts;
};

// The attributes lines and arcs share.
template <typename Record>
void SetStrokeAttributes(Record& r, int color, int lineType, int flag1, int flag2, int layer)
{
    r.attrInt1 = color;
    r.attrInt2 = lineType;
    r.attrInt3 = layer;
    // The flags cross over: the first flag belongs in attrByte2 and the second in attrByte1.
    r.attrByte1 = static_cast<uint8_t>(flag2);
    r.attrByte2 = static_cast<uint8_t>(flag1);
}

TALine MakeLineRecord(int color, int lineType, int flag1, int flag2, int layer, double x1,
                      double y1, double x2, double y2)
{
    TALine l = MakeTALine(x1, y1, x2, y2);
    SetStrokeAttributes(l, color, lineType, flag1, flag2, layer);
    return l;
}

// A point has no line type, so its layer sits in attrInt2, where lines and arcs keep the line
// type; WritePointRecords relies on this.
TAPoint MakePointRecord(int color, int layer, int flag1, int flag2, double x, double y)
{
    TAPoint p = MakeTAPoint(x, y);
    p.attrInt1 = color;
    p.attrInt2 = layer;
    p.attrByte1 = static_cast<uint8_t>(flag2);
    p.attrByte2 = static_cast<uint8_t>(flag1);
    return p;
}

// Builds an arc whose end lies above its start. Angles that are not finite give false and leave
// the record untouched.
bool MakeArcRecord(TAArc& a, int color, int lineType, int flag1, int flag2, int layer, double cx,
                   double cy, double r, double start, double end, double ratio, double tilt)
{
    if (!std::isfinite(start) || !std::isfinite(end))
        return false;
    // Adds as many full turns as lift the end to the start or above: 350 to 10 adds one turn and
    // ends at 370. When that only reaches the start, one more turn is added, so equal angles such
    // as 0 and 0 make a full circle, 0 to 360.
    if (end <= start) {
        end += 360.0 * std::ceil((start - end) / 360.0);
        if (end <= start)
            end += 360.0;
    }
    a = MakeTAArc(cx, cy, r, start, end, ratio, tilt);
    SetStrokeAttributes(a, color, lineType, flag1, flag2, layer);
    return true;
}

// The JWC writer's base-line length of a string: full-width characters
// count the width, single-byte ones half of it, each plus the spacing, less
// one spacing; "^u" and "^d" count nothing, a "^" itself nothing.
double BaseLineLength(const AnsiString& s, double width, double spacing)
{
    // For width 4 and spacing 0.5, "AB" gives 2.5 + 2.5 - 0.5 = 4.5, and one full-width character
    // followed by "A" gives 4.5 + 2.5 - 0.5 = 6.5.
    double t = 0.0;
    int chars = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '^') {
            if (i + 1 < s.size() && (s[i + 1] == 'u' || s[i + 1] == 'd'))
                i += 2;
            else
                i += 1;
            continue;
        }
        // A lead byte that ends the string has no partner and counts as a single-byte character,
        // which keeps the index inside the string.
        if (IsLeadByte(c) && i + 1 < s.size()) {
            t += width + spacing;
            i += 2;
        } else {
            t += width / 2 + spacing;
            i += 1;
        }
        ++chars;
    }
    // With no counted character there is no spacing to take off, and 0 makes AddText refuse the
    // string.
    return chars ? t - spacing : 0.0;
}

}  // namespace

const AnsiString& TJwcIO::DefaultFont()
{
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const AnsiString font = Sjis(u8"ＭＳ ゴシック");
    return font;
}

// Code 0 and codes not listed share the length of 1189.
double TJwcIO::WriterLongSide(int paperCode)
{
    switch (paperCode) {
    case 1: return 841.0;
    case 2: return 594.0;
    case 3: return 420.0;
    case 4: return 297.0;
    case 8: return 594.0;
    case 9: return 891.0;
    default: return 1189.0;
    }
}

TJwcIO::TJwcIO()
{
    SetDefaults();
}

// Resets the header and the class fonts. The record lists, the variant and the font-in-text switch
// stay as they are.
void TJwcIO::SetDefaults()
{
    header_ = TJwcHeader{};
    // Exactly 40 bytes are copied, the size of the field. BuildFile replaces this text with the
    // one that fits the held variant.
    std::memcpy(header_.magic.data(), "jw_cad(c)data.......a...m...............", 40);
    // Index 0 is a filler, so each number stands at its own value number: paper code 3 at 12 (a
    // long side of 420 mm) and 518 units at 31.
    static const double first[33] = {0,   0, 0, 0, 0, 0, 3, 3, 1, 1, 1.0, 0,   3, 7, 1, 0, 0,
                                     1.5, 5, 0, 0, 0, 0, 1, 2, 3, 10, 10, 0, 0, 0, 518, 0};
    std::copy(std::begin(first), std::end(first), header_.values.begin());
    // 0, 0, 2, 15, fifteen zeros, 1, 10, 100, 200, 300, 400, 0, 0, 1.
    header_.second.fill(0.0);
    header_.second[2] = 2.0;
    header_.second[3] = 15.0;
    // Starts at 19 because four numbers and fifteen zeros come before it; its nine values end at
    // 27, the last place of the array.
    const double tail[] = {1.0, 10.0, 100.0, 200.0, 300.0, 400.0, 0, 0, 1.0};
    std::copy(std::begin(tail), std::end(tail), header_.second.begin() + 19);
    header_.third = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 36.0, -23.45, 0, 0, -1, 200, 0};
    // In tenths of a millimetre, except for the colours in the first row. Size class 5, for
    // example, has colour 3, width and height 5.0 mm and spacing 0.5 mm. The loop shifts the
    // columns by one, as column 0 of the header table is unused.
    static const int16_t sizes[4][10] = {
        {1, 1, 2, 2, 3, 3, 4, 4, 5, 5},
        {20, 25, 30, 40, 50, 60, 70, 80, 90, 100},
        {20, 25, 30, 40, 50, 60, 70, 80, 90, 100},
        {0, 0, 0, 0, 5, 5, 10, 10, 10, 10},
    };
    for (int row = 0; row < 4; ++row)
        for (int c = 1; c <= 10; ++c)
            header_.textSizes[row][c] = sizes[row][c - 1];
    // Both scale tables are filled, so GroupScale gives 1 whichever variant is set.
    header_.groupScales.fill(1);
    header_.groupScalesF.fill(1.0f);
    header_.groupFlags1.fill(1);
    header_.layerFlags1.fill(1);
    header_.groupFlags2.fill(1);
    header_.layerFlags2.fill(1);
    // The first layer number of each group of 16: group 3 starts at 48.
    for (int g = 0; g < 16; ++g)
        header_.groupBase[g] = static_cast<uint8_t>(16 * g);
    for (auto& f : classFonts_)
        f = DefaultFont();
}

// Leaves the header alone, so its counts are out of date until UpdateCounts runs.
void TJwcIO::ClearRecords()
{
    points_.clear();
    lines_.clear();
    arcs_.clear();
    texts_.clear();
    extras_.clear();
}

double TJwcIO::GroupScale(int g) const
{
    if (g < 0 || g > 15)
        return 1.0;
    // Only the float variant uses the float table; the others take the whole-number scales.
    return variant_ == kJwcFloatScales ? header_.groupScalesF[g] : header_.groupScales[g];
}

int TJwcIO::ReadFile(const AnsiString& path)
{
    return ReadPath(path, false);
}

int TJwcIO::AppendFile(const AnsiString& path)
{
    return ReadPath(path, true);
}

int TJwcIO::ReadPath(const AnsiString& path, bool append)
{
    // The parser works on views into these bytes, so they have to live until Read returns.
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        Beep();
        return -1;
    }
    return Read(bytes, append);
}

int TJwcIO::ReadBytes(std::string_view bytes)
{
    return Read(bytes, false);
}

int TJwcIO::AppendBytes(std::string_view bytes)
{
    return Read(bytes, true);
}

int TJwcIO::Read(std::string_view bytes, bool append)
{
    try {
        ByteReader in(bytes);
        const std::string_view magic = in.Bytes(40);
        const bool jwc = magic.substr(0, 13) == kJwcMagic;
        const bool jwk = !jwc && magic.substr(0, 12) == kJwkMagic;
        if (!jwc && !jwk)
            throw BrokenInput("not a JWC or JWK file");
        // Starts as a copy of the held header: the second text, the values behind the pointers and
        // the reserved block are passed over below, so those keep the object's values.
        TJwcHeader head = header_;
        std::memcpy(head.magic.data(), magic.data(), 40);
        in.Copy(head.blockA.data(), 32);
        in.Copy(head.blockB.data(), 32);
        in.Copy(head.blockC.data(), 96);
        // An 'f' at byte 22 marks a file whose group scales are stored as floats; BuildFile writes
        // the same mark.
        const int variant = jwk ? kJwk : (magic[22] == 'f' ? kJwcFloatScales : kJwc);

        // What the records take their sizes and flags from: the file's own
        // tables when a drawing is read whole, the object's otherwise.
        const TJwcHeader& own = header_;
        ReadRecords got;
        auto flagsOf = [](const TJwcHeader& h, int layer, int& f1, int& f2) {
            // A layer number holds its group in the upper four bits: layer 37 is in group 2. A
            // flag is set only when both the layer's and the group's entry equal 1.
            const int l = layer & 0xFF;
            f1 = h.layerFlags1[l] == 1 && h.groupFlags1[l / 16] == 1;
            f2 = h.layerFlags2[l] == 1 && h.groupFlags2[l / 16] == 1;
        };

        uint64_t nLines, nArcs, nTexts, nPoints;
        // JWK coordinates keep this factor and are taken as they stand; a JWC file gets its own
        // factor below.
        double s = 1.0;
        uint64_t poolSize = 0;
        if (jwk) {
            std::array<double, 33> counts{};
            const auto parts = SplitCommas(FieldText(in.Bytes(200)));
            // JWK counts come as lines, arcs, points, texts, whereas JWC has texts before points.
            // Counts the text leaves out stay 0.
            for (size_t i = 0; i < parts.size() && i < 4; ++i)
                counts[i] = ToInt(ParseNumber(parts[i]));
            nLines = Count(counts[0]);
            nArcs = Count(counts[1]);
            nPoints = Count(counts[2]);
            nTexts = Count(counts[3]);
        } else {
            std::array<double, 33> values = head.values;
            // When appending, the held header must not fill gaps in the other file's text, so
            // counts it lacks become 0 and the units fall back to 518. A whole read starts from
            // the held values instead.
            if (append) {
                values = {};
                values[kUnitsPerLongSide] = 518;
            }
            ParseFirstText(in.Bytes(200), values);
            const uint32_t units = static_cast<uint32_t>(ToInt(values[kUnitsPerLongSide]));
            // Tested before the division by it.
            if (units == 0)
                throw BrokenInput("no coordinate units per paper side");
            // Millimetres per file unit: paper code 3 with 518 units gives 420 / 518, about 0.81.
            s = ReaderLongSide(ToInt(values[kPaperCode])) / units;
            in.Skip(200);
            const std::string_view third = in.Bytes(200);
            // Each pointer is a segment and an offset in the form "SSSS:OOOO", so its address is
            // segment * 16 + offset. The pool size is the distance between the two: 62B5:0000 and
            // 62B5:0010 give 16 bytes. Signed 64-bit numbers let a reversed pair show up as
            // negative.
            const int64_t from = int64_t(HexField(third, 0)) * 16 + HexField(third, 5);
            const int64_t to = int64_t(HexField(third, 10)) * 16 + HexField(third, 15);
            if (to < from)
                throw BrokenInput("negative string pool size");
            poolSize = uint64_t(to - from);
            in.Skip(909);
            TJwcHeader tables = head;
            // All 44 numbers are read, unused column 0 included. An append drops them with the
            // local copy, but they still have to be consumed to reach the next table.
            for (auto& row : tables.textSizes)
                for (auto& v : row)
                    v = in.I16();
            if (append) {
                // Passes over the same bytes the other branch reads: 16 scales of four or two
                // bytes, then the flag and base tables.
                in.Skip(variant == kJwcFloatScales ? 64 : 32);
                in.Skip(16 + 256 + 16 + 256 + 16);
            } else {
                if (variant == kJwcFloatScales)
                    for (auto& v : tables.groupScalesF)
                        v = in.F32();
                else
                    for (auto& v : tables.groupScales)
                        v = in.I16();
                in.Copy(tables.groupFlags1.data(), 16);
                in.Copy(tables.layerFlags1.data(), 256);
                in.Copy(tables.groupFlags2.data(), 16);
                in.Copy(tables.layerFlags2.data(), 256);
                in.Copy(tables.groupBase.data(), 16);
                tables.values = values;
                head = tables;
            }
            nLines = Count(values[kLineCount]);
            nArcs = Count(values[kArcCount]);
            nTexts = Count(values[kTextCount]);
            nPoints = Count(values[kPointCount]);
        }
        // Chosen only now, as the file's tables have just been read into head. A JWK file brings
        // no such tables, so its records go by the held header.
        const TJwcHeader& rules = (jwc && !append) ? head : own;

        auto readLines = [&] {
            // Checked before reserve, because a count from the file's text can be as large as
            // 2147483647. A line takes 22 bytes: four floats, three attribute bytes and three
            // bytes of padding.
            in.NeedRecords(nLines, 22);
            got.lines.reserve(nLines);
            for (uint64_t i = 0; i < nLines; ++i) {
                // Separate initialisers run from left to right. Calls placed directly in an
                // argument list would have no fixed order and could mix up the coordinates.
                const double x1 = in.F32(), y1 = in.F32(), x2 = in.F32(), y2 = in.F32();
                const int lt = in.U8(), color = in.U8(), layer = in.U8();
                in.Skip(3);
                int f1, f2;
                flagsOf(rules, layer, f1, f2);
                got.lines.push_back(
                    MakeLineRecord(color, lt, f1, f2, layer, x1 * s, y1 * s, x2 * s, y2 * s));
            }
        };
        auto readArcs = [&] {
            in.NeedRecords(nArcs, 32);
            got.arcs.reserve(nArcs);
            for (uint64_t i = 0; i < nArcs; ++i) {
                const double cx = in.F32(), cy = in.F32(), r = in.F32();
                // Stored in ten-thousandths, so 10000 means 1.0. The angles below have 16 fraction
                // bits: 90 degrees is stored as 5898240.
                const double ratio = in.U16() / 10000.0;
                const double start = in.U32() / 65536.0, end = in.U32() / 65536.0;
                const double tilt = in.U32() / 65536.0;
                const int lt = in.U8(), color = in.U8(), layer = in.U8();
                in.Skip(3);
                int f1, f2;
                flagsOf(rules, layer, f1, f2);
                TAArc a;
                // The result needs no test: angles made from 32-bit integers are finite, the one
                // condition for success.
                MakeArcRecord(a, color, lt, f1, f2, layer, cx * s, cy * s, r * s, start, end,
                              ratio, tilt);
                got.arcs.push_back(a);
            }
        };
        auto readPoints = [&] {
            in.NeedRecords(nPoints, 12);
            got.points.reserve(nPoints);
            for (uint64_t i = 0; i < nPoints; ++i) {
                const double x = in.F32(), y = in.F32();
                // Points store the layer before the colour; lines and arcs store line type,
                // colour, layer.
                const int layer = in.U8(), color = in.U8();
                in.Skip(2);
                int f1, f2;
                flagsOf(rules, layer, f1, f2);
                got.points.push_back(MakePointRecord(color, layer, f1, f2, x * s, y * s));
            }
        };
        // Text records and where their strings lie in the pool that follows.
        std::vector<uint32_t> refs;
        auto readTexts = [&] {
            in.NeedRecords(nTexts, 24);
            got.texts.reserve(nTexts);
            refs.reserve(nTexts);
            for (uint64_t i = 0; i < nTexts; ++i) {
                TAText t;
                const double sx = in.F32() * s, sy = in.F32() * s;
                const double ex = in.F32() * s, ey = in.F32() * s;
                // The upper half is the segment, which is dropped; the lower half is the offset in
                // the pool. The entry has the same index as its text, which readStrings depends
                // on.
                refs.push_back(in.U32() & 0xFFFF);
                t.sizeClass = in.U8();
                t.layer = in.U8();
                t.flags = in.U8();
                in.Skip(1);
                // Limits the column of the table lookups to 1 to 10; the record keeps the class as
                // the file gave it.
                const int c = t.sizeClass < 1 ? 1 : (t.sizeClass > 10 ? 10 : t.sizeClass);
                t.colorNo = rules.textSizes[0][c];
                t.charWidth = rules.textSizes[1][c] * 0.1;
                t.charHeight = rules.textSizes[2][c] * 0.1;
                t.spacing = rules.textSizes[3][c] * 0.1;
                const double a = VectorAngleDeg(sx, sy, ex, ey);
                // The small addition lifts values just short of a whole degree before truncation:
                // 44.9996 becomes 4500 hundredths and thus 45, while 44.99 stays below and gives
                // 44. The corners use the unrounded angle.
                t.angle = ToInt(std::floor(100 * a + 0.05) / 100);
                const double rad = a * M_PI / 180.0;
                // The base line's normal, as long as the text is high; at angle 0 it is (0,
                // height). The file holds only the base line, so corners 2 and 3 are its ends
                // moved by this vector, and corners 1 and 4 are the ends themselves.
                const double nx = -std::sin(rad) * t.charHeight, ny = std::cos(rad) * t.charHeight;
                t.x1 = sx, t.y1 = sy;
                t.x2 = sx + nx, t.y2 = sy + ny;
                t.x3 = ex + nx, t.y3 = ey + ny;
                t.x4 = ex, t.y4 = ey;
                t.textKind = 2;
                t.fontName = DefaultFont();
                int f1, f2;
                flagsOf(rules, t.layer, f1, f2);
                t.flag1 = static_cast<uint8_t>(f1);
                t.flag2 = static_cast<uint8_t>(f2);
                got.texts.push_back(std::move(t));
            }
        };
        auto readStrings = [&](std::string_view pool) {
            for (size_t i = 0; i < got.texts.size(); ++i) {
                // An offset at or past the end is broken input, except offset 0 into an empty
                // pool, which stands for an empty string.
                if (refs[i] >= pool.size() && !(refs[i] == 0 && pool.empty()))
                    throw BrokenInput("string outside the pool");
                std::string_view str = pool.substr(std::min<size_t>(refs[i], pool.size()));
                // The explicit length is needed because the first of the two stop characters is a
                // NUL, which would otherwise end the set at once.
                const size_t stop = str.find_first_of(std::string_view("\0\n", 2));
                if (stop != std::string_view::npos)
                    str = str.substr(0, stop);
                if (str.size() > 999)
                    str = str.substr(0, 999);
                TAText& t = got.texts[i];
                t.text.assign(str);
                const size_t mark = fontInText_ ? t.text.find("|Font:") : std::string::npos;
                if (mark != std::string::npos) {
                    // The mark is six bytes long. "ABC|Font:X" gives font "X" and text "ABC"; the
                    // font must be copied before the erase removes it.
                    t.fontName = t.text.substr(mark + 6);
                    t.text.erase(mark);
                }
            }
        };

        if (jwk) {
            readLines();
            readArcs();
            readPoints();
            readTexts();
            // A JWK file states no pool size; whatever is left after the text records is the pool.
            readStrings(in.Bytes(in.Remaining()));
        } else {
            readLines();
            readArcs();
            readTexts();
            // The strings lie between the text and the point records, so the full stated size must
            // be consumed even if no text refers to part of it.
            in.Need(poolSize);
            readStrings(in.Bytes(static_cast<size_t>(poolSize)));
            readPoints();
            // The names come last, and an append has no use for them, so it stops before them.
            if (!append) {
                in.Copy(head.layerNames.data(), head.layerNames.size());
                in.Copy(head.groupNames.data(), head.groupNames.size());
            }
        }

        // The whole file was read: take it over.
        if (jwc && !append) {
            header_ = head;
            ClearRecords();
        } else if (jwk && !append) {
            header_.blockA = head.blockA;
            header_.blockB = head.blockB;
            header_.blockC = head.blockC;
        }
        // A JWK file read without append leaves the held variant alone; the other reads set it.
        if (jwc || append)
            variant_ = variant;
        auto take = [](auto& to, auto& from) {
            // Adds behind what is there. After a whole JWC read the lists were just cleared;
            // otherwise earlier records keep their numbers.
            to.insert(to.end(), std::make_move_iterator(from.begin()),
                      std::make_move_iterator(from.end()));
        };
        take(points_, got.points);
        take(lines_, got.lines);
        take(arcs_, got.arcs);
        take(texts_, got.texts);
        return 0;
    } catch (const std::exception&) {
        Beep();
        return -1;
    }
}

int TJwcIO::AddPoint(int color, int layer, int flag1, int flag2, double x, double y)
{
    points_.push_back(MakePointRecord(color, layer, flag1, flag2, x, y));
    return 0;
}

int TJwcIO::AddLine(int color, int lineType, int flag1, int flag2, int layer, double x1,
                    double y1, double x2, double y2)
{
    lines_.push_back(MakeLineRecord(color, lineType, flag1, flag2, layer, x1, y1, x2, y2));
    return 0;
}

int TJwcIO::AddArc(int color, int lineType, int flag1, int flag2, int layer, double cx,
                   double cy, double r, double start, double end, double ratio, double tilt)
{
    TAArc a;
    // Angles that are not finite are refused before the list is touched.
    if (!MakeArcRecord(a, color, lineType, flag1, flag2, layer, cx, cy, r, start, end, ratio,
                       tilt))
        return 1;
    arcs_.push_back(a);
    return 0;
}

int TJwcIO::AddText(const AnsiString& text, int kind, bool vertical, const AnsiString& fontName,
                    int flag1, int flag2, int layer, const uint8_t spare[4], int sizeClass,
                    int color, double angle, double spacing, double height, double width,
                    double x, double y)
{
    // A zero length means there is no base line to place the text on, as with an empty string or
    // one made only of "^" marks. Nothing is added then.
    const double length = BaseLineLength(text, width, spacing);
    if (length == 0.0 || !std::isfinite(length) || !std::isfinite(angle))
        return 1;
    TAText t;
    TAQuad q;
    TextBoxQuadDeg(2, q, x, y, length, height, angle, 0, 0);
    t.x1 = q.x1, t.y1 = q.y1, t.x2 = q.x2, t.y2 = q.y2;
    t.x3 = q.x3, t.y3 = q.y3, t.x4 = q.x4, t.y4 = q.y4;
    // Rounds to a tenth of a degree and then drops the fraction: 44.96 gives 45, 44.9 gives 44.
    // fmod keeps the sign, so negative angles stay negative. The box above uses the angle as
    // given.
    const double a = std::floor(10 * std::fmod(angle, 360.0) + 0.5) / 10;
    t.angle = ToInt(a);
    t.colorNo = color;
    t.sizeClass = sizeClass;
    // The caller may pass null; the record's own bytes then stay as constructed.
    if (spare)
        std::memcpy(t.spare, spare, 4);
    t.textKind = kind;
    t.charWidth = width;
    t.charHeight = height;
    t.spacing = spacing;
    t.layer = layer;
    t.flag1 = static_cast<uint8_t>(flag1);
    t.flag2 = static_cast<uint8_t>(flag2);
    t.text = text;
    t.fontName = fontName;
    t.flags = vertical ? 0x20 : 0;
    texts_.push_back(std::move(t));
    return 0;
}

void TJwcIO::SetLayerName(int n, const AnsiString& name)
{
    if (n < 0 || n > 255)
        return;
    uint8_t* slot = header_.layerNames.data() + size_t(n) * kNameBytes;
    // Clears what a longer earlier name left behind. A name of eight bytes fills the slot and has
    // no NUL after it.
    std::memset(slot, 0, kNameBytes);
    // Whole characters only: a lead byte cut from its trail byte would take
    // the NUL after it, or the next name's first byte, as its trail.
    size_t kept = 0;
    for (size_t at = 0; at < name.size();) {
        const size_t step = IsLeadByte(static_cast<unsigned char>(name[at])) ? 2 : 1;
        // Seven single-byte characters followed by a two-byte one would need nine bytes, so only
        // the first seven are kept.
        if (at + step > std::min(name.size(), kNameBytes))
            break;
        at += step;
        kept = at;
    }
    std::memcpy(slot, name.data(), kept);
}

int TJwcIO::NearestTextSize(double height) const
{
    const double want = height * 10;
    int best = 1;
    // The strict comparison keeps the lower class on a tie: with the default table, 5.5 mm lies
    // equally far from classes 5 and 6 and gives 5.
    for (int c = 2; c <= 10; ++c)
        if (std::fabs(header_.textSizes[1][c] - want) < std::fabs(header_.textSizes[1][best] - want))
            best = c;
    return best;
}

void TJwcIO::UpdateCounts()
{
    header_.values[kLineCount] = static_cast<double>(lines_.size());
    header_.values[kArcCount] = static_cast<double>(arcs_.size());
    header_.values[kTextCount] = static_cast<double>(texts_.size());
    header_.values[kPointCount] = static_cast<double>(points_.size());
    header_.extraCount = static_cast<int>(extras_.size());
}

// Besides making the image, this updates the held header (counts, opening text, units) and brings
// the arcs' angles into range. The output is empty whenever false is returned.
bool TJwcIO::BuildFile(std::string& out)
{
    out.clear();
    // Must come before the first text is made, as the record counts are written from the header
    // values.
    UpdateCounts();
    if (header_.extraCount == 0 && lines_.empty() && arcs_.empty() && texts_.empty() &&
        points_.empty())
        return false;

    // The string pool: each string, its font where it differs from the
    // default (in the form the reader takes it apart), a NUL.
    std::string pool;
    std::vector<uint32_t> offsets;
    offsets.reserve(texts_.size());
    for (const TAText& t : texts_) {
        // Taken before the string is added, so it points at its first byte: "AB" and "C" in the
        // default font get offsets 0 and 3. Equal strings are not shared.
        offsets.push_back(static_cast<uint32_t>(pool.size()));
        pool += t.text;
        if (fontInText_ && t.fontName != DefaultFont())
            pool += "|Font:" + t.fontName;
        pool.push_back('\0');
        // Strings are addressed with 16 bits and the pool's end is written
        // in four hexadecimal digits.
        if (pool.size() + 1 > 0xFFFF)
            return false;
    }
    // One more than the strings, for the extra NUL written behind the pool; without it the reader
    // would start the points one byte early.
    const uint32_t poolEnd = static_cast<uint32_t>(pool.size() + 1);

    ByteWriter w;
    std::memcpy(header_.magic.data(),
                variant_ == kJwcFloatScales ? "jw_cad(c)data.......a.f.m.............."
                                            : "jw_cad(c)data.......a...m..............",
                40);
    w.Raw(header_.magic.data(), 40);
    w.Raw(header_.blockA.data(), 32);
    w.Raw(header_.blockB.data(), 32);
    w.Raw(header_.blockC.data(), 96);

    // Whatever units a file was read with, the coordinates go out in 518 per long side, so the
    // stated number has to match the factor f below.
    header_.values[kUnitsPerLongSide] = 518;
    std::string first;
    for (int k = 1; k <= 32; ++k) {
        first += IsRealValue(k) ? GeneralText(header_.values[k]) : IntText(ToInt(header_.values[k]));
        first += ',';
    }
    WriteHeaderText(w, first);

    std::string second;
    for (double v : header_.second)
        second += FloatToStr(v) + ",";
    WriteHeaderText(w, second);

    // The fixed widths put the four numbers at 0, 5, 10 and 15, where Read looks for them. A
    // single string "AB" gives "62B5:0000,62B5:0004,".
    std::string third = Hex4(kPoolSegment) + ":" + Hex4(0) + "," + Hex4(kPoolSegment) + ":" +
                        Hex4(poolEnd) + ",";
    const auto& v3 = header_.third;
    for (int i = 0; i < 16; ++i)
        third += FloatToStr(v3[i]) + ",";
    third += FixedText(v3[16], 2) + ",";
    third += FloatToStr(v3[17]) + "," + FloatToStr(v3[18]) + ",";
    third += IntText(ToInt(v3[19])) + "," + IntText(ToInt(v3[20])) + ",";
    third += FloatToStr(v3[21]);
    WriteHeaderText(w, third);

    w.Raw(header_.reserved.data(), header_.reserved.size());
    // From here to the end the order and the widths mirror those in Read; a field changed on one
    // side shifts all that follows.
    for (const auto& row : header_.textSizes)
        for (int16_t v : row)
            w.I16(v);
    if (variant_ == kJwcFloatScales)
        for (float v : header_.groupScalesF)
            w.F32(v);
    else
        for (int16_t v : header_.groupScales)
            w.I16(v);
    w.Raw(header_.groupFlags1.data(), 16);
    w.Raw(header_.layerFlags1.data(), 256);
    w.Raw(header_.groupFlags2.data(), 16);
    w.Raw(header_.layerFlags2.data(), 256);
    w.Raw(header_.groupBase.data(), 16);

    const double f = WriterLongSide(ToInt(header_.values[kPaperCode])) / 518.0;
    WriteLineRecords(w, f);
    WriteArcRecords(w, f);
    WriteTextRecords(w, f, offsets);
    w.Raw(pool);
    // The extra byte already counted in poolEnd.
    w.U8(0);
    WritePointRecords(w, f);
    w.Raw(header_.layerNames.data(), header_.layerNames.size());
    w.Raw(header_.groupNames.data(), header_.groupNames.size());
    poolEnd_ = static_cast<int>(poolEnd);
    out = std::move(w.Bytes());
    return true;
}

namespace {

// A coordinate in millimetres as the file's units (f mm each).
void Coord(ByteWriter& w, double v, double f)
{
    // On paper code 3, 420 mm become 518 units, the full long side.
    w.F32(ToFloat32(v / f));
}

}  // namespace

void TJwcIO::WriteLineRecords(ByteWriter& w, double f) const
{
    for (const TALine& l : lines_) {
        Coord(w, l.x1, f), Coord(w, l.y1, f), Coord(w, l.x2, f), Coord(w, l.y2, f);
        w.U8(static_cast<uint8_t>(l.attrInt2));
        w.U8(static_cast<uint8_t>(l.attrInt1));
        w.U8(static_cast<uint8_t>(l.attrInt3));
        w.Zeros(3);
    }
}

// The record's angles are normalised in the record itself before they are
// written.
void TJwcIO::WriteArcRecords(ByteWriter& w, double f)
{
    for (TAArc& a : arcs_) {
        // An end of 370 is stored as 10, and a full circle from 0 to 360 as 0 and 0; MakeArcRecord
        // restores both on reading. The held record keeps the reduced angles after the write.
        a.start = NormalizeDegrees(a.start);
        a.end = NormalizeDegrees(a.end);
        a.rotation = NormalizeDegrees(a.rotation);
        Coord(w, a.cx, f), Coord(w, a.cy, f), Coord(w, a.r, f);
        w.U16(ToU16(a.ratio * 10000));
        w.U32(ToU32(a.start * 65536));
        w.U32(ToU32(a.end * 65536));
        w.U32(ToU32(a.rotation * 65536));
        w.U8(static_cast<uint8_t>(a.attrInt2));
        w.U8(static_cast<uint8_t>(a.attrInt1));
        w.U8(static_cast<uint8_t>(a.attrInt3));
        w.Zeros(3);
    }
}

void TJwcIO::WriteTextRecords(ByteWriter& w, double f, const std::vector<uint32_t>& offsets) const
{
    for (size_t i = 0; i < texts_.size(); ++i) {
        const TAText& t = texts_[i];
        // Only the base line's ends are stored; the reader rebuilds the upper corners from the
        // height of the size class.
        Coord(w, t.x1, f), Coord(w, t.y1, f), Coord(w, t.x4, f), Coord(w, t.y4, f);
        // Segment above, offset below. BuildFile has limited the offsets to 16 bits, so they
        // cannot run into the segment.
        w.U32((kPoolSegment << 16) | offsets[i]);
        w.U8(static_cast<uint8_t>(t.sizeClass));
        w.U8(static_cast<uint8_t>(t.layer));
        // Of the flags only the vertical bit that AddText sets is written.
        w.U8((t.flags & 0x20) ? 0x20 : 0);
        w.U8(0);
    }
}

void TJwcIO::WritePointRecords(ByteWriter& w, double f) const
{
    for (const TAPoint& p : points_) {
        Coord(w, p.x, f), Coord(w, p.y, f);
        // Layer first, then colour, as readPoints takes them.
        w.U8(static_cast<uint8_t>(p.attrInt2));
        w.U8(static_cast<uint8_t>(p.attrInt1));
        w.U8(1);
        w.U8(0);
    }
}

int TJwcIO::WriteFile(const AnsiString& path)
{
    std::string bytes;
    // The tests run in this order and stop at the first failure, so no save is tried unless a
    // complete image was built.
    if (path.empty() || !BuildFile(bytes) || !SafeSaveFile(path, bytes)) {
        Beep();
        return -1;
    }
    return 0;
}
