// The built-in functions of the macro language: mathematics and rounding,
// texts, dialogs, the date, outside programs, and what a macro may ask of
// its window and of the value store.

#include "macro/macro.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/childhost.h"
#include "editor/toolmode.h"
#include "editor/tools_hatch.h"
#include "editor/tools_macro.h"
#include "geometry/calculator.h"
#include "macro/macronames.h"
#include "macro/valuestore.h"
#include "platform/clock.h"
#include "platform/dateformat.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/filechooser.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

using F = TMacroFunction;

namespace {

// The powers of ten the roundings scale by; n far out of range gives 0 or
// infinity, which the roundings turn into their edge results.
double Pow10(int n) { return std::pow(10.0, double(n)); }

// floor(x) kept as a double: beyond the 32-bit range the value is already
// whole, and a conversion would wrap it.
double Floor(double x) { return std::floor(x); }

double RoundDecimals(double x, int n)
{
    const double s = -Pow10(n);
    // A scale too small to divide by gives 0, since n asks for places far above the number; an
    // infinite one returns x as it is, having no digits to drop.
    if (std::fabs(s) < 0.000001 || !std::isfinite(s))
        return std::isfinite(s) ? 0.0 : x;
    return Floor(x * s + 0.5) / s;
}

// Rounds towards minus infinity, not towards zero: with n = 0, 2.7 gives 2 and -2.1 gives -3.
double FloorDecimals(double x, int n)
{
    const double s = Pow10(n);
    if (s < 0.000001 || !std::isfinite(s))
        return std::isfinite(s) ? 0.0 : x;
    return Floor(x * s) / s;
}

// The negative scale turns floor into a ceiling: for 2.1 and n = 0, floor(-2.1) is -3, and divided
// by -1 that is 3. Dropping the sign would make this the same as FloorDecimals.
double CeilDecimals(double x, int n)
{
    const double s = -Pow10(n);
    if (std::fabs(s) < 0.000001 || !std::isfinite(s))
        return std::isfinite(s) ? 0.0 : x;
    return Floor(x * s) / s;
}

// Selects the sign of the scale and the added half in RoundSignificant.
enum class Significant { Round, Floor, Ceil };

// Rounds to n leading digits by shifting them in front of the point. For 1234 and n = 2, e is 4
// and p is 0.01, so the shifted value is 12.34; Round and Floor give 1200, Ceil gives 1300.
double RoundSignificant(double x, int n, Significant how)
{
    // Only positive finite numbers have the logarithm needed below. Zero, negative numbers and NaN
    // all answer 0.
    if (!(x > 0.0) || !std::isfinite(x))
        return 0.0;
    const int e = TruncToInt(std::log10(x) + 1.0);
    const double d = double(n) - double(e);
    const double p = std::pow(10.0, d);
    // As in the decimal roundings, a negative scale makes floor act as a ceiling; Round adds its
    // half to the negative scale too.
    const double s = how == Significant::Floor ? p : -p;
    if (std::fabs(s) < 0.000000001 || !std::isfinite(s))
        return 0.0;
    return how == Significant::Round ? Floor(x * s + 0.5) / s : Floor(x * s) / s;
}

// The cut and trim that ends several text functions: at most 254 bytes,
// then the blanks at both ends off.
AnsiString CutAndTrim(std::string_view text)
{
    // The cut comes before the trim, so leading blanks count towards the 254 bytes and blanks left
    // at the cut end come off as well.
    return Trim(FitMacroText(text, 254));
}

// The way back for functions that work on characters: they count in QString units, so a
// double-byte character is one position, and return to code page 932 here.
AnsiString FromChars(const QString& chars) { return QStringToCp932(chars); }

// The field n (from 1) of a comma text.
AnsiString CommaTextItem(std::string_view text, int n)
{
    // Blanks separate fields as commas do, and quotes keep both inside a field: in a, "b,c" d the
    // second field is b,c and the third is d. Fields count from 1, and zero, a negative n and one
    // past the last field all give an empty text.
    if (n <= 0)
        return AnsiString();
    std::size_t i = 0;
    // Bytes 1 to 32 count as blank. The cast to unsigned keeps the bytes of double-byte
    // characters, 128 and up, from comparing as negative.
    const auto isBlank = [&](std::size_t k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        return c >= 1 && c <= 32;
    };
    while (i < text.size() && isBlank(i))
        ++i;
    int field = 0;
    while (i < text.size()) {
        AnsiString item;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                // A double-byte character is copied as a pair, so its second byte is never tested
                // as a quote.
                if (IsLeadByte(c) && i + 1 < text.size()) {
                    item.append(text.substr(i, 2));
                    i += 2;
                } else if (c == '"') {
                    // Two quotes in a row stand for one quote inside the field; a single one ends
                    // it. A field whose closing quote is missing runs to the end of the text.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    item += char(c);
                    ++i;
                }
            }
        } else {
            // Stops at once on a comma, which yields an empty field: in a,,b the second one is
            // empty. The comma itself is stepped over below, so the loop always moves on.
            while (i < text.size() && text[i] != ',' && !isBlank(i)) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                const std::size_t step = IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
                item.append(text.substr(i, step));
                i += step;
            }
        }
        if (++field == n)
            return item;
        while (i < text.size() && isBlank(i))
            ++i;
        // A comma at the very end leaves an empty last field, which
        // answers as a field beyond the last does.
        if (i < text.size() && text[i] == ',') {
            ++i;
            while (i < text.size() && isBlank(i))
                ++i;
        }
    }
    return AnsiString();
}

