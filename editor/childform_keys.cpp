// Keys of a document window, as they come up and only when they went down
// in it: Enter does what the current mode's row says (the end of a
// multi-point input, the option bar's transform of the selection); arrows
// pan; Delete, Tab and Shift+Tab run the main window's commands; Escape
// gives up the input a tool holds; Shift+Esc reaches a waiting macro.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "editor/tools.h"
#include "editor/tooltable.h"
#include "figures/figurekinds.h"
#include "figures/layers.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// The keys that act as they come up (FormKeyUp), by the key they are:
// Shift+Tab is the Tab key, whose release reads Tab once the Shift is up.
int KeyActingOnRelease(int key)
{
    switch (key) {
    case Qt::Key_Backtab:
        return Qt::Key_Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Escape:
        return key;
    default:
        return 0;
    }
}

}  // namespace

void TChildForm::NoteKeyDown(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return;
    if (const int key = KeyActingOnRelease(static_cast<const QKeyEvent&>(event).key());
        key != 0 && std::find(keysDown_.begin(), keysDown_.end(), key) == keysDown_.end())
        keysDown_.push_back(key);
}

bool TChildForm::event(QEvent* event)
{
    NoteKeyDown(*event);
    return QWidget::event(event);
}

void TChildForm::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // A release whose press went to another window (a dialog's Enter, the
    // Tab of a Ctrl+Tab that brought this drawing in front) does nothing.
    // A key held down repeats its release and press, both here.
    if (const int key = KeyActingOnRelease(event->key()); key != 0) {
        const auto down = std::find(keysDown_.begin(), keysDown_.end(), key);
        if (down == keysDown_.end())
            return;
        if (!event->isAutoRepeat())
            keysDown_.erase(down);
    }
    FormKeyUp(event->key(), event->modifiers());
}

void TChildForm::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    ForgetKeysDownIfAway();
}

void TChildForm::ForgetKeysDownIfAway()
{
    // The Tab moves the keyboard through the window that frames the
    // drawing on its way back here: that is not away.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || (focus != this && !isAncestorOf(focus) && !focus->isAncestorOf(this)))
        keysDown_.clear();
}

void TChildForm::FormKeyUp(int key, Qt::KeyboardModifiers shift)
{
    const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool none = held == Qt::NoModifier;
    auto run = [this](TActionId action) {
        if (host_.actions != nullptr)
            host_.actions->ExecuteAction(action);
    };
    auto runIfEnabled = [this, &run](TActionId action) {
        if (host_.actions != nullptr && host_.actions->ActionEnabled(action))
            run(action);
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (none)
            FinishInput();
        break;
    // The picture moves with the key: the window goes the other way.
    case Qt::Key_Right:
        if (none)
            run(TActionId::ShowMoveLeftAction);
        break;
    case Qt::Key_Left:
        if (none)
            run(TActionId::ShowMoveRightAction);
        break;
    case Qt::Key_Down:
        if (none)
            run(TActionId::ShowMoveUpAction);
        break;
    case Qt::Key_Up:
        if (none)
            run(TActionId::ShowMoveDownAction);
        break;
    case Qt::Key_Delete:
        if (none)
            runIfEnabled(TActionId::EditDeleteAction);
        break;
    case Qt::Key_Tab:
        if (none)
            runIfEnabled(TActionId::GetPropertyAction);
        else if (held == Qt::ShiftModifier)
            runIfEnabled(TActionId::GetHideLayerAction);
        break;
    case Qt::Key_Backtab:  // Shift+Tab as Qt reports it
        if (held == Qt::ShiftModifier)
            runIfEnabled(TActionId::GetHideLayerAction);
        break;
    case Qt::Key_Escape:
        if (held == Qt::ShiftModifier) {
            MacroKey = 27;
            if (host_.macros != nullptr)
                host_.macros->RunMacroFile(this, MacroFile, TMacroRunKind::Full);
            MacroKey = 0;
        } else if (none) {
            // The point a tool waits with goes, so that Ctrl+Z next takes
            // back the figure drawn last rather than that point.
            GiveUpToolInput();
        }
        break;
    default:
        break;
    }
    DrawBasePointMarker();
}

void TChildForm::SetMacroKey(int key) { MacroKey = std::int16_t(key); }

void TChildForm::RerunMacroFile(int key)
{
    MacroKey = std::int16_t(key);
    if (host_.macros != nullptr)
        host_.macros->RunMacroFile(this, MacroFile, TMacroRunKind::Full);
}

namespace {

void TransformEach(TPageData& doc, bool selectVertices, double bx, double by, double dx, double dy, double sx,
                   double sy, double angle)
{
    for (TZukei* figure : doc.OwnSelectionToEdit()) {
        if (selectVertices)
            figure->SelectAllVertices(true);
        figure->Transform(bx, by, dx, dy, sx, sy, angle, 0, doc.Reference.get());
    }
    doc.FiguresEdited(doc.Selection);
}

}  // namespace

