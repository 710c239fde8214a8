#pragma once
// The place and size of a dialog that remembers them, in its own section of
// the settings file (keys "Left", "Top", "Width", "Height"). Whatever the
// file says, the dialog opens on a screen at a size it can be used at.

#include "platform/ansistring.h"

class QWidget;

// Sizes and, when the section names a place, moves the dialog: each value
// missing keeps the dialog's own; a place off every screen or a size beyond
// the screen is brought onto the screen nearest to it, a size below what
// the dialog's layout needs is raised to that.
void RestoreDialogPlace(QWidget& dialog, const AnsiString& iniFileName, const char* section);
// Writes the dialog's place and size back; a file that cannot be written
// is left as it is.
void SaveDialogPlace(const QWidget& dialog, const AnsiString& iniFileName, const char* section);
