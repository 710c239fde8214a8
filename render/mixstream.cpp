/*
 * Keeps a list of entries whose bytes lie in one logical blob, itself a row of pieces cut from
 * shared, unchanging blocks. Adding appends a piece at the end, while replacing and removing go
 * through LayOut, which gives every entry a new run and swaps in a new piece list. An entry's
 * bytes are reached through PieceHolding, which checks offset and size against the blob first. The
 * pieces must stay sorted by position and without gaps, since both the binary search there and
 * PutBlob count on it.
 */
#include "render/mixstream.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/picturekind.h"
#include "platform/pngimage.h"
#include "platform/prompter.h"
#include "platform/surface.h"
#include "platform/dibutils.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <utility>

namespace {

// Size and Offset are signed 32-bit fields, so sums are formed in 64 bits and held against this
// limit before they are narrowed.
constexpr std::int64_t kMaxBlobBytes = std::numeric_limits<std::int32_t>::max();

// Decodes the bytes with one of the platform's picture classes (TJPEGImage,
// TPNGObject); a picture without pixels raises that class's error.
template <class Picture, class Error>
void Decode(std::string_view bytes, DrawingSurface& bitmap, const char* emptyMessage)
{
    // Decoding goes into a local picture first, so an error raised by LoadFromMemory leaves the
    // bitmap untouched.
    Picture picture;
    picture.LoadFromMemory(bytes);
    if (!picture.AssignTo(bitmap))
        throw Error(emptyMessage);
}

}  // namespace

TMixStream::TMixStream()
{
    // The text is cut so that at least one NUL byte follows it.
    const AnsiString text = "VP3 FILE FORMAT VER3.0 BY " + ProgramStem();
    std::memcpy(Signature.data(), text.data(), std::min<std::size_t>(text.size(), Signature.size() - 1));
}

TMixStream::TMixStream(const TMixStream& other) = default;

TMixStream::~TMixStream() = default;

std::unique_ptr<TMixStream> TMixStream::Clone() const
{
    // A derived class that does not override this is cloned as a plain TMixStream, without its own
    // data.
    return std::make_unique<TMixStream>(*this);
}

void TMixStream::Swap(TMixStream& other) noexcept
{
    // Every data member has to be listed here: a field added to the class but not swapped would
    // stay behind with the wrong store.
    Entries.swap(other.Entries);
    pieces_.swap(other.pieces_);
    std::swap(blobSize_, other.blobSize_);
    std::swap(Signature, other.Signature);
    std::swap(Version, other.Version);
    std::swap(SubVersion, other.SubVersion);
    std::swap(DeclaredCount, other.DeclaredCount);
}

