#pragma once
// The program's own modal dialogs (the paper, grid and layer dialogs) are
// run through the current DialogRunner: by default shown modally until the
// user closes them, in tests a scripted runner (platform/scripteddialogs.h)
// that does, in the shown dialog, what the test says a user does.

#include "platform/seam.h"

class QDialog;

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows the dialog modally; its result code (QDialog::Accepted or
    // QDialog::Rejected) once it is closed.
    virtual int Run(QDialog& dialog) = 0;
};

DialogRunner& CurrentDialogRunner();

// Runs the dialog through CurrentDialogRunner().
int RunDialog(QDialog& dialog);

// Installs a runner for the guard's lifetime and then restores the one
// before it.
using ScopedDialogRunner = ScopedSeam<DialogRunner>;
