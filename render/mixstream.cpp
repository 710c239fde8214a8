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

namespace {

constexpr std::int64_t kMaxBlobBytes = std::numeric_limits<std::int32_t>::max();

// Decodes the bytes with one of the platform's picture classes (TJPEGImage,
// TPNGObject); a picture without pixels raises that class's error.
template <class Picture, class Error>
void Decode(std::string_view bytes, DrawingSurface& bitmap, const char* emptyMessage)
{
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
    return std::make_unique<TMixStream>(*this);
}

int TMixStream::AppendEntry(const AnsiString& name, const AnsiString& ext, std::string_view bytes)
{
    if (std::int64_t(Blob.size()) + std::int64_t(bytes.size()) > kMaxBlobBytes)
        return -1;
    TMixStreamHeader entry;
    entry.Name = name;
    entry.Ext = ext;
    entry.Size = std::int32_t(bytes.size());
    entry.Offset = std::int32_t(Blob.size());
    try {
        Entries.reserve(Entries.size() + 1);
        Blob.append(bytes);
    } catch (const std::bad_alloc&) {
        Blob.resize(std::size_t(entry.Offset));
        return -1;
    }
    Entries.push_back(std::move(entry));
    return Count() - 1;
}

bool ReadEntryFile(const AnsiString& path, std::string& bytes)
{
    if (ReadWholeFile(path, bytes))
        return true;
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
    return AppendEntry(fileName.substr(0, fileName.size() - ext.size()), ext, bytes);
}

int TMixStream::AddEntryFromStream(const AnsiString& name, const AnsiString& ext, QIODevice& stream,
                                   const AnsiString& /*unused*/)
{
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
        if (std::int64_t(bytes.size()) + n > kMaxBlobBytes)
            return -1;
        bytes.append(buffer, std::size_t(n));
    }
    return AppendEntry(name, ext, bytes);
}

int TMixStream::AddEntryFromMemory(const AnsiString& name, const AnsiString& ext, std::string_view bytes)
{
    return AppendEntry(name, ext, bytes);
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

std::string_view TMixStream::EntryBytes(int n) const
{
    const TMixStreamHeader& e = Entries[std::size_t(n)];
    if (e.Offset < 0 || e.Size < 0 || std::int64_t(e.Offset) + e.Size > std::int64_t(Blob.size()))
        return {};
    return std::string_view(Blob).substr(std::size_t(e.Offset), std::size_t(e.Size));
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
        case PictureKind::Metafile:
        case PictureKind::None:
            break;
        }
        return loaded && picture.Width() > 0 && picture.Height() > 0;
    } catch (const std::exception&) {
        return false;
    }
}
