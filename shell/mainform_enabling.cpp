// Which of the main window's actions can be used: decided in one place, by
// each action's enabling rule in its row (shell/actiondesigns.cpp), from
// whether a document window is open, whether its document has a selection
// and of which kinds, and whether the internal clipboard holds figures. The rules run from a timer, at most twice per 300 ms, and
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
#include <optional>

namespace {

using A = TActionId;

// The rules' own pause: two runs, then none until this long after the
// second.
constexpr std::uint32_t kUpdateGateMs = 300;
// How often the timer asks; the gate decides whether the rules run.
constexpr int kUpdatePollMs = 100;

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

namespace {

// What the rules are decided by.
struct TEnablingFacts {
    bool host = false;
    bool document = false;
    TSelectionKinds selection;
    bool pointArea = false;
    bool clipboard = false;
};

// On, off, or left as it is (empty).
std::optional<bool> Enabled(TEnabling rule, const TEnablingFacts& facts)
{
    const bool selected = facts.document && facts.selection.any;
    switch (rule) {
    case TEnabling::Kept: return std::nullopt;
    case TEnabling::HostReady: return facts.document ? std::nullopt : std::optional(facts.host);
    case TEnabling::WithDocument: return facts.document;
    case TEnabling::OffWithoutDocument: return facts.document ? std::nullopt : std::optional(false);
    case TEnabling::WithSelection: return selected;
    case TEnabling::WithSelectionUnlessPointArea: return selected && !facts.pointArea;
    case TEnabling::WithGroupSelected:
        return !selected ? std::optional(false) : facts.selection.group ? std::optional(true) : std::nullopt;
    case TEnabling::WithBlockSelected:
        return !selected ? std::optional(false) : facts.selection.block ? std::optional(true) : std::nullopt;
    case TEnabling::WithClipboard: return facts.document && facts.clipboard;
    }
    return std::nullopt;
}

}  // namespace

void TDPMainForm::RunEnablingRules()
{
    TChildForm* form = host_ != nullptr ? ActiveForm() : nullptr;
    TEnablingFacts facts;
    facts.host = host_ != nullptr;
    facts.document = form != nullptr;
    if (form != nullptr) {
        facts.selection = SelectionKindsOf(*form);
        facts.pointArea = PointAreaSelecting(actions_);
        facts.clipboard = ClipboardHoldsFigures();
    } else {
        ClearClipboard();
    }
    for (const TActionRow& row : ActionRows())
        if (const std::optional<bool> on = Enabled(row.enabling, facts))
            SetEnabledIfMade(row.id, *on);
    if (form == nullptr) {
        // The program's own name, without the document it last showed.
        ShowProgramTitleAlone();
        if (statusPanels_[0] != nullptr)
            statusPanels_[0]->setText(QStringLiteral("コマンドを選択してください"));
    }
}
