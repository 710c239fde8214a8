// Printing, writing the page to a file, the printer setup, the view
// toggles and the window commands, as the drafter uses them in the main
// window.

#include "mainwindow_fixture.h"

#include "dialogs/nowprintdlg.h"
#include "editor/toolmode.h"
#include "output/pagemetrics.h"
#include "platform/filechooser.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Drives the main window the way a drafter would, then checks the outcome in a scripted printer,
// file chooser, message prompter and the canvas. Commands that open a modal dialog block until it
// closes, so each test queues its replies, and the click on the dialog's start button, before
// triggering the action. Printed output is checked by replaying the first recorded page into an
// image and probing for dark pixels. The remaining tests compare files on disk, message texts,
// canvas flags and window geometry before and after a command.
class PrintingUserTest : public MainWindowTest {
protected:
    // The output dialog, once it shows, started with its start button,
    // which reads the caption.
    static void StartTheDialogWhenItShows(const char* caption = "印刷開始")
    {
        // The zero timer fires inside the modal dialog's own event loop, so this has to be called
        // before the action is triggered; called afterwards, the trigger would never return to
        // reach it. The wait polls for up to five seconds, since the dialog may not be active yet
        // when the timer fires.
        QTimer::singleShot(0, [caption] {
            TNowPrintDlg* dialog = nullptr;
            (void)QTest::qWaitFor(
                [&] { return (dialog = dynamic_cast<TNowPrintDlg*>(QApplication::activeModalWidget())) != nullptr; },
                5000);
            // A failed ASSERT leaves only this lambda, not the calling test. It keeps the null
            // dialog from being used below.
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Button1->text(), QString::fromUtf8(caption));
            QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        });
    }
    void AddLine(double x1, double y1, double x2, double y2)
    {
        auto* line = new TSen(x1, y1, x2, y2);
        line->penWidth = 0.5;
        form_->PageData->CurrentLayer()->AddChild(line);
    }
    QImage PrintedPage()
    {
        // The image is given one pixel per printer dot of the printable area, so positions worked
        // out from the printer's dpi can be probed directly. The first page is taken without a
        // check, so callers must first make sure that one was printed.
        PrinterPageInfo info;
        GetPrinterPageInfo(&info);
        QImage image(info.printableWidthPx, info.printableHeightPx, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawPicture(0, 0, printer_.Pages().front());
        return image;
    }
    static bool Dark(const QImage& image, QPoint at)
    {
        // Looks at the 5 x 5 block around the point, so a line that rounding moved by a dot or two
        // is still found. Points outside the image are skipped, which means a probe wholly off the
        // page reads as not dark.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.rect().contains(at + QPoint(dx, dy)) && qGray(image.pixel(at + QPoint(dx, dy))) < 128)
                    return true;
        return false;
    }
};

TEST_F(PrintingUserTest, PrintFrameThenPrintPutsTheDrawingWhereTheFrameIs)
{
    AddLine(60, 40, 160, 40);
    // "印刷(&P)" of the File menu.
    ASSERT_TRUE(main_->FileMenu()->actions().contains(main_->Action(TActionId::PrintFrameShowAction)));
    main_->Action(TActionId::PrintFrameShowAction)->trigger();
    TypeInto(main_->OptionFrame()->Memo_Print_Ox, U("50"));
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(ToolMode, 170);
    EXPECT_TRUE(main_->Action(TActionId::ShowPrintAreaAction)->isChecked());
    EXPECT_TRUE(form_->Canvas2d->ShowPageFrame);
    EXPECT_TRUE(main_->ShowRealLineWidth);
    EXPECT_EQ(form_->Canvas2d->PageFrameRect.x, 50);
    // The default sheet is wider than high.
    EXPECT_EQ(printer_.Orientation(), PrinterOrientation::Landscape);

    StartTheDialogWhenItShows();
    main_->Action(TActionId::PrintAction)->trigger();
    ASSERT_EQ(printer_.Pages().size(), 1u);
    // x = 50 at the printable area's left edge: the line starts 10 mm in.
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    // Dots per millimetre: at 600 dpi this is about 23.6, which puts the line's start, 10 mm in,
    // near dot 236.
    const double k = info.dpiX / 25.4;
    const QImage page = PrintedPage();
    // Drawing heights count up from the bottom edge and image rows count down from the top, so the
    // line at 40 mm lies 40 * k rows above the bottom.
    const int y = int(std::lround(info.printableHeightPx - 40 * k));
    // With 50 taken off, the line runs from 10 mm to 110 mm. The probes are five dots inside its
    // start, at 100 mm well within it, and at 5 mm where the paper must still be blank. The last
    // one would fail if the frame's offset were ignored in a way that drew further left.
    EXPECT_TRUE(Dark(page, QPoint(int(std::lround(10 * k)) + 5, y)));
    EXPECT_TRUE(Dark(page, QPoint(int(std::lround(100 * k)), y)));
    EXPECT_FALSE(Dark(page, QPoint(int(std::lround(5 * k)), y)));
}

