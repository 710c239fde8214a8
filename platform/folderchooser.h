#pragma once
#include "platform/ansistring.h"
#include "platform/seam.h"
#include <vector>

class QWidget;

// Choosing a folder goes through the current FolderChooser: by default Qt's
// folder dialog, in tests a scripted one, so that nothing waits for a person.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // Shows a folder browser titled title, with start preselected. True and
    // chosen set when a folder was chosen; false when the user cancelled,
    // or after the message that refuses a folder the program's strings
    // cannot hold (TakeOutsideName in platform/filechooser.h).
    bool ChooseFolder(QWidget* parent, const AnsiString& title, const AnsiString& start, AnsiString& chosen);

protected:
    // What the chooser itself answers, before the name is taken.
    virtual bool AskFolder(QWidget* parent, const AnsiString& title, const AnsiString& start,
                           AnsiString& chosen) = 0;
};

FolderChooser& CurrentFolderChooser();

// Installs a chooser for the guard's lifetime, then restores the one before.
using ScopedFolderChooser = ScopedSeam<FolderChooser>;

// A chooser for tests: answers from a queue (an empty queue cancels) and
// records the title and start folder of every call.
class ScriptedFolderChooser : public FolderChooser {
public:
    struct Call {
        AnsiString title;
        AnsiString start;
    };

    void AddChoice(const AnsiString& folder) { replies_.AddChoice(folder); }
    void AddCancel() { replies_.AddCancel(); }
    const std::vector<Call>& Calls() const { return calls_; }

protected:
    bool AskFolder(QWidget* parent, const AnsiString& title, const AnsiString& start,
                   AnsiString& chosen) override;

private:
    ScriptedReplies<AnsiString> replies_;
    std::vector<Call> calls_;
};
