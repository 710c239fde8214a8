#pragma once
// TSolid: a four-corner area painted solid in the figure's pen colour,
// without outline (kind code 6).
//
// The corners are held, stored and passed to the canvases' FillQuad in the
// order 1, 4, 2, 3; FillQuad fills them as the polygon 1, 2, 3, 4, and the
// pick test takes that same polygon, so a solid is picked where it is
// painted. The bounds are the box of the four corners.

#include "figures/outputfigure.h"

#include <cstdint>

class TSolid : public TOutputFigure<TSolid> {
public:
    // ------------------------------------------------------------- fields
    XY corner1;  // with corner4 the two XY records; their flags are the
    XY corner4;  // vertex flags, set and cleared together
    TAVertex corner2;
    TAVertex corner3;
    std::int32_t fill = 0;  // stored, copied, read and written; a solid is always filled

    // All corners zero, fill 0.
    TSolid();
    // The corners' positions and the fill; vertex flags cleared.
    TSolid(const TSolid& source);
    ~TSolid() override;

    // ---------------------------------------- operations of TZukei
    // The box of the four corners.
    void UpdateBounds(TGroup* blockDefs) override;
    // No selected look, no window test; with trueWidth line types above 8
    // draw nothing.
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    // As SelectInRect.
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // Inside the painted polygon (even-odd), whatever the tolerance.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // Every corner moves; no vertex flag is consulted.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    // Every corner mirrored; the corner order stays.
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    // A solid offers no snap points.
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    // The solid when a corner lies nearer than tol (strictly).
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/solid"; keys matched exactly.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void SelectAllVertices(bool on) override;

    // -------------------------------------------- operations of TSolid
    // The setters only store.
    virtual void Reserved57();
    virtual double GetX1() const;
    virtual double GetY1() const;
    virtual double GetX4() const;
    virtual double GetY4() const;
    virtual double GetX2() const;
    virtual double GetY2() const;
    virtual double GetX3() const;
    virtual double GetY3() const;
    virtual std::int32_t GetFill() const;
    virtual void SetX1(double value);
    virtual void SetY1(double value);
    virtual void SetX4(double value);
    virtual void SetY4(double value);
    virtual void SetX2(double value);
    virtual void SetY2(double value);
    virtual void SetX3(double value);
    virtual void SetY3(double value);
    virtual void SetFill(std::int32_t value);

private:
    friend class TOutputFigure<TSolid>;
    // Line type 9 is never printed nor written to a metafile.
    template <class Canvas>
    void Output(Canvas* canvas, const TOutputPlacement* placed);
};
