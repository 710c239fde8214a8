// The main window's commands for the print frame, printing, writing the
// page as a picture or a metafile, the printer setup, the view of the
// active document and the arrangement of the document windows.

#include "shell/mainform.h"

#include "dialogs/optionframe.h"
#include "dialogs/sunpouform.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "figures/layers.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/notsaved.h"
#include "platform/printer.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"
#include "platform/filechooser.h"

#include <QAction>
#include <QActionGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The program's own: TSunpouForm through RunDialog, its histories in the
// main window's settings file.
class TOwnSunpouDialog : public TSunpouDialog {
public:
    void ShowModal(QWidget* parent) override
    {
        auto* main = qobject_cast<TDPMainForm*>(parent);
        RunSunpouForm(parent, main != nullptr ? main->IniFileName() : AnsiString());
    }
};

bool Checked(const QAction* action) { return action != nullptr && action->isChecked(); }

}  // namespace

TSunpouDialog& CurrentSunpouDialog()
{
    static TOwnSunpouDialog own;
    return CurrentSeam<TSunpouDialog>(own);
}

void TDPMainForm::SetPrintFrame(double originX, double originY, double zoom)
{
    if (TChildForm* form = ActiveForm())
        SetPrintFrame(*form, originX, originY, zoom);
}

void TDPMainForm::SetPrintFrame(TChildForm& form, double originX, double originY, double zoom)
{
    form.PlacePrintFrame(originX, originY, zoom);
}

void TDPMainForm::ShowPrintFrame(TChildForm& form)
{
    TGPage& page = *form.PageData->Page;
    page.UpdateBounds(form.PageData->Reference.get());
    const bool wide = std::fabs(page.wx2 - page.wx1) > std::fabs(page.wy2 - page.wy1);
    CurrentPrinter().SetOrientation(wide ? PrinterOrientation::Landscape : PrinterOrientation::Portrait);
    if (QAction* area = Action(TActionId::ShowPrintAreaAction))
        area->setChecked(true);
    UncheckReferenceButtons(false);
    form.Canvas2d->ShowPageFrame = Checked(Action(TActionId::ShowPrintAreaAction));
    SetPrintFrame(form, optionValues_.printOriginX, optionValues_.printOriginY, optionValues_.printZoom);
    ShowRealLineWidth = true;
    RedrawDocument(form, true);
    if (optionFrame_ != nullptr && optionFrame_->PrintButton != nullptr)
        optionFrame_->PrintButton->setFocus();
}

void TDPMainForm::PrintActionExecute()
{
    const THeldWindow form(ActiveForm());
    if (!form)
        return;
    // Without a printer the page goes into a PDF file, which the user names
    // each time rather than finding it overwritten somewhere unasked.
    if (CurrentPrinter().WritesFile()) {
        FileChooser::Request request;
        request.folder = defFolder_.SaveFile;
        request.fileName = ChangeFileExt(ExtractFileName(form->PageData->FileName), ".pdf");
        request.defaultExt = "pdf";
        request.filter = Sjis(u8"PDFファイル(*.pdf)|*.pdf");
        AnsiString chosen;
        if (!CurrentFileChooser().ChooseSaveFile(this, request, chosen) || !form)
            return;
        // The PDF printer writes into the file it is given, whatever it
        // is: what a save may not replace is refused as a save refuses it.
        if (!MaySaveTo(chosen)) {
            ShowNotSaved(chosen);
            return;
        }
        CurrentPrinter().SetOutputFileName(chosen);
    }
    form->RunPrintDialog(AnsiString(), 0);
}

void TDPMainForm::PrintFileActionExecute()
{
    const THeldWindow form(ActiveForm());
    if (!form)
        return;
    // The name proposed carries the output's extension: the dialog then
    // confirms the very file that is written.
    FileChooser::Request request;
    request.folder = defFolder_.SaveFile;
    request.fileName = ChangeFileExt(ExtractFileName(form->PageData->FileName), ".bmp");
    request.defaultExt = "bmp";
    request.filter = Sjis(u8"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)|*.bmp|ﾒﾀﾌｧｲﾙ(*.emf)|*.emf");
    int filter = 0;
    request.selectedFilter = &filter;
    AnsiString chosen;
    if (!CurrentFileChooser().ChooseSaveFile(this, request, chosen) || !form)
        return;
    const bool metafile = filter == 1;
    const AnsiString target = ChangeFileExt(chosen, metafile ? ".emf" : ".bmp");
    // The dialog asked before replacing what it was given, not the name
    // with another extension.
    if (target != chosen && FileExists(target) &&
        MessageDlg(Sjis(u8"[ ") + target + Sjis(u8" ]\nは既に存在します。置き換えますか？"), MessageKind::Confirmation,
                   MessageButtons::YesNo) != MessageResult::Yes)
        return;
    if (!form)
        return;
    if (metafile)
        form->RunMetafileDialog(target, 2);
    else
        form->RunPrintDialog(target, 1);
}

