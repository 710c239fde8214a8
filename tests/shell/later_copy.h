#pragma once

#include "tests/common/child_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starts the process set up in later, in the folder (this process's own when
// empty), and serves this process's events meanwhile, so that a running copy
// here can take what it hands over, and once more after it ends, for what
// arrived at the very end. Returns the process ended, or still running after
// the time given.
inline bool ServeLaterCopy(QProcess& later, const QString& folder, int waitMs)
{
    if (!folder.isEmpty())
        later.setWorkingDirectory(folder);
    later.setProcessChannelMode(QProcess::MergedChannels);
    later.start();
    if (!later.waitForStarted(10000))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (later.state() != QProcess::NotRunning && timer.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        later.waitForFinished(10);
    }
    QCoreApplication::processEvents();
    return later.state() == QProcess::NotRunning;
}

// The program itself started as a later copy with the arguments.
inline bool RunLaterCopy(QProcess& later, const QStringList& args, const QString& folder = {}, int waitMs = 30000)
{
    later.setProgram(QStringLiteral(KUVO_EXECUTABLE));
    later.setArguments(args);
    return ServeLaterCopy(later, folder, waitMs);
}

// The current test run again in a child process of the test program
// (kuvo_test::IsChildRun() is true there), which plays a later copy through
// the program's own start-up code with what a test may script in it (the
// prompter): for a later start that would wait for a person.
inline bool RunTestAsLaterCopy(QProcess& later, const QString& folder = {}, int waitMs = 30000)
{
    const QString name = QString::fromStdString(kuvo_test::CurrentTestName());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kuvo_test::kChildTestVariable), name);
    later.setProcessEnvironment(env);
    later.setProgram(QCoreApplication::applicationFilePath());
    later.setArguments({QStringLiteral("--gtest_filter=") + name});
    return ServeLaterCopy(later, folder, waitMs);
}
