#include "shell/actiondesigns.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using A = TActionId;

struct TCaption {
    TActionId id;
    const char* text;
};

// Every action of the main list, in the order of the identifiers.
constexpr TCaption kCaptions[] = {
    {TActionId::FileClose1, "閉じる(&C)"},
    {TActionId::FileCuttingPlotterAction, "カッティングプロッタ出力"},
    {TActionId::FileExit1, "終了(&X)"},
    {TActionId::FileNew1, "新規作成(&N)"},
    {TActionId::FileNewPerperSizeAction, "用紙サイズの設定"},
    {TActionId::FileOpen1, "開く(&O)..."},
    {TActionId::FilePrinterSetupAction, "プリンタの設定"},
    {TActionId::FileReadGraphDefineAction, "グラフ定義の読み込み"},
    {TActionId::FileSave1, "上書き保存(&S)"},
    {TActionId::FileSaveAs1, "名前をつけて保存(&A)..."},
    {TActionId::EditArcToPolygonAction, "円弧をポリゴンに変換"},
    {TActionId::EditArcTrimAction, "トリム(&5)"},
    {TActionId::EditArrangementOfRapLineAction, "重複線(&R)"},
    {TActionId::EditClosePathAction, "パスを閉じる(&X)"},
    {TActionId::EditCompositionPathAction, "パスの合成(&C)"},
    {TActionId::EditCopy1, "コピー(&C)"},
    {TActionId::EditCut1, "切り取り(&T)"},
    {TActionId::EditDelLineAction, "線消去(&8)"},
    {TActionId::EditDeleteAction, "削除(&D)"},
    {TActionId::EditDeleteClipAreaAction, "範囲内消去"},
    {TActionId::EditDrawOffsetAction, "複線(&7)"},
    {TActionId::EditFukusha, "基準点複写(&F)"},
    {TActionId::EditGroupAction, "グループ化(&G)"},
    {TActionId::EditHantenFukushaAction, "反転複写(&H)"},
    {TActionId::EditHantenIdouAction, "反転移動(&I)"},
    {TActionId::EditIdou, "基準点移動(&M)"},
    {TActionId::EditOpenPathAction, "パスを開く(&Z)"},
    {TActionId::EditOrPolygonAction, "合成(&O)"},
    {TActionId::EditOrderBottomAction, "最後面へ"},
    {TActionId::EditOrderTopAction, "最前面へ(&T)"},
    {TActionId::EditOrderTopCutLineAction, "文字・カット線を前面に移動(&C)"},
    {TActionId::EditOrderTopMojiAction, "文字を前面に移動(&M)"},
    {TActionId::EditPaste1, "貼り付け(&P)"},
    {TActionId::EditPaste2, "元の位置に貼り付け(&Q)"},
    {TActionId::EditPoygonToFaceAction, "ポリゴンを面に変換"},
    {TActionId::EditPropertyAction, "プロパティ"},
    {TActionId::EditReBlockAction, "ブロック解除"},
    {TActionId::EditReGroupAction, "グループ解除(&H)"},
    {TActionId::EditRedoAction, "やり直し(&R)"},
    {TActionId::EditSameOfLineAction, "同一線(&P)"},
    {TActionId::EditSaveMetaFile, "メタファイルで保存"},
    {TActionId::EditSelectAction, "図形編集(&E)"},
    {TActionId::EditSelectAllAction, "すべて選択(&A)"},
    {TActionId::EditSelectLoadAction, "図形読込(&L)"},
    {TActionId::EditSelectSaveAction, "図形保存(&S)"},
    {TActionId::EditSelectTextAction, "編集(&E)"},
    {TActionId::EditSendanIdouAction, "せん断移動(&S)"},
    {TActionId::EditSenhenAction, "線変形(&8)"},
    {TActionId::EditSetBaseEdgeAction, "基準辺指定(&E)"},
    {TActionId::EditSetFromPosAction, "基点"},
    {TActionId::EditSetToPosAction, "配置点指定"},
    {TActionId::EditSplitPathAction, "連続パスの分解(&S)"},
    {TActionId::EditTexAction, "テクスチャ"},
    {TActionId::EditTextAction, "編集(&E)"},
    {TActionId::EditTextDownAction, "文字サイズダウン"},
    {TActionId::EditTextToStringsAction, "文字列の分解"},
    {TActionId::EditTextUpAction, "文字サイズアップ"},
    {TActionId::EditTrimAction, "トリム(&6)"},
    {TActionId::EditUndoAction, "元に戻る(&U)"},
    {TActionId::EditVTrimAction, "Vトリム(&5)"},
    {TActionId::EditZukeiToPathAction, "文字をパスに変換"},
    {TActionId::ShowCuttingPreviewAction, "カッティングデータの強調表示"},
    {TActionId::ShowGridAction, "グリッド(&G)"},
    {TActionId::ShowHomeAction, "全体表示(&H)"},
    {TActionId::ShowLineWidthAction, "線幅の実寸表示"},
    {TActionId::ShowMoveAction, "画面移動(&S)"},
    {TActionId::ShowMoveDownAction, "画面を下へ移動(&D)"},
    {TActionId::ShowMoveLeftAction, "画面を左へ移動(&L)"},
    {TActionId::ShowMoveRightAction, "画面を右へ移動(&R)"},
    {TActionId::ShowMoveUpAction, "画面を上へ移動(&U)"},
    {TActionId::ShowPrintAreaAction, "印刷範囲の表示(&A)"},
    {TActionId::ShowPrintView, "印刷範囲の表示"},
    {TActionId::ShowSpeedOnlyModeAction, "高速表示"},
    {TActionId::ShowToolSetupAction, "ツールウインドの表示設定(&W)"},
    {TActionId::ShowZoomInAction, "拡大(&I)"},
    {TActionId::ShowZoomOutAction, "縮小(&O)"},
    {TActionId::Draw4PFaceAction, "四角形(&2)"},
    {TActionId::DrawAndPolygonAction, "AND合成(&A)"},
    {TActionId::DrawArc3Action, "３点弧(&3)"},
    {TActionId::DrawArcAction, "中心弧(&4)"},
    {TActionId::DrawArcSetupPosAction, "中心(&C)"},
    {TActionId::DrawBezierAction, "４点(&1)"},
    {TActionId::DrawBoxAction, "四角形(&4)"},
    {TActionId::DrawBoxSetupPosAction, "多角形(&R)"},
    {TActionId::DrawCenterLineAction, "中心線(&3)"},
    {TActionId::DrawCircleAction, "中心(&1)"},
    {TActionId::DrawConvexHullPolygonAction, "頂点包含(&B)"},
    {TActionId::DrawCutPolygonAction, "切断(&8)"},
    {TActionId::DrawDoubleLineAction, "２線"},
    {TActionId::DrawEdgeAction, "辺"},
    {TActionId::DrawEllipseAction, "２点(&2)"},
    {TActionId::DrawEnPolygonAction, "閉じた辺（又は円）内指定(&3)"},
    {TActionId::DrawFaceAction, "矩形(&1)"},
    {TActionId::DrawFaceRotateAction, "座標回転"},
    {TActionId::DrawFreeHenkeiAction, "四角形"},
    {TActionId::DrawGraphAction, "グラフ（点と辺）"},
    {TActionId::DrawHatchAction, "ﾊﾟﾀｰﾝ"},
    {TActionId::DrawLineAction, "２点(&1)"},
    {TActionId::DrawMovePolygonPointAction, "要素点移動"},
    {TActionId::DrawNorisiro2Action, ""},
    {TActionId::DrawNorisiroAction, ""},
    {TActionId::DrawOffsetPolygonAction, "オフセット(&O)"},
    {TActionId::DrawOffsetSenPolygon2Action, "２点ｵﾌｾｯﾄ(&7)"},
    {TActionId::DrawOffsetSenPolygonAction, "ｵﾌｾｯﾄ(&6)"},
    {TActionId::DrawOrPolygonAction, "OR合成(&9)"},
    {TActionId::DrawPGPolygonAction, ""},
    {TActionId::DrawParametricAction, "直線"},
    {TActionId::DrawPlygonLineAction, "２点間(&5)"},
    {TActionId::DrawPolyBezierAction, "連続(&2)"},
    {TActionId::DrawPolyLineAction, "連続点(&2)"},
    {TActionId::DrawPolyLineArcAction, ""},
    {TActionId::DrawRectPolygonAction, "矩形(&4)"},
    {TActionId::DrawSenPolygonAction, "辺指定(&2)"},
    {TActionId::DrawSunpouAction, "２点間"},
    {TActionId::DrawTePolyBezierAction, "手書き線"},
    {TActionId::DrawTenAction, "点(&P)"},
    {TActionId::DrawTenPolygonAction, "頂点指定(&1)"},
    {TActionId::DrawTextAction, "書込(&1)"},
    {TActionId::DrawVertAction, "要素"},
    {TActionId::DrawYanetomeAction, ""},
    {TActionId::ModeSelectAction, "範囲選択"},
    {TActionId::ModeSelectGroupAction, "グループ選択"},
    {TActionId::ModeSelectInSelectAction, "図形・属性の選択（しぼりこみ）"},
    {TActionId::ModeSelectOneAction, "メンバー選択"},
    {TActionId::ModeSelectPointAreaAction, "ﾊﾟﾗﾒﾄﾘｯｸ選択"},
    {TActionId::ModeSelectShapesAction, "ダイレクト選択"},
    {TActionId::ModeSelecttingOneAction, "図形・属性の選択"},
    {TActionId::InsertAddTextureAction, "追加(&A)"},
    {TActionId::InsertBlockAction, "ブロック図形"},
    {TActionId::InsertChengeRefZukeiAction, ""},
    {TActionId::InsertDelTextureAction, "削除(&D)"},
    {TActionId::InsertImageAction, "画像(&I)"},
    {TActionId::InsertJwcAction, "JWCﾌｧｲﾙ(&J)"},
    {TActionId::InsertRefZukeiAction, ""},
    {TActionId::InsertTex1Action, "テクスチャ貼付(&T)"},
    {TActionId::InsertTex2Action, "登録テクスチャの選択(&F)"},
    {TActionId::InsertVpFileAction, "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの挿入"},
    {TActionId::InsertZukei2Action, "図形(&S)"},
    {TActionId::InsertZukeiAction, "図形(&S)"},
    {TActionId::GetALineAction, ""},
    {TActionId::GetAPointAction, "２点中間点取得(&A)"},
    {TActionId::GetAngleAction, "３点角度(&1)"},
    {TActionId::GetBLineAction, ""},
    {TActionId::GetBPointAction, ""},
    {TActionId::GetCPointAction, ""},
    {TActionId::GetCircleCenterPointAction, "中心点(&B)"},
    {TActionId::GetCircleSplitPointAction, "円分割点(&C)"},
    {TActionId::GetEAngleAction, "線角度(&2)"},
    {TActionId::GetELengthAction, "線長(&4)"},
    {TActionId::GetHideLayerAction, "レイヤ非表示"},
    {TActionId::GetLengthAction, "２点線長(&3)"},
    {TActionId::GetPropertyAction, "属性取得(&Z)"},
    {TActionId::LayerAddAction, "追加(&A)"},
    {TActionId::LayerAfterAction, "書き込みレイヤをひとつ前へ"},
    {TActionId::LayerBeforeAction, "書き込みレイヤをひとつ後ろへ"},
    {TActionId::LayerBottomAction, "書き込みレイヤを最後へ"},
    {TActionId::LayerDeleteAction, "削除(&D)"},
    {TActionId::LayerDlgAction, "設定(&S)"},
    {TActionId::LayerTopAction, "書き込みレイヤをトップへ"},
    {TActionId::SetGridAction, "グリッド設定"},
    {TActionId::SetInsertDlgAction, "挿入ダイアログの設定(&D)"},
    {TActionId::SetMacroModeAction, "マクロモード"},
    {TActionId::SetPaletteAction, "パレット(&P)"},
    {TActionId::SetPrintAreaAction, "印刷原点をマウスで参照(&O)"},
    {TActionId::SetSunpouAction, "寸法設定"},
    {TActionId::PrintAction, "印刷出力(&P)"},
    {TActionId::PrintFileAction, "ﾌｧｲﾙ出力(&F)"},
    {TActionId::PrintFrameShowAction, "印刷(&P)"},
    {TActionId::WindowArrange1, "アイコンの整列(&A)"},
    {TActionId::WindowCascade1, "重ねて表示(&C)"},
    {TActionId::WindowMinimizeAll1, "すべてを最小化(&M)"},
    {TActionId::WindowTileHorizontal1, "上下に並べて表示(&H)"},
    {TActionId::WindowTileVertical1, "左右に並べて表示(&V)"},
    {TActionId::FontEdit1, "フォント(&F)..."},
    {TActionId::Font_Action, ""},
    {TActionId::HelpAbout1, "バージョン情報(&A)..."},
    {TActionId::HelpAction, "ヘルプ(&H)"},
    {TActionId::DeleteVertexAction, "要素消去"},
    {TActionId::DogToolBarAction, "ツールバーのドッキング"},
    {TActionId::ExportJwcAction, "JW_CADファイル(&J)"},
    {TActionId::NaxtWindowAction, "次のウインドウへ"},
    {TActionId::SaveMenuItemsAction, "メニュー項目をファイルに出力"},
    {TActionId::SelectGraphBtnAction, ""},
    {TActionId::SunpouHenkouAction, "寸法属性"},
};
static_assert(std::size(kCaptions) == std::size_t(kMainActionCount));

