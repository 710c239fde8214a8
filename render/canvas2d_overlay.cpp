// Selection marks and rubber bands: everything drawn over the finished
// picture on OverlayCanvas (the paint box, or a copy of the picture while a
// band follows the mouse). Nothing here touches Bitmap. Points are world mm,
// mapped and rounded to whole pixels; colours are literal.

#include "render/canvas2d.h"

#include "render/pathcapture.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "platform/surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Half opening and barb length of the rubber band's arrowhead.
constexpr double kArrowHalfAngleDeg = 20.0;
constexpr double kArrowBarbPixels = 10.0;

// Pixel sums from which a point mark is not drawn (the 16-bit coordinate
// space the marks were made for).
constexpr std::int64_t kMarkCoordinateLimit = 32768;

// More sides than any screen needs; keeps the point buffer bounded however
// SegmentCount is set.
constexpr int kMaxSegmentCount = 1 << 16;

int ClampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// Angular step of an outline by its radius on the screen: coarse for the
// small marks drawn on every mouse move.
double ArcStep(double radiusPixels)
{
    if (radiusPixels < 10)
        return 0.6283185307179586;  // 36 degrees
    if (radiusPixels < 100)
        return 0.15707963267948966;  // 9 degrees
    if (radiusPixels < 500)
        return 0.08726646259971647;  // 5 degrees
    return 0.02181661564992912;      // 1.25 degrees
}

// Steps of at most step that cover span, the last one ending at the end of
// the span; a last step shorter than a millionth of a step is rounding, not a
// step of its own. The picture's arcs are stepped the same way, so that a
// rubber band and the figure it becomes have the same pixels.
int StepCount(double span, double step)
{
    if (!(span > 0.0))
        return 1;
    const double n = std::ceil(span / step - 1e-6);
    return n < 1.0 ? 1 : int(n);
}

// The pen style of a style ordinal of the overlay lines; ordinals the pens
// do not have draw solid.
PenStyle PenStyleOfOrdinal(int style)
{
    switch (style) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    case 4: return PenStyle::DashDotDot;
    case 5: return PenStyle::Clear;
    case 6: return PenStyle::InsideFrame;
    default: return PenStyle::Solid;
    }
}

bool Finite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// The end of a sweep from start: a turn further when it lies before start,
// and never more than one turn (a longer sweep would only go round again).
double SweepEnd(double start, double end)
{
    if (start > end)
        end += kTwoPi;
    if (end - start > kTwoPi)
        end = start + kTwoPi;
    return end;
}

}  // namespace

// ---- marks ----

void TDCanvas2d::DrawHandle(int size, double x, double y)
{
    if (!OverlayCanvas)
        return;
    const QPoint p = PixelOf(x, y);
    const std::int64_t s = size;
    const std::int64_t left = std::int64_t(p.x()) - s / 2;
    const std::int64_t top = std::int64_t(p.y()) - s / 2;
    const PenStyle penStyle = OverlayCanvas->Pen().style;
    const BrushStyle brushStyle = OverlayCanvas->Brush().style;
    SetOverlayPenMode(pmCopy);
    OverlayCanvas->SetPenStyle(PenStyle::Solid);
    OverlayCanvas->SetBrushStyle(BrushStyle::Solid);
    const QPoint corners[4] = {
        QPoint(ClampToInt(left), ClampToInt(top)),
        QPoint(ClampToInt(left), ClampToInt(top + s)),
        QPoint(ClampToInt(left + s), ClampToInt(top + s)),
        QPoint(ClampToInt(left + s), ClampToInt(top)),
    };
    OverlayCanvas->Polygon(corners);
    OverlayCanvas->SetBrushStyle(brushStyle);
    OverlayCanvas->SetPenStyle(penStyle);
}

void TDCanvas2d::DrawOverlayPointMark(double x, double y)
{
    CurrentPoint = {x, y};
    if (!OverlayCanvas || std::fabs(ScaleY) < 0.1)
        return;
    const QPoint p = PixelOf(x, y);
    OverlayCanvas->SetBrushStyle(BrushStyle::Solid);
    OverlayCanvas->SetBrushColor(OverlayCanvas->Pen().color);
    const std::int64_t left = std::int64_t(p.x()) - 2, right = std::int64_t(p.x()) + 2;
    const std::int64_t top = std::int64_t(p.y()) - 2, bottom = std::int64_t(p.y()) + 2;
    if (left + right < kMarkCoordinateLimit && top + bottom < kMarkCoordinateLimit &&
        left + top + right + bottom < kMarkCoordinateLimit)
        OverlayCanvas->Ellipse(ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom));
}

