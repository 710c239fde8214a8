// The file browser driven as a user drives it, on fixture folders: rows
// clicked, sorted, renamed in place, the folder changed through a scripted
// folder chooser, refreshed, chosen with 決定 or Enter, cancelled with
// Escape; the prompter scripted and its messages read back.

#include "dialogs/viewform.h"

#include "dialogs/filebrowser.h"
#include "document/containerfile.h"
#include "tests/common/figure_file_lines.h"
#include "tests/common/file_rights.h"
#include "figures/sen.h"
#include "formats/jwcio.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/folderchooser.h"
#include "platform/inifile.h"
#include "platform/scripteddialogs.h"
#include "platform/scriptedprompter.h"
#include "render/mixstream.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The thumbnails as a test wants them: a plain grey picture for every file,
// with a look at the dialog while a file is read.
class SpyReader : public TThumbnailReader {
public:
    std::function<void(const AnsiString& path)> onRead;
    int reads = 0;

    QImage Read(const AnsiString& path, TBrowsedKind, const ImportProgress&) override
    {
        ++reads;
        if (onRead)
            onRead(path);
        QImage image(kThumbSize, kThumbSize, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    }
};

class ViewFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()); }
    AnsiString Path(const char* name) const { return Folder() + "/" + Sjis(name); }
    void Write(const char* name, const std::string& bytes = "x")
    {
        ASSERT_TRUE(SafeSaveFile(Path(name), bytes)) << name;
    }
    // The file's time of change set days back from now.
    void Age(const char* name, double days)
    {
        const std::string path = FileSystemPath(Path(name));
        timeval times[2]{};
        gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= time_t(days * 86400);
        times[1] = times[0];
        ASSERT_EQ(utimes(path.c_str(), times), 0);
    }
    // A figure file of one line.
    void WriteFigureFile(const char* name)
    {
        ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(Path(name), {{0, 0, 10, 0}}));
    }
    // The form listing the folder with these kinds, as an opener sets it up.
    std::unique_ptr<TViewForm> Form(std::initializer_list<const char*> kinds, TThumbnailReader* reader = nullptr)
    {
        auto form = std::make_unique<TViewForm>(nullptr, QRect(), reader != nullptr ? reader : &spy_);
        form->SetFolder(Folder());
        for (const char* kind : kinds)
            form->ShowKind(kind);
        return form;
    }
    static void Shown(TViewForm& form)
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        WaitForListing(form);
    }
    static void WaitForListing(TViewForm& form)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Listing(); }, 20000));
    }
    static std::vector<std::string> Names(const TViewForm& form)
    {
        std::vector<std::string> names;
        for (int i = 0; i < form.RowCount(); ++i)
            names.push_back(Cp932ToUtf8(form.RowName(i)));
        return names;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    static int RowOf(const TViewForm& form, const std::string& name)
    {
        for (int i = 0; i < form.RowCount(); ++i)
            if (Cp932ToUtf8(form.RowName(i)) == name)
                return i;
        return -1;
    }
    static void ClickRow(TViewForm& form, int row)
    {
        const QRect rect = form.RowRect(row);
        ASSERT_FALSE(rect.isEmpty()) << row;
        QTest::mouseClick(form.ShownViewport(), Qt::LeftButton, {}, rect.center());
    }
    // The popup's item, as a user picks it from the menu.
    static void Pick(QAction* item) { item->trigger(); }

    QTemporaryDir temp_;
    SpyReader spy_;
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    ScriptedFolderChooser folders_;
    ScopedFolderChooser installedFolders_{folders_};
};

