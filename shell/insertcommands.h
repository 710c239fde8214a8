#pragma once
// The Insert menu's commands, the figure-file commands and the Layer menu's
// commands of the main window (their handlers are TDPMainForm's; see
// shell/insertcommands.cpp), and the seams through which they reach the
// dialogs that later work brings: the block list (the file browser is
// dialogs/filebrowser.h's).

#include "dialogs/filebrowser.h"
#include "platform/ansistring.h"
#include "platform/seam.h"

#include <memory>
#include <vector>

class QWidget;
class TPageData;

// The block list: the document's block definitions as cells to choose one
// from. It may edit the library: it then gives back the edited copy of the
// document, which the window takes. The program's own is the figure list
// dialog (dialogs/zukeidlg.h).
class TBlockList {
public:
    struct Request {
        // Read as the list opens (it works on a copy of its own); the
        // window it belongs to is held while the list is up.
        const TPageData* document = nullptr;
        int index = 0;  // the definition chosen last; the one chosen on OK
        int cellWidth = 72;
        int cellHeight = 72;
        std::unique_ptr<TPageData> edited;  // null: the document unchanged
    };
    virtual ~TBlockList() = default;
    // Modal; true on OK.
    virtual bool Choose(QWidget* parent, Request& request) = 0;
};

TBlockList& CurrentBlockList();
using ScopedBlockList = ScopedSeam<TBlockList>;
