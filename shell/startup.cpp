#include "shell/startup.h"
#include "shell/documentreadahead.h"
#include "shell/documentwindows.h"
#include "editor/childform.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/instancechannel.h"
#include "platform/printer.h"
#include "platform/prompter.h"
#include "shell/mainform.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

bool EndsWithOneOf(const AnsiString& arg, std::span<const std::string_view> endings)
{
    if (arg.size() < 4)
        return false;
    const std::string_view tail = std::string_view(arg).substr(arg.size() - 4);
    for (std::string_view ending : endings) {
        if (SameText(tail, ending))
            return true;
    }
    return false;
}

bool LoadQtJapanese(QTranslator& translator)
{
    return translator.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void InstallJapanese(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (LoadQtJapanese(*translator))
        app.installTranslator(translator);
}

JoinedNames JoinCommandLineNames(const std::vector<AnsiString>& args, std::span<const std::string_view> endings)
{
    JoinedNames joined;
    AnsiString accumulator;
    for (const AnsiString& arg : args) {
        accumulator += arg;
        if (!EndsWithOneOf(arg, endings)) {
            accumulator += ' ';
            continue;
        }
        joined.names.push_back(accumulator);
        accumulator.clear();
    }
    return joined;
}

AnsiString StripHandOverPrefix(const AnsiString& name)
{
    AnsiString result = name;
    if (result.compare(0, 4, "-del") == 0)
        result.erase(0, std::min<std::size_t>(5, result.size()));
    if (result.size() >= 4 && LowerCase(std::string_view(result).substr(0, 4)) == "-o:<") {
        const std::size_t close = result.find('>');
        if (close != AnsiString::npos)
            result.erase(0, close + 1);
        result = Trim(result);
    }
    return result;
}

std::vector<HandOverName> AbsoluteHandOverNames(const std::vector<AnsiString>& names, const AnsiString& folder)
{
    // The channel takes the name as CP932 and the running copy opens it by
    // its file system's name, which may be the longer of the two.
    const auto fits = [](const AnsiString& path) {
        return TInstanceChannel::Carries(path) &&
               FileSystemPath(path).size() <= static_cast<std::size_t>(TInstanceChannel::kMaxNameBytes);
    };
    std::vector<HandOverName> handed;
    for (const AnsiString& name : names) {
        const AnsiString path = StripHandOverPrefix(name);
        if (path.empty()) {
            // Nothing left to name a file: the receiver drops it as it is.
            handed.push_back({name});
            continue;
        }
        AnsiString absolute = path;
        if (path.front() != '/')
            absolute = folder.empty() ? AnsiString() : folder.back() == '/' ? folder + path : folder + '/' + path;
        if (!absolute.empty() && fits(absolute))
            handed.push_back({absolute});
        else
            handed.push_back({path, false});
    }
    return handed;
}

namespace {

// An argument is a file name, or a piece of one: a character the program's
// strings cannot hold stays marked (FromFileSystemPath), so that the name it
// goes into is refused where it is opened, in this copy or the running one.
AnsiString ArgumentText(const QString& arg)
{
    return FromFileSystemPath(arg.toUtf8().toStdString());
}

}  // namespace

std::vector<AnsiString> CommandLineArguments(int argc, const char* const* argv)
{
    // As the application object reads them: local 8-bit text, which Qt
    // takes for UTF-8.
    std::vector<AnsiString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(ArgumentText(QString::fromLocal8Bit(argv[i])));
    return args;
}

std::vector<AnsiString> CommandLineArguments(const QApplication& app)
{
    std::vector<AnsiString> args;
    const QStringList list = app.arguments();
    for (qsizetype i = 1; i < list.size(); ++i)
        args.push_back(ArgumentText(list[i]));
    return args;
}

void HandOverCommandLine(const TInstanceChannel& channel, const std::vector<AnsiString>& args)
{
    if (args.empty())
        return;
    // The working folder is empty when it was deleted: a relative name then
    // names no file anyone can open.
    const std::vector<HandOverName> handed = AbsoluteHandOverNames(
        JoinCommandLineNames(args, kHandOverNameEndings).names, ArgumentText(QDir::currentPath()));
    std::vector<AnsiString> going;
    for (const HandOverName& name : handed) {
        if (name.goesOver)
            going.push_back(name.name);
        else
            TChildForm::ReportOpenFailure(name.name);
    }
    channel.HandOver(going);
}

bool ReadAheadCommandLine(TDocumentReadAhead& readAhead, const std::vector<AnsiString>& args)
{
    // A name that is refused when it is opened is not read.
    const JoinedNames opening = JoinCommandLineNames(args, kOpenerNameEndings);
    return opening.names.size() == 1 && IsExactFileName(opening.names.front()) &&
           readAhead.Start(opening.names.front());
}

namespace {

// Start-up is timed from the outside as a user meets it: from the start of
// the process to the first picture of a drawing on the screen. With
// KUVO_EXIT_AFTER_FIRST_PICTURE set, the program ends once the first
// drawing's paint box has painted and the picture has reached the display.
// It ends there and then: taking down the windows and a big drawing is no
// part of the start and would only blur its time. Nothing is left unsaved
// by it, as nothing was changed.
class FirstPictureExit : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!done_ && event->type() == QEvent::Paint && dynamic_cast<TPaintBoxSC*>(watched) != nullptr) {
            done_ = true;
            // Queued, so that the paint in hand is finished and flushed
            // first; the display is asked to catch up before the end. What
            // the program left for after its first picture (the layers'
            // indexes) is dropped first: the display's catching up turns
            // the event loop, and that work is no part of the start.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    QCoreApplication::removePostedEvents(nullptr);
                    QGuiApplication::sync();
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool done_ = false;
};

}  // namespace