int TMixStream::AppendEntry(const AnsiString& name, const AnsiString& ext, std::string bytes)
{
    if (std::int64_t(blobSize_) + std::int64_t(bytes.size()) > kMaxBlobBytes)
        return -1;
    TMixStreamHeader entry;
    entry.Name = name;
    entry.Ext = ext;
    entry.Size = std::int32_t(bytes.size());
    entry.Offset = std::int32_t(blobSize_);
    try {
        // Room is reserved in both lists before either grows, so running out of memory can strike
        // only while the store is still unchanged. The push_back calls then need no reallocation,
        // and the one after the try block cannot leave a piece without its entry.
        Entries.reserve(Entries.size() + 1);
        // An empty file gets an entry of size 0 but no piece, because pieces_ holds no empty ones.
        if (!bytes.empty()) {
            pieces_.reserve(pieces_.size() + 1);
            // The size is taken before std::move hands the string's contents to the block.
            const std::size_t size = bytes.size();
            pieces_.push_back(Piece{std::make_shared<const std::string>(std::move(bytes)), 0, size, blobSize_});
            blobSize_ += size;
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Entries.push_back(std::move(entry));
    return Count() - 1;
}

bool ReadEntryFile(const AnsiString& path, std::string& bytes)
{
    if (ReadWholeFile(path, bytes))
        return true;
    // Only a missing file is reported to the user; one that exists but cannot be read fails
    // without a message.
    if (!FileExists(path))
        ShowMessage(path + Sjis(u8"が見つかりません。"));
    return false;
}

int TMixStream::AddFile(const AnsiString& path)
{
    std::string bytes;
    if (!ReadEntryFile(path, bytes))
        return -1;
    const AnsiString fileName = ExtractFileName(path);
    const AnsiString ext = ExtractFileExt(fileName);
    // The name is what remains in front of the extension: "photo.png" is stored as "photo" and
    // ".png".
    return AppendEntry(fileName.substr(0, fileName.size() - ext.size()), ext, std::move(bytes));
}

int TMixStream::AddEntryFromStream(const AnsiString& name, const AnsiString& ext, QIODevice& stream,
                                   const AnsiString& /*unused*/)
{
    // A sequential device such as a socket cannot seek, so it is refused here.
    if (!stream.isReadable() || !stream.seek(0))
        return -1;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const qint64 n = stream.read(buffer, sizeof buffer);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        // Testing each chunk stops an oversized stream early instead of reading it to its end.
        // This looks at the new bytes alone; AppendEntry adds what the blob already holds.
        if (std::int64_t(bytes.size()) + n > kMaxBlobBytes)
            return -1;
        bytes.append(buffer, std::size_t(n));
    }
    return AppendEntry(name, ext, std::move(bytes));
}

int TMixStream::AddEntryFromMemory(const AnsiString& name, const AnsiString& ext, std::string_view bytes)
{
    // AppendEntry makes the same test, but doing it here avoids copying bytes that would be
    // refused anyway.
    if (std::int64_t(blobSize_) + std::int64_t(bytes.size()) > kMaxBlobBytes)
        return -1;
    try {
        // The std::string argument is built outside AppendEntry's own try block, so a failure to
        // allocate that copy has to be caught here.
        return AppendEntry(name, ext, std::string(bytes));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

AnsiString TMixStream::GetEntryName(int n) const
{
    return InRange(n) ? Entries[std::size_t(n)].Name : AnsiString();
}

AnsiString TMixStream::GetEntryExt(int n) const
{
    return InRange(n) ? Entries[std::size_t(n)].Ext : AnsiString();
}

std::int32_t TMixStream::GetEntrySize(int n) const
{
    return InRange(n) ? Entries[std::size_t(n)].Size : -1;
}

std::int32_t TMixStream::GetEntryOffset(int n) const
{
    return InRange(n) ? Entries[std::size_t(n)].Offset : -1;
}

AnsiString TMixStream::GetEntryReservedText(int n) const
{
    return InRange(n) ? Entries[std::size_t(n)].Note : AnsiString();
}

bool TMixStream::ExtractEntry(int n, QIODevice& stream) const
{
    if (!InRange(n))
        return false;
    const TMixStreamHeader& e = Entries[std::size_t(n)];
    const std::string_view bytes = EntryBytes(n);
    // EntryBytes returns an empty view both for an empty entry and for a damaged one, and
    // comparing with Size tells them apart: Size 0 passes, while Size 500 with an empty view
    // fails.
    if (std::int64_t(bytes.size()) != std::int64_t(e.Size))
        return false;
    if (!stream.isWritable() || !stream.seek(0))
        return false;
    if (!bytes.empty() && stream.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return false;
    return stream.seek(0);
}

bool TMixStream::ExtractEntry(int n, std::string& bytes) const
{
    if (!InRange(n))
        return false;
    const std::string_view run = EntryBytes(n);
    if (std::int64_t(run.size()) != std::int64_t(Entries[std::size_t(n)].Size))
        return false;
    bytes.assign(run);
    return true;
}

const TMixStream::Piece* TMixStream::PieceHolding(int n) const
{
    const TMixStreamHeader& e = Entries[std::size_t(n)];
    // The sum is widened first, since an offset of 2,000,000,000 plus a size of 1,000,000,000
    // would overflow 32 bits and could slip past the test.
    if (e.Offset < 0 || e.Size <= 0 || std::int64_t(e.Offset) + e.Size > std::int64_t(blobSize_))
        return nullptr;
    const std::size_t offset = std::size_t(e.Offset);
    // The last piece starting at or before the run.
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                        [](std::size_t at, const Piece& p) { return at < p.at; });
    if (after == pieces_.begin())
        return nullptr;
    // upper_bound finds the first piece starting after the offset, so the one before it is the
    // candidate: with pieces at 0, 100 and 250, offset 120 finds 250 and steps back to 100.
    const Piece& p = *(after - 1);
    // The run must also end inside that piece. In one at 100 with 150 bytes, a run at 120 may hold
    // up to 130 bytes; one that reaches into the next piece counts as held by none.
    return offset + std::size_t(e.Size) <= p.at + p.size ? &p : nullptr;
}

TMixStream::Piece TMixStream::PieceOf(int n) const
{
    const Piece* p = PieceHolding(n);
    if (p == nullptr)
        return {};
    const TMixStreamHeader& e = Entries[std::size_t(n)];
    // Turns the blob offset into a position in the block: for a piece at 100 that starts at byte
    // 40 of its block, offset 120 becomes 40 + 20 = 60. The result shares the block and so keeps
    // it alive.
    return Piece{p->block, p->start + (std::size_t(e.Offset) - p->at), std::size_t(e.Size), 0};
}

std::string_view TMixStream::EntryBytes(int n) const
{
    const Piece* p = PieceHolding(n);
    if (p == nullptr)
        return {};
    const TMixStreamHeader& e = Entries[std::size_t(n)];
    return std::string_view(*p->block).substr(p->start + (std::size_t(e.Offset) - p->at), std::size_t(e.Size));
}

// Builds the new layout in local lists first, so an allocation failure leaves the store as it was.
// Passing -1 switches off skip or replaced. A skipped entry is still in Entries afterwards, with
// an empty run, until the caller erases it.
void TMixStream::LayOut(int skip, int replaced, std::shared_ptr<const std::string> replacement)
{
    // Each entry's run, where it lies now (the replacement's whole), in order.
    std::vector<Piece> runs;
    runs.reserve(Entries.size());
    std::size_t at = 0;
    for (int i = 0; i < Count(); ++i) {
        // A skipped entry keeps this empty piece, so later runs close up over it: sizes 100, 50
        // and 30 with skip 1 get offsets 0, 100 and 100, and the blob shrinks to 130 bytes.
        // Keeping its slot leaves runs parallel to Entries.
        Piece p;
        if (i == replaced)
            p = Piece{replacement, 0, replacement->size(), 0};
        else if (i != skip)
            p = PieceOf(i);  // a damaged run is laid out empty
        p.at = at;
        at += p.size;
        runs.push_back(std::move(p));
    }
    // A block of which less than half is still laid out has those runs
    // copied out, so that what no entry uses goes with the block once no
    // other store (no undo snapshot) holds it any more.
    std::vector<std::pair<const std::string*, std::size_t>> used;
    const auto usedOf = [&used](const Piece& p) {
        return std::find_if(used.begin(), used.end(), [&p](const auto& u) { return u.first == p.block.get(); });
    };
    for (const Piece& p : runs)
        if (p.size > 0) {
            if (const auto it = usedOf(p); it != used.end())
                it->second += p.size;
            else
                used.emplace_back(p.block.get(), p.size);
        }
    std::vector<Piece> pieces;
    pieces.reserve(runs.size());
    for (const Piece& p : runs) {
        if (p.size == 0)
            continue;
        pieces.push_back(p);
        // A block of 1000 bytes with 499 still in use is copied out, one with 500 is kept. Each
        // surviving run gets a block of its own but keeps its place in the blob, so the offsets in
        // runs stay right.
        if (const auto it = usedOf(p); it->second < it->first->size() / 2)
            pieces.back() = Piece{std::make_shared<const std::string>(std::string_view(*p.block).substr(p.start, p.size)),
                                  0, p.size, p.at};
    }
    // Nothing below can fail: the entries take their new runs.
    for (int i = 0; i < Count(); ++i) {
        TMixStreamHeader& e = Entries[std::size_t(i)];
        e.Offset = std::int32_t(runs[std::size_t(i)].at);
        e.Size = std::int32_t(runs[std::size_t(i)].size);
    }
    pieces_.swap(pieces);
    blobSize_ = at;
}

bool TMixStream::ReplaceEntry(int n, const AnsiString& name, const AnsiString& ext, std::string bytes)
{
    if (!InRange(n))
        return false;
    // The replaced entry's old size is left out of the sum, and a negative size from a damaged
    // entry counts as 0 so that it cannot lower the total.
    std::int64_t total = std::int64_t(bytes.size());
    for (int i = 0; i < Count(); ++i)
        if (i != n)
            total += std::max(0, Entries[std::size_t(i)].Size);
    if (total > kMaxBlobBytes)
        return false;  // entries are addressed by 32-bit offsets
    // The layout goes first: if it runs out of memory, the entry still has its old name, extension
    // and bytes together.
    LayOut(-1, n, std::make_shared<const std::string>(std::move(bytes)));
    TMixStreamHeader& e = Entries[std::size_t(n)];
    e.Name = name;
    e.Ext = ext;
    e.Note.clear();
    e.Width = e.Height = e.Reserved = 0;
    return true;
}

void TMixStream::RemoveEntry(int n)
{
    if (!InRange(n))
        return;
    // The entry must still be in the list while the runs are laid out, since skip is an index into
    // it; erasing first would drop its neighbour's bytes.
    LayOut(n, -1, nullptr);
    Entries.erase(Entries.begin() + n);
}

bool TMixStream::PutBlob(const std::function<bool(std::string_view bytes)>& put) const
{
    for (const Piece& p : pieces_)
        if (!put(std::string_view(*p.block).substr(p.start, p.size)))
            return false;
    return true;
}

std::string TMixStream::JoinedBlob() const
{
    std::string blob;
    blob.reserve(blobSize_);
    // The result can be ignored because this callback never refuses a run.
    PutBlob([&blob](std::string_view bytes) {
        blob.append(bytes);
        return true;
    });
    return blob;
}

void TMixStream::SetBlob(std::string bytes)
{
    std::vector<Piece> pieces;
    const std::size_t size = bytes.size();
    // Empty input leaves the piece list empty rather than adding a piece of size 0.
    if (size > 0)
        pieces.push_back(Piece{std::make_shared<const std::string>(std::move(bytes)), 0, size, 0});
    pieces_.swap(pieces);
    blobSize_ = size;
}

bool TMixStream::LoadBmpEntry(int n, DrawingSurface& bitmap) const
{
    if (!InRange(n))
        return false;
    LoadBitmapFromMemory(EntryBytes(n), bitmap);
    return true;
}

bool TMixStream::LoadJpegEntry(int n, DrawingSurface& bitmap) const
{
    if (!InRange(n))
        return false;
    Decode<TJPEGImage, EJPEG>(EntryBytes(n), bitmap, "JPEG picture is empty");
    return true;
}

bool TMixStream::LoadPngEntry(int n, DrawingSurface& bitmap) const
{
    if (!InRange(n))
        return false;
    Decode<TPNGObject, EPNGError>(EntryBytes(n), bitmap, "PNG picture is empty");
    return true;
}

bool TMixStream::LoadEntry(int n, DrawingSurface& picture) const
{
    if (!InRange(n))
        return false;
    try {
        bool loaded = false;
        // The stored extension decides, not the content: JPEG bytes stored under ".png" go to the
        // PNG reader.
        switch (PictureKindOfExt(Entries[std::size_t(n)].Ext)) {
        case PictureKind::Bmp:
            loaded = LoadBmpEntry(n, picture);
            break;
        case PictureKind::Jpeg:
            loaded = LoadJpegEntry(n, picture);
            break;
        case PictureKind::Png:
            loaded = LoadPngEntry(n, picture);
            break;
        // Metafiles are recognised as a kind but not decoded here, so they give false like an
        // unknown extension.
        case PictureKind::Metafile:
        case PictureKind::None:
            break;
        }
        // The size test is needed because LoadBmpEntry returns true without looking at the
        // dimensions.
        return loaded && picture.Width() > 0 && picture.Height() > 0;
    } catch (const std::exception&) {
        return false;
    }
}
