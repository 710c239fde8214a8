#pragma once
#include "platform/ansistring.h"
#include "platform/seam.h"

// Everything that asks the user something goes through the current Prompter:
// by default message boxes and input dialogs of Qt, in tests a scripted one
// (platform/scriptedprompter.h) that answers from a queue and records what
// was shown. Texts are CP932.

enum class MessageKind { Plain, Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesCancel, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a message box and returns the button chosen. Closing the box
    // without a button counts as Cancel, or as No when there is no Cancel.
    // An empty caption shows the application's name.
    virtual MessageResult Message(MessageKind kind, MessageButtons buttons, const AnsiString& caption,
                                  const AnsiString& text) = 0;
    // Asks for one line of text, preset with value. True and value set when
    // the user accepts; false and value unchanged when the user cancels.
    virtual bool Input(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) = 0;
};

Prompter& CurrentPrompter();
// The program's own prompter, Qt's boxes, whatever is installed: a test
// whose fixture scripts the prompter installs it again to meet the real
// boxes.
Prompter& ProgramPrompter();

// Installs a prompter for the guard's lifetime and then restores the one
// before it.
using ScopedPrompter = ScopedSeam<Prompter>;

// The shapes in which the program asks, all through CurrentPrompter().
void ShowMessage(const AnsiString& text);  // plain box with OK, the application's name as caption
MessageResult MessageBox(const AnsiString& text, const AnsiString& caption,
                         MessageKind kind = MessageKind::Plain, MessageButtons buttons = MessageButtons::Ok);
// A box captioned after its kind: "情報", "警告", "エラー", "確認".
MessageResult MessageDlg(const AnsiString& text, MessageKind kind, MessageButtons buttons);
bool InputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value);
// The text entered, or the preset text when the user cancels.
AnsiString InputBox(const AnsiString& caption, const AnsiString& prompt, const AnsiString& preset);
