#include "platform/colortext.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <cstdio>

namespace {

struct NamedColor {
    const char* name;
    TColor color;
};

// Plain colours first: when two names share a value the first one is written.
constexpr NamedColor kNamedColors[] = {
    {"clBlack", clBlack},           {"clMaroon", clMaroon},       {"clGreen", clGreen},
    {"clOlive", clOlive},           {"clNavy", clNavy},           {"clPurple", clPurple},
    {"clTeal", clTeal},             {"clGray", clGray},           {"clSilver", clSilver},
    {"clRed", clRed},               {"clLime", clLime},           {"clYellow", clYellow},
    {"clBlue", clBlue},             {"clFuchsia", clFuchsia},     {"clAqua", clAqua},
    {"clWhite", clWhite},           {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},           {"clMedGray", clMedGray},
    {"clWindow", clWindow},         {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
    {"clGrayText", clGrayText},     {"clActiveCaption", clActiveCaption},
    {"clHotLight", clHotLight},
};

// The plain colours of the system colours, from the standard desktop look.
struct SystemColor {
    TColor system;
    TColor plain;
};

constexpr SystemColor kSystemColors[] = {
    {clWindow, RgbToColor(255, 255, 255)},
    {clWindowText, RgbToColor(0, 0, 0)},
    {clBtnFace, RgbToColor(240, 240, 240)},
    {clGrayText, RgbToColor(109, 109, 109)},
    {clActiveCaption, RgbToColor(153, 180, 209)},
    {clHotLight, RgbToColor(0, 102, 204)},
};

}  // namespace

// Every system colour carries the system marker in its high byte, so that
// a colour without it is plain and needs no search (figures' colours, set
// for each figure drawn).
constexpr bool AllMarkedSystem()
{
    for (const SystemColor& s : kSystemColors)
        if ((s.system & clSystemColor) != clSystemColor)
            return false;
    return true;
}
static_assert(AllMarkedSystem());

TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) != clSystemColor)
        return color;
    for (const SystemColor& s : kSystemColors)
        if (s.system == color)
            return s.plain;
    return color;
}

AnsiString ColorToString(TColor color)
{
    for (const NamedColor& n : kNamedColors)
        if (n.color == color)
            return n.name;
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
    return text;
}

bool TryStringToColor(std::string_view text, TColor& color)
{
    for (const NamedColor& n : kNamedColors)
        if (SameText(text, n.name)) {
            color = n.color;
            return true;
        }
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        return false;
    color = static_cast<TColor>(value);
    return true;
}

TColor StringToColor(std::string_view text)
{
    TColor color = 0;
    if (!TryStringToColor(text, color))
        throw EConvertError("'" + AnsiString(text) + "' is not a valid colour");
    return color;
}
