#pragma once
// The document windows that stand as normal windows in sight (tiled, or
// where the user put them) while the drawing area's top edge moves on the
// screen and its bottom edge stays, as when the option bar takes or gives
// back a strip's second row. Each window keeps its bottom edge and, as far
// as the area lets it, its top edge where they were on the screen: a
// window lower down moves in the area by as much as the edge moved, and one
// whose top the edge passes (at the edge, above it, or within the rows the
// edge takes) gives up the rows the edge takes and gets them back when it
// goes. The edge's move back brings a window untouched meanwhile exactly to
// the place it had, also one that stood hidden, minimised or maximised as
// the edge went back (a minimised or maximised one as it is restored).
// Windows hidden behind a maximised one, and maximised and minimised ones,
// are otherwise left at their places in the area: nothing of them shows,
// and a move that nobody sees would only drift them.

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
    // A window just restored from minimised or maximised, at the place the
    // edge's move gave it while it stood in sight: back where it stood
    // before, if the edge has gone back meanwhile.
    static void PlaceRestoredWindow(QMdiArea& area, QMdiSubWindow& window);

private:
    struct TKept {
        QPointer<QMdiSubWindow> window;
        QRect place;  // in the area, before its move
        bool inSight;
    };
    QMdiArea& area_;
    int top_;
    std::vector<TKept> kept_;
};
