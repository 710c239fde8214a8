#include "platform/printer.h"

#include "platform/encoding.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <climits>
#include <utility>
#include <cmath>

namespace {

// Printer rectangles come as reals; NaN and values beyond int become defined.
int ToPixels(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::floor(v + 0.5);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

QString QtPath(const AnsiString& path)
{
    return QString::fromStdString(FileSystemPath(path));
}

}  // namespace

PrinterService& CurrentPrinter()
{
    // Never destroyed: its printer must not outlive the application's plugins
    // in a destructor that runs after main.
    static QtPrinterService* desktop = new QtPrinterService;
    return CurrentSeam<PrinterService>(*desktop);
}

bool PrinterInstalled()
{
    return CurrentPrinter().IsInstalled();
}

// ---- fixed printer ----

PrinterMetrics FixedPrinterService::A4At600Dpi()
{
    PrinterMetrics m;
    m.dpiX = 600;
    m.dpiY = 600;
    m.paperWidth = 4960;   // 210 mm
    m.paperHeight = 7016;  // 297 mm
    m.offsetX = 100;
    m.offsetY = 120;
    m.printableWidth = 4960 - 100 - 90;
    m.printableHeight = 7016 - 120 - 150;
    return m;
}

FixedPrinterService::FixedPrinterService(const PrinterMetrics& metrics) : metrics_(metrics) {}

PrinterMetrics FixedPrinterService::Metrics()
{
    if (orientation_ == PrinterOrientation::Portrait)
        return metrics_;
    // The sheet turned a quarter anticlockwise: the portrait's right margin
    // comes to the top, its top margin to the left.
    PrinterMetrics m = metrics_;
    std::swap(m.dpiX, m.dpiY);
    std::swap(m.paperWidth, m.paperHeight);
    std::swap(m.printableWidth, m.printableHeight);
    m.offsetX = metrics_.offsetY;
    m.offsetY = metrics_.paperWidth - metrics_.printableWidth - metrics_.offsetX;
    return m;
}

bool FixedPrinterService::Setup(QWidget*)
{
    ++setupCount_;
    std::optional<PrinterOrientation> choice;
    if (!setups_.Take(choice))
        return false;
    if (choice)
        orientation_ = *choice;
    return true;
}

FixedPrinterService::~FixedPrinterService()
{
    if (painter_)
        painter_->end();
}

QPainter* FixedPrinterService::BeginDoc(const AnsiString& title)
{
    if (state_ == JobState::Printing || !installed_)
        return nullptr;
    title_ = title;
    pages_.clear();
    page_ = QPicture();
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&page_)) {
        painter_.reset();
        return nullptr;
    }
    state_ = JobState::Printing;
    ++jobs_;
    return painter_.get();
}

void FixedPrinterService::FinishPage()
{
    painter_->end();
    pages_.push_back(page_);
    page_ = QPicture();
}

bool FixedPrinterService::NewPage()
{
    if (state_ != JobState::Printing)
        return false;
    FinishPage();
    return painter_->begin(&page_);
}

bool FixedPrinterService::EndDoc()
{
    if (state_ != JobState::Printing)
        return false;
    FinishPage();
    painter_.reset();
    state_ = JobState::Ended;
    return true;
}

void FixedPrinterService::Abort()
{
    if (state_ != JobState::Printing)
        return;
    painter_->end();
    painter_.reset();
    page_ = QPicture();
    state_ = JobState::Aborted;
}

// ---- the desktop's printer ----

QtPrinterService::QtPrinterService() = default;

QtPrinterService::~QtPrinterService()
{
    if (painter_)
        Abort();
}

QPrinter& QtPrinterService::Printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty()) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setPageSize(QPageSize(QPageSize::A4));
            printer_->setPageOrientation(QPageLayout::Portrait);
        } else if (printer_->printerName().isEmpty()) {
            printer_->setPrinterName(printers.front().printerName());
        }
    }
    return *printer_;
}

PrinterOrientation QtPrinterService::Orientation()
{
    return Printer().pageLayout().orientation() == QPageLayout::Landscape ? PrinterOrientation::Landscape
                                                                           : PrinterOrientation::Portrait;
}

void QtPrinterService::SetOrientation(PrinterOrientation orientation)
{
    // Not while a job prints on the sheet.
    if (painter_)
        return;
    Printer().setPageOrientation(orientation == PrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
}

bool QtPrinterService::Setup(QWidget* parent)
{
    if (painter_)
        return false;
    QPageSetupDialog dialog(&Printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrinterService::IsPdfPrinter()
{
    return Printer().outputFormat() == QPrinter::PdfFormat;
}

bool QtPrinterService::IsInstalled()
{
    if (!printer_)
        return QCoreApplication::instance() != nullptr;
    return Printer().isValid();
}

PrinterMetrics QtPrinterService::Metrics()
{
    QPrinter& printer = Printer();
    PrinterMetrics m;
    // A resolution of 0 would make every millimetre value infinite.
    m.dpiX = std::max(1, printer.logicalDpiX());
    m.dpiY = std::max(1, printer.logicalDpiY());
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    m.paperWidth = ToPixels(paper.width());
    m.paperHeight = ToPixels(paper.height());
    m.printableWidth = ToPixels(page.width());
    m.printableHeight = ToPixels(page.height());
    m.offsetX = ToPixels(page.left() - paper.left());
    m.offsetY = ToPixels(page.top() - paper.top());
    // Qt's printers have no enlargement of their own.
    return m;
}

void QtPrinterService::SetOutputFileName(const AnsiString& path)
{
    if (painter_)
        return;
    QPrinter& printer = Printer();
    const QString name = path.empty() ? QString() : QtPath(path);
    // An empty name would switch the PDF printer to a native one that does
    // not exist.
    if (name.isEmpty() && printer.outputFormat() == QPrinter::PdfFormat)
        return;
    if (printer.outputFileName() != name)
        printer.setOutputFileName(name);
}

QPainter* QtPrinterService::BeginDoc(const AnsiString& title)
{
    if (painter_)
        return nullptr;
    QPrinter& printer = Printer();
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return nullptr;
    printer.setDocName(Cp932ToQString(title));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer)) {
        painter_.reset();
        return nullptr;
    }
    return painter_.get();
}

bool QtPrinterService::NewPage()
{
    return painter_ && printer_->newPage();
}

bool QtPrinterService::EndDoc()
{
    if (!painter_)
        return false;
    const bool ok = painter_->end() && printer_->printerState() != QPrinter::Error;
    painter_.reset();
    return ok;
}

void QtPrinterService::Abort()
{
    if (!painter_)
        return;
    const bool aborted = printer_->abort();
    painter_->end();
    painter_.reset();
    // The PDF printer cannot abort: what it wrote is removed instead.
    if (!aborted && printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
        QFile::remove(printer_->outputFileName());
}
