// Partial line delete and arc trim, and the delete within an area; the
// trims and offset lines are in editor/tools_trim.cpp. Their click
// handlers come with the work that builds these tools; the points they
// keep are the family's record, TEditToolState (editor/tools_edit.h), the
// picked line or arc the picks.

#include "editor/tools_edit.h"

#include "editor/rubberband.h"
#include "editor/tooltable.h"
#include "editor/tools.h"

namespace {

// What the previews read: the family's points and the picked line or arc;
// the arc's sweep is theirs to write.
TRubberBandScratch* EditBand(TToolContext& tool, TRubberBandInput& in)
{
    TEditToolState& state = tool.State<TEditToolState>();
    in.a = state.a;
    in.b = state.b;
    in.pickedSegment = tool.Picks.Segment;
    in.pickedCurveKind = tool.Picks.CurveKind;
    in.pickedArc = tool.Picks.Arc;
    return &state.band;
}

}  // namespace

void RegisterEditTools(TToolTable& t)
{
    t.Add(tmArcTrimPick).Set(TActionId::EditArcTrimAction, u8"円弧を指定してください。<L>選択", TOptionStrip::LineEdit).UndoRestores();
    t.Add(tmArcTrimStart).Band(TRubberKind::ArcTrimStart, EditBand);
    t.Add(tmArcTrimEnd).Band(TRubberKind::ArcTrimEnd, EditBand);

    constexpr const char8_t* kLineDelete = u8"線分を指定してください。<L>部分消去 <R>消去";
    t.Add(tmLineDeletePick).Set(TActionId::EditDelLineAction, kLineDelete, TOptionStrip::LineEdit).UndoRestores();
    t.Add(tmLineDeleteFrom).Band(TRubberKind::LineDeletePick, EditBand).ActivationStepsTo(tmLineDeletePick, kLineDelete, true, false);
    t.Add(tmLineDeleteTo).Band(TRubberKind::LineDeletePart, EditBand).ActivationStepsTo(tmLineDeletePick, kLineDelete, true, false);

    t.Add(tmDeleteInAreaStart).Pushed(TActionId::EditDeleteClipAreaAction, u8"消去範囲を指定してください。<L><R>矩形範囲始点指示");
    t.Add(tmDeleteInAreaEnd).Band(TRubberKind::Box, EditBand);
}
