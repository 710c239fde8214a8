#include "platform/plaintextbox.h"

#include <QMimeData>

TPlainTextBox::TPlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool TPlainTextBox::OffersText(const QMimeData* source)
{
    // The list of formats first: an offer without one is not asked for
    // its data at all.
    return source != nullptr && !source->formats().isEmpty() && source->hasText();
}

bool TPlainTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return OffersText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TPlainTextBox::insertFromMimeData(const QMimeData* source)
{
    if (OffersText(source))
        QPlainTextEdit::insertFromMimeData(source);
}
