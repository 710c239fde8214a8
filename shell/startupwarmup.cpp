/*
 * Runs two slow Qt lookups on threads of their own and, separately, works out from the environment
 * whether launching a session bus is bound to fail. That check gets its file tests as functions,
 * so it touches neither environment nor disk itself. The bus setting must be made before
 * TStartupWarmUp is built, whose bus thread may read it at once.
 */
#include "shell/startupwarmup.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QStringList>

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives back an empty thread when the system refuses one, so that the constructor goes on and
// Finish skips it.
template <typename Work>
std::thread StartThread(Work work)
{
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        return std::thread();
    }
}

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

bool SessionBusLaunchCanOnlyFail(const TSessionBusLookout& lookout)
{
    if (Set(lookout.address))
        return false;
    if (Set(lookout.runtimeFolder) &&
        lookout.socketExists(std::string(lookout.runtimeFolder) + "/bus"))
        return false;
    // The library tries the folder it was built for first, then the search
    // path, where an empty entry is the working folder.
    std::vector<std::string> folders = {"/usr/bin", "/usr/local/bin", "/bin"};
    if (lookout.searchPath != nullptr) {
        std::string_view rest = lookout.searchPath;
        for (;;) {
            const std::size_t colon = rest.find(':');
            // Without a colon the count is npos and takes all the rest; "/a::/b" yields "/a", "."
            // and "/b".
            const std::string_view folder = rest.substr(0, colon);
            folders.emplace_back(folder.empty() ? "." : folder);
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const std::string& folder : folders)
        if (lookout.executableExists(folder + "/dbus-launch"))
            return false;
    return true;
}

void NameNoSessionBusWhereNoneCanBeHad()
{
    TSessionBusLookout lookout;
    lookout.address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    lookout.runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    lookout.searchPath = std::getenv("PATH");
    lookout.socketExists = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    };
    lookout.executableExists = [](const std::string& path) {
        return ::access(path.c_str(), X_OK) == 0;
    };
    // Overwrites, because a variable that is set but empty counts as unset above and would
    // otherwise stay empty.
    if (SessionBusLaunchCanOnlyFail(lookout))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

TStartupWarmUp::TStartupWarmUp()
    : fonts_(StartThread([] { QFontDatabase::families(); })),
      bus_(StartThread([] { QDBusConnection::sessionBus(); }))
{
}

TStartupWarmUp::~TStartupWarmUp() { Finish(); }

void TStartupWarmUp::Finish()
{
    // Not joinable once joined, so the destructor may repeat an earlier call.
    if (fonts_.joinable())
        fonts_.join();
    if (bus_.joinable())
        bus_.join();
}
