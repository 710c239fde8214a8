#pragma once
// TTen: the point figure (kind code 3), one marked point of the drawing
// shown as a small filled disc in the pen colour.
//
// Its bounding box is always the point itself (left = x, top = y, no width
// or height). No edit consults a vertex flag: a point always moves.

#include "figures/outputfigure.h"

#include <cstdint>

class TTen final : public TOutputFigure<TTen> {
public:
    // ------------------------------------------------------------- fields
    // Position; z, u and v are carried, not drawn. The attribute integer,
    // attribute angle and flag byte keep their record defaults (-1, 180, 0);
    // SelectAllVertices stores its argument in the flag byte.
    XYZ point;
    void* userPointer = nullptr;  // callers' value; never read by the point
    std::int32_t userInt = 1;     // callers' value; never read by the point

    // At the origin; the bounds stay zero until the position is set.
    TTen();
    // Copies x, y, z, u, v, the user pointer and the user integer; the
    // attribute integer, angle and flag byte take their defaults.
    TTen(const TTen& source);
    ~TTen() override;

    // ---------------------------------------- operations of TZukei
    // (x, y, 0, 0).
    void UpdateBounds(TGroup* blockDefs) override;
    // Nothing outside the canvas's window; the selected look only on the
    // overlay. trueWidth has no effect.
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    // As SelectInRect.
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // The point when it lies nearer than tol (strictly); nothing changes.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/dot"; keys matched in any case.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void SelectAllVertices(bool on) override;
    void CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2, double y2,
                               TGroup* blockDefs, bool option) override;

    // ---------------------------------------------- operations of TTen
    virtual void Reserved57();
    virtual double GetX() const;
    virtual double GetY() const;
    virtual void* GetUserPointer() const;
    virtual int GetUserInt() const;
    // The setters keep the bounds: x is left, y is top.
    virtual void SetX(double value);
    virtual void SetY(double value);
    virtual void SetUserPointer(void* value);
    virtual void SetUserInt(int value);

private:
    friend class TOutputFigure<TTen>;
    template <class Canvas>
    void Output(Canvas* canvas, const TOutputPlacement* placed);
};
