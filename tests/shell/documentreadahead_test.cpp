#include "shell/documentreadahead.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "platform/beep.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "render/canvas2d.h"
#include "platform/printer.h"
#include "platform/recordwriter.h"
#include "platform/scriptedprompter.h"
#include "shell/documentwindows.h"
#include "shell/filehistory.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "tests/common/document_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<AnsiString>;

// What a user and the program's later work can tell of an opened drawing:
// the windows and their captions, the status bar, what was said or beeped,
// the recent files, and the document itself as it would be saved.
struct Outcome {
    std::vector<QString> windowTitles;
    AnsiString applicationTitle;
    std::vector<QString> statusPanels;
    int beeps = 0;
    Names messages;
    Names recentFiles;
    AnsiString fileName, folder, userName;
    int modified = -1;
    int writeLayer = -1;
    int undoCount = -1;
    std::string text;  // the record text without its dated first line

    bool operator==(const Outcome&) const = default;
};

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        folder_ = FromFileSystemPath(temp_.path().toStdString()) + "/";
    }

    AnsiString WriteDrawing(const AnsiString& name, int lines)
    {
        TPageData doc;
        doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
        doc.CreateLayer(1, "B", true, true, true, true, true, 0.5);
        doc.Page->writeLayer = 1;
        doc.RebuildLayerTable();
        for (int i = 0; i < lines; ++i)
            doc.AddLine(0, i, 100, 50 + i, i % 8, 1);
        doc.AddText(10, 20, Sjis(u8"図面"), 3, 3, 0.5, 30.0, "IPAGothic", 0);
        const AnsiString path = folder_ + name;
        EXPECT_TRUE(doc.SaveToFile(path)) << name;
        return path;
    }
    AnsiString WriteBytes(const AnsiString& name, const std::string& bytes)
    {
        const AnsiString path = folder_ + name;
        QFile file(QString::fromStdString(FileSystemPath(path)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    static void SetChangeTime(const AnsiString& path, const QDateTime& time)
    {
        QFile file(QString::fromStdString(FileSystemPath(path)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Starts the program's road for a command line naming path: a main
    // window with its document windows, the read ahead when readAhead is
    // given (started before the windows are built, as at the start), and
    // the command line opened when the event loop first turns.
    Outcome OpenFromCommandLine(const Names& args, TDocumentReadAhead* readAhead,
                                const std::function<void()>& beforeOpening = {})
    {
        CountingBeeper beeper;
        ScopedBeeper installedBeeper(beeper);
        ScriptedPrompter prompter;
        ScopedPrompter installedPrompter(prompter);
        if (readAhead != nullptr)
            ReadAheadCommandLine(*readAhead, args);
        TDPMainForm main(folder_ + "kuvo.ini");
        TDocumentWindows windows(main);
        windows.SetReadAhead(readAhead);
        main.SetCommandLine(args);
        if (beforeOpening)
            beforeOpening();
        main.OnIdleOpenCommandLine();
        Outcome outcome;
        for (QMdiSubWindow* window : main.DocumentWindows())
            outcome.windowTitles.push_back(window->windowTitle());
        outcome.applicationTitle = main.ApplicationTitle();
        for (int i = 0; i < 3; ++i)
            outcome.statusPanels.push_back(main.StatusPanel(i)->text());
        outcome.beeps = beeper.Count();
        outcome.messages = prompter.Texts();
        for (int i = 0; i < main.FileHistory().Entries().Count(); ++i)
            outcome.recentFiles.push_back(main.FileHistory().Entries()[i]);
        if (!main.DocumentWindows().empty()) {
            const TChildForm& form = *TDocumentWindows::FormOf(*main.DocumentWindows().front());
            const TPageData& doc = *form.PageData;
            outcome.fileName = doc.FileName;
            outcome.folder = doc.Folder;
            outcome.userName = doc.UserName;
            outcome.modified = doc.Page->modified;
            outcome.writeLayer = doc.Page->writeLayer;
            outcome.undoCount = form.UndoCount();
            outcome.text = DocumentTextWithoutTime(doc);
        }
        return outcome;
    }

    QTemporaryDir temp_;
    AnsiString folder_;
    FixedPrinterService printer_;
    ScopedPrinterService installedPrinter_{printer_};
};

TEST_F(ReadAheadTest, TheDrawingReadAheadOpensAsTheOrdinaryOpenOpensIt)
{
    const AnsiString drawing = WriteDrawing("plan.vp3", 3);
    const AnsiString sample = FromFileSystemPath(KUVO_SOURCE_DIR "/samples/sample.vp3");
    for (const AnsiString& path : {drawing, sample}) {
        const Outcome ordinary = OpenFromCommandLine({path}, nullptr);
        TDocumentReadAhead readAhead;
        const Outcome early = OpenFromCommandLine({path}, &readAhead);
        EXPECT_FALSE(readAhead.Pending()) << path;
        ASSERT_EQ(ordinary.windowTitles.size(), 1u) << path;
        EXPECT_FALSE(ordinary.text.empty()) << path;
        EXPECT_EQ(ordinary.modified, 0) << path;
        EXPECT_EQ(ordinary.beeps, 0) << path;
        EXPECT_TRUE(ordinary.messages.empty()) << path;
        EXPECT_TRUE(early == ordinary) << path;
    }
}

TEST_F(ReadAheadTest, ABrokenDrawingOpensNoWindowOnEitherRoad)
{
    for (const std::string& bytes : {std::string("not a container"), std::string()}) {
        const AnsiString path = WriteBytes("broken.vp3", bytes);
        const Outcome ordinary = OpenFromCommandLine({path}, nullptr);
        TDocumentReadAhead readAhead;
        const Outcome early = OpenFromCommandLine({path}, &readAhead);
        EXPECT_TRUE(ordinary.windowTitles.empty());
        EXPECT_EQ(ordinary.beeps, 1);
        EXPECT_TRUE(early == ordinary);
    }
}

TEST_F(ReadAheadTest, AFileChangedAfterTheReadIsReadAgain)
{
    const AnsiString path = WriteDrawing("plan.vp3", 1);
    const Outcome before = OpenFromCommandLine({path}, nullptr);
    SetChangeTime(path, QDateTime::currentDateTime().addSecs(-3600));
    TDocumentReadAhead readAhead;
    const Outcome early = OpenFromCommandLine({path}, &readAhead, [&] {
        // Written again while the windows were built: the drawing read
        // ahead is the old one.
        WriteDrawing("plan.vp3", 4);
    });
    const Outcome ordinary = OpenFromCommandLine({path}, nullptr);
    EXPECT_NE(ordinary.text, before.text);
    EXPECT_TRUE(early == ordinary);
}

TEST_F(ReadAheadTest, AFileRemovedAfterTheReadStartsANewDrawingOfThatName)
{
    const AnsiString path = WriteDrawing("plan.vp3", 1);
    TDocumentReadAhead readAhead;
    const Outcome early = OpenFromCommandLine({path}, &readAhead, [&] { DeleteFile(path); });
    const Outcome ordinary = OpenFromCommandLine({path}, nullptr);
    ASSERT_EQ(ordinary.windowTitles.size(), 1u);
    EXPECT_TRUE(early == ordinary);
}

TEST_F(ReadAheadTest, OnlyOneNativeDrawingOnTheCommandLineIsReadAhead)
{
    const AnsiString plan = WriteDrawing("plan.vp3", 1);
    const AnsiString upper = WriteDrawing("PLAN2.VP3", 1);
    const AnsiString other = WriteDrawing("other.vp3", 1);
    WriteDrawing("my plan.vp3", 1);
    const AnsiString jww = WriteBytes("plan.jww", "JwwData.");
    // A name with a character the program's strings cannot hold, as the
    // command line gives it, and the file its marked form would name.
    const AnsiString unheld = folder_ + kUnheldCharacter + ".vp3";
    ASSERT_TRUE(QFile::rename(QString::fromStdString(FileSystemPath(WriteDrawing("marked.vp3", 1))),
                              QString::fromStdString(FileSystemPath(unheld))));
    const struct {
        Names args;
        bool readsAhead;
    } cases[] = {
        {{plan}, true},
        {{upper}, true},
        {{folder_ + "my", "plan.vp3"}, true},  // one name split by its blank
        {{plan, other}, false},                // several names open one by one
        {{jww}, false},                        // a foreign drawing
        {{folder_ + "missing.vp3"}, false},    // a new drawing of that name
        {{folder_ + "my.vp3"}, false},         // not a file
        {{folder_ + "photo.png"}, false},      // not a name the command line opens
        {{unheld}, false},                     // refused when it is opened
        {{}, false},
    };
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FileSystemPath(folder_ + "my.vp3"))));
    for (const auto& c : cases) {
        TDocumentReadAhead readAhead;
        EXPECT_EQ(ReadAheadCommandLine(readAhead, c.args), c.readsAhead) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(readAhead.Pending(), c.readsAhead);
    }
}

TEST_F(ReadAheadTest, TheDrawingIsGivenOnceAndOnlyForItsName)
{
    const AnsiString plan = WriteDrawing("plan.vp3", 2);
    TDocumentReadAhead readAhead;
    ASSERT_TRUE(readAhead.Start(plan));
    EXPECT_FALSE(readAhead.Start(plan));
    EXPECT_EQ(readAhead.Take(folder_ + "other.vp3"), nullptr);
    EXPECT_EQ(readAhead.Take(folder_ + "PLAN.vp3"), nullptr);
    std::unique_ptr<TPageData> doc = readAhead.Take(plan);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Page->GetCount(), 2);
    EXPECT_EQ(readAhead.Take(plan), nullptr);
    EXPECT_FALSE(readAhead.Pending());
}

TEST_F(ReadAheadTest, ADrawingNotTakenIsLetGo)
{
    // Started and never asked for, as when its window is refused: the read
    // is waited for and its document freed at the end.
    TDocumentReadAhead readAhead;
    EXPECT_TRUE(readAhead.Start(WriteDrawing("plan.vp3", 200)));
}

TEST_F(ReadAheadTest, AReadGivenUpOnGivesNothingAndIsNotWaitedFor)
{
    const AnsiString plan = WriteDrawing("plan.vp3", 20);
    {
        TDocumentReadAhead readAhead;
        ASSERT_TRUE(readAhead.Start(plan));
        readAhead.Abandon();
        EXPECT_TRUE(readAhead.Abandoned());
        EXPECT_FALSE(readAhead.Pending());
        EXPECT_EQ(readAhead.Take(plan), nullptr);
        EXPECT_FALSE(readAhead.Start(plan));
    }
    // The thread, left to itself, ends on its own before the test does.
    QTest::qWait(300);
}

TEST_F(ReadAheadTest, WithoutAPrinterTheReadIsGivenUp)
{
    FixedPrinterService noPrinter;
    noPrinter.SetInstalled(false);
    ScopedPrinterService installedPrinter(noPrinter);
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter(prompter);
    TDocumentReadAhead readAhead;
    ASSERT_TRUE(readAhead.Start(WriteDrawing("plan.vp3", 20)));
    EXPECT_EQ(RunKuvo(*qApp, readAhead), 1);
    EXPECT_TRUE(readAhead.Abandoned());
    EXPECT_EQ(prompter.Texts(), Names{Sjis(u8"プリンタードライバーのインストールが必要です。")});
    QTest::qWait(300);
}

TEST_F(ReadAheadTest, MainsArgumentsAreReadAsTheApplicationReadsThem)
{
    const char* const argv[] = {"kuvo", reinterpret_cast<const char*>(u8"/tmp/図面 a"), "b.vp3"};
    EXPECT_EQ(CommandLineArguments(3, argv), (Names{Sjis(u8"/tmp/図面 a"), "b.vp3"}));
    EXPECT_TRUE(CommandLineArguments(1, argv).empty());
}

// At the start the main window is shown but not yet on the display, which
// may still change its size (a window manager maximising it): the drawing
// is rendered at its first paint, once, and looks as one opened in a
// window already on the display.
TEST_F(ReadAheadTest, ADrawingOpenedBeforeTheFirstExposureIsRenderedAtItsFirstPaint)
{
    const AnsiString path = WriteDrawing("plan.vp3", 30);
    auto firstForm = [](const TDPMainForm& main) { return TDocumentWindows::FormOf(*main.DocumentWindows().at(0)); };

    TDPMainForm shown(folder_ + "kuvo.ini");
    TDocumentWindows shownWindows(shown);
    shown.resize(900, 600);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    shown.OpenDocument(path);
    ASSERT_EQ(shown.DocumentWindows().size(), 1u);
    EXPECT_FALSE(firstForm(shown)->NeedsRender);
    QTest::qWait(50);
    const QImage expected = firstForm(shown)->ScreenPicture().Image();

    TDPMainForm starting(folder_ + "kuvo.ini");
    TDocumentWindows startingWindows(starting);
    starting.resize(900, 600);
    starting.show();
    if (starting.windowHandle()->isExposed())
        GTEST_SKIP() << "this display shows a window at once";
    starting.OpenDocument(path);
    ASSERT_EQ(starting.DocumentWindows().size(), 1u);
    TChildForm* form = firstForm(starting);
    EXPECT_TRUE(form->NeedsRender);
    // No picture of the window's size is made before the one it is drawn in.
    EXPECT_TRUE(form->Canvas2d->PictureDue());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&starting));
    QTRY_VERIFY_WITH_TIMEOUT(!form->NeedsRender, 5000);
    EXPECT_EQ(form->ScreenPicture().Image(), expected);
}

// The program itself, started on a drawing: the first copy reads it ahead,
// shows it and, asked to, ends after its first picture.
TEST_F(ReadAheadTest, TheProgramShowsTheDrawingOfItsCommandLine)
{
    const AnsiString path = WriteDrawing("plan.vp3", 50);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KUVO_EXIT_AFTER_FIRST_PICTURE"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProgram(QStringLiteral(KUVO_EXECUTABLE));
    program.setArguments({QString::fromStdString(FileSystemPath(path))});
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

}  // namespace
