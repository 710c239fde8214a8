#pragma once
#include "platform/ansistring.h"
#include "platform/seam.h"
#include <vector>

class QFileDialog;
class QString;
class QWidget;

// Choosing a file to open or a name to save under goes through the current
// FileChooser: by default Qt's file dialogs, in tests a scripted one.
class FileChooser {
public:
    struct Request {
        AnsiString folder;        // where the dialog starts
        AnsiString fileName;      // the name shown at first
        AnsiString defaultExt;    // ".vp3": added to a name typed without one
        AnsiString filter;        // "text|patterns|text|patterns..."
        // When set, the save dialog writes here which filter was chosen
        // (from 0).
        int* selectedFilter = nullptr;
        AnsiString title{};  // the dialog's caption; empty: Qt's own
    };
    virtual ~FileChooser() = default;
    // True and chosen set (a full path) when the user confirmed. Whatever
    // the chooser answers, a name without its folder lies in the folder the
    // dialog showed (request.folder), never in the working folder; a name
    // that cannot be one file's (a '"' in it, which a dialog takes for a
    // list of names) or that the program's strings cannot hold
    // (TakeOutsideName) is refused with a message and taken as a cancel.
    bool ChooseOpenFile(QWidget* parent, const Request& request, AnsiString& chosen);
    bool ChooseSaveFile(QWidget* parent, const Request& request, AnsiString& chosen);
    // Several existing files at once: true and chosen filled (full paths, in
    // the order the dialog gives) when the user confirmed; the names are
    // taken as ChooseOpenFile takes its one.
    bool ChooseOpenFiles(QWidget* parent, const Request& request, std::vector<AnsiString>& chosen);

protected:
    // What the chooser itself answers, before the names are taken.
    virtual bool AskOpenFile(QWidget* parent, const Request& request, AnsiString& chosen) = 0;
    virtual bool AskSaveFile(QWidget* parent, const Request& request, AnsiString& chosen) = 0;
    // A chooser that opens one file at a time gives that one.
    virtual bool AskOpenFiles(QWidget* parent, const Request& request, std::vector<AnsiString>& chosen);
};

// The message that refuses a chosen name that cannot be one file's.
AnsiString NotOneFileNameMessage(const AnsiString& name);

// A file or folder name that came from outside (a dialog, the folder
// chooser, the command line, a drop, another start), made a string of the
// program's by FromFileSystemPath: true when it names exactly the file it
// came as; false, after the message that refuses it, for a name the
// program's strings cannot hold (IsExactFileName), which the road then
// takes as a cancel. Every road that takes such a name asks here.
bool TakeOutsideName(const AnsiString& name);

FileChooser& CurrentFileChooser();

using ScopedFileChooser = ScopedSeam<FileChooser>;

// Makes a Qt file dialog list folders by the names and kinds of their
// entries only, never opening a file of them: every chooser of the program
// goes through it.
void ListByNamesOnly(QFileDialog& dialog);
// Shows path in a dialog made without one: its folder, or the folder it
// lies in with its name selected. Called after ListByNamesOnly.
void StartAt(QFileDialog& dialog, const QString& path);

// The filter in the shape Qt's dialogs take: "text (patterns);;...", each
// pattern list separated by blanks; a choice without patterns is left out.
AnsiString QtFileFilter(const AnsiString& filter);

// A chooser for tests: answers from a queue (an empty queue cancels) and
// records every request.
class ScriptedFileChooser : public FileChooser {
public:
    // filter: the filter the user chose (from 0), told to a request that
    // asks for it.
    void AddChoice(const AnsiString& path, int filter = 0) { replies_.AddChoice(Choice{{path}, filter}); }
    // The files a choice of several gives (the first for a choice of one).
    void AddChoices(std::vector<AnsiString> paths) { replies_.AddChoice(Choice{std::move(paths), 0}); }
    void AddCancel() { replies_.AddCancel(); }
    const std::vector<Request>& Requests() const { return requests_; }

protected:
    bool AskOpenFile(QWidget* parent, const Request& request, AnsiString& chosen) override;
    bool AskSaveFile(QWidget* parent, const Request& request, AnsiString& chosen) override;
    bool AskOpenFiles(QWidget* parent, const Request& request, std::vector<AnsiString>& chosen) override;

private:
    struct Choice {
        std::vector<AnsiString> paths;
        int filter = 0;
    };
    bool Take(const Request& request, std::vector<AnsiString>& chosen);
    bool Take(const Request& request, AnsiString& chosen);

    ScriptedReplies<Choice> replies_;
    std::vector<Request> requests_;
};
