#include "figures/sen.h"

#include "render/canvasrecords.h"
#include "figures/linestretch.h"
#include "figures/records.h"
#include "geometry/hittest.h"
#include "geometry/intersections.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "geometry/quadmap.h"
#include "geometry/textbox.h"
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"
#include "platform/colortext.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Label box: characters 4 mm wide and high, no pitch.
constexpr double kLabelCharSize = 4.0;

// Direction from (x1, y1) to (x2, y2) in degrees, 0 <= a < 360: the angle
// is measured from +x in the upper half plane and 180 is added for the
// lower one; 0 for points closer than 1e-6.
double DirectionDeg(double x1, double y1, double x2, double y2)
{
    double base = 0.0;
    double c = x2 - x1;
    double d = y2 - y1;
    if (y1 > y2) {
        base = 180.0;
        c = x1 - x2;
        d = y1 - y2;
    }
    const double g = std::hypot(c, d);  // no overflow for huge coordinates
    if (g < 1e-6)
        return 0.0;
    return std::acos(std::clamp(c / g, -1.0, 1.0)) * 180.0 / kPi + base;
}

double DirectionDeg(const XY e[2])
{
    return DirectionDeg(e[0].x, e[0].y, e[1].x, e[1].y);
}


const AnsiString& LabelFace()
{
    static const AnsiString face = Sjis(u8"ＭＳ ゴシック");
    return face;
}

// The transform of the edits and of the screen preview: scale about
// (cx, cy), rotate about it when the angle is not 0, then move.
void TransformEnd(XY& e, double cx, double cy, double dx, double dy, double sx, double sy,
                  double angle)
{
    TEndMove(cx, cy, dx, dy, sx, sy, angle).Apply(e.x, e.y);
}

// The transform of placed printing: about the origin, then move.
void PlaceEnd(XY& e, double dx, double dy, double sx, double sy, double angle)
{
    ScalePoint(e.x, e.y, sx, sy);
    if (angle != 0.0)
        RotatePointRad(e.x, e.y, 0.0, 0.0, angle);
    TranslatePoint(e.x, e.y, dx, dy);
}

// The label box: bottom centre on the midpoint of the drawn ends, turned by
// their direction, so the label stands on the line's left side.
void LabelBox(const XY e[2], const AnsiString& text, double directionDeg, TAQuad& box,
              double& width)
{
    width = TextWidth(text, kLabelCharSize, kLabelCharSize, 0.0, directionDeg);
    TextBoxQuadRad(3, box, (e[0].x + e[1].x) / 2.0, (e[0].y + e[1].y) / 2.0, width,
                   kLabelCharSize, directionDeg * kPi / 180.0);
}

// The label's run: on the screen at the box's corner; on an output canvas
// DrawText places the run by the canvas's drawing factor, as the text
// figure's runs are placed, so the label stays on its line at any factor.
void LabelRun(TDCanvas2d* canvas, const AnsiString& text, const TAQuad& box, double width)
{
    canvas->DrawTextRun(text, box, box.x2, box.y2, width);
}

template <class Canvas>
void LabelRun(Canvas* canvas, const AnsiString& text, const TAQuad& box, double width)
{
    canvas->DrawText(text, &box, box.x2, box.y2, width);
}

