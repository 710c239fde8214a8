// The program as a user starts it: a new process that opens a drawing given
// on its command line and shows it in its main window, timed from the start
// of the process to the first picture the drawing's window paints (the
// program ends there when KUVO_EXIT_AFTER_FIRST_PICTURE is set). Drawings:
// the sample of the repository, and 10,000 and 100,000 figures. Beside it
// the floor: this program started again as a bare Qt widget program that
// shows a main window of the same size with one child painting a picture;
// and both by turns (StartToPictureBesideFloor, the ratio of their medians),
// in the caller's environment as it is and with a session bus as a desktop
// session has one.
//
// The main window stands at 1920 x 1080 (its settings say so); run under a
// display of that size, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/startup_bench
// (without a display Qt's offscreen screen is used).
#include "bench_main.h"
#include "bench_support.h"
#include "figure_documents.h"

#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;  // the environment the program runs with is made from it

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

std::string FolderPath(const char* name)
{
    return Folder().filePath(name).toStdString();
}

// The drawing's file: the repository's sample for 0, else one written once.
std::string DrawingFile(int figures)
{
    if (figures == 0)
        return KUVO_SOURCE_DIR "/samples/sample.vp3";
    static std::map<int, std::string> files;
    auto it = files.find(figures);
    if (it == files.end()) {
        EnsureApplication();
        const std::string path = FolderPath(("figures" + std::to_string(figures) + ".vp3").c_str());
        figure_documents::BuildDocument(figures)->SaveToFile(FromFileSystemPath(path));
        it = files.emplace(figures, path).first;
    }
    return it->second;
}

// The session bus address the measured processes get, "" for none.
//
// A desktop session gives its programs a session bus. A display without
// one (Xvfb started alone) leaves Qt's bus connection to try launching a
// bus itself, and the library forks the whole process for it, a process
// that by then may hold a read drawing's heap, every page of which the fork
// marks to be copied on its next write. With `bus` set and no bus in the
// caller's environment, a bus daemon of the run's own stands in for the
// desktop's (where the machine has one); otherwise the environment is
// passed as it is.
std::string SessionBus(bool bus)
{
    const char* own = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || (own != nullptr && *own != '\0'))
        return std::string();
    static const std::string address = [] {
        const char* daemon = "/usr/bin/dbus-daemon";
        if (access(daemon, X_OK) != 0)
            return std::string();
        const std::string socket = FolderPath("bus");
        std::vector<std::string> args{"--session", "--nofork", "--address=unix:path=" + socket};
        std::vector<char*> argv{const_cast<char*>(daemon)};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        static pid_t pid = 0;
        if (posix_spawn(&pid, daemon, nullptr, nullptr, argv.data(), environ) != 0)
            return std::string();
        std::atexit([] {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        });
        for (int tries = 0; tries < 200 && access(socket.c_str(), F_OK) != 0; ++tries)
            usleep(10000);
        return access(socket.c_str(), F_OK) == 0 ? "unix:path=" + socket : std::string();
    }();
    return address;
}

// Runs the program with the arguments in a home of its own (no settings
// left by another run, its own single-instance channel), with the session
// bus SessionBus gives (if any); true when it ended well.
bool Run(const std::string& program, std::vector<std::string> args, const std::string& bus = {})
{
    static std::vector<std::string> env = [] {
        std::vector<std::string> e;
        for (char** p = environ; *p != nullptr; ++p) {
            const std::string v = *p;
            if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_", 0) != 0)
                e.push_back(v);
        }
        for (const char* dir : {"home", "config/kuvo", "runtime"})
            QDir().mkpath(QString::fromStdString(FolderPath(dir)));
        // The main window as it was left: 1920 x 1080 at the top left, so
        // the drawing's window fills it from its first picture on (without
        // a window manager a maximised start keeps the design size).
        SafeSaveFile(FromFileSystemPath(FolderPath("config/kuvo/kuvo.ini")),
                     "[mForm]\r\nLeft=0\r\nTop=0\r\nWidth=1920\r\nHeight=1080\r\nWindowState=0\r\n");
        e.push_back("HOME=" + FolderPath("home"));
        e.push_back("XDG_CONFIG_HOME=" + FolderPath("config"));
        e.push_back("XDG_RUNTIME_DIR=" + FolderPath("runtime"));
        e.push_back("KUVO_EXIT_AFTER_FIRST_PICTURE=1");
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            e.push_back("QT_QPA_PLATFORM=offscreen");
        return e;
    }();
    std::string busVariable = "DBUS_SESSION_BUS_ADDRESS=" + bus;
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    if (!bus.empty())
        envp.push_back(busVariable.data());
    envp.push_back(nullptr);
    return RunProcess(program, std::move(args), envp.data());
}

void BM_StartToPicture(benchmark::State& state)
{
    const std::string file = DrawingFile(int(state.range(0)));
    for (auto _ : state)
        if (!Run(KUVO_PROGRAM, {file}))
            state.SkipWithError("the program failed");
}

std::string gSelf;

void BM_StartToPictureFloor(benchmark::State& state)
{
    for (auto _ : state)
        if (!Run(gSelf, {"--bare-window"}))
            state.SkipWithError("the process failed");
}

// The program and its floor started by turns, each in a fresh process, so
// that both meet the same load of the machine: the program's time is the
// iteration's; the medians of both and their ratio are counters. The second
// argument 1 gives both a session bus as a desktop does (SessionBus), 0
// runs them in the caller's environment as it is.
void BM_StartToPictureBesideFloor(benchmark::State& state)
{
    const std::string file = DrawingFile(int(state.range(0)));
    const std::string bus = SessionBus(state.range(1) != 0);
    state.SetLabel(bus.empty() ? "environment as given" : "session bus of the run");
    MeasureBesideFloor(
        state, "program_ms",
        [&] {
            if (!Run(KUVO_PROGRAM, {file}, bus))
                state.SkipWithError("a process failed");
        },
        [&] {
            if (!Run(gSelf, {"--bare-window"}, bus))
                state.SkipWithError("a process failed");
        });
}

// The floor's process: a main window of 1920 x 1080 whose child paints a
// picture of its size once and ends the program the way the program ends
// after its first picture: once the paint is flushed, the display asked to
// catch up, and then at once, without taking the windows down.
int BareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    class Picture : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QImage image(size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(this).drawImage(0, 0, image);
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    QGuiApplication::sync();
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
    };
    QMainWindow window;
    window.setCentralWidget(new Picture);
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    return app.exec();
}

}  // namespace

BENCHMARK(BM_StartToPicture)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToPictureFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToPictureBesideFloor)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

int main(int argc, char** argv)
{
    gSelf = argv[0];
    // The bare window stands for a plain Qt program, not for this one.
    if (argc > 1 && std::string(argv[1]) == "--bare-window")
        return BareWindow(argc, argv);
    StartAsTheProgram();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
