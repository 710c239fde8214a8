/*
 * Pins down how TStringList behaves in its text forms, name=value lines, attached objects, sorting
 * and files. Most text tests run a table of cases, building a list with ListOf or a setter and
 * comparing it through Items. Strings are CP932 bytes, so some cases use characters whose second
 * byte looks like ASCII. Failures come in two kinds: a bad index or a forbidden change raises
 * EStringListError, while file calls return false.
 */
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/stringlist.h"

#include <QTemporaryDir>
#include "tests/common/string_items.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using string_items::Items;
using string_items::ListOf;

}  // namespace

TEST(StringList, CommaTextWriting)
{
    struct Case { std::vector<AnsiString> items; AnsiString text; };
    // An item is quoted when it holds a blank, tab, comma or quote, and inner quotes are doubled.
    // A lone empty item is written as a pair of quotes, since plain empty text already means an
    // empty list; between other items nothing is needed.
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
    // Commas make empty items, blanks do not: "a,," style gaps and a trailing comma each give one,
    // while a run of blanks counts as a single separator. A closing quote also ends its item, so
    // "ab"cd gives two.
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
        // Setting the text must replace what the list held; this item would show up if it only
        // appended.
        list.Add("old");
        list.SetCommaText(c.text);
        EXPECT_EQ(Items(list), c.items) << c.text;
    }
}

TEST(StringList, CommaTextRoundTrip)
{
    // Blanks at the start or end would be lost in reading if the writer left them unquoted.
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
    // Blanks still separate beside the chosen delimiter, so "b c" gives two items, while the
    // quoted semicolon stays inside its own.
    list.SetDelimitedText("a;b c;\"d;e\"");
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"a", "b", "c", "d;e"}));
    EXPECT_EQ(list.DelimitedText(), "a;b;c;\"d;e\"");
    // CommaText ignores the list's own delimiter, and without a comma in it d;e needs no quotes
    // here.
    EXPECT_EQ(list.CommaText(), "a,b,c,d;e");
}

TEST(StringList, TextSplitsAtEveryLineEnd)
{
    struct Case { AnsiString text; std::vector<AnsiString> items; };
    // A line end closes a line rather than opening another, so "a\r\n" is one item and only a
    // second line end adds an empty one.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {""}},
        {"a\n\rb", {"a", "", "b"}},                // LF CR is two line ends
        {" x \t", {" x \t"}},                       // lines are not trimmed
        {Sjis(u8"表\r\n①"), {Sjis(u8"表"), Sjis(u8"①")}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Items(list), c.items) << c.text;
    }
    // Writing ends each item with CR LF, the last one included, whatever line ends the text was
    // read with.
    EXPECT_EQ(ListOf({"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
    EXPECT_EQ(ListOf({}).Text(), "");
}

TEST(StringList, NamesAndValues)
{
    TStringList list;
    // Gives items 0 to 5: a doubled name, a name with a blank before the equals sign, a line
    // without one, an empty name and a value that holds a second equals sign.
    list.SetText("Width=800\nleft = 5\nplain\n=empty name\nWidth=900\nk=a=b");
    EXPECT_EQ(list.IndexOfName("width"), 0);
    EXPECT_EQ(list.Values("WIDTH"), "800");
    EXPECT_EQ(list.Values("left "), " 5");         // nothing is trimmed
    EXPECT_EQ(list.Values("left"), "");
    EXPECT_EQ(list.IndexOfName("plain"), -1);
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(2), "");
    // Item 3 has an empty name and item 2 has no equals sign at all; Names() answers both alike.
    EXPECT_EQ(list.Names(3), "");
    EXPECT_EQ(list.Values("k"), "a=b");
    EXPECT_EQ(list.Names(5), "k");

    // The whole line is rewritten, so it takes the spelling given here, and the later Width line
    // is left alone.
    list.SetValues("width", "1024");                // first line of the name
    EXPECT_EQ(list[0], "width=1024");
    EXPECT_EQ(list[4], "Width=900");
    list.SetValues("new", "v");
    EXPECT_EQ(list[list.Count() - 1], "new=v");
    list.SetValues("NEW", "");                      // an empty value deletes
    EXPECT_EQ(list.IndexOfName("new"), -1);
    list.SetValues("absent", "");
    // Still the six lines read at first: new was added and deleted, and an empty value for an
    // unknown name adds nothing.
    EXPECT_EQ(list.Count(), 6);
}

TEST(StringList, PictureIndexMap)
{
    // A name list of copied pictures: the plain line marks the copy, the
    // name=value line gives its new index.
    TStringList map;
    map.Add("5");
    // The plain "5" has no equals sign and so is not a line of that name; a new line is added
    // instead of changing it. IndexOf compares whole items and still finds the plain one.
    map.SetValues("5", "0");
    EXPECT_EQ(Items(map), (std::vector<AnsiString>{"5", "5=0"}));
    EXPECT_EQ(map.IndexOf("5"), 0);
    EXPECT_EQ(map.Values("5"), "0");
}

TEST(StringList, IndexOfIgnoresAsciiCase)
{
    TStringList list = ListOf({"Alpha", "beta", Sjis(u8"図")});
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("Beta"), 1);
    EXPECT_EQ(list.IndexOf(Sjis(u8"図")), 2);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);
}

