#include "platform/numtext.h"
#include "platform/exception.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>
#include <algorithm>
#include <array>

namespace {

// A non-negative number as decimal digits: value = 0.digits x 10^exponent.
// digits has no leading or trailing zeros; it is empty for zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

void StripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The 18 significant digits of |value| (finite). Rounding to fewer digits
// starts from these, so a value such as 2.675 (2.67499999999999982 in
// binary) rounds the way its nearest 18-digit decimal says.
Decimal ToDecimal(double value)
{
    Decimal d;
    value = std::fabs(value);
    if (value == 0)
        return d;
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17);
    const std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));  // d.ddd...e+XX
    const size_t e = text.find('e');
    d.digits += text[0];
    d.digits += text.substr(2, e - 2);
    int exp10 = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    d.exponent = exp10 + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    StripTrailingZeros(d);
}

AnsiString NonFiniteText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The 18 significant digits of a positive finite magnitude, correctly
// rounded, and the power of ten of the first digit.
void RoundedDigits(double magnitude, char* digits, int& exp10)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
    // d.ddddddddddddddddde[+-]XX
    digits[0] = buffer[0];
    std::copy(buffer + 2, buffer + 19, digits + 1);
    const char* e = buffer + 19;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exp10);
}

// Whether the shortest form that reads back as the magnitude (its n digits
// at digits) stands for the 18 digits as far as the rounding to 15 can tell
// them apart; it then pads them with zeros to 18. The shortest form comes
// several times faster than the correctly rounded 18. The shortest form has
// n <= 17 digits and lies within half a unit of its last digit from the
// magnitude (the closest of its length). With n <= 15 it is the 15-digit
// rounding itself. With n = 16 or 17 its 16th digit decides the rounding as
// the 18 digits would, except for a 16th digit 5 that ends the form (the
// 18 digits may lie on either side of the half) and for a power of two (the
// interval below it is narrower, so the shortest form need not be the
// closest one), and for a subnormal magnitude (fewer bits, so that even a
// short form may stand far from the 18 digits): false for those, and the
// caller takes RoundedDigits.
bool ShortestStands(double magnitude, char* digits, int n)
{
    if (magnitude < std::numeric_limits<double>::min())
        return false;
    if (n >= 16) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &magnitude, sizeof bits);
        if ((bits & 0xFFFFFFFFFFFFFull) == 0 || (n == 16 && digits[15] == '5'))
            return false;
    }
    std::fill(digits + n, digits + 18, '0');
    return true;
}

