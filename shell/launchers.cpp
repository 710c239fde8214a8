// The launchers: what an action of a tool does in the main window. The
// tool's mode, first prompt and option strip come from the tool table's
// launcher rows (editor/tooltable.h); what a launcher does besides the
// common steps is in the table below.

#include "shell/launchers.h"

#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/referencepicks.h"
#include "editor/tooltable.h"
#include "figures/selectsetting.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"
#include "shell/mainform.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

namespace {

using A = TActionId;

// What a launcher does besides the common steps.
enum TLaunchFlag : unsigned {
    kKeepsSelection = 1u << 0,
    kMarksModified = 1u << 1,
    kUnchecksReferences = 1u << 2,
    kNoRedraw = 1u << 3,
    kNoDocumentMessage = 1u << 4,
    // The selection is cleared after the strip work, with no redraw after
    // it: the marks of the old selection stay until the next redraw.
    kSelectionClearedLast = 1u << 5,
    kResetsCircle = 1u << 6,
    kResetsBox = 1u << 7,
    kDrawsAsLines = 1u << 8,   // the strip's polygon switch off
    kFillOn = 1u << 9,
    kPolygonLineWidthZero = 1u << 10,
    kStripOnly = 1u << 11,     // the polygon strips without their preparation
};

struct TDeparture {
    TActionId action;
    unsigned flags = 0;
    std::optional<TActionId> checks = {};  // checked instead of the action
    const char* title = nullptr;       // the strip's new title (UTF-8)
    std::initializer_list<const char*> shown = {};
    std::initializer_list<const char*> hidden = {};
    std::initializer_list<const char*> enabled = {};
    std::initializer_list<const char*> disabled = {};
};

constexpr const char* kLineAngle = "LineAngleComboBox";
constexpr const char* kAngleSnap = "AnCheckBox";
constexpr const char* kCentre = "CenterCheckBox";
constexpr const char* kWidthLabel = "Line_Width_Label";
constexpr const char* kWidthBox = "LineWidthComboBox";
constexpr const char* kHatchLabel = "Label_Hatch_Pattern";
constexpr const char* kHatchEdit = "Edit_Hatch_Pattern";
constexpr const char* kHatchButton = "SpeedButton_Hatch_Pattern";

const TDeparture kDepartures[] = {
    {A::ModeSelectShapesAction, kMarksModified},
    {A::ModeSelectGroupAction, kMarksModified},
    {A::ModeSelectPointAreaAction, kMarksModified},
    {A::ModeSelectOneAction, kKeepsSelection | kMarksModified},
    {A::ModeSelecttingOneAction, kKeepsSelection | kMarksModified | kUnchecksReferences, A::ModeSelectOneAction},
    {A::DrawLineAction, 0, {}, "線分", {kCentre}, {kWidthLabel, kWidthBox}, {kLineAngle, kAngleSnap}},
    {A::DrawPolyLineAction, 0, {}, "連線", {}, {kCentre, kWidthLabel, kWidthBox}, {kLineAngle, kAngleSnap}},
    {A::DrawDoubleLineAction, 0, {}, "２線", {kWidthLabel, kWidthBox}, {kCentre}, {kLineAngle, kAngleSnap}},
    {A::DrawBezierAction, 0, {}, "曲線", {}, {kCentre, kWidthLabel, kWidthBox}, {kLineAngle, kAngleSnap}},
    {A::DrawPolyBezierAction, 0, {}, "曲線", {}, {kCentre, kWidthLabel, kWidthBox}, {kLineAngle, kAngleSnap}},
    {A::DrawTePolyBezierAction, kUnchecksReferences, {}, "曲線", {}, {kCentre, kWidthLabel, kWidthBox},
     {kLineAngle, kAngleSnap}},
    {A::DrawCenterLineAction, kSelectionClearedLast, {}, nullptr, {}, {}, {}, {kLineAngle, kAngleSnap}},
    {A::EditTrimAction, 0, {}, "トリム", {}, {kHatchLabel, kHatchEdit, kHatchButton}},
    {A::EditDrawOffsetAction, kDrawsAsLines},
    {A::EditDelLineAction, 0, {}, "線消去", {}, {kHatchLabel, kHatchEdit, kHatchButton}},
    {A::EditArcTrimAction, kUnchecksReferences, {}, nullptr, {}, {kHatchLabel, kHatchEdit, kHatchButton}},
    {A::DrawHatchAction, 0, {}, "ﾊﾟﾀｰﾝ", {kHatchLabel, kHatchEdit, kHatchButton}},
    {A::DrawCircleAction, kResetsCircle},
    {A::DrawEllipseAction, kResetsCircle},
    {A::DrawArc3Action, kResetsCircle},
    {A::DrawArcAction, kResetsCircle},
    {A::DrawArcSetupPosAction, 0, A::DrawCircleAction},
    {A::DrawTenAction, kResetsCircle},
    {A::DrawBoxAction, kResetsBox | kDrawsAsLines},
    {A::DrawBoxSetupPosAction, 0, A::DrawBoxAction},
    {A::EditTextAction, kKeepsSelection | kNoRedraw | kUnchecksReferences},
    {A::DrawSenPolygonAction, kNoDocumentMessage | kFillOn},
    {A::DrawPlygonLineAction, kFillOn},
    {A::DrawOffsetSenPolygonAction, kKeepsSelection | kPolygonLineWidthZero | kFillOn},
    {A::DrawOffsetSenPolygon2Action, kPolygonLineWidthZero | kFillOn},
    {A::DrawOffsetPolygonAction, kNoDocumentMessage | kStripOnly},
    {A::DrawCutPolygonAction, kSelectionClearedLast},
    {A::DrawOrPolygonAction, kSelectionClearedLast},
    {A::DrawAndPolygonAction, kSelectionClearedLast},
    {A::EditOrPolygonAction, kNoDocumentMessage | kSelectionClearedLast | kUnchecksReferences, A::DrawCutPolygonAction},
    {A::DrawMovePolygonPointAction, kNoDocumentMessage | kKeepsSelection},
    {A::DrawGraphAction, kUnchecksReferences, A::DrawEdgeAction},
    {A::DrawVertAction, kUnchecksReferences},
    {A::DrawEdgeAction, kUnchecksReferences},
    {A::DeleteVertexAction, kUnchecksReferences, A::DrawEdgeAction},
    {A::DrawParametricAction, kMarksModified | kUnchecksReferences, {}, "直線変形", {}, {},
     {"Label_Direction", "EditDirButton2"}},
    {A::DrawFreeHenkeiAction, kUnchecksReferences, {}, "四角変形", {}, {}, {}, {"Label_Direction", "EditDirButton2"}},
    {A::DrawSunpouAction, 0, {}, "寸法線分"},
    {A::SunpouHenkouAction, kUnchecksReferences, A::DrawSunpouAction, "寸法属性"},
    {A::DrawYanetomeAction, kSelectionClearedLast},
    {A::SetMacroModeAction, kUnchecksReferences},
    {A::InsertImageAction, 0, {}, nullptr, {}, {}, {}, {"ZukeiColorCheckBox"}},
};

const TDeparture& DepartureOf(TActionId id)
{
    static std::map<TActionId, const TDeparture*> byAction = [] {
        std::map<TActionId, const TDeparture*> m;
        for (const TDeparture& d : kDepartures)
            m[d.action] = &d;
        return m;
    }();
    static std::map<TActionId, TDeparture> plain;
    const auto it = byAction.find(id);
    if (it != byAction.end())
        return *it->second;
    return plain.try_emplace(id, TDeparture{id}).first->second;
}

// A launcher row of the tool table: the mode it enters, how, its prompt
// and its strip.
struct TLaunch {
    int mode = -1;
    TToolEntry entry = TToolEntry::Set;
    const char* prompt = "";
    TOptionStrip strip = TOptionStrip::Unchanged;
    bool resetsPanels = true;
};

const std::map<TActionId, TLaunch>& Launches()
{
    static const std::map<TActionId, TLaunch> launches = [] {
        std::map<TActionId, TLaunch> m;
        for (const int mode : ToolTable().Modes()) {
            const TToolRow& row = ToolTable().Row(mode);
            for (const TToolLauncher& launcher : row.launchers)
                m.try_emplace(launcher.action,
                              TLaunch{mode, row.entry, launcher.prompt, launcher.strip, launcher.resetsPanels});
        }
        return m;
    }();
    return launches;
}

// The references that only show their prompt; the window takes the next
// right click as the pick.
const std::map<TActionId, const char*> kPromptOnly = {
    {A::GetCircleSplitPointAction, "８分割点を取得する円をマウスで指示してください。<R>円分割近傍点指示"},
    {A::GetCircleCenterPointAction, "中心点を取得する図形をマウスで指示してください。<R>図形指示"},
    {A::GetAPointAction, "検索するＡ点をマウスで指示してください。<L>任意点 <R>検索点"},
    {A::GetBPointAction, "検索するＢ点をマウスで指示してください。<L>任意点 <R>検索点"},
};

// The interrupts that press no button.
constexpr TActionId kChecksNothing[] = {A::EditSetFromPosAction, A::EditSetToPosAction, A::SetPrintAreaAction,
                                        A::EditSetBaseEdgeAction};

bool IsTransform(TActionId id)
{
    const auto set = TransformInterrupts();
    return std::find(set.begin(), set.end(), id) != set.end();
}

AnsiString PromptText(const char* utf8) { return Sjis(reinterpret_cast<const char8_t*>(utf8)); }

constexpr const char* kShearPrompt = "移動基準点をマウスで指示してください。<L>線分";
constexpr int kShearMode = 40;

class TNoAttrSelectDialog : public TAttrSelectDialog {
public:
    void ShowModal(QWidget*, TSelectSetting&) override {}
};

class TNoLineSymbolSets : public TLineSymbolSets {
public:
    bool Choose(QWidget*, AnsiString&, AnsiString&, int&) override { return false; }
    Facts ReadSet(const AnsiString&, int) override { return Facts{}; }
};

class TNoPictureInsert : public TPictureInsert {
public:
    bool Bring(QWidget*, TChildForm&, Picture&) override { return false; }
};

constexpr const char8_t* kNoPictureToPlace = u8"配置する画像がありません。";

}  // namespace

