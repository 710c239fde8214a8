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
// passes the place), and so are the children appended, inserted or changed
// since the grid was built. Containers, whose boxes may be older than their
// contents, dimensions, whose measured points lie outside their boxes, and
// children without a finite box are asked always.
//
// A block insert is filed by its placed box while that box was made from
// the definition now at its number and its placement as it stands (or its
// number names no definition): the insert's own look-ups then find nothing
// outside the box. The index keeps the stamp of each definition its filed
// inserts rely on (TBlockStamp: address, edit revision, count, box), and a
// look-up with the library first compares them: a definition edited,
// replaced or added under a number in use makes the container build the
// index again. An insert whose box is older than its definition or its
// placement, or one filed without the library, is asked always and kept on
// a list of its own; once its box is current (the insert's own look-ups and
// bounding make it so), the next look-up with the library files it by its
// box.
//
// Entries carry a number of their own rather than the child's position, so
// that an edit of a few children costs a few entries, not a new grid: the
// children built over take the numbers of their positions, every child that
// joins or changes afterwards a new number, and a short list of runs of
// numbers, in list order, says at which position each number now stands.
// A number no run holds (a child deleted, or filed again under another) is
// dropped from the answers. When the entries added since the build or the
// runs grow past a small share of the children, the edit answers false and
// the container builds the index again.
//
// What it relies on: every child's box (a line's ends) is where the index
// filed it. The containers' own operations tell the index what they change
// (or drop it for changes of the whole list); whoever changes figures
// behind a container's back tells it (TGroup::ChildrenEdited, or
// TGroup::ChildrenChanged for many); whoever changes a definition in place
// moves its revision (TGroup::MarkEdited), as the inserts' own kept boxes
// need already. The tests turn on the audit below, which checks this before
// every look-up.

#include "figures/bandeddraw.h"
#include "figures/block.h"
#include "figures/zukei.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TSen;

// Switches of the index for tests and benchmarks: the plain road (every
// child walked) is taken for containers with fewer children than minimum.
struct TFigureIndexSettings {
    static inline std::size_t minimum = 256;
    // When on, every look-up first checks that the index still matches its
    // children; a mismatch is counted and the index built again.
    static inline bool audit = false;
    static inline long mismatches = 0;
    // How many indexes containers have built, so that a test can tell an
    // index kept through an edit from one built again.
    static inline long builds = 0;
    // A container of at least this many children has its index built aside
    // while the page is drawn (TGroup::StartIndexAside); a smaller one
    // builds it at once in less than a frame.
    static inline std::size_t asideMinimum = 16384;
    // How many builds aside containers have started.
    static inline long asideStarts = 0;
    // How many walks containers have made for their first graph
    // (TGroup::FirstChildGraph), so that a test can tell an answer kept
    // through an edit from one walked for.
    static inline long graphWalks = 0;
};

class TFigureIndex {
public:
    // Built over the children as they stand; blockDefs is the library the
    // block inserts are placed from (null: every insert asked always until
    // a look-up with the library files it).
    explicit TFigureIndex(const TList& children, const TGroup* blockDefs = nullptr);

    // The positions, ascending, of the children that may meet the area
    // x1..x2, y1..y2: every child whose box (a line's segment) meets it,
    // and every child asked always. A child left out lies wholly outside.
    void Candidates(const TList& children, double x1, double y1, double x2, double y2,
                    std::vector<std::uint32_t>& out) const;

    // Where the index filed this child: its position, found among the
    // entries of the cell its box (a line's segment) files it under, or
    // among the children kept with their geometry or asked always; false
    // when the index holds it nowhere it would be filed now (not a child,
    // or changed untold). Each entry looked at counts into looked.
    bool Find(const TList& children, const TZukei& child, std::uint32_t& position, std::size_t& looked) const;
    // Find for each of many: their positions, or 0xFFFFFFFF for those not
    // found.
    void FindEach(const TList& children, const std::vector<const TZukei*>& sought,
                  std::vector<std::uint32_t>& positions, std::size_t& looked) const;