// The first byte of a text as the character tests need it; an empty text
// has none, which the platform refuses as the original index did.
unsigned char FirstByte(const AnsiString& text)
{
    if (text.empty())
        throw Exception(Sjis(u8"文字列のインデックスが範囲外です (1)"));
    return static_cast<unsigned char>(text.front());
}

// These go to CallMathematics and must match the cases there. A function missing from this list
// would reach CallDialogOrQuery and end in its default without a result.
bool GroupA(F f)
{
    switch (f) {
    case F::Sin: case F::Cos: case F::Tan: case F::Asin: case F::Acos: case F::Atan: case F::Ln: case F::Log:
    case F::Exp: case F::Sqrt: case F::Abs: case F::Int: case F::Mod: case F::Rand: case F::Min: case F::Max:
    case F::Round: case F::RoundDown: case F::RoundUp: case F::RoundCase: case F::RoundCaseDown:
    case F::RoundCaseUp: case F::Val: case F::IsAlpha: case F::IsDigit: case F::IsAlnum: case F::IsHan:
    case F::IsZen: case F::Str: case F::Len: case F::Format:
        return true;
    default:
        return false;
    }
}

// Names that do no work. CallFunction goes straight from them to its end check, where the '('
// behind the name raises the error.
bool Reserved(F f)
{
    switch (f) {
    case F::GetLayarName: case F::GetGroupName: case F::GetLineCount: case F::GetArcCount:
    case F::GetTextCount: case F::GetPointCount: case F::GetTextText: case F::GetHatchX0: case F::GetHatchY0:
    case F::GetLine: case F::GetData: case F::SaveToFile: case F::LoadFromFile:
        return true;
    default:
        return false;
    }
}

// The hatch outline's box and origin by get_area's keys (zeros while the
// window drew no outline).
double AreaValue(const TChildForm* owner, const AnsiString& key)
{
    // No window, no hatch state and an unknown key all answer 0, so a macro cannot tell them from
    // a coordinate that is 0.
    const THatchToolState* hatch = owner != nullptr ? owner->StateIfHeld<THatchToolState>() : nullptr;
    if (hatch == nullptr)
        return 0.0;
    const std::pair<const char*, double> values[] = {{"X1", hatch->box[0]}, {"Y1", hatch->box[1]},
                                                     {"X2", hatch->box[2]}, {"Y2", hatch->box[3]},
                                                     {"X0", hatch->origin.x}, {"Y0", hatch->origin.y}};
    for (const auto& [name, value] : values)
        if (SameText(key, name))
            return value;
    return 0.0;
}

