#pragma once
// How many times a drawing uses each block definition, counted from the
// drawing's tree rather than from the last redraw: the figure list shows it
// and a save writes it (the key "use"), whatever part of the drawing was
// drawn last and whatever part of it is in view.

#include <cstdint>
#include <vector>

class TGroup;

// The inserts of each definition of library (by its place) that the
// containers (a page's layers) hold, counted as a redraw of all of them, in
// view from end to end, counts the inserts it draws: every insert of a
// container and of its groups, a hidden layer's too (its inserts are in the
// drawing, and a definition they use must not read as unused), and inside
// each insert the inserts of its definition, as often as that insert is
// drawn; an insert met inside its own definition's drawing
// (a definition that inserts itself, at once or through others) is not
// drawn and does not count, nor does one that names no definition. Counts
// beyond the largest 32-bit number stay at it.
std::vector<std::int32_t> CountDrawnInserts(const std::vector<const TGroup*>& containers, const TGroup& library);
