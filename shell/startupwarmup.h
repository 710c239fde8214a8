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

#include <thread>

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
