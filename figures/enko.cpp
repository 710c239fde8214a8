#include "figures/enko.h"

#include "figures/records.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "geometry/turns.h"
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDeg = 180.0 / kPi;

// The geometry an arc is drawn from: the figure's own, or a transformed copy.
struct ArcShape {
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    double ratio = 1.0;
    double from = 0.0;  // the range, counterclockwise from `from` to `to`
    double to = 0.0;
    double tilt = 0.0;
};

// Raises `to` by whole turns until it is no longer below `from`. Bounded, so
// that huge or infinite angles end.
void RaiseEnd(double from, double& to)
{
    if (!(to < from) || !std::isfinite(from) || !std::isfinite(to))
        return;
    to += std::ceil((from - to) / kTwoPi) * kTwoPi;
    for (int i = 0; i < 4 && to < from; ++i)
        to += kTwoPi;
}

ArcShape ShapeOf(const TEnko& f)
{
    ArcShape g;
    g.cx = f.centre[0].x;
    g.cy = f.centre[0].y;
    g.r = f.radius;
    g.ratio = f.ratio;
    g.tilt = f.tiltAngle;
    // A negative sweep denotes the arc of the same size that ends at the
    // start angle.
    if (f.arcAngle >= 0.0) {
        g.from = f.startAngle;
        g.to = f.startAngle + f.arcAngle;
    } else {
        g.from = f.startAngle + f.arcAngle;
        g.to = f.startAngle;
    }
    return g;
}

TAArc RadianArc(const ArcShape& g)
{
    return MakeTAArcRad(g.cx, g.cy, g.r, g.from, g.to, g.ratio, g.tilt);
}

TAArc DegreeArc(const ArcShape& g)
{
    return MakeTAArc(g.cx, g.cy, g.r, g.from * kDeg, g.to * kDeg, g.ratio, g.tilt * kDeg);
}

void TakeBack(ArcShape& g, const TAArc& a)
{
    g.cx = a.cx;
    g.cy = a.cy;
    g.r = a.r;
    g.ratio = a.ratio;
    g.from = a.start;
    g.to = a.end;
    g.tilt = a.rotation;
}

bool SameAngleModTurn(double a, double b)
{
    double d = std::fmod(b - a, kTwoPi);
    if (d < 0.0)
        d += kTwoPi;
    return d < 1e-9 || kTwoPi - d < 1e-9;
}

// The arc transform: scale by (sx, sy) about (cx, cy) (reflections first,
// then the axes rescaled), rotate about (cx, cy) by the angle, move by
// (dx, dy). `to` is left at or above `from`.
void TransformShape(ArcShape& g, double cx, double cy, double dx, double dy, double sx, double sy,
                    double angle)
{
    if (sx != 1.0 || sy != 1.0) {
        if (sx < 0.0) {
            TAArc mirrored;
            MirrorArc(RadianArc(g), MakeTALine(g.cx, g.cy, g.cx, g.cy + 10000.0), mirrored);
            TakeBack(g, mirrored);
        }
        if (sy < 0.0) {
            TAArc mirrored;
            MirrorArc(RadianArc(g), MakeTALine(g.cx, g.cy, g.cx + 10000.0, g.cy), mirrored);
            TakeBack(g, mirrored);
        }
        double a = 0.0;
        double b = 0.0;
        double from = 0.0;
        double to = 0.0;
        double tilt = 0.0;
        ScaleEllipse(g.r, g.r * g.ratio, g.from, g.to, g.tilt, std::fabs(sx), std::fabs(sy), a, b,
                     from, to, tilt);
        g.r = a;
        g.ratio = a == 0.0 ? 1.0 : b / a;  // a collapsed axis keeps a circle's ratio
        g.from = from;
        g.to = to;
        g.tilt = tilt;
        // The signed factors carry the centre to the other side.
        ScalePointAbout(g.cx, g.cy, cx, cy, sx, sy);
        RaiseEnd(g.from, g.to);
    }
    if (angle != 0.0) {
        RotatePointRad(g.cx, g.cy, cx, cy, angle);
        // A whole circle has no direction of its own to turn.
        if (SameAngleModTurn(g.from, g.to) && g.ratio == 1.0)
            g.tilt = 0.0;
        else
            g.tilt += angle;
    }
    g.cx += dx;
    g.cy += dy;
}

// The first tests of ArcTouchesBox, those that need no point of the arc:
// they pass for most arcs in view, which then skip the four sines and
// cosines of the arc's end points.
template <class Box>
bool CentreOrAxisEndInside(const ArcShape& g, const Box& box)
{
    const auto inside = [&box](double x, double y) {
        return box.x1 <= x && x <= box.x2 && box.y1 <= y && y <= box.y2;
    };
    return inside(g.cx, g.cy) || inside(g.cx - g.r, g.cy) || inside(g.cx + g.r, g.cy) ||
           inside(g.cx, g.cy - g.r) || inside(g.cx, g.cy + g.r);
}

