// The line-symbol chooser driven as a user does, through RunDialog: the
// previews' pixels, the highlight moved by keys and the mouse, Enter, Esc
// and a release over a cell, and another file opened from its menu.

#include "dialogs/senhenform.h"

#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"
#include "tests/common/saved_places.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Runs the chooser under a scripted runner: a test queues a lambda, RunDialog opens the form, and
// the lambda sends keys and mouse events to the paint widget and reads pixels back from the form's
// picture. A step has to be queued before RunDialog, because it acts while the dialog is open.
// Cells and Highlight count from 0 and SetNo from 1, so cell 4 is chosen as set 5. Symbol files
// are written into a temporary folder that belongs to the one test.
class SenHenFormTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ScriptedDialogRunner dialogs;
    // Declared after the runner it refers to, so it is destroyed first and never outlives it.
    ScopedDialogRunner installed{dialogs};

    AnsiString Write(const std::string& bytes, const char* name = "s.dat")
    {
        const std::string path = folder.path().toStdString() + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is handed to a form.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // x and y count from the cell's top left corner, so the same offsets serve for every cell.
    static QRgb CellPixel(const TSenHenForm& form, int cell, int x, int y)
    {
        const QRect r = TSenHenForm::CellRect(cell);
        return form.Picture().pixel(r.left() + x, r.top() + y);
    }
    static bool Dark(QRgb c) { return qGray(c) < 80; }
    static void Key(TSenHenForm& form, Qt::Key key) { QTest::keyClick(form.PaintWidget(), key); }
    static void Release(TSenHenForm& form, Qt::Key key)
    {
        QTest::keyRelease(form.PaintWidget(), key);
    }
    static void ClickCell(TSenHenForm& form, int cell)
    {
        QTest::mouseClick(form.PaintWidget(), Qt::LeftButton, {}, TSenHenForm::CellRect(cell).center());
    }
};

TEST_F(SenHenFormTest, ALineOfTheSetShowsAlongItsCellsRowAtFourPixelsAMillimetre)
{
    TSenHenForm form(nullptr);
    form.SetFileName(Write("990\n110,0,0,0,10,0\n999\n2 Door\n110,120,0,0,5,0\n999\n"));
    int result = -1;
    dialogs.Add([&](QDialog&) {
        // Ten millimetres at four pixels each make 40 pixels, from x = 56 to 96 in the row y = 56.
        // The loop leaves out both end pixels; the checks below it look 6 pixels before the start,
        // 4 past the end and 4 under the line.
        for (int x = 57; x <= 95; ++x)
            EXPECT_TRUE(Dark(CellPixel(form, 0, x, 56))) << x;
        EXPECT_FALSE(Dark(CellPixel(form, 0, 50, 56)));
        EXPECT_FALSE(Dark(CellPixel(form, 0, 100, 56)));
        EXPECT_FALSE(Dark(CellPixel(form, 0, 70, 60)));
        // A caption of two reference lines stands at the top left.
        bool caption = false;
        // Cell 2 is scanned first because the flag only ever goes from false to true. It must
        // still be false when the scan of cell 1 begins, or that scan would prove nothing.
        for (int y = 1; y < 12; ++y)
            for (int x = 1; x < 60; ++x)
                caption = caption || Dark(CellPixel(form, 2, x, y));
        EXPECT_FALSE(caption) << "the third set is missing";
        for (int y = 1; y < 12; ++y)
            for (int x = 1; x < 60; ++x)
                caption = caption || Dark(CellPixel(form, 1, x, y));
        EXPECT_TRUE(caption);
        // Empty sets leave a blank frame.
        const QRgb face = CellPixel(form, 5, 50, 50);
        for (int y = 1; y < 111; y += 5)
            for (int x = 1; x < 111; x += 5)
                EXPECT_EQ(CellPixel(form, 5, x, y), face);
        Key(form, Qt::Key_Escape);
    });
    result = RunDialog(form);
    EXPECT_EQ(result, QDialog::Rejected);
    // The expectations inside the step count only if the step ran, which this confirms.
    EXPECT_TRUE(dialogs.AllStepsUsed());
    EXPECT_EQ(form.windowTitle().toStdString(), "線変更-[" + form.FileName + "]");
}

TEST_F(SenHenFormTest, TheArrowKeysWrapAroundTheGridAndEnterChooses)
{
    // Each row gives the starting set, the keys and the highlight expected, on a grid four cells
    // wide. Down from set 14 goes from highlight 13 to 17, which wraps to 1; set 6 goes from 5
    // down to 9, then right to 10 and 11.
    const struct {
        int set;
        std::vector<Qt::Key> keys;
        int highlight;
    } rows[] = {
        {16, {Qt::Key_Right}, 0},
        {1, {Qt::Key_Left}, 15},
        {1, {Qt::Key_Up}, 12},
        {14, {Qt::Key_Down}, 1},
        {6, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}, 11},
    };
    // Each row gets a new form but shares the runner, so it queues one step and uses it up before
    // the next row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        TSenHenForm form(nullptr);
        form.SetSetNumber(row.set);
        dialogs.Add([&](QDialog&) {
            EXPECT_EQ(form.Highlight, row.set - 1);
            for (Qt::Key k : row.keys)
                Key(form, k);
            EXPECT_EQ(form.Highlight, row.highlight);
            Key(form, Qt::Key_Return);
        });
        EXPECT_EQ(RunDialog(form), QDialog::Accepted);
        EXPECT_EQ(form.SetNo, row.highlight + 1);
    }
}

