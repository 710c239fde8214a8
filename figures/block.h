#pragma once
// TBlock: the block insert (kind code 8). It places a block definition of
// the document's block library: it stores an insertion point, two scale
// factors, a rotation and the definition's position in the library, and
// borrows all geometry from the definition each time it is drawn, picked,
// snapped to, measured or printed. Every operation that needs the
// definition receives the library as its blockDefs argument; the insert
// never holds a pointer to it.
//
// A point p of the definition is placed by scaling it by (sx, sy) about the
// origin, rotating it by rad about the origin, then moving it by (dx, dy).
//
// Redrawing places each insert's definition anew unless the insert keeps
// the copy it placed last: it does while the definition (its address, edit
// revision, child count, box and selected mark) and the placement stay the
// same. A definition changed in place under its inserts takes a new
// revision (see TGroup::Revision), and the inserts place it anew.
//
// A definition may insert itself, directly or through other definitions
// (a file can hold such a library): while a definition is being expanded,
// an insert of it inside that expansion counts as having no definition, so
// drawing, bounds, picking and printing always end.
//
// An insert that draws nothing (no definition at its number, one being
// placed around it, or one that places no figure with a box) has no box
// (TZukei::HasBox): it adds nothing to the box of what holds it, a placed
// copy, a group or a layer. Its bounds and frame then stand at its
// insertion point, with no size, where a box selection finds it.

#include "figures/leaffigure.h"

#include <cstdint>
#include <functional>
#include <memory>

// What of a definition an insert's box is made from: the definition at a
// number of the library (null when the number names no definition), its
// edit revision, child count, selected mark and box.
struct TBlockStamp {
    const TGroup* definition = nullptr;
    std::uint64_t revision = 0;
    int count = 0;
    std::uint8_t selected = 0;
    double box[4] = {};
    bool operator==(const TBlockStamp&) const = default;
};

// The same stamp, the boxes compared bit for bit (so that a box that is not
// a number still equals itself).
bool SameBlockStamp(const TBlockStamp& a, const TBlockStamp& b);

class TBlock : public TLeafFigure {
public:
    // ------------------------------------------------------------- fields
    double dx = 0.0;       // insertion point: where the definition's origin goes
    double dy = 0.0;
    double sx = 1.0;       // scale factors (may be negative)
    double sy = 1.0;
    double rad = 0.0;      // rotation, radians counterclockwise
    std::int32_t no = -1;  // the definition's position in the library; -1 none

    // Bounds stay 0, and the insert has no box, until UpdateBounds runs
    // with a library.
    TBlock();
    TBlock(const TBlock& source);
    ~TBlock() override;

