#pragma once
// What a dialog wrote into a box for a value of the drawing, kept on the
// box: as long as the box reads so, the user has not edited it, and the
// dialog gives back the value it was given, whole, rather than what its
// text reads as. The text may round the value ("297.01" for a sheet
// 297.0107 high, "3.3" for a pitch of 3.3000000000000003) or stand for a
// value that its box's checks would not let the user type.

#include <QString>

class QComboBox;
class QLineEdit;

// Writes the text into the box and notes it as the dialog's own.
void ShowText(QLineEdit* box, const QString& text);
// The same for the edit of an editable combo box.
void ShowText(QComboBox* box, const QString& text);
// Notes the text the box holds (one given at its making) as the
// dialog's own.
void NoteShownText(QLineEdit* box);
void NoteShownText(QComboBox* box);
// Whether the box reads otherwise than the dialog last wrote it; a box
// the dialog never wrote reads as edited.
bool EditedByUser(const QLineEdit* box);
bool EditedByUser(const QComboBox* box);
