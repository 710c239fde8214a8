#pragma once
// The main window's actions, named once for both sides: the document window
// asks for them by these identifiers and the main window registers its
// QActions under them, so that a misspelt or missing action is a compile
// error or a failing test instead of a silent nothing. The name of an
// identifier is the objectName of its QAction, the name the ini file's menu
// settings and the tests look actions up by.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The actions of the menus, the toolbars and the shortcuts, by the first
// word of their names: files, editing, the view, drawing tools, selection
// modes, insertion, references and measuring, layers, settings, printing,
// document windows, fonts, help, and the commands of their own.
#define KUVO_MAIN_ACTIONS(X) \
    X(FileClose1) X(FileCuttingPlotterAction) X(FileExit1) X(FileNew1) X(FileNewPerperSizeAction) \
    X(FileOpen1) X(FilePrinterSetupAction) X(FileReadGraphDefineAction) X(FileSave1) X(FileSaveAs1) \
    X(EditArcToPolygonAction) X(EditArcTrimAction) X(EditArrangementOfRapLineAction) \
    X(EditClosePathAction) X(EditCompositionPathAction) X(EditCopy1) X(EditCut1) \
    X(EditDelLineAction) X(EditDeleteAction) X(EditDeleteClipAreaAction) X(EditDrawOffsetAction) \
    X(EditFukusha) X(EditGroupAction) X(EditHantenFukushaAction) X(EditHantenIdouAction) X(EditIdou) \
    X(EditOpenPathAction) X(EditOrPolygonAction) X(EditOrderBottomAction) X(EditOrderTopAction) \
    X(EditOrderTopCutLineAction) X(EditOrderTopMojiAction) X(EditPaste1) X(EditPaste2) \
    X(EditPoygonToFaceAction) X(EditPropertyAction) X(EditReBlockAction) X(EditReGroupAction) \
    X(EditRedoAction) X(EditSameOfLineAction) X(EditSaveMetaFile) X(EditSelectAction) \
    X(EditSelectAllAction) X(EditSelectLoadAction) X(EditSelectSaveAction) X(EditSelectTextAction) \
    X(EditSendanIdouAction) X(EditSenhenAction) X(EditSetBaseEdgeAction) X(EditSetFromPosAction) \
    X(EditSetToPosAction) X(EditSplitPathAction) X(EditTexAction) X(EditTextAction) \
    X(EditTextDownAction) X(EditTextToStringsAction) X(EditTextUpAction) X(EditTrimAction) \
    X(EditUndoAction) X(EditVTrimAction) X(EditZukeiToPathAction) \
    X(ShowCuttingPreviewAction) X(ShowGridAction) X(ShowHomeAction) X(ShowLineWidthAction) \
    X(ShowMoveAction) X(ShowMoveDownAction) X(ShowMoveLeftAction) X(ShowMoveRightAction) \
    X(ShowMoveUpAction) X(ShowPrintAreaAction) X(ShowPrintView) X(ShowSpeedOnlyModeAction) \
    X(ShowToolSetupAction) X(ShowZoomInAction) X(ShowZoomOutAction) \
    X(Draw4PFaceAction) X(DrawAndPolygonAction) X(DrawArc3Action) X(DrawArcAction) \
    X(DrawArcSetupPosAction) X(DrawBezierAction) X(DrawBoxAction) X(DrawBoxSetupPosAction) \
    X(DrawCenterLineAction) X(DrawCircleAction) X(DrawConvexHullPolygonAction) \
    X(DrawCutPolygonAction) X(DrawDoubleLineAction) X(DrawEdgeAction) X(DrawEllipseAction) \
    X(DrawEnPolygonAction) X(DrawFaceAction) X(DrawFaceRotateAction) X(DrawFreeHenkeiAction) \
    X(DrawGraphAction) X(DrawHatchAction) X(DrawLineAction) X(DrawMovePolygonPointAction) \
    X(DrawNorisiro2Action) X(DrawNorisiroAction) X(DrawOffsetPolygonAction) \
    X(DrawOffsetSenPolygon2Action) X(DrawOffsetSenPolygonAction) X(DrawOrPolygonAction) \
    X(DrawPGPolygonAction) X(DrawParametricAction) X(DrawPlygonLineAction) X(DrawPolyBezierAction) \
    X(DrawPolyLineAction) X(DrawPolyLineArcAction) X(DrawRectPolygonAction) X(DrawSenPolygonAction) \
    X(DrawSunpouAction) X(DrawTePolyBezierAction) X(DrawTenAction) X(DrawTenPolygonAction) \
    X(DrawTextAction) X(DrawVertAction) X(DrawYanetomeAction) \
    X(ModeSelectAction) X(ModeSelectGroupAction) X(ModeSelectInSelectAction) X(ModeSelectOneAction) \
    X(ModeSelectPointAreaAction) X(ModeSelectShapesAction) X(ModeSelecttingOneAction) \
    X(InsertAddTextureAction) X(InsertBlockAction) X(InsertChengeRefZukeiAction) \
    X(InsertDelTextureAction) X(InsertImageAction) X(InsertJwcAction) X(InsertRefZukeiAction) \
    X(InsertTex1Action) X(InsertTex2Action) X(InsertVpFileAction) X(InsertZukei2Action) \
    X(InsertZukeiAction) \
    X(GetALineAction) X(GetAPointAction) X(GetAngleAction) X(GetBLineAction) X(GetBPointAction) \
    X(GetCPointAction) X(GetCircleCenterPointAction) X(GetCircleSplitPointAction) X(GetEAngleAction) \
    X(GetELengthAction) X(GetHideLayerAction) X(GetLengthAction) X(GetPropertyAction) \
    X(LayerAddAction) X(LayerAfterAction) X(LayerBeforeAction) X(LayerBottomAction) \
    X(LayerDeleteAction) X(LayerDlgAction) X(LayerTopAction) \
    X(SetGridAction) X(SetInsertDlgAction) X(SetMacroModeAction) X(SetPaletteAction) \
    X(SetPrintAreaAction) X(SetSunpouAction) \
    X(PrintAction) X(PrintFileAction) X(PrintFrameShowAction) \
    X(WindowArrange1) X(WindowCascade1) X(WindowClose1) X(WindowMinimizeAll1) X(WindowTileHorizontal1) \
    X(WindowTileVertical1) \
    X(FontEdit1) X(Font_Action) \
    X(HelpAbout1) X(HelpAction) \
    X(DeleteVertexAction) X(DogToolBarAction) X(ExportJwcAction) X(NaxtWindowAction) X(OpenMacroFileAction) \
    X(SaveMenuItemsAction) X(SelectGraphBtnAction) X(SunpouHenkouAction)

