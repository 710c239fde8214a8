/*
 * Drives the folder settings dialog through real mouse clicks and checks the two places its result
 * goes: the ini file and the TDefFolder handed to the constructor. The fixture gives each test its
 * own temporary directory, an ini path inside it and a scripted folder chooser that answers the
 * browse buttons. Answers must be queued before the click that uses them. Tests that need stored
 * values write the ini before building the dialog, then compare the edits, the file and the struct
 * in the code page 932 form the program uses.
 */
#include "shell/infodlg.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/folderchooser.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Goes through UTF-8 bytes, so a path from Qt becomes an AnsiString by the same conversion as a
// file system path. MakeFolder uses the opposite direction, FileSystemPath, when it hands a path
// back to Qt.
AnsiString FromQt(const QString& s)
{
    return FromFileSystemPath(s.toUtf8().toStdString());
}

class InfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        root_ = FromQt(temp_.path());
        // Just a path: no file is created here, so a test that does not write the ini itself
        // starts without one.
        ini_ = root_ + "/kuvo.ini";
        folders_ = TDefFolder(TDefFolder::GetSettingsFolder(), "/opt/kuvo");
    }
    AnsiString MakeFolder(const char8_t* name)
    {
        const AnsiString path = root_ + "/" + Sjis(name);
        EXPECT_TRUE(QDir().mkpath(QString::fromUtf8(FileSystemPath(path))));
        return path;
    }

    QTemporaryDir temp_;
    AnsiString root_;
    AnsiString ini_;
    TDefFolder folders_;
    ScriptedFolderChooser chooser_;
    // Must stay declared after chooser_: members are built in order and destroyed in reverse, so
    // the installation ends while the chooser still exists.
    ScopedFolderChooser installed_{chooser_};
};

TEST_F(InfoDlgTest, ShowsItsCaptionsLabelsAndButtons)
{
    TInfoDlg dlg(nullptr, folders_, ini_);
    EXPECT_EQ(QStringToCp932(dlg.windowTitle()), Sjis(u8"参照フォルダーの設定"));
    const auto groups = dlg.findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(QStringToCp932(groups[0]->title()), Sjis(u8"フォルダー"));
    QStringList labels;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{QString::fromUtf8(u8"テクスチャ1(&T)"), QString::fromUtf8(u8"テクスチャ2(&F)"),
                                   QString::fromUtf8(u8"画像(&I)"), QString::fromUtf8(u8"図形(&Z)")}));
    for (int r = 0; r < TInfoDlg::RowCount; ++r) {
        const QToolButton* b = dlg.BrowseButton(TInfoDlg::Row(r));
        EXPECT_EQ(b->text(), "...");
        EXPECT_EQ(QStringToCp932(b->toolTip()), Sjis(u8"フォルダーを参照"));
    }
    EXPECT_EQ(dlg.OkButton()->text(), "OK");
    EXPECT_EQ(QStringToCp932(dlg.CancelButton()->text()), Sjis(u8"キャンセル"));
}

TEST_F(InfoDlgTest, FirstStartShowsMyDocumentsEverywhere)
{
    const AnsiString docs = TDefFolder::GetMyDocumentsFolder();
    // Makes the check below meaningful: the struct holds another folder, so a row showing docs
    // cannot have taken it from there.
    ASSERT_NE(folders_.ZukeiFile, docs);
    TInfoDlg dlg(nullptr, folders_, ini_);
    dlg.show();
    for (int r = 0; r < TInfoDlg::RowCount; ++r) {
        EXPECT_EQ(QStringToCp932(dlg.Edit(TInfoDlg::Row(r))->text()), docs);
        EXPECT_EQ(dlg.Folder(TInfoDlg::Row(r)), docs);
    }
}

TEST_F(InfoDlgTest, ShowsTheValuesOfTheIni)
{
    {
        // UpdateFile has to run before the dialog is built, since the dialog gets the path and not
        // this object.
        TMemIniFile ini(ini_);
        ini.WriteString("default_path", "TileFile", Sjis(u8"/x/タイル"));
        ini.WriteString("default_path", "ZukeiFile", "/x/z");
        ASSERT_TRUE(ini.UpdateFile());
    }
    TInfoDlg dlg(nullptr, folders_, ini_);
    dlg.show();
    EXPECT_EQ(QStringToCp932(dlg.Edit(TInfoDlg::TileRow)->text()), Sjis(u8"/x/タイル"));
    EXPECT_EQ(QStringToCp932(dlg.Edit(TInfoDlg::ZukeiRow)->text()), "/x/z");
    // FitFile was left out of the ini, so its row falls back on its own while its neighbours show
    // stored values.
    EXPECT_EQ(QStringToCp932(dlg.Edit(TInfoDlg::FitRow)->text()), TDefFolder::GetMyDocumentsFolder());
}

