#pragma once
// TSunpou: the linear dimension (kind code 5). It measures the distance
// between two points and draws two extension lines, a dimension line with
// end marks parallel to the measured direction at a chosen distance, and a
// text with the formatted length centred above the dimension line.
//
// The dimension owns a line figure whose two ends are the measured points
// (their end marks are drawn at the ends of the dimension line) and a text
// figure that shows the value. The measured line itself is never drawn:
// every drawing operation builds the extension and dimension lines afresh
// from the construction points of SunpouLineData, then draws the text.

#include "figures/leaffigure.h"

#include <functional>

class TSen;
class TMoji;
class TGroup;

// The construction points of a dimension. The dimension tool and the
// dimension settings dialog build it on their own too.
struct SunpouLineData {
    // p0 and p4: the measured points; p1, p2, p3 lie at the distances o1,
    // o2, o3 from p0, p5, p6, p7 at the same distances from p4. Only x and y
    // of p1-p3 and p5-p7 are computed; p0 and p4 keep whatever was copied in.
    XY points[8];
    double o1 = 1.0;   // mm from a measured point to the start of its extension line
    double o2 = 20.0;  // mm from a measured point to the dimension line
    double o3 = 21.0;  // mm from a measured point to the end of its extension line
    double a1 = 90.0;  // degrees between the measured direction and the extension line at p0
    double a2 = 90.0;  // the same at p4

    // The defaults, points computed.
    SunpouLineData();
    // p0 and p4 copied whole, the five values stored, points computed.
    SunpouLineData(const XY& p0, const XY& p4, double o1, double o2, double o3, double a1,
                   double a2);

    // Copy a whole record into p0 or p4; the other points stay until
    // Recompute.
    void SetPoint1(const XY& p);
    void SetPoint2(const XY& p);
    // p1-p3 and p5-p7 from p0, p4, the offsets and the angles. With the
    // default angles they lie on the perpendiculars at p0 and p4, on the
    // left of the direction p0 -> p4.
    void Recompute();
};

class TSunpou : public TLeafFigure {
public:
    // ------------------------------------------------------------- fields
    AnsiString numberFormat;  // the value's picture; empty means "#,##0."
    double sc = 1.0;          // factor applied to the measured length
    SunpouLineData lineData;

    // A dimension of zero length at the origin with the default offsets
    // and format.
    TSunpou();
    // Clones of the source's line and text, its format, factor and
    // construction data.
    TSunpou(const TSunpou& source);
    ~TSunpou() override;

    // ---------------------------------------- operations of TZukei
    TZukei* Clone() const override;
    // Updates the line, rewrites the text from the current length, rebuilds
    // the construction points and places the text centred on the dimension
    // line; the dimension's bounds cover the drawn lines and the text.
    void UpdateBounds(TGroup* blockDefs) override;
    // The extension lines, the dimension line and the text. Selected on a
    // canvas in preview mode (the selection's marks) each of them in its
    // selected look, then the handles of the measured points.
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
    // Flags the measured points inside the rectangle; selected when either is.
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    // Selected when both measured points lie inside.
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // Picked on the measured line or on the text, not on the drawn lines.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // How far the point lies from the dimension as HitTest measures it:
    // the nearer of the measured line's distance and the text's (0 inside
    // its box). Nothing is flagged.
    double PickDistance(double x, double y) const;
    // Transforms the line; the offsets are scaled by sx. For a new scale of
    // the drawing (option kScaleChangeTransform) the factor follows too.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    // Mirrors the line; the angles stay, so the dimension line stays on the
    // left of the new direction.
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/measure": the line's and the text's fields under
    // prefixed keys, the format, the construction values and the factor.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void SelectAllVertices(bool on) override;

    // ------------------------------------------- operations of TSunpou
    virtual void Reserved57();
    // The selection marks of the measured points on the overlay.
    virtual void DrawVertexHandles(TDCanvas2d* canvas, const XY handleEnds[2]);
    virtual TSen* GetLine() const;
    virtual TMoji* GetTextFigure() const;
    // The dimension owns the new line or text; the previous one is not
    // deleted (the caller does that). A null pointer is refused, so the
    // dimension always has both parts.
    virtual void SetLine(TSen* newLine);
    virtual void SetTextFigure(TMoji* newText);
    // Stores the format and sets the text to the measured length times sc
    // formatted with it.
    virtual void SetFixedText(const AnsiString& format);

    // What the dimension measures is drawn ratio times as large under a new
    // scale of the drawing: the factor is divided by ratio, so that the
    // value stated stays. The text is laid out again.
    void FollowScaleChange(double ratio);

    // The record reader's name for SetFixedText.
    void SetNumberFormat(const AnsiString& format) { SetFixedText(format); }

    // Each part as the drawing builds it, handed to see (what the drawing
    // of the dimension reaches is what its parts' drawings reach).
    void VisitDrawnParts(const std::function<void(const TZukei&)>& see) const;

private:
    // The text from the number format and the measured length: worked out
    // again by the bounding, it changes nothing the dimension holds.
    void FormatText();
    TSen* line;          // owned; its ends are the measured points
    TMoji* textFigure;   // owned; string, place and angle set by the dimension

    // Step 2 of every drawing operation: the two extension lines, the
    // dimension line with the measured line's end marks, then the text with
    // the dimension's attributes. draw(part) draws one part.
    template <class DrawPart>
    void DrawParts(DrawPart draw);
};

// Every dimension in the container, at any depth of its groups (an insert's
// figures are its definition's), follows a new scale of the drawing under
// which it is drawn ratio times as large (TSunpou::FollowScaleChange); the
// groups holding one take their boxes again and move their revisions, so
// that the inserts drawing them place them anew. For the block library,
// whose definitions every insert of a rescaled drawing draws ratio times as
// large. Answers whether a dimension was met.
bool FollowScaleChangeBelow(TGroup& container, double ratio);
