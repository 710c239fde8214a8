// Names the program's strings cannot hold (鷗, 𠮷, an emoji), as a drafter
// meets them: chosen in a file dialog, given on the command line, dropped on
// the window or handed over by a second start. Each is refused with the
// message for names the program cannot use, and nothing is written, opened
// or added to the recent files; the file whose name it would have become,
// with "?" in its place, keeps its bytes.

#include "mainwindow_fixture.h"

#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/instancechannel.h"
#include "shell/filehistory.h"
#include "shell/startup.h"
#include "tests/common/figure_file_lines.h"
#include "tests/shell/later_copy.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<AnsiString>;

class UnheldNamesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        ASSERT_TRUE(jp_.isValid());
        ASSERT_TRUE(QDir(jp_.path()).mkpath(U("鷗")));
        ASSERT_TRUE(QDir(jp_.path()).mkpath(U("?")));
        // Each name with "?" where a name below has a character the
        // strings cannot hold: what that name would have become.
        for (const char* name : {"森?外邸.vp3", "x?y.vp3", "?.vp3", "?/a.vp3", "鷗/a.vp3", "鷗.vp3"})
            ASSERT_NO_FATAL_FAILURE(SaveDrawing(Path(name)));
        ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(Held(Path("?.pdz")), {{0, 0, 5, 0}}));
        ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(Path("?.bmp"), "BMP"));
        ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(Path("鷗.bmp"), "BMP"));
        ASSERT_TRUE(SafeSaveFile(Held(Path("?.txt")), ""));
        main_->DefFolder().SaveFile = Held(jp_.path()) + "/";
        main_->DefFolder().OpenFile = Held(jp_.path()) + "/";
        main_->DefFolder().ZukeiFile = Held(jp_.path()) + "/";
        before_ = Everything();
        recentBefore_ = Recent();
    }

    QString Path(const char* name) const { return jp_.path() + "/" + U(name); }
    // A name as the program holds it, marked where it cannot.
    static AnsiString Held(const QString& path) { return FromFileSystemPath(path.toUtf8().toStdString()); }
    // A drawing of one line under the name, which the program itself
    // could not write: saved under another, then renamed.
    void SaveDrawing(const QString& path)
    {
        TPageData doc;
        doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
        doc.AddLine(0, 0, 100, 50, 0, 1);
        const QString written = jp_.path() + "/written.vp3";
        ASSERT_TRUE(doc.SaveToFile(Held(written)));
        ASSERT_TRUE(QFile::rename(written, path));
    }
    // Every entry of the folder and below, with its bytes.
    std::vector<std::pair<QString, QByteArray>> Everything() const
    {
        std::vector<std::pair<QString, QByteArray>> found;
        QDirIterator it(jp_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            found.emplace_back(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    Names Recent() const
    {
        Names names;
        const TStringList& entries = main_->FileHistory().Entries();
        for (int i = 0; i < entries.Count(); ++i)
            names.push_back(entries[i]);
        return names;
    }
    Names Macros() const
    {
        Names names;
        const TStringList& entries = main_->MacroHistory().Entries();
        for (int i = 0; i < entries.Count(); ++i)
            names.push_back(entries[i]);
        return names;
    }
    // Nothing written, nothing opened, nothing remembered; the drawing as
    // it was.
    void ExpectNothingDone(const std::vector<QMdiSubWindow*>& windows, std::size_t figures)
    {
        EXPECT_TRUE(Everything() == before_);
        EXPECT_EQ(main_->DocumentWindows(), windows);
        EXPECT_EQ(Recent(), recentBefore_);
        if (form_ != nullptr) {
            EXPECT_EQ(std::size_t(FigureCount()), figures);
        }
    }
    void DrawALine()
    {
        PressButton(TActionId::DrawLineAction);
        Click(10, 20);
        Click(60, 20);
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    }

    QTemporaryDir jp_;
    std::vector<std::pair<QString, QByteArray>> before_;
    Names recentBefore_;
};

// The name typed as a Japanese input method gives it, then Enter: true when
// the dialog took it and closed.
bool TypeIntoTheDialog(QFileDialog& dialog, const QString& typed)
{
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (box == nullptr)
        return false;
    dialog.activateWindow();
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 5000))
        return false;
    box->setFocus(Qt::MouseFocusReason);
    QTest::keySequence(box, QKeySequence::SelectAll);
    QTest::keyClick(box, Qt::Key_Backspace);
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QApplication::sendEvent(box, &commit);
    if (box->text() != typed)
        return false;
    QTest::keyClick(box, Qt::Key_Return);
    return !dialog.isVisible();
}

