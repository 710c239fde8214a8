#pragma once
// The picture bindings shared by the picture-carrying figures (paths and
// rectangles): a figure refers to an entry of the document's picture store by
// its index; writing a figure file copies the entry into the file's own store
// once, and pasting copies it into the document that receives the figure.

#include "figures/zukei.h"
#include "platform/stringlist.h"

#include <cstdint>

class TMixStream;

// The index a figure file's record gives the picture imageIndex of source:
// the first figure of the file that uses it copies the entry (name,
// extension, reserved text and bytes) into target and notes "source index =
// target index" in imageMap, which the whole file shares; later figures read
// their index from imageMap. -1 for no picture, an entry that cannot be read,
// or a map value that is not a number.
std::int32_t ExportPictureIndex(std::int32_t imageIndex, const TMixStream* source, TMixStream* target,
                                TStringList* imageMap);

// The picture index of a record's "ii" value: as it stands (-1 when it is
// not a number) in the document text, shifted past the *imageBase pictures
// the document held before when a figure file is read.
std::int32_t ReadPictureIndex(std::string_view value, const int* imageBase);

// The index of a pasted figure's picture: entry imageIndex of source is copied
// into target as a new entry (every pasted figure its own copy). -1 when the
// entry cannot be read or target cannot take it; a negative index stays as
// it is.
std::int32_t PastePictureIndex(std::int32_t imageIndex, const TMixStream* source, TMixStream* target);

// One key line of a picture-carrying figure's record: "ii" (any case) sets
// the picture index (shifted by *imageBase when a figure file is read, see
// ReadPictureIndex), any other key goes to ownKey in lower case; then every
// key, "ii" too, goes to the base reader of the common keys.
template <class OwnKey>
void ReadPictureFigureKey(TZukei& figure, std::string_view key, std::string_view value, const int* imageBase,
                          OwnKey ownKey)
{
    const AnsiString k = LowerCase(key);
    if (k == "ii")
        figure.imageIndex = ReadPictureIndex(value, imageBase);
    else
        ownKey(k, AnsiString(value));
    figure.TZukei::ReadProperty(key, value);
}

// Adds the picture file at path to container: JPEG and PNG files as they
// are, a BMP file re-encoded in memory as PNG (the store keeps PNG and JPEG
// only). The entry records the picture's size in pixels, read from a JPEG's
// or PNG's header (they are not decoded). The new entry's index, or -1 when
// the file is missing, unreadable, not of one of the three kinds or its
// header (a BMP: its pixels) does not read.
int AddPictureFile(TMixStream* container, const AnsiString& path);

// The picture file a figure names, "./" at its start standing for folder.
AnsiString TexturePath(const AnsiString& fileName, const AnsiString& folder);

// The picture index for the file a figure names: a file already bound in
// this pass (listed in loaded, whose entries were added from base on) gives
// its entry again; otherwise the file is added and listed. -1 without a
// file, when loading is not allowed or when the file does not decode.
int BindPictureFile(const AnsiString& fileName, const AnsiString& folder, int base, TMixStream* container,
                    TStringList* loaded, bool allowLoad);
