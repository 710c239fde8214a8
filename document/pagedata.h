#pragma once
// TPageData: the root of one open drawing. It owns the page (the tree of
// layers and figures), the block library, the document's palette, the
// embedded pictures with their thumbnails, and the selection; it keeps a
// table of 256 layer slots (slot i is the page's child i when that child is
// a layer), draws the page on the screen canvas, saves and loads the native
// files, and offers the editing services that act on the selection.
//
// A copy is an independent document. An undo snapshot (SharingCopy) shares
// the figures with its source instead: each holds its own page, layers and
// block library, whose lists hold the same figures; a figure held so is
// never changed in place, the document puts its own copy in its place
// first (Own), so that the snapshot keeps it as it was.

#include "figures/bandeddraw.h"
#include "figures/blockuses.h"
#include "figures/freedfigures.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "platform/ansistring.h"
#include "platform/imagelist.h"
#include "platform/recordpieces.h"
#include "platform/stringlist.h"
#include "render/mixstream.h"
#include "render/palette.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class TDCanvas2d;
class TBandReach;
class TBlock;
struct TListMove;

// The lists of the internal clipboard that every document shares (the main
// window owns one): clones of the figures cut or copied, and clones of the
// block definitions of the document they came from. Both own their figures.
struct TClipboardLists {
    TList Figures;
    TList Blocks;
    // The pictures of the document copied from as they were at the copy
    // (sharing their bytes), so that a paste into that document after its
    // pictures moved still finds those the figures showed; null when the
    // clipboard was filled without them.
    std::unique_ptr<TMixStream> Pictures;
    // The edit base point of the window cut or copied from (world mm), from
    // which a paste moves the figures to the base point of its own window.
    double BasePoint[2] = {0.0, 0.0};

    TClipboardLists() = default;
    TClipboardLists(const TClipboardLists&) = delete;
    TClipboardLists& operator=(const TClipboardLists&) = delete;
    ~TClipboardLists();

    void ClearFigures();
    void ClearBlocks();
    // After a cut or copy: clones of the source document's block
    // definitions, each marked as not yet pasted.
    void TakeBlocks(const TGroup* blockDefs);
    // After a cut or copy: the source document's pictures as they are.
    void TakePictures(const TMixStream* pictures);
};

// What a paste brings besides the clipboard's figures: whether their block
// numbers and picture indexes are to be given this document's numbers
// (TRehoming, figures/pasterehome.h), from which definitions and pictures.
struct TPastePlan {
    bool rehome = false;
    const TList* definitions = nullptr;
    const TMixStream* pictures = nullptr;
    std::unique_ptr<TMixStream> readPictures;  // the clipboard file's, when read
    // Why the paste is refused when the drawing could not be opened again
    // with it (figures/blockuses.h): its inserts would expand beyond what a
    // drawing may hold, or its records nest deeper than the reader takes.
    TGrowth refused = TGrowth::Taken;
    // The drawing's expansion with the paste's, kept once it is pasted.
    std::optional<TBlockExpansion> after;
};

// The name of the layer that a document without any layer is given.
AnsiString FirstLayerName();

// Switches of the drawing of a picture's area for tests and benchmarks: an
// area where at least minimum figures are drawn, each drawing only on the
// canvas, is drawn in bands of rows on the part threads, a band for about
// perBand figures, of at least leastRows rows.
struct TAreaBands {
    static inline std::size_t minimum = 4096;
    static inline std::size_t perBand = 2048;
    static inline int leastRows = 8;
};

class TPageData {
public:
    static constexpr int kLayerSlots = 256;

