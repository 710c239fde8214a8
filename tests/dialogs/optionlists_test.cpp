/*
 * Checks how the option lists pass between memory and the [OptionList] section of an ini file.
 * Each test has a temporary folder of its own, lets InitValueLists fill a TOptionValueLists from a
 * path there, and then looks at the lists or at what SaveValueLists wrote. Literals here are UTF-8
 * while lists and file text are CP932, so the helpers convert on the way in and out.
 */
#include "dialogs/optionlists.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct IniFolder {
    QTemporaryDir dir;
    AnsiString Path() const { return FromFileSystemPath(dir.path().toStdString()) + "/kuvo.ini"; }
    // A failed ASSERT_TRUE returns from the enclosing void function, so it ends Write but not the
    // test that called it.
    void Write(const std::string& utf8) const { ASSERT_TRUE(SafeSaveFile(Path(), Utf8ToCp932(utf8))); }
    // Opens the file anew on each call, so the answer is what is on disk; "?" comes back for a key
    // that is absent.
    AnsiString Read(const char* key) const { return TMemIniFile(Path()).ReadString(kOptionListSection, key, "?"); }
};

std::vector<std::string> Entries(const TStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(Cp932ToUtf8(list[i]));
    return out;
}

TEST(OptionListsTest, FirstRunWritesElevenKeysWithBuiltInEntries)
{
    IniFolder f;
    TOptionValueLists lists;
    lists.InitValueLists(f.Path());
    lists.SaveValueLists(f.Path());
    TStringList keys;
    TMemIniFile(f.Path()).ReadSection(kOptionListSection, keys);
    EXPECT_EQ(keys.Count(), 11);
    EXPECT_EQ(f.Read("listEditRotate"), "0,15,30,45,60,75,90,135,180,-15,-30,-45,-60,-75,-90,-135");
    EXPECT_EQ(f.Read("listEditScaleY"), "1.0,1.25,1.5,2.0,5.0,10.0,0.8,0.75,0.5,0.25");
    EXPECT_EQ(f.Read("listEditDy"), f.Read("listEditDx"));
    // Formats with a comma are stored in quotes, since a bare comma would split "#,##0" in two on
    // reading.
    EXPECT_EQ(f.Read("listTextForm1"), "\"#,##0\",\"#,##0.0\",\"#,##0.00\",\"#,##0.000\",0,0.0,0.00,0.000");
    // PrintZoomList is not saved, so its key is absent.
    EXPECT_EQ(f.Read("PrintZoomList"), "?");
}

TEST(OptionListsTest, StoredListReplacesBuiltIns)
{
    IniFolder f;
    f.Write("[OptionList]\nlistEditRotate=12.5,0,15\nlistBoxEdgeR=\nlistTexWidth=1 2,\"3 4\"\n");
    TOptionValueLists lists;
    lists.InitValueLists(f.Path());
    EXPECT_EQ(Entries(lists.listEditRotate), (std::vector<std::string>{"12.5", "0", "15"}));
    // An empty value keeps the built-in entries.
    EXPECT_EQ(lists.listBoxEdgeR.Count(), 8);
    // This list has no key in the file at all, which also leaves the built-in entries.
    EXPECT_EQ(lists.listEditScaleX.Count(), 10);
    // Blanks outside quotes separate entries as commas do.
    EXPECT_EQ(Entries(lists.listTexWidth), (std::vector<std::string>{"1", "2", "3 4"}));
}

TEST(OptionListsTest, AllSavedListsSurviveWriteAndReadQuotedEntriesIncluded)
{
    IniFolder f;
    // A foreign section goes in first, so the last check can show that saving the lists keeps it.
    f.Write("[main]\nkept=1\n");
    TOptionValueLists written;
    written.InitValueLists(f.Path());
    int n = 0;
    for (const auto& s : TOptionValueLists::kSaved) {
        TStringList& list = written.*s.list;
        list.Clear();
        list.Add(Sjis(u8"角 度"));
        list.Add("a,b");
        list.Add("say \"x\"");
        // The running number differs from list to list, so two lists that shared or swapped a key
        // would be noticed.
        list.Add(std::to_string(n++));
    }
    written.SaveValueLists(f.Path());

    TOptionValueLists read;
    read.InitValueLists(f.Path());
    n = 0;
    for (const auto& s : TOptionValueLists::kSaved) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(Entries(read.*s.list), (std::vector<std::string>{"角 度", "a,b", "say \"x\"", std::to_string(n++)}));
    }
    EXPECT_EQ(TMemIniFile(f.Path()).ReadString("main", "kept", ""), "1");
}

TEST(OptionListsTest, UnsavedListsAlwaysStartBuiltIn)
{
    IniFolder f;
    // The stored 9s must be ignored, as these lists are not read from the file.
    f.Write("[OptionList]\nPrintZoomList=9\nBoxPointCountList=9\nBoxPositionList=9\n");
    TOptionValueLists lists;
    lists.InitValueLists(f.Path());
    EXPECT_EQ(lists.PrintZoomList.Count(), 8);
    EXPECT_EQ(Entries(lists.BoxPointCountList), (std::vector<std::string>{"3", "4", "5", "6", "8", "10", "12"}));
    EXPECT_EQ(Entries(lists.BoxPositionList).front(), "左・上");
    EXPECT_EQ(Entries(lists.BoxPositionList2), Entries(lists.BoxPositionList));
    EXPECT_EQ(Entries(lists.DirectionList), (std::vector<std::string>{"任意", "Ｘ", "Ｙ", "ＸＹ", "ＸＹ"}));
}

TEST(OptionListsTest, MissingFileReadsDefaults)
{
    // Nothing is written here, so InitValueLists gets a path with no file behind it.
    IniFolder f;
    TOptionValueLists lists;
    lists.InitValueLists(f.Path());
    EXPECT_EQ(lists.listEditRotate.Count(), 16);
    EXPECT_EQ(lists.listTexWidth.Count(), 6);
}

}  // namespace
