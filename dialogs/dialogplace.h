#pragma once
// The place and size of a dialog that remembers them, in its own section of
// the settings file (keys "Left", "Top", "Width", "Height"). Whatever the
// file says, the dialog opens wholly on a screen, its frame and title bar
// included, at a size it can be used at.

#include "platform/ansistring.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

// Sizes and, when the section names a place, moves the dialog: each value
// missing keeps the dialog's own; a size below the dialog's design size
// (its size as designed, that shows a whole row of its list) opens at the
// design size, one beyond the screen at the screen's; a place off every
// screen, or where the frame would reach past the screen's edge, is
// brought onto the screen nearest to it.
void RestoreDialogPlace(QWidget& dialog, const AnsiString& iniFileName, const char* section, QSize designSize);
// Writes the dialog's place and size back; a file that cannot be written
// is left as it is.
void SaveDialogPlace(const QWidget& dialog, const AnsiString& iniFileName, const char* section);

// The margins of the frame the window system puts around the window: its
// own once it has one; until then its owner's (one window system frames
// both); none for a window without a frame or while neither tells.
QMargins FrameMargins(const QWidget& window);

// Places the window by its frame: place runs now with the margins
// FrameMargins estimates, and once more as the window shows when its own
// frame then turns out other than estimated.
void PlaceByFrame(QWidget& window, std::function<void(const QMargins&)> place);

// The place (the frame's top left) and the size (the client's) a dialog of
// the frame margins opens at in the screen's area, from the saved place
// and size: the size no smaller than the least one (as far as the area
// holds it) and no larger than the area holds with the frame, the frame
// wholly in the area.
QRect FitDialogPlace(const QRect& saved, QSize least, const QMargins& frame, const QRect& area);

// The frame's top left that centres the frame of a client of the size on
// the area.
QPoint CentredFramePlace(QSize client, const QMargins& frame, const QRect& area);
