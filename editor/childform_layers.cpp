// The layers of a document window: the tab strip at its bottom (painted by
// the layers' states, clicked, dragged, with its pop-up menu) and the layer
// commands the main window's Layer menu runs on the active window.

#include "editor/childform.h"
#include "editor/samevalue.h"
#include "editor/heldwindow.h"
#include "editor/layertabs.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The system colours the tabs are painted in.
const QColor kButtonFace(240, 240, 240);
const QColor kGrayText(109, 109, 109);
const QColor kSilver(192, 192, 192);

AnsiString PointCaption() { return Sjis(u8"動作のポイント"); }

}  // namespace

TLayerTabLook LayerTabLook(const TGLayar& layer, bool selected, bool writeLayer)
{
    TLayerTabLook look;
    const bool filled = layer.GetCount() > 0;
    if (selected) {
        look = {Qt::black, Qt::white};
    } else if (filled) {
        look = {Qt::white, Qt::black};
    } else {
        look = {kButtonFace, kGrayText};
    }
    if (!layer.show) {
        look = {kButtonFace, Qt::white};
    } else if (writeLayer) {
        look.font = Qt::white;
    } else if (layer.edit) {
        look.font = Qt::black;
    } else {
        look.font = kSilver;
    }
    return look;
}

// ------------------------------------------------------------- the tab bar

TLayerTabBar::TLayerTabBar(TChildForm* form) : QTabBar(form), form_(form)
{
    setShape(QTabBar::RoundedSouth);
    setFocusPolicy(Qt::NoFocus);
    setDrawBase(false);
}

void TLayerTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TPageData& doc = *form_->PageData;
    const int layers = doc.Page->GetCount();
    for (int i = 0; i < count(); ++i) {
        if (i >= layers)
            continue;
        const auto* layer = dynamic_cast<const TGLayar*>(doc.Page->GetChild(i));
        if (layer == nullptr)
            continue;
        const TLayerTabLook look = LayerTabLook(*layer, i == currentIndex(), i == doc.Page->writeLayer);
        QRect r = tabRect(i);
        painter.fillRect(r, look.brush);
        // The tab's own frame, as the strip draws it around what its owner
        // paints: two white tabs side by side stay two.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(2, 2, -2, -2);
        painter.setPen(look.font);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tabText(i));
    }
}

void TLayerTabBar::mousePressEvent(QMouseEvent* event)
{
    armed_ = event->button() == Qt::LeftButton;
    dragging_ = false;
    pressAt_ = event->position().toPoint();
    QTabBar::mousePressEvent(event);
}

void TLayerTabBar::mouseMoveEvent(QMouseEvent* event)
{
    if (armed_ && !dragging_ && (event->position().toPoint() - pressAt_).manhattanLength() >= kDragDistance) {
        dragging_ = true;
        setCursor(Qt::DragMoveCursor);
    }
    QTabBar::mouseMoveEvent(event);
}

void TLayerTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool dropped = dragging_ && event->button() == Qt::LeftButton;
    armed_ = dragging_ = false;
    unsetCursor();
    QTabBar::mouseReleaseEvent(event);
    if (dropped)
        form_->TabControl1DragDrop(event->position().toPoint());
}

void TLayerTabBar::wheelEvent(QWheelEvent* event)
{
    // The wheel picks no layer: turned near the drawing's bottom edge it
    // would move the write layer unseen.
    event->accept();
}

void TLayerTabBar::contextMenuEvent(QContextMenuEvent* event)
{
    TActionHost* actions = form_->Host().actions;
    if (actions == nullptr)
        return;
    QMenu menu(this);
    const struct {
        const char8_t* caption;
        TActionId action;
    } items[] = {{u8"追加(&A)", TActionId::LayerAddAction},
                 {u8"削除(&D)", TActionId::LayerDeleteAction},
                 {u8"設定(&S)", TActionId::LayerDlgAction}};
    for (const auto& item : items)
        menu.addAction(Cp932ToQString(Sjis(item.caption)), [actions, id = item.action] { actions->ExecuteAction(id); });
    menu.exec(event->globalPos());
}

// ------------------------------------------------------- tabs of a window

