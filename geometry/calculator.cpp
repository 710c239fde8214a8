#include "geometry/calculator.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kE = 2.718281828459045;
constexpr double kDegree = 0.017453292519943295;

constexpr std::size_t kMaxNumberText = 31;
constexpr std::size_t kMaxAsciiName = 14;
constexpr std::size_t kMaxDoubleByteName = 255;

// The double-byte signs the calculator knows (CP932 bytes).
constexpr std::string_view kTimesSign = "\x81\x7E";   // ×
constexpr std::string_view kDivideSign = "\x81\x80";  // ÷
constexpr std::string_view kPiSign = "\x83\xCE";      // π
constexpr std::string_view kRootSign = "\x81\xE3";    // √

constexpr unsigned char kHalfwidthDot = 0xA5;   // ･ multiplies like "*"
constexpr unsigned char kDegreeMark = 0xDF;     // ﾟ typed as a degree sign

// Division by zero and every other error; neither is shown to the user, both
// make the evaluation give 0.
enum class CalcErrorCode { DivisionByZero = 5, Syntax = 9 };
struct CalcError {
    CalcErrorCode code;
};

[[noreturn]] void Fail(CalcErrorCode code = CalcErrorCode::Syntax)
{
    throw CalcError{code};
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Single bytes after a value that are taken as a unit or a word and skipped:
// letters and most other printable ASCII, and single-byte katakana.
bool IsSkippedSingleByte(unsigned char c)
{
    if (c >= 0x40 && c <= 0x7E)
        return c != '{' && c != '|' && c != '}';
    if (c == 0x80)
        return true;
    return c >= 0xA0 && c <= 0xDF && c != kHalfwidthDot;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The integer part of v as an int, clamped to the int range; NaN is an error.
int TruncateToInt(double v)
{
    if (std::isnan(v))
        Fail();
    const double t = std::trunc(v);
    if (t <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (t >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(t);
}

// A recursive-descent evaluator over one text. Each evaluation has its own,
// so evaluations do not disturb each other.
class Calculator {
public:
    explicit Calculator(std::string_view text) : text_(text) {}

    double Evaluate()
    {
        Advance();
        return Comparison();
    }

    // Whether the evaluation read a number or a named constant: words
    // alone are passed over and give 0 without one.
    bool ReadANumber() const { return readANumber_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;      // the byte after the current character
    unsigned char cur_ = 0;    // the current character; 0 at the end
    bool commaEndsNumber_ = false;  // set by "rgb" and "if" for the rest of the text
    int nesting_ = -1;  // the whole text is level 0
    bool readANumber_ = false;

    unsigned char RawAt(std::size_t i) const
    {
        return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
    }

    // Steps over "[...]" starting after its "[". The pairs of double-byte
    // characters are kept together, so a second byte that happens to be "]"
    // does not end the comment.
    void SkipComment()
    {
        while (pos_ < text_.size()) {
            const unsigned char c = RawAt(pos_++);
            if (c == ']')
                return;
            if (IsLeadByte(c) && pos_ < text_.size())
                ++pos_;
        }
        Fail();  // the text ended inside the comment
    }

    // Reads the next character; comments and white space vanish everywhere,
    // also inside numbers and names.
    void Advance()
    {
        for (;;) {
            cur_ = RawAt(pos_);
            if (pos_ < text_.size())
                ++pos_;
            if (cur_ == '[')
                SkipComment();
            else if (!IsBlank(cur_))
                return;
        }
    }

    // The byte right after the current character, before comments and white
    // space are passed over: the second byte of a double-byte character, or
    // the second byte of a two-byte operator (0 at the end).
    unsigned char NextByte() const
    {
        return RawAt(pos_);
    }

    // Moves past the current double-byte character and its second byte.
    void AdvancePastDoubleByte()
    {
        if (pos_ < text_.size())
            ++pos_;
        Advance();
    }

    // After a separator or a suffix of a number, letters are passed over too.
    void AdvanceSkippingLetters()
    {
        Advance();
        while (IsAsciiLetter(cur_))
            Advance();
    }

    void Expect(unsigned char c)
    {
        if (cur_ != c)
            Fail();
        Advance();
    }

    // Comparisons: "<" (also "<=" and "=<") and ">" (also ">=" and "=>") are
    // strict; "=" is equality. The two bytes of an operator must touch.
    double Comparison()
    {
        if (++nesting_ > kCalcMaxNesting)
            Fail();
        double left = Additive();
        for (;;) {
            int op = 0;  // -1 less, +1 greater, 2 equal
            if (cur_ == '<' || cur_ == '>') {
                op = cur_ == '<' ? -1 : 1;
                if (NextByte() == '=')
                    ++pos_;
            } else if (cur_ == '=') {
                const unsigned char next = NextByte();
                if (next == '<' || next == '>') {
                    op = next == '<' ? -1 : 1;
                    ++pos_;
                } else {
                    op = 2;
                }
            } else {
                break;
            }
            Advance();
            const double right = Additive();
            const bool holds = op == -1 ? left < right : op == 1 ? left > right : left == right;
            left = holds ? 1.0 : 0.0;
        }
        --nesting_;
        return left;
    }

    double Additive()
    {
        double v = Multiplicative();
        for (;;) {
            if (cur_ == '+') {
                Advance();
                v += Multiplicative();
            } else if (cur_ == '-') {
                Advance();
                v -= Multiplicative();
            } else {
                return v;
            }
        }
    }

    static double Divide(double a, double b)
    {
        if (b == 0.0)
            Fail(CalcErrorCode::DivisionByZero);
        return a / b;
    }

    // Products and quotients; units and words after a value are skipped, so
    // "10mm" is 10 and "2pi" is 2.
    double Multiplicative()
    {
        double v = Power();
        for (;;) {
            const unsigned char c = cur_;
            if (c == '*' || c == kHalfwidthDot) {
                Advance();
                v *= Power();
            } else if (c == '/') {
                Advance();
                v = Divide(v, Power());
            } else if (IsLeadByte(c)) {
                const char pair[2] = {static_cast<char>(c), static_cast<char>(NextByte())};
                const std::string_view sign(pair, 2);
                AdvancePastDoubleByte();
                if (sign == kTimesSign)
                    v *= Power();
                else if (sign == kDivideSign)
                    v = Divide(v, Power());
            } else if (IsSkippedSingleByte(c)) {
                Advance();
            } else {
                return v;
            }
        }
    }

    // Left-associative, so 2^3^2 is 64. A power that overflows gives 1.
    double Power()
    {
        double v = Unary();
        while (cur_ == '^') {
            Advance();
            const double exponent = Unary();
            const double r = std::pow(v, exponent);
            if (std::isinf(r) && std::isfinite(v) && std::isfinite(exponent)) {
                if (v == 0.0)
                    Fail(CalcErrorCode::DivisionByZero);  // 0 to a negative power
                v = 1.0;
            } else if (std::isnan(r) && !std::isnan(v) && !std::isnan(exponent)) {
                Fail();  // a negative base to a fractional power
            } else {
                v = r;
            }
        }
        return v;
    }

    // The sign binds tighter than "^": -2^2 is 4.
    double Unary()
    {
        if (cur_ == '-') {
            Advance();
            return -NameOrPrimary();
        }
        if (cur_ == '+')
            Advance();
        return NameOrPrimary();
    }

    double NameOrPrimary()
    {
        if (IsAsciiLetter(cur_))
            return AsciiName();
        if (IsLeadByte(cur_))
            return DoubleByteName();
        return Primary();
    }

    double Primary()
    {
        if (IsDigit(cur_) || cur_ == '.')
            return Number();
        if (cur_ == '(' || cur_ == '{' || cur_ == '|') {
            const unsigned char open = cur_;
            const unsigned char close = open == '(' ? ')' : open == '{' ? '}' : '|';
            Advance();
            const double v = Comparison();
            Expect(close);
            return open == '|' ? std::fabs(v) : v;
        }
        return 0.0;  // not consumed: what follows is read by the caller's level
    }

    double Number()
    {
        char digits[kMaxNumberText];
        std::size_t n = 0;
        bool exponentSeen = false;
        bool pointSeen = false;
        double scale = 1.0;
        while (n < kMaxNumberText) {
            const unsigned char c = cur_;
            if (IsDigit(c)) {
                readANumber_ = true;
                digits[n++] = static_cast<char>(c);
                Advance();
            } else if (!exponentSeen && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
                // "D" marks the exponent as "E" does (1.5d2 is 150).
                exponentSeen = true;
                digits[n++] = 'e';
                Advance();
                if (n < kMaxNumberText && (cur_ == '+' || cur_ == '-' || IsDigit(cur_))) {
                    digits[n++] = static_cast<char>(cur_);
                    Advance();
                }
            } else if (c == ',') {
                if (commaEndsNumber_)
                    break;
                AdvanceSkippingLetters();  // a thousands separator
            } else if (c == '.') {
                if (pointSeen)
                    Fail();
                pointSeen = true;
                digits[n++] = '.';
                AdvanceSkippingLetters();
            } else if (c == '%') {
                scale = 0.01;
                AdvanceSkippingLetters();
                break;
            } else if (c == kDegreeMark) {
                scale = kDegree;
                AdvanceSkippingLetters();
                break;
            } else {
                break;
            }
        }
        return ConvertNumber(std::string_view(digits, n)) * scale;
    }

    // Decimal conversion independent of the locale. The longest convertible
    // start counts ("2e" is 2); a text with no digits ("." alone) is 0.
    static double ConvertNumber(std::string_view s)
    {
        double v = 0.0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        (void)end;
        if (ec == std::errc::result_out_of_range)
            return s.find("e-") != std::string_view::npos ? 0.0 : HUGE_VAL;
        if (ec != std::errc())
            return 0.0;
        return v;
    }

    // The argument of a one-argument function: a bracketed expression or a
    // number, so "sin -1" is sin 0 minus 1.
    double Argument()
    {
        return Primary();
    }

    double AsciiName()
    {
        char letters[kMaxAsciiName];
        std::size_t n = 0;
        while (n < kMaxAsciiName && IsAsciiLetter(cur_)) {
            letters[n++] = static_cast<char>(cur_);
            Advance();
        }
        const std::string_view name(letters, n);
        if (name == "PI" || name == "e" || name == "E") {
            readANumber_ = true;
            return name == "PI" ? kPi : kE;
        }
        if (name == "sin")
            return std::sin(Argument());
        if (name == "cos")
            return std::cos(Argument());
        if (name == "tan")
            return std::tan(Argument());
        if (name == "ln" || name == "log") {
            const double a = Argument();
            if (!(a > 0.0))
                Fail();
            return name == "ln" ? std::log(a) : std::log10(a);
        }
        if (name == "sqrt")
            return SquareRoot(Argument());
        if (name == "asin" || name == "acos") {
            const double a = Argument();
            if (!(a >= -1.0 && a <= 1.0))
                Fail();
            return name == "asin" ? std::asin(a) : std::acos(a);
        }
        if (name == "atan")
            return std::atan(Argument());
        if (name == "sinh" || name == "cosh") {
            const double a = Argument();
            if (!(a >= -40.0 && a <= 40.0))
                Fail();
            return name == "sinh" ? std::sinh(a) : std::cosh(a);
        }
        if (name == "tanh")
            return std::tanh(Argument());
        if (name == "exp")
            return std::exp(Argument());
        if (name == "u")
            return Argument() > 0.0 ? 1.0 : 0.0;
        if (name == "round" || name == "rounddown" || name == "roundcasedown")
            return Rounding(name);
        if (EqualsIgnoringAsciiCase(name, "rgb"))
            return Rgb();
        if (name == "if")
            return If();
        return Primary();  // an unknown word is passed over: "abc+1" is 1
    }

    static double SquareRoot(double a)
    {
        if (!(a >= 0.0))
            Fail();
        return std::sqrt(a);
    }

    // round(x:n), rounddown(x:n), roundcasedown(x:n).
    double Rounding(std::string_view name)
    {
        Expect('(');
        const double x = Comparison();
        Expect(':');
        const int n = TruncateToInt(Comparison());
        Expect(')');
        if (name == "round")
            return RoundToDecimals(x, n);
        if (name == "rounddown")
            return RoundDownToDecimals(x, n);
        return TruncateToDigits(x, n);
    }

    static int ColourComponent(double v)
    {
        const double r = std::fmod(v, 256.0);
        if (std::isnan(r))
            Fail();
        return static_cast<int>(r) & 0xFF;
    }

    // rgb(r,g,b) as the colour value r + 256 g + 65536 b.
    double Rgb()
    {
        commaEndsNumber_ = true;
        Expect('(');
        const int r = ColourComponent(Comparison());
        Expect(',');
        const int g = ColourComponent(Comparison());
        Expect(',');
        const int b = ColourComponent(Comparison());
        Expect(')');
        return r + 256.0 * g + 65536.0 * b;
    }

    // if(c,a,b): a when the integer part of c is not 0, else b.
    double If()
    {
        commaEndsNumber_ = true;
        Expect('(');
        const double c = Comparison();
        if (std::isnan(c))
            Fail();
        Expect(',');
        const double a = Comparison();
        Expect(',');
        const double b = Comparison();
        Expect(')');
        return std::trunc(c) != 0.0 ? a : b;
    }

    // A name that starts with a double-byte character: "π" and "√" are known;
    // any other is passed over. Single bytes from 0x40 on belong to the name
    // too, so "π^2" is the unknown name "π^" followed by 2.
    double DoubleByteName()
    {
        std::string name;
        for (;;) {
            const unsigned char c = cur_;
            if (IsLeadByte(c)) {
                const unsigned char trail = NextByte();
                const std::size_t width = trail != 0 ? 2 : 1;
                if (name.size() + width > kMaxDoubleByteName)
                    break;
                name += static_cast<char>(c);
                if (trail != 0)
                    name += static_cast<char>(trail);
                AdvancePastDoubleByte();
            } else if ((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC)) {
                if (name.size() + 1 > kMaxDoubleByteName)
                    break;
                name += static_cast<char>(c);
                Advance();
            } else {
                break;
            }
        }
        if (name == kPiSign) {
            readANumber_ = true;
            return kPi;
        }
        if (name == kRootSign)
            return SquareRoot(Argument());
        return Primary();
    }
};

double WithoutNegativeZero(double v)
{
    return v == 0.0 ? 0.0 : v;
}

struct TEvaluated {
    std::optional<double> value;  // nothing after an error or for no finite value
    bool readANumber = false;
};

TEvaluated EvaluateOnce(std::string_view text)
{
    if (text.empty())
        return {};
    try {
        Calculator calculator(text);
        const double v = calculator.Evaluate();
        // Overflow to infinity (or a NaN from it) is no number a field can use.
        if (!std::isfinite(v))
            return {};
        return {WithoutNegativeZero(v), calculator.ReadANumber()};
    } catch (const CalcError&) {
        return {};
    }
}

// The text ends at its first NUL byte, as the C-string form does, and only
// the first kCalcMaxText bytes count.
std::string_view ExpressionText(const AnsiString& text)
{
    const std::string_view view(text.data(), std::min(text.size(), kCalcMaxText));
    return view.substr(0, view.find('\0'));
}

}  // namespace

double EvaluateExpression(const char* text, int guard)
{
    if (guard != kCalcGuard || text == nullptr)
        return 0.0;
    // Only the first kCalcMaxText bytes count, however long the text is.
    return EvaluateOnce(std::string_view(text, strnlen(text, kCalcMaxText))).value.value_or(0.0);
}

double EvaluateExpression(const AnsiString& text, int guard)
{
    if (guard != kCalcGuard)
        return 0.0;
    return EvaluateOnce(ExpressionText(text)).value.value_or(0.0);
}

std::optional<double> EvaluateNumber(const AnsiString& text, int guard)
{
    if (guard != kCalcGuard)
        return std::nullopt;
    const TEvaluated evaluated = EvaluateOnce(ExpressionText(text));
    return evaluated.readANumber ? evaluated.value : std::nullopt;
}

// The rounding helpers stay in floating point: the integer parts they take can
// exceed any machine integer, and a double holds them exactly.

double RoundToDecimals(double x, int n)
{
    const double p = std::pow(10.0, n);
    if (p == 0.0)
        return 0.0;
    const double scaled = x * p;
    if (!std::isfinite(scaled))
        return x;  // more decimals than a double holds: nothing to round
    return WithoutNegativeZero(std::floor(scaled + 0.5)) / p;
}

double RoundDownToDecimals(double x, int n)
{
    const double p = std::pow(10.0, n);
    if (p == 0.0)
        return 0.0;
    const double scaled = x * p;
    if (!std::isfinite(scaled))
        return x;
    return WithoutNegativeZero(std::floor(scaled)) / p;
}

double TruncateToDigits(double x, int n)
{
    if (x <= 0.0)
        return 0.0;
    if (!std::isfinite(x))
        return x;
    const double k = std::trunc(std::log10(x) + 1.0);
    const double p = std::pow(10.0, static_cast<double>(n) - k);
    if (p == 0.0)
        return 0.0;
    const double scaled = x * p;
    if (!std::isfinite(scaled))
        return x;
    return std::floor(scaled) / p;
}
