#pragma once
// Shared set-up of the benchmarks that draw: fonts and pictures need a Qt
// application, and benchmarks run without a display.

#include <QGuiApplication>

// The application object of the given class (QGuiApplication, or
// QApplication where widgets are measured), made once.
template <class Application>
inline void EnsureApplicationOf()
{
    static int argc = 1;
    static char name[] = "kuvo_bench";
    static char* argv[] = {name, nullptr};
    static Application* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new Application(argc, argv);
    }();
    (void)app;
}

inline void EnsureApplication() { EnsureApplicationOf<QGuiApplication>(); }

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// This program's own file, to start it again (argv0 where the system does
// not say).
inline std::string SelfProgram(const char* argv0)
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, std::size_t(n)) : std::string(argv0);
}

// Runs the program with the arguments and the environment (null: this
// process's) and waits for it; true when it ended with 0.
inline bool RunProcess(const std::string& program, std::vector<std::string> args, char** envp = nullptr)
{
    extern char** environ;
    std::string path = program;
    std::vector<char*> argv{path.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    return posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp != nullptr ? envp : environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#include <chrono>
#include <cstdio>
#include <ctime>

// The wall and CPU time (all threads of the process) of a piece of work, in
// seconds.
struct WorkTimes {
    double wall = 0.0;
    double cpu = 0.0;
};

inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Work>
inline WorkTimes TimeWork(Work&& work)
{
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = ProcessCpuSeconds();
    work();
    WorkTimes t;
    t.cpu = ProcessCpuSeconds() - cpu0;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return t;
}

// A measure taken cold, in a process of its own: the child writes its
// times (WriteWorkTimes) to the file named last among its arguments, which
// the parent reads back (false when the child failed or wrote nothing).
inline bool WriteWorkTimes(const char* path, const WorkTimes& t)
{
    FILE* f = std::fopen(path, "w");
    if (f == nullptr)
        return false;
    const bool ok = std::fprintf(f, "%.9f %.9f\n", t.wall, t.cpu) > 0;
    return std::fclose(f) == 0 && ok;
}

inline bool RunTimedProcess(const std::string& program, std::vector<std::string> args, const std::string& timesFile,
                            WorkTimes& times)
{
    std::remove(timesFile.c_str());
    args.push_back(timesFile);
    if (!RunProcess(program, std::move(args)))
        return false;
    FILE* f = std::fopen(timesFile.c_str(), "r");
    if (f == nullptr)
        return false;
    const bool ok = std::fscanf(f, "%lf %lf", &times.wall, &times.cpu) == 2;
    std::fclose(f);
    return ok;
}
