#include "figures/textsplit.h"

#include "figures/moji.h"
#include "geometry/measures.h"
#include "platform/encoding.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// The characters of a CP932 text: a lead byte with the byte after it, or a
// single byte (also a lead byte without a follower at the very end).
std::vector<std::string_view> Characters(std::string_view text)
{
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

// Every marker (a caret and the letter) removed, character by character, so
// that a caret that is the second byte of a double-byte character is kept.
AnsiString RemoveMarker(const AnsiString& text, char letter)
{
    const std::vector<std::string_view> chars = Characters(text);
    AnsiString out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == "^" && i + 1 < chars.size() && chars[i + 1].size() == 1 && chars[i + 1][0] == letter) {
            ++i;
            continue;
        }
        out += chars[i];
    }
    return out;
}

bool IsDot(std::string_view c)
{
    static const AnsiString fullDot = Sjis(u8"・");
    static const AnsiString halfDot = Sjis(u8"･");
    return c == fullDot || c == halfDot;
}

}  // namespace

int LengthBeforeTrailingDots(const AnsiString& text)
{
    const std::vector<std::string_view> chars = Characters(text);
    int n = static_cast<int>(chars.size());
    while (n > 0 && IsDot(chars[std::size_t(n - 1)]))
        --n;
    return n;
}

void StripTrailingDots(const AnsiString& text, int& headLength, AnsiString& result)
{
    const int k = LengthBeforeTrailingDots(text);
    if (k > 1) {
        const std::vector<std::string_view> chars = Characters(text);
        result.clear();
        for (int i = 0; i < k; ++i)
            result += chars[std::size_t(i)];
        headLength = k;
    } else {
        headLength = 0;
        result = text;
    }
}

void ExplodeTextToCharacters(const TMoji* source, TList* out)
{
    if (source == nullptr || out == nullptr)
        return;
    const double x1 = source->GetX1();
    const double y1 = source->GetY1();
    const AnsiString text = source->GetText();
    const double length = source->GetTextLength();
    const double w = source->GetCharWidth();
    const double h = source->GetCharHeight();
    const double theta = source->GetAngle() * kPi * (1.0 / 180.0);
    double gap = source->GetSpacing();
    const int n = static_cast<int>(Characters(text).size());
    if (n == 0)
        return;
    int k = 0;
    AnsiString t;
    StripTrailingDots(text, k, t);
    if (n != k) {
        // Spread: the first character at the start point, the last one ending
        // at the end of the source's length, equal gaps between them.
        t = RemoveMarker(RemoveMarker(t, 'u'), 'd');
        const std::vector<std::string_view> chars = Characters(t);
        const double b = static_cast<double>(t.size());
        const bool lastWide = !chars.empty() && chars.back().size() == 2;
        const double m = lastWide ? b - 2.0 : b - 1.0;
        const double e = lastWide ? length - w : length - w / 2.0;
        const int g = static_cast<int>(chars.size()) - 1;
        gap = g > 0 ? (e - (w / 2.0) * m) / g : 0.0;
    }
    int r = 0;  // 1 after a caret, 2 raise pending, 3 lower pending
    double ax = 0.0, ay = 0.0;
    for (std::size_t i = 0; i < t.size();) {
        double f = 1.0, u = 0.0, advance = 0.0;
        AnsiString piece;
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (IsLeadByte(c) && i + 1 < t.size()) {
            piece = t.substr(i, 2);
            i += 2;
            r = 0;  // a marker before a double-byte character is dropped
            advance = w;
        } else {
            ++i;
            if (c == '^' && r == 0) {
                r = 1;
                continue;
            }
            if (c == 'u' && r == 1) {
                r = 2;
                continue;
            }
            if (c == 'd' && r == 1) {
                r = 3;
                continue;
            }
            piece = AnsiString(1, static_cast<char>(c));
            if (r == 2) {
                f = 0.5;
                u = h * 0.5;
            } else if (r == 3) {
                f = 0.5;
                r = 0;
            } else {
                r = 0;
            }
            advance = w * 0.5;
        }
        double px = x1 + ax;
        double py = y1 + ay + u;
        if (r == 2) {
            // The raise stands at right angles to the baseline.
            RotatePointDeg(px, py, x1 + ax, y1 + ay, source->GetAngle());
            r = 0;
        }
        auto* character = new TMoji();
        character->SetX1(px);
        character->SetY1(py);
        character->SetStyleCode(0);
        character->SetCharWidth(w);
        character->SetCharHeight(h * f);
        character->SetSpacing(source->GetSpacing());
        character->SetAngle(source->GetAngle());
        character->SetCr(source->GetCr());
        character->SetFontName(source->GetFontName());
        character->SetText(piece);
        character->CopyAttributes(source);
        character->UpdateBounds(nullptr);
        out->push_back(character);
        ax += std::cos(theta) * (advance + gap);
        ay += std::sin(theta) * (advance + gap);
    }
}