// The end marks and (when label is set and the line has one) the label of
// the segment between the given ends, on the screen or an output canvas:
// both marks take the direction from the first end to the second.
template <class Canvas>
void LineEnds(const TSen& line, Canvas* canvas, const XY e[2], bool label)
{
    // Most lines have neither: the direction (a hypot and an arc cosine) is
    // worked out only for what uses it.
    if (e[0].markKind <= 0 && e[1].markKind <= 0 && (!label || line.labelMode == 0))
        return;
    const double a = DirectionDeg(e);
    for (int i = 0; i < 2; ++i) {
        if (e[i].markKind > 0) {
            canvas->SetBrushColor(kLiteralColorIndex, static_cast<TColor>(line.brushColor));
            canvas->DrawLineEndMark(e[i].markKind, EndStyleOf(e[i]), a);
        }
    }
    if (!label || line.labelMode == 0)
        return;
    const AnsiString text = line.LabelText(canvas->LayerScale);
    TAQuad box;
    double w = 0.0;
    LabelBox(e, text, a, box, w);
    canvas->SetTextColor(static_cast<TColor>(line.fontColor));
    canvas->SetFont(true, true, false, false, LabelFace());
    canvas->SetTextMetrics(kLabelCharSize, kLabelCharSize, 0.0, a);
    LabelRun(canvas, text, box, w);
}

// The line on an output canvas (printer or metafile) at the given ends.
// label: whether the label is drawn (not for placed copies).
template <class Canvas>
void OutputLine(const TSen& line, Canvas* canvas, const XY e[2], bool withBrush, bool label)
{
    canvas->SetPenColor(kLiteralColorIndex, static_cast<TColor>(line.penColor));
    canvas->SetPenStyle(line.lineType);
    if (withBrush) {
        canvas->SetBrushColor(kLiteralColorIndex, static_cast<TColor>(line.brushColor));
        canvas->SetBrushStyle(1);
    }
    canvas->SetPenWidth(line.penWidth);
    canvas->MoveTo(e[0].x, e[0].y);
    canvas->LineTo(e[1].x, e[1].y);
    LineEnds(line, canvas, e, label);
}

template <class Canvas>
void PrintLine(const TSen& line, Canvas* canvas)
{
    if (canvas == nullptr || line.lineType == 9)
        return;
    OutputLine(line, canvas, line.ends, true, true);
}

template <class Canvas>
void PrintLinePlaced(const TSen& line, Canvas* canvas, double dx, double dy, double sx, double sy,
                     double angle)
{
    if (canvas == nullptr || line.lineType == 9)
        return;
    XY e[2] = {line.ends[0], line.ends[1]};
    for (XY& end : e)
        PlaceEnd(end, dx, dy, sx, sy, angle);
    OutputLine(line, canvas, e, false, false);
}

// Pen and brush of the screen drawing; false when true-width drawing hides
// the line (line types above 8).
bool SetUpScreenPen(const TSen& line, TDCanvas2d* canvas, bool trueWidth)
{
    canvas->SetPenColor(kLiteralColorIndex, static_cast<TColor>(line.penColor));
    canvas->SetPenStyle(line.lineType);
    canvas->SetBrushColor(kLiteralColorIndex, static_cast<TColor>(line.brushColor));
    canvas->SetBrushStyle(1);
    if (trueWidth) {
        if (line.lineType > 8)
            return false;
        canvas->SetPenWidth(std::fabs(line.penWidth * canvas->ScaleY));
    } else if (canvas->ColorCodedLines) {
        // The pen style set the width of 1 pixel already, but for the
        // colour-coded line types.
        canvas->SetPenWidth(1.0);
    }
    return true;
}

// False when the segment lies wholly beyond one side of the canvas's window.
bool MayShow(const TDCanvas2d* canvas, const XY e[2])
{
    // LineMayCrossBox's test, written out: it runs for every line drawn.
    const auto& w = canvas->Window;
    const auto outcode = [&w](const XY& p) {
        return (p.x < w.left ? 1 : p.x > w.right ? 2 : 0) | (p.y < w.bottom ? 4 : p.y > w.top ? 8 : 0);
    };
    return (outcode(e[0]) & outcode(e[1])) == 0;
}

// Whether both ends lie in the canvas's window as DrawLine tests them.
bool BothInWindow(const TDCanvas2d* canvas, const XY e[2])
{
    return canvas->InWindow(e[0].x, e[0].y) && canvas->InWindow(e[1].x, e[1].y);
}

