#include "platform/instancechannel.h"

#include "document/pagedata.h"
#include "platform/files.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "tests/common/child_process.h"
#include "tests/shell/later_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Names = std::vector<AnsiString>;

// A drawing of one line saved where the program is to open it.
void SaveOneLineDrawing(const QString& path)
{
    TPageData doc;
    doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
    doc.AddLine(0, 0, 100, 50, 0, 1);
    ASSERT_TRUE(doc.SaveToFile(FromFileSystemPath(path.toStdString())));
}

// Starts the program on the drawing in the environment given; it ends by
// itself once it has shown its first picture.
void StartOnDrawing(QProcess& program, QProcessEnvironment env, const QString& drawing)
{
    env.insert(QStringLiteral("KUVO_EXIT_AFTER_FIRST_PICTURE"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProgram(QStringLiteral(KUVO_EXECUTABLE));
    program.setArguments({drawing});
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
}

// This process plays the running copy; the program itself, started as a
// second copy, hands its names over to it.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(channel_.Listen());
        channel_.SetNameHandler([this](const AnsiString& name) { received_.push_back(name); });
        channel_.SetActivateHandler([this] { ++activations_; });
    }

    // Runs the program with the arguments in the working folder and serves
    // the channel until it ends; returns its exit code.
    int RunSecondCopy(const QStringList& args)
    {
        QProcess process;
        EXPECT_TRUE(RunLaterCopy(process, args, working_.path())) << process.readAll().toStdString();
        return process.exitCode();
    }

    // The second copy's working folder, as the program sees it.
    AnsiString Working() const
    {
        return FromFileSystemPath(QDir(working_.path()).canonicalPath().toStdString()) + "/";
    }

    QTemporaryDir working_;
    TInstanceChannel channel_;
    Names received_;
    int activations_ = 0;
};

