#pragma once
// TZukei: the base of every drawable object of a drawing (the leaf figures
// and the containers). It holds what all figures share (kind code, name,
// bounds, oriented frame, drawing attributes, the attributes carried over
// from Jw_cad drawings, image index, the selected byte and the four
// layer-style flags) and declares the virtual operations through which the
// rest of the system reaches a figure. The base gives each operation a
// default that does nothing, returns null, 0 or the selection list's count.
//
// Coordinates are world millimetres on the paper, y pointing up. Angles of
// the transform operations are radians, counterclockwise.

#include "figures/rarefields.h"
#include "geometry/records.h"
#include "platform/ansistring.h"
#include "platform/recordwriter.h"
#include "platform/stringlist.h"
#include "render/canvasrecords.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

class TZukei;
class TGroup;  // containers: group, layer, page and block library
class TDCanvas2d;
class TDPrnCanvas2d;
class TDMetaCanvas2d;
class TMixStream;  // the document's container of embedded pictures

// A list of figures: the document's selection, the snapped path copies, the
// definitions handed between block libraries. It never owns the figures,
// except where an operation says that the caller owns what was appended.
using TList = std::vector<TZukei*>;

// The records that the snap-target search and the vertex collection append.
// They are held by value, so the caller owns them without freeing anything.
using TPointList = std::vector<TAPoint>;
using TLineList = std::vector<TALine>;
using TArcList = std::vector<TAArc>;
using TVertexList = std::vector<XY>;

// The figures' sharing between a document and its undo snapshots (see
// TPageData::SharingCopy): a figure that more than one list holds is shared,
// and what it holds is never changed in place; the document puts a copy in
// its place first (TPageData::Own). The audit, which the tests turn on,
// counts every member that changes a shared figure's content.
struct TFigureSharing {
    static inline bool audit = false;
    static inline long violations = 0;
    // Whether the figure lies in a run of places that several lists share
    // (figures/sharedruns.h): asked by the audit only.
    static bool InSharedRun(const TZukei* figure);
};

// Kind codes reported by TZukei::GetKind. Code 9 is given to no class.
namespace ZukeiKind {
inline constexpr std::uint8_t Basic = 0;  // bare TZukei, polygon, Bezier path, graph
inline constexpr std::uint8_t Line = 1;
inline constexpr std::uint8_t Arc = 2;  // circle and arc
inline constexpr std::uint8_t Point = 3;
inline constexpr std::uint8_t Text = 4;
inline constexpr std::uint8_t Dimension = 5;
inline constexpr std::uint8_t Solid = 6;
inline constexpr std::uint8_t Group = 7;  // group, layer, page, block library
inline constexpr std::uint8_t Block = 8;  // block insert
inline constexpr std::uint8_t Rectangle = 10;
}  // namespace ZukeiKind

// TZukei::Transform's option for a new scale of the drawing (the paper's
// or a layer's): the figures are scaled by old / new to keep their size in
// the drawing's units, and a dimension's factor follows, so that it states
// the length it stated. Every other transform gives 0.
inline constexpr int kScaleChangeTransform = 1;

// The tag of a copy constructor that takes the source's box, and what its
// bounding works out beside it, as they stand instead of working them out
// again: for a source whose box is current (a drawing's figure), a copy
// bit for bit equal to the plain copy at a fraction of its cost.
struct TBoxAsItStands {};

