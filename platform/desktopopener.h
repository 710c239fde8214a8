#pragma once
// Files and addresses are shown to the user through the current
// DesktopOpener: by default the desktop opens the URL with the program it
// keeps for that kind of file (QDesktopServices), never through a command
// line, and without waiting for it; in tests a scripted one records what it
// was asked to open.

#include "platform/ansistring.h"
#include "platform/seam.h"

#include <QUrl>

#include <vector>

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // True when the desktop took the URL.
    virtual bool Open(const QUrl& url) = 0;
    // Opens a path (CP932): a file or folder, relative ones from the working
    // folder, or an address with its scheme ("https://..."). False for an
    // empty path, a URL that is not valid, or when the desktop refused.
    bool OpenPath(const AnsiString& path);
};

DesktopOpener& CurrentDesktopOpener();
using ScopedDesktopOpener = ScopedSeam<DesktopOpener>;

// An opener for tests: records every URL and answers with its answer.
class ScriptedDesktopOpener : public DesktopOpener {
public:
    bool Open(const QUrl& url) override
    {
        urls_.push_back(url);
        return answer_;
    }
    void SetAnswer(bool answer) { answer_ = answer; }
    const std::vector<QUrl>& Urls() const { return urls_; }
    // The URLs as paths (CP932): a local file's path, else the address.
    std::vector<AnsiString> Paths() const;

private:
    std::vector<QUrl> urls_;
    bool answer_ = true;
};
