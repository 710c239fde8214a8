// The output dialog as the user drives it: its texts per mode, the
// resolution dialog, the run's texts, cancel before and during a run, and
// the failure path that writes nothing.

#include "dialogs/nowprintdlg.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/emfreader.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "tests/common/save_faults.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The literals in this file are UTF-8, so they are decoded as such before being compared with the
// texts Qt widgets hold.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Builds what the dialog is opened with. The document is handed over as a bare pointer, so it has
// to outlive the dialog; the tests keep it in the fixture or declare it ahead of the dialog.
TOutputDialogValues Values(TOutputMode mode, const AnsiString& file, TPageData* doc)
{
    // Both tables are indexed by int(mode), so their entries must stay in the order printer,
    // bitmap, metafile. Reordering the enumerators without the tables would give a mode the words
    // of another.
    static const char* const start[] = {"印刷開始", "保存", "メタファイルの保存"};
    static const char* const question[] = {"印刷を開始しますか。", "保存データの転送を始めますか",
                                           "保存データの転送を始めますか"};
    TOutputDialogValues v;
    v.mode = mode;
    v.fileName = file;
    v.document = doc;
    // The dialog's values carry CP932 bytes, so the UTF-8 literals go through QString first. The
    // tests then compare the widget texts with the UTF-8 originals, which checks the way back as
    // well.
    v.startCaption = QStringToCp932(U(start[int(mode)]));
    v.question = QStringToCp932(U(question[int(mode)]));
    return v;
}

// The next modal dialog, once it shows, handled by act.
void WhenModal(std::function<void(QWidget*)> act)
{
    // Must be called before the click that opens the modal dialog, because that click does not
    // return until the dialog is closed. The zero timer waits in the queue and fires inside the
    // modal dialog's own event loop.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = nullptr;
        (void)QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000);
        // The result of the wait is dropped, so after five seconds without a modal window act
        // receives null and has to check for it.
        act(modal);
    });
}

// Gives each test a document with one line on one layer, a printer of known measures, recorded
// prompts and an empty folder. Tests change options_, printer_ or the clipboard first, then build
// a dialog with Dialog(), run it with Start() and look at what was left behind.
class NowPrintDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // The run's texts name the document by this path without its extension, which is why the
        // tests expect "/data/plan" in them.
        doc_.FileName = "/data/plan.vp3";
        TGLayar* layer = doc_.CreateLayer(0, "0", true, true, true, true, true, 1.0);
        ASSERT_NE(layer, nullptr);
        auto* line = new TSen(20, 20, 80, 80);
        line->penWidth = 0.5;
        layer->AddChild(line);
        // A printable area of exactly 200 x 287 mm (254 dpi: 10 pixels a mm).
        PrinterMetrics m;
        // At 254 dpi ten pixels make one millimetre, so 2000 x 2870 pixels are 200 x 287 mm, and
        // every expected size in the tests follows from that. The offsets and the larger paper
        // size must not show in the output sizes.
        m.dpiX = m.dpiY = 254;
        m.paperWidth = 2100;
        m.paperHeight = 2970;
        m.printableWidth = 2000;
        m.printableHeight = 2870;
        m.offsetX = 40;
        m.offsetY = 60;
        printer_.SetMetrics(m);
    }
    // Only forms the path; nothing is created, so a test can check afterwards whether the run made
    // the file.
    AnsiString File(const char* name) const { return FromFileSystemPath(temp_.filePath(name).toStdString()); }
    // The dialog is shown, not executed modally, so control returns to the test, which then drives
    // it by clicks. Set options_ before calling this.
    std::unique_ptr<TNowPrintDlg> Dialog(TOutputMode mode, const AnsiString& file = AnsiString())
    {
        auto dialog = std::make_unique<TNowPrintDlg>(nullptr, Values(mode, file, &doc_), options_);
        dialog->show();
        return dialog;
    }
    // Starts the run and waits until the dialog has closed after it.
    static void Start(TNowPrintDlg& dialog)
    {
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        // A failed ASSERT here leaves only Start(), not the test that called it, so the caller's
        // own checks still run after a timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000));
    }
    // Needs at least one recorded text. The question asked before the run is already the first, so
    // this holds even when the run ends at once.
    static QString LastText(const TNowPrintDlg& dialog) { return dialog.LabelTexts().back(); }

    TPageData doc_;
    TOptionValues options_;
    FixedPrinterService printer_;
    // Each scoped object is built from the member above it and must stay below it. Members are
    // destroyed in reverse order, so the installation is undone while the service or prompter
    // still exists.
    ScopedPrinterService installedPrinter_{printer_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    QTemporaryDir temp_;
};

