#include "platform/desktopopener.h"

#include <QDesktopServices>

namespace {

class QtDesktopOpener : public DesktopOpener {
public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

DesktopOpener& CurrentDesktopOpener()
{
    static QtDesktopOpener own;
    return CurrentSeam<DesktopOpener>(own);
}