TEST_F(ViewFormTest, AFolderGetsItsSlashTheSameFolderListsNothingAndARefreshAlwaysLists)
{
    Write("a.pdz");
    auto form = Form({".pdz"});
    EXPECT_EQ(form->Folder, Folder() + "/");
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    EXPECT_EQ(Names(*form), std::vector<std::string>{"a.pdz"});
    EXPECT_EQ(form->StatusPanel0->text(), Q(" 【選択中のディレクトリ】"));
    EXPECT_EQ(form->StatusPanel1->text(), temp_.path() + "/");
    EXPECT_EQ(TMemIniFile(TDefFolder::GetIniFileName()).ReadString("Folder", "View", ""), Folder() + "/");

    Write("b.pdz");
    const int reads = spy_.reads;
    form->SetFolder(Folder());
    form->SetFolder(Folder() + "/");
    WaitForListing(*form);
    EXPECT_EQ(spy_.reads, reads);
    EXPECT_EQ(form->RowCount(), 1);
    Pick(form->R3);
    WaitForListing(*form);
    EXPECT_EQ(Sorted(Names(*form)), (std::vector<std::string>{"a.pdz", "b.pdz"}));
}

TEST_F(ViewFormTest, KindsAreListedByTheirExtensionsWithoutCaseAndFoldersComeFirstInEverySort)
{
    for (const char* name : {"A.PDZ", "x.pdz.bak", "c.jwk", "d.Jpg", "e.txt", "noext"})
        Write(name, std::string(std::size_t(name[0]), 'z'));
    ASSERT_TRUE(QDir(temp_.path()).mkdir("y.pdz"));
    {
        // Every flag at 2: nothing listed even so.
        auto none = Form({});
        ASSERT_NO_FATAL_FAILURE(Shown(*none));
        EXPECT_EQ(none->RowCount(), 0);
    }
    auto form = Form({".pdz", ".jwk", ".jpg"});
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    EXPECT_EQ(Sorted(Names(*form)), (std::vector<std::string>{"A.PDZ", "c.jwk", "d.Jpg", "y.pdz"}));
    EXPECT_TRUE(form->RowIsFolder(RowOf(*form, "y.pdz")));
    EXPECT_EQ(form->RowImageIndex(RowOf(*form, "y.pdz")), 0);
    QAction* sorts[] = {form->MSortByName, form->MSortByExt, form->MSortBySize, form->MSortByDate};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        Pick(sorts[mode]);
        EXPECT_EQ(form->SortMode, mode);
        EXPECT_TRUE(sorts[mode]->isChecked());
        EXPECT_EQ(Names(*form).front(), "y.pdz");
    }
}

TEST_F(ViewFormTest, SizesShowGroupedAndAnEmptyFileNone)
{
    Write("empty.pdz", "");
    Write("big.pdz", std::string(1234567, 'b'));
    auto form = Form({".pdz"});
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    EXPECT_EQ(form->RowSizeText(RowOf(*form, "empty.pdz")), QString());
    EXPECT_EQ(form->RowSizeText(RowOf(*form, "big.pdz")), Q("1,234,567"));
    const struct {
        std::uint64_t size;
        const char* text;
    } cases[] = {{0, ""}, {1, "1"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"},
                 {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (const auto& c : cases)
        EXPECT_EQ(TViewForm::SizeToText(c.size), Q(c.text)) << c.size;
    // Sorted by size: smallest first.
    Pick(form->MSortBySize);
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"empty.pdz", "big.pdz"}));
}

TEST_F(ViewFormTest, ByDateTheOlderFileComesFirstAndTimesCompareExactly)
{
    for (const char* name : {"new.pdz", "old.pdz", "a.pdz", "b.pdz", "c.pdz"})
        Write(name);
    Age("old.pdz", 2);
    // Within one day of each other, each a few hours apart: whole days
    // would call them equal, an order no sort may rely on.
    Age("a.pdz", 0.9);
    Age("b.pdz", 0.6);
    Age("c.pdz", 0.3);
    auto form = Form({".pdz"});
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    Pick(form->MSortByDate);
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"old.pdz", "a.pdz", "b.pdz", "c.pdz", "new.pdz"}));
    EXPECT_FALSE(form->RowDateText(0).isEmpty());
}

