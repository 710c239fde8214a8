#pragma once
// The store of a document's embedded pictures: an ordered list of entries,
// each a file's name, extension and bytes, kept together in one byte blob.
// An entry's index is the picture index that figures refer to.
//
// Entries are trusted no further than the blob: an entry whose run does not
// lie inside the blob decodes as a damaged picture, never as a read outside
// the bytes that are there.
//
// The blob is held as pieces of byte blocks that no store changes once they
// are made: a copy of a store (an undo snapshot's) holds the same blocks,
// and a change gives its own store new pieces instead of writing into a
// block, so a copy costs the entries' headers and never the pictures'
// bytes, and a picture added or replaced is the only one copied.

#include "platform/ansistring.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DrawingSurface;
class QIODevice;

// One embedded file.
struct TMixStreamHeader {
    AnsiString Name;  // the file name without folder and extension
    AnsiString Ext;   // the extension with its dot, as the file had it (".png")
    AnsiString Note;  // always empty for entries the program adds
    std::int32_t Size = 0;    // bytes of the entry
    std::int32_t Offset = 0;  // where its bytes start in the blob
    std::int32_t Width = 0;   // picture size in pixels, 0 until measured
    std::int32_t Height = 0;
    std::int32_t Reserved = 0;
};

// A disk file's bytes, to become an entry. A missing file shows the path
// followed by "が見つかりません。"; false when it is missing or cannot be read.
bool ReadEntryFile(const AnsiString& path, std::string& bytes);

class TMixStream {
public:
    // Empty entries and blob, the program's signature, version 3.1.
    TMixStream();
    // Copies signature, versions, declared count and every entry; the blob's
    // bytes are shared with other, which no change of either touches.
    TMixStream(const TMixStream& other);
    TMixStream& operator=(const TMixStream&) = delete;
    virtual ~TMixStream();

    // A new copy made by the copy constructor.
    virtual std::unique_ptr<TMixStream> Clone() const;
    // Exchanges everything with other: entries, blob, signature, versions
    // and declared count.
    void Swap(TMixStream& other) noexcept;

    int Count() const { return int(Entries.size()); }

    // Appends a disk file as a new entry; its index. A missing file shows
    // the path followed by "が見つかりません。" and gives -1; a file that
    // cannot be read, or that the blob cannot take (entries are addressed
    // by 32-bit offsets), gives -1 and changes nothing.
    int AddFile(const AnsiString& path);
    // Appends the whole content of the stream (read from its position 0) as
    // a new entry with that name and extension; note empty, sizes 0. The
    // last argument is not used. The index, or -1 when the stream cannot be
    // read or the blob cannot take it.
    int AddEntryFromStream(const AnsiString& name, const AnsiString& ext, QIODevice& stream,
                           const AnsiString& unused = AnsiString());
    // The same for bytes held in memory.
    int AddEntryFromMemory(const AnsiString& name, const AnsiString& ext, std::string_view bytes);

    // Entry n's fields; "" or -1 when n is out of range.
    AnsiString GetEntryName(int n) const;
    AnsiString GetEntryExt(int n) const;
    std::int32_t GetEntrySize(int n) const;
    std::int32_t GetEntryOffset(int n) const;
    // The entry's third string (its note).
    AnsiString GetEntryReservedText(int n) const;
    // Writes entry n's bytes into the stream from its position 0 and leaves
    // it at position 0; false when n is out of range, when the entry's run
    // is not inside the blob (a damaged entry is never copied as an empty
    // picture) or when the stream does not take the bytes.
    bool ExtractEntry(int n, QIODevice& stream) const;
    // Entry n's bytes into bytes; false (bytes untouched) when n is out of
    // range or its run does not lie inside the blob.
    bool ExtractEntry(int n, std::string& bytes) const;

    // Decoding entry n into the picture: false (picture untouched) when n is
    // out of range. Bytes that are not a picture of that kind, and an entry
    // whose run lies outside the blob, raise the picture reader's error
    // (EDIBUtilsError, EJPEG, EPNGError) and leave the picture as it was.
    bool LoadBmpEntry(int n, DrawingSurface& bitmap) const;
    bool LoadJpegEntry(int n, DrawingSurface& bitmap) const;
    bool LoadPngEntry(int n, DrawingSurface& bitmap) const;
    // Decodes entry n by its extension (".bmp", ".jpg", ".png", without
    // regard to case: PictureKindOfExt), as the canvases draw it. False, and no error raised,
    // for an entry out of range, another extension, bytes that are no such
    // picture and a picture without pixels: a damaged picture draws nothing
    // rather than ending the drawing of a whole page.
    bool LoadEntry(int n, DrawingSurface& picture) const;
    // Entry n's bytes, or an empty view when its run does not lie inside
    // the blob (nor inside one of its pieces: the runs the program makes
    // always do); n must be in range. The view stays good while the store
    // holds the entry's piece, whatever is added meanwhile.
    std::string_view EntryBytes(int n) const;

    // Entry n's bytes replaced by bytes, its name and extension by these,
    // note emptied, width, height and reserved 0; every entry's run laid
    // out again in list order without gaps. The other entries keep their
    // bytes where they lie (never copied, but where most of a block they
    // lie in is no entry's any more: those are copied out, so that the
    // block can go once nothing else holds it). n out of range, or a blob
    // the 32-bit offsets cannot address: false, nothing changed.
    bool ReplaceEntry(int n, const AnsiString& name, const AnsiString& ext, std::string bytes);
    // Entry n removed and the runs laid out again in the same way; n out
    // of range: nothing. The caller renumbers the figures' picture indexes.
    void RemoveEntry(int n);

    // The blob: its length, its bytes in order a run at a time (false as
    // soon as put refuses one), and the whole of it in one string (a copy,
    // for small stores).
    std::size_t BlobSize() const { return blobSize_; }
    bool PutBlob(const std::function<bool(std::string_view bytes)>& put) const;
    std::string JoinedBlob() const;
    // The blob replaced whole by bytes (taken over, not copied: a file's
    // pictures are read into one block); the entries stay as they are.
    void SetBlob(std::string bytes);

    // ---------------------------------------------------------------- data
    std::vector<TMixStreamHeader> Entries;  // in order
    std::array<char, 256> Signature{};      // "VP3 FILE FORMAT VER3.0 BY " + program name, NUL padded
    std::int32_t Version = 3;
    std::int32_t SubVersion = 1;
    std::int32_t DeclaredCount = 0;  // entry count read from a file

private:
    // A run of the blob: size bytes of block from start, at its place in
    // the blob. The block is never written once made; stores share it.
    struct Piece {
        std::shared_ptr<const std::string> block;
        std::size_t start = 0;
        std::size_t size = 0;
        std::size_t at = 0;
    };

    // Appends the bytes as a new entry; -1 when the blob cannot take them.
    int AppendEntry(const AnsiString& name, const AnsiString& ext, std::string bytes);
    bool InRange(int n) const { return n >= 0 && n < Count(); }
    // The piece entry n's run lies in; null when it lies in no one piece
    // (or is empty).
    const Piece* PieceHolding(int n) const;
    // Entry n's run as a piece of the block it lies in (at not set); an
    // empty piece when PieceHolding finds none.
    Piece PieceOf(int n) const;
    // Every entry's run laid end to end in list order, skip's left out and
    // replaced's taken from replacement.
    void LayOut(int skip, int replaced, std::shared_ptr<const std::string> replacement);

    std::vector<Piece> pieces_;  // the blob, in order; none empty
    std::size_t blobSize_ = 0;
};