    // The same widened for drawing: also every child filed by its box whose
    // drawing may reach beyond it by an amount not known (Unmeasured).
    void DrawnCandidates(const TList& children, double x1, double y1, double x2, double y2,
                         std::vector<std::uint32_t>& out) const;
    // What the drawings of the children filed by their boxes may add around
    // them (those of a reach not known left out), and how many entries
    // those others have (entries of children gone included).
    const TReachBound& Reach() const { return reach_; }
    std::size_t Unmeasured() const { return unmeasured_.size(); }

    // The edits a container tells. Each answers false when the index had
    // better be built again (it is then left as it was, to be dropped).
    // The last child of the list was just appended.
    bool TakeAppended(const TList& children, const TGroup* blockDefs = nullptr);
    // A child was just inserted at position (the list holds it).
    bool TakeInserted(const TList& children, std::size_t position, const TGroup* blockDefs = nullptr);
    // The children at these positions of the list as it was, ascending,
    // were just removed.
    bool TakeErased(const TList& children, const std::vector<std::uint32_t>& positions);
    // The children at these positions of the list as it was, ascending,
    // were just taken out and put back together, in their order, before
    // the child at destination of the list left without them (its length:
    // at the end). Their places in the drawing order alone changed: the
    // entries keep their numbers and only the runs are cut and joined.
    bool TakeMoved(const TList& children, const std::vector<std::uint32_t>& positions, std::size_t destination);
    // The children at these positions may have moved or changed shape.
    // Many at once (a transform of a large selection) are filed again in
    // bulk: they keep their numbers, their entries in the grid as built no
    // longer count, and they go into a grid of their own (built over the
    // children filed so, at a cost of their number, not the layer's).
    bool TakeChanged(const TList& children, const std::vector<std::uint32_t>& positions,
                     const TGroup* blockDefs = nullptr);

    // Whether every definition the filed inserts rely on is as it was in
    // this library (true for none: without a library no insert is found).
    bool HoldsFor(const TGroup* blockDefs) const;
    // The inserts asked always whose boxes are now current in this library
    // filed by their boxes; false when so many are that the index had
    // better be built again (the index must hold for the library).
    bool FileRefreshed(const TList& children, const TGroup* blockDefs);

    // Whether every child is where the index filed it, and no other; with
    // the library, also whether every insert filed by its box has a current
    // box and the definitions it relies on hold.
    bool Matches(const TList& children, const TGroup* blockDefs = nullptr) const;

    // The build in two steps, so that it can run aside (figures/indexaside.h):
    // ReadChildren takes from the children all the index needs of them (a
    // child's shape and box, the reach of its drawing, the definitions an
    // insert relies on) and Reading::File files what was read without
    // looking at any figure again. The index is the one the constructor
    // builds.
    class Reading;
    static Reading ReadChildren(const TList& children, const TGroup* blockDefs = nullptr);

    // A copy answers for a copy of the children (the same boxes at the same
    // positions) as this index answers for its own: an undo snapshot
    // carries its layers' indexes. The grid built over the children is
    // shared, not copied; the copy and this one file their later edits
    // apart.
    TFigureIndex(const TFigureIndex&) = default;
    TFigureIndex& operator=(const TFigureIndex&) = default;

    // The box around the children's own boxes (from left, top to left +
    // width, top + height), the one a walk over them takes, found from the
    // cells along the grid's edges: a level is looked at inwards from each
    // side only until its cells can hold nothing beyond what was found.
    // The children asked always, kept aside or filed as inserts by their
    // boxes are read each; a child without a box (TZukei::HasBox) adds
    // nothing. any is false when there is no child. False when the index
    // cannot tell (it answers for another list, or a child's box holds a
    // value that is no number, which would make the walk's answer hang on
    // the order, or the children met have no box at all, where the walk
    // takes where they stand); the caller then walks.
    bool ChildrenBox(const TList& children, double box[4], bool& any) const;

