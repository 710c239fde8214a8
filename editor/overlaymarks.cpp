#include "editor/overlaymarks.h"

#include "editor/childform.h"

namespace {

class TEditorMarks : public TOverlayMarks {
public:
    void DrawSelectionMarks(TChildForm& form) override { form.DrawSelection(); }
    // The base-point marker comes with the select modes' base-point
    // display (issue "Choosing a tool and drawing with it"): until then the
    // base point is shown by the option bar only.
    void DrawBasePointMarker(TChildForm&) override {}
};

}  // namespace

TOverlayMarks& CurrentOverlayMarks()
{
    static TEditorMarks own;
    return CurrentSeam<TOverlayMarks>(own);
}
