/*
 * Checks the conversions between CP932 bytes, UTF-8 and QString against fixed tables. Text that
 * both encodings hold must convert exactly in either direction, while malformed or unmappable
 * input is checked one way only, since its replacement cannot be turned back. A last test repeats
 * one short pattern thousands of times to check long input.
 */
#include "platform/encoding.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace {
const std::string kFFFD = "\xEF\xBF\xBD";
}

TEST(Encoding, RoundTripsThroughUtf8)
{
    struct Case { const char8_t* utf8; const char* cp932; };
    const Case cases[] = {
        {u8"", ""},
        {u8"abc 123", "abc 123"},
        {u8"図形", "\x90\x7D\x8C\x60"},
        {u8"表", "\x95\x5C"},                 // trail byte 0x5C, the backslash
        {u8"①", "\x87\x40"},                  // NEC special characters
        {u8"Ⅲ", "\x87\x56"},
        {u8"髙", "\xFB\xFC"},                  // IBM extension
        {u8"～", "\x81\x60"},                  // the CP932 mapping, not SHIFT_JIS's wave dash
        {u8"－", "\x81\x7C"},
        {u8"∥", "\x81\x61"},
        {u8"￢", "\x81\xCA"},
        {u8"ｱｲｳ", "\xB1\xB2\xB3"},             // half-width katakana
        {u8"\\~", "\\~"},
        {u8"ＭＳ ゴシック", "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"},
    };
    for (const Case& c : cases) {
        // In C++20 char8_t is a type of its own, so std::string takes these bytes only through a
        // cast.
        const std::string utf8(reinterpret_cast<const char*>(c.utf8));
        EXPECT_EQ(Utf8ToCp932(utf8), c.cp932) << utf8;
        EXPECT_EQ(Sjis(c.utf8), c.cp932) << utf8;
        EXPECT_EQ(Cp932ToUtf8(c.cp932), utf8) << utf8;
        EXPECT_EQ(Cp932ToQString(c.cp932), QString::fromUtf8(utf8.c_str())) << utf8;
        EXPECT_EQ(QStringToCp932(QString::fromUtf8(utf8.c_str())), c.cp932) << utf8;
    }
}

TEST(Encoding, BadCp932BytesBecomeReplacementCharacters)
{
    // std::string rather than a char pointer, so that the row with an embedded zero byte keeps its
    // full length of 3.
    struct Case { std::string cp932; std::string utf8; };
    const Case cases[] = {
        {"\x81", kFFFD},                          // lone lead byte at the end
        {"ab\x90", "ab" + kFFFD},
        {"\x81 x", kFFFD + " x"},                 // lead byte without a trail byte
        {"\x85\x40z", kFFFD + "z"},               // unassigned pair: one character
        {"\x80\xA0\xFD\xFF", kFFFD + kFFFD + kFFFD + kFFFD},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\x90\x7D\x81", "\xE5\x9B\xB3" + kFFFD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(Cp932ToQString("\x81"), QString(QChar(0xFFFD)));
}

// One "?" stands for a whole character or broken sequence, not for each byte: E5 9B gives a single
// "?", and the "x" after it survives.
TEST(Encoding, CharactersWithoutCp932FormBecomeQuestionMarks)
{
    struct Case { std::string utf8; std::string cp932; };
    const Case cases[] = {
        {"\xF0\x9F\x98\x80", "?"},                // an emoji
        {"a\xC3\xA9z", "a?z"},                    // é
        {"\xE4\xB8\x82\xE5\x9B\xB3", "?\x90\x7D"},
        {"\xFF", "?"},                            // not UTF-8 at all
        {"\xE5\x9B", "?"},                        // a sequence cut short
        {"\xE5\x9Bx", "?x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
}

TEST(Encoding, LongTextsConvertWhole)
{
    std::string cp932;
    std::string utf8;
    for (int i = 0; i < 3000; ++i) {
        // The literal is split because a hex escape takes every hex digit that follows, so "\x7Da"
        // would be one escape. Each round adds 3 bytes here and 4 to the UTF-8 text, 9000 and
        // 12000 in all.
        cp932 += "\x90\x7D" "a";
        utf8 += "\xE5\x9B\xB3" "a";
    }
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
    EXPECT_EQ(Utf8ToCp932(utf8), cp932);
}
