#pragma once
// What the first widgets wait for, made ready on threads of their own while
// the GUI thread starts:
// - the installed fonts: fontconfig reads its configuration and font caches
//   from the start of the process, beside the loading of the application
//   object, and Qt lists the fonts as soon as that object stands. Qt's font
//   database guards itself with a lock, so a widget built meanwhile waits
//   for the list rather than making it again;
// - the session bus, which the accessibility bridge asks for at the first
//   widget text: connecting may mean starting a helper program (and
//   waiting for it to fail where there is none). Qt keeps the one
//   connection for the process, so the bridge finds it made.
// The GUI thread would otherwise do all of it, one after the other, while
// it builds the main window.

#include <condition_variable>
#include <mutex>
#include <thread>

class TStartupWarmUp {
public:
    // Starts the thread on fontconfig's configuration; no thread when none
    // can be had (the GUI thread then does it all as before).
    TStartupWarmUp();
    // Gives up what is not begun yet and waits for the threads.
    ~TStartupWarmUp();
    TStartupWarmUp(const TStartupWarmUp&) = delete;
    TStartupWarmUp& operator=(const TStartupWarmUp&) = delete;

    // The application object stands: Qt's font list and the session bus may
    // be made now.
    void ApplicationMade();
    // Waits for the threads; called before the application object goes.
    void Finish();

private:
    void ListFonts();

    std::mutex mutex_;
    std::condition_variable changed_;
    enum class Next { Wait, Go, Stop } next_ = Next::Wait;
    std::thread fonts_;
    std::thread bus_;
};
