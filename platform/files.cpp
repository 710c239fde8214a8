#include "platform/files.h"
#include "platform/bandworkers.h"
#include "platform/encoding.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::string FileSystemPath(const AnsiString& path)
{
    return Cp932ToUtf8(path);
}

AnsiString FromFileSystemPath(std::string_view path)
{
    return Utf8ToCp932Marking(path, kUnheldCharacter);
}

bool IsExactFileName(const AnsiString& path)
{
    return IsCp932Text(path);
}

bool FileExists(const AnsiString& path)
{
    struct stat st {};
    return !path.empty() && stat(FileSystemPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& path)
{
    struct stat st {};
    return !path.empty() && stat(FileSystemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

PathKind KindOfPath(const AnsiString& path)
{
    struct stat st {};
    if (path.empty() || stat(FileSystemPath(path).c_str(), &st) != 0)
        return PathKind::None;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

bool DeleteFile(const AnsiString& path)
{
    return !path.empty() && unlink(FileSystemPath(path).c_str()) == 0;
}

// "/" and "." are single-byte characters below 0x40, so they never occur as
// trail bytes and a plain byte search finds only real separators and dots.
AnsiString ExtractFilePath(const AnsiString& path)
{
    const size_t slash = path.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

AnsiString ExtractFileName(const AnsiString& path)
{
    const size_t slash = path.rfind('/');
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

namespace {

// Position of the extension's dot in the last path component, or npos.
size_t ExtensionDot(const AnsiString& path)
{
    const size_t p = path.find_last_of("./");
    return (p != AnsiString::npos && path[p] == '.') ? p : AnsiString::npos;
}

}  // namespace

AnsiString ExtractFileExt(const AnsiString& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == AnsiString::npos ? AnsiString() : path.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& path, std::string_view ext)
{
    const size_t dot = ExtensionDot(path);
    AnsiString r = dot == AnsiString::npos ? path : path.substr(0, dot);
    r += ext;
    return r;
}

bool SameFileExt(const AnsiString& path, std::string_view ext)
{
    return SameText(ExtractFileExt(path), ext);
}

AnsiString ProgramStem()
{
    return "kuvo";
}

AnsiString ProgramFolder()
{
    AnsiString dir;
    if (QCoreApplication::instance() != nullptr) {
        dir = QStringToCp932(QCoreApplication::applicationDirPath());
    } else {
        char buffer[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n > 0)
            dir = ExtractFilePath(FromFileSystemPath(std::string_view(buffer, static_cast<size_t>(n))));
    }
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

std::size_t SystemPageSize()
{
    static const std::size_t page = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? std::size_t(size) : std::size_t(4096);
    }();
    return page;
}

namespace {

// Runs below this are read on the calling thread alone.
constexpr std::size_t kParallelReadBytes = 4u << 20;
constexpr std::size_t kReadPartBytes = 2u << 20;
constexpr unsigned kMostReadThreads = 8;
constexpr std::size_t kPresentBytes = 256u << 10;  // smaller runs take their few faults
constexpr std::size_t kLargePageBytes = 4u << 20;   // runs that large go into large pages

}  // namespace

void MakePagesPresent(void* memory, std::size_t n)
{
#if defined(MADV_POPULATE_WRITE)
    static const std::uintptr_t page = SystemPageSize();
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(memory) / page * page;
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(memory) + n;
    if (n < kPresentBytes)
        return;
#if defined(MADV_HUGEPAGE)
    // A run of many megabytes in large pages: each page a system hands out
    // costs about the same, whatever its size (under a hypervisor it may
    // cost a good deal more than the writing into it).
    if (n >= kLargePageBytes)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)memory;
    (void)n;
#endif
}

namespace {

bool ReadRun(int fd, std::uint64_t offset, char* dst, std::size_t n)
{
    MakePagesPresent(dst, n);
    while (n > 0) {
        const ssize_t got = pread(fd, dst, n, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;  // an error, or the file ended early
        dst += got;
        offset += std::uint64_t(got);
        n -= std::size_t(got);
    }
    return true;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const AnsiString& path)
{
    if (path.empty())
        return;
    // Opened without waiting: opening a FIFO for reading would otherwise
    // wait for a writer. What the descriptor names is then checked, so that
    // a name swapped in between is seen as it really is.
    const int fd = open(FileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        close(fd);
        return;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    size_ = std::uint64_t(st.st_size);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0)
        close(fd_);
}

bool ReadOnlyFile::ReadAt(std::uint64_t offset, char* dst, std::size_t n) const
{
    if (fd_ < 0 || offset > size_ || n > size_ - offset)
        return false;
    const std::size_t threads = std::size_t(PartThreadCount());
    const std::size_t parts =
        n < kParallelReadBytes ? 1 : std::min<std::size_t>({kMostReadThreads, threads, n / kReadPartBytes});
    if (parts < 2)
        return ReadRun(fd_, offset, dst, n);
    std::vector<char> ok(parts, 0);
    const auto readPart = [&](std::size_t part) {
        const std::size_t from = n * part / parts, to = n * (part + 1) / parts;
        ok[part] = ReadRun(fd_, offset + from, dst + from, to - from) ? 1 : 0;
    };
    RunOnNewThreads(parts, readPart);
    return std::find(ok.begin(), ok.end(), 0) == ok.end();
}

bool ReadWholeFile(const AnsiString& path, std::string& bytes)
{
    std::string().swap(bytes);
    const ReadOnlyFile file(path);
    if (!file.IsOpen())
        return false;
    bool ok = false;
    try {
        if (file.Size() <= bytes.max_size()) {
            // One buffer at the file's size, never regrown; its pages made
            // present at once rather than by the zeroing, fault by fault.
            bytes.reserve(std::size_t(file.Size()));
            MakePagesPresent(bytes.data(), bytes.capacity());
            bytes.resize(std::size_t(file.Size()));
            ok = file.ReadAt(0, bytes.data(), bytes.size());
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok)
        std::string().swap(bytes);
    return ok;
}

namespace {

// How much a save writes before it hands it to the disk.
constexpr std::uint64_t kEarlyFlushBytes = 1u << 20;
// From this size on, a file replaced by a save is freed on a thread of its
// own: freeing a file's blocks takes about a quarter of a millisecond per
// megabyte, starting the thread a tenth of one.
constexpr std::uint64_t kFreeAsideBytes = 1u << 20;

// The program's own writer: the system's write.
class SystemSaveWriter : public SaveWriter {
public:
    long Write(const std::string&, int fd, const char* bytes, std::size_t count) override
    {
        return long(write(fd, bytes, count));
    }
};

bool WriteAll(const std::string& target, int fd, std::string_view bytes)
{
    static SystemSaveWriter own;
    SaveWriter& writer = CurrentSeam<SaveWriter>(own);
    while (!bytes.empty()) {
        const long n = writer.Write(target, fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing would never end: a failing device.
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The links a save follows one after the other before it gives up, as
// many as the system follows in a name.
constexpr int kMostLinks = 40;

// The file a save lands in: symbolic links are followed, so that a link
// stays and its target gets the new content, also a target that is not
// there yet (the save makes it, as writing through the link would). Empty,
// with errno set, when the links go round or one cannot be read.
std::string SaveTarget(std::string path)
{
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char text[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), text, sizeof text);
        if (n <= 0 || std::size_t(n) >= sizeof text) {
            if (n >= 0)
                errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return std::string();
        }
        std::string next(text, std::size_t(n));
        // A relative link is read from the link's own folder.
        const size_t slash = path.rfind('/');
        if (next.front() != '/' && slash != std::string::npos)
            next.insert(0, path, 0, slash + 1);
        path = std::move(next);
    }
    errno = ELOOP;
    return std::string();
}

// Why a save may not replace what stands at the target (stat of it), 0
// when it may: only a regular file the user may write is replaced. The
// system's check answers for this process; it never denies the superuser,
// who may not replace a file without any write permission bit, which a
// user made read-only.
int ReplaceRefusal(const std::string& target, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;  // a device, a pipe, a socket
    if (geteuid() == 0 && (st.st_mode & 0222) == 0)
        return EACCES;
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

// The new files of the saves under way in this process, by device and
// inode: a save that cleans up after interrupted ones leaves them alone.
std::mutex gOpenTemporariesMutex;
using FileId = std::pair<std::uint64_t, std::uint64_t>;
std::set<FileId> gOpenTemporaries;

FileId IdOf(const struct stat& st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

void HoldTemporary(int fd, FileId& id)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return;
    id = IdOf(st);
    {
        const std::lock_guard<std::mutex> lock(gOpenTemporariesMutex);
        gOpenTemporaries.insert(id);
    }
#if defined(F_OFD_SETLK)
    // Saves of other processes (another copy of the program) see it by
    // this lock, which goes with the file's last descriptor.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    fcntl(fd, F_OFD_SETLK, &whole);
#endif
}

void ReleaseTemporary(const FileId& id)
{
    const std::lock_guard<std::mutex> lock(gOpenTemporariesMutex);
    gOpenTemporaries.erase(id);
}

// The new file of a save of NAME is ".kuvo.TTTTTTTT.RRRRRRRR.tmp": the
// name's tag (NameTag) and a number chosen at random, each as eight
// lower-case hexadecimal digits. Its length is the same for every name: a
// name the file system takes at its longest leaves no room to add to it.
constexpr std::string_view kTemporaryHead = ".kuvo.";
constexpr std::string_view kTemporaryTail = ".tmp";
constexpr std::size_t kTagDigits = 8;

// The name's 32-bit FNV-1a hash: the same for the same name in every run,
// so that a save knows the files that interrupted saves of its target
// left, and leaves those of other targets (two names may share a tag: a
// leftover of the other is then removed as well, which costs nothing).
std::uint32_t NameTag(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= std::uint8_t(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string TagDigits(std::uint32_t tag)
{
    char digits[kTagDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(tag));
    return std::string(digits, kTagDigits);
}

bool IsTagDigits(std::string_view digits)
{
    return digits.size() == kTagDigits && std::all_of(digits.begin(), digits.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Whether entry is the name of a save's new file for NAME: the name above,
// or ".NAME.RRRRRRRR.tmp", the name that saves gave it before, which a
// save interrupted then may have left.
bool IsTemporaryNameOf(std::string_view entry, std::string_view name)
{
    const auto between = [&](std::string_view head, std::string_view rest) {
        return entry.size() == head.size() + rest.size() + 1 + kTagDigits + kTemporaryTail.size() &&
               entry.substr(0, head.size()) == head && entry.substr(head.size(), rest.size()) == rest &&
               entry[head.size() + rest.size()] == '.' &&
               IsTagDigits(entry.substr(head.size() + rest.size() + 1, kTagDigits)) &&
               entry.substr(entry.size() - kTemporaryTail.size()) == kTemporaryTail;
    };
    return between(kTemporaryHead, TagDigits(NameTag(name))) || between(".", name);
}

// A save killed midway (the program ended, the machine went down) leaves
// its new file beside the target, and each one may be as large as the
// drawing. The next save of the same target removes them: only files of
// that name's own pattern, regular files of this user, that no save under
// way holds (in this process or another).
void RemoveStaleTemporaries(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> found;
    while (const dirent* entry = readdir(dir))
        if (IsTemporaryNameOf(entry->d_name, name))
            found.push_back(folder + entry->d_name);
    closedir(dir);
    for (const std::string& path : found) {
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
        if (stale) {
            const std::lock_guard<std::mutex> lock(gOpenTemporariesMutex);
            stale = gOpenTemporaries.count(IdOf(st)) == 0;
        }
#if defined(F_OFD_SETLK)
        struct flock whole {};
        whole.l_type = F_RDLCK;
        whole.l_whence = SEEK_SET;
        stale = stale && fcntl(fd, F_OFD_SETLK, &whole) == 0;
#endif
        // Removed by its name only while the name still names that file.
        struct stat now {};
        if (stale && lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            unlink(path.c_str());
        close(fd);
    }
}

// Closes the file on a thread of its own, or here when none can be started.
void CloseAside(int fd)
{
    try {
        std::thread([fd] { close(fd); }).detach();
    } catch (...) {
        close(fd);
    }
}

}  // namespace

bool SafeSaveFile(const AnsiString& path, std::string_view bytes)
{
    return SafeSaveFile(path, {bytes});
}

bool SafeSaveFile(const AnsiString& path, std::initializer_list<std::string_view> parts)
{
    SafeSaveStream file(path);
    if (!file.IsOpen())
        return false;
    for (const std::string_view bytes : parts)
        if (!file.Write(bytes))
            return false;
    return file.Commit();
}

namespace {

// Where a save of path lands (target) and what stands there now (old, and
// whether anything does); why it may not save there, 0 when it may.
int SaveRefusal(const AnsiString& path, std::string& target, struct stat& old, bool& hadOld)
{
    hadOld = false;
    if (path.empty() || path.back() == '/')
        return ENOENT;
    target = SaveTarget(FileSystemPath(path));
    if (target.empty())
        return errno;
    if (target.back() == '/')
        return EISDIR;  // a link to a folder's name
    hadOld = stat(target.c_str(), &old) == 0;
    return hadOld ? ReplaceRefusal(target, old) : 0;
}

}  // namespace

bool MaySaveTo(const AnsiString& path)
{
    std::string target;
    struct stat old {};
    bool hadOld = false;
    return SaveRefusal(path, target, old, hadOld) == 0;
}

SafeSaveStream::SafeSaveStream(const AnsiString& path, TSaveDurability durability)
    : toDisk_(durability == TSaveDurability::OnDisk)
{
    struct stat old {};
    error_ = SaveRefusal(path, target_, old, hadOld_);
    if (error_ != 0)
        return;
    const size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    oldMode_ = unsigned(old.st_mode & 07777);
    freeOldAside_ = hadOld_ && S_ISREG(old.st_mode) && std::uint64_t(old.st_size) >= kFreeAsideBytes;
    RemoveStaleTemporaries(folder, name);

    static std::mutex randomMutex;
    static std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        char suffix[16];
        {
            const std::lock_guard<std::mutex> lock(randomMutex);
            std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        }
        temp_ = folder;
        temp_ += kTemporaryHead;
        temp_ += TagDigits(NameTag(name));
        temp_ += suffix;
        temp_ += kTemporaryTail;
        fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        error_ = errno;
        temp_.clear();
    } else
        HoldTemporary(fd_, tempId_);
}

SafeSaveStream::~SafeSaveStream()
{
    Fail();
}

bool SafeSaveStream::OutOfRoom() const
{
    return error_ == ENOSPC || error_ == EDQUOT || error_ == EFBIG;
}

void SafeSaveStream::Fail(int error)
{
    if (error_ == 0)
        error_ = error;
    Fail();
}

void SafeSaveStream::Fail()
{
    failed_ = true;
    if (fd_ >= 0) {
        unlink(temp_.c_str());
        close(fd_);
        fd_ = -1;
        ReleaseTemporary(tempId_);
    }
}

bool SafeSaveStream::Write(std::string_view bytes)
{
    if (fd_ < 0 || failed_)
        return false;
    // The disk is handed what has come every megabyte rather than all of
    // it at the flush: it writes while the rest is still being made, or
    // still being copied into the system.
    while (!bytes.empty()) {
        // A scratch file is never handed over early: it takes the bytes in
        // one run (its flushed mark never moves, so a megabyte's share would
        // shrink to nothing and the loop would never end).
        const std::size_t run =
            toDisk_ ? std::min<std::uint64_t>(bytes.size(), kEarlyFlushBytes - (size_ - flushedTo_)) : bytes.size();
        if (!WriteAll(target_, fd_, bytes.substr(0, run))) {
            Fail(errno);
            return false;
        }
        bytes.remove_prefix(run);
        size_ += run;
        if (toDisk_ && size_ - flushedTo_ >= kEarlyFlushBytes) {
            sync_file_range(fd_, off_t(flushedTo_), off_t(size_ - flushedTo_), SYNC_FILE_RANGE_WRITE);
            flushedTo_ = size_;
        }
    }
    return true;
}

bool SafeSaveStream::WriteAt(std::uint64_t offset, std::string_view bytes)
{
    if (fd_ < 0 || failed_)
        return false;
    if (offset > size_ || bytes.size() > size_ - offset) {
        Fail();
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n = pwrite(fd_, bytes.data(), bytes.size(), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : EIO);
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
        offset += std::uint64_t(n);
    }
    return true;
}

bool SafeSaveStream::Commit()
{
    if (fd_ < 0 || failed_)
        return false;
    // The first step that fails names the cause (a full disk shows first
    // at the flush or the close on some file systems).
    const auto step = [this](bool done) {
        if (!done && error_ == 0)
            error_ = errno;
        return done;
    };
    bool ok = step(!hadOld_ || fchmod(fd_, oldMode_) == 0);
    ok = ok && step(!toDisk_ || fsync(fd_) == 0);
    const int fd = fd_;
    fd_ = -1;
    if (!step(close(fd) == 0))
        ok = false;
    // A large old file is held open across the rename: the system then
    // frees its blocks when it is closed rather than within the rename (as
    // long as a good part of the save), and it is closed on a thread of its
    // own.
    const int old = ok && freeOldAside_ ? open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    // A rename over an existing file makes the system write the new one
    // out before it returns; a scratch file's old copy goes first instead.
    if (ok && !toDisk_ && hadOld_)
        unlink(target_.c_str());
    ok = ok && step(rename(temp_.c_str(), target_.c_str()) == 0);
    if (old >= 0)
        CloseAside(old);
    if (!ok) {
        failed_ = true;
        unlink(temp_.c_str());
    }
    ReleaseTemporary(tempId_);
    return ok;
}