constexpr bool CaptionsInOrder()
{
    for (int i = 0; i < kMainActionCount; ++i)
        if (int(kCaptions[i].id) != i)
            return false;
    return true;
}
static_assert(CaptionsInOrder());

constexpr std::pair<TActionId, TActionClass> kClasses[] = {
    {A::EditCut1, TActionClass::EditCut},
    {A::EditCopy1, TActionClass::EditCopy},
    {A::EditPaste1, TActionClass::EditPaste},
    {A::EditPaste2, TActionClass::EditPaste},
    {A::FileClose1, TActionClass::WindowClose},
    {A::WindowCascade1, TActionClass::WindowCascade},
    {A::WindowTileHorizontal1, TActionClass::WindowTileHorizontal},
    {A::WindowTileVertical1, TActionClass::WindowTileVertical},
    {A::WindowMinimizeAll1, TActionClass::WindowMinimizeAll},
    {A::WindowArrange1, TActionClass::WindowArrange},
    {A::FontEdit1, TActionClass::FontEdit},
};

struct TShortcut {
    TActionId id;
    QKeyCombination key;
};

const TShortcut kShortcuts[] = {
    {A::FileNew1, Qt::CTRL | Qt::Key_N},
    {A::FileOpen1, Qt::CTRL | Qt::Key_O},
    {A::FileSave1, Qt::CTRL | Qt::Key_S},
    {A::EditUndoAction, Qt::CTRL | Qt::Key_Z},
    {A::EditRedoAction, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
    {A::EditCut1, Qt::CTRL | Qt::Key_X},
    {A::EditCopy1, Qt::CTRL | Qt::Key_C},
    {A::EditPaste1, Qt::CTRL | Qt::Key_V},
    {A::EditSelectAllAction, Qt::CTRL | Qt::Key_A},
    {A::EditDeleteClipAreaAction, Qt::CTRL | Qt::Key_D},
    {A::ExportJwcAction, Qt::CTRL | Qt::Key_J},
    {A::EditSenhenAction, Qt::CTRL | Qt::Key_Q},
    {A::ShowHomeAction, QKeyCombination(Qt::Key_Home)},
    {A::ShowGridAction, QKeyCombination(Qt::Key_Insert)},
    {A::ShowZoomInAction, QKeyCombination(Qt::Key_PageUp)},
    {A::ShowZoomOutAction, QKeyCombination(Qt::Key_PageDown)},
    {A::ModeSelectAction, QKeyCombination(Qt::Key_Space)},
    {A::HelpAction, QKeyCombination(Qt::Key_F1)},
    {A::EditSelectTextAction, QKeyCombination(Qt::Key_F2)},
    {A::EditSelectSaveAction, QKeyCombination(Qt::Key_F5)},
    {A::ShowLineWidthAction, QKeyCombination(Qt::Key_F6)},
    {A::SetSunpouAction, QKeyCombination(Qt::Key_F7)},
    {A::ModeSelectInSelectAction, QKeyCombination(Qt::Key_F8)},
    {A::SaveMenuItemsAction, Qt::CTRL | Qt::SHIFT | Qt::Key_F12},
};

// The tools' group: every drawing action but three, and these.
constexpr TActionId kToolGroupOthers[] = {
    A::DeleteVertexAction,       A::ModeSelectAction,       A::ModeSelectOneAction, A::ModeSelectGroupAction,
    A::ModeSelectShapesAction,   A::ModeSelectPointAreaAction, A::EditArcTrimAction, A::EditVTrimAction,
    A::EditDelLineAction,        A::EditTrimAction,         A::EditDrawOffsetAction, A::EditSenhenAction,
    A::EditTextAction,           A::EditPropertyAction,     A::EditTexAction,       A::InsertImageAction,
    A::InsertZukei2Action,       A::InsertRefZukeiAction,   A::InsertChengeRefZukeiAction,
};
constexpr TActionId kDrawingOutsideTheGroup[] = {A::DrawHatchAction, A::DrawPGPolygonAction,
                                                 A::DrawPolyLineArcAction};

constexpr TActionId kAutoCheck[] = {A::SetGridAction,          A::DrawEnPolygonAction,     A::ShowGridAction,
                                    A::ShowSpeedOnlyModeAction, A::DogToolBarAction,       A::ShowCuttingPreviewAction,
                                    A::ShowPrintView,          A::ShowLineWidthAction};
constexpr TActionId kStartChecked[] = {A::ShowSpeedOnlyModeAction, A::ShowLineWidthAction};
constexpr TActionId kHidden[] = {A::EditRedoAction, A::EditTextAction, A::EditSendanIdouAction,
                                 A::EditOrPolygonAction, A::EditSetBaseEdgeAction};

constexpr TActionId kInterrupts[] = {
    A::EditFukusha,        A::EditIdou,          A::EditHantenFukushaAction, A::EditHantenIdouAction,
    A::GetCircleSplitPointAction, A::GetCircleCenterPointAction, A::GetELengthAction, A::GetAngleAction,
    A::GetEAngleAction,    A::GetLengthAction,   A::GetPropertyAction,       A::GetHideLayerAction,
    A::GetAPointAction,    A::GetBPointAction,   A::GetALineAction,          A::GetBLineAction,
    A::EditDeleteClipAreaAction,
    // The shear move is a transform interrupt like the four above; left
    // out, its button would stay pressed after it ended and keep every
    // transform from starting again.
    A::EditSendanIdouAction,
};
constexpr TActionId kTransforms[] = {A::EditFukusha, A::EditIdou, A::EditHantenFukushaAction,
                                     A::EditHantenIdouAction, A::EditSendanIdouAction};
constexpr TActionId kReferenceButtons[] = {A::GetAPointAction,  A::GetCircleCenterPointAction,
                                           A::GetCircleSplitPointAction, A::GetAngleAction,
                                           A::GetEAngleAction,  A::GetELengthAction,
                                           A::GetLengthAction,  A::GetPropertyAction};

template <std::size_t N>
bool Among(const TActionId (&list)[N], TActionId id)
{
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

}  // namespace

TActionClass ActionClassOf(TActionId id)
{
    for (const auto& [action, kind] : kClasses)
        if (action == id)
            return kind;
    return TActionClass::Plain;
}

// The attribute toolbar's actions, by their buttons' hints.
constexpr TCaption kAttributeCaptions[] = {
    {TActionId::AttrBrushColorAction, "ブラシ色"},
    {TActionId::AttrBrushNonAction, "塗り・アウトラインを解除する"},
    {TActionId::AttrBrushOnAction, "塗りを有効にする"},
    {TActionId::AttrFontColorAction, "フォント色"},
    {TActionId::AttrFontStyleAction, ""},
    {TActionId::AttrOutlineOnAction, "アウトラインを有効にする"},
    {TActionId::AttrPenColorAction, "ペン色"},
    {TActionId::AttrPenEdgeStyleAction, "線端種"},
    {TActionId::AttrPenStyleAction, "線種"},
    {TActionId::AttrPenWidthAction, "線幅"},
    {TActionId::AttrSetBrushColorAction, "ブラシ色の選択"},
    {TActionId::AttrSetFontColorAction, "フォント色の選択"},
    {TActionId::AttrSetPenColorAction, "ペン色の選択"},
    {TActionId::AttrSetPenEdgeStyleAction, "線端種の選択"},
    {TActionId::AttrSetPenStyleAction, "ペン種の選択"},
};
static_assert(std::size(kAttributeCaptions) == std::size_t(kAttributeActionCount));

const char* ActionCaption(TActionId id)
{
    const int i = int(id);
    if (i < kMainActionCount)
        return kCaptions[i].text;
    return i < kActionIdCount ? kAttributeCaptions[i - kMainActionCount].text : "";
}

QKeySequence ActionShortcut(TActionId id)
{
    for (const TShortcut& shortcut : kShortcuts)
        if (shortcut.id == id)
            return QKeySequence(shortcut.key);
    return QKeySequence();
}

bool InToolGroup(TActionId id)
{
    if (Among(kToolGroupOthers, id))
        return true;
    return ActionName(id).starts_with("Draw") && !Among(kDrawingOutsideTheGroup, id);
}

bool InCircleReferenceGroup(TActionId id)
{
    return id == A::GetCircleCenterPointAction || id == A::GetCircleSplitPointAction;
}

bool ActionAutoChecks(TActionId id) { return Among(kAutoCheck, id); }
bool ActionStartsChecked(TActionId id) { return Among(kStartChecked, id); }
bool ActionHidden(TActionId id) { return Among(kHidden, id); }

// Launchers outside the tools' group: nothing would ever pop their buttons
// up again, so they show none pressed.
constexpr TActionId kNeverPressed[] = {A::DrawHatchAction, A::SetMacroModeAction, A::InsertBlockAction,
                                       A::PrintFrameShowAction};

bool ActionCheckable(TActionId id)
{
    if (Among(kNeverPressed, id))
        return false;
    return InToolGroup(id) || Among(kInterrupts, id) || Among(kTransforms, id) || ActionAutoChecks(id);
}

std::span<const TActionId> InterruptActions() { return kInterrupts; }
std::span<const TActionId> TransformInterrupts() { return kTransforms; }
std::span<const TActionId> ReferenceButtonActions() { return kReferenceButtons; }

namespace {

constexpr TActionId kEditToolbar[] = {A::EditUndoAction, A::EditCut1, A::EditCopy1, A::EditPaste1,
                                      A::EditDeleteAction, A::EditGroupAction, A::EditReGroupAction,
                                      A::EditIdou, A::EditFukusha, A::EditHantenIdouAction,
                                      A::EditHantenFukushaAction};
constexpr TActionId kReferenceToolbar[] = {A::GetAPointAction, A::GetCircleCenterPointAction,
                                           A::GetCircleSplitPointAction, A::GetAngleAction, A::GetEAngleAction,
                                           A::GetELengthAction, A::GetLengthAction, A::GetPropertyAction};
constexpr TActionId kInsertToolbar[] = {A::InsertImageAction, A::InsertZukei2Action, A::InsertBlockAction};
constexpr TActionId kShowToolbar[] = {A::ShowHomeAction, A::ShowZoomInAction,   A::ShowZoomOutAction,
                                      A::ShowMoveAction, A::ShowGridAction,     A::ShowLineWidthAction,
                                      A::ShowPrintAreaAction};
constexpr TActionId kLineToolbar[] = {
    A::ModeSelectShapesAction, A::ModeSelectGroupAction, A::ModeSelectOneAction,  A::ModeSelectPointAreaAction,
    A::ModeSelectAction,       A::DrawTextAction,        A::DrawLineAction,       A::DrawPolyLineAction,
    A::DrawDoubleLineAction,   A::DrawCenterLineAction,  A::DrawCircleAction,     A::DrawEllipseAction,
    A::DrawArc3Action,         A::DrawArcAction,         A::DrawTenAction,        A::DrawBoxAction,
    A::DrawBezierAction,       A::DrawPolyBezierAction,  A::DrawTePolyBezierAction, A::EditVTrimAction,
    A::EditTrimAction,         A::EditDrawOffsetAction,  A::EditDelLineAction,    A::EditArcTrimAction,
    A::DrawSunpouAction,
};
constexpr TActionId kPolygonToolbar[] = {
    A::DrawTenPolygonAction,       A::DrawSenPolygonAction,        A::DrawEnPolygonAction,
    A::DrawRectPolygonAction,      A::DrawPlygonLineAction,        A::DrawOffsetSenPolygonAction,
    A::DrawOffsetSenPolygon2Action, A::DrawCutPolygonAction,       A::DrawOrPolygonAction,
    A::DrawAndPolygonAction,       A::DrawConvexHullPolygonAction, A::DrawFaceAction,
    A::Draw4PFaceAction,           A::DrawFaceRotateAction,        A::DrawMovePolygonPointAction,
};

// The transforms and line editors of the transform menu.
constexpr TActionId kTransformMenu[] = {
    A::EditIdou,          A::EditFukusha,          A::EditHantenIdouAction, A::EditHantenFukushaAction,
    A::EditSendanIdouAction, A::DrawParametricAction, A::DrawFreeHenkeiAction, A::EditVTrimAction,
    A::EditTrimAction,    A::EditArcTrimAction,    A::EditDrawOffsetAction, A::EditDelLineAction,
    A::EditSenhenAction,  A::EditSetFromPosAction, A::EditSetToPosAction,   A::EditSetBaseEdgeAction,
};
// Actions reached by a button, a key or a window only.
constexpr TActionId kNoMenu[] = {
    A::DrawNorisiroAction, A::DrawNorisiro2Action, A::DrawYanetomeAction, A::DrawOffsetPolygonAction,
    A::DrawPGPolygonAction, A::DrawPolyLineArcAction, A::EditSelectLoadAction, A::InsertZukeiAction,
    A::InsertVpFileAction, A::InsertJwcAction, A::SetInsertDlgAction, A::DogToolBarAction,
    A::GetBPointAction, A::GetALineAction, A::GetBLineAction, A::GetCPointAction, A::Font_Action,
    A::SelectGraphBtnAction, A::InsertRefZukeiAction, A::InsertChengeRefZukeiAction,
    A::FileReadGraphDefineAction, A::SaveMenuItemsAction,
};

}  // namespace

int MenuIndexOf(TActionId id)
{
    if (IsAttributeAction(id) || Among(kNoMenu, id))
        return -1;
    if (Among(kTransformMenu, id))
        return 4;
    const std::string_view name = ActionName(id);
    const std::pair<std::string_view, int> prefixes[] = {
        {"File", 0},  {"Print", 0}, {"Export", 0}, {"Edit", 1},  {"Show", 2},   {"Mode", 3},  {"Draw", 5},
        {"DeleteVertex", 5}, {"Insert", 6}, {"Get", 7}, {"Set", 8}, {"Sunpou", 8}, {"Font", 8},
        {"Layer", 9}, {"Window", 10}, {"NaxtWindow", 10}, {"Help", 11},
    };
    for (const auto& [prefix, menu] : prefixes)
        if (name.starts_with(prefix))
            return menu;
    return -1;
}

std::span<const TActionId> ToolbarActions(std::string_view toolbar)
{
    if (toolbar == "ToolBar_Edit")
        return kEditToolbar;
    if (toolbar == "Toolbar_Get")
        return kReferenceToolbar;
    if (toolbar == "ToolBar_Insert")
        return kInsertToolbar;
    if (toolbar == "ToolBar_Show")
        return kShowToolbar;
    if (toolbar == "ToolBar_Sen")
        return kLineToolbar;
    if (toolbar == "ToolBar_Polygon")
        return kPolygonToolbar;
    return {};
}
