// Names handed over by a later start, as the drafter at the running copy
// meets them: the running copy opens the very file the later start named,
// and a later start that goes away while its name is handled takes nothing
// of the running copy with it.

#include "tests/shell/running_copy_fixture.h"

#include "platform/instancechannel.h"
#include "shell/startup.h"
#include "tests/shell/later_copy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <string>

namespace {

class HandOverUserTest : public RunningCopyTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningCopyTest::SetUp());
        formerWorking_ = QDir::currentPath();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        QDir::setCurrent(formerWorking_);
    }
    // The folder of the test's files, canonical as a working folder is.
    QString Folder() const { return QDir(folder_.path()).canonicalPath(); }
    static AnsiString Name(const QString& path) { return FromFileSystemPath(path.toStdString()); }
    // A drawing of the given number of lines saved at the path.
    static void SaveLines(const QString& path, int lines)
    {
        TPageData doc;
        doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
        for (int i = 0; i < lines; ++i)
            doc.AddLine(0, 10 * i, 100, 10 * i, 0, 1);
        ASSERT_TRUE(doc.SaveToFile(Name(path)));
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The channel's own ends of its connections that are still open.
    int OpenConnections() const
    {
        int open = 0;
        for (const QLocalSocket* socket : channel_.findChildren<QLocalSocket*>())
            open += socket->state() == QLocalSocket::ConnectedState ? 1 : 0;
        return open;
    }
    // A later start by hand: the name goes over, and the answer that it was
    // handled comes back.
    static bool HandOver(QLocalSocket& sender, const QByteArray& name)
    {
        sender.write(TInstanceChannel::EncodeMessage(name));
        sender.flush();
        return QTest::qWaitFor([&sender] { return sender.bytesAvailable() > 0; }, 10000) && sender.read(1) == "\1";
    }
    // The program itself started as a later copy in the folder with the
    // arguments; the running copy's events are served until it ends.
    static void StartLaterCopy(const QString& folder, const QStringList& args)
    {
        QProcess later;
        ASSERT_TRUE(RunLaterCopy(later, args, folder)) << later.readAll().toStdString();
        EXPECT_EQ(later.exitCode(), 0) << later.readAll().toStdString();
    }
    TChildForm* FormOf(QMdiSubWindow* window) const { return windows_->FormOf(*window); }

    QString formerWorking_;
};

// A later start hands over a drawing the running copy cannot open and goes
// away while the running copy's message about it is still up (it gave up
// waiting, or was stopped). The message is answered afterwards: the running
// copy goes on with its unsaved drawing, and the next start is served.
TEST_F(HandOverUserTest, ALaterStartThatGoesWhileItsMessageIsUpHarmsNothing)
{
    PressButton(TActionId::DrawLineAction);
    Click(10, 20);
    Click(60, 20);
    ASSERT_EQ(FigureCount(), 1);
    ASSERT_NE(form_->PageData->Page->modified, 0);
    const QString broken = folder_.filePath(QStringLiteral("x.vp3"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no drawing");
    file.close();

    ScopedPrompter realBoxes(ProgramPrompter());
    QLocalSocket gone;
    gone.connectToServer(channel_.ServerPath());
    ASSERT_TRUE(gone.waitForConnected(5000));
    QString seen;
    bool answered = false;
    // The box is answered from its own loop, some turns after the later
    // start went and the running copy saw it go.
    QTimer watch;
    watch.setInterval(10);
    int quietTurns = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || answered)
            return;
        if (seen.isEmpty()) {
            seen = box->text();
            gone.abort();
        } else if (OpenConnections() == 0 && ++quietTurns > 2) {
            answered = true;
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    watch.start();
    gone.write(TInstanceChannel::EncodeMessage(broken.toUtf8()));
    gone.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered && QApplication::activeModalWidget() == nullptr; }, 20000));
    watch.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, U("[ ") + broken + U(" ]\nを開けませんでした。"));
    ASSERT_EQ(main_->DocumentWindows().size(), 1u);
    EXPECT_EQ(main_->ActiveForm(), form_);
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_NE(form_->PageData->Page->modified, 0);

    // The next start is served as ever.
    const QString plan = folder_.filePath(QStringLiteral("plan.vp3"));
    ASSERT_NO_FATAL_FAILURE(SaveLines(plan, 2));
    QLocalSocket next;
    next.connectToServer(channel_.ServerPath());
    ASSERT_TRUE(next.waitForConnected(5000));
    EXPECT_TRUE(HandOver(next, plan.toUtf8()));
    EXPECT_TRUE(HandOver(next, QByteArray()));
    ASSERT_EQ(main_->DocumentWindows().size(), 2u);
    TChildForm* opened = main_->ActiveForm();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->PageData->FileName, AnsiString("plan.vp3"));
    EXPECT_EQ(opened->PageData->CurrentLayer()->GetCount(), 2);
}