// The box of what an arc figure of this shape draws: the whole ellipse when
// the figure is closed, the sector (centre included) when it is filled.
TABox DrawnBox(const TEnko& f, const ArcShape& g)
{
    return EllipseArcBox(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt, f.fullCircle != 0,
                         f.fillFlag != 0);
}

// Closed boxes meet when they share a point; unlike BoxesOverlap this keeps
// boxes of no height or width, as of a flat ellipse.
bool BoxesMeet(const TABox& a, const TABox& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// The window's edges alone, without the record (and its name) of a TABox:
// the first test of every arc drawn needs no more.
struct WindowEdges {
    double x1, y1, x2, y2;
};

WindowEdges ScreenWindowEdges(const TDCanvas2d& c)
{
    const auto& w = c.Window;
    return {std::min(w.left, w.right), std::min(w.top, w.bottom), std::max(w.left, w.right),
            std::max(w.top, w.bottom)};
}

TABox ScreenWindowBox(const TDCanvas2d& c)
{
    const WindowEdges e = ScreenWindowEdges(c);
    return MakeTABox(e.x1, e.y1, e.x2, e.y2);
}

// The world box of the tile (or page) that an output canvas is drawing.
template <class Canvas>
TABox OutputWindowBox(const Canvas& c)
{
    return MakeTABox(std::min(c.TileWorldX1, c.TileWorldX2), std::min(c.TileWorldY1, c.TileWorldY2),
                     std::max(c.TileWorldX1, c.TileWorldX2), std::max(c.TileWorldY1, c.TileWorldY2));
}

LineEndStyle EndStyleAt(const XY& decoration, double x, double y)
{
    LineEndStyle s;
    s.X = x;
    s.Y = y;
    s.Kind = decoration.markKind;
    s.Angle = decoration.markAngle;
    s.Size = decoration.markSize;
    return s;
}

XY PointAt(const ArcShape& g, double t)
{
    XY p;
    EllipsePointRad(p.x, p.y, g.cx, g.cy, g.r, g.ratio, t, g.tilt);
    return p;
}

// True when the arc transform with these factors carries the figure's start
// point to the end of the range it stores afterwards, so that the two end
// decorations must change places to stay with their points: a negative sweep
// is stored positive, and an odd number of reflections reverses the direction
// of travel; both together cancel.
bool EndsTurnOver(const TEnko& f, double sx, double sy)
{
    const bool negativeSweep = f.arcAngle < 0.0;
    const bool reflected = (sx < 0.0) != (sy < 0.0);
    return negativeSweep != reflected;
}

void SwapDecorations(XY& a, XY& b)
{
    std::swap(a.markKind, b.markKind);
    std::swap(a.markAngle, b.markAngle);
    std::swap(a.markSize, b.markSize);
}

// The two ends of a drawn range, each a point with the decoration that
// belongs there.
struct RangeEnds {
    XY atFrom;
    XY atTo;
};

// The figure's own ends: with a negative sweep its start point lies at the
// range's `to`.
RangeEnds EndsOf(const TEnko& f)
{
    if (f.arcAngle < 0.0)
        return {f.endPoint, f.startPoint};
    return {f.startPoint, f.endPoint};
}

// The ends of a copy transformed with the factors (sx, sy) into the shape g:
// each decoration goes with the image of its point.
RangeEnds PlacedEnds(const TEnko& f, const ArcShape& g, double sx, double sy)
{
    RangeEnds e{f.startPoint, f.endPoint};
    if (EndsTurnOver(f, sx, sy))
        std::swap(e.atFrom, e.atTo);
    EllipsePointRad(e.atFrom.x, e.atFrom.y, g.cx, g.cy, g.r, g.ratio, g.from, g.tilt);
    EllipsePointRad(e.atTo.x, e.atTo.y, g.cx, g.cy, g.r, g.ratio, g.to, g.tilt);
    return e;
}

// The end decorations of an outline, each at its point and turned a quarter
// from the parameter of its end of the range.
template <class Canvas>
void DrawEndMarks(const TEnko& f, Canvas* c, const ArcShape& g, const RangeEnds& ends)
{
    if (ends.atFrom.markKind > 0) {
        c->SetBrushColor(kLiteralColorIndex, TColor(f.brushColor));
        c->DrawArcEndMark(ends.atFrom.markKind, EndStyleAt(ends.atFrom, ends.atFrom.x, ends.atFrom.y),
                          g.from * kDeg + 90.0);
    }
    if (ends.atTo.markKind > 0) {
        c->SetBrushColor(kLiteralColorIndex, TColor(f.brushColor));
        c->DrawArcEndMark(ends.atTo.markKind, EndStyleAt(ends.atTo, ends.atTo.x, ends.atTo.y),
                          g.to * kDeg + 90.0);
    }
}

// The normal look on the screen: fill, outline and end decorations.
void DrawNormalLook(const TEnko& f, TDCanvas2d* c, const ArcShape& g, const RangeEnds& ends,
                    bool trueWidth, const KnownAngleTurns* known = nullptr)
{
    c->SetPenMode(pmCopy);
    const bool greyLayer = c->OverrideColor == clGray;
    const double truePixels = std::fabs(f.penWidth * c->ScaleY);
    if (f.fillFlag) {
        c->SetBrushColor(kLiteralColorIndex, greyLayer ? clGray : TColor(f.brushColor));
        c->SetBrushStyle(1);
        c->SetPenColor(-1, clBlack);
        c->SetPenStyle(-1);
        if (trueWidth) {
            if (f.lineType > 8)
                return;
            c->SetPenWidth(truePixels);
        }
        if (f.fullCircle)
            c->FillEllipse(g.cx, g.cy, g.r, g.ratio, g.tilt);
        else
            c->FillArc(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt);
    } else {
        c->SetBrushColor(-1, clWhite);
        c->SetBrushStyle(-1);
    }
    if (!f.outlineFlag) {
        c->SetPenColor(-1, clBlack);
        c->SetPenStyle(-1);
        return;
    }
    if (greyLayer) {
        c->SetPenColor(kLiteralColorIndex, clGray);
        c->SetPenStyle(8);
    } else {
        c->SetPenColor(kLiteralColorIndex, TColor(f.penColor));
        c->SetPenStyle(f.lineType);
    }
    if (trueWidth) {
        if (f.lineType > 8)
            return;
        c->SetPenWidth(truePixels);
    }
    // The outline follows the range, also of a closed figure.
    if (known != nullptr)
        c->DrawArc(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt, *known);
    else
        c->DrawArc(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt);
    DrawEndMarks(f, c, g, ends);
}

// Printer and metafile drawing of the shape once it is known to be visible.
template <class Canvas>
void PrintShape(const TEnko& f, Canvas* c, const ArcShape& g, const RangeEnds& ends)
{
    if (f.fillFlag) {
        c->SetBrushColor(kLiteralColorIndex, TColor(f.brushColor));
        c->SetBrushStyle(1);
        c->SetPenColor(-1, 0);
        c->SetPenStyle(-1);
        if (f.fullCircle)
            c->FillEllipse(g.cx, g.cy, g.r, g.ratio, g.tilt);
        else
            c->FillArc(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt);
    } else {
        c->SetBrushColor(-1, clWhite);
        c->SetBrushStyle(-1);
    }
    if (!f.outlineFlag) {
        c->SetPenColor(-1, clBlack);
        c->SetPenStyle(-1);
        return;
    }
    c->SetPenColor(kLiteralColorIndex, TColor(f.penColor));
    c->SetPenStyle(f.lineType);
    c->DrawArc(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt);
    DrawEndMarks(f, c, g, ends);
}

// Pen and brush of the output canvases before the cull.
template <class Canvas>
void SetOutputPens(const TEnko& f, Canvas* c)
{
    c->SetPenWidth(f.penWidth);
    c->SetPenColor(kLiteralColorIndex, TColor(f.penColor));
    c->SetPenStyle(f.lineType);
    c->SetBrushColor(kLiteralColorIndex, TColor(f.brushColor));
    c->SetBrushStyle(1);
}

template <class Canvas>
void PrintArc(const TEnko& f, Canvas* c)
{
    // Line type 9 marks construction arcs, which are never output.
    if (c == nullptr || f.lineType == 9)
        return;
    SetOutputPens(f, c);
    const TABox bounds = MakeTABox(f.left, f.top, f.left + f.width, f.top + f.height);
    if (!BoxesMeet(bounds, OutputWindowBox(*c)))
        return;
    PrintShape(f, c, ShapeOf(f), EndsOf(f));
}

template <class Canvas>
void PrintArcPlaced(const TEnko& f, Canvas* c, double dx, double dy, double sx, double sy, double angle)
{
    if (c == nullptr || f.lineType == 9)
        return;
    SetOutputPens(f, c);
    ArcShape g = ShapeOf(f);
    TransformShape(g, 0.0, 0.0, dx, dy, sx, sy, angle);
    const TABox window = OutputWindowBox(*c);
    if (!ArcTouchesBox(DegreeArc(g), window) && !BoxesMeet(DrawnBox(f, g), window))
        return;
    PrintShape(f, c, g, PlacedEnds(f, g, sx, sy));
}

}  // namespace

