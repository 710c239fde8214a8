// The macro commands of the main window: command files run from the Tools
// menu and from its recent list, and the outside programs that macros start.

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "editor/toolmode.h"
#include "figures/layers.h"
#include "macro/macro.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/processrunner.h"
#include "platform/prompter.h"
#include "shell/filehistory.h"
#include "shell/mainform.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {

// The longest command line an outside program is started with.
constexpr std::size_t kLongestCommandLine = 522;

bool EndsInTxt(const AnsiString& file)
{
    return file.size() >= 4 && SameText(std::string_view(file).substr(file.size() - 4), ".txt");
}

}  // namespace

void TDPMainForm::OpenMacroFileMenuClick()
{
    // The files run on the drawing in front when they were asked for.
    const THeldWindow form(ActiveForm());
    FileChooser::Request request;
    request.folder = TDefFolder::GetProgramFolder() + "/" + Sjis(u8"ツール");
    request.filter = Sjis(u8"コマンドファイル(*.txt)|*.txt");
    std::vector<AnsiString> files;
    if (CurrentFileChooser().ChooseOpenFiles(this, request, files)) {
        for (const AnsiString& file : files) {
            if (!EndsInTxt(file))
                continue;
            MacroHistory().Add(file);
            if (form) {
                ToolSubStep = 0;
                RunMacroOn(*form, file, TMacroRunKind::Full);
            }
        }
    }
    MacroHistory().Add(AnsiString());
}

void TDPMainForm::RunMacroFile(const AnsiString& file)
{
    if (TChildForm* form = ActiveForm())
        RunMacroOn(*form, file, TMacroRunKind::Full);
}

void TDPMainForm::RunMacroFromHistory(const AnsiString& file)
{
    if (ActiveForm() == nullptr)
        return;
    ToolSubStep = 0;
    RunMacroFile(file);
}

void TDPMainForm::RunMacroOn(TChildForm& form, const AnsiString& file, TMacroRunKind kind)
{
    // The run holds its drawing: an outside program waited for gives the
    // event loop back, and neither a close typed ahead nor the window
    // manager's takes the drawing from under the run.
    const THeldWindow held(&form);
    bool changed = false;
    {
        TMacro macro(&form);
        macro.SetRunKind(kind);
        macro.Run(file);
        changed = macro.ChangedDrawing();
    }
    if (!held)
        return;
    // Marked only by a change that stands: a run that changed nothing, or
    // put its snapshot back, leaves the drawing as it was.
    if (changed && !held->MacroRunRestoredSnapshot())
        held->PageData->Page->modified = 1;
    // The run drew what it added into the back buffer alone, over every
    // layer and not in the view's line widths, and let go of or took
    // selections without their marks: the parts it named are drawn anew
    // and the screen shows the picture with its marks, as a whole redraw
    // shows it. A pattern's fill shows what it leaves itself, and a run
    // that put its snapshot back was shown whole as it did.
    if (kind == TMacroRunKind::Pattern || held->MacroRunRestoredSnapshot())
        return;
    if (changed)
        held->RedrawChanged();
    else
        held->RedrawView(false);
}

int TDPMainForm::RunExternalProgram(TChildForm& form, const AnsiString& commandLine)
{
    if (commandLine.size() > kLongestCommandLine) {
        ShowMessage(commandLine + Sjis(u8" の引数が長すぎます"));
        return 0;
    }
    QLabel* panel = StatusPanel(0);
    const QString saved = panel->text();
    panel->setText(Cp932ToQString(commandLine + Sjis(u8" を処理中")));
    panel->repaint();
    // Disabling the window takes the keyboard from the widget that had it
    // (or is to have it when the window is next activated); it goes back
    // there after the wait.
    const QPointer<QWidget> keyboard(focusWidget());
    const QPointer<QMdiSubWindow> front(WindowInFront());
    setEnabled(false);
    // The window repaints while it waits, disabled, so it takes no input.
    const THeldWindow held(&form);
    const int code = CurrentProcessRunner().Run(commandLine, [] { QCoreApplication::processEvents(); });
    // An outside program ending with 2 says it changed the drawing's
    // matter: the drawing is drawn anew and counts as changed.
    if (code == 2 && held) {
        RedrawDocument(*held, true);
        held->PageData->Page->modified = 1;
    }
    panel->setText(saved);
    panel->repaint();
    setEnabled(true);
    // A drawing shown meanwhile (a later start handing one over) stands in
    // front, but no window could become active while this one took no
    // input: it becomes the active one now, with the keyboard.
    if (QMdiSubWindow* shown = WindowInFront(); shown != nullptr && shown != front) {
        mdiArea_->setActiveSubWindow(shown);
        GiveKeyboardToCanvas();
    } else if (keyboard != nullptr) {
        keyboard->setFocus(Qt::OtherFocusReason);
    }
    return code;
}
