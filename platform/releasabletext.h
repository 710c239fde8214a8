#pragma once
// The bytes of a big file read into memory of their own, whose pages a
// reader gives back to the system as it is done with them: while a big
// drawing is read, the process holds only the text not yet read beside
// the figures already made, never both whole.
//
// A page given back reads as nothing the file held. So every page is
// marked as it goes, and whoever wants to read bytes again that a reader
// may have passed asks ReleasedIn first; a reading that finds its bytes
// gone marks the text lost (MarkLost), stops, and its result is dropped
// for a reading of the file that gives nothing back.

#include <atomic>
#include <cstddef>
#include <memory>

class ReleasableText {
public:
    // Room for size bytes, page-aligned; Data is null when none could be
    // had. Bytes from releasableFrom on may be given back (the bytes
    // before, a header, stay). releaseStep is how far a reader goes between
    // two releases (0: a 48th of the size, at least 128 KB and at most 1 MB);
    // guard makes a page given back unreadable too, so that any later touch
    // of it faults at once (for tests). With largePages the room starts on
    // a large page and asks the system for large pages, and its pages (as
    // PageBytes tells) are those: a page the system hands out costs about
    // the same whatever its size (under a hypervisor the first touch of
    // every small page costs far more than the copy into it), and a large
    // page given back in part would be split, its rest touched anew. So a
    // reader holds up to a large page more than it has still to read.
    explicit ReleasableText(std::size_t size, std::size_t releasableFrom = 0, std::size_t releaseStep = 0,
                            bool guard = false, bool largePages = false);
    ~ReleasableText();
    ReleasableText(const ReleasableText&) = delete;
    ReleasableText& operator=(const ReleasableText&) = delete;

    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::size_t Step() const { return step_; }
    // The pages the bytes are given back by: the system's, or its large
    // ones where they were asked for and granted.
    std::size_t PageBytes() const { return page_; }

    // Gives back the whole pages inside [from, to) that lie in the
    // releasable bytes. Safe beside other calls for other pages. Returns
    // where a later call may go on from: the start of the page that holds
    // to when pages were given back, else from.
    const char* Release(const char* from, const char* to);
    // Whether any byte of [from, to) has been given back.
    bool ReleasedIn(const char* from, const char* to) const;
    // Bytes given back so far.
    std::size_t ReleasedBytes() const { return released_.load(std::memory_order_relaxed); }

    // A reading needed bytes that were given back: its result is not the
    // file's.
    void MarkLost() { lost_.store(true, std::memory_order_relaxed); }
    bool Lost() const { return lost_.load(std::memory_order_relaxed); }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
    std::size_t page_ = 4096;
    std::size_t releasableFrom_ = 0;
    // Every release makes the system drop the pages from the lookaside
    // buffers of every processor that runs a thread of the program, which
    // costs more the more often it is done: a big text goes on further
    // between two releases, its readers holding a little more unneeded.
    std::size_t step_ = 0;
    bool guard_ = false;
    std::unique_ptr<std::atomic<unsigned char>[]> gone_;  // one mark a page
    std::atomic<std::size_t> released_{0};
    std::atomic<bool> lost_{false};
};
