// The face tools: by two corners, by four points, and the turn of a face's
// coordinates. Their click handlers come with the work that builds these
// tools.

#include "editor/toolcontext.h"
#include "editor/tools_face.h"
#include "editor/tools.h"

namespace {

// What the previews read: the corners entered so far.
TRubberBandScratch* FaceBand(TToolContext& tool, TRubberBandInput& in)
{
    const TFaceToolState& state = tool.State<TFaceToolState>();
    in.a = state.a;
    in.b = state.b;
    in.c = state.c;
    return nullptr;
}

}  // namespace

void RegisterFaceTools(TToolTable& t)
{
    t.Add(tmFaceStart)
        .Set(TActionId::DrawFaceAction, kPromptStart, TOptionStrip::Face)
        .Band(TRubberKind::Blank, FaceBand)
        .UndoRestores();
    t.Add(tmFaceEnd).Band(TRubberKind::BoxAtBoxAngle, FaceBand).UndoStepsTo(tmFaceStart, kPromptStart, true, true);

    t.Add(tmQuadFaceFirst)
        .Set(TActionId::Draw4PFaceAction, kPromptStart, TOptionStrip::Face)
        .Band(TRubberKind::Blank, FaceBand)
        .UndoRestores();
    t.Add(tmQuadFaceSecond)
        .Band(TRubberKind::QuadFaceSecond, FaceBand)
        .UndoStepsTo(tmQuadFaceFirst, kPromptStart, true, true);
    t.Add(tmQuadFaceThird)
        .Band(TRubberKind::QuadFaceThird, FaceBand)
        .UndoStepsTo(tmQuadFaceSecond, kPromptNext, true, true);
    t.Add(tmQuadFaceFourth)
        .Band(TRubberKind::QuadFaceFourth, FaceBand)
        .UndoStepsTo(tmQuadFaceThird, kPromptNext, true, true);

    t.Add(tmFaceRotate).Set(TActionId::DrawFaceRotateAction, u8"面を指定してください。<L>回転", TOptionStrip::Face);
}
