#pragma once
// Picture files taken into a drawing's pictures: the chooser that asks for
// one, and the check every road that takes one for a texture shares (the
// texture list's add and replace, the insert menu's texture add, the
// format dialog's): a file is taken only when it is of a kind the pictures
// keep and decodes as that kind, else refused with the texture list's
// message, so that no texture draws as a blank square.

#include "platform/ansistring.h"

#include <functional>
#include <string>

class QWidget;
class TPageData;

// Asks for a picture file (.png, .jpg, .jpeg, .bmp offered), starting in
// folder: true and the file in path; false when cancelled.
bool ChoosePictureFile(QWidget* parent, const AnsiString& folder, AnsiString& path);

// The message that the file was not taken as a picture:
// "[ path ]\nは画像として読み込めません。" under "動作のポイント".
void RefusePictureFile(const AnsiString& path);

// The bytes of a picture file of a kind the pictures keep (told by its
// extension, PictureKindOfExt) that decode as that kind. Otherwise false
// after the message (a file that is not there had its own).
bool ReadPictureFile(const AnsiString& path, std::string& bytes);

// The file added to the document's pictures under its name and extension,
// and the thumbnails made anew; beforeAdding (the caller's undo step) runs
// once the pictures are known to take it, before the document changes. A
// file ReadPictureFile refuses, or one the pictures cannot take (they are
// addressed by 32-bit offsets): false after the message, nothing added and
// beforeAdding not run.
bool AddPictureFromFile(TPageData& document, const AnsiString& path, const std::function<void()>& beforeAdding = {});
