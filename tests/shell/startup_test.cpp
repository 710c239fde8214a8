#include "shell/startup.h"
#include "platform/instancechannel.h"
#include "platform/encoding.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "platform/filechooser.h"

#include <QApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Names = std::vector<AnsiString>;

struct JoinCase {
    const char* what;
    Names args;
    Names expected;
};

TEST(JoinCommandLineNames, RejoinsSplitNamesAndDropsRemainders)
{
    const AnsiString longPiece(250, 'x');
    const JoinCase cases[] = {
        {"a path with a blank is one name", {"/home/a", "b.vp3"}, {"/home/a b.vp3"}},
        {"two names stay in order", {"one.vp3", "two.JWC"}, {"one.vp3", "two.JWC"}},
        {"a picture alone opens nothing", {"photo.png"}, {}},
        {"a remainder is dropped", {"a.vp3", "b", "c"}, {"a.vp3"}},
        {"several blanks join", {"a", "b", "c.Vp3"}, {"a b c.Vp3"}},
        {"a long name is one name as any other", {"a.vp3", longPiece, "b.vp3", "c.vp3"},
         {"a.vp3", longPiece + " b.vp3", "c.vp3"}},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(JoinCommandLineNames(c.args, kHandOverNameEndings).names, c.expected) << c.what;
}

TEST(JoinCommandLineNames, EachSideHasItsOwnEndings)
{
    EXPECT_EQ(JoinCommandLineNames({"old.qu2"}, kOpenerNameEndings).names, Names{});
    EXPECT_EQ(JoinCommandLineNames({"old.qu2"}, kHandOverNameEndings).names, Names{"old.qu2"});
    EXPECT_EQ(JoinCommandLineNames({"d.JWW"}, kOpenerNameEndings).names, Names{"d.JWW"});
}

// A later copy hands over every name that either side takes, in any letter
// case: a drawing that the running copy opens is never dropped on the way.
TEST(JoinCommandLineNames, TheHandOverTakesEveryNameTheFirstStartOpens)
{
    for (const std::string_view ending : kOpenerNameEndings) {
        for (const AnsiString& name : {"d" + AnsiString(ending), "D" + UpperCase(ending)})
            EXPECT_EQ(JoinCommandLineNames({name}, kHandOverNameEndings).names, Names{name}) << name;
    }
    EXPECT_EQ(JoinCommandLineNames({"Old.QU2"}, kHandOverNameEndings).names, Names{"Old.QU2"});
}

TEST(StripHandOverPrefix, RemovesTheTwoPrefixes)
{
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"/tmp/a.vp3", "/tmp/a.vp3"},
        {"-del /tmp/a.vp3", "/tmp/a.vp3"},
        {"-del\t/tmp/a.vp3", "/tmp/a.vp3"},
        {"-DEL /tmp/a.vp3", "-DEL /tmp/a.vp3"},  // the delete prefix is case-sensitive
        {"-o:<printer> /tmp/b.jwc ", "/tmp/b.jwc"},
        {"-O:<x>\t/tmp/b.jwc\r", "/tmp/b.jwc"},
        {"-o:< no close /tmp/c.vp3 ", "-o:< no close /tmp/c.vp3"},
        {"-del -o:<p>/tmp/d.vp3", "/tmp/d.vp3"},
        {"-del", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripHandOverPrefix(c.name), AnsiString(c.expected)) << c.name;
}

