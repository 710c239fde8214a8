/*
 * Writes small INI texts into a temporary folder, opens them with TMemIniFile and compares typed
 * reads, section lists and saved bytes with what is expected. Edits stay in the object until
 * UpdateFile, so the tests look at the raw bytes on disk as well as at the object's answers. Where
 * saved text must also be readable, a second object is opened on the same path.
 */
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <QTemporaryDir>
#include "tests/common/string_items.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    AnsiString Path(const char* name = "kuvo.ini") const { return QStringToCp932(dir_.path()) + "/" + name; }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value; a failed save is
    // reported and the test runs on.
    AnsiString WriteFile(const std::string& bytes, const char* name = "kuvo.ini") const
    {
        const AnsiString path = Path(name);
        EXPECT_TRUE(SafeSaveFile(path, bytes));
        return path;
    }
    static std::string Read(const AnsiString& path)
    {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }
    static std::vector<AnsiString> Items(const TStringList& list) { return string_items::Items(list); }

    // A new fixture is built for each test, and the folder is deleted with it, so no test sees
    // another's kuvo.ini.
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(IniFileTest, RoundTripKeepsTheFileAsItWas)
{
    // Holds what a rewrite could lose: comments, padding, blank lines, a line without "=", and 表,
    // whose second CP932 byte is a backslash. Line ends are CR LF, as UpdateFile writes them.
    const std::string text =
        "; settings\r\n"
        "[mForm]\r\n"
        "Left=10\r\n"
        "  Top = 20  \r\n"
        "; a comment inside\r\n"
        "\r\n"
        "[Unknown Section]\r\n"
        "odd line without equals\r\n"
        "Key=" + Sjis(u8"表示①髙") + "\r\n"
        "\r\n"
        "[OptionList]\r\n"
        "Rotate=\"1 2\",3,\"a\"\"b\"\r\n";
    const AnsiString path = WriteFile(text);
    TMemIniFile ini(path);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(path), text);
}

TEST_F(IniFileTest, WritesGoToTheirPlaces)
{
    // The input has bare LF ends; after saving, each line ends in CR LF, also the untouched ones.
    const AnsiString path = WriteFile(
        "[mForm]\nLeft=10\n  Top = 20  \n; end of mForm\n\n[Other]\nx=1\n");
    TMemIniFile ini(path);
    ini.WriteInteger("MFORM", "top", 30);         // keeps the key's spelling and place
    ini.WriteInteger("mForm", "Width", 800);      // after the section's last entry
    ini.WriteString("New", "Name", Sjis(u8"図面"));
    ini.WriteBool("Other", "Flag", true);
    EXPECT_EQ(Read(path), "[mForm]\nLeft=10\n  Top = 20  \n; end of mForm\n\n[Other]\nx=1\n");  // not yet
    ASSERT_TRUE(ini.UpdateFile());
    // The changed line loses its padding and becomes "Top=30". Width goes below the closing
    // comment but above the blank line, so that line still parts the sections. The new section
    // gets a blank line before it.
    EXPECT_EQ(Read(path),
              "[mForm]\r\nLeft=10\r\nTop=30\r\n; end of mForm\r\nWidth=800\r\n\r\n"
              "[Other]\r\nx=1\r\nFlag=1\r\n\r\n"
              "[New]\r\nName=" + Sjis(u8"図面") + "\r\n");
}

TEST_F(IniFileTest, LookupIgnoresAsciiCase)
{
    TMemIniFile ini(WriteFile("[Print_Paper]\nWidth=297\n"));
    EXPECT_EQ(ini.ReadInteger("print_paper", "WIDTH", 0), 297);
    EXPECT_EQ(ini.ReadString("PRINT_PAPER", "width", "x"), "297");
    EXPECT_TRUE(ini.SectionExists("print_PAPER"));
    EXPECT_TRUE(ini.ValueExists("Print_Paper", "wIdth"));
    EXPECT_FALSE(ini.ValueExists("Print_Paper", "Height"));
    EXPECT_FALSE(ini.ValueExists("Other", "Width"));
}

TEST_F(IniFileTest, ValuesAreCp932BytesTrimmedAtTheEnds)
{
    const AnsiString value = Sjis(u8"ソ表=能 ①");  // trail bytes 0x5C, an "=" inside
    // The first "=" ends the key, so the later one belongs to the value. Spaces and the tab around
    // the value go, the space before ① stays.
    TMemIniFile ini(WriteFile("[S]\n a = " + value + " \t\nb=\nc= \" q \" \n"));
    EXPECT_EQ(ini.ReadString("S", "a", ""), value);
    EXPECT_EQ(ini.ReadString("S", "b", "fallback"), "");   // present but empty
    EXPECT_EQ(ini.ReadString("S", "c", ""), "\" q \"");   // quotes are kept
    EXPECT_EQ(ini.ReadString("S", "missing", "fallback"), "fallback");
    EXPECT_EQ(ini.ReadString("T", "a", "fallback"), "fallback");
}

