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

// Where the window's frame stands (its top left), by the margins
// FrameMargins tells: the one measure by which places are kept and given,
// so that a place kept and given back stays where it was.
QPoint FramePlace(const QWidget& window);
// Gives the window the client's size and the place where its frame, of
// the margins, has its top left there (with no margins known, a window
// not yet on the screen has its frame's top left there whatever frame the
// window system gives).
void PlaceFrameAt(QWidget& window, QPoint frameTopLeft, QSize client, const QMargins& frame);

// Places the window by its frame: place runs now with the margins
// FrameMargins estimates, and once more when the window system has framed
// the shown window (as it shows, or some time after, as a window manager
// frames it) and its own frame turned out other than estimated.
void PlaceByFrame(QWidget& window, std::function<void(const QMargins&)> place);

// The place (the frame's top left) and the size (the client's) a dialog of
// the frame margins opens at in the screen's area, from the saved place
// and size: the size no smaller than the least one (as far as the area
// holds it) and no larger than the area holds with the frame, the frame
// wholly in the area.
QRect FitDialogPlace(const QRect& saved, QSize least, const QMargins& frame, const QRect& area);
// The same on the screen that shows the saved place, else on the primary
// screen.
QRect FitSavedPlace(const QRect& saved, QSize least, const QMargins& frame);

// The frame's top left that centres the frame of a client of the size on
// the area.
QPoint CentredFramePlace(QSize client, const QMargins& frame, const QRect& area);
