#include "platform/files.h"
#include "platform/memorypolicy.h"
#include "shell/documentreadahead.h"
#include "shell/startupwarmup.h"
#include "shell/startup.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // While this is the only thread (shell/startupwarmup.h).
    NameNoSessionBusWhereNoneCanBeHad();
    // Before anything big is allocated (platform/memorypolicy.h).
    ApplyMemoryPolicy(ProgramMemoryPolicy());
    IgnoreFileSizeLimitSignal();
    // Qt counts its main thread from the first that asks for one: this.
    QThread::currentThread();
    // The drawing named on the command line is read from the very start,
    // beside the making of the application object, the printer check and
    // the single-instance claim. Should this copy turn out to be a later
    // one, the read is given up, not waited for.
    TDocumentReadAhead readAhead;
    ReadAheadCommandLine(readAhead, CommandLineArguments(argc, argv));
    int code = 0;
    {
        QApplication app(argc, argv);
        // The installed fonts and the session bus, which the first widgets
        // wait for, are made ready beside the printer check and the claim
        // (see shell/startupwarmup.h).
        TStartupWarmUp warmUp;
        code = RunKuvo(app, readAhead);
    }
    if (readAhead.Abandoned()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
