// The file choosers as a drafter meets them: each filter the program offers
// lists exactly the files its patterns name, and no chooser opens a file of
// the folder it lists, so that a file another program holds (a lease, a slow
// share, a device) never freezes the program.

#include "filedialog_peek.h"
#include "mainwindow_fixture.h"
#include "tests/common/child_process.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/filechooser.h"
#include "platform/folderchooser.h"
#include "tests/dialogs/scripted_file_browser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::set<std::string>;

// The files, or the folders, the dialog lists in its current folder.
Names Entries(QFileDialog& dialog, bool folders)
{
    Names names;
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    auto* model = view != nullptr ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
    if (model == nullptr)
        return names;
    const QModelIndex folder = view->rootIndex();
    for (int row = 0; row < model->rowCount(folder); ++row) {
        const QModelIndex entry = model->index(row, 0, folder);
        if (model->isDir(entry) == folders)
            names.insert(model->fileName(entry).toStdString());
    }
    return names;
}

Names Listed(QFileDialog& dialog) { return Entries(dialog, false); }

std::string Shown(const Names& names)
{
    std::string text;
    for (const std::string& name : names)
        text += " " + name;
    return text.empty() ? " (none)" : text;
}

void MakeFile(const QString& path, const QByteArray& bytes = "some text\n")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// ------------------------------------------------------------ the filters

// A chooser that records each request with whether it asked for a name to
// save under, and cancels.
class RecordingChooser : public FileChooser {
public:
    struct Asked {
        bool save;
        Request request;
    };
    std::vector<Asked> asked;

protected:
    bool AskOpenFile(QWidget*, const Request& request, AnsiString&) override
    {
        asked.push_back({false, request});
        return false;
    }
    bool AskSaveFile(QWidget*, const Request& request, AnsiString&) override
    {
        asked.push_back({true, request});
        return false;
    }
};

class ChooserFilterTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        ASSERT_TRUE(folder_.isValid());
        for (const char* name : kFiles)
            ASSERT_NO_FATAL_FAILURE(MakeFile(folder_.filePath(QString::fromLatin1(name))));
        ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("sub")));
    }
    // The files of the folder every chooser is shown: one or two of each
    // kind the program asks for, in either letter case, and some it never
    // asks for.
    static constexpr const char* kFiles[] = {
        "plan.vp3", "old.jwc",     "site.JWW",  "site2.jww", "photo.jpg", "photo2.jpeg",
        "scan.bmp", "icon.png",    "part.pdz",  "PART2.PDZ", "jw.jwk",    "tmpl.vpt",
        "tmpl.qul", "buttons.txt", "cross.hat", "page.pdf",  "page.emf",  "shape.gif",
        "README",  // no dot: "すべてのファイル(*.*)" lists it, as Windows does
    };
    // A drawing with a line, selected.
    void SelectALine()
    {
        form_->PageData->AddLine(30, 20, 50, 20, 0, 1);
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        Click(40, 20);
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        LetTheRulesRun();
    }

    QTemporaryDir folder_;
};

