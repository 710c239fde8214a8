// The value store "macro.val": what the saves write, what later runs read,
// and the keys and texts it refuses.

#include "tests/macro/macro_fixture.h"

#include "macro/valuestore.h"
#include "platform/inifile.h"

#include <fstream>
#include <string>

namespace {

// Saves and loads values through a TValueStore and through macro programs, both working on
// macro.val in the settings folder, which SetUp deletes before a test begins. Numbers are kept in
// the section VAL and texts in TEXT, so one key can hold both at once. A save reports a refusal as
// its result, and a load returns the given default when the entry is absent or unusable. FileText
// returns the raw bytes of the file, for the checks of its exact layout and of a file that must
// stay unchanged.
std::string FileText(const AnsiString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

TEST_F(MacroTest, NumbersAreStoredInSinglePrecisionWithFifteenDigits)
{
    // 0.1 is rounded to the nearest float before it is written, hence 0.100000001490116; 2.5 and 3
    // are exact in a float and stay short.
    const TValueStore store(Folder());
    const struct {
        double value;
        const char* written;
    } cases[] = {{0.1, "0.100000001490116"}, {123.456, "123.456001281738"}, {2.5, "2.5"}, {3, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(store.SaveNumber("n", c.value), TStoreRefusal::None);
        const std::string text = FileText(store.FileName());
        // The entry has to follow its section's heading directly, so the save of a later row must
        // replace the earlier n rather than add a second line.
        EXPECT_NE(text.find("[VAL]\r\nn=" + std::string(c.written) + "\r\n"), std::string::npos) << text;
    }
}

TEST_F(MacroTest, ALaterRunReadsWhatWasStored)
{
    const TValueStore store(Folder());
    ASSERT_EQ(store.SaveNumber("n", 3), TStoreRefusal::None);
    ASSERT_EQ(store.SaveNumber("f", 0.1), TStoreRefusal::None);
    ASSERT_EQ(store.SaveText("n", U8("図面")), TStoreRefusal::None);
    EXPECT_EQ(Run("a = load_from_val(\"n\", 0)\nb = load_from_val(\"N\", 0)\nc = load_from_val(\"f\", 0)\n"
                  "d = load_from_val(\"none\", 0.1)\nt = load_from_text(\"n\", \"x\")\n"
                  "u = load_from_text(\"none\", \"既定\")"),
              AnsiString());
    EXPECT_EQ(Number("a"), 3);
    EXPECT_EQ(Number("b"), 3);  // N and n are one entry
    // Needs a tolerance, because the 15 digits in the file are slightly less than the float they
    // came from.
    EXPECT_NEAR(Number("c"), double(0.1f), 1e-15);
    // A default is narrowed to single precision too, but takes no way through digits, so it
    // compares exactly.
    EXPECT_EQ(Number("d"), double(0.1f));
    EXPECT_EQ(Text("t"), U8("図面"));
    EXPECT_EQ(Text("u"), U8("既定"));
}

TEST_F(MacroTest, TheStoreKeepsOneEntryPerKeyAndTheOtherSections)
{
    {
        // The block closes the stream, and so finishes the file, before the store opens it.
        std::ofstream out(FileSystemPath(Folder() + "/macro.val"), std::ios::binary);
        out << "[Mine]\r\nkeep=yes\r\n[VAL]\r\nN=1\r\nbad=abc\r\n";
    }
    const TValueStore store(Folder());
    // The key differs from the stored N in case alone, so the 1 is overwritten and no second entry
    // appears.
    ASSERT_EQ(store.SaveNumber("n", 7), TStoreRefusal::None);
    ASSERT_EQ(store.SaveText("n", "seven"), TStoreRefusal::None);
    const TMemIniFile ini(store.FileName());
    EXPECT_EQ(ini.ReadString("Mine", "keep", ""), AnsiString("yes"));
    EXPECT_EQ(ini.ReadString("VAL", "n", ""), AnsiString("7"));
    EXPECT_EQ(ini.ReadString("TEXT", "N", ""), AnsiString("seven"));
    TStringList keys;
    ini.ReadSection("VAL", keys);
    EXPECT_EQ(keys.Count(), 2);  // N (now 7) and bad
    // A stored value that is no number reads as missing.
    EXPECT_EQ(store.LoadNumber("bad", 2), 2);
}

TEST_F(MacroTest, KeysAndTextsTheFileCannotHoldAreRefused)
{
    const TValueStore store(Folder());
    // Gives the file some content, so that the comparison after the refusals has something to
    // lose.
    ASSERT_EQ(store.SaveText("keep", "1"), TStoreRefusal::None);
    const std::string before = FileText(store.FileName());
    // These keys would not read back as written: an equals sign ends the key, a line break splits
    // the entry, and a bracket or semicolon in front, even after a blank, turns the line into a
    // heading or a comment.
    const char* badKeys[] = {"a=b", "a\nb", "a\rb", "[k]", " [k", ";k", "=", "x\n"};
    for (const char* key : badKeys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.SaveNumber(key, 1), TStoreRefusal::Key);
        EXPECT_EQ(store.SaveText(key, "v"), TStoreRefusal::Key);
    }
    EXPECT_EQ(store.SaveText("k", "line\nbreak"), TStoreRefusal::Text);
    EXPECT_EQ(store.SaveText("k", "line\rbreak"), TStoreRefusal::Text);
    EXPECT_EQ(FileText(store.FileName()), before);
    // Keys and texts that only look odd are kept as they are.
    EXPECT_EQ(store.SaveText(U8("キー[1];"), U8("a=b;c[d]")), TStoreRefusal::None);
    // Brackets and semicolons later in the key do no harm, and the text may hold an equals sign
    // because the first one on the line has already ended the key.
    EXPECT_EQ(store.LoadText(U8("キー[1];"), ""), U8("a=b;c[d]"));
}

TEST_F(MacroTest, ARefusalEndsTheRunWithTheCommandsArgumentError)
{
    // A refused key is reported as argument 1 and a refused text as argument 2 of the named
    // command; no refusal gives an empty message.
    EXPECT_EQ(StoreRefusalMessage("save_to_val", TStoreRefusal::Key), U8("save_to_val第1引数エラー"));
    EXPECT_EQ(StoreRefusalMessage("save_to_text", TStoreRefusal::Key), U8("save_to_text第1引数エラー"));
    EXPECT_EQ(StoreRefusalMessage("save_to_text", TStoreRefusal::Text), U8("save_to_text第2引数エラー"));
    EXPECT_EQ(StoreRefusalMessage("save_to_text", TStoreRefusal::None), AnsiString());
}

TEST_F(MacroTest, AMissingStoreGivesTheDefaults)
{
    const TValueStore store(Folder());
    // The number comes back in single precision, as a stored one would, while the text default is
    // returned as given.
    EXPECT_EQ(store.LoadNumber("n", 0.1), double(0.1f));
    EXPECT_EQ(store.LoadText("n", "d"), AnsiString("d"));
}

}  // namespace
