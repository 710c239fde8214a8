#pragma once
#include "platform/ansistring.h"
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// File names are AnsiStrings in CP932 like every other system text. The file
// system takes UTF-8 names, so every function here converts the name at the
// moment it meets the file system (FileSystemPath) and back for names that come
// from it (FromFileSystemPath). Names are split at "/" only.

std::string FileSystemPath(const AnsiString& path);
AnsiString FromFileSystemPath(std::string_view path);

bool FileExists(const AnsiString& path);       // a file, not a folder
bool DirectoryExists(const AnsiString& path);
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

// Reads a whole file. False (bytes emptied) when it cannot be read.
bool ReadWholeFile(const AnsiString& path, std::string& bytes);

// A file opened for reading at offsets. Large runs are read in parts on
// several threads: each part's pages are faulted in by its own thread, and
// the copies from the page cache go side by side.
class ReadOnlyFile {
public:
    // Opens a file that is not a folder; IsOpen is false when it cannot be
    // opened.
    explicit ReadOnlyFile(const AnsiString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The size when it was opened; 0 for what reports none (a pipe).
    std::uint64_t Size() const { return size_; }
    // Reads exactly n bytes from offset into dst. False when any part fails
    // or ends early (the file shrank): what dst then holds is not to be used.
    bool ReadAt(std::uint64_t offset, char* dst, std::size_t n) const;
    // Appends what a file of no reported size gives until it ends, read
    // from the start.
    bool ReadToEnd(std::string& bytes) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Replaces the file's content by bytes without ever leaving a half-written
// file: the bytes go to a new file in the same folder, are flushed to the
// disk, and only then is the new file renamed over the old one. On failure the
// old file is untouched, the temporary file is removed and false returned.
bool SafeSaveFile(const AnsiString& path, std::string_view bytes);
// The same for a file made of several parts written one after the other,
// so that a large part is written from where it lies, never joined first.
bool SafeSaveFile(const AnsiString& path, std::initializer_list<std::string_view> parts);