// The running copy works in one folder; a later start in a folder below
// names a drawing of its own folder by its bare name. That drawing opens,
// and 上書き保存 writes it there; the running copy's folder's drawing of the
// same name keeps its bytes.
TEST_F(HandOverUserTest, ARelativeNameFromAnotherFolderOpensThatFoldersFile)
{
    const QString sub = Folder() + QStringLiteral("/sub");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString ours = Folder() + QStringLiteral("/a.vp3");
    const QString theirs = sub + QStringLiteral("/a.vp3");
    ASSERT_NO_FATAL_FAILURE(SaveLines(ours, 1));
    ASSERT_NO_FATAL_FAILURE(SaveLines(theirs, 3));
    const QByteArray oursBefore = Bytes(ours);
    ASSERT_TRUE(QDir::setCurrent(Folder()));

    ASSERT_NO_FATAL_FAILURE(StartLaterCopy(sub, {QStringLiteral("a.vp3")}));
    const auto windows = main_->DocumentWindows();
    ASSERT_EQ(windows.size(), 2u);
    form_ = FormOf(windows.back());
    ASSERT_EQ(main_->ActiveForm(), form_);
    EXPECT_EQ(form_->PageData->FileName, AnsiString("a.vp3"));
    EXPECT_EQ(form_->PageData->Folder, Name(sub) + "/");
    EXPECT_EQ(FigureCount(), 3);

    PressButton(TActionId::DrawLineAction);
    Click(10, 50);
    Click(60, 50);
    ASSERT_EQ(FigureCount(), 4);
    prompter_.AddAnswer(MessageResult::Ok);  // 上書き保存してよいですか？
    main_->Action(TActionId::FileSave1)->trigger();
    EXPECT_TRUE(prompter_.AllAnswersUsed());
    EXPECT_EQ(Bytes(ours), oursBefore);
    TPageData saved;
    ASSERT_TRUE(saved.LoadFromFile(Name(theirs)));
    EXPECT_EQ(saved.CurrentLayer()->GetCount(), 4);
}

// A later start in a deep folder names a drawing of that folder by its bare
// name: made absolute, its path is 300 bytes, more than a file name. It opens
// in the running copy, and so does the drawing named after it.
TEST_F(HandOverUserTest, ALaterStartInADeepFolderHandsOverItsDrawingsWhole)
{
    // Folders of at most 200 letters, down to the one whose path with
    // "/deep.vp3" is 300 bytes.
    QString deep = Folder();
    const int pathBytes = 300 - int(QStringLiteral("/deep.vp3").size());
    while (deep.size() < pathBytes)
        deep += QLatin1Char('/') + QString(std::min(200, pathBytes - int(deep.size()) - 1), QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString drawing = deep + QStringLiteral("/deep.vp3");
    ASSERT_EQ(drawing.toUtf8().size(), 300);
    ASSERT_NO_FATAL_FAILURE(SaveLines(drawing, 3));
    ASSERT_NO_FATAL_FAILURE(SaveLines(deep + QStringLiteral("/next.vp3"), 2));

    ASSERT_NO_FATAL_FAILURE(StartLaterCopy(deep, {QStringLiteral("deep.vp3"), QStringLiteral("next.vp3")}));
    const auto windows = main_->DocumentWindows();
    ASSERT_EQ(windows.size(), 3u);
    const struct {
        const char* name;
        int lines;
    } opened[] = {{"deep.vp3", 3}, {"next.vp3", 2}};
    for (std::size_t i = 0; i < std::size(opened); ++i) {
        form_ = FormOf(windows[i + 1]);
        EXPECT_EQ(form_->PageData->FileName, AnsiString(opened[i].name));
        EXPECT_EQ(form_->PageData->Folder, Name(deep) + "/");
        EXPECT_EQ(FigureCount(), opened[i].lines);
    }
    EXPECT_TRUE(prompter_.Texts().empty());
}

// A later start whose working folder was deleted names a drawing by a bare
// name, which names no file any more, and another by its full path. It says
// that it could not open the first, naming it as given, and the second
// opens in the running copy.
TEST_F(HandOverUserTest, ALaterStartFromADeletedFolderSaysSoAndHandsOverTheRest)
{
    if (kuvo_test::IsChildRun()) {
        // The later start: started in the folder of the second drawing, it
        // moves into a folder that is then deleted under it.
        const QString next = QDir::currentPath() + QStringLiteral("/next.vp3");
        const QString gone = Folder() + QStringLiteral("/gone");
        ASSERT_TRUE(QDir().mkpath(gone));
        ASSERT_TRUE(QDir::setCurrent(gone));
        ASSERT_TRUE(QDir().rmdir(gone));
        TInstanceChannel channel;
        ASSERT_EQ(channel.Claim(), TInstanceChannel::Role::Later);
        HandOverCommandLine(channel, {"a.vp3", Name(next)});
        EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(u8"[ a.vp3 ]\nを開けませんでした。")});
        return;
    }
    ASSERT_NO_FATAL_FAILURE(SaveLines(Folder() + QStringLiteral("/next.vp3"), 2));
    QProcess later;
    ASSERT_TRUE(RunTestAsLaterCopy(later, Folder(), 60000)) << later.readAll().toStdString();
    EXPECT_EQ(later.exitCode(), 0) << later.readAll().toStdString();
    const auto windows = main_->DocumentWindows();
    ASSERT_EQ(windows.size(), 2u);
    form_ = FormOf(windows.back());
    EXPECT_EQ(main_->ActiveForm(), form_);
    EXPECT_EQ(form_->PageData->FileName, AnsiString("next.vp3"));
    EXPECT_EQ(form_->PageData->Folder, Name(Folder()) + "/");
    EXPECT_EQ(FigureCount(), 2);
}

}  // namespace