    // ------------------------------------------------------------- fields
    std::unique_ptr<TDPalette> Palette;
    AnsiString CuttingPlotter = "g";
    AnsiString PaperName = "a4";
    std::int32_t TomboType = 3;
    AnsiString FileName = "NewFileName";
    AnsiString UserName = "UserName";
    AnsiString Folder = "CurrentPath";
    std::int32_t ThumbnailWidth = 128;
    std::int32_t ThumbnailHeight = 128;
    std::uint8_t EmbedImages = 1;
    // Set by an output dialog's cancel button; the page output polls it
    // and clears it when a run starts (document/pageoutput.h).
    std::uint8_t CancelRequested = 0;
    double ViewWindow[4] = {0.0, 0.0, 420.0, 297.0};  // x1, y1, x2, y2 (mm)
    double BasePoint[2] = {0.0, 0.0};
    std::unique_ptr<TGPage> Page;
    std::unique_ptr<TGReference> Reference;
    std::array<TGLayar*, kLayerSlots> Layers{};  // not owning
    std::unique_ptr<TMixStream> Images;
    std::uint8_t ClipboardSource = 0;
    // Set by a read into this document that was refused because the block
    // inserts of what it read expand beyond what a drawing may hold
    // (figures/blockuses.h), so that the caller says that cause.
    bool ExpansionRefused = false;
    TList Selection;  // selected figures in the order of selection; not owning
    // Told just before this document's own operations free figures of its
    // page or block library: the figures about to go, with everything inside
    // them, or null when any of them may go (the page cleared or replaced).
    // Whoever holds pointers into the document (the document window's
    // picked figures) forgets them here. A copy does not take it over.
    std::function<void(const TFreedFigures* freed)> FiguresFreed;

    // An empty document: new palette, a 420 x 297 page without any layer,
    // empty block library, pictures and selection.
    TPageData();
    // The undo snapshot: everything deep-copied, empty selection, slots
    // pointing at the copy's own layers.
    TPageData(const TPageData& source);
    TPageData& operator=(const TPageData&) = delete;
    // The undo snapshot as it is taken: every value, the page, its layers
    // and the block library copied, their figures held by both documents
    // (nothing of a figure copied); empty selection.
    std::unique_ptr<TPageData> SharingCopy() const;
    // The same, made out of a document of the same family about to go (an
    // undo snapshot dropped, a document left by Undo): each layer's copy
    // takes the list of dropped's layer at its place and lets go of what
    // only that held, touching no figure both hold at the same place;
    // dropped is freed.
    std::unique_ptr<TPageData> SharingCopy(std::unique_ptr<TPageData> dropped) const;
    virtual ~TPageData();

    // ----------------------------------------------- changing shared figures
    // Before a figure of the document changes: when a snapshot holds it too
    // (directly, or through a group it shares), the snapshot's lists take a
    // copy of it in its place (TGroup::CopyForChange), and of every shared
    // container on its way up, so that the document holds it alone. The
    // document keeps the figure itself (returned): no pointer into it
    // changes. A figure the document does not hold is returned as it is.
    // A copy that cannot be made (memory refused) leaves every list as it
    // was or with the copy in place whole.
    TZukei* Own(TZukei* figure);
    template <class T>
    T* Own(T* figure)
    {
        return static_cast<T*>(Own(static_cast<TZukei*>(figure)));
    }
    // The same for every figure of the list.
    void Own(const TList& figures);
    // The selection's figures made the document's own; the selection. For
    // the changes that stay in each figure's own fields (a group's pen
    // colour is the group's alone): a member listed beside its group is
    // changed by its own entry.
    TList& OwnSelection();
    // The figures that an edit carrying a container's members with it (a
    // move, turn, scale, mirror, shear, deformation, a copy or a save)
    // takes from the selection, in its order, each once: a figure inside a
    // container that is selected too (at any depth) is left to that
    // container, and a figure listed twice beside a container counts once.
    // A selection without containers is returned as it stands.
    TList SelectionToEdit() const;
    // SelectionToEdit's figures made the document's own; that list.
    TList OwnSelectionToEdit();
    // Only the containers that hold these figures (anywhere in the tree)
    // made the document's own, before their lists change.
    void OwnContainersOf(const TList& figures);
    // The same for a set of them the caller has made already.
    void OwnContainersOfSet(const TFigureSet& figures);
    // Every figure of the page and the block library for which changes
    // says true, with the containers on its way up, made the document's
    // own, before a change that walks the tree.
    void OwnWhere(const std::function<bool(const TZukei&)>& changes);
    // Every container of the page and the block library made the
    // document's own (their members stay shared), before a change that
    // reorders the lists of the whole tree.
    void OwnContainers();
    // The reorder of the page's lists that the moves name (worked out
    // ahead, figures/frontmoves.h): the lists they change made the
    // document's own (a group's list parted from the snapshots sharing
    // it), then the moves made; the figures whose places change go to
    // moved when asked.
    void ReorderLists(const std::vector<TListMove>& moves, TList* moved);
    // Whether a snapshot shares figures with the document (or it with
    // another): only then has Own any work to do.
    bool MayShare() const;

