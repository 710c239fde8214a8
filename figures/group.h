#pragma once
// TGroup: the figure that holds other figures (kind code 7). Every level of
// a drawing's tree is one: a user's group, a block definition (a named group
// with a number, kept in the block library), a layer, the page and the block
// library itself (figures/layers.h). A container draws, prints, picks,
// selects, transforms and snaps by passing the same operation to each child,
// gated by its own show, search and edit flags, so that a tree of any depth
// behaves as one figure.
//
// Children are kept in drawing order: the first is drawn first, the last is
// drawn on top and is asked first by the picking operations.

#include "figures/figureset.h"
#include "figures/sharedruns.h"
#include "figures/zukei.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

struct TSelectSetting;
class TFigureIndex;
class TIndexAside;
class TEnko;
class TGraph;
class TPolygon;
class TSikaku;

// The box around figures taken one by one, as a container's own bounding
// takes its children's boxes. A figure without a box (TZukei::HasBox) adds
// nothing to it.
struct TChildrenBox {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    bool any = false;  // a child with a box was taken
    // The children without a box: the box around where they stand, for a
    // container that holds nothing else (it then has no box either, and
    // its frame stays where its figures were put).
    double unboxed[4] = {0.0, 0.0, 0.0, 0.0};
    bool anyUnboxed = false;

    // Inline: a reader takes every figure it makes.
    void Add(const TZukei& child)
    {
        if (!child.HasBox()) {
            AddUnboxed(child);
            return;
        }
        const double cx2 = child.left + child.width;
        const double cy2 = child.top + child.height;
        if (!any) {
            x1 = child.left, y1 = child.top, x2 = cx2, y2 = cy2;
            any = true;
            return;
        }
        x1 = std::min(x1, child.left);
        y1 = std::min(y1, child.top);
        x2 = std::max(x2, cx2);
        y2 = std::max(y2, cy2);
    }
    void AddUnboxed(const TZukei& child)
    {
        const double cx2 = child.left + child.width;
        const double cy2 = child.top + child.height;
        if (!anyUnboxed) {
            unboxed[0] = child.left, unboxed[1] = child.top, unboxed[2] = cx2, unboxed[3] = cy2;
            anyUnboxed = true;
            return;
        }
        unboxed[0] = std::min(unboxed[0], child.left);
        unboxed[1] = std::min(unboxed[1], child.top);
        unboxed[2] = std::max(unboxed[2], cx2);
        unboxed[3] = std::max(unboxed[3], cy2);
    }
    // The container's box from it: all zero when no child was taken (an
    // empty container's box is at the origin); none when every child
    // taken had none.
    void ApplyTo(TGroup& container) const;
    // The same box as x1, y1, x2, y2; false, out untouched, when no child
    // was taken.
    bool Taken(double out[4]) const;
};

// How a container's copy takes the children: none, clones of them (an
// independent copy), or the same figures held once more (an undo snapshot's
// lists, TPageData::SharingCopy).
enum class TChildCopy : std::uint8_t { None, Clone, Hold };

class TGroup : public TZukei {
public:
    // ------------------------------------------------------------- fields
    std::int32_t pendingCount = 0;  // cached child count (see the operations)
    std::int32_t autoBounds = 1;    // UpdateBounds recomputes the box only while non-zero
    std::int32_t no = -1;           // block definition number; -1 for a plain group
    std::int32_t use = 0;           // uses of a definition counted during one redraw
    std::int32_t time = 0;          // time stamp taken over from Jw_cad drawings
    AnsiString refName;             // name of a block definition
    TList children;                 // owned, drawing order, never null entries

    // A writer that hands pieces on (platform/recordwriter.h) gets a list
    // of at least this many children in pieces of this many: some hundred
    // kilobytes of text, enough that handing a piece on costs nothing
    // beside writing it, few enough that the pieces on their way stay small.
    static constexpr std::size_t kChildrenPerPiece = 1024;

    TGroup();
    // Deep: every child cloned in order; a revision of its own.
    TGroup(const TGroup& source);
    // The same fields; the children as mode says.
    TGroup(const TGroup& source, TChildCopy mode);
    // The same; with mode Hold and a container about to go (dropped, not
    // null) the children are held in the list taken from it, whose holds go
    // with it (HeldInPlaceOf), and dropped is left empty.
    TGroup(const TGroup& source, TChildCopy mode, TGroup* dropped);
    ~TGroup() override;