// The actions of the attribute toolbar (colours, line type, width, ends,
// fill and outline, text attributes).
#define KUVO_ATTRIBUTE_ACTIONS(X) \
    X(AttrBrushColorAction) X(AttrBrushNonAction) X(AttrBrushOnAction) X(AttrFontColorAction) \
    X(AttrFontStyleAction) X(AttrOutlineOnAction) X(AttrPenColorAction) X(AttrPenEdgeStyleAction) \
    X(AttrPenStyleAction) X(AttrPenWidthAction) X(AttrSetBrushColorAction) X(AttrSetFontColorAction) \
    X(AttrSetPenColorAction) X(AttrSetPenEdgeStyleAction) X(AttrSetPenStyleAction)

enum class TActionId : std::uint8_t {
#define KUVO_ACTION_ENUMERATOR(name) name,
    KUVO_MAIN_ACTIONS(KUVO_ACTION_ENUMERATOR) KUVO_ATTRIBUTE_ACTIONS(KUVO_ACTION_ENUMERATOR)
#undef KUVO_ACTION_ENUMERATOR
};

namespace action_ids_detail {
#define KUVO_ACTION_NAME(name) std::string_view(#name),
inline constexpr std::string_view kMainNames[] = {KUVO_MAIN_ACTIONS(KUVO_ACTION_NAME)};
inline constexpr std::string_view kAttributeNames[] = {KUVO_ATTRIBUTE_ACTIONS(KUVO_ACTION_NAME)};
#undef KUVO_ACTION_NAME
}  // namespace action_ids_detail

inline constexpr int kMainActionCount = int(std::size(action_ids_detail::kMainNames));
inline constexpr int kAttributeActionCount = int(std::size(action_ids_detail::kAttributeNames));
inline constexpr int kActionIdCount = kMainActionCount + kAttributeActionCount;

// Whether the action belongs to the attribute toolbar's list.
constexpr bool IsAttributeAction(TActionId id) { return int(id) >= kMainActionCount; }

// The action's name, which is its QAction's objectName.
constexpr std::string_view ActionName(TActionId id)
{
    const int i = int(id);
    if (i < kMainActionCount)
        return action_ids_detail::kMainNames[i];
    if (i < kActionIdCount)
        return action_ids_detail::kAttributeNames[i - kMainActionCount];
    return {};
}

// The identifier of an action name (letter case counts); none for a name of
// no action.
constexpr std::optional<TActionId> ActionIdNamed(std::string_view name)
{
    for (int i = 0; i < kActionIdCount; ++i) {
        if (ActionName(TActionId(i)) == name)
            return TActionId(i);
    }
    return std::nullopt;
}

// Every identifier, in declaration order.
constexpr std::array<TActionId, kActionIdCount> AllActionIds()
{
    std::array<TActionId, kActionIdCount> ids{};
    for (int i = 0; i < kActionIdCount; ++i)
        ids[std::size_t(i)] = TActionId(i);
    return ids;
}
