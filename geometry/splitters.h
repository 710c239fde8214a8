#pragma once
#include "platform/ansistring.h"
#include "platform/stringlist.h"

#include <bitset>
#include <string_view>

// Splitters that cut one line of a settings or data text into fields. Both
// keep double-byte CP932 characters whole, drop blanks outside quotes and
// produce no empty field except the last: runs of delimiters count as one,
// and the field after the last delimiter is always added, empty or not.

// Splits at any of its delimiter characters; the double quote quotes.
class TTokenReader {
public:
    TTokenReader() = default;

    void SetDelimiters(const AnsiString& delimiters) { delimiters_ = delimiters; }
    bool IsDelimiter(char c) const;

    // Clears out and fills it with the fields of line.
    void Split(std::string_view line, TStringList* out) const;

private:
    AnsiString delimiters_;
};

// A set of 7-bit characters; a byte of 0x80 or above is never in it.
using TAsciiCharSet = std::bitset<128>;

// Clears s and adds the comma.
TAsciiCharSet& CsvDelimiterSet(TAsciiCharSet& s);

// As TTokenReader::Split, with the delimiters of the set, and with both the
// double quote and the apostrophe quoting.
void SplitCsvText(const TAsciiCharSet& delimiters, std::string_view line, TStringList* out);