TAttrSelectDialog& CurrentAttrSelectDialog()
{
    static TNoAttrSelectDialog own;
    return CurrentSeam<TAttrSelectDialog>(own);
}

TLineSymbolSets& CurrentLineSymbolSets()
{
    static TNoLineSymbolSets own;
    return CurrentSeam<TLineSymbolSets>(own);
}

TPictureInsert& CurrentPictureInsert()
{
    static TNoPictureInsert own;
    return CurrentSeam<TPictureInsert>(own);
}

const std::vector<TActionId>& LauncherActions()
{
    static const std::vector<TActionId> actions = [] {
        std::vector<TActionId> v;
        for (const auto& [id, launch] : Launches())
            v.push_back(id);
        for (const auto& [id, prompt] : kPromptOnly)
            v.push_back(id);
        v.push_back(A::EditSendanIdouAction);
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }();
    return actions;
}

void TDPMainForm::ShowNoDocumentMessage()
{
    MessageBox(Sjis(u8"用紙を新規作成してしてください。"), Sjis(u8"動作のポイント"), MessageKind::Information);
}

void TDPMainForm::ExecuteLauncher(TActionId id)
{
    if (id == A::EditSendanIdouAction)
        return LaunchShearMove();
    if (id == A::EditSenhenAction)
        return LaunchLineSymbols();
    if (id == A::InsertImageAction)
        return LaunchPicturePlacement();
    if (kPromptOnly.count(id) != 0)
        return LaunchPromptOnly(id);
    const auto it = Launches().find(id);
    if (it == Launches().end())
        return;
    if (it->second.entry == TToolEntry::Pushed)
        LaunchPushed(id);
    else
        LaunchSet(id);
}

