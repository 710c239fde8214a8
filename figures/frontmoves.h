#pragma once
// The reorders that bring the cut lines (TGroup::BringCutLinesToFront) or
// the texts (TGroup::BringTextsToFront) of a tree to the front of their
// lists, worked out before any list changes: one look at each figure, and
// only the lists whose order changes listed, each with its moves. The
// caller makes those lists its own (a document shares its figures with its
// undo snapshots) and then makes the moves, at the cost of what they move:
// a drawing already in order names no list and changes none.
//
// The lists end in the order the tree's own walks leave them, and the
// figures whose places change are told in the order those walks tell them.

#include "figures/group.h"

#include <cstdint>
#include <vector>

struct TFrontMovesSettings {
    // A list of at least this many children is looked at in parts side by
    // side (platform/bandworkers.h: as many as PartThreadCount()); a test
    // sets it low to take that road on short lists.
    static inline std::size_t partMinimum = 65536;
};

// One move of a list: the children at positions (ascending) taken out and
// put back before the child at destination of the list left without them
// (TGroup::MoveChildrenAt).
struct TListMove {
    TGroup* list = nullptr;
    std::vector<std::uint32_t> positions;
    std::size_t destination = 0;
};

// The moves in the order they are made: a list's moves after those of the
// lists inside it, a list's moves read off the list as the earlier ones
// leave it.
using TFrontMoves = std::vector<TListMove>;

TFrontMoves CutLinesToFrontMoves(TGroup& top);
TFrontMoves TextsToFrontMoves(TGroup& top);

// The moves made in turn; the figures whose places change go to moved when
// asked.
void MakeFrontMoves(const TFrontMoves& moves, TList* moved = nullptr);
