/*
 * Connects the picture index a figure keeps with the store entry that holds the bytes. Export and
 * paste both copy entries between stores through CopyEntry, but only export consults a map, so
 * that figures sharing a picture also share its copy. Pictures from disk go through
 * BindPictureFile, which resolves the name with TexturePath, looks for an earlier binding and only
 * then calls AddPictureFile. The map and the list of loaded paths belong to the caller and must be
 * carried from call to call for the sharing to work.
 */
#include "figures/figurepictures.h"

#include "figures/records.h"
#include "platform/dibutils.h"
#include "platform/files.h"
#include "platform/picturekind.h"
#include "platform/pngimage.h"
#include "platform/surface.h"
#include "render/mixstream.h"

#include <exception>
#include <string>

namespace {

// Copies entry index of source into target; the new index or -1.
std::int32_t CopyEntry(std::int32_t index, const TMixStream* source, TMixStream* target)
{
    std::string bytes;
    if (source == nullptr || target == nullptr || !source->ExtractEntry(index, bytes))
        return -1;
    const int added = target->AddEntryFromMemory(source->GetEntryName(index), source->GetEntryExt(index), bytes);
    if (added >= 0)
        target->Entries[std::size_t(added)].Note = source->GetEntryReservedText(index);
    return added;
}

}  // namespace

std::int32_t ExportPictureIndex(std::int32_t imageIndex, const TMixStream* source, TMixStream* target,
                                TStringList* imageMap)
{
    std::string bytes;
    // The bytes only prove here that the entry can be read; CopyEntry extracts them again for the
    // copy.
    if (imageIndex < 0 || source == nullptr || !source->ExtractEntry(imageIndex, bytes))
        return -1;
    const AnsiString key = SignedText(imageIndex);
    // If picture 7 was first copied to entry 0, the map holds "7=0" and the next figure with 7
    // gets 0 without a copy. Without a map every call copies.
    if (imageMap != nullptr && imageMap->IndexOfName(key) >= 0)
        return ReadInt(imageMap->Values(key), -1);
    const std::int32_t copied = CopyEntry(imageIndex, source, target);
    // A failed copy is not noted, so a later figure with the same picture tries again.
    if (imageMap != nullptr && copied >= 0)
        imageMap->SetValues(key, SignedText(copied));
    return copied;
}

std::int32_t ReadPictureIndex(std::string_view value, const int* imageBase)
{
    return imageBase != nullptr ? ReadImportedImageIndex(value, *imageBase) : ReadInt(value, -1);
}

std::int32_t PastePictureIndex(std::int32_t imageIndex, const TMixStream* source, TMixStream* target)
{
    if (imageIndex < 0)
        return imageIndex;
    return CopyEntry(imageIndex, source, target);
}

int AddPictureFile(TMixStream* container, const AnsiString& path)
{
    if (container == nullptr)
        return -1;
    const PictureKind kind = PictureKindOfFile(path);
    // "pics/wall.bmp" gives the entry name "wall"; the extension is passed separately, as a BMP is
    // stored under ".png".
    const AnsiString stem = ChangeFileExt(ExtractFileName(path), "");
    int added = -1, width = 0, height = 0;
    try {
        if (kind == PictureKind::Jpeg || kind == PictureKind::Png) {
            // Kept as they are: the header tells whether they are pictures,
            // and their size, without decoding them.
            std::string bytes;
            if (ReadWholeFile(path, bytes) && PictureSizeFromHeader(kind, bytes, width, height))
                added = container->AddEntryFromMemory(stem, ExtractFileExt(path), bytes);
        } else if (kind == PictureKind::Bmp) {
            // Re-encoded in memory: no file is written beside the picture.
            DrawingSurface bitmap(1, 1);
            LoadBitmapFromFile(path, bitmap);
            TPNGObject png;
            png.Assign(bitmap);
            width = bitmap.Width();
            height = bitmap.Height();
            added = container->AddEntryFromMemory(stem, ".png", png.SaveToMemory());
        }
    } catch (const std::exception&) {
        // A file that does not decode leaves the figure without a picture.
    }
    // After a failure added is still negative and must not index Entries.
    if (added >= 0) {
        container->Entries[std::size_t(added)].Width = width;
        container->Entries[std::size_t(added)].Height = height;
    }
    return added;
}

AnsiString TexturePath(const AnsiString& fileName, const AnsiString& folder)
{
    // Searching backwards from position 0 can match only at the very start, making this a prefix
    // test.
    if (fileName.rfind("./", 0) != 0)
        return fileName;
    // The document's folder may come with or without its final separator.
    if (!folder.empty() && folder.back() != '/')
        return folder + "/" + fileName.substr(2);
    return folder + fileName.substr(2);
}

int BindPictureFile(const AnsiString& fileName, const AnsiString& folder, int base, TMixStream* container,
                    TStringList* loaded, bool allowLoad)
{
    const AnsiString path = TexturePath(fileName, folder);
    // With allowLoad false even a file already bound gives -1.
    if (path.empty() || !allowLoad || !FileExists(path))
        return -1;
    const int known = loaded != nullptr ? loaded->IndexOf(path) : -1;
    // With base 5, the second path listed is entry 6. This holds only while entries are added in
    // the order of the list, with none from elsewhere in between.
    if (known >= 0)
        return base + known;
    const int added = AddPictureFile(container, path);
    // Listing a file that failed would shift the index of every later one.
    if (added >= 0 && loaded != nullptr)
        loaded->Add(path);
    return added;
}
