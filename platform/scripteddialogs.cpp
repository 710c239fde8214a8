/*
 * Runs a dialog modally while a zero timer carries out its next scripted step from within.
 */
#include "platform/scripteddialogs.h"

#include <QDialog>
#include <QTimer>

int ScriptedDialogRunner::Run(QDialog& dialog)
{
    titles_.push_back(dialog.windowTitle());
    if (steps_.empty()) {
        ++unscripted_;
        return QDialog::Rejected;
    }
    // The step leaves the queue before exec(), so a dialog opened by it takes the following one.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // The step runs once the dialog shows, inside its modal loop.
    QTimer::singleShot(0, &dialog, [this, &dialog, step = std::move(step)] {
        step(dialog);
        if (dialog.isVisible()) {
            ++leftOpen_;
            dialog.reject();
        }
    });
    return dialog.exec();
}