void TDCanvas2d::DrawOverlayCircleMark(int size, double x, double y)
{
    if (!OverlayCanvas)
        return;
    const QPoint p = PixelOf(x, y);
    const std::int64_t half = size / 2;
    OverlayCanvas->Ellipse(ClampToInt(p.x() - half), ClampToInt(p.y() - half), ClampToInt(p.x() + half + 1),
                           ClampToInt(p.y() + half + 1));
}

// ---- lines ----

void TDCanvas2d::OverlayMoveTo(double x, double y)
{
    CurrentPoint = {x, y};
    if (!OverlayCanvas)
        return;
    const QPoint p = PixelOf(x, y);
    OverlayCanvas->MoveTo(p.x(), p.y());
}

void TDCanvas2d::OverlayLineTo(double x, double y)
{
    DrawOverlayLine(5, CurrentPoint.x, CurrentPoint.y, x, y);
}

void TDCanvas2d::DrawOverlayLine(int style, double x1, double y1, double x2, double y2)
{
    OverlaySegment(style, x1, y1, x2, y2, false);
}

void TDCanvas2d::DrawOverlayArrowLine(int style, double x1, double y1, double x2, double y2)
{
    OverlaySegment(style, x1, y1, x2, y2, true);
}

void TDCanvas2d::OverlaySegment(int style, double x1, double y1, double x2, double y2, bool arrow)
{
    const TABox window = MakeTABox(Window.left, Window.bottom, Window.right, Window.top);
    TALine visible;
    if (OverlayCanvas && ClipLineToBox(window, MakeTALine(x1, y1, x2, y2), visible)) {
        if (arrow) {
            // The head lies on the line behind its tip, so the direction
            // handed over points from the tip back to the start.
            LineEndStyle tip;
            tip.X = visible.x2;
            tip.Y = visible.y2;
            tip.Kind = 1;
            tip.Angle = kArrowHalfAngleDeg;
            tip.Size = std::fabs(ScaleY) > 0 ? kArrowBarbPixels / std::fabs(ScaleY) : 0.0;
            DrawOverlayArrowHead(tip, VectorAngleDeg(visible.x1, visible.y1, visible.x2, visible.y2) + 180.0);
        }
        const QPoint a = PixelOf(visible.x1, visible.y1);
        const QPoint b = PixelOf(visible.x2, visible.y2);
        if (style == 5) {
            StyleLine.PenPos.x = a.x();
            StyleLine.PenPos.y = a.y();
            StyleLine.LineTo(OverlayCanvas, b.x(), b.y());
        } else {
            OverlayCanvas->SetPenStyle(PenStyleOfOrdinal(style));
            OverlayCanvas->MoveTo(a.x(), a.y());
            OverlayCanvas->LineTo(b.x(), b.y());
        }
    }
    if (!InCurve)
        StyleLine.SetPhase(0);
    CurrentPoint = {x2, y2};
}

void TDCanvas2d::DrawOverlayRotatedBox(double x1, double y1, double x2, double y2, double angleDeg)
{
    if (!OverlayCanvas)
        return;
    const double a = angleDeg * (kTwoPi / 360.0);
    const double b = a - kTwoPi / 4;
    double f1x = 0, f1y = 0, f2x = 0, f2y = 0;
    FootOfPerpendicular(MakeTALine(x1 + 100 * std::cos(a), y1 + 100 * std::sin(a), x1, y1), f1x, f1y, x2, y2);
    FootOfPerpendicular(MakeTALine(x1 + 100 * std::cos(b), y1 + 100 * std::sin(b), x1, y1), f2x, f2y, x2, y2);
    const QPoint p1 = PixelOf(x1, y1);
    const QPoint p2 = PixelOf(x2, y2);
    const QPoint f1 = PixelOf(f1x, f1y);
    const QPoint f2 = PixelOf(f2x, f2y);
    OverlayCanvas->MoveTo(p1.x(), p1.y());
    OverlayCanvas->LineTo(f1.x(), f1.y());
    OverlayCanvas->LineTo(p2.x(), p2.y());
    OverlayCanvas->LineTo(f2.x(), f2.y());
    OverlayCanvas->LineTo(p1.x(), p1.y());
}

// ---- curves ----

