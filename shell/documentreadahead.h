#pragma once
// The drawing named on the command line, read on a thread of its own from
// the start of the process while the program makes its application object,
// claims its place as the first copy and builds its windows, so that the
// start does not wait for these and the read one after the other. Only the
// read moves off the GUI thread (the container's reader touches no widget,
// font or pixmap): the window still opens the file the ordinary way, with its
// hourglass, messages and beeps, and takes the document read ahead in place
// of reading it again when nothing casts doubt on it. A copy that turns out
// to be a later one gives the read up without waiting for it.

#include "platform/ansistring.h"

#include <memory>
#include <sys/types.h>
#include <thread>

class TPageData;

class TDocumentReadAhead {
public:
    TDocumentReadAhead();
    // Waits for a read still running (unless it was given up); a document
    // not taken goes with it.
    ~TDocumentReadAhead();
    TDocumentReadAhead(const TDocumentReadAhead&) = delete;
    TDocumentReadAhead& operator=(const TDocumentReadAhead&) = delete;

    // Whether files of this name are read ahead: the native container's
    // extensions, whose reader shows nothing and touches no widget.
    static bool ReadsAhead(const AnsiString& path);

    // Starts reading path when it names an existing file of a kind read
    // ahead; false (nothing started) otherwise, or when a read was started
    // before.
    bool Start(const AnsiString& path);

    // The document read ahead for path, after waiting for the read: only for
    // the very name that was read, when the read succeeded and the file is
    // still the one that was read (the same file, size and time of change).
    // Null in every other case, and after the first call: the caller then
    // reads the file itself, as if nothing had been read ahead.
    std::unique_ptr<TPageData> Take(const AnsiString& path);

    // Whether a read was started and not yet taken.
    bool Pending() const { return started_ && !taken_ && !abandoned_; }

    // Gives the read up without waiting for it, as a later copy does: the
    // thread is left to itself and nothing can be taken any more. A process
    // that gave a read up ends with std::_Exit, as the read may still be
    // using what the exit-time destructors would take down.
    void Abandon();
    bool Abandoned() const { return abandoned_; }

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long changedSeconds = 0;
        long changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    static bool StampOf(const AnsiString& path, Stamp& stamp);
    // What the thread reads and where it puts it; shared, so that a thread
    // given up on keeps it alive until it ends.
    struct Read {
        AnsiString path;
        std::unique_ptr<TPageData> document;  // null when the read failed
    };
    static void RunRead(Read& read);

    std::shared_ptr<Read> read_;
    Stamp stamp_;
    std::thread thread_;
    bool started_ = false;
    bool taken_ = false;
    bool abandoned_ = false;
};
