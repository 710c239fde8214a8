// The macro mode, in which a running macro receives the clicked points:
// each click stores its point where the macro's step number says and runs
// the window's macro file again from its start. The macro reads the step,
// the points and the key, and sets the next step itself.

#include "editor/rubberband.h"
#include "editor/toolcontext.h"
#include "editor/toolmode.h"
#include "editor/tooltable.h"
#include "editor/tools.h"
#include "editor/tools_macro.h"

#include <optional>

namespace {

// The mode shows the picture afresh and keeps no points of its own.
TRubberBandScratch* MacroBand(TToolContext&, TRubberBandInput&) { return nullptr; }

void MacroModeClick(TToolContext& tool, const TToolPoint& point)
{
    tool.SetMacroKey(0);
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton)
        return;
    const int step = ToolSubStep;
    if (step > 4)
        return;
    XY at = point.world;
    int key = 0;
    if (point.button == Qt::RightButton) {
        // Only a special point near the click counts; the A/B midpoint
        // takes no part. A point with no pixel has nothing to search from.
        if (!point.pixel)
            return;
        double x = at.x, y = at.y;
        if (!tool.SearchPoint(point.shift, point.pixel->x(), point.pixel->y(), x, y, 0.0, 0.0))
            return;
        at = XY{x, y};
        key = 2;
    }
    if (point.pixel)
        tool.RubberA = tool.RubberB = tool.RubberCursor = *point.pixel;
    TMacroToolState& state = tool.State<TMacroToolState>();
    if (step <= 0) {
        state.points[0] = XY{};
        state.points[1] = XY{};
    } else {
        state.points[step - 1] = at;
    }
    tool.RerunMacroFile(key);
}

}  // namespace

void RegisterMacroTools(TToolTable& t)
{
    t.Add(tmMacroMode)
        .Set(TActionId::SetMacroModeAction, u8"マクロモード", TOptionStrip::Edit)
        .Prompt(u8"マクロモード")
        .Band(TRubberKind::Blank, MacroBand)
        .Click(MacroModeClick)
        .TakesMiddleButton()
        .OnEnter(EnterTransformsSelection);
}
