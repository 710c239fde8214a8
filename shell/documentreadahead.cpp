#include "shell/documentreadahead.h"

#include "document/pagedata.h"
#include "platform/files.h"
#include "platform/threadcount.h"

#include <sys/stat.h>
#include <system_error>

namespace {

// How much lower the read runs than the GUI thread: a third of its share.
constexpr int kReadNiceness = 5;

}  // namespace

TDocumentReadAhead::TDocumentReadAhead() = default;

TDocumentReadAhead::~TDocumentReadAhead()
{
    if (thread_.joinable())
        thread_.join();
}

bool TDocumentReadAhead::ReadsAhead(const AnsiString& path)
{
    // The record text's reader may tell the user that the reference list
    // is missing, which only the GUI thread may do; the foreign readers
    // and the pictures keep to the ordinary road as well.
    return SameFileExt(path, ".vp3") || SameFileExt(path, ".pd2");
}

bool TDocumentReadAhead::StampOf(const AnsiString& path, Stamp& stamp)
{
    struct stat st {};
    if (path.empty() || stat(FileSystemPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.changedSeconds = st.st_mtim.tv_sec;
    stamp.changedNanoseconds = st.st_mtim.tv_nsec;
    return true;
}

bool TDocumentReadAhead::Start(const AnsiString& path)
{
    if (started_ || abandoned_ || !ReadsAhead(path) || !StampOf(path, stamp_))
        return false;
    read_ = std::make_shared<Read>();
    read_->path = path;
    // The thread touches nothing but its own Read; the document is handed
    // over by the join in Take.
    try {
        thread_ = std::thread([read = read_] {
            // The read, and the threads it starts (which take its
            // priority), yield to the GUI thread building the windows
            // where both want a processor: the windows are the longer way
            // to the first picture, and the read only fills the time.
            LowerCallingThreadPriority(kReadNiceness);
            RunRead(*read);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the file is read the ordinary way.
        read_.reset();
        return false;
    }
    started_ = true;
    return true;
}

void TDocumentReadAhead::RunRead(Read& read)
{
    try {
        auto document = std::make_unique<TPageData>();
        document->Clear();
        if (document->LoadFromFile(read.path))
            read.document = std::move(document);
    } catch (...) {
        // A file that cannot be read here is read again the ordinary way,
        // which reports it.
        read.document.reset();
    }
}

std::unique_ptr<TPageData> TDocumentReadAhead::Take(const AnsiString& path)
{
    if (!Pending() || path != read_->path)
        return nullptr;
    taken_ = true;
    thread_.join();
    Stamp now;
    if (!StampOf(path, now) || !(now == stamp_)) {
        read_->document.reset();
        return nullptr;
    }
    return std::move(read_->document);
}

void TDocumentReadAhead::Abandon()
{
    if (thread_.joinable())
        thread_.detach();
    abandoned_ = true;
}
