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
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

#include <string>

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
inline void ExpectChildPasses(int timeoutMs)
{
    const std::string name = CurrentTestName();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildTestVariable), QString::fromStdString(name));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromStdString(name)});
    ASSERT_TRUE(child.waitForStarted(10000)) << name;
    const bool finished = child.waitForFinished(timeoutMs);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const std::string output = child.readAll().toStdString();
    EXPECT_TRUE(finished) << name << " still ran after " << timeoutMs << " ms\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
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
