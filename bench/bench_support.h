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

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
// process's) and waits for it; true when it ended with 0. With output, what
// the program writes on its standard output is gathered there.
inline bool RunProcess(const std::string& program, std::vector<std::string> args, char** envp = nullptr,
                       std::string* output = nullptr)
{
    extern char** environ;
    int out[2] = {-1, -1};
    if (output != nullptr && pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
    }
    std::string path = program;
    std::vector<char*> argv{path.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool started =
        posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp != nullptr ? envp : environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        close(out[1]);
        char buffer[256];
        ssize_t n = 0;
        while (started && (n = read(out[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, std::size_t(n));
        close(out[0]);
    }
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// One fresh process per iteration (RunTimedProcess), its wall time as the
// iteration's time; the mean wall and CPU milliseconds go into the
// counters.
inline void MeasureTimedColdRuns(benchmark::State& state, const std::string& program,
                                 const std::vector<std::string>& args, const std::string& timesFile)
{
    WorkTimes sum;
    for (auto _ : state) {
        WorkTimes t;
        if (!RunTimedProcess(program, args, timesFile, t)) {
            state.SkipWithError("the process failed");
            return;
        }
        state.SetIterationTime(t.wall);
        sum.wall += t.wall;
        sum.cpu += t.cpu;
    }
    const double n = double(state.iterations());
    state.counters["wall_ms"] = sum.wall * 1e3 / n;
    state.counters["cpu_ms"] = sum.cpu * 1e3 / n;
}

// Cold measures: each one runs in a fresh process of this program (its code
// not yet paged in, its heap new), which does its preparation untimed, times
// the one step and writes the seconds on its standard output. The parent
// reads them back as the iteration's time (benchmarks measured so use
// UseManualTime()).

// The seconds the step took, for the parent to read.
template <class Step>
inline int ReportSeconds(Step&& step)
{
    const auto start = std::chrono::steady_clock::now();
    const bool ok = step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.9f\n", took.count());
    std::fflush(stdout);
    return ok ? 0 : 1;
}

// Runs the program with the arguments and reads the seconds it reports;
// negative when it could not be run, failed or reported nothing.
inline double RunForSeconds(const std::string& program, std::vector<std::string> args)
{
    std::string text;
    if (!RunProcess(program, std::move(args), nullptr, &text))
        return -1.0;
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    return end != text.c_str() ? seconds : -1.0;
}

// One fresh process per iteration, its reported seconds as the time.
inline void MeasureColdRuns(benchmark::State& state, const std::string& program,
                            const std::vector<std::string>& args)
{
    for (auto _ : state) {
        const double seconds = RunForSeconds(program, args);
        if (seconds < 0.0) {
            state.SkipWithError("the measuring process failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"), in bytes.
inline double StatusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::strtod(line.c_str() + key.size() + 1, nullptr) * 1024.0;
    return 0.0;
}

// Sets the resident high-water mark to the resident size now.
inline void ResetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A measure and its floor by turns, each iteration one of each in
// alternating order, so that both meet the same load of a shared machine:
// the measure's wall time is the iteration's; the medians of both (the
// counters named measureCounter and floor_ms) and their ratio are
// counters, and so are the medians of the processor time of all threads
// (cpu_ms, floor_cpu_ms) and their ratio (cpu_ratio), for work done on
// several threads. With settle, it runs untimed before each of them.
template <class Measure, class Floor, class Settle>
inline void MeasureBesideFloor(benchmark::State& state, const char* measureCounter, Measure&& measure,
                               Floor&& floor, Settle&& settle)
{
    std::vector<double> measured, floors, measuredCpu, floorsCpu;
    bool measureFirst = true;
    for (auto _ : state) {
        WorkTimes took[2];
        for (int turn = 0; turn < 2; ++turn) {
            const bool isMeasure = (turn == 0) == measureFirst;
            settle();
            took[isMeasure ? 0 : 1] = TimeWork([&] {
                if (isMeasure)
                    measure();
                else
                    floor();
            });
        }
        measureFirst = !measureFirst;
        measured.push_back(took[0].wall);
        floors.push_back(took[1].wall);
        measuredCpu.push_back(took[0].cpu);
        floorsCpu.push_back(took[1].cpu);
        state.SetIterationTime(took[0].wall);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters[measureCounter] = median(measured) * 1e3;
    state.counters["floor_ms"] = median(floors) * 1e3;
    state.counters["ratio"] = median(floors) > 0 ? median(measured) / median(floors) : 0.0;
    state.counters["cpu_ms"] = median(measuredCpu) * 1e3;
    state.counters["floor_cpu_ms"] = median(floorsCpu) * 1e3;
    state.counters["cpu_ratio"] = median(floorsCpu) > 0 ? median(measuredCpu) / median(floorsCpu) : 0.0;
}

template <class Measure, class Floor>
inline void MeasureBesideFloor(benchmark::State& state, const char* measureCounter, Measure&& measure,
                               Floor&& floor)
{
    MeasureBesideFloor(state, measureCounter, measure, floor, [] {});
}