TEST_F(ViewFormTest, EnterWithNoRowSaysSoEscapeCancelsAndAChosenRowGivesItsPath)
{
    Write("a.pdz");
    Write("b.pdz");
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installed(dialogs);
    {
        auto form = Form({".pdz"});
        dialogs.Add([&](QDialog&) {
            WaitForListing(*form);
            QTest::keyClick(form.get(), Qt::Key_Return);
            EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(u8"選択されていません")});
            EXPECT_TRUE(form->isVisible());
            QTest::keyClick(form.get(), Qt::Key_Escape);
        });
        EXPECT_EQ(RunDialog(*form), TViewForm::kCancelled);
        EXPECT_TRUE(form->FileName.empty());
    }
    {
        auto form = Form({".pdz"});
        dialogs.Add([&](QDialog&) {
            WaitForListing(*form);
            ClickRow(*form, RowOf(*form, "b.pdz"));
            QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        });
        EXPECT_EQ(RunDialog(*form), TViewForm::kChosen);
        EXPECT_EQ(form->FileName, Path("b.pdz"));
    }
    EXPECT_EQ(dialogs.LeftOpen(), 0);
}

TEST_F(ViewFormTest, TheFolderDialogChangesTheFolderOrCancelledSaysWhereItStays)
{
    Write("a.pdz");
    ASSERT_TRUE(QDir(temp_.path()).mkdir("inner"));
    Write("inner/b.pdz");
    Write("inner/c.pdz");
    auto form = Form({".pdz"});
    ASSERT_NO_FATAL_FAILURE(Shown(*form));

    folders_.AddCancel();
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    ASSERT_EQ(folders_.Calls().size(), 1u);
    EXPECT_EQ(folders_.Calls()[0].title, Sjis(u8"フォルダを選択し開いてください"));
    EXPECT_EQ(folders_.Calls()[0].start, Folder());
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Folder()});
    EXPECT_EQ(form->Folder, Folder() + "/");
    EXPECT_EQ(Names(*form), std::vector<std::string>{"a.pdz"});

    folders_.AddChoice(Path("inner"));
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    WaitForListing(*form);
    EXPECT_EQ(form->Folder, Path("inner") + "/");
    EXPECT_EQ(Sorted(Names(*form)), (std::vector<std::string>{"b.pdz", "c.pdz"}));
    EXPECT_EQ(form->StatusPanel1->text(), temp_.path() + "/inner/");
}

// A folder that cannot be listed says so once and leaves no rows of the
// folder before, which would name files that are not there.
TEST_F(ViewFormTest, AFolderThatCannotBeListedEmptiesTheListAndSaysSoOnce)
{
    Write("a.pdz");
    auto form = Form({".pdz"});
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    ASSERT_EQ(form->RowCount(), 1);
    folders_.AddChoice(Path("missing"));
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    WaitForListing(*form);
    EXPECT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_EQ(form->Folder, Path("missing") + "/");
    // Activated again, it lists nothing again and says nothing more.
    form->hide();
    form->show();
    form->activateWindow();
    QTest::qWait(50);
    WaitForListing(*form);
    EXPECT_EQ(prompter_.Texts().size(), 1u);
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"選択されていません"));
}