void ShowRunningAlone(TDPMainForm& window)
{
    // A panel of its own at the right: the prompt panel's text changes with
    // every tool and every file read.
    auto* notice = new QLabel(QString::fromUtf8(reinterpret_cast<const char*>(kRunningAloneNotice)));
    notice->setObjectName(QStringLiteral("RunningAloneNotice"));
    notice->setToolTip(QString::fromUtf8(reinterpret_cast<const char*>(kRunningAloneReason)));
    notice->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    window.statusBar()->addPermanentWidget(notice);
}

int RunKuvo(QApplication& app)
{
    TDocumentReadAhead readAhead;
    return RunKuvo(app, readAhead);
}

int RunKuvo(QApplication& app, TDocumentReadAhead& readAhead)
{
    FirstPictureExit firstPictureExit;
    if (!qEnvironmentVariableIsEmpty("KUVO_EXIT_AFTER_FIRST_PICTURE"))
        app.installEventFilter(&firstPictureExit);
    if (!PrinterInstalled()) {
        ShowMessage(Sjis(u8"プリンタードライバーのインストールが必要です。"));
        readAhead.Abandon();
        return 1;
    }
    TInstanceChannel channel;
    const std::vector<AnsiString> args = CommandLineArguments(app);
    const TInstanceChannel::Role role = channel.Claim();
    if (role == TInstanceChannel::Role::Later) {
        // Whatever was read ahead is of no use here, and is not waited for.
        readAhead.Abandon();
        // A later copy: hand the names over and end. Without names it ends
        // at once and leaves the running copy where it is.
        HandOverCommandLine(channel, args);
        return 0;
    }
    // The first copy (or one running alone): the one drawing named on the
    // command line is read while the windows are built, if main did not
    // start it already.
    if (!readAhead.Pending())
        ReadAheadCommandLine(readAhead, args);
    InstallJapanese(app);
    // The menu bar rides on a toolbar and is never the desktop's: asking
    // the desktop for a global menu (a session bus, perhaps started for the
    // question) is of no use.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    TDPMainForm window;
    TDocumentWindows documents(window);
    documents.SetReadAhead(&readAhead);
    window.SetCommandLine(args);
    if (role == TInstanceChannel::Role::First)
        window.AttachInstanceChannel(channel);
    else
        ShowRunningAlone(window);
    window.ShowAsSaved();
    return app.exec();
}
