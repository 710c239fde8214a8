// Which of the main window's actions can be used: decided in one place, by
// whether a document window is open, whether its document has a selection,
// whether the internal clipboard holds figures, and by the first letters of
// the action names. The rules run from a timer, at most twice per 300 ms, and
// not at all while the program is not the active one.

#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/zukei.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "shell/actiondesigns.h"
#include "shell/actionglyphs.h"
#include "shell/mainform.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace {

using A = TActionId;

// The rules' own pause: two runs, then none until this long after the
// second.
constexpr std::uint32_t kUpdateGateMs = 300;
// How often the timer asks; the gate decides whether the rules run.
constexpr int kUpdatePollMs = 100;

constexpr A kFileSet[] = {A::FileSave1, A::FileSaveAs1, A::FilePrinterSetupAction, A::FileCuttingPlotterAction,
                          A::FileNewPerperSizeAction};
constexpr A kLineEditSet[] = {A::EditDelLineAction,   A::EditArcTrimAction,       A::EditOpenPathAction,
                              A::EditClosePathAction, A::EditSplitPathAction,     A::EditTextToStringsAction,
                              A::EditCompositionPathAction};
constexpr A kSelectionSetA[] = {A::EditDeleteAction,     A::EditTextUpAction,    A::EditTextDownAction,
                                A::EditTexAction,        A::EditSelectTextAction, A::EditOrPolygonAction,
                                A::EditIdou};
constexpr A kSelectionSetB[] = {A::EditSetFromPosAction,     A::EditSelectSaveAction,
                                A::EditZukeiToPathAction,    A::EditArrangementOfRapLineAction,
                                A::EditSameOfLineAction,     A::EditSelectAllAction,
                                A::EditOrderTopAction,       A::EditOrderBottomAction,
                                A::EditDeleteClipAreaAction, A::EditPoygonToFaceAction,
                                A::EditArcToPolygonAction};
// The commands that need only a document, and the buttons of the reference
// and attribute toolbars, which work on the active document.
constexpr A kDocumentSet[] = {
    A::EditDeleteClipAreaAction, A::EditPoygonToFaceAction,  A::EditArcToPolygonAction,
    A::GetAngleAction,           A::GetCircleCenterPointAction, A::GetCircleSplitPointAction,
    A::GetEAngleAction,          A::GetELengthAction,        A::GetLengthAction,
    A::GetPropertyAction,        A::GetAPointAction,         A::AttrPenColorAction,
    A::AttrSetPenColorAction,    A::AttrPenStyleAction,      A::AttrSetPenStyleAction,
    A::AttrPenWidthAction,       A::AttrPenEdgeStyleAction,  A::AttrSetPenEdgeStyleAction,
    A::AttrBrushColorAction,     A::AttrSetBrushColorAction, A::AttrFontColorAction,
    A::AttrSetFontColorAction,   A::AttrBrushNonAction,      A::AttrBrushOnAction,
    A::AttrOutlineOnAction};
// The fill and outline switches act on the selection only.
constexpr A kFillButtons[] = {A::AttrBrushNonAction, A::AttrBrushOnAction, A::AttrOutlineOnAction};
// The edit toolbar's buttons that act on the selection.
constexpr A kSelectionButtons[] = {A::EditCut1,          A::EditCopy1,   A::EditGroupAction,
                                   A::EditReGroupAction, A::EditDeleteAction, A::EditIdou,
                                   A::EditFukusha,       A::EditHantenFukushaAction,
                                   A::EditHantenIdouAction};
// The base-point copy and the mirrors, which the point-area selection does
// not allow.
constexpr A kCopyAndMirrors[] = {A::EditHantenFukushaAction, A::EditHantenIdouAction, A::EditFukusha};
constexpr A kOpenWithDocument[] = {
    A::SetGridAction,          A::FileClose1,           A::EditVTrimAction,      A::EditTrimAction,
    A::EditDrawOffsetAction,   A::EditTextAction,       A::EditSelectLoadAction, A::EditOrderTopCutLineAction,
    A::EditOrderTopMojiAction, A::EditSenhenAction,     A::EditSelectAllAction};
constexpr A kClosedWithoutDocument[] = {A::SetGridAction,       A::FileClose1,    A::ExportJwcAction,
                                        A::EditArrangementOfRapLineAction, A::EditSameOfLineAction,
                                        A::EditOrderTopAction, A::EditOrderBottomAction};

// Whether the name begins with one of the prefixes; the comparison takes as
// many characters as the prefix has and counts letter case.
bool BeginsWithOneOf(std::string_view name, std::span<const std::string_view> prefixes)
{
    for (std::string_view prefix : prefixes) {
        if (name.substr(0, prefix.size()) == prefix)
            return true;
    }
    return false;
}

