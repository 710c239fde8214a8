#pragma once
// A user's drags over a document window: a handle of the selection's frames
// in the groups mode, a node of a selected path in the shapes mode, pressed,
// moved with the button held and let go at pixels of the paint box; and the
// doors (a swing, a leaf and jambs, grouped) set in double-line walls and the
// paths that give a page something to drag.

#include "../common/random_pages.h"
#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/sen.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <numbers>
#include <span>
#include <vector>

namespace childtest {

// A door of the width whose hinge stands at (x, y) on a wall's line: its
// jambs down through the wall's thickness, its leaf and its swing up.
inline TGroup* Door(double x, double y, double width, double wall)
{
    auto* door = new TGroup();
    door->AddChild(new TSen(x, y, x, y - wall));
    door->AddChild(new TSen(x + width, y, x + width, y - wall));
    door->AddChild(new TSen(x, y, x, y + width));
    auto* swing = new TEnko();
    swing->centre[0].x = x;
    swing->centre[0].y = y;
    swing->radius = width;
    swing->startAngle = 0.0;
    swing->arcAngle = std::numbers::pi / 2.0;
    swing->UpdateBounds(nullptr);
    door->AddChild(swing);
    door->UpdateBounds(nullptr);
    return door;
}

// A double-line wall along y from x1 to x2, of the thickness below y, with
// an opening of the width at x holding a door; the door returned.
inline TGroup* WallWithDoor(TGLayar& layer, double x1, double x2, double y, double wall, double x, double width)
{
    for (const double line : {y, y - wall}) {
        layer.AddChild(new TSen(x1, line, x, line));
        layer.AddChild(new TSen(x + width, line, x2, line));
    }
    TGroup* door = Door(x, y, width, wall);
    layer.AddChild(door);
    return door;
}

// Walls with doors and paths at random places of the page (before its
// layer's box is worked out).
inline void AddDoorsAndPaths(TChildForm& form, random_pages::Builder& builder, int count)
{
    TGLayar& layer = *form.PageData->CurrentLayer();
    for (int i = 0; i < count; ++i) {
        const double x = builder.X(), y = builder.Y();
        WallWithDoor(layer, x - 40.0, x + 80.0, y, 1.0 + builder.Size() / 5.0, x, 5.0 + builder.Size());
        layer.AddChild(builder.Figure(10, *form.PageData->Reference));
    }
}

// The figure added to the selection, as a Shift click shows it.
inline void AddToSelection(TChildForm& form, TZukei& figure)
{
    if (figure.selected != 0)
        return;
    figure.SetSelected(true);
    form.PageData->Selection.push_back(&figure);
    form.RedrawView(false);
}

// Looks at the window after the press and after every move of a drag.
using TDuringDrag = std::function<void()>;

// Pressed at the first pixel, moved over the others with the button held,
// let go at the last.
inline void DragThrough(TChildForm& form, std::span<const QPoint> pixels, const TDuringDrag& during = {})
{
    QTest::mousePress(form.PaintBox(), Qt::LeftButton, {}, pixels.front());
    if (during)
        during();
    for (const QPoint p : pixels.subspan(1)) {
        MoveCursor(form, p, Qt::LeftButton);
        if (during)
            during();
    }
    QTest::mouseRelease(form.PaintBox(), Qt::LeftButton, {}, pixels.back());
}

// The mode's button pressed: the mode forgets the base point, whose marker
// goes at the next redraw, shown at once.
inline void TakeMode(TChildForm& form, int mode)
{
    form.SetToolMode(mode, "");
    form.RedrawView(false);
}

// A drag from the pixel by the offsets in turn, each kept in the paint box;
// false (nothing done) when the pixel lies outside it.
inline bool DragFrom(TChildForm& form, QPoint from, std::span<const QPoint> offsets, const TDuringDrag& during = {})
{
    const QRect box = form.PaintBox()->rect();
    if (!box.contains(from))
        return false;
    std::vector<QPoint> pixels{from};
    for (const QPoint d : offsets)
        pixels.emplace_back(std::clamp(from.x() + d.x(), 0, box.right()), std::clamp(from.y() + d.y(), 0, box.bottom()));
    DragThrough(form, pixels, during);
    return true;
}

// The pixel of a handle of the figure's frame as the window draws it: row
// by row from its smallest y, column by column from its smallest x, 4 being
// its centre.
inline QPoint HandlePixel(const TChildForm& form, const TZukei& figure, int handle)
{
    return ToPixel(form, figure.left + handle % 3 * figure.width / 2.0, figure.top + handle / 3 * figure.height / 2.0);
}

// The groups mode's drag of a handle (not the centre) of a selected
// figure's frame, both picked by the number; false when there is no
// selection or the handle lies outside the view.
inline bool DragAHandle(TChildForm& form, unsigned number, std::span<const QPoint> offsets,
                        const TDuringDrag& during = {})
{
    const TList& selection = form.PageData->Selection;
    if (selection.empty())
        return false;
    TakeMode(form, tmSelectGroups);
    const TZukei& figure = *selection[number % selection.size()];
    const int handle = int(number / selection.size() % 8);
    return DragFrom(form, HandlePixel(form, figure, handle < 4 ? handle : handle + 1), offsets, during);
}

// The shapes mode's drag of a node of a selected path, both picked by the
// number; a path of the layer is selected first (as a click does) when
// none is. False when the layer holds no path or the node lies outside the
// view.
inline bool DragANode(TChildForm& form, unsigned number, std::span<const QPoint> offsets,
                      const TDuringDrag& during = {})
{
    TPageData& doc = *form.PageData;
    const auto pathsIn = [](const TList& figures) {
        std::vector<TDPath*> paths;
        for (TZukei* f : figures)
            if (auto* path = dynamic_cast<TDPath*>(f))
                paths.push_back(path);
        return paths;
    };
    TakeMode(form, tmSelectShapes);
    std::vector<TDPath*> paths = pathsIn(doc.Selection);
    if (paths.empty()) {
        paths = pathsIn(doc.CurrentLayer()->children);
        if (paths.empty())
            return false;
        doc.DeselectAll();
        AddToSelection(form, *paths[number % paths.size()]);
        paths = pathsIn(doc.Selection);
    }
    const TDPath& path = *paths[number % paths.size()];
    if (path.NodeCount() == 0)
        return false;
    const TDPointInfo node = path.GetNode(int(number / paths.size() % unsigned(path.NodeCount())));
    return DragFrom(form, ToPixel(form, node.x, node.y), offsets, during);
}

}  // namespace childtest
