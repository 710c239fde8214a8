/*
 * Runs one print or page export from a small dialog, after letting the user change its resolution.
 * The start button's handler sets running_, calls the output routine of the mode, then sets ran_
 * and starts a single-shot timer whose timeout closes the dialog. The output routine gets the
 * dialog as its TOutputProgress, through which it can move the bar and pump the event loop, so
 * clicks, Escape and close requests can arrive in the middle of a run. The handlers tell the time
 * before, during and after a run apart by running_ and ran_. Cancelling during a run sets
 * document->CancelRequested and leaves the closing to the timer.
 */
#include "dialogs/nowprintdlg.h"

#include "document/pagedata.h"
#include "output/pagemetrics.h"
#include "platform/emf.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/notsaved.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <optional>

namespace {

// For literals of this source, which are UTF-8; texts held as AnsiString go through Cp932ToQString
// instead.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The dialogs' font: the Japanese UI font at 12 pixels.
QFont DialogFont()
{
    QFont font(Q("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    return font;
}

const char* const kPrintList[] = {"96", "120", "200", "300", "400", "600"};
const char* const kFileList[] = {"96", "120", "200", "300"};

// How long the final text stays before the dialog closes.
constexpr int kClosingPauseMs = 1000;

}  // namespace

// ---------------------------------------------------------------- resolution

TResolutionDlg::TResolutionDlg(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(Q("設定"));
    setFont(DialogFont());
    setFixedSize(384, 102);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setGeometry(8, 8, 281, 88);
    auto* label = new QLabel(Q("解像度"), this);
    label->setObjectName("Label1");
    label->move(25, 30);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(75, 25, 76, 22);
    auto* unit = new QLabel(Q("dpi"), this);
    unit->setObjectName("Label2");
    unit->move(165, 30);
    CheckBox1 = new QCheckBox(Q("出力スピードを優先してデータを転送する"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->move(30, 60);
    CheckBox1->setChecked(true);
    // clicked comes from the user's clicks and not from setChecked, so speedPriority_ has to start
    // out equal to the tick set just above; both are true.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { speedPriority_ = CheckBox1->isChecked(); });
    OKBtn = new QPushButton(Q("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(300, 8, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton(Q("キャンセル"), this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setGeometry(300, 38, 75, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TResolutionDlg::SetResolutionList(bool printList)
{
    ComboBox1->clear();
    if (printList) {
        for (const char* item : kPrintList)
            ComboBox1->addItem(Q(item));
        // An index into kPrintList: entry 3 is "300", which printResolution also starts with.
        // Reordering the array moves this default.
        ComboBox1->setCurrentIndex(3);
    } else {
        for (const char* item : kFileList)
            ComboBox1->addItem(Q(item));
        // Entry 2 of kFileList is "200", the value fileResolution starts with.
        ComboBox1->setCurrentIndex(2);
    }
}

void TResolutionDlg::SelectResolution(int dpi)
{
    // Compares the whole text, so 96 finds "96", while 150 finds nothing and the choice made by
    // SetResolutionList stays. The list therefore has to be filled first.
    const int index = ComboBox1->findText(QString::number(dpi));
    if (index >= 0)
        ComboBox1->setCurrentIndex(index);
}

// An empty list has an empty current text, which reads as 0 dpi, so SetResolutionList must have
// run before this is asked.
int TResolutionDlg::GetResolution() const { return ComboBox1->currentText().toInt(); }

// -------------------------------------------------------------------- output

TNowPrintDlg::TNowPrintDlg(QWidget* owner, const TOutputDialogValues& values, const TOptionValues& options)
    : QDialog(owner), mode(values.mode), fileName(values.fileName), document(values.document), options_(options)
{
    setWindowTitle(Q("確認"));
    setFont(DialogFont());
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(25, 20, 290, 16);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(25, 40, 281, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    ResolutionButton = new QPushButton(Q("解像度"), this);
    ResolutionButton->setObjectName("ResolutionButton");
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    CancelBtn = new QPushButton(Q("キャンセル"), this);
    CancelBtn->setObjectName("CancelBtn");
    // An empty caption or question from the opener falls back to the printing texts; the opener's
    // own texts are CP932.
    Button1->setText(values.startCaption.empty() ? Q("印刷開始") : Cp932ToQString(values.startCaption));
    SetLabel(values.question.empty() ? Q("印刷を開始しますか。") : Cp932ToQString(values.question));
    // The buttons' row keeps its design places (the resolution button on
    // the left, the start and cancel buttons on the right) while each
    // button is at least as wide as its caption needs: the opener's start
    // caption ("メタファイルの保存") is wider than the design's 75 pixels.
    const struct {
        QPushButton* button;
        int width;
    } row[] = {{ResolutionButton, 56}, {Button1, 75}, {CancelBtn, 75}};
    for (const auto& [button, width] : row) {
        button->setMinimumWidth(width);
        button->setFixedHeight(25);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(ResolutionButton);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    // The label and the bar are placed by fixed geometry outside this layout. The bar ends at 40 +
    // 17 = 57, so the top margin of 75 keeps the button row clear of it.
    layout->setContentsMargins(25, 75, 16, 12);
    layout->addLayout(buttons);
    setFixedSize(QSize(330, 112).expandedTo(layout->sizeHint()));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(ResolutionButton, &QPushButton::clicked, this, [this] { ResolutionButtonClick(); });
    closing_ = new QTimer(this);
    closing_->setSingleShot(true);
    // Rejected tells the opener of a cancel during the run. A run that failed without a cancel
    // closes as Accepted too, so how it ended has to be read from Result().
    connect(closing_, &QTimer::timeout, this, [this] { done(cancelledInRun_ ? Rejected : Accepted); });
}

TNowPrintDlg::~TNowPrintDlg() = default;

// Repaints at once, because a running output may not return to the event loop for a while, and
// records the text for LabelTexts().
void TNowPrintDlg::SetLabel(const QString& text)
{
    Label1->setText(text);
    Label1->repaint();
    labelTexts_.push_back(text);
}

QString TNowPrintDlg::DocumentName() const
{
    if (document == nullptr)
        return QString();
    return Cp932ToQString(ChangeFileExt(document->FileName, ""));
}

TPageOutputSettings TNowPrintDlg::Settings(int dpi) const
{
    TPageOutputSettings s;
    s.dpi = dpi;
    s.speedPriority = speedPriority;
    s.colour = options_.printColor;
    s.blackLines = options_.printBlackLines;
    // An empty zoom box reads 0, which prints at 1.
    const double zoom = options_.printZoom;
    // Zero, negative and non-finite zooms become 1. RunBitmap and RunPrinter divide by this value,
    // so it must stay above zero.
    s.zoom = std::isfinite(zoom) && zoom > 0.0 ? zoom : 1.0;
    s.originX = options_.printOriginX;
    s.originY = options_.printOriginY;
    s.tileLimit = tileLimit_;
    return s;
}

void TNowPrintDlg::Button1Click()
{
    // Events are pumped during a run, so a second start can arrive inside the first one. ran_
    // limits a dialog to one run, and without a document the button does nothing.
    if (running_ || ran_ || document == nullptr)
        return;
    running_ = true;
    ResolutionButton->setEnabled(false);
    Button1->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    SetLabel(DocumentName() + Q("のデータを転送中"));
    switch (mode) {
    case TOutputMode::Metafile: result_ = RunMetafile(); break;
    case TOutputMode::Bitmap: result_ = RunBitmap(); break;
    case TOutputMode::Printer: result_ = RunPrinter(); break;
    }
    // A cancel may arrive after the output routine last looked at the flag. Its Done then still
    // counts as cancelled, and the label says so.
    if (result_ == TOutputResult::Done && document->CancelRequested != 0)
        result_ = TOutputResult::Cancelled;
    ProgressBar1->setValue(ProgressBar1->maximum());
    const bool done = result_ == TOutputResult::Done;
    if (mode == TOutputMode::Printer)
        SetLabel(DocumentName() + (done ? Q("のデータを出力しました。") : Q("のデータの出力を中止しました。")));
    else
        SetLabel(DocumentName() + (done ? Q("のデータを保存しました。") : Q("のデータの保存を中止しました。")));
    // Clicks still waiting are delivered while running_ is set, so a late cancel takes the in-run
    // path: the dialog closes as Rejected, although result_ is already settled. Clearing
    // CancelRequested comes after this, or such a click would leave the flag set on the document.
    QCoreApplication::processEvents();
    document->CancelRequested = 0;
    running_ = false;
    ran_ = true;
    // The final text stays a second; the dialog stays responsive meanwhile.
    closing_->start(kClosingPauseMs);
}

TOutputResult TNowPrintDlg::RunMetafile()
{
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    QCoreApplication::processEvents();
    const std::optional<QSize> size = OutputPictureSize(fileResolution, info);
    if (!size) {
        ShowMessage(Sjis(u8"プリンターの用紙を読み取れませんでした。"));
        return TOutputResult::Failed;
    }
    try {
        const double dpi = fileResolution;
        // Frame size in hundredths of a millimetre, 2540 to the inch. At 200 dpi a width of 1654
        // pixels is 8.27 inches, which gives 21006.
        const QSize frame(int(std::llround(size->width() / dpi * 2540.0)), int(std::llround(size->height() / dpi * 2540.0)));
        EmfRecorder metafile(EmfDevice::AtResolution(size->width(), size->height(), dpi), frame,
                             Cp932ToQString(ExtractFileName(document->FileName)));
        const TOutputResult result =
            ExportPageMetafile(*document, metafile, *size, Settings(fileResolution), info, this);
        // Leaves before the file is opened, so a cancelled or failed recording writes nothing. A
        // Done with the flag set is turned into Cancelled by Button1Click.
        if (result != TOutputResult::Done || document->CancelRequested != 0)
            return result;
        SetLabel(DocumentName() + Q("のデータを保存中"));
        SafeSaveStream file(fileName);
        if (!metafile.SaveToFile(file)) {
            // The file could not be made or written: said by its cause, not
            // as a want of memory.
            ShowSaveFailed(fileName, file);
            return TOutputResult::Failed;
        }
        // Reached after a successful save, so the clipboard keeps its old content otherwise. The
        // byte array is a copy and the clipboard takes ownership of data, so neither depends on
        // the recorder, which ends with this block.
        auto* data = new QMimeData;
        const std::string& bytes = metafile.Finish();
        data->setData(QStringLiteral("image/x-emf"), QByteArray(bytes.data(), qsizetype(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
        return TOutputResult::Done;
    } catch (const std::exception&) {
        ShowMessage(Sjis(u8"保存に失敗しました。メモリ又はリソースが足りませんでした"));
        return TOutputResult::Failed;
    }
}

TOutputResult TNowPrintDlg::RunBitmap()
{
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    QCoreApplication::processEvents();
    const std::optional<QSize> size = OutputPictureSize(fileResolution, info);
    if (!size) {
        ShowMessage(Sjis(u8"プリンターの用紙を読み取れませんでした。"));
        return TOutputResult::Failed;
    }
    TPageOutputSettings s = Settings(fileResolution);
    // The user's origin on the printable area's lower left corner.
    s.originX -= info.offsetXMm / s.zoom;
    // The margins are divided by the zoom because the origin is scaled with the drawing: at zoom
    // 0.5 a margin of 4 mm moves the origin by 8.
    s.originY -= info.bottomMarginMm / s.zoom;
    try {
        return ExportPageBitmap(*document, fileName, *size, s, info, this);
    } catch (const std::exception&) {
        ShowMessage(Sjis(u8"保存に失敗しました。メモリ又はリソースが足りませんでした"));
        return TOutputResult::Failed;
    }
}

TOutputResult TNowPrintDlg::RunPrinter()
{
    QCoreApplication::processEvents();
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    // Printing uses printResolution, not fileResolution, and shifts the origin by the margins as
    // RunBitmap does; RunMetafile passes the origin unshifted.
    TPageOutputSettings s = Settings(printResolution);
    s.originX -= info.offsetXMm / s.zoom;
    s.originY -= info.bottomMarginMm / s.zoom;
    return PrintPage(*document, s, info, this);
}

void TNowPrintDlg::CancelBtnClick()
{
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    SetLabel(Q("中止処理をしています．．．"));
    if (document != nullptr)
        document->CancelRequested = 1;
    if (running_) {
        // The run sees the flag, stops and reports; the dialog closes after.
        cancelledInRun_ = true;
        return;
    }
    // After a run the closing timer may still be waiting. A click then closes the dialog at once,
    // and stopping the timer keeps done() from being called a second time.
    closing_->stop();
    done(Rejected);
}

void TNowPrintDlg::reject()
{
    if (running_) {
        CancelBtnClick();
        return;
    }
    if (ran_) {
        // The run's final text is showing: it closes on its own.
        return;
    }
    CancelBtnClick();
}

void TNowPrintDlg::closeEvent(QCloseEvent* event)
{
    if (running_ || ran_) {
        if (running_)
            CancelBtnClick();
        // Ignoring the event keeps the window open; the timer closes it after the final text was
        // shown.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TNowPrintDlg::ResolutionButtonClick()
{
    if (running_ || ran_)
        return;
    // Each click makes a new dialog; all go with this one.
    auto* dialog = new TResolutionDlg(this);
    const bool printer = mode == TOutputMode::Printer;
    dialog->SetResolutionList(printer);
    // When the list lacks the current resolution, the list's own default stays chosen and is taken
    // over on OK.
    dialog->SelectResolution(printer ? printResolution : fileResolution);
    if (dialog->exec() != QDialog::Accepted)
        return;
    (printer ? printResolution : fileResolution) = dialog->GetResolution();
    speedPriority = dialog->GetSpeedPriority();
}

// ---- the run's progress on the bar ----

int TNowPrintDlg::Maximum() const { return ProgressBar1->maximum(); }

void TNowPrintDlg::SetMaximum(int maximum) { ProgressBar1->setMaximum(maximum); }

void TNowPrintDlg::SetPosition(int position) { ProgressBar1->setValue(position); }

void TNowPrintDlg::StepIt()
{
    // The bar stops at its maximum, however many steps the output reports.
    if (ProgressBar1->value() < ProgressBar1->maximum())
        ProgressBar1->setValue(ProgressBar1->value() + 1);
}

// A cancel click made during the output is delivered from here; it sets the flag the output can
// read when this returns.
void TNowPrintDlg::LetMessagesRun() { QCoreApplication::processEvents(); }

void TNowPrintDlg::BeginSaving() { SetLabel(DocumentName() + Q("のデータを保存中")); }