// The plain actions whose names begin with one of the prefixes, found once.
std::vector<A> PlainActionsNamed(std::span<const std::string_view> prefixes)
{
    std::vector<A> ids;
    for (const A id : AllActionIds()) {
        if (ActionClassOf(id) == TActionClass::Plain && BeginsWithOneOf(ActionName(id), prefixes))
            ids.push_back(id);
    }
    return ids;
}

const std::vector<A>& ClosedByNameWithoutDocument()
{
    static constexpr std::string_view kPrefixes[] = {"Show", "Draw", "Edit", "Mode", "Ins",
                                                     "Lay",  "Get",  "Print", "Attr"};
    static const std::vector<A> ids = PlainActionsNamed(kPrefixes);
    return ids;
}

const std::vector<A>& OpenedByNameWithDocument()
{
    static constexpr std::string_view kPrefixes[] = {"Show", "Draw", "Mode", "Ins", "Lay", "Get", "Print", "Attr"};
    static const std::vector<A> ids = PlainActionsNamed(kPrefixes);
    return ids;
}

// What the rules need to know of the active document's selection, found
// in one walk that stops as soon as both kinds were seen.
struct TSelectionKinds {
    bool any = false;
    bool group = false;
    bool block = false;
};

TSelectionKinds SelectionKindsOf(const TChildForm& form)
{
    TSelectionKinds kinds;
    const TList& selection = form.PageData->Selection;
    kinds.any = !selection.empty();
    // The kind byte instead of a type test: a selection of 100,000 figures
    // is walked on every run.
    for (const TZukei* figure : selection) {
        kinds.group = kinds.group || figure->kind == ZukeiKind::Group;
        kinds.block = kinds.block || figure->kind == ZukeiKind::Block;
        if (kinds.group && kinds.block)
            break;
    }
    return kinds;
}

bool PointAreaSelecting(const std::array<QAction*, kActionIdCount>& actions)
{
    const QAction* action = actions[std::size_t(A::ModeSelectPointAreaAction)];
    return action != nullptr && action->isChecked();
}

}  // namespace

void TDPMainForm::ApplyActionGlyphs()
{
    if (!glyphPainting_)
        glyphPainting_ = std::make_unique<TActionGlyphPainting>();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        QAction* action = actions_[i];
        if (action == nullptr)
            continue;
        const QIcon glyph = ActionGlyphIcon(glyphPainting_->Image(TActionId(i)));
        if (!glyph.isNull())
            action->setIcon(glyph);
        // The button's tip is the caption, also after the caption changes.
        action->setToolTip(CaptionTip(action->text()));
        connect(action, &QAction::changed, action, [action] {
            const QString tip = CaptionTip(action->text());
            if (action->toolTip() != tip)
                action->setToolTip(tip);
        });
    }
    glyphPainting_.reset();
}

void TDPMainForm::StartActionUpdates()
{
    updateTimer_ = new QTimer(this);
    updateTimer_->setObjectName(QStringLiteral("ActionUpdateTimer"));
    updateTimer_->setInterval(kUpdatePollMs);
    connect(updateTimer_, &QTimer::timeout, this, [this] { ActionList1Update(); });
    updateTimer_->start();
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                ApplicationEvents1Activate();
            else
                ApplicationEvents1Deactivate();
        });
    }
}

void TDPMainForm::ApplicationEvents1Activate()
{
    if (updateTimer_ == nullptr || updateTimer_->isActive())
        return;
    updateTimer_->start();
    // The first idle moment after the program came back updates at once.
    QTimer::singleShot(0, this, [this] {
        if (ActionUpdatesAttached())
            ActionList1Update();
    });
}

void TDPMainForm::ApplicationEvents1Deactivate()
{
    if (updateTimer_ != nullptr)
        updateTimer_->stop();
}

bool TDPMainForm::ActionUpdatesAttached() const { return updateTimer_ != nullptr && updateTimer_->isActive(); }

bool TDPMainForm::ActionList1Update()
{
    if (updateToggle_) {
        if (GetTickCount() - updateTick_ < kUpdateGateMs)
            return false;
        updateToggle_ = false;
    } else {
        updateToggle_ = true;
    }
    updateTick_ = GetTickCount();
    RunEnablingRules();
    return true;
}

void TDPMainForm::SetEnabledIfMade(TActionId id, bool on)
{
    if (QAction* action = actions_[std::size_t(id)])
        action->setEnabled(on);
}

bool TDPMainForm::ClipboardHoldsFigures() { return !ClipboardLists().Figures.empty(); }

