#pragma once
// How many times a drawing uses each block definition, counted from the
// drawing's tree rather than from the last redraw: the figure list shows it
// and a save writes it (the key "use"), whatever part of the drawing was
// drawn last and whatever part of it is in view. And how far a drawing's
// inserts expand, measured before anything places a definition: a few
// kilobytes of definitions that each insert the next ones twice expand to
// billions of figures, which no drawing can be given.

#include "figures/zukei.h"
#include "platform/ansistring.h"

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

// How far figures expand through the definitions their inserts name.
struct TBlockExpansion {
    // The figures their inserts draw: each insert's definition's figures
    // (containers and inserts among them) as often as it is placed, the
    // nested inserts' inside it as often as they are drawn.
    std::int64_t figures = 0;
    // The deepest a drawing of an insert goes: each container and each
    // insert on the way down to a figure counts one.
    std::int64_t nesting = 0;
};

// Which definitions count beside the figures' expansion: each of the
// library once more, as the figure list draws each of them (a drawing), or
// only those the figures' inserts reach (figures coming into a drawing,
// which bring those along).
enum class TDefinitionsCounted { Every, Reached };

// The expansion of the figures (a page's layers, or figures coming in)
// whose inserts name definitions by their places in the list, measured in
// one walk over the figures and the definitions, with no definition placed.
// An insert met inside the drawing of its own definition draws nothing, as
// the drawing has it; where definitions insert one another the measure
// counts what the longest ways through them could draw, a bound above what
// is drawn. Counts stay at 2^60 beyond it.
TBlockExpansion MeasureBlockExpansion(const TList& figures, const TList& definitions, TDefinitionsCounted counted);

// The most figures a drawing's inserts may expand to, and the deepest they
// may nest: a drawing at both still opens and redraws in a few seconds.
inline constexpr std::int64_t kMostExpandedFigures = 5'000'000;
inline constexpr std::int64_t kMostBlockNesting = 1'000;
bool BlockExpansionAllowed(const TBlockExpansion& expansion);

// The cause said when a drawing, a figure file or a paste is refused for
// its expansion.
AnsiString BlockExpansionCause();
// The message of a file refused for it: "[ path ]", what was not done with
// the file ("を開けませんでした。"), and the cause.
AnsiString BlockExpansionRefusal(const AnsiString& path, const AnsiString& notDone);
