#pragma once
// The tools' rubber band: what a drawing or editing tool would build if the
// cursor were its next point, drawn only through overlay primitives so the
// rendered figures are never touched. The preview is a pure function of its
// kind, the stored points, the cursor and the option values; it draws
// through the TRubberOverlay interface so that the screen canvas
// (TCanvasRubberOverlay) or a recording double can receive it. Which kind a
// tool step shows is a fact of the tool table (editor/tooltable.h).

#include "editor/childhost.h"
#include "geometry/records.h"
#include "platform/colortext.h"

#include <cstdint>

class TDCanvas2d;
class TEnko;
class TGroup;
class TPolygon;
class TZukei;

// The overlay primitives a preview uses; coordinates are world units,
// angles of arcs radians, of boxes degrees.
class TRubberOverlay {
public:
    virtual ~TRubberOverlay() = default;
    virtual void SetPenRGB(TColor color) = 0;
    // Below 0 clear, 999 dotted, anything else solid.
    virtual void SetPenStyle(int style) = 0;
    virtual void SetBrushRGB(TColor color) = 0;
    // 0 solid, 1 clear.
    virtual void SetBrushStyle(int style) = 0;
    virtual void Handle(int size, double x, double y) = 0;
    virtual void CircleMark(int size, double x, double y) = 0;
    virtual void Line(int style, double x1, double y1, double x2, double y2) = 0;
    virtual void RotatedBox(double x1, double y1, double x2, double y2, double angleDeg) = 0;
    virtual void Arc(double cx, double cy, double r, double ratio, double start, double end,
                     double rotation) = 0;
    // Edges p0->p1->p2->p3->p0 in colours c0..c3 and pen styles s0..s3.
    virtual void Face(const XY& p0, const XY& p1, const XY& p2, const XY& p3, TColor c0, TColor c1,
                      TColor c2, TColor c3, int s0, int s1, int s2, int s3) = 0;
    // A start point and three points per cubic curve.
    virtual void Bezier(const XY* points, int count) = 0;
    // The overlay target's pen width in pixels; it stays after the call.
    virtual void SetPenWidth(int pixels) = 0;
    virtual void SetPenMode(int mode) = 0;
    virtual void PointMark(double x, double y) = 0;
    // Arrowhead at (x2, y2).
    virtual void ArrowLine(int style, double x1, double y1, double x2, double y2) = 0;
    virtual void Polygon(const XY* vertices, int count) = 0;
    // The box placed by its anchor (0..8) at (x, y), turned by angleRad.
    virtual void BoxFrame(int anchor, double x, double y, double width, double height,
                          double angleRad) = 0;
    // The shown picture put back from the back buffer (erases the band).
    virtual void ShowBackBuffer() = 0;
    // A figure drawn in the canvas's preview look (a selected polygon shows
    // only its edges and vertex handles).
    virtual void PreviewFigure(TZukei& figure) = 0;
};

// The screen canvas's overlay operations behind the interface.
class TCanvasRubberOverlay : public TRubberOverlay {
public:
    TCanvasRubberOverlay(TDCanvas2d& canvas, TGroup* blockDefs)
        : canvas_(canvas), blockDefs_(blockDefs)
    {
    }
    void SetPenRGB(TColor color) override;
    void SetPenStyle(int style) override;
    void SetBrushRGB(TColor color) override;
    void SetBrushStyle(int style) override;
    void Handle(int size, double x, double y) override;
    void CircleMark(int size, double x, double y) override;
    void Line(int style, double x1, double y1, double x2, double y2) override;
    void RotatedBox(double x1, double y1, double x2, double y2, double angleDeg) override;
    void Arc(double cx, double cy, double r, double ratio, double start, double end,
             double rotation) override;
    void Face(const XY& p0, const XY& p1, const XY& p2, const XY& p3, TColor c0, TColor c1,
              TColor c2, TColor c3, int s0, int s1, int s2, int s3) override;
    void Bezier(const XY* points, int count) override;
    void SetPenWidth(int pixels) override;
    void SetPenMode(int mode) override;
    void PointMark(double x, double y) override;
    void ArrowLine(int style, double x1, double y1, double x2, double y2) override;
    void Polygon(const XY* vertices, int count) override;
    void BoxFrame(int anchor, double x, double y, double width, double height,
                  double angleRad) override;
    void ShowBackBuffer() override;
    void PreviewFigure(TZukei& figure) override;

private:
    TDCanvas2d& canvas_;
    TGroup* blockDefs_;
};