TEST_F(HandOverTest, TheSocketIsTheUsersOwn)
{
    const QFileInfo socket(channel_.ServerPath());
    ASSERT_TRUE(socket.exists());
    EXPECT_EQ(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    EXPECT_TRUE(channel_.OtherInstanceRuns());
}

TEST_F(HandOverTest, ASecondStartHandsOverItsNamesInOrderAndEnds)
{
    EXPECT_EQ(RunSecondCopy({"/home/u/my", "plan.vp3", "-del", "/tmp/b.JWC", "old.qu2", "photo.png"}), 0);
    EXPECT_EQ(received_, (Names{"/home/u/my plan.vp3", "/tmp/b.JWC", Working() + "old.qu2"}));
    EXPECT_EQ(activations_, 1);
}

// Every name the program opens goes over, in any letter case: a Jw_cad
// drawing too, which the running copy opens as the first start does.
TEST_F(HandOverTest, ASecondStartHandsOverEveryKindOfDrawingInAnyLetterCase)
{
    EXPECT_EQ(RunSecondCopy({"plan.jww", "/a/B.JWW", "c.Jwc", "d.VPT", "e.qu2", "f.Vp3"}), 0);
    const AnsiString here = Working();
    EXPECT_EQ(received_,
              (Names{here + "plan.jww", "/a/B.JWW", here + "c.Jwc", here + "d.VPT", here + "e.qu2", here + "f.Vp3"}));
    EXPECT_EQ(activations_, 1);
}

TEST_F(HandOverTest, ASecondStartOnAnExistingDrawingHandsItOver)
{
    // A later copy reads nothing ahead: the drawing goes over by its name.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const AnsiString path = FromFileSystemPath(folder.filePath(QStringLiteral("plan.vp3")).toStdString());
    TPageData doc;
    doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
    for (int i = 0; i < 2000; ++i)
        doc.AddLine(0, i, 100, i, 0, 1);
    ASSERT_TRUE(doc.SaveToFile(path));
    EXPECT_EQ(RunSecondCopy({QString::fromStdString(FileSystemPath(path))}), 0);
    EXPECT_EQ(received_, Names{path});
    EXPECT_EQ(activations_, 1);
}

// A name goes over whole as the file it names from the second copy's working
// folder, however long, up to the longest path the file system takes, and
// the names after it go too.
TEST_F(HandOverTest, ANameGoesOverWholeUpToThePathLimit)
{
    const AnsiString here = Working();
    const QString beyond255 = QString(252, QLatin1Char('n')) + QStringLiteral(".vp3");
    // Folders of 200 letters down to a name that makes the path the longest.
    QString longest;
    while (here.size() + longest.size() + 201 + 4 < std::size_t(TInstanceChannel::kMaxNameBytes))
        longest += QString(200, QLatin1Char('d')) + QLatin1Char('/');
    longest += QString(int(TInstanceChannel::kMaxNameBytes - here.size() - longest.size() - 4), QLatin1Char('f')) +
               QStringLiteral(".vp3");
    ASSERT_EQ(here.size() + longest.size(), std::size_t(TInstanceChannel::kMaxNameBytes));
    EXPECT_EQ(RunSecondCopy({"sub/a.vp3", beyond255, longest, "b.vp3"}), 0);
    EXPECT_EQ(received_, (Names{here + "sub/a.vp3", here + beyond255.toStdString(), here + longest.toStdString(),
                                here + "b.vp3"}));
    EXPECT_EQ(activations_, 1);
}

TEST_F(HandOverTest, APictureAloneSendsNoNameButBringsTheCopyForward)
{
    EXPECT_EQ(RunSecondCopy({"photo.png"}), 0);
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(activations_, 1);
}

TEST_F(HandOverTest, ASecondStartWithoutNamesJustEnds)
{
    EXPECT_EQ(RunSecondCopy({}), 0);
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(activations_, 0);
}

TEST_F(HandOverTest, AMessageLongerThanANameIsRefused)
{
    QLocalSocket socket;
    socket.connectToServer(channel_.ServerPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    QByteArray message = TInstanceChannel::EncodeMessage(QByteArray(TInstanceChannel::kMaxNameBytes + 1, 'z'));
    socket.write(message);
    socket.flush();
    QElapsedTimer timer;
    timer.start();
    while (socket.state() == QLocalSocket::ConnectedState && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        socket.waitForDisconnected(10);
    }
    EXPECT_NE(socket.state(), QLocalSocket::ConnectedState);
    EXPECT_TRUE(received_.empty());
}

TEST_F(HandOverTest, NamesArriveWhole)
{
    // A name split over several writes, with a NUL inside, gives the text
    // before the NUL.
    QLocalSocket socket;
    socket.connectToServer(channel_.ServerPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    const QByteArray message = TInstanceChannel::EncodeMessage(QByteArray("a.vp3\0junk", 10));
    socket.write(message.left(3));
    socket.flush();
    QTest::qWait(50);
    socket.write(message.mid(3));
    socket.flush();
    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), 1u, 5000);
    EXPECT_EQ(received_[0], AnsiString("a.vp3"));

    // The longest name the channel carries, in pieces of a few bytes.
    const QByteArray longest(TInstanceChannel::kMaxNameBytes, 'w');
    const QByteArray second = TInstanceChannel::EncodeMessage(longest);
    for (qsizetype at = 0; at < second.size(); at += 1000) {
        socket.write(second.mid(at, 1000));
        socket.flush();
        QTest::qWait(10);
    }
    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), 2u, 5000);
    EXPECT_EQ(received_[1], AnsiString(longest.constData(), std::size_t(longest.size())));
}

// The running copy's handler of a name may run an event loop of its own (a
// message box about it). A sender that sends one more name and goes away
// meanwhile harms nothing: its names are handled one after the other, as if
// it had stayed, and the next start is served.
TEST_F(HandOverTest, ASenderThatGoesWhileItsNameIsHandledHarmsNothing)
{
    QLocalSocket sender;
    sender.connectToServer(channel_.ServerPath());
    ASSERT_TRUE(sender.waitForConnected(2000));
    const auto openConnections = [this] {
        int open = 0;
        for (const QLocalSocket* socket : channel_.findChildren<QLocalSocket*>())
            open += socket->state() == QLocalSocket::ConnectedState ? 1 : 0;
        return open;
    };
    int depth = 0;
    int deepest = 0;
    bool sawItGo = false;
    channel_.SetNameHandler([&](const AnsiString& name) {
        ++depth;
        deepest = std::max(deepest, depth);
        received_.push_back(name);
        if (name == "first.vp3") {
            // As a message box: a loop of its own, answered once the
            // sender has gone and the channel has seen it go.
            sender.write(TInstanceChannel::EncodeMessage("second.vp3"));
            sender.disconnectFromServer();
            QEventLoop box;
            QTimer poll;
            int quietTurns = 0;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (openConnections() == 0 && ++quietTurns > 2) {
                    sawItGo = true;
                    box.quit();
                }
            });
            QTimer::singleShot(10000, &box, &QEventLoop::quit);
            poll.start(5);
            box.exec();
        }
        --depth;
    });
    sender.write(TInstanceChannel::EncodeMessage("first.vp3"));
    sender.flush();
    ASSERT_TRUE(QTest::qWaitFor([this] { return received_.size() == 2; }, 10000)) << received_.size();
    EXPECT_TRUE(sawItGo);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(received_, (Names{"first.vp3", "second.vp3"}));
    received_.clear();
    EXPECT_EQ(RunSecondCopy({"/t/next.vp3"}), 0);
    EXPECT_EQ(received_, Names{"/t/next.vp3"});
    EXPECT_EQ(activations_, 1);
}