// The normal look on the screen at the given ends: the segment, the end
// marks and the label (whose text is always the figure's own). Inline, as
// every line drawn takes it; `inWindow` tells both ends in the window.
[[gnu::always_inline]] inline void ScreenLine(const TSen& line, TDCanvas2d* canvas, const XY e[2],
                                              bool inWindow = false)
{
    canvas->SetPenMode(pmCopy);
    if (inWindow)
        canvas->DrawLineInWindow(e[0].x, e[0].y, e[1].x, e[1].y);
    else
        canvas->DrawLine(e[0].x, e[0].y, e[1].x, e[1].y);
    // Most lines have neither end marks nor a label.
    if (e[0].markKind > 0 || e[1].markKind > 0 || line.labelMode != 0)
        LineEnds(line, canvas, e, true);
}

int CountOf(const TList* sel)
{
    return sel != nullptr ? static_cast<int>(sel->size()) : 0;
}

// Selects the line with both its ends and adds it to the list.
void SelectWhole(TSen& line, TList* sel)
{
    line.selected = 1;
    line.ends[0].selected = 1;
    line.ends[1].selected = 1;
    if (sel != nullptr)
        sel->push_back(&line);
}

}  // namespace

LineEndStyle EndStyleOf(const XY& end)
{
    LineEndStyle s;
    s.X = end.x;
    s.Y = end.y;
    s.Kind = end.markKind;
    s.Angle = end.markAngle;
    s.Size = end.markSize;
    s.Flag = end.selected;
    return s;
}

// ------------------------------------------------------------ construction

TSen::TSen()
{
    kind = ZukeiKind::Line;
}

TSen::TSen(const TSen& source) : TOutputFigure<TSen>(source)
{
    kind = ZukeiKind::Line;
    ends[0] = source.ends[0];
    ends[1] = source.ends[1];
    UpdateBounds(nullptr);
}

TSen::TSen(double x1, double y1, double x2, double y2)
{
    // Made whole here, without calls: readers make lines by the thousand.
    kind = ZukeiKind::Line;
    ends[0].x = x1;
    ends[0].y = y1;
    ends[1].x = x2;
    ends[1].y = y2;
    BoundLineEnds(*this);
}

TSen::~TSen() = default;

// ------------------------------------------------------ selection, copies

void TSen::SetSelected(bool on)
{
    TZukei::SetSelected(on);
    if (!on) {
        ends[0].selected = 0;
        ends[1].selected = 0;
    }
}

void TSen::UpdateBounds(TGroup*)
{
    BoundLineEnds(*this);
}

// ------------------------------------------------------------------ screen

void TSen::Draw(TDCanvas2d* canvas, TGroup*, bool trueWidth)
{
    if (canvas == nullptr || !SetUpScreenPen(*this, canvas, trueWidth))
        return;
    // Most lines lie in the window: the test the line's drawing makes
    // answers the cull too.
    const bool inWindow = BothInWindow(canvas, ends);
    if (!inWindow && !MayShow(canvas, ends))
        return;
    if (selected != 0 && canvas->PreviewMode) {
        DrawVertexHandles(canvas, ends);
        return;
    }
    ScreenLine(*this, canvas, ends, inWindow);
}

void TSen::DrawTransformed(TDCanvas2d* canvas, TGroup*, double cx, double cy, double dx, double dy,
                           double sx, double sy, double angle, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    XY e[2] = {ends[0], ends[1]};
    for (XY& end : e)
        if (end.selected != 0)
            TransformEnd(end, cx, cy, dx, dy, sx, sy, angle);
    if (!SetUpScreenPen(*this, canvas, trueWidth) || !MayShow(canvas, e))
        return;
    if (selected != 0) {
        canvas->SetOverlayPenMode(pmCopy);
        canvas->SetOverlayPenRGB(clGreen);
        canvas->SetOverlayPenStyle(1);
        if (canvas->PreviewMode)
            DrawVertexHandles(canvas, e);
        else
            canvas->DrawOverlayLine(5, e[0].x, e[0].y, e[1].x, e[1].y);
        return;
    }
    ScreenLine(*this, canvas, e);
}