// The opener sets the folder before it switches its kinds on, then shows
// the browser: a folder that cannot be read says so once, as the browser
// shows it, with the system's text.
TEST_F(ViewFormTest, AFolderThatCannotBeReadSaysSoOnceWhenTheBrowserShows)
{
    ASSERT_TRUE(QDir(temp_.path()).mkpath("locked"));
    const AnsiString locked = Path("locked");
    ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(locked + "/inside.pdz", {{0, 0, 10, 0}}));
    const std::string lockedPath = FileSystemPath(locked);
    ASSERT_EQ(chmod(lockedPath.c_str(), 0), 0);
    struct Unlock {
        std::string path;
        ~Unlock() { chmod(path.c_str(), 0700); }
    } unlock{lockedPath};
    // Run as root, the test gives up the rights that read it all the same.
    const kuvo_test::ScopedFileModesHold hold;
    if (DIR* dir = opendir(lockedPath.c_str())) {
        closedir(dir);
        GTEST_SKIP() << "this system lets the test read a folder of mode 000";
    }
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installed(dialogs);
    std::size_t shownWhenListed = 0;
    int rows = -1;
    dialogs.Add([&](QDialog& shown) {
        auto& form = dynamic_cast<TViewForm&>(shown);
        WaitForListing(form);
        shownWhenListed = prompter_.Texts().size();
        rows = form.RowCount();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    TDefFolder folders;
    folders.ZukeiFile = locked;
    AnsiString path;
    EXPECT_FALSE(BrowseFigureFile(folders, nullptr, {".jwk", ".pdz"}, {".pdz", ".jwk"}, path));
    EXPECT_TRUE(dialogs.AllStepsUsed());
    const std::string denied = QStringToCp932(QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{denied});
    EXPECT_EQ(shownWhenListed, 1u);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(spy_.reads, 0);
}

TEST_F(ViewFormTest, ARenameInPlaceRenamesTheFileAndAFailedOneChangesNothing)
{
    Write("a.pdz", "aaa");
    Write("taken.pdz", "ttt");
    auto form = Form({".pdz"});
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    const auto rename = [&](const char* from, const QString& to) {
        const int row = RowOf(*form, from);
        ASSERT_GE(row, 0) << from;
        ClickRow(*form, row);
        QTest::keyClick(form->ListView, Qt::Key_F2);
        QLineEdit* edit = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QLineEdit* e : form->ListView->findChildren<QLineEdit*>())
                if (e->isVisible())
                    edit = e;
            return edit != nullptr;
        }));
        edit->selectAll();
        edit->insert(to);
        QTest::keyClick(edit, Qt::Key_Return);
        // The rename runs once the editor has gone, and lists the folder.
        QTest::qWait(50);
        WaitForListing(*form);
    };
    ASSERT_NO_FATAL_FAILURE(rename("a.pdz", Q("b.pdz")));
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_EQ(Sorted(Names(*form)), (std::vector<std::string>{"b.pdz", "taken.pdz"}));

    const struct {
        const char* what;
        QString to;
        AnsiString after;
    } failures[] = {
        {"a name taken", Q("taken.pdz"), Path("taken.pdz")},
        {"an empty name", QString(), Folder() + "/"},
        {"a name with a slash", Q("sub/c.pdz"), Path("sub/c.pdz")},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        const std::size_t shown = prompter_.Texts().size();
        ASSERT_NO_FATAL_FAILURE(rename("b.pdz", f.to));
        ASSERT_EQ(prompter_.Texts().size(), shown + 1);
        EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"ファイルの変換に失敗しました。\n変更前：") + Path("b.pdz") +
                                                Sjis(u8"\n変更後：") + f.after);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(Path("b.pdz"), bytes));
        EXPECT_EQ(bytes, "aaa");
        ASSERT_TRUE(ReadWholeFile(Path("taken.pdz"), bytes));
        EXPECT_EQ(bytes, "ttt");
        EXPECT_EQ(Sorted(Names(*form)), (std::vector<std::string>{"b.pdz", "taken.pdz"}));
    }
}

