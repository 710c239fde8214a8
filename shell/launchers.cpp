// The launchers: what an action of a tool does in the main window. Each
// reads only the action's row (shell/actiondesigns.cpp: what it launches,
// the mode, what it does besides the common steps) and the tool table
// (editor/tooltable.h: the mode's first prompt and option strip, set or
// pushed).

#include "shell/launchers.h"

#include "dialogs/attrselectdlg.h"
#include "dialogs/listedit.h"
#include "dialogs/senhenform.h"
#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "editor/referencepicks.h"
#include "editor/tooltable.h"
#include "editor/tools_linesymbol.h"
#include "editor/tools_transform.h"
#include "figures/selectsetting.h"
#include "linesymbols/senset.h"
#include "platform/deffolder.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"
#include "shell/mainform.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

using A = TActionId;

// The launcher row of the tool table by which the action enters its mode:
// how (set or pushed), its first prompt and its strip.
struct TLaunch {
    TToolEntry entry = TToolEntry::Set;
    const char* prompt = "";
    TOptionStrip strip = TOptionStrip::Unchanged;
    bool resetsPanels = true;
};

TLaunch LaunchOf(TActionId id, int mode)
{
    const TToolRow& row = ToolRow(mode);
    for (const TToolLauncher& launcher : row.launchers)
        if (launcher.action == id)
            return TLaunch{row.entry, launcher.prompt, launcher.strip, launcher.resetsPanels};
    return TLaunch{row.entry};
}

TLaunch LaunchOf(TActionId id) { return LaunchOf(id, ActionRow(id).launch.mode); }

AnsiString PromptText(const char* utf8) { return Sjis(reinterpret_cast<const char8_t*>(utf8)); }

// The program's own: TAttrSelectDlg through RunDialog over the main window,
// its texture choice on the window's drawing.
class TOwnAttrSelectDialog : public TAttrSelectDialog {
public:
    bool ShowModal(QWidget* parent, TChildForm& form, TSelectSetting& setting) override
    {
        auto* main = qobject_cast<TDPMainForm*>(parent);
        const std::unique_ptr<TFigureDialogHost> host =
            main != nullptr ? main->AttributeBar().FigureDialogHostOf(form) : nullptr;
        return RunAttrSelectDialog(parent, setting, host.get());
    }
};

// The chooser on the remembered folder, file and set; the set read from
// the file itself (no document: its defaults do not matter here).
class TOwnLineSymbolSets : public TLineSymbolSets {
public:
    bool Choose(QWidget* parent, AnsiString& folder, AnsiString& file, int& setNumber) override
    {
        TSenHenForm form(parent, TDefFolder::GetIniFileName());
        form.SetFolder(folder);
        form.SetFileName(file);
        form.SetSetNumber(setNumber);
        if (RunDialog(form) != QDialog::Accepted)
            return false;
        folder = form.Folder;
        file = form.FileName;
        setNumber = form.SetNo;
        return true;
    }
    Facts ReadSet(const AnsiString& file, int setNumber) override
    {
        const TASenData set(nullptr, file, setNumber);
        return Facts{set.refLineCount, set.placeType};
    }
};

constexpr const char8_t* kNoPictureToPlace = u8"配置する画像がありません。";

}  // namespace

TAttrSelectDialog& CurrentAttrSelectDialog()
{
    static TOwnAttrSelectDialog own;
    return CurrentSeam<TAttrSelectDialog>(own);
}

TLineSymbolSets& CurrentLineSymbolSets()
{
    static TOwnLineSymbolSets own;
    return CurrentSeam<TLineSymbolSets>(own);
}

