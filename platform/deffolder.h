#pragma once
#include "platform/ansistring.h"

// The per-user settings folder and, per kind of file, the folder (or file)
// that the file dialogs start in. The main window keeps one, loads it from the
// ini file's [default_path] section when it is created and saves it when it
// closes; code that needs only the settings folder makes a short-lived one.
//
// Paths are CP932 AnsiStrings with "/" as the separator.
struct TDefFolder {
    // Every path is the settings folder, SenHenIndex 0, GraphFile empty.
    TDefFolder();
    // The main window's defaults: folders below the program folder (given
    // without a trailing "/") and the My Documents folder. The settings
    // folder argument is not used by any default; it is kept so that callers
    // state where the settings live.
    TDefFolder(const AnsiString& settingsFolder, const AnsiString& programFolder);

    // The settings folder: $XDG_CONFIG_HOME (else ~/.config), "/" and the
    // program's name; created with its parents when missing (the path is
    // returned even when that fails). No trailing "/".
    static AnsiString GetSettingsFolder();
    // The settings ini file: the settings folder, "/", the program's name and
    // ".ini".
    static AnsiString GetIniFileName();
    // The user's home folder, without a trailing "/".
    static AnsiString GetProfileFolder();
    // The home folder, "/" and subPath, created with its parents when missing.
    static AnsiString ForceProfileSubfolder(const AnsiString& subPath);
    // The user's documents folder; empty when there is none.
    static AnsiString GetMyDocumentsFolder();
    // The program folder without a trailing "/".
    static AnsiString GetProgramFolder();

    // Expands the folder macros "/EXE" (program folder), "/CUR" (current
    // folder), "/SYS" (/usr/lib), "/WIN" (/etc) and "/TMP" (the temporary
    // folder, without a trailing "/"; empty when there is none). A macro
    // matches only as the whole text, in this case; written with a trailing
    // "/" it gives the folder followed by "/". Any other path is returned
    // with a "/" appended unless it ends in "/" or ":". An empty path gives
    // the empty text.
    static AnsiString ExpandPathMacro(const AnsiString& path);

    // Reads the sixteen keys of [default_path], each with the field's current
    // value as the default.
    void Load(const AnsiString& iniFileName);
    // Writes the sixteen keys into the file, keeping its other sections.
    // False when the file was not written (callers ignore it).
    bool Save(const AnsiString& iniFileName) const;

    AnsiString OpenFile;
    AnsiString SaveFile;
    AnsiString AsSaveFile;
    AnsiString ZukeiFile;
    AnsiString GazouFile;
    AnsiString TileFile;
    AnsiString JwcFile;
    AnsiString SenHenPath;
    AnsiString SenHenFile;
    AnsiString SenHenData;
    int SenHenIndex = 0;
    AnsiString FitFile;
    AnsiString ImageAddFile;
    AnsiString ImageChangeFile;
    AnsiString TomboFile;
    AnsiString GraphFile;
};

// The ini section of the remembered folders.
inline constexpr const char* kDefaultPathSection = "default_path";