// The previews, one a way of following the cursor; the tool steps that
// show the same picture share a kind.
enum class TRubberKind : std::uint8_t {
    None,               // no preview: the cursor is left alone
    Blank,              // the picture is shown afresh and nothing drawn over it
    RangeBox,           // the back buffer shown, then a box from A to the cursor
    MoveByBase,         // the selection moved from the base point to the cursor
    Placement,          // the placement list put at the cursor
    PolygonPicked,      // the picked polygon selected
    PolygonVertexMove,  // the picked polygon with its picked vertex at the cursor
    Box,                // a box from A to the cursor
    BoxAtBoxAngle,      //   turned by the box panel's angle
    BoxAtPolygonAngle,  //   turned by the polygon panel's angle
    BoxAtPosition,      // the box of the box panel's size placed at the cursor
    ShearFrame,         // the shear tool's frame
    DeformBox,          // the free deformation's source box
    DeformCorner1,      // the free deformation's target corners so far
    DeformCorner2,
    DeformCorner3,
    DeformCorner4,
    TrimPick,           // the picked segment, a yellow handle at A
    ArcTrimStart,       // the picked arc with its ends joined to A
    ArcTrimEnd,         // the part of the picked arc from B towards the cursor
    Offset,             // the picked line or arc offset towards the cursor
    OffsetStrip,        // the strip between the picked segment and its offset
    LineDeletePick,     // the picked segment or arc
    LineDeletePart,     //   and a yellow handle at A
    MeasureFirst,       // a mark at the first measured point
    MeasureAngle,       // the two measured points joined and marked
    Band,               // a band of the polygon panel's width from A
    EdgePolygon,        // the picked edges and their corners
    PointPolygon,       // the entered points joined, then to the cursor
    HandleAtFirst,      // a handle at A
    PolygonOutline,     // the picked polygon's outline with handles
    CutLine,            // the polygon's outline and the cut line from A
    Polyline,           // the entered points joined, then to the cursor
    DoubleLine,         //   with the double line's two sides
    Line,               // a line from A under the line panel's constraints
    Dimension,          // a dimension line from A
    CentreLine,         // a centre line on the picked segment's bisector
    SegmentFirstEnd,    // a handle at the picked segment's first end
    SegmentEnds,        // handles at both ends of the picked segment
    BezierEnd,          // a line from A, a handle at A
    BezierDirectionA,   // the Bezier curve with its first direction point at the cursor
    BezierDirectionB,   //   with its second direction point at the cursor
    CircleRadius,       // a circle about A through the cursor
    ArcStart,           //   and the arc direction begins anew
    CircleOnDiameter,   // a circle on A and the cursor as diameter
    ChordMidpoint,      // the chord from A to the cursor and its middle
    ArcThrough,         // the arc from A through the cursor to B
    ArcEnd,             // the arc about A from B to the cursor
    CircleAtPosition,   // a circle of the circle panel's radius at the cursor
    GlueTab,            // a glue tab on the picked segment
    RoofJoint,          // the roof joint's edge on the picked segment
    PrintFrame,         // the printable area at the print zoom from the cursor
    LineToCursor,       // a line from A
    QuadFaceSecond,     // the four-point face's corners so far
    QuadFaceThird,
    QuadFaceFourth,
    Hatch,              // the hatch outline so far, then to the cursor
};

// The kinds whose picture the document window composes itself (they show
// figures, over a copy of the picture of their own).
bool RubberKindComposesItsPicture(TRubberKind kind);

// Everything a preview reads. Points are world units.
struct TRubberBandInput {
    XY cursor;                // X
    XY a, b, c;               // the first three entered points
    const XYZ* multi = nullptr;
    int multiCount = 0;
    double scale = 1.0;       // L, the write layer's scale
    // The option values: the live ones a window points to, which are read
    // where they stand rather than copied at every move, else options.
    TOptionValues options;
    const TOptionValues* liveOptions = nullptr;
    const TOptionValues& Options() const { return liveOptions != nullptr ? *liveOptions : options; }
    TALine pickedSegment;
    // 1: a segment was picked (pickedSegment); 2: an arc (pickedArc, and
    // for the offset its figure pickedEnko, not owned).
    int pickedCurveKind = 0;
    TAArc pickedArc;          // angles in degrees
    const TEnko* pickedEnko = nullptr;
    XY measure[2];            // the length and angle queries' points P, Q
    double roofCuts[2]{};     // mitre counts at the roof edge's two ends
    // The polygon the tool picked (none: null) and its vertex being moved
    // (-1 none); not owned, and never changed by a preview.
    const TPolygon* pickedPolygon = nullptr;
    int pickedVertexIndex = -1;
    const TALine* pickedLines = nullptr;  // one per entry of multi
    XY deformFrame[4];                    // the free deformation's source corners
    // The shear tool's box of the selection (x1, y1, x2, y2) and its base
    // and placement handles.
    double shearBox[4]{};
    XY shearBase, shearPlacement;
    // The printer's printable area in millimetres (read for the print
    // frame only).
    double printableWidthMm = 0.0;
    double printableHeightMm = 0.0;
};

// Which way the arc being built sweeps about its centre, decided from the
// cursor's motion; the arc tools read it when the end point is clicked.
struct TArcDirection {
    bool counterClockwise = true;
    int samples = 0;        // cursor samples taken since the step began
    double lastTurn = 0.0;  // signed turn (degrees) at the previous sample
};

// The window's tool scratch that the previews write (the tools compute the
// same lines again for themselves).
struct TRubberBandScratch {
    TALine offsetSegment;
    TALine bisectorSegment;
    TArcDirection arc;
};

// One cursor sample of the arc direction about centre o from the arc's
// first point b: the first five samples take the side of o->b, later ones
// flip only when the cursor crosses the ray o->b within 45 degrees.
void TrackArcDirection(TArcDirection& state, const XY& o, const XY& b, const XY& x);

// The line tools' end point: the cursor x from origin o under the option
// bar's 15-degree snap, base angle and fixed length.
XY ConstrainLineEnd(const XY& o, const XY& x, bool snap, double baseAngle, double length,
                    double scale);

// The shear tool's frame: the box (x1, y1, x2, y2) outlined in red with
// its eight 6-pixel handles (corners first, then the edge midpoints), the
// base handle filled blue and the placement handle framed blue.
void DrawShearFrame(TRubberOverlay& overlay, const double box[4], const XY& base,
                    const XY& placement);

// Draws the preview of the kind; None and Blank draw nothing, and neither do
// the kinds the document window composes itself.
void DrawRubberBand(TRubberKind kind, TRubberOverlay& overlay, const TRubberBandInput& input,
                    TRubberBandScratch& scratch);
