#include "platform/filechooser.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

#include <algorithm>

namespace {

// Icons and type names from what the folder entry says of itself, never
// from the file's contents: Qt's own provider reads a file without a known
// extension to guess its type, and a file that another program holds (a
// lease, a slow network share, a device) would freeze the dialog there.
class KindOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);  // folders, links and drives: named without a read
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QGuiApplication::translate("QAbstractFileIconProvider", "File")
                                : QGuiApplication::translate("QAbstractFileIconProvider", "%1 File").arg(suffix);
    }
};

// Where the dialog starts: the folder, and the name in it when one is
// given (or the folder does not exist).
void Start(QFileDialog& dialog, const FileChooser::Request& request)
{
    AnsiString path = request.folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    StartAt(dialog, QString::fromUtf8(FileSystemPath(path + request.fileName)));
}

QString DefaultSuffix(const FileChooser::Request& request)
{
    QString ext = Cp932ToQString(request.defaultExt);
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return ext;
}

// Qt's dialog reads a name typed with a '"' as a list of quoted names and
// answers with a piece of it, a file the user never named: a dialog that
// takes one name refuses such a name and stays open for another.
class OneNameDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        if (fileMode() != QFileDialog::ExistingFiles) {
            const auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            const QString typed = box != nullptr ? box->text() : QString();
            if (typed.contains(QLatin1Char('"'))) {
                ShowMessage(NotOneFileNameMessage(FromFileSystemPath(typed.toUtf8().toStdString())));
                return;
            }
        }
        QFileDialog::accept();
    }
};

bool RunDialog(QWidget* parent, const FileChooser::Request& request, QFileDialog::AcceptMode mode,
               std::vector<AnsiString>& chosen, bool several = false)
{
    OneNameDialog dialog(parent);
    if (!request.title.empty())
        dialog.setWindowTitle(Cp932ToQString(request.title));
    ListByNamesOnly(dialog);
    dialog.setNameFilter(Cp932ToQString(QtFileFilter(request.filter)));
    Start(dialog, request);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                       : several                       ? QFileDialog::ExistingFiles
                                                       : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(DefaultSuffix(request));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen.clear();
    // A name the dialog gives without its folder lies in the folder it shows.
    const QDir shown = dialog.directory();
    for (const QString& file : dialog.selectedFiles())
        chosen.push_back(FromFileSystemPath(shown.absoluteFilePath(file).toUtf8().toStdString()));
    if (request.selectedFilter != nullptr)
        *request.selectedFilter = std::max(0, int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
    return true;
}

bool RunDialog(QWidget* parent, const FileChooser::Request& request, QFileDialog::AcceptMode mode,
               AnsiString& chosen)
{
    std::vector<AnsiString> files;
    if (!RunDialog(parent, request, mode, files))
        return false;
    chosen = files.front();
    return true;
}

class QtFileChooser : public FileChooser {
protected:
    bool AskOpenFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        return RunDialog(parent, request, QFileDialog::AcceptOpen, chosen);
    }
    bool AskSaveFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        // Qt's save dialog asks before an existing file is replaced.
        return RunDialog(parent, request, QFileDialog::AcceptSave, chosen);
    }
    bool AskOpenFiles(QWidget* parent, const Request& request, std::vector<AnsiString>& chosen) override
    {
        return RunDialog(parent, request, QFileDialog::AcceptOpen, chosen, true);
    }
};

// The chooser's answer as the path of one file: a name without its folder
// put in the folder the dialog showed. False, after the message, for a name
// that cannot be one file's, or that has no folder to lie in but the
// working folder, or that the program's strings cannot hold, itself or its
// folder.
bool TakeName(const FileChooser::Request& request, AnsiString& name)
{
    // '"' and '/' are never trail bytes.
    const bool relative = !name.empty() && name.front() != '/';
    if (name.find('"') != AnsiString::npos || (relative && (request.folder.empty() || request.folder.front() != '/'))) {
        ShowMessage(NotOneFileNameMessage(name));
        return false;
    }
    if (relative)
        name = (request.folder.back() == '/' ? request.folder : request.folder + "/") + name;
    return TakeOutsideName(name);
}

}  // namespace

AnsiString NotOneFileNameMessage(const AnsiString& name)
{
    return Sjis(u8"[ ") + name + Sjis(u8" ]\nはファイル名として使えません。");
}

bool TakeOutsideName(const AnsiString& name)
{
    if (IsExactFileName(name))
        return true;
    ShowMessage(NotOneFileNameMessage(name));
    return false;
}

bool FileChooser::ChooseOpenFile(QWidget* parent, const Request& request, AnsiString& chosen)
{
    AnsiString answer;
    if (!AskOpenFile(parent, request, answer) || !TakeName(request, answer))
        return false;
    chosen = answer;
    return true;
}

