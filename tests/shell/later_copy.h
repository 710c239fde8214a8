#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// The program itself started as a later copy with the arguments, in the
// folder (this process's own when empty). This process's events are served
// meanwhile, so that a running copy here can take what it hands over, and
// once more after it ends, for what arrived at the very end. Returns the
// process ended, or still running after the time given.
inline bool RunLaterCopy(QProcess& later, const QStringList& args, const QString& folder = {}, int waitMs = 30000)
{
    later.setProgram(QStringLiteral(KUVO_EXECUTABLE));
    later.setArguments(args);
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
