// Partial line delete and arc trim, and the delete within an area; the
// trims and offset lines are in editor/tools_trim.cpp. Their click
// handlers come with the work that builds these tools.

#include "editor/tooltable.h"
#include "editor/tools.h"

void RegisterEditTools(TToolTable& t)
{
    t.Add(tmArcTrimPick).Set(TActionId::EditArcTrimAction, u8"円弧を指定してください。<L>選択", TOptionStrip::LineEdit).UndoRestores();
    t.Add(tmArcTrimStart).Band(TRubberKind::ArcTrimStart);
    t.Add(tmArcTrimEnd).Band(TRubberKind::ArcTrimEnd);

    constexpr const char8_t* kLineDelete = u8"線分を指定してください。<L>部分消去 <R>消去";
    t.Add(tmLineDeletePick).Set(TActionId::EditDelLineAction, kLineDelete, TOptionStrip::LineEdit).UndoRestores();
    t.Add(tmLineDeleteFrom).Band(TRubberKind::LineDeletePick).ActivationStepsTo(tmLineDeletePick, kLineDelete, true, false);
    t.Add(tmLineDeleteTo).Band(TRubberKind::LineDeletePart).ActivationStepsTo(tmLineDeletePick, kLineDelete, true, false);

    t.Add(tmDeleteInAreaStart).Pushed(TActionId::EditDeleteClipAreaAction, u8"消去範囲を指定してください。<L><R>矩形範囲始点指示");
    t.Add(tmDeleteInAreaEnd).Band(TRubberKind::Box);
}
