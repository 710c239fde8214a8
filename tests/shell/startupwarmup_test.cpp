/*
 * Checks the work done in the background while the program starts. One test builds a window with
 * texts while the warm-up is still running, then waits for it and looks for the label's font among
 * the listed families. The other goes through a table of environments and files and asks whether
 * starting a session bus can only fail, with the file checks answered from the table instead of
 * the disk.
 */
#include "shell/startupwarmup.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(StartupWarmUp, TheFirstWidgetsAreBuiltBesideIt)
{
    // What the main window's constructor does first (texts on toolbar
    // buttons and labels need the fonts and tell the accessibility bridge),
    // while the threads list the fonts and open the bus.
    TStartupWarmUp warmUp;
    QMainWindow window;
    QToolBar* bar = window.addToolBar(QStringLiteral("bar"));
    for (const char* text : {"新規作成", "開く", "上書き保存"})
        bar->addAction(QString::fromUtf8(text));
    auto* label = new QLabel(QStringLiteral("panel"));
    window.statusBar()->addWidget(label);
    const QString family = QFontInfo(label->font()).family();
    // The window is built before this wait, so that its own use of the fonts overlaps with the
    // threads.
    warmUp.Finish();
    warmUp.Finish();  // a second wait finds nothing to wait for
    EXPECT_FALSE(family.isEmpty());
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
}

TEST(StartupWarmUp, TheBusIsNamedAsNoneOnlyWhereNoWayLeadsToOne)
{
    struct Case {
        const char* what;
        const char* address;
        const char* runtimeFolder;
        const char* searchPath;
        std::set<std::string> files;
        bool onlyFail;
    };
    // A null pointer is a variable that is not set. An empty entry in the search path means the
    // working folder, so "/opt/a::/opt/b" and "/opt/a:" both find "./dbus-launch".
    const Case cases[] = {
        {"nothing anywhere", nullptr, nullptr, "/opt/a:/opt/b", {}, true},
        {"no search path", nullptr, nullptr, nullptr, {}, true},
        {"an empty address is none", "", "", "/opt/a", {}, true},
        {"a named bus", "unix:path=/run/user/1/bus", nullptr, nullptr, {}, false},
        {"the socket of the session", nullptr, "/run/user/1", "/opt/a", {"/run/user/1/bus"}, false},
        {"a socket elsewhere only", nullptr, "/run/user/1", "/opt/a", {"/run/user/2/bus"}, true},
        {"the launcher where the library was built for", nullptr, nullptr, "/opt/a", {"/usr/bin/dbus-launch"}, false},
        {"the launcher on the search path", nullptr, nullptr, "/opt/a:/opt/b", {"/opt/b/dbus-launch"}, false},
        {"the launcher in the working folder", nullptr, nullptr, "/opt/a::/opt/b", {"./dbus-launch"}, false},
        {"a trailing empty entry", nullptr, nullptr, "/opt/a:", {"./dbus-launch"}, false},
        {"another program of the bus", nullptr, nullptr, "/opt/a", {"/opt/a/dbus-daemon"}, true},
    };
    for (const Case& c : cases) {
        TSessionBusLookout lookout;
        lookout.address = c.address;
        lookout.runtimeFolder = c.runtimeFolder;
        lookout.searchPath = c.searchPath;
        lookout.socketExists = [&](const std::string& path) { return c.files.count(path) > 0; };
        // Sockets and programs are looked up in the same set of names; which paths get asked for
        // is up to the function under test.
        lookout.executableExists = lookout.socketExists;
        EXPECT_EQ(SessionBusLaunchCanOnlyFail(lookout), c.onlyFail) << c.what;
    }
}

}  // namespace
