#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/stringlist.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<AnsiString> Items(const TStringList& list)
{
    std::vector<AnsiString> r;
    for (int i = 0; i < list.Count(); ++i)
        r.push_back(list[i]);
    return r;
}

TStringList ListOf(const std::vector<AnsiString>& items)
{
    TStringList list;
    for (const AnsiString& s : items)
        list.Add(s);
    return list;
}

}  // namespace

TEST(StringList, CommaTextWriting)
{
    struct Case { std::vector<AnsiString> items; AnsiString text; };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a", "", "b"}, "a,,b"},
        {{"a b"}, "\"a b\""},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"1.5", "-2", "x=y"}, "1.5,-2,x=y"},
        {{Sjis(u8"図形"), Sjis(u8"表示 名")}, Sjis(u8"図形,\"表示 名\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListOf(c.items).CommaText(), c.text) << c.text;
}

TEST(StringList, CommaTextReading)
{
    struct Case { AnsiString text; std::vector<AnsiString> items; };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"\"\"", {""}},
        {"a,b", {"a", "b"}},
        {"a b  c", {"a", "b", "c"}},            // blanks separate outside quotes
        {" a , b ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"\"a, b\",c", {"a, b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open", {"open"}},                   // a missing closing quote ends at the end
        {"\"ab\"cd", {"ab", "cd"}},
        {Sjis(u8"表,ソ"), {Sjis(u8"表"), Sjis(u8"ソ")}},  // trail bytes 0x5C
    };
    for (const Case& c : cases) {
        TStringList list;
        list.Add("old");
        list.SetCommaText(c.text);
        EXPECT_EQ(Items(list), c.items) << c.text;
    }
}

TEST(StringList, CommaTextRoundTrip)
{
    const std::vector<std::vector<AnsiString>> cases = {
        {"plain", "with space", "", "\"quoted\"", "a,b", " lead", "trail "},
        {""},
        {Sjis(u8"①髙"), Sjis(u8"ＭＳ ゴシック"), "x"},
    };
    for (const auto& items : cases) {
        TStringList back;
        back.SetCommaText(ListOf(items).CommaText());
        EXPECT_EQ(Items(back), items);
    }
}

TEST(StringList, DelimitedTextWithOwnDelimiter)
{
    TStringList list;
    list.SetDelimiter(';');
    list.SetDelimitedText("a;b c;\"d;e\"");
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"a", "b", "c", "d;e"}));
    EXPECT_EQ(list.DelimitedText(), "a;b;c;\"d;e\"");
    EXPECT_EQ(list.CommaText(), "a,b,c,d;e");
}
