#pragma once
#include "platform/ansistring.h"
#include "platform/seam.h"
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// File names are AnsiStrings in CP932 like every other system text. The file
// system takes UTF-8 names, so every function here converts the name at the
// moment it meets the file system (FileSystemPath) and back for names that come
// from it (FromFileSystemPath). Names are split at "/" only.
//
// A name from the file system that CP932 cannot hold exactly (鷗, 𠮷, an
// emoji, a wave dash that would come back as a tilde, bytes that are no
// UTF-8) is never made another file's name, as "?" in its place would make
// it: each such character becomes kUnheldCharacter, a byte that is no CP932
// text, and IsExactFileName tells the name apart (shown, the mark reads as
// U+FFFD where the character was).
inline constexpr char kUnheldCharacter = '\x80';
std::string FileSystemPath(const AnsiString& path);
AnsiString FromFileSystemPath(std::string_view path);
// True when the name is CP932 text throughout, so that it names exactly the
// file the file system knows as FileSystemPath(name); false for a name in
// which FromFileSystemPath marked a character.
bool IsExactFileName(const AnsiString& path);

bool FileExists(const AnsiString& path);       // a file, not a folder
bool DirectoryExists(const AnsiString& path);
// What stands under a name, looked up once: nothing, a folder, or anything
// else (a file, whatever its kind).
enum class PathKind { None, Folder, File };
PathKind KindOfPath(const AnsiString& path);
bool DeleteFile(const AnsiString& path);       // false when nothing was deleted

// "dir/name.ext" -> "dir/"; "name" -> "".
AnsiString ExtractFilePath(const AnsiString& path);
// "dir/name.ext" -> "name.ext".
AnsiString ExtractFileName(const AnsiString& path);
// "dir/name.ext" -> ".ext"; "" when the name has no dot.
AnsiString ExtractFileExt(const AnsiString& path);
// Replaces the extension (dot included) or appends one: ("a/b.txt", ".ini") -> "a/b.ini".
AnsiString ChangeFileExt(const AnsiString& path, std::string_view ext);
// True when the path's extension is ext (dot included), compared without ASCII case.
bool SameFileExt(const AnsiString& path, std::string_view ext);

// The program's name, "kuvo": the settings files are named after it.
AnsiString ProgramStem();
// The folder of the running executable, with a trailing "/".
AnsiString ProgramFolder();

// Called once at start-up, before any file is written: a write that would
// pass the process's file-size limit (ulimit -f) then fails with EFBIG, and
// the save reports failure as on a full disk, instead of the limit's signal
// ending the program with every open drawing.
void IgnoreFileSizeLimitSignal();

// Reads a whole file (see ReadOnlyFile for what it opens). False (bytes
// emptied) when it cannot be read.
bool ReadWholeFile(const AnsiString& path, std::string& bytes);

// The size of the system's memory pages (4096 where it does not say).
std::size_t SystemPageSize();
// The system's large page (a transparent huge page on x86-64 Linux).
inline constexpr std::size_t kLargePageSize = std::size_t(2) << 20;
// Makes the pages of [memory, memory + n), memory of this process about to
// be written whole (a fresh buffer), present in one call rather than by a
// fault for every page the writing touches; runs of megabytes go into
// large pages where the system has them. Runs under 256 KB take their few
// faults. The pages around are only made present too, never changed.
// Where the system lacks the call this does nothing, and the writing takes
// its faults page by page.
void MakePagesPresent(void* memory, std::size_t n);

