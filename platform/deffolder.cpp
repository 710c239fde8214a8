/*
 * Works out where the program keeps its settings and which folders its file dialogs start in. A
 * constructor fills the fields with defaults, Load lets the ini file override them, and Save
 * writes them back. The static methods take system folders from Qt, convert them with FromQtPath
 * and strip trailing slashes, so that "/" and a name can be appended. GetSettingsFolder and
 * ForceProfileSubfolder also try to create the folder they return.
 */
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <QDir>
#include <QStandardPaths>

namespace {

AnsiString FromQtPath(const QString& path)
{
    // Qt paths pass through UTF-8 on the way in; MakeFolder goes the opposite way with
    // FileSystemPath.
    return FromFileSystemPath(path.toUtf8().toStdString());
}

// "dir/" -> "dir"; the root "/" stays as it is.
AnsiString WithoutTrailingSlash(AnsiString path)
{
    // The size test keeps the root and lets an empty path through: "/home/u//" becomes "/home/u",
    // while "//" stops at "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool EndsInSeparatorOrDrive(const AnsiString& path)
{
    // A path ending in ":" counts as complete, so "C:" gets no slash. The empty test comes first
    // because back() needs a character.
    return !path.empty() && (path.back() == '/' || path.back() == ':');
}

bool MakeFolder(const AnsiString& path)
{
    // mkpath creates missing parents as well and also succeeds when the folder is already there.
    return !path.empty() && QDir().mkpath(QString::fromUtf8(FileSystemPath(path)));
}

// The folder a macro stands for, or false when the text is no macro.
bool MacroFolder(std::string_view name, AnsiString& folder)
{
    // folder is written only on a match. The comparison is exact, so "/exe" and "/EXE/data" are
    // ordinary paths.
    if (name == "/EXE")
        folder = TDefFolder::GetProgramFolder();
    else if (name == "/CUR")
        folder = WithoutTrailingSlash(FromQtPath(QDir::currentPath()));
    else if (name == "/SYS")
        folder = "/usr/lib";
    else if (name == "/WIN")
        folder = "/etc";
    else if (name == "/TMP")
        folder = WithoutTrailingSlash(FromQtPath(QDir::tempPath()));
    else
        return false;
    return true;
}

}  // namespace

TDefFolder::TDefFolder()
{
    // This call may create the settings folder, so even making a default object can touch the
    // disk.
    const AnsiString settings = GetSettingsFolder();
    for (AnsiString* field : {&OpenFile, &SaveFile, &AsSaveFile, &ZukeiFile, &GazouFile, &TileFile, &JwcFile,
                              &SenHenPath, &SenHenFile, &SenHenData, &FitFile, &ImageAddFile, &ImageChangeFile,
                              &TomboFile})
        *field = settings;
    SenHenIndex = 0;
    GraphFile.clear();
}

TDefFolder::TDefFolder(const AnsiString& /*settingsFolder*/, const AnsiString& programFolder)
{
    const AnsiString myData = programFolder + Sjis(u8"/マイデータ");
    const AnsiString myDocuments = GetMyDocumentsFolder();
    OpenFile = myData;
    SaveFile = myData;
    AsSaveFile = myData;
    ZukeiFile = programFolder + Sjis(u8"/図形/基本図形");
    GazouFile = myDocuments;
    TileFile = programFolder + Sjis(u8"/テクスチャ/タイル");
    JwcFile = myDocuments;
    SenHenPath = programFolder;
    SenHenFile = programFolder;
    SenHenData = programFolder;
    SenHenIndex = 0;
    FitFile = programFolder + Sjis(u8"/テクスチャ/フィット");
    ImageAddFile = myDocuments;
    ImageChangeFile = myDocuments;
    TomboFile = myDocuments;
    GraphFile = programFolder + "/GraphBtn";
}

AnsiString TDefFolder::GetSettingsFolder()
{
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when it is unset.
    AnsiString base = WithoutTrailingSlash(
        FromQtPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    // Qt answers with an empty path when it can name no location; the program folder then serves
    // as the base.
    if (base.empty())
        base = GetProgramFolder();
    // A root base is emptied so that the join below gives "/name" and not "//name".
    if (base == "/")
        base.clear();
    const AnsiString folder = base + "/" + ProgramStem();
    if (!DirectoryExists(folder))
        MakeFolder(folder);  // a failure shows later, where files are written
    return folder;
}

AnsiString TDefFolder::GetIniFileName()
{
    return GetSettingsFolder() + "/" + ProgramStem() + ".ini";
}

AnsiString TDefFolder::GetProfileFolder()
{
    return WithoutTrailingSlash(FromQtPath(QDir::homePath()));
}

AnsiString TDefFolder::ForceProfileSubfolder(const AnsiString& subPath)
{
    AnsiString profile = GetProfileFolder();
    // As in GetSettingsFolder, a home folder of "/" must not lead to a double slash.
    if (profile == "/")
        profile.clear();
    const AnsiString folder = profile + "/" + subPath;
    if (!DirectoryExists(folder))
        MakeFolder(folder);
    return folder;
}

AnsiString TDefFolder::GetMyDocumentsFolder()
{
    return WithoutTrailingSlash(FromQtPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
}

AnsiString TDefFolder::GetProgramFolder()
{
    return WithoutTrailingSlash(ProgramFolder());
}

AnsiString TDefFolder::ExpandPathMacro(const AnsiString& path)
{
    if (path.empty())
        return AnsiString();
    AnsiString folder;
    if (MacroFolder(path, folder))
        return folder;
    // The macro is looked up without the last slash, which is then put back: with a temporary
    // folder of "/tmp", "/TMP/" gives "/tmp/". A folder that is itself "/" gets no second slash.
    if (path.back() == '/' && MacroFolder(std::string_view(path).substr(0, path.size() - 1), folder)) {
        // A folder that cannot be had stays empty rather than becoming the root.
        if (!folder.empty() && !EndsInSeparatorOrDrive(folder))
            folder += '/';
        return folder;
    }
    return EndsInSeparatorOrDrive(path) ? path : path + "/";
}

void TDefFolder::Load(const AnsiString& iniFileName)
{
    const TMemIniFile ini(iniFileName);
    const char* s = kDefaultPathSection;
    // Each field is both target and default, so the fields must hold their defaults before Load
    // runs; a missing key leaves its field as it was.
    OpenFile = ini.ReadString(s, "OpenFile", OpenFile);
    SaveFile = ini.ReadString(s, "SaveFile", SaveFile);
    AsSaveFile = ini.ReadString(s, "AsSaveFile", AsSaveFile);
    ZukeiFile = ini.ReadString(s, "ZukeiFile", ZukeiFile);
    GazouFile = ini.ReadString(s, "GazouFile", GazouFile);
    JwcFile = ini.ReadString(s, "JwcFile", JwcFile);
    TileFile = ini.ReadString(s, "TileFile", TileFile);
    FitFile = ini.ReadString(s, "FitFile", FitFile);
    ImageAddFile = ini.ReadString(s, "ImageAddFile", ImageAddFile);
    ImageChangeFile = ini.ReadString(s, "ImageChangeFile", ImageChangeFile);
    TomboFile = ini.ReadString(s, "TomboFile", TomboFile);
    SenHenPath = ini.ReadString(s, "SenHenPath", SenHenPath);
    SenHenFile = ini.ReadString(s, "SenHenFile", SenHenFile);
    SenHenData = ini.ReadString(s, "SenHenData", SenHenData);
    SenHenIndex = ini.ReadInteger(s, "SenHenIndex", SenHenIndex);
    GraphFile = ini.ReadString(s, "GraphFile", GraphFile);
}

bool TDefFolder::Save(const AnsiString& iniFileName) const
{
    // Opened afresh so that sections other owners wrote just before stay.
    TMemIniFile ini(iniFileName);
    const char* s = kDefaultPathSection;
    ini.WriteString(s, "OpenFile", OpenFile);
    ini.WriteString(s, "SaveFile", SaveFile);
    ini.WriteString(s, "AsSaveFile", AsSaveFile);
    ini.WriteString(s, "ZukeiFile", ZukeiFile);
    ini.WriteString(s, "GazouFile", GazouFile);
    ini.WriteString(s, "JwcFile", JwcFile);
    ini.WriteString(s, "TileFile", TileFile);
    ini.WriteString(s, "FitFile", FitFile);
    ini.WriteString(s, "ImageAddFile", ImageAddFile);
    ini.WriteString(s, "ImageChangeFile", ImageChangeFile);
    ini.WriteString(s, "TomboFile", TomboFile);
    ini.WriteString(s, "SenHenPath", SenHenPath);
    ini.WriteString(s, "SenHenFile", SenHenFile);
    ini.WriteString(s, "SenHenData", SenHenData);
    ini.WriteInteger(s, "SenHenIndex", SenHenIndex);
    ini.WriteString(s, "GraphFile", GraphFile);
    return ini.UpdateFile();
}
