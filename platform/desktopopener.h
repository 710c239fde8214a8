#pragma once
// Files are shown to the user through the current DesktopOpener: by
// default the desktop opens the file's URL with the program it keeps for
// that kind of file (QDesktopServices), never through a command line; in
// tests a scripted one records what it was asked to open.

#include "platform/seam.h"

#include <QUrl>

#include <vector>

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // True when the desktop took the URL.
    virtual bool Open(const QUrl& url) = 0;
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

private:
    std::vector<QUrl> urls_;
    bool answer_ = true;
};