// ------------------------------------------------------------------ bounds

namespace {

// std::fmod(x, kTwoPi), bit for bit: fmod is exact, and below one turn in
// size it returns x itself; below two turns it takes one turn off the size,
// which the subtraction does exactly (the two lie within a factor of two),
// and keeps the sign of x, a zero's too.
double WithinTurn(double x)
{
    const double size = std::fabs(x);
    if (size < kTwoPi)
        return x;
    if (size < 2 * kTwoPi)
        return std::copysign(size - kTwoPi, x);
    return std::fmod(x, kTwoPi);
}

// EllipsePointRad at a parameter of cosine ct and sine st for a tilt of
// cosine cr and sine sr: the same products in the same order, so the same
// bits.
void TurnedEllipsePoint(double& x, double& y, double cx, double cy, double r, double ratio,
                        Turn at, double cr, double sr)
{
    x = cx + r * at.c * cr - r * ratio * at.s * sr;
    y = cy + r * at.c * sr + r * ratio * at.s * cr;
}

struct XYPair {
    double x = 0.0;
    double y = 0.0;
};

// One end of an arc's range: its point and the cosine and sine of its
// parameter.
struct RangeEnd {
    XYPair at;
    Turn turn;
};

RangeEnd RangeEndAt(double cx, double cy, double r, double ratio, double t, double c, double s)
{
    RangeEnd e;
    e.turn = TurnOf(t);
    TurnedEllipsePoint(e.at.x, e.at.y, cx, cy, r, ratio, e.turn, c, s);
    return e;
}

// Whether the parameter in the direction (vx, vy) lies clearly outside the
// range from `from` to `to` (counterclockwise, less than a turn). Only a
// direction well away from both ends is judged: near an end the exact
// parameter decides. The margin is far above the rounding of the angles
// the exact test adds and subtracts, which stay below a thousand turns.
bool ClearlyOutside(double vx, double vy, const RangeEnd& from, const RangeEnd& to, double sweep)
{
    constexpr double kMargin = 1e-9;
    const double n2 = vx * vx + vy * vy;
    if (!(n2 > 1e-200 && n2 < 1e200))
        return false;  // squares too small or too large to judge by
    const double m2 = kMargin * kMargin * n2;
    const double fromToV = from.turn.c * vy - from.turn.s * vx;
    const double vToTo = vx * to.turn.s - vy * to.turn.c;
    if (!(fromToV * fromToV > m2) || !(vToTo * vToTo > m2))
        return false;
    if (sweep <= kPi)
        return fromToV < 0.0 || vToTo < 0.0;
    return fromToV < 0.0 && vToTo < 0.0;
}

// EllipseArcBox for a tilt of cosine c and sine s, with the range's ends
// at hand. The parameters where the turned ellipse is widest and highest
// come in pairs half a turn apart: a pair that lies clearly outside the
// range needs no angle, and an untilted ellipse's are known.
TABox TurnedEllipseArcBox(double cx, double cy, double r, double ratio, double from, double to,
                          double c, double s, bool whole, bool withCentre, const RangeEnd& atFrom,
                          const RangeEnd& atTo)
{
    if (r < 0.0)
        return MakeTABox(cx, cy, cx, cy);
    const double a = r;
    const double b = r * ratio;
    TABox box;
    if (whole || to - from >= kTwoPi) {
        const double halfWidth = std::sqrt(a * a * c * c + b * b * s * s);
        const double halfHeight = std::sqrt(a * a * s * s + b * b * c * c);
        box = MakeTABox(cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight);
    } else {
        box = MakeTABox(atFrom.at.x, atFrom.at.y, atFrom.at.x, atFrom.at.y);
        const auto add = [&box](double px, double py) {
            box.x1 = std::min(box.x1, px);
            box.y1 = std::min(box.y1, py);
            box.x2 = std::max(box.x2, px);
            box.y2 = std::max(box.y2, py);
        };
        add(atTo.at.x, atTo.at.y);
        const bool untilted = c == 1.0 && s == 0.0 && a > 0.0 && b > 0.0 && std::isfinite(a) &&
                              std::isfinite(b);
        const bool judged = std::fabs(from) < 1000.0 * kTwoPi && std::fabs(to) < 1000.0 * kTwoPi;
        const double sweep = to - from;
        // Parameters where x, then y, of the turned ellipse is extreme: the
        // angles of (a c, -b s) and of (a s, b c).
        const double dirs[2][2] = {{a * c, -b * s}, {a * s, b * c}};
        for (int k = 0; k < 2; ++k) {
            const double vx = dirs[k][0];
            const double vy = dirs[k][1];
            if (!untilted && judged && ClearlyOutside(vx, vy, atFrom, atTo, sweep) &&
                ClearlyOutside(-vx, -vy, atFrom, atTo, sweep))
                continue;
            // Untilted, vy is a zero of the opposite sign to s for x, and vx
            // a zero for y.
            const double t = !untilted ? std::atan2(vy, vx)
                             : k == 0  ? (std::signbit(s) ? 0.0 : -0.0)
                                       : kKnownTurns.quarter;
            for (const double u : {t, t + kPi}) {
                double d = WithinTurn(u - from);
                if (d < 0.0)
                    d += kTwoPi;
                if (from + d <= to) {
                    double x = 0.0;
                    double y = 0.0;
                    TurnedEllipsePoint(x, y, cx, cy, r, ratio, TurnOf(u), c, s);
                    add(x, y);
                }
            }
        }
    }
    if (withCentre) {
        box.x1 = std::min(box.x1, cx);
        box.y1 = std::min(box.y1, cy);
        box.x2 = std::max(box.x2, cx);
        box.y2 = std::max(box.y2, cy);
    }
    return box;
}

}  // namespace