    // The copy that a shared figure of this container's list gives way to
    // before it changes: a plain group holding the same members (each then
    // shared in turn), any other figure its clone.
    static TZukei* CopyForChange(const TZukei& figure);
    // What a list that holds the figure once more takes: the figure itself,
    // held, or, when as many lists hold it as a figure counts, a copy of
    // it (CopyForChange), which the list alone holds.
    static TZukei* HeldOrCopied(const TZukei* figure);
    // The figures of wanted held once more and those of dropped let go, as
    // holding the one list and then deleting the other would, in dropped's
    // storage, which is returned: where both hold the same figure at the
    // same place its count would go up and down again, and the figure is
    // not touched (only the two lists are read). A snapshot taken as an
    // older one goes holds the same figure at nearly every place. When a
    // copy that a figure held by the most lists needs cannot be made,
    // dropped is left holding at each place its own figure or wanted's,
    // and the failure is passed on.
    static TList HeldInPlaceOf(const TList& wanted, TList&& dropped);
    // Visits the figures of mine that other does not hold at the same place.
    template <class Visit>
    static void ForEachNotBeside(const TList& mine, const TList& other, Visit&& visit)
    {
        const std::size_t both = std::min(mine.size(), other.size());
        for (std::size_t i = 0; i < both; ++i)
            if (mine[i] != other[i])
                visit(mine[i]);
        for (std::size_t i = both; i < mine.size(); ++i)
            visit(mine[i]);
    }
    // The child at position i made this list's own: when it is shared, its
    // copy takes its place (the list's hold on it let go). The child now
    // at i.
    TZukei* OwnChildAt(std::size_t i);

    // ------------------------------------- runs shared with copies
    // A layer's copy for an undo snapshot holds the list in runs
    // (figures/sharedruns.h): a child of a shared run is shared, whatever
    // its own count says. Whoever asks a child's Shared() to change it
    // settles its run first; the list's own roads (delete, insert, reorder,
    // replace) settle the runs they reach.
    bool HasRuns() const { return runs_ != nullptr && !runs_->empty(); }
    // The runs by their starts (null without any).
    const TRunTable* RunTable() const { return runs_.get(); }
    // Whether the child at i lies in a run that another list holds too.
    bool SharedRunAt(std::size_t i) const;
    // The run at place i, when there is one, settled: each of its holders
    // then holds its figures itself. Answers how many holds each figure of
    // the run gained (its other holders; 0 without a run). The list's own
    // places are not read (it may be in the middle of moving them).
    std::uint32_t SettleRunAt(std::size_t i);
    // Every run of the list settled.
    void SettleRuns();

    // The edit revision (in memory only): no other container has had it,
    // and it moves with every change that the container's own operations
    // make to its list or to its members (adding, deleting, reordering,
    // transforming, renumbering, converting, assigning attributes). Block
    // inserts keep their placed copy of a definition only while its
    // revision stays. Whoever changes a member in place by other means (a
    // figure's field, or a container nested in the definition) calls
    // MarkEdited on the definition afterwards.
    std::uint64_t Revision() const { return revision_; }
    void MarkEdited() { ++revision_; }

