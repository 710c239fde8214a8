#pragma once
// TFigureIndex: where the children of a layer lie, so that picking,
// snapping and selecting by a box ask only the children near the place
// rather than every child of the layer. A layer holds one (TGroup keeps it
// and drops it whenever its children or their boxes change); nothing else
// needs to know it.
//
// It is a loose grid in levels: a child is filed once, in the cell of the
// level whose cells are at least as large as the child, under its box's
// lowest corner, with its box; a look-up widens the area on the low side by
// a cell and hands out the children whose box meets it. The
// children too large for any level are kept with their geometry (a line
// as its segment, so that a line across the sheet is asked only when it
// passes the place), and so are the children appended since the grid was
// built. Containers and block inserts, whose boxes may be older than their
// contents, dimensions, whose measured points lie outside their boxes, and
// children without a finite box are asked always.
//
// What it relies on: every child's box (a line's ends) is where the index
// filed it. The containers' own operations drop the index when they change
// the list or the boxes; whoever changes figures behind a container's back
// tells it (TGroup::ChildrenChanged). The tests turn on the audit below,
// which checks this before every look-up.

#include "figures/zukei.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Switches of the index for tests and benchmarks: the plain road (every
// child walked) is taken for containers with fewer children than minimum.
struct TFigureIndexSettings {
    static inline std::size_t minimum = 256;
    // When on, every look-up first checks that the index still matches its
    // children; a mismatch is counted and the index built again.
    static inline bool audit = false;
    static inline long mismatches = 0;
};

class TFigureIndex {
public:
    // Built over the children as they stand.
    explicit TFigureIndex(const TList& children);

    // The positions, ascending, of the children that may meet the area
    // x1..x2, y1..y2: every child whose box (a line's segment) meets it,
    // and every child asked always. A child left out lies wholly outside.
    void Candidates(const TList& children, double x1, double y1, double x2, double y2,
                    std::vector<std::uint32_t>& out) const;

    // The last child of the list was just appended: it joins the index.
    // False when the index had better be built again.
    bool TakeAppended(const TList& children);

    // Whether every child is where the index filed it, and no other.
    bool Matches(const TList& children) const;

    std::size_t Count() const { return count_; }
    // The memory the index holds.
    std::size_t Bytes() const;

private:
    enum class Shape : std::uint8_t { Box, Segment, Anywhere };
    // A child kept with its geometry: x1, y1, x2, y2 of its box, or the two
    // ends of its segment.
    struct Kept {
        double a[4];
        std::uint32_t position;
        Shape shape;
    };
    // A child filed in a cell, with its box rounded outwards to floats, so
    // that a look-up hands out only the children whose box meets the area.
    struct Filed {
        float box[4];
        std::uint32_t position;
    };
    struct Level {
        double cell = 1.0;
        int nx = 1, ny = 1;
        std::vector<std::uint32_t> first;  // per cell, into filed; one more at the end
        std::vector<Filed> filed;          // the children, cell by cell
    };
    // Where a child goes: the shape and its four numbers.
    static Kept GeometryOf(const TZukei& child, std::uint32_t position);
    static bool Meets(const Kept& k, double x1, double y1, double x2, double y2);
    // The level a kept box is filed in, or -1 for the kept list.
    int LevelOf(const Kept& k) const;
    int CellX(const Level& l, double x) const;
    int CellY(const Level& l, double y) const;

    std::size_t count_ = 0;
    double x0_ = 0.0, y0_ = 0.0;  // the grid's origin
    std::vector<Level> levels_;
    std::vector<Kept> kept_;         // too large for the grid, or appended
    std::size_t appended_ = 0;       // how many of kept_ came by TakeAppended
    std::vector<std::uint32_t> always_;
};
