#include "shell/areaedgemove.h"

#include "editor/childform.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace {

// What the last move of the area's edge did to a window that stood in
// sight: the place it had, the one it was given and where the edge stood
// before and after (in the main window).
constexpr const char* kPlaceBeforeEdgeMoved = "placeBeforeAreaEdgeMoved";
constexpr const char* kPlaceGivenAsEdgeMoved = "placeGivenAsAreaEdgeMoved";
constexpr const char* kEdgeBeforeItMoved = "areaEdgeBeforeItMoved";
constexpr const char* kEdgeAsItMoved = "areaEdgeAsItMoved";

// The area's top edge in the main window: the window may move on the
// screen between the edge's move and its move back.
int AreaTop(const QMdiArea& area) { return area.viewport()->mapTo(area.window(), QPoint(0, 0)).y(); }

bool StandsNormal(const QMdiSubWindow& window) { return !window.isMaximized() && !window.isMinimized(); }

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

// The place the window stood at before the edge's last move, when that move
// gave it the place it stands at and the edge stands where it stood before;
// nothing otherwise.
std::optional<QRect> PlaceBeforeTheEdgeMoved(const QMdiArea& area, const QMdiSubWindow& window)
{
    const QVariant given = window.property(kPlaceGivenAsEdgeMoved);
    if (!given.isValid() || given.toRect() != window.geometry() ||
        window.property(kEdgeBeforeItMoved).toInt() != AreaTop(area))
        return std::nullopt;
    return window.property(kPlaceBeforeEdgeMoved).toRect();
}

void ForgetTheEdgesMove(QMdiSubWindow& window)
{
    window.setProperty(kPlaceBeforeEdgeMoved, QVariant());
    window.setProperty(kPlaceGivenAsEdgeMoved, QVariant());
    window.setProperty(kEdgeBeforeItMoved, QVariant());
    window.setProperty(kEdgeAsItMoved, QVariant());
}

}  // namespace

TAreaEdgeMove::TAreaEdgeMove(QMdiArea& area, const std::vector<QMdiSubWindow*>& windows)
    : area_(area), top_(AreaTop(area))
{
    // The windows from the top of the stack down: those below a maximised
    // one stand hidden behind it.
    const QList<QMdiSubWindow*> stack = area.subWindowList(QMdiArea::StackingOrder);
    bool hidden = false;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        QMdiSubWindow* window = *it;
        if (!window->isVisible())
            continue;
        if (std::find(windows.begin(), windows.end(), window) != windows.end() && StandsNormal(*window))
            kept_.push_back({window, window->geometry(), !hidden});
        if (window->isMaximized())
            hidden = true;
    }
}

void TAreaEdgeMove::PlaceWindows()
{
    const int moved = AreaTop(area_) - top_;
    if (moved == 0)
        return;
    for (const TKept& kept : kept_) {
        QMdiSubWindow* window = kept.window;
        // A window the area laid out meanwhile is left as it laid it out.
        if (window == nullptr || !StandsNormal(*window) || window->geometry() != kept.place)
            continue;
        QRect place;
        if (const std::optional<QRect> before = PlaceBeforeTheEdgeMoved(area_, *window)) {
            place = *before;
            ForgetTheEdgesMove(*window);
        } else if (kept.inSight) {
            place = PlaceAfterMove(kept.place, moved);
            // Too short to give up the rows: the window keeps its place on
            // the screen.
            if (place.height() < window->minimumSizeHint().height())
                place = kept.place.translated(0, -moved);
            window->setProperty(kPlaceBeforeEdgeMoved, kept.place);
            window->setProperty(kPlaceGivenAsEdgeMoved, place);
            window->setProperty(kEdgeBeforeItMoved, top_);
            window->setProperty(kEdgeAsItMoved, AreaTop(area_));
        } else {
            continue;
        }
        window->setGeometry(place);
    }
}

void TAreaEdgeMove::PlaceRestoredWindow(QMdiArea& area, QMdiSubWindow& window)
{
    if (!StandsNormal(window))
        return;
    if (const std::optional<QRect> before = PlaceBeforeTheEdgeMoved(area, window)) {
        // A view the edge's move left as it was comes back as the edge's
        // move back would have given it, had the window stood in sight:
        // the view it had before. Any other is kept as a resize keeps it.
        auto* form = dynamic_cast<TChildForm*>(window.widget());
        const bool resumed =
            form != nullptr &&
            form->ResumeViewOnScreen(QPoint(0, AreaTop(area) - window.property(kEdgeAsItMoved).toInt()));
        ForgetTheEdgesMove(window);
        window.setGeometry(*before);
        if (resumed)
            form->KeepViewOnScreen(false);
    }
}