    // ---------------------------------------- operations of TZukei
    TZukei* Clone() const override;
    // The bounds of the placed definition, then the frame; no box (and
    // the insertion point) when it draws nothing. Without a library the
    // old bounds and frame stay.
    void UpdateBounds(TGroup* blockDefs) override;
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    // The definitions numbered `no` drawn in place through the placement.
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    void Print(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option) override;
    void PrintPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx, double dy, double sx,
                     double sy, double angle, int option) override;
    void DrawToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option) override;
    void DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double dx, double dy,
                              double sx, double sy, double angle, int option) override;
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    // Selected when the lower left or the upper right corner of its bounds
    // lies in the box.
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // The insert itself when the placed definition is hit.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // Moves, scales and turns the placement; the whole insert always moves.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    // Moves the insertion point only.
    void Deform(const double src[8], const double dst[8]) override;
    // Mirrors the insertion point only: the contents move, unflipped.
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    // The placed definition's snap targets; the insert itself when they
    // added anything.
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/block"; keys matched in any case.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    // Copies the definition from the source list into the destination
    // library once per paste (see the definitions' use mark).
    void PasteBlocks(TGroup* targetBlockDefs, TList* sourceDefs) override;
    void SelectAllVertices(bool on) override;

    // -------------------------------------------- operations of TBlock
    virtual void Reserved57();
    // The frame: the unturned box of the placed definition turned by rad
    // about the insertion point; the insertion point when the definition
    // places nothing with a box or there is none. Without a library the
    // frame stays.
    virtual void UpdateFrame(TGroup* blockDefs);
    // The placed definition, one use counted, and the grey frame (none
    // for an insert without a box).
    virtual void DrawContents(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth);
    virtual double GetDx() const;
    virtual double GetDy() const;
    virtual double GetScaleX() const;
    virtual double GetScaleY() const;
    virtual double GetAngle() const;
    virtual int GetBlockNo() const;
    // Size of the placed definition without rotation (0 x 0 when either is
    // not above 0, or it has no box); unchanged without a valid definition.
    virtual void GetSize(double* w, double* h, TGroup* blockDefs);
    // The setters only store the value.
    virtual void SetDx(double value);
    virtual void SetDy(double value);
    virtual void SetScaleX(double value);
    virtual void SetScaleY(double value);
    virtual void SetAngle(double value);
    virtual void SetBlockNo(int value);
    // Scales so that the placed definition gets that size.
    virtual void SetSize(double w, double h, TGroup* blockDefs);

    // Hands the definition placed as the drawing places it to see; false,
    // nothing handed, without a valid definition.
    bool VisitPlacedCopy(TGroup* blockDefs, const std::function<void(const TGroup& copy)>& see) const;

    // The placed copy, owned by the caller (what the explode command puts
    // in the insert's place); null without a valid definition.
    TGroup* ExpandToGroup(TGroup* blockDefs);

    // For finding inserts by place (figures/figureindex.h). The stamp of
    // the definition at position no of the library, whether or not it is
    // being expanded.
    static TBlockStamp StampAt(const TGroup* blockDefs, int no);
    // Whether the box was made from a definition with this stamp and the
    // placement as it stands: the picking and selecting operations then
    // find the insert only within its box (farther than their tolerance
    // outside it they answer nothing without placing the definition).
    bool BoxMadeFrom(const TBlockStamp& stamp) const;

protected:
    bool BoxFound() const override { return hasBox_; }

private:
    // What the bounds or the kept copy were last made from: the definition
    // (its address, edit revision, child count, box and selected mark) and
    // the placement.
    struct BoundsKey {
        TBlockStamp stamp;
        double placement[5] = {};
        bool operator==(const BoundsKey&) const = default;
    };

    // The definition at position `no`, or null when there is none or it is
    // being expanded already.
    TGroup* Definition(TGroup* blockDefs) const;
    BoundsKey KeyOf(const TGroup* definition) const;
    // Bounds taken from a placed copy, remembered with their key (no box
    // when the copy has none).
    void TakeBounds(const TGroup* definition, const TGroup& copy);
    // The bounds of an insert that draws nothing: none, at its insertion
    // point.
    void TakeNoBox();
    // True when the bounds are those of the current definition and
    // placement and (x, y) lies farther than tol outside them: nothing of
    // the insert can be near, and no copy needs to be made.
    bool SurelyAway(const TGroup* definition, double x, double y, double tol) const;

    // The placed copy drawn last, kept while its key holds (within a budget
    // shared by all inserts, see block.cpp).
    TGroup* KeptCopy(const TGroup* definition, TGroup* blockDefs);
    void DropKeptCopy();

    BoundsKey boundsKey_;
    // HasBox as the last bounding found it.
    bool hasBox_ = false;
    std::unique_ptr<TGroup> keptCopy_;
    BoundsKey keptKey_;
    int keptCount_ = 0;
};

// Whether the figures being worked on lie in a copy of a definition that
// an insert placed for the work at hand (its drawing, bounds, picking,
// snapping, printing): their boxes are the work's alone. Containers there
// do not take their boxes again as they are moved or picked, and inserts
// there not theirs as they are drawn or picked; the work bounds the copy
// itself where it reads boxes, so that an insert costs what its placed
// definition draws, however deep its inserts nest.
bool InPlacedCopy();

// The use mark of definitions put on the clipboard: not yet copied during
// the paste under way.
inline constexpr int kBlockNotYetPasted = 999999999;
