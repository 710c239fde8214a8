/*
 * Turns the lines of a line-symbol file into one set held in memory. FindSetStart counts end lines
 * to find where the wanted set begins, and ReadSet walks on from there, with ParseLine splitting
 * each line into fields and evaluating them. ReadSet then sorts the lines by code into placement
 * settings, captions and drawable entries, and stops at the set's own end line, which carries its
 * scale. The constructors clear the set before reading, so a failed read leaves a count of 0.
 */
#include "linesymbols/senset.h"

#include "document/pagedata.h"
#include "figures/zukei.h"
#include "geometry/calculator.h"
#include "platform/numtext.h"
#include "platform/stringlist.h"

#include <algorithm>

// ------------------------------------------------------------- the fields

std::vector<AnsiString> SplitSymbolFields(std::string_view line)
{
    std::vector<AnsiString> fields;
    // The cast keeps double-byte text whole: bytes from 0x80 up would be negative in a signed char
    // and count as blanks. NUL is kept as field content.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; };
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && blank(line[i]))
        ++i;
    while (i < n) {
        AnsiString field;
        // Inside quotes, commas and blanks are content: "a""b" yields a"b. Without a closing quote
        // the field runs to the end of the line.
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // What follows the closing quote up to the next separator
            // belongs to no field.
            while (i < n && !blank(line[i]) && line[i] != ',')
                ++i;
        } else {
            const std::size_t start = i;
            while (i < n && !blank(line[i]) && line[i] != ',')
                ++i;
            field.assign(line.substr(start, i - start));
        }
        fields.push_back(std::move(field));
        // Blanks around a comma belong to that one separator, so "a , b" gives two fields, while
        // in "a,,b" the second comma is met as an empty field.
        while (i < n && blank(line[i]))
            ++i;
        if (i < n && line[i] == ',') {
            ++i;
            while (i < n && blank(line[i]))
                ++i;
            // A comma at the end leaves one more, empty field.
            if (i >= n)
                fields.emplace_back();
        }
    }
    return fields;
}

int SymbolCode(std::string_view field, std::size_t digits)
{
    // The second trim drops a blank left by the cut: "12 4" is cut to "12 " and gives 12.
    return StrToIntDef(TrimView(TrimView(field).substr(0, digits)), 0);
}

namespace {

constexpr int kLineEntry = 1;
constexpr int kArcEntry = 2;
constexpr int kTextEntry = 3;
constexpr int kPreviewLine = 4;

constexpr double kPi = 3.141592653589793;

bool IsEndLine(int code) { return code >= 990 && code <= 999; }

// A reference-line entry: its code or code2 ends in 10 or 20.
bool FollowsReferenceLine(int code)
{
    const int last = code % 100;
    return last == 10 || last == 20;
}

// A field's text, empty when absent.
const AnsiString& Field(const std::vector<AnsiString>& fields, std::size_t i)
{
    // Static because a reference to it is returned and must outlive the call.
    static const AnsiString none;
    return i < fields.size() ? fields[i] : none;
}

double Expression(const std::vector<AnsiString>& fields, std::size_t i)
{
    return i < fields.size() ? EvaluateExpression(fields[i], kCalcGuard) : 0.0;
}

// The first line byte count characters from the second of the raw line on,
// trimmed, never cutting a double-byte character in two.
AnsiString CaptionOf(const AnsiString& raw)
{
    if (raw.size() < 2)
        return AnsiString();
    // Starts past the one-byte code, so "1 Pipe" gives "Pipe". The limit counts characters, a
    // double-byte one as a single character.
    std::size_t end = 1;
    std::size_t taken = 0;
    while (end < raw.size() && taken < TASenData::kMaxCaption) {
        const std::size_t step = IsLeadByte(static_cast<unsigned char>(raw[end])) && end + 1 < raw.size() ? 2 : 1;
        end += step;
        ++taken;
    }
    return Trim(std::string_view(raw).substr(1, end - 1));
}

}  // namespace

// ---------------------------------------------------------------- the set

TASenData::TASenData(TPageData* doc, const AnsiString& file, int set)
    : fileName(file), setNo(set), document(doc)
{
    Clear();
    LoadFile(file, set);
}

TASenData::TASenData(TPageData* doc, const TStringList& lines, int set) : setNo(set), document(doc)
{
    // ReadSet resets only the count before reading, so scale, sizes and caption need their
    // defaults from here.
    Clear();
    ReadSet(lines, set);
}

void TASenData::Clear()
{
    // Allocated at full size at once, so ReadSet can index any slot below kMaxEntries without
    // growing the vector.
    entries.assign(kMaxEntries, TSenData{});
    count = 0;
    scale = 1.0;
    baseWidth = 1.0;
    baseHeight = 1.0;
    placeType = 0;
    textBox = TAQuad{};
    refLineCount = 0;
    caption.clear();
}

