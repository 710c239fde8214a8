#pragma once
// The button images of the main window's actions, drawn here so that they
// are the program's own: one 24 x 24 picture per action that a toolbar or a
// menu shows with an image, keyed by the action's identifier.

#include "editor/actionids.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <thread>
#include <vector>

// Whether the action has an image of its own.
bool HasActionGlyph(TActionId id);

// The action's image at 24 x 24 pixels (transparent where nothing is
// drawn); a null image for an action without one.
QImage PaintActionGlyph(TActionId id);

// The same as an icon; a null icon for an action without one.
QIcon DrawActionGlyph(TActionId id);

// An action's image as its icon; a null icon for a null image.
QIcon ActionGlyphIcon(const QImage& image);

// Every action's image, painted on a thread of its own from the moment the
// object is made, while the main window is built: the images are the ones
// PaintActionGlyph paints, and the File toolbar's pictures (made from icons,
// which belong to the GUI thread) are painted by Image itself.
class TActionGlyphPainting {
public:
    TActionGlyphPainting();
    // Waits for the thread.
    ~TActionGlyphPainting();
    TActionGlyphPainting(const TActionGlyphPainting&) = delete;
    TActionGlyphPainting& operator=(const TActionGlyphPainting&) = delete;

    // The action's image, once the thread is done (GUI thread).
    QImage Image(TActionId id);

private:
    void Wait();

    std::vector<QImage> images_;  // by action; written by the thread alone until it is done
    std::thread thread_;
};

// A caption as a button's tooltip: the caption without its accelerator
// ("２点(&1)" gives "２点", "開く(&O)..." gives "開く").
QString CaptionTip(const QString& caption);
