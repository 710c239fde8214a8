/*
 * Lets the user pick a file through a replaceable browser and checks what was picked.
 * BrowseFigureFile settles the starting folder, hands a request to the current browser and takes
 * over path and folder only after the extension has passed. The built-in browser wraps a modal
 * form and writes the request's folder back only on a choice.
 */
#include "dialogs/filebrowser.h"

#include "dialogs/viewform.h"
#include "platform/deffolder.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/waitcursor.h"

#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

class TViewFormBrowser : public TFileBrowser {
public:
    bool Browse(QWidget* parent, Request& request, AnsiString& chosen) override
    {
        std::unique_ptr<TViewForm> form;
        {
            // The wait cursor covers the filling of the form and ends with this block, before the
            // modal run starts.
            const WaitCursor wait;
            QRect opener;
            if (parent != nullptr)
                opener = parent->window()->geometry();
            form = std::make_unique<TViewForm>(parent, opener);
            form->SetFolder(request.folder);
            for (const AnsiString& kind : request.kinds)
                form->ShowKind(kind);
            form->setWindowTitle(Cp932ToQString(request.caption));
        }
        const int result = RunDialog(*form);
        if (result != TViewForm::kChosen)
            return false;
        request.folder = form->Folder;
        chosen = form->FileName;
        return true;
    }
};

}  // namespace

TFileBrowser& CurrentFileBrowser()
{
    static TViewFormBrowser own;
    return CurrentSeam<TFileBrowser>(own);
}

bool BrowseFigureFile(TDefFolder& folders, QWidget* parent, const std::vector<AnsiString>& kinds,
                      const std::vector<AnsiString>& accepted, AnsiString& path)
{
    // A reference into the settings: the fallback folder stays there even after a cancelled
    // browse, while the browsed folder is stored only for an accepted file.
    AnsiString& folder = folders.ZukeiFile;
    if (!DirectoryExists(folder))
        folder = TDefFolder::GetProgramFolder();
    TFileBrowser::Request request{folder, kinds, Sjis(u8"図形の選択")};
    AnsiString chosen;
    if (!CurrentFileBrowser().Browse(parent, request, chosen))
        return false;
    const bool known = std::any_of(accepted.begin(), accepted.end(),
                                   [&](const AnsiString& ext) { return SameFileExt(chosen, ext); });
    if (!known) {
        ShowMessage(Sjis(u8"図形ファイルではありません"));
        return false;
    }
    folder = request.folder;
    path = chosen;
    return true;
}
