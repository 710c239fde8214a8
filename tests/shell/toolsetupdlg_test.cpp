/*
 * Checks where the tool setup dialog opens, what closing it stores, and how the main form reads
 * one ini value. The cases work through a small ini file in a temporary folder: the helper
 * rewrites it, a dialog or form is built on its path, and the result is read from the widget or
 * back from the file. A stored [twForm] place wins while it is usable; otherwise the place is
 * worked out from [mForm].
 */
#include "shell/toolsetupdlg.h"

#include "platform/files.h"
#include "platform/inifile.h"
#include "shell/mainform.h"

#include <QCheckBox>
#include <QDir>
#include <QMargins>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace {

using Keys = std::vector<std::tuple<const char*, const char*, const char*>>;

class ToolSetupDlgTest : public ::testing::Test {
protected:
    // Only the path is prepared here; no ini file exists until a test writes one.
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        ini_ = FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini";
    }
    void WriteIni(const Keys& keys)
    {
        // The old file goes first, so keys from an earlier case cannot be read in by the
        // TMemIniFile below and leak into this one.
        DeleteFile(ini_);
        TMemIniFile ini(ini_);
        for (const auto& [section, key, value] : keys)
            ini.WriteString(section, key, value);
        ASSERT_TRUE(ini.UpdateFile());
    }

    QTemporaryDir temp_;
    AnsiString ini_;
};

TEST_F(ToolSetupDlgTest, OpensWhereTheIniFileSaysOrBesideTheMainWindowsRightEdge)
{
    struct Case {
        const char* what;
        Keys keys;
        // The place for the dialog's width.
        std::function<QPoint(int)> place;
    };
    // The default is x = Left + Width - w and y = Top + 219, with 0, 800 and 0 standing in for a
    // missing or unreadable Left, Width and Top. So 100 + 800 gives 900 - w, and 30 + 219 gives
    // 249. A [twForm] place off the screens is dropped whole, its good Top of 50 included, while
    // unreadable text in Left replaces x alone and Top 60 stays.
    const std::vector<Case> cases = {
        {"no [twForm]",
         {{"mForm", "Left", "100"}, {"mForm", "Top", "30"}, {"mForm", "Width", "800"}},
         [](int w) { return QPoint(900 - w, 249); }},
        {"no ini file at all", {}, [](int w) { return QPoint(800 - w, 219); }},
        {"[twForm] kept",
         {{"mForm", "Left", "100"}, {"twForm", "Left", "40"}, {"twForm", "Top", "50"}},
         [](int) { return QPoint(40, 50); }},
        {"[twForm] far right, off every screen",
         {{"mForm", "Left", "100"}, {"mForm", "Width", "800"}, {"twForm", "Left", "100000"}, {"twForm", "Top", "50"}},
         [](int w) { return QPoint(900 - w, 219); }},
        {"[twForm] far up and left",
         {{"twForm", "Left", "-5000"}, {"twForm", "Top", "-5000"}},
         [](int w) { return QPoint(800 - w, 219); }},
        {"[twForm] at the ends of the range",
         {{"twForm", "Left", "2147483647"}, {"twForm", "Top", "-2147483648"}},
         [](int w) { return QPoint(800 - w, 219); }},
        {"text where [twForm] keeps a number",
         {{"mForm", "Top", "10"}, {"twForm", "Left", "abc"}, {"twForm", "Top", "60"}},
         [](int w) { return QPoint(800 - w, 60); }},
        {"text where [mForm] keeps numbers",
         {{"mForm", "Left", "x"}, {"mForm", "Top", "1e3"}, {"mForm", "Width", "wide"}},
         [](int w) { return QPoint(800 - w, 219); }},
        {"[mForm] off every screen",
         {{"mForm", "Left", "100000"}, {"mForm", "Top", "100000"}},
         [](int w) { return QPoint(800 - w, 219); }},
        {"[mForm] sums beyond the range",
         {{"mForm", "Left", "2147483647"}, {"mForm", "Width", "2147483647"}, {"mForm", "Top", "2147483647"}},
         [](int w) { return QPoint(800 - w, 219); }},
    };
    for (const Case& c : cases) {
        WriteIni(c.keys);
        TToolSetupDlg dialog(nullptr, ini_);
        EXPECT_EQ(dialog.pos(), c.place(dialog.width())) << c.what;
        // With empty margins the static calculation must agree with the place the constructor
        // chose.
        EXPECT_EQ(TToolSetupDlg::PlaceFromIni(ini_, dialog.size(), QMargins(), QMargins()), c.place(dialog.width()))
            << c.what;
    }
}