// A copy started on another display of the same user runs there on its
// own: the drawing of its command line is not sent to the copy of this
// display, and it shows it itself.
TEST_F(HandOverTest, ACopyOnAnotherDisplayKeepsItsDrawing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("plan.vp3"));
    ASSERT_NO_FATAL_FAILURE(SaveOneLineDrawing(drawing));
    const QByteArray ours = qgetenv("DISPLAY");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), ours == ":4242" ? QStringLiteral(":4243") : QStringLiteral(":4242"));
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(StartOnDrawing(program, env, drawing));
    QElapsedTimer timer;
    timer.start();
    while (program.state() != QProcess::NotRunning && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        program.waitForFinished(10);
    }
    if (program.state() != QProcess::NotRunning)
        program.kill();
    program.waitForFinished(5000);
    QCoreApplication::processEvents();
    const std::string output = program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(activations_, 0);
}

// ------------------------------------------------------------ one per display

TEST(DisplayChannel, CopiesMeetOnOneDisplayOnly)
{
    KUVO_IN_CHILD_PROCESS(60000);
    using Role = TInstanceChannel::Role;
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":0");
    TInstanceChannel first;
    ASSERT_EQ(first.Claim(), Role::First);
    // Another display, another X server or screen, or a Wayland display:
    // each has a channel of its own, and the copy there is its first.
    std::vector<std::unique_ptr<TInstanceChannel>> others;
    const struct {
        const char* wayland;
        const char* x;
    } elsewhere[] = {{nullptr, ":1"}, {nullptr, "remote:0"}, {nullptr, ":0.1"}, {"wayland-0", ":0"}};
    for (const auto& [wayland, x] : elsewhere) {
        SCOPED_TRACE(std::string(wayland != nullptr ? wayland : "-") + " " + x);
        if (wayland != nullptr)
            qputenv("WAYLAND_DISPLAY", wayland);
        else
            qunsetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", x);
        auto other = std::make_unique<TInstanceChannel>();
        EXPECT_NE(other->ServerPath(), first.ServerPath());
        EXPECT_FALSE(other->OtherInstanceRuns());
        EXPECT_EQ(other->Claim(), Role::First);
        others.push_back(std::move(other));
    }
    // The same display, however it is written, meets the first copy.
    qunsetenv("WAYLAND_DISPLAY");
    for (const char* same : {":0", ":0.0", "unix:0"}) {
        SCOPED_TRACE(same);
        qputenv("DISPLAY", same);
        TInstanceChannel later;
        EXPECT_EQ(later.ServerPath(), first.ServerPath());
        EXPECT_EQ(later.Claim(), Role::Later);
        EXPECT_FALSE(later.Listening());
    }
    // A Wayland display likewise, whatever X display it also has.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":7");
    TInstanceChannel onWayland;
    EXPECT_EQ(onWayland.ServerPath(), others.back()->ServerPath());
    EXPECT_EQ(onWayland.Claim(), Role::Later);
}

