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
        if (folder.isEmpty())
            return false;
        chosen = FromFileSystemPath(folder.toUtf8().toStdString());
        return true;
    }
};

QtFolderChooser qtChooser;
FolderChooser* current = &qtChooser;

}  // namespace

FolderChooser& CurrentFolderChooser()
{
    return *current;
}

ScopedFolderChooser::ScopedFolderChooser(FolderChooser& chooser) : previous_(current)
{
    current = &chooser;
}

ScopedFolderChooser::~ScopedFolderChooser()
{
    current = previous_;
}

bool ScriptedFolderChooser::ChooseFolder(QWidget* /*parent*/, const AnsiString& title, const AnsiString& start,
                                         AnsiString& chosen)
{
    calls_.push_back(Call{title, start});
    if (replies_.empty())
        return false;
    const Reply reply = replies_.front();
    replies_.pop_front();
    if (reply.accept)
        chosen = reply.folder;
    return reply.accept;
}
