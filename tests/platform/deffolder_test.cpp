/*
 * Checks where the settings, profile and program folders lie, how the default paths travel through
 * an ini file, and how whole-text path macros expand. Tests that need a known environment change
 * HOME, XDG_CONFIG_HOME or TMPDIR through a guard that puts the old state back at the end of its
 * scope. Each guard is declared after its temporary folder, so the variable is restored before the
 * folder is deleted.
 */
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Takes Qt paths through UTF-8 and FromFileSystemPath, so that expected values have the same byte
// form as the paths the tested functions return.
AnsiString FromQt(const QString& s)
{
    return FromFileSystemPath(s.toUtf8().toStdString());
}

// Sets an environment variable for the guard's lifetime.
class ScopedEnv {
public:
    // Sets the variable to value, or unsets it when value is empty.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        // The text is copied at once, because the pointer from getenv may become invalid when the
        // variable is changed below.
        if (const char* old = std::getenv(name))
            old_ = old;
        // Only an empty optional unsets the variable; an empty string would set it to an empty
        // value.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that did not exist before is removed again rather than left behind empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsFolder, IsTheProgramsFolderUnderXdgConfigHomeCreatedOnFirstUse)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Neither "deep" nor "config" exists yet, so the folder can appear only if the missing parents
    // are created too.
    const std::string config = temp.path().toStdString() + "/deep/config";
    ScopedEnv env("XDG_CONFIG_HOME", config);
    ASSERT_FALSE(DirectoryExists(config));

    const AnsiString folder = TDefFolder::GetSettingsFolder();
    EXPECT_EQ(folder, FromFileSystemPath(config) + "/kuvo");
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_EQ(TDefFolder::GetIniFileName(), folder + "/kuvo.ini");
}

TEST(SettingsFolder, FallsBackToDotConfigInTheHomeFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ScopedEnv home("HOME", temp.path().toStdString());
    // This must be unset, or a value from the user's session would take precedence over the home
    // folder.
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    const AnsiString folder = TDefFolder::GetSettingsFolder();
    EXPECT_EQ(folder, FromQt(temp.path()) + "/.config/kuvo");
    EXPECT_TRUE(DirectoryExists(folder));
}

TEST(SettingsFolder, PlainConstructorPointsEveryPathThere)
{
    const AnsiString settings = TDefFolder::GetSettingsFolder();
    const TDefFolder f;
    // GraphFile is left out because it starts empty, as checked below.
    for (const AnsiString* p : {&f.OpenFile, &f.SaveFile, &f.AsSaveFile, &f.ZukeiFile, &f.GazouFile, &f.TileFile,
                                &f.JwcFile, &f.SenHenPath, &f.SenHenFile, &f.SenHenData, &f.FitFile,
                                &f.ImageAddFile, &f.ImageChangeFile, &f.TomboFile})
        EXPECT_EQ(*p, settings);
    EXPECT_EQ(f.SenHenIndex, 0);
    EXPECT_EQ(f.GraphFile, "");
}

TEST(ProfileFolder, SubfolderIsCreatedUnderTheHomeFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ScopedEnv home("HOME", temp.path().toStdString());
    EXPECT_EQ(TDefFolder::GetProfileFolder(), FromQt(temp.path()));
    // Two missing levels, the second with a name outside ASCII, must both be created.
    const AnsiString sub = TDefFolder::ForceProfileSubfolder(Sjis(u8"a/図形"));
    EXPECT_EQ(sub, FromQt(temp.path()) + Sjis(u8"/a/図形"));
    EXPECT_TRUE(DirectoryExists(sub));
}

class DefaultFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // Only the name is set; the file does not exist until a test writes it.
        ini_ = FromQt(temp_.path()) + "/kuvo.ini";
    }
    QTemporaryDir temp_;
    AnsiString ini_;
};

TEST_F(DefaultFolders, FreshIniGivesTheMainWindowsDefaults)
{
    const AnsiString exe = "/opt/kuvo";
    const AnsiString docs = TDefFolder::GetMyDocumentsFolder();
    TDefFolder f(TDefFolder::GetSettingsFolder(), exe);
    f.Load(ini_);
    EXPECT_EQ(f.OpenFile, exe + Sjis(u8"/マイデータ"));
    EXPECT_EQ(f.SaveFile, exe + Sjis(u8"/マイデータ"));
    EXPECT_EQ(f.AsSaveFile, exe + Sjis(u8"/マイデータ"));
    EXPECT_EQ(f.ZukeiFile, exe + Sjis(u8"/図形/基本図形"));
    EXPECT_EQ(f.GazouFile, docs);
    EXPECT_EQ(f.TileFile, exe + Sjis(u8"/テクスチャ/タイル"));
    EXPECT_EQ(f.JwcFile, docs);
    EXPECT_EQ(f.SenHenPath, exe);
    EXPECT_EQ(f.SenHenFile, exe);
    EXPECT_EQ(f.SenHenData, exe);
    EXPECT_EQ(f.SenHenIndex, 0);
    EXPECT_EQ(f.FitFile, exe + Sjis(u8"/テクスチャ/フィット"));
    EXPECT_EQ(f.ImageAddFile, docs);
    EXPECT_EQ(f.ImageChangeFile, docs);
    EXPECT_EQ(f.TomboFile, docs);
    EXPECT_EQ(f.GraphFile, exe + "/GraphBtn");
}

