// A drafter places a figure file picked by its thumbnail: "図形(&S)" opens
// the file browser, the drafter moves to another folder, sorts by size,
// clicks the thumbnail of the file and presses 決定, then clicks in the
// drawing where the figures go.

#include "mainwindow_fixture.h"

#include "dialogs/viewform.h"
#include "tests/common/figure_file_lines.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/folderchooser.h"
#include "platform/scripteddialogs.h"

#include <QDir>
#include <QToolButton>
#include <QTemporaryDir>

namespace {

class FileBrowserUserTest : public MainWindowTest {
protected:
    AnsiString Folder(const char* sub) const
    {
        return FromFileSystemPath((temp_.path() + "/" + sub).toStdString());
    }
    void SaveLines(const AnsiString& path, const std::vector<std::array<double, 4>>& lines)
    {
        ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(path, lines));
    }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    ScriptedFolderChooser folders_;
    ScopedFolderChooser installedFolders_{folders_};
};

TEST_F(FileBrowserUserTest, AFigureFilePickedByItsThumbnailInAnotherFolderIsPlacedByAClick)
{
    ASSERT_TRUE(QDir(temp_.path()).mkpath("start"));
    ASSERT_TRUE(QDir(temp_.path()).mkpath("parts"));
    ASSERT_NO_FATAL_FAILURE(SaveLines(Folder("start") + "/other.pdz", {{0, 0, 5, 0}}));
    // Two files in the folder moved to: the one of one line is the smaller.
    ASSERT_NO_FATAL_FAILURE(SaveLines(Folder("parts") + "/many.pdz", {{0, 0, 9, 0}, {0, 1, 9, 1}, {0, 2, 9, 2}}));
    ASSERT_NO_FATAL_FAILURE(SaveLines(Folder("parts") + "/one.pdz", {{0, 0, 20, 0}}));
    main_->DefFolder().ZukeiFile = Folder("start");
    folders_.AddChoice(Folder("parts"));

    std::vector<std::string> seen;
    dialogs_.Add([&](QDialog& shown) {
        auto& browser = dynamic_cast<TViewForm&>(shown);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.Listing(); }, 20000));
        ASSERT_EQ(browser.RowCount(), 1);
        QTest::mouseClick(browser.ToolButton1, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.Listing(); }, 20000));
        browser.MSortBySize->trigger();
        for (int i = 0; i < browser.RowCount(); ++i)
            seen.push_back(browser.RowName(i));
        ASSERT_EQ(browser.RowCount(), 2);
        // The thumbnail of the smaller file, now first.
        EXPECT_GE(browser.RowImageIndex(0), 3);
        QTest::mouseClick(browser.ShownViewport(), Qt::LeftButton, {}, browser.RowRect(0).center());
        QTest::mouseClick(browser.SpeedButton1, Qt::LeftButton);
    });
    PressButton(TActionId::InsertZukei2Action);
    ASSERT_FALSE(dialogs_.Titles().empty());
    EXPECT_EQ(dialogs_.Titles().back(), QString::fromUtf8("図形の選択"));
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"one.pdz", "many.pdz"}));
    EXPECT_EQ(main_->DefFolder().ZukeiFile, Folder("parts") + "/");
    EXPECT_EQ(ToolMode, 167);

    Click(100, 100);
    ASSERT_EQ(FigureCount(), 1);
    const double pixel = 1.0 / form_->Canvas2d->ScaleX;
    EXPECT_NEAR(LineAt(0)->ends[0].x, 100, pixel);
    EXPECT_NEAR(LineAt(0)->ends[0].y, 100, pixel);
    EXPECT_NEAR(LineAt(0)->ends[1].x - LineAt(0)->ends[0].x, 20, 1e-9);
}

// A folder whose name the program's strings cannot hold, chosen in the
// folder chooser, is refused: the browser stays on the folder it showed
// rather than listing another one (a folder named "?"), and a file of such
// a name is never listed (the file browser's own tests).
TEST_F(FileBrowserUserTest, AFolderTheStringsCannotHoldIsRefusedAndTheBrowserStays)
{
    for (const char* sub : {"start", "鷗", "?"})
        ASSERT_TRUE(QDir(temp_.path()).mkpath(QString::fromUtf8(sub)));
    ASSERT_NO_FATAL_FAILURE(SaveLines(Folder("start") + "/other.pdz", {{0, 0, 5, 0}}));
    // Written where the program could not write it, then moved there.
    ASSERT_NO_FATAL_FAILURE(SaveLines(Folder("start") + "/one.pdz", {{0, 0, 20, 0}}));
    ASSERT_TRUE(QFile::rename(temp_.path() + "/start/one.pdz", temp_.path() + QString::fromUtf8("/鷗/one.pdz")));
    ASSERT_NO_FATAL_FAILURE(SaveLines(Folder("?") + "/many.pdz", {{0, 0, 9, 0}, {0, 1, 9, 1}}));
    main_->DefFolder().ZukeiFile = Folder("start");
    folders_.AddChoice(Folder("鷗"));

    std::vector<std::string> seen;
    dialogs_.Add([&](QDialog& shown) {
        auto& browser = dynamic_cast<TViewForm&>(shown);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.Listing(); }, 20000));
        QTest::mouseClick(browser.ToolButton1, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.Listing(); }, 20000));
        for (int i = 0; i < browser.RowCount(); ++i)
            seen.push_back(browser.RowName(i));
        shown.reject();
    });
    PressButton(TActionId::InsertZukei2Action);
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(seen, std::vector<std::string>{"other.pdz"});
    // Refused, then taken as a cancel, which names the folder shown.
    EXPECT_EQ(prompter_.Texts(), (std::vector<AnsiString>{NotOneFileNameMessage(Folder("鷗")), Folder("start")}));
    EXPECT_EQ(main_->DefFolder().ZukeiFile, Folder("start"));
    EXPECT_EQ(FigureCount(), 0);
}

}  // namespace
