#pragma once
#include "platform/ansistring.h"
#include "platform/stringlist.h"
#include <cstdint>
#include <string_view>
#include <vector>

// A settings file held in memory: read whole when the object is made, changed
// in memory, and written back only by UpdateFile. Section and key names match
// without regard to ASCII case; values are kept as the CP932 bytes they are.
// The file keeps its shape: the order of sections and keys, comments (";"),
// blank lines and whatever the program does not know stay as they were; a
// key line is rewritten only when its value is written.
//
// Reading a line, blanks around the key and the value are dropped, and
// "[ name ]" opens the section "name". Quotes around values are kept: values
// such as comma texts rely on them. Of two sections or keys with the same
// name, the first is the one read and written.
class TMemIniFile {
public:
    // A file that is missing or cannot be read gives an empty ini file.
    explicit TMemIniFile(const AnsiString& fileName);

    const AnsiString& FileName() const { return fileName_; }

    AnsiString ReadString(std::string_view section, std::string_view key, const AnsiString& fallback) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else gives the fallback.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
    // A number as StrToFloat reads it; anything else gives the fallback.
    double ReadFloat(std::string_view section, std::string_view key, double fallback) const;
    // An integer: 0 is false, any other true; anything else gives the fallback.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    // Sets the key, adding it after the section's last entry, and the section
    // at the end of the file, when they are missing. Names and value are
    // stored as a reader of the file gets them back: trimmed, and with line
    // breaks (which would break the file into new lines) turned into blanks.
    void WriteString(std::string_view section, std::string_view key, const AnsiString& value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteFloat(std::string_view section, std::string_view key, double value);  // FloatToStr
    void WriteBool(std::string_view section, std::string_view key, bool value);     // "1" or "0"

    // Each fills the list after emptying it.
    void ReadSection(std::string_view section, TStrings& keys) const;           // key names
    void ReadSections(TStrings& sections) const;                                // section names
    void ReadSectionValues(std::string_view section, TStrings& lines) const;    // "key=value"

    bool SectionExists(std::string_view section) const;  // present, even when empty
    bool ValueExists(std::string_view section, std::string_view key) const;
    void DeleteKey(std::string_view section, std::string_view key);  // every line of that key
    void EraseSection(std::string_view section);                      // with all its lines
    void Clear();

    // Writes the whole file through SafeSaveFile, lines ended by CR LF.
    // False when it was not written; the old file is then left whole.
    bool UpdateFile() const;

private:
    struct Line {
        AnsiString text;   // the line as it stands in the file
        bool isKey = false;
        AnsiString key;    // trimmed, for key lines
        AnsiString value;  // trimmed, for key lines
    };
    struct Section {
        AnsiString name;
        AnsiString header;  // the header line as it stands
        std::vector<Line> lines;
    };

    void Parse(std::string_view text);
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    static const Line* FindKey(const Section& s, std::string_view key);

    AnsiString fileName_;
    std::vector<Line> preamble_;  // lines before the first section
    std::vector<Section> sections_;
};