// The macro mode's points 1 to 4 by get_mouse's keys GX1, GY1 ... GY4.
double MouseValue(const TChildForm* owner, const AnsiString& key)
{
    const TMacroToolState* clicks = owner != nullptr ? owner->StateIfHeld<TMacroToolState>() : nullptr;
    if (clicks == nullptr)
        return 0.0;
    // Keys count from 1 and the array from 0: GX1 reads points[0].x.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        if (SameText(key, "GX" + n))
            return clicks->points[i].x;
        if (SameText(key, "GY" + n))
            return clicks->points[i].y;
    }
    return 0.0;
}

// The function's name as its messages write it.
AnsiString NameOf(F f) { return AnsiString(kMacroFunctionNames[std::size_t(f)]); }

}  // namespace

// Runs the call whose name is the current token and leaves the token behind its ')' current.
// Numbers come back in value_ and texts in text_; many functions set just one of them, so the
// other is no part of their result.
void TMacro::CallFunction()
{
    // Copied before NextToken moves on, so that the choice below does not depend on the member any
    // more.
    const int index = function_;
    const F f = F(index);
    NextToken();
    if (Reserved(f)) {
        // A name kept for later: the call ends at the common end below.
    } else if (GroupA(f)) {
        // Without the bracket nothing is called, and the check for ')' below reports it. The other
        // two methods test for '(' themselves, with messages of their own.
        if (kind_ == '(')
            CallMathematics(index);
    } else if (f == F::Left || f == F::Right || f == F::Mid || f == F::Ins || f == F::Del || f == F::Pos ||
               f == F::CommaTextPos || f == F::Trim || f == F::LTrim || f == F::RTrim || f == F::Join ||
               f == F::Replace || f == F::Comp || f == F::Iif) {
        CallTextFunction(index);
    } else {
        CallDialogOrQuery(index);
    }
    if (kind_ != ')')
        Error("missing ')'");
    // Applied after each function, so a branch that does not cut its text, such as Ins or Del,
    // still leaves one that fits.
    text_ = FitMacroText(text_);
    NextToken();
}