    // ---------------------------------------------------- selection, layers
    // The layer in the write layer's slot, or null.
    TGLayar* CurrentLayer() const;
    // The number of meaningful slots: the page's child count, at most 256.
    int SlotCount() const;
    // f(layer, slot) for every slot below the count that holds a layer, in
    // slot order.
    template <class F>
    void ForEachLayer(F&& f) const
    {
        const int n = SlotCount();
        for (int i = 0; i < n; ++i)
            if (TGLayar* layer = Layers[std::size_t(i)])
                f(layer, i);
    }
    void DeselectAll();
    // Deselects and takes the selected mark off every figure of the layers:
    // a copy of a document carries its figures' marks but not its
    // selection list, so a document brought back whole must lose them.
    void ClearSelectionMarks();
    // The same for a document that takes the place of shown, whose own
    // selection is let go: a figure shown holds at the same place of the
    // same layer carries a mark only when shown's selection lists it, so
    // only the other figures are looked at (the layers' lists are read).
    void ClearSelectionMarksBeside(const TPageData& shown);
    // Deselects, deletes every block definition and every layer with its
    // figures and empties the slots; pictures, page attributes and strings
    // stay.
    void Clear();
    // Refills the slots from the page (children that are not layers leave
    // theirs empty) and normalises the layer flags; the page's layer count.
    int RebuildLayerTable();
    // The flags a layer ends with when the slots are refilled: a hidden
    // layer is neither editable nor searchable, a shown locked one's search
    // flag becomes lockedSearch, and the write layer is shown, searchable
    // and editable.
    static void SettleLayerFlags(TGLayar& layer, bool isWriteLayer, std::uint8_t lockedSearch);
    // Moves the layer in slot a to the position of the layer in slot b;
    // nothing unless both are layer slots below the count. The caller then
    // rebuilds the table.
    void MoveLayer(int a, int b);
    // Deletes the page's child at index when it is a layer, with all its
    // figures: the selection emptied and FiguresFreed told first, the write
    // layer then the previous index (or 0) and the slots refilled. False,
    // nothing changed, for an index that names no layer.
    bool DeleteLayer(int index);
    // Every figure of layer i gets Jw_cad layer number i and layer-group
    // number i mod 16 (before a Jw_cad export).
    void StampLayerNumbers();
    // A new layer with these values in slot index, appended to the page.
    // An index outside 0..255 shows "読み込みファイル形式のレイヤ数は256枚です"
    // and creates nothing (null).
    TGLayar* CreateLayer(int index, const AnsiString& name, bool show, bool search, bool edit,
                         bool print, bool transparent, double scale);