TABox EllipseArcBox(double cx, double cy, double r, double ratio, double from, double to,
                    double tilt, bool whole, bool withCentre)
{
    if (r < 0.0)
        return MakeTABox(cx, cy, cx, cy);
    const Turn tilted = TurnOf(tilt);
    return TurnedEllipseArcBox(cx, cy, r, ratio, from, to, tilted.c, tilted.s, whole, withCentre,
                               RangeEndAt(cx, cy, r, ratio, from, tilted.c, tilted.s),
                               RangeEndAt(cx, cy, r, ratio, to, tilted.c, tilted.s));
}

// ------------------------------------------------------------ construction

TEnko::TEnko()
{
    kind = ZukeiKind::Arc;
}

TEnko::TEnko(const TEnko& source) : TEnko(source, TBoxAsItStands{})
{
    UpdateBounds(nullptr);
}

TEnko::TEnko(const TEnko& source, TBoxAsItStands)
    : TOutputFigure<TEnko>(source),
      startPoint(source.startPoint),
      endPoint(source.endPoint),
      radius(source.radius),
      startAngle(source.startAngle),
      arcAngle(source.arcAngle),
      tiltAngle(source.tiltAngle),
      ratio(source.ratio),
      fullCircle(source.fullCircle),
      fillFlag(source.fillFlag),
      outlineFlag(source.outlineFlag)
{
    centre[0] = source.centre[0];
    kind = ZukeiKind::Arc;
}

