#pragma once
// The button images of the main window's actions, drawn here so that they
// are the program's own: one 24 x 24 picture per action that a toolbar or a
// menu shows with an image, keyed by the action's identifier.

#include "editor/actionids.h"

#include <QIcon>
#include <QImage>
#include <QString>

// Whether the action has an image of its own.
bool HasActionGlyph(TActionId id);

// The action's image at 24 x 24 pixels (transparent where nothing is
// drawn); a null image for an action without one.
QImage PaintActionGlyph(TActionId id);

// The same as an icon; a null icon for an action without one.
QIcon DrawActionGlyph(TActionId id);

// A caption as a button's tooltip: the caption without its accelerator
// ("２点(&1)" gives "２点", "開く(&O)..." gives "開く").
QString CaptionTip(const QString& caption);