    // ---------------------------------------- operations of TZukei
    TZukei* Clone() const override;
    // The union of the children's boxes (an empty child container counts
    // with its box at the origin, a child without a box not at all);
    // nothing changes while autoBounds is 0.
    void UpdateBounds(TGroup* blockDefs) override;
    // The second half of UpdateBounds: the box around the children's boxes
    // as they stand (none when autoBounds is 0; an empty group's is 0; a
    // group whose children have no box has none).
    void TakeBoundsOfChildren();
    // The same after children were only taken out of the list (the index
    // told, the others' boxes current): found through the index, which
    // looks at the cells along the box's edges rather than at every child,
    // when there is one; else the walk.
    void TakeBoundsAfterRemoval();
    // UpdateBounds when every change of the children was told (added
    // through AddChild, removed, or named to ChildrenEdited): the index
    // stays and files again only a child whose box this moves.
    void UpdateBoundsKeepingIndex(TGroup* blockDefs);
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    void Print(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option) override;
    void PrintPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx, double dy, double sx,
                     double sy, double angle, int option) override;
    void DrawToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option) override;
    void DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double dx, double dy,
                              double sx, double sy, double angle, int option) override;
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectCrossingRect(TList* sel, double x1, double y1, double x2, double y2,
                           TGroup* blockDefs) override;
    // As a unit the group is selected when its frame reaches into the box
    // (or encloses it); otherwise child by child.
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // As a unit the group itself (all vertices marked) when any child is
    // hit; otherwise the topmost leaf hit.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Shear(int mode, const double box[4], double dx, double dy, TGroup* blockDefs) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    int SelectCrossedByLine(TList* sel, const TALine* cut, TGroup* blockDefs) override;
    // Record "/group" (keys no, use, ref-name; time is read only).
    void ReadProperty(std::string_view key, std::string_view value) override;
    // The common keys, then the ".shapes {" list of the children's records.
    void WriteCommon(TRecordWriter* out, const AnsiString& indent) const override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    // Figure-file form: no "use", the children's figure-file records.
    void WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                     TMixStream* targetImages, TRecordWriter* second,
                     TStringList* imageMap) const override;
    void ReadImportProperty(std::string_view key, std::string_view value,
                            int imageBase) override;
    void PasteImages(TMixStream* source, TMixStream* target, TStringList* names) override;
    void PasteBlocks(TGroup* targetBlockDefs, TList* sourceDefs) override;
    void SelectAllVertices(bool on) override;
    void CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2, double y2,
                               TGroup* blockDefs, bool option) override;

    // --------------------------------------------- operations of TGroup
    // Each of the drawing and printing passes ends with pendingCount set to
    // the child count.
    virtual int DrawChildren(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth);
    virtual void DrawChildrenTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx,
                                         double cy, double dx, double dy, double sx, double sy,
                                         double angle, bool trueWidth);
    // Without true widths; a selected container shows only its frame.
    virtual void DrawOutline(TDCanvas2d* canvas, TGroup* blockDefs);
    virtual void PrintChildren(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option);
    virtual void PrintChildrenPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx,
                                     double dy, double sx, double sy, double angle, int option);
    virtual void DrawChildrenToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option);
    virtual void DrawChildrenToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs,
                                              double dx, double dy, double sx, double sy,
                                              double angle, int option);
    // Selects the figures in the box that pass the filter; mode 1 and -1
    // pass over figures already in sel. Returns the selection's count.
    virtual int SelectInRectFiltered(TList* sel, double x1, double y1, double x2, double y2,
                                     const TSelectSetting* filter, int mode, TGroup* blockDefs);
    // Narrows the current selection to the figures in the box that pass the
    // filter. Returns the selection's count.
    virtual int FilterSelectionInRect(TList* sel, double x1, double y1, double x2, double y2,
                                      const TSelectSetting* filter, int mode, TGroup* blockDefs);
    // After definition removedNo left the library: inserts of it get
    // replacementNo, inserts of a greater number (unsigned) one less.
    virtual void RenumberBlockRefs(int removedNo, int replacementNo);
    // Destroys every insert of that definition in the tree.
    virtual void DeleteBlockRefs(int blockNo);
    virtual void ReplaceBlockNo(int fromNo, int toNo);
    virtual void DeleteAllChildren();
    virtual int GetNo() const;
    virtual int GetUse() const;
    virtual int GetTime() const;
    virtual AnsiString GetRefName() const;
    virtual int GetCount() const;
    // Throws std::out_of_range for an index outside the list.
    virtual TZukei* GetChild(int index) const;
    virtual int GetPendingCount() const;
    virtual void SetPendingCount(int value);
    virtual void SetNo(int value);
    virtual void SetUse(int value);
    virtual void SetTime(int value);
    virtual void SetRefName(const AnsiString& value);
    // Every rectangle figure of the tree that is in targets takes src's
    // attributes (corners excepted); returns the child count.
    virtual int AssignSikakuAttributes(TList* targets, const TSikaku* src);

    // ------------------------------------------- finding children by place
    // A layer finds the children near a place through an index of where
    // they lie (figures/figureindex.h). Its own operations keep it; whoever
    // changes the children's list or moves them another way (a figure of
    // the selection transformed by itself) says so here.
    void ChildrenChanged();
    // The same for a few children: these figures (those among the direct
    // children) moved or changed shape; the index files them again rather
    // than being built anew.
    void ChildrenEdited(const TList& figures);
    // The same for the children at these positions (ascending), found by
    // whoever changed them.
    void ChildrenEditedAt(std::vector<std::uint32_t> positions);
    // Whether so many children told edited have the index built anew
    // rather than filed again (which children they are then matters not).
    bool EditsRebuildIndex(std::size_t edited) const { return edited > children.size() / 2 + 64; }
    // The children at these positions of the list as it was (ascending)
    // were just taken out of it.
    void ChildrenRemoved(const std::vector<std::uint32_t>& positions);
    // Builds that index when it is missing: after a redraw, so that the
    // first click after a change finds it ready. blockDefs is the library
    // the block inserts are placed from: an insert is found by its placed
    // box, and a definition edited since the index was built (its revision
    // moved) builds it again.
    void PrepareIndex(const TGroup* blockDefs);
    // The index built aside (figures/indexaside.h) when the container has
    // none and is large enough: its children read on a thread of their own,
    // which the caller lets read until IndexReadAside returns (neither the
    // list nor a figure in it changed meanwhile; drawing them may go on).
    // The index is taken over, waiting for it if need be, at the container's
    // next look-up or edit. False when none was started.
    bool StartIndexAside(const TGroup* blockDefs);
    void IndexReadAside();
    // Whether an index built aside is still on its way (PrepareIndex would
    // wait for it).
    bool IndexOnItsWay() const;
    // The memory the index of where the children lie holds (0 with none).
    std::size_t IndexBytes() const;
    // The positions, ascending, of the children that may meet the box x1..x2,
    // y1..y2 into out (a child left out lies wholly outside it); false when
    // the container has no index and walks every child. blockDefs is the
    // library the caller asks the block inserts with (null when it asks
    // none: the inserts then come as they are filed).
    bool ChildrenNear(double x1, double y1, double x2, double y2, std::vector<std::uint32_t>& out,
                      const TGroup* blockDefs);
    // The positions, ascending, of the children whose screen drawing on a
    // canvas of scale pixels a millimetre may reach the world area x1..x2,
    // y1..y2: those the index finds in the area widened by all the
    // children's pens, end marks and glyphs may add, and those whose reach
    // is not known. False when the container has no index or more than most
    // children of a reach not known (the caller then walks every child).
    bool ChildrenDrawnNear(double x1, double y1, double x2, double y2, double scale, bool trueWidth,
                           std::size_t most, std::vector<std::uint32_t>& out, const TGroup* blockDefs);
    // Those of the sought figures that are children here, found through
    // the index of where they lie: their positions, ascending, into out,
    // and they leave sought. A list shorter than the index's minimum is
    // walked. False when a longer list has no index at hand (none is built
    // for this) or the candidates looked at pass most; the caller then
    // walks the children.
    bool FindChildren(std::vector<const TZukei*>& sought, std::size_t most, std::vector<std::uint32_t>& out);
    // What a figure measures for NearestFigure: its distance from the point
    // when it is of the kind sought and within tol of it; anything above
    // tol otherwise.
    using TPickMeasure = double (*)(const TZukei& figure, double x, double y, double tol);
    // Of the figures of the tree open for picking (as HitTest walks it,
    // into groups but not into block inserts or dimensions), the one that
    // measure puts nearest the point within tol; of equally near ones the
    // topmost, the one HitTest would meet first. Null when none. The
    // containers' indexes narrow the figures measured.
    TZukei* NearestFigure(double x, double y, double tol, TPickMeasure measure);

    // ------------------------------------------------------ non-virtual
    // Take ownership; bounds are left to the caller.
    void AddChild(TZukei* figure);
    // AddChild of each of the count figures in turn (none null), the list
    // grown once.
    void AddChildren(TZukei* const* figures, std::size_t count);
    void InsertChild(int index, TZukei* figure);
    // f directly before or after target, wherever target lies in the tree;
    // false (f stays the caller's) when target is nowhere in it.
    bool InsertBefore(TZukei* target, TZukei* figure, TGroup* blockDefs);
    bool InsertAfter(TZukei* target, TZukei* figure, TGroup* blockDefs);
    // Destroys a direct child and removes it; the new count, 0 when the
    // figure is not a child.
    int DeleteChild(TZukei* child, TGroup* blockDefs);
    // The Jw_cad layer of every figure of the tree (layers and pages
    // excepted), before a Jw_cad export.
    void SetJwwLayerOfAll(std::int16_t layerGroupNo, std::int16_t layerNo);
    // Use 0 on every direct child container (the definitions of a library),
    // before each redraw.
    void ClearUseCounts();

    // ------------------------------------------------- tree operations
    // Z-order. In every container of the tree: rectangle figures and figures
    // of line type 10 or more (the colour-coded cut lines) to the end of
    // their lists, cut lines last; texts to the end.
    // The figures whose place in the order changed go to moved when asked.
    void BringCutLinesToFront(TList* moved = nullptr);
    void BringTextsToFront(TList* moved = nullptr);
    // The children at these positions (ascending, each once) taken out of
    // the list and put back, in their order, before the child at
    // destination of the list left without them (its length: at the end);
    // the index of where the children lie is kept.
    void MoveChildrenAt(const std::vector<std::uint32_t>& positions, std::size_t destination);
    // The listed figures to the end (front) or start (back) of their own
    // container's list. Layers and the page are always walked into; other
    // groups only when groupsAsUnits is false, and are then never moved.
    void BringToFront(TList* listed, bool groupsAsUnits);
    void SendToBack(TList* listed, bool groupsAsUnits);
    // Whether BringToFront (toFront) or SendToBack would move any child:
    // false when the listed figures stand in order already.
    bool ListedWouldMove(const TList* listed, bool groupsAsUnits, bool toFront) const;
    // One level, relative orders kept.
    void MoveListedToEnd(const TList* listed);
    void MoveListedToStart(const TList* listed);

    // After the document's picture removedIndex went: figures of the tree
    // that showed it get replacementIndex, those of a greater index one less.
    // Every container whose members' numbers moved takes a new revision as
    // this one does, so that inserts of a definition holding them place it
    // anew.
    void RenumberImageRefs(int removedIndex, int replacementIndex);

    // Delete, cut, copy and paste of listed figures. The plain forms act on
    // this level only, the InTree forms wherever the figures lie (a listed
    // figure is not searched further; an unlisted container is).
    void DeleteListed(const TList* listed, TGroup* blockDefs);
    void DeleteListedInTree(const TList* listed, TGroup* blockDefs);
    // Clones go to out in list order; returns the child count.
    int CopyListed(const TList* listed, TList* out) const;
    void CopyListedInTree(const TList* listed, TList* out) const;
    // The same with the listed figures already gathered into a set, for a
    // caller that walks many containers with one selection.
    void DeleteListed(const TFigureSet& listed, TGroup* blockDefs);
    void DeleteListedInTree(const TFigureSet& listed, TGroup* blockDefs);
    // Destroys the children at these positions (ascending, each once) and
    // takes them out of the list, as DeleteListed does for them: the list
    // moved up once from the first, the box taken again only when one of
    // them reached its edge.
    void DeleteChildrenAt(const std::vector<std::uint32_t>& positions);
    // A child container whose own children were just deleted, with its box
    // as it was before.
    struct TEmptiedChild {
        TGroup* child = nullptr;
        double box[4] = {};
    };
    // DeleteChildrenAt, after the child containers named in emptied had
    // children deleted from their lists and their boxes moved, as
    // DeleteListedInTree leaves them: those filed again, the box taken again
    // also when one of them reached its edge. Answers whether the box moved.
    bool DeleteChildrenAt(const std::vector<std::uint32_t>& positions, const std::vector<TEmptiedChild>& emptied);
    void CopyListedInTree(const TFigureSet& listed, TList* out) const;
    // A cut: the listed figures leave the tree for out, in the order the
    // copies above take, and the tree is left as the deletes above leave
    // it. A figure nothing else holds goes itself, neither cloned nor
    // destroyed; one an undo snapshot shares too (it or anything inside)
    // goes as a copy of its own, the tree's hold let go, so that out may
    // change what it gets without reaching the snapshot. The containers
    // whose lists change are the caller's own (TPageData::OwnContainersOf).
    void TakeListed(const TFigureSet& listed, TList* out, TGroup* blockDefs);
    void TakeListedInTree(const TFigureSet& listed, TList* out, TGroup* blockDefs);
    // TakeListed for the children at these positions (ascending, each
    // once), the list moved up once from the first, as DeleteChildrenAt.
    void TakeChildrenAt(const std::vector<std::uint32_t>& positions, TList* out);
    // Bounds are left as they were.
    void CutListed(const TList* listed, TList* out);
    void CutListedInTree(const TList* listed, TList* out, TGroup* blockDefs);
    // A clone of each figure appended here and to newSelection.
    void PasteFigures(const TList* figures, TList* newSelection, TGroup* blockDefs);

    // Conversions of listed figures.
    // Each listed text's characters as new texts to out (the texts stay);
    // every other listed figure is deselected and taken off the list.
    void SplitListedTexts(TList* listed, TList* out);
    // A path of each listed text's outline appended to the text's container
    // (the texts stay listed and in place); canvas must have OverlayCanvas.
    void TextToPaths(TDCanvas2d* canvas, TList* listed, TGroup* blockDefs);
    // Each listed polygon of four vertices becomes a rectangle figure, each
    // listed circle or arc a polygon, in the old figure's place. Every listed
    // figure met leaves the list, converted or not.
    void PolygonsToSikaku(TList* listed, TGroup* blockDefs);
    void ArcsToPolygons(TList* listed, TGroup* blockDefs);

    // ---------------------------------- walks to particular figure kinds
    // Bind the picture files the polygons and rectangle figures of the tree
    // name (loaded: the files this pass added, so each is loaded once); the
    // Missing form only those still without a picture, over a picture store
    // that held base entries before the pass.
    void LoadTextureImages(const AnsiString& folder, TMixStream* images, TStringList* loaded,
                           bool allowLoad);
    void LoadMissingTextureImages(int base, const AnsiString& folder, TMixStream* images,
                                  TStringList* loaded, bool allowLoad);
    // The first graph among the children of an editable, shown and
    // searchable container; null otherwise.
    TGraph* FirstGraph() const;
    // The first graph among the children whatever the flags, null when
    // none. The list knows where it stands (or that none does) once it has
    // walked its children or built its index, and keeps that through its
    // own adding, inserting, deleting and owning of children and into a
    // layer's copies (undo snapshots): a look then costs nothing per
    // child. Any other change of the list walks it again.
    TGraph* FirstChildGraph();
    // Appends the editable, shown and searchable lines (arcs) of the tree in
    // tree order, passing over containers without those three flags.
    void CollectLines(TList* out) const;
    void CollectArcs(TList* out) const;