    std::size_t Count() const { return count_; }
    // Where the first graph stood among the children the index was built
    // over (0xFFFFFFFF: none); the edits told later are not followed.
    std::uint32_t FirstGraphAt() const { return firstGraph_; }
    // The memory the index holds.
    std::size_t Bytes() const;

private:
    TFigureIndex() = default;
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
        // The crowded cells' bins (SortCells): per cell, its first bin in
        // binFirst (one more at the end; a cell read whole has none), and
        // per bin, its first entry in filed. Empty when no cell is crowded.
        std::vector<std::uint32_t> binAt, binFirst;
    };
    // A run of entry numbers id.. id+length-1 standing at position..
    struct Run {
        std::uint32_t id, length, position;
    };
    // Where a child goes: the shape and its four numbers. An insert goes
    // by its box only with the library and a current box; its stamp then
    // and the stamp go to insert.
    struct Insert {
        const TBlock* insert = nullptr;
        TBlockStamp stamp;
    };
    static Kept GeometryOf(const TZukei& child, std::uint32_t position, const TGroup* blockDefs,
                           Insert* insert = nullptr);
    // The geometry Find looks for a child by, and whether it is an insert.
    static Kept FiledAs(const TZukei& child, bool& insert);
    // A cell of more entries than this has them in bins along it by the
    // least x of their boxes: entry in bin BinOf(x of the cell's left side,
    // bins / cell size, bins, its least x).
    static constexpr std::size_t kUnsortedCell = 16;
    static std::uint32_t BinOf(double x0, double scale, std::uint32_t bins, float x);
    // Each crowded cell's entries put in bins (x0: the level's left side).
    static void SortCells(Level& l, double x0);
    // The entries of a cell (its left side at x0) that may be filed with
    // least x: those of its bin, all of a cell of a few.
    static void EntriesAt(const Level& l, std::size_t cell, double x0, float x, const Filed*& first,
                          const Filed*& last);
    // The first level whose cells are as large as the box (null: none).
    static const Level* LevelFor(const std::vector<Level>& levels, const float* box);
    static Kept LineGeometry(const TSen& line, Kept k);
    static Kept BoxGeometry(const TZukei& child, Kept k);
    // Notes what an insert filed by its geometry k relies on (or that it
    // waits for a current box); false when that contradicts what the index
    // already relies on.
    bool Note(const Insert& insert, const Kept& k, const TGroup* blockDefs);
    // The child at position filed under a new number, into kept_ or
    // always_; false as Note.
    bool FileAnew(const TZukei& child, const TGroup* blockDefs, std::uint32_t& id);
    // The runs, once the numbers no longer equal the positions.
    void SplitOffIdentity();
    // The run holding position (runs_ not empty, position < count_).
    std::size_t RunAt(std::size_t position) const;
    // After an edit of the runs: positions and the order by number again.
    void Renumber();
    // The position of an entry number, or false for a number no child has.
    bool PositionOf(std::uint32_t id, std::uint32_t& position) const;
    std::uint32_t IdAt(std::size_t position) const;
    // Whether the additions since the build still pay.
    bool Worthwhile() const;
    // TakeChanged for a few children: each filed under a new number.
    bool FileChangedAnew(const TList& children, const std::vector<std::uint32_t>& positions,
                         const TGroup* blockDefs);
    // TakeChanged for many children at once.
    bool TakeChangedInBulk(const TList& children, const std::vector<std::uint32_t>& positions,
                           const TGroup* blockDefs);
    // Whether the entry of this number in the grid as built no longer counts.
    bool Refiled(std::uint32_t id) const
    {
        return (id >> 6) < refiled_.size() && (refiled_[id >> 6] >> (id & 63) & 1) != 0;
    }
    static bool Meets(const Kept& k, double x1, double y1, double x2, double y2);
    int CellX(const Level& l, double x) const;
    int CellY(const Level& l, double y) const;

    // The grid as built, never changed afterwards: a copy of the index
    // shares it, and only the entries filed since the build are its own.
    const std::vector<Level>& Levels() const { return levels_ != nullptr ? *levels_ : NoLevels(); }
    static const std::vector<Level>& NoLevels();

    std::size_t count_ = 0;
    std::uint32_t firstGraph_ = 0xFFFFFFFFu;
    double x0_ = 0.0, y0_ = 0.0;  // the grid's origin
    std::shared_ptr<const std::vector<Level>> levels_;
    std::vector<Kept> kept_;         // too large for the grid, or added since the build
    std::size_t added_ = 0;          // entries added to kept_ and always_ since the build
    std::vector<std::uint32_t> always_;
    std::uint32_t nextId_ = 0;       // the number the next entry takes
    // In list order; empty while every number equals its child's position.
    std::vector<Run> runs_;
    std::vector<std::uint32_t> byId_;  // indices into runs_, by ascending number

    // A definition the inserts filed by their boxes rely on: its number
    // and its stamp when they were filed (ascending by number).
    struct Relied {
        std::uint32_t no;
        TBlockStamp stamp;
    };
    std::vector<Relied> relied_;
    // The least number (taken without sign) past the library's end that a
    // filed insert names: a library grown to it brings a definition.
    std::uint32_t absentFrom_ = 0xFFFFFFFFu;
    // Numbers of the inserts asked always that a current box would file.
    std::vector<std::uint32_t> waiting_;
    // Numbers of the inserts filed by their boxes: an insert's own look-ups
    // may make its box current before the index is told, so ChildrenBox
    // reads theirs wherever they are filed.
    std::vector<std::uint32_t> boxedInserts_;
    // The reach of the children filed by their boxes, and the numbers of
    // those whose reach is not known.
    TReachBound reach_;
    std::vector<std::uint32_t> unmeasured_;
    void NoteReach(const TZukei& child, std::uint32_t id);

    // The children filed again in bulk: a grid of their own, never changed
    // once made (a copy of the index shares it), made again from its
    // entries and the newly changed at each bulk edit.
    // Its levels place each child by its box rounded outwards to floats,
    // the box it is filed with; only the children too large for them keep
    // their geometry, so that the grid holds no more than a grid as built
    // does for each child.
    struct Regrid {
        double x0 = 0.0, y0 = 0.0;
        std::vector<Level> levels;
        std::vector<Kept> large;  // the children too large for its levels
    };
    // The grid of the children filed before (by the boxes they were filed
    // with) and of those with their geometry.
    static std::shared_ptr<Regrid> MakeRegrid(std::vector<Filed> boxed, std::vector<Kept> shaped);
    // Both grids made into one grid as built, from their entries alone.
    void JoinGrids();
    static std::size_t RegridBytes(const Regrid* regrid);
    std::shared_ptr<const Regrid> regrid_;
    // The memory the index held when it was built (or its grids were
    // joined): past an eighth more, the grid as built keeping the entries
    // it no longer counts beside the grid of the re-filed, the two are
    // joined.
    std::size_t builtBytes_ = 0;
    std::size_t BytesAllowed() const;
    // By number: whether the child is filed in regrid_ rather than where
    // the grid as built (or the kept and asked-always lists) had it.
    std::vector<std::uint64_t> refiled_;
    // The two steps of the build: what the children are, and the grid.
    struct Extent {
        double lo[2], hi[2];
    };
    Extent ReadFrom(const TList& children, const TGroup* blockDefs, std::vector<Kept>& all);
    void FileAll(const std::vector<Kept>& all, const Extent& extent);
    void FileAllInGrid(const std::vector<Kept>& all, const Extent& extent);
};

// What ReadChildren read: nothing in it refers to a figure but by its
// position, so that it may be filed while the figures change (their
// container then tells the finished index what changed, as it would tell
// an index built at once).
class TFigureIndex::Reading {
public:
    // The index, once; null after.
    std::unique_ptr<TFigureIndex> File();

private:
    friend class TFigureIndex;
    std::unique_ptr<TFigureIndex> index_;
    std::vector<Kept> all_;
    Extent extent_{};
};