TEnko::~TEnko() = default;

// Inline into both callers: the plain road pays nothing for the ends.
[[gnu::always_inline]] inline void TEnko::Bound(KnownAngleTurns* ends)
{
    // The box of everything the figure draws: an ellipse is as wide and as
    // high as its turned axes make it, which a square of the radius is not.
    // The tilt's cosine and sine are taken once, and the end points serve
    // the box as the ends of its range: a large drawing bounds many arcs.
    const ArcShape g = ShapeOf(*this);
    const Turn tilted = TurnOf(g.tilt);
    const double c = tilted.c;
    const double s = tilted.s;
    const RangeEnd start = RangeEndAt(g.cx, g.cy, g.r, g.ratio, startAngle, c, s);
    const RangeEnd end = RangeEndAt(g.cx, g.cy, g.r, g.ratio, startAngle + arcAngle, c, s);
    // ShapeOf's range runs from the start to the end point, or from the end
    // to the start point for a negative sweep.
    const bool forward = arcAngle >= 0.0;
    const TABox box = TurnedEllipseArcBox(g.cx, g.cy, g.r, g.ratio, g.from, g.to, c, s,
                                          fullCircle != 0, fillFlag != 0, forward ? start : end,
                                          forward ? end : start);
    left = box.x1;
    top = box.y1;
    width = box.x2 - box.x1;
    height = box.y2 - box.y1;
    startPoint.x = start.at.x;
    startPoint.y = start.at.y;
    endPoint.x = end.at.x;
    endPoint.y = end.at.y;
    if (ends != nullptr) {
        ends->angle[0] = startAngle;
        ends->turn[0] = start.turn;
        ends->angle[1] = startAngle + arcAngle;
        ends->turn[1] = end.turn;
    }
}

void TEnko::UpdateBounds(TGroup*)
{
    Bound(nullptr);
}

// ---------------------------------------------------------------- drawing

bool TEnko::DrawsNothingOn(const TDCanvas2d& canvas) const
{
    // The outline and the fill of an ellipse under a pixel in radius are
    // left out (DrawArc, FillEllipse, FillArc): the end marks are all that
    // remains.
    return !(std::fabs(radius * canvas.ScaleY) >= 1.0) && startPoint.markKind <= 0 && endPoint.markKind <= 0;
}

void TEnko::Draw(TDCanvas2d* canvas, TGroup*, bool trueWidth)
{
    DrawKnowing(canvas, trueWidth, nullptr);
}