TEST_F(IniFileTest, TypedReadsAndTheirFallbacks)
{
    TMemIniFile ini(WriteFile(
        "[N]\ndec=12\nneg=-7\nhex=$FF\nhex2=0x10\nbig=2147483648\nbad=12a\nempty=\n"
        "real=1.5\ncomma=1,5\nexp=2E-3\nzero=0\none=1\ntwo=2\nyes=yes\n"));
    struct IntCase { const char* key; int32_t value; };
    // The fallback -1 differs from each valid value here. 2147483648 is one above the int32_t
    // maximum and must not wrap; "12a" and "1.5" must not be read up to the first odd character.
    const IntCase ints[] = {
        {"dec", 12}, {"neg", -7}, {"hex", 255}, {"hex2", 16}, {"big", -1}, {"bad", -1},
        {"empty", -1}, {"missing", -1}, {"real", -1},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.value) << c.key;

    struct FloatCase { const char* key; double value; };
    // A comma is no decimal point, so "1,5" gives the fallback and not 1.
    const FloatCase floats[] = {
        {"real", 1.5}, {"dec", 12}, {"exp", 0.002}, {"comma", -1}, {"empty", -1}, {"bad", -1}, {"missing", -1},
    };
    for (const FloatCase& c : floats)
        EXPECT_EQ(ini.ReadFloat("N", c.key, -1), c.value) << c.key;

    struct BoolCase { const char* key; bool fallback; bool value; };
    // Zero is false and other integers are true, shown with 2 and -7. "yes" is no number, so it is
    // tried with both fallbacks to prove that the answer comes from there.
    const BoolCase bools[] = {
        {"zero", true, false}, {"one", false, true}, {"two", false, true}, {"neg", false, true},
        {"yes", true, true}, {"yes", false, false}, {"empty", true, true}, {"missing", false, false},
    };
    for (const BoolCase& c : bools)
        EXPECT_EQ(ini.ReadBool("N", c.key, c.fallback), c.value) << c.key;
}

TEST_F(IniFileTest, TypedWrites)
{
    TMemIniFile ini(Path());
    ini.WriteInteger("VAL", "i", -5);
    ini.WriteFloat("VAL", "f", static_cast<double>(0.1f));
    ini.WriteFloat("VAL", "g", 1e-5);
    ini.WriteBool("VAL", "t", true);
    ini.WriteBool("VAL", "u", false);
    ASSERT_TRUE(ini.UpdateFile());
    // 0.1f widened to double is 0.10000000149011612, written with 15 significant digits. That is
    // enough to get the same float back, hence the cast in the last check.
    EXPECT_EQ(Read(Path()), "[VAL]\r\ni=-5\r\nf=0.100000001490116\r\ng=1E-5\r\nt=1\r\nu=0\r\n");
    TMemIniFile back(Path());
    EXPECT_EQ(static_cast<float>(back.ReadFloat("val", "F", 0)), 0.1f);
}

TEST_F(IniFileTest, SectionsAndTheirLists)
{
    TMemIniFile ini(WriteFile(
        "top=level\n[A]\nk1=v1\n;note\nplain\nK2 = v2\n[Empty]\n[b]\nx=1\n[a]\nk1=shadowed\n[\x81\x5D\n"));
    TStringList list;
    // The old entry must vanish: the list is replaced, not added to.
    list.Add("old");
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"A", "Empty", "b"}));  // "[‐" is no header
    ini.ReadSection("a", list);
    // The comment and the line without "=" are left out, and so are the keys of the second
    // section.
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"k1", "K2"}));
    ini.ReadSectionValues("A", list);
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"k1=v1", "K2=v2"}));
    ini.ReadSection("none", list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.SectionExists("top"));
    EXPECT_EQ(ini.ReadString("a", "k1", ""), "v1");  // the first of two sections
    EXPECT_EQ(ini.ReadString("b", "x", ""), "1");

    ini.DeleteKey("A", "K1");
    EXPECT_FALSE(ini.ValueExists("A", "k1"));
    ini.EraseSection("A");                             // both sections of the name
    EXPECT_FALSE(ini.SectionExists("a"));
    ASSERT_TRUE(ini.UpdateFile());
    // The unclosed "[" line counted as content of the second [a], so it went with it. The line
    // above the first header belongs to no section and stays.
    EXPECT_EQ(Read(Path()), "top=level\r\n[Empty]\r\n[b]\r\nx=1\r\n");

    ini.Clear();
    ini.ReadSections(list);
    EXPECT_EQ(list.Count(), 0);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(Path()), "");
}

TEST_F(IniFileTest, LineBreaksCannotSplitTheFile)
{
    TMemIniFile ini(Path());
    // CR and LF each become one space, which gives two after "a" and one before "x". Written as
    // they are, they would make a real [VAL] section on the next load.
    ini.WriteString("TEXT", "k", "a\r\n[VAL]\nx=1");
    ASSERT_TRUE(ini.UpdateFile());
    TMemIniFile back(Path());
    EXPECT_EQ(back.ReadString("TEXT", "k", ""), "a  [VAL] x=1");
    EXPECT_FALSE(back.SectionExists("VAL"));
}

TEST_F(IniFileTest, MissingFilesAndFailedWrites)
{
    TMemIniFile missing(Path("absent.ini"));
    EXPECT_EQ(missing.ReadInteger("mForm", "Left", 7), 7);
    EXPECT_FALSE(FileExists(Path("absent.ini")));     // reading never creates the file

    const AnsiString path = WriteFile("[S]\nk=old\n");
    TMemIniFile ini(path);
    ini.WriteString("S", "k", "new");
    TMemIniFile elsewhere(Path("no/such/folder.ini"));
    elsewhere.WriteString("S", "k", "v");
    // The folders on this path do not exist; the failure comes back as false, not as an exception.
    EXPECT_FALSE(elsewhere.UpdateFile());
    // The pending "new" has not been saved, so the disk still holds the old value.
    EXPECT_EQ(Read(path), "[S]\nk=old\n");
}
