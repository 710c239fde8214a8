#pragma once
// Outside programs are started through the current ProcessRunner: by default
// QProcess, in tests a scripted one. The command line is split into the
// program and its arguments as QProcess::splitCommand splits it (blanks,
// double quotes) and the program is started directly, never through a
// shell: redirections, pipes and ";" in it are plain arguments.

#include "platform/ansistring.h"
#include "platform/seam.h"

#include <deque>
#include <functional>
#include <vector>

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Starts the command line (CP932) and waits for its end, calling
    // whileWaiting after every step of 100 ms. The program's exit code; -1
    // when it could not be started or did not end by itself.
    virtual int Run(const AnsiString& commandLine, const std::function<void()>& whileWaiting) = 0;
};

ProcessRunner& CurrentProcessRunner();
using ScopedProcessRunner = ScopedSeam<ProcessRunner>;

// A runner for tests: answers each run with the next exit code of its queue
// (0 when none is left), calls whileWaiting once meanwhile, and records the
// command lines. What happens in the world while a program runs (the
// window manager's close, a key typed) is a step of its own: each run takes
// the next, done between two of its waiting steps.
class ScriptedProcessRunner : public ProcessRunner {
public:
    void AddExitCode(int code) { codes_.push_back(code); }
    void AddMeanwhile(std::function<void()> step) { meanwhile_.push_back(std::move(step)); }
    const std::vector<AnsiString>& CommandLines() const { return lines_; }
    int Run(const AnsiString& commandLine, const std::function<void()>& whileWaiting) override;

private:
    std::deque<int> codes_;
    std::deque<std::function<void()>> meanwhile_;
    std::vector<AnsiString> lines_;
};