TEST_F(PrintingUserTest, PrintFrameTurnsThePrinterAsThePaperLies)
{
    form_->PageData->Page->wx2 = form_->PageData->Page->wx1 + 210;
    form_->PageData->Page->wy2 = form_->PageData->Page->wy1 + 297;
    // Set to the opposite of what a sheet 210 wide and 297 high needs, so that Portrait afterwards
    // can only come from the command.
    printer_.SetOrientation(PrinterOrientation::Landscape);
    main_->ExecuteLauncher(TActionId::PrintFrameShowAction);
    EXPECT_EQ(printer_.Orientation(), PrinterOrientation::Portrait);
}

TEST_F(PrintingUserTest, APrinterThatWritesAFileAsksForItsNameFirst)
{
    ScriptedFileChooser chooser;
    // Declared after the chooser, so it is destroyed first and the installed chooser never
    // outlives its registration.
    ScopedFileChooser installed(chooser);
    AddLine(10, 10, 100, 100);
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString()) + "/";
    form_->PageData->FileName = folder + "plan.vp3";
    printer_.SetWritesFile(true);
    // Cancelled: no job, no dialog.
    chooser.AddCancel();
    // No click is queued here, because a cancelled file choice must end the command before the
    // output dialog opens.
    main_->Action(TActionId::PrintAction)->trigger();
    EXPECT_EQ(printer_.JobCount(), 0);
    EXPECT_TRUE(printer_.OutputFileName().empty());

    chooser.AddChoice(folder + "out.pdf", 0);
    StartTheDialogWhenItShows();
    main_->Action(TActionId::PrintAction)->trigger();
    ASSERT_FALSE(chooser.Requests().empty());
    // The suggested name is the drawing's own, with .vp3 replaced by .pdf rather than followed by
    // it.
    EXPECT_EQ(chooser.Requests().back().fileName, AnsiString("plan.pdf"));
    EXPECT_EQ(printer_.OutputFileName(), folder + "out.pdf");
    EXPECT_EQ(printer_.Pages().size(), 1u);
}

TEST_F(PrintingUserTest, PrintToFileWritesTheNameWithTheOutputsExtension)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    AddLine(10, 10, 100, 100);
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString()) + "/";
    form_->PageData->FileName = folder + "plan.vp3";
    // The chosen filter decides the extension, not the typed name. With filter 0, plan.bmp stays
    // as typed; with filter 1, x.bmp is written as x.emf and no x.bmp may appear.
    const struct {
        const char* typed;
        int filter;
        const char* written;
        const char* notWritten;
    } cases[] = {{"plan.bmp", 0, "plan.bmp", "plan.vp3.bmp"}, {"x.bmp", 1, "x.emf", "x.bmp"}};
    for (const auto& c : cases) {
        chooser.AddChoice(folder + c.typed, c.filter);
        QTimer::singleShot(0, [] {
            QWidget* modal = nullptr;
            (void)QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000);
            if (auto* dialog = dynamic_cast<TNowPrintDlg*>(modal))
                QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        });
        main_->Action(TActionId::PrintFileAction)->trigger();
        // Both rounds must suggest plan.bmp: the name comes from the drawing, and the choice made
        // in the first round does not carry over.
        EXPECT_EQ(chooser.Requests().back().fileName, AnsiString("plan.bmp"));
        EXPECT_TRUE(FileExists(folder + c.written)) << c.written;
        EXPECT_FALSE(FileExists(folder + c.notWritten)) << c.notWritten;
    }
}