void TEnko::DrawKnowing(TDCanvas2d* canvas, bool trueWidth, const KnownAngleTurns* known)
{
    if (canvas == nullptr)
        return;
    const bool handles = selected && canvas->PreviewMode;
    // The normal look sets every tool it draws with, and draws nothing of an
    // arc under a pixel in radius without end marks (neither outline nor
    // fill): such arcs, common in small pictures of big drawings, cost no
    // more than this test.
    if (!handles && DrawsNothingOn(*canvas))
        return;

    const ArcShape g = ShapeOf(*this);
    // The coarse test is blind to the ratio and the tilt; the drawn box is not.
    if (!CentreOrAxisEndInside(g, ScreenWindowEdges(*canvas))) {
        const TABox window = ScreenWindowBox(*canvas);
        if (!ArcTouchesBox(DegreeArc(g), window) && !BoxesMeet(DrawnBox(*this, g), window))
            return;
    }

    if (handles) {
        // The marks draw with the pen and brush set here, in part on the
        // overlay, which may be the picture itself.
        canvas->SetPenColor(kLiteralColorIndex, TColor(penColor));
        canvas->SetPenStyle(lineType);
        canvas->SetBrushColor(kLiteralColorIndex, TColor(brushColor));
        canvas->SetBrushStyle(1);
        canvas->SetPenWidth(1.0);
        canvas->SetOverlayPenRGB(clGreen);
        if (centre[0].selected) {
            canvas->SetOverlayBrushRGB(clGreen);
            canvas->SetOverlayBrushStyle(0);
            canvas->SetOverlayPenStyle(1);
            canvas->DrawOverlayCircleMark(4, g.cx, g.cy);
            canvas->DrawHandle(4, startPoint.x, startPoint.y);
            canvas->DrawHandle(4, endPoint.x, endPoint.y);
        } else {
            canvas->SetOverlayBrushRGB(clFuchsia);
            canvas->SetOverlayBrushStyle(1);
            canvas->SetOverlayPenStyle(1);
            canvas->DrawOverlayCircleMark(4, g.cx, g.cy);
        }
        canvas->SetOverlayPenMode(pmCopy);
        if (lineType >= 101) {
            if (fullCircle)
                canvas->FillOverlayEllipse(g.cx, g.cy, g.r, g.ratio, g.tilt);
            else
                canvas->FillOverlayArc(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt);
        } else if (fullCircle) {
            canvas->DrawOverlayArc(g.cx, g.cy, g.r, g.ratio, 0.0, kTwoPi, g.tilt);
        } else {
            canvas->DrawOverlayArc(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt);
        }
        return;
    }
    DrawNormalLook(*this, canvas, g, EndsOf(*this), trueWidth, known);
}

void TEnko::DrawTransformed(TDCanvas2d* canvas, TGroup*, double cx, double cy, double dx, double dy,
                            double sx, double sy, double angle, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    canvas->SetPenWidth(1.0);
    ArcShape g = ShapeOf(*this);
    TransformShape(g, cx, cy, dx, dy, sx, sy, angle);
    const TABox window = ScreenWindowBox(*canvas);
    const TAArc half = MakeTAArc(g.cx, g.cy, g.r, 0.0, 180.0, g.ratio, g.tilt * kDeg);
    if (!ArcTouchesBox(half, window) &&
        !BoxesMeet(EllipseArcBox(g.cx, g.cy, g.r, g.ratio, 0.0, kTwoPi, g.tilt, true, false), window))
        return;
    if (selected) {
        canvas->SetOverlayPenMode(pmCopy);
        canvas->SetOverlayPenRGB(clGreen);
        canvas->SetOverlayPenStyle(1);
        if (fullCircle)
            canvas->DrawOverlayArc(g.cx, g.cy, g.r, g.ratio, 0.0, kTwoPi, g.tilt);
        else
            canvas->DrawOverlayArc(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt);
        return;
    }
    DrawNormalLook(*this, canvas, g, PlacedEnds(*this, g, sx, sy), trueWidth);
}

void TEnko::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    Draw(canvas, blockDefs, false);
}

template <class Canvas>
void TEnko::Output(Canvas* canvas, const TOutputPlacement* placed)
{
    if (placed != nullptr)
        PrintArcPlaced(*this, canvas, placed->dx, placed->dy, placed->sx, placed->sy, placed->angle);
    else
        PrintArc(*this, canvas);
}

template void TEnko::Output(TDPrnCanvas2d*, const TOutputPlacement*);
template void TEnko::Output(TDMetaCanvas2d*, const TOutputPlacement*);

// -------------------------------------------------------------- selection

int TEnko::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                TGroup* blockDefs)
{
    return SelectInRect(sel, x1, y1, x2, y2, false, blockDefs);
}

int TEnko::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    centre[0].selected = 0;
    const ArcShape g = ShapeOf(*this);
    const TABox box = MakeTABox(x1, y1, x2, y2);
    bool inside;
    if (g.ratio == 1.0) {
        inside = ArcInBox(DegreeArc(g), box);
    } else {
        // The kernel's box test takes the axes as equal; an ellipse is inside
        // when the box of its arc is.
        const TABox arc = EllipseArcBox(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt, false, false);
        inside = arc.x1 >= box.x1 && arc.x2 <= box.x2 && arc.y1 >= box.y1 && arc.y2 <= box.y2;
    }
    if (inside) {
        centre[0].selected = 1;
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
    }
    return sel != nullptr ? int(sel->size()) : 0;
}