void TDPMainForm::StartCircleTool() { LaunchSet(A::DrawCircleAction, true); }

void TDPMainForm::StartBoxTool() { LaunchSet(A::DrawBoxAction, true); }

void TDPMainForm::LaunchSet(TActionId id, bool fromOptionBar)
{
    TDeparture d = DepartureOf(id);
    // From the option bar the values just typed stay.
    if (fromOptionBar)
        d.flags = (d.flags & ~(kResetsCircle | kResetsBox | kDrawsAsLines)) | kUnchecksReferences;
    TChildForm* form = ActiveForm();
    if (form == nullptr) {
        if (d.flags & kNoDocumentMessage)
            ShowNoDocumentMessage();
        return;
    }
    if (id == A::ModeSelecttingOneAction)
        CurrentAttrSelectDialog().ShowModal(this, *selectSetting_);
    const TLaunch& launch = Launches().at(id);
    form->SetToolMode(launch.mode, PromptText(launch.prompt));
    const bool clearLast = (d.flags & kSelectionClearedLast) != 0;
    if (!(d.flags & kKeepsSelection) && !clearLast)
        form->PageData->DeselectAll();
    if (!(d.flags & kNoRedraw))
        form->RedrawView(false);
    ShowStripOf(id, d.flags);
    Check(d.checks.value_or(id), true);
    UncheckInterruptActions(false);
    if (d.flags & kUnchecksReferences)
        UncheckReferenceButtons(false);
    if (clearLast)
        form->PageData->DeselectAll();
    if (d.flags & kMarksModified)
        form->PageData->Page->modified = 1;
}