// The two digits of every number below 100, "00" to "99".
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[std::size_t(2 * i)] = char('0' + i / 10);
        pairs[std::size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

// The last n decimal digits of m (leading zeros included) written to
// end - n .. end, two at a time from the last backward; returns what is
// left of m before them (m / 10^n). Every byte is written once and never
// read back: a wide read over bytes just stored one or two at a time
// stalls the processor, which made the digits' copy the slowest step of
// writing a number.
std::uint64_t PutDigits(char* end, std::uint64_t m, int n)
{
    for (; n >= 2; n -= 2) {
        const std::uint64_t q = m / 100;
        end -= 2;
        std::memcpy(end, &kDigitPairs[std::size_t(2 * (m - q * 100))], 2);
        m = q;
    }
    if (n == 1) {
        end[-1] = char('0' + m % 10);
        m /= 10;
    }
    return m;
}

// The text of a magnitude in the plain range (1E-4 up to 1E15) that a
// decimal of at most 15 significant digits reads back as, which is most
// numbers of a drawing read from its file: that decimal is then the
// 15-digit rounding (it lies within half a unit of the last place of the
// double, far less than half a unit of the 15th digit), and it is found by
// scaling to 15 digits and dividing back, which IEEE division does exactly
// enough to tell (10^p and the digits are exact doubles). Nothing written
// and nullptr when the magnitude is not such a decimal.
char* PlainFifteenDigits(char* out, double value, double magnitude)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18};
    // 10^e for e from -4 to 15, at index e + 4.
    static constexpr double kBounds[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                         1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // e: the power of ten of the first digit, -4 to 14; first guessed from
    // the binary exponent (log10(2) is about 1233 / 4096), then settled.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    int e = ((int((bits >> 52) & 0x7FF) - 1023) * 1233) >> 12;
    e = std::clamp(e, -4, 14);
    while (e < 14 && magnitude >= kBounds[e + 5])
        ++e;
    while (e > -4 && magnitude < kBounds[e + 4])
        --e;
    const int p = 14 - e;  // 0 to 18
    const double scaled = magnitude * kPowers[p];
    if (!(scaled < 1e15))
        return nullptr;
    std::uint64_t m = std::uint64_t(scaled + 0.5);
    if (m < 100000000000000ull || m >= 1000000000000000ull || double(m) / kPowers[p] != magnitude)
        return nullptr;
    int n = 15;
    while (m % 10 == 0) {
        m /= 10;
        --n;
    }
    if (value < 0)
        *out++ = '-';
    if (e < 0) {
        std::memcpy(out, "0.000", 5);
        out += 2 + (-e - 1);
        PutDigits(out + n, m, n);
        return out + n;
    }
    const int whole = e + 1;
    if (n <= whole) {
        PutDigits(out + n, m, n);
        return std::fill_n(out + n, whole - n, '0');
    }
    const std::uint64_t high = PutDigits(out + n + 1, m, n - whole);
    out[whole] = '.';
    PutDigits(out + whole, high, whole);
    return out + n + 1;
}

}  // namespace

char* FloatToChars(char* first, double value)
{
    char* out = first;
    if (!std::isfinite(value)) {
        const AnsiString text = NonFiniteText(value);
        return std::copy(text.begin(), text.end(), out);
    }
    // The 18 significant digits of |value|, as ToDecimal takes them, rounded
    // to 15 as RoundDigits does; on the stack, for this runs once for every
    // number of a drawing's file.
    const double magnitude = std::fabs(value);
    if (magnitude == 0) {
        *out++ = '0';
        return out;
    }
    // Two forms that a drawing's numbers mostly take, written directly.
    // A whole number below 1E15 is its own digits.
    if (magnitude < 1e15 && double(std::uint64_t(magnitude)) == magnitude) {
        if (value < 0)
            *out++ = '-';
        return std::to_chars(out, out + 24, std::uint64_t(magnitude)).ptr;
    }
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        if (char* end = PlainFifteenDigits(out, value, magnitude))
            return end;
    }
    char digits[19];
    digits[0] = '0';  // room for a carry out of the first digit
    int exp10 = 0;
    bool found = false;
    if (magnitude >= std::numeric_limits<double>::min()) {
        // The shortest form, in fixed or scientific notation, whichever is
        // shorter (at most 24 bytes). In the plain range a fixed one of at
        // most 15 significant digits is the 15-digit rounding (see
        // ShortestStands) and already the text; otherwise its digits go to
        // the rounding below.
        const auto r = std::to_chars(out, out + kFloatTextMax, value);
        int n = 0, whole = 0, zeros = 0;
        bool point = false;
        const char* p = out;
        for (; p < r.ptr && *p != 'e'; ++p) {
            const char c = *p;
            if (c == '.') {
                point = true;
            } else if (c == '-') {
                continue;
            } else if (n == 0 && c == '0') {
                zeros += point ? 1 : 0;
            } else {
                if (n < 18)
                    digits[1 + n] = c;
                ++n;
                whole += point ? 0 : 1;
            }
        }
        if (p < r.ptr) {
            // d[.ddd]e[+-]XX[X]
            int e = 0;
            for (const char* q = p + 2; q < r.ptr; ++q)
                e = e * 10 + (*q - '0');
            exp10 = p[1] == '-' ? -e : e;
        } else {
            if (n <= 15 && magnitude >= 1e-4 && magnitude < 1e15)
                return r.ptr;
            exp10 = whole > 0 ? whole - 1 : -(zeros + 1);
        }
        found = n <= 17 && ShortestStands(magnitude, digits + 1, n);
    }
    if (!found)
        RoundedDigits(magnitude, digits + 1, exp10);
    int exponent = exp10 + 1;
    constexpr int kKeep = 15;
    int n = kKeep;
    if (digits[1 + kKeep] >= '5') {
        int i = kKeep;
        while (digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        ++digits[i];
    }
    const char* d = digits + 1;
    if (digits[0] != '0') {
        d = digits;
        ++exponent;
    }
    while (n > 0 && d[n - 1] == '0')
        --n;
    if (n == 0) {
        *out++ = '0';
        return out;
    }
    if (value < 0)
        *out++ = '-';
    if (exponent > 15 || exponent < -3) {
        *out++ = d[0];
        if (n > 1) {
            *out++ = '.';
            out = std::copy(d + 1, d + n, out);
        }
        *out++ = 'E';
        return std::to_chars(out, out + 8, exponent - 1).ptr;
    }
    if (exponent <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent, '0');
        out = std::copy(d, d + n, out);
    } else if (n <= exponent) {
        out = std::copy(d, d + n, out);
        out = std::fill_n(out, exponent - n, '0');
    } else {
        out = std::copy(d, d + exponent, out);
        *out++ = '.';
        out = std::copy(d + exponent, d + n, out);
    }
    return out;
}