void TChildForm::TabControl1Change(int index)
{
    TGPage& page = *PageData->Page;
    if (index < 0 || index >= PageData->SlotCount() || PageData->Layers[std::size_t(index)] == nullptr)
        return;
    TGLayar* layer = PageData->Layers[std::size_t(index)];
    // The write layer and its switches are the drawing's file's: a change
    // of either is a change to save, and a run of them one step.
    if (page.writeLayer != index || layer->show != 1 || layer->search != 1 || layer->edit != 1) {
        PushSettingStep(Sjis(u8"レイヤ切替"));
        page.modified = 1;
    }
    page.writeLayer = index;
    if (NamedInStatusBar())
        host_.frame->SetStatusText(TStatusPanel::LayerScale, Sjis(u8"ﾚｲﾔ 1/") + FloatToStr(layer->scale));
    layer->show = layer->search = layer->edit = 1;
    TabControl1->update();
    RedrawView(true);
}

void TChildForm::TabControl1DragDrop(const QPoint& at)
{
    const int target = TabControl1->tabAt(at);
    const int moved = TabControl1->currentIndex();
    if (target < 0 || moved < 0 || target == moved || target >= PageData->SlotCount())
        return;
    {
        const QSignalBlocker block(TabControl1);
        TabControl1->moveTab(moved, target);
    }
    // The layers' order is the drawing's. The press that took the tab up
    // made its layer the write layer in the same run: one Undo puts back
    // the order and the write layer together.
    PushSettingStep(Sjis(u8"レイヤ移動"));
    PageData->MoveLayer(moved, target);
    PageData->Page->writeLayer = target;
    PageData->RebuildLayerTable();
    PageData->Page->modified = 1;
    RefreshLayerTabs();
    RedrawView(true);
}

// ---------------------------------------------------------- layer commands

void TChildForm::AddLayer()
{
    TGPage& page = *PageData->Page;
    if (page.GetCount() <= 0) {
        MessageBox(Sjis(u8"レイヤは最低１枚必要です。"), PointCaption(), MessageKind::Information);
        return;
    }
    const int n = page.GetCount();
    // The new layer is the drawing's: a step of its own and a change to
    // save. A page without room for it says so and changes nothing.
    if (n < TPageData::kLayerSlots)
        PushUndo(Sjis(u8"レイヤ追加"));
    if (PageData->CreateLayer(n, Sjis(u8"レイヤ") + IntToStr(n), true, true, true, true, true, page.scale) == nullptr)
        return;
    page.writeLayer = n;
    page.modified = 1;
    PageData->RebuildLayerTable();
    RefreshLayerTabs();
}

void TChildForm::DeleteWriteLayer()
{
    TGPage& page = *PageData->Page;
    if (page.GetCount() <= 1) {
        MessageBox(Sjis(u8"レイヤは最低１枚必要です。"), PointCaption(), MessageKind::Information);
        return;
    }
    if (MessageBox(Sjis(u8"選択レイヤを削除してもよいですか？"), PointCaption(), MessageKind::Information,
                   MessageButtons::OkCancel) != MessageResult::Ok)
        return;
    const int index = page.writeLayer;
    if (index < 0 || index >= page.GetCount())
        return;
    // Its figures go with it: the step can be undone as every other change.
    PushUndo(Sjis(u8"レイヤ削除"));
    PageData->DeleteLayer(index);
    page.modified = 1;
    RefreshLayerTabs();
    RedrawView(true);
}

void TChildForm::MoveWriteLayer(TLayerMove move)
{
    TGPage& page = *PageData->Page;
    const int w = page.writeLayer;
    const int n = PageData->SlotCount();
    int to = -1;
    if (w >= 0 && w < n) {
        switch (move) {
        case TLayerMove::Back: to = w + 1 < n ? w + 1 : -1; break;
        case TLayerMove::Forward: to = w - 1 >= 0 ? w - 1 : -1; break;
        case TLayerMove::Top: to = 0; break;
        case TLayerMove::Bottom: to = n - 1; break;
        }
    }
    // Nothing to move (the write layer at that end already): no change,
    // no mark, no step; the tabs are shown anew all the same.
    if (to < 0 || to == w) {
        RefreshLayerTabs();
        return;
    }
    // The layers' order is the drawing's, changed in the run of setting
    // changes it stands in.
    PushSettingStep(Sjis(u8"レイヤ移動"));
    PageData->MoveLayer(w, to);
    page.writeLayer = to;
    PageData->RebuildLayerTable();
    RefreshLayerTabs();
    page.modified = 1;
    RedrawView(true);
}

