/*
 * Runs dialogs with QDialog::exec, which returns once the dialog is closed, unless another runner
 * has been installed.
 */
#include "platform/dialogrunner.h"

#include <QDialog>

namespace {

class ModalDialogRunner : public DialogRunner {
public:
    int Run(QDialog& dialog) override { return dialog.exec(); }
};

}  // namespace

DialogRunner& CurrentDialogRunner()
{
    static ModalDialogRunner own;
    return CurrentSeam<DialogRunner>(own);
}

int RunDialog(QDialog& dialog) { return CurrentDialogRunner().Run(dialog); }