void TDCanvas2d::DrawOverlayArc(double cx, double cy, double r, double ratio, double start, double end,
                                double rotation)
{
    if (!(r >= 1e-6))
        return;
    const double radiusPixels = std::fabs(r * ScaleY);
    if (!(radiusPixels >= 1))
        return;
    if (!Finite(cx, cy, ratio, rotation) || !Finite(r, start, end, 0))
        return;
    const double step = ArcStep(radiusPixels);
    end = SweepEnd(start, end);
    double x = 0, y = 0;
    EllipsePoint(cx, cy, r, ratio, rotation, start, x, y);
    CurrentPoint = {x, y};
    const int steps = StepCount(end - start, step);
    if (OverlayCanvas && StyleLine.DrawsSolid() && OverlayCanvas->Pen().width <= 1) {
        // A whole arc of the moving selection (thousands per mouse move):
        // when it lies inside the window no segment needs clipping, and the
        // segments go to the overlay in one call, drawn as OverlayLineTo
        // would draw them one by one.
        const TABox window = MakeTABox(Window.left, Window.bottom, Window.right, Window.top);
        const double ct = std::cos(rotation), st = std::sin(rotation);
        arcPoints_.clear();
        bool inside = std::isfinite(x) && std::isfinite(y) && BoxOutcode(window, x, y) == 0;
        arcPoints_.push_back(PixelOf(x, y));
        for (int i = 1; i <= steps && inside; ++i) {
            EllipsePointTurned(cx, cy, r, ratio, ct, st, i == steps ? end : start + i * step, x, y);
            inside = std::isfinite(x) && std::isfinite(y) && BoxOutcode(window, x, y) == 0;
            arcPoints_.push_back(PixelOf(x, y));
        }
        if (inside) {
            OverlayCanvas->SetPenStyle(PenStyle::Solid);
            OverlayCanvas->LineSegments(arcPoints_);
            StyleLine.PenPos.x = arcPoints_.back().x();
            StyleLine.PenPos.y = arcPoints_.back().y();
            CurrentPoint = {x, y};
            InCurve = false;
            StyleLine.SetPhase(0);
            return;
        }
        EllipsePoint(cx, cy, r, ratio, rotation, start, x, y);
    }
    InCurve = true;
    for (int i = 1; i <= steps; ++i) {
        EllipsePoint(cx, cy, r, ratio, rotation, i == steps ? end : start + i * step, x, y);
        OverlayLineTo(x, y);
    }
    InCurve = false;
    StyleLine.SetPhase(0);
}

void TDCanvas2d::AppendOverlayCurve(double cx, double cy, double r, double ratio, double rotation, double start,
                                    double end, double step)
{
    double x = 0, y = 0;
    EllipsePoint(cx, cy, r, ratio, rotation, start, x, y);
    overlayPoints_.push_back(CurvePointTo(x, y));
    const int steps = StepCount(end - start, step);
    for (int i = 1; i <= steps; ++i) {
        EllipsePoint(cx, cy, r, ratio, rotation, i == steps ? end : start + i * step, x, y);
        overlayPoints_.push_back(CurvePointTo(x, y));
    }
}

void TDCanvas2d::FillOverlayEllipse(double cx, double cy, double r, double ratio, double rotation)
{
    if (!(r >= 1e-6) || SegmentCount < 1 || !(std::fabs(r * ScaleY) >= 1))
        return;
    if (!OverlayCanvas || !Finite(cx, cy, ratio, rotation) || !std::isfinite(r))
        return;
    const int segments = std::min(SegmentCount, kMaxSegmentCount);
    overlayPoints_.clear();
    overlayPoints_.reserve(std::size_t(segments) + 3);
    InCurve = true;
    AppendOverlayCurve(cx, cy, r, ratio, rotation, 0.0, kTwoPi, kTwoPi / segments);
    OverlayCanvas->Polygon(overlayPoints_);
    InCurve = false;
    StyleLine.SetPhase(0);
}

void TDCanvas2d::FillOverlayArc(double cx, double cy, double r, double ratio, double start, double end,
                                double rotation)
{
    if (!(r >= 1e-6) || SegmentCount < 1 || !(std::fabs(r * ScaleY) >= 1))
        return;
    if (!OverlayCanvas || !Finite(cx, cy, ratio, rotation) || !Finite(r, start, end, 0))
        return;
    const int segments = std::min(SegmentCount, kMaxSegmentCount);
    end = SweepEnd(start, end);
    overlayPoints_.clear();
    overlayPoints_.reserve(std::size_t(segments) + 3);
    InCurve = true;
    AppendOverlayCurve(cx, cy, r, ratio, rotation, start, end, kTwoPi / segments);
    overlayPoints_.push_back(CurvePointTo(cx, cy));
    OverlayCanvas->Polygon(overlayPoints_);
    InCurve = false;
    StyleLine.SetPhase(0);
}

// ---- shapes ----

void TDCanvas2d::FillOverlayQuad(const XY& p0, const XY& p3, const XY& p1, const XY& p2)
{
    if (!OverlayCanvas)
        return;
    const QPoint corners[4] = {PixelOf(p0.x, p0.y), PixelOf(p1.x, p1.y), PixelOf(p2.x, p2.y), PixelOf(p3.x, p3.y)};
    OverlayCanvas->Polygon(corners);
}

