// Points, circles and arcs, texts, pictures, the placement of figures and
// blocks, and the print area. Their click handlers come with the work that
// builds these tools.

#include "editor/tooltable.h"
#include "editor/tools.h"

void RegisterFigureTools(TToolTable& t)
{
    t.Add(tmDrawPoint).Set(TActionId::DrawTenAction, kPromptPlace, TOptionStrip::Circle);

    constexpr const char8_t* kFirstPoint = u8"開始点を指定してください。<L>任意点 <R>検索点";
    constexpr const char8_t* kFromEnd = u8"開始端点を指定してください。<L>任意点 <R>検索点";
    constexpr const char8_t* kToEnd = u8"終了端点を指定してください。<L>任意点 <R>検索点";
    t.Add(tmCircleCentre).Set(TActionId::DrawCircleAction, kPromptCentre, TOptionStrip::Circle).UndoRestores();
    t.Add(tmCircleRadius)
        .Band(TRubberKind::CircleRadius)
        .StepsBackTo(tmCircleCentre, kPromptCentre, true);
    t.Add(tmCircleOnTwoPointsFirst).Set(TActionId::DrawEllipseAction, kFirstPoint, TOptionStrip::Circle).UndoRestores();
    t.Add(tmCircleOnTwoPointsSecond)
        .Band(TRubberKind::CircleOnDiameter)
        .StepsBackTo(tmCircleOnTwoPointsFirst, kFirstPoint, true);
    t.Add(tmArc3First).Set(TActionId::DrawArc3Action, kFromEnd, TOptionStrip::Circle).UndoRestores();
    t.Add(tmArc3Second)
        .Band(TRubberKind::ChordMidpoint)
        .StepsBackTo(tmArc3First, kFromEnd, true);
    t.Add(tmArc3Through)
        .Band(TRubberKind::ArcThrough)
        .ActivationStepsTo(tmArc3Second, kToEnd, false, false)
        .UndoStepsTo(tmArc3Second, kToEnd, true, false);
    // The centre arc shows its own step's prompt again on activation.
    t.Add(tmArcCentre)
        .Set(TActionId::DrawArcAction, kPromptCentre, TOptionStrip::Circle)
        .ActivationStepsTo(tmArcCentre, kPromptCentre, true, true)
        .UndoRestores();
    t.Add(tmArcStart)
        .Band(TRubberKind::ArcStart)
        .ActivationStepsTo(tmArcStart, kFromEnd, true, true)
        .UndoStepsTo(tmArcCentre, kPromptCentre, true, true);
    t.Add(tmArcEnd)
        .Band(TRubberKind::ArcEnd)
        .ActivationStepsTo(tmArcEnd, kToEnd, false, false)
        .UndoStepsTo(tmArcStart, kFromEnd, true, false);
    t.Add(tmCircleAtPosition)
        .Set(TActionId::DrawArcSetupPosAction, u8"円位置を指定してください <L>任意点　<R>検索点", TOptionStrip::Circle)
        .Band(TRubberKind::CircleAtPosition)
        .UndoRestores();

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
