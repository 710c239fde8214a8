/*
 * Drives the palette dialog with mouse events on its grid and buttons, then checks the cells, the
 * dialog's own copy of the palette and the palette file. Most tests build a TDPalette, which loads
 * that file if there is one, pass it to the dialog and show it. Colour choices are queued in
 * chooser_ before the double click that uses them up, and messages are read back from prompter_.
 * The palette file is shared by the tests, so the fixture clears it around each one.
 */
#include "shell/colorsetdlg.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/scriptedprompter.h"
#include "platform/stringlist.h"
#include "platform/colorchooser.h"
#include "platform/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include "tests/common/screen_canvas.h"

#include <gtest/gtest.h>

namespace {

// Rows count from 0 and palette entries from 1, so row 46 shows entry 47. The cell must hold an
// item, because the pointer is used unchecked.
AnsiString Cell(const TColorSetDlg& dlg, int row, int column)
{
    return QStringToCp932(dlg.Grid()->item(row, column)->text());
}

// Double-clicks a grid cell as the user would.
void DoubleClickCell(TColorSetDlg& dlg, int row, int column)
{
    QTableWidget* grid = dlg.Grid();
    QTableWidgetItem* item = grid->item(row, column);
    // A row such as 46 may lie below the visible part of the grid, and a click at its centre would
    // then miss the viewport. The rectangle is valid only after this scroll.
    grid->scrollToItem(item);
    const QPoint at = grid->visualItemRect(item).center();
    // The view takes a double click only on the item that was pressed last, so a plain click goes
    // first, as with a real mouse.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

AnsiString FirstLineOfTheFile()
{
    TStringList lines;
    // EXPECT, because ASSERT needs a function that returns void. After a failed load the caller
    // still gets a string, empty if there are no lines.
    EXPECT_TRUE(lines.LoadFromFile(PaletteFileName()));
    return lines.Count() > 0 ? lines[0] : AnsiString();
}

class ColorSetDlgTest : public ::testing::Test {
protected:
    // Clearing before the test as well keeps a file left by an aborted run from changing the
    // colours TDPalette starts with.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() { kuvo_test::RemovePaletteFile(); }

    ScriptedColorChooser chooser_;
    // Members are destroyed in reverse order, so each scoped installer goes before the object it
    // refers to. Keep both pairs in this order.
    ScopedColorChooser installedChooser_{chooser_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
};

TEST_F(ColorSetDlgTest, ShowsEntriesOneTo48)
{
    const TDPalette palette;
    TColorSetDlg dlg(nullptr, palette);
    dlg.show();
    EXPECT_EQ(QStringToCp932(dlg.windowTitle()), Sjis(u8"パレットの設定"));
    EXPECT_EQ(dlg.OkButton()->text(), "OK");
    EXPECT_EQ(QStringToCp932(dlg.CancelButton()->text()), Sjis(u8"キャンセル"));
    EXPECT_EQ(QStringToCp932(dlg.DefaultButton()->text()), Sjis(u8"デフォルト"));

    QTableWidget* grid = dlg.Grid();
    ASSERT_EQ(grid->rowCount(), 48);
    ASSERT_EQ(grid->columnCount(), 6);
    const char8_t* headers[] = {u8" No", u8" ｶﾗｰ", u8" R", u8" G", u8" B", u8" 名前"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(QStringToCp932(grid->horizontalHeaderItem(c)->text()), Sjis(headers[c]));

    // The number cells carry a leading blank, which is part of the expected text here and in row
    // 47.
    EXPECT_EQ(Cell(dlg, 0, 0), " 1");
    EXPECT_EQ(Cell(dlg, 0, 2), "135");
    EXPECT_EQ(Cell(dlg, 0, 3), "206");
    EXPECT_EQ(Cell(dlg, 0, 4), "250");
    EXPECT_EQ(Cell(dlg, 0, 5), "LightSkyBlue");
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(135, 206, 250));
    EXPECT_EQ(Cell(dlg, 8, 5), "Black");
    EXPECT_EQ(Cell(dlg, 47, 0), " 48");
    EXPECT_EQ(Cell(dlg, 47, 2), "255");
    EXPECT_EQ(Cell(dlg, 47, 5), "White");
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 5);
}

TEST_F(ColorSetDlgTest, ShortPaletteShowsWhiteSwatchesWithoutNames)
{
    // Written before the palette is constructed, since the constructor is what reads it. One line
    // fills entry 1 only, so rows 1 to 47 have nothing behind them.
    ASSERT_TRUE(SafeSaveFile(PaletteFileName(), "One,clRed\r\n"));
    const TDPalette palette;
    TColorSetDlg dlg(nullptr, palette);
    dlg.show();
    EXPECT_EQ(Cell(dlg, 0, 5), "One");
    EXPECT_EQ(Cell(dlg, 1, 2), "255");
    EXPECT_EQ(Cell(dlg, 1, 5), "");
    EXPECT_EQ(dlg.Grid()->item(47, 1)->background().color(), QColor(255, 255, 255));
}

TEST_F(ColorSetDlgTest, DoubleClickChangesTheCopyOnlyOnRowsOneTo47AndColourColumns)
{
    const TDPalette palette;
    TColorSetDlg dlg(nullptr, palette);
    dlg.show();

    chooser_.AddChoice(clRed);
    DoubleClickCell(dlg, 0, 1);
    ASSERT_EQ(chooser_.Calls().size(), 1u);
    // The chooser is opened with the entry's present colour, here the default of entry 1.
    EXPECT_EQ(chooser_.Calls()[0], RgbToColor(135, 206, 250));
    EXPECT_EQ(Cell(dlg, 0, 2), "255");
    EXPECT_EQ(Cell(dlg, 0, 3), "0");
    EXPECT_EQ(Cell(dlg, 0, 4), "0");
    EXPECT_EQ(dlg.Grid()->item(0, 1)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(dlg.Palette().GetColor(1), clRed);
    // The caller's palette still has the old colour: the edit went to the dialog's copy alone.
    EXPECT_EQ(palette.GetColor(1), RgbToColor(135, 206, 250));

    // A system colour from the chooser is stored as its plain colour.
    chooser_.AddChoice(clBtnFace);
    // Row 46 is entry 47, the last one that can be edited.
    DoubleClickCell(dlg, 46, 4);
    EXPECT_EQ(dlg.Palette().GetColor(47), RgbToColor(240, 240, 240));
    EXPECT_EQ(Cell(dlg, 46, 2), "240");

    // A cancelled choice changes nothing.
    chooser_.AddCancel();
    DoubleClickCell(dlg, 8, 2);
    EXPECT_EQ(dlg.Palette().GetColor(9), clBlack);
    EXPECT_EQ(chooser_.Calls().size(), 3u);

    // Row 48, the number and the name columns open no colour dialog.
    DoubleClickCell(dlg, 47, 1);
    DoubleClickCell(dlg, 2, 0);
    DoubleClickCell(dlg, 2, 5);
    // Still the three calls made above: red, the system colour and the cancelled one.
    EXPECT_EQ(chooser_.Calls().size(), 3u);
    EXPECT_EQ(dlg.Palette().GetColor(48), clWhite);
}

TEST_F(ColorSetDlgTest, OkWritesTheCopyToThePaletteFile)
{
    const TDPalette palette;
    TColorSetDlg dlg(nullptr, palette);
    dlg.show();
    chooser_.AddChoice(RgbToColor(1, 2, 3));
    DoubleClickCell(dlg, 0, 3);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // The file holds the colour as hexadecimal blue, green, red, so red 1, green 2, blue 3 becomes
    // $00030201.
    EXPECT_EQ(FirstLineOfTheFile(), "LightSkyBlue,$00030201");
    // Palettes that exist keep their colours; new ones load the file.
    EXPECT_EQ(palette.GetColor(1), RgbToColor(135, 206, 250));
    EXPECT_EQ(TDPalette().GetColor(1), RgbToColor(1, 2, 3));
    EXPECT_TRUE(prompter_.History().empty());
}

TEST_F(ColorSetDlgTest, DefaultDeletesTheFileAndKeepsTheDialogOpen)
{
    ASSERT_TRUE(SafeSaveFile(PaletteFileName(), "One,clRed\r\n"));
    const TDPalette palette;
    TColorSetDlg dlg(nullptr, palette);
    dlg.show();
    QTest::mouseClick(dlg.DefaultButton(), Qt::LeftButton);
    EXPECT_FALSE(FileExists(PaletteFileName()));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Cell(dlg, 0, 5), "One");
    // One line in the file gives a count of 2. It is unchanged after the click, so the button
    // affects the file and not the copy being shown.
    EXPECT_EQ(dlg.Palette().Count(), 2);
}

TEST_F(ColorSetDlgTest, CancelWritesNothing)
{
    const TDPalette palette;
    TColorSetDlg dlg(nullptr, palette);
    dlg.show();
    chooser_.AddChoice(clRed);
    DoubleClickCell(dlg, 0, 1);
    QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(FileExists(PaletteFileName()));
}

TEST_F(ColorSetDlgTest, FailedWriteIsReportedAndTheDialogStaysOpen)
{
    // A directory standing at the palette file's path makes the write fail.
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(FileSystemPath(PaletteFileName()))));
    const TDPalette palette;
    TColorSetDlg dlg(nullptr, palette);
    dlg.show();
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    // ASSERT, because the next line indexes the first message.
    ASSERT_EQ(prompter_.History().size(), 1u);
    EXPECT_EQ(prompter_.History()[0].kind, MessageKind::Error);
}

