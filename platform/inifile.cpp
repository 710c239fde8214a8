/*
 * Holds a settings file as sections of raw lines, with the trimmed key and value kept beside the
 * text of each key line. The constructor fills this through Parse, lookups go through FindSection
 * and FindKey, and the typed readers and writers convert to and from text around ReadString and
 * WriteString. Changes stay in memory until UpdateFile joins the raw texts again, so a line that
 * was not written to is saved with its own text.
 */
#include "platform/inifile.h"
#include "platform/files.h"
#include "platform/numtext.h"

#include <algorithm>
#include <string>

namespace {

// True when the line's last byte is a character of its own, not the trail
// byte of a double-byte character (0x5D "]" is a valid trail byte).
bool EndsWithSingleByte(std::string_view s)
{
    // The walk starts at the front, since a byte alone does not tell whether it is a trail byte.
    // For the two bytes 0x83 0x5D last stays 0 while the final index is 1, so the result is false;
    // for "[a]" last reaches 2 and it is true.
    size_t i = 0;
    size_t last = 0;
    while (i < s.size()) {
        last = i;
        i += (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    return !s.empty() && last == s.size() - 1;
}

// A name or value with a line break would start a new line of the file and
// could even open a section there; the breaks become blanks.
AnsiString OneLine(std::string_view text)
{
    AnsiString r(text);
    // Bytes are replaced one for one, so a CR LF pair inside a value becomes two blanks;
    // WriteString trims those at the ends.
    std::replace(r.begin(), r.end(), '\r', ' ');
    std::replace(r.begin(), r.end(), '\n', ' ');
    return r;
}

AnsiString KeyLine(std::string_view key, std::string_view value)
{
    AnsiString line(key);
    line += '=';
    line += value;
    return line;
}

}  // namespace

TMemIniFile::TMemIniFile(const AnsiString& fileName) : fileName_(fileName)
{
    std::string bytes;
    if (ReadWholeFile(fileName, bytes))
        Parse(bytes);
}

void TMemIniFile::Parse(std::string_view text)
{
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) {
        const AnsiString& raw = lines[i];
        const AnsiString t = Trim(raw);
        // The size test comes first because front and back need a line that is not empty.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']' && EndsWithSingleByte(t)) {
            sections_.push_back(Section{Trim(std::string_view(t).substr(1, t.size() - 2)), raw, {}});
            continue;
        }
        Line line;
        line.text = raw;
        // The first "=" splits the line: "a = b=c" gives the key "a" and the value "b=c". A byte
        // search is enough, as "=" (0x3D) lies below the CP932 trail bytes, which start at 0x40.
        // Lines that fail the test below are kept as text alone.
        const size_t eq = t.find('=');
        if (!t.empty() && t.front() != ';' && eq != AnsiString::npos) {
            line.isKey = true;
            line.key = Trim(std::string_view(t).substr(0, eq));
            line.value = Trim(std::string_view(t).substr(eq + 1));
        }
        (sections_.empty() ? preamble_ : sections_.back().lines).push_back(std::move(line));
    }
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const
{
    for (const Section& s : sections_) {
        if (SameText(s.name, name))
            return &s;
    }
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name)
{
    // Shares the const search; casting const away is legal because this overload runs on an object
    // that is not const.
    return const_cast<Section*>(static_cast<const TMemIniFile*>(this)->FindSection(name));
}

const TMemIniFile::Line* TMemIniFile::FindKey(const Section& s, std::string_view key)
{
    for (const Line& line : s.lines) {
        if (line.isKey && SameText(line.key, key))
            return &line;
    }
    return nullptr;
}

AnsiString TMemIniFile::ReadString(std::string_view section, std::string_view key, const AnsiString& fallback) const
{
    const Section* s = FindSection(section);
    const Line* line = s != nullptr ? FindKey(*s, key) : nullptr;
    return line != nullptr ? line->value : fallback;
}

int32_t TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const
{
    return StrToIntDef(ReadString(section, key, AnsiString()), fallback);
}

double TMemIniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const
{
    return StrToFloatDef(ReadString(section, key, AnsiString()), fallback);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    // The fallback passes through ReadInteger as 1 or 0. A stored "2" reads as true, while "yes"
    // is no integer and gives the fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(std::string_view sectionName, std::string_view keyName, const AnsiString& text)
{
    // What is kept is what a reader of the file will get back.
    const AnsiString section = Trim(OneLine(sectionName));
    const AnsiString key = Trim(OneLine(keyName));
    const AnsiString value = Trim(OneLine(text));
    Section* s = FindSection(section);
    if (s == nullptr) {
        // A new section goes at the end, set off by a blank line.
        std::vector<Line>& last = sections_.empty() ? preamble_ : sections_.back().lines;
        // A file without any lines gets no blank line ahead of its first section. Otherwise one is
        // added unless the lines before already end in one: after "[A]" and "x=1", writing to a
        // new section B adds an empty line and then "[B]".
        const bool hasContent = !preamble_.empty() || !sections_.empty();
        if (hasContent && (last.empty() || !Trim(last.back().text).empty()))
            last.push_back(Line{});
        // This can move the sections in memory, so last, which may refer into one of them, is not
        // used after it, and s is taken only afterwards.
        sections_.push_back(Section{section, "[" + section + "]", {}});
        s = &sections_.back();
    }
    for (Line& existing : s->lines) {
        if (existing.isKey && SameText(existing.key, key)) {
            // The key keeps its spelling.
            existing.text = KeyLine(existing.key, value);
            // Text and value must change together: UpdateFile saves the one, ReadString returns
            // the other.
            existing.value = value;
            return;
        }
    }
    // After the section's last entry, so that the blank lines that set it off
    // from the next section stay behind it.
    auto at = s->lines.end();
    // With the lines "a=1" and "", at steps back to index 1 and the new key goes between them. A
    // section of blank lines alone takes the key at its top.
    while (at != s->lines.begin() && Trim((at - 1)->text).empty())
        --at;
    s->lines.insert(at, Line{KeyLine(key, value), true, key, value});
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::ReadSection(std::string_view section, TStrings& keys) const
{
    keys.Clear();
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            // A key that stands on two lines is added twice, although ReadString answers from the
            // first line alone.
            if (line.isKey)
                keys.Add(line.key);
        }
    }
}

void TMemIniFile::ReadSections(TStrings& sections) const
{
    sections.Clear();
    for (size_t i = 0; i < sections_.size(); ++i) {
        // FindSection gives the first section of a name, so a later "[main]" after "[Main]" fails
        // this test and is left out.
        if (FindSection(sections_[i].name) == &sections_[i])
            sections.Add(sections_[i].name);
    }
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStrings& lines) const
{
    lines.Clear();
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            if (line.isKey)
                lines.Add(KeyLine(line.key, line.value));
        }
    }
}

bool TMemIniFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    return s != nullptr && FindKey(*s, key) != nullptr;
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    if (Section* s = FindSection(section)) {
        // Removing just the first line of the key would let a second one take its place in
        // ReadString.
        std::erase_if(s->lines, [&](const Line& line) { return line.isKey && SameText(line.key, key); });
    }
}

void TMemIniFile::EraseSection(std::string_view section)
{
    // Sections that share the name go together, for otherwise the next one would become the match.
    std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
}

void TMemIniFile::Clear()
{
    // The file name stays, so a later UpdateFile still writes to the same file, now without any
    // lines.
    preamble_.clear();
    sections_.clear();
}

bool TMemIniFile::UpdateFile() const
{
    std::string text;
    auto add = [&text](const AnsiString& line) {
        text += line;
        text += "\r\n";
    };
    for (const Line& line : preamble_)
        add(line.text);
    for (const Section& s : sections_) {
        // The header is the raw line for a section that was read, and "[name]" for one made by
        // WriteString.
        add(s.header);
        for (const Line& line : s.lines)
            add(line.text);
    }
    return SafeSaveFile(fileName_, text);
}
