// Lines, arcs, ellipses and quadrilaterals on the canvas's picture.

#include "render/canvas2d.h"

#include "geometry/hittest.h"
#include "geometry/records.h"
#include "geometry/turns.h"
#include "render/ellipsewalk.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <span>

namespace {

using ellipse_walk::EllipseWalk;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Steps of at most step that cover span; a last step shorter than a
// millionth of a step is rounding, not a step of its own.
int StepCount(double span, double step)
{
    if (!(span > 0.0))
        return 1;
    const double n = std::ceil(span / step - 1e-6);
    return n < 1.0 ? 1 : int(n);
}

// The step of ArcStepAt with its cosine and sine, worked out once for the
// few steps there are rather than for every arc.
struct ArcStep {
    double step, cosine, sine;
};

const ArcStep& ArcStepFor(double rho)
{
    static const auto make = [](double step) { return ArcStep{step, std::cos(step), std::sin(step)}; };
    static const ArcStep steps[] = {make(ArcStepAt(1)), make(ArcStepAt(10)), make(ArcStepAt(100)),
                                    make(ArcStepAt(500))};
    return steps[rho < 10 ? 0 : rho < 100 ? 1 : rho < 500 ? 2 : 3];
}

}  // namespace

double ArcStepAt(double rho)
{
    if (rho < 10)
        return std::numbers::pi / 5;  // 36 degrees
    if (rho < 100)
        return std::numbers::pi / 20;  // 9 degrees
    if (rho < 500)
        return std::numbers::pi / 36;  // 5 degrees
    return std::numbers::pi / 144;     // 1.25 degrees
}

void TDCanvas2d::EllipsePoint(double cx, double cy, double r, double ratio, double rotation, double a, double& x,
                              double& y)
{
    EllipsePointTurned(cx, cy, r, ratio, std::cos(rotation), std::sin(rotation), a, x, y);
}

void TDCanvas2d::SetCurrentPoint(double x, double y)
{
    CurrentPoint = PointD{x, y};
}

void TDCanvas2d::MoveTo(double x, double y)
{
    CurrentPoint = PointD{x, y};
    if (Bitmap) {
        const QPoint p = PixelOf(x, y);
        Bitmap->MoveTo(p.x(), p.y());
    }
}

void TDCanvas2d::LineTo(double x, double y)
{
    DrawLine(CurrentPoint.x, CurrentPoint.y, x, y);
}

void TDCanvas2d::DrawLine(double x1, double y1, double x2, double y2)
{
    // A segment wholly in the window, as most are, is its own clipped part
    // (false for ends that are not finite, which the clipping refuses).
    if (InWindow(x1, y1) && InWindow(x2, y2)) {
        DrawLineInWindow(x1, y1, x2, y2);
        return;
    }
    // The clipped ends; the records of the clipping (which carry names)
    // are made only for a segment that needs it.
    if (Bitmap) {
        TALine out;
        if (ClipLineToBox(MakeTABox(Window.left, Window.bottom, Window.right, Window.top),
                          MakeTALine(x1, y1, x2, y2), out))
            DrawShownSegment(out.x1, out.y1, out.x2, out.y2);
    }
    if (!InCurve)
        StyleLine.SetPhase(0);
    CurrentPoint = PointD{x2, y2};
}

void TDCanvas2d::DrawLineInWindow(double x1, double y1, double x2, double y2)
{
    if (Bitmap)
        DrawShownSegment(x1, y1, x2, y2);
    if (!InCurve)
        StyleLine.SetPhase(0);
    CurrentPoint = PointD{x2, y2};
}

inline void TDCanvas2d::DrawShownSegment(double x1, double y1, double x2, double y2)
{
    const QPoint a = PixelOf(x1, y1);
    const QPoint b = PixelOf(x2, y2);
    // Most lines drawn are solid, and short.
    if (StyleLine.DrawsSolid()) {
        DrawSolidPixels(a, b);
    } else {
        StyleLine.PenPos.x = a.x();
        StyleLine.PenPos.y = a.y();
        StyleLine.LineTo(Bitmap.get(), b.x(), b.y());
    }
}