void TChildForm::TransformSelection(double bx, double by, double dx, double dy, double sx, double sy,
                                    double angle)
{
    TransformEach(*PageData, true, bx, by, dx, dy, sx, sy, angle);
}

void TChildForm::TransformSelectedVertices(double bx, double by, double dx, double dy, double sx, double sy,
                                           double angle)
{
    TransformEach(*PageData, false, bx, by, dx, dy, sx, sy, angle);
}

namespace {

// The edit strip's offsets in drawing units and its angle in radians.
struct TStripMove {
    double dx, dy, angle;
};

TStripMove StripMoveOf(const TOptionValues& o, const TPageData& doc)
{
    // A layer without a usable scale counts as 1/1: dividing by it would
    // throw the selection to infinity.
    double s = 1.0;
    if (TGLayar* layer = doc.CurrentLayer(); layer != nullptr && layer->scale > 0.0 && std::isfinite(layer->scale))
        s = layer->scale;
    return {o.dX / s, o.dY / s, o.angle * std::numbers::pi / 180.0};
}

}  // namespace

void TChildForm::TransformSelectionByOptionBar(bool selectedVertices)
{
    const TOptionValues& o = OptionValues();
    const TStripMove m = StripMoveOf(o, *PageData);
    const bool identity = m.dx == 0.0 && m.dy == 0.0 && o.sx == 1.0 && o.sy == 1.0 && m.angle == 0.0;
    if (identity || !EditScalesUsable())
        return;
    PushUndo(Sjis(u8"図形編集"));
    NoteChangedFigures(PageData->Selection);
    if (selectedVertices)
        TransformSelectedVertices(o.baseX, o.baseY, m.dx, m.dy, o.sx, o.sy, m.angle);
    else
        TransformSelection(o.baseX, o.baseY, m.dx, m.dy, o.sx, o.sy, m.angle);
    NoteChangedFigures(PageData->Selection);
    PageData->Page->modified = 1;
    RedrawChanged();
}

bool TChildForm::StripScalesUsable(double sx, double sy) const
{
    // A scale of 0 folds the figures to a line or a point, and one that is
    // no number throws them out of reach: neither is any transform asked for.
    const auto usable = [](double s) { return std::isfinite(s) && s != 0.0; };
    if (usable(sx) && usable(sy))
        return true;
    ShowMessage(Sjis(u8"倍率が不正です"));
    return false;
}

bool TChildForm::StripAngleUsable(double degrees) const
{
    if (TypedAngleUsable(degrees))
        return true;
    ShowMessage(Sjis(u8"角度が不正です"));
    return false;
}

bool TChildForm::TransformResultUsable(const TList& figures, double bx, double by, double dx, double dy,
                                       double sx, double sy, double angle) const
{
    const bool moveAlone = sx == 1.0 && sy == 1.0 && angle == 0.0;
    TGroup* defs = PageData->Reference.get();
    const auto staysFinite = [&](const TZukei& f, double mx, double my) {
        const std::unique_ptr<TZukei> copy(f.Clone());
        copy->SelectAllVertices(true);
        copy->Transform(bx, by, mx, my, sx, sy, angle, 0, defs);
        copy->UpdateBounds(defs);
        return FigureValuesFinite(*copy);
    };
    for (const TZukei* f : figures) {
        if (f == nullptr || !FigureValuesFinite(*f))
            continue;
        if (!ScaledSizeUsable(*f, sx, sy)) {
            ShowMessage(Sjis(u8"倍率が不正です"));
            return false;
        }
        // A move alone that keeps the figure far within the numbers needs
        // no copy: every plain move of a big selection would pay for one.
        if ((moveAlone && MoveSurelyFinite(*f, dx, dy)) || staysFinite(*f, dx, dy))
            continue;
        // The scale or the turn alone, or else the distance, is to blame.
        const bool scaleToBlame = !moveAlone && !staysFinite(*f, 0.0, 0.0);
        ShowMessage(Sjis(scaleToBlame ? u8"倍率が不正です" : u8"移動量が不正です"));
        return false;
    }
    return true;
}

bool TChildForm::EditScalesUsable() const
{
    const TOptionValues& o = OptionValues();
    if (!StripScalesUsable(o.sx, o.sy) || !StripAngleUsable(o.angle))
        return false;
    const TStripMove m = StripMoveOf(o, *PageData);
    return TransformResultUsable(PageData->Selection, o.baseX, o.baseY, m.dx, m.dy, o.sx, o.sy, m.angle);
}

void TChildForm::FinishInput()
{
    const TToolRow& row = ToolRow(ToolMode);
    if (row.enter)
        row.enter(*this, row);
    TakeOffStalePreview();
}
