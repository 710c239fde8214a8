#include "figures/wholetransform.h"

#include "figures/bandeddraw.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "geometry/turns.h"

#include <typeinfo>

namespace {

// The road a child takes through the pass, by its exact type: the lines
// and arcs (final classes) are called as such, without the calls through
// the class table, and an arc's drawing takes the sines and cosines its
// bounding worked out; the texts, polygons and solids, like the lines and
// arcs, end their own Transform by bounding themselves from their fields
// with the block library they are given, so that bounding them again finds
// the same box; any other child is bounded again.
enum class ChildRoad : unsigned char { Line, Arc, BoundsItself, Other };

ChildRoad RoadOf(const TZukei& f)
{
    switch (BandClassOf(f)) {
    case BandFigureClass::Line:
        return ChildRoad::Line;
    case BandFigureClass::Arc:
        return ChildRoad::Arc;
    case BandFigureClass::Text:
    case BandFigureClass::Polygon:
    case BandFigureClass::Solid:
        return ChildRoad::BoundsItself;
    default:
        return ChildRoad::Other;
    }
}

// The pass over the children; each one drawn on the canvas when it is not
// null. The children share nothing a neighbour's selection, transform or
// drawing could change, so the order of the steps across them is free.
void TransformChildren(TGroup& group, double cx, double cy, double dx, double dy, double sx, double sy,
                       double angle, int option, TGroup* blockDefs, TDCanvas2d* canvas, bool trueWidth)
{
    group.ChildrenChanged();
    group.MarkEdited();
    const bool bounds = group.autoBounds != 0;
    TChildrenBox box;
    // The answers for the last two types met: children come in runs of a
    // type, or of two in turn.
    const std::type_info* types[2] = {nullptr, nullptr};
    ChildRoad answers[2] = {ChildRoad::Other, ChildRoad::Other};
    // An arc's range ends, from its transform to its drawing.
    KnownAngleTurns ends;
    // A line or an arc called as its class; an arc hands its ends on.
    const auto pass = [&](auto& figure, auto&... arcEnds) {
        figure.SelectAllVertices(true);
        figure.Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs, arcEnds...);
        figure.SelectAllVertices(false);
        box.Add(figure);
        if (canvas != nullptr)
            figure.Draw(canvas, blockDefs, trueWidth, arcEnds...);
    };
    const std::size_t n = group.children.size();
    for (std::size_t i = 0; i < n; ++i) {
        TZukei* child = group.children[i];
        const std::type_info* type = &typeid(*child);
        ChildRoad road;
        if (type == types[0]) {
            road = answers[0];
        } else if (type == types[1]) {
            road = answers[1];
        } else {
            road = RoadOf(*child);
            types[1] = types[0];
            answers[1] = answers[0];
            types[0] = type;
            answers[0] = road;
        }
        switch (road) {
        case ChildRoad::Line:
            pass(*static_cast<TSen*>(child));
            break;
        case ChildRoad::Arc:
            pass(*static_cast<TEnko*>(child), ends);
            break;
        default:
            child->SelectAllVertices(true);
            child->Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs);
            if (bounds && road == ChildRoad::Other)
                child->UpdateBounds(blockDefs);
            child->SelectAllVertices(false);
            box.Add(*child);
            if (canvas != nullptr)
                child->Draw(canvas, blockDefs, trueWidth);
            break;
        }
    }
    if (bounds)
        box.ApplyTo(group);
}

}  // namespace

void TransformWhole(TGroup& group, double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                    int option, TGroup* blockDefs)
{
    TransformChildren(group, cx, cy, dx, dy, sx, sy, angle, option, blockDefs, nullptr, false);
}

void TransformWholeAndDraw(TGroup& group, double cx, double cy, double dx, double dy, double sx, double sy,
                           double angle, int option, TGroup* blockDefs, TDCanvas2d* canvas, bool trueWidth)
{
    // The drawing of a plain group is its children's in order, and a plain
    // layer's the same after it prepares the canvas (nothing when hidden),
    // which reads only its switches; a selected one marks its children.
    const std::type_info& type = typeid(group);
    const bool layer = type == typeid(TGLayar);
    const bool plain = canvas != nullptr && group.selected == 0 && (layer || type == typeid(TGroup));
    if (!plain) {
        TransformWhole(group, cx, cy, dx, dy, sx, sy, angle, option, blockDefs);
        group.Draw(canvas, blockDefs, trueWidth);
        return;
    }
    const bool drawn = !layer || static_cast<const TGLayar&>(group).PrepareToDraw(canvas);
    TransformChildren(group, cx, cy, dx, dy, sx, sy, angle, option, blockDefs, drawn ? canvas : nullptr, trueWidth);
    if (drawn) {
        // As the drawing of the children leaves it.
        const auto count = static_cast<std::int32_t>(group.children.size());
        if (group.pendingCount != count)
            group.pendingCount = count;
    }
}