void TDCanvas2d::DrawPointMark(double x, double y)
{
    CurrentPoint = PointD{x, y};
    if (!Bitmap || !(std::fabs(ScaleY) >= 0.1))
        return;
    double X = x, Y = y;
    WorldToScreen(X, Y);
    const long long L = RoundPixel(X - 2), T = RoundPixel(Y - 2), R = RoundPixel(X + 2), B = RoundPixel(Y + 2);
    Bitmap->SetBrush(SurfaceBrush{Bitmap->Pen().color, BrushStyle::Solid});
    if (L + R < 32768 && T + B < 32768 && L + T + R + B < 32768)
        Bitmap->Ellipse(int(L), int(T), int(R), int(B));
}

QPoint TDCanvas2d::CurvePointTo(double x, double y)
{
    QPoint result;
    if (!InCurve) {
        TALine out;
        result = ClipLineToBox(MakeTABox(Window.left, Window.bottom, Window.right, Window.top),
                               MakeTALine(CurrentPoint.x, CurrentPoint.y, x, y), out)
                     ? PixelOf(out.x2, out.y2)
                     : PixelOf(x, y);
        StyleLine.SetPhase(0);
    } else {
        result = PixelOf(x, y);
    }
    CurrentPoint = PointD{x, y};
    return result;
}

