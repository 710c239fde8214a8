/*
 * Stores the text a dialog wrote as a dynamic property on the line edit itself and compares it
 * with the current text later, so typing the same text back counts as unedited.
 */
#include "dialogs/showntext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace {

constexpr const char* kShownText = "kuvoShownText";

}  // namespace

void NoteShownText(QLineEdit* box)
{
    if (box != nullptr)
        box->setProperty(kShownText, box->text());
}

void NoteShownText(QComboBox* box)
{
    if (box != nullptr)
        NoteShownText(box->lineEdit());
}

void ShowText(QLineEdit* box, const QString& text)
{
    if (box == nullptr)
        return;
    box->setText(text);
    // As the box holds it: a box of limited length keeps what fits.
    NoteShownText(box);
}

void ShowText(QComboBox* box, const QString& text)
{
    if (box == nullptr)
        return;
    box->setEditText(text);
    NoteShownText(box);
}

bool EditedByUser(const QLineEdit* box)
{
    if (box == nullptr)
        return false;
    const QVariant shown = box->property(kShownText);
    // An invalid variant means no text was ever noted, which differs from a noted empty text.
    return !shown.isValid() || shown.toString() != box->text();
}

bool EditedByUser(const QComboBox* box)
{
    if (box == nullptr)
        return false;
    // Without a line edit there is nowhere to keep a note.
    if (box->lineEdit() == nullptr)
        return true;
    return EditedByUser(box->lineEdit());
}
