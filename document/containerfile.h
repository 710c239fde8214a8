#pragma once
// The native container file: the picture store (render/mixstream.h) written
// together with a document's record text. Layout, integers 32-bit little
// endian, strings without terminator:
//
//   0    256  signature, NUL padded
//   256  4    version (3)
//   260  4    sub-version (1)
//   264  4    N, the number of entries
//   268  4    T, the byte length of the text
//   272  T    the text, every line followed by CR LF
//        ...  N entries: name, extension, note (each a length and its
//             bytes), then size, offset, width, height, reserved
//        4    B, the blob length
//        B    the blob
//
// The same layout carries figure files and the clipboard's picture file.
// Files come from anywhere: the reader checks every count, length, size and
// offset against the bytes that are really there before it uses it, and a
// file that fails any check is refused whole.

#include "platform/ansistring.h"
#include "platform/files.h"
#include "platform/recordpieces.h"
#include "platform/stringlist.h"
#include "render/mixstream.h"

#include <functional>
#include <string>
#include <string_view>

class ReleasableText;

// The file's bytes for the store and the text (every line followed by
// CR LF, as a TRecordWriter holds it).
std::string BuildContainerBytes(const TMixStream& store, std::string_view text);
// The same for the text as lines.
std::string BuildContainerBytes(const TMixStream& store, const TStringList& text);

// Reads the record text where it lies in the file's bytes: called once the
// container's layout has been checked, with the text, while the bytes are
// held; false refuses the file.
using ContainerTextReader = std::function<bool(std::string_view text)>;
// The same for a reader that may give the text's pages back as it goes:
// pages holds the text of a big file (null for a small one, whose pages
// are not worth it). Bytes given back are gone: a reader that needs them
// again marks the text lost, and the caller reads the file once more.
using ContainerPagesReader = std::function<bool(std::string_view text, ReleasableText* pages)>;

// Reads the bytes into store (replaced whole: signature, versions, declared
// count, entries, blob) after readText has read the text and accepted it.
// False, and store left as it was, when the bytes are not a complete
// container or readText refuses. The blob is the tail of the buffer, moved
// down in place.
bool ParseContainerBytes(std::string bytes, TMixStream& store, const ContainerTextReader& readText);
// Reads the bytes into store (replaced whole: signature, versions, declared
// count, entries, blob) and text (its lines; CR, LF and CR LF end a line).
// False, and both left as they were, when the bytes are not a complete
// container. Takes the buffer so that its bytes can become the blob without
// a second copy.
bool ParseContainerBytes(std::string bytes, TMixStream& store, TStringList& text);

// Writes the file through the safe save: on failure the old file stays and
// false is returned. The text is the record text's bytes (every line
// followed by CR LF); it is written as it lies, without a copy. A text or
// blob beyond the 32-bit lengths of the layout is refused.
bool SaveContainerFile(const TMixStream& store, const AnsiString& path, std::string_view text);
// The same for the text as lines.
bool SaveContainerFile(const TMixStream& store, const AnsiString& path, const TStringList& text,
                       TSaveDurability durability = TSaveDurability::OnDisk);
// Hands the text to put in order, a run at a time; false when it could not
// be completed (put refused a run, memory ran out).
using ContainerTextWriter = std::function<bool(const TRecordBytesReceiver& put)>;
// The same with the text written by writeText: each run goes to the file as
// it comes, its length is filled into the head once the text is complete.
// The store may gain entries while the text is written: the head's count,
// the entries and the blob are taken as they stand once it is complete.
// A failure at any point keeps the old file and gives false.
bool SaveContainerFile(const TMixStream& store, const AnsiString& path, const ContainerTextWriter& writeText,
                       TSaveDurability durability = TSaveDurability::OnDisk);
// Reads the file; false (store and text untouched) when it is missing,
// unreadable or not a complete container.
bool LoadContainerFile(TMixStream& store, const AnsiString& path, TStringList& text);
// The same with the text read in place by readText.
bool LoadContainerFile(TMixStream& store, const AnsiString& path, const ContainerTextReader& readText);
// The same with the text read in place by a reader that may give its pages
// back: a text of at least kReleasableTextBytes lies in pages of its own,
// from kLargePageTextBytes on in large pages (platform/releasabletext.h).
bool LoadContainerFile(TMixStream& store, const AnsiString& path, const ContainerPagesReader& readText);
inline constexpr std::size_t kReleasableTextBytes = 2u << 20;
inline constexpr std::size_t kLargePageTextBytes = 8u << 20;

// Replaces entry n's bytes by a disk file (name and extension from the
// path, note empty, sizes 0) and rebuilds the blob, entries in order and
// without gaps. n out of range: nothing. A missing file shows the path
// followed by "が見つかりません。" and changes nothing. False when nothing
// was replaced.
bool ReplaceEntryFromFile(TMixStream& store, int n, const AnsiString& path);
// The same with the file's bytes read already (to be looked at first).
bool ReplaceEntryFromFileBytes(TMixStream& store, int n, const AnsiString& path, std::string bytes);
// Removes entry n and rebuilds the blob; n out of range: nothing. The
// caller renumbers the figures' picture indexes.
void DeleteEntry(TMixStream& store, int n);
// Appends every entry of source to target, in order, with its name,
// extension and note (an entry whose bytes cannot be taken out comes empty,
// so that the entries after it keep their places).
void AppendEntries(const TMixStream& source, TMixStream& target);

// Records every picture's pixel size in its entry, read from the picture's
// header alone so that measuring never decodes a picture (entries whose
// header cannot be read keep their recorded size).
void MeasureImages(TMixStream& store);
// Entry n's recorded size; false when n is out of range.
bool GetImageSize(const TMixStream& store, int n, int& width, int& height);