TEST_F(ViewFormTest, TheLeftButtonHeldDuringAListingStopsItKeepingTheRowsSoFar)
{
    for (const char* name : {"a.pdz", "b.pdz", "c.pdz", "d.pdz", "e.pdz"})
        Write(name);
    auto form = Form({".pdz"});
    spy_.onRead = [&](const AnsiString&) {
        if (spy_.reads == 2)
            QTest::mousePress(form->ShownViewport(), Qt::LeftButton, {}, QPoint(300, 200));
    };
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    QTest::mouseRelease(form->ShownViewport(), Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_TRUE(form->AbortListing);
    EXPECT_EQ(form->RowCount(), 2);
    EXPECT_EQ(spy_.reads, 2);
    // A refresh lists them all.
    spy_.onRead = nullptr;
    Pick(form->R3);
    WaitForListing(*form);
    EXPECT_FALSE(form->AbortListing);
    EXPECT_EQ(form->RowCount(), 5);
}

// Whatever the user does while a listing runs stops it first: the rows a
// refresh, a sort or a folder change finds are whole, and no row is listed
// twice.
TEST_F(ViewFormTest, ACommandDuringAListingStopsItFirst)
{
    for (const char* name : {"a.pdz", "b.pdz", "c.pdz", "d.pdz", "e.pdz"})
        Write(name);
    const struct {
        const char* what;
        std::function<void(TViewForm&)> command;
        int rows;
    } cases[] = {
        {"refresh", [](TViewForm& f) { f.R3->trigger(); }, 5},
        {"sort", [](TViewForm& f) { f.MSortBySize->trigger(); }, -1},
        {"view style", [](TViewForm& f) { f.MReport->trigger(); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpyReader reader;
        auto form = Form({".pdz"}, &reader);
        reader.onRead = [&](const AnsiString&) {
            if (reader.reads == 2)
                QTimer::singleShot(0, form.get(), [&] { c.command(*form); });
        };
        ASSERT_NO_FATAL_FAILURE(Shown(*form));
        if (c.rows >= 0) {
            EXPECT_EQ(form->RowCount(), c.rows);
        } else {
            // Stopped where it stood: the rows listed until then, no more
            // read after.
            EXPECT_EQ(form->RowCount(), reader.reads);
            EXPECT_LT(reader.reads, 5);
        }
        const std::vector<std::string> names = Names(*form);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    }
}

TEST_F(ViewFormTest, ADrawingBeingReadShowsItsPathInTheStatusBar)
{
    Write("a.pdz");
    Write("p.bmp");
    std::vector<QString> shown;
    auto form = Form({".pdz", ".bmp"});
    spy_.onRead = [&](const AnsiString& path) {
        shown.push_back(form->StatusPanel0->text());
        EXPECT_EQ(form->ProgressBar->isVisible(), SameFileExt(path, ".pdz"));
    };
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    ASSERT_EQ(shown.size(), 2u);
    const QString reading = Cp932ToQString(Path("a.pdz")) + Q("を読み込み中");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), reading), 1);
    EXPECT_FALSE(form->ProgressBar->isVisible());
    EXPECT_EQ(form->StatusPanel0->text(), Q(" 【選択中のディレクトリ】"));
}

// The first listing begins as the dialog is shown: while each drawing is
// read, the first one too, the screen shows its reading message, as the
// status bar paints it at that moment.
TEST_F(ViewFormTest, TheReadingMessageIsOnTheScreenWhileTheFirstDrawingIsRead)
{
    Write("a.pdz");
    Write("b.pdz");
    auto form = Form({".pdz"});
    std::vector<std::string> seen;
    spy_.onRead = [&](const AnsiString& path) {
        const QRect bar(form->StatusBar->mapTo(form.get(), QPoint()), form->StatusBar->size());
        const QImage onScreen =
            form->screen()->grabWindow(form->winId()).copy(bar).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage painted = form->StatusBar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(form->StatusPanel0->text(), Cp932ToQString(path) + Q("を読み込み中"));
        seen.push_back(Cp932ToUtf8(ExtractFileName(path)) + (onScreen == painted ? " shown" : " not shown"));
    };
    form->show();
    WaitForListing(*form);
    EXPECT_EQ(Sorted(seen), (std::vector<std::string>{"a.pdz shown", "b.pdz shown"}));
}

