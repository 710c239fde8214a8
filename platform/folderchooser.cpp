/*
 * Asks for a folder in two stages: a chooser's AskFolder gives a raw answer, and ChooseFolder
 * passes it through TakeOutsideName before the caller sees it. The default chooser shows Qt's
 * dialog, converting the title and start path on the way in and the picked path on the way out.
 * The scripted one records the call and takes a queued reply instead.
 */
#include "platform/folderchooser.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/filechooser.h"

#include <QFileDialog>

namespace {

class QtFolderChooser : public FolderChooser {
protected:
    bool AskFolder(QWidget* parent, const AnsiString& title, const AnsiString& start,
                   AnsiString& chosen) override
    {
        QFileDialog dialog(parent, Cp932ToQString(title));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        ListByNamesOnly(dialog);
        StartAt(dialog, QString::fromUtf8(FileSystemPath(start)));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = FromFileSystemPath(dialog.selectedFiles().first().toUtf8().toStdString());
        return !chosen.empty();
    }
};

}  // namespace

bool FolderChooser::ChooseFolder(QWidget* parent, const AnsiString& title, const AnsiString& start,
                                 AnsiString& chosen)
{
    // The answer is held apart, so a cancelled or refused choice leaves the caller's chosen as it
    // was.
    AnsiString answer;
    if (!AskFolder(parent, title, start, answer) || !TakeOutsideName(answer))
        return false;
    chosen = answer;
    return true;
}

FolderChooser& CurrentFolderChooser()
{
    static QtFolderChooser qt;
    return CurrentSeam<FolderChooser>(qt);
}

bool ScriptedFolderChooser::AskFolder(QWidget* /*parent*/, const AnsiString& title, const AnsiString& start,
                                      AnsiString& chosen)
{
    calls_.push_back(Call{title, start});
    return replies_.Take(chosen);
}
