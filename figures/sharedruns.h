#pragma once
// Runs of a child list shared by several lists: a layer's copy for an undo
// snapshot holds the layer's figures run by run rather than figure by
// figure. A run is a stretch of places (about a thousand) that each of its
// holders has alike, in the same order; the figures of a run carry one
// hold for all its holders together, and the run counts its holders. A
// copy taken of a list of a million figures so touches a thousand runs,
// not a million figures.
//
// A run is never changed while shared: before a holder changes a place of
// it (a figure made its own, deleted, replaced, put in between, the list
// reordered) the run is settled, each of its holders then holding its
// figures one by one as a copy without runs would, and the run goes. A
// holder that lets go of its list lets go of its runs; the last holder of
// a run lets go of its figures.
//
// TGroup keeps the table of its runs (TGroup::HasRuns and the members
// after it); this header holds the pieces and the settings.

#include <cstddef>
#include <cstdint>
#include <vector>

class TGroup;

struct TSharedRunSettings {
    // A list shorter than this is held figure by figure by its copies.
    static inline std::size_t minimum = 4096;
    // The places of one run.
    static inline std::size_t length = 1024;
    // A stretch between runs shorter than this is held figure by figure
    // rather than made a run of its own.
    static inline std::size_t shortest = 64;
    // Holders found not alike where a run lies, or a place of a run taken
    // out of a list unsettled: a fault of the sharing (counted under the
    // sharing audit, TFigureSharing, which also counts it as a violation).
    static inline long faults = 0;
};

// One run: the lists that hold it, each once.
struct TSharedRun {
    std::vector<TGroup*> holders;
};

// Where a run lies in one holder's list.
struct TRunSpan {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    TSharedRun* run = nullptr;

    std::size_t End() const { return std::size_t(start) + count; }
    bool Shared() const { return run->holders.size() >= 2; }
};

// A list's runs, by their starts.
using TRunTable = std::vector<TRunSpan>;