protected:
    // Set by layers: their children are found through an index.
    bool indexed_ = false;
    bool BoxFound() const override { return hasBox_; }
    // The children of source held by this list (empty) for a snapshot: in
    // runs when inRuns and the list is long enough, else one by one. With
    // a list about to go (dropped, not null), its holds go first, or, one
    // by one, the list is taken over (HeldInPlaceOf); dropped is left empty.
    void HoldChildrenOf(const TGroup& source, TGroup* dropped, bool inRuns);
    // A copy of the source's children (the same boxes at the same
    // positions) takes a copy of its index, which shares the grid: a
    // document copied for undo and brought back needs no index built.
    void CarryIndexOf(const TGroup& source);

private:
    // The index when the container is indexed and large enough, built when
    // missing or when a definition its inserts rely on changed; null
    // otherwise.
    const TFigureIndex* CurrentIndex(const TGroup* blockDefs);

    std::unique_ptr<TFigureIndex> index_;
    // HasBox: false when the children, of which there are some, have none.
    friend struct TChildrenBox;
    bool hasBox_ = true;
    // Where the first graph child stands (kNoGraph: none), known while
    // graphKnown_ and the revision is still graphRevision_.
    static constexpr std::uint32_t kNoGraph = 0xFFFFFFFFu;
    bool graphKnown_ = false;
    std::uint32_t graphAt_ = kNoGraph;
    std::uint64_t graphRevision_ = 0;
    // The revision an index built aside read the list at.
    std::uint64_t asideRevision_ = 0;
    bool GraphKnown() const { return graphKnown_ && graphRevision_ == revision_; }
    void KnowGraphAt(std::uint32_t at);
    // After an operation of the list's own that began with the graph
    // known (knew) and kept graphAt_ in step: known at the new revision.
    void GraphKeptAfter(bool knew);
    // graphAt_ after the children at these positions (ascending) went.
    void GraphAfterRemoval(bool knew, const std::vector<std::uint32_t>& positions);
    // graphAt_ after figure was inserted at position at.
    void GraphAfterInsertion(std::size_t at, TZukei* figure);
    // The positions, ascending, of the children told edited (ChildrenEdited)
    // that the index still has where they were: filed again before the
    // index is next used (FileEditedLater); kept in step with the list's
    // later insertions and removals; emptied with the index.
    std::vector<std::uint32_t> editedLater_;
    void FileEditedLater();
    // A child inserted at this position: those after it moved one on.
    void EditedLaterShifted(std::size_t inserted);
    // The index dropped, with what it had still to file.
    void DropIndex();
    std::uint64_t revision_;
    // An index being built aside, taken over before the index is used or
    // told of an edit.
    std::unique_ptr<TIndexAside> aside_;
    void TakeIndexAside();

    // The runs of the list (null or empty without any). Mutable: a copy
    // taken of a list shares its runs with it.
    mutable std::unique_ptr<TRunTable> runs_;
    // The list held in runs alongside source's (this list empty).
    void HoldInRuns(const TGroup& source);
    // The list's holds let go: its figures, and its share of its runs.
    void LetGoOfChildren();
    // DeleteChildrenAt, each child taken out handed to gone (which destroys
    // it or takes it over).
    bool RemoveChildrenAt(const std::vector<std::uint32_t>& positions, const std::vector<TEmptiedChild>& emptied,
                          const std::function<void(TZukei*)>& gone);
    // The table kept in step with the list: places taken out (as they
    // were, ascending), a place put in at position at.
    void RunsAfterRemoval(const std::vector<std::uint32_t>& positions);
    void RunsAfterInsertion(std::size_t at);
    // Before MoveChildrenAt moves these places: the runs holding a place
    // taken out, or split where the taken ones go back, settled; the others
    // moved along with their places (the list read nowhere).
    void RunsBeforeMove(const std::vector<std::uint32_t>& positions, std::size_t destination);
    // The run settled (this list keeps the run's hold on each figure; the
    // other holders hold theirs), its spans gone from every holder.
    std::uint32_t SettleRun(TSharedRun* run);
    // This list no longer holds the run of the span.
    void LeaveRun(const TRunSpan& span);
    // HeldInPlaceOf's walk, in list, which has room for wanted's places.
    static void HoldInPlace(const TList& wanted, TList& list);
    bool InsertNextTo(TZukei* target, TZukei* figure, int offset, TGroup* blockDefs);
    // The selection frame of the container on the overlay at (x, y) with the
    // given size; its corners go to quad.
    void DrawSelectionFrame(TDCanvas2d* canvas, double x, double y, double w, double h,
                            TAQuad& quad) const;
};

