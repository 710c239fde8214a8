/*
 * Exercises the printer seam: a scoped guard decides which service CurrentPrinter() answers with,
 * and a job runs from BeginDoc through painting and NewPage to EndDoc or Abort.
 * FixedPrinterService keeps its pages and job state in memory, so its tests can inspect what was
 * painted. QtPrinterService works on a real QPrinter, so what it can be held to depends on the
 * printers of the machine, and two of its tests skip some or all of their checks when one is
 * configured.
 */
#include "platform/encoding.h"
#include "platform/printer.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PrinterService, InstalledServiceAnswersUntilTheGuardEnds)
{
    // 827 by 1169 dots at 100 dpi is about 8.27 by 11.69 inches, an A4 sheet again, but in numbers
    // unlike the 600 dpi default. Equal metrics therefore show that this very service answered.
    PrinterMetrics small;
    small.dpiX = small.dpiY = 100;
    small.paperWidth = small.printableWidth = 827;
    small.paperHeight = small.printableHeight = 1169;
    FixedPrinterService outer(small);
    ScopedPrinterService a(outer);
    EXPECT_EQ(&CurrentPrinter(), &outer);
    EXPECT_EQ(CurrentPrinter().Metrics(), small);
    {
        FixedPrinterService inner;
        // Being uninstalled does not take the metrics away: the service still reports its default
        // sheet.
        inner.SetInstalled(false);
        ScopedPrinterService b(inner);
        EXPECT_FALSE(PrinterInstalled());
        EXPECT_EQ(CurrentPrinter().Metrics(), FixedPrinterService::A4At600Dpi());
    }
    // Guard b has ended here and put outer back, whose installed flag was never touched.
    EXPECT_TRUE(PrinterInstalled());
    EXPECT_EQ(&CurrentPrinter(), &outer);
}

TEST(PrinterService, FixedMetricsAreA4At600DpiWithUnequalMargins)
{
    const PrinterMetrics m = FixedPrinterService::A4At600Dpi();
    EXPECT_EQ(m.dpiX, 600);
    EXPECT_EQ(m.dpiY, 600);
    // 210 mm at 600 dpi is 4960.6 dots and 297 mm is 7015.7, so both expected sizes lie within one
    // dot of A4.
    EXPECT_EQ(m.paperWidth, 4960);
    EXPECT_EQ(m.paperHeight, 7016);
    EXPECT_FALSE(m.scalePercent.has_value());
    // The far margins are not stored; they are what the sheet has left after the offset and the
    // printable size.
    const int right = m.paperWidth - m.printableWidth - m.offsetX;
    const int bottom = m.paperHeight - m.printableHeight - m.offsetY;
    EXPECT_GT(right, 0);
    EXPECT_GT(bottom, 0);
    // All four margins differ, so a swapped field shows in a test.
    EXPECT_NE(m.offsetX, m.offsetY);
    EXPECT_NE(m.offsetX, right);
    EXPECT_NE(m.offsetY, bottom);
    EXPECT_NE(right, bottom);
}

TEST(PrinterService, FixedPrinterRecordsPagesOfAJob)
{
    FixedPrinterService printer;
    QPainter* painter = printer.BeginDoc(Sjis(u8"図面.vp3"));
    ASSERT_NE(painter, nullptr);
    EXPECT_TRUE(printer.Printing());
    // The refused call must leave the running job alone: the title checked below is still the
    // first one and JobCount() stays 1.
    EXPECT_EQ(printer.BeginDoc("second"), nullptr);  // one job at a time
    painter->fillRect(QRect(10, 20, 30, 40), Qt::black);
    EXPECT_TRUE(printer.NewPage());
    // The painter from BeginDoc stays in use after NewPage, and page two records only what is
    // painted from here on.
    painter->fillRect(QRect(0, 0, 5, 5), Qt::black);
    EXPECT_TRUE(printer.EndDoc());
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.State(), FixedPrinterService::JobState::Ended);
    EXPECT_EQ(printer.Title(), Sjis(u8"図面.vp3"));
    ASSERT_EQ(printer.Pages().size(), 2u);
    EXPECT_EQ(printer.Pages()[0].boundingRect(), QRect(10, 20, 30, 40));
    EXPECT_EQ(printer.Pages()[1].boundingRect(), QRect(0, 0, 5, 5));
    EXPECT_FALSE(printer.EndDoc());
    EXPECT_FALSE(printer.NewPage());
    EXPECT_EQ(printer.JobCount(), 1);
}

