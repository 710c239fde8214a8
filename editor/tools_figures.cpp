// Texts, pictures, the placement of figures and blocks, and the print
// area; points, circles and arcs are in editor/tools_circle.cpp. Their
// click handlers come with the work that builds these tools.

#include "editor/tooltable.h"
#include "editor/tools.h"

void RegisterFigureTools(TToolTable& t)
{
    t.Add(tmEditText)
        .Set(TActionId::EditTextAction, u8"編集文字を指定してください。<L>文字変更", TOptionStrip::Text)
        .UndoRestores()
        .OnEnter(EnterTransformsSelection);
    t.Add(tmDrawText)
        .Set(TActionId::DrawTextAction, kPromptPlace, TOptionStrip::Text)
        .UndoRestores()
        .OnEnter(EnterTransformsSelection);

    t.Add(tmPlaceImage)
        .Set(TActionId::InsertImageAction, kPromptPlace, TOptionStrip::Figure)
        .Band(TRubberKind::Placement)
        .UndoRestores();
    // No action enters it, and no handler serves it.
    t.Add(tmPlaceImageRect).Band(TRubberKind::Blank).UndoRestores().NoClick();
    // Also entered by the window when a placement begins.
    t.Add(tmPlaceFigures)
        .Set(TActionId::InsertZukei2Action, kPromptPlace, TOptionStrip::Figure)
        .Band(TRubberKind::Placement)
        .UndoRestores();
    t.Add(tmPlaceBlock)
        .Set(TActionId::InsertBlockAction, kPromptPlace, TOptionStrip::Figure)
        .Band(TRubberKind::Placement)
        .UndoRestores();

    t.Add(tmPrintOrigin)
        .Pushed(TActionId::SetPrintAreaAction, u8"印刷範囲（矩形）の基準点を指定してください。<L>任意点 <R>検索点")
        .Band(TRubberKind::PrintFrame);
    t.Add(tmPrintFrame).Set(TActionId::PrintFrameShowAction, kPromptSelectShapes, TOptionStrip::Print).NoClick();
}