// Entered with '(' as current token; each path has to end on the token behind its last argument.
// The first switch serves functions with special arguments, the second those whose first argument
// is a plain number.
void TMacro::CallMathematics(int function)
{
    const F f = F(function);
    const auto range = [&](bool bad) {
        if (bad)
            Error(NameOf(f) + Sjis(u8"()の引数の範囲エラー"));
    };
    // An optional second number, when a "," follows.
    const auto optional = [&](double fallback) { return kind_ == ',' ? NextNumberArg() : fallback; };
    switch (f) {
    case F::Rand:
        // Takes no argument, so this only steps from '(' to ')'.
        NextToken();
        value_ = MacroRandom();
        return;
    case F::Val:
        // The text is evaluated as an expression and not merely converted, so 1+2 gives 3.
        value_ = EvaluateExpression(Trim(NextTextArg()), kCalcGuard);
        return;
    case F::IsAlpha:
    case F::IsDigit:
    case F::IsAlnum: {
        // Looks at the first byte only, and an empty text raises an exception here.
        const unsigned char c = FirstByte(NextTextArg());
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        // The answers are 256 for a letter and 4 for a digit, not 1: with IsAlnum, A gives 256, 7
        // gives 4 and a hyphen 0. Macros should test for something other than 0.
        value_ = f == F::IsAlpha ? (letter ? 256 : 0) : f == F::IsDigit ? (digit ? 4 : 0) : (letter ? 256 : digit ? 4 : 0);
        return;
    }
    case F::IsHan:
    case F::IsZen: {
        const AnsiString t = NextTextArg();
        // Decides by the first character alone. An empty text or a lone lead byte counts as
        // single-byte, so IsHan answers 1 for them and IsZen 0.
        const bool doubleByte = t.size() >= 2 && IsLeadByte(static_cast<unsigned char>(t[0]));
        value_ = (f == F::IsZen) == doubleByte ? 1 : 0;
        return;
    }
    case F::Str:
        text_ = CutAndTrim(FloatToStr(NextNumberArg()));
        return;
    case F::Len:
        // Counts characters rather than bytes: a double-byte character adds 1, not 2.
        value_ = Cp932ToQString(NextTextArg()).size();
        return;
    case F::Format: {
        const double x = NextNumberArg();
        // Pattern and width are both optional, but the width can only follow a pattern. An empty
        // pattern with a width pads the plain number.
        const AnsiString pattern = kind_ == ',' ? NextTextArg() : AnsiString();
        const int width = kind_ == ',' ? TruncToInt(NextNumberArg()) : 0;
        AnsiString out = pattern.empty() ? FloatToStr(x) : FormatFloat(pattern, x);
        // Padded no wider than a text holds.
        const std::size_t wanted = std::size_t(std::clamp(width, 0, int(kTextLimit)));
        // Blanks go in front, so the number stands at the right. The width is counted in bytes,
        // and a number already wider is left whole.
        if (wanted > out.size())
            out.insert(0, wanted - out.size(), ' ');
        text_ = FitMacroText(out);
        return;
    }
    default:
        break;
    }
    // Read once for all the functions below; a second number, where one is allowed, is read in
    // their own case.
    const double x = NextNumberArg();
    switch (f) {
    case F::Sin: value_ = std::sin(x); break;
    case F::Cos: value_ = std::cos(x); break;
    case F::Tan: value_ = std::tan(x); break;
    case F::Asin: range(x < -1.0 || x > 1.0); value_ = std::asin(x); break;
    case F::Acos: range(x < -1.0 || x > 1.0); value_ = std::acos(x); break;
    case F::Atan: value_ = std::atan(x); break;
    // Written as a negated comparison so that NaN is refused along with 0 and negative numbers.
    case F::Ln: range(!(x > 0.0)); value_ = std::log(x); break;
    case F::Log: range(!(x > 0.0)); value_ = std::log10(x); break;
    case F::Exp:
        // Checked on the result, since the limit of the argument, about 709.78, follows from the
        // range of a double.
        value_ = std::exp(x);
        if (std::isinf(value_))
            Error(Sjis(u8"exp()によるオーバーフロー"));
        break;
    case F::Sqrt: range(x < 0.0); value_ = std::sqrt(x); break;
    case F::Abs: value_ = std::fabs(x); break;
    // Rounds to the nearest whole number and does not cut: 2.7 gives 3.
    case F::Int: value_ = RoundDecimals(x, 0); break;
    case F::Mod: {
        // The divisor is made whole before the test for zero, so 0.5 is a division by zero, as is
        // a missing divisor. The first number keeps its fraction and its sign: 7.5 and 2 give 1.5,
        // -7 and 3 give -1.
        const double b = double(TruncToInt(optional(0.0)));
        if (b == 0.0)
            Error(Sjis(u8"０除算エラー"));
        value_ = std::fmod(x, b);
        break;
    }
    case F::Min:
    case F::Max: {
        // With one argument, that argument.
        const double b = optional(x);
        value_ = f == F::Min ? (b < x ? b : x) : (x < b ? b : x);
        break;
    }
    // A missing second number means 0 decimals. A negative one rounds in front of the point: 1234
    // with -2 gives 1200.
    case F::Round: value_ = RoundDecimals(x, TruncToInt(optional(0.0))); break;
    case F::RoundDown: value_ = FloorDecimals(x, TruncToInt(optional(0.0))); break;
    case F::RoundUp: value_ = CeilDecimals(x, TruncToInt(optional(0.0))); break;
    case F::RoundCase: value_ = RoundSignificant(x, TruncToInt(optional(0.0)), Significant::Round); break;
    case F::RoundCaseDown: value_ = RoundSignificant(x, TruncToInt(optional(0.0)), Significant::Floor); break;
    case F::RoundCaseUp: value_ = RoundSignificant(x, TruncToInt(optional(0.0)), Significant::Ceil); break;
    default: break;
    }
}