class TZukei {
public:
    // ------------------------------------------------------------- fields
    // Public: containers, tools and dialogs read and set them directly.
    // Ordered by size, so that a line figure with its page's pointer stays
    // within 200 bytes; the name and the frame take memory only when given.
    FigureName name;                       // native key "name"; usable as an AnsiString
    double left = 0.0;                     // bounding box: smallest x
    double top = 0.0;                      // smallest y (the lower edge, y up)
    double width = 0.0;                    // never negative
    double height = 0.0;                   // never negative
    FigureFrame frame;                     // oriented frame[4]; not copied, not read by the base
    double penWidth = 0.15;                // mm; native key "pw"
    std::int32_t penColor = 0;             // 0x00BBGGRR; native key "pc"
    std::int32_t brushColor = 0xFFFFFF;    // fill, also of line-end marks; "bc"
    std::int32_t brushColor2 = 0xFFFFFF;   // end colour of a gradation; "bc2"
    std::int32_t fontColor = 0;            // text colour; "fc"
    std::int32_t imageIndex = -1;          // index into the document's pictures; -1 none
    std::int16_t jwwPenNo = 1;             // carried from Jw_cad drawings
    std::int16_t jwwLayerNo = 0;           // 0..15
    std::int16_t jwwLayerGroupNo = 0;      // 0..15; layer index = group * 16 + layer
    std::int16_t jwwFlags = 0;             // Jw_cad figure flag word, carried unchanged
    std::uint8_t kind = ZukeiKind::Basic;  // set by each subclass constructor
    std::uint8_t lineType = 1;             // native key "ps"
    std::uint8_t extraFlag = 1;            // carried attribute byte
    std::uint8_t selected = 0;             // belongs to the current selection
    std::uint8_t show = 1;                 // shown
    std::uint8_t search = 1;               // may be picked and snapped to
    std::uint8_t edit = 1;                 // may be selected and edited
    std::uint8_t print = 1;                // printed
    std::uint8_t gradationMode = 0;        // fills: gradient when not 0 and the colours differ; "gm"
    std::uint8_t labelMode = 0;            // line label: 0 none, 1 name, 2 length,
                                           // 3 length / 1000, 4 angle; "sp"

private:
    friend class TFigureBlocks;
    // Two things in one word, so that a line figure with its page's pointer
    // stays within 200 bytes. The lowest bit: made in a block of figures
    // (figures/figureblocks.h) rather than on the heap on its own; set after
    // construction, never copied. Above it: how many lists hold the figure
    // (a container's, a snapshot's, the clipboard's), at most kMostHolders;
    // mutable, as a list holding a figure changes nothing of what the
    // figure holds.
    static constexpr std::uint16_t kMadeInBlock = 1;
    static constexpr std::uint16_t kOneHold = 2;
    mutable std::uint16_t holds_ = kOneHold;

public:
    // The most lists that hold one figure: a list that would hold it once
    // more takes a copy of it instead (TGroup::HeldOrCopied).
    static constexpr std::uint32_t kMostHolders = 0xFFFF / kOneHold;

    // ------------------------------------------------- non-virtual members
    TZukei() = default;
    // Copies the name, bounds, attributes, selected byte, four flags and the
    // image index; the frame stays zero and the kind code is 0 (the subclass
    // copy constructor sets its own).
    TZukei(const TZukei& source);
    TZukei& operator=(const TZukei&) = delete;

    void SetName(const AnsiString& newName) { name = newName; }

    // Whether the figure has a box as its last bounding found it. A block
    // insert that draws nothing (no definition, or one that places nothing)
    // and a container whose children all have none have no box: they add
    // nothing to the box of whatever holds them. Every other figure has
    // one; an empty container's is at the origin. Only those two kinds are
    // asked, so that a walk over plain figures costs no call.
    bool HasBox() const
    {
        return (kind != ZukeiKind::Group && kind != ZukeiKind::Block) || BoxFound();
    }

    // Every delete of a figure comes here. A figure that another list still
    // holds is only let go by the list deleting it; the last holder's
    // delete destroys it: a figure made in a block gives its place back to
    // the block, any other goes back to the heap.
    void operator delete(TZukei* figure, std::destroying_delete_t);