// Qt's own dialogs of 名前をつけて保存 and 開く, given a name or a folder the
// strings cannot hold.
TEST_F(UnheldNamesTest, TheFileDialogSavesAndOpensNothingUnderANameItCannotHold)
{
    struct Road {
        const char* name;
        TActionId command;
        const char* typed;  // in the folder of the drawings
    };
    const Road roads[] = {
        {"名前をつけて保存", TActionId::FileSaveAs1, "森鷗外邸.vp3"},
        {"名前をつけて保存", TActionId::FileSaveAs1, "森𠮷外邸.vp3"},
        {"名前をつけて保存", TActionId::FileSaveAs1, "x😀y.vp3"},
        {"名前をつけて保存, a folder", TActionId::FileSaveAs1, "鷗/b.vp3"},
        {"開く", TActionId::FileOpen1, "鷗.vp3"},
        {"開く, a folder", TActionId::FileOpen1, "鷗/a.vp3"},
    };
    ASSERT_NO_FATAL_FAILURE(DrawALine());
    const QString title = main_->windowTitle();
    for (const Road& road : roads) {
        SCOPED_TRACE(std::string(road.name) + ": " + road.typed);
        const std::vector<QMdiSubWindow*> windows = main_->DocumentWindows();
        const std::size_t told = prompter_.Texts().size();
        const QString typed = Path(road.typed);
        bool came = false;
        bool taken = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            came = true;
            taken = TypeIntoTheDialog(*dialog, typed);
            if (!taken)
                dialog->reject();
        });
        main_->Action(road.command)->trigger();
        ASSERT_TRUE(came);
        EXPECT_TRUE(taken);
        ExpectNothingDone(windows, 1);
        EXPECT_EQ(main_->ActiveForm(), form_);
        EXPECT_EQ(main_->windowTitle(), title);
        EXPECT_NE(form_->PageData->Page->modified, 0);
        ASSERT_EQ(prompter_.Texts().size(), told + 1);
        EXPECT_EQ(prompter_.Texts().back(), NotOneFileNameMessage(Held(typed)));
    }
}

// Every other dialog of the program that names a file, handed the name as
// Qt's dialog hands it.
TEST_F(UnheldNamesTest, EveryDialogRefusesANameItCannotHold)
{
    ASSERT_NO_FATAL_FAILURE(DrawALine());
    struct Road {
        const char* name;
        const char* answer;
        std::function<void()> run;
    };
    const Road roads[] = {
        {"閉じる: 保存しますか？ はい", "森鷗外邸.vp3",
         [&] {
             prompter_.AddAnswer(MessageResult::Yes);
             main_->Action(TActionId::FileClose1)->trigger();
         }},
        {"図形保存", "鷗.pdz",
         [&] {
             Click(30, 20);
             ASSERT_EQ(form_->PageData->Selection.size(), 1u);
             LetTheRulesRun();
             main_->Action(TActionId::EditSelectSaveAction)->trigger();
         }},
        {"JWC", "鷗.jwc", [&] { main_->Action(TActionId::ExportJwcAction)->trigger(); }},
        {"ファイル出力", "鷗.bmp", [&] { main_->Action(TActionId::PrintFileAction)->trigger(); }},
        {"図形読込", "鷗.pdz", [&] { main_->Action(TActionId::EditSelectLoadAction)->trigger(); }},
        {"テクスチャ追加", "鷗.bmp", [&] { main_->Action(TActionId::InsertAddTextureAction)->trigger(); }},
        {"マクロ実行", "鷗.txt", [&] { main_->Action(TActionId::OpenMacroFileAction)->trigger(); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::vector<QMdiSubWindow*> windows = main_->DocumentWindows();
        const std::size_t told = prompter_.Texts().size();
        const int pictures = form_->PageData->Images->Count();
        const Names macros = Macros();
        ScriptedFileChooser chooser;
        ScopedFileChooser installed(chooser);
        const AnsiString answer = Held(Path(road.answer));
        chooser.AddChoice(answer);
        ASSERT_NO_FATAL_FAILURE(road.run());
        EXPECT_EQ(chooser.Requests().size(), 1u);
        ASSERT_GT(prompter_.Texts().size(), told);
        EXPECT_EQ(prompter_.Texts().back(), NotOneFileNameMessage(answer));
        EXPECT_TRUE(prompter_.AllAnswersUsed());
        ExpectNothingDone(windows, 1);
        EXPECT_EQ(form_->PageData->Images->Count(), pictures);
        EXPECT_EQ(Macros(), macros);
        EXPECT_NE(form_->PageData->Page->modified, 0);
    }
}

// The first start's command line: the name that can be held opens, the
// one that cannot (whole, or split at a blank) is refused.
TEST_F(UnheldNamesTest, ACommandLineNameItCannotHoldIsRefused)
{
    windows_.reset();
    main_.reset();
    form_ = nullptr;
    const std::string good = Path("?/a.vp3").toStdString();
    const std::string bad = Path("森鷗外邸.vp3").toStdString();
    const std::string folder = Path("鷗/a.vp3").toStdString();
    const std::string splitBad = Path("森鷗").toStdString();
    const char* argv[] = {"kuvo", bad.c_str(), good.c_str(), folder.c_str(), splitBad.c_str(), "外邸.vp3"};
    main_ = std::make_unique<TDPMainForm>(FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini");
    windows_ = std::make_unique<TDocumentWindows>(*main_);
    main_->SetCommandLine(CommandLineArguments(int(std::size(argv)), argv));
    recentBefore_ = Recent();
    main_->ShowAsSaved();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter_.Texts().size() >= 3; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter_.Texts(), (Names{NotOneFileNameMessage(FromFileSystemPath(bad)),
                                        NotOneFileNameMessage(FromFileSystemPath(folder)),
                                        NotOneFileNameMessage(FromFileSystemPath(splitBad + " 外邸.vp3"))}));
    ASSERT_EQ(main_->DocumentWindows().size(), 1u);
    EXPECT_EQ(windows_->DocumentSourcePath(*main_->DocumentWindows().front()), FromFileSystemPath(good));
    EXPECT_TRUE(Everything() == before_);
    EXPECT_EQ(Recent(), recentBefore_);
}

// Files dragged onto the window and dropped: the drawing that can be held
// opens, the one that cannot is refused.
TEST_F(UnheldNamesTest, ADroppedNameItCannotHoldIsRefused)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("鷗.vp3")), QUrl::fromLocalFile(Path("?/a.vp3"))});
    const std::vector<QMdiSubWindow*> windows = main_->DocumentWindows();
    const std::size_t told = prompter_.Texts().size();
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(main_.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(main_.get(), &drop);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompter_.Texts().size(), told + 1);
    EXPECT_EQ(prompter_.Texts().back(), NotOneFileNameMessage(Held(Path("鷗.vp3"))));
    ASSERT_EQ(main_->DocumentWindows().size(), windows.size() + 1);
    EXPECT_EQ(windows_->DocumentSourcePath(*main_->ActiveDocumentWindow()), Held(Path("?/a.vp3")));
    EXPECT_TRUE(Everything() == before_);
}