// Checks the separators itself, so that a missing argument is reported with the function's name
// and the argument's position.
void TMacro::CallTextFunction(int function)
{
    const F f = F(function);
    const AnsiString name = NameOf(f);
    const bool oneArgument = f == F::Trim || f == F::LTrim || f == F::RTrim;
    if (kind_ != '(')
        Error(name + Sjis(oneArgument ? u8"引数エラー" : u8"第1引数エラー"));
    // Called after an argument is read, when the token behind it is current and has to be the
    // comma before the next.
    const auto comma = [&](const char8_t* which) {
        if (kind_ != ',')
            Error(name + Sjis(which));
    };
    const auto second = [&] { comma(u8"第2引数エラー"); };
    const auto third = [&] { comma(u8"第3引数エラー"); };
    if (f == F::Iif) {
        const double condition = NextNumberArg();
        second();
        NextToken();
        // A branch may be a number or a text, so it is parsed as a whole expression and both
        // results are kept. Both branches are always evaluated, whichever is chosen, so a dialog
        // in either one appears.
        ParseComparison();
        const double a = value_;
        const AnsiString aText = text_;
        third();
        NextToken();
        ParseComparison();
        // The second branch is still in value_ and text_ at this point; the first replaces it when
        // the condition holds. A condition closer to 0 than 0.000001 counts as false.
        if (!(std::fabs(condition) < 0.000001)) {
            value_ = a;
            text_ = aText;
        }
        return;
    }
    const AnsiString text = NextTextArg();
    // The first argument is held in two forms: as bytes for joining, trimming and splitting, and
    // as characters wherever positions are counted.
    const QString chars = Cp932ToQString(text);
    switch (f) {
    case F::Trim:
    case F::LTrim:
    case F::RTrim:
        text_ = CutAndTrim(text);
        return;
    case F::Left:
    case F::Right: {
        second();
        const int n = TruncToInt(NextNumberArg());
        // Zero and negative counts are caught here because QString::left and right return the
        // whole text for a negative count.
        const QString part = n <= 0 ? QString() : f == F::Left ? chars.left(n) : chars.right(n);
        text_ = CutAndTrim(FromChars(part));
        return;
    }
    case F::Mid: {
        second();
        // Positions count from 1: abcdef with 2 and 3 gives bcd. A start below 1 moves to 1
        // without shortening the count.
        const int start = std::max(1, TruncToInt(NextNumberArg()));
        third();
        const int count = TruncToInt(NextNumberArg());
        // A negative count must not reach QString::mid, which would take it as the whole rest of
        // the text.
        text_ = CutAndTrim(count <= 0 || start > chars.size() ? AnsiString() : FromChars(chars.mid(start - 1, count)));
        return;
    }
    case F::Ins: {
        second();
        const QString sub = Cp932ToQString(NextTextArg());
        third();
        const int n = TruncToInt(NextNumberArg());
        QString out = chars;
        // The new text goes before character n: abc, X and 2 give aXbc. A position outside the
        // text goes to the nearer end; unclamped, QString would fill the gap with blanks. Unlike
        // Left or Mid, blanks at the ends are kept.
        out.insert(std::clamp(n - 1, 0, int(out.size())), sub);
        text_ = FromChars(out);
        return;
    }
    case F::Del: {
        second();
        const int n = TruncToInt(NextNumberArg());
        third();
        const int count = TruncToInt(NextNumberArg());
        QString out = chars;
        // A start outside the text changes nothing, and the count is cut at the end: abcde with 4
        // and 9 removes 2 characters and leaves abc.
        if (n >= 1 && n <= out.size() && count > 0)
            out.remove(n - 1, std::min(count, int(out.size()) - (n - 1)));
        text_ = FromChars(out);
        return;
    }
    case F::Pos: {
        second();
        const QString sub = Cp932ToQString(NextTextArg());
        // Positions count from 1, and the -1 of a failed search becomes 0. An empty search text
        // has to be caught, since indexOf finds it at the start and the answer would be 1.
        value_ = sub.isEmpty() ? 0 : chars.indexOf(sub) + 1;
        return;
    }
    case F::CommaTextPos: {
        second();
        const int n = TruncToInt(NextNumberArg());
        text_ = CommaTextItem(text, n);
        // Cleared so that the call has a defined number beside its text.
        value_ = 0.0;
        return;
    }
    case F::Join: {
        second();
        const AnsiString b = NextTextArg();
        text_ = FitMacroText(text + b);
        return;
    }
    case F::Replace: {
        second();
        const QString before = Cp932ToQString(NextTextArg());
        third();
        const QString after = Cp932ToQString(NextTextArg());
        QString out = chars;
        // An empty search text is skipped, because QString::replace would insert the new text
        // between all the characters.
        if (!before.isEmpty())
            out.replace(before, after, Qt::CaseSensitive);
        text_ = CutAndTrim(FromChars(out));
        return;
    }
    case F::Comp: {
        second();
        const QString other = Cp932ToQString(NextTextArg());
        // The order is that of the user's locale, so the same macro may sort differently on
        // another system.
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Folded first as well: not every collation back end of Qt can
        // leave the case aside by itself.
        const int order = collator.compare(chars.toCaseFolded(), other.toCaseFolded());
        value_ = order < 0 ? -1 : order > 0 ? 1 : 0;
        return;
    }
    default:
        return;
    }
}