    // ------------------------------------------------------------- drawing
    // Every layer in slot order, with its scale, over the block library.
    // The block definitions' use counts start from 0 and count the inserts
    // as they are drawn (a redraw of a part leaves them as they were).
    void DrawLayers(TDCanvas2d* canvas, bool trueWidth);
    // Each block definition's use count made the count of its inserts in
    // the page, hidden layers included, nested ones counted as a redraw of
    // the whole page counts them (figures/blockuses.h), whatever was drawn
    // last: the figure list and the save read it after this. The
    // count is a working value, no content of the drawing, and may be set
    // on definitions an undo snapshot shares.
    void CountBlockUses() const;
    // The layers, then grid, paper outline, page frame and rulers over them.
    // A large shown, searchable layer without an index has it built aside
    // meanwhile (TGroup::StartIndexAside), its figures read while they are
    // drawn, so that the interface never waits for it.
    void DrawPage(TDCanvas2d* canvas, bool trueWidth);
    // Draws anew only the part of the canvas's picture within area, to the
    // pixel as DrawPage would draw the whole picture there: the area
    // cleared, the figures whose drawing may reach it (found through the
    // layers' indexes) in their order, then grid, paper outline, page frame
    // and rulers, all cut to the area. The block definitions keep the use
    // counts the last whole drawing gave them. False, nothing drawn, where
    // this cannot be promised: no picture, a preview or colour-coded lines,
    // a layer selected or of another kind, or a large layer without an
    // index or with many figures whose reach is not known.
    bool DrawPageArea(TDCanvas2d* canvas, bool trueWidth, const TPictureArea& area);
    // The same picture for the area a figure just added reaches (its drawn
    // area), without drawing again what lies there, where the whole picture
    // draws the figure after every other one reaching it: the figure is the
    // last child of a shown plain layer, no figure of a shown layer after
    // that one reaches the area, and it draws only on the canvas (a line,
    // arc, text, polygon without a picture, solid, point or dimension, or a
    // plain group of them, which leave the block definitions alone). The
    // figure is drawn over the picture, and grid, paper outline, page frame
    // and rulers over it again, all cut to the area. False, nothing drawn,
    // where this cannot be promised (as DrawPageArea, or the figure not so);
    // DrawPageArea is then the road.
    bool DrawFigureOnTop(TDCanvas2d* canvas, bool trueWidth, const TPictureArea& area, TZukei& figure);
    // The part of the canvas's picture that the drawing of the figures may
    // reach (with their pens, end marks and glyphs) into area, grown, a
    // plain group by its members, a block insert by its placed definition
    // out of blockDefs; false when a figure's reach is not known (see
    // FigureScreenBox).
    static bool DrawnArea(const TList& figures, const TDCanvas2d& canvas, bool trueWidth, TPictureArea& area,
                          TGroup* blockDefs = nullptr);
    // The same for one figure.
    static bool DrawnAreaOf(const TZukei* figure, const TDCanvas2d& canvas, bool trueWidth, TPictureArea& area,
                            TGroup* blockDefs = nullptr);
    // The part of the canvas's picture that a screen box (FigureScreenBox,
    // TScreenReach) reaches into area, grown: a box off the picture adds
    // nothing.
    static void TakeScreenBox(const ScreenBox& box, const TDCanvas2d& canvas, TPictureArea& area);
    // Works out where the figures of the shown, searchable layers lie (each
    // layer's index), which picking and snapping ask for; done once the
    // picture is on the screen rather than before it, or else at the first
    // look-up. An index still being built aside (see DrawPage) is not
    // waited for: false while one is.
    bool PrepareIndexes();
    // Figures of the layers changed by themselves, not through their
    // containers (the selection moved figure by figure): the layers find
    // where their figures lie afresh.
    void FiguresEdited();
    // The same when the figures changed are known: only they are filed
    // again (a figure no layer holds directly is passed over).
    void FiguresEdited(const TList& figures);
    // How many bands of picture rows DrawLayers draws the figures in, on
    // up to as many threads as the processor has (a thread that ends its
    // band takes the next one not begun): 1 unless the page holds at least
    // 20,000 figures, all lines, arcs, texts, polygons without a picture and
    // solids in plain groups and layers (polygons and solids not with
    // colour-coded lines), none of the containers selected, the canvas is
    // not previewing, and the processor has more than one thread.
    int BandCount(TDCanvas2d* canvas);

    // ------------------------------------------------------------ pictures
    // Records every picture's size (from its header) and drops the
    // thumbnails, which are made again when next asked for; the entry count.
    int RebuildThumbnails();
    // One thumbnail per picture entry, same index; a picture that cannot be
    // decoded gets a white one, so that indexes stay aligned. Pictures are
    // decoded on the first call after a change, never while loading.
    TImageList& Thumbnails();
    // Binds the texture files that the polygons and rectangle figures name
    // into the pictures ("./" relative to the folder); 0.
    int LoadTextureImages(bool embed);
    int LoadMissingTextureImages(const AnsiString& folder, bool embed);