TEST_F(ViewFormTest, TheStandardIconsStandFirstAndThumbnailsFollow)
{
    auto empty = Form({".pdz"});
    ASSERT_NO_FATAL_FAILURE(Shown(*empty));
    EXPECT_EQ(empty->RowCount(), 0);
    ASSERT_EQ(empty->Thumbnails().size(), 3u);
    for (const QImage& icon : empty->Thumbnails())
        EXPECT_EQ(icon.size(), QSize(kThumbSize, kThumbSize));

    WriteFigureFile("a.pdz");
    Pick(empty->R3);
    WaitForListing(*empty);
    ASSERT_EQ(empty->RowCount(), 1);
    EXPECT_EQ(empty->RowImageIndex(0), 3);
    EXPECT_EQ(empty->Thumbnails().size(), 4u);
    // A refresh keeps the three and makes the thumbnails again.
    Pick(empty->R3);
    WaitForListing(*empty);
    EXPECT_EQ(empty->Thumbnails().size(), 4u);
    EXPECT_EQ(empty->RowImageIndex(0), 3);
}

TEST_F(ViewFormTest, EveryViewStyleShowsTheRowsAndAClickSelectsInEach)
{
    Write("a.pdz");
    Write("b.pdz");
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installed(dialogs);
    const struct {
        QAction* (*item)(TViewForm&);
        TViewForm::ViewStyle style;
    } styles[] = {
        {[](TViewForm& f) { return f.MBigIcon; }, TViewForm::ViewStyle::BigIcon},
        {[](TViewForm& f) { return f.MSmallIcon; }, TViewForm::ViewStyle::SmallIcon},
        {[](TViewForm& f) { return f.MList; }, TViewForm::ViewStyle::List},
        {[](TViewForm& f) { return f.MReport; }, TViewForm::ViewStyle::Report},
    };
    for (const auto& s : styles) {
        SCOPED_TRACE(int(s.style));
        auto form = Form({".pdz"}, &PlainThumbnailReader());
        dialogs.Add([&](QDialog&) {
            WaitForListing(*form);
            Pick(s.item(*form));
            EXPECT_EQ(form->CurrentViewStyle(), s.style);
            ClickRow(*form, RowOf(*form, "a.pdz"));
            // Enter in the view itself, which passes it on.
            QTest::keyClick(form->ShownViewport()->parentWidget(), Qt::Key_Enter);
        });
        EXPECT_EQ(RunDialog(*form), TViewForm::kChosen);
        EXPECT_EQ(form->FileName, Path("a.pdz"));
    }
    EXPECT_TRUE(prompter_.Texts().empty());
}

// The program's own browser behind the seam, as the openers' protocol
// runs it: a file of a kind listed but not accepted is refused.
TEST_F(ViewFormTest, TheOpenersProtocolRefusesAListedKindItDoesNotAccept)
{
    Write("t.qul", "");
    WriteFigureFile("f.pdz");
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installed(dialogs);
    QWidget opener;
    opener.setGeometry(40, 50, 600, 400);
    const auto choose = [&](const char* name) {
        dialogs.Add([&, name](QDialog& shown) {
            auto& form = dynamic_cast<TViewForm&>(shown);
            WaitForListing(form);
            EXPECT_EQ(form.windowTitle(), Q("図形の選択"));
            EXPECT_EQ(form.geometry(), opener.geometry());
            EXPECT_EQ(Sorted(Names(form)), (std::vector<std::string>{"f.pdz", "t.qul"}));
            ClickRow(form, RowOf(form, name));
            QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        });
    };
    TDefFolder folders;
    folders.ZukeiFile = Folder();
    AnsiString path;
    choose("t.qul");
    EXPECT_FALSE(BrowseFigureFile(folders, &opener, {".vpt", ".qul", ".pdz"}, {".pdz", ".vpt"}, path));
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(u8"図形ファイルではありません")});
    EXPECT_TRUE(path.empty());
    choose("f.pdz");
    folders.ZukeiFile = Folder();
    EXPECT_TRUE(BrowseFigureFile(folders, &opener, {".vpt", ".qul", ".pdz"}, {".pdz", ".vpt"}, path));
    EXPECT_EQ(path, Path("f.pdz"));
    EXPECT_EQ(folders.ZukeiFile, Folder() + "/");
    // Cancelled: nothing chosen, the folder kept.
    folders.ZukeiFile = Path("gone");
    EXPECT_FALSE(BrowseFigureFile(folders, &opener, {".pdz"}, {".pdz"}, path));
    EXPECT_EQ(folders.ZukeiFile, TDefFolder::GetProgramFolder());
    EXPECT_EQ(dialogs.Unscripted(), 1);
}

