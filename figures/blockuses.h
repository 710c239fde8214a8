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

#include <cstddef>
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
    // How deep the figures' own records nest (not into the definitions):
    // the deepest list a container among them opens, one level below the
    // container.
    std::int64_t lists = 0;
};

// Which definitions count beside the figures' expansion: each of the
// library once more, as the figure list draws each of them (a drawing),
// only those the figures' inserts reach (figures coming into a drawing,
// which bring those along), or none (figures added to the drawing whose
// definitions they name).
enum class TDefinitionsCounted { Every, Reached, None };

// The level of a page's records its layers' figures lie at (the layers at
// 1): where every step puts the figures it adds.
inline constexpr int kLayerFigureLevel = 2;

// The expansion of the figures (a page's layers, or figures coming in)
// whose inserts name definitions by their places in the list, measured in
// one walk over the figures and the definitions, with no definition placed;
// the figures lie at level (a page's layers at 1, their figures at 2). An
// insert met inside the drawing of its own definition draws nothing, as
// the drawing has it; where definitions insert one another the measure
// counts what the longest ways through them could draw, a bound above what
// is drawn. Counts stay at 2^60 beyond it.
TBlockExpansion MeasureBlockExpansion(const TList& figures, const TList& definitions, TDefinitionsCounted counted,
                                      int level = 1);
// The same with the definitions from `from` on counted once each: those a
// step brings into the library with the figures it adds.
TBlockExpansion MeasureBlockExpansionFrom(const TList& figures, const TList& definitions, std::size_t from,
                                          int level);

// A drawing's expansion with what a step adds to it: the figures summed,
// the deeper nesting and lists.
TBlockExpansion Joined(const TBlockExpansion& drawing, const TBlockExpansion& added);

// The most figures a drawing's inserts may expand to, and the deepest they
// may nest: a drawing at both still opens and redraws in a few seconds.
inline constexpr std::int64_t kMostExpandedFigures = 5'000'000;
inline constexpr std::int64_t kMostBlockNesting = 1'000;
bool BlockExpansionAllowed(const TBlockExpansion& expansion);
// Whether the reader takes records nested as deep as the lists
// (figures/shaperecords.h): a drawing that nests deeper is not read.
bool ListsReadable(const TBlockExpansion& expansion);

// Why a step that would add to a drawing is refused: the drawing would
// expand beyond the bound, or what it adds nest deeper than the reader
// takes. Either way the drawing, saved, would not open again.
enum class TGrowth { Taken, ExpandsTooFar, NestsTooDeep };

// The cause said when a drawing, a figure file or a paste is refused for
// its expansion.
AnsiString BlockExpansionCause();
// The cause said of a step refused (not Taken).
AnsiString GrowthCause(TGrowth refused);
// "[ path ]" and what was not done with the file ("を開けませんでした。").
AnsiString FileNotDone(const AnsiString& path, const AnsiString& notDone);
// The message of a file refused for it: FileNotDone and the cause.
AnsiString BlockExpansionRefusal(const AnsiString& path, const AnsiString& notDone);
