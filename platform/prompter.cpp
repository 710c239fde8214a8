#include "platform/prompter.h"
#include "platform/encoding.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

namespace {

MessageResult ClosedResult(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
        return MessageResult::No;
    default:
        return MessageResult::Cancel;
    }
}

// The window a box or an input dialog belongs to: the modal dialog on top
// when one is open, else the active window. The active window may still be
// a dialog just closed (a refusal said once its dialog is gone): a box
// owned by a hidden window stands anywhere, even behind the dialog under
// it, which then waits for a click no one can give it.
QWidget* Owner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Message boxes and input dialogs of Qt, over their owner.
class QtPrompter : public Prompter {
public:
    MessageResult Message(MessageKind kind, MessageButtons buttons, const AnsiString& caption,
                          const AnsiString& text) override
    {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (app == nullptr)
            return ClosedResult(buttons);  // no widgets to show a box with
        if (QThread::currentThread() != app->thread()) {
            // Widgets live on the GUI thread only, and that thread may be
            // waiting for this one (a document read in pieces): a notice is
            // shown there once it runs its events again; a question cannot
            // wait for it and takes the answer of a closed box.
            if (buttons == MessageButtons::Ok)
                QMetaObject::invokeMethod(
                    app, [this, kind, caption, text] { Message(kind, MessageButtons::Ok, caption, text); },
                    Qt::QueuedConnection);
            return ClosedResult(buttons);
        }

        QMessageBox box(Owner());
        box.setWindowTitle(Title(caption));
        // Plain text: messages hold "<" and ">" (key hints such as "<L>").
        box.setTextFormat(Qt::PlainText);
        box.setText(Cp932ToQString(text));
        box.setIcon(Icon(kind));
        QMessageBox::StandardButton escape = QMessageBox::Cancel;
        switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            escape = QMessageBox::Ok;
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            escape = QMessageBox::No;
            break;
        case MessageButtons::YesCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        }
        box.setEscapeButton(escape);
        switch (box.exec()) {
        case QMessageBox::Ok:
            return MessageResult::Ok;
        case QMessageBox::Yes:
            return MessageResult::Yes;
        case QMessageBox::No:
            return MessageResult::No;
        case QMessageBox::Cancel:
            return MessageResult::Cancel;
        default:
            return ClosedResult(buttons);
        }
    }

    bool Input(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) override
    {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (app == nullptr || QThread::currentThread() != app->thread())
            return false;
        QInputDialog dialog(Owner());
        dialog.setWindowTitle(Title(caption));
        dialog.setLabelText(Cp932ToQString(prompt));
        dialog.setTextValue(Cp932ToQString(value));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        value = QStringToCp932(dialog.textValue());
        return true;
    }

private:
    static QString Title(const AnsiString& caption)
    {
        return caption.empty() ? QGuiApplication::applicationDisplayName() : Cp932ToQString(caption);
    }

    static QMessageBox::Icon Icon(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
        case MessageKind::Plain:
            break;
        }
        return QMessageBox::NoIcon;
    }
};

}  // namespace

Prompter& ProgramPrompter()
{
    static QtPrompter qt;
    return qt;
}

Prompter& CurrentPrompter() { return CurrentSeam<Prompter>(ProgramPrompter()); }

void ShowMessage(const AnsiString& text)
{
    CurrentPrompter().Message(MessageKind::Plain, MessageButtons::Ok, AnsiString(), text);
}

MessageResult MessageBox(const AnsiString& text, const AnsiString& caption, MessageKind kind, MessageButtons buttons)
{
    return CurrentPrompter().Message(kind, buttons, caption, text);
}

MessageResult MessageDlg(const AnsiString& text, MessageKind kind, MessageButtons buttons)
{
    AnsiString caption;
    switch (kind) {
    case MessageKind::Information:
        caption = Sjis(u8"情報");
        break;
    case MessageKind::Warning:
        caption = Sjis(u8"警告");
        break;
    case MessageKind::Error:
        caption = Sjis(u8"エラー");
        break;
    case MessageKind::Confirmation:
        caption = Sjis(u8"確認");
        break;
    case MessageKind::Plain:
        break;
    }
    return CurrentPrompter().Message(kind, buttons, caption, text);
}

bool InputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value)
{
    return CurrentPrompter().Input(caption, prompt, value);
}

AnsiString InputBox(const AnsiString& caption, const AnsiString& prompt, const AnsiString& preset)
{
    AnsiString value = preset;
    return CurrentPrompter().Input(caption, prompt, value) ? value : preset;
}