    // --------------------------------------------------------------- files
    // The record text: four header lines, the page tree, an LF line, the
    // block library tree, an LF line.
    void BuildDocumentText(TRecordWriter& out) const;
    // The same text handed to put in order, a run at a time, its long lists
    // written on several threads (platform/recordpieces.h): the same bytes,
    // never standing whole in memory. False when put refuses a run or
    // memory runs out.
    bool WriteDocumentText(const TRecordBytesReceiver& put) const;
    // Writes the container file through the safe save, the text going to
    // the file while it is written; on success clears the page's modified
    // flag. False (old file and flag kept) on failure.
    bool SaveToFile(const AnsiString& path);
    // The record text alone as a plain text file; false on failure.
    bool SaveAsText(const AnsiString& path) const;
    // Reads a container file. False when the file is missing or damaged or
    // its text holds no page, or when its block inserts expand beyond what
    // a drawing may hold (ExpansionRefused set, nothing placed); the
    // document is then left as it was.
    bool LoadFromFile(const AnsiString& path, const RecordProgress* progress = nullptr);
    // Parses a record text into the page and block library (replacing
    // them); false, nothing changed, for an empty text, a text without a
    // "/page" record, one nested deeper than the reader takes or one whose
    // inserts expand beyond what a drawing may hold.
    bool ParseDocumentText(const TStringList& lines, const RecordProgress* progress = nullptr);
    // The same for a text read where it lies (lines end at CR LF, LF or CR).
    bool ParseDocumentText(std::string_view text, const RecordProgress* progress = nullptr);
    // Reads a plain record text file the same way; shows
    // "参照リストはありませんでした。" when it holds no block library.
    bool LoadFromTextFile(const AnsiString& path, const RecordProgress* progress = nullptr);

    // ------------------------------------------------- the drawing's bound
    // Whether the drawing takes a step that adds to it what added says
    // (figures/blockuses.h: its inserts' expansion, what it brings into the
    // library, how deep its records nest), so that, saved, it opens again:
    // Taken, with after the drawing's expansion with the step's, to keep
    // (KeepExpansion) once the step is taken; else why not. The drawing's
    // own expansion is what is known of it (its reading's measure, grown by
    // every step since), measured afresh only when that is too near the
    // bound; closer, when given, measures the step's more closely (added
    // being at least that) where added is too much.
    TGrowth TakesGrowth(const TBlockExpansion& added, TBlockExpansion& after,
                        const std::function<TBlockExpansion()>& closer = {});
    // The same for a step of the user's: when the drawing does not take it,
    // the message says what was not done (notDone, "…できませんでした。")
    // and why, and false.
    bool AllowsGrowth(const TBlockExpansion& added, const AnsiString& notDone, TBlockExpansion& after,
                      const std::function<TBlockExpansion()>& closer = {});
    // The drawing's expansion as a step left it (at most).
    void KeepExpansion(const TBlockExpansion& expansion) { knownExpansion_ = expansion; }
    // What the drawing's inserts expand to, measured now, and kept.
    TBlockExpansion MeasureExpansion();
    // What figures whose inserts name sourceDefs' definitions (and whose
    // pictures sourcePictures' entries) add to the drawing when brought in
    // at level as a paste brings them (figures/pasterehome.h): their
    // inserts', and once each the definitions the library lacks. Worked out
    // on copies of the figures, the library and the pictures: nothing of
    // the drawing changes. The rehomed figures' definitions are no more
    // than the source's: the measure of the figures over sourceDefs with
    // the definitions they reach (TDefinitionsCounted::Reached) is at least
    // this one, at no cost in the library's size.
    TBlockExpansion BroughtExpansion(const TList& figures, const TList* sourceDefs,
                                     const TMixStream* sourcePictures, int level) const;

