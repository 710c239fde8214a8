#pragma once
// The actions the main window does not make yet, each with the issue that
// brings it. A test fails when the editor asks for an action that the main
// window neither has nor lists here, and when an action listed here has
// been made (then its line goes).

#include "editor/actionids.h"

#include <string_view>

namespace pending_actions {

inline constexpr std::string_view kToolsIssue = "Choosing a tool and drawing with it";
inline constexpr std::string_view kAttributesIssue = "Drawing attributes: colour, line-type and line-width pickers…";

struct TPendingAction {
    TActionId id;
    std::string_view issue;
};

inline constexpr TPendingAction kPendingActions[] = {
    // The tool launchers, the interrupt commands, the view and the edit
    // commands the document window runs, and their enabling.
    {TActionId::DeleteVertexAction, kToolsIssue}, {TActionId::Draw4PFaceAction, kToolsIssue},
    {TActionId::DrawAndPolygonAction, kToolsIssue}, {TActionId::DrawArc3Action, kToolsIssue},
    {TActionId::DrawArcAction, kToolsIssue}, {TActionId::DrawArcSetupPosAction, kToolsIssue},
    {TActionId::DrawBezierAction, kToolsIssue}, {TActionId::DrawBoxAction, kToolsIssue},
    {TActionId::DrawBoxSetupPosAction, kToolsIssue}, {TActionId::DrawCenterLineAction, kToolsIssue},
    {TActionId::DrawCircleAction, kToolsIssue}, {TActionId::DrawConvexHullPolygonAction, kToolsIssue},
    {TActionId::DrawCutPolygonAction, kToolsIssue}, {TActionId::DrawDoubleLineAction, kToolsIssue},
    {TActionId::DrawEdgeAction, kToolsIssue}, {TActionId::DrawEllipseAction, kToolsIssue},
    {TActionId::DrawEnPolygonAction, kToolsIssue}, {TActionId::DrawFaceAction, kToolsIssue},
    {TActionId::DrawFaceRotateAction, kToolsIssue}, {TActionId::DrawFreeHenkeiAction, kToolsIssue},
    {TActionId::DrawGraphAction, kToolsIssue}, {TActionId::DrawHatchAction, kToolsIssue},
    {TActionId::DrawLineAction, kToolsIssue}, {TActionId::DrawMovePolygonPointAction, kToolsIssue},
    {TActionId::DrawNorisiro2Action, kToolsIssue}, {TActionId::DrawNorisiroAction, kToolsIssue},
    {TActionId::DrawOffsetPolygonAction, kToolsIssue}, {TActionId::DrawOffsetSenPolygon2Action, kToolsIssue},
    {TActionId::DrawOffsetSenPolygonAction, kToolsIssue}, {TActionId::DrawOrPolygonAction, kToolsIssue},
    {TActionId::DrawParametricAction, kToolsIssue}, {TActionId::DrawPlygonLineAction, kToolsIssue},
    {TActionId::DrawPolyBezierAction, kToolsIssue}, {TActionId::DrawPolyLineAction, kToolsIssue},
    {TActionId::DrawRectPolygonAction, kToolsIssue}, {TActionId::DrawSenPolygonAction, kToolsIssue},
    {TActionId::DrawSunpouAction, kToolsIssue}, {TActionId::DrawTePolyBezierAction, kToolsIssue},
    {TActionId::DrawTenAction, kToolsIssue}, {TActionId::DrawTenPolygonAction, kToolsIssue},
    {TActionId::DrawTextAction, kToolsIssue}, {TActionId::DrawVertAction, kToolsIssue},
    {TActionId::DrawYanetomeAction, kToolsIssue}, {TActionId::EditArcTrimAction, kToolsIssue},
    {TActionId::EditDelLineAction, kToolsIssue}, {TActionId::EditDeleteAction, kToolsIssue},
    {TActionId::EditDeleteClipAreaAction, kToolsIssue}, {TActionId::EditDrawOffsetAction, kToolsIssue},
    {TActionId::EditFukusha, kToolsIssue}, {TActionId::EditHantenFukushaAction, kToolsIssue},
    {TActionId::EditHantenIdouAction, kToolsIssue}, {TActionId::EditIdou, kToolsIssue},
    {TActionId::EditOrPolygonAction, kToolsIssue}, {TActionId::EditRedoAction, kToolsIssue},
    {TActionId::EditSelectTextAction, kToolsIssue}, {TActionId::EditSendanIdouAction, kToolsIssue},
    {TActionId::EditSenhenAction, kToolsIssue}, {TActionId::EditSetBaseEdgeAction, kToolsIssue},
    {TActionId::EditSetFromPosAction, kToolsIssue}, {TActionId::EditSetToPosAction, kToolsIssue},
    {TActionId::EditTextAction, kToolsIssue}, {TActionId::EditTrimAction, kToolsIssue},
    {TActionId::EditUndoAction, kToolsIssue}, {TActionId::EditVTrimAction, kToolsIssue},
    {TActionId::GetAPointAction, kToolsIssue}, {TActionId::GetAngleAction, kToolsIssue},
    {TActionId::GetBPointAction, kToolsIssue}, {TActionId::GetCircleCenterPointAction, kToolsIssue},
    {TActionId::GetCircleSplitPointAction, kToolsIssue}, {TActionId::GetEAngleAction, kToolsIssue},
    {TActionId::GetELengthAction, kToolsIssue}, {TActionId::GetHideLayerAction, kToolsIssue},
    {TActionId::GetLengthAction, kToolsIssue}, {TActionId::GetPropertyAction, kToolsIssue},
    {TActionId::InsertBlockAction, kToolsIssue}, {TActionId::InsertImageAction, kToolsIssue},
    {TActionId::InsertZukei2Action, kToolsIssue}, {TActionId::ModeSelectAction, kToolsIssue},
    {TActionId::ModeSelectGroupAction, kToolsIssue}, {TActionId::ModeSelectOneAction, kToolsIssue},
    {TActionId::ModeSelectPointAreaAction, kToolsIssue}, {TActionId::ModeSelectShapesAction, kToolsIssue},
    {TActionId::ModeSelecttingOneAction, kToolsIssue}, {TActionId::PrintFrameShowAction, kToolsIssue},
    {TActionId::SetMacroModeAction, kToolsIssue}, {TActionId::SetPaletteAction, kToolsIssue},
    {TActionId::SetPrintAreaAction, kToolsIssue}, {TActionId::ShowCuttingPreviewAction, kToolsIssue},
    {TActionId::ShowGridAction, kToolsIssue}, {TActionId::ShowHomeAction, kToolsIssue},
    {TActionId::ShowMoveDownAction, kToolsIssue}, {TActionId::ShowMoveLeftAction, kToolsIssue},
    {TActionId::ShowMoveRightAction, kToolsIssue}, {TActionId::ShowMoveUpAction, kToolsIssue},
    {TActionId::ShowPrintAreaAction, kToolsIssue}, {TActionId::ShowZoomInAction, kToolsIssue},
    {TActionId::ShowZoomOutAction, kToolsIssue}, {TActionId::SunpouHenkouAction, kToolsIssue},
    // The attribute toolbar.
    {TActionId::AttrBrushColorAction, kAttributesIssue}, {TActionId::AttrBrushNonAction, kAttributesIssue},
    {TActionId::AttrBrushOnAction, kAttributesIssue}, {TActionId::AttrFontColorAction, kAttributesIssue},
    {TActionId::AttrFontStyleAction, kAttributesIssue}, {TActionId::AttrOutlineOnAction, kAttributesIssue},
    {TActionId::AttrPenColorAction, kAttributesIssue}, {TActionId::AttrPenEdgeStyleAction, kAttributesIssue},
    {TActionId::AttrPenStyleAction, kAttributesIssue}, {TActionId::AttrPenWidthAction, kAttributesIssue},
    {TActionId::AttrSetBrushColorAction, kAttributesIssue},
    {TActionId::AttrSetFontColorAction, kAttributesIssue}, {TActionId::AttrSetPenColorAction, kAttributesIssue},
    {TActionId::AttrSetPenEdgeStyleAction, kAttributesIssue},
    {TActionId::AttrSetPenStyleAction, kAttributesIssue},
};

// The pending entry of an action; null when it is not pending.
constexpr const TPendingAction* FindPending(TActionId id)
{
    for (const TPendingAction& pending : kPendingActions) {
        if (pending.id == id)
            return &pending;
    }
    return nullptr;
}

}  // namespace pending_actions
