#pragma once
#include "platform/ansistring.h"

class QMdiArea;
class QMdiSubWindow;

// What the main window asks of the document windows. The document window's
// code fills it and installs it on the main window; until it is installed the
// main window's document commands stay disabled.
class TDocumentHost {
public:
    virtual ~TDocumentHost() = default;

    // Creates a document window in the area for name, maximised: opens the
    // file when it exists (no window when no reader accepts it), else starts
    // a new document of that name with one layer; captions it with the file-name part of the name changed to
    // ".vp3", fits the sheet and selects the direct-selection tool. Null when
    // no window was made.
    virtual QMdiSubWindow* OpenDocumentWindow(QMdiArea& area, const AnsiString& name) = 0;

    // Whether the sub-window is a document window made by OpenDocumentWindow.
    virtual bool IsDocumentWindow(const QMdiSubWindow& window) const = 0;
    // The file name (without folder) and the folder (with a trailing "/", or
    // empty) of the window's document.
    virtual AnsiString DocumentFileName(const QMdiSubWindow& window) const = 0;
    virtual AnsiString DocumentFolder(const QMdiSubWindow& window) const = 0;
    // The full path of the file the document was last read from or written
    // to; empty for a new document. A drawing read from a foreign file is
    // named after it with ".vp3", which may be another, existing file.
    virtual AnsiString DocumentSourcePath(const QMdiSubWindow& window) const = 0;

    // Asks what closing the window asks (whether to save a modified
    // drawing) without closing it; true when it may close. The main window
    // asks every document window before closing any; a window that agreed
    // here is then closed and must not ask again.
    virtual bool CloseQuery(QMdiSubWindow& window) = 0;
    // Forgets what the window's close question was answered: called for
    // every window still open when a quit stops on the way, so that a
    // drawing whose changes were to be thrown away asks again when it next
    // closes.
    virtual void ForgetCloseAnswer(QMdiSubWindow& window) = 0;

    // Writes the window's document to path in the native format. When it is
    // written, the document and the window's caption take the file-name
    // part of path and the document its folder; true. False (with the
    // message shown) when it was not written; nothing is renamed then.
    // Refused, with a message and nothing written, when another window
    // holds a drawing of that file name (as an open refuses one) or the file
    // path leads to.
    virtual bool SaveDocumentAs(QMdiSubWindow& window, const AnsiString& path) = 0;
};
