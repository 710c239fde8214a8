#pragma once
#include "platform/ansistring.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

class QApplication;
class QTranslator;
class TDocumentReadAhead;

// The endings that close a file name on the command line. A blank inside an
// unquoted name splits it into several arguments; the arguments are joined
// again, one blank between them, until one ends in such an ending. The first
// copy opens the names of its own list; a later copy hands over every name
// that either list takes, so that it never drops in silence a drawing that
// the running copy can open (the running copy says so of one it cannot).
inline constexpr std::string_view kOpenerNameEndings[] = {".jww", ".vpt", ".jwc", ".vp3"};
inline constexpr std::string_view kHandOverNameEndings[] = {".qu2", ".vpt", ".jwc", ".vp3", ".jww"};

// Whether the name's last four characters are one of the endings, compared
// without regard to case.
bool EndsWithOneOf(const AnsiString& name, std::span<const std::string_view> endings);

struct JoinedNames {
    std::vector<AnsiString> names;
};

// Joins the arguments (without the program's own name) into file names; text
// left over without an ending is dropped.
JoinedNames JoinCommandLineNames(const std::vector<AnsiString>& args, std::span<const std::string_view> endings);

// A handed-over name without its prefix: "-del" and the one character after
// it are dropped (the file is not deleted); after "-o:<" (any case) only the
// text behind the first ">" counts, trimmed of blanks and control characters.
AnsiString StripHandOverPrefix(const AnsiString& name);

// A name of a later start's command line as it goes to the running copy:
// the file it names from the later start's working folder, or, when it
// cannot go over, the name as given (without its prefix), which the later
// start says it could not open.
struct HandOverName {
    AnsiString name;
    bool goesOver = true;
    bool operator==(const HandOverName&) const = default;
};

// The names a later start hands over, each as the file it names from the
// later start's working folder (folder, CP932, marked where CP932 cannot
// hold it, so that the running copy refuses what it names): a relative name
// is made absolute against it, so that the running copy, in a folder of its
// own, opens that very file. The prefixes the receiver would drop are
// dropped here first. A name does not go over when it is relative and no
// folder is known (the folder was deleted), or when its path is longer than
// the file system takes; the names after it go all the same.
std::vector<HandOverName> AbsoluteHandOverNames(const std::vector<AnsiString>& names, const AnsiString& folder);

class TInstanceChannel;
// A later copy's part of the start: the names of its command line (args)
// go over to the running copy through the channel, as the files they name
// from this process's working folder. Each one that cannot go over is said
// first, in a message naming it, through the prompter; a command line
// without names goes over as nothing and leaves the running copy where it is.
void HandOverCommandLine(const TInstanceChannel& channel, const std::vector<AnsiString>& args);

// The arguments of the process as CP932 texts, without the program's name;
// a character CP932 cannot hold is marked as FromFileSystemPath marks it,
// so that a name holding it is refused, never taken for another file's.
std::vector<AnsiString> CommandLineArguments(const QApplication& app);
// The same from main's own arguments, before the application object is made
// (which may still take its own options out of them).
std::vector<AnsiString> CommandLineArguments(int argc, const char* const* argv);

// Qt's own texts in Japanese: loads qtbase_ja.qm into the translator.
bool LoadQtJapanese(QTranslator& translator);
// Japanese as the default locale and Qt's texts in Japanese.
void InstallJapanese(QApplication& app);

// The first copy's command line read ahead: when its arguments name exactly
// one drawing and that is a file read ahead, its read starts; false when
// nothing was started (several names open the ordinary way, one by one).
bool ReadAheadCommandLine(TDocumentReadAhead& readAhead, const std::vector<AnsiString>& args);

// Without a private folder for the single-instance channel (or when the
// channel cannot be set up) the program runs all the same, alone: another
// start then opens a copy of its own. The main window says so on its status
// bar, in a panel of its own (the notice, the reason as its tip).
inline constexpr char8_t kRunningAloneNotice[] = u8"単独起動";
inline constexpr char8_t kRunningAloneReason[] =
    u8"実行時フォルダを安全に使えないため、多重起動の確認をせずに起動しています。";
class TDPMainForm;
void ShowRunningAlone(TDPMainForm& window);

// The whole start: the printer check, the single-instance rule (a later copy
// hands over its names and ends), Qt's Japanese, the main window and the event
// loop. Returns the exit code. readAhead: the command line's drawing, whose
// read main may have started before anything else; the first copy starts it
// after the claim when it was not, every other way out gives it up (the
// caller then ends with std::_Exit when it is Abandoned()).
int RunKuvo(QApplication& app, TDocumentReadAhead& readAhead);
int RunKuvo(QApplication& app);