AnsiString FloatToStr(double value)
{
    char text[kFloatTextMax];
    return AnsiString(text, FloatToChars(text, value));
}

char* IntToChars(char* first, int64_t value)
{
    return std::to_chars(first, first + 24, value).ptr;
}

bool TryStrToFloat(std::string_view text, double& value)
{
    if (text.size() > kLongestNumberText)
        return false;
    size_t p = 0;
    const size_t n = text.size();
    while (p < n && text[p] == ' ')
        ++p;
    const size_t start = p;
    if (p < n && (text[p] == '+' || text[p] == '-'))
        ++p;
    size_t digits = 0;
    while (p < n && IsDigit(text[p])) {
        ++p;
        ++digits;
    }
    if (p < n && text[p] == '.') {
        ++p;
        while (p < n && IsDigit(text[p])) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        if (p < n && (text[p] == '+' || text[p] == '-'))
            ++p;
        if (p >= n || !IsDigit(text[p]))
            return false;
        while (p < n && IsDigit(text[p]))
            ++p;
    }
    const size_t end = p;
    while (p < n && text[p] == ' ')
        ++p;
    if (p != n)
        return false;
    // from_chars reads the same correctly rounded value as strtod, without a
    // copy or the locale; it takes no "+" and leaves ranges it cannot
    // represent to strtod.
    std::string_view digitsText = text.substr(start, end - start);
    if (!digitsText.empty() && digitsText[0] == '+')
        digitsText.remove_prefix(1);
    double quick = 0.0;
    const auto [stop, ec] = std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), quick);
    if (ec == std::errc() && stop == digitsText.data() + digitsText.size() && std::isfinite(quick)) {
        value = quick;
        return true;
    }
    const std::string number(text.substr(start, end - start));
    const double v = strtod_l(number.c_str(), nullptr, CLocale());
    if (!std::isfinite(v))
        return false;  // beyond the double range
    value = v;
    return true;
}

double StrToFloat(std::string_view text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError("'" + AnsiString(text) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view text, double fallback)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : fallback;
}