TEST_F(NowPrintDlgTest, EachModeAsksInItsOwnWords)
{
    const struct {
        TOutputMode mode;
        const char* button;
        const char* label;
    } cases[] = {{TOutputMode::Printer, "印刷開始", "印刷を開始しますか。"},
                 {TOutputMode::Bitmap, "保存", "保存データの転送を始めますか"},
                 {TOutputMode::Metafile, "メタファイルの保存", "保存データの転送を始めますか"}};
    for (const auto& c : cases) {
        const auto dialog = Dialog(c.mode);
        EXPECT_EQ(dialog->Button1->text(), U(c.button));
        EXPECT_EQ(dialog->Label1->text(), U(c.label));
        EXPECT_EQ(dialog->windowTitle(), U("確認"));
        EXPECT_FALSE(dialog->ProgressBar1->isVisible());
        EXPECT_TRUE(dialog->ResolutionButton->isVisible());
    }
}

TEST_F(NowPrintDlgTest, MetafileAndBitmapOfThePrintableAreaAt200Dpi)
{
    const AnsiString emf = File("plan.emf"), bmp = File("plan.bmp");
    {
        const auto dialog = Dialog(TOutputMode::Metafile, emf);
        Start(*dialog);
        EXPECT_EQ(dialog->Result(), TOutputResult::Done);
    }
    const std::optional<EmfDocument> read = ReadEmfFile(emf);
    ASSERT_TRUE(read);
    // 200 mm at 200 dpi is 200 / 25.4 * 200 = 1574.8 pixels and 287 mm is 2259.8; both are cut
    // down, not rounded, to 1574 x 2259. The bitmap below must come out at the same size.
    EXPECT_EQ(read->header.device, QSize(1574, 2259));
    // The metafile is on the clipboard too.
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(emf, bytes));
    // Compared byte for byte with the file, so the clipboard copy cannot be a second rendering
    // that differs from the saved one.
    EXPECT_EQ(clip->data("image/x-emf").toStdString(), bytes);
    {
        const auto dialog = Dialog(TOutputMode::Bitmap, bmp);
        Start(*dialog);
    }
    EXPECT_EQ(QImage(QString::fromStdString(FileSystemPath(bmp)), "BMP").size(), QSize(1574, 2259));
}

TEST_F(NowPrintDlgTest, TheLabelFollowsTheRun)
{
    const auto dialog = Dialog(TOutputMode::Metafile, File("plan.emf"));
    Start(*dialog);
    // The whole list is compared, so an extra, missing or reordered text fails too. The question
    // is in it because the label's text before the start is recorded as well.
    const std::vector<QString> expected = {U("保存データの転送を始めますか"), U("/data/planのデータを転送中"),
                                           U("/data/planのデータを保存中"), U("/data/planのデータを保存しました。")};
    EXPECT_EQ(dialog->LabelTexts(), expected);
    EXPECT_EQ(doc_.CancelRequested, 0);
}

TEST_F(NowPrintDlgTest, ResolutionDialogKeepsTheResolutionWhenCancelled)
{
    const auto dialog = Dialog(TOutputMode::Printer);
    // Queues the answer to the resolution dialog and returns at once; the click that follows opens
    // the dialog. The lambda copies both arguments, since choose() has returned by the time it
    // runs.
    const auto choose = [](const char* dpi, bool ok) {
        WhenModal([dpi, ok](QWidget* modal) {
            // The cast gives null for a modal window of another kind and also when none appeared,
            // so one check covers both.
            auto* res = dynamic_cast<TResolutionDlg*>(modal);
            ASSERT_NE(res, nullptr);
            EXPECT_EQ(res->ComboBox1->count(), 6);
            res->ComboBox1->setCurrentText(U(dpi));
            QTest::mouseClick(ok ? res->OKBtn : res->CancelBtn, Qt::LeftButton);
        });
    };
    choose("600", false);
    QTest::mouseClick(dialog->ResolutionButton, Qt::LeftButton);
    EXPECT_EQ(dialog->printResolution, 300);
    choose("600", true);
    QTest::mouseClick(dialog->ResolutionButton, Qt::LeftButton);
    EXPECT_EQ(dialog->printResolution, 600);
    // The mode is Printer, so the accepted 600 goes to the print resolution alone and the
    // resolution for files keeps its 200.
    EXPECT_EQ(dialog->fileResolution, 200);
}

