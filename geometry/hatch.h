#pragma once
// THatch: the clipper of the hatch tool. A pattern draws raw lines over an
// outline's box; the clipper keeps them and cuts each to the closed outline,
// giving the pieces that lie inside.
//
// Each raw line is cut at its crossings with the outline's edges; every
// part between two cuts lies wholly inside or wholly outside, and which it
// is its middle point tells (a point on the outline counts as inside).
// Counting crossings instead would go wrong where the line passes through
// a vertex (both edges meeting there report it) or ends on the outline
// (its end is inside and a crossing at once): the diagonal of a square, or
// a pattern drawn edge to edge over a rectangle's own box, would give
// nothing.

#include "geometry/records.h"

#include <cstddef>
#include <vector>

// A piece of a raw line inside the outline.
struct THatchPiece {
    TAVertex a, b;
};

class THatch {
public:
    // A raw line, kept in the order added. Dropped when shorter than 0.001
    // (PointDistance reads 0) or when a coordinate is not finite: such a
    // line has no inside to cut.
    void AddLine(double x1, double y1, double x2, double y2);
    std::size_t LineCount() const { return lines_.size(); }

    // Appends to pieces what every raw line, in the order added, keeps
    // inside the closed outline of count points (the last joined back to
    // the first): a line that nothing cuts and that lies inside whole, as
    // it stands; else each run of it inside, from the end further along
    // its longer axis (greater x or y) to the nearer. Pieces shorter than
    // 0.001 are left out. Nothing for an outline of fewer than three points
    // or with a point that is not finite. Each line costs the outline's edges times
    // the cuts it has.
    void Clip(const XY* outline, int count, std::vector<THatchPiece>& pieces) const;

private:
    struct Raw {
        double x1, y1, x2, y2;
    };
    std::vector<Raw> lines_;
};
