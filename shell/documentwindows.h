#pragma once
// The document windows in the main window: makes them (new drawings and
// files read by their extension), names them, asks before one closes and
// saves them in the native format. It is also the main window's side of
// every document window: it plays each role of TChildHost.

#include "editor/childform.h"
#include "editor/childhost.h"
#include "platform/seam.h"
#include "shell/documenthost.h"

#include <QPointer>

#include <memory>
#include <vector>

class TDPMainForm;
class TDocumentReadAhead;
class TTextInputDlg;

// The format dialog of a face, polygon, path, line or arc, modal over the
// main window on the values the document window fills; true on OK, the
// values then holding what the user confirmed. The program's own runs
// TRefForm (dialogs/refform.h) through RunDialog, its pictures those of the
// window's drawing; tests may install one that plays the user.
class TFormatDialog {
public:
    virtual ~TFormatDialog() = default;
    virtual bool Run(QWidget* parent, TChildForm& form, TFormatValues& values) = 0;
};

TFormatDialog& CurrentFormatDialog();
using ScopedFormatDialog = ScopedSeam<TFormatDialog>;

class TDocumentWindows : public TDocumentHost,
                         public TFrameHost,
                         public TActionHost,
                         public TOptionBarHost,
                         public TAttributeHost,
                         public TDialogHost,
                         public TSharedDataHost,
                         public TMacroHost {
public:
    // Installs itself on main, which must outlive it; its document windows
    // are destroyed with it.
    explicit TDocumentWindows(TDPMainForm& main);
    ~TDocumentWindows() override;
    TDocumentWindows(const TDocumentWindows&) = delete;
    TDocumentWindows& operator=(const TDocumentWindows&) = delete;

    // The drawing read ahead while the program started; a window opened for
    // its name takes it instead of reading the file again. Not owned; it
    // must outlive this object or be unset.
    void SetReadAhead(TDocumentReadAhead* readAhead) { readAhead_ = readAhead; }

    // The document window inside a sub-window; null for other windows.
    static TChildForm* FormOf(const QMdiSubWindow& window);

    // TDocumentHost
    QMdiSubWindow* OpenDocumentWindow(QMdiArea& area, const AnsiString& name) override;
    bool IsDocumentWindow(const QMdiSubWindow& window) const override;
    AnsiString DocumentFileName(const QMdiSubWindow& window) const override;
    AnsiString DocumentFolder(const QMdiSubWindow& window) const override;
    AnsiString DocumentSourcePath(const QMdiSubWindow& window) const override;
    bool CloseQuery(QMdiSubWindow& window) override;
    void ForgetCloseAnswer(QMdiSubWindow& window) override;
    bool SaveDocumentAs(QMdiSubWindow& window, const AnsiString& path) override;

    // TFrameHost
    void SetStatusText(TStatusPanel panel, const AnsiString& text) override;
    bool InFront(const TChildForm& form) override;
    void ShowProgressBar(bool shown) override;
    void SwitchedToWindow(TChildForm* form) override;
    TChildForm* LastDeactivatedForm() override;
    void SetLastDeactivatedForm(TChildForm* form) override;
    // TActionHost
    void SetActionEnabled(TActionId action, bool on) override;
    bool ActionEnabled(TActionId action) override;
    void SetActionChecked(TActionId action, bool on) override;
    bool ActionChecked(TActionId action) override;
    void SetActionCaption(TActionId action, const AnsiString& caption) override;
    void SetActionHint(TActionId action, const AnsiString& hint) override;
    void ExecuteAction(TActionId action) override;
    void UncheckInterruptActions() override;
    void PopupContextMenu(TChildForm& form, const QPoint& at) override;
    // TOptionBarHost
    const TOptionValues& OptionValues() override;
    void ResetBasePoint(bool keep) override;
    void SetBasePoint(double x, double y) override;
    void ShowPickedFigure(TZukei* figure) override;
    void SetTextureOn(bool on) override;
    TTextStripValues TextStripValues(bool edit) override;
    void ShowTextSize(double width, double height) override;
    void SetTextStripValues(double width, double height, double spacing, const AnsiString& font) override;
    void SetTextAngleAndPitch(double angle, double pitch) override;
    void SetTextEditStripValues(double width, double height, double spacing, const AnsiString& font) override;
    void SetStripValue(TOptionStrip strip, TStripValue value, double number) override;
    TTopStrip TopStrip() override;
    void SetDimensionStrip(const TDimensionStripValues& values) override;
    // TAttributeHost
    TPickerAttributes PickerAttributes() override;
    double PenWidth(int index) override;
    bool ShowRealLineWidth() override;
    void ShowPageAttributes(TChildForm* form) override;
    LineEndStyle StartLineEnd() override;
    LineEndStyle EndLineEnd() override;
    void TakeAttributes(const TPageData& document, const TTakenAttributes& taken) override;
    // TDialogHost
    bool EditSheetSize(TSheetSizeValues& values) override;
    bool EditGrid(TGridValues& values) override;
    bool EditLayerList(TLayerListValues& values) override;
    bool EditLayerProperties(TLayerPropertyValues& values) override;
    bool InputText(const AnsiString* replaceWith, std::vector<AnsiString>& lines) override;
    // The output dialog over the main window, reading the print strip's
    // values when it starts.
    void RunOutputDialog(const TOutputDialogValues& values) override;
    bool EditBlockProperties(TBlockPropertyValues& values) override;
    bool EditFigureFormat(TChildForm& form, TFormatValues& values) override;
    // The text-input dialog, made with this object and kept for the run.
    TTextInputDlg* TextInputDialog() const { return textInput_.get(); }
    // TSharedDataHost
    TClipboardLists* Clipboard() override;
    void ClipboardFilledBy(TPageData& doc) override;
    const TSelectSetting* SelectFilter() override;
    TLineSymbolChoice LineSymbolChoice() override;
    // TMacroHost
    void RunMacroFile(TChildForm* form, const AnsiString& file, TMacroRunKind kind) override;
    int RunExternalProgram(TChildForm& form, const AnsiString& commandLine) override;
    AnsiString HatchFile() override;
    void SetHatchFile(const AnsiString& file) override;

private:
    TDPMainForm& main_;
    TDocumentReadAhead* readAhead_ = nullptr;
    TChildForm* lastDeactivated_ = nullptr;
    QPointer<TChildForm> active_;  // the document window the area activated last
    std::unique_ptr<TTextInputDlg> textInput_;
    int openDocuments_ = 0;  // document windows made and not yet destroyed
};
