#pragma once
#include "platform/ansistring.h"
#include "platform/seam.h"
#include <QPicture>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QWidget;

// Which way the paper lies in the printer.
enum class PrinterOrientation { Portrait, Landscape };

// The sheet of the current printer as its driver reports it, in printer
// pixels. The printable area starts offsetX/offsetY pixels from the paper's
// top left corner.
struct PrinterMetrics {
    int dpiX = 0;
    int dpiY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
    int paperWidth = 0;
    int paperHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    // The driver's own enlargement in percent, when it has one.
    std::optional<int> scalePercent;

    bool operator==(const PrinterMetrics&) const = default;
};

// Everything the program asks of the printer goes through the current
// PrinterService: by default the printer of the desktop (QtPrinterService
// below), in tests a FixedPrinterService with known metrics that records the
// pages instead of printing them.
class PrinterService {
public:
    virtual ~PrinterService() = default;

    // True when there is a printer to print on.
    virtual bool IsInstalled() = 0;
    virtual PrinterMetrics Metrics() = 0;

    // Where the job goes instead of the printer, a PDF file (CP932 path);
    // empty for the printer itself. The PDF printer needs a file.
    virtual void SetOutputFileName(const AnsiString& path) = 0;

    // Starts a print job and returns the painter of its first page: printer
    // pixels, (0, 0) at the top left corner of the printable area, y down.
    // The painter belongs to the service and lives until EndDoc or Abort.
    // Null when the job cannot start (or one is already running).
    virtual QPainter* BeginDoc(const AnsiString& title) = 0;
    // Ends the page and starts the next one on the same painter. False
    // outside a job.
    virtual bool NewPage() = 0;
    // Finishes the job and hands it to the printer. False when no job runs
    // or the job could not be completed.
    virtual bool EndDoc() = 0;
    // Drops the job: what was painted is not printed.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;

    // The paper's orientation: the metrics follow it (a landscape sheet
    // is as wide as the portrait one is high).
    virtual PrinterOrientation Orientation() = 0;
    virtual void SetOrientation(PrinterOrientation orientation) = 0;
    // The printer setup dialog, in which the user may change the paper and
    // its orientation; true when the user confirms it.
    virtual bool Setup(QWidget* parent) = 0;
};

PrinterService& CurrentPrinter();

// Whether start-up finds a printer (the current service's IsInstalled).
bool PrinterInstalled();

// Installs a printer service for the guard's lifetime and then restores the
// one before it.
using ScopedPrinterService = ScopedSeam<PrinterService>;

// A printer for tests: fixed metrics, and pages recorded as pictures in
// printer pixels instead of being printed. The default sheet is A4 portrait
// at 600 dpi with unequal margins, so that swapped fields show. Turned to
// landscape, its metrics give width and height, and the margins, turned a
// quarter. Its setup dialog answers as scripted: each reply confirms (with
// the orientation the user chose, if any) or cancels; unscripted, it is
// cancelled.
class FixedPrinterService : public PrinterService {
public:
    enum class JobState { None, Printing, Ended, Aborted };

    static PrinterMetrics A4At600Dpi();

    explicit FixedPrinterService(const PrinterMetrics& metrics = A4At600Dpi());
    ~FixedPrinterService() override;

    bool IsInstalled() override { return installed_; }
    PrinterMetrics Metrics() override;
    void SetOutputFileName(const AnsiString& path) override { outputFileName_ = path; }
    QPainter* BeginDoc(const AnsiString& title) override;
    bool NewPage() override;
    bool EndDoc() override;
    void Abort() override;
    bool Printing() const override { return state_ == JobState::Printing; }
    PrinterOrientation Orientation() override { return orientation_; }
    void SetOrientation(PrinterOrientation orientation) override { orientation_ = orientation; }
    bool Setup(QWidget* parent) override;

    void AddSetupConfirm() { setups_.AddChoice(std::nullopt); }
    void AddSetupChoice(PrinterOrientation orientation) { setups_.AddChoice(orientation); }
    void AddSetupCancel() { setups_.AddCancel(); }
    int SetupCount() const { return setupCount_; }

    void SetInstalled(bool installed) { installed_ = installed; }
    void SetMetrics(const PrinterMetrics& metrics) { metrics_ = metrics; }

    // The last job: its title, output file, state and pages (the page being
    // painted is added when it ends; an aborted job keeps the pages ended
    // before the abort).
    const AnsiString& Title() const { return title_; }
    const AnsiString& OutputFileName() const { return outputFileName_; }
    JobState State() const { return state_; }
    const std::vector<QPicture>& Pages() const { return pages_; }
    int JobCount() const { return jobs_; }

private:
    void FinishPage();

    PrinterMetrics metrics_;  // portrait
    PrinterOrientation orientation_ = PrinterOrientation::Portrait;
    ScriptedReplies<std::optional<PrinterOrientation>> setups_;
    int setupCount_ = 0;
    bool installed_ = true;
    AnsiString outputFileName_;
    AnsiString title_;
    JobState state_ = JobState::None;
    int jobs_ = 0;
    std::vector<QPicture> pages_;
    QPicture page_;
    std::unique_ptr<QPainter> painter_;
};

class QPrinter;

// The desktop's printer through Qt: the default printer, or the first one
// that the print system offers. With no printer configured (as on most test
// machines) the PDF printer counts as the installed printer, with an A4
// sheet at its own resolution. The printer is made on first use (the first
// document window's paper, a print job), which needs the application
// object and loads the print system's libraries.
class QtPrinterService : public PrinterService {
public:
    QtPrinterService();
    ~QtPrinterService() override;

    // Until the printer is made, answered without the print system (whose
    // libraries take long to load): a printer always stands ready where
    // there is an application object, the one the print system offers or
    // else the PDF printer. Once it is made, the printer's own answer.
    bool IsInstalled() override;
    PrinterMetrics Metrics() override;
    void SetOutputFileName(const AnsiString& path) override;
    QPainter* BeginDoc(const AnsiString& title) override;
    bool NewPage() override;
    bool EndDoc() override;
    void Abort() override;
    bool Printing() const override { return painter_ != nullptr; }
    PrinterOrientation Orientation() override;
    void SetOrientation(PrinterOrientation orientation) override;
    // Qt's page setup dialog over the printer.
    bool Setup(QWidget* parent) override;

    // The printer itself, for the print dialog that chooses and sets it up.
    QPrinter& Printer();
    // True while the PDF printer stands in for a missing one.
    bool IsPdfPrinter();

    // Whether the printer has been made (the print system loaded).
    bool Made() const { return printer_ != nullptr; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

