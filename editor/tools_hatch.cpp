// Hatching by pattern files. Its click handler and the fill that Enter
// ends the outline with come with the work that builds the tool; what Enter
// and Undo do to the outline is here.

#include "editor/childform.h"
#include "editor/tools.h"

#include "platform/encoding.h"

namespace {

void FillOutline(TChildForm& form, const TToolRow& row)
{
    row.Finish(form);
    form.SetToolStep(tmHatchFirst, Sjis(kPromptStart));
}

// The outline keeps its start point twice: the first entered point is
// never taken back.
void StepOutlineBack(TChildForm& form)
{
    if (form.InputBufferCount > 1) {
        --form.InputBufferCount;
        form.SetToolMode(tmHatchNext, Sjis(kPromptNext));
    }
}

}  // namespace

void RegisterHatchTools(TToolTable& t)
{
    t.Add(tmHatchFirst).Set(TActionId::DrawHatchAction, kPromptStart, TOptionStrip::LineEdit).UndoRestores();
    t.Add(tmHatchNext)
        .Band(TRubberKind::Hatch)
        .ActivationStepsTo(tmHatchFirst, kPromptStart, true, true)
        .UndoStepsBy(StepOutlineBack)
        .OnEnter(FillOutline);
    // No action enters it, and no handler serves it.
    t.Add(tmHatchPolygon).NoClick();
}
