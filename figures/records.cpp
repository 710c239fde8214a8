#include "figures/records.h"
#include <utility>

#include "geometry/calculator.h"
#include "platform/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {
// A record is read line by line: a CR or LF inside a value would end the
// line there and let the rest pass for a tag or key line of its own. Each
// becomes a blank, so the value stays on its line.
char* PutOnOneLine(char* p, std::string_view value)
{
    for (const char c : value)
        *p++ = (c == '\r' || c == '\n') ? ' ' : c;
    return p;
}

// A key line of a number, formatted in place: format writes at most
// kFloatTextMax bytes and returns their end.
template <class Format>
inline void WriteNumberKey(TRecordWriter* out, std::string_view indent, std::string_view key,
                           Format&& format)
{
    char* p = out->BeginLine(indent.size() + key.size() + 2 + kFloatTextMax);
    p = TRecordWriter::Put(p, indent);
    *p++ = '.';
    p = TRecordWriter::Put(p, key);
    *p++ = '=';
    out->EndLine(format(p));
}
}  // namespace

void WriteTagLine(TRecordWriter* out, std::string_view indent, std::string_view tag)
{
    char* p = out->BeginLine(indent.size() + 1 + tag.size());
    p = TRecordWriter::Put(p, indent);
    *p++ = '/';
    out->EndLine(TRecordWriter::Put(p, tag));
}

void WriteKeyLine(TRecordWriter* out, std::string_view indent, std::string_view key,
                  std::string_view value)
{
    char* p = out->BeginLine(indent.size() + key.size() + 2 + value.size());
    p = TRecordWriter::Put(p, indent);
    *p++ = '.';
    p = TRecordWriter::Put(p, key);
    *p++ = '=';
    out->EndLine(PutOnOneLine(p, value));
}

void WriteListOpen(TRecordWriter* out, std::string_view indent, std::string_view name)
{
    char* p = out->BeginLine(indent.size() + name.size() + 3);
    p = TRecordWriter::Put(p, indent);
    *p++ = '.';
    p = TRecordWriter::Put(p, name);
    *p++ = ' ';
    *p++ = '{';
    out->EndLine(p);
}

void WriteListRow(TRecordWriter* out, std::string_view indent, std::string_view row)
{
    char* p = out->BeginLine(indent.size() + 1 + row.size());
    p = TRecordWriter::Put(p, indent);
    *p++ = '\t';
    out->EndLine(PutOnOneLine(p, row));
}

void WriteListClose(TRecordWriter* out, std::string_view indent)
{
    char* p = out->BeginLine(indent.size() + 1);
    p = TRecordWriter::Put(p, indent);
    *p++ = '}';
    out->EndLine(p);
}

void WriteRealPairRow(TRecordWriter* out, std::string_view indent, double x, double y)
{
    char* p = out->BeginLine(indent.size() + 2 + 2 * kFloatTextMax);
    p = TRecordWriter::Put(p, indent);
    *p++ = '\t';
    p = FloatToChars(p, x);
    *p++ = ',';
    out->EndLine(FloatToChars(p, y));
}

void WriteListLines(TRecordWriter* out, std::string_view indent, std::string_view name,
                    const TStringList& rows)
{
    WriteListOpen(out, indent, name);
    for (int i = 0; i < rows.Count(); ++i)
        WriteListRow(out, indent, rows[i]);
    WriteListClose(out, indent);
}

AnsiString RealText(double value)
{
    return FloatToStr(value);
}

AnsiString SignedText(std::int32_t value)
{
    return IntToStr(value);
}

AnsiString UnsignedText(std::int32_t value)
{
    return UIntToStr(static_cast<std::uint32_t>(value));
}

AnsiString FlagText(std::uint8_t value)
{
    return value != 0 ? "1" : "0";
}

void WriteRealKey(TRecordWriter* out, std::string_view indent, std::string_view key, double value)
{
    WriteNumberKey(out, indent, key, [value](char* p) { return FloatToChars(p, value); });
}

void WriteSignedKey(TRecordWriter* out, std::string_view indent, std::string_view key,
                    std::int32_t value)
{
    WriteNumberKey(out, indent, key, [value](char* p) { return IntToChars(p, value); });
}

void WriteUnsignedKey(TRecordWriter* out, std::string_view indent, std::string_view key,
                      std::int32_t value)
{
    WriteNumberKey(out, indent, key,
                   [value](char* p) { return IntToChars(p, static_cast<std::uint32_t>(value)); });
}

void WriteFlagKey(TRecordWriter* out, std::string_view indent, std::string_view key,
                  std::uint8_t value)
{
    WriteNumberKey(out, indent, key, [value](char* p) {
        *p = value != 0 ? '1' : '0';
        return p + 1;
    });
}

