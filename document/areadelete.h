#pragma once
// The delete within an area on the document: every line with an end in a
// box is cut at the box's edges, and the pieces outside take its place,
// each with its line's attributes, in its line's layer or group, selected.
// Worked out first (nothing changes, so that the caller knows whether to
// take an undo snapshot), then done.

#include "figures/group.h"
#include "figures/sen.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPageData;

// How the lines are found and deleted. Plain: the crossing lines selected
// through the tree, their containers looked for again, and the lines
// deleted by the document's delete of a list (a set of them asked at every
// child of every layer). ByPlace: one walk of the tree notes each line with
// its container and position, and each container deletes its lines by
// their positions; it takes the plain road where a line lies outside the
// layers of the document's table (directly on the page). Both give the
// same document.
enum class TAreaDeleteRoad : std::uint8_t { Plain, ByPlace };

struct TAreaDeletePlan {
    // A line cut, the container holding it and its position there, and its
    // pieces (firstPiece, pieceCount in pieces).
    struct TCutLine {
        TSen* line = nullptr;
        TGroup* container = nullptr;
        std::uint32_t position = 0;
        // The entry of containers (ByPlace) its container has.
        std::uint32_t containerEntry = 0;
        std::uint32_t firstPiece = 0;
        std::uint32_t pieceCount = 0;
    };
    // ByPlace: a container holding cut lines or containers holding them,
    // with its parent's entry (none, -1, for a layer).
    struct TContainer {
        TGroup* group = nullptr;
        std::int32_t parent = -1;
    };
    std::vector<TCutLine> lines;
    std::vector<TContainer> containers;
    // ByPlace makes them selected as it makes them.
    std::vector<std::unique_ptr<TSen>> pieces;
    TAreaDeleteRoad road = TAreaDeleteRoad::Plain;

    bool Empty() const { return lines.empty(); }
};

// The lines of the document's page (its layers open for selection, through
// their indexes) with an end in the rectangle of corners a and b, and
// their pieces outside it. A line whose ends or pieces are not finite
// stays whole and is not listed. Nothing changes.
TAreaDeletePlan PlanAreaDelete(const TPageData& doc, XY a, XY b, TAreaDeleteRoad road = TAreaDeleteRoad::ByPlace);

// The plan done: the lines' containers made the document's own, the pieces
// appended to their lines' containers, the lines deleted (the document's
// listener told, the selection rid of them), the pieces selected. The plan
// is emptied.
void ApplyAreaDelete(TPageData& doc, TAreaDeletePlan& plan);
