#include "platform/desktopopener.h"

#include "platform/encoding.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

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
    bool Open(const AnsiString& path) override
    {
        const QString text = Cp932ToQString(path);
        if (text.isEmpty())
            return false;
        const QUrl url = UrlOf(text);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
};

}  // namespace

DesktopOpener& CurrentDesktopOpener()
{
    static QtDesktopOpener qt;
    return CurrentSeam<DesktopOpener>(qt);
}
