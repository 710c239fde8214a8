#pragma once
// A container's figures moved, scaled or turned whole: what selecting every
// vertex of the container, its Transform and deselecting every vertex give,
// done child by child in one pass over the children instead of five (select,
// transform, bound again, take the box, deselect). A layer of a million
// figures lies far apart in memory, and each pass costs about as much in
// fetching the figures as the transform itself.

class TDCanvas2d;
class TGroup;

// The container's children each selected whole, transformed as
// TZukei::Transform does, bounded and deselected; then the container's box
// taken from theirs (as TGroup::UpdateBounds does, and not while its
// autoBounds is 0). The container's index is dropped and its revision moves.
void TransformWhole(TGroup& group, double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                    int option, TGroup* blockDefs);

// TransformWhole, and the container drawn on the canvas as its Draw then
// draws it: a plain group or layer, not selected, has each child drawn as
// soon as it is transformed, while it is still at hand, instead of fetched
// again by a second pass; any other container is drawn afterwards.
void TransformWholeAndDraw(TGroup& group, double cx, double cy, double dx, double dy, double sx, double sy,
                           double angle, int option, TGroup* blockDefs, TDCanvas2d* canvas, bool trueWidth);
