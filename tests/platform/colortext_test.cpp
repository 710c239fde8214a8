/*
 * Checks colour values against their text in both directions, and the resolution of system colours
 * to plain ones. Tables of inputs and expected results drive the conversions, and a failing row
 * prints its text. Red lies in the lowest byte of a value, so hexadecimal text reads blue, green,
 * red. The last test feeds the written text back to the parser.
 */
#include "platform/colortext.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

namespace {

struct ToText {
    TColor color;
    const char* text;
};

TEST(ColorToString, NamesPlainAndSystemColoursElseHexadecimal)
{
    // 135, 206, 250 are 0x87, 0xCE, 0xFA, which gives $00FACE87 with red last. The last row shows
    // that a non-zero top byte is kept and prevents a match with clBlue.
    const ToText cases[] = {
        {clBlack, "clBlack"},           {clMaroon, "clMaroon"},   {clGreen, "clGreen"},
        {clOlive, "clOlive"},           {clNavy, "clNavy"},       {clPurple, "clPurple"},
        {clTeal, "clTeal"},             {clGray, "clGray"},       {clSilver, "clSilver"},
        {clRed, "clRed"},               {clLime, "clLime"},       {clYellow, "clYellow"},
        {clBlue, "clBlue"},             {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},
        {clWhite, "clWhite"},           {clMoneyGreen, "clMoneyGreen"},
        {clSkyBlue, "clSkyBlue"},       {clCream, "clCream"},     {clMedGray, "clMedGray"},
        {clBtnFace, "clBtnFace"},       {clActiveCaption, "clActiveCaption"},
        {RgbToColor(135, 206, 250), "$00FACE87"},
        {RgbToColor(1, 2, 3), "$00030201"},
        {RgbToColor(160, 160, 165), "$00A5A0A0"},
        {0x02FF0000u, "$02FF0000"},
    };
    for (const ToText& c : cases)
        EXPECT_EQ(ColorToString(c.color), c.text) << c.text;
}

TEST(ColorToString, ComponentsOfTheNamedColours)
{
    EXPECT_EQ(clMoneyGreen, 0xC0DCC0u);
    EXPECT_EQ(clSkyBlue, 0xF0CAA6u);
    EXPECT_EQ(clCream, 0xF0FBFFu);
    EXPECT_EQ(clMedGray, 0xA4A0A0u);
    // 0xF0CAA6 splits from the low end: 0xA6 is 166, 0xCA is 202, 0xF0 is 240.
    EXPECT_EQ(ColorRed(clSkyBlue), 166);
    EXPECT_EQ(ColorGreen(clSkyBlue), 202);
    EXPECT_EQ(ColorBlue(clSkyBlue), 240);
}

struct FromText {
    const char* text;
    bool ok;
    TColor color;
};

TEST(TryStringToColor, NamesHexadecimalAndDecimal)
{
    // Names match in either case. "-1" wraps to all 32 bits set, while "$100000000" needs 33 bits
    // and is refused.
    const FromText cases[] = {
        {"clBlack", true, clBlack},
        {"clred", true, clRed},
        {"CLMEDGRAY", true, clMedGray},
        {"clHotLight", true, clHotLight},
        {"$00FACE87", true, RgbToColor(135, 206, 250)},
        {"$face87", true, RgbToColor(135, 206, 250)},
        {"0x0000FF", true, clRed},
        {"255", true, clRed},
        {"16711680", true, clBlue},
        {"-1", true, 0xFFFFFFFFu},
        {"$FFFFFFFF", true, 0xFFFFFFFFu},
        {"", false, 0},
        {"$", false, 0},
        {"clNoSuchColour", false, 0},
        {"12abc", false, 0},
        {"99999999999", false, 0},
        {"$100000000", false, 0},
    };
    for (const FromText& c : cases) {
        // A marker value: refused text must leave the caller's variable as it was.
        TColor color = 0x123456;
        EXPECT_EQ(TryStringToColor(c.text, color), c.ok) << c.text;
        EXPECT_EQ(color, c.ok ? c.color : TColor(0x123456)) << c.text;
    }
}

TEST(StringToColor, RaisesForTextThatIsNoColour)
{
    EXPECT_EQ(StringToColor("clYellow"), clYellow);
    // The name counts only with its "cl" prefix.
    EXPECT_THROW(StringToColor("yellow"), EConvertError);
}

TEST(ColorToRGB, ResolvesSystemColoursAndKeepsOthers)
{
    EXPECT_EQ(ColorToRGB(clActiveCaption), RgbToColor(153, 180, 209));
    EXPECT_EQ(ColorToRGB(clHotLight), RgbToColor(0, 102, 204));
    EXPECT_EQ(ColorToRGB(clBtnFace), RgbToColor(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // An index without a known system colour comes back unchanged, so callers must still test the
    // result with IsPlainColor.
    EXPECT_EQ(ColorToRGB(clSystemColor | 99), clSystemColor | 99);  // unknown: not plain
    EXPECT_TRUE(IsPlainColor(ColorToRGB(clGrayText)));
    EXPECT_FALSE(IsPlainColor(clSystemColor | 99));
}

TEST(ColorText, RoundTripOfEveryWrittenForm)
{
    for (TColor c : {clBlack, clMedGray, clBtnFace, RgbToColor(1, 2, 3), TColor(0xFFFFFF)}) {
        TColor back = 0;
        ASSERT_TRUE(TryStringToColor(ColorToString(c), back)) << ColorToString(c);
        EXPECT_EQ(back, c);
    }
}

}  // namespace