void TDCanvas2d::DrawOverlayFace(TColor colour0, TColor colour1, const XY& p0, const XY& p1, const XY& p2,
                                 const XY& p3, TColor colour2, TColor colour3, int style0, int style1, int style2,
                                 int style3)
{
    if (!OverlayCanvas)
        return;
    FillOverlayQuad(p0, p3, p1, p2);
    OverlayMoveTo(p0.x, p0.y);
    const TColor colours[4] = {colour0, colour1, colour2, colour3};
    const int styles[4] = {style0, style1, style2, style3};
    const XY* ends[4] = {&p1, &p2, &p3, &p0};
    for (int i = 0; i < 4; ++i) {
        SetOverlayPenRGB(colours[i]);
        SetOverlayPenStyle(styles[i]);
        OverlayLineTo(ends[i]->x, ends[i]->y);
    }
    // A last side outside the window left its own style on the pen.
    OverlayCanvas->SetPenStyle(PenStyle::Solid);
}

void TDCanvas2d::DrawOverlayPolygon(const XY* vertices, int count)
{
    if (!OverlayCanvas || !vertices || count < 2)
        return;
    overlayPoints_.clear();
    for (int i = 0; i < count; ++i)
        overlayPoints_.push_back(PixelOf(vertices[i].x, vertices[i].y));
    OverlayCanvas->Polygon(overlayPoints_);
}

void TDCanvas2d::DrawOverlayBezier(const XY* points, int count)
{
    if (!OverlayCanvas || !points || count < 2)
        return;
    overlayPoints_.clear();
    for (int i = 0; i < count; ++i)
        overlayPoints_.push_back(PixelOf(points[i].x, points[i].y));
    // Refused unless one start point and three points per curve.
    OverlayCanvas->PolyBezier(overlayPoints_);
}

void TDCanvas2d::DrawOverlayBoxFrame(int anchor, TAQuad& quad, double x, double y, double width, double height,
                                     double angleRad)
{
    const double w = width, h = height;
    double left = x, right = x + w, bottom = y - h, top = y;  // the top-left corner at (x, y)
    switch (anchor) {
    case 1: left = x, right = x + w, bottom = y - h / 2, top = y + h / 2; break;
    case 2: left = x, right = x + w, bottom = y, top = y + h; break;
    case 3: left = x - w / 2, right = x + w / 2, bottom = y, top = y + h; break;
    case 4: left = x - w, right = x, bottom = y, top = y + h; break;
    case 5: left = x - w, right = x, bottom = y - h / 2, top = y + h / 2; break;
    case 6: left = x - w, right = x, bottom = y - h, top = y; break;
    case 7: left = x - w / 2, right = x + w / 2, bottom = y - h, top = y; break;
    case 8: left = x - w / 2, right = x + w / 2, bottom = y - h / 2, top = y + h / 2; break;
    default: break;
    }
    const double c = std::cos(angleRad), s = std::sin(angleRad);
    const auto turned = [&](double cx, double cy, double& ox, double& oy) {
        ox = x + (cx - x) * c - (cy - y) * s;
        oy = y + (cx - x) * s + (cy - y) * c;
    };
    turned(left, bottom, quad.x1, quad.y1);
    turned(left, top, quad.x2, quad.y2);
    turned(right, top, quad.x3, quad.y3);
    turned(right, bottom, quad.x4, quad.y4);
    if (OverlayCanvas) {
        const QPoint p1 = PixelOf(quad.x1, quad.y1);
        const QPoint p2 = PixelOf(quad.x2, quad.y2);
        const QPoint p3 = PixelOf(quad.x3, quad.y3);
        const QPoint p4 = PixelOf(quad.x4, quad.y4);
        OverlayCanvas->MoveTo(p1.x(), p1.y());
        OverlayCanvas->LineTo(p2.x(), p2.y());
        OverlayCanvas->LineTo(p3.x(), p3.y());
        OverlayCanvas->LineTo(p4.x(), p4.y());
        OverlayCanvas->LineTo(p1.x(), p1.y());
    }
    StyleLine.SetPhase(0);
}

void TDCanvas2d::DrawOverlayPath(const TDPointInfo* nodes, int count)
{
    if (!OverlayCanvas || !nodes || count < 2)
        return;
    TPath path;
    for (int i = 0; i < count; ++i) {
        const QPoint p = PixelOf(nodes[i].x, nodes[i].y);
        path.Add(TPathPoint{p.x(), p.y(), nodes[i].kind, nodes[i].closeFlag});
    }
    path.Stroke(*OverlayCanvas);
}
