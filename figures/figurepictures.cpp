#include "figures/figurepictures.h"

#include "figures/records.h"
#include "render/mixstream.h"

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
    if (imageIndex < 0 || source == nullptr || !source->ExtractEntry(imageIndex, bytes))
        return -1;
    const AnsiString key = SignedText(imageIndex);
    if (imageMap != nullptr && imageMap->IndexOfName(key) >= 0)
        return ReadInt(imageMap->Values(key), -1);
    const std::int32_t copied = CopyEntry(imageIndex, source, target);
    if (imageMap != nullptr && copied >= 0)
        imageMap->SetValues(key, SignedText(copied));
    return copied;
}

std::int32_t ReadPictureIndex(const AnsiString& value, const int* imageBase)
{
    return imageBase != nullptr ? ReadImportedImageIndex(value, *imageBase) : ReadInt(value, -1);
}

std::int32_t PastePictureIndex(std::int32_t imageIndex, const TMixStream* source, TMixStream* target)
{
    if (imageIndex < 0)
        return imageIndex;
    return CopyEntry(imageIndex, source, target);
}