    // ---------------------------------------------------- editing services
    // The caller takes the undo snapshot first and redraws afterwards.
    void CutSelection(TList* sel, TList* clipFigures, TGroup* blockDefs, TList* clipBlocks);
    void CutSelectionInTree(TList* sel, TList* clipFigures, TGroup* blockDefs, TList* clipBlocks);
    void CopySelection(TList* sel, TList* clipFigures, TGroup* blockDefs, TList* clipBlocks);
    // What a paste of the clipboard into this document needs. From another
    // document (ClipboardSource 0) the figures are rehomed: the definitions
    // from the clipboard's blocks, the pictures they show through the
    // clipboard's picture file. Into the document copied from, they are
    // rehomed from the pictures and definitions kept at the copy (when
    // kept: null keptPictures pastes the numbers as they stand), so that
    // what moved since still gives what was copied. False, and the plan
    // unusable, when pictures are needed and the picture file is gone,
    // broken or not the one the last cut or copy wrote, or when the drawing
    // would not take the figures (TakesGrowth; plan.refused says why).
    bool PreparePaste(const TList* clipFigures, const TList* clipBlocks, const TMixStream* keptPictures,
                      TPastePlan& plan);
    // The paste as planned; false (nothing pasted) without a write layer.
    bool PasteClipboard(TList* clipFigures, TList* sel, TGroup* blockDefs, const TPastePlan& plan);
    // Planned and pasted at once (no pictures kept at the copy); false, and
    // nothing changed, when the plan cannot be made or nothing is pasted.
    bool PasteClipboard(TList* clipFigures, TList* sel, TGroup* blockDefs, TList* clipBlocks);
    // The selected figures (clones, in selection order) become one new group
    // named `name` at the top of the current layer; it is the new selection.
    TGroup* GroupSelection(TList* sel, const AnsiString& name, TGroup* blockDefs);
    void ExplodeBlocks(TList* sel, TGroup* blockDefs);
    // What ExplodeBlocks of the list would change in the drawing's
    // expansion (figures/blockuses.h): each listed insert's definition's
    // figures one level below its place (their inserts and records), less
    // what the insert drew (figures may go down).
    TBlockExpansion ExplosionExpansion(const TList& sel);
    void Ungroup(TList* sel, TGroup* blockDefs);
    void DeleteSelection(TList* sel);
    void DeleteSelectionInTree(TList* sel);
    // The figures of sel to the end (toTop) or the start of their own
    // containers' lists, as TGroup::BringToFront and SendToBack; a few
    // figures of the layers' own lists are found by the layers' indexes,
    // which keep what they hold.
    void OrderSelection(TList* sel, bool groupsAsUnits, bool toTop);
    // Whether OrderSelection would move any figure: false when they stand
    // at the top (or the bottom) of their lists in order already.
    bool OrderSelectionMoves(TList* sel, bool groupsAsUnits, bool toTop);
    // What the deletes do before they free the figures of a list other
    // than the selection, for a caller that deletes them by their places:
    // the selection rid of them, and FiguresFreed told of the list itself.
    // None of them holds other figures.
    void LetGoOfLeaves(const TList& leaves);
    // Factories: the figure with the page's current attributes, added to the
    // current layer, not selected; null when refused (radius not above 0,
    // ends closer than 0.001 mm, empty text, or no current layer).
    TZukei* AddArc(double x, double y, double r, double startAngle, double arcAngle, double ratio,
                   double tiltAngle, int fullCircle, int penColor, std::uint8_t lineType);
    TZukei* AddLine(double x1, double y1, double x2, double y2, int penColor,
                    std::uint8_t lineType);
    TZukei* AddText(double x, double y, const AnsiString& text, double charWidth,
                    double charHeight, double spacing, double angle, const AnsiString& fontName,
                    int fontColor);

    // The clipboard's picture file: the settings folder and "~~b.$$$".
    static AnsiString ClipboardImageFile();

private:
    // The record text's lines appended to out.
    void AppendDocumentText(TRecordWriter& out) const;
    // The layers' figures on the canvas, without counting uses afresh.
    void DrawLayerFigures(TDCanvas2d* canvas, bool trueWidth);
    // BandCount, which also works out into reach (when not null and the page
    // is to be drawn in bands) the bands each figure may reach.
    int PlanBands(TDCanvas2d* canvas, bool trueWidth, std::unique_ptr<TBandReach>* reach);
    // Refills the slots from the page; a shown locked layer's search flag
    // becomes lockedSearch (the loaders and the rebuild differ there).
    void FillLayerSlots(std::uint8_t lockedSearch);
    // The page and library read take the document's place, with their
    // expansion as the reading measured it.
    void InstallParsed(std::unique_ptr<TGPage> page, std::unique_ptr<TGReference> reference,
                       const TBlockExpansion& expansion);
    void EnsureWriteLayer();
    void WriteClipboardImageFile();
    void CloneListedInTree(TList* sel, TList* clipFigures, TGroup* blockDefs);
    void DeleteInLayers(TList* sel, bool inTree);
    // When an operation is given another list than the selection, the
    // figures it is about to free (listed ones and everything inside them)
    // leave the selection first, so that it never holds a freed figure.
    void ForgetListed(const TList* sel);
    // FiguresFreed with the listed figures and everything inside them.
    void TellFreed(const TList* sel);
    void TellFreed(const TFigureSet& listed);

