#include "geometry/splitters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string line;
    std::vector<std::string> fields;
};

std::vector<std::string> Fields(const TStringList& list)
{
    std::vector<std::string> v;
    for (int i = 0; i < list.Count(); ++i)
        v.push_back(list[i]);
    return v;
}

std::vector<std::string> TokenSplit(const std::string& line, const char* delimiters = ",")
{
    TTokenReader reader;
    reader.SetDelimiters(delimiters);
    TStringList out;
    reader.Split(line, &out);
    return Fields(out);
}

std::vector<std::string> CsvSplit(const std::string& line)
{
    TAsciiCharSet set;
    TStringList out;
    SplitCsvText(CsvDelimiterSet(set), line, &out);
    return Fields(out);
}

// Cases on which both splitters agree.
const Case kCommonCases[] = {
    {"a,b", {"a", "b"}},
    {"a,,b", {"a", "b"}},
    {"a,", {"a", ""}},
    {",a", {"a"}},
    {"", {""}},
    {",,,", {""}},
    {" a b , c ", {"ab", "c"}},
    {"\ta\r\n", {"a"}},
    {"\"a b\",c", {"a b", "c"}},
    {"\"a,b\"", {"a,b"}},
    {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    {"x\"\"y", {"x\"y"}},
    {"\"open, never closed", {"open, never closed"}},
    {"\x83\x7C,\x95\x5C", {"\x83\x7C", "\x95\x5C"}},  // ポ,表
    {"\x81", {"\x81"}},                               // a lead byte at the end
};

}  // namespace

TEST(TokenReader, SplitsAtCommas)
{
    for (const Case& c : kCommonCases)
        EXPECT_EQ(TokenSplit(c.line), c.fields) << c.line;
}

TEST(TokenReader, OnlyTheDoubleQuoteQuotes)
{
    const Case cases[] = {
        {"'x,y'", {"'x", "y'"}},
        {"it's,ok", {"it's", "ok"}},
        {"\"'\"", {"'"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokenSplit(c.line), c.fields) << c.line;
}

TEST(TokenReader, DelimitersAndDoubleByteCharacters)
{
    TTokenReader reader;
    EXPECT_FALSE(reader.IsDelimiter(','));  // none after construction
    reader.SetDelimiters(",;");
    EXPECT_TRUE(reader.IsDelimiter(','));
    EXPECT_TRUE(reader.IsDelimiter(';'));
    EXPECT_FALSE(reader.IsDelimiter('|'));
    EXPECT_FALSE(reader.IsDelimiter('\0'));

    EXPECT_EQ(TokenSplit("a;b,c", ",;"), (std::vector<std::string>{"a", "b", "c"}));
    // ポ is 0x83 0x7C: its second byte is "|" but the character stays whole.
    EXPECT_EQ(TokenSplit("\x83\x7C" "a|b\x83\x7C", "|"),
              (std::vector<std::string>{"\x83\x7C" "a", "b\x83\x7C"}));
    // ソ (0x83 0x5C) and ー (0x81 0x5B): second bytes are no delimiters either.
    EXPECT_EQ(TokenSplit("\x83\x5C\\\x81\x5B", "\\["),
              (std::vector<std::string>{"\x83\x5C", "\x81\x5B"}));
    // Blanks between double-byte characters vanish like any other blank.
    EXPECT_EQ(TokenSplit("\x82\xA0 \x82\xA2", ","), (std::vector<std::string>{"\x82\xA0\x82\xA2"}));
}

TEST(TokenReader, SplitClearsTheList)
{
    TTokenReader reader;
    reader.SetDelimiters(",");
    TStringList out;
    out.Add("old");
    reader.Split("x", &out);
    EXPECT_EQ(Fields(out), (std::vector<std::string>{"x"}));
    reader.Split("x", nullptr);  // no list: nothing to do
}

TEST(SplitCsvText, SplitsAtCommas)
{
    for (const Case& c : kCommonCases)
        EXPECT_EQ(CsvSplit(c.line), c.fields) << c.line;
}

TEST(SplitCsvText, ApostrophesQuoteToo)
{
    const Case cases[] = {
        {"'x,y'", {"x,y"}},
        {"'a b',c", {"a b", "c"}},
        {"x''y", {"x\"y"}},       // any two quote characters stand for one double quote
        {"x'\"y", {"x\"y"}},
        {"\"it's\"", {"its"}},    // the apostrophe toggles quoting inside double quotes
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvSplit(c.line), c.fields) << c.line;
}

TEST(SplitCsvText, DelimiterSet)
{
    TAsciiCharSet set;
    set.set('x');
    CsvDelimiterSet(set);
    EXPECT_EQ(set.count(), 1u);
    EXPECT_TRUE(set.test(','));

    set.set('|');
    TStringList out;
    SplitCsvText(set, "a|b,\x83\x7C\xDF", &out);
    EXPECT_EQ(Fields(out), (std::vector<std::string>{"a", "b", "\x83\x7C\xDF"}));
    // A palette line: name, then colour text.
    SplitCsvText(CsvDelimiterSet(set), "\"Light red\", 255", &out);
    EXPECT_EQ(Fields(out), (std::vector<std::string>{"Light red", "255"}));
}
