#include "platform/processrunner.h"

#include "platform/encoding.h"

#include <QProcess>
#include <QStringList>

namespace {

class QtProcessRunner : public ProcessRunner {
public:
    int Run(const AnsiString& commandLine, const std::function<void()>& whileWaiting) override
    {
        QStringList arguments = QProcess::splitCommand(Cp932ToQString(commandLine));
        if (arguments.isEmpty())
            return -1;
        const QString program = arguments.takeFirst();
        QProcess process;
        // Its output goes where the program's goes, so that no pipe fills
        // while nobody reads it; its input ends at once, so that a program
        // reading it does not wait for a user who cannot type there.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        if (!process.waitForStarted(-1))
            return -1;
        process.closeWriteChannel();
        while (!process.waitForFinished(100)) {
            if (process.state() == QProcess::NotRunning)
                break;
            if (whileWaiting)
                whileWaiting();
        }
        if (process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }
};

}  // namespace

ProcessRunner& CurrentProcessRunner()
{
    static QtProcessRunner qt;
    return CurrentSeam<ProcessRunner>(qt);
}

int ScriptedProcessRunner::Run(const AnsiString& commandLine, const std::function<void()>& whileWaiting)
{
    lines_.push_back(commandLine);
    if (whileWaiting)
        whileWaiting();
    if (!meanwhile_.empty()) {
        const std::function<void()> step = std::move(meanwhile_.front());
        meanwhile_.pop_front();
        step();
        if (whileWaiting)
            whileWaiting();
    }
    if (codes_.empty())
        return 0;
    const int code = codes_.front();
    codes_.pop_front();
    return code;
}
