#include "document/containerfile.h"

#include "platform/files.h"
#include "platform/picturekind.h"
#include "platform/releasabletext.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr std::size_t kHeaderBytes = 272;       // signature, two versions, N, T
constexpr std::size_t kEntryFixedBytes = 4 * 8; // three lengths and five ints

void PutInt(std::string& out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF),
                       char((u >> 24) & 0xFF)};
    out.append(b, 4);
}

void PutString(std::string& out, const AnsiString& s)
{
    PutInt(out, std::int32_t(s.size()));
    out += s;
}

// Reads forward through the file's bytes; every read is checked against
// what is left, and a failed read poisons the cursor.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    bool Int(std::int32_t& value)
    {
        if (!ok_ || bytes_.size() - pos_ < 4) {
            ok_ = false;
            return false;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
        value = std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                             std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        pos_ += 4;
        return true;
    }
    // A length read from the file: never negative, never more than is left.
    bool Length(std::int32_t& value)
    {
        if (!Int(value) || value < 0 || std::size_t(value) > Left()) {
            ok_ = false;
            return false;
        }
        return true;
    }
    bool Bytes(std::size_t n, std::string_view& out)
    {
        if (!ok_ || n > Left()) {
            ok_ = false;
            return false;
        }
        out = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    bool String(AnsiString& s)
    {
        std::int32_t n = 0;
        std::string_view v;
        if (!Length(n) || !Bytes(std::size_t(n), v))
            return false;
        s.assign(v);
        return true;
    }
    std::size_t Left() const { return bytes_.size() - pos_; }
    std::size_t Pos() const { return pos_; }
    bool Ok() const { return ok_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Where the text ends, from the first kHeaderBytes of a container of
// fileSize bytes: false when its length is negative or runs past the end.
bool TextEnd(std::string_view head, std::uint64_t fileSize, std::size_t& end)
{
    if (head.size() < kHeaderBytes || fileSize < kHeaderBytes)
        return false;
    Cursor in(head.substr(kHeaderBytes - 4, 4));
    std::int32_t length = 0;
    if (!in.Int(length) || length < 0 || std::uint64_t(length) > fileSize - kHeaderBytes)
        return false;
    end = kHeaderBytes + std::size_t(length);
    return true;
}

// The container read in its two parts: head holds the header and the text
// (and may run on), rest from restStart on holds the entries, the blob's
// length and the blob. rest becomes the blob, moved down in place.
bool ParseContainerParts(std::string_view head, std::string& rest, std::size_t restStart,
                         TMixStream& store, const ContainerTextReader& readText)
{
    Cursor in(head);
    std::string_view signature;
    std::int32_t version = 0, subVersion = 0, count = 0, textLength = 0;
    std::string_view textBytes;
    if (!in.Bytes(256, signature) || !in.Int(version) || !in.Int(subVersion) || !in.Int(count) ||
        !in.Length(textLength) || !in.Bytes(std::size_t(textLength), textBytes))
        return false;
    if (restStart > rest.size())
        return false;
    Cursor tail(std::string_view(rest).substr(restStart));
    // Every entry needs at least its fixed part and the blob length follows:
    // a count the file cannot hold is refused before anything is allocated.
    if (count < 0 ||
        std::size_t(count) > (tail.Left() - std::min<std::size_t>(tail.Left(), 4)) / kEntryFixedBytes)
        return false;
    std::vector<TMixStreamHeader> entries(static_cast<std::size_t>(count));
    for (TMixStreamHeader& e : entries) {
        if (!tail.String(e.Name) || !tail.String(e.Ext) || !tail.String(e.Note) || !tail.Int(e.Size) ||
            !tail.Int(e.Offset) || !tail.Int(e.Width) || !tail.Int(e.Height) || !tail.Int(e.Reserved))
            return false;
    }
    std::int32_t blobLength = 0;
    if (!tail.Length(blobLength))
        return false;
    for (const TMixStreamHeader& e : entries)
        if (e.Offset < 0 || e.Size < 0 || std::int64_t(e.Offset) + e.Size > blobLength)
            return false;

    // The text is read where it lies in the file's buffer, before the blob
    // moves down over it. The reader may give the text's pages back: the
    // header is taken before.
    TMixStream loaded;
    std::memcpy(loaded.Signature.data(), signature.data(), loaded.Signature.size());
    if (!readText(textBytes))
        return false;
    loaded.Version = version;
    loaded.SubVersion = subVersion;
    loaded.DeclaredCount = count;
    loaded.Entries = std::move(entries);
    // The blob is the tail of the buffer: moved down in place, never copied
    // into a second buffer.
    rest.erase(0, restStart + tail.Pos());
    rest.resize(std::size_t(blobLength));
    // A drawing with few pictures must not keep the whole buffer.
    if (rest.size() < rest.capacity() / 2)
        rest.shrink_to_fit();
    loaded.SetBlob(std::move(rest));
    store.Swap(loaded);
    return true;
}

}  // namespace

namespace {

// The bytes before the text: signature, versions, entry count, text length.
std::string ContainerHead(const TMixStream& store, std::size_t textBytes)
{
    std::string head;
    head.reserve(kHeaderBytes);
    head.append(store.Signature.data(), store.Signature.size());
    PutInt(head, store.Version);
    PutInt(head, store.SubVersion);
    PutInt(head, std::int32_t(store.Entries.size()));
    PutInt(head, std::int32_t(textBytes));
    return head;
}

// The bytes between the text and the blob: the entries and the blob length.
std::string ContainerTail(const TMixStream& store)
{
    std::size_t entryBytes = 0;
    for (const TMixStreamHeader& e : store.Entries)
        entryBytes += kEntryFixedBytes + e.Name.size() + e.Ext.size() + e.Note.size();
    std::string tail;
    tail.reserve(entryBytes + 4);
    for (const TMixStreamHeader& e : store.Entries) {
        PutString(tail, e.Name);
        PutString(tail, e.Ext);
        PutString(tail, e.Note);
        PutInt(tail, e.Size);
        PutInt(tail, e.Offset);
        PutInt(tail, e.Width);
        PutInt(tail, e.Height);
        PutInt(tail, e.Reserved);
    }
    PutInt(tail, std::int32_t(store.BlobSize()));
    return tail;
}

// Every length of the layout is a 32-bit field: a text or blob beyond it
// cannot be written as a file that reads back.
bool FitsContainer(const TMixStream& store, std::size_t textBytes)
{
    constexpr auto kMost = std::size_t(std::numeric_limits<std::int32_t>::max());
    return textBytes <= kMost && store.BlobSize() <= kMost && store.Entries.size() <= kMost;
}

}  // namespace

std::string BuildContainerBytes(const TMixStream& store, std::string_view text)
{
    const std::string head = ContainerHead(store, text.size());
    const std::string tail = ContainerTail(store);
    std::string out;
    out.reserve(head.size() + text.size() + tail.size() + store.BlobSize());
    out += head;
    out += text;
    out += tail;
    store.PutBlob([&out](std::string_view bytes) {
        out += bytes;
        return true;
    });
    return out;
}

std::string BuildContainerBytes(const TMixStream& store, const TStringList& text)
{
    return BuildContainerBytes(store, text.Text());
}

bool ParseContainerBytes(std::string bytes, TMixStream& store, const ContainerTextReader& readText)
{
    std::size_t textEnd = 0;
    if (!TextEnd(bytes, bytes.size(), textEnd))
        return false;
    // Taken before anything moves: the head is a view of the same buffer.
    const std::string_view head = std::string_view(bytes).substr(0, textEnd);
    return ParseContainerParts(head, bytes, textEnd, store, readText);
}

bool ParseContainerBytes(std::string bytes, TMixStream& store, TStringList& text)
{
    TStringList lines;
    if (!ParseContainerBytes(std::move(bytes), store, [&lines](std::string_view t) {
            lines.SetText(t);
            return true;
        }))
        return false;
    std::swap(text, lines);
    return true;
}

bool SaveContainerFile(const TMixStream& store, const AnsiString& path, std::string_view text)
{
    // The text and the blob are written from where they lie.
    return SaveContainerFile(store, path, [text](const TRecordBytesReceiver& put) { return put(text); });
}

bool SaveContainerFile(const TMixStream& store, const AnsiString& path, const ContainerTextWriter& writeText,
                       TSaveDurability durability)
{
    if (!FitsContainer(store, 0))
        return false;
    std::string head;
    try {
        head = ContainerHead(store, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    SafeSaveStream file(path, durability);
    if (!file.IsOpen() || !file.Write(head))
        return false;
    std::size_t textBytes = 0;
    const bool wrote = writeText([&](std::string_view bytes) {
        textBytes += bytes.size();
        return FitsContainer(store, textBytes) && file.Write(bytes);
    });
    if (!wrote)
        return false;  // the new file is removed as the stream ends
    // The head again, now that the text's length is known, and the entries:
    // the store may have gained some while the text was written (a figure
    // file copies a figure's picture as it writes the figure).
    std::string tail;
    try {
        head = ContainerHead(store, textBytes);
        tail = ContainerTail(store);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return FitsContainer(store, textBytes) && file.WriteAt(0, head) &&
           file.Write(tail) &&
           store.PutBlob([&file](std::string_view bytes) { return file.Write(bytes); }) && file.Commit();
}

bool SaveContainerFile(const TMixStream& store, const AnsiString& path, const TStringList& text,
                       TSaveDurability durability)
{
    AnsiString bytes;
    try {
        bytes = text.Text();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return SaveContainerFile(
        store, path, [&bytes](const TRecordBytesReceiver& put) { return put(bytes); }, durability);
}

bool LoadContainerFile(TMixStream& store, const AnsiString& path, const ContainerTextReader& readText)
{
    return LoadContainerFile(store, path, [&readText](std::string_view text, ReleasableText*) { return readText(text); });
}

bool LoadContainerFile(TMixStream& store, const AnsiString& path, const ContainerPagesReader& readText)
{
    const ReadOnlyFile file(path);
    char header[kHeaderBytes];
    std::size_t textEnd = 0;
    if (!file.IsOpen() || file.Size() < kHeaderBytes || !file.ReadAt(0, header, kHeaderBytes) ||
        !TextEnd(std::string_view(header, kHeaderBytes), file.Size(), textEnd))
        return false;
    // The header and the text go into a buffer that is not cleared first
    // (the read fills it whole), the rest into the string that becomes the
    // blob: together they hold the file once. A big text lies in pages of
    // its own, which its reader may give back as it goes.
    std::unique_ptr<ReleasableText> pages;
    std::unique_ptr<char[]> heap;
    char* head = nullptr;
    if (textEnd - kHeaderBytes >= kReleasableTextBytes) {
        pages = std::make_unique<ReleasableText>(textEnd, kHeaderBytes, 0, false, textEnd >= kLargePageTextBytes);
        head = pages->Data();
    } else {
        heap.reset(new (std::nothrow) char[textEnd]);
        head = heap.get();
    }
    std::string rest;
    if (file.Size() - textEnd > rest.max_size())
        return false;
    try {
        rest.resize(std::size_t(file.Size() - textEnd));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (head == nullptr || !file.ReadAt(0, head, textEnd) || !file.ReadAt(textEnd, rest.data(), rest.size()))
        return false;
    return ParseContainerParts(std::string_view(head, textEnd), rest, 0, store,
                               [&](std::string_view text) { return readText(text, pages.get()); });
}

bool LoadContainerFile(TMixStream& store, const AnsiString& path, TStringList& text)
{
    TStringList lines;
    if (!LoadContainerFile(store, path, [&lines](std::string_view t) {
            lines.SetText(t);
            return true;
        }))
        return false;
    std::swap(text, lines);
    return true;
}

bool ReplaceEntryFromFile(TMixStream& store, int n, const AnsiString& path)
{
    if (n < 0 || n >= store.Count())
        return false;
    std::string bytes;
    if (!ReadEntryFile(path, bytes))
        return false;
    return ReplaceEntryFromFileBytes(store, n, path, std::move(bytes));
}

bool ReplaceEntryFromFileBytes(TMixStream& store, int n, const AnsiString& path, std::string bytes)
{
    if (n < 0 || n >= store.Count())
        return false;
    const AnsiString fileName = ExtractFileName(path);
    const AnsiString ext = ExtractFileExt(fileName);
    return store.ReplaceEntry(n, fileName.substr(0, fileName.size() - ext.size()), ext, std::move(bytes));
}

void DeleteEntry(TMixStream& store, int n)
{
    store.RemoveEntry(n);
}

void AppendEntries(const TMixStream& source, TMixStream& target)
{
    for (int k = 0; k < source.Count(); ++k) {
        std::string bytes;
        if (!source.ExtractEntry(k, bytes))
            bytes.clear();
        const int added = target.AddEntryFromMemory(source.GetEntryName(k), source.GetEntryExt(k), bytes);
        if (added >= 0)
            target.Entries[std::size_t(added)].Note = source.GetEntryReservedText(k);
    }
}

void MeasureImages(TMixStream& store)
{
    for (int i = 0; i < store.Count(); ++i) {
        int w = 0, h = 0;
        const TMixStreamHeader& e = store.Entries[std::size_t(i)];
        if (PictureSizeFromHeader(PictureKindOfExt(e.Ext), store.EntryBytes(i), w, h)) {
            store.Entries[std::size_t(i)].Width = w;
            store.Entries[std::size_t(i)].Height = h;
        }
    }
}

bool GetImageSize(const TMixStream& store, int n, int& width, int& height)
{
    if (n < 0 || n >= store.Count())
        return false;
    width = store.Entries[std::size_t(n)].Width;
    height = store.Entries[std::size_t(n)].Height;
    return true;
}