TEST(PrinterService, AbortedJobKeepsOnlyTheEndedPages)
{
    FixedPrinterService printer;
    QPainter* painter = printer.BeginDoc("job");
    ASSERT_NE(painter, nullptr);
    painter->drawLine(0, 0, 10, 10);
    ASSERT_TRUE(printer.NewPage());
    painter->drawLine(0, 0, 20, 20);
    // NewPage ended the first page, so it stays; the second was still open and is dropped, which
    // leaves one.
    printer.Abort();
    EXPECT_EQ(printer.State(), FixedPrinterService::JobState::Aborted);
    EXPECT_EQ(printer.Pages().size(), 1u);
    EXPECT_FALSE(printer.Printing());
    // A new job starts afresh.
    ASSERT_NE(printer.BeginDoc("next"), nullptr);
    EXPECT_TRUE(printer.Pages().empty());
    EXPECT_TRUE(printer.EndDoc());
    // The aborted job counts too, as JobCount() goes by jobs begun, not by jobs finished.
    EXPECT_EQ(printer.JobCount(), 2);
}

TEST(PrinterService, UninstalledFixedPrinterStartsNoJob)
{
    FixedPrinterService printer;
    printer.SetInstalled(false);
    EXPECT_EQ(printer.BeginDoc("job"), nullptr);
    EXPECT_EQ(printer.State(), FixedPrinterService::JobState::None);
}

// The desktop's printer: on machines without a configured printer it is the
// PDF printer with an A4 sheet.
TEST(QtPrinterService, CountsAsInstalledWithAnA4SheetWithoutPrinters)
{
    QtPrinterService service;
    EXPECT_TRUE(service.IsInstalled());
    const PrinterMetrics m = service.Metrics();
    EXPECT_GE(m.dpiX, 1);
    EXPECT_GE(m.dpiY, 1);
    EXPECT_GE(m.offsetX, 0);
    EXPECT_GE(m.offsetY, 0);
    EXPECT_LE(m.offsetX + m.printableWidth, m.paperWidth);
    EXPECT_LE(m.offsetY + m.printableHeight, m.paperHeight);
    EXPECT_FALSE(m.scalePercent.has_value());
    // The checks above hold for any printer; those below only for the PDF printer that stands in
    // when none is configured.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is configured here";
    EXPECT_TRUE(service.IsPdfPrinter());
    // Dots times 25.4 over dpi gives millimetres: 4960 dots at 600 dpi are 209.97 mm, well within
    // the half millimetre allowed for rounding.
    EXPECT_NEAR(m.paperWidth * 25.4 / m.dpiX, 210.0, 0.5);
    EXPECT_NEAR(m.paperHeight * 25.4 / m.dpiY, 297.0, 0.5);
}

// The start's check loads no print system: the printer is made on first
// use, and is then the printer it always was.
TEST(QtPrinterService, AnswersTheCheckWithoutThePrintSystemUntilFirstUse)
{
    QtPrinterService lazy, eager;
    EXPECT_TRUE(lazy.IsInstalled());
    // Must be asked before Metrics() below, which is the first call that makes the printer of
    // lazy.
    EXPECT_FALSE(lazy.Made());
    eager.Printer();
    EXPECT_TRUE(eager.Made());
    EXPECT_EQ(eager.IsInstalled(), eager.Printer().isValid());
    EXPECT_EQ(lazy.Metrics(), eager.Metrics());
    EXPECT_TRUE(lazy.Made());
    EXPECT_EQ(lazy.IsInstalled(), eager.IsInstalled());
    EXPECT_EQ(lazy.IsPdfPrinter(), eager.IsPdfPrinter());
    EXPECT_EQ(lazy.Printer().printerName(), eager.Printer().printerName());
    EXPECT_TRUE(lazy.Printer().pageLayout().isEquivalentTo(eager.Printer().pageLayout()));
}

TEST(QtPrinterService, PdfPrinterNeedsAFileAndWritesIt)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is configured here; nothing is printed on it";
    QtPrinterService service;
    EXPECT_EQ(service.BeginDoc("job"), nullptr);  // no file chosen

    QTemporaryDir dir;
    // The path is handed over in CP932, while the file is looked up below by its Unicode name, so
    // a wrong conversion inside the service would show as a missing file.
    const AnsiString path = QStringToCp932(dir.path()) + Sjis(u8"/印刷.pdf");
    service.SetOutputFileName(path);
    QPainter* painter = service.BeginDoc(Sjis(u8"図面"));
    ASSERT_NE(painter, nullptr);
    EXPECT_TRUE(service.Printing());
    painter->fillRect(QRect(100, 100, 500, 500), Qt::black);
    // The file is read only after EndDoc, since a PDF is complete only once its painting has
    // ended.
    EXPECT_TRUE(service.EndDoc());
    EXPECT_FALSE(service.Printing());
    QFile file(dir.path() + QStringLiteral("/印刷.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    file.close();

    // An aborted job leaves no file behind.
    const AnsiString second = QStringToCp932(dir.path()) + "/aborted.pdf";
    service.SetOutputFileName(second);
    painter = service.BeginDoc("job");
    ASSERT_NE(painter, nullptr);
    painter->drawLine(0, 0, 100, 100);
    service.Abort();
    EXPECT_FALSE(service.Printing());
    EXPECT_FALSE(QFile::exists(dir.path() + "/aborted.pdf"));
    EXPECT_FALSE(service.EndDoc());
}