// A drawing file that cannot be read is a file all the same: its row shows
// an empty drawing, never the folder icon, which only a folder's row shows.
TEST_F(ViewFormTest, ADrawingFileThatCannotBeReadShowsAnEmptyDrawingNotAFolder)
{
    WriteFigureFile("good.pdz");
    std::string figureFile;
    ASSERT_TRUE(ReadWholeFile(Path("good.pdz"), figureFile));
    ASSERT_TRUE(SaveContainerFile(TMixStream(), Path("noref.pdz"), std::string_view(".shapes {\r\n}\r\n")));
    TJwcIO io;
    ASSERT_EQ(io.AddLine(1, 1, 0, 0, 0, 0, 0, 10, 10), 0);
    io.UpdateCounts();
    ASSERT_EQ(io.WriteFile(Path("good.jwk")), 0);
    std::string jwk;
    ASSERT_TRUE(ReadWholeFile(Path("good.jwk"), jwk));
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"cut.pdz", figureFile.substr(0, figureFile.size() / 2)},
        {"short.pdz", figureFile.substr(0, figureFile.size() - 1)},
        {"empty.pdz", ""},
        {"text.pdz", "/reference\r\n.shapes {\r\n}\r\n"},
        {"noref.pdz", ""},  // written above: a container without its reference list
        {"cut.jwk", jwk.substr(0, 40)},
        {"empty.jwk", ""},
        {"text.jwk", "jw_cad(c)sym but nothing after"},
        {"gaveup.qul", "<LINE>\r\nx\r\n</LINE>\r\n"},
        {"empty.Vpt", ""},
    };
    for (const auto& d : damaged)
        if (std::string(d.name) != "noref.pdz")
            Write(d.name, d.bytes);
    ASSERT_TRUE(QDir(temp_.path()).mkdir("folder.pdz"));
    auto form = Form({".pdz", ".jwk", ".qul", ".vpt"}, &PlainThumbnailReader());
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    const QImage empty = EmptyDrawingThumbnail();
    ASSERT_EQ(empty.size(), QSize(kThumbSize, kThumbSize));
    const auto thumbnail = [&](int row) { return form->Thumbnails()[std::size_t(form->RowImageIndex(row))]; };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        const int row = RowOf(*form, d.name);
        ASSERT_GE(row, 0);
        EXPECT_FALSE(form->RowIsFolder(row));
        EXPECT_GE(form->RowImageIndex(row), 3);
        EXPECT_EQ(thumbnail(row), empty);
    }
    for (const char* good : {"good.pdz", "good.jwk"}) {
        SCOPED_TRACE(good);
        const int row = RowOf(*form, good);
        ASSERT_GE(row, 0);
        EXPECT_GE(form->RowImageIndex(row), 3);
        EXPECT_NE(thumbnail(row), empty);
    }
    const int folder = RowOf(*form, "folder.pdz");
    ASSERT_GE(folder, 0);
    EXPECT_TRUE(form->RowIsFolder(folder));
    EXPECT_EQ(form->RowImageIndex(folder), 0);
    EXPECT_NE(form->Thumbnails()[0], empty);
    EXPECT_TRUE(prompter_.Texts().empty());
}