void TSen::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    Draw(canvas, blockDefs, false);
}

void TSen::DrawVertexHandles(TDCanvas2d* canvas, const XY handleEnds[2])
{
    if (canvas == nullptr || handleEnds == nullptr)
        return;
    canvas->SetOverlayPenStyle(1);
    canvas->SetOverlayPenMode(pmCopy);
    canvas->SetPenWidth(1.0);
    const XY& a = handleEnds[0];
    const XY& b = handleEnds[1];
    canvas->SetOverlayPenRGB(a.selected != 0 || b.selected != 0 ? clGreen : clRed);
    canvas->DrawOverlayLine(5, a.x, a.y, b.x, b.y);

    // A flagged first end is lime, a flagged second end green, an unflagged
    // end fuchsia with a red border.
    const TColor flaggedFill[2] = {clLime, clGreen};
    for (int i = 0; i < 2; ++i) {
        const XY& end = handleEnds[i];
        if (end.selected != 0) {
            canvas->SetOverlayPenRGB(clGreen);
            canvas->SetOverlayBrushRGB(flaggedFill[i]);
            canvas->SetOverlayBrushStyle(0);
        } else {
            canvas->SetOverlayPenRGB(clRed);
            canvas->SetOverlayBrushRGB(clFuchsia);
            canvas->SetOverlayBrushStyle(1);
        }
        canvas->DrawHandle(4, end.x, end.y);
    }
}

// ---------------------------------------------------------------- printing

template <class Canvas>
void TSen::Output(Canvas* canvas, const TOutputPlacement* placed)
{
    if (placed != nullptr)
        PrintLinePlaced(*this, canvas, placed->dx, placed->dy, placed->sx, placed->sy, placed->angle);
    else
        PrintLine(*this, canvas);
}

template void TSen::Output(TDPrnCanvas2d*, const TOutputPlacement*);
template void TSen::Output(TDMetaCanvas2d*, const TOutputPlacement*);

// --------------------------------------------------------------- selection

int TSen::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2, TGroup*)
{
    return MarkLineEndsInRect(*this, sel, x1, y1, x2, y2);
}

bool TSen::HasEndInRect(double x1, double y1, double x2, double y2) const
{
    // The rectangle as a polygon at positions 1..4; the test writes its
    // wrap-around copies to 0 and 5.
    XY rect[6];
    rect[1] = MakeXY(x1, y1);
    rect[2] = MakeXY(x2, y1);
    rect[3] = MakeXY(x2, y2);
    rect[4] = MakeXY(x1, y2);
    return PointInXYPolygon(rect, 4, ends[0]) != 0 || PointInXYPolygon(rect, 4, ends[1]) != 0;
}

int TSen::SelectCrossingRect(TList* sel, double x1, double y1, double x2, double y2, TGroup*)
{
    if (!HasEndInRect(x1, y1, x2, y2) || sel == nullptr)
        return 0;
    sel->push_back(this);
    return 1;
}

int TSen::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    ends[0].selected = 0;
    ends[1].selected = 0;
    const TALine segment = MakeTALine(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    if (LineEndsInBox(segment, MakeTABox(x1, y1, x2, y2)) == 3) {
        SelectWhole(*this, sel);
    }
    return CountOf(sel);
}

double TSen::PickDistance(double x, double y) const
{
    return SegmentHitDistance(x, y, ends[0].x, ends[0].y, ends[1].x, ends[1].y);
}

TZukei* TSen::HitTest(double x, double y, double tol, bool, int, bool markVertices, TGroup*)
{
    if (HitTestSegment(x, y, ends[0].x, ends[0].y, ends[1].x, ends[1].y, tol) < kHitFirstEnd)
        return nullptr;
    if (!markVertices || (ends[0].selected == 0 && ends[1].selected == 0)) {
        ends[0].selected = 1;
        ends[1].selected = 1;
    }
    return this;
}

