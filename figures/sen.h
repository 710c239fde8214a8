#pragma once
// TSen: the straight-line figure (kind code 1), a segment between two ends.
//
// Each end is an XY record: its position, the end mark drawn there (kind,
// opening angle in degrees, size in mm) and its vertex flag. The geometric
// edits move only the flagged ends, so a line with one flagged end stretches
// and one with both flagged moves whole. The line may show a label along
// itself: its name, its length, its length in metres or its direction.
//
// After every operation that moves an end, except the four coordinate
// setters, the bounding box is the box of the two ends.

#include "figures/outputfigure.h"

// The decoration record the canvases take for a line's end: its point,
// its mark's kind, angle and size, and whether the end is selected.
LineEndStyle EndStyleOf(const XY& end);

class TSen final : public TOutputFigure<TSen> {
public:
    // ------------------------------------------------------------- fields
    XY ends[2];  // ends[0] is (x1, y1), ends[1] is (x2, y2)

    // Both ends zero, bounds zero.
    TSen();
    // Both end records copied whole (marks and vertex flags included);
    // bounds recomputed.
    TSen(const TSen& source);
    // A line from (x1, y1) to (x2, y2) without marks; bounds computed.
    TSen(double x1, double y1, double x2, double y2);
    ~TSen() override;

    // ---------------------------------------- operations of TZukei
    // Switching the selection off also clears both vertex flags.
    void SetSelected(bool on) override;
    void UpdateBounds(TGroup* blockDefs) override;
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    // The flagged ends transformed; the figure does not change.
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    // Each end's flag becomes whether it lies in the rectangle; the line is
    // selected when either does.
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    // Appends the line when an end lies in the rectangle, without selecting
    // it; returns 1 when appended, else 0.
    int SelectCrossingRect(TList* sel, double x1, double y1, double x2, double y2,
                           TGroup* blockDefs) override;
    // Whether SelectCrossingRect appends the line: an end in the rectangle.
    bool HasEndInRect(double x1, double y1, double x2, double y2) const;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // Hit near an end (a disc of tol) or within tol of the segment between
    // the ends. A hit sets both vertex flags (with markVertices only when
    // neither was set); the selected byte is left to the caller.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // How far the point lies from the line as HitTest measures it (the
    // nearer end, or the segment between the ends): HitTest hits exactly
    // when this is within tol. Nothing is marked.
    double PickDistance(double x, double y) const;
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    // Only mode 0 shears; every mode recomputes the bounds.
    void Shear(int mode, const double box[4], double dx, double dy, TGroup* blockDefs) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    // Near an end: that end's point; along the line: the whole segment.
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    int SelectCrossedByLine(TList* sel, const TALine* cut, TGroup* blockDefs) override;
    // Native record "/line"; keys matched exactly.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    // Inline, so that a caller knowing the class sets the flags without a call.
    void SelectAllVertices(bool on) override
    {
        ends[0].selected = on ? 1 : 0;
        ends[1].selected = on ? 1 : 0;
    }
    void CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2, double y2,
                               TGroup* blockDefs, bool option) override;

    // ---------------------------------------------- operations of TSen
    virtual void Reserved57();
    // Direction from the first end to the second, degrees in [0, 360); 0
    // for ends closer than 1e-6.
    virtual double GetAngle() const;
    // Length; 0 below 0.001 mm.
    virtual double GetLength() const;
    // The selection marks of the given end records on the overlay: the
    // joining line and a handle at each end.
    virtual void DrawVertexHandles(TDCanvas2d* canvas, const XY handleEnds[2]);
    virtual double GetX1() const;
    virtual double GetY1() const;
    virtual double GetX2() const;
    virtual double GetY2() const;
    // The setters leave the bounds as they were until UpdateBounds.
    virtual void SetX1(double value);
    virtual void SetY1(double value);
    virtual void SetX2(double value);
    virtual void SetY2(double value);

    // The label's text by the label mode, lengths multiplied by the drawing
    // scale of the layer (1 name, 2 length, 3 length in metres with values
    // below 0.1 shown as 0, 4 direction; any other mode an empty text).
    AnsiString LabelText(double scale) const;

private:
    friend class TOutputFigure<TSen>;
    // Line type 9 is never printed nor written to a metafile.
    template <class Canvas>
    void Output(Canvas* canvas, const TOutputPlacement* placed);
};
