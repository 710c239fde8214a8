// The face tools: by two corners, by four points, and the turn of a face's
// coordinates. Their click handlers come with the work that builds these
// tools.

#include "editor/tooltable.h"
#include "editor/tools.h"

void RegisterFaceTools(TToolTable& t)
{
    t.Add(tmFaceStart).Set(TActionId::DrawFaceAction, kPromptStart, TOptionStrip::Face).Band(TRubberKind::Blank).UndoRestores();
    t.Add(tmFaceEnd).Band(TRubberKind::BoxAtBoxAngle).UndoStepsTo(tmFaceStart, kPromptStart, true, true);

    t.Add(tmQuadFaceFirst)
        .Set(TActionId::Draw4PFaceAction, kPromptStart, TOptionStrip::Face)
        .Band(TRubberKind::Blank)
        .UndoRestores();
    t.Add(tmQuadFaceSecond).Band(TRubberKind::QuadFaceSecond).UndoStepsTo(tmQuadFaceFirst, kPromptStart, true, true);
    t.Add(tmQuadFaceThird).Band(TRubberKind::QuadFaceThird).UndoStepsTo(tmQuadFaceSecond, kPromptNext, true, true);
    t.Add(tmQuadFaceFourth).Band(TRubberKind::QuadFaceFourth).UndoStepsTo(tmQuadFaceThird, kPromptNext, true, true);

    t.Add(tmFaceRotate).Set(TActionId::DrawFaceRotateAction, u8"面を指定してください。<L>回転", TOptionStrip::Face);
}