int TSen::SelectCrossedByLine(TList* sel, const TALine* cut, TGroup*)
{
    ends[0].selected = 0;
    ends[1].selected = 0;
    if (cut == nullptr)
        return CountOf(sel);
    double x = 0.0;
    double y = 0.0;
    if (IntersectSegments(x, y, MakeTALine(ends[0].x, ends[0].y, ends[1].x, ends[1].y), *cut)) {
        SelectWhole(*this, sel);
    }
    return CountOf(sel);
}

// ------------------------------------------------------------------- edits

void TSen::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                     int, TGroup* blockDefs)
{
    WillChange();
    for (XY& end : ends)
        if (end.selected != 0)
            TransformEnd(end, cx, cy, dx, dy, sx, sy, angle);
    UpdateBounds(blockDefs);
}

void TSen::Deform(const double src[8], const double dst[8])
{
    WillChange();
    if (src == nullptr || dst == nullptr)
        return;
    for (XY& end : ends) {
        if (end.selected == 0)
            continue;
        double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 0.0;
        QuadEdgeParams(end.x, end.y, src[0], src[1], src[2], src[3], src[4], src[5], src[6], src[7], t1,
                       t2, t3, t4);
        double x = end.x;
        double y = end.y;
        if (PointFromQuadEdgeParams(t1, t2, t3, t4, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5],
                                    dst[6], dst[7], x, y)) {
            end.x = x;
            end.y = y;
        }
    }
    UpdateBounds(nullptr);
}

void TSen::Shear(int mode, const double box[4], double dx, double dy, TGroup* blockDefs)
{
    WillChange();
    if (mode == 0 && box != nullptr) {
        const double w = box[2] - box[0];
        const double h = box[3] - box[1];
        for (XY& end : ends) {
            if (end.selected == 0)
                continue;
            const double rx = end.x - box[0];
            const double ry = end.y - box[1];
            if (w != 0.0)
                end.y += dy * rx / w;
            if (h != 0.0)
                end.x += dx * ry / h;
        }
    }
    UpdateBounds(blockDefs);
}

void TSen::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    if (axis != nullptr) {
        for (XY& end : ends) {
            if (end.selected == 0)
                continue;
            double x = 0.0;
            double y = 0.0;
            MirrorPoint(*axis, x, y, end.x, end.y);
            end.x = x;
            end.y = y;
        }
    }
    UpdateBounds(blockDefs);
}

// ---------------------------------------------------------- snap, vertices

TZukei* TSen::CollectSnapTargets(TPointList* points, TLineList* lines, TArcList*, TList*, TList*,
                                 double x, double y, double tol, TGroup*)
{
    const int code = HitTestSegment(x, y, ends[0].x, ends[0].y, ends[1].x, ends[1].y, tol);
    if (code == kHitFirstEnd && points != nullptr)
        points->push_back(MakeTAPoint(ends[0].x, ends[0].y));
    else if (code == kHitSecondEnd && points != nullptr)
        points->push_back(MakeTAPoint(ends[1].x, ends[1].y));
    else if (code == kHitBetween && lines != nullptr)
        lines->push_back(MakeTALine(ends[0].x, ends[0].y, ends[1].x, ends[1].y));
    return code >= kHitFirstEnd ? this : nullptr;
}

TZukei* TSen::HitVertex(double x, double y, double tol, bool, TGroup*)
{
    for (const XY& end : ends)
        if (PointDistance(x, y, end.x, end.y) < tol)
            return this;
    return nullptr;
}

