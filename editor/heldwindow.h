#pragma once
// The document window a command was started for, held across whatever
// gives the event loop back before the command ends: a dialog, a question,
// a file chooser, an outside program waited for. What the command brings
// back goes to that window, whichever window is in front by then, never to
// the one ActiveForm() names afterwards.
//
// While a command holds it, the window does not close: a close typed ahead
// into the dialog's loop (Ctrl+W reaching the shortcut map before the
// dialog took the keyboard) or sent by the window manager while the main
// window waits is refused, as every other input is meanwhile (the document
// windows' close asks Holds). Should the window still go another way, the
// handle turns empty and the command stops there:
//
//   const THeldWindow form(main.ActiveForm());
//   if (!form) return;
//   ... the dialog ...
//   if (!form) return;   // gone meanwhile: nothing to apply it to
//   form->...;

#include <QPointer>

class TChildForm;

class THeldWindow {
public:
    explicit THeldWindow(TChildForm* form);
    ~THeldWindow();
    THeldWindow(const THeldWindow&) = delete;
    THeldWindow& operator=(const THeldWindow&) = delete;

    // The window, or null once it has gone (or when none was given).
    TChildForm* get() const;
    TChildForm* operator->() const { return get(); }
    TChildForm& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Whether a command holds the window now.
    static bool Holds(const TChildForm& form);

private:
    QPointer<TChildForm> form_;
};