bool TryStrToInt(std::string_view text, int32_t& value)
{
    if (text.size() > kLongestNumberText)
        return false;
    size_t p = 0;
    const size_t n = text.size();
    while (p < n && text[p] == ' ')
        ++p;
    bool negative = false;
    if (p < n && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    bool hex = false;
    if (p < n && text[p] == '$') {
        hex = true;
        ++p;
    } else if (p + 1 < n && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')) {
        hex = true;
        p += 2;
    }
    if (p >= n)
        return false;
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    uint64_t v = 0;
    for (; p < n; ++p) {
        const int digit = hex ? HexValue(text[p]) : (IsDigit(text[p]) ? text[p] - '0' : -1);
        if (digit < 0)
            return false;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (v > limit)
            return false;
    }
    uint32_t bits = static_cast<uint32_t>(v);
    if (negative)
        bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
}

int32_t StrToInt(std::string_view text)
{
    int32_t v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError("'" + AnsiString(text) + "' is not a valid integer value");
    return v;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback)
{
    int32_t v = 0;
    return TryStrToInt(text, v) ? v : fallback;
}

AnsiString IntToStr(int64_t value)
{
    return std::to_string(value);
}

AnsiString UIntToStr(uint32_t value)
{
    return std::to_string(value);
}

namespace {

// The sections of a picture, split at ";" outside quoted text. ";" and the
// quotes lie below 0x40 and are never trail bytes.
std::vector<std::string_view> PictureSections(std::string_view pattern)
{
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

// What a section asks for, counted in digit placeholders.
struct PictureShape {
    int digitCount = 0;      // all placeholders of the mantissa
    int decimalIndex = -1;   // placeholders before the decimal point
    int firstDigit = 0;      // integer places from the first "0" to the point
    int lastDigit = 0;       // minus the number of required decimals
    bool thousands = false;
    bool scientific = false;
};

// Length of the character at s[i]: a double-byte character is stepped over
// whole, so that a trail byte equal to "E" or "e" is never read as a marker.
size_t CharLen(std::string_view s, size_t i)
{
    return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

PictureShape ScanSection(std::string_view s)
{
    PictureShape shape;
    int firstZero = -1;
    int lastZero = 0;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '#' || c == '0') {
            if (c == '0' && firstZero < 0)
                firstZero = shape.digitCount;
            ++shape.digitCount;
            if (c == '0')
                lastZero = shape.digitCount;
            ++i;
        } else if (c == '.') {
            if (shape.decimalIndex < 0)
                shape.decimalIndex = shape.digitCount;
            ++i;
        } else if (c == ',') {
            shape.thousands = true;
            ++i;
        } else if ((c == 'e' || c == 'E') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            shape.scientific = true;
            i += 2;
            while (i < s.size() && s[i] == '0')
                ++i;
        } else if (c == '"' || c == '\'') {
            const size_t close = s.find(c, i + 1);
            i = close == std::string_view::npos ? s.size() : close + 1;
        } else {
            i += CharLen(s, i);
        }
    }
    if (shape.decimalIndex < 0)
        shape.decimalIndex = shape.digitCount;
    shape.firstDigit = firstZero < 0 ? 0 : std::max(0, shape.decimalIndex - firstZero);
    shape.lastDigit = std::min(0, shape.decimalIndex - lastZero);
    return shape;
}

// Writes one section of a picture for the rounded digits of a value.
class PictureWriter {
public:
    PictureWriter(const PictureShape& shape, const Decimal& d) : shape_(shape), d_(d)
    {
        if (shape.scientific) {
            place_ = shape.decimalIndex;
            delta_ = 0;
            exponent_ = d.digits.empty() ? 0 : d.exponent - shape.decimalIndex;
        } else {
            delta_ = d.exponent - shape.decimalIndex;
            place_ = delta_ > 0 ? d.exponent : shape.decimalIndex;
        }
    }

    AnsiString Write(std::string_view s, bool minus)
    {
        if (minus)
            out_ += '-';
        size_t i = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '#' || c == '0') {
                Placeholder();
                ++i;
            } else if (c == '.' || c == ',') {
                ++i;  // the point and the separators come with the digits
            } else if (c == '"' || c == '\'') {
                const size_t close = s.find(c, i + 1);
                const size_t end = close == std::string_view::npos ? s.size() : close;
                out_ += s.substr(i + 1, end - i - 1);
                i = close == std::string_view::npos ? s.size() : close + 1;
            } else if ((c == 'e' || c == 'E') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
                const bool alwaysSign = s[i + 1] == '+';
                i += 2;
                int width = 0;
                while (i < s.size() && s[i] == '0') {
                    ++width;
                    ++i;
                }
                Exponent(c, alwaysSign, width);
            } else {
                const size_t n = CharLen(s, i);
                out_ += s.substr(i, n);
                i += n;
            }
        }
        return out_;
    }

private:
    void Placeholder()
    {
        if (delta_ < 0) {
            // A place left of the number's first digit: a zero from the
            // first "0" placeholder on, nothing before it.
            ++delta_;
            if (place_ <= shape_.firstDigit)
                Digit('0');
            else
                --place_;
            return;
        }
        // Integer digits for which the picture has no places come all at
        // the first placeholder.
        for (; delta_ > 0; --delta_)
            Digit(NextDigit());
        if (place_ > 0 || next_ < d_.digits.size())
            Digit(NextDigit());
        else if (place_ > shape_.lastDigit)
            Digit('0');
        else
            --place_;
    }

    char NextDigit()
    {
        return next_ < d_.digits.size() ? d_.digits[next_++] : '0';
    }

    void Digit(char digit)
    {
        if (place_ == 0)
            out_ += '.';
        out_ += digit;
        --place_;
        if (place_ > 0 && shape_.thousands && place_ % 3 == 0)
            out_ += ',';
    }

    void Exponent(char letter, bool alwaysSign, int width)
    {
        out_ += letter;
        if (exponent_ < 0)
            out_ += '-';
        else if (alwaysSign)
            out_ += '+';
        const std::string digits = std::to_string(exponent_ < 0 ? -exponent_ : exponent_);
        if (static_cast<int>(digits.size()) < width)
            out_.append(static_cast<size_t>(width) - digits.size(), '0');
        out_ += digits;
    }

    const PictureShape& shape_;
    const Decimal& d_;
    int place_ = 0;     // places left before the decimal point (<= 0 after it)
    int delta_ = 0;     // integer digits of the number minus integer places
    int exponent_ = 0;
    size_t next_ = 0;   // next digit of d_ to write
    AnsiString out_;
};

