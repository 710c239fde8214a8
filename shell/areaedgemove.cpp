#include "shell/areaedgemove.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

// What the last move of the area's edge did to a window: the place it had,
// the one it was given and by how much the edge moved.
constexpr const char* kPlaceBeforeEdgeMoved = "placeBeforeAreaEdgeMoved";
constexpr const char* kPlaceGivenAsEdgeMoved = "placeGivenAsAreaEdgeMoved";
constexpr const char* kAreaEdgeMovedBy = "areaEdgeMovedBy";

// The place in the area, after its top edge moved down by moved pixels (up
// when negative), that keeps the window's bottom edge on the screen and its
// top edge too unless the edge passes it.
QRect PlaceAfterMove(const QRect& place, int moved)
{
    const int bottom = place.bottom() - moved;
    // A top lying at the area's edge or above it stays at the edge, as
    // does one the edge would pass on its way down.
    const int top = place.top() > 0 ? std::max(place.top() - moved, 0) : place.top();
    return QRect(QPoint(place.left(), top), QPoint(place.right(), bottom));
}

}  // namespace

TAreaEdgeMove::TAreaEdgeMove(QMdiArea& area, const std::vector<QMdiSubWindow*>& windows)
    : area_(area), top_(AreaTop())
{
    for (QMdiSubWindow* window : windows) {
        if (window->isVisible() && !window->isMaximized() && !window->isMinimized())
            kept_.push_back({window, window->geometry()});
    }
}

int TAreaEdgeMove::AreaTop() const { return area_.viewport()->mapToGlobal(QPoint(0, 0)).y(); }

void TAreaEdgeMove::PlaceWindows()
{
    const int moved = AreaTop() - top_;
    if (moved == 0)
        return;
    for (const TKept& kept : kept_) {
        QMdiSubWindow* window = kept.window;
        // A window the area laid out meanwhile is left as it laid it out.
        if (window == nullptr || window->isMaximized() || window->isMinimized() || window->geometry() != kept.place)
            continue;
        QRect place;
        const QRect given = window->property(kPlaceGivenAsEdgeMoved).toRect();
        if (given == kept.place && window->property(kAreaEdgeMovedBy).toInt() == -moved) {
            place = window->property(kPlaceBeforeEdgeMoved).toRect();
        } else {
            place = PlaceAfterMove(kept.place, moved);
            // Too short to give up the rows: the window keeps its place on
            // the screen.
            if (place.height() < window->minimumSizeHint().height())
                place = kept.place.translated(0, -moved);
        }
        window->setProperty(kPlaceBeforeEdgeMoved, kept.place);
        window->setProperty(kPlaceGivenAsEdgeMoved, place);
        window->setProperty(kAreaEdgeMovedBy, moved);
        window->setGeometry(place);
    }
}
