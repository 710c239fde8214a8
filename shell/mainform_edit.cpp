// The main window's part of the edit commands: the internal clipboard's
// bookkeeping (which document filled it, when it is emptied), the group
// name, the attribute filter of the selection and the option bar's copy.
// The work on the figures is the active document window's (editor/).

#include "shell/mainform.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "figures/selectsetting.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QMdiSubWindow>

namespace {

// The wait cursor for the span of a paste, taken back however it ends.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

void TDPMainForm::SetClipboardSourceFlags(bool on)
{
    for (QMdiSubWindow* window : DocumentWindows())
        if (auto* form = dynamic_cast<TChildForm*>(window->widget()))
            form->PageData->ClipboardSource = on ? 1 : 0;
}

void TDPMainForm::ClipboardFilledBy(TPageData& doc)
{
    // The other documents no longer count as the source, and the clipboard
    // holds this document's block definitions, so that a later paste
    // elsewhere binds the figures to this document's pictures and
    // definitions.
    SetClipboardSourceFlags(false);
    doc.ClipboardSource = 1;
    clipboard_->TakeBlocks(doc.Reference.get());
    clipboard_->TakePictures(doc.Images.get());
}

void TDPMainForm::FillClipboardFrom(TChildForm& form, void (TChildForm::*fill)())
{
    (form.*fill)();
    ClipboardFilledBy(*form.PageData);
}

void TDPMainForm::EditCut1Execute()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    FillClipboardFrom(*form, &TChildForm::CutSelection);
    form->PageData->Page->modified = 1;
    UncheckInterruptActions(false);
}

void TDPMainForm::EditCopy1Execute()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    // The clipboard is filled; the drawing is as it was.
    FillClipboardFrom(*form, &TChildForm::CopySelection);
    UncheckInterruptActions(false);
}

namespace {

void Paste(TDPMainForm& main, bool (TChildForm::*paste)())
{
    // A paste may say why it refuses a picture: the window stays meanwhile.
    const THeldWindow form(main.ActiveForm());
    if (!form)
        return;
    {
        const TWaitCursor wait;
        // A paste refused (its pictures unreadable) has changed nothing,
        // the clipboard neither.
        if (!(form.get()->*paste)() || !form)
            return;
        form->PageData->Page->modified = 1;
        // The figures of another document have taken its pictures and
        // block definitions over once: they go no further.
        if (form->PageData->ClipboardSource == 0)
            main.ClearClipboard();
    }
    main.UncheckInterruptActions(false);
}

}  // namespace

void TDPMainForm::EditPaste1Execute() { Paste(*this, &TChildForm::PasteClipboard); }

void TDPMainForm::EditPaste2Execute() { Paste(*this, &TChildForm::PasteClipboardInPlace); }

void TDPMainForm::EditGroupActionExecute()
{
    const THeldWindow form(ActiveForm());
    if (!form)
        return;
    AnsiString name;
    if (!InputQuery(Sjis(u8"名前の設定"), Sjis(u8"グループ名を入力してください。"), name))
        name.clear();
    if (!form)
        return;
    form->GroupSelection(name);
    UncheckInterruptActions(false);
}

void TDPMainForm::ModeSelectInSelectActionExecute()
{
    const THeldWindow form(ActiveForm());
    if (!form)
        return;
    if (!CurrentAttrSelectDialog().ShowModal(this, *form, *selectSetting_) || !form)
        return;
    form->FilterSelection(selectSetting_.get());
    form->PageData->Page->modified = 1;
    UncheckInterruptActions(false);
}

void TDPMainForm::ApplyTransformToCopy()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    // Refused before the copy is pasted: the transform would refuse only
    // after the paste had taken its step.
    if (!form->EditScalesUsable())
        return;
    // As a copy does, then pasted in place of the transform. A paste the
    // drawing does not take leaves it as it was: the transform would move
    // the figures copied from instead of the copy.
    FillClipboardFrom(*form, &TChildForm::CopySelection);
    const std::uint64_t steps = form->UndoStepsTaken();
    if (!form->PasteClipboardAs(Sjis(u8"貼り付け"), true, Sjis(u8"複写できませんでした。")))
        return;
    // The copy's transform belongs to the same 複写: one Undo takes back
    // both, and never leaves an untransformed copy over the originals.
    form->JoinStepsToNewest(form->UndoStepsTaken() != steps);
    form->FinishInput();
    form->JoinStepsToNewest(false);
    form->DrawBasePointMarker();
    form->PageData->Page->modified = 1;
}