TEST_F(InfoDlgTest, BrowsedFoldersAreWrittenOnOk)
{
    {
        TMemIniFile ini(ini_);
        ini.WriteString("mForm", "Top", "5");
        ini.WriteString("default_path", "GazouFile", "/old/pictures");
        ASSERT_TRUE(ini.UpdateFile());
    }
    const AnsiString tile = MakeFolder(u8"タイル");
    const AnsiString zukei = MakeFolder(u8"図形");
    const AnsiString docs = TDefFolder::GetMyDocumentsFolder();
    const AnsiString fitBefore = folders_.FitFile;

    TInfoDlg dlg(nullptr, folders_, ini_);
    dlg.show();
    chooser_.AddChoice(tile);
    QTest::mouseClick(dlg.BrowseButton(TInfoDlg::TileRow), Qt::LeftButton);
    chooser_.AddChoice(root_ + "/missing");  // a folder that does not exist changes nothing
    QTest::mouseClick(dlg.BrowseButton(TInfoDlg::FitRow), Qt::LeftButton);
    chooser_.AddCancel();
    QTest::mouseClick(dlg.BrowseButton(TInfoDlg::GazouRow), Qt::LeftButton);
    chooser_.AddChoice(zukei);
    QTest::mouseClick(dlg.BrowseButton(TInfoDlg::ZukeiRow), Qt::LeftButton);

    // Each click opens the chooser once, whatever the answer, so the indexes follow the click
    // order: 0 tile, 1 fit, 2 gazou, 3 zukei.
    ASSERT_EQ(chooser_.Calls().size(), 4u);
    EXPECT_EQ(chooser_.Calls()[0].title, Sjis(u8"フォルダを選択して下さい"));
    EXPECT_EQ(chooser_.Calls()[0].start, docs);
    EXPECT_EQ(chooser_.Calls()[2].start, "/old/pictures");
    EXPECT_EQ(QStringToCp932(dlg.Edit(TInfoDlg::TileRow)->text()), tile);
    EXPECT_EQ(QStringToCp932(dlg.Edit(TInfoDlg::FitRow)->text()), docs);
    EXPECT_EQ(QStringToCp932(dlg.Edit(TInfoDlg::GazouRow)->text()), "/old/pictures");
    EXPECT_TRUE(dlg.Edit(TInfoDlg::TileRow)->isReadOnly());

    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());

    const TMemIniFile ini(ini_);
    EXPECT_EQ(ini.ReadString("default_path", "TileFile", ""), tile);
    // The ini had no FitFile and its browse was rejected, yet OK stores the folder the row was
    // showing.
    EXPECT_EQ(ini.ReadString("default_path", "FitFile", ""), docs);
    EXPECT_EQ(ini.ReadString("default_path", "GazouFile", ""), "/old/pictures");
    EXPECT_EQ(ini.ReadString("default_path", "ZukeiFile", ""), zukei);
    // Entries outside the four rows survive the save, and no OpenFile key is added.
    EXPECT_EQ(ini.ReadString("mForm", "Top", ""), "5");
    EXPECT_FALSE(ini.ValueExists("default_path", "OpenFile"));

    EXPECT_EQ(folders_.TileFile, tile);
    EXPECT_EQ(folders_.FitFile, docs);
    EXPECT_NE(folders_.FitFile, fitBefore);
    EXPECT_EQ(folders_.GazouFile, "/old/pictures");
    EXPECT_EQ(folders_.ZukeiFile, zukei);
}

TEST_F(InfoDlgTest, CancelWritesNothing)
{
    const AnsiString tile = MakeFolder(u8"t");
    // A copy, because the dialog is given folders_ itself and could change it.
    const TDefFolder before = folders_;
    TInfoDlg dlg(nullptr, folders_, ini_);
    dlg.show();
    chooser_.AddChoice(tile);
    QTest::mouseClick(dlg.BrowseButton(TInfoDlg::TileRow), Qt::LeftButton);
    QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // The ini did not exist beforehand, so its absence shows that Cancel wrote nothing at all.
    EXPECT_FALSE(FileExists(ini_));
    EXPECT_EQ(folders_.TileFile, before.TileFile);
}

}  // namespace
