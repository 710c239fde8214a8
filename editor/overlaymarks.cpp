#include "editor/overlaymarks.h"

#include "editor/childform.h"

namespace {

class TEditorMarks : public TOverlayMarks {
public:
    void DrawSelectionMarks(TChildForm& form) override { form.DrawSelection(); }
    // The base-point marker is drawn where the option bar holds a base
    // point that was set, which the bar tells once it is docked in the main
    // window (issue "Choosing a tool and drawing with it"); until then no
    // marker is drawn.
    void DrawBasePointMarker(TChildForm&) override {}
};

}  // namespace

TOverlayMarks& CurrentOverlayMarks()
{
    static TEditorMarks own;
    return CurrentSeam<TOverlayMarks>(own);
}