bool TASenData::LoadFile(const AnsiString& file, int set)
{
    TStringList lines;
    if (file.empty() || !lines.LoadFromFile(file) || lines.Count() == 0)
        return false;
    return ReadSet(lines, set);
}

int TASenData::FindSetStart(const TStringList& lines, int set)
{
    if (set < 1)
        return 0;
    // An end line closes the set before it, so set 1 starts after the first end line and whatever
    // precedes that is skipped. A found index is at least 1, which leaves 0 free to mean not
    // found.
    int ends = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view t = TrimView(lines[i]);
        if (t.empty() || t[0] == '#')
            continue;
        // Only the first field matters here; splitting the whole line
        // would cost the same for every line of the file.
        const std::size_t cut = std::min(t.find_first_of(", \t"), t.size());
        if (!IsEndLine(SymbolCode(t.substr(0, cut))))
            continue;
        if (++ends == set)
            return i + 1;
    }
    return 0;
}

void TASenData::ParseLine(const TStringList& lines, int index, TSenData& entry) const
{
    const std::vector<AnsiString> f = SplitSymbolFields(lines[index]);
    const int currentLineType = document != nullptr && document->Page ? document->Page->GetLineType() : 0;
    const int currentLayer = document != nullptr && document->Page ? document->Page->writeLayer : 0;
    entry.code = Field(f, 0);
    entry.code2 = Field(f, 1);
    // Absent number fields become 0, replacing the defaults of TSenData; r2 for instance ends as
    // 0.0, not 1.0.
    entry.x1 = Expression(f, 2);
    entry.y1 = Expression(f, 3);
    entry.x2 = Expression(f, 4);
    entry.y2 = Expression(f, 5);
    entry.color = StrToIntDef(Field(f, 6), 0);
    // Present but empty (or not a number): the current value; absent: 0.
    const int style = f.size() > 7 ? StrToIntDef(f[7], currentLineType) : 0;
    entry.textStyle = style;
    entry.lineType = style;
    entry.layer = f.size() > 8 ? StrToIntDef(f[8], currentLayer) : 0;
    entry.text = Field(f, 9);
    entry.r1 = Expression(f, 10);
    entry.r2 = Expression(f, 11);
}

bool TASenData::ReadSet(const TStringList& lines, int set)
{
    const int start = FindSetStart(lines, set);
    // A start equal to the line count is still a set: the loop does not run and the result is true
    // with no entries.
    if (start == 0)
        return false;
    count = 0;
    int lastCaptionCode = 0;
    bool counted = false;
    int referenceEntries = 0;
    for (int i = start; i < lines.Count(); ++i) {
        const AnsiString& raw = lines[i];
        const std::string_view t = TrimView(raw);
        if (t.empty() || t[0] == '#')
            continue;
        TSenData parsed;
        ParseLine(lines, i, parsed);
        const int code = SymbolCode(parsed.code);
        const int code2 = SymbolCode(parsed.code2);
        if (code >= 760 && code <= 764) {
            placeType = code;
            const std::vector<AnsiString> f = SplitSymbolFields(raw);
            baseWidth = Expression(f, 1);
            baseHeight = Expression(f, 2);
            continue;
        }
        if (code == 500 || code == 700 || code == 800)
            continue;
        const bool own = code % 100 == 3;
        if (!own && IsEndLine(code)) {
            // 990 gives 0.1, 995 gives 0.6 and 999 gives 1.0.
            scale = (code - 989) * 0.1;
            break;
        }
        // Tested after the end line, so a set of exactly 60 entries still gets its scale. Beyond
        // that, codes ending in 03 are passed over and any other line stops the reading, leaving
        // scale as it was.
        if (count >= kMaxEntries) {
            if (own)
                continue;
            break;
        }
        // A one-character code other than 3 marks a caption line, which takes no entry slot; the
        // last one read wins.
        if (!own && parsed.code.size() == 1) {
            caption = CaptionOf(raw);
            if (code >= 0 && code <= 2)
                lastCaptionCode = code;
            else
                counted = true;
            continue;
        }
        TSenData& e = entries[std::size_t(count)];
        e = parsed;
        // The arc test comes before the colours, so an "e" with a radius is an arc even with
        // colour 10000; with radius 0 the colour decides.
        if (SameText(e.text, "e") && e.r1 != 0.0)
            e.kind = kArcEntry;
        else if (e.color == 10000)
            e.kind = kTextEntry;
        else if (e.color == 30000)
            e.kind = kPreviewLine;
        else
            e.kind = kLineEntry;
        ++count;
        // An entry counts once even when both codes follow a reference line, as with 110 and 120.
        if (!own && (FollowsReferenceLine(code) || FollowsReferenceLine(code2)))
            ++referenceEntries;
    }
    // A caption code of 0 to 2 states the number directly; one outside that range, such as 5,
    // makes the counted entries apply instead. Without a caption line the result is 0.
    refLineCount = counted ? referenceEntries : lastCaptionCode;
    count = std::min(count, kMaxEntries);
    return true;
}