bool FileChooser::ChooseSaveFile(QWidget* parent, const Request& request, AnsiString& chosen)
{
    AnsiString answer;
    if (!AskSaveFile(parent, request, answer) || !TakeName(request, answer))
        return false;
    chosen = answer;
    return true;
}

bool FileChooser::ChooseOpenFiles(QWidget* parent, const Request& request, std::vector<AnsiString>& chosen)
{
    std::vector<AnsiString> answers;
    if (!AskOpenFiles(parent, request, answers))
        return false;
    for (AnsiString& answer : answers) {
        if (!TakeName(request, answer))
            return false;
    }
    chosen = std::move(answers);
    return true;
}

void StartAt(QFileDialog& dialog, const QString& path)
{
    if (path.isEmpty())
        return;
    // As Qt's dialog does with a path given when it is made, only after the
    // dialog lists by names: it asks about the named entry at once.
    const QFileInfo info(path);
    if (info.isDir()) {
        dialog.setDirectory(path);
    } else {
        dialog.setDirectory(info.path());
        dialog.selectFile(info.fileName());
    }
}

void ListByNamesOnly(QFileDialog& dialog)
{
    // The platform's own dialog guesses types by reading files as well.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    static KindOnlyIconProvider provider;
    dialog.setIconProvider(&provider);
}

bool FileChooser::AskOpenFiles(QWidget* parent, const Request& request, std::vector<AnsiString>& chosen)
{
    AnsiString one;
    if (!AskOpenFile(parent, request, one))
        return false;
    chosen.assign(1, one);
    return true;
}

FileChooser& CurrentFileChooser()
{
    static QtFileChooser qt;
    return CurrentSeam<FileChooser>(qt);
}

namespace {

// A pattern list as Qt reads one: patterns separated by single blanks.
// Windows separates them by ";" (never a trail byte, nor is a blank) and
// allows a ";" at the end. Its "*.*" names every file, a name without a
// dot too, where Qt's would leave those out: it becomes "*".
AnsiString BlankSeparated(const AnsiString& patterns)
{
    AnsiString result;
    AnsiString pattern;
    for (std::size_t i = 0; i <= patterns.size(); ++i) {
        if (i == patterns.size() || patterns[i] == ';' || patterns[i] == ' ') {
            if (pattern == "*.*")
                pattern = "*";
            if (!pattern.empty())
                result += (result.empty() ? "" : " ") + pattern;
            pattern.clear();
        } else {
            pattern += patterns[i];
        }
    }
    return result;
}

}  // namespace

AnsiString QtFileFilter(const AnsiString& filter)
{
    // Split at "|" outside double-byte characters: "|" may be a trail byte.
    std::vector<AnsiString> parts(1);
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < filter.size()) {
            parts.back() += filter.substr(i, 2);
            ++i;
        } else if (c == '|') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    AnsiString result;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const AnsiString patterns = BlankSeparated(parts[i + 1]);
        if (patterns.empty())
            continue;  // a choice that names no file
        // Qt reads the patterns from the parentheses that end the caption.
        // A caption that names its patterns there already ("図形(*.jwk;*.pdz)")
        // has them written as Qt reads them, rather than shown twice; "("
        // and ")" are never trail bytes.
        const AnsiString& caption = parts[i];
        const std::size_t open = caption.rfind('(');
        const bool namesThem = !caption.empty() && caption.back() == ')' && open != AnsiString::npos &&
                               BlankSeparated(caption.substr(open + 1, caption.size() - open - 2)) == patterns;
        if (!result.empty())
            result += ";;";
        result += namesThem ? caption.substr(0, open) + "(" + patterns + ")" : caption + " (" + patterns + ")";
    }
    return result;
}

bool ScriptedFileChooser::Take(const Request& request, std::vector<AnsiString>& chosen)
{
    requests_.push_back(request);
    requests_.back().selectedFilter = nullptr;
    Choice choice;
    if (!replies_.Take(choice) || choice.paths.empty())
        return false;
    chosen = choice.paths;
    if (request.selectedFilter != nullptr)
        *request.selectedFilter = choice.filter;
    return true;
}

bool ScriptedFileChooser::Take(const Request& request, AnsiString& chosen)
{
    std::vector<AnsiString> files;
    if (!Take(request, files))
        return false;
    chosen = files.front();
    return true;
}

bool ScriptedFileChooser::AskOpenFiles(QWidget* /*parent*/, const Request& request, std::vector<AnsiString>& chosen)
{
    return Take(request, chosen);
}

bool ScriptedFileChooser::AskOpenFile(QWidget* /*parent*/, const Request& request, AnsiString& chosen)
{
    return Take(request, chosen);
}

bool ScriptedFileChooser::AskSaveFile(QWidget* /*parent*/, const Request& request, AnsiString& chosen)
{
    return Take(request, chosen);
}