TEST_F(SenHenFormTest, WithNoFileChosenTheCellsAreEmptyAndEnterStillChooses)
{
    TSenHenForm form(nullptr);
    form.SetFileName(folder.path().toStdString() + "/none.dat");
    // 99 lies outside the sixteen sets, and the form falls back to set 1.
    form.SetSetNumber(99);
    EXPECT_EQ(form.SetNo, 1);
    // With the named file absent, FileName is the program's own path in CP932 bytes, whereas the
    // title below is compared as UTF-8.
    EXPECT_EQ(form.FileName, QStringToCp932(QCoreApplication::applicationFilePath()));
    dialogs.Add([&](QDialog&) {
        const QRgb face = CellPixel(form, 0, 50, 50);
        // Samples every third pixel from 1 to 109 against one near the middle, and stops at the
        // first that differs.
        for (int y = 1; y < 111; y += 3)
            for (int x = 1; x < 111; x += 3)
                ASSERT_EQ(CellPixel(form, 0, x, y), face);
        Key(form, Qt::Key_Right);
        Key(form, Qt::Key_Enter);
    });
    EXPECT_EQ(RunDialog(form), QDialog::Accepted);
    EXPECT_EQ(form.SetNo, 2);
    EXPECT_EQ(form.windowTitle().toStdString(),
              "線変更-[" + QCoreApplication::applicationFilePath().toStdString() + "]");
}

TEST_F(SenHenFormTest, TheMouseHighlightsACellAndAReleaseOverOneChoosesIt)
{
    TSenHenForm form(nullptr);
    dialogs.Add([&](QDialog&) {
        // The hover leaves cell 9 highlighted, so the later result of set 7 shows that the release
        // position decides and not the earlier highlight.
        QTest::mouseMove(form.PaintWidget(), TSenHenForm::CellRect(9).center());
        EXPECT_EQ(form.Highlight, 9);
        // Just outside the cell, within 4 pixels: still that cell.
        const QRect r = TSenHenForm::CellRect(6);
        QTest::mouseClick(form.PaintWidget(), Qt::LeftButton, {}, QPoint(r.right() + 3, r.center().y()));
    });
    EXPECT_EQ(RunDialog(form), QDialog::Accepted);
    EXPECT_EQ(form.SetNo, 7);
}

TEST_F(SenHenFormTest, TheReleaseThatClosesTheFileDialogDoesNotChoose)
{
    const AnsiString other = Write("990\n100,0,0,0,10,0\n999\n", "other.dat");
    ScriptedFileChooser files;
    ScopedFileChooser installedFiles(files);
    // Only one answer is queued, so the first request gets this file and the second is cancelled.
    files.AddChoice(other);
    TSenHenForm form(nullptr);
    form.SetFolder(folder.path().toStdString());
    dialogs.Add([&](QDialog&) {
        // Triggering the action returns only after the scripted chooser has answered, so the
        // release that follows reaches the form as a leftover from the file dialog.
        form.ChangeFileAction()->trigger();
        // The key that picked the file is let go over the chooser.
        Release(form, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.FileName, other);
        EXPECT_EQ(form.Folder, folder.path().toStdString());
        EXPECT_TRUE(Dark(CellPixel(form, 0, 70, 56)));
        // As a double click in the dialog would leave a button's release.
        form.ChangeFileAction()->trigger();
        // The release comes without a press on this form. It must be ignored even though the file
        // dialog was cancelled this time, while the full click on cell 4 below is accepted.
        QTest::mouseRelease(form.PaintWidget(), Qt::LeftButton, {}, TSenHenForm::CellRect(3).center());
        EXPECT_TRUE(form.isVisible());
        // The user's own click after it chooses.
        ClickCell(form, 4);
    });
    EXPECT_EQ(RunDialog(form), QDialog::Accepted);
    EXPECT_EQ(form.SetNo, 5);
    ASSERT_EQ(files.Requests().size(), 2u);  // the second cancelled
    EXPECT_EQ(files.Requests()[0].defaultExt, ".dat");
    EXPECT_EQ(files.Requests()[0].filter, Sjis(u8"線変形ファイル形式 (*.DAT)|*.DAT"));
    EXPECT_EQ(files.Requests()[0].folder, folder.path().toStdString());
}

// The chooser keeps its own size, and opens wholly on the screen from
// wherever the settings place it.
TEST_F(SenHenFormTest, APlaceFromTheSettingsOpensTheWholeWindowOnTheScreen)
{
    const AnsiString ini = folder.path().toStdString() + "/kuvo.ini";
    QSize own;
    {
        // Built without a settings file to learn the window's own size, which every saved place is
        // then measured against.
        TSenHenForm form(nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        own = form.size();
    }
    for (const TSavedPlace& place : SavedPlaces()) {
        // Written before the form is built, since the form is given the settings file in its
        // constructor. Each round overwrites the same entry.
        WriteSavedPlace(ini, "senForm", place.saved);
        TSenHenForm form(nullptr, ini);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ExpectOpenedWhole(form, place, own, false);
    }
}

}  // namespace
