#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

// Runs whatever shows a file dialog; once the dialog is up, look works in
// it and the dialog is cancelled. False when no file dialog came.
inline bool InTheDialog(const std::function<void()>& show, const std::function<void(QFileDialog&)>& look)
{
    bool came = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        came = true;
        look(*dialog);
        dialog->reject();
    });
    show();
    return came;
}
