// Arcs, ellipses and sectors step from point to point by turning the unit
// point by a fixed angle. They must light the same pixels as tracing every
// point from its own sine and cosine did: the tracing is kept here, over the
// canvas's public operations, and both draw the same random shapes.
#include "render/canvas2d.h"

#include "geometry/turns.h"
#include "platform/surface.h"
#include "render/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kWidth = 160;
constexpr int kHeight = 120;

int StepCount(double span, double step)
{
    if (!(span > 0.0))
        return 1;
    const double n = std::ceil(span / step - 1e-6);
    return n < 1.0 ? 1 : int(n);
}

void PointAt(double cx, double cy, double r, double ratio, double rotation, double a, double& x, double& y)
{
    const double ca = std::cos(a), sa = std::sin(a);
    const double ct = std::cos(rotation), st = std::sin(rotation);
    x = cx + r * ca * ct - ratio * r * sa * st;
    y = cy + ratio * r * sa * ct + r * ca * st;
}

void TracedArc(TDCanvas2d& c, double cx, double cy, double r, double ratio, double start, double end, double rotation)
{
    if (!(r >= 0.000001))
        return;
    const double rho = std::fabs(r * c.ScaleY);
    if (!(rho >= 1.0) || !std::isfinite(start) || !std::isfinite(end))
        return;
    const double step = ArcStepAt(rho);
    if (start > end)
        end += kTwoPi;
    if (end - start > kTwoPi)
        end = start + kTwoPi;
    double x, y;
    PointAt(cx, cy, r, ratio, rotation, start, x, y);
    c.SetCurrentPoint(x, y);
    c.InCurve = true;
    const int steps = StepCount(end - start, step);
    for (int i = 1; i <= steps; ++i) {
        PointAt(cx, cy, r, ratio, rotation, i == steps ? end : start + i * step, x, y);
        c.LineTo(x, y);
    }
    c.InCurve = false;
    c.StyleLine.SetPhase(0);
}

// The fills' outline: from the centre for a sector, then the points.
void TracedFill(TDCanvas2d& c, double cx, double cy, double r, double ratio, double start, double end,
                double rotation, bool sector)
{
    if (!(r >= 0.000001) || !(std::fabs(r * c.ScaleY) >= 1.0))
        return;
    if (start > end)
        end += kTwoPi;
    if (end - start > kTwoPi)
        end = start + kTwoPi;
    const double step = kTwoPi / c.SegmentCount;
    const int steps = sector ? StepCount(end - start, step) : c.SegmentCount;
    std::vector<QPoint> points;
    c.InCurve = true;
    if (sector)
        points.push_back(c.CurvePointTo(cx, cy));
    double x, y;
    PointAt(cx, cy, r, ratio, rotation, start, x, y);
    points.push_back(c.CurvePointTo(x, y));
    for (int i = 1; i <= steps; ++i) {
        PointAt(cx, cy, r, ratio, rotation, i == steps ? end : start + i * step, x, y);
        points.push_back(c.CurvePointTo(x, y));
    }
    c.Bitmap->Polygon(points);
    c.InCurve = false;
    c.StyleLine.SetPhase(0);
}

struct Shape {
    double cx, cy, r, ratio, start, end, rotation;
    int type;
};

class ArcWalkTest : public testing::Test {
protected:
    std::unique_ptr<TDCanvas2d> Make(double pixelsPerMm)
    {
        auto canvas = std::make_unique<TDCanvas2d>(kWidth, kHeight, &palette);
        canvas->SetWindow(0, 0, 1, kHeight / pixelsPerMm);
        canvas->Bitmap->FillRect(0, 0, kWidth, kHeight, clWhite);
        canvas->SetPenRGB(0x0000FF);
        canvas->SetBrushRGB(0x00FF00);
        return canvas;
    }

    // Random shapes on views of several zooms: small and large radii (every
    // step size), ellipses turned or not, some reaching out of the view.
    std::vector<std::pair<double, Shape>> Shapes()
    {
        std::mt19937 random(4242);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double zooms[] = {0.5, 2.0, 7.3, 40.0};
        std::vector<std::pair<double, Shape>> shapes;
        for (int i = 0; i < 400; ++i) {
            const double zoom = zooms[i % 4];
            const double w = kWidth / zoom, h = kHeight / zoom;
            Shape s;
            s.cx = (unit(random) * 1.4 - 0.2) * w;
            s.cy = (unit(random) * 1.4 - 0.2) * h;
            s.r = (0.2 + unit(random) * (i % 7 == 0 ? 900.0 : 80.0)) / zoom;
            s.ratio = i % 3 == 0 ? 0.2 + unit(random) * 1.5 : 1.0;
            s.start = (unit(random) - 0.5) * 4 * kTwoPi;
            s.end = i % 5 == 0 ? s.start + kTwoPi : (unit(random) - 0.5) * 4 * kTwoPi;
            s.rotation = i % 2 ? unit(random) * kTwoPi : 0.0;
            s.type = 1 + i % 9;
            shapes.emplace_back(zoom, s);
        }
        return shapes;
    }