// By default the dialog's frame ends where the main window's frame does,
// whatever frames the window system draws: the main window keeps its
// frame's left and its client's width, the dialog's own frame may be
// thinner (a tool window's) or as thick.
TEST_F(ToolSetupDlgTest, TheDefaultPlacePutsTheFramesRightEdgeOnTheMainWindowsFrames)
{
    WriteIni({{"mForm", "Left", "100"}, {"mForm", "Top", "30"}, {"mForm", "Width", "800"}});
    // No dialog is built here, so the client size is simply picked.
    const QSize client(300, 120);
    struct Case {
        const char* what;
        QMargins frame, mainFrame;
    };
    // For the thinner tool frame the main window's right edge is 100 + 4 + 800 + 4 = 908, so x
    // must be 908 - 1 - 300 - 1 = 606. The top margins differ too, yet y stays 249.
    const Case cases[] = {
        {"no frames", QMargins(), QMargins()},
        {"frames alike", QMargins(4, 28, 4, 4), QMargins(4, 28, 4, 4)},
        {"a thinner tool frame", QMargins(1, 18, 1, 1), QMargins(4, 30, 4, 4)},
        {"a thicker dialog frame", QMargins(6, 30, 6, 6), QMargins(2, 2, 2, 2)},
        {"uneven borders", QMargins(3, 20, 7, 3), QMargins(1, 24, 5, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = TToolSetupDlg::PlaceFromIni(ini_, client, c.frame, c.mainFrame);
        const int mainRight = 100 + c.mainFrame.left() + 800 + c.mainFrame.right();
        EXPECT_EQ(at.x() + c.frame.left() + client.width() + c.frame.right(), mainRight);
        EXPECT_EQ(at.y(), 30 + 219);
    }
}

TEST_F(ToolSetupDlgTest, EveryCloseKeepsItsPlace)
{
    for (const bool ok : {true, false}) {
        // Both passes use the same place, so the file is emptied to keep the second from passing
        // on the first one's keys.
        WriteIni({});
        TToolSetupDlg dialog(nullptr, ini_);
        dialog.show();
        dialog.move(123, 145);
        QTest::mouseClick(ok ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // Read while the dialog still exists, so the place must reach the disk on closing, not on
        // destruction. The fallback -1 would show a missing key.
        const TMemIniFile ini(ini_);
        EXPECT_EQ(ini.ReadInteger("twForm", "Left", -1), 123) << ok;
        EXPECT_EQ(ini.ReadInteger("twForm", "Top", -1), 145) << ok;
        TToolSetupDlg again(nullptr, ini_);
        EXPECT_EQ(again.pos(), QPoint(123, 145)) << ok;
    }
}

TEST_F(ToolSetupDlgTest, AnIniFileThatCannotBeWrittenOnlyLosesThePlace)
{
    // A folder at the ini path makes writing the file fail; the dialog must still close as
    // accepted and leave the folder there.
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString()) + "/ini is a folder";
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(FileSystemPath(folder))));
    TToolSetupDlg dialog(nullptr, folder);
    dialog.show();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(DirectoryExists(folder));
}

TEST_F(ToolSetupDlgTest, TheToolWindowStateIsOnlyAnIniOne)
{
    struct Case {
        const char* value;
        bool state;
    };
    // The long number exceeds even 64 bits and must count as false, not wrap or clamp to something
    // true.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"abc", false}, Case{"", false},
                          Case{"yes", false}, Case{"99999999999999999999", false}}) {
        WriteIni({{"mForm", "ToolWindowState", c.value}, {"mForm", "Left", "text"}});
        TDPMainForm main(ini_);
        EXPECT_EQ(main.ToolWindowState(), c.state) << c.value;
    }
}

}  // namespace
