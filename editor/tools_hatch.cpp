// Hatching by pattern files. Its click handler and the fill that Enter
// ends the outline with come with the work that builds the tool; what Enter
// and Undo do to the outline is here.

#include "editor/toolcontext.h"
#include "editor/tools_hatch.h"
#include "editor/tools.h"

#include "platform/encoding.h"

#include <algorithm>

namespace {

// What the preview reads: the outline's points.
TRubberBandScratch* HatchBand(TToolContext& tool, TRubberBandInput& in)
{
    const THatchToolState& state = tool.State<THatchToolState>();
    in.a = state.a;
    in.b = state.b;
    in.multi = tool.InputBuffer;
    in.multiCount = std::clamp(tool.InputBufferCount, 0, 50);
    return nullptr;
}

void FillOutline(TToolContext& tool, const TToolRow& row)
{
    row.Finish(tool);
    tool.SetToolStep(tmHatchFirst);
}

// The outline keeps its start point twice: the first entered point is
// never taken back.
void StepOutlineBack(TToolContext& tool)
{
    if (tool.InputBufferCount > 1) {
        --tool.InputBufferCount;
        tool.SetToolMode(tmHatchNext, Sjis(ToolRow(tmHatchNext).prompt));
    }
}

}  // namespace

void RegisterHatchTools(TToolTable& t)
{
    t.Add(tmHatchFirst).Set(TActionId::DrawHatchAction, kPromptStart, TOptionStrip::LineEdit).Prompt(kPromptStart).UndoRestores();
    t.Add(tmHatchNext)
        .Prompt(kPromptNext)
        .Band(TRubberKind::Hatch, HatchBand)
        .ActivationStepsTo(tmHatchFirst, kPromptStart, true, true)
        .UndoStepsBy(StepOutlineBack)
        .OnEnter(FillOutline);
    // No action enters it, and no handler serves it.
    t.Add(tmHatchPolygon).NoClick();
}
