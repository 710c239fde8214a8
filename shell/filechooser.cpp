/*
 * Asks the user for a file to open or save through a modal Qt dialog, converting the request's
 * CP932 texts to Qt strings and the picked path back. Callers reach a chooser through
 * CurrentFileChooser, which passes the Qt one to the seam as its default. The scripted chooser
 * shows no dialog: it records each request and answers from its stored replies. Both kinds return
 * false without touching the caller's outputs when there is no choice.
 */
#include "shell/filechooser.h"
#include "platform/encoding.h"
#include "platform/files.h"

#include <QFileDialog>

#include <algorithm>

namespace {

// An empty folder gets no slash, since "/" plus the name would point at the root.
QString StartPath(const FileChooser::Request& request)
{
    AnsiString path = request.folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return QString::fromUtf8(FileSystemPath(path + request.fileName));
}

QString DefaultSuffix(const FileChooser::Request& request)
{
    QString ext = Cp932ToQString(request.defaultExt);
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return ext;
}

bool RunDialog(QWidget* parent, const FileChooser::Request& request, QFileDialog::AcceptMode mode,
               AnsiString& chosen)
{
    QFileDialog dialog(parent, QString(), StartPath(request), Cp932ToQString(QtFileFilter(request.filter)));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(DefaultSuffix(request));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = FromFileSystemPath(dialog.selectedFiles().first().toUtf8().toStdString());
    // The index counts the filter pairs from zero; indexOf gives -1 for a name not in the list,
    // which is raised to 0.
    if (request.selectedFilter != nullptr)
        *request.selectedFilter = std::max(0, int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
    return true;
}

class QtFileChooser : public FileChooser {
public:
    bool ChooseOpenFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        return RunDialog(parent, request, QFileDialog::AcceptOpen, chosen);
    }
    bool ChooseSaveFile(QWidget* parent, const Request& request, AnsiString& chosen) override
    {
        // Qt's save dialog asks before an existing file is replaced.
        return RunDialog(parent, request, QFileDialog::AcceptSave, chosen);
    }
};

}  // namespace

FileChooser& CurrentFileChooser()
{
    static QtFileChooser qt;
    return CurrentSeam<FileChooser>(qt);
}

// Turns "Text|*.txt;*.log" into "Text (*.txt *.log)" and joins further pairs with ";;". A last
// part without patterns is dropped, so an empty filter gives an empty result.
AnsiString QtFileFilter(const AnsiString& filter)
{
    // Split at "|" outside double-byte characters: "|" may be a trail byte.
    std::vector<AnsiString> parts(1);
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        // A lead byte that ends the string has no partner and is copied alone below.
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
        AnsiString patterns = parts[i + 1];
        for (char& c : patterns) {
            if (c == ';')  // never a trail byte
                c = ' ';
        }
        if (!result.empty())
            result += ";;";
        // A caption that names its patterns already is shown as it is
        // rather than with them twice.
        const AnsiString named = "(" + patterns + ")";
        AnsiString caption = parts[i];
        for (char& c : caption) {
            if (c == ';')
                c = ' ';
        }
        // The comparison uses the copy with spaces, so "Text (*.a;*.b)" counts as naming "*.a
        // *.b"; the result keeps the caption's own semicolons.
        const bool namesThem =
            caption.size() >= named.size() && caption.compare(caption.size() - named.size(), named.size(), named) == 0;
        result += namesThem ? parts[i] : parts[i] + " (" + patterns + ")";
    }
    return result;
}

bool ScriptedFileChooser::Take(const Request& request, AnsiString& chosen)
{
    requests_.push_back(request);
    // The pointer refers to the caller's variable, which may be gone when the record is read.
    requests_.back().selectedFilter = nullptr;
    Choice choice;
    if (!replies_.Take(choice))
        return false;
    chosen = choice.path;
    if (request.selectedFilter != nullptr)
        *request.selectedFilter = choice.filter;
    return true;
}

bool ScriptedFileChooser::ChooseOpenFile(QWidget* /*parent*/, const Request& request, AnsiString& chosen)
{
    return Take(request, chosen);
}

bool ScriptedFileChooser::ChooseSaveFile(QWidget* /*parent*/, const Request& request, AnsiString& chosen)
{
    return Take(request, chosen);
}
