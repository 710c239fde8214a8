#include "shell/startupwarmup.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>

TStartupWarmUp::TStartupWarmUp()
{
    try {
        fonts_ = std::thread([this] { ListFonts(); });
    } catch (const std::system_error&) {
        // No thread: Qt reads the fonts when it first needs them.
    }
}

TStartupWarmUp::~TStartupWarmUp()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (next_ == Next::Wait)
            next_ = Next::Stop;
    }
    changed_.notify_one();
    Finish();
}

void TStartupWarmUp::ApplicationMade()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (next_ == Next::Wait)
            next_ = Next::Go;
    }
    changed_.notify_one();
    if (!bus_.joinable()) {
        try {
            bus_ = std::thread([] { QDBusConnection::sessionBus(); });
        } catch (const std::system_error&) {
            // The bridge connects when it first needs the bus.
        }
    }
}

void TStartupWarmUp::Finish()
{
    if (fonts_.joinable())
        fonts_.join();
    if (bus_.joinable())
        bus_.join();
}

void TStartupWarmUp::ListFonts()
{
    // What Qt's fontconfig database calls first; fontconfig keeps the
    // configuration for the whole process.
    FcInit();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return next_ != Next::Wait; });
    if (next_ != Next::Go)
        return;
    lock.unlock();
    QFontDatabase::families();
}