void TDPMainForm::ShowStripOf(TActionId id, unsigned flags)
{
    const TDeparture& d = DepartureOf(id);
    const TLaunch& launch = Launches().at(id);
    const TOptionStrip strip = launch.strip;
    TOptionFrame& bar = *optionFrame_;
    if (strip == TOptionStrip::Unchanged)
        return;
    const TOptionFrame::TPanels panels =
        launch.resetsPanels ? TOptionFrame::TPanels::Reset : TOptionFrame::TPanels::Kept;
    if (panels == TOptionFrame::TPanels::Reset)
        bar.ResetPanels();
    QFrame* panel = nullptr;
    switch (strip) {
    case TOptionStrip::Unchanged:
    case TOptionStrip::ResetOnly: return;
    case TOptionStrip::Edit: panel = bar.EditPanel; break;
    case TOptionStrip::Line: panel = bar.LinePanel1; break;
    case TOptionStrip::Offset: panel = bar.LinePanel2; break;
    case TOptionStrip::CentreLine: panel = bar.LinePanel3; break;
    case TOptionStrip::Trim: panel = bar.TrimPanel; break;
    case TOptionStrip::LineEdit: panel = bar.LineEditPanel; break;
    case TOptionStrip::Circle: panel = bar.CirclePanel; break;
    case TOptionStrip::Box: panel = bar.BoxPanel; break;
    case TOptionStrip::Text: panel = bar.TextPanel; break;
    case TOptionStrip::Polygon:
    case TOptionStrip::Face: panel = bar.PolygonPanel; break;
    case TOptionStrip::PolygonLine: panel = bar.PolygonLinePanel; break;
    case TOptionStrip::PolyOffset: panel = bar.PolyOffsetPanel; break;
    case TOptionStrip::GraphEdit: panel = bar.GraphEditPanel; break;
    case TOptionStrip::Dimension: panel = bar.SunpouPanel; break;
    case TOptionStrip::Figure: panel = bar.ZukeiPanel; break;
    case TOptionStrip::Print: panel = bar.PrintPanel; break;
    }
    const bool polygonStrip = strip == TOptionStrip::Polygon || strip == TOptionStrip::Face ||
                              strip == TOptionStrip::PolygonLine ||
                              (strip == TOptionStrip::PolyOffset && !(flags & kStripOnly));
    if (strip == TOptionStrip::Face)
        bar.PrepareFacePanel();
    else if (polygonStrip)
        bar.PreparePolygonPanel();
    // The text tool shows the coordinate strip too, under its own.
    if (id == A::DrawTextAction)
        bar.ShowStrip(bar.EditPanel, panels);
    bar.ShowStrip(panel, panels);
    if (flags & kResetsCircle)
        bar.ResetCircleOptions();
    if (flags & kResetsBox)
        bar.ResetBoxOptions();
    if (flags & kPolygonLineWidthZero)
        bar.SetPolygonLineWidth(0);
    if (flags & kFillOn)
        bar.SetFillOn(true);
    if (polygonStrip)
        bar.SetDrawAsPolygon(true);
    if (flags & kDrawsAsLines)
        bar.SetDrawAsPolygon(false);
    if (polygonStrip || id == A::DrawBoxAction)
        bar.AttrReturnButton = nullptr;
    if (d.title != nullptr)
        if (QLabel* title = bar.Title(panel))
            title->setText(QString::fromUtf8(d.title));
    auto each = [&bar](std::initializer_list<const char*> names, auto&& apply) {
        for (const char* name : names)
            if (QWidget* control = bar.findChild<QWidget*>(QString::fromLatin1(name)))
                apply(control);
    };
    each(d.shown, [](QWidget* w) { w->setVisible(true); });
    each(d.hidden, [](QWidget* w) { w->setVisible(false); });
    each(d.enabled, [](QWidget* w) { w->setEnabled(true); });
    each(d.disabled, [](QWidget* w) { w->setEnabled(false); });
    if (id == A::DrawHatchAction)
        if (auto* edit = bar.findChild<QLineEdit*>(QString::fromLatin1(kHatchEdit)))
            edit->setText(Cp932ToQString(ChangeFileExt(ExtractFileName(HatchFile()), "")));
}

