#pragma once
// Paths are opened with the desktop's own "open" action (the program the
// desktop associates with the file, or the browser for an address) through
// the current DesktopOpener: by default QDesktopServices, in tests a
// scripted one. Opening never waits for the program that opens the path.

#include "platform/ansistring.h"
#include "platform/seam.h"

#include <vector>

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Opens the path (CP932): a file or folder, relative ones from the
    // working folder, or an address with its scheme ("https://..."). False
    // when the desktop could not be asked to open it.
    virtual bool Open(const AnsiString& path) = 0;
};

DesktopOpener& CurrentDesktopOpener();
using ScopedDesktopOpener = ScopedSeam<DesktopOpener>;

// An opener for tests: records the paths it was asked to open, opens
// nothing and answers true.
class ScriptedDesktopOpener : public DesktopOpener {
public:
    bool Open(const AnsiString& path) override
    {
        paths_.push_back(path);
        return true;
    }
    const std::vector<AnsiString>& Paths() const { return paths_; }

private:
    std::vector<AnsiString> paths_;
};
