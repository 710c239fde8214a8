#pragma once
// TEnko: circles, circular arcs, ellipses and elliptic arcs (kind code 2).
//
// One record describes all four: a centre, a radius (the semi-major axis),
// the ratio of the other axis to it, the tilt of that axis and an angular
// range given as a start parameter and a sweep. The point at parameter t is
// the centre plus (radius cos t, radius ratio sin t) turned by the tilt; for
// a circle the parameter is the ordinary polar angle. All angles held by the
// figure are radians, counterclockwise.
//
// The range: for a sweep of zero or more it runs from the start to start +
// sweep, for a negative sweep from start + sweep to the start; drawing always
// runs counterclockwise over it.

#include "figures/outputfigure.h"

#include <cstdint>

struct KnownAngleTurns;

class TEnko final : public TOutputFigure<TEnko> {
public:
    // ------------------------------------------------------------- fields
    XY startPoint;           // point at the start parameter, with that end's decoration
    XY endPoint;             // point at start + sweep, with that end's decoration
    XY centre[1];            // its vertex flag is the figure's only one
    double radius = 0.0;     // semi-major axis, mm
    double startAngle = 0.0;
    double arcAngle = 0.0;   // sweep, counterclockwise when positive
    double tiltAngle = 0.0;  // angle of the radius axis from +x
    double ratio = 1.0;      // other axis over the radius axis; 1 is a circle
    std::int32_t fullCircle = 0;  // non-zero: fills and the selected look take the whole ellipse
    std::uint8_t fillFlag = 0;
    std::uint8_t outlineFlag = 1;

    // A figure of radius 0; its bounds are not computed.
    TEnko();
    // Every field, vertex flag and end decoration included; bounds computed.
    TEnko(const TEnko& source);
    // The same with the source's bounds and end points as they stand.
    TEnko(const TEnko& source, TBoxAsItStands);
    ~TEnko() override;

    // ---------------------------------------- operations of TZukei
    // The box of what the figure draws (see enko.cpp) and the two end points.
    void UpdateBounds(TGroup* blockDefs) override;
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // How far the point lies from the arc as HitTest measures it (its
    // chords), when HitTest with tol hits; infinity when it misses. Nothing
    // is marked.
    double PickDistance(double x, double y, double tol) const;
    // The whole figure transforms; no vertex flag is consulted.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    // Only the centre is a vertex.
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/ellipse".
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    // Inline, so that a caller knowing the class sets the flag without a call.
    void SelectAllVertices(bool on) override { centre[0].selected = on ? 1 : 0; }
    // Samples of the arc every 9 degrees of parameter that lie in the box.
    void CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2, double y2,
                               TGroup* blockDefs, bool option) override;

    // A transform and a drawing at once (a layer rescaled whole and drawn
    // as it goes): Transform, leaving in `ends` the cosines and sines of
    // the range's ends its bounding worked out; and Draw, taking them from
    // there rather than working them out again.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs, KnownAngleTurns& ends);
    void Draw(TDCanvas2d* canvas, TGroup*, bool trueWidth, const KnownAngleTurns& ends)
    {
        DrawKnowing(canvas, trueWidth, &ends);
    }
    // Whether the normal look draws nothing on the canvas (an arc under a
    // pixel in radius without end marks), so that it sets no tool either.
    bool DrawsNothingOn(const TDCanvas2d& canvas) const;

    // ------------------------------------------------- operations of TEnko
    // Length of the arc (negative for a negative sweep of a circle).
    virtual double GetArcLength() const;
    virtual void Reserved58();
    virtual double GetX() const;
    virtual double GetY() const;
    virtual double GetRadius() const;
    virtual double GetStartAngle() const;
    virtual double GetArcAngle() const;
    virtual double GetTiltAngle() const;
    virtual double GetRatio() const;
    virtual std::int32_t GetFullCircle() const;
    // The setters only store: call UpdateBounds before the end points or the
    // bounds are used.
    virtual void SetX(double value);
    virtual void SetY(double value);
    virtual void SetRadius(double value);
    virtual void SetStartAngle(double value);
    virtual void SetArcAngle(double value);
    virtual void SetTiltAngle(double value);
    virtual void SetRatio(double value);
    virtual void SetFullCircle(std::int32_t value);

private:
    friend class TOutputFigure<TEnko>;
    template <class Canvas>
    void Output(Canvas* canvas, const TOutputPlacement* placed);
    void TransformNoting(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                         int option, TGroup* blockDefs, KnownAngleTurns* ends);
    void Bound(KnownAngleTurns* ends);
    void DrawKnowing(TDCanvas2d* canvas, bool trueWidth, const KnownAngleTurns* ends);
};

// The box (x1 <= x2, y1 <= y2) of an elliptic arc (radians) from `from` to
// `to`: its end points and the extreme points of the turned ellipse that lie
// within the range, or every extreme when the range is a whole turn or
// whole is set; the centre is added when withCentre is set (a filled
// sector). A negative radius gives the centre alone.
TABox EllipseArcBox(double cx, double cy, double r, double ratio, double from, double to,
                    double tilt, bool whole, bool withCentre);