Decimal RoundForPicture(double value, const PictureShape& shape)
{
    Decimal d = ToDecimal(value);
    if (shape.scientific)
        RoundDigits(d, std::clamp(shape.digitCount, 1, 18));
    else
        RoundDigits(d, d.exponent + shape.digitCount - shape.decimalIndex);
    return d;
}

}  // namespace

AnsiString FormatFloat(std::string_view pattern, double value)
{
    if (pattern.empty() || !std::isfinite(value))
        return FloatToStr(value);
    const std::vector<std::string_view> sections = PictureSections(pattern);
    auto section = [&](size_t i) -> std::string_view {
        return i < sections.size() ? sections[i] : std::string_view();
    };

    size_t index = value > 0 ? 0 : (value < 0 ? 1 : 2);
    if (section(index).empty())
        index = 0;
    std::string_view s = section(index);
    PictureShape shape = ScanSection(s);
    if (!shape.scientific && std::fabs(value) >= 1e18)
        return FloatToStr(value);
    Decimal d = RoundForPicture(value, shape);

    // A value that rounds to zero takes the zero section when there is one.
    if (d.digits.empty() && index != 2 && !section(2).empty()) {
        index = 2;
        s = section(2);
        shape = ScanSection(s);
        d = RoundForPicture(0.0, shape);
    }
    // Only the first section writes a minus sign, and never for a zero.
    const bool minus = index == 0 && value < 0 && !d.digits.empty();
    return PictureWriter(shape, d).Write(s, minus);
}

AnsiString FormatC(const char* format, ...)
{
    const locale_t previous = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    AnsiString r;
    if (n > 0) {
        r.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(r.data(), r.size(), format, again);
        r.resize(static_cast<size_t>(n));
    }
    va_end(again);
    uselocale(previous);
    return r;
}
