#include "shell/startupwarmup.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QStringList>

#include <system_error>

namespace {

template <typename Work>
std::thread StartThread(Work work)
{
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        return std::thread();
    }
}

}  // namespace

TStartupWarmUp::TStartupWarmUp()
    : fonts_(StartThread([] { QFontDatabase::families(); })),
      bus_(StartThread([] { QDBusConnection::sessionBus(); }))
{
}

TStartupWarmUp::~TStartupWarmUp() { Finish(); }

void TStartupWarmUp::Finish()
{
    if (fonts_.joinable())
        fonts_.join();
    if (bus_.joinable())
        bus_.join();
}