    static void ExpectSamePixels(const TDCanvas2d& a, const TDCanvas2d& b, int shape)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(a.Bitmap->Pixel(x, y), b.Bitmap->Pixel(x, y)) << "shape " << shape << " at " << x << "," << y;
    }

    // The arc drawn and traced on two canvases of the zoom, each set up by
    // view first: the same pixels and the same point at the end.
    void ExpectWalkedAsTraced(double zoom, const Shape& s, int n,
                              const std::function<void(TDCanvas2d&)>& view = [](TDCanvas2d&) {})
    {
        auto walked = Make(zoom);
        auto traced = Make(zoom);
        for (TDCanvas2d* c : {walked.get(), traced.get()}) {
            view(*c);
            c->SetPenStyle(s.type);
        }
        walked->DrawArc(s.cx, s.cy, s.r, s.ratio, s.start, s.end, s.rotation);
        TracedArc(*traced, s.cx, s.cy, s.r, s.ratio, s.start, s.end, s.rotation);
        ExpectSamePixels(*walked, *traced, n);
        EXPECT_EQ(walked->CurrentPoint.x, traced->CurrentPoint.x) << n;
        EXPECT_EQ(walked->CurrentPoint.y, traced->CurrentPoint.y) << n;
    }

    TDPalette palette;
};

TEST_F(ArcWalkTest, ArcsLightThePixelsOfTheTracedArcs)
{
    int n = 0;
    for (const auto& [zoom, s] : Shapes())
        ExpectWalkedAsTraced(zoom, s, n++);
}

// Views whose pixels lie left of and above the picture, and beyond the
// pixel bound, round their points as the traced arcs do.
TEST_F(ArcWalkTest, ArcsOnViewsFarFromThePictureLightThePixelsOfTheTracedArcs)
{
    int n = 0;
    for (const auto& [zoom, s] : Shapes()) {
        for (const int offset : {-37, -1500000000, 1500000000})
            ExpectWalkedAsTraced(zoom, s, n, [&](TDCanvas2d& c) {
                c.SetViewport(offset, offset / 2, kWidth, kHeight);
                c.SetWindow(0, 0, 1, kHeight / zoom);
            });
        ++n;
    }
}

// An arc given the cosines and sines of angles it may need takes only
// those of its own start and end, and lights what it lights without them.
TEST_F(ArcWalkTest, ArcsGivenTurnsAtHandLightThePixelsTheyLightWithout)
{
    const Turn wrong{0.6, 0.8};
    const auto known = [](double a0, Turn t0, double a1, Turn t1) {
        KnownAngleTurns k;
        k.angle[0] = a0;
        k.turn[0] = t0;
        k.angle[1] = a1;
        k.turn[1] = t1;
        return k;
    };
    std::vector<std::pair<double, Shape>> shapes = Shapes();
    // Ends at zeros of either sign, and a whole turn from a zero.
    for (const double zero : {0.0, -0.0}) {
        shapes.push_back({7.3, Shape{8.0, 8.0, 3.0, 1.0, zero, 2.0, 0.0, 1}});
        shapes.push_back({7.3, Shape{8.0, 8.0, 3.0, 0.5, -1.5, zero, 0.4, 1}});
        shapes.push_back({7.3, Shape{8.0, 8.0, 3.0, 1.0, zero, kTwoPi, 0.0, 1}});
    }
    int n = 0;
    for (const auto& [zoom, s] : shapes) {
        const KnownAngleTurns cases[] = {
            known(s.start, TurnOf(s.start), s.end, TurnOf(s.end)),
            known(s.end, TurnOf(s.end), s.start, TurnOf(s.start)),
            known(s.start, TurnOf(s.start), s.end + 1.0, wrong),
            known(s.end, TurnOf(s.end), s.start + 1.0, wrong),
            // Nothing of its own: wrong turns for other angles and for zero.
            known(s.start + 0.5, wrong, s.end - 0.5, wrong),
            known(0.0, wrong, -0.0, wrong),
        };
        for (const KnownAngleTurns& k : cases) {
            auto given = Make(zoom);
            auto plain = Make(zoom);
            given->SetPenStyle(s.type);
            plain->SetPenStyle(s.type);
            given->DrawArc(s.cx, s.cy, s.r, s.ratio, s.start, s.end, s.rotation, k);
            plain->DrawArc(s.cx, s.cy, s.r, s.ratio, s.start, s.end, s.rotation);
            ExpectSamePixels(*given, *plain, n);
            EXPECT_EQ(given->CurrentPoint.x, plain->CurrentPoint.x) << n;
            EXPECT_EQ(given->CurrentPoint.y, plain->CurrentPoint.y) << n;
        }
        ++n;
    }
}

TEST_F(ArcWalkTest, FilledEllipsesAndSectorsLightThePixelsOfTheTracedOnes)
{
    int n = 0;
    for (const auto& [zoom, s] : Shapes()) {
        for (const bool sector : {false, true}) {
            auto walked = Make(zoom);
            auto traced = Make(zoom);
            walked->SegmentCount = traced->SegmentCount = 12 + n % 200;
            if (sector) {
                walked->FillArc(s.cx, s.cy, s.r, s.ratio, s.start, s.end, s.rotation);
                TracedFill(*traced, s.cx, s.cy, s.r, s.ratio, s.start, s.end, s.rotation, true);
            } else {
                walked->FillEllipse(s.cx, s.cy, s.r, s.ratio, s.rotation);
                TracedFill(*traced, s.cx, s.cy, s.r, s.ratio, 0.0, kTwoPi, s.rotation, false);
            }
            ExpectSamePixels(*walked, *traced, n);
        }
        ++n;
    }
}

}  // namespace