// Whatever the display variable holds, the socket is a file of the private
// runtime folder with a name of plain characters and bounded length, and
// two values keep two names.
TEST(DisplayChannel, AHostileDisplayGivesASafeNameInTheRuntimeFolder)
{
    KUVO_IN_CHILD_PROCESS(60000);
    qunsetenv("WAYLAND_DISPLAY");
    const QString folder = TInstanceChannel::PrivateRuntimeFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString prefix = folder + QStringLiteral("/kuvo__1-") + QString::number(qulonglong(getuid())) + '-';
    const QByteArray values[] = {
        "../../../tmp/x",
        "/tmp/../../etc/passwd:0",
        "..",
        "../",
        "a/b:0",
        ":0/../../1",
        "a\nb\x01:0",
        "\xef\xbd\x98:0",
        QByteArray(5000, 'a'),
        QByteArray(4999, 'a') + 'b',
        QByteArray(300, '/'),
        "host_0",
        "host:0",
    };
    std::set<QString> names;
    for (const QByteArray& value : values) {
        SCOPED_TRACE(value.left(40).toStdString());
        qputenv("DISPLAY", value);
        const QString path = TInstanceChannel::DefaultServerPath();
        ASSERT_TRUE(path.startsWith(prefix)) << path.toStdString();
        const QString tag = path.mid(prefix.size());
        EXPECT_FALSE(tag.isEmpty());
        EXPECT_LE(tag.size(), TInstanceChannel::kMaxDisplayTagBytes);
        for (const QChar c : tag)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_')
                << tag.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        names.insert(path);
        // Its copy listens there, and nowhere else.
        TInstanceChannel channel;
        ASSERT_EQ(channel.Claim(), TInstanceChannel::Role::First);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_EQ(names.size(), std::size(values));
}

TEST(Claim, TheFirstListensAndTheNextFindsIt)
{
    TInstanceChannel first;
    EXPECT_EQ(first.Claim(), TInstanceChannel::Role::First);
    EXPECT_TRUE(first.Listening());
    TInstanceChannel second;
    EXPECT_EQ(second.Claim(), TInstanceChannel::Role::Later);
    EXPECT_FALSE(second.Listening());
}

TEST(Claim, ASocketLeftByADeadCopyIsReplaced)
{
    const QString path = TInstanceChannel::DefaultServerPath();
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    TInstanceChannel channel;
    EXPECT_EQ(channel.Claim(), TInstanceChannel::Role::First);
    EXPECT_TRUE(channel.OtherInstanceRuns());
}

TEST(Claim, WaitsWhileAnotherCopyDecidesAndNotForALockLeftBehind)
{
    const QByteArray lockPath = QFile::encodeName(TInstanceChannel::DefaultServerPath() + QStringLiteral(".lock"));
    // A lock file left by a copy that died (with what an older copy wrote
    // into it) holds nothing back.
    {
        QFile left(QFile::decodeName(lockPath));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("12345\nkuvo\nhost\n");
    }
    {
        QElapsedTimer timer;
        timer.start();
        TInstanceChannel channel;
        EXPECT_EQ(channel.Claim(), TInstanceChannel::Role::First);
        EXPECT_LT(timer.elapsed(), 2000);
        // Nothing is left behind for a copy to take for a claim under way.
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(lockPath)));
    }
    // Another copy in the middle of its decision: this one waits for it.
    const int held = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(held);
    });
    QElapsedTimer timer;
    timer.start();
    TInstanceChannel channel;
    EXPECT_EQ(channel.Claim(), TInstanceChannel::Role::First);
    EXPECT_GE(timer.elapsed(), 250);
    release.join();
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(lockPath)));
}

// ---------------------------------------------------------- runtime folder
// Without $XDG_RUNTIME_DIR the socket goes into a folder of the program's
// own in the temporary folder, which another local user may have made first.

// Makes the runtime folders that the program may fall back to in temp
// unusable (its own, and the one Qt would take): owned by another user
// where this test may give them away (as root), else opened to everyone.
void MakeHostileRuntimeFolder(const QString& temp)
{
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    for (const QString& name : {QStringLiteral("kuvo-") + QString::number(geteuid()),
                                QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name)}) {
        const QByteArray folder = QFile::encodeName(temp + QLatin1Char('/') + name);
        ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
        if (geteuid() == 0)
            ASSERT_EQ(chown(folder.constData(), 12345, 12345), 0);
        else
            ASSERT_EQ(chmod(folder.constData(), 0777), 0);
    }
}