TEST_F(ChooserFilterTest, EachFilterListsTheFilesItsPatternsName)
{
    const Names all(std::begin(kFiles), std::end(kFiles));
    const Names pictures{"icon.png", "photo.jpg", "photo2.jpeg", "scan.bmp"};
    const Names figureFiles{"PART2.PDZ", "part.pdz"};
    const Names native{"plan.vp3"};
    struct Case {
        const char* command;
        std::function<void()> reach;  // what the drafter does until the chooser shows
        std::vector<Names> listings;  // per choice of the filter, in order
    };
    const Case cases[] = {
        {"開く",
         [&] { main_->Action(TActionId::FileOpen1)->trigger(); },
         {native, {"old.jwc"}, {"site.JWW", "site2.jww"}, {"icon.png", "photo.jpg", "scan.bmp"}, all}},
        {"名前を付けて保存", [&] { main_->Action(TActionId::FileSaveAs1)->trigger(); }, {native}},
        {"閉じる: 保存しますか？ はい",
         [&] {
             form_->PageData->AddLine(0, 0, 10, 10, 0, 0);
             form_->PageData->Page->modified = 1;
             prompter_.AddAnswer(MessageResult::Yes);
             main_->Action(TActionId::FileClose1)->trigger();
             form_->PageData->Page->modified = 0;
         },
         {native}},
        {"図形保存",
         [&] {
             SelectALine();
             main_->Action(TActionId::EditSelectSaveAction)->trigger();
         },
         {figureFiles}},
        {"図形読込", [&] { main_->Action(TActionId::EditSelectLoadAction)->trigger(); }, {figureFiles}},
        // "挿入 > 図形" and "図形挿入" choose in the file browser, whose
        // listing of these kinds tests/dialogs/viewform_test.cpp checks.
        {"挿入 > 画像", [&] { main_->Action(TActionId::InsertImageAction)->trigger(); },
         {pictures, {"icon.png"}, {"photo.jpg"}, {"scan.bmp"}}},
        {"テクスチャの追加", [&] { main_->Action(TActionId::InsertAddTextureAction)->trigger(); },
         {pictures, {"icon.png"}, {"photo.jpg"}, {"scan.bmp"}}},
        {"テンプレートの読込", [&] { main_->Action(TActionId::InsertVpFileAction)->trigger(); }, {{"tmpl.qul"}}},
        {"JWCの読込", [&] { main_->Action(TActionId::InsertJwcAction)->trigger(); }, {{"old.jwc"}}},
        {"ファイルへ印刷", [&] { main_->Action(TActionId::PrintFileAction)->trigger(); },
         {{"scan.bmp"}, {"page.emf"}}},
        {"印刷 (PDF に書くプリンタ)",
         [&] {
             printer_.SetWritesFile(true);
             main_->Action(TActionId::PrintAction)->trigger();
         },
         {{"page.pdf"}}},
        {"グラフボタンの読込", [&] { main_->OptionFrame()->Label_GraphClick(); }, {{"buttons.txt"}}},
        {"ハッチングのパターン", [&] { main_->OptionFrame()->SpeedButton_Hatch_PatternClick(); }, {{"cross.hat"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        if (main_->ActiveForm() == nullptr) {
            main_->FileNew1Execute();
            form_ = main_->ActiveForm();
        }
        RecordingChooser recorder;
        {
            ScopedFileChooser installed(recorder);
            c.reach();
        }
        ASSERT_EQ(recorder.asked.size(), 1u);
        // The very request, shown in the folder of the test by the
        // program's own chooser.
        FileChooser::Request request = recorder.asked[0].request;
        request.folder = FromFileSystemPath(folder_.path().toStdString());
        request.fileName.clear();
        const bool save = recorder.asked[0].save;
        const bool came = InTheDialog(
            [&] {
                AnsiString chosen;
                if (save)
                    CurrentFileChooser().ChooseSaveFile(main_.get(), request, chosen);
                else
                    CurrentFileChooser().ChooseOpenFile(main_.get(), request, chosen);
            },
            [&](QFileDialog& dialog) {
                const QStringList choices = dialog.nameFilters();
                ASSERT_EQ(std::size_t(choices.size()), c.listings.size()) << choices.join(u'|').toStdString();
                for (std::size_t i = 0; i < c.listings.size(); ++i) {
                    dialog.selectNameFilter(choices[int(i)]);
                    const bool listed = QTest::qWaitFor([&] { return Listed(dialog) == c.listings[i]; }, 3000);
                    EXPECT_TRUE(listed) << choices[int(i)].toStdString() << " lists" << Shown(Listed(dialog))
                                        << ", not" << Shown(c.listings[i]);
                }
            });
        EXPECT_TRUE(came);
    }
}

// An empty or special path chosen, in any command that reads what was
// chosen, leaves the drawing as it was.
TEST_F(ChooserFilterTest, AnEmptyOrSpecialPathChosenChangesNothing)
{
    // A reader that waited on a device would never end.
    KUVO_IN_CHILD_PROCESS(60000);
    form_->PageData->AddLine(0, 0, 10, 10, 0, 0);
    const auto figures = [&] {
        int count = 0;
        form_->PageData->ForEachLayer([&](TGLayar* layer, int) { count += layer->GetCount(); });
        return count;
    };
    const int before = figures();
    const TActionId commands[] = {TActionId::FileOpen1,         TActionId::EditSelectLoadAction,
                                  TActionId::InsertZukei2Action, TActionId::InsertZukeiAction,
                                  TActionId::InsertImageAction,  TActionId::InsertVpFileAction,
                                  TActionId::InsertJwcAction,    TActionId::InsertAddTextureAction};
    const char* paths[] = {"", "/", "/proc", "/proc/kmsg", "/dev/null", "/proc/self/fd/0"};
    for (const TActionId command : commands) {
        for (const char* path : paths) {
            SCOPED_TRACE(std::string(ActionName(command)) + " " + path);
            // The figure commands choose in the file browser.
            const bool browsed =
                command == TActionId::InsertZukei2Action || command == TActionId::InsertZukeiAction;
            ScriptedFileChooser chooser;
            ScopedFileChooser installed(chooser);
            ScriptedFileBrowser browser;
            ScopedFileBrowser installedBrowser(browser);
            if (browsed)
                browser.AddChoice(path);
            else
                chooser.AddChoice(path);
            main_->Action(command)->trigger();
            EXPECT_EQ(browsed ? browser.requests.size() : chooser.Requests().size(), 1u);
            ASSERT_EQ(main_->DocumentWindows().size(), 1u);
            ASSERT_EQ(main_->ActiveForm(), form_);
            EXPECT_EQ(figures(), before);
            // A placement that began waits for a click that never comes.
            main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        }
    }
}

// Requests the program never makes, shown by the chooser: no folder, one
// that does not exist, a special one, a filter without patterns.
TEST(FileChoosers, ShowAnyRequestAndCancel)
{
    KUVO_IN_CHILD_PROCESS(30000);
    const FileChooser::Request requests[] = {
        {"", "", "", ""},
        {"/no/such/folder", "plan", ".vp3", Sjis(u8"すべて")},
        {"/proc", "kmsg", "", Sjis(u8"すべて|")},
        {"/", "", "", "|"},
    };
    for (const FileChooser::Request& request : requests) {
        SCOPED_TRACE(request.folder + " " + request.filter);
        for (const bool save : {false, true}) {
            AnsiString chosen;
            const auto show = [&] {
                if (save)
                    EXPECT_FALSE(CurrentFileChooser().ChooseSaveFile(nullptr, request, chosen));
                else
                    EXPECT_FALSE(CurrentFileChooser().ChooseOpenFile(nullptr, request, chosen));
            };
            EXPECT_TRUE(InTheDialog(show, [](QFileDialog&) { QTest::qWait(100); }));
            EXPECT_TRUE(chosen.empty());
        }
    }
}

// ------------------------------------------------ nothing opened to list

// Watches a folder for any of its files being opened or read.
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            watch_ = inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
    // The files opened or read since the last call; the folder itself,
    // which is read to list it, is not counted.
    Names Touched()
    {
        Names names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names.insert(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int fd_ = -1;
    int watch_ = -1;
};

// Another program holding a file under a write lease: whoever opens the
// file then waits until the holder lets go, and this one never does (the
// system takes the lease back after its lease-break time, 45 s by default).
class LeaseHolder {
public:
    explicit LeaseHolder(const QString& path)
    {
        const QByteArray name = path.toLocal8Bit();
        int control[2];
        int ready[2];
        if (pipe2(control, O_CLOEXEC) != 0)
            return;
        if (pipe2(ready, O_CLOEXEC) != 0) {
            close(control[0]);
            close(control[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // Only calls safe after a fork of a threaded process.
            close(control[1]);
            close(ready[0]);
            signal(SIGIO, SIG_IGN);
            const int fd = open(name.constData(), O_RDONLY);
            const char held = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 1 : 0;
            (void)!write(ready[1], &held, 1);
            char c;
            while (read(control[0], &c, 1) < 0) {
            }
            _exit(0);
        }
        close(control[0]);
        close(ready[1]);
        control_ = control[1];
        char held = 0;
        held_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 1;
        close(ready[0]);
    }
    ~LeaseHolder()
    {
        if (control_ >= 0)
            close(control_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    bool Held() const { return held_; }

private:
    pid_t pid_ = -1;
    int control_ = -1;
    bool held_ = false;
};

TEST(FileChoosers, ListAFolderWithoutOpeningAFileOfIt)
{
    // A chooser that opened the held file would wait for the lease far
    // longer than this.
    KUVO_IN_CHILD_PROCESS(30000);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // Files whose names say nothing of their kind, which a type guess
    // would read, beside ordinary ones.
    const Names files{"held", "notes", "data.xyz", "plan.vp3", "part.pdz"};
    for (const std::string& name : files)
        ASSERT_NO_FATAL_FAILURE(MakeFile(folder + "/" + QString::fromStdString(name), "%PDF-1.4 or some text\n"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    LeaseHolder lease(folder + "/held");
    ASSERT_TRUE(lease.Held());
    OpenWatch watch(folder);
    ASSERT_TRUE(watch.Watching());

    const AnsiString start = FromFileSystemPath(folder.toStdString());
    const FileChooser::Request request{start, AnsiString(), ".vp3", Sjis(u8"すべて|*")};
    const auto listsEveryFile = [&](QFileDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(dialog) == files; }, 5000)) << Shown(Listed(dialog));
        // Whatever the dialog does after listing, it does by now.
        QTest::qWait(300);
    };
    const struct {
        const char* chooser;
        std::function<void()> show;
        std::function<void(QFileDialog&)> look;
    } cases[] = {
        {"open",
         [&] {
             AnsiString chosen;
             CurrentFileChooser().ChooseOpenFile(nullptr, request, chosen);
         },
         listsEveryFile},
        {"save",
         [&] {
             AnsiString chosen;
             CurrentFileChooser().ChooseSaveFile(nullptr, request, chosen);
         },
         listsEveryFile},
        // The name typed is the folder's path: the name box completes it
        // from the folder's entries.
        {"save, the folder's path typed as the name",
         [&] {
             FileChooser::Request elsewhere = request;
             elsewhere.folder = FromFileSystemPath(QDir::tempPath().toStdString());
             AnsiString chosen;
             CurrentFileChooser().ChooseSaveFile(nullptr, elsewhere, chosen);
         },
         [&](QFileDialog& dialog) {
             auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             ASSERT_NE(name, nullptr);
             QTest::keyClicks(name, folder + "/");
             QTest::qWait(300);
             QTest::keyClicks(name, "n");
             QTest::qWait(300);
         }},
        {"folder",
         [&] {
             AnsiString chosen;
             CurrentFolderChooser().ChooseFolder(nullptr, "folder", start, chosen);
         },
         [&](QFileDialog& dialog) {
             EXPECT_TRUE(QTest::qWaitFor([&] { return Entries(dialog, true) == Names{"sub"}; }, 5000));
             QTest::qWait(300);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chooser);
        EXPECT_TRUE(InTheDialog(c.show, c.look));
        EXPECT_EQ(Shown(watch.Touched()), Shown({}));
    }
}

}  // namespace