namespace {

// Every chord the kernel walks lies in the box of the arc: a point farther
// than the tolerance from that box misses them all, and a pick over a large
// drawing asks every arc.
bool AwayFromArcBox(const ArcShape& g, double x, double y, double tol)
{
    const TABox box = EllipseArcBox(g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt, false, false);
    const double margin = tol + 1e-6;
    return x < box.x1 - margin || x > box.x2 + margin || y < box.y1 - margin || y > box.y2 + margin;
}

}  // namespace

TZukei* TEnko::HitTest(double x, double y, double tol, bool, int, bool, TGroup*)
{
    centre[0].selected = 0;
    const ArcShape g = ShapeOf(*this);
    if (AwayFromArcBox(g, x, y, tol))
        return nullptr;
    if (!HitTestArc(MakeTAPoint(x, y), RadianArc(g), tol))
        return nullptr;
    centre[0].selected = 1;
    return this;
}

double TEnko::PickDistance(double x, double y, double tol) const
{
    const ArcShape g = ShapeOf(*this);
    if (AwayFromArcBox(g, x, y, tol))
        return std::numeric_limits<double>::infinity();
    return ArcHitDistance(MakeTAPoint(x, y), RadianArc(g), tol);
}

TZukei* TEnko::HitVertex(double x, double y, double tol, bool, TGroup*)
{
    return PointDistance(x, y, centre[0].x, centre[0].y) < tol ? this : nullptr;
}

// ------------------------------------------------------------------ edits

// Inline into both Transforms: the plain road pays nothing for the ends.
[[gnu::always_inline]] inline void TEnko::TransformNoting(double cx, double cy, double dx, double dy, double sx,
                                                         double sy, double angle, int, TGroup*,
                                                         KnownAngleTurns* ends)
{
    WillChange();
    ArcShape g = ShapeOf(*this);
    TransformShape(g, cx, cy, dx, dy, sx, sy, angle);
    RaiseEnd(g.from, g.to);
    // The range is stored counterclockwise from here on; the decorations
    // stay with their points.
    if (EndsTurnOver(*this, sx, sy))
        SwapDecorations(startPoint, endPoint);
    centre[0].x = g.cx;
    centre[0].y = g.cy;
    tiltAngle = g.tilt;
    ratio = g.ratio;
    radius = g.r;
    startAngle = g.from;
    arcAngle = g.to - g.from;
    Bound(ends);
}

void TEnko::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                      int option, TGroup* blockDefs)
{
    TransformNoting(cx, cy, dx, dy, sx, sy, angle, option, blockDefs, nullptr);
}

void TEnko::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                      int option, TGroup* blockDefs, KnownAngleTurns& ends)
{
    TransformNoting(cx, cy, dx, dy, sx, sy, angle, option, blockDefs, &ends);
}

void TEnko::Deform(const double*, const double*) { WillChange();}

void TEnko::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    if (axis == nullptr)
        return;
    TAArc mirrored;
    MirrorArc(RadianArc(ShapeOf(*this)), *axis, mirrored);
    RaiseEnd(mirrored.start, mirrored.end);
    // A reflection reverses the direction of travel.
    if (EndsTurnOver(*this, -1.0, 1.0))
        SwapDecorations(startPoint, endPoint);
    centre[0].x = mirrored.cx;
    centre[0].y = mirrored.cy;
    radius = mirrored.r;
    ratio = mirrored.ratio;
    tiltAngle = mirrored.rotation;
    startAngle = mirrored.start;
    arcAngle = mirrored.end - mirrored.start;
    UpdateBounds(blockDefs);
}

// ------------------------------------------------------------------- snaps

TZukei* TEnko::CollectSnapTargets(TPointList* points, TLineList*, TArcList* arcs, TList*, TList*,
                                  double x, double y, double tol, TGroup*)
{
    const ArcShape g = ShapeOf(*this);
    for (const XY& p : {PointAt(g, g.from), PointAt(g, g.to)}) {
        if (PointDistance(p.x, p.y, x, y) < tol && points != nullptr)
            points->push_back(MakeTAPoint(p.x, p.y));
    }
    if (!HitTestArc(MakeTAPoint(x, y), RadianArc(g), tol))
        return nullptr;
    if (arcs != nullptr) {
        TAArc a;
        a.cx = g.cx;
        a.cy = g.cy;
        a.r = g.r;
        a.ratio = g.ratio;
        a.start = g.from * kDeg;
        a.end = g.to * kDeg;
        a.rotation = g.tilt * kDeg;
        arcs->push_back(a);
    }
    return this;
}