const std::vector<TActionId>& LauncherActions()
{
    static const std::vector<TActionId> actions = [] {
        std::vector<TActionId> v;
        for (const TActionRow& row : ActionRows())
            if (row.launch.kind != TLaunchKind::None)
                v.push_back(row.id);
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
    switch (ActionRow(id).launch.kind) {
    case TLaunchKind::None: return;
    case TLaunchKind::ShearMove: return LaunchShearMove();
    case TLaunchKind::LineSymbols: return LaunchLineSymbols();
    case TLaunchKind::PicturePlacement: return LaunchPicturePlacement();
    case TLaunchKind::FigurePlacement: return LaunchFigurePlacement();
    case TLaunchKind::BlockPlacement: return LaunchBlockPlacement();
    case TLaunchKind::PromptOnly: return LaunchPromptOnly(id);
    case TLaunchKind::Tool:
        if (LaunchOf(id).entry == TToolEntry::Pushed)
            LaunchPushed(id);
        else
            LaunchSet(id);
        return;
    }
}

void TDPMainForm::StartCircleTool() { LaunchSet(A::DrawCircleAction, true); }

void TDPMainForm::StartBoxTool() { LaunchSet(A::DrawBoxAction, true); }

void TDPMainForm::LaunchSet(TActionId id, bool fromOptionBar)
{
    const TLaunchRow& d = ActionRow(id).launch;
    unsigned flags = d.flags;
    // From the option bar the values just typed stay.
    if (fromOptionBar)
        flags = (flags & ~(kResetsCircle | kResetsBox | kDrawsAsLines)) | kUnchecksReferences;
    const THeldWindow form(ActiveForm());
    if (!form) {
        if (flags & kNoDocumentMessage)
            ShowNoDocumentMessage();
        return;
    }
    if (flags & kAsksAttributeFilter) {
        CurrentAttrSelectDialog().ShowModal(this, *form, *selectSetting_);
        // The tool is every window's: it starts on the drawing it was
        // chosen for, and only while that one is in front.
        if (!form || form.get() != ActiveForm())
            return;
    }
    form->SetToolMode(d.mode, PromptText(LaunchOf(id).prompt));
    const bool clearLast = (flags & kSelectionClearedLast) != 0;
    if (!(flags & kKeepsSelection) && !clearLast)
        form->PageData->DeselectAll();
    if (!(flags & kNoRedraw))
        form->RedrawView(false);
    ShowStripOf(id, flags);
    Check(d.checks.value_or(id), true);
    UncheckInterruptActions(false);
    if (flags & kUnchecksReferences)
        UncheckReferenceButtons(false);
    if (clearLast)
        form->PageData->DeselectAll();
    if (flags & kShowsPrintFrame)
        ShowPrintFrame(*form);
}

void TDPMainForm::ShowStripOf(TActionId id, unsigned flags)
{
    const TLaunchRow& d = ActionRow(id).launch;
    const TLaunch launch = LaunchOf(id);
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
    if (flags & kCoordinateStrip)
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
    if (polygonStrip || (flags & kDropsAttributeReturn))
        bar.AttrReturnButton = nullptr;
    if (d.title != nullptr)
        if (QLabel* title = bar.Title(panel))
            title->setText(QString::fromUtf8(d.title));
    auto each = [&bar](std::initializer_list<TStripControl> controls, auto&& apply) {
        for (const TStripControl control : controls)
            if (QWidget* widget = control(bar))
                apply(widget);
    };
    each(d.shown, [](QWidget* w) { w->setVisible(true); });
    each(d.hidden, [](QWidget* w) { w->setVisible(false); });
    each(d.enabled, [](QWidget* w) { w->setEnabled(true); });
    each(d.disabled, [](QWidget* w) { w->setEnabled(false); });
    if (flags & kShowsHatchFile)
        bar.ShowHatchFile(HatchFile());
}

void TDPMainForm::LaunchPushed(TActionId id)
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    // One transform at a time.
    if (ActionHas(id, kTransform))
        for (const TActionId transform : TransformInterrupts())
            if (QAction* action = Action(transform); action != nullptr && action->isChecked())
                return;
    const TLaunchRow& d = ActionRow(id).launch;
    if (!(d.flags & kKeepsInterrupts))
        UncheckInterruptActions(false);
    form->PushToolMode(d.mode, PromptText(LaunchOf(id).prompt));
    if (d.flags & kDeselectsWhenPushed) {
        form->PageData->DeselectAll();
        form->RedrawView(false);
    }
    if (d.flags & kCoordinateStrip)
        optionFrame_->ShowStrip(optionFrame_->EditPanel);
    if (ActionHas(id, kPressable))
        Check(id, true);
}

