#pragma once
// What the first widgets wait for, made ready on threads of their own from
// the moment the application object stands, while the GUI thread asks for
// the printer and claims its place as the first copy:
// - Qt's list of the installed fonts (fontconfig's configuration and font
//   caches with it), made at the first widget otherwise. Qt's font database
//   guards itself with a lock, so a widget built meanwhile waits for the
//   list rather than making it again;
// - the session bus, which the accessibility bridge asks for at the first
//   widget text: connecting may mean starting a helper program (and
//   waiting for it to fail where there is none). Qt keeps the one
//   connection for the process, so the bridge finds it made.
// The GUI thread would otherwise do both, one after the other, while it
// builds the main window. (Started before the application object, the
// fonts' reading only slowed the loading of Qt's plugins down.)

#include <functional>
#include <string>
#include <thread>

// Where the session bus can only be looked for in vain, says so to the bus
// library before it looks. Named by no environment variable and found at no
// socket, the bus is launched: the library forks the whole process and has
// the child look for `dbus-launch` in the program folders. Where none is
// installed that can only fail, and the fork has by then write-protected
// every page of the drawing being read, so that the reading threads fault
// on each page they write next (measured: some 40 ms of a 100,000-figure
// start). The address set here is "disabled:", which the library refuses
// at once; a program started from this one inherits it, and would have
// found no bus either. Must run before any thread: it sets an environment
// variable.
void NameNoSessionBusWhereNoneCanBeHad();

// Where the bus library would look for a session bus: the environment's
// DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR and PATH (null where unset), and
// whether anything stands at a path (the session's socket) or an executable
// file does (the launcher).
struct TSessionBusLookout {
    const char* address = nullptr;
    const char* runtimeFolder = nullptr;
    const char* searchPath = nullptr;
    std::function<bool(const std::string&)> socketExists;
    std::function<bool(const std::string&)> executableExists;
};
// Whether no bus is named, none stands at the session's socket and no
// launcher could start one.
bool SessionBusLaunchCanOnlyFail(const TSessionBusLookout& lookout);

class TStartupWarmUp {
public:
    // Starts the threads; the application object must stand. Where no
    // thread can be had, the GUI thread does the work as before.
    TStartupWarmUp();
    // Waits for the threads.
    ~TStartupWarmUp();
    TStartupWarmUp(const TStartupWarmUp&) = delete;
    TStartupWarmUp& operator=(const TStartupWarmUp&) = delete;

    // Waits for the threads; must be called (or the object destroyed)
    // before the application object goes.
    void Finish();

private:
    std::thread fonts_;
    std::thread bus_;
};