// A file opened for reading at offsets; every reader of the program opens
// its files through it. Only a regular file opens (a symbolic link is
// followed first): a FIFO, a device or a folder is refused at once, without
// waiting for a writer and without reading a byte. What is read never goes
// past the size the file had when it was opened, however it grows after.
// Large runs are read in parts on several threads: each part's pages are
// faulted in by its own thread, and the copies from the page cache go side
// by side.
class ReadOnlyFile {
public:
    // IsOpen is false when the path names no regular file or it cannot be
    // opened.
    explicit ReadOnlyFile(const AnsiString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Reads exactly n bytes from offset into dst. False when the run reaches
    // past Size(), or any part fails or ends early (the file shrank): what
    // dst then holds is not to be used.
    bool ReadAt(std::uint64_t offset, char* dst, std::size_t n) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Replaces the file's content by bytes without ever leaving a half-written
// file: the bytes go to a new file in the same folder, are flushed to the
// disk, and only then is the new file renamed over the old one. On failure the
// old file is untouched, the temporary file is removed and false returned.
//
// A save lands where the name leads: a symbolic link is followed (also one
// whose target is missing, which the save makes), and the link stays. What
// stands there is replaced only when it is a regular file that the user may
// write (see MaySaveTo); anything else (a folder, a device, a pipe, a socket,
// a file protected from writing) refuses the save, and nothing is replaced.
// The new file's name is as short for the longest name as for the shortest
// one, so that every name the file system takes can be saved.
bool SafeSaveFile(const AnsiString& path, std::string_view bytes);
// The same for a file made of several parts written one after the other,
// so that a large part is written from where it lies, never joined first.
bool SafeSaveFile(const AnsiString& path, std::initializer_list<std::string_view> parts);

// Whether a save may put a file under the name, by the rule above: nothing
// stands where the name leads, or a regular file that the user may write.
// "May write" is the system's check for this process; the superuser, whom
// that check never denies, may not write a file that has no write
// permission bit at all. For what writes a file by other means (the PDF
// printer) than the safe save, which asks it by itself.
bool MaySaveTo(const AnsiString& path);

// The safe save for bytes that come a run at a time: each run goes to the
// new file as it comes, so that the system takes the first bytes while the
// later ones are still being made, and Commit flushes the file to the disk
// and renames it over the old one. A file never committed (a write failed,
// the save was given up) is removed when the object ends, and the old file
// is left untouched.
//
//     SafeSaveStream file(path);
//     bool ok = file.IsOpen() && file.Write(head) && file.Write(rest);
//     ok = ok && file.Commit();
//
// A scratch file (one this program writes for itself to read back while
// it runs, never the user's work) takes the old one's place without
// waiting for the disk (the old one is removed first rather than renamed
// over): losing it with the machine loses nothing.
enum class TSaveDurability : bool { OnDisk, Scratch };

// How a save's bytes reach its new file: write(2) for the program. A test
// installs one that answers as a full disk or a spent quota does, which no
// folder of a test machine can be made to.
class SaveWriter {
public:
    virtual ~SaveWriter() = default;
    // As write(2) into fd, the new file of the save of target (the file it
    // is to replace, a path of the file system): the count of bytes taken,
    // or -1 with errno set.
    virtual long Write(const std::string& target, int fd, const char* bytes, std::size_t count) = 0;
};
using ScopedSaveWriter = ScopedSeam<SaveWriter>;

class SafeSaveStream {
public:
    explicit SafeSaveStream(const AnsiString& path, TSaveDurability durability = TSaveDurability::OnDisk);
    ~SafeSaveStream();
    SafeSaveStream(const SafeSaveStream&) = delete;
    SafeSaveStream& operator=(const SafeSaveStream&) = delete;

    // False when the new file could not be made (a missing or read-only
    // folder, a folder in the way of the name) or the save is refused
    // (MaySaveTo).
    bool IsOpen() const { return fd_ >= 0; }
    // Appends the bytes. False when the write fails (the disk is full); the
    // stream is then failed, and every later call fails too.
    bool Write(std::string_view bytes);
    // Writes over bytes written before, from offset on (a length left
    // open in a head until the bytes after it are known). False, and the
    // stream failed, when they would reach past what was written.
    bool WriteAt(std::uint64_t offset, std::string_view bytes);
    // The bytes appended so far.
    std::uint64_t Size() const { return size_; }
    // Completes the save: the old file's permissions, flushed to the disk,
    // renamed over the old file. False (the new file removed, the old one
    // kept) when any step fails or the stream failed before.
    bool Commit();
    // Whether the save failed for want of room: the disk or the user's
    // quota is full, or the file would pass the size a file may have
    // (EFBIG: the process's limit, a file system's largest file). False
    // for every other failure (a folder that is not there or takes no
    // files, a name that is no file, a device that fails) and while the
    // save has not failed.
    bool OutOfRoom() const;

private:
    void Fail();
    // Fail, keeping the first cause seen.
    void Fail(int error);

    int fd_ = -1;
    int error_ = 0;
    bool failed_ = false;
    bool toDisk_ = true;
    bool hadOld_ = false;
    bool freeOldAside_ = false;
    unsigned oldMode_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t flushedTo_ = 0;
    std::string temp_;
    std::pair<std::uint64_t, std::uint64_t> tempId_{};  // device and inode of temp_
    std::string target_;
};