// A folder of broken and hostile files of every kind lists to its end with
// the real readers: each gets a thumbnail, an empty drawing's when it gives
// none; a name the program's strings cannot hold is left out, never mapped
// onto another file.
TEST_F(ViewFormTest, AFolderOfHostileFilesListsToItsEnd)
{
    std::mt19937 random(65);
    std::string noise(2048, '\0');
    for (char& c : noise)
        c = char(random());
    for (const char* name : {"n.pdz", "n.jwk", "n.qul", "n.Vpt", "n.bmp", "n.jpg", "n.emf"}) {
        Write(name, noise);
        Write((std::string("cut") + name).c_str(), noise.substr(0, 7));
        Write((std::string("empty") + name).c_str(), "");
    }
    ASSERT_EQ(mkfifo(FileSystemPath(Path("fifo.pdz")).c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", FileSystemPath(Path("zero.jpg")).c_str()), 0);
    ASSERT_EQ(symlink("/nowhere", FileSystemPath(Path("dangling.pdz")).c_str()), 0);
    // "é" has no CP932 code: its name would read "?.pdz", another file.
    {
        QFile accented(temp_.path() + QString::fromUtf8("/\xC3\xA9.pdz"));
        ASSERT_TRUE(accented.open(QIODevice::WriteOnly));
        ASSERT_EQ(accented.write("e"), 1);
    }
    WriteFigureFile("?.pdz");
    auto form = Form({".pdz", ".jwk", ".qul", ".vpt", ".bmp", ".jpg", ".emf"}, &PlainThumbnailReader());
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    const std::vector<std::string> names = Names(*form);
    EXPECT_EQ(names.size(), 7u * 3 + 4);
    EXPECT_EQ(std::count(names.begin(), names.end(), "?.pdz"), 1);
    const QImage empty = EmptyDrawingThumbnail();
    for (int i = 0; i < form->RowCount(); ++i) {
        const int image = form->RowImageIndex(i);
        const std::string name = names[std::size_t(i)];
        EXPECT_GE(image, 3) << name;
        if (name.rfind("empty", 0) == 0 || name.rfind("cut", 0) == 0 || name == "fifo.pdz" || name == "zero.jpg" ||
            name == "dangling.pdz")
            EXPECT_EQ(form->Thumbnails()[std::size_t(image)], empty) << name;
    }
    EXPECT_TRUE(prompter_.Texts().empty());
    // Chosen, the row of "?.pdz" names that file.
    ClickRow(*form, RowOf(*form, "?.pdz"));
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form->FileName, Path("?.pdz"));
}

// The Jw_cad figure files shipped with Jw_cad, listed with their thumbnails.
TEST_F(ViewFormTest, AFolderOfRealJwkFilesListsEachWithItsThumbnail)
{
    const char* samples = std::getenv("KUVO_SAMPLES_DIR");
    const std::string folder = std::string(samples != nullptr ? samples : KUVO_SAMPLES_DIR) + "/jwk";
    if (!DirectoryExists(FromFileSystemPath(folder)))
        GTEST_SKIP() << "no samples folder at " << folder;
    auto form = std::make_unique<TViewForm>(nullptr, QRect());
    form->SetFolder(FromFileSystemPath(folder));
    form->ShowKind(".jwk");
    ASSERT_NO_FATAL_FAILURE(Shown(*form));
    EXPECT_EQ(Sorted(Names(*form)),
              (std::vector<std::string>{"B-KIT.JWK", "DESK.JWK", "TEL_P.JWK", "選択拡張子.jwk"}));
    for (int i = 0; i < form->RowCount(); ++i) {
        const int image = form->RowImageIndex(i);
        ASSERT_GE(image, 3) << Cp932ToUtf8(form->RowName(i));
        const QImage& thumbnail = form->Thumbnails()[std::size_t(image)];
        int ink = 0;
        for (int y = 0; y < thumbnail.height(); ++y)
            for (int x = 0; x < thumbnail.width(); ++x)
                ink += thumbnail.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 0) << Cp932ToUtf8(form->RowName(i));
    }
}

}  // namespace
