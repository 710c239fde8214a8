#pragma once
// The layer tabs at the bottom of a document window: one tab per layer of
// the page, in page order, the write layer's tab the selected one. Each tab
// is painted in the colours that tell its layer's state; a left press that
// moves 5 pixels drags the tab, and the drop moves its layer; the wheel
// does nothing; the pop-up menu offers the layer commands. The window does the work (see
// TChildForm's layer tabs).

#include <QColor>
#include <QTabBar>

class TChildForm;
class TGLayar;

// A tab's colours: its fill and its caption's.
struct TLayerTabLook {
    QColor brush;
    QColor font;
};

// The look of a layer's tab: by content and selection first, then the
// caption by the layer's flags (a hidden layer's tab is button face with a
// white caption whatever it holds).
TLayerTabLook LayerTabLook(const TGLayar& layer, bool selected, bool writeLayer);

class TLayerTabBar : public QTabBar {
public:
    // A press must move this far before it drags a tab.
    static constexpr int kDragDistance = 5;

    explicit TLayerTabBar(TChildForm* form);

    bool Dragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TChildForm* form_;
    QPoint pressAt_;
    bool armed_ = false;     // a left press waiting for the drag distance
    bool dragging_ = false;  // a tab is being dragged
};
