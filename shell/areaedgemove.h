#pragma once
// The document windows that stand as normal windows (tiled, or where the
// user put them) while the drawing area's top edge moves on the screen and
// its bottom edge stays, as when the option bar takes or gives back a
// strip's second row. Each window keeps its bottom edge and, as far as the
// area lets it, its top edge where they were on the screen: a window lower
// down moves in the area by as much as the edge moved, and one whose top
// the edge passes (at the edge, above it, or within the rows the edge
// takes) gives up the rows the edge takes and gets them back when it goes.
// The area's move back brings a window untouched meanwhile exactly to the
// place it had. Maximised and minimised windows are the area's own to lay
// out.

#include <QPointer>
#include <QRect>

#include <vector>

class QMdiArea;
class QMdiSubWindow;

class TAreaEdgeMove {
public:
    // Taken before the area moves.
    TAreaEdgeMove(QMdiArea& area, const std::vector<QMdiSubWindow*>& windows);
    // Places the windows for the area's top edge as it now stands.
    void PlaceWindows();

private:
    int AreaTop() const;

    struct TKept {
        QPointer<QMdiSubWindow> window;
        QRect place;  // in the area, before its move
    };
    QMdiArea& area_;
    int top_;
    std::vector<TKept> kept_;
};