void TEnko::CollectVerticesInRect(TVertexList* out, double x1, double y1, double x2, double y2, TGroup*,
                                  bool)
{
    if (out == nullptr)
        return;
    const ArcShape g = ShapeOf(*this);
    std::vector<XY> samples;
    AppendArcPoints(20, samples, g.cx, g.cy, g.r, g.ratio, g.from, g.to, g.tilt);
    const TABox box = MakeTABox(x1, y1, x2, y2);
    for (const XY& p : samples)
        if (PointInBox(MakeTAPoint(p.x, p.y), box))
            out->push_back(MakeXY(p.x, p.y));
}

// ---------------------------------------------------------------- records

void TEnko::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    if (KeyIsAnyCase(key, "fflg"))
        fillFlag = ReadFlag(value, true) ? 1 : 0;
    else if (KeyIsAnyCase(key, "oflg"))
        outlineFlag = ReadFlag(value, true) ? 1 : 0;
    else if (KeyIs(key, "x"))
        centre[0].x = ReadReal(value, 0.0);
    else if (KeyIs(key, "y"))
        centre[0].y = ReadReal(value, 0.0);
    else if (KeyIs(key, "r"))
        radius = ReadReal(value, 0.1);
    else if (KeyIs(key, "sa"))
        startAngle = ReadReal(value, 0.0);
    else if (KeyIs(key, "aa"))
        arcAngle = ReadReal(value, kTwoPi);
    else if (KeyIs(key, "ta"))
        tiltAngle = ReadReal(value, 0.0);
    else if (KeyIs(key, "hr"))
        ratio = ReadReal(value, 1.0);
    else if (KeyIs(key, "flg"))
        fullCircle = ReadInt(value, 1);
    else if (KeyIs(key, "id1"))
        startPoint.markKind = ReadTruncated(value, 0.0);
    else if (KeyIs(key, "id2"))
        endPoint.markKind = ReadTruncated(value, 0.0);
    else if (KeyIs(key, "ia1"))
        startPoint.markAngle = ReadExpression(value);
    else if (KeyIs(key, "ia2"))
        endPoint.markAngle = ReadExpression(value);
    else if (KeyIs(key, "is1"))
        startPoint.markSize = ReadExpression(value);
    else if (KeyIs(key, "is2"))
        endPoint.markSize = ReadExpression(value);
    // The container's bounds update at the end of its record places the end
    // points; the common keys go to the base in every case.
    TZukei::ReadProperty(key, value);
}

void TEnko::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "ellipse");
    WriteRealKey(out, indent, "x", centre[0].x);
    WriteRealKey(out, indent, "y", centre[0].y);
    WriteRealKey(out, indent, "r", radius);
    WriteRealKey(out, indent, "sa", startAngle);
    WriteRealKey(out, indent, "aa", arcAngle);
    WriteRealKey(out, indent, "ta", tiltAngle);
    WriteRealKey(out, indent, "hr", ratio);
    WriteUnsignedKey(out, indent, "flg", fullCircle);
    WriteFlagKey(out, indent, "oflg", outlineFlag);
    WriteFlagKey(out, indent, "fflg", fillFlag);
    WriteSignedKey(out, indent, "id1", startPoint.markKind);
    WriteSignedKey(out, indent, "id2", endPoint.markKind);
    WriteRealKey(out, indent, "ia1", startPoint.markAngle);
    WriteRealKey(out, indent, "ia2", endPoint.markAngle);
    WriteRealKey(out, indent, "is1", startPoint.markSize);
    WriteRealKey(out, indent, "is2", endPoint.markSize);
    WriteCommon(out, indent);
}

// ------------------------------------------------------------- accessors

double TEnko::GetArcLength() const
{
    if (ratio != 1.0)
        return ArcLength(RadianArc(ShapeOf(*this)));
    return radius * arcAngle;
}

void TEnko::Reserved58() {}

double TEnko::GetX() const { return centre[0].x; }
double TEnko::GetY() const { return centre[0].y; }
double TEnko::GetRadius() const { return radius; }
double TEnko::GetStartAngle() const { return startAngle; }
double TEnko::GetArcAngle() const { return arcAngle; }
double TEnko::GetTiltAngle() const { return tiltAngle; }
double TEnko::GetRatio() const { return ratio; }
std::int32_t TEnko::GetFullCircle() const { return fullCircle; }

void TEnko::SetX(double value) { WillChange(); centre[0].x = value; }
void TEnko::SetY(double value) { WillChange(); centre[0].y = value; }
void TEnko::SetRadius(double value) { WillChange(); radius = value; }
void TEnko::SetStartAngle(double value) { WillChange(); startAngle = value; }
void TEnko::SetArcAngle(double value) { WillChange(); arcAngle = value; }
void TEnko::SetTiltAngle(double value) { WillChange(); tiltAngle = value; }
void TEnko::SetRatio(double value) { WillChange(); ratio = value; }
void TEnko::SetFullCircle(std::int32_t value) { WillChange(); fullCircle = value; }