    TPageData(const TPageData& source, TChildCopy mode, TPageData* dropped = nullptr);
    // Own's work: the figures of wanted found in the tree parted from the
    // snapshots (and their containers); with containersOnly, only their
    // containers. With listedAs (not containers only), the places found are
    // kept for FiguresEdited told that list, as OwnListed keeps them.
    void OwnFound(const TFigureSet& wanted, bool containersOnly, const TList* listedAs = nullptr);
    // The same for the figures of a list, not containers only.
    void OwnListed(const TList& figures);
    // The figures of wanted that lie deeper than the layers' lists.
    template <class Bits>
    void OwnBelow(const TFigureSet& wanted, const Bits& bits, bool containersOnly, std::vector<TGroup*>& made);
    // The shared ones of these figures of the document's own lists parted:
    // every other list holding one (the snapshots' lists, and the groups
    // parted before, collected in made) takes its copy instead.
    // Where each of them lies in the document: the page's child (a layer)
    // and the place in its list; a snapshot taken since holds it there too
    // unless that list changed.
    struct TSlot {
        std::size_t layer = 0, position = 0;
    };
    void Part(const TList& figures, std::vector<TGroup*>& made, const std::vector<TSlot>* places = nullptr);
    // The same, the members of the containers among them with them.
    void PartWhole(const TList& figures, std::vector<TGroup*>& made, const std::vector<TSlot>* places = nullptr);
    // A few figures of wanted, each found through the index of the layer
    // holding it directly, with their places (in the layers' order); false
    // when one is not found so (lying deeper, or in a layer without its
    // index at hand), and the layers' lists are to be walked.
    bool FoundThroughIndexes(const TFigureSet& wanted, TList& direct, std::vector<TSlot>& places);
    // What the last list made the document's own (OwnListed) found: the
    // list, its figures lying directly in layers with their places, and
    // each layer (by its place among the page's children) with its
    // revision then. FiguresEdited with the same list tells the layers
    // whose lists have not changed since the places, not looking for the
    // figures again.
    // With wholly, every figure of the list lay directly in a layer and was
    // parted then, under the family's count of snapshots joined
    // (familyJoins): while no snapshot has joined since and the layers'
    // lists stand as they were, the same list is the document's own
    // already.
    struct TOwnedPlaces {
        TList listed, found;
        std::vector<TSlot> places;
        std::vector<std::pair<const TZukei*, std::uint64_t>> layers;
        bool wholly = false;
        std::uint64_t familyJoins = 0;
    };
    TOwnedPlaces owned_;
    // Keeps in owned_ the list made the document's own and where its
    // figures lying directly in layers were found, with each layer's
    // revision now.
    void KeepOwnedPlaces(const TList& listed, const TList& found, const std::vector<TSlot>& places);
    // Whether the list was made the document's own wholly (see
    // TOwnedPlaces) with nothing shared since.
    bool OwnedAlready(const TList& figures) const;
    // Tells the layer the figures of owned_ it holds, when their places are
    // current; false when the layer must look for them.
    bool TellOwnedPlaces(TGLayar& layer, const TOwnedPlaces& owned) const;
    template <class F>
    void PartBelow(TGroup& container, const F& found, bool containersOnly, std::vector<TGroup*>& made);
    void JoinFamilyOf(const TPageData& source);
    void LeaveFamily();

    // The document and its snapshots that share figures, each listed once.
    mutable std::shared_ptr<struct TSharingFamily> family_;

    std::unique_ptr<TImageList> thumbnails_;
    bool thumbnailsValid_ = false;
    // How far the drawing's inserts expand, at most (figures/blockuses.h):
    // measured as it was read or when first asked, and grown by what every
    // step that added to it since added (the steps that take away leave it
    // as it was); nothing known until then. A copy takes it with the same
    // figures.
    std::optional<TBlockExpansion> knownExpansion_;
};

