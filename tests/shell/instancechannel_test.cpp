#include "platform/instancechannel.h"

#include "document/pagedata.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Names = std::vector<AnsiString>;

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

    // Runs the program with the arguments and serves the channel until it
    // ends; returns its exit code.
    int RunSecondCopy(const QStringList& args)
    {
        QProcess process;
        process.setProgram(QStringLiteral(KUVO_EXECUTABLE));
        process.setArguments(args);
        process.start();
        EXPECT_TRUE(process.waitForStarted(10000));
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForFinished(10);
        }
        EXPECT_EQ(process.state(), QProcess::NotRunning);
        // Whatever arrived at the very end is handled too.
        QCoreApplication::processEvents();
        return process.exitCode();
    }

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
    EXPECT_EQ(received_, (Names{"/home/u/my plan.vp3", "-del /tmp/b.JWC", "old.qu2"}));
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

TEST_F(HandOverTest, ANameOver255BytesStopsTheHandOver)
{
    const QString longName = QString(252, QLatin1Char('n')) + QStringLiteral(".vp3");
    EXPECT_EQ(RunSecondCopy({"first.vp3", longName, "third.vp3"}), 0);
    EXPECT_EQ(received_, Names{"first.vp3"});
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
    QByteArray message = TInstanceChannel::EncodeMessage(QByteArray(300, 'z'));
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
