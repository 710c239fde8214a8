#pragma once
// The two tidies of lines that lie on one another: the overlapping tidy
// (lines on one carrier merged into the first that reaches them, the others
// listed for removal) and the identical tidy (a line whose ends are another's
// in reverse order listed for removal). Both are defined by the pairwise
// walk: every line A in order against every other line B in order, each
// comparison on the records as they stand then (A lengthened during its own
// walk is compared lengthened). The walk costs the lines squared; the fast
// forms give what it gives while comparing each line only with those that
// may answer anything but 0 (the same carrier within a millionth, an end in
// its reach).

#include "geometry/records.h"

#include <cstdint>
#include <vector>

struct TLineTidy {
    // The lines taking part, in their order (the selection's); the
    // overlapping tidy lengthens them in place.
    std::vector<TALine> lines;
    // Per line: 1 when it is on the removal list at the end.
    std::vector<std::uint8_t> removed;
    // Per line: 1 when the tidy moved one of its ends.
    std::vector<std::uint8_t> lengthened;

    explicit TLineTidy(std::vector<TALine> taking = {});
    std::size_t RemovedCount() const;
};

// The walks as defined, each comparison made (CompareOverlappingLines,
// CompareIdenticalLines): for tests and small sets.
void TidyOverlappingPairwise(TLineTidy& tidy);
void TidyIdenticalPairwise(TLineTidy& tidy);

// The same results at the cost of sorting the lines and comparing the
// pairs that may meet: lines on one carrier (direction and offset within a
// millionth; a line shorter than 0.001 mm with every line when there are
// few of them) whose ends reach into each other; reversed twins through a
// grid of their start points.
void TidyOverlapping(TLineTidy& tidy);
void TidyIdentical(TLineTidy& tidy);
