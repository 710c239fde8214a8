/*
 * Asks the user for a folder through Qt's dialog, converting between the program's CP932 text and
 * Qt's strings on the way in and out. Callers go through CurrentFolderChooser, and the scripted
 * chooser answers from prepared replies instead of a dialog.
 */
#include "shell/folderchooser.h"
#include "platform/encoding.h"
#include "platform/files.h"

#include <QFileDialog>

namespace {

class QtFolderChooser : public FolderChooser {
public:
    bool ChooseFolder(QWidget* parent, const AnsiString& title, const AnsiString& start,
                      AnsiString& chosen) override
    {
        const QString folder = QFileDialog::getExistingDirectory(
            parent, Cp932ToQString(title), QString::fromUtf8(FileSystemPath(start)), QFileDialog::ShowDirsOnly);
        // Cancelling gives an empty string; chosen then keeps its old value.
        if (folder.isEmpty())
            return false;
        chosen = FromFileSystemPath(folder.toUtf8().toStdString());
        return true;
    }
};

}  // namespace

FolderChooser& CurrentFolderChooser()
{
    static QtFolderChooser qt;
    return CurrentSeam<FolderChooser>(qt);
}

bool ScriptedFolderChooser::ChooseFolder(QWidget* /*parent*/, const AnsiString& title, const AnsiString& start,
                                         AnsiString& chosen)
{
    calls_.push_back(Call{title, start});
    return replies_.Take(chosen);
}