namespace {
// A decimal number ("-12.5", "420", "1E-5") of an integer below 2^53 and a
// power of ten up to 10^22: both are exact doubles, so one multiplication
// or division rounds once, correctly, to what from_chars reads. Other texts
// are left to the general reader (false).
bool ReadShortDecimal(std::string_view text, double& value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMostSignificant = 19;  // within 64 bits
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::uint64_t m = 0;
    int significant = 0;
    int scale = 0;
    // Leading zeros are not significant.
    const auto take = [&](char c) {
        if (m == 0 && c == '0')
            return true;
        if (++significant > kMostSignificant)
            return false;
        m = m * 10 + std::uint64_t(c - '0');
        return true;
    };
    const char* const first = p;
    for (; p < end && isDigit(*p); ++p)
        if (!take(*p))
            return false;
    if (p == first)
        return false;
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        for (; p < end && isDigit(*p); ++p) {
            --scale;
            if (!take(*p))
                return false;
        }
        if (p == fraction)
            return false;
    }
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        const bool down = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        const char* const digits = p;
        int e = 0;
        for (; p < end && isDigit(*p) && p - digits < 4; ++p)
            e = e * 10 + (*p - '0');
        if (p == digits)
            return false;
        scale += down ? -e : e;
    }
    if (p != end || m > (std::uint64_t(1) << 53))
        return false;
    double v = double(m);
    if (m != 0) {
        if (scale > 22 || scale < -22)
            return false;
        if (scale >= 0)
            v *= kPowers[scale];
        else
            v /= kPowers[-scale];
    }
    value = negative ? -v : v;
    return true;
}
}  // namespace

double ReadReal(std::string_view text, double fallback)
{
    if (text.size() > kLongestNumberText)
        return fallback;
    double value = 0.0;
    if (ReadShortDecimal(text, value))
        return value;
    return StrToFloatDef(text, fallback);
}

namespace {
// The integers the writer makes: an optional minus and at most nine digits,
// which never leave the int32 range. Other texts are left to TryStrToInt.
bool ReadShortInt(std::string_view text, std::int32_t& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 9)
        return false;
    std::int32_t v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

bool ReadAnyInt(std::string_view text, std::int32_t& value)
{
    return text.size() <= kLongestNumberText && (ReadShortInt(text, value) || TryStrToInt(text, value));
}
}  // namespace

std::int32_t ReadInt(std::string_view text, std::int32_t fallback)
{
    std::int32_t value = 0;
    return ReadAnyInt(text, value) ? value : fallback;
}

std::uint8_t ReadByte(std::string_view text, std::uint8_t fallback)
{
    std::int32_t value = 0;
    if (!ReadAnyInt(text, value))
        return fallback;
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

bool ReadFlag(std::string_view text, bool fallback)
{
    return ReadInt(text, fallback ? 1 : 0) == 1;
}

std::int32_t ReadTruncated(std::string_view text, double fallback)
{
    return TruncToInt(ReadReal(text, fallback));
}

namespace {
// The plain decimal numbers the writer makes ("-12.5", "420", "1E-5"): an
// optional minus, digits, an optional point with digits, an optional
// exponent. The calculator reads such a text as one number: the digits
// (no more than it takes at once) through from_chars, negated after, and
// -0 as 0. Anything else (blanks, commas, "%", a leading "+" or point,
// formulas, a number out of range) is left to the calculator.
bool ReadPlainNumber(std::string_view text, double& value)
{
    constexpr std::size_t kMostDigits = 31;  // the calculator reads no longer number
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > kMostDigits)
        return false;
    // The short way first: it takes no sign of its own, and every text it
    // takes passes the checks below.
    double shortValue = 0.0;
    const bool shortWay = digits[0] != '-' && ReadShortDecimal(digits, shortValue);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t p = 0;
    const std::size_t n = digits.size();
    const auto run = [&] {
        const std::size_t start = p;
        while (p < n && isDigit(digits[p]))
            ++p;
        return p > start;
    };
    double v = shortValue;
    if (!shortWay) {
        if (!run())
            return false;
        if (p < n && digits[p] == '.') {
            ++p;
            if (!run())
                return false;
        }
        if (p < n && (digits[p] == 'E' || digits[p] == 'e')) {
            ++p;
            if (p < n && (digits[p] == '-' || digits[p] == '+'))
                ++p;
            if (!run())
                return false;
        }
        if (p != n)
            return false;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + n, v);
        if (ec != std::errc() || end != digits.data() + n || !std::isfinite(v))
            return false;
    }
    if (negative)
        v = -v;
    value = v == 0.0 ? 0.0 : v;
    return true;
}
}  // namespace

double ReadExpression(std::string_view text)
{
    // A value longer than any number is the calculator's failure value,
    // without being copied or looked at (the calculator itself would read
    // only its first part).
    if (text.size() > kLongestNumberText)
        return 0.0;
    double value = 0.0;
    if (ReadPlainNumber(text, value))
        return value;
    return EvaluateExpression(AnsiString(text), kCalcGuard);
}

std::int32_t ReadImportedImageIndex(std::string_view text, std::int32_t imageBase)
{
    const std::int32_t index = ReadInt(text, -1);
    if (index < 0)
        return -1;
    // A base and index that together leave the int32 range point at no
    // picture the document can hold.
    const std::int64_t shifted = static_cast<std::int64_t>(index) + imageBase;
    if (shifted < 0 || shifted > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(shifted);
}