// A later start names its files from its own working folder: each name goes
// over as the file it names there, whatever the running copy's folder, up to
// the longest path the file system takes. A name that cannot go over is given
// back as it was given, to be said, and the names after it go all the same.
TEST(AbsoluteHandOverNames, NamesTheFilesOfTheSendersFolder)
{
    using H = HandOverName;
    const std::size_t most = TInstanceChannel::kMaxNameBytes;
    // A folder of components no longer than a file name, making the path
    // "<folder>/a.vp3" the given number of bytes.
    const auto folderFor = [](std::size_t pathBytes) {
        std::size_t left = pathBytes - 6;
        AnsiString folder;
        while (left > 0) {
            const std::size_t part = std::min<std::size_t>(201, left);  // "/" and the letters
            folder += '/' + AnsiString(part - 1, 'd');
            left -= part;
        }
        return folder;
    };
    const AnsiString deep300 = folderFor(300);
    const AnsiString deepest = folderFor(most);
    const AnsiString overDeep = folderFor(most + 1);
    // A half-width katakana is one byte here and three in the file system.
    const AnsiString kana(most / 2, '\xB1');
    const struct {
        const char* what;
        Names names;
        AnsiString folder;
        std::vector<H> expected;
    } cases[] = {
        {"a relative name", {"a.vp3"}, "/home/u/sub", {{"/home/u/sub/a.vp3"}}},
        {"a folder with its slash", {"a.vp3"}, "/", {{"/a.vp3"}}},
        {"a name into a subfolder", {"d/a.vp3", "../b.jwc"}, "/w", {{"/w/d/a.vp3"}, {"/w/../b.jwc"}}},
        {"an absolute name stays", {"/tmp/a.vp3", "b.vp3"}, "/w", {{"/tmp/a.vp3"}, {"/w/b.vp3"}}},
        {"a blank inside", {"my plan.vp3"}, "/w", {{"/w/my plan.vp3"}}},
        {"the prefixes are dropped first", {"-del a.vp3", "-o:<p> /t/b.jwc", "-O:<p>c.vp3"}, "/w",
         {{"/w/a.vp3"}, {"/t/b.jwc"}, {"/w/c.vp3"}}},
        {"a name that looks like a prefix", {"-delta.vp3"}, "/w", {{"/w/a.vp3"}}},
        {"no folder: a relative name is said, the rest go", {"/t/a.vp3", "-del b.vp3", "/t/c.vp3"}, "",
         {{"/t/a.vp3"}, {"b.vp3", false}, {"/t/c.vp3"}}},
        {"a path of 300 bytes goes whole", {"a.vp3", "b.vp3"}, deep300,
         {{deep300 + "/a.vp3"}, {deep300 + "/b.vp3"}}},
        {"the longest path the file system takes goes", {"a.vp3"}, deepest, {{deepest + "/a.vp3"}}},
        {"one byte more is said, the rest go", {"a.vp3", "/t/b.vp3"}, overDeep, {{"a.vp3", false}, {"/t/b.vp3"}}},
        {"a path longer as the file system names it is said", {kana + ".vp3", "c.vp3"}, "/w",
         {{kana + ".vp3", false}, {"/w/c.vp3"}}},
    };
    ASSERT_EQ(deep300.size() + 6, 300u);
    ASSERT_EQ(deepest.size() + 6, most);
    ASSERT_EQ(overDeep.size() + 6, most + 1);
    for (const auto& c : cases)
        EXPECT_EQ(AbsoluteHandOverNames(c.names, c.folder), c.expected) << c.what;
}

TEST(QtFileFilter, TurnsBarSeparatedPairsIntoQtFilters)
{
    const struct {
        const char8_t* filter;
        const char8_t* expected;
    } cases[] = {
        // A caption naming its patterns names them as Qt reads them (blank
        // separated), not twice.
        {u8"Varnplot 3.0(*.vp3)|*.vp3", u8"Varnplot 3.0(*.vp3)"},
        {u8"Pictures(*.jpg;*.png)|*.jpg;*.png", u8"Pictures(*.jpg *.png)"},
        {u8"図形の選択 (*.jwk;*.pdz)|*.jwk;*.pdz", u8"図形の選択 (*.jwk *.pdz)"},
        {u8"すべて (*.png;*.jpg)|*.png;*.jpg;", u8"すべて (*.png *.jpg)"},
        // Every file, as Windows's "*.*" names them: those without a dot too.
        {u8"画像 (*.jpg)|*.jpg;*.png|すべて|*.*", u8"画像 (*.jpg) (*.jpg *.png);;すべて (*)"},
        {u8"すべてのファイル(*.*)|*.*", u8"すべてのファイル(*)"},
        {u8"x|*.*x;*.*", u8"x (*.*x *)"},
        {u8"Quell1.0 files (*.qul)|*.qul|", u8"Quell1.0 files (*.qul)"},
        // "ソ" ends in the byte of "\" and "表" in that of "|": neither splits.
        {u8"ソ表|*.x", u8"ソ表 (*.x)"},
        // Choices without patterns are left out.
        {u8"", u8""},
        {u8"すべて", u8""},
        {u8"すべて|", u8""},
        {u8"|;;|図形|*.pdz", u8"図形 (*.pdz)"},
        {u8"()|*.x", u8"() (*.x)"},
        {u8")|*.x", u8") (*.x)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFileFilter(Sjis(c.filter)), Sjis(c.expected)) << reinterpret_cast<const char*>(c.filter);
}

TEST(Startup, WithoutAPrinterTheProgramSaysSoAndEnds)
{
    FixedPrinterService printer;
    printer.SetInstalled(false);
    ScopedPrinterService installedPrinter(printer);
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter(prompter);
    EXPECT_EQ(RunKuvo(*qApp), 1);
    EXPECT_EQ(prompter.Texts(), std::vector<AnsiString>{Sjis(u8"プリンタードライバーのインストールが必要です。")});
}

TEST(Startup, QtSpeaksJapanese)
{
    QTranslator translator;
    ASSERT_TRUE(LoadQtJapanese(translator));
    EXPECT_FALSE(translator.isEmpty());
    EXPECT_NE(translator.translate("QPlatformTheme", "Cancel"), QString());
}

TEST(Startup, ThePdfPrinterCountsAsAPrinter)
{
    // Test machines have no printer configured; the program starts all the same.
    EXPECT_TRUE(PrinterInstalled());
}

}  // namespace
