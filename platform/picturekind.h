#pragma once
// The kinds of picture file the program reads, told by the file's extension,
// and a picture's size read from its header alone, without decoding it.

#include "platform/ansistring.h"

#include <string_view>

enum class PictureKind { None, Bmp, Jpeg, Png, Metafile };

// The kind that an extension with its dot names, in any letter case:
// ".bmp", ".jpg" and ".jpeg", ".png" and ".emf"; None for every other
// (".gif" among them). Every place that tells a picture by its name asks
// here, so that a file one of them takes, the others take too.
PictureKind PictureKindOfExt(std::string_view ext);
// The kind by the extension of a file name or path.
PictureKind PictureKindOfFile(const AnsiString& path);
// Whether a drawing's picture store keeps and decodes pictures of the kind:
// BMP, JPEG and PNG.
bool IsRasterPictureKind(PictureKind kind);

// The width and height in pixels that the header of a BMP (the info or the
// old core header), JPEG (the first frame header) or PNG (IHDR) picture
// gives. False, with width and height untouched, for another kind and for
// bytes that do not begin as a picture of the kind or give no positive size.
bool PictureSizeFromHeader(PictureKind kind, std::string_view bytes, int& width, int& height);
