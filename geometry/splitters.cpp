#include "geometry/splitters.h"

namespace {

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The walk shared by both splitters. IsQuote tells the quote characters;
// IsDelimiter the delimiters. A doubled quote (any two quote characters in a
// row) stands for one double quote, inside quotes or out.
template <typename IsQuote, typename IsDelimiter>
void SplitLine(std::string_view line, TStringList* out, IsQuote isQuote, IsDelimiter isDelimiter)
{
    if (out == nullptr)
        return;
    out->Clear();
    AnsiString field;
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (IsLeadByte(c)) {
            // The pair is one character: its second byte is never a
            // delimiter, quote or blank, whatever its value.
            field += line.substr(i, 2);
            i += 2;
        } else if (isQuote(c)) {
            if (i + 1 < line.size() && isQuote(static_cast<unsigned char>(line[i + 1]))) {
                field += '"';
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
        } else if (!inQuotes && isDelimiter(c)) {
            if (!field.empty())
                out->Add(field);
            field.clear();
            ++i;
        } else if (!inQuotes && IsBlank(c)) {
            ++i;
        } else {
            field += static_cast<char>(c);
            ++i;
        }
    }
    out->Add(field);
}

}  // namespace

bool TTokenReader::IsDelimiter(char c) const
{
    return delimiters_.find(c) != AnsiString::npos;
}

void TTokenReader::Split(std::string_view line, TStringList* out) const
{
    SplitLine(
        line, out, [](unsigned char c) { return c == '"'; },
        [this](unsigned char c) { return IsDelimiter(static_cast<char>(c)); });
}

TAsciiCharSet& CsvDelimiterSet(TAsciiCharSet& s)
{
    s.reset();
    s.set(',');
    return s;
}

void SplitCsvText(const TAsciiCharSet& delimiters, std::string_view line, TStringList* out)
{
    SplitLine(
        line, out, [](unsigned char c) { return c == '"' || c == '\''; },
        [&delimiters](unsigned char c) { return c < 0x80 && delimiters.test(c); });
}