// A picture file that cannot be made where the drafter named it is named
// as not written; the disk is not said to be full.
TEST_F(PrintingUserTest, APictureFileThatCannotBeMadeThereIsNamed)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    AddLine(10, 10, 100, 100);
    // The folder "missing" is never created, so opening the file for writing fails.
    const AnsiString target = FromFileSystemPath(temp_.path().toStdString()) + "/missing/plan.bmp";
    chooser.AddChoice(target, 0);
    StartTheDialogWhenItShows("保存");
    main_->Action(TActionId::PrintFileAction)->trigger();
    EXPECT_FALSE(FileExists(target));
    // Comparing the whole list also proves that this is the only message shown.
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(u8"[ ") + target + Sjis(u8" ]\nに保存できませんでした。")});
}

TEST_F(PrintingUserTest, AFileTheSaveDialogDidNotConfirmIsReplacedOnlyWhenTheUserSaysSo)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString()) + "/";
    ASSERT_TRUE(SafeSaveFile(folder + "x.emf", "older"));
    // The user picks x.bmp, but filter 1 turns it into x.emf, which already exists. The chooser
    // was never asked about that name, so the command has to ask by itself.
    chooser.AddChoice(folder + "x.bmp", 1);
    prompter_.AddAnswer(MessageResult::No);
    main_->Action(TActionId::PrintFileAction)->trigger();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder + "x.emf", bytes));
    EXPECT_EQ(bytes, "older");
    ASSERT_FALSE(prompter_.Texts().empty());
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"[ ") + folder + "x.emf" + Sjis(u8" ]\nは既に存在します。置き換えますか？"));
}

TEST_F(PrintingUserTest, PrinterSetupTakesThePaperAndPlacesTheFrameAgain)
{
    main_->Action(TActionId::PrintFrameShowAction)->trigger();
    const double widthBefore = form_->Canvas2d->PageFrameRect.width;
    printer_.AddSetupCancel();
    main_->Action(TActionId::FilePrinterSetupAction)->trigger();
    EXPECT_EQ(form_->Canvas2d->PageFrameRect.width, widthBefore);
    FixedPrinterService::SetupReply reply;
    PrinterMetrics metrics = FixedPrinterService::A4At600Dpi();
    // Narrowed from the A4 value, so the new frame width can only come from this reply.
    metrics.printableWidth = 3000;
    reply.metrics = metrics;
    reply.orientation = PrinterOrientation::Portrait;
    reply.paperCode = 8;
    printer_.AddSetupReply(reply);
    main_->Action(TActionId::FilePrinterSetupAction)->trigger();
    EXPECT_EQ(printer_.SetupCount(), 2);
    // 3000 dots at 600 per inch are 5 inches, or 127 mm.
    EXPECT_NEAR(form_->Canvas2d->PageFrameRect.width, 3000 / 600.0 * 25.4, 1e-9);
}

TEST_F(PrintingUserTest, F6TogglesRealLineWidthsWithoutADrawing)
{
    main_->FileClose1Execute();
    // A window closed with deleteLater goes away only when its deferred delete event is handled,
    // so that event is delivered here before the test relies on there being no active form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main_->ActiveForm(), nullptr);
    LetTheRulesRun();
    const bool before = main_->ShowRealLineWidth;
    QTest::keyClick(main_.get(), Qt::Key_F6);
    EXPECT_EQ(main_->ShowRealLineWidth, !before);
    QTest::keyClick(main_.get(), Qt::Key_F6);
    EXPECT_EQ(main_->ShowRealLineWidth, before);
}

TEST_F(PrintingUserTest, ViewTogglesSetTheCanvasFlags)
{
    const struct {
        TActionId action;
        bool TDCanvas2d::*flag;
    } cases[] = {{TActionId::ShowPrintAreaAction, &TDCanvas2d::ShowPageFrame},
                 {TActionId::ShowPrintView, &TDCanvas2d::ShowPageFrame},
                 {TActionId::ShowCuttingPreviewAction, &TDCanvas2d::ColorCodedLines}};
    for (const auto& c : cases) {
        QAction* action = main_->Action(c.action);
        // Each row ends switched off. The second row needs this, as it drives the same canvas flag
        // as the first.
        for (const bool on : {true, false}) {
            action->trigger();
            EXPECT_EQ(action->isChecked(), on) << ActionName(c.action);
            EXPECT_EQ(form_->Canvas2d.get()->*c.flag, on) << ActionName(c.action);
        }
    }
}

