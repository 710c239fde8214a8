#pragma once
// The rest of a test run in a child process of its own: for what may hang
// (a FIFO opened for reading), end the process (a signal) or change it for
// good (its limits, its environment). The test executable runs itself again
// for that one test; the child does the work and reports through its exit
// code, the parent waits a bounded time and shows the child's output when
// it failed.
//
//     TEST(Files, AFifoIsRefusedAtOnce)
//     {
//         KUVO_IN_CHILD_PROCESS(20000);
//         ... runs in the child only ...
//     }
#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kuvo_test {

inline constexpr const char* kChildTestVariable = "KUVO_TEST_CHILD";

inline std::string CurrentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Whether this process is the child run of the current test.
inline bool IsChildRun()
{
    return qEnvironmentVariable(kChildTestVariable).toStdString() == CurrentTestName();
}

// Runs the current test again in a child process and expects it to pass
// within timeoutMs; a child still running then is killed and fails the test.
//
// The child is started with posix_spawn, not QProcess: QProcess starts it
// sharing this process's memory and stack until its exec, and runs its own
// calls there, among them ones that ThreadSanitizer wraps. Under the
// sanitizer those wrappers then work on this process's main thread's
// records from the child, and the sanitizer loses what it knew of locks
// that later lie where the child's stack lay: a later test's lock, held
// around every access, no longer orders them and a race is reported that
// is none. posix_spawn runs nothing wrapped before the exec.
inline void ExpectChildPasses(int timeoutMs)
{
    const std::string name = CurrentTestName();
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    const std::string filter = "--gtest_filter=" + name;
    const std::string variable = std::string(kChildTestVariable) + "=" + name;
    std::vector<char*> arguments = {const_cast<char*>(program.c_str()),
                                    const_cast<char*>(filter.c_str()), nullptr};
    std::vector<char*> environment;
    const std::string prefix = std::string(kChildTestVariable) + "=";
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0)
            environment.push_back(*entry);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);

    // The child's output and errors both go to one pipe, read here; its
    // ends are closed on exec, so that only the child holds the writing end.
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0) << std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        FAIL() << name << " could not be started: " << std::strerror(spawned);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        return int(ms < 0 ? 0 : ms);
    };
    std::string output;
    for (;;) {
        pollfd readable{out[0], POLLIN, 0};
        const int ready = poll(&readable, 1, left());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;  // the time is up
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // the child and all it started closed the pipe
        output.append(buffer, std::size_t(got));
    }
    close(out[0]);

    // The child may have closed its output and not yet ended.
    int status = 0;
    bool finished = false;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            finished = true;
            break;
        }
        if (ended < 0 && errno != EINTR)
            break;
        if (left() == 0)
            break;
        usleep(1000);
    }
    if (!finished) {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    EXPECT_TRUE(finished) << name << " still ran after " << timeoutMs << " ms\n" << output;
    EXPECT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << output;
}

}  // namespace kuvo_test

// In the parent: runs the test in a child and returns; in the child: goes on.
#define KUVO_IN_CHILD_PROCESS(timeoutMs)                \
    do {                                                \
        if (!::kuvo_test::IsChildRun()) {               \
            ::kuvo_test::ExpectChildPasses(timeoutMs);  \
            return;                                     \
        }                                               \
    } while (false)