// The palette dialog, run modally, closed by the user with its OK or its
// Cancel button.
void CloseWith(ScriptedDialogRunner& dialogs, bool ok)
{
    // The step runs later, when the dialog is shown, so ok is captured by value.
    dialogs.Add([ok](QDialog& shown) {
        auto* dlg = qobject_cast<TColorSetDlg*>(&shown);
        // A failed ASSERT leaves only this step, not the test that queued it.
        ASSERT_NE(dlg, nullptr);
        QTest::mouseClick(ok ? dlg->OkButton() : dlg->CancelButton(), Qt::LeftButton);
    });
}

TEST_F(ColorSetDlgTest, SettingsCommandTellsThatTheChangeAppliesAtTheNextStart)
{
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installed(dialogs);
    const TDPalette palette;
    // The step must be queued before the call, which runs the dialog modally and does not return
    // until it is closed.
    CloseWith(dialogs, false);
    EXPECT_FALSE(EditPaletteSettings(nullptr, palette));
    EXPECT_TRUE(prompter_.History().empty());

    CloseWith(dialogs, true);
    EXPECT_TRUE(EditPaletteSettings(nullptr, palette));
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(u8"この変更は次回起動時から反映されます。")});
    EXPECT_TRUE(FileExists(PaletteFileName()));
    // One title for each of the two runs.
    EXPECT_EQ(dialogs.Titles().size(), 2u);
    EXPECT_EQ(dialogs.LeftOpen(), 0);
    EXPECT_TRUE(dialogs.AllStepsUsed());
}

}  // namespace