// A second start of the program itself hands its names over to this
// window: a name it cannot hold is refused here, whether typed so or made
// so by the second start's folder; the one between them opens.
TEST_F(UnheldNamesTest, ANameItCannotHoldHandedOverByASecondStartIsRefused)
{
    TInstanceChannel channel;
    ASSERT_TRUE(channel.Listen());
    main_->AttachInstanceChannel(channel);
    const std::vector<QMdiSubWindow*> windows = main_->DocumentWindows();
    const std::size_t told = prompter_.Texts().size();
    // The last name is relative: it is made whole from the second start's
    // own folder, 鷗, which the strings cannot hold either, so it is
    // refused too rather than taken for ?/a.vp3.
    QProcess second;
    ASSERT_TRUE(RunLaterCopy(second,
                             {Path("森鷗外邸.vp3"), Path("x😀y.vp3"), Path("?/a.vp3"), QStringLiteral("a.vp3")},
                             Path("鷗"), 60000));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_EQ(prompter_.Texts().size(), told + 3);
    EXPECT_EQ(prompter_.Texts()[told], NotOneFileNameMessage(Held(Path("森鷗外邸.vp3"))));
    EXPECT_EQ(prompter_.Texts()[told + 1], NotOneFileNameMessage(Held(Path("x😀y.vp3"))));
    EXPECT_EQ(prompter_.Texts()[told + 2], NotOneFileNameMessage(Held(Path("鷗/a.vp3"))));
    ASSERT_EQ(main_->DocumentWindows().size(), windows.size() + 1);
    EXPECT_EQ(windows_->DocumentSourcePath(*main_->ActiveDocumentWindow()), Held(Path("?/a.vp3")));
    EXPECT_TRUE(Everything() == before_);
    EXPECT_EQ(Recent(), recentBefore_);
}

// A name of bytes that are no CP932 text, as another program speaking the
// channel might send it, names no file of the program's either.
TEST_F(UnheldNamesTest, AHandedOverNameOfBrokenBytesIsRefused)
{
    const std::vector<QMdiSubWindow*> windows = main_->DocumentWindows();
    const AnsiString broken = Held(jp_.path()) + "/\x81 .vp3";
    main_->ReceiveHandOver(broken);
    ASSERT_FALSE(prompter_.Texts().empty());
    EXPECT_EQ(prompter_.Texts().back(), NotOneFileNameMessage(broken));
    EXPECT_EQ(main_->DocumentWindows(), windows);
}

}  // namespace
