/*
 * Checks the text layer under the figure records: the writers that put tag, key and list lines
 * into a TRecordWriter, and the functions that turn numbers and flags into text and back. The
 * writer tests collect their output and compare it line by line through Lines, so order and indent
 * count as well as content. The value tests call the functions directly, several with tables of
 * inputs, and pin down which odd input takes the caller's fallback, which wraps and which is
 * clamped.
 */
#include "figures/records.h"

#include "tests/common/figure_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using kuvo_test::Lines;

TEST(RecordLinesTest, TagKeyAndListLinesCarryTheIndent)
{
    TRecordWriter out;
    WriteTagLine(&out, "\t", "polygon");
    WriteKeyLine(&out, "\t", "filename", "a=b.png");
    WriteRealKey(&out, "\t", "tw", 2.5);
    WriteSignedKey(&out, "\t", "pc", -1);
    // The 32 bits of -1 are taken as unsigned, 2^32 - 1 = 4294967295, where the signed writer
    // above keeps the minus sign.
    WriteUnsignedKey(&out, "\t", "ap", -1);
    // Flags are normalised to one digit, so 2 comes out as 1.
    WriteFlagKey(&out, "\t", "cflg", 2);
    WriteFlagKey(&out, "\t", "fflg", 0);
    TStringList rows;
    rows.Add("1,2");
    rows.Add("3,4");
    WriteListLines(&out, "\t", "xy", rows);
    // An empty list still writes its opening and closing lines.
    WriteListLines(&out, "", "strings", TStringList());
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "\t/polygon",
                              "\t.filename=a=b.png",
                              "\t.tw=2.5",
                              "\t.pc=-1",
                              "\t.ap=4294967295",
                              "\t.cflg=1",
                              "\t.fflg=0",
                              "\t.xy {",
                              "\t\t1,2",
                              "\t\t3,4",
                              "\t}",
                              ".strings {",
                              "}",
                          }));
}

TEST(RecordLinesTest, LineBreaksInValuesStayOnTheirLine)
{
    TRecordWriter out;
    // The CR and the LF each turn into one blank, so the pair gives two. Left in, the break would
    // put "/line" at the start of a line, where it has the form of a tag.
    WriteKeyLine(&out, "\t", "name", "a\r\n/line\n.x1=5");
    TStringList rows;
    rows.Add("one\ntwo");
    WriteListLines(&out, "", "strings", rows);
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "\t.name=a  /line .x1=5",
                              ".strings {",
                              "\tone two",
                              "}",
                          }));
    // Also after the list went through the text form.
    TStringList reread;
    // One key line and three list lines make 4; a break that survived in a value would raise the
    // count.
    reread.SetText(out.Bytes());
    EXPECT_EQ(reread.Count(), 4);
}

TEST(RecordValuesTest, RealTextIsGeneralFormatWithFifteenDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {0.15, "0.15"},
        {-0.5, "-0.5"},
        {100.0, "100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-0.000012, "-1.2E-5"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {2.5e20, "2.5E20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RealText(c.value), c.text) << c.value;
        // Compared with the number the text stands for, not with c.value, because 1/3 loses its
        // digits beyond the fifteenth. The fallback -7 is in no row, so a refused text cannot
        // pass.
        EXPECT_EQ(ReadReal(RealText(c.value), -7.0), std::stod(c.text)) << c.text;
    }
}

