#pragma once
#include <string>
#include <string_view>

// The system's strings: bytes in code page 932 (Shift-JIS as Windows has it).
// They stay bytes inside the program so that byte counts and lead bytes behave
// as the stored files expect; conversion happens only at the edges.
using AnsiString = std::string;

// True for a byte that starts a double-byte character in code page 932.
// Inline: the text measures ask it of every byte.
inline bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Blanks are the bytes 0x00..0x20. No trail byte of a double-byte character
// lies in that range, so trimming never cuts a character in half.
// TrimView: the text without its leading and trailing blanks, as a view into it.
std::string_view TrimView(std::string_view s);
AnsiString Trim(std::string_view s);
AnsiString TrimLeft(std::string_view s);
AnsiString TrimRight(std::string_view s);

// Case changes and comparisons touch the ASCII letters only; bytes of
// double-byte characters are left as they are.
AnsiString UpperCase(std::string_view s);
AnsiString LowerCase(std::string_view s);
// < 0, 0 or > 0 as a is ordered before, equal to or after b, comparing bytes
// with the ASCII letters folded to upper case.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