void TDPMainForm::LaunchPushed(TActionId id)
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    // One transform at a time.
    if (IsTransform(id))
        for (const TActionId transform : TransformInterrupts())
            if (QAction* action = Action(transform); action != nullptr && action->isChecked())
                return;
    if (id != A::GetPropertyAction)
        UncheckInterruptActions(false);
    const TLaunch& launch = Launches().at(id);
    form->PushToolMode(launch.mode, PromptText(launch.prompt));
    if (id == A::ModeSelectAction) {
        form->PageData->DeselectAll();
        form->RedrawView(false);
        form->PageData->Page->modified = 1;
        optionFrame_->ShowStrip(optionFrame_->EditPanel);
    }
    if (std::find(std::begin(kChecksNothing), std::end(kChecksNothing), id) == std::end(kChecksNothing))
        Check(id, true);
}

void TDPMainForm::LaunchPromptOnly(TActionId id)
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    UncheckInterruptActions(false);
    form->ShowPrompt(PromptText(kPromptOnly.at(id)));
    TReferencePicks& picks = ReferencePicks();
    if (id == A::GetAPointAction) {
        Check(A::GetBPointAction, false);
        picks.midpoint = TMidpointPick::WaitsForA;
    }
    if (id == A::GetBPointAction) {
        Check(A::GetAPointAction, false);
        picks.midpoint = TMidpointPick::WaitsForB;
    }
    if (id == A::GetCircleSplitPointAction)
        picks.circle = TCirclePick::SplitPoint;
    if (id == A::GetCircleCenterPointAction)
        picks.circle = TCirclePick::Centre;
    Check(id, true);
}

void TDPMainForm::LaunchShearMove()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    for (const TActionId transform : TransformInterrupts())
        if (QAction* action = Action(transform); action != nullptr && action->isChecked())
            return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!form->GetSelectionBounds(x1, y1, x2, y2)) {
        ShowMessage(Sjis(u8"選択図形がありません"));
        return;
    }
    UncheckInterruptActions(false);
    form->DrawShearFrame();
    form->PushToolMode(kShearMode, PromptText(kShearPrompt));
    Check(A::EditSendanIdouAction, true);
}

void TDPMainForm::LaunchLineSymbols()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr) {
        ShowNoDocumentMessage();
        return;
    }
    TLineSymbolSets& sets = CurrentLineSymbolSets();
    AnsiString folder = defFolder_.SenHenPath;
    AnsiString file = defFolder_.SenHenFile;
    int setNumber = defFolder_.SenHenIndex;
    if (sets.Choose(this, folder, file, setNumber)) {
        defFolder_.SenHenPath = folder;
        defFolder_.SenHenFile = file;
        defFolder_.SenHenIndex = setNumber;
    }
    const TLineSymbolSets::Facts facts = sets.ReadSet(defFolder_.SenHenFile, defFolder_.SenHenIndex);
    const char* linePrompt = "指示線１を指定してください。<L>線分指示";
    bool failed = false;
    if (facts.referenceLines == 1) {
        form->SetToolMode(tmLineSymbolOnLine, PromptText(linePrompt));
    } else if (facts.referenceLines == 2) {
        form->SetToolMode(tmLineSymbolBetweenLines, PromptText(linePrompt));
    } else if (facts.referenceLines != 0) {
        MessageBox(Sjis(u8"変形データファイルに情報が欠如しています。"), Sjis(u8"エラー"), MessageKind::Error);
        form->SetToolMode(tmSelectShapes, PromptText(ToolRow(tmSelectShapes).launchers.front().prompt));
        Check(A::ModeSelectShapesAction, true);
        failed = true;
    } else if (facts.placementCode >= 760 && facts.placementCode <= 764) {
        form->SetToolMode(tmLineSymbolAlongPoints, PromptText("配置点を指定してください。<L>任意点又は線分上 <R>検索点"));
    } else {
        form->SetToolMode(tmLineSymbolAtPoint, PromptText("配置点を指定してください。<L>任意点又は線端 <R>検索点"));
    }
    if (!failed) {
        form->PageData->Page->modified = 1;
        Check(A::EditSenhenAction, true);
    }
    form->PageData->DeselectAll();
    form->RedrawView(false);
    UncheckInterruptActions(false);
}