TEST(RecordValuesTest, IntegerTexts)
{
    EXPECT_EQ(SignedText(-1), "-1");
    EXPECT_EQ(SignedText(16777215), "16777215");
    EXPECT_EQ(SignedText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(UnsignedText(-1), "4294967295");
    EXPECT_EQ(UnsignedText(255), "255");
    EXPECT_EQ(FlagText(0), "0");
    EXPECT_EQ(FlagText(1), "1");
    EXPECT_EQ(FlagText(200), "1");
}

TEST(RecordValuesTest, ReadersApplyTheirFallbacks)
{
    EXPECT_EQ(ReadReal("2.25", 1.0), 2.25);
    EXPECT_EQ(ReadReal(" 2.25 ", 1.0), 2.25);
    EXPECT_EQ(ReadReal("abc", 1.0), 1.0);
    EXPECT_EQ(ReadReal("", 1.0), 1.0);
    EXPECT_EQ(ReadReal("1,000", 1.0), 1.0);
    EXPECT_EQ(ReadReal("2.5x", 1.0), 1.0);
    EXPECT_EQ(ReadReal("NAN", 1.0), 1.0);
    EXPECT_EQ(ReadReal("INF", 1.0), 1.0);

    EXPECT_EQ(ReadInt("-12", 5), -12);
    EXPECT_EQ(ReadInt("1.5", 5), 5);
    EXPECT_EQ(ReadInt("", 5), 5);
    // Beyond the signed 32-bit range the fallback is taken; the value does not wrap to -1.
    EXPECT_EQ(ReadInt("4294967295", 5), 5);

    // A number that fits 32 bits keeps its low byte: 300 - 256 = 44, and -1 gives 255. Text that
    // is no number, or 99999999999, which does not fit, gives the fallback.
    const struct {
        const char* text;
        int fallback;
        int expected;
    } bytes[] = {
        {"300", 1, 44}, {"255", 1, 255}, {"256", 1, 0}, {"-1", 1, 255},
        {"", 1, 1},     {"x", 0, 0},     {"7", 0, 7},   {"99999999999", 1, 1},
    };
    for (const auto& c : bytes)
        EXPECT_EQ(ReadByte(c.text, static_cast<std::uint8_t>(c.fallback)), c.expected) << c.text;

    EXPECT_TRUE(ReadFlag("1", false));
    // A readable number other than 1 is false even when the fallback is true; the fallback serves
    // text such as "?".
    EXPECT_FALSE(ReadFlag("2", true));
    EXPECT_FALSE(ReadFlag("0", true));
    EXPECT_TRUE(ReadFlag("?", true));
    EXPECT_FALSE(ReadFlag("?", false));

    EXPECT_EQ(ReadTruncated("2.9", 0.0), 2);
    EXPECT_EQ(ReadTruncated("-2.9", 0.0), -2);
    // The fallback is truncated too, 3.7 to 3. Readable values out of range stop at the int32
    // limits.
    EXPECT_EQ(ReadTruncated("x", 3.7), 3);
    EXPECT_EQ(ReadTruncated("1e20", 0.0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ReadTruncated("-1e20", 0.0), std::numeric_limits<std::int32_t>::min());
}

TEST(RecordValuesTest, ExpressionsAcceptCalculatorFormsAndGiveZeroOtherwise)
{
    EXPECT_EQ(ReadExpression("12.5"), 12.5);
    // The comma groups thousands here, whereas ReadReal refuses the same text.
    EXPECT_EQ(ReadExpression("1,000"), 1000.0);
    EXPECT_EQ(ReadExpression("2+3"), 5.0);
    EXPECT_EQ(ReadExpression(""), 0.0);
    EXPECT_EQ(ReadExpression("abc"), 0.0);
}

TEST(RecordValuesTest, ImportedImageIndexMovesPastTheDocumentsPictures)
{
    // The base is added to an index of 0 or more, 2 + 3 = 5. Negative or unreadable text gives -1
    // without the shift, so "no picture" cannot turn into a real index.
    const struct {
        const char* text;
        int base;
        int expected;
    } cases[] = {
        {"0", 3, 3},
        {"2", 3, 5},
        {"2", 0, 2},
        {"-1", 3, -1},
        {"-5", 3, -1},
        {"", 3, -1},
        {"abc", 3, -1},
        {"2147483647", 1, -1},  // past the range: no picture
        {"2147483646", 1, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadImportedImageIndex(c.text, c.base), c.expected) << c.text << "+" << c.base;
}

}  // namespace