bool TDCanvas2d::ReserveArcLine(int count)
{
    arcLine_.clear();
    if (arcLine_.capacity() >= std::size_t(count))
        return true;
    try {
        arcLine_.reserve(std::size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void TDCanvas2d::DrawArcKnowing(double cx, double cy, double r, double ratio, double start, double end,
                                double rotation, const KnownAngleTurns* known)
{
    if (!(r >= 0.000001))
        return;
    const double rho = std::fabs(r * ScaleY);
    if (!(rho >= 1.0))
        return;
    if (!std::isfinite(start) || !std::isfinite(end))
        return;
    const ArcStep& step = ArcStepFor(rho);
    if (start > end)
        end += kTwoPi;
    // Angles come from files: more than one turn only retraces the curve.
    if (end - start > kTwoPi)
        end = start + kTwoPi;
    const int steps = StepCount(end - start, step.step);
    EllipseWalk walk(cx, cy, r, ratio, rotation, start, step.cosine, step.sine, known);
    double x, y;
    walk.Point(x, y);
    CurrentPoint = PointD{x, y};
    InCurve = true;
    if (Bitmap && walk.Inside(Window.left, Window.bottom, Window.right, Window.top)) {
        // Wholly in view: no segment needs clipping, and each one starts at
        // the pixel where the one before it ended.
        QPoint a = PixelOf(x, y);
        // The points of a small arc (most arcs of a small picture) are kept
        // on the stack, a bigger one's in the canvas's list.
        // Left unset: each point is written before it is read.
        alignas(QPoint) unsigned char onStack[16 * sizeof(QPoint)];
        QPoint* points = nullptr;
        if (StyleLine.DrawsSolid() && steps >= 1) {
            if (steps < 16) {
                points = reinterpret_cast<QPoint*>(onStack);
            } else if (ReserveArcLine(steps + 1)) {
                arcLine_.resize(std::size_t(steps) + 1);
                points = arcLine_.data();
            }
        }
        if (points != nullptr) {
            // Solid: the segments go to the surface at once, which reads its
            // tools once for all of them rather than once for each.
            points[0] = a;
            walk.PixelsTo(steps, end, *this, points, x, y);
            Bitmap->SetPenStyle(PenStyle::Solid);
            Bitmap->LineSegments(std::span<const QPoint>(points, std::size_t(steps) + 1));
            StyleLine.PenPos.x = points[steps].x();
            StyleLine.PenPos.y = points[steps].y();
            CurrentPoint = PointD{x, y};
            InCurve = false;
            StyleLine.SetPhase(0);
            return;
        }
        for (int i = 1; i <= steps; ++i) {
            walk.StepTo(i, steps, end, x, y);
            const QPoint b = PixelOf(x, y);
            StyleLine.PenPos.x = a.x();
            StyleLine.PenPos.y = a.y();
            StyleLine.LineTo(Bitmap.get(), b.x(), b.y());
            a = b;
        }
        CurrentPoint = PointD{x, y};
    } else if (Bitmap && StyleLine.DrawsSolid()) {
        // Partly in view: a step with both ends in the window is drawn as
        // DrawLine draws it, each end's pixel worked out once; the others
        // go through DrawLine to be cut.
        bool fromIn = InWindow(x, y);
        QPoint a = fromIn ? PixelOf(x, y) : QPoint();
        for (int i = 1; i <= steps; ++i) {
            walk.StepTo(i, steps, end, x, y);
            const bool toIn = InWindow(x, y);
            if (fromIn && toIn) {
                const QPoint b = PixelOf(x, y);
                DrawSolidPixels(a, b);
                CurrentPoint = PointD{x, y};
                a = b;
            } else {
                LineTo(x, y);
                if (toIn)
                    a = PixelOf(x, y);
            }
            fromIn = toIn;
        }
    } else {
        for (int i = 1; i <= steps; ++i) {
            walk.StepTo(i, steps, end, x, y);
            LineTo(x, y);
        }
    }
    InCurve = false;
    StyleLine.SetPhase(0);
}

void TDCanvas2d::FillEllipse(double cx, double cy, double r, double ratio, double rotation)
{
    if (!Bitmap || !(r >= 0.000001) || SegmentCount < 1 || !(std::fabs(r * ScaleY) >= 1.0))
        return;
    const int segments = SegmentCount;
    const double step = kTwoPi / segments;
    curvePoints_.clear();
    curvePoints_.reserve(std::size_t(segments) + 3);
    InCurve = true;
    EllipseWalk walk(cx, cy, r, ratio, rotation, 0.0, step);
    double x, y;
    walk.Point(x, y);
    curvePoints_.push_back(CurvePointTo(x, y));
    for (int i = 1; i <= segments; ++i) {
        walk.StepTo(i, segments, kTwoPi, x, y);
        curvePoints_.push_back(CurvePointTo(x, y));
    }
    Bitmap->Polygon(curvePoints_);
    InCurve = false;
    StyleLine.SetPhase(0);
}

void TDCanvas2d::FillArc(double cx, double cy, double r, double ratio, double start, double end, double rotation)
{
    if (!Bitmap || !(r >= 0.000001) || SegmentCount < 1 || !(std::fabs(r * ScaleY) >= 1.0))
        return;
    if (!std::isfinite(start) || !std::isfinite(end))
        return;
    if (start > end)
        end += kTwoPi;
    // Angles come from files; the sector of more than one turn is the whole
    // ellipse, and the point buffer holds one turn.
    if (end - start > kTwoPi)
        end = start + kTwoPi;
    const int segments = SegmentCount;
    const double step = kTwoPi / segments;
    const int steps = StepCount(end - start, step);
    curvePoints_.clear();
    curvePoints_.reserve(std::size_t(segments) + 3);
    InCurve = true;
    curvePoints_.push_back(CurvePointTo(cx, cy));
    EllipseWalk walk(cx, cy, r, ratio, rotation, start, step);
    double x, y;
    walk.Point(x, y);
    curvePoints_.push_back(CurvePointTo(x, y));
    for (int i = 1; i <= steps; ++i) {
        walk.StepTo(i, steps, end, x, y);
        curvePoints_.push_back(CurvePointTo(x, y));
    }
    Bitmap->Polygon(curvePoints_);
    InCurve = false;
    StyleLine.SetPhase(0);
}

void TDCanvas2d::FillQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    if (!Bitmap)
        return;
    // Corners 3 and 4 of a solid lie across from 2 and 1: the outline runs
    // 1, 3, 4, 2 so that it does not cross itself.
    const QPoint points[4] = {PixelOf(x1, y1), PixelOf(x3, y3), PixelOf(x4, y4), PixelOf(x2, y2)};
    Bitmap->Polygon(points);
}

void TDCanvas2d::DrawFace(const XY& p1, const XY& p2, const XY& p3, const XY& p4, TColor c1, TColor c2, TColor c3,
                          TColor c4, int t1, int t2, int t3, int t4)
{
    if (Bitmap)
        Bitmap->SetBrush(SurfaceBrush{clWhite, BrushStyle::Clear});
    const XY* corners[5] = {&p1, &p2, &p3, &p4, &p1};
    const TColor colours[4] = {c1, c2, c3, c4};
    const int types[4] = {t1, t2, t3, t4};
    MoveTo(p1.x, p1.y);
    for (int k = 0; k < 4; ++k) {
        SetPenRGB(colours[k]);
        SetPenStyle(types[k]);
        LineTo(corners[k + 1]->x, corners[k + 1]->y);
    }
}

void TDCanvas2d::DrawClosedVertexPolyline(const XY* vertices, int count)
{
    if (vertices == nullptr || count < 2)
        return;
    for (int i = 0; i < count; ++i) {
        const XY& a = vertices[i];
        const XY& b = vertices[i + 1 < count ? i + 1 : 0];
        DrawLine(a.x, a.y, b.x, b.y);
    }
}
