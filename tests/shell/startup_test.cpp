#include "shell/startup.h"
#include "platform/encoding.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "platform/filechooser.h"

#include <QApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

using Names = std::vector<AnsiString>;

struct JoinCase {
    const char* what;
    Names args;
    std::size_t limit;
    Names expected;
    bool stopped;
};

TEST(JoinCommandLineNames, RejoinsSplitNamesAndDropsRemainders)
{
    const AnsiString longPiece(250, 'x');
    const JoinCase cases[] = {
        {"a path with a blank is one name", {"/home/a", "b.vp3"}, 0, {"/home/a b.vp3"}, false},
        {"two names stay in order", {"one.vp3", "two.JWC"}, 0, {"one.vp3", "two.JWC"}, false},
        {"a picture alone opens nothing", {"photo.png"}, 0, {}, false},
        {"a remainder is dropped", {"a.vp3", "b", "c"}, 0, {"a.vp3"}, false},
        {"several blanks join", {"a", "b", "c.Vp3"}, 0, {"a b c.Vp3"}, false},
        {"a long name stops the walk", {"a.vp3", longPiece, "b.vp3", "c.vp3"}, 255, {"a.vp3"}, true},
        {"255 bytes pass", {AnsiString(251, 'y') + ".vp3"}, 255, {AnsiString(251, 'y') + ".vp3"}, false},
        {"256 bytes stop", {AnsiString(252, 'y') + ".vp3"}, 255, {}, true},
        {"no limit without one", {longPiece, "b.vp3"}, 0, {longPiece + " b.vp3"}, false},
    };
    for (const JoinCase& c : cases) {
        const JoinedNames joined = JoinCommandLineNames(c.args, kHandOverNameEndings, c.limit);
        EXPECT_EQ(joined.names, c.expected) << c.what;
        EXPECT_EQ(joined.stoppedAtLongName, c.stopped) << c.what;
    }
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
// over as the file it names there, whatever the running copy's folder.
TEST(AbsoluteHandOverNames, NamesTheFilesOfTheSendersFolder)
{
    const struct {
        const char* what;
        Names names;
        const char* folder;
        Names expected;
    } cases[] = {
        {"a relative name", {"a.vp3"}, "/home/u/sub", {"/home/u/sub/a.vp3"}},
        {"a folder with its slash", {"a.vp3"}, "/", {"/a.vp3"}},
        {"a name into a subfolder", {"d/a.vp3", "../b.jwc"}, "/w", {"/w/d/a.vp3", "/w/../b.jwc"}},
        {"an absolute name stays", {"/tmp/a.vp3", "b.vp3"}, "/w", {"/tmp/a.vp3", "/w/b.vp3"}},
        {"a blank inside", {"my plan.vp3"}, "/w", {"/w/my plan.vp3"}},
        {"the prefixes are dropped first", {"-del a.vp3", "-o:<p> /t/b.jwc", "-O:<p>c.vp3"}, "/w",
         {"/w/a.vp3", "/t/b.jwc", "/w/c.vp3"}},
        {"a name that looks like a prefix", {"-delta.vp3"}, "/w", {"/w/a.vp3"}},
        {"no folder: stops at the first relative name", {"/t/a.vp3", "b.vp3", "/t/c.vp3"}, "", {"/t/a.vp3"}},
    };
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