// Handles dialogs, outside programs, the value store and queries of the window. A macro may run
// without a window, so each use of owner_ needs its own null test.
void TMacro::CallDialogOrQuery(int function)
{
    const F f = F(function);
    const AnsiString name = NameOf(f);
    const bool query = f == F::GetKey || f == F::GetScale || f == F::GetArea || f == F::GetPoint ||
                       f == F::GetMode || f == F::GetLevel || f == F::GetMouse;
    // Three families of message for the same mistake; query only picks the first of them.
    if (kind_ != '(') {
        if (query)
            Error("missing '('");
        if (f == F::OpenBox || f == F::Process || f == F::LoadFromVal || f == F::LoadFromText)
            Error(Sjis(u8"'('が必要です"));
        Error(name + Sjis(f == F::YesNo ? u8"引数エラー" : u8"第1引数エラー"));
    }
    const auto comma = [&](const char8_t* which) {
        if (kind_ != ',')
            Error(name + Sjis(which));
    };
    switch (f) {
    case F::InputBox: {
        const AnsiString caption = NextTextArg();
        comma(u8"第2引数エラー");
        const AnsiString prompt = NextTextArg();
        comma(u8"第3引数エラー");
        // The third argument is the suggested answer, and the same variable receives what the user
        // enters.
        AnsiString answer = NextTextArg();
        if (!InputQuery(caption, prompt, answer)) {
            ShowMessage(Sjis(u8"処理は中止されました"));
            // What the run drew goes: its own snapshot comes back directly
            // (a pattern's is its fill's), never by the window's Undo,
            // which steps a waiting tool back instead or would take the
            // user's own edit before the run.
            PutSnapshotBack();
            // Comes last because it ends the run: the message and the return to the snapshot have
            // to be done before it.
            Error(Sjis(u8"inputbox中止処理"));
        }
        text_ = FitMacroText(answer);
        return;
    }
    case F::OutputBox:
        NextTextArg();
        return;
    case F::YesNo: {
        const AnsiString message = NextTextArg();
        // Only the Yes button gives 1; every other result counts as no.
        value_ = MessageBox(message, AnsiString(), MessageKind::Confirmation, MessageButtons::YesNo) ==
                         MessageResult::Yes
                     ? 1
                     : 0;
        return;
    }
    case F::OpenBox: {
        FileChooser::Request request;
        request.title = NextTextArg();
        request.folder = NextTextArg();
        request.filter = NextTextArg();
        // repaint works at once instead of queueing, so the figures drawn so far are on screen
        // before the dialog opens.
        if (owner_ != nullptr)
            owner_->PaintBox()->repaint();
        AnsiString chosen;
        if (CurrentFileChooser().ChooseOpenFile(owner_ != nullptr ? owner_->window() : nullptr, request, chosen)) {
            text_ = FitMacroText(chosen);
        } else {
            ShowMessage(Sjis(u8"ファイル名の選択はキャンセルされました。"));
            // A cancelled choice gives an empty text and the macro goes on, unlike the input box,
            // where cancelling ends the run.
            text_.clear();
        }
        return;
    }
    case F::Today:
        text_ = FitMacroText(FormatDate(NextTextArg(), ::Today()));
        return;
    case F::Process: {
        const AnsiString commandLine = NextTextArg();
        if (commandLine.empty())
            Error(Sjis(u8"引数が不正です"));
        // Has to stand before the program is started, so that filling a pattern never launches
        // one.
        RefuseInPattern();
        TMacroHost* host = owner_ != nullptr ? owner_->Host().macros : nullptr;
        // -1 tells the macro that there was no window or no host to run the program.
        value_ = host != nullptr ? host->RunExternalProgram(*owner_, commandLine) : -1;
        return;
    }
    case F::LoadFromVal: {
        const AnsiString key = NextTextArg();
        const double fallback = NextNumberArg();
        // A store is opened on the settings folder for each call and nothing is kept in the macro.
        // The fallback is a required argument.
        value_ = TValueStore(TDefFolder::GetSettingsFolder()).LoadNumber(key, fallback);
        return;
    }
    case F::LoadFromText: {
        const AnsiString key = NextTextArg();
        const AnsiString fallback = NextTextArg();
        text_ = TValueStore(TDefFolder::GetSettingsFolder()).LoadText(key, fallback);
        return;
    }
    case F::GetKey:
        NextToken();
        // Only the codes 27, 1 and 2 are passed on; any other key reads as 0, just like no key.
        value_ = owner_ != nullptr && (owner_->MacroKey == 27 || owner_->MacroKey == 1 || owner_->MacroKey == 2)
                     ? owner_->MacroKey
                     : 0;
        return;
    case F::GetLevel:
        NextToken();
        // Reads back what the SetLevel command stored.
        value_ = ToolSubStep;
        return;
    case F::GetScale: {
        NextToken();
        double s = owner_ != nullptr ? owner_->WriteLayerScale() : 1.0;
        // Negated so that NaN is caught together with zero, negative and tiny scales; all of them
        // count as 1, which keeps the division below sound.
        if (!(s >= 0.000001))
            s = 1.0;
        // The macro sees the reciprocal: a layer scale of 0.01 reads as 100. Going through float
        // drops the last digits of the division.
        value_ = double(float(1.0 / s));
        return;
    }
    case F::GetPoint:
    case F::GetMode:
    case F::GetArea:
    case F::GetMouse: {
        const AnsiString key = NextTextArg();
        // Both results are reset first, so an unknown key answers 0 and an empty text. GetPoint
        // reads the point that Transe left behind, and GetMode gives 1 only for the key MACRO
        // while that mode is on.
        value_ = 0.0;
        text_.clear();
        if (f == F::GetPoint)
            value_ = SameText(key, "X") ? PointX : SameText(key, "Y") ? PointY : 0.0;
        else if (f == F::GetMode)
            value_ = SameText(key, "MACRO") && ToolMode == tmMacroMode ? 1 : 0;
        else if (f == F::GetArea)
            value_ = AreaValue(owner_, key);
        else
            value_ = MouseValue(owner_, key);
        return;
    }
    default:
        return;
    }
}