void TDPMainForm::FilePrinterSetupActionExecute()
{
    // The paper set up is taken by the drawing in front when it was asked.
    const THeldWindow form(ActiveForm());
    if (!CurrentPrinter().Setup(this) || !form)
        return;
    form->TakePrinterPaperSize();
    SetPrintFrame(*form, optionValues_.printOriginX, optionValues_.printOriginY, optionValues_.printZoom);
    RedrawDocument(*form, true);
}

void TDPMainForm::ShowMoveActionExecute()
{
    if (TChildForm* form = ActiveForm())
        form->CenterViewOn(optionValues_.baseX, optionValues_.baseY);
}

void TDPMainForm::ShowPrintAreaActionExecute()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    form->Canvas2d->ShowPageFrame = Checked(Action(TActionId::ShowPrintAreaAction));
    form->RedrawView(true);
}

void TDPMainForm::ShowPrintViewExecute()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    form->Canvas2d->ShowPageFrame = Checked(Action(TActionId::ShowPrintView));
    RedrawActiveDocument(true);
}

void TDPMainForm::ShowCuttingPreviewActionExecute()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    form->Canvas2d->ColorCodedLines = Checked(Action(TActionId::ShowCuttingPreviewAction));
    form->RedrawView(true);
}

void TDPMainForm::ShowLineWidthActionExecute()
{
    ShowRealLineWidth = !ShowRealLineWidth;
    RedrawActiveDocument(true);
}

void TDPMainForm::SetSunpouActionExecute() { CurrentSunpouDialog().ShowModal(this); }

void TDPMainForm::TileDocumentWindows(bool sideBySide)
{
    const std::vector<QMdiSubWindow*> windows = DocumentWindows();
    const int n = int(windows.size());
    if (n == 0)
        return;
    const QRect client = mdiArea_->viewport()->rect();
    const int w = sideBySide ? (client.width() - 5) / n : client.width() - 5;
    const int h = sideBySide ? client.height() - 5 : (client.height() - 5) / n;
    // The windows from the bottom of the stack up, so that the one worked
    // in last comes last.
    const QList<QMdiSubWindow*> stack = mdiArea_->subWindowList(QMdiArea::StackingOrder);
    mdiArea_->setUpdatesEnabled(false);
    int place = 0;
    for (QMdiSubWindow* window : stack) {
        if (std::find(windows.begin(), windows.end(), window) == windows.end())
            continue;
        window->showNormal();
        if (sideBySide)
            window->setGeometry(place * w, 0, w, h);
        else
            window->setGeometry(0, place * h, w, h);
        ++place;
    }
    mdiArea_->setUpdatesEnabled(true);
}

void TDPMainForm::MinimizeAllDocumentWindows()
{
    for (QMdiSubWindow* window : DocumentWindows())
        window->showMinimized();
}

void TDPMainForm::NextDocumentWindow()
{
    if (!DocumentWindows().empty())
        mdiArea_->activateNextSubWindow();
}

namespace {

// Whether a document window was maximised when it was minimised.
constexpr const char* kMaximisedBeforeMinimised = "maximisedBeforeMinimised";

}  // namespace

void TDPMainForm::KeepStateBeforeMinimising(QMdiSubWindow& window)
{
    // The area keeps no more than the normal place of a minimised window.
    connect(&window, &QMdiSubWindow::windowStateChanged, &window,
            [&window](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
                    window.setProperty(kMaximisedBeforeMinimised, bool(before & Qt::WindowMaximized));
            });
}

void TDPMainForm::RestoreMinimised(QMdiSubWindow& window)
{
    if (window.property(kMaximisedBeforeMinimised).toBool())
        window.showMaximized();
    else
        window.showNormal();
}

void TDPMainForm::ListDocumentWindows()
{
    for (QAction* entry : windowList_->actions())
        delete entry;
    const QMdiSubWindow* active = ActiveDocumentWindow();
    for (QMdiSubWindow* window : DocumentWindows()) {
        // A title's "&" is a letter of its name, not a mnemonic.
        QString caption = window->windowTitle();
        auto* entry = new QAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), windowList_);
        entry->setCheckable(true);
        entry->setChecked(window == active);
        // The window may close while the menu is open.
        const QPointer<QMdiSubWindow> held(window);
        connect(entry, &QAction::triggered, this, [this, held] {
            if (held == nullptr)
                return;
            if (held->isMinimized())
                RestoreMinimised(*held);
            mdiArea_->setActiveSubWindow(held);
        });
        windowMenu_->addAction(entry);
    }
}