TEST_F(DefaultFolders, SaveAddsTheSectionAndKeepsOthersAndLoadReadsItBack)
{
    {
        // An unrelated section is put on disk first, to show that Save merges into the file
        // instead of replacing it.
        TMemIniFile ini(ini_);
        ini.WriteString("mForm", "Left", "12");
        ASSERT_TRUE(ini.UpdateFile());
    }
    TDefFolder saved(TDefFolder::GetSettingsFolder(), "/opt/kuvo");
    saved.ZukeiFile = Sjis(u8"/data/図形");
    saved.SenHenIndex = 7;
    saved.GraphFile = "";
    ASSERT_TRUE(saved.Save(ini_));

    const TMemIniFile ini(ini_);
    EXPECT_EQ(ini.ReadString("mForm", "Left", ""), "12");
    TStringList keys;
    ini.ReadSection("default_path", keys);
    ASSERT_EQ(keys.Count(), 16);
    // The keys' order in the file is fixed too: JwcFile comes before TileFile, for example. The 16
    // keys include SenHenIndex and the empty GraphFile, so an empty value still gets its key.
    const char* order[] = {"OpenFile",   "SaveFile",   "AsSaveFile",   "ZukeiFile",      "GazouFile",  "JwcFile",
                           "TileFile",   "FitFile",    "ImageAddFile", "ImageChangeFile", "TomboFile",
                           "SenHenPath", "SenHenFile", "SenHenData",   "SenHenIndex",    "GraphFile"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(keys[i], order[i]);

    // A plain object starts with the settings folder in ZukeiFile and 0 in SenHenIndex, so the
    // values expected below can come only from the file.
    TDefFolder loaded;
    loaded.Load(ini_);
    EXPECT_EQ(loaded.ZukeiFile, Sjis(u8"/data/図形"));
    EXPECT_EQ(loaded.OpenFile, saved.OpenFile);
    EXPECT_EQ(loaded.SenHenIndex, 7);
    EXPECT_EQ(loaded.GraphFile, "");
}

TEST_F(DefaultFolders, SaveIntoAnUnwritableFolderReportsFalse)
{
    const TDefFolder f;
    // Save does not create the parent folder "missing"; the failed write is reported by the
    // result, not by an exception.
    EXPECT_FALSE(f.Save(FromQt(temp_.path()) + "/missing/kuvo.ini"));
}

struct MacroCase {
    const char* path;
    std::string expected;
};

TEST(ExpandPathMacro, MacrosWholeTextOnlyOtherPathsGetASeparator)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Symbolic links are resolved first, so that the comparison holds where the temporary folder
    // is reached through a link.
    const QString tmpCanonical = QDir(temp.path()).canonicalPath();
    // The trailing slash is deliberate: "/TMP" must expand without it, and "/TMP/" must end in one
    // slash, not two.
    ScopedEnv tmpdir("TMPDIR", tmpCanonical.toStdString() + "/");
    const AnsiString tmp = FromQt(tmpCanonical);
    const AnsiString exe = TDefFolder::GetProgramFolder();
    const AnsiString cur = FromQt(QDir::currentPath());

    // A macro counts only in upper case and as the whole text, with or without a final slash.
    // "/exe", "/EXEC" and "/EXE/bin" are therefore ordinary paths and just gain a separator, while
    // the empty text and "C:" stay as they are.
    const MacroCase cases[] = {
        {"", ""},
        {"/TMP", tmp},
        {"/TMP/", tmp + "/"},
        {"/EXE", exe},
        {"/EXE/", exe + "/"},
        {"/CUR", cur},
        {"/CUR/", cur + "/"},
        {"/SYS", "/usr/lib"},
        {"/WIN/", "/etc/"},
        {"/exe", "/exe/"},
        {"/EXE/bin", "/EXE/bin/"},
        {"/EXEC", "/EXEC/"},
        {"C:", "C:"},
        {"/home/user", "/home/user/"},
        {"/home/user/", "/home/user/"},
        {"relative", "relative/"},
    };
    for (const MacroCase& c : cases)
        EXPECT_EQ(TDefFolder::ExpandPathMacro(c.path), c.expected) << c.path;
}

TEST(ExpandPathMacro, ProgramFolderHasNoTrailingSeparator)
{
    const AnsiString exe = TDefFolder::GetProgramFolder();
    // Stops the test here on an empty path, since back() needs at least one character.
    ASSERT_FALSE(exe.empty());
    EXPECT_NE(exe.back(), '/');
    EXPECT_EQ(exe + "/", ProgramFolder());
}

}  // namespace