    // ----------------------------------------------------------- sharing
    // Held by more than one list: what it holds must not change in place.
    bool Shared() const { return holds_ >= 2 * kOneHold; }
    std::uint32_t Holders() const { return holds_ / kOneHold; }
    // Whether one more list may hold the figure (its count is not full).
    bool CanHold() const { return Holders() < kMostHolders; }
    // One more list holds the figure; its delete lets go of one hold. A
    // figure whose count is full is not held (std::overflow_error): the
    // list takes a copy instead (TGroup::HeldOrCopied).
    void Hold() const
    {
        if (!CanHold())
            throw std::overflow_error("TZukei::Hold: held by the most lists a figure counts");
        holds_ += kOneHold;
    }
    // A list lets go of the figure: one hold less, or the figure deleted
    // when it was the last (as delete does, without reaching the figure's
    // class while others hold it).
    static void LetGo(TZukei* figure)
    {
        if (figure != nullptr && figure->Shared())
            figure->holds_ -= kOneHold;
        else
            delete figure;
    }
    // Asks the memory for the figure's holds and marks ahead of their use:
    // walks over every figure of a big list (a snapshot taken or dropped)
    // otherwise wait on each figure in turn.
    static void PrefetchHolds(const TZukei* figure)
    {
        if (figure != nullptr)
            __builtin_prefetch(&figure->holds_, 1, 1);
    }
    // The walk over a list that touches each figure's holds or marks, with
    // the figures a few places ahead asked for first.
    template <class List, class Visit>
    static void ForEachPrefetched(const List& figures, Visit&& visit)
    {
        constexpr std::size_t kAhead = 16;
        const std::size_t n = figures.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                PrefetchHolds(figures[i + kAhead]);
            visit(figures[i]);
        }
    }
    // Called first by every member that changes what the figure holds (its
    // geometry, attributes, texts, members): the audit counts a shared
    // figure changed. The selected marks, vertex marks and the caches of
    // drawing and finding are no content and may change on a shared figure.
    void WillChange() const
    {
        if (TFigureSharing::audit && (Shared() || TFigureSharing::InSharedRun(this)))
            ++TFigureSharing::violations;
    }

    // ----------------------------------------- the 57 virtual operations
    // Argument conventions: blockDefs is the document's block library (may be
    // null where no block insert can be involved); sel is the document's
    // selection list, to which a selected figure is appended without a
    // search; rectangles are x1, y1, x2, y2 (x1 <= x2, y1 <= y2); tol is a
    // world distance. The transform: scale by (sx, sy) about (cx, cy), rotate
    // by angle about (cx, cy) when angle is not 0, then move by (dx, dy); the
    // placed printing forms scale and rotate about the origin, then move.

    // 1
    virtual void SetSelected(bool on);
    // 2
    virtual ~TZukei();
    // 3: copies the attributes of source (any class); null changes nothing.
    virtual void CopyAttributes(const TZukei* source);
    // 4: a new object of the receiver's class made by its copy constructor.
    virtual TZukei* Clone() const;
    // 5: recomputes left, top, width, height from the geometry.
    virtual void UpdateBounds(TGroup* blockDefs);
    // 6
    virtual void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth);
    // 7: the look after Transform with the same arguments, figure unchanged.
    virtual void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy,
                                 double dx, double dy, double sx, double sy, double angle,
                                 bool trueWidth);
    // 8
    virtual void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs);
    // 9
    virtual void Print(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option);
    // 10
    virtual void PrintPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx, double dy,
                             double sx, double sy, double angle, int option);
    // 11
    virtual void DrawToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option);
    // 12
    virtual void DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double dx,
                                      double dy, double sx, double sy, double angle, int option);
    // 13: flags the vertices in the rectangle; selects the figure when any is.
    virtual int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                     TGroup* blockDefs);
    // 14: appends the figure when a part of it lies in the rectangle.
    virtual int SelectCrossingRect(TList* sel, double x1, double y1, double x2, double y2,
                                   TGroup* blockDefs);
    // 15: selects the figure when it lies wholly in the rectangle.
    virtual int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                             TGroup* blockDefs);
    // 16: the figure under (x, y) within tol, or null.
    virtual TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode,
                            bool markVertices, TGroup* blockDefs);
    // 17: option is 0 or kScaleChangeTransform, which only a dimension
    // reads; containers pass it on.
    virtual void Transform(double cx, double cy, double dx, double dy, double sx, double sy,
                           double angle, int option, TGroup* blockDefs);
    // 18: maps the flagged vertices from the quadrilateral src onto dst
    // (four corners, x and y each).
    virtual void Deform(const double src[8], const double dst[8]);
    // 19: box is x1, y1, x2, y2.
    virtual void Shear(int mode, const double box[4], double dx, double dy, TGroup* blockDefs);
    // 20
    virtual void Mirror(const TALine* axis, TGroup* blockDefs);
    // 21: appends the special points, segments and arcs near (x, y), and a
    // path figure a copy of itself to paths (the caller owns that copy);
    // returns the figure when it added anything. The fourth list is filled
    // by no figure kind and passed on by containers.
    virtual TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs,
                                       TList* fourth, TList* paths, double x, double y,
                                       double tol, TGroup* blockDefs);
    // 22: the figure when one of its vertices lies within tol of (x, y).
    virtual TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs);
    // 23: selects the figure when it crosses the segment cut.
    virtual int SelectCrossedByLine(TList* sel, const TALine* cut, TGroup* blockDefs);
    // 24..35
    virtual std::uint8_t GetKind() const;
    virtual std::uint8_t GetLineType() const;
    virtual std::int16_t GetJwwPenNo() const;
    virtual std::int16_t GetJwwLayerNo() const;
    virtual std::int16_t GetJwwLayerGroupNo() const;
    virtual std::int16_t GetJwwFlags() const;
    virtual double GetPenWidth() const;
    virtual std::uint8_t GetExtraFlag() const;
    virtual int GetPenColor() const;
    virtual int GetBrushColor() const;
    virtual int GetBrushColor2() const;
    virtual int GetFontColor() const;
    // 36..48
    virtual void SetKind(std::uint8_t value);
    virtual void SetLineType(std::uint8_t value);
    virtual void SetJwwPenNo(std::int16_t value);
    virtual void SetJwwLayerNo(std::int16_t value);
    virtual void SetJwwLayerGroupNo(std::int16_t value);
    virtual void SetJwwFlags(std::int16_t value);
    virtual void SetPenWidth(double value);
    virtual void SetExtraFlag(std::uint8_t value);
    virtual void SetPenColor(int value);
    virtual void SetBrushColor(int value);
    virtual void SetBrushColor2(int value);
    virtual void SetFontColor(int value);
    virtual void SetLineType2(std::uint8_t value);  // exactly as SetLineType
    // 49: stores one key of the native record; unknown keys are ignored.
    // A subclass handles its own keys first, then passes every key here.
    virtual void ReadProperty(std::string_view key, std::string_view value);
    // 50: appends the common key lines (and a class's nested list).
    virtual void WriteCommon(TRecordWriter* out, const AnsiString& indent) const;
    // 51: appends the whole record: tag line, class keys, WriteCommon.
    virtual void Write(TRecordWriter* out, const AnsiString& indent) const;
    // 52: appends the figure-file record and copies the figure's picture
    // from sourceImages into targetImages once (imageMap: source index ->
    // target index of this export). The base writes nothing.
    virtual void WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                             TMixStream* targetImages, TRecordWriter* second,
                             TStringList* imageMap) const;
    // 53: as ReadProperty; a picture index read is shifted by imageBase.
    virtual void ReadImportProperty(std::string_view key, std::string_view value,
                                    int imageBase);
    // 54: moves the figure's picture from a clipboard container into the
    // document's pictures under a new index.
    virtual void PasteImages(TMixStream* source, TMixStream* target, TStringList* names);
    // 55: re-homes a block insert's definition into the destination library.
    virtual void PasteBlocks(TGroup* targetBlockDefs, TList* sourceDefs);
    // 56
    virtual void SelectAllVertices(bool on);
    // 57: appends copies of the vertices in the rectangle.
    virtual void CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2,
                                       double y2, TGroup* blockDefs, bool option);

protected:
    // HasBox of the containers and the block inserts.
    virtual bool BoxFound() const { return true; }
};
