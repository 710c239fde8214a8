#include "platform/ansistring.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

TEST(AnsiString, LeadByteRanges)
{
    struct Case { unsigned char byte; bool lead; };
    const Case cases[] = {
        {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
        {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}, {'A', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLeadByte(c.byte), c.lead) << int(c.byte);
}

TEST(AnsiString, TrimRemovesOnlyBlankBytes)
{
    struct Case { AnsiString in, both, left, right; };
    const Case cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {" a b ", "a b", "a b ", " a b"},
        {"\t\r\nx\x01", "x", "x\x01", "\t\r\nx"},
        {std::string("\0x\0", 3), "x", std::string("x\0", 2), std::string("\0x", 2)},
        // "　" (0x81 0x40) is a full-width blank: a character, not a blank byte
        {Sjis(u8" 表　"), Sjis(u8"表　"), Sjis(u8"表　"), Sjis(u8" 表　")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.in), c.both);
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
    }
}

TEST(AnsiString, CaseFoldingTouchesAsciiLettersOnly)
{
    // "ａ" is 0x82 0x81 and "ソ" is 0x83 0x5C; "ア" is 0x83 0x41 with an ASCII
    // "A" as trail byte, and "ぁ" is 0x82 0x9F.
    EXPECT_EQ(UpperCase("abcXYZ 1_z"), "ABCXYZ 1_Z");
    EXPECT_EQ(LowerCase("abcXYZ 1_Z"), "abcxyz 1_z");
    EXPECT_EQ(UpperCase(Sjis(u8"aアｂ")), Sjis(u8"Aアｂ"));
    EXPECT_EQ(LowerCase(Sjis(u8"Aア")), Sjis(u8"aア"));
}

TEST(AnsiString, CompareText)
{
    struct Case { AnsiString a, b; int sign; };
    const Case cases[] = {
        {"", "", 0}, {"abc", "ABC", 0}, {"Section", "SECTION", 0}, {"a", "b", -1},
        {"B", "a", 1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"_", "a", 1},                       // letters fold to upper case, and "_" > "A"
        {Sjis(u8"ア"), Sjis(u8"ア"), 0},
        {Sjis(u8"ア"), "\x83" "a", -1},      // trail bytes are compared as they are
    };
    for (const Case& c : cases) {
        const int r = CompareText(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(SameText(c.a, c.b), c.sign == 0);
    }
}
