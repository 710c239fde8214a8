#include "editor/overlaymarks.h"

#include "editor/childform.h"
#include "editor/toolmode.h"
#include "editor/tooltable.h"
#include "platform/colortext.h"
#include "render/canvas2d.h"

namespace {

class TEditorMarks : public TOverlayMarks {
public:
    void DrawSelectionMarks(TChildForm& form) override { form.DrawSelection(); }
    // A small red-rimmed green disc on the option bar's base point, shown
    // in the steps where the base point is what a click sets.
    void DrawBasePointMarker(TChildForm& form) override
    {
        const TOptionValues& o = form.OptionValues();
        if (!o.baseXSet || !o.baseYSet)
            return;
        if (!ToolRow(ToolMode).showsBasePoint)
            return;
        TDCanvas2d& canvas = *form.Canvas2d;
        canvas.SetOverlayPenRGB(clRed);
        canvas.SetOverlayPenStyle(1);
        canvas.SetOverlayBrushRGB(clGreen);
        // Filled whatever brush the marks drawn before it left.
        canvas.SetOverlayBrushStyle(0);
        canvas.DrawOverlayCircleMark(4, o.baseX, o.baseY);
    }
};

}  // namespace

TOverlayMarks& CurrentOverlayMarks()
{
    static TEditorMarks own;
    return CurrentSeam<TOverlayMarks>(own);
}
