#include "figures/wholetransform.h"

#include "figures/bandeddraw.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "geometry/turns.h"

#include <typeinfo>

namespace {

// What the pass needs to know of a child's exact type: whether its own
// Transform ends by bounding it from its fields with the block library it
// is given, so that bounding it again finds the same box (the lines, arcs,
// texts, polygons and solids), and whether it is an arc, whose drawing
// takes the sines and cosines its bounding worked out.
struct ChildType {
    bool boundsItself = false;
    bool arc = false;
};

ChildType ChildTypeOf(const TZukei& f)
{
    switch (BandClassOf(f)) {
    case BandFigureClass::Arc:
        return {true, true};
    case BandFigureClass::Line:
    case BandFigureClass::Text:
    case BandFigureClass::Polygon:
    case BandFigureClass::Solid:
        return {true, false};
    default:
        return {};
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
    ChildType answers[2];
    // An arc's range ends, from its transform to its drawing.
    KnownAngleTurns ends;
    const std::size_t n = group.children.size();
    for (std::size_t i = 0; i < n; ++i) {
        TZukei* child = group.children[i];
        const std::type_info* type = &typeid(*child);
        ChildType kind;
        if (type == types[0]) {
            kind = answers[0];
        } else if (type == types[1]) {
            kind = answers[1];
        } else {
            kind = ChildTypeOf(*child);
            types[1] = types[0];
            answers[1] = answers[0];
            types[0] = type;
            answers[0] = kind;
        }
        child->SelectAllVertices(true);
        if (kind.arc)
            static_cast<TEnko*>(child)->Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs, ends);
        else
            child->Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs);
        if (bounds && !kind.boundsItself)
            child->UpdateBounds(blockDefs);
        child->SelectAllVertices(false);
        box.Add(*child);
        if (canvas != nullptr) {
            if (kind.arc)
                static_cast<TEnko*>(child)->Draw(canvas, blockDefs, trueWidth, ends);
            else
                child->Draw(canvas, blockDefs, trueWidth);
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