void TSen::CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2, double y2, TGroup*,
                                 bool)
{
    if (out == nullptr)
        return;
    const int inside =
        LineEndsInBox(MakeTALine(ends[0].x, ends[0].y, ends[1].x, ends[1].y), MakeTABox(x1, y1, x2, y2));
    if ((inside & 1) != 0)
        out->push_back(MakeXY(ends[0].x, ends[0].y));
    if ((inside & 2) != 0)
        out->push_back(MakeXY(ends[1].x, ends[1].y));
}

// ------------------------------------------------------------------ record

void TSen::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    // Positions, mark angles and sizes go through the calculator; the mark
    // kinds are reals truncated toward zero.
    if (KeyIs(key, "x1"))
        ends[0].x = ReadExpression(value);
    else if (KeyIs(key, "y1"))
        ends[0].y = ReadExpression(value);
    else if (KeyIs(key, "x2"))
        ends[1].x = ReadExpression(value);
    else if (KeyIs(key, "y2"))
        ends[1].y = ReadExpression(value);
    else if (KeyIs(key, "id1"))
        ends[0].markKind = ReadTruncated(value, 0.0);
    else if (KeyIs(key, "id2"))
        ends[1].markKind = ReadTruncated(value, 0.0);
    else if (KeyIs(key, "ia1"))
        ends[0].markAngle = ReadExpression(value);
    else if (KeyIs(key, "ia2"))
        ends[1].markAngle = ReadExpression(value);
    else if (KeyIs(key, "is1"))
        ends[0].markSize = ReadExpression(value);
    else if (KeyIs(key, "is2"))
        ends[1].markSize = ReadExpression(value);
    TZukei::ReadProperty(key, value);
    UpdateBounds(nullptr);
}

void TSen::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "line");
    WriteRealKey(out, indent, "x1", ends[0].x);
    WriteRealKey(out, indent, "y1", ends[0].y);
    WriteRealKey(out, indent, "x2", ends[1].x);
    WriteRealKey(out, indent, "y2", ends[1].y);
    WriteSignedKey(out, indent, "id1", ends[0].markKind);
    WriteSignedKey(out, indent, "id2", ends[1].markKind);
    WriteRealKey(out, indent, "ia1", ends[0].markAngle);
    WriteRealKey(out, indent, "ia2", ends[1].markAngle);
    WriteRealKey(out, indent, "is1", ends[0].markSize);
    WriteRealKey(out, indent, "is2", ends[1].markSize);
    WriteCommon(out, indent);
}

// ------------------------------------------------------ operations of TSen

void TSen::Reserved57() {}

double TSen::GetAngle() const
{
    return DirectionDeg(ends);
}

double TSen::GetLength() const
{
    const double dx = ends[0].x - ends[1].x;
    const double dy = ends[0].y - ends[1].y;
    const double s = dx * dx + dy * dy;
    if (!std::isfinite(s))
        return std::hypot(dx, dy);  // the squares overflowed; the length may not
    return s >= 1e-6 ? std::sqrt(s) : 0.0;
}

double TSen::GetX1() const
{
    return ends[0].x;
}

double TSen::GetY1() const
{
    return ends[0].y;
}

double TSen::GetX2() const
{
    return ends[1].x;
}

double TSen::GetY2() const
{
    return ends[1].y;
}

void TSen::SetX1(double value)
{
    WillChange();
    ends[0].x = value;
}

void TSen::SetY1(double value)
{
    WillChange();
    ends[0].y = value;
}

void TSen::SetX2(double value)
{
    WillChange();
    ends[1].x = value;
}

void TSen::SetY2(double value)
{
    WillChange();
    ends[1].y = value;
}

AnsiString TSen::LabelText(double scale) const
{
    switch (labelMode) {
    case 1:
        return name;
    case 2:
        return FormatC("%4.1f", GetLength() * scale);
    case 3: {
        double metres = GetLength() * scale * 0.001;
        if (metres < 0.1)
            metres = 0.0;
        return FormatC("%4.1f", metres);
    }
    case 4:
        return FormatC("%4.1f", GetAngle());
    default:
        return AnsiString();
    }
}
