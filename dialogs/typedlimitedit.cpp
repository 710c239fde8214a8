/*
 * Caps what the user adds by key, paste or input method, while a text set by the program is left
 * alone. The event handlers compare the new characters with Room() and then pass the event on, cut
 * it or swallow it.
 */
#include "dialogs/typedlimitedit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

TTypedLimitEdit::TTypedLimitEdit(const QString& text, int typedLimit, QWidget* parent)
    : QLineEdit(text, parent), limit_(typedLimit)
{
}

// Selected text counts as free, since typing replaces it: with a limit of 5, 6 characters of which
// 3 are selected leave 5 - 3 = 2. A text over the limit gives 0.
int TTypedLimitEdit::Room() const
{
    return std::max<qsizetype>(0, limit_ - (text().size() - selectedText().size()));
}

void TTypedLimitEdit::InsertWithin(const QString& text)
{
    const int room = Room();
    if (room > 0)
        insert(text.left(room));
}

void TTypedLimitEdit::keyPressEvent(QKeyEvent* event)
{
    // A paste is cut to its first line and then to the room left.
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            InsertWithin(QApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0));
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Backspace and shortcuts do not count as printable, so they still work in a full field.
    if (printable && typed.size() > Room()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TTypedLimitEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const int room = Room();
    if (commit.size() > room) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(commit.left(room), event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&cut);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}