void TDPMainForm::EnableDocumentButtons(bool on)
{
    for (const A id : kDocumentSet)
        SetEnabledIfMade(id, on);
    // Without a document there is nothing to undo; with one the window
    // switches Undo by its own undo steps.
    if (!on)
        SetEnabledIfMade(A::EditUndoAction, false);
}

void TDPMainForm::EnableSelectionButtons(TChildForm& form, bool on)
{
    ApplySelectionButtons(on, form.CountSelectedGroups() > 0);
}

void TDPMainForm::ApplySelectionButtons(bool on, bool groupSelected)
{
    const bool pointArea = PointAreaSelecting(actions_);
    for (const A id : {A::EditCut1, A::EditCopy1, A::EditGroupAction, A::EditDeleteAction, A::EditIdou})
        SetEnabledIfMade(id, on);
    if (groupSelected)
        SetEnabledIfMade(A::EditReGroupAction, on);
    for (const A id : kCopyAndMirrors)
        SetEnabledIfMade(id, on && !pointArea);
}

void TDPMainForm::DisableSelectionButtons(bool on)
{
    for (const A id : kSelectionButtons)
        SetEnabledIfMade(id, !on);
    SetEnabledIfMade(A::EditPaste1, ClipboardHoldsFigures());
}

void TDPMainForm::RunEnablingRules()
{
    TChildForm* form = host_ != nullptr ? ActiveForm() : nullptr;
    if (form == nullptr) {
        ClearClipboard();
        for (const A id : kClosedWithoutDocument)
            SetEnabledIfMade(id, false);
        // The document commands wait for the document windows' side.
        SetEnabledIfMade(A::FileNew1, host_ != nullptr);
        SetEnabledIfMade(A::FileOpen1, host_ != nullptr);
        for (const A id : kFileSet)
            SetEnabledIfMade(id, false);
        for (const A id : kLineEditSet)
            SetEnabledIfMade(id, false);
        EnableDocumentButtons(false);
        DisableSelectionButtons(true);
        SetEnabledIfMade(A::EditPaste2, false);
        for (const A id : ClosedByNameWithoutDocument())
            SetEnabledIfMade(id, false);
        // The program's own name, without the document it last showed.
        ShowProgramTitleAlone();
        if (statusPanels_[0] != nullptr)
            statusPanels_[0]->setText(QStringLiteral("コマンドを選択してください"));
        return;
    }

    const TSelectionKinds kinds = SelectionKindsOf(*form);
    if (kinds.any) {
        const bool pointArea = PointAreaSelecting(actions_);
        for (const A id : {A::EditCut1, A::EditCopy1, A::EditGroupAction})
            SetEnabledIfMade(id, true);
        if (kinds.group)
            SetEnabledIfMade(A::EditReGroupAction, true);
        if (kinds.block)
            SetEnabledIfMade(A::EditReBlockAction, true);
        for (const A id : kCopyAndMirrors)
            SetEnabledIfMade(id, !pointArea);
        SetEnabledIfMade(A::ExportJwcAction, true);
        for (const A id : kSelectionSetA)
            SetEnabledIfMade(id, true);
        SetEnabledIfMade(A::EditSendanIdouAction, true);
        for (const A id : kSelectionSetB)
            SetEnabledIfMade(id, true);
        ApplySelectionButtons(true, kinds.group);
    } else {
        for (const A id : {A::EditCut1, A::EditCopy1, A::EditGroupAction, A::ExportJwcAction, A::EditReGroupAction,
                           A::EditReBlockAction, A::EditFukusha, A::EditSendanIdouAction,
                           A::EditHantenFukushaAction, A::EditHantenIdouAction})
            SetEnabledIfMade(id, false);
        for (const A id : kSelectionSetA)
            SetEnabledIfMade(id, false);
        for (const A id : kSelectionSetB)
            SetEnabledIfMade(id, false);
        DisableSelectionButtons(true);
    }

    const bool paste = ClipboardHoldsFigures();
    SetEnabledIfMade(A::EditPaste1, paste);
    SetEnabledIfMade(A::EditPaste2, paste);
    for (const A id : kFileSet)
        SetEnabledIfMade(id, true);
    for (const A id : kOpenWithDocument)
        SetEnabledIfMade(id, true);
    for (const A id : kLineEditSet)
        SetEnabledIfMade(id, true);
    EnableDocumentButtons(true);
    for (const A id : OpenedByNameWithDocument())
        SetEnabledIfMade(id, true);
    // The fill switches follow the selection even though their names
    // begin like the attribute commands that need only a document.
    for (const A id : kFillButtons)
        SetEnabledIfMade(id, kinds.any);
}
