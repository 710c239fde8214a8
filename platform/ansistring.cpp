/*
 * Trims, case-folds and compares code page 932 text held as bytes. Trimming looks only at the ends
 * and needs no knowledge of double-byte characters. Folding and comparing walk from the first
 * byte, because only the bytes before it tell whether a byte is a trail byte.
 */
#include "platform/ansistring.h"

namespace {

bool IsBlank(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

AnsiString TrimLeft(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return AnsiString(s.substr(b));
}

AnsiString TrimRight(std::string_view s)
{
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return AnsiString(s.substr(0, e));
}

std::string_view TrimView(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    size_t e = s.size();
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

AnsiString Trim(std::string_view s)
{
    return AnsiString(TrimView(s));
}

// Case folding walks the characters so that a trail byte that happens to be an
// ASCII letter (0x40..0x7E are valid trail bytes) is never changed.
AnsiString UpperCase(std::string_view s)
{
    AnsiString r(s);
    for (size_t i = 0; i < r.size(); ++i) {
        // The extra step passes over the trail byte: in 0x83 0x61 the 0x61 stays and is not folded
        // to 0x41. A lead byte at the very end simply ends the loop.
        if (IsLeadByte(static_cast<unsigned char>(r[i])))
            ++i;
        else
            r[i] = AsciiUpper(r[i]);
    }
    return r;
}

AnsiString LowerCase(std::string_view s)
{
    AnsiString r(s);
    for (size_t i = 0; i < r.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(r[i])))
            ++i;
        else
            r[i] = AsciiLower(r[i]);
    }
    return r;
}

int CompareText(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    bool trail = false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (!trail) {
            ca = static_cast<unsigned char>(AsciiUpper(static_cast<char>(ca)));
            cb = static_cast<unsigned char>(AsciiUpper(static_cast<char>(cb)));
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both bytes are equal here, so one flag serves both texts. A trail byte is never taken
        // for a lead byte, even when its value lies in that range.
        trail = !trail && IsLeadByte(ca);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}