void TDPMainForm::LaunchPicturePlacement()
{
    if (ActiveForm() == nullptr)
        return;
    UncheckInterruptActions(false);
    TPictureInsert::Picture picture;
    const bool brought = CurrentPictureInsert().Bring(this, *ActiveForm(), picture);
    // The chooser may have outlived the window.
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    TPageData& doc = *form->PageData;
    const int pictures = doc.Images != nullptr ? doc.Images->Count() : 0;
    const bool placeable = brought && picture.entry >= 0 && picture.entry < pictures && picture.width > 0.0 &&
                           picture.height > 0.0 && std::isfinite(picture.width) && std::isfinite(picture.height);
    if (!placeable) {
        // Nothing that shows could be placed: back to selecting, and the
        // prompt says why no placement started.
        ModeSelectShapesActionExecute();
        form->ShowPrompt(Sjis(kNoPictureToPlace));
        return;
    }
    doc.Page->imageIndex = picture.entry;
    form->PendingImageFile = Sjis(u8"画像") + picture.name;
    form->PendingImageWidth = picture.width;
    form->PendingImageHeight = picture.height;
    LaunchSet(A::InsertImageAction);
    AttributeBar().UpdateTextureButton(&doc, picture.entry);
}

// ------------------------------------------------- the window's own commands

void TDPMainForm::BuildWindowCommands()
{
    // Each acts on the active document window and does nothing without one.
    auto on = [this](TActionId id, std::function<void(TChildForm&)> run) {
        connect(Action(id), &QAction::triggered, this, [this, run] {
            if (TChildForm* form = ActiveForm())
                run(*form);
        });
    };
    on(A::EditUndoAction, [](TChildForm& form) { form.Undo(); });
    on(A::ShowHomeAction, [](TChildForm& form) { form.FitViewAndRedraw(); });
    on(A::ShowZoomInAction, [](TChildForm& form) { form.MoveView(TChildForm::TViewMove::ZoomIn, 0.25); });
    on(A::ShowZoomOutAction, [](TChildForm& form) { form.MoveView(TChildForm::TViewMove::ZoomOut, 0.25); });
    on(A::ShowMoveRightAction, [](TChildForm& form) { form.MoveView(TChildForm::TViewMove::WindowLeft, 0.25); });
    on(A::ShowMoveLeftAction, [](TChildForm& form) { form.MoveView(TChildForm::TViewMove::WindowRight, 0.25); });
    on(A::ShowMoveUpAction, [](TChildForm& form) { form.MoveView(TChildForm::TViewMove::WindowDown, 0.25); });
    on(A::ShowMoveDownAction, [](TChildForm& form) { form.MoveView(TChildForm::TViewMove::WindowUp, 0.25); });
    on(A::ShowGridAction, [](TChildForm& form) { form.ToggleGrid(); });
    on(A::SetGridAction, [](TChildForm& form) { form.GridButtonClick(); });
    on(A::FileNewPerperSizeAction, [](TChildForm& form) { form.SheetSizeButtonClick(); });
    // The property editors come with "Property editing by double click";
    // until then the command only ends what was pending.
    for (const TActionId id : {A::EditSelectTextAction, A::EditSelectAction})
        on(id, [this](TChildForm&) { UncheckInterruptActions(false); });
}
