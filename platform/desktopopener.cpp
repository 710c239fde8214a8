#include "platform/desktopopener.h"

#include "platform/encoding.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>

namespace {

// An address names its scheme of two letters or more before "://"; a
// single letter is a drive, and anything else is a path.
QUrl UrlOf(const QString& text)
{
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    if (address.match(text).hasMatch())
        return QUrl(text, QUrl::StrictMode);
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(text));
}

class QtDesktopOpener : public DesktopOpener {
public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

bool DesktopOpener::OpenPath(const AnsiString& path)
{
    const QString text = Cp932ToQString(path);
    if (text.isEmpty())
        return false;
    const QUrl url = UrlOf(text);
    return url.isValid() && Open(url);
}

std::vector<AnsiString> ScriptedDesktopOpener::Paths() const
{
    std::vector<AnsiString> paths;
    for (const QUrl& url : urls_)
        paths.push_back(QStringToCp932(url.isLocalFile() ? url.toLocalFile() : url.toString()));
    return paths;
}

DesktopOpener& CurrentDesktopOpener()
{
    static QtDesktopOpener own;
    return CurrentSeam<DesktopOpener>(own);
}
