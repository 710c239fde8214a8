#pragma once
// The file browser as its openers reach it: the seam slot through which a
// folder is browsed with thumbnails (the program's own shows TViewForm,
// dialogs/viewform.h, through RunDialog; tests install a scripted one), and
// the protocol every opener of a figure file follows around it.

#include "platform/ansistring.h"
#include "platform/seam.h"

#include <vector>

class QWidget;
struct TDefFolder;

class TFileBrowser {
public:
    struct Request {
        AnsiString folder;              // listed first; the folder shown last on return
        std::vector<AnsiString> kinds;  // extensions listed, ".pdz"
        AnsiString caption;             // "図形の選択"
    };
    virtual ~TFileBrowser() = default;
    // Modal; true with the chosen file's full path when a file was chosen
    // (the modal result 6). request.folder is then the folder the browser
    // showed last.
    virtual bool Browse(QWidget* parent, Request& request, AnsiString& chosen) = 0;
};

TFileBrowser& CurrentFileBrowser();
using ScopedFileBrowser = ScopedSeam<TFileBrowser>;

// The openers' protocol: the browser starts in the figure-file folder of
// the folder settings (the program's folder when that one is gone), lists
// the kinds, captioned "図形の選択". A chosen file of an extension not
// accepted (compared without case) is refused with "図形ファイルではありません";
// an accepted one is given in path, and the folder shown last becomes the
// figure-file folder. False when nothing usable was chosen.
bool BrowseFigureFile(TDefFolder& folders, QWidget* parent, const std::vector<AnsiString>& kinds,
                      const std::vector<AnsiString>& accepted, AnsiString& path);