TEST_F(NowPrintDlgTest, EmptyZoomBoxPrintsAtZoomOne)
{
    QImage pages[2];
    // A zoom of 0.0 is how an empty box arrives in the options. The page it prints must look the
    // same as the one printed at 1.0.
    for (const double zoom : {1.0, 0.0}) {
        options_.printZoom = zoom;
        const auto dialog = Dialog(TOutputMode::Printer);
        Start(*dialog);
        // Both rounds use the same printer, so a count of one after the second run means the list
        // holds the pages of the latest job alone.
        ASSERT_EQ(printer_.Pages().size(), 1u);
        QImage& image = pages[zoom == 0.0];
        // The recorded page is a list of drawing commands, so it is replayed into an image of the
        // printable area, 2000 x 2870 pixels, to be compared by pixels. The fill is needed because
        // a new QImage starts with undefined contents.
        image = QImage(2000, 2870, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawPicture(0, 0, printer_.Pages().front());
    }
    EXPECT_EQ(pages[0], pages[1]);
}

TEST_F(NowPrintDlgTest, CancelBeforeTheStartClosesWithoutOutput)
{
    const AnsiString bmp = File("plan.bmp");
    for (const TOutputMode mode : {TOutputMode::Printer, TOutputMode::Bitmap}) {
        const auto dialog = Dialog(mode, bmp);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        // QDialog's result() tells how the dialog was closed; the dialog's own Result(), with a
        // capital, tells how the output ended.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(printer_.JobCount(), 0);
    EXPECT_FALSE(FileExists(bmp));
}

TEST_F(NowPrintDlgTest, CancelDuringTheSecondTileAbortsTheJob)
{
    const auto dialog = Dialog(TOutputMode::Printer);
    // At 300 dpi the area is 2362 x 3389 pixels, and tiles of at most 1024 make three across and
    // four down. Without the limit there might be no second tile to cancel in.
    dialog->SetTileLimit(1024);  // 3 x 4 tiles at 300 dpi
    int tilesSeen = 0;
    QObject::connect(dialog->ProgressBar1, &QProgressBar::valueChanged, dialog.get(), [&](int value) {
        // The value 1 means one tile is done and the run is still going, so the click arrives from
        // within the run. The counter keeps it to a single click should the bar report 1 again.
        if (value == 1 && tilesSeen++ == 0)
            QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    Start(*dialog);
    EXPECT_EQ(printer_.State(), FixedPrinterService::JobState::Aborted);
    EXPECT_TRUE(printer_.Pages().empty());
    EXPECT_EQ(dialog->Result(), TOutputResult::Cancelled);
    EXPECT_EQ(LastText(*dialog), U("/data/planのデータの出力を中止しました。"));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(NowPrintDlgTest, PageWithoutLayersStartsNoJob)
{
    // A page without layers has nothing to draw. The dialog must still close by itself after the
    // start, or Start() would time out, but no job may reach the printer.
    TPageData empty;
    TNowPrintDlg dialog(nullptr, Values(TOutputMode::Printer, AnsiString(), &empty), options_);
    dialog.show();
    Start(dialog);
    EXPECT_EQ(printer_.JobCount(), 0);
}

TEST_F(NowPrintDlgTest, FailuresWriteNothingAndEndWithTheStopText)
{
    // A known text on the clipboard shows whether a failed run touched it; a metafile run that
    // succeeds replaces it.
    QGuiApplication::clipboard()->setText(U("before"));
    // The folder "missing" is never made, so the file cannot be created in it.
    const AnsiString nowhere = File("missing/plan.emf");
    {
        const auto dialog = Dialog(TOutputMode::Metafile, nowhere);
        Start(*dialog);
        EXPECT_EQ(dialog->Result(), TOutputResult::Failed);
        EXPECT_EQ(LastText(*dialog), U("/data/planのデータの保存を中止しました。"));
    }
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"[ ") + nowhere + Sjis(u8" ]\nに保存できませんでした。"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), U("before"));
    {
        const auto dialog = Dialog(TOutputMode::Bitmap, File("missing/plan.bmp"));
        Start(*dialog);
        EXPECT_EQ(LastText(*dialog), U("/data/planのデータの保存を中止しました。"));
    }
    {
        // A job the printer refuses.
        printer_.SetInstalled(false);
        const auto dialog = Dialog(TOutputMode::Printer);
        Start(*dialog);
        // A failed print job speaks of output being stopped, while the two file modes above speak
        // of saving being stopped.
        EXPECT_EQ(LastText(*dialog), U("/data/planのデータの出力を中止しました。"));
    }
    EXPECT_FALSE(FileExists(nowhere));
}

// A picture file that cannot be made or written says the real cause: the
// file named where it cannot go, the disk full only when it is; neither is
// a want of memory. Nothing is written and the clipboard keeps what it had.
TEST_F(NowPrintDlgTest, AFileNotWrittenSaysWhy)
{
    // An ordinary file used as if it were a folder: a path below notes.txt cannot be opened for
    // writing, whatever rights the user has.
    const AnsiString notes = File("notes.txt");
    ASSERT_TRUE(SafeSaveFile(notes, "a file"));
    const AnsiString diskFull = Sjis(u8"ファイル作成を失敗しました\nディスク容量が足りない可能性があります。");
    const auto notSaved = [](const AnsiString& name) { return Sjis(u8"[ ") + name + Sjis(u8" ]\nに保存できませんでした。"); };
    struct Case {
        const char* what;
        TOutputMode mode;
        AnsiString file;
        int error;  // the disk's answer to the file's writes, 0 for none
        AnsiString said;
    };
    // A full disk and a spent quota share the message about space. A device error must not, and
    // gets the message naming the file, as an impossible folder does.
    const Case cases[] = {
        {"metafile, in a folder that is a file", TOutputMode::Metafile, notes + "/plan.emf", 0,
         notSaved(notes + "/plan.emf")},
        {"metafile, in a folder of the system", TOutputMode::Metafile, AnsiString("/proc/plan.emf"), 0,
         notSaved("/proc/plan.emf")},
        {"metafile, the disk full", TOutputMode::Metafile, File("plan.emf"), ENOSPC, diskFull},
        {"metafile, the quota spent", TOutputMode::Metafile, File("plan.emf"), EDQUOT, diskFull},
        {"metafile, the device failing", TOutputMode::Metafile, File("plan.emf"), EIO, notSaved(File("plan.emf"))},
        {"bitmap, in a folder that is a file", TOutputMode::Bitmap, notes + "/plan.bmp", 0,
         notSaved(notes + "/plan.bmp")},
        {"bitmap, the disk full", TOutputMode::Bitmap, File("plan.bmp"), ENOSPC, diskFull},
        {"bitmap, the device failing", TOutputMode::Bitmap, File("plan.bmp"), EIO, notSaved(File("plan.bmp"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QGuiApplication::clipboard()->setText(U("before"));
        // Lives to the end of the loop body, so the fault covers the whole run and is gone before
        // the next case starts.
        std::optional<SaveFault> fault;
        if (c.error != 0)
            fault.emplace(c.error, "/" + ExtractFileName(c.file));
        // The prompter gathers messages over all cases, so the count is taken first, and exactly
        // one more is allowed per failure.
        const std::size_t before = prompter_.Texts().size();
        {
            const auto dialog = Dialog(c.mode, c.file);
            Start(*dialog);
            EXPECT_EQ(dialog->Result(), TOutputResult::Failed);
            EXPECT_EQ(LastText(*dialog), U("/data/planのデータの保存を中止しました。"));
        }
        ASSERT_EQ(prompter_.Texts().size(), before + 1);
        EXPECT_EQ(prompter_.Texts().back(), c.said);
        EXPECT_FALSE(FileExists(c.file));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), U("before"));
    }
}

TEST_F(NowPrintDlgTest, StripValuesNoOutputCanAddressAreRefused)
{
    // Not zero, so it is not taken as an empty box and printed at zoom one. The run has to refuse
    // it with a single message, before any job is started.
    options_.printZoom = 1e-9;
    const auto dialog = Dialog(TOutputMode::Printer);
    Start(*dialog);
    EXPECT_EQ(printer_.JobCount(), 0);
    EXPECT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(LastText(*dialog), U("/data/planのデータの出力を中止しました。"));
}

}  // namespace
