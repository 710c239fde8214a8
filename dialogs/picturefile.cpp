/*
 * Takes a picture file for a drawing in steps that can each refuse it: the kind told by its
 * extension, the reading, a trial decode, and the adding to the store. The trial uses a throwaway
 * TMixStream, so a file that does not decode never gets near the document. AddPictureFromFile
 * builds on ReadPictureFile and commits by swapping a changed copy of the store into place.
 */
#include "dialogs/picturefile.h"

#include "document/pagedata.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/picturekind.h"
#include "platform/prompter.h"
#include "platform/surface.h"
#include "render/mixstream.h"

#include <string_view>
#include <utility>

namespace {

constexpr const char* kPictureFilter =
    "すべてのファイル (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp;|Portable Network Graphics (*.png)|*.png|"
    "JPEG イメージファイル (*.jpg)|*.jpg|ビットマップ (*.bmp)|*.bmp";

// Whether bytes under that extension decode as a picture, as the drawing
// will decode them.
bool DecodesAsPicture(const AnsiString& ext, std::string_view bytes)
{
    TMixStream probe;
    if (probe.AddEntryFromMemory("probe", ext, bytes) < 0)
        return false;
    DrawingSurface picture(1, 1);
    // The probe starts empty, so the entry just added is number 0.
    return probe.LoadEntry(0, picture);
}

}  // namespace

bool ChoosePictureFile(QWidget* parent, const AnsiString& folder, AnsiString& path)
{
    FileChooser::Request request;
    request.folder = folder;
    request.filter = Sjis(kPictureFilter);
    return CurrentFileChooser().ChooseOpenFile(parent, request, path);
}

void RefusePictureFile(const AnsiString& path)
{
    MessageBox(Sjis(u8"[ ") + path + Sjis(u8" ]\nは画像として読み込めません。"), Sjis(u8"動作のポイント"),
               MessageKind::Information);
}

bool ReadPictureFile(const AnsiString& path, std::string& bytes)
{
    const AnsiString ext = ExtractFileExt(path);
    if (!IsRasterPictureKind(PictureKindOfExt(ext))) {
        RefusePictureFile(path);
        return false;
    }
    std::string read;
    if (!ReadEntryFile(path, read)) {
        // Only a file that exists but cannot be read is reported here; for an absent one the
        // function just returns false.
        if (FileExists(path))
            RefusePictureFile(path);
        return false;
    }
    if (!DecodesAsPicture(ext, read)) {
        RefusePictureFile(path);
        return false;
    }
    // Handed over last, so on any refusal the caller's string keeps what it held.
    bytes = std::move(read);
    return true;
}

bool AddPictureFromFile(TPageData& document, const AnsiString& path, const std::function<void()>& beforeAdding)
{
    std::string bytes;
    if (!ReadPictureFile(path, bytes))
        return false;
    const AnsiString fileName = ExtractFileName(path);
    const AnsiString ext = ExtractFileExt(fileName);
    // Tried on a copy first (which shares the pictures' bytes): the caller's
    // step is taken only once the store has taken the file.
    if (document.Images == nullptr) {
        RefusePictureFile(path);
        return false;
    }
    TMixStream added(*document.Images);
    // The entry's name is the file name less its extension: "wall.png" is 8 characters, ".png" is
    // 4, which leaves "wall".
    if (added.AddEntryFromMemory(fileName.substr(0, fileName.size() - ext.size()), ext, bytes) < 0) {
        RefusePictureFile(path);
        return false;
    }
    if (beforeAdding)
        beforeAdding();
    document.Images->Swap(added);
    // Follows the swap, so that the thumbnails are made from the store that now holds the picture.
    document.RebuildThumbnails();
    return true;
}