namespace {

// Whether the layers differ in what the layer list edits: the write layer
// and each layer's name, scale and switches (a new scale moves the
// layer's figures with it).
bool LayerListEdited(const TGPage& before, const TGPage& after)
{
    if (before.writeLayer != after.writeLayer || before.GetCount() != after.GetCount())
        return true;
    const auto same = SameValue;
    for (int i = 0; i < after.GetCount(); ++i) {
        const auto* was = dynamic_cast<const TGLayar*>(before.GetChild(i));
        const auto* now = dynamic_cast<const TGLayar*>(after.GetChild(i));
        if (was == nullptr || now == nullptr) {
            if (was != now)
                return true;
            continue;
        }
        if (!(was->layerName == now->layerName) || !same(was->scale, now->scale) || was->show != now->show ||
            was->edit != now->edit || was->search != now->search)
            return true;
    }
    return false;
}

}  // namespace

void TChildForm::EditLayers()
{
    if (!PageData || host_.dialogs == nullptr)
        return;
    const TGPage& page = *PageData->Page;
    // Pictures 70 pixels wide in the paper's proportions; the dialog takes
    // their height's whole pixels. A paper of no width, or one whose
    // proportion is no number, gets square pictures.
    const double w = std::fabs(page.width), h = std::fabs(page.height);
    const double height = 70.0 * h / w;
    // The dialog's own snapshot: a Cancel restores it whatever tool input
    // stands, rather than stepping that tool back as Undo would, and leaves
    // the steps to undo as they were (none of the oldest dropped for it).
    const AnsiString caption = LastUndoCaption;
    const bool settingRun = settingRun_;
    PushUndoBeyond(Sjis(u8"レイヤ編集"), 1);
    const TPageData* before = UndoList.back().get();
    TLayerListValues values;
    values.document = PageData.get();
    values.screenCanvas = Canvas2d.get();
    values.thumbWidth = 70.0;
    values.thumbHeight = w > 0.0 && std::isfinite(height) ? std::clamp(height, 1.0, 700.0) : 70.0;
    // The dialog changes this drawing's layers and its snapshot is this
    // window's: the window stays while the dialog is up.
    const THeldWindow self(this);
    const bool accepted = host_.dialogs->EditLayerList(values);
    if (!self)
        return;
    // Confirmed with nothing changed, it is as cancelled: no step, no mark.
    if (accepted && LayerListEdited(*before->Page, *PageData->Page)) {
        MakeUndoRoom();
        RedrawView(true);
        PageData->Page->modified = 1;
    } else {
        // The snapshot shares the figures the dialog left alone: it is put
        // back as it is, as Undo puts one back, and only what the dialog
        // changed goes (with the document it leaves, out of which the next
        // snapshot is made). It keeps the modified mark the drawing had and
        // the steps as they were, a run of setting changes still open: a
        // Cancel, or an OK with nothing changed, changes nothing.
        TakeBackSnapshot(before);
        LastUndoCaption = caption;
        settingRun_ = settingRun;
        RedrawView(false);
    }
    RefreshLayerTabs();
}

// ------------------------------------------------------- empty layers

void TChildForm::DropEmptyLayers(TPageData& doc)
{
    doc.DeselectAll();
    doc.RebuildLayerTable();
    TGPage& page = *doc.Page;
    const int first = page.writeLayer;
    // Which of the page's children stay: those holding figures, and the
    // first of all when none does, so that a layer remains.
    std::vector<bool> kept(std::size_t(page.GetCount()), false);
    int keptCount = 0;
    for (int i = 0; i < page.GetCount(); ++i) {
        auto* layer = dynamic_cast<TGLayar*>(page.GetChild(i));
        kept[std::size_t(i)] = layer == nullptr || layer->GetCount() > 0;
        keptCount += kept[std::size_t(i)] ? 1 : 0;
    }
    if (keptCount == 0 && !kept.empty())
        kept[0] = true;
    // The write layer stays on its layer, else goes to the nearest kept one
    // (the earlier of two as near).
    int writeAt = -1;
    for (int d = 0; writeAt < 0 && d < int(kept.size()); ++d) {
        if (first - d >= 0 && first - d < int(kept.size()) && kept[std::size_t(first - d)])
            writeAt = first - d;
        else if (first + d >= 0 && first + d < int(kept.size()) && kept[std::size_t(first + d)])
            writeAt = first + d;
    }
    int newWrite = 0;
    for (int i = int(kept.size()) - 1; i >= 0; --i) {
        if (kept[std::size_t(i)])
            continue;
        page.DeleteLayer(i);
    }
    for (int i = 0; i < writeAt; ++i)
        newWrite += kept[std::size_t(i)] ? 1 : 0;
    page.writeLayer = writeAt >= 0 ? newWrite : 0;
    doc.RebuildLayerTable();
    if (doc.CurrentLayer() == nullptr)
        page.writeLayer = 0;
}