TEST(RuntimeFolder, OnlyAPrivateFolderOfTheUsersOwnIsUsed)
{
    KUVO_IN_CHILD_PROCESS(60000);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString own = temp.path() + QStringLiteral("/kuvo-") + QString::number(geteuid());
    const auto make = [&](const char* name, mode_t mode) {
        const QByteArray path = QFile::encodeName(temp.path() + QLatin1Char('/') + QLatin1String(name));
        EXPECT_EQ(mkdir(path.constData(), mode), 0);
        EXPECT_EQ(chmod(path.constData(), mode), 0);
        return QFile::decodeName(path);
    };
    const QString wide = make("wide", 0755);
    const QString privateOne = make("private", 0700);
    qputenv("TMPDIR", QFile::encodeName(temp.path()));

    // A private session folder is the one (made here, so that the test does
    // not depend on the session it runs in, which may have none).
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(privateOne));
    EXPECT_EQ(TInstanceChannel::PrivateRuntimeFolder(), privateOne);
    // Without one, or with one that others may enter, the program's own,
    // made private.
    for (const QString& unusable : {QString(), wide}) {
        if (unusable.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(unusable));
        EXPECT_EQ(TInstanceChannel::PrivateRuntimeFolder(), own) << unusable.toStdString();
        struct stat st {};
        ASSERT_EQ(lstat(QFile::encodeName(own).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
    }
    TInstanceChannel first;
    EXPECT_TRUE(first.ServerPath().startsWith(own + QLatin1Char('/')));
    EXPECT_EQ(first.Claim(), TInstanceChannel::Role::First);
    TInstanceChannel second;
    EXPECT_EQ(second.Claim(), TInstanceChannel::Role::Later);

    // That folder is never used once it is not private: opened to others,
    // a link (even to a private folder), another user's.
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    qputenv("TMPDIR", QFile::encodeName(other.path()));
    const QByteArray otherOwn = QFile::encodeName(other.path() + QStringLiteral("/kuvo-") + QString::number(geteuid()));
    ASSERT_EQ(symlink(QFile::encodeName(privateOne).constData(), otherOwn.constData()), 0);
    EXPECT_TRUE(TInstanceChannel::PrivateRuntimeFolder().isEmpty());
    ASSERT_EQ(unlink(otherOwn.constData()), 0);
    MakeHostileRuntimeFolder(other.path());
    EXPECT_TRUE(TInstanceChannel::PrivateRuntimeFolder().isEmpty());
    // Then there is no channel: no other copy is found and none listens.
    TInstanceChannel alone;
    EXPECT_TRUE(alone.ServerPath().isEmpty());
    EXPECT_FALSE(alone.OtherInstanceRuns());
    EXPECT_EQ(alone.Claim(), TInstanceChannel::Role::Failed);
    EXPECT_FALSE(alone.Listening());
    EXPECT_EQ(alone.HandOver({"a.vp3"}, 100), -1);
    EXPECT_EQ(QDir(QFile::decodeName(otherOwn)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
              0);
}

// The program started where another user made its runtime folder first runs
// all the same, alone, and shows the drawing of its command line.
TEST(RuntimeFolder, TheProgramRunsAloneWhenNoPrivateFolderCanBeHad)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    MakeHostileRuntimeFolder(temp.path());
    const QString drawing = temp.filePath(QStringLiteral("plan.vp3"));
    ASSERT_NO_FATAL_FAILURE(SaveOneLineDrawing(drawing));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(StartOnDrawing(program, env, drawing));
    const bool finished = program.waitForFinished(60000);
    if (!finished)
        program.kill();
    const std::string output = program.readAll().toStdString();
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
}

// The main window of a copy running alone says so on its status bar.
TEST(RuntimeFolder, ACopyRunningAloneSaysSoOnTheStatusBar)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    TDPMainForm window(FromFileSystemPath(settings.filePath(QStringLiteral("kuvo.ini")).toStdString()));
    ShowRunningAlone(window);
    const auto* notice = window.statusBar()->findChild<QLabel*>(QStringLiteral("RunningAloneNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QString::fromUtf8(reinterpret_cast<const char*>(kRunningAloneNotice)));
    EXPECT_FALSE(notice->toolTip().isEmpty());
}

TEST(FirstCopy, StartsWithoutAConfiguredPrinterAndListens)
{
    QProcess first;
    first.setProgram(QStringLiteral(KUVO_EXECUTABLE));
    first.start();
    ASSERT_TRUE(first.waitForStarted(10000));
    TInstanceChannel probe;
    QElapsedTimer timer;
    timer.start();
    while (!probe.OtherInstanceRuns() && first.state() == QProcess::Running && timer.elapsed() < 20000)
        QTest::qWait(50);
    EXPECT_TRUE(probe.OtherInstanceRuns());
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished(5000);
    }
}

}  // namespace