// The attribute test of one figure against the filter's template: 5 pen
// colour and line type, 1 pen colour, 4 line type, 10 brush colour and
// picture, 2 brush colour, 8 picture, 3 text colour, 0 no match.
int MatchAttributeFilter(const TZukei* figure, const TSelectSetting* filter);

// Appends to polygon the outline of the arc in steps of 9 degrees, the last
// one clamped to the arc's end; an arc that is not a full circle starts at
// its centre, making a closed sector.
void ArcToPolygon(const TEnko* arc, TPolygon* polygon);
// A new polygon that stands for the arc and looks as it does: the arc's
// attributes and its outline (ArcToPolygon), drawn with the arc's pen
// (colour, width, line type) where the arc shows its outline and filled
// only where the arc is filled, so that it covers nothing the arc left
// showing.
TPolygon* PolygonFromArc(const TEnko* arc);

// The selection list's count (0 for none).
inline int SelectionCount(const TList* sel)
{
    return sel == nullptr ? 0 : static_cast<int>(sel->size());
}

// The picking and selecting operations of containers act only on an
// editable, shown and searchable container; picking in any mode but 0 needs
// it only shown.
inline bool OpenForSelection(const TZukei& container)
{
    return container.edit != 0 && container.show != 0 && container.search != 0;
}
inline bool OpenForPicking(const TZukei& container, int mode)
{
    return mode == 0 ? OpenForSelection(container) : container.show != 0;
}

// The handle size, in pixels, of selected containers and block inserts.
inline constexpr int kContainerHandleSize = 6;

// The overlay's pen and brush for the selection frame of a container or a
// block insert: the colour and style given, one pixel wide whatever the
// screen last drew with, over a white brush.
void SetFramePen(TDCanvas2d* canvas, TColor color, int style);

// Handles at the four corners of a frame and at the middles of its sides,
// drawn with a one-pixel pen (the figures inside the frame may have drawn
// with any).
void DrawFrameHandles(TDCanvas2d* canvas, const TAQuad& quad, bool withMiddles);

// Told the line index every 50 lines while a record text is read.
using RecordProgress = std::function<void(int index)>;

// The line at index with its leading TABs removed, index advanced; 0 at the
// end of the list (nothing changes).
int FetchRecordLine(const TStringList* lines, AnsiString& line, int& index,
                    const RecordProgress* progress);