TEST_F(PrintingUserTest, ScreenMoveCentresTheViewOnTheBasePoint)
{
    main_->OptionValues().baseX = 123;
    main_->OptionValues().baseY = 77;
    main_->Action(TActionId::ShowMoveAction)->trigger();
    const TDCanvas2d::RectD& w = form_->Canvas2d->Window;
    EXPECT_NEAR((w.left + w.right) / 2, 123, 1e-6);
    EXPECT_NEAR((w.top + w.bottom) / 2, 77, 1e-6);
}

class RecordedSunpouDialog : public TSunpouDialog {
public:
    // Counts the call and returns at once, so the key press that opens the dialog does not block
    // the test.
    void ShowModal(QWidget*) override { ++shown; }
    int shown = 0;
};

TEST_F(PrintingUserTest, F7ShowsTheDimensionSettingsWithOrWithoutADrawing)
{
    RecordedSunpouDialog dialog;
    ScopedSunpouDialog installed(dialog);
    QTest::keyClick(main_.get(), Qt::Key_F7);
    main_->FileClose1Execute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LetTheRulesRun();
    QTest::keyClick(main_.get(), Qt::Key_F7);
    EXPECT_EQ(dialog.shown, 2);
}

TEST_F(PrintingUserTest, WindowCommandsArrangeTheDocumentWindows)
{
    main_->FileNew1Execute();
    main_->FileNew1Execute();
    QMdiArea* area = main_->MdiArea();
    // Widens the window by what the viewport lacks, since the frame and borders around it vary. At
    // 605, three windows side by side get (605 - 5) / 3 = 200 each.
    main_->resize(main_->width() + 605 - area->viewport()->width(), main_->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->viewport()->width() == 605; }, 2000));
    // Chosen from the Window menu by its text.
    QMenu* windowMenu = nullptr;
    auto* menuBar = main_->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    for (QAction* menu : menuBar->actions())
        if (menu->text() == U("ウィンドウ(&W)"))
            windowMenu = menu->menu();
    ASSERT_NE(windowMenu, nullptr);
    QAction* sideBySide = nullptr;
    for (QAction* entry : windowMenu->actions()) {
        EXPECT_NE(entry->text(), U("左右に並べて表示(&V)"));
        if (entry->text() == U("垂直に並べて表示(&V)"))
            sideBySide = entry;
    }
    ASSERT_NE(sideBySide, nullptr);
    // Unlike exec, popup returns at once. The menu must be on screen before the entry's geometry
    // can be used for a real click.
    windowMenu->popup(main_->mapToGlobal(QPoint(10, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windowMenu));
    QTest::mouseClick(windowMenu, Qt::LeftButton, {}, windowMenu->actionGeometry(sideBySide).center());
    std::vector<int> xs;
    for (QMdiSubWindow* window : main_->DocumentWindows()) {
        EXPECT_EQ(window->width(), 200);
        EXPECT_EQ(window->y(), 0);
        xs.push_back(window->x());
    }
    // The list of windows need not follow their places on screen, so the positions are sorted
    // before comparing.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<int>{0, 200, 400}));

    main_->Action(TActionId::WindowTileHorizontal1)->trigger();
    // The same 5 pixels are left free in both directions: the height is shared by three after
    // taking them off, and the full width becomes 605 - 5 = 600.
    const int h = (area->viewport()->height() - 5) / 3;
    for (QMdiSubWindow* window : main_->DocumentWindows()) {
        EXPECT_EQ(window->height(), h);
        EXPECT_EQ(window->width(), 600);
    }

    QMdiSubWindow* before = area->activeSubWindow();
    main_->Action(TActionId::NaxtWindowAction)->trigger();
    EXPECT_NE(area->activeSubWindow(), before);

    main_->Action(TActionId::WindowMinimizeAll1)->trigger();
    for (QMdiSubWindow* window : main_->DocumentWindows())
        EXPECT_TRUE(window->isMinimized());
}

}  // namespace