void TDPMainForm::LaunchPromptOnly(TActionId id)
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    UncheckInterruptActions(false);
    form->ShowPrompt(PromptText(ActionRow(id).launch.prompt));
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
    TakeShearFrame(*form);
    form->DrawShearFrame();
    const int mode = ActionRow(A::EditSendanIdouAction).launch.mode;
    form->PushToolMode(mode, PromptText(LaunchOf(A::EditSendanIdouAction, mode).prompt));
    Check(A::EditSendanIdouAction, true);
}

void TDPMainForm::LaunchLineSymbols()
{
    const THeldWindow form(ActiveForm());
    if (!form) {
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
    // The placing tool is every window's: it starts on the drawing it was
    // chosen for, and only while that one is in front.
    if (!form || form.get() != ActiveForm())
        return;
    const TLineSymbolSets::Facts facts = sets.ReadSet(defFolder_.SenHenFile, defFolder_.SenHenIndex);
    // The set's first step: each mode's prompt is its launcher row's. A set
    // that names no step leaves the drafter in select shapes.
    if (const std::optional<int> mode = LineSymbolFirstMode(facts.referenceLines, facts.placementCode)) {
        form->SetToolMode(*mode, PromptText(LaunchOf(A::EditSenhenAction, *mode).prompt));
        Check(A::EditSenhenAction, true);
    } else {
        MessageBox(Sjis(u8"変形データファイルに情報が欠如しています。"), Sjis(u8"エラー"), MessageKind::Error);
        if (!form)
            return;
        form->SetToolMode(ActionRow(A::ModeSelectShapesAction).launch.mode,
                          PromptText(LaunchOf(A::ModeSelectShapesAction).prompt));
        Check(A::ModeSelectShapesAction, true);
    }
    form->PageData->DeselectAll();
    form->RedrawView(false);
    UncheckInterruptActions(false);
}

void TDPMainForm::LaunchPicturePlacement()
{
    // The picture belongs to the drawing the command was started on, which
    // it holds to its end: another window may come to the front while the
    // chooser is up (a drawing handed over by a later start).
    const THeldWindow form(ActiveForm());
    if (!form)
        return;
    UncheckInterruptActions(false);
    TPictureInsert::Picture picture;
    const bool brought = CurrentPictureInsert().Bring(this, *form, picture);
    if (!form)
        return;
    TPageData& doc = *form->PageData;
    const int pictures = doc.Images != nullptr ? doc.Images->Count() : 0;
    const bool placeable = brought && picture.entry >= 0 && picture.entry < pictures && picture.width > 0.0 &&
                           picture.height > 0.0 && std::isfinite(picture.width) && std::isfinite(picture.height);
    // The tool and the prompt are every window's: they are set only for
    // the drawing in front. Behind another window the drawing keeps the
    // picture brought in as its current texture, and places nothing.
    const bool inFront = form.get() == ActiveForm();
    if (!placeable) {
        // Nothing that shows could be placed: back to selecting, and the
        // prompt says why no placement started.
        if (inFront) {
            ModeSelectShapesActionExecute();
            form->ShowPrompt(Sjis(kNoPictureToPlace));
        }
        return;
    }
    doc.Page->imageIndex = picture.entry;
    form->PendingImageFile = Sjis(u8"画像") + picture.name;
    form->PendingImageWidth = picture.width;
    form->PendingImageHeight = picture.height;
    if (!inFront)
        return;
    LaunchSet(A::InsertImageAction);
    AttributeBar().UpdateTextureButton(&doc, picture.entry);
}