TEST(StringList, ObjectsTravelWithTheirStrings)
{
    // The objects are addresses of locals that the test only compares; the list must not free
    // them.
    int a = 1, b = 2, c = 3;
    TStringList list;
    list.AddObject("c", &c);
    list.AddObject("a", &a);
    list.InsertObject(1, "b", &b);
    EXPECT_EQ(list.Objects(1), &b);
    EXPECT_EQ(list.IndexOfObject(&a), 2);
    list.Sort();
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"a", "b", "c"}));
    EXPECT_EQ(list.Objects(0), &a);
    EXPECT_EQ(list.Objects(2), &c);
    list.Exchange(0, 2);
    EXPECT_EQ(list.Objects(0), &c);
    // Move takes the item out and puts it back at the new index: c, b, a becomes b, a, c, whereas
    // Exchange only swaps two places.
    list.Move(0, 2);
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"b", "a", "c"}));
    EXPECT_EQ(list.Objects(2), &c);
    list.SetObjects(0, nullptr);
    list.Delete(0);
    EXPECT_EQ(list.Objects(0), &a);
    EXPECT_EQ(list.IndexOfObject(&b), -1);
    list.SetStrings(0, "z");
    EXPECT_EQ(list.Strings(0), "z");
}

TEST(StringList, SortedLists)
{
    TStringList list;
    list.SetText("pear\nApple\nfig");
    list.SetSorted(true);
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"Apple", "fig", "pear"}));
    EXPECT_EQ(list.Add("Banana"), 1);
    // An ignored duplicate returns the index of the item already there, found without regard to
    // case.
    EXPECT_EQ(list.Add("APPLE"), 0);                // duplicates ignored by default
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf("PEAR"), 3);
    EXPECT_EQ(list.IndexOf("kiwi"), -1);
    int index = -1;
    EXPECT_FALSE(list.Find("grape", index));
    // When nothing is found, index tells where the text would go: after Apple, Banana and fig,
    // thus 3.
    EXPECT_EQ(index, 3);
    // A caller's choice of position could break the order that Find relies on, so a sorted list
    // refuses it.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.Exchange(0, 1), EStringListError);

    list.SetDuplicates(TDuplicates::dupAccept);
    list.Add("fig");
    EXPECT_EQ(list.Count(), 5);
    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add("FIG"), EStringListError);

    list.SetCommaText("c,b,a");                     // a sorted list sorts what it reads
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"a", "b", "c"}));
}

TEST(StringList, IndexesOutOfRangeRaise)
{
    // With one item, index 1 is past the end for reading and deleting, yet valid for Insert, where
    // it means appending.
    TStringList list = ListOf({"a"});
    EXPECT_THROW(list[1], EStringListError);
    EXPECT_THROW(list[-1], EStringListError);
    EXPECT_THROW(list.Delete(1), EStringListError);
    EXPECT_THROW(list.Objects(5), EStringListError);
    EXPECT_THROW(list.Names(1), EStringListError);
    EXPECT_THROW(list.Insert(2, "x"), EStringListError);
    list.Insert(1, "b");                            // inserting at the end is allowed
    EXPECT_EQ(list.Count(), 2);
}

TEST(StringList, AddStringsToItself)
{
    TStringList list = ListOf({"a", "b"});
    // The source grows while it is being copied, so the copying must stop at the two items it had
    // at the start.
    list.AddStrings(list);
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"a", "b", "a", "b"}));
}

TEST(StringList, FilesRoundTrip)
{
    QTemporaryDir dir;
    const AnsiString folder = QStringToCp932(dir.path()) + "/";
    TStringList list = ListOf({"one", "", Sjis(u8"図形①髙"), "last"});
    ASSERT_TRUE(list.SaveToFile(folder + "History.zzz"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder + "History.zzz", bytes));
    EXPECT_EQ(bytes, "one\r\n\r\n" + Sjis(u8"図形①髙") + "\r\nlast\r\n");

    TStringList back;
    ASSERT_TRUE(back.LoadFromFile(folder + "History.zzz"));
    EXPECT_EQ(Items(back), Items(list));

    ASSERT_TRUE(SafeSaveFile(folder + "unix.txt", "a\nb\rc"));
    ASSERT_TRUE(back.LoadFromFile(folder + "unix.txt"));
    EXPECT_EQ(Items(back), (std::vector<AnsiString>{"a", "b", "c"}));

    // a file that cannot be read leaves the list as it was
    EXPECT_FALSE(back.LoadFromFile(folder + "missing.txt"));
    // A folder cannot be read as a file either; the count below is still that of unix.txt.
    EXPECT_FALSE(back.LoadFromFile(folder));
    EXPECT_EQ(back.Count(), 3);
    EXPECT_FALSE(list.SaveToFile(folder + "no/such/folder.txt"));
}
