#pragma once
// The output dialog through which every print and page export runs, and the
// resolution dialog it opens.
//
// TNowPrintDlg asks whether to start, runs the output of its mode (the
// printer, a BMP file, an enhanced metafile: document/pageoutput.h) with
// the print strip's zoom, origin, colour and black-line switches as they
// stand when the run starts, shows the run's progress and state in its
// label, lets the user cancel, and closes one second after the run. Cancel
// before the start closes it at once without output; during the run it
// stops the run, which then reports the cancellation. A run that fails has
// said why in a message, writes nothing, puts nothing on the clipboard and
// ends with the same text as a cancelled one.

#include "editor/childhost.h"
#include "editor/optionvalues.h"
#include "document/pageoutput.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The resolution in dpi and the speed-priority switch.
class TResolutionDlg : public QDialog {
public:
    explicit TResolutionDlg(QWidget* owner);

    // The print list ("96" .. "600", "300" chosen) or the file list ("96"
    // .. "300", "200" chosen).
    void SetResolutionList(bool printList);
    // Chooses the item of that resolution; nothing when the list lacks it.
    void SelectResolution(int dpi);
    int GetResolution() const;
    bool GetSpeedPriority() const { return speedPriority_; }

    QComboBox* ComboBox1;
    QCheckBox* CheckBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    bool speedPriority_ = true;
};

class TNowPrintDlg : public QDialog, private TOutputProgress {
public:
    // options: the main window's live values (the print strip's), read when
    // the run starts.
    TNowPrintDlg(QWidget* owner, const TOutputDialogValues& values, const TOptionValues& options);
    ~TNowPrintDlg() override;

    void Button1Click();
    void CancelBtnClick();
    void ResolutionButtonClick();

    // The largest printer tile side (small-memory platforms: 1024).
    void SetTileLimit(int pixels) { tileLimit_ = pixels; }
    // Every text the label showed, in order.
    const std::vector<QString>& LabelTexts() const { return labelTexts_; }
    // How the last run ended (Done before any run).
    TOutputResult Result() const { return result_; }
    bool Running() const { return running_; }

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* ResolutionButton;
    QPushButton* Button1;
    QPushButton* CancelBtn;

    TOutputMode mode;
    AnsiString fileName;
    int fileResolution = 200;
    int printResolution = 300;
    bool speedPriority = true;
    TPageData* document;

    // Escape and the window's close button cancel as the cancel button
    // does: during a run they stop it rather than close the dialog.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // TOutputProgress
    int Maximum() const override;
    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    void StepIt() override;
    void LetMessagesRun() override;
    void BeginSaving() override;

    void SetLabel(const QString& text);
    // The document's file name without its extension, as the label names
    // it.
    QString DocumentName() const;
    TPageOutputSettings Settings(int dpi) const;
    TOutputResult RunMetafile();
    TOutputResult RunBitmap();
    TOutputResult RunPrinter();

    const TOptionValues& options_;
    int tileLimit_ = 4096;
    bool running_ = false;
    bool ran_ = false;
    bool cancelledInRun_ = false;
    TOutputResult result_ = TOutputResult::Done;
    std::vector<QString> labelTexts_;
    QTimer* closing_ = nullptr;
};
